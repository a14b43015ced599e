#pragma once
// TF_PesquisaGlobal2: the older twin of the lookup dialog: no ordering argument, no ROWID
// handling, no automatic confirmation; the search button is in the search panel and the
// operators start with "Contendo".
#include <QPointer>
#include "framework/dialogs/C_PesquisaGlobal5.h"

class TF_PesquisaGlobal2 : public TPesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QToolButton* B_Pesquisa;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void FormShow() override;
    QWidget* AreaDeBusca() const override { return Panel1; }
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
