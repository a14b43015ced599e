// The checks a payment-modality row goes through before it is posted, and the favoured party's
// CPF or CNPJ.
#include "payment_modalities/core/ModalidadeTitulo.h"
#include "platform/core/DocumentoFiscal.h"

#include <gtest/gtest.h>

namespace {

// DocumentoValido is told which document to expect, so the same text could pass as one kind and
// fail as the other. The separators tried are dots, hyphen, slash and blanks; a letter in place of
// a check digit is refused, and so is a CPF written with slashes.
TEST(Documento, CpfAndCnpjWithTheirSeparators)
{
    // The CPF 111.111.111-11 satisfies the check-digit sums (54 * 10 mod 11 = 1, then 65 * 10 mod
    // 11 = 1), so its refusal needs a rule of its own for repeated digits. For 529.982.247 the
    // same sums give 2 and 5, which is why -25 passes and -26 fails.
    const struct {
        const char* texto;
        bool cnpj;
        bool valido;
    } casos[] = {{"529.982.247-25", false, true},  {"52998224725", false, true},      {"529.982.247-26", false, false},
                 {"529.982.247-2A", false, false}, {"111.111.111-11", false, false}, {"11.222.333/0001-81", true, true},
                 {"11 222 333 0001 81", true, true}, {"11.222.333/0001-82", true, false}, {"11.222.333/0001-8x", true, false},
                 {"529/982/247-25", false, false}};
    for (const auto& c : casos)
        EXPECT_EQ(cg::DocumentoValido(QString::fromLatin1(c.texto), c.cnpj), c.valido) << c.texto;
}

// Payer and payee share one bank and the value equals the title values of contexto(), so a case
// has to alter just the fields its rule reads.
LinhaModalidade linha(int banco, const char* modalidade)
{
    LinhaModalidade l;
    l.codigoBancoModalidade = banco;
    l.modalidade = QString::fromLatin1(modalidade);
    l.codigoBancoFornecedor = banco;
    l.valor = 100;
    return l;
}

// validarCnpjCpf = 1 switches the document check on; the four title values are equal, so a case
// that cares which one is read must set it apart.
ContextoModalidade contexto()
{
    ContextoModalidade c;
    c.validarCnpjCpf = 1;
    c.tituloValorLiquido = c.tituloValor = c.tituloValorAberto = c.tituloValorAtualizado = 100;
    return c;
}

TEST(Modalidade, RulesByBankAndLaunchForm)
{
    struct Caso {
        const char* nome;
        LinhaModalidade l;
        ContextoModalidade c;
        const char* mensagem; // empty: passes
    };
    std::vector<Caso> casos;
    // The row is taken by value, so a case keeps its own copy and the caller can go on changing
    // the same variable for the next one. The default context is built anew at each call.
    const auto caso = [&](const char* nome, LinhaModalidade l, const char* mensagem, ContextoModalidade c = contexto()) {
        casos.push_back({nome, std::move(l), c, mensagem});
    };
    LinhaModalidade pix = linha(237, "45");
    pix.tipoChave = QStringLiteral("02");
    pix.chavePix = QStringLiteral("fornecedor.exemplo.com");
    pix.tipoConta = QStringLiteral("2");
    pix.finalidadeDoc = QStringLiteral("1");
    caso("237/45 e-mail without @", pix, "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    pix.tipoChave = QStringLiteral("03");
    pix.chavePix = QStringLiteral("1234567890");
    caso("237/45 document of another length", pix, "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    // This last state of pix, with its account type still "2", is used again after the loop.
    pix.chavePix = QStringLiteral("52998224725");
    caso("237/45 complete", pix, "");
    LinhaModalidade outroBanco = linha(409, "02");
    outroBanco.codigoBancoFornecedor = 1;
    caso("409/02 to another bank", outroBanco,
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
    LinhaModalidade semFavorecido = linha(409, "05");
    // The three-digit document would fail the CPF check, so passing shows that form 05 of bank 409
    // leaves the favoured party out.
    semFavorecido.razaoFavorecido = QStringLiteral("Fulano");
    semFavorecido.cnpjCpfFavorecido = QStringLiteral("123");
    caso("409/05 skips the favoured party", semFavorecido, "");
    LinhaModalidade favorecido = linha(1, "01");
    favorecido.razaoFavorecido = QStringLiteral("Fulano");
    favorecido.cnpjCpfFavorecido = QStringLiteral("529.982.247-26");
    caso("bank 1: a wrong CPF", favorecido, "CPF do Favorecido inválido !");
    ContextoModalidade semValidar = contexto();
    semValidar.validarCnpjCpf = 0;
    caso("validar_cnpj_cpf not 1: no check", favorecido, "", semValidar);
    LinhaModalidade valor = linha(104, "01");
    // The limit works on cents: 100.004 against 100 still passes, while 100.01 is refused.
    valor.valor = 100.004;
    caso("0.004 over the net value", valor, "");
    valor.valor = 100.01;
    caso("0.01 over the net value", valor, "O valor a pagar não pode ser maior que o valor do título!");
    LinhaModalidade boleto = linha(104, "11");
    boleto.valorDocumento = 100.125;
    ContextoModalidade c13 = contexto();
    // 100.125 has to match 100.13, so half a cent goes up. The other three title values stay at
    // 100, and the slip passes all the same.
    c13.tituloValor = 100.13;
    caso("slip 100,125 against 100,13", boleto, "", c13);
    boleto.valorDocumento = 99;
    caso("slip of another value", boleto,
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
    // The slip still says 99, the value just refused for payee bank 104.
    boleto.codigoBancoFornecedor = 33;
    caso("payee bank 33 never checks the slip", boleto, "");
    LinhaModalidade conta = linha(1, "31");
    // The payer is bank 1, so the account rule must follow the payee bank.
    conta.codigoBancoFornecedor = 237;
    conta.contaCorrenteFornecedor = QStringLiteral("12.345-6");
    caso("237/31 account with marks, any paying bank", conta,
         "Atenção! A Conta Corrente informada(12.345-6) possui caracteres especiais. Verifique o cadastro de Entidades!");
    LinhaModalidade semBanco = linha(1, "01");
    semBanco.codigoBancoModalidade.reset();
    caso("no paying bank", semBanco, "É necessário informar o Banco! ");

    for (const Caso& c : casos) {
        const VerificacaoModalidade v = VerificaModalidade(c.l, c.c);
        // A row that passes has no recusa; the null QString used for it compares equal to the
        // empty text of the case.
        EXPECT_EQ(v.recusa ? v.recusa->text : QString(), QString::fromUtf8(c.mensagem)) << c.nome;
    }
    // What the checks write into the row.
    EXPECT_EQ(VerificaModalidade(pix, contexto()).linha.tipoConta, QStringLiteral("02"));
    // Both check digits are left empty and the check must fill in one character for each; their
    // values are not compared.
    LinhaModalidade digitos = linha(1, "31");
    digitos.codigoBancoFornecedor = 237;
    digitos.codigoAgenciaFornecedor = QStringLiteral("1234");
    digitos.contaCorrenteFornecedor = QStringLiteral("12345");
    const LinhaModalidade d = VerificaModalidade(digitos, contexto()).linha;
    EXPECT_EQ(d.digitoAgenciaFornecedor.size(), 1);
    EXPECT_EQ(d.digitoContaFornecedor.size(), 1);
    LinhaModalidade santander = linha(33, "01");
    // A bar code left on a credit row of bank 33 must come back empty in the returned row.
    santander.codigoBarraBoleto = QStringLiteral("123");
    EXPECT_TRUE(VerificaModalidade(santander, contexto()).linha.codigoBarraBoleto.isEmpty());
}

} // namespace
