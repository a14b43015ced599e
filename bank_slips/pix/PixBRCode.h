#pragma once
// PIX BR Codes: EMV QR Code payloads (Merchant-Presented Mode) in the PIX profile, static (with
// the receiver's key) and dynamic (with a payload location URL), closed by a CRC-16/CCITT-FALSE.
#include <QString>

namespace pix {

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF) of the UTF-8 bytes of the text.
quint16 CRC16(const QString& texto);

// Checks a txid for a code: empty (no txid) passes; otherwise it must hold between `minimo` and
// `maximo` characters, letters and digits only. Raises EPixException.
void ValidarTxId(const QString& txid, int minimo, int maximo);

} // namespace pix

class TPixQRCodeDinamico {
public:
    QString MerchantName;
    QString MerchantCity;
    QString PostalCode;
    QString URL;          // location URL; "https://" is dropped in the payload
    QString TxId;         // 26 to 35 characters, or empty ("***")
    double Valor = 0;     // written only when greater than 0
    QString AsString() const;
};

class TPixQRCodeEstatico {
public:
    QString ChavePix;
    QString infoAdicional;
    QString MerchantName;
    QString MerchantCity;
    QString PostalCode;
    QString TxId;         // up to 25 characters, or empty ("***")
    double Valor = 0;
    QString AsString() const;
};
