// The payable-title record's rules against the real test cluster: defaults of a new title, the
// save checks in order, the delete checks and the audit row.
#include "payables/core/TituloPagarRegras.h"
#include "platform/core/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Seeds a database, calls the payable-title rules on it and compares the returned refusals, filled
// fields and audit rows with literal expectations. SetUp inserts the rows, then attaches the
// buyer's connection under the name Data_Base; the rule functions are handed no connection and
// work through that one. A second connection, as owner, counts the audit rows. The save tests
// start from valido(), a title that passes the checks, and alter only what the case is about, so a
// refusal can be traced to that alteration. Rules that depend on settings are tried again after an
// UPDATE or DELETE on the seeded rows.
QDate dia(int d, int m, int y = 2024) { return QDate(y, m, d); }

// Members are destroyed in reverse order, so db, declared first, outlives the connections and the
// attached database that use it.
struct Regras : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase connection;
    cg::Database dataBase{QStringLiteral("Data_Base")};
    QSqlDatabase owner;
    // Holds the current time at 15/03/2024 10:00 while the fixture lives. The issue date in
    // DefaultsOfANewTitle comes from it; VerificaTituloPagar is given its day as an argument
    // instead.
    cg::ScopedClock relogio{QDateTime(dia(15, 3), QTime(10, 0))};

    void SetUp() override
    {
        const cgtest::Cluster& c = db.cluster();
        // Already a quoted SQL literal, so the placeholders in the script stand without quotes.
        // Upper case is the form in which the rules look the user up, as the expected
        // usuarioCriacao also shows.
        const QString buyer = QLatin1Char('\'') + c.buyer.toUpper() + QLatin1Char('\'');
        // The cases depend on how these rows differ. The user may use companies 1 and 3 but not 2,
        // and species 1 to 3 but not 4 (OUT); only DUP needs approval. Supplier 123 is sound, 124
        // is inactive, and 125 is active with an inactive entity. Title 2 is approved with payee
        // 126, title 1 has a refusal row, and title 3 has no approval rows but three occurrences.
        // An ativa_log_auditoria of 0 means that auditing is on.
        db.exec(QStringLiteral(
                    "INSERT INTO torva.config_torva (aprovacao_pagamento, ativa_log_auditoria) VALUES (1, 0);"
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES"
                    " (1, 'Frigorífico Um', 1), (2, 'Frigorífico Dois', 1), (3, 'Frigorífico Três', 1);"
                    "INSERT INTO torva.usuario_empresa VALUES (%2, 1), (%2, 3);"
                    "INSERT INTO torva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar, dias_vencimento_futuro_pagar)"
                    " VALUES (1, 3, 60);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, necessita_aprovacao)"
                    " VALUES (1, 'NFE', 'Nota', 0), (2, 'TIT', 'Título', 0), (3, 'DUP', 'Duplicata', 1), (4, 'OUT', 'Outra', 0);"
                    "INSERT INTO torva_fin.especie_titulo_usuario VALUES (1, %1), (2, %1), (3, %1);"
                    "INSERT INTO torva_ven.entidade (id_entidade, nome, ativa) VALUES (70, 'Ativa', 1), (71, 'Inativa', 0),"
                    " (72, 'Favorecida', 1);"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, situacao, id_entidade) VALUES"
                    " (123, 'Boa Vista', 'A', 70), (124, 'Parada', 'I', NULL), (125, 'Sem entidade ativa', 'A', 71),"
                    " (126, 'Favorecido', 'A', 72);"
                    "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido)"
                    " VALUES (500, 70, 72), (501, 70, 72);"
                    "INSERT INTO torva_fin.tipo_contrato VALUES (1, 'Fornecedor', 'FO'), (2, 'Outro', 'XX');"
                    "INSERT INTO torva_fin.contrato VALUES (10, 1, 123, 'Do fornecedor'), (11, 1, NULL, 'De ninguém'),"
                    " (12, 1, 999, 'De outro'), (13, 2, 123, 'Outro tipo');"
                    "INSERT INTO torva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, tipo_complemento, campo_modificacao,"
                    " tipo_modificacao, atualiza_titulo) VALUES (1, 'Abatimento', 'N', 'A', 'A', 1), (2, 'Outra', 'N', 'A', 'X', 1);"
                    "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor,"
                    " sequencial_especie_titulo, numero_titulo, valor, origem, situacao_aprovacao, codigo_favorecido) VALUES"
                    " (1, 1, 123, 1, 'A-1', 100, 'D', 'N', NULL), (2, 1, 123, 3, 'A-2', 100, 'D', 'A', 126),"
                    " (3, 1, 123, 1, 'A-3', 100, 'D', 'N', NULL);"
                    "INSERT INTO torva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar,"
                    " complemento) VALUES (1, 1, 3, '40'), (2, 1, 3, '60,00'), (3, 2, 3, '1000');"
                    "INSERT INTO torva_fin.titulo_pagar_aprovacao VALUES (1, 2, 'V', 'X', NULL), (2, 2, 'A', 'X', NULL),"
                    " (3, 1, 'R', 'X', NULL);")
                    .arg(buyer, buyer));
        connection = db.connect(c.buyer, c.buyerPassword);
        dataBase.Attach(connection.connectionName());
        // A session of its own: it sees what the buyer's connection has committed and nothing
        // still pending there, which the audit test depends on.
        owner = db.connectOwner(QStringLiteral("regras_dono"));
    }
    // Closes the attached database while the connection and the test database still exist; the
    // members are destroyed only after this.
    void TearDown() override { dataBase.Close(); }

    // A sound new title of supplier 123 in company 1.
    static TituloPagar valido()
    {
        // Species is given by code only, and the rebate of 150 and the "$" are there to be
        // replaced: a successful check sets sequencialEspecie to 2, the rebate to 0 and
        // tipoDesconto to "V". Number 50 belongs to no seeded title.
        TituloPagar t;
        t.sequencial = 50;
        t.inserindo = true;
        t.codigoEmpresa = 1;
        t.codigoEmpresaLocal = 3;
        t.codigoFornecedor = 123;
        t.razaoSocialFornecedor = QStringLiteral("Boa Vista");
        t.codigoEspecie = QStringLiteral("TIT");
        t.origem = QStringLiteral("D");
        t.dataEmissao = dia(15, 3);
        t.dataVencimento = dia(15, 4);
        t.abatimento = 150;
        t.descTipoDesconto = QStringLiteral("$");
        return t;
    }
    // Counts through the owner's session, so a row written in an open or rolled back transaction
    // of the buyer is not included.
    int linhasLog()
    {
        QSqlQuery q(owner);
        q.exec(QStringLiteral("SELECT count(*) FROM torva.log_torva"));
        q.next();
        return q.value(0).toInt();
    }
};

