// Advances of an order and the owner's linked accounts, run as the core runs them: the rules as
// tables, the writes on the test cluster with the questions scripted, the payable title through a
// title step and the settlement statement through a recording window.
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/core/U_OrdemCompraContaFavorecido.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include <gtest/gtest.h>

namespace {

// Company 1 (approval of orders on); owner entity 10 (code 100), supplier 100 of the owner paid by
// deposit; banks 1 and 237; pending order 70 of the owner with lots 701 to 704; species 11 allowed
// to the connection's user, 12 not; titles 5001 paid and 5002 open; the owner's account 900 at
// bank 237 branch 0012 active and 901 at bank 1 inactive.
const char* const kSemente = R"(
INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cidade) VALUES (1, 'Frigorífico Modelo', 'Campo Grande');
INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra, empenho_adiantamento_icms) VALUES (1, 1, 77);
INSERT INTO torva.config_torva (plano_contas_unificado, mascara_cnpj, mascara_cpf) VALUES (0, '99.999.999/9999-99', '999.999.999-99');
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, tipo_entidade, ativa) VALUES
  (10, 100, 'Pecuarista Um', '12345678909', 'F', 1);
INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, situacao, codigo_banco, codigo_agencia,
  digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta, forma_lancamento, tipo_chave, chave_pix)
  VALUES (100, 'Pecuarista Um', 10, 'A', 1, 55, '1', 777, '2', 1, 'D', NULL, NULL);
INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (237, 'Bradesco');
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_entidade_proprietario, valor_icms)
  VALUES (70, 'PE', 1, 10, 1500);
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, numero_lote) VALUES
  (701, 70, 1, 1), (702, 70, 2, 2), (703, 70, 3, 3), (704, 70, 4, 4);
INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (11, 'AD', 'Adiantamento'),
  (12, 'XX', 'Outra');
INSERT INTO torva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (11, upper(current_user));
INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, valor, data_baixa) VALUES
  (5001, 1, 100, current_date), (5002, 1, 100, NULL);
INSERT INTO torva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_fornecedor, sequencial_titulo_pagar)
  VALUES (44, 100, 6000);
INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia, digito_agencia,
  conta, digito_conta, nome, ativa, tipo_conta) VALUES
  (900, 10, 237, '0012', '3', '45678', '9', 'Pecuarista Um', 1, 1),
  (901, 10, 1, '0099', '1', '11111', '0', 'Pecuarista Um', 0, 1);
)";

// Tests below reuse the same keys (acerto 1 and advance 1 appear in several), so each one has to
// start from the seed alone, without rows left by another. Questions are scripted into perguntas
// before the call that asks them, and TearDown checks the script after the test body.
struct Adiantamentos : ::testing::Test, cgtest::NucleoFixture {
    // The seed holds accented UTF-8 text in a narrow literal, so it has to be decoded as UTF-8 to
    // reach the database with its accents.
    void SetUp() override { exec(QString::fromUtf8(kSemente)); }
    void TearDown() override { perguntas.verify(); }

    // An advance stored as given.
    void adiantamento(qint64 id, const QString& colunas, const QString& valores)
    {
        // Each arg() fills the lowest marker still left, so the order must stay columns, id,
        // values. The text is pasted in as SQL: valores must carry its own quotes and match
        // colunas in number and order. Fixed for all advances are order 70, company 1, species 11,
        // value 1234.56 and a payment date three days ahead.
        exec(QStringLiteral("INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, "
                            "data_pagamento, valor, sequencial_especie_titulo, codigo_empresa_local, deduz_acerto_final, %1) "
                            "VALUES (%2, 70, current_date + 3, 1234.56, 11, 1, 1, %3)")
                 .arg(colunas).arg(id).arg(valores));
    }
    // Initialised by position with the seed's own numbers: order 70, company 1, code 100, entity
    // 10, status PE. A change to these in kSemente has to be repeated here, or the calls that take
    // this order will look for rows that are not there.
    OrdemAdiantamento ordem()
    {
        return {70, 1, QStringLiteral("Pecuarista Um"), 100, 10, QStringLiteral("PE")};
    }
};

// Sets what selects a payee rule and leaves the rest at its default, so a test starts from missing
// data and fills in what it wants accepted. In the tables below types 1 and 2 are bank accounts, 3
// is PIX and 4 is a slip.
Adiantamento pagamento(int tipoConta, const QString& tipoChave, const QString& tipo = QStringLiteral("COMPRA"))
{
    Adiantamento a;
    a.tipo = tipo;
    a.tipoConta = tipoConta;
    a.tipoChave = tipoChave;
    return a;
}

