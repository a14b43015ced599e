/*
 * Supplies the lookup statements of a payable title's header and the answers its coded fields
 * need: a text to show, a record to copy or a refusal. The statements run here go through
 * primeiraLinha, which hands back a query only when it holds a row, so a code without a match
 * reaches the caller as an empty text, an empty optional or a refusal. Supplier, payee and
 * collection company are handled in two steps: one function reads the record, and another, which
 * needs no database, judges it or turns it into columns and flags. Only SELECT statements are
 * issued, so storing the results is left to the caller.
 */
#include "payables/core/CabecalhoTitulo.h"

#include "framework/routines/U_RotinasBanco.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Formats.h"

namespace {

// One row of a statement with its parameters bound; nothing when it has none.
std::unique_ptr<cg::Query> primeiraLinha(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    auto q = consultaTitulos(sql);
    // Parameters are bound by name, so one that appears several times in the statement is given
    // once.
    for (const auto& [nome, valor] : params) {
        cg::Param& p = q->ParamByName(QString::fromLatin1(nome));
        // Only a variant holding a qint64 is bound as a number, which is why callers wrap codes in
        // QVariant::fromValue on a qint64. Any other type, a plain int included, would be sent as
        // text.
        if (valor.typeId() == QMetaType::LongLong)
            p.setAsInteger(valor.toLongLong());
        else
            p.setAsString(valor.toString());
    }
    q->Open();
    // Having no row is reported as a null pointer, and callers use that alone as their existence
    // test. Database errors are not caught here.
    if (q->IsEmpty())
        return nullptr;
    // The caller takes ownership of the open query, which stands on its first row. Further rows
    // are not looked at, so a statement that can give several needs its own ORDER BY when the
    // choice matters.
    return q;
}

QString texto(const cg::Query& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }

} // namespace

QString SqlPesquisaEmpresasTitulo()
{
    // The inner SELECT * serves an IN test, so EMPRESAS_PERMITIDAS has to keep a single column.
    return QStringLiteral("SELECT /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\""
                          " FROM TORVA_FIS.EMPRESA WHERE codigo_empresa IN (SELECT * FROM TORVA.EMPRESAS_PERMITIDAS)");
}

QString SqlPesquisaEspeciesTitulo()
{
    // EXISTS keeps a species to one row even if the user is linked to it twice.
    // DescricaoEspeciePermitida repeats this condition for a typed code; change both together, or
    // a species that is listed could be refused when typed.
    return QStringLiteral("SELECT /*PRG #4044*/ E.descricao \"Descrição\", E.Codigo_especie \"Código\""
                          " FROM TORVA_FIN.ESPECIE_TITULO E WHERE EXISTS (SELECT 1 FROM TORVA_FIN.ESPECIE_TITULO_USUARIO eu"
                          " WHERE eu.id_especie_titulo = E.sequencial_especie_titulo AND eu.usuario = UPPER(TRIM(USER)))"
                          " ORDER BY descricao");
}

QString SqlPesquisaFornecedoresTitulo()
{
    // The entity view contributes no column, but the join leaves out suppliers that have no
    // matching entity in it.
    return QStringLiteral("SELECT /*PRG #4044*/ F.razao_social \"Nome\", F.codigo_fornecedor \"Código\", F.cgc \"CNPJ\","
                          " F.nome_fantasia \"Nome Fantasia\" FROM TORVA_MAT.Fornecedor F, TORVA_VEN.v_entidade e"
                          " WHERE F.situacao = 'A' AND F.id_entidade = e.id_entidade");
}

QString SqlPesquisaIndicesTitulo()
{
    return QStringLiteral("SELECT /*PRG #4044*/ descricao \"Descricao\", codigo_indice \"Código\" FROM TORVA_FIN.Indice");
}

QString SqlPesquisaBancosTitulo()
{
    // No wildcards are added here, so a partial name is found only if they come inside the value
    // bound to :wordsearch.
    return QStringLiteral("SELECT /*PRG #4044*/ Nome \"Banco\", Codigo_Banco \"Código\" FROM TORVA_FIN.Banco"
                          " WHERE nome LIKE :wordsearch");
}

