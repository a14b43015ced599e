// The purchase-order list window as a buyer uses it: the line's orders on the planner, the status
// buttons by status and approver, the forecast closing and the reprogramming dialogs, the order
// document and the refresh's round trips.
#include "framework/dialogs/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"
#include "purchase_orders/U_OrdemCompraRelatorio.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase_orders/U_OrdemCompraReprogramar.h"
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"
#include "tests/support/StatusRoad.h"
#include "platform/db/RoundTrips.h"

#include <QApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>
#include <QPalette>
#include <QTest>

namespace {

// Company 1 and its line 7, the buyer allowed on it; orders of line 7 at today (PE 57, FE 58,
// CA 59), today + 2 (AP 60, AC 61), today - 2 (RE 62) and today + 3 (FE 63, forecast closed).
const char* const kBase =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Frigorífico Demo', '11222333000181');"
    "INSERT INTO torva.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);"
    "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)"
    " VALUES (7, 1, 'Abate de Bovinos', 1, 'M'), (8, 1, 'Desossa', 1, 'D');"
    "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra, dias_limite_abate) VALUES (1, 1, 60);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, utiliza_fechamento_previsao, aceite_negociacao_futura,"
    " termo_de_aceite) VALUES (1, 1, 1, 'Declaro estar de acordo.');"
    "INSERT INTO torva_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, '  ' || upper('%1') || ' ');"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
    " (10, 1001, 'João Batista Pereira', 'F', '12345678909', 1), (11, 2001, 'Marcos Assessoria Rural', 'F', NULL, 1);"
    "INSERT INTO torva_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES"
    " (50, 5, 'Proprietario'), (60, 6, 'Assessor');"
    "INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (10, 50), (11, 60);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia) VALUES (1, 10, 'I');"
    "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (4, 4, 'Campo Grande', 'MS');"
    "INSERT INTO torva_fin.cep (cep, codigo_cidade, logradouro) VALUES ('79000000', 4, 'Rodovia BR-163');"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, telefone)"
    " VALUES (3, 10, 'Fazenda Santa Rita', '79000000', '(67) 3321-0001');"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo');"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
    " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, data_embarque, data_emissao, cabeca,"
    " codigo_indice, tipo_frete, negociacao_mercado_futuro, situacao_negociacao_m_futuro) VALUES"
    " (57, 'PE', 1, 7, 3, 10, 11, current_date, current_date, current_date, 18, 1, 'C', 1, 'P'),"
    " (58, 'FE', 1, 7, 3, 10, 11, current_date, current_date, current_date, 25, 1, 'C', 0, NULL),"
    " (59, 'CA', 1, 7, 3, 10, 11, current_date, current_date, current_date, 10, 1, 'C', 0, NULL),"
    " (60, 'AP', 1, 7, 3, 10, 11, current_date + 2, current_date, current_date, 40, 1, 'C', 1, 'A'),"
    " (61, 'AC', 1, 7, 3, 10, 11, current_date + 2, current_date, current_date, 15, 1, 'C', 0, NULL),"
    " (62, 'RE', 1, 7, 3, 10, 11, current_date - 2, current_date, current_date, 22, 1, 'C', 1, 'R'),"
    " (63, 'FE', 1, 7, 3, 10, 11, current_date + 3, current_date, current_date, 30, 1, 'C', 0, NULL);"
    "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
    " quantidade, peso_medio, valor_arroba, valor_pauta) VALUES (1, 57, 1, 18, 18.5, 310.25, 290);"
    "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');"
    "INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, data_pagamento,"
    " tipo, favorecido, codigo_banco, agencia, conta_corrente, valor, deduz_acerto_final)"
    " VALUES (1, 57, current_date, 'Depósito', 'João Batista Pereira', 1, '1234', '56789-0', 15000, 1);"
    "INSERT INTO torva_pec.previsao_escala_abate (id_linha_producao, data_abate, situacao) VALUES (7, current_date + 3, 'F')";

// Opens the list as the buyer over kBase and collects the errors that reach the application's
// handler. A test fails at its end if an error was collected, even when its own checks passed.
struct Lista : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<TF_OrdemCompra> lista;
    QStringList erros;

    void SetUp() override
    {
        // arg puts the buyer's name in both places that hold %1: the company access row and the
        // approver row. The latter is stored upper-cased and padded with blanks, so the fixture
        // itself relies on the trimmed, case-blind comparison.
        ui.db.exec(QString::fromUtf8(kBase).arg(ui.db.cluster().buyer));
        // Installed before the window is created, so that an error during its opening is collected
        // too.
        cg::setErrorHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
        abre();
    }
    void TearDown() override
    {
        // The window goes first, while the database and the error handler still exist. The handler
        // captures this fixture and has to be removed before the fixture is destroyed.
        lista.reset();
        cg::setErrorHandler({});
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    }
    // Creates a new list window and waits until it is on screen, since the tests click its buttons
    // and take pictures of it.
    void abre()
    {
        lista = std::make_unique<TF_OrdemCompra>();
        lista->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lista.get()));
    }
    // Makes an order current, which is what choosing its card amounts to for the buttons. A failed
    // assertion ends this helper and is reported with the order's number.
    void vai(int numero) { ASSERT_TRUE(lista->MainTable->Locate(QStringLiteral("Número Ordem Compra"), numero)) << numero; }
    const cg::Planner::Card* cartao(int numero) { return cgtest::cardOf(*lista->DBPlanner2, numero); }
    // Reads one value from the database as text, so that checks compare with what is stored and
    // not with what the window shows.
    QString valor(const QString& sql) { return ui.committed(sql).toString(); }
};

