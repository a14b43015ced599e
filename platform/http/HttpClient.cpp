/*
 * Sends HTTP requests through libcurl and writes a log in which secrets are masked.
 * HttpClient::send makes one exchange after another through sendOnce, following redirects itself
 * so that each target can be checked with sameOrigin. sendOnce sets up a new curl handle from
 * settings_, lets onBody and onHeader fill a Received, and turns that into an HttpResponse;
 * transfer failures are reported in the response. Log text is masked twice: the mask functions go
 * by names such as token or senha, and hideCredentials, called from log, removes the configured
 * credentials wherever they appear. The body limit of the installation is one value shared by the
 * whole process.
 */
#include "platform/http/HttpClient.h"

#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>

namespace cg {
namespace {

// What the two curl callbacks collect during one transfer; curl passes its address back to them as
// the user pointer, so it has to live until curl_easy_perform returns. `exceeded` is needed
// because curl reports a transfer stopped by onBody as a mere write error.
struct Received {
    QByteArray body;
    QList<QByteArray> headers;
    QByteArray statusLine;
    qint64 limit = kDefaultMaxBodyBytes;
    bool exceeded = false;
};

// Body bytes arrive decompressed: the cap holds for the unpacked size. Returning less than was
// given stops the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    const qint64 n = qint64(size * count);
    // Tested before appending, so the body never outgrows the limit, and a body of exactly the
    // limit is accepted: with a limit of 100 and 90 bytes held, 10 more pass and 11 stop the
    // transfer.
    if (r->body.size() + n > r->limit) {
        r->exceeded = true;
        return 0;
    }
    r->body.append(data, qsizetype(n));
    return size * count;
}

qint64 gMaxBodyBytes = kDefaultMaxBodyBytes;

// curl calls this once for each header line, the status line and the closing blank line included.
// Trimming removes the line end, so the blank line becomes empty and is skipped.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {   // a new answer (interim answers come before the last one)
        r->statusLine = line;
        r->headers.clear();
    } else if (!line.isEmpty()) {
        r->headers.append(line);
    }
    return size * count;
}

// Owns a curl header list. curl keeps the pointer without copying the list, so this object has to
// outlive the transfer; the text of each line is copied by curl_slist_append, so temporary strings
// may be added.
struct Slist {
    curl_slist* list = nullptr;
    ~Slist() { curl_slist_free_all(list); }
    void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

// CURL_BLOB_COPY makes curl take its own copy of the bytes when the option is set, so the
// curl_blob built from this can be a short-lived local.
struct Blob {
    QByteArray data;
    curl_blob blob() { return curl_blob{data.data(), size_t(data.size()), CURL_BLOB_COPY}; }
};

// PEM is text with a BEGIN marker; data without one is handed to curl as DER.
bool isPem(const QByteArray& data) { return data.contains("-----BEGIN"); }

QByteArray headerName(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    return (colon < 0 ? line : line.left(colon)).trimmed();
}

// The text as a JSON writer puts it inside quotes: quote, backslash and control characters
// escaped, and with `ascii` every other non-ASCII character too (\u00e7).
QString jsonEscaped(const QString& text, bool ascii)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
        {
            out += u'\\';
            out += c;
        }
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || (ascii && c.unicode() > 0x7e))
            out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// A JSON string whose opening quote is at `i`: the index after its closing quote (the text's end
