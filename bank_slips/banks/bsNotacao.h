#pragma once
// The small vocabulary in which the bank rules are written: fixed-width fields, pieces of text,
// check digits and the year of today.
#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"

#include <QHash>

namespace bsregra {

// X[n]: the last n characters, zero-filled on the left.
inline QString F(const QString& x, int n) { return FormatarCampo(x, n, false, u'0'); }
// X[n, blank]: the same with a blank fill.
inline QString FB(const QString& x, int n) { return FormatarCampo(x, n, false, u' '); }
// X[n, left blank] and X[n, left 0]: the first n characters, filled on the right.
inline QString FE(const QString& x, int n) { return FormatarCampo(x, n, true, u' '); }
inline QString FE0(const QString& x, int n) { return FormatarCampo(x, n, true, u'0'); }
// X{i..j}: characters i to j (from 1), as many as exist.
inline QString Sub(const QString& x, int i, int j) { return x.mid(i - 1, j - i + 1); }
// Without leading and trailing blanks (and control characters).
inline QString Trim(const QString& x) { return bsAparar(x); }

inline QString M10(const QString& s) { return CalcularModulo10(s); }
inline QString M11(const QString& s, int base) { return CalcularModulo11(s, base, false); }
inline int R11(const QString& s, int base) { return CalcularModulo11(s, base, true).toInt(); }

// Two-digit year of today.
QString YY();
// r = R11(s, 7): "P" for 1, "0" for 0, 11 - r otherwise.
QString RegraP(const QString& s);
// Weights 2 to base from the right, r = sum mod 11: 1 for r 0, 0 for r 1, 11 - r otherwise.
QString DigitoSafra(const QString& s, int base);
// w: the larger of 7 and the length of the beneficiary code.
int W(const TbsTitulo& t);
// UsoBanco[7] when it holds more than blanks, else the caller's text.
void UsoBancoSete(const TbsTitulo& t, QString& AUsoBanco);

inline const TbsCedente& Ced(const TbsTitulo& t) { return t.Cedente; }
inline const TbsContaBancaria& Conta(const TbsTitulo& t) { return t.Cedente.ContaBancaria; }

using Registro = QHash<QString, TbsFabricaBanco>;

template <class Classe>
void registrar(Registro& r, const char* nome)
{
    r.insert(QString::fromLatin1(nome), []() -> std::unique_ptr<TbsBancoRegra> {
        return std::make_unique<Classe>();
    });
}

} // namespace bsregra
