#include "bank_slips/bsCodBar.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/bsTexto.h"
#include "platform/core/Errors.h"
#include "platform/core/Interleaved2of5.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// Largest value of the ten-digit value field: 99.999.999,99.
constexpr qint64 kCentavosMaximos = 9999999999LL;

QString valorEmReais(const Currency& valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.ToDouble(), 'f', 2);
}

// The value in cents, refused when it does not fit the ten digits of its field.
qint64 centavosDoValor(const TbsTitulo& titulo)
{
    const qint64 centavos = titulo.ValorDocumento.ToCents();
    if (centavos < 0 || centavos > kCentavosMaximos)
        throw cg::Error(QStringLiteral("O valor do documento (%1) não cabe no código de barras "
                                       "(de 0,00 a 99.999.999,99)")
                            .arg(valorEmReais(titulo.ValorDocumento)));
    return centavos;
}

// `N` characters copied between places that do not overlap: a fixed-size memcpy, which the
// compiler writes as a few moves where std::copy_n would call the library's memmove.
template <int N>
void copiar(char16_t* destino, const char16_t* origem)
{
    std::memcpy(destino, origem, N * sizeof(char16_t));
}

// `n` decimal digits of a number below 10^n (n up to 9), zero-filled on the left, in 32-bit
// arithmetic.
void escreverDigitos(char16_t* destino, quint32 numero, int n)
{
    for (int i = n - 1; i >= 0; --i, numero /= 10)
        destino[i] = char16_t(u'0' + numero % 10);
}

// The general check digit of a 44-digit code whose 5th place is still open ("0"): module 11 of
// the other 43 digits (weights 2 to 9 from the right), 1 for 0, 10 and 11. The sum is taken over
// the characters themselves, as 16-bit products the compiler adds eight at a time, less the
// weighted "0"s.
int digitoGeral(const char16_t* codigo)
{
    struct Pesos {
        std::array<qint16, 44> p{};
        int somaDosZeros = 0;
    };
    static constexpr Pesos kPesos = [] {
        Pesos r;
        int peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4)
                continue;
            r.p[size_t(i)] = qint16(peso);
            r.somaDosZeros += u'0' * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        return r;
    }();
    const auto* c = reinterpret_cast<const qint16*>(codigo);
    int soma = 0;
    for (int i = 0; i < 44; ++i)
        soma += c[i] * kPesos.p[size_t(i)];
    soma -= kPesos.somaDosZeros;
    const int r = 11 - soma % 11;
    return r > 9 ? 1 : r;
}

// One field of the typed line: its N digits and their module-10 digit, with a dot after the fifth
// character, then a blank. A code not all of digits goes through the checking routine, which
// refuses a field with any other character.
template <int N>
void campoLinha(char16_t*& linha, const char16_t* digitos, bool codigoDeDigitos)
{
    const int digito = codigoDeDigitos ? bsModulo10Digitos(digitos, N) : bsModulo10(QStringView(digitos, N));
    copiar<5>(linha, digitos);
    linha[5] = u'.';
    copiar<N - 5>(linha + 6, digitos + 5);
    linha[N + 1] = char16_t(u'0' + digito);
    linha[N + 2] = u' ';
    linha += N + 3;
}

// The typed line of a code of any other length than 44, cut as the fixed positions allow.
QString linhaDigitavelIrregular(const QString& codigo)
{
    const auto campo = [](QString& linha, const QString& digitos) {
        const QString comDigito = digitos + CalcularModulo10(digitos);
        linha += comDigito.left(5);
        linha += u'.';
        linha += comDigito.mid(5);
        linha += u' ';
    };
    QString r;
    campo(r, codigo.mid(0, 4) + codigo.mid(19, 5));
    campo(r, codigo.mid(24, 10));
    campo(r, codigo.mid(34, 10));
    r += codigo.mid(4, 1);
    r += u' ';
    r += codigo.mid(5, 14);
    return r;
}

} // namespace

QString bsMontarCodigoBarra(TbsTitulo& titulo)
{
    // A bank code of three digits, as the title keeps the usual codes, is its own field; any
    // other goes through the field formatter.
    const QString& codigoBanco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    const char16_t* codigoBancoTexto = reinterpret_cast<const char16_t*>(codigoBanco.constData());
    bsTexto banco;
    if (codigoBanco.size() == 3 && bsSomenteDigitos<3>(codigoBancoTexto))
        copiar<3>(banco.Reservar(3), codigoBancoTexto);
    else
        bsFormatarCampoEm(banco, codigoBanco, 3, false, u'0');
    // The bank's rule first, so that a bank without slips says so whatever else the title holds.
    bsTexto campoLivre;
    bsEscreverCampoLivre(titulo, campoLivre);
    const int fator = bsFatorVencimento(titulo.DataVencimento);
    const qint64 centavos = centavosDoValor(titulo);
    // A free field of any other shape would shift the code or put letters into it.
    const char16_t* livre = campoLivre.Vista().utf16();
    if (campoLivre.Tamanho() != 25 || !bsSomenteDigitos<25>(livre))
        throw cg::Error(QStringLiteral("O campo livre do código de barras do banco %1 deve ter 25 "
                                       "dígitos e tem \"%2\"")
                            .arg(banco.Vista(), campoLivre.Vista()));
    const char16_t* b = banco.Vista().utf16();
    const bool bancoDeDigitos = bsSomenteDigitos<3>(b);
    if (bancoDeDigitos && b[0] == u'0' && b[1] == u'2' && b[2] == u'1')
        titulo.ChaveASBACE = campoLivre;
    else if (!titulo.ChaveASBACE.isNull())
        titulo.ChaveASBACE = QString();

    // Bank, currency, the open place of the check digit, factor, value and free field, written
    // straight into the code's own text.
    QString r(44, Qt::Uninitialized);
    char16_t* codigo = reinterpret_cast<char16_t*>(r.data());
    copiar<3>(codigo, b);
    codigo[3] = u'9';
    codigo[4] = u'0';
    escreverDigitos(codigo + 5, quint32(fator), 4);
    // The ten digits of the value as two halves of five, each within 32 bits.
    escreverDigitos(codigo + 9, quint32(centavos / 100000), 5);
    escreverDigitos(codigo + 14, quint32(centavos % 100000), 5);
    copiar<25>(codigo + 19, livre);
    // Factor, value and free field are digits by now; a bank code of other characters (from a rule
    // class registered under it) gets the general routine's message over the 43 characters.
    if (!bancoDeDigitos) {
        char16_t semDigito[43];
        copiar<4>(semDigito, codigo);
        copiar<39>(semDigito + 4, codigo + 5);
        bsModulo11(QStringView(semDigito, 43), 9, false);
    }
    codigo[4] = char16_t(u'0' + digitoGeral(codigo));
    return r;
}

