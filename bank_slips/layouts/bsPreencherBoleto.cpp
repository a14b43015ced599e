/*
 * Fills the items of a bank slip layout from a title, with one class serving four layout variants.
 * The our-number is checked first, then the texts shared by the parts of the page are worked out
 * once: agency, our-number, wallet, instruction lines, bar code and digitable line. After that
 * each part is written by the same method, which finds its items by a base name plus the part's
 * suffix and branches on the variant, the bank and the correspondent bank. The four functions at
 * the end are the entry points and differ in the layout type they accept.
 */
#include "bank_slips/layouts/bsPreencherBoleto.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCodBar.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/layouts/bsBoleto021.h"
#include "bank_slips/layouts/bsBoleto104.h"
#include "bank_slips/layouts/bsBoleto5.h"
#include "bank_slips/layouts/bsBoleto5SemRegistro.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/report/QrCode.h"

#include <QPainter>

using cg::report::Item;

namespace {

using P = TParteBoleto;
using V = TVarianteBoleto;

// The doubled backslashes are C++ escapes: the mask itself holds a single backslash before each
// dot, slash and dash.
const QString kMascaraCPF = QStringLiteral("!000\\.000\\.000\\-00;0; ");
const QString kMascaraCNPJ = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");
const QString kMascaraCEP = QStringLiteral("00000-000;0; ");
const QString kQuatroBrancos = QStringLiteral("    ");

QString data(const QDateTime& d) { return bsDataTexto(d); }
bool temData(const QDateTime& d) { return !bsDataZero(d); }
QString valor(const Currency& v) { return bsValorTexto(v.ToDouble()); }

QString valorReais(const Currency& v)
{
    return QStringLiteral("R$ ") + valor(v);
}

// Zero and negative amounts give an empty text, so the box stays blank instead of showing a zero.
QString valorPositivo(const Currency& v)
{
    return v > Currency() ? valor(v) : QString();
}

// Accepts the ASCII digits 0 to 9 only; digits of other scripts, signs, blanks and separators make
// it false, and so does an empty text.
bool somenteDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// An empty or zero our-number cannot be printed; one that is not a number fails its conversion.
void conferirNossoNumero(const QString& nossoNumero)
{
    const cg::Error invalido(QStringLiteral("Nosso Número em branco ou Inválido (%1)!").arg(nossoNumero));
    if (nossoNumero.isEmpty())
        throw invalido;
    const QString t = nossoNumero.trimmed();
    // A text of digits is judged by counting zeros, so its length cannot overflow a number: "0000"
    // has 4 zeros in 4 characters and is refused, "0010" has 3 in 4 and passes. Other texts go
    // through the conversion, which raises its own error when they are not numbers.
    const bool zero = somenteDigitos(t) ? t.count(u'0') == t.size() : cg::strToFloat(t) == 0;
    if (zero)
        throw invalido;
}

// The picture of a bank's logo: its name set in bold across the header cell. The default logo
// and the one of bank 356 carry no text, since their parts print the bank's name over them.
QImage logoBanco(const QString& banco)
{
    QImage imagem(408, 93, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // drawn.
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Two black bars frame the space where the label prints the name. They are symmetrical: the
    // left one starts at 6, the right one ends at 384 + 18 = 402, which leaves 6 of the 408
    // pixels.
    if (banco == u"399" || banco == u"356") {
        p.fillRect(QRect(6, 20, 18, 53), Qt::black);
        p.fillRect(QRect(384, 20, 18, 53), Qt::black);
        return imagem;
    }
    QString nome;
    // When the name lookup raises a cg::Error the bank's code is drawn in its place, so an unknown
    // name does not stop the filling.
    try {
        nome = bsNomeBanco(banco).trimmed();
    } catch (const cg::Error&) {
        nome = banco;
    }
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    fonte.setPixelSize(44);
    const QFontMetrics medida(fonte);
    // The font shrinks in proportion to the width measured at 44 pixels: a name 780 wide gets 44 *
    // 390 / 780 = 22. The size does not go below 12, however long the name is.
    if (medida.horizontalAdvance(nome) > 390)
        fonte.setPixelSize(std::max(12, 44 * 390 / medida.horizontalAdvance(nome)));
    p.setFont(fonte);
    p.setPen(Qt::black);
    p.drawText(imagem.rect(), Qt::AlignCenter, nome);
    return imagem;
}

// The QR code of a PIX text, one module of quiet zone, stretched to the proportions of the
// slip's QR box. The text is encoded as UTF-8 without a byte-order mark: a reader must see a
// payload that starts with "000201".
QImage qrCodePix(const QString& texto)
{
    const QImage modulos = cg::report::qrImage(cg::report::encodeQr(texto.toUtf8()), 1);
    // Whole pixels per module, so that the drawing engine only has to shrink the picture.
    const int altura = modulos.height() * 12;
    // The width follows the 123 to 97 shape of the box: a picture 31 modules high becomes 372
    // pixels high and 372 * 123 / 97 = 471 wide. The aspect ratio is therefore ignored on purpose,
    // and the fast transformation keeps the module edges hard, without grey pixels between black
    // and white.
    const int largura = altura * 123 / 97;
    return modulos.scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Works on references to the title and the layout, so both must outlive it. It is made for a
// single call of preencher(); the private methods read fields which that call sets in a fixed
// order, and mean nothing before it.
class Preenchedor {
public:
    Preenchedor(TbsTitulo& titulo, TBoletoLayout& layout)
        : t_(titulo), l_(layout), v_(layout.Variante()),
          banco_(titulo.Cedente.ContaBancaria.Banco.Codigo()),
          correspondente_(titulo.Cedente.ContaBancaria.BancoCorrespondente)
    {
    }

    // The check of the our-number comes before anything is written, so a title refused there
    // leaves the layout untouched. An error raised later, for example while the bar code is built,
    // can leave the layout partly filled.
    void preencher()
    {
        conferirNossoNumero(t_.NossoNumero);
        prepararTextos();
        instrucoes_ = comporInstrucoes();
        nomeBanco_ = t_.Cedente.ContaBancaria.Banco.Nome();
        // The three-argument form of arg replaces the markers in one pass, so a "%1" inside a
        // document number or a name is printed as it is and not replaced again.
        l_.SetReportTitle(v_ == V::SemRegistro
                              ? QStringLiteral("Cobrança - %1 - %2 - Sacado: %3")
                                    .arg(t_.NumeroDocumento, nomeBanco_, t_.Sacado.Nome)
                              : QStringLiteral(" Cobrança - %1  %2 - Sacado: %3")
                                    .arg(t_.NumeroDocumento, nomeBanco_, t_.Sacado.Nome));
        // The bar code is built once, before any part: building it also sets the ASBACE key of
        // bank 021, which the key lines print.
        const std::unique_ptr<TbsCobCodBar> codigo = t_.CodigoBarra();
        // The code object is freed when this method ends, so both texts are kept in fields for the
        // parts to use.
        codigo_ = codigo->Codigo;
        linhaDigitavel_ = codigo->LinhaDigitavel();

        // The delivery receipt and the registration form are optional. A part that is switched off
        // is not filled either, so its items keep whatever they held; the receipt and the
        // compensation slip are filled in every case.
        const bool entrega = t_.ImprimeComprovanteEntrega == aSim;
        l_.QRBandComprovanteEntrega().enabled = entrega;
        if (entrega)
            parte(P::Entrega);
        parte(P::Recibo);
        const bool registro = t_.ImprimeFichaRegistro == tSim;
        l_.QRFichaRegistro().enabled = registro;
        if (registro)
            parte(P::Registro);
        parte(P::Compensacao);
    }

private:
    bool semRegistro399() const { return banco_ == u"399" && t_.CobrancaRegistrada == 0; }

    Item* item(const QString& nome) const { return l_.Componente(nome); }
    // An item the layout does not have is skipped silently, which lets one list of writes serve
    // parts and variants with different boxes. The price is that a mistyped name goes unnoticed.
    // Code that dereferences item() without a test relies on the item being there.
    void escrever(const QString& nome, const QString& texto) const
    {
        if (Item* i = item(nome))
            i->text = texto;
    }

    void prepararTextos()
    {
        const TbsContaBancaria& conta = t_.Cedente.ContaBancaria;
        // Bank 399 in the general layout shows the beneficiary code alone; the others show agency
        // and code, such as "1234/56789".
        agencia_ = v_ == V::Geral && banco_ == u"399"
            ? t_.Cedente.CodigoCedente
            : conta.CodigoAgencia + u'/' + t_.Cedente.CodigoCedente;
        nossoNumero_ = conta.ImprimirDigitoBoleto == 1 ? t_.NossoNumero + u'-' + t_.DigitoNossoNumero()
                                                       : t_.NossoNumero;
        carteira_ = t_.Carteira;
        // These two start empty, while the three texts above start with their defaults. What the
        // five fields hold after the formatting call is what the parts print.
        especie_.clear();
        usoBanco_.clear();
        bsFormatarBoleto(t_, agencia_, nossoNumero_, carteira_, especie_, usoBanco_);
        // Must come after the formatting call: here the plain beneficiary code and the our-number
        // without its digit win over whatever that call left in the fields.
        if (v_ == V::SemRegistro && semRegistro399()) {
            agencia_ = t_.Cedente.CodigoCedente;
            nossoNumero_ = t_.NossoNumero;
        }
    }

    // Builds the instruction lines in printing order: the standard lines drawn from dates and
    // amounts, then the title's own lines, then those for correspondent bank 320. Bank 329 in the
    // general layout puts the title's own lines first.
    QStringList comporInstrucoes() const
    {
        QStringList linhas;
        const bool antes = v_ == V::Geral && banco_ == u"329";
        if (antes)
            linhas += t_.Instrucoes;
        if (t_.GeraObsevacaoPadraoVariaveis == 1) {
            if (temData(t_.DataProtesto))
                linhas << QStringLiteral("Protestar em ") + data(t_.DataProtesto);
            // An abatement without a date is valid until the due date. A discount or interest
            // without a date gets a shorter sentence that names no date.
            if (!t_.ValorAbatimento.IsZero())
                linhas << QStringLiteral("Conceder abatimento de %1 para pagamento até %2")
                              .arg(valorReais(t_.ValorAbatimento),
                                   data(temData(t_.DataAbatimento) ? t_.DataAbatimento : t_.DataVencimento));
            if (!t_.ValorDesconto.IsZero())
                linhas << (temData(t_.DataDesconto)
                               ? QStringLiteral("Conceder desconto de %1 para pagamento até %2")
                                     .arg(valorReais(t_.ValorDesconto), data(t_.DataDesconto))
                               : QStringLiteral("Conceder desconto de ") + valorReais(t_.ValorDesconto));
            if (!t_.ValorMoraJuros.IsZero())
                linhas << (temData(t_.DataMoraJuros)
                               ? QStringLiteral("Cobrar juros de %1 por dia de atraso para pagamento a partir de %2")
                                     .arg(valorReais(t_.ValorMoraJuros), data(t_.DataMoraJuros))
                               : QStringLiteral("Cobrar juros de %1 por dia de atraso")
                                     .arg(valorReais(t_.ValorMoraJuros)));
        }
        if (!antes)
            linhas += t_.Instrucoes;
        // The beneficiary's name, document and address close the list. The unregistered layout
        // leaves out the sentence about the fiduciary assignment but keeps the two identifying
        // lines.
        if (correspondente_ == u"320" && v_ != V::Banco021) {
            const TbsCedente& c = t_.Cedente;
            const TbsEndereco& e = c.Endereco;
            if (v_ != V::SemRegistro)
                linhas << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") + c.RazaoSocial;
            linhas << c.RazaoSocial + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC;
            linhas << QStringLiteral("%1, %2 - %3 %4 %5 %6").arg(e.Rua, e.Numero, e.CEP.Texto(), e.Bairro, e.Cidade, e.Estado.Texto());
        }
        return linhas;
    }

    // Fills one part of the page. The texts in the fields must be ready before the call. The
    // lambda n turns a base name into the name used in this part; it refers to the local suffix
    // and so must not outlive this call.
    void parte(P p)
    {
        const QString s = TBoletoLayout::Sufixo(p);
        const auto n = [&](const char* base) { return QLatin1String(base) + s; };
        const bool entrega = p == P::Entrega;

        cabecalho(p, n);

        // Data boxes.
        escrever(n("txtDataVencimento"), data(t_.DataVencimento));
        escrever(n("txtNumeroDocumento"), t_.NumeroDocumento);
        escrever(n("txtDataDocumento"), data(t_.DataDocumento));
        escrever(n("txtNossoNumero"), nossoNumero_);
        escrever(n("txtAgenciaCodigoCedente"), agencia_);
        // The registration form's box breaks the naming rule, so its full name is given here
        // instead of base plus suffix.
        escrever(p == P::Registro ? QStringLiteral("txtCip2") : n("txtCIP"), t_.Cedente.ContaBancaria.CIP);
        escrever(n("txtUsoBanco"), usoBanco_);
        escrever(n("txtValorDocumento"), valor(t_.ValorDocumento));
        const bool geral = v_ == V::Geral || v_ == V::SemRegistro;
        // An unregistered title of bank 399 on the unregistered layout leaves the kind of
        // document, the acceptance and the processing date blank. This takes precedence over the
        // "PD" below. The delivery receipt still shows the processing date.
        const bool apagar = v_ == V::SemRegistro && semRegistro399();
        escrever(n("txtEspecieDocumento"), apagar ? QString() : (geral && banco_ == u"399" ? QStringLiteral("PD") : especie_));
        escrever(n("txtAceite"), apagar ? QString() : (t_.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N")));
        // The processing date is the day the slip is filled, not a date stored in the title, so
        // filling the same title on another day prints another date.
        escrever(n("txtDataProcessamento"), apagar && !entrega ? QString() : cg::dateToStr(cg::today()));
        escrever(n("txtEspecieMoeda"), geral && banco_ == u"399" ? QStringLiteral("REAL") : QStringLiteral("R$"));
        escrever(n("txtQuantidadeMoeda"), QString());
        escrever(n("txtValorMoeda"), QString());
        // Unregistered titles of bank 341 lose these amounts and also two captions. No other line
        // here writes those captions back, so a layout filled this way should not be reused for
        // another title.
        if (v_ == V::Geral && banco_ == u"341" && t_.CobrancaRegistrada == 0) {
            for (const char* nome : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado",
                                     "txtValorMoraMultaB", "lblOutrasDeducoes", "lblOutrosAcrescimos"})
                escrever(n(nome), QString());
        } else {
            // Compares the wallet as the formatting call left it, not the one stored in the title.
            escrever(n("txtCarteira"), geral && banco_ == u"033" && carteira_ == u"101" ? QStringLiteral("RCR") : carteira_);
            escrever(n("txtValorDescontoAbatimento"), valorPositivo(t_.DescontoAbatimento));
            escrever(n("txtValorCobrado"), valorPositivo(t_.ValorCobrado));
            escrever(n("txtValorMoraMultaB"), valorPositivo(t_.ValorOutrosCreditos));
        }
        escrever(n("txtValorDescontoAbatimentoB"), QString());
        escrever(n("txtValorMoraMulta"), QString());

        escrever(n("txtNomeCedente"), nomeCedente(p));
        if (!entrega)
            enderecoCedente(p, n);
        if (Item* legenda = item(n("lblInstrucoes")))
            legenda->text = legendaInstrucoes(p);
        if (item(n("txtInstrucoes")))
            l_.SetLinhas(n("txtInstrucoes"), instrucoes_);

        pagador(n);
        // The write-off box repeats the our-number, except for unregistered titles of bank 399 on
        // the general and unregistered layouts, where it is blank.
        escrever(n("txtCodigoBaixa"), geral && semRegistro399() ? QString() : nossoNumero_);
        if (p == P::Recibo || p == P::Compensacao)
            avalista(n);

        if (p == P::Recibo)
            linhaDoRecibo();
        if (p == P::Compensacao) {
            escrever(QStringLiteral("txtLinhaDigitavel3"), linhaDigitavel_);
            // The bar code item receives the code as its text, not as a finished picture.
            escrever(QStringLiteral("imgCodigoBarras3"), codigo_);
        }
        // The item name is built from the enumerator's number and not from the part's suffix, so
        // renumbering TParteBoleto would make these writes miss their items without an error.
        if (v_ == V::Banco021 && !entrega)
            escrever(QStringLiteral("txtChaveASBACE") + QString::number(int(p)),
                     QStringLiteral("CHAVE ASBACE: ") + t_.ChaveASBACE);
        if (v_ == V::SemRegistro)
            escrever(n("txtParcela"), t_.Parcela);
        if (v_ == V::Geral && !entrega)
            qrCode(p, n);
    }

    // Sets the logo, the bank's name, the bank code and the place of payment. Outside the 021
    // layout the name label is written without a test for at least some banks, so those layouts
    // need it in each part they fill.
    template <typename N>
    void cabecalho(P p, const N& n)
    {
        Item* rotulo = item(n("txtNomeBanco"));
        const QList<TBoletoLayout::Logo>& logos = l_.Logos(p);
        // All logos are emptied first, so that at most the pictures of the one matching bank
        // remain.
        for (const TBoletoLayout::Logo& logo : logos)
            logo.item->image = QImage();
        const auto devolverLogo = [&](const QString& banco) {
            for (const TBoletoLayout::Logo& logo : logos)
                if (logo.banco == banco)
                    logo.item->image = logoBanco(banco);
        };
        // Must precede the switch, which may clear or replace this text, and the payment caption
        // further down reads the result.
        if (rotulo)
            rotulo->text = nomeBanco_;
        switch (v_) {
        case V::Geral: {
            bool temLogo = false;
            // The compensation slip's logos decide for every part, so all parts of a page agree on
            // showing either a logo or the bank's name.
            for (const TBoletoLayout::Logo& logo : l_.Logos(P::Compensacao))
                temLogo = temLogo || logo.banco == banco_;
            if (temLogo) {
                devolverLogo(banco_);
                // These logos already contain the bank's name, so the label is cleared and the
                // picture brought to the front. The pictures for 399 and 356 hold bars only, and
                // there the label keeps its text.
                if (banco_ != u"399" && banco_ != u"356") {
                    rotulo->text.clear();
                    for (const TBoletoLayout::Logo& logo : logos)
                        if (logo.banco == banco_)
                            l_.TrazerParaFrente(*logo.item);
                }
            } else {
                rotulo->font.setPointSize(banco_ == u"004" ? 8 : 10);
                if (banco_ == u"594") {
                    rotulo->text = QStringLiteral("ASA");
                    rotulo->font.setPointSize(19);
                    const double topo = p == P::Recibo ? 4 : (p == P::Registro ? 1 : 5);
                    rotulo->rect.moveTop(TBoletoLayout::mm(topo));
                    l_.TrazerParaFrente(*rotulo);
                }
            }
            break;
        }
        case V::Banco021:
            // This layout shows the logo of 021 whatever the bank of the account is.
            devolverLogo(QStringLiteral("021"));
            break;
        case V::Banco104:
            if (banco_ == u"104") {
                devolverLogo(banco_);
                rotulo->text.clear();
            } else {
                rotulo->font.setPointSize(10);
            }
            break;
        case V::SemRegistro:
            devolverLogo(banco_);
            // Sets the size of the printed name by bank. Bank 594 is bold on the compensation slip
            // only and falls to the plain size 10 elsewhere; 399 and 356 keep the font of the
            // layout.
            if (banco_ == u"033")
                rotulo->font.setPointSize(15);
            else if (banco_ == u"004")
                rotulo->font.setPointSize(8);
            else if (banco_ == u"748" || (banco_ == u"594" && p == P::Compensacao)) {
                rotulo->font.setPointSize(10);
                rotulo->font.setBold(true);
            } else if (banco_ != u"399" && banco_ != u"356")
                rotulo->font.setPointSize(10);
            break;
        }

        escrever(n("txtCodigoBanco"), codigoBanco(p));

        Item* local = item(n("lblLocalPagamento"));
        // The 021 layout keeps the caption it was designed with. The long caption ends with the
        // header label as it now stands, for instance "ASA" for bank 594 in the general layout.
        if (v_ == V::Banco104)
            local->text = QStringLiteral("Local de Pagamento");
        else if (v_ != V::Banco021)
            local->text = legendaLocalPagamento(rotulo ? rotulo->text : QString());
        Item* texto = item(n("txtLocalPagamento"));
        texto->text = banco_ == u"409" && v_ != V::Banco021 && v_ != V::Banco104 ? t_.LocalPagamento
                                                                                 : t_.LocalPagamento.toUpper();
        if (p != P::Entrega && (v_ == V::Geral || v_ == V::Banco021))
            texto->font.setPointSize(v_ == V::Geral && banco_ == u"001" ? 7 : 8);
    }

    // The usual result is the bank code, a dash and its digit. The exceptions replace the whole
    // text, partly by correspondent: bank 237 gives "237-2" with 229 and "237-4" with 707. The 021
    // and 104 layouts return before these exceptions apply.
    QString codigoBanco(P p) const
    {
        const QString padrao = banco_ + u'-' + t_.Cedente.ContaBancaria.Banco.Digito();
        if (v_ == V::Banco021 || v_ == V::Banco104)
            return padrao;
        if (banco_ == u"237" && correspondente_ == u"229")
            return QStringLiteral("237-2");
        if (banco_ == u"094")
            return v_ == V::Geral && p == P::Entrega ? QStringLiteral("094-9") : QStringLiteral("094-1");
        if (banco_ == u"237" && correspondente_ == u"707")
            return QStringLiteral("237-4");
        if (banco_ == u"748")
            return QStringLiteral("748-X");
        if (banco_ == u"329")
            return QStringLiteral("329-8");
        return padrao;
    }

    QString legendaLocalPagamento(const QString& nomeNoCabecalho) const
    {
        if (banco_ == u"341")
            return QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
        if (banco_ == u"399")
            return QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
        if (banco_ == u"409")
            return QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
        if (banco_ == u"001" || banco_ == u"329"
            || (banco_ == u"237" && (correspondente_ == u"229" || correspondente_ == u"707")))
            return QStringLiteral("Local de Pagamento");
        return QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência %1)")
            .arg(nomeNoCabecalho);
    }

    // Adds to the upper-cased name what the correspondent bank requires. The first matching rule
    // wins, so a slip with correspondent 707 on the unregistered layout gets that bank's name and
    // no CNPJ. On the 021 layout both correspondent rules apply to the registration form alone.
    QString nomeCedente(P p) const
    {
        const TbsCedente& c = t_.Cedente;
        const QString nome = c.Nome.toUpper();
        const bool regra707 = v_ != V::Banco021 || p == P::Registro;
        const bool regra637 = p != P::Entrega && (v_ == V::Geral || v_ == V::Banco104 || (v_ == V::Banco021 && p == P::Registro));
        if (regra707 && correspondente_ == u"707")
            return nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
        if (regra637 && correspondente_ == u"637")
            return c.NumeroCPFCGC.isEmpty() ? nome : nome + QStringLiteral("      CNPJ: ") + c.NumeroCPFCGC;
        if (v_ == V::SemRegistro && p != P::Entrega && !c.NumeroCPFCGC.isEmpty())
            return nome + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC;
        return nome;
    }

    template <typename N>
    void enderecoCedente(P p, const N& n)
    {
        // This layout has its own address items, on the receipt only, fed from the structured
        // address instead of the single address text.
        if (v_ == V::SemRegistro) {
            if (p == P::Recibo) {
                escrever(QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), t_.Cedente.Endereco.Rua);
                escrever(QStringLiteral("txtCedenteCEPEstado"), t_.Cedente.Endereco.Complemento);
            }
            return;
        }
        // The name below the caption; with an address, the name takes the left half of the box
        // and the address the right half, on the same line.
        const QString& endereco = t_.Cedente.EnderecoCedente;
        const bool comEndereco = !endereco.isEmpty() && !(v_ == V::Banco021 && p == P::Compensacao);
        Item& nome = l_[n("txtNomeCedente")];
        Item& linha = l_[n("txtEnderecoCedente")];
        linha.text = comEndereco ? endereco : QString();
        linha.visible = comEndereco;
        // An empty address line goes behind, because the name widens from 248 to 500 units and
        // then covers its place. Both widths are set explicitly, so the result does not depend on
        // an earlier filling.
        if (!comEndereco)
            l_.EnviarParaTras(linha);
        nome.rect.setWidth(TBoletoLayout::mm(comEndereco ? 248 : 500));
    }

    // A responsibility flag of "S" names the guarantor instead of the beneficiary. The two
    // guarantor texts of the 104 layout differ only in the full stop before the closing
    // parenthesis.
    QString legendaInstrucoes(P p) const
    {
        const bool avalista = t_.Cedente.ContaBancaria.BoletoResponsabilidade == u"S";
        if (v_ == V::Banco104) {
            if (!avalista)
                return QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)");
            return p == P::Registro ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                                    : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)");
        }
        return avalista ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                         "responsabilidade do Sacador/Avalista.)")
                        : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                         "responsabilidade do beneficiário.)");
    }

    template <typename N>
    void pagador(const N& n)
    {
        const TbsPessoa& s = t_.Sacado;
        escrever(n("txtSacadoNome"), s.Nome.toUpper());
        QString documento;
        // Only persons and companies get a caption and a mask; the third kind prints its number as
        // stored.
        switch (s.TipoInscricao) {
        case tiPessoaFisica: documento = QStringLiteral("CPF: ") + AplicarMascara(s.NumeroCPFCGC, kMascaraCPF); break;
        case tiPessoaJuridica: documento = QStringLiteral("CNPJ: ") + AplicarMascara(s.NumeroCPFCGC, kMascaraCNPJ); break;
        case tiOutro: documento = s.NumeroCPFCGC; break;
        }
        escrever(n("txtSacadoCPFCGC"), documento);
        const TbsEndereco& e = s.Endereco;
        escrever(n("txtSacadoRuaNumeroComplemento"),
                 (e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral("   ") + e.Complemento).toUpper());
        escrever(n("txtSacadoCEPBairroCidadeEstado"),
                 (AplicarMascara(e.CEP, kMascaraCEP) + kQuatroBrancos + e.Bairro + kQuatroBrancos + e.Cidade
                  + kQuatroBrancos + e.Estado)
                     .toUpper());
    }

    template <typename N>
    void avalista(const N& n)
    {
        const TbsPessoa& a = t_.SacadoAvalista;
        const bool tem = !a.Nome.isEmpty();
        // Without a guarantor the caption is cleared together with the name and the number, so no
        // lone caption is printed.
        if (!tem)
            escrever(n("lblSacadoAvalista"), QString());
        escrever(n("txtSacadoAvalistaNome"), tem ? a.Nome.toUpper() : QString());
        escrever(n("txtSacadoAvalistaCPFCGC"),
                 tem ? QStringLiteral("CNPJ: ") + AplicarMascara(a.NumeroCPFCGC, kMascaraCNPJ) : QString());
    }

    // The 104 layout shows the digitable line at all times, in an item of its own, and the
    // unregistered one does not show it here. The other two switch between the line with the payer
    // caption and the older receipt caption.
    void linhaDoRecibo()
    {
        if (v_ == V::Banco104) {
            escrever(QStringLiteral("txtLinhaDigitavel4"), linhaDigitavel_);
            return;
        }
        if (v_ == V::SemRegistro)
            return;
        Item& linha = l_[QStringLiteral("txtLinhaDigitavel")];
        Item& reciboSacado = l_[QStringLiteral("lblReciboSacado")];
        Item& reciboPagador = l_[QStringLiteral("lblReciboPagador")];
        const bool mostrar = t_.Cedente.LinhaDigitavelRecibPagador == u"1";
        linha.text = mostrar ? linhaDigitavel_ : QString();
        linha.visible = mostrar;
        reciboSacado.visible = !mostrar;
        reciboPagador.visible = mostrar;
        reciboPagador.text = mostrar ? QStringLiteral("Recibo Pagador") : QString();
        // The one shown goes in front of the other, which goes to the back.
        l_.TrazerParaFrente(mostrar ? linha : reciboSacado);
        l_.EnviarParaTras(mostrar ? reciboSacado : linha);
    }

    // Called for the general layout and not for the delivery receipt, so the last name in the
    // choice below belongs to the receipt. The picture appears only when its issue is switched on
    // and there is a PIX text.
    template <typename N>
    void qrCode(P p, const N& n)
    {
        Item& imagem = l_[p == P::Compensacao ? QStringLiteral("ImgQRCode3")
                                              : p == P::Registro ? QStringLiteral("ImgQRCode2")
                                                                 : QStringLiteral("ImgQRCode")];
        Item& memo = l_[n("txtInstrucoes")];
        const bool mostrar = t_.EmissaoQrCode.Gerar == 1 && !t_.QRCodePix.QrCode.isEmpty();
        imagem.image = mostrar ? qrCodePix(t_.QRCodePix.QrCode) : QImage();
        imagem.text = mostrar ? t_.QRCodePix.QrCode : QString();
        imagem.visible = mostrar;
        // The instructions give up room for the picture: 368 units wide in size 6 with it, 502 in
        // size 7 without it. Both cases are written, so a layout filled before returns to full
        // width.
        memo.rect.setWidth(TBoletoLayout::mm(mostrar ? 368 : 502));
        memo.font.setPointSize(mostrar ? 6 : 7);
    }

    TbsTitulo& t_;
    TBoletoLayout& l_;
    V v_;
    QString banco_;
    QString correspondente_;
    QString nomeBanco_;
    // Printed forms of the title's values, set by prepararTextos() and read by each part.
    QString agencia_, nossoNumero_, carteira_, especie_, usoBanco_;
    QStringList instrucoes_;
    QString codigo_, linhaDigitavel_;
};

} // namespace

// The branches inside follow the layout's own Variante() and not the function called, so a layout
// type must report the variant that matches its items. Errors pass through to the caller.
void PreencherBoleto(TbsTitulo& titulo, TBoleto& layout)
{
    Preenchedor(titulo, layout).preencher();
}

void PreencherBoleto021(TbsTitulo& titulo, TBoleto021& layout)
{
    Preenchedor(titulo, layout).preencher();
}

void PreencherBoleto104(TbsTitulo& titulo, TBoleto104& layout)
{
    Preenchedor(titulo, layout).preencher();
}

void PreencherBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& layout)
{
    Preenchedor(titulo, layout).preencher();
}
