/*
 * Keeps an order's environmental monitoring requests in ORDEM_COMPRA_MONITORAMENTO in step with
 * the monitoring service. A button press or a row refresh first rewrites the order's properties in
 * CLAUSULA_IN, then lists the request rows newest first, and from them either consults a request
 * already open or sends a new one. The service is called outside any transaction opened here; its
 * answer is checked first and then written in one transaction. What the window needs back, a
 * refusal, the priority or a monitoring number for the main or receiving property, travels in the
 * returned result. The SQL builders and the binder of the order's parameters are shared with
 * callers that list the same rows.
 */
#include "purchase_orders/core/U_OrdemCompraMonitoramento.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QRegularExpression>
#include <vector>

namespace {

// Two separate sets of CLAUSULA_IN rows: 25 holds the order's properties and is refilled before
// each listing here, 26 holds the properties of the button pressed. Mixing them would let one fill
// erase the other.
constexpr int kChaveSolicitacoes = 25;
constexpr int kChavePropriedades = 26;

// Select list shared by both statements. Its last line carries no comma, so a caller may add the
// FROM directly or append a comma and more columns.
QStringList colunasMonitoramento()
{
    // Neither CASE has an ELSE, so a state outside 0 to 3 shows a NULL description while its code
    // still comes through.
    return {
        QStringLiteral("SELECT M.ID_ORDEM_COMPRA_MONITORAMENTO, M.ID_ORDEM_COMPRA_GADO, M.ID_SOLICITACAO, M.DATA_SOLICITACAO,"),
        QStringLiteral("       M.DATA_CONCLUSAO, M.SITUACAO_SOLICITACAO,"),
        QStringLiteral("       CASE M.SITUACAO_SOLICITACAO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Em Análise'"),
        QStringLiteral("            WHEN 2 THEN 'Respondida' WHEN 3 THEN 'Dados Insuficientes' END DESCRICAO_SOLICITACAO,"),
        QStringLiteral("       M.ID_MONITORAMENTO, M.USUARIO_SOLICITACAO, M.SITUACAO_MONITORAMENTO,"),
        QStringLiteral("       CASE M.SITUACAO_MONITORAMENTO WHEN 0 THEN 'Em Aberto' WHEN 1 THEN 'Liberado'"),
        QStringLiteral("            WHEN 2 THEN 'Alerta' WHEN 3 THEN 'Bloqueado' END DESCRICAO_MONITORAMENTO,"),
        QStringLiteral("       M.MENSAGEM, M.BIOMA, M.LATITUDE, M.LONGITUDE, M.COORDENADAS_ALTERADAS, M.PARECER,"),
        QStringLiteral("       M.TIPO_MONITORAMENTO, M.DATA_MONITORAMENTO, M.ANOTACOES, M.STATUS, M.LATITUDE_DECIMAL,"),
        QStringLiteral("       M.LONGITUDE_DECIMAL, M.ID_SMBA, M.COMERCIALIZACAO, M.DATA_CADASTRO_PARTIDA,"),
        QStringLiteral("       M.USUARIO_ALTERACAO_PERTIDA, M.BLOCKCHAINHASH, M.ANALISE_CARTOGRAFICA_COMPL,"),
        QStringLiteral("       M.ANALISE_CARTOGRAFICA_PARECER, M.LINK_PDF_RESULTADO, M.ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("       PR.DESCRICAO PROPRIEDADE_RURAL, E.NOME PECUARISTA"),
    };
}

// Left joins keep a request in the list when its property, or the property's owner, is not found.
// The pieces form one line of SQL, so the leading spaces keep the words apart.
const QString kJuncoes = QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M"
                                        "  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL"
                                        "  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE");

// A request row as the actions read it.
struct Linha {
    // Ids are read and bound as doubles, which hold whole numbers exactly up to 2^53.
    qint64 id = 0;
    bool temOrdem = false;
    QString idSolicitacao;
    // Unset for a NULL state, which must stay distinct from 0, "Em Aberto".
    std::optional<int> situacao;
    QString idMonitoramento;
    double idPropriedade = 0;
    // Computed by the SQL against the order's present properties, not stored in the row. If main
    // and receiving are the same property both flags are true, and the code that fills the numbers
    // tests this one first.
    bool principal = false;
    bool recebimento = false;
};

// Returns the rows in the statement's order, highest id first. SolicitaMonitoramento depends on
// it: the first row it meets for a property is the newest.
std::vector<Linha> leLinhas(const OrdemMonitoramento& ordem)
{
    auto q = ConsultaOrdemCompra(SqlOrdemCompraMonitoramento());
    ParametrosOrdemCompraMonitoramento(*q, ordem);
    q->Open();
    std::vector<Linha> linhas;
    for (q->First(); !q->Eof(); q->Next()) {
        Linha l;
        l.id = qint64(q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).AsFloat());
        l.temOrdem = !q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).IsNull();
        l.idSolicitacao = q->FieldByName(QStringLiteral("ID_SOLICITACAO")).AsString().trimmed();
        // Without this test a NULL state could be taken for an open request and lead to a consult.
        if (!q->FieldByName(QStringLiteral("SITUACAO_SOLICITACAO")).IsNull())
            l.situacao = int(q->FieldByName(QStringLiteral("SITUACAO_SOLICITACAO")).AsInteger());
        l.idMonitoramento = q->FieldByName(QStringLiteral("ID_MONITORAMENTO")).AsString().trimmed();
        l.idPropriedade = q->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsFloat();
        l.principal = q->FieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).AsInteger() == 1;
        l.recebimento = q->FieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO")).AsInteger() == 1;
        linhas.push_back(l);
    }
    return linhas;
}

