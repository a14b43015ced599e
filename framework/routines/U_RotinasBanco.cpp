/*
 * Builds short SQL statements in code, runs each through a query object of its own and returns the
 * result as plain values, so no state is kept here between calls. Most routines pass through
 * ConsultaBanco, which prepares the query; the routine then binds its parameters, opens or
 * executes it and reads the row before the query is freed. One-row selects on DUAL share
 * valorUnico, and the two key lookups share sqlBusca. Table, column and sequence names are joined
 * into the SQL text because they cannot be bound, so they must come from the calling code; keys,
 * ids and searched values go in as parameters.
 */
#include "framework/routines/U_RotinasBanco.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QHash>
#include <cmath>

namespace {

// The text form of a key in the library's formats: whole numbers as their digits, dates as
// dd/mm/yyyy (with the time when it is not midnight).
QString textoChave(const QVariant& chave)
{
    switch (chave.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = chave.toDouble();
        // The bound keeps the cast well inside the range of qint64. 12.0 gives "12" and 12.5 goes
        // on to the next line as "12.5"; a whole number from 1e15 up also goes there and may take
        // exponent form, 1e15 itself becoming "1e+15".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return cg::dateToStr(chave.toDate());
    case QMetaType::QDateTime:
        return cg::dateTimeToStr(chave.toDateTime());
    // Integers and texts come through here unchanged; a variant with no value gives an empty text.
    default:
        return chave.toString();
    }
}

// One field of the one row of a statement on DUAL.
struct ValorUnico {
    // Owns the query that f points into, so f is valid only while this object lives. The callers
    // below read the value within the same expression that creates the temporary.
    std::unique_ptr<cg::Query> q;
    cg::Field* f;
    QString AsString() const { return f->AsString(); }
    qint64 AsInteger() const { return f->AsInteger(); }
    QDateTime AsDateTime() const { return f->AsDateTime(); }
};
ValorUnico valorUnico(const QString& sql, const QString& campo)
{
    auto q = ConsultaBanco({sql});
    q->Open();
    // The pointer is taken before q is moved. Moving the unique_ptr hands over ownership without
    // moving the query itself, so the pointer remains good in the returned object.
    cg::Field* f = &q->FieldByName(campo);
    return {std::move(q), f};
}

// Returns the lines of the statement, with the key as parameter "1" for the caller to bind.
QStringList sqlBusca(const QString& tabela, const QString& campos, const QString& campoChave,
                     const QString& condicao)
{
    QStringList linhas{QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela
                       + QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
    // must only narrow the rows of the key, not add rows of other keys.
    if (!condicao.isEmpty())
        linhas << QStringLiteral("AND (") + condicao + QLatin1Char(')');
    return linhas;
}

} // namespace

// The caller owns the query, and nothing reaches the server until it calls Open or ExecSQL.
// Parameters named in the lines have to be set before that.
std::unique_ptr<cg::Query> ConsultaBanco(const QStringList& linhas)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(linhas);
    return q;
}

QString UsuarioBanco()
{
    return valorUnico(QStringLiteral("select user from dual"), QStringLiteral("USER")).AsString();
}

int CodigoUsuarioBanco()
{
    return static_cast<int>(valorUnico(QStringLiteral("select uid CODIGO_USER from dual"), QStringLiteral("CODIGO_USER")).AsInteger());
}

QDateTime DataHoraServidor()
{
    return valorUnico(QStringLiteral("select sysdate Data from dual"), QStringLiteral("Data")).AsDateTime();
}

QVariant EmpresaCorrente()
{
    // The variant is built from an int, so it is never null; callers have to compare it with 0 to
    // find that no company is set.
    return QVariant(static_cast<int>(
        valorUnico(QStringLiteral("select TORVA.PKG_TORVA.Get_Empresa EMPRESA from dual"), QStringLiteral("EMPRESA")).AsInteger()));
}

// The statement has no ORDER BY, so when several rows match the key, the server decides which one
// supplies the value. Use a unique key, or a condition that leaves one row.
QVariant BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QString& condicao, const QVariant& chave)
{
    auto q = ConsultaBanco(sqlBusca(tabela, campo, campoChave, condicao));
    q->ParamByName(QStringLiteral("1")).setAsString(textoChave(chave));
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->Fields(0).Value();
}

