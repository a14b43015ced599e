/*
 * Builds the toolbar and pop-up menu of a list window and routes their clicks to virtual handlers
 * that descendants override. A menu item does not act itself but clicks its button, so both share
 * one path and one enabled state. When the window is shown, the descendant's grid is looked up and
 * its title clicks are connected once. Printing looks up the same grid, copies its columns and
 * rows into a row source and previews the listing from that copy.
 */
#include "framework/windows/C_EntryGridBase.h"

#include "framework/windows/C_DetailGridBase.h"
#include "framework/dialogs/U_Listagem.h"
#include "framework/dialogs/U_Listagem5.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/report/RowSource.h"
#include "platform/ui/Guard.h"

namespace {

// Describes the columns in model order, hidden ones included but marked by visivel. The type is
// filled in only when the dataset is open and has the field; otherwise g.tipo keeps its default.
QList<ColunaGrade> colunasDaGrade(const cg::GridView& grid)
{
    QList<ColunaGrade> colunas;
    const auto& cols = grid.gridModel()->columns();
    cg::Query* q = grid.dataSet();
    for (int c = 0; c < int(cols.size()); ++c) {
        ColunaGrade g;
        g.titulo = grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        g.campo = cols[c].fieldName;
        // Qt reports width 0 for a hidden column, so such a column gets 64 instead; a column 120
        // wide keeps 120.
        g.largura = grid.columnWidth(c) > 0 ? grid.columnWidth(c) : 64;
        g.visivel = !grid.isColumnHidden(c);
        if (cg::Field* f = q && q->Active() ? q->FindField(cols[c].fieldName) : nullptr)
            g.tipo = f->DataType();
        colunas << g;
    }
    return colunas;
}

} // namespace

TEntryGridBase::TEntryGridBase(QWidget* parent, bool localiza, const QString& sairHint) : cg::Form(parent)
{
    // Fills the inherited panel pointers; Client, used on the next line, is not set before this.
    static_cast<cg::ToolBarPanel&>(*this) = cg::addToolBarPanel(this);
    auto* part = new QWidget(Client);
    setupUi(part);
    if (localiza) {
        cg::on(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
    } else {
        // setupUi always creates both controls, so a list without them deletes them here. The
        // pointers become null because later code, such as traducaoBotoes, tests B_Localiza.
        delete B_Localiza;
        delete B_Pesquisa_Principal;
        B_Localiza = B_Pesquisa_Principal = nullptr;
    }
    B_Sair->setToolTip(sairHint);
    cg::placeFormPart(*this, part);

    PopupMenu1 = cg::addWindowMenu(this, QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Novo1, Altera1, Exclui1});
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addActions({Filtro1, Imprime1});
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(Sair1);

    // The virtual call is made at click time, when the descendant is fully constructed, so its
    // override runs although the connection is made in the base constructor.
    cg::on(B_Novo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
    cg::on(B_Altera, &QToolButton::clicked, this, [this] { B_AlteraClick(); });
    cg::on(B_Exclui, &QToolButton::clicked, this, [this] { B_ExcluiClick(); });
    cg::on(B_Filtro, &QToolButton::clicked, this, [this] { B_FiltroClick(); });
    cg::on(B_Print, &QToolButton::clicked, this, [this] { B_PrintClick(); });
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    cg::on(Novo1, &QAction::triggered, this, [this] { Novo1Click(); });
    cg::on(Altera1, &QAction::triggered, this, [this] { Altera1Click(); });
    cg::on(Exclui1, &QAction::triggered, this, [this] { Exclui1Click(); });
    cg::on(Filtro1, &QAction::triggered, this, [this] { Filtro1Click(); });
    cg::on(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(); });
    cg::on(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });

    // FormCreate: a list window allows the audit log.
    PermiteLogAuditoria = true;
}

void TEntryGridBase::B_SairClick() { Close(); }
// click() does nothing on a disabled button, so a restriction placed on the button also stops its
// menu item.
void TEntryGridBase::Novo1Click() { B_Novo->click(); }
void TEntryGridBase::Altera1Click() { B_Altera->click(); }
void TEntryGridBase::Exclui1Click() { B_Exclui->click(); }
void TEntryGridBase::Filtro1Click() { B_Filtro->click(); }
void TEntryGridBase::Imprime1Click() { B_Print->click(); }
void TEntryGridBase::Sair1Click() { B_Sair->click(); }

