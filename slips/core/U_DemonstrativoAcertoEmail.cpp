/*
 * Turns a settlement statement into one queued notification row with its attachments. EnviarEmail
 * asks for confirmation, reads the text template, has DemonstrativoAcerto open its datasets, and
 * fills the template from the statement's current row. Sender and recipient are checked before a
 * file is made, and file contents are in memory before the transaction starts. Expected obstacles
 * and database errors during the insert come back in EnvioAcerto::recusa, while a folder or file
 * that cannot be used raises cg::Error.
 */
#include "slips/core/U_DemonstrativoAcertoEmail.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

std::unique_ptr<cg::Query> consulta(const QString& sql) { return ConsultaAcerto({sql}); }

// The plain number of an id: no separator, no decimals for a whole number.
QString numero(double v)
{
    // The integer form keeps ids of more than 15 digits out of exponent notation, which 'g' with
    // 15 digits would switch to; 1234 gives "1234" and 1234.5 gives "1234.5".
    return v == double(qint64(v)) ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
}

bool temControle(const QString& s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

// At each position the first matching entry of the list wins, so order matters when one marker is
// the beginning of another. A marker that is not in the list stays in the text as written.
QString SubstituiMarcadores(const QString& texto, const QList<std::pair<QString, QString>>& valores)
{
    QString saida;
    qsizetype i = 0;
    while (i < texto.size()) {
        bool achou = false;
        for (const auto& [marca, valor] : valores) {
            // An empty marker matches everywhere and would advance i by 0, so without this test
            // the loop would never end.
            if (!marca.isEmpty() && QStringView(texto).mid(i).startsWith(marca, Qt::CaseSensitive)) {
                saida += valor;
                i += marca.size();
                achou = true;
                break;
            }
        }
        if (!achou)
            saida += texto.at(i++);
    }
    return saida;
}

// A filled recusa goes with idNotificacao 0, so the caller can tell a queued notification from a
// refused one by either field.
EnvioAcerto EnviarEmail(DemonstrativoAcerto& acerto, const DadosAcerto& dados, const ArquivosAcerto& arquivos,
                        cg::Questions& perguntas)
{
    EnvioAcerto r;
    if (!perguntas.confirm(kPerguntaEnviaAcerto)) {
        // Declining also fills recusa, but with empty fields, so the caller sees that nothing was
        // queued and has no text to show.
        r.recusa = cg::Refusal{cg::MessageKind::Warning, {}, {}, {}};
        return r;
    }
    // The template: the process's default sender, subject and body (its stored credential is
    // never read).
    auto modelo = consulta(QStringLiteral(
        "SELECT pn.remetente_default AS email_remetente, t.assunto, t.mensagem, pn.id_processo_notificacao\n"
        "  FROM torva.processo_notificacao pn\n"
        "  JOIN torva.auto_texto t ON t.id_processo_notificacao = pn.id_processo_notificacao\n"
        " WHERE pn.id_processo_notificacao = 8 ORDER BY t.id_auto_texto LIMIT 1"));
    // With several texts for the process the lowest id_auto_texto is used. No row at all is
    // allowed: subject and message start empty and the sender comes from the statement.
    modelo->Open();

    // This call also opens Q_Parametros, whose CODIGO_EMPRESA goes into the notification row
    // below.
    const LayoutAcerto layout = acerto.PreparaDadosAcerto(dados);
    // This must precede the dereference of relatorio(), which is nullptr when no layout applies.
    if (auto recusa = VerificaLayoutAcerto(layout)) {
        r.recusa = recusa;
        return r;
    }
    cg::Query& q = *acerto.relatorio();
    const auto texto = [&q](const char* campo) {
        return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
    };
    const QDate abate = q.IsEmpty() ? QDate() : q.FieldByName(QStringLiteral("DATA_ABATE")).AsDateTime().date();
    const QString dataAbate = abate.isValid() ? cg::dateTimeToStr(abate.startOfDay()) : QString();
    const QList<std::pair<QString, QString>> assuntoValores = {
        {QStringLiteral("<DATA_ABATE>"), dataAbate},
        {QStringLiteral("<NOME_FANTASIA_EMPRESA>"), texto("NOME_FANTASIA_EMPRESA")},
        {QStringLiteral("<CIDADE_EMPRESA>"), texto("CIDADE_EMPRESA")},
        {QStringLiteral("<UF_EMPRESA>"), texto("UF_EMPRESA")}};
    // The raiser's name is a marker of the message only; in a subject, <NOME_PECUARISTA> would
    // stay as literal text.
    QList<std::pair<QString, QString>> mensagemValores = assuntoValores;
    mensagemValores.prepend({QStringLiteral("<NOME_PECUARISTA>"), texto("PECUARISTA")});

    const QString modeloAssunto = modelo->IsEmpty() ? QString() : modelo->FieldByName(QStringLiteral("ASSUNTO")).AsString();
    const QString modeloMensagem = modelo->IsEmpty() ? QString() : modelo->FieldByName(QStringLiteral("MENSAGEM")).AsString();
    QString assunto = SubstituiMarcadores(modeloAssunto, assuntoValores);
    const QString mensagem = SubstituiMarcadores(modeloMensagem, mensagemValores);

    QString remetente = modelo->IsEmpty() ? QString() : modelo->FieldByName(QStringLiteral("EMAIL_REMETENTE")).AsString().trimmed();
    // The template's sender has priority; the company's buyer address is used only when that one
    // is blank.
    if (remetente.isEmpty())
        remetente = texto("E_MAIL_COMPRADOR");
    if (remetente.isEmpty()) {
        r.recusa = cg::Refusal::error(kSemRemetente);
        return r;
    }
    const QString destinatario = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("E_MAIL_PECUARISTA")).AsString().trimmed();
    // The statement joins several addresses with ';', so this may be a list. The text is already
    // trimmed, so a control character found here, such as a line break, sits inside it.
    if (destinatario.isEmpty() || temControle(destinatario)) {
        r.recusa = cg::Refusal::error(kSemEmailPecuarista);
        return r;
    }
    if (assunto.trimmed().isEmpty())
        assunto = QStringLiteral("Acerto da Ordem de Compra ") + numero(dados.vORDEM_COMPRA);

    // Every file first, in a folder of this action only.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw cg::Error(QStringLiteral("Não foi possível criar a pasta temporária: ") + pasta.errorString());
    QStringList caminhos;
    const QString pdf = pasta.filePath(QStringLiteral("ACERTO_OC") + numero(dados.vORDEM_COMPRA) + QStringLiteral(".PDF"));
    arquivos.geraPdfAcerto(pdf);
    caminhos << pdf;
    if (arquivos.enviaRomaneio && arquivos.geraArquivosRomaneio)
        caminhos << arquivos.geraArquivosRomaneio(pasta.path());
    // Contents are kept in the same order as caminhos, because the attachment loop pairs the two
    // lists by index. An unreadable file stops the action before an id is drawn.
    QList<QByteArray> conteudos;
    for (const QString& c : caminhos) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly))
            throw cg::Error(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(c).fileName() + QStringLiteral(": ")
                            + f.errorString());
        conteudos << f.readAll();
    }

    // Then the notification and its attachments, together or not at all.
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    try {
        cg::Transaction transacao(db);
        auto id = consulta(QStringLiteral("SELECT nextval('torva.sq_notificacao') AS id"));
        id->Open();
        // The id is drawn before the insert because the attachment rows need it too. A sequence
        // does not roll back, so a failed attempt leaves a gap in the numbers.
        const double idNotificacao = id->FieldByName(QStringLiteral("ID")).AsFloat();
        auto insere = consulta(QStringLiteral(
            "INSERT INTO torva.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo,\n"
            "       remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa)\n"
            "VALUES (CAST(:ID_NOTIFICACAO AS numeric), CAST(:ID_PROCESSO_NOTIFICACAO AS numeric), current_date,\n"
            "        upper(trim(current_user)), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0,\n"
            "        'TORVA_PEC.LOTE_ABATE', 0, CAST(:CODIGO_EMPRESA AS numeric))"));
        insere->ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(idNotificacao);
        insere->ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))
            .setAsFloat(modelo->IsEmpty() ? 8 : modelo->FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).AsFloat());
        insere->ParamByName(QStringLiteral("REMETENTE")).setAsString(remetente);
        insere->ParamByName(QStringLiteral("DESTINATARIO")).setAsString(destinatario);
        insere->ParamByName(QStringLiteral("ASSUNTO")).setAsString(assunto);
        insere->ParamByName(QStringLiteral("MENSAGEM")).setAsString(mensagem);
        insere->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .setAsFloat(acerto.Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        insere->ExecSQL();
        auto anexo = consulta(QStringLiteral(
            "INSERT INTO torva.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo)\n"
            "VALUES (nextval('torva.sq_notificacao_anexo'), CAST(:ID_NOTIFICACAO AS numeric), :ANEXO, :NOME_ARQUIVO)"));
        for (qsizetype i = 0; i < caminhos.size(); ++i) {
            anexo->ParamByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(idNotificacao);
            anexo->ParamByName(QStringLiteral("ANEXO")).setAsBlob(conteudos.at(i));
            anexo->ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(QFileInfo(caminhos.at(i)).fileName());
            anexo->ExecSQL();
        }
        // The result is filled only after the commit, so a commit that throws leaves idNotificacao
        // at 0 and anexos empty.
        transacao.commit();
        r.idNotificacao = qint64(idNotificacao);
        for (const QString& c : caminhos)
            r.anexos << QFileInfo(c).fileName();
    } catch (const cg::Abort&) {
        // Abort passes through unchanged; this handler stands first so that the general one below
        // cannot turn it into a refusal message.
        throw;
    } catch (const std::exception& e) {
        r.recusa = cg::Refusal::error(kErroNotificacao + QString::fromUtf8(e.what()));
    }
    return r;
}
