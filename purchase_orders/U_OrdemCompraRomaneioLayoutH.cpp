/*
 * Builds slip layout H as an A4 report, for preview of one lot or as a PDF of an order. The
 * constructor opens the carcass query first and, only if it has rows, the two summary queries,
 * then lays out the bands. Carcasses are grouped by lot, and the totals and both summary tables
 * follow in the report's summary band. The queries feed the report as it is generated, so the
 * layout object must outlive that step.
 */
#include "purchase_orders/U_OrdemCompraRomaneioLayoutH.h"

#include "platform/db/Query.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "purchase_orders/core/U_OrdemCompraRomaneio.h"

using cg::report::Band;
using cg::report::ChildTable;
using cg::report::Item;
using romaneio::campo;
using romaneio::colunas;
using romaneio::tabela;
using romaneio::rotulo;
using romaneio::texto;

namespace {

// The column lists take plain C strings and therefore repeat this mask as a literal; a change of
// format has to be made in both places.
const QString kKg = QStringLiteral("#,##0.00");

} // namespace

// Both ids are always bound, and callers fill in the one they select by: the preview passes a lot,
// while the PDF passes lot 0 with an order.
TF_RomaneioLayoutH::TF_RomaneioLayoutH(cg::Database& db, double idLote, double idOrdemCompra)
    : Q_RomaneioAbate(db, SqlRomaneioAbate()), Q_ResumoRomaneioAbate(db, SqlResumoRomaneioAbate()),
      Q_ResumoRomaneioAbate2(db, SqlResumoRomaneioAbate2())
{
    QVariantMap lotes{{QStringLiteral("id_lote_abate"), idLote}, {QStringLiteral("id_ordem_compra_gado"), idOrdemCompra}};
    // Only the carcass query receives the printing time, which comes back as the DATA_IMPRESSAO
    // field; the summaries are opened with the two ids alone.
    QVariantMap romaneio = lotes;
    romaneio.insert(QStringLiteral("data_impressao"), cg::now());
    Q_RomaneioAbate.abre(romaneio);
    // With no carcasses the summaries stay closed and no report exists, so callers must check
    // vazio() before asking for the report.
    if (vazio())
        return;
    // The summaries cover the slip's lots.
    Q_ResumoRomaneioAbate.abre(lotes);
    Q_ResumoRomaneioAbate2.abre(lotes);
    monta();
}

TF_RomaneioLayoutH::~TF_RomaneioLayoutH() = default;

