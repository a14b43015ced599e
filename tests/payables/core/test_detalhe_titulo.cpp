// The title detail's core on the real test cluster: the title number's cleaning, the payments tab
// with a reversal, the occurrences (rules, abatement, reload of the title), the attachments (one
// transaction, the cleaned name, the second session), the cost lines' checks and the close's due
// term.
#include "payables/core/AnexosTitulo.h"
#include "payables/core/BaixasTitulo.h"
#include "payables/core/CustoTitulo.h"
#include "payables/core/DetalheTitulo.h"
#include "payables/core/OcorrenciasTitulo.h"
#include "payables/core/TituloPagarLista.h"
#include "platform/db/Query.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// The tests share one title of 100, issued on 1 March 2025 and due 10 days later, with three
// occurrence types and a company whose minimum term is 0. SetUp seeds them, connects and selects
// the company; each database test then adds the payments, permissions or parameters its rule
// depends on and calls the core functions directly. gravado reads back what they stored. The rules
// on names, captions and amounts that need no rows are plain TESTs without this fixture.
struct Detalhe : TitulosFixture {
    // The test user in upper case, the form that the user columns of the application's tables are
    // compared with. The attachment test needs the role name as the server knows it and takes
    // db.cluster().buyer instead.
    QString buyer;

    void SetUp() override
    {
        buyer = db.cluster().buyer.toUpper();
        // Quoted here because the script below uses %1 bare, in two places. arg replaces every
        // occurrence of the marker, so the user's company link and the title's creator get the
        // same name.
        const QString b = QLatin1Char('\'') + buyer + QLatin1Char('\'');
        // What the occurrence types differ in: type 1 takes a number and changes the abatement,
        // type 2 has no complement and leaves the title alone, type 3 takes a date and updates the
        // title. Several tests pick a type by these numbers.
        db.exec(QStringLiteral(
                    "INSERT INTO torva.config_torva (moeda_nacional, aprovacao_pagamento, ativa_log_auditoria) VALUES (1, 1, 0);"
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Frigorífico Um', 1);"
                    "INSERT INTO torva.usuario_empresa VALUES (%1, 1);"
                    "INSERT INTO torva_fin.parametros (codigo_empresa, id_parametro, dias_minimo_vencimento) VALUES (1, 1, 0);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (2, 'TIT', 'Título');"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Boa Vista');"
                    "INSERT INTO torva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento,"
                    " campo_modificacao, tipo_modificacao, atualiza_titulo) VALUES"
                    " (1, 'Abatimento', 1, 'N', 'A', 'A', 1), (2, 'Instrução', 0, NULL, NULL, NULL, 0),"
                    " (3, 'Prorrogação', 1, 'D', 'V', NULL, 1);"
                    "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                    " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, abatimento,"
                    " data_emissao, data_vencimento, usuario_criacao, origem) VALUES"
                    " (1, 1, 1, 123, 2, 1, 'T-1', 100, 0, DATE '2025-03-01', DATE '2025-03-11', %1, 'D');")
                    .arg(b));
        conecta(QStringLiteral("detalhe_dono"));
        // Selects company 1 on the connection opened just above, so it cannot come before conecta.
        QSqlQuery(connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    }
    // Gives the user an employee row with its three permissions; the distribution ones default to
    // granted. SetUp doesn't call it, so a test can first check a user who is no employee. The
    // fixed code 7 is also the one that the cost test links to its cost object.
    void funcionario(int excluiOcorrencia, int distribuicao = 1, int alteraDistribuicao = 1)
    {
        db.exec(QStringLiteral("INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, permite_excluir_ocorrencia,"
                               " permite_excluir_distrib_fin, alterar_distribuicao) VALUES (7, 'Clerk', '%1', %2, %3, %4)")
                    .arg(buyer)
                    .arg(excluiOcorrencia)
                    .arg(distribuicao)
                    .arg(alteraDistribuicao));
    }
    // First column of the first row, or an invalid QVariant when there is none. An invalid value
    // converts to 0 or an empty string, so toInt on a missing row reads as 0.
    QVariant gravado(const QString& sql)
    {
        QSqlQuery s(owner);
        s.exec(sql);
        return s.next() ? s.value(0) : QVariant();
    }
};

TEST(NumeroTitulo, CleaningKeepsWhatIsNoAccentOrMark)
{
    // In the first case º and $ each become a dot, the space stays and À loses its accent: "N.
    // 12.A". Cedillas and ñ are kept although õ loses its tilde, so this is not a general removal
    // of diacritics.
    const struct {
        const char* entrada;
        const char* saida;
    } casos[] = {{"Nº 12$À", "N. 12.A"}, {"ç-Ç-Ñ-ñ", "ç-Ç-Ñ-ñ"}, {"a@b^c`d~eªf´gºh", "a.b.c.d.e.f.g.h"}, {"éÜõÏ", "eUoI"}};
    for (const auto& c : casos)
        EXPECT_EQ(LimpaNumeroTitulo(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
}

TEST(Rateio, AmountsCompareToTheCent)
{
    EXPECT_FALSE(ComparaRateio(100.004, 100.0));
    // 100.004 rounds to 100.00 and is equal; 100.005 rounds to 100.01 and is refused. The message
    // shows the rounded amounts, so the two figures in it always differ visibly here.
    const auto recusa = ComparaRateio(100.005, 100.0);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->text, QStringLiteral("O total do rateio custo ( 100,01 ) não confere com o \r\nvalor do título ( 100,00 ) !"));
}

TEST(Anexos, NamesWrittenForTheOpener)
{
    // The extension is split off and kept, and a doubled one is dropped: "a.pdf.pdf" gives
    // "a.pdf". It counts only when it holds no separator, so "p/df" and everything after the last
    // dot of "../../etc/passwd" are cleaned as part of the name, dots and slashes turning into
    // underscores. A name that is nothing but an extension gets "anexo" in front.
    const struct {
        const char* guardado;
        const char* escrito;
    } casos[] = {{"Nota fiscal 12.pdf", "Nota_fiscal_12.pdf"}, {"a.pdf.pdf", "a.pdf"}, {"semponto x", "semponto_x"},
                 {"..\\x.desktop", "___x.desktop"},       {"../../etc/passwd", "______etc_passwd"},
                 {"a\tb.p/df", "a_b_p_df"},                {".pdf", "anexo.pdf"}};
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoAnexo(QString::fromUtf8(c.guardado)), QString::fromUtf8(c.escrito)) << c.guardado;
    // The plain cleaning turns the dot into an underscore as well, so on its own it loses the
    // extension that NomeArquivoAnexo keeps.
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("Nota fiscal 12.pdf")), QStringLiteral("Nota_fiscal_12_pdf"));
}

