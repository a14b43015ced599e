// What the title detail window enables, shows and locks at its opening, by mode, origin, approval
// and configuration.
#include "payables/core/ExibicaoTitulo.h"

#include <gtest/gtest.h>

namespace {

// An empty result means that the rules say nothing about the control, which is not the same as
// false. Tests compare with false to demand a closed control, and test the optional itself to
// demand that nothing was said.
std::optional<bool> H(const ExibicaoTitulo& x, const char* nome)
{
    return x.estado(QString::fromLatin1(nome), Propriedade::Habilitado);
}
std::optional<bool> V(const ExibicaoTitulo& x, const char* nome)
{
    return x.estado(QString::fromLatin1(nome), Propriedade::Visivel);
}
// Same three-way answer for the read-only state. A check written as "not equal to false" accepts
// both an empty result and true, so it rules out just an explicit unlocking.
std::optional<bool> L(const ExibicaoTitulo& x, const char* nome)
{
    return x.estado(QString::fromLatin1(nome), Propriedade::SomenteLeitura);
}

// Builds the input for an advance title with origin "A" and payment approval on. The two flags
// below depend on the mode: the new mode gives inserting, the existing mode with ativa true gives
// editing, and the existing mode with ativa false gives neither, which is plain viewing.
EntradaExibicaoTitulo adiantamento(ModoTitulo modo, bool ativa)
{
    EntradaExibicaoTitulo e;
    e.modo = modo;
    e.ativaOuDesativa = ativa;
    e.inserindo = modo == ModoTitulo::AdiantamentoNovo;
    // Activity counts for an existing advance alone; the new mode sets inserindo whatever ativa
    // holds.
    e.editando = modo == ModoTitulo::AdiantamentoExistente && ativa;
    e.origem = QStringLiteral("A");
    e.aprovacaoPagamento = 1;
    return e;
}

TEST(ExibicaoTitulo, BothAdvanceModesKeepTheirNewButtonAndLockOriginSupplierAndInstallments)
{
    // The three states an advance can open in: inserting, editing and viewing. The checks inside
    // the loop must hold for all three, so they contain nothing that depends on being able to
    // edit.
    for (const auto& [modo, ativa] : {std::pair{ModoTitulo::AdiantamentoNovo, true}, std::pair{ModoTitulo::AdiantamentoExistente, true},
                                      std::pair{ModoTitulo::AdiantamentoExistente, false}}) {
        const ExibicaoTitulo x = ExibicaoDoTitulo(adiantamento(modo, ativa));
        for (const char* nome : {"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"})
            EXPECT_EQ(H(x, nome), false) << nome;
        // The origin the opener made read-only stays so.
        EXPECT_NE(L(x, "RG_Origem"), false);
        // "&Novo" and its menu item stay as the opener left them.
        for (const char* nome : {"B_Novo", "Novo1"}) {
            // EXPECT_FALSE on an optional tests whether it holds a value, not the value. An
            // optional holding false would fail here, so this demands that no state at all is set
            // for the button, neither enabled nor disabled.
            EXPECT_FALSE(H(x, nome)) << nome;
            EXPECT_FALSE(V(x, nome)) << nome;
        }
        EXPECT_EQ(x.legendaNotaEntrada, QStringLiteral("Compensação"));
        EXPECT_EQ(V(x, "p_Total"), true);
    }
    // A new advance title: company editable, the issue date closed.
    const ExibicaoTitulo novo = ExibicaoDoTitulo(adiantamento(ModoTitulo::AdiantamentoNovo, true));
    // Enabled and read-only are separate properties, so an editable field needs both answers:
    // enabled true and read-only false.
    EXPECT_EQ(H(novo, "DBEdit20"), true);
    EXPECT_EQ(L(novo, "DBEdit20"), false);
    EXPECT_EQ(H(novo, "DBDateEdit1"), false);
    EXPECT_EQ(H(novo, "DBEdit7"), true);
}

TEST(ExibicaoTitulo, ModesOriginsAndApprovals)
{
    // One row checks one property of one control. The fields from modo to funcionario are copied
    // into the input by the loop, and the last three say what to ask and what to expect.
    struct Caso {
        const char* nome;
        ModoTitulo modo;
        bool ativa;
        const char* origem;
        const char* situacao;
        int alteraTituloPagar;
        // Left empty when the row gives no employee setting, which stays distinct from 0, an
        // employee who may not redistribute.
        std::optional<int> funcionario;
        const char* controle;
        Propriedade propriedade;
        std::optional<bool> esperado;
    };
    // Neighbouring rows often differ in one input so that the result can be put down to it: the
    // two "DBEdit7" rows have the same mode, origin and situation, and just alteraTituloPagar
    // turns the answer from true to false.
    const Caso casos[] = {
        {"new: the list's new button", ModoTitulo::Novo, true, "D", "", 0, {}, "B_Novo", Propriedade::Visivel, true},
        {"view: no new title", ModoTitulo::Consulta, false, "D", "", 0, {}, "B_Novo", Propriedade::Habilitado, false},
        {"view, company may alter: value open", ModoTitulo::Consulta, false, "D", "A", 1, {}, "DBEdit7", Propriedade::Habilitado, true},
        {"view, company may not: value closed", ModoTitulo::Consulta, false, "D", "A", 0, {}, "DBEdit7", Propriedade::Habilitado, false},
        {"view: memos read-only", ModoTitulo::Consulta, false, "D", "A", 0, {}, "edmObservacao", Propriedade::SomenteLeitura, true},
        {"approved, employee may redistribute", ModoTitulo::Consulta, false, "D", "A", 0, 1, "b_adiciona", Propriedade::Habilitado, true},
        {"approved, employee may not", ModoTitulo::Consulta, false, "D", "V", 0, 0, "b_exclui", Propriedade::Habilitado, false},
        {"contract: new button hidden", ModoTitulo::Edicao, true, "T", "", 0, {}, "B_Novo", Propriedade::Visivel, false},
        {"invoice: supplier closed", ModoTitulo::Edicao, true, "M", "", 0, {}, "b_Fornecedor", Propriedade::Habilitado, false},
        {"payroll: only the electronic memo", ModoTitulo::Edicao, true, "L", "", 0, {}, "edmObservacaoPagEletronico",
         Propriedade::SomenteLeitura, false},
        {"payroll: due date closed", ModoTitulo::Edicao, true, "L", "", 0, {}, "DBDateEdit3", Propriedade::Habilitado, false},
        {"conversion: origin closed", ModoTitulo::Edicao, true, "O", "", 0, {}, "RG_Origem", Propriedade::Habilitado, false},
    };
    for (const Caso& c : casos) {
        EntradaExibicaoTitulo e;
        e.modo = c.modo;
        e.ativaOuDesativa = c.ativa;
        // Both flags come from the mode, so the Consulta rows run with neither inserting nor
        // editing, and the row's ativa reaches ativaOuDesativa alone.
        e.inserindo = c.modo == ModoTitulo::Novo;
        e.editando = c.modo == ModoTitulo::Edicao;
        e.origem = QString::fromLatin1(c.origem);
        e.situacaoAprovacao = QString::fromLatin1(c.situacao);
        e.aprovacaoPagamento = 1;
        e.alteraTituloPagar = c.alteraTituloPagar;
        e.alterarDistribuicao = c.funcionario;
        // The row's label goes into the failure message because all rows share this one assertion.
        EXPECT_EQ(ExibicaoDoTitulo(e).estado(QString::fromLatin1(c.controle), c.propriedade), c.esperado) << c.nome;
    }
}

TEST(ExibicaoTitulo, CurrencyLockedByPaymentsAndTheUnifiedChart)
{
    EntradaExibicaoTitulo e;
    e.editando = true;
    e.origem = QStringLiteral("D");
    e.temBaixas = true;
    e.planoContasUnificado = 1;
    const ExibicaoTitulo x = ExibicaoDoTitulo(e);
    EXPECT_EQ(H(x, "DBEdit4"), false);
    EXPECT_EQ(V(x, "Panel12"), true);
    EXPECT_EQ(x.tituloColunaEmpenho, QStringLiteral("Conta Contábil"));
    // Only the payments flag changes before the second call, so the currency field opening again
    // is due to it. The result x was computed earlier and does not follow e, hence the new call.
    e.temBaixas = false;
    EXPECT_EQ(H(ExibicaoDoTitulo(e), "DBEdit4"), true);
}

} // namespace
