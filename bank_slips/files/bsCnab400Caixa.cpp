/*
 * Describes the CNAB 400 layout of bank 104 and hands it to the shared reader and writer. Two
 * tables say how each position of the header and of the detail is filled, and their functions run
 * while a record is being built, so a title that the layout cannot express is refused at that
 * moment by an exception. For the return, `lerDetalhe` adds this bank's own fields to the ones
 * that the shared reader takes. The tables and the layout object are constant and serve every
 * call.
 */
#include "bank_slips/files/bsCnab400Caixa.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsCnab400.h"
#include "platform/core/Errors.h"

namespace {

using Campo = bsCampo<bsContextoRemessa>;
using C = bsContextoRemessa;
// Short names for the two adjustments that most rows below use: text, and number filled with
// zeros.
constexpr auto T = bsAjuste::Texto;
constexpr auto N = bsAjuste::Numero;

// In the header the title is the first of the list, so its account stands for the whole file.
const TbsContaBancaria& conta(const C& c) { return c.titulo.Cedente.ContaBancaria; }

// The layout sends registrations only: any other request would reach the bank as a registration.
bsValor registro(const C& c)
{
    // Called from the row for positions 109-110, so the error comes while the record of this very
    // title is built.
    if (c.titulo.TipoOcorrencia != toRemessaRegistrar)
        bsFalharOcorrencia(c.titulo);
    return u"01";
}

// The detail record has no room for a title's interest, discount, IOF or rebate, nor for its
// acceptance: it always sends zeros and "N". A title that holds one of them is refused, naming the
// value, rather than registered at the bank on other terms than the slip's.
[[noreturn]] void recusarValor(const C& c, const char* valor, const char* propriedade)
{
    throw cg::Error(QStringLiteral("O título (Nosso número: %1 / Seu número: %2) tem %3 (%4), que a remessa "
                                   "CNAB 400 do banco 104 não transmite. Retire o valor do título ou gere a "
                                   "remessa no layout CNAB 240")
                        .arg(c.titulo.NossoNumero, c.titulo.SeuNumero, QString::fromUtf8(valor),
                             QLatin1String(propriedade)));
}

// Used as the value of a numeric row: a zero amount returns an empty value, which the row turns
// into zeros, and any other amount, negative ones too, ends in recusarValor.
bsValor semValor(const C& c, const Currency& valor, const char* nome, const char* propriedade)
{
    if (valor.ToCents() != 0)
        recusarValor(c, nome, propriedade);
    return {};
}

// Each row gives first position, last position, adjustment, then a fixed text or a function that
// takes the value from the context. A row with neither holds only its filling. The rows follow one
// another without gaps from 1 to 394; a changed width must be made up in the neighbouring rows.
// The file number stands in 390-394, the same place that `leiaute` gives for reading it from the
// return.
const Campo kCabecalho[] = {
    {1, 11, T, u"01REMESSA01"},
    {12, 26, T, u"COBRANCA"},
    {27, 30, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {31, 41, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {42, 42, T, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {43, 46, T},
    {47, 76, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.Nome; }},
    {77, 79, N, nullptr, [](const C& c) -> bsValor { return conta(c).Banco.Codigo(); }},
    {80, 94, T, u"C ECON FEDERAL"},
    {95, 100, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.cobranca.DataArquivo); }},
    {101, 389, T},
    {390, 394, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(c.cobranca.NumeroArquivo); }},
};

