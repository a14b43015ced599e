#pragma once
// The payment-modality window's tests over demo title MOD-1 (123,45 to a supplier who banks with
// Itaú): the title as the title windows hand it over, and its modality dataset open as the title
// detail keeps it (new rows numbered from the sequence).
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "tests/payables/TitulosDemo.h"

#include <QComboBox>
#include <QTest>

namespace cgtest {

struct JanelaModalidadeDemo : TitulosDemo {
    cg::Query titulo;
    cg::Query modalidades;
    cg::UpdateSQL atualiza;
    qint64 sequencial = 0;

    void SetUp() override
    {
        TitulosDemo::SetUp();
        abreTitulo(titulo);
        sequencial = titulo.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger();
        modalidades.setDatabaseName(QStringLiteral("Data_Base"));
        PreparaQueryModalidade(modalidades, atualiza);
        modalidades.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(sequencial);
        modalidades.AfterInsert = [this](cg::Query& q) { PreencheNovaModalidade(q, sequencial); };
        modalidades.Open();
    }
    void TearDown() override
    {
        modalidades.Close();
        titulo.Close();
        TitulosDemo::TearDown();
    }
    // The title as the title list reads it; `favorecido` stands for its favoured party's columns.
    static void abreTitulo(cg::Query& q, const QString& favorecido = QStringLiteral("coalesce(t.codigo_favorecido, 0) AS codigo_favorecido"))
    {
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral(
            "SELECT t.sequencial_titulo_pagar, t.codigo_fornecedor AS \"Codigo_Fornecedor\", %1, t.data_emissao,"
            " t.codigo_empresa_local, f.razao_social AS razao_social_fornecedor, f.tipo_pessoa AS tipo_pessoa_fornecedor,"
            " f.cgc AS cgc_fornecedor"
            " FROM torva_fin.titulo_pagar t JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
            " WHERE t.numero_titulo = 'MOD-1'").arg(favorecido));
        q.Open();
    }
    // What the title detail hands the window; `fechada` 1: the title's entry invoice is closed.
    ContextoTituloModalidade contexto(int fechada = 0)
    {
        ContextoTituloModalidade c;
        c.Q_TituloPagar = &titulo;
        c.v_nota_entrada_fechado = fechada;
        return c;
    }
    bool localiza(int banco) { return modalidades.Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), banco); }
    QString campo(const char* nome) const { return modalidades.FieldByName(QLatin1String(nome)).AsString(); }
    // What was committed of the modality rows `onde` picks (alias m), read as the owner.
    QString guardado(const QString& expressao, const QString& onde)
    {
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_fin.titulo_pagar_modalidade m WHERE %2").arg(expressao, onde)));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // A launch form picked in a drop-down, as the user does.
    static void escolhe(QComboBox* lista, const QString& legenda)
    {
        const int i = lista->findText(legenda);
        ASSERT_GE(i, 0) << legenda.toStdString();
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }
    // The window in front, as the user has it.
    static void ativa(QWidget& w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace cgtest
