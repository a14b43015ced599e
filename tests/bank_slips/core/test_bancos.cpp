// The rules of the 32 banks: name, nosso-número digit, free field, display texts and the bar code
// they give, for a common beneficiary and the variations each bank's rules turn on. Expected
// values are worked from the written rules (notation: X[n] = last n characters zero-filled).
#include "ApoioTestes.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCodBar.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

namespace {

using Ajuste = void (*)(TbsTitulo&, TbsContaBancaria&);

// Expected display texts, in the order bsFormatarBoleto takes its output arguments: agency, nosso
// número, carteira, espécie and bank use. A value of "AG0", "NN0", "CA0", "ES0" or "US0" is the
// test's own starting text and means the rule must leave that argument unwritten; an empty string
// means the rule must clear it.
struct Textos { const char* ag; const char* nn; const char* cart; const char* especie; const char* uso; };

// One row of the table: a bank, what changes from the common title, and the results expected from
// it. The rows are aggregates filled by position, so a new field or a changed order here has to be
// carried through all of kCasos.
struct Caso {
    // Three-digit code with its leading zeros, such as "001". It selects the rule through
    // Banco.SetCodigo, opens the expected bar code and is what the test counts distinct banks by.
    const char* banco;
    // Label for failure messages; nothing is chosen by it. An empty label does not mean an
    // unchanged title: the first rows of 104, 745 and 756 have no label and still carry an
    // adjustment.
    const char* variante;
    // Null leaves the common title as filled. The lambdas in the table must stay without captures,
    // since only those convert to this plain function pointer.
    Ajuste ajuste;
    // Compared character by character, so spaces count: the name for 212 starts with one.
    const char* nome;
    // Text rather than a number, because a digit may be the letter P (bank 237) or two characters
    // long ("90" for 021).
    const char* digito;
    // The 25 characters a bank lays out by its own rule; they return unchanged as the tail of
    // codigoBarra.
    const char* campoLivre;
    Textos textos;
    // The 44 digits are bank (3), currency 9, check digit, due factor (4), value in cents (10) and
    // free field (25). The first row reads 237 9 1 1021 0000012345 and then its free field. Its
    // other 43 digits, weighted 2 to 9 from the right, add up to 573; 573 mod 11 is 1, and
    // remainders 0, 1 and 10 all give check digit 1. Changing the common due date or value
    // therefore changes this column in every row.
    const char* codigoBarra;
};

// Some of the rows worked out in full:
//   001, agreement of 7: digit M11(NossoNumero[17] 00000000012345678, 9): 8*2 + 7*3 + 6*4 + 5*5
//        + 4*6 + 3*7 + 2*8 + 1*9 = 156, r 2, digit 9; free field "000000" + NossoNumero[17] + "09".
//   399, registered: M11(0012345678, 7): 8*2 + 7*3 + 6*4 + 5*5 + 4*6 + 3*7 + 2*2 + 1*3 = 138,
//        r 6, digit 5; account part NumeroConta[5] 23456 + DigitoConta[2] 07.
//   756: s = 1234 000001234 8 2345678, weights 3 1 9 7 from the left: 3 + 2 + 27 + 28 + 1 + 18
//        + 21 + 12 + 8 + 18 + 21 + 12 + 5 + 54 + 49 + 24 = 303, r 6, digit 5; Parcela 1 -> "100".
//   237, carteira 09, nosso número 123, account 12345: digit input 0900000000123 gives r 2,
//        digit 9; free field 1234 09 00000000123 0012345 0.
const Caso kCasos[] = {
    {"237", "", nullptr,
     "BRADESCO S.A.", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "23791102100000123451234090001234567801234560"},
    {"237", "carteira 09, nosso numero 123", [](TbsTitulo& t, TbsContaBancaria& c) { t.Carteira = "09"; t.NossoNumero = "123"; c.NumeroConta = "12345"; },
     "BRADESCO S.A.", "9", "1234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " USO "},
     "23797102100000123451234090000000012300123450"},
    {"237", "regra padrao 1", [](TbsTitulo& t, TbsContaBancaria& c) { c.NossoNumeroRegraPadrao = 1; },
     "BRADESCO S.A.", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "009/1234/2345678-8", "009", "DM", "0000USO"},
     "23791102100000123451234090001234567801234560"},
    {"237", "correspondente 320", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "320"; c.CodigoAgenciaCorrespondente = "45"; },
     "BRADESCO S.A.", "3", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-3", "09", "DM", " USO "},
     "23791102100000123451234090001234567801234560"},
    {"237", "correspondente 422", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "422"; },
     "BRADESCO S.A.", "1", "1234092512345678901234560",
     {"1234-5/7654321-8", "09/25123456789-1", "09", "DM", "USO"},
     "23797102100000123451234092512345678901234560"},
    {"237", "correspondente 422 sem uso", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "422"; c.UsoBanco = "  "; },
     "BRADESCO S.A.", "1", "1234092512345678901234560",
     {"1234-5/7654321-8", "09/25123456789-1", "09", "DM", "CIP130"},
     "23797102100000123451234092512345678901234560"},
    {"237", "correspondente 229", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "229"; },
     "BRADESCO S.A.", "8", "1234090001234567876543210",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "23791102100000123451234090001234567876543210"},
    {"237", "correspondente 707", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "707"; },
     "BRADESCO S.A.", "8", "1234090001234567876543210",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "23791102100000123451234090001234567876543210"},
    {"237", "outro correspondente", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "999"; },
     "BRADESCO S.A.", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "23791102100000123451234090001234567801234560"},
    {"329", "codigo do cedente longo", [](TbsTitulo& t, TbsContaBancaria& c) { t.Cedente.CodigoCedente = "123456789"; },
     "QI SCD", "8", "1234090001234567801234560",
     {"1234/123456789-8", "00012345678-8", "009", "DM", "0000USO"},
     "32995102100000123451234090001234567801234560"},
    {"329", "sem uso do banco", [](TbsTitulo& t, TbsContaBancaria& c) { c.UsoBanco = " "; },
     "QI SCD", "8", "1234090001234567801234560",
     {"1234/7654321-8", "00012345678-8", "009", "DM", "US0"},
     "32995102100000123451234090001234567801234560"},
    {"457", "", nullptr,
     "UY3", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "45797102100000123451234090001234567801234560"},
    {"274", "", nullptr,
     "Banco BMP", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "27494102100000123451234090001234567801234560"},
    {"133", "", nullptr,
     "CRESOL", "8", "1234090001234567801234560",
     {"1234-5/7654321-8", "09/00012345678-8", "09", "DM", " USO "},
     "13391102100000123451234090001234567801234560"},
    {"094", "", nullptr,
     "Banco FINAXIS", "6", "0000076543210012345678093",
     {"1234-5/7654321-8", "0012345678-6", "09", "DM", "0000USO"},
     "09497102100000123450000076543210012345678093"},
    {"336", "", nullptr,
     "C6 BANK", "6", "0000076543210012345678093",
     {"1234-5/7654321-8", "00900123456786", "009", "DM", " USO "},
     "33699102100000123450000076543210012345678093"},
    {"336", "impressao 1", [](TbsTitulo& t, TbsContaBancaria& c) { t.TipoImpressaoBoleto = 1; t.Carteira = "109"; },
     "C6 BANK", "4", "0000076543210012345678094",
     {"1234-5/7654321-8", "10900123456784", "109", "DM", " USO "},
     "33697102100000123450000076543210012345678094"},
    {"707", "", nullptr,
     "DAYCOVAL", "9", "1234009123456700123456789",
     {"1234-5/7654321-8", "12345/009/0012345678-9", "009", "DM", " USO "},
     "70799102100000123451234009123456700123456789"},
    {"224", "", nullptr,
     "BANCO FIBRA", "9", "1234009123456700123456789",
     {"1234/0076543218", "1234/009/0012345678-9", "009", "DM", " USO "},
     "22497102100000123451234009123456700123456789"},
    {"246", "", nullptr,
     "ABC do Brasil", "9", "1234009123456700123456789",
     {"01234/076543218", "12345/009/0012345678-9", "009", "DM", "USO"},
     "24698102100000123451234009123456700123456789"},
    {"212", "", nullptr,
     " Banco Original S/A", "9", "1234009123456700123456789",
     {"01234/076543218", "12345/009/0012345678-9", "009", "DM", "USO"},
     "21293102100000123451234009123456700123456789"},
    {"604", "", nullptr,
     "BANCO INDUSTRIAL DO BRASIL", "9", "1234009123456700123456789",
     {"12345/076543218", "12345/009/0012345678-9", "009", "DM", "USO"},
     "60498102100000123451234009123456700123456789"},
    {"643", "", nullptr,
     "Banco Pine S/A", "9", "1234009123456700123456789",
     {"1234/7654321", "1234/009/00123456789", "009", "DM", " USO "},
     "64399102100000123451234009123456700123456789"},
    {"594", "", nullptr,
     "ASA SCD.", "9", "1234009123456700123456789",
     {"1234/7654321-8", "00012345678-9", "009", "DM", "0000USO"},
     "59497102100000123451234009123456700123456789"},
    {"001", "convenio de 7", nullptr,
     "Banco do Brasil SA", "9", "0000000000000001234567809",
     {"1234-5/07654321-8", "00000000012345678", "09", "DM", "USO"},
     "00191102100000123450000000000000001234567809"},
    {"001", "convenio de 6 com digito", [](TbsTitulo& t, TbsContaBancaria& c) { t.Cedente.CodigoConvenio = "123456"; c.ImprimirDigitoBoleto = 1; },
     "Banco do Brasil SA", "9", "0001234567812340765432109",
     {"1234-5/07654321-8", "00012345678-9", "09", "DM", "USO"},
     "00193102100000123450001234567812340765432109"},
    {"004", "", nullptr,
     "BANCO DO NORDESTE", "7", "1234012345672345678709000",
     {"1234-5/7654321-8", "2345678-7", "09", "DM", "USO"},
     "00491102100000123451234012345672345678709000"},
    {"021", "", nullptr,
     "BANESTES", "90", "1234567800001234567402122",
     {"1234/00007654321-8", "12345678-90", "09", "DM", "USO"},
     "02198102100000123451234567800001234567402122"},
    {"033", "nosso numero de 8", nullptr,
     "Santander", "9", "9765432100001234567890009",
     {"1234/7654321", "000012345678-9", "009", "DM", "USO"},
     "03395102100000123459765432100001234567890009"},
    {"033", "nosso numero curto", [](TbsTitulo& t, TbsContaBancaria& c) { t.NossoNumero = "1234567"; t.Cedente.CodigoCedente = "123456789"; },
     "Santander", "9", "9345678900000123456790009",
     {"1234/123456789", "1234567-9", "009", "DM", "USO"},
     "03391102100000123459345678900000123456790009"},
    {"104", "", [](TbsTitulo& t, TbsContaBancaria& c) { t.EspecieDocumento = edDuplicataMercantil; },
     "Caixa Econ. Federal", "9", "6543218000000000123456787",
     {"1234/654321-8", "00000000012345678-9", "09", "DM", "USO"},
     "10491102100000123456543218000000000123456787"},
    {"104", "cedente de 7", [](TbsTitulo& t, TbsContaBancaria& c) { t.Cedente.Cedente7posicoes = true; t.EspecieDocumento = edWarrant; },
     "Caixa Econ. Federal", "9", "7654321000000000123456780",
     {"1234/7654321-8", "00000000012345678-9", "09", "", "USO"},
     "10494102100000123457654321000000000123456780"},
    {"275", "", nullptr,
     "Banco Real S.A.", "8", "1234012345670000012345678",
     {"1234/0123456-7", "000000012345678-8", "9", "", "USO"},
     "27596102100000123451234012345670000012345678"},
    {"341", "", nullptr,
     "Banco Itaú S.A.", "8", "0091234567881234234563000",
     {"1234/54321-8", "009/12345678-8", "009", "DM", "USO"},
     "34198102100000123450091234567881234234563000"},
    {"347", "", nullptr,
     "SUDAMERIS", "6", "1234765432160000012345678",
     {"1234.7654321.6", "0000012345678", "09", "05", "USO"},
     "34791102100000123451234765432160000012345678"},
    {"347", "outra especie", [](TbsTitulo& t, TbsContaBancaria& c) { t.EspecieDocumento = edCheque; },
     "SUDAMERIS", "6", "1234765432160000012345678",
     {"1234.7654321.6", "0000012345678", "09", "", "USO"},
     "34791102100000123451234765432160000012345678"},
    {"356", "", nullptr,
     "Banco Real ABN AMRO", "8", "1234012345680000012345678",
     {"1234/0123456-0", "2345678", "09", "DM", "USO"},
     "35691102100000123451234012345680000012345678"},
    {"399", "registrado", nullptr,
     "HSBC", "5", "0012345678512342345607001",
     {"1234/23456-07", "0012345678-5", "CA0", "", "USO"},
     "39992102100000123450012345678512342345607001"},
    {"399", "sem registro", [](TbsTitulo& t, TbsContaBancaria& c) { t.CobrancaRegistrada = 0; t.NossoNumero = "1234567890123456"; },
     "HSBC", "5", "7654321123456789012312342",
     {"AG0", "NN0", "CA0", "", "US0"},
     "39999102100000123457654321123456789012312342"},
    {"399", "registro 2", [](TbsTitulo& t, TbsContaBancaria& c) { t.CobrancaRegistrada = 2; },
     "HSBC", "5", "0012345678512342345607001",
     {"AG0", "NN0", "CA0", "", "US0"},
     "39992102100000123450012345678512342345607001"},
    {"399", "correspondente 637 digito 1", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "637"; },
     "HSBC", "5", "0012345678512341234567001",
     {"1234/123456-7", "0012345678-5", "CA0", "", "USO"},
     "39996102100000123450012345678512341234567001"},
    {"399", "correspondente 637 digito 2", [](TbsTitulo& t, TbsContaBancaria& c) { c.BancoCorrespondente = "637"; c.DigitoConta = "78"; },
     "HSBC", "5", "0012345678512342345678001",
     {"1234/23456-78", "0012345678-5", "CA0", "", "USO"},
     "39991102100000123450012345678512342345678001"},
    {"409", "", nullptr,
     "UNIBANCO", "9", "0425031512345001234567892",
     {"1234-5/654321-8", "1/00123456789/2", "09 ", "DM", "USO"},
     "40998102100000123450425031512345001234567892"},
    {"422", "", nullptr,
     "Banco Safra", "9", "7012340012345681234567892",
     {"01234/07654321-8", "12345678-9", "09", "DM", "USO"},
     "42291102100000123457012340012345681234567892"},
    {"453", "", nullptr,
     "BANCO RURAL", "4", "0234112345678923456784000",
     {"1234 CC.0123456-7", "2345678-4", "CV", "DM", "0000000USO"},
     "45398102100000123450234112345678923456784000"},
    {"479", "", nullptr,
     "Bank Boston", "9", "0076543210000001234567898",
     {"1234/7654321", "      12345678-9", "09 ", "DM", "USO"},
     "47998102100000123450076543210000001234567898"},
    {"653", "", nullptr,
     "Banco Indusval S. A. - Voiter", "2", "3000012345678876543210000",
     {"1234/007654321-8", "12345678", "009", "DM", "USO"},
     "65399102100000123453000012345678876543210000"},
    {"745", "", [](TbsTitulo& t, TbsContaBancaria& c) { t.EspecieDocumento = edDuplicataMercantil; },
     "CITIBANK", "9", "3009001234567000123456789",
     {"1234/001234567", "0012345678-9", "CA0", "DM", "USO"},
     "74593102100000123453009001234567000123456789"},
    {"745", "outra especie", nullptr,
     "CITIBANK", "9", "3009001234567000123456789",
     {"1234/001234567", "0012345678-9", "CA0", "ES0", "USO"},
     "74593102100000123453009001234567000123456789"},
    {"748", "", nullptr,
     "SICREDI", "3", "1912345678312340754321105",
     {"1234.07.54321", "12/345678-3", "009", "DM", "0000USO"},
     "74894102100000123451912345678312340754321105"},
    {"748", "cedente zero, sem registro", [](TbsTitulo& t, TbsContaBancaria& c) { t.Cedente.CodigoCedente = "00000"; t.CobrancaRegistrada = 0; },
     "SICREDI", "3", "3912345678312340723456100",
     {"1234.07.00000", "12/345678-3", "009", "DM", "0000USO"},
     "74896102100000123453912345678312340723456100"},
    {"756", "", [](TbsTitulo& t, TbsContaBancaria& c) { t.Cedente.CodigoCedente = "0001234"; },
     "SICOOB", "5", "9123409001234823456785100",
     {"1234/0012348", "2345678", "9", "DM", "USO"},
     "75691102100000123459123409001234823456785100"},
    {"756", "com digito", [](TbsTitulo& t, TbsContaBancaria& c) { c.ImprimirDigitoBoleto = 1; t.Parcela = "12"; },
     "SICOOB", "0", "9123409654321823456780120",
     {"1234/6543218", "2345678-0", "9", "DM", "USO"},
     "75693102100000123459123409654321823456780120"},
};

} // namespace

