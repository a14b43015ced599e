/*
 * Builds the letter-size slaughter slip of one lot and shows it in the preview. The constructor
 * opens the carcass dataset first, since it tells whether there is anything to print and yields
 * the first and last head that bound other queries; then monta lays out bands and tables by field
 * name. The three summaries nested under a species are not opened there: callbacks reopen them
 * before they print, with the species of the current line. The layout object, its datasets and the
 * stored lot and head range must therefore outlive the generation of the report.
 */
#include "purchase_orders/U_OrdemCompraRomaneioLayoutM.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Query.h"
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

// The column tables in monta spell these same patterns as literals, so a change here reaches just
// the separately placed totals, and the columns have to be changed with it.
const QString kKg = QStringLiteral("#,##0.00");
const QString kArroba = QStringLiteral("#,##0.000");
const QString kCabecas = QStringLiteral("0000.0");
const QString kValor = QStringLiteral("#,##0.00");

} // namespace

// Gives each dataset its SQL; rows come later, with abre. For a lot without carcasses the
// constructor returns before monta, so relatorio_ stays null and ppLayout_M must not be called:
// check vazio first.
TF_RomaneioLayoutM::TF_RomaneioLayoutM(cg::Database& db, double idLote)
    : Q_LayoutM(db, SqlLayoutM()), Q_TotalGeral(db, SqlTotalGeralLayoutM()), Q_Classificacao(db, SqlClassificacaoLayoutM()),
      Q_Tipificacao(db, SqlTipificacaoLayoutM()), Q_Qualidade(db, SqlQualidadeLayoutM()),
      Q_TotalGeral_Classi(db, SqlTotalGeralClassiLayoutM()), Q_Animais_Detalhe(db, SqlAnimaisDetalheLayoutM()),
      Q_Condenados(db, SqlCondenadosLayoutM()), idLote_(idLote)
{
    Q_LayoutM.abre({{QStringLiteral("ID_LOTE_ABATE"), idLote}});
    if (vazio())
        return;
    cg::Query& q = Q_LayoutM.query();
    // Both bounds are read from the carcass dataset right after it opens, before the report moves
    // through its rows. They stay QVariant, so they go on as parameters without conversion, a null
    // included.
    primeira_ = q.FieldByName(QStringLiteral("PRIMEIRA_CABECA")).Value();
    ultima_ = q.FieldByName(QStringLiteral("ULTIMA_CABECA")).Value();
    // The general totals take the head range besides the lot; the three datasets after it need the
    // lot alone.
    Q_TotalGeral.abre({{QStringLiteral("lote_abate"), idLote},
                       {QStringLiteral("primeira_cabeca"), primeira_},
                       {QStringLiteral("ultima_cabeca"), ultima_}});
    const QVariantMap lote{{QStringLiteral("lote_abate"), idLote}};
    Q_TotalGeral_Classi.abre(lote);
    Q_Animais_Detalhe.abre(lote);
    Q_Condenados.abre(lote);
    monta();
}

TF_RomaneioLayoutM::~TF_RomaneioLayoutM() = default;