QString TbsCobCodBar::LinhaDigitavel() const
{
    if (Codigo.size() != 44)
        return linhaDigitavelIrregular(Codigo);
    const char16_t* c = reinterpret_cast<const char16_t*>(Codigo.constData());
    char16_t primeiro[9];
    copiar<4>(primeiro, c);
    copiar<5>(primeiro + 4, c + 19);
    QString r(54, Qt::Uninitialized);
    char16_t* linha = reinterpret_cast<char16_t*>(r.data());
    const bool codigoDeDigitos = bsSomenteDigitos<44>(c);
    campoLinha<9>(linha, primeiro, codigoDeDigitos);
    campoLinha<10>(linha, c + 24, codigoDeDigitos);
    campoLinha<10>(linha, c + 34, codigoDeDigitos);
    *linha++ = c[4];
    *linha++ = u' ';
    copiar<14>(linha, c + 5);
    return r;
}

namespace {

// The kept block of a thread; it goes back to the heap when the thread ends, and a code freed
// after that goes straight to the heap.
struct BlocoGuardado {
    void* bloco = nullptr;
    bool encerrado = false;
    ~BlocoGuardado()
    {
        encerrado = true;
        ::operator delete(std::exchange(bloco, nullptr));
    }
};
thread_local BlocoGuardado tBlocoGuardado;

} // namespace

void* TbsCobCodBar::operator new(std::size_t tamanho)
{
    if (tamanho == sizeof(TbsCobCodBar) && tBlocoGuardado.bloco)
        return std::exchange(tBlocoGuardado.bloco, nullptr);
    return ::operator new(tamanho);
}

void TbsCobCodBar::operator delete(void* bloco, std::size_t tamanho) noexcept
{
    BlocoGuardado& guardado = tBlocoGuardado;
    if (bloco && tamanho == sizeof(TbsCobCodBar) && !guardado.bloco && !guardado.encerrado) {
        guardado.bloco = bloco;
        return;
    }
    ::operator delete(bloco);
}

QString TbsCobCodBar::GetPadraoBarras() const
{
    return cg::interleaved2of5Pattern(Codigo).value_or(QStringLiteral("Erro"));
}

namespace {

// The word "Erro" in a 5 x 7 pixel font of its own (one row of bits per line, leftmost pixel in
// the highest bit), so that the picture needs no font of the platform.
QImage imagemErro()
{
    static const quint8 kLetras[4][7] = {
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},   // E
        {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},   // r
        {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},   // r
        {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},   // o
    };
    constexpr int kMargem = 1, kPasso = 6;
    QImage imagem(2 * kMargem + 4 * kPasso - 1, 50, QImage::Format_RGB32);
    imagem.fill(qRgb(255, 255, 255));
    for (int letra = 0; letra < 4; ++letra)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (kLetras[letra][y] & (0x10 >> x))
                    imagem.setPixel(kMargem + letra * kPasso + x, kMargem + y, qRgb(0, 0, 0));
    return imagem;
}

} // namespace

QImage TbsCobCodBar::Imagem() const
{
    const QString padrao = GetPadraoBarras();
    int largura = 0;
    for (QChar c : padrao)
        largura += c == u'1' ? 3 : (c == u'0' ? 1 : 0);
    // "Erro" has no bars to size the picture by: it gets a picture just wide enough to show the
    // word at its top-left corner, so a slip never prints an empty space where its code should be.
    if (padrao == u"Erro")
        return imagemErro();
    QImage imagem(largura, 50, QImage::Format_RGB32);
    const QRgb preto = qRgb(0, 0, 0);
    const QRgb branco = qRgb(255, 255, 255);
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int passo = padrao.at(i) == u'1' ? 3 : 1;
        const QRgb cor = i % 2 == 0 ? preto : branco;
        for (int dx = 0; dx < passo; ++dx)
            for (int y = 0; y < 50; ++y)
                imagem.setPixel(x + dx, y, cor);
        x += passo;
    }
    return imagem;
}
