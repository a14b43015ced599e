#include "payment_modalities/core/U_CodBarBoleto.h"

#include "framework/routines/U_RotinasTexto.h"
#include "payment_modalities/core/U_Digitos.h"
#include "payment_modalities/core/U_TextosCompartilhados.h"
#include "platform/core/Formats.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The columns a bar code may fill, by their place in CamposPreenchidosPorCodBarra().
constexpr int kColunas = 9;
constexpr int kValorDocumento = 4;

const Recusa& recusaDigitoGeral()
{
    static const Recusa r = Recusa::erro(QStringLiteral("Atenção! Código de Barra Incorreto!\r"
                                                        "Dígito verificador do Código de Barras não confere!"));
    return r;
}

// The place of a column name in the allowed list, -1 when a bar code may not fill it. Layout rows
// mostly spell the names as the list does, so an exact match is looked for before one without
// regard to case (which only names of the same length can give).
int indiceColuna(const QString& nomeCampo)
{
    // The places of the allowed names by their length (at most two names share one).
    constexpr int kTamanhoMaior = 24;
    static const auto porTamanho = [] {
        std::array<std::array<qint8, 2>, kTamanhoMaior + 1> t;
        for (auto& par : t)
            par = {-1, -1};
        const QStringList& campos = CamposPreenchidosPorCodBarra();
        for (int i = 0; i < kColunas; ++i) {
            auto& par = t[size_t(campos.at(i).size())];
            par[par[0] < 0 ? 0 : 1] = qint8(i);
        }
        return t;
    }();
    if (nomeCampo.size() > kTamanhoMaior)
        return -1;
    const QStringList& campos = CamposPreenchidosPorCodBarra();
    const auto& par = porTamanho[size_t(nomeCampo.size())];
    const char16_t* nome = reinterpret_cast<const char16_t*>(nomeCampo.constData());
    for (const qint8 i : par)
        if (i >= 0 && std::equal(nome, nome + nomeCampo.size(), reinterpret_cast<const char16_t*>(campos.at(i).constData())))
            return i;
    for (const qint8 i : par)
        if (i >= 0 && nomeCampo.compare(campos.at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One layout row as a piece of the entry: its ORDEM, its column, where it lies (0-based) and the
// next piece of its column.
struct Pedaco {
    int ordem;
    int coluna;
    int inicio;
    int tamanho;
    int seguinte = -1;
};

// A QVariant holding the text, moved in: QVariant(const QString&) would copy it, taking and giving
// back one more reference (two atomic operations) per value.
QVariant variantDoTexto(QString&& texto)
{
    QVariant v{QString()};
    static_cast<QString*>(v.data())->swap(texto);
    return v;
}

bool campoNumerico(const cg::Field& f)
{
    return f.DataType() == cg::ftFloat || f.DataType() == cg::ftInteger;
}

// A number as the clerk types it: decimal comma, "." only between groups of three digits
// ("1234,5", "1.234", "1.234,5", "-0,5"). A point anywhere else ("1234.5", "1.23") is no number here:
// read as a decimal point it would store "1.234" a thousand times too small.
std::optional<double> numeroDigitado(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]+))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    QString c = m.captured(1) + m.captured(2).remove(u'.');
    if (m.capturedLength(3))
        c += u'.' + m.captured(3);
    bool ok = false;
    const double numero = c.toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    return numero;
}

} // namespace

const QStringList& CamposPreenchidosPorCodBarra()
{
    static const QStringList campos = {
        QStringLiteral("CODIGO_BANCO"),   QStringLiteral("MOEDA"),        QStringLiteral("DIGITO_CODIGO_BARRA"),
        QStringLiteral("FATOR_VENCIMENTO"), QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("CAMPO_LIVRE"),
        QStringLiteral("CARTEIRA"),       QStringLiteral("NOSSO_NUMERO"), QStringLiteral("CODIGO_EMPRESA_LOCAL"),
    };
    Q_ASSERT(campos.size() == kColunas && campos.at(kValorDocumento) == u"VALOR_DOCUMENTO");
    return campos;
}

bool CampoPreenchidoPorCodBarra(const QString& nomeCampo) { return indiceColuna(nomeCampo) >= 0; }

