#pragma once
// The form translator. A process-wide dispatcher holds the active language (1 Portuguese,
// 2 Spanish, 3 English); each translatable window owns a `Translations` table with the captions
// and hints of its controls and its numbered messages ("IDS_0", "IDS_1" ...). A table registers
// with the dispatcher when it is made, comes up in the active language and retranslates its
// window whenever the language changes. An entry left empty in a language shows the Portuguese.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <vector>

namespace cg {

enum Language { Portuguese = 1, Spanish = 2, English = 3 };

// The same text in the three languages, in language order.
struct Texts {
    QString pt, es, en;
    const QString& in(int language) const;
};

class LangDispatcher : public QObject {
    Q_OBJECT
public:
    static LangDispatcher& instance();
    int activeLanguage() const { return active_; }
    // Numbers outside 1..3 fall back to Portuguese. Qt's own texts (standard buttons, file and
    // print dialogs) follow: Qt's translations of the language are installed in the application.
    void setActiveLanguage(int language);
    // Takes Qt's translations back out of the application (before the library is unloaded).
    void releaseQtTranslations();
signals:
    void languageChanged(int language);
private:
    void loadQtTranslations(int language);
    int active_ = Portuguese;
    QPointer<QTranslator> qt_;
    int qtLanguage_ = 0;
};

int currentLanguage();
void setCurrentLanguage(int language);

class Translations : public QObject {
    Q_OBJECT
public:
    explicit Translations(QObject* owner);

    // The caption of a button, action, label, group box or window (its title).
    Translations& caption(QObject* target, Texts texts);
    // The tool tip of a widget or action.
    Translations& hint(QObject* target, Texts texts);
    // A numbered message fetched by name.
    Translations& message(const QString& name, Texts texts);

    // The message in the active language; empty when there is no such message.
    QString text(const QString& name) const;
    // Rewrites every caption and hint in the language.
    void apply(int language);

private:
    enum class Kind { Caption, Hint };
    struct Entry {
        QPointer<QObject> target;
        Kind kind;
        Texts texts;
    };
    void applyEntry(const Entry& e, int language);
    std::vector<Entry> entries_;
    QHash<QString, Texts> messages_;
};

} // namespace cg
