/*
 * Lists, checks and saves the bank accounts through which an order's payee is paid. A save goes
 * through GravaContaFavorecido, which refuses an inactive account, runs VerificaContaFavorecido
 * and turns branch and account into numbers before it opens a transaction. Inside it the owner's
 * account is found or created first, because the link row written last needs its id; the supplier
 * record and the payee kind are brought into line in between. The two SELECT builders only return
 * text, so the caller binds the parameters and opens the query.
 */
#include "purchase_orders/core/U_OrdemCompraContaFavorecido.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaOrdemCompra(sql); }

// Blanks count as empty, but the trimming serves this test only: the fields are saved as they were
// typed.
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

QVariant codigoBanco(const ContaFavorecido& c)
{
    return c.codigoBanco.isNull() || c.codigoBanco.toString().trimmed().isEmpty() ? QVariant() : QVariant(c.codigoBanco.toDouble());
}

} // namespace

// The inner joins drop a link whose order, account, bank or entity no longer exists. FAVORECIDO is
// the name of the entity that owns the account, not the NOME stored on the account itself. A
// TIPO_CONTA outside 1 to 4 gives a null text, while TIPO_CONTA_CODIGO still carries the raw
// number.
QStringList SqlContasBancariasOrdem()
{
    return {QStringLiteral("SELECT ACB.ID_ACERTO_CONTA_BANCARIA, ACB.ID_ORDEM_COMPRA_GADO, ACB.ID_CONTA_CORRENTE_ENTIDADE,"),
            QStringLiteral("       CCE.CODIGO_BANCO, CCE.AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA, CCE.TIPO,"),
            QStringLiteral("       CCE.TIPO_PESSOA_FAVORECIDO, CCE.CNPJ_CPF_FAVORECIDO,"),
            QStringLiteral("       CASE CCE.TIPO_CONTA WHEN 1 THEN 'Corrente' WHEN 2 THEN 'Poupança' WHEN 3 THEN 'PIX' WHEN 4 THEN 'Boleto Bancário' END TIPO_CONTA,"),
            QStringLiteral("       CCE.TIPO_CONTA TIPO_CONTA_CODIGO,"),
            QStringLiteral("       B.NOME DESCRICAO, E.NOME FAVORECIDO"),
            QStringLiteral("  FROM TORVA_PEC.ACERTO_CONTA_BANCARIA ACB"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = ACB.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  JOIN TORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = ACB.ID_CONTA_CORRENTE_ENTIDADE"),
            QStringLiteral("  JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO"),
            QStringLiteral("  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = CCE.ID_ENTIDADE"),
            QStringLiteral(" WHERE ACB.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            QStringLiteral(" ORDER BY ACB.ID_ACERTO_CONTA_BANCARIA")};
}

// Repeats the CASE of SqlContasBancariasOrdem for a row that was not read from the query, so a new
// type must be added in both places. An unknown type gives an empty text.
QString DescricaoTipoContaLink(int tipoConta)
{
    switch (tipoConta) {
    case 1: return QStringLiteral("Corrente");
    case 2: return QStringLiteral("Poupança");
    case 3: return QStringLiteral("PIX");
    case 4: return QStringLiteral("Boleto Bancário");
    default: return {};
    }
}

// The second half offers the supplier's own data only when no registered account matches it.
// Branch and account are text in one table and numbers in the other, so they are compared as
// numbers ("0123" equals 123), and the CASE keeps text with other characters away from a cast that
// would fail. That test ignores ATIVA, so an inactive registration also hides the supplier's row.
// The account id comes last in the numbering to settle ties.
QStringList SqlEscolhaContaFavorecido()
{
    return {QStringLiteral("SELECT X.*, row_number() OVER (ORDER BY X.\"Banco\", X.\"Agência\", X.\"Conta\", X.\"Dígito Conta\","),
            QStringLiteral("       X.\"ID Conta Corrente\") \"Número\" FROM ("),
            QStringLiteral("SELECT C.CODIGO_BANCO \"Banco\", B.NOME \"Descrição\", C.AGENCIA \"Agência\","),
            QStringLiteral("       C.DIGITO_AGENCIA \"Dígito Agência\", C.CONTA \"Conta\", C.DIGITO_CONTA \"Dígito Conta\","),
            QStringLiteral("       C.NOME \"Favorecido\", C.CNPJ_CPF_FAVORECIDO \"CNPJ/CPF\", C.ID_ENTIDADE \"Código Favorecido\","),
            QStringLiteral("       C.TIPO_CONTA \"Tipo Conta\", C.TIPO_PESSOA_FAVORECIDO \"Tipo Pessoa\","),
            QStringLiteral("       C.ID_CONTA_CORRENTE_ENTIDADE \"ID Conta Corrente\""),
            QStringLiteral("  FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE C"),
            QStringLiteral("  JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO"),
            QStringLiteral(" WHERE C.ID_ENTIDADE = :ID_ENTIDADE AND C.ATIVA = 1"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT F.CODIGO_BANCO, B.NOME, CAST(F.CODIGO_AGENCIA AS text), F.DIGITO_AGENCIA,"),
            QStringLiteral("       CAST(F.CONTA_CORRENTE_FORNECEDOR AS text), F.DIGITO_CONTA_CORRENTE, F.RAZAO_SOCIAL, F.CGC, F.ID_ENTIDADE,"),
            QStringLiteral("       F.TIPO_CONTA, 'J', C.ID_CONTA_CORRENTE_ENTIDADE"),
            QStringLiteral("  FROM TORVA_MAT.FORNECEDOR F"),
            QStringLiteral("  JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO"),
            QStringLiteral("  JOIN TORVA_FIN.CONTA_CORRENTE_ENTIDADE C ON C.ID_ENTIDADE = F.ID_ENTIDADE"),
            QStringLiteral("       AND C.CODIGO_BANCO = F.CODIGO_BANCO AND C.ATIVA = 1"),
            QStringLiteral(" WHERE F.ID_ENTIDADE = :ID_ENTIDADE"),
            QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE R"),
            QStringLiteral("                    WHERE R.ID_ENTIDADE = F.ID_ENTIDADE AND R.CODIGO_BANCO = F.CODIGO_BANCO"),
            QStringLiteral("                      AND CASE WHEN R.AGENCIA ~ '^[0-9]+$' THEN CAST(R.AGENCIA AS numeric) END = F.CODIGO_AGENCIA AND R.DIGITO_AGENCIA = F.DIGITO_AGENCIA"),
            QStringLiteral("                      AND CASE WHEN R.CONTA ~ '^[0-9]+$' THEN CAST(R.CONTA AS numeric) END = F.CONTA_CORRENTE_FORNECEDOR"),
            QStringLiteral("                      AND R.DIGITO_CONTA = F.DIGITO_CONTA_CORRENTE)) X"),
            QStringLiteral(" ORDER BY \"Número\"")};
}

// The checks stop at the first failure, so the user sees one message at a time, in the order bank,
// name, branch, account.
std::optional<cg::Refusal> VerificaContaFavorecido(const ContaFavorecido& c)
{
    const QVariant banco = codigoBanco(c);
    // A missing bank code is looked up as 0, so it ends in the same refusal as an unknown bank as
    // long as no bank is stored under 0.
    if (BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("1"), QStringLiteral("CODIGO_BANCO"), {},
                   banco.isNull() ? 0.0 : banco.toDouble())
            .isNull())
        return cg::Refusal::warning(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "), QStringLiteral("DBEdit3"));
    if (vazio(c.favorecido))
        return cg::Refusal::warning(QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! "), QStringLiteral("DBEdit2"));
    if (vazio(c.agencia))
        return cg::Refusal::warning(QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! "), QStringLiteral("DBEdit4"));
    if (vazio(c.conta))
        return cg::Refusal::warning(QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! "),
                                    QStringLiteral("DBEdit5"));
    return std::nullopt;
}

// Refusals come back in the result with both ids still 0; on success it carries the new link's id
// and the id of the account used.
ResultadoContaFavorecido GravaContaFavorecido(const ContaFavorecido& c, qint64 idOrdem, double idEntidade)
{
    const QVariant banco = codigoBanco(c);
    // Comes before the field checks, so an inactive account is reported even when the payee's name
    // is also missing.
    if (!ValidaContaFavorecido(idEntidade, banco, c.agencia, c.conta, 0, {}, {})) {
        cg::Refusal r = cg::Refusal::warning(kContaInativa, QStringLiteral("DBEdit3"));
        r.caption = QStringLiteral("Atenção");
        return {r};
    }
    if (auto r = VerificaContaFavorecido(c))
        return {r};
    // The supplier table keeps branch and account as numbers while the account table keeps them as
    // text. Converting here, ahead of the transaction, means that a value which is no number stops
    // the save before a row is touched.
    const QVariant agenciaNumero = NumeroFornecedor(c.agencia, QStringLiteral("A agência"));
    const QVariant contaNumero = NumeroFornecedor(c.conta, QStringLiteral("A conta"));

    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // Check digits and account type are not part of the match: the same bank, branch and account
    // typed with another digit reuses the stored row. Branch and account are compared as text, so
    // "0123" and "123" are two accounts here. With duplicates the lowest id wins.
    auto busca = consulta({QStringLiteral("SELECT ID_CONTA_CORRENTE_ENTIDADE FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE"),
                           QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO AND CONTA = :CONTA AND AGENCIA = :AGENCIA"),
                           QStringLiteral("   AND ID_ENTIDADE = :ID_ENTIDADE ORDER BY ID_CONTA_CORRENTE_ENTIDADE")});
    busca->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
    busca->ParamByName(QStringLiteral("CONTA")).setAsString(c.conta);
    busca->ParamByName(QStringLiteral("AGENCIA")).setAsString(c.agencia);
    busca->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    busca->Open();
    ResultadoContaFavorecido r;
    if (!busca->IsEmpty()) {
        r.idConta = busca->Fields(0).AsInteger();
        // On a reused account a blank tax number keeps the stored one, and the name, digits and
        // type already there are left alone.
        if (!vazio(c.cnpjCpf)) {
            auto q = consulta({QStringLiteral("UPDATE TORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CNPJ_CPF_FAVORECIDO = :CNPJ"),
                               QStringLiteral(" WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID")});
            q->ParamByName(QStringLiteral("CNPJ")).setAsString(c.cnpjCpf);
            q->ParamByName(QStringLiteral("ID")).setAsFloat(double(r.idConta));
            q->ExecSQL();
        }
    } else {
        // Drawn before the insert because both the account row and the link row carry it.
        r.idConta = qint64(ProximoSequencial(QStringLiteral("TORVA_FIN.SQ_CONTA_CORRENTE_ENTIDADE")));
        auto q = consulta({QStringLiteral("INSERT INTO TORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO,"),
                           QStringLiteral("       ID_ENTIDADE, CONTA, AGENCIA, NOME, ATIVA, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO,"),
                           QStringLiteral("       DIGITO_AGENCIA, DIGITO_CONTA, TIPO_CONTA)"),
                           QStringLiteral("VALUES (:ID, :CODIGO_BANCO, :ID_ENTIDADE, :CONTA, :AGENCIA, :NOME, 1, :CNPJ, :TIPO_PESSOA,"),
                           QStringLiteral("       :DIGITO_AGENCIA, :DIGITO_CONTA, :TIPO_CONTA)")});
        q->ParamByName(QStringLiteral("ID")).setAsFloat(double(r.idConta));
        q->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
        q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
        q->ParamByName(QStringLiteral("CONTA")).setAsString(c.conta);
        q->ParamByName(QStringLiteral("AGENCIA")).setAsString(c.agencia);
        q->ParamByName(QStringLiteral("NOME")).setAsString(c.favorecido);
        q->ParamByName(QStringLiteral("CNPJ")).setAsString(c.cnpjCpf);
        q->ParamByName(QStringLiteral("TIPO_PESSOA")).setAsString(c.tipoPessoa);
        q->ParamByName(QStringLiteral("DIGITO_AGENCIA")).setAsString(c.digitoAgencia);
        q->ParamByName(QStringLiteral("DIGITO_CONTA")).setAsString(c.digitoConta);
        q->ParamByName(QStringLiteral("TIPO_CONTA")).setAsInteger(c.tipoConta);
        q->ExecSQL();
    }
    // The supplier's six payment columns only: its payment form and PIX key stay as they are.
    auto f = consulta({QStringLiteral("UPDATE TORVA_MAT.FORNECEDOR SET CODIGO_BANCO = :CODIGO_BANCO,"),
                       QStringLiteral("       CONTA_CORRENTE_FORNECEDOR = :CONTA, CODIGO_AGENCIA = :AGENCIA,"),
                       QStringLiteral("       DIGITO_CONTA_CORRENTE = :DIGITO_CONTA, DIGITO_AGENCIA = :DIGITO_AGENCIA, TIPO_CONTA = :TIPO_CONTA"),
                       QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    f->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
    f->ParamByName(QStringLiteral("CONTA")).setValue(contaNumero);
    f->ParamByName(QStringLiteral("AGENCIA")).setValue(agenciaNumero);
    f->ParamByName(QStringLiteral("DIGITO_CONTA")).setAsString(c.digitoConta);
    f->ParamByName(QStringLiteral("DIGITO_AGENCIA")).setAsString(c.digitoAgencia);
    f->ParamByName(QStringLiteral("TIPO_CONTA")).setAsInteger(c.tipoConta);
    f->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    // The number of rows is not looked at: for an owner without a supplier record this changes
    // nothing and the save goes on.
    f->ExecSQL();
    // Reaches each account of the owner, inactive ones and the one just inserted included, so it
    // has to follow the insert.
    auto t = consulta({QStringLiteral("UPDATE TORVA_FIN.CONTA_CORRENTE_ENTIDADE SET TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA"),
                       QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    t->ParamByName(QStringLiteral("TIPO_PESSOA")).setAsString(c.tipoPessoa);
    t->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    t->ExecSQL();
    // Comes last because the link refers to the account id settled above, whether found or new.
    r.idLink = qint64(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_acerto_conta_bancaria")));
    auto l = consulta({QStringLiteral("INSERT INTO TORVA_PEC.ACERTO_CONTA_BANCARIA (ID_ACERTO_CONTA_BANCARIA, ID_ORDEM_COMPRA_GADO,"),
                       QStringLiteral("       ID_CONTA_CORRENTE_ENTIDADE) VALUES (:ID, :ID_ORDEM_COMPRA_GADO, :ID_CONTA)")});
    l->ParamByName(QStringLiteral("ID")).setAsFloat(double(r.idLink));
    l->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    l->ParamByName(QStringLiteral("ID_CONTA")).setAsFloat(double(r.idConta));
    l->ExecSQL();
    // An exception in one of the statements above leaves before this point, so account, supplier
    // and link are kept together or not at all.
    transacao.commit();
    return r;
}

// Deletes by the link's id, not the account's. An id that no longer exists deletes nothing and is
// not reported.
void ExcluiContaFavorecido(qint64 id)
{
    auto q = consulta({QStringLiteral("DELETE FROM TORVA_PEC.ACERTO_CONTA_BANCARIA WHERE ID_ACERTO_CONTA_BANCARIA = :ID")});
    q->ParamByName(QStringLiteral("ID")).setAsFloat(double(id));
    q->ExecSQL();
}
