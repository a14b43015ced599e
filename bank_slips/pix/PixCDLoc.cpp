/*
 * Keeps the receiver's data, the two-way link to the provider and the log, and builds the BR
 * Codes. A request for a code logs its arguments, checks the receiver, fills a code object and
 * leaves the rest to `Montar`. Errors on that path go through `Falhar`, which logs them before
 * throwing. The link is a pair of plain pointers without ownership, so whichever side is relinked
 * or destroyed has to clear the pointer held by the other.
 */
#include "bank_slips/pix/PixCDLoc.h"

#include "bank_slips/pix/PixBRCode.h"
#include "bank_slips/pix/PixCDPSP.h"
#include "platform/core/Clock.h"

#include <QFile>

void TPixRecebedor::SetNome(const QString& v)
{
    const QString n = pix::RemoverAcentos(v.trimmed().left(25));
    if (n != fNome)
        fNome = n;
}

void TPixRecebedor::SetCidade(const QString& v)
{
    const QString c = pix::RemoverAcentos(v.trimmed().left(15));
    if (c != fCidade)
        fCidade = c;
}

void TPixRecebedor::SetUF(const QString& v)
{
    const QString uf = v.trimmed();
    if (uf == fUF)
        return;
    static const QStringList ufs = QStringLiteral(
        "AC,AL,AP,AM,BA,CE,DF,ES,GO,MA,MT,MS,MG,PA,PB,PR,PE,PI,RJ,RN,RS,RO,RR,SC,SP,SE,TO,EX").split(QLatin1Char(','));
    // The comparison is case-sensitive, so "sp" is refused. An empty text is accepted and clears
    // the state; a refused one leaves the old value.
    if (!uf.isEmpty() && !ufs.contains(uf))
        throw EPixException(QStringLiteral("UF inválido: ") + uf);
    fUF = uf;
}

void TPixRecebedor::SetCEP(const QString& v) { fCEP = pix::SomenteDigitos(v); }

void TPixRecebedor::SetCodCategoriaComerciante(int v)
{
    // 0 means no category, the value `Clear` sets.
    if (v != 0 && (v < 100 || v > 9999))
        throw EPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    fMCC = v;
}

void TPixRecebedor::Clear()
{
    fNome.clear();
    fCidade.clear();
    fCEP.clear();
    fMCC = 0;
}

void TPixRecebedor::Assign(const TPixRecebedor& o)
{
    fNome = o.fNome;
    fCidade = o.fCidade;
    fCEP = o.fCEP;
    fMCC = o.fMCC;
}

TPixCDLoc::TPixCDLoc() = default;

TPixCDLoc::~TPixCDLoc()
{
    // The provider is not deleted, it only loses its pointer to this object; otherwise its next
    // log line would use a destroyed one.
    if (fPSP)
        fPSP->fPixCD = nullptr;
}

void TPixCDLoc::SetPSP(TPixCDPSP* psp)
{
    if (psp == fPSP)
        return;
    // The old provider is released before the new one is taken, so two providers never point to
    // this object through this call.
    if (fPSP)
        fPSP->fPixCD = nullptr;
    fPSP = psp;
    if (psp) {
        // The class name is stored now because in the provider's destructor the virtual call no
        // longer reaches the derived class.
        fClassePSP = psp->ClassName();
        RegistrarLog(QStringLiteral("Atribuindo PSP: %1, Nome: %2").arg(fClassePSP, psp->Name));
        // A provider linked elsewhere is taken away from that component, so it has one partner at
        // a time.
        if (psp->fPixCD && psp->fPixCD != this)
            psp->fPixCD->fPSP = nullptr;
        psp->fPixCD = this;
    } else {
        RegistrarLog(QStringLiteral("Atribuindo PSP: Nil"));
    }
}

void TPixCDLoc::RegistrarLog(const QString& linha, int nivel)
{
    bool tratado = false;
    // The handler sees the line before the level is tested, and setting `tratado` keeps it out of
    // the file. With `NivelLog` at 1, a level 2 line passed here reaches the handler but not the
    // file.
    if (QuandoGravarLog)
        QuandoGravarLog(linha, tratado);
    if (tratado || NivelLog < nivel || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (f.open(QIODevice::Append | QIODevice::Text)) {   // a failure to write is ignored
        const QString texto = cg::now().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) + QStringLiteral(" - ")
            + linha + QLatin1Char('\n');
        f.write(texto.toUtf8());
    }
}

void TPixCDLoc::ValidarRecebedor(const QString* chave)
{
    // The messages are collected, so a receiver lacking both name and city is reported in one
    // exception. A null `chave` skips the key check, as dynamic codes need.
    QString erros;
    if (Recebedor.Nome().isEmpty())
        erros += QStringLiteral("Nome do Recebedor não informado\r\n");
    if (Recebedor.Cidade().isEmpty())
        erros += QStringLiteral("Cidade do Recebedor não informada\r\n");
    if (chave) {
        if (chave->trimmed().isEmpty())
            erros += QStringLiteral("Chave Pix não informada\r\n");
        else if (pix::DetectarTipoChave(*chave) == tchNenhuma)
            erros += QStringLiteral("Chave Pix inválida\r\n");
    }
    if (!erros.isEmpty())
        Falhar(EPixException(erros));
}

// One body serves both code classes because their receiver fields have the same names.
template <class QRCode>
QString TPixCDLoc::Montar(QRCode& qr)
{
    qr.MerchantName = Recebedor.Nome();
    qr.MerchantCity = Recebedor.Cidade();
    qr.PostalCode = Recebedor.CEP();
    QString codigo;
    // Errors of the txid check and of fields that are too long are caught here just to be logged,
    // then thrown again by `Falhar`.
    try {
        codigo = qr.AsString();
    } catch (const EPixException& e) {
        Falhar(e);
    }
    RegistrarLog(QStringLiteral("   ") + codigo);
    return codigo;
}

QString TPixCDLoc::GerarQRCodeEstatico(const QString& chavePix, double valor, const QString& infoAdicional,
                                       const QString& txId)
{
    // Logged before the checks, so the arguments of a refused request are in the log too.
    RegistrarLog(QStringLiteral("GerarQRCodeEstatico( %1, %2, %3, %4 )")
                     .arg(chavePix, pix::ValorParaTexto(valor), infoAdicional, txId));
    ValidarRecebedor(&chavePix);
    TPixQRCodeEstatico qr;
    qr.ChavePix = chavePix;
    qr.Valor = valor;
    qr.infoAdicional = infoAdicional;
    qr.TxId = txId;
    return Montar(qr);
}

QString TPixCDLoc::GerarQRCodeEstatico(double valor, const QString& infoAdicional, const QString& txId)
{
    if (!fPSP)
        Falhar(EPixException(pix::kPspNaoAtribuido));
    // The provider's key goes through the same checks as one given by the caller, so a provider
    // without a key fails with "Chave Pix não informada".
    return GerarQRCodeEstatico(fPSP->ChavePIX(), valor, infoAdicional, txId);
}

QString TPixCDLoc::GerarQRCodeDinamico(const QString& location, const QString& txId, double valor)
{
    RegistrarLog(QStringLiteral("GerarQRCodeDinamico( %1, %2, %3 )").arg(location, txId, pix::ValorParaTexto(valor)));
    // A dynamic code carries a location instead of a key, so only name and city are checked.
    ValidarRecebedor(nullptr);
    TPixQRCodeDinamico qr;
    qr.URL = location;
    qr.TxId = txId;
    qr.Valor = valor;
    return Montar(qr);
}
