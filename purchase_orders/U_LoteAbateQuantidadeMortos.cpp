/*
 * Lets the user confirm a lot's dead animals over a record prepared by RegistroMortosLote. While
 * the dialog lives it hooks the record: a change in the holding-pen count recalculates the total,
 * and posting runs the checks before anything is stored. The caller builds RegistroMortosLote
 * first, hands its MainTable() to the dialog and reads vConfirmado afterwards. The destructor
 * gives the record back its earlier BeforePost.
 */
#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"

#include "platform/db/UpdateSQL.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"

#include <cmath>

namespace {

const QString kPeso = QStringLiteral("##,###,##0.00");

// An empty or unreadable field counts as 0 here, so the counts that must be valid are read with
// NumeroDigitado directly.
double numero(cg::Query& q, const char* campo) { return NumeroDigitado(q.FieldByName(QLatin1String(campo)).AsString()).value_or(0); }

} // namespace

TF_LoteAbateQuantidadeMortos::TF_LoteAbateQuantidadeMortos(cg::Query& registro, QWidget* owner) : TF_DetailGrid5(registro, owner)
{
    setObjectName(QStringLiteral("TF_LoteAbateQuantidadeMortos"));
    setWindowTitle(QStringLiteral("Quantidade Animais Mortos Lote"));
    for (const char* c : {"PESO_MORTOS_VIAGEM", "PESO_MORTOS_SEQUESTRO", "PESO_TOTAL_MORTOS"})
        registro.FieldByName(QLatin1String(c)).setDisplayFormat(kPeso);
    cg::setupFormPart<Ui_TF_LoteAbateQuantidadeMortos>(this);
    resize(420, 260);
    // The dialog has no new-record button.
    B_Novo->setVisible(false);
    Novo1->setEnabled(false);
    FirstTabField = edtQtdeMortosSequestro;
    registro.FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).OnChange = [this](cg::Field&) { SaidaContagem(); };
    // Before the counts are stored: a number in each, then the checks against the weighings, in
    // order; a refusal keeps the dialog open with what was typed.
    antesPostar_ = registro.BeforePost;
    registro.BeforePost = [this](cg::Query& q) {
        // The hook that was there before still runs, and runs first.
        if (antesPostar_)
            antesPostar_(q);
        // Assumed confirmed until a check refuses; the refusal branch takes it back.
        vConfirmado = true;
        const std::optional<double> viagem = NumeroDigitado(q.FieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).AsString());
        const std::optional<double> sequestro = NumeroDigitado(q.FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).AsString());
        std::optional<cg::Refusal> recusa;
        // The holding-pen count must also be whole: 2 passes, 2.5 is refused because its floor is
        // 2.
        if (!viagem || !sequestro || std::floor(*sequestro) != *sequestro)
            recusa = cg::Refusal::warning(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."),
                                          QStringLiteral("edtQtdeMortosSequestro"));
        else
            recusa = VerificaMortos(q.FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), numero(q, "CODIGO_EMPRESA"),
                                    MortosLote{*viagem, *sequestro, numero(q, "QTDE_PESADAS")});
        if (recusa) {
            // Cleared before the refusal is shown, since showRefusal may not return here.
            vConfirmado = false;
            cg::showRefusal(*recusa, this);
        }
    };
}

TF_LoteAbateQuantidadeMortos::~TF_LoteAbateQuantidadeMortos()
{
    // The record belongs to the caller and can outlive the dialog, and both hooks capture this;
    // left in place, they would call into a destroyed window.
    if (MainTable) {
        MainTable->BeforePost = antesPostar_;
        MainTable->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).OnChange = {};
    }
}

void TF_LoteAbateQuantidadeMortos::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Each showing starts unconfirmed, so closing without posting reports false.
    vConfirmado = false;
    edtQtdeMortosSequestro->setFocus();
}

void TF_LoteAbateQuantidadeMortos::SaidaContagem()
{
    cg::Query& q = *MainTable;
    const std::optional<double> v = NumeroDigitado(q.FieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).AsString());
    const std::optional<double> s = NumeroDigitado(q.FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).AsString());
    // The total is written only while the record is being edited; an unreadable count leaves the
    // previous total. TOTAL_MORTOS has no hook here, so this write does not call the method again.
    if (v && s && (q.State() == cg::dsEdit || q.State() == cg::dsInsert))
        q.FieldByName(QStringLiteral("TOTAL_MORTOS")).setAsFloat(*v + *s);
}

RegistroMortosLote::RegistroMortosLote(qint64 idLote, double codigoEmpresa, const PrevioMortos& previo)
    : upd_(std::make_unique<cg::UpdateSQL>())
{
    upd_->ModifySQL().setLines(SqlAtualizaMortosLote());
    query_ = ConsultaLotes(SqlMortosLote(), {{QStringLiteral("ID_LOTE_ABATE"), double(idLote)}}, false);
    query_->setCachedUpdates(true);
    query_->setUpdateObject(upd_.get());
    query_->Open();
    // The fields can be written only once the record is in editing.
    query_->Edit();
    const auto poe = [this](const char* campo, double v) { query_->FieldByName(QLatin1String(campo)).setAsFloat(v); };
    poe("QTDE_MORTOS_VIAGEM", previo.viagem);
    poe("QTDE_MORTOS_SEQUESTRO", previo.sequestro);
    // The dialog's OnChange is not installed yet, so the totals are filled here: 2 in transport
    // and 1 in the pens give 3.
    poe("TOTAL_MORTOS", previo.viagem + previo.sequestro);
    poe("PESO_MORTOS_VIAGEM", previo.pesoViagem);
    poe("PESO_MORTOS_SEQUESTRO", previo.pesoSequestro);
    poe("PESO_TOTAL_MORTOS", previo.pesoViagem + previo.pesoSequestro);
    poe("CODIGO_EMPRESA", codigoEmpresa);
    poe("QTDE_PESADAS", previo.pesadas);
}

// Defined here, where cg::UpdateSQL is a complete type, as unique_ptr needs for deletion. Members
// are destroyed in reverse order, so query_ goes before the upd_ it points to.
RegistroMortosLote::~RegistroMortosLote() = default;
