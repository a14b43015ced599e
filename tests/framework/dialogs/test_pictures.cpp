// Each dialog of this folder opened offscreen in its main state (the lookups over real rows), its
// picture saved to build/shots/<Unit>.png and its captions checked for clipping.
#include "framework/windows/C_Consult_Form5.h"
#include "framework/dialogs/C_Filter.h"
#include "framework/dialogs/C_Filter5.h"
#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_FiltroGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/dialogs/C_PesquisaGlobal5Report.h"
#include "framework/windows/C_Print_Form5.h"
#include "framework/dialogs/U_Listagem.h"
#include "framework/dialogs/U_Listagem5.h"
#include "framework/dialogs/U_Preview.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"
#include "framework/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/dialogs/U_RelatorioExportar.h"
#include "framework/dialogs/U_AutenticaSenha.h"
#include "framework/dialogs/U_Erro.h"
#include "framework/dialogs/U_LoginFaturamento.h"
#include "platform/core/Errors.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QTest>
#include <functional>
#include <tuple>

namespace {


// Opens the dialogs offscreen and checks how they look and where they appear. The modal ones are
// driven by a script: a lambda registered beforehand receives the window while the call that
// opened it is still blocked, takes the picture and then closes the window so that the call can
// return. This helper is the common step, and a failed check in it is reported under the unit's
// name while the lambda still goes on to close its window. The first tests read a small table made
// by the fixture, the placement test opens each dialog from a separate calling window, and the
// listing test feeds its reports from rows in memory.
void shoot(QWidget& w, const char* unit)
{
    SCOPED_TRACE(unit);
    cgtest::expectCaptionsFit(w);
    EXPECT_FALSE(cgtest::saveShot(w, QString::fromLatin1(unit)).isEmpty());
}

// Built as a local object by the tests rather than through TEST_F, so each test that declares one
// gets its own table and its own dialog script.
struct Dialogs : cgtest::UiFixture {
    Dialogs()
    {
        // The table is created in the public schema by name, while the lookups select from plain
        // especie. The grant to PUBLIC lets them read it whichever role their connection uses.
        db.exec(QStringLiteral(
            "CREATE TABLE public.especie (codigo numeric, descricao varchar(40), ativo numeric);"
            "INSERT INTO public.especie VALUES (1, 'BOI GORDO', 1), (2, 'VACA GORDA', 1), (3, 'NOVILHA', 0);"
            "GRANT ALL ON public.especie TO PUBLIC;"));
    }
};

// Each lookup sits in its own block, so it is destroyed before the next one is built.
TEST(Pictures, LookupsShowTheirRows)
{
    Dialogs t;
    const QString sql = QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\" FROM especie");
    {
        TF_PesquisaGlobal5 p;
        // Has to be registered before Open, which blocks until the window closes. The click on
        // Cancel at the end of the lambda is what lets Open return; its result does not matter
        // here.
        t.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
            shoot(d, "C_PesquisaGlobal5");
            static_cast<TF_PesquisaGlobal5&>(d).B_Cancela->click();
        });
        p.Open(sql, 1, 2, 3, pgWordSearch);
    }
    {
        TF_PesquisaGlobal2 p;
        t.script->expectWindow(QStringLiteral("F_PesquisaGlobal2"), [](QDialog& d) {
            shoot(d, "C_PesquisaGlobal2");
            static_cast<TF_PesquisaGlobal2&>(d).B_Cancela->click();
        });
        p.Open(sql, 1, 2, 1, pgWordSearch);
    }
    {
        TF_PesquisaGlobal p;
        // This lookup takes its statement through its Query instead of as an argument to Open.
        // With WordSearch set, the first showing searches for %%, which matches any description,
        // so the picture shows all three rows.
        p.Query->SQL().setLines({QStringLiteral("select codigo, descricao from especie"),
                                 QStringLiteral("where descricao like :wordsearch")});
        p.WordSearch = true;
        t.script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
            shoot(d, "C_PesquisaGlobal");
            static_cast<TF_PesquisaGlobal&>(d).B_Cancela->click();
        });
        p.Open();
    }
    {
        TF_PesquisaGlobal5Report p;
        // The statement names ativo, which turns on the filter by situation. It starts with active
        // rows only, so the picture shows two of the three rows: NOVILHA has ativo 0.
        p.parametrosPesquisa.Sql = QStringLiteral("SELECT 0 sel, codigo, descricao, ativo FROM especie ORDER BY codigo");
        p.parametrosPesquisa.utilizaMultiplasSelecao = true;
        t.script->expectWindow(QStringLiteral("F_PesquisaGlobal5Report"), [](QDialog& d) {
            shoot(d, "C_PesquisaGlobal5Report");
            static_cast<TF_PesquisaGlobal5Report&>(d).B_Cancela->click();
        });
        p.Open();
    }
}

