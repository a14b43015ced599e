/*
 * Sends the charge and location requests to a PIX provider over HTTP and turns the answers into
 * result objects or a problem record. An endpoint method calls `Enviar`, which has the provider
 * authenticate and empty its request fields, fills in path, query and body, and then lets
 * `AcessarEndPoint` build the address and transmit. Those request fields belong to the provider
 * and are shared by its endpoints, so requests must run one after another. `TPSPCertificate` adds
 * the client credentials and the certificate settings.
 */
#include "bank_slips/pix/PixCDPSP.h"

#include "bank_slips/pix/PixCDLoc.h"
#include "platform/core/Clock.h"

// ---- TPixQueryParams ----

QString TPixQueryParams::AsURL() const
{
    // Pairs without a name are dropped, while an empty value still gives "nome=". The order of
    // insertion is kept.
    QStringList pares;
    for (const auto& [nome, valor] : *this)
        if (!nome.isEmpty())
            pares.append(QString::fromLatin1(cg::percentEncode(nome)) + QLatin1Char('=')
                         + QString::fromLatin1(cg::percentEncode(valor)));
    return pares.join(QLatin1Char('&'));
}

void TPixQueryParams::SetAsURL(const QString& texto)
{
    clear();
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    for (const QString& par : t.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates: "a=b=c" gives the value "b=c", and a name without "=" gets
        // an empty value. Decoding comes after the split, so an encoded "&" or "=" stays inside
        // its value.
        const int igual = par.indexOf(QLatin1Char('='));
        append({cg::percentDecode(par.left(igual < 0 ? par.size() : igual).toUtf8()),
                igual < 0 ? QString() : cg::percentDecode(par.mid(igual + 1).toUtf8())});
    }
}

void TPixQueryParams::Values(const QString& nome, const QString& valor)
{
    // Replaces the first pair of that name, so setting a parameter twice does not send it twice.
    for (auto& par : *this)
        if (par.first == nome) {
            par.second = valor;
            return;
        }
    append({nome, valor});
}

// ---- endpoints ----

TPixEndPoint::TPixEndPoint(TPixCDPSP* owner, const QString& caminho) : fPSP(owner), fpEndPoint(caminho)
{
    // The other methods use `fPSP` without testing it, so a null owner is refused at construction.
    if (!owner)
        throw EPixException(pix::kPspNaoAtribuido);
}

bool TPixEndPoint::Enviar(const QString& metodo, const QStringList& parametrosCaminho, const QByteArray& corpo,
                          int esperado, QByteArray& resposta, const TPixQueryParams& consulta)
{
    Problema.Clear();
    // Must come before the fields are filled, because it empties path, query, headers and body. It
    // can also authenticate, which may use the same fields.
    fPSP->PrepararHTTP();
    fPSP->fURLPathParams = parametrosCaminho;
    fPSP->fURLQueryParams = consulta;
    // Without a body the content type stays empty, as for the GET requests here. The provider may
    // rewrite the copy before it is stored.
    if (!corpo.isEmpty()) {
        QByteArray c = corpo;
        fPSP->AjustarCorpo(metodo, fpEndPoint, c);
        fPSP->fCorpo = c;
        fPSP->fMimeType = "application/json";
    }
    int codigo = 0;
    const bool enviado = fPSP->AcessarEndPoint(metodo, fpEndPoint, resposta, codigo);
    // Only the exact status counts as success: a 200 where 201 is expected goes to the error
    // branch, even though the request was transmitted.
    if (enviado && codigo == esperado)
        return true;
    fPSP->TratarRetornoComErro(codigo, resposta, Problema);
    return false;
}

void TPixEndPoint::Log(const QString& linha, int nivel)
{
    fPSP->RegistrarLog(linha, nivel);
}

TPixEndPointLoc::TPixEndPointLoc(TPixCDPSP* owner) : TPixEndPoint(owner, QStringLiteral("/loc"))
{
    // The base constructor has already refused a null owner, so it can be used here.
    LocSolicitada.IsBacen = owner->IsBacen();
    LocCompleta.IsBacen = owner->IsBacen();
}

void TPixEndPointLoc::Clear()
{
    Problema.Clear();
    LocSolicitada.Clear();
    LocCompleta.Clear();
    CopiaECola.clear();
}

