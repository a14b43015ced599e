/*
 * Shows payable titles in a searchable grid and lets the user create, change, delete and print
 * them, or print cheque requests for the selected rows. The search boxes are gathered into one
 * state that Lista turns into the contents of Q_TituloPagar, while Registro applies the record's
 * rules to the current row of that same query. Editing goes to the detail window in Detalhe if a
 * maker was registered; without one, the insert or edit starts directly on the query. Showing the
 * form loads the companies first and then searches, because the search reads the company box.
 * TituloPagarAdiantamento uses the same form without showing it, so it opens the companies and the
 * query itself.
 */
#include "payables/U_Titulo_Pagar.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_PagarListagem.h"
#include "platform/core/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QPrinter>
#include <QScopeGuard>

// Set by the constructor, so it points to the list created last; as a QPointer it reads null once
// that list is gone.
QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;

namespace {

// The unique_ptr covers only the set-up: the constructor releases the result into plain pointers,
// and the query then stays with the owner passed as `dono`.
std::unique_ptr<cg::Query> consulta(QObject* dono, const QString& nome, const QString& sql)
{
    auto q = std::make_unique<cg::Query>(dono);
    q->setObjectName(nome);
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}

// The "PagFor" column: wide enough for its title.
constexpr int kLarguraPagFor = 52;

// The two 16-pixel pictures of the "PagFor" column: a grey dot for a title without electronic
// payment awaiting its return, an amber clock for one whose item awaits the bank's return.
QPixmap figuraPagFor(bool aguardaRetorno)
{
    QPixmap figura(16, 16);
    // A new QPixmap has undefined contents, so it must be filled before painting; transparent lets
    // the row's background show through.
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    if (!aguardaRetorno) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 170));
        // The radii of 3 around (8, 8) give a dot from 5 to 11, centred in the 16 pixels.
        p.drawEllipse(QPointF(8, 8), 3, 3);
        return figura;
    }
    p.setPen(QPen(QColor(150, 90, 0), 1.2));
    p.setBrush(QColor(255, 190, 40));
    // The circle runs from 1.5 to 14.5; with half of the 1.2 pen outside, it reaches from 0.9 to
    // 15.1 and is not cut at the picture's edge.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return figura;
}

// Draws the cell's background and, 14 pixels from its left and 2 from its top, the picture of
// its value (RETORNO not 0: the second one).
class DelegatePagFor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the cell as usual, selection included, but without its text, and then
    // lays the picture on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opcao = option;
        initStyleOption(&opcao, index);
        // Without this the number in RETORNO would be drawn behind the picture.
        opcao.text.clear();
        const QWidget* vista = option.widget;
        (vista ? vista->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opcao, painter, vista);
        // An empty value converts to 0 and so gets the grey dot.
        const bool aguarda = index.data(Qt::EditRole).toDouble() != 0;
        painter->drawPixmap(option.rect.x() + 14, option.rect.y() + 2, aguarda ? figuras_[1] : figuras_[0]);
    }

private:
    // Index 0 is the dot and 1 the clock, the order paint relies on. They are drawn once per
    // delegate instead of at every repaint.
    const QPixmap figuras_[2] = {figuraPagFor(false), figuraPagFor(true)};
};

} // namespace

