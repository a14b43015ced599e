/*
 * Runs small loopback servers for HTTP tests and makes the certificates they and their clients
 * use. A certificate has to be issued first: the TLS server and the PKCS#12 export both load the
 * .crt and .key files which that step writes. The server's own thread takes one connection at a
 * time, reads one request, stores a copy under a mutex, asks the handler for the response, writes
 * it and closes. The test's thread reads the stored requests under the same mutex. Two further
 * peers only hold a socket, one bound without listening and one listening without accepting.
 */
#include "tests/platform/http/peer/HttpsPeer.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace cgtest {

// The caller owns the returned descriptor and must close it. Once this returns, the kernel
// completes connections by itself, even before anyone calls accept.
int listenLoopback(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so parallel test runs do not collide; getsockname
    // below reads which one it chose.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("loopback listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

namespace {


// The value uses OpenSSL's configuration syntax, such as "critical,CA:TRUE". Call this before
// signing, because the signature covers the extensions.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // There is no configuration database behind the context, so a value cannot refer to a named
    // section.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // Position -1 appends. The certificate takes a copy, so the extension made here is still ours
    // to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Builds the certificate but leaves it unsigned, so that the caller can add extensions first. A
// null issuer makes a root. The caller frees the result.
X509* makeCert(EVP_PKEY* key, const QString& cn, X509* issuer, EVP_PKEY* issuerKey, long serial)
{
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour in the past keeps small clock differences from making the certificate "not
    // yet valid"; it ends 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 30);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    const QByteArray cnBytes = cn.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cnBytes.constData()), -1, -1, 0);
    // A root names itself as its issuer; any other certificate must repeat the issuer's subject
    // exactly, or the chain cannot be built.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    // Only the root may sign other certificates.
    if (!issuer) {
        addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    Q_UNUSED(issuerKey);
    return cert;
}

// Either pointer may be null, which lets the same function write a certificate or a key. The key
// is written without a passphrase, as the null cipher asks.
void writePem(const QString& path, X509* cert, EVP_PKEY* key)
{
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "w");
    if (cert)
        PEM_write_X509(f, cert);
    if (key)
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

} // namespace

struct TestPki::Impl {
    EVP_PKEY* caKey = nullptr;
    X509* ca = nullptr;
    // Starts at 2 because the CA itself takes 1. Both ways of issuing draw from this counter, so
    // no serial repeats under one CA.
    long serial = 2;
};

// Members are ready before this body runs, so the temporary folder already exists when caFile() is
// used. The CA's key stays in memory; only its certificate is written.
TestPki::TestPki(const QString& caName) : d(new Impl)
{
    d->caKey = EVP_EC_gen("P-256");
    d->ca = makeCert(d->caKey, caName, nullptr, nullptr, 1);
    X509_sign(d->ca, d->caKey, EVP_sha256());
    writePem(caFile(), d->ca, nullptr);
}

TestPki::~TestPki()
{
    X509_free(d->ca);
    EVP_PKEY_free(d->caKey);
    delete d;
}

QString TestPki::caFile() const { return dir_.filePath(QStringLiteral("ca.crt")); }

QString TestPki::issue(const QString& base, const QString& commonName, const QStringList& altNames,
                       bool client)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = makeCert(key, commonName, d->ca, d->caKey, d->serial++);
    QStringList sans;
    for (const QString& n : altNames)
        sans.append(n.startsWith(QLatin1String("IP:")) ? n : QStringLiteral("DNS:") + n);
    if (!sans.isEmpty())
        addExtension(cert, d->ca, NID_subject_alt_name, sans.join(QLatin1Char(',')).toLatin1().constData());
    // One purpose each: a certificate issued for a client does not pass as a server's, nor the
    // reverse.
    addExtension(cert, d->ca, NID_ext_key_usage, client ? "clientAuth" : "serverAuth");
    X509_sign(cert, d->caKey, EVP_sha256());
    const QString path = dir_.filePath(base);
    writePem(path + QStringLiteral(".crt"), cert, nullptr);
    writePem(path + QStringLiteral(".key"), nullptr, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return path;
}

QByteArray TestPki::signRequest(const QByteArray& csrPem, QString* subject, QString* digest)
{
    // The BIO reads straight from the array's memory without copying it.
    BIO* in = BIO_new_mem_buf(csrPem.constData(), int(csrPem.size()));
    X509_REQ* req = PEM_read_bio_X509_REQ(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    if (!req)
        return {};
    EVP_PKEY* key = X509_REQ_get_pubkey(req);
    QByteArray pem;
    // The request is checked with the key it carries, which proves that the requester holds the
    // private half. If this fails, the result stays empty and the output strings are not touched.
    if (key && X509_REQ_verify(req, key) == 1) {
        if (subject) {
            BIO* out = BIO_new(BIO_s_mem());
            // Dropping the ESC_MSB flag leaves non-ASCII letters as UTF-8 instead of backslash
            // escapes, which fromUtf8 then reads.
            X509_NAME_print_ex(out, X509_REQ_get_subject_name(req), 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
            char* data = nullptr;
            const long n = BIO_get_mem_data(out, &data);
            *subject = QString::fromUtf8(data, n);
            BIO_free(out);
        }
        if (digest) {
            int mdNid = 0, pkNid = 0;
            const X509_ALGOR* alg = nullptr;
            X509_REQ_get0_signature(req, nullptr, &alg);
            // Splits a combined signature algorithm into its parts: ecdsa-with-SHA256 gives SHA256
            // as the digest.
            OBJ_find_sigid_algs(OBJ_obj2nid(alg->algorithm), &mdNid, &pkNid);
            *digest = QString::fromLatin1(OBJ_nid2sn(mdNid));
        }
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), d->serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 30);
        X509_set_subject_name(cert, X509_REQ_get_subject_name(req));
        X509_set_issuer_name(cert, X509_get_subject_name(d->ca));
        X509_set_pubkey(cert, key);
        // The purpose is fixed here; extensions asked for in the request are not carried over.
        addExtension(cert, d->ca, NID_ext_key_usage, "clientAuth");
        X509_sign(cert, d->caKey, EVP_sha256());
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert);
        char* data = nullptr;
        const long n = BIO_get_mem_data(out, &data);
        // Copies the bytes, since the pointer belongs to the BIO and dies with it.
        pem = QByteArray(data, n);
        BIO_free(out);
        X509_free(cert);
    }
    EVP_PKEY_free(key);
    X509_REQ_free(req);
    return pem;
}

// The base must have been issued before, as both of its files are read back here.
QString TestPki::pkcs12(const QString& base, const QByteArray& password)
{
    const QString path = dir_.filePath(base);
    FILE* cf = std::fopen((path + QStringLiteral(".crt")).toLocal8Bit().constData(), "r");
    X509* cert = PEM_read_X509(cf, nullptr, nullptr, nullptr);
    std::fclose(cf);
    FILE* kf = std::fopen((path + QStringLiteral(".key")).toLocal8Bit().constData(), "r");
    EVP_PKEY* key = PEM_read_PrivateKey(kf, nullptr, nullptr, nullptr);
    std::fclose(kf);
    // The CA certificate is not included. The zeros select OpenSSL's default algorithms and
    // iteration counts.
    PKCS12* p12 = PKCS12_create(password.constData(), "client", key, cert, nullptr, 0, 0, 0, 0, 0);
    FILE* out = std::fopen((path + QStringLiteral(".p12")).toLocal8Bit().constData(), "wb");
    i2d_PKCS12_fp(out, p12);
    std::fclose(out);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return path + QStringLiteral(".p12");
}

// The first match wins, ignoring case. A missing header gives an empty array, which serve() turns
// into a body length of 0.
QByteArray PeerRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

PeerResponse PeerResponse::json(int status, const QByteArray& body)
{
    PeerResponse r;
    r.status = status;
    r.reason = status == 200 ? "OK" : status == 201 ? "Created" : "Status";
    // Error statuses get the problem type: 404 is sent as application/problem+json, 201 as
    // application/json.
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(status >= 400 ? "application/problem+json" : "application/json")));
    r.body = body;
    return r;
}

