/*
 * Produces payment receipts for the selected titles, asking for a payment date in the layouts that
 * need one. A run stores the selection, opens the queries, makes its checks, builds the report and
 * then previews it or returns its pages. One layout prints straight from its query; the others
 * copy the query's rows into a table, repeated per copy and payment line, and keep each payee's
 * details in a vector that the print callbacks look up by receipt number. Those callbacks read the
 * form's members, so the form must outlive the report, and building another report replaces the
 * previous one's rows.
 */
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Extenso.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/RowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolBar.h"

namespace {

using cg::report::Band;
using cg::report::Item;

// The part after the semicolon is the pattern for negative amounts, which keeps their minus sign.
const QString kMoeda = QStringLiteral("#,0.00;-#,0.00");
constexpr double kLargura = 190;   // A4 portrait between 10 mm margins
// A4 is 297 mm high, so the margins leave 277; two copies take 272 and fit with 5 mm to spare.
constexpr double kVia = 136;       // height of one copy; two share a page

// Returns empty text when the query is closed, has no rows or lacks the column, so a missing
// company detail leaves a blank on the receipt instead of stopping it.
QString texto(const cg::Query& q, const QString& campo)
{
    const cg::Field* f = q.Active() && !q.IsEmpty() ? q.FindField(campo) : nullptr;
    return f ? f->AsString() : QString();
}

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

Item& rotulo(Band& b, const QString& t, double x, double y, double w, double h = 4.5, bool negrito = false,
             double pontos = 8)
{
    Item& i = b.addText(t, QRectF(x, y, w, h));
    i.font = fonte(pontos, negrito);
    return i;
}

// Bound items shrink their text to fit by default; a caller that wants wrapped text has to turn
// that off again.
Item& campo(Band& b, const QString& nome, double x, double y, double w, double h = 4.5, bool negrito = false)
{
    Item& i = b.addField(nome, QRectF(x, y, w, h));
    i.font = fonte(8, negrito);
    i.shrinkToFit = true;
    return i;
}

// Makes an item that starts empty and is filled through define() just before its band prints. The
// name is the only link between the two, so it must be spelled the same in both places.
Item& dinamico(Band& b, const QString& nome, double x, double y, double w, double h = 4.5, bool negrito = false)
{
    Item& i = rotulo(b, QString(), x, y, w, h, negrito);
    i.name = nome;
    return i;
}

// Sets the text of every item of that name in the band (both copies).
void define(Band& b, const QString& nome, const QString& t)
{
    // A name that matches nothing is passed over silently. This lets the callbacks fill items that
    // exist in some layouts and not in others, such as texto_pagamento or obs_0.
    for (const auto& i : b.items())
        if (i->name == nome)
            i->text = t;
}

QString moeda(double v) { return cg::formatFloat(kMoeda, v); }

} // namespace

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_DataPagamento"));
    setWindowTitle(QStringLiteral("Informe a data"));
    cg::ToolBarPanel painel;
    painel.ToolBar1 = ToolBar1;
    painel.Client = Client;
    cg::setupFormPart<Ui_TF_Titulo_Pagar_DataPagamento>(this, painel);
    resize(300, 110);

    Q_Empresa_Report = consultaTitulos(this, QStringLiteral("Q_Empresa_Report"), SqlEmpresaReport());
    Q_Firma = consultaTitulos(this, QStringLiteral("Q_Firma"), SqlFirma());
    Q_Recibo = consultaTitulos(this, QStringLiteral("Q_Recibo"), SqlRecibo());
    Q_Recibo_layoutA = consultaTitulos(this, QStringLiteral("Q_Recibo_layoutA"), SqlReciboLayoutA());
    v_lista_valor_liquidado = QStringLiteral("N");
}

// Defined here rather than in the header because fonte_ is a unique_ptr to a type the header only
// forward-declares, and deleting it needs the full type.
TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

