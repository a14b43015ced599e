/*
 * Prints the slaughter slip of a lot in two variants, J and I, through one class and one set of
 * queries; a flag chooses the columns and, for I, the source of some header fields. The entry
 * points open the job, print header, weighings and summary in that order, and then show the print
 * dialog or write the text file. All parts share one current line, so each begins where the one
 * before it stopped. Discounts, averages and totals are calculated in SQL, except for some of I's
 * arroba figures, which are derived from the printed text.
 */
#include "slips/core/U_RomaneioLayoutJ.h"

#include "framework/routines/U_RotinasTexto.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "slips/core/U_RomaneioContexto.h"
#include "slips/core/U_RomaneioFormatos.h"
#include "slips/core/U_RomaneioPesagem.h"

using cg::matrix::Negrito;

namespace {

// The joins of a weighing that J and I print: species, weight class, quality and typification, the
// lot, its order and the purchasing parameters of the order's company.
const QString kJuncoesPesagem = QStringLiteral(
    "  FROM TORVA_PEC.CARCACA_PESAGEM C"
    "  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"
    "  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM"
    "  JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA"
    "  JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO"
    "  JOIN TORVA_PEC.LOTE_ABATE LO ON LO.ID_LOTE_ABATE = C.ID_LOTE_ABATE"
    "  JOIN TORVA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO"
    "  JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA"
    "  LEFT JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM");

// Holds one slip while it is printed. Each printing step leaves linha_ on the next free line, and
// the page check relies on that.
class RomaneioJ {
public:
    RomaneioJ(cg::matrix::Job& job, bool layoutI, double idLote) : job_(job), i_(layoutI), idLote_(idLote) {}

    void imprime()
    {
        // Kept in a map with upper-case keys because each new page prints the header again. A lot
        // that yields no row leaves the map empty, and h() then returns an invalid QVariant for
        // the field.
        auto c = ConsultaRomaneio(SqlCabecalhoLayoutJ(), {{QStringLiteral("id_lote_abate"), idLote_}});
        if (!c->IsEmpty())
            for (const QString& n : c->FieldNames())
                cabecalho_.insert(n.toUpper(), c->FieldValues(n));
        c.reset();
        if (i_) {
            // the raiser, property and city of the lot itself
            const CabecalhoRomaneio r = LeCabecalhoRomaneio(idLote_);
            cabecalho_.insert(QStringLiteral("PECUARISTA"), r.Pecuarista);
            cabecalho_.insert(QStringLiteral("FAZENDA"), r.PropriedadeRural);
            cabecalho_.insert(QStringLiteral("CIDADE"), r.Cidade);
        }
        imprimeCabecalho();
        imprimePesagens();
        imprimeResumo();
    }

private:
    static constexpr int kLinhasPorPagina = 64;
    // Matches the column count that imprimeLayout gives the job. The widest row, J's weighings,
    // ends at column 73 + 17 - 1 = 89.
    static constexpr int kColunasPorLinha = 90;

    QVariant h(const char* nome) const { return cabecalho_.value(QString::fromUtf8(nome)); }
    void regua() { job_.Imp(linha_, 1, Replica(u'-', kColunasPorLinha)); }
    void proxima() { ++linha_; }

    void imprimeCabecalho()
    {
        linha_ = 1;
        job_.ImpF(1, 2, TextoSimples(h("RAZAO_EMPRESA")), cg::matrix::Expandido);
        job_.ImpF(2, 25, QStringLiteral("ROMANEIO DE ABATE"), cg::matrix::Expandido);
        job_.Imp(3, 1, QStringLiteral("LOTE......:"));
        job_.Imp(3, 13, Mascara(QStringLiteral("00000"), h("LOTE")));
        job_.Imp(3, 20, QStringLiteral("DATA:"));
        job_.Imp(3, 27, DataRomaneio(h("DATA_ABATE")));
        job_.Imp(3, 50, QStringLiteral("IMPRESSO EM:"));
        job_.Imp(3, 63, cg::dateToStr(cg::today()));
        job_.Imp(4, 1, QStringLiteral("PECUARISTA:"));
        job_.Imp(4, 13, Primeiros(h("PECUARISTA"), 36));
        job_.Imp(4, 50, QStringLiteral("USUARIO....:"));
        job_.Imp(4, 63, TextoSimples(h("USUARIO")));
        job_.Imp(5, 1, QStringLiteral("FAZENDA...:"));
        job_.Imp(5, 13, Primeiros(h("FAZENDA"), 36));
        job_.Imp(5, 50, QStringLiteral("CIDADE.....:"));
        job_.Imp(5, 63, Primeiros(h("CIDADE"), 24));
        job_.Imp(6, 1, QStringLiteral("COMPRADOR.:"));
        job_.Imp(6, 13, Primeiros(h("ASSESSOR"), 36));
        job_.Imp(6, 50, QStringLiteral("CONTRATO...:"));
        job_.Imp(6, 63, TextoSimples(h("CONTRATO")));
        linha_ = 7;
        regua();
        linha_ = 8;
    }

