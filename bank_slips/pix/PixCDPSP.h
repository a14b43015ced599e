/*
 * Keeps one provider object, the three endpoint objects it owns and a single request that is
 * filled field by field before it is sent. A caller fills an endpoint's request schema, calls the
 * operation and reads the answer schema or `Problema` from that same endpoint. Endpoints reach the
 * provider's protected steps through friendship, and a concrete provider changes its behaviour by
 * overriding those virtual steps. Headers, body, MIME type and query are members rather than
 * arguments, so a provider object can prepare one request at a time and must clear the last one
 * first.
 */
#pragma once
// The payment-service-provider base of the PIX clients: authentication state, URL building,
// headers, transmission through the library's HTTP client, error decoding and the endpoints of
// payload locations (/loc), immediate charges (/cob) and due-date charges (/cobv).
// TPSPCertificate adds the client certificate of mutual TLS.
#include "bank_slips/pix/PixBase.h"
#include "bank_slips/pix/PixSchemas.h"
#include "platform/http/HttpClient.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <set>

class TPixCDLoc;
class TPixCDPSP;

enum TPSPScope {
    scCobWrite, scCobRead, scCobVWrite, scCobVRead, scLoteCobVWrite, scLoteCobVRead, scPixWrite,
    scPixRead, scWebhookWrite, scWebhookRead, scPayloadLocationWrite, scPayloadLocationRead
};
using TPSPScopes = std::set<TPSPScope>;
enum TPixAPIVersion { ver262 };

// name=value pairs of a URL query.
class TPixQueryParams : public QList<QPair<QString, QString>> {
public:
    QString AsURL() const;                  // percent-encoded (UTF-8), joined by "&"
    void SetAsURL(const QString& texto);    // decodes "?a=1&b=2"
    void Values(const QString& nome, const QString& valor);
};

// An endpoint points back at its provider through the raw `fPSP` and is held by it in a
// `unique_ptr`, so a reference taken from `epCob()` or its siblings must not outlive the provider.
class TPixEndPoint {
public:
    TPixEndPoint(TPixCDPSP* owner, const QString& caminho);
    virtual ~TPixEndPoint() = default;
    // Meaningful after an operation returned false; the charge routines turn it into an exception
    // or copy it out before the provider goes away.
    TPixProblema Problema;
    const QString& EndPoint() const { return fpEndPoint; }

protected:
    // Prepares, sends and checks one request of this endpoint; false keeps the decoded error in
    // `Problema`.
    bool Enviar(const QString& metodo, const QStringList& parametrosCaminho, const QByteArray& corpo,
                int esperado, QByteArray& resposta, const TPixQueryParams& consulta = {});
    void Log(const QString& linha, int nivel);
    TPixCDPSP* fPSP;
    QString fpEndPoint;
};

// The object persists between calls, so callers clear `LocSolicitada` before each operation. Both
// operations leave the location in `LocCompleta`.
class TPixEndPointLoc : public TPixEndPoint {
public:
    explicit TPixEndPointLoc(TPixCDPSP* owner);
    TPixLocationCobSolicitada LocSolicitada;
    TPixLocationCompleta LocCompleta;
    // May be blank after a successful creation; the caller then builds the code from
    // `LocCompleta.location`.
    QString CopiaECola;
    bool CriarLocation(const QString& txId);
    bool ConsultarLocation(const QString& idLocation);
    void Clear();
};

// Creation answers in `CobGerada` and consultation in `CobCompleta`, so looking up an old charge
// and then creating a new one does not mix the two answers.
class TPixEndPointCob : public TPixEndPoint {
public:
    explicit TPixEndPointCob(TPixCDPSP* owner);
    TPixCobSolicitada CobSolicitada;
    TPixCobCompleta CobGerada;
    TPixCobCompleta CobCompleta;
    bool CriarCobrancaImediata(const QString& txId);                       // PUT /cob/{txid}, 201
    bool ConsultarCobrancaImediata(const QString& txId, int revisao = 0);  // GET /cob/{txid}, 200
    void Clear();
};

// Creation reads `CobVSolicitada` and answers in `CobVGerada`. A revision takes its changes from
// `CobVRevisada`, which has to be cleared first so that values of an earlier revision do not go
// along; a withdrawal sets just its status.
class TPixEndPointCobV : public TPixEndPoint {
public:
    explicit TPixEndPointCobV(TPixCDPSP* owner);
    TPixCobVSolicitada CobVSolicitada;
    TPixCobCompleta CobVGerada;
    TPixCobVRevisada CobVRevisada;
    bool CriarCobranca(const QString& txId);     // PUT /cobv/{txid}, 201
    bool RevisarCobranca(const QString& txId);   // PATCH /cobv/{txid}, 200
    void Clear();
};

