/*
 * Carries out what happens when the user leaves a field of a cattle purchase order's header: a
 * typed code is read from the record, looked up by query, and its ids, names and dependent fields
 * are written back to the same record. Messages are not shown here; they travel back to the caller
 * as a result holding the text, the field to focus and whether to stop. LeTiposEntidade supplies
 * the relation-type ids that the adviser and owner exits need. The shared record ties the steps
 * together: the owner exit writes the entity ids and the tax flag that the property exit, the
 * slaughter responsible and the rural-tax rate read later. The rest computes yields and weights,
 * answers yes/no questions about the order, and supplies the SQL text of the look-ups.
 */
#include "purchase_orders/core/U_OrdemCompraPartes.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <cmath>

namespace {

const QString kAssessorInativo =
    QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString kNaoAssessor = QStringLiteral("O Código selecionado não é um assessor valido! ");
// Shared by the owner exit and the slaughter responsible's exit, so a change of wording shows in
// both.
const QString kPecuaristaInativo =
    QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString kNaoPecuarista = QStringLiteral("O Código selecionado não é um pecuarista válido! ");

cg::Field& campo(cg::Query& m, const QString& nome) { return m.FieldByName(nome); }
// Writes a value the field does not hold already (an exit that finds what the record holds leaves
// it unchanged, so that leaving a field asks nothing more on closing).
void define(cg::Field& f, const QVariant& v)
{
    // Null and an empty text both read as "" through toString, so nullness is compared separately.
    // Values are compared by their text, so the number 12 and the text "12" count as the same and
    // cause no write.
    if (f.IsNull() != v.isNull() || f.Value().toString() != v.toString())
        f.setValue(v);
}
// A record being inserted counts as being edited, so a new order is handled like an existing one
// that was opened for change.
bool emEdicao(const cg::Query& m) { return m.State() == cg::dsEdit || m.State() == cg::dsInsert; }
void editaSeNecessario(cg::Query& m)
{
    // Edit is called just from a state that is neither edit nor insert, so a record already being
    // edited or inserted keeps its state and its pending values.
    if (!emEdicao(m))
        m.Edit();
}

// A code as typed: nothing for an empty one, 0 for text that does not read as a whole number
// (which no entity has).
std::optional<double> codigoDigitado(const QVariant& v)
{
    // For example " 12 " gives 12, a blank gives nothing, and "abc" or "12.5" gives 0. Callers
    // rely on the difference: a blank means the user emptied the field, while 0 means something
    // was typed that matches no entity.
    const QString t = v.toString().trimmed();
    if (v.isNull() || t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The comparison with floor rejects fractions: 12.5 parses well but differs from 12, so it
    // becomes 0 instead of being cut down to another entity's code.
    return ok && d == std::floor(d) ? d : 0;
}
// Returns nothing for an empty field and 0 for an unreadable one, as codigoDigitado does, so
// callers test for both.
std::optional<double> codigoDoCampo(cg::Query& m, const QString& nome) { return codigoDigitado(campo(m, nome).Value()); }

// The entity of a code with what the exits ask of it, in one statement: the relation types, the
// adviser's commission method and the raiser row.
struct Entidade {
    double id = 0; // 0: no entity has the code
    QString nome;
    // Stays 0 when no entity was found, so an unknown code looks inactive as well. A caller that
    // wants to tell the two apart must test id first, as SaidaResponsavelAbate does.
    int ativa = 0;
    bool assessor = false;
    bool proprietario = false;
    // Empty when the entity has no adviser row or no commission type; "F" is the value that lets
    // the adviser exit open the typing of the commission.
    QString metodoCalculo;
    // Independent of proprietario: an entity can be related as owner without having a raiser row,
    // and the other way round. The three fields below mean something just when this is true.
    bool existePecuarista = false;
    int destacaFunrural = 0;
    QString tipoPessoa;
    QString previdencia;
};

// Reads what the exits need about an entity in one round trip. No row leaves the default Entidade,
// with id 0 and every flag off, so callers need no separate "not found" result.
Entidade leEntidade(double codigo, const TiposEntidadeOrdem& tipos)
{
    // The relation types are tested with EXISTS and the commission method with a one-row subquery,
    // so an entity with several relations still gives one row and one without them is not dropped.
    // The left join likewise keeps entities that have no raiser row.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT E.ID_ENTIDADE, E.NOME, NVL(E.ATIVA, 0) ATIVA,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_VEN.RELACIONAMENTO_ENTIDADE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"),
         QStringLiteral("                          AND R.ID_TIPO_ENTIDADE = :TIPO_ASSESSOR) THEN 1 ELSE 0 END ASSESSOR,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_VEN.RELACIONAMENTO_ENTIDADE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"),
         QStringLiteral("                          AND R.ID_TIPO_ENTIDADE = :TIPO_PROPRIETARIO) THEN 1 ELSE 0 END PROPRIETARIO,"),
         QStringLiteral("       (SELECT T.METODO_CALCULO FROM TORVA_PEC.ASSESSOR_PECUARIO A, TORVA_PEC.TIPO_COMISSAO T"),
         QStringLiteral("         WHERE A.ID_ENTIDADE = E.ID_ENTIDADE AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO LIMIT 1) METODO_CALCULO,"),
         QStringLiteral("       CASE WHEN P.ID_PECUARISTA IS NULL THEN 0 ELSE 1 END EXISTE_PECUARISTA, P.DESTACA_FUNRURAL, P.TIPO_PESSOA,"),
         QStringLiteral("       DECODE(P.PREVIDENCIA, 'I', 'Contribuinte Individual', 'S', 'Segurado Especial',"),
         QStringLiteral("              'Não Informado') PREVIDENCIA"),
         QStringLiteral("  FROM TORVA_VEN.ENTIDADE E"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE"),
         QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :ENTIDADE")});
    q->ParamByName(QStringLiteral("ENTIDADE")).setAsFloat(codigo);
    // These ids come from LeTiposEntidade. SaidaResponsavelAbate passes an empty pair because it
    // does not read the two relation flags.
    q->ParamByName(QStringLiteral("TIPO_ASSESSOR")).setAsFloat(tipos.assessor);
    q->ParamByName(QStringLiteral("TIPO_PROPRIETARIO")).setAsFloat(tipos.proprietario);
    q->Open();
    Entidade e;
    if (q->IsEmpty())
        return e;
    const auto f = [&](const char* nome) -> cg::Field& { return q->FieldByName(QLatin1String(nome)); };
    e.id = f("ID_ENTIDADE").AsFloat();
    e.nome = f("NOME").AsString();
    e.ativa = int(f("ATIVA").AsInteger());
    e.assessor = f("ASSESSOR").AsInteger() == 1;
    e.proprietario = f("PROPRIETARIO").AsInteger() == 1;
    e.metodoCalculo = f("METODO_CALCULO").AsString();
    e.existePecuarista = f("EXISTE_PECUARISTA").AsInteger() == 1;
    e.destacaFunrural = int(f("DESTACA_FUNRURAL").AsInteger());
    e.tipoPessoa = f("TIPO_PESSOA").AsString();
    // The DECODE falls back to 'Não Informado' even when there is no raiser row at all, so this
    // text must not be used without checking existePecuarista first.
    e.previdencia = f("PREVIDENCIA").AsString();
    return e;
}

SaidaCampo informa(cg::MessageKind tipo, const QString& texto, const QString& foco = {}, bool aborta = false,
                   const QString& titulo = {})
{
    // The refusal carries kind, text, focus and title; aborta tells the caller to stop what it was
    // doing, while a message without it merely informs and moves the focus.
    return {cg::Refusal{tipo, texto, foco, titulo}, aborta};
}

// The first row's first column of a statement with one bound number.
QVariant primeiro(const QStringList& sql, const QString& parametro, double valor)
{
    // The parameter is bound as a number under the name given, so the statement must contain that
    // one name and no other unbound parameter.
    auto q = ConsultaOrdemCompra(sql);
    q->ParamByName(parametro).setAsFloat(valor);
    q->Open();
    // No row gives a null QVariant. Callers turn it into an empty text, 0, or "does not exist"
    // through isNull, so for them a missing row and a null column look alike.
    return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
}

} // namespace

// Translates the fixed type codes 6 (adviser) and 5 (owner) into the ids that the relation table
// uses. Read it before calling the adviser and owner exits or building their look-ups.
TiposEntidadeOrdem LeTiposEntidade()
{
    // Two scalar subqueries over DUAL yield one row even if a type code is not registered, which
    // is why the fields are read below without testing for an empty result.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT /*PRG# 3362*/"),
                                  QStringLiteral("  (SELECT ID_TIPO_ENTIDADE FROM TORVA_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ASSESSOR) ASSESSOR,"),
                                  QStringLiteral("  (SELECT ID_TIPO_ENTIDADE FROM TORVA_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_POPRIETARIO) PROPRIETARIO"),
                                  QStringLiteral("  FROM DUAL")});
    q->ParamByName(QStringLiteral("CODIGO_TIPO_ASSESSOR")).setAsFloat(6);
    q->ParamByName(QStringLiteral("CODIGO_TIPO_POPRIETARIO")).setAsFloat(5);
    q->Open();
    return {q->FieldByName(QStringLiteral("ASSESSOR")).AsFloat(), q->FieldByName(QStringLiteral("PROPRIETARIO")).AsFloat()};
}

