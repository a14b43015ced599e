#pragma once
// The small vocabulary in which the bank rules are written: fixed-width fields, pieces of text,
// check digits and the year of today.
#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsFuncoes.h"
#include "bank_slips/bsTexto.h"

#include <QHash>

#include <initializer_list>

namespace bsregra {

// The fields are built in place (bsTexto) and become a QString only where a rule hands its result
// over. The field formatter into a text of its own:
inline bsTexto Ajustado(QStringView x, int n, bool esquerda, char16_t preenchimento)
{
    bsTexto r;
    bsFormatarCampoEm(r, x, n, esquerda, preenchimento);
    return r;
}
// X[n]: the last n characters, zero-filled on the left.
inline bsTexto F(QStringView x, int n) { return Ajustado(x, n, false, u'0'); }
// X[n, blank]: the same with a blank fill.
inline bsTexto FB(QStringView x, int n) { return Ajustado(x, n, false, u' '); }
// X[n, left blank] and X[n, left 0]: the first n characters, filled on the right.
inline bsTexto FE(QStringView x, int n) { return Ajustado(x, n, true, u' '); }
inline bsTexto FE0(QStringView x, int n) { return Ajustado(x, n, true, u'0'); }
// X{i..j}: characters i to j (from 1), as many as exist.
inline bsTexto Sub(QStringView x, int i, int j) { return bsTexto(x.mid(i - 1, j - i + 1)); }
// Without leading and trailing blanks (and control characters).
inline QString Trim(const QString& x) { return bsAparar(x); }

// Texts joined in one of their own: the input of a check digit whose fields the free field does
// not hold side by side.
inline bsTexto Juntos(std::initializer_list<QStringView> partes)
{
    bsTexto r;
    for (const QStringView p : partes)
        r.Acrescentar(p);
    return r;
}

// One digit as text.
inline bsTexto Digito(int d)
{
    bsTexto r;
    r.Acrescentar(char16_t(u'0' + d));
    return r;
}
inline bsTexto M10(QStringView s) { return Digito(bsModulo10(s)); }
inline bsTexto M11(QStringView s, int base) { return Digito(bsModulo11(s, base, false)); }
inline int R11(QStringView s, int base) { return bsModulo11(s, base, true); }

// Two-digit year of today.
QString YY();
// r = R11(s, 7): "P" for 1, "0" for 0, 11 - r otherwise.
bsTexto RegraP(QStringView s);
// Weights 2 to base from the right, r = sum mod 11: 1 for r 0, 0 for r 1, 11 - r otherwise.
bsTexto DigitoSafra(QStringView s, int base);
// w: the larger of 7 and the length of the beneficiary code.
int W(const TbsTitulo& t);
// UsoBanco[7] when it holds more than blanks, else the caller's text.
void UsoBancoSete(const TbsTitulo& t, QString& AUsoBanco);

// Fields written one after another at the end of a text, in place (the free fields of the bar
// code): `Em(d).F(agencia, 4).F(carteira, 3).C(u'0')`. `Inicio` is where the next field starts,
// for a check digit over what was written since (`Desde`).
class Em {
public:
    explicit Em(bsTexto& destino) : d_(destino) {}
    Em& F(QStringView x, int n) { bsFormatarCampoEm(d_, x, n, false, u'0'); return *this; }
    Em& FE0(QStringView x, int n) { bsFormatarCampoEm(d_, x, n, true, u'0'); return *this; }
    Em& T(QStringView x) { d_.Acrescentar(x); return *this; }
    Em& C(char16_t c) { d_.Acrescentar(c); return *this; }
    Em& D(int digito) { d_.Acrescentar(char16_t(u'0' + digito)); return *this; }
    qsizetype Inicio() const { return d_.Tamanho(); }
    QStringView Desde(qsizetype inicio) const { return d_.Vista().sliced(inicio); }
    QStringView Entre(qsizetype inicio, qsizetype fim) const { return d_.Vista().sliced(inicio, fim - inicio); }

private:
    bsTexto& d_;
};

// A rule class of the component: it writes its free field in place, and its text form is that.
class Regra : public TbsBancoRegra {
public:
    QString GetCampoLivreCodigoBarra(const TbsTitulo& t) const final
    {
        bsTexto r;
        EscreverCampoLivre(t, r);
        return r;
    }
    void EscreverCampoLivre(const TbsTitulo& t, bsTexto& destino) const override = 0;
};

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
