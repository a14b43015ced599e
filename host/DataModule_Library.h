#pragma once
// TDataModule_Library: the library's data module. It holds the shared connection `Database1`
// (alias "Data_Base"), which every query of the library names; the form translator's dispatcher
// (three languages: 1 Portuguese, 2 Spanish, 3 English); and the grid-text localizer, which
// reads "traducaodevexpress.ini" from the host program's folder.
#include "platform/db/Database.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

namespace cg {
class LangDispatcher;
}

// Translations of the grids' built-in texts, read from a file of sections, one per language:
//
//   ; comment
//   [Español]
//   <text id>=<translated text>
//
// Sections count from 0 in the order of the file.
class TcxLocalizer {
public:
    // Reads the file; throws cg::Error naming the file and line when it cannot be read.
    void LoadFromFile(const QString& arquivo);
    int LanguageCount() const { return static_cast<int>(idiomas_.size()); }
    QString LanguageName(int indice) const;
    int LanguageIndex() const { return indice_; }
    // Selects a language by index (clamped to the last one; none when the file held none).
    void setLanguageIndex(int indice);
    bool Active() const { return ativo_; }
    void setActive(bool ativo) { ativo_ = ativo; }
    // The text of the selected language; the built-in text when inactive or not translated.
    QString Translate(const QString& id, const QString& textoPadrao) const;

private:
    struct Idioma {
        QString nome;
        QHash<QString, QString> textos;
    };
    std::vector<Idioma> idiomas_;
    int indice_ = -1;
    bool ativo_ = false;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // `pastaPrograma` is the host program's folder (the running program's by default).
    explicit TDataModule_Library(QObject* owner, const QString& pastaPrograma = {});
    ~TDataModule_Library() override;

    cg::Database Database1;
    cg::LangDispatcher& siLangDispatcher_Main;
    TcxLocalizer cxLocalizer;

    // Prepares a session that Database1 opened by itself: the database role, the server's
    // language and formats, the company of "DEFAULT COMPANY" (1 when absent or not a number).
    void Database1AfterConnect(cg::Database& sender);
    // Switches the company of the current session.
    void SetEmpresa(double codigoEmpresa);

    // The parameter lines Database1 was designed with (the host's lines replace them).
    static QStringList ParametrosProjeto();

private:
    void DataModuleCreate(const QString& pastaPrograma);
};

// The data module the library created at load; null before and after.
extern QPointer<TDataModule_Library> DataModule_Library;