// ---- Adviser --------------------------------------------------------------------------------------

SaidaCampo SaidaAssessor(cg::Query& m, const TiposEntidadeOrdem& tipos, bool& digitaComissao)
{
    // Resolves the adviser's code into id and name. The possible ends are: blank or 0 (name
    // cleared, no message), inactive or unknown (error that stops), active but not an adviser
    // (information, code cleared), and a valid adviser (name written).
    editaSeNecessario(m);
    // Reset before the early returns below, so the caller's flag from a former adviser cannot
    // survive; it turns true just for a valid adviser whose commission method is "F".
    digitaComissao = false;
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Assessor"));
    Entidade e;
    // An emptied code stores a null id, while a typed code that matches nobody stores 0, the id of
    // a default Entidade.
    if (!codigo)
        campo(m, QStringLiteral("ID_ENTIDADE_ACESSOR")).Clear();
    else {
        e = leEntidade(*codigo, tipos);
        campo(m, QStringLiteral("ID_ENTIDADE_ACESSOR")).setAsFloat(e.id);
    }
    // Text that is not a whole number arrives here as 0, so it clears the name without a message,
    // just like an empty field.
    if (!codigo || *codigo == 0) {
        campo(m, QStringLiteral("Assessor Pecuário")).Clear();
        return {};
    }
    // An unknown code such as 999 also ends here, since a missing entity has ativa 0. The
    // not-an-adviser message below is thus reserved for active entities that lack the relation.
    if (e.ativa == 0)
        return informa(cg::MessageKind::Error, kAssessorInativo, {}, true);
    SaidaCampo r;
    if (e.assessor) {
        campo(m, QStringLiteral("Assessor Pecuário")).setAsString(e.nome);
        digitaComissao = e.metodoCalculo == QLatin1String("F");
    } else {
        // No abort is requested: the code is cleared and the focus named, so the user can type
        // another one.
        r = informa(cg::MessageKind::Information, kNaoAssessor, QStringLiteral("DBEdit1"));
        campo(m, QStringLiteral("Código Assessor")).Clear();
        campo(m, QStringLiteral("Assessor Pecuário")).Clear();
    }
    return r;
}

// Tells how the adviser's commission depends on the cattle species: the commission type's id,
// whether rates per species apply (method 'P' with value type 'E'), and whether the rate may be
// changed in the negotiation.
TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor, TComissaoEspecie atual)
{
    // Without an adviser the commission type already held is kept and just the two switches go to
    // 0. An adviser that is not found, further down, resets the id as well.
    if (codigoAssessor.trimmed().isEmpty())
        return {atual.idEspecieComissao, 0, 0};
    auto q = ConsultaOrdemCompra({QStringLiteral("select case when t.metodo_calculo = 'P' and t.tipo_valor_percentual = 'E'"),
                                  QStringLiteral("            then 1 else 0 end utiliza,"),
                                  QStringLiteral("       nvl(t.alterar_aliquota_negociacao, 0) permite_alterar_aliquota,"),
                                  QStringLiteral("       t.id_tipo_comissao"),
                                  QStringLiteral("  from torva_pec.tipo_comissao t, torva_pec.assessor_pecuario a, torva_ven.entidade e"),
                                  QStringLiteral(" where t.id_tipo_comissao = a.id_tipo_comissao"),
                                  QStringLiteral("   and a.id_entidade = e.id_entidade"),
                                  QStringLiteral("   and cast(e.codigo_entidade as text) = :codigo_entidade")});
    // The code is compared as text on both sides, so a typed value that is not a number simply
    // matches nothing.
    q->ParamByName(QStringLiteral("codigo_entidade")).setAsString(codigoAssessor.trimmed());
    q->Open();
    if (q->IsEmpty())
        return {};
    return {int(q->FieldByName(QStringLiteral("id_tipo_comissao")).AsInteger()),
            int(q->FieldByName(QStringLiteral("utiliza")).AsInteger()),
            int(q->FieldByName(QStringLiteral("permite_alterar_aliquota")).AsInteger())};
}

