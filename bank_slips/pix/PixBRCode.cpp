/*
 * Builds the text of a PIX QR code as a chain of fields, each made of an id, a two-digit length
 * and a value. Both AsString methods check the txid first, write the opening fields and the
 * account field 26, and pass the text to `fechar`. That function appends the fields common to both
 * kinds and must add the CRC last, because the checksum covers everything before it.
 */
#include "bank_slips/pix/PixBRCode.h"

#include "bank_slips/pix/PixBase.h"

namespace pix {
namespace {

QString campo(const char* id, const QString& valor)
{
    // The length counts UTF-8 bytes, so an accented letter counts as two. `campo("58", "BR")`
    // gives "5802BR".
    const qsizetype tamanho = valor.toUtf8().size();
    // The length has two digits: a longer value would make a code no reader can take apart.
    if (tamanho > 99)
        throw EPixException(QStringLiteral("Campo %1 do QR Code excede 99 caracteres").arg(QLatin1String(id)));
    return QLatin1String(id) + QStringLiteral("%1").arg(tamanho, 2, 10, QLatin1Char('0')) + valor;
}

QString nomeRecebedor(const QString& nome, int limite)
{
    return RemoverAcentos(nome.trimmed().left(limite));
}

// The fields after the merchant account information, common to both codes, with the CRC.
QString fechar(QString payload, double valor, const QString& nome, const QString& cidade,
               const QString& cep, const QString& txid)
{
    payload += campo("52", QStringLiteral("0000")) + campo("53", QStringLiteral("986"));
    // A zero or negative amount leaves field 54 out of the code.
    if (valor > 0)
        payload += campo("54", ValorParaTexto(valor));
    payload += campo("58", QStringLiteral("BR"));
    payload += campo("59", nomeRecebedor(nome, 25));
    payload += campo("60", nomeRecebedor(cidade, 15));
    const QString digitosCep = SomenteDigitos(cep);
    if (!digitosCep.isEmpty())
        payload += campo("61", digitosCep);
    const QString t = txid.trimmed();
    // The txid is a field inside a field: with no txid, "0503***" is seven bytes long and the
    // result is "62070503***".
    payload += campo("62", campo("05", t.isEmpty() ? QStringLiteral("***") : t));
    // The id and length of the CRC field go in first because the checksum covers them too. The CRC
    // is padded to four digits, so 0x1A3 is written "01A3".
    payload += QStringLiteral("6304");
    return payload + QStringLiteral("%1").arg(CRC16(payload), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

quint16 CRC16(const QString& texto)
{
    quint16 crc = 0xFFFF;
    for (const char byte : texto.toUtf8()) {
        // The byte enters the high half; eight shifts then push it out at the top, and the
        // polynomial is applied whenever the bit leaving was set.
        crc ^= quint16(quint8(byte)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

void ValidarTxId(const QString& txid, int minimo, int maximo)
{
    const QString t = txid.trimmed();
    // "***" counts as no txid and passes whatever the minimum is.
    if (t.isEmpty() || t == QLatin1String("***"))
        return;
    if (t.size() < minimo)
        throw EPixException(QStringLiteral("Chave TxId inferior a %1 Caracteres").arg(minimo));
    if (t.size() > maximo)
        throw EPixException(QStringLiteral("Chave TxId excede %1 Caracteres").arg(maximo));
    // The ASCII test is needed because isLetterOrNumber also accepts accented letters and other
    // alphabets.
    for (const QChar c : t)
        if (!(c.unicode() < 0x80 && c.isLetterOrNumber()))
            throw EPixException(QStringLiteral("Caracteres inválidos no TxId"));
}

} // namespace pix

QString TPixQRCodeDinamico::AsString() const
{
    pix::ValidarTxId(TxId, 26, 35);
    QString url = URL.trimmed();
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url = url.mid(8);
    // The account field holds at most 99 bytes. The fixed part takes 18 and the head of field 25
    // takes 4, which leaves 77 for the location without its scheme.
    const QString conta = pix::campo("00", QStringLiteral("br.gov.bcb.pix")) + pix::campo("25", url);
    const QString inicio = pix::campo("00", QStringLiteral("01")) + pix::campo("01", QStringLiteral("12"))
        + pix::campo("26", conta);
    return pix::fechar(inicio, Valor, MerchantName, MerchantCity, PostalCode, TxId);
}

QString TPixQRCodeEstatico::AsString() const
{
    pix::ValidarTxId(TxId, 0, 25);
    // Key and additional text share the 99 bytes of field 26: with a 36-character random key, 37
    // bytes are left for the text.
    QString conta = pix::campo("00", QStringLiteral("br.gov.bcb.pix")) + pix::campo("01", ChavePix.trimmed());
    if (!infoAdicional.trimmed().isEmpty())
        conta += pix::campo("02", infoAdicional.trimmed());
    const QString inicio = pix::campo("00", QStringLiteral("01")) + pix::campo("26", conta);
    return pix::fechar(inicio, Valor, MerchantName, MerchantCity, PostalCode, TxId);
}
