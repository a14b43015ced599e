#pragma once
// Text files exchanged with the banks: fixed-length records, one per line, in the Windows-1252 code
// page with CR LF after every line (the last one included).
#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252 text of `texto`; a character the code page lacks becomes "?".
QByteArray bsCodificarWindows1252(const QString& texto);
// Unicode text of Windows-1252 bytes (the five bytes the code page leaves unassigned keep their value).
QString bsDecodificarWindows1252(QByteArrayView bytes);

// The lines of a file's bytes. A byte-order mark selects UTF-8 or UTF-16; without one the bytes are
// Windows-1252. A line ends at CR LF, at a lone CR or at a lone LF; an ending after the last line
// adds no empty line.
QStringList bsSepararLinhas(const QByteArray& conteudo);

// Loads the lines of the file at `caminho`; fails with a message when it cannot be read.
QStringList bsCarregarLinhas(const QString& caminho);

// Writes `linhas` to `caminho`, replacing any file of that name. The file is written aside and put in
// place only when complete, so a failure leaves the old file (or none) and never a part of the new one.
void bsSalvarLinhas(const QString& caminho, const QStringList& linhas);