// The order matters: the queries and the rule objects come first, then the widgets, then the
// detail window, and the signals last, so that no handler runs on a half-built form.
TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    setWindowTitle(QStringLiteral("Título a Pagar"));

    Q_TituloPagar = consulta(this, QStringLiteral("Q_TituloPagar"), {}).release();
    Lista = std::make_unique<ListaTitulosPagar>(*Q_TituloPagar);
    // Refreshes just the field, text, operator and letter case; the company and the check box
    // flags in the state passed in stay as they were.
    Lista->leCaixas = [this](EstadoListaTitulos& e) {
        const EstadoListaTitulos caixas = EstadoDasCaixas();
        e.pesquisa.campo = caixas.pesquisa.campo;
        e.pesquisa.texto = caixas.pesquisa.texto;
        e.operador = caixas.operador;
        e.caixa = caixas.caixa;
    };
    Registro = std::make_unique<RegistroTituloPagar>(*Q_TituloPagar);
    Registro->empresaLista = [this] { return EmpresaDaCaixa(); };
    Registro->recusa = [this](const cg::Refusal& r) {
        // DetalheTituloPagar is not itself a widget, so the cast finds out whether the object
        // behind it is one. It gives null without a detail window, and the message then belongs to
        // the list.
        QWidget* janela = dynamic_cast<QWidget*>(Detalhe.get());
        cg::showRefusal(r, janela && janela->isVisible() ? janela : this);
    };
    MainTable = Q_TituloPagar;
    // Taken after Lista and Registro were built on the query, so it is the text as they leave it.
    sql_titulo_pagar = Q_TituloPagar->SQL().Text();
    DS_TituloPagar = new cg::DataSource(this, Q_TituloPagar);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));

    Q_Empresa = consulta(this, QStringLiteral("Q_Empresa"), SqlEmpresasLista()).release();
    Q_BloqueiaAlteracaoTitulo = consulta(this, QStringLiteral("Q_BloqueiaAlteracaoTitulo"), SqlBloqueiaAlteracaoTitulo()).release();

    cg::setupFormPart<Ui_TF_Titulo_Pagar>(this);
    resize(1100, 620);
    Grid = DBGrid1;
    // Several rows may be selected because the cheque request works on all the selected titles.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({
        {.fieldName = QStringLiteral("CODIGO_EMPRESA"), .caption = QStringLiteral("Empresa")},
        {.fieldName = QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), .caption = QStringLiteral("Chave")},
        {.fieldName = QStringLiteral("CODIGO_ESPECIE"), .caption = QStringLiteral("Espécie")},
        {.fieldName = QStringLiteral("NUMERO_TITULO"), .caption = QStringLiteral("Número")},
        {.fieldName = QStringLiteral("CODIGO_FORNECEDOR"), .caption = QStringLiteral("Fornecedor")},
        {.fieldName = QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), .caption = QStringLiteral("Favorecido"), .width = 220},
        {.fieldName = QStringLiteral("DATA_VENCIMENTO"), .caption = QStringLiteral("Vencimento")},
        {.fieldName = QStringLiteral("CIFRA"), .caption = QStringLiteral("Moeda")},
        {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 90},
        {.fieldName = QStringLiteral("SITUACAO"), .caption = QStringLiteral("Situação")},
        {.fieldName = QStringLiteral("RETORNO"), .caption = QStringLiteral("PagFor"), .width = kLarguraPagFor},
        {.fieldName = QStringLiteral("VALOR_ATUALIZADO"), .caption = QStringLiteral("Valor Atualizado"), .width = 112},
        {.fieldName = QStringLiteral("VALOR_PAGO"), .caption = QStringLiteral("Valor Pago"), .width = 90},
        {.fieldName = QStringLiteral("NUMERO_TITULO_BANCO"), .caption = QStringLiteral("Nº Título Banco")},
        {.fieldName = QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), .caption = QStringLiteral("Vencto Original")},
        {.fieldName = QStringLiteral("DATA_BAIXA"), .caption = QStringLiteral("Liquidação")},
        {.fieldName = QStringLiteral("CODIGO_TIPO_BAIXA"), .caption = QStringLiteral("Tipo Baixa")},
        {.fieldName = QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO"), .caption = QStringLiteral("Modalidade Pagamento")},
        {.fieldName = QStringLiteral("CODIGO_BANCO_PAGAMENTO"), .caption = QStringLiteral("Banco Pagamento")},
        {.fieldName = QStringLiteral("CODIGO_AGENCIA_PAGAMENTO"), .caption = QStringLiteral("Agência Pagamento")},
        {.fieldName = QStringLiteral("NUMERO_CONTA_PAGAMENTO"), .caption = QStringLiteral("Conta Corrente Pagamento")},
        {.fieldName = QStringLiteral("DOCUMENTO_PAGAMENTO"), .caption = QStringLiteral("Documento Pagamento")},
        {.fieldName = QStringLiteral("NUMERO_ORDEM_VENDA"), .caption = QStringLiteral("No. Ordem Venda")},
        {.fieldName = QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"), .caption = QStringLiteral("No. Referência Frigorífico")},
        {.fieldName = QStringLiteral("NUMERO_REFERENCIA_CLIENTE"), .caption = QStringLiteral("No. Frigorífico Cliente")},
    });
    // Open titles overdue red, other open titles blue, settled ones in the default colour.
    DBGrid1->setRowTextColor([](const cg::GridRow& linha) {
        // The colour is worked out from the row's two dates and today's date, so an open title can
        // turn red from one day to the next without any change to its record.
        switch (CorDoTitulo(linha.value(QStringLiteral("DATA_BAIXA")).toDate(),
                            linha.value(QStringLiteral("DATA_VENCIMENTO")).toDate(), QDate::currentDate())) {
        case CorTitulo::Vermelho: return QColor(Qt::red);
        case CorTitulo::Azul: return QColor(Qt::blue);
        case CorTitulo::Padrao: break;
        }
        // An invalid QColor stands for "no colour of its own", which is how settled titles keep
        // the default.
        return QColor();
    });

    B_Print->setEnabled(true);
    Imprime1->setEnabled(true);
    // The maker is optional, so users of Detalhe must test it for null. It runs before
    // F_Titulo_Pagar points to this list and must therefore use the reference it receives.
    if (FabricaDetalhe)
        Detalhe = FabricaDetalhe(*this);
    F_Titulo_Pagar = this;

    // The parameter of the session's company, read when the list is created.
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("EMPRESA")).setAsInteger(EmpresaCorrente().toLongLong());
    Q_BloqueiaAlteracaoTitulo->Open();

    // Fills the operators for the field the box starts on, so that a list that is never shown has
    // them too.
    campoEscolhido();
    // QComboBox emits activated only for a choice by the user; code that sets the index must call
    // the handler itself, as FormShow does.
    cg::on(ComboBox1, &QComboBox::activated, this, [this] { campoEscolhido(); });
    cg::on(DBLookupComboBox1, &QComboBox::activated, this, [this] { EmpresaEscolhida(); });
    cg::on(B_Pesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    // clicked, unlike toggled, is not emitted by setChecked. The two boxes can therefore clear
    // each other without one handler setting off the other.
    cg::on(cbPagFor, &QCheckBox::clicked, this, [this](bool marcado) { pagforClicado(marcado); });
    cg::on(cbLiquidados, &QCheckBox::clicked, this, [this] { cbPagFor->setChecked(false); });
    cg::on(B_Recibo, &QToolButton::clicked, this, [this] { B_ReciboClick(); });
    cg::on(B_SolicitacaoCheque, &QToolButton::clicked, this, [this] { B_SolicitacaoChequeClick(); });
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (B_Altera->isEnabled())
            B_AlteraClick();
    });
    Q_TituloPagar->AfterScroll = [this](cg::Query&) { linhaMudou(); };
    // The view does not take ownership of a delegate, so the grid is given as its parent. The
    // column is found by field name, which keeps this right if columns are added or moved.
    DBGrid1->setItemDelegateForColumn(DBGrid1->columnOf(QStringLiteral("RETORNO")), new DelegatePagFor(DBGrid1));
    // Mouse events of a scroll area arrive at its viewport and not at the grid itself, so the
    // filter goes there.
    areaGrade_ = DBGrid1->viewport();
    areaGrade_->installEventFilter(this);
}

