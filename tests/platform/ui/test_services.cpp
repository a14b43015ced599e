// Dialog service script, slot guard, hourglass and translator.
#include "platform/core/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Translator.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The script reports through a callback, which here collects the messages so that the failures
// themselves can be checked.
TEST(DialogScript, AnswersExpectedPromptsAndReportsEveryOther)
{
    // Declared outside the block because the script makes its last report when it is destroyed,
    // and the list must still exist then.
    QStringList failures;
    {
        cg::DialogScript script([&](const QString& m) { failures << m; });
        // The first expectation carries the answer No, which makes confirm return false. The
        // second is left unmet on purpose, to be reported at the end of the block.
        script->expectMessage(QStringLiteral("Deseja excluir registro?"), QMessageBox::No)
            .expectMessage(QStringLiteral("never shown"));
        EXPECT_FALSE(cg::confirm(QStringLiteral("Deseja excluir registro?")));
        // Not expected: reported and answered with the cautious button.
        EXPECT_EQ(cg::showMessage(QStringLiteral("surprise"), cg::MessageKind::Confirmation,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                  QMessageBox::Cancel);
        // A window that no one expects is reported by its object name and comes back as rejected.
        QDialog w;
        w.setObjectName(QStringLiteral("TF_Other"));
        EXPECT_EQ(cg::execModal(w), QDialog::Rejected);
    }
    // The reports keep their order: the two surprises as they happen, then the unmet expectation
    // on destruction. The size is asserted first because the indexing below relies on it.
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("surprise")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("TF_Other")));
    EXPECT_TRUE(failures[2].contains(QStringLiteral("never shown")));
}

TEST(DialogScript, RunsModalWindowsThroughTheHandler)
{
    // Any report from the script fails this test, including a window that was expected but never
    // run.
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QDialog w;
    w.setObjectName(QStringLiteral("TF_Test"));
    // The window is matched by object name. The handler runs while the dialog is visible, and its
    // accept() gives the result that execModal returns.
    script->expectWindow(QStringLiteral("TF_Test"), [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.accept();
    });
    EXPECT_EQ(cg::execModal(w), QDialog::Accepted);
}

// Exceptions must not travel through Qt's signal emission, so cg::on catches them around each
// slot. An Abort ends the slot silently, and another error goes to the installed handler.
TEST(SlotGuard, RoutesErrorsToTheHandlerAndSwallowsTheAbort)
{
    QStringList seen;
    cg::setErrorHandler([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    QPushButton button;
    int clicks = 0;
    cg::on(&button, &QPushButton::clicked, &button, [&] {
        // The first click throws Abort and leaves no trace, the second throws an Error, so two
        // clicks give one entry in the list.
        ++clicks;
        if (clicks == 1)
            throw cg::Abort();
        throw cg::Error(QStringLiteral("falhou"));
    });
    // The value starts at -1 so that the 0 expected later proves the slot ran with checked =
    // false. It also shows that a throw in the first slot doesn't keep the second from being
    // called.
    struct Receiver : QObject {
        int got = -1;
        void take(bool checked) { got = checked; }
    } receiver;
    cg::on(&button, &QPushButton::clicked, &receiver, &Receiver::take);
    button.click();
    button.click();
    // The handler is global and holds a reference to the local list, so it is removed before the
    // list goes out of scope.
    cg::setErrorHandler({});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seen, QStringList{QStringLiteral("falhou")});
    EXPECT_EQ(receiver.got, 0);
}

// A message shows its text as written, markup included, each carriage return starting a line.
TEST(MessageBox, ShowsOutsideTextLiterallyOnItsLines)
{
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // The message call below blocks in the dialog's own event loop. The timer fires inside that
    // loop, reads the label and accepts the box, which lets the call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // This is the object name Qt itself gives the text label of a message box.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        shown = label->text();
        format = label->textFormat();
        box->accept();
    });
    // The Qt service is called directly, with no script in between, so a real message box opens. A
    // lone CR and a CR LF pair must each give one line feed.
    cg::QtDialogService service;
    service.message(nullptr, cg::MessageKind::Warning, QStringLiteral("Dono <b>A</b> &amp; B\rsegunda\r\nterceira"),
                    QMessageBox::Ok, {});
    EXPECT_EQ(shown, QStringLiteral("Dono <b>A</b> &amp; B\nsegunda\nterceira"));
    EXPECT_EQ(format, Qt::PlainText);
}

// Relies on no handler being installed, which is why the earlier test clears its own. The default
// goes through the dialog service, so the script sees the text, and the exception does not leave
// guarded.
TEST(SlotGuard, DefaultHandlerShowsTheMessage)
{
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script->expectMessage(QStringLiteral("sem tratador"));
    cg::guarded([] { throw cg::Error(QStringLiteral("sem tratador")); });
}

