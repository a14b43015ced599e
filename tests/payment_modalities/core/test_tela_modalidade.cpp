// The modality window's screen as data: pages and panels by bank and launch form, the enabling
// rules, and the favoured party and payer defaults with the writes in their order.
#include "payment_modalities/core/U_TelaModalidade.h"

#include <gtest/gtest.h>

namespace {

LinhaTela linha(int banco, const char* modalidade, int fgts = 0, bool inserindo = false)
{
    LinhaTela l;
    l.banco = banco;
    l.modalidade = QString::fromUtf8(modalidade);
    l.pagamentoFgts = fgts;
    l.inserindo = inserindo;
    if (!inserindo) // a saved row with its drawer and payer
        l.razaoSacador = l.razaoPagador = l.cnpjCpfSacador = QStringLiteral("x");
    return l;
}

ContextoTela contexto(const char* leiaute = "")
{
    ContextoTela c;
    c.leiautePagfor = QString::fromUtf8(leiaute);
    c.razaoFornecedor = QStringLiteral("Nelore");
    c.tipoPessoaFornecedor = QStringLiteral("J");
    c.cgcFornecedor = QStringLiteral("11222333000181");
    c.empresa = EmpresaPagadora{QStringLiteral("12345678000190"), QStringLiteral("Frigorífico Um"), QStringLiteral("J")};
    return c;
}

// Pages tab-visible among `paginas`, and the active ones.
QString paginas(const Tela& t, const QStringList& nomes)
{
    QStringList vistas;
    for (const QString& n : nomes)
        if (AbaVisivel(t, n))
            vistas << (t.value(n).ativa.value_or(false) ? n + QLatin1Char('*') : n);
    return vistas.join(u' ');
}

QString escritas(const ResultadoTela& r)
{
    QStringList e;
    for (const EscritaLinha& x : r.escritas)
        e << x.coluna + QLatin1Char('=') + (x.valor.isNull() ? QStringLiteral("null") : x.valor.toString());
    return e.join(u' ');
}

const QStringList kPaginasBB{QStringLiteral("TabCreditoCCBB"), QStringLiteral("TabDupBancariaBB"), QStringLiteral("TabTributoBB")};
const QStringList kPaginasBradesco{QStringLiteral("TabCreditoCCBradesco"), QStringLiteral("TabDupBancariaBradesco"),
                                   QStringLiteral("TabTributoBradesco"), QStringLiteral("TabIpvaBradeco"),
                                   QStringLiteral("TabContasTributosComCodigoBarras"), QStringLiteral("TabPix")};
const QStringList kPaginasItau{QStringLiteral("TabCreditoCCItau"), QStringLiteral("TabDupBancariaItau"),
                               QStringLiteral("TabTributoItau"), QStringLiteral("TabIpvaItau"), QStringLiteral("tbPIX")};

TEST(TelaModalidade, PagesPanelsAndWritesByBankAndLaunchForm)
{
    struct Caso {
        const char* nome;
        LinhaTela linha;
        const char* leiaute;
        const QStringList* lista;
        const char* paginas;
        const char* escritas;
        bool grid;
    } casos[] = {
        {"BB slip with FGTS", linha(1, "11", 1), "", &kPaginasBB, "TabDupBancariaBB* TabTributoBB", "", true},
        {"BB slip without FGTS", linha(1, "11", 0), "", &kPaginasBB, "TabDupBancariaBB*", "FINALIDADE_DOC=98", true},
        {"BB tax", linha(1, "18"), "", &kPaginasBB, "TabTributoBB*", "", false},
        {"CNAB 240 PIX", linha(237, "45"), "CNAB 240", &kPaginasBradesco, "TabPix", "FINALIDADE_DOC=01", false},
        {"CNAB 240 bills", linha(237, "11"), "CNAB 240", &kPaginasBradesco, "TabContasTributosComCodigoBarras*", "", false},
        {"Itaú PIX keeps the credit page", linha(341, "45"), "", &kPaginasItau, "TabCreditoCCItau tbPIX", "FINALIDADE_DOC=20", false},
        {"Itaú slip", linha(341, "30"), "", &kPaginasItau, "TabDupBancariaItau*", "", true},
        {"Itaú code it does not list", linha(341, "11"), "", &kPaginasItau,
         "TabCreditoCCItau TabDupBancariaItau TabTributoItau TabIpvaItau tbPIX", "", false},
        {"a bank without a tab", linha(104, "01"), "", &kPaginasItau,
         "TabCreditoCCItau TabDupBancariaItau TabTributoItau TabIpvaItau tbPIX", "", false},
    };
    for (const Caso& c : casos) {
        const ResultadoTela r = ConfiguraTelaModalidade(TelaInicial(), c.linha, contexto(c.leiaute));
        EXPECT_EQ(paginas(r.tela, *c.lista).toStdString(), std::string(c.paginas)) << c.nome;
        EXPECT_EQ(escritas(r).toStdString(), std::string(c.escritas)) << c.nome;
        EXPECT_EQ(r.recarregaGrid, c.grid) << c.nome;
        EXPECT_FALSE(AbaVisivel(r.tela, QStringLiteral("TabPix")) && c.linha.modalidade != QLatin1String("45")) << c.nome;
    }
    // The FGTS panel follows the flag; the PIX page goes when the launch form leaves PIX.
    EXPECT_TRUE(Visivel(ConfiguraTelaModalidade(TelaInicial(), linha(1, "11", 1), contexto()).tela, QStringLiteral("pnlFGTSBB")));
    EXPECT_FALSE(Visivel(ConfiguraTelaModalidade(TelaInicial(), linha(1, "11", 0), contexto()).tela, QStringLiteral("pnlFGTSBB")));
    const Tela pix = ConfiguraTelaModalidade(TelaInicial(), linha(237, "45"), contexto("CNAB 240")).tela;
    EXPECT_EQ(paginas(ConfiguraTelaModalidade(pix, linha(237, "01"), contexto("CNAB 240")).tela, kPaginasBradesco),
              QStringLiteral("TabCreditoCCBradesco*"));
    EXPECT_FALSE(pix.value(QStringLiteral("DBM_pix_qrcode")).habilitado.value_or(true));
    EXPECT_TRUE(pix.value(QStringLiteral("DBM_chave_pix")).habilitado.value_or(false));
}

TEST(TelaModalidade, ServiceTypeItemsAndAccountFields)
{
    const auto item = [](const Tela& t, const char* grupo, int i) {
        return t.value(QStringLiteral("%1#%2").arg(QLatin1String(grupo)).arg(i)).habilitado;
    };
    const Tela itau06 = ConfiguraTelaModalidade(TelaInicial(), linha(341, "06"), contexto()).tela;
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 0), false);
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 2), true);
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 8), true);  // the ninth item's wider rule
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 10), true); // later items stay enabled
    const Tela bradesco07 = ConfiguraTelaModalidade(TelaInicial(), linha(237, "07"), contexto("CNAB 240")).tela;
    EXPECT_EQ(item(bradesco07, "rgTipoServicoBradesco", 8), false);
    const Tela itau10 = ConfiguraTelaModalidade(TelaInicial(), linha(341, "10"), contexto()).tela;
    EXPECT_EQ(itau10.value(QStringLiteral("dbCcFornItau")).habilitado, false);
    EXPECT_EQ(itau10.value(QStringLiteral("lblContaFornItau")).habilitado, false);
    const Tela bb = ConfiguraTelaModalidade(TelaInicial(), linha(1, "05"), contexto()).tela;
    EXPECT_EQ(item(bb, "rgTipoServicoBB", 0), false);
    EXPECT_EQ(bb.value(QStringLiteral("ckPagFGTSBB")).visivel, false);
}

