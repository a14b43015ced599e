// The button rules of the order windows, the calendar's period and the cards' texts and colours.
#include "purchase_orders/core/U_OrdemCompraRegras.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

using B = std::optional<bool>;
// The three answers a rule can give for a control. mantem is an empty optional: the rule leaves
// the control as it stands, which is not the same as switching it off. An empty optional equals
// only another empty one, so a rule that writes false where it should stay silent fails the
// comparison.
constexpr B sim = true, nao = false, mantem = std::nullopt;

// Each row feeds one status and the approver's right to AtivaBotoesLista and compares the four
// buttons it returns. In these rows the right changes SpeedButton4 alone: FE and AP switch it on
// with the right and off without it, and the other columns stay equal.
TEST(BotoesLista, FollowTheStatusAndNeverEnableCalculate)
{
    // The glyph columns follow the undo rule: the button that led to the current status shows
    // Glifo::Retorna, so FE turns the first, CA the second, AC the third and AP the fourth. RE and
    // PE turn none. The glyph does not depend on the button being enabled, as the AP row without
    // the right shows.
    struct Case {
        const char* situacao;
        bool aprovador;
        B fecha, cancela, calcula, aprova;
        Glifo glifoFecha, glifoCancela, glifoCalcula, glifoAprova;
        const char* dicaFecha;
    } cases[] = {
        {"PE", true, sim, sim, nao, nao, Glifo::Fechar, Glifo::Cancelar, Glifo::Calcular, Glifo::Aprovar, "Fecha Ordem Compra"},
        {"FE", true, sim, nao, nao, sim, Glifo::Retorna, Glifo::Cancelar, Glifo::Calcular, Glifo::Aprovar, "Desfazer fechamento"},
        {"FE", false, sim, nao, nao, nao, Glifo::Retorna, Glifo::Cancelar, Glifo::Calcular, Glifo::Aprovar, "Desfazer fechamento"},
        {"CA", true, nao, sim, nao, nao, Glifo::Fechar, Glifo::Retorna, Glifo::Calcular, Glifo::Aprovar, "Fecha Ordem Compra"},
        {"AC", true, nao, nao, mantem, nao, Glifo::Fechar, Glifo::Cancelar, Glifo::Retorna, Glifo::Aprovar, "Fecha Ordem Compra"},
        {"AP", true, nao, nao, nao, sim, Glifo::Fechar, Glifo::Cancelar, Glifo::Calcular, Glifo::Retorna, "Fecha Ordem Compra"},
        {"AP", false, nao, nao, nao, nao, Glifo::Fechar, Glifo::Cancelar, Glifo::Calcular, Glifo::Retorna, "Fecha Ordem Compra"},
        {"RE", true, nao, nao, mantem, nao, Glifo::Fechar, Glifo::Cancelar, Glifo::Calcular, Glifo::Aprovar, "Fecha Ordem Compra"},
    };
    for (const Case& k : cases) {
        const BotoesLista b = AtivaBotoesLista(QLatin1String(k.situacao), k.aprovador);
        SCOPED_TRACE(std::string(k.situacao) + (k.aprovador ? " aprovador" : ""));
        EXPECT_EQ(b.SpeedButton1.habilitado, k.fecha);
        EXPECT_EQ(b.SpeedButton2.habilitado, k.cancela);
        EXPECT_EQ(b.SpeedButton3.habilitado, k.calcula);
        EXPECT_EQ(b.SpeedButton4.habilitado, k.aprova);
        EXPECT_EQ(b.SpeedButton1.glifo, k.glifoFecha);
        EXPECT_EQ(b.SpeedButton2.glifo, k.glifoCancela);
        EXPECT_EQ(b.SpeedButton3.glifo, k.glifoCalcula);
        EXPECT_EQ(b.SpeedButton4.glifo, k.glifoAprova);
        EXPECT_EQ(b.SpeedButton1.dica, QString::fromUtf8(k.dicaFecha));
        // An empty optional also differs from true, so this accepts both answers in the table, off
        // for PE and untouched for AC and RE, and fails as soon as a status switches the button
        // on.
        EXPECT_NE(b.SpeedButton3.habilitado, sim);
    }
    EXPECT_EQ(AtivaBotoesLista(QStringLiteral("AP"), true).SpeedButton4.dica, QStringLiteral("Desfazer aprovação"));
    EXPECT_EQ(AtivaBotoesLista(QStringLiteral("CA"), true).SpeedButton2.dica, QStringLiteral("Desfazer cancelamento"));
    EXPECT_EQ(AtivaBotoesLista(QStringLiteral("AC"), true).SpeedButton3.dica, QStringLiteral("Desfazer calculo de acerto"));
    // A status outside the table must leave the four buttons wholly untouched. Comparing with a
    // default EstadoControle covers the hint and the glyph as well as the enabled state.
    const BotoesLista outro = AtivaBotoesLista(QStringLiteral("XX"), true);
    for (const EstadoControle* c : {&outro.SpeedButton1, &outro.SpeedButton2, &outro.SpeedButton3, &outro.SpeedButton4})
        EXPECT_EQ(*c, EstadoControle{});
}

