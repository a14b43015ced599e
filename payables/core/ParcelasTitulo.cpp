/*
 * Generates the installments of a payable title by copying the stored source row. GeraParcelas
 * leads: it checks the typed request, asks for confirmation, lets the caller save the source, and
 * only then reads it back and checks its cost distribution. The number and due-date helpers are
 * pure functions that fill two parallel lists, one entry per installment. A single SQL statement
 * takes those lists and writes the titles and their cost lines together, so its outcome is all or
 * nothing.
 */
#include "payables/core/ParcelasTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "payables/core/DetalheTitulo.h"
#include "platform/core/Formats.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"

#include <memory>

namespace {


// Control name carried by the refusals that send the user back to the quantity, including a
// declined confirmation and a duplicate number.
const QString kFocoQuantidade = QStringLiteral("Edit1");

// The texts as the server reads an array literal: each element quoted, its quotes and
// backslashes escaped (bound as a value, never part of a statement's text).
QString literalDeLista(const QStringList& itens)
{
    // Two items give {"12-1","12-2"}, and a quote inside an item is written as \" so it cannot end
    // the element early. An empty list gives {}.
    QString r = QStringLiteral("{");
    for (const QString& item : itens) {
        // A length above 1 means an element already follows the opening brace, so the comma goes
        // between elements and not before the first.
        if (r.size() > 1)
            r += u',';
        r += u'"';
        for (const QChar c : item) {
            if (c == u'"' || c == u'\\')
                r += u'\\';
            r += c;
        }
        r += u'"';
    }
    return r + u'}';
}

// The source title as the generation reads it.
struct Origem {
    QString numero;
    double valor = 0;
    QString origem;
    qint64 empresa = 0;
    qint64 especie = 0;
    qint64 fornecedor = 0;
    bool temNota = false;
    qint64 nota = 0;
};

// Reads the stored row, not what the window holds, so unsaved edits are not seen here. Returns
// nothing when the key has no title.
std::optional<Origem> leOrigem(qint64 chave)
{
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG#6123*/ t.numero_titulo, t.valor, t.origem, t.codigo_empresa, t.sequencial_especie_titulo,"
        " t.codigo_fornecedor, t.sequencial_nota_entrada"
        " FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :SEQUENCIAL"));
    q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(chave);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    // The fields are read by position, so this order must follow the column order of the SELECT
    // above.
    Origem o;
    o.numero = q->Fields(0).AsString();
    o.valor = q->Fields(1).AsFloat();
    o.origem = q->Fields(2).AsString();
    o.empresa = q->Fields(3).AsInteger();
    o.especie = q->Fields(4).AsInteger();
    o.fornecedor = q->Fields(5).AsInteger();
    o.temNota = !q->Fields(6).IsNull();
    o.nota = q->Fields(6).AsInteger();
    return o;
}

int ultimoDiaDoMes(const QDate& d) { return d.daysInMonth(); }

} // namespace

// Works on 1-based positions where 0 means "no dash". For "123-2/5", primeiro is 4, segundo 6,
// inicio 5 and fim 5, which gives prefix "123", installment 2 and suffix "5".
NumeroTitulo DivideNumeroTitulo(const QString& numero)
{
    QString f = numero;
    // Swapping one character for another keeps the length, so positions found in f are valid in
    // numero too; prefix and suffix are cut from numero and keep their characters as written.
    f.replace(u'/', u'-');
    const int primeiro = f.indexOf(u'-') + 1;                                   // 1-based, 0 when none
    const int segundo = primeiro > 0 ? f.indexOf(u'-', primeiro) + 1 : 0;       // 1-based, 0 when none
    const int inicio = primeiro + 1;
    const int fim = segundo - 1;

    NumeroTitulo r;
    if (inicio - 2 > 0)
        r.prefixo = numero.left(inicio - 2);
    if (fim > 0)
        r.sufixo = numero.mid(fim + 1, 100);
    // Without a second dash fim is -1, so the installment runs to the end of the text. Without any
    // dash inicio is 1 and the whole text is tried as the installment, with an empty prefix.
    QString parcela = fim < inicio ? f.mid(inicio - 1, 100) : f.mid(inicio - 1, fim - inicio + 1);
    parcela = parcela.trimmed();
    // "123-" has nothing after the dash and counts as installment 1, so the next number generated
    // from it is 123-2.
    if (parcela.isEmpty())
        parcela = QStringLiteral("1");
    bool ok = false;
    const qint64 n = parcela.toLongLong(&ok);
    if (ok)
        r.parcela = n;
    return r;
}

