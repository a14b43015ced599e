// Installments of a payable title: their numbers and due dates, and the generation against the
// real test cluster with the questions scripted.
#include "payables/core/ParcelasTitulo.h"
#include "platform/db/Database.h"
#include "tests/payables/core/TitulosFixture.h"
#include "platform/db/RoundTrips.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Day first, then month, as in the dates of the messages. The default year 2024 is a leap year,
// which is why February ends on the 29th in the expected dates.
QDate dia(int d, int m, int y = 2024) { return QDate(y, m, d); }

TEST(Parcelas, NumbersFollowTheSourcesInstallment)
{
    // In "123-1/2024" the 1 is the installment and "/2024" is kept as a suffix. Without a dash,
    // the part after the slash is taken as the installment, so "123/2024" goes on as "123-2025".
    // In "A-7-B/C" the 7 counts up and the rest is joined again with a slash. A lone "5" is all
    // installment with nothing before it, hence "-6".
    const struct {
        const char* origem;
        const char* primeira;
        const char* segunda;
    } casos[] = {
        {"123-1/2024", "123-2/2024", "123-3/2024"},
        {"123/2024", "123-2025", "123-2026"},
        {"123-", "123-2", "123-3"},
        {"ABC-X", "ABC-1", "ABC-2"},
        {"A-7-B/C", "A-8/B/C", "A-9/B/C"},
        {"5", "-6", "-7"},
    };
    for (const auto& c : casos) {
        const NumeroTitulo numero = DivideNumeroTitulo(QString::fromUtf8(c.origem));
        // No installment counts as 0, so the first new one is 1, as in "ABC-X" to "ABC-1". "123-"
        // goes on with 2, so for it the division must already have supplied 1.
        const qint64 n = numero.parcela.value_or(0);
        EXPECT_EQ(NumeroParcela(numero, n + 1), QString::fromUtf8(c.primeira)) << c.origem;
        EXPECT_EQ(NumeroParcela(numero, n + 2), QString::fromUtf8(c.segunda)) << c.origem;
    }
}

TEST(Parcelas, DueDatesByMode)
{
    // Every 30 days from 10/01/2024.
    EXPECT_EQ(VencimentoParcela(PrazoParcela::ProjecaoDias, dia(10, 1), 1, 30), dia(9, 2));
    // Each date is counted from the base date, not from the previous installment: 10/01 plus 2 x
    // 30 days is 10/03, as February has 29 days here.
    EXPECT_EQ(VencimentoParcela(PrazoParcela::ProjecaoDias, dia(10, 1), 2, 30), dia(10, 3));
    EXPECT_EQ(VencimentoParcela(PrazoParcela::ProjecaoDias, dia(10, 1), 3, 30), dia(9, 4));
    // Whole months from the last day of January: each month's last day.
    EXPECT_EQ(VencimentoParcela(PrazoParcela::DiaFixo, dia(31, 1), 1, 0), dia(29, 2));
    // The interval passed is 0 and plays no part in this mode. Counting from 31/01 each time also
    // keeps the short February from pulling March back to the 29th.
    EXPECT_EQ(VencimentoParcela(PrazoParcela::DiaFixo, dia(31, 1), 2, 0), dia(31, 3));
    EXPECT_EQ(VencimentoParcela(PrazoParcela::DiaFixo, dia(31, 1), 3, 0), dia(30, 4));
    EXPECT_EQ(SomaMeses(dia(29, 2), 1), dia(31, 3)); // a month's last day stays the last day
    // 30/01 is not the last day of its month. It becomes 29/02 just because February has no 30th,
    // so the day is cut down to fit.
    EXPECT_EQ(SomaMeses(dia(30, 1), 1), dia(29, 2));
    EXPECT_EQ(SomaMeses(dia(15, 11), 3), dia(15, 2, 2025));
    // A fixed date ignores both the installment number and the interval: the third installment is
    // due on the base date itself.
    EXPECT_EQ(VencimentoParcela(PrazoParcela::DataFixa, dia(10, 1), 3, 30), dia(10, 1));
}