// when it is not closed) and, when asked, its content with the escapes read (\u0074 is "t"), so a
// name written with escapes is recognised like the plain one.
qsizetype jsonString(const QString& t, qsizetype i, QString* content = nullptr)
{
    qsizetype k = i + 1;
    while (k < t.size()) {
        const QChar c = t[k];
        if (c == u'"')
            return k + 1;
        if (c == u'\\' && k + 1 < t.size()) {
            const QChar e = t[k + 1];
            // All four hex digits have to lie inside the text, at k + 2 to k + 5. If they are
            // missing or are not hex, the escape is handled like any other: two characters are
            // skipped and the letter itself is kept.
            if (e == u'u' && k + 5 < t.size()) {
                bool ok = false;
                const ushort code = t.mid(k + 2, 4).toUShort(&ok, 16);
                if (ok) {
                    if (content)
                        *content += QChar(code);
                    k += 6;
                    continue;
                }
            }
            if (content)
                *content += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
            // Stepping over the backslash together with the next character keeps an escaped quote
            // from ending the string: for "a\"b" starting at 0 the result is 6, not 4.
            k += 2;
            continue;
        }
        if (content)
            *content += c;
        ++k;
    }
    return t.size();
}

// The end of the JSON value starting at `i`: a string, a whole object or array (strings inside
// skipped), or a number or word up to the next delimiter; the text's end when it is cut short.
qsizetype jsonValueEnd(const QString& t, qsizetype i)
{
    if (i >= t.size())
        return i;
    const QChar c = t[i];
    if (c == u'"')
        return jsonString(t, i);
    if (c == u'{' || c == u'[') {
        int depth = 0;
        for (qsizetype k = i; k < t.size(); ++k) {
            const QChar d = t[k];
            if (d == u'"') {
                // jsonString returns the index after the closing quote and the loop adds one,
                // hence the - 1. Skipping strings whole keeps a brace inside one, as in {"a":"}"},
                // from changing the depth.
                k = jsonString(t, k) - 1;
            } else if (d == u'{' || d == u'[') {
                ++depth;
            } else if ((d == u'}' || d == u']') && --depth == 0) {
                return k + 1;
            }
        }
        return t.size();
    }
    // When a delimiter stands right at `i` the result is `i` itself, which tells maskJsonMembers
    // that there is no value.
    qsizetype k = i;
    while (k < t.size() && t[k] != u',' && t[k] != u'}' && t[k] != u']' && !t[k].isSpace())
        ++k;
    return k;
}

// Every JSON member whose name is secret, at any depth, with its whole value (a string, number,
// word, array or object) written as "***". A text cut short is masked as far as it goes.
QString maskJsonMembers(const QString& t)
{
    QString out;
    qsizetype from = 0;
    qsizetype i = 0;
    // `i` is the reading position and `from` the start of the text not yet copied to `out`. So
    // {"token": 12, "a": 1} becomes {"token": "***", "a": 1}: everything up to the value is
    // copied, the value is replaced, and both positions move behind it.
    while (i < t.size()) {
        if (t[i] != u'"') {
            ++i;
            continue;
        }
        QString name;
        const qsizetype end = jsonString(t, i, &name);
        qsizetype k = end;
        while (k < t.size() && t[k].isSpace())
            ++k;
        // A string without a colon after it is a value or a list item. Going on behind it, and not
        // inside it, keeps its content from being taken for names, while members nested in objects
        // that are not secret are still reached.
        if (k >= t.size() || t[k] != u':' || !isSecretName(name.toUtf8())) {
            i = end;
            continue;
        }
        ++k;
        while (k < t.size() && t[k].isSpace())
            ++k;
        const qsizetype valueEnd = jsonValueEnd(t, k);
        // The text ends after the colon, or a delimiter follows at once, so there is nothing to
        // mask.
        if (valueEnd == k) {
            i = k;
            continue;
        }
        out += QStringView(t).mid(from, k - from);
        out += QStringLiteral("\"***\"");
        from = i = valueEnd;
    }
    out += QStringView(t).mid(from);
    return out;
}

// `text` with the value of every match of `pattern` whose captured name (group 2) is secret
// replaced by `mask`; group 1 is kept before the mask.
QString maskMatches(const QString& text, const QRegularExpression& pattern, const QString& mask)
{
    QString out;
    qsizetype from = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A match that is skipped leaves `from` where it was, so its text is copied unchanged
        // along with the next piece. With the form pattern of maskBody, a=1&senha=x becomes
        // a=1&senha=***.
        if (!isSecretName(m.captured(2).toUtf8()))
            continue;
        out += QStringView(text).mid(from, m.capturedStart(0) - from);
        out += m.captured(1) + mask;
        from = m.capturedEnd(0);
    }
    out += QStringView(text).mid(from);
    return out;
}

