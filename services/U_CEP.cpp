/*
 * Runs the postal-code search window: the typed address goes to the lookup object consulta_, the
 * matches fill an in-memory model shown in the grid, and the chosen row's code is consulted.
 * Pesquisa shows the window modally; while it is open, LocalizarClick refills the model CDS, and
 * the buttons, actions and a double click close it. The grid's current row is what links the
 * search to the final lookup.
 */
#include "services/U_CEP.h"

#include "platform/ui/Guard.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

// The edits keep what is typed in upper case.
void cepMaiusculas(QLineEdit* edit)
{
    // textEdited is emitted for the user's edits only, not for setText, so writing the text back
    // does not call this again. The edit is also the context object, which ends the connection
    // when it is destroyed.
    cg::on(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        // setText moves the cursor to the end, so its place is saved first; without that, typing
        // in the middle of a word would jump.
        const int cursor = edit->cursorPosition();
        edit->setText(texto.toUpper());
        edit->setCursorPosition(cursor);
    });
}

} // namespace

TF_CEP::TF_CEP(QWidget* parent) : cg::Form(parent)
{
    setupForm<Ui_TF_CEP>(this);
    setPlacement(cg::Placement::ScreenCentre);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    for (QLineEdit* edit : {edtMunic, edtUf, edtEnd, edtBairro})
        cepMaiusculas(edit);

    // The window is the parent and owns the model. The column order is a contract: LocalizarClick
    // fills it in this order and Pesquisa reads the code from column 0.
    CDS = new QStandardItemModel(0, 5, this);
    CDS->setObjectName(QStringLiteral("CDS"));
    CDS->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
                                    QStringLiteral("Municipio"), QStringLiteral("UF")});
    DBGrid1->setModel(CDS);
    DBGrid1->verticalHeader()->hide();
    // Widths can be set only after setModel, since the header has no columns before it.
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 280);
    DBGrid1->setColumnWidth(2, 160);
    DBGrid1->setColumnWidth(3, 160);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->addActions({Localizar1, OK1, Cancela1});
    addActions({Localizar1, OK1, Cancela1});
    // With the window context the shortcuts work wherever the focus is in the window, not just in
    // the grid.
    for (QAction* acao : {Localizar1, OK1, Cancela1})
        acao->setShortcutContext(Qt::WindowShortcut);

    cg::on(B_Localizar, &QToolButton::clicked, this, [this] { LocalizarClick(); });
    cg::on(Localizar1, &QAction::triggered, this, [this] { LocalizarClick(); });
    cg::on(B_OK, &QToolButton::clicked, this, [this] { setModalResult(Accepted); });
    cg::on(OK1, &QAction::triggered, this, [this] { setModalResult(Accepted); });
    cg::on(DBGrid1, &QTableView::doubleClicked, this, [this] { setModalResult(Accepted); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { setModalResult(Rejected); });
    cg::on(Cancela1, &QAction::triggered, this, [this] { setModalResult(Rejected); });
}

void TF_CEP::LocalizarClick()
{
    // The operation takes street, district, city and state, in that order.
    const CepStructArray itens = consulta_.ConsultaEndereco(edtEnd->text(), edtBairro->text(), edtMunic->text(),
                                                            edtUf->text(), spnLimite->value());
    // The old rows go only after the service has answered. If the call throws, the previous list
    // stays on show.
    CDS->removeRows(0, CDS->rowCount());
    for (const CepStruct& item : itens) {
        QList<QStandardItem*> linha;
        for (const QString& texto : {CepComHifen(item.cep), item.endereco, item.bairro, item.nome_munic, item.uf})
            linha.append(new QStandardItem(texto));
        // The model takes ownership of the row's items.
        CDS->appendRow(linha);
    }
    DBGrid1->setFocus();
    // Selecting the first row lets the user confirm at once from the keyboard.
    if (CDS->rowCount() > 0)
        DBGrid1->setCurrentIndex(CDS->index(0, 0));
}

int TF_CEP::Pesquisa()
{
    if (ShowModal() != Accepted)
        return -2;
    // No proxy model stands between grid and CDS, so the view's row number is the model's. Without
    // a current row, as after an empty search, Consulta receives an empty code.
    const QModelIndex atual = DBGrid1->currentIndex();
    const QString cep = atual.isValid() ? CDS->item(atual.row(), 0)->text() : QString();
    return Consulta(cep);
}
