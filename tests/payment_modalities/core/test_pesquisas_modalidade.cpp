// The coded fields of the payment-modality window on the real test cluster: the payee-bank checks
// of the credit and slip pages, the paying bank's check, the bar-code type and INSS code checks,
// the fixed lists, the lookup statements under a hostile word, and the supplier registry update.
#include "payment_modalities/core/U_AtualizaFornecedor.h"
#include "payment_modalities/core/U_PesquisasModalidade.h"
#include "platform/core/ScriptedQuestions.h"
#include "tests/payment_modalities/core/ModalidadesFixture.h"

namespace {

// Each test gets these rows on top of the base fixture's. Bank 1 is not enabled for remittance
// here and has no bar-code type, and the tests rely on both.
struct Pesquisas : ModalidadesFixture {
    void SetUp() override
    {
        // The base must run first, because the statements below go through its connection and
        // change rows it has set up.
        ModalidadesFixture::SetUp();
        // Bank 341 gets a default type (2) and another (3), so a test can tell a default being
        // applied from a choice being kept. Type 4 is the default of 237.
        db.exec(QStringLiteral(
            "UPDATE torva_fin.banco SET remessa_pagamento_eletronico = 'S' WHERE codigo_banco IN (41, 237, 341, 748);"
            "INSERT INTO torva_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico)"
            " VALUES (33, 'SANTANDER', 'PAGFOR', 'S');"
            "INSERT INTO torva_fin.tipo_codbar (id_tipo_codbar, descricao, codigo_banco, codigo_barra_padrao) VALUES"
            " (2, 'PADRAO ITAU', 341, 1), (3, 'CARTEIRA 109', 341, 0), (4, 'BRADESCO', 237, 1);"
            "INSERT INTO torva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)"
            " VALUES (10, 2208, 'EMPRESAS EM GERAL CEI');"));
    }
    cg::Field& f(const char* nome) { return modalidade.FieldByName(QLatin1String(nome)); }
    // A new row of title `titulo` with the fields given.
    void novo(qint64 titulo = 7)
    {
        // The title is opened before the insert, and the insert comes before the filling, which
        // needs a new row to write into. The row stays pending until a test cancels it.
        abre(titulo);
        modalidade.Insert();
        PreencheNovaModalidade(modalidade, titulo);
    }
    void banco(const QVariant& codigo) { f("CODIGO_BANCO_FORNECEDOR").setValue(codigo); }
    QString fornecedor(const QString& colunas, int codigo = 10)
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_mat.fornecedor WHERE codigo_fornecedor = %2").arg(colunas).arg(codigo)));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
};

// An invalid QVariant, used to set a field to null.
const QVariant kNenhum;

// One unsaved row serves all the cases. An unknown bank 999 gives three outcomes: a message that
// aborts, a message that only returns the focus (Bradesco), or an emptied name with no message.
TEST_F(Pesquisas, CreditPagesNameTheBankAndReportAnUnknownOneByTheirVariant)
{
    struct Caso {
        const char* edit;
        QVariant banco;
        const char* nome;     // BANCO_CREDITO after the check
        const char* mensagem; // empty: none
        bool aborta, foco;
    } casos[] = {
        {"edtBanrisulBancoFornecedor", 999, "", "Banco do Fornecedor não Localizado! Por favor, verifique!", true, false},
        {"edtSafraBancoFornecedor", 999, "", "Banco do Fornecedor não Localizado! Por favor, verifique!", true, false},
        {"edtSofisaBancoFornecedor", 999, "", "Banco do Fornecedor não Localizado! Por favor, verifique!", true, false},
        {"DBEdit156", 999, "", "Banco do Fornecedor não Localizado! Por favor, verifique!", true, false},
        {"Edt_CredioBancoFornecedorSicredi", 999, "", "Banco do fornecedor não localizado! Por favor, verifique.", true, false},
        {"dbeCodBancoFornBradesco", 999, "", "Banco não encontrado. Verifique!", false, true},
        {"dbeCodBancoFornReal", 999, "", "", false, false},
        {"dbeCodBancoFornUnb", 999, "", "", false, false},
        {"dbeCodBancoFornCtb", 999, "", "", false, false},
        {"dbeCodBancoFornItau", 999, "", "", false, false},
        {"dbeCodBancoFornSantander", 999, "", "", false, false},
        {"dbeCodBancoFornItau", 341, "ITAU", "", false, false},
        {"edtSafraBancoFornecedor", 748, "SICREDI", "", false, false},
        // K2 does nothing without a bank; K4 clears the name of an empty edit.
        {"DBEdit6", kNenhum, "antes", "", false, false},
        {"dbeCodBancoFornItau", kNenhum, "", "", false, false},
    };
    novo();
    for (const Caso& c : casos) {
        banco(c.banco);
        // The marker separates a cleared name from an untouched one: the DBEdit6 case expects
        // "antes" back, the Itau case without a bank expects "".
        f("BANCO_CREDITO").setAsString(QStringLiteral("antes"));
        // Passed by reference and updated by the slip pages, so it starts at 0 for each case and
        // carries no bank over.
        qint64 novoCodBanco = 0;
        // The edit's name selects the variant of the check. The assertion stops the test before an
        // unknown name is dereferenced.
        const MembroBancoFornecedor* m = MembroBanco(QLatin1String(c.edit));
        ASSERT_TRUE(m) << c.edit;
        // The edit's text is passed besides the field, so both must hold the same bank. The last
        // argument allows writes to the row; the locked test below passes false.
        const SaidaBancoFornecedor s = VerificaBancoFornecedor(modalidade, *m, f("CODIGO_BANCO_FORNECEDOR").AsString(), {}, {},
                                                               novoCodBanco, true);
        EXPECT_EQ(texto("BANCO_CREDITO"), QString::fromUtf8(c.nome)) << c.edit;
        EXPECT_EQ(s.mensagem ? s.mensagem->texto : QString(), QString::fromUtf8(c.mensagem)) << c.edit;
        EXPECT_EQ(s.aborta, c.aborta) << c.edit;
        EXPECT_EQ(s.focoNoEdit, c.foco) << c.edit;
    }
}

// The chamber code 700 survives payee bank 341 and is emptied by bank 1. The DDA panel is also
// hidden when there is no bank at all.
TEST_F(Pesquisas, BrazilCreditClearsTheChamberForBank1AndTheDdaPanelShowsForAnyBankBut237)
{
    novo();
    f("CODIGO_COMPENSACAO").setAsString(QStringLiteral("700"));
    qint64 n = 0;
    banco(341);
    VerificaBancoFornecedor(modalidade, *MembroBanco(QStringLiteral("dbeCodBancoForn")), QStringLiteral("341"), {}, {}, n, true);
    EXPECT_EQ(texto("CODIGO_COMPENSACAO"), QStringLiteral("700"));
    banco(1);
    VerificaBancoFornecedor(modalidade, *MembroBanco(QStringLiteral("dbeCodBancoForn")), QStringLiteral("1"), {}, {}, n, true);
    EXPECT_EQ(texto("CODIGO_COMPENSACAO"), QString());

    const std::pair<QVariant, bool> dda[] = {{1, true}, {237, false}, {kNenhum, false}};
    for (const auto& [codigo, mostra] : dda) {
        banco(codigo);
        const SaidaBancoFornecedor s =
            VerificaBancoFornecedor(modalidade, *MembroBanco(QStringLiteral("DBEdit115")), codigo.toString(), {}, {}, n, true);
        // Comparing with a filled optional means the check must decide the panel even when it
        // hides it; an unset result would fail.
        EXPECT_EQ(s.painelDda, std::optional<bool>(mostra)) << codigo.toString().toStdString();
    }
}

TEST_F(Pesquisas, SlipPagesApplyTheDefaultTypeOncePerChangeOfPayeeBank)
{
    novo();
    // This variable remembers the payee bank between calls. Going from 0 to 341 counts as a change
    // and applies type 2; the second call finds 341 already there and leaves the clerk's type 3
    // alone. A fresh variable per call would overwrite that choice.
    qint64 novoCodBanco = 0;
    const MembroBancoFornecedor& itau = *MembroBanco(QStringLiteral("dbtCodBancoFornItau"));
    banco(341);
    SaidaBancoFornecedor s = VerificaBancoFornecedor(modalidade, itau, QStringLiteral("341"), {}, {}, novoCodBanco, true);
    EXPECT_EQ(s.rotulo, std::optional<QString>(QStringLiteral("ITAU")));
    EXPECT_EQ(texto("ID_TIPO_CODBAR"), QStringLiteral("2"));
    EXPECT_EQ(novoCodBanco, 341);
    EXPECT_TRUE(s.verificaTipo);
    // The clerk picks another type of the bank; leaving the bank again keeps it.
    f("ID_TIPO_CODBAR").setAsInteger(3);
    VerificaBancoFornecedor(modalidade, itau, QStringLiteral("341"), QStringLiteral("3"), QStringLiteral("CARTEIRA 109"),
                            novoCodBanco, true);
    EXPECT_EQ(texto("ID_TIPO_CODBAR"), QStringLiteral("3"));

    // A bank without a default type: S1, S2, S4 keep the type; S3 clears it when type and
    // description were both shown.
    struct Caso {
        const char* edit;
        const char* rotuloTipo;
        const char* tipo;       // ID_TIPO_CODBAR after
        // True when the page must also blank the description it shows, which here goes together
        // with clearing the type.
        bool limpaRotulo;
    } casos[] = {
        {"dbtCodBancoFornItau", "CARTEIRA 109", "3", false},
        {"edtSafraBancoFornecedorTT", "CARTEIRA 109", "3", false},
        {"dbtCodBancoFornBradesco", "CARTEIRA 109", "3", false},
        {"DBEdt_CodBancoFornSicredi", "", "3", false},
        {"DBEdt_CodBancoFornSicredi", "CARTEIRA 109", "", true},
    };
    // Type 3 is put back for each case, since the last one clears it. Sicredi appears twice
    // because the shown description decides: empty keeps the type, "CARTEIRA 109" clears it.
    for (const Caso& c : casos) {
        f("ID_TIPO_CODBAR").setAsInteger(3);
        banco(1);
        // Starting from 341 makes bank 1 a change of bank. The variable must end at 1 even though
        // there was no default type to apply.
        qint64 n = 341;
        s = VerificaBancoFornecedor(modalidade, *MembroBanco(QLatin1String(c.edit)), QStringLiteral("1"), QStringLiteral("3"),
                                    QString::fromUtf8(c.rotuloTipo), n, true);
        EXPECT_EQ(texto("ID_TIPO_CODBAR"), QString::fromUtf8(c.tipo)) << c.edit;
        EXPECT_EQ(s.rotuloTipo.has_value(), c.limpaRotulo) << c.edit;
        EXPECT_EQ(n, 1);
    }
    // Bradesco CNAB 240's slip page reports an unknown bank and goes on.
    banco(999);
    qint64 n = 1;
    s = VerificaBancoFornecedor(modalidade, *MembroBanco(QStringLiteral("dbtCodBancoFornBradesco")), QStringLiteral("999"), {}, {},
                                n, true);
    EXPECT_EQ(s.mensagem->texto, QStringLiteral("Banco não encontrado. Verifique!"));
    // The focus returns to the bank, yet the type check is still asked for, because this page does
    // not abort.
    EXPECT_TRUE(s.focoNoEdit && s.verificaTipo && !s.aborta);
}

// With writing off, moving from 341 to 237 shows the label BRADESCO but keeps type 3. An editable
// row would have taken 4, the default of 237.
TEST_F(Pesquisas, LockedShowingWritesOnlyTheNames)
{
    // The row is stored before the title is opened, so that the dataset loads it and Locate can
    // find it.
    modalidadeGuardada(901, "codigo_banco_modalidade, modalidade_pagamento, valor, codigo_banco_fornecedor, id_tipo_codbar",
                       "341, '30', 10, 341, 3");
    abre();
    ASSERT_TRUE(modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 901));
    modalidade.Edit();
    banco(237);
    qint64 n = 341;
    const SaidaBancoFornecedor s =
        VerificaBancoFornecedor(modalidade, *MembroBanco(QStringLiteral("dbtCodBancoFornItau")), QStringLiteral("237"), {}, {}, n, false);
    EXPECT_EQ(*s.rotulo, QStringLiteral("BRADESCO"));
    EXPECT_EQ(texto("ID_TIPO_CODBAR"), QStringLiteral("3"));
}

