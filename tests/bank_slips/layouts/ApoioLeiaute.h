/*
 * Fills a slip title with fixed data and reads generated PDFs back through command-line tools, so
 * a test can compare what was printed with what was put in. A test fills a title, has a layout
 * write the PDF, then passes that path to the page counter or the QR reader. Both readers run
 * external programs through reporttest::run and parse their text output, so pdfinfo, pdftoppm and
 * zbarimg must be installed.
 */
#pragma once
// Test support of the slip layouts: a title ready to print for any bank, and the tools that read
// the outputs back (PDF pages, QR codes in a rendered page).
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCodBar.h"

#include "tests/platform/report/ReportTestUtil.h"

#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds this hook by argument-dependent lookup, so it must stay in the global
// namespace, where QString lives; failed comparisons then show readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A registered title of the bank, due 15/03/2025, value 123,45, without delivery receipt and
// registration copy.
inline void preencherTitulo(TbsTitulo& t, const char* banco)
{
    // Only the bank code varies between callers. Fields not assigned here keep the values t
    // arrived with, including whatever controls the receipt and the copy.
    TbsContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.SetCodigo(QString::fromLatin1(banco));
    c.CodigoAgencia = QStringLiteral("1234");
    c.DigitoAgencia = QStringLiteral("5");
    c.NumeroConta = QStringLiteral("123456");
    c.DigitoConta = QStringLiteral("7");
    c.CIP = QStringLiteral("123");
    t.Cedente.Nome = QStringLiteral("Frigorífico Boa Vista Ltda");
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000199");
    t.Cedente.CodigoCedente = QStringLiteral("7654321");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("8");
    t.Cedente.CodigoConvenio = QStringLiteral("1234567");
    t.Sacado.Nome = QStringLiteral("José da Silva");
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Flores");
    t.Sacado.Endereco.Numero = QStringLiteral("10");
    t.Sacado.Endereco.Complemento = QStringLiteral("sala 2");
    t.Sacado.Endereco.CEP = QStringLiteral("79000123");
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.Cidade = QStringLiteral("Campo Grande");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    t.Carteira = QStringLiteral("09");
    t.NossoNumero = QStringLiteral("12345678");
    t.NumeroDocumento = QStringLiteral("NF-1001");
    t.Parcela = QStringLiteral("1");
    t.DataJuliana = QStringLiteral("1234");
    t.DataDocumento = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    t.DataVencimento = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    t.ValorDocumento = Currency(123.45);
}

namespace leiautetest {

// Parses the "Pages:" line of pdfinfo: mid(6) drops that six-character label, so "Pages:   2"
// gives 2. Returns -1 when no such line exists.
inline int paginasPdf(const QString& caminho)
{
    const QString info = reporttest::run(QStringLiteral("pdfinfo"), {caminho});
    for (const QString& linha : info.split(u'\n'))
        if (linha.startsWith(QStringLiteral("Pages:")))
            return linha.mid(6).trimmed().toInt();
    return -1;
}

// The QR codes zbarimg reads on page `pagina` of the PDF, rendered at 300 dpi.
inline QStringList qrCodesPdf(const QString& caminho, int pagina, const QString& pastaTemporaria)
{
    // The image name is the same for each call, so a later call with the same folder overwrites
    // the earlier page.
    const QString prefixo = pastaTemporaria + QStringLiteral("/pagina");
    // Equal -f and -l values limit rendering to one page, and -singlefile keeps the page number
    // out of the name, giving exactly prefixo + ".png".
    reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                                          QStringLiteral("-l"), QString::number(pagina), caminho, prefixo});
    // The order matters: -Sdisable turns off every symbology, then QR alone is enabled, which
    // keeps the slip's linear bar code out of the result. --raw omits the type prefix before each
    // payload.
    const QString saida = reporttest::run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                               QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"),
                                                               prefixo + QStringLiteral(".png")});
    // Skipping empty parts drops the entry after the final newline; a payload containing a line
    // break would be split into several entries.
    return saida.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace leiautetest
