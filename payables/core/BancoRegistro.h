#pragma once
// The bank registry: the banks the company pays through (TORVA_FIN.BANCO) with their default
// account and cheque layout, and per bank the layout rows that say where each field of a slip sits
// in its bar code or typed line (TORVA_FIN.CONFIG_BOLETO). The statements of both, the default
// account a bank takes from its account number before it is posted, the defaults of a new layout
// row and the check of a layout row's field name.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Query;
class UpdateSQL;
}

// The bank list: every bank column with its default account's number (NUMERO_CONTA) and name
// (NOME_CONTA_CORRENTE), ordered by code; the marker lines take the filter and the ordering.
QStringList SqlBancos();
// Insert, modify (by the old code) and delete of a bank. An empty cheque layout value is stored
// as 0, an empty number of cheques per sheet as 1.
void PreparaAtualizacaoBanco(cg::UpdateSQL& atualizacao);
// The names of the cheque layout columns a bank row stores.
const QStringList& ColunasLayoutCheque();

// The default account of a bank by its number: the account of that number in an agency of the
// bank, or else the first account of that number; nothing when no account has that number.
std::optional<qint64> ContaCorrentePadrao(const QVariant& codigoBanco, const QString& numeroConta);
// Before a bank row is posted: the account number typed sets SEQUENCIAL_CONTA_CORRENTE; a number
// matching no account keeps the stored key.
void AntesGravarBanco(cg::Query& bancos);
// The lookup of the bank's accounts ("Conta Corrente", "Número Conta"): the code enters the
// statement as a number literal, NULL for an empty or non-numeric code, so a bank not yet coded
// lists nothing.
QString SqlContasBanco(const QVariant& codigoBanco);
// The name of the account of that number (the first one), empty when there is none.
QString NomeContaCorrente(const QString& numeroConta);

// The layout rows of one bank (:CODIGO_BANCO), each once, by type and order.
QStringList SqlConfigBoleto();
// Insert, modify and delete of a layout row by its key.
void PreparaAtualizacaoConfigBoleto(cg::UpdateSQL& atualizacao);
// A new layout row of the bank: its key from the sequence, TIPO 0 (bar code) and ORDEM one above
// the highest of every bank and type (0 for the first row ever).
void NovaLinhaConfigBoleto(cg::Query& linhas, const QVariant& codigoBanco);

// The field names a layout row may name: the columns of a payment that a bar code may fill.
// The lookup lists them under the title "Nome do Campo".
QString SqlNomesCampo();
// A layout row's field name must be one of them (compared without regard to case); an empty or
// other name is refused ("Nome de Campo Inválido!", focus on the field).
std::optional<cg::Refusal> VerificaNomeCampo(const QString& nomeCampo);