// These windows are shown without a modal loop, so no script is needed and the test itself waits,
// takes the picture and closes.
TEST(Pictures, EveryOtherDialogOpensReadable)
{
    Dialogs t;
    struct Picture {
        const char* unit;
        // A factory rather than a ready window: each one is built when its turn comes and
        // destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Picture pictures[] = {
        {"C_Filter", [] { return std::make_unique<TFilter>(); }},
        {"C_Filter5", [] { return std::make_unique<TFilter5>(); }},
        {"C_FiltroGlobal", [] { return std::make_unique<TF_FiltroGlobal>(); }},
        {"C_FiltroGlobal2", [] { return std::make_unique<TF_FiltroGlobal2>(); }},
        {"C_Consult_Form5", [] { return std::make_unique<TF_Consult_Form5>(); }},
        {"C_Print_Form5", [] { return std::make_unique<TF_Print_Form5>(); }},
        {"U_RelatorioExportar", [] { return std::make_unique<TF_RelatorioExportar>(); }},
        {"U_ProcessarContabilizacaoInconsistencia", [] {
             auto w = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
             // The query is opened before the window is handed over, so the picture is taken with
             // its dataset active.
             w->Q_Inconsistencia->Open();
             return w;
         }},
    };
    for (const Picture& p : pictures) {
        std::unique_ptr<QWidget> w = p.make();
        w->show();
        // show() only asks for the window; the wait makes sure it is exposed before it is measured
        // and painted. Being an ASSERT, a window that never appears ends the test and the
        // remaining ones get no picture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        shoot(*w, p.unit);
        w->close();
    }
}

// Every dialog of the framework opens where the user is, although it belongs to the library's
// hidden root window: over the window that called it (its centre inside the caller's rectangle),
// and those placed in the middle of the screen exactly there, the error window among them. A
// picture of each over its caller goes to build/shots/<Unit>.placed.png.
TEST(Pictures, DialogsOpenOverTheirCaller)
{
    Dialogs t;
    // Stands for the library's hidden root. It is the Qt parent of the dialogs below, while the
    // caller is parent to none of them, so a dialog placed merely by its parent can be told from
    // one placed over the window in use.
    QWidget root(nullptr, Qt::Window);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    QWidget caller;
    caller.setObjectName(QStringLiteral("caller"));
    cgtest::showCallingWindow(caller);

    // The listing is given the address of these rows, so they are declared first and outlive it.
    cg::report::TableRowSource dados({QStringLiteral("CODIGO")}, {});
    dados.addRow({1});
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(&dados, {ColunaGrade{QStringLiteral("Código"), QStringLiteral("CODIGO"), 60}});

    const QString sql = QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\" FROM especie");
    // Shows a dialog modally, as its callers do.
    const auto modal = [](auto dialog) {
        // Captures the factory by copy, because the parameter of modal is gone by the time this
        // runs. The unique_ptr deletes the dialog as soon as the modal call returns; a deleted
        // child leaves its parent's list, so root does not delete it again.
        return [dialog](QWidget* root) {
            std::unique_ptr<QDialog> d(dialog(root));
            cg::execModal(*d);
        };
    };
    struct Placed {
        const char* unit;
        const char* window;   // its class
        bool screenCentre;    // placed in the middle of the screen, else over its caller
        // Creates the dialog under root and returns only when it has been closed, so the
        // expectation must already be in place.
        std::function<void(QWidget* root)> open;
    };
    const Placed dialogs[] = {
        {"C_PesquisaGlobal5", "TF_PesquisaGlobal5", false,
         [&](QWidget* root) { TF_PesquisaGlobal5(root).Open(sql, 1, 2, 3, pgWordSearch); }},
        {"C_PesquisaGlobal2", "TF_PesquisaGlobal2", true,
         [&](QWidget* root) { TF_PesquisaGlobal2(root).Open(sql, 1, 2, 1, pgWordSearch); }},
        {"C_PesquisaGlobal", "TF_PesquisaGlobal", true, [](QWidget* root) {
             TF_PesquisaGlobal p(root);
             p.Query->SQL().setLines({QStringLiteral("select codigo, descricao from especie"),
                                      QStringLiteral("where descricao like :wordsearch")});
             p.WordSearch = true;
             p.Open();
         }},
        {"C_PesquisaGlobal5Report", "TF_PesquisaGlobal5Report", false, [](QWidget* root) {
             TF_PesquisaGlobal5Report p(root);
             p.parametrosPesquisa.Sql = QStringLiteral("SELECT 0 sel, codigo, descricao, ativo FROM especie");
             p.parametrosPesquisa.utilizaMultiplasSelecao = true;
             p.Open();
         }},
        {"C_Filter", "TFilter", false, modal([](QWidget* r) { return new TFilter(r); })},
        {"C_Filter5", "TFilter5", false, modal([](QWidget* r) { return new TFilter5(r); })},
        {"C_FiltroGlobal", "TF_FiltroGlobal", true, modal([](QWidget* r) { return new TF_FiltroGlobal(r); })},
        {"C_FiltroGlobal2", "TF_FiltroGlobal2", true, modal([](QWidget* r) { return new TF_FiltroGlobal2(r); })},
        {"C_Consult_Form5", "TF_Consult_Form5", true, modal([](QWidget* r) { return new TF_Consult_Form5(r); })},
        {"C_Print_Form5", "TF_Print_Form5", false, modal([](QWidget* r) { return new TF_Print_Form5(r); })},
        {"U_RelatorioExportar", "TF_RelatorioExportar", true,
         modal([](QWidget* r) { return new TF_RelatorioExportar(r); })},
        {"U_ProcessarContabilizacaoInconsistencia", "TF_ProcessarContabilizacaoInconsistencia", true,
         modal([](QWidget* r) { return new TF_ProcessarContabilizacaoInconsistencia(r); })},
        {"C_Login", "TCF_Login", false, modal([](QWidget* r) { return new TCF_Login(r); })},
        {"U_LoginOrdemCompra", "TF_LoginOrdemCompra", false,
         modal([](QWidget* r) { return new TF_LoginOrdemCompra(r); })},
        {"U_LoginFaturamento", "TF_LoginFaturamento", false,
         modal([](QWidget* r) { return new TF_LoginFaturamento(r); })},
        {"U_AutenticaSenha", "TF_AutenticaSenha", true, modal([](QWidget* r) { return new TF_AutenticaSenha(r); })},
        // Opened maximised: it fills the caller's screen.
        {"U_Preview", "TF_Preview", true, [&](QWidget* root) { TF_Preview(root).Execute(listagem.Relatorio()); }},
        {"U_Erro", "TF_Erro", true,
         [](QWidget* root) { TF_Erro(root).Translate(cg::Error(QStringLiteral("Registro já cadastrado."))); }},
    };
    for (const Placed& d : dialogs) {
        SCOPED_TRACE(d.unit);
        // Matches by class name, unlike the lookup test above, which uses names such as
        // F_PesquisaGlobal5.
        t.script->expectWindow(QString::fromLatin1(d.window), [&](QDialog& w) {
            cgtest::expectOver(w, caller);
            // An extra condition, not an alternative: a dialog centred on the screen must also lie
            // over the caller.
            if (d.screenCentre)
                cgtest::expectScreenCentred(w);
            cgtest::saveScreenShot({&caller, &w}, QString::fromLatin1(d.unit) + QStringLiteral(".placed"));
            w.reject();
            // Hiding a QDialog also ends its modal loop, so a dialog still visible after reject()
            // cannot keep open() from returning.
            if (w.isVisible())
                w.hide();
        });
        d.open(&root);
        // The next dialog is called from the same window.
        caller.activateWindow();
        (void)QTest::qWaitForWindowActive(&caller); // as far as the platform activates windows
    }
}