TEST_F(Lista, TheLinesOrdersAreCardsOfTheirDayInTheirStatusColours)
{
    TF_OrdemCompra& w = *lista;
    EXPECT_EQ(w.form, QStringLiteral("O"));
    EXPECT_FALSE(w.EntrouPrevisoes);
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), QStringLiteral("Abate de Bovinos"));
    // Fourteen days before today, today and fourteen after make 29 columns. Today is therefore
    // column 14, and the planner opens scrolled to it.
    EXPECT_EQ(w.DBPlanner2->dayCount(), 29);
    EXPECT_EQ(w.DBPlanner2->periodStart(), QDate::currentDate().addDays(-14));
    EXPECT_EQ(w.DBPlanner2->firstVisibleColumn(), 14);
    // The column is 14 plus the distance in days: order 60, two days ahead, is in 16 and order 62,
    // two days back, in 12. The position counts from zero within the day, so today's three orders
    // take 0, 1 and 2.
    struct Caso {
        int numero, coluna, posicao;
        // The text colour follows the status, while the background follows the day: order 63 has
        // the colour of a closed order on a button-grey card, because the seed closes the forecast
        // of its day.
        QColor fonte, fundo;
    } casos[] = {
        {57, 14, 0, Qt::black, QColor(0xFFFF80)},    {58, 14, 1, Qt::red, QColor(0xFFFF80)},
        {59, 14, 2, Qt::magenta, QColor(0xFFFF80)},  {60, 16, 0, Qt::blue, QColor(0xFFFF80)},
        {61, 16, 1, Qt::darkMagenta, QColor(0xFFFF80)}, {62, 12, 0, Qt::darkGreen, QColor(0xFFFF80)},
        {63, 17, 0, Qt::red, QApplication::palette().color(QPalette::Button)},
    };
    // An exact count, so a card of an unexpected order fails even though the loop below would not
    // look at it. Stopping here also avoids reading cards that are missing.
    ASSERT_EQ(w.DBPlanner2->cards().size(), std::size(casos));
    for (const Caso& c : casos) {
        const cg::Planner::Card* k = cartao(c.numero);
        ASSERT_TRUE(k) << c.numero;
        EXPECT_EQ(k->column, c.coluna) << c.numero;
        EXPECT_EQ(k->position, c.posicao) << c.numero;
        EXPECT_EQ(k->font, c.fonte) << c.numero;
        EXPECT_EQ(k->background, c.fundo) << c.numero;
    }
    // The badge's colour depends on the state of the future-market deal: order 60 is stored with
    // 'A', 62 with 'R' and 57 with 'P', and each has its own colour.
    EXPECT_TRUE(cartao(60)->text.contains(QStringLiteral("bgcolor=\"#9EBD79\">Mercado Futuro")));
    EXPECT_TRUE(cartao(62)->text.contains(QStringLiteral("bgcolor=\"#BD7176\">Mercado Futuro")));
    EXPECT_TRUE(cartao(57)->text.contains(QStringLiteral("bgcolor=\"#FFF493\">Mercado Futuro")));
    // Stored as bare digits and formatted for display. The check needs no particular order, since
    // the seeded ones share the same owner.
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("CPF_CNPJ")).AsString(), QStringLiteral("123.456.789-09"));

    // The forecast button shows the state of the current card's day.
    EXPECT_FALSE(w.btnFecharPrevisao->isHidden());
    vai(63);
    EXPECT_EQ(w.btnFecharPrevisao->text(), QStringLiteral("&Reabrir Previsão Abate"));
    EXPECT_EQ(w.btnFecharPrevisao->toolTip(), QStringLiteral("Reabrir previsão de Escala de Abate por linha"));
    vai(57);
    EXPECT_EQ(w.btnFecharPrevisao->text(), QStringLiteral("&Fechar Previsão Abate"));
    cgtest::saveShot(w, QStringLiteral("U_OrdemCompra"));
    cgtest::expectCaptionsFit(w);

    // A new order of a day that has three gets the fourth position, and the ICMS value 1.
    w.MainTable->Append();
    // The append starts from order 57's day, which has cards at 0, 1 and 2; the next free
    // position, counted from zero, is 3.
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("campo_resource")).AsInteger(), 3);
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("VALOR_ICMS")).AsInteger(), 1);
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsInteger(), 7);
    // Drops the appended record, which exists just to show its starting values and must not be
    // saved.
    w.MainTable->Cancel();
}