TEST(Baixas, PrintedSummaryLeavesNoGap)
{
    // Each pair is the field printed and its caption. A currency that isn't shown takes its line
    // out of the list, so the lines after it move up, and the open amount closes the list in all
    // three combinations.
    const LinhaResumo n{QStringLiteral("VALOR_LIQUIDADO_N"), QStringLiteral("Liquidado (R$)")};
    const LinhaResumo e{QStringLiteral("VALOR_LIQUIDADO1_E"), QStringLiteral("Liquidado (US$)")};
    const LinhaResumo a{QStringLiteral("VALOR_ABERTO"), QStringLiteral("Em Aberto")};
    EXPECT_EQ(LinhasResumoImpresso(true, n.legenda, false, e.legenda), (QList<LinhaResumo>{n, a}));
    EXPECT_EQ(LinhasResumoImpresso(false, n.legenda, true, e.legenda), (QList<LinhaResumo>{e, a}));
    EXPECT_EQ(LinhasResumoImpresso(true, n.legenda, true, e.legenda), (QList<LinhaResumo>{n, e, a}));
    EXPECT_EQ(VerificaImpressaoBaixas(false)->text, QStringLiteral("Não há Dados para Imprimir! "));
}

TEST(Baixas, SummaryCaptionsCarryOneSymbolEach)
{
    MoedasResumo m;
    m.cifraNacional = QStringLiteral("R$");
    // The title is in the national currency and no foreign payment is known, so none of the
    // optional lines shows. The trailing space in the captions is part of the text compared.
    m.cifraTitulo = QStringLiteral("R$");
    LegendasResumo l = LegendasDoResumo(m);
    EXPECT_EQ(l.nacional, QStringLiteral("Moeda Nacional (R$) "));
    EXPECT_FALSE(l.mostraLiquidado1 || l.mostraLiquidado2 || l.mostraEstrangeira);
    m.cifraEstrangeira1 = QStringLiteral("US$");
    l = LegendasDoResumo(m);
    EXPECT_EQ(l.liquidado1, QStringLiteral("Liquidado (US$) "));
    EXPECT_TRUE(l.mostraLiquidado1);
    EXPECT_FALSE(l.mostraLiquidado2);
    // For a foreign title the first settled line takes its symbol from cifraInternacional1.
    // cifraEstrangeira1 still holds US$, yet the caption changes from US$ to €, and the foreign
    // caption joins the title's own symbol with that same one.
    m.cifraInternacional1 = QStringLiteral("€");
    m.cifraTitulo = QStringLiteral("US$");
    m.tituloEstrangeiro = true;
    l = LegendasDoResumo(m);
    EXPECT_EQ(l.estrangeira, QStringLiteral("US$ (€) "));
    EXPECT_EQ(l.liquidado1, QStringLiteral("Liquidado (€) "));
    EXPECT_FALSE(l.mostraLiquidado2);
    // Built again from the base texts: the same captions, one symbol each.
    EXPECT_EQ(LegendasDoResumo(m).liquidado1, l.liquidado1);
}

