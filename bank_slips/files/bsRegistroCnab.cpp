#include "bank_slips/files/bsRegistroCnab.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include <cstring>
#include <limits>

namespace {

char16_t preenchimentoDo(bsAjuste ajuste)
{
    return ajuste == bsAjuste::Numero || ajuste == bsAjuste::EsquerdaZeros ? u'0' : u' ';
}

bool alinhadoAEsquerda(bsAjuste ajuste)
{
    return ajuste == bsAjuste::Texto || ajuste == bsAjuste::EsquerdaZeros;
}

// The characters of `digitos` for the number, from the right.
void escreverDigitos(char16_t* fim, qint64 numero, int digitos)
{
    for (int i = 0; i < digitos; ++i, numero /= 10)
        *--fim = char16_t(u'0' + numero % 10);
}

} // namespace

void bsAjustarEm(bsTexto& destino, QStringView valor, int tamanho, bsAjuste ajuste)
{
    bsFormatarCampoEm(destino, valor, tamanho, alinhadoAEsquerda(ajuste), preenchimentoDo(ajuste));
}

QString bsAjustar(const QString& valor, int tamanho, bsAjuste ajuste)
{
    bsTexto r;
    bsAjustarEm(r, valor, tamanho, ajuste);
    return r;
}

bsValor bsValor::Numero(qint64 numero)
{
    bsTexto t;
    if (numero < 0) {
        t.Acrescentar(u'-');
        // The magnitude of the smallest number does not fit its own type: its text comes whole.
        if (numero == std::numeric_limits<qint64>::min()) {
            t.Acrescentar(QString::number(numero).mid(1));
            return bsValor(std::move(t));
        }
        numero = -numero;
    }
    int digitos = 1;
    for (qint64 n = numero; n >= 10; n /= 10)
        ++digitos;
    char16_t* fim = t.Reservar(digitos) + digitos;
    escreverDigitos(fim, numero, digitos);
    return bsValor(std::move(t));
}

void bsSaidaBytes::Registro(QStringView registro)
{
    const char16_t* origem = reinterpret_cast<const char16_t*>(registro.utf16());
    const qsizetype n = registro.size();
    char16_t todos = 0;
    for (qsizetype i = 0; i < n; ++i)
        todos |= origem[i];
    if (todos >= 0x80) {
        // Outside ASCII: the code page's own conversion.
        bytes_ += bsCodificarWindows1252(registro.toString());
        bytes_ += "\r\n";
        return;
    }
    const qsizetype inicio = bytes_.size();
    bytes_.resize(inicio + n + 2);
    char* destino = bytes_.data() + inicio;
    for (qsizetype i = 0; i < n; ++i)
        destino[i] = char(origem[i]);
    destino[n] = '\r';
    destino[n + 1] = '\n';
}