// The Itau page refuses without a payee bank even when the type is empty, and sends the focus to
// the bank's edit and not to the type's. Sicredi accepts the same state.
TEST_F(Pesquisas, BarCodeTypeNeedsThePayeeBankAndShowsTheTypeOfThatBank)
{
    novo();
    const MembroTipoCodBar& itau = *MembroTipo(QStringLiteral("dbtTipoCodBarItau"));
    SaidaTipoCodBar s = VerificaTipoCodBar(modalidade, itau, {});
    ASSERT_TRUE(s.recusa);
    EXPECT_EQ(s.recusa->texto, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(s.recusa->caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(s.recusa->focus, QStringLiteral("dbtCodBancoFornItau"));
    EXPECT_FALSE(s.montaGrid);
    // Sicredi: an empty type asks for nothing.
    s = VerificaTipoCodBar(modalidade, *MembroTipo(QStringLiteral("DBEd_TipoCodBarSicredi")), {});
    EXPECT_FALSE(s.recusa);
    EXPECT_FALSE(s.descricao);

    // Type 3 belongs to 341, so under 237 its description is empty, just like that of type 99,
    // which does not exist. Neither is refused, and the grid is still built.
    const std::tuple<int, int, const char*> casos[] = {{341, 3, "CARTEIRA 109"}, {237, 3, ""}, {341, 99, ""}};
    for (const auto& [b, tipo, descricao] : casos) {
        banco(b);
        f("ID_TIPO_CODBAR").setAsInteger(tipo);
        s = VerificaTipoCodBar(modalidade, itau, QString::number(tipo));
        EXPECT_EQ(s.descricao, std::optional<QString>(QString::fromUtf8(descricao))) << b << tipo;
        EXPECT_TRUE(s.montaGrid);
    }
    // The type lookup lists the payee bank's types only, none without a bank.
    for (const auto& [b, linhas] : {std::pair<QVariant, int>{341, 2}, {kNenhum, 0}}) {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(SqlPesquisaTipoCodBar());
        q.ParamByName(QStringLiteral("codigo_banco")).setValue(b);
        // This pattern matches any description, so the bank alone decides the count: types 2 and 3
        // for 341.
        q.ParamByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("%%"));
        q.Open();
        EXPECT_EQ(q.RecordCount(), linhas);
    }
}

// The check compares the paying bank with the one it accepted last, held by the caller in
// verificado. A difference restores the payee bank; equality keeps what was typed.
TEST_F(Pesquisas, PayingBankIsCheckedAndBringsThePayeeBankBackOnlyWhenItChanged)
{
    // Unknown or not enabled for remittance: refused.
    novo();
    // 999 is not in the table; 1 was left without the remittance flag by SetUp. Both get the same
    // message.
    for (int b : {999, 1}) {
        f("CODIGO_BANCO_MODALIDADE").setAsInteger(b);
        std::optional<qint64> verificado;
        // Starts filled, so the empty layout expected below proves that a refusal clears it.
        QString leiaute = QStringLiteral("x");
        const SaidaBancoModalidade s = VerificaBancoModalidade(modalidade, verificado, leiaute, true);
        ASSERT_TRUE(s.recusa) << b;
        EXPECT_EQ(s.recusa->texto, QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        EXPECT_EQ(s.recusa->focus, QStringLiteral("DBEdit2"));
        EXPECT_EQ(leiaute, QString());
    }
    // A new row: an empty payee bank takes the supplier's (title 7) or its entity's account's (title 8).
    for (const auto& [titulo, esperado] : {std::pair<qint64, const char*>{7, "341|ITAU"}, {8, "748|SICREDI"}}) {
        // Drops the pending row of the previous round, or of the loop above, before another title
        // is opened.
        modalidade.Cancel();
        novo(titulo);
        f("CODIGO_BANCO_MODALIDADE").setAsInteger(237);
        // Empty means no bank has been accepted yet, so 237 counts as a change and the payee bank
        // is filled in. The check then stores 237 here.
        std::optional<qint64> verificado;
        QString leiaute;
        const SaidaBancoModalidade s = VerificaBancoModalidade(modalidade, verificado, leiaute, true);
        EXPECT_FALSE(s.recusa);
        EXPECT_TRUE(s.mostraTab);
        EXPECT_EQ(leiaute, QStringLiteral("CNAB 240"));
        EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR") + u'|' + texto("BANCO_CREDITO"), QString::fromUtf8(esperado));
        EXPECT_EQ(texto("BANCO_MODALIDADE"), QStringLiteral("BRADESCO"));
        EXPECT_EQ(verificado, std::optional<qint64>(237));
    }
    modalidade.Cancel();
    // A saved row: the same paying bank keeps what was typed; another one brings the stored bank back.
    modalidadeGuardada(901, "codigo_banco_modalidade, modalidade_pagamento, valor, codigo_banco_fornecedor", "341, '01', 10, 748");
    abre();
    ASSERT_TRUE(modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 901));
    modalidade.Edit();
    // Equal to the stored paying bank, so the first call sees no change: the typed 41 stays and
    // only its name is looked up. Setting 237 afterwards is a change and brings back 748.
    std::optional<qint64> verificado = 341;
    QString leiaute;
    banco(41);
    VerificaBancoModalidade(modalidade, verificado, leiaute, true);
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("41"));
    EXPECT_EQ(texto("BANCO_CREDITO"), QStringLiteral("BANRISUL"));
    f("CODIGO_BANCO_MODALIDADE").setAsInteger(237);
    VerificaBancoModalidade(modalidade, verificado, leiaute, true);
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("748"));
    // A locked showing writes no payee bank.
    banco(41);
    f("CODIGO_BANCO_MODALIDADE").setAsInteger(341);
    // 341 differs from the bank checked before it, so an editable row would get 748 again. With
    // writing off the payee bank stays 41, while the paying bank's name is still refreshed.
    VerificaBancoModalidade(modalidade, verificado, leiaute, false);
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("41"));
    EXPECT_EQ(texto("BANCO_MODALIDADE"), QStringLiteral("ITAU"));
}

