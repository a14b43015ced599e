/*
 * Shows a title's payments with their totals and prints them as a history. Abre reads the title's
 * currencies once, opens the payments and the summary with them, and fills the labels from three
 * sources: the title's record in the detail window, the payments and the summary. LeiturasAbertura
 * makes the same reads on copies so that they can be sent ahead, and must therefore be kept in
 * step with Abre and TotalBaixasTitulo. Printing uses the two queries as the last opening left
 * them.
 */
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"

#include "framework/routines/U_Rotinas.h"
#include "framework/dialogs/U_Preview.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_PagarListagem.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace {

const QString kMascara = QStringLiteral("##,###,##0.00");

// Gives a formatted zero for a closed query, an empty result or a field the result lacks, so a
// label never keeps the previous title's amount. Active is tested first, before the query is asked
// for a field.
QString valor(const cg::Query& q, const char* campo)
{
    const cg::Field* f = q.Active() ? q.FindField(QString::fromLatin1(campo)) : nullptr;
    return cg::formatFloat(QStringLiteral(",0.00"), f && !q.IsEmpty() ? f->AsFloat() : 0);
}

} // namespace

TF_Titulo_Pagar_DetalheBaixas::TF_Titulo_Pagar_DetalheBaixas(TF_Titulo_Pagar_Detalhe& detalhe) : detalhe_(detalhe)
{
    sql_baixa = SqlBaixa();
    Q_Baixa = consultaTitulos(this, QStringLiteral("Q_Baixa"), sql_baixa);
    DS_Baixa = new cg::DataSource(this, Q_Baixa);
    DS_Baixa->setObjectName(QStringLiteral("DS_Baixa"));
    Q_Resumo = consultaTitulos(this, QStringLiteral("Q_Resumo"), SqlResumo());
    // Set as a hook because the query is closed and reopened for each title and after each total,
    // and the formats have to be there every time. A column missing from the result is skipped.
    Q_Baixa->AfterOpen = [](cg::Query& q) {
        for (const char* campo : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO",
                                  "VALOR_COTACAO", "VALOR_LIQUIDADO"})
            if (cg::Field* f = q.FindField(QString::fromLatin1(campo)))
                f->setDisplayFormat(kMascara);
    };
    setupUi(this);
    cg::bindDataControls(this);
    const std::pair<const char*, const char*> colunas[] = {
        {"CONCILIADO", "Conc."},        {"DATA", "Data"},           {"CODIGO_TIPO_BAIXA", "Tipo"},
        {"CIFRA", "Moeda"},             {"VALOR_BRUTO", "Bruto"},   {"ACRESCIMOS", "Acréscimos"},
        {"DESCONTOS", "Descontos"},     {"VALOR_LIQUIDO", "Líquido"}, {"VALOR_COTACAO", "Cotação"},
        {"CODIGO_BANCO", "Banco"},      {"CODIGO_AGENCIA", "Agência"}, {"NUMERO_CONTA", "Conta"},
        {"SITUACAO", "Situação"},       {"DOCUMENTO", "Documento"}, {"OBSERVACAO", "Observações"},
        {"USUARIO", "Usuário"},         {"DATA_CRIACAO", "Data Criação"},
        {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem"}};
    std::vector<cg::GridColumn> grade;
    // The field names are plain ASCII, but the captions carry accents in UTF-8; read as Latin-1,
    // the "í" of "Líquido" would come out as two wrong characters.
    for (const auto& [campo, titulo] : colunas)
        grade.push_back({.fieldName = QString::fromLatin1(campo), .caption = QString::fromUtf8(titulo)});
    DBGrid1->setColumns(grade);
    DBGrid1->setReadOnly(true);
    // A reversal's generated line in red.
    DBGrid1->setRowTextColor([](const cg::GridRow& linha) {
        // A null ESTORNO converts to 0 and so stays black.
        return linha.value(QStringLiteral("ESTORNO")).toInt() != 0 ? QColor(Qt::red) : QColor(Qt::black);
    });
    cg::on(b_imprimir, &QToolButton::clicked, this, [this] { b_imprimirClick(); });
}

namespace {

// The server's date of an opening: the summary's, or the server's clock when it has none.
QDate hojeDe(const MoedasResumo& moedas) { return moedas.hoje.isValid() ? moedas.hoje : DataHoraServidor().date(); }

// The payments' and the summary's parameters for the title.
void parametrosBaixa(cg::Query& q, qint64 titulo, const QDate& hoje)
{
    q.ParamByName(QStringLiteral("sequencial")).setAsInteger(titulo);
    q.ParamByName(QStringLiteral("HOJE")).setAsDate(hoje);
}

void parametrosResumo(cg::Query& q, qint64 titulo, const MoedasResumo& moedas)
{
    q.ParamByName(QStringLiteral("sequencial")).setAsInteger(titulo);
    for (const auto& [p, v] : {std::pair{"moeda_internacional1", moedas.moedaInternacional1},
                               std::pair{"moeda_internacional2", moedas.moedaInternacional2}}) {
        // A currency that is not configured goes as a null parameter, not as 0, so it cannot be
        // taken for a currency whose key is 0.
        if (v.isNull())
            q.ParamByName(QString::fromLatin1(p)).Clear();
        else
            q.ParamByName(QString::fromLatin1(p)).setAsInteger(v.toLongLong());
    }
}

} // namespace

// The first two functions each read the currencies themselves instead of sharing one result, so
// neither has to wait for the other. They all capture this, so the page must outlive them.
std::vector<std::function<void()>> TF_Titulo_Pagar_DetalheBaixas::LeiturasAbertura(const std::function<qint64()>& titulo,
                                                                                   const std::function<qint64()>& indice)
{
    // The payments and the summary need the currencies' row (one trip after it, together); the
    // total paid outside the modalities needs the server's clock.
    return {
        [this, titulo, indice] {
            const qint64 t = titulo();
            const QDate hoje = hojeDe(LeMoedasResumo(t, indice()));
            // The copy gets the same text and parameters that Abre will set; a change to one of
            // them there has to be made here as well.
            cg::OpenCopy(*Q_Baixa, [&](cg::Query& q) {
                q.SQL().setText(sql_baixa);
                parametrosBaixa(q, t, hoje);
            });
        },
        [this, titulo, indice] {
            const qint64 t = titulo();
            const MoedasResumo moedas = LeMoedasResumo(t, indice());
            cg::OpenCopy(*Q_Resumo, [&](cg::Query& q) { parametrosResumo(q, t, moedas); });
        },
        [this, titulo] {
            // The total is worked out on a local query over the same database, so Q_Baixa keeps
            // its text and rows and needs no reopening, unlike in the method TotalBaixasTitulo.
            cg::Query copia;
            copia.setDatabase(&Q_Baixa->database());
            ::TotalBaixasTitulo(copia, sql_baixa, titulo(), DataHoraServidor().date());
        },
    };
}

void TF_Titulo_Pagar_DetalheBaixas::Abre(qint64 titulo, qint64 indice)
{
    // Kept for TotalBaixasTitulo, which takes no title of its own.
    titulo_ = titulo;
    // The symbols, the configuration's international currencies and the server's date at once.
    const MoedasResumo moedas = LeMoedasResumo(titulo, indice);
    hoje_ = hojeDe(moedas);
    // The text goes in before the parameters, since the parameters are the ones named in that
    // text. Putting it back each time also removes a filter an earlier use may have left.
    Q_Baixa->Close();
    Q_Baixa->SQL().setText(sql_baixa);
    parametrosBaixa(*Q_Baixa, titulo, hoje_);
    Q_Baixa->Open();
    b_imprimir->setEnabled(!Q_Baixa->IsEmpty());

    // The summary keeps the text it got in the constructor; only its parameters change from title
    // to title.
    Q_Resumo->Close();
    parametrosResumo(*Q_Resumo, titulo, moedas);
    Q_Resumo->Open();

    // The captions from their base texts, every opening.
    const LegendasResumo legendas = LegendasDoResumo(moedas);
    pnlNacional->setTitle(legendas.nacional);
    pnlEstrangeira->setTitle(legendas.estrangeira);
    pnlCotacao->setVisible(legendas.mostraEstrangeira);
    pnlEstrangeira->setVisible(legendas.mostraEstrangeira);
    lblLiquidado1E->setText(legendas.liquidado1);
    lblLiquidado2E->setText(legendas.liquidado2);
    // A caption and its amount are shown or hidden together. The printed history reads the
    // caption's state later, so this also decides whether that line is printed.
    for (QWidget* w : {static_cast<QWidget*>(lblLiquidado1E), static_cast<QWidget*>(lblValorLiquidado1E)})
        w->setVisible(legendas.mostraLiquidado1);
    for (QWidget* w : {static_cast<QWidget*>(lblLiquidado2E), static_cast<QWidget*>(lblValorLiquidado2E)})
        w->setVisible(legendas.mostraLiquidado2);

    // These amounts come from the detail window's record as it stands now; they are not read from
    // the database again.
    const cg::Query& t = *detalhe_.MainTable;
    lblOriginal->setText(valor(t, "VALOR_TITULO"));
    lblAtualizado->setText(valor(t, "VALOR_ATUALIZADO"));
    lblValorLiquidadoN->setText(valor(*Q_Resumo, "VALOR_LIQUIDADO_N"));
    lblValorLiquidado1E->setText(valor(*Q_Resumo, "VALOR_LIQUIDADO1_E"));
    lblValorLiquidado2E->setText(valor(*Q_Resumo, "VALOR_LIQUIDADO2_E"));
    // Without payments the open amount is the title's updated value.
    lblAberto->setText(Q_Baixa->IsEmpty() ? valor(t, "VALOR_ATUALIZADO") : valor(*Q_Baixa, "VALOR_ABERTO"));
    lblValorCambio->setText(valor(t, "VALOR_CAMBIO"));
    lblCotacaoHoje->setText(valor(t, "COTACAO_HOJE"));
    lblValorTotal->setText(valor(t, "VALOR_TOTAL"));
    lblAtualizadoDolar->setText(valor(t, "VALOR_ATUALIZADO_DOLAR"));
    lblLiquidoDolar->setText(valor(t, "VALOR_LIQUIDO_DOLAR"));
}

double TF_Titulo_Pagar_DetalheBaixas::TotalBaixasTitulo()
{
    const QDate hoje = DataHoraServidor().date();
    // The leading :: picks the free function; without it the name would mean this method. It works
    // on Q_Baixa itself, so the total is kept first and the plain text, parameters and rows are
    // put back after it. Both openings use one reading of the server's clock, so they cannot fall
    // on different days around midnight.
    const double total = ::TotalBaixasTitulo(*Q_Baixa, sql_baixa, titulo_, hoje);
    Q_Baixa->Close();
    Q_Baixa->SQL().setText(sql_baixa);
    parametrosBaixa(*Q_Baixa, titulo_, hoje);
    Q_Baixa->Open();
    return total;
}

void TF_Titulo_Pagar_DetalheBaixas::b_imprimirClick()
{
    // A closed history counts as an empty one for this check.
    if (const auto recusa = VerificaImpressaoBaixas(Q_Baixa->Active() && !Q_Baixa->IsEmpty()))
        cg::showRefusal(*recusa, &detalhe_);
    const cg::Query& t = *detalhe_.MainTable;
    HistoricoPagamentoImpresso::Cabecalho c;
    c.empresa = t.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString();
    c.numero = t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    c.fornecedor = t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString();
    c.vencimento = t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
    c.valor = t.FieldByName(QStringLiteral("VALOR")).AsFloat();
    c.atualizado = t.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
    // isHidden looks at the label's own flag. isVisible would also be false while a parent is not
    // on screen, and the line would then drop out of the print.
    HistoricoPagamentoImpresso impresso(*Q_Baixa, *Q_Resumo, c,
                                        LinhasResumoImpresso(!lblLiquidadoN->isHidden(), lblLiquidadoN->text(),
                                                             !lblLiquidado1E->isHidden(), lblLiquidado1E->text()));
    // The preview is declared after the report, so it is destroyed first and never outlives what
    // it shows.
    TF_Preview previa(&detalhe_);
    previa.Execute(impresso.report());
}

// The detail rows come from `baixas`, so that query must stay open until the report has been
// produced; `resumo` is read only here, while the summary is built.
HistoricoPagamentoImpresso::HistoricoPagamentoImpresso(cg::Query& baixas, cg::Query& resumo, const Cabecalho& c,
                                                       const QList<LinhaResumo>& linhas)
    : fonte_(baixas)
{
    using cg::report::Band;
    using cg::report::Item;
    using cg::report::SysData;
    // The part after the semicolon serves negative amounts: they get the same grouping and two
    // decimals with a minus in front.
    const QString formato = QStringLiteral("#,0.00;-#,0.00");
    cg::report::Report& r = report_;
    Band& cabecalho = CabecalhoListagem(r, fonte_, QStringLiteral("Histórico Pagamento"), 26);
    const double w = r.contentWidth();
    const std::pair<const char*, QString> dados[] = {
        {"Empresa:", c.empresa},
        {"N° Título:", c.numero},
        {"Fornecedor:", c.fornecedor},
        {"Vencimento:", cg::dateToStr(c.vencimento)},
        {"Valor:", cg::formatFloat(formato, c.valor)}};
    // Five lines of 3.6 starting at 8 end at 8 + 5 × 3.6 = 26, the figure given to
    // CabecalhoListagem above; a sixth line would run past it.
    double y = 8;
    for (const auto& [rotulo, texto] : dados) {
        cabecalho.addText(QString::fromUtf8(rotulo), QRectF(32, y, 22, 3.6)).font = FonteListagem(8, true);
        Item& valor = cabecalho.addText(texto, QRectF(54, y, w - 54, 3.6));
        valor.font = FonteListagem(8);
        valor.shrinkToFit = true;
        y += 3.6;
    }

    static const ColunaListagem colunas[] = {
        {"Conc.", "CONCILIADO", 8},          {"Data", "DATA", 15, false, true}, {"Tipo", "CODIGO_TIPO_BAIXA", 8},
        {"Moeda", "CIFRA", 10},              {"Bruto", "VALOR_BRUTO", 17, true}, {"Acréscimos", "ACRESCIMOS", 16, true},
        {"Descontos", "DESCONTOS", 16, true}, {"Líquido", "VALOR_LIQUIDO", 17, true}, {"Banco", "CODIGO_BANCO", 10},
        {"Agência", "CODIGO_AGENCIA", 12},   {"Conta", "NUMERO_CONTA", 16},    {"Documento", "DOCUMENTO", 0},
        {"Usuário", "USUARIO", 20}};
    ColunasListagem(r.columnHeader(), r.detail(), colunas, std::size(colunas));
    // Amounts as the history prints them, negatives with their sign.
    for (const std::unique_ptr<Item>& item : r.detail().items())
        if (item->kind == cg::report::ItemKind::Field && item->format && item->field != QLatin1String("DATA"))
            item->format = [formato](const QVariant& v) { return v.isNull() ? QString() : cg::formatFloat(formato, v.toDouble()); };

    // The summary: the title's amounts, then its lines one under the other, none left empty.
    const auto valorDe = [&](const QString& campo) {
        // The open amount is a column of the payments, while the other fields are looked up in the
        // summary. Without a row or without the field the line prints zero.
        cg::Query& q = campo == QLatin1String("VALOR_ABERTO") ? baixas : resumo;
        const cg::Field* f = q.Active() && !q.IsEmpty() ? q.FindField(campo) : nullptr;
        return f ? f->AsFloat() : 0.0;
    };
    QList<std::pair<QString, double>> resumoLinhas{{QStringLiteral("Original"), c.valor},
                                                   {QStringLiteral("Atualizado"), c.atualizado}};
    for (const LinhaResumo& l : linhas)
        resumoLinhas.append({l.legenda, valorDe(l.campo)});
    Band& total = r.summary();
    // The height grows with the lines: with three entries in `linhas` there are five, so 2 + 4.2 ×
    // 5 = 23. The last one starts at 1.5 + 4 × 4.2 = 18.3 and ends at 22.3, inside the band.
    total.height = 2 + 4.2 * double(resumoLinhas.size());
    total.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    y = 1.5;
    for (const auto& [legenda, v] : resumoLinhas) {
        // Both columns hang from the right margin: the caption runs from w - 80 to w - 35, and the
        // amount from there to w.
        total.addText(legenda, QRectF(w - 80, y, 45, 4)).font = FonteListagem(8, true);
        Item& numero = total.addText(cg::formatFloat(formato, v), QRectF(w - 35, y, 35, 4));
        numero.font = FonteListagem(8);
        numero.alignment = Qt::AlignRight | Qt::AlignVCenter;
        y += 4.2;
    }

    Band& rodape = r.pageFooter();
    rodape.height = 6;
    rodape.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    rodape.addText(QStringLiteral("TORVA - Sistemas Corporativos (RB)"), QRectF(0, 1, 60, 4.5)).font = FonteListagem(7);
    Item& emissao = rodape.addSysData(SysData::DateTime, QRectF(62, 1, 50, 4.5), QStringLiteral("Emissão : "));
    emissao.font = FonteListagem(7);
    // In this pattern mm is the month and nn the minutes.
    emissao.format = [](const QVariant& v) { return cg::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), v.toDateTime()); };
    // This item ends at w - 18, exactly where the page count starts, so the two read as one text,
    // such as "Página 1 de 3".
    rodape.addSysData(SysData::PageNumber, QRectF(w - 40, 1, 22, 4.5), QStringLiteral("Página ")).font = FonteListagem(7);
    rodape.addSysData(SysData::PageCount, QRectF(w - 18, 1, 18, 4.5), QStringLiteral("de ")).font = FonteListagem(7);
}
