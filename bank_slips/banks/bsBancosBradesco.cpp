/*
 * Applies the digit, free-field and slip-text rules of bank 237 and of the banks that resemble it.
 * Small helpers hold what several banks share: the digit over carteira and nosso número, the
 * agency and account layout, and the agency text. TbsBanco237 picks its variant by the
 * correspondent bank, and its three methods each test that code, so a new correspondent has to be
 * considered in all three. TbsBanco457 is the plain form and the base of 329, 274 and 133, while
 * 094 and 336 write a layout that starts with the beneficiary code.
 */
#include "bank_slips/banks/bsBancosBradesco.h"

#include "bank_slips/banks/bsNotacao.h"

using namespace bsregra;

namespace {

// Carteira[2] + NossoNumero[11] through the P rule.
QString digitoCarteiraNossoNumero(const TbsTitulo& t)
{
    return RegraP(F(t.Carteira, 2) + F(t.NossoNumero, 11));
}

// CodigoAgencia[4] + Carteira[2] + NossoNumero[11] + NumeroConta[7] + "0".
void campoLivreAgenciaConta(const TbsTitulo& t, bsTexto& d)
{
    // The places add up to 4 + 2 + 11 + 7 + 1 = 25, the fixed length of a free field. The
    // nosso-número digit is not part of it.
    Em(d).F(Conta(t).CodigoAgencia, 4).F(t.Carteira, 2).F(t.NossoNumero, 11).F(Conta(t).NumeroConta, 7).C(u'0');
}

// CodigoAgencia[4] + "-" + DigitoAgencia + "/" + CodigoCedente[w] + "-" + DigitoCodigoCedente.
QString agenciaDigitoCedente(const TbsTitulo& t)
{
    return F(Conta(t).CodigoAgencia, 4) + u'-' + Conta(t).DigitoAgencia + u'/'
        + F(Ced(t).CodigoCedente, W(t)) + u'-' + Ced(t).DigitoCodigoCedente;
}

class TbsBanco237 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BRADESCO S.A."); }

    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        const QString& corr = Conta(t).BancoCorrespondente;
        // The agency of the correspondent takes 2 places and the nosso número 9, so the P rule
        // still covers 2 + 2 + 9 = 13 places, as in the common case.
        if (corr == u"320")
            return RegraP(F(t.Carteira, 2) + F(Conta(t).CodigoAgenciaCorrespondente, 2)
                          + F(t.NossoNumero, 9));
        // The Safra digit belongs to the number here: it is computed first over the 8 places, and
        // the P rule then covers it as well.
        if (corr == u"422")
            return RegraP(F(t.Carteira, 2) + YY() + F(t.NossoNumero, 8)
                          + DigitoSafra(F(t.NossoNumero, 8), 9));
        return digitoCarteiraNossoNumero(t);
    }

    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        const QString& corr = Conta(t).BancoCorrespondente;
        Em w(d);
        // The only difference from the common layout is that the last 7 places before the zero
        // hold the beneficiary code instead of the account number.
        if (corr == u"229" || corr == u"707") {
            w.F(Conta(t).CodigoAgencia, 4).F(t.Carteira, 2).F(t.NossoNumero, 11).F(Ced(t).CodigoCedente, 7).C(u'0');
        } else if (corr == u"422") {
            w.F(Conta(t).CodigoAgencia, 4).F(t.Carteira, 2).T(YY());
            // Marked after YY() so that the Safra digit covers just the 8 places of the nosso
            // número, the same text CalcularDigitoNossoNumero uses.
            const qsizetype nossoNumero = w.Inicio();
            w.F(t.NossoNumero, 8);
            w.T(DigitoSafra(w.Desde(nossoNumero), 9)).F(Conta(t).NumeroConta, 7).C(u'0');
        } else {
            // The helper appends to d itself; w has written nothing on this path, so the field
            // still starts where d ended.
            campoLivreAgenciaConta(t, d);
        }
    }

    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        const QString& corr = Conta(t).BancoCorrespondente;
        const QString dv = CalcularDigitoNossoNumero(t);
        ag = agenciaDigitoCedente(t);
        especie = QStringLiteral("DM");
        // Both conditions are needed: with a correspondent the standard-rule setting is ignored.
        // The number is split into its first 4 characters and 7 places, 4 + 7 = 11, and the
        // carteira is shown in 3 places although the digit covers it in 2.
        if (corr.isEmpty() && Conta(t).NossoNumeroRegraPadrao == 1) {
            nn = F(t.Carteira, 3) + u'/' + F(Sub(t.NossoNumero, 1, 4), 4) + u'/'
                + F(t.NossoNumero, 7) + u'-' + dv;
            cart = F(t.Carteira, 3);
            UsoBancoSete(t, uso);
        } else if (corr != u"422") {
            nn = F(t.Carteira, 2) + u'/' + F(t.NossoNumero, 11) + u'-' + dv;
            cart = F(t.Carteira, 2);
            uso = Conta(t).UsoBanco;
        } else {
            nn = F(t.Carteira, 2) + u'/' + YY() + F(t.NossoNumero, 8)
                + DigitoSafra(t.NossoNumero, 9) + u'-' + dv;
            cart = F(t.Carteira, 2);
            const QString usoAparado = Trim(Conta(t).UsoBanco);
            // A bank-use text that is empty or only blanks is replaced by this fixed one; the
            // other paths have no such fallback.
            uso = usoAparado.isEmpty() ? QStringLiteral("CIP130") : usoAparado;
        }
    }
};

