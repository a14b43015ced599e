/*
 * Puts the cost lines of a title under the detail window's control: the buttons, menu and grid
 * lead to the line dialog, while hooks on the shared query fill each new line and check it before
 * it is posted or deleted. The dialog works on the same query objects as the window, so a line
 * posted there passes through these hooks. A title with an unsaved value is saved before its lines
 * are touched, because the lines carry its key and share out its value. Totals are refreshed after
 * a commit, on closing, and around inserts and deletes.
 */
#include "payables/U_Titulo_Pagar_DetalheCusto.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/core/CustoTitulo.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QAction>

namespace {

cg::Field& campo(cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); }

// Keeps NULL apart from zero: a stored 0 gives an optional holding 0, a NULL gives an empty one.
std::optional<qint64> opcional(const cg::Field& f)
{
    return f.IsNull() ? std::nullopt : std::optional<qint64>(f.AsInteger());
}

} // namespace

TF_Titulo_Pagar_DetalheCusto::TF_Titulo_Pagar_DetalheCusto(TF_Titulo_Pagar_Detalhe& detalhe) : QObject(&detalhe), d_(detalhe)
{
    // Built before the hooks are set, since antesDoPost reads the dialog's plano_contas_unificado.
    F_Custo = new TF_Titulo_Pagar_Detalhe_Custo(*d_.Q_Custo_Titulo_Pagar, *d_.Q_Total_Custo, *d_.MainTable, &d_);
    // The line written and committed: the totals, and the lines again from an entry invoice where
    // they are the invoice's.
    F_Custo->OnCommitted = [this] { d_.GeraCustoTituloPagar(); };
    F_Custo->AoFechar = [this] { d_.AtualizaTotaisCusto(); };

    cg::Query& custos = *d_.Q_Custo_Titulo_Pagar;
    custos.AfterInsert = [this](cg::Query&) { depoisDoInsert(); };
    custos.BeforePost = [this](cg::Query&) { antesDoPost(); };
    custos.BeforeDelete = [this](cg::Query&) { antesDoDelete(); };

    cg::on(d_.b_adiciona, &QToolButton::clicked, this, [this] { b_adicionaClick(); });
    cg::on(d_.b_modifica, &QToolButton::clicked, this, [this] { b_modificaClick(); });
    cg::on(d_.b_exclui, &QToolButton::clicked, this, [this] { b_excluiClick(); });
    // A double click reaches b_modificaClick without passing through the button, which is why that
    // method tests whether the button is enabled.
    cg::on(d_.DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { b_modificaClick(); });
    // The tab's and the grid's pop-up: the same three actions.
    d_.Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    d_.Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    d_.Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    cg::on(d_.Adiciona1, &QAction::triggered, this, [this] { b_adicionaClick(); });
    cg::on(d_.Modifica1, &QAction::triggered, this, [this] { b_modificaClick(); });
    cg::on(d_.Exclui1, &QAction::triggered, this, [this] { b_excluiClick(); });
    cg::on(d_.SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    cg::on(d_.SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    cg::bindF3(d_.Edit2, d_.SpeedButton4);
    // The signal below is emitted only under this policy. An item view reports the point in
    // viewport coordinates, so it is mapped from the viewport.
    d_.DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d_.DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { d_.PopupMenu2->popup(d_.DBGrid2->viewport()->mapToGlobal(p)); });
}

TF_Titulo_Pagar_DetalheCusto::~TF_Titulo_Pagar_DetalheCusto()
{
    // The dialog's sources follow the detail window's queries: it goes while they are there.
    delete F_Custo;
    cg::Query& custos = *d_.Q_Custo_Titulo_Pagar;
    // The hooks capture this object; left in place, a later insert, post or delete on the query
    // would call into a destroyed one.
    custos.AfterInsert = nullptr;
    custos.BeforePost = nullptr;
    custos.BeforeDelete = nullptr;
}

// The number is cast straight to OperacaoDistribuicao, so the values the callers pass must match
// that enumeration. Nothing is returned: the callers rely on showRefusal leaving the method when
// the operation is refused.
void TF_Titulo_Pagar_DetalheCusto::permissao(int operacao)
{
    if (const std::optional<cg::Refusal> recusa =
            VerificaPermissaoDistribuicao(static_cast<OperacaoDistribuicao>(operacao), campo(*d_.MainTable, "SITUACAO_APROVACAO").AsString(),
                                          campo(*d_.MainTable, "ORIGEM").AsString()))
        cg::showRefusal(*recusa, &d_);
}

// Compares the current value with the one held before the edit. Only VALOR counts here; changes
// pending in other fields do not make this true.
bool TF_Titulo_Pagar_DetalheCusto::valorAlterado() const
{
    const cg::Field& valor = campo(*d_.MainTable, "VALOR");
    return valor.Value() != valor.OldValue();
}

void TF_Titulo_Pagar_DetalheCusto::b_adicionaClick()
{
    permissao(0);
    cg::Query& titulo = *d_.MainTable;
    // A title in browse with VALOR unchanged opens no dialog: the click then at most puts the
    // title into edit, further down, and the next click adds the line.
    const bool salva = titulo.State() == cg::dsInsert || titulo.State() == cg::dsEdit || valorAlterado();
    if (salva) {
        // Saved before the dialog opens because the new line copies the title's key in
        // depoisDoInsert. If the save left the title in browse it goes back into edit, so the user
        // can keep working on it.
        d_.Gravar();
        if (titulo.State() == cg::dsBrowse)
            titulo.Edit();
        F_Custo->NovoRegistro(*d_.Q_Custo_Titulo_Pagar);
    }
    if (titulo.State() == cg::dsBrowse && d_.AtivaOuDesativa)
        titulo.Edit();
    d_.desabilita_origem_avulso();
}

void TF_Titulo_Pagar_DetalheCusto::b_modificaClick()
{
    permissao(1);
    if (!d_.b_modifica->isEnabled() || !d_.Q_Custo_Titulo_Pagar->Active() || d_.Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    cg::Query& titulo = *d_.MainTable;
    // A title merely in edit, with VALOR untouched, is not saved here. Otherwise the line's key is
    // noted before Gravar and located after it, so the dialog receives the line the user picked
    // even if the save moved the cursor.
    if (titulo.State() == cg::dsInsert || valorAlterado()) {
        const qint64 linha = campo(*d_.Q_Custo_Titulo_Pagar, "ID_CUSTO_TITULO_PAGAR").AsInteger();
        d_.Gravar();
        d_.Q_Custo_Titulo_Pagar->Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), linha);
        d_.Q_Custo_Titulo_Pagar->Edit();
    }
    F_Custo->AlteraRegistro(*d_.Q_Custo_Titulo_Pagar);
}

