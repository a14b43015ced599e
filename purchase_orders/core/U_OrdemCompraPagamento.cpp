/*
 * Reads, checks, stores and deletes the payment terms of a cattle purchase order, and builds the
 * SQL texts of its term, lookup and daily cash queries. A term goes from a query row through
 * TermoDoRegistro into a TermoPagamento, and GravaTermo runs VerificaTermo on it, values its
 * instalment from the order's stored total and writes it in a transaction. When the total changes,
 * atualizaValorParcelas recomputes the instalments of the order together, with the same rounding.
 * Refusals are returned as values, and the first one found ends the checks. The insert, update and
 * delete texts come from PreparaAtualizacaoFormaPagamento, so their parameter names must stay in
 * step with the names the writers bind.
 */
#include "purchase_orders/core/U_OrdemCompraPagamento.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <cmath>

namespace {

const QString kSomaPercentual = QStringLiteral("Soma do Percentual não deve ultrapassar 100%");

// Keeps "no number" apart from zero: null, blank text and unreadable text all give nullopt, while
// 0 comes back as a value. Callers that refuse zero must therefore test for it themselves, as
// VerificaEspecieTitulo and VerificaTermo do.
std::optional<double> numero(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        // Typed text: a number in the library's format or nothing (letters are not a number).
        const QString texto = v.toString().trimmed();
        return texto.isEmpty() ? std::nullopt : cg::tryStrToFloat(texto);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The SET list of the update. The row's key and its order id are left out, so an update can't move
// a term to another order. Names with accents are quoted here and bound without the quotes in
// GravaTermo.
const QStringList kColunas{QStringLiteral("CODIGO_FORMA_PAGAMENTO = :\"Código\""),
                           QStringLiteral("PORCENTAGEM = :Percentual"),
                           QStringLiteral("SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO"),
                           QStringLiteral("FORMA_PAGAMENTO = :FORMA_PAGAMENTO"),
                           QStringLiteral("DATA = :Data"),
                           QStringLiteral("VALOR_PARCELA = :VALOR_PARCELA"),
                           QStringLiteral("CAIXA_DISPONIVEL = :CAIXA_DISPONIVEL")};

} // namespace

// Needs two parameters, because the day's cash is looked up by company and the terms by order. The
// left joins keep a term whose form, title kind or cash row is missing. CAIXA_DISPONIVEL is read
// from the daily table, while STATUS_CX compares the instalment with the cash stored in the term
// itself; an instalment equal to that cash is still OK.
QStringList SqlFormaPagamentoOrdem()
{
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT F.CODIGO_FORMA_PAGAMENTO \"Código\", FP.DESCRICAO \"Descrição\", F.DATA \"Data\","),
            QStringLiteral("       F.PORCENTAGEM \"Percentual\", F.ID_FORMA_PAGAMEN_ORDEM_COMPRA, F.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       F.SEQUENCIAL_ESPECIE_TITULO, ET.CODIGO_ESPECIE ESPECIE_TITULO, F.FORMA_PAGAMENTO, FP.DIAS,"),
            QStringLiteral("       CASE F.FORMA_PAGAMENTO WHEN 'VI' THEN 'A Vista' WHEN 'PR' THEN 'A Prazo' END DESCRICAO_FORMA_PAGAMENTO,"),
            QStringLiteral("       NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA, NVL(A.CAIXA_DISPONIVEL, 0) CAIXA_DISPONIVEL,"),
            QStringLiteral("       CASE WHEN NVL(F.VALOR_PARCELA, 0) <= NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK' ELSE 'Excedido' END STATUS_CX"),
            QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.ALCADA_COMPRA_DIARIA A ON A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.DATA = F.DATA"),
            QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")};
}