bool TPixEndPointLoc::CriarLocation(const QString& txId)
{
    Log(QStringLiteral("CriarLocation( %1 )").arg(txId), 2);
    QString corpo = LocSolicitada.AsJSON().trimmed();
    // A request with no fields serialises to bare braces, and stripping them shows that. The
    // stripping alters `corpo` itself, which is why the other branch serialises again.
    if (corpo.remove(QLatin1Char('{')).remove(QLatin1Char('}')).trimmed().isEmpty())
        corpo = QStringLiteral("{\"tipoCob\" : \"cob\"}");
    else
        corpo = LocSolicitada.AsJSON().trimmed();
    // The body has to be taken before this line, since `Clear` also empties `LocSolicitada`.
    Clear();   // nothing of an earlier call (location, copy-and-paste text) stands for this one
    QByteArray resposta;
    if (!Enviar(QStringLiteral("POST"), {}, corpo.toUtf8(), 201, resposta))
        return false;
    LocCompleta.ReadJSON(pix::LerJSON(resposta));
    TPixCDLoc* loc = fPSP->PixCD();
    // Name and city are tested first because `GerarQRCodeDinamico` raises without them, and a
    // receiver not yet filled in is no error here.
    if (CopiaECola.trimmed().isEmpty() && loc && !LocCompleta.location.isEmpty()
        && !loc->Recebedor.Nome().isEmpty() && !loc->Recebedor.Cidade().isEmpty()) {
        try {
            CopiaECola = loc->GerarQRCodeDinamico(LocCompleta.location);
        } catch (const EPixException&) {
            // the location stands; its code can be built later
        }
    }
    return true;
}

bool TPixEndPointLoc::ConsultarLocation(const QString& idLocation)
{
    Log(QStringLiteral("ConsultarLocation( %1 )").arg(idLocation), 2);
    // A blank id would address "/loc/" with no location. This return comes before `Clear`, so
    // earlier results and `Problema` stay as they were.
    if (idLocation.trimmed().isEmpty())
        return false;
    Clear();
    QByteArray resposta;
    if (!Enviar(QStringLiteral("GET"), {idLocation.trimmed()}, {}, 200, resposta))
        return false;
    LocCompleta.ReadJSON(pix::LerJSON(resposta));
    return true;
}

TPixEndPointCob::TPixEndPointCob(TPixCDPSP* owner) : TPixEndPoint(owner, QStringLiteral("/cob")) {}

void TPixEndPointCob::Clear()
{
    Problema.Clear();
    CobSolicitada.Clear();
    CobGerada.Clear();
    CobCompleta.Clear();
}

bool TPixEndPointCob::CriarCobrancaImediata(const QString& txId)
{
    Log(QStringLiteral("CriarCobrancaImediata( %1 )").arg(txId), 2);
    // Only the result is cleared, because `CobSolicitada` is the body about to be sent. After a
    // failure the result stays empty and an earlier charge can't pass for this one.
    CobGerada.Clear();
    QByteArray resposta;
    if (!Enviar(QStringLiteral("PUT"), {txId}, QByteArray::fromStdString(CobSolicitada.ToJSON().dump()), 201,
                resposta))
        return false;
    CobGerada.ReadJSON(pix::LerJSON(resposta));
    return true;
}

bool TPixEndPointCob::ConsultarCobrancaImediata(const QString& txId, int revisao)
{
    Log(QStringLiteral("ConsultarCobrancaImediata( %1, %2 )").arg(txId).arg(revisao), 2);
    CobCompleta.Clear();
    QByteArray resposta;
    TPixQueryParams consulta;
    // Revision 0 or below leaves the parameter out; 2 adds "?revisao=2" to the address.
    if (revisao > 0)
        consulta.Values(QStringLiteral("revisao"), QString::number(revisao));
    const bool ok = Enviar(QStringLiteral("GET"), {txId}, {}, 200, resposta, consulta);
    if (ok)
        CobCompleta.ReadJSON(pix::LerJSON(resposta));
    return ok;
}

TPixEndPointCobV::TPixEndPointCobV(TPixCDPSP* owner) : TPixEndPoint(owner, QStringLiteral("/cobv")) {}

void TPixEndPointCobV::Clear()
{
    Problema.Clear();
    CobVSolicitada.Clear();
    CobVGerada.Clear();
    CobVRevisada.Clear();
}