class TPixCDPSP {
public:
    TPixCDPSP();
    virtual ~TPixCDPSP();
    // Copying is ruled out because the endpoints hold a pointer to this very object; a copy would
    // leave them talking to the wrong provider.
    TPixCDPSP(const TPixCDPSP&) = delete;
    TPixCDPSP& operator=(const TPixCDPSP&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TPixCDPSP"); }
    QString Name;

    TPixCDLoc* PixCD() const { return fPixCD; }
    void SetPixCD(TPixCDLoc* pixCD);

    const QString& ChavePIX() const { return fChavePIX; }
    void SetChavePIX(const QString& chave);   // detects the kind; "Chave Inválida: %s" when none
    TPixTipoChave TipoChave() const { return fTipoChave; }
    TPSPScopes Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};
    TPixAPIVersion APIVersion = ver262;
    // Copied from the installation settings at construction, so a later change of those settings
    // does not reach an existing object.
    QString ArquivoCA = TPixInstalacao::Atual().ArquivoCA;

    // URL, method and headers are passed by non-const reference, so a handler can change them; the
    // body is read-only to it.
    std::function<void(QString& url, QString& metodo, QList<QByteArray>& headers, const QByteArray& corpo)>
        QuandoTransmitirHttp;
    // The handler can replace the result code and the body, and so can change what the code after
    // it sees as the answer.
    std::function<void(const QString& url, const QString& metodo, const QList<QByteArray>& headers,
                       int& resultCode, QByteArray& resposta)>
        QuandoReceberRespostaHttp;
    // Token and expiry are writable here, which lets a handler supply them, while
    // `OnDepoisAutenticar` can only read them, for instance to store them.
    std::function<void(QString& token, QDateTime& validade)> OnAntesAutenticar;
    std::function<void(const QString& token, const QDateTime& validade)> OnDepoisAutenticar;

    bool Autenticado() const { return fpAutenticado; }
    const QDateTime& ValidadeToken() const { return fpValidadeToken; }
    bool IsBacen() const { return true; }
    TPixEndPointLoc& epLoc() { return *fepLoc; }
    TPixEndPointCob& epCob() { return *fepCob; }
    TPixEndPointCobV& epCobV() { return *fepCobV; }
    cg::HttpClient& Http() { return fHttp; }
    const cg::HttpResponse& UltimaResposta() const { return fResposta; }

    virtual QString NomeDoEscopo(TPSPScope escopo) const;
    virtual void Clear();
    virtual void Autenticar();
    virtual void VerificarAutenticacao();

protected:
    friend class TPixEndPoint;
    friend class TPixEndPointLoc;
    friend class TPixCDLoc;

    virtual QString ObterURLAmbiente(TPixCDAmbienteLoc ambiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString& metodo, const QString& url);
    virtual void ConfigurarAutenticacao(const QString& metodo, const QString& endPoint);
    // The three adjusting steps do nothing by default, so a provider overrides just the one it
    // needs, as the bank 341 provider does with the query parameters.
    virtual void AjustarParametrosCaminho(const QString& metodo, const QString& endPoint) {}
    virtual void AjustarParametrosConsulta(const QString& metodo, const QString& endPoint) {}
    virtual void AjustarCorpo(const QString& metodo, const QString& endPoint, QByteArray& corpo) {}
    // Has to run before a request is filled, not after: body, MIME type and headers set earlier
    // would be lost, and without it those of the last request would be sent again.
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual bool AcessarEndPoint(const QString& metodo, const QString& endPoint, QByteArray& resposta,
                                 int& resultCode);
    virtual QString CalcularURLEndPoint(const QString& metodo, const QString& endPoint);
    virtual QString MontarCaminhoEndPoint(const QString& metodo, const QString& endPoint);
    // Reports transport and HTTP status separately: a caller that needs success must test both the
    // return value and `resultCode`.
    virtual bool TransmitirHttp(const QString& metodo, const QString& url, QByteArray& resposta,
                                int& resultCode);
    virtual void TratarRetornoComErro(int resultCode, const QByteArray& resposta, TPixProblema& problema);
    virtual void PreencherProblemaHttp(int resultCode, const QByteArray& resposta, TPixProblema& problema);
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();

