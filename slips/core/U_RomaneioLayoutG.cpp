/*
 * Prints the weighing report of one lot from three queries: the lot's header, its weighings and a
 * summary per product. One object carries the print position (line, column offset and a counter)
 * through header, list and summary in that order. The order matters: the summary starts on the
 * line where the list closed, and a page break in either part reprints the header from the values
 * read first. The weighings fill a left and then a right column, and the turning point on the last
 * page is worked out from the total count. The SQL builders share their text fragments, so list
 * and summary name and rank products alike.
 */
#include "slips/core/U_RomaneioLayoutG.h"

#include "framework/routines/U_RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "slips/core/U_RomaneioContexto.h"
#include "slips/core/U_RomaneioFormatos.h"

#include <QVariantMap>

using cg::matrix::Comp17;
using cg::matrix::Expandido;

namespace {

// The last line a page may use, out of the 66 the job declares. The column arithmetic in
// colunaEsquerdaUltimaPaginaLayoutG builds on the same value.
constexpr int kLinhasPorPagina = 64; // linhasPorPaginaLayoutG

// Not condemned: a typification without condemnation or without discount.
const QString kNaoCondenado = QStringLiteral("(COALESCE(T.CONDENACAO, 0) = 0 OR COALESCE(T.DESCONTO, 0) = 0)");
// This filter and kNaoCondenado divide the weighings between the two halves of the summary's UNION
// ALL. They must stay mutually exclusive, or an animal would be counted twice in the totals.
const QString kCondenado = QStringLiteral("(T.CONDENACAO = 1 AND T.DESCONTO > 0)");
// The species with the class when the quality is NORMAL, else the quality, cut to 18.
const QString kProduto = QStringLiteral(
    "SUBSTR(CONCAT(E.DESCRICAO, ' ', CASE WHEN Q.DESCRICAO = 'NORMAL' THEN CL.DESCRICAO ELSE Q.DESCRICAO END), 1, 18)");
// The rank that sorts both the list and the summary. It repeats the tests of the two filters
// above, so a change there belongs here too. Rank 5 takes what is left from both sides: a good
// carcass of another quality and a condemned one of another typification.
const QString kOrdenacao = QStringLiteral(
    "CASE WHEN (COALESCE(T.CONDENACAO, 0) = 0 OR COALESCE(T.DESCONTO, 0) = 0) AND Q.DESCRICAO = 'NORMAL' THEN 0"
    "     WHEN (COALESCE(T.CONDENACAO, 0) = 0 OR COALESCE(T.DESCONTO, 0) = 0) AND Q.DESCRICAO = 'REGULAR' THEN 1"
    "     WHEN (COALESCE(T.CONDENACAO, 0) = 0 OR COALESCE(T.DESCONTO, 0) = 0) AND Q.DESCRICAO = 'FRACO' THEN 2"
    "     WHEN T.CONDENACAO = 1 AND T.DESCONTO > 0 AND T.DESCRICAO = 'TF' THEN 3"
    "     WHEN T.CONDENACAO = 1 AND T.DESCONTO > 0 AND T.DESCRICAO = 'CONSERVA' THEN 4"
    "     ELSE 5 END");
// Shared by the list and the summary so that both count the same weighings. These are inner joins:
// a weighing that lacks its species, class, quality or typification row drops out of both.
const QString kJuncoes = QStringLiteral(
    "  FROM TORVA_PEC.CARCACA_PESAGEM C"
    "  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"
    "  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM"
    "  JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA"
    "  JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO");

class RomaneioG {
public:
    // On paper the right column starts 40 columns in. In the file it starts 46 in, because a
    // printed row is 46 characters long there: 3 + 2 for the number, 20 for the product, and 5 + 3
    // + 5 + 3 + 5 for the weights.
    RomaneioG(cg::matrix::Job& job, double idLote, bool arquivo)
        : job_(job), idLote_(idLote), direita_(arquivo ? 46 : 40), largura_(arquivo ? 92 : 80)
    {
    }

