#pragma once
// TF_PesquisaGlobal5Report: a lookup dialog that can return several rows. The rows of the SELECT
// carry a SEL column (1 ticked, 0 not) that the user ticks; the dialog returns one column of every
// ticked row. It can also filter by an "active" column and shows inactive rows in red.
#include <QPointer>
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "ui_C_PesquisaGlobal5Report.h"

#include <optional>

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;      // counted from 0 over all columns (SEL at 0)
    QVariant DefaultField = 2;     // 1-based among the listed search columns
    QVariant DefaultOperator = 3;  // 1-based: "Contendo"
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;  // not consulted: the search panel is always shown
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

// The form: B_Localiza on the toolbar, the active filter pnlAtivo (chkAtivos, chkInativos) over the
// grid and the selection buttons pnlMultiplasSelecao (B_SelecionarTodos, B_DesmarcarTodos,
// B_InverterSelecao) under it.
class TF_PesquisaGlobal5Report : public TPesquisaBase, public Ui_TF_PesquisaGlobal5Report {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // The texts chosen on OK; nothing on cancel. The parameters are reset in every case.
    std::optional<QStringList> Open();

    void Pesquisa() override;
    void Marca(int modo);   // 1 all, 0 none, -1 invert
    void DBGrid1DblClick();
    void DBGrid1CellClick(const QModelIndex& index);

protected:
    void FormShow() override;
    void DepoisDaPesquisa() override;

private:
    QStringList sqlBase() const;
    QString colunaAtiva() const;
    void EscondeColunas();
    bool primeiraPesquisa_ = false;
    QStringList campos_;   // the result's field names, as the first opening gave them
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
