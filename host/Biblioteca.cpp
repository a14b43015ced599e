#include "host/Biblioteca.h"

#include "host/DataModule_Library.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <dlfcn.h>

bool ModoPlugin = false;

namespace {

QPointer<QWidget> aplicacao;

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

} // namespace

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
    // The long-lived objects, owned by the root, in this order:
    //   TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_PesquisaGlobal5Report
    //   (lookup dialogs) and TF_Erro (error window): created here once their units are in the
    //   library;
    //   TDataModule_Library last (it reads the grid-text translation file).
    DataModule_Library = new TDataModule_Library(aplicacao, pastaPrograma);
    // Dates: the library's own formats always write and read "dd/mm/yyyy" (platform/core/Formats),
    // whatever the host's settings.
}

void FinalizaBiblioteca()
{
    if (!aplicacao)
        return;
    cg::setErrorHandler({});
    QObject* longaVida[] = {DataModule_Library.data()};
    // Windows first, newest first: modeless list windows and anything else left open.
    const QList<QObject*> filhos = aplicacao->children();
    for (qsizetype i = filhos.size() - 1; i >= 0; --i) {
        QObject* filho = filhos[i];
        if (std::find(std::begin(longaVida), std::end(longaVida), filho) == std::end(longaVida))
            delete filho;
    }
    if (ModoPlugin) {
        // Top-level windows of the library's classes that were made without an owner.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (janela != aplicacao && classeDaBiblioteca(janela))
                delete janela;
    }
    // The long-lived objects in the order of their creation, each reference cleared first.
    {
        TDataModule_Library* dm = DataModule_Library.data();
        DataModule_Library = nullptr;
        delete dm;
    }
    delete aplicacao.data();
    aplicacao = nullptr;
    // Deletions posted by the library's objects must not run after it is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