// Resolves a Location value against the address just requested, since it may be relative: c
// against the path /a/b gives /a/c. The result is percent-encoded and can be used as the next
// request's address.
QString redirectTarget(const QString& current, const QByteArray& locationHeader)
{
    QString loc = QString::fromUtf8(locationHeader);
    const int semi = loc.indexOf(';');
    if (semi >= 0)
        loc.truncate(semi);
    loc = loc.trimmed();
    if (loc.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        loc.prepend(QLatin1String("//"));   // a host without scheme: the current scheme applies
    return QUrl(current).resolved(QUrl(loc)).toString(QUrl::FullyEncoded);
}

} // namespace

qint64 installationMaxBodyBytes() { return gMaxBodyBytes; }

// Zero or a negative number restores the default, so the stored limit is positive whatever is
// passed.
void setInstallationMaxBodyBytes(qint64 bytes) { gMaxBodyBytes = bytes > 0 ? bytes : kDefaultMaxBodyBytes; }

// Names are compared without regard to case and the first match wins. A header sent several times,
// such as Set-Cookie, has to be read from `headers` directly. An absent header and one with an
// empty value both give an empty result.
QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers) {
        if (headerName(line).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(line.indexOf(':') + 1).trimmed();
    }
    return {};
}

// curl_global_init has to run before a handle is made. The local static runs it on the first call,
// once even when threads arrive together, and its destructor cleans up when the program ends. The
// HttpClient constructor calls this, so a client can rely on it.
void ensureCurl()
{
    struct CurlGlobal {
        CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~CurlGlobal() { curl_global_cleanup(); }
    };
    static CurlGlobal global;
}

HttpClient::HttpClient() { ensureCurl(); }
HttpClient::~HttpClient() = default;

// Log lines of the client go through here, so hideCredentials is applied in one place. Without a
// log function the search for credentials is skipped.
void HttpClient::log(int level, const QString& line) const
{
    if (log_)
        log_(level, hideCredentials(line));
}

QString HttpClient::hideCredentials(const QString& text) const
{
    QList<QByteArray> secrets;
    if (!settings_.basicUser.isEmpty()) {
        // Basic credentials travel as base64 of user:password, a form in which the password itself
        // would not be found: a:bc is sent as YTpiYw==. The form without the trailing = signs is
        // added as well, for text that leaves the padding out.
        const QByteArray encoded = (settings_.basicUser.toUtf8() + ':' + settings_.basicPassword).toBase64();
        secrets << encoded;
        QByteArray unpadded = encoded;
        while (unpadded.endsWith('='))
            unpadded.chop(1);
        secrets << unpadded;
    }
    // Shorter secrets are left out, because replacing every occurrence of one or two characters
    // would make the log unreadable.
    for (const QByteArray& secret : {settings_.basicPassword, settings_.bearerToken, settings_.proxyPassword,
                                     settings_.keyPassword}) {
        if (secret.size() >= kShortestHiddenSecret)
            secrets << secret;
    }
    if (secrets.isEmpty() || text.isEmpty())
        return text;
    // Each secret as written in plain text, in a JSON string (with "/" also escaped, as some
    // writers do) and percent-encoded; the longest first, so no part of one is left behind.
    QStringList forms;
    for (const QByteArray& secret : secrets) {
        const QString plain = QString::fromUtf8(secret);
        for (const bool ascii : {false, true}) {
            const QString json = jsonEscaped(plain, ascii);
            forms << json << QString(json).replace(u'/', QStringLiteral("\\/"));
        }
        forms << plain << QString::fromLatin1(secret.toPercentEncoding());
    }
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A secret without special characters has the same JSON, plain and percent-encoded form;
    // dropping the repeats saves passes over the text and keeps the order by length.
    forms.removeDuplicates();
    QString out = text;
    for (const QString& form : forms) {
        if (!form.isEmpty())
            out.replace(form, QStringLiteral("***"));
    }
    return out;
}

