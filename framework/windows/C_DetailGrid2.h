#pragma once
// TF_DetailGrid2: the older base of record windows. Novo and Grava are virtual (a descendant may
// extend the save); its questions are fixed Portuguese texts.
#include "framework/windows/C_DetailGridBase.h"

class TF_DetailGrid2 : public TDetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    cg::Translations* siLang_F_DetailGrid2;

    void NovoRegistro(cg::Query& MTable);
    void AlteraRegistro(cg::Query& MTable);
    void ConsultaRegistro(cg::Query& MTable);
    // Asks "Deseja excluir registro?" and on Yes deletes the current row in one transaction.
    void ExcluiRegistro(cg::Query& MTable);

    virtual void Novo();
    virtual void Grava();
    void ExecutaOnExit();

    void B_NovoClick() override;
    void B_GravaClick() override;

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;
};