// Runs each row through the whole chain on one title: bank name, nosso número digit, free field,
// display texts, then the bar code that contains the free field. The checks are EXPECT, not
// ASSERT, so a wrong value in one step still lets the later steps and rows report theirs.
TEST(RegrasDosBancos, TabelaPorBanco)
{
    // Bank 237 with correspondent 422 reads the two-digit year of today: 25.
    cg::ScopedClock relogio(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    // A set, because many banks have several rows and must count once.
    QSet<QString> bancos;
    for (const Caso& caso : kCasos) {
        // All rows share one test, so without this trace a failure would not tell which row it
        // belongs to. The first operand is made a std::string because two char pointers cannot be
        // added.
        SCOPED_TRACE(std::string(caso.banco) + " " + caso.variante);
        // A new title per row, so that no adjustment, such as a correspondent bank, carries over
        // into the next one.
        TbsTitulo t;
        // Must come before the adjustment, which overwrites some of these values. Fields the
        // helper does not set, such as EspecieDocumento and CobrancaRegistrada, keep what a new
        // title holds, and rows depend on it: 745 "outra especie" has no adjustment at all.
        preencherTituloPadrao(t, caso.banco);
        // The second argument is a reference to the account inside the same title, so changes made
        // through either parameter reach the rule.
        if (caso.ajuste)
            caso.ajuste(t, t.Cedente.ContaBancaria);
        bancos.insert(caso.banco);

        // The table's literals are read as UTF-8 by QString, so this source must stay in that
        // encoding for the accented name of 341 to match.
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), QString(caso.nome));
        // For the first row the input is 0900012345678 with weights 2 to 7 from the right: 131 for
        // the last six digits plus 4 + 3 + 63 gives 201, r 3, digit 8.
        EXPECT_EQ(t.DigitoNossoNumero(), QString(caso.digito));
        const QString campoLivre = bsCampoLivreCodigoBarra(t);
        // Checked apart from the content: the fixed part of the bar code takes 19 positions, so
        // any other length here would break the total of 44 and shift what follows.
        EXPECT_EQ(campoLivre.size(), 25);
        EXPECT_EQ(campoLivre, QString(caso.campoLivre));

        // Starting texts that no rule is expected to produce, so an argument the rule did not
        // write shows up as such. With empty strings, "left alone" and "cleared" would look the
        // same; 399 "sem registro" needs the difference, as it clears the espécie and leaves the
        // other four.
        QString ag = "AG0", nn = "NN0", cart = "CA0", especie = "ES0", uso = "US0";
        // True is expected even from the rows whose texts stay partly unwritten, so the result
        // does not tell whether all five were filled.
        EXPECT_TRUE(bsFormatarBoleto(t, ag, nn, cart, especie, uso));
        EXPECT_EQ(ag, QString(caso.textos.ag));
        EXPECT_EQ(nn, QString(caso.textos.nn));
        EXPECT_EQ(cart, QString(caso.textos.cart));
        EXPECT_EQ(especie, QString(caso.textos.especie));
        EXPECT_EQ(uso, QString(caso.textos.uso));

        // Built from the title again, not from campoLivre above, so this also covers the path from
        // the title to the free field inside the bar code.
        const auto codigo = t.CodigoBarra();
        EXPECT_EQ(codigo->Codigo, QString(caso.codigoBarra));
        // Recomputes the check digit without the component's code. Since the code was also
        // compared with the table, this guards the table too: a mistyped expected value copied
        // from wrong output would still fail here.
        EXPECT_TRUE(verificacao::codigoBarraValido(codigo->Codigo)) << codigo->Codigo.toStdString();
        // The table holds no typed line, so its three field digits are what is checked. In the
        // first row the first field is 237912340: doubling every other digit from the right gives
        // 0+4+6+2+2+9+5+3+4 = 35, so its digit is 5.
        EXPECT_TRUE(verificacao::linhaDigitavelValida(codigo->LinhaDigitavel()))
            << codigo->LinhaDigitavel().toStdString();
    }
    // Fails when a bank loses its last row. The number comes from the table alone, so a new bank
    // needs both a row and a new count; test_verificacao.cpp reaches its own 32 by trying the
    // codes 001 to 999.
    EXPECT_EQ(bancos.size(), 32);
}