// Returns the last response received. When maxRedirects is used up, that is the redirect answer
// itself, and the same holds for a refused target or a missing Location. The caller's request
// stays as it was, because the changes for each step are made to a copy.
HttpResponse HttpClient::send(const HttpRequest& request)
{
    HttpRequest current = request;
    HttpResponse response = sendOnce(current);
    int redirects = 0;
    while (response.completed && redirects < settings_.maxRedirects
           && (response.status == 301 || response.status == 302 || response.status == 303
               || response.status == 307)) {
        const QByteArray location = response.header("Location");
        if (location.isEmpty())
            break;
        // The target is resolved and compared against the address of the previous step, not the
        // first one; as each step has to keep the origin, the whole chain stays on it.
        const QString target = redirectTarget(current.url, location);
        if (!sameOrigin(current.url, target)) {
            // Not followed: the request's credentials would reach another origin, or leave TLS.
            log(2, QStringLiteral("  Redirect recusado (outra origem): ") + maskUrl(target));
            response.refusedRedirect = target;
            break;
        }
        ++redirects;
        log(3, QStringLiteral("  Redirect: ") + QString::number(redirects));
        const int status = response.status;
        current.url = target;
        // 303 asks for the result to be fetched with GET, and a POST answered with 301 or 302 is
        // treated the same way. The body and its content type go together, or the GET would
        // announce content it does not carry. 307 repeats the method and body unchanged.
        if (status == 303 || ((status == 301 || status == 302) && current.method == "POST")) {
            current.method = "GET";
            current.body.clear();
            current.contentType.clear();
        }
        response = sendOnce(current);
    }
    // Counts the redirects that were followed; a refused one is told by refusedRedirect instead.
    response.redirects = redirects;
    return response;
}