TEST(RegrasAdiantamento, PayeeRulesByAccountAndKeyType)
{
    const QString banco = QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! ");
    const QString chave = QStringLiteral("ATENÇÃO: Tipo Chave Pix do Favorecido não informada ");
    const QString icms = QStringLiteral("Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! ");
    // An empty recusa means the payment is accepted. No row has a payee name, bank or key, so the
    // expected text also fixes which check speaks first: an account without any data is refused
    // for its bank, not for its missing name. With type ICMS COMPRA one general message replaces
    // the specific ones, while a slip still passes.
    struct Caso {
        int tipoConta;
        QString tipoChave;
        QString tipo;
        QString recusa;
    } casos[] = {
        {1, {}, QStringLiteral("COMPRA"), banco},
        {2, {}, QStringLiteral("COMPRA"), banco},
        {3, QStringLiteral("02"), QStringLiteral("COMPRA"), QStringLiteral("ATENÇÃO: Chave Pix do Favorecido não informada! ")},
        {3, {}, QStringLiteral("COMPRA"), chave},
        {3, QStringLiteral("05"), QStringLiteral("COMPRA"), banco},  // bank data: checked as an account
        {4, {}, QStringLiteral("COMPRA"), {}},                       // a slip needs no payee data
        {4, QStringLiteral("05"), QStringLiteral("COMPRA"), banco},
        {4, {}, QStringLiteral("ICMS COMPRA"), {}},
        {1, {}, QStringLiteral("ICMS COMPRA"), icms},
        {3, QStringLiteral("01"), QStringLiteral("ICMS COMPRA"), icms},
    };
    for (const Caso& c : casos) {
        const auto r = RegrasFavorecido(pagamento(c.tipoConta, c.tipoChave, c.tipo), false);
        // A rule that accepts returns no refusal at all. It is turned into a null QString here,
        // which Qt compares as equal to an empty one, so accepted and refused rows share one
        // comparison.
        EXPECT_EQ(r ? r->text : QString(), c.recusa) << c.tipoConta << " " << c.tipoChave.toStdString() << " " << c.tipo.toStdString();
    }
    // Complete data pass; the account digit is the last bank check.
    Adiantamento a = pagamento(1, {});
    // Everything but the account digit is filled, so the digit message can only appear if the
    // name, bank, branch and account checks have already passed. Adding "0" as the digit then
    // clears the last refusal; the branch digit is never set and is not asked for.
    a.favorecido = QStringLiteral("X");
    a.codigoBanco = 1;
    a.agencia = QStringLiteral("0012");
    a.conta = QStringLiteral("1");
    EXPECT_EQ(RegrasFavorecido(a, true)->text, QStringLiteral("ATENÇÃO: Dígito da Conta Corrente do Favorecido não informada! "));
    a.digitoConta = QStringLiteral("0");
    EXPECT_FALSE(RegrasFavorecido(a, true));
    // A PIX payment by key needs the name and the key alone: it passes with no bank, branch or
    // account, even under the stricter ICMS COMPRA type. Key type 05 is the exception in the table
    // above, as it is checked like a bank account.
    Adiantamento pix = pagamento(3, QStringLiteral("04"), QStringLiteral("ICMS COMPRA"));
    pix.favorecido = QStringLiteral("X");
    pix.chavePix = QStringLiteral("abc");
    EXPECT_FALSE(RegrasFavorecido(pix, false));
}

