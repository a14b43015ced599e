#pragma once
// The PIX location client: the receiver's data, the environment, the HTTP settings and the log;
// builds BR Codes and works through a linked payment-service provider (TPixCDPSP).
#include "bank_slips/pix/PixBase.h"

#include <QString>
#include <functional>

class TPixCDPSP;

class TPixRecebedor {
public:
    const QString& Nome() const { return fNome; }
    const QString& Cidade() const { return fCidade; }
    const QString& UF() const { return fUF; }
    const QString& CEP() const { return fCEP; }
    int CodCategoriaComerciante() const { return fMCC; }

    void SetNome(const QString& v);       // trimmed, first 25 characters, no accents
    void SetCidade(const QString& v);     // trimmed, first 15 characters, no accents
    void SetUF(const QString& v);         // one of the states or "EX"; else "UF inválido: XX"
    void SetCEP(const QString& v);        // digits only
    void SetCodCategoriaComerciante(int v);   // 0 or 100..9999; else "MCC fora da Faixa, 0100-9999"

    void Clear();
    void Assign(const TPixRecebedor& o);

private:
    QString fNome, fCidade, fUF, fCEP;
    int fMCC = 0;
};

class TPixDadosAutomacao {
public:
    QString NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
    void Clear() { *this = TPixDadosAutomacao(); }
    void Assign(const TPixDadosAutomacao& o) { *this = o; }
};

class TPixHttpProxy {
public:
    QString Host, Port, User, Pass;
    void Clear() { *this = TPixHttpProxy(); }
    void Assign(const TPixHttpProxy& o) { *this = o; }
};

class TPixCDLoc {
public:
    TPixCDLoc();
    virtual ~TPixCDLoc();
    TPixCDLoc(const TPixCDLoc&) = delete;
    TPixCDLoc& operator=(const TPixCDLoc&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TPixCDLoc"); }
    QString Name;

    TPixRecebedor Recebedor;
    TPixDadosAutomacao DadosAutomacao;
    TPixHttpProxy Proxy;
    int TimeOut = 90000;                  // milliseconds; 0 = the HTTP client's own time-outs
    TPixCDAmbienteLoc Ambiente = ambTeste;
    QString ArqLOG;
    int NivelLog = 1;
    std::function<void(const QString& linha, bool& tratado)> QuandoGravarLog;

    TPixCDPSP* PSP() const { return fPSP; }
    void SetPSP(TPixCDPSP* psp);          // links both ways

    void RegistrarLog(const QString& linha, int nivel = 1);

    QString GerarQRCodeEstatico(const QString& chavePix, double valor, const QString& infoAdicional = {},
                                const QString& txId = {});
    QString GerarQRCodeEstatico(double valor, const QString& infoAdicional = {}, const QString& txId = {});
    QString GerarQRCodeDinamico(const QString& location, const QString& txId = {}, double valor = 0);

private:
    friend class TPixCDPSP;
    void ValidarRecebedor(const QString* chave);
    template <class QRCode>
    QString Montar(QRCode& qr);   // receiver fields, payload, log
    template <class E>
    [[noreturn]] void Falhar(const E& e)
    {
        RegistrarLog(e.ClassName() + QStringLiteral(": ") + e.message());
        throw e;
    }
    TPixCDPSP* fPSP = nullptr;
    QString fClassePSP;   // class of the linked provider, for the log line of its destruction
};
