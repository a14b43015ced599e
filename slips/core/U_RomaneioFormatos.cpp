/*
 * Turns query values into the text of the slips and moves a line cursor down the matrix page. The
 * formatting functions take null and give 0 or an empty text for it, so layouts can pass columns
 * unchecked. The drawing functions write at the cursor's line through its job; ReguaRomaneio and
 * LinhaAnimaisRomaneio leave the cursor where it is, so the caller advances it.
 */
#include "slips/core/U_RomaneioFormatos.h"

#include "platform/core/Formats.h"
#include "framework/routines/U_RotinasTexto.h"
#include "platform/db/Query.h"
#include "platform/matrix/core/Matriz.h"

#include <QDateTime>
#include <QTime>

QString Mascara(const QString& mascara, const QVariant& valor)
{
    bool ok = false;
    const double v = valor.isNull() ? 0.0 : valor.toDouble(&ok);
    return cg::formatFloat(mascara, ok ? v : 0.0);
}

QString DataRomaneio(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate: return cg::dateToStr(valor.toDate());
    case QMetaType::QDateTime: return cg::dateToStr(valor.toDateTime().date());
    default: break;
    }
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty())
        return {};
    // Only the first ten characters are tried, so "05/03/2024 14:30" loses its time. A text that
    // is no date comes back trimmed but otherwise unchanged.
    if (const auto d = cg::tryStrToDate(texto.left(10)))
        return cg::dateToStr(*d);
    return texto;
}

QString TextoSimples(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return cg::floatToStr(valor.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: return DataRomaneio(valor);
    default: return valor.toString();
    }
}

QString HoraRomaneio(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("HH:mm"));
    if (valor.typeId() == QMetaType::QTime)
        return valor.toTime().toString(QStringLiteral("HH:mm"));
    return valor.isNull() ? QString() : valor.toString().trimmed().left(5);
}

bool EmBranco(const QVariant& valor) { return valor.isNull() || valor.toString().trimmed().isEmpty(); }

QString Primeiros(const QVariant& valor, int n) { return TextoSimples(valor).left(n); }

bool CursorRomaneio::verificaQuebraPagina()
{
    if (linha < limite)
        return false;
    job.Novapagina();
    job.Imp(1, 1, QString());
    linha = 2;
    return true;
}

void ReguaRomaneio(CursorRomaneio& c, int largura) { c.job.Imp(c.linha, 1, Replica(u'-', largura)); }

void TituloTabelaRomaneio(CursorRomaneio& c, const QString& titulo, int regua)
{
    c.job.Imp(c.linha, 1, titulo);
    c.proxima();
    c.verificaQuebraPagina();
    ReguaRomaneio(c, regua);
    c.proxima();
    c.verificaQuebraPagina();
}

void LinhaAnimaisRomaneio(CursorRomaneio& c, const cg::Query& t, const QString& mascaraCabecas, const QString& mascaraTotal)
{
    const int l = c.linha;
    c.job.Imp(l, 1, QStringLiteral("QUANT. DE ANIMAIS:"));
    c.job.Imp(l, 20, AlinhaDireita(Mascara(mascaraCabecas, t.FieldValues(QStringLiteral("Qtde Cabeças"))), 7));
    c.job.Imp(l, 29, QStringLiteral("TOTAL:"));
    c.job.Imp(l, 35, AlinhaDireita(Mascara(mascaraTotal, t.FieldValues(QStringLiteral("Total Final"))), 10));
    c.job.Imp(l, 47, QStringLiteral("Kg"));
    c.job.Imp(l, 51, QStringLiteral("MEDIA:"));
    c.job.Imp(l, 57, AlinhaDireita(Mascara(QStringLiteral("########0.00"), t.FieldValues(QStringLiteral("Média"))), 10));
    c.job.Imp(l, 69, QStringLiteral("Kg"));
}
