/*
 * Turns values into fixed-width record fields and reads them back, and holds the file output and
 * the checks that both directions of the CNAB layouts use. For a remittance, a bsValor carries
 * text, a character or a number until it is laid into its field, and bsSaidaArquivo gathers
 * finished records in a buffer before writing. For a return, bsLinhasRetorno finds the lines
 * inside the file's bytes and bsRegistroLido reads fields by positions counted from 1, throwing an
 * error that names line and positions. Small per-thread caches and bsTextosRepetidos avoid
 * repeating the same conversions.
 */
#include "bank_slips/files/bsRegistroCnab.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <limits>

// For characters and numbers the view points into this object, so it must not outlive the value.
// Numbers are written into the object's own digit buffer at the time of the call.
QStringView bsValor::VistaPropria() const
{
    switch (tipo_) {
    case Tipo::Vista:
        break;
    case Tipo::Proprio:
        return proprio_.Vista();
    case Tipo::Caractere:
        return QStringView(&caractere_, 1);
    case Tipo::Numero: {
        // The magnitude as unsigned, so that the smallest number has one too.
        const quint64 magnitude = numero_ < 0 ? 0 - quint64(numero_) : quint64(numero_);
        int digitos = 1;
        for (quint64 n = magnitude; n >= 10; n /= 10)
            ++digitos;
        // Widened to the requested minimum, but not past 20, the most digits an unsigned 64-bit
        // number has. The number 7 with a minimum of 6 becomes "000007"; the sign comes in
        // addition.
        digitos = std::max(digitos, std::min(digitos_, 20));
        const int sinal = numero_ < 0 ? 1 : 0;
        if (sinal)
            digitosTexto_[0] = u'-';
        bsEscreverDigitosAte(digitosTexto_ + sinal + digitos, magnitude, digitos);
        return QStringView(digitosTexto_, sinal + digitos);
    }
    }
    return vista_;
}

// Writes one Windows-1252 byte for each character of the formatted field and no terminator.
void bsAjustarPeloFormatador(char* destino, QStringView valor, int largura, bsAjuste ajuste)
{
    bsTexto campo;
    bsFormatarCampoEm(campo, valor, largura, bsAlinhadoAEsquerda(ajuste), QLatin1Char(bsPreenchimento(ajuste)));
    for (qsizetype k = 0; k < campo.Tamanho(); ++k)
        destino[k] = bsByteWindows1252(campo[k]);
}

// Copies the record and adds CR LF, so the caller may reuse its memory at once. A 400-byte record
// takes 402 bytes of the buffer.
void bsSaidaArquivo::Registro(QByteArrayView registro)
{
    const qsizetype n = registro.size() + 2;
    // Emptied before the size test below, so an oversized record written directly still comes
    // after the earlier ones.
    if (usados_ + n > kBuffer)
        esvaziar();
    if (n > kBuffer) { // a record longer than the buffer goes out on its own
        arquivo_->Escrever(registro.data(), registro.size());
        arquivo_->Escrever("\r\n", 2);
        return;
    }
    char* destino = buffer_.get() + usados_;
    std::memcpy(destino, registro.data(), size_t(registro.size()));
    destino[n - 2] = '\r';
    destino[n - 1] = '\n';
    usados_ += n;
}

void bsSaidaArquivo::esvaziar()
{
    // The file object is made at the first flush. An error raised while the records still fit in
    // the buffer therefore comes before it exists.
    if (!arquivo_)
        arquivo_.emplace(caminho_);
    arquivo_->Escrever(buffer_.get(), usados_);
    usados_ = 0;
}

void bsSaidaArquivo::Concluir()
{
    // Flushes even when nothing is waiting, which guarantees that `arquivo_` exists for the next
    // line.
    esvaziar();
    arquivo_->Concluir();
}

