/*
 * Drives a list window over one query, from applying the user's rights and opening the list to
 * filtering, sorting and refreshing a row. FormShow comes first: it stores the SQL that the filter
 * dialog starts from and that the row refresh wraps in a lookup by key. The last criterion, hidden
 * condition and order stay in members, so the next filter dialog starts from them.
 */
#include "framework/windows/C_EntryGrid2.h"

#include "framework/windows/C_DetailGridBase.h"
#include "framework/dialogs/C_FiltroGlobal.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TEntryGridBase(parent, false, QStringLiteral("Fechar a tela"))
{
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::Always);
    B_Print->setEnabled(false);
    Permissoes1 = cg::addMenuItem(PopupMenu1, QStringLiteral("Permissoes1"), QStringLiteral("Permissões"));
    // Captions follow the language; the texts of its messages and its listing stay Portuguese.
    siLang_F_EntryGrid2 = traducaoBotoes(QStringLiteral("siLang_F_EntryGrid2"));
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::FormShow()
{
    // A descendant may name another query for the filter; otherwise the list's own is filtered.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    lePermissoes();
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the button is not disabled here, only relabelled as a view.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    preparaGrade();
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable) {
        // The list shows its first rows as soon as they arrive and reads the rest behind them.
        MainTable->setFetchBehind(true);
        MainTable->Open();
    }
}

void TF_EntryGrid2::Filtra(const QString& condicao, bool oculto)
{
    if (!MainTableFiltro)
        return;
    QString sql, criterio, ordem;
    std::vector<TF_FiltroGlobal::ValorParametro> parametros;
    {
        TF_FiltroGlobal dialogo;
        // Starting from the stored SQL and not the current one makes a new criterion replace the
        // last instead of adding to it.
        dialogo.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialogo.CONDICAO_EXTRA = condicao;
        dialogo.setOrdem(ULTIMO_ORDER_BY_Filtro);
        sql = dialogo.Filtro(*MainTableFiltro, oculto);
        parametros = dialogo.ParametersValues;
        criterio = dialogo.MemoWhere->toPlainText();
        ordem = dialogo.Ordem();
        // Kept so that B_FiltroClick passes the same hidden condition when the user filters by
        // hand.
        if (oculto)
            ULTIMA_CONDICAO_EXTRA = dialogo.CONDICAO_EXTRA;
    }
    if (sql.compare(MainTableFiltro->SQL().Text(), Qt::CaseInsensitive) == 0)
        return;
    cg::Hourglass hourglass;
    // The dialog's test reads no row: a criterion that the server refuses only on reading rows
    // fails here, and the list goes back to its SQL and criteria, open as it was.
    cg::rewrite(
        *MainTableFiltro, [&](cg::SqlTemplate& t) { t = cg::SqlTemplate(sql.split(u'\n')); }, true,
        [&](cg::Query& q) {
            for (const auto& p : parametros) {
                // Parameters are matched by name, and one that the new SQL lacks is skipped. The
                // type is set again after the value so that the dialog's type is the one that
                // stands.
                if (cg::Param* param = q.ParamsList().FindParam(p.nome)) {
                    param->setDataType(p.tipo);
                    param->setValue(p.valor);
                    param->setDataType(p.tipo);
                }
            }
        });
    // Stored only after the rewrite succeeded, so a refused filter leaves the earlier criteria for
    // the next dialog.
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
}

void TF_EntryGrid2::B_FiltroClick() { Filtra(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { Filtra(Condicao, true); }

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    if (!MainTable || !MainTable->Active())
        return;
    // A separate query leaves the list's own cursor and position alone.
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // For a key column ID the text becomes SELECT * FROM ( initial SQL ) X WHERE ID =
    // :pChaveUnica. The filter is left out, so a row that no longer meets it is still found.
    q.SQL().setLines({QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X"),
                      QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
    cg::Params& mine = q.ParamsList();
    cg::Params& theirs = MainTable->ParamsList();
    for (int i = 0; i < mine.Count(); ++i) {
        if (mine[i].Name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const cg::Field& key = MainTable->FieldByName(pChaveUnica);
            mine[i].setDataType(key.DataType());
            mine[i].setValue(key.Value());
        } else if (i < theirs.Count()) {
            // The other parameters are paired by position, which needs the list's query to begin
            // with the same ones. With two in the initial SQL, indexes 0 and 1 are copied and
            // index 2 is the key.
            mine[i].Assign(theirs[i]);
        }
    }
    q.Open();
    if (q.IsEmpty())
        return;
    // The row is refreshed in memory only: applying the cached updates here would mark the pending
    // changes of other rows as written without writing them.
    QVariantList valores;
    // Values go by column position, so both queries must return their columns in the same order;
    // the shorter one ends the loop.
    for (int i = 0; i < q.FieldCount() && i < MainTable->FieldCount(); ++i)
        valores << q.Fields(i).Value();
    MainTable->RefreshCurrentRow(valores);
}

void TF_EntryGrid2::OrdenaPorTitulo(cg::GridView& grade, const QString& campo)
{
    if (cg::Query* query = grade.dataSet())
        OnCliqueTitulo(*query, campo);
}

void TF_EntryGrid2::OnCliqueTitulo(cg::Query& query, const QString& fieldName)
{
    cg::Hourglass hourglass;
    cg::rewrite(query, [&](cg::SqlTemplate& t) { t.toggleOrderBy(fieldName); });
    // Only the filtered query's order is remembered, because Filtra hands it to the dialog;
    // sorting another grid must not change it.
    if (&query == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = cg::quoteIdentifier(fieldName);
}

void TF_EntryGrid2::B_PrintClick() { imprimeListagem(QStringLiteral("Listagem ") + windowTitle(), true); }
