#pragma once
// The payment modalities of a payable title, grid side: the checks a modality row goes through
// before it is posted, whichever window posts it, as a function of the row, the title's amounts,
// the modality totals and the configuration; they change only fields of the row.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

struct LinhaModalidade {
    std::optional<int> codigoBancoModalidade; // the bank that pays
    QString modalidade;                       // MODALIDADE_PAGAMENTO ("01", "45" ...)
    QString finalidadeDoc;
    QString tipoChave, chavePix, tipoConta, pixQrcode;
    QString razaoFavorecido, tipoPessoaFavorecido, cnpjCpfFavorecido;
    double valor = 0;
    std::optional<double> valorAnterior;      // the row's value as read, when edited
    double valorDocumento = 0;
    std::optional<int> codigoBancoFornecedor; // the payee's bank
    QString codigoAgenciaFornecedor, digitoAgenciaFornecedor, contaCorrenteFornecedor, digitoContaFornecedor;
    QString codigoBarraBoleto;
    QDate dataVencimentoBoleto, dataPagamentoBoleto;
    std::optional<int> codigoBanco;           // the slip's bank
    QString numeroReferenciaTributo;
    bool limpaParametroInss = false;          // set by the check: the social-security parameter cleared
    bool operator==(const LinhaModalidade&) const = default;
};

struct ContextoModalidade {
    int validarCnpjCpf = 0;       // CONFIG_TORVA.validar_cnpj_cpf
    QString leiautePagfor;        // the paying bank's electronic-payment layout
    double valorTotal = 0;        // launched less rejected, of the title's modalities
    double valorModalidadeBaixada = 0;
    double tituloValorLiquido = 0, tituloValor = 0, tituloValorAberto = 0, tituloValorAtualizado = 0;
};

struct VerificacaoModalidade {
    std::optional<cg::Refusal> recusa;
    LinhaModalidade linha;
};
// The checks in order: per bank (PIX keys and QR codes of banks 237 and 341, the favoured party),
// the amount against the title's net value (cents, half to even), the slip's value, the payee
// account's digits (bank 237, "31"), the paying bank, same or different banks, and the bank's own
// clean-ups (33, 237 with CNAB 240, 756).
VerificacaoModalidade VerificaModalidade(const LinhaModalidade& linha, const ContextoModalidade& contexto);
// The favoured party's CNPJ (person "J") or CPF, when the configuration asks it (validar_cnpj_cpf 1)
// and a name or document is given.
std::optional<cg::Refusal> ValidaDocumentoFavorecido(const LinhaModalidade& linha, int validarCnpjCpf);

namespace cg {
class Query;
}

// The same checks on the current row of a title's modality dataset (in insert or edit), as its
// post makes them: the row, the title's amounts, its modalities' totals without this row's stored
// value and the configuration read in one statement; the fields the checks change are written
// back into the row.
std::optional<cg::Refusal> VerificaModalidadeDoTitulo(cg::Query& modalidade);
