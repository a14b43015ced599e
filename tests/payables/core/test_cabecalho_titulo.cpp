// The title header's look-ups and exits on the real test cluster: species granted to the user,
// suppliers inactive or blocked, contracts of another supplier, the payee's account and mask, the
// collection company of an entry-invoice title, and codes that try to be SQL.
#include "payables/core/CabecalhoTitulo.h"
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/ExibicaoTitulo.h"
#include "payables/core/HistoricoTitulo.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QMap>

namespace {

struct Cabecalho : TitulosFixture {
    // The connected user's name in upper case, the form in which the grant rows below store it.
    QString buyer;

    void SetUp() override
    {
        buyer = db.cluster().buyer.toUpper();
        // Quoted here once, because a single arg call puts it in place of every %1 in the set-up
        // text.
        const QString b = QLatin1Char('\'') + buyer + QLatin1Char('\'');
        // Each supplier stands for one case: 123 is in order, 124 has an inactive entity, 125 is
        // blocked though its entity is active, 126 has no entity, and 200 is the payee. Both
        // accounts lead from entity 10 to entity 12, so picking one of them needs an order.
        // Company 3 and species DUP exist without a grant to the user.
        db.exec(QStringLiteral(
                    "INSERT INTO torva.config_torva (moeda_nacional, mascara_cnpj, mascara_cpf) VALUES"
                    " (1, '99.999.999/9999-99', '999.999.999-99');"
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES"
                    " (1, 'Frigorífico Um', 1), (2, 'Filial Dois', 1), (3, 'Alheia', 1);"
                    "INSERT INTO torva.usuario_empresa VALUES (%1, 1), (%1, 2);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES"
                    " (2, 'TIT', 'Título'), (3, 'DUP', 'Duplicata');"
                    "INSERT INTO torva_fin.especie_titulo_usuario VALUES (2, %1);"
                    "INSERT INTO torva_ven.entidade (id_entidade, ativa, nome) VALUES (10, 1, 'Ativa'), (11, 0, 'Inativa'),"
                    " (12, 1, 'Favorecido');"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, tipo_pessoa, id_entidade, bloqueado)"
                    " VALUES (123, 'Boa Vista', '11.222.333/0001-81', 'J', 10, 0), (124, 'Parada', NULL, 'F', 11, 0),"
                    " (125, 'Travada', NULL, 'J', 10, 1), (126, 'Sem Entidade', NULL, 'J', NULL, 0),"
                    " (200, 'Favorecida Ltda', '529.982.247-25', 'F', 12, 0);"
                    "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (1, 'Brasil');"
                    "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,"
                    " codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa_favorecido) VALUES"
                    " (1, 10, 12, 237, '1234', '5', '12345', '6', 'F'), (2, 10, 12, 1, '9', '0', '99', '1', 'F');"
                    "INSERT INTO torva_fin.tipo_contrato (id_tipo_contrato, tipo) VALUES (1, 'FO'), (2, 'XX');"
                    "INSERT INTO torva_fin.contrato (id_contrato, id_tipo_contrato, codigo_fornecedor) VALUES"
                    " (50, 1, 123), (51, 1, NULL), (52, 2, 123), (53, 1, 200);"
                    "INSERT INTO torva_fin.parametro_local_cobranca (codigo_empresa, codigo_empresa_local, usuario) VALUES"
                    " (1, 2, %1), (2, 1, 'OUTRO');")
                    .arg(b));
        conecta(QStringLiteral("cabecalho_dono"));
    }
    // Counts the rows of a search text that takes no parameters. It runs through the core's own
    // query, as the connected user, so the limits set by that user's grants show in the count.
    int linhas(const QString& sql)
    {
        auto q = consultaTitulos(sql);
        q->Open();
        return q->RecordCount();
    }
};

