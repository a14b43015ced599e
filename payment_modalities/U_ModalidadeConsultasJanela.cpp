/*
 * Connects the window's coded fields to their searches and checks. A search button focuses its
 * edit, lets the user choose a code, writes it to MainTable if the row is being inserted or
 * edited, and in most families then runs the edit's exit. The exit hands the row and the screen
 * texts to a check function and applies the result: labels, messages, panels, grid. The
 * constructor does the wiring once, finding controls by object name, so they must exist by then.
 * The window's named exits at the end forward here through Consultas, which must be set before one
 * runs.
 */
#include "payment_modalities/U_ModalidadeConsultasJanela.h"

#include "framework/dialogs/C_PesquisaGlobal.h"
#include "payment_modalities/CadastroBancos.h"
#include "payment_modalities/U_RecusaModalidade.h"
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_AtualizaFornecedor.h"
#include "payment_modalities/core/U_PesquisasModalidade.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// The buttons that open the bank registry (the one beside the paying bank is the window's own).
const char* const kCadastroBancos[] = {"SpeedButton5",  "SpeedButton11", "SpeedButton31", "SpeedButton35", "SpeedButton36",
                                       "SpeedButton37", "btnCadastraBancoSafra", "cadBanco", "SpeedButton14", "SpeedButton15",
                                       "SpeedButton17", "SpeedButton19", "SpeedButton21", "SpeedButton25"};

// Clear buttons of the typed slip boxes (not bound to the row).
const std::pair<const char*, const char*> kLimpaCodBar[] = {
    {"SpeedButton1", "ed_Codigo_Barra"},  {"SpeedButton12", "edtCodBarHSBC"},     {"SpeedButton16", "edtCodBarReal"},
    {"SpeedButton18", "edtCodBarUnb"},    {"SpeedButton20", "edtCodBarCtb"},      {"SpeedButton22", "edtCodBarItau"},
    {"SpeedButton23", "edtCodBarSantander"}, {"SpeedButton26", "edtCodBarBradesco"},
    {"SpBCodigoBarraSicoob", "EdtCodBarraSicoob"}, {"SpB_CodigoBarraSicredi", "Edt_CodBarraSicredi"}};

