/*
 * Keeps the occurrences of a payable title: the statements for listing and editing them, the rules
 * of each occurrence type, and the checked insert and delete. LeTipoOcorrencia supplies the type,
 * from which ComplementoDoTipo prepares the complement and VerificaOcorrencia judges it.
 * GravaOcorrencia and ExcluiOcorrencia run their check first and open a transaction only once it
 * has passed. The statements returned as text carry no checks of their own.
 */
#include "payables/core/OcorrenciasTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

// The type is an inner join, so an occurrence whose type row does not exist is not listed. The
// logistics link is optional, and an occurrence with two links would appear twice.
QString SqlHistoricoOcorrencia()
{
    return QStringLiteral(
        "SELECT /*PRG #4044*/ H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.USUARIO,"
        " H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM,"
        " O.DESCRICAO AS DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, L.ID_OCORRENCIA_LOGISTICA,"
        " SUBSTR(H.OBSERVACAO, 1, 250) AS OBSERVACAO_MOSTRAR"
        " FROM TORVA_FIN.HISTORICO_OCORRENCIA H"
        " JOIN TORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
        " LEFT JOIN TORVA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar"
        " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR");
}

// The caller supplies the key, date, user and creation time; GravaOcorrencia has its own insert,
// where the server fills them in.
QString SqlInsereOcorrencia()
{
    return QStringLiteral(
        "INSERT /*PRG #4044*/ INTO TORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,"
        " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)"
        " VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,"
        " :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)");
}

// DATA_CRIACAO is left out on purpose of order: VerificaExclusaoOcorrencia compares it to find the
// newest occurrence, so an edit must not move a row in that sequence.
QString SqlAlteraOcorrencia()
{
    return QStringLiteral(
        "UPDATE /*PRG #4044*/ TORVA_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,"
        " SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,"
        " COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO"
        " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
}

QString SqlExcluiOcorrencia()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM TORVA_FIN.HISTORICO_OCORRENCIA"
                          " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
}

// The parameter here is sequencial_titulo, not sequencial_titulo_pagar as in the occurrence list.
// The filter on type 'P' matters because ID_DOCUMENTO alone does not say which kind of document it
// refers to.
QString SqlHistoricoCancelamento()
{
    return QStringLiteral("SELECT /*PRG #4044*/ H.DATA_CRIACAO, H.DATA, H.USUARIO, H.VALOR"
                          " FROM TORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H"
                          " WHERE H.TIPO = 'P' AND H.ID_DOCUMENTO = :sequencial_titulo"
                          " ORDER BY H.DATA_CRIACAO DESC");
}

// The permission is worked out by the server for the session's user, so the result holds for that
// user only. An id without a row gives nothing.
std::optional<TipoOcorrencia> LeTipoOcorrencia(qint64 id)
{
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/ O.TIPO_COMPLEMENTO, O.DESCRICAO, O.CAMPO_MODIFICACAO, O.COMPLEMENTO AS TEM_COMPLEMENTO,"
        " TORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR) AS PERMISSAO_USUARIO, O.ATUALIZA_TITULO"
        " FROM TORVA_FIN.OCORRENCIA_PAGAR O WHERE O.ID_OCORRENCIA_PAGAR = :codigo"));
    q->ParamByName(QStringLiteral("codigo")).setAsInteger(id);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    TipoOcorrencia t;
    t.id = id;
    t.tipoComplemento = q->Fields(0).AsString();
    t.descricao = q->Fields(1).AsString();
    t.campoModificacao = q->Fields(2).AsString();
    // This flag and atualizaTitulo need exactly 1, while the permission accepts any value but 0.
    t.temComplemento = q->Fields(3).AsInteger() == 1;
    t.permitido = q->Fields(4).AsInteger() != 0;
    t.atualizaTitulo = q->Fields(5).AsInteger() == 1;
    return t;
}

