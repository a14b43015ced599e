#include "host/Biblioteca.h"

#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/dialogs/C_PesquisaGlobal5Report.h"
#include "framework/dialogs/U_Erro.h"
#include "host/DataModule_Library.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/core/AnexosTitulo.h"
#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraRomaneioLayoutH.h"
#include "purchase_orders/core/U_OrdemCompraCartao.h"
#include "services/Servicos.h"
#include "slips/U_OrdemCompraDetalheRelAdiantamento.h"
#include "services/Webhooks.API.Conn.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <utility>
#include <dlfcn.h>

bool ModoPlugin = false;

namespace {

QPointer<QWidget> aplicacao;
QObject* herancaDoLocale = nullptr;

// Whether the object's class lives in this shared library (plug-in mode only).
bool classeDaBiblioteca(const QObject* objeto)
{
    Dl_info nosso{}, dele{};
    if (!dladdr(reinterpret_cast<const void*>(&AplicacaoBiblioteca), &nosso)
        || !dladdr(static_cast<const void*>(objeto->metaObject()), &dele))
        return false;
    return nosso.dli_fbase == dele.dli_fbase;
}

// A host that unloads the library without LibExit still gets its windows freed, as long as its
// application object is alive.
void finalizaNaDescarga()
{
    if (QCoreApplication::instance())
        FinalizaBiblioteca();
}

// The library's windows read the library's locale (pt-BR: the calendars' month and day names) from
// the root. A Qt window does not take its parent's locale, so each window below the root takes the
// root's when it is first polished (before it shows), unless it set one of its own; the widgets
// inside a window inherit it as usual. The process's default locale stays the host's.
class HerancaDoLocale : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Polish || !objeto->isWidgetType())
            return false;
        auto* janela = static_cast<QWidget*>(objeto);
        if (!janela->isWindow() || janela == aplicacao || janela->testAttribute(Qt::WA_SetLocale))
            return false;
        for (const QWidget* w = janela->parentWidget(); w; w = w->parentWidget())
            if (w == aplicacao) {
                janela->setLocale(aplicacao->locale());
                break;
            }
        return false;
    }
};

template <class T>
void libera(QPointer<T>& referencia)
{
    T* objeto = referencia.data();
    referencia = nullptr;
    delete objeto;
}

} // namespace

void TrataExcecao(const std::exception& erro)
{
    if (F_Erro)
        F_Erro->Translate(erro);
}

QWidget* AplicacaoBiblioteca()
{
    return aplicacao.data();
}

void CarregaBiblioteca(const QString& pastaPrograma)
{
    if (aplicacao)
        return;
    static bool finalizacaoRegistrada = false;
    if (ModoPlugin && !finalizacaoRegistrada) {
        // Registered after every static object of the library exists, so it runs before they go.
        std::atexit(finalizaNaDescarga);
        finalizacaoRegistrada = true;
    }
    aplicacao = new QWidget(nullptr, Qt::Window);
    aplicacao->setObjectName(QStringLiteral("Application"));
    aplicacao->setAttribute(Qt::WA_DontShowOnScreen);
    aplicacao->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The filter is no child of the root, whose children are the library's own objects.
    herancaDoLocale = new HerancaDoLocale;
    QCoreApplication::instance()->installEventFilter(herancaDoLocale);
    // The long-lived objects, owned by the root, in this order: the lookup dialogs
    // TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5 and TF_PesquisaGlobal5Report,
    // the error window TF_Erro, and the data module last (it reads the grid-text translation
    // file).
    F_PesquisaGlobal = new TF_PesquisaGlobal(aplicacao);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(aplicacao);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(aplicacao);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(aplicacao);
    F_Erro = new TF_Erro(aplicacao);
    DataModule_Library = new TDataModule_Library(aplicacao, pastaPrograma);
    // The outside services' maps and the purchase-order post.
    IniciaServicos();
    // The payable-title list opens its titles in the detail window and prints their receipts.
    RegistraJanelasTituloPagar();
    // The statement and the slip report of layout N for the lots page; the statement's e-mail
    // attaches layout H's PDF, made by the order's slip report.
    RegistraJanelasAcerto([](double ordem, double, const QString& caminho) {
        geraPdfLayoutH(cg::Database::require(QStringLiteral("Data_Base")), ordem, caminho);
    });
    // Dates: the library's own formats always write and read "dd/mm/yyyy" (platform/core/Formats),
    // whatever the host's settings.
}

void FinalizaBiblioteca()
{
    if (!aplicacao)
        return;
    cg::setErrorHandler({});
    // The integration log's session is the library's own: it goes with the library.
    FechaSessaoIntegracao();
    QObject* longaVida[] = {F_PesquisaGlobal.data(), F_PesquisaGlobal2.data(), F_PesquisaGlobal5.data(),
                            F_PesquisaGlobal5Report.data(), F_Erro.data(), DataModule_Library.data()};
    // Windows first, newest first: modeless list windows and anything else left open.
    QList<QPointer<QObject>> filhos;
    for (QObject* filho : aplicacao->children())
        if (std::find(std::begin(longaVida), std::end(longaVida), filho) == std::end(longaVida))
            filhos.prepend(filho);
    for (const QPointer<QObject>& filho : filhos)
        delete filho.data(); // a window freed by an earlier one is null here
    // The long-lived objects in the order of their creation, each reference cleared first.
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_PesquisaGlobal5Report);
    libera(F_Erro);
    libera(DataModule_Library);
    FinalizaServicos();
    // The signature cards written for the viewer go with their private folder.
    RemovePastaCartoesAssinatura();
    // So do the attachments written for their opener.
    RemovePastaAnexos();
    delete std::exchange(herancaDoLocale, nullptr);
    delete aplicacao.data();
    aplicacao = nullptr;
    if (ModoPlugin) {
        // Top-level windows of the library's classes that were made without an owner (deleting one
        // may delete others).
        QList<QPointer<QWidget>> janelas;
        for (QWidget* janela : QApplication::topLevelWidgets())
            janelas << janela;
        for (const QPointer<QWidget>& janela : janelas)
            if (janela && classeDaBiblioteca(janela))
                delete janela.data();
    }
    // Deletions posted by the library's objects must not run after it is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