// The property's rural-registry number; a refusal when it has none.
std::optional<QString> carDaPropriedade(double idPropriedade)
{
    const QString car = BuscaValor(QStringLiteral("TORVA_PEC.PROPRIEDADE_RURAL"), QStringLiteral("NUMERO_CAR"),
                                   QStringLiteral("ID_PROPRIEDADE_RURAL"), {}, idPropriedade)
                            .toString()
                            .trimmed();
    // A number made only of blanks counts as missing, since the value was trimmed. Callers turn
    // the empty result into semCar().
    if (car.isEmpty())
        return std::nullopt;
    return car;
}

// One warning for both paths, consult and new request, so that the user is sent to the property's
// record either way.
cg::Refusal semCar()
{
    return cg::Refusal::warning(
        QStringLiteral("É Necessário informar o número do car, verifique o cadastro da propriedade rural!"));
}

// Goes through a whole number because QString::number on a double keeps six significant digits:
// 1234567 would become "1.23457e+06" instead of "1234567".
QString texto(double valor)
{
    return QString::number(qint64(valor));
}

// A code of the service as a number; empty or not a number: NULL.
QVariant codigo(const QString& valor)
{
    bool ok = false;
    // " 2 " gives 2; "2.0", "2a" or a number too large for an int gives NULL.
    const int n = valor.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

// An invalid date-time becomes a null variant, which liga binds as NULL.
QVariant data(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The monitoring id of the result: NULL when empty; a refusal when it is not a whole number, as
// the column holds numbers only.
std::optional<QVariant> idMonitoramento(const TMonitoramento& m, std::optional<cg::Refusal>* recusa)
{
    // Three outcomes: no optional means refused, with the reason in recusa; an optional holding a
    // null variant means no id yet; otherwise the digits. Callers must test the optional before
    // using its value.
    const QString id = m.monitoramento.trimmed();
    if (id.isEmpty())
        return QVariant();
    // Up to 30 digits are accepted, more than a 64-bit integer can hold (19 digits), so the id
    // stays a text from here to the bind.
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,30}$"));
    if (!inteiro.match(id).hasMatch()) {
        *recusa = cg::Refusal::error(QStringLiteral("O monitoramento retornou uma identificação inválida: ") + id);
        return std::nullopt;
    }
    return QVariant(id);
}

// Binds by the variant's own type. Anything that is not null, a date-time or an int goes as text,
// which is why the double ids are bound with setAsFloat instead of passing through here.
void liga(cg::Query& q, const QString& nome, const QVariant& valor)
{
    cg::Param& p = q.ParamByName(nome);
    // Tested first: a null variant matches neither type below and would otherwise be bound as an
    // empty text.
    if (valor.isNull())
        p.Clear();
    else if (valor.typeId() == QMetaType::QDateTime)
        p.setAsDateTime(valor.toDateTime());
    else if (valor.typeId() == QMetaType::Int)
        p.setAsInteger(valor.toInt());
    else
        p.setAsString(valor.toString());
}

// The result's columns beside the request's own, in the statements' order.
const char* const kColunasResultado[] = {
    "DATA_CONCLUSAO", "ID_MONITORAMENTO", "SITUACAO_MONITORAMENTO", "BIOMA", "LATITUDE", "LONGITUDE",
    "COORDENADAS_ALTERADAS", "PARECER", "TIPO_MONITORAMENTO", "DATA_MONITORAMENTO", "ANOTACOES", "STATUS",
    "LATITUDE_DECIMAL", "LONGITUDE_DECIMAL", "ID_SMBA", "COMERCIALIZACAO", "DATA_CADASTRO_PARTIDA",
    "USUARIO_ALTERACAO_PERTIDA", "BLOCKCHAINHASH", "ANALISE_CARTOGRAFICA_COMPL", "ANALISE_CARTOGRAFICA_PARECER",
    "LINK_PDF_RESULTADO",
};

// Values go by position with kColunasResultado: index 1 is ID_MONITORAMENTO and takes idMonit,
// index 2 is SITUACAO_MONITORAMENTO and takes the status as a number. Adding, removing or moving a
// column means the same change in both lists, or values land in the wrong columns.
QList<QVariant> valoresResultado(const TMonitoramento& m, const QVariant& idMonit)
{
    // An empty text from the service is stored as NULL.
    const auto t = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    return {data(m.data_conclusao), idMonit, codigo(m.status_monitoramento), t(m.bioma), t(m.latitude),
            t(m.longitude), t(m.coordenadas_alteradas), t(m.parecer), t(m.tipo_monitoramento),
            data(m.data_monitoramento), t(m.anotacoes), t(m.status), t(m.latitudeDecimal), t(m.longitudeDecimal),
            t(m.id_smba), t(m.nao_teve_comercializacao), data(m.data_cadastro_partida), t(m.user_alteracao_partida),
            t(m.blockChainHash), t(m.analise_cartografica_complemento), t(m.analise_cartografica_parecer), t(m.pdf)};
}

// The client receives a pointer to the context's questions so it can speak to the user itself; the
// context must therefore outlive it.
std::unique_ptr<IMonitoramento> cliente(ContextoMonitoramento& c)
{
    return CriaMonitoramento(cg::Database::require(QStringLiteral("Data_Base")), &c.perguntas);
}

// The consult of a request row: the request's columns, and with an answer every result column.
ResultadoMonitoramento consulta(const OrdemMonitoramento& ordem, const Linha& linha, ContextoMonitoramento& c,
                                bool resultadoCompleto)
{
    // The result starts empty, and returning it so tells the caller that there is nothing to show
    // or fill in.
    ResultadoMonitoramento r;
    const auto car = carDaPropriedade(linha.idPropriedade);
    if (!car) {
        r.recusa = semCar();
        return r;
    }
    TMonitoramento m;
    {
        // The inner block destroys the client as soon as the answer is in, before the transaction
        // below begins.
        const auto api = cliente(c);
        // Passing the row's own request id makes this a follow-up of that request;
        // SolicitaMonitoramento passes an empty one to open a new request.
        m = api->obterMonitoramento(*car, c.parametros.niceplanetCodigoUnidade, QString::number(ordem.idOrdem),
                                    linha.idSolicitacao, true, ordem.prioridade, QStringLiteral(" "),
                                    texto(linha.idPropriedade));
    }
    // Without a request id in the answer nothing is written and the row keeps its former state.
    if (m.idSolicitacao.trimmed().isEmpty())
        return r;   // the client told the user why
    // "2" is "Respondida" in the list's descriptions. Only then are the result columns written and
    // a monitoring number handed back.
    const bool respondida = m.status_solicitacao.trimmed() == QLatin1String("2");
    QVariant idMonit;
    if (respondida) {
        // A malformed id leaves before the update, so the row is not marked as answered without
        // its number.
        const auto id = idMonitoramento(m, &r.recusa);
        if (!id)
            return r;
        idMonit = *id;
    }
    // These four are written whatever the state. COALESCE gives the order to a row that was
    // requested without one and leaves an order already stored untouched.
    QStringList sets = {QStringLiteral("SITUACAO_SOLICITACAO = :SITUACAO_SOLICITACAO"),
                        QStringLiteral("ID_SOLICITACAO = :ID_SOLICITACAO"), QStringLiteral("MENSAGEM = :MENSAGEM"),
                        QStringLiteral("ID_ORDEM_COMPRA_GADO = COALESCE(ID_ORDEM_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO)")};
    if (respondida) {
        // The buttons ask for the full result; a refresh of a single row writes only the
        // conclusion date, the monitoring id and its state, leaving the other result columns as
        // stored.
        if (resultadoCompleto) {
            // Each name becomes its own parameter, as in "BIOMA = :BIOMA", so the binding loop
            // below can find it by column name.
            for (const char* col : kColunasResultado)
                sets << QLatin1String(col) + QStringLiteral(" = :") + QLatin1String(col);
        } else {
            for (const char* col : {"DATA_CONCLUSAO", "ID_MONITORAMENTO", "SITUACAO_MONITORAMENTO"})
                sets << QLatin1String(col) + QStringLiteral(" = :") + QLatin1String(col);
        }
    }
    EmTransacao([&] {
        auto q = ConsultaOrdemCompra({QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET ") + sets.join(QStringLiteral(", ")),
                                      QStringLiteral(" WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :ID")});
        liga(*q, QStringLiteral("SITUACAO_SOLICITACAO"), codigo(m.status_solicitacao));
        liga(*q, QStringLiteral("ID_SOLICITACAO"), m.idSolicitacao.trimmed());
        liga(*q, QStringLiteral("MENSAGEM"), m.smessage.isEmpty() ? QVariant() : QVariant(m.smessage));
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem.idOrdem));
        q->ParamByName(QStringLiteral("ID")).setAsFloat(double(linha.id));
        if (respondida) {
            const QList<QVariant> valores = valoresResultado(m, idMonit);
            // One loop serves both forms of the statement. The short one has parameters for
            // indexes 0 to 2 only, and FindParam skips the rest; the full one binds the whole
            // list.
            for (int i = 0; i < int(std::size(kColunasResultado)); ++i) {
                const QString col = QLatin1String(kColunasResultado[i]);
                if (q->ParamsList().FindParam(col))
                    liga(*q, col, valores[i]);
            }
        }
        q->ExecSQL();
    });
    // Reached after the transaction, so the number goes back only once the row has been written.
    // An answer without an id gives no number.
    if (respondida && !idMonit.isNull()) {
        // The property's own number field takes the answer; a property that is neither the main
        // nor the receiving one any more fills neither.
        if (linha.principal)
            r.numeroPrincipal = idMonit.toString();
        else if (linha.recebimento)
            r.numeroRecebimento = idMonit.toString();
    }
    return r;
}

} // namespace