// Update and delete find the row by the OLD_ key, and the insert takes the new key and the order
// id instead. GravaTermo and ExcluiTermo take just the text they need and bind it on a query of
// their own, so renaming a parameter here means renaming it there too.
void PreparaAtualizacaoFormaPagamento(cg::UpdateSQL& u)
{
    u.InsertSQL().setLines({QStringLiteral("INSERT INTO TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (CODIGO_FORMA_PAGAMENTO, PORCENTAGEM,"),
                            QStringLiteral("       ID_FORMA_PAGAMEN_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_ESPECIE_TITULO,"),
                            QStringLiteral("       FORMA_PAGAMENTO, DATA, VALOR_PARCELA, CAIXA_DISPONIVEL)"),
                            QStringLiteral("VALUES (:\"Código\", :Percentual, :ID_FORMA_PAGAMEN_ORDEM_COMPRA, :ID_ORDEM_COMPRA_GADO,"),
                            QStringLiteral("       :SEQUENCIAL_ESPECIE_TITULO, :FORMA_PAGAMENTO, :Data, :VALOR_PARCELA, :CAIXA_DISPONIVEL)")});
    u.ModifySQL().setLines({QStringLiteral("UPDATE TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET ") + kColunas.join(QStringLiteral(", ")),
                            QStringLiteral(" WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA")});
    u.DeleteSQL().setLines({QStringLiteral("DELETE FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA"),
                            QStringLiteral(" WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA")});
}

// Columns are looked up with FindField and skipped when absent, so a query that lacks one of them
// can still be passed in.
void FormatosFormaPagamento(cg::Query& q)
{
    if (cg::Field* f = q.FindField(QStringLiteral("Percentual")))
        f->setDisplayFormat(QStringLiteral("##,###,##0.00%"));
    for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL"})
        if (cg::Field* f = q.FindField(QLatin1String(c)))
            f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

// Takes the order id alone, since no cash is shown and the company is not needed. Rows are ordered
// by the days of the form first, then by date, unlike the order's own list, which starts with the
// date.
QStringList SqlFormaPagamentoAnexoOrdemCompra()
{
    return {QStringLiteral("SELECT F.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO, ET.CODIGO_ESPECIE ESPECIE_TITULO, F.DATA,"),
            QStringLiteral("       F.PORCENTAGEM, NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA"),
            QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO"),
            QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY FP.DIAS, F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")};
}

// A code that is not a number and a code without a row both give nullopt, so the caller can't tell
// them apart. The fields are read by position: a change to the order of the selected columns must
// be repeated in the initializer below. Null days count as 0.
std::optional<FormaPagamentoCompra> LeFormaPagamentoCompra(const QVariant& codigo)
{
    const std::optional<double> c = numero(codigo);
    if (!c)
        return std::nullopt;
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO, DESCRICAO, TIPO, NVL(DIAS, 0) DIAS"),
                                  QStringLiteral("  FROM TORVA_MAT.FORMA_PAGAMENTO WHERE CODIGO_FORMA_PAGAMENTO = :CODIGO")});
    q->ParamByName(QStringLiteral("CODIGO")).setAsFloat(*c);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return FormaPagamentoCompra{q->Fields(0).AsFloat(), q->Fields(1).AsString(), q->Fields(2).AsString(),
                                int(q->Fields(3).AsInteger())};
}

// The reverse of the mapping VerificaTermo makes from description to type; the texts must match on
// both sides. Any other type gives an empty string.
QString DescricaoFormaPagamento(const QString& tipo)
{
    if (tipo == QLatin1String("VI"))
        return QStringLiteral("A Vista");
    if (tipo == QLatin1String("PR"))
        return QStringLiteral("A Prazo");
    return {};
}

// The typed code is trimmed and upper-cased before the search, so " ab " looks for "AB". Blank
// input returns without a query.
std::optional<EspecieTituloCompra> LeEspecieTitulo(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE FROM TORVA_FIN.ESPECIE_TITULO"),
                                  QStringLiteral(" WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE")});
    q->ParamByName(QStringLiteral("CODIGO_ESPECIE")).setAsString(codigo.trimmed().toUpper());
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return EspecieTituloCompra{q->Fields(0).AsFloat(), q->Fields(1).AsString()};
}

