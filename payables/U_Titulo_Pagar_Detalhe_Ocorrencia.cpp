/*
 * Takes the type, complement and observation of a new occurrence and hands them to
 * GravaOcorrencia. Prepara must run before each showing to set the title and clear what the last
 * one left. Leaving the type field calls DBEdit1Exit, which reads the type and shapes the
 * complement field for it. The flag data_ carries that choice on to OK, where it decides whether
 * the complement is read as a date.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/core/OcorrenciasTitulo.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

#include <QKeyEvent>

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_Detalhe_Ocorrencia"));
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
    cg::ToolBarPanel painel;
    painel.ToolBar1 = ToolBar1;
    painel.Client = Client;
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe_Ocorrencia>(this, painel);
    resize(560, 300);
    cg::on(b_ocorrencia, &QToolButton::clicked, this, [this] { b_ocorrenciaClick(); });
    cg::on(DBEdit1, &QLineEdit::editingFinished, this, [this] { DBEdit1Exit(); });
    cg::bindF3(DBEdit1, b_ocorrencia);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Prepara(qint64 titulo, const QString& numeroTitulo, const QString& numeroTituloBanco)
{
    titulo_ = titulo;
    numeroTitulo_ = numeroTitulo;
    numeroTituloBanco_ = numeroTituloBanco;
    gravada = 0;
    data_ = false;
    // The date shown comes from the database server, not from this computer's clock.
    edtData->setText(cg::dateToStr(DataHoraServidor().date()));
    DBEdit1->clear();
    lblDescricao->clear();
    AdrockMaskEdit1->clear();
    // A date type chosen in an earlier showing leaves its mask and perhaps a disabled field
    // behind.
    AdrockMaskEdit1->setInputMask(QString());
    AdrockMaskEdit1->setEnabled(true);
    DBMemo1->clear();
    DBEdit1->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    DBEdit1->setFocus();
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(QStringLiteral(
        "SELECT descricao \"Descrição\", id_ocorrencia_pagar \"Código\" FROM torva_fin.ocorrencia_pagar"
        " WHERE descricao LIKE :wordsearch AND TORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(id_ocorrencia_pagar) = 1"));
    // Column 2 of the query is the code, which is what DBEdit1 expects.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    DBEdit1->setText(escolha.toString());
    // setText does not emit editingFinished, so the type is read by a direct call.
    DBEdit1Exit();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit()
{
    bool ok = false;
    // Text that is not a number counts as an unknown type: the description is emptied and the
    // complement stays as it is.
    const qint64 codigo = DBEdit1->text().trimmed().toLongLong(&ok);
    const std::optional<TipoOcorrencia> tipo = ok ? LeTipoOcorrencia(codigo) : std::nullopt;
    lblDescricao->setText(tipo ? tipo->descricao : QString());
    if (!tipo)
        return;
    // Removed before the new complement is set, or a date mask left by the previous type would
    // reshape plain text.
    AdrockMaskEdit1->setInputMask(QString());
    data_ = false;
    // The search lists permitted types only, but a typed code never went through it.
    if (!tipo->permitido) {
        DBEdit1->setFocus();
        cg::showRefusal(RecusaPermissaoTipo(*tipo, UsuarioBanco()), this);
    }
    const ComplementoOcorrencia c = ComplementoDoTipo(*tipo, numeroTitulo_, numeroTituloBanco_);
    data_ = c.data;
    if (c.data)
        AdrockMaskEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    // Without define the text already in the field is kept.
    if (c.define)
        AdrockMaskEdit1->setText(c.texto);
    AdrockMaskEdit1->setEnabled(c.habilitado);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::SpeedButton2Click()
{
    bool ok = false;
    const qint64 tipo = DBEdit1->text().trimmed().toLongLong(&ok);
    QString complemento = AdrockMaskEdit1->text().trimmed();
    if (data_) {
        // Typed dd/mm/yyyy, stored as its eight digits.
        const std::optional<QDate> dia = cg::tryStrToDate(complemento);
        // Text that is no valid date goes to the core as an empty complement.
        complemento = dia ? ComplementoData(*dia) : QString();
    }
    // A type that is not a number is sent as 0, and the observation is cut to 1024 characters.
    const GravacaoOcorrencia g = GravaOcorrencia({titulo_, ok ? tipo : 0, complemento, DBMemo1->toPlainText().left(1024)});
    if (g.recusa)
        cg::showRefusal(*g.recusa, this);
    gravada = g.id;
    TFilter5::SpeedButton2Click();
}
