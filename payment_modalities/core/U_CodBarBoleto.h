#pragma once
// Bank slips paid by bar code or typed line: the check of the entry, the split of the entry into
// the columns of the modality row by the bank's layout rows, and the rows of the layout-field grid
// with their way back into the row.
#include "payment_modalities/core/Recusa.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace cg {
class Query;
}

// How the entry is read: the item index of the bank's layout selector.
enum class TipoEntradaBoleto { CodigoBarra = 0, LinhaDigitavel = 1 };

// One layout row of a bank's bar-code type (TORVA_FIN.V_CONFIG_BOLETO).
struct LinhaLayout {
    int ordem = 0;
    QString nomeCampo;
    int posicao = 1; // 1-based
    int tamanho = 0;
    QString descricao;
};

// The columns of the modality row that a bar code may fill; a layout row naming any other column
// is refused. Names compare without regard to case.
const QStringList& CamposPreenchidosPorCodBarra();
bool CampoPreenchidoPorCodBarra(const QString& nomeCampo);

// The check run when a slip's bar-code edit is left: a bar code must be exactly 44 digits with a
// right general check digit, a typed line exactly 47 digits with right field check digits whose
// bar code has a right general check digit. Gives the 44-digit bar code of the entry.
struct EntradaBoleto {
    QString codigoBarra;
    std::optional<Recusa> recusa;
};
EntradaBoleto VerificaEntradaBoleto(const QString& entrada, TipoEntradaBoleto tipo);

// The values a split gives: each column named by the layout rows once, its pieces joined in ORDEM
// order and converted once (a numeric column to a number, VALOR_DOCUMENTO as cents); a column
// whose pieces are empty gets NULL. Column names as in CamposPreenchidosPorCodBarra().
struct ValorCampo {
    QString coluna;
    QVariant valor;
};
struct Desmembramento {
    QList<ValorCampo> valores; // empty when there are no rows or on a refusal
    std::optional<Recusa> recusa;
};
// `numerica` tells which columns hold numbers.
Desmembramento DesmembraPorLayout(const QList<LinhaLayout>& linhas, const QString& entrada,
                                  const std::function<bool(const QString&)>& numerica);

// Splits the entry into the current row of the modality dataset (in insert or edit state): every
// column named by the rows is set, nothing when there are no rows, nothing on a refusal.
std::optional<Recusa> DesmembraCodBarraBoleto(cg::Query& modalidade, const QList<LinhaLayout>& linhas,
                                               const QString& entrada);

// One row of the layout-field grid.
struct CampoGrid {
    QString descricaoCampo;
    QString valorCampo;
    QString nomeCampo;
    bool operator==(const CampoGrid&) const = default;
};
// The distinct (DESCRICAO, NOME_CAMPO) pairs of the rows in the order of each pair's lowest ORDEM,
// with the column's current value: a floating-point column as "0.##", an empty value as one blank.
// Rows naming a column a bar code may not fill are left out.
QList<CampoGrid> MontaCamposGrid(const QList<LinhaLayout>& linhas, const cg::Query& modalidade);
// Writes a grid value back into its column: an empty or blank value writes NULL; a numeric column
// reads the value as the grid shows it, with a decimal comma and "." only between groups of three
// digits ("1234,5", "1.234", "1.234,5"), and refuses any other text, keeping its own value. Rows of
// other columns write nothing.
std::optional<Recusa> SetaValorCampoGrid(cg::Query& modalidade, const CampoGrid& campo);
