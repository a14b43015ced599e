#pragma once
// The windows of the slip side that the purchase order's windows open: the settlement statement
// ("Imprimir Acerto") and the slaughter slip report of layout N (the lots' print button). The order's
// windows name only these hooks; the slips' window library fills them when the library loads
// (RegistraJanelasAcerto), so the order's windows never link it. Until then "Imprimir Acerto" stays
// disabled and layout N says it is not available.
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

// What the statement window is given by the lots page.
struct ChamadaRelatorioAcerto {
    double vORDEM_COMPRA = 0;
    double vFILTRA_LOTE_ABATE = 1;
    bool vPOSSUI_CONTRATO = false;
    double vIMPRIME_RECIBO_UNICO = 0;
    double v_aliquota_funrural = 0;
    std::function<bool()> AgruparPorIdade;
};
class RelatorioAcerto {
public:
    virtual ~RelatorioAcerto() = default;
    virtual void mostra(const ChamadaRelatorioAcerto& chamada) = 0;
};

// The statement window, made for each call over its owner (a window).
extern std::function<std::unique_ptr<RelatorioAcerto>(QObject* dono)> FabricaRelatorioAcerto;
// The slaughter slip report of the lot shown over its owner (a window); returns when its preview
// closes.
extern std::function<void(QObject* dono, double idLote)> VisualizaRomaneioAbate;
