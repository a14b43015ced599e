/*
 * Collects the file name and description of one attachment and passes them to GravaAnexo. Prepara
 * must run before each showing, because it sets the keys and forgets the file of the showing
 * before. B_AnexoClick keeps the full path apart from the bare name on screen, and OK leaves the
 * new key in gravado.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "payables/core/AnexosTitulo.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

#include <QFileDialog>
#include <QFileInfo>

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_Detalhe_Anexos"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
    cg::ToolBarPanel painel;
    painel.ToolBar1 = ToolBar1;
    painel.Client = Client;
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe_Anexos>(this, painel);
    resize(520, 220);
    escolheArquivo = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.*")); };
    cg::on(B_Anexo, &QToolButton::clicked, this, [this] { B_AnexoClick(); });
    cg::bindF3(edtArquivo, B_Anexo);
}

void TF_Titulo_Pagar_Detalhe_Anexos::Prepara(qint64 titulo, qint64 id, const QString& descricao, const QString& nomeArquivo)
{
    titulo_ = titulo;
    id_ = id;
    gravado = 0;
    arquivoAnexado.clear();
    edtArquivo->setText(nomeArquivo);
    DBMemo1->setPlainText(descricao);
    edtArquivo->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    const QString escolhido = escolheArquivo ? escolheArquivo() : QString();
    if (escolhido.isEmpty())
        return;
    arquivoAnexado = escolhido;
    edtArquivo->setText(QFileInfo(escolhido).fileName());
    DBMemo1->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::SpeedButton2Click()
{
    // The description is cut to 250 characters. An empty arquivoAnexado makes GravaAnexo leave the
    // stored contents as they are.
    const GravacaoAnexo g =
        GravaAnexo({id_, titulo_, DBMemo1->toPlainText().left(250), edtArquivo->text()}, arquivoAnexado);
    if (g.recusa)
        cg::showRefusal(*g.recusa, this);
    gravado = g.id;
    arquivoAnexado.clear();
    // Called last, so gravado is already set when the base class ends the dialog.
    TFilter5::SpeedButton2Click();
}