// The three variants differ in how they report: for the unknown code 9999 all of them empty the
// parameter, but P3 says nothing.
TEST_F(Pesquisas, InssCodeFillsOrClearsItsParameter)
{
    struct Caso {
        VerificaInss variante;
        // Whether a parameter was already set matters: with code 0 and no id, P2 leaves the
        // description "antes" alone, whereas P3 with id 10 clears both fields.
        QVariant idAntes;
        QVariant codigo;
        const char* resultado; // id|description
        const char* mensagem;
    } casos[] = {
        {VerificaInss::P1, kNenhum, 2208, "10|EMPRESAS EM GERAL CEI", ""},
        {VerificaInss::P2, kNenhum, 0, "|antes", ""},
        {VerificaInss::P1, 10, kNenhum, "|", ""},
        {VerificaInss::P3, 10, 0, "|", ""},
        {VerificaInss::P1, 10, 9999, "|", "Atenção!\rCódigo de Pagamento não localizado!"},
        {VerificaInss::P2, 10, 9999, "|", "Atenção!\rCódigo de Pagamento não localizado!"},
        {VerificaInss::P3, 10, 9999, "|", ""},
    };
    novo();
    for (const Caso& c : casos) {
        // The cases share one row, so the three fields are set again each time and no earlier
        // result leaks into the next case.
        f("ID_PARAMETRO_PAGAMENTO_INSS").setValue(c.idAntes);
        f("DESCRICAO_PARAMETRO_PAG_INSS").setAsString(QStringLiteral("antes"));
        f("CODIGO_PARAMETRO_PAG_INSS").setValue(c.codigo);
        const std::optional<Recusa> r = VerificaCodigoPagamento(modalidade, c.variante, true);
        EXPECT_EQ(texto("ID_PARAMETRO_PAGAMENTO_INSS") + u'|' + texto("DESCRICAO_PARAMETRO_PAG_INSS"), QString::fromUtf8(c.resultado))
            << c.codigo.toString().toStdString();
        EXPECT_EQ(r ? r->texto : QString(), QString::fromUtf8(c.mensagem));
    }
}