TEST_F(Lista, StatusButtonsFollowTheStatusAndTheApprover)
{
    TF_OrdemCompra& w = *lista;
    // One line per status and approver: which buttons are enabled, and the four hints. A hint
    // changes to its undo wording when the order is in the status that button leads to, as 58
    // shows on the close and 60 on the approval.
    struct Caso {
        int numero;
        bool aprovador;
        bool fecha, cancela, aprova;
        const char *dicaFecha, *dicaCancela, *dicaCalcula, *dicaAprova;
    } casos[] = {
        {57, true, true, true, false, "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {58, true, true, false, true, "Desfazer fechamento", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {59, true, false, true, false, "Fecha Ordem Compra", "Desfazer cancelamento", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {61, true, false, false, false, "Fecha Ordem Compra", "Cancela Aprovação", "Desfazer calculo de acerto", "Aprova Ordem Compra"},
        {60, true, false, false, true, "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Desfazer aprovação"},
        {62, true, false, false, false, "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {58, false, true, false, false, "Desfazer fechamento", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {60, false, false, false, false, "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Desfazer aprovação"},
    };
    for (const Caso& c : casos) {
        // The parameter is changed only when the case needs the other role, and the list is
        // refreshed because the approver is read then. With the approver's cases first, this
        // happens once.
        if (c.aprovador != w.Aprovador()) {
            ui.db.exec(c.aprovador ? QStringLiteral("UPDATE torva_pec.parametros SET aprovacao_ordem_compra = 1")
                                   : QStringLiteral("UPDATE torva_pec.parametros SET aprovacao_ordem_compra = 0"));
            w.B_Localiza->click();
        }
        // Comes after the possible refresh, so the buttons are checked for this case's order and
        // role.
        vai(c.numero);
        const QString nome = QStringLiteral("%1 %2").arg(c.numero).arg(c.aprovador);
        EXPECT_EQ(w.SpeedButton1->isEnabled(), c.fecha) << nome.toStdString();
        EXPECT_EQ(w.SpeedButton2->isEnabled(), c.cancela) << nome.toStdString();
        // The calculation button is off in every case here, even for 61, where its hint offers to
        // undo the calculation.
        EXPECT_FALSE(w.SpeedButton3->isEnabled()) << nome.toStdString();
        // This is the button the role acts on: a closed or approved order enables it for an
        // approver and disables it for others. The close button of order 58 is the same in both
        // roles.
        EXPECT_EQ(w.SpeedButton4->isEnabled(), c.aprova) << nome.toStdString();
        EXPECT_EQ(w.SpeedButton1->toolTip(), QString::fromUtf8(c.dicaFecha)) << nome.toStdString();
        EXPECT_EQ(w.SpeedButton2->toolTip(), QString::fromUtf8(c.dicaCancela)) << nome.toStdString();
        EXPECT_EQ(w.SpeedButton3->toolTip(), QString::fromUtf8(c.dicaCalcula)) << nome.toStdString();
        EXPECT_EQ(w.SpeedButton4->toolTip(), QString::fromUtf8(c.dicaAprova)) << nome.toStdString();
    }
    // Only the hints and pictures change with the status; the captions stay as they are, access
    // key included.
    EXPECT_EQ(w.SpeedButton1->text(), QStringLiteral("&Fechar"));
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("A&provar"));
}

// The record window's status buttons show the list's pictures for the order's status: the undo
// picture on the close of a closed order.
TEST_F(Lista, RecordWindowStatusButtonsShowTheListsPictures)
{
    TF_OrdemCompra& w = *lista;
    // Icons cannot be compared with each other, so both are drawn at 16 pixels and their images
    // compared.
    const auto imagem = [](const QIcon& i) { return i.pixmap(16).toImage(); };
    // Order 58 is closed, the status in which the close button must carry the undo picture while
    // cancel and approve keep their normal ones.
    vai(58);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
        auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
        EXPECT_EQ(imagem(janela.SpeedButton25->icon()), imagem(w.ImageRetorna));
        EXPECT_EQ(imagem(janela.SpeedButton28->icon()), imagem(w.ImageCancelar));
        EXPECT_EQ(imagem(janela.SpeedButton38->icon()), imagem(w.ImageAprovar));
        janela.B_Sair->click();
    });
    w.B_Altera->click();
}

// A save the checks refuse shows their message, puts the focus on the control the refusal names and
// leaves the record window open with what was typed; nothing is written.
TEST_F(Lista, ARefusedSaveShowsTheMessageAndFocusesItsControl)
{
    vai(57);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
        auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
        // The focus check further down needs an active window, since Qt has no focus widget
        // without one.
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
        // Empties the owner as a user does: select, delete, then Tab, so that the field's exit
        // runs with nothing in it before the save is tried.
        janela.DBEdit2->setFocus();
        janela.DBEdit2->selectAll();
        QTest::keyClick(janela.DBEdit2, Qt::Key_Backspace);
        QTest::keyClick(janela.DBEdit2, Qt::Key_Tab);
        // Queued before the click, because the save shows its message and waits for the answer
        // inside the click.
        ui.script->expectMessage(QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"));
        janela.B_Grava->click();
        EXPECT_TRUE(janela.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), janela.DBEdit2);
        EXPECT_TRUE(janela.DBEdit2->text().isEmpty());
        // The emptied owner is still an unsaved change, so the exit asks about it; No discards it
        // and lets the window close.
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        janela.B_Sair->click();
    });
    lista->B_Altera->click();
    // The column holds the entity's key 10, not the code 1001 typed by users. It shows that
    // neither the refused save nor the exit wrote anything.
    EXPECT_EQ(valor(QStringLiteral("SELECT id_entidade_proprietario FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("10"));
}

// The status buttons run their actions on the chosen card: a close refused by its terms, then
// the close, whose card and buttons follow the stored status.
TEST_F(Lista, StatusButtonsActOnTheChosenOrder)
{
    TF_OrdemCompra& w = *lista;
    vai(57);
    // The seed gives order 57 no payment terms, so the percentage adds up to zero. No question is
    // queued: the terms are checked before the user is asked to confirm. The text is compared as a
    // whole, including its carriage return.
    ui.script->expectMessage(QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual "
                                            "de pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: 0%!"));
    w.SpeedButton1->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("PE"));

    // A single term of 100 lifts the refusal. The list is not refreshed in between, so the close
    // must read the terms again when clicked.
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 100)"));
    ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
    w.SpeedButton1->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("FE"));
    // After the action the list must still stand on the order acted on, or the button checks below
    // would describe another card.
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger(), 57);
    EXPECT_EQ(w.SpeedButton1->toolTip(), QStringLiteral("Desfazer fechamento"));
    // The order is now closed and the fixture's buyer is an approver, the pair that enables the
    // approval.
    EXPECT_TRUE(w.SpeedButton4->isEnabled());
}

// A mandatory monitoring number left empty refuses the list's close after its question, once, and
// the order stays pending.
TEST_F(Lista, TheListsCloseIsRefusedWithoutTheMandatoryMonitoringNumber)
{
    TF_OrdemCompra& w = *lista;
    // The 100 % term lets the order pass the percentage check, so that the monitoring number is
    // the one reason left for a refusal.
    ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET obrigat_numero_monitoramento = 1;"
                              "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 100)"));
    vai(57);
    // The two messages are expected in this order: the percentage passes silently, the user
    // confirms, and the monitoring number is then checked. A refusal shown twice would meet no
    // second expectation.
    ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
    ui.script->expectMessage(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
    w.SpeedButton1->click();
    const QString situacao = QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57");
    EXPECT_EQ(valor(situacao), QStringLiteral("PE"));
}