    void imprime()
    {
        // The header is copied into a map with upper-case keys, since every page prints it again
        // long after this query is gone. If the lot is not found the map stays empty and h()
        // returns an invalid QVariant.
        auto c = ConsultaRomaneio(SqlCabecalhoLayoutG(), {{QStringLiteral("id_lote_abate"), idLote_}});
        if (!c->IsEmpty())
            for (const QString& n : c->FieldNames())
                cabecalho_.insert(n.toUpper(), c->FieldValues(n));
        c.reset();
        imprimeCabecalho();
        imprimePesagens();
        imprimeResumo();
    }

private:
    QVariant h(const char* nome) const { return cabecalho_.value(QString::fromUtf8(nome)); }
    void proxima() { ++linha_; }
    bool fimDaPagina() const { return linha_ >= kLinhasPorPagina; }
    void regua(QChar c) { job_.Imp(linha_, 1, Replica(c, largura_)); }

    void imprimeCabecalho()
    {
        linha_ = 1;
        job_.ImpF(1, 20, QStringLiteral("RELATORIO DE PESAGENS"), Expandido);
        job_.Imp(3, 1, QStringLiteral("DATA......:"));
        job_.Imp(3, 14, DataRomaneio(h("DATA_ABATE")));
        job_.Imp(3, 60, QStringLiteral("LOTE...:"));
        job_.Imp(3, 70, Mascara(QStringLiteral("0000"), h("LOTE")));
        job_.Imp(4, 1, QStringLiteral("FORNECEDOR:"));
        job_.Imp(4, 14, TextoSimples(h("ASSESSOR")));
        job_.Imp(4, 60, QStringLiteral("INICIO.:"));
        if (!EmBranco(h("HORA_INICIO")))
            job_.Imp(4, 70, HoraRomaneio(h("HORA_INICIO")));
        job_.Imp(5, 1, QStringLiteral("PECUARISTA:"));
        job_.Imp(5, 14, TextoSimples(h("PECUARISTA")));
        // A lot with no end time gets neither label nor value, while the start label above is
        // printed even when its time is blank.
        if (!EmBranco(h("HORA_FIM"))) {
            job_.Imp(5, 60, QStringLiteral("TERMINO:"));
            job_.Imp(5, 70, HoraRomaneio(h("HORA_FIM")));
        }
        linha_ = 6;
    }

    // Shared by list and summary. Besides starting the page it returns the print position to the
    // left column, and the counter value 1 makes the list draw its column titles again before the
    // next weighing.
    void verificaQuebraPagina()
    {
        if (!fimDaPagina())
            return;
        job_.Novapagina();
        linha_ = 1;
        contador_ = 1;
        deslocamento_ = 0;
        colunaDireita_ = false;
        job_.Imp(1, 1, QString());
        linha_ = 2;
        imprimeCabecalho();
    }

