/*
 * Prints the weighing slip in three variants, the default one, K and the file form, through a
 * single class, and supplies the header and totals statements behind it. A configuration setting
 * picks the sub-layout. The header is printed first, then the weighings, which also fix the first
 * and last head, and only then the totals that filter by that range. The default variant queries
 * its own header, while the other two are handed the lot's header row. The closing summary is a
 * free function working on a passed cursor, so that other slips can end with it too.
 */
#include "slips/core/U_RomaneioPesagem.h"

#include "framework/routines/U_RotinasBanco.h"
#include "framework/routines/U_RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "slips/core/U_RomaneioFormatos.h"

#include <QHash>

namespace {

// ---- Statements ----------------------------------------------------------------------------------

// The weighings of the lot in the slip's range (and of one species unless 0).
const QString kFiltroPesagens = QStringLiteral(
    "C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"
    " AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA");
// Sanitary slaughters have no head number here, so they are filtered by lot and species alone and
// count in full whatever range the slip covers.
const QString kFiltroSanitarios = QStringLiteral(
    "S.ID_LOTE_ABATE = :ID_LOTE_ABATE AND (:ID_ESPECIE_GADO = 0 OR S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)");

// The caller reads the name by position and treats a missing row as an empty name.
QStringList sqlCompanhia()
{
    return {QStringLiteral("SELECT /*PRG# 3362*/ SUBSTR(RAZAO_SOCIAL, 1, 30) RAZAO_SOCIAL FROM TORVA_FIS.EMPRESA"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")};
}

// The header query of the printed default slip.
QStringList sqlCabecalhoImpresso()
{
    // The order and company are inner joins, so a lot lacking either returns no row; property,
    // city and people may be missing. EXISTS counts a received item once even if it went to
    // several pens: 30 head spread over two pens stay 30. Start and end dates come back as text
    // here, whereas SqlCabecalhoRomaneio() returns them as dates.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ EMP.RAZAO_SOCIAL RAZAO_EMPRESA, L.NUMERO_LOTE LOTE, L.SEQUENCIA,"),
        QStringLiteral("       TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO, TO_CHAR(L.DATA_FIM, 'HH24:MI') HORA_FIM,"),
        QStringLiteral("       TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') DATA_INICIO, TO_CHAR(L.DATA_FIM, 'DD/MM/YYYY') DATA_FIM,"),
        QStringLiteral("       O.DATA_ABATE, P.NOME PECUARISTA, E.NOME ASSESSOR, PR.DESCRICAO FAZENDA, CI.DESCRICAO CIDADE, CI.UF,"),
        QStringLiteral("       O.ID_ORDEM_COMPRA_GADO CONTRATO,"),
        QStringLiteral("       (SELECT SUM(I.QUANTIDADE) FROM TORVA_PEC.ITEM_RECEBIMENTO_GADO I"),
        QStringLiteral("          JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
        QStringLiteral("         WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("           AND R.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("           AND EXISTS (SELECT 1 FROM TORVA_PEC.LOTE_ABATE_CURRAL LC"),
        QStringLiteral("                        WHERE LC.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO"),
        QStringLiteral("                          AND LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE)) QTD_CABECAS,"),
        QStringLiteral("       SUBSTR(TORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, O.ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("              L.ID_LOTE_ABATE), 1, 200) ESPECIE,"),
        QStringLiteral("       CASE WHEN D.ID_DESTINO_ABATE IS NOT NULL THEN CONCAT(D.SIGLA, ' - ', D.DESCRICAO) END DESCRICAO_DESTINO,"),
        QStringLiteral("       L.OBSERVACOES"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CEP.CODIGO_CIDADE"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"),
        QStringLiteral(" WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
    };
}

// Keyed by id in pesagens(), which spares a query per weighing. Only the typification of half A is
// covered, the one the weighing lines look up.
QStringList sqlSiglas()
{
    // The typifications of the lot's weighings, read once per slip.
    return {QStringLiteral("SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO, T.SIGLA FROM TORVA_PEC.TIPIFICACAO_GADO T"),
            QStringLiteral(" WHERE T.ID_TIPIFICACAO_GADO IN (SELECT C.ID_TIPIFICACAO_GADO FROM TORVA_PEC.CARCACA_PESAGEM C"),
            QStringLiteral("                                  WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE)")};
}

// COUNT(DISTINCT) skips nulls and returns a row even without matches, so 0 means that no weighing
// in the range has a species. The summary uses it to decide whether to print.
QStringList sqlQtdeEspeciesRomaneio()
{
    return {QStringLiteral("SELECT /*PRG# 3362*/ COUNT(DISTINCT C.ID_ESPECIE_GADO) QTDE FROM TORVA_PEC.CARCACA_PESAGEM C"),
            QStringLiteral(" WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
            QStringLiteral("   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA")};
}

// ---- The slip ------------------------------------------------------------------------------------

enum class Variante { Padrao, K, Arquivo };

// One column of a table title. Columns are set side by side without gaps, so a column starts at 1
// plus the widths before it.
struct Tabela {
    const char* rotulo;
    char alinhamento; // 'L' or 'R'
    int largura;
};

// Pads the labels to their widths and joins them. Widths 15, 8 and 15 place the labels at columns
// 1, 16 and 24, which are the columns the callers must give linhasTabela() for the values.
QString cabecalhoTabela(std::initializer_list<Tabela> colunas)
{
    QString t;
    for (const Tabela& c : colunas) {
        // Read as Latin-1, so the labels have to stay without accents, unlike the field names.
        const QString r = QString::fromLatin1(c.rotulo);
        t += c.alinhamento == 'L' ? AlinhaEsquerda(r, c.largura) : AlinhaDireita(r, c.largura);
    }
    return t;
}

// Holds the state of one slip. The caller fills in the lot, the company, the last head if limited
// and, for K and the file form, the header row; then it calls imprime() and may read the resolved
// range back.
class Romaneio {
public:
    Romaneio(cg::matrix::Job& job, Variante variante) : job_(job), variante_(variante), c_{job} {}

    double idLote = 0;
    double codigoEmpresa = 0;
    // Zero in ultima means up to the last weighing. After imprime() both hold the ids in use; for
    // a lot without weighings they keep the values they had.
    double primeira = 0, ultima = 0;
    CabecalhoRomaneio cabecalho;   // K and the file form

    // Runs the slip from top to bottom. The parts share the cursor, and the totals depend on the
    // range set by pesagens(), so neither can be moved ahead of it.
    void imprime()
    {
        // LAYOUT_A prints two weighings per line, B a wider species part without qualities, C adds
        // the lot's totals line, and D replaces the species part with one table of combinations.
        // Another value, or none, gives the plain form.
        subLayout_ = LeConfiguracao(QStringLiteral("layout_pesagem_carcaca")).toString();
        const bool a = subLayout_ == QLatin1String("LAYOUT_A");
        const bool d = subLayout_ == QLatin1String("LAYOUT_D");
        // The combinations table of D is 15 + 15 + 12 + 10 + 6 + 10 + 10 = 78 columns wide, more
        // than the usual rule of 74 would cover.
        regua_ = d ? 80 : 74;

        // 1-2: company line
        auto empresa = ConsultaRomaneio(sqlCompanhia(), {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
        const QString nomeEmpresa = empresa->IsEmpty() ? QString() : empresa->Fields(0).AsString();
        empresa.reset();
        c_.linha = 1;
        contador_ = 0;
        if (a) {
            job_.Imp(1, 1, Centraliza(nomeEmpresa, 80));
            c_.proxima();
        }
        // 3-4: header
        if (variante_ == Variante::Padrao)
            cabecalhoImpresso();
        else
            cabecalhoDaLinha();
        // 5: rule
        c_.proxima();
        regua();
        c_.proxima();
        // 6-8: weighings
        pesagens(a);
        // 9: the lot's totals line
        const bool b = subLayout_ == QLatin1String("LAYOUT_B");
        if (b || subLayout_ == QLatin1String("LAYOUT_C") || d) {
            c_.proxima();
            // Species 0 takes the whole lot in the range. The fields ending in ITENS or ITEM leave
            // sanitary slaughters out, and a weighing counts as two pieces: 12 weighings print as
            // 24.
            auto t = totalizacao(0);
            job_.Imp(c_.linha, 20, AlinhaDireita(Mascara(QStringLiteral("########0.00"), t->FieldValues(QStringLiteral("TOTAL_FINAL_ITENS"))), 15) +
                                       QStringLiteral("  Kg"));
            // written after the weight, whose blank first column it shares, so its decimal stays
            job_.Imp(c_.linha, 1, QStringLiteral("Total Pecas: ") +
                                      Mascara(arquivo() ? QStringLiteral("00000") : QStringLiteral("00000.0"),
                                              t->FieldByName(QStringLiteral("QTDE_CABECAS_ITENS")).AsFloat() * 2));
            // Starts past the weight and its unit, which end at column 38.
            job_.Imp(c_.linha, 42, QStringLiteral("Media Arroba: ") +
                                       AlinhaDireita(Mascara(QStringLiteral("########0.00"), t->FieldValues(QStringLiteral("MEDIA_ARROBA_ITEM"))), 8));
        }
        // 10: TOTAL GERAL
        c_.proxima();
        c_.verificaQuebraPagina();
        c_.proxima();
        job_.Imp(c_.linha, 1, Centraliza(QStringLiteral("TOTAL GERAL"), 80));
        c_.proxima();
        c_.verificaQuebraPagina();
        // 11: the species part
        if (d)
            combinacoes();
        else
            especies(b);
        // 12: summary
        resumo();
    }

private:
    // Besides the masks, this decides whether weighings are counted whole or by halves in the
    // totals statements.
    bool arquivo() const { return variante_ == Variante::Arquivo; }
    // Weights of the standard tables and the species' and summary's animals line.
    QString mascaraMilhar() const { return variante_ == Variante::Padrao ? QStringLiteral("#,##0.00") : QStringLiteral("########0.00"); }
    // The file form counts whole weighings, so it needs no decimal; the others count halves of
    // 0.5, and a typification can end up with 7.5 animals.
    QString mascaraQuantidade() const { return arquivo() ? QStringLiteral("0000") : QStringLiteral("0000.0"); }

    void regua() { ReguaRomaneio(c_, regua_); }

    // Binds the current range, so it must not be called before pesagens() has settled it. Species
    // 0 stands for all species.
    QVariantMap faixa(double especie) const
    {
        return {{QStringLiteral("ID_LOTE_ABATE"), idLote},
                {QStringLiteral("ID_ESPECIE_GADO"), especie},
                {QStringLiteral("PRIMEIRA_CABECA"), primeira},
                {QStringLiteral("ULTIMA_CABECA"), ultima}};
    }
    // The statement has no GROUP BY and thus gives one row in every case, which is why callers
    // read it without an empty test. Sums over no rows are null.
    std::unique_ptr<cg::Query> totalizacao(double especie) { return ConsultaRomaneio(SqlTotalizacao(), faixa(especie)); }

    // Remarks of up to 75 characters on one line, longer ones on two (characters 76 to 225).
    void observacoes(int linha, const QVariant& valor)
    {
        const QString obs = TextoSimples(valor);
        job_.Imp(linha, 1, QStringLiteral("OBS:"));
        job_.Imp(linha, 14, obs.left(75));
        // Leaves the cursor on the last line used, one or two lines on, so that the rule in
        // imprime() follows right below.
        c_.linha = linha;
        if (obs.size() > 75) {
            job_.Imp(linha + 1, 14, obs.mid(75, 150));
            c_.linha = linha + 1;
        }
    }

    // The default variant's header, queried here instead of taken from cabecalho. Lines are
    // counted from h, and the cursor is moved only by observacoes() at the end.
    void cabecalhoImpresso()
    {
        auto q = ConsultaRomaneio(sqlCabecalhoImpresso(), {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
        const int h = c_.linha + 1;
        // For a lot not found this yields null values, so the labels are still printed and the
        // fields stay blank.
        auto v = [&](const char* nome) { return q->IsEmpty() ? QVariant() : q->FieldValues(QString::fromUtf8(nome)); };
        auto linha = [&](int l, const char* rotulo, const QVariant& valor) {
            job_.Imp(l, 1, QLatin1String(rotulo));
            job_.Imp(l, 14, TextoSimples(valor));
        };
        linha(h, "PECUARISTA:", v("PECUARISTA"));
        job_.Imp(h, 65, QStringLiteral("LOTE:"));
        job_.Imp(h, 70, TextoSimples(v("LOTE")));
        linha(h + 1, "PROPRIEDADE:", v("FAZENDA"));
        // The ten characters of this label fill columns 60 to 69; it starts five columns before
        // the others so that its value also lands on 70.
        job_.Imp(h + 1, 60, QStringLiteral("SEQUENCIA:"));
        job_.Imp(h + 1, 70, TextoSimples(v("SEQUENCIA")));
        linha(h + 2, "CIDADE:", v("CIDADE"));
        job_.Imp(h + 2, 65, QStringLiteral("OC:"));
        job_.Imp(h + 2, 70, TextoSimples(v("CONTRATO")));
        linha(h + 3, "QUANTIDADE:", v("QTD_CABECAS"));
        job_.Imp(h + 3, 65, QStringLiteral("UF:"));
        job_.Imp(h + 3, 70, TextoSimples(v("UF")));
        linha(h + 4, "ESPECIE:", v("ESPECIE"));
        job_.Imp(h + 4, 65, QStringLiteral("DATA:"));
        // The slaughter date of the order stands in for a missing start date, and 00:00 for a
        // missing hour.
        job_.Imp(h + 4, 70, DataRomaneio(EmBranco(v("DATA_INICIO")) ? v("DATA_ABATE") : v("DATA_INICIO")));
        linha(h + 5, "DESTINO:", v("DESCRICAO_DESTINO"));
        job_.Imp(h + 5, 65, QStringLiteral("HORA:"));
        job_.Imp(h + 5, 70, EmBranco(v("HORA_INICIO")) ? QStringLiteral("00:00") : HoraRomaneio(v("HORA_INICIO")));
        observacoes(h + 6, v("OBSERVACOES"));
    }

    // K and the file form: the header from the lot's header row.
    void cabecalhoDaLinha()
    {
        const CabecalhoRomaneio& r = cabecalho;
        const int h = c_.linha + 1;
        // The right-hand pair is optional: a null label leaves the right side of the line empty.
        auto linha = [&](int l, const char* rotulo, const QVariant& valor, const char* direita, const QVariant& dv) {
            job_.Imp(l, 1, QLatin1String(rotulo));
            job_.Imp(l, 14, TextoSimples(valor));
            if (direita) {
                job_.Imp(l, 65, QLatin1String(direita));
                job_.Imp(l, 70, TextoSimples(dv));
            }
        };
        linha(h, "PECUARISTA:", r.Pecuarista, "LOTE:", r.NUMERO_LOTE);
        linha(h + 1, "PROPRIEDADE:", r.PropriedadeRural, "OC:", r.OrdemCompra);
        linha(h + 2, "CIDADE:", r.Cidade, "UF:", r.UF);
        // The hour gets its label here and its value below, because the two variants treat a
        // missing hour differently.
        linha(h + 3, "QUANTIDADE:", r.Cabecas, "HORA:", QVariant());
        job_.Imp(h + 3, 35, QStringLiteral("DATA:"));
        // The file form falls back on the slaughter date and on 00:00. K passes the start date and
        // hour on as they are, without a substitute.
        if (arquivo()) {
            job_.Imp(h + 3, 41, DataRomaneio(EmBranco(r.DATA_INICIO) ? r.DATA_ABATE : r.DATA_INICIO));
            job_.Imp(h + 3, 70, EmBranco(r.HORA_INICIO) ? QStringLiteral("00:00") : HoraRomaneio(r.HORA_INICIO));
        } else {
            job_.Imp(h + 3, 41, DataRomaneio(r.DATA_INICIO));
            job_.Imp(h + 3, 70, HoraRomaneio(r.HORA_INICIO));
        }
        linha(h + 4, "ESPECIE:", r.Especie, nullptr, {});
        // The destination line exists in the file form alone and pushes the remarks down by one
        // line there.
        int obs = h + 5;
        if (arquivo()) {
            linha(h + 5, "DESTINO:", r.DESCRICAO_DESTINO, nullptr, {});
            obs = h + 6;
        }
        observacoes(obs, r.OBSERVACOES);
    }

    // Prints the weighing lines and, as a side effect, sets primeira and, when it was 0, ultima,
    // on which the later totals depend. With a true, two weighings share a line.
    void pesagens(bool a)
    {
        auto q = AbrePrincipal(idLote);
        // Typification id to abbreviation, filled before the loop; the inner block ends the
        // query's life as soon as the map is complete.
        QHash<qint64, QString> siglas;
        {
            auto s = ConsultaRomaneio(sqlSiglas(), {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
            for (s->First(); !s->Eof(); s->Next())
                siglas.insert(s->Fields(0).AsInteger(), s->Fields(1).AsString());
        }
        if (!q->IsEmpty()) {
            // Zero means no limit was given, so the last row supplies it. The cursor has to go
            // back to the first row afterwards to read the start of the range.
            if (ultima == 0) {
                q->Last();
                ultima = q->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsFloat();
            }
            q->First();
            primeira = q->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsFloat();
        }
        // State of the two-column form: duplo tells that the left half of the line is taken, and
        // deslocamento is added to the columns of the next weighing.
        bool duplo = false;
        int deslocamento = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            c_.verificaQuebraPagina();
            auto f = [&](const char* nome) { return q->FieldValues(QString::fromUtf8(nome)); };
            const bool unica = f("PESAGEM_UNICA").toString() == QLatin1String("U");
            // Single weighings are numbered from the slip's own counter, paired ones carry their
            // carcass number, and only the former advance the counter.
            const QString numero1 = unica ? Mascara(QStringLiteral("0000"), ++contador_) : Mascara(QStringLiteral("0000"), f("Número Carcaça1"));
            // A null typification converts to 0 and normally finds no entry, so nothing is printed
            // for it. The abbreviation N is suppressed as well.
            const auto siglaIt = siglas.constFind(f("ID_TIPIFICACAO_GADO").toLongLong());
            const bool temSigla = siglaIt != siglas.cend() && *siglaIt != QLatin1String("N");
            const int l = c_.linha;
            if (a) {
                // Offset 0 puts the number at column 1 and the species at 34. Offset 39 puts them
                // at 40 and 73, which keeps the right half within 80 columns.
                const int o = deslocamento;
                job_.Imp(l, o + 1, numero1);
                job_.Imp(l, o + 6, Mascara(QStringLiteral("000.00"), f("Peso")));
                if (!unica) {
                    job_.Imp(l, o + 13, Mascara(QStringLiteral("0000"), f("Número Carcaça2")));
                    job_.Imp(l, o + 18, Mascara(QStringLiteral("000.00"), f("Peso2")));
                }
                job_.Imp(l, o + 25, QStringLiteral("="));
                job_.Imp(l, o + 27, Mascara(QStringLiteral("000.00"), f("Total")));
                job_.Imp(l, o + 34, Primeiros(f("Espécie"), 2));
                if (temSigla)
                    job_.Imp(l, o + 37, *siglaIt);
                // The cursor advances after the right half only; moving it after the left one
                // would put the pair on two lines.
                if (duplo) {
                    duplo = false;
                    deslocamento = 0;
                    c_.proxima();
                } else {
                    duplo = true;
                    deslocamento = 39;
                }
            } else {
                job_.Imp(l, 1, numero1);
                job_.Imp(l, 9, Mascara(QStringLiteral("000.00"), f("Peso")));
                if (!unica) {
                    job_.Imp(l, 32, Mascara(QStringLiteral("0000"), f("Número Carcaça2")));
                    job_.Imp(l, 40, Mascara(QStringLiteral("000.00"), f("Peso2")));
                }
                job_.Imp(l, 47, QStringLiteral("="));
                job_.Imp(l, 49, Mascara(QStringLiteral("000.00"), f("Total")));
                job_.Imp(l, 58, Primeiros(f("Espécie"), 10));
                // The default variant writes the slaughter sequence at 71 after the abbreviation
                // at 68, so three characters of the abbreviation remain beside it. K and the file
                // form have no sequence and place the abbreviation at 69.
                if (variante_ == Variante::Padrao) {
                    if (temSigla)
                        job_.Imp(l, 68, siglaIt->left(10));
                    job_.Imp(l, 71, Mascara(QStringLiteral("0000"), f("SEQUENCIA_ABATE_REGISTRO")));
                } else if (temSigla) {
                    job_.Imp(l, 69, siglaIt->left(10));
                }
                c_.proxima();
            }
        }
        // An odd number of weighings leaves the last line half filled with the cursor still on it.
        // With 5 weighings the third line holds one, and without this step the rule would be
        // printed over it.
        if (duplo)
            c_.proxima();
        c_.verificaQuebraPagina();
        regua();
        c_.verificaQuebraPagina();
    }

    // The animal count has no decimal in the file form; the mask of the total comes from the
    // caller because it differs between sub-layouts.
    void linhaAnimais(cg::Query& t, const QString& mascaraTotal)
    {
        LinhaAnimaisRomaneio(c_, t, arquivo() ? QStringLiteral("00000") : QStringLiteral("00000.0"), mascaraTotal);
    }
    void cabecalhoSecao(const QString& titulo) { TituloTabelaRomaneio(c_, titulo, regua_); }

    // One value column of a table. Unlike Tabela it states its start column, which must agree with
    // the widths in the title.
    struct Campo {
        int coluna;
        const char* nome;
        QString mascara; // empty: text
        char alinhamento;
        int largura;
    };
    // Prints one line per row and moves on after it, so the cursor ends below the table. An empty
    // query prints nothing and leaves the cursor where it was.
    void linhasTabela(cg::Query& q, std::initializer_list<Campo> campos)
    {
        // Restarting at the first row makes the result independent of what the caller did with the
        // query before, such as testing it for rows.
        for (q.First(); !q.Eof(); q.Next()) {
            for (const Campo& c : campos) {
                const QVariant v = q.FieldValues(QString::fromUtf8(c.nome));
                // An empty mask marks text; formatting a description as a number would lose it.
                const QString t = c.mascara.isEmpty() ? TextoSimples(v) : Mascara(c.mascara, v);
                job_.Imp(c_.linha, c.coluna, c.alinhamento == 'L' ? AlinhaEsquerda(t, c.largura) : AlinhaDireita(t, c.largura));
            }
            c_.proxima();
            c_.verificaQuebraPagina();
        }
    }

    // Prints a block per species with its totals, classes and typifications, plus qualities unless
    // largo is set. The flag belongs to sub-layout B and selects wider columns and weights without
    // thousands separators.
    void especies(bool largo)
    {
        auto esp = ConsultaRomaneio(SqlTotalEspecie(), faixa(0));
        // Passed to the statements so that quantities are whole exactly where mascaraQuantidade()
        // has no decimal.
        const bool inteiras = arquivo();
        const QString quantidade = mascaraQuantidade();
        const QString peso = largo ? QStringLiteral("########0.00") : mascaraMilhar();
        const QString pesoEspecie = largo || variante_ != Variante::Padrao ? QStringLiteral("########0.00") : QStringLiteral("#,##0.00");
        // Classes are counted with COUNT(*), so the figure is whole in any case; the default
        // variant merely shows it with a decimal like its other quantities.
        const QString qtdClassifLargo = variante_ == Variante::Padrao ? QStringLiteral("0000.0") : QStringLiteral("0000");
        const QString n = QStringLiteral("########0.00");
        for (esp->First(); !esp->Eof(); esp->Next()) {
            const double especie = esp->FieldByName(QStringLiteral("ID_ESPECIE_GADO")).AsFloat();
            // Includes the species' sanitary slaughters, which the class table below leaves out,
            // so the class quantities can add up to less than the species line.
            auto t = totalizacao(especie);
            c_.proxima(2);
            c_.verificaQuebraPagina();
            job_.Imp(c_.linha, 1, esp->FieldByName(QStringLiteral("DESCRICAO")).AsString());
            c_.verificaQuebraPagina();
            c_.proxima();
            regua();
            c_.proxima();
            c_.verificaQuebraPagina();
            linhaAnimais(*t, pesoEspecie);
            c_.proxima(2);
            c_.verificaQuebraPagina();

            auto classif = ConsultaRomaneio(SqlCalcTotalClassif(), faixa(especie));
            // The class join drops weighings without a class, and a species with sanitary
            // slaughters alone has none, so the title is tied to the presence of rows.
            if (!classif->IsEmpty()) {
                if (largo)
                    cabecalhoSecao(cabecalhoTabela({{"CLASSIFICACAO", 'L', 15}, {"QTD.", 'R', 12}, {"PESO", 'R', 18}, {"MEDIA", 'R', 21}}));
                else
                    cabecalhoSecao(cabecalhoTabela({{"CLASSIFICACAO", 'L', 15}, {"QTD.", 'R', 8}, {"PESO", 'R', 15}, {"MEDIA", 'R', 15}}));
            }
            // The columns follow from the title widths: 15, 12, 18 and 21 give 1, 16, 28 and 46,
            // while 15, 8, 15 and 15 give 1, 16, 24 and 39.
            if (largo)
                linhasTabela(*classif, {{1, "DESCRICAO", {}, 'L', 15}, {16, "Quantidade", qtdClassifLargo, 'R', 12},
                                        {28, "Peso", n, 'R', 18}, {46, "Média", n, 'R', 21}});
            else
                linhasTabela(*classif, {{1, "DESCRICAO", {}, 'L', 15}, {16, "Quantidade", quantidade, 'R', 8},
                                        {24, "Peso", peso, 'R', 15}, {39, "Média", n, 'R', 15}});
            classif.reset();

            c_.proxima();
            c_.verificaQuebraPagina();
            // With halves, an animal whose sides differ in typification adds 0.5 to both; counted
            // whole, it goes entirely to the typification of half A.
            auto tip = ConsultaRomaneio(SqlTotalTipificacao(inteiras), faixa(especie));
            if (largo) {
                cabecalhoSecao(cabecalhoTabela({{"TIPIFICACAO", 'L', 15}, {"QTD.", 'R', 12}, {"PESO", 'R', 18}}));
                linhasTabela(*tip, {{1, "DESCRICAO", {}, 'L', 15}, {16, "Quantidade", quantidade, 'R', 12}, {28, "Peso", n, 'R', 18}});
            } else {
                cabecalhoSecao(cabecalhoTabela({{"TIPIFICACAO", 'L', 15}, {"QTD.", 'R', 8}, {"PESO", 'R', 15}}));
                linhasTabela(*tip, {{1, "DESCRICAO", {}, 'L', 15}, {16, "Quantidade", quantidade, 'R', 8}, {24, "Peso", peso, 'R', 15}});
            }
            tip.reset();

            // Sub-layout B ends its species block with the typifications.
            if (!largo) {
                c_.proxima();
                c_.verificaQuebraPagina();
                auto qual = ConsultaRomaneio(SqlTotalQualidade(inteiras), faixa(especie));
                cabecalhoSecao(cabecalhoTabela({{"QUALIDADE", 'L', 15}, {"QTD.", 'R', 8}, {"PESO", 'R', 15}, {"MEDIA", 'R', 15}}));
                linhasTabela(*qual, {{1, "DESCRICAO", {}, 'L', 15}, {16, "Quantidade", quantidade, 'R', 8},
                                     {24, "Peso", peso, 'R', 15}, {39, "Média", n, 'R', 15}});
            }
        }
    }

    // Sub-layout D's replacement for the species blocks: a single table across the lot with one
    // row per combination of species, class, typification and quality.
    void combinacoes()
    {
        c_.proxima();
        job_.Imp(c_.linha, 1, cabecalhoTabela({{"ESPECIE", 'L', 15}, {"CLASSIFICACAO", 'L', 15}, {"TIPIFICACAO", 'L', 12},
                                               {"QUALIDADE", 'L', 10}, {"QTD.", 'R', 6}, {"PESO", 'R', 10}, {"MEDIA", 'R', 10}}));
        c_.proxima();
        c_.verificaQuebraPagina();
        regua();
        c_.proxima();
        c_.verificaQuebraPagina();
        QVariantMap p = faixa(0);
        // The statement for this table has no species parameter, since the species is one of its
        // columns.
        p.remove(QStringLiteral("ID_ESPECIE_GADO"));
        auto q = ConsultaRomaneio(SqlTotalLayoutD(arquivo()), p);
        const QString n = QStringLiteral("########0.00");
        // The start columns 1, 16, 31, 43, 53, 59 and 69 are the running sums of the title widths
        // above.
        linhasTabela(*q, {{1, "Espécie", {}, 'L', 15}, {16, "Classificação", {}, 'L', 15}, {31, "Tipificação", {}, 'L', 12},
                          {43, "Qualidade", {}, 'L', 10}, {53, "Quantidade", mascaraQuantidade(), 'R', 6},
                          {59, "Peso", n, 'R', 10}, {69, "Média", n, 'R', 10}});
    }

    // Hands over the range settled by pesagens(), along with the rule width and masks of this
    // variant.
    void resumo()
    {
        c_.proxima(2);
        c_.verificaQuebraPagina();
        imprimeResumoRomaneio(c_, idLote, primeira, ultima, regua_, arquivo() ? QStringLiteral("00000") : QStringLiteral("00000.0"),
                              variante_ == Variante::Padrao ? QStringLiteral("#,##0.00") : QStringLiteral("########0.00"));
    }

    cg::matrix::Job& job_;
    Variante variante_;
    CursorRomaneio c_;
    // Read from the configuration at the start of imprime() and compared by exact name.
    QString subLayout_;
    int regua_ = 74;
    // Number of the last single weighing; imprime() sets it back to 0, so numbering starts at 1 on
    // each slip.
    int contador_ = 0;
};

// Copies the context in, prints, and writes the range back for the caller. PrimeiraCabeca is not
// copied in, so for a lot without weighings it comes back as 0, while UltimaCabeca comes back as
// given.
void imprime(cg::matrix::Job& job, ContextoRomaneio& contexto, Variante variante)
{
    Romaneio r(job, variante);
    r.idLote = contexto.idLote;
    r.codigoEmpresa = contexto.codigoEmpresaLinha;
    r.ultima = contexto.UltimaCabeca;
    r.cabecalho = contexto.cabecalho;
    r.imprime();
    contexto.PrimeiraCabeca = r.primeira;
    contexto.UltimaCabeca = r.ultima;
}

} // namespace

// Prints the totals of all species in the range at the cursor, which stays on the animals line's
// position for the caller. The range must be resolved beforehand: an ultima of 0 is taken
// literally here, not as the last head.
void imprimeResumoRomaneio(CursorRomaneio& c, double idLote, double primeira, double ultima, int regua,
                           const QString& mascaraCabecas, const QString& mascaraTotal)
{
    auto qtde = ConsultaRomaneio(sqlQtdeEspeciesRomaneio(), {{QStringLiteral("ID_LOTE_ABATE"), idLote},
                                                             {QStringLiteral("PRIMEIRA_CABECA"), primeira},
                                                             {QStringLiteral("ULTIMA_CABECA"), ultima}});
    // Without a weighing that has a species in the range, nothing is printed and the cursor does
    // not move. A lot with sanitary slaughters alone therefore has no summary.
    if (qtde->Fields(0).AsInteger() <= 0)
        return;
    // Species 0 adds up all species, sanitary slaughters included.
    auto t = ConsultaRomaneio(SqlTotalizacao(), {{QStringLiteral("ID_LOTE_ABATE"), idLote},
                                                 {QStringLiteral("ID_ESPECIE_GADO"), 0.0},
                                                 {QStringLiteral("PRIMEIRA_CABECA"), primeira},
                                                 {QStringLiteral("ULTIMA_CABECA"), ultima}});
    c.job.Imp(c.linha, 1, QStringLiteral("RESUMO"));
    c.proxima();
    c.verificaQuebraPagina();
    ReguaRomaneio(c, regua);
    c.verificaQuebraPagina();
    c.proxima();
    c.verificaQuebraPagina();
    LinhaAnimaisRomaneio(c, *t, mascaraCabecas, mascaraTotal);
}

void imprimeRomaneioPesagem(cg::matrix::Job& job, ContextoRomaneio& contexto) { imprime(job, contexto, Variante::Padrao); }

// Needs contexto.cabecalho filled in, since K does not query a header itself.
void imprimeRomaneioLayoutK(cg::matrix::Job& job, ContextoRomaneio& contexto) { imprime(job, contexto, Variante::K); }

// Runs a complete job, unlike the two functions above, which print into one that the caller has
// open. The result goes to the print setup or to a text file.
void geraRomaneioPesagemArquivo(cg::matrix::Job& job, bool toPrinter, const QString& fileName, double codigoEmpresa,
                                double idLote)
{
    // The page measures are set before Abrir(), so the job opens with them.
    job.TamanhoQteLinhas = 66;
    job.TamanhoQteColunas = 90;
    job.UsaGerenciadorImpr = true;
    job.TamanhoQteLPP = 6;
    job.Abrir();
    cg::matrix::executa(job, [&] {
        Romaneio r(job, Variante::Arquivo);
        // The last head is left at 0, so the slip covers the lot up to its last weighing.
        r.idLote = idLote;
        r.codigoEmpresa = codigoEmpresa;
        // Must be read before imprime(), because the file form takes its header from this row.
        r.cabecalho = LeCabecalhoRomaneio(idLote);
        r.imprime();
        // The output is chosen once the slip is fully composed, so both targets receive the same
        // content.
        if (toPrinter)
            job.Setup();
        else
            job.gerarTXT(fileName);
    });
}

// ---- The lot's header row ------------------------------------------------------------------------

QStringList SqlCabecalhoRomaneio()
{
    // The raiser is the supplier on the settlement's first valid invoice, else the owner in the
    // first reception; the property falls back likewise. A cancelled settlement fails its join
    // condition, leaves AC null, and thereby drops the invoice too. LIMIT 1 in both lateral joins
    // keeps the result at one row per lot. IN counts an item once even if it is spread over
    // several pens.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE \"Lote\", SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) \"Curral\","),
        QStringLiteral("       O.ID_ORDEM_COMPRA_GADO \"Ordem Compra\", L.OBSERVACOES,"),
        QStringLiteral("       CASE WHEN D.ID_DESTINO_ABATE IS NOT NULL THEN CONCAT(D.SIGLA, ' - ', D.DESCRICAO) END DESCRICAO_DESTINO,"),
        QStringLiteral("       P.ID_ENTIDADE \"Código Pecuarista\", PR.DESCRICAO \"Propriedade Rural\", CI.DESCRICAO \"Cidade\", CI.UF,"),
        QStringLiteral("       P.NOME \"Pecuarista\", TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO, TO_CHAR(L.DATA_FIM, 'HH24:MI') HORA_FIM,"),
        QStringLiteral("       L.DATA_INICIO, L.DATA_FIM,"),
        QStringLiteral("       SUBSTR(TORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, PR.ID_PROPRIEDADE_RURAL, L.ID_LOTE_ABATE), 1, 200) \"Espécie\","),
        QStringLiteral("       (SELECT SUM(I.QUANTIDADE) FROM TORVA_PEC.ITEM_RECEBIMENTO_GADO I"),
        QStringLiteral("         WHERE I.ID_ITEM_RECEBIMENTO_GADO IN (SELECT LC.ID_ITEM_RECEBIMENTO_GADO FROM TORVA_PEC.LOTE_ABATE_CURRAL LC"),
        QStringLiteral("                                               WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE)) \"Cabeças\","),
        QStringLiteral("       L.SEQUENCIA \"Sequência\", O.DATA_ABATE,"),
        QStringLiteral("       (SELECT COUNT(*) FROM TORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) \"Pesadas\","),
        QStringLiteral("       L.NUMERO_LOTE"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        // the first reception whose items went into the lot's pens
        QStringLiteral("  LEFT JOIN LATERAL (SELECT R.ID_ENTIDADE_PROPRIETARIO, R.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("                       FROM TORVA_PEC.LOTE_ABATE_CURRAL LC"),
        QStringLiteral("                       JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO"),
        QStringLiteral("                       JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
        QStringLiteral("                      WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
        QStringLiteral("                      ORDER BY I.ID_ITEM_RECEBIMENTO_GADO LIMIT 1) REC ON TRUE"),
        // the lot's settlement, uncancelled, and its first invoice neither complementary nor cancelled
        QStringLiteral("  LEFT JOIN TORVA_PEC.ACERTO AC ON AC.ID_ACERTO = L.ID_ACERTO AND COALESCE(AC.CANCELADO, 0) = 0"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT N.ID_ENTIDADE_FORNECEDOR FROM TORVA_PEC.ACERTO_NOTA_FISCAL AN"),
        QStringLiteral("                       JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                      WHERE AN.ID_ACERTO = AC.ID_ACERTO AND COALESCE(N.TIPO_NOTA, ' ') <> 'C'"),
        QStringLiteral("                        AND COALESCE(N.SITUACAO, ' ') <> 'C'"),
        QStringLiteral("                      ORDER BY N.SEQUENCIAL_NOTA_ENTRADA LIMIT 1) NF ON TRUE"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = COALESCE(NF.ID_ENTIDADE_FORNECEDOR, REC.ID_ENTIDADE_PROPRIETARIO)"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR"),
        QStringLiteral("         ON PR.ID_PROPRIEDADE_RURAL = COALESCE(AC.ID_PROPRIEDADE_RURAL, REC.ID_PROPRIEDADE_RURAL)"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CEP.CODIGO_CIDADE"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"),
        QStringLiteral(" WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
    };
}

CabecalhoRomaneio LeCabecalhoRomaneio(double idLote)
{
    auto q = ConsultaRomaneio(SqlCabecalhoRomaneio(), {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
    // An unknown lot gives a default header instead of an error, so the slip prints its labels
    // with blank values.
    return q->IsEmpty() ? CabecalhoRomaneio{} : CabecalhoRomaneio::daLinha(*q);
}

// ---- Totals --------------------------------------------------------------------------------------

QStringList SqlTotalizacao()
{
    // Weighings carry ITENS 1 and sanitary slaughters 0. Weighings of 240 and 260 kg with a
    // sanitary one of 220 give a total of 720, 3 head, a mean of 240 and 48 arrobas at 15 kg; the
    // ITENS figures are 2 head, 500 kg, a mean of 250 and 16.67 arrobas. UNION ALL is needed
    // because UNION would merge animals of equal weight. NULLIF turns an empty set into null
    // instead of a division by zero.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ SUM(X.PESO1 + X.PESO2) \"Total Final\", COUNT(*) \"Qtde Cabeças\","),
        QStringLiteral("       ROUND(SUM(X.PESO1 + X.PESO2) / NULLIF(COUNT(*), 0), 2) \"Média\","),
        QStringLiteral("       ROUND(SUM(X.PESO1 + X.PESO2) / NULLIF(COUNT(*), 0) / 15, 2) \"Média Arroba\","),
        QStringLiteral("       COALESCE(SUM(X.ITENS), 0) QTDE_CABECAS_ITENS,"),
        QStringLiteral("       SUM(CASE WHEN X.ITENS = 1 THEN X.PESO1 + X.PESO2 END) TOTAL_FINAL_ITENS,"),
        QStringLiteral("       ROUND(COALESCE(SUM(CASE WHEN X.ITENS = 1 THEN X.PESO1 + X.PESO2 END), 0)"),
        QStringLiteral("             / CASE WHEN COALESCE(SUM(X.ITENS), 0) = 0 THEN 1 ELSE SUM(X.ITENS) END, 2) MEDIA_ITENS,"),
        QStringLiteral("       ROUND(COALESCE(SUM(CASE WHEN X.ITENS = 1 THEN X.PESO1 + X.PESO2 END), 0)"),
        QStringLiteral("             / CASE WHEN COALESCE(SUM(X.ITENS), 0) = 0 THEN 1 ELSE SUM(X.ITENS) END / 15, 2) MEDIA_ARROBA_ITEM,"),
        QStringLiteral("       TRUNC(SUM(X.PESO1 + X.PESO2) / 15, 2) \"TOTAL@\""),
        QStringLiteral("  FROM (SELECT COALESCE(C.PESO1, 0) PESO1, COALESCE(C.PESO2, 0) PESO2, 1 ITENS"),
        QStringLiteral("          FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + kFiltroPesagens,
        QStringLiteral("        UNION ALL"),
        QStringLiteral("        SELECT COALESCE(S.PESO_MEDIO, 0), 0, 0 FROM TORVA_PEC.ABATE_SANITARIO S WHERE ") + kFiltroSanitarios +
            QStringLiteral(") X"),
    };
}

QStringList SqlTotalEspecie()
{
    // UNION without ALL lists a species once although it occurs in many weighings or in both
    // sources. The head range applies to the weighings alone, matching the filters in
    // SqlTotalizacao().
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ X.ID_ESPECIE_GADO, X.DESCRICAO FROM ("),
        QStringLiteral("  SELECT E.ID_ESPECIE_GADO, E.DESCRICAO FROM TORVA_PEC.CARCACA_PESAGEM C"),
        QStringLiteral("    JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
        QStringLiteral("   WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA"),
        QStringLiteral("  UNION"),
        QStringLiteral("  SELECT E.ID_ESPECIE_GADO, E.DESCRICAO FROM TORVA_PEC.ABATE_SANITARIO S"),
        QStringLiteral("    JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = S.ID_ESPECIE_GADO"),
        QStringLiteral("   WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE) X"),
        QStringLiteral(" ORDER BY X.ID_ESPECIE_GADO"),
    };
}

QStringList SqlCalcTotalClassif()
{
    // Groups by description, so classes sharing one are added together, and sorts descending.
    // Weighings without a class are dropped by the join, and sanitary slaughters do not take part.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ CL.DESCRICAO, COUNT(*) \"Quantidade\", SUM(C.PESO1 + C.PESO2) \"Peso\","),
        QStringLiteral("       ROUND(SUM(C.PESO1 + C.PESO2) / COUNT(*), 2) \"Média\""),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C"),
        QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral(" WHERE ") + kFiltroPesagens,
        QStringLiteral(" GROUP BY CL.DESCRICAO ORDER BY CL.DESCRICAO DESC"),
    };
}

namespace {

// Each half of a weighing (0.5 with its weight, half B under its own key when set), or each
// weighing whole, and each sanitary slaughter (1 with its mean weight), under the key named.
QStringList metades(const QString& chaveA, const QString& chaveB, const QString& chaveSanitario, bool inteiras)
{
    // Returns a fragment with the columns ID, PESO and QTD, to be placed between "FROM (" and ")
    // X". The keys are inserted as text and must be column names. The entries need a blank or line
    // break between them when joined, or UNION ALL would run into SELECT.
    QStringList s;
    // A weighing of 120 and 118 kg with keys 3 and 5 gives one row here: key 3, 238 kg, quantity
    // 1. The key of half B plays no part.
    if (inteiras) {
        s << QStringLiteral("SELECT C.") + chaveA + QStringLiteral(" ID, COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0) PESO, 1 QTD")
          << QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + kFiltroPesagens;
    } else {
        // The same weighing gives key 3 with 120 kg and key 5 with 118 kg, 0.5 each. If key B is
        // null, both rows fall under 3 and add up to 238 kg and 1 animal.
        s << QStringLiteral("SELECT C.") + chaveA + QStringLiteral(" ID, COALESCE(C.PESO1, 0) PESO, 0.5 QTD")
          << QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + kFiltroPesagens
          << QStringLiteral("UNION ALL")
          << QStringLiteral("SELECT COALESCE(C.") + chaveB + QStringLiteral(", C.") + chaveA + QStringLiteral("), COALESCE(C.PESO2, 0), 0.5")
          << QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + kFiltroPesagens;
    }
    // A sanitary slaughter is one whole animal in both modes, so it counts 1 and is not halved.
    s << QStringLiteral("UNION ALL")
      << QStringLiteral("SELECT S.") + chaveSanitario + QStringLiteral(", COALESCE(S.PESO_MEDIO, 0), 1")
      << QStringLiteral("  FROM TORVA_PEC.ABATE_SANITARIO S WHERE ") + kFiltroSanitarios;
    return s;
}

} // namespace

QStringList SqlTotalTipificacao(bool inteiras)
{
    // The query is opened here and closed after metades() has supplied the inner rows; its aliases
    // X.ID, X.PESO and X.QTD must match the ones given there.
    QStringList s{QStringLiteral("SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO, T.DESCRICAO, SUM(X.PESO) \"Peso\", SUM(X.QTD) \"Quantidade\""),
                  QStringLiteral("  FROM (")};
    s << metades(QStringLiteral("ID_TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO_B"), QStringLiteral("ID_TIPIFICACAO_GADO"), inteiras);
    // Rows without a typification disappear in this inner join, so the quantities may add up to
    // less than the species' animals.
    s << QStringLiteral(") X JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.ID")
      << QStringLiteral(" GROUP BY T.ID_TIPIFICACAO_GADO, T.DESCRICAO ORDER BY T.ID_TIPIFICACAO_GADO");
    return s;
}

QStringList SqlTotalQualidade(bool inteiras)
{
    // The mean is per whole animal: a quality with a single half of 120 kg gives 120 / 0.5 = 240.
    // NULLIF guards against a zero quantity.
    QStringList s{QStringLiteral("SELECT /*PRG# 3362*/ Q.ID_QUALIDADE_CARCACA, Q.DESCRICAO, SUM(X.QTD) \"Quantidade\", SUM(X.PESO) \"Peso\","),
                  QStringLiteral("       ROUND(SUM(X.PESO) / NULLIF(SUM(X.QTD), 0), 2) \"Média\""),
                  QStringLiteral("  FROM (")};
    s << metades(QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA_B"), QStringLiteral("ID_QUALIDADE_CARCACA"), inteiras);
    s << QStringLiteral(") X JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.ID")
      << QStringLiteral(" GROUP BY Q.ID_QUALIDADE_CARCACA, Q.DESCRICAO ORDER BY Q.ID_QUALIDADE_CARCACA");
    return s;
}

// Groups by the four descriptions instead of one key, and does without the species parameter.
// Weighings are limited to the head range, sanitary slaughters to the lot.
QStringList SqlTotalLayoutD(bool inteiras)
{
    const QString filtro = QStringLiteral(
        "C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA");
    QStringList s{
        QStringLiteral("SELECT /*PRG# 3362*/ E.DESCRICAO \"Espécie\", CL.DESCRICAO \"Classificação\", T.DESCRICAO \"Tipificação\","),
        QStringLiteral("       Q.DESCRICAO \"Qualidade\", SUM(X.QTD) \"Quantidade\", SUM(X.PESO) \"Peso\","),
    };
    // Whole counts divide directly. With halves, a lone half is divided by 1, so 120 kg stays 120,
    // while three halves weighing 360 kg give 360 / 1.5 = 240.
    if (inteiras)
        s << QStringLiteral("       ROUND(SUM(X.PESO) / SUM(X.QTD), 2) \"Média\"");
    else
        s << QStringLiteral("       ROUND(SUM(X.PESO) / CASE WHEN SUM(X.QTD) = 0.5 THEN 1 ELSE SUM(X.QTD) END, 2) \"Média\"");
    s << QStringLiteral("  FROM (");
    if (inteiras) {
        s << QStringLiteral("SELECT C.ID_ESPECIE_GADO ESP, C.ID_CLASSIFICACAO_PESAGEM CLA, C.ID_TIPIFICACAO_GADO TIP, C.ID_QUALIDADE_CARCACA QUA,")
          << QStringLiteral("       1 QTD, COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0) PESO FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + filtro;
    } else {
        // Half A uses the main typification. Half B uses its own unless that is null or 0, in
        // which case it joins half A's group.
        s << QStringLiteral("SELECT C.ID_ESPECIE_GADO ESP, C.ID_CLASSIFICACAO_PESAGEM CLA, C.ID_TIPIFICACAO_GADO TIP, C.ID_QUALIDADE_CARCACA QUA,")
          << QStringLiteral("       0.5 QTD, COALESCE(C.PESO1, 0) PESO FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + filtro
          << QStringLiteral("UNION ALL")
          << QStringLiteral("SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM,")
          << QStringLiteral("       CASE WHEN COALESCE(C.ID_TIPIFICACAO_GADO_B, 0) <> 0 THEN C.ID_TIPIFICACAO_GADO_B ELSE C.ID_TIPIFICACAO_GADO END,")
          << QStringLiteral("       C.ID_QUALIDADE_CARCACA, 0.5, COALESCE(C.PESO2, 0) FROM TORVA_PEC.CARCACA_PESAGEM C WHERE ") + filtro;
    }
    // Sanitary slaughters have no class, hence the NULL. The left joins keep such rows, with a
    // blank description, where inner joins would lose them. The sort goes by the position of the
    // first four columns.
    s << QStringLiteral("UNION ALL")
      << QStringLiteral("SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA, 1, COALESCE(S.PESO_MEDIO, 0)")
      << QStringLiteral("  FROM TORVA_PEC.ABATE_SANITARIO S WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE) X")
      << QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ESP")
      << QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.CLA")
      << QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIP")
      << QStringLiteral("  LEFT JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUA")
      << QStringLiteral(" GROUP BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO")
      << QStringLiteral(" ORDER BY 1, 2, 3, 4");
    return s;
}