namespace {

// Each cache line from `de` up to `ate` (excluded).
void anteciparFaixa(const void* de, const void* ate)
{
    constexpr std::uintptr_t kLinha = 64;
    const auto fim = reinterpret_cast<std::uintptr_t>(ate);
    // The start is rounded down to its cache line: for addresses 100 to 200 the lines at 64, 128
    // and 192 are requested. A prefetch is only a hint and changes no data.
    for (auto p = reinterpret_cast<std::uintptr_t>(de) & ~(kLinha - 1); p < fim; p += kLinha)
        __builtin_prefetch(reinterpret_cast<const void*>(p));
}

void anteciparTexto(const QString& texto)
{
    // Reading the pointer touches the QString object itself; only the characters are prefetched.
    // The objects should therefore be requested earlier, by bsAnteciparTitulo.
    __builtin_prefetch(texto.constData());
}

void anteciparConta(const TbsContaBancaria& conta)
{
    // The range relies on the order in which the members are declared. Moving BancoCorrespondente
    // changes what is fetched, though not any result.
    anteciparFaixa(&conta, &conta.BancoCorrespondente);
}

void anteciparPessoa(const TbsPessoa& pessoa)
{
    anteciparFaixa(&pessoa, &pessoa.Endereco.EMail);
    anteciparFaixa(&pessoa.Endereco.Estado, &pessoa.Endereco + 1);
    anteciparConta(pessoa.ContaBancaria);
}

} // namespace

// Requests the parts of the title object that lie between the named members. Like the ranges
// above, these follow the declaration order and need a look when members are moved.
void bsAnteciparTitulo(const TbsTitulo& t)
{
    anteciparPessoa(t.Cedente);
    anteciparFaixa(&t.Cedente.CodigoConvenio, &t.Cedente + 1);
    anteciparPessoa(t.Sacado);
    anteciparFaixa(&t.SeuNumero, &t.Instrucoes);
}

// The second step for the same title: it asks for the characters of texts that go into the
// records, following pointers held in the memory that the first step requested.
void bsAnteciparTextos(const TbsTitulo& t)
{
    anteciparTexto(t.Cedente.NumeroCPFCGC);
    anteciparTexto(t.Cedente.ContaBancaria.CodigoAgencia);
    anteciparTexto(t.Cedente.ContaBancaria.NumeroConta);
    anteciparTexto(t.SeuNumero);
    anteciparTexto(t.NossoNumero);
    anteciparTexto(t.NumeroDocumento);
    anteciparTexto(t.Sacado.NumeroCPFCGC);
    anteciparTexto(t.Sacado.Nome);
    anteciparTexto(t.Sacado.Endereco.Rua);
    anteciparTexto(t.Sacado.Endereco.Bairro);
    anteciparTexto(t.Sacado.Endereco.Cidade);
}