    // Past line 64: a new page with the header again; the weighings go on at line 8.
    void verificaQuebraPagina()
    {
        if (linha_ < kLinhasPorPagina)
            return;
        job_.Novapagina();
        linha_ = 1;
        job_.Imp(1, 1, QString());
        linha_ = 2;
        imprimeCabecalho();
    }

    void imprimePesagens()
    {
        auto q = ConsultaRomaneio(SqlPesagensLayoutJ(), {{QStringLiteral("ID_LOTE_ABATE"), idLote_}});
        linha_ = 8;
        const int l = linha_;
        job_.Imp(l, 1, QStringLiteral("SEQ"));
        job_.Imp(l, 5, QStringLiteral("DESCRICAO"));
        job_.Imp(l, 15, QStringLiteral("BANDA1"));
        job_.Imp(l, 22, QStringLiteral("BANDA2"));
        job_.Imp(l, 29, QStringLiteral("PESO"));
        // The titles and the rows below branch on the same flag and use the same column numbers,
        // so a column has to be moved in both places.
        if (i_) {
            job_.Imp(l, 36, QStringLiteral("@/CAB"));
            job_.Imp(l, 44, QStringLiteral("CLASSIFICACAO"));
        } else {
            job_.ImpF(l, 36, QStringLiteral("BANDA1"), Negrito);
            job_.ImpF(l, 43, QStringLiteral("BANDA2"), Negrito);
            job_.ImpF(l, 50, QStringLiteral("PESO"), Negrito);
            job_.Imp(l, 57, QStringLiteral("@/CAB"));
            job_.Imp(l, 63, QStringLiteral("DESTINO"));
            job_.Imp(l, 73, QStringLiteral("CLASSIFICACAO"));
        }
        proxima();
        regua();
        proxima();
        const QString kg = QStringLiteral("000.00");
        for (q->First(); !q->Eof(); q->Next()) {
            auto f = [&](const char* nome) { return q->FieldValues(QString::fromUtf8(nome)); };
            const int n = linha_;
            job_.Imp(n, 1, Mascara(QStringLiteral("000"), f("SEQUENCIA_ABATE")));
            // The cut lengths keep neighbours apart: 10 characters from column 5 end at 14, just
            // before the first weight at 15.
            job_.Imp(n, 5, Primeiros(f("ESPECIE"), 10));
            job_.Imp(n, 15, Mascara(kg, f("PESO1")));
            job_.Imp(n, 22, Mascara(kg, f("PESO2")));
            job_.Imp(n, 29, Mascara(kg, f("PESO_TOTAL")));
            if (i_) {
                job_.Imp(n, 36, Mascara(QStringLiteral("00.00"), f("PESO_ARROBA")));
                job_.Imp(n, 44, Primeiros(f("FAIXA_PESO"), 17));
            } else {
                // The bold figures are the weights after the discount; the three before them are
                // the weights as taken.
                job_.ImpF(n, 36, Mascara(kg, f("PESO1_DESCONTADO")), Negrito);
                job_.ImpF(n, 43, Mascara(kg, f("PESO2_DESCONTADO")), Negrito);
                job_.ImpF(n, 50, Mascara(kg, f("PESO_TOTAL_DESCONTADO")), Negrito);
                job_.Imp(n, 57, Mascara(QStringLiteral("00.00"), f("PESO_ARROBA")));
                job_.Imp(n, 63, Primeiros(f("CLASSIFICACAO"), 9));
                job_.Imp(n, 73, Primeiros(f("FAIXA_PESO"), 17));
            }
            proxima();
            verificaQuebraPagina();
        }
        regua();
        proxima();
    }