// Covers the three outcomes of the module-11 rule: 11 - r is a single digit from r 2 up, r 0 gives
// 0, and r 1 would give 10, which does not fit one position and becomes P.
TEST(RegrasDosBancos, RegraPDoBradesco)
{
    // Carteira 09: the digit input is "09" + NossoNumero[11]; weights 2..7 from the right, and
    // the 9 of the carteira weighs 7 (63).
    struct Caso { const char* nossoNumero; const char* digito; };
    // The input has 13 digits and the weights restart after six, so the 9, twelfth from the right,
    // gets 7 again. That constant 63 is why such short numbers are enough to steer the remainder.
    const Caso casos[] = {
        {"2", "P"},    // 2*2 + 63 = 67, r 1 -> P
        {"7", "0"},    // 7*2 + 63 = 77, r 0 -> 0
        {"123", "9"},  // 3*2 + 2*3 + 1*4 + 63 = 79, r 2 -> 9
    };
    // The carteira 09 behind the 63 comes from preencherTituloPadrao; a different default there
    // would change all three digits.
    for (const Caso& c : casos) {
        TbsTitulo t;
        preencherTituloPadrao(t, "237");
        t.NossoNumero = c.nossoNumero;
        EXPECT_EQ(t.DigitoNossoNumero(), QString(c.digito)) << c.nossoNumero;
    }
}

