#pragma once
// The bank-slip bar code: the 44-digit code, the 47-digit typed line printed above it and the
// Interleaved 2 of 5 picture of its bars.
//
//   positions  1-3  bank code          4  currency "9"       5  general check digit
//              6-9  due-date factor   10-19  value in cents  20-44  the bank's free field
#include <QImage>
#include <QString>

#include <cstddef>

class TbsTitulo;

class TbsCobCodBar {
public:
    QString Codigo;

    // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE", cut from `Codigo` by fixed
    // positions; the first three fields carry their own module-10 digit.
    QString LinhaDigitavel() const;
    // Bars and spaces of `Codigo`, "1" wide and "0" narrow, starting with a bar; "Erro" when
    // `Codigo` holds anything but digits.
    QString GetPadraoBarras() const;
    // A picture 50 pixels high, 1 pixel per narrow and 3 per wide element.
    QImage Imagem() const;

    // Slips are made one after another, each code freed before the next is made: the block of
    // the last code freed on a thread is kept there for the next.
    static void* operator new(std::size_t tamanho);
    static void operator delete(void* bloco, std::size_t tamanho) noexcept;
};

// The bar code of a title: bank, currency, factor, value and the free field of the bank's rule
// class, with the general check digit in position 5. Refuses a value, a due date or a free field
// that does not fit its place in the code.
QString bsMontarCodigoBarra(TbsTitulo& titulo);
