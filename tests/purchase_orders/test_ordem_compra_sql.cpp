// The order record of the list: which orders it reads, what it shows of them and how it writes them.
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Company 1 with line 7 (and line 8), owner 10 and adviser 11; orders of line 7 at days -15, -14,
// 0 (two), +14 and +15 from today, one of line 8 and one reception order today.
const char* const kBase =
    "SELECT setval('torva_pec.sq_ordem_compra_gado', 99);"
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, dias_limite_abate) VALUES (1, 30);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
    " (10, 100, 'Pecuarista Um da Silva Sauro', 'F', '123.456.789-09', 1), (11, 110, 'Assessor Um', 'F', NULL, 1);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia) VALUES (1, 10, 'S');"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (3, 10, 'Fazenda');"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
    " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
    " tipo_registro) VALUES"
    " (50, 'PE', 1, 7, 3, 10, 11, current_date - 15, 1, 1, 'C'), (51, 'FE', 1, 7, 3, 10, 11, current_date - 14, 1, 1, 'C'),"
    " (52, 'AP', 1, 7, 3, 10, 11, current_date, 1, 1, 'C'), (53, 'CA', 1, 7, 3, 10, 11, current_date, 1, 1, 'C'),"
    " (54, 'RE', 1, 7, 3, 10, 11, current_date + 14, 1, 1, 'C'), (55, 'AC', 1, 7, 3, 10, 11, current_date + 15, 1, 1, 'C'),"
    " (56, 'PE', 1, 8, 3, 10, 11, current_date, 1, 1, 'C'), (60, 'PE', 1, 7, 3, 10, 11, current_date, 1, 1, 'R')";

struct OrdemSql : ::testing::Test {
    cgtest::UiFixture ui{true};
    cg::Query lista;
    cg::UpdateSQL atualizacao;

    void SetUp() override
    {
        exec(QString::fromUtf8(kBase));
        lista.setDatabaseName(QStringLiteral("Data_Base"));
        lista.SQL().setLines(SqlOrdemCompra());
        PreparaAtualizacaoOrdemCompra(atualizacao);
        lista.setUpdateObject(&atualizacao);
        lista.setCachedUpdates(true);
    }
    void exec(const QString& sql)
    {
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ui.query(s)->ExecSQL();
    }
    void abre(double linha = 7)
    {
        const PeriodoCalendario p = periodoCalendario(QDate::currentDate());
        lista.Close();
        ParametrosListaOrdemCompra(lista, 1, linha, p.inicio, p.fim);
        lista.Open();
    }
    QStringList chaves()
    {
        QStringList r;
        for (lista.First(); !lista.Eof(); lista.Next())
            r << lista.FieldByName(QStringLiteral("Número Ordem Compra")).AsString() + u'/' +
                     lista.FieldByName(QStringLiteral("campo_resource")).AsString();
        return r;
    }
    QString texto(const char* campo) { return lista.FieldByName(QString::fromUtf8(campo)).AsString(); }
};

TEST_F(OrdemSql, ListsTheLinesOrdersFourteenDaysAroundTheChosenDateInDayPositions)
{
    abre();
    // Days -14 to +14 inclusive, by slaughter date and number; the two of today at positions 0 and 1.
    EXPECT_EQ(chaves(), (QStringList{"51/0", "52/0", "53/1", "54/0"}));
    abre(0); // every line
    EXPECT_EQ(chaves(), (QStringList{"51/0", "52/0", "53/1", "56/2", "54/0"}));
    lista.Locate(QStringLiteral("Número Ordem Compra"), 51);
    EXPECT_EQ(texto("Descrição Situação"), QStringLiteral("Fechada"));
    EXPECT_EQ(texto("PREVIDENCIA"), QStringLiteral("Segurado Especial"));
    EXPECT_EQ(texto("SITUACAO_ESCALA_OC"), QStringLiteral("P"));
    EXPECT_EQ(texto("Valor Total"), QStringLiteral("0"));
    EXPECT_EQ(texto("DESCR_SIT_NEGOCIACAO_M_FUTURO"), QStringLiteral("Pendente"));
}

TEST_F(OrdemSql, ASavedOrderIsReadBackWithItsDisplayNamesAndKeepsWhatOnlyTheInsertWrites)
{
    abre();
    lista.Append();
    PreencheNovaOrdem(lista, 1, 7);
    lista.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(3);
    lista.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(10);
    lista.FieldByName(QStringLiteral("CABECA")).setAsFloat(12);
    lista.FieldByName(QStringLiteral("Pecuarista")).setAsString(QStringLiteral("never written"));
    lista.FieldByName(QStringLiteral("DATA_APROVACAO")).setAsDate(QDate(2026, 1, 2));
    lista.Post();
    const double numero = lista.FieldByName(QStringLiteral("Número Ordem Compra")).AsFloat();
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();

    abre();
    ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), numero));
    EXPECT_EQ(texto("Pecuarista"), QStringLiteral("Pecuarista Um da Silva Sauro"));
    EXPECT_EQ(texto("TIPO_REGISTRO"), QStringLiteral("C"));
    EXPECT_EQ(texto("VALOR_ICMS"), QStringLiteral("1"));
    EXPECT_EQ(texto("Situação"), QStringLiteral("PE"));
    EXPECT_EQ(texto("campo_resource"), QStringLiteral("2")); // after orders 52 and 53 of today
    EXPECT_EQ(texto("DATA_APROVACAO"), QStringLiteral("02/01/2026"));

    // The modify leaves the key's companions alone: approval date and user and the line.
    lista.Edit();
    lista.FieldByName(QStringLiteral("DATA_APROVACAO")).Clear();
    lista.FieldByName(QStringLiteral("USUARIO_APROVACAO")).setAsString(QStringLiteral("OUTRO"));
    lista.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(8);
    lista.FieldByName(QStringLiteral("Observação")).setAsString(QStringLiteral("alterada"));
    lista.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).setAsString(QStringLiteral("motivo"));
    lista.Post();
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();
    const QString onde = QStringLiteral(" FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1").arg(numero);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT concat_ws('|', observacao, justificativa_cancelamento, to_char(data_aprovacao, 'YYYY-MM-DD'),"
                                          " usuario_aprovacao, id_linha_producao)") + onde).toString(),
              QStringLiteral("alterada|motivo|2026-01-02|7"));

    lista.Delete();
    lista.ApplyUpdates();
    lista.CommitUpdates();
    ui.dataBase->Commit();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*)") + onde).toInt(), 0);
}

