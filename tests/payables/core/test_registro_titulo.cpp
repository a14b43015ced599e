// The title record over the list's query on the real test cluster: defaults of a new row, saves
// through the checks, the observation kept whole, the re-read on editing, deletes, the audit row
// and the alter-or-view rule.
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegistro.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSqlQuery>

namespace {

// Lista and registro both work on q, so q is declared first: members are destroyed in reverse
// order, and the query outlives the two objects built on it. The tests move and edit q directly
// and call registro to save or delete.
struct Registro : TitulosFixture {
    cg::Query q;
    std::unique_ptr<ListaTitulosPagar> lista;
    std::unique_ptr<RegistroTituloPagar> registro;
    QList<cg::Refusal> recusas;
    QString buyer;

    void SetUp() override
    {
        // The seeded rows hold the user name in capitals, and USUARIO_CRIACAO of a new title is
        // compared with this same form.
        buyer = db.cluster().buyer.toUpper();
        const QString b = QLatin1Char('\'') + buyer + QLatin1Char('\'');
        // The three titles differ where the rules look. Title 1 has an abatement of 150 above its
        // value of 100, title 2 has origin A, and title 3 belongs to company 2 and has approval
        // rows. Company 1 sends collection to company 2 and forbids altering approved titles;
        // company 2 allows it. The sequence is moved to 1000, so that new keys cannot meet 1 to 3.
        db.exec(QStringLiteral(
                    "INSERT INTO torva.config_torva (moeda_nacional, aprovacao_pagamento, ativa_log_auditoria) VALUES (1, 1, 0);"
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES"
                    " (1, 'Frigorífico Um', 1), (2, 'Frigorífico Dois', 1);"
                    "INSERT INTO torva.usuario_empresa VALUES (%1, 1), (%1, 2);"
                    "INSERT INTO torva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar, altera_titulo_pagar)"
                    " VALUES (1, 2, 0), (2, NULL, 1);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES"
                    " (1, 'NFE', 'Nota'), (2, 'TIT', 'Título'), (3, 'DUP', 'Duplicata');"
                    "INSERT INTO torva_fin.especie_titulo_usuario VALUES (1, %1), (2, %1), (3, %1);"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Boa Vista');"
                    "INSERT INTO torva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, tipo_complemento, campo_modificacao,"
                    " tipo_modificacao, atualiza_titulo) VALUES (1, 'Abatimento', 'N', 'A', 'A', 1);"
                    "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                    " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, abatimento,"
                    " data_emissao, data_vencimento, usuario_criacao, origem, observacao) VALUES"
                    " (1, 1, 1, 123, 2, 1, 'T-1', 100, 150, current_date, current_date + 10, %1, 'D', repeat('o', 2000)),"
                    " (2, 1, 1, 123, 2, 1, 'T-2', 100, 0, current_date, current_date + 10, %1, 'A', NULL),"
                    " (3, 2, 2, 123, 2, 1, 'T-3', 100, 0, current_date, current_date + 10, %1, 'D', NULL);"
                    "INSERT INTO torva_fin.titulo_pagar_aprovacao VALUES (1, 3, 'A', 'X', NULL), (2, 3, 'V', 'X', NULL);"
                    "SELECT setval('torva_fin.sq_titulo_pagar', 1000);")
                    .arg(b));
        conecta(QStringLiteral("registro_dono"));
        // Makes company 1 the session's company, from which a new title takes its defaults; it
        // must be set before any insert.
        QSqlQuery(connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
        q.setDatabaseName(QStringLiteral("Data_Base"));
        lista = std::make_unique<ListaTitulosPagar>(q);
        registro = std::make_unique<RegistroTituloPagar>(q);
        // Each refusal is recorded and then thrown as Abort, so the save or delete stops at the
        // first one. Tests can therefore check both the message and that nothing was written.
        registro->recusa = [this](const cg::Refusal& r) {
            recusas << r;
            throw cg::Abort();
        };
        EstadoListaTitulos e;
        // With all three state boxes ticked the search sets no state condition, so the seeded
        // titles are listed whatever their dates.
        e.pesquisa.aberto = e.pesquisa.liquidado = e.pesquisa.vencido = true;
        lista->Pesquisa(e);
    }
    QVariant gravado(const QString& sql)
    {
        QSqlQuery s(owner);
        s.exec(sql);
        return s.next() ? s.value(0) : QVariant();
    }
    int linhasLog() { return gravado(QStringLiteral("SELECT count(*) FROM torva.log_torva")).toInt(); }
    // Gives the field of the row q stands on, so the same call reads another title after vaiPara.
    cg::Field& campo(const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); }
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on
    // after a failed Locate.
    void vaiPara(qint64 chave) { ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)); }
};

