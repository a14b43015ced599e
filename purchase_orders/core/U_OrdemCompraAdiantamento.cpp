/*
 * Reads, checks and writes the advance payments of a purchase order, and links each advance to a
 * payable title and to the payee's registered bank account. Rows are turned into plain values by
 * the reading functions; the rule functions judge those values and hand back a refusal or nothing,
 * without writing. Work that touches the account registry is split in two: a first step reads and
 * asks the user, a second one writes, so that the questions are over before a transaction opens.
 * The title routine ties these together: it reads the advance again, runs the save rules, lets the
 * caller make the title and then stores the link. The remaining functions supply the dialog's
 * enabling and clearing rules, the SQL of the lists, and the lots and texts of the receipt and
 * settlement report.
 */
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Extenso.h"
#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QLocale>
#include <QSet>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// Statements are given as lists of lines. LeAdiantamento depends on this, since it swaps one line
// of a list before the query is made.
std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaOrdemCompra(sql); }

cg::Refusal aviso(const QString& texto) { return cg::Refusal::warning(texto); }

// Same severity as aviso, but with its own caption. The deletion and supplier-update checks use
// this form; the save rules use the plain one.
cg::Refusal avisoAtencao(const QString& texto)
{
    cg::Refusal r = cg::Refusal::warning(texto);
    r.caption = kAtencao;
    return r;
}

QString texto(cg::Query& q, const QString& campo) { return q.FieldByName(campo).AsString(); }

// Text made of blanks counts as empty, so a field holding only spaces does not satisfy a rule that
// needs it filled.
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }
// Null and blank text are both empty, but a number is not: 0 becomes the text "0" and counts as
// filled. Code that needs a positive bank code tests for that itself.
bool vazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Tells whether the payment goes by bank, branch and account. That holds for any account type
// other than PIX and boleto, including an unset one, and for those two when the key type is the
// bank-data one. PIX with an e-mail key gives false; PIX with kTipoChaveDadosBancarios gives true.
bool usaDadosBancarios(int tipoConta, const QString& tipoChave)
{
    return (tipoConta != ContaPix && tipoConta != ContaBoleto) || tipoChave == kTipoChaveDadosBancarios;
}

// The connection on which the transactions below are opened. It is looked up by name at each call,
// so nothing here keeps a reference to it.
cg::Database& banco() { return cg::Database::require(QStringLiteral("Data_Base")); }

} // namespace

// Maps a position in the dialog's key-type list to the stored code. An index outside 0 to 4, such
// as the -1 of an empty selection, gives a null string.
QString TipoChavePorIndice(int indice)
{
    // The order is a contract: RegraHabilitacaoFavorecido and RegraLimpezaFavorecido test for
    // position 4 as the bank-data type. Moving an entry here changes what those rules do.
    static const QStringList tipos{kTipoChaveTelefone, kTipoChaveEmail, kTipoChaveCpfCnpj, kTipoChaveAleatoria,
                                   kTipoChaveDadosBancarios};
    return indice >= 0 && indice < tipos.size() ? tipos[indice] : QString();
}

// The inverse of TipoChavePorIndice, found by trying each position. The stored code is trimmed
// first, so padding from the database does not matter; text that matches no type gives -1.
int IndiceTipoChave(const QString& tipoChave)
{
    // The bound is the length of the list in TipoChavePorIndice. An entry added there is not found
    // here until this number grows with it.
    for (int i = 0; i < 5; ++i)
        if (TipoChavePorIndice(i) == tipoChave.trimmed())
            return i;
    return -1;
}

QStringList TiposAdiantamento()
{
    // These texts are stored as they stand in the advance's TIPO. regraIcms compares with "ICMS
    // COMPRA" exactly, so rewording that entry would switch its rule off.
    return {QStringLiteral("COMPRA"), QStringLiteral("ICMS COMPRA"), QStringLiteral("FRETE"), QStringLiteral("ICMS FRETE"),
            QStringLiteral("TAXA"),   QStringLiteral("GTA"),         QStringLiteral("OUTROS")};
}

QString DescricaoTipoConta(int tipoConta)
{
    // An unset type (0) or an unknown one gives an empty text instead of failing, so a row without
    // an account type can still be shown.
    switch (tipoConta) {
    case ContaCorrente: return QStringLiteral("Conta Corrente");
    case ContaPoupanca: return QStringLiteral("Conta Poupança");
    case ContaPix: return QStringLiteral("PIX");
    case ContaBoleto: return QStringLiteral("Boleto Bancário");
    default: return {};
    }
}

// ---- The list -----------------------------------------------------------------------------------

QStringList SqlAdiantamentos()
{
    // LeAdiantamento finds the WHERE line by its complete text, leading space included, and
    // replaces it. Any change to that line must be made there too. The joins are left joins so
    // that an advance without bank, commitment or company still appears. "Deduzir" shows 'Não' for
    // 0 and 'Sim' for anything else, null included, in step with AdiantamentoDoRegistro, which
    // reads null as 1.
    return {QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT /*PRG# 3362*/ A.ID_ADIANTAMENTO_COMPRA_GADO, A.ID_ORDEM_COMPRA_GADO, A.DATA_PAGAMENTO,"),
            QStringLiteral("       A.VALOR, A.TIPO, A.FAVORECIDO, A.CNPJ_CPF_FAVORECIDO, A.TIPO_PESSOA_FAVORECIDO, A.CODIGO_BANCO,"),
            QStringLiteral("       A.AGENCIA, A.DIGITO_AGENCIA, A.CONTA_CORRENTE, A.DIGITO_CONTA_CORRENTE, A.TIPO_CONTA,"),
            QStringLiteral("       A.TIPO_CHAVE, A.CHAVE_PIX, A.DEDUZ_ACERTO_FINAL, A.SEQUENCIAL_ESPECIE_TITULO, A.CODIGO_EMPENHO,"),
            QStringLiteral("       A.CODIGO_EMPRESA_LOCAL, A.SEQUENCIAL_TITULO_PAGAR, B.NOME \"Nome Banco\","),
            QStringLiteral("       E.DESCRICAO DESCRICAO_EMPENHO, EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,"),
            QStringLiteral("       CASE WHEN A.DEDUZ_ACERTO_FINAL = 0 THEN 'Não' ELSE 'Sim' END \"Deduzir\""),
            QStringLiteral("  FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO A"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
            QStringLiteral("  LEFT JOIN TORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = A.CODIGO_EMPENHO"),
            QStringLiteral("  LEFT JOIN TORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = A.CODIGO_EMPRESA_LOCAL"),
            QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) ADIANTAMENTO"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */"),
            QStringLiteral("ORDER BY DATA_PAGAMENTO, ID_ADIANTAMENTO_COMPRA_GADO")};
}

QString SqlInsereAdiantamento()
{
    // SEQUENCIAL_TITULO_PAGAR is left out on purpose of the column list: a new advance has no
    // title, and TituloDoAdiantamento stores the link later. The deduction comes from the numeric
    // parameter here, unlike in the update.
    return QStringLiteral(
        "INSERT /*PRG# 3362*/ INTO TORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO,"
        " DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CODIGO_BANCO, AGENCIA,"
        " DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_CONTA, TIPO_CHAVE, CHAVE_PIX, DEDUZ_ACERTO_FINAL,"
        " SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, CODIGO_EMPRESA_LOCAL)"
        " VALUES (:ID_ADIANTAMENTO_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :DATA_PAGAMENTO, :VALOR, :TIPO, :FAVORECIDO,"
        " :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :CODIGO_BANCO, :AGENCIA, :DIGITO_AGENCIA, :CONTA_CORRENTE,"
        " :DIGITO_CONTA_CORRENTE, :TIPO_CONTA, :TIPO_CHAVE, :CHAVE_PIX, :DEDUZ_ACERTO_FINAL, :SEQUENCIAL_ESPECIE_TITULO,"
        " :CODIGO_EMPENHO, :CODIGO_EMPRESA_LOCAL)");
}

