// What the record window's button rules read of the database (the user's rights, the approval
// parameters, the current lot with its settlement and release, the settlement button's inputs),
// and the table of the controls the rules and the save checks name.
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// Company 1 under approval control; the connection's user may cancel and is an approver; order 57
// closed, with lot 1 (second in the schedule, released by its second date, in a closed settlement)
// and lot 2 (first in the schedule, neither).
const char* const kBase =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra, bloq_negociacao_oc_aprovada) VALUES (1, 1, 0);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, current_user);"
    "INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado)"
    " VALUES (1, 'Comprador', current_user, 1);"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao)"
    " VALUES (57, 'FE', 1, 1);"
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_liberacao_fat_wf)"
    " VALUES (1, 57, 2, current_date), (2, 57, 1, NULL);"
    "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado) VALUES (1, 57, 0, 1);"
    "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 1)";

struct EntradaRegras : ::testing::Test {
    cgtest::NucleoFixture nucleo;
    void SetUp() override { nucleo.exec(QString::fromUtf8(kBase)); }

    EntradaRegrasOrdem le(const QString& situacao, std::optional<double> lote = {})
    {
        OrdemParaRegras o;
        o.idOrdem = 57;
        o.empresa = 1;
        o.situacao = situacao;
        o.idLoteAtual = lote;
        return LeEntradaRegrasOrdem(o);
    }
};

TEST_F(EntradaRegras, TheCurrentLotIsTheFirstBySequenceUntilOneIsGiven)
{
    EntradaRegrasOrdem e = le(QStringLiteral("FE"));
    EXPECT_TRUE(e.podeCancelar);
    EXPECT_FALSE(e.podeAlterarTabDesconto);
    EXPECT_TRUE(e.controleAprovacao);
    EXPECT_TRUE(e.aprovador);
    EXPECT_FALSE(e.loteLiberado);
    EXPECT_FALSE(e.existeAcerto);
    EXPECT_FALSE(e.geraFaturamento);
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnIncluirTabelaDesconto.habilitado, false); // may not change them

    // Lot 1: released by its second date and settled; the discount tables close.
    e = le(QStringLiteral("FE"), 1);
    EXPECT_TRUE(e.loteLiberado);
    EXPECT_TRUE(e.existeAcerto);
    nucleo.exec(QStringLiteral("UPDATE torva_rh.funcionario SET altera_tab_desconto_gado = 1"));
    EXPECT_EQ(AtivaBotoesDetalhe(le(QStringLiteral("FE"))).btnIncluirTabelaDesconto.habilitado, true);
    EXPECT_EQ(AtivaBotoesDetalhe(le(QStringLiteral("FE"), 1)).btnIncluirTabelaDesconto.habilitado, false);

    // The schedule moves lot 1 first: it becomes the current lot.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET sequencia = 0 WHERE id_lote_abate = 1"));
    EXPECT_TRUE(le(QStringLiteral("FE")).existeAcerto);

    // A settlement counts only closed and not cancelled; the first release date counts too.
    struct Case {
        const char* acerto;
        const char* lote;
        bool existe, liberado;
    } cases[] = {
        {"cancelado = 1, encerrado = 1", "data_liberacao_fat_wf = NULL", false, false},
        {"cancelado = 0, encerrado = 0", "data_liberacao_fat = current_date", false, true},
        {"cancelado = NULL, encerrado = 1", "data_liberacao_fat = NULL", true, false},
    };
    for (const Case& k : cases) {
        nucleo.exec(QStringLiteral("UPDATE torva_pec.acerto SET %1; UPDATE torva_pec.lote_abate SET %2 WHERE id_lote_abate = 1")
                        .arg(QLatin1String(k.acerto), QLatin1String(k.lote)));
        e = le(QStringLiteral("FE"), 1);
        EXPECT_EQ(e.existeAcerto, k.existe) << k.acerto;
        EXPECT_EQ(e.loteLiberado, k.liberado) << k.lote;
    }
}