TEST(RegrasAdiantamento, IncompletePaymentData)
{
    // The fourth initialiser is the key and the last four are the account data. Key type 01 is
    // complete with the key alone, while 05 ignores the key and needs all four account values, so
    // leaving out the last one makes it incomplete. A value of one blank counts as missing, and a
    // slip ("B") is complete with nothing.
    struct Caso {
        ContaEscolhida conta;
        bool incompleto;
    } casos[] = {
        {{QStringLiteral("B"), 4, {}, {}, {}, {}, {}, {}}, false},
        {{QStringLiteral("P"), 3, QStringLiteral("01"), {}, {}, {}, {}, {}}, true},
        {{QStringLiteral("P"), 3, QStringLiteral("01"), QStringLiteral("+5567"), {}, {}, {}, {}}, false},
        {{QStringLiteral("P"), 3, QStringLiteral("05"), {}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), {}}, true},
        {{QStringLiteral("P"), 3, QStringLiteral("05"), {}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, false},
        {{QStringLiteral("D"), 1, {}, {}, QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("3"), QStringLiteral("4")}, true},
        {{QStringLiteral("D"), 1, {}, {}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DadosPagamentoIncompletos(c.conta), c.incompleto) << c.conta.forma.toStdString() << c.conta.tipoChave.toStdString();
}

TEST(RegrasAdiantamento, PayeeControlsAndClearing)
{
    // validation, account type, key index -> bank, key type, key, the rest, key type cleared
    struct Habilita {
        int validacao, tipoConta, indice;
        HabilitacaoFavorecido h;
    } habilita[] = {
        {1, 1, -1, {}},
        {1, 3, 0, {}},
        {0, 1, 2, {true, false, false, true, true}},
        {0, 0, -1, {true, false, false, true, true}},
        {0, 4, -1, {true, false, false, true, true}},
        {0, 3, 4, {true, true, false, true, false}},
        {0, 3, 1, {false, true, true, true, false}},
        {0, 3, -1, {false, true, true, true, false}},
    };
    for (const Habilita& c : habilita)
        EXPECT_EQ(RegraHabilitacaoFavorecido(c.validacao, c.tipoConta, c.indice), c.h) << c.validacao << c.tipoConta << c.indice;
    // Nothing is cleared with validation 1 or outside editing. Otherwise account types 1 and 2 and
    // PIX index 4 set the first flag, PIX indexes 1 and 3 set the second, and a slip sets both
    // because it uses neither kind of data. PIX at index 0 or -1 clears nothing.
    struct Limpa {
        int validacao;
        bool editando;
        int tipoConta, indice;
        LimpezaFavorecido l;
    } limpa[] = {
        {1, true, 4, -1, {}},      {0, false, 4, -1, {}},     {0, true, 1, -1, {true, false}}, {0, true, 2, 0, {true, false}},
        {0, true, 4, -1, {true, true}}, {0, true, 3, 1, {false, true}}, {0, true, 3, 3, {false, true}},
        {0, true, 3, 4, {true, false}}, {0, true, 3, 0, {}},        {0, true, 3, -1, {}},
    };
    for (const Limpa& c : limpa)
        EXPECT_EQ(RegraLimpezaFavorecido(c.validacao, c.editando, c.tipoConta, c.indice), c.l) << c.tipoConta << c.indice;
}

TEST(RegrasAdiantamento, PixKeyExitChecks)
{
    const QString cpf = QStringLiteral("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!");
    const QString email = QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!");
    // Key type 03 goes by length: 11 or 14 digits pass and 12 are refused. Type 02 needs an @, so
    // "a@b" is enough and "a.b" is not. A key of blanks passes here even for type 03, since a
    // missing key is refused by RegrasFavorecido and not on leaving the field. Type 04 takes any
    // text.
    struct Caso {
        QString tipo, chave, recusa;
    } casos[] = {
        {QStringLiteral("03"), QStringLiteral("123456789012"), cpf}, {QStringLiteral("03"), QStringLiteral("12345678901"), {}},
        {QStringLiteral("03"), QStringLiteral("12345678901234"), {}}, {QStringLiteral("03"), QStringLiteral("  "), {}},
        {QStringLiteral("02"), QStringLiteral("a.b"), email},         {QStringLiteral("02"), QStringLiteral("a@b"), {}},
        {QStringLiteral("04"), QStringLiteral("qualquer"), {}},
    };
    for (const Caso& c : casos) {
        const auto r = VerificaSaidaChavePix(c.tipo, c.chave);
        EXPECT_EQ(r ? r->text : QString(), c.recusa) << c.chave.toStdString();
    }
}

TEST(RegrasAdiantamento, ButtonsByStatusAndApproval)
{
    // The first flag depends on status and approval: an approved order (AP) loses it when approval
    // is on (1) and keeps it when approval is off (0), while RE and CA never have it in these
    // rows. The second flag is set in the rows that have a current line; PE without one shows the
    // first flag alone.
    struct Caso {
        int aprovacao;
        QString situacao;
        bool temLinha;
        BotoesAdiantamento b;
    } casos[] = {
        {1, QStringLiteral("AP"), true, {false, true}}, {0, QStringLiteral("AP"), true, {true, true}},
        {0, QStringLiteral("RE"), false, {false, false}}, {1, QStringLiteral("CA"), false, {false, false}},
        {1, QStringLiteral("PE"), false, {true, false}}, {1, QStringLiteral("FE"), true, {true, true}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RegraBotoesAdiantamento(c.aprovacao, c.situacao, c.temLinha), c.b) << c.situacao.toStdString();
    // The hint follows the link alone: no title key offers to create a title, and a key such as
    // 5002 offers to change it.
    EXPECT_EQ(DicaTituloAdiantamento({}), QStringLiteral("Gera Título"));
    EXPECT_EQ(DicaTituloAdiantamento(5002), QStringLiteral("Modifica Título"));
}

TEST(RegrasAdiantamento, StatementLotList)
{
    // Lot 3 is settled with 4; 1 and 2 have no settlement.
    const LotesDosAcertos acertos{{3, {3, 4}}, {4, {3, 4}}};
    const QList<qint64> todos{1, 2, 3, 4};
    // Without unico the selection is ignored: current lot 1 with 1 and 3 selected gives just 1.
    // With unico a selection of one lot stands for the whole order, so {2} gives 1 to 4. Two or
    // more selected lots are taken as chosen and each brings its mates, so {1, 3} becomes 1, 3, 4.
    struct Caso {
        qint64 atual;
        QList<qint64> selecionados;
        bool unico;
        QList<qint64> lotes;
    } casos[] = {
        {3, {}, false, {3, 4}},
        {1, {1, 3}, false, {1}},
        {2, {2}, true, {1, 2, 3, 4}},
        {1, {1, 3}, true, {1, 3, 4}},
        {3, {3, 4}, true, {3, 4}}, // two mates selected: each once
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LotesDoAcerto(c.atual, c.selecionados, todos, c.unico, acertos), c.lotes) << c.atual;
}

TEST_F(Adiantamentos, SettlementsPullTheirLiveMatesOnly)
{
    // Settlement 1 leaves both cancelado and situacao_acerto NULL and has to count as live.
    // Settlement 3 is cancelled but shares lot 704 with settlement 1, so if it were read by
    // mistake, 701 would turn up among the mates of 704.
    exec(QStringLiteral(
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, situacao_acerto) VALUES "
        "(1, 70, NULL, NULL), (2, 70, 0, 'C'), (3, 70, 1, 'A');"
        "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 703), (1, 704), (2, 701), (2, 702), (3, 701), (3, 704)"));
    const LotesDosAcertos acertos = LeLotesDosAcertos(70);
    EXPECT_EQ(acertos.value(703), (QList<qint64>{703, 704}));
    EXPECT_EQ(acertos.value(704), (QList<qint64>{703, 704}));
    EXPECT_FALSE(acertos.contains(701)); // a 'C' or a cancelled settlement pulls nothing in
    EXPECT_EQ(LotesDoAcerto(701, {}, {}, false, acertos), QList<qint64>{701});

    // The window is replaced by one that stores the call and reads the lots under key 1 while
    // mostra runs. That is the moment a report would read them, so the check does not depend on
    // the rows still being there after the call. The numbers are sorted to make the joined text
    // stable.
    struct Gravador : RelatorioAcerto {
        ChamadaRelatorioAcerto chamada;
        QString chave1;
        cgtest::NucleoFixture* f = nullptr;
        void mostra(const ChamadaRelatorioAcerto& c) override
        {
            chamada = c;
            chave1 = f->valor(QStringLiteral("SELECT string_agg(CAST(numero AS text), ',' ORDER BY numero) FROM torva.clausula_in WHERE chave = 1"));
        }
    } gravador;
    // The recorder is a local struct and reaches the database through this pointer, which mostra
    // uses without checking. It must be set before ChamaRelatorioAcerto.
    gravador.f = this;
    // Puts a stale number 1 under key 1 beforehand. The list read later is exactly 701,703,704, so
    // the call has to clear the key before it writes its own lots.
    InsereClausulaIn(1, 1.0);
    // Lots 701 and 704 are selected for a single statement. Lot 701 has no live settlement and
    // stays alone, 704 pulls in 703, and the result is 701, 703, 704. With two lots selected, the
    // empty list of all lots is not needed.
    ChamaRelatorioAcerto({70, 1, true, 1, 2.3, [] { return false; }}, LotesDoAcerto(0, {701, 704}, {}, true, acertos), gravador);
    EXPECT_EQ(gravador.chave1, QStringLiteral("701,703,704"));
    EXPECT_EQ(gravador.chamada.vORDEM_COMPRA, 70);
    EXPECT_EQ(gravador.chamada.vFILTRA_LOTE_ABATE, 1);
    EXPECT_TRUE(gravador.chamada.vPOSSUI_CONTRATO);
    EXPECT_EQ(gravador.chamada.vIMPRIME_RECIBO_UNICO, 1);
    EXPECT_EQ(gravador.chamada.v_aliquota_funrural, 2.3);
    EXPECT_FALSE(gravador.chamada.AgruparPorIdade());
}

TEST_F(Adiantamentos, DefaultsFromTheOwnerAndItsSupplier)
{
    // The supplier's bank data is copied only with validation 1: the branch is then "55" from the
    // supplier, and with 0 it stays empty. Name, person type, company and account type are filled
    // in both passes.
    for (int validacao : {0, 1}) {
        auto q = query(QStringList(SqlAdiantamentos()).join(QLatin1Char('\n')));
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(70);
        q->Open();
        q->Insert();
        PreencheNovoAdiantamento(*q, ordem(), validacao, QDate(2026, 12, 18));
        const Adiantamento a = AdiantamentoDoRegistro(*q);
        // The key is already there although the row has not been posted, so it is assigned while
        // the defaults are filled in.
        EXPECT_GE(a.id, 1000);
        EXPECT_EQ(a.deduz, 1);
        EXPECT_EQ(a.favorecido, QStringLiteral("Pecuarista Um"));
        EXPECT_EQ(a.tipoPessoa, QStringLiteral("F"));
        EXPECT_EQ(a.empresaLocal.toInt(), 1);
        EXPECT_EQ(a.tipoConta, 1);
        EXPECT_EQ(a.agencia, validacao ? QStringLiteral("55") : QString());
        // Drops the unposted row, so the next pass starts again from an order without advances.
        q->Cancel();
    }
    // A supplier paid by slip: type 4, no bank data.
    exec(QStringLiteral("UPDATE torva_mat.fornecedor SET forma_lancamento = 'B' WHERE codigo_fornecedor = 100"));
    auto q = query(QStringList(SqlAdiantamentos()).join(QLatin1Char('\n')));
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(70);
    q->Open();
    q->Insert();
    PreencheNovoAdiantamento(*q, ordem(), 1, QDate(2026, 12, 18));
    // The supplier still has account type 1, bank 1 and branch 55 on file. Payment form B
    // overrides that type with 4 and keeps the bank data out, even with validation 1.
    EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger(), 4);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("AGENCIA")).IsNull());
}

