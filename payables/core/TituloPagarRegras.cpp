/*
 * Holds the business rules of a payable title apart from the row: what a new one starts with, what
 * a save or delete must satisfy, and what the audit log says. The functions take plain values,
 * query the database for the rest and return a violation as a cg::Refusal; raising it is left to
 * the caller. Single-value lookups go through leValor, which makes a missing row and a null look
 * alike unless existe is tested. VerificaTituloPagar also changes the title it is given, and later
 * checks use what earlier ones derived, so its steps cannot be reordered freely.
 */
#include "payables/core/TituloPagarRegras.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"

namespace {

// The first column of the first row: whether there is one, whether it is null, its text and, for
// a number, its value.
struct Valor {
    // The initial values describe a missing row: nulo is true and both numbers are 0, so a caller
    // that treats missing and null alike can test nulo alone.
    bool existe = false;
    bool nulo = true;
    QString texto;
    qint64 inteiro = 0;
    double numero = 0;
};

// Opens the query itself, so parameters have to be set beforehand. Pass numerico as false for text
// such as a company name, so that no number conversion is attempted on it.
Valor leValor(cg::Query& q, bool numerico = true)
{
    q.Open();
    Valor v;
    if (q.IsEmpty())
        return v;
    v.existe = true;
    v.nulo = q.Fields(0).IsNull();
    if (!v.nulo) {
        v.texto = q.Fields(0).AsString();
        if (numerico) {
            v.numero = q.Fields(0).AsFloat();
            v.inteiro = q.Fields(0).AsInteger();
        }
    }
    return v;
}

Valor buscaPorChave(const QString& sql, const QString& param, qint64 chave, bool numerico = true)
{
    auto q = consultaTitulos(sql);
    q->ParamByName(param).setAsInteger(chave);
    return leValor(*q, numerico);
}

QString razaoSocialEmpresa(qint64 codigo)
{
    return buscaPorChave(QStringLiteral("SELECT razao_social FROM TORVA_FIS.EMPRESA WHERE codigo_empresa = :CODIGO"),
                         QStringLiteral("CODIGO"), codigo, false)
        .texto;
}

// A date field's text: empty when null.
QString textoData(const QDate& d) { return d.isValid() ? cg::dateToStr(d) : QString(); }

const QString kEspecieNaoPermitida =
    QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
const QString kFocoEspecie = QStringLiteral("DBEdit15");

} // namespace

