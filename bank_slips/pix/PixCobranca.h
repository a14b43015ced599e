#pragma once
// PIX charges of a bank slip: due-date charges (create, withdraw), immediate charges (create,
// reuse, consult), payload locations and the QR text built without the PSP. Each routine that
// talks to the PSP makes its own client and provider, configured from the slip's settings, and
// frees them before it returns; only bank 341 has a PSP.
#include "bank_slips/bsQrCodePix.h"
#include "bank_slips/pix/PixSchemas.h"

#include <QDate>
#include <QString>
#include <memory>

class TbsTitulo;
class TPixCDLoc;
class TPixCDPSPItau;

struct TConfiguracaoPix {
    QString ChavePIX, RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
    int Ambiente = 0;
    int TimeOut = 0;
    double CodigoBanco = 0;
    QString ClientID, ClientSecret, ArqChavePrivada, ArqCertificado;
};

struct TCobranca {
    QString CompradorDocumento, CompradorNome;
    QDate Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    QString QR_TXID, QR_IDLOCATION, QR_LOCATION;
};

struct TDadosQrCode {
    QString idLocation, Location, QrCode, IdTX;
};

struct TDadosPagamento {
    QString endToEndId;
    double Valor = 0;
    QDateTime DataHora;
    TPixStatusCobranca Status = stcNENHUM;
    QByteArray Retorno;
};

// Result of a consultation of a slip's immediate charge; belongs to the caller and shares nothing
// with the slip.
class TConsultaImediata {
public:
    TQrCodePIX QrCodePIX;
    TPixCobCompleta CobCompleta;
    TPagamentoPix DadosPagamento;
    QString ConsultaJson;
    QString RetornoJson;
};

// Charge routines. A rejected creation or consultation raises EPixHttpException with the PSP's
// problem detail.
bool PixConfigurarPSPLoc(const TConfiguracaoPix& config, TPixCDLoc& pixCD, TPixCDPSPItau& psp);
TDadosQrCode PixCriarCobV(const TConfiguracaoPix& config, const TCobranca& cobranca);
// True when withdrawn (or nothing to withdraw). False without a PSP, or when the PSP refused it:
// then `problema` (when given) holds the PSP's reason.
bool PixCancelarCobV(const TConfiguracaoPix& config, const TCobranca& cobranca, TPixProblema* problema = nullptr);
TDadosQrCode PixCriarCob(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode PixQrCodeDaCobranca(const TConfiguracaoPix& config, const TCobranca& cobranca, TPixCDLoc& pixCD);
bool PixConsultarCob(const TConfiguracaoPix& config, const TCobranca& cobranca, TDadosPagamento& pagamento,
                     TPixCobCompleta& cobCompleta);
TDadosQrCode PixCriarLocation(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode PixConsultarLocation(const TConfiguracaoPix& config, const TCobranca& cobranca);
TDadosQrCode PixQrCodeOffline(const TConfiguracaoPix& config, const TCobranca& cobranca);

// The slip's PIX operations. Each returns the slip's own QRCodePix and lets errors reach the
// caller: the PSP's problem detail or the transport error.
TQrCodePIX& GerarCobrancaPix(TbsTitulo& titulo);
TQrCodePIX& GerarCobrancaImediataPix(TbsTitulo& titulo);
TQrCodePIX& GerarLocationPix(TbsTitulo& titulo);
TQrCodePIX& ConsultarLocation(TbsTitulo& titulo);
// A failed consultation of the location or of the charge raises with the PSP's problem detail or
// the transport error, so that it never reads as "not paid".
std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId(TbsTitulo& titulo);