// Gives the commission rate of one species under a commission type, for types where
// ComissaoEspecie reports rates per species.
double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("select aliquota_comissao from torva_pec.tipo_comissao_especie"),
                                  QStringLiteral(" where id_tipo_comissao = :id_tipo_comissao and id_especie_gado = :id_especie_gado")});
    q->ParamByName(QStringLiteral("id_tipo_comissao")).setAsInteger(idTipoComissao);
    q->ParamByName(QStringLiteral("id_especie_gado")).setAsInteger(idEspecieGado);
    q->Open();
    // A missing rate throws instead of returning 0, because a 0 would pass as a valid rate and the
    // order would go on without commission. The message names the commission type so that the user
    // can register the species there.
    if (q->IsEmpty())
        throw cg::Error(QStringLiteral("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies "
                                       "informadas nos itens no Tipo de Comissão [%1]")
                            .arg(idTipoComissao));
    return q->Fields(0).AsFloat();
}

// ---- Owner ----------------------------------------------------------------------------------------

ResultadoPecuarista SaidaPecuarista(cg::Query& m, const TiposEntidadeOrdem& tipos)
{
    // Works in a fixed order: write the ids, refuse an inactive owner, set the name, derive the
    // social-security text and the rural-tax flag from the raiser row, and finally check the
    // third-party stock. Each stop returns what was gathered so far.
    editaSeNecessario(m);
    ResultadoPecuarista r;
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Pecuarista"));
    Entidade e;
    if (codigo) {
        e = leEntidade(*codigo, tipos);
        // Both fields receive the same entity id. The property exit validates against
        // ID_ENTIDADE_PROPRIETARIO, and HabilitaResponsavelAbate copies ID_PECUARISTA as the
        // responsible's entity.
        define(campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")), e.id);
        define(campo(m, QStringLiteral("ID_PECUARISTA")), e.id);
        // Set as soon as a code was typed, before the checks, so it is also part of the result
        // when the exit stops on an inactive owner or on the third-party stock.
        r.verificaCartao = true;
    }
    if (codigo && *codigo != 0) {
        if (e.ativa == 0) {
            // Assigning through the base class replaces just the message part, so verificaCartao,
            // set above, is kept. Assigning a whole new ResultadoPecuarista would lose it.
            static_cast<SaidaCampo&>(r) = informa(cg::MessageKind::Error, kPecuaristaInativo, {}, true);
            return r;
        }
        if (e.proprietario)
            define(campo(m, QStringLiteral("Pecuarista")), e.nome);
        else {
            // This message does not end the exit: the raiser's fields and the third-party check
            // below still run, and the latter may take over as the message that stops.
            static_cast<SaidaCampo&>(r) = informa(cg::MessageKind::Information, kNaoPecuarista, QStringLiteral("DBEdit2"));
            campo(m, QStringLiteral("Pecuarista")).Clear();
        }
        // Tests the raiser row and not the owner relation, so an entity refused just above for
        // lacking the relation still has its tax fields updated here.
        if (e.existePecuarista) {
            define(campo(m, QStringLiteral("PREVIDENCIA")), e.previdencia);
            if (e.destacaFunrural != 1) {
                r.funruralVisivel = false;
                // Not free of the tax (an empty flag already reads so).
                if (campo(m, QStringLiteral("Funrural")).AsInteger() != 0)
                    campo(m, QStringLiteral("Funrural")).setAsInteger(0);
            } else {
                r.funruralVisivel = true;
                // The flag is recomputed only for a new order or another owner than the stored one.
                const QVariant antes = campo(m, QStringLiteral("Código Pecuarista")).OldValue();
                // The stored code goes through codigoDigitado so that both sides are compared as
                // numbers. With 100 stored, leaving the field at 100 keeps a flag the user changed
                // by hand, while typing 200 recomputes it; a new order always recomputes.
                const bool mudou = m.State() == cg::dsInsert || codigoDigitado(antes) != codigo;
                // A raiser of person type "F" gets 0, which leaves the tax due; other types get 1,
                // which CalculaAliquotaFunrural turns into a rate of 0.
                if (mudou)
                    define(campo(m, QStringLiteral("Funrural")), e.tipoPessoa == QLatin1String("F") ? 0 : 1);
            }
        }
        // Runs after the writes above because it is given the record itself, which by now carries
        // the new owner's ids and name.
        if (!validarOCTerceiro(m)) {
            const SaidaCampo aviso = informa(
                cg::MessageKind::Warning,
                QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista ") +
                    campo(m, QStringLiteral("Código Pecuarista")).AsString() + QStringLiteral(" - ") +
                    campo(m, QStringLiteral("Pecuarista")).AsString(),
                QStringLiteral("DBEdit2"), true);
            // An informing message already given is shown first; the stop is this one.
            if (r.aviso)
                r.avisosAnteriores.push_back(*r.aviso);
            // Just the message and the stop flag are replaced, so the tax visibility and the card
            // check found earlier still reach the caller.
            r.aviso = aviso.aviso;
            r.aborta = true;
            return r;
        }
    } else {
        campo(m, QStringLiteral("Pecuarista")).Clear();
    }
    return r;
}

ResultadoPecuarista VerificaPecuaristaExibicao(cg::Query& m, const TiposEntidadeOrdem& tipos)
{
    // The counterpart of SaidaPecuarista for showing an order: it refreshes the owner's name and
    // the tax field's visibility, but leaves the ids and the tax flag alone and does not check for
    // an inactive owner or the third-party stock.
    ResultadoPecuarista r;
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Pecuarista"));
    if (!codigo || *codigo == 0)
        return r;
    const Entidade e = leEntidade(*codigo, tipos);
    if (e.proprietario) {
        // The record goes into edit just when the name really differs from the registered one.
        // Calling Edit without this test would mark orders as being changed merely by looking at
        // them.
        if (campo(m, QStringLiteral("Pecuarista")).AsString() != e.nome) {
            editaSeNecessario(m);
            campo(m, QStringLiteral("Pecuarista")).setAsString(e.nome);
        }
    } else {
        static_cast<SaidaCampo&>(r) = informa(cg::MessageKind::Information, kNaoPecuarista, QStringLiteral("DBEdit2"));
        // The same care as above: a name that is already null needs no edit. The information
        // message is returned in either case.
        if (!campo(m, QStringLiteral("Pecuarista")).IsNull()) {
            editaSeNecessario(m);
            campo(m, QStringLiteral("Pecuarista")).Clear();
        }
    }
    // Without a raiser row the visibility keeps the default of the result type.
    if (e.existePecuarista)
        r.funruralVisivel = e.destacaFunrural == 1;
    return r;
}

void LeProprietarioExibicao(cg::Query& m, const TiposEntidadeOrdem& tipos)
{
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Pecuarista"));
    if (codigo && *codigo != 0)
        leEntidade(*codigo, tipos);
}

// ---- Property -------------------------------------------------------------------------------------

QString RoteiroPropriedade(double idPropriedade)
{
    // Gives an empty text both for a property without a route and for an id that does not exist.
    return primeiro({QStringLiteral("SELECT /*PRG# 3362*/ ROTEIRO FROM TORVA_PEC.PROPRIEDADE_RURAL"),
                     QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL")},
                    QStringLiteral("ID_PROPRIEDADE_RURAL"), idPropriedade)
        .toString();
}

// Fills the property's descriptive fields and distances, then brings the items' tax schedule in
// line with its state. The two refusals return before anything is written, so a refused property
// changes neither the order's fields nor its items. roteiro may be null when the caller has no use
// for the route.
SaidaCampo SaidaPropriedade(cg::Query& m, double codigoEmpresaLinha, bool mudouTexto, QString* roteiro)
{
    editaSeNecessario(m);
    const std::optional<double> id = codigoDoCampo(m, QStringLiteral("ID_PROPRIEDADE_RURAL"));
    SaidaCampo r;
    if (!id || *id == 0) {
        for (const char* nome : {"Propriedade Rural", "Cidade", "UF", "Distância Asfalto", "Distância Terra", "Distância Total"})
            campo(m, QString::fromUtf8(nome)).Clear();
        if (roteiro)
            roteiro->clear();
    } else {
        // The owner's id is read from the record, so the owner exit must have filled it before the
        // property can be validated against it.
        if (std::optional<cg::Refusal> recusa =
                ValidaPropriedade(campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).AsFloat(), *id)) {
            recusa->focus = QStringLiteral("DBEdit3");
            return {recusa, false};
        }
        // Asked after the ownership check, so for a property that fails both, the user sees the
        // ownership refusal. The focus is set here because the check itself serves no particular
        // field.
        if (std::optional<cg::Refusal> recusa = BloqueioPropriedade(*id)) {
            recusa->focus = QStringLiteral("DBEdit3");
            return {recusa, false};
        }
        // The left joins keep a property whose postal code is empty or not registered; city and
        // state are then null. The package function is called twice, with 'A' for asphalt and 'T'
        // for earth road, and a null distance becomes 0.
        auto q = ConsultaOrdemCompra(
            {QStringLiteral("SELECT /*PRG# 3362*/ P.DESCRICAO, C.DESCRICAO CIDADE, P.NUMERO_CAR, C.UF, P.LATITUDE, P.LONGITUDE, P.ROTEIRO,"),
             QStringLiteral("       NVL(PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, :CODIGO_EMPRESA, 'A'), 0) ASFALTO,"),
             QStringLiteral("       NVL(PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, :CODIGO_EMPRESA, 'T'), 0) TERRA"),
             QStringLiteral("  FROM TORVA_PEC.PROPRIEDADE_RURAL P"),
             QStringLiteral("  LEFT JOIN TORVA_FIN.CEP ON CEP.CEP = P.CEP"),
             QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.CODIGO"),
             QStringLiteral(" WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL")});
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(*id);
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresaLinha);
        q->Open();
        if (!q->IsEmpty()) {
            const auto f = [&](const char* nome) -> cg::Field& { return q->FieldByName(QLatin1String(nome)); };
            campo(m, QStringLiteral("Propriedade Rural")).setValue(f("DESCRICAO").Value());
            campo(m, QStringLiteral("Cidade")).setValue(f("CIDADE").Value());
            campo(m, QStringLiteral("NUMERO_CAR")).setValue(f("NUMERO_CAR").Value());
            campo(m, QStringLiteral("UF")).setValue(f("UF").Value());
            // The distances are those to the plant of the line chosen in the list.
            campo(m, QStringLiteral("Distância Asfalto")).setAsFloat(f("ASFALTO").AsFloat());
            campo(m, QStringLiteral("Distância Terra")).setAsFloat(f("TERRA").AsFloat());
            // Added from the query's values and not from the fields just written: 120 of asphalt
            // and 30 of earth give 150.
            campo(m, QStringLiteral("Distância Total")).setAsFloat(f("ASFALTO").AsFloat() + f("TERRA").AsFloat());
            // These two fields are optional in the record's query, so each is looked for first and
            // skipped if absent.
            for (const char* nome : {"LATITUDE", "LONGITUDE"})
                if (m.FindField(QLatin1String(nome)))
                    campo(m, QLatin1String(nome)).setValue(f(nome).Value());
            // Left untouched when the property is not found; the caller's former text then stays.
            if (roteiro)
                *roteiro = f("ROTEIRO").AsString();
        }
    }
    // The items' tax schedule follows the property's state, written at once.
    if (mudouTexto) {
        // Must come after the state was written to the record, since that is the value bound
        // below. Each item takes the lowest schedule value for its species in that state, so rows
        // of 9.80 and 10.20 give 9.80, and 0 when there is no row. It updates the table directly,
        // not through the record, so cancelling the record's edit does not by itself restore the
        // old values.
        auto u = ConsultaOrdemCompra(
            {QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
             QStringLiteral("   SET VALOR_PAUTA = NVL((SELECT MIN(PC.VALOR) FROM TORVA_PEC.PAUTA_COMPRA_GADO PC"),
             QStringLiteral("                            JOIN TORVA_MAT.ESTADO ES ON ES.UF = PC.UF"),
             QStringLiteral("                           WHERE PC.UF = :UF AND PC.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO), 0)"),
             QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
        u->ParamByName(QStringLiteral("UF")).setAsString(campo(m, QStringLiteral("UF")).AsString());
        u->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(NumeroOrdem(m));
        u->ExecSQL();
    }
    return r;
}

// ---- Procedence -----------------------------------------------------------------------------------

SaidaCampo SaidaProcedencia(cg::Query& m)
{
    // Resolves the typed SIGLA into the destination's id, description and the two settings the
    // order copies from it. An emptied SIGLA clears the fields without a message.
    editaSeNecessario(m);
    const QString sigla = campo(m, QStringLiteral("SIGLA")).AsString();
    if (sigla.isEmpty()) {
        for (const char* nome : {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO_DESTINO_ABATE", "EXIGE_CONFERENCIA_ASSINATURA"})
            campo(m, QLatin1String(nome)).Clear();
        return {};
    }
    // Restricted to destinations of type 'P' that are active; a null ATIVO counts as active.
    // SqlPesquisaProcedencia uses the same conditions and must be changed together with this.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT SIGLA, RASTREADO, DESCRICAO, ID_DESTINO_ABATE, EXIGE_CONFERENCIA_ASSINATURA"),
                                  QStringLiteral("  FROM TORVA_PEC.DESTINO_ABATE"),
                                  QStringLiteral(" WHERE SIGLA = :SIGLA AND TIPO_DESTINO = 'P' AND NVL(ATIVO, 1) = 1")});
    q->ParamByName(QStringLiteral("SIGLA")).setAsString(sigla);
    q->Open();
    if (q->IsEmpty()) {
        campo(m, QStringLiteral("DESCRICAO_DESTINO_ABATE")).Clear();
        campo(m, QStringLiteral("SIGLA")).Clear();
        // Set to 0 and not cleared, so with an unknown SIGLA the signature check is explicitly not
        // required.
        campo(m, QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).setAsInteger(0);
        return informa(cg::MessageKind::Warning, QStringLiteral("Sigla não cadastrada ou inativa!!"), QStringLiteral("DBEditSigla"));
    }
    campo(m, QStringLiteral("RASTREADO")).setValue(q->FieldByName(QStringLiteral("RASTREADO")).Value());
    campo(m, QStringLiteral("DESCRICAO_DESTINO_ABATE")).setValue(q->FieldByName(QStringLiteral("DESCRICAO")).Value());
    campo(m, QStringLiteral("ID_DESTINO_ABATE")).setValue(q->FieldByName(QStringLiteral("ID_DESTINO_ABATE")).Value());
    campo(m, QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).setValue(q->FieldByName(QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).Value());
    return {};
}

// ---- Slaughter type and responsible -----------------------------------------------------------------

bool HabilitaResponsavelAbate(cg::Query& m, const QString& tipoAbate, bool codigoHabilitado)
{
    // Returns whether the responsible's fields are to be enabled, which is the case for slaughter
    // type "T" alone. For other types a responsible left from before is removed, since it no
    // longer applies.
    if (tipoAbate != QLatin1String("T")) {
        const char* const campos[] = {"ID_ENTIDADE_RESPONSAVEL_ABATE", "CODIGO_RESPONSAVEL_ABATE", "RESPONSAVEL_ABATE"};
        bool algum = false;
        for (const char* nome : campos)
            algum = algum || !campo(m, QLatin1String(nome)).IsNull();
        // Checked first so that an order with nothing to clear is not put into edit just by being
        // shown.
        if (algum) {
            editaSeNecessario(m);
            for (const char* nome : campos)
                campo(m, QLatin1String(nome)).Clear();
        }
        return false;
    }
    // Proposes the owner as responsible, but just into an empty code, so one that was already
    // chosen is kept. It also needs the owner's code, so the owner exit has to run first.
    if (codigoHabilitado && campo(m, QStringLiteral("CODIGO_RESPONSAVEL_ABATE")).AsString().isEmpty() &&
        !campo(m, QStringLiteral("Código Pecuarista")).AsString().isEmpty()) {
        editaSeNecessario(m);
        // ID_PECUARISTA holds the owner's entity id, written by SaidaPecuarista, so it fits this
        // entity field as it is.
        campo(m, QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE")).setValue(campo(m, QStringLiteral("ID_PECUARISTA")).Value());
        campo(m, QStringLiteral("CODIGO_RESPONSAVEL_ABATE")).setValue(campo(m, QStringLiteral("Código Pecuarista")).Value());
        campo(m, QStringLiteral("RESPONSAVEL_ABATE"))
            .setValue(BuscaValor(QStringLiteral("TORVA_VEN.ENTIDADE"), QStringLiteral("NOME"), QStringLiteral("CODIGO_ENTIDADE"), {},
                                 campo(m, QStringLiteral("Código Pecuarista")).AsFloat()));
    }
    return true;
}

// Works on the text as typed instead of the code field. It writes the id and name, and touches the
// code just to clear it when nobody is found.
SaidaCampo SaidaResponsavelAbate(cg::Query& m, const QString& texto)
{
    editaSeNecessario(m);
    if (texto.trimmed().isEmpty()) {
        campo(m, QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE")).Clear();
        campo(m, QStringLiteral("RESPONSAVEL_ABATE")).Clear();
        return {};
    }
    const std::optional<double> codigo = codigoDigitado(texto);
    // The text is not blank at this point, so unreadable input arrives as 0 and finds no entity.
    const Entidade e = leEntidade(codigo.value_or(0), {});
    campo(m, QStringLiteral("ID_ENTIDADE_RESPONSAVEL_ABATE")).setAsFloat(e.id);
    // Must be tested before ativa: a missing entity has ativa 0 too and would otherwise be
    // reported as inactive.
    if (e.id == 0) {
        campo(m, QStringLiteral("RESPONSAVEL_ABATE")).Clear();
        campo(m, QStringLiteral("CODIGO_RESPONSAVEL_ABATE")).Clear();
        return informa(cg::MessageKind::Warning, QStringLiteral("Responsável não encontrado, ou não cadastrado"),
                       QStringLiteral("DBEDT_ResponsavelAbate"), true);
    }
    // The responsible just typed must be active (the order's owner has his own exit's check).
    if (e.ativa == 0)
        return informa(cg::MessageKind::Error, kPecuaristaInativo, {}, true);
    campo(m, QStringLiteral("RESPONSAVEL_ABATE")).setAsString(e.nome);
    return {};
}

SaidaCampo EscolheTipoAbate(cg::Query& m, const QString& tipo)
{
    // While the order is merely being viewed, a selection changes nothing and checks nothing.
    if (!emEdicao(m))
        return {};
    // Written before the check because validarOCTerceiro receives the record and not the new type
    // as an argument.
    campo(m, QStringLiteral("TIPO_ABATE")).setAsString(tipo);
    if (!validarOCTerceiro(m))
        return informa(cg::MessageKind::Warning,
                       QStringLiteral("É Necessário Cadastrar um Almoxarifado do Tipo \"Estoque de Terceiro\" para o Pecuarista ") +
                           campo(m, QStringLiteral("Código Pecuarista")).AsString() + QStringLiteral(" - ") +
                           campo(m, QStringLiteral("Pecuarista")).AsString(),
                       {}, true);
    return {};
}

// ---- Currency, carrier, buyer -------------------------------------------------------------------------

namespace {
// A condition to be inserted after WHERE in a statement that gives TORVA_FIN.INDICE the alias I.
// The exit and the look-up share it, so both accept the same currencies: the national one and the
// two foreign ones of the configuration.
const QString kMoedasConfiguradas = QStringLiteral(
    "EXISTS (SELECT 1 FROM TORVA.CONFIG_TORVA C WHERE C.MOEDA_NACIONAL = I.CODIGO_INDICE OR C.MOEDA_ESTRANGEIRA1 = I.CODIGO_INDICE"
    " OR C.MOEDA_ESTRANGEIRA2 = I.CODIGO_INDICE)");
}

void SaidaMoeda(cg::Query& m)
{
    // A blank, unknown or unconfigured code ends with a null description and no message; the typed
    // code itself is not touched.
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Moeda"));
    const QVariant descricao = codigo ? primeiro({QStringLiteral("SELECT I.DESCRICAO FROM TORVA_FIN.INDICE I"),
                                                  QStringLiteral(" WHERE I.CODIGO_INDICE = :CODIGO_INDICE AND ") + kMoedasConfiguradas},
                                                 QStringLiteral("CODIGO_INDICE"), *codigo)
                                      : QVariant();
    editaSeNecessario(m);
    campo(m, QStringLiteral("Descrição Moeda")).setValue(descricao);
}

void SaidaTransportadora(cg::Query& m)
{
    // Unlike the currency exit, this one does not open the record for editing: outside edit or
    // insert it does nothing.
    if (!emEdicao(m))
        return;
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Transportadora"));
    // An empty code and one without a carrier both give a null company name, so the name of the
    // previous carrier does not stay behind.
    campo(m, QStringLiteral("Razão Social Transportadora"))
        .setValue(codigo ? primeiro({QStringLiteral("SELECT RAZAO_SOCIAL FROM TORVA_VEN.TRANSPORTADORA"),
                                     QStringLiteral(" WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL")},
                                    QStringLiteral("SEQUENCIAL"), *codigo)
                         : QVariant());
}

// Returns true when the carrier's fields apply, which is the case for each freight type except
// "P", a blank one included. With "P" the carrier is removed, and the record is opened for editing
// just when there is one to remove.
bool EscolheTipoFrete(cg::Query& m)
{
    const bool comprador = campo(m, QStringLiteral("Tipo Frete")).AsString() != QLatin1String("P");
    if (!comprador && (!campo(m, QStringLiteral("Código Transportadora")).IsNull() ||
                       !campo(m, QStringLiteral("Razão Social Transportadora")).IsNull())) {
        editaSeNecessario(m);
        campo(m, QStringLiteral("Código Transportadora")).Clear();
        campo(m, QStringLiteral("Razão Social Transportadora")).Clear();
    }
    return comprador;
}

// Resolves the buyer's employee code into a name and checks that the employee's entity is active.
// It does nothing unless the record is being edited or inserted.
SaidaCampo SaidaComprador(cg::Query& m)
{
    if (!emEdicao(m))
        return {};
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Funcionário"));
    if (!codigo || *codigo == 0) {
        campo(m, QStringLiteral("Comprador Ordem Compra")).Clear();
        return {};
    }
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT F.NOME, F.ID_ENTIDADE FROM TORVA_RH.FUNCIONARIO F"),
                                  QStringLiteral(" WHERE F.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO")});
    q->ParamByName(QStringLiteral("CODIGO_FUNCIONARIO")).setAsFloat(*codigo);
    q->Open();
    // An unknown employee clears the code and informs without stopping, whereas an inactive one,
    // below, stops with an error.
    if (q->IsEmpty()) {
        campo(m, QStringLiteral("Código Funcionário")).Clear();
        campo(m, QStringLiteral("Comprador Ordem Compra")).Clear();
        return informa(cg::MessageKind::Information, QStringLiteral("O Código selecionado não é um Funcionário Comprador válido! "),
                       QStringLiteral("DBEdit7"));
    }
    campo(m, QStringLiteral("Comprador Ordem Compra")).setValue(q->FieldByName(QStringLiteral("NOME")).Value());
    // The activity belongs to the employee's entity, not to the employee row, so it is asked for
    // by ID_ENTIDADE. The name is already in the record at this point.
    if (EntidadeAtiva(q->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat()) == 0)
        return informa(cg::MessageKind::Error,
                       QStringLiteral("Atenção! Esse Comprador encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                       {}, true);
    return {};
}

// Proposes the logged-in database user as buyer by matching the employee's user name regardless of
// case. A user without an employee row leaves the fields as they were. It does not open the record
// for editing, so the caller must have it in edit or insert.
void PreencheComprador(cg::Query& m)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT CODIGO_FUNCIONARIO, NOME FROM TORVA_RH.FUNCIONARIO"),
                                  QStringLiteral(" WHERE UPPER(USERNAME) = UPPER(:USUARIO)")});
    q->ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    q->Open();
    if (q->IsEmpty())
        return;
    campo(m, QStringLiteral("Código Funcionário")).setValue(q->FieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).Value());
    campo(m, QStringLiteral("Comprador Ordem Compra")).setValue(q->FieldByName(QStringLiteral("NOME")).Value());
}