NovoTitulo DefaultsNovoTitulo(qint64 empresaLista, qint64 empresaCorrente)
{
    NovoTitulo n;
    // NEXTVAL uses up a number at each call, so call this once for each new title; a discarded
    // insert leaves a gap in the keys. The key exists before the title is stored, which lets the
    // save checks look up rows by it.
    auto sequencia = consultaTitulos(QStringLiteral("SELECT TORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL"));
    n.sequencial = leValor(*sequencia).inteiro;

    // A list company of 0 means none in particular: list 0 and session 3 give company 3, list 7
    // and session 3 give 7.
    n.codigoEmpresa = empresaLista != 0 ? empresaLista : empresaCorrente;
    n.razaoSocialEmpresa = razaoSocialEmpresa(n.codigoEmpresa);
    // The collection place comes from the session company's parameters, whatever the title's company.
    const Valor local = buscaPorChave(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM TORVA_FIN.PARAMETROS"
                                                     " WHERE codigo_empresa = :EMPRESA"),
                                      QStringLiteral("EMPRESA"), empresaCorrente);
    // Without a parameter row, or with a null in it, the session company itself becomes the
    // collection place.
    n.codigoEmpresaLocal = local.existe && !local.nulo ? local.inteiro : empresaCorrente;
    n.razaoSocialLocal = razaoSocialEmpresa(n.codigoEmpresaLocal);

    auto usuario = consultaTitulos(QStringLiteral("SELECT uid, upper(USER) AS usuario FROM dual"));
    usuario->Open();
    n.codigoUsuario = usuario->Fields(0).AsInteger();
    n.usuarioCriacao = usuario->Fields(1).AsString();

    // The first species the user may use: DUP, then TIT, then any other in the table's order.
    auto especie = consultaTitulos(QStringLiteral(
        "SELECT e.sequencial_especie_titulo, e.codigo_especie, e.descricao FROM TORVA_FIN.ESPECIE_TITULO e"
        " JOIN TORVA_FIN.ESPECIE_TITULO_USUARIO u ON u.id_especie_titulo = e.sequencial_especie_titulo"
        " WHERE u.usuario = :USUARIO"
        " ORDER BY CASE e.codigo_especie WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END,"
        " e.sequencial_especie_titulo LIMIT 1"));
    // Trimmed and upper-cased in the same way as the user in check 13 of the save, so the species
    // proposed here is matched against the same rights.
    especie->ParamByName(QStringLiteral("USUARIO")).setAsString(n.usuarioCriacao.trimmed().toUpper());
    especie->Open();
    // TIT wins over a species with a lower key because rank 1 sorts before rank 2; the key decides
    // only within a rank. Without a permitted species the three fields keep their initial values.
    if (!especie->IsEmpty()) {
        n.sequencialEspecie = especie->Fields(0).AsInteger();
        n.codigoEspecie = especie->Fields(1).AsString();
        n.descricaoEspecie = especie->Fields(2).AsString();
    }

    // Follows the title's company, so codigoEmpresa must be settled first. The left join keeps the
    // company's index code even when TORVA_FIN.INDICE has no such row; only the description is
    // then null.
    auto indice = consultaTitulos(QStringLiteral(
        "SELECT e.codigo_indice, i.descricao FROM TORVA_FIS.EMPRESA e"
        " LEFT JOIN TORVA_FIN.INDICE i ON i.codigo_indice = e.codigo_indice WHERE e.codigo_empresa = :EMPRESA"));
    indice->ParamByName(QStringLiteral("EMPRESA")).setAsInteger(n.codigoEmpresa);
    indice->Open();
    if (!indice->IsEmpty()) {
        n.codigoIndice = indice->Fields(0).AsInteger();
        n.descricaoIndice = indice->Fields(1).AsString();
    }
    n.dataEmissao = cg::today();
    return n;
}

// A missing parameter or a null reads as 0, which switches off both the issue-date range and the
// editing of the date.
int DiasEmissaoTituloAvulso()
{
    auto q = consultaTitulos(QStringLiteral(
        "SELECT VALOR_N FROM TORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'"));
    return static_cast<int>(leValor(*q).inteiro);
}

// Same conditions as check 15, so the date can be edited just where its range is enforced. The
// parameter comes last in the chain and is read only for a new title of origin D.
bool HabilitarDataEmissao(const TituloPagar& t)
{
    return t.inserindo && t.origem == QLatin1String("D") && DiasEmissaoTituloAvulso() > 0;
}