// Three source titles for three cases. Title 1 has cost lines of 600 and 400 that add up to its
// 1000. Title 2 comes from invoice 50, worth 3000. Title 3 has a species that requires a cost
// distribution, but its lines add up to 900 against 1000.
struct Geracao : TitulosFixture {
    void SetUp() override
    {
        // The sequence is set to 100 at the end, so the first generated title gets key 101. The
        // tests rely on this when they pick out generated rows with a key above 100.
        db.exec(QStringLiteral(
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, obrigatorio_rateio_custo_pagar)"
            " VALUES (1, 'DUP', 0), (2, 'RAT', 1);"
            "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Agropecuária Boa Vista');"
            "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, valor_total) VALUES (50, 3000);"
            "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
            " codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,"
            " data_vencimento, valor, codigo_indice, origem, multa, observacao, sequencial_nota_entrada)"
            " VALUES (1, 1, 1, 123, 1, '123-1/2024', '2024-01-01', '2024-01-10', '2024-01-10', 1000, 1, 'D', 20,"
            "         'Primeira parcela', NULL),"
            "        (2, 1, 1, 123, 1, 'NF-1', '2024-01-01', '2024-01-10', '2024-01-10', 1000, 1, 'M', 0, NULL, 50),"
            "        (3, 1, 1, 123, 2, 'R-1', '2024-01-01', '2024-01-10', '2024-01-10', 1000, 1, 'D', 0, NULL, NULL);"
            "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
            " codigo_objeto_custo, valor, codigo_empenho, origem)"
            " VALUES (901, 1, 10, 600, 7, 'D'), (902, 1, 11, 400, NULL, 'D'), (903, 3, 10, 900, NULL, 'D');"
            "SELECT setval('torva_fin.sq_titulo_pagar', 100);"));
        conecta(QStringLiteral("parcelas_dono"));
    }
    // Returns each row as one text with its columns joined by spaces, a null column giving an
    // empty piece. A failing statement is reported with its text and gives an empty list, so the
    // caller's comparison still runs.
    QStringList rows(const QString& sql)
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            r << cols.join(u' ');
        }
        return r;
    }
    int titulos() { return rows(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar")).value(0).toInt(); }
    // The quantity is text, as typed, so that bad input can be tested too. Mode and interval keep
    // their initial values, which act as a projection of every 30 days, as the due dates in the
    // first generation test show.
    PedidoParcelas pedido(qint64 chave, const QString& quantidade)
    {
        PedidoParcelas p;
        p.chaveOrigem = chave;
        p.quantidade = quantidade;
        p.dataBase = dia(10, 1);
        return p;
    }
};

TEST_F(Geracao, ThreeInstallmentsWithTheirCostLinesInOneRun)
{
    // Questions and messages are scripted in the order in which they will come up: the
    // confirmation first, the success message after the titles are written.
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
    const GeracaoParcelas feito = GeraParcelas(pedido(1, QStringLiteral("3")), perguntas);
    EXPECT_EQ(feito.recusa, std::nullopt);
    EXPECT_EQ(feito.geradas, 3);
    // Three keys drawn after 100 are 101, 102 and 103, and the last one is reported.
    EXPECT_EQ(feito.ultimaChave, 103);
    EXPECT_FALSE(dataBase.InTransaction());

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT sequencial_titulo_pagar, numero_titulo, to_char(data_vencimento, 'DD/MM/YYYY'),"
                  " to_char(data_vencimento_original, 'DD/MM/YYYY'), valor, origem, multa, observacao,"
                  " situacao_aprovacao, usuario_criacao = upper(CAST(:buyer AS text))"
                  " FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 100 ORDER BY 1")
                  .replace(QStringLiteral(":buyer"), QLatin1Char('\'') + db.cluster().buyer + QLatin1Char('\''))),
              (QStringList{"101 123-2/2024 09/02/2024 09/02/2024 1000 D 20 Primeira parcela N true",
                           "102 123-3/2024 10/03/2024 10/03/2024 1000 D 20 Primeira parcela N true",
                           "103 123-4/2024 09/04/2024 09/04/2024 1000 D 20 Primeira parcela N true"}));
    // Each installment's two cost lines add up to its value, the commitment copied.
    EXPECT_EQ(rows(QStringLiteral("SELECT sequencial_titulo_pagar, count(*), sum(valor), max(codigo_empenho)"
                                  " FROM torva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar > 100"
                                  " GROUP BY 1 ORDER BY 1")),
              (QStringList{"101 2 1000 7", "102 2 1000 7", "103 2 1000 7"}));

    // A second "&OK": the first number exists, nothing more is written.
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    // The source title is unchanged, so the same numbers are worked out again, and "123-2/2024"
    // already exists for this supplier, species and company. The check comes after the
    // confirmation, which is why that is scripted once more but no success message is.
    const GeracaoParcelas segunda = GeraParcelas(pedido(1, QStringLiteral("3")), perguntas);
    EXPECT_EQ(segunda.recusa, cg::Refusal::warning(QStringLiteral("Operação não permitida! Já existe um título a pagar "
                                                                  "com este mesmo número, fornecedor, espécie e empresa!"),
                                                   QStringLiteral("Edit1")));
    EXPECT_EQ(segunda.ultimaChave, 0);
    // The three seeded titles and the three of the first run.
    EXPECT_EQ(titulos(), 6);
    EXPECT_FALSE(dataBase.InTransaction());
}

