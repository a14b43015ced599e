// Grids read their cells from the query by row number, follow changes in place, keep their place
// through a refresh, and fit their content.
#include "platform/ui/DataControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTest>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

struct Rows : cgtest::UiFixture {
    std::unique_ptr<cg::Query> q;
    cg::DataSource source;
    cg::GridView grid;
    explicit Rows(int count, bool behind = false)
    {
        db.exec(QStringLiteral("CREATE TABLE public.lote AS SELECT g AS id, 'Lote ' || g AS nome, (g * 10.5)::numeric(14,2) AS peso "
                               "FROM generate_series(1, %1) g; GRANT ALL ON public.lote TO PUBLIC;")
                    .arg(count));
        q = query(QStringLiteral("SELECT id, nome, peso FROM lote ORDER BY id"));
        q->setCachedUpdates(true);
        q->setFetchBehind(behind);
        q->Open();
        source.setDataSet(q.get());
        grid.setDataSource(&source);
        grid.resize(500, 300);
        grid.show();
        QApplication::processEvents();
    }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return grid.model()->data(grid.model()->index(row, column), role).toString();
    }
};

TEST(GridRows, AreReadByNumberWithoutMovingTheQuery)
{
    Rows t(1000);
    int scrolls = 0, refreshes = 0;
    t.q->AfterScroll = [&](cg::Query&) { ++scrolls; };
    // A control on the same row: it must not hear of the rows the grid or readRows go through.
    cg::DBEdit edit;
    edit.setDataSource(&t.source);
    edit.setDataField(QStringLiteral("nome"));
    QObject::connect(&t.source, &cg::DataSource::scrolled, [&] { ++refreshes; });
    t.q->setRecNo(10);
    scrolls = refreshes = 0;

    EXPECT_EQ(t.grid.model()->rowCount(), 1000);
    EXPECT_EQ(t.cell(999, 1), QStringLiteral("Lote 1000"));
    EXPECT_EQ(t.cell(999, 2), QStringLiteral("10.500,00"));
    t.grid.scrollToBottom();
    t.grid.viewport()->repaint();
    const auto rows = cg::readRows(*t.q, {QStringLiteral("ID"), QStringLiteral("sem_campo")});
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[499], (QVariantList{500, QVariant()}));
    EXPECT_EQ(t.q->RecNo(), 10);
    EXPECT_EQ(edit.text(), QStringLiteral("Lote 10"));
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(refreshes, 0);

    // In edit, the grid and readRows see the edit buffer of the current row only there, and
    // every other row as stored; a row being inserted is read where it goes when posted.
    t.q->Edit();
    t.q->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Lote dez"));
    EXPECT_EQ(t.cell(9, 1), QStringLiteral("Lote dez"));
    EXPECT_EQ(t.cell(10, 1), QStringLiteral("Lote 11"));
    const auto editando = cg::readRows(*t.q, {QStringLiteral("nome")});
    ASSERT_EQ(editando.size(), 1000u);
    EXPECT_EQ(editando[8], QVariantList{QStringLiteral("Lote 9")});
    EXPECT_EQ(editando[9], QVariantList{QStringLiteral("Lote dez")});
    EXPECT_EQ(editando[10], QVariantList{QStringLiteral("Lote 11")});
    t.q->Cancel();
    t.q->Insert();
    t.q->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Lote novo"));
    const auto inserindo = cg::readRows(*t.q, {QStringLiteral("nome")});
    ASSERT_EQ(inserindo.size(), 1001u);
    EXPECT_EQ(inserindo[8], QVariantList{QStringLiteral("Lote 9")});
    EXPECT_EQ(inserindo[9], QVariantList{QStringLiteral("Lote novo")});
    EXPECT_EQ(inserindo[10], QVariantList{QStringLiteral("Lote 10")});
    EXPECT_EQ(inserindo[1000], QVariantList{QStringLiteral("Lote 1000")});
    t.q->Cancel();
}

