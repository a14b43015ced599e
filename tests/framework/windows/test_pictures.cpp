// Each window of this folder opened offscreen in its main state, its picture saved to
// build/shots/<Unit>.png, and its declared controls checked for readable, unclipped captions.
#include "framework/windows/C_DetailGrid2.h"
#include "framework/windows/C_DetailGrid5.h"
#include "framework/windows/C_EntryGrid2.h"
#include "framework/windows/C_EntryGrid5.h"
#include "framework/windows/C_Single_Form.h"
#include "framework/windows/C_Single_Form5.h"
#include "framework/dialogs/U_AutenticaSenha.h"
#include "framework/dialogs/U_Erro.h"
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QTest>
#include <functional>

namespace {


// Pairs a picture name with a function that builds the window, so each window is created only when
// its turn comes.
struct Picture {
    const char* unit;
    std::function<std::unique_ptr<QWidget>()> make;
};

TEST(Pictures, EveryWindowOpensReadable)
{
    // Declared first so that it outlives every window made below.
    cgtest::UiFixture t;
    // TF_EntryGrid5 and TF_DetailGrid5 each appear twice, under the name of their base and under
    // their own, which gives two separate pictures.
    const Picture pictures[] = {
        {"U_Erro", [] {
             auto w = std::make_unique<TF_Erro>();
             // Filled directly, since the window is shown here without an error to translate.
             w->Memo1->setPlainText(QStringLiteral("Registro já cadastrado.\nVerifique o código informado."));
             return w;
         }},
        {"U_LoginOrdemCompra", [] { return std::make_unique<TF_LoginOrdemCompra>(); }},
        // The bases' own forms, as their plainest descendants show them.
        {"C_Login", [] { return std::make_unique<TCF_Login>(); }},
        {"C_EntryGridBase", [] {
             auto w = std::make_unique<TF_EntryGrid5>();
             w->setWindowTitle(QStringLiteral("Raças"));
             // VALUES supplies the rows without a table. The quoted column names keep their
             // capitals and accent; unquoted ones would be folded to lower case.
             w->MainTable->SQL().setText(QStringLiteral(
                 "SELECT * FROM (VALUES (1, 'Nelore'), (2, 'Angus'), (3, 'Brahman')) AS r (\"Código\", \"Nome\")"));
             return w;
         }},
        {"C_DetailGridBase", [] { return std::make_unique<TF_DetailGrid5>(); }},
        {"U_AutenticaSenha", [] {
             auto w = std::make_unique<TF_AutenticaSenha>();
             w->edtEmail->setText(QStringLiteral("comprador@example.com"));
             return w;
         }},
        {"C_Single_Form5", [] { return std::make_unique<TF_Single_Form5>(); }},
        {"C_Single_Form", [] { return std::make_unique<TF_Single_Form>(); }},
        {"C_EntryGrid5", [] {
             auto w = std::make_unique<TF_EntryGrid5>();
             w->setWindowTitle(QStringLiteral("Lista"));
             w->MainTable->SQL().setText(QStringLiteral("SELECT 'Nelore' AS nome"));
             return w;
         }},
        {"C_EntryGrid2", [] { return std::make_unique<TF_EntryGrid2>(); }},
        {"C_DetailGrid5", [] { return std::make_unique<TF_DetailGrid5>(); }},
        {"C_DetailGrid2", [] { return std::make_unique<TF_DetailGrid2>(); }},
    };
    for (const Picture& p : pictures) {
        // Adds the unit to a failure message, as all windows pass through the same checks.
        SCOPED_TRACE(p.unit);
        std::unique_ptr<QWidget> w = p.make();
        w->show();
        // Captions can be measured and the picture taken only once the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        cgtest::expectCaptionsFit(*w);
        // An empty result means that no picture was saved.
        EXPECT_FALSE(cgtest::saveShot(*w, QString::fromLatin1(p.unit)).isEmpty());
        // Closed before the next one opens, so that two windows never stand on screen together.
        w->close();
    }
}

} // namespace
