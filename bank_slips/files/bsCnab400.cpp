/*
 * Writes and reads CNAB 400 files from a layout supplied by the bank's own code: field tables for
 * the remittance, a function that reads one detail for the return. Writing sends header, details
 * and trailer in order through one reused buffer, numbering each record as it goes. Reading checks
 * the header, then the trailer and its count, and only then walks the lines between them, adding
 * one title to ACobranca per detail. Problems are thrown as cg::Error, so the bool result is true
 * whenever a call returns.
 */
#include "bank_slips/files/bsCnab400.h"

#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

#include <algorithm>

namespace {

constexpr int kTamanho = 400;

// Whether the title's bank is the layout's (its code through the field formatter).
bool doBanco(const TbsTitulo& titulo, const QString& codigo)
{
    const QString& banco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    if (banco.size() == 3 && codigo.size() == 3 && std::equal(banco.begin(), banco.end(), codigo.begin()))
        return true; // three digits are their own field
    // A shorter code is filled with zeros on the left before the comparison, so "33" is compared
    // as "033".
    bsTexto formatado;
    bsFormatarCampoEm(formatado, banco, 3, false, u'0');
    return formatado == codigo;
}

} // namespace

bool bsGerarRemessaCnab400(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa, const bsLeiauteCnab400& leiaute)
{
    const TbsTituloList& titulos = ACobranca.Titulos;
    if (titulos.Count() == 0)
        throw cg::Error(QStringLiteral("Não há títulos para gerar remessa"));
    Remessa.Reservar(titulos.Count() + 2, kTamanho);
    // Each record is built in one buffer: its fields from the layout's model, its sequence number
    // in positions 395-400.
    char registro[kTamanho];
    // Registro has to take the bytes before it returns, because the next record is built over the
    // same buffer.
    const auto enviar = [&](int sequencia) {
        bsEscreverDigitos(registro + kTamanho - 6, 6, sequencia);
        Remessa.Registro(QByteArrayView(registro, kTamanho));
    };
    // The header takes its beneficiary data from the first title, hence the check for an empty
    // list above. The model covers positions 1-394 and leaves the last six to `enviar`.
    bsModeloRegistro<bsContextoRemessa>(kTamanho - 6, leiaute.cabecalho).Montar(registro, {ACobranca, *titulos[0], 0});
    enviar(1);
    const bsModeloRegistro<bsContextoRemessa> detalhe(kTamanho - 6, leiaute.detalhe);
    // With three titles the header is number 1, the details are 2 to 4 and the trailer is 5. A
    // title refused here stops the run after the header and the earlier details have gone to
    // Remessa.
    bsPercorrerTitulos(titulos, [&](const TbsTitulo& titulo, int i) {
        if (!doBanco(titulo, leiaute.codigo))
            bsFalharBancoTitulo(leiaute.codigo, leiaute.nome);
        detalhe.Montar(registro, {ACobranca, titulo, i});
        enviar(i + 2);
    });
    registro[0] = '9';
    // Blanks positions 2-394, which still hold the last detail.
    std::memset(registro + 1, ' ', kTamanho - 7);
    enviar(titulos.Count() + 2);
    return true;
}

