/*
 * Lists one title's attachments in a read-only grid and turns clicks into actions: the attachment
 * dialog for adding and changing, a deletion with questions, and opening the file itself. Abre
 * loads the list for a title's key and keeps that key; adding, changing and deleting come back to
 * it so that grid and buttons match the database again. The title's record belongs to the detail
 * window, and its state decides whether the dialog may open.
 */
#include "payables/U_Titulo_Pagar_DetalheAnexos.h"

#include "framework/windows/C_Print_Form5.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/core/ConsultaTitulo.h"
#include "platform/db/Query.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

TF_Titulo_Pagar_DetalheAnexos::TF_Titulo_Pagar_DetalheAnexos(TF_Titulo_Pagar_Detalhe& detalhe) : detalhe_(detalhe)
{
    Q_TituloPagarAnexos = consultaTitulos(this, QStringLiteral("Q_TituloPagarAnexos"), SqlTituloPagarAnexos());
    DS_TituloPagarAnexos = new cg::DataSource(this, Q_TituloPagarAnexos);
    DS_TituloPagarAnexos->setObjectName(QStringLiteral("DS_TituloPagarAnexos"));
    setupUi(this);
    cg::bindDataControls(this);
    cxGridAnexos->setColumns({{.fieldName = QStringLiteral("DESCRICAO"), .caption = QStringLiteral("Descrição"), .width = 380},
                              {.fieldName = QStringLiteral("NOME_ARQUIVO"), .caption = QStringLiteral("Arquivo"), .width = 260}});
    cxGridAnexos->setReadOnly(true);
    F_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(&detalhe);
    // AbreAnexo passes this function on at each call, so another one assigned after construction
    // takes effect at the next click.
    abre = [](const QString& caminho) { return TF_Print_Form5::AbreArquivo(caminho); };
    cg::on(B_AdicionaAnexos, &QToolButton::clicked, this, [this] { B_AdicionaAnexosClick(); });
    cg::on(B_ModificaAnexos, &QToolButton::clicked, this, [this] { B_ModificaAnexosClick(); });
    cg::on(B_ExcluiAnexos, &QToolButton::clicked, this, [this] { B_ExcluiAnexosClick(); });
    cg::on(cxGridAnexos, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // Columns count from 0, so 1 is NOME_ARQUIVO; a single click on DESCRICAO does nothing
        // here.
        if (i.column() == 1)
            AbreAnexo();
    });
    cg::on(cxGridAnexos, &QTableView::doubleClicked, this, [this](const QModelIndex&) { B_ModificaAnexosClick(); });
}

void TF_Titulo_Pagar_DetalheAnexos::Abre(qint64 titulo)
{
    titulo_ = titulo;
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
    Q_TituloPagarAnexos->Open();
    // Changing and deleting need a current row, so both buttons follow the fresh result; adding
    // does not depend on it.
    const bool temLinhas = !Q_TituloPagarAnexos->IsEmpty();
    B_ModificaAnexos->setEnabled(temLinhas);
    B_ExcluiAnexos->setEnabled(temLinhas);
}

void TF_Titulo_Pagar_DetalheAnexos::mostraDialogo(qint64 id, const QString& descricao, const QString& nome)
{
    cg::Query& titulo = *detalhe_.MainTable;
    if (titulo.State() != cg::dsInsert && titulo.State() != cg::dsEdit)
        return; // a title only browsed gets no attachment
    // The title is saved first and its key read only afterwards, so the dialog gets the key as it
    // stands after Gravar.
    detalhe_.Gravar();
    F_Anexos->Prepara(titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), id, descricao, nome);
    F_Anexos->ShowModal();
    Abre(titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
}

void TF_Titulo_Pagar_DetalheAnexos::B_AdicionaAnexosClick()
{
    // Id 0 with empty texts marks a new attachment; a change passes the current row's id instead.
    if (B_AdicionaAnexos->isEnabled())
        mostraDialogo(0, QString(), QString());
}

void TF_Titulo_Pagar_DetalheAnexos::B_ModificaAnexosClick()
{
    // The grid's double click arrives here without passing through the button, so the button's
    // state has to be tested too.
    if (!B_ModificaAnexos->isEnabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    mostraDialogo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsInteger(),
                  Q_TituloPagarAnexos->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                  Q_TituloPagarAnexos->FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString());
}

void TF_Titulo_Pagar_DetalheAnexos::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    cg::DialogQuestions perguntas(&detalhe_);
    // The list is read again only after a deletion that went through, with the key last given to
    // Abre.
    if (ExcluiAnexo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsInteger(), perguntas))
        Abre(titulo_);
}

void TF_Titulo_Pagar_DetalheAnexos::AbreAnexo()
{
    if (Q_TituloPagarAnexos->IsEmpty())
        return;
    if (const auto recusa =
            AbreAnexoTitulo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsInteger(), abre))
        cg::showRefusal(*recusa, &detalhe_);
}
