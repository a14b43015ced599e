#pragma once
// The payable-title list's statement and its openings: the 23 optional conditions switched before
// every opening, the searched field's operator rewritten from the design-time text, the searched
// value bound by its type, and the tests of a title the list shows (colour, alter or view).
#include "payables/core/PesquisaTitulos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cg {
class Query;
}

// The design-time text of the list (Q_TituloPagar): the title's columns, the computed columns, the
// criteria fragments, and the WHERE and ORDER BY slots of the filter and the title click.
QStringList SqlTituloPagar();

// Q_Empresa: the companies the user may see, with "<Todas>" (code 0), by name.
QString SqlEmpresasLista();
// Q_BloqueiaAlteracaoTitulo (parameter EMPRESA): the company's ALTERA_TITULO_PAGAR.
QString SqlBloqueiaAlteracaoTitulo();

// The names of the 23 criteria fragments ("CRITERIO-A" ... "CRITERIO-13").
QStringList FragmentosTitulos();

// The list's search as the window holds it: the boxes and the last search's field, operator
// (index in the operator list of that field), case choice (0 upper, 1 lower, 2 as typed) and text.
struct EstadoListaTitulos {
    PesquisaTitulos pesquisa;
    int operador = 0;
    int caixa = 0;
};

// Opens the list query: before every opening (search, company box, filter, ordering, the advance's
// key) the criteria are switched and the parameters bound from the state it was given last.
class ListaTitulosPagar {
public:
    // Gives the query its design-time text and its before-open rule.
    explicit ListaTitulosPagar(cg::Query& query);

    const EstadoListaTitulos& Estado() const { return estado_; }
    const QStringList& SqlOriginal() const { return sqlOriginal_; }

    // A search (algorithm 1): the searched value is converted first, so that a value that does not
    // convert raises its error and the list keeps its former rows; then the query text goes back
    // to the design-time text and the query opens for the state.
    void Pesquisa(const EstadoListaTitulos& estado);
    // The company box (algorithm 2): the company and the state boxes bound anew, the query text of
    // the last search (ordering, filter) and its PagFor choice kept.
    void TrocaEmpresa(qint64 empresa, bool aberto, bool liquidado, bool vencido);
    void TrocaEmpresa(qint64 empresa);

    // Reads the searched field, operator, case and text as the window's boxes hold them now; run
    // before every opening (the field's condition follows the boxes, also on a reopening that
    // keeps the last search's company and states). Unset: the last search's.
    std::function<void(EstadoListaTitulos&)> leCaixas;
    // One title (the advance's): its key in place of every state condition.
    void AbrePorChave(qint64 chave, qint64 empresa = 0);

    // The searched value as it is bound: text, number or date (dd/mm/yyyy); a text that does not
    // convert raises the conversion error. Null when there is no searched text.
    static QVariant ValorConvertido(const EstadoListaTitulos& estado);

private:
    void preparaAbertura(cg::Query& query);
    // The state with the boxes read; its searched value checked (raises when it does not convert).
    EstadoListaTitulos estadoVerificado(EstadoListaTitulos estado) const;

    cg::Query& query_;
    QStringList sqlOriginal_;
    EstadoListaTitulos estado_;
};

// True when the user sees only the titles he created: his employee row does not allow viewing
// every creator's titles (visualizar_titulo_pagar 0), or he has none.
bool SomenteTitulosDoUsuario();

// The colour of a title's text in the list: red for an open title due before today, blue for an
// other open title, the default colour (none) for a settled one.
enum class CorTitulo { Padrao, Vermelho, Azul };
CorTitulo CorDoTitulo(const QDate& dataBaixa, const QDate& dataVencimento, const QDate& hoje);

// Algorithm 3: whether a title opens for editing (no approval or endorsement rows, or a company
// whose ALTERA_TITULO_PAGAR is not 0) or only for viewing.
bool TituloAbreParaEdicao(qint64 existeAprovacao, qint64 existeVisto, qint64 codigoEmpresa);

// The cheque request of the selected titles: the titles' view for those keys with the late
// interest (daily interest times the days since the due date) and the discount value.
std::unique_ptr<cg::Query> ConsultaSolicitacaoCheque(const QList<qint64>& chaves);
// Marks the titles as having had their cheque requested (PEDIDO_CHEQUE 1), in one transaction.
void MarcaPedidoCheque(const QList<qint64>& chaves);
