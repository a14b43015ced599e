/*
 * Supplies the statements and row rules behind the upkeep of banks and of their boleto field
 * layout. The bank SELECT, INSERT and UPDATE are all generated from the same two column lists, so
 * what is read and what is written stay in step. The account number shown with a bank comes from a
 * joined table and is not saved itself: AntesGravarBanco has to turn it into the account's key,
 * through ContaCorrentePadrao, before the row is written. For the layout lines, SqlNomesCampo
 * offers the field names and VerificaNomeCampo checks against the same list.
 */
#include "payables/core/BancoRegistro.h"

#include "framework/routines/U_RotinasBanco.h"
#include "payment_modalities/core/U_CodBarBoleto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"

namespace {

// Serves both as a column of the generated statements and as the field name in bank and boleto
// layout rows.
const QString kBanco = QStringLiteral("CODIGO_BANCO");

// The bank columns the registry writes, the cheque layout excepted.
const QStringList& colunasBanco()
{
    // A column added here enters the SELECT, INSERT and UPDATE together, so it must exist in
    // TORVA_FIN.BANCO. Columns that are only read are added in SqlBancos instead.
    static const QStringList c{kBanco, QStringLiteral("NOME"), QStringLiteral("HOME_PAGE"),
                               QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("PROCEDURE_IMPRIME_BOLETO")};
    return c;
}

// The value written for a cheque layout column: its own, or the default when it is empty.
QString valorLayout(const QString& coluna)
{
    // One cheque is the default count, zero the default for the other measures:
    // COALESCE(:QUANTIDADE_CHEQUES, 1) but COALESCE(:LARGURA, 0). Only the INSERT uses this; the
    // UPDATE writes the parameter as it is, so a column emptied later is stored as null.
    const QString padrao = coluna == u"QUANTIDADE_CHEQUES" ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("COALESCE(:%1, %2)").arg(coluna, padrao);
}

} // namespace