QString SqlModificaAdiantamento()
{
    // The deduction is taken from :Deduzir, the list's text column, and cast to a number. That
    // column normally holds 'Sim' or 'Não', which the cast would reject, so AplicaEntradaGravacao
    // must have put "1" or "0" in it first. The row is found by the key it had when it was read.
    return QStringLiteral(
        "UPDATE /*PRG# 3362*/ TORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO,"
        " DATA_PAGAMENTO = :DATA_PAGAMENTO, VALOR = :VALOR, TIPO = :TIPO, FAVORECIDO = :FAVORECIDO,"
        " CNPJ_CPF_FAVORECIDO = :CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA_FAVORECIDO,"
        " CODIGO_BANCO = :CODIGO_BANCO, AGENCIA = :AGENCIA, DIGITO_AGENCIA = :DIGITO_AGENCIA,"
        " CONTA_CORRENTE = :CONTA_CORRENTE, DIGITO_CONTA_CORRENTE = :DIGITO_CONTA_CORRENTE, TIPO_CONTA = :TIPO_CONTA,"
        " TIPO_CHAVE = :TIPO_CHAVE, CHAVE_PIX = :CHAVE_PIX, DEDUZ_ACERTO_FINAL = CAST(:Deduzir AS numeric),"
        " SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO = :CODIGO_EMPENHO,"
        " CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
        " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO");
}

QString SqlExcluiAdiantamento()
{
    // Deletes by the key the row had when it was read. VerificaExclusaoAdiantamento is the check
    // that belongs before it; the statement itself looks at no title.
    return QStringLiteral("DELETE /*PRG# 3362*/ FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO"
                          " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO");
}

QStringList SqlTotalAdiantamentos()
{
    // The CASE has no ELSE, so an advance that is not deducted gives null and the sum skips it.
    // With 100 deducted and 50 not deducted, "Valor Total" is 150 and "TOTAL SIM" is 100. An order
    // without advances gives null in both columns, not 0.
    return {QStringLiteral("SELECT /*PRG# 3362*/ sum(VALOR) \"Valor Total\","),
            QStringLiteral("       sum(CASE WHEN DEDUZ_ACERTO_FINAL = 1 THEN VALOR END) \"TOTAL SIM\""),
            QStringLiteral("  FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")};
}

