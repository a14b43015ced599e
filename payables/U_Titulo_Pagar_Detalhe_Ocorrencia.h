#pragma once
// TF_Titulo_Pagar_Detalhe_Ocorrencia ("Detalhes Ocorrências"): one new occurrence of a title: its
// type (typed or looked up among the types the user may use), the complement the type asks for
// (a date typed dd/mm/yyyy, the title's number or bank number, free text or an amount) and an
// observation. "&OK" writes it through the core (OcorrenciasTitulo) in its own transaction.
#include "framework/dialogs/C_Filter5.h"
#include "ui_U_Titulo_Pagar_Detalhe_Ocorrencia.h"

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TFilter5, public Ui_TF_Titulo_Pagar_Detalhe_Ocorrencia {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* parent = nullptr);

    // A new occurrence of the title; the numbers are what a "C" type copies.
    void Prepara(qint64 titulo, const QString& numeroTitulo, const QString& numeroTituloBanco);
    // The occurrence written by the last "&OK" (0: none).
    qint64 gravada = 0;

    void b_ocorrenciaClick();
    void DBEdit1Exit();
    void SpeedButton2Click() override;

private:
    qint64 titulo_ = 0;
    QString numeroTitulo_, numeroTituloBanco_;
    bool data_ = false;
};