// A row being inserted is shown where its post puts it and becomes the current row, its cells
// typed into through the grid; cancelled, it goes again. Into an empty query it is the only row.
TEST(GridRows, ARowBeingInsertedIsShownAndTypedInto)
{
    {
        Rows t(3);
        t.q->setRecNo(2);
        t.q->Insert();
        ASSERT_EQ(t.grid.model()->rowCount(), 4);
        EXPECT_EQ(t.grid.currentIndex().row(), 1);
        ASSERT_TRUE(t.grid.model()->setData(t.grid.model()->index(1, 1), QStringLiteral("Novo"), Qt::EditRole));
        EXPECT_EQ(t.q->State(), cg::dsInsert);
        EXPECT_EQ(t.cell(0, 1), QStringLiteral("Lote 1"));
        EXPECT_EQ(t.cell(1, 1), QStringLiteral("Novo"));
        EXPECT_EQ(t.cell(2, 1), QStringLiteral("Lote 2"));
        t.q->Cancel();
        EXPECT_EQ(t.grid.model()->rowCount(), 3);
        EXPECT_EQ(t.cell(1, 1), QStringLiteral("Lote 2"));

        // Appended after the last row, typed, then the user goes to a stored row: the new row is
        // posted where it was shown, and the cell typed next belongs to the row chosen.
        t.q->Append();
        ASSERT_EQ(t.grid.model()->rowCount(), 4);
        EXPECT_EQ(t.grid.currentIndex().row(), 3);
        ASSERT_TRUE(t.grid.model()->setData(t.grid.model()->index(3, 1), QStringLiteral("Quarto"), Qt::EditRole));
        t.q->FieldByName(QStringLiteral("id")).setAsInteger(4);
        t.grid.setCurrentIndex(t.grid.model()->index(2, 1));
        EXPECT_EQ(t.q->State(), cg::dsBrowse);
        EXPECT_EQ(t.q->RecNo(), 3);
        ASSERT_EQ(t.grid.model()->rowCount(), 4);
        EXPECT_EQ(t.cell(3, 1), QStringLiteral("Quarto"));
        ASSERT_TRUE(t.grid.model()->setData(t.grid.model()->index(2, 1), QStringLiteral("Terceiro"), Qt::EditRole));
        EXPECT_EQ(t.cell(2, 1), QStringLiteral("Terceiro"));
        EXPECT_EQ(t.cell(3, 1), QStringLiteral("Quarto"));
        t.q->Cancel();
    }
    Rows vazia(0);
    vazia.q->Append();
    ASSERT_EQ(vazia.grid.model()->rowCount(), 1);
    EXPECT_EQ(vazia.grid.currentIndex().row(), 0);
    ASSERT_TRUE(vazia.grid.model()->setData(vazia.grid.model()->index(0, 1), QStringLiteral("Primeiro"), Qt::EditRole));
    vazia.q->FieldByName(QStringLiteral("id")).setAsInteger(1);
    vazia.q->Post();
    EXPECT_EQ(vazia.grid.model()->rowCount(), 1);
    EXPECT_EQ(vazia.cell(0, 1), QStringLiteral("Primeiro"));
}

