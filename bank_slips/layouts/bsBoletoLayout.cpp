/*
 * Draws the fixed form of a bank slip as four report bands full of items, most of the value items
 * empty until someone fills them by name. The constructor sets the page, ties each part to a band
 * of a one-row report and then calls montarEntrega and montarParte, with the variant choosing
 * texts, columns and logos. The drawing helpers take positions in units of 1/96 inch and convert
 * them with mm. Named items are recorded by registrar and reached later through Componente,
 * operator[], Linhas and SetLinhas. The band pointers must be set before anything is drawn,
 * because the helpers go through Banda.
 */
#include "bank_slips/layouts/bsBoletoLayout.h"

#include "platform/core/Errors.h"

#include <span>

using cg::report::Band;
using cg::report::Item;

namespace {

using P = TParteBoleto;

// The logo pictures of the general layout, one per bank and part; nullptr where a part has none.
struct LogoBanco {
    // The names are indexed by the numeric value of TParteBoleto, so their order has to match that
    // enum.
    const char* banco;
    const char* nomes[4];          // delivery, payer's receipt, registration, compensation
};

// Names are looked up by their exact spelling, so irregular ones such as "imgNomeBanco03" and
// "imgNomebancoFibra2" must stay as they are wherever they are used.
constexpr LogoBanco kLogosGeral[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
    {"707", {nullptr, "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"224", {nullptr, "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
    {"274", {"imgNomeBancoEntregaBMP", "imgNomeBancoBMP", "imgNomeBancoBMP2", "imgNomeBancoBMP3"}},
    {"133", {"imgNomeBancoEntregaCresol", "imgNomeBancoCresol", "imgNomeBancoCresol2", "imgNomeBancoCresol3"}},
    {"336", {"imgNomeBancoEntregaC6Bank", "imgNomeBancoC6Bank", "imgNomeBancoC6Bank2", "imgNomeBancoC6Bank3"}},
};

constexpr LogoBanco kLogos021[] = {
    {"021", {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2", "imgNomeBancoBanestes3"}},
};
// These names partly repeat those of bank 399 above. They do not clash, because a layout object
// registers the table of its own variant alone.
constexpr LogoBanco kLogos104[] = {
    {"104", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"}},
};
constexpr LogoBanco kLogosSemRegistro[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
};

// Heights of the four parts in each layout.
constexpr double kAlturas[4][4] = {
    {187, 367, 339, 378},   // general
    {187, 367, 339, 378},   // 021
    {187, 390, 339, 380},   // 104
    {187, 388, 339, 378},   // unregistered
};

constexpr double kDireita = 712;       // right edge of the ruled grid

} // namespace

// Converts layout units to millimetres: 96 units make 25.4 mm, so a band of 187 units is about
// 49.5 mm high.
double TBoletoLayout::mm(double unidades)
{
    return unidades * 25.4 / 96.0;
}

// The ending that tells the copies of one field apart: "txtNomeBanco" becomes
// "txtNomeBancoEntrega", "txtNomeBanco" again for the payer's receipt, "txtNomeBanco2" and
// "txtNomeBanco3". Changing an ending renames the items built from it.
QString TBoletoLayout::Sufixo(TParteBoleto parte)
{
    switch (parte) {
    case P::Entrega: return QStringLiteral("Entrega");
    case P::Recibo: return QString();
    case P::Registro: return QStringLiteral("2");
    case P::Compensacao: return QStringLiteral("3");
    }
    // Reached just by a value outside the four enumerators.
    return QString();
}

TBoletoLayout::TBoletoLayout(TVarianteBoleto variante)
    : variante_(variante),
      linhaUnica_(QStringList{QStringLiteral("UNICA")}, QList<QVariantList>{QVariantList{1}})
{
    // A4 portrait; 5 mm at the top, 10 mm on each side, nothing at the bottom.
    relatorio_.setPageSize(QPageSize::A4);
    relatorio_.setOrientation(QPageLayout::Portrait);
    // The order is left, top, right, bottom. An A4 page of 210 mm keeps 190 mm between the
    // margins, and the grid's 712 units take about 188.4 mm of it.
    relatorio_.setMargins(QMarginsF(10, 5, 10, 0));

    // One row: the delivery receipt opens it, the payer's receipt is the row itself, the
    // registration copy closes it and the compensation slip ends the report.
    relatorio_.setRowSource(&linhaUnica_);
    // The group is keyed on the single column of the single row, so its header and footer print
    // once.
    cg::report::Group& grupo = relatorio_.addGroup(QStringLiteral("UNICA"));
    // These are plain pointers to bands that belong to relatorio_; they are set here, ahead of the
    // first call to Banda.
    bandas_[int(P::Entrega)] = &grupo.header;
    bandas_[int(P::Recibo)] = &relatorio_.detail();
    bandas_[int(P::Registro)] = &grupo.footer;
    bandas_[int(P::Compensacao)] = &relatorio_.summary();
    // The variant's number picks the row of kAlturas and the part's number the column, so both
    // enums must keep the order of that table.
    for (int i = 0; i < 4; ++i)
        bandas_[i]->height = mm(kAlturas[int(variante)][i]);

    montarEntrega();
    montarParte(P::Recibo);
    montarParte(P::Registro);
    montarParte(P::Compensacao);

    // The lambda holds this, so the layout must stay at its address for as long as the report may
    // print. The unregistered variant leaves the hook unset.
    if (variante != TVarianteBoleto::SemRegistro)
        bandDetalhe().beforePrint = [this](Band& b) { return bandDetalheBeforePrint(b); };
}

TBoletoLayout::~TBoletoLayout() = default;

// Answers true and leaves the band as it is.
bool TBoletoLayout::bandDetalheBeforePrint(Band&)
{
    return true;
}

Band& TBoletoLayout::Banda(TParteBoleto parte)
{
    return *bandas_[int(parte)];
}

// Gives null for an unknown name, which suits items that exist in some variants alone; operator[]
// throws instead.
Item* TBoletoLayout::Componente(const QString& nome) const
{
    return componentes_.value(nome, nullptr);
}

// An item does not tell which band holds it, so the bands are asked in turn until one answers
// true. The order changes within that band.
void TBoletoLayout::TrazerParaFrente(const Item& item)
{
    for (cg::report::Band* banda : bandas_)
        if (banda && banda->bringToFront(item))
            return;
}

// Counterpart of TrazerParaFrente, with the same search; an item that no band recognises is left
// alone.
void TBoletoLayout::EnviarParaTras(const Item& item)
{
    for (cg::report::Band* banda : bandas_)
        if (banda && banda->sendToBack(item))
            return;
}

// Available on a const layout and yet returns an item that can be changed, because the map holds
// pointers. A misspelt name ends in an exception that quotes it.
Item& TBoletoLayout::operator[](const QString& nome) const
{
    Item* item = Componente(nome);
    if (!item)
        throw cg::Error(QStringLiteral("O leiaute do boleto não tem o componente %1").arg(nome));
    return *item;
}

// Empty text is handled apart because split would return a list with one empty string, that is,
// one line instead of none.
QStringList TBoletoLayout::Linhas(const QString& nome) const
{
    const QString& texto = (*this)[nome].text;
    return texto.isEmpty() ? QStringList() : texto.split(u'\n');
}

// Reverse of Linhas, with one exception: a list holding a single empty string is stored as empty
// text and comes back as an empty list.
void TBoletoLayout::SetLinhas(const QString& nome, const QStringList& linhas)
{
    (*this)[nome].text = linhas.join(u'\n');
}

// Stores the address of the item, which must therefore stay where its band created it. A name
// registered twice leads to the later item, and the earlier one can no longer be reached by name.
void TBoletoLayout::registrar(const QString& nome, Item& item)
{
    item.name = nome;
    componentes_.insert(nome, &item);
}

// Adds a text box at the given units and sets its font. Text is aligned to the top whatever the
// horizontal alignment, which the spacing of captions and values relies on.
Item& TBoletoLayout::texto(TParteBoleto parte, const QString& nome, const QString& texto, double x,
                           double y, double w, double h, int pontos, bool negrito,
                           Qt::Alignment alinhamento)
{
    Item& item = Banda(parte).addText(texto, QRectF(mm(x), mm(y), mm(w), mm(h)));
    item.font = QFont(QStringLiteral("Arial"), pontos);
    item.font.setBold(negrito);
    item.alignment = alinhamento | Qt::AlignTop;
    // Fixed captions pass an empty name and stay out of the map, so they cannot be looked up or
    // changed by name.
    if (!nome.isEmpty())
        registrar(nome, item);
    return item;
}

// The thickness is in layout units too: 2 becomes about 0.53 mm.
void TBoletoLayout::linha(TParteBoleto parte, double x1, double y1, double x2, double y2,
                          double espessura)
{
    Banda(parte).addLine(QPointF(mm(x1), mm(y1)), QPointF(mm(x2), mm(y2)), mm(espessura));
}

// Places an empty picture in the header cell and notes it in logos_ with its bank code. The logos
// of one part share the same rectangle, so the code is what tells them apart.
void TBoletoLayout::logo(TParteBoleto parte, const QString& nome, const QString& banco, bool esticar)
{
    const double altura = parte == P::Entrega ? 30 : 31;
    Item& item = Banda(parte).addImage(QImage(), QRectF(mm(0), mm(5), mm(136), mm(altura)));
    item.keepAspect = !esticar;
    registrar(nome, item);
    logos_[int(parte)].append(Logo{&item, banco});
}

// The bank header cell of a part: the logos, the bank-name label over them and the bank code.
void TBoletoLayout::montarCabecalho(TParteBoleto parte)
{
    const QString s = Sufixo(parte);
    const bool entrega = parte == P::Entrega;
    // The span refers to the static tables without copying them and lets tables of different
    // length share the loop below.
    std::span<const LogoBanco> logos;
    switch (variante_) {
    case TVarianteBoleto::Geral: logos = kLogosGeral; break;
    case TVarianteBoleto::Banco021: logos = kLogos021; break;
    case TVarianteBoleto::Banco104: logos = kLogos104; break;
    case TVarianteBoleto::SemRegistro: logos = kLogosSemRegistro; break;
    }
    for (const LogoBanco& l : logos) {
        const char* nome = l.nomes[int(parte)];
        // Banks 707 and 224 have no logo in the delivery receipt, so no item is created there and
        // a lookup of one finds nothing.
        if (!nome)
            continue;
        const QString banco = QLatin1String(l.banco);
        // The default logos, Itaú's and Sicredi's in the payer's receipt keep their own size.
        const bool proprio = (variante_ == TVarianteBoleto::Geral || variante_ == TVarianteBoleto::SemRegistro)
            && (banco == u"399" || banco == u"341" || (banco == u"748" && parte == P::Recibo));
        // The last argument asks for stretching, hence the negation. In the general layout "341"
        // keeps its proportions in all parts, "748" keeps them in the payer's receipt and is
        // stretched elsewhere, and "033" is stretched throughout.
        logo(parte, QLatin1String(nome), banco, !proprio);
    }
    // Every text of the header stays between its ruled lines: above the rule at the bottom of the
    // header and between the two lines around the bank code.
    const double fundo = parte == P::Registro ? 32 : 36;
    // Bank 021 has no name label in its header, so code that serves several variants must expect
    // txtNomeBanco to be missing. The header texts start at 6 and are fundo - 7 high, which ends
    // them one unit above the rule: 6 + 29 = 35 against 36.
    if (variante_ != TVarianteBoleto::Banco021) {
        const int pontos = entrega && variante_ != TVarianteBoleto::Geral ? 9 : 10;
        // A bank's name wider than the cell prints smaller rather than cut.
        texto(parte, QStringLiteral("txtNomeBanco") + s, QStringLiteral("txtNomeBanco"), 0, 6, 135, fundo - 7,
              pontos, true, Qt::AlignHCenter)
            .shrinkToFit = true;
    }
    // Sits between the vertical rules at 136 and 224, from 137 to 223. The text is a placeholder
    // for the real code.
    texto(parte, QStringLiteral("txtCodigoBanco") + s, QStringLiteral("000-0"), 137, 6, 86, fundo - 7,
          entrega ? 16 : 18, true, Qt::AlignHCenter);
    linha(parte, 136, 6, 136, fundo);
    linha(parte, 224, 6, 224, fundo);
    linha(parte, 0, fundo, kDireita, fundo, 2);
}

// Draws the delivery receipt. Past the header its positions are the same in all variants.
void TBoletoLayout::montarEntrega()
{
    const P e = P::Entrega;
    montarCabecalho(e);
    texto(e, QStringLiteral("QRLabel7"), QStringLiteral("Comprovante de Entrega"), 229, 14, 481, 19, 11, false,
          Qt::AlignRight);

    // Each box: its caption at the top, its value on the line below, both within the box.
    struct Campo {
        // Position is the top of the box; caption and value are placed relative to it.
        const char* rotulo;
        double x, y, w;
        const char* dado;
        Qt::Alignment alinhamento;
    };
    static const Campo campos[] = {
        {"Beneficiário", 3, 37, 294, "txtNomeCedenteEntrega", Qt::AlignLeft},
        {"Agência/Código Beneficiário", 304, 37, 134, "txtAgenciaCodigoCedenteEntrega", Qt::AlignLeft},
        {"Pagador", 3, 61, 294, "txtSacadoNomeEntrega", Qt::AlignLeft},
        {"Nosso Número", 304, 61, 134, "txtNossoNumeroEntrega", Qt::AlignLeft},
        {"Vencimento", 3, 85, 79, "txtDataVencimentoEntrega", Qt::AlignLeft},
        {"N. do Documento", 87, 85, 114, "txtNumeroDocumentoEntrega", Qt::AlignLeft},
        {"Espécie Moeda", 206, 85, 92, "txtEspecieMoedaEntrega", Qt::AlignHCenter},
        {"Valor do Documento", 304, 85, 134, "txtValorDocumentoEntrega", Qt::AlignLeft},
        {"Data Processamento", 619, 134, 92, "txtDataProcessamentoEntrega", Qt::AlignLeft},
    };
    // The caption starts one unit below y and the value eleven below. For the first row, at 37,
    // the value fills 48 to 60 and ends on the rule at 60. The caption gets no name, while the
    // value is registered empty.
    for (const Campo& c : campos) {
        texto(e, QString(), QString::fromUtf8(c.rotulo), c.x, c.y + 1, c.w, 9, 6);
        texto(e, QLatin1String(c.dado), QString(), c.x, c.y + 11, c.w, 12, 7, false, c.alinhamento);
    }
    // Unlike the captions in the table, this one is registered, so its wording can be changed by
    // name.
    texto(e, QStringLiteral("lblLocalPagamentoEntrega"),
          QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"), 3,
          135, 610, 9, 6);
    texto(e, QStringLiteral("txtLocalPagamentoEntrega"), QString(), 3, 145, 610, 12, 7);

    texto(e, QString(), QStringLiteral("Motivos de não entrega(para uso da empresa entregadora)"), 443, 38, 268, 9,
          6, false, Qt::AlignHCenter);
    static const char* const motivos[] = {
        "(  ) Mudou-se", "(  ) Ausente", "(  ) Não existe n. indicado",
        "(  ) Recusado", "(  ) Não Procurado", "(  ) Falecido",
        "(  ) Desconhecido", "(  ) Endereço insuficiente", "(  ) Outros(anotar no verso)",
    };
    // Read row by row: the longest reasons fall in the two wider columns; the last column's
    // boxes reach the band's right edge, as no rule closes the box there.
    const double esquerdas[] = {445, 521, 616};
    const double larguras[] = {74, 93, 718 - 616};
    const double topos[] = {63, 78, 93};
    // The remainder gives the column and the quotient the row: reason 5, "Falecido", lands in
    // column 2 of row 1, at 616 and 78.
    for (int i = 0; i < 9; ++i)
        texto(e, QString(), QString::fromUtf8(motivos[i]), esquerdas[i % 3], topos[i / 3], larguras[i % 3], 12, 6);
    // The receipt's line: each text as wide as the room up to the next one (or the rule).
    static const struct { const char* t; double x, fim; } recebimento[] = {
        {"Recebi(emos) o bloqueto", 3, 143}, {"Data", 145, 232}, {"Assinatura", 234, 438}, {"Data", 442, 530},
        {"Entregador", 532, kDireita},
    };
    // The width runs from one text to the limit given for it: the first "Data" goes from 145 to
    // 232 and is 87 wide.
    for (const auto& r : recebimento)
        texto(e, QString(), QString::fromUtf8(r.t), r.x, 112, r.fim - r.x, 9, 6);

    // The ruled grid.
    for (double y : {60.0, 84.0})
        linha(e, 0, y, 440, y);
    // From 108 down the rules cross the whole form; those at 60 and 84 stop at 440, which leaves
    // the box of reasons undivided.
    linha(e, 0, 108, kDireita, 108);
    linha(e, 0, 132, kDireita, 132);
    linha(e, 0, 165, kDireita, 165);
    linha(e, 300, 36, 300, 108);
    linha(e, 84, 84, 84, 108);
    linha(e, 203, 84, 203, 108);
    linha(e, 440, 36, 440, 132);
    linha(e, 615, 132, 615, 165);
}

// One of the three parts that share the compensation slip's grid.
void TBoletoLayout::montarParte(TParteBoleto parte)
{
    // The suffix and the flags below steer the whole method: the suffix names the items of this
    // copy, and the flags choose wording, widths and optional boxes.
    const QString s = Sufixo(parte);
    const bool recibo = parte == P::Recibo;
    const bool registro = parte == P::Registro;
    const bool compensacao = parte == P::Compensacao;
    const bool v104 = variante_ == TVarianteBoleto::Banco104;
    const bool semRegistro = variante_ == TVarianteBoleto::SemRegistro;
    const bool v021 = variante_ == TVarianteBoleto::Banco021;
    // Adds the part's suffix to a base name: "txtCarteira" becomes "txtCarteira2" on the
    // registration copy.
    const auto n = [&](const char* base) { return QLatin1String(base) + s; };
    // Shorthand for a caption, 9 units high in 6-point type; an empty name makes it anonymous.
    const auto rotulo = [&](const QString& nome, const QString& t, double x, double y, double w = 170) -> Item& {
        return texto(parte, nome, t, x, y, w, 9, 6);
    };

    montarCabecalho(parte);

    // Header texts to the right of the bank code.
    if (compensacao) {
        texto(parte, n("txtLinhaDigitavel"), QString(), 225, 16, 481, 19, 12, false, Qt::AlignHCenter);
    } else if (registro) {
        texto(parte, QStringLiteral("lblFichaCaixa"), QStringLiteral("Ficha de Registro"), 224, 13, 481, 19, 12,
              false, Qt::AlignRight);
    } else if (v104) {
        // The typed line has its own name here. The compensation slip uses "txtLinhaDigitavel3",
        // this receipt "txtLinhaDigitavel4", the general and 021 receipts "txtLinhaDigitavel", and
        // the unregistered receipt has none.
        texto(parte, QStringLiteral("txtLinhaDigitavel4"), QString(), 224, 16, 481, 19, 12, false, Qt::AlignHCenter);
        texto(parte, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Pagador"), 581, 0, 125, 15, 9,
              false, Qt::AlignRight);
    } else if (semRegistro) {
        texto(parte, QStringLiteral("QRLabel5"), QStringLiteral("CNR - COBRANÇA NÃO REGISTRADA"), 225, 0, 481, 17,
              12, false, Qt::AlignRight);
        texto(parte, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Sacado"), 225, 17, 481, 17, 12,
              false, Qt::AlignRight);
    } else {
        // The same caption exists at two heights. This one covers 12 to 31 and meets the typed
        // line, which starts at 17; the one below ends at 13 and leaves room for it.
        texto(parte, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Pagador"), 225, 12, 481, 19, 11,
              false, Qt::AlignRight);
        texto(parte, QStringLiteral("lblReciboPagador"), QStringLiteral("Recibo do Pagador"), 226, -6, 481, 19, 10,
              false, Qt::AlignRight);
        texto(parte, QStringLiteral("txtLinhaDigitavel"), QString(), 224, 17, 481, 18, 11, false, Qt::AlignRight);
    }

    // The registration copy sits 4 units higher; the unregistered payer's receipt has two
    // address lines of the beneficiary and its rows below them 30 units lower.
    const double d = registro ? -4 : 0;
    // d moves the rows down to the beneficiary, dBaixo those after it. On the unregistered receipt
    // the second address line ends at 97 + 12 = 109, and the next row begins at 84 + 30 = 114.
    const double dBaixo = d + (semRegistro && recibo ? 30 : 0);

    // Place of payment and due date.
    rotulo(n("lblLocalPagamento"),
           v104 ? QStringLiteral("Local de Pagamento")
                : QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"),
           2, 37 + d, 500);
    // Below the captions of a row (one unit under its rule, 9 high) come the values (11 under
    // the rule, 12 high), so that a value never touches the next rule or its caption.
    texto(parte, n("txtLocalPagamento"), QString(), 8, 47 + d, 500, 12, 8);
    // The unregistered form divides the due-date cell at 600 to fit the installment, so txtParcela
    // exists in that variant alone.
    if (semRegistro) {
        rotulo(QString(), QStringLiteral("Parcela"), 516, 37 + d, 80);
        texto(parte, n("txtParcela"), QString(), 519, 47 + d, 78, 12, 9, true, Qt::AlignHCenter);
        rotulo(n("lblDataVencimento"), QStringLiteral("Vencimento"), 608, 37 + d, 100);
        texto(parte, n("txtDataVencimento"), QString(), 608, 47 + d, 100, 12, 9, true, Qt::AlignHCenter);
        linha(parte, 600, 36 + d, 600, 60 + d);
    } else {
        rotulo(n("lblDataVencimento"), QStringLiteral("Vencimento"), 516, 37 + d);
        texto(parte, n("txtDataVencimento"), QString(), 510, 47 + d, 179, 12, 9, true, Qt::AlignRight);
    }

    // Beneficiary and agency/code.
    if (semRegistro) {
        rotulo(n("lblNomeCedente"), QStringLiteral("Cedente"), 2, 61 + d);
        texto(parte, n("txtNomeCedente"), QString(), 8, 71 + d, 500, 12, 8);
        // These two lines belong to the payer's receipt alone and carry no suffix. They need no
        // shift, as d is 0 there.
        if (recibo) {
            texto(parte, QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), QString(), 8, 84, 475, 12, 8);
            texto(parte, QStringLiteral("txtCedenteCEPEstado"), QString(), 8, 97, 475, 12, 8);
        }
    } else {
        // The name below the caption; the address, when there is one, beside the name (the
        // filler places both).
        rotulo(n("lblNomeCedente"), QStringLiteral("Beneficiário"), 2, 61 + d, 200);
        // As created, the name spans 8 to 508 and the address 258 to 508, so they overlap until
        // they are given their final places.
        texto(parte, n("txtNomeCedente"), QString(), 8, 71 + d, 500, 12, 8);
        texto(parte, n("txtEnderecoCedente"), QString(), 258, 71 + d, 250, 12, 6);
    }
    rotulo(n("lblAgenciaCodigoCedente"),
           semRegistro ? QStringLiteral("Agência/Código Cedente")
           : recibo    ? QStringLiteral("Agência/Código Beneficiario")
                       : QStringLiteral("Agência/Código Beneficiário"),
           516, 61 + d);
    texto(parte, n("txtAgenciaCodigoCedente"), QString(), 510, 71 + d, 179, 12, 8, false, Qt::AlignRight);

    // Document row.
    const double y3 = 84 + dBaixo;
    // The CIP box exists in the general and 021 variants; this flag governs both its texts and its
    // column rules.
    const bool cip = !v104 && !semRegistro;
    rotulo(n("lblDataDocumento"), semRegistro ? QStringLiteral("Data de Emissão") : QStringLiteral("Data do Documento"),
           2, y3 + 1, 110);
    texto(parte, n("txtDataDocumento"), QString(), 8, y3 + 11, v104 ? 100 : 117, 12, 8, false, Qt::AlignHCenter);
    // Also the position of the vertical rule in front of the document number, so a change here
    // moves both.
    const double xNumero = v104 ? 113 : 128;
    rotulo(n("lblNumeroDocumento"), QStringLiteral("Número do Documento"), xNumero + 4, y3 + 1, 224 - xNumero);
    texto(parte, n("txtNumeroDocumento"), QString(), xNumero, y3 + 11, 230 - xNumero, 12, 8, false, Qt::AlignHCenter);
    rotulo(n("lblEspecieDocumento"), QStringLiteral("Espécie Doc."), 234, y3 + 1, 75);
    texto(parte, n("txtEspecieDocumento"), QString(), 230, y3 + 11, 79, 12, 8, false, Qt::AlignHCenter);
    rotulo(n("lblAceite"), QStringLiteral("Aceite"), 314, y3 + 1, 65);
    texto(parte, n("txtAceite"), QString(), 310, y3 + 11, 71, 12, 8, false, Qt::AlignHCenter);
    rotulo(n("lblDataProcessamento"), QStringLiteral("Data do Processamento"), 386, y3 + 1, 120);
    texto(parte, n("txtDataProcessamento"), QString(), 381, y3 + 11, 128, 12, 8, false, Qt::AlignHCenter);
    rotulo(n("lblNossoNumero"), QStringLiteral("Nosso Número"), 516, y3 + 1);
    texto(parte, n("txtNossoNumero"), QString(), 510, y3 + 11, 179, 12, 8, false, Qt::AlignRight);

    // Bank use, CIP, wallet, currency, quantity, value and document value.
    const double y4 = 108 + dBaixo;
    rotulo(n("lblUsoBanco"), QStringLiteral("Uso do Banco"), 2, y4 + 1, 90);
    if (semRegistro)
        texto(parte, n("txtUsoBanco"), QString(), 8, y4 + 11, 117, 12, 8, false, Qt::AlignHCenter);
    else
        texto(parte, n("txtUsoBanco"), QString(), 2, y4 + 11, v104 ? 109 : 91, 12, 8, false, Qt::AlignHCenter);
    // The names do not follow the suffix rule throughout: captions are lblCIP, lblCIP2 and
    // QRLabel3, values txtCIP, txtCip2 and txtCIP3.
    if (cip) {
        rotulo(compensacao ? QStringLiteral("QRLabel3") : QStringLiteral("lblCIP") + s, QStringLiteral("CIP"), 99,
               y4 + 1, 25);
        texto(parte, registro ? QStringLiteral("txtCip2") : n("txtCIP"), QString(), 99, y4 + 11, 25, 12, 8, false,
              Qt::AlignHCenter);
    }
    // Widths from here on follow the column rules: in bank 104 the wallet lies between 113 and
    // 172, elsewhere between 128 and 179.
    const double xCarteira = v104 ? 113 : 128;
    rotulo(n("lblCarteira"), QStringLiteral("Carteira"), v104 ? 116 : 132, y4 + 1, v104 ? 54 : 45);
    texto(parte, n("txtCarteira"), QString(), xCarteira, y4 + 11, v104 ? 59 : 51, 12, 8, false, Qt::AlignHCenter);
    rotulo(n("lblEspecieMoeda"), v104 ? QStringLiteral("Espécie Moeda") : QStringLiteral("Espécie"),
           v104 ? 173 : 184, y4 + 1, v104 ? 56 : 44);
    texto(parte, n("txtEspecieMoeda"), QString(), v104 ? 172 : 179, y4 + 11, v104 ? 58 : 51, 12, 8, false,
          Qt::AlignHCenter);
    rotulo(n("lblQuantidadeMoeda"), v104 ? QStringLiteral("Quantidade Moeda ") : QStringLiteral("Quantidade"), 234,
           y4 + 1, 140);
    texto(parte, n("txtQuantidadeMoeda"), QString(), 230, y4 + 11, 151, 12, 8);
    rotulo(n("lblValorMoeda"), v104 ? QStringLiteral("xValor") : QStringLiteral("Valor"), 386, y4 + 1, 120);
    texto(parte, n("txtValorMoeda"), QString(), 381, y4 + 11, 128, 12, 8);
    rotulo(n("lblValorDocumento"), QStringLiteral("(=) Valor do Documento"), 516, y4 + 1);
    texto(parte, n("txtValorDocumento"), QString(), 510, y4 + 11, 179, 12, 9, true, Qt::AlignRight);

    // Instructions with the right-hand column of amounts.
    const double y5 = 132 + dBaixo;
    rotulo(n("lblInstrucoes"),
           semRegistro ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                        "responsabilidade do cedente.)")
                       : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                        "responsabilidade do beneficiário.)"),
           2, y5 + 2, 505);
    // Bank 021 gives up 9 units for its key. With y5 at 132 the text ends at 145 + 96 = 241, the
    // key line fills 242 to 251 and the next rule is at 252. The full 105 would end at 250, across
    // the key.
    const double alturaMemo = v021 ? 96 : 105;
    Item& memo = texto(parte, n("txtInstrucoes"), QString(), 8, y5 + 13, v104 ? 500 : 502, alturaMemo,
                       v104 ? 6 : 7);
    // The box can hold several instruction lines, so it wraps, unlike the single-line values
    // around it.
    memo.wordWrap = true;
    memo.alignment = Qt::AlignLeft | Qt::AlignTop;
    if (v021)
        texto(parte, QStringLiteral("txtChaveASBACE") + QString::number(int(parte)), QString(), 5,
              252 + dBaixo - 10, 500, 9, 6, true);
    // The code covers the right side of the instruction box, 381 to 504, and begins hidden with an
    // empty picture, so a slip without one shows no trace of it.
    if (variante_ == TVarianteBoleto::Geral) {
        Item& qr = Banda(parte).addImage(QImage(), QRectF(mm(381), mm(140 + d), mm(123), mm(97)));
        qr.keepAspect = false;
        qr.visible = false;
        registrar(compensacao ? QStringLiteral("ImgQRCode3") : registro ? QStringLiteral("ImgQRCode2")
                                                                        : QStringLiteral("ImgQRCode"),
                  qr);
    }
    // Five boxes of 24 units follow, matching the rules drawn at 156, 180, 204 and 228 before the
    // shift. Each value ends on the lower edge of its box: the first covers 143 to 155, the second
    // 168 to 180.
    rotulo(n("lblValorDescontoAbatimento"), v104 ? QStringLiteral("(-) Desconto") : QStringLiteral("(-) Desconto/Abatimento"),
           516, y5 + 1);
    texto(parte, n("txtValorDescontoAbatimento"), QString(), 510, y5 + 11, 179, 12, 8, false, Qt::AlignRight);
    rotulo(n("lblOutrasDeducoes"),
           v104 ? QStringLiteral("(-) Outras Deduções/Abatimentos") : QStringLiteral("(-) Outras Deduções"), 516,
           y5 + 27);
    // The ending B marks the second amount box of a pair, not a part; the suffix still comes after
    // it.
    texto(parte, n("txtValorDescontoAbatimentoB"), QString(), 510, y5 + 36, 179, 12, 8, false, Qt::AlignRight);
    rotulo(n("lblMoraMulta"), v104 ? QStringLiteral("(+) Mora/Multa/Juros") : QStringLiteral("(+) Mora/Multa"), 516,
           y5 + 49);
    texto(parte, n("txtValorMoraMulta"), QString(), 510, y5 + 60, 179, 12, 8, false, Qt::AlignRight);
    rotulo(n("lblOutrosAcrescimos"), QStringLiteral("(+) Outros Acréscimos"), 516, y5 + 74);
    texto(parte, n("txtValorMoraMultaB"), QString(), 510, y5 + 84, 179, 12, 8, false, Qt::AlignRight);
    rotulo(n("lblValorCobrado"), QStringLiteral("(=) Valor Cobrado"), 516, y5 + 97);
    texto(parte, n("txtValorCobrado"), QString(), 510, y5 + 108, 179, 12, 8, false, Qt::AlignRight);

    // Payer, write-off code and guarantor.
    const double y6 = 252 + dBaixo;
    // The payer's caption above the payer's three lines, and the guarantor's caption above its
    // name and document; on the right, each caption above its value.
    texto(parte, n("lblSacado"), semRegistro ? QStringLiteral("Sacado") : QStringLiteral("Pagador"), 2, y6 + 1, 200, 8, 6);
    // The payer's three lines of 11 units follow without a gap and end at y6 + 42, where the
    // guarantor's caption starts. The guarantor's values end at y6 + 58, which is y7.
    texto(parte, n("txtSacadoNome"), QString(), 8, y6 + 9, 498, 11, 8);
    texto(parte, n("txtSacadoRuaNumeroComplemento"), QString(), 8, y6 + 20, 498, 11, 8);
    texto(parte, n("txtSacadoCEPBairroCidadeEstado"), QString(), 8, y6 + 31, 498, 11, 8);
    rotulo(n("lblSacadoCPFCGC"), semRegistro ? QStringLiteral("CPF/CNPJ do Sacado") : QStringLiteral("CPF/CNPJ do Pagador"),
           516, y6 + 1);
    texto(parte, n("txtSacadoCPFCGC"), QString(), 516, y6 + 10, 193, 12, 8);
    rotulo(n("lblCodigoBaixa"), QStringLiteral("Código de Baixa"), 516, y6 + 28);
    texto(parte, n("txtCodigoBaixa"), QString(), 516, y6 + 38, 193, 12, 8);
    // The registration copy has no guarantor, so its foot can be higher: its last rule is at y6 +
    // 54. Looking up a guarantor item with the suffix "2" finds nothing.
    if (!registro) {
        texto(parte, n("lblSacadoAvalista"), QStringLiteral("Sacador / Avalista "), 2, y6 + 42, 200, 8, 6);
        texto(parte, n("txtSacadoAvalistaNome"), QString(), 8, y6 + 50, 368, 8, 6, true);
        texto(parte, n("txtSacadoAvalistaCPFCGC"), QString(), 381, y6 + 50, 125, 8, 6, true);
    }

    // Foot of the part.
    const double y7 = 310 + dBaixo;
    // The barcode belongs to the compensation slip alone. It is created empty, at fixed positions,
    // which works because this part is not shifted in any variant.
    if (compensacao) {
        rotulo(n("lblAutenticacaoMecanica"), QStringLiteral("Autenticação mecânica - Ficha de Compensação"), 516,
               y7 + 1, 196);
        const QRectF barras = v104 ? QRectF(21, 316, 413, 50) : semRegistro ? QRectF(0, 316, 389, 49)
                                                                             : QRectF(0, 316, 415, 49);
        // The longest of these ends at 316 + 50 = 366, within a band of 380.
        Item& codigo = Banda(parte).addBarcode(QString(), QRectF(mm(barras.x()), mm(barras.y()),
                                                                 mm(barras.width()), mm(barras.height())));
        registrar(QStringLiteral("imgCodigoBarras3"), codigo);
    } else {
        rotulo(n("lblAutenticacaoMecanica"), QStringLiteral("Autenticação mecânica"), 516, registro ? 307 : y7 + 1,
               196);
    }
    if (recibo) {
        // The three lines about payment by cheque are placed from y7, so on the unregistered
        // receipt they move down 30 units with the rest and end at 375 in a band of 388.
        rotulo(QString(), QStringLiteral("Recebimento através do cheque núm.                             do banco"), 2,
               y7 + 6, 400);
        rotulo(QString(), QStringLiteral("Esta quitação só terá validade após o pagamento do cheque pelo"), 2, y7 + 16,
               400);
        rotulo(QString(), semRegistro ? QStringLiteral("banco sacado.") : QStringLiteral("banco pagador."), 2, y7 + 26,
               400);
    }
    // The cheque lines end at 345 and this block fills 350 to 386, which is why the receipt of
    // this variant needs its taller band of 390.
    if (v104 && recibo) {
        Item& aviso = texto(parte, QStringLiteral("QRMemo1"),
                            QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                                           "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                                           "Ouvidoria: 0800 725 7474    caixa.gov.br"),
                            43, 350, 633, 36, 7, false, Qt::AlignHCenter);
        aviso.wordWrap = true;
        aviso.alignment = Qt::AlignHCenter | Qt::AlignTop;
    }

    // The ruled grid.
    linha(parte, 510, 36 + d, 510, y6);
    // The grid is drawn after the texts and uses the same row variables. This rule closes the
    // due-date row and follows d, not dBaixo.
    linha(parte, 0, 60 + d, kDireita, 60 + d);
    linha(parte, 0, y3, kDireita, y3);
    linha(parte, 0, y4, kDireita, y4);
    linha(parte, 0, y5, kDireita, y5);
    // These rules divide the amounts column and stop at its left edge, so the instruction box
    // stays whole.
    for (double y : {156.0, 180.0, 204.0, 228.0})
        linha(parte, 510, y + dBaixo, kDireita, y + dBaixo);
    linha(parte, 0, y6, kDireita, y6);
    // The foot rule and the vertical at the end must use the same height, y6 + 54 for the
    // registration copy and y7 for the others, or the box would not close.
    linha(parte, 0, registro ? y6 + 54 : y7, kDireita, registro ? y6 + 54 : y7);
    for (double x : {xNumero, 230.0, 310.0, 381.0})
        linha(parte, x, y3, x, y4);
    // The columns of the bank-use row depend on the variant: the rule at 95 exists just with the
    // CIP box, and bank 104 moves two others to 113 and 172. The texts of that row were placed
    // with the same limits, so both have to change together.
    const QList<double> colunas = cip ? QList<double>{95, 128, 179, 230, 381}
                                      : v104 ? QList<double>{113, 172, 230, 381}
                                             : QList<double>{128, 179, 230, 381};
    for (double x : colunas)
        linha(parte, x, y4, x, y5);
    linha(parte, 510, y6, 510, registro ? y6 + 54 : y7);
}
