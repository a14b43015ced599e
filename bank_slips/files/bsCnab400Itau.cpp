/*
 * Describes one CNAB 400 layout that banks 341 and 653 share; the public functions differ only in
 * the bank code and name they put into it. When writing, the shared code fills each record from
 * the two tables, whose functions take values from the title and translate its occurrence and
 * document kind into the layout's codes. When reading, `lerDetalhe` completes a title after the
 * common fields are in place, with its own translation of the codes, since the return numbers its
 * occurrences differently from the remittance.
 */
#include "bank_slips/files/bsCnab400Itau.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsCnab400.h"

namespace {

using Campo = bsCampo<bsContextoRemessa>;
using C = bsContextoRemessa;
// Short names for the adjustments of most rows: text, and number filled with zeros.
constexpr auto T = bsAjuste::Texto;
constexpr auto N = bsAjuste::Numero;

// For the header this is the account of the first title of the list.
const TbsContaBancaria& conta(const C& c) { return c.titulo.Cedente.ContaBancaria; }

// The codes are those of requests to the bank. A title that carries another type, for example one
// left from reading a return, is refused instead of being sent under some default code.
bsValor codigoOcorrencia(const C& c)
{
    switch (c.titulo.TipoOcorrencia) {
    case toRemessaRegistrar: return u"01";
    case toRemessaBaixar: return u"02";
    case toRemessaConcederAbatimento: return u"04";
    case toRemessaCancelarAbatimento: return u"05";
    case toRemessaAlterarVencimento: return u"06";
    case toRemessaAlterarNumeroControle: return u"08";
    case toRemessaProtestar: return u"09";
    case toRemessaCancelarInstrucaoProtesto: return u"18";
    case toRemessaDispensarJuros: return u"47";
    // The call throws, which is why no value is returned on this path.
    default: bsFalharOcorrencia(c.titulo);
    }
}

// Several kinds may share a code, so the way back is not exact: edNotaPromissoriaRural is sent as
// "02", and especieRetorno reads 2 as edNotaPromissoria. Kinds without a code of their own go as
// "99" and come back as edOutros.
bsValor codigoEspecie(const C& c)
{
    switch (c.titulo.EspecieDocumento) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return u"01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return u"02";
    case edNotaSeguro: return u"03";
    case edMensalidadeEscolar: return u"04";
    case edRecibo: return u"05";
    case edContrato: return u"06";
    case edCosseguros: return u"07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return u"08";
    case edLetraCambio: return u"09";
    case edNotaDebito: return u"13";
    default: return u"99";
    }
}

// The rows cover positions 1-394 without gaps; each has first position, last position, adjustment,
// and a fixed text or a function. The bank's name in 80-94 comes from the account, not from a
// fixed text, because two banks use this table. No file number is written: 101-394 stay blank.
const Campo kCabecalho[] = {
    {1, 11, T, u"01REMESSA01"},
    {12, 26, T, u"COBRANCA"},
    {27, 30, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {31, 32, N},
    {33, 37, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {38, 38, T, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {39, 46, T},
    {47, 76, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.Nome; }},
    {77, 79, N, nullptr, [](const C& c) -> bsValor { return conta(c).Banco.Codigo(); }},
    {80, 94, T, nullptr, [](const C& c) -> bsValor { return bsTexto(conta(c).Banco.Nome()); }},
    {95, 100, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.cobranca.DataArquivo); }},
    {101, 394, T},
};

// Covers 1-394 without gaps, so a change in one row's width has to be balanced in its neighbours.
// Interest, discount, IOF and rebate are sent as cents through bsCentavos, which refuses negative
// amounts: an interest of 1.50 fills 161-173 with "0000000000150". The bank code in 140-142 is the
// title's own, already compared with the layout's before the record is built.
const Campo kDetalhe[] = {
    {1, 1, T, u"1"},
    {2, 3, N, nullptr, [](const C& c) -> bsValor { return bsTipoInscricao400(c.titulo.Cedente.TipoInscricao); }},
    {4, 17, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.NumeroCPFCGC; }},
    {18, 21, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {22, 23, N},
    {24, 28, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {29, 29, T, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {30, 37, T},
    {38, 62, T, nullptr, [](const C& c) -> bsValor { return c.titulo.SeuNumero; }},
    {63, 70, N, nullptr, [](const C& c) -> bsValor { return c.titulo.NossoNumero; }},
    {71, 83, N},
    {84, 86, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Carteira; }},
    {87, 107, T},
    {108, 108, T, u"I"},
    {109, 110, N, nullptr, codigoOcorrencia},
    {111, 120, T, nullptr, [](const C& c) -> bsValor { return c.titulo.NumeroDocumento; }},
    {121, 126, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.titulo.DataVencimento); }},
    {127, 139, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorDocumento); }},
    {140, 142, N, nullptr, [](const C& c) -> bsValor { return conta(c).Banco.Codigo(); }},
    {143, 147, N},
    {148, 149, N, nullptr, codigoEspecie},
    {150, 150, T, nullptr, [](const C& c) -> bsValor { return bsValor::Caractere(c.titulo.AceiteDocumento == adSim ? u'A' : u'N'); }},
    {151, 156, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAA(c.titulo.DataDocumento); }},
    {157, 160, T},
    {161, 173, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorMoraJuros); }},
    {174, 179, N, nullptr, [](const C& c) -> bsValor {
         // Without a discount date the empty value leaves zeros in the field, and bsDataDDMMAA is
         // not asked for digits.
         return bsDataZero(c.titulo.DataDesconto) ? bsValor() : bsDataDDMMAA(c.titulo.DataDesconto);
     }},
    {180, 192, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorDesconto); }},
    {193, 205, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorIOF); }},
    {206, 218, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorAbatimento); }},
    {219, 220, N, nullptr, [](const C& c) -> bsValor { return bsTipoInscricao400(c.titulo.Sacado.TipoInscricao); }},
    {221, 234, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.NumeroCPFCGC; }},
    {235, 264, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Nome; }},
    {265, 274, T},
    {275, 314, T, nullptr, [](const C& c) -> bsValor { return bsEnderecoCnab(c.titulo.Sacado.Endereco); }},
    {315, 326, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Bairro; }},
    {327, 334, bsAjuste::EsquerdaZeros, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.CEP.Texto(); }},
    {335, 349, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Cidade; }},
    {350, 351, bsAjuste::DireitaBrancos, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Estado.Texto(); }},
    {352, 394, T},
};

