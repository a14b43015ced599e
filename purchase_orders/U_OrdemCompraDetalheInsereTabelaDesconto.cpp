/*
 * Collects four numeric codes that narrow the discount rows to be copied. Leaving a code field
 * looks up its description, and the search button beside it lets the user pick the code from a
 * list and then runs that same lookup. Confirming packs the four codes with the order and company
 * fixed at construction and hands them to GeraTabelaDescontoFiltro, which asks its questions
 * through the dialog and reports progress back to the bar. The window closes once that routine
 * reports completion.
 */
#include "purchase_orders/U_OrdemCompraDetalheInsereTabelaDesconto.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"

#include <QEventLoop>

TF_OrdemCompraDetalheInsereTabelaDesconto::TF_OrdemCompraDetalheInsereTabelaDesconto(qint64 idOrdem, double codigoEmpresa,
                                                                                     QWidget* parent)
    : TF_Single_Form5(parent), idOrdem_(idOrdem), codigoEmpresa_(codigoEmpresa)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalheInsereTabelaDesconto"));
    setWindowTitle(QStringLiteral("Ordem Compra Inserir Tabela Desconto"));
    cg::setupFormPart<Ui_TF_OrdemCompraDetalheInsereTabelaDesconto>(this);
    resize(500, 260);
    // Each row ties a code field to its label, its button and its lookup table, so the loop below
    // can wire all four alike. The search buttons are connected one by one afterwards because
    // their queries differ.
    const struct {
        TNumEdit* edit;
        QLabel* rotulo;
        QToolButton* botao;
        const char* tabela;
    } filtros[] = {{nedtEspecie, lblEspecie, btnEspecie, "TORVA_PEC.ESPECIE_GADO"},
                   {nedtClassificacao, lblClassificacao, btnClassificacao, "TORVA_PEC.CLASSIFICACAO_PESAGEM"},
                   {nedtTipificacao, lblTipificacao, btnTipificacao, "TORVA_PEC.TIPIFICACAO_GADO"},
                   {nedtQualidade, lblQualidade, btnQualidade, "TORVA_PEC.QUALIDADE_CARCACA"}};
    for (const auto& f : filtros) {
        cg::bindF3(f.edit, f.botao);
        const QString tabela = QLatin1String(f.tabela);
        // The row is captured by value: the array is local to the constructor, and a captured
        // reference would dangle by the time the signal fires.
        cg::on(f.edit, &QLineEdit::editingFinished, this, [this, f, tabela] { saida(f.edit, f.rotulo, tabela); });
    }
    cg::on(btnEspecie, &QToolButton::clicked, this, [this] {
        pesquisa(nedtEspecie, SqlPesquisaEspecieDesconto(), [this] { saida(nedtEspecie, lblEspecie, QStringLiteral("TORVA_PEC.ESPECIE_GADO")); });
    });
    cg::on(btnClassificacao, &QToolButton::clicked, this, [this] {
        // The classification list is built from the company and the species, so the species has to
        // be filled first. The test reads the text and not the value, so a typed 0 counts as
        // filled while a blank field does not.
        if (nedtEspecie->text().trimmed().isEmpty()) {
            nedtEspecie->setFocus();
            cg::showRefusal(cg::Refusal::warning(QStringLiteral("É necessário informar a Espécie Gado!")), this);
        }
        pesquisa(nedtClassificacao, SqlPesquisaClassificacaoDesconto(codigoEmpresa_, nedtEspecie->Value()),
                 [this] { saida(nedtClassificacao, lblClassificacao, QStringLiteral("TORVA_PEC.CLASSIFICACAO_PESAGEM")); });
    });
    cg::on(btnTipificacao, &QToolButton::clicked, this, [this] {
        pesquisa(nedtTipificacao, SqlPesquisaTipificacaoDesconto(),
                 [this] { saida(nedtTipificacao, lblTipificacao, QStringLiteral("TORVA_PEC.TIPIFICACAO_GADO")); });
    });
    cg::on(btnQualidade, &QToolButton::clicked, this, [this] {
        pesquisa(nedtQualidade, SqlPesquisaQualidadeDesconto(),
                 [this] { saida(nedtQualidade, lblQualidade, QStringLiteral("TORVA_PEC.QUALIDADE_CARCACA")); });
    });
    cg::on(btnConfirma, &QToolButton::clicked, this, [this] { btnConfirmaClick(); });
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::FormShow()
{
    TF_Single_Form5::FormShow();
    if (nedtEspecie->isEnabled())
        nedtEspecie->setFocus();
    // The cast to an integer selects the padding form of arg: company 7 shows as "07 - " followed
    // by its name, company 12 as "12 - ". A name that is not found leaves just the code and the
    // dash.
    txtEmpresa->setText(QStringLiteral("%1 - %2").arg(qint64(codigoEmpresa_), 2, 10, QLatin1Char('0'))
                            .arg(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                            QStringLiteral("CODIGO_EMPRESA"), {}, codigoEmpresa_)
                                     .toString()));
    barraDeProgresso->setValue(0);
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::saida(TNumEdit* edit, QLabel* rotulo, const QString& tabela)
{
    // An empty description blanks the label and sends the focus back, so the user stays at a code
    // that has no match.
    const QString descricao = DescricaoFiltroDesconto(tabela, edit->Value());
    rotulo->setText(descricao);
    if (descricao.isEmpty())
        edit->setFocus();
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::pesquisa(TNumEdit* edit, const QString& sql, const std::function<void()>& saida)
{
    edit->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch);
    // A null choice leaves the field and its label as they were.
    if (escolha.isNull())
        return;
    edit->setValue(escolha.toDouble());
    // This is the callback parameter, which hides the member of the same name. It has to be called
    // by hand because setting a value in code does not emit editingFinished, and the label would
    // keep the previous description.
    saida();
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::btnConfirmaClick()
{
    cg::DialogQuestions perguntas(this);
    const FiltroTabelaDesconto filtro{idOrdem_, codigoEmpresa_, nedtEspecie->Value(), nedtClassificacao->Value(),
                                      nedtTipificacao->Value(), nedtQualidade->Value()};
    const ResultadoFiltroDesconto r = GeraTabelaDescontoFiltro(filtro, perguntas, [this](int feitos, int total) {
        // The maximum goes first so that the count falls within the new range: 150 of 300 would
        // not fit a bar that still ended at 100.
        barraDeProgresso->setMaximum(total);
        barraDeProgresso->setValue(feitos);
    });
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    // Without completion the window stays open with the codes still in it, ready for another
    // attempt.
    if (r.concluido)
        Close();
}