    // Prints one row per product group and then a total line. The totals are window sums that the
    // query repeats on each row, so they can be read from whichever row is current.
    void imprimeResumo()
    {
        auto q = ConsultaRomaneio(SqlResumoLayoutJ(), {{QStringLiteral("ID_LOTE_ABATE"), idLote_}});
        verificaQuebraPagina();
        proxima();
        job_.ImpF(linha_, 36, QStringLiteral("RESUMO DO ROMANEIO"), Negrito);
        proxima();
        const struct {
            int coluna;
            const char* titulo;
        } titulosJ[] = {{1, "ESPECIE"}, {9, "DESTINO"}, {19, "CLASSIFICACAO"}, {37, "CBCS"}, {42, "PESO BRUTO"},
                        {54, "QUEBRA"}, {62, "PESO LIQUIDO"}, {76, "MED. KG"}, {84, "MED. @"}},
          titulosI[] = {{1, "ESPECIE"}, {9, "CLASSIFICACAO"}, {27, "CBCS"}, {32, "PESO BRUTO"},
                        {46, "@"}, {54, "MED. KG"}, {62, "MED. @"}};
        if (i_)
            for (const auto& t : titulosI)
                job_.Imp(linha_, t.coluna, QLatin1String(t.titulo));
        else
            for (const auto& t : titulosJ)
                job_.Imp(linha_, t.coluna, QLatin1String(t.titulo));
        proxima();
        // Returns an invalid QVariant for an empty result, so the total line of a lot without
        // weighings can be printed without reading a row that isn't there.
        auto f = [&](const char* nome) { return q->IsEmpty() ? QVariant() : q->FieldValues(QString::fromUtf8(nome)); };
        // I's arrobas are taken of the printed value, not rounded before the mask
        auto arroba = [&](const char* nome) {
            // Divides by 15 because an arroba is 15 kg. The weight goes through its mask and back
            // to a number first: 1234.56 kg is printed as 1234.56 and gives 82.304, printed as
            // 82.30. The mask's output must therefore remain readable by strToFloat.
            return Mascara(QStringLiteral("00.00"), cg::strToFloat(Mascara(QStringLiteral("0000.00"), f(nome))) / 15);
        };
        for (q->First(); !q->Eof(); q->Next()) {
            verificaQuebraPagina();
            const int n = linha_;
            job_.Imp(n, 1, Primeiros(f("ESPECIE"), 8));
            if (i_) {
                job_.Imp(n, 9, Primeiros(f("CLASSIFICACAO"), 17));
                job_.Imp(n, 27, Mascara(QStringLiteral("0000"), f("QTDE_CABECAS")));
                job_.Imp(n, 32, Mascara(QStringLiteral("0000.00"), f("PESO_BRUTO")));
                job_.Imp(n, 46, arroba("PESO_BRUTO"));
                job_.Imp(n, 54, Mascara(QStringLiteral("000.00"), f("MEDIA_KG")));
                job_.Imp(n, 62, Mascara(QStringLiteral("00.00"), f("MEDIA_KG_ARROBA")));
            } else {
                job_.Imp(n, 9, Primeiros(f("DESTINO"), 9));
                job_.Imp(n, 19, Primeiros(f("CLASSIFICACAO"), 17));
                job_.Imp(n, 37, Mascara(QStringLiteral("0000"), f("QTDE_CABECAS")));
                job_.Imp(n, 42, Mascara(QStringLiteral("0000.00"), f("PESO_BRUTO")));
                job_.Imp(n, 54, Mascara(QStringLiteral("000.00"), f("QUEBRA_PESO")));
                job_.Imp(n, 62, Mascara(QStringLiteral("0000.00"), f("PESO_LIQUIDO")));
                job_.Imp(n, 76, Mascara(QStringLiteral("000.00"), f("MEDIA_KG")));
                job_.Imp(n, 84, Mascara(QStringLiteral("00.00"), f("MEDIA_KG_ARROBA")));
            }
            proxima();
        }
        // The loop has left the query past its last row. Going back to the first makes the
        // repeated totals readable again.
        if (!q->IsEmpty())
            q->First();
        regua();
        proxima();
        // The rule above may have used the last line of the page, so the total line needs a check
        // of its own.
        verificaQuebraPagina();
        const int n = linha_;
        if (i_) {
            job_.ImpF(n, 9, QStringLiteral("TOTAL:"), Negrito);
            job_.Imp(n, 27, Mascara(QStringLiteral("0000"), f("QTDE_CABECAS_TOTAL")));
            job_.Imp(n, 32, Mascara(QStringLiteral("0000.00"), f("PESO_BRUTO_TOTAL")));
            job_.Imp(n, 46, arroba("PESO_BRUTO_TOTAL"));
            job_.Imp(n, 54, Mascara(QStringLiteral("000.00"), f("MEDIA_KG_TOTAL")));
            // I's average in arrobas is taken from the average in kg as printed: 300.55 gives
            // 20.0367, shown as 20.04. J's total line has no such figure and leaves that column
            // blank.
            job_.Imp(n, 62, Mascara(QStringLiteral("00.00"),
                                   cg::strToFloat(Mascara(QStringLiteral("000.00"), f("MEDIA_KG_TOTAL"))) / 15));
        } else {
            job_.ImpF(n, 19, QStringLiteral("TOTAL:"), Negrito);
            job_.Imp(n, 37, Mascara(QStringLiteral("0000"), f("QTDE_CABECAS_TOTAL")));
            job_.Imp(n, 42, Mascara(QStringLiteral("0000.00"), f("PESO_BRUTO_TOTAL")));
            job_.Imp(n, 54, Mascara(QStringLiteral("000.00"), f("QUEBRA_PESO_TOTAL")));
            job_.Imp(n, 62, Mascara(QStringLiteral("0000.00"), f("PESO_LIQUIDO_TOTAL")));
            job_.Imp(n, 76, Mascara(QStringLiteral("000.00"), f("MEDIA_KG_TOTAL")));
        }
    }

