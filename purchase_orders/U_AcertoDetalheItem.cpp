/*
 * Edits one payment line of a settlement on the query shared with the settlement window. Leaving a
 * field fills in others: the payment form gives description, due date and default commitment, the
 * percentage gives the value, and the commitment gives its description. The search buttons write
 * the chosen code and then call the same exit methods, so typing and choosing have the same
 * effect. While the dialog exists it adds its own check to the query's BeforePost, and it takes it
 * out again when destroyed.
 */
#include "purchase_orders/U_AcertoDetalheItem.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_AcertoCore.h"

namespace {

// A field with nothing but spaces counts as empty, like a null one.
bool vazio(const cg::Field& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

} // namespace

TF_AcertoDetalheItem::TF_AcertoDetalheItem(cg::Query& linhas, const ContextoLinhaAcerto& contexto, QWidget* parent)
    : TF_DetailGrid5(linhas, parent), contexto_(contexto)
{
    setObjectName(QStringLiteral("TF_AcertoDetalheItem"));
    setWindowTitle(QStringLiteral("Forma de Pagamento do Acerto"));
    Q_EspecieTitulo = new cg::Query(this);
    Q_EspecieTitulo->setObjectName(QStringLiteral("Q_EspecieTitulo"));
    Q_EspecieTitulo->setDatabaseName(QStringLiteral("Data_Base"));
    Q_EspecieTitulo->SQL().setLines(SqlEspeciesTitulo());
    DS_EspecieTitulo = new cg::DataSource(this, Q_EspecieTitulo);
    DS_EspecieTitulo->setObjectName(QStringLiteral("DS_EspecieTitulo"));

    cg::setupFormPart<Ui_TF_AcertoDetalheItem>(this);
    resize(560, 300);
    B_Novo->hide();
    Novo1->setVisible(false);
    FirstTabField = edtFormaPagamento;
    cg::bindF3(edtFormaPagamento, btnFormaPagamento);
    cg::bindF3(edtEmpenho, btnEmpenho);
    edtFormaPagamento->OnExit = [this](QWidget*) { SaidaFormaPagamento(); };
    edtPercentagem->OnExit = [this](QWidget*) { SaidaPercentagem(); };
    edtEmpenho->OnExit = [this](QWidget*) { SaidaEmpenho(); };
    // The ledger account is checked on every post of the line: save, and close answered Yes alike.
    antesGravar_ = linhas.BeforePost;
    linhas.BeforePost = [this](cg::Query& q) {
        if (antesGravar_)
            antesGravar_(q);
        verificaLinha();
    };
    cg::on(btnFormaPagamento, &QToolButton::clicked, this, [this] { btnFormaPagamentoClick(); });
    cg::on(btnEmpenho, &QToolButton::clicked, this, [this] { btnEmpenhoClick(); });
}

TF_AcertoDetalheItem::~TF_AcertoDetalheItem()
{
    if (MainTable)
        MainTable->BeforePost = antesGravar_;
}

// The :: is needed: without it the name would find this method and call itself without end.
double TF_AcertoDetalheItem::Redonda(quint8 casas, double VR) const { return ::Redonda(casas, VR); }

void TF_AcertoDetalheItem::FormShow()
{
    TF_DetailGrid5::FormShow();
    Q_EspecieTitulo->Close();
    Q_EspecieTitulo->Open();
    cmbEspecieTitulo->ReloadList();
    // For an existing line the date opens for typing only if its form is the one with a typed
    // date. A new line has no form yet, and SaidaFormaPagamento decides when one is entered.
    if (MainTable->State() == cg::dsEdit)
        habilitaVencimento(MainTable->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).AsInteger() ==
                           kFormaPagamentoDataDigitada);
    // Read before the label, the commitment search and verificaLinha use it. A setting that is not
    // a number gives 0, which means the separate commitments.
    plano_contas_unificado = int(LeConfiguracao(QStringLiteral("plano_contas_unificado")).toDouble());
    lblEmpenho->setText(plano_contas_unificado == 1 ? QStringLiteral("&Conta Contábil") : QStringLiteral("&Empenho"));
}

void TF_AcertoDetalheItem::habilitaVencimento(bool editavel)
{
    edtVencimento->setReadOnly(!editavel);
    edtVencimento->setEnabled(editavel);
}

