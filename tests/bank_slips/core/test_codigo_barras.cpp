// The 44-digit bar code, the typed line, the bars and the refusals of values that do not fit.
#include "ApoioTestes.h"

#include "bank_slips/banks/bsBancosProprios.h"
#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCodBar.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

namespace {

// Bank 341, agency 0057, account 12345, carteira 109, due 15/03/2025 (factor 1021).
void titulo341(TbsTitulo& t, const char* nossoNumero, double valor)
{
    t.Cedente.ContaBancaria.Banco.SetCodigo("341");
    t.Cedente.ContaBancaria.CodigoAgencia = "0057";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "109";
    t.NossoNumero = nossoNumero;
    t.DataVencimento = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    t.ValorDocumento = Currency(valor);
}

QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const cg::Error& e) {
        return e.message();
    }
    return "(sem erro)";
}

// Rule classes of the tests, under codes no bank uses: one that publishes nothing and one whose
// free field is whatever the title's SeuNumero holds. Both count their instances.
int vivos = 0;

class TbsBancoVazio : public TbsBancoRegra {
public:
    TbsBancoVazio() { ++vivos; }
    ~TbsBancoVazio() override { --vivos; }
};

class TbsBancoCampoLivreDado : public TbsBancoVazio {
public:
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        if (t.SeuNumero == u"falha")
            throw cg::Error("regra falhou");
        return t.SeuNumero;
    }
};

void registrarBancosDeTeste()
{
    bsRegistrarClasseBanco("TbsBanco998", [] { return std::unique_ptr<TbsBancoRegra>(new TbsBancoVazio); });
    bsRegistrarClasseBanco("TbsBanco997",
                           [] { return std::unique_ptr<TbsBancoRegra>(new TbsBancoCampoLivreDado); });
}

} // namespace

TEST(CodigoDeBarras, ExemploDoItau)
{
    TbsTitulo t;
    titulo341(t, "8", 123.45);
    const auto c = t.CodigoBarra();
    // 3419 1021 0000012345 + free field 109 00000008 1 0057 12345 7 000; general digit 8.
    EXPECT_EQ(c->Codigo, QString("34198102100000123451090000000810057123457000"));
    EXPECT_EQ(c->LinhaDigitavel(), QString("34191.09008 00000.810051 71234.570001 8 10210000012345"));
    EXPECT_TRUE(verificacao::codigoBarraValido(c->Codigo));
    EXPECT_TRUE(verificacao::linhaDigitavelValida(c->LinhaDigitavel()));

    // Every read builds a new, independent object.
    const auto d = t.CodigoBarra();
    EXPECT_NE(c.get(), d.get());
    EXPECT_EQ(c->Codigo, d->Codigo);
}

TEST(CodigoDeBarras, DigitoGeralNuncaZero)
{
    // The same title with other nosso números; the remainder of the 43 digits is noted.
    struct Caso { const char* nossoNumero; const char* codigo; };
    const Caso casos[] = {
        {"5", "34191102100000123451090000000570057123457000"},   // r 10 -> 1
        {"9", "34191102100000123451090000000990057123457000"},   // r 1 -> 1
        {"12", "34191102100000123451090000001230057123457000"},  // r 0 -> 1
    };
    for (const Caso& c : casos) {
        TbsTitulo t;
        titulo341(t, c.nossoNumero, 123.45);
        const auto cb = t.CodigoBarra();
        EXPECT_EQ(cb->Codigo, QString(c.codigo));
        EXPECT_TRUE(verificacao::codigoBarraValido(cb->Codigo));
        EXPECT_TRUE(verificacao::linhaDigitavelValida(cb->LinhaDigitavel()));
    }
}

TEST(CodigoDeBarras, CampoDoValor)
{
    struct Caso { double valor; const char* campo; };
    const Caso casos[] = {
        {0, "0000000000"},
        {1234.56, "0000123456"},
        {99999999.99, "9999999999"},
        {0.005, "0000000000"},    // half a cent goes to the even cent
        {0.015, "0000000002"},
        {0.0149, "0000000001"},
    };
    for (const Caso& c : casos) {
        TbsTitulo t;
        titulo341(t, "8", c.valor);
        const auto cb = t.CodigoBarra();
        EXPECT_EQ(cb->Codigo.mid(9, 10), QString(c.campo)) << c.valor;
        EXPECT_TRUE(verificacao::codigoBarraValido(cb->Codigo)) << c.valor;
    }
}