TEST_F(Regras, DefaultsOfANewTitle)
{
    const NovoTitulo n = DefaultsNovoTitulo(0, 1); // "<Todas>": the session's company
    EXPECT_GT(n.sequencial, 0);
    EXPECT_EQ(n.codigoEmpresa, 1);
    // Place 3 is codigo_empresa_local_tit_pagar in the parameter row of company 1. Company 2 has
    // no such row, which is why the second call below still gives 3: the place follows the
    // session's company, not the chosen one.
    EXPECT_EQ(n.codigoEmpresaLocal, 3);
    EXPECT_EQ(n.razaoSocialLocal, QStringLiteral("Frigorífico Três"));
    EXPECT_EQ(n.codigoEspecie, QStringLiteral("DUP")); // DUP over TIT over the others
    EXPECT_EQ(n.descricaoEspecie, QStringLiteral("Duplicata"));
    EXPECT_EQ(n.codigoIndice, 1);
    EXPECT_EQ(n.usuarioCriacao, db.cluster().buyer.toUpper());
    EXPECT_EQ(n.dataEmissao, dia(15, 3));
    EXPECT_EQ(n.origem, QStringLiteral("D"));
    // A company chosen in the box: that company, the place still from the session company.
    const NovoTitulo outra = DefaultsNovoTitulo(2, 1);
    EXPECT_EQ(outra.codigoEmpresa, 2);
    EXPECT_EQ(outra.codigoEmpresaLocal, 3);
    // Each call draws a new number, even when the title is never saved, so numbers may have gaps.
    EXPECT_GT(outra.sequencial, n.sequencial);

    // Taking away the user's right to DUP moves the choice to the next preference, TIT, although
    // NFE has the lower key.
    db.exec(QStringLiteral("DELETE FROM torva_fin.especie_titulo_usuario WHERE id_especie_titulo = 3"));
    EXPECT_EQ(DefaultsNovoTitulo(0, 1).codigoEspecie, QStringLiteral("TIT"));
    // With no permitted species left the defaults still come back, with species 0 and an empty
    // code; the refusal is left to the save check.
    db.exec(QStringLiteral("DELETE FROM torva_fin.especie_titulo_usuario"));
    const NovoTitulo nenhuma = DefaultsNovoTitulo(0, 1);
    EXPECT_EQ(nenhuma.sequencialEspecie, 0);
    EXPECT_TRUE(nenhuma.codigoEspecie.isEmpty());
}

