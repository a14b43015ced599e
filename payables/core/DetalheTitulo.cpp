/*
 * Supplies the SQL that lists, writes and totals the cost lines of a payable title, has those
 * lines generated from an entry invoice, and checks a title's split and due date. The statements
 * are returned as text with named parameters for the caller to bind; the line generation is the
 * one change executed here, in its own transaction. GeraCustoAplica answers whether generation is
 * due and GeraCustoTituloPagar carries it out without asking again, so the caller has to call them
 * in that order. The split and term checks read the stored cost lines, so lines still being edited
 * on screen do not count until they are posted.
 */
#include "payables/core/DetalheTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

// The commitment is an inner join, so a line without a matching commitment is not listed, while
// the left joins keep lines that have no cost object or history. The CASE gives a line without a
// cost object a NULL description instead of empty brackets; object 12 named FROTA reads "(12)
// FROTA".
QString SqlCustoTituloPagar()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ C.SEQUENCIAL_TITULO_PAGAR, C.ID_CUSTO_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, C.VALOR,"
        " C.CODIGO_EMPENHO, C.ORIGEM,"
        " CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL"
        "      ELSE '(' || TRIM(CAST(C.CODIGO_OBJETO_CUSTO AS text)) || ') ' || TRIM(O.DESCRICAO) END"
        "   AS DESCRICAO_OBJETO_CUSTO,"
        " '(' || TRIM(CAST(C.CODIGO_EMPENHO AS text)) || ') ' || TRIM(E.DESCRICAO) AS DESCRICAO_EMPENHO,"
        " C.OBSERVACAO, C.ID_HISTORICO, H.CODIGO_HISTORICO, H.DESCRICAO AS DESCRICAO_HISTORICO"
        " FROM TORVA_FIN.CUSTO_TITULO_PAGAR C"
        " JOIN TORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO"
        " LEFT JOIN TORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO"
        " LEFT JOIN TORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
        " ORDER BY C.CODIGO_OBJETO_CUSTO");
}

// A NULL amount is stored as 0 here, whereas the update writes the amount exactly as bound. ORIGEM
// is read by the listing but set by neither statement.
QString SqlInsereCustoTitulo()
{
    return QStringLiteral(
        "INSERT /*PRG #4044*/ INTO TORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO,"
        " CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO)"
        " VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, NVL(:VALOR, 0),"
        " :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)");
}

// The row is found by the OLD_ key and the key itself is not rewritten. The title number is among
// the columns set, so it must be bound to the line's own title or the line moves to another one.
QString SqlAlteraCustoTitulo()
{
    return QStringLiteral(
        "UPDATE /*PRG #4044*/ TORVA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,"
        " CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR,"
        " OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO"
        " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
}

QString SqlExcluiCustoTitulo()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM TORVA_FIN.CUSTO_TITULO_PAGAR"
                          " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
}

// The inner join returns no row at all for a title without lines, so an empty result has to be
// read as nothing distributed. A title of 1000 with lines of 300 and 200 gives 500 distributed and
// 500 remaining; lines above the title's value give a negative remainder.
QString SqlTotalCusto()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ SUM(C.VALOR) AS VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) AS A_DISTRIBUIR"
        " FROM TORVA_FIN.TITULO_PAGAR T"
        " JOIN TORVA_FIN.CUSTO_TITULO_PAGAR C ON C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
        " GROUP BY T.VALOR");
}

// TRUNC drops the time of day, so the value is asked for the current date of the database server,
// not of the workstation.
QString SqlValorAtualizado()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ TORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE))"
        " AS VALOR_ATUALIZADO FROM TORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar");
}

bool GeraCustoAplica(qint64 chave, bool temNota, bool valorAlterado, const QDate& emissao)
{
    if (!temNota || !emissao.isValid())
        return false;
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/ c.data_sistema_custo_ne,"
        " EXISTS (SELECT 1 FROM torva_fin.custo_titulo_pagar l WHERE l.sequencial_titulo_pagar = :SEQUENCIAL)"
        " FROM torva.config_torva c"));
    q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(chave);
    q->Open();
    // Without a configured start date, generation never applies.
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return false;
    // Existing lines are kept unless the title's value changed; a title with no lines goes on to
    // the date test either way.
    const bool temLinhas = q->Fields(1).AsBoolean();
    if (temLinhas && !valorAlterado)
        return false;
    // The start day itself counts: with a start on the 10th, an issue date on the 10th qualifies
    // and one on the 9th does not.
    return q->Fields(0).AsDate() <= emissao;
}

// Returns nothing on success and the message to show on failure. The connection is obtained before
// the try, so an error there reaches the caller as an exception instead of a message.
std::optional<QString> GeraCustoTituloPagar(qint64 nota, qint64 chave, const QDate& vencimento)
{
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    try {
        cg::Transaction transacao(db);
        auto bloco = consultaTitulos(QStringLiteral(
            "BEGIN /*PRG #4044*/ TORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,"
            " :SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); END;"));
        bloco->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsInteger(nota);
        bloco->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(chave);
        if (vencimento.isValid())
            bloco->ParamByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(vencimento);
        else
            bloco->ParamByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
        bloco->ExecSQL();
        // Reached only when the block ran without throwing; an error in it jumps to the catch
        // before the commit.
        transacao.commit();
    } catch (const cg::Error& e) {
        return QStringLiteral("Erro ao atualizar a Distribuição Financeira. (%1)").arg(e.message());
    }
    return std::nullopt;
}