TEST(CodigoDeBarras, ValoresEDatasQueNaoCabemSaoRecusados)
{
    for (double valor : {100000000.0, 123456789.01, -0.01}) {
        TbsTitulo t;
        titulo341(t, "8", valor);
        const QString m = mensagem([&] { t.CodigoBarra(); });
        EXPECT_TRUE(m.startsWith("O valor do documento (")) << m.toStdString();
        EXPECT_TRUE(m.contains("não cabe no código de barras")) << m.toStdString();
    }
    TbsTitulo t;
    titulo341(t, "8", 10);
    t.DataVencimento = QDateTime(QDate(2049, 10, 14), QTime(0, 0));
    EXPECT_TRUE(mensagem([&] { t.CodigoBarra(); }).contains("14/10/2049"));
    t.DataVencimento = QDateTime();
    EXPECT_TRUE(mensagem([&] { t.CodigoBarra(); }).contains("30/12/1899"));
}

TEST(CodigoDeBarras, CodigoDoBancoEChaveAsbace)
{
    // Bank 1 (Banco do Brasil), agreement of 6: the bank field is 001.
    TbsTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("1");
    t.Cedente.CodigoConvenio = "123456";
    t.NossoNumero = "1";
    t.DataVencimento = QDateTime(QDate(2025, 2, 22), QTime(0, 0));
    EXPECT_TRUE(t.CodigoBarra()->Codigo.startsWith("0019"));
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());

    // Bank 021 leaves its free field in ChaveASBACE; the next build for another bank empties it.
    TbsTitulo b;
    b.Cedente.ContaBancaria.Banco.SetCodigo("021");
    b.Cedente.ContaBancaria.NumeroConta = "123456";
    b.Cedente.ContaBancaria.DigitoConta = "7";
    b.NossoNumero = "12345678";
    b.DataVencimento = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    b.ValorDocumento = Currency(123.45);
    const auto cb = b.CodigoBarra();
    EXPECT_EQ(b.ChaveASBACE, QString("1234567800001234567402122"));
    EXPECT_EQ(cb->Codigo.mid(19), b.ChaveASBACE);
    b.Cedente.ContaBancaria.Banco.SetCodigo("341");
    b.CodigoBarra();
    EXPECT_TRUE(b.ChaveASBACE.isEmpty());
}

TEST(CodigoDeBarras, DuploDigitoAsbace)
{
    // 00000000000000000004021: from the right 1*2 + 2*1 + 0*2 + 4*1 = 8, a = 2; R11(base + "2", 7):
    // 2*2 + 1*3 + 2*4 + 0*5 + 4*6 = 39, r 6, b = 11 - 6 = 5.
    EXPECT_EQ(CalcularDuploDigitoAsbace("00000000000000000004021"), QString("25"));
    // 00000014000000000004021: 1*2 + 2*1 + 4*1 + 4*1 + 1*2 = 14, a = 6; R11(base + "6", 7):
    // 6*2 + 1*3 + 2*4 + 4*6 + 4*6 + 1*7 = 78, r 1, so a = 7: 80, r 3, b = 8.
    EXPECT_EQ(CalcularDuploDigitoAsbace("00000014000000000004021"), QString("78"));
}

TEST(CodigoDeBarras, PadraoDasBarras)
{
    struct Caso { const char* codigo; const char* padrao; };
    const Caso casos[] = {
        {"", "0000100"},
        {"1", "0000" "0100101001" "100"},     // read as 01: bars of 0 (00110), spaces of 1 (10001)
        {"12", "0000" "1001000011" "100"},    // bars 1 = 10001, spaces 2 = 01001
        {"12A", "Erro"},
        {"1 2", "Erro"},
    };
    for (const Caso& c : casos) {
        TbsCobCodBar cb;
        cb.Codigo = c.codigo;
        EXPECT_EQ(cb.GetPadraoBarras(), QString(c.padrao)) << c.codigo;
    }
    // A code that is not all digits shows the word "Erro" at the picture's top-left corner, on a
    // picture wide enough for it.
    TbsCobCodBar erro;
    erro.Codigo = "12A";
    const QImage img = erro.Imagem();
    ASSERT_GE(img.width(), 20);
    EXPECT_EQ(img.height(), 50);
    auto escura = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    // Ink at the top-left (the four letters side by side), none below the word.
    for (int letra = 0; letra < 4; ++letra)
        EXPECT_GT(escura(1 + letra * 6, 6 + letra * 6, 0, 10), 4) << letra;
    EXPECT_EQ(escura(0, img.width(), 10, 50), 0);
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));   // the E's top bar
}