// Decides what the complement starts with. A "." stands in where there is nothing to type: it is
// not empty, so it passes the check in VerificaOcorrencia. Type "D" only asks for a date. Type "C"
// with field "U" offers the title's number and with "R" the bank's, both editable. Other
// combinations return the structure as initialised.
ComplementoOcorrencia ComplementoDoTipo(const TipoOcorrencia& tipo, const QString& numeroTitulo,
                                        const QString& numeroTituloBanco)
{
    ComplementoOcorrencia c;
    const auto fixo = [&c](const QString& texto, bool habilitado) {
        c.texto = texto;
        c.define = true;
        c.habilitado = habilitado;
    };
    if (!tipo.temComplemento) {
        fixo(QStringLiteral("."), false);
        return c;
    }
    if (tipo.tipoComplemento == QLatin1String("D")) {
        c.data = true;
    } else if (tipo.tipoComplemento == QLatin1String("C")) {
        if (tipo.campoModificacao == QLatin1String("U"))
            fixo(numeroTitulo, true);
        else if (tipo.campoModificacao == QLatin1String("R"))
            fixo(numeroTituloBanco, true);
        else if (tipo.campoModificacao == QLatin1String("G"))
            fixo(QStringLiteral("."), false);
    } else if (tipo.tipoComplemento == QLatin1String("V")) {
        fixo(QStringLiteral("."), false);
    }
    return c;
}

// 1 March 2024 becomes "01032024". An invalid date gives an empty text, which VerificaOcorrencia
// refuses as a missing complement.
QString ComplementoData(const QDate& data) { return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString(); }

cg::Refusal RecusaPermissaoTipo(const TipoOcorrencia& tipo, const QString& usuario)
{
    // Both values go in through one arg call, so a "%2" inside the user name would not be taken as
    // a placeholder.
    return cg::Refusal::error(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia a pagar:"
                                             " \"%2\".  Por favor, verifique!")
                                  .arg(usuario, tipo.descricao),
                              QStringLiteral("DBEdit1"));
}

// Permission is tested before the complement, so a user without the right is told that first. The
// number test runs last because it costs another query.
std::optional<cg::Refusal> VerificaOcorrencia(qint64 tipo, const QString& complemento, const QString& usuario)
{
    const std::optional<TipoOcorrencia> t = LeTipoOcorrencia(tipo);
    if (t && !t->permitido)
        return RecusaPermissaoTipo(*t, usuario);
    if (complemento.isEmpty())
        return cg::Refusal::warning(QStringLiteral("Por Favor informe o Complemento!"), QStringLiteral("DBEdit1"));
    // An amount the server cannot read would fail every later save of the title at its abatement.
    if (t && t->tipoComplemento == QLatin1String("N")) {
        // The server's own function does the reading, so acceptance follows its number format and
        // not the client's locale.
        auto q = consultaTitulos(QStringLiteral("SELECT /*PRG #4044*/ TORVA_FIN.COMPLEMENTO_NUMERO(:COMPLEMENTO) FROM dual"));
        q->ParamByName(QStringLiteral("COMPLEMENTO")).setAsString(complemento);
        q->Open();
        if (q->Fields(0).IsNull())
            return cg::Refusal::warning(QStringLiteral("Informe o Complemento como valor, ex.: 40,50!"),
                                        QStringLiteral("AdrockMaskEdit1"));
    }
    return std::nullopt;
}