// Clear buttons of the bills pages: the bar code, and the typed line's four blocks.
const std::pair<const char*, const char*> kLimpaCodBarContas[] = {
    {"SpeedButton27", "edtCodBarraBradescoCtaTriComCodigoBarra"},
    {"SpeedButton24", "edtCodBarraSantanderCtaTriComCodigoBarra"},
    {"SpeedButton30", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
    {"SpeedButton39", "EdtCodBarraBanrisulCtaTriComCodigoBarra"}};
// %1 stands for the block number: the loop in liga() puts 1 to 4 there, giving for example
// edtLinDig1BradescoCtaTriComCodigoBarra.
const std::pair<const char*, const char*> kLimpaLinhaContas[] = {{"SpeedButton13", "edtLinDig%1BradescoCtaTriComCodigoBarra"},
                                                                 {"SpeedButton28", "edtLinDig%1SantanderCtaTriComCodigoBarra"},
                                                                 {"SpeedButton32", "EdtLinDig%1SicoobCtaTriComCodigoBarra"}};

// A null query counts as not editing, so callers may write to the row once this returns true
// without testing the pointer again.
bool editando(const cg::Query* q) { return q && (q->State() == cg::dsInsert || q->State() == cg::dsEdit); }

// A null, disabled or hidden widget is skipped. isVisible() is also false when a parent is hidden,
// so an edit on a tab that is not showing gets no focus.
void foca(QWidget* w)
{
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

// A null widget, or one that is neither a line edit nor a label, reads as empty text, so callers
// can pass the result of controle() unchecked.
QString texto(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

// Only labels are written; a null widget is ignored, which lets a tab do without the label.
void defineTexto(QWidget* w, const QString& t)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
}

// A code chosen in a list, as the text the row keeps ("2208", not "2208,0").
QString textoCodigo(const QVariant& v)
{
    bool inteiro = false;
    const qint64 n = v.toLongLong(&inteiro);
    // The short form is used only if it equals the text before the decimal point. "0123" converts
    // to 123, which differs from "0123", so the text is kept with its leading zero; text that is
    // no number is also returned as it is.
    return inteiro && QString::number(n) == v.toString().section(u'.', 0, 0) ? QString::number(n) : v.toString();
}

// Shows a message and lets the action go on.
void avisa(const Recusa& r, QWidget* pai) { cg::showMessage(r.texto, r.tipo, QMessageBox::Ok, pai, r.caption); }

} // namespace

// The window is the QObject parent and deletes this object, so j_ stays valid for the connections
// made in liga().
TConsultasModalidade::TConsultasModalidade(Janela& janela) : QObject(&janela), j_(janela) { liga(); }

QWidget* TConsultasModalidade::controle(const QString& nome) const
{
    // The empty name is stopped here because findChild with a null name matches any child widget.
    // Members may leave names such as tipoEdit empty, and those must find nothing.
    return nome.isEmpty() ? nullptr : j_.findChild<QWidget*>(nome);
}

// The checks receive this as their permission to write to the row; a locked window still has its
// values checked.
bool TConsultasModalidade::gravaLinha() const { return !j_.Bloqueada(); }

void TConsultasModalidade::liga()
{
    const auto clique = [this](const QString& botao, auto fn) {
        // A button the form does not hold is passed over, so the same lists serve windows with
        // different tabs.
        if (auto* b = qobject_cast<QAbstractButton*>(controle(botao)))
            cg::on(b, &QAbstractButton::clicked, this, fn);
    };
    const auto f3 = [this](const QString& edit, const QString& botao) {
        auto* e = controle(edit);
        auto* b = qobject_cast<QAbstractButton*>(controle(botao));
        if (e && b)
            cg::bindF3(e, b);
    };
    // An exit the form left unbound runs `fn`; an edit with an exit of the window's own runs that one.
    const auto sai = [this](const QString& edit, std::function<void()> fn) {
        auto* e = qobject_cast<cg::DBEdit*>(controle(edit));
        // An exit already bound is kept, so the first binding of an edit wins and the order of the
        // calls below matters when two members share one.
        if (!e || e->OnExit)
            return;
        // The window's named exit replaces fn, so leaving the edit and calling that exit from code
        // take the same path.
        if (const QString nome = edit + QStringLiteral("Exit"); Janela::TemSaida(nome))
            fn = [this, nome] { j_.ExecutaSaida(nome); };
        e->OnExit = [fn](QWidget*) { fn(); };
    };

    // The lambdas in this loop and the two like it keep a reference to m, so the member lists must
    // outlive this object.
    for (const MembroBancoFornecedor& m : MembrosBancoFornecedor()) {
        clique(m.botao, [this, &m] { PesquisaBancoFornecedor(m); });
        f3(m.edit, m.botao);
        // A member without a check gets no exit on leaving the edit, though executaExit can still
        // reach SaiBancoFornecedor for it after a search.
        if (m.verifica != VerificaBanco::Nenhuma)
            sai(m.edit, [this, &m] { SaiBancoFornecedor(m.edit); });
    }
    clique(QStringLiteral("SpeedButton6"), [this] { SpeedButton6Click(); });
    for (const MembroTipoCodBar& m : MembrosTipoCodBar()) {
        clique(m.botao, [this, &m] { PesquisaTipoCodBar(m); });
        if (m.f3)
            f3(m.edit, m.botao);
        sai(m.edit, [this, &m] { SaiTipoCodBar(m.edit); });
    }
    for (const MembroCodigoPagamento& m : MembrosCodigoPagamento()) {
        clique(m.botao, [this, &m] { PesquisaCodigoPagamento(m); });
        f3(m.edit, m.botao);
        sai(m.edit, [this, &m] { SaiCodigoPagamento(m); });
    }
    clique(QStringLiteral("psqCodPagGPSUnb"), [this] { psqCodPagGPSUnbClick(); });
    f3(QStringLiteral("dbeCodReceitaUnb"), QStringLiteral("psqCodPagGPSUnb"));
    clique(QStringLiteral("psqTipoDocUnb"), [this] { psqTipoDocUnbClick(); });
    f3(QStringLiteral("dbeTipoDocUnb"), QStringLiteral("psqTipoDocUnb"));
    clique(QStringLiteral("psqFilialCitiBank"), [this] { psqFilialCitiBankClick(); });
    f3(QStringLiteral("dbeFilialCitiBank"), QStringLiteral("psqFilialCitiBank"));
    sai(QStringLiteral("dbeFilialCitiBank"), [this] { dbeFilialCitiBankExit(); });

    for (const char* botao : kCadastroBancos)
        clique(QLatin1String(botao), [this] { MostraCadastroBancos(&j_); });
    clique(QStringLiteral("B_AtualizaCadForn"), [this] { B_AtualizaCadFornClick(); });

    // Clear buttons of the slip and bills pages.
    for (const auto& [botao, caixa] : kLimpaCodBar)
        clique(QLatin1String(botao), [this, caixa = QLatin1String(caixa)] {
            if (auto* e = qobject_cast<QLineEdit*>(controle(caixa))) {
                e->clear();
                foca(e);
            }
        });
    for (const auto& [botao, caixa] : kLimpaCodBarContas)
        clique(QLatin1String(botao), [this, caixa = QLatin1String(caixa)] {
            if (auto* e = qobject_cast<QLineEdit*>(controle(caixa))) {
                e->clear();
                foca(e);
            }
            // The box is emptied in any case; the row's field only while the row is being edited
            // and the window is not locked.
            if (editando(j_.MainTable) && gravaLinha())
                j_.MainTable->FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).Clear();
        });
    for (const auto& [botao, blocos] : kLimpaLinhaContas)
        clique(QLatin1String(botao), [this, blocos = QString::fromLatin1(blocos)] {
            // Decided once before the loop, so the four block fields and the whole line are either
            // all cleared in the row or all left alone.
            const bool grava = editando(j_.MainTable) && gravaLinha();
            for (int i = 1; i <= 4; ++i) {
                if (grava)
                    j_.MainTable->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i)).Clear();
                if (auto* e = qobject_cast<QLineEdit*>(controle(blocos.arg(i))))
                    e->clear();
            }
            if (grava)
                j_.MainTable->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).Clear();
        });
}