bool TPixEndPointCobV::CriarCobranca(const QString& txId)
{
    Log(QStringLiteral("CriarCobranca( %1 )").arg(txId), 2);
    // The request object is kept, so a failed call can be repeated without filling it again.
    CobVGerada.Clear();
    QByteArray resposta;
    if (!Enviar(QStringLiteral("PUT"), {txId}, QByteArray::fromStdString(CobVSolicitada.ToJSON().dump()), 201,
                resposta))
        return false;
    CobVGerada.ReadJSON(pix::LerJSON(resposta));
    return true;
}

bool TPixEndPointCobV::RevisarCobranca(const QString& txId)
{
    Log(QStringLiteral("RevisarCobranca( %1 )").arg(txId), 2);
    QByteArray resposta;
    // The answer is not read into any object: `CobVRevisada` still holds what was sent, and the
    // return value tells whether it was accepted.
    return Enviar(QStringLiteral("PATCH"), {txId}, QByteArray::fromStdString(CobVRevisada.ToJSON().dump()), 200,
                  resposta);
}

// ---- TPixCDPSP ----

TPixCDPSP::TPixCDPSP()
    : fepLoc(std::make_unique<TPixEndPointLoc>(this)),
      fepCob(std::make_unique<TPixEndPointCob>(this)),
      fepCobV(std::make_unique<TPixEndPointCobV>(this))
{
    // The HTTP client's own lines join this log, under the same level filter.
    fHttp.setLogSink([this](int nivel, const QString& linha) { RegistrarLog(linha, nivel); });
}

TPixCDPSP::~TPixCDPSP()
{
    if (fPixCD) {   // the location component forgets its provider
        fPixCD->RegistrarLog(QStringLiteral("Removendo PSP: %1, Nome: %2").arg(fPixCD->fClassePSP, Name));
        fPixCD->fPSP = nullptr;
    }
}

void TPixCDPSP::SetPixCD(TPixCDLoc* pixCD)
{
    if (pixCD == fPixCD)
        return;
    // `SetPSP` of the location component writes the pointers on both sides, so `fPixCD` is not
    // assigned here. A null argument just ends the current link.
    if (fPixCD)
        fPixCD->SetPSP(nullptr);
    if (pixCD)
        pixCD->SetPSP(this);
}

void TPixCDPSP::SetChavePIX(const QString& chave)
{
    // Setting the stored key again costs no detection. It also lets an empty key pass while none
    // is stored; later an empty key is refused like any unknown one.
    if (chave == fChavePIX)
        return;
    const TPixTipoChave tipo = pix::DetectarTipoChave(chave);
    if (tipo == tchNenhuma)
        Falhar(EPixException(QStringLiteral("Chave Inválida: %1").arg(chave)));
    // Stored after the check, so a refused key leaves the previous key and its kind in place.
    fChavePIX = chave.trimmed();
    fTipoChave = tipo;
}

QString TPixCDPSP::NomeDoEscopo(TPSPScope escopo) const
{
    // Indexed by the enum value, so the names must stay in the order of `TPSPScope` and a new
    // scope needs its entry here.
    static const char* nomes[] = {"cob.write", "cob.read", "cobv.write", "cobv.read", "lotecobv.write",
                                  "lotecobv.read", "pix.write", "pix.read", "webhook.write", "webhook.read",
                                  "payloadlocation.write", "payloadlocation.read"};
    return QString::fromLatin1(nomes[escopo]);
}

void TPixCDPSP::RegistrarLog(const QString& linha, int nivel)
{
    // The level is tested here as well, so the provider's finer lines don't reach the
    // `QuandoGravarLog` handler, unlike lines logged by the location component itself. Without a
    // link the line is dropped.
    if (fPixCD && fPixCD->NivelLog >= nivel)
        fPixCD->RegistrarLog(linha, nivel);
}

void TPixCDPSP::ExigirPixCD()
{
    if (!fPixCD)
        Falhar(EPixException(pix::kPspNaoAtribuido));
}

void TPixCDPSP::Clear()
{
    // The token, its validity and the authenticated flag are left alone, so clearing does not
    // force a new login.
    LimparHTTP();
    fURLQueryParams.clear();
    fepLoc->Clear();
    fepCob->Clear();
    fepCobV->Clear();
}