// The rows combine the status with idModificaOc and two rights, and compare a sample of the record
// window's controls. Only controls named in the columns are checked, so a new rule for another
// control needs its own column or assertion.
TEST(BotoesDetalhe, StatusRulesByStatusModificationAndRights)
{
    struct Case {
        const char* situacao;
        // Null and zero are different inputs. For FE, null gives the usual closed order with its
        // undo glyph, 7.0 shuts SpeedButton25 but opens the adding of items, and 0.0 leaves the
        // listed controls untouched, glyph included. Reading a null as 0 would therefore change
        // the whole row.
        std::optional<double> modifica;
        bool podeCancelar, aprovador;
        B fecha, cancela, aprova, modificar, incluiItem, descontos, mercadoFuturo;
        std::optional<Glifo> glifoFecha;
    } cases[] = {
        {"PE", {}, false, false, sim, sim, nao, mantem, sim, sim, sim, Glifo::Fechar},
        {"FE", {}, true, true, sim, sim, sim, nao, mantem, nao, nao, Glifo::Retorna},
        {"FE", {}, false, false, sim, nao, nao, nao, mantem, nao, nao, Glifo::Retorna},
        {"FE", 7.0, true, false, nao, sim, nao, nao, sim, nao, nao, Glifo::Fechar},
        {"FE", 0.0, true, true, mantem, mantem, mantem, mantem, mantem, mantem, mantem, std::nullopt},
        {"CA", {}, false, false, nao, sim, nao, nao, mantem, sim, nao, Glifo::Fechar},
        {"AC", {}, true, true, nao, nao, nao, nao, mantem, sim, nao, Glifo::Fechar},
        {"AP", {}, true, true, nao, sim, sim, sim, mantem, nao, nao, Glifo::Fechar},
        {"RE", {}, true, true, nao, nao, nao, sim, nao, nao, nao, Glifo::Fechar},
    };
    for (const Case& k : cases) {
        EntradaRegrasOrdem e;
        // Both status fields get the same value here, as for a record with no unsaved status
        // change. They are separate inputs, and the settlement test below lets them differ.
        e.situacao = e.situacaoLista = QLatin1String(k.situacao);
        e.idModificaOc = k.modifica;
        e.podeCancelar = k.podeCancelar;
        e.aprovador = k.aprovador;
        const ControlesOrdemDetalhe c = AtivaBotoesDetalhe(e);
        SCOPED_TRACE(std::string(k.situacao) + " modifica " + (k.modifica ? std::to_string(*k.modifica) : "null"));
        EXPECT_EQ(c.SpeedButton25.habilitado, k.fecha);
        EXPECT_EQ(c.SpeedButton28.habilitado, k.cancela);
        EXPECT_EQ(c.SpeedButton38.habilitado, k.aprova);
        EXPECT_EQ(c.btnModificar.habilitado, k.modificar);
        EXPECT_EQ(c.SpeedButton6.habilitado, k.incluiItem);
        EXPECT_EQ(c.btnIncluirTabelaDesconto.habilitado, k.descontos);
        EXPECT_EQ(c.ckbNegociacaoMercadoFuturo.habilitado, k.mercadoFuturo);
        EXPECT_EQ(c.SpeedButton25.glifo, k.glifoFecha);
    }
    // The table looks at the glyph of SpeedButton25 alone, so the undo look of SpeedButton38 on an
    // approved order is checked apart, on an input where the rights and idModificaOc keep their
    // defaults.
    EntradaRegrasOrdem ap;
    ap.situacao = ap.situacaoLista = QStringLiteral("AP");
    EXPECT_EQ(AtivaBotoesDetalhe(ap).SpeedButton38.glifo, Glifo::Retorna);
    EXPECT_EQ(AtivaBotoesDetalhe(ap).SpeedButton38.dica, QStringLiteral("Desfazer aprovação"));
}

