// The payable-title list window over the demo titles, offscreen: its search boxes and state boxes,
// its picture; and the advance's title written through the hidden list.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_PagarListagem.h"
#include "platform/report/Printers.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/Shots.h"
#include "tests/payables/TitulosDemo.h"
#include "tests/support/TestDatabase.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the payable-title list through its widgets and public methods, then compares the rows of
// its dataset, or the columns stored in the database, with known demo titles. A test builds the
// window itself, or has TituloPagarAdiantamento build a hidden one and act on it in a callback.
// What was stored is read through a second connection, opened as the owner after the base SetUp
// has made the database. The walk in numeros moves the window's own cursor, so a test that needs a
// certain row repositions afterwards. Tests that replace the global printers or the static detail
// factory put them back with a scope guard.
struct Titulos : cgtest::TitulosDemo {
    QSqlDatabase dono;

    void SetUp() override
    {
        TitulosDemo::SetUp();
        dono = db.connectOwner(QStringLiteral("titulos_dono"));
    }
    // Returns the first column of the first row, or an invalid QVariant when there is none, as
    // after an UPDATE, which the detail-window test also runs through here. A failing statement
    // marks the test as failed but does not stop it.
    QVariant gravado(const QString& sql)
    {
        QSqlQuery q(dono);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // A set drops row order and repeated numbers, so these comparisons say which titles are listed
    // and nothing about sorting. The cursor is left at the end of the dataset.
    static QSet<QString> numeros(TF_Titulo_Pagar& lista)
    {
        QSet<QString> r;
        cg::Query& q = *lista.Q_TituloPagar;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        return r;
    }
};

TEST_F(Titulos, ListOfTheDemoTitles)
{
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    TF_Titulo_Pagar lista(&chamador);
    lista.show();
    // Asserted, because the mouse and key events further down need a window that is really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    cgtest::expectOver(lista, chamador);
    EXPECT_EQ(F_Titulo_Pagar.data(), &lista);
    // A list opened directly has origin "T"; the hidden one of the advance test has "O".
    EXPECT_EQ(lista.v_origem, QStringLiteral("T"));
    EXPECT_EQ(lista.DBLookupComboBox1->currentText(), QStringLiteral("<Todas>"));
    EXPECT_TRUE(lista.B_Recibo->isVisibleTo(&lista));
    EXPECT_FALSE(lista.B_SolicitacaoCheque->isVisibleTo(&lista));
    // "Abertos" alone: the open titles not yet due, the buyer's.
    const QSet<QString> abertos = numeros(lista);
    EXPECT_TRUE(abertos.contains(QStringLiteral("1001-1/2026")));
    EXPECT_FALSE(abertos.contains(QStringLiteral("1002")));  // overdue
    EXPECT_FALSE(abertos.contains(QStringLiteral("R-77")));  // settled
    EXPECT_FALSE(abertos.contains(QStringLiteral("AP-5")));  // the approver's
    EXPECT_EQ(lista.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Chave"));
    EXPECT_EQ(lista.DBGrid1->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("PagFor"));
    cgtest::saveShot(lista, QStringLiteral("U_Titulo_Pagar"));
    cgtest::expectCaptionsFit(lista);

    // A double click alters the title under it (an open title without approval: for editing).
    const QRect celula = lista.DBGrid1->visualRect(lista.DBGrid1->model()->index(0, 3));
    // An item view accepts a double click only on the cell it last saw pressed and treats it as a
    // plain press otherwise, so a full click on the same cell comes first. The events go to the
    // viewport because visualRect gives viewport coordinates.
    QTest::mousePress(lista.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseRelease(lista.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(lista.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(lista.Q_TituloPagar->State(), cg::dsEdit);
    EXPECT_TRUE(lista.Registro->Log_Torva.startsWith(QStringLiteral("Chave: ")));
    // Leaves the edit that the double click began, so the searches below start from a dataset with
    // no row in edit.
    lista.Q_TituloPagar->Cancel();

    // "PagFor" checks "Abertos" and "Vencidos" and unchecks "Liquidados"; "Liquidados" unchecks it.
    lista.cbLiquidados->click();
    lista.cbPagFor->click();
    EXPECT_TRUE(lista.cbAbertos->isChecked());
    EXPECT_TRUE(lista.cbVencidos->isChecked());
    EXPECT_FALSE(lista.cbLiquidados->isChecked());
    // Only the open titles with an electronic payment awaiting its return.
    lista.Pesquisa();
    EXPECT_EQ(numeros(lista), QSet<QString>{QStringLiteral("1001-1/2026")});
    // The walk in numeros has ended, but the result holds a single title, so the current row can
    // only be 1001-1/2026.
    EXPECT_EQ(lista.Q_TituloPagar->FieldByName(QStringLiteral("RETORNO")).AsInteger(), 1);
    lista.cbLiquidados->click();
    EXPECT_FALSE(lista.cbPagFor->isChecked());
    // Unchecked again, which leaves "Abertos" and "Vencidos" for the value searches. That is why
    // the overdue 1002, missing from the first list, can be found below.
    lista.cbLiquidados->click();

    // The value field offers the comparisons only; F9 searches.
    lista.ComboBox1->setCurrentIndex(9);
    // setCurrentIndex does not emit activated in Qt, which is kept for a choice made by the user,
    // so the test emits it to make the window react to the new field.
    emit lista.ComboBox1->activated(9);
    EXPECT_EQ(lista.ComboBox2->count(), 6);
    EXPECT_EQ(lista.ComboBox2->currentText(), QStringLiteral("="));
    lista.ComboBox2->setCurrentIndex(4); // ">="
    lista.Word_Search->setText(QStringLiteral("2000"));
    // A Qt shortcut fires only in the active window, so the window is activated and the search box
    // focused before F9 is sent, as when a user types the value and searches without leaving the
    // box.
    lista.activateWindow();
    lista.Word_Search->setFocus();
    QTest::keyClick(lista.Word_Search, Qt::Key_F9);
    EXPECT_EQ(numeros(lista), (QSet<QString>{QStringLiteral("1002")}));
    // The company box reopens with the boxes as they stand: "<=" now.
    lista.ComboBox2->setCurrentIndex(2);
    lista.DBLookupComboBox1->setCurrentIndex(0);
    emit lista.DBLookupComboBox1->activated(0);
    EXPECT_EQ(lista.EmpresaDaCaixa(), 1);
    EXPECT_FALSE(numeros(lista).contains(QStringLiteral("1002")));
    EXPECT_TRUE(numeros(lista).contains(QStringLiteral("1001-1/2026")));
    // A text that is no number: the conversion error, the rows kept.
    const QSet<QString> antes = numeros(lista);
    // Typed in lower case but quoted in capitals by the message, so the text has been upper-cased
    // by the time it is converted.
    lista.Word_Search->setText(QStringLiteral("dois mil"));
    lista.B_Pesquisa->click();
    // Asserted because takeFirst needs a list that is not empty. Taking the error also empties the
    // list again.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros.takeFirst(), QStringLiteral("'DOIS MIL' não é um valor numérico válido."));
    EXPECT_EQ(numeros(lista), antes);
}

// The callback runs while the hidden list holds the title, and the title is stored only if the
// callback calls Grava. The function then returns the title's key, or 0 when nothing was saved.
TEST_F(Titulos, TheAdvancesTitleThroughTheHiddenList)
{
    QWidget dono;
    TituloAdiantamento a;
    a.codigoEmpresa = 1;
    a.codigoEmpresaLocal = 1;
    a.codigoFornecedor = 123;
    // The time of day is set on purpose: the stored issue date must come back as 00:00:00, which
    // shows that only the date is kept.
    a.dataEmissao = QDateTime(QDate::currentDate(), QTime(15, 42, 10));
    a.dataVencimento = QDate::currentDate().addDays(7);
    a.valor = 1000;
    a.numeroTitulo = QStringLiteral("57");
    a.codigoEmpenho = 501;
    a.sequencialEspecie = 11;
    // Without this flag the expectations inside the callback would pass unnoticed if it were never
    // called.
    bool mostrado = false;
    const qint64 chave = TituloPagarAdiantamento(a, &dono, [&](TF_Titulo_Pagar& lista) {
        mostrado = true;
        EXPECT_FALSE(lista.isVisible());
        EXPECT_TRUE(lista.titulo);
        EXPECT_EQ(lista.v_origem, QStringLiteral("O"));
        // Only the supplier's code 123 was handed over, so the name here proves that the supplier
        // was looked up for the new title.
        EXPECT_EQ(lista.Q_TituloPagar->FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(),
                  QStringLiteral("Agropecuária Boa Vista Ltda"));
        lista.Registro->Grava();
    });
    EXPECT_TRUE(mostrado);
    ASSERT_GT(chave, 0);
    // In SQL a NULL joined with || makes the whole text NULL, so one empty column would fail the
    // entire comparison. The stored origin is "A", although the window's own v_origem is "O".
    EXPECT_EQ(gravado(QStringLiteral("SELECT origem || '|' || numero_titulo_banco || '|' || to_char(data_emissao, 'HH24:MI:SS')"
                                     " || '|' || situacao_aprovacao || '|' || codigo_empenho FROM torva_fin.titulo_pagar"
                                     " WHERE sequencial_titulo_pagar = %1").arg(chave)).toString(),
              QStringLiteral("A|.|00:00:00|N|501"));
    // The hidden list is already destroyed when the call returns, and the global pointer has been
    // cleared with it.
    EXPECT_EQ(F_Titulo_Pagar.data(), nullptr);

    // The existing title: reopened by its key and altered.
    bool alterado = false;
    TituloAdiantamento existente;
    // The key alone selects the existing title; the other fields keep their defaults, and the
    // supplier, dates and value come from the stored row.
    existente.chave = chave;
    EXPECT_EQ(TituloPagarAdiantamento(existente, &dono, [&](TF_Titulo_Pagar& lista) {
                  alterado = true;
                  // A failed ASSERT returns from the lambda only, so the outer test goes on; Grava
                  // would then be skipped and the stored 900 checked below would be missing.
                  ASSERT_EQ(lista.Q_TituloPagar->State(), cg::dsEdit);
                  lista.Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).setAsFloat(900);
                  lista.Registro->Grava();
              }),
              chave);
    EXPECT_TRUE(alterado);
    EXPECT_EQ(gravado(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(chave))
                  .toDouble(),
              900);
    // Left without saving: nothing stored, no key. A title the user may not see: the message.
    EXPECT_EQ(TituloPagarAdiantamento(a, &dono, {}), 0);
    // Registered before the call, because the message opens while TituloPagarAdiantamento is still
    // running.
    script->expectMessage(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
    TituloAdiantamento alheio;
    alheio.chave = 999999;
    EXPECT_EQ(TituloPagarAdiantamento(alheio, &dono, {}), 0);
}

} // namespace

namespace {

// Prints to a PDF file and says OK to the print dialog.
struct ImpressoraPdf : cg::report::Printers {
    // Must be set before a print starts, since printer reads it when it builds the QPrinter.
    QString arquivo;
    std::unique_ptr<QPrinter> printer(const QString&) override
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(arquivo);
        return p;
    }
    bool choose(QPrinter&, int, QWidget*) override { return true; }
};

TEST_F(Titulos, PrintedListAndChequeRequest)
{
    TF_Titulo_Pagar lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    // The report works on the window's own dataset, so it lists the rows the window has found. The
    // state and company are set by hand; abertos is what prints "[X] Abertos".
    ListagemTitulosPagar listagem(*lista.Q_TituloPagar);
    listagem.abertos = true;
    listagem.empresa = QStringLiteral("<Todas>");
    const cg::report::Document doc = listagem.report().generate();
    // Asserted because first and last below need at least one page.
    ASSERT_FALSE(doc.pages.isEmpty());
    const cg::report::Page& pagina = doc.pages.first();
    EXPECT_EQ(pagina.find(QStringLiteral("Listagem de Títulos a Pagar")).size(), 1);
    EXPECT_EQ(pagina.find(QStringLiteral("[X] Abertos")).size(), 1);
    EXPECT_EQ(pagina.find(QStringLiteral("1001-1/2026")).size(), 1);
    // 1500 + 11 × 1000 + the dollar title's 1000 in its own currency.
    EXPECT_EQ(doc.pages.last().find(QStringLiteral("Total")).size(), 1);
    // The summary's sums: 1500 + 11 × 1000 + the dollar title's 1000 in its own currency, and the
    // open amounts as the list reads them.
    double aberto = 0;
    // Summed from the same dataset the report has just read, so the expected open total follows
    // the demo titles and is not a fixed number.
    cg::Query& q = *lista.Q_TituloPagar;
    for (q.First(); !q.Eof(); q.Next())
        aberto += q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    EXPECT_FALSE(doc.pages.last().find(QStringLiteral("13.500,00")).isEmpty());
    // Both totals are checked as present, not as found once, because the two sums may print alike.
    EXPECT_FALSE(doc.pages.last().find(cg::formatFloat(QStringLiteral("##,##0.00"), aberto)).isEmpty());
    // Every item on every page must lie within the paper, from 0 to its width and height in
    // millimetres. A failure prints the item's text and rectangle.
    const QSizeF papel = doc.pageSizeMm();
    for (const cg::report::Page& p : doc.pages)
        for (const cg::report::PageItem& item : p.items)
            EXPECT_TRUE(item.rect.left() >= 0 && item.rect.top() >= 0 && item.rect.right() <= papel.width()
                        && item.rect.bottom() <= papel.height()) << item.text.toStdString() << " " << item.rect.x() << "," << item.rect.y() << " " << item.rect.width() << "x" << item.rect.height();

    // The cheque request of two selected titles: printed, and both marked.
    ImpressoraPdf impressora;
    QTemporaryDir pasta;
    impressora.arquivo = pasta.filePath(QStringLiteral("cheque.pdf"));
    cg::report::setPrinters(&impressora);
    // Declared after impressora, so it runs first when the test ends, even on a failed ASSERT, and
    // the global never points to a destroyed printer object.
    auto volta = qScopeGuard([] { cg::report::setPrinters(nullptr); });
    lista.DBGrid1->selectRow(0);
    // Select without Clear adds row 1 to the selection; a second selectRow would replace row 0.
    lista.DBGrid1->selectionModel()->select(lista.DBGrid1->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<qint64> chaves = lista.ChavesSelecionadas();
    ASSERT_EQ(chaves.size(), 2);
    lista.B_SolicitacaoChequeClick();
    EXPECT_TRUE(QFileInfo(impressora.arquivo).size() > 0);
    // Reads all marked titles of the table, so a third one marked by mistake would fail too. The
    // text is ordered by key, which means that the two selected rows must also come in rising key
    // order.
    EXPECT_EQ(gravado(QStringLiteral("SELECT string_agg(CAST(sequencial_titulo_pagar AS text), ',' ORDER BY sequencial_titulo_pagar)"
                                     " FROM torva_fin.titulo_pagar WHERE pedido_cheque = 1")).toString(),
              QStringLiteral("%1,%2").arg(chaves.at(0)).arg(chaves.at(1)));
}

} // namespace

namespace {

TEST_F(Titulos, OrderingAndFilterKeepTheCriteria)
{
    TF_Titulo_Pagar lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    const QSet<QString> abertos = numeros(lista);
    cg::Query& q = *lista.Q_TituloPagar;
    // The first click on a column sorts it upwards and the second one downwards: the top row has
    // 1000, then 1500. Comparing the sets around it shows that sorting neither adds nor loses
    // titles.
    lista.OnCliqueTitulo(q, q.FieldByName(QStringLiteral("VALOR")).FieldName());
    EXPECT_EQ(numeros(lista), abertos);
    // numeros left the cursor at the end, so the top row has to be reached again before its value
    // is read.
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1000);
    lista.OnCliqueTitulo(q, q.FieldByName(QStringLiteral("VALOR")).FieldName());
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1500);
    // The filter is added to the search and does not replace it: 1002, worth at least 2000, also
    // meets the condition but stays out because it is overdue.
    lista.AplicaFiltro(QStringLiteral("valor > 1200"));
    EXPECT_EQ(numeros(lista), QSet<QString>{QStringLiteral("1001-1/2026")});
}

} // namespace

namespace {

// Stands for the title detail window: records what the list asks of it.
struct DetalheGravado : DetalheTituloPagar {
    // Points to the test's own list, which is declared before the window and so outlives this
    // object.
    QStringList* chamadas;
    explicit DetalheGravado(QStringList* c) : chamadas(c) {}
    void NovoTitulo() override { *chamadas << QStringLiteral("novo"); }
    void AbreTitulo(bool edicao) override { *chamadas << (edicao ? QStringLiteral("edita") : QStringLiteral("visualiza")); }
    void MostraOrdemVenda(const QString& descricao) override { *chamadas << QStringLiteral("ov:") + descricao; }
};

TEST_F(Titulos, TheListAsksItsDetailWindow)
{
    QStringList chamadas;
    // Set before the window is built, so that the list gets this recorder. The lambda holds a
    // reference to a local variable, so the static factory must be cleared before the test's
    // variables are gone.
    TF_Titulo_Pagar::FabricaDetalhe = [&](TF_Titulo_Pagar&) { return std::make_unique<DetalheGravado>(&chamadas); };
    auto volta = qScopeGuard([] { TF_Titulo_Pagar::FabricaDetalhe = {}; });
    // An approved title of the buyer, in a company that does not allow altering approved titles.
    gravado(QStringLiteral("UPDATE torva_fin.titulo_pagar SET usuario_criacao = '%1' WHERE numero_titulo = 'AP-5'")
                .arg(db.cluster().buyer.toUpper()));
    TF_Titulo_Pagar lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    cg::Query& q = *lista.Q_TituloPagar;
    // Opening the list already moves it to a row and may record calls, so the recording starts
    // afresh here.
    chamadas.clear();
    ASSERT_TRUE(q.Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("1001-1/2026")));
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("ov:OV 1 - Exportação de cortes")});
    lista.B_Altera->click();
    ASSERT_TRUE(q.Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("AP-5")));
    lista.B_Altera->click();
    lista.B_Novo->click();
    // Skips the sales order of the first move. Then "edita" is for 1001-1/2026, "ov:" for the move
    // to AP-5, which has no sales order to describe, "visualiza" for altering the approved title,
    // and "novo" for the new one.
    EXPECT_EQ(chamadas.mid(1), (QStringList{QStringLiteral("edita"), QStringLiteral("ov:"), QStringLiteral("visualiza"),
                                             QStringLiteral("novo")}));
}

} // namespace
