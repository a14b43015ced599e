#pragma once
// TF_SEFAZ: the tax-registry window ("Consulta Cadastro"). Hidden, it is the registry consult the
// order's save check calls (one window per consult); shown by ConsultaNovoCNPJ it lets the user
// pick the state, consult, check the registration's postal code with the postal-code service and
// choose between the registry's address and the postal code's.
#include "platform/core/Questions.h"
#include "platform/ui/Form.h"
#include "services/CadastroSefaz.h"
#include "services/ConsultaCNPJ.h"
#include "ui_U_SEFAZ.h"

#include <memory>

class TF_CEP;

class TF_SEFAZ : public cg::Form, public Ui_TF_SEFAZ, public IConsultaCNPJ {
    Q_OBJECT
public:
    // `perguntas` answers "Deseja efetuar nova consulta?"; the window's own dialogs when none.
    explicit TF_SEFAZ(QWidget* parent = nullptr, std::shared_ptr<cg::Questions> perguntas = {});
    ~TF_SEFAZ() override;

    // The consult: 0 active, 1 not active, -1 no usable answer, 9 communication failure. Fills
    // XMLCadastro and the panel's labels; never shows the window.
    int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF) override;
    // Shows the window modally for the document; returns Resultado when it closes.
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString& CNPJ);

    void cxButton1Click();
    void b_confirmarClick();

    double CodigoEmpresa = 0;
    TTipoDocumentoConsulta& TipoDocumento;
    QString& Documento;
    int& Resultado;
    TXMLCadastro& XMLCadastro;
    TF_CEP* F_CEP = nullptr;
    int v_Height = 0;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraProgresso(const QString& texto);
    TConsultaCadastro consulta_;
    std::shared_ptr<cg::Questions> perguntas_;
};