std::unique_ptr<cg::Params> BuscaRegistro(const QString& tabela, const QString& campos,
                                          const QString& campoChave, const QString& condicao,
                                          const QVariant& chave)
{
    auto q = ConsultaBanco(sqlBusca(tabela, campos, campoChave, condicao));
    // The key is handed over as the variant it is, without the conversion by textoChave that
    // BuscaValor makes, so the type the caller gives it matters here.
    q->ParamByName(QStringLiteral("1")).setValue(chave);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    auto lista = std::make_unique<cg::Params>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        const cg::Field& f = q->Fields(i);
        cg::Param& p = lista->Add(f.FieldName());
        p.setAsString(f.AsString());
        // Set after the text, so that the column's own type is the last one given to the parameter
        // although its value was supplied as text.
        p.setDataType(f.DataType());
    }
    return lista;
}

// Each successful call uses up a number: a sequence does not step back when the caller's
// transaction is rolled back, so gaps are normal.
double ProximoSequencial(const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The name becomes part of the statement, since a sequence cannot be a bound parameter.
        auto q = ConsultaBanco({QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const std::exception&) {
        // Whatever went wrong (no such sequence, no rights, lost connection), the user is told
        // only that the sequence does not exist.
        throw cg::Error(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

int EntidadeAtiva(double idEntidade)
{
    auto q = ConsultaBanco({QStringLiteral("select ativa from TORVA_VEN.entidade where id_entidade = :id_entidade")});
    q->ParamByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    q->Open();
    // A result of 0 therefore stands for both an entity whose flag is 0 and an id that is not
    // registered.
    return q->IsEmpty() ? 0 : static_cast<int>(q->FieldByName(QStringLiteral("ativa")).AsInteger());
}

std::unique_ptr<cg::Query> RecursosIntegracao(const QString& apiNome, const QString& coluna,
                                              const QString& colunaChave, const QString& valor)
{
    auto q = ConsultaRecursosIntegracao(apiNome, coluna, colunaChave, valor);
    q->Open();
    return q;
}

std::unique_ptr<cg::Query> ConsultaRecursosIntegracao(const QString& apiNome, const QString& coluna,
                                                      const QString& colunaChave, const QString& valor)
{
    // coluna and colunaChave are joined into the text and must be column names from the calling
    // code, while valor and apiNome are bound. STRPOS looks for a plain substring, so "%" and "_"
    // in apiNome are ordinary characters, not wildcards: "pay" finds "Payment", but "p%t" does
    // not.
    auto q = ConsultaBanco({QStringLiteral("SELECT R.") + coluna,
                            QStringLiteral("  FROM TORVA_MAT.INTEGRACAO_RECURSO R"),
                            QStringLiteral("  JOIN TORVA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"),
                            QStringLiteral(" WHERE UPPER(R.") + colunaChave + QStringLiteral(") = UPPER(:VALOR)"),
                            QStringLiteral("   AND STRPOS(UPPER(A.NOME), UPPER(:API)) > 0"),
                            QStringLiteral("   AND NULLIF(A.URL, '') IS NOT NULL"),
                            QStringLiteral(" ORDER BY R.ID_INTEGRACAO_RECURSO")});
    q->ParamByName(QStringLiteral("VALOR")).setAsString(valor);
    q->ParamByName(QStringLiteral("API")).setAsString(apiNome);
    return q;
}

bool ExisteRecursoIntegracao(const QString& apiNome, const QString& recursoNome)
{
    // The temporary query lives until the end of the full expression, so IsEmpty is asked before
    // it is freed.
    return !RecursosIntegracao(apiNome, QStringLiteral("ID_INTEGRACAO_RECURSO"), QStringLiteral("NOME_RECURSO"),
                               recursoNome)
                ->IsEmpty();
}

QVariant LeConfiguracao(const QString& coluna)
{
    // The same text serves as the select item here and as the field name below, so it has to be a
    // plain column name; an expression would need an alias that FieldByName could find.
    auto q = ConsultaBanco({QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM TORVA.CONFIG_TORVA")});
    q->Open();
    if (q->IsEmpty())
        return {};
    // An empty text reads as no value, as the callers compare it.
    const QVariant valor = q->FieldByName(coluna).Value();
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
        return {};
    return valor;
}

bool EntidadeConsultaSefaz(double idEntidade)
{
    auto q = ConsultaBanco({QStringLiteral("select ignorar_consulta_sefaz from TORVA_VEN.entidade where id_entidade = :id_entidade")});
    q->ParamByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    q->Open();
    const qint64 ignorar = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ignorar_consulta_sefaz")).AsInteger();
    // The column says "ignore" while the result says "consult", hence the negation. With id 5, a
    // flag of 1 gives false and a flag of 0 gives true; an unknown entity counts as flag 0 and
    // gives true. Id 0 gives true whatever its row holds.
    return !(ignorar != 0 && idEntidade != 0);
}

bool ConsultaSefazObrigatoria(const QString& origem, double codigoEmpresa, double idEntidade)
{
    // Maps the origin to the column that holds its switch. The lookup is exact, so "pedido" is not
    // found. A new origin needs its entry here and its column in the SELECT below, because the
    // field is read from that row by name.
    static const QHash<QString, QString> chaves = {
        {QStringLiteral("ENTIDADE"), QStringLiteral("CONSULTAR_SEFAZ_CADASTRO")},
        {QStringLiteral("PEDIDO"), QStringLiteral("CONSULTAR_SEFAZ_PEDIDO")},
        {QStringLiteral("ROMANEIO"), QStringLiteral("CONSULTAR_SEFAZ_ROMANEIO")},
        {QStringLiteral("EXPEDICAO"), QStringLiteral("CONSULTAR_SEFAZ_EXPEDICAO")},
        {QStringLiteral("FATSAIDA"), QStringLiteral("CONSULTAR_SEFAZ_FAT_SAIDA")},
        {QStringLiteral("OCORIGINACAO"), QStringLiteral("CONSULTAR_SEFAZ_OC_ORIGINACAO")},
        {QStringLiteral("FATORIGINACAO"), QStringLiteral("CONSULTAR_SEFAZ_FAT_ORIGINACAO")},
    };
    auto q = ConsultaBanco({QStringLiteral("SELECT CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO,"),
                       QStringLiteral("       CONSULTAR_SEFAZ_EXPEDICAO, CONSULTAR_SEFAZ_FAT_SAIDA,"),
                       QStringLiteral("       CONSULTAR_SEFAZ_OC_ORIGINACAO, CONSULTAR_SEFAZ_FAT_ORIGINACAO"),
                       QStringLiteral("  FROM TORVA_VEN.PARAMETROS"),
                       QStringLiteral(" WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , TORVA.PKG_TORVA.Get_Empresa, :CODIGO_EMPRESA  )")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    const auto chave = chaves.constFind(origem);
    // An unknown origin, or a company without a parameter row, means that no consult is required.
    if (chave == chaves.cend() || q->IsEmpty())
        return false;
    if (q->FieldByName(*chave).AsInteger() != 1)
        return false;
    // The company's switch is tested first, so the entity is queried only when that switch is 1.
    // Both must agree: a switch of 1 with an entity marked to be ignored still gives false.
    return EntidadeConsultaSefaz(idEntidade);
}

Permissoes LePermissoes()
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral(
        "SELECT NVL(pkg_torva.get_no_insert(),0) NO_INSERT, NVL(pkg_torva.get_no_update(),0) NO_UPDATE, "
        "NVL(pkg_torva.get_no_delete(),0) NO_DELETE from DUAL"));
    q.Open();
    Permissoes p;
    // Only exactly 1 forbids. NVL turns a null answer into 0, so a restriction that was never set
    // leaves the operation allowed.
    p.NO_Insert = q.FieldByName(QStringLiteral("NO_INSERT")).AsFloat() == 1;
    p.NO_Update = q.FieldByName(QStringLiteral("NO_UPDATE")).AsFloat() == 1;
    p.NO_Delete = q.FieldByName(QStringLiteral("NO_DELETE")).AsFloat() == 1;
    return p;
}

// InsereClausulaIn only adds rows, so a key that is used again has to be emptied here first, or
// the values of its earlier list would still be in the new one.
void LimpaClausulaIn(int chave)
{
    auto q = ConsultaBanco({QStringLiteral("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->ParamByName(QStringLiteral("Chave")).setAsInteger(chave);
    q->ExecSQL();
}

void InsereClausulaIn(int chave, const QVariant& valor)
{
    QString coluna;
    // The null test comes before the type because a typed variant without a value still reports
    // its type: a null int would otherwise be stored as the number 0. Mapped to UnknownType, it
    // reaches the default branch and raises before any SQL is built.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA");
        break;
    case QMetaType::QString:
        coluna = QStringLiteral("CARACTER");
        break;
    default:
        throw cg::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    // The column name is one of the three literals chosen above, never text from the caller, so
    // joining it into the statement is sound.
    auto q = ConsultaBanco({QStringLiteral("INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , ") + coluna
                           + QStringLiteral(" ) VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    cg::Param& dados = q->ParamByName(QStringLiteral("DADOS"));
    // The chosen column also selects the setter, so a new column in the switch needs its own
    // branch here; otherwise its values would be bound as text. A date without a time is stored as
    // the start of its day.
    if (coluna == QLatin1String("NUMERO"))
        dados.setAsFloat(valor.toDouble());
    else if (coluna == QLatin1String("DATA"))
        dados.setAsDateTime(valor.typeId() == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime());
    else
        dados.setAsString(valor.toString());
    q->ExecSQL();
}
