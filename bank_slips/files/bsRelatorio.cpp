/*
 * Turns a collection of bank slips into a plain-text report, returned as a list of strings.
 * bsGerarRelatorio writes the file's data between two rules of equal signs, then calls titulo for
 * the titles in list order, and titulo calls pessoa for the CEDENTE and the SACADO blocks. They
 * all append to one QStringList passed by reference, so the order of the calls is the order of the
 * printed text. Optional fields pass through linhaSe, which leaves out a value that counts as
 * empty, so titles can differ in length.
 */
#include "bank_slips/files/bsRelatorio.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsRegistroCnab.h"
#include "platform/core/Formats.h"

namespace {

// The document masks: eleven digits of a CPF, fourteen of a CNPJ, eight of a postal code.
const QString kMascaraCPF = QStringLiteral("!###\\.###\\.###\\-##;0; ");
const QString kMascaraCNPJ = QStringLiteral("!##\\.###\\.###\\/####\\-##;0; ");
const QString kMascaraCEP = QStringLiteral("#####\\-###;0; ");

// data, valor and texto are handed to linhaSe as its formatter, so each takes the type of the
// field and returns the text to print after the label.
QString data(const QDateTime& valor) { return bsDataTexto(valor); }
QString valor(const Currency& v) { return bsValorTexto(v.ToDouble()); }

// The preenchido overloads decide by type what counts as filled. A text made of blanks alone is
// empty, since it is trimmed before the test.
bool preenchido(const QString& texto) { return !texto.trimmed().isEmpty(); }
bool preenchido(const QDateTime& d) { return !bsDataZero(d); }
// The comparison is strict, so an amount equal to a default Currency, or below it, gets no line.
bool preenchido(const Currency& v) { return v > Currency(); }

// Appends label and value as one line, or nothing when the value is empty; the formatter runs just
// in the first case. An overload of preenchido for a further type has to stand above this
// template, because the lookup of unqualified names sees those declared before it. The label is
// decoded as UTF-8 because labels carry accents.
template <class V, class F>
void linhaSe(QStringList& r, const char* rotulo, const V& v, F formato)
{
    if (preenchido(v))
        r.append(QString::fromUtf8(rotulo) + formato(v));
}

// Returns the text untouched: blanks around a filled value are ignored by the test in linhaSe but
// still printed.
QString texto(const QString& t) { return t; }

// Gives the wording for the occurrence of a title. Remittance values describe what is asked of the
// bank, return values what the bank reports.
QString ocorrencia(TTipoOcorrencia o)
{
    switch (o) {
    case toRemessaRegistrar: return QStringLiteral("Registrar o título no banco");
    case toRemessaBaixar: return QStringLiteral("Baixar o título no banco");
    case toRemessaDebitarEmConta: return QStringLiteral("Debitar em conta");
    case toRemessaConcederAbatimento: return QStringLiteral("Conceder abatimento");
    case toRemessaCancelarAbatimento: return QStringLiteral("Cancelar abatimento");
    case toRemessaConcederDesconto: return QStringLiteral("Conceder desconto");
    case toRemessaCancelarDesconto: return QStringLiteral("Cancelar desconto");
    case toRemessaAlterarVencimento: return QStringLiteral("Alterar vencimento");
    case toRemessaProtestar: return QStringLiteral("Protestar o título");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("Cancelar instrução de protesto");
    case toRemessaDispensarJuros: return QStringLiteral("Dispensar juros");
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("Alterar nome e endereço do sacado");
    case toRemessaOutrasOcorrencias: return QStringLiteral("Outras ocorrências de remessa");
    case toRetornoRegistroConfirmado: return QStringLiteral("Registro do título foi confirmado");
    case toRetornoRegistroRecusado: return QStringLiteral("Registro do título foi recusado");
    case toRetornoComandoRecusado: return QStringLiteral("Comando recusado");
    case toRetornoLiquidado: return QStringLiteral("O título foi liquidado");
    case toRetornoBaixado: return QStringLiteral("O título foi baixado");
    case toRetornoRecebimentoInstrucaoBaixar: return QStringLiteral("Recebimento de instrução para baixar título");
    case toRetornoBaixaOuLiquidacaoEstornada: return QStringLiteral("Baixa / liquidação estornada");
    case toRetornoTituloEmSer: return QStringLiteral("Título em ser");
    case toRetornoRecebimentoInstrucaoConcederAbatimento:
        return QStringLiteral("Recebimento de instrução para conceder abatimento");
    case toRetornoAbatimentoConcedido: return QStringLiteral("Abatimento concedido");
    case toRetornoRecebimentoInstrucaoCancelarAbatimento:
        return QStringLiteral("Recebimento de instrução para cancelar abatimento");
    case toRetornoAbatimentoCancelado: return QStringLiteral("Abatimento cancelado");
    case toRetornoRecebimentoInstrucaoConcederDesconto:
        return QStringLiteral("Recebimento de instrução para conceder desconto");
    case toRetornoDescontoConcedido: return QStringLiteral("Desconto concedido");
    case toRetornoRecebimentoInstrucaoCancelarDesconto:
        return QStringLiteral("Recebimento de instrução para cancelar desconto");
    case toRetornoDescontoCancelado: return QStringLiteral("Desconto cancelado");
    case toRetornoRecebimentoInstrucaoAlterarDados: return QStringLiteral("Recebimento de instrução para alterar dados");
    case toRetornoDadosAlterados: return QStringLiteral("Dados alterados");
    case toRetornoRecebimentoInstrucaoAlterarVencimento:
        return QStringLiteral("Recebimento de instrução para alterar vencimento");
    case toRetornoVencimentoAlterado: return QStringLiteral("Vencimento alterado");
    case toRetornoRecebimentoInstrucaoProtestar: return QStringLiteral("Recebimento de instrução para protestar título");
    case toRetornoProtestado: return QStringLiteral("Título protestado");
    case toRetornoRecebimentoInstrucaoSustarProtesto:
        return QStringLiteral("Recebimento de instrução para sustar protesto");
    case toRetornoProtestoSustado: return QStringLiteral("Protesto sustado");
    case toRetornoDebitoEmConta: return QStringLiteral("Debitado em conta");
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado:
        return QStringLiteral("Recebimento de instrução para alterar nome do sacado");
    case toRetornoNomeSacadoAlterado: return QStringLiteral("Nome do sacado alterado");
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
        return QStringLiteral("Recebimento instrução para alterar endereço do sacado");
    case toRetornoEnderecoSacadoAlterado: return QStringLiteral("Endereço do sacado alterado");
    case toRetornoEncaminhadoACartorio: return QStringLiteral("Título encaminhado para cartório");
    case toRetornoRetiradoDeCartorio: return QStringLiteral("Título retirado do cartório");
    case toRetornoRecebimentoInstrucaoDispensarJuros: return QStringLiteral("Recebimento de instrucão para dispensar juros");
    case toRetornoJurosDispensados: return QStringLiteral("Juros dispensados");
    case toRetornoManutencaoTituloVencido: return QStringLiteral("Manutenção de título vencido");
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
        return QStringLiteral("Recebimento de instrução para alterar tipo de cobrança");
    case toRetornoTipoCobrancaAlterado: return QStringLiteral("Tipo de cobrança alterado");
    case toRetornoDespesasProtesto: return QStringLiteral("Despesas com protesto");
    case toRetornoDespesasSustacaoProtesto: return QStringLiteral("Despesas com sustação de protesto");
    case toRetornoProtestoOuSustacaoEstornado: return QStringLiteral("Protesto ou sustação estornado");
    case toRetornoDebitoTarifas: return QStringLiteral("Débito de tarifas");
    case toRetornoOutrasOcorrencias: return QStringLiteral("Outra ocorrência de retorno");
    // An enumerator without a case lands here, so a newly added one prints this text until it gets
    // its own wording.
    default: return QStringLiteral("Outra ocorrência não identificada");
    }
}

// Writes one party of a title: the name line in every case, then address and bank account when
// there is something to show. The labels start with a blank, which indents them under the CEDENTE
// or SACADO heading while the colons stay in the column that titulo uses.
void pessoa(QStringList& r, const TbsPessoa& p)
{
    // The kind of registration picks both the label and the mask of the number.
    switch (p.TipoInscricao) {
    case tiPessoaFisica:
        r.append(QStringLiteral(" Nome / CPF      : ") + p.Nome + QStringLiteral(" / ")
                 + AplicarMascara(p.NumeroCPFCGC, kMascaraCPF));
        break;
    case tiPessoaJuridica:
        r.append(QStringLiteral(" Nome / CNPJ     : ") + p.Nome + QStringLiteral(" / ")
                 + AplicarMascara(p.NumeroCPFCGC, kMascaraCNPJ));
        break;
    // With neither kind known there is no mask to choose, so the number prints as it is stored.
    default:
        r.append(QStringLiteral(" Nome / Inscrição: ") + p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC);
        break;
    }
    const TbsEndereco& e = p.Endereco;
    // The parts are joined to test them at once: a single non-blank part is enough for the line.
    // The separators then print even around empty parts, so an address with just the city "Natal"
    // still shows the hyphens before and after it.
    if (preenchido(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado + e.CEP))
        r.append(QStringLiteral(" Endereço        : ") + e.Rua + u' ' + e.Numero + u' ' + e.Complemento
                 + QStringLiteral(" - ") + e.Bairro + QStringLiteral(" - ") + e.Cidade + QStringLiteral(" - ")
                 + e.Estado + QStringLiteral(" - ") + AplicarMascara(e.CEP, kMascaraCEP));
    const TbsContaBancaria& c = p.ContaBancaria;
    // The bank code alone decides this line; an agency or account without it is not shown. Agency,
    // account and digit are trimmed so that padding leaves no gaps: "1234 ", "567 " and "8" give
    // "1234 / 567-8".
    if (preenchido(c.Banco.Codigo()))
        r.append(QStringLiteral(" Banco/Ag./Conta : ") + c.Banco.Codigo() + u'-' + c.Banco.Digito()
                 + QStringLiteral(" - ") + c.Banco.Nome() + QStringLiteral(" / ") + c.CodigoAgencia.trimmed()
                 + QStringLiteral(" / ") + c.NumeroConta.trimmed() + u'-' + c.DigitoConta.trimmed());
}

// Writes the block of one title, from a blank line to a rule of 80 hyphens. Labels are padded so
// that the colon falls in column 18; a new label needs the same width to stay aligned.
void titulo(QStringList& r, const TbsTitulo& t)
{
    r.append(QString());
    r.append(QStringLiteral("Tipo ocorrência  : ") + ocorrencia(t.TipoOcorrencia));
    linhaSe(r, "Motivo rejeição  : ", t.MotivoRejeicaoComando, texto);
    linhaSe(r, "Seu número       : ", t.SeuNumero, texto);
    // The check digit is asked for and appended just when the account's ImprimirDigitoBoleto is 1.
    // With any other value the number stands alone, without the hyphen.
    if (preenchido(t.NossoNumero))
        r.append(QStringLiteral("Nosso número     : ") + t.NossoNumero
                 + (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1 ? u'-' + t.DigitoNossoNumero() : QString()));
    linhaSe(r, "Carteira         : ", t.Carteira, texto);
    linhaSe(r, "Número documento : ", t.NumeroDocumento, texto);
    linhaSe(r, "Data documento   : ", t.DataDocumento, data);
    linhaSe(r, "Data vencimento  : ", t.DataVencimento, data);
    linhaSe(r, "Data ocorrência  : ", t.DataOcorrencia, data);
    linhaSe(r, "Data crédito     : ", t.DataCredito, data);
    // Written without a test, so a title with a zero amount still shows its value.
    r.append(QStringLiteral("Valor documento  : ") + valor(t.ValorDocumento));
    linhaSe(r, "Despesa cobrança : ", t.ValorDespesaCobranca, valor);
    linhaSe(r, "Abatimento até   : ", t.DataAbatimento, data);
    linhaSe(r, "Valor abatimento : ", t.ValorAbatimento, valor);
    // The date changes what the amount is called: with DataDesconto set, the limit date and a
    // daily discount take two lines; without it, the same field prints as one plain discount.
    if (preenchido(t.ValorDesconto)) {
        if (preenchido(t.DataDesconto)) {
            r.append(QStringLiteral("Desconto até     : ") + data(t.DataDesconto));
            r.append(QStringLiteral("Vr. desconto/dia : ") + valor(t.ValorDesconto));
        } else {
            r.append(QStringLiteral("Valor desconto   : ") + valor(t.ValorDesconto));
        }
    }
    // Interest follows the pattern of the discount: a start date makes the amount a daily one, and
    // no date makes it a single sum.
    if (preenchido(t.ValorMoraJuros)) {
        if (preenchido(t.DataMoraJuros)) {
            r.append(QStringLiteral("Juros a partir de: ") + data(t.DataMoraJuros));
            r.append(QStringLiteral("Valor juros/dia  : ") + valor(t.ValorMoraJuros));
        } else {
            r.append(QStringLiteral("Valor mora/juros : ") + valor(t.ValorMoraJuros));
        }
    }
    linhaSe(r, "Outros acréscimos: ", t.ValorOutrosCreditos, valor);
    linhaSe(r, "Valor IOF        : ", t.ValorIOF, valor);
    // The credited amount is computed here, not read from a field, and appears just when there is
    // a credit date. A document of 100.00 with a charge of 2.00, a discount of 10.00 and interest
    // of 1.50 gives 89.50. ValorIOF is not part of the sum, and ValorOutrasDespesas is subtracted
    // without having a line of its own.
    if (preenchido(t.DataCredito))
        r.append(QStringLiteral("Valor do crédito : ")
                 + valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto
                         + t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas));
    linhaSe(r, "Protestar em     : ", t.DataProtesto, data);
    linhaSe(r, "Baixar em        : ", t.DataBaixa, data);
    r.append(QStringLiteral("CEDENTE"));
    pessoa(r, t.Cedente);
    // Code and digit are tested together, so either one is enough; the hyphen is printed even if
    // the other is blank.
    if (preenchido(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente))
        r.append(QStringLiteral(" Código cedente  : ") + t.Cedente.CodigoCedente.trimmed() + u'-'
                 + t.Cedente.DigitoCodigoCedente.trimmed());
    r.append(QStringLiteral("SACADO"));
    pessoa(r, t.Sacado);
    // The instructions become one entry of the list with CR LF inside, so the number of entries is
    // not the number of printed lines. Instructions that are all blank join to mere whitespace and
    // are skipped with their heading.
    const QString instrucoes = t.Instrucoes.join(QStringLiteral("\r\n"));
    if (preenchido(instrucoes)) {
        r.append(QStringLiteral("<INSTRUÇÕES>     :"));
        r.append(instrucoes);
    }
    r.append(QString());
    r.append(QString(80, u'-'));
}

} // namespace