    // Walks the sorted weighings once, filling the left column downwards and then the right one.
    // The query repeats the total count on each row, which lets the loop decide where to turn
    // without counting first.
    void imprimePesagens()
    {
        auto q = ConsultaRomaneio(SqlPesagensLayoutG(), {{QStringLiteral("ID_LOTE_ABATE"), idLote_}});
        // The line just below the left column's last row, overwritten on each page so that the
        // last page's value remains. On that page the right column is never longer than the left,
        // so this line lies below both.
        int fechamento = 0;
        colunaDireita_ = false;
        contador_ = 1;
        deslocamento_ = 0;
        int i = 1;
        const QString igual = Replica(u'=', 40);
        for (q->First(); !q->Eof(); q->Next()) {
            auto f = [&](const char* nome) { return q->FieldValues(QString::fromUtf8(nome)); };
            if (contador_ == 1) {
                linha_ = 6;
                job_.Imp(linha_, deslocamento_ + 1, igual);
                proxima();
                job_.ImpF(linha_, deslocamento_ + 1, QStringLiteral("SEQ  PRODUTO             PESO KGS"), Comp17);
                proxima();
                job_.Imp(linha_, deslocamento_ + 1, igual);
                proxima();
            }
            // The SQL already pads the product to 20 characters, which keeps the weights aligned
            // below one another.
            job_.ImpF(linha_, deslocamento_ + 1,
                      Mascara(QStringLiteral("000"), f("numero_carcaca")) + QStringLiteral("  ") +
                          TextoSimples(f("Espécie")).left(20) + Mascara(QStringLiteral("000.0"), f("Peso")) +
                          QStringLiteral(" + ") + Mascara(QStringLiteral("000.0"), f("Peso2")) + QStringLiteral(" = ") +
                          Mascara(QStringLiteral("000.0"), f("Total")),
                      Comp17);
            ++contador_;
            const int maior = int(f("maior_carcaca").toDouble());
            // Turns to the right column when half of the weighings are printed, when the page is
            // full, or at the calculated position on the last page. With 7 weighings the counter
            // is 5 after the fourth row, and 5 > 3 + 1 turns, leaving 4 on the left and 3 on the
            // right.
            if (!colunaDireita_ &&
                (contador_ > maior / 2 + maior % 2 || fimDaPagina() || i == colunaEsquerdaUltimaPaginaLayoutG(maior))) {
                fechamento = linha_ + 1;
                linha_ = 8;
                contador_ = 1;
                deslocamento_ = direita_;
                colunaDireita_ = true;
            }
            verificaQuebraPagina();
            proxima();
            ++i;
        }
        // a lot without weighings closes its empty list under the header
        linha_ = q->IsEmpty() ? 6 : fechamento;
        regua(u'=');
    }

    // Used for product rows and for both kinds of totals, so they share the columns set in
    // titulo(). It doesn't advance the line; the caller does.
    void linhaResumo(const QString& rotulo, const QVariant& quantidade, const QVariant& peso, const QVariant& media)
    {
        job_.ImpF(linha_, 1, rotulo, Comp17);
        job_.ImpF(linha_, 25, Mascara(QStringLiteral("0000.0"), quantidade), Comp17);
        job_.ImpF(linha_, 41, Mascara(QStringLiteral("00000.0"), peso), Comp17);
        job_.ImpF(linha_, 60, Mascara(QStringLiteral("0000.0"), media), Comp17);
    }

    // Takes four lines and leaves the position on the fifth, ready for the first product row.
    void titulo(const QString& texto, int coluna)
    {
        job_.ImpF(linha_, coluna, texto, Expandido);
        proxima();
        regua(u'=');
        proxima();
        job_.ImpF(linha_, 1, QStringLiteral("TIPO"), Comp17);
        job_.ImpF(linha_, 21, QStringLiteral("QTD.ANIMAIS"), Comp17);
        job_.ImpF(linha_, 41, QStringLiteral("PESO KGS"), Comp17);
        job_.ImpF(linha_, 60, QStringLiteral(" MEDIA"), Comp17);
        proxima();
        regua(u'=');
        proxima();
    }

    // Rows arrive with the non-condemned products first and the condemned after them, and each
    // group's title is printed when its first row appears. Group and grand totals come from SQL
    // and are repeated on each row, so nothing is added up here.
    void imprimeResumo()
    {
        auto q = ConsultaRomaneio(SqlResumoLayoutG(), {{QStringLiteral("ID_LOTE_ABATE"), idLote_}});
        verificaQuebraPagina();
        proxima();
        deslocamento_ = 0;
        contador_ = 1;
        int i = 1;
        bool tituloSequestrados = false, tituloPesagens = false;
        for (q->First(); !q->Eof(); q->Next()) {
            auto f = [&](const char* nome) { return q->FieldValues(QString::fromUtf8(nome)); };
            verificaQuebraPagina();
            const bool condenado = f("condenado").toDouble() != 0;
            if (condenado && !tituloSequestrados) {
                titulo(QStringLiteral("RESUMO DE ANIMAIS SEQUESTRADOS"), 10);
                tituloSequestrados = true;
            } else if (!condenado && !tituloPesagens) {
                titulo(QStringLiteral("RESUMO DE PESAGENS"), 20);
                tituloPesagens = true;
            }
            linhaResumo(TextoSimples(f("especie")), f("quantidade"), f("peso"), f("media"));
            // total_linha is the number of rows in the group, so equality marks its last row. The
            // counter goes to 0 because the increment at the end of the loop makes it 1 for the
            // next group's first row.
            if (int(f("total_linha").toDouble()) == contador_) {
                proxima();
                regua(u'-');
                proxima();
                linhaResumo(QStringLiteral("TOTAIS:"), f("quantidade_grupo"), f("peso_grupo"), f("media_grupo"));
                proxima();
                regua(u'=');
                contador_ = 0;
            }
            if (linha_ + 1 >= kLinhasPorPagina)
                verificaQuebraPagina();
            // ultima_linha is the row count of the whole summary, so the grand total follows the
            // last row only.
            if (int(f("ultima_linha").toDouble()) == i) {
                proxima();
                linhaResumo(QStringLiteral("TOTAL GERAL:"), f("quantidade_total"), f("peso_total"), f("media_total"));
                proxima();
                regua(u'*');
            }
            ++contador_;
            proxima();
            ++i;
        }
    }

