/*
 * Guards the cattle purchase order at the moments it is created, edited, saved and deleted, and
 * gathers the facts that decide which actions its window offers. A save runs in two steps:
 * AntesGravarOrdem checks the row and hands back a GravacaoOrdem, and GravaAntesDaOrdem then acts
 * on the flag in it that concerns receptions and producer invoices. Inside the checks a refusal
 * travels as an exception, while the public functions return it as a value, so callers never see
 * Recusada. The row itself is shared state, because some checks also fill in its fields. The small
 * helpers at the top hide field access and statement handling, and most rules read the database
 * again instead of relying on what the screen holds.
 */
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/core/PlannerMarkup.h"
#include "platform/core/Questions.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <memory>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// Opens a statement with one numeric key and tells whether it returned a row.
bool temLinha(const QString& sql, const QString& parametro, double valor)
{
    // The statement must carry exactly the one parameter named in parametro. Callers use it for
    // existence tests, so what the row contains does not matter.
    auto q = ConsultaOrdemCompra({sql});
    q->ParamByName(parametro).setAsFloat(valor);
    q->Open();
    return !q->IsEmpty();
}

// Runs a statement that returns no rows. The callback receives the query after its text is set and
// before it executes, which is the point where parameters have to be bound; the same callback can
// serve several statements that share parameter names.
void executa(const QStringList& sql, const std::function<void(cg::Query&)>& parametros)
{
    auto q = ConsultaOrdemCompra(sql);
    parametros(*q);
    q->ExecSQL();
}

cg::Field& campo(cg::Query& m, const QString& nome) { return m.FieldByName(nome); }
// valor hands over the field as a QVariant with null kept apart, which iguais depends on and which
// suits dates bound as parameters. numero is meant for keys and 0/1 flags, where a plain double is
// enough.
QVariant valor(cg::Query& m, const QString& nome) { return m.FieldByName(nome).Value(); }
double numero(cg::Query& m, const QString& nome) { return m.FieldByName(nome).AsFloat(); }
bool nulo(cg::Query& m, const QString& nome) { return m.FieldByName(nome).IsNull(); }
// An identifier of zero counts as no reference at all, the same as null. Rules about an optional
// adviser, owner or property use this test to stay silent when nothing was chosen.
bool nuloOuZero(cg::Query& m, const QString& nome) { return nulo(m, nome) || numero(m, nome) == 0; }

// Null equals only null, so clearing a field or filling an empty one counts as a difference. For
// two real values the text comparison is a second chance: a number 5 and a string "5" have no
// ordering between them in QVariant, yet both read "5" and are taken as equal.
bool iguais(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent || a.toString() == b.toString();
}

// The field changed since the row entered edit (only the edit state counts).
bool mudou(cg::Query& m, const QString& nome)
{
    // A row being inserted answers false here, whatever its fields hold. Rules that must also
    // cover new orders therefore test insercao || mudou(...), and leaving out the first half would
    // skip them on creation.
    if (m.State() != cg::dsEdit)
        return false;
    const cg::Field& f = m.FieldByName(nome);
    return !iguais(f.OldValue(), f.Value());
}

// A blank or null status reads as "PE", the status PreencheNovaOrdem gives a new order. Without
// this an old row with no status would look different from one that says "PE" when the two are
// compared.
QString situacaoLida(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

const cg::MessageKind aviso = cg::MessageKind::Warning;
const cg::MessageKind erro = cg::MessageKind::Error;

// Builds a refusal and returns it, for the public functions that report by value. The similarly
// named recusa below throws instead, so the two can't be swapped.
cg::Refusal refusal(cg::MessageKind tipo, const QString& texto, const QString& controle = {}, const QString& titulo = {})
{
    return cg::Refusal{tipo, texto, controle, titulo};
}

// A save check's refusal on its way out of the checks (AntesGravarOrdem returns it).
struct Recusada {
    cg::Refusal recusa;
};

// Ends the running check by throwing, which lets verificaGravacao read as a flat list of
// conditions with no return values to pass along. Call it only beneath AntesGravarOrdem, where
// Recusada is caught.
[[noreturn]] void recusa(cg::MessageKind tipo, const QString& texto, const QString& controle = {},
                         const QString& titulo = {})
{
    throw Recusada{refusal(tipo, texto, controle, titulo)};
}

// A check that refused with its own message.
void recusaSe(const std::optional<cg::Refusal>& r)
{
    // An empty optional means the check passed and control simply continues with the next one.
    if (r)
        throw Recusada{*r};
}

void verificaBloqueio(double idPropriedade) { recusaSe(BloqueioPropriedade(idPropriedade)); }

QString nomeEntidade(const QVariant& codigo)
{
    // With no code there is no lookup and the name stays empty. The zero test matters because a
    // code of 0 stands for no entity elsewhere in these rules too.
    if (codigo.isNull() || codigo.toDouble() == 0)
        return {};
    // The database cuts the name to 20 characters before it is escaped. Escaping first and cutting
    // afterwards could split an entity in the middle.
    return BuscaValor(QStringLiteral("TORVA_VEN.ENTIDADE"), QStringLiteral("substr(NOME,1,20)"),
                      QStringLiteral("CODIGO_ENTIDADE"), {}, codigo)
        .toString();
}

} // namespace