// ---- Deadline -------------------------------------------------------------------------------------

std::optional<cg::Refusal> VerificaPrazoNegociado(cg::Query& m)
{
    // Accepts a number of at least 1: 1 and 1.5 pass, while 0, 0.5, a text and an empty field are
    // cleared and answered with a warning. The record is not opened for editing here, so that is
    // up to the caller.
    cg::Field& prazo = campo(m, QStringLiteral("DIAS_PRAZO_NEGOCIADO"));
    bool ok = false;
    const double dias = prazo.Value().toString().trimmed().toDouble(&ok);
    if (!prazo.IsNull() && ok && dias >= 1)
        return std::nullopt;
    prazo.Clear();
    return cg::Refusal::warning(QStringLiteral("Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia "),
                                QStringLiteral("DBEditDiasPrazo"));
}

// False also for a price id that does not exist, because the null result of primeiro converts to
// 0.
bool UtilizaPrecoDiasPrazo(double idPrecoOriginacao)
{
    return primeiro({QStringLiteral("SELECT NVL(UTILIZA_PRECO_DIAS_PRAZO, 0) FROM TORVA_PEC.PRECO_ORIGINACAO"),
                     QStringLiteral(" WHERE ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO")},
                    QStringLiteral("ID_PRECO_ORIGINACAO"), idPrecoOriginacao)
               .toInt() == 1;
}

