// The save checks of a purchase order, in their order, on a record read from the database, and the
// closing and approval checks around them: each refusal with its text, kind and focus, no widget.
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

namespace {

// The order record as the list reads it, reduced to the fields the checks use.
const char* const kOrdem =
    "SELECT C.ID_ORDEM_COMPRA_GADO \"Número Ordem Compra\", C.ID_ORDEM_COMPRA_GADO, C.DATA_COMPRA \"Data\","
    " C.SITUACAO \"Situação\", C.CODIGO_EMPRESA \"Empresa\", C.DATA_ABATE \"Data Abate\","
    " EP.CODIGO_ENTIDADE \"Código Pecuarista\", EP.NOME \"Pecuarista\", EA.CODIGO_ENTIDADE \"Código Assessor\","
    " C.CODIGO_FUNCIONARIO \"Código Funcionário\", C.ID_PROPRIEDADE_RURAL, C.ID_PROPRIEDADE_RURAL_RECEB,"
    " C.ID_ENTIDADE_PROPRIETARIO, C.ID_ENTIDADE_ACESSOR, C.ID_ENTIDADE_PROPRIETARIO ID_PECUARISTA, C.ID_DESTINO_ABATE,"
    " D.SIGLA, C.RASTREADO, PA.HABILITADO_UE, PR.NUMERO_CAR, PC.UTILIZA_VALIDADE_OC, C.DATA_VALIDADE, C.ID_MODIFICA_OC,"
    " C.ID_PRECO_ORIGINACAO, C.CABECA, C.TIPO_ABATE, 0 campo_resource, CAST(NULL AS varchar(300)) NUMERO_DESCRICAO_OC,"
    " C.ID_CONTRATO_MP, CAST(NULL AS timestamp(0)) data_vigencia_inicial, CAST(NULL AS timestamp(0)) data_vigencia_final,"
    " CAST(NULL AS numeric) dias_media_indicadores"
    " FROM TORVA_PEC.ORDEM_COMPRA_GADO C"
    " LEFT JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"
    " LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR"
    " LEFT JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"
    " LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL"
    " LEFT JOIN TORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE"
    " LEFT JOIN TORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    " WHERE C.ID_ORDEM_COMPRA_GADO = 57";

// Company 1 with its parameters; owner 10 (code 100) with properties 3 and 4, adviser 11 (code
// 110), owner 12 (code 120) with property 5; order 57 of owner 10 on property 3, slaughter today.
const char* const kBase =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, dias_limite_abate, ativa_alcada_compra) VALUES (1, 30, 1);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
    " (10, 100, 'Pecuarista Um da Silva Sauro', 'F', '12345678901', 1), (11, 110, 'Assessor Um', 'F', NULL, 1),"
    " (12, 120, 'Outro', 'F', NULL, 1);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade) VALUES (1, 10), (2, 12);"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car) VALUES"
    " (3, 10, 'Fazenda Três', 'CAR-3'), (4, 10, 'Fazenda Quatro', 'CAR-4'), (5, 12, 'Fazenda Cinco', 'CAR-5');"
    "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, tipo_destino, exige_conferencia_assinatura) VALUES"
    " (2, 'SIF', 'P', 0), (6, 'UE', 'P', 1);"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa,"
    " id_linha_producao, id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, codigo_funcionario,"
    " data_abate, cabeca, tipo_abate, rastreado) VALUES"
    " (57, current_date, 'PE', 1, 1, 3, 10, 11, 1, current_date, 12, 'P', 0),"
    " (58, current_date, 'PE', 1, 1, 3, 10, 11, 1, current_date, 5, 'P', 0),"
    " (59, current_date, 'FE', 1, 1, 3, 10, 11, 1, current_date + 1, 5, 'P', 0)";

// Fixture of the save checks. SetUp seeds kBase and opens a transaction, abre puts order 57 into
// edit, campo changes that record in memory, and verifica runs AntesGravarOrdem on it. A test
// therefore has two ways to set a case up: exec changes the stored rows, campo changes the record
// the user would be editing. Several checks compare the two, so it matters which one a test uses
// and whether it comes before or after abre.
struct Verificacoes : ::testing::Test {
    cgtest::NucleoFixture nucleo;
    std::unique_ptr<cg::Query> ordem;
    ContextoGravacaoOrdem contexto;
    // Counts the calls of the registry stub that abre installs. A test that replaces
    // contexto.consultaCnpj with its own function, as case 6 of the refusals does, no longer moves
    // this counter.
    int consultas = 0;

    void SetUp() override
    {
        exec(QString::fromUtf8(kBase));
        // The seed goes in before the transaction starts, so a Rollback undoes what a test did and
        // keeps kBase. The table of refusals depends on this order: it rolls back before each case
        // and reads order 57 again without seeding it anew.
        nucleo.dataBase->StartTransaction();
    }
    void TearDown() override { nucleo.dataBase->Rollback(); }

    void exec(const QString& sql) { nucleo.exec(sql); }

