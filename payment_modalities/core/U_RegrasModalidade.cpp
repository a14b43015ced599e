/*
 * Turns the form of payment picked for a bank into data for the window to apply: column writes,
 * control states, messages and names of exit handlers to run. Caption tables pair the text shown
 * with the code stored; the choice functions find the caption, then branch on bank and code, and
 * an unknown caption gives an empty result. The show functions go from a stored code back to its
 * caption, run the same choice and drop writes that belong to a pick. A column can be written
 * twice in one result, default first, so the writes must be applied in order. Only the Santander
 * bank lookup queries the database; the rest works on its arguments and callbacks.
 */
#include "payment_modalities/core/U_RegrasModalidade.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <vector>

namespace {

// One row of a caption table. The captions hold accented UTF-8 text, so they are converted with
// fromUtf8; a Latin-1 conversion would garble them and no accented caption would match.
struct Legenda {
    // Also the search key: EscolheFormaLancamento compares it whole, trailing blanks and tabs
    // included, so at Bradesco "DOC/TED" without its tab finds nothing.
    const char* texto;
    // Has a meaning only within its own bank: 05 is a savings credit at Bradesco but DARF Simples
    // at Unibanco. That is why the rules test codes inside a branch per bank.
    const char* codigo;
};

// Bradesco CNAB 240: sorted; every caption but the four without a tab ends in a tab, three after a
// blank.
const std::vector<Legenda>& legendasBradesco()
{
    // Built on the first call and kept for the whole run, so the reference returned here and the
    // pointer legendas() hands out stay valid.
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

// The order here is the order LegendasFormaLancamento returns, and it does not follow the codes:
// 60 stands before 45 and 47. Sorting the table would reorder the captions offered.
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

// The first entry has a special role: EscolheFormaLancamento asks for the payee bank to be
// restored for every Santander form except the one at position 0. Another entry put in front would
// shift that exception away from 01.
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

// A form added here also needs a decision in the last test of case 356: a code not listed there
// loses the payee's name and person type.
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

// The numbering differs from the other tables: 01 is the credit to other banks, 02 the credit
// within Unibanco, and 05 to 07 are taxes. Code tests copied from another bank's branch would hit
// the wrong forms.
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

// Three-character codes whose leading zero counts, since they are compared and stored as text;
// "73" would not pass the test for "073".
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

// The one place that ties a bank number to its table. Null means the bank has no table here, and
// both callers check for it before they read.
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
    // Held by reference, so the row passed in must outlive this object; EscolheFormaLancamento
    // keeps it as a local and copies out only the result.
    const LinhaForma& linha;
    EscolhaForma r;
    // Appends without looking for an earlier write to the same column. The rules rely on this: a
    // general default goes in first and a form's own value follows it.
    void escreve(const char* coluna, const QVariant& valor) { r.escritas.append({QLatin1String(coluna), valor}); }
    // Queues a null for each column, which empties it, unlike leaving the column out, which gives
    // no write at all.
    void limpa(std::initializer_list<const char*> colunas)
    {
        for (const char* c : colunas)
            escreve(c, QVariant());
    }
    // Takes branch and account together but not the bank; callers that also drop the bank clear
    // CODIGO_BANCO_FORNECEDOR and BANCO_CREDITO themselves.
    void limpaConta() { limpa({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}); }
    void limpaInss() { limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"}); }
    void limpaContribuinte() { limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); }
    // Tests the code already found for the caption, so r.codigo has to be set before any rule
    // asks.
    bool e(std::initializer_list<const char*> codigos) const
    {
        for (const char* c : codigos)
            if (r.codigo == QLatin1String(c))
                return true;
        return false;
    }
    void pessoaFisica() { escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F")); }
    // Shared by Bradesco and Itaú for codes 45 and 47. Both forms lose the payee's bank and
    // account; a transfer (45) keeps or fetches a key and drops the QR code, while the QR-code
    // form (47) drops the key.
    void pix(const QString& pagina, const ContextoForma& c)
    {
        r.paginaPix = pagina;
        if (r.codigo == QLatin1String("45")) {
            // The supplier's key is fetched once when either half is missing, and only the missing
            // half is written. With a key of "abc" and no type, CHAVE_PIX stays "abc" and only
            // TIPO_CHAVE is filled from the supplier.
            if (linha.chavePix.isEmpty() || linha.tipoChave.isEmpty()) {
                // Without a callback both values are empty strings, so the missing columns are
                // still written, but with empty text.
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

// Returns the captions exactly as stored in the table, tabs included, because the picked text has
// to come back unchanged for the lookup. A bank without a table gives an empty list.
QStringList LegendasFormaLancamento(int banco)
{
    QStringList l;
    if (const auto* lista = legendas(banco))
        for (const Legenda& x : *lista)
            l << QString::fromUtf8(x.texto);
    return l;
}

// Finds the code for the caption, then queues the bank's writes in a fixed pattern: defaults for a
// new row, the modality itself, and last what the particular form adds or clears. An unknown bank
// or caption returns an empty result, so nothing in the row changes.
EscolhaForma EscolheFormaLancamento(int banco, const QString& legenda, const LinhaForma& linha, const ContextoForma& c)
{
    Escolha e{linha, {}};
    const auto* lista = legendas(banco);
    if (!lista)
        return {};
    // Records whether the match was the table's first entry; only the Santander branch reads it.
    bool primeira = false;
    // Runs through the whole table without stopping, so if two entries shared a caption the later
    // code would win. Captions within a table therefore have to be unique.
    for (std::size_t i = 0; i < lista->size(); ++i)
        if (legenda == QString::fromUtf8((*lista)[i].texto)) {
            e.r.codigo = QString::fromUtf8((*lista)[i].codigo);
            primeira = i == 0;
        }
    if (e.r.codigo.isEmpty())
        return {};
    // Stores the code and the caption side by side. The caption goes in as picked, so a Bradesco
    // description keeps its trailing tab.
    const auto modalidade = [&] {
        e.escreve("MODALIDADE_PAGAMENTO", e.r.codigo);
        e.escreve("DESCRICAO_MODALIDADE", legenda);
    };
    switch (banco) {
    case 237:
    case 341: {
        // Defaults are written only while inserting; on an existing row they would overwrite what
        // was already chosen.
        if (linha.inserindo) {
            e.pessoaFisica();
            e.escreve("TIPO_CONTRIBUINTE", 2);
            e.escreve("FINALIDADE_DOC", banco == 237 ? QStringLiteral("01") : QStringLiteral("20"));
        }
        modalidade();
        // A cheque, and at Itaú also a payment order (10), is not credited to an account, so
        // branch and account are emptied. Bradesco's own form 10 keeps them.
        if (e.e({"02"}) || (banco == 341 && e.e({"10"})))
            e.limpaConta();
        const bool pix = e.e({"45", "47"});
        if (pix) {
            e.pix(banco == 237 ? QStringLiteral("TabPix") : QStringLiteral("tbPIX"), c);
            // Unlike the default above, this is written on existing rows too, so an Itaú row
            // switched to Pix does not keep the purpose of its former form.
            if (banco == 341)
                e.escreve("FINALIDADE_DOC", QStringLiteral("20"));
        }
        // Set for Itaú alone; at Bradesco the flag keeps its initial value.
        if (banco == 341)
            e.r.abaCreditoItau = !pix;
        if (!e.e({"16"}))
            e.limpaInss();
        break;
    }
    case 33: {
        e.limpaInss();
        // Every form but the first asks the caller to restore the payee bank, since form 01 forces
        // bank 33 and that value would otherwise remain after a change of form.
        // RestauraBancoSantander finds the bank to put back.
        e.r.restauraBancoSantander = !primeira;
        if (linha.inserindo)
            e.escreve("FINALIDADE_DOC", QStringLiteral("20"));
        modalidade();
        // Only 01 and 03 set the clearing-house code, to 000 and 700. The other forms queue no
        // write for it, so the row keeps the one it has.
        if (e.e({"01"})) {
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("000"));
            // A missing bank counts as 0 and so as different from 33: the clerk gets the notice
            // and the bank is set. A row already on 33 gets neither.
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
        // The listed forms can carry the title's electronic-payment note; any other, such as 30,
        // warns when there is one. Since 01 is listed, this warning and the account notice above
        // cannot both appear.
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
        // Both forms are paid at the bank itself, so the payee bank is set to 356 on new and
        // existing rows alike.
        if (e.e({"01", "10"}))
            e.escreve("CODIGO_BANCO_FORNECEDOR", 356);
        // Narrower than limpaConta: the account and its digit go, but the branch stays.
        if (e.e({"02", "10"}))
            e.limpa({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
        if (e.e({"01", "02", "03", "10", "31", "41", "43"}))
            e.limpaContribuinte();
        // Replaces the 20 queued above for a new row: 98 when pagamentoFgts is 0, otherwise 22.
        if (e.e({"11"}) && linha.inserindo)
            finalidade(linha.pagamentoFgts == 0 ? "98" : "22");
        if (e.e({"16", "17", "18", "22", "23", "24", "25"}) && linha.inserindo)
            finalidade("22");
        // A new DARF Simples row queues FINALIDADE_DOC twice, 20 and then 22, and also gets
        // revenue code 6106 and an accumulated gross revenue of 0.
        if (e.e({"18"}) && linha.inserindo) {
            e.escreve("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
            e.escreve("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        // Not tied to inserting, unlike the tax forms above: choosing 26 or 27 on an existing row
        // also replaces its purpose.
        if (e.e({"26", "27"}))
            finalidade("22");
        if (e.e({"27"}))
            e.escreve("NUMERO_PARCELA_NOTIFICACAO", QStringLiteral("5"));
        if (e.e({"30", "31"}))
            finalidade("98");
        // Runs last so that it also cancels the person type F queued for a new row. For form 16
        // that column is queued as F and then as null, and ends up empty.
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
        // The purpose depends on the form: 2 for 01 and 02 and 7 for 04, each on a new row only; 9
        // for 31 and 6 for the taxes 05 to 07 on any row. Form 03 empties it, and 30 leaves it
        // alone.
        if (e.e({"01", "02"}) && linha.inserindo)
            e.escreve("FINALIDADE_DOC", QStringLiteral("2"));
        if (e.e({"02"}) && linha.inserindo)
            e.escreve("CODIGO_COMPENSACAO", QStringLiteral("5"));
        if (e.e({"03"}))
            e.limpa({"FINALIDADE_DOC"});
        // These forms are settled at Unibanco itself, so the payee bank becomes 409 even where the
        // row named another. Form 01 goes to other banks and leaves the bank as it is.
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
        // Emptied for every Citibank form and not filled again in this branch, so values left from
        // another paying bank do not stay in the row.
        e.limpa({"FINALIDADE_DOC", "CODIGO_COMPENSACAO"});
        if (linha.inserindo)
            e.pessoaFisica();
        modalidade();
        // Only the administrative cheque (073) uses a branch; for the other forms a branch chosen
        // earlier is cleared.
        if (!e.e({"073"}))
            e.limpa({"CODIGO_FILIAL"});
        break;
    }
    default: break;
    }
    return e.r;
}

// Finds the payee bank to put back: the one stored in the modality, else the supplier's, else that
// of the entity's active account with the lowest id. The left joins keep the title's row when all
// three are missing, which gives bank 0 without a name; nullopt means the title itself was not
// found.
std::optional<BancoRestaurado> RestauraBancoSantander(cg::Database& db, qint64 titulo, qint64 idModalidade)
{
    cg::Query q;
    q.setDatabase(&db);
    // COALESCE passes over nulls only, so a bank stored as 0 in the modality is taken and the
    // supplier is not asked. The lateral subquery with LIMIT 1 keeps an entity with several active
    // accounts from multiplying the row.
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
    // Bound as text, which the statement casts to numeric. An id that matches no modality just
    // leaves that join empty, and the search goes on to the supplier.
    q.ParamByName(QStringLiteral("titulo_modalidade")).setAsString(QString::number(idModalidade));
    q.Open();
    if (q.Eof())
        return std::nullopt;
    return BancoRestaurado{q.FieldByName(QStringLiteral("banco")).AsInteger(), q.FieldByName(QStringLiteral("nome")).AsString()};
}

// The position of each caption is its meaning: DefineModalidadeBB receives the index and reads its
// code array at the same place. Insert, remove or move an entry in both together.
QStringList LegendasFormaLancamentoBB()
{
    return {QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("Crédito Administrativo"), QStringLiteral("DOC/TED - Documento de Crédito"),
            QStringLiteral("Cartão Salário"), QStringLiteral("Crédito em Conta Poupança"), QStringLiteral("OP à disposição"),
            QStringLiteral("Liquidação de Títulos do próprio Banco"), QStringLiteral("Pagamento de Títulos de outros Bancos"),
            QStringLiteral("Pagamento de Contas e Tributos com Código de Barras"), QStringLiteral("Tributo - DARF Normal"),
            QStringLiteral("Tributo - GPS (Guia da Previdência Social)"), QStringLiteral("Tributo - DARF Simples"), QStringLiteral("Tributo - DARJ"),
            QStringLiteral("Tributo - GARE-SP ICMS"), QStringLiteral("Tributo - GARE-SP DR"), QStringLiteral("Tributo - GARE-SP ITCMD")};
}

// Works by list position instead of caption. Another paying bank gets no writes at all, while an
// index outside the list still clears the INSS columns and sets the defaults of a new row, but no
// modality.
QList<EscritaLinha> DefineModalidadeBB(int banco, int item, bool inserindo)
{
    QList<EscritaLinha> w;
    if (banco != 1)
        return w;
    const auto escreve = [&w](const char* coluna, const QVariant& valor) { w.append({QLatin1String(coluna), valor}); };
    const auto limpa = [&escreve](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            escreve(c, QVariant());
    };
    limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
    if (inserindo) {
        escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        escreve("FINALIDADE_DOC", QStringLiteral("20"));
    }
    // Parallel to LegendasFormaLancamentoBB: item 8, the bar-code bills, gives 11, and item 11,
    // DARF Simples, gives 18. The bounds check below repeats the length 16 and has to change with
    // the array.
    static const char* const kCodigos[] = {"01", "02", "03", "04", "05", "10", "30", "31", "11", "16", "17", "18", "21", "22", "23", "24"};
    if (item < 0 || item >= 16)
        return w;
    escreve("MODALIDADE_PAGAMENTO", QLatin1String(kCodigos[item]));
    const auto semContribuinte = [&limpa] { limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); };
    switch (item) {
    case 0:
        escreve("CODIGO_BANCO_FORNECEDOR", 1);
        semContribuinte();
        break;
    case 1:
        // Written as empty text, not as the null that limpa queues for other columns.
        escreve("CONTA_CORRENTE_FORNECEDOR", QString());
        escreve("DIGITO_CONTA_FORNECEDOR", QString());
        semContribuinte();
        break;
    case 2: semContribuinte(); break;
    case 3:
        // Follows the 20 queued for a new row, so salary card ends with 30; on an existing row it
        // replaces whatever purpose is there.
        escreve("FINALIDADE_DOC", QStringLiteral("30"));
        semContribuinte();
        break;
    case 4:
        if (inserindo)
            escreve("FINALIDADE_DOC", QStringLiteral("20"));
        break;
    case 5:
        // A payment order has no destination account, so bank, name, branch and account are all
        // emptied. The contributor columns stay, unlike in items 0 to 3.
        limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
               "DIGITO_CONTA_FORNECEDOR"});
        break;
    // Items 6 to 15, titles and taxes. A new row gets purpose 98 in place of the earlier 20; an
    // existing row keeps its own.
    default:
        if (inserindo)
            escreve("FINALIDADE_DOC", QStringLiteral("98"));
        if (item == 11 && inserindo) {
            escreve("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
            escreve("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        break;
    }
    return w;
}

// The same order is repeated as codes in EscolheFormaBradescoAntigo and in
// MostraFormaBradescoAntigo. A change in one of the three without the others would store or show
// the wrong form.
QStringList LegendasFormaLancamentoBradescoAntigo()
{
    return {QStringLiteral("Crédito Conta Corrente"), QStringLiteral("Cheque OP - Ordem Pagamento"), QStringLiteral("DOC - Documento Ordem de Crédito"),
            QStringLiteral("Crédito Conta Corrente Real Time"), QStringLiteral("TED CIP"), QStringLiteral("TED STR"),
            QStringLiteral("Título de Terceiro (Boleto Bancário)"), QStringLiteral("Rastreamento de Titulo (DDA)")};
}

// Eight forms and a closing blank entry. The blank has no code, so picking it changes nothing; the
// code lists in EscolheFormaHSBC and MostraFormaHSBC follow the order of the first eight.
QStringList LegendasFormaLancamentoHSBC()
{
    return {QStringLiteral("Crédito Conta Corrente"),
            QStringLiteral("Crédito Administrativo"),
            QStringLiteral("DOC - Documento de Crédito"),
            QStringLiteral("Crédito em Conta Poupança"),
            QStringLiteral("Emissão de Cheque Salário"),
            QStringLiteral("Arrecadação de Tributos Federais"),
            QStringLiteral("Liquidação de Títulos em Carteira de Cobrança no HSBC"),
            QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos"),
            QStringLiteral(" ")};
}

namespace {

// Gathers the result for the two older windows, Bradesco's and HSBC's. Controls are addressed by
// name and only their wanted state is noted, so no widget is touched here.
struct Antiga {
    ResultadoTela r;
    void escreve(const char* coluna, const QVariant& valor) { r.escritas.append({QLatin1String(coluna), valor}); }
    // Returns the entry for a control so that several properties can be set on it one after
    // another. Misspelling a name would not fail; it would only describe another control.
    cg::EstadoControle& c(const char* nome) { return r.tela[QLatin1String(nome)]; }
    // Only `pagina` of the page control keeps its tab, and it becomes current.
    void so(const char* pagina, std::initializer_list<const char*> paginas, const char* legenda = nullptr)
    {
        for (const char* p : paginas)
            c(p).abaVisivel = QLatin1String(p) == QLatin1String(pagina);
        // The page has to be among those passed in: this line makes it current, but only the loop
        // above gives it a visible tab.
        c(pagina).ativa = true;
        if (legenda)
            c(pagina).legenda = QString::fromUtf8(legenda);
    }
};

// The complete set of tabs that `so` switches between. A page left out would keep its tab visible
// after another form is chosen.
const std::initializer_list<const char*> kPaginasBradesco{"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"};

} // namespace

// Looks up the caption's position, takes the code at that place and describes the window for it.
// Forms that share a tab set the same controls to opposite values, because the tab still shows
// what the previous form left there.
ResultadoTela EscolheFormaBradescoAntigo(const QString& legenda, const LinhaAntiga& linha)
{
    const QStringList legendas = LegendasFormaLancamentoBradescoAntigo();
    static const char* const kCodigos[] = {"01", "02", "03", "05", "07", "08", "31", "30"};
    const int i = static_cast<int>(legendas.indexOf(legenda));
    // Returned untouched for an unknown caption, so the page control is not even made visible
    // then.
    Antiga a;
    if (i < 0)
        return a.r;
    const QString codigo = QLatin1String(kCodigos[i]);
    a.c("PageControl2").visivel = true;
    a.escreve("MODALIDADE_PAGAMENTO", codigo);
    // DBEdit1 is editable for 01, 03, 05 and 08 and locked for 02, 07 and 31. The DDA form (30)
    // says nothing about it.
    const auto valorEditavel = [&a](bool sim) { a.c("DBEdit1").editavel = sim; };
    // The DOC and TED sub-tab: its type group enabled and clicked, both purposes enabled.
    const auto doc = [&a, &valorEditavel](const char* titulo, bool valor, bool hora) {
        a.so("TabSheet_doc", kPaginasBradesco, titulo);
        a.c("rgTipoDocTed").habilitado = true;
        a.r.saidas << QStringLiteral("rgTipoDocTedClick");
        a.c("rgFinalidadeDoc").habilitado = true;
        a.c("rgFinalidadeDocTitulo").habilitado = true;
        valorEditavel(valor);
        a.c("Label2").visivel = hora;
        a.c("DBEdit31").visivel = hora;
    };
    // Shares TabSheet_cc with form 05 and is its mirror image: here Label45 and the document type
    // are shown and Label3 and DBEdit24 hidden, there the reverse. A control added for one form
    // has to be reset in the other.
    if (codigo == QLatin1String("01")) {
        a.so("TabSheet_cc", kPaginasBradesco, "Crédito em Conta Corrente");
        a.r.esvazia << QStringLiteral("Edit1");
        a.c("Label45").visivel = true;
        a.c("rgTipoDocumentoBrd").visivel = true;
        valorEditavel(true);
        a.c("Label3").visivel = false;
        a.c("DBEdit24").visivel = false;
        if (linha.inserindo)
            a.escreve("TIPO_DOCUMENTO", QStringLiteral("05"));
    } else if (codigo == QLatin1String("02")) {
        a.so("TabSheet_ChequeOp", kPaginasBradesco);
        valorEditavel(false);
    } else if (codigo == QLatin1String("03")) {
        doc("DOC - Documento de Ordem de Crédito", true, false);
    } else if (codigo == QLatin1String("05")) {
        a.so("TabSheet_cc", kPaginasBradesco, "Crédito em Conta Corrente Real Time");
        a.c("Label45").visivel = false;
        a.c("rgTipoDocumentoBrd").visivel = false;
        valorEditavel(true);
        a.c("Label3").visivel = true;
        a.c("DBEdit24").visivel = true;
    } else if (codigo == QLatin1String("07")) {
        // The two TED forms differ from DOC in showing Label2 and DBEdit31. CIP locks DBEdit1 and
        // gives a new row the free field C; STR leaves DBEdit1 editable and the free field alone.
        doc("TED CIP", false, true);
        if (linha.inserindo)
            a.escreve("CAMPO_LIVRE", QStringLiteral("C"));
    } else if (codigo == QLatin1String("08")) {
        doc("TED STR", true, true);
    } else if (codigo == QLatin1String("31")) {
        a.so("TabSheet_terceiro", kPaginasBradesco);
        // The bank edit's check is asked for only when there is a bank to check; null and 0 both
        // skip it.
        if (linha.bancoFornecedor.value_or(0) > 0)
            a.r.saidas << QStringLiteral("edBancoExit");
        valorEditavel(false);
    } else {
        a.so("TabDDA", kPaginasBradesco, "Rastreamento de Titulos (DDA)");
        // Shown only for a known bank other than 237; with no bank in the row the panel is hidden.
        a.c("Panel14").visivel = linha.bancoFornecedor && *linha.bancoFornecedor != 237;
    }
    return a.r;
}

// Follows the same scheme as the older Bradesco window, with two tabs: TabSheet1 serves the
// account and tax forms under changing titles, TabSheet2 the two title forms. The last branch
// handles both 30 and 31.
ResultadoTela EscolheFormaHSBC(const QString& legenda, const LinhaAntiga& linha)
{
    const QStringList legendas = LegendasFormaLancamentoHSBC();
    static const char* const kCodigos[] = {"01", "02", "03", "05", "07", "34", "30", "31"};
    const int i = static_cast<int>(legendas.indexOf(legenda));
    Antiga a;
    // Index 8 is the blank closing caption, which has no entry in the code array; without the
    // upper bound the array would be read past its end.
    if (i < 0 || i >= 8)
        return a.r;
    const QString codigo = QLatin1String(kCodigos[i]);
    a.escreve("MODALIDADE_PAGAMENTO", codigo);
    a.c("PageControl3").visivel = true;
    const auto conta = [&a](const char* titulo) {
        a.so("TabSheet1", {"TabSheet1", "TabSheet2"}, titulo);
    };
    // The default bank: 399 when the row has none, then the bank edit's check.
    const auto bancoPadrao = [&a, &linha](const char* saida) {
        // Only a missing bank is replaced; a bank already in the row, even 0, stays. The exit is
        // requested in either case.
        if (!linha.bancoFornecedor)
            a.escreve("CODIGO_BANCO_FORNECEDOR", 399);
        a.r.saidas << QLatin1String(saida);
    };
    // Branch edits and account edits are switched separately: 02 opens only the branch, 05 only
    // the account, 01 and 03 both, and 07 and 34 neither.
    const auto campos = [&a](bool agencia, bool conta) {
        for (const char* n : {"DBEdit7", "DBEdit9"})
            a.c(n).editavel = agencia;
        for (const char* n : {"DBEdit8", "DBEdit10"})
            a.c(n).editavel = conta;
    };
    // Hiding the INSS fields also empties their columns, so a payment code that can no longer be
    // seen is not kept. Only form 34 shows them.
    const auto inss = [&a](bool mostra) {
        if (!mostra) {
            a.escreve("CODIGO_PARAMETRO_PAG_INSS", QVariant());
            a.escreve("ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
        }
        for (const char* n : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
            a.c(n).visivel = mostra;
    };
    const auto servico = [&a](bool sim) { a.c("rgTipoServicoHSBC").editavel = sim; };
    if (codigo == QLatin1String("01")) {
        conta("Crédito em Conta Corrente");
        if (linha.inserindo)
            a.escreve("TIPO_CONTA", QStringLiteral("1"));
        servico(true);
        bancoPadrao("DBEdit6Exit");
        campos(true, true);
        a.c("DBEdit3").editavel = true;
        inss(false);
    } else if (codigo == QLatin1String("02")) {
        conta("Crédito Administrativo");
        servico(true);
        bancoPadrao("DBEdit6Exit");
        campos(true, false);
        // DBEdit3 is not mentioned for this form, nor for 07 and 34, so its state is not part of
        // the result.
        inss(false);
    } else if (codigo == QLatin1String("03")) {
        // The only form on this tab that neither supplies 399 nor asks for the bank edit's check,
        // as a DOC goes to whatever bank the payee has.
        conta("DOC - Documento de Ordem de Crédito");
        servico(true);
        campos(true, true);
        a.c("DBEdit3").editavel = true;
        inss(false);
    } else if (codigo == QLatin1String("05")) {
        conta("Crédito em Conta Poupança");
        a.escreve("TIPO_CONTA", QStringLiteral("2"));
        servico(true);
        bancoPadrao("DBEdit6Exit");
        campos(false, true);
        a.c("DBEdit3").editavel = true;
        inss(false);
    } else if (codigo == QLatin1String("07")) {
        conta("Emissão de Cheque Salário");
        servico(true);
        bancoPadrao("DBEdit6Exit");
        campos(false, false);
        inss(false);
    } else if (codigo == QLatin1String("34")) {
        conta("Arrecadação de Tributos Federeais");
        a.escreve("FINALIDADE_DOC", QStringLiteral("95"));
        servico(false);
        bancoPadrao("DBEdit6Exit");
        campos(false, false);
        inss(true);
    } else {
        a.so("TabSheet2", {"TabSheet1", "TabSheet2"},
             codigo == QLatin1String("30") ? "Liquidação de Títulos em Carteira de Cobrança no HSBC"
                                           : "Liquidação de Títulos em Carteira de Cobrança em outros Bancos");
        // Form 31 pays titles of other banks, so HSBC's own 399, perhaps left by form 30, is
        // removed. Any other bank stays.
        if (codigo == QLatin1String("31") && linha.bancoFornecedor == 399)
            a.escreve("CODIGO_BANCO_FORNECEDOR", QVariant());
        a.escreve("TIPO_CONTA", QStringLiteral("1"));
        a.escreve("FINALIDADE_DOC", QStringLiteral("1"));
        if (codigo == QLatin1String("30"))
            bancoPadrao("DBEdit13Exit");
    }
    return a.r;
}

// Gives the one value to fill in when the named control is left, or nullopt when the control has
// no rule or the column already holds an acceptable value. The row is read through `campo`, so the
// caller decides where the values come from and does the write itself.
std::optional<EscritaLinha> PadraoAoSair(const QString& controle, const std::function<QString(const char*)>& campo)
{
    const auto e = [&controle](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (controle == QLatin1String(n))
                return true;
        return false;
    };
    // One rule for the payee-name edits of several bank tabs. A tab whose name edit is missing
    // from this list gets no default person type.
    if (e({"DBEdit32", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido", "DBEdit4", "EdtSicrediFavorecido"}))
        // A named payee without a person type is a natural person; a type the clerk chose stays.
        return campo("RAZAO_SOCIAL_FAVORECIDO").isEmpty() || !campo("TIPO_PESSOA_FAVORECIDO").isEmpty()
                   ? std::nullopt
                   : std::optional<EscritaLinha>({QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F")});
    // The default for an empty purpose depends on the control: 20 here, but 1 when rgTipoDocTed is
    // left.
    if (e({"DBEdit5", "rgTipoContaHSBC"}))
        return campo("FINALIDADE_DOC").isEmpty() ? std::optional<EscritaLinha>({QStringLiteral("FINALIDADE_DOC"), QStringLiteral("20")})
                                                 : std::nullopt;
    if (e({"rgTipoDocTed"}))
        return campo("FINALIDADE_DOC").isEmpty() ? std::optional<EscritaLinha>({QStringLiteral("FINALIDADE_DOC"), QStringLiteral("1")})
                                                 : std::nullopt;
    if (e({"rgFinalidadeDoc"})) {
        const QString t = campo("TIPO_CONTA");
        return t.isEmpty() || t == QLatin1String("1") || t == QLatin1String("2")
                   ? std::optional<EscritaLinha>({QStringLiteral("TIPO_CONTA"), QStringLiteral("01")})
                   : std::nullopt;
    }
    if (e({"DBEdit31"})) {
        const QString t = campo("CAMPO_LIVRE");
        // Any value other than C or D becomes C, and that includes an empty one.
        return t == QLatin1String("C") || t == QLatin1String("D") ? std::nullopt
                                                                  : std::optional<EscritaLinha>({QStringLiteral("CAMPO_LIVRE"), QStringLiteral("C")});
    }
    if (e({"cxDBRadioGroup10"}))
        return campo("TIPO_DOCUMENTO").isEmpty() ? std::optional<EscritaLinha>({QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("01")})
                                                 : std::nullopt;
    return std::nullopt;
}

// Decides what a click on the clearing-house group does; item 2 is the Pix option and 45 the only
// modality that may use it.
CliqueCamara CliqueCamaraCompensacao(bool grupoHabilitado, int item, const QString& modalidade, bool editando)
{
    CliqueCamara r;
    const bool pix = item == 2;
    r.pixHabilitado = grupoHabilitado && pix;
    const bool transferenciaPix = modalidade == QLatin1String("45");
    // Does not depend on the item clicked: outside modality 45 a Pix key has no use, so key and
    // type are cleared. When the row is not being edited nothing is written.
    if (!transferenciaPix && editando)
        r.escritas = {{QStringLiteral("CHAVE_PIX"), QVariant()}, {QStringLiteral("TIPO_CHAVE"), QVariant()}};
    // Clicking Pix with modality 01 while editing returns both the two clearing writes above and
    // this refusal, so the caller has to handle the two together.
    if (pix && !transferenciaPix) {
        Recusa aviso(cg::MessageKind::Information,
                     QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        aviso.caption = QStringLiteral(".:: Opção Não Disponível ::.");
        r.recusa = aviso;
    }
    return r;
}

namespace {

// Finds the position of the code and returns the caption at that place: 08 is at position 5 of the
// Bradesco codes and gives "TED STR". An unknown code gives an empty string, which is in neither
// caption list, so the choice that follows returns an empty result.
QString legendaDoCodigo(const QStringList& legendas, std::initializer_list<const char*> codigos, const QString& codigo)
{
    int i = 0;
    for (const char* c : codigos) {
        if (codigo == QLatin1String(c))
            return legendas.value(i);
        ++i;
    }
    return {};
}

} // namespace

// Shows a stored row by replaying the choice for its code. The modality write is dropped because
// the row already has that code; the remaining writes, such as TIPO_DOCUMENTO 05 on a new row, and
// the requested exits stay in the result.
ResultadoTela MostraFormaBradescoAntigo(const QString& codigo, const LinhaAntiga& linha)
{
    ResultadoTela r = EscolheFormaBradescoAntigo(
        legendaDoCodigo(LegendasFormaLancamentoBradescoAntigo(), {"01", "02", "03", "05", "07", "08", "31", "30"}, codigo), linha);
    r.escritas.removeIf([](const EscritaLinha& e) { return e.coluna == QLatin1String("MODALIDADE_PAGAMENTO"); });
    return r;
}

// Stricter than the Bradesco counterpart: all writes go, because a choice would change the row,
// for instance by forcing FINALIDADE_DOC to 1 for 30 and 31. Only the control states remain.
ResultadoTela MostraFormaHSBC(const QString& codigo, const LinhaAntiga& linha)
{
    ResultadoTela r =
        EscolheFormaHSBC(legendaDoCodigo(LegendasFormaLancamentoHSBC(), {"01", "02", "03", "05", "07", "34", "30", "31"}, codigo), linha);
    r.escritas.clear();
    r.saidas.clear();
    // The exits were dropped together with the writes, so the bank check of the title tab is asked
    // for again here, for both 30 and 31, provided the row has a bank.
    if ((codigo == QLatin1String("30") || codigo == QLatin1String("31")) && linha.bancoFornecedor.value_or(0) > 0)
        r.saidas << QStringLiteral("DBEdit13Exit");
    return r;
}