// The approver row is read for the chosen line's company at every refresh, trimmed and compared
// without regard to case, never as a pattern.
TEST_F(Lista, TheApproverIsTheUserNamedForTheCompanyNotAPattern)
{
    // Each row replaces the whole approver table. '%' would match any user if the name were used
    // as a pattern; the lower-case and the padded names must match; the right name under company 2
    // must not, as the line belongs to company 1.
    struct Caso {
        const char* linha;
        bool aprovador;
    } casos[] = {{"(1, '%')", false}, {"(1, lower('%1'))", true}, {"(2, '%1')", false}, {"(1, '  %1')", true}};
    for (const Caso& c : casos) {
        // The inner arg puts the buyer's name into the row first and the outer one puts that row
        // into the statement, so each replaces a %1 of its own.
        ui.db.exec(QStringLiteral("DELETE FROM torva_pec.permissao_aprovacao;"
                                  "INSERT INTO torva_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES %1")
                       .arg(QString::fromUtf8(c.linha).arg(ui.db.cluster().buyer)));
        lista->B_Localiza->click();
        // Order 58 is closed, a status in which the approval button depends on the approver alone.
        vai(58);
        EXPECT_EQ(lista->SpeedButton4->isEnabled(), c.aprovador) << c.linha;
    }
}

TEST_F(Lista, ForecastClosingNeedsEveryOrderOfTheDayPastPendingAndGreysTheDay)
{
    TF_OrdemCompra& w = *lista;
    // Limited to today, so the closed forecast the seed holds for today + 3 does not count.
    const QString fechada =
        QStringLiteral("SELECT count(*) FROM torva_pec.previsao_escala_abate WHERE situacao = 'F' AND data_abate = current_date");
    // Today has the pending order 57 beside a closed and a cancelled one; the pending one is what
    // blocks the closing.
    vai(57);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"), [&](QDialog&) {
        // The open dialog is reached through its global pointer, which gives its own type without
        // a cast.
        TF_OrdemCompraFecharPrevisaoEscala& d = *F_OrdemCompraFecharPrevisaoEscala;
        // The dialog takes its starting date from the chosen card's day, in the format the user
        // types.
        EXPECT_EQ(d.edtDataAbate->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(d.btnFechar->text(), QStringLiteral("&Fechar Previsão Abate"));
        cgtest::saveShot(d, QStringLiteral("U_OrdemCompraFecharPrevisaoEscala"));
        cgtest::expectCaptionsFit(d);
        // The question comes before the check of the orders, so the refusal follows a Yes. Both
        // have to be queued before the click.
        ui.script->expectMessage(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), QMessageBox::Yes);
        ui.script->expectMessage(
            QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "));
        d.btnFechar->click();
        EXPECT_TRUE(d.isVisible());
        // A day without orders of the line.
        d.edtDataAbate->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        // The seed has no order at today + 1, and a day without orders is refused with a message
        // of its own instead of being closed as if nothing were pending.
        ui.script->expectMessage(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Não possui ordem de compra para esta data informada!"));
        d.btnFechar->click();
        d.B_Sair->click();
    });
    w.btnFecharPrevisao->click();
    EXPECT_EQ(valor(fechada), QStringLiteral("0"));

    // With 57 approved, the day holds an approved, a closed and a cancelled order. The closing
    // then succeeds, so a cancelled order does not hold it back.
    ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 57"));
    // The status was changed behind the list's back, so it is read again before the next try.
    w.B_Localiza->click();
    vai(57);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"), [&](QDialog&) {
        ui.script->expectMessage(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), QMessageBox::Yes);
        F_OrdemCompraFecharPrevisaoEscala->btnFechar->click();
        // A successful closing ends the dialog by itself, which is why this handler does not click
        // the exit.
        EXPECT_FALSE(F_OrdemCompraFecharPrevisaoEscala->isVisible());
    });
    w.btnFecharPrevisao->click();
    EXPECT_EQ(valor(fechada), QStringLiteral("1"));
    // The list was refreshed: the day's cards are greyed and the button offers the reopening.
    EXPECT_EQ(cartao(57)->background, QApplication::palette().color(QPalette::Button));
    // The button describes the current card's day, so the list is put back on an order of today
    // before its caption is read.
    vai(57);
    EXPECT_EQ(w.btnFecharPrevisao->text(), QStringLiteral("&Reabrir Previsão Abate"));

    // Reopening is refused once a lot of the day has its schedule closed.
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_fechamento)"
                              " VALUES (1, 58, current_date)"));
    // The lot with a closing date belongs to order 58, not to the chosen 57: one closed lot
    // anywhere in the day is enough to refuse the reopening.
    vai(57);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"), [&](QDialog&) {
        ui.script->expectMessage(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"), QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));
        F_OrdemCompraFecharPrevisaoEscala->btnFechar->click();
        F_OrdemCompraFecharPrevisaoEscala->B_Sair->click();
    });
    w.btnFecharPrevisao->click();
    // The forecast row is still closed, so the refused reopening wrote nothing.
    EXPECT_EQ(valor(fechada), QStringLiteral("1"));
}