TEST_F(Detalhe, PaidReversedAndThroughAModality)
{
    // Movement 1 pays 50, movement 2 is generated by the reversal of movement 1, and movement 3
    // pays 20 through modality 1. Only movement 1 is marked 'C', which the reconciliation check on
    // the first row depends on.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco');"
        "INSERT INTO torva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (1, 237, '1234');"
        "INSERT INTO torva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta) VALUES (1, 1, '999');"
        "INSERT INTO torva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, especie,"
        " documento, situacao, usuario_criacao) VALUES (1, 1, DATE '2025-03-05', 'CH', '10', 'C', 'X'),"
        " (2, 1, DATE '2025-03-06', 'ES', '11', NULL, 'X'), (3, 1, DATE '2025-03-07', 'CH', '12', NULL, 'X');"
        "INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor)"
        " VALUES (1, 1, 20);"
        "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_liquido,"
        " valor_bruto, moeda_pagamento, sequencial_movimento_bancario, id_titulo_pagar_modalidade) VALUES"
        " (1, 1, DATE '2025-03-05', 50, 50, 1, 1, NULL), (2, 1, DATE '2025-03-07', 20, 20, 1, 3, 1);"
        "INSERT INTO torva_fin.estorno_pagamento (id_estorno_pagamento, data, usuario, id_movimento_estornado,"
        " id_movimento_gerado) VALUES (1, DATE '2025-03-06', 'X', 1, 2);"
        "INSERT INTO torva_fin.estorno_pagamento_titulo (id_estorno_pagamento_titulo, id_estorno_pagamento,"
        " sequencial_titulo_pagar, valor_bruto, valor_liquido) VALUES (1, 1, 1, 50, 50);"));
    cg::Query baixa;
    baixa.setDatabaseName(QStringLiteral("Data_Base"));
    baixa.SQL().setText(SqlBaixa());
    baixa.ParamByName(QStringLiteral("sequencial")).setAsInteger(1);
    baixa.ParamByName(QStringLiteral("HOJE")).setAsDate(QDate(2025, 3, 10));
    baixa.Open();
    // The payment, both lines of its reversal (the generated one red) and the modality's payment.
    ASSERT_EQ(baixa.RecordCount(), 4);
    // Adds up the ESTORNO flags. A total of 1 over four rows means that only the line generated by
    // the reversal carries the mark, not the payment it reverses.
    int estornos = 0;
    for (baixa.First(); !baixa.Eof(); baixa.Next())
        estornos += baixa.FieldByName(QStringLiteral("ESTORNO")).AsInteger();
    EXPECT_EQ(estornos, 1);
    baixa.First();
    // The first row is the payment of movement 1: the asterisk comes from its 'C' and the document
    // text from its kind and number, CH and 10.
    EXPECT_EQ(baixa.FieldByName(QStringLiteral("CONCILIADO")).AsString(), QStringLiteral("*"));
    EXPECT_EQ(baixa.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), QStringLiteral("(CH) 10"));
    // Payments outside the modalities: 50 + 50 - 50; the modality's 20 left out.
    EXPECT_DOUBLE_EQ(TotalBaixasTitulo(baixa, SqlBaixa(), 1, QDate(2025, 3, 10)), 50);
    // The total is taken on the query passed in, which is left without the modality's payment: 3
    // rows where there were 4. The checks on all four rows therefore have to come before this
    // call.
    EXPECT_EQ(baixa.RecordCount(), 3);

    // The foreign currencies of the payments are numbered by their bank movements.
    db.exec(QStringLiteral("INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$'), (3, 'Euro', 'EUR');"
                           "UPDATE torva_fin.indice SET cifra = 'R$' WHERE codigo_indice = 1;"
                           "UPDATE torva_fin.pagamento_titulo SET moeda_pagamento = 3 WHERE id_pagamento_titulo = 1;"
                           "UPDATE torva_fin.pagamento_titulo SET moeda_pagamento = 2, sequencial_movimento_bancario = NULL"
                           " WHERE id_pagamento_titulo = 2;"
                           "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
                           " valor_liquido, moeda_pagamento, sequencial_movimento_bancario) VALUES (0, 1, DATE '2025-03-08', 1, 2, 3)"));
    // By payment id, payment 0 would put US$ first. By movement, EUR (movement 1) precedes US$
    // (movement 3), which is the order expected below. Payment 2 is also in US$ but has no
    // movement; the symbol still appears only once.
    const MoedasResumo m = LeMoedasResumo(1, 1);
    EXPECT_EQ(m.cifraNacional, QStringLiteral("R$"));
    EXPECT_EQ(m.cifraInternacional1, QStringLiteral("EUR"));
    EXPECT_EQ(m.cifraInternacional2, QStringLiteral("US$"));
    // The title's index and the national currency are both index 1, so foreign payments don't make
    // the title foreign.
    EXPECT_FALSE(m.tituloEstrangeiro);
}

