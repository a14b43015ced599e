#pragma once
// The currency of a payable title: its symbol, today's rate and the amounts of a new title in both
// currencies.
#include <QString>

// The symbol of an index ("US$"); empty when there is none.
QString CifraMoeda(qint64 codigoIndice);
// The index's value at the server's date; 0 without a rate.
double ValorIndiceHoje(qint64 codigoIndice);

// The amounts of a new title of `valor` in index `codigoIndice` at rate `taxa`.
struct ValoresMoeda {
    double valorTotal = 0;      // in the title's currency (national: converted)
    double valorTitulo = 0;     // in national currency
    double valorAtualizado = 0;
    double valorAberto = 0;
};
ValoresMoeda ValoresNovoTitulo(qint64 codigoIndice, double valor, double taxa);