TEST_F(Lista, ReprogrammingMovesAnOrderFromTodayOnUnlessItsSlaughterOrFutureDealStarted)
{
    // A slaughter record on a lot of order 61 is what counts as its slaughter having started.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) VALUES (1, 61);"
        "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (1, 1)"));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    // One attempt per line: the order, the two dates typed, the refusal expected and whether the
    // order moves. The four bad dates and the last line all use order 60, so its dates are checked
    // before its accepted future deal, which is reported just when the dates are good.
    struct Caso {
        int numero;
        QString abate, embarque, mensagem;
        bool move;
    } casos[] = {
        {62, hoje, hoje, {}, true},
        {60, ontem, hoje, QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!"), false},
        {60, hoje, ontem, QStringLiteral("A Data Embarque não pode ser menor que HOJE!"), false},
        {60, {}, hoje, QStringLiteral("É obrigatório informar a Nova Data de Abate!"), false},
        {60, QStringLiteral("31/02/2030"), hoje, QStringLiteral("'31/02/2030' não é uma data válida."), false},
        {61, hoje, hoje, QStringLiteral("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"), false},
        {60, hoje, hoje, QStringLiteral("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"), false},
    };
    for (const Caso& c : casos) {
        vai(c.numero);
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraReprogramar"), [&](QDialog&) {
            TF_OrdemCompraReprogramar& d = *F_OrdemCompraReprogramar;
            // The dialog must work on the card chosen in the list.
            EXPECT_EQ(d.IDOrdemCompragado(), c.numero);
            if (c.numero == 62)
                cgtest::saveShot(d, QStringLiteral("U_OrdemCompraReprogramar")), cgtest::expectCaptionsFit(d);
            d.edtDataAbate->setText(c.abate);
            d.edtDataEmbarque->setText(c.embarque);
            // Three outcomes are prepared before the click: a confirmation when the order moves,
            // an error raised to the application's handler for a date that cannot exist, and a
            // plain message for the rest.
            if (c.move) {
                ui.script->expectMessage(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"),
                                         QMessageBox::Yes);
            } else if (c.mensagem.startsWith(u'\'')) {
                // The text of an impossible date starts with a quote, which is how the case is
                // told apart. It arrives as an exception, so the fixture's handler is swapped for
                // one that compares it; otherwise it would be collected and fail the test at its
                // end.
                cg::setErrorHandler([&](const std::exception& e) { EXPECT_EQ(QString::fromUtf8(e.what()), c.mensagem); });
            } else {
                ui.script->expectMessage(c.mensagem);
            }
            d.btnReprogramar->click();
            // A move closes the dialog, a refusal leaves it open and it then has to be closed by
            // hand for the loop to go on.
            EXPECT_EQ(d.isVisible(), !c.move) << c.numero;
            if (d.isVisible())
                d.B_Sair->click();
        });
        lista->btnReprogramar->click();
        // Puts the collecting handler back after each case, whether it was replaced or not.
        cg::setErrorHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
        // Compares the stored date with today. Order 62 starts two days back and gets there; 60
        // and 61 must stay at today + 2, so a refused attempt that wrote its date would be seen.
        EXPECT_EQ(valor(QStringLiteral("SELECT to_char(data_abate, 'DD/MM/YYYY') FROM torva_pec.ordem_compra_gado"
                                       " WHERE id_ordem_compra_gado = %1")
                            .arg(c.numero)) == hoje,
                  c.move || c.numero == 57)
            << c.numero;
    }
    // The list was refreshed: the moved order is on today's column, after the three of the day.
    EXPECT_EQ(cartao(62)->column, 14);
    // Orders 57, 58 and 59 already hold positions 0 to 2 of today's column.
    EXPECT_EQ(cartao(62)->position, 3);
}

// ---- The status buttons run the order's actions -----------------------------------------------

// What the user saw of each prompt of an action shown by the real dialog service: its text, where
// it opened, and how many record windows were alive meanwhile.
struct PromptVisto {
    // The message's text, or the word \"login\" for the login window, which has no single text to
    // record.
    QString texto;
    // The window's frame in screen coordinates, so it can be compared with the list's own frame.
    QRect onde;
    // Counts hidden windows too: an action that builds a record window without showing it would
    // still be noticed.
    int janelasRegistro;
};

// Answers the real prompts of `acao` as they open: the login with the buyer, every question No.
QList<PromptVisto> respondeDeVerdade(const cgtest::Cluster& c, const std::function<void()>& acao)
{
    QList<PromptVisto> vistos;
    cg::setDialogs(nullptr); // the real message boxes and modal windows
    // The action blocks inside each prompt's own event loop, so nothing after it could answer. A
    // timer started beforehand keeps firing within that loop, looks for the modal window every 20
    // ms and answers it; an action with several prompts is served tick by tick.
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // Between prompts, or before one is on screen, there is nothing to answer and the next
        // tick tries again. Waiting for visibility also makes the recorded position the one the
        // user sees.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Counted at the moment of the prompt, while a window made for the action would still be
        // alive.
        int registros = 0;
        for (QWidget* w : QApplication::allWidgets())
            registros += qobject_cast<TF_OrdemCompraDetalhe*>(w) != nullptr;
        // The login is the one prompt that is accepted, since refusing it would end the approval
        // before its question could be seen.
        if (auto* login = qobject_cast<TF_LoginOrdemCompra*>(modal)) {
            vistos.append({QStringLiteral("login"), login->frameGeometry(), registros});
            login->Edit1->setText(c.buyer);
            login->Edit2->setText(c.buyerPassword);
            login->B_Ok->click();
        } else if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
            // Recorded before it is answered, because done closes the box.
            vistos.append({caixa->text(), caixa->frameGeometry(), registros});
            caixa->done(QMessageBox::No);
        }
    });
    vigia.start();
    acao();
    vigia.stop();
    return vistos;
}

