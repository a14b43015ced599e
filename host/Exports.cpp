#include "host/Exports.h"

#include "framework/routines/U_Rotinas.h"
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Translator.h"
#include "purchase_orders/U_OrdemCompra.h"

#include <QWidget>
#include <memory>

namespace {

// Three hours, 0.125 day: beyond it (strictly) the server and local clocks disagree.
constexpr qint64 kDiferencaMaximaMs = 3 * 60 * 60 * 1000;

} // namespace

void DBSync(std::intptr_t, std::intptr_t databaseHandle, std::intptr_t)
{
    CarregaBiblioteca();
    // The root widget is the window of the library's application object; errors that escape a
    // window's action go to the error window from now on.
    cg::setErrorHandler(TrataExcecao);
    cg::Database& db = DataModule_Library->Database1;
    db.CloseDataSets();
    db.Close();
    db.Attach(static_cast<std::uintptr_t>(databaseHandle));
    // Scratch rows left by sessions that ended without cleaning up go first; live sessions keep
    // theirs. A failure here leaves the parameter rows and the language as they were.
    db.ExecuteDirect(QStringLiteral("SELECT torva.limpa_sessoes_encerradas()"));
    const QString linhas = LeParametrosSessao();
    db.Detach();
    db.Params() = linhas.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    db.Attach(static_cast<std::uintptr_t>(databaseHandle));
    const auto idioma = cg::tryStrToInt(db.ParamValue(QStringLiteral("LANGUAGE")));
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(idioma ? static_cast<int>(*idioma) : cg::Portuguese);
}

void Ex_F_OrdemCompra(std::intptr_t, bool modal)
{
    CarregaBiblioteca();
    auto* janela = new TF_OrdemCompra(AplicacaoBiblioteca());
    F_OrdemCompra = janela;
    if (!modal) {
        janela->show();
        return;
    }
    const std::unique_ptr<TF_OrdemCompra> libera(janela);
    const QDateTime servidor = DataHoraServidor();
    const qint64 diferenca = servidor.msecsTo(cg::now());
    if (diferenca < -kDiferencaMaximaMs || diferenca > kDiferencaMaximaMs) {
        cg::showMessage(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                        cg::MessageKind::Warning, QMessageBox::Ok);
        return;
    }
    cg::execModal(*janela);
}

void LibExit()
{
    FinalizaBiblioteca();
}
