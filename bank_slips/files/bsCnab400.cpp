#include "bank_slips/files/bsCnab400.h"

#include "bank_slips/bsFuncoes.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

namespace {

constexpr int kTamanho = 400;

QString sequencia(int numero)
{
    return FormatarCampo(QString::number(numero), 6, false, u'0');
}

} // namespace

bool bsGerarRemessaCnab400(TbsCobranca& ACobranca, QStringList& Remessa, const bsLeiauteCnab400& leiaute)
{
    Remessa.clear();
    const TbsTituloList& titulos = ACobranca.Titulos;
    if (titulos.Count() == 0)
        throw cg::Error(QStringLiteral("Não há títulos para gerar remessa"));
    Remessa.reserve(titulos.Count() + 2);
    Remessa.append(bsMontarRegistro(kTamanho - 6, leiaute.cabecalho, {ACobranca, *titulos[0], 0})
                   + sequencia(1));
    for (int i = 0; i < titulos.Count(); ++i) {
        const TbsTitulo& titulo = *titulos[i];
        if (FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0') != leiaute.codigo)
            bsFalharBancoTitulo(leiaute.codigo, leiaute.nome);
        Remessa.append(bsMontarRegistro(kTamanho - 6, leiaute.detalhe, {ACobranca, titulo, i})
                       + sequencia(i + 2));
    }
    Remessa.append(QStringLiteral("9") + QString(kTamanho - 7, u' ') + sequencia(titulos.Count() + 2));
    return true;
}

bool bsLerRetornoCnab400(TbsCobranca& ACobranca, const QStringList& Retorno, const bsLeiauteCnab400& leiaute)
{
    ACobranca.Titulos.Clear();
    if (Retorno.isEmpty())
        bsFalharRetornoVazio();
    const QString& primeira = Retorno.first();
    if (leiaute.verificaTamanho) {
        if (primeira.size() != kTamanho) {
            ACobranca.LayoutArquivo = laOutro;
            throw cg::Error(QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes")
                                .arg(primeira.size()));
        }
        ACobranca.LayoutArquivo = laCNAB400;
    }
    const bsRegistroLido cabecalho(primeira, 1);
    if (!primeira.startsWith(QLatin1String("02RETORNO01COBRANCA")))
        throw cg::Error(ACobranca.NomeArquivo + leiaute.naoEhRetorno);
    if (cabecalho.texto(77, 79) != leiaute.codigo)
        bsFalharBancoRetorno(leiaute.codigo, leiaute.nome);
    TbsTitulo trabalho;
    trabalho.Cedente.Nome = cabecalho.aparado(47, 76);
    trabalho.Cedente.ContaBancaria.Banco.SetCodigo(cabecalho.texto(77, 79));
    ACobranca.DataArquivo = cabecalho.dataDDMMAA(95, 100);
    ACobranca.NumeroArquivo = cabecalho.inteiro(leiaute.numeroDe, leiaute.numeroAte);

    const int ultima = bsLinhasDoRetorno(Retorno);
    bsVerificarTrailer(Retorno.at(ultima - 1), ultima, kTamanho, 1, u'9');
    // The trailer's sequence number is the number of records of the file.
    bsVerificarContagem(bsRegistroLido(Retorno.at(ultima - 1), ultima), 395, 400, ultima, QStringLiteral("registros"));
    for (int n = 2; n < ultima; ++n) {
        const QString& linha = Retorno.at(n - 1);
        if (!linha.startsWith(u'1'))
            continue;
        bsVerificarTamanho(linha, n, kTamanho);
        leiaute.lerDetalhe(trabalho, bsRegistroLido(linha, n));
        ACobranca.Titulos.Add(trabalho);
    }
    return true;
}

void bsLerDetalheComumCnab400(TbsTitulo& t, const bsRegistroLido& r)
{
    t.Cedente.TipoInscricao = bsLerTipoInscricao400(r.texto(2, 3));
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

QString bsTipoInscricao400(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica:
        return QStringLiteral("01");
    case tiPessoaJuridica:
        return QStringLiteral("02");
    case tiOutro:
        break;
    }
    return QStringLiteral("03");
}

TTipoInscricao bsLerTipoInscricao400(const QString& codigo)
{
    if (codigo == u"01")
        return tiPessoaFisica;
    if (codigo == u"02")
        return tiPessoaJuridica;
    return tiOutro;
}

QString bsEnderecoCnab(const TbsEndereco& endereco)
{
    return endereco.Rua + u' ' + endereco.Numero + u' ' + endereco.Complemento;
}
