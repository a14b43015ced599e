/*
 * Shows the rows of torva_fis.inconsistencia_contabilizacao in a grid and prints the same rows as
 * an A4 report. The constructor prepares the query, the grid columns and the two header texts for
 * company and period. Printing builds a new report from the query's current rows, generates the
 * finished pages and sends them to the printer. The header texts are read while the pages are
 * generated, so a change to them before printing still reaches the paper.
 */
#include "framework/dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/ui/Guard.h"

#include <QPrinter>

namespace {

// One column of the printed report. The order of the array gives the order on paper, and the six
// widths add up to 190 mm, so widening one column means narrowing another to keep the total.
struct Coluna {
    // Both texts are read with fromUtf8, because the titles contain accented letters.
    const char* titulo;
    const char* campo;
    double largura; // mm
};

// The report's columns, left to right.
const Coluna kColunas[] = {{"Empresa", "CODIGO_EMPRESA", 15}, {"Espécie", "ESPECIE", 20},
                           {"Documento", "DOCUMENTO", 30},    {"Descrição", "DESCRICAO_ERRO", 75},
                           {"Data", "DATA", 20},              {"Chave", "CHAVE", 30}};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    Q_Inconsistencia = new cg::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    // The statement yields the error text twice: DESCRICAO_ERRO in full for the report, and
    // DESCRICAO cut to 250 characters for the grid.
    Q_Inconsistencia->SQL().setLines({QStringLiteral("select i.*,"),
                                      QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                                      QStringLiteral("  from torva_fis.inconsistencia_contabilizacao i"),
                                      QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")});
    DS_Inconsistencia = new cg::DataSource(this, Q_Inconsistencia);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    cg::setupFormPart<Ui_TF_ProcessarContabilizacaoInconsistencia>(this);
    cg::on(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });

    std::vector<cg::GridColumn> colunas;
    const std::pair<const char*, const char*> grade[] = {{"Empresa", "CODIGO_EMPRESA"}, {"Data", "DATA"},
                                                         {"Chave", "CHAVE"},           {"Espécie", "ESPECIE"},
                                                         {"Documento", "DOCUMENTO"},   {"Descrição", "DESCRICAO"}};
    for (const auto& [titulo, campo] : grade) {
        cg::GridColumn c;
        c.caption = QString::fromUtf8(titulo);
        c.fieldName = QString::fromUtf8(campo);
        colunas.push_back(c);
    }
    colunas.front().footer = cg::FooterKind::Count;
    colunas.front().footerFormat = QStringLiteral("Total:,0");
    cxGrid1->setColumns(colunas);

    // FormCreate: the company and the period (both ends are the server's date).
    sEmpresaContabil = NomeEmpresa(EmpresaCorrente().toDouble());
    // The server's date is read once, so both ends of the period agree even around midnight.
    const QString hoje = DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

// Defaulted here and not in the header, where Report is only forward-declared: unique_ptr needs
// the complete type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

cg::report::Document TF_ProcessarContabilizacaoInconsistencia::Relatorio()
{
    using namespace cg::report;
    // Replaces the report of an earlier call, so references to that one's bands and items end
    // here.
    relatorio_ = std::make_unique<Report>();
    Report& r = *relatorio_;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.setPageSize(QPageSize::A4);
    r.setOrientation(QPageLayout::Portrait);
    // Read after page size and orientation are set, since the header and footer are laid out to
    // this width.
    const double w = r.contentWidth();
    Band& cab = r.pageHeader();
    cab.height = 22;
    Item& titulo = cab.addText(r.title, QRectF(0, 0, w, 7));
    titulo.font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    cab.addText(QStringLiteral("Empresa:"), QRectF(0, 9, 20, 5));
    // Left empty on purpose; the before-print step finds this item by its name and fills it in.
    Item& empresa = cab.addText({}, QRectF(20, 9, w - 20, 5));
    empresa.name = QStringLiteral("Empresa");
    cab.addText(QStringLiteral("Período:"), QRectF(0, 14, 20, 5));
    Item& periodo = cab.addText({}, QRectF(20, 14, w - 20, 5));
    periodo.name = QStringLiteral("Periodo");
    cab.addLine(QPointF(0, 21), QPointF(w, 21));
    Band& colunas = r.columnHeader();
    colunas.height = 6;
    Band& detalhe = r.detail();
    detalhe.height = 5;
    // Running left edge in mm: the columns start at 0, 15, 35, 65, 140 and 160. Title and field
    // share x and width, which keeps them aligned.
    double x = 0;
    for (const Coluna& c : kColunas) {
        colunas.addText(QString::fromUtf8(c.titulo), QRectF(x, 0, c.largura, 5)).font.setBold(true);
        Item& f = detalhe.addField(QString::fromUtf8(c.campo), QRectF(x, 0, c.largura, 5));
        // QByteArray compares the characters; a bare == on two const char* would compare
        // addresses. The full description is the one field that wraps.
        if (QByteArray(c.campo) == "DESCRICAO_ERRO")
            f.wordWrap = true;
        x += c.largura;
    }
    Band& rodape = r.pageFooter();
    rodape.height = 8;
    rodape.addLine(QPointF(0, 0), QPointF(w, 0));
    rodape.addText(QStringLiteral("Torva - Sistemas Corporativos - RB"), QRectF(0, 1, 80, 5));
    rodape.addSysData(SysData::Date, QRectF(w - 75, 1, 40, 5), QStringLiteral("Emissão: "));
    rodape.addSysData(SysData::PageNumber, QRectF(w - 30, 1, 30, 5), QStringLiteral("Pag.: "));
    // RelatorioBeforePrint: the company and the period of the window.
    r.beforePrint = [this](Report& rep) {
        // The names must match those given to the header items above.
        rep.pageHeader().item(QStringLiteral("Empresa"))->text = sEmpresaContabil;
        rep.pageHeader().item(QStringLiteral("Periodo"))->text = sPeriodoContabil;
    };
    QStringList campos;
    for (const Coluna& c : kColunas)
        campos << QString::fromUtf8(c.campo);
    // Stays without rows when the query is not active; the report is then still generated.
    auto dados = std::make_unique<TableRowSource>(campos, QList<QVariantList>{});
    if (Q_Inconsistencia->Active())
        for (QVariantList& row : cg::readRows(*Q_Inconsistencia, campos))
            dados->addRow(std::move(row));
    // The report gets a bare pointer while dados is destroyed at the end of this method. As
    // relatorio_ lives on, the pointer is taken back once the pages are made.
    r.setRowSource(dados.get());
    Document doc = r.generate();
    r.setRowSource(nullptr);
    return doc;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Straight to the printer, without preview.
    const cg::report::Document doc = Relatorio();
    const std::unique_ptr<QPrinter> printer = cg::report::printers().printer({});
    cg::report::printDocument(doc, *printer);
}
