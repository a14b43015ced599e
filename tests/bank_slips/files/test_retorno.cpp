// Return files written by hand: what each reader takes from them, the code maps, the dispatch
// messages, and input that must be refused with a message rather than crash, hang or lose titles.
#include "bsArquivosTeste.h"

#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsCnab240Caixa.h"
#include "bank_slips/files/bsCnab400Caixa.h"
#include "bank_slips/files/bsRegistroCnab.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Set as NomeArquivo before a reading and used again in the expected messages that begin with the
// file's name, so the two can't drift apart. Tests that go through the disk also use it as the
// name inside their temporary folder.
const QString kNome = QStringLiteral("retorno.ret");

// Loads a sample anew on each call and returns it by value, so a test may cut or overwrite its
// copy without touching what another case reads.
QStringList linhas(const char* arquivo)
{
    return bsCarregarLinhas(bsDados(QString::fromLatin1(arquivo)));
}

// Line `linha` (from 1) cut to `tamanho` characters.
QStringList cortar(QStringList l, int linha, int tamanho)
{
    // `l` is the function's own copy, so the caller's list stays whole. `linha` must exist in the
    // list. A line already shorter than `tamanho` stays as it is, because truncate only shortens.
    l[linha - 1].truncate(tamanho);
    return l;
}

// `texto` written over line `linha` (from 1) at position `de` (from 1).
QStringList alterar(QStringList l, int linha, int de, const QString& texto)
{
    // Exactly as many characters are taken out as are put in, so the record keeps its length and
    // the later fields keep their positions. With `de` 77 and "001", indexes 76 to 78 are
    // replaced. A text narrower than the field would leave the field's last characters from the
    // sample.
    l[linha - 1].replace(de - 1, texto.size(), texto);
    return l;
}

// Outcome of one reading. A refusal shows as text in `erro`, with `resultado` still false. A
// reading that returns false without refusing the file leaves both `resultado` false and `erro`
// empty, which is why tests check the two separately.
struct Leitura {
    // Held by pointer so that a Leitura can be returned by value while the collection stays at one
    // address.
    std::unique_ptr<TbsCobranca> cobranca = std::make_unique<TbsCobranca>();
    bool resultado = false;
    QString erro;
};

// Turns a cg::Error into `erro` so that tests can compare messages. Another kind of exception is
// not caught here and makes the running test fail.
Leitura ler(const QStringList& retorno)
{
    Leitura r;
    // Set before the reading because some of the refusal messages start with this name.
    r.cobranca->NomeArquivo = kNome;
    try {
        r.resultado = bsLerRetornoLinhas(*r.cobranca, retorno);
    } catch (const cg::Error& e) {
        // The collection is kept even after a refusal, so that tests can look at the titles and
        // the layout it was left with.
        r.erro = e.message();
    }
    return r;
}

// `conteudo` written to the file `caminho`.
bool gravar(const QString& caminho, const QByteArray& conteudo)
{
    // WriteOnly empties a file that already exists, which lets loops write different contents to
    // the same path. The file is closed when `f` goes out of scope at the return, before the
    // caller starts to read it. A short write gives false, and callers assert on the result.
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// The reference points into the collection owned by `r` and is valid only while `r` lives. The
// index is not checked here, so the count or the absence of an error should be asserted first.
const TbsTitulo& titulo(const Leitura& r, int i) { return *r.cobranca->Titulos[i]; }

// A reading into a collection that already holds one title, numbered ANTERIOR.
Leitura lerSobreAnterior(const QStringList& retorno)
{
    Leitura r;
    TbsTitulo anterior;
    anterior.NossoNumero = QStringLiteral("ANTERIOR");
    r.cobranca->Titulos.Add(anterior);
    r.cobranca->NomeArquivo = kNome;
    try {
        r.resultado = bsLerRetornoLinhas(*r.cobranca, retorno);
    } catch (const cg::Error& e) {
        r.erro = e.message();
    }
    return r;
}

// `linhas` inserted before the trailer(s), the counts and sequence numbers made to match the new
// length: every CNAB 400 record's sequence number, the segments' numbers in the lot and the lot
// and file counts of a CNAB 240 file.
QStringList inserirDetalhes(QStringList l, const QStringList& novas)
{
    // The layout is told by the length of the first line, so `l` must not be empty and its header
    // must be uncut.
    const bool cnab240 = l.first().size() == 240;
    // A CNAB 240 file closes with a lot trailer and then a file trailer; a CNAB 400 file has a
    // single trailer.
    const int trailers = cnab240 ? 2 : 1;
    // The size is taken again on each insertion, so the new lines end up in the order of `novas`,
    // right before the trailers.
    for (const QString& nova : novas)
        l.insert(l.size() - trailers, nova);
    // Computed after the insertions, since it must count the new lines too. The whole file is
    // counted, headers and trailers included: 8 lines give "000008".
    const QString total = QString::number(l.size()).rightJustified(6, u'0');
    if (cnab240) {
        // Positions 18 to 23 of the lot trailer count the lot's own lines, from lot header to lot
        // trailer. The file header and file trailer are left out, so a file of 8 lines gets
        // "000006" here and "000008" in the file trailer.
        l[l.size() - 2].replace(17, 6, QString::number(l.size() - 2).rightJustified(6, u'0'));
        l[l.size() - 1].replace(23, 6, total);
        // Starts at index 2, after the file header and the lot header, and stops before the two
        // trailers. The first segment gets "00001" in positions 9 to 13, so a segment's number is
        // its line number less two.
        for (int i = 2; i < l.size() - 2; ++i)
            l[i].replace(8, 5, QString::number(i - 1).rightJustified(5, u'0'));
    } else {
        // In CNAB 400 the numbering runs from 1 over the whole file, header and trailer included,
        // in positions 395 to 400. The trailer's number therefore equals the count of records, and
        // no separate count has to be written.
        for (int i = 0; i < l.size(); ++i)
            l[i].replace(394, 6, QString::number(i + 1).rightJustified(6, u'0'));
    }
    return l;
}

// The amounts of the first title of every hand-written return.
void esperarValores(const TbsTitulo& t)
{
    EXPECT_EQ(t.ValorDocumento, Currency(1234.56));
    EXPECT_EQ(t.ValorDespesaCobranca, Currency(2.50));
    EXPECT_EQ(t.ValorIOF, Currency(0.38));
    EXPECT_EQ(t.ValorAbatimento, Currency(1.00));
    EXPECT_EQ(t.ValorDesconto, Currency(0.50));
    EXPECT_EQ(t.ValorMoraJuros, Currency(0.75));
    EXPECT_EQ(t.ValorOutrosCreditos, Currency(0.10));
}

TEST(Retorno, Bank341Cnab400)
{
    const Leitura r = ler(linhas("retorno_341.ret"));
    ASSERT_EQ(r.erro, QString());
    ASSERT_TRUE(r.resultado);
    const TbsCobranca& c = *r.cobranca;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 17));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 2); // the record of type 4 adds no title
    const TbsTitulo& t = titulo(r, 0);
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO BOI GORDO LTDA"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("341"));
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, QStringLiteral("12345678000195"));
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("0057"));
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("12345"));
    EXPECT_EQ(t.Cedente.CodigoCedente, QStringLiteral("12345"));
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, QStringLiteral("7"));
    // The blanks that fill the field are part of the expected text: this reader does not trim
    // SeuNumero, while the name of the cedente above comes without padding.
    EXPECT_EQ(t.SeuNumero, QStringLiteral("OC-2025/0001             "));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("12345678"));
    EXPECT_EQ(t.Carteira, QStringLiteral("109"));
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    esperarValores(t);
    EXPECT_EQ(t.DataCredito.date(), QDate(2025, 3, 17));
    // Also kept at full width, 22 characters of name and 8 blanks. The CNAB 240 reader gives the
    // same name trimmed, so the two expectations must not be made alike.
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOAO DA SILVA PECUARIA        "));
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    const TbsTitulo& t2 = titulo(r, 1);
    EXPECT_EQ(t2.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(t2.EspecieDocumento, edOutros);
    EXPECT_EQ(t2.NossoNumero, QStringLiteral("00000009"));
    EXPECT_EQ(t2.ValorDocumento, Currency(250.0));
    // The cedente has to be filled in on later titles too, not just on the first one.
    EXPECT_EQ(t2.Cedente.Nome, QStringLiteral("FRIGORIFICO BOI GORDO LTDA"));
}