const Campo kDetalhe[] = {
    {1, 1, T, u"1"},
    {2, 3, N, nullptr, [](const C& c) -> bsValor { return bsTipoInscricao400(c.titulo.Cedente.TipoInscricao); }},
    {4, 17, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.NumeroCPFCGC; }},
    {18, 21, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {22, 32, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {33, 33, T, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {34, 35, T},
    {36, 37, N, u"00"},
    {38, 62, T, nullptr, [](const C& c) -> bsValor { return c.titulo.SeuNumero; }},
    {63, 72, N, nullptr, [](const C& c) -> bsValor { return c.titulo.NossoNumero; }},
    {73, 73, N, nullptr, [](const C& c) -> bsValor { return bsTexto(c.titulo.DigitoNossoNumero()); }},
    {74, 76, T},
    {77, 106, T, nullptr, [](const C& c) -> bsValor { return bsTexto(c.titulo.Instrucoes.join(QStringLiteral("\r\n"))); }},
    {107, 108, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Carteira; }},
    {109, 110, N, nullptr, registro},
    {111, 120, T, nullptr, [](const C& c) -> bsValor { return c.titulo.SeuNumero; }},
    {121, 126, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.titulo.DataVencimento); }},
    {127, 139, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorDocumento); }},
    {140, 142, N, nullptr, [](const C& c) -> bsValor { return conta(c).Banco.Codigo(); }},
    {143, 147, N},
    {148, 149, N, u"09"},
    {150, 150, T, nullptr, [](const C& c) -> bsValor {
         // An accepted title is refused because this position can only say "N".
         if (c.titulo.AceiteDocumento == adSim)
             recusarValor(c, "aceite", "AceiteDocumento");
         return u"N";
     }},
    {151, 156, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.titulo.DataDocumento); }},
    {157, 160, T},
    {161, 173, N, nullptr, [](const C& c) -> bsValor { return semValor(c, c.titulo.ValorMoraJuros, "juros de mora", "ValorMoraJuros"); }},
    {174, 179, N, nullptr, [](const C& c) -> bsValor {
         // The date is tested apart from the discount amount in 180-192, so a title with a
         // discount date and no amount is refused as well.
         if (!bsDataZero(c.titulo.DataDesconto))
             recusarValor(c, "data de desconto", "DataDesconto");
         // The empty value leaves zeros in the six positions.
         return bsValor();
     }},
    {180, 192, N, nullptr, [](const C& c) -> bsValor { return semValor(c, c.titulo.ValorDesconto, "desconto", "ValorDesconto"); }},
    {193, 205, N, nullptr, [](const C& c) -> bsValor { return semValor(c, c.titulo.ValorIOF, "IOF", "ValorIOF"); }},
    {206, 218, N, nullptr, [](const C& c) -> bsValor { return semValor(c, c.titulo.ValorAbatimento, "abatimento", "ValorAbatimento"); }},
    {219, 220, N, nullptr, [](const C& c) -> bsValor { return bsTipoInscricao400(c.titulo.Sacado.TipoInscricao); }},
    {221, 234, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.NumeroCPFCGC; }},
    {235, 274, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Nome; }},
    {275, 314, T, nullptr, [](const C& c) -> bsValor { return bsEnderecoCnab(c.titulo.Sacado.Endereco); }},
    {315, 326, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Bairro; }},
    {327, 334, bsAjuste::EsquerdaZeros, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.CEP.Texto(); }},
    {335, 349, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Cidade; }},
    {350, 351, bsAjuste::DireitaBrancos, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Estado.Texto(); }},
    {352, 367, N},
    {368, 389, T},
    {390, 393, N, u"0000"},
    {394, 394, N, u"1"},
};

// Several codes fall on one occurrence, such as 21 and 22 on toRetornoLiquidado, so the code
// cannot be recovered from the type. Codes not listed become toRetornoOutrasOcorrencias instead of
// stopping the file.
TTipoOcorrencia ocorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2: case 23: case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21: case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28: case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31: case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Runs once for each detail line, on a title that already holds the beneficiary's name and bank
// from the header.
void lerDetalhe(TbsTitulo& t, const bsRegistroLido& r)
{
    bsLerDetalheComumCnab400(t, r);
    // `texto` does not trim, so the account keeps its eleven characters with leading zeros, and
    // NossoNumero below keeps its ten.
    t.Cedente.ContaBancaria.NumeroConta = r.texto(22, 32);
    t.Cedente.ContaBancaria.DigitoConta = r.texto(33, 33);
    t.NossoNumero = r.texto(63, 72);
    t.TipoOcorrencia = ocorrenciaRetorno(r.inteiro(80, 82));
    t.MotivoRejeicaoComando = r.texto(80, 82);
    t.Carteira = r.texto(107, 108);
    // Zeros or blanks give a null date; other text that is not a date stops the reading.
    t.DataCredito = r.dataDDMMAA(294, 299);
}

const bsLeiauteCnab400& leiaute()
{
    // Built on the first call and shared afterwards. The spans point at the tables above, which
    // live as long as the program. `true` asks for a header of exactly 400 characters.
    static const bsLeiauteCnab400 l{QStringLiteral("104"), QStringLiteral("Caixa Econ. Federal"), kCabecalho,
                                    kDetalhe,
                                    QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"),
                                    true, 390, 394, lerDetalhe};
    return l;
}

} // namespace

bool bsGerarRemessaCNAB400(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    return bsGerarRemessaCnab400(ACobranca, Remessa, leiaute());
}

bool bsLerRetornoCNAB400(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    return bsLerRetornoCnab400(ACobranca, Retorno, leiaute());
}