// Makes one exchange on a handle of its own, so no option or connection carries over from an
// earlier call. The call blocks until curl finishes or a timeout ends it.
HttpResponse HttpClient::sendOnce(const HttpRequest& request)
{
    HttpResponse response;
    response.method = request.method;
    response.url = request.url;

    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorCode = CURLE_FAILED_INIT;
        response.error = QStringLiteral("libcurl não pôde ser iniciada");
        return response;
    }
    // Releases the handle on every way out, also when an exception is thrown while the request is
    // being built.
    std::unique_ptr<CURL, void (*)(CURL*)> guard(curl, curl_easy_cleanup);

    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl must not follow redirects by itself, or they would bypass the origin check and the
    // method change in send.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The first option checks the certificate chain and the second that the certificate belongs to
    // the host; one without the other would accept a certificate of the wrong party.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Zero in libcurl would mean its own default for connecting and no limit at all for the whole
    // transfer, so values that are not positive are replaced by the defaults here.
    const long connectMs = settings_.connectTimeoutMs > 0 ? settings_.connectTimeoutMs
                                                          : DefaultConnectTimeoutMs;
    const long totalMs = settings_.timeoutMs > 0 ? settings_.timeoutMs : DefaultTimeoutMs;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    if (settings_.decompress)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    const qint64 maxBody = settings_.maxBodyBytes > 0 ? settings_.maxBodyBytes : kDefaultMaxBodyBytes;
    // An announced length past the cap is refused before any byte of the body arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBody));

    const QByteArray caFile = settings_.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    // Client certificate
    Blob certBlob, keyBlob;
    const QByteArray certFile = (settings_.pkcs12File.isEmpty() ? settings_.certificateFile
                                                                : settings_.pkcs12File).toLocal8Bit();
    const QByteArray keyFile = settings_.keyFile.toLocal8Bit();
    // A PKCS#12 container takes precedence over a separate certificate and key, and as it holds
    // both, the key settings are not looked at in this branch. Within each branch, data in memory
    // is preferred to a file.
    if (!settings_.pkcs12.isEmpty() || !settings_.pkcs12File.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
        if (!settings_.pkcs12.isEmpty()) {
            certBlob.data = settings_.pkcs12;
            curl_blob b = certBlob.blob();
            curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &b);
        } else {
            curl_easy_setopt(curl, CURLOPT_SSLCERT, certFile.constData());
        }
    } else {
        if (!settings_.certificate.isEmpty()) {
            certBlob.data = settings_.certificate;
            // Data in memory may be either encoding, so the type is found from the content. For
            // the file settings no type is given and libcurl's default, PEM, applies.
            curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, isPem(certBlob.data) ? "PEM" : "DER");
            curl_blob b = certBlob.blob();
            curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &b);
        } else if (!certFile.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_SSLCERT, certFile.constData());
        }
        if (!settings_.key.isEmpty()) {
            keyBlob.data = settings_.key;
            curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, isPem(keyBlob.data) ? "PEM" : "DER");
            curl_blob b = keyBlob.blob();
            curl_easy_setopt(curl, CURLOPT_SSLKEY_BLOB, &b);
        } else if (!keyFile.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_SSLKEY, keyFile.constData());
        }
    }
    const QByteArray keyPassword = settings_.keyPassword;
    if (!keyPassword.isEmpty())
        curl_easy_setopt(curl, CURLOPT_KEYPASSWD, keyPassword.constData());
    if (!settings_.certificateFile.isEmpty() || !settings_.keyFile.isEmpty())
        log(4, QStringLiteral("\r\nHttp.Sock.SSL.PrivateKeyFile: ") + settings_.keyFile
                   + QStringLiteral("\r\nHttp.Sock.SSL.CertificateFile: ")
                   + settings_.certificateFile);

    // Proxy: only the one configured; environment proxies are not used.
    const QByteArray proxy = settings_.proxyHost.trimmed().isEmpty()
        ? QByteArray()
        : (settings_.proxyHost.trimmed()
           + (settings_.proxyPort.trimmed().isEmpty() ? QString()
                                                      : QLatin1Char(':') + settings_.proxyPort.trimmed()))
              .toUtf8();
    const QByteArray proxyUser = settings_.proxyUser.toUtf8();
    // Set even when there is no proxy: libcurl takes an empty string as no proxy at all, whereas
    // leaving the option unset would let it read variables such as https_proxy.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty() && !proxyUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, settings_.proxyPassword.constData());
    }

    // Headers
    QList<QByteArray> lines;
    // Basic credentials win over a bearer token when both are configured, so at most one
    // Authorization line comes from the settings. The lines are kept in a list as well as in the
    // curl list, because the log below needs them in a form it can mask.
    if (!settings_.basicUser.isEmpty())
        lines.append("Authorization: Basic "
                     + (settings_.basicUser.toUtf8() + ':' + settings_.basicPassword).toBase64());
    else if (!settings_.bearerToken.isEmpty())
        lines.append("Authorization: Bearer " + settings_.bearerToken);
    lines.append(request.headers);
    if (!request.contentType.isEmpty())
        lines.append("Content-Type: " + request.contentType);
    Slist headers;
    for (const QByteArray& line : lines)
        headers.add(line);
    headers.add("Expect:");   // no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    // Method and body
    const QByteArray method = request.method.toUpper();
    // A GET that carries a body goes to the last branch, where the body is set as for a POST and
    // the method name is put back. HEAD is sent without its body.
    if (method == "GET" && request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // The size is given explicitly so that a body with zero bytes is sent whole. curl does not
        // copy the data behind POSTFIELDS, so request.body has to stay unchanged until the
        // transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        // POSTFIELDS makes the request a POST; this changes the method word alone, for PUT, DELETE
        // and the like.
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    log(3, QStringLiteral("  Req.Headers:\r\n") + maskHeaders(lines));
    if (!request.body.isEmpty())
        log(3, QStringLiteral("  Req.Body:\r\n") + QString::fromUtf8(maskBody(request.body)));

    Received received;
    received.limit = maxBody;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read even after a failure, since the status may have arrived before the transfer broke off;
    // it is 0 when no answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    response.headers = received.headers;
    response.body = received.body;
    response.statusLine = received.statusLine;
    // The text is cut from the line by length, so the blanks inside it survive: in HTTP/1.1 404
    // Not Found it starts at 8 + 3 + 2 = 13. HTTP/2 sends no such text, which leaves two parts and
    // an empty statusText.
    const QList<QByteArray> parts = received.statusLine.split(' ');
    if (parts.size() > 2)
        response.statusText = received.statusLine.mid(parts[0].size() + parts[1].size() + 2);
    if (code == CURLE_OK) {
        // Completed means that the whole answer arrived, whatever its status: a 404 or 500 counts
        // too, so callers have to look at `status` as well.
        response.completed = true;
    } else if (received.exceeded || code == CURLE_FILESIZE_EXCEEDED) {
        // The limit is noticed in two ways: by curl from the announced length, or by onBody while
        // the data comes in. The part already received is dropped, so nobody takes it for the
        // whole answer; after other failures it stays in the response.
        response.body.clear();
        response.bodyTooLarge = true;
        response.errorCode = int(code);
        response.error = QStringLiteral("A resposta de %1 passou do limite de %2 bytes da instalação; "
                                        "a chamada foi interrompida")
                             .arg(maskUrl(request.url))
                             .arg(maxBody);
        log(2, QStringLiteral("  Erro: ") + response.error);
    } else {
        response.errorCode = int(code);
        // The error buffer holds details such as the host name but may be left empty; the general
        // text for the code takes its place then.
        response.error = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
        log(4, QStringLiteral("  Sock.LastError: ") + QString::number(int(code)));
        log(2, QStringLiteral("  Erro: ") + response.error);
    }
    if (response.status > 0) {
        log(2, response.statusText.isEmpty()
                   ? QStringLiteral("  ResultCode:") + QString::number(response.status)
                   : QStringLiteral("  ResultCode: ") + QString::number(response.status)
                         + QStringLiteral(" - ") + QString::fromUtf8(response.statusText));
        log(4, QStringLiteral("  Resp.Headers:\r\n") + maskHeaders(response.headers));
    }
    if (settings_.decompress && !response.header("Content-Encoding").isEmpty())
        log(3, QStringLiteral("    Decompress Content"));
    if (!response.body.isEmpty())
        log(3, QStringLiteral("Resp.Body:\r\n") + QString::fromUtf8(maskBody(response.body)));
    return response;
}

