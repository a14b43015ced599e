/*
 * Calculates the nosso-número digit, the 25-place free field and the slip texts for banks that
 * each have rules of their own. The classes derive directly from Regra and share only a few
 * helpers for defaults, digit values, dates and account checks. EscreverCampoLivre appends the
 * fields in order, and where a digit covers text already written, it is read back from a mark
 * taken with Inicio. CalcularDigitoNossoNumero formats the same places again for the slip, so
 * widths and weights that appear in both must change together. Neither method stores anything
 * between calls.
 */
#include "bank_slips/banks/bsBancosProprios.h"

#include "bank_slips/banks/bsNotacao.h"
#include "platform/core/Errors.h"

using namespace bsregra;

namespace {

// Unless a bank says otherwise the document kind is "DM" and the bank use the trimmed UsoBanco.
void padroes(const TbsTitulo& t, QString& especie, QString& uso)
{
    especie = QStringLiteral("DM");
    uso = Trim(Conta(t).UsoBanco);
}

// Accepts only the characters 0 to 9, not the digits of other scripts, so the result stays within
// 0 to 9. Anything else raises an error that quotes the whole text, not just the bad character,
// which is why the text is passed along.
int valorDigito(QChar c, QStringView texto)
{
    if (c.unicode() < u'0' || c.unicode() > u'9')
        throw cg::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return c.unicode() - u'0';
}

// The two digits of bank 021's ASBACE key over its 23-digit base, appended to `destino`: a module-10
// digit a (weights 2, 1 from the right, products above 9 less 9), then the module-11 remainder r of
// the base and a (weights 2 to 7 from the right); while r is 1, a moves on by one (the ten values
// of a give ten different remainders, so at most one gives 1: this ends). The second digit is 0
// for r 0, else 11 - r.
void escreverDuploDigitoAsbace(QStringView base, bsTexto& destino)
{
    // A short base shows the steps. For "12" the products are 2 x 2 = 4 and 1 x 1 = 1, the sum is
    // 5 and a is 5. Then "125" gives 5 x 2 + 2 x 3 + 1 x 4 = 20, remainder 9, and the second digit
    // is 11 - 9 = 2, so "52" is appended.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        int produto = valorDigito(base.at(i), base) * peso;
        if (produto > 9)
            produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    // The inner test keeps a sum that ends in 0 from giving 10, which would not fit one place.
    int a = soma % 10 == 0 ? 0 : 10 - soma % 10;
    // A work copy, because a may have to be replaced several times while `base` stays as it is.
    bsTexto comA(base);
    comA.Acrescentar(char16_t(u'0' + a));
    const qsizetype ultimo = comA.Tamanho() - 1;
    int r = R11(comA, 7);
    // Remainder 1 would make the second digit 10. For "16" the sum is 3 + 1 = 4, so a is 6, and
    // "166" gives 12 + 18 + 4 = 34, remainder 1. With a at 7 the sum is 36, remainder 3, and the
    // result is "78". After 9, a goes back to 0.
    while (r == 1) {
        a = (a + 1) % 10;
        // Drops the old a before the next one is added, so the copy keeps its length and the
        // weights keep their places.
        comA.Cortar(ultimo);
        comA.Acrescentar(char16_t(u'0' + a));
        r = R11(comA, 7);
    }
    // `base` may be a view into `destino`, as in bank 021, so nothing is appended until it has
    // been read for the last time. An error on a bad character therefore leaves `destino`
    // unchanged.
    destino.Acrescentar(char16_t(u'0' + a));
    destino.Acrescentar(char16_t(u'0' + (r == 0 ? 0 : 11 - r)));
}

// A date as yyMMdd, appended to `destino`.
void escreverDataAAMMDD(const QDate& data, bsTexto& destino)
{
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    // getDate gives zeros for an invalid date, which would come out as "000000", and a negative
    // year would give characters that are not digits. Qt's own formatting handles both cases; for
    // an invalid date it returns an empty string, so nothing is appended.
    if (!data.isValid() || ano < 0) {
        destino.Acrescentar(data.toString(QStringLiteral("yyMMdd")));
        return;
    }
    char16_t* p = destino.Reservar(6);
    // Three parts of two characters fill exactly the six reserved places. 5 July 2031 gives 31, 7
    // and 5, written as "310705".
    for (const int parte : {ano % 100, mes, dia}) {
        *p++ = char16_t(u'0' + parte / 10);
        *p++ = char16_t(u'0' + parte % 10);
    }
}

// ---------------------------------------------------------------------------------------------
class TbsBanco001 : public Regra {
    // Compares the length of the agreement code as stored, without trimming it. The answer sets
    // the width of the nosso número in the digit, the field and the slip, so all three must ask
    // here.
    static bool convenio7(const TbsTitulo& t) { return Ced(t).CodigoConvenio.size() == 7; }
    static QString nossoNumero(const TbsTitulo& t) { return F(t.NossoNumero, convenio7(t) ? 17 : 11); }

public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco do Brasil SA"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(nossoNumero(t), 9);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // A 7-character agreement gives 6 + 17 + 2 = 25 places, with neither agency nor
        // beneficiary code; otherwise the places are 11 + 4 + 8 + 2 = 25. The nosso-número digit
        // is in neither layout.
        if (convenio7(t))
            Em(d).T(u"000000").F(t.NossoNumero, 17).F(t.Carteira, 2);
        else
            Em(d).F(t.NossoNumero, 11).F(Conta(t).CodigoAgencia, 4).F(Ced(t).CodigoCedente, 8).F(t.Carteira, 2);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'-' + Conta(t).DigitoAgencia + u'/'
            + F(Ced(t).CodigoCedente, 8) + u'-' + Ced(t).DigitoCodigoCedente;
        nn = nossoNumero(t);
        // The digit is shown only when the account asks for it; the number then stands without a
        // minus sign.
        if (Conta(t).ImprimirDigitoBoleto == 1)
            nn += u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco004 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO DO NORDESTE"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 7), 9);
    }
    // ... NossoNumero[7] + its digit, read where it was written ...
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.F(Conta(t).CodigoAgencia, 4).F(Conta(t).NumeroConta, 7).F(Conta(t).DigitoConta, 1);
        // Taken after agency and account, so that the digit covers the 7 places of the nosso
        // número alone, as CalcularDigitoNossoNumero does.
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, 7);
        w.D(bsModulo11(w.Desde(nossoNumero), 9)).F(t.Carteira, 2).T(u"000");
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'-' + Conta(t).DigitoAgencia + u'/'
            + F(Ced(t).CodigoCedente, 7) + u'-' + Ced(t).DigitoCodigoCedente;
        nn = F(t.NossoNumero, 7) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco021 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANESTES"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        const QString nn = F(t.NossoNumero, 8);
        const QString d1 = M11(nn, 9);
        // A two-digit result: the second digit also covers the first, so d1 has to be known before
        // it, and its last argument is 10 instead of 9.
        return d1 + M11(nn + d1, 10);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        const qsizetype base = w.Inicio();
        // Account and account digit are joined first and then cut to their first 11 characters.
        // The base comes to 8 + 11 + 1 + 3 = 23 places, and the two key digits complete the 25.
        w.F(t.NossoNumero, 8).F(Sub(Juntos({Conta(t).NumeroConta, Conta(t).DigitoConta}), 1, 11), 11).C(u'4').T(u"021");
        // Appends to d directly, after everything w has written. These key digits are not the two
        // digits of CalcularDigitoNossoNumero, which do not go into the field.
        escreverDuploDigitoAsbace(w.Desde(base), d);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, 11) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(t.NossoNumero, 8) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco033 : public Regra {
    // The stored length decides: 7 characters or fewer are used in 7 places, 8 or more in 12.
    // Digit, field and slip all take their width from here.
    static int n(const TbsTitulo& t) { return t.NossoNumero.size() > 7 ? 12 : 7; }

public:
    QString GetNomeBanco() const override { return QStringLiteral("Santander"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, n(t)), 9);
    }
    // ... the nosso número in 12 places and its digit over the n(t) places it was written in ...
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.C(u'9').F(Ced(t).CodigoCedente, 7);
        // Fills the 12 places when the number has only 7, 5 + 7 = 12. The zeros go in before the
        // mark is taken and so stay outside the text of the digit.
        if (n(t) != 12)
            w.T(u"00000");
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, n(t));
        w.D(bsModulo11(w.Desde(nossoNumero), 9)).C(u'0').F(t.Carteira, 3);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        // On the slip a beneficiary code longer than 7 characters gets 9 places, whereas the free
        // field keeps it in 7.
        ag = F(Conta(t).CodigoAgencia, 4) + u'/'
            + F(Ced(t).CodigoCedente, Ced(t).CodigoCedente.size() > 7 ? 9 : 7);
        nn = F(t.NossoNumero, n(t)) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco104 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Caixa Econ. Federal"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 17), 9);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        const bsTexto nn = F(t.NossoNumero, 17);
        Em w(d);
        // The closing digit covers the whole field written so far, beneficiary code included. The
        // mark keeps out whatever d held before this call.
        const qsizetype base = w.Inicio();
        // Both forms fill 7 places: either the code alone, or 6 places of code and its digit.
        if (Ced(t).Cedente7posicoes)
            w.F(Ced(t).CodigoCedente, 7);
        else
            w.F(Ced(t).CodigoCedente, 6).F(Ced(t).DigitoCodigoCedente, 1);
        // Rearranges the 17 places as 3-5, 1, 6-8, 2 and 9-17, counted from 1 with both ends
        // included. For 12345678901234567 the pieces are 345, 1, 678, 2 and 901234567. They hold
        // every place once, 3 + 1 + 3 + 1 + 9 = 17.
        w.T(Sub(nn, 3, 5)).T(Sub(nn, 1, 1)).T(Sub(nn, 6, 8)).T(Sub(nn, 2, 2)).T(Sub(nn, 9, 17));
        w.D(bsModulo11(w.Desde(base), 9));
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/'
            + F(Ced(t).CodigoCedente, Ced(t).Cedente7posicoes ? 7 : 6) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(t.NossoNumero, 17) + u'-' + CalcularDigitoNossoNumero(t);
        cart = FE(t.Carteira, 2);
        uso = Trim(Conta(t).UsoBanco);
        // Sets the kind for every value: one that has no abbreviation here clears the text, so
        // nothing is left over from the caller. This is why the bank does not use padroes, which
        // would put "DM".
        switch (t.EspecieDocumento) {
        case edApoliceSeguro: especie = QStringLiteral("AP"); break;
        case edCheque: especie = QStringLiteral("CH"); break;
        case edDuplicataMercantil: especie = QStringLiteral("DM"); break;
        case edDuplicataMercantialIndicacao: especie = QStringLiteral("DMI"); break;
        case edDuplicataRural: especie = QStringLiteral("DR"); break;
        case edDuplicataServico: especie = QStringLiteral("DS"); break;
        case edDuplicataServicoIndicacao: especie = QStringLiteral("DSI"); break;
        case edFatura: especie = QStringLiteral("FAT"); break;
        case edLetraCambio: especie = QStringLiteral("LC"); break;
        case edMensalidadeEscolar: especie = QStringLiteral("ME"); break;
        case edNotaCreditoComercial: especie = QStringLiteral("NCC"); break;
        case edNotaCreditoExportacao: especie = QStringLiteral("NCE"); break;
        case edNotaCreditoIndustrial: especie = QStringLiteral("NCI"); break;
        case edNotaCreditoRural: especie = QStringLiteral("NCR"); break;
        case edNotaDebito: especie = QStringLiteral("ND"); break;
        case edNotaPromissoria: especie = QStringLiteral("NP"); break;
        case edNotaPromissoriaRural: especie = QStringLiteral("NPR"); break;
        case edNotaSeguro: especie = QStringLiteral("NS"); break;
        case edParcelaConsorcio: especie = QStringLiteral("PC"); break;
        case edRecibo: especie = QStringLiteral("RC"); break;
        case edTriplicataMercantil: especie = QStringLiteral("TM"); break;
        case edTriplicataServico: especie = QStringLiteral("TS"); break;
        default: especie.clear(); break;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Banks 275 and 356 check the nosso número against agency and account.
QString digitoNossoNumeroConta(const TbsTitulo& t, int largura)
{
    // The order of the parts matters for the weights: number, agency, account. `largura` lets one
    // rule serve two digits, with 15 places for the nosso-número digit of both banks and 7 for the
    // digit bank 356 shows beside the account.
    return M10(F(t.NossoNumero, largura) + F(Conta(t).CodigoAgencia, 4)
               + F(Conta(t).NumeroConta, 7));
}

// Banks 347 and 356: CodigoAgencia[4] + a code[7] + the M10 digit of NossoNumero[13], agency and
// code + NossoNumero[13].
void campoLivreAgenciaCodigo(const TbsTitulo& t, QStringView codigo, bsTexto& d)
{
    // Formatted ahead of the rest because the digit needs it before its turn to be written, and
    // kept so that the same text serves both uses.
    const bsTexto nossoNumero = F(t.NossoNumero, 13);
    Em w(d);
    const qsizetype agencia = w.Inicio();
    w.F(Conta(t).CodigoAgencia, 4).F(codigo, 7);
    // The digit reads the nosso número first, then agency and code, although the field holds them
    // the other way round. Swapping the parts to match the field would change the weights and so
    // the digit.
    w.D(bsModulo10(Juntos({nossoNumero, w.Desde(agencia)}))).T(nossoNumero);
}

class TbsBanco275 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real S.A."); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return digitoNossoNumeroConta(t, 15);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // The digit in this field is the stored digit of the account, not the computed one: 4 + 7
        // + 1 + 13 = 25. The number has 13 places here and 15 in its digit.
        Em(d).F(Conta(t).CodigoAgencia, 4).F(Conta(t).NumeroConta, 7).F(Conta(t).DigitoConta, 1).F(t.NossoNumero, 13);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Conta(t).NumeroConta, 7) + u'-'
            + Conta(t).DigitoConta;
        nn = F(t.NossoNumero, 15) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 1);
        especie.clear();
        uso = Trim(Conta(t).UsoBanco);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco341 : public Regra {
    static QString agenciaConta(const TbsTitulo& t)
    {
        return F(Conta(t).CodigoAgencia, 4) + F(Conta(t).NumeroConta, 5);
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Itaú S.A."); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M10(agenciaConta(t) + F(t.Carteira, 3) + F(t.NossoNumero, 8));
    }
    // Carteira[3] + NossoNumero[8] + the nosso-número digit + agency and account + their digit
    // + "000", each field formatted once.
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // This local hides the method of the same name and holds the same 9 characters, which are
        // used three times below.
        const bsTexto agenciaConta = F(Conta(t).CodigoAgencia, 4) + F(Conta(t).NumeroConta, 5);
        // The agency and account digit first: with a character that is not a digit there, its
        // message is the one given.
        const int digitoAgenciaConta = bsModulo10(agenciaConta);
        Em w(d);
        const qsizetype carteira = w.Inicio();
        w.F(t.Carteira, 3).F(t.NossoNumero, 8);
        // Agency and account come first in the digit although they are written after it, in the
        // order CalcularDigitoNossoNumero uses: 9 + 3 + 8 = 20 places.
        w.D(bsModulo10(Juntos({agenciaConta, w.Desde(carteira)})));
        w.T(agenciaConta).D(digitoAgenciaConta).T(u"000");
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, 5) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(t.Carteira, 3) + u'/' + F(t.NossoNumero, 8) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco347 : public Regra {
    // The digit shown after agency and code. It covers the same 13 + 4 + 7 places as the digit
    // campoLivreAgenciaCodigo writes for this bank, so slip and bar code agree only while both
    // stay alike.
    static QString k(const TbsTitulo& t)
    {
        return M10(F(t.NossoNumero, 13) + F(Conta(t).CodigoAgencia, 4)
                   + F(Ced(t).CodigoCedente, 7));
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("SUDAMERIS"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        // A separate digit over 2 + 6 places. The free field and the agency text carry the
        // module-10 digit instead.
        return M11(F(t.Carteira, 2) + F(t.NossoNumero, 6), 9);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        campoLivreAgenciaCodigo(t, Ced(t).CodigoCedente, d);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        nn = F(t.NossoNumero, 13);
        ag = F(Conta(t).CodigoAgencia, 4) + u'.' + F(Ced(t).CodigoCedente, 7) + u'.' + k(t);
        cart = FE(t.Carteira, 2);
        uso = Trim(Conta(t).UsoBanco);
        // This bank shows number codes for the kinds. A duplicata and its version by indication
        // share one code, and kinds without a code clear the text.
        switch (t.EspecieDocumento) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: especie = QStringLiteral("01"); break;
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: especie = QStringLiteral("08"); break;
        case edNotaSeguro: especie = QStringLiteral("03"); break;
        case edRecibo: especie = QStringLiteral("05"); break;
        default: especie.clear(); break;
        }
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco356 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real ABN AMRO"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return digitoNossoNumeroConta(t, 15);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // Same layout as bank 347, but with the account number in the 7 places where that bank has
        // the beneficiary code.
        campoLivreAgenciaCodigo(t, Conta(t).NumeroConta, d);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        // The digit beside the account is computed from the number in 7 places, agency and
        // account; the stored DigitoConta is not used for it.
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Conta(t).NumeroConta, 7) + u'-'
            + digitoNossoNumeroConta(t, 7);
        nn = F(t.NossoNumero, 7);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco399 : public Regra {
    // Account and account digit of a registered title: NumeroConta[5] + DigitoConta[2], or for
    // the correspondent 637 a six-digit account when the digit has one character.
    static QString parteConta(const TbsTitulo& t, const QString& separador)
    {
        const TbsContaBancaria& c = Conta(t);
        // Without the separator this is a 7-place part of the free field, 5 + 2: account 12345 and
        // digit 67 give "1234567", or "12345-67" with "-" as separator.
        if (c.BancoCorrespondente != u"637")
            return F(c.NumeroConta, 5) + separador + F(c.DigitoConta, 2);
        // The account takes the place the short digit leaves free, 6 + 1 = 7: account 123456 and
        // digit 8 give "1234568".
        if (c.DigitoConta.size() == 1)
            return F(c.NumeroConta, 6) + separador + c.DigitoConta;
        // In the free field the digit goes in as stored, two characters making up the 7 places. On
        // the slip it is formatted to 2 places.
        return F(c.NumeroConta, 5) + separador + (separador.isEmpty() ? c.DigitoConta
                                                                       : F(c.DigitoConta, 2));
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("HSBC"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        // Registered titles use 10 places and 7 as the second argument, which the free field
        // repeats. For the others the nosso número goes in as stored, whatever its length.
        if (t.CobrancaRegistrada != 0)
            return M11(F(t.NossoNumero, 10), 7);
        return M11(t.NossoNumero, 9);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        if (t.CobrancaRegistrada != 0) {
            const qsizetype nossoNumero = w.Inicio();
            w.F(t.NossoNumero, 10);
            // The account part is asked for with an empty separator, so no minus sign gets into
            // the bar code. The places are 10 + 1 + 4 + 7 + 3 = 25.
            w.D(bsModulo11(w.Desde(nossoNumero), 7)).F(Conta(t).CodigoAgencia, 4).T(parteConta(t, QString())).T(u"001");
        } else {
            w.F(Ced(t).CodigoCedente, 7)
                .F(QStringView(t.NossoNumero).chopped(std::min<qsizetype>(3, t.NossoNumero.size())), 13)
                .F(t.DataJuliana, 4)
                .C(u'2');
        }
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        especie.clear();
        // For a title that is not marked 1, the kind is cleared and the other texts keep what the
        // caller passed in.
        if (t.CobrancaRegistrada != 1)
            return;
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + parteConta(t, QStringLiteral("-"));
        nn = F(t.NossoNumero, 10) + u'-' + CalcularDigitoNossoNumero(t);
        uso = Trim(Conta(t).UsoBanco);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco409 : public Regra {
    // `dv` is the digit of the nosso número and must be computed first, because this second digit
    // covers it too: 1 + 10 + 1 = 12 characters.
    static QString k(const TbsTitulo& t, const QString& dv)
    {
        return M11(u'1' + F(t.NossoNumero, 10) + dv, 9);
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("UNIBANCO"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 10), 9);
    }
    // "04" + the due date as yyMMdd + agency, its digit, NossoNumero[10], its digit and the
    // digit k over "1", the nosso número and its digit.
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.T(u"04");
        // Writes through d between two uses of w. Both append to the same text, so the date lands
        // right after "04".
        escreverDataAAMMDD(bsDataOuZero(t.DataVencimento), d);
        w.F(Conta(t).CodigoAgencia, 4).F(Conta(t).DigitoAgencia, 1);
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, 10);
        w.D(bsModulo11(w.Desde(nossoNumero), 9));
        // Has to follow the statement above: Desde now returns the 10 places together with the
        // digit just written, which is the text k receives on the slip.
        w.D(bsModulo11(Juntos({u"1", w.Desde(nossoNumero)}), 9));
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        const QString dv = CalcularDigitoNossoNumero(t);
        ag = FB(Conta(t).CodigoAgencia, 4) + u'-' + F(Conta(t).DigitoAgencia, 1) + u'/'
            + F(Ced(t).CodigoCedente, 6) + u'-' + F(Ced(t).DigitoCodigoCedente, 1);
        // Number and digit run together, and the second digit follows a slash: "1/", 11
        // characters, "/" and k.
        nn = QStringLiteral("1/") + F(t.NossoNumero, 10) + dv + u'/' + k(t, dv);
        cart = FE(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco422 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return DigitoSafra(F(t.NossoNumero, 8), 9);
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.C(u'7').F(Conta(t).CodigoAgencia, 5).F(Conta(t).NumeroConta, 8).F(Ced(t).DigitoCodigoCedente, 1);
        // The Safra digit covers only the 8 places of the number. Agency, account and the
        // beneficiary digit stand before the mark and are left out.
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, 8);
        w.T(DigitoSafra(w.Desde(nossoNumero), 9)).C(u'2');
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 5) + u'/' + F(Ced(t).CodigoCedente, 8) + u'-'
            + F(Ced(t).DigitoCodigoCedente, 1);
        nn = F(t.NossoNumero, 8) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco453 : public Regra {
    // 2 + 7 + 1 + 7 = 17 characters. With the 4 of the agency in front they make the 21 that
    // `digito` has weights for.
    static bsTexto contrato(const TbsTitulo& t)
    {
        return F(Conta(t).TipoContrato, 2) + F(Conta(t).NumeroContrato, 7)
            + F(Conta(t).DigitoContrato, 1) + F(t.NossoNumero, 7);
    }
    // Weights 0 1 9 7 3 1 9 7 3 ... from the left over agency and contract; 10 - (sum mod 10),
    // 0 for 0.
    static int digito(QStringView s)
    {
        // Holds 21 weights, one for each place, so `s` must not be longer than that. For "0124"
        // the sum is 0 x 0 + 1 x 1 + 2 x 9 + 4 x 7 = 47, remainder 7, and the digit is 3.
        static const char kPesos[] = "019731973197319731973";
        int soma = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            soma += valorDigito(s.at(i), s) * (kPesos[i] - '0');
        const int r = soma % 10;
        return r == 0 ? 0 : 10 - r;
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO RURAL"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Digito(digito(F(Conta(t).CodigoAgencia, 4) + contrato(t)));
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        // A fixed 0 and 3 places of the agency fill the first 4 places of the field.
        w.C(u'0').F(Conta(t).CodigoAgencia, 3);
        const qsizetype contrato = w.Inicio();
        w.F(Conta(t).TipoContrato, 2).F(Conta(t).NumeroContrato, 7).F(Conta(t).DigitoContrato, 1).F(t.NossoNumero, 7);
        // The agency is formatted again in 4 places, since the field has only 3 of them and the
        // weights count from the left. Its first place has weight 0 and adds nothing to the sum.
        // The local `contrato` is the mark and hides the method of that name.
        w.D(digito(Juntos({F(Conta(t).CodigoAgencia, 4), w.Desde(contrato)}))).T(u"000");
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u' ' + F(Conta(t).TipoConta, 2) + u'.'
            + F(Conta(t).NumeroConta, 7) + u'-' + Conta(t).DigitoConta;
        nn = F(t.NossoNumero, 7) + u'-' + CalcularDigitoNossoNumero(t);
        cart = QStringLiteral("CV");
        especie = QStringLiteral("DM");
        uso = F(Conta(t).UsoBanco, 10);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco479 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Bank Boston"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 8), 9);
    }
    // ... NossoNumero[14] + the digit of its last 8 places (NossoNumero[8]) ...
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.F(Ced(t).CodigoCedente, 9).F(t.NossoNumero, 14);
        // Counts 8 places back from the end of the text, which works because the 14 places of the
        // nosso número were the last thing written. A field put between the two statements would
        // move into the digit.
        w.D(bsModulo11(w.Desde(w.Inicio() - 8), 9)).C(u'8');
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        // Agency and beneficiary code are shown as stored, with no fixed width, while the free
        // field puts the code in 9 places.
        ag = Conta(t).CodigoAgencia + u'/' + Ced(t).CodigoCedente;
        nn = FB(t.NossoNumero, 14) + u'-' + CalcularDigitoNossoNumero(t);
        cart = FE(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco653 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Indusval S. A. - Voiter"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M10(F(t.NossoNumero, 8));
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // Carries the company code at the bank instead of agency and account, 5 + 8 + 8 + 4 = 25
        // places, and no check digit.
        Em(d).T(u"30000").F(t.NossoNumero, 8).F(Ced(t).CodigoEmpresaBanco, 8).T(u"0000");
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Ced(t).CodigoCedente, 9) + u'-'
            + Ced(t).DigitoCodigoCedente;
        nn = F(t.NossoNumero, 8);
        cart = F(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco745 : public Regra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("CITIBANK"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 11), 9);
    }
    // The field formatter trims the agreement code itself.
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.C(u'3').F(t.Carteira, 3).F(Ced(t).CodigoConvenio, 9);
        // Comes after the carteira and the agreement, so the digit covers only the 11 places of
        // the nosso número.
        const qsizetype nossoNumero = w.Inicio();
        w.F(t.NossoNumero, 11);
        w.D(bsModulo11(w.Desde(nossoNumero), 9));
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Trim(Ced(t).CodigoConvenio), 9);
        nn = F(t.NossoNumero, 10) + u'-' + CalcularDigitoNossoNumero(t);
        // Only these two kinds set the text; for any other kind it keeps what the caller passed
        // in.
        if (t.EspecieDocumento == edDuplicataMercantil)
            especie = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            especie = QStringLiteral("DMI");
        uso = Trim(Conta(t).UsoBanco);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco748 : public Regra {
    // The beneficiary code, or the account number when the code is zero.
    static bsTexto c(const TbsTitulo& t)
    {
        // The test is made on the formatted code, so one stored as "0" counts as zero just like
        // "00000". The nosso-número digit and the free field both use this choice, whereas the
        // agency text on the slip shows the beneficiary code itself.
        const bsTexto codigo = F(Ced(t).CodigoCedente, 5);
        return codigo != u"00000" ? codigo : F(Conta(t).NumeroConta, 5);
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("SICREDI"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(Conta(t).CodigoAgencia, 4) + F(Conta(t).PostoAgencia, 2) + c(t)
                       + F(t.NossoNumero, 8),
                   9);
    }
    // The nosso número with its digit (over agency, post, code and NossoNumero[8]) in 9 places.
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        // Kept as one text because it serves twice: first in the digit, then as 4 + 2 + 5 = 11
        // places of the field.
        const bsTexto agenciaPostoCodigo = F(Conta(t).CodigoAgencia, 4) + F(Conta(t).PostoAgencia, 2) + c(t);
        // Computed before anything is written, because the digit stands in the field ahead of the
        // agency, post and code that it covers.
        const int dv = bsModulo11(agenciaPostoCodigo + F(t.NossoNumero, 8), 9);
        Em w(d);
        const qsizetype base = w.Inicio();
        w.C(t.CobrancaRegistrada == 1 ? u'1' : u'3').F(t.Carteira, 1);
        // The number is joined as stored with its digit, and the pair is put in 9 places: 8
        // characters and the digit fill them exactly.
        w.F(Juntos({t.NossoNumero, Digito(dv)}), 9).T(agenciaPostoCodigo).T(u"10");
        // A second digit, over the 24 places before it: 1 + 1 + 9 + 11 + 2. It includes the
        // nosso-número digit, so it has to come last.
        w.D(bsModulo11(w.Desde(base), 9));
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'.' + Conta(t).PostoAgencia + u'.'
            + F(Ced(t).CodigoCedente, 5);
        // Splits the number after its second character: "24100001" is shown as "24/100001-" and
        // the digit.
        nn = F(Sub(t.NossoNumero, 1, 2), 2) + u'/' + F(Sub(t.NossoNumero, 3, 8), 6) + u'-'
            + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        especie = QStringLiteral("DM");
        UsoBancoSete(t, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco756 : public Regra {
    // The beneficiary code from its first minus sign or non-zero digit on.
    static QStringView RemoverZerosEsquerda(QStringView codigo)
    {
        // "000123" gives "123". The result is a view into `codigo`, not a copy, so the caller's
        // text must outlive it.
        for (qsizetype i = 0; i < codigo.size(); ++i) {
            const QChar ch = codigo.at(i);
            if (ch == u'-' || (ch.unicode() >= u'1' && ch.unicode() <= u'9'))
                return codigo.sliced(i);
        }
        // A code of zeros only, or an empty one, gives an empty view.
        return {};
    }
    // Weights 3, 1, 9, 7 from the left; r = sum mod 11; 0 for r 0 or 1.
    static int digito(QStringView s)
    {
        // The four weights repeat along the text. "1234" gives 3 + 2 + 27 + 28 = 60, remainder 5
        // and digit 6. Remainders 0 and 1 would give 11 and 10, which do not fit one place, so
        // both become 0.
        static const int kPesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            soma += valorDigito(s.at(i), s) * kPesos[i % 4];
        const int r = soma % 11;
        return r <= 1 ? 0 : 11 - r;
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }
    // The digit over agency, beneficiary code and its digit, and nosso número (21 digits).
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Digito(digito(F(Conta(t).CodigoAgencia, 4) + F(Ced(t).CodigoCedente, 9)
                             + F(Ced(t).DigitoCodigoCedente, 1) + F(t.NossoNumero, 7)));
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& d) const override
    {
        Em w(d);
        w.F(t.Carteira, 1);
        const qsizetype agencia = w.Inicio();
        w.F(Conta(t).CodigoAgencia, 4);
        const qsizetype carteira = w.Inicio();
        // The code is reduced to 6 places for the field, while the digit needs it in 9, so this
        // stretch cannot be read back for the digit.
        w.F(t.Carteira, 2).F(RemoverZerosEsquerda(Ced(t).CodigoCedente), 6);
        const qsizetype digitoCedente = w.Inicio();
        w.F(Ced(t).DigitoCodigoCedente, 1).F(t.NossoNumero, 7);
        // Puts together the 21 places of CalcularDigitoNossoNumero: the agency from the field, the
        // code formatted afresh in 9 places, then its digit and the nosso número from the field.
        // Both appearances of the carteira stay out.
        w.D(digito(Juntos({w.Entre(agencia, carteira), F(Ced(t).CodigoCedente, 9), w.Desde(digitoCedente)})));
        w.FE0(t.Parcela, 3);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        // Uses the same 6-place code as the free field, followed by its digit without a minus
        // sign.
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(RemoverZerosEsquerda(Ced(t).CodigoCedente), 6)
            + Ced(t).DigitoCodigoCedente;
        nn = F(t.NossoNumero, 7);
        if (Conta(t).ImprimirDigitoBoleto == 1)
            nn += u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 1);
        padroes(t, especie, uso);
    }
};

} // namespace

