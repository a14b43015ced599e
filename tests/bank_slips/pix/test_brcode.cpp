/*
 * Checks QR code payloads, receiver data, PIX key kinds, amount and id texts, query strings and
 * the keeping of credentials against fixed values. Refusals are compared through mensagem(), which
 * turns the exception into its text, so an empty expected text means that the action must succeed.
 * In each of the BRCode payload and receiver tests a single TPixCDLoc serves the whole table, so
 * its receiver data carries over from one call to the next.
 */
#include "bank_slips/pix/PixBRCode.h"
#include "bank_slips/pix/PixCDLoc.h"
#include "bank_slips/pix/PixCDPSP.h"

#include <gtest/gtest.h>

namespace {

// Catches only EPixException; another exception type leaves the helper and fails the test.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPixException& e) {
        return e.message();
    }
    return {};
}

TEST(BRCode, CrcCheckValue)
{
    // 0x29B1 is the published check value of the CRC-16 with polynomial 0x1021 and initial value
    // 0xFFFF.
    EXPECT_EQ(pix::CRC16(QStringLiteral("123456789")), 0x29B1);
}

TEST(BRCode, DynamicAndStaticPayloads)
{
    TPixCDLoc loc;
    loc.Recebedor.SetNome(QStringLiteral("Fulano de Tal"));
    loc.Recebedor.SetCidade(QStringLiteral("SÃO PAULO"));
    struct Case {
        QString codigo, esperadoSemCrc;
    } cases[] = {
        {loc.GerarQRCodeDinamico(QStringLiteral("https://pix.example.com/qr/v2/abc")),
         "000201010212" "2647" "0014br.gov.bcb.pix" "2525pix.example.com/qr/v2/abc"
         "52040000" "5303986" "5802BR" "5913Fulano de Tal" "6009SAO PAULO" "62070503***" "6304"},
        {loc.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/v2/abc"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1234.5),
         "000201010212" "2647" "0014br.gov.bcb.pix" "2525pix.example.com/qr/v2/abc"
         "52040000" "5303986" "54071234.50" "5802BR" "5913Fulano de Tal" "6009SAO PAULO"
         "6230" "0526ABCDEFGHIJKLMNOPQRSTUVWXYZ" "6304"},
        {loc.GerarQRCodeEstatico(QStringLiteral("fulano@example.com"), 10.5, QStringLiteral("boleto 7")),
         "000201" "2652" "0014br.gov.bcb.pix" "0118fulano@example.com" "0208boleto 7"
         "52040000" "5303986" "540510.50" "5802BR" "5913Fulano de Tal" "6009SAO PAULO" "62070503***" "6304"},
    };
    for (const Case& c : cases) {
        // The CRC covers all that precedes it, its own id and length "6304" included, and is
        // written as four upper-case hex digits with leading zeros.
        EXPECT_EQ(c.codigo.left(c.codigo.size() - 4), c.esperadoSemCrc);
        EXPECT_EQ(c.codigo.right(4), QStringLiteral("%1").arg(pix::CRC16(c.esperadoSemCrc), 4, 16, QLatin1Char('0')).toUpper());
    }
    // The postal code loses its hyphen and becomes field 61 with length 08, just before field 62.
    loc.Recebedor.SetCEP(QStringLiteral("01310-100"));
    EXPECT_TRUE(loc.GerarQRCodeDinamico(QStringLiteral("x.example/1")).contains(QStringLiteral("61080131010062070503***")));
}