void TConsultasModalidade::executaExit(const QString& edit)
{
    // A bound exit goes first, since it may be the window's own. Failing that, the name is looked
    // up among the bar-code types and then the banks; a name found nowhere does nothing.
    if (auto* e = qobject_cast<cg::DBEdit*>(controle(edit)); e && e->OnExit)
        e->OnExit(e);
    else if (const MembroTipoCodBar* t = MembroTipo(edit))
        SaiTipoCodBar(t->edit);
    else if (MembroBanco(edit))
        SaiBancoFornecedor(edit);
}

// ---- Banks

void TConsultasModalidade::PesquisaBancoFornecedor(const MembroBancoFornecedor& membro)
{
    foca(controle(membro.edit));
    const QVariant banco = PesquisaGlobal(SqlPesquisaBanco(), 2, true);
    // Nothing is written without a choice or when the row is not in insert or edit state. The
    // state is tested after the search, just before the write.
    if (banco.isNull() || !editando(j_.MainTable))
        return;
    j_.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsFloat(banco.toDouble());
    // The row is written before the exit runs, so the check sees the new bank. If exitDe names
    // another edit, that edit's exit runs instead, and only when it holds text.
    if (membro.exitDe.isEmpty())
        executaExit(membro.edit);
    else if (!texto(controle(membro.exitDe)).isEmpty())
        executaExit(membro.exitDe);
}