// Stops at the first refusal and leaves in t the adjustments made until then; an empty result
// means the title may be saved. The day is passed in, so the issue-date range rests on one fixed
// date for the whole check.
std::optional<cg::Refusal> VerificaTituloPagar(TituloPagar& t, const QDate& hoje)
{
    // 1. Payment modality.
    if (t.modalidadePagamento.isNull())
        t.modalidadePagamento = QStringLiteral("00");
    // 2. Payee.
    if (t.razaoSocialFornecedor.isNull())
        return cg::Refusal::error(QStringLiteral("Fornecedor inexistente ou inativo!"));
    // 3. The species typed as a code wins over the stored key; a code that names no species is
    //    refused as a species the user may not use (nothing is written).
    {
        auto q = consultaTitulos(QStringLiteral(
            "SELECT sequencial_especie_titulo FROM TORVA_FIN.ESPECIE_TITULO WHERE Codigo_especie = :CODIGO"));
        q->ParamByName(QStringLiteral("CODIGO")).setAsString(t.codigoEspecie);
        const Valor especie = leValor(*q);
        // Returns before sequencialEspecie is assigned, so an unknown code leaves the key as it
        // was.
        if (!especie.existe || especie.nulo)
            return cg::Refusal::error(kEspecieNaoPermitida, kFocoEspecie);
        t.sequencialEspecie = especie.inteiro;
    }
    // 4. Description of the title.
    t.favorecido = buscaPorChave(QStringLiteral("SELECT TORVA_FIN.DESCRICAO_TITULO(:SEQUENCIAL) FROM DUAL"),
                                 QStringLiteral("SEQUENCIAL"), t.sequencial, false)
                       .texto.left(40);
    // 5. Academic title: the enrolment belongs to the title's company.
    if (t.origem == QLatin1String("C")) {
        // Text that is no number becomes -1, so the lookup still runs and decides the outcome
        // instead of a conversion error.
        const qint64 matricula = cg::tryStrToInt(t.documento.trimmed()).value_or(-1);
        auto q = consultaTitulos(QStringLiteral(
            "SELECT m.id_pessoa_contratante FROM torva_acad.matricula m"
            " JOIN torva_acad.serie s ON s.id_serie = m.id_serie JOIN torva_acad.curso c ON c.id_curso = s.id_curso"
            " WHERE m.id_matricula = :MATRICULA AND c.Codigo_Empresa = :EMPRESA"));
        q->ParamByName(QStringLiteral("MATRICULA")).setAsInteger(matricula);
        q->ParamByName(QStringLiteral("EMPRESA")).setAsInteger(t.codigoEmpresa);
        // nulo covers both a missing row and an enrolment without a contracting person; either is
        // refused.
        if (leValor(*q).nulo)
            return cg::Refusal::error(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"));
    }
    // 6. A title with cost lines: its term may not exceed the collection place's limit.
    {
        // A row comes back only when the title already has cost lines, so without them the term is
        // not limited here. The dates are the ones being saved, passed as parameters, not the
        // stored ones.
        auto q = consultaTitulos(QStringLiteral(
            "SELECT p.dias_vencimento_futuro_pagar, CAST(:VENCIMENTO AS date) - CAST(:EMISSAO AS date) AS dias"
            " FROM TORVA_FIN.PARAMETROS p WHERE p.codigo_empresa = :LOCAL"
            " AND EXISTS (SELECT 1 FROM TORVA_FIN.CUSTO_TITULO_PAGAR c WHERE c.sequencial_titulo_pagar = :SEQUENCIAL)"));
        q->ParamByName(QStringLiteral("VENCIMENTO")).setAsDate(t.dataVencimento);
        q->ParamByName(QStringLiteral("EMISSAO")).setAsDate(t.dataEmissao);
        q->ParamByName(QStringLiteral("LOCAL")).setAsInteger(t.codigoEmpresaLocal);
        q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(t.sequencial);
        q->Open();
        // A limit of 0 means no limit, and the limit itself is still allowed: with 30, a title
        // issued on day 1 and due on day 31 has a term of 30 and passes, while one more day is
        // refused.
        if (!q->IsEmpty() && q->Fields(0).AsInteger() > 0 && q->Fields(1).AsInteger() > q->Fields(0).AsInteger())
            return cg::Refusal::information(
                QStringLiteral("Data vencimento maior que %1 dias!").arg(q->Fields(0).AsInteger()));
    }
    // 7. Supplier and its entity active.
    {
        auto q = consultaTitulos(QStringLiteral(
            "SELECT f.situacao, f.id_entidade, e.ativa FROM TORVA_MAT.FORNECEDOR f"
            " LEFT JOIN TORVA_VEN.ENTIDADE e ON e.id_entidade = f.id_entidade WHERE f.codigo_fornecedor = :FORNECEDOR"));
        q->ParamByName(QStringLiteral("FORNECEDOR")).setAsInteger(t.codigoFornecedor);
        q->Open();
        if (!q->IsEmpty()) {
            if (q->Fields(0).AsString() == QLatin1String("I"))
                return cg::Refusal::error(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"));
            if (!q->Fields(1).IsNull() && q->Fields(2).AsInteger() == 0)
                return cg::Refusal::error(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                                                         "Verificar o Cadastro de Entidades! "));
        }
    }
    // 8. Contract title without an exchange contract: a supplier contract of this supplier.
    if (t.origem == QLatin1String("T") && t.contratoCambio == 0 && t.idContratoCambio == 0) {
        // Tested ahead of the query so that a missing contract gets its own message instead of the
        // one about another supplier.
        if (t.idContrato == 0)
            return cg::Refusal::warning(QStringLiteral("É necessário informar o contrato !"));
        // Only contract types FO, DP and CG count, and a contract with no supplier of its own is
        // accepted for any supplier.
        auto q = consultaTitulos(QStringLiteral(
            "SELECT count(*) FROM torva_fin.contrato c JOIN torva_fin.tipo_contrato t ON t.id_tipo_contrato = c.id_tipo_contrato"
            " WHERE c.id_contrato = :CONTRATO AND t.tipo IN ('FO', 'DP', 'CG')"
            " AND (c.codigo_fornecedor = :FORNECEDOR OR c.codigo_fornecedor IS NULL)"));
        q->ParamByName(QStringLiteral("CONTRATO")).setAsInteger(t.idContrato);
        q->ParamByName(QStringLiteral("FORNECEDOR")).setAsInteger(t.codigoFornecedor);
        if (leValor(*q).inteiro == 0)
            return cg::Refusal::warning(QStringLiteral("Este contrato não pertence a este fornecedor !"));
    }
    // 9. Abatement: the sum of the abatement occurrences' complements read as pt-BR amounts (a text
    // that is no amount counts for nothing instead of failing the save), 0 without any.
    {
        // The sum replaces whatever the title held. Complements of 10,50 and 4,50 give 15, so an
        // abatement of 20 becomes 15, and with no matching occurrence it becomes 0.
        const Valor soma = buscaPorChave(
            QStringLiteral("SELECT coalesce(sum(torva_fin.complemento_numero(h.complemento)), 0)"
                           " FROM torva_fin.historico_ocorrencia h"
                           " JOIN torva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"
                           " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL AND o.tipo_complemento = 'N'"
                           " AND o.campo_modificacao = 'A' AND o.tipo_modificacao = 'A' AND o.atualiza_titulo = 1"),
            QStringLiteral("SEQUENCIAL"), t.sequencial);
        if (t.abatimento != soma.numero)
            t.abatimento = soma.numero;
    }
    // 10, 11. Company and collection place permitted to the user.
    const QString permitida =
        QStringLiteral("SELECT count(*) FROM TORVA.EMPRESAS_PERMITIDAS WHERE codigo_empresa = :EMPRESA");
    // count(*) returns a row whatever it finds, so 0 means not permitted. The same statement
    // serves both companies with a different key.
    if (buscaPorChave(permitida, QStringLiteral("EMPRESA"), t.codigoEmpresa).inteiro == 0)
        return cg::Refusal::error(QStringLiteral("Empresa não permitida para este usuário! "));
    if (buscaPorChave(permitida, QStringLiteral("EMPRESA"), t.codigoEmpresaLocal).inteiro == 0)
        return cg::Refusal::error(QStringLiteral("Local de Cobrança não permitido para este usuário! "));
    // 12. A discount needs its last day.
    if (t.desconto != 0 && !t.dataDesconto.isValid())
        return cg::Refusal::error(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data "
                                                 "Limite do Desconto. Por favor, verifique!"),
                                  QStringLiteral("DBDateEdit4"));
    // 13. A species the user may use.
    {
        // Runs on the key set in check 3, so the species typed now is the one compared with the
        // user's rights. The user is that of the database session, not one named in the title.
        auto q = consultaTitulos(QStringLiteral("SELECT count(*) FROM TORVA_FIN.ESPECIE_TITULO_USUARIO"
                                               " WHERE ID_ESPECIE_TITULO = :ESPECIE AND USUARIO = UPPER(TRIM(USER))"));
        q->ParamByName(QStringLiteral("ESPECIE")).setAsInteger(t.sequencialEspecie);
        if (leValor(*q).inteiro == 0)
            return cg::Refusal::error(kEspecieNaoPermitida, kFocoEspecie);
    }
    // 14. The discount's kind.
    t.tipoDesconto = t.descTipoDesconto == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V");
    // 15. Issue date of a new manual title: within the allowed days back up to today.
    if (t.inserindo && t.origem == QLatin1String("D")) {
        const int dias = DiasEmissaoTituloAvulso();
        if (dias > 0) {
            // With 5 days and today the 20th, the 15th to the 20th are accepted, both included;
            // the 14th, the 21st and an empty date are refused.
            const QDate primeiro = hoje.addDays(-dias);
            if (!t.dataEmissao.isValid() || t.dataEmissao < primeiro || t.dataEmissao > hoje) {
                cg::Refusal r = cg::Refusal::warning(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre %1 e %2")
                                                         .arg(cg::dateToStr(primeiro), cg::dateToStr(hoje)),
                                                     QStringLiteral("DBDateEdit1"));
                r.caption = QStringLiteral("Atenção");
                return r;
            }
        }
    }
    // 16. The payee's registered account.
    if (t.codigoFavorecido <= 0) {
        // EscreveTitulo clears the column when the optional is empty; without this reset the
        // account of an earlier payee would be saved with a title that has none.
        t.idContaCorrenteEntidade.reset();
    } else {
        auto q = consultaTitulos(QStringLiteral(
            "SELECT c.ID_CONTA_CORRENTE_ENTIDADE FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE c"
            " WHERE c.ID_ENTIDADE = (SELECT f.ID_ENTIDADE FROM TORVA_MAT.FORNECEDOR f WHERE f.codigo_fornecedor = :FORNECEDOR)"
            " AND c.ID_ENTIDADE_FAVORECIDO = (SELECT f.ID_ENTIDADE FROM TORVA_MAT.FORNECEDOR f"
            "                                  WHERE f.codigo_fornecedor = :FAVORECIDO)"
            " ORDER BY c.ID_CONTA_CORRENTE_ENTIDADE"));
        q->ParamByName(QStringLiteral("FORNECEDOR")).setAsInteger(t.codigoFornecedor);
        q->ParamByName(QStringLiteral("FAVORECIDO")).setAsInteger(t.codigoFavorecido);
        // Only the first row counts: with accounts 12 and 31 for the same supplier and payee, the
        // ORDER BY makes it 12. The account the title held before is not considered.
        const Valor conta = leValor(*q);
        if (conta.existe && !conta.nulo)
            t.idContaCorrenteEntidade = conta.inteiro;
        else
            t.idContaCorrenteEntidade.reset();
    }
    // 17. The payee of an approved title that needs approval stays.
    if (!t.inserindo && t.codigoFavorecido != t.codigoFavorecidoGravado
        && !(t.codigoFavorecido <= 0 && t.codigoFavorecidoGravado <= 0)) {
        // Codes of 0 or less all mean no payee, so going from 0 to -1 is no change while 0 to 7
        // is. Approval and species are read from the stored row, so a species picked in the same
        // edit has no say in whether approval is needed.
        auto q = consultaTitulos(QStringLiteral(
            "SELECT t.situacao_aprovacao, e.necessita_aprovacao, (SELECT c.APROVACAO_PAGAMENTO FROM TORVA.CONFIG_TORVA c LIMIT 1)"
            " FROM TORVA_FIN.TITULO_PAGAR t"
            " LEFT JOIN TORVA_FIN.ESPECIE_TITULO e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"
            " WHERE t.sequencial_titulo_pagar = :SEQUENCIAL"));
        q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(t.sequencial);
        q->Open();
        if (!q->IsEmpty() && q->Fields(2).AsInteger() == 1 && q->Fields(0).AsString() == QLatin1String("A")
            && q->Fields(1).AsInteger() == 1)
            return cg::Refusal::error(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, "
                                                     "caso necessário desfaça o processo de aprovação!"));
    }
    return std::nullopt;
}

