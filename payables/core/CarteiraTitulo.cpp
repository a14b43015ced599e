/*
 * Works out a title's wallet value and what its modality grid allows, compares wallet values in
 * cents, and stores one by key.
 */
#include "payables/core/CarteiraTitulo.h"

#include "platform/db/Query.h"

#include <QtMath>

CarteiraTitulo CalculaCarteira(double disponivel, std::optional<double> lancadoMenosRejeitado, bool liquidado)
{
    CarteiraTitulo c;
    const double lancado = lancadoMenosRejeitado.value_or(0);
    c.adiciona = disponivel - lancado > 0;
    c.favorecido = !lancadoMenosRejeitado;
    if (liquidado)
        return c;
    // With modalities, 100 available and 130 launched give 0, while nothing available leaves the
    // wallet unset.
    if (!lancadoMenosRejeitado)
        c.valorCarteira = std::max(disponivel, 0.0);
    else if (disponivel > 0)
        c.valorCarteira = std::max(disponivel - lancado, 0.0);
    return c;
}

bool CarteiraMudou(double atual, double nova)
{
    // Comparing whole cents ignores smaller differences: 10.001 and 10.004 both become 1000.
    return qRound64(atual * 100) != qRound64(nova * 100);
}

void GravaValorCarteira(cg::Database& db, qint64 titulo, double valor)
{
    cg::Query q;
    q.setDatabase(&db);
    q.SQL().setText(QStringLiteral("UPDATE /*PRG #4044*/ torva_fin.titulo_pagar SET valor_carteira = :valor"
                                   " WHERE sequencial_titulo_pagar = :titulo"));
    q.ParamByName(QStringLiteral("valor")).setAsFloat(valor);
    q.ParamByName(QStringLiteral("titulo")).setAsInteger(titulo);
    q.ExecSQL();
}
