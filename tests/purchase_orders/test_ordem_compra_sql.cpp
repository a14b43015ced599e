// The order record of the list: which orders it reads, what it shows of them and how it writes them.
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/OrdemCompraReferencia.h"

#include <set>
#include <utility>

namespace {

// Company 1 with line 7 (and line 8), owner 10 and adviser 11; orders of line 7 at days -15, -14,
// 0 (two), +14 and +15 from today, one of line 8 and one reception order today.
const char* const kBase =
    "SELECT setval('torva_pec.sq_ordem_compra_gado', 99);"
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, dias_limite_abate) VALUES (1, 30);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
    " (10, 100, 'Pecuarista Um da Silva Sauro', 'F', '123.456.789-09', 1), (11, 110, 'Assessor Um', 'F', NULL, 1);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia) VALUES (1, 10, 'S');"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (3, 10, 'Fazenda');"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
    " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
    " tipo_registro) VALUES"
    " (50, 'PE', 1, 7, 3, 10, 11, current_date - 15, 1, 1, 'C'), (51, 'FE', 1, 7, 3, 10, 11, current_date - 14, 1, 1, 'C'),"
    " (52, 'AP', 1, 7, 3, 10, 11, current_date, 1, 1, 'C'), (53, 'CA', 1, 7, 3, 10, 11, current_date, 1, 1, 'C'),"
    " (54, 'RE', 1, 7, 3, 10, 11, current_date + 14, 1, 1, 'C'), (55, 'AC', 1, 7, 3, 10, 11, current_date + 15, 1, 1, 'C'),"
    " (56, 'PE', 1, 8, 3, 10, 11, current_date, 1, 1, 'C'), (60, 'PE', 1, 7, 3, 10, 11, current_date, 1, 1, 'R')";

// Runs the order list's SQL and its update statements against a seeded database. SetUp loads the
// base rows and wires the query to its update object, abre binds company, line and period and
// opens it, and chaves and texto read the result back. The tests share one dataset and its cursor,
// so each read depends on where the last First, Next or Locate left it. Writes stay in the query's
// cache until ApplyUpdates sends them, and the tests then commit on the database itself.
struct OrdemSql : ::testing::Test {
    cgtest::UiFixture ui{true};
    // Reads through SqlOrdemCompra and writes through atualizacao; every test works on this one
    // cursor.
    cg::Query lista;
    cg::UpdateSQL atualizacao;

    void SetUp() override
    {
        // The seed moves the order sequence to 99 first, beyond the seeded ids 50 to 60, so a
        // number drawn from it does not collide with them.
        exec(QString::fromUtf8(kBase));
        lista.setDatabaseName(QStringLiteral("Data_Base"));
        lista.SQL().setLines(SqlOrdemCompra());
        PreparaAtualizacaoOrdemCompra(atualizacao);
        lista.setUpdateObject(&atualizacao);
        // With cached updates on, Post and Delete only change the local record set. Nothing
        // reaches the table before ApplyUpdates, so a test that skips it would read its old rows.
        lista.setCachedUpdates(true);
    }
    // Splits at every semicolon, including one inside a literal or a function body, so only
    // scripts whose semicolons all end statements may come through here.
    void exec(const QString& sql)
    {
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ui.query(s)->ExecSQL();
    }
    void abre(double linha = 7)
    {
        const PeriodoCalendario p = periodoCalendario(QDate::currentDate());
        lista.Close();
        ParametrosListaOrdemCompra(lista, 1, linha, p.inicio, p.fim);
        lista.Open();
    }
    // Walks the list from the first row and returns number and day position, as in "53/1" for the
    // second order of its day. The cursor ends past the last row, so a caller must Locate before
    // it reads fields with texto.
    QStringList chaves()
    {
        QStringList r;
        for (lista.First(); !lista.Eof(); lista.Next())
            r << lista.FieldByName(QStringLiteral("Número Ordem Compra")).AsString() + u'/' +
                     lista.FieldByName(QStringLiteral("campo_resource")).AsString();
        return r;
    }
    QString texto(const char* campo) { return lista.FieldByName(QString::fromUtf8(campo)).AsString(); }
};

