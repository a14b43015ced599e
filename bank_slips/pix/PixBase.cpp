/*
 * Converts and checks the small texts that the PIX classes exchange: digits, names, amounts, keys
 * and identifiers. The functions in the namespace are independent of call order and build on one
 * another, as key detection does on the digit filter and the validators, and the txid on the GUID.
 * `TPixInstalacao::Atual` differs in that it hands out one shared object that callers can change.
 */
#include "bank_slips/pix/PixBase.h"

#include "bank_slips/bsCurrency.h"
#include "platform/core/Clock.h"
#include "platform/core/DocumentoFiscal.h"

#include <QRegularExpression>

namespace pix {

QString SomenteDigitos(const QString& texto)
{
    QString out;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

// One check-digit rule for the whole system (the payable titles' favoured party uses it too).
bool ValidarCPF(const QString& d) { return cg::ValidaCPF(d); }

bool ValidarCNPJ(const QString& d) { return cg::ValidaCNPJ(d); }

bool ValidarEmail(const QString& email)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)*\\.[A-Za-z]{2,}$"));
    return re.match(email).hasMatch();
}

TPixTipoChave DetectarTipoChave(const QString& chave)
{
    // The first matching kind wins. Eleven digits with wrong check digits match nothing further
    // down and end as `tchNenhuma`, as does a mobile number without "+55".
    const QString c = chave.trimmed();
    const bool digitos = !c.isEmpty() && SomenteDigitos(c) == c;
    if (digitos && c.size() == 11 && ValidarCPF(c))
        return tchCPF;
    if (digitos && c.size() == 14 && ValidarCNPJ(c))
        return tchCNPJ;
    // "+55" and eleven digits make 14 characters, the length of a CNPJ; the plus sign is what
    // keeps the two apart.
    if (c.size() == 14 && c.startsWith(QLatin1String("+55")) && SomenteDigitos(c.mid(3)) == c.mid(3))
        return tchCelular;
    if (c.contains(QLatin1Char('@')) && ValidarEmail(c))
        return tchEmail;
    static const QRegularExpression aleatoria(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (c.size() == 36 && aleatoria.match(c).hasMatch())
        return tchAleatoria;
    return tchNenhuma;
}

QString RemoverAcentos(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) {
            out.append(c);
            continue;
        }
        // Decomposition splits "ç" into "c" and a combining mark, and the loop drops the mark.
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        QString base;
        for (const QChar x : d)
            if (x.category() != QChar::Mark_NonSpacing)
                base.append(x);
        // A combining mark standing alone leaves no base, so it is kept as it is.
        out.append(base.isEmpty() ? QString(c) : base);
    }
    return out;
}

QString ValorParaTexto(double valor)
{
    const qint64 centavos = Currency(valor).ToCents();
    // Sign and size are handled apart: -5 cents divided by 100 is 0 and would lose its minus,
    // while this way it gives "-0.05".
    const qint64 abs = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

double TextoParaValor(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // The conversion expects a decimal point, so "12,50" fails. Failed and empty texts give 0.0,
    // which the caller can't tell from a real zero.
    return ok ? Currency(v).ToDouble() : 0.0;
}

QString NovoGUID()
{
    unsigned char b[16];
    for (unsigned char& x : b)
        x = static_cast<unsigned char>(cg::random().bounded(256));
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);   // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);   // variant
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), 16).toHex().toUpper());
    return QStringLiteral("{%1-%2-%3-%4-%5}")
        .arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12));
}

QString NovoTxId()
{
    // The 32 characters left fit the 26 to 35 of a dynamic code but exceed the 25 that a static
    // code accepts.
    QString g = NovoGUID();
    g.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    return g;
}

} // namespace pix

TPixInstalacao& TPixInstalacao::Atual()
{
    // Created on the first call and kept until the program ends, so a change made through the
    // reference is seen by later callers.
    static TPixInstalacao instalacao;
    return instalacao;
}
