#pragma once
// Loopback peers for the HTTP tests: a tiny HTTP/1.1 server over TLS (or plain) on 127.0.0.1 that
// runs in a thread of its own, and a test PKI made at run time with OpenSSL.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace cgtest {

// A socket listening on 127.0.0.1 at a free port (written to `port`).
int listenLoopback(int* port);

// A CA and certificates issued by it, written as PEM files into a temporary folder.
class TestPki {
public:
    explicit TestPki(const QString& caName = QStringLiteral("Test CA"));
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    QString caFile() const;
    // Issues a certificate for the names (DNS names, or IP addresses as "IP:127.0.0.1") and
    // writes <base>.crt and <base>.key; returns the folder path of <base> without extension.
    QString issue(const QString& base, const QString& commonName, const QStringList& altNames,
                  bool client = false);
    // A client certificate (PEM) for the subject and key of a certificate signing request (PEM);
    // empty when the request does not verify. `subject` gets the request's subject in one line
    // ("CN=..., O=...") and `digest` the name of its signature's digest ("SHA512").
    QByteArray signRequest(const QByteArray& csrPem, QString* subject = nullptr, QString* digest = nullptr);
    // Writes <base>.p12 from an issued certificate and key with the password.
    QString pkcs12(const QString& base, const QByteArray& password);
    QString dir() const { return dir_.path(); }

private:
    struct Impl;
    Impl* d;
    QTemporaryDir dir_;
};

struct PeerRequest {
    QByteArray method;
    QByteArray target;   // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString clientCommonName;   // CN of the client certificate, when one was presented
    QByteArray header(const QByteArray& name) const;
};

struct PeerResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    static PeerResponse json(int status, const QByteArray& body);
    static PeerResponse redirect(int status, const QByteArray& location);
};

class HttpsPeer {
public:
    using Handler = std::function<PeerResponse(const PeerRequest&)>;

    // TLS with the certificate <certBase>.crt/.key; a non-empty clientCaFile asks for and
    // verifies a client certificate (optional: connections without one still pass).
    HttpsPeer(const QString& certBase, Handler handler, const QString& clientCaFile = {});
    // Plain HTTP.
    explicit HttpsPeer(Handler handler);
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    int port() const { return port_; }
    QString origin() const;   // "https://127.0.0.1:<port>" or "http://..."
    QList<PeerRequest> requests() const;
    void clearRequests();

private:
    void start();
    void run();
    void serve(int fd);

    Handler handler_;
    void* ctx_ = nullptr;   // SSL_CTX
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<PeerRequest> requests_;
};

// A loopback port bound and never listening: while it lives, connections to it are refused and no
// one else takes it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that accepts TCP connections (in the kernel's backlog) and never answers.
class SilentPeer {
public:
    SilentPeer();
    ~SilentPeer();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace cgtest