// ---- Future market --------------------------------------------------------------------------------

QString HabilitaNegociacaoMercadoFuturo(cg::Query& m, bool habilitar)
{
    // Returns the background colour for the negotiation's situation, or an empty text when the
    // negotiation is switched off. While the order is being edited it also clears the situation's
    // fields or starts them as pending.
    const char* const campos[] = {"SITUACAO_NEGOCIACAO_M_FUTURO", "RESPOSTA_NEGOCIACAO_M_FUTURO", "DESCR_SIT_NEGOCIACAO_M_FUTURO",
                                  "JUSTIFICA_RECUSA_NEGOCIACAO"};
    if (!habilitar) {
        // An order without a situation has nothing to clear (its description is only the list's
        // rendering of none).
        if (emEdicao(m) && !campo(m, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).IsNull())
            for (const char* nome : campos)
                if (m.FindField(QLatin1String(nome)))
                    campo(m, QLatin1String(nome)).Clear();
        return {};
    }
    // Starts a negotiation just where no situation exists yet, so switching it on again does not
    // reset one already answered. Any old answer or justification is cleared with it.
    if (emEdicao(m) && campo(m, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).AsString().isEmpty()) {
        campo(m, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("P"));
        campo(m, QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("Pendente"));
        campo(m, QStringLiteral("RESPOSTA_NEGOCIACAO_M_FUTURO")).Clear();
        campo(m, QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO")).Clear();
    }
    // Read again after the possible change above, so a negotiation just started gets the pending
    // colour. A viewed order with no situation gets the same colour without anything being
    // written.
    const QString s = campo(m, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).AsString();
    return s == QLatin1String("A") ? QStringLiteral("#9EBD79") : s == QLatin1String("R") ? QStringLiteral("#BD7176") : QStringLiteral("#FFF493");
}

// ---- Rural-tax rate -------------------------------------------------------------------------------

AliquotaFunrural CalculaAliquotaFunrural(cg::Query& m, double pf, double pj, const AliquotaFunrural& anterior)
{
    // Three sources are applied in rising priority, each overwriting the one before: the raiser's
    // own settings, the order's exemption flag, and a live settlement. With pf 1.2 and a raiser of
    // type "F" under incidence "R" the rate is 1.2; the flag at 1 makes it 0 with a blank text; a
    // settlement made at 1.5 brings it to 1.50. Changing the order of the blocks changes the
    // result.
    const std::optional<double> codigo = codigoDoCampo(m, QStringLiteral("Código Pecuarista"));
    // Starting from DUAL with left joins guarantees one row even without an owner or raiser, so a
    // settlement is still found. EXISTE_ACERTO is a column of its own because the settlement's
    // rate may be null. Among several live settlements the one with the lowest ID_ACERTO counts.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT P.ID_PECUARISTA, P.DESTACA_FUNRURAL, P.TIPO_PESSOA, NVL(P.INCIDENCIA_FUNRURAL, 'R') INCIDENCIA_FUNRURAL,"),
         QStringLiteral("       NVL(P.ALIQUOTA_FUNRURAL, 0) ALIQUOTA_FUNRURAL,"),
         QStringLiteral("       (SELECT A.ALIQUOTA_FUNRURAL FROM TORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("           AND NVL(A.CANCELADO, 0) <> 1 ORDER BY A.ID_ACERTO LIMIT 1) ALIQUOTA_ACERTO,"),
         QStringLiteral("       (SELECT 1 FROM TORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("           AND NVL(A.CANCELADO, 0) <> 1 LIMIT 1) EXISTE_ACERTO"),
         QStringLiteral("  FROM DUAL"),
         QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.CODIGO_ENTIDADE = :ENTIDADE"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE")});
    q->ParamByName(QStringLiteral("ENTIDADE")).setAsFloat(codigo.value_or(0));
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(NumeroOrdem(m));
    q->Open();
    const auto f = [&](const char* nome) -> cg::Field& { return q->FieldByName(QLatin1String(nome)); };
    // When the raiser has no tax withheld, the rate and text the caller passed in stay as they are
    // unless a later block replaces them.
    AliquotaFunrural r = anterior;
    if (!f("ID_PECUARISTA").IsNull() && f("DESTACA_FUNRURAL").AsInteger() == 1) {
        const QString incidencia = f("INCIDENCIA_FUNRURAL").AsString();
        // "R" takes the general rate by person type, pf for "F" and pj for the rest; "F" takes the
        // raiser's own rate. A null incidence was already read as "R" by the query. Another value
        // keeps the previous rate and just rewrites its text.
        if (incidencia == QLatin1String("R"))
            r.aliquota = f("TIPO_PESSOA").AsString() == QLatin1String("F") ? pf : pj;
        else if (incidencia == QLatin1String("F"))
            r.aliquota = f("ALIQUOTA_FUNRURAL").AsFloat();
        r.texto = cg::floatToStr(r.aliquota);
    }
    // Here 1 means the order is free of the tax, the value SaidaPecuarista proposes for raisers
    // not of type "F". The text is emptied instead of showing a zero.
    if (!f("ID_PECUARISTA").IsNull() && campo(m, QStringLiteral("Funrural")).AsInteger() == 1) {
        r.aliquota = 0;
        r.texto.clear();
    }
    // A live settlement keeps the rate it was made with.
    if (f("EXISTE_ACERTO").AsInteger() == 1) {
        r.aliquota = f("ALIQUOTA_ACERTO").AsFloat();
        r.texto = cg::formatFloat(QStringLiteral("###,##0.00"), r.aliquota);
    }
    return r;
}

