#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Extenso.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolBar.h"

namespace {

using cg::report::Band;
using cg::report::Item;

const QString kMoeda = QStringLiteral("#,0.00;-#,0.00");
constexpr double kLargura = 190;   // A4 portrait between 10 mm margins
constexpr double kVia = 136;       // height of one copy; two share a page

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

Item& campo(Band& b, const QString& nome, double x, double y, double w, double h = 4.5, bool negrito = false)
{
    Item& i = b.addField(nome, QRectF(x, y, w, h));
    i.font = fonte(8, negrito);
    i.shrinkToFit = true;
    return i;
}

Item& dinamico(Band& b, const QString& nome, double x, double y, double w, double h = 4.5, bool negrito = false)
{
    Item& i = rotulo(b, QString(), x, y, w, h, negrito);
    i.name = nome;
    return i;
}

// Sets the text of every item of that name in the band (both copies).
void define(Band& b, const QString& nome, const QString& t)
{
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
    Q_Pagamento = consultaTitulos(this, QStringLiteral("Q_Pagamento"), SqlPagamento());
    Q_FormaPagamento = consultaTitulos(this, QStringLiteral("Q_FormaPagamento"), SqlFormaPagamento());
    Q_HistoricoPagamento = consultaTitulos(this, QStringLiteral("Q_HistoricoPagamento"), SqlHistoricoPagamento());
    Q_Recibo_layoutA = consultaTitulos(this, QStringLiteral("Q_Recibo_layoutA"), SqlReciboLayoutA());
    v_lista_valor_liquidado = QStringLiteral("N");
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

void TF_Titulo_Pagar_DataPagamento::B_OKClick()
{
    if (data_pagamento->text().remove(u'/').trimmed().isEmpty()) {
        data_pagamento->setFocus();
        cg::fail(QStringLiteral("Informe uma data válida !"), this);
    }
    confirmado_ = true;
    setModalResult(QDialog::Accepted);
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick()
{
    confirmado_ = false;
    TFilter::B_CancelaClick();
}

std::optional<QDate> TF_Titulo_Pagar_DataPagamento::dataDoRecibo() const
{
    const std::optional<QDate> digitada = cg::tryStrToDate(data_pagamento->text().trimmed());
    return digitada ? DataDoRecibo(*digitada, QDate::currentDate()) : std::nullopt;
}

void TF_Titulo_Pagar_DataPagamento::abreRecibo()
{
    Q_Recibo->Close();
    if (const std::optional<QDate> data = dataDoRecibo())
        Q_Recibo->ParamByName(QStringLiteral("data")).setAsDate(*data);
    else
        Q_Recibo->ParamByName(QStringLiteral("data")).Clear();
    Q_Recibo->Open();
}

bool TF_Titulo_Pagar_DataPagamento::preparaRecibos(const Selecao& selecao, LayoutRecibo layout)
{
    LimpaClausulaIn(0);
    for (qint64 chave : selecao.chaves)
        InsereClausulaIn(0, double(chave));
    for (cg::Query* q : {Q_Empresa_Report, Q_Firma}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(selecao.empresa);
        q->Open();
    }
    if (layout == LayoutRecibo::C || layout == LayoutRecibo::D) {
        const DataPagamentoRecibo ultima = UltimaDataPagamento(selecao.chaveCorrente);
        if (ultima.recusa) {
            cg::showMessage(ultima.recusa->text, ultima.recusa->kind, QMessageBox::Ok, this);
            return false;
        }
        data_pagamento->setText(cg::dateToStr(ultima.data));
        confirmado_ = false;
        ShowModal();
        if (!confirmado_)
            return false;
    }
    if (layout == LayoutRecibo::Padrao) {
        Q_Recibo_layoutA->Close();
        Q_Recibo_layoutA->Open();
        return true;
    }
    abreRecibo();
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
    const LayoutRecibo layout = LeLayoutRecibo();
    if (!preparaRecibos(selecao, layout))
        return std::nullopt;
    std::unique_ptr<cg::report::Report> relatorio = montaRecibo(layout);
    return relatorio->generate();
}

void TF_Titulo_Pagar_DataPagamento::Recibos(const Selecao& selecao, QWidget* owner)
{
    const LayoutRecibo layout = LeLayoutRecibo();
    if (!preparaRecibos(selecao, layout))
        return;
    std::unique_ptr<cg::report::Report> relatorio = montaRecibo(layout);
    TF_Preview preview(owner);
    preview.Execute(*relatorio);
}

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
            i.format = [](const QVariant& x) { return moeda(x.toDouble()); };
            y += 5;
        }
        campo(d, QStringLiteral("RECEBEMOS_DE"), 0, 38, kLargura, 5, true);
        rotulo(d, QStringLiteral("A Importância de :"), 0, 45, 30);
        Item& extenso = campo(d, QStringLiteral("VALOR"), 30, 45, 160, 10);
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

    fonte_ = std::make_unique<cg::report::QueryRowSource>(*Q_Recibo);
    r->setRowSource(fonte_.get());
    const bool diaDePagamento = layout == LayoutRecibo::C || layout == LayoutRecibo::D;
    const int vias = layout == LayoutRecibo::D ? 1 : 2;
    d.height = 2 * kVia;
    d.pageBreakAfter = true;
    const QString declaracao = layout == LayoutRecibo::F
                                   ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                                   : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma ");
    const int linhasFormas = layout == LayoutRecibo::D ? 14 : 4;

    for (int via = 0; via < vias; ++via) {
        const double t = via * kVia;
        // The company block.
        if (!logo.isNull())
            d.addImage(logo, QRectF(0, t, 28, 18));
        rotulo(d, QStringLiteral("Empresa"), 30, t, 16, 4.5, true);
        rotulo(d, empresa, 46, t, 90, 4.5, true);
        rotulo(d, layout == LayoutRecibo::F ? QStringLiteral("Endereço") : QStringLiteral("Filial"), 30, t + 4.5, 16);
        rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("Filial")), 46, t + 4.5, 90);
        rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("Endereço")), 46, t + 9, 90);
        rotulo(d, QStringLiteral("Fone/Fax"), 30, t + 13.5, 16);
        rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("FAX")), 46, t + 13.5, 40);
        if (layout == LayoutRecibo::F) {
            rotulo(d, QStringLiteral("Inscrição Estadual"), 30, t + 18, 28);
            rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("INSCRICAO_ESTADUAL_FORMATADO")), 58, t + 18, 30);
            rotulo(d, QStringLiteral("CNPJ"), 90, t + 18, 10);
            rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("CGC_FORMATADO")), 100, t + 18, 40);
        } else {
            rotulo(d, QStringLiteral("Inscr. Est."), 30, t + 18, 16);
            rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("INSCRICAO_ESTADUAL")), 46, t + 18, 40);
            rotulo(d, QStringLiteral("CNPJ"), 90, t + 18, 10);
            rotulo(d, texto(*Q_Empresa_Report, QStringLiteral("CGC")), 100, t + 18, 40);
        }
        rotulo(d, QStringLiteral("  Recibo"), 140, t, 50, 8, true, 16);
        rotulo(d, QStringLiteral("Valor Recebido"), 140, t + 10, 50, 4.5, true);
        rotulo(d, QStringLiteral("R$"), 140, t + 15, 8, 6, true);
        Item& recebido = dinamico(d, QStringLiteral("valor_pago"), 148, t + 15, 42, 6, true);
        recebido.alignment = Qt::AlignRight | Qt::AlignVCenter;
        recebido.frame = true;
        d.addLine(QPointF(0, t + 24), QPointF(kLargura, t + 24), 0.3);

        // The declaration.
        rotulo(d, declaracao + firma, 0, t + 26, kLargura, 5).wordWrap = true;
        rotulo(d, QStringLiteral("a importância líquida de R$"), 0, t + 31, 42);
        dinamico(d, QStringLiteral("valor_pago"), 42, t + 31, 30, 4.5, true);
        Item& extenso = dinamico(d, QStringLiteral("extenso"), 0, t + 35.5, kLargura, 9);
        extenso.wordWrap = true;
        if (diaDePagamento)
            dinamico(d, QStringLiteral("texto_pagamento"), 0, t + 45, kLargura);
        else
            rotulo(d, QStringLiteral("referente ao pagamento do(s):"), 0, t + 45, kLargura);
        rotulo(d, QStringLiteral("Título(s):"), 0, t + 50, 24, 4.5, true);
        campo(d, QStringLiteral("NUMERO_TITULO"), 24, t + 50, 166, 4.5);
        rotulo(d, layout == LayoutRecibo::F ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), 0,
               t + 55, 24, 4.5, true);
        campo(d, QStringLiteral("EMISSAO"), 24, t + 55, 166, 4.5);
        double y = t + 60;
        if (layout == LayoutRecibo::E) {
            rotulo(d, QStringLiteral("Vencimento(s):"), 0, y, 24, 4.5, true);
            campo(d, QStringLiteral("VENCIMENTO"), 24, y, 166, 4.5);
            y += 5;
        }
        if (layout == LayoutRecibo::F || diaDePagamento) {
            rotulo(d, layout == LayoutRecibo::F ? QStringLiteral("Através das formas de Pagamento:")
                                                : QStringLiteral("Através das formas de pagamento:"),
                   0, y, kLargura, 4.5, true);
            y += 4.5;
            for (int l = 0; l < linhasFormas; ++l, y += 4)
                dinamico(d, QStringLiteral("forma_%1").arg(l), 4, y, 186, 4).font = fonte(7);
        }
        if (layout == LayoutRecibo::F) {
            rotulo(d, QStringLiteral("Observação:"), 0, y, 24, 4.5, true);
            campo(d, QStringLiteral("OBSERVACAO"), 24, y, 166, 4.5);
            y += 5;
        }
        if (layout == LayoutRecibo::C) {
            rotulo(d, QStringLiteral("Observações:"), 0, y, kLargura, 4.5, true);
            y += 4.5;
            for (int l = 0; l < 4; ++l, y += 4) {
                Item& numero = dinamico(d, QStringLiteral("obs_titulo_%1").arg(l), 0, y, 40, 4);
                numero.alignment = Qt::AlignRight | Qt::AlignVCenter;
                numero.font = fonte(7);
                dinamico(d, QStringLiteral("obs_%1").arg(l), 42, y, 148, 4).font = fonte(7);
            }
        }
        const double fim = t + (vias == 1 ? 2 * kVia : kVia);
        Item& frase = layout == LayoutRecibo::F
                          ? dinamico(d, QStringLiteral("fechamento"), 0, fim - 48, kLargura, 9)
                          : rotulo(d, FechamentoReciboF(true), 0, fim - 48, kLargura, 9);
        frase.wordWrap = true;
        Item& local = campo(d, QStringLiteral("ATUAL_EMISSAO"), 0, fim - 38, kLargura);
        const QString cidadeRecibo =
            layout == LayoutRecibo::F ? texto(*Q_Empresa_Report, QStringLiteral("CIDADE_UF")) : cidade;
        local.format = [cidadeRecibo](const QVariant& x) { return cidadeRecibo + QStringLiteral(", ") + x.toString(); };
        d.addLine(QPointF(95, fim - 27), QPointF(kLargura, fim - 27));
        rotulo(d, QStringLiteral("Assinatura"), 95, fim - 26.5, 95).alignment = Qt::AlignCenter;
        const struct {
            const char* rotulo;
            const char* campo;
        } favorecido[] = {{"Nome", "RAZAO_SOCIAL_FORNECEDOR"},
                          {"Endereço", "ENDERECO_FORNECEDOR"},
                          {"Cidade", "CIDADE_FORNECEDOR"},
                          {"CPF/CNPJ:", "CGC"}};
        double yf = fim - 21;
        for (const auto& f : favorecido) {
            rotulo(d, QString::fromUtf8(f.rotulo), 0, yf, 18, 4.5, true);
            campo(d, QString::fromLatin1(f.campo), 18, yf, 120);
            yf += 4.5;
        }
        rotulo(d, via == 0 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 160, fim - 6, 30).alignment =
            Qt::AlignRight | Qt::AlignVCenter;
        if (via == 0 && vias == 2)
            d.addLine(QPointF(0, kVia - 2), QPointF(kLargura, kVia - 2), 0.1);
    }

    // Before each payee's receipt: its own paid value (the words spell it), payment forms and, for
    // the day's receipts, the day's total and wording.
    cg::report::Report* relatorio = r.get();
    d.beforePrint = [this, relatorio, layout, diaDePagamento, linhasFormas](Band& b) {
        const qint64 favorecido = relatorio->value(QStringLiteral("CODIGO_FORNECEDOR")).toLongLong();
        Q_Pagamento->Close();
        Q_Pagamento->ParamByName(QStringLiteral("codigo_fornecedor")).setAsInteger(favorecido);
        Q_Pagamento->Open();
        double valor = Q_Pagamento->Fields(0).AsFloat();
        QStringList formas;
        if (diaDePagamento) {
            v_valor_titulo = 0;
            Q_HistoricoPagamento->Close();
            Q_HistoricoPagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsInteger(favorecido);
            const std::optional<QDate> data = dataDoRecibo();
            if (data)
                Q_HistoricoPagamento->ParamByName(QStringLiteral("Data")).setAsDate(*data);
            else
                Q_HistoricoPagamento->ParamByName(QStringLiteral("Data")).Clear();
            Q_HistoricoPagamento->Open();
            QString wording;
            if (!Q_HistoricoPagamento->IsEmpty()) {
                v_valor_titulo = Q_HistoricoPagamento->FieldByName(QStringLiteral("total_valor_liquido")).AsFloat();
                wording = TextoPagamentoRecibo(Q_HistoricoPagamento->FieldByName(QStringLiteral("qtd_baixas")).AsInteger(),
                                               Q_HistoricoPagamento->FieldByName(QStringLiteral("Data_Baixa")).AsDate(),
                                               Q_HistoricoPagamento->FieldByName(QStringLiteral("Data_Pagamento")).AsDate());
            }
            valor = v_valor_titulo;
            define(b, QStringLiteral("texto_pagamento"), wording);
            QStringList observacoes, titulos;
            QString tituloAnterior;
            for (Q_HistoricoPagamento->First(); !Q_HistoricoPagamento->Eof(); Q_HistoricoPagamento->Next()) {
                formas << Q_HistoricoPagamento->FieldByName(QStringLiteral("DESCRICAO")).AsString();
                const QString obs = Q_HistoricoPagamento->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
                if (obs.isEmpty() || observacoes.size() == 4)
                    continue;
                const QString numero = Q_HistoricoPagamento->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
                titulos << (numero != tituloAnterior ? numero : QStringLiteral(" "));
                tituloAnterior = numero;
                observacoes << obs;
            }
            for (int l = 0; l < 4; ++l) {
                define(b, QStringLiteral("obs_%1").arg(l), observacoes.value(l));
                define(b, QStringLiteral("obs_titulo_%1").arg(l), titulos.value(l));
            }
        } else if (layout == LayoutRecibo::F) {
            Q_FormaPagamento->Close();
            Q_FormaPagamento->ParamByName(QStringLiteral("codigo_fornecedor")).setAsInteger(favorecido);
            Q_FormaPagamento->Open();
            for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
                formas << QStringList{Q_FormaPagamento->FieldByName(QStringLiteral("TIPO")).AsString(),
                                      Q_FormaPagamento->FieldByName(QStringLiteral("DOCUMENTO")).AsString(),
                                      Q_FormaPagamento->FieldByName(QStringLiteral("DATA")).AsString(),
                                      Q_FormaPagamento->FieldByName(QStringLiteral("VALOR")).AsString()}
                              .join(QStringLiteral("  "));
            define(b, QStringLiteral("fechamento"),
                   FechamentoReciboF(relatorio->value(QStringLiteral("BAIXA_LIQUIDADA")).toString() != QLatin1String("0")));
        }
        for (int l = 0; l < linhasFormas; ++l)
            define(b, QStringLiteral("forma_%1").arg(l), formas.value(l));
        const QString figura = diaDePagamento ? cg::formatFloat(QStringLiteral("#,##0.00"), valor) : moeda(valor);
        define(b, QStringLiteral("valor_pago"), figura);
        define(b, QStringLiteral("extenso"), QStringLiteral("(%1)").arg(cg::valorPorExtenso(valor)));
        return true;
    };
    return r;
}
