#pragma once
// The payable-title record: the list's query Q_TituloPagar with its cached-update statements and
// the handlers that run whoever inserts, posts, edits or deletes its row (the list, the detail
// window, the installments, the purchase-order advance): the defaults of a new title, the save
// checks, the re-read on editing, the delete checks, the display formats, and the saves that
// write the audit row inside their own transaction.
#include "platform/core/Refusal.h"
#include "platform/db/UpdateSQL.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace cg {
class Query;
}
struct TituloPagar;

class RegistroTituloPagar {
public:
    // Gives the query its statements (cached updates) and its handlers.
    explicit RegistroTituloPagar(cg::Query& query);
    RegistroTituloPagar(const RegistroTituloPagar&) = delete;
    RegistroTituloPagar& operator=(const RegistroTituloPagar&) = delete;

    cg::Query& Query() { return query_; }

    // What the window gives the record:
    // the company of the list's company box (0 "<Todas>");
    std::function<qint64()> empresaLista = [] { return qint64(0); };
    // shows a refused check and aborts the post or delete silently (the window: cg::showRefusal);
    // by default a refusal raises cg::Error with its text;
    std::function<void(const cg::Refusal&)> recusa;
    // after a post, before the statements are applied: the detail window's cost distribution and
    // origin choice;
    std::function<void()> aposGravar;
    // after the row entered edit state: the detail window's origin choice;
    std::function<void()> aposEditar;
    // true once the list window was shown (v_origem "T"): switches the origin rule of the delete.
    bool listaExibida = false;

    // The audit text prepared by the list (Log_Torva): alteration on Alter, deletion on Delete.
    QString Log_Torva;
    void PreparaLogAlteracao();
    void PreparaLogExclusao();

    // Saves the row: the user's insert or update right, post (checks), apply the statements, the audit row of an alteration when a
    // text was prepared, commit; one transaction (joined when the caller has one open). On a
    // failure the row stays in insert or edit state with the user's values.
    void Grava();
    // Deletes the current row: the user's delete right, the delete checks, the delete statement, the audit row, commit.
    void Exclui();

    // The columns the save checks read, taken from the current row, and their adjustments put back.
    TituloPagar LeTitulo() const;
    void EscreveTitulo(const TituloPagar& t);

private:
    void aposInserir();
    void antesGravar();
    void aposEditarRegistro();
    void antesExcluir();
    void aposAbrir();
    void recusar(const cg::Refusal& r);

    cg::Query& query_;
    cg::UpdateSQL update_;
};

// The title's approval state, its description and its due date as stored now: what the record
// reads again when its row enters edit state (nothing when the title is not stored).
struct SituacaoGuardada {
    QVariant aprovacao, descricao, vencimento;
};
std::optional<SituacaoGuardada> LeSituacaoGuardada(qint64 chave);