TEST(GridRows, ChangesReachOnlyTheRowsThatChanged)
{
    Rows t(50);
    QSignalSpy resets(t.grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(t.grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(t.grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(t.grid.model(), &QAbstractItemModel::rowsRemoved);

    // A cell written through the grid: its row, and only it, is told.
    const QModelIndex cell = t.grid.model()->index(20, 1);
    ASSERT_TRUE(t.grid.model()->setData(cell, QStringLiteral("Lote vinte e um"), Qt::EditRole));
    EXPECT_EQ(t.q->RecNo(), 21);
    QList<int> singleRows;
    for (const auto& signal : changed)
        if (signal[0].toModelIndex().row() == signal[1].toModelIndex().row())
            singleRows << signal[0].toModelIndex().row();
    EXPECT_EQ(singleRows, QList<int>{20});
    t.q->Post();
    EXPECT_EQ(t.cell(20, 1), QStringLiteral("Lote vinte e um"));

    // A posted new row goes in where the query put it; a deleted one goes out.
    t.q->setRecNo(5);
    t.q->Insert();
    t.q->FieldByName(QStringLiteral("id")).setAsInteger(100);
    t.q->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Novo"));
    t.q->Post();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 4);
    EXPECT_EQ(t.grid.model()->rowCount(), 51);
    EXPECT_EQ(t.cell(4, 1), QStringLiteral("Novo"));
    EXPECT_EQ(t.cell(5, 1), QStringLiteral("Lote 5"));
    t.q->Delete();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(t.grid.model()->rowCount(), 50);
    EXPECT_EQ(t.cell(4, 1), QStringLiteral("Lote 5"));
    EXPECT_EQ(resets.size(), 0);

    // Footer sums follow the changed rows.
    cg::GridColumn peso;
    peso.fieldName = QStringLiteral("peso");
    peso.footer = cg::FooterKind::Sum;
    t.grid.setColumns({peso});
    EXPECT_EQ(t.grid.footerText(QStringLiteral("peso")), QStringLiteral("13.387,50"));
    t.q->setRecNo(1);
    t.q->Edit();
    t.q->FieldByName(QStringLiteral("peso")).setAsFloat(1010.5);
    t.q->Post();
    EXPECT_EQ(t.grid.footerText(QStringLiteral("peso")), QStringLiteral("14.387,50"));
}

TEST(GridRows, ARefreshKeepsTheCurrentRowAndTheScrollPosition)
{
    Rows t(1000);
    t.grid.setCurrentIndex(t.grid.model()->index(600, 1));
    t.grid.scrollTo(t.grid.currentIndex(), QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    ASSERT_EQ(t.q->RecNo(), 601);
    const int scroll = t.grid.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    // A save's refresh: the query is closed, opened and placed back on its row.
    t.q->Edit();
    t.q->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Gravado"));
    t.q->Post();
    t.q->Refresh();
    QApplication::processEvents();
    EXPECT_EQ(t.q->RecNo(), 601);
    EXPECT_EQ(t.grid.currentIndex().row(), 600);
    EXPECT_EQ(t.grid.currentIndex().column(), 1);
    EXPECT_EQ(t.grid.verticalScrollBar()->value(), scroll);

    // Rows read anew in another order start again at the top.
    t.q->Close();
    t.q->SQL().setText(QStringLiteral("SELECT id, nome, peso FROM lote ORDER BY id DESC"));
    t.q->Open();
    QApplication::processEvents();
    EXPECT_EQ(t.grid.currentIndex().row(), 0);
    EXPECT_EQ(t.grid.verticalScrollBar()->value(), 0);
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("Lote 1000"));
}

// A list shows its first rows and takes the rest at its end as it arrives: once in, the count,
// the totals and the end are the whole list's; Ctrl+End while the rest is coming goes to the real
// end; a failure in reading the rest reaches the error window.
TEST(GridRows, AListShowsItsFirstRowsAndTakesTheRestAsItArrives)
{
    Rows t(5000, true);
    t.grid.setShowRowCount(true);
    t.grid.setColumns({{.fieldName = QStringLiteral("id"), .footer = cg::FooterKind::Count},
                       {.fieldName = QStringLiteral("nome")},
                       {.fieldName = QStringLiteral("peso"), .footer = cg::FooterKind::Sum}});
    // processEvents returns at once when nothing is pending, so the waits run on a clock.
    const auto waitForRest = [&] { QTest::qWaitFor([&] { return !t.q->Fetching(); }, 60000); };
    ASSERT_TRUE(t.q->Fetching());
    EXPECT_LT(t.grid.model()->rowCount(), 5000);
    t.grid.setCurrentIndex(t.grid.model()->index(3, 1));
    waitForRest();
    ASSERT_FALSE(t.q->Fetching());
    EXPECT_EQ(t.grid.model()->rowCount(), 5000);
    EXPECT_EQ(t.grid.rowCountText(), QStringLiteral("5.000 registros"));
    EXPECT_EQ(t.grid.footerText(QStringLiteral("id")), QStringLiteral("5.000,00"));
    EXPECT_EQ(t.grid.footerText(QStringLiteral("peso")), QStringLiteral("131.276.250,00"));
    EXPECT_EQ(t.cell(4999, 1), QStringLiteral("Lote 5000"));
    EXPECT_EQ(t.grid.currentIndex().row(), 3);
    EXPECT_EQ(t.q->RecNo(), 4);

    t.q->Refresh();
    ASSERT_TRUE(t.q->Fetching());
    t.grid.setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&t.grid, &end);
    EXPECT_EQ(t.q->RecNo(), 5000);
    EXPECT_EQ(t.grid.currentIndex().row(), 4999);

    QStringList told;
    cg::setErrorHandler([&](const std::exception& e) { told << QString::fromUtf8(e.what()); });
    t.q->Close();
    t.dataBase->StartTransaction();
    t.q->SQL().setText(QStringLiteral("SELECT id, nome, 1 / (id - 4000) AS peso FROM lote"));
    t.q->Open();
    waitForRest();
    // The failure reaches the error window through the event loop, once the read is over.
    QTest::qWaitFor([&] { return !told.isEmpty(); }, 60000);
    cg::setErrorHandler({});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("division by zero"))) << told.first().toStdString();
    EXPECT_LT(t.grid.model()->rowCount(), 5000);
    t.dataBase->Rollback();
}

