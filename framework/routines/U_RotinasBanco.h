#pragma once
// The shared database routines that need no window: the session's user, company and clock,
// one-value lookups by key, sequences, the installation's configuration, and the entity,
// tax-registry and integration checks. Each runs one statement of its own on the shared connection
// (alias "Data_Base") and starts, commits or rolls back no transaction. The cores call them;
// U_Rotinas.h includes this header for its callers.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace cg {
class Query;
class Params;
}

// The IN-list scratch table: empties a key, adds one value to a key. Values of type int, short,
// byte, float or double go to NUMERO, dates to DATA, texts to CARACTER; any other type (null,
// bool, 64-bit or unsigned integers...) raises "Tipo de dado inválido!".
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);

// A new query on the shared connection over these lines, not yet open.
std::unique_ptr<cg::Query> ConsultaBanco(const QStringList& linhas);

// The user's restrictions for the current session (true = forbidden).
struct Permissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
Permissoes LePermissoes();

// The session's database user name and id.
QString UsuarioBanco();
int CodigoUsuarioBanco();

// "SELECT campo FROM tabela WHERE campoChave = :1 [AND (condicao)]" with the key bound as text;
// the first column of the first row, a null variant when no row matches. The table, column and
// condition are SQL text of the calling code; outside values go in the key only.
QVariant BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QString& condicao, const QVariant& chave);
// The same statement with a list of columns: one parameter per column of the first row, its value
// as text (NULL as empty text); nullptr when no row matches.
std::unique_ptr<cg::Params> BuscaRegistro(const QString& tabela, const QString& campos,
                                          const QString& campoChave, const QString& condicao,
                                          const QVariant& chave);

// The session's current company (PKG_TORVA.GET_EMPRESA), an integer; 0 when none is set.
QVariant EmpresaCorrente();

// The next value of a sequence (name trimmed); any failure raises "Sequence <name> não existe!"
// without the server's own message.
double ProximoSequencial(const QString& sequencia);

// The database server's date and time.
QDateTime DataHoraServidor();

// The entity's `ativa` flag; 0 when the entity does not exist.
int EntidadeAtiva(double idEntidade);

// The rule of the integration registry: the resources, first registered first, whose column
// `colunaChave` (a column name of TORVA_MAT.INTEGRACAO_RECURSO) equals `valor` (any case), of an API
// whose name contains apiNome (any case) and whose url is set (not blank). Returns the query open
// on "Data_Base" with the resource's column `coluna`.
std::unique_ptr<cg::Query> RecursosIntegracao(const QString& apiNome, const QString& coluna,
                                              const QString& colunaChave, const QString& valor);
// The same query with its values, not yet open (to go out together with others).
std::unique_ptr<cg::Query> ConsultaRecursosIntegracao(const QString& apiNome, const QString& coluna,
                                                      const QString& colunaChave, const QString& valor);
// Whether an API whose name contains apiNome (any case) and whose url is set (not blank) has the
// resource named recursoNome (whole name, any case).
bool ExisteRecursoIntegracao(const QString& apiNome, const QString& recursoNome);

// A column of the first row of TORVA.CONFIG_TORVA; null when the table is empty or the value is an
// empty text. A column that does not exist raises the server's error.
QVariant LeConfiguracao(const QString& coluna);

// False only when the entity is marked to skip the tax-registry consult (and the id is not 0).
bool EntidadeConsultaSefaz(double idEntidade);
// Whether the tax-registry consult is required for the origin ("ENTIDADE", "PEDIDO", ...) in the
// company (0: the session's current company) and the entity.
bool ConsultaSefazObrigatoria(const QString& origem, double codigoEmpresa, double idEntidade);
