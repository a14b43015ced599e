#pragma once
// Text files exchanged with the banks: fixed-length records, one per line, in the Windows-1252 code
// page with CR LF after every line (the last one included).
#include <QByteArray>
#include <QString>
#include <QStringList>

// The character of one Windows-1252 byte (the five bytes the code page leaves unassigned keep
// their value).
inline char16_t bsCaractereWindows1252(unsigned char b)
{
    // Code points of the bytes 0x80 to 0x9F.
    static constexpr char16_t kFaixa80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : char16_t(b);
}

// The Windows-1252 byte of one character; "?" for a character the code page lacks.
char bsByteWindows1252(char16_t c);
// Windows-1252 text of `texto`; a character the code page lacks becomes "?".
QByteArray bsCodificarWindows1252(const QString& texto);
// Unicode text of Windows-1252 bytes (the five bytes the code page leaves unassigned keep their value).
QString bsDecodificarWindows1252(QByteArrayView bytes);

// The lines of a file's bytes. A byte-order mark selects UTF-8 or UTF-16; without one the bytes are
// Windows-1252. A line ends at CR LF, at a lone CR or at a lone LF; an ending after the last line
// adds no empty line.
QStringList bsSepararLinhas(const QByteArray& conteudo);

// The bytes of the file at `caminho`; fails with a message when it cannot be read.
QByteArray bsCarregarBytes(const QString& caminho);
// Whether the bytes start with a byte-order mark (UTF-8 or UTF-16 text, not Windows-1252).
bool bsTemMarcaDeOrdem(QByteArrayView conteudo);

// Loads the lines of the file at `caminho`; fails with a message when it cannot be read.
QStringList bsCarregarLinhas(const QString& caminho);

// Writes `conteudo` to `caminho` as it stands, replacing any file of that name, by the same rule.
void bsSalvarBytes(const QString& caminho, const QByteArray& conteudo);

// A file written aside, piece by piece, and put in place of `caminho` only by `Concluir`: until
// then any file of that name stays as it was, and a writer destroyed without concluding removes
// what it wrote. The new file keeps the permissions of the file it replaces; through a link, the
// file the link leads to is replaced and the link stays. It is not synced to disk: a bank file is
// made again from its titles, and waiting for the disk would cost more than writing it.
class bsArquivoNovo {
public:
    explicit bsArquivoNovo(QString caminho);
    ~bsArquivoNovo();
    bsArquivoNovo(const bsArquivoNovo&) = delete;
    bsArquivoNovo& operator=(const bsArquivoNovo&) = delete;

    // Fails with the file's name and the reason when the bytes cannot be written.
    void Escrever(const char* bytes, qsizetype tamanho);
    void Concluir();

private:
    [[noreturn]] void falhar(int erro);
    QString caminho_;
    QByteArray destino_;    // the file replaced (past any link), in the file system's encoding
    QByteArray provisorio_; // the aside file's path, beside it
    int fd_ = -1;
};
// Writes `linhas` to `caminho`, replacing any file of that name. The file is written aside and put in
// place only when complete, so a failure leaves the old file (or none) and never a part of the new one.
void bsSalvarLinhas(const QString& caminho, const QStringList& linhas);
