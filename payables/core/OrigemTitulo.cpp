/*
 * Asks the user first, then unlinks the title from its entry invoice and deletes the title's
 * due-date rows; both statements take the same key parameter.
 */
#include "payables/core/OrigemTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

bool DesvinculaNotasEntrada(qint64 chave, cg::Questions& perguntas)
{
    if (!perguntas.confirm(QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?")))
        return false;
    // Opened only after the answer, so no transaction waits on the dialog; an exception before
    // commit leaves both tables as they were.
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    for (const QString& sql :
         {QStringLiteral("UPDATE TORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL"
                         " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
          QStringLiteral("DELETE FROM TORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")}) {
        auto q = consultaTitulos(sql);
        q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(chave);
        q->ExecSQL();
    }
    transacao.commit();
    return true;
}
