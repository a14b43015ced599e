/*
 * Lists the payment modalities of a title and passes adding, altering and deleting to a separate
 * window that edits the same query. Each opening of the rows also recalculates the title's wallet
 * value, meaning what the modalities have not yet taken, and decides whether a modality may be
 * added and the payee edited. The button actions therefore end by reopening the rows, which brings
 * grid, total and wallet up to date together. The title is saved before a new row is added,
 * because the row carries its key.
 */
#include "payables/U_Titulo_Pagar_DetalheModalidade.h"

#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/U_Titulo_Pagar_DetalheFavorecido.h"
#include "payables/core/CarteiraTitulo.h"
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/CustoTitulo.h"
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QMenu>

namespace {

cg::Field& campo(cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); }

// Gives the action its name and key and leaves it in the menu; the caller decides where the key is
// active.
QAction* acao(QMenu* menu, const QString& nome, const QString& texto, const QKeySequence& tecla)
{
    auto* a = menu->addAction(texto);
    a->setObjectName(nome);
    a->setShortcut(tecla);
    return a;
}

} // namespace

TF_Titulo_Pagar_DetalheModalidade::TF_Titulo_Pagar_DetalheModalidade(TF_Titulo_Pagar_Detalhe& detalhe) : detalhe_(detalhe)
{
    Q_Titulo_Modalidade = consultaTitulos(this, QStringLiteral("Q_Titulo_Modalidade"), SqlLeModalidades());
    // Created without a parent, so the destructor deletes it after detaching it from the query.
    Upd_Titulo_Modalidade = new cg::UpdateSQL;
    PreparaQueryModalidade(*Q_Titulo_Modalidade, *Upd_Titulo_Modalidade);
    // Both sources are created and named before setupUi and the binding, because the page's
    // controls are tied to them.
    DS_Titulo_Modalidade = new cg::DataSource(this, Q_Titulo_Modalidade);
    DS_Titulo_Modalidade->setObjectName(QStringLiteral("DS_Titulo_Modalidade"));
    DS_TituloPagar = new cg::DataSource(this, detalhe.MainTable);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    Q_Total_Modalidade = consultaTitulos(this, QStringLiteral("Q_Total_Modalidade"), SqlTotalModalidade());
    setupUi(this);
    cg::bindDataControls(this);
    DBGrid3->setColumns(
        {{.fieldName = QStringLiteral("CODIGO_BANCO_MODALIDADE"), .caption = QStringLiteral("Banco"), .width = 60},
         {.fieldName = QStringLiteral("MODALIDADE_PAGAMENTO"), .caption = QStringLiteral("Modalidade"), .width = 80},
         {.fieldName = QStringLiteral("DESCRICAO_MODALIDADE"), .caption = QStringLiteral("Descrição"), .width = 200},
         {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 100},
         {.fieldName = QStringLiteral("CODIGO_BANCO_FORNECEDOR"), .caption = QStringLiteral("Banco Fornecedor"), .width = 125},
         {.fieldName = QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), .caption = QStringLiteral("Agencia Fornecedor"), .width = 135},
         {.fieldName = QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), .caption = QStringLiteral("Dígito"), .width = 50},
         {.fieldName = QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), .caption = QStringLiteral("CC Fornecedor"), .width = 110},
         {.fieldName = QStringLiteral("DIGITO_CONTA_FORNECEDOR"), .caption = QStringLiteral("Dígito"), .width = 50}});
    // Rows are changed through the modality window, not typed into the grid.
    DBGrid3->setReadOnly(true);

    // The payment-modality window lives as long as the detail window and edits these rows.
    ContextoTituloModalidade contexto;
    contexto.Q_TituloPagar = detalhe.MainTable;
    contexto.DS_TituloPagar = DS_TituloPagar;
    F_Titulo_Pagar_Detalhe_Modalidade = new TF_Titulo_Pagar_Detalhe_Modalidade(*Q_Titulo_Modalidade, contexto, &detalhe);

    // Set before the first Abre, so that the first opening also calculates the wallet.
    Q_Titulo_Modalidade->AfterOpen = [this](cg::Query&) { Q_Titulo_ModalidadeAfterOpen(); };
    // The title's key is read at the moment of the insert, so a row always gets the title then
    // current.
    Q_Titulo_Modalidade->AfterInsert = [this](cg::Query& q) {
        PreencheNovaModalidade(q, campo(*detalhe_.MainTable, "SEQUENCIAL_TITULO_PAGAR").AsInteger());
    };

    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] { DBGrid3DblClick(); });
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Adiciona2 = acao(PopupMenu3, QStringLiteral("Adiciona2"), QStringLiteral("Ad&iciona"), QKeySequence(Qt::Key_Insert));
    Modifica2 = acao(PopupMenu3, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
    Exclui2 = acao(PopupMenu3, QStringLiteral("Exclui2"), QStringLiteral("Excl&ui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The keys act in the grid only; the window's own Ins and Enter stay elsewhere.
    for (QAction* a : {Adiciona2, Modifica2, Exclui2}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        // A widget shortcut works for the widgets the action was added to, so being in the menu
        // alone would not make the key work in the grid.
        DBGrid3->addAction(a);
    }
    cg::on(Adiciona2, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    cg::on(Modifica2, &QAction::triggered, this, [this] { SpeedButton2Click(); });
    cg::on(Exclui2, &QAction::triggered, this, [this] { SpeedButton3Click(); });
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu3->popup(DBGrid3->viewport()->mapToGlobal(p)); });
}

TF_Titulo_Pagar_DetalheModalidade::~TF_Titulo_Pagar_DetalheModalidade()
{
    // The modality window's sources follow these rows: it goes while they are there.
    delete F_Titulo_Pagar_Detalhe_Modalidade;
    // The hooks capture this page and are removed before the query is closed and its update object
    // detached; the update object is deleted last, when the query no longer refers to it.
    Q_Titulo_Modalidade->AfterOpen = nullptr;
    Q_Titulo_Modalidade->AfterInsert = nullptr;
    Q_Titulo_Modalidade->Close();
    Q_Titulo_Modalidade->setUpdateObject(nullptr);
    delete Upd_Titulo_Modalidade;
}

void TF_Titulo_Pagar_DetalheModalidade::Abre(qint64 titulo)
{
    // Set before the opening, because opening the query runs Q_Titulo_ModalidadeAfterOpen, which
    // stores the wallet under this key.
    titulo_ = titulo;
    Q_Titulo_Modalidade->Close();
    Q_Titulo_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
    Q_Titulo_Modalidade->Open();
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
    Q_Total_Modalidade->Open();
}

void TF_Titulo_Pagar_DetalheModalidade::reabre()
{
    Abre(campo(*detalhe_.MainTable, "SEQUENCIAL_TITULO_PAGAR").AsInteger());
}

// Leaves a title already in insert or edit as it is, and does nothing when the title's query is
// closed.
void TF_Titulo_Pagar_DetalheModalidade::editaTitulo()
{
    cg::Query& titulo = *detalhe_.MainTable;
    if (titulo.Active() && titulo.State() == cg::dsBrowse)
        titulo.Edit();
}

// Formats the amounts, then works out the wallet from the title's updated value, its payments and
// the modalities, and stores it if it changed. It runs within the opening of the query, so its
// effects follow every Abre.
void TF_Titulo_Pagar_DetalheModalidade::Q_Titulo_ModalidadeAfterOpen()
{
    cg::Query& q = *Q_Titulo_Modalidade;
    // FindField yields null for a column the statement does not bring, and that column is skipped.
    for (const char* c : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        if (cg::Field* f = q.FindField(QString::fromLatin1(c)))
            f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    cg::Query& titulo = *detalhe_.MainTable;
    // Without a title there is no value to share out, so the buttons and the wallet are left
    // alone.
    if (!titulo.Active() || titulo.IsEmpty())
        return;
    // What is left to give the modalities: the updated value less the payments made outside them.
    const double disponivel = detalhe_.ValorAtualizadoCalculado() - detalhe_.Baixas->TotalBaixasTitulo();
    // Stays unset when there are no rows, which CalculaCarteira can tell apart from rows adding up
    // to 0. With an updated value of 1000.00, payments of 200.00, 500.00 launched and 100.00
    // rejected, it receives 800.00 available and 400.00 launched.
    std::optional<double> lancado;
    if (!q.IsEmpty())
        lancado = campo(q, "VALOR_TOTAL_LANCADO").AsFloat() - campo(q, "VALOR_TOTAL_REJEITADO").AsFloat();
    const CarteiraTitulo carteira = CalculaCarteira(disponivel, lancado, !campo(titulo, "DATA_BAIXA").IsNull());
    SpeedButton1->setEnabled(carteira.adiciona);
    detalhe_.Favorecido->edtFavorecido->setEnabled(carteira.favorecido);
    detalhe_.Favorecido->btnFavorecido->setEnabled(carteira.favorecido);
    cg::Field& valorCarteira = campo(titulo, "VALOR_CARTEIRA");
    // The window computes it: never a change of the user's that the close asks about.
    valorCarteira.setReadOnly(true);
    // An unset wallet means nothing to write. An unchanged one stops here too, so reopening the
    // rows does not write to the database each time.
    if (!carteira.valorCarteira || !CarteiraMudou(valorCarteira.AsFloat(), *carteira.valorCarteira))
        return;
    // Only a changed wallet is written, and only it: a title being inserted takes it with its save,
    // a stored one gets its column alone (the user's other pending changes stay pending).
    if (titulo.State() != cg::dsInsert)
        GravaValorCarteira(titulo.database(), titulo_, *carteira.valorCarteira);
    if (titulo.State() == cg::dsBrowse) {
        // A title only shown is read again as stored, nothing put into edit.
        RecarregaTitulo(titulo);
        return;
    }
    // Reached in insert or edit. An edited title has just had its column stored and now takes the
    // same amount in its pending record, so the two agree; the net value is then calculated from
    // it.
    valorCarteira.setAsFloat(*carteira.valorCarteira);
    detalhe_.Calcula_Valor_Liquido();
}

// The button's state is tested here because the Ins action also calls this method. With the title
// in browse no row is added: the click puts the title into edit and reloads, and the next one
// adds.
void TF_Titulo_Pagar_DetalheModalidade::SpeedButton1Click()
{
    cg::Query& titulo = *detalhe_.MainTable;
    if (SpeedButton1->isEnabled() && (titulo.State() == cg::dsEdit || titulo.State() == cg::dsInsert)) {
        // The row's title must be stored first.
        detalhe_.Gravar();
        // The context is filled at each use, after the save, so the window sees the title's
        // present note. With no title list window open, utiliza_devolucao is passed as 0.
        ContextoTituloModalidade& c = F_Titulo_Pagar_Detalhe_Modalidade->Contexto;
        c.OBSERVACAO_PAGFOR = campo(titulo, "OBSERVACAO_PAGFOR").AsString();
        c.utiliza_devolucao = F_Titulo_Pagar ? F_Titulo_Pagar->utiliza_devolucao : 0;
        F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(*Q_Titulo_Modalidade);
    }
    // The save may have left the title in browse; it returns to edit before the rows are reopened,
    // so a changed wallet goes into the record being edited.
    editaTitulo();
    reabre();
}

void TF_Titulo_Pagar_DetalheModalidade::SpeedButton2Click()
{
    if (!Q_Titulo_Modalidade->Active() || Q_Titulo_Modalidade->IsEmpty())
        return;
    cg::Query& titulo = *detalhe_.MainTable;
    // Only a title still being inserted is saved first. The row's key is noted before the save and
    // located after it, so the chosen row is the one altered.
    if (titulo.State() == cg::dsInsert) {
        const qint64 linha = campo(*Q_Titulo_Modalidade, "ID_TITULO_PAGAR_MODALIDADE").AsInteger();
        detalhe_.Gravar();
        Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), linha);
    }
    ContextoTituloModalidade& c = F_Titulo_Pagar_Detalhe_Modalidade->Contexto;
    c.OBSERVACAO_PAGFOR = campo(titulo, "OBSERVACAO_PAGFOR").AsString();
    c.utiliza_devolucao = F_Titulo_Pagar ? F_Titulo_Pagar->utiliza_devolucao : 0;
    F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(*Q_Titulo_Modalidade);
    // Done whatever the window's outcome, since an altered amount changes both the total and the
    // wallet.
    reabre();
}

void TF_Titulo_Pagar_DetalheModalidade::SpeedButton3Click()
{
    if (!SpeedButton3->isEnabled())
        return;
    if (Q_Titulo_Modalidade->Active() && !Q_Titulo_Modalidade->IsEmpty())
        F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(*Q_Titulo_Modalidade);
    // Also reached when there was nothing to delete; a deleted row frees its amount, and the
    // reopening recalculates the wallet and the add button.
    reabre();
}

void TF_Titulo_Pagar_DetalheModalidade::DBGrid3DblClick()
{
    // The grid still takes double clicks while the button is disabled, and SpeedButton2Click does
    // not test the button itself, so it is tested here.
    if (SpeedButton2->isEnabled())
        SpeedButton2Click();
}