bool TF_Titulo_Pagar::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing the mouse on the grid puts the "PagFor" column back to its width.
    // (The window also filters every key of the application: compare with the kept pointer, set
    // once the form exists.)
    if (areaGrade_ && watched == areaGrade_ && event->type() == QEvent::MouseButtonRelease) {
        const int coluna = DBGrid1->columnOf(QStringLiteral("RETORNO"));
        // A negative index means that the grid has no such column, and there is nothing to
        // restore.
        if (coluna >= 0)
            DBGrid1->setColumnWidth(coluna, kLarguraPagFor);
    }
    // The release is not consumed: the grid still gets it and the base filter still sees the keys.
    return TF_EntryGrid2::eventFilter(watched, event);
}

TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    // The detail window goes first, while F_Titulo_Pagar, the queries and Registro can still be
    // reached from its destructor.
    Detalhe.reset();
    // Another list may have taken the pointer since; only the list it points to may clear it.
    if (F_Titulo_Pagar == this)
        F_Titulo_Pagar = nullptr;
}

void TF_Titulo_Pagar::AbreEmpresas(bool todas)
{
    // Closing first forces a fresh read of the companies.
    Q_Empresa->Close();
    Q_Empresa->Open();
    // Clearing and refilling would otherwise emit index changes for selections the user never
    // made.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next())
        DBLookupComboBox1->addItem(Q_Empresa->Fields(1).AsString(), Q_Empresa->Fields(0).AsInteger());
    // The code 0 is looked up rather than assumed to be at a fixed row. If it is not found, the
    // index becomes -1, which EmpresaDaCaixa also reads as 0.
    DBLookupComboBox1->setCurrentIndex(todas ? DBLookupComboBox1->findData(qint64(0)) : 0);
}