TEST_F(Detalhe, OccurrencesUpdatingTheTitleGoLastInFirstOut)
{
    funcionario(1);
    // Three extensions that update the title, five minutes apart, then one of type 2 that doesn't
    // and that belongs to logistics occurrence 9. The date complements are written day, month,
    // year without separators.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar,"
        " complemento, data_criacao) VALUES (1, 3, 1, '01042025', TIMESTAMP '2025-03-01 10:00'),"
        " (2, 3, 1, '02042025', TIMESTAMP '2025-03-01 10:05'), (3, 3, 1, '03042025', TIMESTAMP '2025-03-01 10:10'),"
        " (4, 2, 1, '.', TIMESTAMP '2025-03-01 10:20');"
        "INSERT INTO torva_fin.ocorrencia_logistica VALUES (9, 4)"));
    // Occurrence 3 is newer and also updated the title, so 2 has to wait for it.
    const auto excluir = VerificaExclusaoOcorrencia(2, buyer);
    ASSERT_TRUE(excluir);
    EXPECT_TRUE(excluir->text.startsWith(QStringLiteral("Exclusão Não Permitida!")));
    // Occurrence 4 is later still but doesn't update the title, so it doesn't block 3. Only the
    // title-updating ones form the stack.
    EXPECT_FALSE(VerificaExclusaoOcorrencia(3, buyer));
    EXPECT_EQ(VerificaExclusaoOcorrencia(4, buyer)->text,
              QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (9). Por favor, efetue a"
                             " exclusão pela tela de Ocorrência de Logística."));
    // The answer must be set up before the call that asks for it. true stands for a yes, without
    // which the delete would not go ahead.
    perguntas.expectConfirm(QStringLiteral("Deseja excluir registro?"), true);
    EXPECT_TRUE(ExcluiOcorrencia(3, perguntas).excluida);
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.historico_ocorrencia")).toInt(), 3);
    EXPECT_FALSE(VerificaExclusaoOcorrencia(2, buyer)); // now the newest
}