// However many installments, the generation costs the same few round trips (both sessions'
// statements, transaction control and savepoints counted), and each installment's cost lines still
// add up to its value.
TEST_F(Geracao, AnyNumberOfInstallmentsTakesTheSameRoundTrips)
{
    // Empty on the first pass, as there is nothing to compare with yet; afterwards it holds the
    // count of the previous pass.
    std::optional<quint64> viagens;
    int numero = 0;
    for (const int quantidade : {1, 24, 300}) {
        // Each pass renames the source to "L1-0", "L2-0" and "L3-0". Without a new prefix the
        // second pass would produce "L1-1" again and be refused as a duplicate.
        db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET numero_titulo = 'L%1-0' WHERE sequencial_titulo_pagar = 1")
                    .arg(++numero));
        perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
        perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
        // Read after the renaming, so that the difference covers the generation alone.
        const quint64 antes = cg::RoundTripsAll();
        const GeracaoParcelas feito = GeraParcelas(pedido(1, QString::number(quantidade)), perguntas);
        const quint64 agora = cg::RoundTripsAll() - antes;
        EXPECT_EQ(feito.geradas, quantidade);
        // The source ends in 0, so the last installment number equals the quantity: "L3-300" in
        // the third pass.
        EXPECT_EQ(feito.ultimoNumero, QStringLiteral("L%1-%2").arg(numero).arg(quantidade));
        // The upper limit catches a generation that is costly from the start; the comparison with
        // the previous pass catches one that grows with the quantity.
        EXPECT_LE(agora, 6u) << quantidade;
        if (viagens) {
            EXPECT_EQ(agora, *viagens) << quantidade;
        }
        viagens = agora;
    }
    // Numbers travel as values, whatever characters they hold.
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET numero_titulo = 'Q\"\\,{x} ''y-0' WHERE sequencial_titulo_pagar = 1"));
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
    // The source number now holds a double quote, a backslash, a comma, braces and a single quote,
    // characters with a meaning in SQL text or array notation. The new numbers must differ from it
    // just in the final digit.
    EXPECT_EQ(GeraParcelas(pedido(1, QStringLiteral("2")), perguntas).geradas, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT numero_titulo FROM torva_fin.titulo_pagar WHERE numero_titulo LIKE 'Q%' ORDER BY 1")),
              (QStringList{QStringLiteral("Q\"\\,{x} 'y-0"), QStringLiteral("Q\"\\,{x} 'y-1"),
                           QStringLiteral("Q\"\\,{x} 'y-2")}));
    // The seeded titles plus the four successful runs, 330 in all.
    EXPECT_EQ(titulos(), 3 + 1 + 24 + 300 + 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar > 100"
                                  " AND t.valor <> (SELECT sum(c.valor) FROM torva_fin.custo_titulo_pagar c"
                                  " WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar)")),
              QStringList{"0"});
}

