/*
 * Builds the insert, modify and delete statements of TITULO_PAGAR as text with named placeholders;
 * it runs nothing and reads no record. One column table drives both written statements: its flags
 * say which statement takes a column, and its forms say how the placeholder is wrapped. Each
 * placeholder bears its column's name, while the stored key and the observation text as read come
 * in under an OLD_ prefix. A column added to the table therefore enters the statements without
 * other changes, but the caller must be able to bind its name.
 */
#include "payables/core/TituloPagarSql.h"

#include <QStringList>

namespace {

// Valor leaves the placeholder bare; the other forms wrap it in a cast, which gives a null
// parameter an explicit type.
enum class Forma { Valor, Dia, Zero, Ponto };
// Bit flags: Ambos is 1 + 2, so testing it against either single flag succeeds.
enum Escrita { Insere = 1, Altera = 2, Ambos = 3 };

struct Coluna {
    const char* nome;
    int escrita;
    // The insert reads this form and the modify statement reads only formaAltera, which does not
    // follow it. A date row given Forma::Dia once would be truncated on insert and bound bare on
    // modify, so rows state both. VALOR_DOCUMENTO differs on purpose in the table: a null becomes
    // 0 on insert but stays null on modify.
    Forma forma = Forma::Valor;
    Forma formaAltera = Forma::Valor; // when the modify statement writes it otherwise
};

// The record's written columns, as the table lists them.
const Coluna kColunas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", Insere},
    {"CODIGO_OBJETO_CUSTO", Ambos},
    {"CODIGO_EMPENHO", Ambos},
    {"CODIGO_FORNECEDOR", Ambos},
    {"DATA_EMISSAO", Ambos, Forma::Dia, Forma::Dia},
    {"DATA_VENCIMENTO_ORIGINAL", Ambos, Forma::Dia, Forma::Dia},
    {"DATA_VENCIMENTO", Ambos, Forma::Dia, Forma::Dia},
    {"VALOR", Ambos},
    {"NUMERO_TITULO", Ambos},
    {"MULTA", Ambos, Forma::Zero, Forma::Zero},
    {"MORA_DIARIA", Ambos, Forma::Zero, Forma::Zero},
    {"DESCONTO", Ambos},
    {"DATA_DESCONTO", Ambos, Forma::Dia, Forma::Dia},
    {"SEQUENCIAL_ESPECIE_TITULO", Ambos},
    {"ORIGEM", Ambos},
    {"ABATIMENTO", Ambos, Forma::Zero, Forma::Zero},
    {"DESPESAS", Ambos, Forma::Zero, Forma::Zero},
    {"CODIGO_EMPRESA", Ambos},
    {"CODIGO_INDICE", Ambos},
    {"NUMERO_TITULO_BANCO", Ambos, Forma::Ponto, Forma::Ponto},
    {"CODIGO_USUARIO", Insere},
    {"CODIGO_BANCO", Ambos},
    {"DESCONTO_DIARIO", Ambos, Forma::Zero, Forma::Zero},
    {"SEQUENCIAL_NOTA_ENTRADA", Insere},
    {"JUROS_MULTA", Ambos, Forma::Zero, Forma::Zero},
    {"JUROS_MORA", Ambos, Forma::Zero, Forma::Zero},
    {"OBSERVACAO", Ambos},
    {"CODIGO_BANCO_FORNECEDOR", Ambos},
    {"CODIGO_AGENCIA_FORNECEDOR", Ambos},
    {"DIGITO_AGENCIA_FORNECEDOR", Ambos},
    {"CONTA_CORRENTE_FORNECEDOR", Ambos},
    {"DIGITO_CONTA_FORNECEDOR", Ambos},
    {"NOSSO_NUMERO", Ambos},
    {"CARTEIRA", Ambos},
    {"VALOR_DOCUMENTO", Ambos, Forma::Zero, Forma::Valor},
    {"FATOR_VENCIMENTO", Ambos},
    {"MODALIDADE_PAGAMENTO", Ambos},
    {"CAMPO_LIVRE", Ambos},
    {"FINALIDADE_DOC", Ambos},
    {"DIGITO_CODIGO_BARRA", Ambos},
    {"TIPO_DOCUMENTO", Ambos},
    {"INSTRUCAO", Ambos},
    {"ID_CONTRATO", Ambos},
    {"VALOR_JUROS", Ambos, Forma::Zero, Forma::Zero},
    {"DOCUMENTO", Ambos},
    {"USUARIO_CRIACAO", Ambos},
    {"CODIGO_EMPRESA_LOCAL", Ambos},
    {"TIPO_CONTA", Ambos},
    {"RAZAO_SOCIAL_FAVORECIDO", Ambos},
    {"TIPO_PESSOA_FAVORECIDO", Ambos},
    {"CNPJ_CPF_FAVORECIDO", Ambos},
    {"VALOR_CARTEIRA", Ambos},
    {"TAXA_BOLETO", Ambos},
    {"TIPO_DESCONTO", Ambos},
    {"DATA_FECHAMENTO_CAMBIO", Ambos, Forma::Dia, Forma::Dia},
    {"VALOR_FECHAMENTO_CAMBIO", Ambos, Forma::Valor, Forma::Zero},
    {"COMPRA_GADO_APROVADA", Ambos},
    {"ID_BOLETIM_OCORRENCIA_DEV", Ambos},
    {"ID_BOLETIM_OCORRENCIA_GNRE", Ambos},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", Ambos},
    {"CODIGO_FAVORECIDO", Ambos},
    {"ID_CTE_VIAGEM", Ambos},
    {"ID_ADIANTAMENTO_FORNECEDOR", Insere},
    {"SEQUENCIAL_ROMANEIO", Insere},
    {"OBSERVACAO_PAGFOR", Ambos},
    {"ID_CONTA_CORRENTE_ENTIDADE", Ambos},
    {"ID_CONTRATO_CAMBIO", Ambos},
    {"ID_ORDEM_VENDA", Ambos},
};

