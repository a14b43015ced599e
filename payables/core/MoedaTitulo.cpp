/*
 * Looks up a currency index's symbol and today's rate on the server, and splits a new title's
 * amount into its stored values by plain arithmetic.
 */
#include "payables/core/MoedaTitulo.h"

#include "payables/core/ConsultaTitulo.h"

QString CifraMoeda(qint64 codigoIndice)
{
    auto q = consultaTitulos(QStringLiteral("SELECT CIFRA FROM TORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"));
    q->ParamByName(QStringLiteral("CODIGO_MOEDA")).setAsInteger(codigoIndice);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

double ValorIndiceHoje(qint64 codigoIndice)
{
    auto q = consultaTitulos(QStringLiteral("SELECT TORVA_FIN.VALOR_INDICE(:INDICE, TRUNC(SYSDATE)) FROM DUAL"));
    q->ParamByName(QStringLiteral("INDICE")).setAsInteger(codigoIndice);
    q->Open();
    // A missing rate becomes 0, so amounts multiplied by it also come out 0.
    return q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsFloat();
}

// For 100 at rate 5, index 2 gives valorTotal 100 and valorTitulo 500; index 1 gives 500 and 100.
// In both cases valorAtualizado is 500 and valorAberto 100.
ValoresMoeda ValoresNovoTitulo(qint64 codigoIndice, double valor, double taxa)
{
    ValoresMoeda v;
    if (codigoIndice != 1) {
        v.valorTotal = valor;
        v.valorTitulo = valor * taxa;
    } else {
        v.valorTotal = valor * taxa;
        v.valorTitulo = valor;
    }
    v.valorAtualizado = valor * taxa;
    v.valorAberto = valor;
    return v;
}
