/*
 * Writes the 240-column remittance file of bank 104 and reads the bank's return file back into
 * titles. Each outgoing record is described by a table of fields, filled with a fixed text or by a
 * function of the current charge, title and index. `bsGerarRemessaCNAB240` emits the file header,
 * the lot header, segments P and Q for each title, then the two trailers. `bsLerRetornoCNAB240`
 * checks headers, trailers and counts before it reads the T and U pairs, and gives each title the
 * beneficiary found in the file header. Both work on the title list of the `TbsCobranca` they
 * receive and report refusals by throwing.
 */
#include "bank_slips/files/bsCnab240Caixa.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsCnab400.h"
#include "platform/core/Errors.h"

namespace {

constexpr int kTamanho = 240;
// The Q segment of the last title, index 49998, is numbered 2 * 49998 + 2 = 99998, which fits five
// digits; one more title would need 100000.
constexpr int kTitulosLote = 49999;
const QString kCodigo = QStringLiteral("104");
const QString kNome = QStringLiteral("Caixa Econ. Federal");

using Campo = bsCampo<bsContextoRemessa>;
using C = bsContextoRemessa;
constexpr auto T = bsAjuste::Texto;
constexpr auto N = bsAjuste::Numero;

const TbsContaBancaria& conta(const C& c) { return c.titulo.Cedente.ContaBancaria; }

bsValor tipoCedente(const C& c)
{
    switch (c.titulo.Cedente.TipoInscricao) {
    case tiPessoaFisica: return u"1";
    case tiPessoaJuridica: return u"2";
    default: return u"3";
    }
}

// Shares the codes 1 and 2 with `tipoCedente` but sends 9, not 3, for any other kind, so the two
// cannot be merged.
bsValor tipoSacado(const C& c)
{
    switch (c.titulo.Sacado.TipoInscricao) {
    case tiPessoaFisica: return u"1";
    case tiPessoaJuridica: return u"2";
    default: return u"9";
    }
}

// Check digit of agency and account: module 11 of the agency (5 digits) and the account (12). The
// titles of a file share their account: the digit of the last pair is kept.
bsValor digitoAgenciaConta(const C& c)
{
    // One cache for each thread, so that files generated at the same time need no lock and cannot
    // take each other's digit.
    thread_local QString agencia, numeroConta;
    thread_local int digito = 0;
    const TbsContaBancaria& contaTitulo = conta(c);
    // A null `agencia` marks a cache not filled yet. Both parts of the key are compared, since
    // accounts of one agency have their own digits.
    if (agencia.isNull() || contaTitulo.CodigoAgencia != agencia || contaTitulo.NumeroConta != numeroConta) {
        bsTexto agenciaConta;
        bsFormatarCampoEm(agenciaConta, contaTitulo.CodigoAgencia, 5, false, u'0');
        bsFormatarCampoEm(agenciaConta, contaTitulo.NumeroConta, 12, false, u'0');
        digito = bsModulo11(agenciaConta, 9, false);
        // A null agency is kept as an empty text that is not null; otherwise the cache would look
        // unfilled and the digit would be computed again for every title. The comparison above
        // still matches, as QString holds null and empty equal.
        agencia = contaTitulo.CodigoAgencia.isNull() ? QStringLiteral("") : contaTitulo.CodigoAgencia;
        numeroConta = contaTitulo.NumeroConta;
    }
    return bsValor::Numero(digito);
}

bsValor movimento(const C& c)
{
    // Two occurrences share code 31. An occurrence without a code here is refused instead of going
    // out blank, and `bsFalharOcorrencia` must not return, because no value follows it.
    switch (c.titulo.TipoOcorrencia) {
    case toRemessaRegistrar: return u"01";
    case toRemessaBaixar: return u"02";
    case toRemessaConcederAbatimento: return u"04";
    case toRemessaCancelarAbatimento: return u"05";
    case toRemessaAlterarVencimento: return u"06";
    case toRemessaConcederDesconto: return u"07";
    case toRemessaCancelarDesconto: return u"08";
    case toRemessaProtestar: return u"09";
    case toRemessaCancelarInstrucaoProtesto: return u"10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return u"31";
    default: bsFalharOcorrencia(c.titulo);
    }
}

bsValor emissao(const C& c)
{
    // There is no default case: a value outside these four leaves the switch and reaches the
    // error, which names the title by its two numbers.
    switch (c.titulo.EmissaoBoleto) {
    case ebBancoEmite: return u"11";
    case ebClienteEmite: return u"22";
    case ebBancoReemite: return u"41";
    case ebBancoNaoReemite: return u"52";
    }
    throw cg::Error(QStringLiteral("Identificação inválida de emissão de boleto em remessa - Nosso número: %1 / "
                                   "Seu número: %2").arg(c.titulo.NossoNumero, c.titulo.SeuNumero));
}

bsValor especie(const C& c)
{
    // Unlike `movimento`, a kind of document not listed here is accepted and goes out as 99.
    switch (c.titulo.EspecieDocumento) {
    case edCheque: return u"01";
    case edDuplicataMercantil: return u"02";
    case edDuplicataMercantialIndicacao: return u"03";
    case edDuplicataServico: return u"04";
    case edDuplicataServicoIndicacao: return u"05";
    case edDuplicataRural: return u"06";
    case edLetraCambio: return u"07";
    case edNotaCreditoComercial: return u"08";
    case edNotaCreditoExportacao: return u"09";
    case edNotaCreditoIndustrial: return u"10";
    case edNotaCreditoRural: return u"11";
    case edNotaPromissoria: return u"12";
    case edNotaPromissoriaRural: return u"13";
    case edTriplicataMercantil: return u"14";
    case edTriplicataServico: return u"15";
    case edNotaSeguro: return u"16";
    case edRecibo: return u"17";
    case edFatura: return u"18";
    case edNotaDebito: return u"19";
    case edApoliceSeguro: return u"20";
    case edMensalidadeEscolar: return u"21";
    case edParcelaConsorcio: return u"22";
    default: return u"99";
    }
}

// Milliseconds of a date from the zero date, its day and time taken as they stand, with no time
// zone. A date never set is the zero date itself: 0.
qint64 instante(const QDateTime& data)
{
    // Julian day of the zero date, computed once. A date of 1899-12-31 at 06:00 then gives one day
    // plus six hours: 86400000 + 21600000 = 108000000.
    static const qint64 zero = QDate(1899, 12, 30).toJulianDay();
    if (!data.isValid())
        return 0;
    // Days are counted on the calendar at 86400000 ms each, so a change to or from daylight saving
    // time cannot shorten a day and make `prazo` lose one.
    return (data.date().toJulianDay() - zero) * 86400000 + data.time().msecsSinceStartOfDay();
}

bool depoisDoVencimento(const C& c, const QDateTime& data)
{
    // The comparison is strict and includes the time of day: a date equal to the due date is not
    // after it. A date never set counts as 0, so it is not after a due date later than the zero
    // date.
    return instante(data) > instante(c.titulo.DataVencimento);
}

// Whole days after the due date for protest (two digits) or write-off (three digits); a period the
// field cannot hold is refused rather than cut to its last digits.
bsValor prazo(const C& c, const QDateTime& data, int digitos, const char* oque)
{
    // The code fields of segment P use this same test, so an empty period goes together with the
    // code for no protest (3) or no write-off (2).
    if (!depoisDoVencimento(c, data))
        return bsValor();
    // The division drops the part of a day: due on the 10th at 00:00 and protest on the 15th at
    // 18:00 give 5 days.
    const qint64 dias = (instante(data) - instante(c.titulo.DataVencimento)) / 86400000;
    // With two digits 99 days pass and 100 are refused; the message builds its limit from the same
    // width, "99" or "999".
    if (QString::number(dias).size() > digitos)
        throw cg::Error(QStringLiteral("Prazo de %1 de %2 dias não cabe no arquivo remessa (máximo de %3 dias) - "
                                       "Nosso número: %4 / Seu número: %5")
                            .arg(QLatin1String(oque))
                            .arg(dias)
                            .arg(QString(digitos, u'9'))
                            .arg(c.titulo.NossoNumero, c.titulo.SeuNumero));
    return bsValor::Numero(dias);
}

// Decides three fields of segment P together: the interest code, its date and its amount. A zero
// or negative amount counts as no interest, so the code is 4 and the date and amount stay empty.
bool temJuros(const C& c) { return c.titulo.ValorMoraJuros > Currency(); }
// Plays the same part for the discount, with code 1 when there is one and 0 when there is none.
bool temDesconto(const C& c) { return c.titulo.ValorDesconto > Currency(); }

// Serves the interest and discount dates, which may be missing even when there is an amount; the
// zero date becomes an empty value and the field supplies the filling.
bsValor dataOuZeros(const QDateTime& data)
{
    return bsDataZero(data) ? bsValor() : bsDataDDMMAAAA(data);
}

// Each row gives the first and last column, counted from 1 and both included, then the adjustment
// and the content; a row with neither text nor function is filler. The rows cover columns 1 to 240
// without a gap, so widening one field means moving those after it. Column 143 holds 1 for a
// remittance, where the return reader demands 2.
const Campo kCabecalhoArquivo[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"0000"},
    {8, 8, N, u"0"},
    {9, 17, T},
    {18, 18, N, nullptr, tipoCedente},
    {19, 32, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.NumeroCPFCGC; }},
    {33, 48, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.CodigoCedente; }},
    {49, 52, T},
    {53, 57, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {58, 58, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoAgencia; }},
    {59, 70, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {71, 71, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {72, 72, N, nullptr, digitoAgenciaConta},
    {73, 102, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.Nome; }},
    {103, 132, T, u"CAIXA ECONOMICA FEDERAL"},
    {133, 142, T},
    {143, 143, N, u"1"},
    {144, 151, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAAAA(c.cobranca.DataArquivo); }},
    {152, 157, N, nullptr, [](const C& c) -> bsValor {
         // The time is written only when the file has a date, as six digits: 14:05:09 becomes
         // 140509.
         return bsDataZero(c.cobranca.DataArquivo)
             ? bsValor()
             : bsValor(bsTexto(c.cobranca.DataArquivo.time().toString(QStringLiteral("hhmmss"))));
     }},
    {158, 163, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(c.cobranca.NumeroArquivo); }},
    {164, 166, N, u"030"},
    {167, 171, N},
    {172, 191, T},
    {192, 211, T, nullptr, [](const C& c) -> bsValor {
         // Only the test movement puts this mark in the file; any other leaves the field empty.
         return c.cobranca.TipoMovimento == tmRemessaTeste ? bsValor(u"REMESSA-TESTE") : bsValor();
     }},
    {212, 240, T},
};