TEST(Hourglass, RestoresTheCursorOnException)
{
    try {
        // The destructor runs while the stack unwinds, before the catch body, so no override
        // cursor is left at the last check.
        cg::Hourglass h;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("x");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Translator, RetranslatesRegisteredWindowsAndFallsBackToPortuguese)
{
    // Set before the captions are registered: registering a caption must already apply the current
    // language, without waiting for a change.
    cg::setCurrentLanguage(cg::Spanish);
    QWidget window;
    auto* sair = new QPushButton(&window);
    auto* grava = new QPushButton(&window);
    auto* tr = new cg::Translations(&window);
    // Texts come in the order Portuguese, Spanish, English. An empty one falls back to Portuguese,
    // so the second button reads "&Grava" in Spanish too.
    tr->caption(sair, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")})
        .caption(grava, {QStringLiteral("&Grava"), {}, {}})
        .message(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                           QStringLiteral("Desea borrar el registro?"),
                                           QStringLiteral("Do you delete record?")});
    EXPECT_EQ(sair->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(grava->text(), QStringLiteral("&Grava"));
    // Changing the language rewrites captions already registered, while a message is looked up
    // when it is asked for.
    cg::setCurrentLanguage(cg::English);
    EXPECT_EQ(sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(tr->text(QStringLiteral("IDS_0")), QStringLiteral("Do you delete record?"));
    // A number that is no known language selects Portuguese, which also leaves the global setting
    // at that value for the tests that follow.
    cg::setCurrentLanguage(7);
    EXPECT_EQ(cg::currentLanguage(), cg::Portuguese);
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair"));
    // An unregistered message gives an empty string, not its identifier.
    EXPECT_EQ(tr->text(QStringLiteral("IDS_9")), QString());
}

// Qt's own texts follow the library's language: the standard buttons of a question.
TEST(Translator, QtStandardButtonsFollowTheLanguage)
{
    const struct {
        int language;
        const char* yes;
        const char* no;
    } cases[] = {{cg::Portuguese, "&Sim", "&Não"}, {cg::Spanish, "&Sí", "&No"}, {cg::English, "&Yes", "&No"}};
    for (const auto& c : cases) {
        // The switch comes before the box is built, so its standard buttons are created with the
        // new texts.
        cg::setCurrentLanguage(c.language);
        QMessageBox box(QMessageBox::Question, {}, {}, QMessageBox::Yes | QMessageBox::No);
        // The mnemonic mark is removed from both sides, so only the words are compared and not
        // where, or whether, an ampersand is placed.
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(c.yes).remove(QLatin1Char('&'))) << c.language;
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(c.no).remove(QLatin1Char('&'))) << c.language;
    }
    // The language is global and the loop ends in English, so Portuguese is put back, with the Qt
    // translations released on both sides of the switch.
    cg::LangDispatcher::instance().releaseQtTranslations();
    cg::setCurrentLanguage(cg::Portuguese);
    cg::LangDispatcher::instance().releaseQtTranslations();
}

} // namespace

// ---- The questions interface of the windows ----------------------------------------------------

#include "platform/ui/DialogQuestions.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// Messages and choices go through the dialog service, where the script answers them. Login and
// justification go to the two callbacks given to the constructor.
TEST(DialogQuestions, AsksThroughTheDialogServiceOverTheWindow)
{
    QStringList failures;
    QWidget janela;
    cg::DialogScript script([&](const QString& m) { failures << m; });
    QString proposito, atual;
    // The second callback records what it receives and returns nothing, which the caller must see
    // as no justification given.
    cg::DialogQuestions q(
        &janela, [](QWidget*) { return cg::Questions::Login{true, QStringLiteral("ana")}; },
        [&](QWidget* pai, const QString& p, const QString& a) -> std::optional<QString> {
            EXPECT_EQ(pai, &janela);
            proposito = p;
            atual = a;
            return std::nullopt;
        });
    // Expectations are queued in the order of the calls below. The two for the same window differ
    // only in their handlers: the first picks a row and accepts, the second rejects.
    script->expectMessage(QStringLiteral("Fechar?"), QMessageBox::Yes)
        .expectMessage(QStringLiteral("Salvar?"), QMessageBox::Cancel)
        .expectMessage(QStringLiteral("Lembrete"))
        .expectWindow(QStringLiteral("TF_Escolha"), [](QDialog& w) {
            w.findChild<QListWidget*>(QStringLiteral("Lista"))->setCurrentRow(2);
            w.accept();
        })
        .expectWindow(QStringLiteral("TF_Escolha"), [](QDialog& w) { w.reject(); });
    EXPECT_TRUE(q.confirm(QStringLiteral("Fechar?")));
    EXPECT_EQ(q.yesNoCancel(QStringLiteral("Salvar?")), cg::Questions::Answer::Cancel);
    q.tell(cg::MessageKind::Information, QStringLiteral("Lembrete"));
    // The result is the zero-based row of the list, so row 2 means "c". A rejected window gives no
    // value, which keeps it apart from choosing row 0.
    EXPECT_EQ(q.choose(QStringLiteral("Escolha"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), 2);
    EXPECT_EQ(q.choose(QStringLiteral("Escolha"), {QStringLiteral("a")}), std::nullopt);
    EXPECT_EQ(q.login().user, QStringLiteral("ana"));
    EXPECT_EQ(q.justification(QStringLiteral("TF_J"), QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(proposito, QStringLiteral("TF_J"));
    EXPECT_EQ(atual, QStringLiteral("x"));
    // Checked explicitly because the destructor would report unmet expectations only after the
    // list had been read.
    script->verify();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A refusal names its control by object name, shows its message and then throws Abort, which a
// guarded slot swallows, so the user sees one message and the action stops.
TEST(DialogQuestions, RefusalIsShownAndFocusesItsControl)
{
    QStringList failures;
    QWidget janela;
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    b->setObjectName(QStringLiteral("DBEdit3"));
    janela.show();
    // Focus starts on the other field, so finding it on the named one proves that it was moved.
    a->setFocus();
    cg::DialogScript script([&](const QString& m) { failures << m; });
    script->expectMessage(QStringLiteral("Informe o pecuarista!"));
    EXPECT_THROW(cg::showRefusal(cg::Refusal::warning(QStringLiteral("Informe o pecuarista!"), QStringLiteral("DBEdit3")),
                                 &janela),
                 cg::Abort);
    // Lets pending events run, so that a focus change still in the queue has taken effect before
    // it is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), b);
    script->verify();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

} // namespace
