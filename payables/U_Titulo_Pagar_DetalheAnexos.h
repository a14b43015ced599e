#pragma once
// The title detail window's "Anexos" page: the title's attachments, added and changed through the
// attachment dialog, deleted on confirmation, and opened by a click on the file's name (written
// into the session's private folder for the opener).
#include "payables/core/AnexosTitulo.h"
#include "ui_U_Titulo_Pagar_DetalheAnexos.h"

#include <QWidget>

namespace cg {
class DataSource;
class Query;
}
class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_Detalhe_Anexos;

class TF_Titulo_Pagar_DetalheAnexos : public QWidget, public Ui_TF_Titulo_Pagar_DetalheAnexos {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheAnexos(TF_Titulo_Pagar_Detalhe& detalhe);

    cg::Query* Q_TituloPagarAnexos;
    cg::DataSource* DS_TituloPagarAnexos;
    TF_Titulo_Pagar_Detalhe_Anexos* F_Anexos;
    // Hands a written file to the system ("open"); tests give their own.
    AbridorArquivo abre;

    void Abre(qint64 titulo);
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // A click on the file's name.
    void AbreAnexo();

private:
    void mostraDialogo(qint64 id, const QString& descricao, const QString& nome);
    TF_Titulo_Pagar_Detalhe& detalhe_;
    qint64 titulo_ = 0;
};
