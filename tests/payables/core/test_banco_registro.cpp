// The bank registry's core: the copy of layout rows between banks, the defaults of a new layout
// row, the field-name check, the default account taken from its number and the rows the registry
// and the slip reader read.
#include "payables/core/BancoRegistro.h"
#include "payables/core/CopiaConfigBoleto.h"
#include "payment_modalities/core/U_CodBarBoleto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Banks 341 (two bar-code types, rows of both kinds), 237 (both kinds), 1 (typed line only), 33
// and 104 (none); accounts "1234" at banks 1 and 341.
struct Bancos : TitulosFixture {
    // Rows go in before conecta, so both connections opened there find them already in place. The
    // base TearDown still runs after each test and checks the script of questions.
    void SetUp() override
    {
        // The ordem values run from 1 to 6 over the whole table instead of restarting per bank. A
        // copied row can so be traced to its source, and the next free order is 7. Account number
        // '1234' is there twice on purpose, at banks 1 and 341, so that the number alone does not
        // settle which account is meant.
        db.exec(QStringLiteral(
            "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'BB'), (33, 'SANTANDER'), (104, 'CAIXA'),"
            " (237, 'BRADESCO'), (341, 'ITAU');"
            "INSERT INTO torva_fin.tipo_codbar VALUES (1, 'PADRAO', 341, 1), (2, 'OUTRO', 341, 0), (3, 'PADRAO', 237, 1);"
            "INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo) VALUES"
            " (1, 341, 'CODIGO_BANCO', 1, 3, 'BANCO', 0), (2, 341, 'VALOR_DOCUMENTO', 10, 10, 'VALOR', 0),"
            " (3, 341, 'CODIGO_BANCO', 1, 3, 'BANCO LD', 1),"
            " (4, 237, 'MOEDA', 4, 1, 'MOEDA', 0), (5, 237, 'MOEDA', 4, 1, 'MOEDA LD', 1),"
            " (6, 1, 'NOSSO_NUMERO', 20, 11, 'NOSSO LD', 1);"
            "INSERT INTO torva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (1, 1, '0001'),"
            " (2, 341, '0341');"
            "INSERT INTO torva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)"
            " VALUES (10, 1, '1234', 'CONTA BB'), (20, 2, '1234', 'CONTA ITAU'), (30, 2, '777', 'OUTRA');"));
        conecta(QStringLiteral("bancos_dono"));
    }
    // The rows of a bank as "tipo ordem descricao", in order.
    QStringList linhas(int banco)
    {
        // Reading through the owner's connection, not the one the core writes on, means that rows
        // of a transaction still open there are not seen. A list that shows a copy therefore also
        // shows that it was committed.
        QSqlQuery q(owner);
        q.exec(QStringLiteral("SELECT tipo || ' ' || ordem || ' ' || descricao FROM torva_fin.config_boleto"
                              " WHERE codigo_banco = %1 ORDER BY tipo, ordem")
                   .arg(banco));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

// Asked when the bar-code kind (tipo 0) is checked and the origin has no such rows. Yes goes on
// without that kind, No ends the copy.
const QString kSemBarras =
    QStringLiteral("O Banco Origem não possui configurações para Código de Barras! Deseja continuar mesmo assim?");
// The same question for the typed line (tipo 1). When both kinds are missing it comes after the
// bar-code one.
const QString kSemLinha =
    QStringLiteral("O Banco Origem não possui configurações para Linha Digitável! Deseja continuar mesmo assim?");
// Asked once per copy, even when rows of both kinds are about to be replaced.
const QString kRegrava = QStringLiteral("O Banco Destino já possui configurações! Deseja regravá-las?");

// No question or message is scripted here, so a refusal that first prompted the user would fail
// the test in TearDown.
TEST_F(Bancos, CopyRefusalsWriteNothing)
{
    // The request holds origin, destination, bar code and typed line, in that order. The rows
    // cover the same bank twice, a destination that is unknown, empty or zero, and a request with
    // neither kind checked.
    const struct {
        PedidoCopiaConfigBoleto pedido;
        QString recusa;
    } casos[] = {
        {{QStringLiteral("341"), QStringLiteral("341"), true, true}, QStringLiteral("Não é permitido fazer a copia para o mesmo banco!")},
        {{QStringLiteral("341"), QStringLiteral("999"), true, true}, QStringLiteral("Banco Destino não cadastrado!")},
        {{QStringLiteral("341"), QString(), true, true}, QStringLiteral("Banco Destino não cadastrado!")},
        {{QStringLiteral("341"), QStringLiteral("0"), true, false}, QStringLiteral("Banco Destino não cadastrado!")},
        {{QStringLiteral("341"), QStringLiteral("237"), false, false},
         QStringLiteral("Marque ao menos um tipo de configuração para copiar!")},
    };
    for (const auto& c : casos) {
        const CopiaConfigBoleto r = CopiaConfiguracaoBoleto(c.pedido, perguntas);
        // The assertion ends the test before the next line would read an empty optional.
        ASSERT_TRUE(r.recusa) << c.pedido.destino.toStdString();
        EXPECT_EQ(r.recusa->text, c.recusa);
        EXPECT_FALSE(r.efetuada);
    }
    // One look after the loop is enough: a write by any of the cases would still show in these two
    // banks.
    EXPECT_EQ(linhas(237), (QStringList{QStringLiteral("0 4 MOEDA"), QStringLiteral("1 5 MOEDA LD")}));
    EXPECT_EQ(linhas(341).size(), 3);
}

TEST_F(Bancos, CopiesTheChosenKindsReplacingTheDestinations)
{
    // Typed line only: only the destination's typed-line rows are asked about and replaced.
    perguntas.expectConfirm(kRegrava, true).expectTell(QStringLiteral("Copia Efetuada!"));
    // Of bank 341 only row 3 is of the typed-line kind. It takes the place of row 5 at bank 237,
    // while row 4, a bar-code row, stays.
    CopiaConfigBoleto r = CopiaConfiguracaoBoleto({QStringLiteral("341"), QStringLiteral("237"), false, true}, perguntas);
    EXPECT_TRUE(r.efetuada);
    // The copied row keeps its order, 3, and is not renumbered for the destination.
    EXPECT_EQ(linhas(237), (QStringList{QStringLiteral("0 4 MOEDA"), QStringLiteral("1 3 BANCO LD")}));

    // Both kinds into a bank with both: all replaced.
    perguntas.expectConfirm(kRegrava, true).expectTell(QStringLiteral("Copia Efetuada!"));
    // This starts from what the first copy left, rows 4 and 3. Both go, and rows 1, 2 and 3 of
    // bank 341 come in.
    r = CopiaConfiguracaoBoleto({QStringLiteral("341"), QStringLiteral("237"), true, true}, perguntas);
    EXPECT_TRUE(r.efetuada);
    EXPECT_EQ(linhas(237), linhas(341));

    // No to replacing: nothing changes.
    perguntas.expectConfirm(kRegrava, false);
    // The direction is reversed, so a copy made in spite of the No would overwrite bank 341, the
    // source of the earlier copies.
    r = CopiaConfiguracaoBoleto({QStringLiteral("237"), QStringLiteral("341"), true, true}, perguntas);
    EXPECT_FALSE(r.efetuada);
    // A No is not a refusal: the caller gets neither a message to show nor a finished copy.
    EXPECT_FALSE(r.recusa);
    EXPECT_EQ(linhas(341).size(), 3);

    // Into a bank without rows: nothing asked; the copies have keys of their own.
    perguntas.expectTell(QStringLiteral("Copia Efetuada!"));
    r = CopiaConfiguracaoBoleto({QStringLiteral("341"), QStringLiteral("104"), true, true}, perguntas);
    EXPECT_EQ(linhas(104), linhas(341));
}

TEST_F(Bancos, AnOriginWithoutAKindAsksAboutIt)
{
    // Bank 1 has typed-line rows only. No stops; Yes unchecks the bar code and copies the rest.
    perguntas.expectConfirm(kSemBarras, false);
    CopiaConfigBoleto r = CopiaConfiguracaoBoleto({QStringLiteral("1"), QStringLiteral("104"), true, true}, perguntas);
    EXPECT_FALSE(r.efetuada);
    // After a No the kind comes back still checked, as the user left it.
    EXPECT_TRUE(r.codigoBarras);
    EXPECT_TRUE(linhas(104).isEmpty());

    // The same request can be repeated because the No wrote nothing. Bank 104 has no rows, so the
    // question about replacing is not expected.
    perguntas.expectConfirm(kSemBarras, true).expectTell(QStringLiteral("Copia Efetuada!"));
    r = CopiaConfiguracaoBoleto({QStringLiteral("1"), QStringLiteral("104"), true, true}, perguntas);
    EXPECT_TRUE(r.efetuada);
    // The result carries the kinds as they stand after the answers: bar code dropped, typed line
    // kept.
    EXPECT_FALSE(r.codigoBarras);
    EXPECT_TRUE(r.linhaDigitavel);
    EXPECT_EQ(linhas(104), QStringList{QStringLiteral("1 6 NOSSO LD")});

    // Bank 33 without rows of either kind: a Yes that unchecks the last kind is refused with nothing
    // deleted; a No to the second question stops.
    perguntas.expectConfirm(kSemBarras, true);
    // Only the bar code was checked, so dropping it leaves nothing to copy. The refusal comes
    // before the question about replacing, although bank 237 has rows.
    r = CopiaConfiguracaoBoleto({QStringLiteral("33"), QStringLiteral("237"), true, false}, perguntas);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->text, QStringLiteral("Marque ao menos um tipo de configuração para copiar!"));
    perguntas.expectConfirm(kSemBarras, true).expectConfirm(kSemLinha, false);
    r = CopiaConfiguracaoBoleto({QStringLiteral("33"), QStringLiteral("237"), true, true}, perguntas);
    EXPECT_FALSE(r.recusa);
    EXPECT_EQ(linhas(237).size(), 2);
}

TEST_F(Bancos, AFailingInsertLeavesTheDestinationAsItWas)
{
    // The trigger lets 'BANCO' and 'BANCO LD' through and raises on 'VALOR', so one of the three
    // inserts fails while the others would pass. It is created after the set-up rows, which it
    // does not touch.
    db.exec(QStringLiteral(
        "CREATE FUNCTION public.recusa_valor() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " IF NEW.descricao = 'VALOR' AND NEW.codigo_banco = 237 THEN RAISE EXCEPTION 'linha recusada'; END IF;"
        " RETURN NEW; END $$;"
        "CREATE TRIGGER recusa_valor BEFORE INSERT ON torva_fin.config_boleto FOR EACH ROW EXECUTE FUNCTION public.recusa_valor();"));
    const QStringList antes = linhas(237);
    // The user agrees to replace the rows, but no closing message is scripted: announcing a
    // finished copy would fail the test.
    perguntas.expectConfirm(kRegrava, true);
    EXPECT_ANY_THROW(CopiaConfiguracaoBoleto({QStringLiteral("341"), QStringLiteral("237"), true, true}, perguntas));
    // The old rows had to give way to the new ones, so finding them intact shows that the removal
    // was undone together with the inserts.
    EXPECT_EQ(linhas(237), antes);
    // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so
    // one left open would block later work on this shared connection.
    EXPECT_FALSE(dataBase.InTransaction());
}

TEST_F(Bancos, ANewLayoutRowTakesTheNextOrderOfTheWholeTable)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines(SqlConfigBoleto());
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(104);
    q.Open();
    q.Insert();
    NovaLinhaConfigBoleto(q, 104);
    // The highest order is 6, at bank 1. Bank 104 has no rows, yet its first one gets 7, because
    // the count is shared by all banks.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ORDEM")).AsInteger(), 7);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO")).AsInteger(), 0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 104);
    // The key is already set while the row is still being edited, before any post.
    EXPECT_FALSE(q.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).IsNull());
    q.Cancel();

    // With the table emptied, the next call has to look at the orders again and starts at 0, not
    // at 1 or at the earlier 7.
    db.exec(QStringLiteral("DELETE FROM torva_fin.config_boleto"));
    q.Insert();
    NovaLinhaConfigBoleto(q, 104);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ORDEM")).AsInteger(), 0);
    q.Cancel();
}