void TF_Titulo_Pagar_DetalheCusto::b_excluiClick()
{
    permissao(2);
    if (d_.Q_Custo_Titulo_Pagar->Active() && !d_.Q_Custo_Titulo_Pagar->IsEmpty())
        F_Custo->ExcluiRegistro(*d_.Q_Custo_Titulo_Pagar);
    // Whatever the answer, what is left to distribute is told.
    d_.AtualizaTotaisCusto();
    // The totals may have no row, and A_DISTRIBUIR is then not read. With 300.00 left of a 1000.00
    // title the call receives true, 300.00 and 1000.00; without a totals row it receives false, 0
    // and 1000.00.
    cg::Query& totais = *d_.Q_Total_Custo;
    const bool temLinhas = totais.Active() && !totais.IsEmpty();
    if (const std::optional<cg::Refusal> aviso =
            AvisoFaltaDistribuir(temLinhas, temLinhas ? campo(totais, "A_DISTRIBUIR").AsFloat() : 0,
                                 campo(*d_.MainTable, "VALOR").AsFloat()))
        cg::showMessage(aviso->text, aviso->kind, QMessageBox::Ok, &d_);
}

// Runs on each insert into the query, before the user types, so the line already has its own key
// and its title's key.
void TF_Titulo_Pagar_DetalheCusto::depoisDoInsert()
{
    cg::Query& custos = *d_.Q_Custo_Titulo_Pagar;
    campo(custos, "ID_CUSTO_TITULO_PAGAR").setAsInteger(static_cast<qint64>(ProximoSequencial(QStringLiteral("TORVA_FIN.SQ_CUSTO_TITULO_PAGAR"))));
    campo(custos, "SEQUENCIAL_TITULO_PAGAR").setAsInteger(campo(*d_.MainTable, "SEQUENCIAL_TITULO_PAGAR").AsInteger());
    // Refreshed first so that the proposed value is current: with 300.00 left of a 1000.00 title
    // the new line starts at 300.00, and with no totals row it starts at the full 1000.00.
    d_.AtualizaTotaisCusto();
    cg::Query& totais = *d_.Q_Total_Custo;
    campo(custos, "VALOR").setAsFloat(totais.Active() && !totais.IsEmpty() ? campo(totais, "A_DISTRIBUIR").AsFloat()
                                                                            : campo(*d_.MainTable, "VALOR").AsFloat());
}

