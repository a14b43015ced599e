/*
 * Decides whether one payment modality row of a payable title may be posted, and adjusts some of
 * its fields on the way. The rules live in VerificaModalidade, which touches no database: it takes
 * the row and a context of amounts and settings, works on its own copy of the row, and returns
 * that copy with a refusal or none. The first rule broken ends the check, so the order of the
 * steps decides which message the user sees. VerificaModalidadeDoTitulo is the dataset side: it
 * loads the row, reads the context with one query, runs the rules, and writes the changed fields
 * back only when nothing was refused.
 */
#include "payment_modalities/core/ModalidadeTitulo.h"

#include "framework/routines/U_RotinasTexto.h"
#include "platform/core/DocumentoFiscal.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"

#include <cmath>
#include <initializer_list>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Does not trim, so a text made of blanks counts as filled in the mandatory-field checks.
bool vazio(const QString& s) { return s.isEmpty(); }

// Compares launch forms as numbers: "5", "05" and " 05 " all match 5. Text that is no number
// matches nothing.
bool umDe(const QString& modalidade, std::initializer_list<int> codigos)
{
    bool ok = false;
    const int n = modalidade.trimmed().toInt(&ok);
    // A failed toInt returns 0, so the flag is what tells bad text from a real zero.
    if (!ok)
        return false;
    for (int c : codigos)
        if (c == n)
            return true;
    return false;
}

// Compares the exact text, without trimming or conversion: "01" matches only "01", not "1".
bool textoUmDe(const QString& modalidade, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (modalidade == QLatin1String(c))
            return true;
    return false;
}

// Turns "1" into "01" and "2" into "02". Other values, "01" included, stay as they are, so running
// it twice changes nothing more.
void contaDoisDigitos(LinhaModalidade& l)
{
    if (l.tipoConta == QLatin1String("1") || l.tipoConta == QLatin1String("2"))
        l.tipoConta = QLatin1Char('0') + l.tipoConta;
}

// A value in cents as its "0.00" text shows it (half away from zero).
double centavosTexto(double v) { return cg::roundValue(v, 2); }

} // namespace

// An empty result means either that the document passed or that no check applied. Any person type
// other than "J", an empty one included, is checked as a CPF.
std::optional<cg::Refusal> ValidaDocumentoFavorecido(const LinhaModalidade& l, int validarCnpjCpf)
{
    if (validarCnpjCpf != 1)
        return std::nullopt;
    // With neither name nor document there is no payee to check. A name alone goes on, and is
    // refused below for its missing document.
    if (l.razaoFavorecido.trimmed().isEmpty() && l.cnpjCpfFavorecido.trimmed().isEmpty())
        return std::nullopt;
    const bool juridica = l.tipoPessoaFavorecido == QLatin1String("J");
    if (l.cnpjCpfFavorecido.trimmed().isEmpty() || !cg::DocumentoValido(l.cnpjCpfFavorecido, juridica))
        return cg::Refusal::error(juridica ? QStringLiteral("CNPJ do Favorecido inválido !")
                                           : QStringLiteral("CPF do Favorecido inválido !"));
    return std::nullopt;
}