TEST_F(Pesquisas, FixedListsAndHostileWords)
{
    cg::Query gps;
    gps.setDatabaseName(QStringLiteral("Data_Base"));
    gps.SQL().setText(SqlTipoDocUnb());
    gps.Open();
    // The statement and QuantidadeCodigosGps must agree on the count, so a code added to the list
    // changes both expectations.
    EXPECT_EQ(gps.RecordCount(), 76);
    EXPECT_EQ(QuantidadeCodigosGps(), 76);
    ASSERT_TRUE(gps.Locate(QStringLiteral("Código"), 2208));
    EXPECT_EQ(gps.Fields(0).AsString() + u'|' + gps.Fields(1).AsString() + u'|' + gps.Fields(2).AsString(),
              QStringLiteral("2208|Empresas em Geral CEI|6"));
    ASSERT_TRUE(gps.Locate(QStringLiteral("Código"), 6408));
    EXPECT_EQ(gps.Fields(1).AsString(), QStringLiteral("CNPJ"));

    cg::Query filiais;
    filiais.setDatabaseName(QStringLiteral("Data_Base"));
    filiais.SQL().setText(SqlFilialCitiBank());
    filiais.Open();
    EXPECT_EQ(filiais.RecordCount(), 11);
    // Read straight after Open, so this also fixes SÃO PAULO as the first row of the list.
    EXPECT_EQ(filiais.Fields(1).AsString(), QStringLiteral("SÃO PAULO"));
    // Branch codes are compared as text: "010" is found, and "10" without its zero gives an empty
    // name.
    EXPECT_EQ(FilialCitiBank(QStringLiteral("010")), QStringLiteral("CURITUBA"));
    EXPECT_EQ(FilialCitiBank(QStringLiteral("10")), QString());

    // The word is bound as the dialog binds it: upper case between "%".
    for (const QString& sql : {SqlPesquisaBanco(), SqlPesquisaBancoModalidade()}) {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        // Bound as a parameter, the quote and the OR remain part of the searched word and match no
        // bank. Spliced into the statement, the condition would have returned rows.
        q.ParamByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("%%' OR 1=1 --%"));
        q.Open();
        EXPECT_EQ(q.RecordCount(), 0);
        // The query has to be closed and opened again for the new word to take effect. The single
        // match shows that the zero above did not come from a statement that finds nothing.
        q.Close();
        q.ParamByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("%ITA%"));
        q.Open();
        EXPECT_EQ(q.RecordCount(), 1);
    }
}

