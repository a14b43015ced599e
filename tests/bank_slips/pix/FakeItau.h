#pragma once
// The bank's token service and PIX API played on loopback over TLS with the test CA: tokens,
// payload locations, immediate and due-date charges, problem answers, and a few switches that
// make it misbehave.
#include "bank_slips/pix/PixBase.h"
#include "tests/platform/http/peer/HttpsPeer.h"

#include <QMap>
#include <ostream>
#include <memory>
#include <nlohmann/json.hpp>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class FakeItau {
public:
    FakeItau();
    ~FakeItau();

    static const QString kApi;   // base path of the sandbox PIX API

    // Points the installation settings (servers and CA) at this peer.
    void instalar() const;
    cgtest::TestPki& pki() { return *pki_; }
    cgtest::HttpsPeer& peer() { return *peer_; }
    QString clientCertBase() const { return clientBase_; }
    QString serverCertBase() const { return serverBase_; }

    QList<cgtest::PeerRequest> requests() const { return peer_->requests(); }
    QList<cgtest::PeerRequest> requests(const QByteArray& method, const QByteArray& pathPart) const;
    void clear() { peer_->clearRequests(); }

    // Switches
    QByteArray clientId = "cliente-1", clientSecret = "segredo-1";
    int expiresIn = 300;
    int tokenCount = 0;
    bool semToken = false;           // token answers without access_token
    bool rejectNextApiCallWith401 = false;
    QMap<QByteArray, cgtest::PeerResponse> forced;   // path (without base, or whole) -> answer
    QByteArray slowPath;             // path (without base) answered only after `slowMs`
    int slowMs = 0;

    QByteArray tokenTemporario = "temp-123";   // accepted by the certificate request

    // State
    QString ultimoSujeitoCSR, ultimoDigestCSR;   // of the last certificate request signed
    nlohmann::ordered_json cobs = nlohmann::ordered_json::object();    // txid -> charge
    nlohmann::ordered_json cobvs = nlohmann::ordered_json::object();
    nlohmann::ordered_json locs = nlohmann::ordered_json::object();    // id -> location
    QString currentToken;
    void pagar(const QString& txid, const QString& valor, const QString& e2e, const QString& horario);

private:
    cgtest::PeerResponse handle(const cgtest::PeerRequest& r);
    nlohmann::ordered_json novaLocation(const std::string& tipo, const std::string& txid);
    std::unique_ptr<cgtest::TestPki> pki_;
    QString serverBase_, clientBase_;
    std::unique_ptr<cgtest::HttpsPeer> peer_;
    int nextLoc_ = 100;
};