TEST_F(OrdemSql, ListsTheLinesOrdersFourteenDaysAroundTheChosenDateInDayPositions)
{
    abre();
    // Days -14 to +14 inclusive, by slaughter date and number; the two of today at positions 0 and 1.
    EXPECT_EQ(chaves(), (QStringList{"51/0", "52/0", "53/1", "54/0"}));
    // Order 56 now joins today's orders and takes position 2 after 52 and 53. The reception order
    // 60 stays out even with every line chosen.
    abre(0); // every line
    EXPECT_EQ(chaves(), (QStringList{"51/0", "52/0", "53/1", "56/2", "54/0"}));
    // Order 51 has no items and no forecast for its day, so the total reads 0 rather than empty
    // and the schedule status falls back to P. The unanswered negotiation is shown as Pendente.
    lista.Locate(QStringLiteral("Número Ordem Compra"), 51);
    EXPECT_EQ(texto("Descrição Situação"), QStringLiteral("Fechada"));
    EXPECT_EQ(texto("PREVIDENCIA"), QStringLiteral("Segurado Especial"));
    EXPECT_EQ(texto("SITUACAO_ESCALA_OC"), QStringLiteral("P"));
    EXPECT_EQ(texto("Valor Total"), QStringLiteral("0"));
    EXPECT_EQ(texto("DESCR_SIT_NEGOCIACAO_M_FUTURO"), QStringLiteral("Pendente"));
}

TEST_F(OrdemSql, ASavedOrderIsReadBackWithItsDisplayNamesAndKeepsWhatOnlyTheInsertWrites)
{
    abre();
    lista.Append();
    // Fills the new record's defaults before the test sets its own fields. The values read back
    // below as type C, status PE and VALOR_ICMS 1 are not assigned in the test, and the position
    // among today's orders shows that the slaughter date is today.
    PreencheNovaOrdem(lista, 1, 7);
    lista.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(3);
    lista.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(10);
    lista.FieldByName(QStringLiteral("CABECA")).setAsFloat(12);
    // Pecuarista is a display name joined in by the select. The text typed here must be dropped by
    // the insert, and the reread below shows the name of owner 10 instead.
    lista.FieldByName(QStringLiteral("Pecuarista")).setAsString(QStringLiteral("never written"));
    // A fixed date given at insert time, which the later modify must leave standing.
    lista.FieldByName(QStringLiteral("DATA_APROVACAO")).setAsDate(QDate(2026, 1, 2));
    lista.Post();
    // The number is already in the record after Post, before anything is sent. It is kept here
    // because the list is closed and reopened, and the order has to be found again by its key.
    const double numero = lista.FieldByName(QStringLiteral("Número Ordem Compra")).AsFloat();
    // ApplyUpdates sends the cached insert, CommitUpdates empties the cache so the row is not sent
    // twice, and the database commit then ends the transaction. The modify and the delete below
    // follow the same order.
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();

    abre();
    ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), numero));
    EXPECT_EQ(texto("Pecuarista"), QStringLiteral("Pecuarista Um da Silva Sauro"));
    EXPECT_EQ(texto("TIPO_REGISTRO"), QStringLiteral("C"));
    EXPECT_EQ(texto("VALOR_ICMS"), QStringLiteral("1"));
    EXPECT_EQ(texto("Situação"), QStringLiteral("PE"));
    EXPECT_EQ(texto("campo_resource"), QStringLiteral("2")); // after orders 52 and 53 of today
    EXPECT_EQ(texto("DATA_APROVACAO"), QStringLiteral("02/01/2026"));

    // The modify leaves the key's companions alone: approval date and user and the line.
    lista.Edit();
    lista.FieldByName(QStringLiteral("DATA_APROVACAO")).Clear();
    lista.FieldByName(QStringLiteral("USUARIO_APROVACAO")).setAsString(QStringLiteral("OUTRO"));
    lista.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(8);
    lista.FieldByName(QStringLiteral("Observação")).setAsString(QStringLiteral("alterada"));
    lista.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).setAsString(QStringLiteral("motivo"));
    lista.Post();
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();
    // Starts at FROM so that the stored values and, after the delete, the row count can be asked
    // of the same order with different select lists.
    const QString onde = QStringLiteral(" FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1").arg(numero);
    // concat_ws skips NULL arguments, so five columns give four parts here: the approval user was
    // never inserted and must still be NULL. Had the modify written it, OUTRO would appear between
    // date and line; had it cleared the date, that part would vanish.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT concat_ws('|', observacao, justificativa_cancelamento, to_char(data_aprovacao, 'YYYY-MM-DD'),"
                                          " usuario_aprovacao, id_linha_producao)") + onde).toString(),
              QStringLiteral("alterada|motivo|2026-01-02|7"));

    // The cursor still stands on the order just modified, so this deletes that row and no seeded
    // one.
    lista.Delete();
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*)") + onde).toInt(), 0);
}