cg::Translations* TEntryGridBase::traducaoBotoes(const QString& nome)
{
    auto* t = new cg::Translations(this);
    t->setObjectName(nome);
    t->caption(B_Novo, {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")})
        .caption(B_Altera, {QStringLiteral("&Altera"), QStringLiteral("&Edita"), QStringLiteral("&Edit")})
        .caption(B_Exclui, {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")})
        .caption(B_Print, {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")})
        .caption(B_Sair, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    if (B_Localiza)
        t->caption(B_Localiza, {QStringLiteral("&Localiza"), QStringLiteral("En&contra"), QStringLiteral("&Find")});
    return t;
}

void TEntryGridBase::lePermissoes()
{
    // LePermissoes, with a capital L, is another function. Its result is copied into the flags,
    // which stay as they are until the next call.
    const Permissoes p = LePermissoes();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

cg::GridView* TEntryGridBase::gradeDaLista() const
{
    // The casts give the branches one common type. With no grid set the result is null, which
    // callers must test.
    return Grid ? static_cast<cg::GridView*>(Grid) : cxGridTV ? cxGridTV : static_cast<cg::GridView*>(cxGridBandTV);
}

void TEntryGridBase::preparaGrade()
{
    cg::GridView* grade = gradeDaLista();
    if (!grade)
        return;
    grade->setShowRowCount(true);
    // Showing the window again must not connect the same grid twice: one click would then order
    // twice, and a toggling grid would go to ASC and straight back to DESC.
    if (grade == gradeOrdenada_)
        return;
    gradeOrdenada_ = grade;
    cg::on(grade, &cg::GridView::titleClicked, this, [this, grade](const QString& campo) {
        // A grid that has since been replaced stays connected, but its clicks are ignored.
        if (grade != gradeOrdenada_)
            return;
        // The column names its field without regard to case; the statement is ordered by the
        // name the result gives it.
        const cg::Query* query = grade->dataSet();
        // With the dataset closed or the field not found, the column's own name is passed on.
        const cg::Field* field = query && query->Active() ? query->FindField(campo) : nullptr;
        OrdenaPorTitulo(*grade, field ? field->FieldName() : campo);
    });
}

void TEntryGridBase::imprimeListagem(const QString& titulo, bool antiga)
{
    cg::GridView* grade = gradeDaLista();
    if (!grade)
        return;
    // Tests the grids in the same order as gradeDaLista; the two must change together, or the type
    // would not match the grid.
    const TipoGrade tipo = Grid ? TipoGrade::Grade : cxGridTV ? TipoGrade::TabelaView : TipoGrade::TabelaBandas;
    const QList<ColunaGrade> colunas = colunasDaGrade(*grade);
    QStringList campos, titulos;
    for (const ColunaGrade& c : colunas) {
        campos << c.campo;
        titulos << c.titulo;
    }
    // The listings below receive a pointer to this local object. It is declared before them and so
    // outlives them.
    cg::report::TableRowSource dados(campos, {});
    // Exported from the preview, the columns keep the grid's titles.
    dados.setDisplayNames(titulos);
    // The listing prints each value as the grid shows it, in its field's display format.
    if (cg::Query* q = grade->dataSet(); q && q->Active()) {
        std::vector<QStringList> textos;
        // Fills linhas with the values and textos with the display texts, row by row in step, so
        // index i means the same record in both. A closed dataset skips this and leaves the
        // listing without rows.
        std::vector<QVariantList> linhas = cg::readRows(*q, campos, &textos);
        for (std::size_t i = 0; i < linhas.size(); ++i)
            dados.addRow(std::move(linhas[i]), std::move(textos[i]));
    }
    // The older listing takes no grid type, so it serves only a data grid; for a view grid
    // `antiga` has no effect.
    if (antiga && Grid) {
        TF_Listagem listagem;
        listagem.CriaRelatorio(&dados, colunas);
        listagem.setTitulo(titulo);
        listagem.Visualiza(this);
        return;
    }
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(&dados, colunas, tipo);
    listagem.setTitulo(titulo);
    listagem.Visualiza(this);
}
