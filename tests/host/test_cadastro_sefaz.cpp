// The tax-registry check of a company owner as the host plays it, on the demo plant: the library
// loaded with its registered registry client, the list's order record saved with its checks, the
// demo owners' cached answers, and the e-document manager as a peer on loopback.
#include "host/Biblioteca.h"
#include "host/Exports.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kInativo =
    QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.");

QString respostaSefaz(const char* cSit)
{
    return QStringLiteral("<retConsCad><infCons><cStat>111</cStat><xMotivo>Uma ocorrencia</xMotivo><infCad>"
                          "<cSit>%1</cSit><xNome>X</xNome></infCad></infCons></retConsCad>")
        .arg(QLatin1String(cSit));
}

TEST(CadastroSefazPeloHost, DonoAtivoGravaInativoRecusadoEUmaChamadaPorDia)
{
    cgtest::TestDatabase db(cgtest::TestDatabase::Demo);
    const cgtest::Cluster& c = db.cluster();
    QByteArray resposta;
    cgtest::HttpsPeer edoc([&](const cgtest::PeerRequest&) { return cgtest::PeerResponse{200, "OK", {}, resposta}; });
    db.exec(QStringLiteral("UPDATE torva_nfe.parametros SET edoc_porta = '%1' WHERE codigo_empresa = 1").arg(edoc.port()));
    QTemporaryDir pasta;
    const QString ajustes = pasta.filePath(QStringLiteral("compragado.ini"));
    {
        QFile f(ajustes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sefaz]\ntimeout_ms=3000\n");
    }
    qputenv("COMPRAGADO_INSTALACAO", ajustes.toUtf8());

    db.connect(c.buyer, c.buyerPassword, QStringLiteral("erp_sefaz"));
    const QByteArray nome = QByteArrayLiteral("erp_sefaz");
    cg::HostDatabaseHandle handle;
    handle.connectionName = nome.constData();
    CarregaBiblioteca(pasta.path());
    DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
    {
        cg::Database& Data_Base = cg::Database::require(QStringLiteral("Data_Base"));
        cg::Query lista;
        cg::UpdateSQL atualizacao;
        cgtest::abreListaDoHost(lista, atualizacao);
        const auto valor = [&](const QString& sql) {
            QSqlQuery q(db.connectOwner());
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            return q.next() ? q.value(0) : QVariant();
        };
        const double linha = valor(QStringLiteral("SELECT min(id_linha_producao) FROM torva_pcp.linha_producao")).toDouble();
        // A new order of the owner saved as the list saves it: post (the checks), apply, commit.
        // Returns whether it was saved; a refusal must be the message expected.
        const auto novaOrdem = [&](int codigoEntidade, const QString& recusa = {}) {
            cg::DialogScript roteiro([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
            if (!recusa.isEmpty())
                roteiro->expectMessage(recusa);
            const QVariant entidade = valor(
                QStringLiteral("SELECT id_entidade FROM torva_ven.entidade WHERE codigo_entidade = %1").arg(codigoEntidade));
            const QVariant propriedade = valor(
                QStringLiteral("SELECT min(id_propriedade_rural) FROM torva_pec.propriedade_rural WHERE id_entidade = %1")
                    .arg(entidade.toString()));
            Data_Base.StartTransaction();
            lista.Append();
            PreencheNovaOrdem(lista, 1, linha);
            lista.FieldByName(QStringLiteral("Código Pecuarista")).setAsFloat(codigoEntidade);
            lista.FieldByName(QStringLiteral("ID_PECUARISTA")).setAsFloat(entidade.toDouble());
            lista.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(entidade.toDouble());
            lista.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propriedade.toDouble());
            lista.FieldByName(QStringLiteral("Data Abate")).setAsDateTime(QDateTime(QDate::currentDate().addDays(3), {}));
            try {
                lista.Post();
                lista.ApplyUpdates();
                Data_Base.Commit();
                lista.CommitUpdates();
                return true;
            } catch (const cg::Abort&) {
                lista.Cancel();
                Data_Base.Rollback();
                return false;
            }
        };
        const int ordensAntes = valor(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado")).toInt();

        // The demo's cached answers: the active owner saves, the inactive one is refused, twice,
        // and nobody is asked.
        EXPECT_TRUE(novaOrdem(1002));
        EXPECT_FALSE(novaOrdem(1003, kInativo));
        EXPECT_FALSE(novaOrdem(1003, kInativo));
        EXPECT_EQ(edoc.requests().size(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado")).toInt(), ordensAntes + 1);

        // Without a cached answer the manager is asked once; the answer outlives the refused
        // save's rollback, so the retry asks nobody.
        db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
        resposta = respostaSefaz("0").toUtf8();
        EXPECT_FALSE(novaOrdem(1003, kInativo));
        EXPECT_FALSE(novaOrdem(1003, kInativo));
        EXPECT_EQ(edoc.requests().size(), 1);
        // Two new orders of one owner on one day: one call.
        resposta = respostaSefaz("1").toUtf8();
        EXPECT_TRUE(novaOrdem(1002));
        EXPECT_TRUE(novaOrdem(1002));
        EXPECT_EQ(edoc.requests().size(), 2);
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado")).toInt(), ordensAntes + 3);
    }
    LibExit();
}

} // namespace
