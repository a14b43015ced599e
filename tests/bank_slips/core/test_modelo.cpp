// The slip objects: defaults, ownership, the fields that Assign copies, the title list and the
// bank code.
#include "bank_slips/bsCobranca.h"
#include "platform/core/Errors.h"

#include "ApoioTestes.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// A subclass with a meta-object of its own, so that FindInstanceOf can tell it from a plain
// TbsTitulo. Q_OBJECT inside a .cpp needs the moc include at the end of the file, or its
// meta-object would be undefined at link time. The inherited constructors let a test pass a
// parent.
class TituloDerivado : public TbsTitulo {
    Q_OBJECT
public:
    using TbsTitulo::TbsTitulo;
};

// Gives each field it sets a value other than the blank or 0 of a new account. After an Assign, a
// blank or 0 in the target therefore means the field was not carried over, and not that the source
// was empty as well.
void preencherConta(TbsContaBancaria& c)
{
    c.Banco.SetCodigo("341");
    c.CodigoAgencia = "0057";
    c.DigitoAgencia = "1";
    c.PostoAgencia = "02";
    c.NumeroConta = "12345";
    c.DigitoConta = "6";
    c.BancoCorrespondente = "422";
    c.CodigoAgenciaCorrespondente = "99";
    c.DigitoAgenciaCorrespondente = "9";
    c.NumeroContaCorrespondente = "888";
    c.DigitoContaCorrespondente = "8";
    c.CIP = "130";
    c.NomeCliente = "CLIENTE";
    c.TipoConta = "CC";
    c.UsoBanco = "USO";
    c.TipoContrato = "11";
    c.NumeroContrato = "1234567";
    c.DigitoContrato = "8";
    c.BoletoResponsabilidade = "S";
    c.ImprimirDigitoBoleto = 1;
    c.NossoNumeroRegraPadrao = 1;
}

} // namespace

// Callers that fill in only part of a title rely on these defaults, so a changed default changes
// the slips they produce. The numbers are compared literally because 4, 1 and 0 are the starting
// values themselves.
TEST(ModeloBoleto, TituloNasceComOsPadroes)
{
    TbsTitulo t;
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.LocalPagamento, QString("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoImpressaoBoleto, 0);
    EXPECT_TRUE(t.ValorDocumento.IsZero());
    // An unset due date is an invalid QDateTime. CodigoBarra refuses such a title, so a date has
    // to be assigned before the bar code is built.
    EXPECT_FALSE(t.DataVencimento.isValid());
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    // A new title belongs to no bank. Asking it for a bar code in this state is refused with a
    // message that names bank 000.
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo().isEmpty());
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_EQ(t.EmissaoQrCode.Gerar, 0);
    EXPECT_TRUE(t.QRCodePix.QrCode.isEmpty());

    TbsCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.NumeroArquivo, 0);
    EXPECT_EQ(c.Titulos.Count(), 0);
}

// SetCodigo stores either three digits or nothing: "41" is padded to "041", "1234" keeps its last
// three as "234", and a code made only of zeros becomes empty. An empty code also has an empty
// digit, not "0", which is a real digit as bank 104 shows.
TEST(ModeloBoleto, CodigoDoBancoNormalizado)
{
    struct Caso { const char* entrada; const char* codigo; const char* digito; };
    // The digit is module 11 (weights 2, 3, 4 from the right) of the stored code:
    //   041: 1*2 + 4*3 + 0*4 = 14, r 3, 11 - 3 = 8     234: 4*2 + 3*3 + 2*4 = 25, r 3 -> 8
    //   237: 7*2 + 3*3 + 2*4 = 31, r 9 -> 2            001: 1*2 = 2 -> 9
    //   341: 1*2 + 4*3 + 3*4 = 26, r 4 -> 7            104: 4*2 + 0 + 1*4 = 12, r 1 -> 10 -> 0
    const Caso casos[] = {
        {"41", "041", "8"},  {"1234", "234", "8"}, {"237", "237", "2"}, {"1", "001", "9"},
        {"341", "341", "7"}, {"104", "104", "0"},  {"0", "", ""},       {"00", "", ""},
        {"000", "", ""},     {"", "", ""},
    };
    for (const Caso& c : casos) {
        TbsBanco b;
        // Starts from a code already set, so the empty results for "0", "000" and "" prove that
        // the old code is cleared. On a new object they would also pass if SetCodigo ignored such
        // input.
        b.SetCodigo("999");
        b.SetCodigo(c.entrada);
        EXPECT_EQ(b.Codigo(), QString(c.codigo)) << c.entrada;
        EXPECT_EQ(b.Digito(), QString(c.digito)) << c.entrada;
    }
}

