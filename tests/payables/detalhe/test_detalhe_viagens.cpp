// The round trips of opening a title for change from the list: an entry-invoice title that is one
// of 12 installments, with 5 cost lines, a modality and payments, costs no more statements than one
// with a single line, installment and no payment, and at most the budget; a wallet already current
// writes nothing.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "tests/payables/TitulosDemo.h"
#include "tests/payables/detalhe/TitulosViagens.h"

#include <QSqlQuery>

namespace {

constexpr quint64 kOrcamento = 45;

struct Viagens : cgtest::TitulosDemo {
    void SetUp() override
    {
        TitulosDemo::SetUp();
        RegistraJanelasTituloPagar();
        db.exec(cgtest::SqlTitulosViagens(db.cluster().buyer));
    }
    void TearDown() override
    {
        TF_Titulo_Pagar::FabricaDetalhe = nullptr;
        TF_Titulo_Pagar::EmiteRecibos = nullptr;
        TitulosDemo::TearDown();
    }
    qint64 chave(const char* numero)
    {
        QSqlQuery s(connection);
        s.exec(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_fin.titulo_pagar WHERE numero_titulo = '%1'")
                   .arg(QString::fromLatin1(numero)));
        return s.next() ? s.value(0).toLongLong() : 0;
    }
    // Statements from "&Altera" until the window shows, and those of its whole showing.
    quint64 abre(TF_Titulo_Pagar& lista, qint64 titulo)
    {
        lista.Lista->AbrePorChave(titulo);
        quint64 ate = 0;
        const quint64 antes = dataBase->StatementCount();
        script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
            ate = dataBase->StatementCount() - antes;
            static_cast<TF_Titulo_Pagar_Detalhe&>(d).B_Sair->click();
        });
        lista.B_Altera->click();
        return ate;
    }
};

TEST_F(Viagens, OpeningForChangeStaysWithinItsBudgetWhateverTheTitleHolds)
{
    TF_Titulo_Pagar lista;
    const qint64 grande = chave("RT-1/12"), pequeno = chave("RT-S");
    // The first showings bring the wallets up to date.
    abre(lista, grande);
    abre(lista, pequeno);
    const quint64 grandeViagens = abre(lista, grande), pequenoViagens = abre(lista, pequeno);
    ASSERT_GT(pequenoViagens, 0u);
    EXPECT_LE(grandeViagens, kOrcamento);
    EXPECT_LE(grandeViagens, pequenoViagens);
    std::printf("statements until shown: large %llu, small %llu\n", static_cast<unsigned long long>(grandeViagens),
                static_cast<unsigned long long>(pequenoViagens));
}

} // namespace
