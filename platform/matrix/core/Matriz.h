#pragma once
// The matrix-printer job: a page model of N lines by M columns of text at a fixed pitch, filled by
// absolute line and column, written into a text file or printed through the device the job is
// given (the print dialog and the paper live outside the core).
//
// Every text is transliterated to plain ASCII when it is placed (accents dropped, "º" as "o", "ª"
// as "a", other characters "?", control characters blank), so files and prints are ASCII. A text
// is cut at the last column (its printed width counts: condensed and expanded characters take
// less or more than a column); a text on a line before 1 or past the last is dropped. The job
// counts both, so a slip can be checked to fit. Where texts share columns of a line, the later one
// wins, blanks included.
//
// Life of a job: Abrir; Imp/ImpF/Novapagina; then Setup (the print dialog, through the device) or
// gerarTXT (the file); Fechar. Only Fechar after a confirmed Setup prints (or previews when the
// dialog asked for it); a cancelled Setup, a file written or Abandonar (an error in the routine)
// leave nothing to print.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace cg::matrix {

// Styles of ImpF, combinable.
enum Estilo : unsigned {
    Normal = 0,
    Expandido = 1,  // double width
    Negrito = 2,
    Comp17 = 4,     // condensed, 17 characters per inch
};

// A text as placed: its line and column (1-based), its ASCII text after cutting, its style.
struct Texto {
    int linha = 1;
    int coluna = 1;
    QString texto;
    unsigned estilo = Normal;
    bool operator==(const Texto&) const = default;
};

struct Pagina {
    QList<Texto> textos;   // in the order written
};

// What the print dialog chose.
struct Configuracao {
    QString impressora;     // a name of the installed printers; empty: the default one
    int paginaInicial = 1;
    int paginaFinal = 0;    // 0: to the last page
    int copias = 1;
    bool visualizar = false; // preview instead of printing
};

class Job;

// The print dialog and the paper: the job asks its setup and hands itself over to print.
class Dispositivo {
public:
    virtual ~Dispositivo() = default;
    // Shows the print dialog for a job of `paginas` pages; false when cancelled.
    virtual bool setup(Configuracao& configuracao, int paginas) = 0;
    // Prints the job's pages (or previews them when the configuration says so).
    virtual void imprime(const Job& job, const Configuracao& configuracao) = 0;
};

class Job {
public:
    explicit Job(Dispositivo* dispositivo = nullptr) : dispositivo_(dispositivo) {}
    virtual ~Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Page settings, set before Abrir.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 90;
    int TamanhoQteLPP = 6;        // lines per inch
    int FonteTamanhoPadrao = 10;  // characters per inch of the default font
    bool UsaGerenciadorImpr = true; // through the system's spooler

    void setDispositivo(Dispositivo* dispositivo) { dispositivo_ = dispositivo; }
    Dispositivo* dispositivo() const { return dispositivo_; }

    // Starts a job: one empty page, nothing chosen, the counts at zero.
    virtual void Abrir();
    // A text at (line, column) in the default font, or in the style given.
    virtual void Imp(int linha, int coluna, const QString& texto);
    virtual void ImpF(int linha, int coluna, const QString& texto, unsigned estilo);
    virtual void Novapagina();
    // The print dialog through the device; false when cancelled (the job is then abandoned) or
    // when the job has no device.
    virtual bool Setup();
    // Writes the pages into the file (see texto()); throws cg::Error when it cannot be written.
    // A job written to a file prints nothing.
    virtual void gerarTXT(const QString& caminho);
    // Nothing is to be printed: the routine failed.
    virtual void Abandonar();
    // Ends the job: prints it when a Setup was confirmed and nothing abandoned it.
    virtual void Fechar();

    bool aberto() const { return aberto_; }
    bool abandonado() const { return abandonado_; }
    const Configuracao& configuracao() const { return configuracao_; }
    const QList<Pagina>& paginas() const { return paginas_; }
    // Texts cut at the last column, and texts dropped for a line out of the page.
    int cortes() const { return cortes_; }
    int descartes() const { return descartes_; }

    // The printed width of a character of the style, in columns of the page's grid.
    double larguraCaractere(unsigned estilo) const;
    // The lines of a page as characters, one per column (styles ignored), right-trimmed, up to its
    // last non-blank line.
    QStringList linhas(int pagina) const;
    // The file: lines end in CR LF, a form feed starts every page after the first, none at the end.
    QByteArray texto() const;

    // The text as the job prints it: ASCII only.
    static QString translitera(const QString& texto);

private:
    Dispositivo* dispositivo_ = nullptr;
    QList<Pagina> paginas_;
    Configuracao configuracao_;
    bool aberto_ = false;
    bool confirmado_ = false;
    bool abandonado_ = false;
    int cortes_ = 0;
    int descartes_ = 0;
};

// Runs `corpo` on a job that is open, then closes it: an exception abandons the job, closes it
// and goes on to the caller.
void executa(Job& job, const std::function<void()>& corpo);

} // namespace cg::matrix