// Builds the whole report from the collection's current state. Without titles the result is the
// nine entries of the heading.
QStringList bsGerarRelatorio(const TbsCobranca& ACobranca)
{
    QStringList r;
    r.append(QString(80, u'='));
    r.append(QString());
    r.append(QStringLiteral("Nome do arquivo  : ") + ACobranca.NomeArquivo);
    r.append(QStringLiteral("Número do arquivo: ") + QString::number(ACobranca.NumeroArquivo));
    const QDateTime& d = ACobranca.DataArquivo;
    // A missing date still takes its line: bsDataOuZero supplies the day, and the time is set to
    // midnight instead of being taken from a date that holds none.
    r.append(QStringLiteral("Data do arquivo  : ")
             + cg::dateTimeToStr(QDateTime(bsDataOuZero(d), bsDataZero(d) ? QTime(0, 0) : d.time())));
    // Layout and movement each have a default branch, so a value without a case, such as laOutro,
    // prints "Outro" and the heading keeps its number of lines.
    switch (ACobranca.LayoutArquivo) {
    case laCNAB240: r.append(QStringLiteral("Layout do arquivo: CNAB240")); break;
    case laCNAB400: r.append(QStringLiteral("Layout do arquivo: CNAB400")); break;
    default: r.append(QStringLiteral("Layout do arquivo: Outro")); break;
    }
    switch (ACobranca.TipoMovimento) {
    case tmRemessa: r.append(QStringLiteral("Tipo de movimento: Remessa")); break;
    case tmRetorno: r.append(QStringLiteral("Tipo de movimento: Retorno")); break;
    case tmRemessaTeste: r.append(QStringLiteral("Tipo de movimento: Remessa - Teste")); break;
    case tmRetornoTeste: r.append(QStringLiteral("Tipo de movimento: Retorno - Teste")); break;
    default: r.append(QStringLiteral("Tipo de movimento: Outro")); break;
    }
    r.append(QString());
    r.append(QString(80, u'='));
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i)
        titulo(r, *ACobranca.Titulos[i]);
    return r;
}

// Member form of bsGerarRelatorio, for callers that hold the collection.
QStringList TbsCobranca::Relatorio() const
{
    return bsGerarRelatorio(*this);
}
