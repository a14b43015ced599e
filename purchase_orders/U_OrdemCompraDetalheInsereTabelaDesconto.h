#pragma once
// TF_OrdemCompraDetalheInsereTabelaDesconto: copies into a purchase order the rows of its company's
// discount table that match a species, weighing class, typification and quality (0: all), after
// the count question; all of them or none.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_OrdemCompraDetalheInsereTabelaDesconto.h"

class TF_OrdemCompraDetalheInsereTabelaDesconto : public TF_Single_Form5, public Ui_TF_OrdemCompraDetalheInsereTabelaDesconto {
    Q_OBJECT
public:
    TF_OrdemCompraDetalheInsereTabelaDesconto(qint64 idOrdem, double codigoEmpresa, QWidget* parent = nullptr);
    void btnConfirmaClick();

protected:
    void FormShow() override;

private:
    void saida(TNumEdit* edit, QLabel* rotulo, const QString& tabela);
    void pesquisa(TNumEdit* edit, const QString& sql, const std::function<void()>& saida);
    qint64 idOrdem_;
    double codigoEmpresa_;
};