PeerResponse PeerResponse::redirect(int status, const QByteArray& location)
{
    PeerResponse r;
    r.status = status;
    r.reason = "Redirect";
    r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
}

HttpsPeer::HttpsPeer(const QString& certBase, Handler handler, const QString& clientCaFile)
    : handler_(std::move(handler))
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(ctx, (certBase + QStringLiteral(".crt")).toLocal8Bit().constData(),
                                 SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(ctx, (certBase + QStringLiteral(".key")).toLocal8Bit().constData(),
                                SSL_FILETYPE_PEM);
    if (!clientCaFile.isEmpty()) {
        SSL_CTX_load_verify_locations(ctx, clientCaFile.toLocal8Bit().constData(), nullptr);
        // On a server this flag alone only asks for a certificate. One that is sent but does not
        // verify ends the handshake, and the handler is never called.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    }
    // Must be set before start(), because the new thread reads it to choose between TLS and plain.
    ctx_ = ctx;
    start();
}

// The context stays null, and that is what marks the peer as plain HTTP elsewhere.
HttpsPeer::HttpsPeer(Handler handler) : handler_(std::move(handler)) { start(); }

// The order matters: the thread uses the socket and the context, so it has to be joined before
// either is released. Freeing a null context does nothing.
HttpsPeer::~HttpsPeer()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

QString HttpsPeer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(ctx_ ? "https" : "http").arg(port_);
}