// The rows depend on their order: the first needs an empty receiver, and the second sets the name
// and city that later rows rely on. For the limit of field 26, 18 characters of domain name, 4 of
// id and length and a URL of 10+67 make 99, which passes; one more letter makes 100 and is
// refused.
TEST(BRCode, TxIdAndReceiverChecks)
{
    TPixCDLoc loc;
    // 26 is the shortest TxId a dynamic code takes and one more than a static code allows.
    // Swapping its last letter for a hyphen keeps the length valid, so the character check is what
    // answers.
    const QString vinteSeis(26, QLatin1Char('A'));
    struct Case {
        std::function<void()> acao;
        QString esperado;
    } cases[] = {
        {[&] { loc.GerarQRCodeDinamico("u.example/1"); },
         "Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"},
        {[&] { loc.Recebedor.SetNome("Nome"); loc.Recebedor.SetCidade("Cidade"); loc.GerarQRCodeDinamico("u.example/1", "ABC"); },
         "Chave TxId inferior a 26 Caracteres"},
        {[&] { loc.GerarQRCodeDinamico("u.example/1", QString(36, 'A')); }, "Chave TxId excede 35 Caracteres"},
        {[&] { loc.GerarQRCodeDinamico("u.example/1", vinteSeis.left(25) + "-"); }, "Caracteres inválidos no TxId"},
        {[&] { loc.GerarQRCodeEstatico("fulano@example.com", 1, {}, vinteSeis); }, "Chave TxId excede 25 Caracteres"},
        // a field longer than its two-digit length can tell
        {[&] { loc.GerarQRCodeDinamico("u.example/" + QString(68, 'a')); }, "Campo 26 do QR Code excede 99 caracteres"},
        {[&] { loc.GerarQRCodeEstatico("fulano@example.com", 1, QString(60, 'x')); },
         "Campo 26 do QR Code excede 99 caracteres"},
        {[&] { loc.GerarQRCodeDinamico("u.example/" + QString(67, 'a')); }, ""},
        {[&] { loc.GerarQRCodeEstatico("", 1); }, "Chave Pix não informada\r\n"},
        {[&] { loc.GerarQRCodeEstatico("abc", 1); }, "Chave Pix inválida\r\n"},
        {[&] { loc.GerarQRCodeEstatico(1); }, "Componente PSP não atribuido"},
        {[&] { loc.Recebedor.SetUF("XX"); }, "UF inválido: XX"},
        {[&] { loc.Recebedor.SetUF(""); loc.Recebedor.SetUF(" SP "); }, ""},
        {[&] { loc.Recebedor.SetCodCategoriaComerciante(99); }, "MCC fora da Faixa, 0100-9999"},
        {[&] { loc.Recebedor.SetCodCategoriaComerciante(10000); }, "MCC fora da Faixa, 0100-9999"},
        {[&] { loc.Recebedor.SetCodCategoriaComerciante(0); loc.Recebedor.SetCodCategoriaComerciante(100); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mensagem(c.acao), c.esperado);

    loc.Recebedor.SetNome(QStringLiteral("  Açougue e Frigorífico União do Vale  "));
    loc.Recebedor.SetCidade(QStringLiteral("São João del-Rei"));
    loc.Recebedor.SetCEP(QStringLiteral("36.300-000"));
    // Names are trimmed, lose their accents and are cut, to 25 characters for the name and 15 for
    // the city. The UF was left by the " SP " row of the table.
    EXPECT_EQ(loc.Recebedor.Nome(), QStringLiteral("Acougue e Frigorifico Uni"));
    EXPECT_EQ(loc.Recebedor.Cidade(), QStringLiteral("Sao Joao del-Re"));
    EXPECT_EQ(loc.Recebedor.CEP(), QStringLiteral("36300000"));
    EXPECT_EQ(loc.Recebedor.UF(), QStringLiteral("SP"));
}

TEST(PixKeys, KindIsDetected)
{
    // Valid keys are paired with near misses: a wrong last check digit, a phone number one digit
    // short, an address without a domain, and a "g" among hex digits.
    struct Case {
        const char* chave;
        TPixTipoChave tipo;
    } cases[] = {
        {"52998224725", tchCPF},          // check digits 2 and 5 (mod 11)
        {"52998224724", tchNenhuma},
        {"11222333000181", tchCNPJ},
        {"11222333000180", tchNenhuma},
        {"+5511987654321", tchCelular},
        {"+551198765432", tchNenhuma},
        {"compras@frigorifico.com.br", tchEmail},
        {"compras@", tchNenhuma},
        {"123e4567-e89b-12d3-a456-426614174000", tchAleatoria},
        {"123e4567-e89b-12d3-a456-42661417400g", tchNenhuma},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::DetectarTipoChave(QString::fromUtf8(c.chave)), c.tipo) << c.chave;
        TPixCDPSP psp;
        if (c.tipo == tchNenhuma) {
            EXPECT_EQ(mensagem([&] { psp.SetChavePIX(QString::fromUtf8(c.chave)); }),
                      QStringLiteral("Chave Inválida: ") + QString::fromUtf8(c.chave));
        } else {
            // The spaces added around the key must be gone before its kind is detected and must
            // not be stored.
            psp.SetChavePIX(QStringLiteral(" %1 ").arg(QString::fromUtf8(c.chave)));
            EXPECT_EQ(psp.ChavePIX(), QString::fromUtf8(c.chave));
            EXPECT_EQ(psp.TipoChave(), c.tipo);
        }
    }
}

TEST(PixTexts, AmountsIdsAndQueries)
{
    EXPECT_EQ(pix::ValorParaTexto(1234.5), "1234.50");
    EXPECT_EQ(pix::ValorParaTexto(0.125), "0.12");      // 1250 ten-thousandths: half cent to the even cent
    EXPECT_EQ(pix::ValorParaTexto(0), "0.00");
    EXPECT_DOUBLE_EQ(pix::TextoParaValor("99.90"), 99.9);
    const QString guid = pix::NovoGUID();
    // 32 hex digits, 4 hyphens and 2 braces make 38. The TxId below is 32 hex digits alone, within
    // the 26 to 35 that a dynamic code accepts.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(guid).hasMatch()) << guid.toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(pix::NovoTxId()).hasMatch());

    TPixQueryParams q;
    // The leading space and "?" are dropped. "=x" still counts as a third pair, with an empty
    // name, but AsURL() leaves it out; the space comes back as %20, not as a plus sign.
    q.SetAsURL(QStringLiteral(" ?status_code=201&nome=S%C3%A3o%20Jo%C3%A3o&=x"));
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[1].second, QStringLiteral("São João"));
    EXPECT_EQ(q.AsURL(), QStringLiteral("status_code=201&nome=S%C3%A3o%20Jo%C3%A3o"));
    EXPECT_EQ(TPixQueryParams().AsURL(), QString());
}

