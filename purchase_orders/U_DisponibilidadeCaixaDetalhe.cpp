/*
 * Shows the cash available for purchases day by day, from a base date, for one company. The
 * constructor fixes the company and starts the date at the server's day; B_LocalizaClick passes
 * both to the query and opens it. Changing the date only checks it: the rows on screen stay those
 * of the last search until the next one.
 */
#include "purchase_orders/U_DisponibilidadeCaixaDetalhe.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_OrdemCompraPagamento.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

TF_DisponibilidadeCaixaDetalhe::TF_DisponibilidadeCaixaDetalhe(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("TF_DisponibilidadeCaixaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Disponibilidade Caixa para os próximos 7 dias úteis"));
    Q_AlcadaCompraDiaria = ConsultaOrdemCompra(this, QStringLiteral("Q_AlcadaCompraDiaria"), SqlAlcadaCompraDiaria());
    // Formats belong to the fields of an open query, so they are applied after each opening.
    Q_AlcadaCompraDiaria->AfterOpen = [](cg::Query& q) { FormatosAlcadaCompraDiaria(q); };
    DS_AlcadaCompraDiaria = new cg::DataSource(this, Q_AlcadaCompraDiaria);
    DS_AlcadaCompraDiaria->setObjectName(QStringLiteral("DS_AlcadaCompraDiaria"));
    // Comes after the data source, which the form's data controls are bound to here, and before
    // any use of cxGrid1 or the date control.
    cg::setupFormPart<Ui_TF_DisponibilidadeCaixaDetalhe>(this);
    resize(860, 340);
    cxGrid1->setReadOnly(true);
    // One format for the footers, so the totals under the value columns read alike; every column
    // except DATA is summed.
    const QString soma = QStringLiteral("##,###,##0.00");
    cxGrid1->setColumns({{.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Data"), .width = 90},
                         {.fieldName = QStringLiteral("CAIXA_PREVISTO"), .caption = QStringLiteral("Caixa Previsto"), .width = 110,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma},
                         {.fieldName = QStringLiteral("VALOR_COMPRADO"), .caption = QStringLiteral("Valor Comprado"), .width = 110,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma},
                         {.fieldName = QStringLiteral("VALOR_FATURADO"), .caption = QStringLiteral("Valor Faturado"), .width = 110,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma},
                         {.fieldName = QStringLiteral("VALOR_TOTAL"), .caption = QStringLiteral("Total a Pagar"), .width = 110,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma},
                         {.fieldName = QStringLiteral("REALIZADO"), .caption = QStringLiteral("Realizado "), .width = 100,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma},
                         {.fieldName = QStringLiteral("CAIXA_DISPONIVEL"), .caption = QStringLiteral("Caixa Disponível"), .width = 120,
                          .footer = cg::FooterKind::Sum, .footerFormat = soma}});
    // Created for the session's company and the server's day.
    vCodigoEmpresa = EmpresaCorrente().toDouble();
    // The server's day is used because the date is later checked against the same clock; a
    // workstation with a wrong date would otherwise start from a day the check might refuse.
    cxDatalInicioVigencia->setDate(DataHoraServidor().date());
    cg::on(cxDatalInicioVigencia, &QDateEdit::editingFinished, this, [this] { cxDatalInicioVigenciaPropertiesEditValueChanged(); });
}

void TF_DisponibilidadeCaixaDetalhe::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    // The query is closed so that the new parameters take effect: opening it again reads the rows
    // for the company and date as they are now.
    Q_AlcadaCompraDiaria->Close();
    Q_AlcadaCompraDiaria->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(vCodigoEmpresa);
    Q_AlcadaCompraDiaria->ParamByName(QStringLiteral("data_base")).setAsDate(cxDatalInicioVigencia->date());
    Q_AlcadaCompraDiaria->Open();
}

void TF_DisponibilidadeCaixaDetalhe::cxDatalInicioVigenciaPropertiesEditValueChanged()
{
    // Asked again at each change, so a window left open past midnight compares with the new day.
    const QDate hoje = DataHoraServidor().date();
    if (const std::optional<cg::Refusal> r = VerificaDataBase(cxDatalInicioVigencia->date(), hoje)) {
        // The date goes back to today before the message appears, so the refused one is gone while
        // the user reads it. setDate does not emit editingFinished, so this does not call the
        // method again.
        cxDatalInicioVigencia->setDate(hoje);
        cg::showRefusal(*r, this);
    }
}
