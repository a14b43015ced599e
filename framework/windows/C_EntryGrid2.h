#pragma once
// TF_EntryGrid2: the older base of list windows. The descendant assigns the list's query; the
// filter returns a complete SQL text, a title click toggles between ascending and descending, and
// the current row can be refreshed from the database.
#include "framework/windows/C_EntryGridBase.h"

class TF_EntryGrid2 : public TEntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    cg::Query* MainTableFiltro = nullptr;
    cg::Query* MainTable = nullptr;
    QString Log_Torva;
    QAction* Permissoes1;
    cg::Translations* siLang_F_EntryGrid2;

    void SetMaintableFiltro(cg::Query* query) { MainTableFiltro = query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // Filters the list with an extra condition given by code.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row again from the database without writing anything.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Orders the query by the field, toggling ascending and descending on repeated clicks.
    void OnCliqueTitulo(cg::Query& query, const QString& fieldName);

    void B_FiltroClick() override;
    void B_PrintClick() override;

protected:
    void FormShow() override;
    void OrdenaPorTitulo(cg::GridView& grade, const QString& campo) override;
    // Runs the older filter dialog (hidden with `oculto`) from the kept criteria, order and the
    // extra condition; when the SQL it returns differs (not only in case) from the filtered
    // query's, keeps the criteria and order and reopens the query with it and its parameters.
    void Filtra(const QString& condicao, bool oculto);
};
