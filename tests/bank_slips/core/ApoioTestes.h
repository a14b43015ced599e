#pragma once
// Test support of the bank-slip core: a title with a common beneficiary, and checks of a bar
// code and typed line written apart from the code under test, so that every code the tests build
// is checked by a second hand: position 5 of the 44-digit code is the module-11 digit of the
// other 43, and each of the first three typed-line fields ends in the module-10 digit of its
// other digits.
#include "bank_slips/bsCobranca.h"

#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace verificacao {

inline bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

inline bool codigoBarraValido(const QString& codigo)
{
    if (codigo.size() != 44 || !soDigitos(codigo))
        return false;
    const QString resto43 = codigo.left(4) + codigo.mid(5);
    int soma = 0;
    for (int i = 0; i < 43; ++i) {
        const int peso = 2 + (i % 8);                 // 2..9 from the right
        soma += resto43.at(42 - i).digitValue() * peso;
    }
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return codigo.at(4).digitValue() == esperado;
}

inline int modulo10(const QString& campo)
{
    int soma = 0;
    for (int i = 0; i < campo.size(); ++i) {
        int p = campo.at(campo.size() - 1 - i).digitValue() * ((i % 2 == 0) ? 2 : 1);
        soma += p > 9 ? p - 9 : p;
    }
    return (10 - soma % 10) % 10;
}

inline bool linhaDigitavelValida(const QString& linha)
{
    QString digitos = linha;
    digitos.remove(u'.').remove(u' ');
    if (digitos.size() != 47 || !soDigitos(digitos))
        return false;
    const int fim[3] = {10, 21, 32};                  // each field's check digit position
    const int inicio[3] = {0, 10, 21};
    for (int k = 0; k < 3; ++k) {
        const QString campo = digitos.mid(inicio[k], fim[k] - inicio[k] - 1);
        if (digitos.at(fim[k] - 1).digitValue() != modulo10(campo))
            return false;
    }
    return true;
}

} // namespace verificacao

// The beneficiary every row starts from; due 15/03/2025 (factor 1021), value 123,45.
inline void preencherTituloPadrao(TbsTitulo& t, const char* banco)
{
    TbsContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.SetCodigo(banco);
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.PostoAgencia = "07";
    c.NumeroConta = "123456";
    c.DigitoConta = "7";
    c.UsoBanco = " USO ";
    c.TipoConta = "CC";
    c.TipoContrato = "11";
    c.NumeroContrato = "2345678";
    c.DigitoContrato = "9";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "1234567";
    t.Cedente.CodigoEmpresaBanco = "87654321";
    t.Carteira = "09";
    t.NossoNumero = "12345678";
    t.Parcela = "1";
    t.DataJuliana = "1234";
    t.DataVencimento = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    t.ValorDocumento = Currency(123.45);
}
