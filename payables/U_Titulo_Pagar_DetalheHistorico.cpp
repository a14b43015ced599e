/*
 * Shows the rows of one SQL statement for a given title in a read-only grid, with names, columns
 * and statement supplied by the creator. The query and its source are made first, then the form is
 * set up and bound, and Abre loads a title.
 */
#include "payables/U_Titulo_Pagar_DetalheHistorico.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"

TF_Titulo_Pagar_DetalheHistorico::TF_Titulo_Pagar_DetalheHistorico(const QString& pagina, const QString& consulta,
                                                                   const QString& grade, const QString& sql,
                                                                   std::vector<cg::GridColumn> colunas, QWidget* parent,
                                                                   const QString& parametro)
    : QWidget(parent), parametro_(parametro)
{
    Q_Historico = consultaTitulos(this, consulta, sql);
    DS_Historico = new cg::DataSource(this, Q_Historico);
    DS_Historico->setObjectName(QStringLiteral("DS_Historico"));
    setupUi(this);
    cg::bindDataControls(this);
    // The page and grid names are set after setupUi, which creates the grid and assigns names of
    // its own.
    setObjectName(pagina);
    Grade->setObjectName(grade);
    Grade->setColumns(std::move(colunas));
    Grade->setReadOnly(true);
}

bool TF_Titulo_Pagar_DetalheHistorico::Abre(qint64 titulo)
{
    // Closed first so that the new title's parameter takes effect on reopening, even if the page
    // was showing another title.
    Q_Historico->Close();
    Q_Historico->ParamByName(parametro_).setAsInteger(titulo);
    Q_Historico->Open();
    return !Q_Historico->IsEmpty();
}

void TF_Titulo_Pagar_DetalheHistorico::LeAbertura(qint64 titulo)
{
    cg::OpenCopy(*Q_Historico, [&](cg::Query& q) { q.ParamByName(parametro_).setAsInteger(titulo); });
}