// Repeats the beneficiary of the file header, but the registration number has 15 columns here
// instead of 14, so the fields after it stand one column further on: the agency is at 54, not 53.
// Copying rows between the two tables would misplace them. The lot number 0001 is fixed because
// the file holds a single lot.
const Campo kCabecalhoLote[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"0001"},
    {8, 8, N, u"1"},
    {9, 9, T, u"R"},
    {10, 11, N, u"01"},
    {12, 13, N, u"00"},
    {14, 16, N, u"020"},
    {17, 17, T},
    {18, 18, N, nullptr, tipoCedente},
    {19, 33, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.NumeroCPFCGC; }},
    {34, 49, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.CodigoCedente; }},
    {50, 53, T},
    {54, 58, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {59, 59, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoAgencia; }},
    {60, 71, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {72, 72, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {73, 73, N, nullptr, digitoAgenciaConta},
    {74, 103, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Cedente.Nome; }},
    {104, 143, T},
    {144, 183, T},
    {184, 191, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(c.cobranca.NumeroArquivo); }},
    {192, 199, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAAAA(c.cobranca.DataArquivo); }},
    {200, 240, T},
};

// First record of a title. Titles are indexed from 0, so title 0 has records 1 (P) and 2 (Q) and
// title 1 has 3 and 4; the numbering here must stay in step with that of `kSegmentoQ`. `SeuNumero`
// goes out twice, as a number in columns 63 to 73 and as text in 196 to 220.
const Campo kSegmentoP[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"0001"},
    {8, 8, N, u"3"},
    {9, 13, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(2 * c.indice + 1); }},
    {14, 14, T, u"P"},
    {15, 15, T},
    {16, 17, N, nullptr, movimento},
    {18, 22, N, nullptr, [](const C& c) -> bsValor { return conta(c).CodigoAgencia; }},
    {23, 23, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoAgencia; }},
    {24, 35, N, nullptr, [](const C& c) -> bsValor { return conta(c).NumeroConta; }},
    {36, 36, N, nullptr, [](const C& c) -> bsValor { return conta(c).DigitoConta; }},
    {37, 37, N, nullptr, digitoAgenciaConta},
    {38, 46, T},
    {47, 57, N, nullptr, [](const C& c) -> bsValor { return c.titulo.NossoNumero; }},
    {58, 60, N, u"111"},
    {61, 62, N, nullptr, emissao},
    {63, 73, N, nullptr, [](const C& c) -> bsValor { return c.titulo.SeuNumero; }},
    {74, 77, T},
    {78, 85, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAAAA(c.titulo.DataVencimento); }},
    {86, 100, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorDocumento); }},
    {101, 105, N},
    {106, 106, T},
    {107, 108, N, nullptr, especie},
    {109, 109, T, nullptr, [](const C& c) -> bsValor { return bsValor::Caractere(c.titulo.AceiteDocumento == adSim ? u'A' : u'N'); }},
    {110, 117, N, nullptr, [](const C& c) -> bsValor { return bsDataDDMMAAAA(c.titulo.DataDocumento); }},
    {118, 118, N, nullptr, [](const C& c) -> bsValor { return bsValor::Caractere(temJuros(c) ? u'1' : u'4'); }},
    {119, 126, N, nullptr, [](const C& c) -> bsValor { return temJuros(c) ? dataOuZeros(c.titulo.DataMoraJuros) : bsValor(); }},
    {127, 141, N, nullptr, [](const C& c) -> bsValor { return temJuros(c) ? bsCentavos(c, c.titulo.ValorMoraJuros) : bsValor(); }},
    {142, 142, N, nullptr, [](const C& c) -> bsValor { return bsValor::Caractere(temDesconto(c) ? u'1' : u'0'); }},
    {143, 150, N, nullptr, [](const C& c) -> bsValor { return temDesconto(c) ? dataOuZeros(c.titulo.DataDesconto) : bsValor(); }},
    {151, 165, N, nullptr, [](const C& c) -> bsValor { return temDesconto(c) ? bsCentavos(c, c.titulo.ValorDesconto) : bsValor(); }},
    {166, 180, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorIOF); }},
    {181, 195, N, nullptr, [](const C& c) -> bsValor { return bsCentavos(c, c.titulo.ValorAbatimento); }},
    {196, 220, T, nullptr, [](const C& c) -> bsValor { return c.titulo.SeuNumero; }},
    {221, 221, N, nullptr, [](const C& c) -> bsValor {
         // Takes the same date and test as the period in the next field; changing only one of them
         // would let code and days disagree.
         return bsValor::Caractere(depoisDoVencimento(c, c.titulo.DataProtesto) ? u'1' : u'3');
     }},
    {222, 223, N, nullptr, [](const C& c) -> bsValor {
         // A period too long throws from inside the field's function, which stops the whole
         // remittance and not just this title.
         return prazo(c, c.titulo.DataProtesto, 2, "protesto");
     }},
    {224, 224, N, nullptr, [](const C& c) -> bsValor { return bsValor::Caractere(depoisDoVencimento(c, c.titulo.DataBaixa) ? u'1' : u'2'); }},
    {225, 227, N, nullptr, [](const C& c) -> bsValor {
         // The write-off period has three columns, so it may reach 999 days where protest stops at
         // 99.
         return prazo(c, c.titulo.DataBaixa, 3, "baixa");
     }},
    {228, 229, N, u"09"},
    {230, 240, T},
};