    cg::matrix::Job& job_;
    double idLote_;
    int direita_;  // column offset of the right column
    int largura_;  // length of the page-wide rules
    int linha_ = 1;
    // In the list, the number of the next row within the current column; in the summary, the row's
    // place within its group.
    int contador_ = 1;
    int deslocamento_ = 0;
    bool colunaDireita_ = false;
    QVariantMap cabecalho_;
};

} // namespace

// Expects n of at least 1. A page holds 2 x 56 = 112 weighings. For n = 150 there are 2 pages, the
// last with r = 38, and the result is 150 - 19 = 131: weighings 113 to 131 on the left and 132 to
// 150 on the right. An odd remainder leaves the extra one on the left.
int colunaEsquerdaUltimaPaginaLayoutG(int n)
{
    const int p = (kLinhasPorPagina - 8) * 2;
    const int paginas = n / p + (n % p > 0 ? 1 : 0);
    const int r = n - p * (paginas - 1);
    return n - r / 2;
}

void imprimeRomaneioLayoutG(cg::matrix::Job& job, double id_lote_abate) { RomaneioG(job, id_lote_abate, false).imprime(); }

void geraRomaneioLayoutGArquivo(cg::matrix::Job& job, bool toPrinter, const QString& fileName, double id_lote_abate)
{
    // The page measures are set before Abrir(). The 92 columns of the file match the rule length
    // that RomaneioG picks from the same flag.
    job.TamanhoQteLinhas = 66;
    job.TamanhoQteColunas = toPrinter ? 80 : 92;
    job.UsaGerenciadorImpr = true;
    job.TamanhoQteLPP = 6;
    job.Abrir();
    cg::matrix::executa(job, [&] {
        RomaneioG(job, id_lote_abate, !toPrinter).imprime();
        if (toPrinter)
            job.Setup();
        else
            job.gerarTXT(fileName);
    });
}

QStringList SqlCabecalhoLayoutG()
{
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ O.DATA_ABATE, E.NOME ASSESSOR, P.NOME PECUARISTA, L.NUMERO_LOTE LOTE,"),
        QStringLiteral("       TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO, TO_CHAR(L.DATA_FIM, 'HH24:MI') HORA_FIM"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral(" WHERE L.ID_LOTE_ABATE = :id_lote_abate"),
    };
}