TEST_F(Regras, SaveChecksInOrder)
{
    using cg::Refusal;
    // Shared by three cases: an empty code, a code that does not exist, and OUT, which exists but
    // is not granted to the user. The user gets the same message for all of them.
    const Refusal especie = Refusal::error(
        QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), QStringLiteral("DBEdit15"));
    // Each entry breaks one rule on a sound title. Contract 12 belongs to supplier 999, while 13
    // has the right supplier but a type marked 'XX' instead of 'FO'; both give the same refusal.
    // Company 2 is refused once as the title's company and once as its place, with different
    // messages.
    const struct {
        const char* caso;
        std::function<void(TituloPagar&)> muda;
        Refusal recusa;
    } casos[] = {
        {"no payee", [](TituloPagar& t) { t.razaoSocialFornecedor = QString(); },
         Refusal::error(QStringLiteral("Fornecedor inexistente ou inativo!"))},
        {"no species", [](TituloPagar& t) { t.codigoEspecie.clear(); }, especie},
        {"unknown species", [](TituloPagar& t) { t.codigoEspecie = QStringLiteral("ZZZ"); }, especie},
        {"species not the user's", [](TituloPagar& t) { t.codigoEspecie = QStringLiteral("OUT"); }, especie},
        {"inactive supplier", [](TituloPagar& t) { t.codigoFornecedor = 124; },
         Refusal::error(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"))},
        {"inactive entity", [](TituloPagar& t) { t.codigoFornecedor = 125; },
         Refusal::error(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "))},
        {"contract missing", [](TituloPagar& t) { t.origem = QStringLiteral("T"); },
         Refusal::warning(QStringLiteral("É necessário informar o contrato !"))},
        {"another supplier's contract", [](TituloPagar& t) { t.origem = QStringLiteral("T"); t.idContrato = 12; },
         Refusal::warning(QStringLiteral("Este contrato não pertence a este fornecedor !"))},
        {"contract of another type", [](TituloPagar& t) { t.origem = QStringLiteral("T"); t.idContrato = 13; },
         Refusal::warning(QStringLiteral("Este contrato não pertence a este fornecedor !"))},
        {"company not permitted", [](TituloPagar& t) { t.codigoEmpresa = 2; },
         Refusal::error(QStringLiteral("Empresa não permitida para este usuário! "))},
        {"place not permitted", [](TituloPagar& t) { t.codigoEmpresaLocal = 2; },
         Refusal::error(QStringLiteral("Local de Cobrança não permitido para este usuário! "))},
        {"discount without date", [](TituloPagar& t) { t.desconto = -1; },
         Refusal::error(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do "
                                       "Desconto. Por favor, verifique!"),
                        QStringLiteral("DBDateEdit4"))},
        {"academic enrolment of no company", [](TituloPagar& t) { t.origem = QStringLiteral("C"); t.documento = QStringLiteral("9"); },
         Refusal::error(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"))},
    };
    for (const auto& c : casos) {
        // A new title for each case, because VerificaTituloPagar also writes to the title it
        // checks; a shared one would carry values from one case to the next.
        TituloPagar t = valido();
        c.muda(t);
        EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), c.recusa) << c.caso;
    }

    TituloPagar t = valido();
    // A null modality is not refused: the check fills in "00". The lines below follow the other
    // fields it completes on its way to an accepted title.
    t.modalidadePagamento = QString();
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), std::nullopt);
    EXPECT_EQ(t.modalidadePagamento, QStringLiteral("00"));
    EXPECT_EQ(t.sequencialEspecie, 2);     // the typed code wins
    // The 150 set by valido() is overwritten, not kept: the rebate is recomputed from the title's
    // occurrences, and title 50 has none.
    EXPECT_DOUBLE_EQ(t.abatimento, 0);     // no abatement occurrence
    EXPECT_EQ(t.tipoDesconto, QStringLiteral("V"));
    // No payee is set, so there is no account to look for and the optional stays empty.
    EXPECT_FALSE(t.idContaCorrenteEntidade);

    // Contracts: the supplier's or nobody's; an exchange contract needs none.
    for (qint64 contrato : {10, 11}) {
        // Contract 10 names supplier 123 and contract 11 has a NULL supplier; both have the type
        // marked 'FO'.
        TituloPagar c = valido();
        c.origem = QStringLiteral("T");
        c.idContrato = contrato;
        EXPECT_EQ(VerificaTituloPagar(c, dia(15, 3)), std::nullopt) << contrato;
    }
    TituloPagar cambio = valido();
    cambio.origem = QStringLiteral("T");
    // SetUp inserts no exchange contract 4 and idContrato stays unset: having the number is enough
    // to skip the "É necessário informar o contrato" refusal.
    cambio.idContratoCambio = 4;
    EXPECT_EQ(VerificaTituloPagar(cambio, dia(15, 3)), std::nullopt);

    // Abatement from its occurrences: 40 + 60,00.
    TituloPagar abatido = valido();
    // Title 3 has three occurrences. Those of type 1 count, with the complement read as text with
    // or without a decimal comma: "40" and "60,00" make 100. The third, "1000", belongs to type 2,
    // whose tipo_modificacao is 'X', and is left out; with it the result would be 1100.
    abatido.sequencial = 3;
    abatido.inserindo = false;
    EXPECT_EQ(VerificaTituloPagar(abatido, dia(15, 3)), std::nullopt);
    EXPECT_DOUBLE_EQ(abatido.abatimento, 100);

    // The payee's account: the first of the supplier's entity naming the payee.
    TituloPagar favorecido = valido();
    // Supplier 123 has entity 70 and payee 126 has entity 72. Accounts 500 and 501 both link 70 to
    // 72, and the lower number is taken.
    favorecido.codigoFavorecido = 126;
    EXPECT_EQ(VerificaTituloPagar(favorecido, dia(15, 3)), std::nullopt);
    EXPECT_EQ(favorecido.idContaCorrenteEntidade, 500);
}

