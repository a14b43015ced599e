// "Envia" of the statement: one notification with its attachments in one transaction, the
// template's placeholders, the sender and recipient checks, the private folder of the files.
#include "slips/core/U_DemonstrativoAcertoEmail.h"
#include "tests/slips/acerto/AcertoFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct EmailAcerto : ::testing::Test, AcertoFixture {
    QString pastaUsada;
    EmailAcerto()
    {
        // The raiser has addresses in two places, entidade.e_mail and entidade_email. The row of
        // type XX is there to be left out: the recipient expected later is a@x;b@y, without c@z.
        exec(QStringLiteral(
            "INSERT INTO torva.processo_notificacao (id_processo_notificacao, descricao, senha_remetente) VALUES (8, 'Acerto', 'x');"
            "INSERT INTO torva.auto_texto (id_auto_texto, id_processo_notificacao, nome, assunto, mensagem) VALUES"
            " (1, 8, 'Acerto', 'Abate <DATA_ABATE>', 'Olá <NOME_PECUARISTA>, abate de <DATA_ABATE> em <CIDADE_EMPRESA>/<UF_EMPRESA>.');"
            "INSERT INTO torva_ven.entidade_email (id_entidade_email, id_entidade, tipo, e_mail) VALUES (1, 10, 'PE', 'b@y'), (2, 10, 'XX', 'c@z');"
            "UPDATE torva_ven.entidade SET e_mail = 'a@x' WHERE id_entidade = 10"));
        linha(5001, 2, 450, 300);
        linha(5002, 2, 450, 300);
        lotes({5001, 5002});
    }
    // Makers that write small files into the folder given.
    ArquivosAcerto arquivos(const QStringList& romaneios, bool envia = true)
    {
        ArquivosAcerto a;
        // Captures the fixture itself to record the folder, so the returned object must not
        // outlive the test. The QFile closes when the callback returns, which flushes the bytes
        // before the sender reads them.
        a.geraPdfAcerto = [this](const QString& caminho) {
            pastaUsada = QFileInfo(caminho).path();
            QFile f(caminho);
            f.open(QIODevice::WriteOnly);
            f.write("%PDF-1.4 acerto");
        };
        a.enviaRomaneio = envia;
        // The name list is captured by copy because the callback runs after arquivos() has
        // returned. The paths come back in the order of the list, which the attachment order
        // depends on.
        a.geraArquivosRomaneio = [romaneios](const QString& pasta) {
            QStringList feitos;
            for (const QString& nome : romaneios) {
                QFile f(QDir(pasta).filePath(nome));
                f.open(QIODevice::WriteOnly);
                f.write(nome.toUtf8());
                feitos << f.fileName();
            }
            return feitos;
        };
        return a;
    }
    EnvioAcerto envia(const ArquivosAcerto& a, bool resposta = true)
    {
        // The expected question and its answer must be registered before EnviarEmail runs, since
        // it asks through the same perguntas object.
        perguntas.expectConfirm(kPerguntaEnviaAcerto, resposta);
        DemonstrativoAcerto acerto;
        return EnviarEmail(acerto, dados(), a, perguntas);
    }
    int linhas(const QString& tabela) { return valor(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt(); }
};