void TF_Titulo_Pagar_DataPagamento::B_OKClick()
{
    // Slashes and blanks are removed first, so a field that holds just the date separators counts
    // as empty. The acceptance further down relies on cg::fail not returning.
    if (data_pagamento->text().remove(u'/').trimmed().isEmpty()) {
        data_pagamento->setFocus();
        cg::fail(QStringLiteral("Informe uma data válida !"), this);
    }
    confirmado_ = true;
    setModalResult(QDialog::Accepted);
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick()
{
    // Cleared before the base class handles the cancel, so that preparaRecibos sees a refusal once
    // the dialog has closed.
    confirmado_ = false;
    TFilter::B_CancelaClick();
}

// Reads the date from the field at each call instead of storing it. Text that does not parse gives
// no date; a parsed one goes through DataDoRecibo together with today's date. Both the receipt
// query and the payee details take their date from here, which keeps them in agreement.
std::optional<QDate> TF_Titulo_Pagar_DataPagamento::dataDoRecibo() const
{
    const std::optional<QDate> digitada = cg::tryStrToDate(data_pagamento->text().trimmed());
    return digitada ? DataDoRecibo(*digitada, QDate::currentDate()) : std::nullopt;
}

void TF_Titulo_Pagar_DataPagamento::abreRecibo()
{
    // The query is closed first so that opening it again runs it with the new parameter and the
    // current selection.
    Q_Recibo->Close();
    // Without a date the parameter is cleared, so a value left by an earlier run cannot be reused.
    if (const std::optional<QDate> data = dataDoRecibo())
        Q_Recibo->ParamByName(QStringLiteral("data")).setAsDate(*data);
    else
        Q_Recibo->ParamByName(QStringLiteral("data")).Clear();
    Q_Recibo->Open();
}

// Does everything that can stop a run before a report is built: the callers go on to montaRecibo
// only when this returns true. The order matters, because the date prompt has to come before
// abreRecibo, which reads the date field.
bool TF_Titulo_Pagar_DataPagamento::preparaRecibos(const Selecao& selecao, LayoutRecibo layout)
{
    // The selection has to be stored before the receipt queries open, since none of them is given
    // the keys here; Q_Recibo gets just a date and Q_Recibo_layoutA no parameter at all.
    SelecionaTitulosRecibo(selecao.chaves);
    for (cg::Query* q : {Q_Empresa_Report, Q_Firma}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(selecao.empresa);
        q->Open();
    }
    // Layouts C and D ask for the date and propose the one found for the current title. The other
    // layouts show no prompt and leave the date field as it stands.
    if (layout == LayoutRecibo::C || layout == LayoutRecibo::D) {
        const DataPagamentoRecibo ultima = UltimaDataPagamento(selecao.chaveCorrente);
        if (ultima.recusa) {
            cg::showMessage(ultima.recusa->text, ultima.recusa->kind, QMessageBox::Ok, this);
            return false;
        }
        data_pagamento->setText(cg::dateToStr(ultima.data));
        // Reset before the dialog opens, so closing it by any way other than OK counts as a
        // refusal, even when an earlier run was confirmed.
        confirmado_ = false;
        ShowModal();
        if (!confirmado_)
            return false;
    }
    // The default layout reads its own query and returns here, so neither the date nor the payment
    // check applies to it.
    if (layout == LayoutRecibo::Padrao) {
        Q_Recibo_layoutA->Close();
        Q_Recibo_layoutA->Open();
        return true;
    }
    abreRecibo();
    // The check uses the payee of the first row. With no rows there is no payee to look up, so the
    // paid value is taken as 0 and VerificaPagamentoRecibo decides what that means.
    const double pago = Q_Recibo->IsEmpty()
                            ? 0
                            : ValorPagoRecibo(Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger());
    if (const std::optional<cg::Refusal> recusa = VerificaPagamentoRecibo(pago, selecao.numeroCorrente)) {
        cg::showMessage(recusa->text, recusa->kind, QMessageBox::Ok, this);
        return false;
    }
    return true;
}

std::optional<cg::report::Document> TF_Titulo_Pagar_DataPagamento::GeraRecibos(const Selecao& selecao)
{
    // The layout is read once and passed to both steps, so the queries opened and the report built
    // on them belong to the same layout.
    const LayoutRecibo layout = LeLayoutRecibo();
    if (!preparaRecibos(selecao, layout))
        return std::nullopt;
    // The report lives only until this method returns, so the pages are generated here and
    // returned as a document.
    std::unique_ptr<cg::report::Report> relatorio = montaRecibo(layout);
    return relatorio->generate();
}

void TF_Titulo_Pagar_DataPagamento::Recibos(const Selecao& selecao, QWidget* owner)
{
    const LayoutRecibo layout = LeLayoutRecibo();
    if (!preparaRecibos(selecao, layout))
        return;
    // The report and the preview are both local, so the preview must be done with the report when
    // Execute returns.
    std::unique_ptr<cg::report::Report> relatorio = montaRecibo(layout);
    TF_Preview preview(owner);
    preview.Execute(*relatorio);
}

// Copies the query's rows into a table, so printing these layouts does not depend on the cursor of
// Q_Recibo. For each row it loads the payee's details, then adds one table row per payment line
// for each copy.
std::unique_ptr<cg::report::RowSource> TF_Titulo_Pagar_DataPagamento::linhasRecibo(LayoutRecibo layout, int vias,
                                                                                  int linhasFormas)
{
    // Every field of the payee's row, then RECIBO (the payee's place in favorecidos_), VIA and
    // FORMA: a row per payment line of each copy, at least the layout's slots (one when it shows
    // no lines).
    favorecidos_.clear();
    // The vector starts empty for each report because RECIBO is computed from positions in it.
    cg::report::QueryRowSource recibos(*Q_Recibo);
    QStringList campos;
    for (int i = 0; i < recibos.fieldCount(); ++i)
        campos << recibos.fieldName(i);
    // The three added names come last, in the same order as the values and texts appended to each
    // row below.
    campos << QStringLiteral("RECIBO") << QStringLiteral("VIA") << QStringLiteral("FORMA");
    auto linhas = std::make_unique<cg::report::TableRowSource>(campos, QList<QVariantList>{});
    const std::optional<QDate> data = dataDoRecibo();
    for (bool ha = recibos.first(); ha; ha = recibos.next()) {
        QVariantList valores;
        QStringList textos;
        for (int i = 0; i < recibos.fieldCount(); ++i) {
            valores << recibos.value(i);
            textos << recibos.displayText(i);
        }
        // Reading the payee straight from Q_Recibo relies on the row source moving that same query
        // as it advances.
        const qint64 fornecedor = Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger();
        favorecidos_.push_back(LeReciboFavorecido(fornecedor, layout, data));
        // A reference into the vector, valid only until the next push_back may move its elements;
        // it is not used beyond this pass of the loop.
        const QStringList& formas = favorecidos_.back().formas;
        const int n = int(favorecidos_.size()) - 1;
        // With 4 slots, 2 payments still give 4 rows and 6 payments give 6. The minimum of 1
        // matters when there are no slots and no payments: without a row, the receipt would have
        // no group to print.
        const int linhasVia = std::max<int>({linhasFormas, int(formas.size()), 1});
        // RECIBO is n * 2 + via, so the first payee's copies are 0 and 1 and the second's are 2
        // and 3. The factor stays 2 even with a single copy, giving 0, 2, 4, so halving the number
        // finds the payee in either case. Past the last payment, formas.value(l) gives empty text
        // and the slot stays blank.
        for (int via = 0; via < vias; ++via)
            for (int l = 0; l < linhasVia; ++l)
                linhas->addRow(valores + QVariantList{n * 2 + via, via, formas.value(l)},
                               textos + QStringList{QString::number(n * 2 + via), QString::number(via), formas.value(l)});
    }
    return linhas;
}

// Lays out the report and returns it with its print callbacks attached; nothing is printed here.
// The queries must already be open, because company texts are copied into the items now. The
// default layout uses the detail band alone and returns early, while the others spread a receipt
// over a group header, detail lines and a group footer.
std::unique_ptr<cg::report::Report> TF_Titulo_Pagar_DataPagamento::montaRecibo(LayoutRecibo layout)
{
    auto r = std::make_unique<cg::report::Report>();
    r->setPageSize(QPageSize::A4);
    r->setMargins(QMarginsF(10, 10, 10, 10));
    r->title = QStringLiteral("Recibo");
    Band& d = r->detail();
    const QImage logo = layout == LayoutRecibo::Padrao ? QImage() : LogotipoEmpresa();
    const QString empresa = texto(*Q_Empresa_Report, QStringLiteral("RAZAO_SOCIAL"));
    const QString firma = texto(*Q_Firma, QStringLiteral("RAZAO_SOCIAL"));
    const QString cidade = texto(*Q_Empresa_Report, QStringLiteral("CIDADE"));

    if (layout == LayoutRecibo::Padrao) {
        // One receipt per title; two to a page.
        fonte_ = std::make_unique<cg::report::QueryRowSource>(*Q_Recibo_layoutA);
        r->setRowSource(fonte_.get());
        d.height = kVia;
        rotulo(d, QStringLiteral("R E C I B O"), 0, 2, kLargura, 8, true, 16).alignment = Qt::AlignCenter;
        const struct {
            const char* rotulo;
            const char* campo;
        } valores[] = {{"VALOR .....................", "VALOR"},
                       {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                       {"DESCONTOS...........", "DESCONTOS"},
                       {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
        double y = 14;
        for (const auto& v : valores) {
            rotulo(d, QString::fromUtf8(v.rotulo), 110, y, 45);
            rotulo(d, QStringLiteral("R$"), 155, y, 8);
            Item& i = campo(d, QString::fromLatin1(v.campo), 163, y, 27);
            i.alignment = Qt::AlignRight | Qt::AlignVCenter;
            // A null amount converts to 0 and prints as zero, unlike in the title list, where it
            // is left blank.
            i.format = [](const QVariant& x) { return moeda(x.toDouble()); };
            y += 5;
        }
        campo(d, QStringLiteral("RECEBEMOS_DE"), 0, 38, kLargura, 5, true);
        rotulo(d, QStringLiteral("A Importância de :"), 0, 45, 30);
        Item& extenso = campo(d, QStringLiteral("VALOR"), 30, 45, 160, 10);
        // Undoes the shrinking set by campo(), so a long amount in words wraps within the 10 mm
        // box at normal size.
        extenso.shrinkToFit = false;
        extenso.wordWrap = true;
        extenso.format = [](const QVariant& x) { return QStringLiteral("(%1)").arg(cg::valorPorExtenso(x.toDouble())); };
        rotulo(d, QStringLiteral("Referente a:"), 0, 57, 30);
        campo(d, QStringLiteral("NUMERO_TITULO"), 30, 57, 160);
        rotulo(d, QStringLiteral("BANCO"), 0, 66, 20);
        campo(d, QStringLiteral("BANCO"), 20, 66, 30);
        rotulo(d, QStringLiteral("AGENCIA"), 55, 66, 20);
        campo(d, QStringLiteral("AGENCIA"), 75, 66, 30);
        rotulo(d, QStringLiteral("C/ CORRENTE"), 110, 66, 25);
        campo(d, QStringLiteral("CONTA"), 135, 66, 55);
        d.addLine(QPointF(0, 88), QPointF(100, 88));
        campo(d, QStringLiteral("RAZAO_SOCIAL"), 0, 89, 120);
        campo(d, QStringLiteral("ENDERECO"), 0, 94, 120);
        campo(d, QStringLiteral("CIDADE"), 0, 99, 80);
        campo(d, QStringLiteral("UF"), 82, 99, 10);
        rotulo(d, QStringLiteral("CNPJ/CPF:"), 0, 104, 20);
        campo(d, QStringLiteral("CGC"), 20, 104, 60);
        rotulo(d, QStringLiteral("FONE:"), 85, 104, 12);
        campo(d, QStringLiteral("FONE"), 97, 104, 50);
        Item& data = campo(d, QStringLiteral("DATA_VENCIMENTO_DESC"), 0, 112, kLargura);
        data.alignment = Qt::AlignRight | Qt::AlignVCenter;
        d.addLine(QPointF(0, kVia - 3), QPointF(kLargura, kVia - 3), 0.1);
        return r;
    }

    // Layouts B to F: each payee's receipt (twice, but in D) is a group of the rows: its heading
    // down to the payment lines, one band per payment line and its closing with the signature. Every
    // payment line prints: the slots the layout shows stay blank when there are fewer, and a
    // receipt with more grows, going on to the next page where the page ends.
    const bool diaDePagamento = layout == LayoutRecibo::C || layout == LayoutRecibo::D;
    const int vias = layout == LayoutRecibo::D ? 1 : 2;
    // Slots reserved for payment lines: 14 in D, 4 in C and F, none in B and E.
    const int linhasFormas = layout == LayoutRecibo::D ? 14 : layout == LayoutRecibo::F || diaDePagamento ? 4 : 0;
    // A single copy gets the height of both, 272 mm, so D fills the page that the other layouts
    // share between two copies.
    const double alturaVia = vias == 1 ? 2 * kVia : kVia;
    // This also fills favorecidos_, which the callbacks set further down will index, so the two
    // always come from the same run.
    fonte_ = linhasRecibo(layout, vias, linhasFormas);
    r->setRowSource(fonte_.get());
    // The two copies of a receipt carry different RECIBO numbers, so each one forms its own group
    // with its own heading and closing.
    cg::report::Group& recibo = r->addGroup(QStringLiteral("RECIBO"));
    Band& h = recibo.header;
    Band& f = recibo.footer;
    const QString declaracao = layout == LayoutRecibo::F
                                   ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                                   : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma ");

    // The heading: the company block, the paid value and the declaration.
    if (!logo.isNull())
        h.addImage(logo, QRectF(0, 0, 28, 18));
    rotulo(h, QStringLiteral("Empresa"), 30, 0, 16, 4.5, true);
    rotulo(h, empresa, 46, 0, 90, 4.5, true);
    rotulo(h, layout == LayoutRecibo::F ? QStringLiteral("Endereço") : QStringLiteral("Filial"), 30, 4.5, 16);
    rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("Filial")), 46, 4.5, 90);
    rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("Endereço")), 46, 9, 90);
    rotulo(h, QStringLiteral("Fone/Fax"), 30, 13.5, 16);
    rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("FAX")), 46, 13.5, 40);
    if (layout == LayoutRecibo::F) {
        rotulo(h, QStringLiteral("Inscrição Estadual"), 30, 18, 28);
        rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("INSCRICAO_ESTADUAL_FORMATADO")), 58, 18, 30);
        rotulo(h, QStringLiteral("CNPJ"), 90, 18, 10);
        rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("CGC_FORMATADO")), 100, 18, 40);
    } else {
        rotulo(h, QStringLiteral("Inscr. Est."), 30, 18, 16);
        rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("INSCRICAO_ESTADUAL")), 46, 18, 40);
        rotulo(h, QStringLiteral("CNPJ"), 90, 18, 10);
        rotulo(h, texto(*Q_Empresa_Report, QStringLiteral("CGC")), 100, 18, 40);
    }
    rotulo(h, QStringLiteral("  Recibo"), 140, 0, 50, 8, true, 16);
    rotulo(h, QStringLiteral("Valor Recebido"), 140, 10, 50, 4.5, true);
    rotulo(h, QStringLiteral("R$"), 140, 15, 8, 6, true);
    // The paid value appears twice in the heading under one name, so a single define() call fills
    // both places with the same figure.
    Item& recebido = dinamico(h, QStringLiteral("valor_pago"), 148, 15, 42, 6, true);
    recebido.alignment = Qt::AlignRight | Qt::AlignVCenter;
    recebido.frame = true;
    h.addLine(QPointF(0, 24), QPointF(kLargura, 24), 0.3);
    rotulo(h, declaracao + firma, 0, 26, kLargura, 5).wordWrap = true;
    rotulo(h, QStringLiteral("a importância líquida de R$"), 0, 31, 42);
    dinamico(h, QStringLiteral("valor_pago"), 42, 31, 30, 4.5, true);
    dinamico(h, QStringLiteral("extenso"), 0, 35.5, kLargura, 9).wordWrap = true;
    if (diaDePagamento)
        dinamico(h, QStringLiteral("texto_pagamento"), 0, 45, kLargura);
    else
        rotulo(h, QStringLiteral("referente ao pagamento do(s):"), 0, 45, kLargura);
    rotulo(h, QStringLiteral("Título(s):"), 0, 50, 24, 4.5, true);
    campo(h, QStringLiteral("NUMERO_TITULO"), 24, 50, 166, 4.5);
    rotulo(h, layout == LayoutRecibo::F ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), 0, 55,
           24, 4.5, true);
    campo(h, QStringLiteral("EMISSAO"), 24, 55, 166, 4.5);
    // From here the heading's height depends on the layout: it ends at 60 in B, at 65 in E with
    // the due dates, and at 64.5 in C, D and F with the payment title.
    double y = 60;
    if (layout == LayoutRecibo::E) {
        rotulo(h, QStringLiteral("Vencimento(s):"), 0, y, 24, 4.5, true);
        campo(h, QStringLiteral("VENCIMENTO"), 24, y, 166, 4.5);
        y += 5;
    }
    if (linhasFormas > 0) {
        rotulo(h, layout == LayoutRecibo::F ? QStringLiteral("Através das formas de Pagamento:")
                                            : QStringLiteral("Através das formas de pagamento:"),
               0, y, kLargura, 4.5, true);
        y += 4.5;
    }
    h.height = y;

    // One payment line.
    d.height = linhasFormas > 0 ? 4 : 0;
    Item& forma = campo(d, QStringLiteral("FORMA"), 4, 0, 186, 4);
    forma.font = fonte(7);
    forma.name = QStringLiteral("forma");

    // The closing, from where the layout's last slot ends to the copy's end.
    const double inicio = y + linhasFormas * 4;
    y = 0;
    if (layout == LayoutRecibo::F) {
        rotulo(f, QStringLiteral("Observação:"), 0, y, 24, 4.5, true);
        campo(f, QStringLiteral("OBSERVACAO"), 24, y, 166, 4.5);
        y += 5;
    }
    if (layout == LayoutRecibo::C) {
        rotulo(f, QStringLiteral("Observações:"), 0, y, kLargura, 4.5, true);
        y += 4.5;
        for (int l = 0; l < 4; ++l, y += 4) {
            Item& numero = dinamico(f, QStringLiteral("obs_titulo_%1").arg(l), 0, y, 40, 4);
            numero.alignment = Qt::AlignRight | Qt::AlignVCenter;
            numero.font = fonte(7);
            dinamico(f, QStringLiteral("obs_%1").arg(l), 42, y, 148, 4).font = fonte(7);
        }
    }
    // The signature and the payee block are placed back from this bottom edge, so they sit at the
    // same distance from the end of the copy in each layout.
    const double fim = alturaVia - inicio;
    // In F the sentence varies with the receipt and is filled in before printing; the other
    // layouts fix it now.
    Item& frase = layout == LayoutRecibo::F ? dinamico(f, QStringLiteral("fechamento"), 0, fim - 48, kLargura, 9)
                                            : rotulo(f, FechamentoReciboF(true), 0, fim - 48, kLargura, 9);
    frase.wordWrap = true;
    Item& local = campo(f, QStringLiteral("ATUAL_EMISSAO"), 0, fim - 38, kLargura);
    const QString cidadeRecibo = layout == LayoutRecibo::F ? texto(*Q_Empresa_Report, QStringLiteral("CIDADE_UF")) : cidade;
    // The city is captured by value because the formatter runs after this method's local variables
    // are gone.
    local.format = [cidadeRecibo](const QVariant& x) { return cidadeRecibo + QStringLiteral(", ") + x.toString(); };
    f.addLine(QPointF(95, fim - 27), QPointF(kLargura, fim - 27));
    rotulo(f, QStringLiteral("Assinatura"), 95, fim - 26.5, 95).alignment = Qt::AlignCenter;
    const struct {
        const char* rotulo;
        const char* campo;
    } favorecido[] = {{"Nome", "RAZAO_SOCIAL_FORNECEDOR"},
                      {"Endereço", "ENDERECO_FORNECEDOR"},
                      {"Cidade", "CIDADE_FORNECEDOR"},
                      {"CPF/CNPJ:", "CGC"}};
    // Four lines of 4.5 mm starting 21 above the end finish 3 mm from it, just clear of the cut
    // line at 2 mm.
    double yf = fim - 21;
    for (const auto& fv : favorecido) {
        rotulo(f, QString::fromUtf8(fv.rotulo), 0, yf, 18, 4.5, true);
        campo(f, QString::fromLatin1(fv.campo), 18, yf, 120);
        yf += 4.5;
    }
    dinamico(f, QStringLiteral("via"), 160, fim - 6, 30).alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The cut between the two copies of a page.
    Item& corte = f.addLine(QPointF(0, fim - 2), QPointF(kLargura, fim - 2), 0.1);
    f.height = fim;

    // Each copy shows its payee's paid value (the words spell it), the day's wording and
    // observations, and which copy it is; a payee's last copy ends its page.
    cg::report::Report* relatorio = r.get();
    const auto doRecibo = [this, relatorio]() -> const ReciboFavorecido& {
        // Integer division undoes the numbering of the copies: 4 and 5 both give the third payee.
        // A number outside the vector makes at() throw instead of reading past its end.
        return favorecidos_.at(size_t(relatorio->value(QStringLiteral("RECIBO")).toInt() / 2));
    };
    h.beforePrint = [this, doRecibo, diaDePagamento](Band& b) {
        const ReciboFavorecido& rf = doRecibo();
        // Publishes the value of the receipt now being printed; the figure and the words below
        // come from the same number, so they cannot differ.
        v_valor_titulo = rf.valor;
        const QString figura = diaDePagamento ? cg::formatFloat(QStringLiteral("#,##0.00"), rf.valor) : moeda(rf.valor);
        define(b, QStringLiteral("valor_pago"), figura);
        define(b, QStringLiteral("extenso"), QStringLiteral("(%1)").arg(cg::valorPorExtenso(rf.valor)));
        define(b, QStringLiteral("texto_pagamento"), rf.textoPagamento);
        return true;
    };
    Item* corteItem = &corte;
    f.beforePrint = [relatorio, doRecibo, vias, corteItem](Band& b) {
        const ReciboFavorecido& rf = doRecibo();
        // The bound of 4 matches the observation lines created for layout C; value(l) gives empty
        // text when there are fewer, which also clears what the previous receipt left in the item.
        for (int l = 0; l < 4; ++l) {
            define(b, QStringLiteral("obs_%1").arg(l), rf.observacoes.value(l));
            define(b, QStringLiteral("obs_titulo_%1").arg(l), rf.titulosObservacao.value(l));
        }
        // Only the text "0" selects the other wording; a null field gives empty text and counts as
        // settled.
        define(b, QStringLiteral("fechamento"),
               FechamentoReciboF(relatorio->value(QStringLiteral("BAIXA_LIQUIDADA")).toString() != QLatin1String("0")));
        const int via = relatorio->value(QStringLiteral("VIA")).toInt();
        define(b, QStringLiteral("via"), via == 0 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"));
        // The cut line belongs between two copies, so it is hidden after the second one and in the
        // layout that prints a single copy. It is set each time because the same item serves every
        // receipt.
        corteItem->visible = via == 0 && vias == 2;
        // With two copies the break follows via 1, and with one copy it follows via 0, so each
        // payee starts on a new page.
        b.pageBreakAfter = via == vias - 1;
        return true;
    };
    return r;
}