// The weighing's id ends the sort, so equal products of equal weight keep the same numbers on a
// reprint. The quoted column names are mixed case and accented, and the print loop asks for them
// in that spelling.
QStringList SqlPesagensLayoutG()
{
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ X.*, ROW_NUMBER() OVER (ORDER BY X.ORDENACAO, X.\"Espécie\", X.\"Total\" DESC,"),
        QStringLiteral("       X.ID_CARCACA_PESAGEM) NUMERO_CARCACA, COUNT(*) OVER () MAIOR_CARCACA FROM ("),
        QStringLiteral("SELECT RPAD(CONCAT(") + kProduto + QStringLiteral(","),
        QStringLiteral("                   CASE WHEN T.CONDENACAO = 1 AND COALESCE(T.DESCONTO, 0) <> 0 THEN CONCAT(' ', T.DESCRICAO) END),"),
        QStringLiteral("            20) \"Espécie\","),
        QStringLiteral("       C.PESO1 \"Peso\", C.PESO2 \"Peso2\", C.PESO1 + C.PESO2 \"Total\", E.DESCRICAO ESPECIE,"),
        QStringLiteral("       CL.DESCRICAO CLASSIFICACAO, Q.DESCRICAO QUALIDADE, T.DESCRICAO TIPIFICACAO, C.ID_CARCACA_PESAGEM,"),
        QStringLiteral("       C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO,"),
        QStringLiteral("       E.PESAGEM PESAGEM_UNICA, ") + kOrdenacao + QStringLiteral(" ORDENACAO"),
        kJuncoes,
        QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X"),
        QStringLiteral(" ORDER BY NUMERO_CARCACA"),
    };
}

// Totals add the weights already rounded per product, so they agree with the printed rows. The
// condemned label is cut to 18 characters and may lose its typification, but the typification is
// also a grouping key, so such products remain separate rows. The divisions can't meet a zero
// quantity, as each weighing counts 1.
QStringList SqlResumoLayoutG()
{
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ S.*, SUM(S.PESO) OVER () PESO_TOTAL, SUM(S.QUANTIDADE) OVER () QUANTIDADE_TOTAL,"),
        QStringLiteral("       ROUND(SUM(S.PESO) OVER () / SUM(S.QUANTIDADE) OVER (), 1) MEDIA_TOTAL, COUNT(*) OVER () ULTIMA_LINHA,"),
        QStringLiteral("       SUM(S.PESO) OVER (PARTITION BY S.CONDENADO) PESO_GRUPO,"),
        QStringLiteral("       SUM(S.QUANTIDADE) OVER (PARTITION BY S.CONDENADO) QUANTIDADE_GRUPO,"),
        QStringLiteral("       ROUND(SUM(S.PESO) OVER (PARTITION BY S.CONDENADO) / SUM(S.QUANTIDADE) OVER (PARTITION BY S.CONDENADO), 1)"),
        QStringLiteral("         MEDIA_GRUPO,"),
        QStringLiteral("       COUNT(*) OVER (PARTITION BY S.CONDENADO) TOTAL_LINHA"),
        QStringLiteral("  FROM (SELECT A.ESPECIE, A.CONDENADO, A.ORDENACAO, A.TIPIFICACAO, ROUND(SUM(A.PESO), 1) PESO,"),
        QStringLiteral("               SUM(A.QUANTIDADE) QUANTIDADE, ROUND(ROUND(SUM(A.PESO), 1) / SUM(A.QUANTIDADE), 1) MEDIA,"),
        QStringLiteral("               SUM(A.GRAXARIA) GRAXARIA"),
        QStringLiteral("          FROM (SELECT ") + kProduto + QStringLiteral(" ESPECIE, 0 CONDENADO, ' ' TIPIFICACAO, 0 GRAXARIA,"),
        QStringLiteral("                       1 QUANTIDADE, C.PESO1 + C.PESO2 PESO, ") + kOrdenacao + QStringLiteral(" ORDENACAO"),
        kJuncoes,
        QStringLiteral("                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") + kNaoCondenado,
        QStringLiteral("                UNION ALL"),
        QStringLiteral("                SELECT SUBSTR(CONCAT(") + kProduto + QStringLiteral(", '-', T.DESCRICAO), 1, 18), 1, T.DESCRICAO,"),
        QStringLiteral("                       COALESCE(T.GRAXARIA, 0), 1, C.PESO1 + C.PESO2, ") + kOrdenacao,
        kJuncoes,
        QStringLiteral("                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") + kCondenado + QStringLiteral(") A"),
        QStringLiteral("         GROUP BY A.ESPECIE, A.CONDENADO, A.ORDENACAO, A.TIPIFICACAO) S"),
        QStringLiteral(" ORDER BY S.CONDENADO, S.ORDENACAO, S.ESPECIE, S.TIPIFICACAO"),
    };
}