TEST_F(Lista, StatusButtonsAskOverTheListWithNoRecordWindow)
{
    TF_OrdemCompra& w = *lista;
    // Moves the list away from the screen's corner, so that a prompt centred on the list can be
    // told from one opened at the default place.
    w.setGeometry(220, 160, 520, 380);
    QApplication::processEvents();
    // Both orders get 100 % terms, so the close of 57 reaches its question instead of being
    // refused on the percentage.
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 100), (2, 58, 100)"));
    QList<PromptVisto> vistos;
    // The order is chosen again before each click, so no step depends on where the previous action
    // left the list.
    vai(57);
    vistos += respondeDeVerdade(ui.db.cluster(), [&] { w.SpeedButton1->click(); });
    vai(57);
    vistos += respondeDeVerdade(ui.db.cluster(), [&] { w.SpeedButton2->click(); });
    vai(58);
    // Order 58 is closed and the buyer an approver, so the approval is enabled. It asks for the
    // login first and then its question.
    vistos += respondeDeVerdade(ui.db.cluster(), [&] { w.SpeedButton4->click(); });
    QStringList textos;
    for (const PromptVisto& v : vistos) {
        textos << v.texto;
        // The actions must work from the list's own record, with no record window built behind it.
        EXPECT_EQ(v.janelasRegistro, 0) << v.texto.toStdString();
        // The prompt's centre has to fall within the list's frame: it belongs to the list and not
        // to the screen.
        EXPECT_TRUE(w.frameGeometry().contains(v.onde.center())) << v.texto.toStdString();
        EXPECT_GT(v.onde.top(), 100) << v.texto.toStdString(); // not in the screen's corner
    }
    // Also fixes the order and the number of the prompts: one for the close, one for the
    // cancelling and two for the approval.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja fechar a ordem selecionada?"),
                                   QStringLiteral("Deseja cancelar a ordem selecionada?"), QStringLiteral("login"),
                                   QStringLiteral("Deseja aprovar a ordem selecionada?")}));
    // Every question was answered No, so the pending order is still pending and the closed one
    // still closed.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(situacao, ',' ORDER BY id_ordem_compra_gado) FROM"
                                   " torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado IN (57, 58)")),
              QStringLiteral("PE,FE"));
}

// The list read the order; another user then wrote its observation, or changed its status.
TEST_F(Lista, AnotherUsersChangeIsKeptOrStopsTheAction)
{
    TF_OrdemCompra& w = *lista;
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 100)"));
    // The list stands on the order as it was read before the update below, so its copy has no
    // observation.
    vai(57);
    ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET observacao = 'Embarque às 6h'"
                              " WHERE id_ordem_compra_gado = 57"));
    ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
    w.SpeedButton1->click();
    // The close must write its own columns alone. Storing the whole record from the list's copy
    // would put the old, empty observation back.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || '|' || observacao FROM torva_pec.ordem_compra_gado"
                                   " WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("FE|Embarque às 6h"));

    // The list shows "FE"; another user undoes the close meanwhile.
    vai(57);
    // Now the change hits the very status the action starts from, and the list still shows the
    // order as closed.
    ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'PE', data_fechamento = NULL"
                              " WHERE id_ordem_compra_gado = 57"));
    // The question is asked from what the list shows; the stored status is compared after the Yes,
    // and the difference stops the action.
    ui.script->expectMessage(QStringLiteral("Deseja desfazer o fechamento?"), QMessageBox::Yes);
    ui.script->expectMessage(QStringLiteral("Operação não permitida! A Ordem de Compra 57 foi alterada por outro usuário."));
    w.SpeedButton1->click();
    // A dash stands for a missing closing date. The other user's state is untouched by the stopped
    // action.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || '|' || coalesce(data_fechamento::text, '-') FROM"
                                   " torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("PE|-"));
    // The list read the order again: it shows the other user's status.
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger(), 57);
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Situação")).AsString(), QStringLiteral("PE"));
}

// The record window's order is moved out of the list's days and closed: only that order changes.
TEST_F(Lista, AnOrderTheListNoLongerShowsIsClosedByItsKey)
{
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 100)"));
    // One text made of number, status and closing user of every other order, taken before and
    // after, so a close that hit the wrong row shows up whichever order it was.
    const QString outras = QStringLiteral(
        "SELECT string_agg(id_ordem_compra_gado || situacao || coalesce(usuario_fechamento, '-'), ',' ORDER BY 1)"
        " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado <> 57");
    const QString antes = valor(outras);
    vai(57);
    // The window is built by the list itself, as its buttons would do, but the test owns it and
    // keeps it after the handler has ended.
    std::unique_ptr<TF_DetailGrid5> janela = lista->CriaJanelaRegistro(*lista);
    auto& detalhe = static_cast<TF_OrdemCompraDetalhe&>(*janela);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        // Twenty days ahead lies beyond the planner's last day, today + 14. Once the date is
        // stored, a refreshed list no longer contains the order, and looking for it there would
        // find nothing or another one.
        lista->MainTable->FieldByName(QStringLiteral("Data Abate")).setAsDate(QDate::currentDate().addDays(20));
        ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        detalhe.SpeedButton25->click();
        // The window still acts on its order, read by key.
        EXPECT_EQ(detalhe.SpeedButton25->toolTip(), QStringLiteral("Desfazer fechamento"));
        detalhe.B_Sair->click();
    });
    detalhe.AlteraRegistro(*lista->MainTable);
    // The moved date is stored together with the close, and the closing user is written in
    // capitals.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || to_char(data_abate, '|YYYY-MM-DD|') || coalesce(usuario_fechamento, '-')"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("FE|%1|%2").arg(QDate::currentDate().addDays(20).toString(Qt::ISODate),
                                              ui.db.cluster().buyer.toUpper()));
    EXPECT_EQ(valor(outras), antes);
}

