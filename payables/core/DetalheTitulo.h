#pragma once
// What the title's detail window reads and runs besides the record: its cost lines and their
// totals, the server's updated value, the regeneration of the cost lines from the entry invoice,
// the mandatory-distribution check and the national currency.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

// Q_Custo_Titulo_Pagar (parameter SEQUENCIAL_TITULO_PAGAR): the title's cost lines with the
// descriptions of their cost object, commitment and history; a line whose commitment does not
// exist is not listed.
QString SqlCustoTituloPagar();
// Its insert, modify (by the line's key) and delete statements.
QString SqlInsereCustoTitulo();
QString SqlAlteraCustoTitulo();
QString SqlExcluiCustoTitulo();
// Q_Total_Custo (parameter SEQUENCIAL_TITULO_PAGAR): VALOR_DISTRIBUIDO and A_DISTRIBUIR of the
// stored lines; no row while the title has none.
QString SqlTotalCusto();
// Q_ValorAtualizado (parameter sequencial_titulo_pagar): the server's updated value of the stored
// title today; no row for a title not stored yet.
QString SqlValorAtualizado();

// The regeneration of a title's cost lines from its entry invoice applies when the title has an
// invoice, it has no cost line or its value changed since it was read, and the configured start
// of invoice costs (Data_Sistema_Custo_NE) is set and on or before the title's issue date.
bool GeraCustoAplica(qint64 chave, bool temNota, bool valorAlterado, const QDate& emissao);
// Runs the server's regeneration (PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR) for the invoice,
// the title and the due date shown. Outside a transaction it commits by itself; inside one it
// joins it (a failure is undone alone, under the statement's savepoint). A failure comes back as
// the message the window shows, "Erro ao atualizar a Distribuição Financeira. (...)"; the caller
// goes on.
std::optional<QString> GeraCustoTituloPagar(qint64 nota, qint64 chave, const QDate& vencimento);

// The mandatory cost distribution of the title open in the window: when it is open for editing,
// its value is not 0 and its species (by code) requires a distribution, the stored lines must add
// up to `valor` to the cent; otherwise the error names both amounts.
std::optional<cg::Refusal> VerificaRateio(qint64 chave, const QString& codigoEspecie, double valor,
                                          bool ativaOuDesativa = true);

// The refusal when the cost lines' total and the title's value differ to the cent; none otherwise.
std::optional<cg::Refusal> ComparaRateio(double total, double valor);

// The index of the national currency (CONFIG_TORVA.moeda_nacional); nothing without a row or value.
std::optional<qint64> MoedaNacional();

// The title number as typed, cleaned: "$", "@", "^", "`", "~", "ª", "´" and "º" become ".", the
// accented vowels lose their accents; every other character (ç, Ç, ñ, Ñ included) stays.
QString LimpaNumeroTitulo(const QString& numero);

// The due-term check of the window's close, for a title whose changes are still to be written
// (`alterado`): the local company's minimum term, replaced by the smallest of its cost lines'
// commitments when there is one (0 turns the check off); a title shorter than that, not the
// destination of a conversion and with no field changed since its post (`modificado` false), is
// refused with the minimum.
std::optional<cg::Refusal> VerificaPrazoFechamento(qint64 chave, qint64 empresaLocal, const QDate& emissao,
                                                   const QDate& vencimento, bool alterado, bool modificado);
