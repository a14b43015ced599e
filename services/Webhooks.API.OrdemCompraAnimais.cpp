/*
 * Builds the JSON document of one cattle purchase order and posts it to the webhook API. An order
 * id is bound to three member queries (head, payment terms, items), they are opened together, and
 * their rows become a head object with the order nested under "dados". The steps share those
 * queries as state, so the order is fixed: bind, open, then build, which closes them again. One
 * entry point returns the document and lets errors through; the other first checks that the
 * resource is enabled, sends the document and turns failures while building or sending into the
 * returned text.
 */
#include "services/Webhooks.API.OrdemCompraAnimais.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/RoundTrips.h"

#include <cmath>

namespace {

const QString kApi = QStringLiteral("VellumorWebhooks");
// Serves both as the name looked up in the API's registry and as the "documento" value of the JSON
// head, so changing it affects the lookup and what the receiver reads.
const QString kRecurso = QStringLiteral("OrdemCompraAnimais");

// One row as a JSON object, keyed by the lower-case column names, each value by the column's
// type: numbers (NULL as 0), dates as "yyyy-mm-dd hh:nn:ss" (NULL as null), texts (NULL as "").
TJson objetoDaLinha(const cg::Query& q)
{
    // Keys keep the column order of the SELECT, because TJson is an ordered object. The column
    // aliases are therefore the field names of the document: renaming one in the SQL changes what
    // is sent, and two equal aliases would leave one key holding the later value.
    TJson objeto = TJson::object();
    for (int i = 0; i < q.FieldCount(); ++i) {
        const cg::Field& f = q.Fields(i);
        const std::string chave = f.FieldName().toLower().toStdString();
        switch (f.DataType()) {
        case cg::ftInteger:
        case cg::ftFloat:
        case cg::ftBoolean: {
            // Integers and booleans also pass through a double, so a quantity of 10 is held as
            // 10.0 and JsonCompacto writes it as 10. Since NULL becomes 0, the receiver cannot
            // tell a missing number from a real zero.
            const double valor = f.IsNull() ? 0.0 : f.AsFloat();
            // JSON has no NaN nor infinity: such a value is refused before anything is sent.
            if (!std::isfinite(valor))
                throw cg::Error(QStringLiteral("O campo \"%1\" da Ordem de Compra Animais tem um valor numérico "
                                               "inválido (%2): o documento não foi enviado.")
                                    .arg(QString::fromStdString(chave),
                                         std::isnan(valor) ? QStringLiteral("NaN")
                                                           : valor > 0 ? QStringLiteral("Infinity")
                                                                       : QStringLiteral("-Infinity")));
            objeto[chave] = valor;
            break;
        }
        // The zeros in the format are literal text, giving a pure date the same shape as a
        // timestamp: 5 March 2024 becomes "2024-03-05 00:00:00".
        case cg::ftDate:
            objeto[chave] = f.IsNull() ? TJson() : TJson(f.AsDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
            break;
        // Case matters in this format: MM is the month and mm the minutes, and hh without an AM/PM
        // mark runs from 00 to 23.
        case cg::ftDateTime:
            objeto[chave] = f.IsNull() ? TJson() : TJson(f.AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
            break;
        default:
            objeto[chave] = f.AsString().toStdString();
            break;
        }
    }
    return objeto;
}

// Rewinds the query before reading, so the result does not depend on where the cursor stood, and
// leaves it at the end. An empty query gives an empty array.
TJson linhas(cg::Query& q)
{
    TJson lista = TJson::array();
    for (q.First(); !q.Eof(); q.Next())
        lista.push_back(objetoDaLinha(q));
    return lista;
}

} // namespace

// Sets up the SQL texts and the event handler without reading anything; the order id is bound
// later by preparaDocumento, so one object can serve several orders in turn.
TOrdemCompraAnimais::TOrdemCompraAnimais(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("OrdemCompraAnimais"));
    for (cg::Query* q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal})
        q->setDatabaseName(QStringLiteral("Data_Base"));

