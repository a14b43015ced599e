// The server's updated value of a stored title (PKG_TITULO_PAGAR.VALOR_ATUALIZADO, which the list
// shows) against the detail window's own computation, over a table of titles and days.
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/ValorTitulo.h"
#include "platform/db/Query.h"
#include "tests/payables/core/TitulosFixture.h"

namespace {

// Stores a table of titles and asks for the updated value of each on a given day twice, from the
// server function and from CalculaValorAtualizado. Both answers are compared with a literal amount
// and not merely with each other, so an error common to both would still show. The same
// TermosTitulo supplies the inserted row and the argument of the local computation, and the
// position in the table, counted from 1, is the title's key.
QDate dia(int d, int m) { return QDate(2024, m, d); }

// Gives a quoted ISO literal, or an unquoted NULL for an unset date, so that "no discount date"
// and "not settled" reach the server as NULL.
QString data(const QDate& d) { return d.isValid() ? u'\'' + d.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL"); }

struct ValorServidor : TitulosFixture {};

TEST_F(ValorServidor, ServerAndWindowAgree)
{
    TermosTitulo base;
    base.valor = 1000;
    base.multa = 20;
    base.moraDiaria = 1;
    base.dataVencimentoOriginal = dia(2, 3); // a Saturday
    base.descTipoDesconto = QStringLiteral("$");
    // Copies base before changing it, so a case holds only its own differences and leaves the
    // others alone.
    const auto com = [&](auto muda) {
        TermosTitulo t = base;
        muda(t);
        return t;
    };
    // On 05/03 the base title gives 1000 + 20 + 3 × 1 = 1023. With a rebate only one discount
    // counts: on 27/02 a discount dated 01/03 gives 1000 - 50 - 10 = 940, but one dated 26/02 has
    // expired, so four days at 3 apply and give 938. Fixed interest and the slip fee are added
    // even before the due date: 1000 + 7 + 5 = 1012. A settled title is worth 0.
    const struct {
        TermosTitulo termos;
        QDate hoje;
        double esperado;
    } casos[] = {
        {base, dia(4, 3), 1000},  // the Monday after: counted from that Monday
        {base, dia(5, 3), 1023},  // the Tuesday: fine and three days from the Saturday
        {base, dia(18, 3), 1034}, // a Monday two weeks later: 14 days from the shifted Monday
        {com([](TermosTitulo& t) { t.desconto = 10; t.descTipoDesconto = QStringLiteral("%"); t.dataDesconto = dia(1, 3); }),
         dia(1, 3), 900},
        {com([](TermosTitulo& t) { t.desconto = 10; t.dataDesconto = dia(1, 3); }), dia(1, 3), 990},
        {com([](TermosTitulo& t) { t.desconto = 10; t.dataDesconto = dia(29, 2); }), dia(1, 3), 1000},
        {com([](TermosTitulo& t) { t.descontoDiario = 2; }), dia(26, 2), 990},
        {com([](TermosTitulo& t) { t.abatimento = 50; t.desconto = 10; t.dataDesconto = dia(1, 3); t.descontoDiario = 3; }),
         dia(27, 2), 940},
        {com([](TermosTitulo& t) { t.abatimento = 50; t.desconto = 10; t.dataDesconto = dia(26, 2); t.descontoDiario = 3; }),
         dia(27, 2), 938}, // four days of daily discount
        {com([](TermosTitulo& t) { t.valorJuros = 7; t.taxaBoleto = 5; }), dia(1, 3), 1012},
        {com([](TermosTitulo& t) { t.dataBaixa = dia(3, 3); }), dia(5, 3), 0},
    };
    QString linhas;
    int chave = 0;
    for (const auto& c : casos) {
        const TermosTitulo& t = c.termos;
        // Each arg() fills the lowest placeholder left, so the order of the calls must match the
        // column list of the INSERT below. The first one is the comma between rows, empty for the
        // first row. The discount type is "%" or "$" in the window but 'P' or 'V' in the table.
        linhas += QStringLiteral("%1(%2, %3, %4, %5, %6, %7, %8, '%9', %10, %11, %12, %13, %14)")
                      .arg(linhas.isEmpty() ? QString() : QStringLiteral(", "))
                      .arg(++chave)
                      .arg(t.valor).arg(t.abatimento).arg(t.multa).arg(t.moraDiaria).arg(t.valorJuros).arg(t.desconto)
                      .arg(t.descTipoDesconto == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V"))
                      .arg(t.descontoDiario).arg(t.taxaBoleto)
                      .arg(data(t.dataVencimentoOriginal), data(t.dataDesconto), data(t.dataBaixa));
    }
    db.exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, valor, abatimento, multa, mora_diaria,"
                           " valor_juros, desconto, tipo_desconto, desconto_diario, taxa_boleto, data_vencimento_original,"
                           " data_desconto, data_baixa) VALUES ") + linhas);
    conecta(QStringLiteral("valor_dono"));
    auto q = consultaTitulos(QStringLiteral("SELECT PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:CHAVE, CAST(:HOJE AS timestamp))"));
    // Counts from the start again, so that each case meets the key it was inserted with.
    chave = 0;
    for (const auto& c : casos) {
        ++chave;
        // The one query serves all cases: it is closed, given new parameters and opened again,
        // which runs the function anew.
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
        q->ParamByName(QStringLiteral("HOJE")).setAsDate(c.hoje);
        q->Open();
        EXPECT_DOUBLE_EQ(q->Fields(0).AsFloat(), c.esperado) << "servidor, caso " << chave;
        EXPECT_DOUBLE_EQ(CalculaValorAtualizado(c.termos, c.hoje), c.esperado) << "janela, caso " << chave;
    }
}

} // namespace