// The card text is the planner's markup of the order, written by the server as the list writes it
// for a saved order; names holding markup characters read as typed.
TEST_F(OrdemSql, CardTextAndDocumentFollowTheOrder)
{
    exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION pkg_ordem_compra_monitoramento.status_monitoramento(p_id_ordem_compra_gado double precision)"
        " RETURNS text LANGUAGE sql AS $$ SELECT CASE p_id_ordem_compra_gado::int WHEN 51 THEN 'Liberado' WHEN 52 THEN 'Bloqueado' WHEN 53 THEN 'Em Análise'"
        " WHEN 54 THEN 'Outro' END $$;"
        "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
        " (12, 120, 'A_B <b>& \"Cia\"</b> Agropecuária Longa', 'J', '11222333000181', 1),"
        " (13, 130, 'Curto', 'F', '1234567890', 1), (14, 140, 'Sem Documento', 'F', NULL, 1);"
        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cnpj_propriedade) VALUES"
        " (4, 12, 'Com CNPJ', '99.888.777/0001-66');"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 12, id_entidade_acessor = 13,"
        " negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'A' WHERE id_ordem_compra_gado = 52;"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 13, id_entidade_acessor = NULL, cabeca = NULL,"
        " negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'R' WHERE id_ordem_compra_gado = 53;"
        "UPDATE torva_pec.ordem_compra_gado SET id_entidade_proprietario = 14, negociacao_mercado_futuro = 1,"
        " situacao_negociacao_m_futuro = NULL, cabeca = 40 WHERE id_ordem_compra_gado = 54;"
        "UPDATE torva_pec.ordem_compra_gado SET id_propriedade_rural = 4, id_entidade_proprietario = 12,"
        " negociacao_mercado_futuro = 0 WHERE id_ordem_compra_gado = 51"));
    abre();
    // The banners: monitoring status on silver, and the future-market negotiation.
    const auto faixa = [](const char* cor, const char* texto) {
        return QStringLiteral(R"(<p align="center"><b><font bgcolor="#C0C0C0" color="%1">%2</font></b></p>)")
            .arg(QLatin1String(cor), QString::fromUtf8(texto));
    };
    const auto futuro = [](const char* fundo) {
        return QStringLiteral(R"(<p align="center"><b><font bgcolor="%1">Mercado Futuro</font></b></p>)").arg(QLatin1String(fundo));
    };
    struct Caso {
        int numero;
        QStringList linhas;
        const char* documento;
    } casos[] = {
        {51,
         {faixa("#008000", "Liberado"), QStringLiteral("O.C: Nº 51"), QStringLiteral("Pec: A_B &lt;b&gt;&amp; &quot;Cia&quot;&lt;/b&gt; A"),
          QStringLiteral("Ass: Assessor Um"), QStringLiteral("Cabeças: 1")},
         "99.888.777/0001-66"},
        {52,
         {faixa("#FF0000", "Bloqueado"), QStringLiteral("O.C: Nº 52"), QStringLiteral("Pec: A_B &lt;b&gt;&amp; &quot;Cia&quot;&lt;/b&gt; A"),
          QStringLiteral("Ass: Curto"), QStringLiteral("Cabeças: 1"), futuro("#9EBD79")},
         "11.222.333/0001-81"},
        {53,
         {faixa("#0000FF", "Em Análise"), QStringLiteral("O.C: Nº 53"), QStringLiteral("Pec: Curto"), QStringLiteral("Ass: "),
          QStringLiteral("Cabeças: "), futuro("#BD7176")},
         "012.345.678-90"},
        {54,
         {faixa("#FFFF00", "Não Solicitado"), QStringLiteral("O.C: Nº 54"), QStringLiteral("Pec: Sem Documento"),
          QStringLiteral("Ass: Assessor Um"), QStringLiteral("Cabeças: 40"), futuro("#FFF493")},
         ""},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), c.numero));
        EXPECT_EQ(texto("NUMERO_DESCRICAO_OC"), c.linhas.join(QStringLiteral("\r\n"))) << c.numero;
        EXPECT_EQ(texto("CPF_CNPJ"), QString::fromUtf8(c.documento)) << c.numero;
    }
    lista.Locate(QStringLiteral("Número Ordem Compra"), 52);
    EXPECT_TRUE(texto("NUMERO_DESCRICAO_OC").contains(QStringLiteral("bgcolor=\"#9EBD79\">Mercado Futuro")));
    EXPECT_TRUE(texto("DESCR_SIT_NEGOCIACAO_M_FUTURO").startsWith(QStringLiteral("Aceita - ")));
}

} // namespace
