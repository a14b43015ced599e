/*
 * Lets the user pick or type the payee of a title and completes the title's payee fields from it.
 * A choice in the lookup is written to the record and then goes through the same exit as a typed
 * code, so both are checked against the supplier alike. The page edits the detail window's own
 * record through its data source.
 */
#include "payables/U_Titulo_Pagar_DetalheFavorecido.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/core/CabecalhoTitulo.h"
#include "platform/db/Query.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

TF_Titulo_Pagar_DetalheFavorecido::TF_Titulo_Pagar_DetalheFavorecido(TF_Titulo_Pagar_Detalhe& detalhe) : detalhe_(detalhe)
{
    // The source has to exist under its name before the controls are bound.
    DS_TituloPagar = new cg::DataSource(this, detalhe.MainTable);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    setupUi(this);
    cg::bindDataControls(this);
    cg::bindF3(edtFavorecido, btnFavorecido);
    cg::on(btnFavorecido, &QToolButton::clicked, this, [this] { btnFavorecidoClick(); });
    edtFavorecido->OnExit = [this](QWidget*) { edtFavorecidoExit(); };
}

void TF_Titulo_Pagar_DetalheFavorecido::btnFavorecidoClick()
{
    cg::Query& titulo = *detalhe_.MainTable;
    edtFavorecido->setFocus();
    // The search below is built on the supplier's code, so showRefusal is relied on to leave the
    // method here.
    if (titulo.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).IsNull())
        cg::showRefusal(cg::Refusal::error(QStringLiteral("Informe o Fornecedor!")), &detalhe_);
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(
        SqlPesquisaFavorecidosTitulo(titulo.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger()), 1, 2, 3, pgWordSearch);
    if (escolha.isNull())
        return;
    DS_TituloPagar->Edit();
    titulo.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setAsString(escolha.toString());
    // Called by hand, since writing the field from code does not make the control lose focus.
    edtFavorecidoExit();
}

void TF_Titulo_Pagar_DetalheFavorecido::edtFavorecidoExit()
{
    cg::Query& titulo = *detalhe_.MainTable;
    const cg::Field& codigo = titulo.FieldByName(QStringLiteral("CODIGO_FAVORECIDO"));
    // No payee, or code 0, ends here: the other payee fields and the mask stay as they were.
    if (codigo.IsNull() || codigo.AsInteger() == 0)
        return;
    const std::optional<FavorecidoTitulo> f =
        LeFavorecidoTitulo(codigo.AsInteger(), titulo.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger());
    DS_TituloPagar->Edit();
    // Runs before the refusal, and also when nothing was found, so CamposFavorecido must accept an
    // empty payee.
    for (const CampoTexto& c : CamposFavorecido(f))
        titulo.FieldByName(QString::fromLatin1(c.campo)).setAsString(c.texto);
    // f is dereferenced just after this, so the refusal must not return.
    if (!f)
        cg::showRefusal(RecusaFavorecido(), &detalhe_);
    lblCNPJ->setText(f->tipoPessoaFavorecido == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // The configuration's mask: 9 for a digit; the stored text keeps its own separators.
    QString mascara = MascaraDocumento(f->tipoPessoaFavorecido);
    // In a Qt mask 9 demands a digit and 0 merely permits one. A mask 99/99 becomes 00/00;_ with
    // the underscore shown for blanks; an empty mask removes the masking.
    mascara.replace(QLatin1Char('9'), QLatin1Char('0'));
    edtCGCFavorecido->setInputMask(mascara.isEmpty() ? QString() : mascara + QStringLiteral(";_"));
}