    // The head. The purchasing parameters of the order's company must exist; the monitoring id is
    // the newest of the order's own property that has one, else the newest of any property.
    TDadosOrdemCompraAnimais.SQL().setLines({
        QStringLiteral("SELECT c.codigo_empresa \"codigo_empresa\","),
        QStringLiteral("       CAST(c.id_ordem_compra_gado AS varchar) \"documento\","),
        QStringLiteral("       p.cpf_cnpj \"cnpj\","),
        QStringLiteral("       c.id_propriedade_rural \"id_propriedade_rural\","),
        QStringLiteral("       c.data_emissao \"data_emissao\","),
        QStringLiteral("       c.data_embarque \"data_embarque\","),
        QStringLiteral("       c.data_abate \"data_abate\","),
        QStringLiteral("       c.tipo_abate \"tipo_abate\","),
        QStringLiteral("       COALESCE(c.rastreado, 0) \"rastreado\","),
        QStringLiteral("       d.id_destino_abate \"id_procedencia\","),
        QStringLiteral("       c.peso_morto \"peso_morto\","),
        QStringLiteral("       c.pesar_balanca \"pesar_balancao\","),
        QStringLiteral("       c.funrural_livre \"funrural_livre\","),
        QStringLiteral("       (SELECT m.id_monitoramento"),
        QStringLiteral("          FROM torva_pec.ordem_compra_monitoramento m"),
        QStringLiteral("         WHERE m.id_ordem_compra_gado = c.id_ordem_compra_gado"),
        QStringLiteral("           AND m.id_monitoramento IS NOT NULL"),
        QStringLiteral("         ORDER BY CASE WHEN m.id_propriedade_rural = c.id_propriedade_rural THEN 0 ELSE 1 END,"),
        QStringLiteral("                  m.data_solicitacao DESC NULLS LAST, m.id_ordem_compra_monitoramento DESC"),
        QStringLiteral("         LIMIT 1) \"id_monitoramento\""),
        QStringLiteral("  FROM torva_pec.ordem_compra_gado c"),
        QStringLiteral("  JOIN torva_pec.parametros pp ON pp.codigo_empresa = c.codigo_empresa"),
        QStringLiteral("  LEFT JOIN torva_ven.entidade p ON p.id_entidade = c.id_entidade_proprietario"),
        QStringLiteral("  LEFT JOIN torva_pec.destino_abate d ON d.id_destino_abate = c.id_destino_abate"),
        QStringLiteral(" WHERE c.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO"),
    });
    // The ORDER BY on the row's key keeps the payment terms in the same sequence each time the
    // document is built.
    TFormaPagamentoOrdemCompraAnimais.SQL().setLines({
        QStringLiteral("SELECT f.codigo_forma_pagamento \"codigo_forma_pagamento\","),
        QStringLiteral("       f.sequencial_especie_titulo \"codigo_especie_titulo\","),
        QStringLiteral("       f.data \"data_pagamento\","),
        QStringLiteral("       f.porcentagem \"porcentagem\""),
        QStringLiteral("  FROM torva_pec.forma_pagamento_ordem_compra f"),
        QStringLiteral(" WHERE f.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" ORDER BY f.id_forma_pagamen_ordem_compra"),
    });
    // The total is worked out by the server: an average weight of 20, a unit value of 300.55 and a
    // quantity of 10 give 60110.00. If one of the three is NULL the product is NULL too, and
    // objetoDaLinha sends it as 0. The inner join leaves out an item whose species has no row in
    // especie_gado.
    TItemOrdemCompraAnimal.SQL().setLines({
        QStringLiteral("SELECT i.id_raca \"id_raca\","),
        QStringLiteral("       e.codigo_material_recebimento \"codigo_produto\","),
        QStringLiteral("       i.quantidade \"quantidade\","),
        QStringLiteral("       i.peso_medio \"media_peso\","),
        QStringLiteral("       i.valor_arroba \"valor_unitario\","),
        QStringLiteral("       ROUND(i.peso_medio * i.valor_arroba * i.quantidade, 2) \"valor_total\""),
        QStringLiteral("  FROM torva_pec.item_ordem_compra_gado i"),
        QStringLiteral("  JOIN torva_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado"),
        QStringLiteral(" WHERE i.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" ORDER BY i.id_item_ordem_compra_gado"),
    });
    TItemOrdemCompraAnimal.AfterOpen = [this](cg::Query& q) { TItemOrdemCompraAnimalAfterOpen(q); };
}

TOrdemCompraAnimais::~TOrdemCompraAnimais() = default;

// Affects how the two amounts are displayed, not the document: objetoDaLinha reads the number
// itself, so 1234.5 is still sent as 1234.5. Both names must match aliases in the items' SELECT.
void TOrdemCompraAnimais::TItemOrdemCompraAnimalAfterOpen(cg::Query& dataSet)
{
    dataSet.FieldByName(QStringLiteral("valor_unitario")).setDisplayFormat(QStringLiteral("###,##0.00"));
    dataSet.FieldByName(QStringLiteral("valor_total")).setDisplayFormat(QStringLiteral("###,##0.00"));
}

namespace {

// The order's head, payment terms and items set up for the order, not yet read (an id that is
// not a number reads as order 0, which does not exist).
void preparaDocumento(TOrdemCompraAnimais& d, const QString& AId_OrdemCompraAnimais)
{
    // Blanks around the id are tolerated: " 123 " binds 123, while "abc" leaves the flag false and
    // binds 0.
    bool numero = false;
    const double id = AId_OrdemCompraAnimais.trimmed().toDouble(&numero);
    for (cg::Query* q : {&d.TDadosOrdemCompraAnimais, &d.TFormaPagamentoOrdemCompraAnimais, &d.TItemOrdemCompraAnimal}) {
        // Closing first drops the rows of an order read earlier through the same object, so the
        // next opening reads with the new id.
        q->Close();
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero ? id : 0);
    }
}

// The document from the order's rows as read.
TJson documentoLido(TOrdemCompraAnimais& d, const QString& AId_OrdemCompraAnimais, const QString& AOperacao)
{
    // Parsed again by the same rule as in preparaDocumento, so that the check below looks for the
    // very order the head query was asked for.
    bool numero = false;
    const double id = AId_OrdemCompraAnimais.trimmed().toDouble(&numero);
    cg::Query& TDadosOrdemCompraAnimais = d.TDadosOrdemCompraAnimais;
    cg::Query& TFormaPagamentoOrdemCompraAnimais = d.TFormaPagamentoOrdemCompraAnimais;
    cg::Query& TItemOrdemCompraAnimal = d.TItemOrdemCompraAnimal;
    // An empty head has two possible causes, since its query joins the company's parameters with
    // an inner join. The payment terms and items do not decide this: an order without them is
    // still a valid document.
    if (TDadosOrdemCompraAnimais.IsEmpty()) {
        // The head needs the purchasing parameters of the order's company: an order of a company
        // without them is told apart from a missing order.
        cg::Query ordem;
        ordem.setDatabaseName(QStringLiteral("Data_Base"));
        ordem.SQL().setLines({QStringLiteral("SELECT c.codigo_empresa FROM torva_pec.ordem_compra_gado c"),
                              QStringLiteral(" WHERE c.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO")});
        ordem.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero ? id : 0);
        ordem.Open();
        // The order exists by itself, so the join to the parameters is what removed it; the
        // message names the company whose parameters have to be registered.
        if (!ordem.IsEmpty())
            throw cg::Error(QStringLiteral("Parâmetros da empresa %1 não encontrados para o envio da Ordem de Compra Animais.")
                                .arg(ordem.Fields(0).AsString()));
        throw cg::Error(QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
    }

    // The operation letter becomes a word here: "I" gives "insert", "D" gives "delete", another
    // letter "update". The id goes in as the caller passed it, as the integration key.
    TJson documento = TConexao::RetornaHeadJson(kRecurso, TConexao::RetornaOperacao(AOperacao),
                                                AId_OrdemCompraAnimais);
    TDadosOrdemCompraAnimais.First();
    TJson dados = objetoDaLinha(TDadosOrdemCompraAnimais);
    // Without rows the key is left out altogether rather than sent as an empty array; the same
    // holds for "itens" below.
    if (!TFormaPagamentoOrdemCompraAnimais.IsEmpty())
        dados["forma_pagamento"] = linhas(TFormaPagamentoOrdemCompraAnimais);
    if (!TItemOrdemCompraAnimal.IsEmpty())
        dados["itens"] = linhas(TItemOrdemCompraAnimal);
    documento["dados"] = std::move(dados);
    // The rows are already copied into the JSON, so the queries can be closed. When an error is
    // raised above they stay open until preparaDocumento closes them on the next use.
    for (cg::Query* q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal})
        q->Close();
    return documento;
}


} // namespace

