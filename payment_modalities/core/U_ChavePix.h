#pragma once
// PIX keys typed on the modality window: the length allowed by the key type, the keystroke rule,
// the check and upper-casing on leaving the key box, and the lock of Banrisul's supplier account.
#include "payment_modalities/core/Recusa.h"

#include <QChar>
#include <QString>
#include <optional>

// Key types (TIPO_CHAVE).
inline const QString kChaveTelefone = QStringLiteral("01");
inline const QString kChaveEmail = QStringLiteral("02");
inline const QString kChaveCpfCnpj = QStringLiteral("03");
inline const QString kChaveAleatoria = QStringLiteral("04");
inline const QString kChaveDadosBancarios = QStringLiteral("05");

// Telephone 14, e-mail 77, CPF/CNPJ 14, any other type (or none) 40.
int TamanhoMaximoChavePix(const QString& tipoChave);

// The key box after one keystroke at the caret: telephone and CPF/CNPJ keys take digits only; a
// telephone key holding a single digit is completed to "+55" and that digit before the key goes in;
// nothing goes in beyond the type's length. Backspace (U+0008) removes the character before the
// caret.
struct TextoChave {
    QString texto;
    int cursor = 0;
    bool operator==(const TextoChave&) const = default;
};
TextoChave TeclaChavePix(const QString& texto, int cursor, QChar tecla, const QString& tipoChave);

// The check on leaving the key box, made on the key without the white space around it (blanks,
// tabs, line breaks, no-break spaces); gives that key in upper case (letters a to z only). A CPF/CNPJ
// key is 11 or 14 digits once its ".", "-", "/" and blanks are set aside (it is kept as typed); an
// e-mail key has one "@" with text on both sides; e-mail, random and bank-data keys keep to their
// type's length and hold no control character.
struct ChavePix {
    QString texto;
    std::optional<Recusa> recusa;
};
ChavePix VerificaChavePix(const QString& texto, const QString& tipoChave);

// Banrisul: whether the supplier's bank, agency and account boxes are locked (read-only), which is
// the case while the key-type group is enabled and one of the first four types (0 to 3) is chosen.
bool BanrisulBloqueiaContaFornecedor(bool grupoHabilitado, int indiceTipoChave);