qint64 TF_Titulo_Pagar::EmpresaDaCaixa() const
{
    // A list never shown stands on the first company of its list.
    const QVariant codigo = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData() : QVariant();
    return codigo.toLongLong();
}

// campo and operador are positions in their boxes. The operator list depends on the field, so
// operador has a meaning only together with the campo read at the same time.
EstadoListaTitulos TF_Titulo_Pagar::EstadoDasCaixas() const
{
    EstadoListaTitulos e;
    e.pesquisa.empresa = EmpresaDaCaixa();
    e.pesquisa.aberto = cbAbertos->isChecked();
    e.pesquisa.liquidado = cbLiquidados->isChecked();
    e.pesquisa.vencido = cbVencidos->isChecked();
    e.pesquisa.retornoPagfor = cbPagFor->isChecked();
    e.pesquisa.campo = ComboBox1->currentIndex();
    e.pesquisa.texto = Word_Search->text();
    e.operador = ComboBox2->currentIndex();
    // Upper case gives 0, lower case 1 and neither of them 2.
    e.caixa = rbMaiusculas->isChecked() ? 0 : rbMinusculas->isChecked() ? 1 : 2;
    return e;
}

void TF_Titulo_Pagar::Pesquisa()
{
    cg::Hourglass ampulheta;
    Lista->Pesquisa(EstadoDasCaixas());
}

void TF_Titulo_Pagar::EmpresaEscolhida()
{
    cg::Hourglass ampulheta;
    // Only the company and three flags are handed over; the search text, its field and operator,
    // and the PagFor box are not part of this call.
    Lista->TrocaEmpresa(EmpresaDaCaixa(), cbAbertos->isChecked(), cbLiquidados->isChecked(), cbVencidos->isChecked());
}