// Second record of a title, carrying the payer. It takes its occurrence code from `movimento`, as
// segment P does, so both halves of a title ask for the same operation.
const Campo kSegmentoQ[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"0001"},
    {8, 8, N, u"3"},
    {9, 13, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(2 * c.indice + 2); }},
    {14, 14, T, u"Q"},
    {15, 15, T},
    {16, 17, N, nullptr, movimento},
    {18, 18, N, nullptr, tipoSacado},
    {19, 33, N, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.NumeroCPFCGC; }},
    {34, 73, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Nome; }},
    {74, 113, T, nullptr, [](const C& c) -> bsValor { return bsEnderecoCnab(c.titulo.Sacado.Endereco); }},
    {114, 128, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Bairro; }},
    {129, 136, bsAjuste::EsquerdaZeros, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.CEP.Texto(); }},
    {137, 151, T, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Cidade; }},
    {152, 153, bsAjuste::DireitaBrancos, nullptr, [](const C& c) -> bsValor { return c.titulo.Sacado.Endereco.Estado.Texto(); }},
    {154, 154, N, u"0"},
    {155, 169, N},
    {170, 240, T},
};

// The count covers two segments a title plus the lot's own header and trailer: three titles give 2
// * 3 + 2 = 8.
const Campo kTrailerLote[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"0001"},
    {8, 8, N, u"5"},
    {9, 17, T},
    {18, 23, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(2 * c.cobranca.Titulos.Count() + 2); }},
    {24, 29, N},
    {30, 46, N},
    {47, 69, T},
    {70, 75, N},
    {76, 92, N},
    {93, 240, T},
};