TEST_F(Geracao, TheLastInstallmentTakesTheRestOfTheInvoice)
{
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
    PedidoParcelas p = pedido(2, QStringLiteral("2"));
    // Whole months from 31/01 give the last days of February and March, 29/02 and 31/03.
    p.prazo = PrazoParcela::DiaFixo;
    p.dataBase = dia(31, 1);
    const GeracaoParcelas feito = GeraParcelas(p, perguntas);
    EXPECT_DOUBLE_EQ(feito.valorUltima, 1000); // 3000 - (1000 + 1000)
    EXPECT_EQ(rows(QStringLiteral("SELECT numero_titulo, to_char(data_vencimento, 'DD/MM/YYYY'), valor, origem"
                                  " FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 100 ORDER BY 1")),
              (QStringList{"NF-2 29/02/2024 1000 M", "NF-3 31/03/2024 1000 M"}));

    // Two more on the same invoice: the rest is 0, so the last keeps the title's value.
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
    // The numbers go on from the source title, so it is renamed to the last one generated and the
    // next two become NF-4 and NF-5. Left as NF-1, it would lead to NF-2, which already exists.
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET numero_titulo = 'NF-3' WHERE sequencial_titulo_pagar = 2"));
    p.dataBase = dia(31, 3);
    EXPECT_DOUBLE_EQ(GeraParcelas(p, perguntas).valorUltima, 1000);
}

// The order of the checks shows in what is scripted. Where no confirmation is expected, the
// refusal has to come before the question; where one is, the refusal comes after a "yes". The
// title count at the end covers all of these requests at once.
TEST_F(Geracao, RefusedRequestsWriteNothing)
{
    // No count, or not a whole number: refused before the question.
    for (const QString& texto : {QString(), QStringLiteral(" "), QStringLiteral("2,5"), QStringLiteral("dois")})
        EXPECT_EQ(GeraParcelas(pedido(1, texto), perguntas).recusa,
                  cg::Refusal::error(QStringLiteral("Digite a quantidade de parcelas !"), QStringLiteral("Edit1")));
    // These are whole numbers, so they pass the first check, but they ask for no installment. The
    // answer is an information message and not an error.
    for (const QString& texto : {QStringLiteral("0"), QStringLiteral("-2")})
        EXPECT_EQ(GeraParcelas(pedido(1, texto), perguntas).recusa,
                  cg::Refusal::information(QStringLiteral("Nenhuma parcela foi gerada!"), QStringLiteral("Edit1")));
    // Intervals and counts whose last due date a date up to 9999 cannot hold: refused before the
    // question, never wrapped into another interval.
    const QString alemDe9999 = QStringLiteral("Com %1 parcelas a partir de 10/01/2024 o último vencimento passaria de "
                                              "31/12/9999: reduza a quantidade ou o intervalo.");
    // 4294967326 is 2^32 + 30 and would turn into an interval of 30 if cut to 32 bits; the twenty
    // nines do not fit in 64 bits either. 3652059 is the largest interval allowed, so that row is
    // refused for its last due date and points to the quantity field. In the DiaFixo row the
    // quantity alone is too large: 96000 months are 8000 years, and 2024 + 8000 is past 9999.
    const struct {
        const char* quantidade;
        const char* intervalo;
        PrazoParcela prazo;
        std::optional<cg::Refusal> recusa;
    } limites[] = {
        {"2", "4294967326", PrazoParcela::ProjecaoDias,
         cg::Refusal::error(QStringLiteral("O intervalo de 4294967326 dias entre as parcelas está fora do permitido "
                                           "(de -3652059 a 3652059 dias)."), QStringLiteral("Edit2"))},
        {"2", "99999999999999999999", PrazoParcela::ProjecaoDias,
         cg::Refusal::error(QStringLiteral("'99999999999999999999' não é um valor inteiro válido."), QStringLiteral("Edit2"))},
        {"2", "3652059", PrazoParcela::ProjecaoDias, cg::Refusal::error(alemDe9999.arg(2), QStringLiteral("Edit1"))},
        {"1000", "3000", PrazoParcela::ProjecaoDias, cg::Refusal::error(alemDe9999.arg(1000), QStringLiteral("Edit1"))},
        {"1000", "-3000", PrazoParcela::ProjecaoDias, cg::Refusal::error(alemDe9999.arg(1000), QStringLiteral("Edit1"))},
        {"96000", "30", PrazoParcela::DiaFixo, cg::Refusal::error(alemDe9999.arg(96000), QStringLiteral("Edit1"))},
        {"3000", "900", PrazoParcela::ProjecaoDias, std::nullopt}, // up to 9416: asked
    };
    for (const auto& l : limites) {
        SCOPED_TRACE(std::string(l.quantidade) + " x " + l.intervalo);
        PedidoParcelas p = pedido(1, QString::fromLatin1(l.quantidade));
        p.intervalo = QString::fromLatin1(l.intervalo);
        p.prazo = l.prazo;
        // Only the row within the limits gets as far as the question. It is answered "no" so that
        // its 3000 installments are not written.
        if (!l.recusa)
            perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), false);
        // What a declined question returns: an information refusal that carries no text and just
        // names the field to go back to.
        const cg::Refusal desistiu{cg::MessageKind::Information, {}, QStringLiteral("Edit1"), {}};
        EXPECT_EQ(GeraParcelas(p, perguntas).recusa, l.recusa ? *l.recusa : desistiu);
    }

    // No to the question.
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), false);
    EXPECT_EQ(GeraParcelas(pedido(1, QStringLiteral("2")), perguntas).geradas, 0);

    // A forecast needs its collection place and issue date.
    PedidoParcelas previsao = pedido(1, QStringLiteral("2"));
    // Both the place and the issue date are missing here, and the place is the one reported. The
    // date is asked for only once the place has been filled in.
    previsao.previsao = true;
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    EXPECT_EQ(GeraParcelas(previsao, perguntas).recusa,
              cg::Refusal::error(QStringLiteral("É necessário informar a Empresa Local!  "), QStringLiteral("EditEmpresaLocal")));
    previsao.empresaLocal = QStringLiteral("1");
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    EXPECT_EQ(GeraParcelas(previsao, perguntas).recusa,
              cg::Refusal::error(QStringLiteral("É necessário informar data de Emissão!  "), QStringLiteral("cxDateEdit2")));

    // A species that requires a distribution whose lines do not add up.
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    // Title 3's species makes the distribution compulsory, so 900 against 1000 stops the
    // generation. The message names no field to return to, unlike the refusals above.
    EXPECT_EQ(GeraParcelas(pedido(3, QStringLiteral("2")), perguntas).recusa,
              cg::Refusal::error(QStringLiteral("O total do rateio custo ( 900,00 ) não confere com o \r\n"
                                                "valor do título ( 1.000,00 ) !")));
    EXPECT_EQ(titulos(), 3);
}