TEST_F(Detalhe, OccurrenceDeleteNeedsAnEmployeeRowAndAnAutomaticOneStays)
{
    // An occurrence of automatic origin, tied to an invoice. It breaks two rules at once for a
    // user without an employee row, so the message tells which rule is checked first.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar,"
        " complemento, observacao, sequencial_nota_entrada, origem) VALUES (1, 2, 1, '.', '(CVF) regra', 5, 'A')"));
    EXPECT_EQ(VerificaExclusaoOcorrencia(1, buyer)->text,
              QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
    // With the permission granted the same occurrence is still refused, now for its origin.
    // Permission comes first and doesn't lift the protection of automatic rows.
    funcionario(1);
    EXPECT_TRUE(VerificaExclusaoOcorrencia(1, buyer)->text.startsWith(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada")));
}

TEST_F(Detalhe, ComplementOfEachKindOfType)
{
    TipoOcorrencia t;
    t.temComplemento = false;
    // A type without a complement gets a single dot, not an empty text, and ignores both values
    // offered.
    EXPECT_EQ(ComplementoDoTipo(t, QStringLiteral("N1"), QStringLiteral("B1")).texto, QStringLiteral("."));
    t.temComplemento = true;
    t.tipoComplemento = QStringLiteral("C");
    t.campoModificacao = QStringLiteral("R");
    // Field R takes the third argument, which is empty here, and doesn't fall back to N1. Field U,
    // below, takes the second.
    EXPECT_EQ(ComplementoDoTipo(t, QStringLiteral("N1"), QString()).texto, QString());
    t.campoModificacao = QStringLiteral("U");
    EXPECT_EQ(ComplementoDoTipo(t, QStringLiteral("N1"), QString()).texto, QStringLiteral("N1"));
    t.tipoComplemento = QStringLiteral("D");
    EXPECT_TRUE(ComplementoDoTipo(t, {}, {}).data);
    EXPECT_EQ(ComplementoData(QDate(2025, 3, 5)), QStringLiteral("05032025"));
    // Type 3 is the seeded extension, whose complement is required. This check reads the type from
    // the database, which is why the test needs the fixture.
    EXPECT_EQ(VerificaOcorrencia(3, QString(), buyer)->text, QStringLiteral("Por Favor informe o Complemento!"));
}

TEST_F(Detalhe, AnAbatementIsAnAmountAndTheTitleIsReloadedWithoutWriting)
{
    // Type 1 expects a number, so "abc" is refused before anything is stored, as the count of 0
    // below confirms.
    const auto recusa = GravaOcorrencia({1, 1, QStringLiteral("abc"), QString()}).recusa;
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->text, QStringLiteral("Informe o Complemento como valor, ex.: 40,50!"));
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.historico_ocorrencia")).toInt(), 0);

    // The record as the list holds it, then the occurrence written by another action.
    cg::Query titulos;
    titulos.setDatabaseName(QStringLiteral("Data_Base"));
    titulos.SQL().setText(QStringLiteral("SELECT t.*, 'Boa Vista' AS RAZAO_SOCIAL_FORNECEDOR FROM torva_fin.titulo_pagar t"
                                         " WHERE t.sequencial_titulo_pagar = 1"));
    // Stands in for the list's record: edits stay in memory, and the supplier's name is a column
    // that titulo_pagar itself doesn't have. It is opened before the occurrence is written, so its
    // abatement of 0 is out of date by the time of the reload.
    titulos.setCachedUpdates(true);
    titulos.Open();
    const GravacaoOcorrencia g = GravaOcorrencia({1, 1, QStringLiteral("40,50"), QStringLiteral("obs")});
    ASSERT_FALSE(g.recusa);
    // "40,50" is read with a decimal comma and added to the title's abatement of 0.
    EXPECT_EQ(gravado(QStringLiteral("SELECT abatimento FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(),
              40.5);
    EXPECT_EQ(gravado(QStringLiteral("SELECT usuario FROM torva_fin.historico_ocorrencia")).toString(), buyer);
    titulos.Edit();
    // An unsaved change that the reload has to throw away: VALOR must read 100 again, not 1.
    titulos.FieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    ASSERT_TRUE(RecarregaTitulo(titulos));
    EXPECT_DOUBLE_EQ(titulos.FieldByName(QStringLiteral("ABATIMENTO")).AsFloat(), 40.5);
    EXPECT_DOUBLE_EQ(titulos.FieldByName(QStringLiteral("VALOR")).AsFloat(), 100);
    // The joined name isn't among the title's own columns and must survive the refresh of the row.
    EXPECT_EQ(titulos.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Boa Vista"));
    // Refreshed values must not count as edits; otherwise the next save would write them back to
    // the title as if the user had changed them.
    EXPECT_FALSE(titulos.UpdatesPending());
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva.clausula_in")).toInt(), 0);
}

TEST_F(Detalhe, AttachmentRowAndContentsTogetherAndOpenedOnASecondSession)
{
    QTemporaryDir dir;
    const QString origem = dir.filePath(QStringLiteral("Nota fiscal 12.pdf"));
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The explicit length is needed because the contents hold a zero byte, at which a plain C
        // string would end. ú takes two bytes in UTF-8, so 20 bytes stop before the last letter;
        // the comparison further down uses the same length.
        f.write(QByteArray("%PDF-1.4 \x00\x01 conteúdo", 20));
    }
    EXPECT_EQ(GravaAnexo({0, 1, QString(), QStringLiteral("x.pdf")}, origem).recusa->text,
              QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
    // A row whose contents cannot be read is not written.
    EXPECT_TRUE(GravaAnexo({0, 1, QStringLiteral("Nota"), QStringLiteral("y.pdf")}, dir.filePath(QStringLiteral("nada"))).recusa);
    // Covers both refusals above: neither the missing description nor the unreadable file left a
    // row behind.
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar_anexos")).toInt(), 0);

    const GravacaoAnexo g = GravaAnexo({0, 1, QStringLiteral("Nota"), QStringLiteral("Nota fiscal 12.pdf")}, origem);
    ASSERT_FALSE(g.recusa);
    // The id of an existing row makes this an update, and the empty path means that no new
    // contents are given. The description changes while the stored 20 bytes stay, as the next
    // query shows.
    ASSERT_FALSE(GravaAnexo({g.id, 1, QStringLiteral("Nota nova"), QStringLiteral("Nota fiscal 12.pdf")}, QString()).recusa);
    EXPECT_EQ(gravado(QStringLiteral("SELECT descricao || ':' || length(arquivo) FROM torva_fin.titulo_pagar_anexos")).toString(),
              QStringLiteral("Nota nova:20"));

    QString aberto;
    const quint64 antes = dataBase.StatementCount();
    // The callback plays the part of the desktop's opener: it receives the path of the written
    // file and returns whether it could be opened. An empty result means that nothing was refused.
    ASSERT_FALSE(AbreAnexoTitulo(g.id, [&aberto](const QString& caminho) {
        aberto = caminho;
        return true;
    }));
    EXPECT_EQ(dataBase.StatementCount(), antes); // read on the second session
    EXPECT_EQ(QFileInfo(aberto).fileName(), QStringLiteral("Nota_fiscal_12.pdf"));
    EXPECT_EQ(QFileInfo(aberto).absolutePath(), QDir(PastaAnexos()).absolutePath());
    // The written copy must not be executable by its owner, nor readable or writable by other
    // users.
    EXPECT_EQ(QFileInfo(aberto).permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    QFile lido(aberto);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("%PDF-1.4 \x00\x01 conteúdo", 20));
    lido.close();
    // The second session is the same user's, and it is gone once read.
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND usename <> current_user AND usename <> '%1'").arg(db.cluster().buyer)).toInt(), 0);

    // A file that cannot be written is reported.
    QFile::setPermissions(PastaAnexos(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::remove(aberto);
    // The callback accepts any file, so a refusal here can only come from failing to write into
    // the folder, which has lost its write permission.
    const auto falha = AbreAnexoTitulo(g.id, [](const QString&) { return true; });
    // Write permission comes back at once, before any check can leave the test, because the next
    // open and the folder's removal need it.
    QFile::setPermissions(PastaAnexos(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores the permission bits and writes anyway, so the failure is expected only from an
    // ordinary user.
    if (::geteuid() != 0) {
        ASSERT_TRUE(falha);
        EXPECT_TRUE(falha->text.startsWith(QStringLiteral("Não foi possível abrir o anexo:")));
    }
    // The file is written this time, but an opener that returns false is reported as well.
    EXPECT_TRUE(AbreAnexoTitulo(g.id, [](const QString&) { return false; }));
    // The QTemporaryDir cleans up after itself; the attachments' folder is the code's own and has
    // to be removed explicitly.
    RemovePastaAnexos();
}

TEST_F(Detalhe, CostPermissionAndTheClassicChecks)
{
    EXPECT_EQ(VerificaPermissaoDistribuicao(OperacaoDistribuicao::Adicionar, QString(), QStringLiteral("D"))->text,
              QStringLiteral("Usuário não possui permissão para adicionar a Distribuição Financeira !"));
    // May delete distributions but not alter them. The alteration still passes on a title in state
    // N, and in state A when the origin is P, so the missing permission doesn't block every title.
    funcionario(0, 1, 0);
    EXPECT_FALSE(VerificaPermissaoDistribuicao(OperacaoDistribuicao::Alterar, QStringLiteral("N"), QStringLiteral("D")));
    EXPECT_FALSE(VerificaPermissaoDistribuicao(OperacaoDistribuicao::Alterar, QStringLiteral("A"), QStringLiteral("P")));
    // Being allowed to delete distributions is not enough once the title is in state V.
    EXPECT_EQ(VerificaPermissaoDistribuicao(OperacaoDistribuicao::Excluir, QStringLiteral("V"), QStringLiteral("D"))->text,
              QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !"));

    // Commitment 10 is in a group of type D and requires 30 days, commitment 20 is in a group of
    // type R. Both are tied to cost object 5, which is released to employee 7, so only the
    // property under test sets the cases apart.
    db.exec(QStringLiteral(
        "INSERT INTO torva_ger.grupo_empenho VALUES (1, 'Despesas', 'D'), (2, 'Receitas', 'R');"
        "INSERT INTO torva_ger.empenho (codigo_empenho, descricao, grupo_empenho, tipo_empenho_financeiro) VALUES"
        " (10, 'Frete', 1, '1'), (20, 'Venda', 2, '1');"
        "INSERT INTO torva_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (5, 'Abate');"
        "INSERT INTO torva_ger.empenho_conta VALUES (10, 1, 5), (10, 1, 0), (20, 1, 5);"
        "INSERT INTO torva_ger.objeto_custo_funcionario VALUES (5, 7);"
        "INSERT INTO torva_fin.parametros_empenho VALUES (1, 10, 30)"));
    TituloCusto titulo{1, QStringLiteral("T-1"), 1, 1, 123, QDate(2025, 3, 1), QDate(2025, 3, 11), {}, {}, QStringLiteral("D")};
    // Each case gets one check further than the one before: 99 doesn't exist, 20 exists but is in
    // a revenue group, and 10 passes both and fails on the term, since the title runs 10 days and
    // not more than 30.
    const struct {
        qint64 empenho;
        std::optional<qint64> objeto;
        const char* mensagem;
    } casos[] = {{99, 5, "Empenho Inexistente ou não permitido para o usuário!"},
                 {20, 5, "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
                 {10, 5, "O prazo de vencimento deve ser maior que 30 dias!"}};
    for (const auto& c : casos) {
        LinhaCusto linha;
        linha.empenho = c.empenho;
        linha.objeto = c.objeto;
        const VerificacaoCusto v = VerificaLinhaCusto(linha, titulo, {});
        ASSERT_TRUE(v.recusa) << c.mensagem;
        EXPECT_EQ(v.recusa->text, QString::fromUtf8(c.mensagem));
    }
    // A due date released for the user passes the commitment's term.
    db.exec(QStringLiteral("INSERT INTO torva_fin.liberacao_vencimento_pagar (codigo_empresa, codigo_fornecedor, numero_titulo,"
                           " usuario_liberado, data_vencimento) VALUES (1, 123, 'T-1', '%1', DATE '2025-03-11')")
                .arg(buyer));
    LinhaCusto linha;
    linha.empenho = 10;
    linha.objeto = 5;
    // The same line that was refused for its term now passes. The release row matches the title's
    // company, supplier, number and due date as well as the user.
    EXPECT_FALSE(VerificaLinhaCusto(linha, titulo, {}).recusa);
    // An entry invoice's title: a new line is the invoice's.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET data_sistema_custo_ne = DATE '2025-01-01';"
                           "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, origem, data_entrada)"
                           " VALUES (5, 'M', DATE '2025-02-01')"));
    // The invoice entered on 1 February, after the configured start of 1 January, and the origin
    // becomes M. From here the costs belong to the invoice.
    titulo.notaEntrada = 5;
    titulo.origem = QStringLiteral("M");
    ContextoCusto novo;
    novo.insercao = true;
    EXPECT_TRUE(VerificaLinhaCusto(linha, titulo, novo).recusa->text.startsWith(QStringLiteral("Operação não permitida !")));
    ContextoCusto alterada;
    // The copy has to be taken before the amount changes on the next line, so that the check sees
    // a former and a new value. Altering an existing line is accepted where inserting one was
    // refused.
    alterada.antes = linha;
    linha.valor = 3;
    EXPECT_FALSE(VerificaLinhaCusto(linha, titulo, alterada).recusa);
}

TEST_F(Detalhe, DueTermAtClose)
{
    // The title is 10 days long; the record still holds changes, none since its post.
    const QDate emissao(2025, 3, 1), vencimento(2025, 3, 11);
    // The title's 10 days meet a minimum of 0. In the calls below, the fifth argument says whether
    // changes are still held and the sixth whether a field changed since the post; the warning
    // needs the first true and the second false.
    EXPECT_FALSE(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, false)); // company minimum 0
    db.exec(QStringLiteral("UPDATE torva_fin.parametros SET dias_minimo_vencimento = 15"));
    // 10 days are fewer than the 15 now set for the company.
    EXPECT_EQ(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, false)->text,
              QStringLiteral("O prazo de vencimento deve ser maior que 15 dias!"));
    EXPECT_FALSE(VerificaPrazoFechamento(1, 1, emissao, vencimento, false, false)); // nothing left to write
    EXPECT_FALSE(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, true));  // a field changed since
    // A commitment's minimum decides; 0 turns the check off.
    db.exec(QStringLiteral("INSERT INTO torva_ger.empenho (codigo_empenho, descricao) VALUES (10, 'Frete');"
                           "INSERT INTO torva_fin.parametros_empenho VALUES (1, 10, 0);"
                           "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                           " codigo_empenho, valor) VALUES (1, 1, 10, 100)"));
    // The title's cost line is on commitment 10, whose own minimum of 0 replaces the company's 15
    // instead of the larger of the two being used.
    EXPECT_FALSE(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, false));
    // The message must name 12 and not the company's 15, which shows which limit was compared.
    db.exec(QStringLiteral("UPDATE torva_fin.parametros_empenho SET dias_minimo_vencimento = 12"));
    EXPECT_EQ(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, false)->text,
              QStringLiteral("O prazo de vencimento deve ser maior que 12 dias!"));
    // The destination of a conversion never warns.
    db.exec(QStringLiteral("INSERT INTO torva_fin.conversao_titulo_pagar (sequencial_conversao, codigo_empresa) VALUES (1, 1);"
                           "INSERT INTO torva_fin.item_conversao_pagar (id_item_conversao_pagar, sequencial_conversao,"
                           " sequencial_titulo_destino) VALUES (1, 1, 1)"));
    // The minimum of 12 is still in force and the dates are the same, so only the new conversion
    // item, with this title as destination, silences the warning.
    EXPECT_FALSE(VerificaPrazoFechamento(1, 1, emissao, vencimento, true, false));
}

} // namespace