// Needs the order's parameters and its state. With the integration off but the number mandatory (0
// and 1), the number panel shows while integracao stays false.
VisibilidadeMonitoramento RegraMonitoramento(const ParametrosOrdemCompra& p, const QString& situacao)
{
    VisibilidadeMonitoramento v;
    v.integracao = p.utilizaIntegracaoNiceplanet == 1;
    v.painelNumero = v.integracao || p.obrigatNumeroMonitoramento == 1;
    const QString s = situacao.trimmed();
    // A blank state, as on an order not yet saved, counts like "PE"; in any other state the
    // numbers are locked.
    v.numerosHabilitados = s.isEmpty() || s == QLatin1String("PE");
    return v;
}

// Lists the order's own requests plus those without an order for its main or receiving property.
// For order 10 with properties 5 and 7, an orderless row of 5 appears; one of property 8, or a row
// of property 5 under order 11, does not.
QStringList SqlOrdemCompraMonitoramento()
{
    QStringList sql = colunasMonitoramento();
    // The shared list ends without a comma, and two more columns follow.
    sql.last() += QLatin1Char(',');
    // Both flags come from the bound properties, so changing a property on the order changes them
    // at the next opening. The property names recur in the WHERE, and
    // ParametrosOrdemCompraMonitoramento sets each once by name.
    sql << QStringLiteral("       CASE WHEN M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL THEN 1 ELSE 0 END PROPRIEDADE_PRINCIPAL,")
        << QStringLiteral("       CASE WHEN M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL_RECEB THEN 1 ELSE 0 END PROPRIEDADE_RECEBIMENTO")
        << kJuncoes
        << QStringLiteral(" WHERE M.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")
        << QStringLiteral("    OR (M.ID_ORDEM_COMPRA_GADO IS NULL")
        << QStringLiteral("        AND M.ID_PROPRIEDADE_RURAL IN (:ID_PROPRIEDADE_RURAL, :ID_PROPRIEDADE_RURAL_RECEB))")
        << QStringLiteral(" ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC");
    return sql;
}

