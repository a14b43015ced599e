#pragma once
// The one HTTP(S) client of the library, over libcurl. Every outside service goes through it.
//
// - Server certificates and host names are always verified (a CA file may be given).
// - Every request has a finite connect and total time-out.
// - Redirects (301, 302, 303, 307) are followed by this client itself, and only to the same
//   origin (scheme, host and port), so credentials in the headers never reach another host and an
//   HTTPS call never continues over plain HTTP. Any other redirect is returned as the answer.
// - gzip and deflate answers are decompressed.
// - The body kept of an answer is capped (after decompression): past the installation's limit the
//   call stops and fails with a clear error, so an endless or hugely inflating answer cannot take
//   the host's memory.
// - Every call can be written to a log sink; header values, form fields, JSON members and query
//   values that carry credentials are written as "***".
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace cg {

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    QList<QByteArray> headers;   // raw header lines, "Name: value"
    QByteArray body;             // sent as is; text bodies are UTF-8
    QByteArray contentType;      // Content-Type of the body, when given
};

struct HttpResponse {
    bool completed = false;      // an HTTP answer was received
    int status = 0;              // status code of the last answer (0 when none)
    QByteArray statusText;       // reason phrase of the last answer
    QByteArray statusLine;       // status line of the last answer ("HTTP/1.1 500 Internal Server Error")
    QList<QByteArray> headers;   // header lines of the last answer, without the status line
    QByteArray body;             // body of the last answer, decompressed
    QByteArray method;           // method of the last request sent
    QString url;                 // URL of the last request sent
    int redirects = 0;           // redirects followed
    QString refusedRedirect;     // a redirect target that was not followed, when any
    int errorCode = 0;           // transport error number (0 = none)
    bool bodyTooLarge = false;   // the answer passed the body cap; `body` is empty
    QString error;               // transport error text

    // Value of the first header of that name (case-insensitive), trimmed; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// The installation's cap on the body of an answer, in bytes after decompression (16 MB unless the
// installation sets another). New clients take it as their `maxBodyBytes`.
constexpr qint64 kDefaultMaxBodyBytes = 16 * 1024 * 1024;
qint64 installationMaxBodyBytes();
void setInstallationMaxBodyBytes(qint64 bytes);   // 0 or less restores the default

struct HttpSettings {
    // Trust
    QString caFile;                 // PEM bundle to verify servers with; empty = the system's
    // Client certificate for mutual TLS: a PKCS#12 file or content, or a certificate and a key
    // (file or content, PEM or DER). The password opens the PKCS#12 or the key.
    QString pkcs12File;
    QByteArray pkcs12;
    QString certificateFile;
    QByteArray certificate;
    QString keyFile;
    QByteArray key;
    QByteArray keyPassword;
    // Proxy (empty host = direct connection, environment proxies ignored)
    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QByteArray proxyPassword;
    // Time-outs in milliseconds; values of 0 or less fall back to the defaults.
    int connectTimeoutMs = 30000;
    int timeoutMs = 90000;
    // Authentication added as an Authorization header (basic wins over bearer when both are set).
    QString basicUser;
    QByteArray basicPassword;
    QByteArray bearerToken;
    // Redirects followed at most (same origin only).
    int maxRedirects = 11;
    bool decompress = true;
    // Largest answer body kept, in bytes after decompression.
    qint64 maxBodyBytes = installationMaxBodyBytes();
};

class HttpClient {
public:
    // Log sink: a level (2 = calls and results, 3 = headers and bodies, 4 = transport detail) and
    // one line (may hold CR LF inside).
    using LogSink = std::function<void(int level, const QString& line)>;

    static constexpr int DefaultConnectTimeoutMs = 30000;
    static constexpr int DefaultTimeoutMs = 90000;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpSettings& settings() { return settings_; }
    const HttpSettings& settings() const { return settings_; }
    void setLogSink(LogSink sink) { log_ = std::move(sink); }

    // `text` with this client's own credentials written as "***": the basic user:password in
    // base64 (the Authorization header's value), the basic password, the bearer token and the
    // proxy and key passwords (each of at least kShortestHiddenSecret characters), as they stand,
    // as written inside a JSON string and percent-encoded. Every line of the log sink goes through
    // it; a caller applies it to every text of an answer it stores or shows, so a peer that echoes
    // the request's credentials shows them nowhere.
    QString hideCredentials(const QString& text) const;

    // Sends the request and follows same-origin redirects. Never throws for transport failures:
    // they come back with `completed` false and the error filled.
    HttpResponse send(const HttpRequest& request);

private:
    HttpResponse sendOnce(const HttpRequest& request);
    void log(int level, const QString& line) const;

    HttpSettings settings_;
    LogSink log_;
};

// Masking of credentials for logs. A name is secret when it names a token, a secret, a password
// or an authorization (or a cookie or API key), in any letter case. A body is masked on its first
// `kMaskedBodyBytes` bytes only; the rest is left out of the log and its size told. JSON members
// are masked at any depth and whatever their value (an array or object whole), their names read
// with escapes; header text in a body ("Authorization: Basic ...") loses its credential; the
// Location header and a URL lose the password before the host and the secret query values.
constexpr qsizetype kMaskedBodyBytes = 64 * 1024;
// A known secret shorter than this is not searched for in texts (it would mask ordinary words).
constexpr qsizetype kShortestHiddenSecret = 4;
bool isSecretName(const QByteArray& name);
QByteArray maskHeaderLine(const QByteArray& line);
QString maskHeaders(const QList<QByteArray>& lines);     // joined by CR LF
QByteArray maskBody(const QByteArray& body);              // JSON members and form fields
QString maskUrl(const QString& url);                      // query values

// Percent-encoding of a text as UTF-8 (unreserved characters kept) and its reverse.
QByteArray percentEncode(const QString& text);
QString percentDecode(const QByteArray& text);

// libcurl's global start, once per process (every libcurl user calls it before its first handle).
void ensureCurl();

// True when both URLs have the same scheme, host and port.
bool sameOrigin(const QString& a, const QString& b);

} // namespace cg
