// Remittance files: golden files byte for byte, the dispatch by bank and its messages, the code
// maps of the layouts, and the refusals that keep a wrong request or period out of the bank's hands.
#include "bsArquivosTeste.h"

#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsRegistroCnab.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action and gives back the message of its cg::Error. An action that ends well gives a
// marker that no expected message equals, so a refusal that does not happen fails the comparison;
// an exception of another type passes through and fails the test.
QString falha(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const cg::Error& e) {
        return e.message();
    }
    return QStringLiteral("<sem falha>");
}

// The detail (or segment) lines of a remittance of `cobranca`.
QStringList linhas(TbsCobranca& cobranca)
{
    QStringList remessa;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The list
    // starts with the headers: the first title is at [1] for bank 341, and at [2] and [3]
    // (segments P and Q) in CNAB 240, after the file and lot headers.
    EXPECT_TRUE(bsMontarRemessa(cobranca, remessa));
    return remessa;
}

// Copies of the first title until the collection holds `titulos`.
void completar(TbsCobranca& cobranca, int titulos)
{
    TbsTitulo modelo;
    // The model is taken once, from the first title, and repeated until the count is reached; a
    // collection already that large is left unchanged.
    modelo.Assign(*cobranca.Titulos[0]);
    while (cobranca.Titulos.Count() < titulos)
        cobranca.Titulos.Add(modelo);
}

// Runs GerarRemessa whole, down to the disk, so that the records, their padding and the line ends
// are compared together.
TEST(Remessa, GoldenFilesByteForByte)
{
    struct Caso {
        const char* arquivo;
        // A builder rather than a collection, so that a case starts from fresh titles.
        std::function<std::unique_ptr<TbsCobranca>()> cobranca;
    };
    const Caso casos[] = {
        {"remessa_341.rem", bsCobranca341},
        {"remessa_104_240.rem", bsCobranca104Cnab240},
        {"remessa_104_400.rem", bsCobranca104Cnab400},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        auto cobranca = caso.cobranca();
        cobranca->NomeArquivo = dir.filePath(QString::fromLatin1(caso.arquivo));
        ASSERT_TRUE(cobranca->GerarRemessa());
        const QByteArray esperado = bsBytes(bsDados(QString::fromLatin1(caso.arquivo)));
        // An unreadable golden file reads as empty; stopping here reports that cause instead of a
        // mismatch over the whole file.
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(bsBytes(cobranca->NomeArquivo).toStdString(), esperado.toStdString());
        // A plain remittance is marked as tmRemessa afterwards; one marked as a test keeps its
        // mark, as a test below checks.
        EXPECT_EQ(cobranca->TipoMovimento, tmRemessa);
    }
}