TEST(BotoesDetalhe, ApprovalControlLocksPartiesAndBlockedNegotiationSwapsDatesAndTerms)
{
    // Both settings of the block run over the same approved order. The controls expected off in
    // both rounds are locked by the approval control, and the ones compared with bloqueia or its
    // opposite swap: a block opens the date and shuts the terms.
    for (bool bloqueia : {false, true}) {
        EntradaRegrasOrdem e;
        e.situacao = e.situacaoLista = QStringLiteral("AP");
        e.controleAprovacao = true;
        e.bloqueiaNegociacao = bloqueia;
        e.habilitaInclui = true;
        SCOPED_TRACE(bloqueia ? "bloqueia" : "livre");
        const ControlesOrdemDetalhe c = AtivaBotoesDetalhe(e);
        EXPECT_EQ(c.SpeedButton6.habilitado, sim);
        EXPECT_EQ(c.SpeedButton11.habilitado, nao);
        EXPECT_EQ(c.cxGridDBTableView1ValorNegociado.editavel, nao);
        for (const EstadoControle* p : {&c.DBEdit1, &c.DBEdit2, &c.DBEdit3, &c.SpeedButton9, &c.BTN_ResponsavelAbate})
            EXPECT_EQ(p->habilitado, nao);
        // B(bloqueia) is a filled optional even when the flag is false, so the rule must write an
        // explicit off. An untouched control would not pass.
        EXPECT_EQ(c.AdrockDBDateTimeEdit2.habilitado, B(bloqueia));
        EXPECT_EQ(c.cxDBRadioGroup1.habilitado, B(!bloqueia));
        EXPECT_EQ(c.DBEdit4.habilitado, B(!bloqueia));
        EXPECT_EQ(c.SpeedButton15.habilitado, B(!bloqueia));
        EXPECT_EQ(c.view_FormaPagamento.editavel, B(!bloqueia));

        // The show-time lock also closes the carrier and leaves an approved order's terms shut.
        ControlesOrdemDetalhe exibida = c;
        // TravaExibicao works on top of what AtivaBotoesDetalhe decided, so it gets a copy of c.
        // With bloqueia false, SpeedButton15 enters switched on and must come out off, which shows
        // that this lock is applied last and overrides the earlier answer.
        TravaExibicao(e, exibida);
        EXPECT_EQ(exibida.DBEdit6.editavel, nao);
        EXPECT_EQ(exibida.b_transportadora.habilitado, nao);
        EXPECT_EQ(exibida.SpeedButton15.habilitado, nao);
        EXPECT_EQ(exibida.AdrockDBDateTimeEdit1.habilitado, B(bloqueia));
    }
    // After an approval is undone into a pending order the window opens up again.
    EntradaRegrasOrdem pe;
    // The controls start out empty here, so each value checked after the call was written by
    // TravaResultadoAprovacao itself and not left over from the button rules.
    pe.situacao = pe.situacaoLista = QStringLiteral("PE");
    pe.controleAprovacao = true;
    ControlesOrdemDetalhe c;
    TravaResultadoAprovacao(pe, c);
    EXPECT_EQ(c.DBEdit2.habilitado, sim);
    EXPECT_EQ(c.AdrockDBDateTimeEdit2.habilitado, sim);
    EXPECT_EQ(c.view_FormaPagamento.editavel, nao);
    // Without approval control the locks change nothing.
    pe.controleAprovacao = false;
    // Both locks run one after the other on a fresh set, and paraCada then visits its controls by
    // name. A control added to that walk is covered without changing this test.
    ControlesOrdemDetalhe intocado;
    TravaExibicao(pe, intocado);
    TravaResultadoAprovacao(pe, intocado);
    intocado.paraCada([](const QString& nome, const EstadoControle& estado) {
        EXPECT_EQ(estado, EstadoControle{}) << nome.toStdString();
    });
}