// Finds requests by monitoring id, whatever their order. It lacks the two property flags, so
// leLinhas cannot read its rows.
QStringList SqlMonitoramento()
{
    QStringList sql = colunasMonitoramento();
    sql << kJuncoes << QStringLiteral(" WHERE M.ID_MONITORAMENTO = :ID_MONITORAMENTO")
        << QStringLiteral(" ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC");
    return sql;
}

// Must run before the query is opened. It fits only SqlOrdemCompraMonitoramento, whose three
// parameters it fills.
void ParametrosOrdemCompraMonitoramento(cg::Query& q, const OrdemMonitoramento& ordem)
{
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem.idOrdem));
    q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(ordem.idPropriedade);
    q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).setAsFloat(ordem.idPropriedadeReceb);
}

namespace {

// The statements of LimpaClausulaIn and InsereClausulaIn (a number) for the key.
std::vector<std::unique_ptr<cg::Query>> comandosClausula(const OrdemMonitoramento& ordem)
{
    // Only builds and binds the statements; the caller runs them, in this order.
    std::vector<std::unique_ptr<cg::Query>> c;
    // The delete comes first so that properties left from an earlier fill do not join this
    // order's.
    c.push_back(ConsultaBanco({QStringLiteral("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave")}));
    c.back()->ParamByName(QStringLiteral("Chave")).setAsInteger(kChaveSolicitacoes);
    const auto insere = [&](double propriedade) {
        c.push_back(ConsultaBanco({QStringLiteral("INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )")}));
        c.back()->ParamByName(QStringLiteral("CHAVE")).setAsInteger(kChaveSolicitacoes);
        c.back()->ParamByName(QStringLiteral("DADOS")).setAsFloat(propriedade);
    };
    insere(ordem.idPropriedade);
    // Zero means the order has no receiving property, and then a single row is inserted.
    if (ordem.idPropriedadeReceb != 0)
        insere(ordem.idPropriedadeReceb);
    return c;
}

} // namespace