    cg::matrix::Job& job_;
    // True for layout I, false for J. It selects columns and header source; the SQL is the same
    // for both.
    bool i_;
    double idLote_;
    int linha_ = 1;
    QVariantMap cabecalho_;
};

// Runs the whole job for both layouts. Measures and font size are set before Abrir(), and the
// output step comes last inside executa, once the slip is complete. Paper and file use the same 90
// columns.
void imprimeLayout(cg::matrix::Job& printer, bool toPrinter, const QString& fileName, double idLote, bool layoutI)
{
    printer.TamanhoQteLinhas = 66;
    printer.TamanhoQteColunas = 90;
    printer.TamanhoQteLPP = 6;
    printer.FonteTamanhoPadrao = 12;
    printer.UsaGerenciadorImpr = true;
    printer.Abrir();
    cg::matrix::executa(printer, [&] {
        RomaneioJ(printer, layoutI, idLote).imprime();
        if (toPrinter)
            printer.Setup();
        else
            printer.gerarTXT(fileName);
    });
}

} // namespace

void imprimeRomaneioLayoutJ(cg::matrix::Job& printer, bool toPrinter, const QString& fileName, double id_lote_abate)
{
    imprimeLayout(printer, toPrinter, fileName, id_lote_abate, false);
}

void imprimeRomaneioLayoutI(cg::matrix::Job& printer, bool toPrinter, const QString& fileName, double id_lote_abate)
{
    imprimeLayout(printer, toPrinter, fileName, id_lote_abate, true);
}

// The order's rural property is an inner join, so an order without one yields no header row at
// all. A missing postal code, city, buyer or raiser only leaves its own field empty.
QStringList SqlCabecalhoLayoutJ()
{
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ EMP.RAZAO_SOCIAL RAZAO_EMPRESA, L.NUMERO_LOTE LOTE, O.DATA_ABATE, P.NOME PECUARISTA,"),
        QStringLiteral("       TRIM(USER) USUARIO, E.NOME ASSESSOR, PR.DESCRICAO FAZENDA, CI.DESCRICAO CIDADE,"),
        QStringLiteral("       O.ID_ORDEM_COMPRA_GADO CONTRATO"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CEP.CODIGO_CIDADE"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral(" WHERE L.ID_LOTE_ABATE = :id_lote_abate"),
    };
}

