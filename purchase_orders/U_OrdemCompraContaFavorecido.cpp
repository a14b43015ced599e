/*
 * Edits one bank account in the current row of a query that belongs to the caller. The controls
 * are bound to that row through the data source, so typed text, the bank look-up and the look-up
 * of existing accounts all end up as its field values. Saving copies the fields into a
 * ContaFavorecido and hands it to GravaContaFavorecido; the row is then cancelled, not posted, so
 * it serves only as an input buffer. Leaving without saving cancels it too, and the caller has to
 * read its list again to see a written account.
 */
#include "purchase_orders/U_OrdemCompraContaFavorecido.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/core/U_OrdemCompraContaFavorecido.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QBoxLayout>
#include <QKeyEvent>

TF_OrdemCompraContaFavorecido::TF_OrdemCompraContaFavorecido(cg::Query& links, qint64 idOrdem, double idEntidade, QWidget* owner)
    : cg::Form(owner), q_(links), idOrdem_(idOrdem), idEntidade_(idEntidade)
{
    DS_AcertoContasBancarias = new cg::DataSource(this, &links);
    DS_AcertoContasBancarias->setObjectName(QStringLiteral("DS_AcertoContasBancarias"));
    setupForm<Ui_TF_OrdemCompraContaFavorecido>(this);
    setEnterRule(cg::EnterRule::Always);
    // The letters J and F are the values the row stores; AtualizaMascaraCnpjCpf compares against
    // the same J to choose caption and mask.
    rdgTipoFavorecido->setItems({QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")},
                                {QStringLiteral("J"), QStringLiteral("F")});
    DBRadioGroup1->setItems({QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")}, {1, 2});
    // The groups' items side by side.
    for (cg::DBRadioGroup* g : {rdgTipoFavorecido, DBRadioGroup1})
        if (auto* linha = qobject_cast<QBoxLayout*>(g->layout()))
            linha->setDirection(QBoxLayout::LeftToRight);
    // The first field is the one active when the window is made.
    PrimeiroCampo = DBEdit2;
    DBEdit3->OnExit = [this](QWidget*) { DBEdit3Exit(); };
    DBEdit3->installEventFilter(this);
    cg::on(B_Grava, &QToolButton::clicked, this, [this] { B_GravaClick(); });
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    cg::on(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(rdgTipoFavorecido, &cg::DBRadioGroup::changed, this, [this] { AtualizaMascaraCnpjCpf(); });
    resize(620, 330);
}

void TF_OrdemCompraContaFavorecido::FormShow()
{
    cg::Form::FormShow();
    OrdenaBotoesBarra(ToolBar1);
    // The member is public, so a caller may name another first control before the window shows, or
    // set null to leave the focus alone.
    if (PrimeiroCampo)
        PrimeiroCampo->setFocus();
}

bool TF_OrdemCompraContaFavorecido::eventFilter(QObject* objeto, QEvent* evento)
{
    // F3 in the bank code presses the look-up button and is consumed here. Going through click()
    // means a disabled button stays without effect.
    if (objeto == DBEdit3 && evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3) {
        SpeedButton12->click();
        return true;
    }
    return cg::Form::eventFilter(objeto, evento);
}

// Has to run before a field is set from code. A row already in insert stays in insert, so a new
// row is not turned into an edit.
void TF_OrdemCompraContaFavorecido::editando()
{
    if (q_.State() != cg::dsEdit && q_.State() != cg::dsInsert)
        q_.Edit();
}

void TF_OrdemCompraContaFavorecido::AtualizaMascaraCnpjCpf()
{
    const QString tipo = rdgTipoFavorecido->Value().toString();
    // Without a person type the caption and the mask stay as they are, which lets a mask set by
    // SpeedButton3Click stand.
    if (tipo.isEmpty())
        return;
    Label14->setText(tipo == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // Only the part before the first semicolon is kept, and the blank character is added in Qt's
    // form: a mask such as 000.000;1;_ becomes 000.000;_. An empty mask removes the input mask
    // altogether.
    const QString mascara = MascaraTipoPessoa(tipo).section(QLatin1Char(';'), 0, 0);
    edtCnpjCpf->setInputMask(mascara.isEmpty() ? QString() : mascara + QStringLiteral(";_"));
}

// Fills the bank's name from its code. An empty or zero code gives the message and leaves
// DESCRICAO as it was. The two look-ups call this by hand, because setting a field from code does
// not count as leaving the edit.
void TF_OrdemCompraContaFavorecido::DBEdit3Exit()
{
    const cg::Field& codigo = q_.FieldByName(QStringLiteral("CODIGO_BANCO"));
    if (codigo.IsNull() || codigo.AsFloat() == 0) {
        cg::showMessage(QStringLiteral("Este Banco não existe!"), cg::MessageKind::Error, QMessageBox::Ok, this);
        return;
    }
    editando();
    q_.FieldByName(QStringLiteral("DESCRICAO"))
        .setValue(BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {},
                             codigo.AsFloat()));
}

void TF_OrdemCompraContaFavorecido::SpeedButton12Click()
{
    const QVariant banco =
        F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(QStringLiteral("SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TORVA_FIN.BANCO"),
                                                    1, 2, 3, pgWordSearch)
                          : QVariant();
    // Null means that nothing was chosen or that there is no look-up dialog; the row is then left
    // untouched.
    if (banco.isNull())
        return;
    editando();
    q_.FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
    DBEdit3Exit();
}

void TF_OrdemCompraContaFavorecido::SpeedButton3Click()
{
    QString sql = SqlEscolhaContaFavorecido().join(QLatin1Char('\n'));
    // The dialog takes finished SQL text, so the key is written into it. Format f with no decimals
    // keeps 1234567 as 1234567, where the default format would give 1.23457e+06.
    sql.replace(QStringLiteral(":ID_ENTIDADE"), QString::number(idEntidade_, 'f', 0));
    const QVariant numero = F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, 13, 2, 1, pgWordSearch) : QVariant();
    if (!numero.isNull()) {
        // The dialog returns one value, the Número of the chosen line. The same statement is
        // opened again with a bound parameter and that line located, so that the remaining columns
        // can be copied; if it is not found, no field changes.
        auto lista = ConsultaOrdemCompra(SqlEscolhaContaFavorecido());
        lista->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(idEntidade_);
        lista->Open();
        if (lista->Locate(QStringLiteral("Número"), numero)) {
            const auto v = [&lista](const char* c) { return lista->FieldByName(QString::fromUtf8(c)).Value(); };
            editando();
            const auto campo = [this](const char* c) -> cg::Field& { return q_.FieldByName(QString::fromUtf8(c)); };
            campo("FAVORECIDO").setValue(v("Favorecido"));
            campo("CNPJ_CPF_FAVORECIDO").setValue(v("CNPJ/CPF"));
            campo("CODIGO_BANCO").setValue(v("Banco"));
            campo("ID_CONTA_CORRENTE_ENTIDADE").setValue(v("ID Conta Corrente"));
            // Must follow CODIGO_BANCO, whose value it reads. For an account without a bank it
            // shows its message and the copying goes on.
            DBEdit3Exit();
            campo("AGENCIA").setValue(v("Agência"));
            campo("DIGITO_AGENCIA").setValue(v("Dígito Agência"));
            campo("CONTA").setValue(v("Conta"));
            campo("DIGITO_CONTA").setValue(v("Dígito Conta"));
            campo("TIPO_CONTA_CODIGO").setValue(v("Tipo Conta"));
            const QString mascara = MascaraEntidade(v("Código Favorecido").toDouble(), true).section(QLatin1Char(';'), 0, 0);
            edtCnpjCpf->setInputMask(mascara.isEmpty() ? QString() : mascara + QStringLiteral(";_"));
            campo("TIPO_PESSOA_FAVORECIDO").setValue(v("Tipo Pessoa"));
        }
    }
    AtualizaMascaraCnpjCpf();
}

void TF_OrdemCompraContaFavorecido::B_GravaClick()
{
    if (QWidget* w = focusWidget())
        w->clearFocus(); // the focused edit hands its text to the row
    const auto t = [this](const char* c) { return q_.FieldByName(QString::fromUtf8(c)).AsString(); };
    ContaFavorecido c;
    c.favorecido = t("FAVORECIDO");
    c.cnpjCpf = t("CNPJ_CPF_FAVORECIDO");
    c.tipoPessoa = t("TIPO_PESSOA_FAVORECIDO");
    c.codigoBanco = q_.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
    c.agencia = t("AGENCIA");
    c.digitoAgencia = t("DIGITO_AGENCIA");
    c.conta = t("CONTA");
    c.digitoConta = t("DIGITO_CONTA");
    // A null account type is saved as 1, the code the radio group gives to Conta Corrente.
    c.tipoConta = q_.FieldByName(QStringLiteral("TIPO_CONTA_CODIGO")).IsNull()
                      ? 1 : int(q_.FieldByName(QStringLiteral("TIPO_CONTA_CODIGO")).AsInteger());
    const ResultadoContaFavorecido r = GravaContaFavorecido(c, idOrdem_, idEntidade_);
    // showRefusal aborts, so after a refusal the row keeps what was typed and the window stays
    // open for correction.
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    // Written: the row typed here goes; the list is read again by the caller.
    q_.Cancel();
    setModalResult(Accepted);
}

void TF_OrdemCompraContaFavorecido::B_SairClick() { Close(); }

void TF_OrdemCompraContaFavorecido::FormClose(bool& canClose)
{
    cg::Form::FormClose(canClose);
    // The base class decides first: a close it forbids keeps the typed row. After a save the row
    // is already cancelled.
    if (canClose && (q_.State() == cg::dsEdit || q_.State() == cg::dsInsert))
        q_.Cancel();
}