QList<PeerRequest> HttpsPeer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpsPeer::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void HttpsPeer::start()
{
    std::signal(SIGPIPE, SIG_IGN);   // a client that hangs up must not end the test run
    // The port is known before the thread starts, so origin() is valid as soon as the constructor
    // returns.
    listenFd_ = listenLoopback(&port_);
    thread_ = std::thread([this] { run(); });
}

void HttpsPeer::run()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The wait of 50 ms bounds how long a stop goes unnoticed; a blocking accept would hang
        // the destructor's join.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0) {
            // Served in this same thread: while a handler is busy, further clients wait in the
            // backlog.
            serve(fd);
            ::close(fd);
        }
    }
}

void HttpsPeer::serve(int fd)
{
    // Each read gives up after 5 seconds, so a client that stalls cannot hold the thread forever.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    SSL* ssl = nullptr;
    if (ctx_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) <= 0) {   // e.g. the client refused our certificate
            SSL_free(ssl);
            // The error queue belongs to the thread, which goes on to serve other connections.
            ERR_clear_error();
            return;
        }
    }
    auto readSome = [&](char* buf, int size) {
        return ssl ? SSL_read(ssl, buf, size) : int(::read(fd, buf, size_t(size)));
    };
    auto writeAll = [&](const QByteArray& data) {
        if (ssl)
            SSL_write(ssl, data.constData(), int(data.size()));
        else
            (void)::write(fd, data.constData(), size_t(data.size()));
    };

    QByteArray data;
    char buf[16384];
    int headerEnd = -1;
    // Searches the whole buffer after each read, since the blank line may arrive split over two.
    // If the client stops earlier, headerEnd stays -1 and nothing is recorded or answered.
    while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
        const int n = readSome(buf, sizeof buf);
        if (n <= 0)
            break;
        data.append(buf, n);
    }
    if (headerEnd >= 0) {
        PeerRequest req;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        // "GET /a?x=1 HTTP/1.1" gives the method "GET" and the target "/a?x=1". value() returns an
        // empty array for a part that is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                req.headers.append(qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()));
        }
        const int length = req.header("Content-Length").toInt();
        // Skips the four bytes of the blank line. What was read beyond the headers is already the
        // start of the body.
        QByteArray body = data.mid(headerEnd + 4);
        while (body.size() < length) {
            const int n = readSome(buf, sizeof buf);
            if (n <= 0)
                break;
            body.append(buf, n);
        }
        req.body = body;
        if (ssl) {
            if (X509* peer = SSL_get1_peer_certificate(ssl)) {
                char cn[256] = {0};
                X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, cn, sizeof cn);
                req.clientCommonName = QString::fromUtf8(cn);
                X509_free(peer);
            }
        }
        {
            // Recorded before the handler runs, so a test that has its response also finds the
            // request. The lock ends with this block, which lets a handler call requests() without
            // a deadlock.
            std::lock_guard lock(mutex_);
            requests_.append(req);
        }
        const PeerResponse resp = handler_(req);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + ' ' + resp.reason + "\r\n";
        for (const auto& h : resp.headers)
            out += h.first + ": " + h.second + "\r\n";
        // One request per connection, so the client is told not to reuse it.
        out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += resp.body;
        writeAll(out);
    }
    if (ssl) {
        // Sends the TLS closing notice, so the client can tell a finished response from a cut one.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}

ClosedPort::ClosedPort()
{
    // The descriptor is kept open for the object's life, which is what keeps the port reserved.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("loopback bind failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}
ClosedPort::~ClosedPort() { ::close(fd_); }

// Nothing here calls accept: a client connects and then waits until its own timeout.
SilentPeer::SilentPeer() { fd_ = listenLoopback(&port_); }
SilentPeer::~SilentPeer() { ::close(fd_); }

} // namespace cgtest
