/*
 * Runs a save dialog through execModal and returns the first selected path; the one FileType picks
 * both the name filter and the default suffix.
 */
#include "platform/ui/SaveAs.h"

#include "platform/ui/Dialogs.h"

#include <QFileDialog>

namespace cg {

namespace {
QString suffix(FileType type)
{
    return type == FileType::Pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
}
} // namespace

QString fileTypeFilter(FileType type)
{
    return type == FileType::Pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha (*.xlsx)");
}

QString chooseSaveFile(QWidget* parent, FileType type, const QString& name, const QString& start)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(fileTypeFilter(type));
    dialog.setDefaultSuffix(suffix(type));
    if (!start.isEmpty())
        dialog.selectFile(start);
    // Accepting with nothing selected counts as a cancel, so first() below is never called on an
    // empty list.
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace cg