void TConsultasModalidade::SaiBancoFornecedor(const QString& edit)
{
    const MembroBancoFornecedor* m = MembroBanco(edit);
    if (!m || !j_.MainTable || !j_.MainTable->Active())
        return;
    QWidget* e = controle(m->edit);
    // A bank member without a type edit gives null here, and its type text and label then reach
    // the check as empty strings.
    const MembroTipoCodBar* tipo = MembroTipo(m->tipoEdit);
    QWidget* rotuloTipo = tipo ? controle(tipo->rotulo) : nullptr;
    // The check returns what to do on screen and touches no widget itself. The steps below apply
    // each part that is set; an unset part leaves its control as it was.
    const SaidaBancoFornecedor s =
        VerificaBancoFornecedor(*j_.MainTable, *m, texto(e), texto(controle(m->tipoEdit)), texto(rotuloTipo), j_.NovoCodBanco, gravaLinha());
    if (s.rotulo)
        defineTexto(controle(m->rotulo), *s.rotulo);
    if (s.painelDda)
        if (QWidget* painel = controle(QStringLiteral("Panel14")))
            painel->setVisible(*s.painelDda);
    if (s.mensagem) {
        // Focus returns to the edit before the refusal is raised. MostraRecusa must not return
        // here, or avisa would show the same message a second time.
        if (s.aborta) {
            foca(e);
            MostraRecusa(*s.mensagem, &j_);
        }
        avisa(*s.mensagem, &j_);
        if (s.focoNoEdit)
            foca(e);
    }
    if (s.rotuloTipo)
        defineTexto(rotuloTipo, *s.rotuloTipo);
    if (s.montaGrid)
        j_.MontaGridCamposBoleto();
    // The type's exit runs last, after the bank's own label, message and grid are settled, because
    // the types on offer depend on the bank.
    if (s.verificaTipo && !m->tipoEdit.isEmpty())
        executaExit(m->tipoEdit);
}

void TConsultasModalidade::SpeedButton6Click()
{
    foca(j_.DBEdit2);
    const QVariant banco = PesquisaGlobal(SqlPesquisaBancoModalidade(), 2, true);
    if (banco.isNull() || !editando(j_.MainTable))
        return;
    j_.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsFloat(banco.toDouble());
    // Goes through the window's named exit, which leads back to DBEdit2Exit below, so a chosen
    // bank and a typed one are checked alike.
    j_.DBEdit2Exit();
}

void TConsultasModalidade::DBEdit2Exit()
{
    if (!j_.MainTable || !j_.MainTable->Active())
        return;
    // The window's last verified bank and its layout are handed to the check along with the row,
    // so they are state shared between successive exits.
    const SaidaBancoModalidade s =
        VerificaBancoModalidade(*j_.MainTable, j_.BancoModalidadeVerificado, j_.leiaute_pagfor, gravaLinha());
    if (s.recusa) {
        // A refused bank leaves no page open for entry. Hiding a tab does not change count(), so
        // the loop reaches each of them.
        for (int i = 0; i < j_.PageControl1->count(); ++i)
            j_.PageControl1->setTabVisible(i, false);
        MostraRecusa(*s.recusa, &j_);
    }
    if (s.mostraTab)
        j_.MostraTabBanco();
}

// ---- Bar-code types, INSS codes, GPS codes, branches

