/*
 * Lays out a printed receipt for an advance on a cattle purchase, twice on one A4 page.
 * LeDadosRecibo gathers the texts, the amount and the logo from the order, the advance and a
 * company query into a plain record. The constructor copies that record and draws both copies
 * through bloco, so the report is complete once the object exists and reads no query afterwards.
 * TextoRelatorio and MoedaRelatorio are the helpers that place a text and write an amount.
 */
#include "purchase_orders/U_RAdiantamentoRecibo.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QDateTime>

using cg::report::Band;
using cg::report::Item;

namespace {

constexpr double kLargura = 190; // A4 less the two margins, mm

} // namespace

// Returns the added item by reference, so that the caller can go on to set what has no parameter
// here, such as the alignment or the word wrap.
Item& TextoRelatorio(Band& b, const QString& t, double x, double y, double w, double h, bool negrito, int tamanho)
{
    Item& i = b.addText(t, QRectF(x, y, w, h));
    i.font.setPointSize(tamanho);
    i.font.setBold(negrito);
    return i;
}

// The mask keeps one digit before the decimal separator and two after it, so an amount of 0 still
// prints as a zero with two decimals.
QString MoedaRelatorio(double v) { return cg::formatFloat(QStringLiteral("##,###,##0.00"), v); }

namespace {

// The name is converted from UTF-8 because some columns have accented names ("Endereço",
// "Emissão"), which a Latin-1 reading of these bytes would not match.
QString campo(cg::Query& q, const char* nome) { return q.FieldByName(QString::fromUtf8(nome)).AsString(); }

} // namespace

// Both queries must be open and on the record to print: the fields are read where the queries
// stand, and neither is moved here.
DadosRecibo LeDadosRecibo(cg::Query& ordem, cg::Query& adiantamento)
{
    // The company comes from the order's own "Empresa", so the receipt names the buyer of that
    // order.
    auto empresa = ConsultaOrdemCompra(SqlEmpresaRecibo());
    empresa->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(ordem.FieldByName(QStringLiteral("Empresa")).AsFloat());
    empresa->Open();
    DadosRecibo d;
    d.razaoSocial = campo(*empresa, "RAZAO_SOCIAL");
    d.filial = campo(*empresa, "Filial");
    d.endereco = campo(*empresa, "Endereço");
    d.inscricaoEstadual = campo(*empresa, "INSCRICAO_ESTADUAL");
    d.fax = campo(*empresa, "FAX");
    d.cgc = campo(*empresa, "CGC");
    d.cidade = campo(*empresa, "CIDADE");
    d.valor = adiantamento.FieldByName(QStringLiteral("VALOR")).AsFloat();
    d.pecuarista = campo(ordem, "Pecuarista");
    d.rgInscricao = campo(ordem, "RG_INSCRICAO");
    d.uf = campo(ordem, "UF");
    d.propriedade = campo(ordem, "Propriedade Rural");
    d.cidadePropriedade = campo(ordem, "Cidade");
    d.cpfCnpj = campo(ordem, "CPF_CNPJ");
    d.emissao = campo(ordem, "Emissão");
    // The logo is optional: a failure to read it prints the receipt without it.
    try {
        d.logotipo = LogotipoEmpresa();
    } catch (const std::exception&) {
    }
    return d;
}

TF_RAdiantamentoRecibo::TF_RAdiantamentoRecibo(const DadosRecibo& dados) : dados_(dados)
{
    report_ = std::make_unique<cg::report::Report>();
    cg::report::Report& r = *report_;
    r.title = QStringLiteral("Recibo de Adiantamento");
    r.setPageSize(QPageSize::A4);
    r.setOrientation(QPageLayout::Portrait);
    // The margins fix the drawing area: 210 - 20 = 190 mm wide, which is kLargura, and 297 - 20 =
    // 277 mm high, which is the height of the band. A change here needs both of those changed too.
    r.setMargins(QMarginsF(10, 10, 10, 10));
    Band& d = r.detail();
    d.height = 277;
    // The first copy ends at 30 + 87 + 5 = 122 mm, above the dividing line at 138; the second
    // starts at 141 and ends at 263, inside the 277 of the band. Content added to bloco has to fit
    // both halves.
    bloco(d, 0, QStringLiteral("1ª Via"), false);
    d.addLine(QPointF(0, 138), QPointF(kLargura, 138));
    bloco(d, 141, QStringLiteral("2ª Via"), true);
}

