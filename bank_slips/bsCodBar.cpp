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

namespace {

// Largest value of the ten-digit value field: 99.999.999,99.
constexpr qint64 kCentavosMaximos = 9999999999LL;

QString valorEmReais(const Currency& valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.ToDouble(), 'f', 2);
}

// The ten digits of the value in cents, appended to `destino`.
void campoValor(bsTexto& destino, const TbsTitulo& titulo)
{
    qint64 centavos = titulo.ValorDocumento.ToCents();
    if (centavos < 0 || centavos > kCentavosMaximos)
        throw cg::Error(QStringLiteral("O valor do documento (%1) não cabe no código de barras "
                                       "(de 0,00 a 99.999.999,99)")
                            .arg(valorEmReais(titulo.ValorDocumento)));
    char16_t digitos[10];
    for (int i = 9; i >= 0; --i, centavos /= 10)
        digitos[i] = char16_t(u'0' + centavos % 10);
    destino.Acrescentar(QStringView(digitos, 10));
}

bool somenteDigitos(QStringView s)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(s.utf16());
    unsigned maior = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        maior = std::max(maior, unsigned(c[i]) - u'0');
    return maior <= 9;
}

// Module 11 of the 43 digits of the code (weights 2 to 9 from the right), by a table of the
// weights; text that is not all digits goes to the general routine and its message.
int modulo11Codigo(QStringView digitos)
{
    static constexpr auto kPesos = [] {
        std::array<int, 43> p{};
        for (int i = 0; i < 43; ++i)
            p[size_t(42 - i)] = 2 + i % 8;
        return p;
    }();
    if (digitos.size() != 43)
        return bsModulo11(digitos, 9, false);
    const char16_t* d = reinterpret_cast<const char16_t*>(digitos.utf16());
    int soma = 0;
    unsigned maior = 0;
    for (int i = 0; i < 43; ++i) {
        const unsigned digito = unsigned(d[i]) - u'0';
        maior = std::max(maior, digito);
        soma += int(digito) * kPesos[size_t(i)];
    }
    if (maior > 9)
        return bsModulo11(digitos, 9, false);
    const int r = 11 - soma % 11;
    return r > 9 ? 0 : r;
}

// Module 10 of a field of the typed line (weights 2, 1 from the right, the digits of each product
// added), as bsModulo10 gives it.
int modulo10Campo(QStringView digitos)
{
    // The sum of the digits of twice each digit.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    const char16_t* d = reinterpret_cast<const char16_t*>(digitos.utf16());
    int soma = 0;
    bool dobra = true;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i, dobra = !dobra) {
        const unsigned digito = unsigned(d[i]) - u'0';
        if (digito > 9)
            return bsModulo10(digitos);
        soma += dobra ? kDobro[digito] : int(digito);
    }
    return (10 - soma % 10) % 10;
}

// One field of the typed line: its digits and their module-10 digit, with a dot after the fifth
// character, then a blank.
void campoLinha(QChar*& linha, QStringView digitos)
{
    const QChar digito(u'0' + modulo10Campo(digitos));
    for (qsizetype i = 0; i <= digitos.size(); ++i) {
        if (i == 5)
            *linha++ = u'.';
        *linha++ = i < digitos.size() ? digitos.at(i) : digito;
    }
    *linha++ = u' ';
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
    // The 43 digits without the check digit, put together in place.
    bsTexto juntos;
    bsFormatarCampoEm(juntos, titulo.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    const bool asbace = juntos.Vista() == u"021";
    // The bank's rule first, so that a bank without slips says so whatever else the title holds.
    const QString campoLivre = bsCampoLivreCodigoBarra(titulo);
    int fator = bsFatorVencimento(titulo.DataVencimento);
    juntos.Acrescentar(u'9');
    char16_t digitosFator[4];
    for (int i = 3; i >= 0; --i, fator /= 10)
        digitosFator[i] = char16_t(u'0' + fator % 10);
    juntos.Acrescentar(QStringView(digitosFator, 4));
    campoValor(juntos, titulo);
    // A free field of any other shape would shift the code or put letters into it.
    if (campoLivre.size() != 25 || !somenteDigitos(campoLivre))
        throw cg::Error(QStringLiteral("O campo livre do código de barras do banco %1 deve ter 25 "
                                       "dígitos e tem \"%2\"")
                            .arg(juntos.Vista().first(3), campoLivre));
    if (asbace)
        titulo.ChaveASBACE = campoLivre;
    else if (!titulo.ChaveASBACE.isNull())
        titulo.ChaveASBACE = QString();
    juntos.Acrescentar(campoLivre);

    int dv = modulo11Codigo(juntos.Vista());
    if (dv == 0)
        dv = 1;
    const char16_t* digitos = reinterpret_cast<const char16_t*>(juntos.Vista().utf16());
    char16_t codigo[44];
    std::copy_n(digitos, 4, codigo);
    codigo[4] = char16_t(u'0' + dv);
    std::copy_n(digitos + 4, 39, codigo + 5);
    return QString(reinterpret_cast<const QChar*>(codigo), 44);
}

QString TbsCobCodBar::LinhaDigitavel() const
{
    if (Codigo.size() != 44)
        return linhaDigitavelIrregular(Codigo);
    const QStringView c(Codigo);
    char16_t primeiro[9];
    for (int i = 0; i < 4; ++i)
        primeiro[i] = c.at(i).unicode();
    for (int i = 0; i < 5; ++i)
        primeiro[4 + i] = c.at(19 + i).unicode();
    QString r(54, Qt::Uninitialized);
    QChar* linha = r.data();
    campoLinha(linha, QStringView(primeiro, 9));
    campoLinha(linha, c.sliced(24, 10));
    campoLinha(linha, c.sliced(34, 10));
    *linha++ = c.at(4);
    *linha++ = u' ';
    for (int i = 5; i < 19; ++i)
        *linha++ = c.at(i);
    return r;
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