// The source is the invoice title with origin "M" and local company 1. The new title gets origin
// "P" and the typed company 7 and issue date instead, while its number still follows the source,
// from NF-1 to NF-2.
TEST_F(Geracao, AForecastTakesTheTypedPlaceAndIssueDate)
{
    perguntas.expectConfirm(QStringLiteral("Confirma a criação das parcelas?"), true);
    perguntas.expectTell(QStringLiteral("Parcelas geradas com sucesso !"));
    PedidoParcelas p = pedido(2, QStringLiteral("1"));
    p.previsao = true;
    p.empresaLocal = QStringLiteral("7");
    p.dataEmissao = dia(5, 1);
    // With a fixed date the single installment is due on the base date, 10/01/2024.
    p.prazo = PrazoParcela::DataFixa;
    // As an ordinary installment this one would take the rest of the invoice, 3000 - 1000 = 2000;
    // the expected value of 1000 shows that this step is left out for a forecast.
    EXPECT_EQ(GeraParcelas(p, perguntas).geradas, 1);
    // A forecast is not the invoice's rest: it keeps the title's value.
    EXPECT_EQ(rows(QStringLiteral("SELECT numero_titulo, origem, codigo_empresa_local, to_char(data_emissao, 'DD/MM/YYYY'),"
                                  " to_char(data_vencimento, 'DD/MM/YYYY'), valor FROM torva_fin.titulo_pagar"
                                  " WHERE sequencial_titulo_pagar > 100")),
              (QStringList{"NF-2 P 7 05/01/2024 10/01/2024 1000"}));
}

} // namespace
