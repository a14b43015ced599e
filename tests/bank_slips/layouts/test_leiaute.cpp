// The filled slip layouts, read from their components: bank headers and place-of-payment captions
// per bank, instruction lines, the boxes each rule empties or rewrites, the parts that print and
// the three layout variants.
#include "ApoioLeiaute.h"

#include "bank_slips/layouts/bsBoleto021.h"
#include "bank_slips/layouts/bsBoleto104.h"
#include "bank_slips/layouts/bsBoleto5.h"
#include "bank_slips/layouts/bsBoleto5SemRegistro.h"
#include "bank_slips/layouts/bsBoletoSaida.h"
#include "bank_slips/layouts/bsPreencherBoleto.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"

#include "platform/report/Render.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The order is delivery copy, payer's receipt, registration copy, compensation slip, and the
// receipt's suffix is the empty string. Loops over p index this list and a case's codigos
// together, so p = 0 pairs txtCodigoBancoEntrega with codigos[0] and p = 3 pairs txtCodigoBanco3
// with codigos[3]. A change of order here needs the same change in those arrays.
const QStringList kSufixos = {QStringLiteral("Entrega"), QString(), QStringLiteral("2"), QStringLiteral("3")};

// Every part printed.
void todasAsPartes(TbsTitulo& t)
{
    // Two flags are enough, because the payer's receipt and the compensation slip print whatever
    // these say, as PartesImpressas checks. The tests set them on the title before filling the
    // layout.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
}

// Reads the component in the layout, not the printed page, so it also works for items that are
// hidden. Where a test expects a component to be absent it asks Componente, which gives nullptr,
// instead of coming through here.
QString texto(const TBoletoLayout& l, const QString& nome)
{
    return l[nome].text;
}

// Fixture that pins the time for each test, so that dates taken from the clock come out the same
// on every run.
class Leiaute : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The day of this clock is the one the tests expect as processing date, 10/03/2025. Moving
        // it means changing those expected texts too.
        cg::setClock(std::make_shared<cg::FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15))));
    }
    // The clock is set through a free function and is not held by the fixture, so without this
    // reset the fixed time would stay in force for whatever runs next in the same process.
    void TearDown() override { cg::setClock(nullptr); }
};