// The listings in their preview, and their first pages as printed.
TEST(Pictures, ListingsAndTheirPreview)
{
    cg::report::TableRowSource dados({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("PESO")}, {});
    // Values keep their own types: row 40 is the integer 40, the text "BOI GORDO 40" and the
    // number 490.5.
    for (int i = 1; i <= 40; ++i)
        dados.addRow({i, QStringLiteral("BOI GORDO %1").arg(i), 450.5 + i});
    QList<ColunaGrade> colunas;
    // Only the first element names std::tuple; the others are converted to its type, two const
    // char* and an int.
    for (auto [campo, titulo, largura] : {std::tuple{"CODIGO", "Código", 60}, {"DESCRICAO", "Descrição", 220},
                                          {"PESO", "Peso", 80}}) {
        ColunaGrade c;
        c.campo = QString::fromLatin1(campo);
        // The titles hold accents, so they must be read as UTF-8: as Latin-1 the two bytes of "ó"
        // would become two characters. The field names are plain ASCII.
        c.titulo = QString::fromUtf8(titulo);
        c.largura = largura;
        colunas << c;
    }
    // This test builds no Dialogs object and so needs its own script, which turns whatever it
    // reports into a test failure.
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    {
        TF_Listagem5 l;
        l.setTitulo(QStringLiteral("Listagem de Espécies"));
        l.CriaRelatorio(&dados, colunas);
        // Renders the first page, index 0, straight from the generated report, without going
        // through the preview.
        EXPECT_TRUE(cg::report::renderImage(l.Relatorio().generate(), 0, 60).save(
            cgtest::shotPath(QStringLiteral("U_Listagem5"))));
        script->expectWindow(QStringLiteral("TF_Preview"), [](QDialog& d) {
            // The preview opens maximised; the state is cleared first so that the fixed size below
            // takes effect and the picture has the same dimensions on different screens.
            d.setWindowState(Qt::WindowNoState);
            d.resize(900, 640);
            shoot(d, "U_Preview");
            static_cast<TF_Preview&>(d).B_Sair->click();
        });
        l.Visualiza();
    }
    // The older listing gets the same rows and columns as the one above, so the two pictures can
    // be compared.
    TF_Listagem velha;
    velha.setTitulo(QStringLiteral("Listagem de Espécies"));
    velha.CriaRelatorio(&dados, colunas);
    EXPECT_TRUE(cg::report::renderImage(velha.Relatorio().generate(), 0, 60).save(
        cgtest::shotPath(QStringLiteral("U_Listagem"))));
}

} // namespace