// The rule on origins M, T, A and O holds only once the list window was shown; otherwise the same
// delete goes straight to the approval counts. It is tested first because it needs no query.
std::optional<cg::Refusal> VerificaExclusaoTitulo(qint64 sequencial, const QString& origem, bool listaExibida)
{
    if (listaExibida
        && (origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A")
            || origem == QLatin1String("O")))
        return cg::Refusal::information(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, "
                                                       "Contratos, Adiantamentos e Conversão por suas respectivas Telas!"));
    // An aggregate without GROUP BY returns one row even for a title with no approval entries, so
    // the fields are read without an IsEmpty test.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT (SELECT c.APROVACAO_PAGAMENTO FROM TORVA.CONFIG_TORVA c LIMIT 1),"
        " count(*) FILTER (WHERE a.tipo = 'A'), count(*) FILTER (WHERE a.tipo = 'V'), count(*) FILTER (WHERE a.tipo = 'R')"
        " FROM TORVA_FIN.TITULO_PAGAR_APROVACAO a WHERE a.sequencial_titulo_pagar = :SEQUENCIAL"));
    q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(sequencial);
    q->Open();
    // With payment approval off in the configuration the counts are ignored and the delete is
    // allowed, even for an approved title.
    if (q->Fields(0).AsInteger() != 1)
        return std::nullopt;
    // One entry is enough, and the order picks the message: a title with entries of types V and A
    // is reported as approved.
    if (q->Fields(1).AsInteger() > 0)
        return cg::Refusal::information(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"));
    if (q->Fields(2).AsInteger() > 0)
        return cg::Refusal::information(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"));
    if (q->Fields(3).AsInteger() > 0)
        return cg::Refusal::information(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"));
    return std::nullopt;
}

QString LogAlteracaoTitulo(const TextoTitulo& t)
{
    const QString mascara = QStringLiteral("###,###,##0.00");
    return QStringLiteral("Chave: %1; Emissao: %2; Vencimento: %3; Valor: %4; Baixa: %5; Valor Pago: %6; Local de cobrança: %7")
        .arg(QString::number(t.sequencial), textoData(t.emissao), textoData(t.vencimento),
             cg::formatFloat(mascara, t.valor), textoData(t.baixa), cg::formatFloat(mascara, t.valorPago),
             QString::number(t.codigoEmpresaLocal));
}

QString LogExclusaoTitulo(const TextoTitulo& t)
{
    const QString mascara = QStringLiteral("###,###,##0.00");
    // The number is free text, so all values go into a single arg call, which fills the places in
    // one pass: a number containing %2 is inserted as it is. With chained calls a later value
    // would replace that part.
    return QStringLiteral("Número: %1; Emissao: %2; Vencimento: %3; Valor: %4; Baixa: %5; Valor Pago: %6")
        .arg(t.numero, textoData(t.emissao), textoData(t.vencimento), cg::formatFloat(mascara, t.valor),
             textoData(t.baixa), cg::formatFloat(mascara, t.valorPago));
}

// The text is taken by reference because it is emptied after the insert: the next save then finds
// nothing prepared and does not write a second row for the same change.
void RegistraLogTorva(QString& log, const QString& acao, const QString& form)
{
    auto ativa = consultaTitulos(QStringLiteral("SELECT ativa_log_auditoria FROM TORVA.CONFIG_TORVA"));
    const Valor valor = leValor(*ativa);
    if (!valor.existe || valor.nulo || valor.inteiro != 0)
        return;
    auto insere = consultaTitulos(QStringLiteral(
        "INSERT /*PRG #4043*/ INTO TORVA.LOG_TORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"
        " VALUES (USER, SYSDATE, :FORM, :ACAO, :OBSERVACAO)"));
    insere->ParamByName(QStringLiteral("FORM")).setAsString(form);
    insere->ParamByName(QStringLiteral("ACAO")).setAsString(acao);
    insere->ParamByName(QStringLiteral("OBSERVACAO")).setAsString(log);
    insere->ExecSQL();
    log.clear();
}