// Adds the file header and this trailer to the lot's count, so three titles give 10 records. With
// the largest lot the count is 100002, which still fits the six columns.
const Campo kTrailerArquivo[] = {
    {1, 3, N, u"104"},
    {4, 7, N, u"9999"},
    {8, 8, N, u"9"},
    {9, 17, T},
    {18, 23, N, u"000001"},
    {24, 29, N, nullptr, [](const C& c) -> bsValor { return bsValor::Numero(2 * c.cobranca.Titulos.Count() + 4); }},
    {30, 240, T},
};

void verificarBanco(const TbsTitulo& titulo)
{
    // The usual three-digit code is compared directly. Any other is first fitted to a width of
    // three, so that the way it was typed does not decide the match; a title of another bank stops
    // the remittance.
    const QString& codigo = titulo.Cedente.ContaBancaria.Banco.Codigo();
    if (codigo.size() == 3 && codigo == kCodigo)
        return; // three digits are their own field
    bsTexto banco;
    bsFormatarCampoEm(banco, codigo, 3, false, u'0');
    if (!(banco == kCodigo))
        throw cg::Error(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                            .arg(titulo.NossoNumero, kCodigo, kNome));
}

TTipoInscricao tipoInscricao(QChar c)
{
    // A character other than 1 or 2, a blank included, becomes `tiOutro` and does not stop the
    // reading.
    return c == u'1' ? tiPessoaFisica : c == u'2' ? tiPessoaJuridica : tiOutro;
}