namespace {

// The checks of AntesGravarOrdem; a refusal leaves them as Recusada.
void verificaGravacao(cg::Query& m, const ContextoGravacaoOrdem& c, cg::Questions& perguntas, GravacaoOrdem& gravacao)
{
    // The order of the checks is part of the behaviour: the first refusal ends the run, so it
    // decides which message the user sees. Checks 15, 16, 27 and 30 also write into the row, and
    // those values stay there if a later check refuses, since nothing here restores them.
    const QString numeroOrdem = QStringLiteral("Número Ordem Compra");
    const QString codigoPecuarista = QStringLiteral("Código Pecuarista");
    const QString dataAbate = QStringLiteral("Data Abate");
    // Keys the order's queries below. It must already be filled for a new order too, because the
    // card text prints it and the calendar count excludes it; PreencheNovaOrdem takes it from the
    // sequence.
    const double idOrdem = numero(m, numeroOrdem);
    const bool insercao = m.State() == cg::dsInsert;
    const bool edicao = m.State() == cg::dsEdit;
    const ParametrosOrdemCompra& p = c.parametros;
    // The company number as text for messages 19 and 20. It comes from the parameters that were
    // loaded, not from the row's Empresa field, so it names the company whose parameters were
    // searched.
    const QString empresaLinha = cg::floatToStr(p.codigoEmpresa);

    // 1. Closed slaughter schedule: owner and property stay.
    if ((mudou(m, codigoPecuarista) || mudou(m, QStringLiteral("ID_PROPRIEDADE_RURAL"))) &&
        VerificaExisteEscalaAbate(idOrdem))
        recusa(aviso, QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem de "
                                        "Compra, não será possivel alterar Pecuarista e Propriedade Rural."));
    // 2. Status changed by another process since the row entered edit.
    if (edicao && situacaoLida(campo(m, QStringLiteral("Situação")).OldValue()) != situacao_ordem_compra(idOrdem))
        recusa(aviso, QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por "
                                        "Outro processo!"));
    // 3, 4. Owner and property.
    if (nulo(m, codigoPecuarista))
        recusa(aviso, QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), foco::Pecuarista);
    if (nulo(m, QStringLiteral("ID_PROPRIEDADE_RURAL")))
        recusa(aviso, QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), foco::Propriedade);
    // 5. A reception of the main owner keeps owner and property.
    if (edicao) {
        // The reception stores the owner as an entity id while the row is compared by entity code,
        // hence the join to ENTIDADE. The ordering makes the reception with the lowest id the one
        // that is examined.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT R.PECUARISTA_PRINCIPAL, E.CODIGO_ENTIDADE \"Pecuarista\""),
                           QStringLiteral("  FROM TORVA_PEC.RECEBIMENTO_GADO R"),
                           QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO"),
                           QStringLiteral(" WHERE R.ID_ORDEM_COMPRA_GADO = :ordem_compra"),
                           QStringLiteral(" ORDER BY R.ID_RECEBIMENTO_GADO")});
        q->ParamByName(QStringLiteral("ordem_compra")).setAsFloat(idOrdem);
        q->Open();
        // Only the first reception is read. The refusal needs both its main-owner flag set to 1
        // and its owner code equal to the code now in the row.
        if (!q->IsEmpty() && q->FieldByName(QStringLiteral("PECUARISTA_PRINCIPAL")).AsInteger() == 1 &&
            iguais(q->FieldByName(QStringLiteral("Pecuarista")).Value(), valor(m, codigoPecuarista)))
            recusa(aviso,
                   QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\rPara alterar o Pecuarista e/ou "
                                  "Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor diferente no "
                                  "Recebimento!"),
                   {}, kAtencao);
    }
    // 6. State tax registry of a company owner: only an active registration goes on.
    if ((insercao || mudou(m, QStringLiteral("ID_PROPRIEDADE_RURAL"))) &&
        ConsultaSefazObrigatoria(QStringLiteral("OCORIGINACAO"), numero(m, QStringLiteral("Empresa")), 0)) {
        // The tax number of the property wins over that of its owner, and the state comes from the
        // city of the property's postal code before the owner's own state. The joins to CEP and
        // CIDADE are outer ones so that an unknown postal code still leaves the row, falling back
        // to the owner's state.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) CNPJ, NVL(CI.UF, P.UF) UF, P.TIPO_ENTIDADE"),
                           QStringLiteral("  FROM TORVA_VEN.ENTIDADE P"),
                           QStringLiteral("  JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = P.ID_ENTIDADE"),
                           QStringLiteral("  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = P.ID_ENTIDADE"),
                           QStringLiteral("                                   AND PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                           QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
                           QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.CODIGO"),
                           QStringLiteral(" WHERE P.ID_ENTIDADE = :ID_ENTIDADE_PROPRIETARIO")});
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")));
        // ID_PECUARISTA is used as an entity id here. SaidaCodigoPecuarista writes the same id to
        // it and to ID_ENTIDADE_PROPRIETARIO, and code that sets only one of them would make the
        // checks look at different owners.
        q->ParamByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(numero(m, QStringLiteral("ID_PECUARISTA")));
        q->Open();
        // Owners of another type pass without a query to the registry, and so does a pair of owner
        // and property that returns no row.
        if (!q->IsEmpty() && q->FieldByName(QStringLiteral("TIPO_ENTIDADE")).AsString() == QLatin1String("J")) {
            // Without a registry client nothing can be confirmed: that is a communication failure.
            const int resultado = c.consultaCnpj ? c.consultaCnpj(numero(m, QStringLiteral("Empresa")),
                                                                  q->FieldByName(QStringLiteral("CNPJ")).AsString(),
                                                                  q->FieldByName(QStringLiteral("UF")).AsString())
                                                 : 9;
            // Answer 1 means the registration is not active and points the user to the owner
            // field. Answer 0 goes on. Any other answer, including the 9 used when there is no
            // client, stops the save as a connection problem, so an unanswered query never counts
            // as an active registration.
            if (resultado == 1)
                recusa(aviso, QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e "
                                                "tente novamente."),
                       foco::Pecuarista);
            if (resultado != 0)
                recusa(aviso, QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                                "conexão ocorreu. Por favor, tente novamente mais tarde."));
        }
    }
    // 7. Owner or property moved: the receptions and producer invoices follow, when the user agrees.
    if ((mudou(m, codigoPecuarista) || mudou(m, QStringLiteral("ID_PROPRIEDADE_RURAL"))) &&
        ValidaSeExistenciaAcerto(idOrdem) &&
        (ValidaNecessidadeAtualizaRecebimento(m) || ValidaNecessidadeAtualizaNotaFiscal(idOrdem))) {
        // The question appears only when ValidaSeExistenciaAcerto found no settlement and there is
        // a reception or an invoice to carry along. The && order keeps these queries from running
        // at all when neither owner nor property moved.
        if (!perguntas.confirm(QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                                              "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?")))
            throw Recusada{}; // the user said No: nothing more to say
        // Only the decision is recorded here; the updates are done by GravaAntesDaOrdem. If a
        // later check refuses, AntesGravarOrdem returns the flag as false and the receptions stay
        // as they were.
        gravacao.atualizaPartes = true;
    }
    // 8. The property belongs to the owner.
    if (!nuloOuZero(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")) && !nuloOuZero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")))
        recusaSe(ValidaPropriedade(numero(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")),
                                   numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL"))));
    // 10. Every lot invoiced with a live settlement: the order is closed for changes.
    {
        // Each row is a lot with one of its settlements, marked 1 when that settlement is not
        // cancelled and the lot has been released for invoicing. A lot without a settlement still
        // yields a row, marked 0, thanks to the outer joins.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT CASE WHEN A.ID_ACERTO IS NOT NULL AND NVL(A.CANCELADO, 0) <> 1"),
                           QStringLiteral("                 AND LO.DATA_LIBERACAO_FAT IS NOT NULL THEN 1 ELSE 0 END FATURADO"),
                           QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE LO"),
                           QStringLiteral("  LEFT JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = LO.ID_LOTE_ABATE"),
                           QStringLiteral("  LEFT JOIN TORVA_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO"),
                           QStringLiteral(" WHERE LO.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                           QStringLiteral(" ORDER BY 1")});
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdem);
        q->Open();
        // Ascending order puts any 0 first, so the first row speaks for the whole set: 0, 1, 1
        // lets the save continue, while 1, 1 refuses it. An order without lots returns nothing and
        // passes.
        if (!q->IsEmpty() && q->FieldByName(QStringLiteral("FATURADO")).AsInteger() == 1)
            recusa(aviso, QStringLiteral("Operação não Permitida!\rOrdem de Compra Faturada!"));
    }
    // 11. Validity of the order.
    if (numero(m, QStringLiteral("utiliza_validade_oc")) == 1 && edicao && c.janelaExibida &&
        !nulo(m, QStringLiteral("DATA_VALIDADE")) && !nulo(m, dataAbate) &&
        campo(m, QStringLiteral("DATA_VALIDADE")).AsDateTime() < campo(m, dataAbate).AsDateTime())
        recusa(aviso, QStringLiteral("Operação não Permitida!\rA Data do Abate não poderá ser maior que a Data de "
                                        "Validade da Ordem de Compra!"));
    // 12, 13. Blocked property and blocked reception property.
    verificaBloqueio(numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")));
    // The reception property is optional, so a missing one is skipped, whereas the negotiated
    // property above was already required by check 4.
    if (!nuloOuZero(m, QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")))
        verificaBloqueio(numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")));
    // 14. Slaughter date within the company's limit around today (both ends included); an order
    // without one would never show on the calendar.
    {
        // The limits are computed from the database's date, not the workstation's. With
        // dias_limite_abate = 5 on 10 March the accepted range runs from 5 March to 15 March.
        // trunc removes the time of day, which would otherwise shift the edges of the range.
        auto q = ConsultaOrdemCompra({QStringLiteral("Select /*PRG# 3356*/(trunc(sysdate) - dias_limite_abate) data_abaixo,"),
                           QStringLiteral("       (trunc(sysdate) + dias_limite_abate) data_acima"),
                           QStringLiteral("  from torva_pec.parametros where codigo_empresa = :codigo_empresa")});
        q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(numero(m, QStringLiteral("Empresa")));
        q->Open();
        // A company without a parameters row has no range, and this check is skipped as a whole,
        // including the test for a missing date.
        if (!q->IsEmpty()) {
            const QDate abate = campo(m, dataAbate).AsDate();
            const cg::Field& abaixo = q->FieldByName(QStringLiteral("data_abaixo"));
            const cg::Field& acima = q->FieldByName(QStringLiteral("data_acima"));
            // When the row exists but its limit is null, both bounds come back null and are
            // ignored, leaving only the requirement that a slaughter date is present.
            if (!abate.isValid() || (!acima.IsNull() && abate > acima.AsDate()) ||
                (!abaixo.IsNull() && abate < abaixo.AsDate()))
                recusa(aviso,
                       QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
                           .arg(abaixo.AsDate().toString(QStringLiteral("dd/MM/yyyy")),
                                acima.AsDate().toString(QStringLiteral("dd/MM/yyyy"))),
                       foco::DataAbate);
        }
    }
    // 15. Position on the calendar: after the other orders of the day.
    if (insercao || mudou(m, dataAbate)) {
        // The order's own id is excluded because an edited order is already stored and may be
        // counted among the orders of the new date.
        auto q = ConsultaOrdemCompra({QStringLiteral("select /*PRG# 7184*/ count(*) qtd from torva_pec.ordem_compra_gado"),
                           QStringLiteral(" where data_abate = :data_abate and id_ordem_compra_gado <> :id_ordem_compra_gado")});
        q->ParamByName(QStringLiteral("data_abate")).setValue(valor(m, dataAbate));
        q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(idOrdem);
        q->Open();
        // The count of the other orders becomes the position, so positions start at zero: with
        // three other orders on the day this one gets 3. It is recomputed only for a new order or
        // a changed date, so other edits keep the card where it is.
        campo(m, QStringLiteral("campo_resource")).setAsFloat(q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("qtd")).AsFloat());
    }
    // 16. The card text until the next refresh; the planner reads it as markup, so the names are
    // written as entities where they hold markup characters.
    const QString pecuarista = cg::plannerMarkup::escape(nomeEntidade(valor(m, codigoPecuarista)));
    const QString assessor = cg::plannerMarkup::escape(nomeEntidade(valor(m, QStringLiteral("Código Assessor"))));
    campo(m, QStringLiteral("NUMERO_DESCRICAO_OC"))
        .setAsString(textoCartaoGravado(cg::floatToStr(idOrdem), pecuarista, assessor,
                                        cg::floatToStr(numero(m, QStringLiteral("CABECA")))));
    // 17, 18. Environmental register and buyer.
    if (nulo(m, QStringLiteral("numero_car")) && p.validaCadastAmbientalRural == 1)
        recusa(aviso, QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \rA propriedade rural não "
                                        "possui o Cadastro Ambiental."));
    // Applies only when the company's parameter is 1; with another value an order without a buyer
    // is accepted.
    if (nulo(m, QStringLiteral("Código Funcionário")) && p.informarCompradorOc == 1)
        recusa(aviso, QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \rA propriedade rural não "
                                        "possui o Comprador Informado."));
    // 19, 20. The company's parameters.
    if (!p.existeParametroOrdem)
        recusa(aviso, QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa %1.")
                             .arg(empresaLinha));
    if (!p.existeParametros)
        recusa(aviso, QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa %1.")
                             .arg(empresaLinha));
    // 21. Third-party slaughter needs the owner's stock warehouse.
    if (!validarOCTerceiro(m))
        recusa(aviso,
               QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista %1 - %2")
                   .arg(campo(m, codigoPecuarista).AsString(), campo(m, QStringLiteral("Pecuarista")).AsString()),
               foco::Pecuarista);
    // 22, 23. Procedence required by traceability and by the European Union export.
    if ((numero(m, QStringLiteral("rastreado")) == 1 || LeConfiguracao(QStringLiteral("UTILIZA_RASTREABILIDADE")).toInt() == 1) &&
        nulo(m, QStringLiteral("sigla")))
        recusa(aviso,
               QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é obrigatório "
                              "informar a procedência para todas as compras efetuadas, mesmo não sendo animais Rastreados!"),
               foco::Procedencia);
    // Tests the destination id as text, so a null and an empty value are both treated as missing.
    // The previous check looks at sigla instead, since the two rules watch different fields behind
    // the same screen control.
    if (numero(m, QStringLiteral("HABILITADO_UE")) == 1 && campo(m, QStringLiteral("ID_DESTINO_ABATE")).AsString().isEmpty())
        recusa(aviso,
               QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
                              "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."),
               foco::Procedencia);
    // 24, 25. Active adviser and owner.
    if (!nuloOuZero(m, QStringLiteral("ID_ENTIDADE_ACESSOR")) && EntidadeAtiva(numero(m, QStringLiteral("ID_ENTIDADE_ACESSOR"))) == 0)
        recusa(erro, QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                                       "Cadastro de Entidades! "));
    if (!nuloOuZero(m, codigoPecuarista) && EntidadeAtiva(numero(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))) == 0)
        recusa(erro, QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
                                       "Entidades! "));
    // 26. Procedence and signature checks of the receptions.
    recusaSe(VerificaProcedenciaAssinatura(m));
    // 27. The price table in force.
    if (p.validarCotaOc == 2) {
        // The parameter chooses which date must fall inside the price table's validity: the
        // order's entry date when it is 1, otherwise the slaughter date. An order entered on 28
        // April for slaughter on 3 May can thus fall under the April or the May table. The refusal
        // message prints the same field.
        const QString filtro = p.cotaAbateDataDigitacao == 1 ? QStringLiteral("Data") : dataAbate;
        // Open tables of the company that cover the date, one row per species item. The inner join
        // leaves out a table that has no items, so such a table counts as none in force.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT P.ID_PRECO_ORIGINACAO, I.ID_ESPECIE_GADO, I.VALOR_BASE, I.VALOR_MARGEM_NEGOCIACAO,"),
                           QStringLiteral("       P.DESCRICAO"),
                           QStringLiteral("  FROM TORVA_PEC.PRECO_ORIGINACAO P"),
                           QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM I ON I.ID_PRECO_ORIGINACAO = P.ID_PRECO_ORIGINACAO"),
                           QStringLiteral(" WHERE P.SITUACAO = 'A' AND NVL(P.ENCERRADA, 0) = 0"),
                           QStringLiteral("   AND :data_filtro BETWEEN P.VIGENCIA_INICIAL AND P.VIGENCIA_FINAL"),
                           QStringLiteral("   AND P.CODIGO_EMPRESA = :codigo_empresa"),
                           QStringLiteral(" ORDER BY P.ID_PRECO_ORIGINACAO, I.ID_ESPECIE_GADO")});
        q->ParamByName(QStringLiteral("data_filtro")).setValue(valor(m, filtro));
        q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(p.codigoEmpresa);
        q->Open();
        // Only a new order is refused for lack of a table; an existing one can still be edited
        // after its table expired or was closed.
        if (insercao && q->IsEmpty())
            recusa(erro, QStringLiteral("Atenção! Não existe tabela de Preço vigente na data %1. Por favor verifique!")
                                .arg(campo(m, filtro).AsDate().toString(QStringLiteral("dd/MM/yyyy"))));
        // An edited order keeps the table it already points to, so correcting it later does not
        // silently move it to another price. The first row is taken, which means the lowest table
        // id when several are in force.
        if (!q->IsEmpty() && (insercao || nulo(m, QStringLiteral("id_preco_originacao"))))
            campo(m, QStringLiteral("id_preco_originacao")).setValue(q->FieldByName(QStringLiteral("ID_PRECO_ORIGINACAO")).Value());
    }
    // 28. The reception's property is another one.
    if (!nulo(m, QStringLiteral("id_propriedade_rural_receb")) &&
        iguais(valor(m, QStringLiteral("id_propriedade_rural_receb")), valor(m, QStringLiteral("id_propriedade_rural"))))
        recusa(erro, QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por "
                                       "favor verifique!"));
    // 29. The daily purchase authority is reprocessed once the row is written.
    gravacao.reprocessaSaldo = p.ativaAlcadaCompra == 1 && c.modifica && numero(m, QStringLiteral("ID_MODIFICA_OC")) > 0;
    // 30. The raw-material contract covering the property on the slaughter date.
    if ((p.utilizaContratoMp == 1 || p.utilizaContratoMp == 2) &&
        (insercao || mudou(m, QStringLiteral("ID_PECUARISTA")) || mudou(m, QStringLiteral("ID_PROPRIEDADE_RURAL")) ||
         mudou(m, dataAbate))) {
        // Looks for an approved contract of the company that lists this property and covers the
        // slaughter date at both ends. It is searched again only when the order is new or when
        // owner, property or date changed, because a contract found earlier still fits otherwise.
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT C.ID_CONTRATO_MP, C.DATA_VIGENCIA_INICIAL, C.DATA_VIGENCIA_FINAL,"),
                           QStringLiteral("       C.DIAS_MEDIA_INDICADORES, E.NOME"),
                           QStringLiteral("  FROM TORVA_PEC.CONTRATO_MP C"),
                           QStringLiteral("  JOIN TORVA_PEC.CONTRATO_MP_PROPRIEDADES CP ON CP.ID_CONTRATO_MP = C.ID_CONTRATO_MP"),
                           QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"),
                           QStringLiteral(" WHERE C.SITUACAO_APROVACAO = 'A' AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                           QStringLiteral("   AND CP.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                           QStringLiteral("   AND :DATA_ABATE BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL"),
                           QStringLiteral(" ORDER BY C.ID_CONTRATO_MP")});
        // The company comes from the row here, while the price table search above uses the company
        // of the loaded parameters.
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(numero(m, QStringLiteral("Empresa")));
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")));
        q->ParamByName(QStringLiteral("DATA_ABATE")).setValue(valor(m, dataAbate));
        q->Open();
        // If several contracts match, the one with the lowest id is copied. Its validity dates and
        // averaging days go into the order along with the id, so the four fields have to be kept
        // together as one set.
        if (!q->IsEmpty())
            for (const char* nome : {"id_contrato_mp", "data_vigencia_inicial", "data_vigencia_final", "dias_media_indicadores"})
                campo(m, QLatin1String(nome)).setValue(q->FieldByName(QLatin1String(nome)).Value());
    }
}

} // namespace