bool bsLerRetornoCnab400(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno, const bsLeiauteCnab400& leiaute)
{
    // Cleared before the checks, so a refused file does not leave the titles of an earlier read
    // behind. An error in a later detail does leave the titles added before it.
    ACobranca.Titulos.Clear();
    if (Retorno.isEmpty())
        bsFalharRetornoVazio();
    const bsLinha primeira = Retorno.first();
    if (leiaute.verificaTamanho) {
        if (primeira.size() != kTamanho) {
            // Set before the throw, so that code catching the error can still see which layout was
            // found.
            ACobranca.LayoutArquivo = laOutro;
            throw cg::Error(QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes")
                                .arg(primeira.size()));
        }
        ACobranca.LayoutArquivo = laCNAB400;
    }
    const bsRegistroLido cabecalho(primeira, 1);
    if (!primeira.startsWith(QLatin1StringView("02RETORNO01COBRANCA")))
        throw cg::Error(ACobranca.NomeArquivo + leiaute.naoEhRetorno);
    if (cabecalho.texto(77, 79) != leiaute.codigo)
        bsFalharBancoRetorno(leiaute.codigo, leiaute.nome);
    // What the header says of every title (the beneficiary's name and bank); each detail fills the
    // rest of its own title.
    const QString nomeCedente = cabecalho.aparado(47, 76);
    TbsBanco banco;
    banco.SetCodigo(cabecalho.texto(77, 79));
    ACobranca.DataArquivo = cabecalho.dataDDMMAA(95, 100);
    ACobranca.NumeroArquivo = cabecalho.inteiro(leiaute.numeroDe, leiaute.numeroAte);

    // Blank lines at the end are left out. `ultima` counts from 1, while `at` counts from 0. In a
    // file of one line the header itself is tested as the trailer and refused for its type.
    const int ultima = bsLinhasDoRetorno(Retorno);
    bsVerificarTrailer(Retorno.at(ultima - 1), ultima, kTamanho, 1, u'9');
    // The trailer's sequence number is the number of records of the file.
    bsVerificarContagem(bsRegistroLido(Retorno.at(ultima - 1), ultima), 395, 400, ultima, QStringLiteral("registros"));
    // Every record, the trailer too, carries its sequence number: a trailer whose count is blank
    // still shows a record deleted before it.
    bsVerificarSequencia(primeira, 1, 395, 400, 1);
    bsTextosRepetidos repetidos;
    for (int n = 2; n < ultima; ++n) {
        const bsLinha linha = Retorno.at(n - 1);
        const bool detalhe = linha.size() > 0 && linha.at(0) == u'1';
        if (detalhe)
            bsVerificarTamanho(linha, n, kTamanho);
        // Lines of other types are skipped only after their number is checked, so a gap among them
        // is noticed too.
        bsVerificarSequencia(linha, n, 395, 400, n);
        if (!detalhe)
            continue;
        auto titulo = std::make_unique<TbsTitulo>();
        titulo->Cedente.Nome = nomeCedente;
        titulo->Cedente.ContaBancaria.Banco.Assign(banco);
        leiaute.lerDetalhe(*titulo, bsRegistroLido(linha, n, &repetidos));
        ACobranca.Titulos.Add(std::move(titulo));
    }
    bsVerificarSequencia(Retorno.at(ultima - 1), ultima, 395, 400, ultima);
    return true;
}

// Positions count from 1 and include both ends. Values are whole cents: "0000000012345" becomes
// 123.45, while a blank value field is refused by `centavos`.
void bsLerDetalheComumCnab400(TbsTitulo& t, const bsRegistroLido& r)
{
    t.Cedente.TipoInscricao = bsLerTipoInscricao400(r, 2);
    t.Cedente.NumeroCPFCGC = r.texto(4, 17);
    t.Cedente.ContaBancaria.CodigoAgencia = r.texto(18, 21);
    t.SeuNumero = r.texto(38, 62);
    t.ValorDocumento = r.centavos(153, 165);
    t.ValorDespesaCobranca = r.centavos(176, 188);
    t.ValorIOF = r.centavos(215, 227);
    t.ValorAbatimento = r.centavos(228, 240);
    t.ValorDesconto = r.centavos(241, 253);
    t.ValorMoraJuros = r.centavos(267, 279);
    t.ValorOutrosCreditos = r.centavos(280, 292);
    t.Sacado.Nome = r.texto(325, 354);
}

bsValor bsTipoInscricao400(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica:
        return u"01";
    case tiPessoaJuridica:
        return u"02";
    case tiOutro:
        break;
    }
    return u"03";
}

// Reads back what bsTipoInscricao400 writes: "01" and "02" give a person and a company; anything
// else, " 1" included, gives tiOutro.
TTipoInscricao bsLerTipoInscricao400(const bsRegistroLido& r, int de)
{
    if (r.caractere(de) != u'0')
        return tiOutro;
    const QChar tipo = r.caractere(de + 1);
    return tipo == u'1' ? tiPessoaFisica : tipo == u'2' ? tiPessoaJuridica : tiOutro;
}

// The two separating blanks are written even when the number or the complement is empty.
bsValor bsEnderecoCnab(const TbsEndereco& endereco)
{
    bsTexto t(endereco.Rua);
    t.Acrescentar(u' ');
    t.Acrescentar(endereco.Numero);
    t.Acrescentar(u' ');
    t.Acrescentar(endereco.Complemento);
    return t;
}