void TConsultasModalidade::PesquisaTipoCodBar(const MembroTipoCodBar& membro)
{
    foca(controle(membro.edit));
    if (!j_.MainTable)
        return;
    const cg::Field& banco = j_.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Only this button insists on a bank: with none, it moves the focus to the bank edit and
    // aborts without a message. The other buttons search with whatever the field holds, even null.
    if (membro.botao == QLatin1String("psqTipoCodBarBB") && banco.AsString().isEmpty()) {
        foca(controle(membro.bancoEdit));
        throw cg::Abort();
    }
    const QVariant valorBanco = banco.Value();
    // The lambda captures by reference, so it is valid only while this call runs. It fills
    // :codigo_banco, limiting the search by the payee's bank.
    const QVariant tipo = PesquisaGlobal(SqlPesquisaTipoCodBar(), 2, true, [&](cg::Query& q) {
        q.ParamByName(QStringLiteral("codigo_banco")).setValue(valorBanco);
    });
    if (tipo.isNull() || !editando(j_.MainTable))
        return;
    j_.MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(tipo.toDouble());
    // Running the exit after the write checks the new type and refreshes its description label.
    executaExit(membro.edit);
}

void TConsultasModalidade::SaiTipoCodBar(const QString& edit)
{
    const MembroTipoCodBar* m = MembroTipo(edit);
    if (!m || !j_.MainTable || !j_.MainTable->Active())
        return;
    // Unlike the bank checks, this one is not passed gravaLinha(), so it gets no word on whether
    // the window is locked.
    const SaidaTipoCodBar s = VerificaTipoCodBar(*j_.MainTable, *m, texto(controle(m->edit)));
    if (s.recusa) {
        // The refusal itself names the control to focus, which need not be the edit just left. As
        // above, the focus moves before the refusal is raised.
        foca(controle(s.recusa->focus));
        MostraRecusa(*s.recusa, &j_);
    }
    if (s.descricao)
        defineTexto(controle(m->rotulo), *s.descricao);
    if (s.montaGrid)
        j_.MontaGridCamposBoleto();
}

void TConsultasModalidade::PesquisaCodigoPagamento(const MembroCodigoPagamento& membro)
{
    foca(controle(membro.edit));
    const QVariant codigo = PesquisaGlobal(SqlPesquisaCodigoPagamento(), 1, true);
    if (codigo.isNull() || !editando(j_.MainTable))
        return;
    j_.MainTable->FieldByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).setAsFloat(codigo.toDouble());
    // The exit repeats for a chosen code the check that a typed one gets.
    executaExit(membro.edit);
}

void TConsultasModalidade::SaiCodigoPagamento(const MembroCodigoPagamento& membro)
{
    if (!j_.MainTable || !j_.MainTable->Active())
        return;
    // A failed check here is only a notice: avisa shows it and the user may go on, with no abort
    // and no focus change.
    if (const std::optional<Recusa> r = VerificaCodigoPagamento(*j_.MainTable, membro.verifica, gravaLinha()))
        avisa(*r, &j_);
}

void TConsultasModalidade::psqCodPagGPSUnbClick()
{
    foca(controle(QStringLiteral("dbeCodReceitaUnb")));
    // This search and the document type's use the same SQL and differ in the second argument, 1
    // here and 3 there. No exit runs after the write.
    const QVariant codigo = PesquisaGlobal(SqlTipoDocUnb(), 1, false);
    // The field is text, so the code goes through textoCodigo to be stored as "2208" without a
    // decimal part.
    if (!codigo.isNull() && editando(j_.MainTable))
        j_.MainTable->FieldByName(QStringLiteral("CODIGO_RECEITA_TRIBUTO")).setAsString(textoCodigo(codigo));
}

void TConsultasModalidade::psqTipoDocUnbClick()
{
    foca(controle(QStringLiteral("dbeTipoDocUnb")));
    const QVariant tipo = PesquisaGlobal(SqlTipoDocUnb(), 3, false);
    if (!tipo.isNull() && editando(j_.MainTable))
        j_.MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO")).setAsString(tipo.toString());
}