void TF_Titulo_Pagar::campoEscolhido()
{
    // The previous field's operators may not apply to the new one, so the earlier choice is
    // dropped and the first operator selected.
    ComboBox2->clear();
    ComboBox2->addItems(OperadoresDoCampo(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Pagar::pagforClicado(bool marcado)
{
    // Unchecking leaves the other boxes as the user last saw them; only checking forces open and
    // overdue on and settled off.
    if (!marcado)
        return;
    cbAbertos->setChecked(true);
    cbVencidos->setChecked(true);
    cbLiquidados->setChecked(false);
}

void TF_Titulo_Pagar::linhaMudou()
{
    // The query also scrolls while no detail window exists, and then there is no caption to
    // update.
    if (!Detalhe || !Q_TituloPagar->Active())
        return;
    const cg::Field& ordem = Q_TituloPagar->FieldByName(QStringLiteral("ID_ORDEM_VENDA"));
    // A title without a sales order clears the caption, so the previous row's order does not stay
    // on it; otherwise the description is looked up again at each row change.
    Detalhe->MostraOrdemVenda(
        ordem.IsNull() ? QString()
                       : BuscaValor(QStringLiteral("torva_ven.ordem_venda"), QStringLiteral("Descricao"),
                                    QStringLiteral("id_ordem_Venda"), {}, ordem.AsInteger())
                             .toString());
}

void TF_Titulo_Pagar::FormShow()
{
    AbreEmpresas(true);
    ComboBox1->setCurrentIndex(0);
    // Setting the index above does not emit activated, so the operators are refilled here, before
    // the search reads them.
    campoEscolhido();
    Pesquisa();
    B_Recibo->setVisible(LeConfiguracao(QStringLiteral("Recibo_Titulo_Pagar")).toInt() == 1);
    // These members are reset at every showing, so values left by an earlier use of the window do
    // not carry over.
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = 0;
    v_origem = QStringLiteral("T");
    // A list that is never shown, such as the one of the purchase-order advance, does not get this
    // flag here.
    Registro->listaExibida = true;
    TF_EntryGrid2::FormShow();
}

bool TF_Titulo_Pagar::FormKeyPress(QKeyEvent* event)
{
    // Only plain F9 searches; with Shift, Ctrl or Alt the key goes on to the base form.
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        Pesquisa();
        return true;
    }
    return TF_EntryGrid2::FormKeyPress(event);
}

QList<qint64> TF_Titulo_Pagar::ChavesSelecionadas() const
{
    QList<qint64> chaves;
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return chaves;
    // Read by row number: moving the current row would move the grid's selection.
    const cg::Field& chave = Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    // Model rows count from 0 and ValueAt is given numbers from 1, so grid row 0 reads record 1.
    for (const QModelIndex& linha : DBGrid1->selectionModel()->selectedRows())
        chaves << chave.ValueAt(linha.row() + 1).toLongLong();
    // selectedRows follows no order a caller can count on; rows picked as 30, 12, 25 come back as
    // 12, 25, 30.
    std::sort(chaves.begin(), chaves.end());
    return chaves;
}

void TF_Titulo_Pagar::B_NovoClick()
{
    // With a detail window the whole step is left to it; NO_Insert is tested here only for the
    // direct insert.
    if (Detalhe)
        Detalhe->NovoTitulo();
    else if (!NO_Insert)
        Q_TituloPagar->Insert();
}

void TF_Titulo_Pagar::B_AlteraClick()
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    const bool edicao = TituloAbreParaEdicao(Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_APROVACAO")).AsInteger(),
                                             Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_VISTO")).AsInteger(),
                                             Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    // Must come before the row goes into edit, while its fields still hold the values from before
    // the change. A title opened only for viewing needs no log.
    if (edicao)
        Registro->PreparaLogAlteracao();
    if (Detalhe)
        Detalhe->AbreTitulo(edicao);
    else if (edicao && !NO_Update)
        Q_TituloPagar->Edit();
}

void TF_Titulo_Pagar::B_ExcluiClick()
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    // Prepared while the title is still the current row; answering no then returns before anything
    // is deleted.
    Registro->PreparaLogExclusao();
    if (!cg::confirm(QStringLiteral("Deseja excluir registro?"), this))
        return;
    Registro->Exclui();
}

void TF_Titulo_Pagar::B_PrintClick()
{
    // The slot prints only for its button or its menu item; a plain call from code has no sender
    // and does nothing.
    if (sender() != B_Print && sender() != Imprime1)
        return;
    ListagemTitulosPagar listagem(*Q_TituloPagar);
    listagem.abertos = cbAbertos->isChecked();
    listagem.liquidados = cbLiquidados->isChecked();
    listagem.vencidos = cbVencidos->isChecked();
    listagem.pagfor = cbPagFor->isChecked();
    listagem.empresa = DBLookupComboBox1->currentText();
    // The report walks the same query the grid shows; with the source off, the grid does not
    // follow it row by row. The guard turns it on again on every way out, also after an exception,
    // and only once the preview object is gone.
    DS_TituloPagar->Enabled = false;
    auto religa = qScopeGuard([this] { DS_TituloPagar->Enabled = true; });
    TF_Preview previa(this);
    previa.Execute(listagem.report());
}

void TF_Titulo_Pagar::B_ReciboClick()
{
    if (EmiteRecibos)
        EmiteRecibos(*this);
}

void TF_Titulo_Pagar::B_SolicitacaoChequeClick()
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    std::unique_ptr<QPrinter> impressora = cg::report::printers().printer({});
    // Cancelling the printer choice ends here, with nothing printed or marked.
    if (!cg::report::printers().choose(*impressora, 1, this))
        return;
    const QList<qint64> chaves = ChavesSelecionadas();
    if (chaves.isEmpty())
        return;
    // The report reads a query of its own built from the keys, so the list keeps its current row
    // and selection.
    auto titulos = ConsultaSolicitacaoCheque(chaves);
    titulos->Open();
    SolicitacaoChequeTitulos solicitacao(*titulos);
    cg::report::printDocument(solicitacao.report().generate(), *impressora);
    // Marked last: if generating or printing throws, the titles stay unmarked.
    MarcaPedidoCheque(chaves);
}