// Zero is refused like null or unreadable text, as it stands for no kind chosen. This looks at the
// sequence number, whereas VerificaTermo tests the text of the kind's code.
std::optional<cg::Refusal> VerificaEspecieTitulo(const QVariant& sequencial)
{
    const std::optional<double> s = numero(sequencial);
    if (!s || *s == 0)
        return cg::Refusal::warning(QStringLiteral("Atenção, Espécie é um campo necessário"));
    return std::nullopt;
}

// The due date is the slaughter date plus the days of the form: 10 March with 30 days gives 9
// April. With ativaAlcadaCompra 1 that date is then passed to the server's dia_util for the
// company, and its answer is the result.
QDate DataVencimentoTermo(double codigoEmpresa, const QDate& dataAbate, int dias, int ativaAlcadaCompra)
{
    const QDate d = dataAbate.addDays(dias);
    // An invalid slaughter date stays invalid after addDays and is returned here, before it could
    // be bound to the query.
    if (ativaAlcadaCompra != 1 || !d.isValid())
        return d;
    // The date is bound as a date, never as text read in the server's format.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT torva_fin.pkg_financeiro.dia_util(:codigo_empresa, :data) DATA FROM DUAL")});
    q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("data")).setAsDate(d);
    q->Open();
    return q->Fields(0).AsDate();
}

