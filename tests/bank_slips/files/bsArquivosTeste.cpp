/*
 * Builds in memory the collections that the remittance tests turn into files, and reads files back
 * as bytes for comparison with the golden ones. A collection starts in cobranca(), whose fixed
 * date and number make the output repeatable; a title is then filled, with preencherCedente and
 * bsPreencherSacado supplying the two parties, and Titulos.Add stores a copy of it. The caller
 * owns the collection, may alter its titles, and has to set NomeArquivo, which stays unset here,
 * before asking for the file.
 */
#include "bsArquivosTeste.h"

#include <QFile>

QString bsDados(const QString& nome)
{
    // The variable is read when the test runs. Unset, it gives an empty string, and the path then
    // starts at the root, in /tests.
    return qEnvironmentVariable("CG_SOURCE_DIR") + QStringLiteral("/tests/bank_slips/files/dados/") + nome;
}

QByteArray bsBytes(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives the same empty array as an empty file, so the caller
    // cannot tell the two apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QDateTime bsDia(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0));
}

void bsPreencherSacado(TbsPessoa& sacado)
{
    // Overwrites just the fields named here; whatever else the caller put in the person stays. The
    // five-digit postal code is shorter than the eight characters the field holds.
    sacado.TipoInscricao = tiPessoaFisica;
    sacado.NumeroCPFCGC = QStringLiteral("12345678909");
    sacado.Nome = QStringLiteral("João da Silva Pecuária");
    sacado.Endereco.Rua = QStringLiteral("Rua das Palmeiras");
    sacado.Endereco.Numero = QStringLiteral("120");
    sacado.Endereco.Complemento = QStringLiteral("Sala 3");
    sacado.Endereco.Bairro = QStringLiteral("Centro");
    sacado.Endereco.CEP = QStringLiteral("79002");
    sacado.Endereco.Cidade = QStringLiteral("Campo Grande");
    sacado.Endereco.Estado = QStringLiteral("MS");
}

namespace {

// Sets neither the branch's check digit nor CodigoCedente; the CNAB 240 fixture of bank 104 adds
// both after the call.
void preencherCedente(TbsCedente& cedente, const char* banco, const char* agencia, const char* conta,
                      const char* digito)
{
    cedente.TipoInscricao = tiPessoaJuridica;
    cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    cedente.Nome = QStringLiteral("Frigorífico Boi Gordo Ltda");
    cedente.ContaBancaria.Banco.SetCodigo(QString::fromLatin1(banco));
    cedente.ContaBancaria.CodigoAgencia = QString::fromLatin1(agencia);
    cedente.ContaBancaria.NumeroConta = QString::fromLatin1(conta);
    cedente.ContaBancaria.DigitoConta = QString::fromLatin1(digito);
}

std::unique_ptr<TbsCobranca> cobranca(int numero)
{
    auto c = std::make_unique<TbsCobranca>();
    c->DataArquivo = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0));
    c->NumeroArquivo = numero;
    return c;
}

} // namespace

std::unique_ptr<TbsCobranca> bsCobranca341()
{
    auto c = cobranca(12);
    TbsTitulo t;
    preencherCedente(t.Cedente, "341", "0057", "12345", "7");
    t.SeuNumero = QStringLiteral("OC-2025/0001");
    t.NossoNumero = QStringLiteral("12345678");
    t.Carteira = QStringLiteral("109");
    t.TipoOcorrencia = toRemessaRegistrar;
    t.NumeroDocumento = QStringLiteral("NF-1001");
    t.DataVencimento = bsDia(2025, 3, 15);
    t.ValorDocumento = Currency(1234.56);
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adNao;
    t.DataDocumento = bsDia(2025, 2, 28);
    t.ValorMoraJuros = Currency(0.41);
    bsPreencherSacado(t.Sacado);
    c->Titulos.Add(t);

    // The same object goes on as the second title, since the collection already has its own copy.
    // Fields not assigned again carry over: the beneficiary, Carteira 109 and the document date
    // 28/02/2025.
    t.SeuNumero = QStringLiteral("OC-2025/0002");
    t.NossoNumero = QStringLiteral("1234567890");
    t.TipoOcorrencia = toRemessaBaixar;
    t.NumeroDocumento = QStringLiteral("NF-1002");
    t.DataVencimento = bsDia(2025, 3, 31);
    t.ValorDocumento = Currency(250.0);
    t.EspecieDocumento = edAluguel;
    t.AceiteDocumento = adSim;
    // Back to zero, or the 0.41 of the first title would carry over.
    t.ValorMoraJuros = Currency();
    t.DataDesconto = bsDia(2025, 3, 10);
    t.ValorDesconto = Currency(10.0);
    t.ValorIOF = Currency(0.38);
    t.ValorAbatimento = Currency(5.0);
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("98765432000110");
    t.Sacado.Nome = QStringLiteral("Agropecuária Santa Luzia do Pantanal");
    t.Sacado.Endereco.Rua = QStringLiteral("Av. Paulista");
    t.Sacado.Endereco.Numero = QStringLiteral("1000");
    // Without this the second payer would inherit "Sala 3".
    t.Sacado.Endereco.Complemento.clear();
    t.Sacado.Endereco.Bairro = QStringLiteral("Bela Vista");
    t.Sacado.Endereco.CEP = QStringLiteral("01310100");
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Sacado.Endereco.Estado = QStringLiteral("SP");
    c->Titulos.Add(t);
    return c;
}

std::unique_ptr<TbsCobranca> bsCobranca104Cnab240()
{
    auto c = cobranca(12);
    c->LayoutArquivo = laCNAB240;
    TbsTitulo t;
    preencherCedente(t.Cedente, "104", "1234", "12345", "6");
    t.Cedente.CodigoCedente = QStringLiteral("123456");
    t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("5");
    t.TipoOcorrencia = toRemessaRegistrar;
    t.NossoNumero = QStringLiteral("14000000123");
    t.SeuNumero = QStringLiteral("1001");
    t.DataVencimento = bsDia(2025, 3, 15);
    t.ValorDocumento = Currency(1234.56);
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = bsDia(2025, 2, 28);
    t.ValorMoraJuros = Currency(0.41);
    t.DataMoraJuros = bsDia(2025, 3, 16);
    t.ValorDesconto = Currency(10.0);
    t.DataDesconto = bsDia(2025, 3, 10);
    // Five days after the due date of 15/03; the write-off below falls 30 days after it (16 days
    // left in March plus 14 in April).
    t.DataProtesto = bsDia(2025, 3, 20);
    t.DataBaixa = bsDia(2025, 4, 14);
    bsPreencherSacado(t.Sacado);
    c->Titulos.Add(t);
    return c;
}

std::unique_ptr<TbsCobranca> bsCobranca104Cnab400()
{
    auto c = cobranca(7);
    c->LayoutArquivo = laCNAB400;
    // Interest, discount, IOF, rebate and acceptance are left at their defaults: this layout
    // refuses a title that has them.
    TbsTitulo t;
    preencherCedente(t.Cedente, "104", "1234", "12345", "6");
    t.SeuNumero = QStringLiteral("OC-2025/0001");
    t.NossoNumero = QStringLiteral("1400000123");
    t.Carteira = QStringLiteral("01");
    t.Instrucoes = QStringList{QStringLiteral("Cobrar juros"), QStringLiteral("Multa 2%")};
    t.DataVencimento = bsDia(2025, 3, 15);
    t.ValorDocumento = Currency(1234.56);
    t.DataDocumento = bsDia(2025, 2, 28);
    bsPreencherSacado(t.Sacado);
    c->Titulos.Add(t);
    return c;
}
