#pragma once
// Bank rule classes and the one way every bank-specific operation is reached.
//
// Each bank the component serves has a rule class registered under the name "TbsBanco" plus its
// three-digit code (TbsBanco001 ... TbsBanco756). An operation looks the class up by that name at
// the moment of the call, makes one instance, runs the operation on it and frees it. A class
// publishes an operation by overriding it; the base answers every operation as not published,
// so a missing bank and a missing operation give different messages.
#include <QString>

#include <memory>

class TbsTitulo;
class bsTexto;

class TbsBancoRegra {
public:
    virtual ~TbsBancoRegra() = default;

    // The bank's display name.
    virtual QString GetNomeBanco() const;
    // The nosso-número check digit of the title, as text.
    virtual QString CalcularDigitoNossoNumero(const TbsTitulo& ATitulo) const;
    // The 25-character free field of the title's bar code.
    virtual QString GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo) const;
    // The same free field written at the end of `destino`, so that the bar code is put together
    // in one buffer. By default the text of GetCampoLivreCodigoBarra; the component's own classes
    // write their fields in place and give GetCampoLivreCodigoBarra from it.
    virtual void EscreverCampoLivre(const TbsTitulo& ATitulo, bsTexto& destino) const;
    // The texts the slip prints in its agency/beneficiary-code, nosso-número, carteira,
    // document-kind and bank-use boxes; outputs the bank does not set keep the caller's values.
    virtual void FormatarBoleto(const TbsTitulo& ATitulo, QString& AAgenciaCodigoCedente,
                                QString& ANossoNumero, QString& ACarteira,
                                QString& AEspecieDocumento, QString& AUsoBanco) const;
};

using TbsFabricaBanco = std::unique_ptr<TbsBancoRegra> (*)();

// "TbsBanco" plus the code through the field formatter (three digits, zero-filled on the left).
QString bsNomeClasseBanco(const QString& codigo);
// Registers (or replaces) a rule class under its class name.
void bsRegistrarClasseBanco(const QString& nomeClasse, TbsFabricaBanco fabrica);
// A new instance of the class registered under the name, or nothing when there is none.
std::unique_ptr<TbsBancoRegra> bsCriarClasseBanco(const QString& nomeClasse);

// The operations of a title through its bank's rule class (the bank of the beneficiary's
// account). Each fails with its own pair of messages for a missing bank or operation.
QString bsCampoLivreCodigoBarra(const TbsTitulo& titulo);
// The free field appended to `destino`, with the same messages.
void bsEscreverCampoLivre(const TbsTitulo& titulo, bsTexto& destino);
QString bsDigitoNossoNumero(const TbsTitulo& titulo);
QString bsNomeBanco(const QString& codigo);
// Lets the bank rewrite the slip's display texts; false, with the texts untouched, when the bank
// has no rule class or the class no `FormatarBoleto`.
bool bsFormatarBoleto(const TbsTitulo& titulo, QString& AAgenciaCodigoCedente,
                      QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento,
                      QString& AUsoBanco);