// The card text is the planner's markup of the order, written by the server as the list writes it
// for a saved order; names holding markup characters read as typed.
TEST_F(OrdemSql, CardTextAndDocumentFollowTheOrder)
{
    // Gives each order its own mix: 51 a property with its own CNPJ and no future-market deal, 52
    // an accepted one, 53 a refused one without adviser or heads, 54 an unanswered one with an
    // owner lacking a document. The function answers by order number, and its body holds no
    // semicolon, so exec can split the script.
    exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION pkg_ordem_compra_monitoramento.status_monitoramento(p_id_ordem_compra_gado double precision)"
        " RETURNS text LANGUAGE sql AS $$ SELECT CASE p_id_ordem_compra_gado::int WHEN 51 THEN 'Liberado' WHEN 52 THEN 'Bloqueado' WHEN 53 THEN 'Em Análise'"
        " WHEN 54 THEN 'Outro' END $$;"
        "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
        " (12, 120, 'A_B <b>& \"Cia\"</b> Agropecuária Longa', 'J', '11222333000181', 1),"
        " (13, 130, 'Curto', 'F', '1234567890', 1), (14, 140, 'Sem Documento', 'F', NULL, 1);"
        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cnpj_propriedade) VALUES"
        " (4, 12, 'Com CNPJ', '99.888.777/0001-66');"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 12, id_entidade_acessor = 13,"
        " negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'A' WHERE id_ordem_compra_gado = 52;"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 13, id_entidade_acessor = NULL, cabeca = NULL,"
        " negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'R' WHERE id_ordem_compra_gado = 53;"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 14, negociacao_mercado_futuro = 1,"
        " situacao_negociacao_m_futuro = NULL, cabeca = 40 WHERE id_ordem_compra_gado = 54;"
        "UPDATE torva_pec.ordem_compra_gado SET id_propriedade_rural = 4, id_entidade_proprietario = 12,"
        " negociacao_mercado_futuro = 0 WHERE id_ordem_compra_gado = 51"));
    abre();
    // The card's lines: the monitoring banner, number, owner and adviser cut with their prefix to 25
    // characters, heads, and the future-market banner by the producer's answer.
    const auto banner = [](const char* cores, const char* texto) {
        // cores carries all attributes of the font tag, because the monitoring banner sets
        // background and text colour while the future-market banner sets the background alone.
        return QStringLiteral("<p align=\"center\"><b><font %1>%2</font></b></p>").arg(QLatin1String(cores), QString::fromUtf8(texto));
    };
    // The cut comes before the escaping. "Pec: " takes 5 of the 25 characters and the next 20 of
    // the name end at the A of Agropecuária; each entity such as &lt; counts as the one character
    // it replaces. Escaping first would shorten the name and could split an entity.
    const QString pecuarista = QStringLiteral("Pec: A_B &lt;b&gt;&amp; &quot;Cia&quot;&lt;/b&gt; A");
    // One order's expected card, line by line, and its document. Order 51 shows that the
    // property's CNPJ goes before the owner's document; 52 falls back to the owner's 14 digits,
    // formatted. A missing adviser or head count leaves the prefix alone on its line, and a status
    // outside the known ones, Outro on 54, reads as Não Solicitado.
    struct Caso {
        int numero;
        QStringList cartao;
        const char* documento;
    } casos[] = {
        {51, {banner("bgcolor=\"#C0C0C0\" color=\"#008000\"", "Liberado"), QStringLiteral("O.C: Nº 51"), pecuarista,
              QStringLiteral("Ass: Assessor Um"), QStringLiteral("Cabeças: 1")},
         "99.888.777/0001-66"},
        {52, {banner("bgcolor=\"#C0C0C0\" color=\"#FF0000\"", "Bloqueado"), QStringLiteral("O.C: Nº 52"), pecuarista,
              QStringLiteral("Ass: Curto"), QStringLiteral("Cabeças: 1"), banner("bgcolor=\"#9EBD79\"", "Mercado Futuro")},
         "11.222.333/0001-81"},
        {53, {banner("bgcolor=\"#C0C0C0\" color=\"#0000FF\"", "Em Análise"), QStringLiteral("O.C: Nº 53"),
              QStringLiteral("Pec: Curto"), QStringLiteral("Ass: "), QStringLiteral("Cabeças: "),
              banner("bgcolor=\"#BD7176\"", "Mercado Futuro")},
         "012.345.678-90"}, // ten digits: the document's leading zero restored
        {54, {banner("bgcolor=\"#C0C0C0\" color=\"#FFFF00\"", "Não Solicitado"), QStringLiteral("O.C: Nº 54"),
              QStringLiteral("Pec: Sem Documento"), QStringLiteral("Ass: Assessor Um"), QStringLiteral("Cabeças: 40"),
              banner("bgcolor=\"#FFF493\"", "Mercado Futuro")},
         ""},
    };
    // The lines are joined with CR LF and compared whole, so an extra, missing or reordered line
    // fails as well. Order 51 in this way proves that no future-market banner is written when
    // there is no such negotiation.
    for (const Caso& c : casos) {
        ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), c.numero));
        EXPECT_EQ(texto("NUMERO_DESCRICAO_OC"), c.cartao.join(QStringLiteral("\r\n"))) << c.numero;
        EXPECT_EQ(texto("CPF_CNPJ"), QString::fromUtf8(c.documento)) << c.numero;
    }
    lista.Locate(QStringLiteral("Número Ordem Compra"), 52);
    EXPECT_TRUE(texto("NUMERO_DESCRICAO_OC").contains(QStringLiteral("bgcolor=\"#9EBD79\">Mercado Futuro")));
    // Only the start is compared; what follows the dash is left open.
    EXPECT_TRUE(texto("DESCR_SIT_NEGOCIACAO_M_FUTURO").startsWith(QStringLiteral("Aceita - ")));
}

