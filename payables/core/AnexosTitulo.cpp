/*
 * Lists, stores, deletes and opens the files attached to payable titles and entry notes. Row data
 * and file contents travel apart: the lists leave ARQUIVO out, GravaAnexo writes it with a second
 * statement in the same transaction, and the opening functions read it for one attachment at a
 * time. To open one, its contents are written under a cleaned name in a temporary folder shared by
 * the whole process, and the path goes to the caller's opener. Expected failures come back as a
 * Refusal.
 */
#include "payables/core/AnexosTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

// Holds the one folder of the process. It is empty until PastaAnexos first needs it, and
// QTemporaryDir deletes the folder with its files when the pointer is reset or the program ends
// normally.
std::unique_ptr<QTemporaryDir>& pasta()
{
    static std::unique_ptr<QTemporaryDir> p;
    return p;
}

cg::Refusal erroAbertura(const QString& motivo)
{
    return cg::Refusal::error(QStringLiteral("Não foi possível abrir o anexo: %1").arg(motivo));
}

// Writes the contents owner-only (read and write, never executable) and hands them to the opener.
std::optional<cg::Refusal> escreveEAbre(const QString& nomeGuardado, const QByteArray& conteudo, const AbridorArquivo& abre)
{
    const QString dir = PastaAnexos();
    if (dir.isEmpty())
        return erroAbertura(QStringLiteral("a pasta temporária não pôde ser criada."));
    const QString caminho = dir + QLatin1Char('/') + NomeArquivoAnexo(nomeGuardado);
    QFile f(caminho);
    // The name depends only on the stored one, so opening an attachment again meets the earlier
    // copy. It is removed and a new file is created.
    if (f.exists())
        f.remove();
    // The order matters: permissions are narrowed while the file is still empty, and only then are
    // the contents written. A short write or a failed flush counts as failure, so a partial file
    // is never opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(conteudo) != conteudo.size() || !f.flush()) {
        // Taken before close and remove, which can reset the error text.
        const QString motivo = f.errorString();
        f.close();
        f.remove();
        return erroAbertura(QStringLiteral("o arquivo \"%1\" não pôde ser gravado (%2).").arg(caminho, motivo));
    }
    // Closed before the opener runs, so the other program finds the complete file and no handle of
    // ours on it.
    f.close();
    // A missing opener is reported like one that failed; the written file stays in the folder.
    if (!abre || !abre(caminho))
        return erroAbertura(QStringLiteral("o arquivo \"%1\" não pôde ser aberto.").arg(caminho));
    return std::nullopt;
}

} // namespace

QString SqlTituloPagarAnexos()
{
    return QStringLiteral("SELECT /*PRG #4044*/ TPA.ID_TITULO_PAGAR_ANEXOS, TPA.SEQUENCIAL_TITULO_PAGAR, TPA.DESCRICAO,"
                          " TPA.NOME_ARQUIVO FROM TORVA_FIN.TITULO_PAGAR_ANEXOS TPA"
                          " WHERE TPA.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
                          " ORDER BY TPA.ID_TITULO_PAGAR_ANEXOS");
}

QString SqlInsereAnexo()
{
    return QStringLiteral("INSERT /*PRG #4044*/ INTO TORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS,"
                          " SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO)"
                          " VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)");
}

// The row is found by the OLD_ parameter, and the key itself is never changed. ARQUIVO is absent,
// so changing the description keeps the contents.
QString SqlAlteraAnexo()
{
    return QStringLiteral("UPDATE /*PRG #4044*/ TORVA_FIN.TITULO_PAGAR_ANEXOS SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,"
                          " DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO"
                          " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
}

QString SqlExcluiAnexo()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM TORVA_FIN.TITULO_PAGAR_ANEXOS"
                          " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
}

// Joins the note's own attachments with those of titles reached directly, through VENCIMENTOS_NOTA
// or through ACERTO_NOTA_FISCAL. UNION ALL removes no duplicates, so the direct branch excludes
// what the others cover: one VENCIMENTOS_NOTA row for the note empties it, and a title in
// ACERTO_FORMA_PAGAMENTO is left out of it. TIPO must go with ID_ANEXO, because the ids come from
// two tables.
QString SqlAnexosNotaEntrada()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ 'N' AS TIPO, 'Nota Entrada' AS ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS AS ID_ANEXO"
        " FROM TORVA_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
        " UNION ALL"
        " SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS"
        " FROM TORVA_FIN.TITULO_PAGAR_ANEXOS A JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
        "   AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"
        "   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO_FORMA_PAGAMENTO AF WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
        " UNION ALL"
        " SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS"
        " FROM TORVA_MAT.VENCIMENTOS_NOTA V"
        " JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR"
        " JOIN TORVA_FIN.TITULO_PAGAR_ANEXOS A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
        " UNION ALL"
        " SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS"
        " FROM TORVA_PEC.ACERTO_NOTA_FISCAL N"
        " JOIN TORVA_PEC.ACERTO_FORMA_PAGAMENTO AF ON AF.ID_ACERTO = N.ID_ACERTO"
        " JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR"
        " JOIN TORVA_FIN.TITULO_PAGAR_ANEXOS A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
}

