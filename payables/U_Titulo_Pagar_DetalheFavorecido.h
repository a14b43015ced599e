#pragma once
// The title detail window's "Favorecido" page: the payee among those holding an account of the
// supplier's entity, looked up (F3 while the button is enabled) and checked as it is left, its
// bank data shown and its document under the configuration's mask of its kind of person.
#include "ui_U_Titulo_Pagar_DetalheFavorecido.h"

#include <QWidget>

namespace cg {
class DataSource;
}
class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_DetalheFavorecido : public QWidget, public Ui_TF_Titulo_Pagar_DetalheFavorecido {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheFavorecido(TF_Titulo_Pagar_Detalhe& detalhe);

    // The title's record, as the page's controls see it.
    cg::DataSource* DS_TituloPagar;

    void btnFavorecidoClick();
    void edtFavorecidoExit();

private:
    TF_Titulo_Pagar_Detalhe& detalhe_;
};