void TPixCDPSP::Autenticar()
{
    RegistrarLog(QStringLiteral("Autenticar"), 3);
    // This version sends nothing and obtains no token; it only sets the flag, so
    // `VerificarAutenticacao` does not call it again for the next request.
    fpAutenticado = true;
}

QString TPixCDPSP::ObterURLAmbiente(TPixCDAmbienteLoc)
{
    // Raises in every case, so a request gets an address only from a class that supplies its own
    // version.
    Falhar(EPixHttpException(
        QStringLiteral("Método %1 não implementado na Classe %2").arg(QStringLiteral("ObterURLAmbiente"), ClassName())));
}

void TPixCDPSP::ConfigurarHTTP()
{
    RegistrarLog(QStringLiteral("ConfigurarHTTP"), 3);
    // Runs at each transmission, so a changed proxy, time-out or CA file takes effect with the
    // next request.
    ConfigurarProxy();
    ConfigurarTimeOut();
    fHttp.settings().caFile = ArquivoCA;
}

void TPixCDPSP::ConfigurarProxy()
{
    RegistrarLog(QStringLiteral("ConfigurarProxy"), 4);
    ExigirPixCD();
    cg::HttpSettings& s = fHttp.settings();
    s.proxyHost = fPixCD->Proxy.Host;
    s.proxyPort = fPixCD->Proxy.Port;
    s.proxyUser = fPixCD->Proxy.User;
    s.proxyPassword = fPixCD->Proxy.Pass.toUtf8();
}

void TPixCDPSP::ConfigurarTimeOut()
{
    RegistrarLog(QStringLiteral("ConfigurarTimeOut"), 4);
    ExigirPixCD();
    cg::HttpSettings& s = fHttp.settings();
    const int t = fPixCD->TimeOut;
    // 0 keeps the client's own (finite) time-outs
    s.connectTimeoutMs = t > 0 ? t : cg::HttpClient::DefaultConnectTimeoutMs;
    // The same number limits both the connection and the whole request: 90000 allows 90 seconds
    // for each. A negative value is treated like 0.
    s.timeoutMs = t > 0 ? t : cg::HttpClient::DefaultTimeoutMs;
}

void TPixCDPSP::ConfigurarHeaders(const QString& metodo, const QString& url)
{
    RegistrarLog(QStringLiteral("ConfigurarHeaders( %1, %2 )").arg(metodo, cg::maskUrl(url)), 3);
    // Appended to the headers already there, which is why `LimparHTTP` has to empty the list
    // between requests.
    fHeaders.append("Accept-Encoding: gzip, compress, deflate");
}

void TPixCDPSP::ConfigurarAutenticacao(const QString& metodo, const QString& endPoint)
{
    RegistrarLog(QStringLiteral("ConfigurarAutenticacao( %1, %2 )").arg(metodo, endPoint), 3);
    // Put first in the list; with no token the request goes out without this header.
    if (!fpToken.isEmpty())
        fHeaders.prepend("Authorization:Bearer " + fpToken.toUtf8());
}

void TPixCDPSP::LimparHTTP()
{
    RegistrarLog(QStringLiteral("LimparHTTP"), 3);
    fHeaders.clear();
    fCorpo.clear();
    fMimeType.clear();
    fResposta = cg::HttpResponse();
    fURLPathParams.clear();
    fURLQueryParams.clear();
    // Basic credentials set for one request, such as a login, would otherwise go along with the
    // next.
    fHttp.settings().basicUser.clear();
    fHttp.settings().basicPassword.clear();
}

void TPixCDPSP::PrepararHTTP()
{
    RegistrarLog(QStringLiteral("PrepararHTTP"), 3);
    ExigirPixCD();
    // Authentication comes before the clean-up, so whatever a login leaves in the shared fields is
    // gone when the real request is filled in.
    VerificarAutenticacao();
    LimparHTTP();
}

QString TPixCDPSP::MontarCaminhoEndPoint(const QString&, const QString& endPoint)
{
    return endPoint.trimmed();
}