// Assign on an account copies a chosen set of fields, not the whole object. The correspondent bank
// data, CIP, BoletoResponsabilidade and the two numeric settings stay behind, so code that needs
// them in the copy must set them itself. A field added to the account should be placed in one of
// the two groups here.
TEST(ModeloBoleto, AssignDaContaCopiaOBancoMasNaoOCorrespondente)
{
    TbsContaBancaria origem;
    preencherConta(origem);
    TbsContaBancaria destino;
    destino.Assign(origem);
    EXPECT_EQ(destino.Banco.Codigo(), QString("341"));
    EXPECT_EQ(destino.CodigoAgencia, QString("0057"));
    EXPECT_EQ(destino.DigitoAgencia, QString("1"));
    EXPECT_EQ(destino.PostoAgencia, QString("02"));
    EXPECT_EQ(destino.NumeroConta, QString("12345"));
    EXPECT_EQ(destino.DigitoConta, QString("6"));
    EXPECT_EQ(destino.NomeCliente, QString("CLIENTE"));
    EXPECT_EQ(destino.TipoConta, QString("CC"));
    EXPECT_EQ(destino.UsoBanco, QString("USO"));
    EXPECT_EQ(destino.TipoContrato, QString("11"));
    EXPECT_EQ(destino.NumeroContrato, QString("1234567"));
    EXPECT_EQ(destino.DigitoContrato, QString("8"));
    // Not copied.
    EXPECT_TRUE(destino.BancoCorrespondente.isEmpty());
    EXPECT_TRUE(destino.CodigoAgenciaCorrespondente.isEmpty());
    EXPECT_TRUE(destino.DigitoAgenciaCorrespondente.isEmpty());
    EXPECT_TRUE(destino.NumeroContaCorrespondente.isEmpty());
    EXPECT_TRUE(destino.DigitoContaCorrespondente.isEmpty());
    EXPECT_TRUE(destino.CIP.isEmpty());
    EXPECT_TRUE(destino.BoletoResponsabilidade.isEmpty());
    EXPECT_EQ(destino.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(destino.NossoNumeroRegraPadrao, 0);
}

// Sets the fields of one title, assigns it to a new one and checks both what arrives and what does
// not. Values are chosen to differ from the defaults, such as CobrancaRegistrada 0 where a new
// title has 1, because a field left at its default would pass without being copied.
TEST(ModeloBoleto, AssignDoTituloCopiaOsCamposListados)
{
    TbsTitulo o;
    o.TipoOcorrencia = toRemessaBaixar;
    o.OcorrenciaOriginal = "02";
    o.MotivoRejeicaoComando = "XX";
    o.Cedente.Nome = "CEDENTE";
    o.Cedente.RazaoSocial = "CEDENTE LTDA";
    o.Cedente.TipoInscricao = tiPessoaJuridica;
    o.Cedente.NumeroCPFCGC = "12345678000199";
    o.Cedente.EnderecoCedente = "RUA A, 1";
    o.Cedente.Endereco.Rua = "RUA A";
    // One character too many on purpose: the state has two places and the CEP below has eight, so
    // the copy holds "SP" and "12345678".
    o.Cedente.Endereco.Estado = "SPX";
    o.Cedente.Endereco.CEP = "123456789";
    o.Cedente.CodigoConvenio = "1234567";
    o.Cedente.IdentificacaoEmpresa = "ID";
    o.Cedente.CodigoEmpresaBanco = "EMP";
    o.Cedente.CodigoCedente = "12345";
    o.Cedente.DigitoCodigoCedente = "9";
    o.Cedente.LinhaDigitavelRecibPagador = "S";
    o.Cedente.Cedente7posicoes = true;
    // Fills the nested account as well, so the title's Assign is seen to follow the account's own
    // rules: the bank and number arrive, the correspondent bank does not.
    preencherConta(o.Cedente.ContaBancaria);
    o.Sacado.Nome = "SACADO";
    o.SacadoAvalista.Nome = "AVALISTA";
    o.LocalPagamento = "EM QUALQUER BANCO";
    o.SeuNumero = "SEU";
    o.NossoNumero = "8";
    o.NumeroDocumento = "DOC";
    o.Carteira = "109";
    o.AceiteDocumento = adSim;
    o.ImprimeComprovanteEntrega = aSim;
    o.ImprimeFichaRegistro = tSim;
    o.EspecieDocumento = edDuplicataMercantil;
    // Each date field gets its own day, from d to d + 9, so two dates swapped in Assign would
    // show. The amounts below differ from one another for the same reason.
    const QDateTime d(QDate(2025, 3, 15), QTime(0, 0));
    o.DataProcessamento = d;
    o.DataDocumento = d.addDays(1);
    o.DataVencimento = d.addDays(2);
    o.DataOcorrencia = d.addDays(3);
    o.DataCredito = d.addDays(4);
    o.DataAbatimento = d.addDays(5);
    o.DataDesconto = d.addDays(6);
    o.DataMoraJuros = d.addDays(7);
    o.DataProtesto = d.addDays(8);
    o.DataBaixa = d.addDays(9);
    o.ValorDocumento = Currency(123.45);
    o.DescontoAbatimento = Currency(1);
    o.ValorCobrado = Currency(2);
    o.ValorDespesaCobranca = Currency(3);
    o.ValorAbatimento = Currency(4);
    o.ValorDesconto = Currency(5);
    o.ValorMoraJuros = Currency(6);
    o.ValorIOF = Currency(7);
    o.ValorOutrasDespesas = Currency(8);
    o.ValorOutrosCreditos = Currency(9);
    o.Instrucoes = QStringList{"LINHA 1", "LINHA 2"};
    o.TipoIdentificadorBoleto = 2;
    o.CobrancaRegistrada = 0;
    o.Parcela = "1";
    o.EmissaoBoleto = ebBancoEmite;
    o.GeraObsevacaoPadraoVariaveis = 1;
    // Not copied:
    o.DataJuliana = "1234";
    // CodigoBarra writes this field itself: bank 021 leaves its free field here and a build for
    // another bank empties it. The copy gets its own value when its bar code is built.
    o.ChaveASBACE = "CHAVE";
    o.TipoImpressaoBoleto = 1;
    o.EmissaoQrCode.Gerar = 1;
    o.QRCodePix.QrCode = "QR";

    TbsTitulo c;
    c.Assign(o);
    EXPECT_EQ(c.TipoOcorrencia, toRemessaBaixar);
    EXPECT_EQ(c.OcorrenciaOriginal, QString("02"));
    EXPECT_EQ(c.MotivoRejeicaoComando, QString("XX"));
    EXPECT_EQ(c.Cedente.Nome, QString("CEDENTE"));
    EXPECT_EQ(c.Cedente.RazaoSocial, QString("CEDENTE LTDA"));
    EXPECT_EQ(c.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(c.Cedente.NumeroCPFCGC, QString("12345678000199"));
    EXPECT_EQ(c.Cedente.EnderecoCedente, QString("RUA A, 1"));
    EXPECT_EQ(c.Cedente.Endereco.Rua, QString("RUA A"));
    EXPECT_EQ(c.Cedente.Endereco.Estado, QString("SP"));
    EXPECT_EQ(c.Cedente.Endereco.CEP, QString("12345678"));
    EXPECT_EQ(c.Cedente.CodigoConvenio, QString("1234567"));
    // These two are set in the source but stay empty in the copy, although the fields around them
    // in the Cedente are carried over.
    EXPECT_TRUE(c.Cedente.IdentificacaoEmpresa.isEmpty());
    EXPECT_TRUE(c.Cedente.CodigoEmpresaBanco.isEmpty());
    EXPECT_EQ(c.Cedente.CodigoCedente, QString("12345"));
    EXPECT_EQ(c.Cedente.DigitoCodigoCedente, QString("9"));
    EXPECT_EQ(c.Cedente.LinhaDigitavelRecibPagador, QString("S"));
    EXPECT_TRUE(c.Cedente.Cedente7posicoes);
    EXPECT_EQ(c.Cedente.ContaBancaria.Banco.Codigo(), QString("341"));
    EXPECT_EQ(c.Cedente.ContaBancaria.NumeroConta, QString("12345"));
    EXPECT_TRUE(c.Cedente.ContaBancaria.BancoCorrespondente.isEmpty());
    EXPECT_EQ(c.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(c.Cedente.ContaBancaria.NossoNumeroRegraPadrao, 0);
    EXPECT_EQ(c.Sacado.Nome, QString("SACADO"));
    EXPECT_EQ(c.SacadoAvalista.Nome, QString("AVALISTA"));
    EXPECT_EQ(c.LocalPagamento, QString("EM QUALQUER BANCO"));
    EXPECT_EQ(c.SeuNumero, QString("SEU"));
    EXPECT_EQ(c.NossoNumero, QString("8"));
    EXPECT_EQ(c.NumeroDocumento, QString("DOC"));
    EXPECT_EQ(c.Carteira, QString("109"));
    EXPECT_EQ(c.AceiteDocumento, adSim);
    EXPECT_EQ(c.ImprimeComprovanteEntrega, aSim);
    EXPECT_EQ(c.ImprimeFichaRegistro, tSim);
    EXPECT_EQ(c.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(c.DataProcessamento, d);
    EXPECT_EQ(c.DataDocumento, d.addDays(1));
    EXPECT_EQ(c.DataVencimento, d.addDays(2));
    EXPECT_EQ(c.DataOcorrencia, d.addDays(3));
    EXPECT_EQ(c.DataCredito, d.addDays(4));
    EXPECT_EQ(c.DataAbatimento, d.addDays(5));
    EXPECT_EQ(c.DataDesconto, d.addDays(6));
    EXPECT_EQ(c.DataMoraJuros, d.addDays(7));
    EXPECT_EQ(c.DataProtesto, d.addDays(8));
    EXPECT_EQ(c.DataBaixa, d.addDays(9));
    EXPECT_EQ(c.ValorDocumento, Currency(123.45));
    EXPECT_EQ(c.DescontoAbatimento, Currency(1));
    EXPECT_EQ(c.ValorCobrado, Currency(2));
    EXPECT_EQ(c.ValorDespesaCobranca, Currency(3));
    EXPECT_EQ(c.ValorAbatimento, Currency(4));
    EXPECT_EQ(c.ValorDesconto, Currency(5));
    EXPECT_EQ(c.ValorMoraJuros, Currency(6));
    EXPECT_EQ(c.ValorIOF, Currency(7));
    EXPECT_EQ(c.ValorOutrasDespesas, Currency(8));
    EXPECT_EQ(c.ValorOutrosCreditos, Currency(9));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two strings would split the macro's argument.
    EXPECT_EQ(c.Instrucoes, (QStringList{"LINHA 1", "LINHA 2"}));
    EXPECT_EQ(c.TipoIdentificadorBoleto, 2);
    EXPECT_EQ(c.CobrancaRegistrada, 0);
    EXPECT_EQ(c.Parcela, QString("1"));
    EXPECT_EQ(c.EmissaoBoleto, ebBancoEmite);
    EXPECT_EQ(c.GeraObsevacaoPadraoVariaveis, 1);
    EXPECT_TRUE(c.DataJuliana.isEmpty());
    EXPECT_TRUE(c.ChaveASBACE.isEmpty());
    EXPECT_EQ(c.TipoImpressaoBoleto, 0);
    EXPECT_EQ(c.EmissaoQrCode.Gerar, 0);
    EXPECT_TRUE(c.QRCodePix.QrCode.isEmpty());
}

// Follows who owns a title through Add, Insert, SetItems and Remove. Add copies, while Insert and
// SetItems take the object itself, which the list frees later. A QPointer turns null when its
// object is destroyed, and that is how the test sees the freeing without touching dead memory.
TEST(ModeloBoleto, ListaGuardaCopiasOuOProprioTitulo)
{
    TbsCobranca cobranca;
    TbsTituloList& lista = cobranca.Titulos;

    TbsTitulo original;
    original.NossoNumero = "1";
    EXPECT_EQ(lista.Add(original), 0);
    original.NossoNumero = "2";
    EXPECT_EQ(lista[0]->NossoNumero, QString("1"));  // a copy, not the caller's object
    // IndexOf compares addresses, not contents, so the caller's object is not found although a
    // copy of it is in the list.
    EXPECT_EQ(lista.IndexOf(&original), -1);

    // Insert hands the very object over, even one that had an owner.
    QObject dono;
    QPointer<TbsTitulo> inserido = new TituloDerivado(&dono);
    lista.Insert(0, inserido);
    EXPECT_EQ(lista.IndexOf(inserido), 0);
    // Inserting at 0 moved the earlier copy up to place 1. The refusals and searches below depend
    // on this order: derived title first, plain title second.
    EXPECT_EQ(lista.Items(1)->NossoNumero, QString("1"));

    // The same object in a second place would be freed twice: refused, the list unchanged.
    EXPECT_THROW(lista.Insert(2, inserido), cg::Error);
    // The item at place 1 must survive this refusal, so the check has to come before the replaced
    // item is freed.
    EXPECT_THROW(lista.SetItems(1, inserido), cg::Error);
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.Items(1)->NossoNumero, QString("1"));

    // The flag asks for the exact class and the last argument is where the search starts. Exact
    // TbsTitulo skips the derived title and gives 1; without the flag the derived one counts too
    // and gives 0. A start past the end gives -1 instead of an error.
    EXPECT_EQ(lista.FindInstanceOf(TituloDerivado::staticMetaObject, true, 0), 0);
    EXPECT_EQ(lista.FindInstanceOf(TbsTitulo::staticMetaObject, true, 0), 1);
    EXPECT_EQ(lista.FindInstanceOf(TbsTitulo::staticMetaObject, false, 0), 0);
    EXPECT_EQ(lista.FindInstanceOf(TituloDerivado::staticMetaObject, true, 1), -1);
    EXPECT_EQ(lista.FindInstanceOf(TbsTitulo::staticMetaObject, false, 5), -1);

    // Replacing an item frees the replaced one; removing frees the removed one.
    QPointer<TbsTitulo> substituto = new TbsTitulo;
    lista.SetItems(0, substituto);
    EXPECT_TRUE(inserido.isNull());
    // Remove returns the place the title had, here 0, and the object is gone afterwards, so the
    // pointer passed in must not be used again.
    EXPECT_EQ(lista.Remove(substituto), 0);
    EXPECT_TRUE(substituto.isNull());
    EXPECT_EQ(lista.Count(), 1);

    // One title is left, so 0 is the only valid place and 1 is already refused.
    EXPECT_THROW(lista.Items(1), cg::Error);
    TbsTitulo foraDoLimite;
    // The title is on the stack, so the list must refuse the place before taking the object over;
    // otherwise it would later free memory that never came from new.
    EXPECT_THROW(lista.Insert(3, &foraDoLimite), cg::Error);
}

namespace {

// A title of a class of its own with more members: another size than the title's.
class TituloMaior : public TbsTitulo {
public:
    // This class has no Q_OBJECT, so its meta-object is the one of TbsTitulo and the test has to
    // recognise it with dynamic_cast.
    QString Extra;
    char Folga[100] = {};
};

} // namespace

// Titles live side by side in blocks of their own memory: made and freed in any order, from
// several threads at once, across many blocks, each keeps its own fields; a derived class of
// another size is made and freed apart; handing the kept memory back leaves live titles alone.
TEST(ModeloBoleto, TitulosFeitosEDesfeitosEmQualquerOrdem)
{
    // The work of one thread. It fills only the vector it was given, so the vectors need no lock;
    // what the threads share is the memory the titles are made from.
    const auto trabalhar = [](int fio, std::vector<std::unique_ptr<TbsTitulo>>& vivos) {
        // Writes the title's origin into its fields. With i below 2000 the numbers of two threads
        // never meet: thread 2, i 5 gives "2000005" and 5 cents. Each seventh title, from 0, is of
        // the larger class.
        const auto novo = [fio](int i) {
            std::unique_ptr<TbsTitulo> t = i % 7 == 0 ? std::make_unique<TituloMaior>() : std::make_unique<TbsTitulo>();
            t->NossoNumero = QString::number(fio * 1000000 + i);
            t->ValorDocumento = Currency::FromCents(i);
            return t;
        };
        for (int i = 0; i < 1500; ++i)
            vivos.push_back(novo(i));
        // Frees places 0, 3, ... 1497, which is 500 titles, some of them of the larger class. The
        // emptied entries stay in the vector as null, so an entry's index remains the i it was
        // made with.
        for (size_t i = 0; i < vivos.size(); i += 3)
            vivos[i].reset(); // a hole every third place, in every block
        // These 500 are made while the holes exist, so freed places can be taken again. They are
        // appended, which brings the vector to 2000 entries, 1500 of them live.
        for (int i = 1500; i < 2000; ++i)
            vivos.push_back(novo(i));
    };
    constexpr int kFios = 4;
    // Declared outside the block of the threads, so the titles outlive the threads that made them
    // and are freed at the end by the test's own thread.
    std::vector<std::unique_ptr<TbsTitulo>> vivos[kFios];
    {
        std::vector<std::thread> fios;
        // std::ref is required because std::thread copies its arguments, and a copy does not bind
        // to the non-const reference the lambda takes.
        for (int f = 0; f < kFios; ++f)
            fios.emplace_back(trabalhar, f, std::ref(vivos[f]));
        // Joining comes before the vectors are read, and a std::thread destroyed while still
        // joinable would end the program.
        for (std::thread& f : fios)
            f.join();
    }
    // Called while 6000 titles are still live. The checks below would find altered fields if
    // memory in use had been handed back.
    bsLiberarMemoriaTitulos();
    // Collects the address of each live title. An insert that finds its address already present
    // means two live titles were given the same place.
    std::set<const void*> enderecos;
    int contados = 0;
    for (int f = 0; f < kFios; ++f) {
        for (size_t i = 0; i < vivos[f].size(); ++i) {
            const TbsTitulo* t = vivos[f][i].get();
            if (!t)
                continue;
            const int n = int(i);
            ASSERT_EQ(t->NossoNumero, QString::number(f * 1000000 + n));
            ASSERT_EQ(t->ValorDocumento, Currency::FromCents(n));
            // The class must still match the index rule used when the title was made, in both
            // directions: larger at multiples of seven, plain elsewhere.
            EXPECT_EQ(dynamic_cast<const TituloMaior*>(t) != nullptr, n % 7 == 0);
            EXPECT_TRUE(enderecos.insert(t).second);
            ++contados;
        }
    }
    // Each thread made 2000 titles and freed 500, so 4 * 1500 = 6000 must remain. Without this
    // count, titles lost as null entries would simply be skipped above.
    EXPECT_EQ(contados, kFios * 1500);
}

#include "test_modelo.moc"
