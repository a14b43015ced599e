#pragma once
// The printed reports of the title list: "Listagem de Títulos a Pagar" over the list's rows, and
// the cheque request of the selected titles.
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"

#include <QString>

namespace cg {
class Query;
}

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