namespace {

// The date's day, month and year digits ("ddMMyy" or "ddMMyyyy"), as the date's own text would
// give them. A file holds few distinct dates: the parts of the days met are kept.
bsValor dataEmDigitos(const QDateTime& data, bool anoCom4)
{
    struct Dia {
        qint64 juliano = std::numeric_limits<qint64>::min();
        int ano = 0, mes = 0, dia = 0;
    };
    // One set per thread, so no lock is needed. Each day has one slot, and days 512 apart replace
    // each other there.
    thread_local Dia dias[512];
    const QDate data0 = bsDataOuZero(data);
    const qint64 juliano = data0.toJulianDay();
    // The unsigned conversion keeps the index in range for days before the start of the Julian
    // count, whose number is negative.
    Dia& d = dias[quint64(juliano) % 512];
    if (d.juliano != juliano) {
        data0.getDate(&d.ano, &d.mes, &d.dia);
        d.juliano = juliano;
    }
    // Such years do not fit the four-digit arithmetic below, so the date's own text is used.
    if (d.ano < 0 || d.ano > 9999)
        return bsTexto(data0.toString(anoCom4 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")));
    // For 5 March 2024 this is 503; with the year it becomes 5032024, written in 8 digits as
    // "05032024", or 50324, written in 6 as "050324".
    const qint64 diaMes = d.dia * 100 + d.mes;
    return anoCom4 ? bsValor::Digitos(diaMes * 10000 + d.ano, 8) : bsValor::Digitos(diaMes * 100 + d.ano % 100, 6);
}

} // namespace

bsValor bsDataDDMMAA(const QDateTime& data)
{
    return dataEmDigitos(data, false);
}

bsValor bsDataDDMMAAAA(const QDateTime& data)
{
    return dataEmDigitos(data, true);
}

// Gives the amount as a whole number of cents, 123.45 as 12345, and leaves the zeros in front to
// the field. A negative amount is refused by naming the title.
bsValor bsCentavos(const bsContextoRemessa& contexto, const Currency& valor)
{
    const qint64 centavos = valor.ToCents();
    if (centavos < 0)
        throw cg::Error(QStringLiteral("O título (Nosso número: %1 / Seu número: %2) tem um valor negativo (%3), "
                                       "que o arquivo remessa não comporta")
                            .arg(contexto.titulo.NossoNumero, contexto.titulo.SeuNumero,
                                 bsValorTexto(valor.ToDouble())));
    return bsValor::Numero(centavos);
}

QString bsLinha::mid(qsizetype de, qsizetype n) const
{
    if (!emBytes_)
        return texto_.mid(de, n).toString();
    // The usual case, a cut that lies wholly inside the line, is decoded directly.
    if (de >= 0 && n >= 0 && de + n <= bytes_.size())
        return bsDecodificarWindows1252(bytes_.sliced(de, n));
    // The same cut as QString::mid.
    const qsizetype tamanho = bytes_.size();
    if (de > tamanho)
        return QString();
    if (de < 0) {
        if (n >= 0)
            n += de;
        de = 0;
    }
    if (n < 0 || n > tamanho - de)
        n = tamanho - de;
    return bsDecodificarWindows1252(bytes_.sliced(de, std::max<qsizetype>(n, 0)));
}

// The length is compared first, so `at` is not called past the end of a short line.
bool bsLinha::startsWith(QLatin1StringView inicio) const
{
    if (size() < inicio.size())
        return false;
    for (qsizetype i = 0; i < inicio.size(); ++i)
        if (at(i) != QLatin1Char(inicio.at(i)))
            return false;
    return true;
}

// An empty line counts as blank too.
bool bsLinha::emBranco() const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (!at(i).isSpace())
            return false;
    return true;
}

// Keeps a view and, for each line, its start and length; the bytes are not copied and must outlive
// this object. CR, LF and CR LF each end a line.
bsLinhasRetorno::bsLinhasRetorno(QByteArrayView bytes) : bytes_(bytes)
{
    const char* b = bytes.data();
    const qsizetype n = bytes.size();
    // The next CR and the next LF, each searched again only once passed.
    const auto proximo = [&](char c, qsizetype de) {
        // Returns `n` when the character is not found. In a file without CR that answer stays
        // valid to the end, so the rest is not searched again for each line.
        const void* achado = de < n ? std::memchr(b + de, c, size_t(n - de)) : nullptr;
        return achado ? static_cast<const char*>(achado) - b : n;
    };
    qsizetype cr = proximo('\r', 0), lf = proximo('\n', 0);
    qsizetype inicio = 0;
    // An estimate based on 240-byte lines that only saves reallocations; shorter lines still fit
    // by growth.
    inicios_.reserve(size_t(n / 240 + 1));
    tamanhos_.reserve(size_t(n / 240 + 1));
    while (inicio < n) {
        if (cr < inicio)
            cr = proximo('\r', inicio);
        if (lf < inicio)
            lf = proximo('\n', inicio);
        const qsizetype fim = std::min(cr, lf);
        inicios_.push_back(inicio);
        tamanhos_.push_back(fim - inicio);
        // The last line had no line ending. When the file does end in one, the loop condition
        // stops it and no empty line is added.
        if (fim == n)
            break;
        // CR LF is passed as one ending: in "A\r\nB" the second line starts at 3. Two LF in a row
        // give an empty line between them, so line numbers stay true to the file.
        inicio = fim + (b[fim] == '\r' && fim + 1 < n && b[fim + 1] == '\n' ? 2 : 1);
    }
}

QChar bsRegistroLido::caractere(int posicao) const
{
    if (posicao < 1 || posicao > linha_.size())
        recusar(posicao, posicao, QStringLiteral("a linha termina antes desta posição"));
    return linha_.at(posicao - 1);
}

void bsRegistroLido::foraDaLinha(int de, int ate) const
{
    recusar(de, ate, QStringLiteral("a linha termina antes destas posições"));
}

// Here `de` counts from 0 and `ate` is excluded, unlike in the callers. One entry is kept for each
// starting column, holding the last text read there; a field that repeats from line to line is
// compared as bytes and not decoded again. The entries point into the lines' memory, which must
// stay alive while this object is used.
QString bsTextosRepetidos::Texto(const char* linha, int de, int ate, bool aparado)
{
    if (campos_.size() <= size_t(de))
        campos_.resize(size_t(de) + 1);
    Campo& campo = campos_[size_t(de)];
    const char* bytes = linha + de;
    const int tamanho = ate - de;
    // Length and trimming must match as well, since the same column may be read with another end
    // or untrimmed.
    if (campo.bytes && campo.tamanho == tamanho && campo.aparado == aparado
        && std::memcmp(campo.bytes, bytes, size_t(tamanho)) == 0) {
        campo.bytes = bytes;
        return campo.texto;
    }
    QString texto = bsDecodificarWindows1252(QByteArrayView(bytes, tamanho));
    if (aparado)
        texto = std::move(texto).trimmed();
    campo.bytes = bytes;
    campo.tamanho = tamanho;
    campo.aparado = aparado;
    campo.texto = texto;
    return texto;
}

QString bsRegistroLido::texto(int de, int ate) const
{
    dentro(de, ate);
    if (repetidos_ && linha_.bytes())
        return repetidos_->Texto(linha_.bytes(), de - 1, ate, false);
    // Positions 4-17 become an offset of 3 and a length of 14. Blanks are kept; `aparado` removes
    // them.
    return linha_.mid(de - 1, ate - de + 1);
}

QString bsRegistroLido::aparado(int de, int ate) const
{
    if (repetidos_ && linha_.bytes()) {
        // Checked here because the cache reads the bytes without looking at the line's length; the
        // other path is checked inside `texto`.
        dentro(de, ate);
        return repetidos_->Texto(linha_.bytes(), de - 1, ate, true);
    }
    return texto(de, ate).trimmed();
}

// Only white space counts as empty; a field of zeros does not.
bool bsRegistroLido::vazio(int de, int ate) const
{
    dentro(de, ate);
    for (int i = de - 1; i < ate; ++i)
        if (!linha_.at(i).isSpace())
            return false;
    return true;
}

// Accepts digits only, without surrounding blanks. Eighteen of them always fit in a qint64, so the
// loop cannot overflow. On failure `valor` keeps its former content.
bool bsLerDigitos(QStringView texto, qint64& valor)
{
    if (texto.isEmpty() || texto.size() > 18)
        return false;
    qint64 v = 0;
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    valor = v;
    return true;
}

namespace {

// The digits of a field of Windows-1252 bytes, by the rule of bsRegistroLido::digitos.
bool digitosEmBytes(const unsigned char* b, qsizetype i, qsizetype j, int maximo, qint64& valor)
{
    // The blanks of QChar::isSpace among the code page's characters.
    const auto branco = [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0; };
    while (i < j && branco(b[i]))
        ++i;
    while (j > i && branco(b[j - 1]))
        --j;
    // The limit applies after the blanks are gone, so a wide field with a short number passes.
    if (i == j || j - i > maximo)
        return false;
    qint64 v = 0;
    for (; i < j; ++i) {
        // A character below '0' wraps to a huge unsigned number, so one comparison refuses both
        // sides of the digit range.
        const unsigned d = unsigned(b[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    valor = v;
    return true;
}

// Whether the eight bytes (the first in the lowest byte) are all decimal digits.
bool oitoDigitos(quint64 bytes)
{
    // Each byte must have 3 as its high half, before and after adding 6. '9' is 0x39 and becomes
    // 0x3F, still 3; ':' is 0x3A and becomes 0x40. Digits thus give 0x33 in each byte. A carry
    // into the next byte can only come from a byte that already fails.
    return (((bytes & 0xF0F0F0F0F0F0F0F0) | (((bytes + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))
            == 0x3333333333333333);
}

// The number that eight digits write, the first the most significant.
quint64 valorOitoDigitos(quint64 bytes)
{
    // Requires eight digits, as oitoDigitos confirms. For "12345678" each byte now holds its
    // digit's value, 1 to 8.
    bytes -= 0x3030303030303030;
    // Joins neighbours into pairs: alternate bytes now hold 12, 34, 56 and 78, and the ones
    // between them are masked out below.
    bytes = (bytes * 10) + (bytes >> 8);
    // The upper 32 bits collect 12 * 1000000 + 56 * 100 from the first product and 34 * 10000 + 78
    // from the second, which makes 12345678.
    bytes = (((bytes & 0x000000FF000000FF) * 0x000F424000000064)
             + (((bytes >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >> 32;
    return bytes;
}

// The number of `n` bytes that are digits alone, else false. From 8 to 16 digits are read as two
// words of eight: the last eight, and the first ones with zeros in front of them.
bool somenteDigitos(const char* p, int n, qint64& valor)
{
    if (n >= 8 && n <= 16) {
        const quint64 ultimos = qFromLittleEndian<quint64>(p + n - 8);
        // Reading eight bytes stays inside the field because `n` is at least 8. For fewer than 16
        // digits the two words overlap, which the shift below removes.
        quint64 primeiros = qFromLittleEndian<quint64>(p);
        const int antes = n - 8; // digits before the last eight
        // Handled apart because shifting a 64-bit word by 64 is undefined. For "1234567890"
        // `antes` is 2: the first word becomes "00000012", the last eight are "34567890", and the
        // result is 12 * 100000000 + 34567890.
        if (antes == 0)
            primeiros = 0x3030303030303030;
        else if (antes < 8) // the first bytes move to the end of the word, zeros take their place
            primeiros = (primeiros << (8 * (8 - antes))) | (0x3030303030303030 >> (8 * antes));
        if (!oitoDigitos(ultimos) || !oitoDigitos(primeiros))
            return false;
        valor = qint64(valorOitoDigitos(primeiros) * 100000000 + valorOitoDigitos(ultimos));
        return true;
    }
    // Other lengths go digit by digit; the caller's limit keeps them from overflowing.
    quint64 v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned d = unsigned(static_cast<unsigned char>(p[i])) - '0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    valor = qint64(v);
    return true;
}

} // namespace

// Reads a number of at most `maximo` digits with blanks allowed around it, not inside. A blank
// field is not a number and gives false, with `valor` left unchanged. Lines held as bytes and
// lines held as text follow the same rule.
bool bsRegistroLido::digitos(int de, int ate, int maximo, qint64& valor) const
{
    dentro(de, ate);
    if (const char* b = linha_.bytes()) {
        // A field of digits alone, the rule for every field a bank fills, is read as it stands.
        if (ate - de + 1 <= maximo && somenteDigitos(b + de - 1, ate - de + 1, valor))
            return true;
        // Reached when the field has blanks, other characters or more positions than `maximo`;
        // trimming decides whether it is still a number.
        return digitosEmBytes(reinterpret_cast<const unsigned char*>(b), de - 1, ate, maximo, valor);
    }
    qsizetype i = de - 1, j = ate;
    while (i < j && linha_.at(i).isSpace())
        ++i;
    while (j > i && linha_.at(j - 1).isSpace())
        --j;
    if (i == j || j - i > maximo)
        return false;
    qint64 v = 0;
    for (; i < j; ++i) {
        const unsigned d = unsigned(linha_.at(i).unicode()) - u'0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    valor = v;
    return true;
}

// "000021" and " 21" both give 21. A blank field or a number above the int range is refused, so
// callers that accept blanks must test for them first.
int bsRegistroLido::inteiro(int de, int ate) const
{
    qint64 valor = 0;
    if (!digitos(de, ate, 18, valor) || valor > std::numeric_limits<int>::max())
        recusar(de, ate, QStringLiteral("\"%1\" não é um número válido").arg(texto(de, ate)));
    return int(valor);
}

// The last two digits are the cents: "0000000012345" is 123.45. Zeros are a valid amount, blanks
// are not.
Currency bsRegistroLido::centavos(int de, int ate) const
{
    qint64 valor = 0;
    if (!digitos(de, ate, 15, valor))
        recusar(de, ate, QStringLiteral("\"%1\" não é um valor válido").arg(texto(de, ate)));
    return Currency::FromCents(valor);
}

namespace {

// Midnight of a date in local time. A file holds few distinct dates, and each costs a look at the
// time zone: the ones made are kept, by day, for the next fields of the same dates.
QDateTime meiaNoite(QDate data)
{
    struct Dia {
        QDate data;
        QDateTime meiaNoite;
    };
    thread_local Dia dias[512];
    Dia& dia = dias[quint64(data.toJulianDay()) % 512];
    // A new slot holds a null date, which differs from the valid dates that the callers pass, so
    // it is filled before use.
    if (dia.data != data) {
        dia.meiaNoite = QDateTime(data, QTime(0, 0));
        dia.data = data;
    }
    return dia.meiaNoite;
}

} // namespace

// True for a field entirely of zeros or entirely of blanks; a mixture is neither. The caller must
// have checked the positions already.
bool bsRegistroLido::semValor(int de, int ate) const
{
    bool zeros = true, brancos = true;
    for (int i = de - 1; i < ate && (zeros || brancos); ++i) {
        const QChar c = linha_.at(i);
        zeros = zeros && c == u'0';
        brancos = brancos && c.isSpace();
    }
    return zeros || brancos;
}

QDateTime bsRegistroLido::dataDDMMAA(int de, int ate) const
{
    dentro(de, ate);
    if (semValor(de, ate))
        return {};
    qint64 digitos = 0;
    // Since `digitos` trims blanks, the two ends are tested separately: " 10124" would otherwise
    // be read as 01/01/24. The qualified name is needed because the local variable hides the
    // method.
    if (ate - de + 1 == 6 && bsRegistroLido::digitos(de, ate, 6, digitos) && !linha_.at(de - 1).isSpace()
        && !linha_.at(ate - 1).isSpace()) {
        // Years 70 to 99 are taken as 1970 to 1999 and 00 to 69 as 2000 to 2069; "150324" is 15
        // March 2024.
        const int aa = int(digitos % 100);
        const QDate data(aa > 69 ? 1900 + aa : 2000 + aa, int(digitos / 100 % 100), int(digitos / 10000));
        if (data.isValid())
            return meiaNoite(data);
    }
    recusar(de, ate, QStringLiteral("\"%1\" não é uma data válida").arg(texto(de, ate)));
}

QDateTime bsRegistroLido::dataDDMMAAAA(int de, int ate) const
{
    dentro(de, ate);
    if (semValor(de, ate))
        return {};
    qint64 digitos = 0;
    if (ate - de + 1 == 8 && bsRegistroLido::digitos(de, ate, 8, digitos) && !linha_.at(de - 1).isSpace()
        && !linha_.at(ate - 1).isSpace()) {
        // "15032024" splits into year 2024, month 3 and day 15.
        const QDate data(int(digitos % 10000), int(digitos / 10000 % 100), int(digitos / 1000000));
        if (data.isValid() && data.year() > 0)
            return meiaNoite(data);
    }
    recusar(de, ate, QStringLiteral("\"%1\" não é uma data válida").arg(texto(de, ate)));
}

void bsRegistroLido::recusar(int de, int ate, const QString& oque) const
{
    // `oque` is inserted last because it may quote the field: a "%1" in the file's text is then
    // not taken for a placeholder.
    throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno, posições %2 a %3: %4")
                        .arg(numero_)
                        .arg(de)
                        .arg(ate)
                        .arg(oque));
}

void bsFalharBancoTitulo(const QString& codigo, const QString& nome)
{
    throw cg::Error(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(codigo, nome));
}

void bsFalharOcorrencia(const TbsTitulo& titulo)
{
    throw cg::Error(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                        .arg(titulo.NossoNumero, titulo.SeuNumero));
}

void bsFalharRetornoVazio()
{
    throw cg::Error(QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

void bsFalharBancoRetorno(const QString& codigo, const QString& nome)
{
    throw cg::Error(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(codigo, nome));
}

// Returns the number of the last line that is not blank. The first line is kept even if blank, and
// an empty return gives 0.
int bsLinhasDoRetorno(const bsLinhasRetorno& retorno)
{
    int n = retorno.size();
    while (n > 1 && retorno.at(n - 1).emBranco())
        --n;
    return n;
}

void bsVerificarTamanho(const bsLinha& linha, int numeroLinha, int tamanho)
{
    if (linha.size() != tamanho)
        throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno com %2 caracteres; os registros "
                                       "deste layout têm %3. O arquivo está incompleto ou danificado")
                            .arg(numeroLinha)
                            .arg(linha.size())
                            .arg(tamanho));
}

void bsVerificarTrailer(const bsLinha& linha, int numeroLinha, int tamanho, int posicao, QChar tipo)
{
    // The type is tested before the length, so a file cut off before its trailer is reported as
    // such. The size test comes first to keep `at` inside the line.
    if (linha.size() < posicao || linha.at(posicao - 1) != tipo)
        throw cg::Error(QStringLiteral("A linha %1 do arquivo retorno não é o registro trailer esperado "
                                       "(tipo %2). O arquivo está incompleto ou danificado")
                            .arg(numeroLinha)
                            .arg(tipo));
    bsVerificarTamanho(linha, numeroLinha, tamanho);
}


// Tells a trailer that gives no count, by zeros or blanks, from one whose count can be compared.
bool bsContagemEmBranco(const bsRegistroLido& trailer, int de, int ate)
{
    const QString campo = trailer.texto(de, ate);
    return campo.count(u'0') == campo.size() || campo.trimmed().isEmpty();
}

void bsVerificarContagem(const bsRegistroLido& trailer, int de, int ate, int registros, const QString& oque)
{
    if (bsContagemEmBranco(trailer, de, ate))
        return;
    // Text that is neither blank nor a number is refused here by `inteiro`.
    const int contados = trailer.inteiro(de, ate);
    if (contados != registros)
        throw cg::Error(QStringLiteral("O arquivo retorno tem %1 %2, mas o seu trailer informa %3. "
                                       "O arquivo está incompleto ou danificado")
                            .arg(registros)
                            .arg(oque)
                            .arg(contados));
}

void bsVerificarSequencia(const bsLinha& linha, int numeroLinha, int de, int ate, int esperado)
{
    // Read in place, digit by digit: this runs for every record of the file.
    if (linha.size() >= ate) {
        int valor = 0;
        int i = de - 1;
        const char* bytes = linha.bytes();
        for (; i < ate; ++i) {
            // The unsigned conversion keeps bytes above 127 from becoming negative before they are
            // widened.
            const char16_t c = bytes ? char16_t(static_cast<unsigned char>(bytes[i])) : linha.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            valor = valor * 10 + (c - u'0');
        }
        if (i == ate && valor == esperado)
            return;
    }
    throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno com o número sequencial \"%2\" onde se esperava %3: "
                                   "falta ou sobra um registro. O arquivo está incompleto ou danificado")
                        .arg(numeroLinha)
                        .arg(linha.mid(de - 1, ate - de + 1))
                        .arg(esperado));
}
