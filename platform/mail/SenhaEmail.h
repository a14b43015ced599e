#pragma once
// The stored form of a remembered mail password: AES-256-GCM with the installation's key
// ("mail/password_key", 32 bytes in base64), a fresh 12-byte nonce per store and the owner of the
// password (company and address) as associated data, so a stored text moved to another row does
// not open. The stored text is base64 of: version byte 1, nonce, cipher text, 16-byte tag.
#include <QByteArray>
#include <QString>
#include <optional>

namespace cg {

// The installation's key; empty when it is not set or is not 32 bytes of base64.
QByteArray chaveSenhaEmail();

// The stored form of `senha`; none without a key (nothing is stored then).
std::optional<QString> Encrypt(const QString& senha, const QByteArray& dadosAssociados,
                               const QByteArray& chave = chaveSenhaEmail());
// The password of a stored form; none without a key or when the text does not open with it and
// these associated data (a stored text of another key, row or version, or a damaged one).
std::optional<QString> Decrypt(const QString& armazenada, const QByteArray& dadosAssociados,
                               const QByteArray& chave = chaveSenhaEmail());

} // namespace cg
