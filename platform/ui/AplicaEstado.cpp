/*
 * Carries the parts that are set in a control's state over to a widget, choosing the setter by the
 * widget's class. It first finds out whether the widget is a page of a tab widget, because
 * caption, visibility and activation of a page go through its tab index.
 */
#include "platform/ui/AplicaEstado.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace cg {

namespace {

// The tab widget a page belongs to, and its index there.
QTabWidget* abaDe(QWidget* pagina, int* indice)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent.
    auto* pilha = qobject_cast<QStackedWidget*>(pagina->parentWidget());
    auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
    if (abas)
        *indice = abas->indexOf(pagina);
    return abas && *indice >= 0 ? abas : nullptr;
}

} // namespace

void AplicaEstadoControle(QWidget* w, const EstadoControle& estado)
{
    if (!w)
        return;
    int indice = -1;
    QTabWidget* abas = abaDe(w, &indice);
    if (estado.habilitado)
        w->setEnabled(*estado.habilitado);
    if (estado.dica)
        w->setToolTip(*estado.dica);
    // Runs after `habilitado`, so on a widget without a read-only mode `editavel` has the last
    // word on whether it is enabled.
    if (estado.editavel) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!*estado.editavel);
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->setReadOnly(!*estado.editavel);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setReadOnly(!*estado.editavel);
        else
            w->setEnabled(*estado.editavel);
    }
    if (estado.tamanho)
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(*estado.tamanho);
    // A page is shown and hidden by its tab widget as tabs change, so its own visibility is not
    // touched here.
    if (estado.visivel && !abas)
        w->setVisible(*estado.visivel);
    if (estado.legenda) {
        if (abas)
            abas->setTabText(indice, *estado.legenda);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(*estado.legenda);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(*estado.legenda);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(*estado.legenda);
    }
    if (abas && estado.abaVisivel)
        abas->setTabVisible(indice, *estado.abaVisivel);
    // Comes after the tab's visibility, so one state can show a tab and make it current. False
    // acts like unset: the current tab stays.
    if (abas && estado.ativa.value_or(false))
        abas->setCurrentIndex(indice);
}

} // namespace cg