// Beside the base: owners with a company's document (12), a ten-digit one (13), none (14) and one
// without digits (15); properties with a CNPJ (4), distances on one road only (4, 5) or none (6),
// and distances of another company (3); forecasts closed and open on lines 7 and 8. Orders of every
// status share days, properties and owners, one has a slaughter time of day, others have no
// property and owner, no line, no slaughter date, or the property written as 3.0; one is of
// another company.
const char* const kChaves =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'Outra');"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
    " (12, 120, 'Agropecuária Ltda', 'J', '11222333000181', 1), (13, 130, 'Curto', 'F', '1234567890', 1),"
    " (14, 140, 'Sem Documento', 'F', NULL, 1), (15, 150, 'Isento', 'F', 'ISENTO', 1);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia) VALUES (2, 12, 'I');"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cnpj_propriedade) VALUES"
    " (4, 12, 'Com CNPJ', '99.888.777/0001-66'), (5, 13, 'Só Asfalto', NULL), (6, 14, 'Sem Distância', NULL);"
    "INSERT INTO torva_pec.propriedade_rural_distancia (id_propriedade_rural, codigo_empresa, tipo, distancia) VALUES"
    " (3, 1, 'T', 12.5), (3, 1, 'A', 40), (3, 2, 'T', 999), (4, 1, 'T', 7), (5, 1, 'A', 3);"
    "INSERT INTO torva_pec.previsao_escala_abate (id_linha_producao, data_abate, situacao) VALUES"
    " (7, current_date - 1, 'F'), (7, current_date, 'F'), (7, current_date + 1, 'P'), (8, current_date, 'F');"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
    " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
    " tipo_registro, km_frete) VALUES"
    " (70, 'PE', 1, 7, 3, 10, 11, current_date, 5, 1, 'C', 10), (71, 'FE', 1, 7, 3, 10, 11, current_date, 6, 1, 'C', NULL),"
    " (72, 'AP', 1, 7, 4, 12, NULL, current_date - 1, 7, 1, 'C', 3),"
    " (73, 'RE', 1, 7, 5, 13, 11, current_date - 1 + time '10:30', 8, 1, 'C', 0),"
    " (74, 'AC', 1, 7, NULL, NULL, 11, current_date + 1, 9, 1, 'C', NULL),"
    " (75, 'CA', 1, 7, 3.0, 10, 11, current_date + 1, 10, 1, 'C', 1), (76, 'PE', 1, 7, 6, 14, 11, current_date, 11, 1, 'C', 2),"
    " (77, 'FE', 1, 8, 3, 15, 11, current_date, 12, 1, 'C', 4), (78, 'PE', 1, NULL, 4, 12, 11, current_date, 13, 1, 'C', 5),"
    " (79, 'AP', 1, 7, 5, 13, 11, NULL, 14, 1, 'C', 6), (80, 'PE', 2, 7, 3, 10, 11, current_date, 15, 1, 'C', 7);"
    "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
    " quantidade, peso_medio, valor_arroba) VALUES (1, 70, 1, 10, 18.5, 310), (2, 70, 1, 3, 17.25, 305.5), (3, 72, 1, 1, 20, 300);"
    "INSERT INTO torva_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado) VALUES (1, 71), (2, 71), (3, 73)";