    // Reads order 57 into edit and prepares the context with the company's parameters.
    void abre(int registro = 0)
    {
        ordem = nucleo.query(QString::fromUtf8(kOrdem));
        ordem->Open();
        ordem->Edit();
        // The parameters are read once here, so a change to the parameter tables reaches
        // contexto.parametros only when it is made before abre. abre renews the parameters and the
        // registry stub and nothing else in contexto: flags such as janelaExibida, modifica or
        // atualizandoSituacao keep the value a test gave them, also across a second abre in the
        // same test.
        contexto.parametros = LeParametrosOrdemCompra(1);
        // Stands in for the registry consultation. It ignores its arguments and returns registro,
        // captured by value, so each abre fixes the answer for the checks that follow. The default
        // 0 is the answer that lets the save go on.
        contexto.consultaCnpj = [this, registro](double, const QString&, const QString&) {
            ++consultas;
            return registro;
        };
    }
    // The names go through fromUtf8 because many fields carry the accented labels of the query,
    // such as "Situação" or "Código Pecuarista". The value stays in the open record: nothing is
    // stored, and columns that came from a join are not read again.
    void campo(const char* nome, const QVariant& v) { ordem->FieldByName(QString::fromUtf8(nome)).setValue(v); }
    // The checks also write to the record they receive: position, card text, price table and
    // contract ids end up in *ordem, which is why tests read the fields after calling this.
    // Questions to the user go to nucleo.perguntas, where the answer has to be registered
    // beforehand.
    GravacaoOrdem verifica() { return AntesGravarOrdem(*ordem, contexto, nucleo.perguntas); }
    // The checks pass: nothing refused.
    GravacaoOrdem passa()
    {
        const GravacaoOrdem g = verifica();
        // On failure the text of the refusal is printed. The conditional is needed because recusa
        // is empty when the checks pass, and the message must not read it then.
        EXPECT_FALSE(g.recusa) << (g.recusa ? g.recusa->text.toStdString() : std::string());
        return g;
    }
};

TEST_F(Verificacoes, ACompleteOrderPassesAndGetsItsPositionAndCardText)
{
    abre();
    campo("CABECA", 12);
    EXPECT_FALSE(passa().reprocessaSaldo);
    // The owner's name is cut to 20 characters: "Pecuarista Um da Silva Sauro" becomes "Pecuarista
    // Um da Sil". The parts are separated by CR LF, and the shorter adviser name goes in whole.
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("NUMERO_DESCRICAO_OC")).AsString(),
              QStringLiteral("O.C: Nº 57\r\nPec: Pecuarista Um da Sil\r\nAss: Assessor Um\r\nCabeças: 12"));
    // Order 58 is on the same day, so a recount would give 1. The 0 that the query supplied shows
    // that the position is left alone while the slaughter date is the stored one.
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("campo_resource")).AsInteger(), 0); // date unchanged: kept
    // Moved to a day that has one other order: it goes after it.
    campo("Data Abate", QDate::currentDate().addDays(1));
    passa();
    // Positions count from 0. Tomorrow holds only order 59, which has position 0, so order 57 gets
    // 1.
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("campo_resource")).AsInteger(), 1);
    // A name holding markup characters is written as entities, so the card reads it as typed.
    exec(QStringLiteral("UPDATE torva_ven.entidade SET nome = 'A<b> & \"C\" </font>' WHERE id_entidade = 10"));
    // The record was opened before the name changed and is not read again, so the new name in the
    // card text has to come from the database at the time of the check.
    passa();
    // The typed name has 18 characters, under the limit of 20, while its escaped form is far
    // longer and still appears whole. The cut therefore applies to the name as typed, before the
    // entities are written; cutting afterwards could split an entity in two.
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("NUMERO_DESCRICAO_OC")).AsString(),
              QStringLiteral("O.C: Nº 57\r\nPec: A&lt;b&gt; &amp; &quot;C&quot; &lt;/font&gt;\r\nAss: Assessor Um\r\nCabeças: 12"));
    // Nothing runs while the status is being rewritten.
    contexto.atualizandoSituacao = true;
    // An empty owner code is what refusal 3 stops on, so passing here shows that the flag skips
    // the checks and not that the record is complete.
    campo("Código Pecuarista", QVariant());
    passa();
}