// Builds the document without sending it. Errors such as a missing order or a non-finite number
// reach the caller as exceptions, unlike in Post_OrdemCompraAnimais.
TJson TOrdemCompraAnimais::MontaDocumento(const QString& AId_OrdemCompraAnimais, const QString& AOperacao)
{
    preparaDocumento(*this, AId_OrdemCompraAnimais);
    // The head, the payment terms and the items in one round trip.
    cg::OpenTogether({&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal});
    return documentoLido(*this, AId_OrdemCompraAnimais, AOperacao);
}

// The result is text for success and failure alike: "OK" or the answer on success, otherwise an
// error body or message. Callers must inspect it, as a failed build or send does not raise; errors
// from the connection or the initial reads, which happen before the try, do.
QString TOrdemCompraAnimais::Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais,
                                                     const QString& AOperacao, const QString& AJsonRetorno)
{
    TConexao conexao;
    // The API's registry and the order's rows in one round trip; the order is read for nothing
    // only where no webhook is configured.
    QList<cg::Query*> leituras = conexao.ConsultasRegistro(kApi);
    // The ids must be bound before the joint opening below, which runs the registry and order
    // queries together.
    preparaDocumento(*this, AId_OrdemCompraAnimais);
    leituras << &TDadosOrdemCompraAnimais << &TFormaPagamentoOrdemCompraAnimais << &TItemOrdemCompraAnimal;
    cg::OpenTogether(leituras);
    // Answered from the registry rows just read. A disabled resource counts as success, so the
    // caller carries on as if the order had been sent; the order's queries are closed here because
    // documentoLido, which normally closes them, is not reached.
    if (!conexao.RecursoHabilitado(kApi, kRecurso)) {
        for (cg::Query* q : {&TDadosOrdemCompraAnimais, &TFormaPagamentoOrdemCompraAnimais, &TItemOrdemCompraAnimal})
            q->Close();
        return QStringLiteral("OK");
    }
    try {
        // Built inside the try so that a missing order comes back as its message. For an undo, "D"
        // puts "delete" in the document and, passed again as the log operation, "EXCLUSÃO" in the
        // log, while the request itself uses "I".
        const TJson documento = documentoLido(*this, AId_OrdemCompraAnimais, AOperacao);
        const QString servico = conexao.RetornaNomeServico(kApi, kRecurso);
        int status = 0;
        // Always a POST, also for an undo: the document's "operacao" and the log word tell them apart.
        return conexao.RequestJson(kApi, QStringLiteral("I"), servico, AId_OrdemCompraAnimais, documento, status,
                                   AOperacao, AJsonRetorno);
    } catch (const cg::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        // Catches failures from the standard library or the JSON library as well, reading their
        // text as UTF-8.
        return QString::fromUtf8(e.what());
    }
}
