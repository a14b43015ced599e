#pragma once
// The title detail window's "Distribuição Financeira" actions: add, alter and delete a cost line
// through the line dialog (each with the user's permission), the line's defaults, the checks
// before a line is posted (both charts), the entry-invoice lock on post and delete, and the
// remaining-amount warning after a delete.
#include <QObject>

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_Detalhe_Custo;

class TF_Titulo_Pagar_DetalheCusto : public QObject {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheCusto(TF_Titulo_Pagar_Detalhe& detalhe);
    ~TF_Titulo_Pagar_DetalheCusto() override;

    TF_Titulo_Pagar_Detalhe_Custo* F_Custo;

    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    // Distribution tables (unified chart): the table's lookup into Edit2, and its split written as
    // the title's cost lines on confirmation.
    void SpeedButton4Click();
    void SpeedButton5Click();

private:
    // The permission of an operation (0 add, 1 alter, 2 delete); refuses with its message.
    void permissao(int operacao);
    bool valorAlterado() const;
    void depoisDoInsert();
    void antesDoPost();
    void antesDoDelete();
    TF_Titulo_Pagar_Detalhe& d_;
};