// One input is changed step by step and the rules are asked again after each change, so the order
// of the assignments is part of the test: each expectation rests on the fields set before it. For
// the settlement button the answer goes from untouched to off, to untouched, and to on.
TEST(BotoesDetalhe, ReleasedLotAndSettlementButton)
{
    EntradaRegrasOrdem e;
    e.situacao = e.situacaoLista = QStringLiteral("AC");
    e.loteLiberado = true;
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnIncluirTabelaDesconto.habilitado, nao);
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnAcerto.habilitado, mantem); // invoicing generation off
    e.geraFaturamento = true;
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnAcerto.habilitado, nao);    // no complete price line
    e.precosLotesCompletos = e.temAcertoComNota = true;
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnAcerto.habilitado, mantem); // invoiced, settlement open
    e.acertoEncerrado = true;
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnAcerto.habilitado, sim);
    // situacaoLista still says AC here. The answer nevertheless falls back to untouched, so the
    // settlement button depends on situacao and not on the list's status alone.
    e.situacao = QStringLiteral("RE");
    EXPECT_EQ(AtivaBotoesDetalhe(e).btnAcerto.habilitado, mantem);
}

TEST(RegrasOrdem, ItemsMayBeAddedToApprovedOrReceivedOrdersByTheParameters)
{
    // For AP and RE either parameter is enough: cota 1 with especie 0 allows it, and so does cota
    // 2 with especie 1. Cota 2 with especie 0 refuses. PE and FE refuse even when both parameters
    // are 1.
    struct Case {
        const char* situacao;
        int cota, especie;
        bool inclui;
    } cases[] = {{"AP", 1, 0, true}, {"RE", 2, 1, true}, {"AP", 2, 0, false}, {"PE", 1, 1, false}, {"FE", 1, 1, false}};
    for (const Case& k : cases)
        EXPECT_EQ(regraHabilitaBotaoInclui(QLatin1String(k.situacao), k.cota, k.especie), k.inclui) << k.situacao;
}