TEST_F(Bancos, TheRegistryListsEachRowOnceTheViewOncePerType)
{
    // Declared before the query, which is given its address, so that it is destroyed after the
    // query.
    cg::UpdateSQL atualizacao;
    PreparaAtualizacaoConfigBoleto(atualizacao);
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines(SqlConfigBoleto());
    q.setCachedUpdates(true);
    q.setUpdateObject(&atualizacao);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(341);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    // The cursor is on the first row after opening, which is the one with order 1. With cached
    // updates on, the deletion still has to be sent by ApplyUpdates.
    q.Delete();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(linhas(341), (QStringList{QStringLiteral("0 2 VALOR"), QStringLiteral("1 3 BANCO LD")}));
    QSqlQuery v(owner);
    v.exec(QStringLiteral("SELECT count(*) FROM torva_fin.v_config_boleto WHERE codigo_banco = 341"));
    v.next();
    // Two rows are left and bank 341 has two bar-code types, so the view gives 2 x 2 = 4. Reading
    // the registry from the view would list its rows twice.
    EXPECT_EQ(v.value(0).toInt(), 4);
}

TEST_F(Bancos, FieldNamesAreTheColumnsABarCodeFills)
{
    // Upper, lower and mixed case are all accepted.
    for (const char* nome : {"nosso_numero", "moeda", "VALOR_DOCUMENTO", "Campo_Livre"})
        EXPECT_FALSE(VerificaNomeCampo(QString::fromUtf8(nome))) << nome;
    // The name must match as a whole: part of a valid one ('VALOR'), a leading space, added text
    // or an empty name is refused, and so are names outside the accepted list.
    for (const char* nome : {"xyz", "", "VALOR", "NOSSO_NUMERO; drop", " NOSSO_NUMERO", "CHAVE_PIX", "SEQUENCIAL_TITULO_PAGAR"}) {
        const std::optional<cg::Refusal> r = VerificaNomeCampo(QString::fromUtf8(nome));
        ASSERT_TRUE(r) << nome;
        EXPECT_EQ(r->text, QStringLiteral("Nome de Campo Inválido!"));
        EXPECT_EQ(r->focus, QStringLiteral("DBEdit2"));
    }
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(SqlNomesCampo());
    q.Open();
    // The list offered to the user and the set of columns filled from a bar code must stay the
    // same size, so a column added to one has to be added to the other.
    EXPECT_EQ(q.RecordCount(), CamposPreenchidosPorCodBarra().size());
    EXPECT_EQ(q.Fields(0).FieldName(), QStringLiteral("Nome do Campo"));
}