// A list of demo-like rows: orders with long names, money, weights and yes/no flags.
TEST(GridContent, FitsTitlesValuesFormatsAndCheckBoxes)
{
    cgtest::UiFixture t;
    t.db.exec(QStringLiteral(
        "CREATE TABLE public.ordem (id numeric(10), pecuarista varchar(60), valor_total numeric(14,2), peso numeric, "
        "pesar_balanca numeric(1), pendente boolean, rastreado varchar(1), quantidade_caminhao numeric(4));"
        "INSERT INTO public.ordem VALUES "
        "(1, 'Agropecuária Santa Terezinha do Vale do Araguaia Ltda', 1234.5, 12345.5, 1, true, 'S', 2),"
        "(2, 'José Antônio', 987654.32, 480, 0, false, 'N', 1),"
        "(3, 'Fazenda Boa Vista', 0.1, 0.25, 1, NULL, 'S', 12);"
        "GRANT ALL ON public.ordem TO PUBLIC;"));
    auto q = t.query(QStringLiteral("SELECT id AS \"Número Ordem Compra\", pecuarista AS \"Pecuarista\", "
                                    "valor_total AS \"Valor Total\", peso AS \"Peso Morto\", pesar_balanca AS \"Pesar Balança\", "
                                    "pendente, rastreado, quantidade_caminhao AS \"Quantidade Caminhão\" FROM ordem ORDER BY id"));
    q->setCachedUpdates(true);
    q->Open();
    q->FieldByName(QStringLiteral("Peso Morto")).setDisplayFormat(QStringLiteral("##,###,##0.000"));
    cg::DataSource source(nullptr, q.get());
    QWidget window;
    window.resize(1100, 220);
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new cg::DBGrid(&window);
    layout->addWidget(grid);
    grid->setDataSource(&source);
    grid->setShowRowCount(true);
    // Columns as a window declares them: the S/N flag as a check box of its own values.
    std::vector<cg::GridColumn> columns;
    for (const QString& name : q->FieldNames()) {
        cg::GridColumn c;
        c.fieldName = name;
        if (name == QLatin1String("rastreado")) {
            c.caption = QStringLiteral("Rastreado");
            c.checkBox = true;
            c.checkedValue = QStringLiteral("S");
            c.uncheckedValue = QStringLiteral("N");
        }
        columns.push_back(c);
    }
    grid->setColumns(columns);
    window.show();
    QApplication::processEvents();
    const QAbstractItemModel& m = *grid->model();
    auto text = [&](int row, int column) { return m.data(m.index(row, column)).toString(); };
    auto check = [&](int row, int column) { return m.data(m.index(row, column), Qt::CheckStateRole); };

    // No title cut, no value cut short of the widest allowed, one line per row.
    const int widest = grid->fontMetrics().averageCharWidth() * 40;
    for (int c = 0; c < m.columnCount(); ++c) {
        const QString title = m.headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        for (int r = 0; r < m.rowCount(); ++r)
            EXPECT_GE(grid->columnWidth(c), qMin(grid->fontMetrics().horizontalAdvance(text(r, c)), widest - 16))
                << title.toStdString() << " row " << r;
    }
    EXPECT_LE(grid->columnWidth(1), widest + 2); // the long name is held to the widest column
    EXPECT_FALSE(grid->wordWrap());
    EXPECT_LT(grid->rowHeight(0), 2 * grid->fontMetrics().height());

    // Money and weights in the field's format: its own, or its declared decimals, grouped.
    EXPECT_EQ(text(0, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(text(1, 2), QStringLiteral("987.654,32"));
    EXPECT_EQ(text(2, 2), QStringLiteral("0,10"));
    EXPECT_EQ(text(0, 3), QStringLiteral("12.345,500"));
    EXPECT_EQ(text(0, 7), QStringLiteral("2"));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Yes/no fields as check boxes: numeric(1) flags, booleans and declared S/N columns.
    struct Flag {
        int column;
        Qt::CheckState rows[3];
    };
    for (const Flag& f : {Flag{4, {Qt::Checked, Qt::Unchecked, Qt::Checked}},
                          Flag{5, {Qt::Checked, Qt::Unchecked, Qt::Unchecked}},
                          Flag{6, {Qt::Checked, Qt::Unchecked, Qt::Checked}}}) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(check(r, f.column), f.rows[r]) << "column " << f.column << " row " << r;
            EXPECT_TRUE(text(r, f.column).isEmpty());
        }
        EXPECT_TRUE(m.flags(m.index(0, f.column)) & Qt::ItemIsUserCheckable);
    }
    EXPECT_FALSE(check(0, 1).isValid());

    // A click on a check box writes the column's values.
    ASSERT_TRUE(grid->model()->setData(m.index(1, 4), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(grid->model()->setData(m.index(1, 6), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(grid->model()->setData(m.index(1, 5), Qt::Checked, Qt::CheckStateRole));
    q->Post();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Pesar Balança")).AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("rastreado")).AsString(), QStringLiteral("S"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("pendente")).AsBoolean());

    // The row count under the rows follows them.
    auto* count = grid->findChild<QLabel*>(QStringLiteral("RowCount"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("3 registros"));
    q->Delete();
    q->Delete();
    EXPECT_EQ(count->text(), QStringLiteral("1 registro"));
    q->CancelUpdates();
    EXPECT_EQ(count->text(), QStringLiteral("3 registros"));

    cgtest::saveShot(window, QStringLiteral("Grid"));
}

} // namespace

namespace {

TEST(GridContent, BandCaptionsAndUserWidthsAreKept)
{
    Rows t(5);
    cg::BandedGrid grid;
    grid.setDataSource(&t.source);
    const QString caption = QStringLiteral("Pesagem de carcaça do lote de abate");
    grid.setBands({{QStringLiteral("Lote"), 0, 2}, {caption, 2, 1}});
    grid.show();
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(2), grid.horizontalHeader()->fontMetrics().horizontalAdvance(caption));

    // A width the user set stays when the rows are read again; the others fit again.
    grid.horizontalHeader()->resizeSection(1, 333);
    t.q->Close();
    t.q->Open();
    EXPECT_EQ(grid.columnWidth(1), 333);
    EXPECT_GE(grid.columnWidth(2), grid.horizontalHeader()->fontMetrics().horizontalAdvance(caption));
    QStringList titles;
    QObject::connect(&grid, &cg::GridView::titleClicked, [&](const QString& f) { titles << f; });
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(titles, QStringList{QStringLiteral("id")});
}

} // namespace

namespace {

// A column's own look reaches its cells on every row and on no other column, gives way to a row
// colour, is painted and widens the fit, and stays with its field when the rows are read again in
// another order and another column hides.
TEST(GridContent, AColumnsStyleStaysWithItsColumn)
{
    Rows t(100);
    const QColor amarelo(0xFF, 0xFF, 0x80);
    t.grid.setColumns({{.fieldName = QStringLiteral("id")},
                       {.fieldName = QStringLiteral("nome"), .bold = true, .textColor = Qt::red, .background = amarelo},
                       {.fieldName = QStringLiteral("nome")},
                       {.fieldName = QStringLiteral("peso")}});
    t.grid.setRowColor([](const cg::GridRow& r) { return r.value(QStringLiteral("ID")).toInt() == 2 ? QColor(Qt::green) : QColor(); });
    // Rows 3 and 100 bold in every column.
    t.grid.setRowBold([](const cg::GridRow& r) { return r.value(QStringLiteral("ID")).toInt() % 97 == 3; });
    QApplication::processEvents();
    const auto confere = [&](const char* quando) {
        const QAbstractItemModel& m = *t.grid.model();
        for (int r = 0; r < m.rowCount(); ++r) {
            const bool verde = m.index(r, 0).data(Qt::EditRole).toInt() == 2;
            const bool negrito = m.index(r, 0).data(Qt::EditRole).toInt() % 97 == 3;
            for (int c = 0; c < m.columnCount(); ++c) {
                const QModelIndex i = m.index(r, c);
                const bool estilo = c == 1;
                ASSERT_EQ(i.data(Qt::FontRole).value<QFont>().bold(), estilo || negrito) << quando << " " << r << "," << c;
                ASSERT_EQ(i.data(Qt::ForegroundRole).value<QColor>(), estilo ? QColor(Qt::red) : QColor()) << quando << " " << r << "," << c;
                ASSERT_EQ(i.data(Qt::BackgroundRole).value<QColor>(), verde ? QColor(Qt::green) : estilo ? amarelo : QColor())
                    << quando << " " << r << "," << c;
            }
        }
    };
    confere("aberta");
    // The same values in bold need more room than in the plain column beside.
    EXPECT_GT(t.grid.columnWidth(1), t.grid.columnWidth(2));

    // Read again in the other order with the query's columns moved, and the first column hidden.
    t.q->Close();
    t.q->SQL().setText(QStringLiteral("SELECT peso, nome, id FROM lote ORDER BY id DESC"));
    t.q->Open();
    t.grid.setColumnVisible(QStringLiteral("id"), false);
    QApplication::processEvents();
    confere("reordenada");

    // Painted: the styled cell of a row without colour on the column's background, the plain one not.
    const int linha = 1; // id 99: on screen, not the current row
    const QImage tela = t.grid.viewport()->grab().toImage();
    const auto fundo = [&](int coluna) {
        return tela.pixelColor(t.grid.visualRect(t.grid.model()->index(linha, coluna)).topLeft() + QPoint(1, 1));
    };
    EXPECT_EQ(fundo(1), amarelo);
    EXPECT_NE(fundo(2), amarelo);

    // Drawn selected, a bold row takes the selection's normal weight; a bold column stays bold.
    const auto largura = [&](int linha, int coluna, bool selecionada) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(&t.grid);
        opcao.font = t.grid.font();
        if (selecionada)
            opcao.state |= QStyle::State_Selected;
        return t.grid.itemDelegate()->sizeHint(opcao, t.grid.model()->index(linha, coluna)).width();
    };
    // Row 0 holds id 100, a bold row.
    EXPECT_LT(largura(0, 2, true), largura(0, 2, false));
    EXPECT_EQ(largura(0, 1, true), largura(0, 1, false));
}

} // namespace
