/*
 * Turns the PIX settings and amounts of a bank slip into charges and locations at the provider and
 * writes the outcome back to the slip. The slip operations copy the slip into a configuration and
 * a charge record, and pass these to the `Pix...` routines, which build a fresh client and
 * provider for each call to the bank. The records are copies, so an operation may clear the slip's
 * txid and still use the old one from the record. A bank without a provider gives an empty result,
 * while a request refused by the provider is raised as an exception, save where a routine reports
 * it by its return value.
 */
#include "bank_slips/pix/PixCobranca.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/pix/PixBRCode.h"
#include "bank_slips/pix/PixCDLoc.h"
#include "bank_slips/pix/PixCDPSPItau.h"

namespace {

// A location client with the bank's provider, both living for one routine.
struct Clientes {
    // Declared before the provider and therefore destroyed after it, so the client the provider
    // points to still exists while the provider is torn down.
    TPixCDLoc pixCD;
    TPixCDPSPItau psp;
    bool comPSP = false;
    explicit Clientes(const TConfiguracaoPix& config) { comPSP = PixConfigurarPSPLoc(config, pixCD, psp); }
};

// Carries the correlation id along in the exception, so the failed request can still be identified
// after the endpoint is gone.
[[noreturn]] void FalharRequisicao(const QString& acao, const TPixProblema& problema)
{
    throw EPixHttpException(acao + QStringLiteral(": ") + problema.Descricao(), problema.correlationId);
}

// A blank name means a charge without a debtor, and the document is then ignored. A name without a
// document is refused here, before anything is sent.
TPixDevedor Devedor(const TCobranca& c)
{
    TPixDevedor d;
    const QString nome = c.CompradorNome.trimmed();
    if (nome.isEmpty())
        return d;
    const QString doc = pix::SomenteDigitos(c.CompradorDocumento);
    if (doc.isEmpty())
        throw EPixException(QStringLiteral("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    // The length picks the field: up to 11 digits go to `cpf`, more, such as 14, to `cnpj`; the
    // other stays empty.
    d.nome = nome;
    (doc.size() <= 11 ? d.cpf : d.cnpj) = doc;
    return d;
}

TDadosQrCode DadosDaCobranca(TPixCDLoc& pixCD, const TPixCobCompleta& gerada, const QString& txid)
{
    TDadosQrCode r;
    // The code given by the provider has priority; only when it is blank is one built from the
    // location. The txid stored is the one the charge was requested with.
    r.QrCode = gerada.pixCopiaECola.trimmed();
    if (r.QrCode.isEmpty())
        r.QrCode = pixCD.GerarQRCodeDinamico(gerada.loc.location);
    r.idLocation = QString::number(gerada.loc.id);
    r.Location = gerada.loc.location;
    r.IdTX = txid;
    return r;
}

TDadosQrCode DadosDaLocation(const TPixLocationCompleta& loc, const QString& qrCode)
{
    return {QString::number(loc.id), loc.location, qrCode, loc.txId};
}

// The active charge may stand for the slip only while it still asks what the slip asks.
bool MesmaCobranca(const TPixCobCompleta& existente, const TPixCobSolicitada& pedida)
{
    // The requested amount goes through its text form and back, so both sides carry the same
    // rounding and can be compared exactly. A different amount, debtor or key means the old charge
    // is not reused.
    return pix::TextoParaValor(existente.valorOriginal) == pix::TextoParaValor(pix::ValorParaTexto(pedida.valorOriginal))
        && existente.devedor == pedida.devedor && existente.chave.trimmed() == pedida.chave.trimmed();
}

TConfiguracaoPix Configuracao(const TEmissaoQrCode& e)
{
    // Filled by position: the order must follow the members of `TConfiguracaoPix`. Neighbours of
    // the same type, such as the two file paths, would be swapped without a compiler error.
    return {e.ChavePIX, e.RecebedorNome, e.RecebedorCEP, e.RecebedorCidade, e.RecebedorUF, e.Ambiente, e.TimeOut,
            e.CodigoBanco, e.ClientID, e.ClientSecret, e.ArqChavePrivada, e.ArqCertificado};
}

TCobranca Cobranca(const TEmissaoQrCode& e, bool comLocation)
{
    // Also filled by position. The location stays empty unless asked for, which the due-date
    // charge does not do since it always gets a new one.
    TCobranca c{e.CompradorDocumento, e.CompradorNome, e.Vencimento, e.DiasPagarAposVenc, e.ValorOriginal,
                e.MultaModaliade, e.MultaValorPerc, e.JurosModaliade, e.JurosValorPerc, e.DescontoModaliade,
                e.DescontoValorPerc, e.TempoExpiracao, e.AlterarValor, e.TXID, {}, {}};
    if (comLocation) {
        c.QR_IDLOCATION = e.idLocation;
        c.QR_LOCATION = e.Location;
    }
    return c;
}

// An empty source empties these four fields, so a bank without a provider leaves no old code on
// the slip.
void Copiar(const TDadosQrCode& d, TQrCodePIX& q)
{
    q.idLocation = d.idLocation;
    q.Location = d.Location;
    q.QrCode = d.QrCode;
    q.IdTX = d.IdTX;
}

// Only `Gerar` equal to 1 turns PIX on. Otherwise the slip's result is reset, so a code from an
// earlier run is not printed on a slip that no longer wants one.
bool Desligado(TbsTitulo& t)
{
    if (t.EmissaoQrCode.Gerar == 1)
        return false;
    t.QRCodePix = TQrCodePIX();
    return true;
}

} // namespace

// The caller owns both objects and must keep them alive together, since they are linked by
// pointer. Only bank 341 gets the provider; for another bank the receiver, environment and timeout
// are still set but false is returned, and callers must not use the endpoints. An invalid PIX key
// raises an error here.
bool PixConfigurarPSPLoc(const TConfiguracaoPix& config, TPixCDLoc& pixCD, TPixCDPSPItau& psp)
{
    pixCD.Recebedor.SetNome(config.RecebedorNome);
    pixCD.Recebedor.SetCEP(config.RecebedorCEP);
    pixCD.Recebedor.SetCidade(config.RecebedorCidade);
    pixCD.Recebedor.SetUF(config.RecebedorUF);
    bool comPSP = false;
    if (config.CodigoBanco == 341) {
        pixCD.SetPSP(&psp);
        psp.SetChavePIX(config.ChavePIX);
        psp.SetClientID(config.ClientID);
        psp.SetClientSecret(config.ClientSecret);
        psp.SetArquivoChavePrivada(config.ArqChavePrivada);
        psp.SetArquivoCertificado(config.ArqCertificado);
        comPSP = true;
    }
    // 1 is production, 2 pre-production; any other value, 0 included, falls back to the test
    // environment, so an unset field cannot create real charges.
    pixCD.Ambiente = config.Ambiente == 1 ? ambProducao : config.Ambiente == 2 ? ambPreProducao : ambTeste;
    pixCD.TimeOut = config.TimeOut;
    return comPSP;
}

// Creates the charge under a new txid and returns the data for the slip; an empty result means
// that the bank has no provider.
TDadosQrCode PixCriarCobV(const TConfiguracaoPix& config, const TCobranca& c)
{
    Clientes cli(config);
    if (!cli.comPSP)
        return {};
    TPixEndPointCobV& ep = cli.psp.epCobV();
    TPixCobVSolicitada& s = ep.CobVSolicitada;
    s.Clear();
    s.chave = cli.psp.ChavePIX();
    s.dataDeVencimento = c.Vencimento;
    s.validadeAposVencimento = c.DiasPagarAposVenc;
    s.devedor = Devedor(c);
    s.valorOriginal = c.ValorOriginal;
    s.multa = {c.MultaModaliade, c.MultaValorPerc};
    s.juros = {c.JurosModaliade, c.JurosValorPerc};
    s.descontoModalidade = c.DescontoModaliade;
    // A fixed amount or percentage is sent as an entry of the dated list, here a single one dated
    // at the due date. The other kinds have no date and carry just the value.
    if (c.DescontoModaliade == pdmValorFixo || c.DescontoModaliade == pdmPercentual)
        s.descontoDataFixa.append({c.Vencimento, c.DescontoValorPerc});
    else
        s.descontoValorPerc = c.DescontoValorPerc;
    const QString txid = pix::NovoTxId();
    if (!ep.CriarCobranca(txid))
        FalharRequisicao(QStringLiteral("Cobrança com vencimento não criada"), ep.Problema);
    return DadosDaCobranca(cli.pixCD, ep.CobVGerada, txid);
}

// Withdraws the charge by a revision that changes only its status. True also when there is no
// txid, as nothing is left to withdraw. False can mean a refusal or a bank without a provider;
// `problema` is written only for the refusal, which is how the caller tells them apart.
bool PixCancelarCobV(const TConfiguracaoPix& config, const TCobranca& c, TPixProblema* problema)
{
    if (c.QR_TXID.isEmpty())
        return true;
    Clientes cli(config);
    if (!cli.comPSP)
        return false;
    TPixEndPointCobV& ep = cli.psp.epCobV();
    ep.CobVRevisada.Clear();
    ep.CobVRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    const bool ok = ep.RevisarCobranca(c.QR_TXID);
    if (!ok && problema)
        *problema = ep.Problema;
    return ok;
}

// Rebuilds the code from stored data without asking the bank. The caller decides by `QrCode`
// alone: when the code cannot be built the other fields may be filled while it stays empty.
TDadosQrCode PixQrCodeDaCobranca(const TConfiguracaoPix&, const TCobranca& c, TPixCDLoc& pixCD)
{
    TDadosQrCode r;
    if (c.QR_TXID.isEmpty() || c.QR_LOCATION.isEmpty())
        return r;
    r.Location = c.QR_LOCATION;
    r.idLocation = c.QR_IDLOCATION;
    r.IdTX = c.QR_TXID;
    try {
        r.QrCode = pixCD.GerarQRCodeDinamico(c.QR_LOCATION, c.QR_TXID);
    } catch (const EPixException&) {
        // a stored txid the code cannot carry: the charge is not reused
    }
    return r;
}

// Reuses the slip's existing charge when it is still active and asks for the same thing, otherwise
// creates a new one. The request is filled before the lookup because the comparison needs it.
TDadosQrCode PixCriarCob(const TConfiguracaoPix& config, const TCobranca& c)
{
    Clientes cli(config);
    if (!cli.comPSP)
        return {};
    TPixEndPointCob& ep = cli.psp.epCob();
    TPixCobSolicitada& s = ep.CobSolicitada;
    s.Clear();
    s.chave = cli.psp.ChavePIX();
    s.expiracao = c.TempoExpiracao;
    s.solicitacaoPagador.clear();
    s.devedor = Devedor(c);
    s.valorOriginal = c.ValorOriginal;
    s.modalidadeAlteracao = c.AlterarValor;

    TDadosQrCode r;
    // The order matters: `CobCompleta` is meaningful only after a successful consultation. A
    // consultation that returns false is no error here; it just leads to a new charge.
    if (!c.QR_TXID.isEmpty() && ep.ConsultarCobrancaImediata(c.QR_TXID, 0)
        && ep.CobCompleta.status == stcATIVA && MesmaCobranca(ep.CobCompleta, s))
        r = PixQrCodeDaCobranca(config, c, cli.pixCD);
    if (!r.QrCode.isEmpty())
        return r;
    // A new txid even when an old one exists, since the old one may belong to a charge that is
    // paid, withdrawn or different.
    const QString txid = pix::NovoTxId();
    if (!ep.CriarCobrancaImediata(txid))
        FalharRequisicao(QStringLiteral("Cobrança imediata não criada"), ep.Problema);
    return DadosDaCobranca(cli.pixCD, ep.CobGerada, txid);
}

// Returns true without touching the outputs when there is no txid, and false when the bank has no
// provider. A failed consultation raises an exception, so it cannot be mistaken for an unpaid
// charge.
bool PixConsultarCob(const TConfiguracaoPix& config, const TCobranca& c, TDadosPagamento& pagamento,
                     TPixCobCompleta& cobCompleta)
{
    if (c.QR_TXID.isEmpty())
        return true;
    Clientes cli(config);
    if (!cli.comPSP)
        return false;
    TPixEndPointCob& ep = cli.psp.epCob();
    if (!ep.ConsultarCobrancaImediata(c.QR_TXID, 0))
        FalharRequisicao(QStringLiteral("Cobrança imediata não consultada"), ep.Problema);
    const TPixCobCompleta& cob = ep.CobCompleta;
    // Cleared first because the payment part below is filled only for a concluded charge. For an
    // open one the amount stays 0 and the identifier empty, while `DataHora` keeps what the caller
    // had.
    pagamento.Valor = 0;
    pagamento.endToEndId.clear();
    pagamento.Status = cob.status;
    pagamento.Retorno = cob.AsJSON().toUtf8();
    cobCompleta = cob;
    // The status alone is not enough: `first()` on an empty list is not allowed. When there are
    // several payments, the first one is reported.
    if (cob.status == stcCONCLUIDA && !cob.pix.isEmpty()) {
        pagamento.Valor = cob.pix.first().valor;
        pagamento.endToEndId = cob.pix.first().endToEndId;
        pagamento.DataHora = cob.pix.first().horario;
    }
    return true;
}

// Reserves a location without a charge. The charge record is not read, as nothing of the slip goes
// into the request.
TDadosQrCode PixCriarLocation(const TConfiguracaoPix& config, const TCobranca&)
{
    Clientes cli(config);
    if (!cli.comPSP)
        return {};
    TPixEndPointLoc& ep = cli.psp.epLoc();
    ep.LocSolicitada.Clear();
    if (!ep.CriarLocation(pix::NovoTxId()))
        FalharRequisicao(QStringLiteral("Location não criada"), ep.Problema);
    QString qr = ep.CopiaECola.trimmed();
    if (qr.isEmpty())
        qr = cli.pixCD.GerarQRCodeDinamico(ep.LocCompleta.location);
    return DadosDaLocation(ep.LocCompleta, qr);
}

// The code is built from the location the provider returns, not from the one stored on the slip.
TDadosQrCode PixConsultarLocation(const TConfiguracaoPix& config, const TCobranca& c)
{
    Clientes cli(config);
    if (!cli.comPSP)
        return {};
    TPixEndPointLoc& ep = cli.psp.epLoc();
    ep.LocSolicitada.Clear();
    if (!ep.ConsultarLocation(c.QR_IDLOCATION))
        FalharRequisicao(QStringLiteral("Location não consultada"), ep.Problema);
    return DadosDaLocation(ep.LocCompleta, cli.pixCD.GerarQRCodeDinamico(ep.LocCompleta.location));
}

// Needs both the id and the location, and gives an empty result if either is missing. The txid may
// be empty and is returned as it came.
TDadosQrCode PixQrCodeOffline(const TConfiguracaoPix& config, const TCobranca& c)
{
    if (c.QR_IDLOCATION.isEmpty() || c.QR_LOCATION.isEmpty())
        return {};
    // Built by the location component without a PSP: it refuses a code without the receiver's
    // name or city, which no payer's bank could read.
    TPixCDLoc pixCD;
    pixCD.Recebedor.SetNome(config.RecebedorNome);
    pixCD.Recebedor.SetCidade(config.RecebedorCidade);
    pixCD.Recebedor.SetCEP(config.RecebedorCEP);
    return {c.QR_IDLOCATION, c.QR_LOCATION, pixCD.GerarQRCodeDinamico(c.QR_LOCATION, c.QR_TXID), c.QR_TXID};
}

// ---- slip operations ----

TQrCodePIX& GerarCobrancaPix(TbsTitulo& t)
{
    if (Desligado(t))
        return t.QRCodePix;
    TEmissaoQrCode& e = t.EmissaoQrCode;
    const TConfiguracaoPix config = Configuracao(e);
    const TCobranca c = Cobranca(e, false);
    if (!e.TXID.isEmpty()) {
        // A charge that cannot be withdrawn stays payable: a second one would charge twice.
        TPixProblema problema;
        // A false result with status 0 and no detail is the case of a bank without a provider. It
        // may pass, because `PixCriarCobV` then returns an empty result as well and creates no
        // second charge.
        if (!PixCancelarCobV(config, c, &problema) && (problema.status != 0 || !problema.detail.isEmpty()))
            FalharRequisicao(QStringLiteral("Cobrança anterior (txid %1) não retirada").arg(e.TXID), problema);
        // The charge the result described is gone: should the new one fail, the result handed
        // back must not name the withdrawn charge, whose second withdrawal would be refused.
        t.QRCodePix = TQrCodePIX();
    }
    // The old txid is dropped before the creation, so if that fails the slip does not keep the id
    // of a withdrawn charge. `c` was copied before and is not affected.
    e.TXID.clear();
    Copiar(PixCriarCobV(config, c), t.QRCodePix);
    return t.QRCodePix;
}

TQrCodePIX& GerarCobrancaImediataPix(TbsTitulo& t)
{
    if (Desligado(t))
        return t.QRCodePix;
    TEmissaoQrCode& e = t.EmissaoQrCode;
    const TConfiguracaoPix config = Configuracao(e);
    const TCobranca c = Cobranca(e, true);
    // Cleared before the request, so an exception leaves no outdated code on the slip. The txid
    // can go too: `c` still holds it for the lookup of the existing charge.
    t.QRCodePix.QrCode.clear();
    e.TXID.clear();
    Copiar(PixCriarCob(config, c), t.QRCodePix);
    return t.QRCodePix;
}

TQrCodePIX& GerarLocationPix(TbsTitulo& t)
{
    if (Desligado(t))
        return t.QRCodePix;
    TEmissaoQrCode& e = t.EmissaoQrCode;
    const TConfiguracaoPix config = Configuracao(e);
    const TCobranca c = Cobranca(e, true);
    // Keeps the slip's txid in the result for the case that the code below is built without one.
    t.QRCodePix.IdTX = e.TXID;
    // A slip that already has a location id gets its code built locally, with no request. If the
    // location text is missing, the code, id and location come out empty and only the txid set
    // above remains.
    if (!e.idLocation.trimmed().isEmpty()) {
        const TDadosQrCode d = PixQrCodeOffline(config, c);
        t.QRCodePix.QrCode = d.QrCode;
        t.QRCodePix.idLocation = d.idLocation;
        t.QRCodePix.Location = d.Location;
        if (!d.IdTX.trimmed().isEmpty())
            t.QRCodePix.IdTX = d.IdTX;
        return t.QRCodePix;
    }
    // From here a new location is created; the old txid does not belong to it, and the one in the
    // result is replaced by the provider's answer.
    e.TXID.clear();
    Copiar(PixCriarLocation(config, c), t.QRCodePix);
    return t.QRCodePix;
}

TQrCodePIX& ConsultarLocation(TbsTitulo& t)
{
    if (Desligado(t))
        return t.QRCodePix;
    TEmissaoQrCode& e = t.EmissaoQrCode;
    t.QRCodePix.QrCode.clear();
    // A location the PSP does not give back (not found, refused, out of reach) is reported to the
    // caller like a failed creation: an empty code must not pass for a consulted one. An id that
    // is not a positive number names no location and sends nothing.
    const TConfiguracaoPix config = Configuracao(e);
    const TCobranca c = Cobranca(e, true);
    bool numero = false;
    // Text such as "12a" or a number too large for 64 bits fails the conversion, and "0" fails the
    // range check. The slip then keeps its txid and has an empty code.
    const qint64 id = e.idLocation.trimmed().toLongLong(&numero);
    if (numero && id > 0) {
        e.TXID.clear();
        Copiar(PixConsultarLocation(config, c), t.QRCodePix);
    }
    return t.QRCodePix;
}

// The result is never null. With PIX off it comes back with its default content, and the slip's
// own result is left as it is, unlike in the other operations. Otherwise the location is consulted
// first, to learn the txid, and then the charge.
std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId(TbsTitulo& t)
{
    auto r = std::make_unique<TConsultaImediata>();
    TEmissaoQrCode& e = t.EmissaoQrCode;
    if (e.Gerar != 1)
        return r;
    const TConfiguracaoPix config = Configuracao(e);
    // Not const, because the txid found through the location replaces the slip's own one before
    // the charge is consulted.
    TCobranca c = Cobranca(e, true);
    t.QRCodePix.QrCode.clear();
    QString txidDaLocation;
    // The location step fails like the consultation of the charge: the caller sees the PSP's
    // problem or the transport error, never a charge that merely looks unpaid.
    bool numero = false;
    const qint64 id = e.idLocation.trimmed().toLongLong(&numero);
    if (numero && id > 0) {
        e.TXID.clear();
        const TDadosQrCode d = PixConsultarLocation(config, c);
        Copiar(d, t.QRCodePix);
        txidDaLocation = d.IdTX;
    }
    r->QrCodePIX = t.QRCodePix;
    r->ConsultaJson = txidDaLocation;
    // The txid comes from the location just consulted or, when there was no usable location id,
    // from the result already on the slip. Without one no charge is consulted and the payment data
    // stay at their defaults.
    if (!t.QRCodePix.IdTX.isEmpty()) {
        c.QR_TXID = t.QRCodePix.IdTX;
        // Written back because the location step cleared it; the slip now names the charge that
        // was really consulted.
        e.TXID = t.QRCodePix.IdTX;
        TDadosPagamento pagamento;
        PixConsultarCob(config, c, pagamento, r->CobCompleta);
        r->RetornoJson = r->CobCompleta.AsJSON();
        r->DadosPagamento.endToEndId = pagamento.endToEndId;
        r->DadosPagamento.Valor = pagamento.Valor;
        r->DadosPagamento.DataHora = pagamento.DataHora;
        r->DadosPagamento.Status = pagamento.Status;
        r->DadosPagamento.Retorno = pagamento.Retorno;
    }
    return r;
}

// The slip's own PIX members, handed to the routines above.
TQrCodePIX& TbsTitulo::GerarCobrancaPix() { return ::GerarCobrancaPix(*this); }
// The leading `::` is needed: inside the member the plain name finds the member itself, which
// takes no argument, instead of the free routine.
TQrCodePIX& TbsTitulo::GerarCobrancaImediataPix() { return ::GerarCobrancaImediataPix(*this); }
TQrCodePIX& TbsTitulo::GerarLocationPix() { return ::GerarLocationPix(*this); }
TQrCodePIX& TbsTitulo::ConsultarLocation() { return ::ConsultarLocation(*this); }
std::unique_ptr<TConsultaImediata> TbsTitulo::ConsultarCobrancaImediataTXId()
{
    return ::ConsultarCobrancaImediataTXId(*this);
}
