// PIX keys: the keystroke rule, the length by type, the check on leaving and Banrisul's lock.
#include "payment_modalities/core/U_ChavePix.h"

#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Types the keys one by one at the end of the text.
QString digita(const QString& tipo, const QString& teclas, QString texto = {})
{
    int cursor = int(texto.size());
    for (QChar t : teclas) {
        const TextoChave r = TeclaChavePix(texto, cursor, t, tipo);
        texto = r.texto;
        cursor = r.cursor;
    }
    return texto;
}

TEST(ChavePix, Digitacao)
{
    struct Caso {
        QString tipo, teclas, esperado;
    };
    const Caso casos[] = {
        {kChaveTelefone, "11", "+5511"},
        {kChaveTelefone, "1a1-9(8)", "+551198"}, // letters and signs dropped, every digit kept
        {kChaveTelefone, "119876543210000", "+5511987654321"}, // 14 characters at most
        {kChaveCpfCnpj, "123.456.789-01", "12345678901"},
        {kChaveCpfCnpj, "123456789012345", "12345678901234"},
        {kChaveEmail, "a@b.com", "a@b.com"},
        {kChaveAleatoria, QString(45, u'x'), QString(40, u'x')},
        {QString(), "1a", "1a"},
        {kChaveTelefone, "12\b\b3", "+553"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(digita(c.tipo, c.teclas), c.esperado) << c.tipo.toStdString() << " " << c.teclas.toStdString();

    // The completion puts the caret at the end, whatever its place.
    EXPECT_EQ(TeclaChavePix("1", 0, u'2', kChaveTelefone), (TextoChave{"+5512", 5}));
    EXPECT_EQ(TeclaChavePix("+5512", 3, u'9', kChaveTelefone), (TextoChave{"+55912", 4}));

    const std::pair<QString, int> tamanhos[] = {{kChaveTelefone, 14}, {kChaveEmail, 77}, {kChaveCpfCnpj, 14},
                                                {kChaveAleatoria, 40}, {kChaveDadosBancarios, 40}, {"", 40}};
    for (const auto& [tipo, tamanho] : tamanhos)
        EXPECT_EQ(TamanhoMaximoChavePix(tipo), tamanho) << tipo.toStdString();
}

TEST(ChavePix, SaidaDaChave)
{
    const Recusa email = Recusa::erro("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    const Recusa cpf = Recusa::erro("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    const Recusa telefone = Recusa::erro("O padrão do Tipo Chave Telefone está incorreto\r\nFavor verificar.");
    struct Caso {
        QString tipo, texto;
        std::optional<Recusa> recusa;
        QString resultado;
    };
    const Caso casos[] = {
        {kChaveCpfCnpj, " 12345678901 ", std::nullopt, "12345678901"},
        // White space of every kind around a pasted key: once counted, or stored with the key.
        {kChaveCpfCnpj, "\t12345678901\r\n", std::nullopt, "12345678901"},
        {kChaveCpfCnpj, u"\u00a012345678000199\u00a0"_s, std::nullopt, "12345678000199"},
        {kChaveEmail, "a@b.com\r\n", std::nullopt, "A@B.COM"},
        {kChaveEmail, "\n a@b.com\n", std::nullopt, "A@B.COM"},
        {kChaveEmail, "\tab.com\n", email, ""},
        {kChaveTelefone, u"+5511987654321\u00a0"_s, std::nullopt, "+5511987654321"},
        {kChaveAleatoria, "\tabc 123\r\n", std::nullopt, "ABC 123"},
        {kChaveCpfCnpj, "12345678000199", std::nullopt, "12345678000199"},
        {kChaveCpfCnpj, "123456789012", cpf, ""},
        {kChaveEmail, "a@b.com", std::nullopt, "A@B.COM"},
        {kChaveEmail, "ab.com", email, ""},
        {kChaveTelefone, "+5511987654321", std::nullopt, "+5511987654321"},
        {kChaveTelefone, "+551187654321", std::nullopt, "+551187654321"},
        {kChaveTelefone, "+551199", telefone, ""},
        {kChaveTelefone, "11987654321", telefone, ""},
        {kChaveTelefone, "+55119876543a1", telefone, ""},
        // Only Brazil's country code: the right number of digits after another one is refused.
        {kChaveTelefone, "+4411987654321", telefone, ""},
        {kChaveTelefone, "00551198765432", telefone, ""},
        {kChaveTelefone, "55511987654321", telefone, ""},
        {kChaveAleatoria, "abc-def-ção", std::nullopt, "ABC-DEF-çãO"},
        {kChaveTelefone, "", std::nullopt, ""},
        {kChaveEmail, "   ", std::nullopt, ""},
        {kChaveEmail, "\r\n", std::nullopt, ""},
        {kChaveCpfCnpj, "", std::nullopt, ""},
    };
    for (const Caso& c : casos) {
        const ChavePix r = VerificaChavePix(c.texto, c.tipo);
        EXPECT_EQ(r.recusa, c.recusa) << c.tipo.toStdString() << " '" << c.texto.toStdString() << "'";
        if (!c.recusa) {
            EXPECT_EQ(r.texto, c.resultado);
        }
    }
}

// Each key type leaving the box valid, too long, with a control character inside and with
// characters its type does not take.
TEST(ChavePix, SaidaPorTipo)
{
    const Recusa email = Recusa::erro("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    const Recusa cpf = Recusa::erro("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    const Recusa invalida = Recusa::erro("Chave PIX inválida para o tipo informado.\r\nFavor verificar.");
    const QString email77 = QString(70, u'a') + "@b.com";
    struct Caso {
        QString tipo, texto;
        std::optional<Recusa> recusa;
        QString resultado;
    };
    const Caso casos[] = {
        // CPF/CNPJ: punctuation and blanks set aside for the check, the key stored as typed.
        {kChaveCpfCnpj, "123.456.789-01", std::nullopt, "123.456.789-01"},
        {kChaveCpfCnpj, "12.345.678/0001-99", std::nullopt, "12.345.678/0001-99"},
        {kChaveCpfCnpj, "123 456 789 01", std::nullopt, "123 456 789 01"},
        {kChaveCpfCnpj, "123.456.789-012", cpf, ""},
        {kChaveCpfCnpj, "123456789012345", cpf, ""},
        {kChaveCpfCnpj, u"12345678\u00000001"_s, cpf, ""},
        {kChaveCpfCnpj, "1234567890A", cpf, ""},
        {kChaveCpfCnpj, "ABCDEFGHIJK", cpf, ""},
        {kChaveCpfCnpj, u"1234567890\u0661"_s, cpf, ""}, // an Arabic-Indic digit
        {kChaveCpfCnpj, "123 4", cpf, ""},
        // E-mail: one "@" with text on both sides, at most 77 characters, no control character.
        {kChaveEmail, email77 + "a", std::nullopt, email77.toUpper() + "A"},
        {kChaveEmail, email77 + "aa", email, ""},
        {kChaveEmail, QString(1024 * 1024, u'a') + "@b.com", email, ""},
        {kChaveEmail, "a@b\n.com", email, ""},
        {kChaveEmail, u"a@b\u0000.com"_s, email, ""},
        {kChaveEmail, "@", email, ""},
        {kChaveEmail, "@b.com", email, ""},
        {kChaveEmail, "a@", email, ""},
        {kChaveEmail, "a@@b.com", email, ""},
        {kChaveEmail, "a@b@c.com", email, ""},
        // Random and bank-data keys: at most 40 characters, no control character.
        {kChaveAleatoria, QString(40, u'f'), std::nullopt, QString(40, u'F')},
        {kChaveAleatoria, QString(41, u'f'), invalida, ""},
        {kChaveAleatoria, "abc\tdef", invalida, ""},
        {kChaveAleatoria, u"abc\u0000def"_s, invalida, ""},
        {kChaveDadosBancarios, "0001 12345-6", std::nullopt, "0001 12345-6"},
        {kChaveDadosBancarios, QString(41, u'1'), invalida, ""},
        {kChaveDadosBancarios, "0001\r\n12345", invalida, ""},
        {kChaveDadosBancarios, u"00\u008501"_s, invalida, ""},
    };
    for (const Caso& c : casos) {
        const ChavePix r = VerificaChavePix(c.texto, c.tipo);
        EXPECT_EQ(r.recusa, c.recusa) << c.tipo.toStdString() << " '" << c.texto.toStdString() << "'";
        if (!c.recusa) {
            EXPECT_EQ(r.texto, c.resultado);
        }
    }
}

TEST(ChavePix, BanrisulTravaContaDoFornecedor)
{
    for (int tipo = 0; tipo <= 3; ++tipo) {
        EXPECT_TRUE(BanrisulBloqueiaContaFornecedor(true, tipo)) << tipo;
        EXPECT_FALSE(BanrisulBloqueiaContaFornecedor(false, tipo)) << tipo;
    }
    EXPECT_FALSE(BanrisulBloqueiaContaFornecedor(true, 4)); // bank data
    EXPECT_FALSE(BanrisulBloqueiaContaFornecedor(true, -1)); // nothing chosen
}

} // namespace
