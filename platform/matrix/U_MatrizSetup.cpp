/*
 * Shows a matrix job's print choices in widgets and reads them back. Papel::setup calls carrega,
 * runs the dialog and calls configuracao once it is accepted. The two range fields can be edited
 * only while the range button is checked.
 */
#include "platform/matrix/U_MatrizSetup.h"

#include "platform/report/Printers.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Placement.h"

TF_MatrizSetup::TF_MatrizSetup(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    cg::on(B_Ok, &QPushButton::clicked, this, [this] { accept(); });
    cg::on(B_Cancelar, &QPushButton::clicked, this, [this] { reject(); });
    auto intervalo = [this] {
        seDe->setEnabled(rbIntervalo->isChecked());
        seAte->setEnabled(rbIntervalo->isChecked());
    };
    cg::on(rbIntervalo, &QRadioButton::toggled, this, intervalo);
    // toggled fires on a change only, so the starting state is set by hand.
    intervalo();
}

void TF_MatrizSetup::carrega(const cg::matrix::Configuracao& c, int paginas)
{
    cbImpressora->clear();
    cbImpressora->addItems(cg::report::printers().names());
    // A printer that is not in the list leaves the selection the list made itself.
    const int i = cbImpressora->findText(c.impressora);
    if (i >= 0)
        cbImpressora->setCurrentIndex(i);
    seCopias->setValue(std::max(1, c.copias));
    const int ultima = std::max(1, paginas);
    // The limits come before the values, since a spin box cuts a value to its current maximum.
    seDe->setMaximum(ultima);
    seAte->setMaximum(ultima);
    seDe->setValue(std::clamp(c.paginaInicial, 1, ultima));
    seAte->setValue(c.paginaFinal > 0 ? std::clamp(c.paginaFinal, 1, ultima) : ultima);
    (c.paginaFinal > 0 ? rbIntervalo : rbTodas)->setChecked(true);
    cbVisualizar->setChecked(c.visualizar);
}

cg::matrix::Configuracao TF_MatrizSetup::configuracao() const
{
    cg::matrix::Configuracao c;
    c.impressora = cbImpressora->currentText();
    c.copias = seCopias->value();
    // With all pages chosen the defaults stand. A range entered backwards, 5 to 2, comes back as 2
    // to 5.
    if (rbIntervalo->isChecked()) {
        c.paginaInicial = std::min(seDe->value(), seAte->value());
        c.paginaFinal = std::max(seDe->value(), seAte->value());
    }
    c.visualizar = cbVisualizar->isChecked();
    return c;
}

void TF_MatrizSetup::showEvent(QShowEvent* event)
{
    cg::placeWindow(*this, cg::Placement::OverCaller);
    QDialog::showEvent(event);
}