TEST_F(Cabecalho, SpeciesAndCompaniesAreTheUsersOwn)
{
    // Spaces around the typed code are ignored.
    EXPECT_EQ(DescricaoEspeciePermitida(QStringLiteral(" TIT ")), QStringLiteral("Título"));
    // DUP exists but is not granted, and it gives the same empty answer as a code that does not
    // exist. The two codes with OR would find TIT if their text became part of the condition.
    for (const char* codigo : {"DUP", "", "XYZ", "TIT' OR '1'='1", "1 OR 1=1"})
        EXPECT_TRUE(DescricaoEspeciePermitida(QString::fromUtf8(codigo)).isEmpty()) << codigo;
    EXPECT_EQ(RecusaEspecieTitulo().text, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    // Two species are set up and one is granted, so the search lists one.
    EXPECT_EQ(linhas(SqlPesquisaEspeciesTitulo()), 1);

    // An empty result means that the company is permitted.
    EXPECT_FALSE(VerificaEmpresaPermitida(2, QStringLiteral("DBEdit13")));
    // Company 3 is a real one, so the refusal comes from the missing grant and not from an unknown
    // code.
    const std::optional<cg::Refusal> alheia = VerificaEmpresaPermitida(3, QStringLiteral("DBEdit20"));
    ASSERT_TRUE(alheia);
    EXPECT_EQ(alheia->text, QStringLiteral("Empresa não permitida!"));
    // The focus is the control named by the caller, which lets several company fields share the
    // check.
    EXPECT_EQ(alheia->focus, QStringLiteral("DBEdit20"));
    EXPECT_EQ(linhas(SqlPesquisaEmpresasTitulo()), 2);
    EXPECT_EQ(RazaoSocialEmpresa(2), QStringLiteral("Filial Dois"));
    // An unknown company gives an empty name, not an error.
    EXPECT_TRUE(RazaoSocialEmpresa(99).isEmpty());
}

TEST_F(Cabecalho, SuppliersInactiveOrBlockedAreRefused)
{
    struct Caso {
        qint64 codigo;
        bool existe;
        const char* texto; // empty: accepted
        // Compared only when a refusal is expected; in the accepted and missing rows it is a
        // filler.
        cg::MessageKind tipo;
    };
    // Supplier 126 is accepted although it has no entity: with no entity there is no inactive mark
    // to find. Supplier 999 does not exist, which the reading reports and not the check.
    const Caso casos[] = {
        {123, true, "", cg::MessageKind::Error},
        {126, true, "", cg::MessageKind::Error},
        {124, true, "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         cg::MessageKind::Error},
        {125, true, "Não é possível realizar esta operação com um fornecedor bloqueado", cg::MessageKind::Warning},
        {999, false, "", cg::MessageKind::Error},
    };
    for (const Caso& c : casos) {
        const std::optional<FornecedorTitulo> f = LeFornecedorTitulo(c.codigo);
        ASSERT_EQ(f.has_value(), c.existe) << c.codigo;
        // A missing supplier has nothing to verify, so its case ends here.
        if (!f)
            continue;
        const std::optional<cg::Refusal> recusa = VerificaFornecedorTitulo(*f);
        // No refusal is turned into an empty text, which matches the empty texts of the accepted
        // cases.
        EXPECT_EQ(recusa ? recusa->text : QString(), QString::fromUtf8(c.texto)) << c.codigo;
        if (recusa) {
            // An inactive supplier is an error while a blocked one is a warning, so the two differ
            // in kind as well as in text.
            EXPECT_EQ(recusa->kind, c.tipo);
            EXPECT_EQ(recusa->focus, QStringLiteral("DBEdit2"));
        }
    }
    EXPECT_EQ(VerificaFornecedorTitulo(*LeFornecedorTitulo(125))->caption, QStringLiteral("Fornecedor bloqueado"));
    EXPECT_EQ(LeFornecedorTitulo(123)->cgc, QStringLiteral("11.222.333/0001-81"));
    // Suppliers 123, 124, 125 and 200 are listed. The inactive and the blocked one can be found in
    // the search and are turned down afterwards by the check.
    EXPECT_EQ(linhas(SqlPesquisaFornecedoresTitulo()), 4); // 126 has no entity
}

TEST_F(Cabecalho, ContractsOfTheSupplierOrOfNone)
{
    // Contract 50 belongs to supplier 123.
    EXPECT_FALSE(VerificaContratoFornecedor(50, 123));
    // Contract 51 names no supplier, so it is accepted for this one.
    EXPECT_FALSE(VerificaContratoFornecedor(51, 123));
    // Each fails for its own reason: 52 is of supplier 123 but of kind 'XX' instead of 'FO', 53
    // belongs to supplier 200, and 99 does not exist. The user sees the same text for all.
    for (const qint64 contrato : {52, 53, 99}) {
        const std::optional<cg::Refusal> r = VerificaContratoFornecedor(contrato, 123);
        ASSERT_TRUE(r) << contrato;
        EXPECT_EQ(r->text, QStringLiteral("Este contrato não pertence a este fornecedor !"));
    }
    // The search is narrower than the check: it lists contract 50 and leaves out 51, which is
    // still accepted when typed.
    EXPECT_EQ(linhas(SqlPesquisaContratosTitulo(123)), 1); // 51 has no supplier of its own nor of its kind
    EXPECT_EQ(linhas(SqlPesquisaContratosTitulo(200)), 1);
}

TEST_F(Cabecalho, PayeeTakesTheFirstAccountOfTheSuppliersEntity)
{
    // The payee comes first and the supplier second. Supplier 123 leads to entity 10 and payee 200
    // to entity 12, and both accounts join that pair; the values below are those of account 1.
    const std::optional<FavorecidoTitulo> f = LeFavorecidoTitulo(200, 123);
    ASSERT_TRUE(f);
    const std::vector<CampoTexto> campos = CamposFavorecido(f);
    QMap<QString, QString> porNome;
    // Keyed by field name, so the order in which the fields are returned does not matter.
    for (const CampoTexto& c : campos)
        porNome[QString::fromLatin1(c.campo)] = c.texto;
    EXPECT_EQ(porNome.value(QStringLiteral("RAZAO_FAVORECIDO")), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(porNome.value(QStringLiteral("BANCO_FAV")), QStringLiteral("237-Bradesco"));
    // Number and digit are joined with a hyphen for display, here '1234' and '5'.
    EXPECT_EQ(porNome.value(QStringLiteral("CODIGO_AGENCIA_FAV")), QStringLiteral("1234-5"));
    EXPECT_EQ(porNome.value(QStringLiteral("CONTA_CORRENTE_FAV")), QStringLiteral("12345-6"));
    // The account digit is also handed over by itself, besides being part of '12345-6'.
    EXPECT_EQ(porNome.value(QStringLiteral("DIGITO_CONTA_FAVORECIDO_CCE")), QStringLiteral("6"));
    EXPECT_EQ(porNome.value(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE")), QStringLiteral("F"));
    // The masks come from the configuration row of the set-up: type F takes the one for persons,
    // type J the one for companies.
    EXPECT_EQ(MascaraDocumento(f->tipoPessoaFavorecido), QStringLiteral("999.999.999-99"));
    EXPECT_EQ(MascaraDocumento(QStringLiteral("J")), QStringLiteral("99.999.999/9999-99"));

    // Not a payee of this supplier: the shown columns are cleared and the exit refused.
    EXPECT_FALSE(LeFavorecidoTitulo(200, 126));
    // Without a payee the fields are still returned, so that the caller overwrites what an earlier
    // payee left on the screen.
    EXPECT_EQ(CamposFavorecido(std::nullopt).size(), 5u);
    EXPECT_EQ(RecusaFavorecido().text, QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
    EXPECT_EQ(linhas(SqlPesquisaFavorecidosTitulo(123)), 2);
    // Supplier 126 has no entity, and accounts are tied to entities, so there is no payee to
    // offer.
    EXPECT_EQ(linhas(SqlPesquisaFavorecidosTitulo(126)), 0);
}

TEST_F(Cabecalho, CollectionCompanyOfAnEntryInvoiceTitle)
{
    // Found by company and user together: company 1 has a row for the connected user that points
    // to company 2.
    const std::optional<LocalCobranca> linha = LeLocalCobranca(1);
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->empresaLocal, 2);
    EXPECT_EQ(linha->razaoSocial, QStringLiteral("Filial Dois"));
    EXPECT_FALSE(LeLocalCobranca(2)); // another user's row

    struct Caso {
        const char* origem;
        bool inserindo;
        qint64 localAtual;
        bool comLinha;
        // Whether the rule concerns the title at all, whether a local company is to be written,
        // and whether the user may still change it.
        bool aplica, escreve, habilita;
    };
    // With origin M and a row, a new title has its local company 5 replaced, an existing title
    // with 0 gets it filled in, and an existing title with 5 keeps it; in all three the field is
    // locked. Without a row nothing is written and the field stays open. Origin D is left alone
    // even though a row exists.
    const Caso casos[] = {
        {"M", true, 5, true, true, true, false},   {"M", false, 0, true, true, true, false},
        {"M", false, 5, true, true, false, false}, {"M", false, 5, false, true, false, true},
        {"D", true, 0, true, false, false, true},
    };
    for (const Caso& c : casos) {
        const DefinicaoLocalCobranca d =
            DefineLocalCobranca(QString::fromLatin1(c.origem), c.inserindo, c.localAtual, c.comLinha ? linha : std::nullopt);
        EXPECT_EQ(d.aplica, c.aplica) << c.origem << c.inserindo << c.localAtual;
        // Only the presence of a value to write is compared, not the company it names.
        EXPECT_EQ(d.escreve.has_value(), c.escreve) << c.origem << c.inserindo << c.localAtual;
        EXPECT_EQ(d.habilitaLocal, c.habilita) << c.origem << c.inserindo << c.localAtual;
    }

    // The opening locks the local company of an entry-invoice title with a row, frees it without.
    EntradaExibicaoTitulo e;
    // The opening state has to agree with the rule above: origin M with a row locks the local
    // company, and without one the user may choose it.
    e.origem = QStringLiteral("M");
    e.editando = true;
    e.localCobranca = true;
    EXPECT_EQ(ExibicaoDoTitulo(e).estado(QStringLiteral("DBEdit13"), Propriedade::Habilitado), false);
    e.localCobranca = false;
    EXPECT_EQ(ExibicaoDoTitulo(e).estado(QStringLiteral("B_Local"), Propriedade::Habilitado), true);
}

TEST_F(Cabecalho, NamesOfBanksCurrenciesAndSalesOrders)
{
    EXPECT_EQ(NomeBancoTitulo(237), QStringLiteral("Bradesco"));
    // Bank 9 is not among the rows set up, and an unknown bank gives an empty name.
    EXPECT_TRUE(NomeBancoTitulo(9).isEmpty());
    // The set-up inserts no currency, so this one comes with the test database itself.
    EXPECT_EQ(DescricaoIndiceTitulo(1), QStringLiteral("Real"));
    // A sales order code that is not a number finds nothing, instead of being run as a condition.
    EXPECT_TRUE(DescricaoOrdemVenda(QStringLiteral("1 OR 1=1")).isEmpty());
    // Only the date and the separator are checked, since the set-up adds no rate for the day.
    EXPECT_TRUE(CotacaoDiaTitulo(1).startsWith(cg::dateToStr(QDate::currentDate()) + QStringLiteral(" - ")));
}

TEST_F(Cabecalho, HistoriesChequeRequestAndCompensatedSettlements)
{
    // Title 1 carries the approval and cancellation histories and the cheque request, title 2 the
    // compensation. The approval keys 7, 5 and 9 do not follow their dates, so a list ordered by
    // key would come out differently from one ordered by date.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (4, 'X', 'X');"
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
        " sequencial_especie_titulo, codigo_indice, numero_titulo, valor, data_emissao, data_vencimento, usuario_criacao,"
        " data_criacao, origem, pedido_cheque) VALUES"
        " (1, 1, 1, 123, 4, 1, 'H-1', 100, DATE '2025-03-01', DATE '2025-03-11', 'ANA', TIMESTAMP '2025-03-01 08:00', 'D', 1),"
        " (2, 1, 1, 123, 4, 1, 'H-2', 100, DATE '2025-03-01', DATE '2025-03-11', 'ANA', TIMESTAMP '2025-03-01 08:00', 'D', 0);"
        "INSERT INTO torva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)"
        " VALUES (7, 1, 'A', 'CAIO', TIMESTAMP '2025-03-03 09:00'), (5, 1, 'V', 'BIA', TIMESTAMP '2025-03-02 09:00'),"
        " (9, 1, 'X', 'DUDA', NULL);"
        "INSERT INTO torva_fin.pagamento_eletronico (id_pagamento_eletronico, sequencial_pagamento, numero_pagamento)"
        " VALUES (1, 77, 'PG-77');"
        "INSERT INTO torva_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor, sequencial_titulo_pagar,"
        " sequencial_pagamento, retorno, usuario_cancelamento, data_cancelamento, data_baixa) VALUES"
        " (1, 1, 77, 'R', 'ANA', TIMESTAMP '2025-03-04 10:00', DATE '1899-12-30'),"
        " (2, 1, 77, 'O', 'ANA', TIMESTAMP '2025-03-05 10:00', DATE '2025-03-05');"
        // Title 2 paid by a compensation with a receivable of the same party.
        "INSERT INTO torva_fin.cliente (codigo_cliente, razao_social) VALUES (123, 'Boa Vista');"
        "INSERT INTO torva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES (1, 'Compensação', 'CD');"
        "INSERT INTO torva_fin.titulo_receber (sequencial_titulo_receber, valor) VALUES (1, 50);"
        "INSERT INTO torva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, data_recebimento,"
        " valor_liquido) VALUES (1, 1, DATE '2025-03-05', 50);"
        "INSERT INTO torva_fin.transacao_liquidacao (id_transacao_liquidacao) VALUES (1);"
        "INSERT INTO torva_fin.transacao_tipo_baixa VALUES (1, 1);"
        "INSERT INTO torva_fin.transacao_titulo_pagar (id_transacao_pagamento, sequencial_titulo_pagar, valor_liquido) VALUES (1, 2, 50);"
        "INSERT INTO torva_fin.transacao_receber_pagar VALUES (1, 1, 1);"));

    auto aprovacoes = consultaTitulos(SqlHistoricoAprovacao());
    aprovacoes->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(1);
    aprovacoes->Open();
    QStringList linhas;
    // Type and user are joined row by row, so the comparison below covers the order as well as the
    // content.
    for (aprovacoes->First(); !aprovacoes->Eof(); aprovacoes->Next())
        linhas << aprovacoes->FieldByName(QStringLiteral("TIPO")).AsString() + u':'
                      + aprovacoes->FieldByName(QStringLiteral("USUARIO")).AsString();
    // The first entry has no approval row: it comes from the creation user and date of the title,
    // 1 March. Then follow V of 2 March and A of 3 March, and the row without a date comes last as
    // pending.
    EXPECT_EQ(linhas.join(u' '), QStringLiteral("Criação:ANA Visto:BIA Aprovação:CAIO Pendente:DUDA"));

    auto pagfor = consultaTitulos(SqlHistoricoCancelamentoPagFor());
    pagfor->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(1);
    pagfor->Open();
    ASSERT_EQ(pagfor->RecordCount(), 2);
    EXPECT_EQ(pagfor->FieldByName(QStringLiteral("RETORNO")).AsString(), QStringLiteral("OK")); // newest first
    // The payment number is not in the history row; it is found through payment 77.
    EXPECT_EQ(pagfor->FieldByName(QStringLiteral("NUMERO_PAGAMENTO")).AsString(), QStringLiteral("PG-77"));
    pagfor->Next();
    EXPECT_EQ(pagfor->FieldByName(QStringLiteral("RETORNO")).AsString(), QStringLiteral("Rejeitado"));
    // The stored date 1899-12-30 stands for no date and has to be read as null, or the user would
    // see a settlement in 1899. This is the older row, returned by the bank with 'R'.
    EXPECT_TRUE(pagfor->FieldByName(QStringLiteral("DATA_BAIXA")).IsNull());

    // Title 1 has the cheque request set and no settlement, title 2 the reverse, so each flag is
    // seen both true and false.
    const AberturaTitulo um = LeAberturaTitulo(1);
    EXPECT_TRUE(um.pedidoCheque);
    EXPECT_FALSE(um.titulosCompensados);
    // Transaction 1 ties this title to the receipt of receivable 1 under a settlement type marked
    // 'CD'.
    const AberturaTitulo dois = LeAberturaTitulo(2);
    EXPECT_FALSE(dois.pedidoCheque);
    EXPECT_TRUE(dois.titulosCompensados);
    // A title that does not exist opens with the flag off instead of failing.
    EXPECT_FALSE(LeAberturaTitulo(99).pedidoCheque);
}

} // namespace