qint64 TituloPagarAdiantamento(const TituloAdiantamento& a, QWidget* owner,
                               const std::function<void(TF_Titulo_Pagar&)>& detalhe,
                               const std::function<void(TF_Titulo_Pagar&)>& antesDeAlterar)
{
    // The unique_ptr frees the list on every return and exception, without waiting for `owner` to
    // be destroyed.
    auto lista = std::make_unique<TF_Titulo_Pagar>(owner);
    // FormShow does not run for a hidden list, so the company box is filled here and stands on the
    // first company.
    lista->AbreEmpresas(false);
    qint64 chave = 0;
    if (a.chave != 0) {
        lista->Lista->AbrePorChave(a.chave);
        if (lista->Q_TituloPagar->IsEmpty()) {
            cg::showMessage(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"),
                            cg::MessageKind::Information, QMessageBox::Ok, owner);
            return 0;
        }
        // "&Novo" hidden and the origin read-only before "&Altera" opens the title.
        if (lista->Detalhe)
            lista->Detalhe->PreparaAdiantamentoExistente();
        if (antesDeAlterar)
            antesDeAlterar(*lista);
        // Goes through the button and not the method, so a disabled "&Altera" opens nothing.
        lista->B_Altera->click();
        if (detalhe)
            detalhe(*lista);
        // The title already existed, so its key is returned whether or not the user saved changes.
        return a.chave;
    }
    // Opening the query gives it the fields that the insert below needs; a row this key may bring
    // is not changed.
    lista->Lista->AbrePorChave(1);
    lista->titulo = true;
    cg::Query& q = *lista->Q_TituloPagar;
    {
        // Whatever fails from here on, the key given at insert is read and the title kept only
        // when it was stored.
        auto leChave = qScopeGuard([&] {
            chave = q.Active() && q.FindField(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
                        ? q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger() : 0;
        });
        q.Insert();
        const auto campo = [&q](const char* nome) -> cg::Field& { return q.FieldByName(QString::fromLatin1(nome)); };
        campo("CODIGO_EMPRESA").setAsInteger(a.codigoEmpresa);
        campo("CODIGO_EMPRESA_LOCAL").setAsInteger(a.codigoEmpresaLocal);
        // Without a supplier the column stays null, and the lookup further down is then skipped.
        if (a.codigoFornecedor != 0)
            campo("CODIGO_FORNECEDOR").setAsInteger(a.codigoFornecedor);
        campo("DATA_EMISSAO").setAsDateTime(a.dataEmissao);
        campo("DATA_VENCIMENTO_ORIGINAL").setAsDate(a.dataVencimento);
        // Both due dates start equal.
        campo("DATA_VENCIMENTO").setAsDate(a.dataVencimento);
        campo("CODIGO_INDICE").setAsInteger(1);
        campo("ORIGEM").setAsString(QStringLiteral("A"));
        campo("VALOR").setAsFloat(a.valor);
        campo("NUMERO_TITULO").setAsString(a.numeroTitulo);
        campo("NUMERO_TITULO_BANCO").setAsString(QStringLiteral("."));
        campo("CODIGO_EMPENHO").setAsInteger(a.codigoEmpenho);
        campo("SEQUENCIAL_ESPECIE_TITULO").setAsInteger(a.sequencialEspecie);
        campo("COMPRA_GADO_APROVADA").setAsInteger(a.compraGadoAprovada ? 1 : 0);
        // The description here and the code below are looked up with the same key that was stored
        // above, so the three columns agree.
        const QVariant especie = BuscaValor(QStringLiteral("TORVA_FIN.ESPECIE_TITULO"), QStringLiteral("descricao"),
                                            QStringLiteral("sequencial_especie_titulo"), {}, a.sequencialEspecie);
        campo("DESCRICAO_ESPECIE_TITULO").setValue(especie);
        campo("CODIGO_ESPECIE").setValue(BuscaValor(QStringLiteral("TORVA_FIN.ESPECIE_TITULO"), QStringLiteral("codigo_especie"),
                                                   QStringLiteral("sequencial_especie_titulo"), {}, a.sequencialEspecie));
        // The supplier's name, and its document and kind as the list's row shows them (a payment
        // modality of the title takes its payee from them).
        const auto fornecedor = campo("CODIGO_FORNECEDOR").IsNull()
                                    ? nullptr
                                    : BuscaRegistro(QStringLiteral("TORVA_MAT.FORNECEDOR"), QStringLiteral("Razao_Social, cgc, tipo_pessoa"),
                                                    QStringLiteral("Codigo_Fornecedor"), {}, campo("CODIGO_FORNECEDOR").AsInteger());
        // Without a supplier record it gives an empty QVariant, which leaves name, document and
        // kind without a value.
        const auto doFornecedor = [&fornecedor](const char* coluna) {
            return fornecedor ? QVariant(fornecedor->ParamByName(QString::fromLatin1(coluna)).AsString()) : QVariant();
        };
        campo("RAZAO_SOCIAL_FORNECEDOR").setValue(doFornecedor("Razao_Social"));
        campo("CGC_FORNECEDOR").setValue(doFornecedor("cgc"));
        campo("TIPO_PESSOA_FORNECEDOR").setValue(doFornecedor("tipo_pessoa"));
        // The new title's key, given at insert: a title left unsaved is no other row's key.
        chave = campo("SEQUENCIAL_TITULO_PAGAR").AsInteger();
        leChave.dismiss();
        // The caller's function replaces the detail window's own step. With neither of them
        // nothing saves the insert here, and the check below then decides the result.
        if (detalhe)
            detalhe(*lista);
        else if (lista->Detalhe)
            lista->Detalhe->AbreAdiantamentoNovo();
    }
    // Asks the table itself whether the title was stored. If the insert got key 5120 and the
    // window was left without saving, no row is found and 0 is returned; after a save the result
    // is 5120.
    const QVariant gravado = BuscaValor(QStringLiteral("TORVA_FIN.TITULO_PAGAR"), QStringLiteral("sequencial_titulo_pagar"),
                                        QStringLiteral("sequencial_titulo_pagar"), {}, chave);
    return gravado.isNull() ? 0 : chave;
}