// Fills one layout per case and checks the same caption, but possibly different bank codes, on the
// four parts. The correspondent bank matters as much as the bank: 237 gives 237-2 with 229 or with
// none, but 237-4 with 707, and the long caption of 237 appears only when there is no
// correspondent.
TEST_F(Leiaute, CodigoDoBancoELocalDePagamentoPorBanco)
{
    struct Caso {
        const char* banco;
        const char* correspondente;
        // One entry per part, since they can differ within a slip: 094 expects 094-9 on the
        // delivery copy and 094-1 on the other three.
        const char* codigos[4];          // delivery, payer's receipt, registration, compensation
        const char* local;
    };
    const Caso casos[] = {
        {"237", "229", {"237-2", "237-2", "237-2", "237-2"}, "Local de Pagamento"},
        {"237", "707", {"237-4", "237-4", "237-4", "237-4"}, "Local de Pagamento"},
        {"237", "", {"237-2", "237-2", "237-2", "237-2"},
         "Local de Pagamento (Pagável preferencialmente em qualquer Agência BRADESCO S.A.)"},
        {"094", "", {"094-9", "094-1", "094-1", "094-1"},
         "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"},
        {"748", "", {"748-X", "748-X", "748-X", "748-X"},
         "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"},
        {"329", "", {"329-8", "329-8", "329-8", "329-8"}, "Local de Pagamento"},
        {"341", "", {"341-7", "341-7", "341-7", "341-7"},
         "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
        {"399", "", {"399-9", "399-9", "399-9", "399-9"},
         "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
        {"409", "", {"409-0", "409-0", "409-0", "409-0"},
         "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
        {"001", "", {"001-9", "001-9", "001-9", "001-9"}, "Local de Pagamento"},
        {"004", "", {"004-3", "004-3", "004-3", "004-3"},
         "Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO DO NORDESTE)"},
    };
    for (const Caso& caso : casos) {
        // The trace names the correspondent as well as the bank, because 237 occurs three times in
        // the table and the bank alone would not tell which row failed.
        SCOPED_TRACE(std::string(caso.banco) + "/" + caso.correspondente);
        TbsTitulo t;
        preencherTitulo(t, caso.banco);
        todasAsPartes(t);
        // Set after preencherTitulo so that the case's value is the one in force when the layout
        // is filled, including the empty one.
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(caso.correspondente);
        TBoleto l;
        PreencherBoleto(t, l);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(texto(l, QStringLiteral("txtCodigoBanco") + kSufixos[p]), QString::fromLatin1(caso.codigos[p]));
            // The captions hold accented letters, so they are read as UTF-8; fromLatin1 would turn
            // each accented letter into two characters and the comparison would fail. The bank
            // codes are plain ASCII, where both give the same result.
            EXPECT_EQ(texto(l, QStringLiteral("lblLocalPagamento") + kSufixos[p]), QString::fromUtf8(caso.local));
        }
    }
}

// Covers the three kinds of header: a logo alone (341), a logo together with the name (399, 356)
// and a name alone (004, 594, 237). It also checks the font size of the name and, where it
// matters, the stacking order.
TEST_F(Leiaute, CabecalhoComLogoOuNome)
{
    struct Caso {
        const char* banco;
        const char* logo;                // logo of the compensation slip with a picture, or none
        const char* nome;                // bank-name label of the compensation slip
        // Compared even when a logo stands in for it: 341 expects an empty text here, not a hidden
        // label.
        int pontos;
    };
    const Caso casos[] = {
        {"341", "imgNomeBancoItau3", "", 10},
        {"399", "imgNomeBanco03", "HSBC", 10},
        {"356", "imgNomeBancoReal3", "Banco Real ABN AMRO", 10},
        {"004", nullptr, "BANCO DO NORDESTE", 8},
        {"594", nullptr, "ASA", 19},
        {"237", nullptr, "BRADESCO S.A.", 10},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banco);
        TbsTitulo t;
        preencherTitulo(t, caso.banco);
        TBoleto l;
        PreencherBoleto(t, l);
        // Goes through every logo of the compensation slip, so the test fails if a second picture
        // is loaded beside the expected one. With no logo in the case, all of them must be without
        // an image.
        for (const TBoletoLayout::Logo& logo : l.Logos(TParteBoleto::Compensacao))
            EXPECT_EQ(!logo.item->image.isNull(), caso.logo && logo.item->name == QLatin1String(caso.logo))
                << logo.item->name.toStdString();
        const cg::report::Item& nome = l[QStringLiteral("txtNomeBanco3")];
        EXPECT_EQ(nome.text, QString::fromUtf8(caso.nome));
        EXPECT_EQ(nome.font.pointSize(), caso.pontos);
        // A logo that replaces the name, and the name "ASA", go over the rest of the slip.
        const cg::report::Item* frente = QByteArray(caso.banco) == "594" ? &nome
                                       : caso.logo && QByteArray(caso.nome).isEmpty() ? l.Componente(QLatin1String(caso.logo))
                                                                                      : nullptr;
        // Null for 399, 356, 004 and 237, whose stacking order is not checked.
        if (frente) {
            // The last item of the band is the one painted over the others. The addresses are
            // compared, so it has to be that very item and not one that looks like it.
            EXPECT_EQ(l.bandDetalhe().items().back().get(), frente);
        }
    }
}

// Each case starts from the same base title, changes it through ajuste and expects the same list
// in the memos of the receipt, the registration copy and the compensation slip.
TEST_F(Leiaute, LinhasDeInstrucao)
{
    struct Caso {
        const char* descricao;
        const char* banco;
        // Goes to GeraObsevacaoPadraoVariaveis. With 1 the lines derived from dates and amounts
        // are written; with 0 they are left out even when the title has those values.
        int padrao;
        // A plain function pointer, so the lambdas in the table must capture nothing.
        void (*ajuste)(TbsTitulo&);
        QStringList linhas;
    };
    const Caso casos[] = {
        {"desconto sem data", "237", 1, [](TbsTitulo& t) { t.ValorDesconto = Currency(10); },
         {QStringLiteral("Conceder desconto de R$ 10,00")}},
        {"todas as linhas padrao", "237", 1,
         [](TbsTitulo& t) {
             // The expected lines follow a fixed order: protest, rebate, discount, interest, then
             // the title's own text. The rebate runs to the due date, 15/03/2025, while the
             // discount has its own date, 12/03/2025; without DataDesconto, as in the first case,
             // the discount line ends after the amount.
             t.DataProtesto = QDateTime(QDate(2025, 4, 1), QTime());
             t.ValorAbatimento = Currency(1234.5);
             t.ValorDesconto = Currency(10);
             t.DataDesconto = QDateTime(QDate(2025, 3, 12), QTime());
             t.ValorMoraJuros = Currency(0.41);
             t.Instrucoes = {QStringLiteral("Não receber após 30 dias")};
         },
         {QStringLiteral("Protestar em 01/04/2025"),
          QStringLiteral("Conceder abatimento de R$ 1.234,50 para pagamento até 15/03/2025"),
          QStringLiteral("Conceder desconto de R$ 10,00 para pagamento até 12/03/2025"),
          QStringLiteral("Cobrar juros de R$ 0,41 por dia de atraso"),
          QStringLiteral("Não receber após 30 dias")}},
        {"329: as do titulo antes", "329", 1,
         [](TbsTitulo& t) {
             // For 329 the title's own instruction comes before the derived ones. The 001 case
             // below has the same input and expects the reverse order, so the two together pin the
             // exception for 329.
             t.DataProtesto = QDateTime(QDate(2025, 4, 1), QTime());
             t.Instrucoes = {QStringLiteral("Linha do título")};
         },
         {QStringLiteral("Linha do título"), QStringLiteral("Protestar em 01/04/2025")}},
        {"001: as do titulo depois", "001", 1,
         [](TbsTitulo& t) {
             t.DataProtesto = QDateTime(QDate(2025, 4, 1), QTime());
             t.Instrucoes = {QStringLiteral("Linha do título")};
         },
         {QStringLiteral("Protestar em 01/04/2025"), QStringLiteral("Linha do título")}},
        {"sem linhas padrao", "237", 0,
         [](TbsTitulo& t) {
             // Both values would give a line with the flag at 1, as the cases above show, so the
             // empty list proves that the flag suppresses them and not that there was nothing to
             // write.
             t.DataProtesto = QDateTime(QDate(2025, 4, 1), QTime());
             t.ValorDesconto = Currency(10);
         },
         {}},
        {"correspondente 320", "237", 0,
         [](TbsTitulo& t) {
             // With correspondent 320 three lines about the assignor are written although the flag
             // is 0. The address is put together from the separate fields, and the postal code and
             // CNPJ appear as bare digits, 79000000 and 12345678000199, without punctuation.
             TbsCedente& c = t.Cedente;
             c.ContaBancaria.BancoCorrespondente = QStringLiteral("320");
             c.RazaoSocial = QStringLiteral("Frigorífico Boa Vista Ltda");
             c.Endereco.Rua = QStringLiteral("Av. Brasil");
             c.Endereco.Numero = QStringLiteral("500");
             c.Endereco.CEP = QStringLiteral("79000000");
             c.Endereco.Bairro = QStringLiteral("Centro");
             c.Endereco.Cidade = QStringLiteral("Campo Grande");
             c.Endereco.Estado = QStringLiteral("MS");
         },
         {QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a Frigorífico Boa Vista Ltda"),
          QStringLiteral("Frigorífico Boa Vista Ltda CNPJ: 12345678000199"),
          QStringLiteral("Av. Brasil, 500 - 79000000 Centro Campo Grande MS")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TbsTitulo t;
        preencherTitulo(t, caso.banco);
        t.GeraObsevacaoPadraoVariaveis = caso.padrao;
        // txtInstrucoes2 belongs to the registration copy, so that part is switched on before its
        // memo is read.
        t.ImprimeFichaRegistro = tSim;
        caso.ajuste(t);
        TBoleto l;
        PreencherBoleto(t, l);
        // The whole list is compared, so an extra, missing or moved line fails the case.
        for (const char* memo : {"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"})
            EXPECT_EQ(l.Linhas(QLatin1String(memo)), caso.linhas) << memo;
    }
}

// Runs the same title with and without registration. The registered run shows that the boxes do
// get values, so the empty texts of the other run come from the rule and not from empty input.
TEST_F(Leiaute, Banco341SemRegistroApagaCarteiraEValores)
{
    for (int registrada : {0, 1}) {
        SCOPED_TRACE(registrada);
        TbsTitulo t;
        preencherTitulo(t, "341");
        todasAsPartes(t);
        t.CobrancaRegistrada = registrada;
        t.Carteira = QStringLiteral("109");
        // Distinct non-zero amounts, so that a value landing in the wrong box would be noticed.
        t.DescontoAbatimento = Currency(5);
        t.ValorCobrado = Currency(118.45);
        t.ValorOutrosCreditos = Currency(1.5);
        TBoleto l;
        PreencherBoleto(t, l);
        // The delivery copy is left out here; the rule is checked on the receipt, the registration
        // copy and the compensation slip.
        for (const QString& s : {QString(), QStringLiteral("2"), QStringLiteral("3")}) {
            const bool vazio = registrada == 0;
            EXPECT_EQ(texto(l, "txtCarteira" + s), vazio ? QString() : QStringLiteral("109"));
            EXPECT_EQ(texto(l, "txtValorDescontoAbatimento" + s), vazio ? QString() : QStringLiteral("5,00"));
            EXPECT_EQ(texto(l, "txtValorCobrado" + s), vazio ? QString() : QStringLiteral("118,45"));
            // The other credits, 1.5, go to the box whose name ends in B; txtValorMoraMulta stays
            // empty in both runs. For the discount it is the other way round: the box without B is
            // filled and the one with B is empty.
            EXPECT_EQ(texto(l, "txtValorMoraMultaB" + s), vazio ? QString() : QStringLiteral("1,50"));
            // The captions of the deductions and additions are cleared together with the values,
            // so an unregistered slip has no label over an empty box.
            EXPECT_EQ(texto(l, "lblOutrasDeducoes" + s), vazio ? QString() : QStringLiteral("(-) Outras Deduções"));
            EXPECT_EQ(texto(l, "lblOutrosAcrescimos" + s), vazio ? QString() : QStringLiteral("(+) Outros Acréscimos"));
            EXPECT_EQ(texto(l, "txtValorDescontoAbatimentoB" + s), QString());
            EXPECT_EQ(texto(l, "txtValorMoraMulta" + s), QString());
        }
    }
}

// Fills three layouts from one title that is changed in between. Each fill gets a new layout
// object, so nothing written by an earlier fill can make a later check pass.
TEST_F(Leiaute, CaixasDoBoletoGeral)
{
    TbsTitulo t;
    preencherTitulo(t, "237");
    t.AceiteDocumento = adSim;
    t.Cedente.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 5");
    t.SacadoAvalista.Nome = QStringLiteral("Agropecuária Avalista");
    t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("11222333000181");
    TBoleto l;
    PreencherBoleto(t, l);
    EXPECT_EQ(texto(l, "txtDataVencimento3"), QStringLiteral("15/03/2025"));
    EXPECT_EQ(texto(l, "txtDataDocumento3"), QStringLiteral("01/03/2025"));
    EXPECT_EQ(texto(l, "txtDataProcessamento3"), QStringLiteral("10/03/2025"));
    EXPECT_EQ(texto(l, "txtValorDocumento3"), QStringLiteral("123,45"));
    EXPECT_EQ(texto(l, "txtAceite3"), QStringLiteral("S"));
    EXPECT_EQ(texto(l, "txtEspecieMoeda3"), QStringLiteral("R$"));
    EXPECT_EQ(texto(l, "txtCIP3"), QStringLiteral("123"));
    // Compared with each other and not with a literal: the point is that both boxes carry the same
    // number, whatever its format.
    EXPECT_EQ(texto(l, "txtNossoNumero3"), texto(l, "txtCodigoBaixa3"));
    // The payer, guarantor and beneficiary names are printed in capitals, accents included. The
    // beneficiary's address and the report title keep the letters as stored.
    EXPECT_EQ(texto(l, "txtSacadoNome3"), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(texto(l, "txtSacadoCPFCGC3"), QStringLiteral("CPF: 123.456.789-09"));
    EXPECT_EQ(texto(l, "txtSacadoRuaNumeroComplemento3"), QStringLiteral("RUA DAS FLORES, 10   SALA 2"));
    EXPECT_EQ(texto(l, "txtSacadoCEPBairroCidadeEstado3"),
              QStringLiteral("79000-123    CENTRO    CAMPO GRANDE    MS"));
    EXPECT_EQ(texto(l, "txtSacadoAvalistaNome3"), QStringLiteral("AGROPECUÁRIA AVALISTA"));
    EXPECT_EQ(texto(l, "txtSacadoAvalistaCPFCGC"), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(texto(l, "txtNomeCedente3"), QStringLiteral("FRIGORÍFICO BOA VISTA LTDA"));
    EXPECT_TRUE(l["txtEnderecoCedente3"].visible);
    EXPECT_EQ(texto(l, "txtEnderecoCedente"), QStringLiteral("Rodovia BR-163, km 5"));
    // Spacing is part of the comparison: this title has a leading blank and two blanks before the
    // bank name, unlike the one expected in Banco399SemRegistro.
    EXPECT_EQ(l.ReportTitle(), QStringLiteral(" Cobrança - NF-1001  BRADESCO S.A. - Sacado: José da Silva"));

    // The compensation slip carries the typed line and the bar code of the title.
    const std::unique_ptr<TbsCobCodBar> codigo = t.CodigoBarra();
    // The expected values come from the same title, so this checks that they reach the right
    // items, not that the digits are correct. The bar code item keeps its code in text, which is
    // why texto can read it.
    EXPECT_EQ(texto(l, "txtLinhaDigitavel3"), codigo->LinhaDigitavel());
    EXPECT_EQ(texto(l, "imgCodigoBarras3"), codigo->Codigo);

    // Another payer: a company, then a number as stored; a guarantor without a name blanks its
    // caption.
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    // The type of registration picks the prefix and the punctuation: 11222333000181 becomes CNPJ:
    // 11.222.333/0001-81.
    t.Sacado.NumeroCPFCGC = QStringLiteral("11222333000181");
    // The guarantor's number is left in place on purpose of the check below: its box must come out
    // empty too, which shows that the name alone decides whether the guarantor is printed.
    t.SacadoAvalista.Nome.clear();
    t.Cedente.EnderecoCedente.clear();
    TBoleto l2;
    PreencherBoleto(t, l2);
    EXPECT_EQ(texto(l2, "txtSacadoCPFCGC"), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(texto(l2, "lblSacadoAvalista3"), QString());
    EXPECT_EQ(texto(l2, "txtSacadoAvalistaCPFCGC3"), QString());
    // An empty address hides the item; with an address, as in the first fill, the same item is
    // visible.
    EXPECT_FALSE(l2["txtEnderecoCedente3"].visible);
    // For this type the number is printed as stored, with no prefix and no punctuation, so letters
    // such as those in EXT-99 pass through.
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.NumeroCPFCGC = QStringLiteral("EXT-99");
    TBoleto l3;
    PreencherBoleto(t, l3);
    EXPECT_EQ(texto(l3, "txtSacadoCPFCGC3"), QStringLiteral("EXT-99"));
}

// Checks the prepared pages, not the layout, for the four combinations of the two optional parts.
TEST_F(Leiaute, PartesImpressas)
{
    struct Caso {
        TImprimeComprovanteEntrega entrega;
        TImprimeFichaRegistro registro;
    };
    for (const Caso caso : {Caso{aNao, tNao}, Caso{aSim, tNao}, Caso{aNao, tSim}, Caso{aSim, tSim}}) {
        TbsTitulo t;
        preencherTitulo(t, "237");
        t.ImprimeComprovanteEntrega = caso.entrega;
        t.ImprimeFichaRegistro = caso.registro;
        TBoleto l;
        PreencherBoleto(t, l);
        const cg::report::Document d = l.Preparar();
        QStringList codigos;
        // Each part prints one bank code, so the names of those items, taken in page order, tell
        // which parts came out and in what sequence.
        for (const cg::report::Page& pagina : d.pages)
            for (const cg::report::PageItem& item : pagina.items)
                if (item.name.startsWith(QStringLiteral("txtCodigoBanco")))
                    codigos << item.name;
        QStringList esperado;
        if (caso.entrega == aSim)
            esperado << QStringLiteral("txtCodigoBancoEntrega");
        esperado << QStringLiteral("txtCodigoBanco");
        if (caso.registro == tSim)
            esperado << QStringLiteral("txtCodigoBanco2");
        esperado << QStringLiteral("txtCodigoBanco3");
        EXPECT_EQ(codigos, esperado);
        // Only all four parts together are too tall for one page.
        EXPECT_EQ(d.pages.size(), caso.entrega == aSim && caso.registro == tSim ? 2 : 1);
    }
}

// Only the value 1 shows the typed line on the receipt; 0 and an empty setting both hide it. The
// caption changes with it: lblReciboPagador goes with the line, lblReciboSacado takes its place
// otherwise.
TEST_F(Leiaute, LinhaDigitavelNoReciboDoPagador)
{
    for (const char* valor : {"1", "0", ""}) {
        SCOPED_TRACE(valor);
        TbsTitulo t;
        preencherTitulo(t, "237");
        t.Cedente.LinhaDigitavelRecibPagador = QString::fromLatin1(valor);
        TBoleto l;
        PreencherBoleto(t, l);
        const bool mostra = QLatin1String(valor) == QLatin1String("1");
        EXPECT_EQ(l["txtLinhaDigitavel"].visible, mostra);
        // When hidden, the item must also be empty, so the line is not left behind in an invisible
        // component.
        EXPECT_EQ(texto(l, "txtLinhaDigitavel"), mostra ? t.CodigoBarra()->LinhaDigitavel() : QString());
        EXPECT_EQ(l["lblReciboSacado"].visible, !mostra);
        EXPECT_EQ(l["lblReciboPagador"].visible, mostra);
        // The one shown lies over every other item of the receipt, the hidden one under them.
        const auto& itens = l.QRSubDetail1().items();
        // These two share a place in the stacking order and swap ends: the last item of the band
        // is drawn on top and the first one at the bottom.
        const cg::report::Item& frente = mostra ? l["txtLinhaDigitavel"] : l["lblReciboSacado"];
        const cg::report::Item& fundo = mostra ? l["lblReciboSacado"] : l["txtLinhaDigitavel"];
        EXPECT_EQ(itens.back().get(), &frente);
        EXPECT_EQ(itens.front().get(), &fundo);
    }
}

// The picture needs both the setting and a non-empty code. The second and third cases drop one of
// the two, and in both the layout must look as it does without a QR code.
TEST_F(Leiaute, QrCodePix)
{
    struct Caso {
        int gerar;
        const char* texto;
        bool mostra;
    };
    for (const Caso caso : {Caso{1, "00020101021226", true}, Caso{1, "", false}, Caso{0, "00020101021226", false}}) {
        TbsTitulo t;
        preencherTitulo(t, "341");
        t.ImprimeFichaRegistro = tSim;
        t.EmissaoQrCode.Gerar = caso.gerar;
        t.QRCodePix.QrCode = QString::fromLatin1(caso.texto);
        TBoleto l;
        PreencherBoleto(t, l);
        for (const char* s : {"", "2", "3"}) {
            const cg::report::Item& qr = l[QStringLiteral("ImgQRCode") + QLatin1String(s)];
            const cg::report::Item& memo = l[QStringLiteral("txtInstrucoes") + QLatin1String(s)];
            EXPECT_EQ(qr.visible, caso.mostra);
            // A hidden picture must hold no image at all.
            EXPECT_EQ(qr.image.isNull(), !caso.mostra);
            // The instruction memo narrows from 502 to 368, which is 134 less, and its font drops
            // from 7 to 6 points exactly when the picture shows. The figures pass through
            // TBoletoLayout::mm before the comparison, so a tiny tolerance absorbs floating-point
            // rounding.
            EXPECT_NEAR(memo.rect.width(), TBoletoLayout::mm(caso.mostra ? 368 : 502), 1e-9);
            EXPECT_EQ(memo.font.pointSize(), caso.mostra ? 6 : 7);
        }
    }
}

// Filling must stop with an error when the number cannot be used. Blank and all-zero numbers share
// one message that quotes the value, while 12A fails as a non-numeric value with another message.
TEST_F(Leiaute, NossoNumeroInvalido)
{
    struct Caso {
        const char* nossoNumero;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "Nosso Número em branco ou Inválido ()!"},
        {"0000", "Nosso Número em branco ou Inválido (0000)!"},
        {"12A", "'12A' não é um valor numérico válido."},
    };
    for (const Caso& caso : casos) {
        TbsTitulo t;
        preencherTitulo(t, "237");
        t.NossoNumero = QString::fromLatin1(caso.nossoNumero);
        TBoleto l;
        try {
            PreencherBoleto(t, l);
            // Reached only when nothing was thrown; without it a fill that accepts the bad number
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << caso.nossoNumero;
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
}

// Registration changes the layout for 399 but not for 104, which is why both banks appear with 0
// and with 1.
TEST_F(Leiaute, EscolhaDoLeiaute)
{
    struct Caso {
        const char* banco;
        int registrada;
        TVarianteBoleto variante;
    };
    const Caso casos[] = {
        {"399", 0, TVarianteBoleto::SemRegistro}, {"399", 1, TVarianteBoleto::Geral},
        {"104", 0, TVarianteBoleto::Banco104},    {"104", 1, TVarianteBoleto::Banco104},
        {"021", 1, TVarianteBoleto::Banco021},    {"237", 1, TVarianteBoleto::Geral},
    };
    for (const Caso& caso : casos) {
        TbsTitulo t;
        preencherTitulo(t, caso.banco);
        t.CobrancaRegistrada = caso.registrada;
        // The registration flag has to be set before this call, since the layout is chosen inside
        // it from the state of the title.
        EXPECT_EQ(bsCriarLayoutBoleto(t)->Variante(), caso.variante) << caso.banco << "/" << caso.registrada;
    }
}

// This layout leaves several boxes empty that the general one fills, and drops some components
// altogether. The title is given values for them where possible, so that the empty texts mean
// something.
TEST_F(Leiaute, Banco399SemRegistro)
{
    TbsTitulo t;
    preencherTitulo(t, "399");
    todasAsPartes(t);
    t.CobrancaRegistrada = 0;
    t.Parcela = QStringLiteral("2/3");
    // Accepted on purpose of the check on txtAceite, which must stay empty here although the
    // general layout prints S for the same value.
    t.AceiteDocumento = adSim;
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    // The two address lines expected below hold just these two values: the street goes to the
    // first line and the complement to the one named for postal code and state.
    t.Cedente.Endereco.Rua = QStringLiteral("Av. Brasil, 500");
    t.Cedente.Endereco.Complemento = QStringLiteral("79000-000 MS");
    TBoletoSemRegistro l;
    PreencherBoletoSemRegistro(t, l);
    for (const QString& s : {QString(), QStringLiteral("2"), QStringLiteral("3")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(texto(l, "txtAgenciaCodigoCedente" + s), QStringLiteral("7654321"));
        EXPECT_EQ(texto(l, "txtNossoNumero" + s), QStringLiteral("12345678"));
        EXPECT_EQ(texto(l, "txtEspecieDocumento" + s), QString());
        EXPECT_EQ(texto(l, "txtAceite" + s), QString());
        EXPECT_EQ(texto(l, "txtDataProcessamento" + s), QString());
        EXPECT_EQ(texto(l, "txtCodigoBaixa" + s), QString());
        // The currency is spelled REAL in this layout, where the general one prints R$.
        EXPECT_EQ(texto(l, "txtEspecieMoeda" + s), QStringLiteral("REAL"));
        EXPECT_EQ(texto(l, "txtParcela" + s), QStringLiteral("2/3"));
        EXPECT_EQ(texto(l, "txtNomeBanco" + s), QStringLiteral("HSBC"));
        EXPECT_EQ(texto(l, "txtNomeCedente" + s), QStringLiteral("FRIGORÍFICO BOA VISTA LTDA CNPJ: 12345678000199"));
        EXPECT_EQ(texto(l, "lblSacado" + s), QStringLiteral("Sacado"));
    }
    // The delivery copy differs from the other three parts: it does show the processing date,
    // which the loop above requires to be empty elsewhere. That is why it is checked outside the
    // loop.
    EXPECT_EQ(texto(l, "txtDataProcessamentoEntrega"), QStringLiteral("10/03/2025"));
    EXPECT_EQ(texto(l, "txtEspecieMoedaEntrega"), QStringLiteral("REAL"));
    EXPECT_EQ(texto(l, "txtCodigoBancoEntrega"), QStringLiteral("399-9"));
    EXPECT_EQ(texto(l, "txtCedenteRuaNumeroComplementoBairro"), QStringLiteral("Av. Brasil, 500"));
    EXPECT_EQ(texto(l, "txtCedenteCEPEstado"), QStringLiteral("79000-000 MS"));
    EXPECT_FALSE(l["imgNomeBanco03"].image.isNull());
    // The layout also has a logo of another bank, and it must stay without an image.
    EXPECT_TRUE(l["imgNomeBancoReal3"].image.isNull());
    // These components do not exist in this layout, which is a stronger condition than being
    // hidden. Code shared between layouts has to allow for a null result from Componente.
    EXPECT_EQ(l.Componente(QStringLiteral("txtLinhaDigitavel")), nullptr);
    EXPECT_EQ(l.Componente(QStringLiteral("txtCIP3")), nullptr);
    EXPECT_EQ(l.ReportTitle(), QStringLiteral("Cobrança - NF-1001 - HSBC - Sacado: José da Silva"));
}

// The responsibility setting of the account changes only the caption of the instructions; the
// other checks must hold for both values.
TEST_F(Leiaute, Banco104)
{
    for (const char* responsabilidade : {"S", "N"}) {
        SCOPED_TRACE(responsabilidade);
        TbsTitulo t;
        preencherTitulo(t, "104");
        todasAsPartes(t);
        t.Cedente.ContaBancaria.BoletoResponsabilidade = QString::fromLatin1(responsabilidade);
        TBoleto104 l;
        PreencherBoleto104(t, l);
        const bool avalista = QLatin1String(responsabilidade) == QLatin1String("S");
        EXPECT_EQ(texto(l, "lblInstrucoes"),
                  avalista ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)")
                           : QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)"));
        EXPECT_EQ(texto(l, "lblInstrucoes3"), texto(l, "lblInstrucoes"));
        // Checked apart from the other two captions because, for S, the registration copy's text
        // has a full stop before the closing parenthesis.
        EXPECT_EQ(texto(l, "lblInstrucoes2"),
                  avalista ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                           : QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)"));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(texto(l, "lblLocalPagamento" + kSufixos[p]), QStringLiteral("Local de Pagamento"));
            // The name is empty on all four parts because this bank is shown by its logo, which is
            // checked just below on the compensation slip.
            EXPECT_EQ(texto(l, "txtNomeBanco" + kSufixos[p]), QString());
            EXPECT_EQ(texto(l, "txtCodigoBanco" + kSufixos[p]), QStringLiteral("104-0"));
        }
        EXPECT_FALSE(l["imgNomeBanco3"].image.isNull());
        // The typed line is in an item with suffix 4, which is not in kSufixos, so a loop over the
        // parts would miss it.
        EXPECT_EQ(texto(l, "txtLinhaDigitavel4"), t.CodigoBarra()->LinhaDigitavel());
        EXPECT_EQ(l.Componente(QStringLiteral("txtCIP3")), nullptr);
        EXPECT_EQ(l.Componente(QStringLiteral("ImgQRCode3")), nullptr);
    }
}

// Building the bar code sets the ASBACE key of bank 021; every key line shows the key of this
// title, even when the payer's receipt does not show the typed line.
TEST_F(Leiaute, Banco021ChaveAsbace)
{
    // The setting 0 matters most: the typed line is then not shown on the receipt, so the key must
    // not depend on that step having built the bar code first.
    for (const char* recibo : {"0", "1"}) {
        SCOPED_TRACE(recibo);
        TbsTitulo t;
        preencherTitulo(t, "021");
        t.ImprimeFichaRegistro = tSim;
        t.Cedente.LinhaDigitavelRecibPagador = QString::fromLatin1(recibo);
        t.Cedente.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 5");
        // Makes sure the key is not already there, so that the texts found later can only come
        // from the filling itself.
        ASSERT_TRUE(t.ChaveASBACE.isEmpty());
        TBoleto021 l;
        PreencherBoleto021(t, l);
        // Skipping the first 19 of the 44 digits of a bank slip's bar code leaves the 25 of the
        // free field, which is what the key lines must show after their caption.
        const QString campoLivre = t.CodigoBarra()->Codigo.mid(19);
        for (const char* nome : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
            EXPECT_EQ(texto(l, QLatin1String(nome)), QStringLiteral("CHAVE ASBACE: ") + campoLivre) << nome;
        // The address shows on the payer's receipt and the registration copy only.
        EXPECT_TRUE(l["txtEnderecoCedente"].visible);
        EXPECT_TRUE(l["txtEnderecoCedente2"].visible);
        EXPECT_FALSE(l["txtEnderecoCedente3"].visible);
        EXPECT_EQ(texto(l, "txtEnderecoCedente3"), QString());
        EXPECT_FALSE(l["imgNomeBancoBanestes3"].image.isNull());
        EXPECT_EQ(l.Componente(QStringLiteral("txtNomeBanco3")), nullptr);
        EXPECT_EQ(texto(l, "txtCodigoBanco3"), QStringLiteral("021-3"));
    }
}

// The correspondent decides what follows the beneficiary's name: 707 adds the bank's name on all
// four parts, 637 adds the CNPJ on all but the delivery copy, and none adds nothing. The delivery
// copy therefore has its own expected text.
TEST_F(Leiaute, NomeDoBeneficiarioPorCorrespondente)
{
    struct Caso {
        const char* correspondente;
        const char* entrega;
        const char* demais;
    };
    const Caso casos[] = {
        {"707", "FRIGORÍFICO BOA VISTA LTDA / BANCO DAYCOVAL S.A", "FRIGORÍFICO BOA VISTA LTDA / BANCO DAYCOVAL S.A"},
        {"637", "FRIGORÍFICO BOA VISTA LTDA", "FRIGORÍFICO BOA VISTA LTDA      CNPJ: 12345678000199"},
        {"", "FRIGORÍFICO BOA VISTA LTDA", "FRIGORÍFICO BOA VISTA LTDA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.correspondente);
        TbsTitulo t;
        preencherTitulo(t, "001");
        todasAsPartes(t);
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(caso.correspondente);
        TBoleto l;
        PreencherBoleto(t, l);
        EXPECT_EQ(texto(l, "txtNomeCedenteEntrega"), QString::fromUtf8(caso.entrega));
        for (const char* s : {"", "2", "3"})
            EXPECT_EQ(texto(l, QStringLiteral("txtNomeCedente") + QLatin1String(s)), QString::fromUtf8(caso.demais));
    }
}


// The printed slip as a clerk reads it, on the page model of every layout and bank: each caption
// and each value lies inside one box of the ruled grid (no line crosses it), its text as measured
// in its font fits its box, is tall enough for its font, overlaps no other text, and every value
// sits below a caption of its box, never beside one.
namespace grade {

// Slack for rounding in every comparison below: an overlap or overrun counts only when it is
// larger than this.
constexpr double kTolerancia = 0.15;   // mm

// A ruled line by its two end points, in millimetres on the page. They may come in either order,
// so the code takes the smaller and larger of each pair.
struct Linha {
    double x1, y1, x2, y2;
    // Whatever is not horizontal is treated as vertical and judged by x1 alone, so the checks hold
    // only for lines parallel to the page edges.
    bool horizontal() const { return std::abs(y1 - y2) < 0.01; }
};

// Whether the line passes through the inside of the box.
bool cruza(const Linha& l, const QRectF& r)
{
    // Shrinking the box lets a line run along its border. With a top at 10, a line at 10.1 does
    // not count because the inside starts at 10.15, while one at 10.2 does.
    const QRectF dentro = r.adjusted(kTolerancia, kTolerancia, -kTolerancia, -kTolerancia);
    // Being at the right height is not enough: the line must also reach into the box sideways, so
    // one that ends at the box's edge does not cross it.
    if (l.horizontal())
        return l.y1 > dentro.top() && l.y1 < dentro.bottom() && std::max(l.x1, l.x2) > dentro.left()
            && std::min(l.x1, l.x2) < dentro.right();
    return l.x1 > dentro.left() && l.x1 < dentro.right() && std::max(l.y1, l.y2) > dentro.top()
        && std::min(l.y1, l.y2) < dentro.bottom();
}

// The box of the grid around a point: the nearest lines above, below, left and right of it.
QRectF caixa(const QList<Linha>& linhas, const QPointF& p, const QSizeF& pagina)
{
    // Starts from the page edges, so on a side without a line the box ends at the edge of the
    // page.
    double topo = 0, baixo = pagina.height(), esquerda = 0, direita = pagina.width();
    for (const Linha& l : linhas) {
        // Only lines that pass directly above or below the point count. With lines at 20 and 30
        // and a point at 24, the top becomes 20 and the bottom 30; a line at 22 that stops short
        // of the point is ignored.
        if (l.horizontal() && p.x() > std::min(l.x1, l.x2) && p.x() < std::max(l.x1, l.x2)) {
            if (l.y1 <= p.y())
                topo = std::max(topo, l.y1);
            else
                baixo = std::min(baixo, l.y1);
        } else if (!l.horizontal() && p.y() > std::min(l.y1, l.y2) && p.y() < std::max(l.y1, l.y2)) {
            if (l.x1 <= p.x())
                esquerda = std::max(esquerda, l.x1);
            else
                direita = std::min(direita, l.x1);
        }
    }
    // Two points in the same cell pick the same lines and so get equal rectangles. verificar
    // relies on this to decide whether a caption and a value share a box.
    return QRectF(QPointF(esquerda, topo), QPointF(direita, baixo));
}

// Collects the lines and the texts of the page first, then tests each text against both. The
// result is one string with all failures, empty when the page passes, so a single run shows
// everything wrong on a page.
QString verificar(const cg::report::Page& pagina, const QSizeF& tamanho, const QRectF& margens)
{
    QList<Linha> linhas;
    QList<const cg::report::PageItem*> textos;
    // Blank texts are left out: a caption that a rule emptied must not count as a caption or as an
    // overlap.
    for (const cg::report::PageItem& item : pagina.items) {
        if (item.kind == cg::report::ItemKind::Line)
            linhas.append({item.rect.left(), item.rect.top(), item.rect.right(), item.rect.bottom()});
        else if (item.kind == cg::report::ItemKind::Text && !item.text.trimmed().isEmpty())
            textos.append(&item);
    }
    QStringList falhas;
    // Unnamed items are identified by the first 30 characters of their text, in quotes, so that
    // the message still points to something on the page.
    const auto nome = [](const cg::report::PageItem* i) {
        return (i->name.isEmpty() ? QStringLiteral("\"") + i->text.left(30) + u'"' : i->name);
    };
    for (const cg::report::PageItem* t : textos) {
        for (const Linha& l : linhas)
            if (cruza(l, t->rect)) {
                falhas << QStringLiteral("%1 cruza uma linha").arg(nome(t));
                // One report per text is enough, however many lines cross it.
                break;
            }
        // The text as drawn, measured in its font: as wide as its box at most (wider, it is
        // cut), inside the grid's box around it and inside the page's margins.
        const QRectF desenho = reporttest::textExtent(*t);
        if (desenho.width() > t->rect.width() + kTolerancia)
            falhas << QStringLiteral("%1 cortado (%2 de %3 mm)")
                          .arg(nome(t))
                          .arg(desenho.width(), 0, 'f', 1)
                          .arg(t->rect.width(), 0, 'f', 1);
        // Found from the centre of the item's own rectangle, then cut to the margins, so text in a
        // box that is open to the page edge must still stay within the printable area.
        const QRectF grade = caixa(linhas, t->rect.center(), tamanho) & margens;
        if (desenho.left() < grade.left() - kTolerancia || desenho.right() > grade.right() + kTolerancia)
            falhas << QStringLiteral("%1 sai da caixa").arg(nome(t));
        // A point is 1/72 inch and an inch is 25.4 mm, so a 7 point font needs about 2.47 mm and a
        // 10 point font about 3.53 mm.
        const double alturaFonte = t->font.pointSizeF() * 25.4 / 72;
        if (!t->wordWrap && t->rect.height() + kTolerancia < alturaFonte)
            falhas << QStringLiteral("%1 mais baixo que a sua fonte").arg(nome(t));
        for (const cg::report::PageItem* o : textos) {
            const QRectF comum = o->rect.intersected(t->rect);
            // Comparing the addresses reports each pair once and keeps a text from being compared
            // with itself. The overlap must exceed the tolerance in both directions, so texts that
            // merely touch pass.
            if (o < t && comum.width() > kTolerancia && comum.height() > kTolerancia)
                falhas << QStringLiteral("%1 sobre %2").arg(nome(t), nome(o));
        }
        // The name prefix separates values from captions; the remaining checks apply to values
        // only.
        if (!t->name.startsWith(QLatin1String("txt")))
            continue;
        // A value never shares a line with a caption of its box, and a box with captions has one
        // above each of its values.
        const QRectF minha = caixa(linhas, t->rect.center(), tamanho);
        bool temLegenda = false, legendaAcima = false;
        for (const cg::report::PageItem* r : textos) {
            // Everything in the same box whose name does not begin with txt counts as a caption,
            // including unnamed texts.
            if (r->name.startsWith(QLatin1String("txt")) || caixa(linhas, r->rect.center(), tamanho) != minha)
                continue;
            temLegenda = true;
            // One caption that ends above the value is enough, even if the box has others.
            legendaAcima = legendaAcima || r->rect.bottom() <= t->rect.top() + kTolerancia;
            // Measures how much the two share vertically. A caption from 10 to 13 and a value from
            // 12 to 16 share 13 - 12 = 1 mm and are reported, even when they stand side by side
            // without touching.
            if (std::min(r->rect.bottom(), t->rect.bottom()) - std::max(r->rect.top(), t->rect.top()) > kTolerancia)
                falhas << QStringLiteral("%1 na linha da legenda %2").arg(nome(t), nome(r));
        }
        // A value in a box without captions passes, since there is nothing for it to sit below.
        if (temLegenda && !legendaAcima)
            falhas << QStringLiteral("%1 sem legenda acima").arg(nome(t));
    }
    return falhas.join(QStringLiteral("; "));
}

} // namespace grade

TEST_F(Leiaute, ValoresDentroDasCaixasAbaixoDasLegendas)
{
    const char* const bancos[] = {"001", "004", "021", "033", "094", "104", "133", "212", "224", "237", "246",
                                  "274", "329", "336", "341", "347", "356", "399", "409", "422", "453", "457",
                                  "479", "594", "604", "643", "653", "707", "745", "748", "756"};
    // The folder for the pictures saved at the end of the loop has to exist before they are
    // written; the path is built from the CG_BINARY_DIR environment variable.
    QDir().mkpath(qEnvironmentVariable("CG_BINARY_DIR") + QStringLiteral("/shots"));
    for (const char* banco : bancos) {
        for (int registrada : {1, 0}) {
            // Only 399 is also run without registration, because that is the case that leads to a
            // layout of its own. The list of 31 banks therefore gives 32 slips.
            if (registrada == 0 && QLatin1String(banco) != QLatin1String("399"))
                continue;
            SCOPED_TRACE(std::string(banco) + (registrada ? "" : " sem registro"));
            TbsTitulo t;
            preencherTitulo(t, banco);
            todasAsPartes(t);
            t.CobrancaRegistrada = registrada;
            t.AceiteDocumento = adSim;
            // Optional boxes are filled, and this address is longer than the one in the other
            // tests, so that the width checks meet crowded boxes and not empty ones.
            t.Cedente.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 5, Zona Rural, Campo Grande/MS");
            t.SacadoAvalista.Nome = QStringLiteral("Agropecuária Avalista");
            t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("11222333000181");
            t.ValorDesconto = Currency(1.5);
            t.ValorMoraJuros = Currency(0.5);
            t.Instrucoes = QStringList{QStringLiteral("Não receber após o vencimento"), QStringLiteral("Multa de 2%")};
            std::unique_ptr<TBoletoLayout> layout;
            // An error for one bank is recorded and the loop goes on, so the remaining banks are
            // still checked.
            try {
                layout = bsCriarLayoutBoleto(t);
            } catch (const cg::Error& e) {
                ADD_FAILURE() << e.message().toStdString();
                continue;
            }
            // The layout goes straight from bsCriarLayoutBoleto to the pages, so all changes to
            // the title have to come before that call.
            const cg::report::Document doc = layout->Preparar();
            // Without pages the loop below would check nothing and the bank would pass, so this
            // stops the test.
            ASSERT_FALSE(doc.pages.isEmpty());
            for (const cg::report::Page& pagina : doc.pages)
                EXPECT_EQ(grade::verificar(pagina, doc.pageSizeMm(), doc.layout.paintRect(QPageLayout::Millimeter)), QString())
                    << "página " << pagina.number;
            // Pictures of the first page for two banks, to be looked at by a person; the result of
            // saving is not checked and does not affect the test.
            if (QLatin1String(banco) == QLatin1String("237") || QLatin1String(banco) == QLatin1String("104"))
                cg::report::renderImage(doc, 0, 150).save(qEnvironmentVariable("CG_BINARY_DIR")
                                                          + QStringLiteral("/shots/BoletoLayout_%1.png").arg(QLatin1String(banco)));
        }
    }
}

} // namespace
