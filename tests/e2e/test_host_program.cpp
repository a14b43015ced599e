// The stand-in ERP host program with the real plug-in, offscreen, against a throwaway database.
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the host program as a separate process and judges it from outside, by exit code, standard
// output and standard error. Each test creates its own database, hands its cluster and name to the
// host as arguments through executa, and reads the result from an Execucao. One test compares the
// whole output of a good run; the other goes through refused arguments, failed connections and
// loads, and finally a privilege taken away from the role. The environment must name the build
// directory in CG_BINARY_DIR.
struct Execucao {
    // Stays -1 when the process did not exit normally, so a crash cannot pass for the 0, 1 or 2
    // the tests expect.
    int codigo = -1;
    QString saida, erros;
};

Execucao executa(const QStringList& argumentos)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // With CG_BINARY_DIR unset the path would begin at /tools and the start would fail, which the
    // wait below reports.
    p.start(qEnvironmentVariable("CG_BINARY_DIR") + QStringLiteral("/tools/host/compragado-host"), argumentos);
    // Two minutes at most. EXPECT and not ASSERT, because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(ProgramaHost, CarregaUsaEDescarregaABibliotecaDuasVezes)
{
    cgtest::TestDatabase db;
    const Execucao e = executa({QStringLiteral("--cluster"), db.cluster().handle, QStringLiteral("--database"), db.name(),
                                QStringLiteral("--language"), QStringLiteral("2"), QStringLiteral("--smoke")});
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    QStringList esperado;
    for (int rodada : {1, 2})
        esperado << QStringLiteral("round %1: session rows left 0").arg(rodada)
                 << QStringLiteral("round %1: modeless window shown, title Ordens de Compra de Matéria Prima").arg(rodada)
                 << QStringLiteral("round %1: modal window shown and closed").arg(rodada)
                 << QStringLiteral("round %1: library windows left 0").arg(rodada);
    esperado << QStringLiteral("ok");
    // The whole list is compared, four lines for each of two rounds plus "ok", so a missing, extra
    // or reordered line fails. SkipEmptyParts drops the empty piece after the last newline.
    EXPECT_EQ(e.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts), esperado) << e.saida.toStdString();
}

TEST(ProgramaHost, EntradaRuimTemMensagemClara)
{
    cgtest::TestDatabase db;
    QTemporaryDir pasta;
    const QString senhaErrada = pasta.filePath(QStringLiteral("erp.ini"));
    {
        // The inner block destroys the QFile, which flushes and closes it before a host process
        // reads the settings.
        QFile f(senhaErrada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nhost=%1\nport=%2\nname=%3\nuser=%4\npassword=errada\n")
                    .arg(db.cluster().socket).arg(db.cluster().port).arg(db.name(), db.cluster().buyer).toUtf8());
    }
    // In the table, 2 goes with arguments refused as given, 1 with a connection or a load that
    // failed.
    struct Caso { QStringList argumentos; int codigo; QString mensagem; };
    const Caso casos[] = {
        {{}, 2, QStringLiteral("give --cluster DIR --database NAME, or --settings FILE")},
        {{QStringLiteral("--cluster"), pasta.path(), QStringLiteral("--database"), db.name()}, 2,
         QStringLiteral("no cluster at %1").arg(pasta.path())},
        {{QStringLiteral("--cluster"), db.cluster().handle, QStringLiteral("--database"), db.name(),
          QStringLiteral("--user"), QStringLiteral("root")}, 2, QStringLiteral("unknown user role \"root\"")},
        {{QStringLiteral("--settings"), senhaErrada, QStringLiteral("--smoke")}, 1, QStringLiteral("cannot connect to")},
        {{QStringLiteral("--cluster"), db.cluster().handle, QStringLiteral("--database"), db.name(),
          QStringLiteral("--library"), pasta.filePath(QStringLiteral("nada.so")), QStringLiteral("--smoke")}, 1,
         QStringLiteral("cannot load the plug-in")},
    };
    for (const Caso& c : casos) {
        const Execucao e = executa(c.argumentos);
        EXPECT_EQ(e.codigo, c.codigo) << c.argumentos.join(u' ').toStdString();
        EXPECT_TRUE(e.erros.contains(c.mensagem)) << e.erros.toStdString();
        EXPECT_FALSE(e.erros.contains(QStringLiteral("errada"))); // never the password
    }
    // An error inside the plug-in reaches the host's call as an exception with its message.
    db.exec(QStringLiteral("REVOKE SELECT, DELETE ON torva.torva_session FROM torva_user"));
    // Kept last, since the REVOKE stays in force for the rest of this database's life.
    const Execucao e = executa({QStringLiteral("--cluster"), db.cluster().handle, QStringLiteral("--database"), db.name(),
                                QStringLiteral("--smoke")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("torva_session"))) << e.erros.toStdString();
}

} // namespace