TEST(Calendario, PeriodColoursAndForecastButton)
{
    // The period reaches 14 days to either side of the given day: from 15 February to 1 March 2026
    // is 14 days, and 14 more lead to 15 March. daysTo gives 28, and the added 1 counts both ends,
    // so dias must be 29.
    const PeriodoCalendario p = periodoCalendario(QDate(2026, 3, 1));
    EXPECT_EQ(p.inicio, QDate(2026, 2, 15));
    EXPECT_EQ(p.fim, QDate(2026, 3, 15));
    EXPECT_EQ(p.inicio.daysTo(p.fim) + 1, PeriodoCalendario::dias);

    // An unknown status has no colour, which the empty optional keeps apart from black, the colour
    // of PE.
    struct Cor {
        const char* situacao;
        std::optional<QColor> cor;
    } cores[] = {{"PE", QColor(0, 0, 0)},       {"FE", QColor(255, 0, 0)},   {"RE", QColor(0, 128, 0)},
                 {"AP", QColor(0, 0, 255)},     {"AC", QColor(128, 0, 128)}, {"CA", QColor(255, 0, 255)},
                 {"XX", std::nullopt}};
    for (const Cor& k : cores)
        EXPECT_EQ(corFonteSituacao(QLatin1String(k.situacao)), k.cor) << k.situacao;
    // Only the pair of true and F gives the neutral background; changing either one gives the
    // fixed colour. The neutral colour is read from the running palette because it depends on the
    // desktop style.
    EXPECT_EQ(corFundoCartao(true, QStringLiteral("F")), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(corFundoCartao(false, QStringLiteral("F")), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(corFundoCartao(true, QStringLiteral("P")), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(textoBotaoPrevisao(QStringLiteral("P")).caption, QStringLiteral("&Fechar Previsão Abate"));
    EXPECT_EQ(textoBotaoPrevisao(QStringLiteral("F")).caption, QStringLiteral("&Reabrir Previsão Abate"));
    EXPECT_EQ(textoBotaoPrevisao(QStringLiteral("F")).hint, QStringLiteral("Reabrir previsão de Escala de Abate por linha"));
}

TEST(Calendario, CardTexts)
{
    // An empty adviser keeps its line and the blank after the label, so the card has the same
    // number of lines with or without one.
    EXPECT_EQ(textoCartaoGravado(QStringLiteral("57"), QStringLiteral("Ana"), QString(), QStringLiteral("12")),
              QStringLiteral("O.C: Nº 57\r\nPec: Ana\r\nAss: \r\nCabeças: 12"));
    // The whole card: the monitoring banner, the order, owner, adviser and heads, and the
    // future-market banner when the order has one.
    const QString corpo = QStringLiteral("O.C: Nº 57\r\nPec: Ana\r\nAss: Rui\r\nCabeças: 12");
    // Builds the expected banner. Both placeholders are filled in one arg call, so a percent sign
    // in the text could not be taken for a placeholder. The text is read as UTF-8 because of its
    // accents.
    const auto faixa = [](const char* cor, const char* texto) {
        return QStringLiteral(R"(<p align="center"><b><font bgcolor="#C0C0C0" color="%1">%2</font></b></p>)")
            .arg(QLatin1String(cor), QString::fromUtf8(texto));
    };
    const auto futuro = [](const char* fundo) {
        return QStringLiteral("\r\n<p align=\"center\"><b><font bgcolor=\"%1\">Mercado Futuro</font></b></p>").arg(QLatin1String(fundo));
    };
    // An empty monitoring text gives the banner Não Solicitado instead of no banner. The
    // future-market banner hangs on the flag, and its status only picks the colour: an empty
    // status looks the same as P.
    struct Case {
        const char* monitoramento;
        bool futuro;
        const char* situacaoFuturo;
        QString texto;
    } cases[] = {
        {"Liberado", false, "", faixa("#008000", "Liberado") + QStringLiteral("\r\n") + corpo},
        {"Bloqueado", false, "", faixa("#FF0000", "Bloqueado") + QStringLiteral("\r\n") + corpo},
        {"Em Análise", false, "", faixa("#0000FF", "Em Análise") + QStringLiteral("\r\n") + corpo},
        {"", false, "", faixa("#FFFF00", "Não Solicitado") + QStringLiteral("\r\n") + corpo},
        {"", true, "A", faixa("#FFFF00", "Não Solicitado") + QStringLiteral("\r\n") + corpo + futuro("#9EBD79")},
        {"", true, "R", faixa("#FFFF00", "Não Solicitado") + QStringLiteral("\r\n") + corpo + futuro("#BD7176")},
        {"", true, "P", faixa("#FFFF00", "Não Solicitado") + QStringLiteral("\r\n") + corpo + futuro("#FFF493")},
        {"", true, "", faixa("#FFFF00", "Não Solicitado") + QStringLiteral("\r\n") + corpo + futuro("#FFF493")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(textoCartaoLista(QString::fromUtf8(k.monitoramento), QStringLiteral("57"), QStringLiteral("Ana"),
                                   QStringLiteral("Rui"), QStringLiteral("12"), k.futuro, QLatin1String(k.situacaoFuturo))
                      .toStdString(),
                  k.texto.toStdString());
    // Names are cut with their prefix to 25 characters and written literally.
    const QString t = textoCartaoLista({}, QStringLiteral("57"), QStringLiteral("<b>Fazenda & Filhos Ltda Grande"),
                                       QStringLiteral("Rui"), QStringLiteral("12"), false, {});
    // Five lines are expected: the banner, order, owner, adviser and heads. The count is asserted
    // as fatal because the indexes below would run past the end of a shorter list.
    const QStringList linhas = t.split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[1], QStringLiteral("O.C: Nº 57"));
    // The cut comes before the escaping. "Pec: <b>Fazenda & Filhos " has exactly 25 characters
    // with its last blank, and only then do the signs become entities, which makes the printed
    // source longer. Cutting the escaped text would drop more of the name and could split an
    // entity.
    EXPECT_EQ(linhas[2], QStringLiteral("Pec: &lt;b&gt;Fazenda &amp; Filhos "));
    EXPECT_EQ(linhas[4], QStringLiteral("Cabeças: 12"));
}

} // namespace
