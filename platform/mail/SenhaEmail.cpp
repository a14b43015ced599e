/*
 * Encrypts a mail password into storable text with AES-256-GCM and turns it back. The text is the
 * base64 of a version byte, the nonce, the ciphertext and the tag, in that order. Decryption
 * succeeds only with the key and associated data used to encrypt. Failures come back as an empty
 * optional, and an unusable configured key as an empty array, which both directions refuse by its
 * size.
 */
#include "platform/mail/SenhaEmail.h"

#include "platform/core/Instalacao.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace cg {
namespace {

// First byte of the stored form; Decrypt refuses any other value, so a change of layout needs a
// new number.
constexpr char kVersao = 1;
constexpr int kNonce = 12;
constexpr int kTag = 16;

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

// The context may be null when allocation fails; callers test it before use.
Contexto novoContexto()
{
    return Contexto(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
}

const unsigned char* u(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// data() detaches the array, so writing through the pointer does not touch other copies of it.
unsigned char* u(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

} // namespace

QByteArray chaveSenhaEmail()
{
    const QByteArray texto = ConfiguracaoInstalacao(QStringLiteral("mail/password_key")).trimmed().toLatin1();
    const auto decodificada = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    // 32 bytes are 44 base64 characters with padding. Missing, malformed or wrongly sized text
    // gives an empty key.
    return decodificada && decodificada.decoded.size() == 32 ? decodificada.decoded : QByteArray();
}

std::optional<QString> Encrypt(const QString& senha, const QByteArray& dadosAssociados, const QByteArray& chave)
{
    if (chave.size() != 32)
        return std::nullopt;
    // A fresh nonce for each call: GCM loses its protection if one repeats under the same key.
    QByteArray nonce(kNonce, '\0');
    if (RAND_bytes(u(nonce), kNonce) != 1)
        return std::nullopt;
    const QByteArray claro = senha.toUtf8();
    QByteArray cifrado(claro.size() + kTag, '\0');
    Contexto ctx = novoContexto();
    int n = 0, fim = 0;
    // The order is fixed: cipher, nonce length, key and nonce, associated data (null output),
    // text, and the tag only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(chave), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &n, u(dadosAssociados), int(dadosAssociados.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), u(cifrado), &n, u(claro), int(claro.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), u(cifrado) + n, &fim) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, u(cifrado) + n + fim) != 1)
        return std::nullopt;
    // GCM keeps the length: an 8-byte password gives 8 + 16 bytes, 37 with version and nonce, 52
    // characters in base64.
    cifrado.resize(n + fim + kTag);
    return QString::fromLatin1((QByteArray(1, kVersao) + nonce + cifrado).toBase64());
}

std::optional<QString> Decrypt(const QString& armazenada, const QByteArray& dadosAssociados, const QByteArray& chave)
{
    if (chave.size() != 32)
        return std::nullopt;
    const auto decodificado = QByteArray::fromBase64Encoding(armazenada.trimmed().toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& bruto = decodificado.decoded;
    // 29 bytes is the shortest valid form, that of an empty password; the size test also guards
    // the read of the first byte.
    if (!decodificado || bruto.size() < 1 + kNonce + kTag || bruto.at(0) != kVersao)
        return std::nullopt;
    const QByteArray nonce = bruto.mid(1, kNonce);
    const QByteArray cifrado = bruto.mid(1 + kNonce, bruto.size() - 1 - kNonce - kTag);
    QByteArray tag = bruto.right(kTag);
    // The spare byte keeps the buffer non-empty for an empty password; the resize below drops it.
    QByteArray claro(cifrado.size() + 1, '\0');
    Contexto ctx = novoContexto();
    int n = 0, fim = 0;
    // The final step checks the tag, so `claro` counts as unverified until it returns 1. A wrong
    // key, other associated data or a changed byte ends here.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(chave), u(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &n, u(dadosAssociados), int(dadosAssociados.size())) != 1
        || EVP_DecryptUpdate(ctx.get(), u(claro), &n, u(cifrado), int(cifrado.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, u(tag)) != 1
        || EVP_DecryptFinal_ex(ctx.get(), u(claro) + n, &fim) != 1)
        return std::nullopt;
    claro.resize(n + fim);
    return QString::fromUtf8(claro);
}

} // namespace cg