TEST(TelaModalidade, FavouredAndPayerDefaults)
{
    // A new Itaú row: the supplier's name and document, the company as payer, the drawer as the
    // favoured party, each step seeing the earlier writes.
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), linha(341, "30", 0, true), contexto())),
              QStringLiteral("RAZAO_SOCIAL_FAVORECIDO=Nelore RAZAO_SOCIAL_SACADOR=Nelore RAZAO_SOCIAL_PAGADOR=Frigorífico Um"
                             " TIPO_PESSOA_PAGADOR=J CNPJ_CPF_PAGADOR=12345678000190 TIPO_PESSOA_FAVORECIDO=J"
                             " CNPJ_CPF_FAVORECIDO=11222333000181 TIPO_PESSOA_SACADOR=J CNPJ_CPF_SACADOR=11222333000181"));
    // A saved row keeps its own; a BB tax row, which shows no favoured party, loses it when new.
    LinhaTela salva = linha(341, "30");
    salva.razaoFavorecido = salva.razaoSacador = salva.razaoPagador = QStringLiteral("X");
    salva.cnpjCpfSacador = QStringLiteral("1");
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), salva, contexto())), QString());
    LinhaTela tributo = linha(1, "16", 0, true);
    tributo.razaoSacador = tributo.razaoPagador = tributo.cnpjCpfSacador = QStringLiteral("x");
    tributo.razaoFavorecido = QStringLiteral("Antigo");
    tributo.cnpjCpfFavorecido = QStringLiteral("1");
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), tributo, contexto())),
              QStringLiteral("RAZAO_SOCIAL_FAVORECIDO=null TIPO_PESSOA_FAVORECIDO=null CNPJ_CPF_FAVORECIDO=null"));
    // The title's own favoured party overrides the supplier's.
    ContextoTela c = contexto();
    c.codigoFavorecido = 9;
    c.favorecido = {QStringLiteral("F"), QStringLiteral("12345678909"), QStringLiteral("Maria"), 104, QStringLiteral("1"),
                    QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    LinhaTela bb = linha(1, "01", 0, true);
    bb.razaoSacador = bb.razaoPagador = bb.cnpjCpfSacador = QStringLiteral("x");
    EXPECT_TRUE(escritas(ConfiguraTelaModalidade(TelaInicial(), bb, c))
                    .endsWith(QStringLiteral("TIPO_PESSOA_FAVORECIDO=F CNPJ_CPF_FAVORECIDO=12345678909 CODIGO_BANCO_FORNECEDOR=104"
                                             " CODIGO_AGENCIA_FORNECEDOR=1 CONTA_CORRENTE_FORNECEDOR=2"
                                             " DIGITO_AGENCIA_FORNECEDOR=3 DIGITO_CONTA_FORNECEDOR=4 RAZAO_SOCIAL_FAVORECIDO=Maria")));
}

} // namespace