TTipoOcorrencia ocorrenciaRetorno(int codigo)
{
    // Some codes share a meaning for the program: 3 and 30 are both a refused registration, 6 and
    // 17 both a payment. A code not listed becomes `toRetornoOutrasOcorrencias`, so an unfamiliar
    // one does not make the rest of the file unreadable.
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: case 30: return toRetornoRegistroRecusado;
    case 6: case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

void lerSegmentoT(TbsTitulo& t, const bsRegistroLido& r)
{
    // The columns are those of the return and do not mirror segment P: `SeuNumero` is at 59 to 69
    // here but at 63 to 73 there.
    t.TipoOcorrencia = ocorrenciaRetorno(r.inteiro(16, 17));
    t.NossoNumero = r.texto(47, 56);
    t.SeuNumero = r.texto(59, 69);
    t.DataVencimento = r.dataDDMMAAAA(74, 81);
    t.ValorDocumento = r.centavos(82, 96);
    t.Sacado.TipoInscricao = tipoInscricao(r.caractere(133));
    t.Sacado.NumeroCPFCGC = r.texto(134, 148);
    t.Sacado.Nome = r.aparado(149, 188);
    t.ValorDespesaCobranca = r.centavos(199, 213);
    t.MotivoRejeicaoComando = r.texto(214, 223);
    // The values of segment U belong to this title only: a T without its U leaves them empty.
    t.ValorMoraJuros = t.ValorDesconto = t.ValorAbatimento = t.ValorIOF = Currency();
    t.ValorOutrasDespesas = t.ValorOutrosCreditos = Currency();
    t.DataCredito = QDateTime();
}

void lerSegmentoU(TbsTitulo& t, const bsRegistroLido& r)
{
    // Must run after `lerSegmentoT`, which clears the same seven fields that are filled here; in
    // the reverse order the amounts and the credit date would be erased.
    t.ValorMoraJuros = r.centavos(18, 32);
    t.ValorDesconto = r.centavos(33, 47);
    t.ValorAbatimento = r.centavos(48, 62);
    t.ValorIOF = r.centavos(63, 77);
    t.ValorOutrasDespesas = r.centavos(108, 122);
    t.ValorOutrosCreditos = r.centavos(123, 137);
    t.DataCredito = r.dataDDMMAAAA(146, 153);
}

QString segmento(const bsLinha& linha)
{
    // Index 13 is column 14, as `mid` counts from 0 and the record layouts from 1. The text serves
    // only to quote the segment in an error message.
    return linha.mid(13, 1);
}

bool segmentoE(const bsLinha& linha, char16_t segmento)
{
    // The size is tested first so that a line too short for column 14 counts as no match instead
    // of being read past its end.
    return linha.size() > 13 && linha.at(13) == segmento;
}

} // namespace