// Entry point of the save checks. It turns the exception used inside verificaGravacao into the
// returned refusal, and otherwise reports which follow-up work the save has to do. Other
// exceptions, such as a failing query, are not caught here and reach the caller.
GravacaoOrdem AntesGravarOrdem(cg::Query& m, const ContextoGravacaoOrdem& c, cg::Questions& perguntas)
{
    GravacaoOrdem gravacao;
    // A save that merely moves the order to another status skips the checks, questions and
    // recalculated fields altogether and asks for no follow-up work.
    if (c.atualizandoSituacao)
        return gravacao;
    try {
        verificaGravacao(m, c, perguntas, gravacao);
    } catch (const Recusada& r) {
        // Both flags are returned as false on purpose, since gravacao may already hold
        // atualizaPartes = true from check 7 when a later check refuses. The refusal has no text
        // when the user answered No to the question.
        return {r.recusa, false, false};
    }
    return gravacao;
}

// Carries the order's new owner and property over to its receptions and producer invoices. Pass it
// the result of AntesGravarOrdem for the same row: without the user's consent recorded there it
// changes nothing.
void GravaAntesDaOrdem(cg::Query& m, const GravacaoOrdem& gravacao)
{
    if (!gravacao.atualizaPartes)
        return;
    // Both statements use the same three parameter names, so a single binder serves them. The
    // invoice table calls its owner column ID_ENTIDADE but still receives the parameter
    // ID_ENTIDADE_PROPRIETARIO; renaming a parameter in one statement means changing both.
    const auto novos = [&](cg::Query& q) {
        q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")));
        q.ParamByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(numero(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")));
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero(m, kNumeroOrdem));
    };
    // Selects by order alone, so all receptions of the order get the new pair, including those
    // that held a different owner or property before.
    executa({QStringLiteral("UPDATE TORVA_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,"),
             QStringLiteral("       ID_ENTIDADE_PROPRIETARIO = :ID_ENTIDADE_PROPRIETARIO"),
             QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
            novos);
    executa({QStringLiteral("UPDATE TORVA_PEC.NOTA_FISCAL_PRODUTOR SET ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,"),
             QStringLiteral("       ID_ENTIDADE = :ID_ENTIDADE_PROPRIETARIO"),
             QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
            novos);
}

// Fills the starting values of a new order. The number is drawn from the sequence right away, so
// abandoning the order leaves a gap in the numbering; the checks and the card text count on having
// it before the first save.
void PreencheNovaOrdem(cg::Query& m, double codigoEmpresa, double idLinhaProducao)
{
    const double numeroOrdem = ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_ORDEM_COMPRA_GADO"));
    // Field names go through fromUtf8 because several contain accented letters, as in "Situação".
    // Reading those bytes as Latin-1 would produce a name that does not exist.
    const auto poe = [&](const char* nome, const QVariant& v) { campo(m, QString::fromUtf8(nome)).setValue(v); };
    poe("Número Ordem Compra", numeroOrdem);
    // The same number is written under both names because the checks read the order through either
    // one, for instance VerificaProcedenciaAssinatura through ID_ORDEM_COMPRA_GADO.
    poe("ID_ORDEM_COMPRA_GADO", numeroOrdem);
    poe("Empresa", codigoEmpresa);
    poe("ID_LINHA_PRODUCAO", idLinhaProducao);
    poe("Situação", QStringLiteral("PE"));
    // Read once, so the entry, issue, shipping and slaughter dates agree even if midnight passes
    // while the fields are being filled.
    const QDate hoje = cg::today();
    poe("Data", hoje);
    poe("Comprador", UsuarioBanco());
    poe("Peso Morto", 1);
    poe("Funrural", 0);
    poe("Pesar Balança", 1);
    for (const char* nome : {"ALIQUOTA_FUNRURAL", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "VALOR_FUNRURAL"})
        poe(nome, 0);
    poe("VALOR_ICMS", 1);
    poe("Valor Total", 0);
    for (const char* nome : {"DATA_EMISSAO", "Data Embarque", "Data Abate"})
        poe(nome, hoje);
    for (const char* nome : {"KM_FRETE", "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA", "compra_transferencia"})
        poe(nome, 0);
    poe("Código Moeda", 1);
    poe("Tipo Frete", QStringLiteral("C"));
    poe("Tipo_Abate", QStringLiteral("P"));
    for (const char* nome : {"PARTICIPA_PROGRAMA_BONUS", "DESCONSIDERA_DESPESA_ACESSORIA", "RASTREADO", "PRIORIDADE_SOLICITACAO",
                             "NEGOCIACAO_MERCADO_FUTURO", "IMPRIMIR_ETIQUETA_COURO", "VALOR_BASE_MACHO"})
        poe(nome, 0);
    // Counts the orders already stored for the slaughter date and must come after "Data Abate" is
    // set above, since it reads that field back. There is no need to exclude the order itself,
    // which is not in the table yet.
    auto q = ConsultaOrdemCompra({QStringLiteral("select /*PRG# 7184*/ count(*) qtd from torva_pec.ordem_compra_gado"),
                       QStringLiteral(" where data_abate = :data_abate")});
    q->ParamByName(QStringLiteral("data_abate")).setValue(valor(m, QStringLiteral("Data Abate")));
    q->Open();
    // With four orders already on the day the new one starts at position 4. The save repeats the
    // count, so a position taken meanwhile by another user's order is corrected then.
    poe("campo_resource", q->IsEmpty() ? 0.0 : q->FieldByName(QStringLiteral("qtd")).AsFloat());
}

// Has the database package recompute the daily purchase balance for one order. AntesGravarOrdem
// only signals the need through reprocessaSaldo; the call belongs after the order is written, as a
// balance computed earlier would be based on the previous values.
void ReprocessaSaldoOrdem(double codigoEmpresa, double idOrdemCompraGado)
{
    executa({QStringLiteral("Begin"),
             QStringLiteral("   torva_pec.pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc(:codigo_empresa,"),
             QStringLiteral(":id_ordem_compra_gado);"), QStringLiteral("End;")},
            [&](cg::Query& q) {
                q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
                q.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(idOrdemCompraGado);
            });
}

// Removes the rows that depend on the order before the order itself is deleted. It asks no
// question and checks no permission, so both have to be settled before it is called.
void AntesExcluirOrdem(cg::Query& m, int ativaAlcadaCompra)
{
    const double id = numero(m, QStringLiteral("Número Ordem Compra"));
    const auto ordem = [&](cg::Query& q) { q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id); };
    // MODIFICA_OC comes last, after the two tables that extend it. The table name is inserted as
    // text because a table can't be bound as a parameter; the names come from this fixed list,
    // never from input.
    for (const char* tabela : {"MODIFICA_OC_ITEM", "MODIFICA_OC_PRAZO", "MODIFICA_OC"})
        executa({QStringLiteral("DELETE FROM TORVA_PEC.%1 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")
                     .arg(QLatin1String(tabela))},
                ordem);
    // Lots go only when the daily purchase authority is active, the order is cancelled, and then
    // only those whose origin is 'A'. Other lots stay, and a foreign key to the order would then
    // stop its deletion.
    if (ativaAlcadaCompra == 1 && campo(m, QStringLiteral("Situação")).AsString() == QLatin1String("CA"))
        executa({QStringLiteral("DELETE FROM TORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                 QStringLiteral("   AND ORIGEM = 'A'")},
                ordem);
}

namespace {

// ID_ENTIDADE of the entity with the code; 0 when none has it.
double idEntidadeDoCodigo(const QVariant& codigo)
{
    const QVariant id = BuscaValor(QStringLiteral("TORVA_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                   QStringLiteral("CODIGO_ENTIDADE"), {}, codigo);
    // Zero instead of null lets callers store the result directly; nuloOuZero later reads it as no
    // entity.
    return id.isNull() ? 0 : id.toDouble();
}

// The code-field exits use this to avoid writing to a row that is only being browsed, where
// leaving the control must have no effect.
bool emEdicao(const cg::Query& m) { return m.State() == cg::dsEdit || m.State() == cg::dsInsert; }

} // namespace

// Keeps the adviser's id in step with the code typed. A blank code clears the id, and an unknown
// code stores 0; check 24 treats both as having no adviser and does not test whether one is
// active.
void SaidaCodigoAssessor(cg::Query& m)
{
    if (!emEdicao(m))
        return;
    const QVariant codigo = valor(m, QStringLiteral("Código Assessor"));
    cg::Field& id = campo(m, QStringLiteral("ID_ENTIDADE_ACESSOR"));
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        id.Clear();
    else
        id.setAsFloat(idEntidadeDoCodigo(codigo));
}

// Keeps the owner's ids in step with the code typed. Unlike the adviser's exit, a blank code
// leaves the previous ids in place, because the owner is mandatory and check 3 refuses a save with
// a null code.
void SaidaCodigoPecuarista(cg::Query& m)
{
    if (!emEdicao(m))
        return;
    const QVariant codigo = valor(m, QStringLiteral("Código Pecuarista"));
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return;
    const double id = idEntidadeDoCodigo(codigo);
    // Both fields take the same id since the rules are split between them: ownership, activity and
    // the update of receptions read this one, while the tax registry and contract checks read
    // ID_PECUARISTA.
    campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(id);
    campo(m, QStringLiteral("ID_PECUARISTA")).setAsFloat(id);
}

// Tells whether the order's status still allows changes, returning a refusal if not. The status is
// read from the database, so a change made by another user since the row was loaded is taken into
// account.
std::optional<cg::Refusal> VerificaSituacao(cg::Query& m, bool validarRecebimento, bool habilitaInclui)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT SITUACAO, NVL(ID_MODIFICA_OC, 0) ID_MODIFICA_OC FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                       QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero(m, QStringLiteral("Número Ordem Compra")));
    q->Open();
    // An order with a modification record is open for changes whatever its status, so the tests
    // below are bypassed even for a cancelled one.
    if (q->FieldByName(QStringLiteral("ID_MODIFICA_OC")).AsFloat() > 0)
        return std::nullopt;
    const QString s = q->FieldByName(QStringLiteral("SITUACAO")).AsString();
    QString texto;
    // habilitaInclui lifts the bar for approved and received orders but not for cancelled or
    // calculated ones. For example, "RE" is refused only with validarRecebimento true and
    // habilitaInclui false. A status outside these four, such as "PE", leaves the text empty and
    // passes.
    if (s == QLatin1String("AP") && !habilitaInclui)
        texto = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!");
    else if (s == QLatin1String("CA"))
        texto = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!");
    else if (s == QLatin1String("AC"))
        texto = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!");
    else if (s == QLatin1String("RE") && validarRecebimento && !habilitaInclui)
        texto = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já foi recebida!");
    if (texto.isEmpty())
        return std::nullopt;
    return refusal(aviso, texto, {}, kAtencao);
}

// True once at least one carcass weighing of the order's lots has been released for entry.
// Weighings not yet released don't count.
bool VerificaExisteAbate(double id)
{
    return temLinha(QStringLiteral("SELECT 1 EXISTE FROM TORVA_PEC.LOTE_ABATE L JOIN TORVA_PEC.CARCACA_PESAGEM C"
                                   " ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
                                   " WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND C.LIBERADO_ENTRADA = 1"),
                    QStringLiteral("ID_ORDEM_COMPRA_GADO"), id);
}

// One closed lot is enough for the answer to be true, even with other lots still open. Check 1
// relies on it to freeze owner and property.
bool VerificaExisteEscalaAbate(double id)
{
    return temLinha(QStringLiteral("SELECT 1 FROM TORVA_PEC.LOTE_ABATE"
                                   " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND DATA_FECHAMENTO IS NOT NULL"),
                    QStringLiteral("ID_ORDEM_COMPRA_GADO"), id);
}

// Both ids are matched in a single row, so an existing property of another owner and a property
// that does not exist give the same refusal. Check 8 calls it only when both ids are filled.
std::optional<cg::Refusal> ValidaPropriedade(double idProprietario, double idPropriedade)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT 1 FROM TORVA_PEC.PROPRIEDADE_RURAL"),
                       QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :id_propriedade AND ID_ENTIDADE = :id_proprietario")});
    q->ParamByName(QStringLiteral("id_propriedade")).setAsFloat(idPropriedade);
    q->ParamByName(QStringLiteral("id_proprietario")).setAsFloat(idProprietario);
    q->Open();
    if (!q->IsEmpty())
        return std::nullopt;
    return refusal(aviso, QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor."));
}

// Judges a property by its most recent block history entry. Entries sharing the latest date are
// ordered by id, highest first, so the last one recorded decides.
std::optional<cg::Refusal> BloqueioPropriedade(double idPropriedade)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT H.TIPO, H.SITUACAO_APROVACAO, H.MOTIVO"),
                       QStringLiteral("  FROM TORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H"),
                       QStringLiteral(" WHERE H.ID_PROPRIEDADE_RURAL = :id_propriedade_rural"),
                       QStringLiteral("   AND H.DATA = (SELECT MAX(B.DATA) FROM TORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE B"),
                       QStringLiteral("                  WHERE B.ID_PROPRIEDADE_RURAL = H.ID_PROPRIEDADE_RURAL)"),
                       QStringLiteral(" ORDER BY H.ID_HISTORICO_BLOQUEIO DESC")});
    q->ParamByName(QStringLiteral("id_propriedade_rural")).setAsFloat(idPropriedade);
    q->Open();
    // Only the first row is tested, so a later entry of another type ends an earlier block. A "B"
    // entry blocks while its approval status is anything except "A", and a property without
    // history is free.
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("B") &&
        q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString() != QLatin1String("A"))
        return refusal(aviso,
                       QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") +
                           q->FieldByName(QStringLiteral("MOTIVO")).AsString(),
                       {}, kAtencao);
    return std::nullopt;
}