EntradaBoleto VerificaEntradaBoleto(const QString& entrada, TipoEntradaBoleto tipo)
{
    if (tipo == TipoEntradaBoleto::LinhaDigitavel) {
        if (!DigitosExatos(entrada, 47))
            return {{}, Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"))};
        if (!ValidaDacsLinhaDigitavel(entrada))
            return {{}, Recusa::erro(QStringLiteral("Atenção! Linha Digitável Incorreta!\r"
                                                    "Dac´s da Linha Digitável não conferem!"))};
        // The field digits do not cover the bank, value and factor: the bar code's own digit does.
        const QString codigo = LinhaDigitavelParaCodBarra(entrada);
        if (!ValidaDigitoCodBarra(codigo))
            return {{}, recusaDigitoGeral()};
        return {codigo, std::nullopt};
    }
    if (!DigitosExatos(entrada, 44))
        return {{}, Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"))};
    if (!ValidaDigitoCodBarra(entrada))
        return {{}, recusaDigitoGeral()};
    return {entrada, std::nullopt};
}

Desmembramento DesmembraPorLayout(const QList<LinhaLayout>& linhas, const QString& entrada,
                                  const std::function<bool(const QString&)>& numerica)
{
    Desmembramento r;
    if (linhas.isEmpty())
        return r;
    // Each row as a piece of the entry in one of the fixed columns; no text is made until the
    // pieces of a column are joined.
    QVarLengthArray<Pedaco, 16> pedacos;
    pedacos.reserve(linhas.size());
    qint64 fim = 0;
    for (const LinhaLayout& l : linhas) {
        // A position or a size that the code cannot hold is a broken layout row, not a short code
        // (and position plus size would overflow). An empty piece just after the code's end is an
        // empty value.
        if (l.posicao < 1 || l.tamanho < 0 || l.posicao - 1 > entrada.size() || l.tamanho > entrada.size()) {
            r.recusa = Recusa::erro(
                QStringLiteral("Linha de layout %1: posição ou tamanho fora do código.").arg(l.ordem));
            return r;
        }
        const int coluna = indiceColuna(l.nomeCampo);
        if (coluna < 0) {
            r.recusa = Recusa::erro(QStringLiteral("Campo %1 da configuração do banco não pode ser "
                                                   "preenchido pelo código de barras!")
                                        .arg(l.nomeCampo));
            return r;
        }
        pedacos.append({l.ordem, coluna, l.posicao - 1, l.tamanho});
        fim = std::max(fim, qint64(l.posicao) + l.tamanho - 1);
    }
    if (entrada.size() < fim) {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente "
                                               "para a parametrização desse banco!\r"
                                               "Existem campos parametrizados que vão até a posição %1 e o "
                                               "código de barras informado possui apenas %2 posições.")
                                    .arg(fim)
                                    .arg(entrada.size()));
        return r;
    }
    // ORDEM order, rows of the same ORDEM as listed: an insertion sort keeps them so, and a layout
    // has a handful of rows, mostly in order already.
    for (qsizetype i = 1; i < pedacos.size(); ++i) {
        const Pedaco p = pedacos[i];
        qsizetype j = i;
        for (; j > 0 && pedacos[j - 1].ordem > p.ordem; --j)
            pedacos[j] = pedacos[j - 1];
        pedacos[j] = p;
    }

    // The columns in the order of their first piece, each with the length of its joined text and
    // its pieces chained in ORDEM order.
    struct Coluna {
        qsizetype tamanho = 0;
        int primeiro = -1;
        int ultimo = -1;
    };
    std::array<Coluna, kColunas> porColuna{};
    std::array<int, kColunas> colunas{};
    int quantas = 0;
    for (int i = 0; i < int(pedacos.size()); ++i) {
        Coluna& c = porColuna[size_t(pedacos[i].coluna)];
        if (c.primeiro < 0) {
            c.primeiro = i;
            colunas[size_t(quantas++)] = pedacos[i].coluna;
        } else {
            pedacos[c.ultimo].seguinte = i;
        }
        c.ultimo = i;
        c.tamanho += pedacos[i].tamanho;
    }
    const QChar* texto = entrada.constData();
    // The joined text of a column, made once.
    const auto juntar = [&](const Coluna& c) {
        QString s(c.tamanho, Qt::Uninitialized);
        QChar* d = s.data();
        for (int i = c.primeiro; i >= 0; i = pedacos[i].seguinte)
            d = std::copy_n(texto + pedacos[i].inicio, pedacos[i].tamanho, d);
        return s;
    };
    const QStringList& nomes = CamposPreenchidosPorCodBarra();
    // Which columns are texts, and the room their texts take, so that they share one allocation.
    std::array<bool, kColunas> textual{};
    qsizetype caracteres = 0;
    int textos = 0;
    for (int k = 0; k < quantas; ++k) {
        const int coluna = colunas[size_t(k)];
        const Coluna& c = porColuna[size_t(coluna)];
        textual[size_t(coluna)] = c.tamanho > 0 && coluna != kValorDocumento && !numerica(nomes.at(coluna));
        if (textual[size_t(coluna)]) {
            caracteres += c.tamanho;
            ++textos;
        }
    }
    TextosCompartilhados textosDasColunas(caracteres, textos);
    r.valores.reserve(quantas);
    for (int k = 0; k < quantas; ++k) {
        const int coluna = colunas[size_t(k)];
        const Coluna& c = porColuna[size_t(coluna)];
        const QString& nome = nomes.at(coluna);
        if (c.tamanho == 0) {
            r.valores.emplaceBack(nome, QVariant());
            continue;
        }
        if (textual[size_t(coluna)]) {
            r.valores.emplaceBack(nome, variantDoTexto(textosDasColunas.novo(c.tamanho, [&](QChar* d) {
                for (int i = c.primeiro; i >= 0; i = pedacos[i].seguinte)
                    d = std::copy_n(texto + pedacos[i].inicio, pedacos[i].tamanho, d);
            })));
            continue;
        }
        // The number is read from the pieces themselves, as the joined text would read.
        bool digitos = true;
        quint64 n = 0;
        for (int i = c.primeiro; i >= 0; i = pedacos[i].seguinte) {
            for (const QChar *d = texto + pedacos[i].inicio, *fimPedaco = d + pedacos[i].tamanho; d != fimPedaco; ++d) {
                const unsigned algarismo = unsigned(d->unicode()) - u'0';
                digitos = digitos && algarismo <= 9;
                n = n * 10 + algarismo;
            }
        }
        if (!digitos) {
            r.valores.clear();
            r.recusa = Recusa::erro(QStringLiteral("'%1' não é um valor numérico válido.").arg(juntar(c)));
            return r;
        }
        // Up to 18 digits the integer is exact and its conversion rounds as the text's would; a
        // longer one is read from its text.
        const double numero = c.tamanho > 18 ? juntar(c).toDouble() : double(n);
        r.valores.emplaceBack(nome, QVariant(coluna == kValorDocumento ? numero / 100 : numero));
    }
    return r;
}