bool bsGerarRemessaCNAB240(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa)
{
    const TbsTituloList& titulos = ACobranca.Titulos;
    // The headers are filled from the first title, so an empty list must be refused before it is
    // accessed.
    if (titulos.Count() == 0)
        throw cg::Error(QStringLiteral("Não há títulos para gerar remessa"));
    // The file holds one lot, whose records are numbered in five digits: two segments a title
    // leave room for 49,999 titles. More would repeat record numbers the bank reads as one.
    if (titulos.Count() > kTitulosLote)
        throw cg::Error(QStringLiteral("A remessa CNAB 240 do banco 104 comporta até %1 títulos (um lote); esta "
                                       "cobrança tem %2. Divida os títulos em mais de um arquivo remessa")
                            .arg(kTitulosLote)
                            .arg(titulos.Count()));
    // The beneficiary and account of both headers come from this title. Its bank is checked before
    // any record is produced, so a wrong first title leaves the output untouched.
    const TbsTitulo& primeiro = *titulos[0];
    verificarBanco(primeiro);
    // Two records for each title and four for the headers and trailers, the same sum the file
    // trailer declares.
    Remessa.Reservar(2 * titulos.Count() + 4, kTamanho);
    char registro[kTamanho];
    // One buffer serves every record. `Registro` receives only a view of it, and the next call
    // overwrites those bytes.
    const auto montar = [&](const bsModeloRegistro<C>& modelo, const TbsTitulo& titulo, int indice) {
        modelo.Montar(registro, {ACobranca, titulo, indice});
        Remessa.Registro(QByteArrayView(registro, kTamanho));
    };
    montar(bsModeloRegistro<C>(kTamanho, kCabecalhoArquivo), primeiro, 0);
    montar(bsModeloRegistro<C>(kTamanho, kCabecalhoLote), primeiro, 0);
    // The segment models are built once, outside the loop, because every title uses them; those of
    // the headers and trailers serve a single record each.
    const bsModeloRegistro<C> p(kTamanho, kSegmentoP), q(kTamanho, kSegmentoQ);
    bsPercorrerTitulos(titulos, [&](const TbsTitulo& titulo, int i) {
        // Each title is checked just before its own records. A title of another bank further down
        // therefore throws when the records before it have already gone to `Remessa`.
        verificarBanco(titulo);
        // P must come before Q: the record numbers 2 * i + 1 and 2 * i + 2 are computed from the
        // index and match the file only in this order.
        montar(p, titulo, i);
        montar(q, titulo, i);
    });
    // The title passed here just completes the context: the trailers' functions read only the
    // charge, for its number of titles.
    montar(bsModeloRegistro<C>(kTamanho, kTrailerLote), primeiro, 0);
    montar(bsModeloRegistro<C>(kTamanho, kTrailerArquivo), primeiro, 0);
    return true;
}