// The package functions as the stand-in declares them, each counting its calls in a setting of the
// session.
const char* const kFuncoesContadas =
    "CREATE OR REPLACE FUNCTION pkg_escala_ordem_compra.situacao_previsao_empresa(p_id_linha_producao double precision,"
    " p_data_abate timestamp) RETURNS text LANGUAGE sql STABLE AS $$"
    " SELECT set_config('teste.previsoes', CAST(CAST(current_setting('teste.previsoes') AS int) + 1 AS text), false);"
    " SELECT coalesce((SELECT p.situacao FROM torva_pec.previsao_escala_abate p"
    " WHERE p.id_linha_producao = CAST(p_id_linha_producao AS numeric) AND p.data_abate = date_trunc('day', p_data_abate)), 'P') $$;"
    "CREATE OR REPLACE FUNCTION pkg_propriedade_rural_distanc.distancia_propriedade_rural(p_id_propriedade_rural double precision,"
    " p_codigo_empresa double precision, p_tipo text) RETURNS numeric LANGUAGE sql STABLE AS $$"
    " SELECT set_config('teste.distancias', CAST(CAST(current_setting('teste.distancias') AS int) + 1 AS text), false);"
    " SELECT coalesce((SELECT d.distancia FROM torva_pec.propriedade_rural_distancia d"
    " WHERE d.id_propriedade_rural = CAST(p_id_propriedade_rural AS numeric) AND d.codigo_empresa = CAST(p_codigo_empresa AS numeric)"
    " AND d.tipo = upper(p_tipo)), 0) $$";