TEST_F(EmailAcerto, OneNotificationWithTheStatementThenTheSlipsByLot)
{
    struct Caso { QStringList romaneios; bool envia; QStringList anexos; };
    // Three situations: a text file per lot, slips switched off, and one PDF for the whole order.
    // In the second the callback could write x.txt, yet the statement alone is attached because
    // envia is false. The statement comes first in each list.
    const Caso casos[] = {
        {{QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5001.txt"), QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5002.txt"),
          QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5003.txt")}, true,
         {QStringLiteral("ACERTO_OC500.PDF"), QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5001.txt"),
          QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5002.txt"), QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5003.txt")}},
        {{QStringLiteral("x.txt")}, false, {QStringLiteral("ACERTO_OC500.PDF")}},
        {{QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500.PDF")}, true,
         {QStringLiteral("ACERTO_OC500.PDF"), QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC500.PDF")}},
    };
    for (const Caso& c : casos) {
        // Each case starts from empty tables so that the count of 1 belongs to its own send; the
        // attachments are deleted before the notifications they belong to.
        exec(QStringLiteral("DELETE FROM torva.notificacao_anexo; DELETE FROM torva.notificacao"));
        const EnvioAcerto e = envia(arquivos(c.romaneios, c.envia));
        ASSERT_FALSE(e.recusa) << e.recusa->text.toStdString();
        EXPECT_EQ(linhas(QStringLiteral("torva.notificacao")), 1);
        QStringList gravados;
        // Ordering by the attachment's id gives the order of insertion, so the comparison checks
        // sequence as well as names.
        auto q = query(QStringLiteral("SELECT nome_arquivo FROM torva.notificacao_anexo ORDER BY id_notificacao_anexo"));
        for (q->Open(); !q->Eof(); q->Next())
            gravados << q->Fields(0).AsString();
        EXPECT_EQ(gravados, c.anexos);
        EXPECT_FALSE(QDir(pastaUsada).exists()) << "the private folder is removed";
    }
    // Still looks at the last case's rows. Both attachments hold plain text, and the one starting
    // with %PDF sorts before the one starting with ROMANEIO, so LIMIT 1 picks the statement.
    EXPECT_EQ(valor(QStringLiteral("SELECT convert_from(anexo, 'UTF8') FROM torva.notificacao_anexo ORDER BY 1 LIMIT 1")),
              QStringLiteral("%PDF-1.4 acerto"));
    auto n = query(QStringLiteral("SELECT id_processo_notificacao, tipo, remetente, destinatario, assunto, mensagem, enviado,"
                                  " tabela, chave, codigo_empresa, data_criacao = current_date FROM torva.notificacao"));
    n->Open();
    // This local list hides the fixture's linha() for the rest of the test.
    QStringList linha;
    for (int i = 0; i < n->FieldCount(); ++i)
        linha << n->Fields(i).AsString();
    EXPECT_EQ(linha, (QStringList{QStringLiteral("8"), QStringLiteral("E"), QStringLiteral("compras@frigo.test"),
                                  QStringLiteral("a@x;b@y"), QStringLiteral("Abate 05/03/2024"),
                                  QStringLiteral("Olá Pecuarista Dez, abate de 05/03/2024 em Campo Grande/MS."),
                                  QStringLiteral("0"), QStringLiteral("TORVA_PEC.LOTE_ABATE"), QStringLiteral("0"),
                                  QStringLiteral("1"), QStringLiteral("True")}));
}

TEST_F(EmailAcerto, RefusalsAndFailuresWriteNothing)
{
    struct Caso { const char* nome; const char* preparo; const char* desfaz; bool resposta; QString mensagem; };
    // Each case breaks one condition, then restores it for the next. Removing the recipient takes
    // both address sources, since either would do alone. A line break in e_mail refuses the whole
    // send although b@y is still usable. The CHECK makes the statement's attachment fail to
    // insert, so finding no notification row shows that the two are written together or not at
    // all.
    const Caso casos[] = {
        {"no", "", "", false, QString()},
        {"sem remetente", "UPDATE torva_fis.empresa SET e_mail_comprador = NULL",
         "UPDATE torva_fis.empresa SET e_mail_comprador = 'compras@frigo.test'", true, kSemRemetente},
        {"sem e-mail", "UPDATE torva_ven.entidade SET e_mail = NULL WHERE id_entidade = 10; UPDATE torva_ven.entidade_email SET tipo = 'XX'",
         "UPDATE torva_ven.entidade SET e_mail = 'a@x' WHERE id_entidade = 10; UPDATE torva_ven.entidade_email SET tipo = 'PE' WHERE id_entidade_email = 1",
         true, kSemEmailPecuarista},
        {"quebra de linha", "UPDATE torva_ven.entidade SET e_mail = 'a@x' || chr(10) || 'Bcc: z@z' WHERE id_entidade = 10",
         "UPDATE torva_ven.entidade SET e_mail = 'a@x' WHERE id_entidade = 10", true, kSemEmailPecuarista},
        {"layout", "UPDATE torva_pec.parametros SET layout_acerto = 'X'", "UPDATE torva_pec.parametros SET layout_acerto = 'A'",
         true, kLayoutNaoConfigurado},
        {"anexo", "ALTER TABLE torva.notificacao_anexo ADD CONSTRAINT falha CHECK (nome_arquivo <> 'ACERTO_OC500.PDF')",
         "ALTER TABLE torva.notificacao_anexo DROP CONSTRAINT falha", true, kErroNotificacao},
    };
    for (const Caso& c : casos) {
        if (*c.preparo)
            exec(QString::fromUtf8(c.preparo));
        const EnvioAcerto e = envia(arquivos({}), c.resposta);
        ASSERT_TRUE(e.recusa) << c.nome;
        // The first case has an empty expected text, which is a prefix of whatever text comes
        // back, so declining the question needs a refusal but no particular wording.
        EXPECT_TRUE(e.recusa->text.startsWith(c.mensagem)) << c.nome << ": " << e.recusa->text.toStdString();
        EXPECT_EQ(e.idNotificacao, 0);
        EXPECT_EQ(linhas(QStringLiteral("torva.notificacao")), 0) << c.nome;
        EXPECT_EQ(linhas(QStringLiteral("torva.notificacao_anexo")), 0) << c.nome;
        if (*c.desfaz)
            exec(QString::fromUtf8(c.desfaz));
    }
}

TEST_F(EmailAcerto, PlaceholdersInOnePassAndHostileNamesAsTyped)
{
    // A replaced value is not scanned again: <A> becomes <B> and stays so, where replacing one
    // marker after another would give "x x <a>". Matching is case-sensitive, so <a> is kept.
    EXPECT_EQ(SubstituiMarcadores(QStringLiteral("<A> <B> <a>"), {{QStringLiteral("<A>"), QStringLiteral("<B>")},
                                                                 {QStringLiteral("<B>"), QStringLiteral("x")}}),
              QStringLiteral("<B> x <a>"));
    // The name holds a marker of its own, besides quotes, tags and a line break. In the stored
    // message that marker must remain as typed while the template's <DATA_ABATE> becomes
    // 05/03/2024.
    const QString nome = QStringLiteral("O'Hara <b>\"<DATA_ABATE>\"</b>\nSegunda linha");
    exec(QStringLiteral("UPDATE torva_ven.entidade SET nome = '%1' WHERE id_entidade = 10").arg(QString(nome).replace(QLatin1Char('\''), QStringLiteral("''"))));
    // A NULL subject makes the send use its default one, which names the order.
    exec(QStringLiteral("UPDATE torva.auto_texto SET assunto = NULL, mensagem = '<NOME_PECUARISTA>|<DATA_ABATE>'"));
    ASSERT_FALSE(envia(arquivos({})).recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT mensagem FROM torva.notificacao")), nome + QStringLiteral("|05/03/2024"));
    EXPECT_EQ(valor(QStringLiteral("SELECT assunto FROM torva.notificacao")), QStringLiteral("Acerto da Ordem de Compra 500"));
}

} // namespace