// Opens no transaction of its own. The delete must run ahead of the inserts, or it would remove
// the rows just added.
void PreencheClausulaMonitoramento(const OrdemMonitoramento& ordem)
{
    for (const std::unique_ptr<cg::Query>& c : comandosClausula(ordem))
        c->ExecSQL();
}

QString TextoBotaoMonitoramento(bool pendente)
{
    return pendente ? QStringLiteral("Consultar Monitoramento") : QStringLiteral("Solicitar Monitoramento");
}

// Handles all three buttons. The main and receiving ones may end in a consult of the open request;
// otherwise the user is asked for priority, note and property, and a new request is sent and
// stored.
ResultadoMonitoramento SolicitaMonitoramento(const OrdemMonitoramento& ordem, BotaoMonitoramento botao,
                                             ContextoMonitoramento& c)
{
    PreencheClausulaMonitoramento(ordem);
    // Read before the service is called and used twice: to find an open request, and later to
    // choose which rows the new one replaces.
    const std::vector<Linha> linhas = leLinhas(ordem);

    // Cleared on each press, so that key 26 ends up with both properties for a new request and
    // with the button's own property otherwise.
    LimpaClausulaIn(kChavePropriedades);
    // Stays 0 for a new request, which skips the search below.
    double escolhida = 0;
    switch (botao) {
    case BotaoMonitoramento::NovaSolicitacao:
        InsereClausulaIn(kChavePropriedades, ordem.idPropriedade);
        if (ordem.idPropriedadeReceb != 0)
            InsereClausulaIn(kChavePropriedades, ordem.idPropriedadeReceb);
        break;
    case BotaoMonitoramento::Principal:
        InsereClausulaIn(kChavePropriedades, ordem.idPropriedade);
        escolhida = ordem.idPropriedade;
        break;
    case BotaoMonitoramento::Recebimento:
        InsereClausulaIn(kChavePropriedades, ordem.idPropriedadeReceb);
        escolhida = ordem.idPropriedadeReceb;
        break;
    }

    // The chosen property's newest request decides between a consult and a new request.
    if (botao != BotaoMonitoramento::NovaSolicitacao) {
        for (const Linha& l : linhas) {
            if (l.idPropriedade != escolhida)
                continue;
            // State 0 or 1 with a request id is still running and is consulted. States 2 and 3, a
            // NULL state or a missing id fall through to a new request.
            if (l.situacao && (*l.situacao == 0 || *l.situacao == 1) && !l.idSolicitacao.isEmpty())
                return consulta(ordem, l, c, true);
            // Only the newest row counts: if it is answered, an older one still open does not stop
            // a new request.
            break;
        }
    }

    ResultadoMonitoramento r;
    // The order's priority is only the starting choice; anything but "1" starts as 0.
    c.prioridade.definePrioridade(ordem.prioridade.trimmed() == QLatin1String("1") ? 1 : 0);
    // When this returns false the empty result goes back, with nothing sent and no request row
    // changed.
    if (!c.prioridade.solicita())
        return r;
    const QString prioridade = c.prioridade.prioridade();
    // Set before the later checks, so the chosen priority reaches the caller even if the request
    // is then refused or fails.
    r.prioridade = prioridade.trimmed() == QLatin1String("1") ? 1 : 0;
    const QString observacao = c.prioridade.observacao();
    // The property comes from what was chosen in the prompt, not from the button, so the registry
    // number is looked up for this one.
    const double propriedade = c.prioridade.idPropriedadeRural().toDouble();
    const auto car = carDaPropriedade(propriedade);
    if (!car) {
        r.recusa = semCar();
        return r;
    }
    TMonitoramento m;
    {
        const auto api = cliente(c);
        m = api->obterMonitoramento(*car, c.parametros.niceplanetCodigoUnidade, QString::number(ordem.idOrdem), QString(),
                                    true, prioridade, observacao, texto(propriedade));
    }
    // Both the id and the state are required, as a row missing either could not be followed up by
    // the buttons.
    if (m.idSolicitacao.trimmed().isEmpty() || m.status_solicitacao.trimmed().isEmpty())
        return r;   // failed: the client told the user; the row without ids stays
    QVariant idMonit;
    // The id is checked before the transaction; a bad one leaves the existing rows in place.
    if (m.status_solicitacao.trimmed() == QLatin1String("2")) {
        const auto id = idMonitoramento(m, &r.recusa);
        if (!id)
            return r;
        idMonit = *id;
    }
    // Delete and insert share the transaction, so the old row does not disappear unless the new
    // one is stored.
    EmTransacao([&] {
        // The property's row that never got a request or monitoring id gives way to the new one.
        for (const Linha& l : linhas) {
            // A row holding either id is history and stays. The loop does not stop at the first
            // match, so several rows without ids are all removed.
            if (l.idPropriedade != propriedade || !l.idSolicitacao.isEmpty() || !l.idMonitoramento.isEmpty())
                continue;
            auto d = ConsultaOrdemCompra({QStringLiteral("DELETE FROM TORVA_PEC.ORDEM_COMPRA_MONITORAMENTO"),
                                          QStringLiteral(" WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :ID")});
            d->ParamByName(QStringLiteral("ID")).setAsFloat(double(l.id));
            d->ExecSQL();
        }
        QStringList colunas = {QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), QStringLiteral("ID_ORDEM_COMPRA_GADO"),
                               QStringLiteral("ID_SOLICITACAO"), QStringLiteral("DATA_SOLICITACAO"),
                               QStringLiteral("SITUACAO_SOLICITACAO"), QStringLiteral("USUARIO_SOLICITACAO"),
                               QStringLiteral("MENSAGEM"), QStringLiteral("ID_PROPRIEDADE_RURAL")};
        // Eight columns of the request plus the 22 of the result. The markers are built from the
        // same list, so names and values keep the same order.
        for (const char* col : kColunasResultado)
            colunas << QLatin1String(col);
        QStringList marcas;
        for (const QString& col : colunas)
            marcas << QLatin1Char(':') + col;
        auto q = ConsultaOrdemCompra({QStringLiteral("INSERT INTO TORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                      QStringLiteral("VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')')});
        // The key comes from the sequence, which also makes the new row the first of its property
        // in the next descending list.
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))
            .setAsFloat(ProximoSequencial(QStringLiteral("torva_pec.sq_ordem_compra_monitoramento")));
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem.idOrdem));
        liga(*q, QStringLiteral("ID_SOLICITACAO"), m.idSolicitacao.trimmed());
        // Takes the database server's time, so requests from different workstations share one
        // clock.
        q->ParamByName(QStringLiteral("DATA_SOLICITACAO")).setAsDateTime(DataHoraServidor());
        liga(*q, QStringLiteral("SITUACAO_SOLICITACAO"), codigo(m.status_solicitacao));
        liga(*q, QStringLiteral("USUARIO_SOLICITACAO"), UsuarioBanco());
        liga(*q, QStringLiteral("MENSAGEM"), m.smessage.isEmpty() ? QVariant() : QVariant(m.smessage));
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propriedade);
        const QList<QVariant> valores = valoresResultado(m, idMonit);
        // No FindParam test is needed here, as the insert names every result column. For a request
        // not yet answered idMonit is null and the monitoring id is stored as NULL.
        for (int i = 0; i < int(std::size(kColunasResultado)); ++i)
            liga(*q, QLatin1String(kColunasResultado[i]), valores[i]);
        q->ExecSQL();
    });
    return r;
}

