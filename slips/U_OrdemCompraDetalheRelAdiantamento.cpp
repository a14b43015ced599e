/*
 * Builds and drives the window that shows, prints or e-mails the settlement statement of a cattle
 * purchase order. The constructor lays out three reports once: layout A, layout B and the contract
 * layout. Each action then copies the controls into the v... fields, has acerto open the datasets
 * for the order, and picks the report that matches the layout acerto settled on. Text that depends
 * on the data is written at print time by beforePrint hooks, which first strip what an earlier
 * printing left on the band. Other windows reach this one through the factories set by
 * RegistraJanelasAcerto, which has to run before them.
 */
#include "slips/U_OrdemCompraDetalheRelAdiantamento.h"

#include "framework/routines/U_Rotinas.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/core/Instalacao.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Render.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "slips/U_OrdemCompraDetalheRomaneioAbate.h"
#include "slips/core/U_DemonstrativoAcertoEmail.h"

#include <QCheckBox>
#include <QMap>
#include <QPrinter>

using cg::report::Band;
using cg::report::Item;
using cg::report::Report;

// Shared by all instances of the window and empty until RegistraJanelasAcerto fills it;
// geraArquivosRomaneio hands it on when the slaughter slips are produced.
FabricaPdfRomaneio TF_OrdemCompraDetalheRelAdiantamento::romaneioLayoutH;