TEST_F(Verificacoes, ANewOrderStartsWithItsDefaultsAfterTheDaysOrders)
{
    // Order 60 has just a company and a slaughter date, and it still takes a place in the day's
    // column. The position depends on those two and not on the rest of the order being filled in.
    exec(QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate)"
                        " VALUES (60, 1, current_date)"));
    // The condition 1 = 0 returns no rows and just the columns, so the appended row is the only
    // one and each value found in it comes from PreencheNovaOrdem. The quoted labels become the
    // field names that the defaults are written under.
    auto nova = nucleo.query(QStringLiteral(
        "SELECT C.ID_ORDEM_COMPRA_GADO \"Número Ordem Compra\", C.ID_ORDEM_COMPRA_GADO, C.CODIGO_EMPRESA \"Empresa\","
        " C.ID_LINHA_PRODUCAO, C.SITUACAO \"Situação\", C.DATA_COMPRA \"Data\", C.USUARIO \"Comprador\","
        " C.PESO_MORTO \"Peso Morto\", C.FUNRURAL_LIVRE \"Funrural\", C.PESAR_BALANCA \"Pesar Balança\","
        " C.ALIQUOTA_FUNRURAL, C.ALIQUOTA_ICMS, C.REDUCAO_ICMS, C.VALOR_FUNRURAL, C.VALOR_ICMS, C.VALOR_TOTAL \"Valor Total\","
        " C.DATA_EMISSAO, C.DATA_EMBARQUE \"Data Embarque\", C.DATA_ABATE \"Data Abate\", C.KM_FRETE, C.VALOR_TOTAL_FRETE,"
        " C.TOTAL_PAUTA, C.CABECA, C.COMPRA_TRANSFERENCIA, C.CODIGO_INDICE \"Código Moeda\", C.TIPO_FRETE \"Tipo Frete\","
        " C.TIPO_ABATE, C.PARTICIPA_PROGRAMA_BONUS, C.DESCONSIDERA_DESPESA_ACESSORIA, C.RASTREADO, C.PRIORIDADE_SOLICITACAO,"
        " C.NEGOCIACAO_MERCADO_FUTURO, C.IMPRIMIR_ETIQUETA_COURO, C.VALOR_BASE_MACHO, 0 campo_resource"
        " FROM TORVA_PEC.ORDEM_COMPRA_GADO C WHERE 1 = 0"));
    nova->Open();
    nova->Append();
    PreencheNovaOrdem(*nova, 1, 7);
    const auto texto = [&](const char* nome) { return nova->FieldByName(QString::fromUtf8(nome)).AsString(); };
    // The number is drawn when the defaults are filled, so the test cannot name it. It checks that
    // there is one and that the labelled field and ID_ORDEM_COMPRA_GADO hold the same number,
    // since both come from the same column.
    EXPECT_GT(nova->FieldByName(QStringLiteral("Número Ordem Compra")).AsFloat(), 0);
    EXPECT_EQ(texto("Número Ordem Compra"), texto("ID_ORDEM_COMPRA_GADO"));
    struct Case {
        const char* campo;
        QString valor;
    } cases[] = {
        {"Empresa", QStringLiteral("1")}, {"ID_LINHA_PRODUCAO", QStringLiteral("7")}, {"Situação", QStringLiteral("PE")},
        {"Comprador", UsuarioBanco()}, {"Peso Morto", QStringLiteral("1")}, {"Funrural", QStringLiteral("0")},
        {"Pesar Balança", QStringLiteral("1")}, {"VALOR_ICMS", QStringLiteral("1")}, {"ALIQUOTA_ICMS", QStringLiteral("0")},
        {"Valor Total", QStringLiteral("0")}, {"CABECA", QStringLiteral("0")}, {"Código Moeda", QStringLiteral("1")},
        {"Tipo Frete", QStringLiteral("C")}, {"TIPO_ABATE", QStringLiteral("P")}, {"VALOR_BASE_MACHO", QStringLiteral("0")},
        {"Data", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {"Data Abate", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {"campo_resource", QStringLiteral("3")}, // orders 57, 58 and 60 are on today's column
    };
    // Values are compared as the text the field gives, so numbers are expected without decimals
    // and dates as dd/MM/yyyy. For campo_resource, order 59 does not count because it is on
    // tomorrow's date: three orders hold positions 0 to 2, and the new one gets 3.
    for (const Case& k : cases)
        EXPECT_EQ(texto(k.campo), k.valor) << k.campo;
}

// One case per check: a seed that breaks only that check, and the refusal it gives.
TEST_F(Verificacoes, RefusalsComeInTheirOrderWithTheirMessageAndFocus)
{
    // passo only labels the case in the failure trace. semente is run before the record is read
    // and edicao after it, so a difference between the stored and the edited order must be made in
    // edicao. The last three members default to no focus, a warning and no caption, and a case
    // spells them out only when it expects something else.
    struct Case {
        const char* passo;
        const char* semente;                  // SQL before the record is read
        std::function<void(Verificacoes&)> edicao; // changes to the record
        QString mensagem;
        QString foco = {};
        cg::MessageKind tipo = cg::MessageKind::Warning;
        QString titulo = {};
    };
    const auto erro = cg::MessageKind::Error;
    const auto aviso = cg::MessageKind::Warning;
    const QString atencao = QStringLiteral("Atenção");
    // For the cases in which the seeded rows alone cause the refusal and the record stays as it
    // was read.
    const auto nada = [](Verificacoes&) {};
    // The expected texts use this date while the seeds use the server's current_date, so both must
    // be on the same day. Case 14 works from dias_limite_abate = 30: the range runs from 30 days
    // back to 30 days ahead, so 31 days ahead is the first date refused on that side. An empty
    // date gets the same message.
    const QDate hoje = QDate::currentDate();
    const Case cases[] = {
        {"1", "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_fechamento) VALUES (1, 57, current_date)",
         [](Verificacoes& t) { t.campo("ID_PROPRIEDADE_RURAL", 4); },
         QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem de Compra, não será "
                        "possivel alterar Pecuarista e Propriedade Rural.")},
        {"2", "", [](Verificacoes& t) { t.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57")); },
         QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!")},
        {"3", "", [](Verificacoes& t) { t.campo("Código Pecuarista", QVariant()); },
         QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), foco::Pecuarista},
        {"4", "", [](Verificacoes& t) { t.campo("ID_PROPRIEDADE_RURAL", QVariant()); },
         QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), foco::Propriedade},
        {"5", "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural,"
              " id_entidade_proprietario, pecuarista_principal) VALUES (1, 57, 3, 10, 1)", nada,
         QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\rPara alterar o Pecuarista e/ou Propriedade da "
                        "Ordem de Compra, desmarque primeiro o flag de Fornecedor diferente no Recebimento!"),
         {}, aviso, atencao},
        {"6", "UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 1;"
              "UPDATE torva_ven.entidade SET tipo_entidade = 'J' WHERE id_entidade = 10",
         [](Verificacoes& t) {
             // The consultation needs three things together: the parameter switched on, an owner
             // of type 'J', and a changed property. The seed gives the first two. Property 4
             // belongs to the same owner, so the ownership check has no reason to refuse it.
             t.campo("ID_PROPRIEDADE_RURAL", 4);
             // This replaces the stub that abre has just installed, which works because edicao
             // runs after abre. The answer -1 is one of those reported as a connection problem.
             t.contexto.consultaCnpj = [](double, const QString&, const QString&) { return -1; };
         },
         QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por favor, "
                        "tente novamente mais tarde.")},
        {"7", "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural,"
              " id_entidade_proprietario, pecuarista_principal) VALUES (1, 57, 3, 10, 0)",
         [](Verificacoes& t) {
             // The reception in the seed has pecuarista_principal = 0, so the move leads to a
             // question. With 1, as in case 5, the save is refused outright, even with the
             // property unchanged.
             t.campo("ID_PROPRIEDADE_RURAL", 4);
             // The question and its answer must be registered before verifica runs. Answering no
             // gives a refusal with an empty text and kind Error, so a caller has to treat recusa
             // itself as the stop and not test whether there is a message.
             t.nucleo.perguntas.expectConfirm(QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em "
                                                             "todos os Recebimentos e Notas Fiscais desta Ordem de Compra. "
                                                             "Deseja continuar?"),
                                              false);
         },
         {}, {}, erro}, // No: stopped with nothing more to say
        {"8", "", [](Verificacoes& t) { t.campo("ID_PROPRIEDADE_RURAL", 5); },
         QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")},
        {"10", "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_liberacao_fat) VALUES (1, 57, current_date);"
               "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado) VALUES (1, 57, 0);"
               "INSERT INTO torva_pec.acerto_lote VALUES (1, 1)", nada,
         QStringLiteral("Operação não Permitida!\rOrdem de Compra Faturada!")},
        {"11", "UPDATE torva_pec.pecuarista SET utiliza_validade_oc = 1;"
               "UPDATE torva_pec.ordem_compra_gado SET data_validade = current_date - 1",
         [](Verificacoes& t) { t.contexto.janelaExibida = true; },
         QStringLiteral("Operação não Permitida!\rA Data do Abate não poderá ser maior que a Data de Validade da Ordem de Compra!")},
        // The newest row decides, also among rows of the same instant.
        {"12", "INSERT INTO torva_pec.historico_bloqueio_propriedade VALUES (1, 3, current_date - 5, 'B', 'P', 'Antigo'),"
               " (2, 3, current_date, 'L', 'A', 'ok'), (3, 3, current_date, 'B', 'P', 'Embargo ambiental')", nada,
         QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental"), {}, aviso, atencao},
        {"13", "INSERT INTO torva_pec.historico_bloqueio_propriedade VALUES (1, 4, current_date, 'B', NULL, 'Dívida')",
         [](Verificacoes& t) { t.campo("ID_PROPRIEDADE_RURAL_RECEB", 4); },
         QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: Dívida"), {}, aviso, atencao},
        {"14", "", [hoje](Verificacoes& t) { t.campo("Data Abate", hoje.addDays(31)); },
         QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
             .arg(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy"))),
         foco::DataAbate},
        {"14", "", [](Verificacoes& t) { t.campo("Data Abate", QVariant()); },
         QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
             .arg(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy"))),
         foco::DataAbate},
        {"17", "UPDATE torva_pec.parametro_ordem_compra_gado SET valida_cadast_ambiental_rural = 1;"
               "UPDATE torva_pec.propriedade_rural SET numero_car = NULL", nada,
         QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \rA propriedade rural não possui o Cadastro Ambiental.")},
        {"18", "UPDATE torva_pec.parametro_ordem_compra_gado SET informar_comprador_oc = 1",
         [](Verificacoes& t) { t.campo("Código Funcionário", QVariant()); },
         QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \rA propriedade rural não possui o Comprador Informado.")},
        {"19", "DELETE FROM torva_pec.parametro_ordem_compra_gado", nada,
         QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa 1.")},
        {"20", "DELETE FROM torva_pec.parametros", nada,
         QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa 1.")},
        {"21", "", [](Verificacoes& t) { t.campo("TIPO_ABATE", QStringLiteral("T")); },
         QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista 100 - "
                        "Pecuarista Um da Silva Sauro"),
         foco::Pecuarista},
        {"22", "", [](Verificacoes& t) { t.campo("rastreado", 1); },
         QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é obrigatório informar "
                        "a procedência para todas as compras efetuadas, mesmo não sendo animais Rastreados!"),
         foco::Procedencia},
        {"23", "UPDATE torva_pec.parametros SET habilitado_ue = 1", nada,
         QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União Européia\" "
                        "marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."),
         foco::Procedencia},
        {"24", "UPDATE torva_ven.entidade SET ativa = 0 WHERE id_entidade = 11", nada,
         QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
         {}, erro},
        {"25", "UPDATE torva_ven.entidade SET ativa = 0 WHERE id_entidade = 10", nada,
         QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
         {}, erro},
        {"26", "INSERT INTO torva_pec.recebimento_gado_assinatura VALUES (1, 0);"
               "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, pecuarista_principal,"
               " id_recebimento_gado_assinatura) VALUES (1, 57, 0, 1), (2, 57, 0, NULL)",
         [](Verificacoes& t) {
             // Destination 6 is the one seeded with exige_conferencia_assinatura = 1. SIGLA comes
             // from the join in the query and does not follow a change of the id in the open
             // record, so the next line sets it to match.
             t.campo("ID_DESTINO_ABATE", 6);
             t.campo("SIGLA", QStringLiteral("UE"));
         },
         QStringLiteral("Atenção! Não é permitido informar a Procedência UE pois a Ordem de Compra 57 possui Recebimento sem "
                        "Conferência de Assinatura ou com a Documentação Recusada.")},
        {"28", "", [](Verificacoes& t) { t.campo("ID_PROPRIEDADE_RURAL_RECEB", 3); },
         QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por favor verifique!"),
         {}, erro},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("passo ") + k.passo);
        // SetUp has already opened a transaction, so even the first pass has one to roll back.
        // Without this step the seeds would pile up: case 19 deletes the order parameters and case
        // 20 the purchase parameters, and cases after them would stop on those refusals instead of
        // their own.
        nucleo.dataBase->Rollback();
        nucleo.dataBase->StartTransaction();
        // An empty seed is skipped, so no empty statement is sent to the database.
        if (*k.semente)
            exec(QString::fromUtf8(k.semente));
        abre();
        // Runs after the read on purpose. Case 2 updates the stored status to 'FE' here while the
        // record still says 'PE', which is how the checks notice a change made by another process;
        // the same update before abre would leave no difference to find.
        k.edicao(*this);
        const GravacaoOrdem g = verifica();
        // An assertion and not an expectation, because the next lines read through g.recusa. It
        // leaves the whole test, so the cases after a failing one do not run.
        ASSERT_TRUE(g.recusa);
        EXPECT_EQ(g.recusa->text, k.mensagem);
        EXPECT_EQ(g.recusa->kind, k.tipo);
        EXPECT_EQ(g.recusa->focus, k.foco);
        EXPECT_EQ(g.recusa->caption, k.titulo);
        // A refused save must not ask for the receptions and invoices to be updated, even if the
        // refusal comes after the user was asked.
        EXPECT_FALSE(g.atualizaPartes);
        nucleo.perguntas.verify();
    }
}

TEST_F(Verificacoes, RegistryAnswersOnlyAnActiveRegistrationGoesOn)
{
    exec(QStringLiteral("UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 1;"
                        "UPDATE torva_ven.entidade SET tipo_entidade = 'J' WHERE id_entidade = 10"));
    const QString inativo = QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.");
    const QString conexao = QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão "
                                           "ocorreu. Por favor, tente novamente mais tarde.");
    struct Case {
        int resposta;
        QString mensagem;
    } cases[] = {{0, {}}, {1, inativo}, {-1, conexao}, {9, conexao}, {7, conexao}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.resposta);
        consultas = 0;
        // Reading the record again puts the property back to 3, so setting it to 4 counts as a
        // change for each answer. A record left at 4 by the previous pass would still differ from
        // the stored row, but it would also carry whatever that pass wrote.
        abre(k.resposta);
        campo("ID_PROPRIEDADE_RURAL", 4);
        const GravacaoOrdem g = verifica();
        EXPECT_EQ(g.recusa ? g.recusa->text : QString(), k.mensagem);
        if (k.resposta == 1) {
            EXPECT_EQ(g.recusa->focus, foco::Pecuarista);
        }
        // One consultation per save, also when the answer is a connection problem: the checks do
        // not try again by themselves.
        EXPECT_EQ(consultas, 1);
    }
    // Changing only the owner does not consult again.
    consultas = 0;
    // The stub would answer "inactive" here, so a consultation would show twice, as a refusal and
    // in the counter. campo changes the code alone; ID_ENTIDADE_PROPRIETARIO stays 10 because the
    // exit routine that fills it is not called.
    abre(1);
    campo("Código Pecuarista", 120);
    passa();
    EXPECT_EQ(consultas, 0);
}

TEST_F(Verificacoes, MovedPropertyIsCarriedToReceptionsAndInvoicesWhenTheUserAgrees)
{
    exec(QStringLiteral("INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural,"
                        " id_entidade_proprietario, pecuarista_principal) VALUES (1, 57, 3, 10, 0);"
                        "INSERT INTO torva_pec.nota_fiscal_produtor VALUES (1, 57, 3, 10)"));
    // Returns both property ids as one text, reception first, such as "3/3". Each subquery must
    // find a single row, so a second reception or invoice in this test would make the statement
    // fail.
    const QString partes = QStringLiteral("SELECT (SELECT id_propriedade_rural FROM torva_pec.recebimento_gado) || '/' ||"
                                          " (SELECT id_propriedade_rural FROM torva_pec.nota_fiscal_produtor)");
    const QString pergunta = QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                                            "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?");
    // The checks only ask; a later refusal leaves the receptions and invoices as they were.
    abre();
    campo("ID_PROPRIEDADE_RURAL", 4);
    // Sets the reception property equal to the negotiated one, which is refusal 28. That check
    // comes after the question, so the user has already agreed when the save is stopped.
    campo("ID_PROPRIEDADE_RURAL_RECEB", 4);
    nucleo.perguntas.expectConfirm(pergunta, true);
    GravacaoOrdem g = verifica();
    ASSERT_TRUE(g.recusa);
    EXPECT_EQ(nucleo.valor(partes), QStringLiteral("3/3"));
    // Accepted, the save writes them before the row.
    campo("ID_PROPRIEDADE_RURAL_RECEB", QVariant());
    // The question is registered again because the earlier yes is not remembered: each run of the
    // checks asks anew while the property differs from the stored one.
    nucleo.perguntas.expectConfirm(pergunta, true);
    g = passa();
    EXPECT_TRUE(g.atualizaPartes);
    EXPECT_EQ(nucleo.valor(partes), QStringLiteral("3/3"));
    // The checks report the user's answer in atualizaPartes, and this call does the writing. Until
    // it runs, both rows still hold property 3, as the line before it confirms.
    GravaAntesDaOrdem(*ordem, g);
    EXPECT_EQ(nucleo.valor(partes), QStringLiteral("4/4"));
    nucleo.perguntas.verify();
}