// Refreshes one listed row. The row is looked up again in the order's current list, so its
// property flags and request id are fresh rather than taken from the window.
ResultadoMonitoramento AtualizaSolicitacaoMonitoramento(const OrdemMonitoramento& ordem, qint64 idLinha,
                                                        ContextoMonitoramento& c)
{
    PreencheClausulaMonitoramento(ordem);
    for (const Linha& l : leLinhas(ordem)) {
        if (l.id != idLinha)
            continue;
        // A row without a request id has nothing to ask the service about.
        if (l.idSolicitacao.isEmpty())
            return {};
        ResultadoMonitoramento r = consulta(ordem, l, c, false);
        // A refusal or a number ends it here. A request still open, a failed call, or a property
        // that is no longer the main or receiving one goes on to the stored answer.
        if (r.recusa || r.numeroPrincipal || r.numeroRecebimento)
            return r;
        // An answer stored before (by another consult) still reaches the order.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT MAX(O.ID_MONITORAMENTO) ID_MONITORAMENTO"),
                                      QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_MONITORAMENTO O"),
                                      QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM AND O.ID_SOLICITACAO = :ID_SOLICITACAO")});
        // The consult gives the order to a row that had none, so a row listed without an order can
        // be found by this filter once its update has run.
        q->ParamByName(QStringLiteral("ID_ORDEM")).setAsFloat(double(ordem.idOrdem));
        q->ParamByName(QStringLiteral("ID_SOLICITACAO")).setAsString(l.idSolicitacao);
        q->Open();
        // MAX without GROUP BY returns one row even when nothing matches, so the field is read
        // without testing Eof; blank means no answer is stored.
        const QString id = q->FieldByName(QStringLiteral("ID_MONITORAMENTO")).AsString().trimmed();
        if (!id.isEmpty()) {
            if (l.principal)
                r.numeroPrincipal = id;
            else if (l.recebimento)
                r.numeroRecebimento = id;
        }
        return r;
    }
    // The row is no longer in the order's list, for instance because a new request replaced it;
    // the caller gets an empty result.
    return {};
}