// ---- Yields and weights -------------------------------------------------------------------------------

void calculaRendimentoPesoVivo(cg::Query& m)
{
    // Compares the live weight at origin with the carcasses weighed. With 10000 at origin, 9800 on
    // the scale, 20 head, 5100 of carcass and a negotiated 52%, the real yield is 51, the trip
    // loss is (10000 - 9800) / 20 = 10 per head and the shortfall is (5200 - 5100) / 20 = 5 per
    // head.
    editaSeNecessario(m);
    // HAVING COUNT(*) > 0 removes the row when nothing was weighed, so the divisions by CABECAS
    // cannot meet a zero, and the CASE does the same for an origin weight of 0. The negotiated
    // yield is rounded to two places after dividing by 100, so 52.4 counts as 0.52.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT /*PRG# 3362*/ CASE WHEN :PESO_ORIGEM = 0 THEN 0 ELSE T.PESO_CARCACA / :PESO_ORIGEM * 100 END RENDIMENTO_REAL,"),
         QStringLiteral("       O.PESO_LIQUIDO_BALANCAO,"),
         QStringLiteral("       ROUND((:PESO_ORIGEM - NVL(O.PESO_LIQUIDO_BALANCAO, 0)) / T.CABECAS, 2) QUEBRA_PESO_VIAGEM_CB,"),
         QStringLiteral("       ROUND((:PESO_ORIGEM * ROUND(:RENDIMENTO_NEGOCIADO / 100, 2) - T.PESO_CARCACA) / T.CABECAS, 2) QUEBRA_SOBRA_CB"),
         QStringLiteral("  FROM (SELECT SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) PESO_CARCACA, COUNT(*) CABECAS"),
         QStringLiteral("          FROM TORVA_PEC.CARCACA_PESAGEM C JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
         QStringLiteral("         WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO HAVING COUNT(*) > 0) T"),
         QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(NumeroOrdem(m));
    // The origin weight and the negotiated yield come from the record, so values typed but not yet
    // saved are used. The scale weight comes from the stored order.
    q->ParamByName(QStringLiteral("PESO_ORIGEM")).setAsFloat(campo(m, QStringLiteral("PESO_ORIGEM")).AsFloat());
    q->ParamByName(QStringLiteral("RENDIMENTO_NEGOCIADO")).setAsFloat(campo(m, QStringLiteral("RENDIMENTO_NEGOCIADO")).AsFloat());
    q->Open();
    // With no weighed carcass the four fields are set to null, so figures of an earlier
    // calculation do not remain.
    for (const char* nome : {"RENDIMENTO_REAL", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"})
        campo(m, QLatin1String(nome)).setValue(q->IsEmpty() ? QVariant() : q->FieldByName(QLatin1String(nome)).Value());
}

// Adds both weights of each carcass of the order, divides by 15 and rounds to one place: 5000
// gives 333.3. An order without weighings gives 0, because the sum's null is replaced before
// dividing.
double pesoAbateArroba(double idOrdemCompraGado)
{
    return primeiro({QStringLiteral("SELECT ROUND(NVL(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)), 0) / 15, 1)"),
                     QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
                     QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
                    QStringLiteral("ID_ORDEM_COMPRA_GADO"), idOrdemCompraGado)
        .toDouble();
}

// A tie goes to the even digit, so 2.125 with two places becomes 2.12 and 2.375 becomes 2.38. Note
// that the number of places comes first here, while roundHalfEven takes it second.
double arredondaValor(int casas, double valor) { return cg::roundHalfEven(valor, casas); }

// The same method that the adviser exit obtains through leEntidade, but found by entity id instead
// of code. It is empty when the entity is no adviser or has no commission type.
QString MetodoCalculoComissao(double idEntidadeAcessor)
{
    return primeiro({QStringLiteral("SELECT T.METODO_CALCULO FROM TORVA_PEC.ASSESSOR_PECUARIO A, TORVA_PEC.TIPO_COMISSAO T"),
                     QStringLiteral(" WHERE A.ID_ENTIDADE = :ID_ENTIDADE AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO")},
                    QStringLiteral("ID_ENTIDADE"), idEntidadeAcessor)
        .toString();
}

// A settlement is live unless CANCELADO is 1, and a null there counts as live.
// CalculaAliquotaFunrural uses the same condition, so the two must stay in step.
bool ExisteAcertoVivo(double idOrdemCompraGado)
{
    return !primeiro({QStringLiteral("SELECT 1 FROM TORVA_PEC.ACERTO"),
                      QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND NVL(CANCELADO, 0) <> 1 LIMIT 1")},
                     QStringLiteral("ID_ORDEM_COMPRA_GADO"), idOrdemCompraGado)
                .isNull();
}

// One released carcass in one of the order's lots is enough for true.
bool CarcacaLiberadaEntrada(double idOrdemCompraGado)
{
    return !primeiro({QStringLiteral("SELECT 1 FROM TORVA_PEC.CARCACA_PESAGEM C"),
                      QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
                      QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND C.LIBERADO_ENTRADA = 1 LIMIT 1")},
                     QStringLiteral("ID_ORDEM_COMPRA_GADO"), idOrdemCompraGado)
                .isNull();
}

QStringList SqlEntidade()
{
    // The caller binds :ENTIDADE with the entity's code, not with its id.
    return {QStringLiteral("SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE")};
}

// ---- Look-ups -------------------------------------------------------------------------------------------

QString SqlPesquisaAssessor(const TiposEntidadeOrdem& tipos)
{
    // The type id is written into the text because a look-up gets a finished statement. Converting
    // it to qint64 first keeps a large id from being written with an exponent, as a double could
    // be. DISTINCT lists an entity once even if the relation is repeated.
    return QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ"
                          "  FROM TORVA_VEN.V_ENTIDADE E"
                          "  JOIN TORVA_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"
                          " WHERE R.ID_TIPO_ENTIDADE = %1")
        .arg(qint64(tipos.assessor));
}

QString SqlPesquisaPecuarista(const TiposEntidadeOrdem& tipos)
{
    // The join with PECUARISTA makes this narrower than the exit: an owner without a raiser row is
    // not listed, yet SaidaPecuarista accepts his code when typed.
    return QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ"
                          "  FROM TORVA_VEN.V_ENTIDADE E"
                          "  JOIN TORVA_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"
                          "  JOIN TORVA_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE"
                          " WHERE R.ID_TIPO_ENTIDADE = %1")
        .arg(qint64(tipos.proprietario));
}

QString SqlPesquisaPropriedade(double idProprietario)
{
    // Leaves out a property whose most recent history entry is a block, type 'B'. One that was
    // blocked and later got an entry of another type is listed again, and so is one without any
    // history.
    return QStringLiteral("SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.DESCRICAO \"Descrição\", P.CEP \"Cep\","
                          "       concat(P.ENDERECO, ', ', P.NUMERO) \"Endereço\", P.TELEFONE \"Telefone\""
                          "  FROM TORVA_PEC.PROPRIEDADE_RURAL P"
                          " WHERE P.ID_ENTIDADE = %1"
                          "   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H"
                          "                    WHERE H.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL AND H.TIPO = 'B'"
                          "                      AND H.DATA = (SELECT MAX(B.DATA) FROM TORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE B"
                          "                                     WHERE B.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL))")
        .arg(qint64(idProprietario));
}

QString SqlPesquisaProcedencia()
{
    // Mirrors the conditions of SaidaProcedencia, so a destination chosen here is accepted when
    // the field is left.
    return QStringLiteral("SELECT D.SIGLA \"Sigla\", D.DESCRICAO \"Descrição\" FROM TORVA_PEC.DESTINO_ABATE D"
                          " WHERE D.TIPO_DESTINO = 'P' AND NVL(D.ATIVO, 1) = 1");
}

QString SqlPesquisaResponsavel()
{
    // Lists active entities alone, in line with SaidaResponsavelAbate, which refuses an inactive
    // one. No relation type is required of a responsible.
    return QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ"
                          "  FROM TORVA_VEN.ENTIDADE E WHERE E.ATIVA = 1");
}

QString SqlPesquisaMoeda()
{
    return QStringLiteral("SELECT I.CODIGO_INDICE \"Código\", I.DESCRICAO \"Descrição\" FROM TORVA_FIN.INDICE I WHERE ") +
           kMoedasConfiguradas + QStringLiteral(" ORDER BY I.CODIGO_INDICE");
}

QString SqlPesquisaTransportadora()
{
    return QStringLiteral("SELECT SEQUENCIAL_TRANSPORTADORA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM TORVA_VEN.TRANSPORTADORA");
}

QString SqlPesquisaComprador()
{
    // The caller binds :wordsearch, including the wildcards for LIKE, since none are added here.
    // Employees with a dismissal date are left out, and so are those without a row in V_ENTIDADE,
    // because of the inner join.
    return QStringLiteral("SELECT /*PRG #1754*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\""
                          "  FROM TORVA_RH.FUNCIONARIO F JOIN TORVA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
                          " WHERE F.DATA_DEMISSAO IS NULL AND UPPER(F.NOME) LIKE UPPER(:wordsearch)");
}

QStringList SqlMotivoReclassificacao()
{
    return {QStringLiteral("SELECT /*PRG# 8018*/ * FROM TORVA_PEC.MOTIVO_RECLASSIFICACAO ORDER BY DESCRICAO")};
}
