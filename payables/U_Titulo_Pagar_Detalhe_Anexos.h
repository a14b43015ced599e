#pragma once
// TF_Titulo_Pagar_Detalhe_Anexos ("Título Pagar Detalhe Anexos"): one attachment of a title, new
// or changed: the file (chosen with "..." or F3; its name without the folder) and the
// description. "&OK" writes the row, and the contents of a file chosen in this showing, in one
// transaction through the core (AnexosTitulo).
#include "framework/dialogs/C_Filter5.h"
#include "ui_U_Titulo_Pagar_Detalhe_Anexos.h"

#include <functional>

class TF_Titulo_Pagar_Detalhe_Anexos : public TFilter5, public Ui_TF_Titulo_Pagar_Detalhe_Anexos {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QWidget* parent = nullptr);

    // A new attachment of the title (id 0) or the one given.
    void Prepara(qint64 titulo, qint64 id, const QString& descricao, const QString& nomeArquivo);
    // The full path of the file chosen in this showing; empty when none was.
    QString arquivoAnexado;
    // Chooses a file (the file dialog with "*.*"); tests give their own.
    std::function<QString()> escolheArquivo;
    qint64 gravado = 0;

    void B_AnexoClick();
    void SpeedButton2Click() override;

private:
    qint64 titulo_ = 0;
    qint64 id_ = 0;
};