// Reads the two company switches that steer the advance: payment validation and order approval. An
// unset switch reads as 0.
ParametrosAdiantamento LeParametrosAdiantamento(double codigoEmpresa)
{
    auto q = consulta({QStringLiteral("SELECT NVL(ATIVA_VALIDACAO_PAGAMENTO_OC, 0) ATIVA_VALIDACAO_PAGAMENTO_OC,"),
                       QStringLiteral("       NVL(APROVACAO_ORDEM_COMPRA, 0) APROVACAO_ORDEM_COMPRA"),
                       QStringLiteral("  FROM TORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    // A company without a parameters row is not an error; the caller gets the default values.
    if (q->IsEmpty())
        return {};
    // The values are placed by position, so their order must follow the members of
    // ParametrosAdiantamento.
    return {int(q->FieldByName(QStringLiteral("ATIVA_VALIDACAO_PAGAMENTO_OC")).AsInteger()),
            int(q->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA")).AsInteger())};
}

BotoesAdiantamento RegraBotoesAdiantamento(int aprovacaoOrdemCompra, const QString& situacao, bool temAdiantamento)
{
    // Trimmed because the status is compared with two-letter codes and may come padded.
    const QString s = situacao.trimmed();
    // "AP" locks the advances only where the company uses order approval; "RE" and "CA" lock them
    // whatever the setting. So "AP" with approval 1 is locked, while "AP" with approval 0 stays
    // open.
    const bool travado = (aprovacaoOrdemCompra == 1 && s == QLatin1String("AP")) || s == QLatin1String("RE")
                         || s == QLatin1String("CA");
    // The second value depends solely on whether an advance exists, so it can be true for a locked
    // order.
    return {!travado, temAdiantamento};
}

QString DicaTituloAdiantamento(const QVariant& sequencialTituloPagar)
{
    // The test is the one TituloDoAdiantamento branches on, so the hint and the action agree:
    // without a title key it makes one, with a key it opens the existing title.
    return vazio(sequencialTituloPagar) ? QStringLiteral("Gera Título") : QStringLiteral("Modifica Título");
}

// ---- The advance --------------------------------------------------------------------------------

OrdemAdiantamento OrdemDoRegistro(cg::Query& m)
{
    // Takes what the advance needs from the current row of the order's query, by the query's
    // column names. Two identifiers of the cattle owner are kept because they serve different
    // tables: codigoPecuarista finds the entity and supplier by code, while idEntidadeProprietario
    // is the entity id used for the account registry and the supplier of a title.
    OrdemAdiantamento o;
    // The key is read as a double and narrowed to an integer, which is exact for whole numbers up
    // to 2^53.
    o.id = qint64(m.FieldByName(kNumeroOrdem).AsFloat());
    o.codigoEmpresa = m.FieldByName(QStringLiteral("Empresa")).AsFloat();
    o.pecuarista = m.FieldByName(QStringLiteral("Pecuarista")).AsString();
    o.codigoPecuarista = m.FieldByName(QStringLiteral("Código Pecuarista")).AsFloat();
    o.idEntidadeProprietario = m.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).AsFloat();
    o.situacao = SituacaoOrdem(m);
    return o;
}

Adiantamento AdiantamentoDoRegistro(cg::Query& q)
{
    Adiantamento a;
    // Returns the raw value, so that null survives. The columns read this way are optional codes,
    // and the rules must tell "none" from 0.
    const auto v = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).Value(); };
    a.id = q.FieldByName(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO")).AsInteger();
    a.idOrdem = q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).AsInteger();
    a.dataPagamento = q.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDate();
    a.valor = q.FieldByName(QStringLiteral("VALOR")).AsFloat();
    a.tipo = texto(q, QStringLiteral("TIPO"));
    a.favorecido = texto(q, QStringLiteral("FAVORECIDO"));
    a.cnpjCpf = texto(q, QStringLiteral("CNPJ_CPF_FAVORECIDO"));
    a.tipoPessoa = texto(q, QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
    a.codigoBanco = v("CODIGO_BANCO");
    a.agencia = texto(q, QStringLiteral("AGENCIA"));
    a.digitoAgencia = texto(q, QStringLiteral("DIGITO_AGENCIA"));
    a.conta = texto(q, QStringLiteral("CONTA_CORRENTE"));
    a.digitoConta = texto(q, QStringLiteral("DIGITO_CONTA_CORRENTE"));
    a.tipoConta = int(q.FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger());
    a.tipoChave = texto(q, QStringLiteral("TIPO_CHAVE"));
    a.chavePix = texto(q, QStringLiteral("CHAVE_PIX"));
    // An unset deduction counts as deducted, the same default PreencheNovoAdiantamento gives a new
    // row.
    a.deduz = q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL")).IsNull()
                  ? 1 : int(q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL")).AsInteger());
    a.especie = v("SEQUENCIAL_ESPECIE_TITULO");
    a.empenho = v("CODIGO_EMPENHO");
    a.empresaLocal = v("CODIGO_EMPRESA_LOCAL");
    a.tituloPagar = v("SEQUENCIAL_TITULO_PAGAR");
    return a;
}

// Reads one advance by its own key, through the same select as the list, so that both see the same
// columns.
Adiantamento LeAdiantamento(qint64 id)
{
    QStringList sql = SqlAdiantamentos();
    // The order filter is exchanged for one on the advance's key. The search text must equal the
    // line in SqlAdiantamentos character by character, or no position is found to replace.
    sql.replace(sql.indexOf(QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) ADIANTAMENTO")),
                QStringLiteral(" WHERE A.ID_ADIANTAMENTO_COMPRA_GADO = :ID_ADIANTAMENTO_COMPRA_GADO) ADIANTAMENTO"));
    auto q = consulta(sql);
    q->ParamByName(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO")).setAsFloat(double(id));
    q->Open();
    // The advance may have been deleted since the list was read. This raises instead of returning
    // an empty advance, so callers can use the result without a test.
    if (q->IsEmpty())
        throw cg::Error(QStringLiteral("Adiantamento %1 não encontrado.").arg(id));
    return AdiantamentoDoRegistro(*q);
}

// Fills the defaults of a row being inserted, in two stages: the order's own data first, then,
// where the company validates payments, the bank data of the supplier's registration. Each early
// return leaves a usable row with what was filled up to there. Nothing is saved here.
void PreencheNovoAdiantamento(cg::Query& q, const OrdemAdiantamento& ordem, int ativaValidacaoPagamentoOc, const QDate& hoje)
{
    const auto campo = [&q](const char* c) -> cg::Field& { return q.FieldByName(QString::fromLatin1(c)); };
    // The key is drawn now, before the save, so the row already has its identity while the user
    // edits it.
    campo("ID_ADIANTAMENTO_COMPRA_GADO").setAsFloat(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_ADIANTAMENTO_COMPRA_GADO")));
    campo("ID_ORDEM_COMPRA_GADO").setAsFloat(double(ordem.id));
    campo("DATA_PAGAMENTO").setAsDate(hoje);
    campo("DEDUZ_ACERTO_FINAL").setAsInteger(1);
    campo("CODIGO_EMPRESA_LOCAL").setAsFloat(ordem.codigoEmpresa);
    // The company name is a joined column of the list, not part of the advance; it is set by hand
    // because a new row has not been through the join.
    campo("RAZAO_SOCIAL_EMPRESA").setValue(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                      QStringLiteral("CODIGO_EMPRESA"), {}, ordem.codigoEmpresa));
    campo("FAVORECIDO").setAsString(ordem.pecuarista);
    // When the code finds no entity, document and person type stay as they are and the owner's
    // name set above is kept.
    if (auto e = BuscaRegistro(QStringLiteral("TORVA_VEN.ENTIDADE"), QStringLiteral("CPF_CNPJ, TIPO_ENTIDADE"),
                               QStringLiteral("CODIGO_ENTIDADE"), {}, ordem.codigoPecuarista)) {
        campo("CNPJ_CPF_FAVORECIDO").setAsString(e->ParamByName(QStringLiteral("CPF_CNPJ")).AsString());
        campo("TIPO_PESSOA_FAVORECIDO").setAsString(e->ParamByName(QStringLiteral("TIPO_ENTIDADE")).AsString());
    }
    // Set before the stages below, so that a company without payment validation, or an owner
    // without an active supplier registration, starts with a current account.
    campo("TIPO_CONTA").setAsInteger(ContaCorrente);
    if (ativaValidacaoPagamentoOc != 1)
        return;
    // Only a registration with status 'A' is used. An inactive supplier is treated like a missing
    // one and its bank data is not copied.
    auto f = BuscaRegistro(QStringLiteral("TORVA_MAT.FORNECEDOR"),
                           QStringLiteral("CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR,"
                                          " DIGITO_CONTA_CORRENTE, FORMA_LANCAMENTO, TIPO_CHAVE, CHAVE_PIX"),
                           QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("SITUACAO = 'A'"), ordem.codigoPecuarista);
    if (!f)
        return;
    const auto p = [&f](const char* c) { return f->ParamByName(QString::fromLatin1(c)).AsString(); };
    const QString forma = p("FORMA_LANCAMENTO").trimmed();
    // A boleto needs no bank, branch, account or key, so none of them is copied even when the
    // registration has them.
    if (forma == QLatin1String("B")) {
        campo("TIPO_CONTA").setAsInteger(ContaBoleto);
        return;
    }
    // Empty text converts to 0, so the text itself is tested to tell "no bank" from a stored 0.
    // Empty leaves the field null; "0" stores 0 but looks up no name; "341" stores 341 and fetches
    // its name.
    const double codigoBanco = p("CODIGO_BANCO").toDouble();
    campo("CODIGO_BANCO").setValue(p("CODIGO_BANCO").isEmpty() ? QVariant() : QVariant(codigoBanco));
    if (codigoBanco > 0)
        campo("Nome Banco").setValue(BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                                QStringLiteral("CODIGO_BANCO"), {}, codigoBanco));
    campo("AGENCIA").setAsString(p("CODIGO_AGENCIA"));
    campo("DIGITO_AGENCIA").setAsString(p("DIGITO_AGENCIA"));
    campo("CONTA_CORRENTE").setAsString(p("CONTA_CORRENTE_FORNECEDOR"));
    campo("DIGITO_CONTA_CORRENTE").setAsString(p("DIGITO_CONTA_CORRENTE"));
    // "P" means PIX; any other letter left at this point, or none, becomes a current account.
    campo("TIPO_CONTA").setAsInteger(forma == QLatin1String("P") ? ContaPix : ContaCorrente);
    campo("TIPO_CHAVE").setAsString(p("TIPO_CHAVE"));
    campo("CHAVE_PIX").setAsString(p("CHAVE_PIX"));
}

// Gathers what the save window starts from. The unified chart-of-accounts switch is not a column
// of the row, so it is passed through from the caller.
EntradaGravacaoAdiantamento EntradaDoRegistro(cg::Query& q, int planoContasUnificado)
{
    const cg::Field& deduz = q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL"));
    // Null reads as 1, as in AdiantamentoDoRegistro, so that the window shows the same choice the
    // list shows.
    return {q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value(), deduz.IsNull() ? 1 : int(deduz.AsInteger()),
            planoContasUnificado};
}

// Puts the window's answers back into the row before it is saved; it belongs before both the
// insert and the update.
void AplicaEntradaGravacao(cg::Query& q, const EntradaGravacaoAdiantamento& entrada)
{
    q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setValue(entrada.especie);
    // Anything other than 1 is stored as 0, so the column keeps to two values.
    q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL")).setAsInteger(entrada.deduz == 1 ? 1 : 0);
    // The same choice is written twice because the insert reads the numeric field and the update
    // casts this text field. If only one were set, one of the two statements would store a stale
    // value or fail on 'Sim'.
    q.FieldByName(QStringLiteral("Deduzir")).setAsString(entrada.deduz == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {

// 4. The ICMS of the purchase names its payee fully.
std::optional<cg::Refusal> regraIcms(const Adiantamento& a)
{
    // Applies to the exact type "ICMS COMPRA". A boleto is exempt, as it carries no payee account.
    if (a.tipoConta == ContaBoleto || a.tipo != QLatin1String("ICMS COMPRA"))
        return std::nullopt;
    // A PIX by key needs the payee's name and the key. Any other case, including PIX by bank data,
    // needs name, bank, branch and account. The account digit is not asked here; regrasPagamento
    // asks for it afterwards.
    const bool completo = a.tipoConta == ContaPix && a.tipoChave != kTipoChaveDadosBancarios
                              ? !vazio(a.favorecido) && !vazio(a.chavePix)
                              : !vazio(a.favorecido) && !vazio(a.codigoBanco) && !vazio(a.agencia) && !vazio(a.conta);
    if (completo)
        return std::nullopt;
    return cg::Refusal::error(
        QStringLiteral("Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! "));
}

// 6 and 7: the bank data, the PIX key.
std::optional<cg::Refusal> regrasPagamento(const Adiantamento& a, bool bancoExiste)
{
    // The checks stop at the first gap, so the user gets one message at a time, in the order bank,
    // name, branch, account, digit.
    if (usaDadosBancarios(a.tipoConta, a.tipoChave)) {
        // Whether the bank exists is decided by the caller, which keeps this function free of
        // database access. A blank code and an unknown code share the one message.
        if (!bancoExiste)
            return aviso(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
        if (vazio(a.favorecido))
            return aviso(QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! "));
        if (vazio(a.agencia))
            return aviso(QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! "));
        if (vazio(a.conta))
            return aviso(QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! "));
        if (vazio(a.digitoConta))
            return aviso(QStringLiteral("ATENÇÃO: Dígito da Conta Corrente do Favorecido não informada! "));
    }
    // Excludes PIX by bank data, which the block above has already judged. The key type is asked
    // before the key, since the key means nothing without it. A boleto without bank data passes
    // through both blocks unchecked.
    if (a.tipoConta == ContaPix && a.tipoChave != kTipoChaveDadosBancarios) {
        if (vazio(a.tipoChave))
            return aviso(QStringLiteral("ATENÇÃO: Tipo Chave Pix do Favorecido não informada "));
        if (vazio(a.chavePix))
            return aviso(QStringLiteral("ATENÇÃO: Chave Pix do Favorecido não informada! "));
    }
    return std::nullopt;
}

} // namespace

// The payee rules alone, for a caller that already knows whether the bank exists. They come in the
// same order as in RegrasGravacaoAdiantamento, so the same advance meets the same first message in
// both.
std::optional<cg::Refusal> RegrasFavorecido(const Adiantamento& a, bool bancoExiste)
{
    if (auto r = regraIcms(a))
        return r;
    return regrasPagamento(a, bancoExiste);
}

// Refuses while a live settlement of the order has already taken an advance into account, because
// changing advances then would no longer match the settled amount. A settlement whose advance
// value is zero or null does not block.
std::optional<cg::Refusal> VerificaAcertoAdiantamento(qint64 idOrdem)
{
    // Only CANCELADO = 1 cancels a settlement: one left unset is live.
    auto q = consulta({QStringLiteral("SELECT 1 FROM TORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND VALOR_ADIANTAMENTO > 0 AND NVL(CANCELADO, 0) <> 1")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return aviso(QStringLiteral("ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para incluir ou "
                                "modificar Adiantamento(s)! "));
}

// The full set of save rules, also run by TituloDoAdiantamento before it makes a title. The order
// decides which message is seen first: settlement, ICMS payee, account of the commitment, then
// bank and PIX data. Nothing is written.
std::optional<cg::Refusal> RegrasGravacaoAdiantamento(const Adiantamento& a, double codigoEmpresaOrdem, int planoContasUnificado)
{
    if (auto r = VerificaAcertoAdiantamento(a.idOrdem))
        return r;
    if (auto r = regraIcms(a))
        return r;
    // Checked only under the unified chart of accounts, and only when a commitment was chosen; an
    // advance without one passes.
    if (planoContasUnificado == 1 && !a.empenho.isNull()) {
        // The commitment must be active, of financial type '1', and tied to an account without
        // child accounts. The account may belong to the order's company or to a company that has
        // it as a branch. With order company 12 and a FILIAL row linking company 1 to branch 12,
        // an account of company 1 is accepted.
        auto q = consulta({QStringLiteral("SELECT 1 FROM TORVA_GER.EMPENHO E"),
                           QStringLiteral("  JOIN TORVA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA"),
                           QStringLiteral(" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = '1'"),
                           QStringLiteral("   AND TORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"),
                           QStringLiteral("   AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO"),
                           QStringLiteral("   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN"),
                           QStringLiteral("        (SELECT F.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL F"),
                           QStringLiteral("          WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))")});
        q->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(a.empenho.toDouble());
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresaOrdem);
        q->Open();
        if (q->IsEmpty())
            return cg::Refusal::error(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                                     "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
    }
    // Starts as true so that a PIX by key or a boleto, for which no bank is looked up, does not
    // fail the bank rule.
    bool bancoExiste = true;
    // A blank code is searched as 0, so it ends in the missing-bank message unless a bank 0 is
    // registered. The lookup selects the constant 1, so null can only mean that no row was found.
    if (usaDadosBancarios(a.tipoConta, a.tipoChave))
        bancoExiste = !BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("1"), QStringLiteral("CODIGO_BANCO"), {},
                                  vazio(a.codigoBanco) ? 0.0 : a.codigoBanco.toDouble())
                           .isNull();
    return regrasPagamento(a, bancoExiste);
}

// First half of updating the account registry: finds out whether the payee's account is known and,
// if not, asks whether to add it. It writes nothing; its result is handed to AplicaPosGravacao,
// which can then run inside a transaction without waiting for the user.
PosGravacaoAdiantamento PreparaPosGravacao(const Adiantamento& a, double idEntidade, cg::Questions& perguntas)
{
    const bool porChave = a.tipoConta == ContaPix && a.tipoChave != kTipoChaveDadosBancarios;
    // A PIX by key is recognised by its key, everything else by bank, account and branch together.
    // The search stays within the one entity, so the same account registered for another entity
    // does not count.
    auto q = consulta({QStringLiteral("SELECT ID_CONTA_CORRENTE_ENTIDADE FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE"),
                       QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                       porChave ? QStringLiteral("   AND CHAVE_PIX = :CHAVE_PIX")
                                : QStringLiteral("   AND CODIGO_BANCO = :CODIGO_BANCO AND CONTA = :CONTA AND AGENCIA = :AGENCIA"),
                       QStringLiteral(" ORDER BY ID_CONTA_CORRENTE_ENTIDADE")});
    q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    if (porChave) {
        q->ParamByName(QStringLiteral("CHAVE_PIX")).setAsString(a.chavePix);
    } else {
        // A null bank compares equal to nothing in SQL, so an advance without a bank finds no
        // account and goes on to the question below.
        q->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(vazio(a.codigoBanco) ? QVariant() : QVariant(a.codigoBanco.toDouble()));
        q->ParamByName(QStringLiteral("CONTA")).setAsString(a.conta);
        q->ParamByName(QStringLiteral("AGENCIA")).setAsString(a.agencia);
    }
    q->Open();
    PosGravacaoAdiantamento passo;
    if (!q->IsEmpty()) {
        // When several rows match, the one with the lowest key is taken. A known account raises no
        // question.
        passo.contaEncontrada = q->Fields(0).Value();
        return passo;
    }
    // The account type is tested first, so a boleto is neither asked about nor inserted.
    passo.insere = a.tipoConta != ContaBoleto && perguntas.confirm(QStringLiteral("Deseja incluir no cadastro de contas correntes?"));
    return passo;
}

// Second half: writes what PreparaPosGravacao decided. It opens no transaction of its own; the
// caller holds one, so that this write and the advance's own stand or fall together.
void AplicaPosGravacao(const PosGravacaoAdiantamento& passo, const Adiantamento& a, double idEntidade)
{
    // For a known account just the payee's document is refreshed; bank, name and key stay as
    // registered. A blank document in the advance does not erase the one on record.
    if (!passo.contaEncontrada.isNull()) {
        if (vazio(a.cnpjCpf))
            return;
        auto q = consulta({QStringLiteral("UPDATE TORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CNPJ_CPF_FAVORECIDO = :CNPJ_CPF_FAVORECIDO"),
                           QStringLiteral(" WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE")});
        q->ParamByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).setAsString(a.cnpjCpf);
        q->ParamByName(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE")).setAsFloat(passo.contaEncontrada.toDouble());
        q->ExecSQL();
        return;
    }
    // Reached when the account is unknown and the user said No, or the advance is a boleto.
    if (!passo.insere)
        return;
    // ATIVA is the literal 1, which makes the new account appear in SqlEscolhaContaAdiantamento,
    // where only active registry rows are listed.
    auto q = consulta({QStringLiteral("INSERT INTO TORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO,"),
                       QStringLiteral("       ID_ENTIDADE, CONTA, AGENCIA, DIGITO_AGENCIA, DIGITO_CONTA, NOME, ATIVA, TIPO,"),
                       QStringLiteral("       CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, TIPO_CONTA, TIPO_CHAVE, CHAVE_PIX)"),
                       QStringLiteral("VALUES (:ID, :CODIGO_BANCO, :ID_ENTIDADE, :CONTA, :AGENCIA, :DIGITO_AGENCIA, :DIGITO_CONTA,"),
                       QStringLiteral("       :NOME, 1, :TIPO, :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :TIPO_CONTA,"),
                       QStringLiteral("       :TIPO_CHAVE, :CHAVE_PIX)")});
    q->ParamByName(QStringLiteral("ID")).setAsFloat(ProximoSequencial(QStringLiteral("TORVA_FIN.SQ_CONTA_CORRENTE_ENTIDADE")));
    const double banco = vazio(a.codigoBanco) ? 0 : a.codigoBanco.toDouble();
    // A bank code that is blank or 0 is stored as null instead of pointing at a bank 0.
    q->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(banco > 0 ? QVariant(banco) : QVariant());
    q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    q->ParamByName(QStringLiteral("CONTA")).setAsString(a.conta);
    q->ParamByName(QStringLiteral("AGENCIA")).setAsString(a.agencia);
    q->ParamByName(QStringLiteral("DIGITO_AGENCIA")).setAsString(a.digitoAgencia);
    q->ParamByName(QStringLiteral("DIGITO_CONTA")).setAsString(a.digitoConta);
    q->ParamByName(QStringLiteral("NOME")).setAsString(a.favorecido);
    // The advance's type is kept with the account, and ContaPorTipo later finds the account by it.
    q->ParamByName(QStringLiteral("TIPO")).setAsString(a.tipo);
    q->ParamByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).setAsString(a.cnpjCpf);
    q->ParamByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).setAsString(a.tipoPessoa);
    // An unset account type (0) is stored as null.
    q->ParamByName(QStringLiteral("TIPO_CONTA")).setValue(a.tipoConta ? QVariant(a.tipoConta) : QVariant());
    q->ParamByName(QStringLiteral("TIPO_CHAVE")).setAsString(a.tipoChave);
    // With the bank-data key type, the account itself identifies the payee, so a key left over in
    // the advance is not carried into the registry.
    q->ParamByName(QStringLiteral("CHAVE_PIX")).setAsString(a.tipoChave == kTipoChaveDadosBancarios ? QString() : a.chavePix);
    q->ExecSQL();
}

// Decides whether an advance may be deleted, given its title key. No title: allowed. Settled
// title: refused. Open title: the user decides.
std::optional<cg::Refusal> VerificaExclusaoAdiantamento(const QVariant& titulo, cg::Questions& perguntas)
{
    if (vazio(titulo))
        return std::nullopt;
    const QString chave = QString::number(titulo.toLongLong());
    // Gives three answers: 1 when the title has a settlement date, 0 when it is still open, and
    // null when no such title exists any more. The last case allows the deletion without a
    // question.
    const QVariant baixado = BuscaValor(QStringLiteral("TORVA_FIN.TITULO_PAGAR T"), QStringLiteral("DECODE(T.DATA_BAIXA,NULL,0,1)"),
                                        QStringLiteral("T.SEQUENCIAL_TITULO_PAGAR"), {}, titulo.toDouble());
    if (baixado.toInt() == 1)
        return avisoAtencao(QStringLiteral("Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar "
                                           "Baixado(Liquidado).\rTitulo a Pagar Chave: ") + chave);
    // On Yes the advance goes and the title stays, as the question says. On No the result is a
    // refusal without text, so the caller sees that it must stop although there is no message for
    // the user.
    if (!baixado.isNull()
        && !perguntas.confirm(QStringLiteral("Este adiantamento está vinculado ao Título a Pagar Chave: %1, que permanecerá em "
                                             "aberto. Deseja excluir mesmo assim?").arg(chave)))
        return cg::Refusal::information({});
    return std::nullopt;
}

// Converts text of the advance for the supplier's numeric columns. Blank gives null, "0012" gives
// 12 with its zeros dropped, and "12-3", "12X" or "-5" raise an error. `nome` opens the message,
// so it is passed with its article, as in "A agência".
QVariant NumeroFornecedor(const QString& valor, const QString& nome)
{
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        throw cg::Error(QStringLiteral("%1 \"%2\" não é um número: o cadastro do fornecedor guarda só números.").arg(nome, t));
    return n;
}


// ---- The dialog's payee rules ----------------------------------------------------------------------

HabilitacaoFavorecido RegraHabilitacaoFavorecido(int validacao, int tipoConta, int indiceTipoChave)
{
    // With payment validation on, the payee comes from the supplier's registration, so the default
    // result is returned before any field is enabled.
    if (validacao == 1)
        return {};
    HabilitacaoFavorecido h;
    h.demais = true;
    // A deposit or a boleto has no key: the bank fields are enabled and the key type is marked for
    // clearing.
    if (tipoConta != ContaPix) {
        h.banco = true;
        h.limpaTipoChave = true;
    } else if (indiceTipoChave == 4) {
        // Position 4 is the bank-data key type, so the bank fields open and the key field does
        // not. The type stays enabled so that the user can change it back.
        h.banco = true;
        h.tipoChave = true;
    } else {
        // A PIX by key. It also covers -1, no type chosen yet, where the type must be open for the
        // user to pick one.
        h.tipoChave = true;
        h.chave = true;
    }
    return h;
}

LimpezaFavorecido RegraLimpezaFavorecido(int validacao, bool editando, int tipoConta, int indiceTipoChave)
{
    // Clearing is limited to a row being edited without payment validation. While a row is merely
    // shown, changing the selection must not wipe its stored data.
    if (validacao != 0 || !editando)
        return {};
    switch (tipoConta) {
    case ContaCorrente:
    case ContaPoupanca: return {true, false};
    // A boleto uses neither bank data nor a key, so both flags are set.
    case ContaBoleto: return {true, true};
    case ContaPix:
        if (indiceTipoChave >= 1 && indiceTipoChave <= 3)
            return {false, true};
        // PIX by bank data gives the same pair as the deposit accounts above, since it too is paid
        // to a bank account.
        if (indiceTipoChave == 4)
            return {true, false};
        return {};
    default: return {};
    }
}

// Checks the form of a key when the user leaves the field. A blank key passes, so the user can
// move on; its absence is caught by regrasPagamento at the save. Only the e-mail and CPF/CNPJ
// types have a form to check here.
std::optional<cg::Refusal> VerificaSaidaChavePix(const QString& tipoChave, const QString& chave)
{
    const QString t = chave.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (tipoChave == kTipoChaveEmail && !t.contains(QLatin1Char('@')))
        return cg::Refusal::error(QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!"));
    // Counts characters, 11 for a CPF and 14 for a CNPJ, without checking the verification digits.
    // A text of 12 characters is refused.
    if (tipoChave == kTipoChaveCpfCnpj && t.size() != 11 && t.size() != 14)
        return cg::Refusal::error(QStringLiteral("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!"));
    return std::nullopt;
}

// Tells whether an account picked from the list lacks something needed to pay by it. The fields
// are text as shown in the list, so each is trimmed before the test.
bool DadosPagamentoIncompletos(const ContaEscolhida& c)
{
    // The "B" form is a boleto and needs no account data, so it is complete whatever the other
    // fields hold. It must be tested before the account type, because the list gives type 1 to a
    // supplier's boleto row.
    if (c.forma.trimmed() == QLatin1String("B"))
        return false;
    // For types from ContaPix upwards without the bank-data key type, the bank fields are ignored
    // and the answer depends on the key alone, and just for PIX itself.
    if (c.tipoConta >= ContaPix && c.tipoChave.trimmed() != kTipoChaveDadosBancarios)
        return c.tipoConta == ContaPix && c.chavePix.trimmed().isEmpty();
    return c.banco.trimmed().isEmpty() || c.agencia.trimmed().isEmpty() || c.conta.trimmed().isEmpty()
           || c.digitoConta.trimmed().isEmpty();
}

// Returns false when the payee's account is registered for the entity but marked inactive. An
// account that is active or not registered at all passes. `codEntidade` is compared with the
// entity's id, not with its code.
bool ValidaContaFavorecido(double codEntidade, const QVariant& banco, const QString& agencia, const QString& conta,
                           int tipoConta, const QString& tipoChave, const QString& chavePix)
{
    // A boleto is paid to no account, so no query is needed.
    if (tipoConta == ContaBoleto)
        return true;
    const bool porChave = tipoConta == ContaPix && tipoChave != kTipoChaveDadosBancarios;
    // Searches for an inactive match, so an empty result is the good case. An unset ATIVA counts
    // as active. The match is made by key for a PIX by key and by bank, branch and account
    // otherwise, as in PreparaPosGravacao.
    auto q = consulta({QStringLiteral("SELECT 1 FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"),
                       QStringLiteral("  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = CCE.ID_ENTIDADE"),
                       QStringLiteral(" WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND NVL(CCE.ATIVA, 1) = 0"),
                       porChave ? QStringLiteral("   AND CCE.CHAVE_PIX = :CHAVE_PIX")
                                : QStringLiteral("   AND CCE.CODIGO_BANCO = :CODIGO_BANCO AND CCE.AGENCIA = :AGENCIA"
                                                 " AND CCE.CONTA = :CONTA")});
    q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(codEntidade);
    if (porChave) {
        q->ParamByName(QStringLiteral("CHAVE_PIX")).setAsString(chavePix);
    } else {
        // A blank bank becomes null and matches no row, so an account still incomplete is let
        // through here; missing data is left to the other rules.
        q->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(vazio(banco) ? QVariant() : QVariant(banco.toDouble()));
        q->ParamByName(QStringLiteral("AGENCIA")).setAsString(agencia);
        q->ParamByName(QStringLiteral("CONTA")).setAsString(conta);
    }
    q->Open();
    return q->IsEmpty();
}

// Suggests the account registered for this type of advance, the type AplicaPosGravacao stored with
// it. When there are several, the one with the lowest key is taken; when there is none, the caller
// gets nothing to fill in.
std::optional<ContaDoTipo> ContaPorTipo(const QString& tipo, double idEntidade)
{
    auto q = consulta({QStringLiteral("SELECT CODIGO_BANCO, AGENCIA, CONTA, NOME FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE"),
                       QStringLiteral(" WHERE TIPO = :TIPO AND ID_ENTIDADE = :ID_ENTIDADE ORDER BY ID_CONTA_CORRENTE_ENTIDADE")});
    q->ParamByName(QStringLiteral("TIPO")).setAsString(tipo);
    q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    // The branch is copied as stored: its leading zeros are part of it.
    return ContaDoTipo{texto(*q, QStringLiteral("NOME")), q->FieldByName(QStringLiteral("CODIGO_BANCO")).Value(),
                       texto(*q, QStringLiteral("AGENCIA")), texto(*q, QStringLiteral("CONTA"))};
}

// Fetches the ICMS amount, worked out by the database package for the order, and the commitment
// the company uses for it.
IcmsAdiantamento ValoresIcmsAdiantamento(qint64 idOrdem, double codigoEmpresa)
{
    auto q = consulta({QStringLiteral("SELECT P.EMPENHO_ADIANTAMENTO_ICMS,"),
                       QStringLiteral("       TORVA_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS(:ID_ORDEM_COMPRA_GADO) VALOR_ICMS"),
                       QStringLiteral("  FROM TORVA_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    // The query's row comes from the company's parameters, so without that row the amount is
    // missing as well, not just the commitment.
    if (q->IsEmpty())
        return {};
    // Both are passed on as raw values, so an unset commitment or amount stays null instead of
    // becoming 0.
    return {q->FieldByName(QStringLiteral("VALOR_ICMS")).Value(), q->FieldByName(QStringLiteral("EMPENHO_ADIANTAMENTO_ICMS")).Value()};
}

namespace {

// The key type's text of a row of the table aliased `t`.
QString tipoChave(const QString& t)
{
    // Builds SQL text for the table alias given, so both halves of the union in
    // SqlEscolhaContaAdiantamento translate the codes alike. A code outside the five gives null.
    return QStringLiteral("CASE %1.TIPO_CHAVE WHEN '01' THEN 'Telefone' WHEN '02' THEN 'E-mail' WHEN '03' THEN 'CPF/CNPJ'"
                          " WHEN '04' THEN 'Chave Aleatória' WHEN '05' THEN 'Dados Bancários' END").arg(t);
}

} // namespace

// Lists the accounts an advance can be paid to: the active ones in the entity's registry, plus the
// bank data of its supplier registration when the registry lacks that account. The outer select
// numbers the rows by bank, branch and account, and the list is ordered by that number.
QStringList SqlEscolhaContaAdiantamento()
{
    // The second half of the union has no column names, so its values must keep the order of the
    // first. The GROUP BY names every column and thereby removes identical rows. Branch and
    // account are text in the registry and numbers in the supplier table: the CASE casts only
    // texts made of digits, so '0012' equals 12, while '12-X' gives null and no match instead of a
    // cast error. The NOT EXISTS does not look at ATIVA, so a deactivated registry account also
    // hides the supplier's copy of it.
    return {
        QStringLiteral("SELECT X.*, row_number() OVER (ORDER BY X.\"Banco\", X.\"Agência\", X.\"Conta\", X.\"Dígito Conta\","),
        QStringLiteral("       X.\"Chave PIX\", X.\"Favorecido\") \"Número\" FROM ("),
        QStringLiteral("SELECT \"Forma Pagamento\", \"Banco\", \"Descrição\", \"Agência\", \"Dígito Agência\", \"Conta\","),
        QStringLiteral("       \"Dígito Conta\", \"Descrição Tipo Chave\", \"Chave PIX\", \"Favorecido\", \"CNPJ/CPF\","),
        QStringLiteral("       \"Tipo Pessoa\", \"Código Favorecido\", \"Pessoa Tipo\", \"Tipo Conta\", \"Tipo Chave\", \"Forma\""),
        QStringLiteral("  FROM (SELECT CASE WHEN C.TIPO_CONTA = 3 THEN 'PIX' ELSE 'Depósito' END \"Forma Pagamento\","),
        QStringLiteral("               C.CODIGO_BANCO \"Banco\", B.NOME \"Descrição\", C.AGENCIA \"Agência\","),
        QStringLiteral("               C.DIGITO_AGENCIA \"Dígito Agência\", C.CONTA \"Conta\", C.DIGITO_CONTA \"Dígito Conta\","),
        QStringLiteral("               %1 \"Descrição Tipo Chave\", C.CHAVE_PIX \"Chave PIX\",").arg(tipoChave(QStringLiteral("C"))),
        QStringLiteral("               C.NOME \"Favorecido\", C.CNPJ_CPF_FAVORECIDO \"CNPJ/CPF\","),
        QStringLiteral("               CASE WHEN C.TIPO_PESSOA_FAVORECIDO = 'F' THEN 'Fisica' ELSE 'Jurídica' END \"Tipo Pessoa\","),
        QStringLiteral("               C.ID_ENTIDADE \"Código Favorecido\", C.TIPO_PESSOA_FAVORECIDO \"Pessoa Tipo\","),
        QStringLiteral("               C.TIPO_CONTA \"Tipo Conta\", C.TIPO_CHAVE \"Tipo Chave\","),
        QStringLiteral("               CASE WHEN C.TIPO_CONTA = 3 THEN 'P' ELSE 'D' END \"Forma\""),
        QStringLiteral("          FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE C"),
        QStringLiteral("          LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO"),
        QStringLiteral("         WHERE C.ID_ENTIDADE = :ID_ENTIDADE AND C.ATIVA = 1"),
        QStringLiteral("        UNION ALL"),
        QStringLiteral("        SELECT CASE F.FORMA_LANCAMENTO WHEN 'D' THEN 'Depósito' WHEN 'B' THEN 'Boleto Bancário' WHEN 'P' THEN 'PIX' END,"),
        QStringLiteral("               F.CODIGO_BANCO, B.NOME, CAST(F.CODIGO_AGENCIA AS text), F.DIGITO_AGENCIA,"),
        QStringLiteral("               CAST(F.CONTA_CORRENTE_FORNECEDOR AS text), F.DIGITO_CONTA_CORRENTE,"),
        QStringLiteral("               %1, F.CHAVE_PIX, F.RAZAO_SOCIAL, F.CGC, 'Jurídica', F.ID_ENTIDADE,").arg(tipoChave(QStringLiteral("F"))),
        QStringLiteral("               'J', CASE WHEN F.FORMA_LANCAMENTO = 'P' THEN 3 ELSE 1 END, F.TIPO_CHAVE, F.FORMA_LANCAMENTO"),
        QStringLiteral("          FROM TORVA_MAT.FORNECEDOR F"),
        QStringLiteral("          LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO"),
        QStringLiteral("         WHERE F.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE C"),
        QStringLiteral("                            WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.CODIGO_BANCO = F.CODIGO_BANCO"),
        QStringLiteral("                              AND CASE WHEN C.AGENCIA ~ '^[0-9]+$' THEN CAST(C.AGENCIA AS numeric) END = F.CODIGO_AGENCIA AND C.DIGITO_AGENCIA = F.DIGITO_AGENCIA"),
        QStringLiteral("                              AND CASE WHEN C.CONTA ~ '^[0-9]+$' THEN CAST(C.CONTA AS numeric) END = F.CONTA_CORRENTE_FORNECEDOR"),
        QStringLiteral("                              AND C.DIGITO_CONTA = F.DIGITO_CONTA_CORRENTE)) U"),
        QStringLiteral(" GROUP BY \"Forma Pagamento\", \"Banco\", \"Descrição\", \"Agência\", \"Dígito Agência\", \"Conta\","),
        QStringLiteral("       \"Dígito Conta\", \"Descrição Tipo Chave\", \"Chave PIX\", \"Favorecido\", \"CNPJ/CPF\", \"Tipo Pessoa\","),
        QStringLiteral("       \"Código Favorecido\", \"Pessoa Tipo\", \"Tipo Conta\", \"Tipo Chave\", \"Forma\") X"),
        QStringLiteral(" ORDER BY \"Número\"")};
}

// Returns the document mask for an entity, CNPJ for 'J' and CPF for 'F'. `porId` says which of the
// two identifiers `entidade` is; they are different columns, so a code passed as an id would find
// another entity or none.
QString MascaraEntidade(double entidade, bool porId)
{
    // The configuration table is joined without a condition and the first row of the result is
    // used. Another person type gives a null mask.
    auto q = consulta({QStringLiteral("SELECT DECODE(E.TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA"),
                       QStringLiteral("  FROM TORVA_VEN.ENTIDADE E, TORVA.CONFIG_TORVA C"),
                       porId ? QStringLiteral(" WHERE E.ID_ENTIDADE = :ENTIDADE") : QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :ENTIDADE")});
    q->ParamByName(QStringLiteral("ENTIDADE")).setAsFloat(entidade);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// The same masks for a person type already at hand, for instance one the user has just changed and
// not yet saved.
QString MascaraTipoPessoa(const QString& tipoPessoa)
{
    // Any type other than 'J' or 'F' has no mask, so the query is spared.
    if (tipoPessoa != QLatin1String("J") && tipoPessoa != QLatin1String("F"))
        return {};
    // The cast gives the parameter a definite type; on its own inside the CASE it has none from a
    // column.
    auto q = consulta({QStringLiteral("SELECT CASE CAST(:TIPO_ENTIDADE AS varchar) WHEN 'J' THEN C.MASCARA_CNPJ"),
                       QStringLiteral("       WHEN 'F' THEN C.MASCARA_CPF END MASCARA"),
                       QStringLiteral("  FROM TORVA.CONFIG_TORVA C")});
    q->ParamByName(QStringLiteral("TIPO_ENTIDADE")).setAsString(tipoPessoa);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

// Run before AtualizaFornecedorAdiantamento, which does not repeat these checks. It differs from
// regrasPagamento in asking for the name first and in not looking up whether the bank exists.
std::optional<cg::Refusal> VerificaAtualizacaoFornecedor(const Adiantamento& a)
{
    if (vazio(a.favorecido))
        return avisoAtencao(QStringLiteral("Atenção! Nome do Favorecido não informado!"));
    // A PIX by key or a boleto needs no bank data and ends here. PIX by bank data goes on to the
    // bank checks below.
    if ((a.tipoConta == ContaPix || a.tipoConta == ContaBoleto) && a.tipoChave != kTipoChaveDadosBancarios) {
        if (a.tipoConta == ContaPix) {
            if (vazio(a.tipoChave))
                return avisoAtencao(QStringLiteral("Atenção! Tipo Chave Pix do Favorecido não informada!"));
            if (vazio(a.chavePix))
                return avisoAtencao(QStringLiteral("Atenção! Chave Pix do Favorecido não informada!"));
        }
        return std::nullopt;
    }
    // The bank is tested for null because it is kept as a raw value; the fields after it are text.
    if (a.codigoBanco.isNull())
        return avisoAtencao(QStringLiteral("Atenção! Banco do Favorecido não informado!"));
    if (a.agencia.isEmpty())
        return avisoAtencao(QStringLiteral("Atenção! Agência do Favorecido não informado!"));
    if (a.conta.isEmpty())
        return avisoAtencao(QStringLiteral("Atenção! Conta Corrente do Favorecido não informado!"));
    if (a.digitoConta.isEmpty())
        return avisoAtencao(QStringLiteral("Atenção! Dígito Conta Corrente do Favorecido não informado!"));
    return std::nullopt;
}

// Copies the advance's payment data to the supplier registration, so the next advance can start
// from it. For a boleto the bank, account and key columns are emptied, not left with old values.
void AtualizaFornecedorAdiantamento(const Adiantamento& a, double idEntidade)
{
    const bool boleto = a.tipoConta == ContaBoleto;
    // Converted before the transaction opens: text that is not a number raises here, when nothing
    // has been written yet.
    const QVariant agencia = boleto ? QVariant() : NumeroFornecedor(a.agencia, QStringLiteral("A agência"));
    const QVariant conta = boleto ? QVariant() : NumeroFornecedor(a.conta, QStringLiteral("A conta"));
    cg::Transaction transacao(banco());
    auto q = consulta({QStringLiteral("UPDATE TORVA_MAT.FORNECEDOR SET CODIGO_BANCO = :CODIGO_BANCO,"),
                       QStringLiteral("       CONTA_CORRENTE_FORNECEDOR = :CONTA, CODIGO_AGENCIA = :AGENCIA,"),
                       QStringLiteral("       DIGITO_CONTA_CORRENTE = :DIGITO_CONTA, DIGITO_AGENCIA = :DIGITO_AGENCIA,"),
                       QStringLiteral("       TIPO_CONTA = :TIPO_CONTA, FORMA_LANCAMENTO = :FORMA_LANCAMENTO,"),
                       QStringLiteral("       TIPO_CHAVE = :TIPO_CHAVE, CHAVE_PIX = :CHAVE_PIX"),
                       QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    const double codigoBanco = vazio(a.codigoBanco) ? 0 : a.codigoBanco.toDouble();
    // A bank code of 0 or none is stored as null, and a boleto has none even if the advance still
    // holds one.
    q->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(!boleto && codigoBanco > 0 ? QVariant(codigoBanco) : QVariant());
    q->ParamByName(QStringLiteral("CONTA")).setValue(conta);
    q->ParamByName(QStringLiteral("AGENCIA")).setValue(agencia);
    q->ParamByName(QStringLiteral("DIGITO_CONTA")).setAsString(boleto ? QString() : a.digitoConta);
    q->ParamByName(QStringLiteral("DIGITO_AGENCIA")).setAsString(boleto ? QString() : a.digitoAgencia);
    q->ParamByName(QStringLiteral("TIPO_CONTA")).setValue(a.tipoConta ? QVariant(a.tipoConta) : QVariant());
    // These are the letters PreencheNovoAdiantamento reads back: "B" for a boleto, "P" for PIX,
    // and "D" for every other account type, an unset one included.
    q->ParamByName(QStringLiteral("FORMA_LANCAMENTO"))
        .setAsString(boleto ? QStringLiteral("B") : a.tipoConta == ContaPix ? QStringLiteral("P") : QStringLiteral("D"));
    q->ParamByName(QStringLiteral("TIPO_CHAVE")).setAsString(boleto ? QString() : a.tipoChave);
    // No key is stored for a boleto or for PIX by bank data, whatever the advance holds.
    q->ParamByName(QStringLiteral("CHAVE_PIX"))
        .setAsString(boleto || a.tipoChave == kTipoChaveDadosBancarios ? QString() : a.chavePix);
    q->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    q->ExecSQL();
    // The person type belongs to the entity, so it is set on all its registered accounts, not just
    // on the one the advance uses.
    auto t = consulta({QStringLiteral("UPDATE TORVA_FIN.CONTA_CORRENTE_ENTIDADE SET TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA"),
                       QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE")});
    t->ParamByName(QStringLiteral("TIPO_PESSOA")).setAsString(a.tipoPessoa);
    t->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade);
    t->ExecSQL();
    // Supplier and registry are committed together, so that neither is updated without the other.
    transacao.commit();
}

// ---- The payable title -------------------------------------------------------------------------------

ResultadoTitulo TituloDoAdiantamento(qint64 idAdiantamento, const ContextoTitulo& c, cg::Questions& perguntas,
                                   const PassoTitulo& passo)
{
    // The optional status check comes first, before anything is read or asked. Its refusal is
    // returned with key 0; in the result a key above 0 means that a new title was made and linked.
    if (c.verificaSituacao)
        if (auto r = c.verificaSituacao())
            return {r, 0};
    // Read again from the database, so the title is built from the saved advance and a title
    // linked in the meantime is noticed.
    const Adiantamento a = LeAdiantamento(idAdiantamento);
    PreenchimentoTitulo p;
    if (!vazio(a.tituloPagar)) {
        // "Modifica Título": the title windows with its key; nothing is written back.
        p.chave = a.tituloPagar.toLongLong();
        passo(p);
        return {};
    }
    // An entity can have several supplier registrations; ordering by code makes the choice
    // repeatable. Without one, the title starts with supplier 0.
    auto fornecedores = consulta({QStringLiteral("SELECT CODIGO_FORNECEDOR FROM TORVA_MAT.FORNECEDOR"),
                                  QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE ORDER BY CODIGO_FORNECEDOR LIMIT 1")});
    fornecedores->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(c.ordem.idEntidadeProprietario);
    fornecedores->Open();
    const QVariant fornecedor = fornecedores->IsEmpty() ? QVariant() : fornecedores->Fields(0).Value();
    // The user must be allowed to use the advance's kind of title. The user name is compared in
    // upper case and trimmed. An advance without a kind searches for null, finds nothing and is
    // refused as well.
    auto especie = consulta({QStringLiteral("SELECT 1 FROM TORVA_FIN.ESPECIE_TITULO_USUARIO"),
                             QStringLiteral(" WHERE USUARIO = :USUARIO AND ID_ESPECIE_TITULO = :ID_ESPECIE_TITULO")});
    especie->ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco().trimmed().toUpper());
    especie->ParamByName(QStringLiteral("ID_ESPECIE_TITULO")).setValue(vazio(a.especie) ? QVariant() : QVariant(a.especie.toDouble()));
    especie->Open();
    if (especie->IsEmpty())
        return {aviso(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!")), 0};
    // The link is a save of the advance: its rules run before the title is made, so a refusal
    // leaves no title without its advance.
    if (auto r = RegrasGravacaoAdiantamento(a, c.ordem.codigoEmpresa, c.planoContasUnificado))
        return {r, 0};
    p.codigoEmpresa = qint64(c.ordem.codigoEmpresa);
    p.codigoEmpresaLocal = a.empresaLocal.toLongLong();
    p.codigoFornecedor = fornecedor.isNull() ? 0 : fornecedor.toLongLong();
    p.dataEmissao = DataHoraServidor();
    p.dataVencimento = a.dataPagamento;
    p.valor = a.valor;
    // The title takes the order's number as its own, so the two can be matched by eye.
    p.numeroTitulo = QString::number(c.ordem.id);
    p.codigoEmpenho = a.empenho.toLongLong();
    p.sequencialEspecie = a.especie.toLongLong();
    // Where the company does not use order approval, there is nothing to wait for and the title
    // counts as approved. With approval set to 1 it starts as not approved.
    p.compraGadoAprovada = c.parametros.aprovacaoOrdemCompra != 1;
    // The caller's step makes the title and returns its key. Zero or less means that none was
    // made: the function ends with no refusal and no link. The title exists before the transaction
    // below opens, so it is not part of it.
    const qint64 chave = passo(p);
    if (chave <= 0)
        return {};
    // The registry's question is asked before the link is written.
    PosGravacaoAdiantamento pos;
    // Only where payment validation is off; with it on, the payee data comes from the supplier and
    // the registry is left alone. No transaction is open yet, so none waits on the user's answer.
    if (c.parametros.ativaValidacaoPagamentoOc == 0)
        pos = PreparaPosGravacao(a, c.ordem.idEntidadeProprietario, perguntas);
    // Making the title may also have produced a supplier advance for it; null means there is none.
    // It is found by the new title's key, so it cannot be read any earlier.
    const QVariant adiantamentoFornecedor =
        BuscaValor(QStringLiteral("TORVA_FIN.ADIANTAMENTO_FORNECEDOR"), QStringLiteral("id_adiantamento_fornecedor"),
                   QStringLiteral("sequencial_titulo_pagar"), {}, double(chave));
    // The link, the registry change and the note on the title are committed as one, so a failure
    // in any of them leaves no partial link.
    cg::Transaction transacao(banco());
    auto liga = consulta({QStringLiteral("UPDATE TORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                          QStringLiteral(" WHERE ID_ADIANTAMENTO_COMPRA_GADO = :ID")});
    liga->ParamByName(QStringLiteral("CHAVE")).setAsFloat(double(chave));
    liga->ParamByName(QStringLiteral("ID")).setAsFloat(double(a.id));
    liga->ExecSQL();
    // Must use the same condition as the preparation above, or an unprepared step would be
    // applied.
    if (c.parametros.ativaValidacaoPagamentoOc == 0)
        AplicaPosGravacao(pos, a, c.ordem.idEntidadeProprietario);
    // Writes the reverse reference: the supplier advance already names the title, and now the
    // title names the supplier advance.
    if (!adiantamentoFornecedor.isNull()) {
        auto copia = consulta({QStringLiteral("BEGIN"),
                               QStringLiteral("  UPDATE TORVA_FIN.TITULO_PAGAR SET ID_ADIANTAMENTO_FORNECEDOR = :ID_ADIANTAMENTO_FORNECEDOR"),
                               QStringLiteral("   WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR;"),
                               QStringLiteral("END;")});
        copia->ParamByName(QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR")).setAsFloat(adiantamentoFornecedor.toDouble());
        copia->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(double(chave));
        copia->ExecSQL();
    }
    transacao.commit();
    // Returned after the commit, so a caller that receives the key can rely on the link being
    // stored.
    return {std::nullopt, chave};
}

// ---- The receipt and the settlement statement ------------------------------------------------------

QStringList SqlEmpresaRecibo()
{
    // Some aliases differ from what they hold: "Filial" is street and number, "Endereço" is city
    // and postal code, and FAX is the telephone column. Whoever reads these columns must go by the
    // alias.
    return {QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ENDERECO || ' ' || NUMERO \"Filial\","),
            QStringLiteral("       CIDADE || '-' || CEP \"Endereço\", CIDADE, FONE FAX, CGC, INSCRICAO_ESTADUAL, ID_PAIS"),
            QStringLiteral("  FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa")};
}

QString ExtensoRecibo(double valor)
{
    // The Brazilian locale governs the change to capitals, accented letters included: "três"
    // becomes "TRÊS". The parentheses are part of the text returned.
    return QStringLiteral("(") + QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(cg::valorPorExtenso(valor))
           + QStringLiteral(")");
}

// Maps each settled lot of the order to all the lots settled together with it. ACERTO_LOTE is
// joined twice: once for the order's lot, once for the companions, which may belong to other
// orders. If lots 10 and 11 share a settlement and 10 is the order's, the result holds 10 with the
// list 10, 11.
LotesDosAcertos LeLotesDosAcertos(qint64 idOrdem)
{
    // A settlement pulls its lots in while it is neither closed as 'C' nor cancelled.
    auto q = consulta({QStringLiteral("SELECT AL.ID_LOTE_ABATE LOTE, L.ID_LOTE_ABATE COMPANHEIRO"),
                       QStringLiteral("  FROM TORVA_PEC.ACERTO_LOTE AL"),
                       QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = AL.ID_LOTE_ABATE"),
                       QStringLiteral("  JOIN TORVA_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO"),
                       QStringLiteral("  JOIN TORVA_PEC.ACERTO_LOTE AM ON AM.ID_ACERTO = AL.ID_ACERTO"),
                       QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AM.ID_LOTE_ABATE"),
                       QStringLiteral(" WHERE LA.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND NVL(A.SITUACAO_ACERTO, ' ') <> 'C' AND NVL(A.CANCELADO, 0) <> 1"),
                       QStringLiteral(" ORDER BY AL.ID_LOTE_ABATE, L.NUMERO_LOTE, L.ID_LOTE_ABATE")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    LotesDosAcertos lotes;
    for (q->First(); !q->Eof(); q->Next()) {
        // Creates the list on the lot's first row. A lot without a live settlement returns no rows
        // and gets no entry, a case LotesDoAcerto handles.
        QList<qint64>& companheiros = lotes[q->Fields(0).AsInteger()];
        const qint64 c = q->Fields(1).AsInteger();
        // A lot in two settlements meets itself, and perhaps other lots, twice. The check keeps
        // each companion once, in the order of lot numbers the query gives.
        if (!companheiros.contains(c))
            companheiros << c;
    }
    return lotes;
}

// Decides which lots the settlement report covers: first the lots the user means, then the
// companions from LeLotesDosAcertos, since a settlement is reported with all its lots.
QList<qint64> LotesDoAcerto(qint64 atual, const QList<qint64>& selecionados, const QList<qint64>& todos, bool reciboUnico,
                            const LotesDosAcertos& acertos)
{
    // Without a single receipt only the current lot counts. With one, a selection of two or more
    // lots is taken as meant; none or one selected is read as no selection, and all lots are
    // taken. With lots 10, 11 and 12 and only 11 selected, the result is 10, 11, 12.
    const QList<qint64> tomados = !reciboUnico ? QList<qint64>{atual} : selecionados.size() < 2 ? todos : selecionados;
    QList<qint64> lotes;
    QSet<qint64> vistos;
    for (qint64 lote : tomados) {
        // A lot without a live settlement stands for itself, so it is not lost from the report.
        const QList<qint64> com = acertos.contains(lote) ? acertos[lote] : QList<qint64>{lote};
        for (qint64 l : com)
            if (!vistos.contains(l)) {
                // Each lot is kept at its first appearance. If 10 brings 10, 11 and 12 brings 11,
                // 12, the result is 10, 11, 12. The set answers "seen already?", the list keeps
                // the order.
                vistos.insert(l);
                lotes << l;
            }
    }
    return lotes;
}

// Hands the lots to the report through the stored list number 1 instead of through the call
// itself. The list must be complete before the report is shown.
void ChamaRelatorioAcerto(const ChamadaRelatorioAcerto& chamada, const QList<qint64>& lotes, RelatorioAcerto& relatorio)
{
    {
        cg::Transaction transacao(banco());
        // Empties what an earlier call left in the list; otherwise those lots would be reported
        // again. With no lots given, the list stays empty.
        LimpaClausulaIn(1);
        for (qint64 lote : lotes)
            InsereClausulaIn(1, double(lote));
        // Committed, and the transaction's block closed, before the report is shown, so that the
        // list is in place when the report reads it and no transaction stays open while the user
        // looks at it.
        transacao.commit();
    }
    relatorio.mostra(chamada);
}