// Applies the payment form to the line. An empty or zero code leaves the line untouched; any other
// replaces the commitment too, even one chosen by hand before. A code that is not found clears the
// description and leaves the due date as it was.
void TF_AcertoDetalheItem::SaidaFormaPagamento()
{
    cg::Query& m = *MainTable;
    const cg::Field& codigo = m.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"));
    if (vazio(codigo) || codigo.AsFloat() == 0)
        return;
    const std::optional<FormaPagamentoAcerto> forma = LeFormaPagamentoAcerto(codigo.AsFloat());
    m.FieldByName(QStringLiteral("Forma Pagamento")).setAsString(forma ? forma->descricao : QString());
    if (codigo.AsInteger() != kFormaPagamentoDataDigitada) {
        if (forma) {
            // A form without a number of days falls due as with 0 days. The date is then closed to
            // typing, and focus goes on to the title kind.
            m.FieldByName(QStringLiteral("DATA")).setAsDate(VencimentoFormaPagamento(forma->dias.value_or(0)));
            habilitaVencimento(false);
            cmbEspecieTitulo->setFocus();
        }
    } else {
        habilitaVencimento(true);
    }
    const EmpenhosPadrao padrao = LeEmpenhosPadrao(contexto_.codigoEmpresa);
    // Here missing days are passed on as missing, not as 0 as for the due date, so EmpenhoPadrao
    // can tell the two apart.
    const QString empenho = EmpenhoPadrao(contexto_.compraTransferencia, forma ? forma->dias : std::nullopt,
                                          padrao.transferencia, padrao.aVista, padrao.aPrazo);
    m.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(empenho);
    m.FieldByName(QStringLiteral("Empenho")).setAsString(DescricaoEmpenho(empenho));
}

void TF_AcertoDetalheItem::SaidaPercentagem()
{
    cg::Query& m = *MainTable;
    const cg::Field& valor = m.FieldByName(QStringLiteral("VALOR"));
    // A null VALOR is handed over as no value, which keeps it distinct from a value of 0.
    const std::optional<double> atual = valor.IsNull() ? std::nullopt : std::optional<double>(valor.AsFloat());
    // The percentage applies to the settlement's net value copied into contexto_. When
    // ValorDaPercentagem gives no result, VALOR stays as it is.
    if (const std::optional<double> novo =
            ValorDaPercentagem(atual, m.FieldByName(QStringLiteral("PERCENTAGEM")).AsFloat(), contexto_.valorLiquido))
        m.FieldByName(QStringLiteral("VALOR")).setAsFloat(*novo);
}

void TF_AcertoDetalheItem::SaidaEmpenho()
{
    cg::Query& m = *MainTable;
    const QString codigo = m.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString().trimmed();
    // An empty code or "0" has no description to look up, but the check below still receives it.
    if (!codigo.isEmpty() && codigo != QLatin1String("0"))
        m.FieldByName(QStringLiteral("Empenho")).setAsString(DescricaoEmpenho(codigo));
    if (std::optional<cg::Refusal> recusa = VerificaEmpenho(codigo)) {
        // Names the control the refusal concerns, so the user can be taken back to the commitment.
        recusa->focus = edtEmpenho->objectName();
        cg::showRefusal(*recusa, this);
    }
}

void TF_AcertoDetalheItem::btnFormaPagamentoClick()
{
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlFormasPagamento().join(u'\n'), 1, 0, 0, pgSingle);
    // A null choice means nothing was picked, and the line is neither changed nor put in edit.
    if (escolha.isNull())
        return;
    // A field can be written only in edit or insert. A line being included is already in insert
    // and is left so.
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).setValue(escolha);
    // Writing the field from code does not leave the edit control, so its OnExit does not run and
    // the method is called directly.
    SaidaFormaPagamento();
}

void TF_AcertoDetalheItem::btnEmpenhoClick()
{
    if (!F_PesquisaGlobal5)
        return;
    const double grupo = LeConfiguracao(QStringLiteral("GRUPO_EMPENHO")).toDouble();
    // The search lists accounts or commitments according to plano_contas_unificado, limited by the
    // configured group and the order's company.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        SqlEmpenhosAcerto(plano_contas_unificado == 1, grupo, contexto_.codigoEmpresa), 1, 0, 0, pgSingle);
    if (escolha.isNull())
        return;
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(escolha);
    SaidaEmpenho();
}

// Called from BeforePost for each post of the line. With plano_contas_unificado other than 1 there
// is no ledger account to check and the post goes on.
void TF_AcertoDetalheItem::verificaLinha()
{
    if (plano_contas_unificado == 1)
        if (std::optional<cg::Refusal> recusa = VerificaContaContabil(
                contexto_.codigoEmpresa, MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString())) {
            recusa->focus = edtEmpenho->objectName();
            cg::showRefusal(*recusa, this);
        }
}