// A case breaks a valid collection in one point, or starts with an empty one, and expects one
// exact message. An earlier file stands under the name beforehand, because a refusal has to leave
// it as it was, byte for byte.
TEST(Remessa, FailuresNameTheirCauseAndLeaveTheOldFile)
{
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TbsCobranca>()> preparar;
        QString mensagem;
    };
    const Caso casos[] = {
        {"empty collection", [] { return std::make_unique<TbsCobranca>(); },
         QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia")},
        {"341 request outside the layout", [] {
             auto c = bsCobranca341();
             // The second title is the broken one, so the message has to name the right title and
             // not just the first. The same request is valid in bank 104's CNAB 240, where it
             // becomes code 07.
             c->Titulos[1]->TipoOcorrencia = toRemessaConcederDesconto;
             return c;
         },
         QStringLiteral("Ocorrência inválida em remessa - Nosso número: 1234567890 / Seu número: OC-2025/0002")},
        {"104 CNAB 240 request outside the layout", [] {
             auto c = bsCobranca104Cnab240();
             c->Titulos[0]->TipoOcorrencia = toRemessaDebitarEmConta;
             return c;
         },
         QStringLiteral("Ocorrência inválida em remessa - Nosso número: 14000000123 / Seu número: 1001")},
        {"104 CNAB 400 sends registrations only", [] {
             auto c = bsCobranca104Cnab400();
             // A write-off is carried as code 02 by the 341 and CNAB 240 layouts, so the refusal
             // belongs to this layout, not to the request.
             c->Titulos[0]->TipoOcorrencia = toRemessaBaixar;
             return c;
         },
         QStringLiteral("Ocorrência inválida em remessa - Nosso número: 1400000123 / Seu número: OC-2025/0001")},
        {"negative rebate in a 341 file", [] {
             auto c = bsCobranca341();
             // The message shows the amount the Brazilian way, here -5,00 and in the next case
             // -1.234,56, with a point for the thousands.
             c->Titulos[1]->ValorAbatimento = Currency(-5.0);
             return c;
         },
         QStringLiteral("O título (Nosso número: 1234567890 / Seu número: OC-2025/0002) tem um valor negativo "
                        "(-5,00), que o arquivo remessa não comporta")},
        {"negative value in a 104 CNAB 240 file", [] {
             auto c = bsCobranca104Cnab240();
             c->Titulos[0]->ValorDocumento = Currency(-1234.56);
             return c;
         },
         QStringLiteral("O título (Nosso número: 14000000123 / Seu número: 1001) tem um valor negativo "
                        "(-1.234,56), que o arquivo remessa não comporta")},
        {"title of another bank in a 341 file", [] {
             auto c = bsCobranca341();
             c->Titulos[1]->Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("104"));
             return c;
         },
         QStringLiteral("Titulo não pertence ao banco 341 - Banco Itaú S.A.")},
        {"title of another bank in a 104 CNAB 240 file", [] {
             auto c = bsCobranca104Cnab240();
             TbsTitulo outro;
             // A copy of a valid title of bank 104, changed in bank and number alone: the bank is
             // what gets it refused, and 99 shows which title the message means.
             outro.Assign(*c->Titulos[0]);
             outro.Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("341"));
             outro.NossoNumero = QStringLiteral("99");
             c->Titulos.Add(outro);
             return c;
         },
         QStringLiteral("O título (Nosso Número: 99) não pertence ao banco 104 (Caixa Econ. Federal)")},
        {"bank without remittance", [] {
             auto c = bsCobranca341();
             // The first title's bank decides how the whole collection is handled. The code "1"
             // comes out with three digits, 001, in the message.
             c->Titulos[0]->Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("1"));
             return c;
         },
         QStringLiteral("Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA")},
        {"class 275 shows the code and name fixed in it", [] {
             auto c = bsCobranca341();
             c->Titulos[0]->Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("275"));
             return c;
         },
         QStringLiteral("Geração de arquivo remessa não está disponível para o banco 356 - Banco Real S.A.")},
        {"first title without bank", [] {
             auto c = bsCobranca341();
             // An empty code is reported as 000.
             c->Titulos[0]->Cedente.ContaBancaria.Banco.SetCodigo(QString());
             return c;
         },
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco 000 não está disponível")},
        {"protest more than 99 days after the due date", [] {
             auto c = bsCobranca104Cnab240();
             // 16 days left in March, 30 + 31 + 30 for April to June and 13 in July make the 120;
             // the period field has two digits, hence the limit of 99.
             c->Titulos[0]->DataProtesto = bsDia(2025, 7, 13); // 120 days after 15/03/2025
             return c;
         },
         QStringLiteral("Prazo de protesto de 120 dias não cabe no arquivo remessa (máximo de 99 dias) - "
                        "Nosso número: 14000000123 / Seu número: 1001")},
        {"write-off more than 999 days after the due date", [] {
             auto c = bsCobranca104Cnab240();
             c->Titulos[0]->DataBaixa = bsDia(2027, 12, 10); // 1000 days after 15/03/2025
             return c;
         },
         QStringLiteral("Prazo de baixa de 1000 dias não cabe no arquivo remessa (máximo de 999 dias) - "
                        "Nosso número: 14000000123 / Seu número: 1001")},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto cobranca = caso.preparar();
        cobranca->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
        {
            // The inner block ends the QFile's life, which closes it and hands its bytes to the
            // disk before the remittance is generated under the same name.
            QFile anterior(cobranca->NomeArquivo);
            ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
            anterior.write("remessa anterior\r\n");
        }
        EXPECT_EQ(falha([&] { cobranca->GerarRemessa(); }), caso.mensagem);
        EXPECT_EQ(bsBytes(cobranca->NomeArquivo), QByteArray("remessa anterior\r\n"));
    }
}

