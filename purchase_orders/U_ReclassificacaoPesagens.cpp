/*
 * Edits the classification of a lot's weighings in a grid and hands the result to the core
 * routines. The rows are held in a cached query: abre reads them and puts the first one in edit,
 * BeforePost checks each row as it is posted, and B_ConfirmaClick collects the whole grid, passes
 * it to ConfirmaReclassificacao and reads it again. The lot and the company must be set before the
 * window is shown, since FormShow uses them to choose the columns and to open the query.
 */
#include "purchase_orders/U_ReclassificacaoPesagens.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QScopeGuard>

TF_ReclassificacaoPesagens::TF_ReclassificacaoPesagens(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_ReclassificacaoPesagens"));
    setWindowTitle(QStringLiteral("Reclassificação Pesagens"));
    Q_Pesagens = ConsultaOrdemCompra(this, QStringLiteral("Q_Pesagens"), SqlPesagensReclassificacao());
    Q_Pesagens->setCachedUpdates(true); // held in memory: the window writes through its own statements
    DS_Pesagens = new cg::DataSource(this, Q_Pesagens);
    DS_Pesagens->setObjectName(QStringLiteral("DS_Pesagens"));
    cg::setupFormPart<Ui_TF_ReclassificacaoPesagens>(this);
    resize(860, 440);
    const QString formato = QStringLiteral("##,###,##0.00");
    // Set as an event because abre opens the query again after each confirmation and the settings
    // must hold for the new rows. Everything is locked first and the five classification fields
    // are unlocked afterwards; the reverse order would lock them too.
    Q_Pesagens->AfterOpen = [formato](cg::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).setReadOnly(true);
        for (const char* c : {"ESPECIE_A", "TIPIFICACAO_A", "QUALIDADE_A", "TIPIFICACAO_B", "QUALIDADE_B"})
            q.FieldByName(QLatin1String(c)).setReadOnly(false);
        for (const char* c : {"PESO_A", "PESO_B", "PESO_TOTAL"})
            q.FieldByName(QLatin1String(c)).setDisplayFormat(formato);
    };
    Q_Pesagens->BeforePost = [this](cg::Query& q) {
        // The entries marked meiaB are checked only while mostraMeiaB is on, since otherwise their
        // columns are hidden and the user could not fill them in.
        struct {
            const char* campo;
            const char* texto;
            bool meiaB;
        } obrigatorios[] = {{"ESPECIE_A", "Espécie é um campo obrigatório. Por favor, verifique!", false},
                            {"TIPIFICACAO_A", "Tipificação é um campo obrigatório. Por favor, verifique!", false},
                            {"QUALIDADE_A", "Qualidade é um campo obrigatório. Por favor, verifique!", false},
                            {"TIPIFICACAO_B", "Tipificação é campo obrigatório. Por favor, verifique!", true},
                            {"QUALIDADE_B", "Qualidade é um campo obrigatório. Por favor, verifique!", true}};
        // Only a cell the user edited and left empty is refused: a weighing whose half B was never
        // classified (generated ones) posts as it was read.
        for (const auto& o : obrigatorios) {
            const cg::Field& f = q.FieldByName(QLatin1String(o.campo));
            if ((!o.meiaB || mostraMeiaB) && f.Modified() && f.IsNull())
                cg::showRefusal(cg::Refusal::error(QString::fromUtf8(o.texto)), this);
        }
    };
    // The two halves share the captions "Tipificação" and "Qualidade"; the field name is what
    // tells them apart, also when FormShow hides those of half B.
    cxGrid1DBTableView1->setColumns({{.fieldName = QStringLiteral("SEQ"), .caption = QStringLiteral("Seq."), .width = 50},
                                     {.fieldName = QStringLiteral("ESPECIE_A"), .caption = QStringLiteral("Espécie"), .width = 70},
                                     {.fieldName = QStringLiteral("TIPIFICACAO_A"), .caption = QStringLiteral("Tipificação"), .width = 80},
                                     {.fieldName = QStringLiteral("QUALIDADE_A"), .caption = QStringLiteral("Qualidade"), .width = 80},
                                     {.fieldName = QStringLiteral("PESO_A"), .caption = QStringLiteral("Peso Banda A"), .width = 90},
                                     {.fieldName = QStringLiteral("TIPIFICACAO_B"), .caption = QStringLiteral("Tipificação"), .width = 80},
                                     {.fieldName = QStringLiteral("QUALIDADE_B"), .caption = QStringLiteral("Qualidade"), .width = 80},
                                     {.fieldName = QStringLiteral("PESO_B"), .caption = QStringLiteral("Peso Banda B"), .width = 90},
                                     {.fieldName = QStringLiteral("PESO_TOTAL"), .caption = QStringLiteral("Peso Total"), .width = 90},
                                     {.fieldName = QStringLiteral("CLASSIFICACAO"), .caption = QStringLiteral("Classificação Pesagem"), .width = 150}});
    AjustaLarguraBotao(B_Confirma);
    AjustaLarguraBotao(btnEncerrarLote);
    cg::on(B_Confirma, &QToolButton::clicked, this, [this] { B_ConfirmaClick(); });
    cg::on(btnEncerrarLote, &QToolButton::clicked, this, [this] { btnEncerrarLoteClick(); });
}

