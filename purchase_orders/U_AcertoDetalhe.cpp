/*
 * Shows one settlement and manages its payment lines through a dialog made for each action. The
 * lines live in Q_FormaPagamento, which is read for the ID_ACERTO of MainTable's current row when
 * the window is shown and again after each line action. acaoLinha copies what the dialog needs
 * from the settlement, runs it on the shared lines query and then refreshes the grid.
 */
#include "purchase_orders/U_AcertoDetalhe.h"

#include "platform/db/UpdateSQL.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_AcertoDetalheItem.h"
#include "purchase_orders/core/U_AcertoCore.h"

// The query and its data source are made before setupFormPart, which binds the form's data
// controls to the window's data sources.
TF_AcertoDetalhe::TF_AcertoDetalhe(cg::Query& acertos, QWidget* parent) : TF_DetailGrid5(acertos, parent)
{
    setObjectName(QStringLiteral("TF_AcertoDetalhe"));
    setWindowTitle(QStringLiteral("Acerto"));
    Q_FormaPagamento = new cg::Query(this);
    Q_FormaPagamento->setObjectName(QStringLiteral("Q_FormaPagamento"));
    Q_FormaPagamento->setDatabaseName(QStringLiteral("Data_Base"));
    Q_FormaPagamento->SQL().setLines(SqlFormasPagamentoAcerto());
    PreparaAtualizacaoFormaPagamentoAcerto(Upd_FormaPagamento);
    Q_FormaPagamento->setCachedUpdates(true);
    Q_FormaPagamento->setUpdateObject(&Upd_FormaPagamento);
    // A new line belongs to the settlement shown and is in situation 'C', with its own key.
    Q_FormaPagamento->OnNewRecord = [this](cg::Query& q) {
        // The settlement is read when the line is created, so the line follows the row MainTable
        // stands on at that moment.
        NovaFormaPagamentoAcerto(q, MainTable->FieldByName(QStringLiteral("ID_ACERTO")).AsFloat());
    };
    Q_FormaPagamento->AfterOpen = [](cg::Query& q) { FormatosFormasPagamentoAcerto(q); };
    DS_FormaPagamento = new cg::DataSource(this, Q_FormaPagamento);
    DS_FormaPagamento->setObjectName(QStringLiteral("DS_FormaPagamento"));

    cg::setupFormPart<Ui_TF_AcertoDetalhe>(this);
    resize(660, 520);
    B_Novo->hide();
    Novo1->setVisible(false);
    grdFormaPagamento->setColumns(
        {{.fieldName = QStringLiteral("Forma Pagamento"), .caption = QStringLiteral("Forma"), .width = 180},
         {.fieldName = QStringLiteral("Especie Titulo"), .caption = QStringLiteral("Espécie"), .width = 70},
         {.fieldName = QStringLiteral("PERCENTAGEM"), .caption = QStringLiteral("Porcentagem"), .width = 90},
         {.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Vencimento"), .width = 90},
         {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 110}});
    // Lines change through the dialog, which derives due date, value and commitment; typing in the
    // grid would go round that.
    grdFormaPagamento->setReadOnly(true);
    FirstTabField = grdFormaPagamento;
    cg::on(btnIncluiFormaPagamento, &QToolButton::clicked, this, [this] { acaoLinha(AcaoLinha::Inclui); });
    cg::on(btnAlteraFormaPagamento, &QToolButton::clicked, this, [this] { acaoLinha(AcaoLinha::Altera); });
    cg::on(btnExcluiFormaPagamento, &QToolButton::clicked, this, [this] { acaoLinha(AcaoLinha::Exclui); });
    cg::on(grdFormaPagamento, &QAbstractItemView::doubleClicked, this, [this] { acaoLinha(AcaoLinha::Altera); });
}

// The query is a child of the window and is deleted after this class's own part is gone. Its
// handlers are cleared first, as OnNewRecord uses the window.
TF_AcertoDetalhe::~TF_AcertoDetalhe()
{
    Q_FormaPagamento->OnNewRecord = nullptr;
    Q_FormaPagamento->AfterOpen = nullptr;
}

void TF_AcertoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    AtivaFormasPagamento();
}

// Closed first so that opening runs the query again with the current ID_ACERTO, both for another
// settlement and for lines just changed.
void TF_AcertoDetalhe::AtivaFormasPagamento()
{
    Q_FormaPagamento->Close();
    Q_FormaPagamento->ParamByName(QStringLiteral("ID_ACERTO")).setAsFloat(MainTable->FieldByName(QStringLiteral("ID_ACERTO")).AsFloat());
    Q_FormaPagamento->Open();
}

void TF_AcertoDetalhe::acaoLinha(AcaoLinha acao)
{
    // The button's state stands for the whole window being editable. The test is needed here
    // because a double click on the grid arrives without passing through a button.
    if (!btnIncluiFormaPagamento->isEnabled())
        return;
    // Altering and deleting need a current line; including also works on an empty list.
    if (acao != AcaoLinha::Inclui && (!Q_FormaPagamento->Active() || Q_FormaPagamento->IsEmpty()))
        return;
    // Filled by position, so the order must match the fields of ContextoLinhaAcerto. The values
    // are copies, which the dialog keeps whatever happens to the settlement's row.
    const ContextoLinhaAcerto contexto{
        MainTable->FieldByName(QStringLiteral("ID_ACERTO")).AsFloat(),
        MainTable->FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(),
        MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(),
        MainTable->FieldByName(QStringLiteral("COMPRA_TRANSFERENCIA")).AsInteger() != 0,
    };
    // However the dialog ends, it goes, the lines are read again and the settlement stays in edit.
    struct Fim {
        TF_AcertoDetalhe& janela;
        ~Fim()
        {
            janela.AtivaFormasPagamento();
            // A settlement already in edit is left as it is; one in browse is put back in edit.
            if (janela.MainTable->State() == cg::dsBrowse)
                janela.MainTable->Edit();
        }
    } fim{*this};
    auto linha = std::make_unique<TF_AcertoDetalheItem>(*Q_FormaPagamento, contexto, this);
    switch (acao) {
    case AcaoLinha::Inclui:
        linha->NovoRegistro(*Q_FormaPagamento);
        break;
    case AcaoLinha::Altera:
        linha->AlteraRegistro(*Q_FormaPagamento);
        break;
    case AcaoLinha::Exclui: {
        // ExcluiRegistro takes this variable for its answer; nothing here depends on it, since the
        // lines are read again in any case.
        int resposta = 0;
        linha->ExcluiRegistro(*Q_FormaPagamento, true, resposta);
        break;
    }
    }
}
