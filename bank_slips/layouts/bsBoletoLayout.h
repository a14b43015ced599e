#pragma once
// The printed bank slip of one title: an A4 page with four parts, each a band of the report
// engine holding the slip's captions (`lbl...`), data labels (`txt...`), pictures (`img...`) and
// the instruction memo (`txtInstrucoes...`):
//
//   delivery receipt      QRBandComprovanteEntrega   suffix "Entrega" inside the name
//   payer's receipt       QRSubDetail1               no suffix
//   registration copy     QRFichaRegistro            suffix "2"
//   compensation slip     bandDetalhe                suffix "3", typed line and bar code
//
// Positions are given in layout units of one screen pixel at 96 dpi. A disabled part is not
// printed and the parts after it move up; the parts that do not fit the page go to a second one.
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace cg::report {
class Item;
}

enum class TVarianteBoleto { Geral, Banco021, Banco104, SemRegistro };
enum class TParteBoleto { Entrega, Recibo, Registro, Compensacao };

class TBoletoLayout {
public:
    virtual ~TBoletoLayout();
    TBoletoLayout(const TBoletoLayout&) = delete;
    TBoletoLayout& operator=(const TBoletoLayout&) = delete;

    TVarianteBoleto Variante() const { return variante_; }

    cg::report::Report& Relatorio() { return relatorio_; }
    cg::report::Band& Banda(TParteBoleto parte);
    cg::report::Band& QRBandComprovanteEntrega() { return Banda(TParteBoleto::Entrega); }
    cg::report::Band& QRSubDetail1() { return Banda(TParteBoleto::Recibo); }
    cg::report::Band& QRFichaRegistro() { return Banda(TParteBoleto::Registro); }
    cg::report::Band& bandDetalhe() { return Banda(TParteBoleto::Compensacao); }

    // The printer the layout prints on; empty: the system's default printer.
    QString Impressora;

    // The title the preview and the print job show.
    const QString& ReportTitle() const { return relatorio_.title; }
    void SetReportTitle(const QString& titulo) { relatorio_.title = titulo; }

    // The component of that name; nullptr when this layout has none.
    cg::report::Item* Componente(const QString& nome) const;
    // The same, for a component every layout of the family has; a missing one is an error.
    cg::report::Item& operator[](const QString& nome) const;

    // Puts a component over (or under) the others of its part.
    void TrazerParaFrente(const cg::report::Item& item);
    void EnviarParaTras(const cg::report::Item& item);

    // The lines of a memo component.
    QStringList Linhas(const QString& nome) const;
    void SetLinhas(const QString& nome, const QStringList& linhas);

    // A logo picture of a part and the bank whose picture it shows.
    struct Logo {
        cg::report::Item* item = nullptr;
        QString banco;
    };
    const QList<Logo>& Logos(TParteBoleto parte) const { return logos_[int(parte)]; }

    // Builds the pages of the filled layout.
    cg::report::Document Preparar() { return relatorio_.generate(); }

    // Millimetres of a length in layout units.
    static double mm(double unidades);
    // The suffix of a part's component names ("Entrega", "", "2", "3").
    static QString Sufixo(TParteBoleto parte);

protected:
    explicit TBoletoLayout(TVarianteBoleto variante);

    // The compensation band's before-print handler: it keeps the band printed.
    bool bandDetalheBeforePrint(cg::report::Band& banda);

private:
    struct Caixa;
    cg::report::Item& texto(TParteBoleto parte, const QString& nome, const QString& texto,
                            double x, double y, double w, double h, int pontos,
                            bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft);
    void linha(TParteBoleto parte, double x1, double y1, double x2, double y2, double espessura = 1);
    void logo(TParteBoleto parte, const QString& nome, const QString& banco, bool esticar);
    void montarCabecalho(TParteBoleto parte);
    void montarEntrega();
    void montarParte(TParteBoleto parte);
    void registrar(const QString& nome, cg::report::Item& item);

    TVarianteBoleto variante_;
    cg::report::Report relatorio_;
    cg::report::TableRowSource linhaUnica_;
    cg::report::Band* bandas_[4] = {};
    QHash<QString, cg::report::Item*> componentes_;
    QList<Logo> logos_[4];
};
