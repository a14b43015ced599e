#pragma once
// TF_OrdemCompraDetalheRelAdiantamento: the settlement statement window ("Relatório de Acerto").
// "Imprimir Acerto" of the purchase order's lots page opens it; it previews or prints the
// statement in the plant's layout (A, B, C or contract) and "Envia" queues it for e-mail.
#include "framework/windows/C_Print_Form5.h"
#include "platform/core/Questions.h"
#include "slips/core/U_DemonstrativoAcerto.h"
#include "slips/core/U_JanelasRomaneio.h"
#include "slips/core/U_RomaneioArquivos.h"
#include "ui_U_OrdemCompraDetalheRelAdiantamento.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

namespace cg::report {
class Report;
class QueryRowSource;
}

class TF_OrdemCompraDetalheRelAdiantamento : public TF_Print_Form5,
                                             public Ui_TF_OrdemCompraDetalheRelAdiantamento,
                                             public RelatorioAcerto {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRelAdiantamento(QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalheRelAdiantamento() override;

    // Set by the opener.
    double vORDEM_COMPRA = 0;
    double vFILTRA_LOTE_ABATE = 1;
    bool vPOSSUI_CONTRATO = false;
    double vIMPRIME_RECIBO_UNICO = 0;
    double v_aliquota_funrural = 0;
    std::function<bool()> AgruparPorIdade = [] { return false; };
    // Read from the window's controls at each action.
    double vINFORMA_ADTO = 0;
    double vVALOR_ADIANTAMENTO = 0;
    double vIMPRIME_GRAXARIA = 0;

    // The statement's datasets.
    DemonstrativoAcerto acerto;
    std::unique_ptr<cg::report::Report> ppRelatorioA, ppRelatorioB, ppRelatorioContrato;

    // The statement interface of the lots page: the call's values, then the window modally.
    void mostra(const ChamadaRelatorioAcerto& chamada) override;

    void B_VisualizaClick() override { B_VisualizaClick(B_Visualiza); }
    void B_ImprimeClick() override { B_VisualizaClick(B_Imprime); }
    void B_VisualizaClick(QObject* sender);
    void B_EnviaClick() override;
    LayoutAcerto PreparaDadosAcerto(double ordem, double adiantamento, double filtraLote, double informaAdto,
                                    double reciboUnico, double graxaria);
    void EnviarEmail();
    // The report of the layout the last preparation chose (nullptr: none).
    cg::report::Report* relatorioEscolhido();

    // The slip files of the statement's lots written into the folder (their paths, by lot).
    QStringList geraArquivosRomaneio(const QString& pasta);
    // The PDF of the slaughter slip report of layout H over the statement's lots, made by the
    // order's windows (given at library load; none: "LAYOUT_H" cannot attach its slips).
    static FabricaPdfRomaneio romaneioLayoutH;
    // Shows a report (tests look at it instead).
    std::function<void(cg::report::Report&)> mostraRelatorio;
    // Questions of "Envia" (tests give scripted ones).
    std::function<std::unique_ptr<cg::Questions>()> perguntas;

protected:
    void FormShow() override;

private:
    void leControles();
    DadosAcerto dados(double ordem, double adiantamento, double filtraLote, double informaAdto, double reciboUnico,
                      double graxaria) const;
    // The header captions of layout A from the prepared statement's first row.
    void preencheCabecalhoA(double ordem);
    void ckbInformaValorAdiantamentoClick();
    std::unique_ptr<cg::report::QueryRowSource> fonteA_, fonteB_, fonteContrato_;
    // The group tables of layouts B and contract.
    std::unique_ptr<cg::report::QueryRowSource> fonteFeto_, fonteQualidade_, fonteIdade_;
    QString nomeArquivoRomaneio, nomeArquivoRomaneioLotes;
    bool logoCarregado_ = false;
    QImage logo_;
};

// Makes the statement window and the slaughter slip report of layout N known to the lots page
// ("Imprimir Acerto" enables, the print button opens layout N), with the maker of layout H's PDF
// for the slips the statement's e-mail attaches.
void RegistraJanelasAcerto(FabricaPdfRomaneio romaneioLayoutH);
