/*
 * Builds two A4 reports from the rows of a query: the list of payable titles with four totals, and
 * a plainer cheque request. Both describe their columns in a table that one helper turns into
 * headings and fields, so a heading and its values share the same position. Each class builds its
 * report once and then returns the same object, so the values shown in the list's header must be
 * set before the first call. The rows reach the report through a row source, while the totals are
 * summed from the same query during the build.
 */
#include "payables/U_Titulo_PagarListagem.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"

using cg::report::Band;
using cg::report::Item;
using cg::report::SysData;

namespace {

const QString kValor = QStringLiteral("##,##0.00");

QFont arial(int pontos, bool negrito = false) { return FonteListagem(pontos, negrito); }

using Coluna = ColunaListagem;

// A null date prints as blank text; without the test an invalid QDate would reach the formatter.
QString dataDe(const QVariant& v) { return v.isNull() ? QString() : cg::dateToStr(v.toDate()); }
// Null and zero stay apart on paper: a null amount is blank, while a zero still prints as a
// figure.
QString valorDe(const QVariant& v) { return v.isNull() ? QString() : cg::formatFloat(kValor, v.toDouble()); }

// Taking the array by reference lets N come from its type, so the count passed on cannot disagree
// with the table.
template <size_t N>
void colunas(Band& titulos, Band& detalhe, const Coluna (&cs)[N])
{
    ColunasListagem(titulos, detalhe, cs, N);
}

} // namespace

QFont FonteListagem(int pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}

Band& CabecalhoListagem(cg::report::Report& r, cg::report::RowSource& fonte, const QString& titulo, double altura)
{
    r.title = titulo;
    r.setPageSize(QPageSize::A4);
    // The source is handed over by address and has to outlive the report. ListagemTitulosPagar
    // declares fonte_ before report_, so the source is destroyed after it.
    r.setRowSource(&fonte);
    Band& cabecalho = r.pageHeader();
    cabecalho.height = altura;
    const QImage logotipo = LogotipoEmpresa();
    if (!logotipo.isNull())
        cabecalho.addImage(logotipo, QRectF(0, 0, 30, 14));
    // The title starts at 32 with or without a logo, which clears the 30 mm image by 2 mm.
    cabecalho.addText(titulo, QRectF(32, 0, r.contentWidth() - 32, 7)).font = arial(12, true);
    return cabecalho;
}

