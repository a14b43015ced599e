/*
 * Edits one item of a cattle purchase order on the caller's dataset. FormShow keeps a copy of the
 * stored item and decides which controls are locked, and leaving the species or breed field fills
 * in the values that depend on it. On saving, antesGravar checks the record against that copy and
 * keeps the item being written, and the OnCommit handler then uses both copies to write the
 * dependent rows. The order matters: OnCommit relies on what FormShow and antesGravar left behind.
 */
#include "purchase_orders/U_OrdemCompraItens.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QBoxLayout>

TF_OrdemCompraItens::TF_OrdemCompraItens(cg::Query& itens, const OrdemItens& ordem, bool liberandoFaturamento, QWidget* parent)
    : TF_DetailGrid5(itens, parent), ordem_(ordem), liberandoFaturamento_(liberandoFaturamento)
{
    setObjectName(QStringLiteral("TF_OrdemCompraItens"));
    setWindowTitle(QStringLiteral("Itens da Compra de Gado"));
    cg::setupFormPart<Ui_TF_OrdemCompraItens>(this);
    // The captions are what the user sees and the second list is the stored values: "A prazo"
    // stands for "PR".
    rdgFormaPagamento->setItems({QStringLiteral("A vista"), QStringLiteral("A prazo")}, {QStringLiteral("VI"), QStringLiteral("PR")});
    // Puts the two options side by side. The cast yields null for a layout that is not a box
    // layout, which is then left alone.
    if (auto* linha = qobject_cast<QBoxLayout*>(rdgFormaPagamento->layout()))
        linha->setDirection(QBoxLayout::LeftToRight);
    FirstTabField = DBEdit5;
    resize(520, 256);
    cg::bindF3(DBEdit1, SpeedButton12);
    cg::bindF3(DBEdit5, b_raca);
    DBEdit1->OnExit = [this](QWidget*) { DBEdit1Exit(); };
    DBEdit5->OnExit = [this](QWidget*) { DBEdit5Exit(); };
    cg::on(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    cg::on(b_raca, &QToolButton::clicked, this, [this] { b_racaClick(); });
    // The dataset's save checks while the dialog is open; its previous handler comes back after.
    antesPostar_ = itens.BeforePost;
    itens.BeforePost = [this](cg::Query& q) { antesGravar(q); };
    // The item's discount rows, audit row, totals and instalments join the save's transaction.
    OnCommit = [this](bool exclusao) {
        if (!exclusao)
            totais = GravaDependentesItem(gravando_, anterior_, ordem_);
    };
}

TF_OrdemCompraItens::~TF_OrdemCompraItens()
{
    // The handler installed by the constructor captures this dialog, so leaving it on the dataset
    // would call into a destroyed object at the next save. The check covers a dataset that is
    // already gone.
    if (MainTable)
        MainTable->BeforePost = antesPostar_;
}

void TF_OrdemCompraItens::FormShow()
{
    TF_DetailGrid5::FormShow();
    cg::Query& m = *MainTable;
    const bool inserindo = m.State() == cg::dsInsert;
    // Stays empty for a new item, which is how the check and the dependent rows tell an insertion
    // from a change. It must be read now, before the user edits the record.
    anterior_.reset();
    if (!inserindo)
        anterior_ = ItemDoRegistro(m);
    // Unit "A" is shown as "@"; other units appear as they are stored.
    Label7->setText(ordem_.unidadeCompra == QLatin1String("A") ? QStringLiteral("@") : ordem_.unidadeCompra);
    // Comes before the locks, which take it as input. It is also kept for DBEdit1Exit.
    comissao_ = ComissaoEspecie(ordem_.codigoAssessor);
    travas_ = TravasDialogoItem(ordem_, inserindo, m.FieldByName(QStringLiteral("JUSTIFICATIVA")).AsString(), comissao_);
    DBEdit6->setVisible(travas_.comissaoVisivel);
    L_Comissao->setVisible(travas_.comissaoVisivel);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit5, b_raca, DBEdit1, SpeedButton12, DBEdit3, B_Novo})
        w->setEnabled(!travas_.travaChave);
    // Enabled when the key fields are unlocked, but not disabled here when they are locked, which
    // is why it stands outside the loop above.
    if (!travas_.travaChave)
        DBEdit2->setEnabled(true);
    if (Novo1)
        Novo1->setEnabled(!travas_.travaChave);
    DBEdit6->setEnabled(travas_.comissaoHabilitada);
    L_Justificativa->setVisible(travas_.justificativaVisivel);
    mmJustificativa->setVisible(travas_.justificativaVisivel);
    // The height comes with the locks because the justification memo is shown or hidden by them.
    setFixedHeight(travas_.altura);
    DBEditValorUnitario->setEnabled(travas_.precoHabilitado);
}