// The record's statement returns today's statement's rows and columns in the same order, whatever
// the keys hold (repeated, NULL, written with another scale, a time of day), and reads the forecast
// once per line and date and the distances once per property and company of the chosen orders.
TEST_F(OrdemSql, ReadsTheForecastAndDistancesOncePerKeyAndKeepsTodaysRows)
{
    exec(QString::fromUtf8(kChaves));
    // Sent as one script and not through exec, because the function bodies contain semicolons. In
    // each body the first select raises the counter and the last one gives the function's result.
    ui.db.exec(QString::fromUtf8(kFuncoesContadas));
    const PeriodoCalendario p = periodoCalendario(QDate::currentDate());
    // A parameter set to run both statements with, and the number of rows it must return, so that
    // two equally empty results cannot pass as equal.
    struct Caso {
        const char* nome;
        std::function<void(cg::Query&)> parametros;
        int linhas;
    } casos[] = {
        {"the list's line and days", [&](cg::Query& q) { ParametrosListaOrdemCompra(q, 1, 7, p.inicio, p.fim); }, 11},
        {"every line and date",
         [&](cg::Query& q) {
             // The usual parameters go in first, since the call sets the whole group and the
             // single override must come after it. ABATE at 0 lifts the date limit: orders 50 and
             // 55, and 79 without a date, come in. With 7 base orders and 70 to 79 that makes 17.
             ParametrosListaOrdemCompra(q, 1, 0, p.inicio, p.fim);
             q.ParamByName(QStringLiteral("ABATE")).setAsFloat(0);
         },
         17},
        {"one owner's pending and cancelled",
         [&](cg::Query& q) {
             ParametrosListaOrdemCompra(q, 1, 0, p.inicio, p.fim);
             // Owner 10 has pending or cancelled orders 53, 56, 70 and 75 in the period, hence 4
             // rows; order 50 is also pending but lies a day too early.
             q.ParamByName(QStringLiteral("PROPRIETARIO")).setAsFloat(10);
             // Setting the middle statuses to PE repeats a value already asked for, which narrows
             // the filter to pending and cancelled without changing the statement.
             for (const char* s : {"SITUACAO2", "SITUACAO3", "SITUACAO4", "SITUACAO5"})
                 q.ParamByName(QLatin1String(s)).setAsString(QStringLiteral("PE"));
         },
         4},
    };
    const QStringList referencia{QString::fromUtf8(cgtest::kSqlOrdemCompraReferencia)};
    // Reads a counter from the session's settings, so it must run in the same session as the
    // statement that was counted.
    const auto contador = [&](const char* nome) {
        auto q = ui.query(QStringLiteral("SELECT current_setting('teste.%1')").arg(QLatin1String(nome)));
        q->Open();
        return q->Fields(0).AsInteger();
    };
    // Must run before any counted function is called: current_setting raises an error for a custom
    // setting never set, and the functions cast its text to int. Both settings go in one select.
    const auto zeraContadores = [&] {
        exec(QStringLiteral("SELECT set_config('teste.previsoes', '0', false), set_config('teste.distancias', '0', false)"));
    };
    for (const Caso& c : casos) {
        // Needed even though the reference's calls are not checked, because its functions read the
        // counters too. The second reset then removes those calls from the count.
        zeraContadores();
        const QStringList antes = cgtest::LinhasOrdemCompra(referencia, c.parametros);
        zeraContadores();
        const QStringList agora = cgtest::LinhasOrdemCompra(SqlOrdemCompra(), c.parametros);
        // Taken before the list is opened below, as that runs the statement again and would raise
        // both counters.
        const qint64 previsoes = contador("previsoes"), distancias = contador("distancias");
        // The result carries one line besides the rows, which is taken off here.
        EXPECT_EQ(agora.size() - 1, c.linhas) << c.nome;
        EXPECT_EQ(cgtest::DiferencaLinhas(agora, antes), QString()) << c.nome;

        // One call per distinct key of the rows read.
        lista.Close();
        lista.SQL().setLines(SqlOrdemCompra());
        c.parametros(lista);
        lista.Open();
        // Sets collapse repeated keys, so their sizes are the numbers of calls expected. The date
        // keeps its time of day, so two times on one day are two keys.
        std::set<std::pair<double, QDateTime>> dias;
        std::set<std::pair<double, double>> propriedades;
        // Maps NULL to -1, which no seeded id uses, so that all NULLs count as one key. Comparing
        // as double also makes 3 and 3.0 the same property.
        const auto chave = [&](const char* campo) {
            const cg::Field& f = lista.FieldByName(QString::fromUtf8(campo));
            return f.IsNull() ? -1.0 : f.AsFloat();
        };
        for (lista.First(); !lista.Eof(); lista.Next()) {
            dias.insert({chave("ID_LINHA_PRODUCAO"), lista.FieldByName(QStringLiteral("Data Abate")).AsDateTime()});
            propriedades.insert({chave("ID_PROPRIEDADE_RURAL"), chave("Empresa")});
        }
        EXPECT_EQ(previsoes, qint64(dias.size())) << c.nome;
        // Two calls per key, one for each distance type, T and A. In the first case the rows hold
        // properties 3, 4, 5, 6 and NULL, all of company 1, so 5 keys give 10 calls.
        EXPECT_EQ(distancias, 2 * qint64(propriedades.size())) << c.nome;
    }
}

} // namespace