// The server refuses what the dialogs checked: each dialog says why and stays open for another try.
TEST_F(Lista, ForecastAndReprogrammingStayOpenWhenTheServerRefuses)
{
    TF_OrdemCompra& w = *lista;
    // The triggers refuse the two writes that the dialogs have already checked. The one on orders
    // reacts to the slaughter date alone, so the status update at the end passes. That update
    // closes order 57, which leaves no pending order today to stop the dialog earlier.
    ui.db.exec(QStringLiteral(
        "CREATE FUNCTION torva_pec.recusa_teste() RETURNS trigger LANGUAGE plpgsql AS"
        " $$ BEGIN RAISE EXCEPTION 'Bloqueado pelo servidor'; END $$;"
        "CREATE TRIGGER recusa_teste BEFORE INSERT OR UPDATE ON torva_pec.previsao_escala_abate"
        " FOR EACH ROW EXECUTE FUNCTION torva_pec.recusa_teste();"
        "CREATE TRIGGER recusa_teste BEFORE UPDATE OF data_abate ON torva_pec.ordem_compra_gado"
        " FOR EACH ROW EXECUTE FUNCTION torva_pec.recusa_teste();"
        "UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    // The list has to read order 57's new status before the dialog is opened from it.
    w.B_Localiza->click();
    vai(57);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"), [&](QDialog&) {
        TF_OrdemCompraFecharPrevisaoEscala& d = *F_OrdemCompraFecharPrevisaoEscala;
        ui.script->expectMessage(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), QMessageBox::Yes);
        // The server's own text follows the dialog's prefix, so the user learns the reason.
        ui.script->expectMessage(QStringLiteral("Erro ao Fechar Escala: Bloqueado pelo servidor"));
        d.btnFechar->click();
        EXPECT_TRUE(d.isVisible());
        d.B_Sair->click();
    });
    w.btnFecharPrevisao->click();
    // Nothing is left of the failed closing for today.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.previsao_escala_abate WHERE data_abate = current_date")),
              QStringLiteral("0"));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Order 62 has neither a started slaughter nor an accepted deal, so just the server stands in
    // the way of its move.
    vai(62);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraReprogramar"), [&](QDialog&) {
        TF_OrdemCompraReprogramar& d = *F_OrdemCompraReprogramar;
        d.edtDataAbate->setText(hoje);
        d.edtDataEmbarque->setText(hoje);
        ui.script->expectMessage(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"), QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: Bloqueado pelo servidor"));
        d.btnReprogramar->click();
        EXPECT_TRUE(d.isVisible());
        // Another user deletes the order meanwhile.
        ui.db.exec(QStringLiteral("DELETE FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 62"));
        // The second try, on the same open dialog, must look the order up again. It reports the
        // missing order without asking for confirmation, so no question is queued before it.
        ui.script->expectMessage(QStringLiteral("Operação não permitida! A Ordem de Compra 62 não foi encontrada!"));
        d.btnReprogramar->click();
        EXPECT_TRUE(d.isVisible());
        d.B_Sair->click();
    });
    w.btnReprogramar->click();
}

// Terms adding up to 99,99 % are refused by both close buttons, before any question.
TEST_F(Lista, TermsOf99_99PercentAreRefusedByBothCloseButtons)
{
    // Three terms of 33.33 add up to 99.99. A check that rounded to whole percents would let this
    // pass.
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                              " id_ordem_compra_gado, porcentagem) VALUES (1, 57, 33.33), (2, 57, 33.33), (3, 57, 33.33)"));
    // One text for both buttons, with the sum written with a decimal comma. No question is queued
    // in either place, so the refusal has to come first.
    const QString recusa = QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                                          "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: 99,99%!");
    vai(57);
    ui.script->expectMessage(recusa);
    lista->SpeedButton1->click();
    // The same order is then tried from its record window, whose close button must apply the same
    // rule as the list's.
    std::unique_ptr<TF_DetailGrid5> janela = lista->CriaJanelaRegistro(*lista);
    auto& detalhe = static_cast<TF_OrdemCompraDetalhe&>(*janela);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        ui.script->expectMessage(recusa);
        detalhe.SpeedButton25->click();
        detalhe.B_Sair->click();
    });
    detalhe.AlteraRegistro(*lista->MainTable);
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("PE"));
}

TEST_F(Lista, TheOrderDocumentShowsItsItemsAndAdvances)
{
    vai(57);
    // Printing opens the preview as a modal window, so its handler is queued before the button is
    // clicked.
    ui.script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& d) {
        auto& p = static_cast<TF_Preview&>(d);
        EXPECT_TRUE(p.Executed());
        cgtest::saveShot(p, QStringLiteral("U_OrdemCompra_Documento"));
        // Closes the preview; the click on the print button returns after that.
        d.reject();
    });
    lista->B_Print->click();
    // Both report queries must be closed again once the preview is gone, so that the next print
    // reads the order afresh.
    EXPECT_FALSE(lista->Q_Relatorio->Active());
    EXPECT_FALSE(lista->Q_RelatorioAdiantamento->Active());
}

// The document reads the company's CGC, the property's phone and its city through the postal
// code, each printed beside its caption.
TEST_F(Lista, TheOrderDocumentPrintsThePlantsColumnsBesideTheirCaptions)
{
    // The document is produced without the print button here, so the test sets the order's number
    // and opens the main query itself, and closes both queries at the end.
    lista->Q_Relatorio->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(57);
    lista->Q_Relatorio->Open();
    cg::report::QueryRowSource linhas(*lista->Q_Relatorio);
    // Generates the pages in memory, where each printed piece can be examined with its position.
    const cg::report::Document doc =
        DocumentoOrdemCompra(*lista->Q_Relatorio, *lista->Q_RelatorioAdiantamento, linhas)->generate();
    ASSERT_FALSE(doc.pages.isEmpty());
    const cg::report::Page& pagina = doc.pages.first();
    // Returns the text printed directly to the right of a caption: same top edge, and a left edge
    // that meets the caption's right one within 0.01. A missing caption gives \"sem\" plus its
    // text and a caption with nothing beside it an empty string, so a failure tells which of the
    // two happened.
    const auto aoLado = [&](const QString& rotulo) {
        const QList<cg::report::PageItem> r = pagina.find(rotulo);
        if (r.isEmpty())
            return QStringLiteral("sem ") + rotulo;
        for (const cg::report::PageItem& i : pagina.items)
            if ((i.kind == cg::report::ItemKind::Text || i.kind == cg::report::ItemKind::Field) && qAbs(i.rect.top() - r.first().rect.top()) < 0.01
                && qAbs(i.rect.left() - r.first().rect.right()) < 0.01)
                return i.text;
        return QString();
    };
    EXPECT_EQ(aoLado(QStringLiteral("Fone:")), QStringLiteral("(67) 3321-0001"));
    // The property has no city of its own in the seed: postal code 79000000 leads to city 4, which
    // is Campo Grande.
    EXPECT_EQ(aoLado(QStringLiteral("Cidade:")), QStringLiteral("Campo Grande"));
    // The same item also carries what follows the number, so just its 18 characters are compared:
    // the 14 digits 11222333000181 with their four separators.
    EXPECT_EQ(aoLado(QStringLiteral("CNPJ / I.E.")).left(18), QStringLiteral("11.222.333/0001-81"));
    lista->Q_Relatorio->Close();
    lista->Q_RelatorioAdiantamento->Close();
}

