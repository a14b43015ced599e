/*
 * Runs the search buttons of the title's heading and the lookups and checks made when one of its
 * fields is left. Both ways meet in the exit methods: a search writes the chosen code into the
 * record through escolhe, which then calls the field's exit method where one is given, so a picked
 * code is treated like a typed one. Widgets and record belong to the detail window, and this
 * object keeps no state besides its reference to it. Leaving the currency field also reopens the
 * payments page.
 */
#include "payables/U_Titulo_Pagar_DetalheCabecalho.h"

#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/core/CabecalhoTitulo.h"
#include "payables/core/DetalheTitulo.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace {

cg::Field& campo(cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); }

// TF_PesquisaGlobal5 over a statement; a null on cancel.
QVariant pesquisa5(const QString& sql, int resultado, int coluna, int operador)
{
    // Without the search form the result is a null, which escolhe treats like a cancelled search.
    return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch) : QVariant();
}

// TF_PesquisaGlobal over a statement the caller fills.
QVariant pesquisa(const QString& sql, int resultado, bool palavra)
{
    if (!F_PesquisaGlobal)
        return {};
    // The form is shared between searches, so text, result field and word search are all set on
    // every call; a value left out would be the previous caller's.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(sql);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

} // namespace

TF_Titulo_Pagar_DetalheCabecalho::TF_Titulo_Pagar_DetalheCabecalho(TF_Titulo_Pagar_Detalhe& detalhe)
    : QObject(&detalhe), d_(detalhe)
{
    // Ties a button to its edit: the click runs the method, and F3 in the edit is bound to the
    // same button, so keyboard and mouse take one path.
    const auto liga = [this](QAbstractButton* botao, cg::DBEdit* edit, void (TF_Titulo_Pagar_DetalheCabecalho::*clique)()) {
        cg::on(botao, &QAbstractButton::clicked, this, [this, clique] { (this->*clique)(); });
        cg::bindF3(edit, botao);
    };
    liga(d_.b_Empresa, d_.DBEdit20, &TF_Titulo_Pagar_DetalheCabecalho::b_EmpresaClick);
    liga(d_.B_Local, d_.DBEdit13, &TF_Titulo_Pagar_DetalheCabecalho::B_LocalClick);
    liga(d_.B_Especie, d_.DBEdit15, &TF_Titulo_Pagar_DetalheCabecalho::B_EspecieClick);
    liga(d_.b_Fornecedor, d_.DBEdit2, &TF_Titulo_Pagar_DetalheCabecalho::b_FornecedorClick);
    liga(d_.b_indice, d_.DBEdit4, &TF_Titulo_Pagar_DetalheCabecalho::b_indiceClick);
    liga(d_.b_Banco, d_.DBEdit10, &TF_Titulo_Pagar_DetalheCabecalho::b_BancoClick);
    liga(d_.B_Contrato, d_.DBEdit18, &TF_Titulo_Pagar_DetalheCabecalho::B_ContratoClick);
    liga(d_.b_Matricula, d_.dbdtDocumento, &TF_Titulo_Pagar_DetalheCabecalho::b_MatriculaClick);
    liga(d_.btnOrdemVenda, d_.edtOrdemExp, &TF_Titulo_Pagar_DetalheCabecalho::btnOrdemVendaClick);

    const auto sai = [this](cg::DBEdit* edit, void (TF_Titulo_Pagar_DetalheCabecalho::*saida)()) {
        edit->OnExit = [this, saida](QWidget*) { (this->*saida)(); };
    };
    // The two lists differ: DBEdit1 and DBDateEdit2 have an exit method but no search, and
    // dbdtDocumento has a search but no exit method.
    sai(d_.DBEdit20, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit20Exit);
    sai(d_.DBEdit13, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit13Exit);
    sai(d_.DBEdit15, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit15Exit);
    sai(d_.DBEdit1, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit1Exit);
    sai(d_.DBEdit2, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit2Exit);
    sai(d_.DBEdit4, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit4Exit);
    sai(d_.DBEdit10, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit10Exit);
    sai(d_.DBEdit18, &TF_Titulo_Pagar_DetalheCabecalho::DBEdit18Exit);
    sai(d_.DBDateEdit2, &TF_Titulo_Pagar_DetalheCabecalho::DBDateEdit2Exit);
    sai(d_.edtOrdemExp, &TF_Titulo_Pagar_DetalheCabecalho::edtOrdemExpExit);
}