// The sample has eight lines: file header, lot header, two pairs of segments T and U, lot trailer,
// file trailer. Each pair yields one title, hence two titles from four detail lines.
TEST(Retorno, Bank104Cnab240)
{
    const Leitura r = ler(linhas("retorno_104_240.ret"));
    ASSERT_EQ(r.erro, QString());
    ASSERT_TRUE(r.resultado);
    const TbsCobranca& c = *r.cobranca;
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.NumeroArquivo, 42);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 17));
    ASSERT_EQ(c.Titulos.Count(), 2);
    // Checked on both titles, because each carries its own Cedente. The zeros in front of the
    // codes and account number belong to the expected texts.
    for (int i = 0; i < 2; ++i) {
        const TbsCedente& ced = titulo(r, i).Cedente;
        EXPECT_EQ(ced.Nome, QStringLiteral("FRIGORIFICO BOI GORDO LTDA"));
        EXPECT_EQ(ced.ContaBancaria.Banco.Codigo(), QStringLiteral("104"));
        EXPECT_EQ(ced.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(ced.NumeroCPFCGC, QStringLiteral("12345678000195"));
        EXPECT_EQ(ced.CodigoCedente, QStringLiteral("0000000000123456"));
        EXPECT_EQ(ced.ContaBancaria.CodigoAgencia, QStringLiteral("01234"));
        EXPECT_EQ(ced.ContaBancaria.DigitoAgencia, QStringLiteral("5"));
        EXPECT_EQ(ced.ContaBancaria.NumeroConta, QStringLiteral("000000012345"));
        EXPECT_EQ(ced.ContaBancaria.DigitoConta, QStringLiteral("6"));
    }
    const TbsTitulo& t = titulo(r, 0);
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, QStringLiteral("1400000123"));
    EXPECT_EQ(t.SeuNumero, QStringLiteral("00000001001"));
    EXPECT_EQ(t.DataVencimento.date(), QDate(2025, 3, 15));
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    // The CPF keeps the zeros that fill a field of 15 digits; the reader does not cut it down to
    // 11.
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, QStringLiteral("000012345678909"));
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOAO DA SILVA PECUARIA"));
    EXPECT_EQ(t.MotivoRejeicaoComando, QStringLiteral("A1B2C3D4E5"));
    esperarValores(t);
    // Checked apart from esperarValores, which does not cover this amount.
    EXPECT_EQ(t.ValorOutrasDespesas, Currency(0.20));
    EXPECT_EQ(t.DataCredito.date(), QDate(2025, 3, 18));
    const TbsTitulo& t2 = titulo(r, 1);
    EXPECT_EQ(t2.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(t2.Sacado.TipoInscricao, tiPessoaJuridica);
    // A default Currency is zero. The first title has 0.75 here, so this also shows that an amount
    // isn't carried over from one title to the next.
    EXPECT_EQ(t2.ValorMoraJuros, Currency());
    EXPECT_EQ(t2.DataCredito.date(), QDate(2025, 3, 17));
}

// A title without its U segment would lose its interest, discount and credit date: the file is
// refused even when the trailers count what is left.
TEST(Retorno, Cnab240SegmentTWithoutURefusesTheFile)
{
    QStringList l = linhas("retorno_104_240.ret");
    l.removeAt(5); // the U of the second title
    // The empty list makes inserirDetalhes only recount: seven lines in the file, five in the lot,
    // segments numbered 1 to 3. With counts and numbers in agreement, the T without its U is the
    // one thing left to refuse.
    const Leitura r = lerSobreAnterior(inserirDetalhes(l, {}));
    EXPECT_EQ(r.erro, QStringLiteral("Linha 5 do arquivo retorno: o segmento T não é seguido do seu segmento U. "
                                     "O arquivo está incompleto ou danificado"));
    // The first title's pair was complete and could be read, yet it must not appear in the
    // collection either.
    ASSERT_EQ(r.cobranca->Titulos.Count(), 1);
    EXPECT_EQ(titulo(r, 0).NossoNumero, QStringLiteral("ANTERIOR"));
}

TEST(Retorno, Bank104Cnab400)
{
    const Leitura r = ler(linhas("retorno_104_400.ret"));
    ASSERT_EQ(r.erro, QString());
    ASSERT_TRUE(r.resultado);
    EXPECT_EQ(r.cobranca->LayoutArquivo, laCNAB400);
    EXPECT_EQ(r.cobranca->NumeroArquivo, 7);
    EXPECT_EQ(r.cobranca->DataArquivo.date(), QDate(2025, 3, 17));
    ASSERT_EQ(r.cobranca->Titulos.Count(), 2);
    const TbsTitulo& t = titulo(r, 0);
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO BOI GORDO LTDA"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("104"));
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("1234"));
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("00000012345"));
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, QStringLiteral("6"));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("1400000123"));
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    // The expected text is also a code that the occurrence map of this layout reads as
    // toRetornoLiquidado, which agrees with the occurrence checked above.
    EXPECT_EQ(t.MotivoRejeicaoComando, QStringLiteral("021"));
    EXPECT_EQ(t.Carteira, QStringLiteral("01"));
    esperarValores(t);
    EXPECT_EQ(t.DataCredito.date(), QDate(2025, 3, 18));
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOAO DA SILVA PECUARIA        "));
    EXPECT_EQ(titulo(r, 1).TipoOcorrencia, toRetornoRegistroConfirmado);
}