void TF_RomaneioLayoutM::monta()
{
    // The lot and the order under the logo.
    relatorio_ = romaneio::novoRomaneio(QPageSize::Letter, Q_LayoutM, 36);
    cg::report::Report& r = *relatorio_;
    // Positions at the right edge and in the second half derive from this width, while the column
    // tables use fixed positions.
    const double w = r.contentWidth();
    Band& ph = r.pageHeader();
    romaneio::titulo(ph, 0, 7, 14);
    rotulo(ph, QStringLiteral("Lote:"), QStringLiteral("NUMERO_LOTE"), 35, 8, 12, 25);
    rotulo(ph, QStringLiteral("Ordem Compra:"), QStringLiteral("ID_ORDEM_COMPRA_GADO"), 75, 8, 24, 25);
    rotulo(ph, QStringLiteral("Início Abate:"), QStringLiteral("DATA_INICIO"), 125, 8, 22, 20);
    // Relies on rotulo adding its value item last: the format goes to the newest item of the band,
    // here the start date. Another item added between these two lines would take the format
    // instead. A null date prints as blank.
    ph.items().back()->format = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    campo(ph, QStringLiteral("HORA_INICIO"), 167, 8, 15);
    rotulo(ph, QStringLiteral("Pecuarista:"), QStringLiteral("PECUARISTA"), 0, 15, 20, w / 2 - 20);
    rotulo(ph, QStringLiteral("Propriedade:"), QStringLiteral("PROPRIEDADE"), w / 2, 15, 22, w / 2 - 22);
    rotulo(ph, QStringLiteral("Endereço:"), QStringLiteral("ENDERECO"), 0, 19, 20, w / 2 - 20);
    rotulo(ph, QStringLiteral("Cidade:"), QStringLiteral("CIDADE"), w / 2, 19, 22, w / 2 - 37);
    campo(ph, QStringLiteral("UF"), w - 15, 19, 15);
    rotulo(ph, QStringLiteral("Destino:"), QStringLiteral("DESTINO"), 0, 23, 20, w - 20);
    texto(ph, QStringLiteral("Observações:"), 0, 27, 22, true);
    Item& obs = campo(ph, QStringLiteral("OBSERVACOES"), 22, 27, w - 22);
    // Remarks can be longer than one line, so this field wraps and may grow; it is the last field
    // of the header for that reason.
    obs.wordWrap = true;
    obs.grow = true;
    ph.addLine(QPointF(0, 35.5), QPointF(w, 35.5));
    const QString usuario = UsuarioBanco();

    Band& ch = r.columnHeader();
    ch.height = 5;
    r.detail().height = 4;
    // One table fills both bands, so a heading and its values share left edge and width. Each
    // entry gives caption, field, left, width and, for numbers, the format.
    colunas(r.detail(), ch, 0.5,
            {{"Nº", "NUMERO_CARCACA", 0, 14, "0"},
             {"Espécie", "ESPECIE", 17, 45},
             {"Peso", "PESO1", 62, 22, "#,##0.00"},
             {"Peso2", "PESO2", 84, 22, "#,##0.00"},
             {"Total", "TOTAL", 106, 24, "#,##0.00"},
             {"@ 1", "ARROBA1", 130, 20, "#,##0.000"},
             {"@ 2", "ARROBA2", 150, 20, "#,##0.000"},
             {"Total @", "ARROBA_TOTAL", 170, 25, "#,##0.000"}});
    ch.addLine(QPointF(0, 4.8), QPointF(w, 4.8));

    // The lot's totals, then per species its summaries.
    Band& s = r.summary();
    s.height = 11;
    s.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    texto(s, QStringLiteral("Total Geral:"), 0, 1.5, 25, true);
    // Left 106 and width 24 repeat the Total column of the carcass lines, and 170 with 25 below
    // repeat Total @, so the sums stand under their columns. Moving a column means moving its sum
    // too.
    campo(s, QStringLiteral("TOTAL_GERAL"), 106, 1.5, 24, kKg).font.setBold(true);
    campo(s, QStringLiteral("TOTAL_GERAL_ARROBA"), 170, 1.5, 25, kArroba).font.setBold(true);
    texto(s, QStringLiteral("Cabeças:"), 0, 6, 16, true);
    campo(s, QStringLiteral("QUANTIDADE_CABECA"), 16, 6, 20, kCabecas).alignment = Qt::AlignLeft | Qt::AlignVCenter;
    texto(s, QStringLiteral("Média Kg:"), 50, 6, 18, true);
    campo(s, QStringLiteral("TOTAL_GERAL_MEDIA"), 68, 6, 22, kKg);
    texto(s, QStringLiteral("Média @:"), 110, 6, 18, true);
    campo(s, QStringLiteral("TOTAL_MEDIA_ARROBA"), 128, 6, 22, kArroba);

    ChildTable& grupos = tabela(s, Q_TotalGeral, QStringLiteral("Resumo por Espécie"), {{"Espécie", "ESPECIE", 0, 50},
                                      {"Cabeças", "CABECAS", 50, 20, "0000.0"},
                                      {"Peso", "PESO", 70, 30, "#,##0.00"},
                                      {"Média Kg", "MEDIA_KG", 100, 25, "#,##0.00"},
                                      {"Total @", "ARROBAS", 125, 30, "#,##0.000"},
                                      {"Média @", "MEDIA_ARROBA", 155, 25, "#,##0.000"}});
    // A species carries three nested tables and can run long, so its block is allowed to break
    // across pages.
    grupos.keepTogether = false;
    grupos.detail.height = 5;
    // Runs before the nested tables are added, so the bold reaches the species line's own fields
    // and not the summaries under it.
    for (const auto& i : grupos.detail.items())
        i->font.setBold(true);
    // Before each species prints: its classifications, typifications and qualities.
    const auto especie = [&r] { return r.value(QStringLiteral("ID_ESPECIE_GADO")); };
    ChildTable& classificacao = tabela(grupos.detail, Q_Classificacao, QStringLiteral("Classificação"), {{"Classificação", "CLASSIFICACAO", 5, 45},
                                     {"Cabeças", "CABECAS", 50, 20, "0000.0"},
                                     {"Peso", "PESO", 70, 25, "#,##0.00"},
                                     {"Arrobas", "ARROBAS", 95, 25, "#,##0.000"},
                                     {"Média Kg", "MEDIA_KG", 120, 22, "#,##0.00"},
                                     {"Média @", "MEDIA_ARROBA", 142, 22, "#,##0.000"},
                                     {"Valor Unit.", "VALOR_UNITARIO", 164, 31, "#,##0.00"}});
    // Reopens the dataset for each species line. especie is called here, at print time, because
    // ID_ESPECIE_GADO changes from line to line; a value taken while building the layout would
    // give each species the same rows. The callback holds this and the report, so both must still
    // exist when it runs.
    classificacao.beforePrint = [this, especie](ChildTable&) {
        Q_Classificacao.abre({{QStringLiteral("lote_abate"), idLote_}, {QStringLiteral("especie"), especie()}});
    };
    classificacao.footer.height = 5;
    texto(classificacao.footer, QStringLiteral("Total da Espécie:"), 5, 0.5, 40, true);
    // The species total is a field delivered by the query; nothing is summed in the report.
    campo(classificacao.footer, QStringLiteral("CABECAS_ESPECIE"), 50, 0.5, 20, kCabecas).font.setBold(true);
    ChildTable& tipificacao = tabela(grupos.detail, Q_Tipificacao, QStringLiteral("Tipificação"), {{"Tipificação", "DESCRICAO", 5, 60},
                                   {"Cabeças", "CABECAS", 65, 20, "0000.0"},
                                   {"Peso", "PESO", 85, 30, "#,##0.00"}});
    ChildTable& qualidade = tabela(grupos.detail, Q_Qualidade, QStringLiteral("Qualidade"), {{"Qualidade", "DESCRICAO", 5, 60},
                                        {"Cabeças", "CABECAS", 65, 20, "0000.0"},
                                        {"Peso", "PESO", 85, 30, "#,##0.00"}});
    // Makes the callback for a summary that needs the head range besides lot and species. dados is
    // captured by reference so that the member dataset itself is reopened; the two tables below
    // differ just in which member they pass.
    const auto porMetade = [this, especie](DadosRomaneio& dados) {
        return [this, especie, &dados](ChildTable&) {
            dados.abre({{QStringLiteral("lote_abate"), idLote_},
                        {QStringLiteral("especie"), especie()},
                        {QStringLiteral("primeira_cabeca"), primeira_},
                        {QStringLiteral("ultima_cabeca"), ultima_}});
        };
    };
    tipificacao.beforePrint = porMetade(Q_Tipificacao);
    qualidade.beforePrint = porMetade(Q_Qualidade);

    // The lot's price lines in all.
    tabela(s, Q_TotalGeral_Classi, QStringLiteral("Total Classificação"), {{"Cabeças", "CABECAS", 50, 20, "0000.0"},
                                          {"Peso", "PESO", 70, 30, "#,##0.00"},
                                          {"Total @", "ARROBAS", 125, 30, "#,##0.000"}});

    // The animals' value.
    ChildTable& valor = tabela(s, Q_Animais_Detalhe, QStringLiteral("Valor dos Animais"), {{"Animal", "ESPECIE", 0, 60}, {"Valor T.", "VALOR", 60, 40, "#,##0.00"}});
    valor.footer.height = 5;
    texto(valor.footer, QStringLiteral("Total Romaneio"), 0, 0.5, 60, true);
    // As with the species total, the sum comes from the dataset as a field.
    campo(valor.footer, QStringLiteral("TOTAL_ROMANEIO"), 60, 0.5, 40, kValor).font.setBold(true);

    // The condemned: without any, their totals read "0" and "0,0".
    ChildTable& condenadosT = tabela(s, Q_Condenados, QStringLiteral("Condenados"), {{"Classificação", "CLASSIFICACAO", 0, 50},
                                        {"Tipificação", "TIPIFICACAO", 50, 50},
                                        {"Cabeças", "CABECAS", 100, 20, "0"},
                                        {"Peso", "PESO", 120, 30, "#,##0.00"},
                                        {"Média @", "MEDIA_ARROBA", 150, 25, "#,##0.000"}});
    // Lets the block appear for a lot with nothing condemned, which is the case the null tests in
    // the footer callback serve.
    condenadosT.printWhenEmpty = true;
    condenadosT.footer.height = 5;
    texto(condenadosT.footer, QStringLiteral("Total Condenados:"), 0, 0.5, 50, true);
    // Both texts start empty and are filled when the footer prints. The callback keeps references
    // to these items, so they must not be removed from the band.
    Item& cabecasCondenadas = texto(condenadosT.footer, {}, 100, 0.5, 20, true);
    Item& pesoCondenado = texto(condenadosT.footer, {}, 120, 0.5, 30, true);
    cabecasCondenadas.alignment = pesoCondenado.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cabecasCondenadas.name = QStringLiteral("cabecas_condenadas");
    pesoCondenado.name = QStringLiteral("peso_condenado");
    // Values are read at print time. A null head total gives "0" and a null weight "0,0";
    // otherwise the number goes through its format, the weight with the two decimals of kKg.
    condenadosT.footer.beforePrint = [&r, &cabecasCondenadas, &pesoCondenado](Band&) {
        const QVariant cabecas = r.value(QStringLiteral("TOTAL_CABECAS"));
        cabecasCondenadas.text = cabecas.isNull() ? QStringLiteral("0") : romaneio::numero(QStringLiteral("0"), cabecas);
        const QVariant peso = r.value(QStringLiteral("TOTAL_PESO"));
        pesoCondenado.text = peso.isNull() ? QStringLiteral("0,0") : romaneio::numero(kKg, peso);
        return true;
    };

    romaneio::rodape(r, QStringLiteral("Nome Usuário: "), usuario);
}

void visualizaLayoutM(QWidget* owner, cg::Database& db, double idLote)
{
    // The layout lives on this stack frame, so visualiza has to be done with the report when it
    // returns. The report is handed over as a callable because ppLayout_M dereferences a pointer
    // that is null for an empty lot.
    TF_RomaneioLayoutM layout(db, idLote);
    romaneio::visualiza(owner, layout.vazio(), [&]() -> cg::report::Report& { return layout.ppLayout_M(); });
}
