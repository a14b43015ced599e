#pragma once
// The PIX settings and results that a bank slip carries: what the slip's PIX operations need to
// charge it, the last result they produced (printed on the slip as a QR code) and the payment
// data of a consulted charge.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// Status of a charge in the PIX API.
enum TPixStatusCobranca {
    stcNENHUM = 0,
    stcATIVA = 1,
    stcCONCLUIDA = 2,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR = 3,
    stcREMOVIDA_PELO_PSP = 4,
};

// Modality codes of fines, interest and discounts; the settings hold them as integers that go
// to the PIX API unchanged.
enum TPixValoresModalidade { pvmNenhum = 0, pvmValorFixo = 1, pvmPercentual = 2 };
enum TPixJurosModalidade {
    pjmNenhum = 0,
    pjmValorDiasCorridos = 1,
    pjmPercentualDiaDiasCorridos = 2,
    pjmPercentualMesDiasCorridos = 3,
    pjmPercentualAnoDiasCorridos = 4,
    pjmValorDiasUteis = 5,
    pjmPercentualDiaDiasUteis = 6,
    pjmPercentualMesDiasUteis = 7,
    pjmPercentualAnoDiasUteis = 8,
};
enum TPixDescontoModalidade {
    pdmNenhum = 0,
    pdmValorFixo = 1,
    pdmPercentual = 2,
    pdmValorDiaCorrido = 3,
    pdmValorDiaUtil = 4,
    pdmPercentualDiaCorrido = 5,
    pdmPercentualDiaUtil = 6,
};

// PIX settings and inputs of one slip. The credentials are installation settings handed in by
// the caller; they are never written to a log.
class TEmissaoQrCode {
public:
    int Gerar = 0;                 // 1 = the slip has a PIX charge
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    int Ambiente = 0;              // 0 test, 1 production, 2 pre-production
    int TimeOut = 0;               // milliseconds; 0 keeps the HTTP client's own
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
    QString CompradorDocumento;
    QString CompradorNome;
    QDate Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    double ValorAbatimento = 0;
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0;        // seconds
    bool AlterarValor = false;
    QString TXID;
    QString idLocation;
    QString Location;
};

// The last PIX result of a slip.
class TQrCodePIX {
public:
    QString idLocation;
    QString Location;
    QString QrCode;                // copy-and-paste text of the dynamic BR Code
    QString IdTX;
};

// Payment data of a consulted charge.
class TPagamentoPix {
public:
    QString endToEndId;
    double Valor = 0;
    QDateTime DataHora;
    TPixStatusCobranca Status = stcNENHUM;
    QByteArray Retorno;            // the full charge as JSON, in the system code page
};