bool bsLerRetornoCNAB240(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno)
{
    // The old titles go before anything is checked, so a refused file does not leave them in the
    // list.
    ACobranca.Titulos.Clear();
    if (Retorno.isEmpty())
        bsFalharRetornoVazio();
    const bsLinha primeira = Retorno.first();
    // The layout is recorded as `laOutro` before throwing, so the caller can still see why the
    // file was not accepted. Only the first line is measured here; the others are checked as they
    // are reached.
    if (primeira.size() != kTamanho) {
        ACobranca.LayoutArquivo = laOutro;
        throw cg::Error(QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = %1 bytes")
                            .arg(primeira.size()));
    }
    ACobranca.LayoutArquivo = laCNAB240;

    const bsRegistroLido cabecalho(primeira, 1);
    if (cabecalho.caractere(143) != u'2')
        throw cg::Error(ACobranca.NomeArquivo
                        + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (cabecalho.texto(1, 3) != kCodigo)
        bsFalharBancoRetorno(kCodigo, kNome);
    if (cabecalho.caractere(8) != u'0')
        throw cg::Error(QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança "
                                       "com layout CNAB240"));
    // What the header says of every title; each pair of segments fills the rest of its own title.
    TbsTitulo modelo;
    TbsCedente& cedente = modelo.Cedente;
    // These fields stand in the columns where `kCabecalhoArquivo` writes them, so a change to that
    // table's layout has to be weighed here too. The joint digit of agency and account, column 72,
    // is not read.
    cedente.ContaBancaria.Banco.SetCodigo(cabecalho.texto(1, 3));
    cedente.TipoInscricao = tipoInscricao(cabecalho.caractere(18));
    cedente.NumeroCPFCGC = cabecalho.texto(19, 32);
    cedente.CodigoCedente = cabecalho.texto(33, 48);
    cedente.ContaBancaria.CodigoAgencia = cabecalho.texto(53, 57);
    cedente.ContaBancaria.DigitoAgencia = cabecalho.texto(58, 58);
    cedente.ContaBancaria.NumeroConta = cabecalho.texto(59, 70);
    cedente.ContaBancaria.DigitoConta = cabecalho.texto(71, 71);
    cedente.Nome = cabecalho.aparado(73, 102);

    const int total = bsLinhasDoRetorno(Retorno);
    if (total < 2 || Retorno.at(1).mid(8, 3) != u"T01")
        throw cg::Error(QStringLiteral("Este não é um lote de retorno de cobrança"));
    bsVerificarTamanho(Retorno.at(1), 2, kTamanho);
    const bsRegistroLido lote(Retorno.at(1), 2);
    // The file's number and date are taken from the lot header, in the columns where
    // `kCabecalhoLote` puts them, not from the file header.
    ACobranca.NumeroArquivo = lote.inteiro(184, 191);
    ACobranca.DataArquivo = lote.dataDDMMAAAA(192, 199);

    // The last two lines are the lot trailer and the file trailer.
    if (total < 4)
        throw cg::Error(QStringLiteral("O arquivo retorno não tem os registros trailer de lote e de arquivo. "
                                       "O arquivo está incompleto ou danificado"));
    bsVerificarTrailer(Retorno.at(total - 2), total - 1, kTamanho, 8, u'5');
    bsVerificarTrailer(Retorno.at(total - 1), total, kTamanho, 8, u'9');
    // The lot trailer counts the records of the lot (its header, the segments and itself), the
    // file trailer every record of the file.
    bsVerificarContagem(bsRegistroLido(Retorno.at(total - 2), total - 1), 18, 23, total - 2,
                        QStringLiteral("registros no lote"));
    // With three titles the file has 10 lines, so the lot trailer is checked against 8 and this
    // one against 10, the same sums the remittance writes.
    bsVerificarContagem(bsRegistroLido(Retorno.at(total - 1), total), 24, 29, total, QStringLiteral("registros"));

    const int fimDetalhes = total - 2; // index of the lot trailer
    bsTextosRepetidos repetidos;
    // The step is left to the body, which moves two lines at a time. With only headers and
    // trailers `fimDetalhes` is 2, so the loop does not run and the list stays empty.
    for (int n = 2; n < fimDetalhes;) {
        const bsLinha linha = Retorno.at(n);
        if (!segmentoE(linha, u'T'))
            throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno: segmento \"%2\" inesperado. Cada título do "
                                           "retorno de cobrança é um segmento T seguido do seu segmento U")
                                .arg(n + 1)
                                .arg(segmento(linha)));
        bsVerificarTamanho(linha, n + 1, kTamanho);
        // The segments are numbered in the lot from 1 (the lot header is line 2).
        bsVerificarSequencia(linha, n + 1, 9, 13, n - 1);
        // A title without its U would lose its interest, discount and credit date.
        if (n + 1 >= fimDetalhes || !segmentoE(Retorno.at(n + 1), u'U'))
            throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno: o segmento T não é seguido do seu segmento U. "
                                           "O arquivo está incompleto ou danificado")
                                .arg(n + 1));
        // The test above kept n + 1 below `fimDetalhes`, so this line is a segment and not the lot
        // trailer.
        const bsLinha u = Retorno.at(n + 1);
        bsVerificarTamanho(u, n + 2, kTamanho);
        // U is numbered one after its T: the second pair, at n = 4, must carry 3 and 4.
        bsVerificarSequencia(u, n + 2, 9, 13, n);
        auto titulo = std::make_unique<TbsTitulo>();
        // Only the beneficiary differs from a new title in the header's model.
        titulo->Cedente.Assign(modelo.Cedente);
        lerSegmentoT(*titulo, bsRegistroLido(linha, n + 1, &repetidos));
        lerSegmentoU(*titulo, bsRegistroLido(u, n + 2, &repetidos));
        n += 2;
        // The title joins the list, which takes ownership, only after both segments were read; an
        // error in its U leaves no half-filled title behind.
        ACobranca.Titulos.Add(std::move(titulo));
    }
    // The segments' sequence shows a record missing in the middle of the lot, not after its last
    // pair: only a trailer's count does. A file whose trailers count nothing may have lost its
    // last titles, and is refused.
    if (bsContagemEmBranco(bsRegistroLido(Retorno.at(total - 2), total - 1), 18, 23)
        && bsContagemEmBranco(bsRegistroLido(Retorno.at(total - 1), total), 24, 29))
        throw cg::Error(QStringLiteral("Os trailers do arquivo retorno não informam a quantidade de registros: não "
                                       "é possível saber se faltam os últimos títulos. O arquivo está incompleto "
                                       "ou danificado"));
    // A count in just one of the two trailers is enough to get here. Every refusal is an
    // exception, and since the check above comes after the loop, titles already added are still in
    // the list when it throws.
    return true;
}
