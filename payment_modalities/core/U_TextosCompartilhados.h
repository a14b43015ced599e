#pragma once
// Several short texts made with one allocation, for the parts of a payment code: each text is a
// QString over its own stretch of one buffer (followed by a null, as every QString's data is),
// holding a reference to it; the buffer goes with the last of them. Changing one of them copies
// it first, as for any shared QString.
#include <QString>

class TextosCompartilhados
{
public:
    // Room for `textos` texts of `caracteres` characters in all. The buffer's references for all
    // of them are counted once here, before any other thread can see it; those of texts never made
    // are given back at the end.
    TextosCompartilhados(qsizetype caracteres, qsizetype textos);
    ~TextosCompartilhados();
    TextosCompartilhados(const TextosCompartilhados&) = delete;
    TextosCompartilhados& operator=(const TextosCompartilhados&) = delete;

    // A text of `tamanho` characters written by `escrever(QChar* destino)`; there must be room
    // and a text left for it.
    template <typename Escrita>
    QString novo(qsizetype tamanho, Escrita escrever)
    {
        Q_ASSERT(tamanho >= 0 && fim_ - livre_ > tamanho && faltam_ > 0);
        char16_t* inicio = livre_;
        escrever(reinterpret_cast<QChar*>(inicio));
        inicio[tamanho] = u'\0';
        livre_ += tamanho + 1;
        --faltam_;
        return QString(QString::DataPointer(buffer_.d_ptr(), inicio, tamanho));
    }

private:
    QString::DataPointer buffer_; // this object's own reference
    char16_t* livre_;
    char16_t* fim_;
    int faltam_; // texts announced and not yet made
};
