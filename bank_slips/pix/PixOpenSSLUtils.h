#pragma once
// Key pairs and certificate signing requests of the PIX providers' client certificates, over
// OpenSSL. Failures raise EPSPException with OpenSSL's reason (never the key itself).
#include <QByteArray>
#include <QString>

// Subject of a certificate signing request.
struct TPixSujeitoCSR {
    QString CN, O, OU, L, ST, C;
};

class TPixOpenSSLUtils {
public:
    // A new RSA key pair of `bits` bits, as an unencrypted PKCS#8 PEM private key.
    static QByteArray GerarChavePrivada(int bits = 2048);
    // Whether `pem` is an encrypted private key.
    static bool ChaveCifrada(const QByteArray& pem);
    // A PEM certificate signing request for the subject, signed with SHA-512 by the key `chave`
    // (PEM, opened with `senha` when encrypted); no e-mail address.
    static QString GerarCSR(const QByteArray& chave, const QByteArray& senha, const TPixSujeitoCSR& sujeito);
};
