/*
 * Keeps one active language for the process and rewrites the texts of windows when it changes. A
 * change runs from setCurrentLanguage to the dispatcher, which swaps Qt's own translator, stores
 * the number and emits languageChanged; each Translations table then reapplies its entries.
 * Captions and hints are pushed into their controls, while messages are looked up at the moment
 * they are asked for.
 */
#include "platform/ui/Translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <memory>

namespace cg {

// Any other number, and a language whose text is empty, ends at the Portuguese. The reference
// points into this Texts, so it lasts no longer than the Texts does.
const QString& Texts::in(int language) const
{
    if (language == Spanish && !es.isEmpty())
        return es;
    if (language == English && !en.isEmpty())
        return en;
    return pt;
}

LangDispatcher& LangDispatcher::instance()
{
    static LangDispatcher dispatcher;
    return dispatcher;
}

void LangDispatcher::setActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    // Done before the test for an unchanged language: at startup active_ is already Portuguese,
    // and a first call with 1 must still install Qt's Portuguese texts.
    loadQtTranslations(language);
    if (language == active_)
        return;
    // Stored before the signal, so a slot that asks currentLanguage() gets the new number.
    active_ = language;
    emit languageChanged(language);
}

void LangDispatcher::loadQtTranslations(int language)
{
    if (!QCoreApplication::instance() || (qt_ && qtLanguage_ == language))
        return;
    releaseQtTranslations();
    // In the order of the Language numbers: language 2 reads files[1], "qtbase_es". The index
    // relies on setActiveLanguage having brought the number into 1..3.
    static const char* const files[] = {"qtbase_pt_BR", "qtbase_es", "qtbase_en"};
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLatin1String(files[language - 1]), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return; // Qt's translations are not installed: its texts stay in English
    QCoreApplication::installTranslator(translator.get());
    // The application does not own an installed translator, so qt_ takes it over from the
    // unique_ptr and releaseQtTranslations deletes it.
    qt_ = translator.release();
    qtLanguage_ = language;
}

void LangDispatcher::releaseQtTranslations()
{
    // A translator removes itself from the application when it is destroyed.
    delete qt_.data();
    qt_ = nullptr;
    qtLanguage_ = 0;
}

int currentLanguage() { return LangDispatcher::instance().activeLanguage(); }
void setCurrentLanguage(int language) { LangDispatcher::instance().setActiveLanguage(language); }

Translations::Translations(QObject* owner) : QObject(owner)
{
    connect(&LangDispatcher::instance(), &LangDispatcher::languageChanged, this, &Translations::apply);
}

Translations& Translations::caption(QObject* target, Texts texts)
{
    // A target listed twice keeps both entries; they are applied in the order added, so the later
    // text stays.
    entries_.push_back(Entry{target, Kind::Caption, std::move(texts)});
    applyEntry(entries_.back(), currentLanguage());
    return *this;
}

Translations& Translations::hint(QObject* target, Texts texts)
{
    entries_.push_back(Entry{target, Kind::Hint, std::move(texts)});
    applyEntry(entries_.back(), currentLanguage());
    return *this;
}

Translations& Translations::message(const QString& name, Texts texts)
{
    messages_.insert(name, std::move(texts));
    return *this;
}

QString Translations::text(const QString& name) const
{
    auto it = messages_.constFind(name);
    return it == messages_.constEnd() ? QString() : it->in(currentLanguage());
}

void Translations::apply(int language)
{
    for (const Entry& e : entries_)
        applyEntry(e, language);
}

void Translations::applyEntry(const Entry& e, int language)
{
    QObject* t = e.target;
    // The control may have been destroyed since it was added; the QPointer is then null and the
    // entry is skipped.
    if (!t)
        return;
    const QString& s = e.texts.in(language);
    if (e.kind == Kind::Hint) {
        if (auto* a = qobject_cast<QAction*>(t))
            a->setToolTip(s);
        else if (auto* w = qobject_cast<QWidget*>(t))
            w->setToolTip(s);
        return;
    }
    // QWidget comes last because buttons, labels and group boxes are widgets too: tested earlier,
    // it would set their window title instead of the text they show.
    if (auto* b = qobject_cast<QAbstractButton*>(t))
        b->setText(s);
    else if (auto* a = qobject_cast<QAction*>(t))
        a->setText(s);
    else if (auto* l = qobject_cast<QLabel*>(t))
        l->setText(s);
    else if (auto* g = qobject_cast<QGroupBox*>(t))
        g->setTitle(s);
    else if (auto* w = qobject_cast<QWidget*>(t))
        w->setWindowTitle(s);
}

} // namespace cg