TEST_F(Adiantamentos, LiveSettlementRefusesTheSaveNotTheDelete)
{
    adiantamento(1, QStringLiteral("tipo, tipo_conta"), QStringLiteral("'COMPRA', 4"));
    const Adiantamento a = LeAdiantamento(1);
    // The same advance, read once, is judged three times. Only the acerto table changes between
    // the calls, so the rule has to look up the settlements afresh each time.
    EXPECT_FALSE(RegrasGravacaoAdiantamento(a, 1, 0));
    // CANCELADO unset counts as live; 1 cancels.
    exec(QStringLiteral("INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, valor_adiantamento, cancelado) VALUES "
                        "(1, 70, 10, NULL)"));
    EXPECT_EQ(RegrasGravacaoAdiantamento(a, 1, 0)->text,
              QStringLiteral("ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para incluir ou "
                             "modificar Adiantamento(s)! "));
    // An advance without a title may be deleted while a settlement is live, and no question is
    // asked. The settlement rule guards adding and changing, not deleting.
    EXPECT_FALSE(VerificaExclusaoAdiantamento({}, perguntas));
    exec(QStringLiteral("UPDATE torva_pec.acerto SET cancelado = 1"));
    EXPECT_FALSE(RegrasGravacaoAdiantamento(a, 1, 0));
}

