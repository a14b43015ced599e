#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

TF_OrdemCompraAlteraEscalaAbate::TF_OrdemCompraAlteraEscalaAbate(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"));
    setWindowTitle(QStringLiteral("Altera Escala de Abate"));
    MainTable = ConsultaOrdemCompra(this, QStringLiteral("MainTable"), SqlEscalaDia());
    DS_Escala = new cg::DataSource(this, MainTable);
    DS_Escala->setObjectName(QStringLiteral("DS_Escala"));
    cg::setupFormPart<Ui_TF_OrdemCompraAlteraEscalaAbate>(this);
    resize(920, 440);
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setColumns({{.fieldName = QStringLiteral("SEQUENCIA"), .caption = QStringLiteral("Sequência"), .width = 70},
                         {.fieldName = QStringLiteral("NUMERO_LOTE"), .caption = QStringLiteral("Lote"), .width = 50},
                         {.fieldName = QStringLiteral("CURRAL"), .caption = QStringLiteral("Curral"), .width = 80},
                         {.fieldName = QStringLiteral("ID_ORDEM_COMPRA_GADO"), .caption = QStringLiteral("O. Compra"), .width = 70},
                         {.fieldName = QStringLiteral("PECUARISTA"), .caption = QStringLiteral("Pecuarista"), .width = 200},
                         {.fieldName = QStringLiteral("ESPECIE"), .caption = QStringLiteral("Espécie"), .width = 150},
                         {.fieldName = QStringLiteral("QUANTIDADE_PREVISTA"), .caption = QStringLiteral("Qtd. Prevista"), .width = 90,
                          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0")},
                         {.fieldName = QStringLiteral("QUANTIDADE"), .caption = QStringLiteral("Quantidade"), .width = 80,
                          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0")}});
    AjustaLarguraBotao(btnNovo);
    AjustaLarguraBotao(btnExclui);
    AjustaLarguraBotao(SpeedButton3);
    AjustaLarguraBotao(SpeedButton1);
    cg::on(btnNovo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
    cg::on(btnExclui, &QToolButton::clicked, this, [this] { B_ExcluiClick(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TF_OrdemCompraAlteraEscalaAbate::FormShow()
{
    TF_Single_Form5::FormShow();
    AdrockDateTimeEdit1->setDate(dia.data);
    AdrockDateTimeEdit1->setEnabled(false);
    DBLookupComboBox1->setText(descricaoLinha);
    B_LocalizaClick();
    if (idLoteSelecionado)
        Reposiciona_Registro(idLoteSelecionado);
}

qint64 TF_OrdemCompraAlteraEscalaAbate::loteAtual() const
{
    return MainTable->Active() && !MainTable->IsEmpty() ? MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger() : 0;
}

void TF_OrdemCompraAlteraEscalaAbate::B_LocalizaClick()
{
    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(dia.data);
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(dia.codigoEmpresa);
    MainTable->ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(dia.idLinhaProducao);
    MainTable->Open();
    exportada_ = EscalaExportada(dia);
    AtivaBotoes();
}

void TF_OrdemCompraAlteraEscalaAbate::AtivaBotoes()
{
    const bool move = !exportada_ && MoverHabilitado(dia);
    btnNovo->setEnabled(!exportada_);
    btnExclui->setEnabled(!exportada_ && loteAtual() != 0);
    SpeedButton1->setEnabled(move);
    SpeedButton3->setEnabled(move);
}

void TF_OrdemCompraAlteraEscalaAbate::Reposiciona_Registro(qint64 idLote)
{
    B_LocalizaClick();
    MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), double(idLote));
}

void TF_OrdemCompraAlteraEscalaAbate::B_NovoClick()
{
    const ResultadoNovoLote r = NovoLoteEscala(dia, idOrdem);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    Reposiciona_Registro(r.idLote);
}

void TF_OrdemCompraAlteraEscalaAbate::B_ExcluiClick()
{
    if (auto recusa = ExcluiLoteEscala(loteAtual()))
        cg::showRefusal(*recusa, this);
    B_LocalizaClick();
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton3Click()
{
    const qint64 lote = loteAtual();
    MoveLoteEscala(dia, lote, true);
    Reposiciona_Registro(lote);
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton1Click()
{
    const qint64 lote = loteAtual();
    MoveLoteEscala(dia, lote, false);
    Reposiciona_Registro(lote);
}