TEST_F(Regras, TermLimitOfATitleWithCostLines)
{
    // The limit is tried on a title that has a cost line, so stored title 1 is given one here.
    db.exec(QStringLiteral("INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, valor)"
                           " VALUES (1, 1, 100)"));
    TituloPagar t = valido();
    t.sequencial = 1;
    t.inserindo = false;
    // Company 1 is the one whose parameter row holds dias_vencimento_futuro_pagar = 60; the place
    // 3 of valido() has no parameter row.
    t.codigoEmpresaLocal = 1;
    // The limit is inclusive. From 15/03/2024, which is both the issue date and the day of the
    // check, 60 days lead to 14/05/2024 and pass; 15/05/2024 is day 61 and is refused.
    t.dataVencimento = t.dataEmissao.addDays(60);
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), std::nullopt);
    t.dataVencimento = t.dataEmissao.addDays(61);
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), cg::Refusal::information(QStringLiteral("Data vencimento maior que 60 dias!")));
}

TEST_F(Regras, IssueDateWindowOfANewManualTitle)
{
    // Five days back from the check day 15/03 give 10/03, the first date named in the message
    // below; the check day itself is the last.
    db.exec(QStringLiteral("INSERT INTO torva_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    cg::Refusal fora = cg::Refusal::warning(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 10/03/2024 e 15/03/2024"),
                                            QStringLiteral("DBDateEdit1"));
    fora.caption = QStringLiteral("Atenção");
    // Both ends of the window and the nearest day outside each: 10/03 and 15/03 pass, 09/03 and
    // 16/03 do not.
    const struct {
        QDate emissao;
        bool aceita;
    } casos[] = {{dia(10, 3), true}, {dia(15, 3), true}, {dia(9, 3), false}, {dia(16, 3), false}};
    for (const auto& c : casos) {
        TituloPagar t = valido();
        t.dataEmissao = c.emissao;
        EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), c.aceita ? std::nullopt : std::optional(fora)) << c.emissao.toString().toStdString();
        // Holds for all four dates: whether the issue date may be edited does not depend on its
        // lying inside the window.
        EXPECT_EQ(HabilitarDataEmissao(t), true);
    }
    // Stored, or of another origin: not checked.
    TituloPagar gravado = valido();
    gravado.dataEmissao = dia(1, 1);
    gravado.inserindo = false;
    EXPECT_EQ(VerificaTituloPagar(gravado, dia(15, 3)), std::nullopt);
    // Either condition alone lifts the check. Above, the title has origin "D" but is stored; here
    // it is new again but has origin "P". The date 01/01 would fail the window both times.
    gravado.inserindo = true;
    gravado.origem = QStringLiteral("P");
    EXPECT_EQ(VerificaTituloPagar(gravado, dia(15, 3)), std::nullopt);
}

