#pragma once
// The printed reports of the title list: "Listagem de Títulos a Pagar" over the list's rows, and
// the cheque request of the selected titles.
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QString>

namespace cg {
class Query;
}

// A column of a printed list: its title, its field, its width in mm (0: what the others leave of
// the line), and whether it shows an amount ("##,##0.00") or a date.
struct ColunaListagem {
    const char* titulo;
    const char* campo;
    double largura;
    bool valor = false;
    bool data = false;
};
// The titles of the columns into the header band (with a rule under them), their fields into the
// detail band, in Arial 7.
void ColunasListagem(cg::report::Band& titulos, cg::report::Band& detalhe, const ColunaListagem* colunas, size_t quantas);
QFont FonteListagem(int pontos, bool negrito = false);
// An A4 report over `fonte` titled `titulo`, its page header `altura` mm high with the company's
// logo (when it has one that can be read) and the title beside it; the header is returned.
cg::report::Band& CabecalhoListagem(cg::report::Report& r, cg::report::RowSource& fonte, const QString& titulo, double altura);

class ListagemTitulosPagar {
public:
    explicit ListagemTitulosPagar(cg::Query& titulos) : titulos_(titulos), fonte_(titulos) {}
    // The state boxes and the company box's text, printed in the header.
    bool abertos = false, liquidados = false, vencidos = false, pagfor = false;
    QString empresa;
    // The report, built at the first call.
    cg::report::Report& report();

private:
    cg::Query& titulos_;
    cg::report::QueryRowSource fonte_;
    cg::report::Report report_;
    bool montado_ = false;
};

class SolicitacaoChequeTitulos {
public:
    explicit SolicitacaoChequeTitulos(cg::Query& titulos) : fonte_(titulos) {}
    cg::report::Report& report();

private:
    cg::report::QueryRowSource fonte_;
    cg::report::Report report_;
    bool montado_ = false;
};
