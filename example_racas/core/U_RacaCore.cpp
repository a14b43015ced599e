/*
 * Reads, checks and standardizes breeds through queries on the "Data_Base" connection. Refusals
 * come back as values for the caller to show, and the user is asked through the Questions
 * interface, so no window is needed here. PadronizaOrigem counts and updates with the same
 * condition, kOutraGrafia.
 */
#include "example_racas/core/U_RacaCore.h"

#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

cg::Database& bancoRacas() { return cg::Database::require(QStringLiteral("Data_Base")); }

// Returns the query still closed: the caller sets the parameters, then calls Open or ExecSQL.
std::unique_ptr<cg::Query> consultaRacas(const QStringList& sql)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(sql);
    return q;
}

// The breeds whose origin is `origem` but for case and surrounding blanks, written otherwise.
const QString kOutraGrafia = QStringLiteral(
    "WHERE upper(trim(origem)) = upper(trim(CAST(:ORIGEM AS varchar))) AND origem <> :ORIGEM");

} // namespace

std::optional<Raca> LeRaca(qint64 codigo)
{
    auto q = consultaRacas({QStringLiteral("SELECT codigo, nome, origem FROM raca WHERE codigo = :CODIGO")});
    q->ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return Raca{q->FieldByName(QStringLiteral("codigo")).AsInteger(), q->FieldByName(QStringLiteral("nome")).AsString(),
                q->FieldByName(QStringLiteral("origem")).AsString()};
}

std::optional<cg::Refusal> VerificaRaca(const Raca& raca)
{
    // A name made only of blanks counts as missing.
    if (raca.nome.trimmed().isEmpty())
        return cg::Refusal::error(QStringLiteral("Informe o nome da raça!"), QStringLiteral("E_Nome"));
    return std::nullopt;
}

PadronizacaoOrigem PadronizaOrigem(qint64 codigo, cg::Questions& perguntas)
{
    const std::optional<Raca> raca = LeRaca(codigo);
    // The caller's list may be older than the table, so the breed can be gone by now.
    if (!raca)
        return {cg::Refusal::error(QStringLiteral("A raça %1 não existe mais.").arg(codigo))};
    if (raca->origem.trimmed().isEmpty())
        return {cg::Refusal::warning(QStringLiteral("A raça %1 não tem origem.").arg(raca->nome))};

    // If the breed has "Índia" and two others have "índia" and " Índia ", the count is 2; rows
    // already written "Índia" are left out by the <> test.
    auto conta = consultaRacas({QStringLiteral("SELECT count(*) FROM raca"), kOutraGrafia});
    conta->ParamByName(QStringLiteral("ORIGEM")).setAsString(raca->origem);
    conta->Open();
    const int outras = conta->Fields(0).AsInteger();
    // With nothing to change the user is not asked at all.
    if (outras == 0
        || !perguntas.confirm(QStringLiteral("Padronizar a origem \"%1\" em %2 raça(s)?").arg(raca->origem).arg(outras)))
        return {};

    // Opened only after the answer, so it does not stay open while the user decides.
    cg::Transaction transacao(bancoRacas());
    auto grava = consultaRacas({QStringLiteral("UPDATE raca SET origem = :ORIGEM"), kOutraGrafia});
    grava->ParamByName(QStringLiteral("ORIGEM")).setAsString(raca->origem);
    grava->ExecSQL();
    transacao.commit();
    // The figure is what the update really wrote, which may differ from the count in the question
    // if the table changed meanwhile.
    return {std::nullopt, grava->RowsAffected()};
}