QString valor(const QString& nome, Forma forma)
{
    const QString p = u':' + nome;
    switch (forma) {
    case Forma::Dia:
        // A null date stays null through the cast and the truncation.
        return QStringLiteral("TRUNC(CAST(%1 AS timestamp))").arg(p);
    case Forma::Zero:
        return QStringLiteral("NVL(CAST(%1 AS numeric), 0)").arg(p);
    case Forma::Ponto:
        return QStringLiteral("NVL(CAST(%1 AS varchar), '.')").arg(p);
    case Forma::Valor:
        break;
    }
    return p;
}

} // namespace

QString SqlInsereTitulo()
{
    QStringList colunas, valores;
    // Name and value are appended in the same pass, so the two lists keep matching positions.
    for (const Coluna& c : kColunas)
        if (c.escrita & Insere) {
            colunas << QString::fromLatin1(c.nome);
            valores << valor(QString::fromLatin1(c.nome), c.forma);
        }
    return QStringLiteral("INSERT /*PRG #4043*/ INTO TORVA_FIN.TITULO_PAGAR (%1)\nVALUES (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString SqlAlteraTitulo()
{
    QStringList sets;
    for (const Coluna& c : kColunas) {
        // Skips the insert-only columns, such as the key, CODIGO_USUARIO and SEQUENCIAL_ROMANEIO,
        // whose stored values an alteration leaves alone.
        if (!(c.escrita & Altera))
            continue;
        const QString nome = QString::fromLatin1(c.nome);
        // IS DISTINCT FROM counts null as a comparable value: null to "x" is a change, null to
        // null is not. With a plain <> a first observation typed over a null would be lost.
        if (nome == QLatin1String("OBSERVACAO"))
            sets << QStringLiteral("OBSERVACAO = CASE WHEN CAST(:OBSERVACAO AS text) IS DISTINCT FROM CAST(:OLD_OBSERVACAO AS text)"
                                   " THEN :OBSERVACAO ELSE OBSERVACAO END");
        else
            sets << nome + QStringLiteral(" = ") + valor(nome, c.formaAltera);
    }
    return QStringLiteral("UPDATE /*PRG #4043*/ TORVA_FIN.TITULO_PAGAR SET %1\n"
                          "WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")
        .arg(sets.join(QStringLiteral(",\n  ")));
}

QString SqlExcluiTitulo()
{
    return QStringLiteral("DELETE /*PRG #4043*/ FROM TORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
}
