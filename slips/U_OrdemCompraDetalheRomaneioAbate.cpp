/*
 * Lays out a one-lot slaughter slip report once, in the constructor, and then reuses it: each
 * request only opens that lot's queries and shows the same report object. The page header and
 * detail columns are bound to fields of the main query, while the weight balance and the closing
 * tables are drawn item by item just before the summary band prints, since their row counts depend
 * on the lot. A vertical position is handed from one block to the next and finally becomes the
 * band's height. The queries must therefore be open before the report is shown.
 */
#include "slips/U_OrdemCompraDetalheRomaneioAbate.h"

#include "framework/routines/U_Rotinas.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/core/Instalacao.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"

using cg::report::Band;
using cg::report::Item;
using cg::report::Report;

namespace {

const QString kPeso = QStringLiteral("#,##0.00");

// Adds one line of text whose 4.2 height matches the row step used throughout, so consecutive rows
// touch without overlapping. Text too long for its width shrinks to fit. The item is returned by
// reference so that a caller can still change it, as the report title does with its height and the
// footer with its names.
Item& txt(Band& b, const QString& t, double x, double y, double w, bool negrito = false, int tamanho = 7,
          Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    Item& i = b.addText(t, QRectF(x, y, w, 4.2));
    i.font.setPointSize(tamanho);
    i.font.setBold(negrito);
    i.alignment = a;
    i.shrinkToFit = true;
    return i;
}

// A null value converts to 0 here and prints as a zero weight; callers that want a blank instead
// must test for null first.
QString num(const QString& mascara, const QVariant& v) { return cg::formatFloat(mascara, v.toDouble()); }

// The two flags are independent: peso chooses the weight format, soma alone adds the column up,
// and either one aligns it right. A unit price is {true, false}, formatted but not totalled; a
// head count is {false, true}, totalled but printed as the field gives it.
struct Coluna {
    QString titulo, campo;
    double x, w;
    bool peso = false;   // "#,##0.00", right-aligned and summed
    bool soma = false;
};

// A table written by the summary band from a dataset: caption, headings, lines, closing sums.
double tabela(Band& b, double y, const QString& titulo, cg::Query& q, const QList<Coluna>& colunas)
{
    // With y = 100 and two rows, the caption is at 100, headings at 104.5, rows at 108.7 and
    // 112.9, the closing line at 117.1 and the totals at 117.4; the caller gets back 123.1.
    txt(b, titulo, 0, y, 120, true, 8);
    y += 4.5;
    for (const Coluna& c : colunas)
        txt(b, c.titulo, c.x, y, c.w, true, 7, c.peso || c.soma ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    y += 4.2;
    // One slot for each column, summed or not, so the same index serves both lists.
    QList<double> somas(colunas.size(), 0);
    // The walk leaves the query past its last row, so a caller that reads a field from it
    // afterwards has to go back to the first row. With no rows, the headings, the line and zero
    // totals are still drawn.
    for (q.First(); !q.Eof(); q.Next()) {
        for (int i = 0; i < colunas.size(); ++i) {
            const Coluna& c = colunas.at(i);
            const cg::Field& f = q.FieldByName(c.campo);
            txt(b, c.peso ? num(kPeso, f.Value()) : f.AsString(), c.x, y, c.w, false, 7,
                c.peso || c.soma ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            if (c.soma)
                somas[i] += f.AsFloat();
        }
        y += 4.2;
    }
    b.addLine(QPointF(0, y), QPointF(b.width(), y));
    // A total follows its column's format: weights get two decimals, while a count of 42 prints as
    // plain 42.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).soma)
            txt(b, colunas.at(i).peso ? num(kPeso, somas.at(i)) : QString::number(somas.at(i)), colunas.at(i).x, y + 0.3,
                colunas.at(i).w, true, 7, Qt::AlignRight | Qt::AlignVCenter);
    return y + 6;
}

} // namespace

TF_OrdemCompraDetalheRomaneioAbate::TF_OrdemCompraDetalheRomaneioAbate(QWidget* parent) : TF_Print_Form5(parent)
{
    setWindowTitle(QStringLiteral("Romaneio Abate"));
    mostraRelatorio = [this](Report& r) { Preview(this, r); };
    // The report receives only a raw pointer to this source, so the member has to keep it alive
    // for as long as the report can print.
    fonte_ = std::make_unique<cg::report::QueryRowSource>(*dados.QRelatorio);
    ppReport = std::make_unique<Report>();
    Report& r = *ppReport;
    r.title = QStringLiteral("Romaneio Abate");
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.setRowSource(fonte_.get());
    const double largura = r.contentWidth();

    Band& h = r.pageHeader();
    h.height = 38;
    // An empty placeholder: the picture is put in before each print by looking the item up under
    // the name given below, so both places must use the same name.
    Item& logo = h.addImage(QImage(), QRectF(0, 0, 40, 16));
    logo.name = QStringLiteral("ppImage1");
    logo.keepAspect = false;
    txt(h, QStringLiteral("Romaneio Abate"), largura - 70, 0, 70, true, 14, Qt::AlignRight | Qt::AlignVCenter).rect.setHeight(7);
    const char* esquerda[][2] = {{"Data Abate", "DATA_ABATE"}, {"Ordem de Compra", "ID_ORDEM_COMPRA_GADO"}, {"Lote", "NUMERO_LOTE"},
                                 {"Sequência", "SEQUENCIA"}};
    // Only the first row, the slaughter date, is bold and gets a date format; an invalid or null
    // date turns into an empty string.
    for (int i = 0; i < 4; ++i) {
        txt(h, QString::fromUtf8(esquerda[i][0]), 0, 17 + i * 4.2, 25, true);
        Item& f = h.addField(QString::fromLatin1(esquerda[i][1]), QRectF(25, 17 + i * 4.2, 25, 4.2));
        f.font.setPointSize(7);
        f.font.setBold(i == 0);
        if (i == 0)
            f.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); };
    }
    const char* direita[][2] = {{"Fornecedor", "NOME_FORNECEDOR"}, {"Município", "PROCEDENCIA"}, {"Assessor Pecuário", "NOME_ASSESSOR"},
                                {"NF Produtor", "NOTAS_PRODUTOR"}, {"GTA", "GTAS"}};
    for (int i = 0; i < 5; ++i) {
        txt(h, QString::fromUtf8(direita[i][0]), 55, 13 + i * 4.2, 25, true);
        Item& f = h.addField(QString::fromLatin1(direita[i][1]), QRectF(80, 13 + i * 4.2, largura - 80, 4.2));
        f.font.setPointSize(7);
        f.shrinkToFit = true;
    }
    // Widths only: each column starts where the previous one ends, so changing a width or the
    // order moves all columns to its right.
    struct Col { const char* titulo; const char* campo; double w; };
    const Col cols[] = {{"Seq.", "SEQUENCIA_ABATE", 10}, {"Peso", "PESO_CARCACA", 16}, {"Sexo", "SEXO", 13}, {"Idade", "IDADE", 22},
                        {"Tipificação", "TIPIFICACAO", 20}, {"Qualidade", "QUALIDADE", 22}, {"Classificação", "CLASSIFICACAO_PESAGEM", 22},
                        {"Ocorrência", "OCORRENCIA", 15}, {"Destino", "DESTINO", 18}, {"Câmara", "CAMARA", 39}};
    h.addLine(QPointF(0, 32.5), QPointF(largura, 32.5));
    h.addLine(QPointF(0, 37.5), QPointF(largura, 37.5));
    double x = 0;
    r.detail().height = 4.2;
    // Heading and field share the same x, width and alignment, although one lives in the page
    // header and the other in the detail band; this keeps them in line on every page.
    for (const Col& c : cols) {
        const QByteArray campo(c.campo);
        const Qt::Alignment a = campo == "PESO_CARCACA" ? Qt::AlignRight | Qt::AlignVCenter
            : campo == "SEQUENCIA_ABATE" || campo == "OCORRENCIA" ? Qt::AlignCenter
                                                                   : Qt::AlignLeft | Qt::AlignVCenter;
        txt(h, QString::fromUtf8(c.titulo), x, 33, c.w, true, 7, a);
        Item& f = r.detail().addField(QString::fromLatin1(c.campo), QRectF(x, 0, c.w, 4.2));
        f.font.setPointSize(7);
        f.alignment = a;
        f.shrinkToFit = true;
        if (campo == "PESO_CARCACA")
            f.format = [](const QVariant& v) { return num(kPeso, v); };
        x += c.w;
    }

