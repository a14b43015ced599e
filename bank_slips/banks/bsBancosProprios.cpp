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

int valorDigito(QChar c, const QString& texto)
{
    if (c.unicode() < u'0' || c.unicode() > u'9')
        throw cg::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return c.unicode() - u'0';
}

// ---------------------------------------------------------------------------------------------
class TbsBanco001 : public TbsBancoRegra {
    static bool convenio7(const TbsTitulo& t) { return Ced(t).CodigoConvenio.size() == 7; }
    static QString nossoNumero(const TbsTitulo& t) { return F(t.NossoNumero, convenio7(t) ? 17 : 11); }

public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco do Brasil SA"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(nossoNumero(t), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        if (convenio7(t))
            return QStringLiteral("000000") + F(t.NossoNumero, 17) + F(t.Carteira, 2);
        return F(t.NossoNumero, 11) + F(Conta(t).CodigoAgencia, 4) + F(Ced(t).CodigoCedente, 8)
            + F(t.Carteira, 2);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'-' + Conta(t).DigitoAgencia + u'/'
            + F(Ced(t).CodigoCedente, 8) + u'-' + Ced(t).DigitoCodigoCedente;
        nn = nossoNumero(t);
        if (Conta(t).ImprimirDigitoBoleto == 1)
            nn += u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco004 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO DO NORDESTE"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 7), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(Conta(t).CodigoAgencia, 4) + F(Conta(t).NumeroConta, 7)
            + F(Conta(t).DigitoConta, 1) + F(t.NossoNumero, 7)
            + F(CalcularDigitoNossoNumero(t), 1) + F(t.Carteira, 2) + QStringLiteral("000");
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
class TbsBanco021 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("BANESTES"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        const QString nn = F(t.NossoNumero, 8);
        const QString d1 = M11(nn, 9);
        return d1 + M11(nn + d1, 10);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        const QString base = F(t.NossoNumero, 8)
            + F(Sub(Conta(t).NumeroConta + Conta(t).DigitoConta, 1, 11), 11) + u'4'
            + QStringLiteral("021");
        return base + CalcularDuploDigitoAsbace(base);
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
class TbsBanco033 : public TbsBancoRegra {
    static int n(const TbsTitulo& t) { return t.NossoNumero.size() > 7 ? 12 : 7; }

public:
    QString GetNomeBanco() const override { return QStringLiteral("Santander"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, n(t)), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        const QString nn = n(t) == 12 ? F(t.NossoNumero, 12)
                                      : QStringLiteral("00000") + F(t.NossoNumero, 7);
        return u'9' + F(Ced(t).CodigoCedente, 7) + nn + CalcularDigitoNossoNumero(t) + u'0'
            + F(t.Carteira, 3);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/'
            + F(Ced(t).CodigoCedente, Ced(t).CodigoCedente.size() > 7 ? 9 : 7);
        nn = F(t.NossoNumero, n(t)) + u'-' + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco104 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Caixa Econ. Federal"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 17), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        const QString nn = F(t.NossoNumero, 17);
        const QString cedente = Ced(t).Cedente7posicoes
            ? F(Ced(t).CodigoCedente, 7)
            : F(Ced(t).CodigoCedente, 6) + F(Ced(t).DigitoCodigoCedente, 1);
        const QString base = cedente + Sub(nn, 3, 5) + Sub(nn, 1, 1) + Sub(nn, 6, 8)
            + Sub(nn, 2, 2) + Sub(nn, 9, 17);
        return base + M11(base, 9);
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
    return M10(F(t.NossoNumero, largura) + F(Conta(t).CodigoAgencia, 4)
               + F(Conta(t).NumeroConta, 7));
}

class TbsBanco275 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real S.A."); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return digitoNossoNumeroConta(t, 15);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(Conta(t).CodigoAgencia, 4) + F(Conta(t).NumeroConta, 7)
            + F(Conta(t).DigitoConta, 1) + F(t.NossoNumero, 13);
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
class TbsBanco341 : public TbsBancoRegra {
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
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(t.Carteira, 3) + F(t.NossoNumero, 8) + CalcularDigitoNossoNumero(t)
            + agenciaConta(t) + M10(agenciaConta(t)) + QStringLiteral("000");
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
class TbsBanco347 : public TbsBancoRegra {
    static QString k(const TbsTitulo& t)
    {
        return M10(F(t.NossoNumero, 13) + F(Conta(t).CodigoAgencia, 4)
                   + F(Ced(t).CodigoCedente, 7));
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("SUDAMERIS"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.Carteira, 2) + F(t.NossoNumero, 6), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(Conta(t).CodigoAgencia, 4) + F(Ced(t).CodigoCedente, 7) + k(t)
            + F(t.NossoNumero, 13);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        nn = F(t.NossoNumero, 13);
        ag = F(Conta(t).CodigoAgencia, 4) + u'.' + F(Ced(t).CodigoCedente, 7) + u'.' + k(t);
        cart = FE(t.Carteira, 2);
        uso = Trim(Conta(t).UsoBanco);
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
class TbsBanco356 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Real ABN AMRO"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return digitoNossoNumeroConta(t, 15);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(Conta(t).CodigoAgencia, 4) + F(Conta(t).NumeroConta, 7)
            + digitoNossoNumeroConta(t, 13) + F(t.NossoNumero, 13);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Conta(t).NumeroConta, 7) + u'-'
            + digitoNossoNumeroConta(t, 7);
        nn = F(t.NossoNumero, 7);
        cart = F(t.Carteira, 2);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco399 : public TbsBancoRegra {
    // Account and account digit of a registered title: NumeroConta[5] + DigitoConta[2], or for
    // the correspondent 637 a six-digit account when the digit has one character.
    static QString parteConta(const TbsTitulo& t, const QString& separador)
    {
        const TbsContaBancaria& c = Conta(t);
        if (c.BancoCorrespondente != u"637")
            return F(c.NumeroConta, 5) + separador + F(c.DigitoConta, 2);
        if (c.DigitoConta.size() == 1)
            return F(c.NumeroConta, 6) + separador + c.DigitoConta;
        return F(c.NumeroConta, 5) + separador + (separador.isEmpty() ? c.DigitoConta
                                                                       : F(c.DigitoConta, 2));
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("HSBC"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        if (t.CobrancaRegistrada != 0)
            return M11(F(t.NossoNumero, 10), 7);
        return M11(t.NossoNumero, 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        if (t.CobrancaRegistrada != 0)
            return F(t.NossoNumero, 10) + M11(F(t.NossoNumero, 10), 7)
                + F(Conta(t).CodigoAgencia, 4) + parteConta(t, QString()) + QStringLiteral("001");
        return F(Ced(t).CodigoCedente, 7) + F(t.NossoNumero.chopped(std::min<qsizetype>(3, t.NossoNumero.size())), 13)
            + F(t.DataJuliana, 4) + u'2';
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        especie.clear();
        if (t.CobrancaRegistrada != 1)
            return;
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + parteConta(t, QStringLiteral("-"));
        nn = F(t.NossoNumero, 10) + u'-' + CalcularDigitoNossoNumero(t);
        uso = Trim(Conta(t).UsoBanco);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco409 : public TbsBancoRegra {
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
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        const QString dv = CalcularDigitoNossoNumero(t);
        return QStringLiteral("04") + bsDataOuZero(t.DataVencimento).toString(QStringLiteral("yyMMdd"))
            + F(Conta(t).CodigoAgencia, 4) + F(Conta(t).DigitoAgencia, 1) + F(t.NossoNumero, 10)
            + dv + k(t, dv);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        const QString dv = CalcularDigitoNossoNumero(t);
        ag = FB(Conta(t).CodigoAgencia, 4) + u'-' + F(Conta(t).DigitoAgencia, 1) + u'/'
            + F(Ced(t).CodigoCedente, 6) + u'-' + F(Ced(t).DigitoCodigoCedente, 1);
        nn = QStringLiteral("1/") + F(t.NossoNumero, 10) + dv + u'/' + k(t, dv);
        cart = FE(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco422 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Safra"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return DigitoSafra(F(t.NossoNumero, 8), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return u'7' + F(Conta(t).CodigoAgencia, 5) + F(Conta(t).NumeroConta, 8)
            + F(Ced(t).DigitoCodigoCedente, 1) + F(t.NossoNumero, 8)
            + F(CalcularDigitoNossoNumero(t), 1) + u'2';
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
class TbsBanco453 : public TbsBancoRegra {
    static QString contrato(const TbsTitulo& t)
    {
        return F(Conta(t).TipoContrato, 2) + F(Conta(t).NumeroContrato, 7)
            + F(Conta(t).DigitoContrato, 1) + F(t.NossoNumero, 7);
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("BANCO RURAL"); }
    // Weights 0 1 9 7 3 1 9 7 3 ... from the left over 21 digits; 10 - (sum mod 10), 0 for 0.
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        static const char kPesos[] = "019731973197319731973";
        const QString s = F(Conta(t).CodigoAgencia, 4) + contrato(t);
        int soma = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            soma += valorDigito(s.at(i), s) * (kPesos[i] - '0');
        const int r = soma % 10;
        return QString::number(r == 0 ? 0 : 10 - r);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return u'0' + F(Conta(t).CodigoAgencia, 3) + contrato(t)
            + F(CalcularDigitoNossoNumero(t), 1) + QStringLiteral("000");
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
class TbsBanco479 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Bank Boston"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 8), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(Ced(t).CodigoCedente, 9) + F(t.NossoNumero, 14) + CalcularDigitoNossoNumero(t)
            + u'8';
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = Conta(t).CodigoAgencia + u'/' + Ced(t).CodigoCedente;
        nn = FB(t.NossoNumero, 14) + u'-' + CalcularDigitoNossoNumero(t);
        cart = FE(t.Carteira, 3);
        padroes(t, especie, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco653 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Indusval S. A. - Voiter"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M10(F(t.NossoNumero, 8));
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return QStringLiteral("30000") + F(t.NossoNumero, 8) + F(Ced(t).CodigoEmpresaBanco, 8)
            + QStringLiteral("0000");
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
class TbsBanco745 : public TbsBancoRegra {
public:
    QString GetNomeBanco() const override { return QStringLiteral("CITIBANK"); }
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return M11(F(t.NossoNumero, 11), 9);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return u'3' + F(t.Carteira, 3) + F(Trim(Ced(t).CodigoConvenio), 9) + F(t.NossoNumero, 11)
            + CalcularDigitoNossoNumero(t);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'/' + F(Trim(Ced(t).CodigoConvenio), 9);
        nn = F(t.NossoNumero, 10) + u'-' + CalcularDigitoNossoNumero(t);
        if (t.EspecieDocumento == edDuplicataMercantil)
            especie = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            especie = QStringLiteral("DMI");
        uso = Trim(Conta(t).UsoBanco);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco748 : public TbsBancoRegra {
    // The beneficiary code, or the account number when the code is zero.
    static QString c(const TbsTitulo& t)
    {
        const QString codigo = F(Ced(t).CodigoCedente, 5);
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
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        const QString base = (t.CobrancaRegistrada == 1 ? u'1' : u'3') + F(t.Carteira, 1)
            + F(t.NossoNumero + CalcularDigitoNossoNumero(t), 9) + F(Conta(t).CodigoAgencia, 4)
            + F(Conta(t).PostoAgencia, 2) + c(t) + QStringLiteral("10");
        return base + M11(base, 9);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
        ag = F(Conta(t).CodigoAgencia, 4) + u'.' + Conta(t).PostoAgencia + u'.'
            + F(Ced(t).CodigoCedente, 5);
        nn = F(Sub(t.NossoNumero, 1, 2), 2) + u'/' + F(Sub(t.NossoNumero, 3, 8), 6) + u'-'
            + CalcularDigitoNossoNumero(t);
        cart = F(t.Carteira, 3);
        especie = QStringLiteral("DM");
        UsoBancoSete(t, uso);
    }
};

// ---------------------------------------------------------------------------------------------
class TbsBanco756 : public TbsBancoRegra {
    // The beneficiary code from its first minus sign or non-zero digit on.
    static QString RemoverZerosEsquerda(const QString& codigo)
    {
        for (qsizetype i = 0; i < codigo.size(); ++i) {
            const QChar ch = codigo.at(i);
            if (ch == u'-' || (ch.unicode() >= u'1' && ch.unicode() <= u'9'))
                return codigo.mid(i);
        }
        return QString();
    }

public:
    QString GetNomeBanco() const override { return QStringLiteral("SICOOB"); }
    // Weights 3, 1, 9, 7 from the left over 21 digits; r = sum mod 11; 0 for r 0 or 1.
    QString CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        static const int kPesos[4] = {3, 1, 9, 7};
        const QString s = F(Conta(t).CodigoAgencia, 4) + F(Ced(t).CodigoCedente, 9)
            + F(Ced(t).DigitoCodigoCedente, 1) + F(t.NossoNumero, 7);
        int soma = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            soma += valorDigito(s.at(i), s) * kPesos[i % 4];
        const int r = soma % 11;
        return QString::number(r <= 1 ? 0 : 11 - r);
    }
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return F(t.Carteira, 1) + F(Conta(t).CodigoAgencia, 4) + F(t.Carteira, 2)
            + F(RemoverZerosEsquerda(Ced(t).CodigoCedente), 6) + F(Ced(t).DigitoCodigoCedente, 1)
            + F(t.NossoNumero, 7) + F(CalcularDigitoNossoNumero(t), 1) + FE0(t.Parcela, 3);
    }
    void FormatarBoleto(const TbsTitulo& t, QString& ag, QString& nn, QString& cart,
                        QString& especie, QString& uso) const override
    {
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

QString CalcularDuploDigitoAsbace(const QString& base)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        int produto = valorDigito(base.at(i), base) * peso;
        if (produto > 9)
            produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    int a = soma % 10 == 0 ? 0 : 10 - soma % 10;
    // The ten values of a give ten different remainders, so at most one gives 1: this ends.
    int r = R11(base + QString::number(a), 7);
    while (r == 1) {
        a = (a + 1) % 10;
        r = R11(base + QString::number(a), 7);
    }
    return QString::number(a) + QString::number(r == 0 ? 0 : 11 - r);
}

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