// For these banks GerarRemessa answers false without raising an error, unlike bank 001 above, and
// does not create the file.
TEST(Remessa, BanksWithoutFilesWriteNothing)
{
    QTemporaryDir dir;
    for (const char* banco : {"237", "756", "104"}) {
        SCOPED_TRACE(banco);
        auto cobranca = bsCobranca104Cnab400();
        cobranca->LayoutArquivo = laOutro; // for 104: no layout, no file
        cobranca->Titulos[0]->Cedente.ContaBancaria.Banco.SetCodigo(QString::fromLatin1(banco));
        cobranca->NomeArquivo = dir.filePath(QStringLiteral("nada.rem"));
        EXPECT_FALSE(cobranca->GerarRemessa());
        EXPECT_FALSE(QFile::exists(cobranca->NomeArquivo));
    }
}

// A value the record has no place for must not be dropped in silence: generation is refused, and
// the message names the field and the title.
TEST(Remessa, Bank104Cnab400RefusesValuesItsRecordCannotCarry)
{
    struct Caso {
        // The wording for the field as the message shows it, put in place of %1.
        const char* campo;
        std::function<void(TbsTitulo&)> preencher;
    };
    const Caso casos[] = {
        {"juros de mora (ValorMoraJuros)", [](TbsTitulo& t) { t.ValorMoraJuros = Currency(0.41); }},
        {"data de desconto (DataDesconto)", [](TbsTitulo& t) { t.DataDesconto = bsDia(2025, 3, 10); }},
        {"desconto (ValorDesconto)", [](TbsTitulo& t) { t.ValorDesconto = Currency(10.0); }},
        {"IOF (ValorIOF)", [](TbsTitulo& t) { t.ValorIOF = Currency(0.38); }},
        {"abatimento (ValorAbatimento)", [](TbsTitulo& t) { t.ValorAbatimento = Currency(5.0); }},
        {"aceite (AceiteDocumento)", [](TbsTitulo& t) { t.AceiteDocumento = adSim; }},
    };
    QTemporaryDir dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        auto cobranca = bsCobranca104Cnab400();
        TbsTitulo segundo;
        segundo.Assign(*cobranca->Titulos[0]);
        // A number of its own, so that the message proves the second title is the one refused. Seu
        // número stays that of the copied title.
        segundo.NossoNumero = QStringLiteral("1400000124");
        caso.preencher(segundo);
        cobranca->Titulos.Add(segundo);
        cobranca->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
        EXPECT_EQ(falha([&] { cobranca->GerarRemessa(); }),
                  QStringLiteral("O título (Nosso número: 1400000124 / Seu número: OC-2025/0001) tem %1, que a "
                                 "remessa CNAB 400 do banco 104 não transmite. Retire o valor do título ou gere a "
                                 "remessa no layout CNAB 240")
                      .arg(QString::fromUtf8(caso.campo)));
        // No earlier file existed here, so a refusal may not leave even an empty one behind.
        EXPECT_FALSE(QFile::exists(cobranca->NomeArquivo));
    }
    // The same values are carried by the CNAB 240 layout of the bank.
    auto cobranca = bsCobranca104Cnab400();
    // The collection is a fresh fixture, without the changed second title; interest and discount
    // stand in for the list above.
    cobranca->LayoutArquivo = laCNAB240;
    cobranca->Titulos[0]->ValorMoraJuros = Currency(0.41);
    cobranca->Titulos[0]->ValorDesconto = Currency(10.0);
    cobranca->NomeArquivo = dir.filePath(QStringLiteral("remessa240.rem"));
    EXPECT_TRUE(cobranca->GerarRemessa());
}