// Reads the lot's rows afresh. It leaves the first row in edit state, which is why confirming and
// closing both test for dsEdit and post before they look at the data.
void TF_ReclassificacaoPesagens::abre()
{
    Q_Pesagens->Close();
    Q_Pesagens->ParamByName(QStringLiteral("ID_LOTE_ABATE")).setAsFloat(double(idLote));
    Q_Pesagens->Open();
    // The closing date comes with the weighing rows, so the first row answers for the lot. With no
    // rows the button is enabled here, and FormShow then asks the lot itself.
    btnEncerrarLote->setEnabled(Q_Pesagens->IsEmpty() || Q_Pesagens->FieldByName(QStringLiteral("DATA_ENCERRAMENTO")).IsNull());
    if (!Q_Pesagens->IsEmpty())
        Q_Pesagens->Edit();
}

void TF_ReclassificacaoPesagens::FormShow()
{
    TF_Single_Form5::FormShow();
    // Has to be known before the user can post a row, because the BeforePost check reads it.
    mostraMeiaB = MostraMeiaB(codigoEmpresa);
    cxGrid1DBTableView1->setColumnVisible(QStringLiteral("TIPIFICACAO_B"), mostraMeiaB);
    cxGrid1DBTableView1->setColumnVisible(QStringLiteral("QUALIDADE_B"), mostraMeiaB);
    abre();
    if (Q_Pesagens->IsEmpty()) {
        // A lot without weighings brings no row to carry its closing date, so the date is read
        // from the lot's own table and replaces the answer abre gave.
        auto l = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ DATA_ENCERRAMENTO FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID")},
                               {{QStringLiteral("ID"), double(idLote)}});
        btnEncerrarLote->setEnabled(l->IsEmpty() || l->Fields(0).IsNull());
    }
}

bool TF_ReclassificacaoPesagens::alterado() const
{
    return Q_Pesagens->Active() && Q_Pesagens->UpdatesPending();
}

void TF_ReclassificacaoPesagens::B_ConfirmaClick()
{
    // Posts the row in edit before the guard below exists: if the post is refused with an
    // exception, the grid is not read again and the user's entries stay as they are.
    if (Q_Pesagens->State() == cg::dsEdit)
        Q_Pesagens->Post();
    std::vector<PesagemReclassificada> pesagens;
    Q_Pesagens->DisableControls();
    // Runs on each way out from here on, error or not: the rows are read again, the controls
    // disabled above are enabled and the panel is hidden. Changes still held in the cache are
    // replaced by what the database has.
    const auto volta = qScopeGuard([this] {
        abre();
        Q_Pesagens->EnableControls();
        pnlmensagem->setVisible(false);
        repaint();
    });
    // Takes all the rows, changed or not. The classifications are passed as raw values, so that an
    // empty one stays null and does not become an empty text.
    for (Q_Pesagens->First(); !Q_Pesagens->Eof(); Q_Pesagens->Next()) {
        cg::Query& q = *Q_Pesagens;
        pesagens.push_back({q.FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsInteger(), q.FieldByName(QStringLiteral("ESPECIE_A")).Value(),
                            q.FieldByName(QStringLiteral("TIPIFICACAO_A")).Value(), q.FieldByName(QStringLiteral("QUALIDADE_A")).Value(),
                            q.FieldByName(QStringLiteral("TIPIFICACAO_B")).Value(), q.FieldByName(QStringLiteral("QUALIDADE_B")).Value(),
                            q.FieldByName(QStringLiteral("PESO_TOTAL")).AsFloat(), q.FieldByName(QStringLiteral("DESCRICAO_ESPECIE")).AsString()});
    }
    // While the server works the panel is shown; only a repaint, no user input inside the transaction.
    const auto recusa = ConfirmaReclassificacao(idLote, codigoEmpresa, pesagens, mostraMeiaB, [this] {
        pnlmensagem->setVisible(true);
        repaint();
    });
    if (recusa)
        cg::showRefusal(*recusa, this);
    // Hidden here as well as in the guard, since the guard runs only after the message below has
    // been closed.
    pnlmensagem->setVisible(false);
    cg::showMessage(QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"), cg::MessageKind::Information, QMessageBox::Ok, this);
}

// The outcome has three cases: a refusal is shown, a closed lot ends the window, and a result with
// neither leaves the window open with its changes.
void TF_ReclassificacaoPesagens::btnEncerrarLoteClick()
{
    cg::DialogQuestions perguntas(this);
    const ResultadoEncerramento r = EncerraLote(idLote, codigoEmpresa, informarAnimaisMortos, perguntas, confirmaMortos);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    if (r.encerrado) {
        // Drops the held changes first, so that alterado no longer finds any when the window
        // closes.
        Q_Pesagens->CancelUpdates();
        setModalResult(QDialog::Accepted);
    }
}

void TF_ReclassificacaoPesagens::FormClose(bool& canClose)
{
    // The row in edit is posted so that alterado counts it too. A post refused with cg::Abort
    // keeps the window open on that row; other errors go on to the caller.
    if (Q_Pesagens->Active() && Q_Pesagens->State() == cg::dsEdit) {
        try {
            Q_Pesagens->Post();
        } catch (const cg::Abort&) {
            canClose = false;
            return;
        }
    }
    if (alterado() && !cg::confirm(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?"), this))
        canClose = false;
}
