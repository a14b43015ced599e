/*
 * Collects texts placed by line and column into pages and turns them into character lines, file
 * bytes or a print through the device. ImpF places a text, transliterated and cut, at the end of
 * the last page; linhas lays a page's texts over each other, and texto joins the pages for
 * gerarTXT. The flags aberto_, confirmado_ and abandonado_ decide in Fechar whether the device
 * prints, so the outcome depends on the order of calls.
 */
#include "platform/matrix/core/Matriz.h"

#include "platform/core/Errors.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace cg::matrix {

QString Job::translitera(const QString& texto)
{
    // Decomposing first splits "ç" into "c" and a mark that is then dropped, so "Ação nº 5"
    // becomes "Acao no 5". A tab or a line break gives one blank.
    QString saida;
    saida.reserve(texto.size());
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    for (QChar c : decomposto) {
        const ushort u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;                                 // the accent of a decomposed letter
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            saida += QLatin1Char(' ');
        else if (u < 0x80)
            saida += c;
        else if (u == 0xBA)                           // º
            saida += QLatin1Char('o');
        else if (u == 0xAA)                           // ª
            saida += QLatin1Char('a');
        else if (c.isLowSurrogate())
            continue;                                 // the pair already gave its "?"
        else
            saida += QLatin1Char('?');
    }
    return saida;
}

void Job::Abrir()
{
    paginas_ = {Pagina{}};
    configuracao_ = {};
    aberto_ = true;
    confirmado_ = false;
    abandonado_ = false;
    cortes_ = 0;
    descartes_ = 0;
}

double Job::larguraCaractere(unsigned estilo) const
{
    // At the default 10 characters per inch, condensed text takes 10/17 = 0.59 of a column,
    // expanded text 2 columns, and both together 10/8.5 = 1.18.
    const double padrao = FonteTamanhoPadrao > 0 ? FonteTamanhoPadrao : 10;
    double pitch = (estilo & Comp17) ? 17.0 : padrao;
    if (estilo & Expandido)
        pitch /= 2;
    return padrao / pitch;
}

void Job::Imp(int linha, int coluna, const QString& texto) { ImpF(linha, coluna, texto, Normal); }

void Job::ImpF(int linha, int coluna, const QString& texto, unsigned estilo)
{
    if (!aberto_)
        Abrir();
    if (linha < 1 || linha > TamanhoQteLinhas) {
        ++descartes_;
        return;
    }
    QString t = translitera(texto);
    bool cortado = false;
    if (coluna < 1) {                                 // what lies left of the first column
        // Column -1 loses two characters, and the rest starts at column 1.
        const int fora = 1 - coluna;
        t = t.mid(fora);
        coluna = 1;
        cortado = fora > 0;
    }
    const double largura = larguraCaractere(estilo);
    // From column 81 of 90 there is room for 10 normal, 5 expanded or 17 condensed characters. The
    // small addend keeps a quotient just under a whole number from losing a character.
    const int cabem = std::max(0, int(std::floor((TamanhoQteColunas - coluna + 1) / largura + 1e-9)));
    if (t.size() > cabem) {
        t.truncate(cabem);
        cortado = true;
    }
    // Counted once per text, even when it is cut on both sides.
    if (cortado)
        ++cortes_;
    if (coluna > TamanhoQteColunas)
        return;
    paginas_.last().textos.append(Texto{linha, coluna, t, estilo});
}

void Job::Novapagina()
{
    if (!aberto_)
        Abrir();
    paginas_.append(Pagina{});
}

bool Job::Setup()
{
    if (!aberto_)
        Abrir();
    // The device changes configuracao_ in place. abandonado_ stays set until the next Abrir, even
    // if a later Setup is confirmed.
    if (!dispositivo_ || !dispositivo_->setup(configuracao_, int(paginas_.size()))) {
        abandonado_ = true;
        confirmado_ = false;
        return false;
    }
    confirmado_ = true;
    return true;
}

QStringList Job::linhas(int pagina) const
{
    QStringList grade;
    if (pagina < 0 || pagina >= paginas_.size())
        return grade;
    for (const Texto& t : paginas_[pagina].textos) {
        while (grade.size() < t.linha)
            grade.append(QString());
        QString& l = grade[t.linha - 1];
        // A text of three at column 5 ends at 7, so a shorter line is first filled with blanks up
        // to there.
        const int fim = t.coluna - 1 + int(t.texto.size());
        if (l.size() < fim)
            l += QString(fim - l.size(), QLatin1Char(' '));
        l.replace(t.coluna - 1, t.texto.size(), t.texto);
    }
    for (QString& l : grade) {
        qsizetype n = l.size();
        while (n > 0 && l.at(n - 1) == QLatin1Char(' '))
            --n;
        l.truncate(n);
    }
    while (!grade.isEmpty() && grade.last().isEmpty())
        grade.removeLast();
    return grade;
}

QByteArray Job::texto() const
{
    QByteArray saida;
    for (int p = 0; p < paginas_.size(); ++p) {
        if (p > 0)
            saida += '\f';
        for (const QString& l : linhas(p)) {
            saida += l.toLatin1();
            saida += "\r\n";
        }
    }
    return saida;
}

void Job::gerarTXT(const QString& caminho)
{
    // QSaveFile replaces the target at commit, so a failure leaves an earlier file as it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto()) < 0 || !arquivo.commit())
        throw cg::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho), arquivo.errorString());
    confirmado_ = false;   // a file is the job's whole output
}

void Job::Abandonar() { abandonado_ = true; }

void Job::Fechar()
{
    if (!aberto_)
        return;
    // Cleared before printing, so a second Fechar does nothing.
    aberto_ = false;
    if (confirmado_ && !abandonado_ && dispositivo_)
        dispositivo_->imprime(*this, configuracao_);
}

void executa(Job& job, const std::function<void()>& corpo)
{
    try {
        corpo();
    } catch (...) {
        // Abandoned before it is closed, or a job with a confirmed Setup would print its
        // incomplete pages.
        job.Abandonar();
        job.Fechar();
        throw;
    }
    job.Fechar();
}

} // namespace cg::matrix