void TF_RomaneioLayoutH::monta()
{
    relatorio_ = romaneio::novoRomaneio(QPageSize::A4, Q_RomaneioAbate, 18);
    cg::report::Report& r = *relatorio_;
    const double w = r.contentWidth();

    Band& ph = r.pageHeader();
    Item& estabelecimento = campo(ph, QStringLiteral("ESTABELECIMENTO"), 35, 0, w - 70, {}, 12);
    estabelecimento.font.setBold(true);
    estabelecimento.alignment = Qt::AlignCenter;
    estabelecimento.rect.setHeight(6);
    romaneio::titulo(ph, 6.5, 6, 12);
    Item& impresso = campo(ph, QStringLiteral("DATA_IMPRESSAO"), w - 35, 0, 35);
    impresso.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The formatter prints date and time to the minute, for example "05/03/2024 14:07".
    impresso.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")); };
    ph.addLine(QPointF(0, 17), QPointF(w, 17));

    // Each lot: its raiser, property and slaughter date over its carcasses.
    cg::report::Group& lote = r.addGroup(QStringLiteral("ID_LOTE_ABATE"));
    Band& gh = lote.header;
    gh.height = 24;
    rotulo(gh, QStringLiteral("Lote:"), QStringLiteral("NUMERO_LOTE"), 0, 1, 12, 25);
    rotulo(gh, QStringLiteral("Data Abate:"), QStringLiteral("DATA_ABATE"), w / 2, 1, 20, 30);
    rotulo(gh, QStringLiteral("Pecuarista:"), QStringLiteral("PECUARISTA"), 0, 5.5, 20, w / 2 - 20);
    rotulo(gh, QStringLiteral("Propriedade:"), QStringLiteral("PROPRIEDADE"), w / 2, 5.5, 22, w / 2 - 22);
    rotulo(gh, QStringLiteral("Endereço:"), QStringLiteral("ENDERECO"), 0, 10, 20, w / 2 - 20);
    // The city field is cut short to leave room for UF. With 190 mm of content it starts at 117 mm
    // and is 58 mm wide, ending at 175 mm, exactly where the 15 mm UF field begins.
    rotulo(gh, QStringLiteral("Cidade:"), QStringLiteral("CIDADE"), w / 2, 10, 22, w / 2 - 37);
    campo(gh, QStringLiteral("UF"), w - 15, 10, 15);
    r.detail().height = 4;
    // The column titles go into the group header, so they are repeated for each lot. They occupy
    // 18.5 to 22.5 mm, just above the rule at 23 mm.
    colunas(r.detail(), gh, 18.5,
            {{"Nº", "NUMERO", 0, 15, "0"},
             {"Banda", "SEQBANDA1", 18, 15},
             {"Peso", "PESO1", 33, 25, "#,##0.00"},
             {"Banda", "SEQBANDA2", 63, 15},
             {"Peso", "PESO2", 78, 25, "#,##0.00"},
             {"Total", "TOTAL", 103, 30, "#,##0.00"},
             {"Especie", "ESPECIE", 140, 50}});
    gh.addLine(QPointF(0, 23), QPointF(w, 23));
    lote.footer.height = 6;
    texto(lote.footer, QStringLiteral("Cabeças do Lote:"), 0, 1, 30, true);
    campo(lote.footer, QStringLiteral("CABECAS_LOTE"), 30, 1, 15, QStringLiteral("0"));

    // The sums and the two summaries.
    Band& s = r.summary();
    s.height = 11;
    s.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    texto(s, QStringLiteral("Totais:"), 0, 1.5, 30, true);
    // The totals reuse the x and width of the two weight columns and the total column (33, 78 and
    // 103 mm), so each sum prints under its own column. They are fields read from the carcass
    // query rather than sums made by the report; moving a column means moving its total too.
    campo(s, QStringLiteral("PESO_TOTAL1"), 33, 1.5, 25, kKg).font.setBold(true);
    campo(s, QStringLiteral("PESO_TOTAL2"), 78, 1.5, 25, kKg).font.setBold(true);
    campo(s, QStringLiteral("TOTAL_GERAL"), 103, 1.5, 30, kKg).font.setBold(true);
    texto(s, QStringLiteral("Cabeças:"), 0, 6, 30, true);
    campo(s, QStringLiteral("CABECAS"), 30, 6, 15, QStringLiteral("0"));

    tabela(s, Q_ResumoRomaneioAbate, QStringLiteral("Resumo"),
           {{"Especie", "ESPECIE", 0, 40},
            {"Classificação", "CLASSIFICACAO", 40, 40},
            {"Tipificação", "TIPIFICACAO", 80, 40},
            {"Qualidade", "QUALIDADE", 120, 30},
            {"Cabeças", "CABECAS", 150, 15, "0"},
            {"Peso", "PESO", 165, 25, "#,##0.00"}});
    // The footer totals of this table are likewise fields of its own query, placed at the same x
    // and width as the columns they close.
    ChildTable& porEspecie = tabela(s, Q_ResumoRomaneioAbate2, QStringLiteral("Resumo por Especie"),
                                    {{"Especie", "ESPECIE", 0, 60},
                                     {"Cabeças", "CABECAS", 60, 20, "0"},
                                     {"Peso", "PESO", 80, 30, "#,##0.00"},
                                     {"Média", "MEDIA", 110, 25, "#,##0.00"}});
    porEspecie.footer.height = 5;
    texto(porEspecie.footer, QStringLiteral("Total"), 0, 0.5, 60, true);
    campo(porEspecie.footer, QStringLiteral("TOTAL_CABECAS"), 60, 0.5, 20, QStringLiteral("0")).font.setBold(true);
    campo(porEspecie.footer, QStringLiteral("TOTAL_PESO"), 80, 0.5, 30, kKg).font.setBold(true);
    campo(porEspecie.footer, QStringLiteral("TOTAL_MEDIA"), 110, 0.5, 25, kKg).font.setBold(true);

    // The printing user as the slip's connection names it.
    romaneio::rodape(r, QStringLiteral("Usuário: "), Q_RomaneioAbate.query().FieldByName(QStringLiteral("USUARIO")).AsString());
}

// The layout is a local object, so its queries and report stay alive until visualiza returns. The
// report callback runs only when there are rows.
void visualizaLayoutH(QWidget* owner, cg::Database& db, double idLote)
{
    TF_RomaneioLayoutH layout(db, idLote);
    romaneio::visualiza(owner, layout.vazio(), [&]() -> cg::report::Report& { return layout.rbRelatorioRomaneioAbate(); });
}

// Covers the whole order instead of a single lot. It returns false, without writing a file, when
// the order has no carcass rows.
bool geraPdfLayoutH(cg::Database& db, double idOrdemCompra, const QString& arquivo)
{
    TF_RomaneioLayoutH layout(db, 0, idOrdemCompra);
    if (layout.vazio())
        return false;
    cg::report::writePdf(layout.rbRelatorioRomaneioAbate().generate(), arquivo);
    return true;
}