TEST_F(Bancos, TheDefaultAccountComesFromItsNumber)
{
    // Accounts reach their bank through the agency: account 20 hangs on agency 2 of bank 341,
    // account 10 on agency 1 of bank 1.
    EXPECT_EQ(ContaCorrentePadrao(341, QStringLiteral("1234")), 20);
    EXPECT_EQ(ContaCorrentePadrao(1, QStringLiteral("1234")), 10);
    EXPECT_EQ(ContaCorrentePadrao(237, QStringLiteral("1234")), 10); // none at 237: the first of the number
    // A null bank leaves the number alone to decide.
    EXPECT_EQ(ContaCorrentePadrao(QVariant(), QStringLiteral("777")), 30);
    EXPECT_EQ(ContaCorrentePadrao(341, QStringLiteral("9999")), std::nullopt);
    EXPECT_EQ(NomeContaCorrente(QStringLiteral("777")), QStringLiteral("OUTRA"));

    // The lookup of a bank's accounts; a bank without a code lists nothing.
    for (const auto& [banco, contas] : {std::pair{QVariant(341), 2}, std::pair{QVariant(), 0},
                                        std::pair{QVariant(QStringLiteral("1 OR 1=1")), 0}}) {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(SqlContasBanco(banco));
        q.Open();
        // Bank 341 has accounts 20 and 30. The text '1 OR 1=1' lists none, where running it as a
        // condition would have listed all three.
        EXPECT_EQ(q.RecordCount(), contas) << banco.toString().toStdString();
    }
}