    // The height is only a starting value; the real one is known after the tables have been drawn.
    Band& s = r.summary();
    s.height = 1;
    s.beforePrint = [this](Band& b) {
        // The band object survives from one print to the next. Without emptying it, the texts of
        // an earlier run would stay under the new ones.
        while (!b.items().empty())
            b.remove(*b.items().back());
        Report& rel = *ppReport;
        const auto v = [&rel](const char* c) { return rel.value(QString::fromLatin1(c)); };
        double soma = 0;
        cg::Query& q = *dados.QRelatorio;
        // The weight total is summed here from the main query rather than taken from a field.
        for (q.First(); !q.Eof(); q.Next())
            soma += q.FieldByName(QStringLiteral("PESO_CARCACA")).AsFloat();
        double y = 0.5;
        b.addLine(QPointF(0, y), QPointF(b.width(), y));
        // Position 10 and width 16 repeat those of the weight column, which follows a first column
        // 10 wide; the total moves out of line if those widths change.
        txt(b, num(kPeso, soma), 10, y + 0.3, 16, true, 7, Qt::AlignRight | Qt::AlignVCenter);
        y += 7;
        // The weight balance between the farm and the plant.
        txt(b, QStringLiteral("Resumo"), 0, y, 40, true, 8);
        y += 4.5;
        const char* titulos[] = {"Propriedade", "Frigorífico", "Quebra", "Peso Carcaça", "Cabeças"};
        for (int i = 0; i < 5; ++i)
            txt(b, QString::fromUtf8(titulos[i]), 35 + i * 25, y, 25, true, 7, Qt::AlignRight | Qt::AlignVCenter);
        y += 4.2;
        // Values fill the five columns from the left, so an empty string is needed to skip one, as
        // the net weight row does under "Quebra". A shorter list leaves the remaining columns
        // blank. The flag makes only the fifth value, the head count, bold.
        const auto linha = [&](const char* rotulo, QList<QString> valores, bool cabecasNegrito = false) {
            txt(b, QString::fromUtf8(rotulo), 0, y, 35, true);
            for (int i = 0; i < valores.size(); ++i)
                txt(b, valores.at(i), 35 + i * 25, y, 25, cabecasNegrito && i == 4, 7, Qt::AlignRight | Qt::AlignVCenter);
            y += 4.2;
        };
        // Keeps a missing weight blank, so that it can be told apart from a real zero.
        const auto p = [&v](const char* c) { return v(c).isNull() ? QString() : num(kPeso, v(c)); };
        linha("Peso Balança", {p("PESO_PROPRIEDADE_BRUTO"), p("PESO_FRIGORIFICO_BRUTO"), p("QUEBRA")});
        linha("Peso Liquido", {p("PESO_PROPRIEDADE_LIQUIDO"), p("PESO_FRIGORIFICO_LIQUIDO"), QString(), p("PESO_CARCACAS_LIQUIDO"),
                               v("CABECAS").toString()}, true);
        linha("Média Peso Liquido", {p("MEDIA_PROPRIEDADE"), p("MEDIA_FRIGORIFICO"), p("MEDIA_QUEBRA"), p("MEDIA_ABATE")});
        linha("Rendimento/Quebra", {v("RENDIMENTO_PROPRIEDADE").toString(), v("RENDIMENTO_FRIGORIFICO").toString(),
                                    v("PERCENTUAL_QUEBRA").toString()});
        y += 3;
        // Each table returns where the next may start, so a longer list of occurrences pushes the
        // later tables down.
        y = tabela(b, y, QStringLiteral("Ocorrências Abate"), *dados.Q_Ocorrencias,
                   {{QStringLiteral("Seq."), QStringLiteral("SEQUENCIA_ABATE"), 0, 12},
                    {QStringLiteral("Espécie"), QStringLiteral("DESCRICAO_ESPECIE"), 12, 35},
                    {QStringLiteral("Ocorrência"), QStringLiteral("CODIGO"), 47, 25},
                    {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 72, 60},
                    {QStringLiteral("Desconto (Kg)"), QStringLiteral("DESCONTO_QUILOS"), 132, 25, true, true}});
        y = tabela(b, y, QStringLiteral("Resumo do Abate"), *dados.Q_ResumoAbate,
                   {{QStringLiteral("Espécie"), QStringLiteral("DESCRICAO"), 0, 30},
                    {QStringLiteral("Destino"), QStringLiteral("DESCRICAO_DESTINO"), 30, 30},
                    {QStringLiteral("Classificação"), QStringLiteral("DESCRICAO_CLASSIFICACAO"), 60, 30},
                    {QStringLiteral("Idade"), QStringLiteral("DESCRICAO_IDADE"), 90, 25},
                    {QStringLiteral("Qualidade"), QStringLiteral("DESCRICAO_QUALIDADE"), 115, 25},
                    {QStringLiteral("Cabeças"), QStringLiteral("QUANTIDADE"), 140, 20, false, true},
                    {QStringLiteral("Peso"), QStringLiteral("PESO_LIQUIDO"), 160, 25, true, true}});
        cg::Query& n = *dados.Q_Negociacao;
        const bool temNegociacao = !n.IsEmpty();
        // The caption and the unit in the price heading are taken from the first row, before the
        // table walks the query. An order without negotiation rows falls back to "Negociação" and
        // "Kg".
        n.First();
        // The columns are packed edge to edge: the last starts at 170 and is 27.3 wide, ending at
        // 197.3, which is 210 less two margins of 6.35. Widening one means narrowing another.
        y = tabela(b, y, temNegociacao ? n.FieldByName(QStringLiteral("DESCRICAO_NEGOCIACAO")).AsString() : QStringLiteral("Negociação"), n,
                   {{QStringLiteral("Espécie"), QStringLiteral("DESCRICAO_ESPECIE"), 0, 22},
                    {QStringLiteral("Destino"), QStringLiteral("DESTINO"), 22, 20},
                    {QStringLiteral("Cabeças"), QStringLiteral("QUANTIDADE_CABECA"), 42, 12, false, true},
                    {QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 54, 17, true, true},
                    {QStringLiteral("Ocorrências (Kg)"), QStringLiteral("DESCONTO_PESO"), 71, 17, true, true},
                    {QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 88, 17, true, true},
                    {QStringLiteral("Valor (") + (temNegociacao ? n.FieldByName(QStringLiteral("UNIDADE_COMPRA")).AsString()
                                                               : QStringLiteral("Kg")) + QStringLiteral(")"),
                     QStringLiteral("VALOR_UNITARIO"), 105, 15, true, false},
                    {QStringLiteral("Total Bruto"), QStringLiteral("VALOR_BRUTO"), 120, 18, true, true},
                    {QStringLiteral("Funrural"), QStringLiteral("VALOR_FUNRURAL"), 138, 16, true, true},
                    {QStringLiteral("Fundesa"), QStringLiteral("VALOR_FUNDESA"), 154, 16, true, true},
                    {QStringLiteral("Valor Líquido"), QStringLiteral("VALOR_LIQUIDO"), 170, 27.3, true, true}});
        if (temNegociacao) {
            // The table left the query past its end; the rates are read from the first row again.
            n.First();
            // The rates sit under the Funrural and Fundesa totals, reusing those columns' x and
            // width. The table returned 6 below its closing line and the totals end 4.5 below it,
            // so y - 1 clears them.
            txt(b, n.FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL")).AsString(), 138, y - 1, 16, false, 6, Qt::AlignRight | Qt::AlignVCenter);
            txt(b, n.FieldByName(QStringLiteral("FUNDESA_CABECA")).AsString(), 154, y - 1, 16, false, 6, Qt::AlignRight | Qt::AlignVCenter);
            y += 4;
        }
        // Set last, when y has passed everything drawn.
        b.height = y;
        return true;
    };

    Band& f = r.pageFooter();
    f.height = 7;
    f.addLine(QPointF(0, 0.5), QPointF(largura, 0.5));
    // The footer text and the user name are read once, when the window is created; the issue time
    // and page number are system items of the report.
    txt(f, ConfiguracaoInstalacao(QStringLiteral("relatorios/rodape")), 0, 1.5, 60).name = QStringLiteral("lblRodape");
    txt(f, QStringLiteral("Usuário: ") + UsuarioBanco(), 62, 1.5, 50).name = QStringLiteral("lblUsuario");
    Item& e = f.addSysData(cg::report::SysData::DateTime, QRectF(112, 1.5, 45, 4.2), QStringLiteral("Emissão: "));
    e.font.setPointSize(7);
    e.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy h:mm")); };
    Item& pg = f.addSysData(cg::report::SysData::PageNumber, QRectF(largura - 30, 1.5, 30, 4.2), QStringLiteral("Pag.: "));
    pg.font.setPointSize(7);
    pg.alignment = Qt::AlignRight | Qt::AlignVCenter;

    r.beforePrint = [](Report& rel) {
        // The company's logo; a failure to read it prints the report without it.
        try {
            // The assignment happens only when the read succeeds, so after a failure the item
            // keeps what it had: the empty image on a first print.
            rel.pageHeader().item(QStringLiteral("ppImage1"))->image = LogotipoEmpresa();
        } catch (const std::exception&) {
        }
    };
}

// Defined here, where Report and QueryRowSource are complete types; the header only declares them,
// and the unique_ptr members need the full types to delete them.
TF_OrdemCompraDetalheRomaneioAbate::~TF_OrdemCompraDetalheRomaneioAbate() = default;

void TF_OrdemCompraDetalheRomaneioAbate::visualizarRomaneio(double id_lote_abate)
{
    // The queries must be open on the new lot before the report is shown, because its fields and
    // its summary read them while printing.
    dados.abre(id_lote_abate);
    mostraRelatorio(*ppReport);
}