// Refreshing a line of 1,000 orders costs two round trips, none per order, every time: the run
// that prepares the list's statement afresh included.
TEST_F(Lista, RefreshingALineOfAThousandOrdersTakesTwoRoundTrips)
{
    // 993 generated orders and the seven of the seed make 1,000. g % 29 - 14 spreads them from 14
    // days back to 14 ahead, exactly the planner's days, so each has a card; g % 6 deals out the
    // six statuses.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
        " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice)"
        " SELECT 1000 + g, (ARRAY['PE','FE','AP','RE','AC','CA'])[1 + g % 6], 1, 7, 3, 10, 11,"
        " current_date + (g % 29) - 14, g % 50, 1 FROM generate_series(1, 993) g"));
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    // Each of the seven refreshes is held to the limit on its own, so a single expensive run
    // cannot hide in an average.
    for (int vez = 0; vez < 7; ++vez) {
        // The counter is read before and after the click, so the cost of the seeding and of the
        // opening stays out of the difference.
        const quint64 antes = cg::RoundTripsAll();
        lista->B_Localiza->click();
        EXPECT_LE(cg::RoundTripsAll() - antes, 2u) << vez;
    }
    // The refresh must not leave a transaction open behind it.
    EXPECT_EQ(db.InTransaction(), false);
    EXPECT_EQ(lista->MainTable->RecordCount(), 1000);
    // A card for every record, so the low cost was not reached by loading less.
    EXPECT_EQ(lista->DBPlanner2->cards().size(), 1000u);
}

// A new order typed into the record window as a clerk types it, on the demo installation: adviser
// 2001, raiser 1001, property 1 and 15 heads; "Grava" saves it and the planner shows its card.
TEST(ListaDemonstracao, ANewOrderTypedIntoTheWindowIsSavedAndShownOnThePlanner)
{
    // This test uses the demo installation with its own connection, error list and script, so it
    // stands outside the Lista fixture.
    cgtest::TestDatabase demo(cgtest::TestDatabase::Demo);
    const cgtest::Cluster& c = demo.cluster();
    QSqlDatabase conexao = demo.connect(c.buyer, c.buyerPassword);
    // Gives the buyer's connection the name under which the application's windows look up their
    // database, and must therefore exist before the list is created.
    cg::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.Attach(conexao.connectionName());
    // What the script objects to is turned into a test failure carrying its text.
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QStringList erros;
    cg::setErrorHandler([&](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    {
        // The inner block destroys the list before the error handler is removed and the database
        // closed, both of which it may still use.
        TF_OrdemCompra lista;
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        // Unlike the helper in the items tests, this one ends with Tab and selects nothing, since
        // a new order's fields are filled one after the other.
        const auto digita = [](QLineEdit* campo, const QString& texto) {
            campo->setFocus();
            QTest::keyClicks(campo, texto);
            QTest::keyClick(campo, Qt::Key_Tab); // leaving the field runs its exit
        };
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            janela.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
            digita(janela.DBEdit1, QStringLiteral("2001"));
            digita(janela.DBEdit2, QStringLiteral("1001"));
            digita(janela.DBEdit3, QStringLiteral("1"));
            digita(janela.DBEditCabeca, QStringLiteral("15"));
            janela.B_Grava->click();
            // A successful save closes the window by itself; if it is still visible, a check
            // refused the order.
            EXPECT_FALSE(janela.isVisible());
        });
        lista.B_Novo->click();
        // Fails here if the record window never opened, before the database is asked for its
        // result.
        script->verify();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        // Read over the owner's connection, separate from the buyer's, so the order is seen just
        // if the save was committed.
        QSqlQuery q(demo.connectOwner());
        // The new order's number is not known beforehand, so it is found by its 15 heads and
        // today's date. The joins turn the stored entity keys back into the codes that were typed.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT o.id_ordem_compra_gado, a.codigo_entidade, p.codigo_entidade, o.id_propriedade_rural, o.situacao"
            "  FROM torva_pec.ordem_compra_gado o"
            "  JOIN torva_ven.entidade a ON a.id_entidade = o.id_entidade_acessor"
            "  JOIN torva_ven.entidade p ON p.id_entidade = o.id_entidade_proprietario"
            " WHERE o.cabeca = 15 AND o.data_abate = current_date")));
        ASSERT_TRUE(q.next()) << "the new order was not saved";
        const int numero = q.value(0).toInt();
        EXPECT_EQ(q.value(1).toInt(), 2001);
        EXPECT_EQ(q.value(2).toInt(), 1001);
        EXPECT_EQ(q.value(3).toInt(), 1);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("PE"));
        // A second row would mean that the order was saved twice, or that the search does not
        // single it out.
        EXPECT_FALSE(q.next());
        // On today's column, after the day's two pending orders, with its number and heads.
        const cg::Planner::Card* cartao = cgtest::cardOf(*lista.DBPlanner2, numero);
        ASSERT_TRUE(cartao);
        EXPECT_EQ(cartao->column, 14);
        // Counted from zero, so the third place of the day.
        EXPECT_EQ(cartao->position, 2);
        EXPECT_TRUE(cartao->text.contains(QStringLiteral("Pec: João Batista Pereira"))) << cartao->text.toStdString();
        EXPECT_TRUE(cartao->text.contains(QStringLiteral("Cabeças: 15"))) << cartao->text.toStdString();
        cgtest::saveShot(lista, QStringLiteral("U_OrdemCompra_NovaOrdem"));
    }
    // The handler refers to the local error list and has to be removed before that list goes out
    // of scope.
    cg::setErrorHandler({});
    dataBase.Close();
}

} // namespace
