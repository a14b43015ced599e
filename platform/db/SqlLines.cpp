#include "platform/db/SqlLines.h"

namespace cg {

void SqlLines::Clear()
{
    lines_.clear();
    changed();
}

void SqlLines::Add(const QString& line)
{
    lines_ << line;
    changed();
}

void SqlLines::Insert(int index, const QString& line)
{
    lines_.insert(index, line);
    changed();
}

void SqlLines::Delete(int index)
{
    lines_.removeAt(index);
    changed();
}

void SqlLines::setLine(int index, const QString& line)
{
    lines_[index] = line;
    changed();
}

void SqlLines::setText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    changed();
}

void SqlLines::setLines(const QStringList& lines)
{
    lines_ = lines;
    changed();
}

int LastMarkerLine(const QStringList& lines, const QString& marker, int from)
{
    enum class Estado { Codigo, Texto, Nome, Bloco, Linha };
    Estado estado = Estado::Codigo;
    int achada = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& linha = lines[i];
        if (estado == Estado::Linha)
            estado = Estado::Codigo;
        if (i >= from && estado == Estado::Codigo && linha.trimmed() == marker)
            achada = i;
        const int n = int(linha.size());
        for (int j = 0; j < n; ++j) {
            const QChar c = linha[j];
            const QChar prox = j + 1 < n ? linha[j + 1] : QChar();
            switch (estado) {
            case Estado::Codigo:
                if (c == QLatin1Char('\''))
                    estado = Estado::Texto;
                else if (c == QLatin1Char('"'))
                    estado = Estado::Nome;
                else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
                    estado = Estado::Bloco;
                    ++j;
                } else if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
                    estado = Estado::Linha;
                    ++j;
                }
                break;
            case Estado::Texto:
                if (c == QLatin1Char('\''))
                    estado = Estado::Codigo;   // a doubled quote leaves and enters again
                break;
            case Estado::Nome:
                if (c == QLatin1Char('"'))
                    estado = Estado::Codigo;
                break;
            case Estado::Bloco:
                if (c == QLatin1Char('*') && prox == QLatin1Char('/')) {
                    estado = Estado::Codigo;
                    ++j;
                }
                break;
            case Estado::Linha:
                if (c == QLatin1Char('\n'))
                    estado = Estado::Codigo;
                break;
            }
        }
    }
    return achada;
}

} // namespace cg