// The tests run from the user's rights to the row's origin and then its place in the sequence; the
// first that fails gives the message.
std::optional<cg::Refusal> VerificaExclusaoOcorrencia(qint64 idHistorico, const QString& usuario)
{
    // One read: the employee's right, the type's permission and update flag, the logistics link, the
    // row's invoice, origin and observation, and the newest title-updating occurrence of the title.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/"
        " (SELECT F.PERMITE_EXCLUIR_OCORRENCIA FROM TORVA_RH.FUNCIONARIO F"
        "   WHERE UPPER(F.USERNAME) = UPPER(TRIM(USER)) LIMIT 1) AS PERMITE_EXCLUIR_OCORRENCIA,"
        " TORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(H.ID_OCORRENCIA_PAGAR) AS PERMISSAO_USUARIO,"
        " (SELECT MAX(L.ID_OCORRENCIA_LOGISTICA) FROM TORVA_FIN.OCORRENCIA_LOGISTICA L"
        "   WHERE L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA) AS ID_OCORRENCIA_LOGISTICA,"
        " H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM, H.OBSERVACAO, O.ATUALIZA_TITULO,"
        " (SELECT MAX(H2.DATA_CRIACAO) FROM TORVA_FIN.HISTORICO_OCORRENCIA H2"
        "   JOIN TORVA_FIN.OCORRENCIA_PAGAR O2 ON O2.ID_OCORRENCIA_PAGAR = H2.ID_OCORRENCIA_PAGAR"
        "   WHERE H2.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR AND O2.ATUALIZA_TITULO = 1) AS ULTIMA,"
        " H.DATA_CRIACAO"
        " FROM TORVA_FIN.HISTORICO_OCORRENCIA H"
        " JOIN TORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
        " WHERE H.ID_HISTORICO_OCORRENCIA = :ID"));
    q->ParamByName(QStringLiteral("ID")).setAsInteger(idHistorico);
    q->Open();
    // With no such occurrence there is nothing to refuse.
    if (q->IsEmpty())
        return std::nullopt;
    // Fields are numbered as in the SELECT, from 0 for the employee's right to 8 for the row's own
    // creation time.
    if (q->Fields(0).AsInteger() == 0)
        return cg::Refusal::information(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
    if (q->Fields(1).AsInteger() == 0)
        return cg::Refusal::error(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na Ocorrência à pagar."
                                                 "  Por favor, verifique!")
                                      .arg(usuario));
    // MAX reduces several logistics links to one number, the one shown in the message.
    if (q->Fields(2).AsInteger() > 0)
        return cg::Refusal::information(
            QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (%1). Por favor, efetue a"
                           " exclusão pela tela de Ocorrência de Logística.")
                .arg(q->Fields(2).AsInteger()));
    // All three marks are required: an entry invoice, origin "A" and an observation beginning with
    // "(CVF)". An occurrence with just one or two of them goes on to the next test.
    if (!q->Fields(3).IsNull() && q->Fields(4).AsString() == QLatin1String("A")
        && q->Fields(5).AsString().startsWith(QLatin1String("(CVF)")))
        return cg::Refusal::error(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra"
                                                 " de Vencimento em dias Fixo. Por favor verifique."));
    // With updating occurrences created at 10:00 and 11:00, the first is refused because the
    // newest is 11:00; once that one is deleted, the newest is 10:00 and the first may go.
    // Occurrences of types that do not update the title are exempt.
    if (q->Fields(6).AsInteger() == 1 && !q->Fields(7).IsNull() && q->Fields(7).AsDateTime() != q->Fields(8).AsDateTime())
        return cg::Refusal::error(QStringLiteral(
            "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas de"
            " acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."));
    return std::nullopt;
}

// A refusal comes back with id 0 and nothing written; success brings no refusal and the new row's
// id.
GravacaoOcorrencia GravaOcorrencia(const NovaOcorrencia& nova)
{
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    const QString complemento = nova.complemento;
    if (auto recusa = VerificaOcorrencia(nova.tipo, complemento, db.UserName()))
        return {recusa, 0};
    cg::Transaction transacao(db);
    auto q = consultaTitulos(QStringLiteral(
        "INSERT /*PRG #4044*/ INTO TORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,"
        " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)"
        " VALUES (NEXTVAL('TORVA_FIN.SQ_HISTORICO_OCORRENCIA'), :TIPO, :TITULO, TRUNC(SYSDATE), UPPER(TRIM(USER)),"
        " :COMPLEMENTO, :OBSERVACAO, SYSDATE) RETURNING ID_HISTORICO_OCORRENCIA"));
    q->ParamByName(QStringLiteral("TIPO")).setAsInteger(nova.tipo);
    q->ParamByName(QStringLiteral("TITULO")).setAsInteger(nova.titulo);
    q->ParamByName(QStringLiteral("COMPLEMENTO")).setAsString(complemento);
    q->ParamByName(QStringLiteral("OBSERVACAO")).setAsString(nova.observacao);
    // Opened as a query although it is an insert, because RETURNING delivers the key drawn from
    // the sequence as a result row.
    q->Open();
    const qint64 id = q->Fields(0).AsInteger();
    q->Close();
    transacao.commit();
    return {std::nullopt, id};
}

// Has three outcomes: a refusal, an empty result when the user answers no, and a deletion marked
// true. The check comes before the question, so nobody is asked to confirm a deletion that would
// then be refused.
ExclusaoOcorrencia ExcluiOcorrencia(qint64 idHistorico, cg::Questions& perguntas)
{
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    if (auto recusa = VerificaExclusaoOcorrencia(idHistorico, db.UserName()))
        return {recusa, false};
    if (!perguntas.confirm(QStringLiteral("Deseja excluir registro?")))
        return {};
    // Begins after the answer, so no transaction stays open while the question waits on screen.
    cg::Transaction transacao(db);
    auto q = consultaTitulos(SqlExcluiOcorrencia());
    q->ParamByName(QStringLiteral("OLD_ID_HISTORICO_OCORRENCIA")).setAsInteger(idHistorico);
    q->ExecSQL();
    transacao.commit();
    return {std::nullopt, true};
}