// Each side and the total are rounded separately, so they can differ by a cent. Two sides of
// 100.60 at 1 % become 99.59 each, 199.18 together, while the total is 201.20 - 2.01 = 199.19.
// Weighings without a slaughter sequence go to the end, ordered by id.
QStringList SqlPesagensLayoutJ()
{
    // A weighing without a discount percentage is taken at 0 %.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ X.*, ROUND(X.PESO_TOTAL_DESCONTADO / 15, 2) PESO_ARROBA FROM ("),
        QStringLiteral("SELECT R.SEQUENCIA_ABATE, E.DESCRICAO ESPECIE, C.PESO1, C.PESO2, C.PESO2 + C.PESO1 PESO_TOTAL,"),
        QStringLiteral("       C.PESO1 - ROUND(C.PESO1 * COALESCE(C.PERCENTUAL_DESCONTO_PESO, 0) / 100, 2) PESO1_DESCONTADO,"),
        QStringLiteral("       C.PESO2 - ROUND(C.PESO2 * COALESCE(C.PERCENTUAL_DESCONTO_PESO, 0) / 100, 2) PESO2_DESCONTADO,"),
        QStringLiteral("       (C.PESO2 + C.PESO1) - ROUND((C.PESO2 + C.PESO1) * COALESCE(C.PERCENTUAL_DESCONTO_PESO, 0) / 100, 2)"),
        QStringLiteral("         PESO_TOTAL_DESCONTADO,"),
        QStringLiteral("       T.DESCRICAO CLASSIFICACAO, CL.DESCRICAO FAIXA_PESO, C.ID_CARCACA_PESAGEM"),
        kJuncoesPesagem,
        QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X"),
        QStringLiteral(" ORDER BY X.SEQUENCIA_ABATE NULLS LAST, X.ID_CARCACA_PESAGEM"),
    };
}

// Groups also split by discount percentage, which isn't printed, so two rows can carry the same
// labels. The loss is rounded once on the group's weight: two animals of 100.60 kg at 1 % lose
// 1.01 each in the list, 2.02 together, but 2.01 here. The total average divides the net weight by
// the head count, so it isn't the mean of the rows' averages.
QStringList SqlResumoLayoutJ()
{
    // The nesting is needed because each level uses names made by the one inside it: first the
    // group's sums and loss, then net weight and average, then the average in arrobas from the
    // rounded average, and outermost the totals over all groups.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ G.*, SUM(G.QTDE_CABECAS) OVER () QTDE_CABECAS_TOTAL,"),
        QStringLiteral("       SUM(G.PESO_BRUTO) OVER () PESO_BRUTO_TOTAL,"),
        QStringLiteral("       SUM(G.PESO_BRUTO) OVER () - SUM(G.PESO_LIQUIDO) OVER () QUEBRA_PESO_TOTAL,"),
        QStringLiteral("       SUM(G.PESO_LIQUIDO) OVER () PESO_LIQUIDO_TOTAL,"),
        QStringLiteral("       ROUND(SUM(G.PESO_LIQUIDO) OVER () / SUM(G.QTDE_CABECAS) OVER (), 2) MEDIA_KG_TOTAL"),
        QStringLiteral("  FROM (SELECT B.*, ROUND(B.MEDIA_KG / 15, 2) MEDIA_KG_ARROBA"),
        QStringLiteral("          FROM (SELECT A.*, A.PESO_BRUTO - A.QUEBRA_PESO PESO_LIQUIDO,"),
        QStringLiteral("                       ROUND((A.PESO_BRUTO - A.QUEBRA_PESO) / A.QTDE_CABECAS, 2) MEDIA_KG"),
        QStringLiteral("                  FROM (SELECT I.ESPECIE, I.CLASSIFICACAO, I.DESTINO, I.DESCONTO, COUNT(*) QTDE_CABECAS,"),
        QStringLiteral("                               SUM(I.PESO_TOTAL) PESO_BRUTO,"),
        QStringLiteral("                               ROUND(SUM(I.PESO_TOTAL) * I.DESCONTO / 100, 2) QUEBRA_PESO"),
        QStringLiteral("                          FROM (SELECT R.SEQUENCIA_ABATE, E.DESCRICAO ESPECIE, C.PESO1, C.PESO2,"),
        QStringLiteral("                                       C.PESO1 + C.PESO2 PESO_TOTAL, T.DESCRICAO DESTINO,"),
        QStringLiteral("                                       CL.DESCRICAO CLASSIFICACAO,"),
        QStringLiteral("                                       COALESCE(C.PERCENTUAL_DESCONTO_PESO, 0) DESCONTO"),
        kJuncoesPesagem,
        QStringLiteral("                                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) I"),
        QStringLiteral("                         GROUP BY I.ESPECIE, I.CLASSIFICACAO, I.DESTINO, I.DESCONTO) A) B) G"),
        QStringLiteral(" ORDER BY G.ESPECIE, G.CLASSIFICACAO, G.DESTINO, G.DESCONTO"),
    };
}