// A contract without a supplier of its own is offered to any supplier: for supplier 15,
// COALESCE(NULL, 15) = 15 holds, while a contract of supplier 22 gives 22 = 15 and is left out.
// The name shown for such a contract is that of its type's supplier, and a contract with neither
// is dropped by the join.
QString SqlPesquisaContratosTitulo(qint64 fornecedor)
{
    // Formatting a qint64 can yield only digits and a minus sign, so nothing else can enter the
    // statement. One arg() call fills both places of %1.
    const QString s = QString::number(fornecedor);
    return QStringLiteral("SELECT /*PRG #4044*/ C.codigo_empresa \"Empresa\", C.id_contrato \"Contrato\","
                          " F.razao_social \"Fornecedor\", C.data \"Emissão\", C.data_vencimento \"Vencimento\","
                          " C.valor \"Valor\" FROM TORVA_FIN.contrato C, TORVA_FIN.tipo_contrato T, TORVA_MAT.fornecedor F"
                          " WHERE C.id_tipo_contrato = T.id_tipo_contrato"
                          " AND COALESCE(C.codigo_fornecedor, T.CODIGO_FORNECEDOR_TIT) = F.codigo_fornecedor"
                          " AND T.tipo IN ('FO','DP','CG') AND COALESCE(C.codigo_fornecedor, %1) = %1 ORDER BY C.id_contrato")
        .arg(s);
}

QString SqlPesquisaMatriculasTitulo(qint64 empresa)
{
    // The company is not tested on the enrolment itself but reached through its series and that
    // series' course, so an enrolment missing either link is not listed.
    return QStringLiteral("SELECT /*PRG #4044*/ M.Id_Matricula \"Matricula\", M.ano \"Ano\", M.id_pessoa_matriculada \"Código\","
                          " P.Nome \"Aluno\", M.Situacao \"Situação\" FROM torva_acad.matricula M, torva_acad.pessoa P,"
                          " torva_acad.serie S, torva_acad.curso C WHERE M.id_pessoa_matriculada = P.id_pessoa"
                          " AND M.Id_Serie = S.Id_Serie AND S.Id_Curso = C.id_curso AND C.Codigo_Empresa = %1"
                          " ORDER BY P.nome, M.ano")
        .arg(QString::number(empresa));
}

QString SqlPesquisaOrdensVendaTitulo()
{
    return QStringLiteral("SELECT /*PRG #7801*/ O.Descricao \"Descrição\", O.id_ordem_venda \"Nº Orden de Venda\","
                          " O.numero_referencia_frigorifico \"N° Ref. Frigorífico\","
                          " O.numero_referencia_cliente \"N° Ref. Cliente\" FROM TORVA_VEN.ordem_venda O");
}

QString SqlPesquisaFavorecidosTitulo(qint64 fornecedor)
{
    // F2 is the title's supplier, whose entity holds the accounts, and F is the payee named on
    // each account. The rows are accounts, so a payee with two of them appears twice under the
    // same code.
    return QStringLiteral("SELECT /*PRG #4044*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\","
                          " CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\", CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\","
                          " F.CGC \"CNPJ\" FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, TORVA_MAT.FORNECEDOR F,"
                          " TORVA_MAT.FORNECEDOR F2 WHERE F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"
                          " AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE AND F2.CODIGO_FORNECEDOR = %1")
        .arg(QString::number(fornecedor));
}

std::optional<cg::Refusal> VerificaEmpresaPermitida(qint64 empresa, const QString& foco)
{
    // The row's content is not used; finding one is the permission. The query is released at the
    // end of the condition.
    if (primeiraLinha(QStringLiteral("SELECT /*PRG #4044*/ * FROM TORVA.EMPRESAS_PERMITIDAS"
                                     " WHERE codigo_empresa = :codigo_empresa"),
                      {{"codigo_empresa", QVariant::fromValue(empresa)}}))
        return std::nullopt;
    return cg::Refusal::error(QStringLiteral("Empresa não permitida!"), foco);
}

QString RazaoSocialEmpresa(qint64 empresa)
{
    // Permission is not tested here: a company the user may not see still gives its name, so
    // VerificaEmpresaPermitida has to be asked separately.
    const auto q = primeiraLinha(QStringLiteral("SELECT /*PRG #4044*/ Razao_social FROM TORVA_FIS.EMPRESA"
                                                " WHERE codigo_empresa = :codigo_empresa"),
                                 {{"codigo_empresa", QVariant::fromValue(empresa)}});
    return q ? q->Fields(0).AsString() : QString();
}