TEST_F(Regras, PayeeOfAnApprovedTitleStays)
{
    TituloPagar t = valido();
    t.sequencial = 2;
    t.inserindo = false;
    // The stored title 2 is a DUP, the species that needs approval; valido() carries TIT, which
    // does not.
    t.codigoEspecie = QStringLiteral("DUP");
    t.codigoFavorecidoGravado = 126;
    // Clearing the payee counts as a change too: 0 is compared with the stored 126.
    t.codigoFavorecido = 0;
    const cg::Refusal recusa = cg::Refusal::error(QStringLiteral(
        "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!"));
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), recusa);
    t.codigoFavorecido = 126; // unchanged
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), std::nullopt);
    // With payment approval switched off, the change refused above is accepted. The setting is
    // read again at each check, so the update takes effect without reconnecting.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET aprovacao_pagamento = 0"));
    t.codigoFavorecido = 0;
    EXPECT_EQ(VerificaTituloPagar(t, dia(15, 3)), std::nullopt);
}

TEST_F(Regras, DeleteChecks)
{
    const cg::Refusal origem = cg::Refusal::information(QStringLiteral(
        "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas "
        "respectivas Telas!"));
    // Title 3 has no approval rows, so a refusal here can only come from the origin. The last
    // argument decides whether these four origins are blocked: with false the same title may be
    // deleted.
    for (const char* o : {"M", "T", "A", "O"}) {
        EXPECT_EQ(VerificaExclusaoTitulo(3, QString::fromLatin1(o), true), origem) << o;
        EXPECT_EQ(VerificaExclusaoTitulo(3, QString::fromLatin1(o), false), std::nullopt) << o;
    }
    // Approved and endorsed: the approval message only; refused; none.
    EXPECT_EQ(VerificaExclusaoTitulo(2, QStringLiteral("D"), true),
              cg::Refusal::information(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!")));
    // Title 1 is itself stored with situacao_aprovacao 'N', just like title 3, which may be
    // deleted. What sets it apart is its 'R' row in titulo_pagar_aprovacao, so the check reads
    // those rows.
    EXPECT_EQ(VerificaExclusaoTitulo(1, QStringLiteral("D"), true),
              cg::Refusal::information(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!")));
    EXPECT_EQ(VerificaExclusaoTitulo(3, QStringLiteral("D"), true), std::nullopt);
    // Without payment approval the approval rows no longer block: title 2, refused above, may now
    // be deleted.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET aprovacao_pagamento = 0"));
    EXPECT_EQ(VerificaExclusaoTitulo(2, QStringLiteral("D"), true), std::nullopt);
}

TEST_F(Regras, AuditRowInTheCallersTransaction)
{
    TextoTitulo texto;
    texto.sequencial = 7;
    texto.numero = QStringLiteral("A-7");
    texto.emissao = dia(1, 3);
    texto.vencimento = dia(31, 3);
    texto.valor = 1234.5;
    texto.codigoEmpresaLocal = 3;
    // The change text starts with the key and ends with the place; the deletion text below starts
    // with the title number and has no place. Amounts take a thousands point and two decimals, so
    // 1234.5 becomes 1.234,50. A missing settlement date leaves a blank, while a missing paid
    // amount is written as 0,00.
    EXPECT_EQ(LogAlteracaoTitulo(texto).toStdString(), QStringLiteral("Chave: 7; Emissao: 01/03/2024; Vencimento: 31/03/2024; "
                                                        "Valor: 1.234,50; Baixa: ; Valor Pago: 0,00; Local de cobrança: 3").toStdString());
    EXPECT_EQ(LogExclusaoTitulo(texto).toStdString(), QStringLiteral("Número: A-7; Emissao: 01/03/2024; Vencimento: 31/03/2024; "
                                                       "Valor: 1.234,50; Baixa: ; Valor Pago: 0,00").toStdString());

    // Rolled back with its action: nothing; committed: one row, the text cleared.
    QString log = LogExclusaoTitulo(texto);
    {
        // Leaves the scope without commit() and so rolls back. The audit row disappears with it,
        // which shows that RegistraLogTorva writes inside the caller's transaction and does not
        // commit by itself.
        cg::Transaction transacao(dataBase);
        RegistraLogTorva(log, QStringLiteral("EXCLUSAO"), QStringLiteral("F_Titulo_Pagar"));
    }
    EXPECT_EQ(linhasLog(), 0);
    // Built anew because RegistraLogTorva empties the text it is given once it has written it, and
    // a rollback does not bring a string back.
    log = LogExclusaoTitulo(texto);
    {
        cg::Transaction transacao(dataBase);
        RegistraLogTorva(log, QStringLiteral("EXCLUSAO"), QStringLiteral("F_Titulo_Pagar"));
        transacao.commit();
    }
    EXPECT_EQ(linhasLog(), 1);
    EXPECT_TRUE(log.isEmpty());

    // Switched off (1): nothing written, the text kept.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET ativa_log_auditoria = 1"));
    // Neither the cleared text nor a second row may appear here: with auditing off the call
    // returns without touching its argument, and the count stays at the one row committed above.
    log = QStringLiteral("texto");
    RegistraLogTorva(log, QStringLiteral("ALTERACAO"), QStringLiteral("F_Titulo_Pagar"));
    EXPECT_EQ(log, QStringLiteral("texto"));
    EXPECT_EQ(linhasLog(), 1);
}

} // namespace
