#pragma once
// Layout M of the slaughter slip ("Romaneio de Abate", letter paper): the lot and order data, one
// line per carcass with its halves in kilograms and arrobas, then per species its totals with the
// classification, typification and quality summaries, the general totals, the animals' value and
// the condemned carcasses.
#include "purchase_orders/U_OrdemCompraRomaneioComum.h"

#include <memory>

class QWidget;
namespace cg {
class Database;
}

class TF_RomaneioLayoutM {
public:
    // Opens the lot's datasets on the connection; the summaries follow the carcasses' first and
    // last ids.
    TF_RomaneioLayoutM(cg::Database& db, double idLote);
    ~TF_RomaneioLayoutM();

    // The lot has no carcass: nothing to print.
    bool vazio() const { return Q_LayoutM.vazio(); }
    cg::report::Report& ppLayout_M() { return *relatorio_; }

    DadosRomaneio Q_LayoutM, Q_TotalGeral, Q_Classificacao, Q_Tipificacao, Q_Qualidade, Q_TotalGeral_Classi,
        Q_Animais_Detalhe, Q_Condenados;

private:
    void monta();
    double idLote_;
    QVariant primeira_, ultima_;
    std::unique_ptr<cg::report::Report> relatorio_;
};

// Previews layout M of the lot over `owner`; a lot without carcasses shows "Não há dados para
// impressão do relatório!" instead.
void visualizaLayoutM(QWidget* owner, cg::Database& db, double idLote);
