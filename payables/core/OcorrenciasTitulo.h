#pragma once
// Occurrences of a payable title: the list's statements, the type of an occurrence and the
// complement it takes, the checks before a row is saved or deleted, and the add and delete actions
// (each one transaction). A type marked to update the title (atualiza_titulo 1) changes the title
// on the server when the row is written; the window then reloads the title.
#include "platform/core/Questions.h"
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

// Q_HistoricoOcorrencia (parameter sequencial_titulo_pagar) and its insert, modify and delete.
QString SqlHistoricoOcorrencia();
QString SqlInsereOcorrencia();
QString SqlAlteraOcorrencia();
QString SqlExcluiOcorrencia();
// Q_HistoricoCancelamento (parameter sequencial_titulo): the title's settlement cancellations.
QString SqlHistoricoCancelamento();

struct TipoOcorrencia {
    qint64 id = 0;
    QString descricao;
    QString tipoComplemento;  // "D" date, "C" from the title, "V" none, "N" an amount; else free text
    QString campoModificacao; // for "C": "U" the title's number, "R" its bank number, "G" none
    bool temComplemento = false;
    bool permitido = false;   // the server's permission for the connected user
    bool atualizaTitulo = false;
};
// The type by its id; nothing when there is none.
std::optional<TipoOcorrencia> LeTipoOcorrencia(qint64 id);

// What the dialog's complement edit becomes once a type is chosen.
struct ComplementoOcorrencia {
    QString texto;      // the value written, when the type sets one
    bool define = false; // the type sets the value
    bool habilitado = true;
    bool data = false;  // typed as dd/mm/yyyy and stored as ddmmyyyy
};
ComplementoOcorrencia ComplementoDoTipo(const TipoOcorrencia& tipo, const QString& numeroTitulo,
                                        const QString& numeroTituloBanco);
// A date complement as stored: the eight digits of day, month and year.
QString ComplementoData(const QDate& data);

// The permission message of a type the user may not use.
cg::Refusal RecusaPermissaoTipo(const TipoOcorrencia& tipo, const QString& usuario);
// Before a row is saved: the type's permission, a complement present and, for an amount type
// ("N"), a complement the server reads as a number.
std::optional<cg::Refusal> VerificaOcorrencia(qint64 tipo, const QString& complemento, const QString& usuario);
// Before a row is deleted: the employee's right, the type's permission, a logistics occurrence,
// an automatic "(CVF)" occurrence of an invoice, and the last-in-first-out order of the occurrences
// that update the title.
std::optional<cg::Refusal> VerificaExclusaoOcorrencia(qint64 idHistorico, const QString& usuario);

struct NovaOcorrencia {
    qint64 titulo = 0;
    qint64 tipo = 0;
    QString complemento;
    QString observacao;
};
struct GravacaoOcorrencia {
    std::optional<cg::Refusal> recusa;
    qint64 id = 0;
};
// Writes the occurrence (key from torva_fin.sq_historico_ocorrencia, the server's date and time,
// the user) after its check, in one transaction.
GravacaoOcorrencia GravaOcorrencia(const NovaOcorrencia& nova);
// Asks "Deseja excluir registro?" and deletes the occurrence after its checks, in one transaction.
// True when it was deleted.
struct ExclusaoOcorrencia {
    std::optional<cg::Refusal> recusa;
    bool excluida = false;
};
ExclusaoOcorrencia ExcluiOcorrencia(qint64 idHistorico, cg::Questions& perguntas);