TEST_F(Registro, DefaultsOfANewRowAndItsSave)
{
    q.Insert();
    // The key is already there before the save, and is kept to find the row again afterwards.
    const qint64 chave = campo("SEQUENCIAL_TITULO_PAGAR").AsInteger();
    EXPECT_GT(chave, 0);
    EXPECT_EQ(campo("CODIGO_EMPRESA").AsInteger(), 1);       // "<Todas>": the session's company
    EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL").AsInteger(), 2); // from the session company's parameters
    // The user may use NFE, TIT and DUP; DUP is the first choice.
    EXPECT_EQ(campo("CODIGO_ESPECIE").AsString(), QStringLiteral("DUP"));
    EXPECT_EQ(campo("ORIGEM").AsString(), QStringLiteral("D"));
    EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("00"));
    EXPECT_EQ(campo("DESC_TIPO_DESCONTO").AsString(), QStringLiteral("%"));
    EXPECT_EQ(campo("DATA_EMISSAO").AsDateTime().date(), QDate::currentDate());
    EXPECT_EQ(campo("USUARIO_CRIACAO").AsString(), buyer);
    EXPECT_EQ(campo("VALOR_PAGO").AsFloat(), 0);
    // The defaults do not cover supplier, number, value and due date; with these filled in the
    // save must pass without a refusal.
    campo("CODIGO_FORNECEDOR").setAsInteger(123);
    campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Boa Vista"));
    campo("NUMERO_TITULO").setAsString(QStringLiteral("NOVO-1"));
    campo("VALOR").setAsFloat(250);
    campo("DATA_VENCIMENTO").setAsDate(QDate::currentDate().addDays(30));
    registro->Grava();
    EXPECT_TRUE(recusas.isEmpty());
    // Stored with the table's defaults: pending approval, bank number ".", issue date without time.
    lista->AbrePorChave(chave);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(campo("SITUACAO").AsString(), QStringLiteral("Pendente"));
    EXPECT_EQ(campo("NUMERO_TITULO_BANCO").AsString(), QStringLiteral("."));
    // Species 3 is DUP: the code shown on the new row was stored as its key.
    EXPECT_EQ(gravado(QStringLiteral("SELECT sequencial_especie_titulo FROM torva_fin.titulo_pagar WHERE numero_titulo = 'NOVO-1'")).toInt(), 3);

    // With a company chosen in the box the title takes it; its collection place stays the session's.
    registro->empresaLista = [] { return qint64(2); };
    q.Insert();
    EXPECT_EQ(campo("CODIGO_EMPRESA").AsInteger(), 2);
    // The 2 comes from company 1's parameters; company 2's own collection place is null, so it
    // could not have supplied it.
    EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL").AsInteger(), 2);
    q.Cancel();
}