void TConsultasModalidade::psqFilialCitiBankClick()
{
    foca(controle(QStringLiteral("dbeFilialCitiBank")));
    const QVariant filial = PesquisaGlobal(SqlFilialCitiBank(), 1, false);
    // Only the row is written here; the branch label is set by dbeFilialCitiBankExit.
    if (!filial.isNull() && editando(j_.MainTable))
        j_.MainTable->FieldByName(QStringLiteral("CODIGO_FILIAL")).setAsString(filial.toString());
}

void TConsultasModalidade::dbeFilialCitiBankExit()
{
    // A closed table counts as an empty code. Either case empties the label without a lookup, so
    // the description of an earlier branch does not linger.
    const QString codigo =
        j_.MainTable && j_.MainTable->Active() ? j_.MainTable->FieldByName(QStringLiteral("CODIGO_FILIAL")).AsString() : QString();
    defineTexto(controle(QStringLiteral("lblFilialCitiBank")), codigo.isEmpty() ? QString() : FilialCitiBank(codigo));
}

// ---- Supplier registry

void TConsultasModalidade::B_AtualizaCadFornClick()
{
    // Both queries are needed: MainTable holds the payee data, and the bill's query says which
    // supplier it belongs to.
    if (!j_.MainTable || !j_.Contexto.Q_TituloPagar)
        return;
    // The questions object has the window as its parent and is passed to AtualizaFornecedor, so
    // that function can ask the user without knowing the window.
    cg::DialogQuestions perguntas(&j_);
    const qint64 fornecedor = j_.Contexto.Q_TituloPagar->FieldByName(QStringLiteral("Codigo_Fornecedor")).AsInteger();
    const AtualizacaoFornecedor a = AtualizaFornecedor(*j_.MainTable, fornecedor, perguntas);
    // Without a refusal the method ends silently, with no message of success.
    if (a.recusa)
        MostraRecusa(*a.recusa, &j_);
}

// ---- The window's named exits

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() { Consultas->DBEdit2Exit(); }
// Needs Consultas already created, as do all the forwards below.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit() { Consultas->dbeFilialCitiBankExit(); }
// Payee banks.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit19Exit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdit19")); }
// The text passed is the lookup key and must match a member's edit exactly. If MembroBanco finds
// none, SaiBancoFornecedor returns without any check or message.
void TF_Titulo_Pagar_Detalhe_Modalidade::edBancoExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edBanco")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdit6")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit13Exit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdit13")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtBanrisulBancoFornecedor")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorTTExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtBanrisulBancoFornecedorTT")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtSafraBancoFornecedor")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorTTExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtSafraBancoFornecedorTT")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtSofisaBancoFornecedor")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorTTExit() { Consultas->SaiBancoFornecedor(QStringLiteral("edtSofisaBancoFornecedorTT")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit156Exit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdit156")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdtCodBancoFornSicoobExit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdtCodBancoFornSicoob")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::Edt_CredioBancoFornecedorSicrediExit() { Consultas->SaiBancoFornecedor(QStringLiteral("Edt_CredioBancoFornecedorSicredi")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdt_CodBancoFornSicrediExit() { Consultas->SaiBancoFornecedor(QStringLiteral("DBEdt_CodBancoFornSicredi")); }
// Bar-code types.
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulTipoCodBarraTTExit() { Consultas->SaiTipoCodBar(QStringLiteral("edtBanrisulTipoCodBarraTT")); }
// The same holds for the types: the name must be one that MembroTipo knows, or the exit does
// nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraTipoCodBarraTTExit() { Consultas->SaiTipoCodBar(QStringLiteral("edtSafraTipoCodBarraTT")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaTipoCodBarraTTExit() { Consultas->SaiTipoCodBar(QStringLiteral("edtSofisaTipoCodBarraTT")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdTipoCodBarSicoobExit() { Consultas->SaiTipoCodBar(QStringLiteral("DBEdTipoCodBarSicoob")); }
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEd_TipoCodBarSicrediExit() { Consultas->SaiTipoCodBar(QStringLiteral("DBEd_TipoCodBarSicredi")); }
