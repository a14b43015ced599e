/*
 * Converts text between Unicode and Windows-1252 and moves whole files to and from disk as bytes
 * or lines. Loading runs from bytes to decoded text to separate lines; saving joins the lines,
 * encodes them and hands the bytes to a `bsArquivoNovo`. That writer is used in a fixed order:
 * construct it, call `Escrever` as often as needed, then `Concluir` once. Its `fd_` tells whether
 * a temporary file is still its own to remove, and -1 means there is none. Failures leave as
 * `cg::Error`.
 */
#include "bank_slips/files/bsArquivoTexto.h"

#include "platform/core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The inverse of `bsCaractereWindows1252`: only characters outside the two identity ranges need
// the search, so U+20AC is found at i = 0 and gives 0x80. The unassigned bytes find themselves in
// the table, so decoding and encoding again gives back the same bytes.
char bsByteWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (bsCaractereWindows1252(static_cast<unsigned char>(0x80 + i)) == c)
            return char(0x80 + i);
    return '?';
}

namespace {

QString decodificar(const QByteArray& conteudo)
{
    // Each mark is cut off before decoding, three bytes for UTF-8 and two for UTF-16, so that it
    // cannot become part of the first line.
    if (conteudo.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(conteudo.mid(3));
    if (conteudo.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(conteudo).sliced(2));
    if (conteudo.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(conteudo).sliced(2));
    return bsDecodificarWindows1252(conteudo);
}

} // namespace

QByteArray bsCodificarWindows1252(const QString& texto)
{
    // One byte per UTF-16 unit is the upper limit. A surrogate pair takes two units and gives one
    // byte, so the array is cut to the bytes written at the end.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char* destino = bytes.data();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            *destino++ = '?'; // one character outside the code page
            ++i;
            continue;
        }
        *destino++ = bsByteWindows1252(c.unicode());
    }
    bytes.truncate(destino - bytes.data());
    return bytes;
}

QString bsDecodificarWindows1252(QByteArrayView bytes)
{
    // Outside 0x80-0x9F the code page is Latin-1, which Qt converts fastest.
    bool faixa80 = false;
    // The mask keeps the top three bits: 0x93 gives 0x80 and sets the flag, while 0xA3 gives 0xA0
    // and does not.
    for (const char b : bytes)
        faixa80 |= (static_cast<unsigned char>(b) & 0xE0) == 0x80;
    if (!faixa80)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* destino = texto.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *destino++ = QChar(bsCaractereWindows1252(u));
    }
    return texto;
}

QStringList bsSepararLinhas(const QByteArray& conteudo)
{
    // Decoding comes before splitting because in UTF-16 a line ending is two bytes wide and a byte
    // search would cut characters apart.
    const QString texto = decodificar(conteudo);
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // For "A\r\nB\n" this adds "A" at i = 1, skips the LF, and adds "B" at i = 4; `inicio` is
        // then 5, the text's size, so nothing follows. Two endings in a row give an empty line
        // between them.
        linhas.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        linhas.append(texto.mid(inicio));
    return linhas;
}

QByteArray bsCarregarBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw cg::Error(QStringLiteral("Não foi possível ler o arquivo %1").arg(caminho),
                        arquivo.errorString());
    return arquivo.readAll();
}

bool bsTemMarcaDeOrdem(QByteArrayView conteudo)
{
    return conteudo.startsWith("\xEF\xBB\xBF") || conteudo.startsWith("\xFF\xFE")
        || conteudo.startsWith("\xFE\xFF");
}

QStringList bsCarregarLinhas(const QString& caminho)
{
    return bsSepararLinhas(bsCarregarBytes(caminho));
}

void bsSalvarLinhas(const QString& caminho, const QStringList& linhas)
{
    QString texto;
    qsizetype tamanho = 0;
    for (const QString& linha : linhas)
        tamanho += linha.size() + 2;
    texto.reserve(tamanho);
    for (const QString& linha : linhas) {
        texto += linha;
        texto += QLatin1String("\r\n");
    }
    bsSalvarBytes(caminho, bsCodificarWindows1252(texto));
}

void bsSalvarBytes(const QString& caminho, const QByteArray& conteudo)
{
    // If writing throws, the destructor of `arquivo` removes the temporary file and the old file
    // is untouched.
    bsArquivoNovo arquivo(caminho);
    arquivo.Escrever(conteudo.constData(), conteudo.size());
    arquivo.Concluir();
}

namespace {

// The file a link leads to (through links to links), so that writing a file through a link replaces
// the file and keeps the link; the name itself when it is no link or its chain does not end.
QString destinoFinal(const QString& caminho)
{
    QFileInfo arquivo(caminho);
    for (int profundidade = 0; arquivo.isSymLink(); ++profundidade) {
        if (profundidade == 40)
            return caminho;
        arquivo.setFile(arquivo.symLinkTarget());
    }
    return arquivo.filePath();
}

} // namespace

bsArquivoNovo::bsArquivoNovo(QString caminho) : caminho_(std::move(caminho))
{
    // Beside the final file, so that putting it in place is a rename within one file system; the
    // process id and a counter keep writers of the same name apart.
    static std::atomic<unsigned> contador{0};
    destino_ = QFile::encodeName(destinoFinal(caminho_));
    struct stat atual {};
    const bool existe = ::stat(destino_.constData(), &atual) == 0;
    // O_EXCL refuses a name already taken, perhaps left by an earlier process with the same id;
    // the counter then gives the next name. Any other error, or a 101st taken name, ends the
    // search.
    for (int tentativa = 0; fd_ < 0; ++tentativa) {
        provisorio_ = destino_ + '.' + QByteArray::number(qint64(::getpid())) + '.'
            + QByteArray::number(contador.fetch_add(1)) + ".tmp";
        fd_ = ::open(provisorio_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || tentativa == 100))
            falhar(errno);
    }
    // The mode given to `open` is reduced by the umask, so the old file's permissions are set
    // afterwards. The destructor does not run for a constructor that throws, hence the cleanup
    // here, with errno saved before `close` and `unlink` can change it.
    if (existe && ::fchmod(fd_, atual.st_mode & 07777) != 0) {
        const int erro = errno;
        ::close(std::exchange(fd_, -1));
        ::unlink(provisorio_.constData());
        falhar(erro);
    }
}

bsArquivoNovo::~bsArquivoNovo()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(provisorio_.constData());
    }
}

void bsArquivoNovo::falhar(int erro)
{
    const QString motivo = QString::fromLocal8Bit(std::strerror(erro));
    throw cg::Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho_), motivo);
}

void bsArquivoNovo::Escrever(const char* bytes, qsizetype tamanho)
{
    // `write` may take fewer bytes than asked: of 1000, 600 may go first and the loop sends the
    // other 400.
    while (tamanho > 0) {
        const ssize_t escritos = ::write(fd_, bytes, size_t(tamanho));
        if (escritos < 0) {
            if (errno == EINTR)
                continue;
            falhar(errno);
        }
        bytes += escritos;
        tamanho -= escritos;
    }
}

void bsArquivoNovo::Concluir()
{
    // `fd_` is given up before closing, so the destructor cannot close the descriptor twice; a
    // failure must therefore remove the temporary file here. The result of `close` counts because
    // some file systems report a write error only then, and in that case the rename is not tried.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(provisorio_.constData(), destino_.constData()) != 0) {
        const int erro = errno;
        ::unlink(provisorio_.constData());
        falhar(erro);
    }
}