// Gathers line, title and context into plain structures, has them checked, and writes back what
// the check decided. A refusal has to leave this method by way of showRefusal, otherwise the post
// would go on.
void TF_Titulo_Pagar_DetalheCusto::antesDoPost()
{
    cg::Query& custos = *d_.Q_Custo_Titulo_Pagar;
    cg::Query& titulo = *d_.MainTable;
    if (F_Custo->plano_contas_unificado == 1)
        F_Custo->verifica_conta_contabil(campo(custos, "CODIGO_EMPENHO").AsInteger());

    LinhaCusto linha;
    linha.id = campo(custos, "ID_CUSTO_TITULO_PAGAR").AsInteger();
    linha.empenho = campo(custos, "CODIGO_EMPENHO").AsInteger();
    linha.objeto = opcional(campo(custos, "CODIGO_OBJETO_CUSTO"));
    linha.valor = campo(custos, "VALOR").AsFloat();
    linha.codigoHistorico = campo(custos, "CODIGO_HISTORICO").AsString();
    linha.origem = campo(custos, "ORIGEM").AsString();
    TituloCusto t;
    t.chave = campo(titulo, "SEQUENCIAL_TITULO_PAGAR").AsInteger();
    t.numero = campo(titulo, "NUMERO_TITULO").AsString();
    t.empresa = campo(titulo, "CODIGO_EMPRESA").AsInteger();
    t.empresaLocal = campo(titulo, "CODIGO_EMPRESA_LOCAL").AsInteger();
    t.fornecedor = campo(titulo, "CODIGO_FORNECEDOR").AsInteger();
    t.emissao = campo(titulo, "DATA_EMISSAO").AsDate();
    t.vencimento = campo(titulo, "DATA_VENCIMENTO").AsDate();
    t.baixa = campo(titulo, "DATA_BAIXA").AsDate();
    t.notaEntrada = opcional(campo(titulo, "SEQUENCIAL_NOTA_ENTRADA"));
    t.origem = campo(titulo, "ORIGEM").AsString();
    ContextoCusto c;
    c.planoJanela = d_.plano_contas_unificado;
    c.planoDialogo = F_Custo->plano_contas_unificado;
    c.insercao = custos.State() == cg::dsInsert;
    // An altered line is also passed as it was. Only the CODIGO_EMPENHO and the cost object are
    // old in this copy; its value, history code and origin are still the new ones. Changing
    // CODIGO_EMPENHO from 10 to 12 gives antes.empenho 10 and linha.empenho 12.
    if (!c.insercao) {
        LinhaCusto antes = linha;
        antes.empenho = campo(custos, "CODIGO_EMPENHO").OldValue().toLongLong();
        // A null variant would convert to 0, so it is tested first to keep "no object" distinct
        // from object 0.
        const QVariant objetoAntes = campo(custos, "CODIGO_OBJETO_CUSTO").OldValue();
        antes.objeto = objetoAntes.isNull() ? std::nullopt : std::optional<qint64>(objetoAntes.toLongLong());
        c.antes = antes;
    }
    const VerificacaoCusto v = VerificaLinhaCusto(linha, t, c);
    if (v.recusa)
        cg::showRefusal(*v.recusa, F_Custo);
    // The object is written only where the check changed it: an object it dropped is cleared, one
    // it supplied is set.
    if (v.linha.objeto != linha.objeto) {
        if (v.linha.objeto)
            campo(custos, "CODIGO_OBJETO_CUSTO").setAsInteger(*v.linha.objeto);
        else
            campo(custos, "CODIGO_OBJETO_CUSTO").Clear();
    }
    // Set or cleared on every post, so an id belonging to an earlier history code does not stay on
    // the line.
    if (v.idHistorico)
        campo(custos, "ID_HISTORICO").setAsInteger(*v.idHistorico);
    else
        campo(custos, "ID_HISTORICO").Clear();
}

// Only the entry invoice and the origin are filled; the other members keep their defaults, so the
// lock can be decided on these two alone.
void TF_Titulo_Pagar_DetalheCusto::antesDoDelete()
{
    cg::Query& titulo = *d_.MainTable;
    TituloCusto t;
    t.notaEntrada = opcional(campo(titulo, "SEQUENCIAL_NOTA_ENTRADA"));
    t.origem = campo(titulo, "ORIGEM").AsString();
    if (const std::optional<cg::Refusal> recusa = VerificaBloqueioNotaEntrada(t))
        cg::showRefusal(*recusa, &d_);
}

void TF_Titulo_Pagar_DetalheCusto::SpeedButton4Click()
{
    d_.Edit2->setFocus();
    // Without the search dialog the click just leaves the focus in the field; a lookup closed
    // without a choice leaves the text as it was.
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlPesquisaTabelaRateio(), 1, 1, 1, pgWordSearch);
    if (!escolha.isNull())
        d_.Edit2->setText(escolha.toString());
}

void TF_Titulo_Pagar_DetalheCusto::SpeedButton5Click()
{
    cg::Query& titulo = *d_.MainTable;
    // The lines' title must be stored with its value first, unless nothing of it is pending.
    const bool guardado = titulo.State() != cg::dsInsert && !valorAlterado()
                          && (titulo.State() == cg::dsBrowse || !campo(titulo, "DATA_BAIXA").IsNull());
    // A title being inserted or with a changed VALOR is saved. One in edit with VALOR unchanged is
    // saved too, unless it has a DATA_BAIXA, in which case it counts as stored.
    if (!guardado)
        d_.Gravar();
    if (d_.Edit2->text().trimmed().isEmpty())
        return;
    const qint64 tabela = cg::values::toInteger(d_.Edit2->text().trimmed());
    if (cg::showMessage(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + d_.Label44->text()
                            + QStringLiteral("?"),
                        cg::MessageKind::Confirmation, QMessageBox::Yes | QMessageBox::No, &d_)
        != QMessageBox::Yes)
        return;
    // The split is written under the title's key outside the open query, so the lines are opened
    // again to show it.
    IncluiTabelaRateio(tabela, campo(titulo, "SEQUENCIAL_TITULO_PAGAR").AsInteger());
    d_.AbreCustos();
}
