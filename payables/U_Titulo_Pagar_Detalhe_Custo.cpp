/*
 * Edits the current cost row of the detail window through the queries it is given, and validates
 * each code as its field is left. FormShow first sets the fields for the row's origin and the
 * chart in use. Look-ups write the chosen code to the row and then call the same exit handler that
 * typing triggers, so both ways meet the same checks. In the unified chart verifica_conta_contabil
 * runs before the checks, because they and the cost object look-up use the account it leaves in
 * conta.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace {

// Without the shared search window the result is a null QVariant, which the callers treat like a
// search with nothing chosen.
QVariant pesquisa2(const QString& sql, int resultado)
{
    return F_PesquisaGlobal2 ? F_PesquisaGlobal2->Open(sql, resultado, 1, 3, pgWordSearch) : QVariant();
}

} // namespace

// The three queries are held by reference, so they must outlive this window.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(cg::Query& custos, cg::Query& totais, cg::Query& titulo,
                                                             QWidget* parent)
    : TF_DetailGrid2(parent), custos_(custos), totais_(totais), titulo_(titulo)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_Detalhe_Custo"));
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
    DS_Custo_Titulo_Pagar = new cg::DataSource(this, &custos);
    DS_Custo_Titulo_Pagar->setObjectName(QStringLiteral("DS_Custo_Titulo_Pagar"));
    DS_Total_Custo = new cg::DataSource(this, &totais);
    DS_Total_Custo->setObjectName(QStringLiteral("DS_Total_Custo"));
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe_Custo>(this);
    resize(600, 400);
    FirstTabField = DBEdit1;

    cg::bindF3(DBEdit3, b_empenho);
    cg::bindF3(DBEdit2, b_objeto);
    cg::bindF3(DBEdit4, btn_historico);
    cg::on(b_empenho, &QToolButton::clicked, this, [this] { b_empenhoClick(); });
    cg::on(b_objeto, &QToolButton::clicked, this, [this] { b_objetoClick(); });
    cg::on(btn_historico, &QToolButton::clicked, this, [this] { btn_historicoClick(); });
    DBEdit3->OnExit = [this](QWidget*) { DBEdit3Exit(); };
    DBEdit2->OnExit = [this](QWidget*) { DBEdit2Exit(); };
    DBEdit4->OnExit = [this](QWidget*) { DBEdit4Exit(); };
}

// The company comes from the title, not from the cost line.
qint64 TF_Titulo_Pagar_Detalhe_Custo::empresa() const
{
    return titulo_.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
}

// Read from the row at each call, so it follows a commitment that was just typed or looked up.
qint64 TF_Titulo_Pagar_Detalhe_Custo::empenho() const
{
    return custos_.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsInteger();
}

void TF_Titulo_Pagar_Detalhe_Custo::mostraADistribuir()
{
    // Closed or empty totals fall back to the title's full VALOR.
    const double valor = totais_.Active() && !totais_.IsEmpty() ? totais_.FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat()
                                                                 : titulo_.FieldByName(QStringLiteral("VALOR")).AsFloat();
    DBText12->setText(cg::formatFloat(QStringLiteral("##,###,##0.00"), valor));
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow()
{
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    // Origin "A" locks commitment and cost object. DBEdit3Exit then does nothing, and DBEdit2Exit
    // skips its checks and only refreshes the account label.
    const bool adiantamento = custos_.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, DBEdit2, b_empenho, b_objeto})
        w->setEnabled(!adiantamento);
    // The window is reused for other rows, and verifica_conta_contabil may have left this field
    // read-only for the last one.
    DBEdit2->setReadOnly(false);
    if (custos_.State() == cg::dsInsert)
        L_Conta_Contabil->clear();
    else
        DBEdit2Exit();
    // Has to come after the fields were enabled above, because the account may lock the cost
    // object again.
    if (custos_.State() == cg::dsEdit && plano_contas_unificado == 1)
        verifica_conta_contabil(empenho());
    Label3->setText(plano_contas_unificado == 1 ? QStringLiteral("&Conta Contábil") : QStringLiteral("&Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    Panelhistorico->setVisible(HistoricoCustoVisivel());
    mostraADistribuir();
    TF_DetailGrid2::FormShow();
}

// Reads the account into conta, then applies what AplicaContaContabil decides for the row's
// origin. The cost object is set, cleared or left alone, and its field is freed, locked or left as
// it was.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(qint64 codigo)
{
    conta = LeContaContabil(codigo, empresa());
    // The fields below can be written only while the row is being edited or inserted.
    if (custos_.State() != cg::dsEdit && custos_.State() != cg::dsInsert)
        custos_.Edit();
    const EfeitoConta efeito = AplicaContaContabil(conta, custos_.FieldByName(QStringLiteral("ORIGEM")).AsString());
    cg::Field& objeto = custos_.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    cg::Field& descricao = custos_.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    if (efeito.objeto == EfeitoConta::Objeto::Define) {
        // The effect may carry a description without a code; the row's code then stays and only
        // the description changes.
        if (efeito.codigo)
            objeto.setAsInteger(*efeito.codigo);
        descricao.setAsString(efeito.descricao);
    } else if (efeito.objeto == EfeitoConta::Objeto::Limpa) {
        objeto.Clear();
        descricao.Clear();
    }
    if (efeito.alteraCampo) {
        // The edit is made read-only, not disabled, so DBEdit2Exit still finds it enabled and goes
        // on checking the code.
        b_objeto->setEnabled(efeito.campoHabilitado);
        DBEdit2->setReadOnly(!efeito.campoHabilitado);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick()
{
    DBEdit3->setFocus();
    const QVariant escolha = pesquisa2(SqlPesquisaEmpenhoCusto(plano_contas_unificado, empresa()), 2);
    if (escolha.isNull())
        return;
    if (custos_.State() == cg::dsBrowse)
        custos_.Edit();
    custos_.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(escolha.toString());
    // Setting the field from code is no exit from the control, so the check is called here.
    DBEdit3Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit()
{
    // A locked or blank commitment is not checked, so the user can leave the field empty;
    // B_GravaClick catches a missing one.
    if (!DBEdit3->isEnabled() || DBEdit3->text().trimmed().isEmpty())
        return;
    // Must precede the check: it refreshes conta and may change the cost object to suit the new
    // commitment.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho());
    if (const std::optional<cg::Refusal> recusa = VerificaEmpenhoCusto(plano_contas_unificado, empresa(), empenho()))
        cg::showRefusal(*recusa, this);
    custos_.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).setAsString(DescricaoEmpenhoCusto(empenho()));
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick()
{
    DBEdit2->setFocus();
    // Refreshes conta first, since the search below is built from the account of the present
    // commitment.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho());
    const QVariant escolha = pesquisa2(SqlPesquisaObjetoCusto(plano_contas_unificado, empresa(), empenho(), conta), 2);
    if (escolha.isNull())
        return;
    if (custos_.State() == cg::dsBrowse)
        custos_.Edit();
    custos_.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsString(escolha.toString());
    DBEdit2Exit();
}

// Checks the cost object and fills its description when the field is enabled, then shows the
// account in L_Conta_Contabil. With the field disabled only the label is refreshed, which is how
// FormShow fills it for a locked row.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit()
{
    const cg::Field& objeto = custos_.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    // Keeps a null cost object apart from code 0; ContaDoEmpenho below receives the empty value as
    // it is.
    const std::optional<qint64> codigo = objeto.IsNull() ? std::nullopt : std::optional<qint64>(objeto.AsInteger());
    if (DBEdit2->isEnabled()) {
        if (DBEdit2->text().trimmed().isEmpty() || !codigo)
            return;
        if (plano_contas_unificado == 1)
            verifica_conta_contabil(empenho());
        if (const std::optional<cg::Refusal> recusa =
                VerificaObjetoCusto(plano_contas_unificado, empresa(), empenho(), *codigo, conta))
            cg::showRefusal(*recusa, this);
        const QString descricao = DescricaoObjetoCusto(*codigo);
        // Compared first, so that merely leaving the field does not put an unchanged row into
        // edit.
        if (custos_.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString() != descricao) {
            if (custos_.State() == cg::dsBrowse)
                custos_.Edit();
            custos_.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setAsString(descricao);
        }
    }
    L_Conta_Contabil->setText(ContaDoEmpenho(empenho(), empresa(), codigo));
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick()
{
    DBEdit4->setFocus();
    const QVariant escolha = pesquisa2(SqlPesquisaHistoricoCusto(), 1);
    if (escolha.isNull())
        return;
    if (custos_.State() == cg::dsBrowse)
        custos_.Edit();
    custos_.FieldByName(QStringLiteral("CODIGO_HISTORICO")).setAsString(escolha.toString());
    const std::optional<HistoricoCusto> h = LeHistoricoCusto(escolha.toString());
    // The id is written only for a code that was found.
    if (h)
        custos_.FieldByName(QStringLiteral("ID_HISTORICO")).setAsInteger(h->id);
    DBEdit4Exit();
}

// Brings DESCRICAO_HISTORICO into line with the code: the history's text when the code is found,
// null when it is not.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit()
{
    const std::optional<HistoricoCusto> h = LeHistoricoCusto(custos_.FieldByName(QStringLiteral("CODIGO_HISTORICO")).AsString());
    cg::Field& descricao = custos_.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"));
    const QString texto = h ? h->descricao : QString();
    // Text and nullness must both agree. An unknown code over a null description gives two empty
    // texts and true on both sides, so the row is left alone. A found history with an empty text
    // over a null field differs in nullness and is written.
    if (descricao.AsString() == texto && descricao.IsNull() == !h)
        return;
    if (custos_.State() == cg::dsBrowse)
        custos_.Edit();
    if (h)
        descricao.setAsString(texto);
    else
        descricao.Clear();
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick()
{
    // Refused only when both the control and the field are empty; text typed but not yet in the
    // row lets the save go on.
    if (DBEdit3->text().trimmed().isEmpty() && custos_.FieldByName(QStringLiteral("CODIGO_EMPENHO")).IsNull()) {
        DBEdit3->setFocus();
        cg::showRefusal(cg::Refusal::information(QStringLiteral("Cadastre um empenho válido!")), this);
    }
    TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(bool& canClose)
{
    TF_DetailGrid2::FormClose(canClose);
    // The base class may veto the closing, so the totals are read again only once it has agreed.
    if (canClose && AoFechar)
        AoFechar();
}
