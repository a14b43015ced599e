/*
 * Runs the slip-level Pix operations against a fake bank API and checks both the requests that go
 * out and what the slip holds afterwards. The caller's input sits in titulo.EmissaoQrCode and each
 * generating operation leaves its result in titulo.QRCodePix; copying the result back into the
 * input is what makes a second operation see a previous charge or a stored location. The fake
 * records requests and keeps charges apart: clearing it drops the recorded requests but leaves its
 * charges, so tests clear it just before the operation they want to count. Errors are compared by
 * message text, and request bodies as dumped JSON, which fixes field order too.
 */
#include "FakeItau.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/pix/PixBRCode.h"
#include "bank_slips/pix/PixCobranca.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using json = nlohmann::ordered_json;

namespace {

// googletest builds a new fixture for each test, so every test starts with an empty slip and a
// fake whose first location id is 100.
class CobrancaPix : public ::testing::Test {
protected:
    // The baseline is a complete, valid charge, and the JSON expected by the tests is derived from
    // it; changing a value here means changing those texts. Tests spoil one field at a time to
    // reach an error or a variant.
    void SetUp() override
    {
        itau.instalar();
        TEmissaoQrCode& e = titulo.EmissaoQrCode;
        e.Gerar = 1;
        e.ChavePIX = QStringLiteral("compras@frigorifico.com.br");
        e.RecebedorNome = QStringLiteral("Frigorífico Modelo");
        e.RecebedorCEP = QStringLiteral("74000-000");
        e.RecebedorCidade = QStringLiteral("Goiânia");
        e.RecebedorUF = QStringLiteral("GO");
        e.Ambiente = 0;
        // ConsultationErrorsReachTheCaller lowers this to 1000 so that an answer held back for
        // 2000 ms runs out of time.
        e.TimeOut = 5000;
        // Bank 341 together with Gerar = 1 lets requests go out;
        // OtherBanksAndSwitchedOffSlipsSendNothing breaks one of the two conditions at a time.
        e.CodigoBanco = 341;
        e.ClientID = QString::fromUtf8(itau.clientId);
        e.ClientSecret = QString::fromUtf8(itau.clientSecret);
        e.CompradorDocumento = QStringLiteral("123.456.789-09");
        e.CompradorNome = QStringLiteral("João da Silva");
        // Goes out twice as "2025-03-15": as the due date and as the date of the fixed-date
        // discount.
        e.Vencimento = QDate(2025, 3, 15);
        e.DiasPagarAposVenc = 30;
        e.ValorOriginal = 150;
        e.MultaModaliade = 2;
        e.MultaValorPerc = 2;
        e.JurosModaliade = 2;
        e.JurosValorPerc = 1;
        e.DescontoModaliade = 2;
        e.DescontoValorPerc = 5;
        // Used by the immediate charge, as calendario.expiracao; the due-date charge sends
        // dataDeVencimento and validadeAposVencimento instead.
        e.TempoExpiracao = 3600;
    }

    // What the caller does between operations: keeps the result and hands it back.
    void devolver()
    {
        // An empty IdTX is copied as well, and the next operation then has no previous charge to
        // withdraw or reuse. The QrCode text is not handed back, so a reused charge needs its code
        // built again.
        titulo.EmissaoQrCode.TXID = titulo.QRCodePix.IdTX;
        titulo.EmissaoQrCode.idLocation = titulo.QRCodePix.idLocation;
        titulo.EmissaoQrCode.Location = titulo.QRCodePix.Location;
    }

    // Gives the body of the last matching request, or a null json when there is none, which dumps
    // as "null" and contains no key. A body that is not JSON throws and fails the test.
    json corpo(const QByteArray& metodo, const QByteArray& caminho)
    {
        const auto reqs = itau.requests(metodo, caminho);
        return reqs.isEmpty() ? json() : json::parse(reqs.constLast().body.toStdString());
    }

    // Counts just the requests under the API prefix, so zero means that no charge or location call
    // went out, whatever else was sent.
    int apiCalls() const
    {
        int n = 0;
        for (const auto& r : itau.requests())
            n += r.target.startsWith(FakeItau::kApi.toUtf8()) ? 1 : 0;
        return n;
    }

    FakeItau itau;
    TbsTitulo titulo;
};

// Returns the message of an EPixException, or an empty string when f ends normally. Exceptions of
// other types pass through and fail the test.
QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPixException& e) {
        return e.message();
    }
    return {};
}

