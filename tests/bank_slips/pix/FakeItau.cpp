/*
 * Plays the bank's token, certificate and PIX charge services behind one HTTPS peer, keeping
 * charges and locations in JSON maps that tests read and edit directly. After instalar() points
 * the global settings at the peer, requests arrive in handle(), which tries whole-path forced
 * answers, then the token and certificate services, and only then the API routes. A client has to
 * fetch a token before an API call, because the bearer check compares against the last token
 * issued. pagar() changes a stored charge from outside, and the next query shows it as paid.
 */
#include "FakeItau.h"

#include <chrono>
#include <thread>

using json = nlohmann::ordered_json;
using cgtest::PeerRequest;
using cgtest::PeerResponse;

// handle() cuts this prefix off, so keys of `forced` and `slowPath` can be written as the route
// after it, such as "/cob/abc".
const QString FakeItau::kApi = QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2");

// The certificates are issued before the peer is built, since it needs the server's one to start.
// peer_ is declared after pki_ and the maps, so it is destroyed before them and its callback does
// not outlive the state it uses.
FakeItau::FakeItau() : pki_(std::make_unique<cgtest::TestPki>())
{
    serverBase_ = pki_->issue("itau", "127.0.0.1", {"IP:127.0.0.1"});
    clientBase_ = pki_->issue("cliente", "cliente-pix", {}, true);
    peer_ = std::make_unique<cgtest::HttpsPeer>(serverBase_, [this](const PeerRequest& r) { return handle(r); },
                                                pki_->caFile());
}

// The settings are global to the process: without this reset, later tests would still point at a
// peer that is gone. They go back to defaults, not to what they held before instalar().
FakeItau::~FakeItau() { TPixInstalacao::Atual() = TPixInstalacao(); }

// One peer plays three servers, so the production addresses get a path prefix of their own, which
// handle() uses to tell them from the sandbox.
void FakeItau::instalar() const
{
    TPixInstalacao& i = TPixInstalacao::Atual();
    i.ArquivoCA = pki_->caFile();
    i.ItauSandbox = peer_->origin();
    i.ItauAutorizacaoProducao = peer_->origin() + "/auth";
    i.ItauPixProducao = peer_->origin() + "/prod";
}

// The match is a substring of the whole target, query included: "/cob" also finds "/cobv/abc",
// while "/cob/" does not.
QList<PeerRequest> FakeItau::requests(const QByteArray& method, const QByteArray& pathPart) const
{
    QList<PeerRequest> out;
    for (const PeerRequest& r : peer_->requests())
        if (r.method == method && r.target.contains(pathPart))
            out.append(r);
    return out;
}

// Works on `cobs` only, not on due-date charges. An unknown txid gets a new entry holding just
// these two fields; a known one keeps its others. Once paid, the charge refuses a PATCH, as it is
// no longer ATIVA.
void FakeItau::pagar(const QString& txid, const QString& valor, const QString& e2e, const QString& horario)
{
    json& cob = cobs[txid.toStdString()];
    cob["status"] = "CONCLUIDA";
    cob["pix"] = json::array({{{"endToEndId", e2e.toStdString()}, {"txid", txid.toStdString()},
                               {"valor", valor.toStdString()}, {"horario", horario.toStdString()}}});
}

// Ids count up from 100 and are stored under their text form, because handle() looks them up by
// path segment. An empty txid leaves the field out, as for a location created before its charge.
json FakeItau::novaLocation(const std::string& tipo, const std::string& txid)
{
    const int id = nextLoc_++;
    json loc = {{"id", id},
                {"location", "pix.example.com/qr/v2/" + std::to_string(id) + "abcdef"},
                {"tipoCob", tipo},
                {"criacao", "2025-03-01T10:00:00.000Z"}};
    if (!txid.empty())
        loc["txid"] = txid;
    locs[std::to_string(id)] = loc;
    return loc;
}

namespace {

PeerResponse problema(int status, const char* title, const char* detail, json violacoes = json::array())
{
    json p = {{"type", "https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida"},
              {"title", title},
              {"status", status},
              {"detail", detail},
              {"correlationId", "corr-1"}};
    if (!violacoes.empty())
        p["violacoes"] = violacoes;
    return PeerResponse::json(status, QByteArray::fromStdString(p.dump()));
}

// Drops the query so that exact lookups work: "/cob/abc?x=1" gives "/cob/abc".
QByteArray path(const QByteArray& target)
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

} // namespace