// These numbers belong to the return only: 2 confirms a registration here, while "02" in
// codigoOcorrencia asks for a write-off. Mixing the two lists would give titles a wrong state.
TTipoOcorrencia ocorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6: case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16: case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34: case 45: return toRetornoDespesasProtesto;
    case 35: case 46: return toRetornoDespesasSustacaoProtesto;
    // Many separate charges end in one type, so the title does not tell which of them it was.
    case 26: case 27: case 28: case 29: case 30: case 33: case 36: case 37: case 38: case 39:
    case 40: case 41: case 42: case 43: case 44: case 48: case 51: case 52: case 53: case 54:
    case 55: case 56:
        return toRetornoDebitoTarifas;
    // An unlisted code keeps the title in the list under a general type instead of rejecting the
    // file.
    default: return toRetornoOutrasOcorrencias;
    }
}

// Reads positions 174-175, the reverse of codigoEspecie with one kind for each code.
TEspecieDocumento especieRetorno(const bsRegistroLido& r)
{
    // Tested first because `inteiro` refuses a blank field, and a detail without a kind would
    // otherwise stop the whole file.
    if (r.vazio(174, 175))
        return edOutros;
    switch (r.inteiro(174, 175)) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Adds to the common fields those whose positions are particular to this layout. The occurrence
// must be a number: blanks in 109-110 are refused with the line and positions in the message.
void lerDetalhe(TbsTitulo& t, const bsRegistroLido& r)
{
    bsLerDetalheComumCnab400(t, r);
    TbsContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.NumeroConta = r.texto(24, 28);
    // The beneficiary code is not read from a field of its own; it repeats the account number, and
    // its digit repeats the account's.
    t.Cedente.CodigoCedente = conta.NumeroConta;
    conta.DigitoConta = r.texto(29, 29);
    t.Cedente.DigitoCodigoCedente = conta.DigitoConta;
    t.NossoNumero = r.texto(63, 70);
    t.Carteira = r.texto(83, 85);
    t.TipoOcorrencia = ocorrenciaRetorno(r.inteiro(109, 110));
    t.EspecieDocumento = especieRetorno(r);
    t.DataCredito = r.dataDDMMAA(296, 301);
    // The payer's document is not read from these details, so its kind is set to tiOutro.
    t.Sacado.TipoInscricao = tiOutro;
}

// Returned by value with the caller's code and name; the spans refer to the constant tables above,
// so nothing in them dies with the object. `false` skips the test of the header's length and
// leaves LayoutArquivo as it was. The file number of the return is in 109-113.
bsLeiauteCnab400 leiaute(const QString& codigo, const QString& nome)
{
    return {codigo, nome, kCabecalho, kDetalhe, QStringLiteral(" não é um arquivo de retorno de cobrança"),
            false, 109, 113, lerDetalhe};
}

} // namespace

bool bsGerarRemessa341(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    // The temporary layout lives until the shared writer returns. A title of bank 653 in this list
    // is refused, although the layout is the same.
    return bsGerarRemessaCnab400(ACobranca, Remessa, leiaute(QStringLiteral("341"), QStringLiteral("Banco Itaú S.A.")));
}

bool bsLerRetorno341(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    return bsLerRetornoCnab400(ACobranca, Retorno, leiaute(QStringLiteral("341"), QStringLiteral("Banco Itaú S.A.")));
}

bool bsGerarRemessa653(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    return bsGerarRemessaCnab400(ACobranca, Remessa,
                                 leiaute(QStringLiteral("653"), QStringLiteral("Banco Indusval S. A. - Voiter")));
}

bool bsLerRetorno653(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    // The code "653" must stand in positions 77-79 of the header, so a return of bank 341 is not
    // taken here.
    return bsLerRetornoCnab400(ACobranca, Retorno,
                               leiaute(QStringLiteral("653"), QStringLiteral("Banco Indusval S. A. - Voiter")));
}