namespace {

// The part after the semicolon applies to negative amounts, so -1234.5 prints in parentheses
// rather than with a minus sign.
const QString kMoeda = QStringLiteral("#,0.00;(#,0.00)");

// Returns the item itself so that a caller can go on to name it, hide it or turn on word wrap. A
// name is needed for any caption that later code looks up with item().
Item& txt(Band& b, const QString& t, double x, double y, double w, double h = 4.5, bool negrito = false, int tamanho = 8,
          Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    Item& i = b.addText(t, QRectF(x, y, w, h));
    i.font.setPointSize(tamanho);
    i.font.setBold(negrito);
    i.alignment = a;
    return i;
}

// Without a mask the field keeps its own text. With one, a null prints as blank, and with branco a
// zero does too: a discount of 0 leaves the cell empty while 2.5 goes through the mask.
Item& fld(Band& b, const QString& f, double x, double y, double w, const QString& mascara = {},
          Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter, bool branco = false)
{
    Item& i = b.addField(f, QRectF(x, y, w, 4.5));
    i.alignment = a;
    i.shrinkToFit = true;
    // The lambda runs at print time, long after this call has returned, so the mask and the flag
    // are captured by value.
    if (!mascara.isEmpty())
        i.format = [mascara, branco](const QVariant& v) {
            if (v.isNull() || (branco && v.toDouble() == 0))
                return QString();
            return cg::formatFloat(mascara, v.toDouble());
        };
    return i;
}

// A null QVariant converts to 0, so a missing value comes out as a formatted zero here, unlike in
// fld, which leaves it blank.
QString num(const QString& mascara, const QVariant& v) { return cg::formatFloat(mascara, v.toDouble()); }

// The footer every statement shares: the installation's branding text, the print time, the
// page and the database user.
void rodape(Report& r, const QString& usuario, bool paginaDeTotal, const QString& mascaraData)
{
    Band& f = r.pageFooter();
    f.height = 8;
    f.addLine(QPointF(0, 0.5), QPointF(r.contentWidth(), 0.5));
    // The branding text is read while the layout is being built, so a change in the installation's
    // settings shows only in windows created afterwards.
    txt(f, ConfiguracaoInstalacao(QStringLiteral("relatorios/rodape")), 0, 1.5, 60, 4.5, false, 7).name =
        QStringLiteral("lblRodape");
    txt(f, QStringLiteral("Usuário: ") + usuario, 62, 1.5, 50, 4.5, false, 7).name = QStringLiteral("lblUsuario");
    Item& d = f.addSysData(cg::report::SysData::DateTime, QRectF(112, 1.5, 50, 4.5), QStringLiteral("Emissão: "));
    d.font.setPointSize(7);
    // Replaces the default rendering of the print time: layout A asks for seconds, the grouped
    // layouts stop at minutes.
    d.format = [mascaraData](const QVariant& v) { return v.toDateTime().toString(mascaraData); };
    if (paginaDeTotal) {
        // Two items form one phrase, "Página 2 de 5". The first is right-aligned and ends at
        // contentWidth - 40 + 22, which is contentWidth - 18, exactly where the second begins;
        // moving one means moving the other.
        Item& p = f.addSysData(cg::report::SysData::PageNumber, QRectF(r.contentWidth() - 40, 1.5, 22, 4.5), QStringLiteral("Página "));
        p.font.setPointSize(7);
        p.alignment = Qt::AlignRight | Qt::AlignVCenter;
        Item& t = f.addSysData(cg::report::SysData::PageCount, QRectF(r.contentWidth() - 18, 1.5, 18, 4.5), QStringLiteral(" de "));
        t.font.setPointSize(7);
    } else {
        Item& p = f.addSysData(cg::report::SysData::PageNumber, QRectF(r.contentWidth() - 30, 1.5, 30, 4.5), QStringLiteral("Pag.: "));
        p.font.setPointSize(7);
        p.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

// Lines that a band writes from a dataset at print time: a title, the column headings, one line
// per row and, optionally, a closing line; returns the height used.
struct Coluna {
    // An empty mascara marks a text column that is printed as it comes. The position x is absolute
    // within the band, so the columns of a table do not shift when one of them changes width.
    QString titulo, campo, mascara;
    double x, w;
    // soma matters only when the table is asked for a total; averages, percentages and tares leave
    // it false because their sum is not printed.
    bool direita = false;
    bool soma = false;
};
// Draws straight into the band, so it suits bands rebuilt at print time such as the summary of
// layout A. The caller must add the returned height to its own y and set the band's height from
// it. Rows are not split over pages here; tabelaFilha is the variant whose rows the report engine
// prints.
double tabela(Band& b, double y, const QString& titulo, cg::Query& q, const QList<Coluna>& colunas, bool total)
{
    const double y0 = y;
    txt(b, titulo, 0, y, 100, 4.5, true, 8);
    y += 5;
    for (const Coluna& c : colunas)
        txt(b, c.titulo, c.x, y, c.w, 4.5, true, 7, c.direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    y += 4.5;
    // Runs parallel to colunas by index; the entries of columns that are not summed stay at 0 and
    // are not printed.
    QList<double> somas(colunas.size(), 0);
    // A closed dataset is skipped rather than read, leaving the title and headings, plus zeros in
    // the closing line if there is one.
    if (q.Active())
        for (q.First(); !q.Eof(); q.Next()) {
            for (int i = 0; i < colunas.size(); ++i) {
                const Coluna& c = colunas.at(i);
                const cg::Field& f = q.FieldByName(c.campo);
                txt(b, c.mascara.isEmpty() ? f.AsString() : num(c.mascara, f.Value()), c.x, y, c.w, 4.2, false, 7,
                    c.direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
                if (c.soma)
                    somas[i] += f.AsFloat();
            }
            y += 4.2;
        }
    if (total) {
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas.at(i).soma)
                txt(b, num(colunas.at(i).mascara, somas.at(i)), colunas.at(i).x, y, colunas.at(i).w, 4.5, true, 7,
                    Qt::AlignRight | Qt::AlignVCenter);
        y += 4.5;
    }
    // The extra 2 is the gap below the table. With three rows and a total the result is 5 + 4.5 +
    // 3 x 4.2 + 4.5 + 2 = 28.6; with no rows and no total it is 11.5.
    return y - y0 + 2;
}

// A table of its own rows under a band (a child table over `fonte`, the rows of `q`): a bold title
// and the column titles, a line per row and, with `total`, the sums of the summed columns. Before
// its rows are read, `abre` reopens the dataset for the owner's row. Kept on one page when it fits.
cg::report::ChildTable& tabelaFilha(Band& dono, cg::report::QueryRowSource& fonte, cg::Query& q, const QString& titulo,
                                    const QList<Coluna>& colunas, bool total, std::function<void()> abre)
{
    // The child table keeps a pointer to fonte and its hook keeps a reference to q, so both must
    // outlive the report that owns the band.
    cg::report::ChildTable& t = dono.addChild();
    t.source = &fonte;
    t.printWhenEmpty = true; // the title and the column titles without rows
    txt(t.header, titulo, 0, 1, 100, 4.5, true, 8);
    for (const Coluna& c : colunas) {
        const Qt::Alignment al = c.direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        txt(t.header, c.titulo, c.x, 6, c.w, 4.5, true, 7, al);
        Item& f = c.mascara.isEmpty() ? fld(t.detail, c.campo, c.x, 0, c.w, {}, al)
                                      : fld(t.detail, c.campo, c.x, 0, c.w, c.mascara, al);
        f.rect.setHeight(4.2);
        f.font.setPointSize(7);
        // Overrides the formatter set by fld so that a null prints as a formatted zero, in the
        // same way as in tabela.
        if (!c.mascara.isEmpty())
            f.format = [m = c.mascara](const QVariant& v) { return num(m, v); };
        // The sum is not known while the layout is built, so an empty item is placed under the
        // column and named after its field. The hook below finds it again by that name, so the two
        // "soma_" prefixes must stay equal.
        if (total && c.soma)
            txt(t.footer, {}, c.x, 0, c.w, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter).name = QStringLiteral("soma_") + c.campo;
    }
    // The column titles start at 6 and are 4.5 high, which gives 10.5. The footer is one 4.5 line
    // plus the gap of 2, or the gap alone when there is no total.
    t.header.height = 10.5;
    t.detail.height = 4.2;
    t.footer.height = total ? 6.5 : 2;
    // Runs each time the table is about to print for its owner. The column list is captured by
    // copy because callers pass a temporary that is gone once the layout is built.
    t.beforePrint = [&q, colunas, total, abre = std::move(abre)](cg::report::ChildTable& tabela) {
        // Must come first: the sums below have to be taken from the rows of the current owner, not
        // from those of the previous group.
        abre();
        if (!total)
            return;
        for (const Coluna& c : colunas) {
            if (!c.soma)
                continue;
            double soma = 0;
            if (q.Active())
                for (q.First(); !q.Eof(); q.Next())
                    soma += q.FieldByName(c.campo).AsFloat();
            // The item exists for exactly the columns that reach this point, since it was created
            // under the same two conditions, total and soma.
            tabela.footer.item(QStringLiteral("soma_") + c.campo)->text = num(c.mascara, soma);
        }
    };
    return t;
}

// Removes what a band's previous printing added at print time.
void limpa(Band& b, int fixos)
{
    // Works from the back and trusts that the items of the layout were added first. fixos is the
    // number of those; 0 empties the band completely. Without this step a second preview would
    // print its text on top of the first.
    while (int(b.items().size()) > fixos)
        b.remove(*b.items().back());
}

// Writes one caption and amount pair and moves the caller's y down by 4.5, so calls can simply
// follow one another. The pair is 45 + 35 = 80 wide: with the default x of 110 it ends at 190,
// where the last column of layout A ends.
void linhaValor(Band& b, double& y, const QString& rotulo, double valor, const QString& mascara = kMoeda, double x = 110)
{
    txt(b, rotulo, x, y, 45, 4.5, true);
    txt(b, num(mascara, valor), x + 45, y, 35, 4.5, false, 8, Qt::AlignRight | Qt::AlignVCenter);
    y += 4.5;
}

} // namespace

// All three layouts are built here, once per window, and no order is known yet. Whatever depends
// on the order must therefore go into a hook or into preencheCabecalhoA, not into this code.
TF_OrdemCompraDetalheRelAdiantamento::TF_OrdemCompraDetalheRelAdiantamento(QWidget* parent) : TF_Print_Form5(parent)
{
    // The controls designed for this window live on a widget of their own, which is slotted into
    // the base form's layout after its first entry.
    auto* parte = new QWidget(this);
    Ui_TF_OrdemCompraDetalheRelAdiantamento::setupUi(parte);
    Layout_Print->insertWidget(1, parte);
    setWindowTitle(QStringLiteral("Relatório de Acerto"));
    resize(420, 300);
    B_Envia->setVisible(true);
    cg::on(ckbInformaValorAdiantamento, &QCheckBox::clicked, this, [this] { ckbInformaValorAdiantamentoClick(); });
    // Keeps the field in step while the user types. leControles reads the control again before an
    // action, so the action does not depend on this signal having fired.
    cg::on(edtValorAdiantamento, &QLineEdit::textChanged, this, [this] { vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value(); });
    // Showing the report and asking questions are held as replaceable functions, so the rest of
    // the window never names the preview or the dialogs directly.
    mostraRelatorio = [this](Report& r) { Preview(B_Visualiza, r); };
    perguntas = [this] { return std::unique_ptr<cg::Questions>(std::make_unique<cg::DialogQuestions>(this)); };
    // A logo that cannot be loaded must not keep the window from opening, so the exception ends
    // here. The load comes before the layouts because they pass logo_ to their header images as
    // they are built.
    try {
        logo_ = LogotipoEmpresa();
    } catch (const std::exception&) {
    }

    const QString usuario = UsuarioBanco();
    // Each source wraps a dataset owned by acerto. The reports receive plain pointers to these
    // objects, so the sources are created before the layouts and have to live as long as the
    // reports do.
    fonteA_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_RelatorioA);
    fonteB_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_RelatorioB);
    fonteContrato_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_RelatorioContrato);
    fonteFeto_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_PesagemFeto);
    fonteQualidade_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_ResumoQualidade);
    fonteIdade_ = std::make_unique<cg::report::QueryRowSource>(*acerto.Q_ResumoIdade);

    // ---- Layout A ----
    ppRelatorioA = std::make_unique<Report>();
    Report& a = *ppRelatorioA;
    a.title = QStringLiteral("Acerto");
    a.setMargins(QMarginsF(10, 8, 10, 8));
    a.setRowSource(fonteA_.get());
    {
        Band& h = a.pageHeader();
        h.height = 40;
        h.addImage(logo_, QRectF(0, 0, 40, 18)).name = QStringLiteral("imgLogo");
        txt(h, QStringLiteral("Acerto"), 70, 0, 60, 8, true, 14, Qt::AlignCenter);
        // The captions and the item names are paired by index. The value items start empty, and
        // preencheCabecalhoA fills them by these names, so renaming one here means renaming it
        // there.
        const char* rotulos[] = {"Ordem Compra:", "Assessor Pecuário:", "Pecuarista:", "Propriedade:", "Cidade:"};
        const char* nomes[] = {"lblOrdem", "lblAssessor", "lblPecuarista", "lblPropriedade", "lblCidade"};
        for (int i = 0; i < 5; ++i) {
            txt(h, QString::fromUtf8(rotulos[i]), 42, 10 + i * 4.5, 30, 4.5, true);
            txt(h, {}, 72, 10 + i * 4.5, 70, 4.5).name = QString::fromLatin1(nomes[i]);
        }
        // Four rows at 10, 14.5, 19 and 23.5; the currency pair below takes the fifth row at 28,
        // level with "Cidade:".
        const char* rotulos2[] = {"Data:", "Lote:", "UF:", "Hora:"};
        const char* nomes2[] = {"lblData", "lblLote", "lblUF", "lblHora"};
        for (int i = 0; i < 4; ++i) {
            txt(h, QString::fromUtf8(rotulos2[i]), 145, 10 + i * 4.5, 15, 4.5, true);
            txt(h, {}, 160, 10 + i * 4.5, 30, 4.5).name = QString::fromLatin1(nomes2[i]);
        }
        Item& m = txt(h, QStringLiteral("Moneda:"), 145, 28, 15, 4.5, true);
        m.name = QStringLiteral("lblMoneda");
        // Both halves of the currency line start hidden; the report's beforePrint decides for each
        // run whether they show.
        m.visible = false;
        Item& mv = fld(h, QStringLiteral("DESCRICAO_MOEDA"), 160, 28, 30);
        mv.name = QStringLiteral("dbMoneda");
        mv.visible = false;
        h.addLine(QPointF(0, 34), QPointF(a.contentWidth(), 34));
        // Taken after the last fixed item has been added. An item placed in the header after this
        // count would be treated as print-time text and removed at the first printing.
        const int fixos = int(h.items().size());
        // Rebuilds the account lines each time the header prints and stretches the band to hold
        // them. With two accounts the title sits at 36, the lines at 40.5 and 45, y ends at 49.5
        // and the height becomes 50.5. Without accounts the height falls back to 36.
        h.beforePrint = [this, fixos](Band& b) {
            limpa(b, fixos);
            b.height = 36;
            if (ckbImprimirContasBancarias->isChecked() && acerto.Q_ContasBancariasEntidade->Active()) {
                double y = 36;
                txt(b, QStringLiteral("CONTAS BANCÁRIAS"), 0, y, 60, 4.5, true);
                y += 4.5;
                cg::Query& q = *acerto.Q_ContasBancariasEntidade;
                for (q.First(); !q.Eof(); q.Next()) {
                    txt(b, QStringLiteral("Banco: ") + q.FieldByName(QStringLiteral("BANCO_DESCRICAO")).AsString(), 0, y, 80);
                    txt(b, QStringLiteral("Agência: ") + q.FieldByName(QStringLiteral("CODIGO_DIGITO_AGENCIA")).AsString(), 82, y, 40);
                    txt(b, QStringLiteral("Conta Corrente: ") + q.FieldByName(QStringLiteral("CODIGO_DIGITO_CONTA")).AsString(), 124, y, 66);
                    y += 4.5;
                }
                b.height = y + 1;
            }
            return true;
        };
    }
    // Positions are written out here, unlike in the grouped layouts, where they are added up. Each
    // x equals the previous x plus its width, and the last column ends at 190; the totals in the
    // summary repeat these numbers.
    struct ColA { const char* titulo; const char* campo; double x, w; const char* mascara; };
    const ColA colsA[] = {{"Espécie", "ESPECIE PESAGEM", 0, 20, ""}, {"Classificação", "CLASSIFICACAO", 20, 22, ""},
                          {"Tipificação", "TIPIFICACAO_NORMAL", 42, 22, ""}, {"Qualidade", "DESCRICAO", 64, 18, ""},
                          {"Idade", "ID_IDADE", 82, 14, ""}, {"Qtde.", "QUANTIDADE", 96, 12, "#,0.0;-#,0.0"},
                          {"Desconto(%)", "DESCONTO EFETUADO", 108, 16, "##,###,###,##0.00"},
                          {"Bruto", "PESO", 124, 16, "##,###,##0.00"}, {"Líquido", "PESO_LIQUIDO", 140, 16, "##,###,###,##0.00"},
                          {"Unitário", "VALOR_UNITARIO", 156, 14, "#,0.00;(#,0.00)"}, {"Total", "TOTAL", 170, 20, ",#0.00##"}};
    a.columnHeader().height = 5;
    a.detail().height = 4.5;
    for (const ColA& c : colsA) {
        // True when the mask is not the empty string, so columns with a numeric mask are
        // right-aligned and text columns left-aligned.
        const bool direita = *c.mascara;
        Item& t = txt(a.columnHeader(), QString::fromUtf8(c.titulo), c.x, 0, c.w, 4.5, true, 7,
                      direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        Item& f = fld(a.detail(), QString::fromUtf8(c.campo), c.x, 0, c.w, QString::fromUtf8(c.mascara),
                      direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        f.font.setPointSize(7);
        // Only the age column gets names, because it is the one switched on and off. Hiding it
        // leaves a blank strip 14 wide, since the other columns keep their positions.
        if (QByteArray(c.campo) == "ID_IDADE") {
            t.name = QStringLiteral("lblIdade");
            f.name = QStringLiteral("dbIdade");
        }
    }
    // Runs before the bands print, and it has to: the header and the summary only look at whether
    // the account datasets are active, and this is where those are opened.
    a.beforePrint = [this](Report& r) {
        // When no callback was supplied, the age column is hidden.
        const bool idade = AgruparPorIdade && AgruparPorIdade();
        r.columnHeader().item(QStringLiteral("lblIdade"))->visible = idade;
        r.detail().item(QStringLiteral("dbIdade"))->visible = idade;
        const bool moeda = CodigoPaisEmpresa() != 55;
        r.pageHeader().item(QStringLiteral("lblMoneda"))->visible = moeda;
        r.pageHeader().item(QStringLiteral("dbMoneda"))->visible = moeda;
        // The account blocks: the raiser's accounts in the header, or in the summary the
        // settlement's chosen accounts (all of the raiser's when none was chosen).
        const double pecuarista = acerto.Q_RelatorioA->IsEmpty() ? 0 : acerto.Q_RelatorioA->FieldByName(QStringLiteral("ID_PECUARISTA")).AsFloat();
        // The check box wins over the company parameter. When it is on, the accounts go into the
        // header and the summary leaves its account tables out, so they are not printed twice.
        if (ckbImprimirContasBancarias->isChecked()) {
            acerto.Q_ContasBancariasEntidade->ParamByName(QStringLiteral("id_entidade")).setAsFloat(pecuarista);
            acerto.Q_ContasBancariasEntidade->Open();
        } else if (acerto.Q_Parametro_Compra->FieldByName(QStringLiteral("CONTA_BANCARIA_FAVORECIDO")).AsInteger() == 1) {
            acerto.Q_AcertoContasBancarias->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(vORDEM_COMPRA);
            acerto.Q_AcertoContasBancarias->Open();
            if (acerto.Q_AcertoContasBancarias->IsEmpty()) {
                // Closed on purpose when the settlement has no chosen accounts: the summary prints
                // a table for each active dataset, and an open but empty one would give a title
                // with no lines.
                acerto.Q_AcertoContasBancarias->Close();
                acerto.Q_AllContasBancarias2->ParamByName(QStringLiteral("id_entidade")).setAsFloat(pecuarista);
                acerto.Q_AllContasBancarias2->Open();
            }
        }
    };
    {
        Band& s = a.summary();
        s.height = 1;
        // The summary has no fixed items. It is emptied and drawn anew at each printing, with y as
        // the running position from top to bottom and, at the end, as the band's height.
        s.beforePrint = [this](Band& b) {
            limpa(b, 0);
            Report& r = *ppRelatorioA;
            // Shorthand for the report's current value of a column, used for the order's totals,
            // which arrive ready in the dataset.
            const auto v = [&r](const char* c) { return r.value(QString::fromLatin1(c)); };
            cg::Query& par = *acerto.Q_Parametros;
            double y = 1;
            b.addLine(QPointF(0, y), QPointF(r.contentWidth(), y));
            y += 1;
            txt(b, QStringLiteral("Totais"), 0, y, 30, 4.5, true);
            txt(b, num(QStringLiteral("#,0.0;-#,0.0"), v("QUANTIDADE_TOTAL")), 96, y, 12, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            // The two weights are added up from the lines here, whereas quantity, average price
            // and grand total are taken from the dataset as they are.
            double peso = 0, liquido = 0;
            cg::Query& q = *acerto.Q_RelatorioA;
            for (q.First(); !q.Eof(); q.Next()) {
                peso += q.FieldByName(QStringLiteral("PESO")).AsFloat();
                liquido += q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat();
            }
            txt(b, num(QStringLiteral("##,###,##0.00"), peso), 124, y, 16, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            txt(b, num(QStringLiteral("##,###,###,##0.00"), liquido), 140, y, 16, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            txt(b, num(kMoeda, v("VALOR_UNITARIO_MEDIO")), 156, y, 14, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            const QString moeda = v("DESCRICAO_MOEDA").toString().trimmed();
            // The mask follows the trimmed currency name. Quoted text in a mask is printed
            // literally, so DOLAR gets the prefix "USD " and GUARANI "GS " with no decimals; any
            // other name, a blank one included, prints the bare number.
            const QString mascaraTotal = moeda == QLatin1String("DOLAR") ? QStringLiteral("\"USD \",#0.00##")
                : moeda == QLatin1String("GUARANI") ? QStringLiteral("\"GS \",#0") : QStringLiteral(",#0.00##");
            txt(b, num(mascaraTotal, v("TOTAL_GERAL")), 170, y, 20, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter).name =
                QStringLiteral("dbTotalGeral");
            y += 7;
            // Layout A has no groups, so it passes 0 where the grouped layouts pass the value of
            // GRUPO. The dataset has to be opened before tabela reads it.
            acerto.AbrePesagemFeto(0);
            const QString m3 = QStringLiteral("#,0.000;-#,0.000");
            y += tabela(b, y, QStringLiteral("Pesagem Feto"), *acerto.Q_PesagemFeto,
                        {{QStringLiteral("Lote"), QStringLiteral("NUMERO_LOTE"), {}, 0, 15},
                         {QStringLiteral("Sequência Carcaça"), QStringLiteral("SEQUENCIA_ABATE"), {}, 15, 30},
                         {QStringLiteral("Peso Líquido"), QStringLiteral("PESO"), m3, 45, 25, true, true},
                         {QStringLiteral("Tara"), QStringLiteral("TARA"), m3, 70, 20, true, false},
                         {QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), m3, 90, 25, true, true}},
                        true);
            // The bonus lines push y down, so the deductions that follow start below them. The
            // same flag decides further on whether the final amount gets a rule and a caption.
            if (v("PROGRAMA_BONUS").toInt() == 1) {
                // Each row holds the caption, the column with the percentage and the column with
                // the amount.
                const char* bonus[][3] = {{"Bônus Fidelidade", "PERC_BONUS_FIDELIDADE", "BONUS_FIDELIDADE"},
                                          {"Bônus U.E.", "PERC_BONUS_UE", "BONUS_UE"},
                                          {"Bônus Qualidade", "PERC_BONUS_QUALIDADE", "BONUS_QUALIDADE"}};
                for (const auto& l : bonus) {
                    txt(b, QString::fromUtf8(l[0]), 0, y, 35, 4.5, true);
                    txt(b, num(QStringLiteral("#,0.00"), v(l[1])) + QStringLiteral("%"), 35, y, 20, 4.5);
                    txt(b, num(kMoeda, v(l[2])), 55, y, 30, 4.5, false, 8, Qt::AlignRight | Qt::AlignVCenter);
                    y += 4.5;
                }
            }
            // A second position for the right-hand column. Six lines are printed in any case, 27
            // high; with the INSS line and the three freight, GTA and commission lines there are
            // ten, 45 high.
            double yd = y;
            linhaValor(b, yd, QStringLiteral("IRRF"), v("VALOR_IRRF").toDouble());
            linhaValor(b, yd, QStringLiteral("CSLL"), v("VALOR_CSLL").toDouble());
            // The parameter changes only the caption; the amount is DESPESAS either way.
            linhaValor(b, yd, par.FieldByName(QStringLiteral("DIGITA_FUNRURAL_ORDEM_COMPRA")).AsInteger() != 1
                              ? QStringLiteral("Despesas") : QStringLiteral("Descontos"), v("DESPESAS").toDouble());
            linhaValor(b, yd, QStringLiteral("Adiantamento"), v("VALOR_ADIANTAMENTO").toDouble());
            if (par.FieldByName(QStringLiteral("IMPRIME_INSS")).AsInteger() == 1)
                linhaValor(b, yd, par.FieldByName(QStringLiteral("DESCRICAO_FUNRURAL")).AsString(), v("VALOR_FUNRURAL").toDouble());
            linhaValor(b, yd, v("VALOR_FUNDESA").toDouble() > 0 ? QStringLiteral("Fundesa")
                                                                : par.FieldByName(QStringLiteral("DESCRICAO_CAMPO_FUNDEPEC")).AsString(),
                       v("VALOR_FUNDEPEC").toDouble());
            // An installation that has not named this field gets the caption "Fundeinfra".
            linhaValor(b, yd, par.FieldByName(QStringLiteral("DESCRICAO_CAMPO_FUNDEINFRA")).AsString().isEmpty()
                              ? QStringLiteral("Fundeinfra") : par.FieldByName(QStringLiteral("DESCRICAO_CAMPO_FUNDEINFRA")).AsString(),
                       v("VALOR_FUNDEINFRA").toDouble());
            if (par.FieldByName(QStringLiteral("IMPR_FRETE_COMISS_DESPESA_GTA")).AsInteger() == 1) {
                linhaValor(b, yd, QStringLiteral("Valor Frete"), v("VALOR_FRETE").toDouble());
                linhaValor(b, yd, QStringLiteral("Valor GTA"), v("VALOR_GTA").toDouble());
                linhaValor(b, yd, QStringLiteral("Valor Comissão"), v("VALOR_COMISSAO").toDouble());
            }
            // Continues below the right-hand column, leaving a gap of 1 before the final amount.
            y = std::max(y, yd) + 1;
            if (v("PROGRAMA_BONUS").toInt() == 1) {
                b.addLine(QPointF(110, y), QPointF(190, y));
                txt(b, QStringLiteral("Total Geral"), 110, y + 0.5, 45, 4.5, true);
            }
            txt(b, num(kMoeda, v("VALOR_TOTAL_GERAL")), 155, y + 0.5, 35, 4.5, true, 8, Qt::AlignRight | Qt::AlignVCenter).name =
                QStringLiteral("dbValorTotalGeral");
            y += 7;
            txt(b, QStringLiteral("Vencimento(s):"), 0, y, 25, 4.5, true);
            // Reads the due dates only from an open dataset that has a row; otherwise the caption
            // stands with nothing beside it. The height of 9 and the word wrap leave room for a
            // second line when there are several dates.
            Item& venc = txt(b, acerto.Q_AcertoFormaPagamento->Active() && !acerto.Q_AcertoFormaPagamento->IsEmpty()
                                    ? acerto.Q_AcertoFormaPagamento->FieldByName(QStringLiteral("VENCIMENTO")).AsString() : QString(),
                             25, y, 165, 9);
            venc.wordWrap = true;
            y += 10;
            txt(b, QStringLiteral("Observações:"), 0, y, 25, 4.5, true);
            Item& obs = txt(b, v("OBSERVACOES_ACERTO").toString(), 25, y, 165, 14);
            obs.wordWrap = true;
            y += 15;
            // Prints a table only for a dataset that is active, which is how the choice made in
            // the report's beforePrint takes effect here. The tables have no closing line because
            // nothing in them can be added up.
            const auto contas = [&](cg::Query& c, const QString& titulo) {
                if (!c.Active())
                    return;
                y += tabela(b, y, titulo, c,
                            {{QStringLiteral("Banco"), QStringLiteral("BANCO_DESCRICAO"), {}, 0, 45},
                             {QStringLiteral("Agência"), QStringLiteral("AGENCIA"), {}, 45, 15},
                             {QStringLiteral("DV"), QStringLiteral("DIGITO_AGENCIA"), {}, 60, 7},
                             {QStringLiteral("Conta"), QStringLiteral("CONTA"), {}, 67, 20},
                             {QStringLiteral("DV"), QStringLiteral("DIGITO_CONTA"), {}, 87, 7},
                             {QStringLiteral("Tipo"), QStringLiteral("TIPO_CONTA"), {}, 94, 16},
                             {QStringLiteral("Favorecido"), QStringLiteral("NOME"), {}, 110, 50},
                             {QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_FAVORECIDO"), {}, 160, 30}},
                            false);
            };
            if (!ckbImprimirContasBancarias->isChecked()) {
                contas(*acerto.Q_AcertoContasBancarias, QStringLiteral("Contas Bancárias:  SR5"));
                contas(*acerto.Q_AllContasBancarias2, QStringLiteral("Contas Bancárias:  SR2"));
            }
            b.height = y;
            return true;
        };
    }
    rodape(a, usuario, false, QStringLiteral("dd/MM/yyyy hh:mm:ss"));

    // ---- Layouts B and contract: a page group per lot sequence ----
    const auto grupoB = [this, usuario](bool contrato) {
        // Called once for layout B and once for the contract layout, which share the header, the
        // footer logic and the child tables. They differ in orientation, row source, columns and
        // in which averages appear.
        auto r = std::make_unique<Report>();
        Report& b = *r;
        b.title = QStringLiteral("Acerto");
        b.setMargins(QMarginsF(8, 8, 8, 8));
        if (contrato)
            b.setOrientation(QPageLayout::Landscape);
        b.setRowSource(contrato ? fonteContrato_.get() : fonteB_.get());
        const double largura = b.contentWidth();
        Band& t = b.pageHeader();
        t.height = 12;
        t.addImage(logo_, QRectF(0, 0, 30, 11)).name = QStringLiteral("imgLogo");
        txt(t, QStringLiteral("Acerto"), largura / 2 - 30, 0, 60, 8, true, 14, Qt::AlignCenter);
        // A change in the value of GRUPO closes one group and opens the next, so the rows have to
        // arrive sorted by it.
        cg::report::Group& g = b.addGroup(QStringLiteral("GRUPO"));
        Band& h = g.header;
        h.height = 30;
        const char* rot[][2] = {{"Ordem Compra:", "ID_ORDEM_COMPRA_GADO"}, {"Assessor Pecuário:", "ASSESSOR"},
                                {"Pecuarista:", "PECUARISTA"}, {"Propriedade:", "PROPRIEDADE"}, {"Cidade:", "CIDADE"}};
        for (int i = 0; i < 5; ++i) {
            txt(h, QString::fromUtf8(rot[i][0]), 0, i * 4.5, 30, 4.5, true);
            fld(h, QString::fromLatin1(rot[i][1]), 30, i * 4.5, 90);
        }
        const char* rot2[][2] = {{"UF:", "UF"}, {"Data:", "DATA_ABATE"}, {"Hora:", "HORA"}, {"Lote / Sequencia:", "LOTE"}};
        for (int i = 0; i < 4; ++i) {
            txt(h, QString::fromUtf8(rot2[i][0]), largura - 70, i * 4.5, 28, 4.5, true);
            Item& f = fld(h, QString::fromLatin1(rot2[i][1]), largura - 42, i * 4.5, 42);
            // Index 1 is DATA_ABATE: only the day is shown, as the time has its own line below.
            if (i == 1)
                f.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); };
        }
        // No x here: positions come from adding up the widths in order, so inserting a column
        // moves all those after it. branco is passed to fld and blanks out zeros.
        struct Col { const char* titulo; const char* campo; double w; const char* mascara; bool branco; };
        QList<Col> cols;
        // The contract widths add up to 267, which is why that report is landscape; those of
        // layout B add up to 179. A new or wider column has to fit within the page's content
        // width.
        if (contrato)
            cols = {{"Espécie", "ESPECIE", 16, "", false}, {"Faixa de Pesagem", "FAIXA_PESAGEM", 18, "", false},
                    {"Destino", "TIPIFICACAO", 16, "", false}, {"Qualidade", "QUALIDADE", 14, "", false},
                    {"Idade", "ID_IDADE", 12, "", false}, {"Habilitação", "HABILITACAO", 13, "", false},
                    {"Classificação", "CLASSIFICACAO", 16, "", false}, {"Qtde.", "QUANTIDADE", 10, "#,0.0;-#,0.0", false},
                    {"Líquido", "PESO_LIQUIDO", 16, "#,0.00;-#,0.00", false}, {"@ Total", "ARROBA", 14, "#,0.00;-#,0.00", false},
                    {"@ Média", "ARROBA_MEDIA", 12, "#,0.00;-#,0.00", false}, {"Valor Base", "VALOR_BASE", 16, "#,0.0000;-#,0.0000", false},
                    {"Bônus/Desconto", "VALOR_BONUS_DESCONTO", 16, "#,0.00;-#,0.00", false},
                    {"(+) Habilitação", "ACRESCIMO_HABILITACAO", 16, "#,0.00;-#,0.00", false},
                    {"Negociado", "VALOR_NEGOCIADO", 14, "#,0.00;-#,0.00", false},
                    {"(-) Destino", "DESCONTO_TIPIFICACAO", 13, "#,0.00;-#,0.00", false},
                    {"Valor Acerto", "VALOR_ACERTO", 15, "#,0.00;-#,0.00", false}, {"Valor Total", "VALOR_TOTAL", 20, "#,0.00;-#,0.00", false}};
        else
            cols = {{"Espécie", "ESPECIE", 16, "", false}, {"Classificação", "CLASSIFICACAO", 17, "", false},
                    {"% Desc.", "PERCENTUAL_DESCONTO", 9, "0.00", true}, {"Destino", "TIPIFICACAO", 16, "", false},
                    {"% Desc.", "PERC_DESCONTO_DESTINO", 9, "0.00", true}, {"Qualidade", "QUALIDADE", 14, "", false},
                    {"% Desc.", "PERC_DESCONTO_QUALIDADE_DEST", 9, "0.00", true}, {"Idade", "ID_IDADE", 12, "", false},
                    {"Qtde.", "QUANTIDADE", 9, "#,0.0;-#,0.0", false}, {"Líquido", "PESO_LIQUIDO", 14, "#,0.00;-#,0.00", false},
                    {"@ Total", "ARROBA", 12, "#,0.00;-#,0.00", false}, {"@ Média", "ARROBA_MEDIA", 10, "#,0.00;-#,0.00", false},
                    {"Unitário", "VALOR_UNITARIO", 14, "#,0.0000;-#,0.0000", false}, {"Total", "VALOR_TOTAL", 18, "#,0.00;-#,0.00", false}};
        double x = 0;
        b.detail().height = 4.2;
        // Keeps the right edge of each column by field name so that the group footer can align its
        // totals. In layout B, QUANTIDADE starts at 102 and is 9 wide, so its entry is 111.
        QMap<QString, double> posicao;
        for (const Col& c : cols) {
            const bool direita = *c.mascara;
            const Qt::Alignment al = direita ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            Item& ti = txt(h, QString::fromUtf8(c.titulo), x, 24, c.w, 5, true, 6, al);
            ti.shrinkToFit = true;
            Item& f = fld(b.detail(), QString::fromLatin1(c.campo), x, 0, c.w, QString::fromUtf8(c.mascara), al, c.branco);
            f.font.setPointSize(7);
            if (QByteArray(c.campo) == "ID_IDADE") {
                // These names are looked up by the report's beforePrint. In the grouped layouts
                // the column titles sit in the group header, so that is where lblIdade is found.
                ti.name = QStringLiteral("lblIdade");
                f.name = QStringLiteral("dbIdade");
            }
            posicao.insert(QString::fromLatin1(c.campo), x + c.w);
            x += c.w;
        }
        h.addLine(QPointF(0, 29.5), QPointF(largura, 29.5));
        Band& rodapeGrupo = g.footer;
        rodapeGrupo.height = 1;
        // Each group ends its page, so the statement of one lot sequence does not share a page
        // with the next.
        rodapeGrupo.pageBreakAfter = true;
        // The hooks need the report, but the unique_ptr is handed to the caller. The plain pointer
        // stays valid because moving the unique_ptr does not move the report, and the report owns
        // the hooks.
        Report* rp = r.get();
        // Draws the whole footer at print time. posicao is captured by copy, since the map is
        // local to the builder and gone by the time a group prints.
        rodapeGrupo.beforePrint = [this, rp, posicao, contrato, largura](Band& f) {
            limpa(f, 0);
            const auto v = [rp](const char* c) { return rp->value(QString::fromLatin1(c)); };
            // Taken before the loop as the key for choosing the group's lines.
            const QString grupo = v("GRUPO").toString();
            // Sums of the group's lines.
            double soma[4] = {0, 0, 0, 0};
            // relatorio() is asked at print time, so the same footer serves whichever dataset
            // belongs to the layout in use.
            cg::Query& q = *acerto.relatorio();
            // Goes through the whole dataset and keeps only the lines whose GRUPO equals this
            // group's, compared as text.
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("GRUPO")).AsString() == grupo) {
                    soma[0] += q.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
                    soma[1] += q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat();
                    soma[2] += q.FieldByName(QStringLiteral("ARROBA")).AsFloat();
                    soma[3] += q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
                }
            double y = 1;
            f.addLine(QPointF(0, 0.5), QPointF(largura, 0.5));
            const char* somados[] = {"QUANTIDADE", "PESO_LIQUIDO", "ARROBA", "VALOR_TOTAL"};
            // Widths of the four total cells, measured leftwards from the right edge of the
            // column. In layout B the quantity total runs from 111 - 10 = 101 to 111, slightly
            // wider than its column, to leave room for a longer number.
            const double larg[] = {10, 16, 14, 20};
            for (int i = 0; i < 4; ++i) {
                const double fim = posicao.value(QString::fromLatin1(somados[i]));
                txt(f, num(i == 0 ? QStringLiteral("#,0.0;-#,0.0") : QStringLiteral("#,0.00;-#,0.00"), soma[i]), fim - larg[i], y,
                    larg[i], 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            }
            const double fimMedia = posicao.value(QStringLiteral("ARROBA_MEDIA"));
            txt(f, num(QStringLiteral("#,0.00;-#,0.00"), v("TOTAL_ARROBA")), fimMedia - 12, y, 12, 4.5, true, 7,
                Qt::AlignRight | Qt::AlignVCenter);
            if (contrato) {
                // The averages come ready from the dataset and are not worked out from the lines.
                // The two arrays are paired by index: the column to align with and the field to
                // print.
                const char* medias[] = {"VALOR_BASE", "VALOR_BONUS_DESCONTO", "ACRESCIMO_HABILITACAO", "VALOR_NEGOCIADO"};
                const char* mediaCampo[] = {"MEDIA_VALOR_BASE", "MEDIA_VALOR_BONUS_DESCONTO", "MEDIA_ACRESCIMO_HABILITACAO",
                                            "MEDIA_VALOR_NEGOCIADO"};
                for (int i = 0; i < 4; ++i)
                    txt(f, num(QStringLiteral("#,0.00;-#,0.00"), v(mediaCampo[i])), posicao.value(QString::fromLatin1(medias[i])) - 16, y, 16,
                        4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            } else {
                txt(f, num(QStringLiteral("#,0.0000;-#,0.0000"), v("MEDIA_VALOR_UNITARIO")), posicao.value(QStringLiteral("VALOR_UNITARIO")) - 14,
                    y, 14, 4.5, true, 7, Qt::AlignRight | Qt::AlignVCenter);
            }
            y += 7;
            // Remembers the height at which both blocks start, so that the invoices on the left
            // and the settlement on the right stand side by side.
            const double yBloco = y;
            if (acerto.filtroDesligado()) {
                // The query receives the group's gross total and has to be opened before the three
                // lines below read their fields from it.
                acerto.AbreNotasProdutor(v("VALOR_TOTAL_BRUTO").toDouble());
                cg::Query& n = *acerto.Q_NotasProdutor;
                txt(f, QStringLiteral("Notas Recebidas: ") + n.FieldByName(QStringLiteral("NOTAS_RECEBIDAS")).AsString(), 0, y, 120).name =
                    QStringLiteral("lblNotasRecebidas");
                y += 4.5;
                txt(f, QStringLiteral("Valor Notas Recebidas: ") + n.FieldByName(QStringLiteral("VALOR_NOTAS_RECEBIDAS")).AsString(), 0, y, 120);
                y += 4.5;
                txt(f, QStringLiteral("Complemento / Devolução: ") + n.FieldByName(QStringLiteral("COMPLEMENTO_DEVOLUCAO")).AsString(), 0, y,
                    120).name = QStringLiteral("lblComplemento");
                y += 6;
            }
            // The settlement block of the group, beside the invoice block.
            double ys = yBloco;
            // linhaValor is 80 wide, so the amounts end exactly at the right margin in portrait
            // and landscape alike.
            const double xs = largura - 80;
            linhaValor(f, ys, QStringLiteral("Adiantamento"), v("ADIANTAMENTO").toDouble(), kMoeda, xs);
            linhaValor(f, ys, QStringLiteral("Funrural:"), v("FUNRURAL").toDouble(), kMoeda, xs);
            linhaValor(f, ys, v("VALOR_FUNDESA").toDouble() > 0 ? QStringLiteral("Fundesa") : QStringLiteral("FundePec:"),
                       v("VALOR_FUNDEPEC").toDouble(), kMoeda, xs);
            linhaValor(f, ys, QStringLiteral("FundeInfra"), v("VALOR_FUNDEINFRA").toDouble(), kMoeda, xs);
            linhaValor(f, ys, QStringLiteral("Valor Líquido:"), v("VALOR_LIQUIDO").toDouble(), kMoeda, xs);
            // The taller block decides. From y = 8 the invoice block ends at 23 and the five
            // settlement lines at 30.5, so the band becomes 32.5 high.
            f.height = std::max(y, ys) + 2;
            return true;
        };
        // Under the group's sums and amounts, the tables of its lots: the fetus weighings, the
        // quality summary and the age summary, each read for the group.
        const auto grupo = [rp] { return rp->value(QStringLiteral("GRUPO")).toDouble(); };
        const QString m3 = QStringLiteral("#,0.000;-#,0.000");
        // The query is reopened for the group being printed. Both net and gross weight are summed;
        // the tare column is shown without a sum.
        tabelaFilha(rodapeGrupo, *fonteFeto_, *acerto.Q_PesagemFeto, QStringLiteral("Pesagem Feto"),
                    {{QStringLiteral("Lote"), QStringLiteral("NUMERO_LOTE"), {}, 0, 15},
                     {QStringLiteral("Sequência Carcaça"), QStringLiteral("SEQUENCIA_ABATE"), {}, 15, 30},
                     {QStringLiteral("Peso Líquido"), QStringLiteral("PESO"), m3, 45, 25, true, true},
                     {QStringLiteral("Tara"), QStringLiteral("TARA"), m3, 70, 20, true, false},
                     {QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), m3, 90, 25, true, true}},
                    true, [this, grupo] { acerto.AbrePesagemFeto(grupo()); });
        // AbreResumos opens the quality and the age datasets together, so this table has to stay
        // ahead of the age table, whose own function does nothing. Percentages and averages carry
        // no sum.
        tabelaFilha(rodapeGrupo, *fonteQualidade_, *acerto.Q_ResumoQualidade, QStringLiteral("Resumo por Acabamento de Carcaça"),
                    {{QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), {}, 0, 30},
                     {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), QStringLiteral("#,0"), 30, 12, true, true},
                     {QStringLiteral("%"), QStringLiteral("PERCENTUAL"), QStringLiteral("#,0"), 42, 10, true, false},
                     {QStringLiteral("Líquido"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("#,0.00"), 52, 20, true, true},
                     {QStringLiteral("Média kg"), QStringLiteral("MEDIA_PESO"), QStringLiteral("#,0.00"), 72, 16, true, false},
                     {QStringLiteral("Média @"), QStringLiteral("MEDIA_ARROBA"), QStringLiteral("#,0.00"), 88, 16, true, false}},
                    true, [this, grupo] { acerto.AbreResumos(grupo()); });
        // The age summary opens with the quality summary.
        tabelaFilha(rodapeGrupo, *fonteIdade_, *acerto.Q_ResumoIdade, QStringLiteral("Resumo por Idade do Animal"),
                    {{QStringLiteral("Idade"), QStringLiteral("IDADE"), {}, 0, 30},
                     {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE"), QStringLiteral("#,0"), 30, 12, true, true},
                     {QStringLiteral("Líquido"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("#,0.00"), 52, 20, true, true},
                     {QStringLiteral("Média kg"), QStringLiteral("MEDIA_PESO"), QStringLiteral("#,0.00"), 72, 16, true, false},
                     {QStringLiteral("Média @"), QStringLiteral("MEDIA_ARROBA"), QStringLiteral("#,0.00"), 88, 16, true, false}},
                    true, [] {});

        Band& s = b.summary();
        // The notes start at 6 and are 15 high, which ends at 21 and leaves 1 to spare.
        s.height = 22;
        txt(s, QStringLiteral("Vencimento:"), 0, 1, 22, 4.5, true);
        fld(s, QStringLiteral("VENCIMENTO"), 22, 1, 40).format = [](const QVariant& v) {
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        };
        txt(s, QStringLiteral("Observações:"), 0, 6, 22, 4.5, true);
        Item& obs = fld(s, QStringLiteral("OBSERVACAO"), 22, 6, largura - 22);
        obs.rect.setHeight(15);
        obs.wordWrap = true;
        // fld turns shrinking on; for the notes it is turned off so that long text wraps at its
        // normal size instead of being squeezed.
        obs.shrinkToFit = false;
        // Switches the title and the value of the age column together. groups().front() is the
        // single group added above.
        b.beforePrint = [this](Report& rel) {
            const bool idade = AgruparPorIdade && AgruparPorIdade();
            rel.groups().front()->header.item(QStringLiteral("lblIdade"))->visible = idade;
            rel.detail().item(QStringLiteral("dbIdade"))->visible = idade;
        };
        rodape(b, usuario, true, QStringLiteral("dd/MM/yyyy hh:mm"));
        return r;
    };
    // Both reports are built whatever the order turns out to be; relatorioEscolhido picks between
    // them once the data has been prepared.
    ppRelatorioB = grupoB(false);
    ppRelatorioContrato = grupoB(true);
}

TF_OrdemCompraDetalheRelAdiantamento::~TF_OrdemCompraDetalheRelAdiantamento() = default;

// The fields are filled before ShowModal because FormShow uses the order number to look up the
// recorded advance. A call without an age callback keeps the one already set.
void TF_OrdemCompraDetalheRelAdiantamento::mostra(const ChamadaRelatorioAcerto& chamada)
{
    vORDEM_COMPRA = chamada.vORDEM_COMPRA;
    vFILTRA_LOTE_ABATE = chamada.vFILTRA_LOTE_ABATE;
    vPOSSUI_CONTRATO = chamada.vPOSSUI_CONTRATO;
    vIMPRIME_RECIBO_UNICO = chamada.vIMPRIME_RECIBO_UNICO;
    v_aliquota_funrural = chamada.v_aliquota_funrural;
    if (chamada.AgruparPorIdade)
        AgruparPorIdade = chamada.AgruparPorIdade;
    ShowModal();
}

// Puts the window into its starting state each time it is shown: advance enabled and filled in,
// rendering option off, slip file names forgotten.
void TF_OrdemCompraDetalheRelAdiantamento::FormShow()
{
    TF_Print_Form5::FormShow();
    ckbInformaValorAdiantamento->setChecked(true);
    // Called by hand because setChecked does not emit clicked, so the signal connected in the
    // constructor would not run.
    ckbInformaValorAdiantamentoClick();
    ckbImprimirGraxaria->setChecked(false);
    edtValorAdiantamento->setValue(AdiantamentoRegistrado(qint64(vORDEM_COMPRA)));
    // Set explicitly: textChanged stays silent when the new text equals the old one.
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value();
    nomeArquivoRomaneio.clear();
    nomeArquivoRomaneioLotes.clear();
}

// Turning the option off sets the advance to 0 and locks the box; turning it on only unlocks it,
// and the earlier amount does not come back.
void TF_OrdemCompraDetalheRelAdiantamento::ckbInformaValorAdiantamentoClick()
{
    const bool informa = ckbInformaValorAdiantamento->isChecked();
    if (!informa)
        edtValorAdiantamento->setValue(0);
    edtValorAdiantamento->setReadOnly(!informa);
    edtValorAdiantamento->setBackgroundRole(informa ? QPalette::Base : QPalette::Button);
    edtValorAdiantamento->setAutoFillBackground(true);
    vINFORMA_ADTO = informa ? 1 : 0;
}

// Has to run at the start of each action: the rendering option has no signal connected in this
// class, so its field is brought up to date only here.
void TF_OrdemCompraDetalheRelAdiantamento::leControles()
{
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value();
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->isChecked() ? 1 : 0;
    vINFORMA_ADTO = ckbInformaValorAdiantamento->isChecked() ? 1 : 0;
}

// Collects the input for acerto. The first six values come from the caller; the contract flag and
// the Funrural rate are taken from the fields set by mostra.
DadosAcerto TF_OrdemCompraDetalheRelAdiantamento::dados(double ordem, double adiantamento, double filtraLote,
                                                       double informaAdto, double reciboUnico, double graxaria) const
{
    DadosAcerto d;
    d.vORDEM_COMPRA = ordem;
    d.vVALOR_ADIANTAMENTO = adiantamento;
    d.vFILTRA_LOTE_ABATE = filtraLote;
    d.vINFORMA_ADTO = informaAdto;
    d.vIMPRIME_RECIBO_UNICO = reciboUnico;
    d.vIMPRIME_GRAXARIA = graxaria;
    d.vPOSSUI_CONTRATO = vPOSSUI_CONTRATO;
    d.v_aliquota_funrural = v_aliquota_funrural;
    return d;
}

// Opens the data and then fills the header of layout A, in that order, because the captions are
// copied from the dataset that was just opened.
LayoutAcerto TF_OrdemCompraDetalheRelAdiantamento::PreparaDadosAcerto(double ordem, double adiantamento, double filtraLote,
                                                                      double informaAdto, double reciboUnico, double graxaria)
{
    const LayoutAcerto layout = acerto.PreparaDadosAcerto(dados(ordem, adiantamento, filtraLote, informaAdto, reciboUnico, graxaria));
    preencheCabecalhoA(ordem);
    return layout;
}

void TF_OrdemCompraDetalheRelAdiantamento::preencheCabecalhoA(double ordem)
{
    // Acts only for layout A. The other layouts bind their header fields to columns and need no
    // copying.
    if (acerto.layout() == LayoutAcerto::A) {
        cg::Query& q = *acerto.Q_RelatorioA;
        Band& h = ppRelatorioA->pageHeader();
        const auto poe = [&h](const char* item, const QString& t) { h.item(QString::fromLatin1(item))->text = t; };
        // An empty dataset gives blank captions instead of a field read without a row; the order
        // number is still printed because it comes from the argument.
        const auto campo = [&q](const char* c) { return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(c)).AsString(); };
        poe("lblOrdem", QString::number(qint64(ordem)));
        poe("lblAssessor", campo("ASSESSOR"));
        poe("lblPecuarista", campo("PECUARISTA"));
        poe("lblPropriedade", campo("PROPRIEDADE_RURAL"));
        poe("lblCidade", campo("CIDADE"));
        poe("lblUF", campo("NOMEUF"));
        poe("lblLote", campo("NUMERO_LOTE"));
        const QDateTime inicio = q.IsEmpty() ? QDateTime() : q.FieldByName(QStringLiteral("DATA_INICIO")).AsDateTime();
        // An invalid start date leaves both date and time blank.
        poe("lblData", inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        poe("lblHora", inicio.isValid() ? inicio.toString(QStringLiteral("hh:mm:ss")) : QString());
    }
}

// Layouts B and C share one report. For Nenhum the result is null, so callers must have settled
// that a layout exists before they dereference it.
Report* TF_OrdemCompraDetalheRelAdiantamento::relatorioEscolhido()
{
    switch (acerto.layout()) {
    case LayoutAcerto::A:
        return ppRelatorioA.get();
    case LayoutAcerto::B:
    case LayoutAcerto::C:
        return ppRelatorioB.get();
    case LayoutAcerto::Contrato:
        return ppRelatorioContrato.get();
    case LayoutAcerto::Nenhum:
        break;
    }
    return nullptr;
}

// Serves both the preview and the print button, told apart by sender. The data is prepared anew at
// each click, so a change to the advance or the options takes effect.
void TF_OrdemCompraDetalheRelAdiantamento::B_VisualizaClick(QObject* sender)
{
    leControles();
    const LayoutAcerto layout = PreparaDadosAcerto(vORDEM_COMPRA, vVALOR_ADIANTAMENTO, vFILTRA_LOTE_ABATE, vINFORMA_ADTO,
                                                   vIMPRIME_RECIBO_UNICO, vIMPRIME_GRAXARIA);
    // Has to stand before relatorioEscolhido is dereferenced: a refused layout is reported to the
    // user and nothing is printed.
    if (auto recusa = VerificaLayoutAcerto(layout)) {
        cg::showRefusal(*recusa, this);
        return;
    }
    Report& r = *relatorioEscolhido();
    if (sender == B_Imprime) {
        const std::unique_ptr<QPrinter> printer = cg::report::printers().printer({});
        // generate runs the hooks and lays out the pages; the result goes to the printer without
        // passing through the preview.
        cg::report::printDocument(r.generate(), *printer);
        return;
    }
    mostraRelatorio(r);
}

void TF_OrdemCompraDetalheRelAdiantamento::B_EnviaClick()
{
    leControles();
    EnviarEmail();
}

// Works from the fields, not the controls, so leControles must have run first, as B_EnviaClick
// does.
void TF_OrdemCompraDetalheRelAdiantamento::EnviarEmail()
{
    const DadosAcerto d = dados(vORDEM_COMPRA, vVALOR_ADIANTAMENTO, vFILTRA_LOTE_ABATE, vINFORMA_ADTO, vIMPRIME_RECIBO_UNICO,
                                vIMPRIME_GRAXARIA);
    ArquivosAcerto arquivos;
    // Called back by the sending routine with the path to write. By then that routine has prepared
    // the data itself, without passing through PreparaDadosAcerto of this window, so the header
    // has to be filled here.
    arquivos.geraPdfAcerto = [this](const QString& caminho) {
        // The header captions of layout A follow the data the action just prepared.
        preencheCabecalhoA(vORDEM_COMPRA);
        cg::report::writePdf(relatorioEscolhido()->generate(), caminho);
    };
    arquivos.enviaRomaneio = chkRomaneioDoAbate->isChecked();
    arquivos.geraArquivosRomaneio = [this](const QString& pasta) { return geraArquivosRomaneio(pasta); };
    auto p = perguntas();
    // The leading :: is needed because this method has the same name as the free function and
    // hides it. The question object is passed by reference and lives in p until the call returns.
    const EnvioAcerto e = ::EnviarEmail(acerto, d, arquivos, *p);
    // A refusal without text ends the action silently; only one with a message is shown.
    if (e.recusa && !e.recusa->text.isEmpty())
        cg::showRefusal(*e.recusa, this);
}

// Produces the slip files in the given folder, records their names in the window's fields and
// returns the list of files to the sending routine.
QStringList TF_OrdemCompraDetalheRelAdiantamento::geraArquivosRomaneio(const QString& pasta)
{
    nomeArquivoRomaneio.clear();
    // The company code comes from the parameters dataset of acerto, so that has to be open by the
    // time the sending routine calls this.
    const ArquivosRomaneio r =
        ::geraArquivosRomaneio(vORDEM_COMPRA, vFILTRA_LOTE_ABATE,
                               acerto.Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), pasta, romaneioLayoutH);
    nomeArquivoRomaneio = r.nomeArquivoRomaneio;
    if (!r.nomeArquivoRomaneioLotes.isEmpty())
        nomeArquivoRomaneioLotes = r.nomeArquivoRomaneioLotes;
    return r.arquivos;
}

// Connects this window and the slaughter slip to the rest of the program through factory
// functions, so callers need not include either class. It is meant to run before the first
// statement is requested.
void RegistraJanelasAcerto(FabricaPdfRomaneio romaneioLayoutH)
{
    TF_OrdemCompraDetalheRelAdiantamento::romaneioLayoutH = std::move(romaneioLayoutH);
    FabricaRelatorioAcerto = [](QObject* dono) -> std::unique_ptr<RelatorioAcerto> {
        // An owner that is not a widget makes the cast return null, and the window is then created
        // without a parent.
        return std::make_unique<TF_OrdemCompraDetalheRelAdiantamento>(qobject_cast<QWidget*>(dono));
    };
    VisualizaRomaneioAbate = [](QObject* dono, double idLote) {
        // Lives on the stack for the length of the call, so visualizarRomaneio must be finished
        // with the window when it returns. A parent does no harm, because a child destroyed first
        // removes itself from it.
        TF_OrdemCompraDetalheRomaneioAbate relatorio(qobject_cast<QWidget*>(dono));
        relatorio.visualizarRomaneio(idLote);
    };
}