QString DescricaoEspeciePermitida(const QString& codigoEspecie)
{
    // A blank code is answered without a query, so an empty result means either no code or no
    // permitted species; RecusaEspecieTitulo fits only the second case.
    if (codigoEspecie.trimmed().isEmpty())
        return {};
    // The stored code is compared as text, so letters typed by mistake find no row instead of
    // failing in a number conversion. The match is exact: "07" does not find a stored 7.
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ E.Descricao FROM TORVA_FIN.ESPECIE_TITULO E"
                       " WHERE CAST(E.Codigo_Especie AS text) = :codigo AND EXISTS (SELECT 1"
                       " FROM TORVA_FIN.ESPECIE_TITULO_USUARIO eu WHERE eu.id_especie_titulo = E.sequencial_especie_titulo"
                       " AND eu.usuario = UPPER(TRIM(USER)))"),
        {{"codigo", codigoEspecie.trimmed()}});
    return q ? q->Fields(0).AsString() : QString();
}

cg::Refusal RecusaEspecieTitulo()
{
    return cg::Refusal::information(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
                                    QStringLiteral("DBEdit15"));
}

std::optional<FornecedorTitulo> LeFornecedorTitulo(qint64 codigo)
{
    // Two different situations meet here. The WHERE clause tests the stored column, which must be
    // 'A', while the selected one is computed by SITUACAO_FORNECEDOR. A supplier stored as active
    // can therefore still come back as "B" and be refused by VerificaFornecedorTitulo.
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc,"
                       " TORVA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, tipo_pessoa, id_entidade"
                       " FROM TORVA_MAT.fornecedor WHERE codigo_fornecedor = :codigo_fornecedor AND situacao = 'A'"),
        {{"codigo_fornecedor", QVariant::fromValue(codigo)}});
    if (!q)
        return std::nullopt;
    FornecedorTitulo f;
    f.razaoSocial = texto(*q, "razao_social");
    f.cgc = texto(*q, "cgc");
    f.tipoPessoa = texto(*q, "tipo_pessoa");
    f.situacao = texto(*q, "situacao");
    // Without an entity the activity test is skipped and entidadeAtiva keeps its default of true,
    // so such a supplier is not refused as inactive.
    if (!q->FieldByName(QStringLiteral("id_entidade")).IsNull()) {
        f.idEntidade = q->FieldByName(QStringLiteral("id_entidade")).AsInteger();
        // EntidadeAtiva is handed the key as a double, which holds whole numbers exactly up to
        // 2^53; any nonzero answer counts as active.
        f.entidadeAtiva = EntidadeAtiva(static_cast<double>(*f.idEntidade)) != 0;
    }
    return f;
}

std::optional<cg::Refusal> VerificaFornecedorTitulo(const FornecedorTitulo& fornecedor)
{
    // The entity is judged before the block, so a supplier that is both inactive and blocked gets
    // only the error about the entity.
    if (fornecedor.idEntidade && !fornecedor.entidadeAtiva)
        return cg::Refusal::error(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o"
                                                 " Cadastro de Entidades! "),
                                  QStringLiteral("DBEdit2"));
    if (fornecedor.situacao == QLatin1String("B")) {
        cg::Refusal r = cg::Refusal::warning(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                                             QStringLiteral("DBEdit2"));
        r.caption = QStringLiteral("Fornecedor bloqueado");
        return r;
    }
    return std::nullopt;
}

QString NomeBancoTitulo(qint64 banco)
{
    const auto q = primeiraLinha(QStringLiteral("SELECT /*PRG #4044*/ Nome FROM TORVA_FIN.Banco WHERE Codigo_Banco = :banco"),
                                 {{"banco", QVariant::fromValue(banco)}});
    return q ? q->Fields(0).AsString() : QString();
}

QString DescricaoIndiceTitulo(qint64 indice)
{
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ Descricao FROM TORVA_FIN.indice WHERE codigo_indice = :codigo_indice"),
        {{"codigo_indice", QVariant::fromValue(indice)}});
    return q ? q->Fields(0).AsString() : QString();
}