std::optional<cg::Refusal> VerificaRateio(qint64 chave, const QString& codigoEspecie, double valor,
                                          bool ativaOuDesativa)
{
    if (!ativaOuDesativa || valor == 0)
        return std::nullopt;
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/"
        " (SELECT e.obrigatorio_rateio_custo_pagar FROM torva_fin.especie_titulo e"
        "   WHERE e.codigo_especie = :CODIGO_ESPECIE LIMIT 1),"
        " (SELECT SUM(c.valor) FROM torva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = :sequencial_titulo)"
        " AS TOTAL FROM dual"));
    q->ParamByName(QStringLiteral("CODIGO_ESPECIE")).setAsString(codigoEspecie);
    q->ParamByName(QStringLiteral("sequencial_titulo")).setAsInteger(chave);
    q->Open();
    // The scalar subqueries over dual always yield one row, so no empty check is needed. An
    // unknown title kind gives NULL and is treated as one that does not require a split.
    if (q->Fields(0).IsNull() || q->Fields(0).AsInteger() != 1)
        return std::nullopt;
    return ComparaRateio(q->Fields(1).AsFloat(), valor);
}

// Compares the amounts as formatted to two decimals, so binary rounding noise cannot cause a
// refusal: 0.1 + 0.2 and 0.3 both become 0.30. The message shows the same texts that were
// compared.
std::optional<cg::Refusal> ComparaRateio(double total, double valor)
{
    const QString mascara = QStringLiteral("##,###,###,##0.00");
    const QString textoValor = cg::formatFloat(mascara, valor);
    const QString textoTotal = cg::formatFloat(mascara, total);
    if (textoValor == textoTotal)
        return std::nullopt;
    return cg::Refusal::error(QStringLiteral("O total do rateio custo ( %1 ) não confere com o \r\nvalor do título ( %2 ) !")
                                  .arg(textoTotal, textoValor));
}

std::optional<qint64> MoedaNacional()
{
    auto q = consultaTitulos(QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM torva.config_torva"));
    q->Open();
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsInteger();
}

// Replaces characters one for one, so the length stays the same: "NÃO@1" becomes "NAO.1".
// Characters in neither list, such as Ç, pass unchanged.
QString LimpaNumeroTitulo(const QString& numero)
{
    static const QString pontos = QStringLiteral("$@^`~ª´º");
    static const QString acentos[] = {QStringLiteral("ÀÁÂÃÄ"), QStringLiteral("ÈÉÊË"), QStringLiteral("ÌÍÎÏ"),
                                      QStringLiteral("ÒÓÔÕÖ"), QStringLiteral("ÙÚÛÜ"), QStringLiteral("àáâãä"),
                                      QStringLiteral("èéêë"),  QStringLiteral("ìíîï"), QStringLiteral("òóôõö"),
                                      QStringLiteral("ùúûü")};
    // Each letter stands at the index of its accent group above; both lists must keep the same
    // order and the loop's count of 10.
    static const char letras[] = "AEIOUaeiou";
    QString limpo = numero;
    for (QChar& c : limpo) {
        if (pontos.contains(c)) {
            c = QLatin1Char('.');
            continue;
        }
        for (int i = 0; i < 10; ++i)
            if (acentos[i].contains(c))
                c = QLatin1Char(letras[i]);
    }
    return limpo;
}

std::optional<cg::Refusal> VerificaPrazoFechamento(qint64 chave, qint64 empresaLocal, const QDate& emissao,
                                                   const QDate& vencimento, bool alterado, bool modificado)
{
    if (!alterado)
        return std::nullopt;
    // One read: the company's minimum, the commitments' smallest and whether the title is the
    // destination of a conversion.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/"
        " (SELECT p.dias_minimo_vencimento FROM torva_fin.parametros p WHERE p.codigo_empresa = :empresa),"
        " (SELECT NVL(MIN(e.dias_minimo_vencimento), -1) FROM torva_fin.custo_titulo_pagar c"
        "   JOIN torva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = c.sequencial_titulo_pagar"
        "   JOIN torva_fin.parametros p ON p.codigo_empresa = t.codigo_empresa"
        "   JOIN torva_fin.parametros_empenho e ON e.id_parametro = p.id_parametro AND e.codigo_empenho = c.codigo_empenho"
        "   WHERE t.sequencial_titulo_pagar = :chave),"
        " EXISTS (SELECT 1 FROM torva_fin.item_conversao_pagar i WHERE i.sequencial_titulo_destino = :chave),"
        " EXISTS (SELECT 1 FROM torva_fin.parametros p WHERE p.codigo_empresa = :empresa)"
        " FROM dual"));
    q->ParamByName(QStringLiteral("empresa")).setAsInteger(empresaLocal);
    q->ParamByName(QStringLiteral("chave")).setAsInteger(chave);
    q->Open();
    const bool temLinha = q->Fields(3).AsBoolean();
    qint64 minimo = q->Fields(0).AsInteger();
    // Stays 0 when a date is invalid or the company has no parameter row, and is negative when the
    // due date precedes the issue date.
    const qint64 prazo = temLinha && emissao.isValid() && vencimento.isValid() ? emissao.daysTo(vencimento) : 0;
    const qint64 doEmpenho = q->Fields(1).AsInteger();
    // The smallest commitment minimum replaces the company's even when it is lower or 0; -1 means
    // none was found. With a company minimum of 10 and commitments of 5 and 20, the limit is 5 and
    // a term of 7 days passes; without commitment minimums it would be refused.
    if (doEmpenho >= 0)
        minimo = doEmpenho;
    // A minimum of 0 turns the check off, and a term equal to the minimum is accepted.
    if (minimo <= 0 || prazo >= minimo || q->Fields(2).AsBoolean() || modificado)
        return std::nullopt;
    return cg::Refusal::information(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo),
                                    QStringLiteral("DBDateEdit2"));
}
