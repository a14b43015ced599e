#pragma once
// The order's copy of its company's carcass discount table: the rows of the species of its items
// follow the items (copied when an item of a new species is saved, removed with the last item of a
// species), rows copied by a filter, and the percentage of a row changed. None of them commits: the
// item's save or delete, or the action's own transaction, holds them.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace cg {
class Query;
class UpdateSQL;
class Questions;
}

// Copies the company rows of a species that the order lacks, at their percentage.
void insereTabelaDescontoEspecie(qint64 idOrdem, double idEspecie, double codigoEmpresa);
// Removes the order's rows of a species unless another item of the order (not `idItem`) has it.
void excluiTabelaDescontoEspecie(qint64 idItem, qint64 idOrdem, double idEspecie, double codigoEmpresa);

// Q_TabelaDesconto (:ID_ORDEM_COMPRA_GADO), its update of the percentage, and its formats.
QStringList SqlTabelaDescontoOrdem();
void PreparaAtualizacaoTabelaDesconto(cg::UpdateSQL& update);
void FormatosTabelaDesconto(cg::Query& tabela);

// A percentage from 0 to 100.
std::optional<cg::Refusal> VerificaPercentualDesconto(const QVariant& percentual);
// Changes the percentage of one of the order's rows (with the server's time and user).
std::optional<cg::Refusal> AlteraPercentualDesconto(qint64 idOcTabelaDesconto, const QVariant& percentual);

// The filter dialog: the company rows of the company matching the species, class, typification and
// quality (0 matches all) that the order lacks.
struct FiltroTabelaDesconto {
    qint64 idOrdem = 0;
    double codigoEmpresa = 0;
    double especie = 0, classificacao = 0, tipificacao = 0, qualidade = 0;
};
struct ResultadoFiltroDesconto {
    std::optional<cg::Refusal> recusa;
    bool concluido = false; // the rows were inserted: the dialog closes
    int inseridos = 0;
};
// Counts the rows, asks "Existem N registro(s) ...", then inserts them all or none; `progresso`
// gets (done, total) after each row.
ResultadoFiltroDesconto GeraTabelaDescontoFiltro(const FiltroTabelaDesconto& filtro, cg::Questions& perguntas,
                                                 const std::function<void(int, int)>& progresso = {});

// The look-ups of the filter dialog (company and species as numbers in the text).
QString SqlPesquisaEspecieDesconto();
QString SqlPesquisaClassificacaoDesconto(double codigoEmpresa, double especie);
QString SqlPesquisaTipificacaoDesconto();
QString SqlPesquisaQualidadeDesconto();
// The description of a filter value: "< Todas > " for 0 or less, else the description by id
// (empty when there is none). `tabela` is one of the four filter tables.
QString DescricaoFiltroDesconto(const QString& tabela, double id);
