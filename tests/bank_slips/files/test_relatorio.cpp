// The titles report: the file block alone and one title with every line, compared with golden text
// (the report's lines, each ended by CR LF as a caller saves them).
#include "bsArquivosTeste.h"

#include <gtest/gtest.h>

namespace {

QString texto(const QStringList& relatorio)
{
    // The line end follows the last line too, which a join with CR LF would leave out.
    QString t;
    for (const QString& linha : relatorio)
        t += linha + QStringLiteral("\r\n");
    return t;
}

// A golden file that is missing reads as an empty string, so the comparison with a report, which
// has lines even for an empty collection, fails instead of passing.
QString golden(const char* nome)
{
    return QString::fromUtf8(bsBytes(bsDados(QString::fromLatin1(nome))));
}

TEST(Relatorio, EmptyCollectionIsTheFileBlock)
{
    TbsCobranca cobranca;
    const QStringList r = cobranca.Relatorio();
    // The size of the file block, which the last test below relies on when it skips the block with
    // mid(9).
    EXPECT_EQ(r.size(), 9);
    EXPECT_EQ(texto(r), golden("relatorio_vazio.txt"));
}

TEST(Relatorio, OneFullTitle)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("retorno.ret");
    cobranca.NumeroArquivo = 42;
    cobranca.DataArquivo = QDateTime(QDate(2025, 3, 17), QTime(10, 15, 0));
    TbsTitulo t;
    t.TipoOcorrencia = toRetornoLiquidado;
    t.MotivoRejeicaoComando = QStringLiteral("A1");
    t.SeuNumero = QStringLiteral("OC-2025/0001");
    t.NossoNumero = QStringLiteral("12345678");
    t.Carteira = QStringLiteral("109");
    t.NumeroDocumento = QStringLiteral("NF-1001");
    t.DataDocumento = bsDia(2025, 2, 28);
    t.DataVencimento = bsDia(2025, 3, 15);
    t.DataOcorrencia = bsDia(2025, 3, 16);
    t.DataCredito = bsDia(2025, 3, 17);
    t.ValorDocumento = Currency(1234.56);
    t.ValorDespesaCobranca = Currency(2.50);
    t.DataAbatimento = bsDia(2025, 3, 10);
    t.ValorAbatimento = Currency(1.00);
    t.DataDesconto = bsDia(2025, 3, 10);
    t.ValorDesconto = Currency(0.50);
    t.DataMoraJuros = bsDia(2025, 3, 16);
    t.ValorMoraJuros = Currency(0.75);
    t.ValorOutrosCreditos = Currency(0.10);
    // Not a term of the credit: the sum noted at the next value comes to 1231.21 without it.
    t.ValorIOF = Currency(0.38);
    t.ValorOutrasDespesas = Currency(0.20); // in the credit (1234.56 - 2.50 - 1.00 - 0.50 + 0.75 + 0.10 - 0.20)
    t.DataProtesto = bsDia(2025, 4, 20);
    t.DataBaixa = bsDia(2025, 5, 14);
    // A reference, so the assignments below fill the title itself; they must come before Add,
    // which takes a copy.
    TbsCedente& ced = t.Cedente;
    ced.TipoInscricao = tiPessoaJuridica;
    ced.Nome = QStringLiteral("Frigorífico Boi Gordo Ltda");
    ced.NumeroCPFCGC = QStringLiteral("12345678000195");
    ced.Endereco.Rua = QStringLiteral("Rodovia BR-163");
    ced.Endereco.Numero = QStringLiteral("km 10");
    ced.Endereco.Bairro = QStringLiteral("Zona Rural");
    ced.Endereco.Cidade = QStringLiteral("Campo Grande");
    ced.Endereco.Estado = QStringLiteral("MS");
    ced.Endereco.CEP = QStringLiteral("79100000");
    ced.ContaBancaria.Banco.SetCodigo(QStringLiteral("341"));
    ced.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
    ced.ContaBancaria.NumeroConta = QStringLiteral("12345");
    ced.ContaBancaria.DigitoConta = QStringLiteral("7");
    ced.CodigoCedente = QStringLiteral("12345");
    ced.DigitoCodigoCedente = QStringLiteral("7");
    bsPreencherSacado(t.Sacado);
    // Has to follow bsPreencherSacado, which would put the five-digit code back in place of these
    // eight digits.
    t.Sacado.Endereco.CEP = QStringLiteral("79002120");
    t.Instrucoes = QStringList{QStringLiteral("Não receber após 30 dias"), QStringLiteral("Multa de 2%")};
    cobranca.Titulos.Add(t);
    // The nosso-número digit is printed only when the account asks for it; Add does not copy that
    // flag, so it is set on the collection's own copy.
    cobranca.Titulos[0]->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    EXPECT_EQ(texto(cobranca.Relatorio()), golden("relatorio_titulo.txt"));
}

// Amounts without dates get a line of their own, and amounts of zero are left out, apart from the
// document value. The second title has nothing set: it still prints its request, a document value
// of 0,00 and the two parties' lines.
TEST(Relatorio, DiscountAndInterestWithoutDatesAndTheBareTitle)
{
    TbsCobranca cobranca;
    TbsTitulo t;
    t.NossoNumero = QStringLiteral("8");
    t.ValorDocumento = Currency(10.0);
    t.ValorDesconto = Currency(1.5);
    t.ValorMoraJuros = Currency(0.25);
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Add(TbsTitulo());
    // Drops the nine lines of the file block, whose content the first test covers.
    const QStringList r = cobranca.Relatorio().mid(9);
    // An empty CPF under its mask shows the mask's literals.
    const QString semNome = QStringLiteral(" Nome / CPF      :  /    .   .   -  ");
    // A title opens with an empty line and closes with an empty line and 80 dashes. The request
    // line appears in both although neither sets TipoOcorrencia, because the default is the
    // registration. Amounts use the decimal comma with two places: 1.5 prints as 1,50.
    const QStringList esperado = {
        QString(),
        QStringLiteral("Tipo ocorrência  : Registrar o título no banco"),
        QStringLiteral("Nosso número     : 8"),
        QStringLiteral("Valor documento  : 10,00"),
        QStringLiteral("Valor desconto   : 1,50"),
        QStringLiteral("Valor mora/juros : 0,25"),
        QStringLiteral("CEDENTE"),
        semNome,
        QStringLiteral("SACADO"),
        semNome,
        QString(),
        QString(80, u'-'),
        QString(),
        QStringLiteral("Tipo ocorrência  : Registrar o título no banco"),
        QStringLiteral("Valor documento  : 0,00"),
        QStringLiteral("CEDENTE"),
        semNome,
        QStringLiteral("SACADO"),
        semNome,
        QString(),
        QString(80, u'-'),
    };
    // Joined into one std::string, a mismatch is shown by gtest as readable text with the
    // differing lines, and a missing or extra line is caught too.
    EXPECT_EQ(r.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
}

} // namespace