// The suffix is joined with "/" whatever separator the source used: "12-1-3" splits into 12, 1 and
// 3, and its installment 2 becomes "12-2/3".
QString NumeroParcela(const NumeroTitulo& numero, qint64 n)
{
    QString texto = numero.prefixo + u'-' + QString::number(n);
    if (!numero.sufixo.isEmpty())
        texto += u'/' + numero.sufixo;
    return texto;
}

// Moves from the first of the month so that addMonths cannot shorten the day, then picks the day
// itself. 31 January plus one month gives the last day of February, and 28 February of a common
// year plus one month gives 31 March, because a month end stays a month end. 30 January is cut to
// February's last day by qMin.
QDate SomaMeses(const QDate& data, int meses)
{
    const QDate inicioMes = QDate(data.year(), data.month(), 1).addMonths(meses);
    const int ultimo = ultimoDiaDoMes(inicioMes);
    const int dia = data.day() == ultimoDiaDoMes(data) ? ultimo : qMin(data.day(), ultimo);
    return QDate(inicioMes.year(), inicioMes.month(), dia);
}

// Each date is counted from the base and not from the previous installment, so a day shortened in
// February returns in March. In projection mode, base 10 January of a common year, i = 2 and dias
// = 30 give 11 March.
QDate VencimentoParcela(PrazoParcela prazo, const QDate& base, int i, int dias)
{
    switch (prazo) {
    case PrazoParcela::DataFixa:
        return base;
    case PrazoParcela::DiaFixo:
        return SomaMeses(base, i);
    case PrazoParcela::ProjecaoDias:
        break;
    }
    // The product is widened to 64 bits before multiplying, so a large count or interval does not
    // overflow int.
    return base.addDays(static_cast<qint64>(i) * dias);
}

QString SqlPesquisaEmpresaLocal()
{
    return QStringLiteral("SELECT /*PRG#6123*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\""
                          " FROM torva_fis.empresa"
                          " WHERE codigo_empresa IN (SELECT codigo_empresa FROM torva.empresas_permitidas)");
}

// Reads stored values only, so pending edits must be saved before the call. A missing title, a
// value of zero or a species whose flag is not 1 passes without comparing anything.
std::optional<cg::Refusal> VerificaRateio(qint64 chave)
{
    auto q = consultaTitulos(QStringLiteral(
        "SELECT e.obrigatorio_rateio_custo_pagar, t.valor,"
        " (SELECT SUM(c.valor) FROM torva_fin.custo_titulo_pagar c"
        "   WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar) AS total"
        " FROM torva_fin.titulo_pagar t"
        " LEFT JOIN torva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"
        " WHERE t.sequencial_titulo_pagar = :sequencial_titulo"));
    q->ParamByName(QStringLiteral("sequencial_titulo")).setAsInteger(chave);
    q->Open();
    if (q->IsEmpty() || q->Fields(1).AsFloat() == 0 || q->Fields(0).AsInteger() != 1)
        return std::nullopt;
    // The sum of the cost lines goes first and the title's value second.
    return ComparaRateio(q->Fields(2).AsFloat(), q->Fields(1).AsFloat());
}

// With source lines of 60 and 40 and valor 90, the first stays 60 and the last becomes 40 + (90 -
// 100) = 30. The NOT EXISTS test makes a second call for the same title write nothing and return
// 0, as does a source without cost lines.
int CopiaCustoParcela(double valor, qint64 nova, qint64 origem)
{
    // The last line (by its key) takes the difference, so the copy adds up to the installment.
    auto q = consultaTitulos(QStringLiteral(
        "INSERT /*PRG#6123*/ INTO torva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_objeto_custo, valor,"
        " codigo_empenho, origem, id_custo_titulo_pagar, id_historico)"
        " SELECT :NOVA, c.codigo_objeto_custo,"
        "  CASE WHEN row_number() OVER (ORDER BY c.id_custo_titulo_pagar) = count(1) OVER ()"
        "       THEN c.valor + (:VALOR - sum(c.valor) OVER ()) ELSE c.valor END,"
        "  c.codigo_empenho, c.origem, TORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, c.id_historico"
        " FROM torva_fin.custo_titulo_pagar c"
        " WHERE c.sequencial_titulo_pagar = :ORIGEM"
        "   AND NOT EXISTS (SELECT 1 FROM torva_fin.custo_titulo_pagar n WHERE n.sequencial_titulo_pagar = :NOVA)"));
    q->ParamByName(QStringLiteral("NOVA")).setAsInteger(nova);
    q->ParamByName(QStringLiteral("VALOR")).setAsFloat(valor);
    q->ParamByName(QStringLiteral("ORIGEM")).setAsInteger(origem);
    q->ExecSQL();
    return q->RowsAffected();
}