TEST_F(Adiantamentos, DeleteRuleOfALinkedTitle)
{
    // A paid title refuses at once, without asking. Title 5002 has no payment date, so there the
    // user decides.
    const auto paga = VerificaExclusaoAdiantamento(5001, perguntas);
    ASSERT_TRUE(paga);
    EXPECT_EQ(paga->caption, QStringLiteral("Atenção"));
    EXPECT_EQ(paga->text, QStringLiteral("Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar "
                                         "Baixado(Liquidado).\rTitulo a Pagar Chave: 5001"));
    const QString pergunta = QStringLiteral("Este adiantamento está vinculado ao Título a Pagar Chave: 5002, que permanecerá em "
                                            "aberto. Deseja excluir mesmo assim?");
    perguntas.expectConfirm(pergunta, false);
    const auto mantida = VerificaExclusaoAdiantamento(5002, perguntas);
    ASSERT_TRUE(mantida);
    // When the user answers no, the result is a refusal with an empty text. Callers must test
    // whether a refusal is present, not whether it has text: it still stops the deletion but has
    // nothing to show.
    EXPECT_TRUE(mantida->text.isEmpty());
    perguntas.expectConfirm(pergunta, true);
    EXPECT_FALSE(VerificaExclusaoAdiantamento(5002, perguntas));
}

TEST_F(Adiantamentos, PickListsNumberedByBankBranchAndAccount)
{
    // The advance's pick: the active account and the supplier's data (not registered).
    auto adiantamento = query(SqlEscolhaContaAdiantamento().join(QLatin1Char('\n')));
    adiantamento->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(10);
    adiantamento->Open();
    // The two rows are account 900 and the supplier's own data at bank 1. Account 901 is also at
    // bank 1 but inactive, so it is left out. Numbering follows the bank, which puts the
    // supplier's row (bank 1) ahead of bank 237.
    ASSERT_EQ(adiantamento->RecordCount(), 2);
    EXPECT_EQ(adiantamento->FieldByName(QStringLiteral("Número")).AsInteger(), 1);
    EXPECT_EQ(adiantamento->FieldByName(QStringLiteral("Banco")).AsInteger(), 1);
    EXPECT_EQ(adiantamento->FieldByName(QStringLiteral("Forma Pagamento")).AsString(), QStringLiteral("Depósito"));
    // The link's pick: the supplier only beside an active account of the owner in its bank.
    auto link = query(SqlEscolhaContaFavorecido().join(QLatin1Char('\n')));
    link->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(10);
    link->Open();
    // The supplier's bank is 1, where the owner has just the inactive account 901, so the
    // supplier's data is not offered. Once its bank becomes 237, active account 900 is beside it
    // and the count rises to 2, as branch 55 and account 777 are still a different account.
    ASSERT_EQ(link->RecordCount(), 1);
    EXPECT_EQ(link->FieldByName(QStringLiteral("ID Conta Corrente")).AsInteger(), 900);
    exec(QStringLiteral("UPDATE torva_mat.fornecedor SET codigo_banco = 237"));
    link->Close();
    link->Open();
    EXPECT_EQ(link->RecordCount(), 2);
    // Registered with its zeros, the supplier's numbers are the same account: not offered again.
    exec(QStringLiteral("UPDATE torva_mat.fornecedor SET codigo_agencia = 12, digito_agencia = '3', conta_corrente_fornecedor = 45678,"
                        " digito_conta_corrente = '9'"));
    link->Close();
    link->Open();
    // The supplier stores branch 12 as a number and the registry stores '0012' as text. They have
    // to be compared without leading zeros to be seen as one account.
    EXPECT_EQ(link->RecordCount(), 1);
}

