#pragma once
// Start and stop of the library inside the host's process. The library never creates the
// QApplication: its "application object" is a hidden root widget that owns the long-lived objects
// (lookup dialogs, error window, data module) and the windows the library opens.
#include <QPointer>
#include <QString>
#include <exception>

class QWidget;

// The long-lived objects the load block makes (the lookup dialogs' F_PesquisaGlobal*, the error
// window's F_Erro) are declared beside their classes; they are null before and after the
// library's life.

// The root widget; null before the library starts and after it stops.
QWidget* AplicacaoBiblioteca();
// The load block: the root and the long-lived objects, in order. Does nothing when already done.
// `pastaPrograma` is the host program's folder (the running program's by default).
void CarregaBiblioteca(const QString& pastaPrograma = {});
// Sends an exception that escaped a window's action to the error window.
void TrataExcecao(const std::exception& erro);
// Frees everything the library made, its windows included, so that it can be unloaded.
void FinalizaBiblioteca();

// Set by the shared library's own start-up code: the library runs as a plug-in loaded with
// dlopen(), so it also frees itself if the host unloads it without calling LibExit.
extern bool ModoPlugin;
