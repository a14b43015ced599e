#pragma once
// TF_Relatorio_Default5: the page of the listings built at run time: A4 portrait, margins of
// 10 mm, Arial; the title and the company logo in the page header with a line under them; the
// footer with " TORVA - Sistemas Corporativos", the issue date and time and the page number.
//
// Sizes given in screen units (pixels at 96 per inch) by the listings are converted to the
// report's millimetres with PixelsParaMm.
#include "platform/report/Report.h"

#include <QImage>
#include <functional>

namespace cg::report {
class RowSource;
}

constexpr double PixelsParaMm(double pixels) { return pixels * 25.4 / 96.0; }
constexpr double MmParaPixels(double mm) { return mm * 96.0 / 25.4; }

class TF_Relatorio_Default5 {
protected:
    cg::report::Report report_;   // first: the bands and items below live in it

public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;
    TF_Relatorio_Default5(const TF_Relatorio_Default5&) = delete;
    TF_Relatorio_Default5& operator=(const TF_Relatorio_Default5&) = delete;

    cg::report::Report& Relatorio() { return report_; }

    // Page header.
    cg::report::Band& QRBand2;
    cg::report::Item& QRLabel1;   // title, right-aligned to the band
    cg::report::Item& QRImage1;   // company logo
    cg::report::Item& QRShape2;   // line under them
    // Page footer.
    cg::report::Band& QRBand4;
    cg::report::Item& QRLabel4;
    cg::report::Item& QRLabel5;   // "Emissão:"
    cg::report::Item& QRSysData1; // date and time of printing
    cg::report::Item& QRLabel6;   // "Página:"
    cg::report::Item& QRSysData2; // page number
    cg::report::Item& ShapeRodape;

    void setTitulo(const QString& titulo) { QRLabel1.text = titulo; }
    QString Titulo() const { return QRLabel1.text; }

    // Turns the page to landscape and moves the four footer items of the date and page number
    // by `deslocamentoPx` screen units to the right.
    void ViraPaisagem(double deslocamentoPx = 328);

    // Builds the pages (the logo is loaded once per report object).
    cg::report::Document Gera();
    // Shows the report in the preview window.
    void Visualiza(QWidget* parent = nullptr);

protected:
    // Loads the logo once (before the report prints and before each page header).
    void CarregaLogotipo();
    bool logotipoLido_ = false;   // the image's tag
};