namespace {

// The date's day, month and year digits ("ddMMyy" or "ddMMyyyy"), as the date's own text would
// give them.
bsValor dataEmDigitos(const QDateTime& data, bool anoCom4)
{
    const QDate dia = bsDataOuZero(data);
    int ano = 0, mes = 0, diaDoMes = 0;
    dia.getDate(&ano, &mes, &diaDoMes);
    if (ano < 0 || ano > 9999)
        return bsTexto(dia.toString(anoCom4 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")));
    bsTexto t;
    char16_t* d = t.Reservar(anoCom4 ? 8 : 6);
    escreverDigitos(d + 2, diaDoMes, 2);
    escreverDigitos(d + 4, mes, 2);
    escreverDigitos(d + (anoCom4 ? 8 : 6), anoCom4 ? ano : ano % 100, anoCom4 ? 4 : 2);
    return bsValor(std::move(t));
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

bool bsLinha::startsWith(QLatin1StringView inicio) const
{
    if (size() < inicio.size())
        return false;
    for (qsizetype i = 0; i < inicio.size(); ++i)
        if (at(i) != QLatin1Char(inicio.at(i)))
            return false;
    return true;
}

bool bsLinha::emBranco() const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (!at(i).isSpace())
            return false;
    return true;
}

bsLinhasRetorno::bsLinhasRetorno(QByteArrayView bytes) : bytes_(bytes)
{
    const char* b = bytes.data();
    const qsizetype n = bytes.size();
    // The next CR and the next LF, each searched again only once passed.
    const auto proximo = [&](char c, qsizetype de) {
        const void* achado = de < n ? std::memchr(b + de, c, size_t(n - de)) : nullptr;
        return achado ? static_cast<const char*>(achado) - b : n;
    };
    qsizetype cr = proximo('\r', 0), lf = proximo('\n', 0);
    qsizetype inicio = 0;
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
        if (fim == n)
            break;
        inicio = fim + (b[fim] == '\r' && fim + 1 < n && b[fim + 1] == '\n' ? 2 : 1);
    }
}

QChar bsRegistroLido::caractere(int posicao) const
{
    if (posicao < 1 || posicao > linha_.size())
        recusar(posicao, posicao, QStringLiteral("a linha termina antes desta posição"));
    return linha_.at(posicao - 1);
}

void bsRegistroLido::dentro(int de, int ate) const
{
    if (de < 1 || ate > linha_.size())
        recusar(de, ate, QStringLiteral("a linha termina antes destas posições"));
}

QString bsRegistroLido::texto(int de, int ate) const
{
    dentro(de, ate);
    return linha_.mid(de - 1, ate - de + 1);
}

QString bsRegistroLido::aparado(int de, int ate) const
{
    return texto(de, ate).trimmed();
}

bool bsRegistroLido::vazio(int de, int ate) const
{
    dentro(de, ate);
    for (int i = de - 1; i < ate; ++i)
        if (!linha_.at(i).isSpace())
            return false;
    return true;
}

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
    if (i == j || j - i > maximo)
        return false;
    qint64 v = 0;
    for (; i < j; ++i) {
        const unsigned d = unsigned(b[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    valor = v;
    return true;
}

} // namespace

bool bsRegistroLido::digitos(int de, int ate, int maximo, qint64& valor) const
{
    dentro(de, ate);
    if (const char* b = linha_.bytes())
        return digitosEmBytes(reinterpret_cast<const unsigned char*>(b), de - 1, ate, maximo, valor);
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

int bsRegistroLido::inteiro(int de, int ate) const
{
    qint64 valor = 0;
    if (!digitos(de, ate, 18, valor) || valor > std::numeric_limits<int>::max())
        recusar(de, ate, QStringLiteral("\"%1\" não é um número válido").arg(texto(de, ate)));
    return int(valor);
}

Currency bsRegistroLido::centavos(int de, int ate) const
{
    qint64 valor = 0;
    if (!digitos(de, ate, 15, valor))
        recusar(de, ate, QStringLiteral("\"%1\" não é um valor válido").arg(texto(de, ate)));
    return Currency::FromCents(valor);
}

namespace {

// Midnight of a date in local time. A file holds few distinct dates, and each costs a look at the
// time zone: the last one made is kept for the next field of the same date.
QDateTime meiaNoite(QDate data)
{
    thread_local QDate ultimaData;
    thread_local QDateTime ultima;
    if (data != ultimaData) {
        ultima = QDateTime(data, QTime(0, 0));
        ultimaData = data;
    }
    return ultima;
}

} // namespace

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
    if (ate - de + 1 == 6 && bsRegistroLido::digitos(de, ate, 6, digitos) && !linha_.at(de - 1).isSpace()
        && !linha_.at(ate - 1).isSpace()) {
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
        const QDate data(int(digitos % 10000), int(digitos / 10000 % 100), int(digitos / 1000000));
        if (data.isValid() && data.year() > 0)
            return meiaNoite(data);
    }
    recusar(de, ate, QStringLiteral("\"%1\" não é uma data válida").arg(texto(de, ate)));
}

void bsRegistroLido::recusar(int de, int ate, const QString& oque) const
{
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
    if (linha.size() < posicao || linha.at(posicao - 1) != tipo)
        throw cg::Error(QStringLiteral("A linha %1 do arquivo retorno não é o registro trailer esperado "
                                       "(tipo %2). O arquivo está incompleto ou danificado")
                            .arg(numeroLinha)
                            .arg(tipo));
    bsVerificarTamanho(linha, numeroLinha, tamanho);
}


void bsVerificarContagem(const bsRegistroLido& trailer, int de, int ate, int registros, const QString& oque)
{
    const QString campo = trailer.texto(de, ate);
    if (campo.count(u'0') == campo.size() || campo.trimmed().isEmpty())
        return;
    const int contados = trailer.inteiro(de, ate);
    if (contados != registros)
        throw cg::Error(QStringLiteral("O arquivo retorno tem %1 %2, mas o seu trailer informa %3. "
                                       "O arquivo está incompleto ou danificado")
                            .arg(registros)
                            .arg(oque)
                            .arg(contados));
}
