// Driver of the return readers' fuzz target for builds without libFuzzer: feeds it every
// hand-written return file and a fixed number of seeded mutations of each (bytes flipped, digits
// and record types changed, lines cut, doubled or dropped), so the run is the same every time.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kRodadasPorArquivo = 40000;

void executar(const QByteArray& entrada)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(entrada.constData()), size_t(entrada.size()));
}

QByteArray mutar(QByteArray e, QRandomGenerator& r)
{
    const int passos = 1 + int(r.bounded(4));
    for (int p = 0; p < passos && !e.isEmpty(); ++p) {
        const qsizetype i = qsizetype(r.bounded(quint32(e.size())));
        switch (r.bounded(7)) {
        case 0: // any byte
            e[i] = char(r.bounded(256));
            break;
        case 1: // a digit, a letter or a blank where the readers expect numbers
            e[i] = "0123456789 AZTU9"[r.bounded(16)];
            break;
        case 2: // cut the file
            e.truncate(i);
            break;
        case 3: { // drop a line
            const qsizetype fim = e.indexOf('\n', i);
            e.remove(i, fim < 0 ? e.size() - i : fim - i + 1);
            break;
        }
        case 4: { // double a stretch
            const qsizetype n = qsizetype(r.bounded(quint32(qMin<qsizetype>(e.size() - i, 500))));
            e.insert(i, e.mid(i, n));
            break;
        }
        case 5: // a line break inside a record
            e.insert(i, r.bounded(2) ? "\n" : "\r");
            break;
        default: // a segment or record type
            e[i] = "135TUPQY"[r.bounded(8)];
            break;
        }
    }
    return e;
}

} // namespace

int main()
{
    const QDir dados(QStringLiteral(CG_DADOS_RETORNO));
    const QStringList arquivos = dados.entryList({QStringLiteral("*.ret")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty()) {
        std::fprintf(stderr, "no return files in %s\n", CG_DADOS_RETORNO);
        return 1;
    }
    QRandomGenerator aleatorio(20250317);
    executar(QByteArray());
    for (const QString& nome : arquivos) {
        QFile f(dados.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray original = f.readAll();
        executar(original);
        for (int i = 0; i < kRodadasPorArquivo; ++i)
            executar(mutar(original, aleatorio));
    }
    std::printf("%lld return files, %d mutations each: no fault\n", static_cast<long long>(arquivos.size()),
                kRodadasPorArquivo);
    return 0;
}
