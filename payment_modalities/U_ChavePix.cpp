/*
 * Edits a Pix key one keystroke at a time and checks the finished text before it is stored. The
 * keystroke rule returns the new text and cursor without judging completeness; the final check
 * repeats the format rules, since pasted text may skip the first step. Both depend only on their
 * arguments and keep no state.
 */
#include "payment_modalities/U_ChavePix.h"

#include <algorithm>

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let in digits of other scripts.
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

QString maiusculas(QString texto)
{
    for (QChar& c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return texto;
}

// "+55" and the area code and number (10 or 11 digits).
bool telefoneValido(const QString& chave)
{
    const QStringView numero = QStringView(chave).mid(3);
    return chave.startsWith(QLatin1String("+55")) && (numero.size() == 10 || numero.size() == 11)
        && std::all_of(numero.begin(), numero.end(), digito);
}

Recusa recusaPadrao(const QString& primeiraLinha)
{
    return Recusa::erro(primeiraLinha + QStringLiteral("\r\nFavor verificar."));
}

} // namespace

int TamanhoMaximoChavePix(const QString& tipoChave)
{
    // Fourteen fits "+55" with eleven digits as well as the longer document number.
    if (tipoChave == kChaveTelefone || tipoChave == kChaveCpfCnpj)
        return 14;
    if (tipoChave == kChaveEmail)
        return 77;
    return 40;
}

TextoChave TeclaChavePix(const QString& texto, int cursor, QChar tecla, const QString& tipoChave)
{
    TextoChave r{texto, std::clamp(cursor, 0, int(texto.size()))};
    // Handled before the digit filter, which would otherwise swallow the backspace for phone and
    // document keys.
    if (tecla == u'\b') {
        if (r.cursor > 0)
            r.texto.remove(--r.cursor, 1);
        return r;
    }
    const bool telefone = tipoChave == kChaveTelefone;
    if ((telefone || tipoChave == kChaveCpfCnpj) && !digito(tecla))
        return r;
    // The prefix arrives with the second digit: "5" followed by "1" becomes "+555" with the cursor
    // at its end, then "+5551".
    if (telefone && r.texto.size() == 1 && digito(r.texto.at(0))) {
        r.texto.prepend(QStringLiteral("+55"));
        r.cursor = int(r.texto.size());
    }
    if (r.texto.size() >= TamanhoMaximoChavePix(tipoChave))
        return r;
    r.texto.insert(r.cursor++, tecla);
    return r;
}

ChavePix VerificaChavePix(const QString& texto, const QString& tipoChave)
{
    // White space of every kind around the key (a pasted key brings tabs, line breaks or no-break
    // spaces) is no part of it: it counts for no length and is not stored.
    const QString aparado = texto.trimmed();
    // An empty key passes every kind and comes back empty.
    if (!aparado.isEmpty()) {
        if (tipoChave == kChaveEmail && !aparado.contains(u'@'))
            return {texto, recusaPadrao(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto"))};
        if (tipoChave == kChaveCpfCnpj && aparado.size() != 11 && aparado.size() != 14)
            return {texto, recusaPadrao(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!"))};
        // A pasted number never went through the keystroke rule.
        if (tipoChave == kChaveTelefone && !telefoneValido(aparado))
            return {texto, recusaPadrao(QStringLiteral("O padrão do Tipo Chave Telefone está incorreto"))};
    }
    return {maiusculas(aparado), std::nullopt};
}

bool BanrisulBloqueiaContaFornecedor(bool grupoHabilitado, int indiceTipoChave)
{
    return grupoHabilitado && indiceTipoChave >= 0 && indiceTipoChave <= 3;
}
