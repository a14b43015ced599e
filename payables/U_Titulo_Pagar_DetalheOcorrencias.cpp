/*
 * Keeps the occurrence list of one payable title in step with the database. Abre stores the
 * title's key and runs the list's query for it. Adding and deleting share one path: pending edits
 * of the title in the detail window's MainTable are saved when its state calls for it, the
 * occurrence is written or removed, then RecarregaTitulo and Abre read title and list again. A
 * click on the grid only reads the current row.
 */
#include "payables/U_Titulo_Pagar_DetalheOcorrencias.h"

#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/OcorrenciasTitulo.h"
#include "platform/db/Query.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

TF_Titulo_Pagar_DetalheOcorrencias::TF_Titulo_Pagar_DetalheOcorrencias(TF_Titulo_Pagar_Detalhe& detalhe)
    : detalhe_(detalhe)
{
    Q_HistoricoOcorrencia = consultaTitulos(this, QStringLiteral("Q_HistoricoOcorrencia"), SqlHistoricoOcorrencia());
    DS_HistoricoOcorrencia = new cg::DataSource(this, Q_HistoricoOcorrencia);
    DS_HistoricoOcorrencia->setObjectName(QStringLiteral("DS_HistoricoOcorrencia"));
    setupUi(this);
    cg::bindDataControls(this);
    // The column order is part of the logic: DBGrid4CellClick tests positions counted from 0, so
    // DESCRICAO_OCORRENCIA must stay at 4 and OBSERVACAO_MOSTRAR at 6.
    DBGrid4->setColumns({{.fieldName = QStringLiteral("ID_HISTORICO_OCORRENCIA"), .caption = QStringLiteral("Id"), .width = 60},
                         {.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Data"), .width = 80},
                         {.fieldName = QStringLiteral("USUARIO"), .caption = QStringLiteral("Usuário"), .width = 90},
                         {.fieldName = QStringLiteral("ID_OCORRENCIA_PAGAR"), .caption = QStringLiteral("Ocorrência"), .width = 70},
                         {.fieldName = QStringLiteral("DESCRICAO_OCORRENCIA"), .caption = QStringLiteral("Descrição"), .width = 200},
                         {.fieldName = QStringLiteral("COMPLEMENTO"), .caption = QStringLiteral("Complemento"), .width = 100},
                         {.fieldName = QStringLiteral("OBSERVACAO_MOSTRAR"), .caption = QStringLiteral("Observação"), .width = 250}});
    DBGrid4->setReadOnly(true);
    // Built once and shown again for each addition, so b_add_ocorrenciaClick has to call Prepara
    // before every ShowModal.
    F_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(&detalhe);
    cg::on(b_add_ocorrencia, &QToolButton::clicked, this, [this] { b_add_ocorrenciaClick(); });
    cg::on(b_del_ocorrencia, &QToolButton::clicked, this, [this] { b_del_ocorrenciaClick(); });
    cg::on(DBGrid4, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid4CellClick(i.column()); });
}

void TF_Titulo_Pagar_DetalheOcorrencias::Abre(qint64 titulo)
{
    // Kept for b_del_ocorrenciaClick, which reopens the list with it.
    titulo_ = titulo;
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->ParamByName(QStringLiteral("sequencial_titulo_pagar")).setAsInteger(titulo);
    Q_HistoricoOcorrencia->Open();
}

void TF_Titulo_Pagar_DetalheOcorrencias::b_add_ocorrenciaClick()
{
    cg::Query& titulo = *detalhe_.MainTable;
    // The title's pending edits first: the occurrence's title must be stored.
    if (titulo.State() == cg::dsInsert
        || (titulo.State() == cg::dsEdit && titulo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()))
        detalhe_.Gravar();
    // Read after Gravar, so that a title just inserted is taken with the key it was stored under.
    const qint64 chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    F_Ocorrencia->Prepara(chave, titulo.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                          titulo.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString());
    F_Ocorrencia->ShowModal();
    // The dialog's outcome is not looked at: title and list are read again after a cancel too.
    detalhe_.RecarregaTitulo();
    Abre(chave);
}

void TF_Titulo_Pagar_DetalheOcorrencias::b_del_ocorrenciaClick()
{
    if (!Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty())
        return;
    cg::Query& titulo = *detalhe_.MainTable;
    if (titulo.State() == cg::dsEdit && titulo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull())
        detalhe_.Gravar();
    cg::DialogQuestions perguntas(&detalhe_);
    // The core receives the questions object, so it can ask the user while it decides. Refusal and
    // deletion come back as separate results and are tested separately.
    const ExclusaoOcorrencia feito =
        ExcluiOcorrencia(Q_HistoricoOcorrencia->FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).AsInteger(), perguntas);
    if (feito.recusa)
        cg::showRefusal(*feito.recusa, &detalhe_);
    // Without a deletion nothing is reloaded, and the grid stays on its row.
    if (feito.excluida) {
        detalhe_.RecarregaTitulo();
        Abre(titulo_);
    }
}

void TF_Titulo_Pagar_DetalheOcorrencias::DBGrid4CellClick(int coluna)
{
    // The description's column and the observation's own.
    if (coluna != 4 && coluna != 6)
        return;
    const QString observacao = Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    // The displayed column decides whether there is anything to show, while the viewer gets the
    // text of OBSERVACAO.
    if (Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).AsString().isEmpty())
        return;
    TF_Titulo_Pagar_Ocorrencia viewer(&detalhe_);
    viewer.mObservacao->setPlainText(observacao);
    viewer.ShowModal();
}