// Words are searched anywhere in the name, so access_token and Proxy-Authorization are found. This
// masks some harmless names too, such as author, which contains auth. The cookie names have to
// match whole.
bool isSecretName(const QByteArray& name)
{
    const QByteArray n = name.trimmed().toLower();
    if (n == "cookie" || n == "set-cookie")
        return true;
    for (const char* word : {"token", "secret", "password", "senha", "auth", "api-key", "api_key", "apikey"})
        if (n.contains(word))
            return true;
    return false;
}

// The name and one blank after the colon are kept, so X-Api-Key: abc is logged as X-Api-Key: ***.
// A line without a colon has no name to judge by and comes back as it is.
QByteArray maskHeaderLine(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    if (colon < 0)
        return line;
    const QByteArray name = line.left(colon).trimmed().toLower();
    // An address may carry a user's password or a token in its query.
    if (name == "location" || name == "content-location" || name == "referer")
        return line.left(colon + 1) + maskUrl(QString::fromUtf8(line.mid(colon + 1))).toUtf8();
    if (!isSecretName(name))
        return line;
    return line.left(colon + 1) + (line.size() > colon + 1 && line[colon + 1] == ' ' ? " ***" : "***");
}

QString maskHeaders(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out.append(QString::fromUtf8(maskHeaderLine(line)));
    return out.join(QStringLiteral("\r\n"));
}