void TF_RAdiantamentoRecibo::bloco(Band& b, double y, const QString& via, bool copia)
{
    const DadosRecibo& d = dados_;
    // The image is null when the logo could not be read; its space then stays blank and nothing
    // else moves.
    if (!d.logotipo.isNull())
        b.addImage(d.logotipo, QRectF(0, y, 30, 18));
    TextoRelatorio(b, QStringLiteral("Empresa:"), 32, y, 18);
    TextoRelatorio(b, d.razaoSocial, 50, y, 95, 5, true);
    TextoRelatorio(b, QStringLiteral("Filial:"), 32, y + 5, 18);
    TextoRelatorio(b, d.filial, 50, y + 5, 95);
    TextoRelatorio(b, d.endereco, 50, y + 10, 95);
    TextoRelatorio(b, QStringLiteral("Inscr. Est."), 32, y + 15, 18);
    TextoRelatorio(b, d.inscricaoEstadual, 50, y + 15, 40);
    TextoRelatorio(b, QStringLiteral("Fone/Fax"), 92, y + 15, 16);
    TextoRelatorio(b, d.fax, 108, y + 15, 37);
    TextoRelatorio(b, QStringLiteral("CNPJ"), 32, y + 20, 18);
    TextoRelatorio(b, d.cgc, 50, y + 20, 60);
    b.addRect(QRectF(148, y, 42, 25));
    TextoRelatorio(b, QStringLiteral("Recibo"), 150, y + 1, 38, 6, true, 12).alignment = Qt::AlignCenter;
    TextoRelatorio(b, QStringLiteral("Valor Recebido"), 150, y + 8, 38).alignment = Qt::AlignCenter;
    TextoRelatorio(b, QStringLiteral("R$ ") + MoedaRelatorio(d.valor), 150, y + 15, 38, 6, true, 11).alignment = Qt::AlignCenter;
    // The declaration starts 5 mm below the amount box, which ends at y + 25; the lines from here
    // on are placed from t.
    const double t = y + 30;
    TextoRelatorio(b, QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"), 0, t, 110);
    TextoRelatorio(b, d.razaoSocial, 110, t, 80, 5, true);
    TextoRelatorio(b, QStringLiteral("a importância líquida de R$"), 0, t + 6, 45);
    TextoRelatorio(b, MoedaRelatorio(d.valor), 45, t + 6, 35, 5, true);
    // The 10 mm height with word wrap leaves room for a second line; the text ends at t + 22, just
    // before the next one at t + 23.
    Item& extenso = TextoRelatorio(b, ExtensoRecibo(d.valor), 0, t + 12, kLargura, 10, true);
    extenso.wordWrap = true;
    TextoRelatorio(b, QStringLiteral("referente ao pagamento de:"), 0, t + 23, 45);
    TextoRelatorio(b, QStringLiteral("adiantamento para compras futuras"), 45, t + 23, 100);
    TextoRelatorio(b, QStringLiteral("relativo ao negócio de compra de gado de"), 0, t + 29, 68);
    TextoRelatorio(b, d.pecuarista, 68, t + 29, 122, 5, true);
    TextoRelatorio(b, QStringLiteral("I.E. Nº"), 0, t + 35, 14);
    TextoRelatorio(b, d.rgInscricao, 14, t + 35, 50);
    TextoRelatorio(b, QStringLiteral("UF"), 66, t + 35, 8);
    TextoRelatorio(b, d.uf, 74, t + 35, 12);
    Item& quitacao = TextoRelatorio(b, QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais "
                                             "tendo a receber."),
                           0, t + 41, kLargura, 10);
    quitacao.wordWrap = true;
    TextoRelatorio(b, d.cidade + QStringLiteral(", ") + d.emissao, 0, t + 53, 100);
    b.addLine(QPointF(110, t + 65), QPointF(kLargura, t + 65));
    TextoRelatorio(b, QStringLiteral("Assinatura"), 110, t + 66, 80).alignment = Qt::AlignCenter;
    TextoRelatorio(b, QStringLiteral("Nome:"), 0, t + 72, 20);
    TextoRelatorio(b, d.pecuarista, 20, t + 72, 120);
    TextoRelatorio(b, QStringLiteral("Endereço:"), 0, t + 77, 20);
    TextoRelatorio(b, d.propriedade, 20, t + 77, 120);
    TextoRelatorio(b, QStringLiteral("Cidade:"), 0, t + 82, 20);
    TextoRelatorio(b, d.cidadePropriedade, 20, t + 82, 120);
    TextoRelatorio(b, QStringLiteral("CPF/CNPJ:"), 0, t + 87, 20);
    TextoRelatorio(b, d.cpfCnpj, 20, t + 87, 80);
    TextoRelatorio(b, via, 160, t + 87, 30, 5, true).alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (copia)
        TextoRelatorio(b, QStringLiteral("Cópia"), 120, t + 70, 40, 14, true, 28);
}