// The code is a text because its zeros and its width count: two characters for bank 341 and for
// CNAB 240, three for CNAB 400 of bank 104. alterar writes just as many characters as it is given,
// so a code must fill its field.
struct CasoOcorrencia {
    const char* codigo;
    TTipoOcorrencia esperado;
};

// The occurrence code at `de` of the first title (line 2, or line 3 for the segment T after the lot header).
void verificarOcorrencias(const char* arquivo, int de, std::initializer_list<CasoOcorrencia> casos)
{
    // Loaded once; alterar works on a copy, so one case's code doesn't stay behind for the next.
    const QStringList base = linhas(arquivo);
    for (const CasoOcorrencia& caso : casos) {
        const Leitura r = ler(alterar(base, arquivo == std::string("retorno_104_240.ret") ? 3 : 2, de,
                                      QLatin1String(caso.codigo)));
        // A failed ASSERT returns from this helper, not from the test that called it, so the
        // remaining codes of that map go unchecked. It also keeps titulo from being asked for a
        // title that was not read.
        ASSERT_EQ(r.erro, QString()) << caso.codigo;
        EXPECT_EQ(titulo(r, 0).TipoOcorrencia, caso.esperado) << arquivo << " " << caso.codigo;
    }
}

TEST(Retorno, OccurrenceMapOfBank341)
{
    // Several codes share one result, such as "06" and "08" for a payment. The last entries check
    // that codes outside the map fall to toRetornoOutrasOcorrencias, among them direct neighbours
    // of mapped ones: "31" after "30", "47" between "46" and "48", "57" after "56".
    verificarOcorrencias("retorno_341.ret", 109,
                         {{"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado},
                          {"06", toRetornoLiquidado}, {"08", toRetornoLiquidado}, {"09", toRetornoBaixado},
                          {"11", toRetornoTituloEmSer}, {"12", toRetornoAbatimentoConcedido},
                          {"13", toRetornoAbatimentoCancelado}, {"14", toRetornoVencimentoAlterado},
                          {"16", toRetornoComandoRecusado}, {"17", toRetornoComandoRecusado},
                          {"19", toRetornoRecebimentoInstrucaoProtestar},
                          {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
                          {"23", toRetornoEncaminhadoACartorio}, {"32", toRetornoProtestado},
                          {"34", toRetornoDespesasProtesto}, {"45", toRetornoDespesasProtesto},
                          {"35", toRetornoDespesasSustacaoProtesto}, {"46", toRetornoDespesasSustacaoProtesto},
                          {"26", toRetornoDebitoTarifas}, {"27", toRetornoDebitoTarifas}, {"30", toRetornoDebitoTarifas},
                          {"33", toRetornoDebitoTarifas}, {"36", toRetornoDebitoTarifas}, {"44", toRetornoDebitoTarifas},
                          {"48", toRetornoDebitoTarifas}, {"51", toRetornoDebitoTarifas}, {"56", toRetornoDebitoTarifas},
                          {"01", toRetornoOutrasOcorrencias}, {"25", toRetornoOutrasOcorrencias},
                          {"31", toRetornoOutrasOcorrencias}, {"47", toRetornoOutrasOcorrencias},
                          {"57", toRetornoOutrasOcorrencias}, {"99", toRetornoOutrasOcorrencias}});
}

TEST(Retorno, OccurrenceMapOfBank104Cnab240)
{
    // The same digits do not mean the same as at bank 341, so the maps can't be merged: "17" is a
    // payment here and a refused command there, "25" is a protest here and falls among the other
    // occurrences there. "12" to "14" here confirm receipt of an instruction, not its effect.
    verificarOcorrencias("retorno_104_240.ret", 16,
                         {{"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado},
                          {"30", toRetornoRegistroRecusado}, {"06", toRetornoLiquidado}, {"17", toRetornoLiquidado},
                          {"09", toRetornoBaixado}, {"12", toRetornoRecebimentoInstrucaoConcederAbatimento},
                          {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento},
                          {"14", toRetornoRecebimentoInstrucaoAlterarVencimento},
                          {"19", toRetornoRecebimentoInstrucaoProtestar},
                          {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
                          {"23", toRetornoEncaminhadoACartorio}, {"24", toRetornoRetiradoDeCartorio},
                          {"25", toRetornoProtestado}, {"26", toRetornoComandoRecusado},
                          {"27", toRetornoRecebimentoInstrucaoAlterarDados}, {"28", toRetornoDebitoTarifas},
                          {"36", toRetornoRecebimentoInstrucaoConcederDesconto},
                          {"37", toRetornoRecebimentoInstrucaoCancelarDesconto},
                          {"43", toRetornoProtestoOuSustacaoEstornado}, {"44", toRetornoBaixaOuLiquidacaoEstornada},
                          {"45", toRetornoDadosAlterados}, {"01", toRetornoOutrasOcorrencias},
                          {"99", toRetornoOutrasOcorrencias}});
}

TEST(Retorno, OccurrenceMapOfBank104Cnab400)
{
    // Codes have three digits here, and the full width counts: "099" is a refused entry while
    // "100" falls to the other occurrences. The numbers differ from the CNAB 240 map of the same
    // bank, where a payment is "06" or "17" and here "021" or "022".
    verificarOcorrencias("retorno_104_400.ret", 80,
                         {{"001", toRetornoRegistroConfirmado}, {"002", toRetornoBaixado}, {"023", toRetornoBaixado},
                          {"024", toRetornoBaixado}, {"003", toRetornoAbatimentoConcedido},
                          {"004", toRetornoAbatimentoCancelado}, {"005", toRetornoVencimentoAlterado},
                          {"006", toRetornoDadosAlterados}, {"012", toRetornoDadosAlterados},
                          {"030", toRetornoDadosAlterados}, {"020", toRetornoTituloEmSer},
                          {"021", toRetornoLiquidado}, {"022", toRetornoLiquidado}, {"025", toRetornoProtestado},
                          {"026", toRetornoEncaminhadoACartorio}, {"027", toRetornoProtestoSustado},
                          {"028", toRetornoProtestoOuSustacaoEstornado}, {"029", toRetornoProtestoOuSustacaoEstornado},
                          {"031", toRetornoDebitoTarifas}, {"032", toRetornoDebitoTarifas},
                          {"033", toRetornoBaixaOuLiquidacaoEstornada}, {"099", toRetornoRegistroRecusado},
                          {"013", toRetornoOutrasOcorrencias}, {"100", toRetornoOutrasOcorrencias}});
}

// Writes each code over positions 174 and 175 of the first title. An unmapped number such as "10"
// and a blank field both give edOutros; neither makes the reader refuse the file.
TEST(Retorno, KindMapOfBank341)
{
    const struct {
        const char* codigo;
        TEspecieDocumento esperado;
    } casos[] = {{"01", edDuplicataMercantil}, {"02", edNotaPromissoria}, {"03", edNotaSeguro},
                 {"04", edMensalidadeEscolar}, {"05", edRecibo}, {"06", edContrato}, {"07", edCosseguros},
                 {"08", edDuplicataServico}, {"09", edLetraCambio}, {"13", edNotaDebito}, {"10", edOutros},
                 {"99", edOutros}, {"  ", edOutros}};
    const QStringList base = linhas("retorno_341.ret");
    for (const auto& caso : casos) {
        const Leitura r = ler(alterar(base, 2, 174, QLatin1String(caso.codigo)));
        ASSERT_EQ(r.erro, QString()) << caso.codigo;
        EXPECT_EQ(titulo(r, 0).EspecieDocumento, caso.esperado) << caso.codigo;
    }
}

// The century turns between 69 and 70: "69" is read as 2069 and "70" as 1970. The cases lie on
// both sides of that limit, for the header's file date and for a title's credit date, at both
// banks with CNAB 400.
TEST(Retorno, TwoDigitYears)
{
    const struct {
        const char* arquivo;
        int linha;
        int de;
        const char* data;
        QDate esperada;
        bool credito;
    } casos[] = {
        {"retorno_341.ret", 1, 95, "010169", QDate(2069, 1, 1), false},
        {"retorno_341.ret", 1, 95, "311270", QDate(1970, 12, 31), false},
        {"retorno_341.ret", 2, 296, "150669", QDate(2069, 6, 15), true},
        {"retorno_341.ret", 2, 296, "150670", QDate(1970, 6, 15), true},
        {"retorno_104_400.ret", 1, 95, "010169", QDate(2069, 1, 1), false},
        {"retorno_104_400.ret", 2, 294, "010170", QDate(1970, 1, 1), true},
    };
    for (const auto& caso : casos) {
        const Leitura r = ler(alterar(linhas(caso.arquivo), caso.linha, caso.de, QLatin1String(caso.data)));
        ASSERT_EQ(r.erro, QString()) << caso.data;
        // Only the altered date is compared; the other one still has the sample's value and would
        // say nothing about the century.
        const QDate lida = caso.credito ? titulo(r, 0).DataCredito.date() : r.cobranca->DataArquivo.date();
        EXPECT_EQ(lida, caso.esperada) << caso.arquivo << " " << caso.data;
    }
}

// Entry confirmations, refusals and write-offs carry no credit date: the bank sends zeros or blanks
// there. A day's return mixes them with payments and is read whole.
TEST(Retorno, TitlesNotPaidHaveNoCreditDate)
{
    const QStringList l341 = linhas("retorno_341.ret");
    const QStringList l400 = linhas("retorno_104_400.ret");
    const QStringList l240 = linhas("retorno_104_240.ret");
    const struct {
        const char* nome;
        QStringList retorno;
        TTipoOcorrencia pago, confirmado, recusado;
    } casos[] = {
        {"341 CNAB 400",
         inserirDetalhes(alterar(l341, 4, 296, QStringLiteral("000000")),
                         {alterar(alterar(l341, 4, 109, QStringLiteral("03")), 4, 296, QStringLiteral("      "))[3]}),
         toRetornoLiquidado, toRetornoRegistroConfirmado, toRetornoRegistroRecusado},
        {"104 CNAB 400",
         inserirDetalhes(alterar(l400, 3, 294, QStringLiteral("000000")),
                         {alterar(alterar(l400, 3, 80, QStringLiteral("099")), 3, 294, QStringLiteral("      "))[2]}),
         toRetornoLiquidado, toRetornoRegistroConfirmado, toRetornoRegistroRecusado},
        {"104 CNAB 240",
         inserirDetalhes(alterar(l240, 6, 146, QStringLiteral("00000000")),
                         {alterar(alterar(l240, 5, 16, QStringLiteral("03")), 5, 74, QStringLiteral("00000000"))[4],
                          alterar(l240, 6, 146, QStringLiteral("        "))[5]}),
         toRetornoLiquidado, toRetornoRegistroConfirmado, toRetornoRegistroRecusado},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Leitura r = ler(caso.retorno);
        ASSERT_EQ(r.erro, QString());
        ASSERT_TRUE(r.resultado);
        ASSERT_EQ(r.cobranca->Titulos.Count(), 3);
        EXPECT_EQ(titulo(r, 0).TipoOcorrencia, caso.pago);
        // The paid title must keep its date, otherwise a reader that dropped credit dates
        // altogether would pass.
        EXPECT_TRUE(titulo(r, 0).DataCredito.isValid());
        EXPECT_EQ(titulo(r, 0).ValorDocumento, Currency(1234.56));
        EXPECT_EQ(titulo(r, 1).TipoOcorrencia, caso.confirmado);
        EXPECT_TRUE(bsDataZero(titulo(r, 1).DataCredito));
        EXPECT_EQ(titulo(r, 2).TipoOcorrencia, caso.recusado);
        EXPECT_TRUE(bsDataZero(titulo(r, 2).DataCredito));
        // The third title is a copy of the second, so equal amounts show that the record with the
        // blank date was still read whole.
        EXPECT_EQ(titulo(r, 2).ValorDocumento, titulo(r, 1).ValorDocumento);
    }
    // A zero due date and a zero file date are no dates either.
    const Leitura r = ler(alterar(alterar(l240, 3, 74, QStringLiteral("00000000")), 2, 192, QStringLiteral("00000000")));
    ASSERT_EQ(r.erro, QString());
    EXPECT_TRUE(bsDataZero(titulo(r, 0).DataVencimento));
    EXPECT_TRUE(bsDataZero(r.cobranca->DataArquivo));
}

// A line deleted from (or added to) a return is caught by the trailer's count of records; a CNAB
// 240 return whose trailers count nothing is refused (its last titles may be gone); the collection
// keeps the titles it had.
TEST(Retorno, TrailerCountMismatchRefusesTheFile)
{
    // Expected for two cases, one with nothing removed and one without its last pair: with no
    // count in either trailer the reader can't tell them apart and must refuse both.
    const QString kSemContagem240 = QStringLiteral(
        "Os trailers do arquivo retorno não informam a quantidade de registros: não é possível saber se faltam os "
        "últimos títulos. O arquivo está incompleto ou danificado");
    QStringList sem341 = linhas("retorno_341.ret");
    sem341.removeAt(3);
    QStringList sem400 = linhas("retorno_104_400.ret");
    sem400.removeAt(2);
    QStringList semPar240 = linhas("retorno_104_240.ret");
    semPar240.removeAt(4);
    semPar240.removeAt(4);
    QStringList loteCerto240 = semPar240; // the lot trailer mended, the file trailer still counts 8
    // Four lines remain in the lot: lot header, T, U and lot trailer. With the lot in agreement,
    // the check reaches the file trailer, which says 8 for 6 lines. In `semPar240` both counts are
    // wrong, and the lot's is the one reported.
    loteCerto240[loteCerto240.size() - 2].replace(17, 6, QStringLiteral("000004"));
    QStringList semContagem = linhas("retorno_341.ret"); // a trailer without a count, nothing missing
    semContagem.last().replace(394, 6, QStringLiteral("000000"));
    QStringList semContagem240 = linhas("retorno_104_240.ret");
    // Blanks in one trailer and zeros in the other, since both forms must be taken as no count.
    semContagem240[semContagem240.size() - 2].replace(17, 6, QStringLiteral("      "));
    semContagem240.last().replace(23, 6, QStringLiteral("000000"));
    QStringList semUltimoPar240 = semContagem240; // its last T and U gone: nothing tells
    // Counted from the end: of 8 lines, index 5 is the last U; of the 7 then left, index 4 is its
    // T. The two trailers stay in place.
    semUltimoPar240.removeAt(semUltimoPar240.size() - 3);
    semUltimoPar240.removeAt(semUltimoPar240.size() - 3);
    QStringList soContagemLote240 = semUltimoPar240; // the lot trailer's count still tells
    // One trailer with a count is enough: 6 is stated for the 4 lines left in the lot, so the
    // reader can name the mismatch and not just the lack of a count.
    soContagemLote240[soContagemLote240.size() - 2].replace(17, 6, QStringLiteral("000006"));
    const struct {
        const char* nome;
        QStringList retorno;
        QString mensagem;
    } casos[] = {
        {"341 CNAB 400 without a detail", sem341,
         QStringLiteral("O arquivo retorno tem 4 registros, mas o seu trailer informa 5. "
                        "O arquivo está incompleto ou danificado")},
        {"104 CNAB 400 without a detail", sem400,
         QStringLiteral("O arquivo retorno tem 3 registros, mas o seu trailer informa 4. "
                        "O arquivo está incompleto ou danificado")},
        {"104 CNAB 240 without a title's segments", semPar240,
         QStringLiteral("O arquivo retorno tem 4 registros no lote, mas o seu trailer informa 6. "
                        "O arquivo está incompleto ou danificado")},
        {"104 CNAB 240 whose file trailer still counts them", loteCerto240,
         QStringLiteral("O arquivo retorno tem 6 registros, mas o seu trailer informa 8. "
                        "O arquivo está incompleto ou danificado")},
        {"CNAB 400 trailer without a count", semContagem,
         QStringLiteral("Linha 5 do arquivo retorno com o número sequencial \"000000\" onde se esperava 5: "
                        "falta ou sobra um registro. O arquivo está incompleto ou danificado")},
        {"CNAB 240 trailers without a count", semContagem240, kSemContagem240},
        {"CNAB 240 without its last pair, no count", semUltimoPar240, kSemContagem240},
        {"CNAB 240 without its last pair, the lot's count", soContagemLote240,
         QStringLiteral("O arquivo retorno tem 4 registros no lote, mas o seu trailer informa 6. "
                        "O arquivo está incompleto ou danificado")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The collection starts with the title ANTERIOR, so a reader that emptied it before
        // checking the counts would be caught below.
        const Leitura r = lerSobreAnterior(caso.retorno);
        EXPECT_EQ(r.erro, caso.mensagem);
        if (!caso.mensagem.isEmpty()) {
            ASSERT_EQ(r.cobranca->Titulos.Count(), 1);
            EXPECT_EQ(titulo(r, 0).NossoNumero, QStringLiteral("ANTERIOR"));
        }
    }
}

TEST(Retorno, DispatchMessages)
{
    const QStringList l341 = linhas("retorno_341.ret");
    const QStringList l240 = linhas("retorno_104_240.ret");
    const QStringList l400 = linhas("retorno_104_400.ret");
    // Each case changes a single field or length of a sample that reads well, so the message
    // expected can only come from that change.
    const struct {
        const char* nome;
        QStringList retorno;
        // Empty for the one case that must be read and not refused. Codes are quoted as they stand
        // in the file, so " 41" leaves two blanks in a row in its message.
        QString mensagem;
        // The layout left in the collection, checked after refusals too. It follows from the
        // length of the first line: 240 or 400 characters set the layout even if the content is
        // refused later, and 399 characters leave laOutro.
        TLayoutArquivo layout;
    } casos[] = {
        {"first line of 399 characters", cortar(l341, 1, 399),
         kNome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"), laOutro},
        {"400 characters but no collection return", alterar(l341, 1, 1, QStringLiteral("01REMESSA")),
         kNome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"), laCNAB400},
        {"240 characters but a remittance", alterar(l240, 1, 143, QStringLiteral("1")),
         kNome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"), laCNAB240},
        {"lot that is not a collection return", alterar(l240, 2, 9, QStringLiteral("T02")),
         QStringLiteral("Este não é um lote de retorno de cobrança"), laCNAB240},
        {"CNAB 240 header of another record type", alterar(l240, 1, 8, QStringLiteral("1")),
         QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"),
         laCNAB240},
        {"bank without return processing", alterar(l341, 1, 77, QStringLiteral("001")),
         QStringLiteral("Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA"),
         laCNAB400},
        {"bank whose message speaks of the remittance", alterar(l400, 1, 77, QStringLiteral("604")),
         QStringLiteral("Processamento de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL DO BRASIL"),
         laCNAB400},
        {"bank without rule class", alterar(l341, 1, 77, QStringLiteral("999")),
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível"), laCNAB400},
        {"code read as it stands", alterar(l341, 1, 77, QStringLiteral(" 41")),
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco  41 não está disponível"), laCNAB400},
        {"CNAB 240 return of bank 341", alterar(l240, 1, 1, QStringLiteral("341")),
         kNome + QStringLiteral(" não é um arquivo de retorno de cobrança"), laCNAB240},
        {"return of bank 653 given to bank 341's header check", alterar(l341, 1, 77, QStringLiteral("653")), QString(),
         laCNAB400},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Leitura r = ler(caso.retorno);
        if (caso.mensagem.isEmpty()) {
            EXPECT_EQ(r.erro, QString());
            EXPECT_EQ(r.cobranca->Titulos.Count(), 2);
            // The code comes from the file's header: bank 341's sample is read, but the titles
            // must belong to bank 653.
            EXPECT_EQ(titulo(r, 0).Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("653"));
        } else {
            EXPECT_EQ(r.erro, caso.mensagem);
            // ler starts with an empty collection, so zero means that no title of the refused file
            // was added.
            EXPECT_EQ(r.cobranca->Titulos.Count(), 0);
        }
        EXPECT_EQ(r.cobranca->LayoutArquivo, caso.layout);
    }
}

// Calls the two readers directly, without the dispatcher that would choose one by line length, to
// show that each checks the length by itself.
TEST(Retorno, Bank104ReaderGivenTheOtherLength)
{
    TbsCobranca c;
    try {
        bsLerRetornoCNAB400(c, linhas("retorno_104_240.ret"));
        // Reached only if the reader accepted the file; without it a reader that threw nothing
        // would pass unnoticed.
        ADD_FAILURE();
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes"));
    }
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    // Gives the collection another layout first, so that laOutro after the second call shows that
    // the reader itself sets it back. Otherwise it could be left over from the first call.
    c.LayoutArquivo = laCNAB400;
    try {
        bsLerRetornoCNAB240(c, linhas("retorno_104_400.ret"));
        ADD_FAILURE();
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = 400 bytes"));
    }
    EXPECT_EQ(c.LayoutArquivo, laOutro);
}

// Two ways of getting nothing from a file are kept apart here: an absent file raises an error and
// leaves the titles alone, while a file too short to be a return, or one of a bank that reads
// nothing, gives false without an error.
TEST(Retorno, FilesThatSayNothing)
{
    QTemporaryDir dir;
    TbsCobranca c;
    TbsTitulo anterior;
    anterior.NossoNumero = QStringLiteral("ANTERIOR");
    c.Titulos.Add(anterior);
    // A path inside a new temporary folder, where no file has been written.
    c.NomeArquivo = dir.filePath(QStringLiteral("ausente.ret"));
    try {
        c.LerRetorno();
        ADD_FAILURE();
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo %1 não foi localizado").arg(c.NomeArquivo));
    }
    ASSERT_EQ(c.Titulos.Count(), 1);
    EXPECT_EQ(c.Titulos[0]->NossoNumero, QStringLiteral("ANTERIOR"));
    // One or two lines: false, with the titles emptied and the layout untouched.
    for (int n : {1, 2}) {
        TbsCobranca cobranca;
        TbsTitulo t;
        cobranca.Titulos.Add(t);
        // The first line has 400 characters, which would make the layout laCNAB400 if it were
        // looked at. Finding laOutro afterwards shows that the number of lines is checked before
        // the layout is chosen.
        cobranca.LayoutArquivo = laOutro;
        EXPECT_FALSE(bsLerRetornoLinhas(cobranca, linhas("retorno_341.ret").mid(0, n)));
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
        EXPECT_EQ(cobranca.LayoutArquivo, laOutro);
    }
    // Bank 237 reads nothing.
    const Leitura r = ler(alterar(linhas("retorno_341.ret"), 1, 77, QStringLiteral("237")));
    EXPECT_EQ(r.erro, QString());
    // False with no message: a caller has to look at the result as well as catch errors to know
    // that nothing was read.
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(r.cobranca->Titulos.Count(), 0);
}

// Each detail line of each sample deleted in turn, the trailers' counts blanked so that they show
// nothing: the records' sequence numbers (and, in CNAB 240, the T-U pairing) still refuse the file
// with the line where the record is missing, whether read from lines or from the file's bytes, and
// the collection keeps what it held.
TEST(Retorno, DeletedDetailIsRefusedWithoutTheTrailersCount)
{
    QTemporaryDir dir;
    // "%1" stands twice: QString::arg fills both places with the line number in one call, and the
    // next call fills "%2" with the number found in the file.
    const QString seq = QStringLiteral("Linha %1 do arquivo retorno com o número sequencial \"%2\" onde se esperava %1: "
                                       "falta ou sobra um registro. O arquivo está incompleto ou danificado");
    const QString segmentoU = QStringLiteral("Linha %1 do arquivo retorno: segmento \"U\" inesperado. Cada título do "
                                             "retorno de cobrança é um segmento T seguido do seu segmento U");
    const QString semU = QStringLiteral("Linha %1 do arquivo retorno: o segmento T não é seguido do seu segmento U. "
                                        "O arquivo está incompleto ou danificado");
    for (const char* arquivo : {"retorno_341.ret", "retorno_104_400.ret", "retorno_104_240.ret"}) {
        const QStringList original = linhas(arquivo);
        const bool cnab240 = original.first().size() == 240;
        const int trailers = cnab240 ? 2 : 1;
        for (int linha = 2 + (cnab240 ? 1 : 0); linha <= original.size() - trailers; ++linha) {
            SCOPED_TRACE(QStringLiteral("%1 without line %2").arg(QLatin1String(arquivo)).arg(linha).toStdString());
            QStringList l = original;
            l.removeAt(linha - 1);
            if (cnab240) {
                // Blanked after the removal and addressed from the end, so the index is right
                // whichever line was taken out.
                l[l.size() - 2].replace(17, 6, QStringLiteral("      "));
                l.last().replace(23, 6, QStringLiteral("000000"));
            } else {
                l.last().replace(394, 6, QStringLiteral("      "));
            }
            QString esperada;
            if (!cnab240)
                esperada = seq.arg(linha).arg(linha < l.size() ? l[linha - 1].mid(394, 6) : QStringLiteral("      "));
            else if ((linha - 3) % 2 == 0) // a T deleted: its U comes where a T should
                esperada = segmentoU.arg(linha);
            else // a U deleted: its T stands alone
                esperada = semU.arg(linha - 1);
            const Leitura r = lerSobreAnterior(l);
            EXPECT_EQ(r.erro, esperada);
            ASSERT_EQ(r.cobranca->Titulos.Count(), 1);
            EXPECT_EQ(titulo(r, 0).NossoNumero, QStringLiteral("ANTERIOR"));

            // The same file once more, now written to disk and read through LerRetorno. The path
            // that works on bytes must give the same message and leave the same title as the one
            // that works on lines.
            TbsCobranca c;
            c.Titulos.Add(titulo(r, 0));
            c.NomeArquivo = dir.filePath(kNome);
            // Encoded as Windows-1252 with CR LF after each line, the last included.
            ASSERT_TRUE(gravar(c.NomeArquivo, bsCodificarWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
            QString erro;
            try {
                c.LerRetorno();
            } catch (const cg::Error& e) {
                erro = e.message();
            }
            EXPECT_EQ(erro, esperada);
            ASSERT_EQ(c.Titulos.Count(), 1);
            EXPECT_EQ(c.Titulos[0]->NossoNumero, QStringLiteral("ANTERIOR"));
        }
    }
    // Segments out of order in the lot: the second title's pair numbered as the first's.
    QStringList repetido = linhas("retorno_104_240.ret");
    repetido[4].replace(8, 5, QStringLiteral("00001"));
    EXPECT_EQ(lerSobreAnterior(repetido).erro,
              QStringLiteral("Linha 5 do arquivo retorno com o número sequencial \"00001\" onde se esperava 3: "
                             "falta ou sobra um registro. O arquivo está incompleto ou danificado"));
}

TEST(Retorno, LineEndingsAndEncodings)
{
    QTemporaryDir dir;
    for (const char* arquivo : {"retorno_341.ret", "retorno_104_400.ret", "retorno_104_240.ret"}) {
        SCOPED_TRACE(arquivo);
        // The raw bytes of the sample. The variants below take for granted that its lines end in
        // CR LF.
        const QByteArray crlf = bsBytes(bsDados(QString::fromLatin1(arquivo)));
        QByteArray lf = crlf;
        lf.replace("\r\n", "\n");
        QByteArray cr = crlf;
        cr.replace("\r\n", "\r");
        // Drops the last CR LF, so the trailer ends with the file and has no line end.
        QByteArray semFinal = crlf.chopped(2);
        // Blank lines after the trailer (an editor's or a download's extra line ends) are no records.
        for (const QByteArray& conteudo : {crlf, lf, cr, semFinal, QByteArray("\xEF\xBB\xBF") + crlf,
                                           crlf + "\r\n", lf + "\n  \n"}) {
            TbsCobranca c;
            c.NomeArquivo = dir.filePath(kNome);
            ASSERT_TRUE(gravar(c.NomeArquivo, conteudo));
            ASSERT_TRUE(c.LerRetorno());
            ASSERT_EQ(c.Titulos.Count(), 2);
            EXPECT_EQ(c.Titulos[0]->ValorDocumento, Currency(1234.56));
        }
    }
    // Windows-1252 bytes of a foreign file are read as such.
    EXPECT_EQ(bsSepararLinhas(QByteArray("JO\xC3O\x80\r\n")), QStringList{QStringLiteral("JOÃO€")});
    // Bytes A0 and FF are the no-break space and ÿ, both the same as in Latin-1.
    EXPECT_EQ(bsDecodificarWindows1252("S\xC3O JO\xC3O \xA0\xFF"), QStringLiteral("SÃO JOÃO \u00A0ÿ"));
    // 9E lies in the range where Windows-1252 differs from Latin-1. 81 has no character assigned
    // and is passed on as U+0081, so the byte is neither dropped nor replaced.
    EXPECT_EQ(bsDecodificarWindows1252("\x9E\x81"), QStringLiteral("ž\u0081"));
    // A character that Windows-1252 lacks becomes "?". The last one takes two UTF-16 units in a
    // QString and must still give a single "?", since a second one would shift the fields after
    // it.
    EXPECT_EQ(bsCodificarWindows1252(QStringLiteral("JOÃO€ž\U0001F600")), QByteArray("JO\xC3O\x80\x9E?"));
}

// Fields read in place from a file's bytes (numbers eight digits at a time, texts shared with the
// record before) give what the same fields read from the line's text give: the value, or the
// refusal with its message.
TEST(Retorno, FieldsReadFromBytesAsFromText)
{
    // Makes one text of either outcome, so that a value and a refusal can be compared with one
    // EXPECT_EQ. The prefix keeps a message from being mistaken for a value.
    const auto lido = [](const std::function<QString()>& ler) {
        try {
            return ler();
        } catch (const cg::Error& e) {
            return QStringLiteral("recusado: ") + e.message();
        }
    };
    // Sixteen digits, so the widths from 1 to 16 cover fields shorter than a block of eight,
    // exactly one block, one block with a remainder, and two full blocks.
    const QByteArray digitos("9876543210123456");
    for (int largura = 1; largura <= 16; ++largura) {
        // Besides the digits themselves, a field full of zeros and one full of blanks, for which
        // both ways of reading must also agree.
        QList<QByteArray> campos{digitos.left(largura), QByteArray(largura, '0'), QByteArray(largura, ' ')};
        for (int i = 0; i < largura; ++i) {
            QByteArray comLetra = digitos.left(largura);
            comLetra[i] = i % 2 ? 'x' : '/'; // a letter, and the byte just below the digits
            // The wrong byte goes through each position of the field, '/' in even ones and 'x' in
            // odd ones, so it meets the first and last byte of a block as well as any remainder.
            campos << comLetra;
            QByteArray comBrancos = digitos.left(largura);
            // Replaces the first `i` digits by as many blanks, which keeps the width. With `i` 0
            // nothing changes and the field is all digits.
            comBrancos.replace(0, i, QByteArray(i, ' ')); // blanks in front: still a number
            campos << comBrancos;
        }
        for (const QByteArray& campo : campos) {
            SCOPED_TRACE(campo.toStdString());
            // Digits on both sides, so that a word read past the field's ends would show.
            const QByteArray linha = "12" + campo + "34";
            // Both readers get the same number 7, as the texts of refusals are compared too. Views
            // own no characters, so `linha` and `texto` are named variables that outlive the
            // readers.
            const bsRegistroLido bytes(bsLinha(QByteArrayView(linha)), 7);
            const QString texto = QString::fromLatin1(linha);
            const bsRegistroLido textoLido(bsLinha(QStringView(texto)), 7);
            const auto centavos = [&](const bsRegistroLido& r) {
                // Two digits stand before the field, so it runs from position 3 to largura + 2:
                // for a width of 8, positions 3 to 10.
                return lido([&] { return QString::number(r.centavos(3, largura + 2).ToCents()); });
            };
            const auto inteiro = [&](const bsRegistroLido& r) {
                return lido([&] { return QString::number(r.inteiro(3, largura + 2)); });
            };
            // The expected value is whatever the reading from text gives; this test asks for
            // agreement and does not fix the value itself.
            EXPECT_EQ(centavos(bytes), centavos(textoLido));
            EXPECT_EQ(inteiro(bytes), inteiro(textoLido));
        }
    }
    // A text repeated from the record before is shared; one that changes is read anew.
    const QByteArray registros[] = {"AG01  JOAO ", "AG01  MARIA", "AG02  MARIA", "AG02 \xC9" "DEN  "};
    // Declared outside the loop, because it has to carry texts from one record to the next. From
    // record to record one field changes and the other repeats: first the name, then the code,
    // then the name again, with a byte outside ASCII. That last literal is split after \xC9 since
    // the D that follows would be taken as another hex digit.
    bsTextosRepetidos repetidos;
    for (const QByteArray& registro : registros) {
        SCOPED_TRACE(registro.toStdString());
        const bsRegistroLido r(bsLinha(QByteArrayView(registro)), 2, &repetidos);
        const QString texto = bsDecodificarWindows1252(registro);
        EXPECT_EQ(r.texto(1, 4), texto.mid(0, 4));
        EXPECT_EQ(r.aparado(5, 11), texto.mid(4, 7).trimmed());
        // Same positions as the trimmed reading just before. The blanks must be back, so a shared
        // text must not be handed out in its trimmed form.
        EXPECT_EQ(r.texto(5, 11), texto.mid(4, 7));
    }
}

// Each case goes through lerSobreAnterior, and the expected messages name the line and, for a bad
// field, its positions and content. An error must therefore tell a user where the file is damaged.
TEST(Retorno, HostileInputIsRefusedWithAMessage)
{
    const QStringList l341 = linhas("retorno_341.ret");
    const QStringList l240 = linhas("retorno_104_240.ret");
    const QStringList l400 = linhas("retorno_104_400.ret");
    // Three lines are left, and the last of them is the second title where a trailer of type 9
    // belongs.
    QStringList semTrailer = l400;
    semTrailer.removeLast();
    QStringList semTrailer240 = l240;
    semTrailer240.removeLast();
    const struct {
        const char* nome;
        QStringList retorno;
        QString mensagem;
        // Titles already complete when the failing line is reached: 1 if the damage is in the
        // second title, 0 if it is in the first or found before the details are read. It is only
        // printed when the count below is wrong.
        int titulosAntes;
    } casos[] = {
        {"truncated detail", cortar(l341, 2, 300),
         QStringLiteral("Linha 2 do arquivo retorno com 300 caracteres; os registros deste layout têm 400. "
                        "O arquivo está incompleto ou danificado"), 0},
        {"non-digit in a value", alterar(l341, 4, 160, QStringLiteral("X")),
         QStringLiteral("Linha 4 do arquivo retorno, posições 153 a 165: \"0000000X25000\" não é um valor válido"), 1},
        {"date with letters", alterar(l400, 2, 294, QStringLiteral("15MR25")),
         QStringLiteral("Linha 2 do arquivo retorno, posições 294 a 299: \"15MR25\" não é uma data válida"), 0},
        {"date that does not exist", alterar(l240, 4, 146, QStringLiteral("31022025")),
         QStringLiteral("Linha 4 do arquivo retorno, posições 146 a 153: \"31022025\" não é uma data válida"), 0},
        {"letters in the occurrence", alterar(l400, 3, 80, QStringLiteral("0A1")),
         QStringLiteral("Linha 3 do arquivo retorno, posições 80 a 82: \"0A1\" não é um número válido"), 1},
        {"last line of a CNAB 400 file is a title", semTrailer,
         QStringLiteral("A linha 3 do arquivo retorno não é o registro trailer esperado (tipo 9). "
                        "O arquivo está incompleto ou danificado"), 0},
        {"last line of a CNAB 240 file is a title", semTrailer240,
         QStringLiteral("A linha 6 do arquivo retorno não é o registro trailer esperado (tipo 5). "
                        "O arquivo está incompleto ou danificado"), 0},
        {"unknown segment", alterar(l240, 5, 14, QStringLiteral("Y")),
         QStringLiteral("Linha 5 do arquivo retorno: segmento \"Y\" inesperado. Cada título do retorno de cobrança "
                        "é um segmento T seguido do seu segmento U"), 1},
        {"segment U without T", alterar(l240, 3, 14, QStringLiteral("U")),
         QStringLiteral("Linha 3 do arquivo retorno: segmento \"U\" inesperado. Cada título do retorno de cobrança "
                        "é um segmento T seguido do seu segmento U"), 0},
        {"empty line among the segments", QStringList(l240).replaceInStrings(QRegularExpression("^1040001300002U.*$"), QString()),
         QStringLiteral("Linha 3 do arquivo retorno: o segmento T não é seguido do seu segmento U. "
                        "O arquivo está incompleto ou danificado"), 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Leitura r = lerSobreAnterior(caso.retorno);
        EXPECT_EQ(r.erro, caso.mensagem);
        // Titles read before the failure (`titulosAntes`) are not left behind: the collection holds
        // what it held before the call.
        ASSERT_EQ(r.cobranca->Titulos.Count(), 1) << caso.titulosAntes;
        EXPECT_EQ(titulo(r, 0).NossoNumero, QStringLiteral("ANTERIOR"));
    }
}

TEST(Retorno, OneByteAndTenMegabytesOfGarbage)
{
    QTemporaryDir dir;
    // The fixed seed gives the same bytes on each run, so a failure can be reproduced.
    QRandomGenerator aleatorio(7);
    // Left uninitialized because the loop right after it writes each byte.
    QByteArray lixo(10 * 1024 * 1024, Qt::Uninitialized);
    for (char& b : lixo)
        b = char(aleatorio.bounded(256));
    // The same garbage with lines of the lengths the dispatcher accepts.
    QByteArray linhas400;
    // Takes 400 bytes out of each stretch of 402 and adds CR LF, so the result stays within 10 MB:
    // 26083 lines. CR and LF inside a stretch become 'x', as they would otherwise break the line
    // and spoil its length.
    for (int i = 0; i < 10 * 1024 * 1024 / 402; ++i)
        linhas400 += lixo.mid(i * 402, 400).replace('\r', 'x').replace('\n', 'x') + "\r\n";
    // Overwrites the first 19 bytes with a text of the same length, so the first line keeps its
    // 400 characters and passes for the header of a return.
    linhas400.replace(0, 19, "02RETORNO01COBRANCA");
    // The bank code in positions 77 to 79. With it the garbage gets beyond the choice of a bank
    // and reaches the reader of bank 341.
    linhas400.replace(76, 3, "341");
    for (const QByteArray& conteudo : {QByteArray("1"), lixo, linhas400}) {
        TbsCobranca c;
        c.NomeArquivo = dir.filePath(kNome);
        ASSERT_TRUE(gravar(c.NomeArquivo, conteudo));
        // Starts as true so that, after an error, only a message that isn't empty can satisfy the
        // check below.
        bool lido = true;
        QString erro;
        try {
            lido = c.LerRetorno();
        } catch (const cg::Error& e) {
            erro = e.message();
        }
        // Which of the two outcomes occurs is left open. What must not happen is a reading
        // reported as successful, or an error without a text.
        EXPECT_TRUE(!lido || !erro.isEmpty()) << conteudo.size();
    }
}

} // namespace
