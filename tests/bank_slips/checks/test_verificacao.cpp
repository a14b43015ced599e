// Every bar code the slip component builds must pass the checks the payment side applies to a
// bar code or typed line read from a slip: the general check digit and the three field digits,
// and its typed line must convert back to it.
#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCodBar.h"
#include "framework/routines/U_RotinasTexto.h"
#include "platform/core/Clock.h"
#include "tests/bank_slips/core/ApoioTestes.h"

#include <gtest/gtest.h>

TEST(CodigoBarraDoBoleto, PassaNasVerificacoesDoPagamento)
{
    cg::ScopedClock relogio(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    const Currency valores[] = {Currency(0.01), Currency(123.45), Currency(99999999.99)};
    int bancos = 0;
    for (int n = 1; n < 1000; ++n) {
        const QString codigo = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!bsCriarClasseBanco(bsNomeClasseBanco(codigo)))
            continue;
        ++bancos;
        for (const Currency& valor : valores) {
            TbsTitulo t;
            preencherTituloPadrao(t, codigo.toLatin1().constData());
            t.ValorDocumento = valor;
            std::unique_ptr<TbsCobCodBar> barras;
            try {
                barras = t.CodigoBarra();
            } catch (const std::exception&) {
                continue;   // a bank that issues no slips refuses every title
            }
            SCOPED_TRACE(barras->Codigo.toStdString());
            EXPECT_TRUE(ValidaDigitoCodBarra(barras->Codigo));
            const QString linha = SomenteDigitos(barras->LinhaDigitavel());
            EXPECT_TRUE(ValidaDacsLinhaDigitavel(linha));
            EXPECT_EQ(LinhaDigitavelParaCodBarra(linha), barras->Codigo);
        }
    }
    EXPECT_EQ(bancos, 32);
}