// Replaces each listed character by an underscore and keeps the length: "nota 1/2.pdf" becomes
// "nota_1_2_pdf". The dot is replaced too, so a caller that wants an extension must split it off
// first.
QString LimpaNomeArquivo(const QString& nome)
{
    static const QString proibidos = QStringLiteral(" \"%*,./:<>?\\|");
    QString limpo = nome;
    for (QChar& c : limpo)
        if (proibidos.contains(c))
            c = QLatin1Char('_');
    return limpo;
}

// Turns a stored name into a single file name with no folder part. "C:\docs\nota 1.pdf" splits
// into "C:\docs\nota 1" and ".pdf" and gives "C__docs_nota_1.pdf".
QString NomeArquivoAnexo(const QString& nomeGuardado)
{
    // Control characters are not wanted in file names, and format characters such as the
    // right-to-left override can make a name display differently from what it is.
    const auto semControle = [](QString s) {
        for (QChar& c : s)
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                c = QLatin1Char('_');
        return s;
    };
    // The extension is the part from the last dot; a dot inside a folder part is no extension.
    const int ponto = nomeGuardado.lastIndexOf(QLatin1Char('.'));
    // In "pasta.v1/nota" the last dot gives ".v1/nota", which holds a slash and is dropped; the
    // whole name is then the base and becomes "pasta_v1_nota".
    QString extensao = ponto >= 0 ? nomeGuardado.mid(ponto) : QString();
    if (extensao.contains(QLatin1Char('/')) || extensao.contains(QLatin1Char('\\')))
        extensao.clear();
    // remove takes out every occurrence of the extension, so "a.pdf.pdf" ends as "a.pdf".
    QString base = extensao.isEmpty() ? nomeGuardado : QString(nomeGuardado).remove(extensao);
    base = semControle(LimpaNomeArquivo(base));
    // The leading dot is set aside, since LimpaNomeArquivo would turn it into an underscore.
    extensao = extensao.isEmpty() ? QString() : QLatin1Char('.') + semControle(LimpaNomeArquivo(extensao.mid(1)));
    // A name that is only an extension, such as ".pdf", becomes "anexo.pdf".
    if (base.isEmpty())
        base = QStringLiteral("anexo");
    // At most 170 characters: 150 of the base and 20 of the extension with its dot. Cutting them
    // separately keeps the extension on a long name.
    return base.left(150) + extensao.left(20);
}

// The file is checked before the description. Each refusal names the control concerned as the
// attachment dialog calls it.
std::optional<cg::Refusal> VerificaAnexo(const QString& nomeArquivo, const QString& descricao)
{
    if (nomeArquivo.isEmpty())
        return cg::Refusal::error(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), QStringLiteral("B_Anexo"));
    if (descricao.isEmpty())
        return cg::Refusal::error(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."),
            QStringLiteral("DBMemo1"));
    return std::nullopt;
}

// Validates, reads the chosen file, then inserts (id 0) or updates the row and returns its key. An
// empty arquivoAnexado means that no new contents are to be stored.
GravacaoAnexo GravaAnexo(const Anexo& anexo, const QString& arquivoAnexado)
{
    if (auto recusa = VerificaAnexo(anexo.nomeArquivo, anexo.descricao))
        return {recusa, 0};
    // The file is read before the transaction starts, so an unreadable one is refused with nothing
    // written and no transaction held during the reading.
    QByteArray conteudo;
    if (!arquivoAnexado.isEmpty()) {
        QFile f(arquivoAnexado);
        if (!f.open(QIODevice::ReadOnly))
            return {cg::Refusal::error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivoAnexado, f.errorString())), 0};
        conteudo = f.readAll();
    }
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    qint64 id = anexo.id;
    std::unique_ptr<cg::Query> q;
    if (id == 0) {
        auto seq = consultaTitulos(QStringLiteral("SELECT TORVA_FIN.SQ_TITULO_PAGAR_ANEXOS.NEXTVAL AS SEQUENCIAL FROM DUAL"));
        seq->Open();
        // The key is drawn before the insert because the contents' update and the returned result
        // both need it.
        id = seq->Fields(0).AsInteger();
        q = consultaTitulos(SqlInsereAnexo());
        q->ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setAsInteger(id);
    } else {
        q = consultaTitulos(SqlAlteraAnexo());
        q->ParamByName(QStringLiteral("OLD_ID_TITULO_PAGAR_ANEXOS")).setAsInteger(id);
    }
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(anexo.titulo);
    q->ParamByName(QStringLiteral("DESCRICAO")).setAsString(anexo.descricao);
    q->ParamByName(QStringLiteral("NOME_ARQUIVO")).setAsString(anexo.nomeArquivo);
    q->ExecSQL();
    // Runs after the row exists and before the commit, so a new row and its contents become
    // visible together.
    if (!arquivoAnexado.isEmpty()) {
        auto blob = consultaTitulos(QStringLiteral("UPDATE TORVA_FIN.TITULO_PAGAR_ANEXOS\n   SET ARQUIVO = :ARQUIVO\n"
                                                   "WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"));
        blob->ParamByName(QStringLiteral("ARQUIVO")).setAsBlob(conteudo);
        blob->ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setAsInteger(id);
        blob->ExecSQL();
    }
    transacao.commit();
    return {std::nullopt, id};
}

