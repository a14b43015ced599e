// Driver of the slip entry's fuzz target for builds without libFuzzer: feeds it a fixed number of
// seeded inputs built from real bar codes and typed lines (digits changed, cut, doubled) and layout
// rows of every kind, the extreme positions and sizes among them, so the run is the same every time.
#include <QByteArray>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kRodadas = 200000;

const char* const kEntradas[] = {
    "34198102100000123451090000000810057123457000",
    "34191090080000081005171234570001810210000012345",
    "00193373700000001000500940144816060680935031",
    "00190500954014481606906809350314337370000000100",
};

void acrescentar(QByteArray& b, qint32 v)
{
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A position or a size: mostly inside a code, now and then at an extreme.
qint32 numero(QRandomGenerator& r)
{
    static const qint32 extremos[] = {0, -1, 1, 44, 45, 47, 48, std::numeric_limits<qint32>::max(),
                                      std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max() - 10};
    return r.bounded(5) == 0 ? extremos[r.bounded(int(std::size(extremos)))] : qint32(r.bounded(50));
}

QByteArray entrada(QRandomGenerator& r)
{
    QByteArray e(kEntradas[r.bounded(int(std::size(kEntradas)))]);
    const int passos = int(r.bounded(4));
    for (int p = 0; p < passos && !e.isEmpty(); ++p) {
        const qsizetype i = qsizetype(r.bounded(quint32(e.size())));
        switch (r.bounded(4)) {
        case 0:
            e[i] = char('0' + r.bounded(10));
            break;
        case 1:
            e[i] = char(r.bounded(256));
            break;
        case 2:
            e.truncate(i);
            break;
        default:
            e.insert(i, e.mid(i, qsizetype(r.bounded(10))));
            break;
        }
    }
    return e;
}

} // namespace

int main()
{
    QRandomGenerator aleatorio(20251217);
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 0; i < kRodadas; ++i) {
        QByteArray b;
        const int linhas = int(aleatorio.bounded(9));
        b.append(char(linhas));
        for (int l = 0; l < linhas; ++l) {
            b.append(char(aleatorio.bounded(256)));
            b.append(char(aleatorio.bounded(256)));
            acrescentar(b, numero(aleatorio));
            acrescentar(b, numero(aleatorio));
        }
        b += entrada(aleatorio);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
    std::printf("%d slip entries and layouts: no fault\n", kRodadas);
    return 0;
}