QString TPixCDPSP::CalcularURLEndPoint(const QString& metodo, const QString& endPoint)
{
    RegistrarLog(QStringLiteral("CalcularURLEndPoint( %1, %2 )").arg(metodo, endPoint), 4);
    const QString caminho = MontarCaminhoEndPoint(metodo, endPoint);
    QString url = ObterURLAmbiente(fPixCD ? fPixCD->Ambiente : ambTeste).trimmed();
    // The endpoint path brings its own slash: a base ending in "/v2/" and the path "/cob" join to
    // "/v2/cob".
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    url += caminho;
    // Both adjustments run before the parameters are read below, so what they change still enters
    // the address.
    AjustarParametrosCaminho(metodo, endPoint);
    AjustarParametrosConsulta(metodo, endPoint);
    for (const QString& parametro : fURLPathParams) {
        QString p = QString::fromLatin1(cg::percentEncode(parametro));
        while (p.endsWith(QLatin1Char('/')))
            p.chop(1);
        // The parameters follow as path segments: "/loc" with the parameter "12" becomes
        // "/loc/12".
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        url += p;
    }
    const QString consulta = fURLQueryParams.AsURL();
    if (!consulta.isEmpty())
        url += QLatin1Char('?') + consulta;
    RegistrarLog(QStringLiteral("  ") + cg::maskUrl(url), 4);
    return url;
}

bool TPixCDPSP::AcessarEndPoint(const QString& metodo, const QString& endPoint, QByteArray& resposta,
                                int& resultCode)
{
    RegistrarLog(QStringLiteral("AcessarEndPoint( %1, %2 )").arg(metodo, endPoint), 2);
    // Emptied first, so the caller never takes the body of an earlier answer for this one.
    resposta.clear();
    ConfigurarAutenticacao(metodo, endPoint);
    const QString url = CalcularURLEndPoint(metodo, endPoint);
    const bool enviado = TransmitirHttp(metodo, url, resposta, resultCode);
    RegistrarLog(QStringLiteral("  RespostaHttp: ") + QString::fromUtf8(cg::maskBody(resposta)), 3);
    return enviado;
}

bool TPixCDPSP::TransmitirHttp(const QString& metodoPedido, const QString& urlPedida, QByteArray& resposta,
                               int& resultCode)
{
    ExigirPixCD();
    // Working copies, because the handler below may replace the method and the address.
    QString metodo = metodoPedido, url = urlPedida;
    ConfigurarHTTP();
    ConfigurarHeaders(metodo, url);
    // The handler runs after the settings and headers are in place, so its changes are what is
    // sent. Comparing with the saved values serves the log alone.
    if (QuandoTransmitirHttp) {
        RegistrarLog(QStringLiteral("ChamarEventoQuandoTransmitirHttp( %1, %2 )").arg(cg::maskUrl(url), metodo), 3);
        const QString urlAntes = url, metodoAntes = metodo;
        QuandoTransmitirHttp(url, metodo, fHeaders, fCorpo);
        if (url != urlAntes)
            RegistrarLog(QStringLiteral("  URL modificada: %1 -> %2").arg(cg::maskUrl(urlAntes), cg::maskUrl(url)), 3);
        if (metodo != metodoAntes)
            RegistrarLog(QStringLiteral("  Method modificado: %1 -> %2").arg(metodoAntes, metodo), 3);
    }
    RegistrarLog(QStringLiteral("TransmitirHttp( %1, %2 )").arg(metodo, cg::maskUrl(url)), 2);
    // Kept in a member because `PreencherProblemaHttp` later takes the status text, refused
    // redirect or error from it.
    fResposta = fHttp.send({metodo.toUtf8(), url, fHeaders, fCorpo, fMimeType});
    resultCode = fResposta.status;
    resposta = fResposta.body;
    if (QuandoReceberRespostaHttp) {
        RegistrarLog(QStringLiteral("ChamarEventoQuandoReceberRespostaHttp( %1, %2 )").arg(cg::maskUrl(url), metodo), 3);
        const int codigoAntes = resultCode;
        const QByteArray respostaAntes = resposta;
        // The handler may replace the status and body that the caller gets, while `fResposta`
        // keeps the ones received.
        QuandoReceberRespostaHttp(url, metodo, fResposta.headers, resultCode, resposta);
        if (resultCode != codigoAntes)
            RegistrarLog(QStringLiteral("  ResultCode modificado: %1 -> %2").arg(codigoAntes).arg(resultCode), 3);
        if (resposta != respostaAntes) {
            // The original body is written only at level 4; at level 3 the log just notes that it
            // was changed.
            if (fPixCD && fPixCD->NivelLog >= 4)
                RegistrarLog(QStringLiteral("  RespostaHttp Original:\r\n") + QString::fromUtf8(cg::maskBody(respostaAntes)), 4);
            else
                RegistrarLog(QStringLiteral("  RespostaHttp Modificada:"), 3);
        }
    }
    // Tells whether the exchange was completed, not whether the provider accepted it; `Enviar`
    // judges the status.
    return fResposta.completed;
}