QByteArray maskBody(const QByteArray& body)
{
    // Only the head of a large body is copied and masked; a value cut at the end of the head is
    // masked like a whole one.
    QString text = QString::fromUtf8(body.left(kMaskedBodyBytes));
    // JSON members at any depth, whatever their value.
    text = maskJsonMembers(text);
    // Form fields: name=value
    static const QRegularExpression form(QStringLiteral("((?:^|&)([^&=]*)=)[^&]*"));
    // Runs on the text in which JSON values are already replaced. It needs a name at the start or
    // after &, followed by =, so it serves form bodies and, through maskUrl, queries.
    text = maskMatches(text, form, QStringLiteral("***"));
    // Header text inside a body ("Authorization: Basic ...", as a peer may echo it): the
    // credential after the scheme's name.
    static const QRegularExpression header(
        QStringLiteral("((?:proxy-)?authorization\\s*:\\s*(?:(?:basic|bearer|digest|negotiate|ntlm|token)\\s+)?)"
                       "[^\\s\"'\\\\,;]+"),
        QRegularExpression::CaseInsensitiveOption);
    // Unlike the two steps before, this needs no member or field around it: Authorization: Bearer
    // abc anywhere in the text becomes Authorization: Bearer ***, with the scheme kept for
    // diagnosis.
    text.replace(header, QStringLiteral("\\1***"));
    QByteArray out = text.toUtf8();
    // Shows that the text was cut and how large the body really is.
    if (body.size() > kMaskedBodyBytes)
        out += "... (" + QByteArray::number(body.size()) + " bytes)";
    return out;
}

QString maskUrl(const QString& url)
{
    // The password of a user:password@ before the host; the values of secret names in the query
    // and in the fragment.
    static const QRegularExpression userinfo(QStringLiteral("^(\\s*[A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*:)[^/?#@]*@"));
    QString out = url;
    out.replace(userinfo, QStringLiteral("\\1***@"));
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    const qsizetype q = out.indexOf(QLatin1Char('?'));
    // A query or fragment has the form of name=value pairs, so maskBody does the work; its size
    // limit therefore applies to them too.
    const auto masked = [](QStringView part) { return QString::fromUtf8(maskBody(part.toUtf8())); };
    // The query ends at the #. A question mark behind that belongs to the fragment, so it must not
    // start a query, and the length passed to mid would come out negative.
    const qsizetype queryEnd = hash < 0 ? out.size() : hash;
    QString result;
    if (q >= 0 && q < queryEnd)
        result = out.left(q + 1) + masked(QStringView(out).mid(q + 1, queryEnd - q - 1));
    else
        result = out.left(queryEnd);
    if (hash >= 0)
        result += u'#' + masked(QStringView(out).mid(hash + 1));
    return result;
}

// Encodes the UTF-8 bytes, leaving letters, digits and - . _ ~ as they are: a blank becomes %20
// and ç becomes %C3%A7.
QByteArray percentEncode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

// A plus sign stays a plus sign; text from a form, where it stands for a blank, needs that
// replaced before the call.
QString percentDecode(const QByteArray& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// Same scheme, host and port. An address that cannot be parsed, or a first one without a host,
// gives false, so send refuses the redirect when in doubt.
bool sameOrigin(const QString& a, const QString& b)
{
    const QUrl x(a), y(b);
    if (!x.isValid() || !y.isValid() || x.host().isEmpty())
        return false;
    const QString scheme = x.scheme().toLower();
    // A port left out equals the scheme's usual one, so an https address with port 443 written
    // matches one without it. A change from https to http fails on the scheme already.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == y.scheme().toLower()
        && x.host().compare(y.host(), Qt::CaseInsensitive) == 0
        && x.port(defaultPort) == y.port(defaultPort);
}

} // namespace cg
