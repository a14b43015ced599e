#include "bank_slips/files/bsRegistroCnab.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

QString bsAjustar(const QString& valor, int tamanho, bsAjuste ajuste)
{
    switch (ajuste) {
    case bsAjuste::Texto:
        return FormatarCampo(valor, tamanho, true, u' ');
    case bsAjuste::Numero:
        return FormatarCampo(valor, tamanho, false, u'0');
    case bsAjuste::EsquerdaZeros:
        return FormatarCampo(valor, tamanho, true, u'0');
    case bsAjuste::DireitaBrancos:
        return FormatarCampo(valor, tamanho, false, u' ');
    }
    throw std::logic_error("record layout: unknown fit");
}

QString bsDataDDMMAA(const QDateTime& data)
{
    return bsDataOuZero(data).toString(QStringLiteral("ddMMyy"));
}

QString bsDataDDMMAAAA(const QDateTime& data)
{
    return bsDataOuZero(data).toString(QStringLiteral("ddMMyyyy"));
}

QString bsCentavos(const bsContextoRemessa& contexto, const Currency& valor)
{
    const qint64 centavos = valor.ToCents();
    if (centavos < 0)
        throw cg::Error(QStringLiteral("O título (Nosso número: %1 / Seu número: %2) tem um valor negativo (%3), "
                                       "que o arquivo remessa não comporta")
                            .arg(contexto.titulo.NossoNumero, contexto.titulo.SeuNumero,
                                 bsValorTexto(valor.ToDouble())));
    return QString::number(centavos);
}

QChar bsRegistroLido::caractere(int posicao) const
{
    if (posicao < 1 || posicao > linha_.size())
        recusar(posicao, posicao, QStringLiteral("a linha termina antes desta posição"));
    return linha_.at(posicao - 1);
}

QString bsRegistroLido::texto(int de, int ate) const
{
    if (de < 1 || ate > linha_.size())
        recusar(de, ate, QStringLiteral("a linha termina antes destas posições"));
    return linha_.mid(de - 1, ate - de + 1);
}

QString bsRegistroLido::aparado(int de, int ate) const
{
    return texto(de, ate).trimmed();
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

int bsRegistroLido::inteiro(int de, int ate) const
{
    const QString campo = aparado(de, ate);
    qint64 valor = 0;
    if (!bsLerDigitos(campo, valor) || valor > std::numeric_limits<int>::max())
        recusar(de, ate, QStringLiteral("\"%1\" não é um número válido").arg(texto(de, ate)));
    return int(valor);
}

Currency bsRegistroLido::centavos(int de, int ate) const
{
    const QString campo = aparado(de, ate);
    qint64 valor = 0;
    if (!bsLerDigitos(campo, valor) || campo.size() > 15)
        recusar(de, ate, QStringLiteral("\"%1\" não é um valor válido").arg(texto(de, ate)));
    return Currency::FromCents(valor);
}

namespace {

// Whether a field holds only zeros or only blanks (no date, no count).
bool semValor(const QString& campo)
{
    return campo.count(u'0') == campo.size() || campo.trimmed().isEmpty();
}

} // namespace

QDateTime bsRegistroLido::dataDDMMAA(int de, int ate) const
{
    const QString campo = texto(de, ate);
    if (semValor(campo))
        return {};
    qint64 digitos = 0;
    if (campo.size() == 6 && bsLerDigitos(campo, digitos)) {
        const int aa = int(digitos % 100);
        const QDate data(aa > 69 ? 1900 + aa : 2000 + aa, int(digitos / 100 % 100), int(digitos / 10000));
        if (data.isValid())
            return QDateTime(data, QTime(0, 0));
    }
    recusar(de, ate, QStringLiteral("\"%1\" não é uma data válida").arg(campo));
}

QDateTime bsRegistroLido::dataDDMMAAAA(int de, int ate) const
{
    const QString campo = texto(de, ate);
    if (semValor(campo))
        return {};
    qint64 digitos = 0;
    if (campo.size() == 8 && bsLerDigitos(campo, digitos)) {
        const QDate data(int(digitos % 10000), int(digitos / 10000 % 100), int(digitos / 1000000));
        if (data.isValid() && data.year() > 0)
            return QDateTime(data, QTime(0, 0));
    }
    recusar(de, ate, QStringLiteral("\"%1\" não é uma data válida").arg(campo));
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

int bsLinhasDoRetorno(const QStringList& retorno)
{
    qsizetype n = retorno.size();
    while (n > 1 && retorno.at(n - 1).trimmed().isEmpty())
        --n;
    return int(n);
}

void bsVerificarTamanho(const QString& linha, int numeroLinha, int tamanho)
{
    if (linha.size() != tamanho)
        throw cg::Error(QStringLiteral("Linha %1 do arquivo retorno com %2 caracteres; os registros "
                                       "deste layout têm %3. O arquivo está incompleto ou danificado")
                            .arg(numeroLinha)
                            .arg(linha.size())
                            .arg(tamanho));
}

void bsVerificarTrailer(const QString& linha, int numeroLinha, int tamanho, int posicao, QChar tipo)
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
    if (semValor(campo))
        return;
    const int contados = trailer.inteiro(de, ate);
    if (contados != registros)
        throw cg::Error(QStringLiteral("O arquivo retorno tem %1 %2, mas o seu trailer informa %3. "
                                       "O arquivo está incompleto ou danificado")
                            .arg(registros)
                            .arg(oque)
                            .arg(contados));
}
