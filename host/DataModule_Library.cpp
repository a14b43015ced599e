/*
 * Sets up the library's database connection and the translated grid texts. The constructor loads
 * the design parameters, hooks the after-connect handler and reads the translation file, but does
 * not open the connection; the handler later prepares the session with its role, language settings
 * and company. The localizer has to be filled, given a language and switched on, in that order,
 * and until then Translate() returns the built-in text.
 */
#include "host/DataModule_Library.h"

#include "platform/core/Instalacao.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QPointer<TDataModule_Library> DataModule_Library;

// --- grid-text localizer -----------------------------------------------------------------------

void TcxLocalizer::LoadFromFile(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw cg::Error(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    // The sections are collected apart and moved in only after the last line parses, so a faulty
    // file leaves the earlier texts and selection untouched.
    std::vector<Idioma> idiomas;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        if (linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            idiomas.push_back({linha.mid(1, linha.size() - 2).trimmed(), {}});
            continue;
        }
        // Only the first "=" splits the line, so "a=b=c" maps a to "b=c". A line with no id, or
        // one before the first section, is an error.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0 || idiomas.empty())
            throw cg::Error(QStringLiteral("Arquivo de tradução \"%1\", linha %2: esperado [idioma] ou identificador=texto.")
                                .arg(QDir::toNativeSeparators(arquivo))
                                .arg(n + 1));
        // An id repeated within a section keeps its last text.
        idiomas.back().textos.insert(linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed());
    }
    idiomas_ = std::move(idiomas);
    // An index into the old list may not fit the new one, so no language is selected until
    // setLanguageIndex() is called.
    indice_ = -1;
}

QString TcxLocalizer::LanguageName(int indice) const
{
    return indice >= 0 && indice < LanguageCount() ? idiomas_[size_t(indice)].nome : QString();
}

void TcxLocalizer::setLanguageIndex(int indice)
{
    // The empty list is handled apart because the upper bound would be -1, below the lower one.
    // With two sections, 5 selects 1 and -3 selects 0.
    indice_ = idiomas_.empty() ? -1 : qBound(0, indice, LanguageCount() - 1);
}

QString TcxLocalizer::Translate(const QString& id, const QString& textoPadrao) const
{
    if (!ativo_ || indice_ < 0)
        return textoPadrao;
    return idiomas_[size_t(indice_)].textos.value(id, textoPadrao);
}

// --- data module -----------------------------------------------------------------------------

QStringList TDataModule_Library::ParametrosProjeto()
{
    return {
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("SERVER NAME=") + ConfiguracaoInstalacao(QStringLiteral("database/server_name")),
        QStringLiteral("USER NAME=") + ConfiguracaoInstalacao(QStringLiteral("database/user_name")),
        QStringLiteral("PASSWORD=") + ConfiguracaoInstalacao(QStringLiteral("database/password")),
    };
}

TDataModule_Library::TDataModule_Library(QObject* owner, const QString& pastaPrograma)
    : QObject(owner), Database1(QStringLiteral("Data_Base")), siLangDispatcher_Main(cg::LangDispatcher::instance())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.Params() = ParametrosProjeto();
    Database1.AfterConnect = [this](cg::Database& sender) { Database1AfterConnect(sender); };
    siLangDispatcher_Main.setActiveLanguage(cg::Portuguese);
    DataModuleCreate(pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma);
}

TDataModule_Library::~TDataModule_Library()
{
    // The handler captures this module, so it is removed before the module goes.
    Database1.AfterConnect = nullptr;
    Database1.Close();
    siLangDispatcher_Main.releaseQtTranslations();
}

void TDataModule_Library::DataModuleCreate(const QString& pastaPrograma)
{
    const QString arquivo = QDir(pastaPrograma).filePath(QStringLiteral("traducaodevexpress.ini"));
    // The file is optional: without it the localizer stays inactive and Translate() hands back the
    // built-in texts.
    if (!QFileInfo::exists(arquivo))
        return;
    try {
        cxLocalizer.LoadFromFile(arquivo);
        // Index 1 is the second section of the file; the clamp turns it into 0 when the file has
        // just one.
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.setActive(true);
    } catch (const cg::Error& e) {
        // A faulty file is reported but does not stop the module from being created. setActive()
        // was not reached, so the built-in texts stay.
        cg::showMessage(e.message(), cg::MessageKind::Error);
    }
}

void TDataModule_Library::Database1AfterConnect(cg::Database& sender)
{
    cg::Query q;
    q.setDatabase(&sender);
    // The role's password is an installation setting; a colon in it is not a parameter.
    QString senhaPapel = ConfiguracaoInstalacao(QStringLiteral("database/role_password"));
    // The colon is doubled so that the query does not take what follows it for a parameter name:
    // "a:b" goes in as "a::b".
    senhaPapel.replace(QStringLiteral(":"), QStringLiteral("::"));
    q.SQL().setLines({senhaPapel.isEmpty() ? QStringLiteral("SET ROLE TORVA_USER")
                                           : QStringLiteral("SET ROLE TORVA_USER IDENTIFIED BY ") + senhaPapel});
    q.ExecSQL();
    q.SQL().setLines({QStringLiteral("BEGIN TORVA.SET_NLS_PARAMETERS; END;")});
    q.ExecSQL();
    q.SQL().setLines({QStringLiteral("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;")});
    q.ParamByName(QStringLiteral("empresa"))
        .setAsFloat(cg::tryStrToFloat(sender.ParamValue(QStringLiteral("DEFAULT COMPANY")).trimmed()).value_or(1));
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    // Changes the session only and leaves the connection parameters alone, so a later run of
    // Database1AfterConnect() goes back to DEFAULT COMPANY.
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;")});
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q.ExecSQL();
}