QString CotacaoDiaTitulo(qint64 indice)
{
    // Date and rate come from one statement and both use the database's CURRENT_DATE, so they
    // belong to the same day even if the workstation's clock differs.
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ CURRENT_DATE AS dia,"
                       " torva_fin.valor_indice(:codigo_indice, CURRENT_DATE) AS cotacao"),
        {{"codigo_indice", QVariant::fromValue(indice)}});
    if (!q)
        return {};
    const cg::Field& cotacao = q->FieldByName(QStringLiteral("cotacao"));
    // A day without a rate still shows the date and the dash, followed by nothing. An existing
    // rate has three decimals, so 5.1 is shown with two zeros added.
    return cg::dateToStr(q->FieldByName(QStringLiteral("dia")).AsDate()) + QStringLiteral(" - ")
           + (cotacao.IsNull() ? QString() : cg::formatFloat(QStringLiteral("0.000"), cotacao.AsFloat()));
}

std::optional<cg::Refusal> VerificaContratoFornecedor(qint64 contrato, qint64 fornecedor)
{
    // A contract without a supplier passes, since COALESCE then compares :p_fornecedor with
    // itself; with supplier 15, a contract of supplier 22 is refused. The list of contract types
    // must stay the same as in SqlPesquisaContratosTitulo, or the lookup would offer contracts
    // that this check turns down.
    if (primeiraLinha(QStringLiteral("SELECT /*PRG #4044*/ C.id_contrato FROM TORVA_FIN.contrato C, TORVA_FIN.tipo_contrato T"
                                     " WHERE C.id_tipo_contrato = T.id_tipo_contrato AND T.tipo IN ('FO','DP','CG')"
                                     " AND C.id_contrato = :p_id_contrato"
                                     " AND COALESCE(C.codigo_fornecedor, :p_fornecedor) = :p_fornecedor"),
                      {{"p_id_contrato", QVariant::fromValue(contrato)}, {"p_fornecedor", QVariant::fromValue(fornecedor)}}))
        return std::nullopt;
    return cg::Refusal::warning(QStringLiteral("Este contrato não pertence a este fornecedor !"), QStringLiteral("DBEdit18"));
}

QString DescricaoOrdemVenda(const QString& idOrdemVenda)
{
    bool ok = false;
    // Empty text, letters, decimals and numbers beyond 64 bits all clear ok, and the function then
    // answers empty without asking the database.
    const qint64 id = idOrdemVenda.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #7801*/ Descricao FROM TORVA_VEN.ordem_venda WHERE id_ordem_Venda = :id"),
        {{"id", QVariant::fromValue(id)}});
    return q ? q->Fields(0).AsString() : QString();
}

std::optional<FavorecidoTitulo> LeFavorecidoTitulo(qint64 favorecido, qint64 fornecedor)
{
    // F is the payee and F2 the supplier whose entity owns the account. Ordering by the account's
    // key makes the choice repeatable: with accounts 31 and 48 for the same payee, 31 is taken
    // each time. The bank is an inner join, so an account whose bank code is not registered is
    // passed over.
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA,"
                       " CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO"
                       " FROM TORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, TORVA_MAT.FORNECEDOR F, TORVA_MAT.FORNECEDOR F2,"
                       " TORVA_FIN.BANCO B WHERE F.CODIGO_FORNECEDOR = :favorecido AND CCE.CODIGO_BANCO = B.CODIGO_BANCO"
                       " AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE"
                       " AND F2.CODIGO_FORNECEDOR = :fornecedor ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"),
        {{"favorecido", QVariant::fromValue(favorecido)}, {"fornecedor", QVariant::fromValue(fornecedor)}});
    if (!q)
        return std::nullopt;
    // The values are copied out because the query is released when the function returns.
    FavorecidoTitulo f;
    f.razaoSocial = texto(*q, "RAZAO_SOCIAL");
    f.cgc = texto(*q, "CGC");
    f.tipoPessoa = texto(*q, "TIPO_PESSOA");
    f.codigoBanco = texto(*q, "CODIGO_BANCO");
    f.nomeBanco = texto(*q, "NOME_BANCO");
    f.agencia = texto(*q, "AGENCIA");
    f.digitoAgencia = texto(*q, "DIGITO_AGENCIA");
    f.conta = texto(*q, "CONTA");
    f.digitoConta = texto(*q, "DIGITO_CONTA");
    f.tipoPessoaFavorecido = texto(*q, "TIPO_PESSOA_FAVORECIDO");
    return f;
}

