/*
 * Turns a bank slip's bar code or typed line into columns of the payment-modality record,
 * following a bank's layout rows, and lets the clerk correct the results in a grid. The entry
 * check reduces both input kinds to the 44-digit code. The split then cuts that code by position,
 * joins the pieces of each column and converts them, and only a split without refusal is written
 * to the record. The grid rows are read back from the record, and an edited row goes through its
 * own number parsing. A fixed list of column names limits what a layout can fill on the way.
 */
#include "payment_modalities/U_CodBarBoleto.h"

#include "framework/routines/U_RotinasTexto.h"
#include "platform/core/Formats.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString kValorDocumento = QStringLiteral("VALOR_DOCUMENTO");

bool somenteDigitos(QStringView texto)
{
    // True for an empty text as well, so callers settle emptiness or length themselves.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool digitosExatos(const QString& texto, qsizetype tamanho)
{
    return texto.size() == tamanho && somenteDigitos(texto);
}

const Recusa& recusaDigitoGeral()
{
    static const Recusa r = Recusa::erro(QStringLiteral("Atenção! Código de Barra Incorreto!\r"
                                                        "Dígito verificador do Código de Barras não confere!"));
    return r;
}

// The allowed spelling of a column name, empty when a bar code may not fill it.
QString nomeCanonico(const QString& nomeCampo)
{
    // The match ignores case but returns the listed spelling, so rows that write a column
    // differently are joined as one, and the exact comparison with VALOR_DOCUMENTO works.
    for (const QString& c : CamposPreenchidosPorCodBarra())
        if (nomeCampo.compare(c, Qt::CaseInsensitive) == 0)
            return c;
    return {};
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
    // The pattern also matches an empty text and a lone sign, since both number groups may be
    // empty; those are no number. ",5" passes through its decimal group.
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
        QStringLiteral("FATOR_VENCIMENTO"), kValorDocumento,                QStringLiteral("CAMPO_LIVRE"),
        QStringLiteral("CARTEIRA"),       QStringLiteral("NOSSO_NUMERO"), QStringLiteral("CODIGO_EMPRESA_LOCAL"),
    };
    return campos;
}

bool CampoPreenchidoPorCodBarra(const QString& nomeCampo) { return !nomeCanonico(nomeCampo).isEmpty(); }