// Returns false when the user declines and true only after the commit. The question comes before
// the transaction, so none stays open while the user decides.
bool ExcluiAnexo(qint64 id, cg::Questions& perguntas)
{
    if (!perguntas.confirm(QStringLiteral("Deseja excluir registro?")))
        return false;
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    auto q = consultaTitulos(SqlExcluiAnexo());
    q->ParamByName(QStringLiteral("OLD_ID_TITULO_PAGAR_ANEXOS")).setAsInteger(id);
    q->ExecSQL();
    transacao.commit();
    return true;
}

// Creates the folder on first use and returns an empty path if that failed. A failed folder is
// kept, so later calls stay empty until RemovePastaAnexos resets it.
QString PastaAnexos()
{
    auto& p = pasta();
    if (!p)
        p = std::make_unique<QTemporaryDir>();
    return p->isValid() ? p->path() : QString();
}

// Deletes the folder and the copies in it, so paths already handed out stop working; the next
// PastaAnexos makes a new folder.
void RemovePastaAnexos() { pasta().reset(); }

std::optional<cg::Refusal> AbreAnexoTitulo(qint64 id, const AbridorArquivo& abre)
{
    // Declared outside the try so that the file is written and opened after the extra session is
    // closed.
    QString nome;
    QByteArray conteudo;
    try {
        // A session of its own, as the main one's user, for the one reading; its role is the
        // user's grant (no password in SQL).
        cg::Database anexos(QStringLiteral("Data_Anexos"));
        // Set before OpenClone, so the role and the session's language settings are in place when
        // the attachment is read.
        anexos.AfterConnect = [](cg::Database& db) {
            cg::Query q;
            q.setDatabase(&db);
            q.SQL().setLines({QStringLiteral("SET ROLE TORVA_USER")});
            q.ExecSQL();
            q.SQL().setLines({QStringLiteral("BEGIN TORVA.SET_NLS_PARAMETERS; END;")});
            q.ExecSQL();
        };
        anexos.OpenClone(cg::Database::require(QStringLiteral("Data_Base")));
        {
            // The inner block ends the query's life before its database is closed.
            cg::Query q;
            q.setDatabase(&anexos);
            q.SQL().setText(QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM TORVA_FIN.TITULO_PAGAR_ANEXOS"
                                           " WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"));
            q.ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setAsInteger(id);
            q.Open();
            // The list may be older than the table: the row can have been deleted since.
            if (q.IsEmpty())
                return erroAbertura(QStringLiteral("o anexo não existe mais."));
            nome = q.Fields(0).AsString();
            conteudo = q.Fields(1).AsBlob();
        }
        anexos.AfterConnect = nullptr;
        anexos.Close();
    } catch (const cg::Error& e) {
        return erroAbertura(e.message());
    }
    return escreveEAbre(nome, conteudo, abre);
}

// Reads through consultaTitulos, without a session of its own. TIPO "N" selects the note's table
// and any other value the title's, matching the rows of SqlAnexosNotaEntrada. No cg::Error is
// caught here, so one raised by the query goes to the caller, unlike in AbreAnexoTitulo.
std::optional<cg::Refusal> AbreAnexoNotaEntrada(const QString& tipo, qint64 id, const AbridorArquivo& abre)
{
    auto q = consultaTitulos(tipo == QLatin1String("N")
                                 ? QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM TORVA_MAT.NOTA_ENTRADA_ANEXOS"
                                                  " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_ANEXO")
                                 : QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM TORVA_FIN.TITULO_PAGAR_ANEXOS"
                                                  " WHERE ID_TITULO_PAGAR_ANEXOS = :ID_ANEXO"));
    q->ParamByName(QStringLiteral("ID_ANEXO")).setAsInteger(id);
    q->Open();
    if (q->IsEmpty())
        return erroAbertura(QStringLiteral("o anexo não existe mais."));
    return escreveEAbre(q->Fields(0).AsString(), q->Fields(1).AsBlob(), abre);
}