// Follows the common case of bank 237 without looking at a correspondent. Three banks derive from
// it, so a change to its digit or field reaches them too.
class TbsBanco457 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("UY3"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return digitoCarteiraNossoNumero(t);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override { campoLivreAgenciaConta(t, d); }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = agenciaDigitoCedente(t);
        nn = F(t.Carteira, 2) + u'/' + F(t.NossoNumero, 11) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        especie = QStringLiteral("DM");
        uso = Conta(t).UsoBanco;
    }
};

// Inherits the digit and the free field, which use the carteira in 2 places, and changes only the
// slip texts, where the carteira has 3.
class TbsBanco329 : public TbsBanco457 {
public:
    QString GetNomeBanco() const override { return QStringLiteral("QI SCD"); }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, W(t)) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(Sub(t.NossoNumero, 1, 11), 11) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        especie = QStringLiteral("DM");
        UsoBancoSete(t, uso);
    }
};

class TbsBanco274 : public TbsBanco457 {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco BMP"); }
};

class TbsBanco133 : public TbsBanco457 {
public:
    QString GetNomeBanco() const override { return QStringLiteral("CRESOL"); }
};

class TbsBanco094 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco FINAXIS"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return RegraP(F(t.Carteira, 2) + F(t.NossoNumero, 10));
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // The beneficiary code takes 12 places and replaces agency and account: 12 + 10 + 2 + 1 =
        // 25. The nosso número has 10 places here and in the digit.
        Em(d).F(Ced(t).CodigoCedente, 12).F(t.NossoNumero, 10).F(t.Carteira, 2).C(u'3');
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = agenciaDigitoCedente(t);
        nn = F(Sub(t.NossoNumero, 1, 10), 10) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        especie = QStringLiteral("DM");
        UsoBancoSete(t, uso);
    }
};

class TbsBanco336 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("C6 BANK"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        // The carteira counts with 3 places in the digit and on the slip, but has only 2 in the
        // free field.
        return RegraP(F(t.Carteira, 3) + F(t.NossoNumero, 10));
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // The last place depends on the print type: 3 for TipoImpressaoBoleto 0 and 4 for other
        // values.
        Em(d).F(Ced(t).CodigoCedente, 12).F(t.NossoNumero, 10).F(t.Carteira, 2)
            .C(t.TipoImpressaoBoleto != 0 ? u'4' : u'3');
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = agenciaDigitoCedente(t);
        // Carteira, number and digit run together without separators, 3 + 10 places and then the
        // digit.
        nn = F(t.Carteira, 3) + F(t.NossoNumero, 10) + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        especie = QStringLiteral("DM");
        uso = Conta(t).UsoBanco;
    }
};

} // namespace

// Derived banks need their own entry too; registering TbsBanco457 does not make 133, 274 or 329
// available.
void bsRegistrarBancosBradesco(QHash<QString, TbsFabricaBanco>& r)
{
    registrar<TbsBanco094>(r, "TbsBanco094");
    registrar<TbsBanco133>(r, "TbsBanco133");
    registrar<TbsBanco237>(r, "TbsBanco237");
    registrar<TbsBanco274>(r, "TbsBanco274");
    registrar<TbsBanco329>(r, "TbsBanco329");
    registrar<TbsBanco336>(r, "TbsBanco336");
    registrar<TbsBanco457>(r, "TbsBanco457");
}