    void RegistrarLog(const QString& linha, int nivel);
    // Logs the error (class name and message) and raises it.
    template <class E>
    [[noreturn]] void Falhar(const E& e)
    {
        // Logging comes first because the throw leaves the function. The exception is thrown with
        // the static type of the argument, so handlers for that type still match.
        RegistrarLog(e.ClassName() + QStringLiteral(": ") + e.message(), 1);
        throw e;
    }
    // `PixCD()` is null until a client is attached, so routines that dereference it call this
    // first.
    void ExigirPixCD();
    // The request being prepared (cleared by LimparHTTP).
    QList<QByteArray> fHeaders;
    QByteArray fCorpo;
    QByteArray fMimeType;
    QStringList fURLPathParams;
    TPixQueryParams fURLQueryParams;

    // Example of the scrambling: a byte 0x41 with the key byte 0x13 is kept as 0x52, and the same
    // step turns 0x52 back into 0x41.
    QByteArray fClientID, fClientSecret;   // kept scrambled
    QByteArray fk1, fk2;

    // Belongs with the token and its expiry below; a provider's `Autenticar` sets it last, once
    // both are in place.
    bool fpAutenticado = false;
    QString fpToken, fpRefreshToken;
    QDateTime fpValidadeToken;             // invalid = no expiry known

private:
    QString fChavePIX;
    TPixTipoChave fTipoChave = tchNenhuma;
    // Not owned: client and provider are separate objects that refer to each other, and whoever
    // creates them must keep both alive while either is used.
    TPixCDLoc* fPixCD = nullptr;
    cg::HttpClient fHttp;
    cg::HttpResponse fResposta;
    // Declared after the HTTP client and the response, so the endpoints are destroyed before the
    // members they may work with.
    std::unique_ptr<TPixEndPointLoc> fepLoc;
    std::unique_ptr<TPixEndPointCob> fepCob;
    std::unique_ptr<TPixEndPointCobV> fepCobV;
};

// Adds the credentials and the certificate material, each kept either as a file path or as
// content. Whether they are presented is decided per request by the three `Usa...` methods, so a
// provider can leave them out for single addresses.
class TPSPCertificate : public TPixCDPSP {
public:
    QString ClassName() const override { return QStringLiteral("TPSPCertificate"); }

    // Returned by value because the field holds scrambled bytes; there is no plain string to refer
    // to.
    QString ClientID() const;
    void SetClientID(const QString& v);
    QString ClientSecret() const;
    void SetClientSecret(const QString& v);

    const QString& ArquivoCertificado() const { return fArquivoCertificado; }
    const QString& ArquivoChavePrivada() const { return fArquivoChavePrivada; }
    const QString& ArquivoPFX() const { return fArquivoPFX; }
    const QByteArray& Certificado() const { return fCertificado; }
    const QByteArray& ChavePrivada() const { return fChavePrivada; }
    const QByteArray& PFX() const { return fPFX; }
    void SetArquivoCertificado(const QString& v);
    void SetArquivoChavePrivada(const QString& v);
    void SetArquivoPFX(const QString& v);
    void SetCertificado(const QByteArray& v);
    void SetChavePrivada(const QByteArray& v);
    void SetPFX(const QByteArray& v);
    QByteArray SenhaPFX() const;
    void SetSenhaPFX(const QByteArray& v);

    // Scrambling of credentials kept in memory: byte-wise exclusive-or with the key repeated,
    // a byte equal to its key byte left as it is. Applying it twice gives the value back.
    static QByteArray Embaralhar(const QByteArray& valor, const QByteArray& chave);

protected:
    void ConfigurarHeaders(const QString& metodo, const QString& url) override;
    // These three receive method and URL, so the choice may differ from request to request. An
    // override that restricts the certificate should restrict the private key in the same way,
    // since mutual TLS needs both.
    virtual bool UsaPFX(const QString& metodo, const QString& url);
    virtual bool UsaCertificado(const QString& metodo, const QString& url);
    virtual bool UsaChavePrivada(const QString& metodo, const QString& url);

private:
    void Guardar(QByteArray& campo, QByteArray& chave, const QByteArray& valor, bool desautentica);
    QByteArray fK;
    QString fArquivoCertificado, fArquivoChavePrivada, fArquivoPFX;
    QByteArray fSenhaPFX, fCertificado, fChavePrivada, fPFX;
};