// The demo plant's bank 1: its default bar-code type's rows split a bar code.
TEST(BancosDemo, TheDemoLayoutSplitsABarCode)
{
    cgtest::TestDatabase db{cgtest::TestDatabase::Demo};
    QSqlDatabase c = db.connectOwner();
    QSqlQuery q(c);
    // The view repeats a layout row for each bar-code type of the bank, so the join keeps the
    // default type; otherwise fields could come up twice.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT v.ordem, v.nome_campo, v.posicao, v.tamanho, v.descricao FROM torva_fin.v_config_boleto v"
        "  JOIN torva_fin.tipo_codbar t ON t.id_tipo_codbar = v.id_tipo_codbar"
        " WHERE v.codigo_banco = 1 AND t.codigo_barra_padrao = 1 AND v.tipo = 0 ORDER BY v.ordem")));
    QList<LinhaLayout> linhas;
    while (q.next())
        linhas << LinhaLayout{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toString()};
    // The 44 digits split as 001, 9, 3, 3737, 0000000100 and 0500940144816060680935031. The
    // function passed in answers true for the amount column alone.
    const Desmembramento d = DesmembraPorLayout(linhas, QStringLiteral("00193373700000001000500940144816060680935031"),
                                                [](const QString& c) { return c == u"VALOR_DOCUMENTO"; });
    ASSERT_FALSE(d.recusa);
    QMap<QString, QVariant> valores;
    // Keyed by column, so the checks below do not depend on the order of the layout.
    for (const ValorCampo& v : d.valores)
        valores[v.coluna] = v.valor;
    EXPECT_EQ(valores.value(QStringLiteral("CODIGO_BANCO")).toString(), QStringLiteral("001"));
    EXPECT_EQ(valores.value(QStringLiteral("MOEDA")).toString(), QStringLiteral("9"));
    EXPECT_EQ(valores.value(QStringLiteral("DIGITO_CODIGO_BARRA")).toString(), QStringLiteral("3"));
    EXPECT_EQ(valores.value(QStringLiteral("FATOR_VENCIMENTO")).toString(), QStringLiteral("3737"));
    // The ten digits 0000000100 carry two implied decimals, which gives 1.00. The other fields
    // stay text and keep their leading zeros.
    EXPECT_DOUBLE_EQ(valores.value(QStringLiteral("VALOR_DOCUMENTO")).toDouble(), 1.00);
    EXPECT_EQ(valores.value(QStringLiteral("CAMPO_LIVRE")).toString(), QStringLiteral("0500940144816060680935031"));
}

} // namespace