// Offers the key digits to callers outside the unnamed namespace and returns them as a text of two
// characters. An empty base gives "00", and a character other than 0 to 9 raises the error of
// valorDigito.
QString CalcularDuploDigitoAsbace(const QString& base)
{
    bsTexto r;
    escreverDuploDigitoAsbace(base, r);
    return r;
}

// Other source files can create these banks only through the registry filled here, so a new class
// needs its own line, with the class and its name as text kept in step.
void bsRegistrarBancosProprios(QHash<QString, TbsFabricaBanco>& r)
{
    registrar<TbsBanco001>(r, "TbsBanco001");
    registrar<TbsBanco004>(r, "TbsBanco004");
    registrar<TbsBanco021>(r, "TbsBanco021");
    registrar<TbsBanco033>(r, "TbsBanco033");
    registrar<TbsBanco104>(r, "TbsBanco104");
    registrar<TbsBanco275>(r, "TbsBanco275");
    registrar<TbsBanco341>(r, "TbsBanco341");
    registrar<TbsBanco347>(r, "TbsBanco347");
    registrar<TbsBanco356>(r, "TbsBanco356");
    registrar<TbsBanco399>(r, "TbsBanco399");
    registrar<TbsBanco409>(r, "TbsBanco409");
    registrar<TbsBanco422>(r, "TbsBanco422");
    registrar<TbsBanco453>(r, "TbsBanco453");
    registrar<TbsBanco479>(r, "TbsBanco479");
    registrar<TbsBanco653>(r, "TbsBanco653");
    registrar<TbsBanco745>(r, "TbsBanco745");
    registrar<TbsBanco748>(r, "TbsBanco748");
    registrar<TbsBanco756>(r, "TbsBanco756");
}