// Reads the same title on both sides of New Year, two hours apart, so the clock is the one thing
// that differs between the two results.
TEST(RegrasDosBancos, AnoCorrenteDoRelogio)
{
    // Bank 237 with correspondent 422 puts today's year into the free field, not the title's.
    TbsTitulo t;
    // The due date stays at 15/03/2025, so a year taken from the title would give 25 both times
    // and the second check would fail.
    preencherTituloPadrao(t, "237");
    t.Cedente.ContaBancaria.BancoCorrespondente = "422";
    // Declared outside the blocks because the results must outlive the clocks they were read
    // under.
    QString em2025, em2026;
    {
        // The block ends this fixed time before the next one is set, so the two clocks never
        // overlap.
        cg::ScopedClock relogio(QDateTime(QDate(2025, 12, 31), QTime(23, 0)));
        em2025 = bsCampoLivreCodigoBarra(t);
    }
    {
        cg::ScopedClock relogio(QDateTime(QDate(2026, 1, 1), QTime(1, 0)));
        em2026 = bsCampoLivreCodigoBarra(t);
    }
    // Agency 1234, carteira 09, YY, NossoNumero[8] 12345678, Safra digit 9, account 0123456, 0.
    EXPECT_EQ(em2025, QString("1234092512345678901234560"));
    // Only positions 7 and 8 move from 25 to 26. The digit 9 after the nosso número stays, as the
    // year is not part of its input.
    EXPECT_EQ(em2026, QString("1234092612345678901234560"));
}

// A nosso número with a letter must stop the calculation instead of giving a digit that looks
// valid. EXPECT_THROW also fails when an exception of a type unrelated to cg::Error comes out.
TEST(RegrasDosBancos, CaracterQueNaoEDigitoFalha)
{
    // The banks weigh differently, so one passing does not speak for the others: 237 uses weights
    // 2 to 7, 001 goes up to 9, 756 repeats 3 1 9 7, and 021 returns two digits.
    for (const char* banco : {"237", "341", "001", "756", "453", "021"}) {
        TbsTitulo t;
        preencherTituloPadrao(t, banco);
        // The letter stands in the middle and the text is short, so filling with zeros, to 11
        // places for 237, adds digits in front and leaves the A among those to be weighed.
        t.NossoNumero = "12A45";
        EXPECT_THROW(t.DigitoNossoNumero(), cg::Error) << banco;
    }
}
