#pragma once
// Attachments of a payable title: the list's statements, the checks of a row, the save of a row
// with its contents (one transaction), the delete, and the opening of an attachment (a title's or
// an entry invoice's): its contents are written under a cleaned name into the session's private
// folder and handed to an opener.
#include "platform/core/Questions.h"
#include "platform/core/Refusal.h"

#include <QString>
#include <functional>
#include <optional>

// Q_TituloPagarAnexos (parameter SEQUENCIAL_TITULO_PAGAR) and its insert, modify and delete (the
// four columns; the contents are written apart).
QString SqlTituloPagarAnexos();
QString SqlInsereAnexo();
QString SqlAlteraAnexo();
QString SqlExcluiAnexo();
// The attachments of an entry invoice and of its titles (parameter SEQUENCIAL_NOTA_ENTRADA):
// TIPO "N" the invoice's own, "T" a title's; ORIGEM, DESCRICAO, NOME_ARQUIVO, ID_ANEXO.
QString SqlAnexosNotaEntrada();

// Every space, double quote, "%", "*", ",", ".", "/", ":", "<", ">", "?", backslash and "|"
// becomes "_"; every other character stays.
QString LimpaNomeArquivo(const QString& nome);
// The name an attachment is written under: the stored name without its folder parts, its
// extension (from the last dot) removed wherever it occurs and put back once at the end, the rest
// cleaned by LimpaNomeArquivo and of control characters; never a path of its own.
QString NomeArquivoAnexo(const QString& nomeGuardado);

// Before a row is saved: a file and a description.
std::optional<cg::Refusal> VerificaAnexo(const QString& nomeArquivo, const QString& descricao);

struct Anexo {
    qint64 id = 0;      // 0: a new row (its key from TORVA_FIN.SQ_TITULO_PAGAR_ANEXOS)
    qint64 titulo = 0;
    QString descricao;
    QString nomeArquivo;
};
struct GravacaoAnexo {
    std::optional<cg::Refusal> recusa;
    qint64 id = 0;
};
// Writes the row and, when `arquivoAnexado` names a file, its contents, in one transaction; a
// row changed without a new file keeps its stored contents. A file that cannot be read is refused
// and nothing is written.
GravacaoAnexo GravaAnexo(const Anexo& anexo, const QString& arquivoAnexado);
// Asks "Deseja excluir registro?" and deletes the attachment. True when deleted.
bool ExcluiAnexo(qint64 id, cg::Questions& perguntas);

// The session's private folder of opened attachments (made on first use, the user's alone) and its
// removal when the library stops.
QString PastaAnexos();
void RemovePastaAnexos();

using AbridorArquivo = std::function<bool(const QString& caminho)>;
// Opens a title's attachment: its contents are read on a second session of "Data_Base"'s user
// ("Data_Anexos", connected only for this reading), written owner-only into PastaAnexos() under
// NomeArquivoAnexo and handed to `abre`. A failure is refused with what failed.
std::optional<cg::Refusal> AbreAnexoTitulo(qint64 id, const AbridorArquivo& abre);
// Opens an attachment listed for an entry invoice: TIPO "N" an invoice's own, else a title's; read
// on the main connection.
std::optional<cg::Refusal> AbreAnexoNotaEntrada(const QString& tipo, qint64 id, const AbridorArquivo& abre);