void TF_OrdemCompraItens::antesGravar(cg::Query& q)
{
    // The dataset's earlier handler runs first, so whatever it changes in the record is already
    // there when the item is read and checked.
    if (antesPostar_)
        antesPostar_(q);
    ItemOrdemCompra item = ItemDoRegistro(q);
    item.idOrdem = ordem_.idOrdem;
    // isHidden reports whether the memo itself was hidden. isVisible would also be false when a
    // parent window is not showing.
    const ContextoItem contexto{!mmJustificativa->isHidden(), liberandoFaturamento_};
    if (const std::optional<cg::Refusal> recusa = VerificaItem(item, anterior_, ordem_, contexto))
        cg::showRefusal(*recusa, this);
    // Puts back the item with the order's id set above. The same copy is then kept for OnCommit,
    // so the dependent rows are worked out from what was saved.
    PoeItemNoRegistro(item, q);
    gravando_ = item;
}

void TF_OrdemCompraItens::B_NovoClick()
{
    // Moving the focus first makes the field being left run its exit handler on the current
    // record, before the base starts a new one.
    if (DBEdit5->isEnabled())
        DBEdit5->setFocus();
    TF_DetailGrid5::B_NovoClick();
}

void TF_OrdemCompraItens::DBEdit1Exit()
{
    cg::Query& m = *MainTable;
    const SaidaEspecie s = SaidaEspecieItem(m.FieldByName(QStringLiteral("Código")).Value(),
                                            m.FieldByName(QStringLiteral("ALIQUOTA_COMISSAO")).Value(), ordem_, comissao_);
    // Fields can be assigned only while the record is being edited or inserted, so a record merely
    // being browsed is put into edit first.
    if (m.State() == cg::dsBrowse)
        m.Edit();
    // There are three outcomes: a clear request empties the description, a found description
    // replaces it, and an empty one without a clear request leaves the field alone.
    if (s.limpa || !s.descricao.isEmpty())
        m.FieldByName(QStringLiteral("Espécie do Gado")).setValue(s.limpa ? QVariant() : QVariant(s.descricao));
    if (s.recusa)
        cg::showRefusal(*s.recusa, this);
    // The rate and the price below are optional results: when absent, the record keeps the value
    // it has.
    if (s.aliquotaComissao)
        m.FieldByName(QStringLiteral("ALIQUOTA_COMISSAO")).setAsFloat(*s.aliquotaComissao);
    if (s.valorArroba)
        m.FieldByName(QStringLiteral("Valor Arroba")).setAsFloat(*s.valorArroba);
}

void TF_OrdemCompraItens::DBEdit5Exit()
{
    cg::Query& m = *MainTable;
    const QString codigo = m.FieldByName(QStringLiteral("CODIGO_RACA")).AsString().trimmed();
    // A blank code, spaces included, skips the lookup and gives null, so the old breed description
    // is cleared along with the code.
    const QVariant descricao =
        codigo.isEmpty() ? QVariant()
                         : BuscaValor(QStringLiteral("torva_pec.raca"), QStringLiteral("descricao"), QStringLiteral("codigo_raca"), {}, codigo);
    if (m.State() == cg::dsBrowse)
        m.Edit();
    m.FieldByName(QStringLiteral("DESCRICAO_RACA")).setValue(descricao);
}

void TF_OrdemCompraItens::SpeedButton12Click()
{
    DBEdit1->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.ESPECIE_GADO WHERE ATIVO = 1"
                       " ORDER BY DESCRICAO"),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("Código")).setValue(escolha);
    // Setting the field in code does not leave the control, so the exit handler is called by hand
    // to bring the description, commission rate and price in line with the new species.
    DBEdit1Exit();
}

void TF_OrdemCompraItens::b_racaClick()
{
    DBEdit5->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT CODIGO_RACA \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.RACA ORDER BY DESCRICAO"), 1, 2, 1,
        pgWordSearch);
    if (escolha.isNull())
        return;
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_RACA")).setValue(escolha);
    // Called by hand for the same reason as in the species search: without it the breed
    // description would still belong to the old code.
    DBEdit5Exit();
}
