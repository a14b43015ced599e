#include "payment_modalities/core/U_RegrasModalidade.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <vector>

namespace {

struct Legenda {
    const char* texto;
    const char* codigo;
};

// Bradesco CNAB 240: sorted; every caption but the four without a tab ends in a tab, three after a
// blank.
const std::vector<Legenda>& legendasBradesco()
{
    static const std::vector<Legenda> l{
        {"Cadastro de favorecidos \t", "99"},
        {"Cartão Salário\t", "04"},
        {"Cheque Pagamento / Administrativo\t", "02"},
        {"Crédito em Conta Corrente\t", "01"},
        {"Crédito em Conta Poupança\t", "05"},
        {"Débito em Conta Corrente\t", "50"},
        {"Depósito Judicial em Conta Corrente\t", "71"},
        {"Depósito Judicial em Poupança\t", "72"},
        {"DOC/TED\t", "03"},
        {"Extrato de Conta Corrente\t", "40"},
        {"Extrato de Conta Investimento\t", "73"},
        {"Extrato para Gestão de Caixa\t", "70"},
        {"Liquidação de Títulos do Próprio Banco", "30"},
        {"OP à Disposição\t", "10"},
        {"Pagamento com Autenticação\t", "20"},
        {"Pagamento de Contas e Tributos com Código de Barras\t", "11"},
        {"Pagamento de Títulos de Outros Bancos", "31"},
        {"Pix QR-CODE", "47"},
        {"Pix Transferência", "45"},
        {"TED - Mesma Titularidade \t", "43"},
        {"TED - Outra Titularidade \t", "41"},
        {"TED para Transferência de Conta Investimento\t", "44"},
        {"Tributo - DARF Normal\t", "16"},
        {"Tributo - DARF Simples\t", "18"},
        {"Tributo - DARJ\t", "21"},
        {"Tributo - DPVAT\t", "27"},
        {"Tributo - GARE-SP DR\t", "23"},
        {"Tributo - GARE-SP ICMS\t", "22"},
        {"Tributo - GARE-SP ITCMD\t", "24"},
        {"Tributo - GPS (Guia da Previdência Social)\t", "17"},
        {"Tributo - IPTU - Prefeituras\t", "19"},
        {"Tributo - IPVA\t", "25"},
        {"Tributo - Licenciamento\t", "26"},
    };
    return l;
}

const std::vector<Legenda>& legendasItau()
{
    static const std::vector<Legenda> l{
        {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"},
        {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02"},
        {"DOC \"C\"", "03"},
        {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"},
        {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
        {"DOC \"D\"", "07"},
        {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10"},
        {"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
        {"DARF NORMAL", "16"},
        {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"},
        {"DARF SIMPLES", "18"},
        {"IPTU", "19"},
        {"GARE - SP ICMS", "22"},
        {"IPVA", "25"},
        {"DPVAT", "27"},
        {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
        {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
        {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
        {"TED - OUTRO TITULAR", "41"},
        {"TED - MESMO TITULAR", "43"},
        {"CARTÃO SALÁRIO", "60"},
        {"PIX TRANSFERÊNCIA", "45"},
        {"PIX QR-CODE", "47"},
    };
    return l;
}

const std::vector<Legenda>& legendasSantander()
{
    static const std::vector<Legenda> l{
        {"Crédito em Conta Corrente", "01"},
        {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03"},
        {"Crédito em Conta Poupança", "05"},
        {"Ordem de Pagamento/Recibo", "10"},
        {"Pagamento de Contas e Tributos com Código de Barras", "11"},
        {"Tributo - DARF Normal", "16"},
        {"Tributo - GPS (Guia da Previdência Social)", "17"},
        {"Tributo - DARF Simples", "18"},
        {"Caixa \"Autenticação\"", "20"},
        {"Tributo - GARE SP ICMS", "22"},
        {"Tributo - GARE SP DR", "23"},
        {"Tributo - GARE SP ITCMD", "24"},
        {"Tributo - IPVA SP, RS e MG", "25"},
        {"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
        {"Tributo - DPVAT SP, RS e MG", "27"},
        {"Liquidação de Títulos do Próprio Banco", "30"},
        {"Liquidação de Títulos outros Bancos", "31"},
        {"Ordem de Crédito por Teleprocessamento - OCT", "35"},
    };
    return l;
}

const std::vector<Legenda>& legendasReal()
{
    static const std::vector<Legenda> l{
        {"Crédito em Conta Corrente", "01"},
        {"Cheque Pagamento / Administrativo", "02"},
        {"DOC / TED", "03"},
        {"Recibo (OP à Disposição)", "10"},
        {"Pagamento de Contas e Tributos com Código de Barras", "11"},
        {"Tributo - DARF Normal", "16"},
        {"Tributo - GPS (Guia da Previdência Social)", "17"},
        {"Tributo - DARF Simples", "18"},
        {"Pagamento com Autenticação", "20"},
        {"Tributo - GARE SP ICMS", "22"},
        {"Tributo - GARE SP DR", "23"},
        {"Tributo - GARE SP ITCMD", "24"},
        {"Tributo - IPVA SP", "25"},
        {"Tributo - Licenciamento SP", "26"},
        {"Tributo - DPVAT SP", "27"},
        {"Liquidação de Títulos do Próprio Banco", "30"},
        {"Pagamento de Títulos de Outros Bancos", "31"},
        {"TED - Outra Titularidade", "41"},
        {"TED - Mesma Titularidade", "43"},
    };
    return l;
}

const std::vector<Legenda>& legendasUnibanco()
{
    static const std::vector<Legenda> l{
        {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01"},
        {"Crédito em Conta Corrente do Unibanco", "02"},
        {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03"},
        {"Ordem Pagamento/Cheque Administrativo", "04"},
        {"Liquidação de Títulos do Próprio Banco", "30"},
        {"Pagamento de Títulos de Outros Bancos", "31"},
        {"Tributo - DARF Simples", "05"},
        {"Tributo - DARF Normal", "06"},
        {"Tributo - GPS (Guia da Previdência Social)", "07"},
    };
    return l;
}

const std::vector<Legenda>& legendasCitibank()
{
    static const std::vector<Legenda> l{
        {"DOC COMPE", "071"},
        {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072"},
        {"Cheque administrativo", "073"},
        {"Pagamento de título bancário (Ficha de Compensação)", "081"},
        {"TED (novo)", "083"},
    };
    return l;
}

const std::vector<Legenda>* legendas(int banco)
{
    switch (banco) {
    case 237: return &legendasBradesco();
    case 341: return &legendasItau();
    case 33: return &legendasSantander();
    case 356: return &legendasReal();
    case 409: return &legendasUnibanco();
    case 745: return &legendasCitibank();
    default: return nullptr;
    }
}

// The choice being made: writes in order.
struct Escolha {
    const LinhaForma& linha;
    EscolhaForma r;
    void escreve(const char* coluna, const QVariant& valor) { r.escritas.append({QLatin1String(coluna), valor}); }
    void limpa(std::initializer_list<const char*> colunas)
    {
        for (const char* c : colunas)
            escreve(c, QVariant());
    }
    void limpaConta() { limpa({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}); }
    void limpaInss() { limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"}); }
    void limpaContribuinte() { limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); }
    bool e(std::initializer_list<const char*> codigos) const
    {
        for (const char* c : codigos)
            if (r.codigo == QLatin1String(c))
                return true;
        return false;
    }
    void pessoaFisica() { escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F")); }
    void pix(const QString& pagina, const ContextoForma& c)
    {
        r.paginaPix = pagina;
        if (r.codigo == QLatin1String("45")) {
            if (linha.chavePix.isEmpty() || linha.tipoChave.isEmpty()) {
                const auto [chave, tipo] = c.chaveFornecedor ? c.chaveFornecedor() : std::pair<QString, QString>{};
                if (linha.chavePix.isEmpty())
                    escreve("CHAVE_PIX", chave);
                if (linha.tipoChave.isEmpty())
                    escreve("TIPO_CHAVE", tipo);
            }
            limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
            limpaConta();
            limpa({"PIX_QRCODE"});
        } else {
            limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
            limpaConta();
            limpa({"TIPO_CHAVE", "CHAVE_PIX"});
        }
    }
};

} // namespace

QStringList LegendasFormaLancamento(int banco)
{
    QStringList l;
    if (const auto* lista = legendas(banco))
        for (const Legenda& x : *lista)
            l << QString::fromUtf8(x.texto);
    return l;
}

EscolhaForma EscolheFormaLancamento(int banco, const QString& legenda, const LinhaForma& linha, const ContextoForma& c)
{
    Escolha e{linha, {}};
    const auto* lista = legendas(banco);
    if (!lista)
        return {};
    bool primeira = false;
    for (std::size_t i = 0; i < lista->size(); ++i)
        if (legenda == QString::fromUtf8((*lista)[i].texto)) {
            e.r.codigo = QString::fromUtf8((*lista)[i].codigo);
            primeira = i == 0;
        }
    if (e.r.codigo.isEmpty())
        return {};
    const auto modalidade = [&] {
        e.escreve("MODALIDADE_PAGAMENTO", e.r.codigo);
        e.escreve("DESCRICAO_MODALIDADE", legenda);
    };
    switch (banco) {
    case 237:
    case 341: {
        if (linha.inserindo) {
            e.pessoaFisica();
            e.escreve("TIPO_CONTRIBUINTE", 2);
            e.escreve("FINALIDADE_DOC", banco == 237 ? QStringLiteral("01") : QStringLiteral("20"));
        }
        modalidade();
        if (e.e({"02"}) || (banco == 341 && e.e({"10"})))
            e.limpaConta();
        const bool pix = e.e({"45", "47"});
        if (pix) {
            e.pix(banco == 237 ? QStringLiteral("TabPix") : QStringLiteral("tbPIX"), c);
            if (banco == 341)
                e.escreve("FINALIDADE_DOC", QStringLiteral("20"));
        }
        if (banco == 341)
            e.r.abaCreditoItau = !pix;
        if (!e.e({"16"}))
            e.limpaInss();
        break;
    }
    case 33: {
        e.limpaInss();
        e.r.restauraBancoSantander = !primeira;
        if (linha.inserindo)
            e.escreve("FINALIDADE_DOC", QStringLiteral("20"));
        modalidade();
        if (e.e({"01"})) {
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("000"));
            if (linha.bancoFornecedor.value_or(0) != 33) {
                Recusa aviso(cg::MessageKind::Information,
                             QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander"
                                            " para efetuar o pagamento!!"));
                aviso.caption = QStringLiteral(".:: Somente Transferência Bancária ::.");
                e.r.mensagens << aviso;
                e.escreve("CODIGO_BANCO_FORNECEDOR", 33);
            }
        } else if (e.e({"03"})) {
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("700"));
        } else if (e.e({"10"})) {
            e.limpaConta();
        }
        if (!e.e({"16"}))
            e.limpaInss();
        if (!e.e({"01", "03", "05", "10", "20"}) && !c.observacaoPagfor.isEmpty())
            e.r.mensagens << Recusa::aviso(QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade"
                                                          " selecionada não permite o envio.\r\nPor Favor verificar."));
        break;
    }
    case 356: {
        e.limpaInss();
        if (linha.inserindo) {
            e.pessoaFisica();
            e.escreve("TIPO_CONTRIBUINTE", 2);
            e.escreve("FINALIDADE_DOC", QStringLiteral("20"));
        }
        modalidade();
        const auto finalidade = [&](const char* valor) { e.escreve("FINALIDADE_DOC", QString::fromUtf8(valor)); };
        if (e.e({"01", "10"}))
            e.escreve("CODIGO_BANCO_FORNECEDOR", 356);
        if (e.e({"02", "10"}))
            e.limpa({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
        if (e.e({"01", "02", "03", "10", "31", "41", "43"}))
            e.limpaContribuinte();
        if (e.e({"11"}) && linha.inserindo)
            finalidade(linha.pagamentoFgts == 0 ? "98" : "22");
        if (e.e({"16", "17", "18", "22", "23", "24", "25"}) && linha.inserindo)
            finalidade("22");
        if (e.e({"18"}) && linha.inserindo) {
            e.escreve("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
            e.escreve("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        if (e.e({"26", "27"}))
            finalidade("22");
        if (e.e({"27"}))
            e.escreve("NUMERO_PARCELA_NOTIFICACAO", QStringLiteral("5"));
        if (e.e({"30", "31"}))
            finalidade("98");
        if (!e.e({"01", "02", "03", "10", "11", "30", "31", "41", "43"}))
            e.limpa({"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
        break;
    }
    case 409: {
        e.limpaInss();
        if (linha.inserindo) {
            e.pessoaFisica();
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("5"));
        }
        modalidade();
        if (e.e({"01", "02", "03", "04", "30", "31"}))
            e.limpaContribuinte();
        if (e.e({"01", "02"}) && linha.inserindo)
            e.escreve("FINALIDADE_DOC", QStringLiteral("2"));
        if (e.e({"02"}) && linha.inserindo)
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("5"));
        if (e.e({"03"}))
            e.limpa({"FINALIDADE_DOC"});
        if (e.e({"02", "03", "04"}))
            e.escreve("CODIGO_BANCO_FORNECEDOR", 409);
        if (e.e({"04"}) && linha.inserindo)
            e.escreve("FINALIDADE_DOC", QStringLiteral("7"));
        if (e.e({"31"}))
            e.escreve("FINALIDADE_DOC", QStringLiteral("9"));
        if (e.e({"05", "06", "07"})) {
            e.escreve("TIPO_CONTRIBUINTE", QStringLiteral("1"));
            e.escreve("FINALIDADE_DOC", QStringLiteral("6"));
        }
        if (e.e({"05"}) && linha.inserindo)
            e.escreve("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
        break;
    }
    case 745: {
        e.limpaInss();
        e.limpa({"FINALIDADE_DOC", "CODIGO_COMPENSACAO"});
        if (linha.inserindo)
            e.pessoaFisica();
        modalidade();
        if (!e.e({"073"}))
            e.limpa({"CODIGO_FILIAL"});
        break;
    }
    default: break;
    }
    return e.r;
}

std::optional<BancoRestaurado> RestauraBancoSantander(cg::Database& db, qint64 titulo, qint64 idModalidade)
{
    cg::Query q;
    q.setDatabase(&db);
    q.SQL().setText(QStringLiteral(
        "SELECT /*PRG #6018 */ COALESCE(m.codigo_banco_fornecedor, f.codigo_banco, c.codigo_banco, 0) AS banco, b.nome"
        "  FROM torva_fin.titulo_pagar t"
        "  LEFT JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
        "  LEFT JOIN torva_fin.titulo_pagar_modalidade m ON m.id_titulo_pagar_modalidade = CAST(:titulo_modalidade AS numeric)"
        "  LEFT JOIN LATERAL (SELECT e.codigo_banco FROM torva_fin.conta_corrente_entidade e"
        "                      WHERE e.id_entidade = f.id_entidade AND e.ativa = 1"
        "                      ORDER BY e.id_conta_corrente_entidade LIMIT 1) c ON true"
        "  LEFT JOIN torva_fin.banco b ON b.codigo_banco = COALESCE(m.codigo_banco_fornecedor, f.codigo_banco, c.codigo_banco)"
        " WHERE t.sequencial_titulo_pagar = :titulo"));
    q.ParamByName(QStringLiteral("titulo")).setAsInteger(titulo);
    q.ParamByName(QStringLiteral("titulo_modalidade")).setAsString(QString::number(idModalidade));
    q.Open();
    if (q.Eof())
        return std::nullopt;
    return BancoRestaurado{q.FieldByName(QStringLiteral("banco")).AsInteger(), q.FieldByName(QStringLiteral("nome")).AsString()};
}
