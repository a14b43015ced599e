// The title list on the real test cluster: the state boxes, the creator filter, the searched field
// with its operator and typed value, hostile and unconvertible values, the currency columns and
// the whole observation.
#include "payables/core/TituloPagarLista.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSet>
#include <tuple>

namespace {

// The tests drive lista and read the rows back through q, the query the list was built on. The
// list is declared after q so that it is destroyed first and does not outlive its query.
struct Lista : TitulosFixture {
    cg::Query q;
    std::unique_ptr<ListaTitulosPagar> lista;

    void SetUp() override
    {
        // The login in upper case and already wrapped in quotes, ready to be put in place of each
        // %1 below as an SQL text literal.
        const QString buyer = QLatin1Char('\'') + db.cluster().buyer.toUpper() + QLatin1Char('\'');
        // Titles 1, 2, 3, 4 and 8 are the ones the user may see. Titles 5, 6 and 7 each break one
        // condition: creator, species and company. Due and settlement dates are relative to
        // current_date so that each title keeps its state on whatever day the tests run. Adding a
        // visible title changes the expected sets of nearly every test below.
        db.exec(QStringLiteral(
                    "INSERT INTO torva.config_torva (moeda_nacional) VALUES (1);"
                    "INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');"
                    "INSERT INTO torva_fin.cotacao_indice VALUES (2, current_date, 5.25);"
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES"
                    " (1, 'Frigorífico Um', 1), (2, 'Frigorífico Dois', 1), (3, 'Alheio', 1);"
                    "INSERT INTO torva.usuario_empresa VALUES (%1, 1), (%1, 2);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie) VALUES (1, 'DUP'), (2, 'XXX');"
                    "INSERT INTO torva_fin.especie_titulo_usuario VALUES (1, %1);"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES"
                    " (123, 'Boa Vista', 'BV'), (12, 'Doze', 'D'), (4, 'Quatro', 'Q');"
                    "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                    " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, data_emissao,"
                    " data_vencimento, data_baixa, usuario_criacao, origem, observacao) VALUES"
                    // open, not yet due / open, overdue / settled, due in the past / settled, due later
                    " (1, 1, 1, 123, 1, 1, 'A120', 100, current_date - 5, current_date + 5, NULL, %1, 'D', repeat('x', 2000)),"
                    " (2, 1, 1, 12, 1, 1, '12/3', 200, current_date - 9, current_date - 2, NULL, %1, 'D', NULL),"
                    " (3, 2, 2, 123, 1, 1, '312', 300, current_date - 9, current_date - 3, current_date - 1, %1, 'D', NULL),"
                    " (4, 2, 2, 4, 1, 1, 'B-4', 400, current_date - 9, current_date + 3, current_date - 1, %1, 'D', NULL),"
                    // another creator's / a species the user may not use / a company not permitted / in dollars
                    " (5, 1, 1, 123, 1, 1, 'OUTRO', 500, current_date, current_date + 1, NULL, 'OUTRO', 'D', NULL),"
                    " (6, 1, 1, 123, 2, 1, 'ESP', 600, current_date, current_date + 1, NULL, %1, 'D', NULL),"
                    " (7, 3, 3, 123, 1, 1, 'EMP', 700, current_date, current_date + 1, NULL, %1, 'D', NULL),"
                    " (8, 1, 1, 123, 1, 2, 'US', 100, current_date, current_date + 1, NULL, %1, 'D', NULL);")
                    .arg(buyer));
        conecta(QStringLiteral("lista_dono"));
        // The query is given its database by name before the list is built on it.
        q.setDatabaseName(QStringLiteral("Data_Base"));
        lista = std::make_unique<ListaTitulosPagar>(q);
    }