PeerResponse FakeItau::handle(const PeerRequest& r)
{
    const QByteArray p = path(r.target);
    if (forced.contains(p))   // a whole path, such as the token's
        return forced.value(p);
    if (p == "/api/jwt" || p == "/auth/as/token.oauth2") {
        QUrlQuery form(QString::fromUtf8(r.body));
        // The form body is parsed like a query string, and the credentials are fully decoded so
        // that percent-escaped characters compare equal to the plain ones.
        if (r.method != "POST" || form.queryItemValue("grant_type") != "client_credentials"
            || form.queryItemValue("client_id", QUrl::FullyDecoded).toUtf8() != clientId
            || form.queryItemValue("client_secret", QUrl::FullyDecoded).toUtf8() != clientSecret)
            return problema(401, "Unauthorized", "credenciais inválidas");
        if (semToken)
            return PeerResponse::json(200, R"({"token_type":"Bearer","expires_in":300})");
        // Tokens run tok-1, tok-2 and so on, and each replaces the one before, which is refused
        // from then on. Answers under semToken are not counted.
        currentToken = QStringLiteral("tok-%1").arg(++tokenCount);
        return PeerResponse::json(200, QByteArray::fromStdString(
            json{{"access_token", currentToken.toStdString()}, {"token_type", "Bearer"},
                 {"expires_in", expiresIn}, {"refresh_token", "ref-" + currentToken.toStdString()}}.dump()));
    }
    if (p.endsWith("/seguranca/v1/certificado/solicitacao") || p.endsWith("/seguranca/v1/certificado/renovacao")) {
        // The certificate service: a temporary token (or the API token) for a first certificate,
        // the API token for a renewal; the request signed by the test CA as a client certificate.
        const QByteArray autorizacao = r.header("Authorization");
        // Without the empty check, a bare "Bearer " header would match before a token was issued.
        const bool tokenApi = !currentToken.isEmpty() && autorizacao == "Bearer " + currentToken.toUtf8();
        const bool renovacao = p.endsWith("renovacao");
        if (r.method != "POST" || (!tokenApi && (renovacao || autorizacao != "Bearer " + tokenTemporario)))
            return problema(401, "Unauthorized", "token inválido");
        // Compared whole, so a type with a charset parameter is refused too.
        if (r.header("Content-Type") != "text/plain")
            return problema(415, "Unsupported Media Type", "CSR em texto");
        const QByteArray certificado = pki_->signRequest(r.body, &ultimoSujeitoCSR, &ultimoDigestCSR);
        if (certificado.isEmpty())
            return problema(400, "CSR inválido", "assinatura não confere");
        PeerResponse resp;
        resp.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
        resp.body = certificado;
        return resp;
    }
    QByteArray base = kApi.toUtf8();
    // Production has another base path: "/prod/pix_recebimentos/v2/cob/abc" and its sandbox
    // counterpart both leave the route "/cob/abc" and share the same maps.
    if (p.startsWith("/prod"))
        base = "/prod/pix_recebimentos/v2";
    if (!p.startsWith(base))
        return problema(404, "Not Found", "caminho desconhecido");
    const QByteArray rota = p.mid(base.size());
    // The delay precedes the forced answer and the token check, so either can be made slow as
    // well.
    if (!slowPath.isEmpty() && rota == slowPath)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
    if (forced.contains(rota))
        return forced.value(rota);
    if (r.header("Authorization") != "Bearer " + currentToken.toUtf8() || currentToken.isEmpty()) {
        return problema(401, "Unauthorized", "token inválido");
    }
    // Refuses one call, then drops the token as well: repeating the call with the same token fails
    // again until a new one is fetched.
    if (rejectNextApiCallWith401) {
        rejectNextApiCallWith401 = false;
        currentToken.clear();
        return problema(401, "Unauthorized", "token expirado");
    }
    // mid(1) drops the leading slash, and value() gives an empty text for an absent segment, so
    // "/loc" has an empty key.
    const QList<QByteArray> partes = rota.mid(1).split('/');
    const std::string recurso = partes.value(0).toStdString();
    const std::string chave = QByteArray::fromPercentEncoding(partes.value(1)).toStdString();
    json corpo;
    // Parsing without exceptions turns bad JSON into a discarded value, which is_object() rejects
    // below; value() would throw on it.
    if (!r.body.isEmpty())
        corpo = json::parse(r.body.toStdString(), nullptr, false);

    if (recurso == "loc") {
        if (r.method == "POST") {
            if (!corpo.is_object() || corpo.value("tipoCob", "") != "cob")
                return problema(400, "Requisição inválida", "tipoCob ausente");
            return PeerResponse::json(201, QByteArray::fromStdString(novaLocation("cob", "").dump()));
        }
        if (!locs.contains(chave))
            return problema(404, "Location não encontrada", "id desconhecido");
        return PeerResponse::json(200, QByteArray::fromStdString(locs[chave].dump()));
    }
    // An unknown resource picks `cobvs` here, but is refused before the map is touched.
    json& mapa = recurso == "cob" ? cobs : cobvs;
    if (recurso != "cob" && recurso != "cobv")
        return problema(404, "Not Found", "recurso desconhecido");
    if (r.method == "PUT") {
        if (corpo.contains("valor") && corpo["valor"].value("original", "") == "0.00")
            return problema(400, "Cobrança inválida.", "A requisição que busca alterar ou criar uma cobrança não respeita o schema.",
                            json::array({{{"razao", "O campo valor.original não respeita o schema."},
                                          {"propriedade", "cobranca.valor.original"}}}));
        // The stored charge is the request body plus the fields the bank adds. A repeated PUT
        // replaces the charge and gives it a new location.
        json cob = corpo;
        const json loc = novaLocation(recurso, chave);
        cob["txid"] = chave;
        cob["revisao"] = 0;
        cob["status"] = "ATIVA";
        cob["loc"] = loc;
        cob["location"] = loc["location"];
        cob["pixCopiaECola"] = "00020101021226" + std::string("COPIA-") + chave;
        mapa[chave] = cob;
        return PeerResponse::json(201, QByteArray::fromStdString(cob.dump()));
    }
    if (!mapa.contains(chave))
        return problema(404, "Cobrança não encontrada", "Não foi encontrada a cobrança com o txid informado.");
    if (r.method == "PATCH") {
        if (mapa[chave]["status"] != "ATIVA")
            return problema(400, "Cobrança inválida.", "A cobrança não está ativa.");
        // Only the status is taken from the body; other fields sent are ignored.
        mapa[chave]["status"] = corpo.value("status", "ATIVA");
        mapa[chave]["revisao"] = 1;
        return PeerResponse::json(200, QByteArray::fromStdString(mapa[chave].dump()));
    }
    return PeerResponse::json(200, QByteArray::fromStdString(mapa[chave].dump()));
}