TEST_F(CobrancaPix, DueDateChargeIsCreatedAndThePreviousWithdrawn)
{
    // No TXID is set yet, so there is nothing to withdraw and the operation makes up a txid
    // itself.
    TQrCodePIX& qr = titulo.GerarCobrancaPix();
    // The returned reference is the slip's own field: the next operation overwrites it, which is
    // why the txid is copied below.
    EXPECT_EQ(&qr, &titulo.QRCodePix);
    ASSERT_EQ(itau.requests("PUT", "/cobv/").size(), 1);
    const QString txid = qr.IdTX;
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(txid).hasMatch());
    EXPECT_EQ(itau.requests("PUT", "/cobv/").constFirst().target, FakeItau::kApi.toUtf8() + "/cobv/" + txid.toUtf8());
    // Comparing the text pins the formatting as well: 150 becomes the string "150.00", and
    // 123.456.789-09 loses its punctuation and, with eleven digits, is sent as cpf.
    EXPECT_EQ(corpo("PUT", "/cobv/").dump(),
              R"({"calendario":{"dataDeVencimento":"2025-03-15","validadeAposVencimento":30},)"
              R"("devedor":{"cpf":"12345678909","nome":"João da Silva"},)"
              R"("valor":{"original":"150.00","multa":{"modalidade":2,"valorPerc":"2.00"},)"
              R"("juros":{"modalidade":2,"valorPerc":"1.00"},)"
              R"("desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2025-03-15","valorPerc":"5.00"}]}},)"
              R"("chave":"compras@frigorifico.com.br"})");
    // The code of a new charge is taken from the bank's answer as it came, not built locally.
    EXPECT_EQ(qr.QrCode, "00020101021226COPIA-" + txid);
    EXPECT_EQ(qr.idLocation, "100");
    EXPECT_EQ(qr.Location, "pix.example.com/qr/v2/100abcdef");

    // From here the first charge is the previous one. The fake still knows it after the clear,
    // which the PATCH below depends on.
    devolver();
    itau.clear();
    GerarCobrancaPix(titulo);
    const auto reqs = itau.requests();
    // Replacing a charge takes two calls: a PATCH on the old txid to withdraw it, then a PUT under
    // a new txid.
    ASSERT_EQ(itau.requests("PATCH", "/cobv/" + txid.toUtf8()).size(), 1);
    EXPECT_EQ(corpo("PATCH", "/cobv/").dump(), R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})");
    ASSERT_EQ(itau.requests("PUT", "/cobv/").size(), 1);
    EXPECT_NE(titulo.QRCodePix.IdTX, txid);
    // The input's TXID is cleared too, so that the caller does not keep pointing at a withdrawn
    // charge.
    EXPECT_TRUE(titulo.EmissaoQrCode.TXID.isEmpty());
    EXPECT_EQ(itau.cobvs[txid.toStdString()]["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");

    // The previous charge withdrawn but the new one refused: the result no longer names the
    // withdrawn charge, so the next try is not stopped by it.
    devolver();
    const QString retirada = titulo.EmissaoQrCode.TXID;
    // The fake refuses a zero amount at the PUT, when the PATCH has already gone through.
    titulo.EmissaoQrCode.ValorOriginal = 0;
    EXPECT_TRUE(erroDe([&] { GerarCobrancaPix(titulo); }).contains("Cobrança inválida."));
    // The withdrawal is not undone when the creation fails.
    EXPECT_EQ(itau.cobvs[retirada.toStdString()]["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_TRUE(titulo.QRCodePix.IdTX.isEmpty() && titulo.QRCodePix.QrCode.isEmpty());
    // Hands back the empty txid, so the retry below creates its charge with a single PUT and has
    // nothing to withdraw.
    devolver();
    titulo.EmissaoQrCode.ValorOriginal = 150;
    itau.clear();
    EXPECT_EQ(erroDe([&] { GerarCobrancaPix(titulo); }), "");
    EXPECT_EQ(itau.requests("PUT", "/cobv/").size(), 1);

    // A charge that cannot be withdrawn (paid meanwhile) stops the operation: no second charge.
    devolver();
    const QString atual = titulo.EmissaoQrCode.TXID;
    // Changing the status directly in the fake stands for a payment the slip has not heard of; the
    // withdrawal is then refused.
    itau.cobvs[atual.toStdString()]["status"] = "CONCLUIDA";
    itau.clear();
    const QString erro = erroDe([&] { GerarCobrancaPix(titulo); });
    EXPECT_TRUE(erro.contains("A cobrança não está ativa.")) << erro.toStdString();
    // The message names the txid, so the user can tell which charge is still standing.
    EXPECT_TRUE(erro.contains(atual));
    EXPECT_TRUE(itau.requests("PUT", "/cobv/").isEmpty());
    // Unlike after a refused creation, the txid stays here, because that charge still exists at
    // the bank and must remain reachable.
    EXPECT_EQ(titulo.EmissaoQrCode.TXID, atual);
}

// Each row gives the debtor, the discount kind and the JSON or error they lead to. Fourteen digits
// are sent as cnpj and so are twelve, while the fixture's eleven make a cpf. A blank name leaves
// the debtor out even though a document is given. Discount kinds 1 and 2 carry a dated list, kind
// 5 a bare percentage.
TEST_F(CobrancaPix, DebtorAndDiscountForms)
{
    struct Case {
        QString documento, nome;
        int desconto;
        const char* devedor;       // JSON of "devedor", "" when absent
        const char* descontoJson;
        QString erro;
    } cases[] = {
        {"12.345.678/0001-95", "Frigorífico Comprador", 2, R"({"cnpj":"12345678000195","nome":"Frigorífico Comprador"})",
         R"({"modalidade":2,"descontoDataFixa":[{"data":"2025-03-15","valorPerc":"5.00"}]})", ""},
        {"123456789012", "Fulano", 5, R"({"cnpj":"123456789012","nome":"Fulano"})", R"({"modalidade":5,"valorPerc":"5.00"})", ""},
        {"123.456.789-09", "   ", 1, "", R"({"modalidade":1,"descontoDataFixa":[{"data":"2025-03-15","valorPerc":"5.00"}]})", ""},
        {"sem número", "Fulano", 0, "", "", "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"},
    };
    for (const Case& c : cases) {
        itau.clear();
        titulo.EmissaoQrCode.CompradorDocumento = c.documento;
        titulo.EmissaoQrCode.CompradorNome = c.nome;
        titulo.EmissaoQrCode.DescontoModaliade = c.desconto;
        // Without a previous txid each row makes a plain creation, with no withdrawal mixed in.
        titulo.EmissaoQrCode.TXID.clear();
        EXPECT_EQ(erroDe([&] { GerarCobrancaPix(titulo); }), c.erro);
        if (!c.erro.isEmpty()) {
            // The missing document is noticed before any API call, so the bank has nothing to
            // refuse.
            EXPECT_EQ(apiCalls(), 0);
            continue;
        }
        const json b = corpo("PUT", "/cobv/");
        // The contains check has to come first: b is const, and reading an absent key of a const
        // json object with [] is undefined.
        EXPECT_EQ(b.contains("devedor") ? b["devedor"].dump() : "", c.devedor);
        EXPECT_EQ(b["valor"].contains("desconto") ? b["valor"]["desconto"].dump() : "", c.descontoJson);
    }
}

TEST_F(CobrancaPix, ImmediateChargeIsReusedOnlyWhileActiveAndUnchanged)
{
    titulo.GerarCobrancaImediataPix();
    const QString primeiro = titulo.QRCodePix.IdTX;
    const json pedido = corpo("PUT", "/cob/");
    // The slip's fine, interest and discount are set but do not appear in an immediate charge; it
    // carries the expiry, debtor, amount and key.
    EXPECT_EQ(pedido.dump(), R"({"calendario":{"expiracao":3600},"devedor":{"cpf":"12345678909","nome":"João da Silva"},)"
                             R"("valor":{"original":"150.00","modalidadeAlteracao":0},"chave":"compras@frigorifico.com.br"})");

    // Active and unchanged: same txid and location, code rebuilt here with the txid as label
    devolver();
    itau.clear();
    GerarCobrancaImediataPix(titulo);
    EXPECT_TRUE(itau.requests("PUT", "/cob/").isEmpty());
    // Reuse is decided by asking the bank for the charge's current state, so it costs one GET even
    // when no PUT follows.
    EXPECT_EQ(itau.requests("GET", "/cob/" + primeiro.toUtf8()).size(), 1);
    EXPECT_EQ(titulo.QRCodePix.IdTX, primeiro);
    EXPECT_EQ(titulo.QRCodePix.Location, titulo.EmissaoQrCode.Location);
    // Field 62 has length 36 because it holds subfield 05: two characters of id, two of length and
    // the 32 of the txid, 4 + 32 = 36.
    EXPECT_TRUE(titulo.QRCodePix.QrCode.contains("6236" "0532" + primeiro)) << titulo.QRCodePix.QrCode.toStdString();

    // Each row breaks one condition for reuse and must lead to a new charge. The rows run in order
    // on the same slip and their changes add up: the amount stays 160 after the first, which is
    // why the paid row pays "160.00".
    struct Case {
        const char* nome;
        std::function<void()> mudar;
    } cases[] = {
        {"amount changed", [&] { titulo.EmissaoQrCode.ValorOriginal = 160; }},
        {"debtor changed", [&] { titulo.EmissaoQrCode.CompradorNome = "Maria"; }},
        {"key changed", [&] { titulo.EmissaoQrCode.ChavePIX = "+5562999990000"; }},
        {"paid", [&] { itau.pagar(titulo.EmissaoQrCode.TXID, "160.00", "E1", "2025-03-01T12:00:00Z"); }},
        {"location lost", [&] { titulo.EmissaoQrCode.Location.clear(); }},
        {"txid a code cannot carry", [&] {
             // The copy lets the fake find a charge under the short txid, so the refusal to reuse
             // it comes from the txid's length and not from a missing charge.
             itau.cobs["CURTO"] = itau.cobs[titulo.EmissaoQrCode.TXID.toStdString()];
             titulo.EmissaoQrCode.TXID = "CURTO"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // Has to run before mudar(), since it rewrites TXID and Location and would undo the rows
        // that change them.
        devolver();
        const QString anterior = titulo.EmissaoQrCode.TXID;
        c.mudar();
        itau.clear();
        GerarCobrancaImediataPix(titulo);
        ASSERT_EQ(itau.requests("PUT", "/cob/").size(), 1);
        EXPECT_NE(titulo.QRCodePix.IdTX, anterior);
        const json novo = corpo("PUT", "/cob/");
        // The new charge must carry the slip's present values, not those of the charge it
        // replaces.
        EXPECT_EQ(novo["valor"]["original"], pix::ValorParaTexto(titulo.EmissaoQrCode.ValorOriginal).toStdString());
        EXPECT_EQ(novo["chave"], titulo.EmissaoQrCode.ChavePIX.toStdString());
    }
    // After a paid charge the new one asks exactly what a first charge asks
    titulo.EmissaoQrCode.TXID.clear();
    itau.clear();
    GerarCobrancaImediataPix(titulo);
    const json semAnterior = corpo("PUT", "/cob/");
    devolver();
    itau.pagar(titulo.EmissaoQrCode.TXID, "160.00", "E2", "2025-03-01T12:00:00Z");
    itau.clear();
    GerarCobrancaImediataPix(titulo);
    // The bodies can be equal because the txid is not part of them.
    EXPECT_EQ(corpo("PUT", "/cob/"), semAnterior);
}

TEST_F(CobrancaPix, ConsultationGivesThePayment)
{
    GerarCobrancaImediataPix(titulo);
    devolver();
    const QString txid = titulo.EmissaoQrCode.TXID;

    // The consultation returns an object of its own, apart from the slip's result. For an unpaid
    // charge its status is set, while amount and end-to-end id stay at zero and empty.
    auto ativa = ConsultarCobrancaImediataTXId(titulo);
    EXPECT_EQ(ativa->DadosPagamento.Status, stcATIVA);
    EXPECT_EQ(ativa->DadosPagamento.Valor, 0);
    EXPECT_TRUE(ativa->DadosPagamento.endToEndId.isEmpty());
    EXPECT_EQ(ativa->ConsultaJson, txid);                    // found through the location
    EXPECT_EQ(itau.requests("GET", "/loc/" + titulo.EmissaoQrCode.idLocation.toUtf8()).size(), 1);

    // Only the fake learns of the payment; the slip is untouched, so what the next consultation
    // reports must have come from the bank.
    itau.pagar(txid, "150.00", "E00000000202503011234abcdefghijk", "2025-03-01T12:34:56.000Z");
    auto paga = ConsultarCobrancaImediataTXId(titulo);
    EXPECT_EQ(paga->DadosPagamento.Status, stcCONCLUIDA);
    EXPECT_DOUBLE_EQ(paga->DadosPagamento.Valor, 150.0);
    EXPECT_EQ(paga->DadosPagamento.endToEndId, "E00000000202503011234abcdefghijk");
    // The trailing Z is read as UTC. QDateTime compares instants, so the check holds whatever the
    // machine's time zone.
    EXPECT_EQ(paga->DadosPagamento.DataHora, QDateTime(QDate(2025, 3, 1), QTime(12, 34, 56), Qt::UTC));
    EXPECT_EQ(paga->CobCompleta.status, stcCONCLUIDA);
    EXPECT_TRUE(paga->RetornoJson.contains("\"status\":\"CONCLUIDA\""));
    EXPECT_EQ(paga->QrCodePIX.IdTX, titulo.QRCodePix.IdTX);
    EXPECT_EQ(titulo.EmissaoQrCode.TXID, txid);
    // Destroys the consultation's result to show that the slip does not depend on it.
    paga.reset();
    EXPECT_EQ(titulo.QRCodePix.IdTX, txid);                  // the slip keeps its own result

    // A consultation the PSP refuses is an error, never "not paid"
    titulo.EmissaoQrCode.idLocation.clear();
    // With no location id the lookup goes by the result's IdTX: EmissaoQrCode.TXID still holds the
    // good txid, yet the error is about the unknown one.
    titulo.QRCodePix.IdTX = "DESCONHECIDO";
    const QString erro = erroDe([&] { ConsultarCobrancaImediataTXId(titulo); });
    EXPECT_TRUE(erro.contains("Não foi encontrada a cobrança com o txid informado.")) << erro.toStdString();
}

TEST_F(CobrancaPix, CreationErrorsCarryTheProblemDetail)
{
    titulo.EmissaoQrCode.ValorOriginal = 0;
    // The message joins the general text with the property the bank complained about, so the
    // caller can show which field to correct.
    const QString erro = erroDe([&] { GerarCobrancaImediataPix(titulo); });
    EXPECT_TRUE(erro.contains("Cobrança inválida.")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("cobranca.valor.original"));
    EXPECT_TRUE(titulo.QRCodePix.QrCode.isEmpty());

    // A forced answer replaces what the fake would have said on that path.
    itau.forced["/loc"] = cgtest::PeerResponse::json(403, R"({"title":"Acesso negado","status":403,"detail":"escopo ausente"})");
    EXPECT_TRUE(erroDe([&] { GerarLocationPix(titulo); }).contains("escopo ausente"));
}

// Both consultations report a location the PSP does not give back, as the creation does: its
// problem detail, or the transport error.
TEST_F(CobrancaPix, ConsultationErrorsReachTheCaller)
{
    // A real charge supplies a location id the fake knows, so the failures below come from the
    // forced or delayed answers alone.
    GerarCobrancaImediataPix(titulo);
    devolver();
    const QByteArray rota = "/loc/" + titulo.EmissaoQrCode.idLocation.toUtf8();
    // An answered refusal must read status, title and detail, in that order. For the time-out just
    // the prefix is fixed here, and the "timed out" text is checked separately.
    const struct {
        const char* nome;
        cgtest::PeerResponse resposta;
        int demoraMs;
        QString esperado;
    } casos[] = {
        {"not found", cgtest::PeerResponse::json(404, R"({"title":"Location não encontrada","status":404,"detail":"id desconhecido"})"),
         0, QStringLiteral("Location não consultada: 404 - Location não encontrada - id desconhecido")},
        {"server error", cgtest::PeerResponse::json(500, R"({"title":"Erro interno","status":500,"detail":"tente mais tarde"})"),
         0, QStringLiteral("Location não consultada: 500 - Erro interno - tente mais tarde")},
        {"time-out", {}, 2000, QStringLiteral("Location não consultada: ")},
    };
    // Must stay below the 2000 ms delay of the last row, or that row would get its answer in time.
    titulo.EmissaoQrCode.TimeOut = 1000;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Drops the previous row's answer; otherwise the time-out row would receive the forced 500
        // at once.
        itau.forced.remove(rota);
        if (caso.demoraMs == 0)
            itau.forced[rota] = caso.resposta;
        itau.slowPath = caso.demoraMs ? rota : QByteArray();
        itau.slowMs = caso.demoraMs;
        const QString antes = titulo.QRCodePix.idLocation;
        // Both operations read the location first when its id is stored, so the same failure must
        // reach the caller through either.
        const std::function<void()> consultas[] = {
            [&] { ConsultarLocation(titulo); },
            [&] { ConsultarCobrancaImediataTXId(titulo); },
        };
        for (const auto& consulta : consultas) {
            const QString erro = erroDe(consulta);
            EXPECT_TRUE(erro.startsWith(caso.esperado)) << erro.toStdString();
            if (caso.demoraMs) {
                EXPECT_TRUE(erro.contains(QStringLiteral("timed out"))) << erro.toStdString();
                // the peer answers one call at a time: let it finish the slow one
                std::this_thread::sleep_for(std::chrono::milliseconds(caso.demoraMs));
            }
            // The first failing consultation wipes the code the charge had left, so a stale one
            // cannot be printed, while the location id stays for a later try.
            EXPECT_TRUE(titulo.QRCodePix.QrCode.isEmpty());
            EXPECT_EQ(titulo.QRCodePix.idLocation, antes);
        }
    }
    itau.slowPath.clear();
    itau.forced.clear();
    itau.clear();
    ConsultarLocation(titulo);   // the PSP answers again: the code is rebuilt
    EXPECT_FALSE(titulo.QRCodePix.QrCode.isEmpty());
}

TEST_F(CobrancaPix, LocationsAreCreatedReadAndRebuiltLocally)
{
    // A leftover txid with no stored location: the new location must not be tied to it, so the
    // operation clears it.
    titulo.EmissaoQrCode.TXID = "TXANTERIOR";
    GerarLocationPix(titulo);
    EXPECT_EQ(titulo.QRCodePix.idLocation, "100");
    EXPECT_EQ(titulo.QRCodePix.Location, "pix.example.com/qr/v2/100abcdef");
    EXPECT_TRUE(titulo.QRCodePix.IdTX.isEmpty());            // no charge uses the location yet
    // Field 25 holds the URL, and 31 is its length: 15 characters of host and 16 of path.
    EXPECT_TRUE(titulo.QRCodePix.QrCode.contains("2531" "pix.example.com/qr/v2/100abcdef"));
    EXPECT_TRUE(titulo.EmissaoQrCode.TXID.isEmpty());
    EXPECT_EQ(corpo("POST", "/loc").dump(), R"({"tipoCob":"cob"})");

    devolver();
    // 26 characters is the shortest txid accepted; the five of "CURTO" below are refused.
    titulo.EmissaoQrCode.TXID = QString(26, 'T');
    itau.clear();
    GerarLocationPix(titulo);                                // stored location: built here
    EXPECT_TRUE(itau.requests().isEmpty());
    // Builds the expected code from the slip's fields, so the comparison shows that each one
    // reaches its place in the code.
    TPixQRCodeDinamico esperado;
    esperado.MerchantName = titulo.EmissaoQrCode.RecebedorNome;
    esperado.MerchantCity = titulo.EmissaoQrCode.RecebedorCidade;
    esperado.PostalCode = titulo.EmissaoQrCode.RecebedorCEP;
    esperado.URL = titulo.EmissaoQrCode.Location;
    esperado.TxId = QString(26, 'T');
    EXPECT_EQ(titulo.QRCodePix.QrCode, esperado.AsString());
    EXPECT_EQ(titulo.QRCodePix.IdTX, QString(26, 'T'));
    // The postal code loses its hyphen and fills field 61 with eight digits. Field 62 has length
    // 30: four characters for the header of subfield 05 and 26 for the txid.
    EXPECT_TRUE(titulo.QRCodePix.QrCode.contains("61087400000062300526TTTTT"));

    titulo.EmissaoQrCode.TXID = "CURTO";
    EXPECT_EQ(erroDe([&] { GerarLocationPix(titulo); }), "Chave TxId inferior a 26 Caracteres");

    // A code without the receiver's name or city is no code a payer's bank can read
    titulo.EmissaoQrCode.TXID.clear();
    titulo.EmissaoQrCode.RecebedorNome = "  ";
    titulo.EmissaoQrCode.RecebedorCidade.clear();
    // Both gaps are reported in one message, each line ended by CR LF, and a name made of spaces
    // counts as missing.
    EXPECT_EQ(erroDe([&] { GerarLocationPix(titulo); }),
              "Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n");
    // The valid receiver is put back because ConsultarLocation builds a code again further down.
    titulo.EmissaoQrCode.RecebedorNome = "Frigorífico Modelo";
    titulo.EmissaoQrCode.RecebedorCidade = "Goiânia";

    // A stored id without its URL: nothing to build and nothing sent; the txid stays
    const QString url = titulo.EmissaoQrCode.Location;
    titulo.EmissaoQrCode.TXID = QString(26, 'T');
    titulo.EmissaoQrCode.Location.clear();
    itau.clear();
    GerarLocationPix(titulo);
    EXPECT_TRUE(itau.requests().isEmpty());
    EXPECT_TRUE(titulo.QRCodePix.QrCode.isEmpty() && titulo.QRCodePix.idLocation.isEmpty()
                && titulo.QRCodePix.Location.isEmpty());
    EXPECT_EQ(titulo.QRCodePix.IdTX, QString(26, 'T'));
    titulo.EmissaoQrCode.Location = url;

    titulo.EmissaoQrCode.TXID.clear();
    // Asks the bank even though the URL is stored, unlike GerarLocationPix.
    ConsultarLocation(titulo);
    EXPECT_EQ(itau.requests("GET", "/loc/100").size(), 1);
    EXPECT_EQ(titulo.QRCodePix.idLocation, "100");
    // With no txid the subfield carries the three-character placeholder ***, which makes field 62
    // seven characters long.
    EXPECT_TRUE(titulo.QRCodePix.QrCode.contains("62070503***"));

    // An id that is not a positive number is dropped without a request, and the code left by the
    // successful consultation above is cleared.
    for (const char* id : {"", "0", "abc"}) {
        itau.clear();
        titulo.EmissaoQrCode.idLocation = id;
        ConsultarLocation(titulo);
        EXPECT_TRUE(titulo.QRCodePix.QrCode.isEmpty());
        EXPECT_TRUE(itau.requests().isEmpty());
    }
}

TEST_F(CobrancaPix, OtherBanksAndSwitchedOffSlipsSendNothing)
{
    struct Case {
        double banco;
        int gerar;
    } cases[] = {{237, 1}, {341, 0}};
    for (const Case& c : cases) {
        titulo.EmissaoQrCode.CodigoBanco = c.banco;
        titulo.EmissaoQrCode.Gerar = c.gerar;
        // With a previous txid present, the test also shows that no withdrawal is sent.
        titulo.EmissaoQrCode.TXID = QString(32, 'A');
        titulo.EmissaoQrCode.idLocation.clear();
        // Old values are planted in the result, so empty fields afterwards prove that they were
        // cleared.
        titulo.QRCodePix = {"1", "x.example/1", "velho", "T"};
        // These four share one signature, which the braced list needs; the consultation returns
        // another type and is called separately.
        for (auto op : {&GerarCobrancaPix, &GerarCobrancaImediataPix, &GerarLocationPix, &ConsultarLocation}) {
            // With a stored location a code could be built locally, so the id is emptied before
            // each call.
            titulo.EmissaoQrCode.idLocation.clear();
            const TQrCodePIX& qr = op(titulo);
            EXPECT_TRUE(qr.QrCode.isEmpty() && qr.idLocation.isEmpty() && qr.Location.isEmpty());
        }
        auto consulta = ConsultarCobrancaImediataTXId(titulo);
        // A consultation that was not made has its own status, distinct from an active or a paid
        // charge.
        EXPECT_EQ(consulta->DadosPagamento.Status, stcNENHUM);
        EXPECT_TRUE(itau.requests().isEmpty());
    }
    // Bank 237 with a stored location still gets its code built here
    titulo.EmissaoQrCode.Gerar = 1;
    titulo.EmissaoQrCode.TXID.clear();
    // A stored id and URL are all that is needed to build the code, so no request goes out.
    titulo.EmissaoQrCode.idLocation = "7";
    titulo.EmissaoQrCode.Location = "pix.example.com/qr/v2/7";
    GerarLocationPix(titulo);
    // Field 00 holds the format version 01, and field 01 holds 12, the mark of a dynamic code.
    EXPECT_TRUE(titulo.QRCodePix.QrCode.startsWith("000201010212"));
    EXPECT_TRUE(itau.requests().isEmpty());
}

} // namespace