TEST_F(Adiantamentos, AccountRegistryAfterASave)
{
    // An unknown account asks and is stored active, its branch as typed; a known one only takes
    // the tax number; a slip never asks.
    Adiantamento a = pagamento(1, {});
    // The apostrophe would break SQL built by plain joining, and the tag would show any escaping
    // done on the way. The name has to come back exactly as given.
    a.favorecido = QStringLiteral("O'Brien <b>");
    a.codigoBanco = 237;
    a.agencia = QStringLiteral("0777");
    a.conta = QStringLiteral("123");
    a.digitoConta = QStringLiteral("4");
    a.cnpjCpf = QStringLiteral("11222333000181");
    perguntas.expectConfirm(QStringLiteral("Deseja incluir no cadastro de contas correntes?"), true);
    // The work is split: PreparaPosGravacao asks the question and returns the decision, and
    // AplicaPosGravacao writes it. The answer must therefore be scripted before the first call.
    const PosGravacaoAdiantamento nova = PreparaPosGravacao(a, 10, perguntas);
    AplicaPosGravacao(nova, a, 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT ativa || '|' || agencia || '|' || nome || '|' || tipo FROM "
                                   "torva_fin.conta_corrente_entidade WHERE conta = '123'")),
              QStringLiteral("1|0777|O'Brien <b>|COMPRA"));
    // This is account 900 by bank, branch and number, but the account digit is still "4" from
    // above while the registry has '9'. It is matched all the same, so the digit does not tell
    // accounts apart here, and no question is scripted because none may be asked.
    a.agencia = QStringLiteral("0012");
    a.conta = QStringLiteral("45678");
    const PosGravacaoAdiantamento conhecida = PreparaPosGravacao(a, 10, perguntas);
    AplicaPosGravacao(conhecida, a, 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT cnpj_cpf_favorecido FROM torva_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade = 900")),
              QStringLiteral("11222333000181"));
    a.tipoConta = 4;
    // Account 999 is not registered, so any type but a slip would lead to the question. With type
    // 4 nothing is asked or inserted.
    a.conta = QStringLiteral("999");
    EXPECT_FALSE(PreparaPosGravacao(a, 10, perguntas).insere);
    // The inactive-account check.
    EXPECT_FALSE(ValidaContaFavorecido(10, 1, QStringLiteral("0099"), QStringLiteral("11111"), 1, {}, {}));
    // The same inactive account 901 that was refused for type 1 passes for a slip, which is not
    // paid into an account.
    EXPECT_TRUE(ValidaContaFavorecido(10, 1, QStringLiteral("0099"), QStringLiteral("11111"), 4, {}, {}));
    EXPECT_TRUE(ValidaContaFavorecido(10, 237, QStringLiteral("0012"), QStringLiteral("45678"), 1, {}, {}));
}

TEST_F(Adiantamentos, AccountOfTheTypeKeepsTheBranchAsStored)
{
    exec(QStringLiteral("UPDATE torva_fin.conta_corrente_entidade SET tipo = 'FRETE' WHERE id_conta_corrente_entidade = 900"));
    // The account is found by its type text and owner, and its branch keeps the leading zeros. A
    // type with no account, such as GTA, gives an empty result, not an error.
    const auto conta = ContaPorTipo(QStringLiteral("FRETE"), 10);
    ASSERT_TRUE(conta);
    EXPECT_EQ(conta->agencia, QStringLiteral("0012"));
    EXPECT_FALSE(ContaPorTipo(QStringLiteral("GTA"), 10));
    // The value comes from the order's valor_icms (1500) and the commitment number from the
    // company's parameters (77), so both the order and the company are needed.
    const IcmsAdiantamento icms = ValoresIcmsAdiantamento(70, 1);
    EXPECT_EQ(icms.valor.toDouble(), 1500);
    EXPECT_EQ(icms.empenho.toInt(), 77);
}