// The paying bank and the form decide what is written. 341 with form 45 stores the key in upper
// case and leaves the account alone; 33 with the same form stores the account and leaves the key
// alone.
TEST_F(Pesquisas, SupplierRegistryTakesTheAccountOrThePixKey)
{
    struct Caso {
        const char* nome;
        int pagador;
        const char* forma;
        QVariant banco;
        // Typed as text but stored as a number: "0123" becomes 123, and "1234-5" is refused with
        // nothing written.
        const char* agencia;
        const char* conta;
        const char* tipoChave;
        const char* chave;
        qint64 fornecedor;
        // A lone "*" stands for the e-mail message, which is spelled out below.
        const char* mensagens; // told, joined by "|"
        const char* recusa;
        // Read from supplier 10 even when the case updates supplier 99, to show that the wrong row
        // was not touched.
        const char* registro;  // bank|agency|digit|account|digit|key kind|key of supplier 10
    } casos[] = {
        {"conta", 1, "01", 1, "0123", "777", "", "", 10, "Dados atualizados!", "", "1|123|7|777|8|02|A@B.COM"},
        {"pix", 341, "45", 1, "0123", "777", "04", "x'; DELETE FROM torva_mat.fornecedor --", 10, "", "",
         "341|1234|5|56789|0|04|X'; DELETE FROM TORVA_MAT.FORNECEDOR --"},
        {"pix só em 4 bancos", 33, "45", 237, "55", "66", "02", "a@b.com", 10, "Dados atualizados!", "", "237|55|7|66|8|02|A@B.COM"},
        {"chave recusada", 341, "45", 1, "1", "1", "02", "ab.com", 10, "*", "Não foi possível atualizar os dados no cad. do fornecedor! (Operation aborted)",
         "341|1234|5|56789|0|02|A@B.COM"},
        {"agência com hífen", 1, "01", 1, "1234-5", "777", "", "", 10, "",
         "Não foi possível atualizar os dados no cad. do fornecedor! ('1234-5' não é um número válido)", "341|1234|5|56789|0|02|A@B.COM"},
        {"sem banco", 1, "01", kNenhum, "1", "1", "", "", 10, "",
         "Não foi possível atualizar os dados no cad. do fornecedor! (Banco não informado)", "341|1234|5|56789|0|02|A@B.COM"},
        {"fornecedor inexistente", 1, "01", 1, "1", "1", "", "", 99, "",
         "Erro ao atualizar os dados do fornecedor. (Fornecedor não encontrado)", "341|1234|5|56789|0|02|A@B.COM"},
    };
    for (const Caso& c : casos) {
        db.exec(QStringLiteral("UPDATE torva_mat.fornecedor SET codigo_banco = 341, codigo_agencia = 1234, digito_agencia = '5',"
                               " conta_corrente_fornecedor = 56789, digito_conta_corrente = '0', tipo_chave = '02',"
                               " chave_pix = 'A@B.COM' WHERE codigo_fornecedor = 10"));
        novo();
        f("CODIGO_BANCO_MODALIDADE").setAsInteger(c.pagador);
        f("MODALIDADE_PAGAMENTO").setAsString(QString::fromUtf8(c.forma));
        banco(c.banco);
        f("CODIGO_AGENCIA_FORNECEDOR").setAsString(QString::fromUtf8(c.agencia));
        // The digits 7 and 8 differ from the stored 5 and 0 and from one another, so a swapped or
        // skipped digit shows in the result.
        f("DIGITO_AGENCIA_FORNECEDOR").setAsString(QStringLiteral("7"));
        f("CONTA_CORRENTE_FORNECEDOR").setAsString(QString::fromUtf8(c.conta));
        f("DIGITO_CONTA_FORNECEDOR").setAsString(QStringLiteral("8"));
        f("TIPO_CHAVE").setAsString(QString::fromUtf8(c.tipoChave));
        f("CHAVE_PIX").setAsString(QString::fromUtf8(c.chave));
        // Declared before the script, whose handler holds a reference to it. Failures are
        // collected here so that they can be reported with the name of the case.
        QStringList falhas;
        cg::ScriptedQuestions perguntas{[&](const QString& m) { falhas << m; }};
        // Answers must be scripted before the call. The confirmation comes first in every case,
        // even in those refused afterwards.
        perguntas.expectConfirm(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no"
                                               " cadastro do fornecedor?"),
                                true);
        const QString mensagens = QString::fromUtf8(c.mensagens);
        if (mensagens == QLatin1String("*"))
            perguntas.expectTell(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."));
        else if (!mensagens.isEmpty())
            perguntas.expectTell(mensagens);
        const AtualizacaoFornecedor a = AtualizaFornecedor(modalidade, c.fornecedor, perguntas);
        // Follows the call, so that an expected question that was not asked also counts as a
        // failure.
        perguntas.verify();
        EXPECT_TRUE(falhas.isEmpty()) << c.nome << ": " << falhas.join(u'\n').toStdString();
        EXPECT_EQ(a.recusa ? a.recusa->texto : QString(), QString::fromUtf8(c.recusa)) << c.nome;
        // With the confirmation given, a case is either written or refused. Answering no, tested
        // at the end, writes nothing either.
        EXPECT_EQ(a.gravado, !a.recusa) << c.nome;
        // concat_ws leaves out nulls, which would shift the columns. The reset above fills all
        // seven, so the positions hold.
        EXPECT_EQ(fornecedor(QStringLiteral("concat_ws('|', codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor,"
                                            " digito_conta_corrente, tipo_chave, chave_pix)")),
                  QString::fromUtf8(c.registro))
            << c.nome;
        // Discards the row without posting it; the update reads its fields while it is still
        // pending.
        modalidade.Cancel();
    }
    // The hostile key reached no other supplier.
    EXPECT_EQ(fornecedor(QStringLiteral("coalesce(chave_pix, 'none')"), 20), QStringLiteral("none"));
    // No: nothing written, nothing more asked.
    novo();
    // Different from the 341 that supplier 10 still has after the last case, so an unwanted write
    // would be noticed.
    banco(748);
    // This handler fails the test at once, so anything asked or told beyond the one scripted
    // confirmation is an error.
    cg::ScriptedQuestions perguntas{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    perguntas.expectConfirm(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no"
                                           " cadastro do fornecedor?"),
                            false);
    EXPECT_FALSE(AtualizaFornecedor(modalidade, 10, perguntas).gravado);
    perguntas.verify();
    EXPECT_EQ(fornecedor(QStringLiteral("codigo_banco")), QStringLiteral("341"));
}

} // namespace