    // Rewinds first, so it can be called again after each search, and leaves the cursor past the
    // last row. A set is returned, so the order of the rows plays no part in the comparisons.
    QSet<qint64> chaves()
    {
        QSet<qint64> r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        return r;
    }
    // Sets the three boxes and leaves field, operator, text and company at their initial values,
    // so the result is a search by state alone.
    static EstadoListaTitulos estado(bool aberto, bool liquidado, bool vencido)
    {
        EstadoListaTitulos e;
        e.pesquisa.aberto = aberto;
        e.pesquisa.liquidado = liquidado;
        e.pesquisa.vencido = vencido;
        return e;
    }
    // Turns all three boxes on, which lets every visible title through, so that the typed text
    // alone narrows the result. The operator is an index into the operators of the chosen field
    // and its meaning changes with the field: index 3 is "=" for the title number but ">" for the
    // value.
    QSet<qint64> busca(int campo, int operador, const QString& texto, int caixa = 0)
    {
        EstadoListaTitulos e = estado(true, true, true);
        e.pesquisa.campo = campo;
        e.operador = operador;
        e.pesquisa.texto = texto;
        e.caixa = caixa;
        lista->Pesquisa(e);
        return chaves();
    }
};

TEST_F(Lista, StateBoxes)
{
    // The boxes are not a plain union. Settled alone gives 3 and 4 and overdue alone gives 2, yet
    // the two together give 2 and 3: titles due before today, settled or not, which leaves out 4
    // because it falls due later. No box ticked gives the same rows as all three.
    const struct {
        bool aberto, liquidado, vencido;
        QSet<qint64> titulos;
    } casos[] = {
        {true, false, false, {1, 8}},       {true, true, false, {1, 3, 4, 8}}, {true, false, true, {1, 2, 8}},
        {false, true, false, {3, 4}},       {false, true, true, {2, 3}},       {false, false, true, {2}},
        {true, true, true, {1, 2, 3, 4, 8}}, {false, false, false, {1, 2, 3, 4, 8}},
    };
    for (const auto& c : casos) {
        lista->Pesquisa(estado(c.aberto, c.liquidado, c.vencido));
        // The three flags are printed side by side on failure, so "101" means open and overdue
        // ticked.
        EXPECT_EQ(chaves(), c.titulos) << c.aberto << c.liquidado << c.vencido;
    }
    // One company; one key in place of the states.
    EstadoListaTitulos e = estado(true, true, true);
    e.pesquisa.empresa = 2;
    lista->Pesquisa(e);
    EXPECT_EQ(chaves(), (QSet<qint64>{3, 4}));
    // Title 3 is settled and overdue; opening by key returns it alone, though title 4 also belongs
    // to the company just searched.
    lista->AbrePorChave(3);
    EXPECT_EQ(chaves(), QSet<qint64>{3});
}

// Title 5 was created by someone else. It stays hidden both when the user has no employee row and
// when the row exists without the viewing right, and appears once the right is 1. The same list
// object is used throughout, so the right has to be looked up again at each search.
TEST_F(Lista, CreatorFilterFollowsTheEmployeeRow)
{
    lista->Pesquisa(estado(true, true, true));
    EXPECT_FALSE(chaves().contains(5));
    db.exec(QStringLiteral("INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username) VALUES (1, 'C', '%1')")
                .arg(db.cluster().buyer));
    lista->Pesquisa(estado(true, true, true));
    EXPECT_FALSE(chaves().contains(5));
    // No condition is needed, because the row inserted above is the only employee this test adds.
    db.exec(QStringLiteral("UPDATE torva_rh.funcionario SET visualizar_titulo_pagar = 1"));
    lista->Pesquisa(estado(true, true, true));
    EXPECT_TRUE(chaves().contains(5));
}

// Each call checks a field, an operator index and a text against the seeded titles. For the due
// date (field 7), index 1 means strictly before: with tomorrow typed, titles 2 and 3 match while
// title 8, due exactly tomorrow, stays out.
TEST_F(Lista, SearchedFieldsOperatorsAndValues)
{
    // Numero_Titulo: Contendo, Iniciado, = (operators of a text field: 0, 1, 3).
    EXPECT_EQ(busca(0, 0, QStringLiteral("12")), (QSet<qint64>{1, 2, 3}));
    // 'A120' and '312' contain 12 but do not begin with it, so only '12/3' is left.
    EXPECT_EQ(busca(0, 1, QStringLiteral("12")), (QSet<qint64>{2}));
    EXPECT_EQ(busca(0, 3, QStringLiteral("12")), QSet<qint64>{});
    // The number is stored as 'B-4' and still found from "b-4": with caixa 0 the typed text is put
    // in upper case before the comparison.
    EXPECT_EQ(busca(0, 3, QStringLiteral("b-4")), QSet<qint64>{4});
    // With caixa 1 the same text no longer becomes upper case, so it does not match 'B-4'.
    EXPECT_EQ(busca(0, 3, QStringLiteral("b-4"), 1), QSet<qint64>{});
    // Supplier code: compared as a number by "=", as its text by "Contendo".
    EXPECT_EQ(busca(10, 3, QStringLiteral("123")), (QSet<qint64>{1, 3, 8}));
    // As text, 12 is contained in supplier 123 and in supplier 12, so title 2 joins the three
    // titles of supplier 123.
    EXPECT_EQ(busca(10, 0, QStringLiteral("12")), (QSet<qint64>{1, 2, 3, 8}));
    // Index 6 acts as "greater than" on numbers: 123 passes, 12 itself and 4 do not. Compared as
    // text, "4" would sort after "12" and title 4 would be let in.
    EXPECT_EQ(busca(10, 6, QStringLiteral("12")), (QSet<qint64>{1, 3, 8}));
    // Value "<=" 200, kept when the company box reopens the list; a later ">" is not written over it.
    EXPECT_EQ(busca(9, 2, QStringLiteral("200")), (QSet<qint64>{1, 2, 8}));
    // Title 8 stays in the "<=" 200 result because its stored value of 100 is compared, not the
    // 525 it is worth after conversion.
    lista->TrocaEmpresa(1);
    EXPECT_EQ(chaves(), (QSet<qint64>{1, 2, 8}));
    // The new search carries no company, so the company 1 chosen just before is dropped and titles
    // 3 and 4 of company 2 can appear.
    EXPECT_EQ(busca(9, 3, QStringLiteral("200")), (QSet<qint64>{3, 4}));
    // Reopening for company 2 must use ">" 200, which keeps 300 and 400. With the earlier "<=" no
    // title of this company would be left.
    lista->TrocaEmpresa(2);
    EXPECT_EQ(chaves(), (QSet<qint64>{3, 4}));
    // Dates typed dd/mm/yyyy; the key.
    EXPECT_EQ(busca(7, 1, QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"))), (QSet<qint64>{2, 3}));
    EXPECT_EQ(busca(1, 0, QStringLiteral("4")), QSet<qint64>{4});
    // Supplier name, any case typed.
    EXPECT_EQ(busca(4, 0, QStringLiteral("oa vis"), 0), QSet<qint64>{});
    // With caixa 2 the text is searched as typed and matches inside "Boa Vista". The call above
    // fails because caixa 0 turns the text into "OA VIS", which does not occur in the mixed-case
    // name.
    EXPECT_EQ(busca(4, 0, QStringLiteral("oa Vis"), 2), (QSet<qint64>{1, 3, 8}));
    // An empty text: only the boxes.
    EXPECT_EQ(busca(9, 0, QStringLiteral("  ")), (QSet<qint64>{1, 2, 3, 4, 8}));
}

TEST_F(Lista, HostileAndUnconvertibleValues)
{
    lista->Pesquisa(estado(true, false, false));
    // A copy of the statement's lines, taken before the hostile searches, to compare their number
    // afterwards.
    const QStringList antes = q.SQL().Lines();
    // A quote and a comment are a value: nothing found, the statement is the same but its switches.
    EXPECT_EQ(busca(0, 3, QStringLiteral("x' or 1=1 --")), QSet<qint64>{});
    EXPECT_EQ(busca(0, 0, QStringLiteral("x' or 1=1 --")), QSet<qint64>{});
    EXPECT_EQ(q.SQL().Lines().size(), antes.size());
    for (const QString& linha : q.SQL().Lines())
        EXPECT_FALSE(linha.contains(QStringLiteral("1=1"))) << linha.toStdString();
    // A text that is no number, or no date: the conversion error, the former rows kept.
    lista->Pesquisa(estado(true, false, false));
    // The open titles, 1 and 8. The failing searches below tick all the boxes and would return
    // more rows if they ran, so an unchanged set shows that they did not.
    const QSet<qint64> anteriores = chaves();
    // (field, operator index, text): the value, the key, the supplier code by "=", two dates.
    for (const auto& [campo, operador, texto] : {std::tuple{9, 0, "abc"}, std::tuple{1, 0, "12a"}, std::tuple{10, 3, "x"},
                                                 std::tuple{6, 0, "31/02/2024"}, std::tuple{7, 0, "hoje"}}) {
        // The supplier code row needs "=" to fail, since "Contendo" would take "x" as text.
        // "31/02/2024" has the right shape but names a day that does not exist.
        EstadoListaTitulos e = estado(true, true, true);
        e.pesquisa.campo = campo;
        e.operador = operador;
        e.pesquisa.texto = QString::fromLatin1(texto);
        EXPECT_THROW(lista->Pesquisa(e), cg::Error) << campo;
        // The conversion has to fail before the open query is touched; otherwise the user would be
        // left with a closed or empty list.
        EXPECT_TRUE(q.Active());
        EXPECT_EQ(chaves(), anteriores) << campo;
    }
}

TEST_F(Lista, ComputedColumns)
{
    lista->AbrePorChave(8);
    // An assertion that stops the test, because the field reads below need a current row.
    ASSERT_EQ(q.RecordCount(), 1);
    // 100 dollars at today's rate of 5.25 make 525 in the national currency.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 525);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat(), 525);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ATUALIZADO_DOLAR")).AsFloat(), 100);
    // The open amount stays in the title's own currency, so it is 100 and not 525.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 100);
    // Today's date and the rate with a decimal comma and three places, so 5.25 is shown as
    // "5,250".
    EXPECT_EQ(q.FieldByName(QStringLiteral("COTACAO_DIA")).AsString(),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 5,250"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CIFRA")).AsString(), QStringLiteral("US$"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("Pendente"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Boa Vista"));
    // The whole observation is read.
    lista->AbrePorChave(1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("OBSERVACAO")).AsString().size(), 2000);
    // Title 1 is in currency 1, the configured national one, so its 100 is not multiplied by any
    // rate.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 100);
}

TEST(CorTitulos, OverdueRedOpenBlueSettledDefault)
{
    // Today is passed in as an argument, so the limits can be tested with fixed dates.
    const QDate hoje(2024, 3, 15);
    EXPECT_EQ(CorDoTitulo({}, hoje.addDays(-1), hoje), CorTitulo::Vermelho);
    // A title due today is not overdue yet; red begins the day after the due date.
    EXPECT_EQ(CorDoTitulo({}, hoje, hoje), CorTitulo::Azul);
    // A settlement date decides before the due date does: nine days past due, but settled, gives
    // the default colour.
    EXPECT_EQ(CorDoTitulo(hoje, hoje.addDays(-9), hoje), CorTitulo::Padrao);
}

} // namespace