// A remittance larger than the writer's buffer reaches the disk in parts before its last title is
// read: a failure there still leaves the old file alone and no part of the new one, and a file
// that replaces the old one keeps its permissions.
TEST(Remessa, LargeRemittanceReplacesTheOldFileOnlyWhenWhole)
{
    auto cobranca = bsCobranca341();
    // Adds 1998 copies to the two titles of the fixture, so the last index is 1999.
    completar(*cobranca, 2000);
    QTemporaryDir dir;
    cobranca->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
    {
        QFile anterior(cobranca->NomeArquivo);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("remessa anterior\r\n");
        // Mode 0640, which differs from the 0644 a new file gets under the usual umask: it tells
        // kept permissions from default ones.
        ASSERT_TRUE(anterior.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    // The last of the 2000 titles, so the failure comes after earlier records have gone to the
    // disk.
    cobranca->Titulos[1999]->ValorDocumento = Currency(-1.0);
    EXPECT_TRUE(falha([&] { cobranca->GerarRemessa(); }).contains(QStringLiteral("tem um valor negativo")));
    EXPECT_EQ(bsBytes(cobranca->NomeArquivo), QByteArray("remessa anterior\r\n"));
    // The folder lists just the old file: the partly written one was removed, not left under
    // another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("remessa.rem")});

    cobranca->Titulos[1999]->ValorDocumento = Currency(1.0);
    ASSERT_TRUE(cobranca->GerarRemessa());
    // A header, 2000 details and a trailer make 2002 records of 400 characters, and CR LF adds two
    // bytes to each: 804,804 bytes.
    EXPECT_EQ(bsBytes(cobranca->NomeArquivo).size(), 2002 * 402);
    const QFileDevice::Permissions donoGrupoOutros(0x7077); // the "user" bits repeat the owner's
    EXPECT_EQ(QFile::permissions(cobranca->NomeArquivo) & donoGrupoOutros,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("remessa.rem")});

    // Written through a link, the file it leads to is replaced and the link stays.
    const QString ligacao = dir.filePath(QStringLiteral("ligacao.rem"));
    ASSERT_TRUE(QFile::link(cobranca->NomeArquivo, ligacao));
    // Emptied through its real name, so the size checked at the end can only come from the write
    // made through the link.
    ASSERT_TRUE(QFile::resize(cobranca->NomeArquivo, 0));
    cobranca->NomeArquivo = ligacao;
    ASSERT_TRUE(cobranca->GerarRemessa());
    // A file renamed onto the link's own name would turn the link into a plain file. Both checks
    // are needed: this one for the link, the next for the content it leads to.
    EXPECT_TRUE(QFileInfo(ligacao).isSymLink());
    EXPECT_EQ(bsBytes(dir.filePath(QStringLiteral("remessa.rem"))).size(), 2002 * 402);
}

TEST(Remessa, FileThatCannotBeWrittenIsReported)
{
    auto cobranca = bsCobranca341();
    // The folder does not exist, so the write cannot start. Just the beginning of the message is
    // compared, up to the path.
    cobranca->NomeArquivo = QStringLiteral("/nonexistent-folder/remessa.rem");
    EXPECT_TRUE(falha([&] { cobranca->GerarRemessa(); })
                    .startsWith(QStringLiteral("Não foi possível gravar o arquivo /nonexistent-folder/remessa.rem")));
}

TEST(Remessa, TestRemittanceStaysATest)
{
    auto cobranca = bsCobranca104Cnab240();
    // The caller chooses the kind before generating, and the choice has to survive it, in the
    // collection as well as in the file.
    cobranca->TipoMovimento = tmRemessaTeste;
    const QStringList remessa = linhas(*cobranca);
    EXPECT_EQ(cobranca->TipoMovimento, tmRemessaTeste);
    // mid counts from zero, so 191 is column 192 of the file header; 13 characters and seven
    // blanks fill the 20 of the field.
    EXPECT_EQ(remessa[0].mid(191, 20), QStringLiteral("REMESSA-TESTE       "));
}

// Checks two independent maps in one table: the request and the kind of a row have nothing to do
// with each other, and toRemessaRegistrar repeats where just the kind is of interest.
TEST(Remessa, RequestAndKindCodesOfBank341)
{
    struct Caso {
        TTipoOcorrencia ocorrencia;
        TEspecieDocumento especie;
        const char* ocorrenciaCodigo;
        const char* especieCodigo;
    };
    const Caso casos[] = {
        {toRemessaRegistrar, edDuplicataMercantialIndicacao, "01", "01"},
        {toRemessaBaixar, edNotaPromissoriaRural, "02", "02"},
        {toRemessaConcederAbatimento, edNotaSeguro, "04", "03"},
        {toRemessaCancelarAbatimento, edMensalidadeEscolar, "05", "04"},
        {toRemessaAlterarVencimento, edRecibo, "06", "05"},
        {toRemessaAlterarNumeroControle, edContrato, "08", "06"},
        {toRemessaProtestar, edCosseguros, "09", "07"},
        {toRemessaCancelarInstrucaoProtesto, edDuplicataServicoIndicacao, "18", "08"},
        {toRemessaDispensarJuros, edLetraCambio, "47", "09"},
        {toRemessaRegistrar, edNotaDebito, "01", "13"},
        {toRemessaRegistrar, edFatura, "01", "99"},
    };
    for (const Caso& caso : casos) {
        auto cobranca = bsCobranca341();
        cobranca->Titulos[0]->TipoOcorrencia = caso.ocorrencia;
        cobranca->Titulos[0]->EspecieDocumento = caso.especie;
        // Record [1] is the detail of the first title, the one changed above; the request stands
        // in columns 109-110 and the kind in 148-149.
        const QString detalhe = linhas(*cobranca)[1];
        EXPECT_EQ(detalhe.mid(108, 2), QLatin1String(caso.ocorrenciaCodigo)) << caso.ocorrencia;
        EXPECT_EQ(detalhe.mid(147, 2), QLatin1String(caso.especieCodigo)) << caso.especie;
    }
}

// The state holds two characters and the postal code eight: a longer value written into them
// keeps its first characters, so the bank reads "MS", never the tail of the text.
TEST(Remessa, StateAndPostalCodeKeepTheirFirstCharacters)
{
    auto cobranca = bsCobranca341();
    TbsEndereco& endereco = cobranca->Titulos[0]->Sacado.Endereco;
    // The cut happens on assignment, before any record is written: MSX reads back as MS at once,
    // and the nine digits 790021209 reach the file as 79002120.
    endereco.Estado = QStringLiteral("MSX");
    endereco.CEP = QStringLiteral("790021209");
    EXPECT_EQ(endereco.Estado.Texto(), QStringLiteral("MS"));
    const QString detalhe = linhas(*cobranca)[1];
    // Columns 350-351 hold the state and 327-334 the postal code.
    EXPECT_EQ(detalhe.mid(349, 2), QStringLiteral("MS"));
    EXPECT_EQ(detalhe.mid(326, 8), QStringLiteral("79002120"));
}

// Two requests share code 31, so the movement code alone does not tell which of them was asked.
// The kinds run from 01 to 22, and the rent shows the code 99.
TEST(Remessa, MovementAndKindCodesOfBank104Cnab240)
{
    struct Caso {
        TTipoOcorrencia ocorrencia;
        TEspecieDocumento especie;
        const char* movimento;
        const char* especieCodigo;
    };
    const Caso casos[] = {
        {toRemessaRegistrar, edCheque, "01", "01"},
        {toRemessaBaixar, edDuplicataMercantialIndicacao, "02", "03"},
        {toRemessaConcederAbatimento, edDuplicataServico, "04", "04"},
        {toRemessaCancelarAbatimento, edDuplicataServicoIndicacao, "05", "05"},
        {toRemessaAlterarVencimento, edDuplicataRural, "06", "06"},
        {toRemessaConcederDesconto, edLetraCambio, "07", "07"},
        {toRemessaCancelarDesconto, edNotaCreditoComercial, "08", "08"},
        {toRemessaProtestar, edNotaCreditoExportacao, "09", "09"},
        {toRemessaCancelarInstrucaoProtesto, edNotaCreditoIndustrial, "10", "10"},
        {toRemessaDispensarJuros, edNotaCreditoRural, "31", "11"},
        {toRemessaAlterarNomeEnderecoSacado, edNotaPromissoria, "31", "12"},
        {toRemessaRegistrar, edNotaPromissoriaRural, "01", "13"},
        {toRemessaRegistrar, edTriplicataMercantil, "01", "14"},
        {toRemessaRegistrar, edTriplicataServico, "01", "15"},
        {toRemessaRegistrar, edNotaSeguro, "01", "16"},
        {toRemessaRegistrar, edRecibo, "01", "17"},
        {toRemessaRegistrar, edFatura, "01", "18"},
        {toRemessaRegistrar, edNotaDebito, "01", "19"},
        {toRemessaRegistrar, edApoliceSeguro, "01", "20"},
        {toRemessaRegistrar, edMensalidadeEscolar, "01", "21"},
        {toRemessaRegistrar, edParcelaConsorcio, "01", "22"},
        {toRemessaRegistrar, edAluguel, "01", "99"},
    };
    for (const Caso& caso : casos) {
        auto cobranca = bsCobranca104Cnab240();
        cobranca->Titulos[0]->TipoOcorrencia = caso.ocorrencia;
        cobranca->Titulos[0]->EspecieDocumento = caso.especie;
        const QStringList remessa = linhas(*cobranca);
        EXPECT_EQ(remessa[2].mid(15, 2), QLatin1String(caso.movimento)) << caso.ocorrencia;
        // Segment Q repeats the movement code of segment P in the same columns, 16-17, so a change
        // to one has to reach the other. The kind is checked in P, columns 107-108.
        EXPECT_EQ(remessa[3].mid(15, 2), QLatin1String(caso.movimento)) << caso.ocorrencia;
        EXPECT_EQ(remessa[2].mid(106, 2), QLatin1String(caso.especieCodigo)) << caso.especie;
    }
}

TEST(Remessa, InterestDiscountProtestAndWriteOffOfSegmentP)
{
    struct Caso {
        const char* nome;
        std::function<void(TbsTitulo&)> ajustar;
        // Its sign says where to look: a positive number is a column of segment P counted from 1,
        // a negative one a column of segment Q, and 0 means column 18 of both headers. For
        // example, 118 reads from index 117 of record [2], and -18 reads index 17 of record [3].
        int de;
        const char* esperado;
    };
    // The expected texts are split by field: a code, a date of eight digits and an amount of 15
    // digits in cents, so 0.41 ends in 41 and 10.00 in 1000. Protest and write-off are a code and
    // a number of days from the due date, 15/03/2025: 22/06 is day 99 (16 + 30 + 31 + 22), and day
    // 0 counts as no protest.
    const Caso casos[] = {
        {"no interest: code 4 and zeros whatever the date",
         [](TbsTitulo& t) { t.ValorMoraJuros = Currency(); }, 118, "4" "00000000" "000000000000000"},
        {"interest without date", [](TbsTitulo& t) { t.DataMoraJuros = QDateTime(); }, 118,
         "1" "00000000" "000000000000041"},
        {"no discount", [](TbsTitulo& t) { t.ValorDesconto = Currency(); }, 142, "0" "00000000" "000000000000000"},
        {"discount without date", [](TbsTitulo& t) { t.DataDesconto = QDateTime(); }, 142,
         "1" "00000000" "000000000001000"},
        {"no protest date", [](TbsTitulo& t) { t.DataProtesto = QDateTime(); }, 221, "3" "00"},
        {"protest on the due date", [](TbsTitulo& t) { t.DataProtesto = t.DataVencimento; }, 221, "3" "00"},
        {"protest 99 days after", [](TbsTitulo& t) { t.DataProtesto = bsDia(2025, 6, 22); }, 221, "1" "99"},
        {"no write-off date", [](TbsTitulo& t) { t.DataBaixa = QDateTime(); }, 224, "2" "000"},
        {"write-off 999 days after", [](TbsTitulo& t) { t.DataBaixa = bsDia(2027, 12, 9); }, 224, "1" "999"},
        {"payer of another kind", [](TbsTitulo& t) { t.Sacado.TipoInscricao = tiOutro; }, -18, "9"},
        {"beneficiary of another kind", [](TbsTitulo& t) { t.Cedente.TipoInscricao = tiOutro; }, 0, "3"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto cobranca = bsCobranca104Cnab240();
        // Changes the collection's own title through the reference, so nothing has to be added
        // again.
        caso.ajustar(*cobranca->Titulos[0]);
        const QStringList remessa = linhas(*cobranca);
        const QString esperado = QLatin1String(caso.esperado);
        if (caso.de > 0)
            EXPECT_EQ(remessa[2].mid(caso.de - 1, esperado.size()), esperado);
        else if (caso.de < 0)
            EXPECT_EQ(remessa[3].mid(-caso.de - 1, 1), esperado);
        else
            EXPECT_EQ(remessa[0].mid(17, 1) + remessa[1].mid(17, 1), esperado + esperado);
    }
}

// The records are written as bytes; every field must read as the slip component's formatter fits
// it, the texts it converts on its own (characters beyond Latin-1, "ß") included, whether the field
// starts blank or already holds its fill.
TEST(Remessa, FieldBytesAreWhatTheFormatterGives)
{
    struct Caso {
        QString texto;
        int largura;
        bsAjuste ajuste;
    };
    const QString longo = QStringLiteral("Fazenda Três Irmãos, estrada vicinal km 42");
    // The cases go through empty and blank text, trimming, cuts on either side and characters
    // whose conversion changes the length: "Straße 12" has nine characters but takes ten bytes
    // once ß is SS.
    const Caso casos[] = {
        {QString(), 4, bsAjuste::Numero},
        {QStringLiteral("   "), 3, bsAjuste::Texto},
        {QStringLiteral("  João da Silva \t\r\n"), 20, bsAjuste::Texto},
        {QStringLiteral("1234567"), 4, bsAjuste::Numero},        // right-aligned keeps the last digits
        {longo, 12, bsAjuste::Texto},                             // left-aligned keeps the first characters
        {QStringLiteral("Straße 12"), 12, bsAjuste::Texto},       // ß becomes SS and moves what follows
        {QStringLiteral("Rua ßeta"), 4, bsAjuste::Texto},         // an ß in the part the cut leaves out
        {QStringLiteral("Ωmega € ok"), 12, bsAjuste::Texto},      // beyond Latin-1
        {QStringLiteral("😀 x"), 6, bsAjuste::DireitaBrancos},   // a pair of surrogates
        {QStringLiteral("\u00A0abc µ ÿ × é"), 16, bsAjuste::Texto},
        {QStringLiteral("79002-120"), 8, bsAjuste::EsquerdaZeros},
        {QStringLiteral("ms"), 2, bsAjuste::DireitaBrancos},
        {QStringLiteral("-12"), 5, bsAjuste::Numero},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        // The four kinds are two choices combined: Texto is left-aligned with blanks,
        // EsquerdaZeros left-aligned with zeros, Numero right-aligned with zeros and
        // DireitaBrancos right-aligned with blanks.
        const bool esquerda = caso.ajuste == bsAjuste::Texto || caso.ajuste == bsAjuste::EsquerdaZeros;
        const QChar fill = caso.ajuste == bsAjuste::Numero || caso.ajuste == bsAjuste::EsquerdaZeros ? u'0' : u' ';
        // The formatter's own result is the reference, so a change to its rules has to be followed
        // by the byte writer.
        const QByteArray esperado = FormatarCampo(caso.texto, caso.largura, esquerda, fill).toLatin1();
        // No fill uses #, so a byte the writer skips stays visible and fails the comparison.
        QByteArray campo(caso.largura, '#');
        bsAjustarBytes(campo.data(), caso.texto, caso.largura, caso.ajuste);
        EXPECT_EQ(campo, esperado);
        // Second pass: the field already holds its fill, and the last argument says so to the
        // writer. The bytes must come out the same as in the first pass.
        campo.fill(fill.toLatin1());
        bsAjustarBytes(campo.data(), caso.texto, caso.largura, caso.ajuste, true);
        EXPECT_EQ(campo, esperado);
    }
    // Numbers go in as digits, as their text would.
    struct Numero {
        bsValor valor;
        QString texto;
        int largura;
        bsAjuste ajuste;
    };
    // The smallest qint64 has no positive counterpart, so its digits cannot be had by changing the
    // sign first; its text takes exactly the 20 characters of the field. Digitos fixes the number
    // of digits: 10425 in six is 010425, with the leading zero kept even in a left-aligned field.
    const Numero numeros[] = {
        {bsValor::Numero(0), QStringLiteral("0"), 6, bsAjuste::Numero},
        {bsValor::Numero(1234567), QStringLiteral("1234567"), 5, bsAjuste::Numero},
        {bsValor::Numero(-42), QStringLiteral("-42"), 6, bsAjuste::Numero},
        {bsValor::Numero(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"), 20,
         bsAjuste::Numero},
        {bsValor::Digitos(10425, 6), QStringLiteral("010425"), 8, bsAjuste::Texto},
        {bsValor::Digitos(10425, 6), QStringLiteral("010425"), 6, bsAjuste::Numero},
    };
    for (const Numero& n : numeros) {
        SCOPED_TRACE(n.texto.toStdString());
        // Vista gives the value as text; checked first, it separates a wrong text from a wrong
        // placing in the field.
        EXPECT_EQ(n.valor.Vista(), n.texto);
        // Enough for this table, which uses Texto and Numero and no other kind.
        const bool esquerda = n.ajuste == bsAjuste::Texto;
        const QByteArray esperado = FormatarCampo(n.texto, n.largura, esquerda, esquerda ? u' ' : u'0').toLatin1();
        QByteArray campo(n.largura, '#');
        bsAjustarValorBytes(campo.data(), n.valor, n.largura, n.ajuste);
        EXPECT_EQ(campo, esperado);
        campo.fill(esquerda ? ' ' : '0');
        bsAjustarValorBytes(campo.data(), n.valor, n.largura, n.ajuste, true);
        EXPECT_EQ(campo, esperado);
    }
}

// A CNAB 240 file holds one lot, whose records are numbered in five digits: 49,999 titles fill it,
// one more is refused rather than written with record numbers that start over.
TEST(Remessa, Cnab240LotHoldsAtMost49999Titles)
{
    auto cobranca = bsCobranca104Cnab240();
    // Title n takes records 2n - 1 and 2n, so title 49999 ends at 99998. One more would need 99999
    // and 100000, and the second of these has six digits.
    completar(*cobranca, 49999);
    TbsTitulo modelo;
    modelo.Assign(*cobranca->Titulos[0]);
    QTemporaryDir dir;
    cobranca->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
    ASSERT_TRUE(cobranca->GerarRemessa());
    const QList<QByteArray> registros = bsBytes(cobranca->NomeArquivo).split('\n');
    // Two segments for each title, plus the headers and trailers of the file and of the lot.
    ASSERT_EQ(registros.size(), 2 * 49999 + 4 + 1); // the last line end leaves an empty piece
    // Counted from the end: the empty piece, the file trailer, the lot trailer, then segments Q
    // and P of the last title.
    EXPECT_EQ(registros[registros.size() - 5].mid(8, 6), QByteArray("99997P"));
    EXPECT_EQ(registros[registros.size() - 4].mid(8, 6), QByteArray("99998Q"));
    // The 99998 segments with the lot's own header and trailer; the file's count below adds the
    // two records outside the lot.
    EXPECT_EQ(registros[registros.size() - 3].mid(17, 6), QByteArray("100000")); // lot trailer's count
    EXPECT_EQ(registros[registros.size() - 2].mid(23, 6), QByteArray("100002")); // file trailer's count

    cobranca->Titulos.Add(modelo);
    // Another name, because remessa.rem exists from the run above and would spoil the check that
    // no file was made.
    cobranca->NomeArquivo = dir.filePath(QStringLiteral("grande.rem"));
    EXPECT_EQ(falha([&] { cobranca->GerarRemessa(); }),
              QStringLiteral("A remessa CNAB 240 do banco 104 comporta até 49999 títulos (um lote); esta cobrança "
                             "tem 50000. Divida os títulos em mais de um arquivo remessa"));
    EXPECT_FALSE(QFile::exists(cobranca->NomeArquivo));
}

} // namespace
