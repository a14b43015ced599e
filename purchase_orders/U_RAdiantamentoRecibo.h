#pragma once
// TF_RAdiantamentoRecibo: the two-copy receipt of an advance, in which the raiser declares having
// received the advance's amount from the buying company (A4 portrait, 10 mm margins, printed even
// without data); and the print of one advance ("Adiantamento Ordem Compra Matéria-Prima").
#include "platform/report/Report.h"

#include <QImage>
#include <QString>
#include <memory>

namespace cg {
class Query;
}

// What the receipt prints: the company (Q_Empresa), the advance's value and the order's raiser.
struct DadosRecibo {
    QString razaoSocial, filial, endereco, inscricaoEstadual, fax, cgc, cidade;
    double valor = 0;
    QString pecuarista, rgInscricao, uf, propriedade, cidadePropriedade, cpfCnpj, emissao;
    QImage logotipo;
};
// Reads them: Q_Empresa of the order's company, the current advance's value, the order record.
DadosRecibo LeDadosRecibo(cg::Query& ordem, cg::Query& adiantamento);

class TF_RAdiantamentoRecibo {
public:
    explicit TF_RAdiantamentoRecibo(const DadosRecibo& dados);
    cg::report::Report& QuickRep() { return *report_; }

private:
    // The company block and the declaration of one copy, from `y` (mm) down.
    void bloco(cg::report::Band& banda, double y, const QString& via, bool copia);
    DadosRecibo dados_;
    std::unique_ptr<cg::report::Report> report_;
};

// A text of the advance's reports at (x, y) mm, w by h, bold or not, in points.
cg::report::Item& TextoRelatorio(cg::report::Band& b, const QString& t, double x, double y, double w, double h = 5,
                                 bool negrito = false, int tamanho = 9);
// An amount as the advance's reports show it ("##,###,##0.00").
QString MoedaRelatorio(double v);