std::optional<Recusa> DesmembraCodBarraBoleto(cg::Query& modalidade, const QList<LinhaLayout>& linhas,
                                               const QString& entrada)
{
    const Desmembramento d = DesmembraPorLayout(linhas, entrada, [&](const QString& coluna) {
        return campoNumerico(modalidade.FieldByName(coluna));
    });
    if (d.recusa)
        return d.recusa;
    for (const ValorCampo& v : d.valores)
        modalidade.FieldByName(v.coluna).setValue(v.valor);
    return std::nullopt;
}

QList<CampoGrid> MontaCamposGrid(const QList<LinhaLayout>& linhas, const cg::Query& modalidade)
{
    QList<const LinhaLayout*> ordem;
    for (const LinhaLayout& l : linhas)
        if (CampoPreenchidoPorCodBarra(l.nomeCampo))
            ordem.append(&l);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaLayout* a, const LinhaLayout* b) { return a->ordem < b->ordem; });
    QList<CampoGrid> campos;
    for (const LinhaLayout* l : ordem) {
        const bool repetido = std::any_of(campos.begin(), campos.end(), [&](const CampoGrid& c) {
            return c.descricaoCampo == l->descricao && c.nomeCampo.compare(l->nomeCampo, Qt::CaseInsensitive) == 0;
        });
        if (repetido)
            continue;
        const cg::Field& f = modalidade.FieldByName(l->nomeCampo);
        QString valor;
        if (!f.IsNull())
            valor = f.DataType() == cg::ftFloat ? cg::formatFloat(QStringLiteral("0.##"), f.AsFloat()) : f.AsString();
        campos.append({l->descricao, valor.isEmpty() ? QStringLiteral(" ") : valor, l->nomeCampo});
    }
    return campos;
}

std::optional<Recusa> SetaValorCampoGrid(cg::Query& modalidade, const CampoGrid& campo)
{
    if (!CampoPreenchidoPorCodBarra(campo.nomeCampo))
        return std::nullopt;
    cg::Field& f = modalidade.FieldByName(campo.nomeCampo);
    const QString texto = campo.valorCampo.trimmed();
    if (texto.isEmpty()) {
        f.Clear();
        return std::nullopt;
    }
    if (!campoNumerico(f)) {
        f.setAsString(campo.valorCampo);
        return std::nullopt;
    }
    const std::optional<double> numero = numeroDigitado(texto);
    if (!numero || (f.DataType() == cg::ftInteger && *numero != static_cast<double>(static_cast<qint64>(*numero))))
        return Recusa::erro(QStringLiteral("Atenção! O valor \"%1\" do campo %2 não é um número válido!")
                                .arg(campo.valorCampo, campo.descricaoCampo));
    if (f.DataType() == cg::ftInteger)
        f.setAsInteger(static_cast<qint64>(*numero));
    else
        f.setAsFloat(*numero);
    return std::nullopt;
}