void TPixCDPSP::TratarRetornoComErro(int resultCode, const QByteArray& resposta, TPixProblema& problema)
{
    RegistrarLog(QStringLiteral("TratarRetornoComErro( %1 )").arg(resultCode), 3);
    // The next request will authenticate anew. The refused one is not repeated here, so the caller
    // has to send it again.
    if (resultCode == 401)
        fpAutenticado = false;
    problema.Clear();
    if (resposta.trimmed().isEmpty()) {
        PreencherProblemaHttp(resultCode, resposta, problema);
        return;
    }
    try {
        problema.ReadJSON(pix::LerJSON(resposta));
    } catch (const EPixException&) {
        // not a problem document: the answer itself becomes the detail below
    }
    // Valid JSON without a detail also ends here, and the fields it did bring are kept.
    if (problema.detail.isEmpty())
        PreencherProblemaHttp(resultCode, resposta, problema);
}

void TPixCDPSP::PreencherProblemaHttp(int resultCode, const QByteArray& resposta, TPixProblema& problema)
{
    // Only empty fields are filled, so the provider's own words take precedence over the HTTP
    // data.
    if (problema.status == 0)
        problema.status = resultCode;
    if (problema.title.isEmpty())
        problema.title = QString::fromUtf8(fResposta.statusText);
    if (problema.detail.isEmpty())
        problema.detail = !resposta.isEmpty() ? QString::fromUtf8(resposta)
            : !fResposta.refusedRedirect.isEmpty()
            ? QStringLiteral("Redirecionamento para outra origem não seguido: ") + cg::maskUrl(fResposta.refusedRedirect)
            : fResposta.error;
}

void TPixCDPSP::VerificarAutenticacao()
{
    if (!fpAutenticado && OnAntesAutenticar) {
        QString token;
        QDateTime validade;
        OnAntesAutenticar(token, validade);
        // A token from the handler counts only together with a valid date; otherwise the normal
        // login follows.
        if (!token.isEmpty() && validade.isValid()) {
            fpToken = token;
            fpValidadeToken = validade;
            fpAutenticado = true;
            RegistrarLog(QStringLiteral("Efetuada autenticação manual - Validade: ")
                             + validade.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), 2);
        }
    }
    if (!fpAutenticado) {
        Autenticar();
        if (OnDepoisAutenticar)
            OnDepoisAutenticar(fpToken, fpValidadeToken);
    }
    // Also runs right after a login, so a token handed over already expired is renewed before it
    // is used.
    VerificarValidadeToken();
}

void TPixCDPSP::VerificarValidadeToken()
{
    // Without a validity date the token is never renewed by time; a 401 answer is then what leads
    // to a new login.
    if (fpValidadeToken.isValid() && cg::now() > fpValidadeToken)
        RenovarToken();
}

void TPixCDPSP::RenovarToken()
{
    RegistrarLog(QStringLiteral("RenovarToken"), 3);
    // Goes straight to `Autenticar`, without asking `OnAntesAutenticar` for another token.
    Autenticar();
    if (OnDepoisAutenticar)
        OnDepoisAutenticar(fpToken, fpValidadeToken);
}

// ---- TPSPCertificate ----

QByteArray TPSPCertificate::Embaralhar(const QByteArray& valor, const QByteArray& chave)
{
    if (chave.isEmpty())
        return valor;
    // XOR with the key, repeated over the length of the value. The same step leads back: 0x41 with
    // key byte 0x31 gives 0x70, and 0x70 with 0x31 gives 0x41.
    QByteArray out = valor;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char k = chave[i % chave.size()];
        // A byte equal to its key byte would turn into zero, so it stays as it is, in both
        // directions.
        if (out[i] != k)
            out[i] = char(out[i] ^ k);
    }
    return out;
}