TEST_F(Verificacoes, PriceTableContractAndDailyAuthority)
{
    // Table 8 is in force from three days back to three days ahead, so today is inside it.
    // Contract 4 belongs to owner 10 and lists property 4 only. These rows go in before abre
    // because two of the values are company parameters.
    exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, utiliza_contrato_mp = 1;"
                        "INSERT INTO torva_pec.preco_originacao VALUES (8, 1, 'Tabela', 'A', 0, current_date - 3, current_date + 3);"
                        "INSERT INTO torva_pec.preco_originacao_item VALUES (1, 8, 1, 300, 10);"
                        "INSERT INTO torva_pec.contrato_mp VALUES (4, 1, 10, 'A', current_date - 10, current_date + 10, 30);"
                        "INSERT INTO torva_pec.contrato_mp_propriedades VALUES (4, 4)"));
    abre();
    // Order 57 is stored on property 3, which the contract does not list. Moving it to 4 is what
    // lets contract 4 be found and its 30 days be copied to dias_media_indicadores.
    campo("ID_PROPRIEDADE_RURAL", 4);
    EXPECT_FALSE(passa().reprocessaSaldo);
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("id_preco_originacao")).AsInteger(), 8);
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("id_contrato_mp")).AsInteger(), 4);
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("dias_media_indicadores")).AsInteger(), 30);
    // A modification in progress with the daily authority on asks for the reprocess after the write.
    campo("ID_MODIFICA_OC", 3);
    contexto.modifica = true;
    EXPECT_TRUE(passa().reprocessaSaldo);
    // The checks only ask for the reprocess through reprocessaSaldo; this separate call is what
    // records it, as one row for the order.
    ReprocessaSaldoOrdem(1, 57);
    auto q = nucleo.query(QStringLiteral("SELECT count(*) FROM torva_pec.alcada_compra_reprocesso WHERE id_ordem_compra_gado = 57"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    // Without a table in force on the slaughter date an existing order keeps going without one.
    campo("Data Abate", QDate::currentDate().addDays(5));
    // Five days ahead is past the last day of table 8. The id is emptied because the earlier pass
    // filled it with 8, and the null expected below must mean that no table was found.
    campo("id_preco_originacao", QVariant());
    EXPECT_TRUE(passa().reprocessaSaldo);
    EXPECT_TRUE(ordem->FieldByName(QStringLiteral("id_preco_originacao")).IsNull());
}

TEST_F(Verificacoes, ClosingPercentagesOfBothClosesAndTheApprover)
{
    const QString lista = QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                                         "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: %1%!");
    // Each case gives the percentages of the instalments and the text expected from each close, an
    // empty text meaning no refusal. The two closes differ above 100: with 100.01
    // validaFormaPagamento lets the order pass and VerificaPercentuaisFechamento refuses it. Three
    // times 33.33 is 99.99, which both refuse, while 33.33 + 33.33 + 33.34 is exactly 100 and
    // passes.
    struct Case {
        const char* termos;
        QString fechamentoLista, fechamentoDetalhe;
    } cases[] = {
        {"", lista.arg(QStringLiteral("0")), QStringLiteral("É necessário cadastrar as Formas de Pagamento! ")},
        {"60", lista.arg(QStringLiteral("60")), QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! ")},
        {"99.99", lista.arg(QStringLiteral("99,99")), QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! ")},
        {"33.33,33.33,33.33", lista.arg(QStringLiteral("99,99")),
         QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! ")},
        {"100.01", {}, QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! ")},
        {"33.33,33.33,33.34", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.termos);
        // The ids start again at 1 for each case, so the rows of the previous case must go first.
        // The rows of the last case stay: the cash check below needs a schedule that adds up to
        // 100 and an instalment with id 2.
        exec(QStringLiteral("DELETE FROM torva_pec.forma_pagamento_ordem_compra"));
        int id = 0;
        for (const QString& p : QString::fromLatin1(k.termos).split(QLatin1Char(','), Qt::SkipEmptyParts))
            exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                                " id_ordem_compra_gado, porcentagem) VALUES (%1, 57, %2)").arg(++id).arg(p));
        const auto texto = [](const std::optional<cg::Refusal>& r) { return r ? r->text : QString(); };
        EXPECT_EQ(texto(validaFormaPagamento(57, 0, 1)), k.fechamentoLista);
        EXPECT_EQ(texto(VerificaPercentuaisFechamento(57)), k.fechamentoDetalhe);
    }
    // An instalment above the day's stored cash stops the close with both amounts.
    exec(QStringLiteral("UPDATE torva_pec.forma_pagamento_ordem_compra SET data = DATE '2026-12-20', valor_parcela = 1500.5,"
                        " caixa_disponivel = 1000 WHERE id_forma_pagamen_ordem_compra = 2;"
                        "INSERT INTO torva_pec.alcada_compra_diaria VALUES (1, DATE '2026-12-20', 1234.5)"));
    // The instalment of 1500.50 carries 1000 in caixa_disponivel, but the message shows 1.234,50,
    // the amount of alcada_compra_diaria for that date. The limit is therefore taken from the
    // daily table and not from the instalment's own column.
    const std::optional<cg::Refusal> caixa = validaFormaPagamento(57, 1, 1);
    ASSERT_TRUE(caixa);
    EXPECT_EQ(caixa->text, QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com "
                                          "vencimento 20/12/2026 excedeu o \"Caixa Disponível\" para esta data na empresa 1!\r"
                                          "Valor Parcela: 1.500,50, Caixa Disponível: 1.234,50"));
    EXPECT_EQ(caixa->kind, cg::MessageKind::Warning);

    // The approver: the company's row, trimmed, without regard to case, never a pattern.
    exec(QStringLiteral("INSERT INTO torva_pec.permissao_aprovacao VALUES (1, ' Aprovador '), (1, 'A_B'), (2, 'OUTRO')"));
    // "AXB" would match the stored 'A_B' if that were used as a pattern, and "%" would match any
    // row if the user's name were one, so the two cases rule out both directions. An empty user
    // name is refused.
    struct Aprovador {
        double empresa;
        const char* usuario;
        bool aprova;
    } aprovadores[] = {{1, "APROVADOR", true}, {1, "aprovador", true}, {2, "APROVADOR", false},
                       {1, "A_B", true},       {1, "AXB", false},      {1, "%", false},
                       {2, "outro", true},     {1, "", false}};
    for (const Aprovador& a : aprovadores)
        EXPECT_EQ(EhAprovador(a.empresa, QLatin1String(a.usuario)), a.aprova) << a.usuario << " " << a.empresa;
}

TEST_F(Verificacoes, StatusGuardDeleteCascadeAndPublicChecks)
{
    abre();
    const QString aprovada = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!");
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 57"));
    // The record was read as 'PE' and the update came later, so the refusal shows that the status
    // is taken from the database. The whole refusal is compared: kind, text, no focus and caption.
    EXPECT_EQ(VerificaSituacao(*ordem, true, false), (cg::Refusal{cg::MessageKind::Warning, aprovada, {}, QStringLiteral("Atenção")}));
    EXPECT_FALSE(VerificaSituacao(*ordem, true, true));
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'RE' WHERE id_ordem_compra_gado = 57"));
    EXPECT_FALSE(VerificaSituacao(*ordem, false, false));
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'CA', id_modifica_oc = 4 WHERE id_ordem_compra_gado = 57"));
    EXPECT_FALSE(VerificaSituacao(*ordem, true, false));
    EXPECT_EQ(situacao_ordem_compra(57), QStringLiteral("CA"));
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = '  ' WHERE id_ordem_compra_gado = 57"));
    // A blank status and an order that does not exist both count as 'PE', so callers get a usable
    // status and cannot tell from it whether the order is there.
    EXPECT_EQ(situacao_ordem_compra(57), QStringLiteral("PE"));
    EXPECT_EQ(situacao_ordem_compra(999), QStringLiteral("PE"));

    exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, origem) VALUES (1, 57, 'A'), (2, 57, 'M');"
                        "INSERT INTO torva_pec.carcaca_pesagem VALUES (1, 2, 0);"
                        "INSERT INTO torva_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado) VALUES (4, 57);"
                        "INSERT INTO torva_pec.modifica_oc_item (id_modifica_oc, id_ordem_compra_gado) VALUES (4, 57)"));
    // Lot 2 has a weighed carcass, but with liberado_entrada = 0 it does not count as slaughter
    // yet. Setting the column to 1 is enough to turn the answer.
    EXPECT_FALSE(VerificaExisteAbate(57));
    exec(QStringLiteral("UPDATE torva_pec.carcaca_pesagem SET liberado_entrada = 1"));
    EXPECT_TRUE(VerificaExisteAbate(57));
    // No settlement has been seeded for the order, and the answer is true. Do not read this result
    // as "a settlement exists", whatever the name suggests.
    EXPECT_TRUE(ValidaSeExistenciaAcerto(57));
    EXPECT_FALSE(ValidaNecessidadeAtualizaNotaFiscal(57));

    const auto conta = [this](const char* sql) {
        auto q = nucleo.query(QString::fromLatin1(sql));
        q->Open();
        return q->Fields(0).AsString();
    };
    // The stored status is blank throughout, so the different results below come from the status
    // in the record. With 'PE' the modification is removed and both lots stay; with 'CA' the lot
    // of origin 'A' goes and the one of origin 'M' remains.
    campo("Situação", QStringLiteral("PE"));
    AntesExcluirOrdem(*ordem, 1);
    EXPECT_EQ(conta("SELECT (SELECT count(*) FROM torva_pec.modifica_oc) || '/' || (SELECT count(*) FROM torva_pec.lote_abate)"),
              QStringLiteral("0/2"));
    campo("Situação", QStringLiteral("CA"));
    AntesExcluirOrdem(*ordem, 1);
    EXPECT_EQ(conta("SELECT string_agg(origem, ',') FROM torva_pec.lote_abate"), QStringLiteral("M"));
}