bool TF_Titulo_Pagar_DetalheCabecalho::emEdicao() const
{
    // A field can also be left while the title is only browsed; the exit methods that write
    // lookups into the record ask this first.
    const cg::Query* q = d_.MainTable;
    return q && (q->State() == cg::dsInsert || q->State() == cg::dsEdit);
}

qint64 TF_Titulo_Pagar_DetalheCabecalho::codigo(const char* nome) const
{
    // A null code comes back as 0, so callers cannot tell the two apart.
    const cg::Field& f = campo(*d_.MainTable, nome);
    return f.IsNull() ? 0 : f.AsInteger();
}

// A null choice leaves the record as it was. Otherwise the order matters: Edit comes before the
// write, and the exit method runs last because it reads the new code back from the record and, in
// most cases, does nothing outside editing.
void TF_Titulo_Pagar_DetalheCabecalho::escolhe(const QVariant& escolha, const char* nome,
                                              void (TF_Titulo_Pagar_DetalheCabecalho::*saida)())
{
    if (escolha.isNull())
        return;
    d_.DS_TituloPagar->Edit();
    campo(*d_.MainTable, nome).setAsString(escolha.toString());
    if (saida)
        (this->*saida)();
}

void TF_Titulo_Pagar_DetalheCabecalho::b_EmpresaClick()
{
    // The focus moves to the edit before the search opens, so the user is back in that field
    // afterwards.
    d_.DBEdit20->setFocus();
    escolhe(pesquisa5(SqlPesquisaEmpresasTitulo(), 1, 2, 1), "CODIGO_EMPRESA", &TF_Titulo_Pagar_DetalheCabecalho::DBEdit20Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::B_LocalClick()
{
    d_.DBEdit13->setFocus();
    escolhe(pesquisa5(SqlPesquisaEmpresasTitulo(), 1, 2, 1), "CODIGO_EMPRESA_LOCAL",
            &TF_Titulo_Pagar_DetalheCabecalho::DBEdit13Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::B_EspecieClick()
{
    d_.DBEdit15->setFocus();
    escolhe(pesquisa(SqlPesquisaEspeciesTitulo(), 2, false), "CODIGO_ESPECIE", &TF_Titulo_Pagar_DetalheCabecalho::DBEdit15Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::b_FornecedorClick()
{
    d_.DBEdit2->setFocus();
    escolhe(pesquisa5(SqlPesquisaFornecedoresTitulo(), 2, 1, 1), "CODIGO_FORNECEDOR",
            &TF_Titulo_Pagar_DetalheCabecalho::DBEdit2Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::b_indiceClick()
{
    d_.DBEdit4->setFocus();
    escolhe(pesquisa(SqlPesquisaIndicesTitulo(), 2, false), "CODIGO_INDICE", &TF_Titulo_Pagar_DetalheCabecalho::DBEdit4Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::b_BancoClick()
{
    d_.DBEdit10->setFocus();
    // Of the three searches made through pesquisa, this one alone turns word search on.
    escolhe(pesquisa(SqlPesquisaBancosTitulo(), 2, true), "CODIGO_BANCO", &TF_Titulo_Pagar_DetalheCabecalho::DBEdit10Exit);
}

void TF_Titulo_Pagar_DetalheCabecalho::B_ContratoClick()
{
    d_.DBEdit18->setFocus();
    // The supplier in the record goes into the statement, as 0 when there is none. No exit method
    // is passed, so the contract is checked only when DBEdit18 loses the focus.
    escolhe(pesquisa5(SqlPesquisaContratosTitulo(codigo("CODIGO_FORNECEDOR")), 2, 1, 1), "ID_CONTRATO", nullptr);
}

void TF_Titulo_Pagar_DetalheCabecalho::b_MatriculaClick()
{
    d_.dbdtDocumento->setFocus();
    // The company in the record goes into the statement, again as 0 when it is null.
    escolhe(pesquisa5(SqlPesquisaMatriculasTitulo(codigo("CODIGO_EMPRESA")), 1, 1, 1), "DOCUMENTO", nullptr);
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit20Exit()
{
    if (!emEdicao() || d_.DBEdit20->text().trimmed().isEmpty())
        return;
    if (const std::optional<cg::Refusal> recusa = VerificaEmpresaPermitida(codigo("CODIGO_EMPRESA"), QStringLiteral("DBEdit20")))
        cg::showRefusal(*recusa, &d_);
    // The place of collection depends on the company, so it is worked out again from the new code
    // and may replace the local company.
    DefineLocalCobranca();
    campo(*d_.MainTable, "RAZAO_SOCIAL_EMPRESA").setAsString(RazaoSocialEmpresa(codigo("CODIGO_EMPRESA")));
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit13Exit()
{
    if (!emEdicao() || d_.DBEdit13->text().trimmed().isEmpty())
        return;
    if (const std::optional<cg::Refusal> recusa =
            VerificaEmpresaPermitida(codigo("CODIGO_EMPRESA_LOCAL"), QStringLiteral("DBEdit13")))
        cg::showRefusal(*recusa, &d_);
    campo(*d_.MainTable, "RAZAO_SOCIAL_LOCAL").setAsString(RazaoSocialEmpresa(codigo("CODIGO_EMPRESA_LOCAL")));
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit15Exit()
{
    if (!emEdicao())
        return;
    const QString descricao = DescricaoEspeciePermitida(d_.DBEdit15->text());
    // An empty description means the code is not accepted. The edit, the code and the description
    // are cleared before the message, so the record does not keep a refused code. An empty edit
    // goes through this lookup too, where most other exits would return early.
    if (descricao.isEmpty()) {
        d_.DBEdit15->clear();
        campo(*d_.MainTable, "CODIGO_ESPECIE").Clear();
        campo(*d_.MainTable, "DESCRICAO_ESPECIE_TITULO").Clear();
        cg::showRefusal(RecusaEspecieTitulo(), &d_);
    }
    campo(*d_.MainTable, "DESCRICAO_ESPECIE_TITULO").setAsString(descricao);
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit1Exit()
{
    if (!emEdicao())
        return;
    cg::Field& numero = campo(*d_.MainTable, "NUMERO_TITULO");
    const QString limpo = LimpaNumeroTitulo(d_.DBEdit1->text());
    // Written only when different, so leaving a number that is already in its cleaned form does
    // not touch the record. The comparison uses the field, while the cleaning starts from the
    // edit's text.
    if (numero.AsString() != limpo)
        numero.setAsString(limpo);
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit2Exit()
{
    if (!emEdicao() || d_.DBEdit2->text().trimmed().isEmpty())
        return;
    const std::optional<FornecedorTitulo> f = LeFornecedorTitulo(codigo("CODIGO_FORNECEDOR"));
    // An unknown code clears the name and ends here without a message.
    if (!f) {
        campo(*d_.MainTable, "RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    campo(*d_.MainTable, "RAZAO_SOCIAL_FORNECEDOR").setAsString(f->razaoSocial);
    campo(*d_.MainTable, "CGC_FORNECEDOR").setAsString(f->cgc);
    campo(*d_.MainTable, "TIPO_PESSOA_FORNECEDOR").setAsString(f->tipoPessoa);
    // The supplier's data is written before this check, so it is already in the record when a
    // refusal is shown.
    if (const std::optional<cg::Refusal> recusa = VerificaFornecedorTitulo(*f))
        cg::showRefusal(*recusa, &d_);
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit4Exit()
{
    cg::Query& q = *d_.MainTable;
    // Only this block needs an edited title. The rest also runs while browsing, because it brings
    // the rate's labels, the exchange closing and the payments in line with the currency.
    if (emEdicao()) {
        if (!d_.DBEdit4->text().trimmed().isEmpty()) {
            campo(q, "DESCRICAO_INDICE").setAsString(DescricaoIndiceTitulo(codigo("CODIGO_INDICE")));
        } else {
            cg::showMessage(QStringLiteral("Moeda Inválida"), cg::MessageKind::Warning, QMessageBox::Ok, &d_);
            d_.DBEdit4->setFocus();
        }
        const QString formato = campo(q, "VALOR").DisplayFormat();
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            campo(q, c).setDisplayFormat(formato);
    }
    const cg::Field& indice = campo(q, "CODIGO_INDICE");
    const QString nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toString();
    const QString estrangeira = LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toString();
    // A rate of the day is wanted only for a third currency. With 1 as the national currency and 2
    // as the foreign one, code 5 gives true, while 1, 2 and a null give false.
    const bool cotacao = !indice.IsNull() && indice.AsString() != nacional && indice.AsString() != estrangeira;
    if (cotacao) {
        const QString texto = CotacaoDiaTitulo(indice.AsInteger());
        // The comparison keeps a browsed title out of editing when its rate is already the current
        // one.
        if (campo(q, "COTACAO_DIA").AsString() != texto) {
            d_.DS_TituloPagar->Edit();
            campo(q, "COTACAO_DIA").setAsString(texto);
        }
    }
    d_.Label45->setVisible(cotacao);
    d_.DBText28->setVisible(cotacao);
    d_.AtualizaFechamentoCambio();
    // The captions and totals of the payments depend on the currency, so they are opened again
    // with it, a null going as 0. A current row is required because the title's key comes from it.
    if (q.Active() && !q.IsEmpty())
        d_.Baixas->Abre(codigo("SEQUENCIAL_TITULO_PAGAR"), indice.IsNull() ? 0 : indice.AsInteger());
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit10Exit()
{
    if (!emEdicao() || d_.DBEdit10->text().trimmed().isEmpty())
        return;
    campo(*d_.MainTable, "NOME_BANCO").setAsString(NomeBancoTitulo(codigo("CODIGO_BANCO")));
}

void TF_Titulo_Pagar_DetalheCabecalho::DBEdit18Exit()
{
    // Only origin T has its contract checked. No editing state is asked for, since this method
    // reads the record and writes nothing.
    if (d_.RG_Origem->Value().toString() != QLatin1String("T") || d_.DBEdit18->text().trimmed().isEmpty())
        return;
    if (const std::optional<cg::Refusal> recusa =
            VerificaContratoFornecedor(codigo("ID_CONTRATO"), codigo("CODIGO_FORNECEDOR")))
        cg::showRefusal(*recusa, &d_);
}

void TF_Titulo_Pagar_DetalheCabecalho::DBDateEdit2Exit()
{
    cg::Query& q = *d_.MainTable;
    // The original due date is copied only into an empty due date, and only while DBDateEdit3 is
    // enabled and visible; a date already entered is never replaced.
    if (!d_.DBDateEdit3->isEnabled() || !d_.DBDateEdit3->isVisible() || !campo(q, "DATA_VENCIMENTO").IsNull())
        return;
    const cg::Field& original = campo(q, "DATA_VENCIMENTO_ORIGINAL");
    if (original.IsNull())
        return;
    d_.DS_TituloPagar->Edit();
    campo(q, "DATA_VENCIMENTO").setAsDate(original.AsDate());
}

// Gives no value when the origin is not M, and then leaves record and controls alone. Otherwise
// true means that the local company is locked. Passing false for `aplicaControles` spares the
// controls only: the record may still be written.
std::optional<bool> TF_Titulo_Pagar_DetalheCabecalho::DefineLocalCobranca(bool aplicaControles)
{
    cg::Query& q = *d_.MainTable;
    const QString origem = campo(q, "ORIGEM").AsString();
    if (origem != QLatin1String("M"))
        return std::nullopt;
    const DefinicaoLocalCobranca d = ::DefineLocalCobranca(origem, q.State() == cg::dsInsert, codigo("CODIGO_EMPRESA_LOCAL"),
                                                           LeLocalCobranca(codigo("CODIGO_EMPRESA")));
    // Without a value here the record keeps its local company; with one, code and name are written
    // together so that they agree.
    if (d.escreve) {
        d_.DS_TituloPagar->Edit();
        campo(q, "CODIGO_EMPRESA_LOCAL").setAsInteger(d.escreve->empresaLocal);
        campo(q, "RAZAO_SOCIAL_LOCAL").setAsString(d.escreve->razaoSocial);
    }
    if (aplicaControles) {
        // The button is locked along with the edit, because its search could otherwise still write
        // the field.
        d_.DBEdit13->setEnabled(d.habilitaLocal);
        d_.B_Local->setEnabled(d.habilitaLocal);
    }
    return !d.habilitaLocal;
}

void TF_Titulo_Pagar_DetalheCabecalho::btnOrdemVendaClick()
{
    d_.edtOrdemExp->setFocus();
    const QVariant escolha = pesquisa5(SqlPesquisaOrdensVendaTitulo(), 2, 1, 1);
    if (escolha.isNull())
        return;
    // The chosen order goes into the edit and not through escolhe into the record, so the exit
    // method is called by hand to refresh the description.
    d_.edtOrdemExp->setText(escolha.toString());
    edtOrdemExpExit();
}

void TF_Titulo_Pagar_DetalheCabecalho::edtOrdemExpExit()
{
    // Only a label changes here, so neither the title's state nor an empty text is tested first.
    d_.lblOrdemVenda->setText(DescricaoOrdemVenda(d_.edtOrdemExp->text()));
}
