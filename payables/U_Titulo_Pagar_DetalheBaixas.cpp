#include "payables/U_Titulo_Pagar_DetalheBaixas.h"

#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace {

const QString kMascara = QStringLiteral("##,###,##0.00");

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
    for (const auto& [campo, titulo] : colunas)
        grade.push_back({.fieldName = QString::fromLatin1(campo), .caption = QString::fromUtf8(titulo)});
    DBGrid1->setColumns(grade);
    DBGrid1->setReadOnly(true);
    // A reversal's generated line in red.
    DBGrid1->setRowTextColor([](const cg::GridRow& linha) {
        return linha.value(QStringLiteral("ESTORNO")).toInt() != 0 ? QColor(Qt::red) : QColor(Qt::black);
    });
    cg::on(b_imprimir, &QToolButton::clicked, this, [this] { b_imprimirClick(); });
}

void TF_Titulo_Pagar_DetalheBaixas::Abre(qint64 titulo, qint64 indice)
{
    titulo_ = titulo;
    const QDate hoje = DataHoraServidor().date();
    Q_Baixa->Close();
    Q_Baixa->SQL().setText(sql_baixa);
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).setAsInteger(titulo);
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).setAsDate(hoje);
    Q_Baixa->Open();
    b_imprimir->setEnabled(!Q_Baixa->IsEmpty());

    const MoedasResumo moedas = LeMoedasResumo(titulo, indice);
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial")).setAsInteger(titulo);
    for (const char* p : {"moeda_internacional1", "moeda_internacional2"}) {
        const QVariant v = LeConfiguracao(QString::fromLatin1(p));
        if (v.isNull())
            Q_Resumo->ParamByName(QString::fromLatin1(p)).Clear();
        else
            Q_Resumo->ParamByName(QString::fromLatin1(p)).setAsInteger(v.toLongLong());
    }
    Q_Resumo->Open();

    // The captions from their base texts, every opening.
    const LegendasResumo legendas = LegendasDoResumo(moedas);
    pnlNacional->setTitle(legendas.nacional);
    pnlEstrangeira->setTitle(legendas.estrangeira);
    pnlCotacao->setVisible(legendas.mostraEstrangeira);
    pnlEstrangeira->setVisible(legendas.mostraEstrangeira);
    lblLiquidado1E->setText(legendas.liquidado1);
    lblLiquidado2E->setText(legendas.liquidado2);
    for (QWidget* w : {static_cast<QWidget*>(lblLiquidado1E), static_cast<QWidget*>(lblValorLiquidado1E)})
        w->setVisible(legendas.mostraLiquidado1);
    for (QWidget* w : {static_cast<QWidget*>(lblLiquidado2E), static_cast<QWidget*>(lblValorLiquidado2E)})
        w->setVisible(legendas.mostraLiquidado2);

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
    const double total = ::TotalBaixasTitulo(*Q_Baixa, sql_baixa, titulo_, hoje);
    Q_Baixa->Close();
    Q_Baixa->SQL().setText(sql_baixa);
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).setAsInteger(titulo_);
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).setAsDate(hoje);
    Q_Baixa->Open();
    return total;
}

void TF_Titulo_Pagar_DetalheBaixas::b_imprimirClick()
{
    if (const auto recusa = VerificaImpressaoBaixas(Q_Baixa->Active() && !Q_Baixa->IsEmpty()))
        cg::showRefusal(*recusa, &detalhe_);
}
