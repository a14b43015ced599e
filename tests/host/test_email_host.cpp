// "&Enviar" of the demo list as the host runs it: the library over the demo plant, the company's
// mailbox on a loopback SMTP sink, the order's document made by the report engine.
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "host/Exports.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "tests/platform/mail/peer/SmtpSink.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The mailbox and the owners' address go into the database before the library connects. The click
// happens inside the open list, and the captured mail is parsed after LibExit.
TEST(EnvioPeloHost, EnviarMandaODocumentoDaOrdemAoPecuarista)
{
    const cgtest::Cluster& c = cgtest::Cluster::get();
    cgtest::TestDatabase demo(cgtest::TestDatabase::Demo);
    cgtest::SmtpSink sink;
    // SSL and authentication are set to 0 so the plain loopback sink can take the conversation.
    // The second UPDATE has no WHERE, so whichever order the list opens on has the recipient
    // checked below.
    demo.exec(QStringLiteral("UPDATE torva_fis.empresa SET smtp = '127.0.0.1', porta = %1, possui_conexao_segura_ssl = 0,"
                             " utiliza_autenticacao_servidor = 0, e_mail_comprador = 'compras@frigorifico.com.br';"
                             "UPDATE torva_ven.entidade SET e_mail = 'pecuarista@fazenda.com.br'")
                  .arg(sink.port()));
    demo.connect(c.buyer, c.buyerPassword, QStringLiteral("demo_email"));
    // Declared outside the block because the subject is checked after the window and the library
    // are gone.
    QString numero;
    {
        QTemporaryDir pasta;
        CarregaBiblioteca(pasta.path());
        cg::HostDatabaseHandle handle;
        handle.connectionName = "demo_email";
        DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
        cg::DialogScript roteiro([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        roteiro->expectWindow(QStringLiteral("F_OrdemCompra"), [&](QDialog& w) {
            auto& lista = static_cast<TF_OrdemCompra&>(w);
            ASSERT_FALSE(lista.MainTable->IsEmpty());
            numero = QString::number(qint64(NumeroOrdem(*lista.MainTable)));
            // Registered here and not beforehand: the question contains the order number, known
            // once the list is open, and it must be expected before the click.
            roteiro->expectMessage(QStringLiteral("Deseja enviar a Ordem de Compra %1 por e-mail ao Fornecedor?").arg(numero),
                                   QMessageBox::Yes);
            lista.b_enviar->click();
            w.reject();
        });
        Ex_F_OrdemCompra(0, true);
        LibExit();
        // Checked while the temporary folder still exists, as it is deleted at the end of this
        // block.
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).filter(QStringLiteral(".PDF"), Qt::CaseInsensitive).isEmpty());
    }
    // Fatal, because the lines below take the first session.
    ASSERT_EQ(sink.sessions().size(), 1);
    const cgtest::SmtpMessage m = cgtest::SmtpMessage::parse(sink.sessions().first().data);
    EXPECT_EQ(m.subject, QStringLiteral("Referente à Ordem de Compra ") + numero);
    EXPECT_EQ(m.attachmentName, QStringLiteral("ORDEM_COMPRA.PDF"));
    EXPECT_TRUE(m.attachment.startsWith("%PDF"));
    EXPECT_TRUE(sink.sessions().first().commands.contains("RCPT TO:<pecuarista@fazenda.com.br>"));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("ORDEM_COMPRA.PDF"))));
}
