/*
 * Prints one weighing slip into a job that is already open, from the lot header and head range
 * held in the caller's context. The steps depend on each other: the header settles the lot id and
 * the line to go on from, the weighings settle the first and last head, and the species totals and
 * closing summary query with those values. One cursor carries the current line through the steps.
 * The price statement at the end feeds the class table of the totals.
 */
#include "slips/core/U_RomaneioLayoutL.h"

#include "framework/routines/U_RotinasBanco.h"
#include "framework/routines/U_RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "slips/core/U_RomaneioFormatos.h"
#include "slips/core/U_RomaneioPesagem.h"

namespace {

// Serves one slip and holds references to the job and the context, so both must outlive it; the
// free function below builds it as a temporary for a single call.
class RomaneioL {
public:
    RomaneioL(cg::matrix::Job& job, ContextoRomaneio& contexto) : job_(job), ctx_(contexto), c_{job} {}

    // The order is fixed: cabecalho() sets lote_ and leaves the cursor on the last remarks line,
    // pesagens() fills in the head range, and totais() binds both. Run earlier, totais() would
    // query lot 0 or an unsettled range.
    void imprime()
    {
        auto empresa = ConsultaRomaneio({QStringLiteral("SELECT /*PRG# 3362*/ SUBSTR(RAZAO_SOCIAL, 1, 30) FROM TORVA_FIS.EMPRESA"),
                                         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                                        {{QStringLiteral("CODIGO_EMPRESA"), ctx_.codigoEmpresaLinha}});
        // Without a company row the name is an empty string and the slip is still printed.
        const QString nome = empresa->IsEmpty() ? QString() : empresa->Fields(0).AsString();
        empresa.reset();
        c_.linha = 1;
        contador_ = 0;
        job_.Imp(1, 1, Centraliza(nome, 80));
        cabecalho();
        c_.proxima();
        regua();
        c_.proxima();
        pesagens();
        totais();
    }

private:
    void regua() { ReguaRomaneio(c_, 74); }

    // Parameters shared by the totals statements; species 0 switches their species condition off.
    // The values are right only once cabecalho() has set lote_ and pesagens() the range.
    QVariantMap faixa(double especie) const
    {
        return {{QStringLiteral("ID_LOTE_ABATE"), lote_}, {QStringLiteral("ID_ESPECIE_GADO"), especie},
                {QStringLiteral("PRIMEIRA_CABECA"), ctx_.PrimeiraCabeca}, {QStringLiteral("ULTIMA_CABECA"), ctx_.UltimaCabeca}};
    }

    void cabecalho()
    {
        const CabecalhoRomaneio& r = ctx_.cabecalho;
        auto linha = [&](int l, const char* rotulo, const QVariant& valor) {
            job_.Imp(l, 1, QLatin1String(rotulo));
            job_.Imp(l, 14, TextoSimples(valor));
        };
        // The five characters of "LOTE:" fill columns 65 to 69, so the value at 70 follows
        // directly; a longer label would need an earlier column.
        auto direita = [&](int l, const char* rotulo, const QString& valor) {
            job_.Imp(l, 65, QLatin1String(rotulo));
            job_.Imp(l, 70, valor);
        };
        linha(3, "PECUARISTA:", r.Pecuarista);
        direita(3, "LOTE:", TextoSimples(r.NUMERO_LOTE));
        linha(4, "PROPRIEDADE:", r.PropriedadeRural);
        direita(4, "OC:", TextoSimples(r.OrdemCompra));
        linha(5, "CIDADE:", r.Cidade);
        direita(5, "UF:", TextoSimples(r.UF));
        linha(6, "QUANTIDADE:", r.Cabecas);
        job_.Imp(6, 35, QStringLiteral("DATA:"));
        // A lot without a start date shows the slaughter date instead, and one without a start
        // hour shows 00:00.
        job_.Imp(6, 41, DataRomaneio(EmBranco(r.DATA_INICIO) ? r.DATA_ABATE : r.DATA_INICIO));
        direita(6, "HORA:", EmBranco(r.HORA_INICIO) ? QStringLiteral("00:00") : HoraRomaneio(r.HORA_INICIO));
        linha(7, "ESPECIE:", r.Especie);
        linha(8, "DESTINO:", r.DESCRICAO_DESTINO);
        const QString obs = TextoSimples(r.OBSERVACOES);
        job_.Imp(9, 1, QStringLiteral("OBS:"));
        job_.Imp(9, 14, obs.left(75));
        c_.linha = 9;
        if (obs.size() > 75) {
            job_.Imp(10, 14, obs.mid(75, 150));
            c_.linha = 10;
        }
        // An empty header row has a null lot, and the context's id then stands in, so that the
        // totals still have a lot to query.
        lote_ = r.Lote.isNull() ? ctx_.idLote : r.Lote.toDouble();
    }

    void pesagens()
    {
        auto q = AbrePrincipal(ctx_.idLote);
        if (!q->IsEmpty()) {
            // Zero means that no last head was given, so the last row of the query supplies it; a
            // given one is kept. The first head is taken from the first row in both cases. For a
            // lot without weighings the context's range stays as it came.
            if (ctx_.UltimaCabeca == 0) {
                q->Last();
                ctx_.UltimaCabeca = q->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsFloat();
            }
            q->First();
            ctx_.PrimeiraCabeca = q->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsFloat();
        }
        // These columns belong to the paired form of the lines below; moving one means moving the
        // matching Imp call too.
        const struct {
            int coluna;
            const char* texto;
        } titulos[] = {{1, "Seq."}, {7, "Especie"}, {20, "Banda A"}, {29, "Peso A"}, {38, "Banda B"},
                       {46, "Peso B"}, {53, "="}, {56, "Total(KG)"}, {68, "Peso @"}};
        for (const auto& t : titulos)
            job_.Imp(c_.linha, t.coluna, QLatin1String(t.texto));
        c_.proxima();
        regua();
        c_.proxima();
        const QString kg = QStringLiteral("000.00");
        for (q->First(); !q->Eof(); q->Next()) {
            c_.verificaQuebraPagina();
            // The field names hold accents as UTF-8, which a Latin-1 conversion would split into
            // wrong characters, and the column would not be found.
            auto f = [&](const char* nome) { return q->FieldValues(QString::fromUtf8(nome)); };
            const int l = c_.linha;
            // A weighing marked U has one weight and is numbered by the slip's own counter, which
            // paired weighings do not advance. The others show the item number of the query and
            // both carcass numbers with their weights. The total and the arrobas are common to
            // both forms.
            if (f("PESAGEM_UNICA").toString() == QLatin1String("U")) {
                job_.Imp(l, 1, Mascara(QStringLiteral("0000"), ++contador_));
                job_.Imp(l, 6, Mascara(kg, f("Peso")));
            } else {
                job_.Imp(l, 1, CompletaDireita(Mascara(QStringLiteral("0"), f("Item")), 5));
                job_.Imp(l, 7, Primeiros(f("Espécie"), 10));
                job_.Imp(l, 20, Mascara(QStringLiteral("0000"), f("Número Carcaça1")));
                job_.Imp(l, 29, Mascara(kg, f("Peso")));
                job_.Imp(l, 38, Mascara(QStringLiteral("0000"), f("Número Carcaça2")));
                job_.Imp(l, 46, Mascara(kg, f("Peso2")));
            }
            job_.Imp(l, 53, QStringLiteral("="));
            job_.Imp(l, 56, Mascara(kg, f("Total")));
            job_.Imp(l, 68, Mascara(QStringLiteral("00.00"), f("Peso@")) + QStringLiteral(" @"));
            c_.proxima();
        }
        c_.verificaQuebraPagina();
        regua();
        c_.verificaQuebraPagina();
        c_.proxima();
        c_.verificaQuebraPagina();
        c_.proxima();
        job_.Imp(c_.linha, 1, Centraliza(QStringLiteral("TOTAL GERAL"), 80));
        c_.proxima();
        c_.verificaQuebraPagina();
    }

    void linhaAnimais(cg::Query& t)
    {
        LinhaAnimaisRomaneio(c_, t, QStringLiteral("00000.0"), QStringLiteral("########0.00"));
    }
    void secao(const QString& titulo) { TituloTabelaRomaneio(c_, titulo, 74); }

    // Lists the species first, then runs the totals and the three tables once per species with
    // that species bound. A species found through sanitary slaughters alone gets a block as well,
    // because SqlTotalEspecie() includes them.
    void totais()
    {
        const QString n = QStringLiteral("########0.00");
        auto especies = ConsultaRomaneio(SqlTotalEspecie(), faixa(0));
        for (especies->First(); !especies->Eof(); especies->Next()) {
            const double especie = especies->FieldByName(QStringLiteral("ID_ESPECIE_GADO")).AsFloat();
            // The statement aggregates without grouping, so it returns one row even when nothing
            // matches, and the fields can be read without an empty test.
            auto t = ConsultaRomaneio(SqlTotalizacao(), faixa(especie));
            c_.proxima(2);
            c_.verificaQuebraPagina();
            job_.Imp(c_.linha, 1, especies->FieldByName(QStringLiteral("DESCRICAO")).AsString());
            c_.verificaQuebraPagina();
            c_.proxima();
            regua();
            c_.proxima();
            c_.verificaQuebraPagina();
            linhaAnimais(*t);
            c_.proxima();
            job_.Imp(c_.linha, 29, QStringLiteral("TOTAL@:"));
            job_.Imp(c_.linha, 35, AlinhaDireita(Mascara(n, t->FieldValues(QStringLiteral("TOTAL@"))), 10));
            job_.Imp(c_.linha, 47, QStringLiteral("@"));
            // the value first: the label, written over its leading blanks, stays whole
            job_.Imp(c_.linha, 63, AlinhaDireita(Mascara(n, t->FieldValues(QStringLiteral("Média Arroba"))), 10));
            // The label covers columns 51 to 65 and the value 63 to 72. The three shared columns
            // are blank for values of up to seven characters, such as 1234.56.
            job_.Imp(c_.linha, 51, QStringLiteral("MÉDIA POR CAB.:"));
            c_.proxima(2);
            c_.verificaQuebraPagina();

            auto cl = ConsultaRomaneio(SqlClassificacaoPrecoLayoutL(), faixa(especie));
            // Classes without a price line are missing from this query, so a species may have
            // none; the title is then left out. The typification and quality titles below are
            // printed even without rows.
            if (!cl->IsEmpty())
                secao(AlinhaEsquerda(QStringLiteral("CLASSIFICACAO"), 15) + AlinhaDireita(QStringLiteral("QTD."), 8) +
                      AlinhaDireita(QStringLiteral("PESO"), 12) + AlinhaDireita(QStringLiteral("MEDIA"), 12) +
                      AlinhaDireita(QStringLiteral("MEDIA@"), 12) + AlinhaDireita(QStringLiteral("VALOR@"), 12));
            for (cl->First(); !cl->Eof(); cl->Next()) {
                // Columns 1, 16, 24, 36, 48 and 60 are the running sums of the title's widths 15,
                // 8, 12, 12, 12 and 12, so titles and values must be changed together.
                auto f = [&](const char* nome) { return cl->FieldValues(QString::fromUtf8(nome)); };
                job_.Imp(c_.linha, 1, AlinhaEsquerda(TextoSimples(f("DESCRICAO")), 15));
                job_.Imp(c_.linha, 16, AlinhaDireita(Mascara(QStringLiteral("0000"), f("Quantidade")), 8));
                job_.Imp(c_.linha, 24, AlinhaDireita(Mascara(n, f("Peso")), 12));
                job_.Imp(c_.linha, 36, AlinhaDireita(Mascara(n, f("Média")), 12));
                job_.Imp(c_.linha, 48, AlinhaDireita(Mascara(n, f("Média@")), 12));
                job_.Imp(c_.linha, 60, AlinhaDireita(Mascara(n, f("Valor@")), 12));
                c_.proxima();
                c_.verificaQuebraPagina();
            }
            cl.reset();

            c_.proxima();
            c_.verificaQuebraPagina();
            secao(AlinhaEsquerda(QStringLiteral("TIPIFICACAO"), 15) + AlinhaDireita(QStringLiteral("QTD."), 8) +
                  AlinhaDireita(QStringLiteral("PESO"), 15));
            auto tip = ConsultaRomaneio(SqlTotalTipificacao(), faixa(especie));
            for (tip->First(); !tip->Eof(); tip->Next()) {
                job_.Imp(c_.linha, 1, AlinhaEsquerda(tip->FieldByName(QStringLiteral("DESCRICAO")).AsString(), 15));
                // One decimal is needed where the two halves of an animal count 0.5 each and may
                // fall under different typifications.
                job_.Imp(c_.linha, 16, AlinhaDireita(Mascara(QStringLiteral("0000.0"), tip->FieldValues(QStringLiteral("Quantidade"))), 8));
                job_.Imp(c_.linha, 24, AlinhaDireita(Mascara(n, tip->FieldValues(QStringLiteral("Peso"))), 15));
                c_.proxima();
                c_.verificaQuebraPagina();
            }
            tip.reset();

            c_.proxima();
            c_.verificaQuebraPagina();
            secao(AlinhaEsquerda(QStringLiteral("QUALIDADE"), 15) + AlinhaDireita(QStringLiteral("QTD."), 8) +
                  AlinhaDireita(QStringLiteral("PESO"), 15) + AlinhaDireita(QStringLiteral("MEDIA"), 15));
            auto qual = ConsultaRomaneio(SqlTotalQualidade(), faixa(especie));
            for (qual->First(); !qual->Eof(); qual->Next()) {
                job_.Imp(c_.linha, 1, AlinhaEsquerda(qual->FieldByName(QStringLiteral("DESCRICAO")).AsString(), 15));
                job_.Imp(c_.linha, 16, AlinhaDireita(Mascara(QStringLiteral("0000.0"), qual->FieldValues(QStringLiteral("Quantidade"))), 8));
                job_.Imp(c_.linha, 24, AlinhaDireita(Mascara(n, qual->FieldValues(QStringLiteral("Peso"))), 15));
                job_.Imp(c_.linha, 39, AlinhaDireita(Mascara(n, qual->FieldValues(QStringLiteral("Média"))), 15));
                c_.proxima();
                c_.verificaQuebraPagina();
            }
        }
        especies.reset();

        c_.proxima(2);
        c_.verificaQuebraPagina();
        // The summary gets the same lot and range as the species blocks, so its figures cover the
        // same weighings.
        imprimeResumoRomaneio(c_, lote_, ctx_.PrimeiraCabeca, ctx_.UltimaCabeca, 74, QStringLiteral("00000.0"),
                              QStringLiteral("########0.00"));
    }

    cg::matrix::Job& job_;
    // Held by reference, so the range found in pesagens() reaches the caller.
    ContextoRomaneio& ctx_;
    CursorRomaneio c_;
    int contador_ = 0;
    // Zero until cabecalho() has run.
    double lote_ = 0;
};

} // namespace

void imprimeRomaneioLayoutL(cg::matrix::Job& job, ContextoRomaneio& contexto) { RomaneioL(job, contexto).imprime(); }

// A class with two different prices in the lot gives two rows, and both carry all its weighings.
// The kilogram mean is rounded to 2 places and the arroba mean cut to 3: 500 kg over 3 animals
// gives 166.67 and 500 / 15 / 3 = 11.111. COUNT(*) cannot be 0 inside a group, so the divisions
// need no guard.
QStringList SqlClassificacaoPrecoLayoutL()
{
    // The prices are distinct per class before the weighings are joined, so two price lines of one
    // price count each weighing once.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ DISTINCT CL.DESCRICAO, COUNT(*) \"Quantidade\", SUM(C.PESO1 + C.PESO2) \"Peso\","),
        QStringLiteral("       TRUNC(SUM(C.PESO1 + C.PESO2) / 15, 3) \"Total@\","),
        QStringLiteral("       ROUND(SUM(C.PESO1 + C.PESO2) / COUNT(*), 2) \"Média\","),
        QStringLiteral("       TRUNC(SUM(C.PESO1 + C.PESO2) / 15 / COUNT(*), 3) \"Média@\", L.VALOR_UNITARIO \"Valor@\""),
        QStringLiteral("  FROM TORVA_PEC.CLASSIFICACAO_PESAGEM CL"),
        QStringLiteral("  JOIN TORVA_PEC.CARCACA_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = CL.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral("  JOIN (SELECT DISTINCT P.ID_CLASSIFICACAO_PESAGEM, P.VALOR_UNITARIO FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("         WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE) L ON L.ID_CLASSIFICACAO_PESAGEM = CL.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"),
        QStringLiteral("   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA"),
        QStringLiteral(" GROUP BY CL.DESCRICAO, L.VALOR_UNITARIO ORDER BY CL.DESCRICAO, L.VALOR_UNITARIO"),
    };
}