// When the result carries a refusal, its row may already hold changes made before the failing
// step, such as a two-digit account type. Callers should use the row only when there is no
// refusal.
VerificacaoModalidade VerificaModalidade(const LinhaModalidade& linha, const ContextoModalidade& c)
{
    // The result starts as a copy of the input, and every later step edits that copy through `l`,
    // so the caller can compare the row before and after.
    VerificacaoModalidade r{std::nullopt, linha};
    LinhaModalidade& l = r.linha;
    const auto recusa = [&r](cg::Refusal x) {
        r.recusa = std::move(x);
        return r;
    };
    // -1 stands for a missing bank and matches no branch below. The missing bank itself is refused
    // only in step 6, so a wrong amount is reported before it.
    const int banco = l.codigoBancoModalidade.value_or(-1);
    const auto favorecido = [&]() { return ValidaDocumentoFavorecido(l, c.validarCnpjCpf); };

    // 1. Per bank.
    const auto regraA = [&]() -> std::optional<cg::Refusal> {
        // Catches a key type without its key. The opposite case, a key without a type, is left to
        // the mandatory-field check that follows.
        if (!vazio(l.tipoChave) && vazio(l.chavePix))
            return cg::Refusal::warning(QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."));
        return std::nullopt;
    };
    const auto regrasBC = [&]() -> std::optional<cg::Refusal> {
        if (l.tipoChave == QLatin1String("02") && !l.chavePix.contains(QLatin1Char('@')))
            return cg::Refusal::error(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto") + kCrLf
                                      + QStringLiteral("Favor verificar."));
        // Blanks around the key are not counted, but every character inside it is: the rule looks
        // at length alone, not at whether the characters are digits.
        const int tamanho = l.chavePix.trimmed().size();
        if (l.tipoChave == QLatin1String("03") && tamanho != 14 && tamanho != 11)
            return cg::Refusal::error(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!") + kCrLf
                                      + QStringLiteral("Favor verificar."));
        return std::nullopt;
    };
    if (banco == 237) {
        if (umDe(l.modalidade, {45})) {
            if (auto x = regraA())
                return recusa(*x);
            if (auto x = regrasBC())
                return recusa(*x);
            // Runs before the mandatory-field check, but an empty account type stays empty and is
            // still refused there.
            contaDoisDigitos(l);
            if (vazio(l.tipoChave) || vazio(l.chavePix) || vazio(l.tipoConta) || vazio(l.finalidadeDoc))
                return recusa(cg::Refusal::warning(
                    QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a"
                                   " modalidade 45.")
                    + kCrLf + QStringLiteral("Favor Verificar!")));
        } else if (umDe(l.modalidade, {47})) {
            contaDoisDigitos(l);
            if (vazio(l.pixQrcode) || vazio(l.tipoConta) || vazio(l.finalidadeDoc))
                return recusa(cg::Refusal::warning(
                    QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.")
                    + kCrLf + QStringLiteral("Favor Verificar!")));
        }
        // At this bank the payee document comes after the PIX rules, so a PIX refusal is shown
        // first. At bank 341 the order is the reverse.
        if (auto x = favorecido())
            return recusa(*x);
    } else if (banco == 399) {
        // Purpose "22" exempts the row from the payee document check, whatever its launch form.
        if (l.finalidadeDoc.trimmed() != QLatin1String("22"))
            if (auto x = favorecido())
                return recusa(*x);
    } else if (banco == 1) {
        // For this bank and the three that follow, the list names the launch forms that skip the
        // payee document check. A form that is empty or not a number is in no list, so it is
        // checked.
        if (!umDe(l.modalidade, {11, 16, 17, 18, 21, 22, 23, 24}))
            if (auto x = favorecido())
                return recusa(*x);
    } else if (banco == 275) {
        if (!umDe(l.modalidade, {16, 17, 18, 22, 23, 24, 25, 26, 27}))
            if (auto x = favorecido())
                return recusa(*x);
    } else if (banco == 409) {
        if (!umDe(l.modalidade, {5, 6, 7}))
            if (auto x = favorecido())
                return recusa(*x);
    } else if (banco == 341) {
        if (!umDe(l.modalidade, {16, 17, 18, 19, 22, 25, 27, 28}))
            if (auto x = favorecido())
                return recusa(*x);
        if (umDe(l.modalidade, {45})) {
            if (auto x = regraA())
                return recusa(*x);
            contaDoisDigitos(l);
            if (auto x = regrasBC())
                return recusa(*x);
            // Unlike bank 237, this bank does not require the account type, neither here nor for
            // form 47.
            if (vazio(l.tipoChave) || vazio(l.chavePix) || vazio(l.finalidadeDoc))
                return recusa(cg::Refusal::warning(
                    QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.")
                    + kCrLf + QStringLiteral("Favor Verificar!")));
        } else if (umDe(l.modalidade, {47})) {
            contaDoisDigitos(l);
            if (vazio(l.pixQrcode) || vazio(l.finalidadeDoc))
                return recusa(cg::Refusal::warning(
                    QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.") + kCrLf
                    + QStringLiteral("Favor Verificar!")));
        }
    }
    // 3. The amount: what the modalities would pay against the title's net value, in cents.
    double total = c.valorTotal - c.valorModalidadeBaixada;
    // Replaces the row's old value by the new one when the total already includes it. With a total
    // of 800, nothing settled, an old value of 300 and a new one of 500, the result is 800 - 300 +
    // 500 = 1000. Without an old value, the new one is simply added.
    total = l.valorAnterior ? total - *l.valorAnterior + l.valor : total + l.valor;
    // Both sides are rounded because sums of doubles carry noise: 0.1 + 0.2 gives slightly more
    // than 0.3 and would be refused against a title of 0.30. Equal amounts pass.
    if (cg::roundHalfEven(c.tituloValorLiquido, 2) < cg::roundHalfEven(total, 2))
        return recusa(cg::Refusal::warning(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"),
                                           QStringLiteral("DBEdit1")));
    // 4. The slip's value against the title's amounts (not for payee bank 33).
    if (l.codigoBancoFornecedor.value_or(-1) != 33) {
        // A slip value of zero or less means there is nothing to compare. Otherwise matching any
        // one of the three amounts is enough: a slip of 105.00 passes for a title of 100.00 whose
        // updated value is 105.00.
        const double d = centavosTexto(l.valorDocumento);
        if (d > 0 && d != centavosTexto(c.tituloValor) && d != centavosTexto(c.tituloValorAberto)
            && d != centavosTexto(c.tituloValorAtualizado))
            return recusa(cg::Refusal::warning(
                QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto."
                               " Verifique!"),
                QStringLiteral("DBComboBox1")));
    }
    // 5. A payee account at bank 237 for launch form "31": digits computed from the numbers.
    if (l.codigoBancoFornecedor.value_or(-1) == 237 && l.modalidade == QLatin1String("31")) {
        // Punctuation is refused first because the account text goes as it stands into the digit
        // calculation below.
        if (l.contaCorrenteFornecedor.contains(QLatin1Char('.')) || l.contaCorrenteFornecedor.contains(QLatin1Char('-')))
            return recusa(cg::Refusal::warning(QStringLiteral("Atenção! A Conta Corrente informada(%1) possui caracteres especiais."
                                                              " Verifique o cadastro de Entidades!")
                                                   .arg(l.contaCorrenteFornecedor)));
        // The computed digits replace whatever the row held, and the caller writes them back if
        // they differ.
        l.digitoAgenciaFornecedor = DigitoAgenciaConta(l.codigoAgenciaFornecedor);
        l.digitoContaFornecedor = DigitoAgenciaConta(l.contaCorrenteFornecedor);
    }
    // 6. The paying bank.
    if (!l.codigoBancoModalidade)
        return recusa(cg::Refusal::error(QStringLiteral("É necessário informar o Banco! ")));
    // 7. Same or different banks.
    const std::optional<int> fornecedor = l.codigoBancoFornecedor;
    // The bank is known to be present from here on. The payee's bank may still be missing, and an
    // empty optional differs from every number: such a row is refused where the same bank is
    // required and passes where different banks are required.
    if (banco == 399) {
        if (textoUmDe(l.modalidade, {"01", "02", "05", "07", "34", "30"}) && fornecedor != banco)
            return recusa(
                cg::Refusal::warning(QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco")));
        if (textoUmDe(l.modalidade, {"03", "31"}) && fornecedor == banco)
            return recusa(cg::Refusal::warning(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes")));
    } else if (banco == 409) {
        if (textoUmDe(l.modalidade, {"02", "03", "04"}) && fornecedor != 409)
            return recusa(cg::Refusal::warning(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.")));
    }
    // 8 to 10. The banks' own clean-ups and slip requirements.
    const auto exigeBoleto = [&]() -> std::optional<cg::Refusal> {
        // Reports only the first thing missing, in the order bar code, due date, payment date.
        if (vazio(l.codigoBarraBoleto))
            return cg::Refusal::error(QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."));
        // A blank date field arrives as an invalid QDate, so this also catches a date never filled
        // in.
        if (!l.dataVencimentoBoleto.isValid())
            return cg::Refusal::error(
                QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."));
        if (!l.dataPagamentoBoleto.isValid())
            return cg::Refusal::error(QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
        return std::nullopt;
    };
    // The bar code survives only for these three forms; for any other it is dropped without a
    // message.
    if (banco == 33 && !textoUmDe(l.modalidade, {"11", "30", "31"}))
        l.codigoBarraBoleto.clear();
    // Under this layout the slip's bank defaults to the paying bank for every launch form, but a
    // value already present is kept. Only form "11" also needs the slip data.
    if (banco == 237 && c.leiautePagfor == QLatin1String("CNAB 240")) {
        if (!l.codigoBanco)
            l.codigoBanco = banco;
        if (l.modalidade == QLatin1String("11"))
            if (auto x = exigeBoleto())
                return recusa(*x);
    }
    // This bank has no branch in step 1, so its payee document is checked here, after the amounts.
    if (banco == 756) {
        if (auto x = favorecido())
            return recusa(*x);
        if (!l.codigoBanco)
            l.codigoBanco = banco;
        if (l.modalidade == QLatin1String("11"))
            if (auto x = exigeBoleto())
                return recusa(*x);
        // Only form "16" keeps the tax reference. The parameter's fields are not part of the row
        // structure, so a flag asks the caller to clear them.
        if (l.modalidade != QLatin1String("16")) {
            l.numeroReferenciaTributo.clear();
            l.limpaParametroInss = true;
        }
    }
    return r;
}

namespace {

// Keeps a null field apart from a stored 0, which the bank comparisons depend on.
std::optional<int> inteiro(const cg::Field& f)
{
    if (f.IsNull())
        return std::nullopt;
    return static_cast<int>(f.AsInteger());
}

} // namespace

// Nothing is written to the dataset until all the rules have passed, so a refusal leaves the row
// as the user typed it.
std::optional<cg::Refusal> VerificaModalidadeDoTitulo(cg::Query& modalidade)
{
    const auto campo = [&modalidade](const char* nome) -> cg::Field& { return modalidade.FieldByName(QLatin1String(nome)); };
    const auto texto = [&campo](const char* nome) { return campo(nome).AsString(); };
    // `valorAnterior` is left unset on purpose: the query below already excludes this row from the
    // total, and subtracting its old value as well would count it twice.
    LinhaModalidade l;
    l.codigoBancoModalidade = inteiro(campo("CODIGO_BANCO_MODALIDADE"));
    l.modalidade = texto("MODALIDADE_PAGAMENTO");
    l.finalidadeDoc = texto("FINALIDADE_DOC");
    l.tipoChave = texto("TIPO_CHAVE");
    l.chavePix = texto("CHAVE_PIX");
    l.tipoConta = texto("TIPO_CONTA");
    l.pixQrcode = texto("PIX_QRCODE");
    l.razaoFavorecido = texto("RAZAO_SOCIAL_FAVORECIDO");
    l.tipoPessoaFavorecido = texto("TIPO_PESSOA_FAVORECIDO");
    l.cnpjCpfFavorecido = texto("CNPJ_CPF_FAVORECIDO");
    l.valor = campo("VALOR").AsFloat();
    l.valorDocumento = campo("VALOR_DOCUMENTO").AsFloat();
    l.codigoBancoFornecedor = inteiro(campo("CODIGO_BANCO_FORNECEDOR"));
    l.codigoAgenciaFornecedor = texto("CODIGO_AGENCIA_FORNECEDOR");
    l.digitoAgenciaFornecedor = texto("DIGITO_AGENCIA_FORNECEDOR");
    l.contaCorrenteFornecedor = texto("CONTA_CORRENTE_FORNECEDOR");
    l.digitoContaFornecedor = texto("DIGITO_CONTA_FORNECEDOR");
    l.codigoBarraBoleto = texto("CODIGO_BARRA_BOLETO");
    // A null value converts to an invalid QDate, which is the form the slip checks test for.
    l.dataVencimentoBoleto = campo("DATA_VENCIMENTO_BOLETO").Value().toDate();
    l.dataPagamentoBoleto = campo("DATA_PAGAMENTO_BOLETO").Value().toDate();
    l.codigoBanco = inteiro(campo("CODIGO_BANCO"));
    l.numeroReferenciaTributo = texto("NUMERO_REFERENCIA_TRIBUTO");

    cg::Query q;
    q.setDatabase(&modalidade.database());
    // Settings and totals are scalar subqueries, so a bank without a registry row gives a null
    // layout instead of removing the title's row. The total skips this row and any modality with a
    // payment item returned as 'O' or 'R', and is 0 when no other remains. Open and updated values
    // are taken as of today.
    q.SQL().setText(QStringLiteral(
        "SELECT /*PRG #4044*/ (SELECT max(validar_cnpj_cpf) FROM torva.config_torva) AS validar_cnpj_cpf,"
        " (SELECT leiaute_pagfor FROM torva_fin.banco WHERE codigo_banco = :banco) AS leiaute_pagfor,"
        " COALESCE((SELECT sum(x.valor) FROM torva_fin.titulo_pagar_modalidade x"
        "            WHERE x.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND x.id_titulo_pagar_modalidade <> :id"
        "              AND NOT EXISTS (SELECT 1 FROM torva_fin.item_pagamento_eletronico i"
        "                               WHERE i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade"
        "                                 AND i.retorno IN ('O', 'R'))), 0) AS valor_total,"
        " t.valor,"
        " torva_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, trunc(sysdate)) AS valor_aberto,"
        " torva_fin.pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, trunc(sysdate)) AS valor_atualizado"
        "  FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = :titulo"));
    // A missing bank is looked up as 0. The layout found matters only for bank 237, so this cannot
    // change the outcome.
    q.ParamByName(QStringLiteral("banco")).setAsInteger(l.codigoBancoModalidade.value_or(0));
    q.ParamByName(QStringLiteral("id")).setAsInteger(campo("ID_TITULO_PAGAR_MODALIDADE").AsInteger());
    q.ParamByName(QStringLiteral("titulo")).setAsInteger(campo("SEQUENCIAL_TITULO_PAGAR").AsInteger());
    q.Open();
    ContextoModalidade c;
    c.validarCnpjCpf = static_cast<int>(q.FieldByName(QStringLiteral("validar_cnpj_cpf")).AsInteger());
    c.leiautePagfor = q.FieldByName(QStringLiteral("leiaute_pagfor")).AsString();
    c.valorTotal = q.FieldByName(QStringLiteral("valor_total")).AsFloat();
    c.tituloValor = q.FieldByName(QStringLiteral("valor")).AsFloat();
    c.tituloValorAberto = q.FieldByName(QStringLiteral("valor_aberto")).AsFloat();
    c.tituloValorAtualizado = q.FieldByName(QStringLiteral("valor_atualizado")).AsFloat();
    // The ceiling for the sum of the modalities is the updated value, not the title's original
    // one.
    c.tituloValorLiquido = c.tituloValorAtualizado;

    const VerificacaoModalidade v = VerificaModalidade(l, c);
    if (v.recusa)
        return v.recusa;
    const LinhaModalidade& n = v.linha;
    // Compares the row before and after the check, so fields the rules left alone are not assigned
    // again.
    const auto escreve = [&campo](const char* nome, const QString& antes, const QString& depois) {
        if (antes != depois)
            campo(nome).setAsString(depois);
    };
    escreve("TIPO_CONTA", l.tipoConta, n.tipoConta);
    escreve("DIGITO_AGENCIA_FORNECEDOR", l.digitoAgenciaFornecedor, n.digitoAgenciaFornecedor);
    escreve("DIGITO_CONTA_FORNECEDOR", l.digitoContaFornecedor, n.digitoContaFornecedor);
    escreve("CODIGO_BARRA_BOLETO", l.codigoBarraBoleto, n.codigoBarraBoleto);
    escreve("NUMERO_REFERENCIA_TRIBUTO", l.numeroReferenciaTributo, n.numeroReferenciaTributo);
    if (n.codigoBanco != l.codigoBanco) {
        if (n.codigoBanco)
            campo("CODIGO_BANCO").setAsInteger(*n.codigoBanco);
        else
            campo("CODIGO_BANCO").Clear();
    }
    // The id, code and description describe one parameter and are cleared together, so that none
    // is left pointing to a parameter the row no longer has.
    if (n.limpaParametroInss) {
        campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
        campo("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
    }
    return std::nullopt;
}
