#pragma once
// The owner's bank accounts linked to an order for its settlement (ACERTO_CONTA_BANCARIA): the
// list, the pick of a stored account or of the supplier's data, and the save of a new link, which
// also creates or updates the owner's account and the owner's supplier record, all in one
// transaction.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Q_AcertoContasBancarias (:id_ordem_compra_gado): the links with their account, bank and entity;
// the type as "Corrente", "Poupança", "PIX" or "Boleto Bancário".
QStringList SqlContasBancariasOrdem();
// The pick list (:ID_ENTIDADE): the owner's active accounts and the supplier's data (once per
// active account of the owner in the supplier's bank, unless registered), numbered by bank,
// branch and account.
QStringList SqlEscolhaContaFavorecido();
// The type column's text of an account type.
QString DescricaoTipoContaLink(int tipoConta);

// A new link as typed or picked.
struct ContaFavorecido {
    QString favorecido, cnpjCpf, tipoPessoa;
    QVariant codigoBanco;
    QString agencia, digitoAgencia, conta, digitoConta;
    int tipoConta = 1;
    QVariant idContaCorrenteEntidade;
};

// The save checks (bank, payee name, branch, account), nothing written.
std::optional<cg::Refusal> VerificaContaFavorecido(const ContaFavorecido& c);

struct ResultadoContaFavorecido {
    std::optional<cg::Refusal> recusa;
    qint64 idLink = 0;
    qint64 idConta = 0;
};
// The inactive-account check and the save checks, then, in one transaction: the owner's account
// found (its tax number updated) or created, the owner's supplier record given the account's six
// payment columns, the payee kind on all the owner's accounts, and the link row. A branch or account
// that is no number fails the whole of it.
ResultadoContaFavorecido GravaContaFavorecido(const ContaFavorecido& c, qint64 idOrdem, double idEntidadeProprietario);

// The link deleted (the account stays in the registry).
void ExcluiContaFavorecido(qint64 idAcertoContaBancaria);
inline const QString kPerguntaExcluiConta =
    QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?");
