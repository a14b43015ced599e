#pragma once
// A read-only history page of the title detail window: one grid over one statement of the title
// (parameter SEQUENCIAL_TITULO_PAGAR), shown only while it has rows or while its rule says so. The
// electronic-payment cancellations (TabSheet7) and the approval history (tbsHistoricoAprovacao)
// are two of them.
#include "platform/ui/Grid.h"
#include "ui_U_Titulo_Pagar_DetalheHistorico.h"

#include <QWidget>
#include <vector>

namespace cg {
class DataSource;
class Query;
} // namespace cg

class TF_Titulo_Pagar_DetalheHistorico : public QWidget, public Ui_TF_Titulo_Pagar_DetalheHistorico {
    Q_OBJECT
public:
    // `pagina`, `consulta` and `grade`: the object names of the page, its dataset and its grid;
    // `parametro`: the statement's parameter of the title.
    TF_Titulo_Pagar_DetalheHistorico(const QString& pagina, const QString& consulta, const QString& grade, const QString& sql,
                                     std::vector<cg::GridColumn> colunas, QWidget* parent = nullptr,
                                     const QString& parametro = QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));

    cg::Query* Q_Historico;
    cg::DataSource* DS_Historico;

    // Reopened for the title; whether it has rows.
    bool Abre(qint64 titulo);
    // Abre's read on a copy of the query, for the window's opening to send ahead; changes nothing.
    void LeAbertura(qint64 titulo);

private:
    QString parametro_;
};