// A new order (the record in insert) with the price table required: refused when no table is in
// force on the slaughter date, given the table's id when one is.
TEST_F(Verificacoes, ANewOrderNeedsAPriceTableInForce)
{
    exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2"));
    abre();
    // The record of order 57 copied into a new row 70.
    QVariantMap valores;
    // The values are copied out first because Cancel and Append leave the record they are read
    // from. The map is keyed by field name, so the order of the columns does not matter.
    for (int i = 0; i < ordem->FieldCount(); ++i)
        valores[ordem->Fields(i).FieldName()] = ordem->Fields(i).Value();
    ordem->Cancel();
    // Append puts the record in insert, and that is what makes it a new order for the checks. The
    // existing order in the price table test, without a table in force, was allowed to go on.
    ordem->Append();
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        ordem->FieldByName(it.key()).setValue(it.value());
    campo("Número Ordem Compra", 70);
    campo("ID_ORDEM_COMPRA_GADO", 70);
    const GravacaoOrdem g = verifica();
    ASSERT_TRUE(g.recusa);
    EXPECT_EQ(g.recusa->text, QStringLiteral("Atenção! Não existe tabela de Preço vigente na data %1. Por favor verifique!")
                                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(g.recusa->kind, cg::MessageKind::Error);

    exec(QStringLiteral("INSERT INTO torva_pec.preco_originacao VALUES (8, 1, 'Tabela', 'A', 0, current_date - 3, current_date + 3);"
                        "INSERT INTO torva_pec.preco_originacao_item VALUES (1, 8, 1, 300, 10)"));
    // The same unsaved row is checked again after the table appears. The refusal left it in insert
    // with its values, so the user can correct the cause and save without typing the order again.
    passa();
    EXPECT_EQ(ordem->FieldByName(QStringLiteral("id_preco_originacao")).AsInteger(), 8);
}

// Leaving the parties' codes fills the entity ids the order stores.
TEST_F(Verificacoes, ThePartiesCodesFillTheirEntityIds)
{
    abre();
    // Shows an empty field as "null", so that it cannot be confused with the 0 written for a code
    // that matches no entity.
    const auto id = [&](const char* nome) {
        const cg::Field& f = ordem->FieldByName(QString::fromUtf8(nome));
        return f.IsNull() ? QStringLiteral("null") : f.AsString();
    };
    // The cases run on one record without reading it again, so each starts from what the previous
    // one left. That is why the adviser is still "null" in the two owner cases, and why the empty
    // owner code keeps 12 and not the original 10.
    struct Case {
        const char* campo;
        QVariant codigo;
        void (*saida)(cg::Query&);
        const char* assessor;
        const char* proprietario;
    } cases[] = {
        {"Código Assessor", 120, SaidaCodigoAssessor, "12", "10"},
        {"Código Assessor", 999, SaidaCodigoAssessor, "0", "10"},   // no such entity
        {"Código Assessor", QVariant(), SaidaCodigoAssessor, "null", "10"},
        {"Código Pecuarista", 120, SaidaCodigoPecuarista, "null", "12"},
        {"Código Pecuarista", QVariant(), SaidaCodigoPecuarista, "null", "12"}, // an empty code keeps them
    };
    for (const Case& k : cases) {
        campo(k.campo, k.codigo);
        k.saida(*ordem);
        EXPECT_EQ(id("ID_ENTIDADE_ACESSOR"), QLatin1String(k.assessor)) << k.campo << " " << k.codigo.toString().toStdString();
        EXPECT_EQ(id("ID_ENTIDADE_PROPRIETARIO"), QLatin1String(k.proprietario)) << k.campo;
        // ID_PECUARISTA is a second field over the same column of the order, so the exit routine
        // has to fill both; setting one leaves the other as it was read.
        EXPECT_EQ(id("ID_PECUARISTA"), QLatin1String(k.proprietario)) << k.campo;
    }
    // Outside edit nothing is written.
    ordem->Cancel();
    SaidaCodigoAssessor(*ordem);
    EXPECT_EQ(id("ID_ENTIDADE_ACESSOR"), QStringLiteral("11"));
}

} // namespace
