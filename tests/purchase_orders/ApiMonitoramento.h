#pragma once
// The monitoring API played by an HTTPS peer on loopback: a certificate of a test CA for
// 127.0.0.1, the answers by "METHOD path" (anything else a 404), and the installation file that
// names the CA, set while the object lives. The API's rows point at origin() + "/api/".
#include "tests/platform/http/peer/HttpsPeer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <memory>
#include <mutex>

namespace cgtest {

class ApiMonitoramento {
public:
    ApiMonitoramento()
    {
        peer_ = std::make_unique<HttpsPeer>(pki_.issue(QStringLiteral("local"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")}),
                                            [this](const PeerRequest& r) {
                                                std::lock_guard t(trava_);
                                                return respostas_.value(r.method + ' ' + r.target,
                                                                        PeerResponse::json(404, R"({"message":"nada"})"));
                                            });
        const QString ini = pasta_.filePath(QStringLiteral("compragado.ini"));
        QFile f(ini);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("[monitoramento]\nconnect_timeout_ms=5000\ntimeout_ms=5000\nca_file=%1\n").arg(pki_.caFile()).toUtf8());
        qputenv("COMPRAGADO_INSTALACAO", QFile::encodeName(ini));
    }
    ~ApiMonitoramento() { qunsetenv("COMPRAGADO_INSTALACAO"); }
    ApiMonitoramento(const ApiMonitoramento&) = delete;
    ApiMonitoramento& operator=(const ApiMonitoramento&) = delete;

    void responde(const QByteArray& metodoECaminho, const QByteArray& json)
    {
        std::lock_guard t(trava_);
        respostas_[metodoECaminho] = PeerResponse::json(200, json);
    }
    QString origin() const { return peer_->origin(); }
    QStringList caminhos() const
    {
        QStringList out;
        for (const PeerRequest& r : peer_->requests())
            out << QString::fromUtf8(r.method + ' ' + r.target);
        return out;
    }

private:
    TestPki pki_;
    QTemporaryDir pasta_;
    std::mutex trava_;
    QHash<QByteArray, PeerResponse> respostas_;
    std::unique_ptr<HttpsPeer> peer_;
};

} // namespace cgtest
