#pragma once
// The save-as dialog of every file the library writes for the user (a spreadsheet, a PDF): it
// offers the file's real type ("Planilha (*.xlsx)", "PDF (*.pdf)") and adds the type's extension
// to a name typed without one. It runs through the dialog service, so tests script it by its
// object name.
#include <QString>

class QWidget;

namespace cg {

enum class FileType { Spreadsheet, Pdf };

// The type as the dialog's filter names it.
QString fileTypeFilter(FileType type);

// Asks for the path of a new file of the given type. `name` is the dialog's object name; `start`
// the path it opens on. Returns the chosen path, or an empty text when the user cancels.
QString chooseSaveFile(QWidget* parent, FileType type, const QString& name, const QString& start = {});

} // namespace cg