TEST_F(Adiantamentos, SupplierUpdateFromAnAdvance)
{
    Adiantamento a = pagamento(3, QStringLiteral("05"));
    a.favorecido = QStringLiteral("Pecuarista Um");
    a.codigoBanco = 237;
    a.agencia = QStringLiteral("0012");
    a.digitoAgencia = QStringLiteral("3");
    a.conta = QStringLiteral("45678");
    a.digitoConta = QStringLiteral("9");
    // A key left over from an earlier choice. Key type 05 pays by bank data, so the supplier must
    // end up with a NULL key, shown as '-' below, although its form is P.
    a.chavePix = QStringLiteral("sobra");
    a.tipoPessoa = QStringLiteral("J");
    EXPECT_FALSE(VerificaAtualizacaoFornecedor(a));
    AtualizaFornecedorAdiantamento(a, 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_banco || '|' || codigo_agencia || '|' || forma_lancamento || '|' || tipo_chave"
                                   " || '|' || coalesce(chave_pix, '-') FROM torva_mat.fornecedor WHERE codigo_fornecedor = 100")),
              QStringLiteral("237|12|P|05|-"));
    // string_agg skips NULL, so this shows J as the sole person type set among the accounts; it
    // does not show that every row has one.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(DISTINCT tipo_pessoa_favorecido, ',') FROM torva_fin.conta_corrente_entidade")),
              QStringLiteral("J"));
    // A branch that is no number fails it and writes nothing.
    a.agencia = QStringLiteral("12a");
    // Changed to F before the failing call so that a partial write would be seen. The supplier's
    // branch column is numeric and "12a" cannot go in; as the accounts still say J afterwards,
    // their update must not survive the failure.
    a.tipoPessoa = QStringLiteral("F");
    EXPECT_THROW(AtualizaFornecedorAdiantamento(a, 10), cg::Error);
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(DISTINCT tipo_pessoa_favorecido, ',') FROM torva_fin.conta_corrente_entidade")),
              QStringLiteral("J"));
    a.favorecido.clear();
    EXPECT_EQ(VerificaAtualizacaoFornecedor(a)->text, QStringLiteral("Atenção! Nome do Favorecido não informado!"));
}

TEST_F(Adiantamentos, LinkedAccountsOfTheOrder)
{
    ContaFavorecido c;
    c.favorecido = QStringLiteral("Pecuarista Um");
    c.cnpjCpf = QStringLiteral("12345678909");
    c.tipoPessoa = QStringLiteral("F");
    c.codigoBanco = 341;
    c.agencia = QStringLiteral("0345");
    c.digitoAgencia = QStringLiteral("1");
    c.conta = QStringLiteral("2222");
    c.digitoConta = QStringLiteral("7");
    c.tipoConta = 2;
    // Letters in the bank code, an unknown bank: refused, nothing written.
    c.codigoBanco = QStringLiteral("34a");
    EXPECT_EQ(GravaContaFavorecido(c, 70, 10).recusa->text, QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
    c.codigoBanco = 341;
    EXPECT_EQ(GravaContaFavorecido(c, 70, 10).recusa->text, QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
    // With the bank registered, the same data that was refused twice becomes acceptable. The
    // checks that follow can then fail only for their own reasons.
    exec(QStringLiteral("INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú')"));
    // An inactive account of the owner is refused before anything is written.
    ContaFavorecido inativa = c;
    inativa.codigoBanco = 1;
    inativa.agencia = QStringLiteral("0099");
    inativa.conta = QStringLiteral("11111");
    EXPECT_EQ(GravaContaFavorecido(inativa, 70, 10).recusa->text, kContaInativa);
    // A link row that fails leaves account and supplier untouched.
    exec(QStringLiteral("ALTER TABLE torva_pec.acerto_conta_bancaria ADD CONSTRAINT teste CHECK (id_ordem_compra_gado <> 71)"));
    // The constraint makes the link insert fail for order 71 and leaves order 70 usable. Account,
    // supplier and link have to be written as one unit: afterwards there are still the two seeded
    // accounts and the supplier is still at bank 1.
    EXPECT_ANY_THROW(GravaContaFavorecido(c, 71, 10));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.conta_corrente_entidade")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_banco FROM torva_mat.fornecedor")), QStringLiteral("1"));
    // Stored: the new account (active, its type), the supplier's six columns, the link. A supplier
    // paid by PIX keeps its form and key.
    exec(QStringLiteral("UPDATE torva_mat.fornecedor SET forma_lancamento = 'P', tipo_chave = '04', chave_pix = 'k-1'"));
    const ResultadoContaFavorecido r = GravaContaFavorecido(c, 70, 10);
    ASSERT_FALSE(r.recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT ativa || '|' || agencia || '|' || tipo_conta FROM torva_fin.conta_corrente_entidade "
                                   "WHERE id_conta_corrente_entidade = %1").arg(r.idConta)),
              QStringLiteral("1|0345|2"));
    // The supplier's branch is numeric, so '0345' becomes 345 here while the registry keeps the
    // zero. Its account type changes to 2, but form P and key k-1 are not overwritten by linking a
    // bank account.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_banco || '|' || codigo_agencia || '|' || conta_corrente_fornecedor || '|' || "
                                   "tipo_conta || '|' || forma_lancamento || '|' || chave_pix FROM torva_mat.fornecedor")),
              QStringLiteral("341|345|2222|2|P|k-1"));
    auto lista = query(SqlContasBancariasOrdem().join(QLatin1Char('\n')));
    lista->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(70);
    lista->Open();
    ASSERT_EQ(lista->RecordCount(), 1);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("TIPO_CONTA")).AsString(), QStringLiteral("Poupança"));
    // Removing the link leaves the registered account in place: the count stays at 3, the two
    // seeded accounts and the one just added.
    ExcluiContaFavorecido(r.idLink);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.acerto_conta_bancaria")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.conta_corrente_entidade")), QStringLiteral("3"));
}