TEST(CodigoDeBarras, ImagemDasBarras)
{
    TbsCobCodBar cb;
    cb.Codigo = "34198102100000123451090000000810057123457000";
    const QImage img = cb.Imagem();
    // 4 start columns, 9 per digit (2 wide of 3 + 3 narrow), 5 stop columns.
    ASSERT_EQ(img.width(), 4 + 44 * 9 + 5);
    ASSERT_EQ(img.height(), 50);
    // Start 0000, then the pair 3 (11000) / 4 (00101): wide bar, narrow space, wide bar, narrow
    // space, narrow bar, wide space, ...; stop 100: wide bar, narrow space, narrow bar.
    const char* esperado = "BWBW" "BBBW" "BBBW" "BWWW";
    for (int x = 0; x < 16; ++x)
        for (int y : {0, 25, 49})
            EXPECT_EQ(img.pixel(x, y) == qRgb(0, 0, 0), esperado[x] == 'B') << x << "," << y;
    const char* fim = "BBBWB";
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(img.pixel(400 + k, 10) == qRgb(0, 0, 0), fim[k] == 'B') << k;
}

TEST(CodigoDeBarras, BancoOuOperacaoIndisponivel)
{
    registrarBancosDeTeste();
    struct Caso { const char* codigo; const char* codigoBarra; const char* digito; const char* nome; };
    const Caso casos[] = {
        {"999", "Os boletos para o banco 999 não estão disponíveis",
         "Os boletos para o banco 999 não estão disponíveis", "O banco 999 não está disponível"},
        {"", "Os boletos para o banco 000 não estão disponíveis",
         "Os boletos para o banco 000 não estão disponíveis", "O banco 000 não está disponível"},
        {"229", "Os boletos para o banco 229 não estão disponíveis",
         "Os boletos para o banco 229 não estão disponíveis", "O banco 229 não está disponível"},
        {"998", "A geração de código de barras para títulos do banco 998 não está disponível",
         "O cálculo do dígito do nosso número para o banco 998 não está disponível",
         "O nome do banco 998 não está disponível"},
    };
    for (const Caso& c : casos) {
        TbsTitulo t;   // no due date and no value: the missing bank or rule is what is told
        t.Cedente.ContaBancaria.Banco.SetCodigo(c.codigo);
        EXPECT_EQ(mensagem([&] { t.CodigoBarra(); }), QString(c.codigoBarra));
        EXPECT_EQ(mensagem([&] { t.DigitoNossoNumero(); }), QString(c.digito));
        EXPECT_EQ(mensagem([&] { t.Cedente.ContaBancaria.Banco.Nome(); }), QString(c.nome));
        QString ag = "A", nn = "N", cart = "C", esp = "E", uso = "U";
        EXPECT_FALSE(bsFormatarBoleto(t, ag, nn, cart, esp, uso));
        EXPECT_EQ(ag + nn + cart + esp + uso, QString("ANCEU"));
    }
    EXPECT_EQ(vivos, 0);
}

TEST(CodigoDeBarras, CampoLivreForaDoFormatoRecusado)
{
    registrarBancosDeTeste();
    const char* ruins[] = {"123", "12345678901234567890123456", "12345678901234567890123A5", ""};
    for (const char* campo : ruins) {
        TbsTitulo t;
        titulo341(t, "8", 1);
        t.Cedente.ContaBancaria.Banco.SetCodigo("997");
        t.SeuNumero = campo;
        EXPECT_EQ(mensagem([&] { t.CodigoBarra(); }),
                  QString("O campo livre do código de barras do banco 997 deve ter 25 dígitos e tem \"%1\"")
                      .arg(campo));
    }
    TbsTitulo t;
    titulo341(t, "8", 1);
    t.Cedente.ContaBancaria.Banco.SetCodigo("997");
    t.SeuNumero = "1234567890123456789012345";
    EXPECT_TRUE(verificacao::codigoBarraValido(t.CodigoBarra()->Codigo));
    // A rule that fails reaches the caller as it is, and its instance is freed.
    t.SeuNumero = "falha";
    EXPECT_EQ(mensagem([&] { t.CodigoBarra(); }), QString("regra falhou"));
    EXPECT_EQ(vivos, 0);
}
