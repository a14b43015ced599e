#include "bank_slips/bsCodBar.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"
#include "platform/core/Interleaved2of5.h"

#include <QLocale>

namespace {

// Largest value of the ten-digit value field: 99.999.999,99.
constexpr qint64 kCentavosMaximos = 9999999999LL;

QString valorEmReais(const Currency& valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.ToDouble(), 'f', 2);
}

QString campoValor(const TbsTitulo& titulo)
{
    const qint64 centavos = titulo.ValorDocumento.ToCents();
    if (centavos < 0 || centavos > kCentavosMaximos)
        throw cg::Error(QStringLiteral("O valor do documento (%1) não cabe no código de barras "
                                       "(de 0,00 a 99.999.999,99)")
                            .arg(valorEmReais(titulo.ValorDocumento)));
    return QStringLiteral("%1").arg(centavos, 10, 10, QChar(u'0'));
}

bool somenteDigitos(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// One field of the typed line: its digits and their module-10 digit, with a dot after the fifth
// character, then a blank.
void campoLinha(QString& linha, const QString& digitos)
{
    const QString comDigito = digitos + CalcularModulo10(digitos);
    linha += comDigito.left(5);
    linha += u'.';
    linha += comDigito.mid(5);
    linha += u' ';
}

} // namespace

QString bsMontarCodigoBarra(TbsTitulo& titulo)
{
    const QString banco =
        FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    // The bank's rule first, so that a bank without slips says so whatever else the title holds.
    const QString campoLivre = bsCampoLivreCodigoBarra(titulo);
    const QString fator = FormatarCampo(CalcularFatorVencimento(titulo.DataVencimento), 4, false, u'0');
    const QString valor = campoValor(titulo);
    // A free field of any other shape would shift the code or put letters into it.
    if (campoLivre.size() != 25 || !somenteDigitos(campoLivre))
        throw cg::Error(QStringLiteral("O campo livre do código de barras do banco %1 deve ter 25 "
                                       "dígitos e tem \"%2\"")
                            .arg(banco, campoLivre));
    titulo.ChaveASBACE = banco == u"021" ? campoLivre : QString();

    const QString juntos = banco + u'9' + fator + valor + campoLivre;
    QString dv = CalcularModulo11(juntos, 9, false);
    if (dv == u"0")
        dv = QStringLiteral("1");
    return juntos.left(4) + dv + juntos.mid(4);
}

QString TbsCobCodBar::LinhaDigitavel() const
{
    QString r;
    r.reserve(54);
    campoLinha(r, Codigo.mid(0, 4) + Codigo.mid(19, 5));
    campoLinha(r, Codigo.mid(24, 10));
    campoLinha(r, Codigo.mid(34, 10));
    r += Codigo.mid(4, 1);
    r += u' ';
    r += Codigo.mid(5, 14);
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