// Returns true both when the warehouse exists and when the rule does not apply, that is, for a
// slaughter type other than "T" or an order without an owner code. False therefore has one
// meaning: the owner still needs the warehouse.
bool validarOCTerceiro(cg::Query& m)
{
    if (campo(m, QStringLiteral("TIPO_ABATE")).AsString() != QLatin1String("T") ||
        nuloOuZero(m, QStringLiteral("Código Pecuarista")))
        return true;
    // The warehouse must be of third-party type 2, belong to the owner and have at least one
    // address. One without an address does not satisfy the rule.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT 1 FROM TORVA_MAT.V_ALMOXARIFADO A"),
                       QStringLiteral("  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE_RELACIONADA"),
                       QStringLiteral(" WHERE A.TERCEIROS = 2 AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
                       QStringLiteral("   AND EXISTS (SELECT 1 FROM TORVA_MAT.ENDERECO_ALMOXARIFADO EA"),
                       QStringLiteral("                WHERE EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO)")});
    q->ParamByName(QStringLiteral("CODIGO_ENTIDADE")).setAsFloat(numero(m, QStringLiteral("Código Pecuarista")));
    q->Open();
    return !q->IsEmpty();
}

// Mind the direction: true means that no settlement exists for the order, the opposite of what the
// name suggests. Check 7 uses it as permission to move receptions and invoices.
bool ValidaSeExistenciaAcerto(double id)
{
    try {
        return !temLinha(QStringLiteral("SELECT 1 FROM TORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                         QStringLiteral("ID_ORDEM_COMPRA_GADO"), id);
    } catch (const std::exception&) {
        // A failed query answers false, which reads as if a settlement existed, so the receptions
        // and invoices are left alone.
        return false;
    }
}

// Tells whether some reception still carries the owner and property the order had before the edit,
// and so would be left behind by the change.
bool ValidaNecessidadeAtualizaRecebimento(cg::Query& m)
{
    try {
        auto q = ConsultaOrdemCompra({QStringLiteral("SELECT 1 FROM TORVA_PEC.RECEBIMENTO_GADO"),
                           QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                           QStringLiteral("   AND ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                           QStringLiteral("   AND ID_ENTIDADE_PROPRIETARIO = :ID_ENTIDADE_PROPRIETARIO")});
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero(m, QStringLiteral("Número Ordem Compra")));
        // The old values are essential: the receptions were recorded with them, and searching with
        // the new pair would miss exactly the rows that need updating.
        q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(campo(m, QStringLiteral("ID_PROPRIEDADE_RURAL")).OldValue());
        q->ParamByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))
            .setValue(campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).OldValue());
        q->Open();
        return !q->IsEmpty();
    } catch (const std::exception&) {
        // An error counts as nothing to update. The save continues without the question unless the
        // invoice test gives a reason to ask it.
        return false;
    }
}

// Any entry invoice linked to the order is enough, without comparing owner or property as the
// reception test does. A failed query answers false, the same as having no invoice.
bool ValidaNecessidadeAtualizaNotaFiscal(double id)
{
    try {
        return temLinha(QStringLiteral("SELECT 1 FROM TORVA_MAT.NOTA_ENTRADA WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                        QStringLiteral("ID_ORDEM_COMPRA_GADO"), id);
    } catch (const std::exception&) {
        return false;
    }
}

// Refuses a destination that demands signature checking when the receptions lack an accepted
// signature. The destination's own setting is read first, so orders going elsewhere are not held
// to the rule.
std::optional<cg::Refusal> VerificaProcedenciaAssinatura(cg::Query& m)
{
    const QVariant destino = valor(m, QStringLiteral("id_destino_abate"));
    const QVariant exige = BuscaValor(QStringLiteral("torva_pec.destino_abate"), QStringLiteral("exige_conferencia_assinatura"),
                                      QStringLiteral("id_destino_abate"), {}, destino);
    if (exige.isNull() || exige.toDouble() != 1)
        return std::nullopt;
    // An edit that leaves the destination alone passes, so an order saved earlier is not blocked
    // by an unrelated correction.
    if (m.State() != cg::dsInsert && !mudou(m, QStringLiteral("id_destino_abate")))
        return std::nullopt;
    // The largest acceptance over the receptions decides: one accepted reception is enough.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT MAX(NVL(A.DOCUMENTACAO_ACEITA, 0)) ACEITA"),
                       QStringLiteral("  FROM TORVA_PEC.RECEBIMENTO_GADO R"),
                       QStringLiteral("  LEFT JOIN TORVA_PEC.RECEBIMENTO_GADO_ASSINATURA A"),
                       QStringLiteral("         ON A.ID_RECEBIMENTO_GADO_ASSINATURA = R.ID_RECEBIMENTO_GADO_ASSINATURA"),
                       QStringLiteral(" WHERE R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral(" GROUP BY R.ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numero(m, QStringLiteral("ID_ORDEM_COMPRA_GADO")));
    q->Open();
    // No reception gives no group and therefore no row, which passes, as with a new order.
    // Receptions with acceptance 0 and 1 give a maximum of 1 and pass; 0 and 0 give 0 and are
    // refused. A reception with no signature record counts as 0.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("ACEITA")).AsFloat() != 0)
        return std::nullopt;
    return refusal(aviso, QStringLiteral("Atenção! Não é permitido informar a Procedência %1 pois a Ordem de Compra %2 possui "
                                   "Recebimento sem Conferência de Assinatura ou com a Documentação Recusada.")
                        .arg(campo(m, QStringLiteral("SIGLA")).AsString(),
                             cg::floatToStr(numero(m, QStringLiteral("ID_ORDEM_COMPRA_GADO")))));
}

// Decides whether items may still be added to an approved or received order. Other statuses answer
// false at once and save the parameter lookup.
bool habilitaBotaoInclui(const QString& situacao, double codigoEmpresa, int validarCotaOc)
{
    if (situacao != QLatin1String("AP") && situacao != QLatin1String("RE"))
        return false;
    const QVariant especie = BuscaValor(QStringLiteral("TORVA_PEC.PARAMETROS"), QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC"),
                                        QStringLiteral("CODIGO_EMPRESA"), {}, codigoEmpresa);
    // A company without the parameter yields a null variant, which becomes 0 here, so the rule
    // sees the species check as switched off.
    return regraHabilitaBotaoInclui(situacao, validarCotaOc, especie.toInt());
}

// Collects the database facts that the button rules need into one EntradaRegrasOrdem. It decides
// nothing about the buttons itself, apart from the include flag taken from habilitaBotaoInclui.
// Permissions, company settings and lot state come in one round trip; the settlement facts are
// queried only if they can matter.
EntradaRegrasOrdem LeEntradaRegrasOrdem(const OrdemParaRegras& ordem)
{
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(ordem.empresa);
    const QString usuario = UsuarioBanco();
    // Starting from DUAL with outer joins ON 1 = 1 guarantees exactly one row, even when the user
    // has no employee record or the order has no lot. The missing parts then come out as 0,
    // meaning no permission, not released and no settlement.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT NVL(F.CANCELAR, 0) CANCELAR, NVL(F.ALTERA_TAB_DESCONTO, 0) ALTERA_TAB_DESCONTO,"),
         QStringLiteral("       (SELECT NVL(MAX(P.BLOQ_NEGOCIACAO_OC_APROVADA), 0) FROM TORVA_PEC.PARAMETROS P"),
         QStringLiteral("         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA) BLOQUEIA,"),
         QStringLiteral("       (SELECT NVL(MAX(C.GERA_FATURAMENTO_ORDEM_COMPRA), 0) FROM TORVA.CONFIG_TORVA C) GERA_FATURAMENTO,"),
         QStringLiteral("       L.ID_LOTE_ABATE,"),
         QStringLiteral("       CASE WHEN L.DATA_LIBERACAO_FAT IS NOT NULL OR L.DATA_LIBERACAO_FAT_WF IS NOT NULL"),
         QStringLiteral("            THEN 1 ELSE 0 END LIBERADO,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO_LOTE AL"),
         QStringLiteral("                           JOIN TORVA_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO"),
         QStringLiteral("                          WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND A.ENCERRADO = 1"),
         QStringLiteral("                            AND NVL(A.CANCELADO, 0) <> 1)"),
         QStringLiteral("            THEN 1 ELSE 0 END EXISTE_ACERTO"),
         QStringLiteral("  FROM DUAL"),
         QStringLiteral("  LEFT JOIN (SELECT MAX(CANCELAR_ORDEM_COMPRA_GADO) CANCELAR, MAX(ALTERA_TAB_DESCONTO_GADO) ALTERA_TAB_DESCONTO"),
         QStringLiteral("               FROM TORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(:USUARIO)) F ON 1 = 1"),
         QStringLiteral("  LEFT JOIN (SELECT LA.* FROM TORVA_PEC.LOTE_ABATE LA"),
         QStringLiteral("              WHERE LA.ID_ORDEM_COMPRA_GADO = :ID_ORDEM AND (:ID_LOTE = 0 OR LA.ID_LOTE_ABATE = :ID_LOTE)"),
         QStringLiteral("              ORDER BY LA.SEQUENCIA, LA.ID_LOTE_ABATE LIMIT 1) L ON 1 = 1")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(ordem.empresa);
    q->ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
    q->ParamByName(QStringLiteral("ID_ORDEM")).setAsFloat(ordem.idOrdem);
    // Zero means no lot was chosen, and the query then takes the order's first lot by SEQUENCIA.
    // With lots 70 (sequence 2) and 71 (sequence 1), no choice reads lot 71 and a choice of 70
    // reads lot 70.
    q->ParamByName(QStringLiteral("ID_LOTE")).setAsFloat(ordem.idLoteAtual.value_or(0));
    q->Open();
    const auto um = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)).AsInteger() == 1; };

    EntradaRegrasOrdem e;
    e.situacao = ordem.situacao;
    e.situacaoLista = ordem.situacao; // the record window edits the list's own record
    e.idModificaOc = ordem.idModificaOc;
    e.podeCancelar = um("CANCELAR");
    e.podeAlterarTabDesconto = um("ALTERA_TAB_DESCONTO");
    e.controleAprovacao = p.aprovacaoOrdemCompra == 1;
    // Whether the user is an approver is looked up only when the company uses approval; otherwise
    // nobody is reported as one.
    e.aprovador = e.controleAprovacao && EhAprovador(ordem.empresa, usuario);
    e.bloqueiaNegociacao = um("BLOQUEIA");
    // Uses the status passed in by the caller, not one read from the database, so the flag matches
    // what the window shows.
    e.habilitaInclui = habilitaBotaoInclui(e.situacao, ordem.empresa, p.validarCotaOc);
    e.loteLiberado = um("LIBERADO");
    e.existeAcerto = um("EXISTE_ACERTO");
    e.geraFaturamento = um("GERA_FATURAMENTO");
    // Without invoicing from the order the settlement facts below are not needed, and they keep
    // the initial values of the structure.
    if (!e.geraFaturamento)
        return e;
    // The settlement button: a complete price line of the order's lots, then the order's settlements
    // grouped by their closing, the one with the lowest last entry invoice first.
    e.precosLotesCompletos =
        temLinha(QStringLiteral("SELECT LP.ID_LOTE_ABATE_PRECO FROM TORVA_PEC.LOTE_ABATE_PRECO LP, TORVA_PEC.LOTE_ABATE L"
                                " WHERE LP.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND L.ID_ORDEM_COMPRA_GADO = :ORDEM_COMPRA_GADO"
                                "   AND LP.VALOR_UNITARIO IS NOT NULL AND LP.ID_ESPECIE_GADO_NOTA IS NOT NULL"
                                "   AND LP.ESPECIE_PAUTA IS NOT NULL AND LP.DESCONTO IS NOT NULL"
                                "   AND LP.PESO_LIQUIDO IS NOT NULL"),
                 QStringLiteral("ORDEM_COMPRA_GADO"), ordem.idOrdem);
    // The same shortcut again: with no complete price line the settlements are not read. One
    // complete line among all lots is enough to go on.
    if (!e.precosLotesCompletos)
        return e;
    auto acertos = ConsultaOrdemCompra(
        {QStringLiteral("SELECT ac.encerrado, MAX(anf.sequencial_nota_entrada) sequencial_nota_entrada"),
         QStringLiteral("  FROM TORVA_PEC.ACERTO ac"),
         QStringLiteral("  JOIN TORVA_PEC.ACERTO_NOTA_FISCAL anf ON anf.id_acerto = ac.id_acerto"),
         QStringLiteral(" WHERE ac.id_ordem_compra_gado = :p_id_ordem_compra_gado"),
         QStringLiteral(" GROUP BY ac.encerrado"),
         QStringLiteral(" ORDER BY 2")});
    acertos->ParamByName(QStringLiteral("p_id_ordem_compra_gado")).setAsFloat(ordem.idOrdem);
    acertos->Open();
    e.temAcertoComNota = !acertos->IsEmpty();
    if (e.temAcertoComNota) {
        // Only the first group is read. If the open settlements end at entry invoice 95 and the
        // closed ones at 120, the open group comes first and acertoEncerrado is false.
        e.acertoSemNota = acertos->FieldByName(QStringLiteral("sequencial_nota_entrada")).IsNull();
        e.acertoEncerrado = acertos->FieldByName(QStringLiteral("encerrado")).AsInteger() == 1;
    }
    return e;
}

// Checks the monitoring number as stored for the order, not as typed in an open row, so the order
// has to be saved before a newly entered number is seen.
std::optional<cg::Refusal> ValidaNumeroMonitoramento(qint64 idOrdem, const ParametrosOrdemCompra& p)
{
    if (p.obrigatNumeroMonitoramento != 1)
        return std::nullopt;
    const QVariant numero = BuscaValor(QStringLiteral("torva_pec.ordem_compra_gado"), QStringLiteral("numero_monitoramento_tac"),
                                       QStringLiteral("id_ordem_compra_gado"), {}, double(idOrdem));
    // A number made only of spaces counts as missing, as does a null or an order that is not
    // found.
    if (!numero.toString().trimmed().isEmpty())
        return std::nullopt;
    return cg::Refusal::warning(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "),
                                foco::NumeroTAC);
}
