#pragma once
// The statements of a title's payment-modality dataset (Q_Titulo_Modalidade): the rows of one title
// with the payee's bank data falling back on the supplier and on the supplier entity's first
// active account, the names shown beside the codes, the title's modality totals and the typed line
// in four blocks; the insert, modify (by the old key) and delete statements; and what a new row
// gets before it is shown.
#include <QString>
#include <QStringList>

namespace cg {
class Query;
class UpdateSQL;
} // namespace cg

// The stored columns, in the order the insert writes them.
const QStringList& ColunasModalidade();
// Columns the read statement adds for display; they are never written.
const QStringList& ColunasExibicaoModalidade();

// Rows of the title :SEQUENCIAL_TITULO_PAGAR, by key.
QString SqlLeModalidades();
QString SqlInsereModalidade();
QString SqlAlteraModalidade();
QString SqlExcluiModalidade();

// Q_Total_Modalidade (parameter SEQUENCIAL_TITULO_PAGAR): VALOR_TOTAL, launched less rejected, and
// VALOR_MODALIDADE_BAIXADA, what the modalities with a payment add up to; one identical row per
// modality of the title, none without one. A modality with several payments or returns counts once.
QString SqlTotalModalidade();

// The lists of a bank whose launch forms are database rows, in the order they are reopened: the
// launch forms (by their description), the DOC purposes, the service-type complements and the
// TED purposes; each of the bank :codigo_banco.
const QStringList& SqlListasModalidadeBanco();

// Gives `modalidade` its read statement, cached updates and `atualiza` with the three writes.
void PreparaQueryModalidade(cg::Query& modalidade, cg::UpdateSQL& atualiza);

// A row just inserted into the dataset of title `sequencialTitulo`: its key from the sequence, the
// title, launch form "01" "Crédito Conta Corrente", zero accumulated revenue, FGTS and other
// entities, index 1, the title's updated value less what its other modalities still pay, and
// account kind "2" when the supplier's is 2, else "1". One statement.
void PreencheNovaModalidade(cg::Query& modalidade, qint64 sequencialTitulo);