EntradaBoleto VerificaEntradaBoleto(const QString& entrada, TipoEntradaBoleto tipo)
{
    if (tipo == TipoEntradaBoleto::LinhaDigitavel) {
        if (!digitosExatos(entrada, 47))
            return {{}, Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"))};
        // Runs after the length check and before the conversion, so only a line of 47 digits with
        // matching field digits is turned into a bar code.
        if (!ValidaDacsLinhaDigitavel(entrada))
            return {{}, Recusa::erro(QStringLiteral("Atenção! Linha Digitável Incorreta!\r"
                                                    "Dac´s da Linha Digitável não conferem!"))};
        // The field digits do not cover the bank, value and factor: the bar code's own digit does.
        const QString codigo = LinhaDigitavelParaCodBarra(entrada);
        if (!ValidaDigitoCodBarra(codigo))
            return {{}, recusaDigitoGeral()};
        return {codigo, std::nullopt};
    }
    if (!digitosExatos(entrada, 44))
        return {{}, Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"))};
    if (!ValidaDigitoCodBarra(entrada))
        return {{}, recusaDigitoGeral()};
    return {entrada, std::nullopt};
}

Desmembramento DesmembraPorLayout(const QList<LinhaLayout>& linhas, const QString& entrada,
                                  const std::function<bool(const QString&)>& numerica)
{
    Desmembramento r;
    // A bank without layout rows gives no values and no refusal, so nothing is written for it.
    if (linhas.isEmpty())
        return r;
    QList<const LinhaLayout*> ordem;
    ordem.reserve(linhas.size());
    int fim = 0;
    for (const LinhaLayout& l : linhas) {
        // One column outside the list refuses the whole layout rather than being skipped.
        if (!CampoPreenchidoPorCodBarra(l.nomeCampo)) {
            r.recusa = Recusa::erro(QStringLiteral("Campo %1 da configuração do banco não pode ser "
                                                   "preenchido pelo código de barras!")
                                        .arg(l.nomeCampo));
            return r;
        }
        ordem.append(&l);
        // Positions count from 1, so a field at 20 with length 25 ends at 44. The largest end is
        // the shortest entry the layout can work with.
        fim = std::max(fim, l.posicao + l.tamanho - 1);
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
    // Rows with the same order number keep their sequence in the configuration, which matters when
    // they are pieces of one column. The sorted pointers refer into `linhas`, which stays
    // unchanged meanwhile.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaLayout* a, const LinhaLayout* b) { return a->ordem < b->ordem; });

    // The raw pieces of each column, joined in ORDEM order, then converted once.
    QStringList colunas, textos;
    for (const LinhaLayout* l : ordem) {
        const QString coluna = nomeCanonico(l->nomeCampo);
        // Turns the 1-based position into an index. The length is held at 0 or more because a
        // negative length would make mid take everything to the end.
        const QStringView pedaco = QStringView(entrada).mid(std::max(l->posicao - 1, 0), std::max(l->tamanho, 0));
        const qsizetype i = colunas.indexOf(coluna);
        if (i < 0) {
            colunas.append(coluna);
            textos.append(pedaco.toString());
        } else {
            // Pieces are joined as text, before any conversion: "123" and "45" give "12345", with
            // zeros inside the pieces kept.
            textos[i] += pedaco;
        }
    }
    r.valores.reserve(colunas.size());
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString& texto = textos.at(i);
        QVariant valor;
        // A column whose pieces all have length 0 gets a null value, not an empty text or 0.
        if (texto.isEmpty()) {
            valor = QVariant();
        } else if (colunas.at(i) == kValorDocumento || numerica(colunas.at(i))) {
            if (!somenteDigitos(texto)) {
                // Drops the columns converted so far, so a refused split carries no partial
                // values.
                r.valores.clear();
                r.recusa = Recusa::erro(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto));
                return r;
            }
            const double numero = texto.toDouble();
            // The document value comes as cents without a separator: "0000012345" gives 123.45.
            // Other numeric columns keep their value and lose only leading zeros.
            valor = colunas.at(i) == kValorDocumento ? numero / 100 : numero;
        } else {
            valor = texto;
        }
        r.valores.append({colunas.at(i), valor});
    }
    return r;
}

std::optional<Recusa> DesmembraCodBarraBoleto(cg::Query& modalidade, const QList<LinhaLayout>& linhas,
                                               const QString& entrada)
{
    const Desmembramento d = DesmembraPorLayout(linhas, entrada, [&](const QString& coluna) {
        return campoNumerico(modalidade.FieldByName(coluna));
    });
    // Returns before the first write, so a refused code leaves the record's fields as they were.
    if (d.recusa)
        return d.recusa;
    for (const ValorCampo& v : d.valores)
        modalidade.FieldByName(v.coluna).setValue(v.valor);
    return std::nullopt;
}

QList<CampoGrid> MontaCamposGrid(const QList<LinhaLayout>& linhas, const cg::Query& modalidade)
{
    QList<const LinhaLayout*> ordem;
    // Unlisted columns are passed over here, while DesmembraPorLayout refuses them.
    for (const LinhaLayout& l : linhas)
        if (CampoPreenchidoPorCodBarra(l.nomeCampo))
            ordem.append(&l);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaLayout* a, const LinhaLayout* b) { return a->ordem < b->ordem; });
    QList<CampoGrid> campos;
    for (const LinhaLayout* l : ordem) {
        // Two pieces of one column under the same description make one row. With different
        // descriptions they make two rows, and both show the whole column, because the value comes
        // from the record and not from the piece.
        const bool repetido = std::any_of(campos.begin(), campos.end(), [&](const CampoGrid& c) {
            return c.descricaoCampo == l->descricao && c.nomeCampo.compare(l->nomeCampo, Qt::CaseInsensitive) == 0;
        });
        if (repetido)
            continue;
        const cg::Field& f = modalidade.FieldByName(l->nomeCampo);
        QString valor;
        // The pattern asks for two decimals at most and none for a whole number.
        if (!f.IsNull())
            valor = f.DataType() == cg::ftFloat ? cg::formatFloat(QStringLiteral("0.##"), f.AsFloat()) : f.AsString();
        // An empty value becomes one space. SetaValorCampoGrid trims before testing for emptiness,
        // so such a row handed back unedited still clears the field.
        campos.append({l->descricao, valor.isEmpty() ? QStringLiteral(" ") : valor, l->nomeCampo});
    }
    return campos;
}

std::optional<Recusa> SetaValorCampoGrid(cg::Query& modalidade, const CampoGrid& campo)
{
    // A row of an unlisted column is ignored without a message and the record is not touched.
    if (!CampoPreenchidoPorCodBarra(campo.nomeCampo))
        return std::nullopt;
    cg::Field& f = modalidade.FieldByName(campo.nomeCampo);
    const QString texto = campo.valorCampo.trimmed();
    if (texto.isEmpty()) {
        f.Clear();
        return std::nullopt;
    }
    if (!campoNumerico(f)) {
        // Text columns take the value as typed, including outer spaces; the trimmed copy serves
        // the emptiness test and the number parsing.
        f.setAsString(campo.valorCampo);
        return std::nullopt;
    }
    const std::optional<double> numero = numeroDigitado(texto);
    if (!numero || (f.DataType() == cg::ftInteger && *numero != static_cast<double>(static_cast<qint64>(*numero))))
        return Recusa::erro(QStringLiteral("Atenção! O valor \"%1\" do campo %2 não é um número válido!")
                                .arg(campo.valorCampo, campo.descricaoCampo));
    // Reached only with an accepted number, so a refused entry leaves the field's earlier value in
    // place.
    if (f.DataType() == cg::ftInteger)
        f.setAsInteger(static_cast<qint64>(*numero));
    else
        f.setAsFloat(*numero);
    return std::nullopt;
}