cg::Refusal RecusaFavorecido()
{
    return cg::Refusal::warning(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), QStringLiteral("edtFavorecido"));
}

std::vector<CampoTexto> CamposFavorecido(const std::optional<FavorecidoTitulo>& f)
{
    // Without a payee only the five displayed columns are listed, with empty texts. The six
    // columns ending in CCE are absent from the list, so a caller that walks it does not touch
    // them.
    if (!f)
        return {{"RAZAO_FAVORECIDO", {}}, {"CGC_FAVORECIDO", {}}, {"BANCO_FAV", {}}, {"CODIGO_AGENCIA_FAV", {}},
                {"CONTA_CORRENTE_FAV", {}}};
    const QString traco = QStringLiteral("-");
    // The first columns carry joined texts for display and the later ones the separate parts.
    // Agency 1234 with digit 5 becomes "1234-5", and with an empty digit "1234-", as the dash is
    // added regardless. The column names are string literals, so the pointers stay valid after the
    // return.
    return {{"RAZAO_FAVORECIDO", f->razaoSocial},
            {"CGC_FAVORECIDO", f->cgc},
            {"BANCO_FAV", f->codigoBanco + traco + f->nomeBanco},
            {"CODIGO_AGENCIA_FAV", f->agencia + traco + f->digitoAgencia},
            {"CONTA_CORRENTE_FAV", f->conta + traco + f->digitoConta},
            {"CODIGO_BANCO_FAVORECIDO_CCE", f->codigoBanco},
            {"TIPO_PESSOA_FAVORECIDO_CCE", f->tipoPessoaFavorecido},
            {"CONTA_FAVORECIDO_CCE", f->conta},
            {"DIGITO_CONTA_FAVORECIDO_CCE", f->digitoConta},
            {"AGENCIA_FAVORECIDO_CCE", f->agencia},
            {"DIGITO_AGENCIA_CCE", f->digitoAgencia}};
}

QString MascaraDocumento(const QString& tipoPessoa)
{
    // The CASE has no ELSE, so a person type other than an exact 'J' or 'F' gives a null mask.
    const auto q = primeiraLinha(QStringLiteral("SELECT /*PRG #4044*/ CASE :TIPO_ENTIDADE WHEN 'J' THEN C.MASCARA_CNPJ"
                                                " WHEN 'F' THEN C.MASCARA_CPF END AS MASCARA FROM TORVA.CONFIG_TORVA C"),
                                 {{"TIPO_ENTIDADE", tipoPessoa}});
    return q ? q->Fields(0).AsString() : QString();
}

std::optional<LocalCobranca> LeLocalCobranca(qint64 empresa)
{
    // The row is chosen by the title's company and the connected user together, with the user's
    // name compared without regard to case.
    const auto q = primeiraLinha(
        QStringLiteral("SELECT /*PRG #4044*/ p.codigo_empresa_local, e.razao_social"
                       " FROM TORVA_FIN.PARAMETRO_LOCAL_COBRANCA p, TORVA_FIS.EMPRESA e"
                       " WHERE p.codigo_empresa_local = e.codigo_empresa AND p.codigo_empresa = :codigo_empresa"
                       " AND UPPER(p.usuario) = UPPER(USER)"),
        {{"codigo_empresa", QVariant::fromValue(empresa)}});
    if (!q)
        return std::nullopt;
    // Fields are read by position, so the local company's code must stay first in the SELECT and
    // the name second.
    return LocalCobranca{q->Fields(0).AsInteger(), q->Fields(1).AsString()};
}

DefinicaoLocalCobranca DefineLocalCobranca(const QString& origem, bool inserindo, qint64 empresaLocalAtual,
                                           const std::optional<LocalCobranca>& linha)
{
    DefinicaoLocalCobranca d;
    // Any other origin gets the defaults back: nothing applies, nothing is written and the field
    // stays free.
    if (origem != QLatin1String("M"))
        return d;
    d.aplica = true;
    // The lock depends only on whether a row exists, not on whether it is written. A stored title
    // with local company 3 and a row naming 7 keeps 3, yet its field is locked.
    d.habilitaLocal = !linha;
    // Zero stands for a title without a local company. A title being inserted takes the row even
    // when a local company is already filled in.
    if (linha && (inserindo || empresaLocalAtual == 0))
        d.escreve = linha;
    return d;
}
