/*
 * Answers the questions of an action with modal windows over one parent widget. Plain messages and
 * the list go through the functions of Dialogs.h, while login and justification are handed to
 * callbacks given at construction. Refused or cancelled choices come back as values, such as
 * Cancel or an empty optional; a missing callback throws Error.
 */
#include "platform/ui/DialogQuestions.h"

#include "platform/core/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace cg {

DialogQuestions::DialogQuestions(QWidget* parent, LoginWindow login, JustificationWindow justification)
    : parent_(parent), login_(std::move(login)), justification_(std::move(justification))
{
}

// The cg:: is needed: the bare name would find this one-argument member instead of the free
// function.
bool DialogQuestions::confirm(const QString& text) { return cg::confirm(text, parent_); }

Questions::Answer DialogQuestions::yesNoCancel(const QString& text)
{
    switch (showMessage(text, MessageKind::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        parent_)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any result other than Yes or No counts as Cancel.
    default: return Answer::Cancel;
    }
}

void DialogQuestions::tell(MessageKind kind, const QString& text) { showMessage(text, kind, QMessageBox::Ok, parent_); }

Questions::Login DialogQuestions::login()
{
    // Either callback may be left empty at construction, so it is tested here before the call.
    if (!login_)
        throw Error(QStringLiteral("Não há janela de login para esta operação."));
    return login_(parent_);
}

std::optional<QString> DialogQuestions::justification(const QString& purpose, const QString& current)
{
    if (!justification_)
        throw Error(QStringLiteral("Não há janela de justificativa para esta operação."));
    return justification_(parent_, purpose, current);
}

std::optional<int> DialogQuestions::choose(const QString& title, const QStringList& items)
{
    QDialog janela(parent_);
    janela.setObjectName(QStringLiteral("TF_Escolha"));
    janela.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&janela);
    auto* lista = new QListWidget(&janela);
    lista->setObjectName(QStringLiteral("Lista"));
    lista->addItems(items);
    // An empty list gets no current row, so even OK then ends in nullopt below.
    lista->setCurrentRow(items.isEmpty() ? -1 : 0);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
    layout->addWidget(lista);
    layout->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &janela, &QDialog::accept);
    if (execModal(janela) != QDialog::Accepted || lista->currentRow() < 0)
        return std::nullopt;
    // The result is a zero-based index into items; the list is still alive here because janela
    // owns it until the return.
    return lista->currentRow();
}

} // namespace cg