TEST(PixCredentials, ScramblingKeepsValues)
{
    const QByteArray chave = "123456789";
    const QByteArray valor = "segredo-9";   // the last byte equals its key byte: it stays
    // One function both scrambles and restores, so a second pass with the same key must give the
    // value back, the unchanged byte included.
    const QByteArray guardado = TPSPCertificate::Embaralhar(valor, chave);
    EXPECT_NE(guardado, valor);
    EXPECT_EQ(guardado[8], '9');
    EXPECT_EQ(TPSPCertificate::Embaralhar(guardado, chave), valor);

    TPSPCertificate psp;
    psp.SetClientSecret(QStringLiteral("Sêgredo"));
    EXPECT_EQ(psp.ClientSecret(), QStringLiteral("Sêgredo"));
    // The certificate's file name and its content exclude each other: setting one clears the
    // other, so the last one set holds.
    psp.SetArquivoPFX(QStringLiteral(" a.pfx "));
    psp.SetPFX("conteudo");
    EXPECT_TRUE(psp.ArquivoPFX().isEmpty());
    psp.SetArquivoPFX(QStringLiteral(" a.pfx "));
    EXPECT_TRUE(psp.PFX().isEmpty());
    EXPECT_EQ(psp.ArquivoPFX(), QStringLiteral("a.pfx"));
}

} // namespace
