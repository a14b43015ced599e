// The title record's insert, modify and delete statements through the cached updates of a query.
#include "payables/core/TituloPagarSql.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSqlQuery>

namespace {

// Stores, changes and deletes title 7 through a query with cached updates, using the three SQL
// texts of the payables code, and reads the result back from the table. SetUp loads the texts into
// one update object; registro() opens the title with that object attached; grava() applies the
// pending change in a transaction; guardado() looks at the stored row through the owner's
// connection. A view that shortens the observation stands in for a record that cannot hold all of
// it, so the tests can tell whether saving would cut the stored text.
struct TituloSql : TitulosFixture {
    // Each query from registro() keeps a pointer to this object, so it has to outlive them; the
    // queries are locals of the test and go first.
    cg::UpdateSQL upd;

    void SetUp() override
    {
        // The view is assembled from information_schema, so it has the table's columns in the
        // table's order and follows later changes to them; only observacao is replaced. The grant
        // lets the application role read it, but not write to it.
        db.exec(QStringLiteral(
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie) VALUES (1, 'DUP');"
            // The title as a record that holds only the observation's first 255 characters.
            "DO $$ BEGIN EXECUTE 'CREATE VIEW public.titulo_curto AS SELECT ' || (SELECT string_agg(CASE WHEN"
            " column_name = 'observacao' THEN 'substr(observacao, 1, 255) AS observacao' ELSE column_name END, ', '"
            " ORDER BY ordinal_position) FROM information_schema.columns WHERE table_schema = 'torva_fin'"
            " AND table_name = 'titulo_pagar') || ' FROM torva_fin.titulo_pagar'; END $$;"
            "GRANT SELECT ON public.titulo_curto TO torva_user;"));
        conecta(QStringLiteral("titulo_sql_dono"));
        upd.InsertSQL().setText(SqlInsereTitulo());
        upd.ModifySQL().setText(SqlAlteraTitulo());
        upd.DeleteSQL().setText(SqlExcluiTitulo());
    }
    // The record of title 7, from the table or from the view that cuts its observation.
    std::unique_ptr<cg::Query> registro(bool curto = false)
    {
        // Before the insert this matches no row; it is still opened, because Append needs the
        // query's fields.
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(QStringLiteral("SELECT t.* FROM %1 t WHERE t.sequencial_titulo_pagar = 7")
                             .arg(curto ? QStringLiteral("public.titulo_curto") : QStringLiteral("torva_fin.titulo_pagar")));
        q->setCachedUpdates(true);
        // Writes go through these statements, not through the SELECT. That is why a record read
        // from the view can be saved to the table.
        q->setUpdateObject(&upd);
        q->Open();
        return q;
    }
    // Post only places the change in the cache; ApplyUpdates runs the SQL, here between
    // StartTransaction and Commit. CommitUpdates comes last and drops the cached change once the
    // database has it.
    void grava(cg::Query& q)
    {
        q.Post();
        dataBase.StartTransaction();
        q.ApplyUpdates();
        dataBase.Commit();
        q.CommitUpdates();
    }
    QString guardado(const QString& expressao)
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7").arg(expressao)));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
};

TEST_F(TituloSql, InsertModifyDelete)
{
    auto q = registro();
    q->Append();
    q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(7);
    q->FieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("A-7"));
    q->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setAsInteger(1);
    q->FieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    q->FieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("A"));
    q->FieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    grava(*q);
    // Stored without time, empty amounts as 0, no bank number as "."; pending approval.
    EXPECT_EQ(guardado(QStringLiteral("to_char(data_emissao, 'DD/MM/YYYY HH24:MI') || ' ' || multa || ' ' ||"
                                      " numero_titulo_banco || ' ' || situacao_aprovacao || ' ' || valor_pago")),
              QStringLiteral("05/03/2024 00:00 0 . N 0"));

    // 2000 characters of observation survive saving another field of a record that shows 255.
    const QString longa = QString(2000, u'x');
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET observacao = '%1' WHERE sequencial_titulo_pagar = 7").arg(longa));
    auto s = registro(true);
    // Stops the test if the view does not shorten the text, since the check after saving would
    // then prove nothing.
    ASSERT_EQ(s->FieldByName(QStringLiteral("OBSERVACAO")).AsString().size(), 255);
    s->Edit();
    // Only the amount changes. If the modify statement wrote the observation as the record shows
    // it, 255 characters would replace the stored 2000.
    s->FieldByName(QStringLiteral("VALOR")).setAsFloat(1500);
    grava(*s);
    EXPECT_EQ(guardado(QStringLiteral("length(observacao) || ' ' || valor")), QStringLiteral("2000 1500"));
    // A changed observation is written.
    auto t = registro(true);
    t->Edit();
    t->FieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("Nova"));
    grava(*t);
    EXPECT_EQ(guardado(QStringLiteral("observacao")), QStringLiteral("Nova"));

    // A deletion enters the cache without Post, so the steps of grava() are written out here
    // without it.
    auto d = registro();
    d->Delete();
    dataBase.StartTransaction();
    d->ApplyUpdates();
    dataBase.Commit();
    d->CommitUpdates();
    EXPECT_EQ(guardado(QStringLiteral("1")), QStringLiteral("<none>"));
}

} // namespace