TEST_F(Registro, SpeciesDefaultsAndRefusals)
{
    // Only TIT and NFE: TIT. None: empty, and the title cannot be saved (nothing written).
    db.exec(QStringLiteral("DELETE FROM torva_fin.especie_titulo_usuario WHERE id_especie_titulo = 3"));
    // With DUP gone, TIT wins over NFE although NFE has the lower key, so the choice goes by code
    // and not by key order.
    q.Insert();
    EXPECT_EQ(campo("CODIGO_ESPECIE").AsString(), QStringLiteral("TIT"));
    q.Cancel();
    db.exec(QStringLiteral("DELETE FROM torva_fin.especie_titulo_usuario"));
    q.Insert();
    EXPECT_EQ(campo("CODIGO_ESPECIE").AsString(), QString());
    EXPECT_EQ(campo("SEQUENCIAL_ESPECIE_TITULO").AsInteger(), 0);
    campo("RAZAO_SOCIAL_FORNECEDOR").setAsString(QStringLiteral("Boa Vista"));
    // The Abort comes from the handler set in SetUp, after it has recorded the refusal checked
    // below.
    EXPECT_THROW(registro->Grava(), cg::Abort);
    ASSERT_EQ(recusas.size(), 1);
    EXPECT_EQ(recusas.at(0).text, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    // The refusal also names the control that should receive the focus.
    EXPECT_EQ(recusas.at(0).focus, QStringLiteral("DBEdit15"));
    // The row stays in insert mode with what was typed, so the user can correct it and save again.
    EXPECT_EQ(q.State(), cg::dsInsert);
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar")).toInt(), 3);
}

TEST_F(Registro, AbatementAndObservationThroughTheSave)
{
    // The stored abatement 150 without occurrences becomes 0; the 2000-character observation
    // stays whole when another field is edited.
    vaiPara(1);
    EXPECT_EQ(campo("OBSERVACAO").AsString().size(), 2000);
    // The log text is taken before Edit, while the fields still hold the old values.
    registro->PreparaLogAlteracao();
    q.Edit();
    campo("VALOR").setAsFloat(120);
    registro->Grava();
    // The save works the abatement out again from the title's occurrences and does not trust the
    // stored 150; without occurrences the sum is 0.
    EXPECT_EQ(gravado(QStringLiteral("SELECT abatimento FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(), 0);
    EXPECT_EQ(gravado(QStringLiteral("SELECT length(observacao) FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toInt(), 2000);
    // Occurrences 40 and 60: 100.
    db.exec(QStringLiteral("INSERT INTO torva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar,"
                           " sequencial_titulo_pagar, complemento) VALUES (1, 1, 1, '40'), (2, 1, 1, '60,00')"));
    q.Edit();
    campo("OBSERVACAO").setAsString(QStringLiteral("curta"));
    registro->Grava();
    // The complements are text, one of them with a decimal comma: "40" and "60,00" are read as 40
    // + 60 = 100.
    EXPECT_EQ(gravado(QStringLiteral("SELECT abatimento FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(), 100);
    EXPECT_EQ(gravado(QStringLiteral("SELECT observacao FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toString(),
              QStringLiteral("curta"));
}

TEST_F(Registro, EditingRereadsTheStoredStateAndDueDate)
{
    vaiPara(1);
    // Changes the title behind the open list: q still holds the due date ten days ahead until Edit
    // reads it again.
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET situacao_aprovacao = 'V', data_vencimento = current_date + 40"
                           " WHERE sequencial_titulo_pagar = 1"));
    bool origem = false;
    // The hook has to run as part of Edit itself, since no other call comes between it and the
    // check.
    registro->aposEditar = [&] { origem = true; };
    q.Edit();
    EXPECT_TRUE(origem);
    // The stored letter V is shown as its word, so the re-read has to refresh the description as
    // well as the date.
    EXPECT_EQ(campo("SITUACAO").AsString(), QStringLiteral("Vistado"));
    EXPECT_EQ(campo("DATA_VENCIMENTO").AsDateTime().date(), QDate::currentDate().addDays(40));
    EXPECT_EQ(campo("VALOR_LIQUIDO").DisplayFormat(), QStringLiteral("##,###,##0.00"));
    q.Cancel();
}

TEST_F(Registro, AuditRowOnAndOffAndAFailedInsertFailsTheSave)
{
    vaiPara(1);
    registro->PreparaLogAlteracao();
    // Kept aside because a successful save empties Log_Torva; the audit row must hold exactly this
    // text, taken before the number became T-1A.
    const QString texto = registro->Log_Torva;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Chave: 1; Emissao: "))) << texto.toStdString();
    q.Edit();
    campo("NUMERO_TITULO").setAsString(QStringLiteral("T-1A"));
    registro->Grava();
    EXPECT_EQ(linhasLog(), 1);
    EXPECT_EQ(gravado(QStringLiteral("SELECT form || '|' || action || '|' || observacao FROM torva.log_torva")).toString(),
              QStringLiteral("F_Titulo_Pagar|ALTERACAO|") + texto);
    EXPECT_TRUE(registro->Log_Torva.isEmpty());

    // Switched off: no row, the text stays.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET ativa_log_auditoria = 1"));
    // The text is prepared even while auditing is off; ativa_log_auditoria counts as on with 0 and
    // off with 1.
    registro->PreparaLogAlteracao();
    q.Edit();
    campo("NUMERO_TITULO").setAsString(QStringLiteral("T-1B"));
    registro->Grava();
    EXPECT_EQ(linhasLog(), 1);
    EXPECT_FALSE(registro->Log_Torva.isEmpty());

    // On again, a log text the audit row cannot hold: the save fails, the title is as it was.
    db.exec(QStringLiteral("UPDATE torva.config_torva SET ativa_log_auditoria = 0"));
    // Replaces the prepared text with 5000 characters, so that writing the audit row fails during
    // the save.
    registro->Log_Torva = QString(5000, u'x');
    q.Edit();
    campo("NUMERO_TITULO").setAsString(QStringLiteral("T-1C"));
    // Title and audit row stand or fall together: the number stays T-1B from the save before, and
    // the log keeps its single row. The kind of exception is left open.
    EXPECT_ANY_THROW(registro->Grava());
    EXPECT_EQ(gravado(QStringLiteral("SELECT numero_titulo FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toString(),
              QStringLiteral("T-1B"));
    EXPECT_EQ(linhasLog(), 1);
}

TEST_F(Registro, DeleteRulesAndItsAuditRow)
{
    // An advance's title, from the shown list: refused; from the hidden list: deleted.
    registro->listaExibida = true;
    // Title 2 has origin A, and the origin rule applies only while listaExibida is true. The same
    // title is deleted further down once the flag is false.
    vaiPara(2);
    EXPECT_THROW(registro->Exclui(), cg::Abort);
    ASSERT_EQ(recusas.size(), 1);
    EXPECT_EQ(recusas.at(0).kind, cg::MessageKind::Information);
    EXPECT_TRUE(recusas.at(0).text.startsWith(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem")));
    // Approved and endorsed: the approval message only.
    vaiPara(3);
    // Title 3 has approval rows A and V, yet only one refusal is added, because the first Abort
    // ends the delete.
    EXPECT_THROW(registro->Exclui(), cg::Abort);
    ASSERT_EQ(recusas.size(), 2);
    EXPECT_EQ(recusas.at(1).text, QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"));
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar")).toInt(), 3);

    registro->listaExibida = false;
    vaiPara(2);
    // The text must be prepared while the title still exists. For a delete it starts with the
    // title's number, where an alteration starts with the key.
    registro->PreparaLogExclusao();
    const QString texto = registro->Log_Torva;
    registro->Exclui();
    EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2")).toInt(), 0);
    EXPECT_EQ(gravado(QStringLiteral("SELECT action || '|' || observacao FROM torva.log_torva")).toString(),
              QStringLiteral("EXCLUSAO|") + texto);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Número: T-2; Emissao: ")));
}

TEST_F(Registro, ApprovedTitlesOpenForViewingUnlessTheCompanyAllows)
{
    // The last argument is the company whose parameter decides. With both leading values 0 the
    // title opens for editing even though company 1 has 0; once either is 1, the company must have
    // 1, and a missing row counts as no.
    EXPECT_TRUE(TituloAbreParaEdicao(0, 0, 1));
    EXPECT_FALSE(TituloAbreParaEdicao(1, 0, 1)); // ALTERA_TITULO_PAGAR 0
    EXPECT_FALSE(TituloAbreParaEdicao(0, 1, 9)); // no parameter row
    EXPECT_TRUE(TituloAbreParaEdicao(1, 1, 2));  // ALTERA_TITULO_PAGAR 1
}

} // namespace

namespace {

TEST_F(Registro, TheUsersRestrictionsHoldInTheRecord)
{
    // The restriction is stored after registro was built and still takes effect. It forbids
    // updates and deletes and leaves inserts allowed.
    db.exec(QStringLiteral("INSERT INTO torva.restricao_usuario (usuario, no_insert, no_update, no_delete)"
                           " VALUES ('%1', 0, 1, 1)").arg(db.cluster().buyer));
    vaiPara(1);
    EXPECT_THROW(registro->Exclui(), cg::Abort);
    // Edit itself is let through; the refusal comes at Grava, so the changed number stays in the
    // buffer and never reaches the table.
    q.Edit();
    campo("NUMERO_TITULO").setAsString(QStringLiteral("PROIBIDO"));
    EXPECT_THROW(registro->Grava(), cg::Abort);
    ASSERT_EQ(recusas.size(), 2);
    EXPECT_EQ(recusas.at(0).text, QStringLiteral("Usuário sem permissão para esta operação!"));
    EXPECT_EQ(recusas.at(1).text, QStringLiteral("Usuário sem permissão para esta operação!"));
    EXPECT_EQ(gravado(QStringLiteral("SELECT numero_titulo FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toString(),
              QStringLiteral("T-1"));
    // The refused save leaves q in edit mode, so the pending change is dropped here.
    q.Cancel();
}

} // namespace
