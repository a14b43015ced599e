/*
 * Supplies the building blocks of the slaughter slips printed as reports: a dataset that doubles
 * as a row source, and helpers that place captions, fields, column lists, child tables, the title
 * and the footer on bands. A slip opens its DadosRomaneio, gets an empty report from novoRomaneio,
 * fills the bands through the helpers and hands the result to visualiza. Positions and sizes are
 * in millimetres, font sizes in points.
 */
#include "purchase_orders/U_OrdemCompraRomaneioComum.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/core/Instalacao.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

using cg::report::Band;
using cg::report::Item;

// linhas_ is built on *query_, so query_ must stay declared before it in the class. The connection
// is set here, before abre can open the query.
DadosRomaneio::DadosRomaneio(cg::Database& db, const QStringList& sql)
    : query_(ConsultaOrdemCompra(sql)), linhas_(*query_)
{
    query_->setDatabase(&db);
}

// Defined here, where cg::Query is a complete type, because the header only forward-declares it
// and the unique_ptr needs the full type to delete it.
DadosRomaneio::~DadosRomaneio() = default;

void DadosRomaneio::abre(const QVariantMap& parametros)
{
    query_->Close();
    AtribuiParametros(*query_, parametros);
    query_->Open();
}

bool DadosRomaneio::vazio() const { return query_->IsEmpty(); }

namespace romaneio {

Item& texto(Band& banda, const QString& t, double x, double y, double w, bool negrito, int pontos)
{
    Item& i = banda.addText(t, QRectF(x, y, w, 4));
    i.font.setPointSize(pontos);
    i.font.setBold(negrito);
    return i;
}

// Null gives an empty text, while a real zero still goes through the mask, so a missing weight and
// a zero weight look different on paper.
QString numero(const QString& mascara, const QVariant& valor)
{
    return valor.isNull() ? QString() : cg::formatFloat(mascara, valor.toDouble());
}

Item& campo(Band& banda, const QString& nome, double x, double y, double w, const QString& mascara, int pontos)
{
    Item& i = banda.addField(nome, QRectF(x, y, w, 4));
    i.font.setPointSize(pontos);
    if (!mascara.isEmpty()) {
        i.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // The mask is captured by value because the formatter runs when the report is generated,
        // long after this call has returned.
        i.format = [mascara](const QVariant& v) { return numero(mascara, v); };
    }
    return i;
}

void rotulo(Band& banda, const QString& t, const QString& nome, double x, double y, double larguraTexto, double larguraCampo)
{
    texto(banda, t, x, y, larguraTexto, true);
    campo(banda, nome, x + larguraTexto, y, larguraCampo);
}

// Each column is placed twice at the same x and width: its field at the top of the line band and
// its title at `y` in the other band. The title copies the field's alignment, so the titles of
// masked columns sit right-aligned over their numbers.
void colunas(Band& linhas, Band& titulos, double y, std::initializer_list<Coluna> lista)
{
    for (const Coluna& c : lista) {
        Item& linha = campo(linhas, QString::fromUtf8(c.campo), c.x, 0, c.largura,
                            c.mascara ? QString::fromUtf8(c.mascara) : QString());
        linha.shrinkToFit = true;
        texto(titulos, QString::fromUtf8(c.titulo), c.x, y, c.largura, true).alignment = linha.alignment;
    }
}

cg::report::ChildTable& tabela(Band& dono, DadosRomaneio& dados, const QString& titulo, std::initializer_list<Coluna> lista)
{
    cg::report::ChildTable& t = dono.addChild();
    t.name = titulo;
    t.source = &dados.linhas();
    // The title takes 0.5 to 4.5 mm and the column titles 5 to 9 mm, which leaves half a
    // millimetre before the first line.
    t.header.height = 9.5;
    texto(t.header, titulo, 0, 0.5, 100, true, 9);
    t.detail.height = 4;
    colunas(t.detail, t.header, 5, lista);
    return t;
}

std::unique_ptr<cg::report::Report> novoRomaneio(QPageSize::PageSizeId papel, DadosRomaneio& linhas, double alturaCabecalho)
{
    auto relatorio = std::make_unique<cg::report::Report>();
    cg::report::Report& r = *relatorio;
    r.title = QStringLiteral("Romaneio de Abate");
    r.setPageSize(papel);
    r.setMargins(QMarginsF(10, 10, 10, 10));
    r.setRowSource(&linhas.linhas());
    Band& ph = r.pageHeader();
    ph.height = alturaCabecalho;
    Item& logo = ph.addImage({}, QRectF(0, 0, 30, 14));
    // The logo is fetched while the header prints and kept in the item, so later pages reuse it.
    // While the image is still null, every page header asks for it again.
    ph.beforePrint = [&logo](Band&) {
        if (logo.image.isNull())
            logo.image = LogotipoEmpresa();
        return true;
    };
    return relatorio;
}

Item& titulo(Band& cabecalho, double y, double altura, int pontos)
{
    // Leaving 35 mm free on both sides keeps the title centred on the page and clear of the 30 mm
    // logo. On a 190 mm band it runs from 35 to 155 mm.
    Item& t = texto(cabecalho, QStringLiteral("Romaneio de Abate"), 35, y, cabecalho.width() - 70, true, pontos);
    t.alignment = Qt::AlignCenter;
    t.rect.setHeight(altura);
    return t;
}

// The report is requested through a callback, and only after the empty check, because a slip
// without rows may never have built one.
void visualiza(QWidget* owner, bool vazio, const std::function<cg::report::Report&()>& relatorio)
{
    if (vazio) {
        cg::showMessage(QStringLiteral("Não há dados para impressão do relatório!"), cg::MessageKind::Information,
                        QMessageBox::Ok, owner);
        return;
    }
    TF_Preview preview(owner);
    preview.Execute(relatorio());
}

void rodape(cg::report::Report& relatorio, const QString& rotuloUsuario, const QString& usuario)
{
    Band& b = relatorio.pageFooter();
    // The first line is split 40/30/30 between branding, printing time and page. With 190 mm that
    // gives 0-76, 76-133 and 133-190 mm; the user goes on a second line at 5 mm.
    const double w = b.width();
    b.height = 9;
    b.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    texto(b, RodapeRelatorios(), 0, 1.5, w * 0.4).name = QStringLiteral("rodape");
    relatorio.pageFooter().addSysData(cg::report::SysData::DateTime, QRectF(w * 0.4, 1.5, w * 0.3, 4),
                                      QStringLiteral("Emissão: "))
        .font.setPointSize(8);
    Item& pagina = b.addSysData(cg::report::SysData::PageNumber, QRectF(w * 0.7, 1.5, w * 0.3, 4), QStringLiteral("Pag.: "));
    pagina.font.setPointSize(8);
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    texto(b, rotuloUsuario + usuario, 0, 5, w * 0.6).name = QStringLiteral("usuario");
}

} // namespace romaneio
