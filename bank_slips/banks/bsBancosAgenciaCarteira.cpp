/*
 * Works out, for one title, the nosso-número digit, the free field and the slip texts of a group
 * of banks whose calculations are the same. TbsBancoAgenciaCarteira holds those calculations. Its
 * FormatarBoleto fills the carteira and the document kind, computes the digit once and hands it to
 * the virtual Textos, where the banks lay out their own texts. The free field gets its digit from
 * the text already written, so dv and EscreverCampoLivre must go on covering the same places in
 * the same order. The classes add no fields of their own.
 */
#include "bank_slips/banks/bsBancosAgenciaCarteira.h"

#include "bank_slips/banks/bsNotacao.h"

using namespace bsregra;

namespace {

// Abstract because Textos has no body here. A bank of this group derives from it and supplies its
// name and Textos, while the digit and the field stay as they are.
class TbsBancoAgenciaCarteira : public Regra {
    // The nosso-número digit: M10 of CodigoAgencia[4] + Carteira[3] + NossoNumero[10].
    static bsTexto dv(const TbsTitulo& t)
    {
        return M10(F(Conta(t).CodigoAgencia, 4) + F(t.Carteira, 3) + F(t.NossoNumero, 10));
    }

public:
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override { return dv(t); }

    // CodigoAgencia[4] + Carteira[3] + CodigoConvenio[7] + NossoNumero[10] + the digit, which
    // reads the agency, carteira and nosso número where they were written.
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        const qsizetype agencia = w.Inicio();
        w.F(Conta(t).CodigoAgencia, 4).F(t.Carteira, 3);
        // Ends the agency and carteira stretch as well as starting the agreement, which the digit
        // must leave out.
        const qsizetype convenio = w.Inicio();
        w.F(Ced(t).CodigoConvenio, 7);
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, 10);
        // Joins 4 + 3 and 10 places into the 17 characters that dv formats. With agency 0001,
        // carteira 121, agreement 1234567 and nosso número 0000000042, the digit is taken over
        // 00011210000000042. Both stretches are read before the digit is appended, so it does not
        // cover itself.
        w.D(bsModulo10(Juntos({w.Entre(agencia, convenio), w.Desde(nossoNumero)})));
    }

    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        cart = F(t.Carteira, 3);
        especie = QStringLiteral("DM");
        // Textos must assign ag, nn and uso, since nothing here gives them a value.
        Textos(t, CalcularDigitoNossoNumero(t), ag, nn, uso);
    }

protected:
    // The agency/code, nosso-número and bank-use texts of each bank.
    virtual void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                        QString& uso) const = 0;

    // Agency, the agency digit as given, carteira and nosso número: "AAAAD/CCC/NNNNNNNNNN-D".
    static QString nossoNumeroAgenciaDigito(const TbsTitulo& t, const QString& digitoAgencia,
                                            const QString& dv)
    {
        // Agency 0001 with digit 9, carteira 121 and nosso número 0000000042 give
        // "00019/121/0000000042-" and then dv; an empty digitoAgencia gives "0001/121/...".
        return F(Conta(t).CodigoAgencia, 4) + digitoAgencia + u'/' + F(t.Carteira, 3) + u'/'
            + F(t.NossoNumero, 10) + u'-' + dv;
    }
};

class TbsBanco707 : public TbsBancoAgenciaCarteira {
public:
    QString GetNomeBanco() const override { return QStringLiteral("DAYCOVAL"); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'-' + Conta(t).DigitoAgencia + u'/'
            + F(Ced(t).CodigoCedente, 7) + u'-' + Ced(t).DigitoCodigoCedente;
        nn = nossoNumeroAgenciaDigito(t, Conta(t).DigitoAgencia, dv);
        uso = Conta(t).UsoBanco;
    }
};

class TbsBanco224 : public TbsBancoAgenciaCarteira {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO FIBRA"); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, 9)
            + Ced(t).DigitoCodigoCedente;
        // This bank shows no agency digit, so an empty one is passed.
        nn = nossoNumeroAgenciaDigito(t, QString(), dv);
        uso = Conta(t).UsoBanco;
    }
};

class TbsBanco246 : public TbsBancoAgenciaCarteira {
public:
    QString GetNomeBanco() const override { return QStringLiteral("ABC do Brasil"); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        // The agency takes 5 places here but stays at 4 in the nosso-número text and in the digit.
        ag = F(Conta(t).CodigoAgencia, 5) + u'/' + F(Ced(t).CodigoCedente, 8)
            + Ced(t).DigitoCodigoCedente;
        nn = nossoNumeroAgenciaDigito(t, F(Conta(t).DigitoAgencia, 1), dv);
        uso = Trim(Conta(t).UsoBanco);
    }
};

// Differs from bank 246 in its name alone, so a change to the texts there changes this bank too.
class TbsBanco212 : public TbsBanco246 {
public:
    QString GetNomeBanco() const override { return QStringLiteral(" Banco Original S/A"); }
};

class TbsBanco604 : public TbsBanco246 {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        // Fills nn and uso as bank 246 does. It must come first, because it also writes ag, which
        // the next statement replaces.
        TbsBanco246::Textos(t, dv, ag, nn, uso);
        ag = F(Conta(t).CodigoAgencia, 4) + F(Conta(t).DigitoAgencia, 1) + u'/'
            + F(Ced(t).CodigoCedente, 8) + F(Ced(t).DigitoCodigoCedente, 1);
    }
};

class TbsBanco643 : public TbsBancoAgenciaCarteira {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Pine S/A"); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, 7);
        // Written out here because the digit follows the nosso número without the minus sign of
        // the shared helper.
        nn = F(Conta(t).CodigoAgencia, 4) + u'/' + F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 10)
            + dv;
        uso = Conta(t).UsoBanco;
    }
};

class TbsBanco594 : public TbsBancoAgenciaCarteira {
public:
    QString GetNomeBanco() const override { return QStringLiteral("ASA SCD."); }

protected:
    void Textos(const TbsTitulo& t, const QString& dv, QString& ag, QString& nn,
                QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, W(t)) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(Sub(t.NossoNumero, 1, 11), 11) + u'-' + dv;
        UsoBancoSete(t, uso);
    }
};

} // namespace

// The classes sit in an unnamed namespace, so other source files reach them only through this
// registry. The abstract base cannot be created and has no entry.
void bsRegistrarBancosAgenciaCarteira(QHash<QString, TbsFabricaBanco>& r)
{
    registrar<TbsBanco212>(r, "TbsBanco212");
    registrar<TbsBanco224>(r, "TbsBanco224");
    registrar<TbsBanco246>(r, "TbsBanco246");
    registrar<TbsBanco594>(r, "TbsBanco594");
    registrar<TbsBanco604>(r, "TbsBanco604");
    registrar<TbsBanco643>(r, "TbsBanco643");
    registrar<TbsBanco707>(r, "TbsBanco707");
}
