#pragma once
// The payable-title record's rules: the defaults of a new title, the save checks in their order,
// the delete checks, and the audit row of an alteration or deletion.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

// The columns of the title record the rules read and set.
struct TituloPagar {
    qint64 sequencial = 0;
    bool inserindo = false; // a new row (not yet stored)
    qint64 codigoEmpresa = 0;
    qint64 codigoEmpresaLocal = 0;
    qint64 codigoFornecedor = 0;
    QString razaoSocialFornecedor; // null when no payee name was found
    QString favorecido;
    QString codigoEspecie;
    qint64 sequencialEspecie = 0;
    QString modalidadePagamento;
    QString origem;
    QString documento;
    QDate dataEmissao;
    QDate dataVencimento;
    double abatimento = 0;
    double desconto = 0;
    QDate dataDesconto;
    QString descTipoDesconto; // "%" or "$"
    QString tipoDesconto;     // "P" or "V"
    qint64 contratoCambio = 0;   // exchange contracts of the title
    qint64 idContratoCambio = 0;
    qint64 idContrato = 0;
    qint64 codigoFavorecido = 0;
    qint64 codigoFavorecidoGravado = 0; // the stored value, when editing
    std::optional<qint64> idContaCorrenteEntidade;
};

// The defaults of a new title.
struct NovoTitulo {
    qint64 sequencial = 0;
    qint64 codigoEmpresa = 0;
    QString razaoSocialEmpresa;
    qint64 codigoEmpresaLocal = 0;
    QString razaoSocialLocal;
    qint64 codigoUsuario = 0;
    QString usuarioCriacao;
    QString origem = QStringLiteral("D");
    QString modalidadePagamento = QStringLiteral("00");
    QString tipoDesconto = QStringLiteral("P");
    QString descTipoDesconto = QStringLiteral("%");
    qint64 sequencialEspecie = 0; // 0 and an empty code when the user may use no species
    QString codigoEspecie;
    QString descricaoEspecie;
    qint64 codigoIndice = 0;
    QString descricaoIndice;
    QDate dataEmissao;
};
// `empresaLista`: the company of the list's company box (0 "<Todas>"); `empresaCorrente`: the
// session's company. Draws the key from the title sequence.
NovoTitulo DefaultsNovoTitulo(qint64 empresaLista, qint64 empresaCorrente);

// The days back a manual title may be issued (p$dias_emissao_titulo_avulso); 0 when not set.
int DiasEmissaoTituloAvulso();
// True only for a new title of other expenses ("D") while that number of days is above 0.
bool HabilitarDataEmissao(const TituloPagar& t);

// The save checks, in order; they adjust the record (payment modality, species key, description,
// abatement, discount kind, payee account) and refuse with the message, its kind and the field to
// focus. `hoje`: the workstation's date.
std::optional<cg::Refusal> VerificaTituloPagar(TituloPagar& t, const QDate& hoje);

// The delete checks: the origins deleted only by their own windows (when the list is shown,
// `listaExibida`), and approved, endorsed or refused titles.
std::optional<cg::Refusal> VerificaExclusaoTitulo(qint64 sequencial, const QString& origem, bool listaExibida);

// The audit texts of an alteration and of a deletion.
struct TextoTitulo {
    qint64 sequencial = 0;
    QString numero;
    QDate emissao, vencimento, baixa;
    double valor = 0, valorPago = 0;
    qint64 codigoEmpresaLocal = 0;
};
QString LogAlteracaoTitulo(const TextoTitulo& t);
QString LogExclusaoTitulo(const TextoTitulo& t);

// Writes one audit row (form, action, text) in the caller's transaction when the log is switched
// on (ativa_log_auditoria 0) and clears `log`; with the log off nothing is written and `log` stays.
// A failed insert goes on to the caller and fails its action.
void RegistraLogTorva(QString& log, const QString& acao, const QString& form);
