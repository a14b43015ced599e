#pragma once
// The header of the title detail window: the statements of its lookups, what each coded field's
// exit reads and checks, and the collection company of an entry-invoice title. Codes enter the
// lookup statements only as numbers written here, the user only as the connection's own name.
#include "platform/core/Refusal.h"

#include <QString>
#include <optional>
#include <vector>

// Lookup statements (TF_PesquisaGlobal5 or TF_PesquisaGlobal).
QString SqlPesquisaEmpresasTitulo();
QString SqlPesquisaEspeciesTitulo();
QString SqlPesquisaFornecedoresTitulo();
QString SqlPesquisaIndicesTitulo();
// With the word-search parameter :wordsearch.
QString SqlPesquisaBancosTitulo();
QString SqlPesquisaContratosTitulo(qint64 fornecedor);
QString SqlPesquisaMatriculasTitulo(qint64 empresa);
QString SqlPesquisaOrdensVendaTitulo();
QString SqlPesquisaFavorecidosTitulo(qint64 fornecedor);

// The company is among those the user may see; "Empresa não permitida!" otherwise.
std::optional<cg::Refusal> VerificaEmpresaPermitida(qint64 empresa, const QString& foco);
// The company's name; empty when none.
QString RazaoSocialEmpresa(qint64 empresa);
// The species' description when the connected user may use it; empty otherwise (or for no code).
QString DescricaoEspeciePermitida(const QString& codigoEspecie);
// "Espécie de título não permitida para o usuário! Por favor, verifique!"
cg::Refusal RecusaEspecieTitulo();

struct FornecedorTitulo {
    QString razaoSocial, cgc, tipoPessoa;
    QString situacao;                 // the computed situation: "B" blocked
    std::optional<qint64> idEntidade;
    bool entidadeAtiva = true;        // the supplier's entity, when it has one, is active
};
// The active supplier of the code; nothing when there is none.
std::optional<FornecedorTitulo> LeFornecedorTitulo(qint64 codigo);
// An inactive entity (error) or a blocked supplier (warning "Fornecedor bloqueado") is refused.
std::optional<cg::Refusal> VerificaFornecedorTitulo(const FornecedorTitulo& fornecedor);

QString NomeBancoTitulo(qint64 banco);
QString DescricaoIndiceTitulo(qint64 indice);
// "dd/mm/yyyy - rate" of the currency today, as the header's "Cotação Dia" shows it.
QString CotacaoDiaTitulo(qint64 indice);
// The contract is of a kind a title may carry and of the supplier (or of none); refused otherwise.
std::optional<cg::Refusal> VerificaContratoFornecedor(qint64 contrato, qint64 fornecedor);
// The sales order's description; empty when the text names none.
QString DescricaoOrdemVenda(const QString& idOrdemVenda);

// The payee's account among those of the supplier's entity (the first one).
struct FavorecidoTitulo {
    QString razaoSocial, cgc, tipoPessoa;
    QString codigoBanco, nomeBanco, agencia, digitoAgencia, conta, digitoConta;
    QString tipoPessoaFavorecido;
};
std::optional<FavorecidoTitulo> LeFavorecidoTitulo(qint64 favorecido, qint64 fornecedor);
// "Favorecido inválido, ou não ativo no Sistema!"
cg::Refusal RecusaFavorecido();
// The record's columns and their texts for a payee (empty texts for none: the five shown columns).
struct CampoTexto {
    const char* campo;
    QString texto;
};
std::vector<CampoTexto> CamposFavorecido(const std::optional<FavorecidoTitulo>& favorecido);
// The configuration's edit mask of a legal ("J") or natural ("F") person's document.
QString MascaraDocumento(const QString& tipoPessoa);

// The collection company the user is given for the title's company; nothing without a row.
struct LocalCobranca {
    qint64 empresaLocal = 0;
    QString razaoSocial;
};
std::optional<LocalCobranca> LeLocalCobranca(qint64 empresa);
// What an entry-invoice title does with it: only origin "M" is concerned; with a row a title being
// inserted or without a local company takes it, and the field is locked; without a row it is free.
struct DefinicaoLocalCobranca {
    bool aplica = false;              // origin "M"
    std::optional<LocalCobranca> escreve;
    bool habilitaLocal = true;
};
DefinicaoLocalCobranca DefineLocalCobranca(const QString& origem, bool inserindo, qint64 empresaLocalAtual,
                                           const std::optional<LocalCobranca>& linha);