void TPSPCertificate::Guardar(QByteArray& campo, QByteArray& chave, const QByteArray& valor, bool desautentica)
{
    // Setting the same value again changes nothing and so keeps the login. With no key yet, the
    // value is stored even when it is empty.
    if (!chave.isEmpty() && Embaralhar(valor, chave) == campo)
        return;
    // The key is the time of day in nine digits: 14:05:09.007 gives "140509007". Field and key
    // must change together, since the old key can't read the new field.
    chave = cg::now().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    campo = Embaralhar(valor, chave);
    // A token obtained with the old client data no longer fits the new data. The PFX password
    // passes false and leaves the login as it is.
    if (desautentica)
        fpAutenticado = false;
}

// Before the first assignment the key is empty, and `Embaralhar` then returns the field unchanged.
QString TPSPCertificate::ClientID() const { return QString::fromUtf8(Embaralhar(fClientID, fk1)); }
void TPSPCertificate::SetClientID(const QString& v) { Guardar(fClientID, fk1, v.toUtf8(), true); }
QString TPSPCertificate::ClientSecret() const { return QString::fromUtf8(Embaralhar(fClientSecret, fk2)); }
void TPSPCertificate::SetClientSecret(const QString& v) { Guardar(fClientSecret, fk2, v.toUtf8(), true); }
QByteArray TPSPCertificate::SenhaPFX() const { return Embaralhar(fSenhaPFX, fK); }
void TPSPCertificate::SetSenhaPFX(const QByteArray& v) { Guardar(fSenhaPFX, fK, v, false); }

// File name and content exclude each other: in these six setters the last one called wins, and
// even an empty value clears its counterpart.
void TPSPCertificate::SetArquivoCertificado(const QString& v) { fArquivoCertificado = v.trimmed(); fCertificado.clear(); }
void TPSPCertificate::SetArquivoChavePrivada(const QString& v) { fArquivoChavePrivada = v.trimmed(); fChavePrivada.clear(); }
void TPSPCertificate::SetArquivoPFX(const QString& v) { fArquivoPFX = v.trimmed(); fPFX.clear(); }
void TPSPCertificate::SetCertificado(const QByteArray& v) { fCertificado = v; fArquivoCertificado.clear(); }
void TPSPCertificate::SetChavePrivada(const QByteArray& v) { fChavePrivada = v; fArquivoChavePrivada.clear(); }
void TPSPCertificate::SetPFX(const QByteArray& v) { fPFX = v; fArquivoPFX.clear(); }

bool TPSPCertificate::UsaPFX(const QString&, const QString&) { return !fPFX.isEmpty() || !fArquivoPFX.isEmpty(); }

bool TPSPCertificate::UsaCertificado(const QString&, const QString&)
{
    return !fCertificado.isEmpty() || !fArquivoCertificado.isEmpty();
}

bool TPSPCertificate::UsaChavePrivada(const QString&, const QString&)
{
    return !fChavePrivada.isEmpty() || !fArquivoChavePrivada.isEmpty();
}

void TPSPCertificate::ConfigurarHeaders(const QString& metodo, const QString& url)
{
    TPixCDPSP::ConfigurarHeaders(metodo, url);
    cg::HttpSettings& s = Http().settings();
    // The HTTP client keeps its settings between requests, so all are emptied first; a PFX used
    // before would otherwise remain beside a certificate chosen later.
    s.pkcs12.clear();
    s.pkcs12File.clear();
    s.certificate.clear();
    s.certificateFile.clear();
    s.key.clear();
    s.keyFile.clear();
    s.keyPassword.clear();
    if (UsaPFX(metodo, url)) {
        if (!fPFX.isEmpty())
            s.pkcs12 = fPFX;
        else
            s.pkcs12File = fArquivoPFX;
        s.keyPassword = SenhaPFX();
        // A PFX takes precedence, and a separate certificate or key is then not looked at, since
        // such a container can hold both.
        return;
    }
    if (UsaCertificado(metodo, url)) {
        if (!fCertificado.isEmpty())
            s.certificate = fCertificado;
        else
            s.certificateFile = fArquivoCertificado;
    }
    // Tested apart from the certificate, so either can be set alone.
    if (UsaChavePrivada(metodo, url)) {
        if (!fChavePrivada.isEmpty())
            s.key = fChavePrivada;
        else
            s.keyFile = fArquivoChavePrivada;
        // The PFX password also serves as the password of the separate private key.
        s.keyPassword = SenhaPFX();
    }
}