// With invoicing generation on, the settlement button of a calculated order follows the lot
// prices and the order's settlements with their entry invoices.
TEST_F(EntradaRegras, TheSettlementButtonFollowsPricesAndSettlementsWithInvoicingGeneration)
{
    nucleo.exec(QStringLiteral("INSERT INTO torva.config_torva (gera_faturamento_ordem_compra) VALUES (1);"
                               "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, valor_unitario,"
                               " id_especie_gado_nota, especie_pauta, desconto, peso_liquido) VALUES (1, 2, 310, 1, 1, 0, NULL)"));
    const auto botao = [&] { return AtivaBotoesDetalhe(le(QStringLiteral("AC"))).btnAcerto.habilitado; };
    EntradaRegrasOrdem e = le(QStringLiteral("AC"));
    EXPECT_TRUE(e.geraFaturamento);
    EXPECT_FALSE(e.precosLotesCompletos); // its net weight is missing
    EXPECT_EQ(botao(), false);
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate_preco SET peso_liquido = 480"));
    EXPECT_TRUE(le(QStringLiteral("AC")).precosLotesCompletos);
    EXPECT_EQ(botao(), false); // no settlement with an entry invoice yet
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada) VALUES (1, 77)"));
    e = le(QStringLiteral("AC"));
    EXPECT_TRUE(e.temAcertoComNota);
    EXPECT_TRUE(e.acertoEncerrado);
    EXPECT_FALSE(e.acertoSemNota);
    EXPECT_EQ(botao(), true);
    nucleo.exec(QStringLiteral("UPDATE torva_pec.acerto SET encerrado = 0"));
    EXPECT_EQ(botao(), std::nullopt); // left as it was
    EXPECT_EQ(AtivaBotoesDetalhe(le(QStringLiteral("FE"))).btnAcerto.habilitado, std::nullopt);
}

// Every object name of the forms of purchase_orders/.
QSet<QString> nomesDosFormularios()
{
    QSet<QString> nomes;
    QDirIterator it(qEnvironmentVariable("CG_SOURCE_DIR") + QStringLiteral("/purchase_orders"), {QStringLiteral("*.ui")},
                    QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        QXmlStreamReader xml(&f);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("name")) &&
                (xml.name() == QLatin1String("widget") || xml.name() == QLatin1String("action")))
                nomes << xml.attributes().value(QStringLiteral("name")).toString();
    }
    return nomes;
}

TEST(ControlesNomeados, EveryNameTheRulesAndFocusTargetsUseIsInAFormOrInTheTable)
{
    const QSet<QString> formularios = nomesDosFormularios();
    ASSERT_TRUE(formularios.contains(QStringLiteral("SpeedButton25")));
    const QStringList usados = NomesControlesRegrasOrdem();
    EXPECT_EQ(usados.size(), 36); // 34 of the rules, the procedence and the monitoring number, focus targets only
    EXPECT_EQ(ControlesDesconhecidos(usados, formularios), QStringList());
    // The table lists exactly the names in use, each with the window that holds or will hold it.
    QStringList tabela;
    for (const ControleNomeado& c : ControlesNomeadosOrdem()) {
        tabela << c.nome;
        EXPECT_EQ(c.janela, QStringLiteral("TF_OrdemCompraDetalhe")) << c.nome.toStdString();
        EXPECT_FALSE(c.onde.isEmpty()) << c.nome.toStdString();
    }
    EXPECT_EQ(tabela, usados);

    // The check itself: a misspelt name or focus target is reported, a name in a form or in the
    // table is not.
    struct Case {
        const char* nome;
        bool conhecido;
    } cases[] = {{"DBEdit2", true},          {"DBEdit22", false}, {"btnAcerto", true}, {"btnAcertos", false},
                 {"DBEditSigla", true},      {"DBEditSIgla", false}, {"DBEditCabeca", true}, {"", false}};
    for (const Case& k : cases)
        EXPECT_EQ(ControlesDesconhecidos({QLatin1String(k.nome)}, formularios).isEmpty(), k.conhecido) << k.nome;
}

} // namespace