// The order of the steps matters: input that can be judged without the database is refused before
// the question, and the source is saved before it is read. A result with no refusal and
// ultimaChave 0 means that gravaOrigem stopped the run.
GeracaoParcelas GeraParcelas(const PedidoParcelas& pedido, cg::Questions& perguntas,
                             const std::function<bool()>& gravaOrigem)
{
    const QString texto = pedido.quantidade.trimmed();
    const std::optional<qint64> quantidade = cg::tryStrToInt(texto);
    if (!quantidade) // empty, or no whole number
        return {cg::Refusal::error(QStringLiteral("Digite a quantidade de parcelas !"), kFocoQuantidade)};
    if (*quantidade <= 0)
        return {cg::Refusal::information(QStringLiteral("Nenhuma parcela foi gerada!"), kFocoQuantidade)};
    // Stays 0 in the other two modes, where VencimentoParcela does not use it and the typed
    // interval is not even parsed.
    int dias = 0;
    if (pedido.prazo == PrazoParcela::ProjecaoDias) {
        const std::optional<qint64> intervalo = cg::tryStrToInt(pedido.intervalo.trimmed());
        if (!intervalo)
            return {cg::Refusal::error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(pedido.intervalo),
                                       QStringLiteral("Edit2"))};
        dias = static_cast<int>(*intervalo);
    }
    // A declined question returns a refusal with an empty text; it carries only the control to go
    // back to.
    if (!perguntas.confirm(QStringLiteral("Confirma a criação das parcelas?")))
        return {cg::Refusal{cg::MessageKind::Information, {}, kFocoQuantidade, {}}};
    // Must run before leOrigem, VerificaRateio and the insert, which all read the stored source;
    // otherwise the installments would copy the values from before the edit.
    if (gravaOrigem && !gravaOrigem())
        return {};

    const std::optional<Origem> origem = leOrigem(pedido.chaveOrigem);
    if (!origem)
        return {cg::Refusal::error(QStringLiteral("O título %1 não existe mais.").arg(pedido.chaveOrigem))};
    // Skipped when the title is not open for editing; the installments then copy the cost lines
    // without this check.
    if (pedido.ativaOuDesativa)
        if (std::optional<cg::Refusal> recusa = VerificaRateio(pedido.chaveOrigem))
            return {recusa};
    if (pedido.previsao) {
        if (pedido.empresaLocal.trimmed().isEmpty())
            return {cg::Refusal::error(QStringLiteral("É necessário informar a Empresa Local!  "),
                                       QStringLiteral("EditEmpresaLocal"))};
        if (!pedido.dataEmissao.isValid())
            return {cg::Refusal::error(QStringLiteral("É necessário informar data de Emissão!  "),
                                       QStringLiteral("cxDateEdit2"))};
    }
    // "P" also steers the statement below: it takes the typed issue date and collection place in
    // place of the source's, and leaves out the invoice rest.
    const QString origemParcela = pedido.previsao ? QStringLiteral("P") : origem->origem;
    const NumeroTitulo numero = DivideNumeroTitulo(origem->numero);
    // The first installment follows the source's, or is 1 when the source's is no whole number.
    qint64 n = numero.parcela.value_or(0);

    // Every installment and its cost lines in one statement, so the round trips stay the same
    // however many there are: the numbers and due dates go as arrays, each installment copies the
    // source, the last one takes the rest of the entry invoice (its total less the titles already
    // on it, the other new installments included) when there is a rest, and each copy of the cost
    // lines has its last line (by key) take the difference to the installment's value. A number
    // that exists already writes nothing.
    QStringList numeros;
    QStringList vencimentos;
    numeros.reserve(qsizetype(*quantidade));
    vencimentos.reserve(qsizetype(*quantidade));
    // Both lists grow in step, because the statement pairs them by position. From "123-2/5" with a
    // quantity of 3, n is 2 and the numbers are 123-3/5, 123-4/5 and 123-5/5.
    for (qint64 i = 1; i <= *quantidade; ++i) {
        numeros << NumeroParcela(numero, n + i);
        vencimentos << VencimentoParcela(pedido.prazo, pedido.dataBase, static_cast<int>(i), dias).toString(Qt::ISODate);
    }
    // For an invoice of 1000 whose only title is a source of 300, three installments leave a rest
    // of 1000 - 300 - 2 * 300 = 100 for the last. A rest of zero or less, or no invoice, keeps the
    // source's value. The CTE novas is materialized so each key is drawn once and is the same in
    // the insert and the result. The cost lines join the rows returned by titulos, since a
    // statement does not see its own inserts in the table. The outer LEFT JOIN returns a row even
    // when duplicates leave novas empty.
    auto gera = consultaTitulos(QStringLiteral(
        "WITH /*PRG#6123*/ origem AS (SELECT * FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = :SEQUENCIAL),"
        " parcelas AS MATERIALIZED (SELECT p.i, p.numero, CAST(p.vencimento AS timestamp) AS vencimento"
        "   FROM unnest(CAST(:NUMEROS AS text[]), CAST(:VENCIMENTOS AS date[])) WITH ORDINALITY AS p(numero, vencimento, i)),"
        " duplicados AS (SELECT count(*) AS n FROM torva_fin.titulo_pagar t JOIN origem o"
        "   ON t.codigo_empresa = o.codigo_empresa AND t.sequencial_especie_titulo = o.sequencial_especie_titulo"
        "  AND t.codigo_fornecedor = o.codigo_fornecedor WHERE t.numero_titulo IN (SELECT numero FROM parcelas)),"
        " resto AS (SELECT NVL((N.VALOR_TOTAL - SUM(NVL(T.VALOR,0))),0) - (:QUANTIDADE - 1) * MAX(o.valor) AS resto"
        "   FROM origem o JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = o.sequencial_nota_entrada"
        "   JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
        "  WHERE :ORIGEM <> 'P' GROUP BY N.VALOR_TOTAL),"
        " novas AS MATERIALIZED (SELECT p.i, p.numero, p.vencimento, torva_fin.sq_titulo_pagar.nextval AS nova,"
        "   CASE WHEN p.i = :QUANTIDADE AND (SELECT resto FROM resto) > 0 THEN (SELECT resto FROM resto) ELSE o.valor END AS valor"
        "   FROM parcelas p CROSS JOIN origem o WHERE (SELECT n FROM duplicados) = 0),"
        " titulos AS (INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, data_emissao,"
        " data_vencimento_original, data_vencimento, valor, numero_titulo, origem, codigo_usuario, usuario_criacao,"
        " codigo_empresa_local, codigo_empenho, codigo_fornecedor, multa, mora_diaria, desconto, tipo_desconto,"
        " data_desconto, sequencial_especie_titulo, abatimento, despesas, codigo_empresa, codigo_indice,"
        " numero_titulo_banco, codigo_objeto_custo, codigo_banco, desconto_diario, sequencial_nota_entrada,"
        " juros_multa, juros_mora, id_contrato, valor_juros, observacao, modalidade_pagamento, campo_livre,"
        " codigo_agencia_fornecedor, digito_agencia_fornecedor, codigo_banco_fornecedor, conta_corrente_fornecedor,"
        " digito_conta_fornecedor, tipo_documento, finalidade_doc, tipo_conta, instrucao, carteira, fator_vencimento,"
        " digito_codigo_barra, nosso_numero)"
        " SELECT n.nova, CASE WHEN :ORIGEM = 'P' THEN CAST(:DATA_EMISSAO AS timestamp) ELSE o.data_emissao END,"
        " n.vencimento, n.vencimento, n.valor, n.numero, :ORIGEM, (SELECT uid FROM dual), upper(USER),"
        " CASE WHEN :ORIGEM = 'P' THEN CAST(:CODIGO_EMPRESA_LOCAL AS numeric) ELSE o.codigo_empresa_local END,"
        " o.codigo_empenho, o.codigo_fornecedor, o.multa, o.mora_diaria, o.desconto, o.tipo_desconto,"
        " o.data_desconto, o.sequencial_especie_titulo, o.abatimento, o.despesas, o.codigo_empresa, o.codigo_indice,"
        " o.numero_titulo_banco, o.codigo_objeto_custo, o.codigo_banco, o.desconto_diario, o.sequencial_nota_entrada,"
        " o.juros_multa, o.juros_mora, o.id_contrato, o.valor_juros, o.observacao, o.modalidade_pagamento, o.campo_livre,"
        " o.codigo_agencia_fornecedor, o.digito_agencia_fornecedor, o.codigo_banco_fornecedor, o.conta_corrente_fornecedor,"
        " o.digito_conta_fornecedor, o.tipo_documento, o.finalidade_doc, o.tipo_conta, o.instrucao, o.carteira,"
        " o.fator_vencimento, o.digito_codigo_barra, o.nosso_numero"
        " FROM novas n CROSS JOIN origem o ORDER BY n.i"
        " RETURNING sequencial_titulo_pagar, valor),"
        " custos AS (INSERT INTO torva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_objeto_custo, valor,"
        " codigo_empenho, origem, id_custo_titulo_pagar, id_historico)"
        " SELECT t.sequencial_titulo_pagar, c.codigo_objeto_custo,"
        "  CASE WHEN c.ultima THEN c.valor + (t.valor - c.soma) ELSE c.valor END,"
        "  c.codigo_empenho, c.origem, TORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, c.id_historico"
        " FROM titulos t CROSS JOIN (SELECT c.*, row_number() OVER (ORDER BY c.id_custo_titulo_pagar) = count(1) OVER ()"
        "   AS ultima, sum(c.valor) OVER () AS soma FROM torva_fin.custo_titulo_pagar c"
        "   WHERE c.sequencial_titulo_pagar = :SEQUENCIAL) c"
        " RETURNING 1)"
        " SELECT (SELECT n FROM duplicados) AS duplicados, n.nova, n.valor, n.numero, (SELECT count(*) FROM titulos) AS geradas,"
        " (SELECT count(*) FROM custos) AS custos"
        " FROM (SELECT 1) um LEFT JOIN novas n ON n.i = :QUANTIDADE"));
    gera->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(pedido.chaveOrigem);
    gera->ParamByName(QStringLiteral("NUMEROS")).setAsString(literalDeLista(numeros));
    // The dates travel as yyyy-MM-dd text, which the cast to date[] reads without depending on the
    // server's day and month order.
    gera->ParamByName(QStringLiteral("VENCIMENTOS")).setAsString(literalDeLista(vencimentos));
    // Must equal the length of both lists: it marks which installment is the last, enters the rest
    // calculation and selects the row that is returned.
    gera->ParamByName(QStringLiteral("QUANTIDADE")).setAsInteger(*quantidade);
    gera->ParamByName(QStringLiteral("ORIGEM")).setAsString(origemParcela);
    // Only a forecast fills these two; otherwise they are bound as null and the CASE on ORIGEM
    // takes the source's columns.
    if (pedido.previsao) {
        gera->ParamByName(QStringLiteral("DATA_EMISSAO")).setAsDate(pedido.dataEmissao);
        gera->ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setAsFloat(cg::strToFloat(pedido.empresaLocal));
    } else {
        gera->ParamByName(QStringLiteral("DATA_EMISSAO")).Clear();
        gera->ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).Clear();
    }
    // Opening the query also performs the inserts, since they are part of the same statement that
    // returns the summary row.
    gera->Open();
    // Checked before the other fields, because with a duplicate the key, value and number of the
    // last installment come back null and no title was inserted.
    if (gera->FieldByName(QStringLiteral("duplicados")).AsInteger() > 0)
        return {cg::Refusal::warning(QStringLiteral("Operação não permitida! Já existe um título a pagar com este "
                                                    "mesmo número, fornecedor, espécie e empresa!"),
                                     kFocoQuantidade)};
    // The returned row belongs to the last installment, so valorUltima already includes the
    // invoice rest when one was applied; geradas counts the titles actually inserted.
    GeracaoParcelas feito;
    feito.ultimaChave = gera->FieldByName(QStringLiteral("nova")).AsInteger();
    feito.valorUltima = gera->FieldByName(QStringLiteral("valor")).AsFloat();
    feito.ultimoNumero = gera->FieldByName(QStringLiteral("numero")).AsString();
    feito.geradas = int(gera->FieldByName(QStringLiteral("geradas")).AsInteger());
    perguntas.tell(cg::MessageKind::Information, QStringLiteral("Parcelas geradas com sucesso !"));
    return feito;
}