// Goes through the table twice: once to add up the fixed widths, once to place each column at the
// running x. At most one column may have width 0, because each such column would take the whole
// remainder and push the next ones off the line.
void ColunasListagem(Band& titulos, Band& detalhe, const ColunaListagem* cs, size_t quantas)
{
    // The column of width 0 takes what the others leave of the line.
    double fixas = 0;
    for (size_t i = 0; i < quantas; ++i)
        fixas += cs[i].largura;
    double x = 0;
    for (size_t i = 0; i < quantas; ++i) {
        const ColunaListagem& c = cs[i];
        const double largura = c.largura > 0 ? c.largura : detalhe.width() - fixas;
        const Qt::Alignment alinhamento = (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // An amount ends short of its column, so that it never runs into the text of the next one.
        const double texto = c.valor ? largura - 1.5 : largura;
        Item& t = titulos.addText(QString::fromUtf8(c.titulo), QRectF(x, 0, texto, 4.5));
        t.font = arial(7, true);
        t.alignment = alinhamento;
        Item& f = detalhe.addField(QString::fromLatin1(c.campo), QRectF(x, 0, texto, 4));
        f.font = arial(7);
        f.alignment = alinhamento;
        f.shrinkToFit = true;
        // The amount flag wins when both flags are set; with neither, the item gets no formatter
        // here.
        if (c.valor)
            f.format = valorDe;
        else if (c.data)
            f.format = dataDe;
        x += largura;
    }
    titulos.height = 5;
    titulos.addLine(QPointF(0, 4.8), QPointF(detalhe.width(), 4.8));
    detalhe.height = 4;
}

cg::report::Report& ListagemTitulosPagar::report()
{
    // The boxes, the company name and the totals become fixed text during the build, so changing
    // the public fields or reopening the query later does not alter them.
    if (montado_)
        return report_;
    montado_ = true;
    cg::report::Report& r = report_;
    Band& cabecalho = CabecalhoListagem(r, fonte_, QStringLiteral("Listagem de Títulos a Pagar"), 24);
    const double w = r.contentWidth();
    const auto caixa = [](bool marcada, const char* texto) {
        return QString::fromUtf8(marcada ? "[X] " : "[  ] ") + QString::fromUtf8(texto);
    };
    // The four boxes start at 32, 57, 82 and 107, each 24 wide with a gap of 1.
    double x = 32;
    for (const auto& [marcada, texto] : {std::pair{abertos, "Abertos"}, std::pair{liquidados, "Liquidados"},
                                         std::pair{vencidos, "Vencidos"}, std::pair{pagfor, "PagFor"}}) {
        cabecalho.addText(caixa(marcada, texto), QRectF(x, 9, 24, 4.5)).font = arial(8);
        x += 25;
    }
    cabecalho.addText(QStringLiteral("Empresa:"), QRectF(32, 15, 16, 4.5)).font = arial(8, true);
    Item& nomeEmpresa = cabecalho.addText(empresa, QRectF(48, 15, w - 48, 4.5));
    nomeEmpresa.font = arial(8);
    nomeEmpresa.shrinkToFit = true;

    // The four amounts must stay last and in this order, because the summary finds their widths by
    // counting back from the end of the table. The fixed widths add up to 153, and Favorecido gets
    // the rest of the line.
    static const Coluna cs[] = {
        {"Emp.", "CODIGO_EMPRESA", 9},          {"Chave", "SEQUENCIAL_TITULO_PAGAR", 12},
        {"Esp.", "CODIGO_ESPECIE", 9},          {"Número", "NUMERO_TITULO", 20},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 0},
        {"Emissão", "DATA_EMISSAO", 15, false, true}, {"Vencimento", "DATA_VENCIMENTO", 16, false, true},
        {"Vr. Original", "VALOR", 18, true},    {"Vr. Aberto", "VALOR_ABERTO", 18, true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 19, true}, {"Vr.Pago", "VALOR_PAGO", 17, true},
    };
    colunas(r.columnHeader(), r.detail(), cs);

    // The summary: the sums of the four amounts.
    double somas[4] = {0, 0, 0, 0};
    const char* const campos[4] = {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_PAGO"};
    // The loop below moves the cursor of a query that belongs to the caller, so the current row is
    // remembered and restored. An empty result has no row to return to.
    const cg::Bookmark atual = titulos_.GetBookmark();
    for (titulos_.First(); !titulos_.Eof(); titulos_.Next())
        for (int i = 0; i < 4; ++i)
            somas[i] += titulos_.FieldByName(QString::fromLatin1(campos[i])).AsFloat();
    if (!titulos_.IsEmpty())
        titulos_.GotoBookmark(atual);
    Band& resumo = r.summary();
    resumo.height = 6;
    resumo.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    resumo.addText(QStringLiteral("Total"), QRectF(0, 1, 30, 4.5)).font = arial(8, true);
    double xs = w;
    for (int i = 3; i >= 0; --i) {
        // The table has 11 columns, so i = 0 to 3 picks entries 7 to 10. Positions are measured
        // back from the right edge: the last total starts at w - 17, the one before at w - 36,
        // then w - 54 and w - 72.
        const double largura = cs[std::size(cs) - 4 + i].largura;
        xs = w;
        for (int j = 3; j >= i; --j)
            xs -= cs[std::size(cs) - 4 + j].largura;
        Item& soma = resumo.addText(cg::formatFloat(kValor, somas[i]), QRectF(xs, 1, largura, 4.5));
        soma.font = arial(7, true);
        soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
        soma.shrinkToFit = true;
    }

    Band& rodape = r.pageFooter();
    rodape.height = 6;
    rodape.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    rodape.addText(QStringLiteral("TORVA - Sistemas Corporativos"), QRectF(0, 1, 50, 4.5)).font = arial(7);
    Item& emissao = rodape.addSysData(SysData::DateTime, QRectF(52, 1, 50, 4.5), QStringLiteral("Emissão: "));
    emissao.font = arial(7);
    emissao.format = [](const QVariant& v) { return cg::formatDateTime(QStringLiteral("mm/dd/yyyy h:nn:ss"), v.toDateTime()); };
    rodape.addSysData(SysData::PageNumber, QRectF(104, 1, 30, 4.5), QStringLiteral("Página ")).font = arial(7);
    Item& total = rodape.addSysData(SysData::PageCount, QRectF(134, 1, 14, 4.5), QStringLiteral("de "));
    total.font = arial(7);
    Item& usuario = rodape.addText(QStringLiteral("Usuário: ") + UsuarioBanco(), QRectF(w - 48, 1, 48, 4.5));
    usuario.font = arial(7);
    usuario.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return r;
}

cg::report::Report& SolicitacaoChequeTitulos::report()
{
    // As in the list, later calls return the report already built.
    if (montado_)
        return report_;
    montado_ = true;
    cg::report::Report& r = report_;
    r.title = QStringLiteral("Solicitação de Cheque");
    r.setPageSize(QPageSize::A4);
    r.setRowSource(&fonte_);
    const double w = r.contentWidth();
    Band& cabecalho = r.pageHeader();
    cabecalho.height = 9;
    cabecalho.addText(r.title, QRectF(0, 0, w, 7)).font = arial(12, true);
    static const Coluna cs[] = {
        {"Chave", "SEQUENCIAL_TITULO_PAGAR", 14}, {"Número", "NUMERO_TITULO", 22},
        {"Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", 62}, {"Vencimento", "DATA_VENCIMENTO", 18, false, true},
        {"Valor", "VALOR", 22, true}, {"Juros", "JUROS", 20, true}, {"Desconto", "VALOR_DESCONTO", 0, true},
    };
    // The fixed widths add up to 158, so the Desconto column takes the width of the line less 158.
    colunas(r.columnHeader(), r.detail(), cs);
    return r;
}
