#include "payment_modalities/core/U_ChavePix.h"

#include <algorithm>

namespace {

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

bool controle(QChar c) { return c.category() == QChar::Other_Control; }

bool temControle(const QString& texto) { return std::any_of(texto.begin(), texto.end(), controle); }

// A CPF (11 digits) or a CNPJ (14), with or without its ".", "-", "/" and blanks. Only the digits 0
// to 9 count: letters and other scripts' digits are no document number.
bool cpfCnpjValido(const QString& chave)
{
    int digitos = 0;
    for (QChar c : chave) {
        if (digito(c))
            ++digitos;
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return false;
    }
    return digitos == 11 || digitos == 14;
}

// One "@" with text on both sides, no control character, within the type's length.
bool emailValido(const QString& chave)
{
    const qsizetype arroba = chave.indexOf(u'@');
    return arroba > 0 && arroba < chave.size() - 1 && chave.indexOf(u'@', arroba + 1) < 0
        && chave.size() <= TamanhoMaximoChavePix(kChaveEmail) && !temControle(chave);
}

Recusa recusaPadrao(const QString& primeiraLinha)
{
    return Recusa::erro(primeiraLinha + QStringLiteral("\r\nFavor verificar."));
}

} // namespace

int TamanhoMaximoChavePix(const QString& tipoChave)
{
    if (tipoChave == kChaveTelefone || tipoChave == kChaveCpfCnpj)
        return 14;
    if (tipoChave == kChaveEmail)
        return 77;
    return 40;
}

TextoChave TeclaChavePix(const QString& texto, int cursor, QChar tecla, const QString& tipoChave)
{
    TextoChave r{texto, std::clamp(cursor, 0, int(texto.size()))};
    if (tecla == u'\b') {
        if (r.cursor > 0)
            r.texto.remove(--r.cursor, 1);
        return r;
    }
    const bool telefone = tipoChave == kChaveTelefone;
    if ((telefone || tipoChave == kChaveCpfCnpj) && !digito(tecla))
        return r;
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
    if (!aparado.isEmpty()) {
        if (tipoChave == kChaveEmail && !emailValido(aparado))
            return {texto, recusaPadrao(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto"))};
        // Checked without its punctuation, stored as typed.
        if (tipoChave == kChaveCpfCnpj && !cpfCnpjValido(aparado))
            return {texto, recusaPadrao(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!"))};
        if ((tipoChave == kChaveAleatoria || tipoChave == kChaveDadosBancarios)
            && (aparado.size() > TamanhoMaximoChavePix(tipoChave) || temControle(aparado)))
            return {texto, recusaPadrao(QStringLiteral("Chave PIX inválida para o tipo informado."))};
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
