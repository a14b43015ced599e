// The cost of opening a title for change from the list: an entry-invoice title that is one of 12
// installments, with 5 cost lines, a modality and payments, costs no more statements and no more
// round trips than one with a single line, installment and no payment, and at most the statement
// and round-trip budgets (the opening's reads go ahead together: those the title's row gives in
// one trip, those that need one of their answers in the next); a wallet already current writes
// nothing.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/RoundTrips.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/payables/detalhe/TitulosViagens.h"

#include <QSqlQuery>

namespace {

constexpr quint64 kOrcamento = 45;
constexpr quint64 kOrcamentoViagens = 2;

struct Viagens : cgtest::JanelasTitulos {
    void SetUp() override
    {
        JanelasTitulos::SetUp();
        db.exec(cgtest::SqlTitulosViagens(db.cluster().buyer));
    }
    struct Abertura {
        quint64 comandos = 0; // statements of the code
        quint64 viagens = 0;  // round trips to the server, every session counted
    };
    // Statements and round trips from "&Altera" until the window shows.
    Abertura abre(TF_Titulo_Pagar& lista, qint64 titulo)
    {
        lista.Lista->AbrePorChave(titulo);
        Abertura a;
        const quint64 antes = dataBase->StatementCount(), viagensAntes = cg::RoundTripsAll();
        script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
            a = {dataBase->StatementCount() - antes, cg::RoundTripsAll() - viagensAntes};
            static_cast<TF_Titulo_Pagar_Detalhe&>(d).B_Sair->click();
        });
        lista.B_Altera->click();
        return a;
    }
};

TEST_F(Viagens, OpeningForChangeStaysWithinItsBudgetWhateverTheTitleHolds)
{
    TF_Titulo_Pagar lista;
    const qint64 grandeChave = chave("RT-1/12"), pequenoChave = chave("RT-S");
    // The first showings bring the wallets up to date.
    abre(lista, grandeChave);
    abre(lista, pequenoChave);
    const Abertura grande = abre(lista, grandeChave), pequeno = abre(lista, pequenoChave);
    ASSERT_GT(pequeno.comandos, 0u);
    EXPECT_LE(grande.comandos, kOrcamento);
    EXPECT_LE(grande.comandos, pequeno.comandos);
    // Statements that go out together share a round trip: never more trips than statements, and
    // the title's rows add none.
    EXPECT_LE(grande.viagens, grande.comandos);
    EXPECT_LE(grande.viagens, pequeno.viagens);
    EXPECT_LE(grande.viagens, kOrcamentoViagens);
    EXPECT_LE(pequeno.viagens, kOrcamentoViagens);
    std::printf("until shown: large %llu statements, %llu round trips; small %llu statements, %llu round trips\n",
                static_cast<unsigned long long>(grande.comandos), static_cast<unsigned long long>(grande.viagens),
                static_cast<unsigned long long>(pequeno.comandos), static_cast<unsigned long long>(pequeno.viagens));
}

} // namespace
