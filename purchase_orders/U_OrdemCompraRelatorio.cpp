/*
 * Builds two printed documents of a cattle purchase order, the order itself and its approval
 * annex, and supplies the SQL of their side lists. Both start from novoDocumento, fill the page
 * header, put the order's data and item titles in a group header, the items in the detail band,
 * and totals and lists in the group footer. Fields are placed by name for the row source to fill,
 * while side lists become fixed text at build time. Heights are passed along: each writer takes a
 * starting y and returns the next free one, and band heights follow from it.
 */
#include "purchase_orders/U_OrdemCompraRelatorio.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <utility>

using cg::report::Band;
using cg::report::Item;
using cg::report::Report;
using cg::report::SysData;

// The outer join keeps an advance whose bank is missing or unregistered, with a blank bank name. A
// null deduction flag falls into the ELSE and reads "Não". The id after the date gives advances of
// the same day a fixed order.
QStringList SqlRelatorioAdiantamentoOrdemCompra()
{
    return {QStringLiteral("SELECT A.DATA_PAGAMENTO, A.TIPO, A.FAVORECIDO, A.CODIGO_BANCO, B.NOME NOME_BANCO, A.AGENCIA,"),
            QStringLiteral("       A.CONTA_CORRENTE, A.VALOR,"),
            QStringLiteral("       CASE WHEN A.DEDUZ_ACERTO_FINAL = 1 THEN 'Sim' ELSE 'Não' END DEDUZ_ACERTO_FINAL"),
            QStringLiteral("  FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO A"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
            QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY A.DATA_PAGAMENTO, A.ID_ADIANTAMENTO_COMPRA_GADO")};
}

// The label comes from the order, so it is the same on each row and the annex can take it from the
// first as the list's title. With 30 days it reads "Preços Negociados com Prazo Mínimo de 30
// dias"; with 0 or null, just "Preços Negociados". The inner joins drop a negotiated price whose
// table item or species does not exist.
QStringList SqlNegociacaoEspecieOrdemCompra()
{
    return {QStringLiteral("SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC, T.ID_ESPECIE_GADO, E.DESCRICAO, N.VALOR_TABELA,"),
            QStringLiteral("       N.VALOR_NEGOCIADO, T.VALOR_MARGEM_NEGOCIACAO,"),
            QStringLiteral("       CASE WHEN NVL(O.DIAS_PRAZO_NEGOCIADO, 0) > 0"),
            QStringLiteral("            THEN 'Preços Negociados com Prazo Mínimo de ' || O.DIAS_PRAZO_NEGOCIADO || ' dias'"),
            QStringLiteral("            ELSE 'Preços Negociados' END LABEL_PRECOS_NEGOCIADOS"),
            QStringLiteral("  FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
            QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = T.ID_ESPECIE_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY T.ID_ESPECIE_GADO, N.ID_PRECO_ORIGINACAO_ITEM_OC")};
}

// Outer joins keep an installment whose payment form or title kind is not found, with those
// columns blank. A null installment value becomes 0, so it prints as a zero amount, while a null
// percentage stays blank.
QStringList SqlFormaPagamentoAnexoOrdemCompra()
{
    return {QStringLiteral("SELECT F.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO, ET.CODIGO_ESPECIE ESPECIE_TITULO, F.DATA,"),
            QStringLiteral("       F.PORCENTAGEM, NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA"),
            QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO"),
            QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY FP.DIAS, F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")};
}

namespace {

QFont arial(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}

const QString kDinheiro = QStringLiteral("#,##0.00");

// Serves as the format function of numeric fields as well as for direct calls. A null prints
// blank, which keeps it apart from a real zero.
QString numero(const QVariant& v) { return v.isNull() ? QString() : cg::formatFloat(kDinheiro, v.toDouble()); }

// A caption and its field on one line of a band.
void rotulo(Band& banda, const QString& texto, const QString& campo, double x, double y, double larguraRotulo,
            double larguraCampo)
{
    // The caption is bold and the field keeps the report's default font. The field starts where
    // the caption's width ends: with x 0 and widths 22 and 18 the pair ends at 40, where callers
    // place the name that follows a code.
    banda.addText(texto, QRectF(x, y, larguraRotulo, 4.5)).font = arial(8, true);
    banda.addField(campo, QRectF(x + larguraRotulo, y, larguraCampo, 4.5));
}

// A column of a list written into a band: its title, the query's field, its width in mm (0: the
// rest of the line) and, for numbers, the mask (right-aligned).
struct Coluna {
    const char* titulo;
    const char* campo;
    // Zero suits the last column alone: it takes the line up to the right edge, so a column after
    // it would have no room.
    double largura;
    // Its presence also decides the alignment. The lists apply the mask itself, whereas the item
    // columns use it as a flag and format with numero.
    const char* mascara = nullptr;
};

// Closes first so that a query left open by an earlier document is read again for this order. A
// null order is bound as 0, so the parameter has a value in every case.
void abreParaOrdem(cg::Query& q, const QVariant& ordem)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(ordem.isNull() ? QVariant(0) : ordem);
    q.Open();
}

// Writes the open query's rows under a title into the band from `y`: the column titles, then one
// line per row. Returns the height under the list.
template <size_t N>
double escreveLista(Band& banda, double y, const QString& titulo, cg::Query& q, const Coluna (&colunas)[N])
{
    // Needs the query already open and leaves it at its end, so a caller that reads rows
    // afterwards must go back to the first. The title takes 5 mm, the column titles 4.5 and each
    // row 4.5: three rows from y = 8 return 31. The band's height is not set here; the caller does
    // it from the returned value.
    const double w = banda.width();
    banda.addText(titulo, QRectF(0, y, w, 5)).font = arial(9, true);
    y += 5;
    // Writes one line, asking `texto` for the content of each column. Titles and rows share it, so
    // their positions, widths and alignment cannot drift apart.
    const auto linha = [&](const auto& texto, bool negrito) {
        double x = 0;
        for (const Coluna& c : colunas) {
            const double largura = c.largura > 0 ? c.largura : w - x;
            Item& t = banda.addText(texto(c), QRectF(x, y, largura, 4.5));
            t.font = arial(8, negrito);
            t.alignment = (c.mascara ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // The line height is fixed, so a long name is made smaller instead of wrapping over
            // the row below.
            t.shrinkToFit = true;
            x += largura;
        }
        y += 4.5;
    };
    linha([](const Coluna& c) { return QString::fromUtf8(c.titulo); }, true);
    for (q.First(); !q.Eof(); q.Next())
        linha(
            [&](const Coluna& c) {
                const cg::Field& f = q.FieldByName(QString::fromUtf8(c.campo));
                // Tested before the mask, so that a missing number prints blank and is not
                // formatted as a value.
                if (f.IsNull())
                    return QString();
                if (c.mascara)
                    return cg::formatFloat(QString::fromUtf8(c.mascara), f.AsFloat());
                // Dates lose their time of day here; other types print as the text the field
                // gives.
                return f.DataType() == cg::ftDateTime ? cg::dateToStr(f.AsDate()) : f.AsString();
            },
            false);
    return y;
}

// The order's advances from `y` with their total; nothing when the order has none. Returns the
// height under them.
double escreveAdiantamentos(Band& banda, double y, cg::Query& adiantamentos, const QVariant& ordem)
{
    abreParaOrdem(adiantamentos, ordem);
    // Returning y unchanged lets the caller place the next list in the same spot, with no gap for
    // the missing one.
    if (adiantamentos.IsEmpty())
        return y;
    static const Coluna colunas[] = {{"Data", "DATA_PAGAMENTO", 20},        {"Tipo", "TIPO", 22},
                                     {"Favorecido", "FAVORECIDO", 50},      {"Banco", "NOME_BANCO", 30},
                                     {"Agência", "AGENCIA", 16},            {"Conta Corrente", "CONTA_CORRENTE", 24},
                                     {"Valor", "VALOR", 0, "#,##0.00"}};
    y = escreveLista(banda, y, QStringLiteral("Adiantamentos"), adiantamentos, colunas);
    double soma = 0;
    // A second pass over the open rows, rewound because escreveLista left the query at its end.
    // The total comes from the same rows that were printed, so the two agree.
    for (adiantamentos.First(); !adiantamentos.Eof(); adiantamentos.Next())
        soma += adiantamentos.FieldByName(QStringLiteral("VALOR")).AsFloat();
    Item& t = banda.addText(QStringLiteral("Total Adiantamento: ") + numero(soma), QRectF(0, y, banda.width(), 4.5));
    t.font = arial(8, true);
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The total line is 4.5 high and the other 0.5 separates it from what follows.
    return y + 5;
}

// The order's parties, freight and remarks at the top of its group; `kmTotal` adds the freight
// distance. Returns the height under the remark boxes.
double escreveDadosDaOrdem(Band& gh, bool kmTotal)
{
    const double w = gh.width();
    const double meia = w / 2;
    rotulo(gh, QStringLiteral("Emissão:"), QStringLiteral("data_emissao"), 0, 1, 22, 40);
    rotulo(gh, QStringLiteral("Pecuarista:"), QStringLiteral("id_entidade_proprietario"), 0, 6, 22, 18);
    gh.addField(QStringLiteral("Nome_pecuarista"), QRectF(40, 6, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Propriedade:"), QStringLiteral("Id_Propriedade_Rural"), meia, 6, 22, 18);
    gh.addField(QStringLiteral("descricao_propriedade_rural"), QRectF(meia + 40, 6, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Endereço:"), QStringLiteral("endereco"), 0, 11, 22, meia - 22);
    rotulo(gh, QStringLiteral("CNPJ:"), QStringLiteral("CPF_CNPJ"), meia, 11, 22, 40);
    rotulo(gh, QStringLiteral("I.E.:"), QStringLiteral("inscricao_produtor"), meia + 62, 11, 10, meia - 72);
    rotulo(gh, QStringLiteral("Cidade:"), QStringLiteral("descricao_cidade"), 0, 16, 22, 50);
    gh.addField(QStringLiteral("uf"), QRectF(72, 16, 10, 4.5));
    rotulo(gh, QStringLiteral("Cep:"), QStringLiteral("cep"), meia, 16, 22, 30);
    rotulo(gh, QStringLiteral("Assessor:"), QStringLiteral("id_entidade_acessor"), 0, 21, 22, 18);
    gh.addField(QStringLiteral("Nome_Assessor"), QRectF(40, 21, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Fone:"), QStringLiteral("fone"), meia, 21, 22, 30);
    rotulo(gh, QStringLiteral("Fax:"), QStringLiteral("fax"), meia + 52, 21, 10, 30);
    rotulo(gh, QStringLiteral("Transportadora:"), QStringLiteral("sequencial_transportadora"), 0, 26, 25, 18);
    gh.addField(QStringLiteral("razao_transportadora"), QRectF(43, 26, meia - 43, 4.5));
    rotulo(gh, QStringLiteral("Qtde. Veículos:"), QStringLiteral("quantidade_caminhao"), meia, 26, 25, 15);
    rotulo(gh, QStringLiteral("Frete:"), QStringLiteral("TipoFrete"), 0, 31, 22, 50);
    // Takes the free right half of the freight line, so the returned height is the same with or
    // without it.
    if (kmTotal)
        rotulo(gh, QStringLiteral("KM Total:"), QStringLiteral("km_frete"), meia, 31, 22, 30);
    // Each remark box takes 19: its title, then a frame 13 high starting 5 below, then 1 of space.
    // Two boxes from 37 return 75. The frame's height is fixed and does not grow with the text.
    double y = 37;
    for (const auto& [titulo, campo] : {std::pair{QStringLiteral("Observações Gerais"), QStringLiteral("observacao")},
                                        std::pair{QStringLiteral("Observações Recebimento"),
                                                  QStringLiteral("observacao_recebimento")}}) {
        gh.addText(titulo, QRectF(0, y, w, 4.5)).font = arial(8, true);
        Item& texto = gh.addField(campo, QRectF(0, y + 5, w, 13));
        texto.wordWrap = true;
        texto.frame = true;
        texto.alignment = Qt::AlignLeft | Qt::AlignTop;
        y += 19;
    }
    return y;
}

// The item columns: their titles in the group header at `y` and their fields in the detail band.
template <size_t N>
void escreveColunasDosItens(Report& r, Band& gh, double y, const Coluna (&colunas)[N])
{
    // Must come after everything else in the group header, because it sets the header's final
    // height from y. With y = 75 the titles end at 80, the line lies at 80.5 and the height is 81.
    // Title and field of a column share x and width, which keeps them aligned across the two
    // bands.
    const double w = r.contentWidth();
    Band& detalhe = r.detail();
    detalhe.height = 5;
    double x = 0;
    for (const Coluna& c : colunas) {
        const double largura = c.largura > 0 ? c.largura : w - x;
        const Qt::Alignment alinha = (c.mascara ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        Item& t = gh.addText(QString::fromUtf8(c.titulo), QRectF(x, y, largura, 5));
        t.font = arial(8, true);
        t.alignment = alinha;
        Item& f = detalhe.addField(QString::fromUtf8(c.campo), QRectF(x, 0, largura, 5));
        f.alignment = alinha;
        if (c.mascara)
            f.format = numero;
        x += largura;
    }
    gh.addLine(QPointF(0, y + 5.5), QPointF(w, y + 5.5));
    gh.height = y + 6;
}

// "Totais" with the heads and the order's value under their columns (x and width of each).
void escreveTotais(Band& banda, double xCabecas, double larguraCabecas, double xValor, double larguraValor)
{
    // The amounts are fields of the order's rows and are not added up here. `xCabecas` is also the
    // width of the word "Totais", which fills the space before the heads. The content ends at 6.5,
    // which is why the lists below start at 8.
    const double w = banda.width();
    banda.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    banda.addText(QStringLiteral("Totais"), QRectF(0, 1.5, xCabecas, 5)).font = arial(8, true);
    Item& cabecas = banda.addField(QStringLiteral("Quantidade_Cabecas"), QRectF(xCabecas, 1.5, larguraCabecas, 5));
    cabecas.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cabecas.format = numero;
    Item& total = banda.addField(QStringLiteral("valor_total"), QRectF(xValor, 1.5, larguraValor, 5));
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    total.format = numero;
}

// The company logo into the named picture of the page header, once per document; a failure to
// load it leaves the picture empty.
void carregaLogotipo(Report& r, const QString& imagem)
{
    // The picture is looked up by name when printing starts, not kept by reference, so `imagem`
    // must equal the name given to the header's image. If no item has that name, nothing is
    // loaded.
    r.beforePrint = [imagem](Report& rep) {
        if (Item* item = rep.pageHeader().item(imagem))
            item->image = LogotipoEmpresa();
    };
}

// Product name, database user, printing time and "Página N de M".
void escreveRodape(Band& rodape, const QString& usuario)
{
    // The user is fixed text from build time, while the date and page numbers are filled in by the
    // report.
    const double w = rodape.width();
    rodape.height = 7;
    rodape.addLine(QPointF(0, 0), QPointF(w, 0));
    rodape.addText(QStringLiteral("TORVA - Sistemas Corporativos"), QRectF(0, 1, 60, 5));
    rodape.addText(usuario, QRectF(62, 1, 40, 5));
    Item& emissao = rodape.addSysData(SysData::DateTime, QRectF(w - 90, 1, 50, 5), QStringLiteral("Emissão "));
    // In this Qt format MM is the month and mm the minutes, and h without AM/PM is the 24-hour
    // clock with no leading zero: 9:05 or 14:05.
    emissao.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy h:mm")); };
    // Right-aligned so that it ends at w - 16, exactly where the page count begins; the two items
    // then read as one phrase.
    Item& pagina = rodape.addSysData(SysData::PageNumber, QRectF(w - 40, 1, 24, 5), QStringLiteral("Página "));
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    rodape.addSysData(SysData::PageCount, QRectF(w - 16, 1, 16, 5), QStringLiteral(" de "));
}

// Gives a null value when the query is closed or empty, so the documents can still be built, with
// an empty number in the title. Otherwise it reads the row the query is on.
QVariant valorDaOrdem(cg::Query& relatorio, const QString& campo)
{
    return relatorio.Active() && !relatorio.IsEmpty() ? relatorio.FieldByName(campo).Value() : QVariant();
}

// A4 portrait over the order's rows, titled "Ordem de Compra" and the order number.
std::unique_ptr<Report> novoDocumento(cg::Query& relatorio, cg::report::RowSource& linhas)
{
    auto r = std::make_unique<Report>();
    r->setPageSize(QPageSize::A4);
    r->setOrientation(QPageLayout::Portrait);
    r->setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    // The source is passed by address, so the caller must keep it alive for as long as the report
    // is used.
    r->setRowSource(&linhas);
    // Reads the order number now, so the query has to be open on the order before the document is
    // made.
    r->title = QStringLiteral("Ordem de Compra ") + valorDaOrdem(relatorio, QStringLiteral("id_ordem_compra_gado")).toString();
    return r;
}

// The page header's company logo (the named picture) at the left and the title at the right.
Item& logotipoETitulo(Report& r, const QString& imagem, const QString& texto, double yTitulo)
{
    const double w = r.contentWidth();
    Band& cabecalho = r.pageHeader();
    // Starts as an empty image holding place and name; the logo itself arrives through the hook
    // set on the next line. The header's height is left to the caller.
    cabecalho.addImage(QImage(), QRectF(0, 0, 40, 18)).name = imagem;
    carregaLogotipo(r, imagem);
    Item& titulo = cabecalho.addText(texto, QRectF(45, yTitulo, w - 45, 8));
    titulo.font = arial(14, true);
    titulo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return titulo;
}

} // namespace

// Expects `relatorio` open on the order, while `adiantamentos` is reopened here for that order and
// left open. The result belongs to the caller.
std::unique_ptr<Report> DocumentoOrdemCompra(cg::Query& relatorio, cg::Query& adiantamentos, cg::report::RowSource& linhas)
{
    auto r = novoDocumento(relatorio, linhas);
    const double w = r->contentWidth();
    const QVariant ordem = valorDaOrdem(relatorio, QStringLiteral("id_ordem_compra_gado"));

    Band& cabecalho = r->pageHeader();
    cabecalho.height = 34;
    // The returned title item gets a name here so that it can be found in the finished report; the
    // annex leaves its title unnamed.
    logotipoETitulo(*r, QStringLiteral("ppImage1"), r->title, 0).name = QStringLiteral("Titulo");
    rotulo(cabecalho, QStringLiteral("Empresa:"), QStringLiteral("razao_social"), 45, 9, 22, w - 67);
    rotulo(cabecalho, QStringLiteral("Endereço:"), QStringLiteral("EnderecoEmpresa"), 45, 14, 22, w - 67);
    rotulo(cabecalho, QStringLiteral("Município:"), QStringLiteral("cidadeEmpresa"), 45, 19, 22, 60);
    rotulo(cabecalho, QStringLiteral("Fone/Fax:"), QStringLiteral("FoneFax"), 130, 19, 18, w - 148);
    rotulo(cabecalho, QStringLiteral("CNPJ / I.E."), QStringLiteral("CNPJ_INSCRICAO"), 45, 24, 22, w - 67);
    cabecalho.addLine(QPointF(0, 33), QPointF(w, 33));

    cg::report::Group& grupo = r->addGroup(QStringLiteral("id_ordem_compra_gado"));
    // The returned height is where the item titles go, so the order's data must be written before
    // the columns.
    const double y = escreveDadosDaOrdem(grupo.header, true);
    static const Coluna colunas[] = {{"Espécie do Gado", "descricao_especie", 60}, {"Quantidade", "quantidade", 24, "#,##0.00"},
                                     {"Média de Peso", "peso_medio", 26, "#,##0.00"}, {"Valor Pauta", "valor_pauta", 26, "#,##0.00"},
                                     {"Valor Arroba", "valor_arroba", 26, "#,##0.00"}, {"Valor Item", "ValorItem", 0, "#,##0.00"}};
    escreveColunasDosItens(*r, grupo.header, y, colunas);

    Band& rodapeGrupo = grupo.footer;
    // 60 and 24 repeat the widths of the first two item columns, so they must change together with
    // them. The value is right-aligned against the right edge, where "Valor Item" also ends.
    escreveTotais(rodapeGrupo, 60, 24, w - 40, 40);
    // The advances, under the totals, only when the order has any.
    rodapeGrupo.height = escreveAdiantamentos(rodapeGrupo, 8, adiantamentos, ordem) + 1;

    Band& resumo = r->summary();
    resumo.height = 22;
    // The acceptance text goes in the summary band, in a box of fixed height that wraps long
    // lines.
    Item& termo = resumo.addField(QStringLiteral("termo_de_aceite"), QRectF(0, 2, w, 18));
    termo.wordWrap = true;
    termo.alignment = Qt::AlignLeft | Qt::AlignTop;

    escreveRodape(r->pageFooter(), valorDaOrdem(relatorio, QStringLiteral("usuario")).toString());
    return r;
}

// Like the order's document, it needs `relatorio` open beforehand; the other three queries are
// reopened here for the order, so whatever they held is lost.
std::unique_ptr<Report> DocumentoAnexoAprovacao(cg::Query& relatorio, cg::Query& adiantamentos, cg::Query& negociacao,
                                                cg::Query& prazos, cg::report::RowSource& linhas)
{
    auto r = novoDocumento(relatorio, linhas);
    const double w = r->contentWidth();
    const QVariant ordem = valorDaOrdem(relatorio, QStringLiteral("id_ordem_compra_gado"));

    Band& cabecalho = r->pageHeader();
    cabecalho.height = 20;
    logotipoETitulo(*r, QStringLiteral("ppImage2"), QStringLiteral("Ordem de Compra Nº ") + ordem.toString(), 5);
    cabecalho.addLine(QPointF(0, 19), QPointF(w, 19));

    cg::report::Group& grupo = r->addGroup(QStringLiteral("id_ordem_compra_gado"));
    Band& gh = grupo.header;
    double y = escreveDadosDaOrdem(gh, false);
    // The justification of a price above the table's tolerance, only when the order has one.
    if (!valorDaOrdem(relatorio, QStringLiteral("justificativa_acima_tabela")).isNull()) {
        gh.addText(QStringLiteral("Justificativa Negociação Acima da Tolerância da Tabela de Preços"), QRectF(0, y, w, 4.5))
            .font = arial(8, true);
        Item& texto = gh.addField(QStringLiteral("justificativa_acima_tabela"), QRectF(0, y + 5, w, 13));
        texto.wordWrap = true;
        texto.frame = true;
        texto.alignment = Qt::AlignLeft | Qt::AlignTop;
        y += 19;
    }
    static const Coluna colunas[] = {
        {"Espécie do Gado", "descricao_especie", 49},    {"Quantidade", "quantidade", 24, "#,##0.00"},
        {"Média de Peso", "peso_medio", 24, "#,##0.00"}, {"Valor Unitário", "valor_arroba", 25, "#,##0.00"},
        {"Valor Item", "ValorItem", 27, "#,##0.00"},      {"Valor Tabela", "valor_tabela_preco", 24, "#,##0.00"},
        {"Tolerância", "valor_tabela_tolerancia", 0, "#,##0.00"}};
    escreveColunasDosItens(*r, gh, y, colunas);

    Band& rodapeGrupo = grupo.footer;
    // The heads under "Quantidade", the value under "Valor Item".
    const double xValorItem = colunas[0].largura + colunas[1].largura + colunas[2].largura + colunas[3].largura;
    escreveTotais(rodapeGrupo, colunas[0].largura, colunas[1].largura, xValorItem, colunas[4].largura);
    // From here y counts from the top of the group footer, no longer from the header. It carries
    // the free position from list to list, and a list without rows leaves it where it was.
    y = escreveAdiantamentos(rodapeGrupo, 8, adiantamentos, ordem);
    abreParaOrdem(negociacao, ordem);
    if (!negociacao.IsEmpty()) {
        static const Coluna colunasNegociacao[] = {{"Espécie", "ID_ESPECIE_GADO", 20},
                                                   {"Descrição", "DESCRICAO", 70},
                                                   {"Valor Tabela", "VALOR_TABELA", 35, "#,##0.00"},
                                                   {"Valor Negociado", "VALOR_NEGOCIADO", 35, "#,##0.00"},
                                                   {"Tolerância", "VALOR_MARGEM_NEGOCIACAO", 0, "#,##0.00"}};
        // The title is read before the rows are written, while the freshly opened query is still
        // on its first row.
        y = escreveLista(rodapeGrupo, y + 1, negociacao.FieldByName(QStringLiteral("LABEL_PRECOS_NEGOCIADOS")).AsString(),
                         negociacao, colunasNegociacao) + 1;
    }
    abreParaOrdem(prazos, ordem);
    if (!prazos.IsEmpty()) {
        static const Coluna colunasPrazos[] = {{"Código", "CODIGO_FORMA_PAGAMENTO", 18},
                                               {"Descrição", "DESCRICAO", 62},
                                               {"Espécie", "ESPECIE_TITULO", 20},
                                               {"Vencimento Prev.", "DATA", 30},
                                               {"Percentual", "PORCENTAGEM", 30, "0.00 %"},
                                               {"Valor Parcela", "VALOR_PARCELA", 0, "#,##0.00"}};
        y = escreveLista(rodapeGrupo, y + 1, QStringLiteral("Formas de Pagamento"), prazos, colunasPrazos);
    }
    // Set last, once the three optional lists have said how far down they reach.
    rodapeGrupo.height = y + 1;

    escreveRodape(r->pageFooter(), valorDaOrdem(relatorio, QStringLiteral("usuario")).toString());
    return r;
}