// Compares only when both dates are valid, so a missing date passes. Payment on the day of
// slaughter is accepted; one day earlier is refused.
std::optional<cg::Refusal> VerificaDataTermo(const QDate& data, const QDate& dataAbate)
{
    if (data.isValid() && dataAbate.isValid() && dataAbate > data)
        return cg::Refusal::warning(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    return std::nullopt;
}

// Code, percentage, kind and money stay as variants so that null remains distinct from zero, which
// the empty-row test in VerificaTermo and GravaTermo depends on. The keys are turned into
// integers: a null id becomes 0, which GravaTermo takes as a new term.
TermoPagamento TermoDoRegistro(cg::Query& q)
{
    // Names are decoded as UTF-8 because "Código" has an accent; reading them as Latin-1 would
    // look for a different name.
    const auto f = [&](const char* c) { return q.FieldByName(QString::fromUtf8(c)).Value(); };
    TermoPagamento t;
    t.id = qint64(f("ID_FORMA_PAGAMEN_ORDEM_COMPRA").toDouble());
    t.idOrdem = qint64(f("ID_ORDEM_COMPRA_GADO").toDouble());
    t.codigo = f("Código");
    t.percentual = f("Percentual");
    t.formaPagamento = f("FORMA_PAGAMENTO").toString();
    t.descricaoForma = f("DESCRICAO_FORMA_PAGAMENTO").toString();
    t.data = f("Data").toDate();
    t.sequencialEspecieTitulo = f("SEQUENCIAL_ESPECIE_TITULO");
    t.especieTitulo = f("ESPECIE_TITULO").toString();
    t.dias = f("DIAS").toInt();
    t.valorParcela = f("VALOR_PARCELA");
    t.caixaDisponivel = f("CAIXA_DISPONIVEL");
    return t;
}

// Besides checking, this may change the term: formaPagamento is set from the description, and
// GravaTermo writes the changed value. Checks run in a fixed order (invoiced order, percentage,
// date, title kind, minimum days of the account, negotiated minimum), and a refusal in one skips
// the rest.
VerificacaoTermo VerificaTermo(TermoPagamento& t)
{
    VerificacaoTermo v;
    // One query brings everything the checks need from the order. SOMA is the stored percentage of
    // all its terms, GUARDADO that of this term alone, and FATURADA is 1 when a lot of the order
    // belongs to a closed settlement that is not cancelled. The parameter tables are left-joined,
    // so a company without a row there still gets its order read, with zeros for the switches.
    auto o = ConsultaOrdemCompra(
        {QStringLiteral("SELECT O.DATA_ABATE, NVL(O.COMPRA_TRANSFERENCIA, 0) TRANSFERENCIA, O.CODIGO_EMPRESA,"),
         QStringLiteral("       NVL(O.DIAS_PRAZO_NEGOCIADO, 0) DIAS_PRAZO_NEGOCIADO, NVL(PC.VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC,"),
         QStringLiteral("       NVL(PC.INFORMAR_PRECO_TABELA_OC, 0) INFORMAR, P.EMPENHO_TRANSFERENCIA,"),
         QStringLiteral("       (SELECT NVL(SUM(F.PORCENTAGEM), 0) FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
         QStringLiteral("         WHERE F.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) SOMA,"),
         QStringLiteral("       (SELECT NVL(SUM(F.PORCENTAGEM), 0) FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
         QStringLiteral("         WHERE F.ID_FORMA_PAGAMEN_ORDEM_COMPRA = :ID_TERMO) GUARDADO,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
         QStringLiteral("                           JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
         QStringLiteral("                           JOIN TORVA_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO"),
         QStringLiteral("                          WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND A.ENCERRADO = 1"),
         QStringLiteral("                            AND NVL(A.CANCELADO, 0) <> 1) THEN 1 ELSE 0 END FATURADA"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PC ON PC.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    o->ParamByName(QStringLiteral("ID_TERMO")).setAsFloat(double(t.id));
    o->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(t.idOrdem));
    o->Open();
    const auto campo = [&](const char* c) -> cg::Field& { return o->FieldByName(QLatin1String(c)); };
    // The only refusal that also sets cancela, which GravaTermo hands on to its caller. It comes
    // first, so it holds even for an empty row.
    if (campo("FATURADA").AsInteger() == 1) {
        v.recusa = cg::Refusal::warning(QStringLiteral("Operação não Permitida!\nOrdem de Compra Faturada!"));
        v.cancela = true;
        return v;
    }
    const bool temCodigo = !t.codigo.isNull() && !t.codigo.toString().trimmed().isEmpty();
    // A row with neither form nor percentage is dropped when posted: nothing to check.
    if (!temCodigo && t.percentual.isNull())
        return v;
    if (temCodigo) {
        const std::optional<double> p = numero(t.percentual);
        if (!p || *p <= 0) {
            v.recusa = cg::Refusal::warning(QStringLiteral("Atenção, Percentual é um campo necessário"));
            return v;
        }
        // The stored rows' sum, with this row's stored percentage replaced by the new one.
        const double soma = campo("SOMA").AsFloat() - campo("GUARDADO").AsFloat() + *p;
        // With 100 stored, of which 40 is this row, typing 50 gives 100 - 40 + 50 = 110 and is
        // refused, while 30 gives 90 and passes. The 1e-9 keeps fractions that add up to 100 from
        // being refused over a binary rounding residue.
        if (*p > 100 || soma > 100 + 1e-9) {
            v.recusa = cg::Refusal::warning(kSomaPercentual);
            return v;
        }
    }
    // The description wins over the type that came with the term; any other description leaves the
    // type as it was. This must precede the choice of the account below, which depends on "VI".
    if (t.descricaoForma == QLatin1String("A Vista"))
        t.formaPagamento = QStringLiteral("VI");
    else if (t.descricaoForma == QLatin1String("A Prazo"))
        t.formaPagamento = QStringLiteral("PR");
    // The assignment inside the condition is intended: it stores the result and tests whether a
    // refusal is there.
    if ((v.recusa = VerificaDataTermo(t.data, campo("DATA_ABATE").AsDate())))
        return v;
    if (t.especieTitulo.trimmed().isEmpty()) {
        v.recusa = cg::Refusal::warning(QStringLiteral("Informe a espécie corretamente !"));
        return v;
    }
    // A transfer order uses the company's transfer account whatever the form. Otherwise "VI" takes
    // the cash account, and every other type, an empty one included, takes the term account.
    QVariant empenho = campo("TRANSFERENCIA").AsInteger() == 1 ? campo("EMPENHO_TRANSFERENCIA").Value()
                       : t.formaPagamento == QLatin1String("VI") ? LeConfiguracao(QStringLiteral("EMPENHO_A_VISTA"))
                                                                 : LeConfiguracao(QStringLiteral("EMPENHO_A_PRAZO"));
    // Without an account configured, the whole minimum-days check is skipped, the company default
    // included.
    if (!empenho.isNull() && !empenho.toString().trimmed().isEmpty()) {
        auto d = ConsultaOrdemCompra(
            {QStringLiteral("SELECT (SELECT P.DIAS_MINIMO_VENCIMENTO FROM TORVA_FIN.PARAMETROS P"),
             QStringLiteral("         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA) DIAS_PADRAO,"),
             QStringLiteral("       (SELECT E.DIAS_MINIMO_VENCIMENTO FROM TORVA_FIN.PARAMETROS_EMPENHO E"),
             QStringLiteral("          JOIN TORVA_FIN.PARAMETROS P ON P.ID_PARAMETRO = E.ID_PARAMETRO"),
             QStringLiteral("         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO) DIAS_CONTA"),
             QStringLiteral("  FROM DUAL")});
        d->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(campo("CODIGO_EMPRESA").AsFloat());
        d->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(empenho.toString().trimmed());
        d->Open();
        const cg::Field& padrao = d->FieldByName(QStringLiteral("DIAS_PADRAO"));
        const cg::Field& conta = d->FieldByName(QStringLiteral("DIAS_CONTA"));
        const QString naoGrava = QStringLiteral("A forma de pagamento nao será gravada!\r");
        // The company default applies only when the account has no minimum of its own. With 15 for
        // the account, 30 as default and a term of 20 days, the term passes, because 15 decides.
        // Equal days pass, and so does a term when neither minimum exists. The comparison uses
        // t.dias as supplied; it is not derived here from t.data.
        if (conta.IsNull()) {
            if (!padrao.IsNull() && padrao.AsFloat() > t.dias) {
                v.recusa = cg::Refusal::error(naoGrava + QStringLiteral("A data informada deverá ser maior que %1 dias! Por favor, "
                                                                        "verifique a configuração nos Parametros Financeiros, "
                                                                        "Guia Vencimentos! ")
                                                             .arg(padrao.AsString()));
                return v;
            }
        } else if (conta.AsFloat() > t.dias) {
            v.recusa = cg::Refusal::error(naoGrava + QStringLiteral("Para a conta contabil %1 a data informada deverá ser maior que "
                                                                    "%2 dias! Por favor, verifique a configuração nos Parametros "
                                                                    "Financeiros, Guia Vencimentos!")
                                                         .arg(empenho.toString().trimmed(), conta.AsString()));
            return v;
        }
    }
    // Applies only with VALIDAR_COTA_OC 2, INFORMAR 1 and a positive negotiated term: 30
    // negotiated days refuse a form of 28 and accept one of 30. SqlPesquisaFormaPagamento filters
    // its list by the same condition, so the two must change together.
    const double diasNegociados = campo("DIAS_PRAZO_NEGOCIADO").AsFloat();
    if (campo("VALIDAR_COTA_OC").AsInteger() == 2 && campo("INFORMAR").AsInteger() == 1 && diasNegociados > 0
        && diasNegociados > t.dias)
        v.recusa = cg::Refusal::warning(QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui "
                                                       "%1 dias de prazo e o Prazo Mínimo negociado é de %2 dias")
                                            .arg(t.dias)
                                            .arg(campo("DIAS_PRAZO_NEGOCIADO").AsString()));
    return v;
}

// Cash equal to the instalment is enough, the same rule as STATUS_CX in SqlFormaPagamentoOrdem.
QString StatusCaixa(double valorParcela, double caixa)
{
    return caixa >= valorParcela ? QStringLiteral("OK") : QStringLiteral("Excedido");
}

// MAX without grouping returns one row even for a day with no cash entry, so the first field can
// be read without an empty test; such a day counts as 0 and any positive instalment is "Excedido".
// The instalment is rounded half to even at two decimals: 1 % of 12.50 is 0.125 and becomes 0.12.
CaixaParcela calculaCaixaDisponivelParcela(double codigoEmpresa, const QDate& data, double valorTotal, double percentual)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT NVL(MAX(CAIXA_DISPONIVEL), 0) CAIXA_DISPONIVEL FROM TORVA_PEC.ALCADA_COMPRA_DIARIA"),
                                  QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND DATA = :DATA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("DATA")).setAsDate(data);
    q->Open();
    CaixaParcela c;
    c.caixa = q->Fields(0).AsFloat();
    c.valorParcela = cg::roundHalfEven(valorTotal * percentual / 100, 2);
    c.status = StatusCaixa(c.valorParcela, c.caixa);
    return c;
}

// Recomputes each instalment from its percentage and the given total: 1000 with terms of 30 % and
// 70 % gives 300.00 and 700.00. It opens no transaction itself, unlike GravaTermo and ExcluiTermo,
// so that the update stands or falls with the caller's other writes.
void atualizaValorParcelas(qint64 idOrdem, double valorTotal)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT F.ID_FORMA_PAGAMEN_ORDEM_COMPRA, NVL(F.PORCENTAGEM, 0) PORCENTAGEM"),
                                  QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
                                  QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    // Without terms the VALUES list below would be empty and the statement invalid.
    if (q->IsEmpty())
        return;
    // One statement for every term: the keys and instalments bound, the cash of each day read by it.
    QStringList valores;
    QList<std::pair<double, double>> termos;
    for (; !q->Eof(); q->Next()) {
        // The placeholder takes the list's size before the append, so numbering starts at 0 and
        // matches the index of the binding loop. Two terms give "(:ID0, :VALOR0), (:ID1,
        // :VALOR1)".
        valores << QStringLiteral("(:ID%1, :VALOR%1)").arg(termos.size());
        termos.append({q->Fields(0).AsFloat(), cg::roundHalfEven(valorTotal * q->Fields(1).AsFloat() / 100, 2)});
    }
    // The stored cash is refreshed along with the value, found through the order's company and the
    // term's own date, with 0 for a day without a row. The order id in the WHERE confines the
    // update to this order's terms.
    auto u = ConsultaOrdemCompra(
        {QStringLiteral("UPDATE TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
         QStringLiteral("   SET VALOR_PARCELA = V.VALOR,"),
         QStringLiteral("       CAIXA_DISPONIVEL = NVL((SELECT MAX(A.CAIXA_DISPONIVEL) FROM TORVA_PEC.ALCADA_COMPRA_DIARIA A"),
         QStringLiteral("                                JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.CODIGO_EMPRESA = A.CODIGO_EMPRESA"),
         QStringLiteral("                               WHERE O.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO AND A.DATA = F.DATA), 0)"),
         QStringLiteral("  FROM (VALUES ") + valores.join(QStringLiteral(", ")) + QStringLiteral(") V (ID, VALOR)"),
         QStringLiteral(" WHERE F.ID_FORMA_PAGAMEN_ORDEM_COMPRA = CAST(V.ID AS numeric) AND F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    for (int i = 0; i < termos.size(); ++i) {
        u->ParamByName(QStringLiteral("ID%1").arg(i)).setAsFloat(termos[i].first);
        u->ParamByName(QStringLiteral("VALOR%1").arg(i)).setAsFloat(termos[i].second);
    }
    u->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    u->ExecSQL();
}

// Works on its own copy of the term, so the type set by VerificaTermo and the new id reach the
// database but not the caller's object. An empty row returns with neither a refusal nor gravado
// set, which is how the caller tells a dropped row from a stored one.
ResultadoTermo GravaTermo(TermoPagamento t, double codigoEmpresa)
{
    ResultadoTermo r;
    const bool temCodigo = !t.codigo.isNull() && !t.codigo.toString().trimmed().isEmpty();
    if (!temCodigo && t.percentual.isNull())
        return r; // an empty row is dropped
    const VerificacaoTermo v = VerificaTermo(t);
    if (v.recusa) {
        r.recusa = v.recusa;
        r.cancela = v.cancela;
        return r;
    }
    // The total is the one stored in the order, not one computed here, so the instalment reflects
    // the last totals written. A later change of the total reaches it through
    // atualizaValorParcelas.
    const double total = BuscaValor(QStringLiteral("TORVA_PEC.ORDEM_COMPRA_GADO"), QStringLiteral("NVL(VALOR_TOTAL, 0)"),
                                    QStringLiteral("ID_ORDEM_COMPRA_GADO"), {}, double(t.idOrdem))
                             .toDouble();
    const CaixaParcela c = calculaCaixaDisponivelParcela(codigoEmpresa, t.data, total, numero(t.percentual).value_or(0));
    cg::UpdateSQL upd;
    PreparaAtualizacaoFormaPagamento(upd);
    // Must be decided before the id is assigned, since afterwards a new term would look like an
    // existing one and be sent as an update.
    const bool novo = t.id == 0;
    if (novo)
        t.id = qint64(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_FORMA_PAGAMENTO_COMPRA")));
    auto q = ConsultaOrdemCompra(novo ? upd.InsertSQL().Lines() : upd.ModifySQL().Lines());
    // Insert and update have different parameters: the insert lacks the OLD_ key, the update lacks
    // the new key and the order id. Looking each name up first lets one list of values serve both,
    // but a misspelled name is skipped without an error.
    const auto poe = [&](const QString& nome, const QVariant& valor) {
        if (cg::Param* p = q->ParamsList().FindParam(nome))
            p->setValue(valor);
    };
    // Code and percentage are bound as numbers even when they were typed as text; what can't be
    // read as a number is bound as null.
    poe(QStringLiteral("Código"), numero(t.codigo) ? QVariant(*numero(t.codigo)) : QVariant());
    poe(QStringLiteral("Percentual"), numero(t.percentual) ? QVariant(*numero(t.percentual)) : QVariant());
    poe(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), double(t.id));
    poe(QStringLiteral("OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA"), double(t.id));
    poe(QStringLiteral("ID_ORDEM_COMPRA_GADO"), double(t.idOrdem));
    poe(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), t.sequencialEspecieTitulo);
    poe(QStringLiteral("FORMA_PAGAMENTO"), t.formaPagamento);
    poe(QStringLiteral("Data"), t.data.isValid() ? QVariant(t.data) : QVariant());
    poe(QStringLiteral("VALOR_PARCELA"), c.valorParcela);
    poe(QStringLiteral("CAIXA_DISPONIVEL"), c.caixa);
    EmTransacao([&] { q->ExecSQL(); });
    r.gravado = true;
    return r;
}

// Runs no check of its own and returns nothing, so whatever should stop a deletion has to be
// settled before the call. An id without a row deletes nothing.
void ExcluiTermo(qint64 idTermo)
{
    cg::UpdateSQL upd;
    PreparaAtualizacaoFormaPagamento(upd);
    auto q = ConsultaOrdemCompra(upd.DeleteSQL().Lines());
    q->ParamByName(QStringLiteral("OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA")).setAsFloat(double(idTermo));
    EmTransacao([&] { q->ExecSQL(); });
}

// The filter hides the forms that VerificaTermo would refuse for having too few days. The
// negotiated term is rounded up, so 27.5 becomes DIAS >= 28, which keeps the same forms as the
// check and puts no decimal separator into the text. Outside that condition all forms are listed.
QString SqlPesquisaFormaPagamento(int validarCotaOc, int informarPrecoTabelaOc, double diasPrazoNegociado)
{
    QString sql = QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO \"Código\", DESCRICAO \"Descrição\", DATA \"Data\", DIAS \"Dias\","
                                 " TIPO \"Tipo\" FROM TORVA_MAT.FORMA_PAGAMENTO");
    if (validarCotaOc == 2 && informarPrecoTabelaOc == 1 && diasPrazoNegociado > 0)
        sql += QStringLiteral(" WHERE DIAS >= %1").arg(QString::number(qint64(std::ceil(diasPrazoNegociado))));
    return sql + QStringLiteral(" ORDER BY DESCRICAO");
}

QString SqlPesquisaEspecieTitulo()
{
    return QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO \"Sequência\", CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\""
                          " FROM TORVA_FIN.ESPECIE_TITULO ORDER BY CODIGO_ESPECIE");
}

// The series of days runs to the business day given for base date + 30, which leaves room for
// weekends and holidays. dias_uteis over a single day tells whether it counts, and the numbering
// happens after that filter, so N <= 7 counts business days only: from a Friday without holidays,
// up to the Monday of the second week after. The date casts drop any time part before the join.
QStringList SqlAlcadaCompraDiaria()
{
    // Exactly the first seven business days from the base date, each with the sums of the company's
    // rows of that day (zeros for a day without a row).
    return {QStringLiteral("SELECT D.DATA, NVL(SUM(A.CAIXA_PREVISTO), 0) CAIXA_PREVISTO, NVL(SUM(A.VALOR_COMPRADO), 0) VALOR_COMPRADO,"),
            QStringLiteral("       NVL(SUM(A.VALOR_FATURADO), 0) VALOR_FATURADO, NVL(SUM(A.REALIZADO), 0) REALIZADO,"),
            QStringLiteral("       NVL(SUM(A.CAIXA_DISPONIVEL), 0) CAIXA_DISPONIVEL,"),
            QStringLiteral("       NVL(SUM(NVL(A.VALOR_COMPRADO, 0) + NVL(A.VALOR_FATURADO, 0)), 0) VALOR_TOTAL"),
            QStringLiteral("  FROM (SELECT U.DATA FROM (SELECT G.DATA, ROW_NUMBER() OVER (ORDER BY G.DATA) N"),
            QStringLiteral("                             FROM (SELECT CAST(S AS date) DATA"),
            QStringLiteral("                                     FROM generate_series(CAST(:data_base AS date),"),
            QStringLiteral("                                          CAST(torva_fin.pkg_financeiro.dia_util(:codigo_empresa,"),
            QStringLiteral("                                               CAST(:data_base AS date) + 30) AS date), interval '1 day') S) G"),
            QStringLiteral("                            WHERE torva.dias_uteis(:codigo_empresa, G.DATA, G.DATA) = 1) U"),
            QStringLiteral("         WHERE U.N <= 7) D"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.ALCADA_COMPRA_DIARIA A ON A.CODIGO_EMPRESA = :codigo_empresa AND CAST(A.DATA AS date) = D.DATA"),
            QStringLiteral(" GROUP BY D.DATA"),
            QStringLiteral(" ORDER BY D.DATA")};
}

void FormatosAlcadaCompraDiaria(cg::Query& q)
{
    for (const char* c : {"CAIXA_PREVISTO", "VALOR_COMPRADO", "VALOR_FATURADO", "REALIZADO", "CAIXA_DISPONIVEL", "VALOR_TOTAL"})
        if (cg::Field* f = q.FindField(QLatin1String(c)))
            f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

// Today is passed in and is itself accepted. An invalid date passes too, so a required date must
// be checked elsewhere.
std::optional<cg::Refusal> VerificaDataBase(const QDate& data, const QDate& hoje)
{
    if (data.isValid() && data < hoje)
        return cg::Refusal::warning(QStringLiteral("A Data Base não pode ser menor que a data de hoje!"));
    return std::nullopt;
}