TEST_F(Adiantamentos, PayableTitleOfAnAdvance)
{
    // Branch 0555 with account 321 is not in the owner's registry. That is why saving the title
    // later leads to the question about registering the account.
    adiantamento(1, QStringLiteral("tipo, tipo_conta, favorecido, codigo_banco, agencia, conta_corrente, digito_conta_corrente"),
                 QStringLiteral("'COMPRA', 1, 'Pecuarista Um', 237, '0555', '321', '1'"));
    ContextoTitulo c{ordem(), {0, 1}, 0, {}};
    PreenchimentoTitulo visto;
    int chamadas = 0;
    // Builds a title step that records what it was given. Key 0 plays a user who leaves without
    // saving; any other key inserts that title and returns it. The inner lambda copies chave
    // because it outlives this call, and refers to the other variables, which live as long as the
    // test.
    const auto passo = [&](qint64 chave) {
        return [&, chave](const PreenchimentoTitulo& p) {
            visto = p;
            ++chamadas;
            if (chave)
                exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, valor) "
                                    "VALUES (%1, 1, 1)").arg(chave));
            return chave;
        };
    };
    // Left without saving: nothing linked.
    EXPECT_EQ(TituloDoAdiantamento(1, c, perguntas, passo(0)).chave, 0);
    EXPECT_EQ(chamadas, 1);
    // The title is filled from the order and the advance: its number is the order's id, the
    // supplier code and value come along, and compraGadoAprovada is false because the order is
    // still PE.
    EXPECT_EQ(visto.numeroTitulo, QStringLiteral("70"));
    EXPECT_EQ(visto.codigoFornecedor, 100);
    EXPECT_FALSE(visto.compraGadoAprovada);
    EXPECT_EQ(visto.valor, 1234.56);
    EXPECT_EQ(visto.sequencialEspecie, 11);
    EXPECT_TRUE(valor(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_pec.adiantamento_compra_gado")).isEmpty());
    // Saved: linked, the supplier advance copied, the registry's question asked again.
    perguntas.expectConfirm(QStringLiteral("Deseja incluir no cadastro de contas correntes?"), false);
    // The seed's supplier advance 44 already points at title 6000, which exists only once this
    // step inserts it. Linking then copies 44 into the title. The answer to the registry question
    // is no, and the title is linked all the same.
    EXPECT_EQ(TituloDoAdiantamento(1, c, perguntas, passo(6000)).chave, 6000);
    EXPECT_EQ(valor(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_pec.adiantamento_compra_gado")), QStringLiteral("6000"));
    EXPECT_EQ(valor(QStringLiteral("SELECT id_adiantamento_fornecedor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 6000")),
              QStringLiteral("44"));
    // Linked: the step gets the key, nothing is written.
    TituloDoAdiantamento(1, c, perguntas, passo(0));
    // The step now receives the linked key, so it opens the existing title and does not start a
    // new one.
    EXPECT_EQ(visto.chave, 6000);
    // A species the user may not use, a live settlement, a refused status: no title step.
    adiantamento(2, QStringLiteral("tipo, tipo_conta"), QStringLiteral("'COMPRA', 4"));
    exec(QStringLiteral("UPDATE torva_pec.adiantamento_compra_gado SET sequencial_especie_titulo = 12 WHERE id_adiantamento_compra_gado = 2"));
    // Reset so that the final count covers the three refused calls alone. It must still be 0 after
    // them, since each refusal has to come before the title step is opened.
    chamadas = 0;
    EXPECT_EQ(TituloDoAdiantamento(2, c, perguntas, passo(0)).recusa->text,
              QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    // Species 11 is put back first, otherwise the species refusal would answer again and hide the
    // one for the settlement. The new settlement leaves cancelado unset, which counts as live.
    exec(QStringLiteral("UPDATE torva_pec.adiantamento_compra_gado SET sequencial_especie_titulo = 11;"
                        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, valor_adiantamento) VALUES (1, 70, 5)"));
    EXPECT_TRUE(TituloDoAdiantamento(2, c, perguntas, passo(0)).recusa->text.startsWith(QStringLiteral("ATENÇÃO: É necessário desfazer")));
    // The settlement is still live at this point, yet the status message is the one returned, so
    // the order's status is checked before the settlements.
    c.verificaSituacao = [] { return std::optional<cg::Refusal>(cg::Refusal::warning(QStringLiteral("situação"))); };
    EXPECT_EQ(TituloDoAdiantamento(2, c, perguntas, passo(0)).recusa->text, QStringLiteral("situação"));
    EXPECT_EQ(chamadas, 0);
    // The amount is written in capitals inside brackets, with the centavos joined by E. An exact
    // million takes DE before REAIS and leaves the centavos out.
    EXPECT_EQ(ExtensoRecibo(1234.56), QStringLiteral("(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS)"));
    EXPECT_EQ(ExtensoRecibo(1000000), QStringLiteral("(UM MILHÃO DE REAIS)"));
}

} // namespace