const QStringList& ColunasLayoutCheque()
{
    // The names double as parameter names in the generated statements, so each must be spelled
    // exactly like its table column.
    static const QStringList c{
        QStringLiteral("QUANTIDADE_LINHAS"),      QStringLiteral("LARGURA"),
        QStringLiteral("IMPRESSAO_OITAVOS"),      QStringLiteral("QUANTIDADE_CHEQUES"),
        QStringLiteral("LINHA_VALOR"),            QStringLiteral("COLUNA_VALOR"),
        QStringLiteral("LINHA_EXTENSO1"),         QStringLiteral("COLUNA_EXTENSO1"),
        QStringLiteral("LINHA_EXTENSO2"),         QStringLiteral("COLUNA_EXTENSO2"),
        QStringLiteral("LINHA_NOMINAL"),          QStringLiteral("COLUNA_NOMINAL"),
        QStringLiteral("LINHA_DATA"),             QStringLiteral("COLUNA_DATA"),
        QStringLiteral("LINHA_ANO"),              QStringLiteral("COLUNA_ANO"),
        QStringLiteral("COLUNA_VALOR_CHEQUE2"),   QStringLiteral("COLUNA_EXTENSO1_CHEQUE2"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE2"), QStringLiteral("COLUNA_NOMINAL_CHEQUE2"),
        QStringLiteral("COLUNA_DATA_CHEQUE2"),    QStringLiteral("COLUNA_ANO_CHEQUE2"),
        QStringLiteral("COLUNA_VALOR_CHEQUE3"),   QStringLiteral("COLUNA_EXTENSO1_CHEQUE3"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE3"), QStringLiteral("COLUNA_NOMINAL_CHEQUE3"),
        QStringLiteral("COLUNA_DATA_CHEQUE3"),    QStringLiteral("COLUNA_ANO_CHEQUE3"),
    };
    return c;
}

QStringList SqlBancos()
{
    // Each name gets the prefix B. because the joined account table shares names such as NOME and
    // SEQUENCIAL_CONTA_CORRENTE, which would otherwise be ambiguous.
    QStringList colunas;
    for (const QString& c : colunasBanco())
        colunas << QStringLiteral("B.") + c;
    for (const QString& c : ColunasLayoutCheque())
        colunas << QStringLiteral("B.") + c;
    // These columns are read but left out of the generated INSERT and UPDATE, so a change to them
    // in the row is not stored by those statements.
    colunas << QStringLiteral("B.TAXA") << QStringLiteral("B.ENDERECO") << QStringLiteral("B.CIDADE")
            << QStringLiteral("B.CEP") << QStringLiteral("B.SEQUENCIAL_CONTA_GARANTIDA")
            << QStringLiteral("B.INCIDE_FLUXO") << QStringLiteral("B.SEQUENCIAL_CONTA_COBRANCA")
            << QStringLiteral("CC.NUMERO_CONTA") << QStringLiteral("CC.NOME NOME_CONTA_CORRENTE");
    // The outer join keeps banks that have no account. The two marker entries are ordinary SQL
    // comments, so the text runs as it stands, ordered by bank code.
    return {QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")),
            QStringLiteral("  FROM TORVA_FIN.BANCO B"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */"),
            QStringLiteral("ORDER BY B.CODIGO_BANCO")};
}

void PreparaAtualizacaoBanco(cg::UpdateSQL& atualizacao)
{
    // The three lists grow in the same loops because names and values are paired by position in
    // the INSERT.
    QStringList nomes, valores, atribuicoes;
    for (const QString& c : colunasBanco()) {
        nomes << c;
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    for (const QString& c : ColunasLayoutCheque()) {
        nomes << c;
        valores << valorLayout(c);
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    atualizacao.InsertSQL().setText(QStringLiteral("INSERT INTO TORVA_FIN.BANCO (%1) VALUES (%2)")
                                        .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The row is found by the code it had when read, since the code itself is among the columns
    // set: changing bank 10 to 12 runs SET CODIGO_BANCO = 12 where it was 10.
    atualizacao.ModifySQL().setText(QStringLiteral("UPDATE TORVA_FIN.BANCO SET %1 WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")
                                        .arg(atribuicoes.join(QStringLiteral(", "))));
    atualizacao.DeleteSQL().setText(QStringLiteral("DELETE FROM TORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"));
}

std::optional<qint64> ContaCorrentePadrao(const QVariant& codigoBanco, const QString& numeroConta)
{
    // One account number may exist at several banks. The bank's own account sorts first, then the
    // lowest key: if "123" has key 40 at bank 5 and key 12 at bank 7, bank 5 gets 40, and bank 9
    // gets 12 because another bank's account is accepted when it has none. Accounts without an
    // agency row drop out through the inner join.
    auto q = ConsultaBanco({QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE"),
                            QStringLiteral("  FROM TORVA_FIN.CONTA_CORRENTE CC"),
                            QStringLiteral("  JOIN TORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
                            QStringLiteral(" WHERE CC.NUMERO_CONTA = :CONTA"),
                            QStringLiteral(" ORDER BY CASE WHEN A.CODIGO_BANCO = :BANCO THEN 0 ELSE 1 END,"),
                            QStringLiteral("          CC.SEQUENCIAL_CONTA_CORRENTE"),
                            QStringLiteral(" LIMIT 1")});
    q->ParamByName(QStringLiteral("CONTA")).setAsString(numeroConta);
    bool numero = false;
    const qint64 banco = codigoBanco.toString().trimmed().toLongLong(&numero);
    // A blank or non-numeric code leaves the parameter null; the comparison then holds for no row,
    // so all rank alike and the lowest key wins.
    if (numero)
        q->ParamByName(QStringLiteral("BANCO")).setAsInteger(banco);
    else
        q->ParamByName(QStringLiteral("BANCO")).Clear();
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return q->Fields(0).AsInteger();
}

void AntesGravarBanco(cg::Query& bancos)
{
    const QString numero = bancos.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
    // A blank number, like one that matches no account below, leaves the stored account key
    // untouched.
    if (numero.trimmed().isEmpty())
        return;
    if (const std::optional<qint64> conta = ContaCorrentePadrao(bancos.FieldByName(kBanco).Value(), numero))
        bancos.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setAsInteger(*conta);
}

QString SqlContasBanco(const QVariant& codigoBanco)
{
    bool numero = false;
    const qint64 banco = codigoBanco.toString().trimmed().toLongLong(&numero);
    // The code goes into the text itself rather than a parameter, and only as a parsed whole
    // number. Anything else becomes NULL, and a comparison with NULL matches no row, so the list
    // comes back empty. The quoted aliases are the column captions.
    return QStringLiteral("SELECT CC.NOME \"Conta Corrente\", CC.NUMERO_CONTA \"Número Conta\"\n"
                          "  FROM TORVA_FIN.CONTA_CORRENTE CC\n"
                          "  JOIN TORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
                          " WHERE A.CODIGO_BANCO = %1")
        .arg(numero ? QString::number(banco) : QStringLiteral("NULL"));
}

QString NomeContaCorrente(const QString& numeroConta)
{
    if (numeroConta.trimmed().isEmpty())
        return {};
    // The bank plays no part here: for a number held at several banks the name is that of the
    // lowest key, which may be another account than the one ContaCorrentePadrao picks.
    auto q = ConsultaBanco({QStringLiteral("SELECT NOME FROM TORVA_FIN.CONTA_CORRENTE WHERE NUMERO_CONTA = :CONTA"),
                            QStringLiteral(" ORDER BY SEQUENCIAL_CONTA_CORRENTE LIMIT 1")});
    q->ParamByName(QStringLiteral("CONTA")).setAsString(numeroConta);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

QStringList SqlConfigBoleto()
{
    return {QStringLiteral("SELECT SEQUENCIAL_CONFIG_BOLETO, ORDEM, CODIGO_BANCO, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO, TIPO"),
            QStringLiteral("  FROM TORVA_FIN.CONFIG_BOLETO"),
            QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral(" ORDER BY TIPO, ORDEM")};
}

void PreparaAtualizacaoConfigBoleto(cg::UpdateSQL& atualizacao)
{
    atualizacao.InsertSQL().setText(QStringLiteral(
        "INSERT INTO TORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ORDEM, CODIGO_BANCO, NOME_CAMPO, POSICAO, TAMANHO, "
        "DESCRICAO, TIPO) VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ORDEM, :CODIGO_BANCO, :NOME_CAMPO, :POSICAO, :TAMANHO, "
        ":DESCRICAO, :TIPO)"));
    // Unlike the bank's code, the line's key is not among the columns set, so an edit cannot
    // change it.
    atualizacao.ModifySQL().setText(QStringLiteral(
        "UPDATE TORVA_FIN.CONFIG_BOLETO SET ORDEM = :ORDEM, CODIGO_BANCO = :CODIGO_BANCO, NOME_CAMPO = :NOME_CAMPO, "
        "POSICAO = :POSICAO, TAMANHO = :TAMANHO, DESCRICAO = :DESCRICAO, TIPO = :TIPO "
        "WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
    atualizacao.DeleteSQL().setText(
        QStringLiteral("DELETE FROM TORVA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
}

// The rows must already be in insert or edit state, as the fields are only filled here and not
// posted.
void NovaLinhaConfigBoleto(cg::Query& linhas, const QVariant& codigoBanco)
{
    linhas.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
        .setAsFloat(ProximoSequencial(QStringLiteral("TORVA_FIN.SQ_CONFIG_BOLETO")));
    linhas.FieldByName(QStringLiteral("TIPO")).setAsInteger(0);
    linhas.FieldByName(kBanco).setValue(codigoBanco);
    // The maximum is taken over the whole table, not per bank: with 14 as the highest order
    // anywhere the new line gets 15, and an empty table gives 0. Only lines already stored count.
    auto ordem = ConsultaBanco({QStringLiteral("SELECT COALESCE(MAX(ORDEM) + 1, 0) ORDEM FROM TORVA_FIN.CONFIG_BOLETO")});
    ordem->Open();
    linhas.FieldByName(QStringLiteral("ORDEM")).setAsInteger(ordem->Fields(0).AsInteger());
}

QString SqlNomesCampo()
{
    // One SELECT per name forms a lookup list without a table. The names are put between single
    // quotes unchanged, so they must contain none themselves; an empty list of names yields an
    // empty text.
    QStringList linhas;
    for (const QString& c : CamposPreenchidosPorCodBarra())
        linhas << QStringLiteral("SELECT '%1' \"Nome do Campo\"").arg(c);
    return linhas.join(QStringLiteral("\nUNION ALL\n"));
}

std::optional<cg::Refusal> VerificaNomeCampo(const QString& nomeCampo)
{
    // Case is ignored but blanks are not trimmed, so a name with a trailing space is refused.
    if (CamposPreenchidosPorCodBarra().contains(nomeCampo, Qt::CaseInsensitive))
        return std::nullopt;
    return cg::Refusal::error(QStringLiteral("Nome de Campo Inválido!"), QStringLiteral("DBEdit2"));
}
