// Output of the slip: PDF files read back with the PDF tools, the bars of the page picture read
// back to the 44 digits, the PIX QR code read back from the PDF, the preview through the dialog
// service, and the sum of `ModuloHsbc`.
#include "ApoioLeiaute.h"

#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCodBar.h"
#include "bank_slips/layouts/bsBoletoSaida.h"
#include "bank_slips/pix/PixBRCode.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/report/PreviewWidget.h"
#include "tests/platform/report/PdfPrinters.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Interleaved 2 of 5 digits, "1" for a wide element.
const char* const kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};

bool preto(const QImage& imagem, int x, int y)
{
    return qGray(imagem.pixel(x, y)) < 128;
}

// Widths of the runs of one row, from its first black pixel to its last, black first.
QList<int> corridas(const QImage& imagem, int y)
{
    int inicio = 0, fim = imagem.width() - 1;
    while (inicio <= fim && !preto(imagem, inicio, y))
        ++inicio;
    while (fim >= inicio && !preto(imagem, fim, y))
        --fim;
    QList<int> larguras;
    for (int x = inicio; x <= fim;) {
        const bool cor = preto(imagem, x, y);
        int w = 0;
        while (x <= fim && preto(imagem, x, y) == cor) {
            ++w;
            ++x;
        }
        larguras << w;
    }
    return larguras;
}

// The 44 digits of a row of bars at one pixel per narrow element (narrow bars and spaces 1 or 2
// pixels wide, wide ones 3 or 4); empty when the row is not such a code (a row of text may have
// as many runs by chance, but not the patterns of 44 digits).
QString lerCodigo(const QList<int>& larguras)
{
    if (larguras.size() != 4 + 44 * 5 + 3)
        return {};
    const auto digito = [](const QString& padrao) {
        for (int d = 0; d < 10; ++d)
            if (padrao == QLatin1String(kPadroes[d]))
                return QChar(u'0' + d);
        return QChar(u'?');
    };
    QString digitos;
    for (int par = 0; par < 22; ++par) {
        QString barras, espacos;
        for (int k = 0; k < 5; ++k) {
            barras += larguras[4 + par * 10 + 2 * k] >= 3 ? u'1' : u'0';
            espacos += larguras[4 + par * 10 + 2 * k + 1] >= 3 ? u'1' : u'0';
        }
        digitos += digito(barras);
        digitos += digito(espacos);
    }
    return digitos.contains(u'?') ? QString() : digitos;
}

QString codigoDaImagem(const QImage& imagem)
{
    for (int y = 0; y < imagem.height(); ++y) {
        const QString codigo = lerCodigo(corridas(imagem, y));
        if (!codigo.isEmpty())
            return codigo;
    }
    return {};
}

// Rows of the picture that cross all 114 bars of a 44-digit code and read as one (a row of text
// may happen to cross as many edges).
int linhasComBarras(const QImage& imagem)
{
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        if (!lerCodigo(corridas(imagem, y)).isEmpty())
            ++n;
    return n;
}

class Saida : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta_.isValid());
        tmpdirAnterior_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", pasta_.path().toLocal8Bit());
        relogio_ = std::make_shared<cg::FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
        cg::setClock(relogio_);
    }
    void TearDown() override
    {
        cg::setClock(nullptr);
        if (tmpdirAnterior_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdirAnterior_);
    }
    QStringList arquivos() const { return QDir(pasta_.path()).entryList(QDir::Files); }

    QTemporaryDir pasta_;
    QByteArray tmpdirAnterior_;
    std::shared_ptr<cg::FixedClock> relogio_;
};

TEST_F(Saida, GerarPdfPaginasTextoEInstrucoes)
{
    struct Caso {
        TImprimeComprovanteEntrega entrega;
        TImprimeFichaRegistro registro;
        int paginas;
    };
    for (const Caso caso : {Caso{aNao, tNao, 1}, Caso{aSim, tSim, 2}}) {
        SCOPED_TRACE(caso.paginas);
        TbsTitulo t;
        preencherTitulo(t, "237");
        t.ImprimeComprovanteEntrega = caso.entrega;
        t.ImprimeFichaRegistro = caso.registro;
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.ValorDesconto = Currency(10);
        QStringList mensagem{QStringLiteral("antiga")};
        const QString caminho = t.GerarPDF(QString(), QStringLiteral("A"), mensagem);
        EXPECT_EQ(QFileInfo(caminho).absolutePath(), QFileInfo(pasta_.path()).absoluteFilePath());
        EXPECT_EQ(mensagem, QStringList{QStringLiteral("Conceder desconto de R$ 10,00")});
        EXPECT_EQ(leiautetest::paginasPdf(caminho), caso.paginas);
        const QString texto = reporttest::pdfText(caminho);
        EXPECT_TRUE(texto.contains(t.CodigoBarra()->LinhaDigitavel())) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Conceder desconto de R$ 10,00")));
        QFile::remove(caminho);
    }
}

// Every amount a slip prints reads as money is printed ("123,45"), at every bank and in every
// layout, the delivery receipt and the registration copy included.
TEST_F(Saida, ValoresComVirgulaDecimalEmTodosOsBancos)
{
    // An amount with a decimal point; the CPF's "123.456.789-09" is none.
    const QRegularExpression pontoDecimal(QStringLiteral("[0-9]\\.[0-9]{2}(?![0-9])"));
    struct Leiaute {
        QString banco;
        int registrada;
    };
    QList<Leiaute> leiautes{{QStringLiteral("399"), 0}}; // the unregistered layout
    for (int n = 1; n < 1000; ++n) {
        const QString codigo = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (bsCriarClasseBanco(bsNomeClasseBanco(codigo)))
            leiautes.append({codigo, 1});
    }
    QStringList impressos;
    for (const Leiaute& l : leiautes) {
        SCOPED_TRACE(l.banco.toStdString() + (l.registrada ? "" : " sem registro"));
        TbsTitulo t;
        preencherTitulo(t, l.banco.toLatin1().constData());
        t.CobrancaRegistrada = l.registrada;
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.ValorDocumento = Currency(123.45);
        t.DescontoAbatimento = Currency(4.56);
        t.ValorCobrado = Currency(118.89);
        t.ValorOutrosCreditos = Currency(7.89);
        t.ValorDesconto = Currency(10);
        t.ValorMoraJuros = Currency(0.25);
        t.ValorAbatimento = Currency(3.21);
        QStringList mensagem;
        QString caminho;
        try {
            caminho = t.GerarPDF(QString(), QStringLiteral("A"), mensagem);
        } catch (const std::exception&) {
            continue; // a bank that issues no slips refuses every title
        }
        impressos << l.banco;
        const QString texto = reporttest::pdfText(caminho);
        EXPECT_TRUE(texto.contains(QStringLiteral("123,45"))) << texto.toStdString();
        const QRegularExpressionMatch m = pontoDecimal.match(texto);
        EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString() << "\n" << texto.toStdString();
        QFile::remove(caminho);
    }
    // Each layout: the general one, 021's, 104's and the unregistered 399.
    EXPECT_GE(impressos.size(), 30) << impressos.join(u' ').toStdString();
    for (const char* banco : {"001", "021", "104", "341", "399"})
        EXPECT_TRUE(impressos.contains(QLatin1String(banco))) << banco << ": " << impressos.join(u' ').toStdString();
}

// Printing goes to the layout's printer: the default one, or with a print origin other than "A"
// the first printer whose name says PDF in any case.
TEST_F(Saida, ImprimirEGerarPdfComImpressao)
{
    TbsTitulo t;
    preencherTitulo(t, "237");
    const QString linha = t.CodigoBarra()->LinhaDigitavel();
    struct Caso {
        const char* operacao;  // nullptr: Imprimir
        const char* origem;
        QStringList impressoras;
        QString escolhida;
    };
    const QStringList comPdf{QStringLiteral("HP LaserJet 1020"), QStringLiteral("Microsoft Print to pdf"),
                             QStringLiteral("PDFCreator")};
    const Caso casos[] = {
        {nullptr, "", comPdf, QString()},
        {"I", "A", comPdf, QString()},
        {"Imprimir", "M", comPdf, QStringLiteral("Microsoft Print to pdf")},
        {"I", "M", {QStringLiteral("HP LaserJet 1020")}, QString()},
        {"X", "M", comPdf, {}},  // no print at all
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.operacao ? c.operacao : "Imprimir") + "/" + c.origem);
        reporttest::PdfPrinters impressoras(c.impressoras);
        QStringList mensagem;
        if (c.operacao)
            QFile::remove(GerarPDF(t, QString::fromLatin1(c.operacao), QString::fromLatin1(c.origem), mensagem));
        else
            t.Imprimir();
        if (QByteArray(c.operacao ? c.operacao : "I").startsWith('X')) {
            EXPECT_TRUE(impressoras.jobs.empty());
            continue;
        }
        ASSERT_EQ(impressoras.jobs.size(), 1u);
        EXPECT_EQ(impressoras.jobs[0].printer, c.escolhida);
        EXPECT_TRUE(reporttest::pdfText(impressoras.jobs[0].path).contains(linha));
    }
}

TEST_F(Saida, GerarPdfSemNossoNumeroNaoGravaNada)
{
    TbsTitulo t;
    preencherTitulo(t, "237");
    t.NossoNumero.clear();
    QStringList mensagem{QStringLiteral("antiga")};
    try {
        GerarPDF(t, QStringLiteral("X"), QStringLiteral("A"), mensagem);
        ADD_FAILURE() << "no error";
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nosso Número em branco ou Inválido ()!"));
    }
    EXPECT_EQ(mensagem, QStringList{QStringLiteral("antiga")});
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
}

// The name keeps only the letters and digits of the title's data; a second slip in the same
// second gets a file of its own.
TEST_F(Saida, NomeDoArquivoPdf)
{
    TbsTitulo t;
    preencherTitulo(t, "237");
    t.NumeroDocumento = QStringLiteral("../../etc/NF 7");
    EXPECT_EQ(NomeArquivoPDF(t), QStringLiteral("Tit12345678etcNF710032025093015.pdf"));
    QStringList mensagem;
    const QString primeiro = GerarPDF(t, QString(), QStringLiteral("A"), mensagem);
    const QString segundo = GerarPDF(t, QString(), QStringLiteral("A"), mensagem);
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Tit12345678etcNF710032025093015.pdf"),
                                      QStringLiteral("Tit12345678etcNF710032025093015_2.pdf")}));
    EXPECT_GT(QFileInfo(primeiro).size(), 0);
    EXPECT_GT(QFileInfo(segundo).size(), 0);
}

TEST_F(Saida, CodigoDeBarrasDaImagemDoBoleto)
{
    for (int n = 1; n < 1000; ++n) {
        const QByteArray banco = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1();
        if (!bsCriarClasseBanco(bsNomeClasseBanco(QString::fromLatin1(banco))))
            continue;
        SCOPED_TRACE(banco.constData());
        TbsTitulo t;
        preencherTitulo(t, banco.constData());
        try {
            t.CodigoBarra();
        } catch (const std::exception&) {
            continue; // a bank that issues no slips refuses every title
        }
        const QImage imagem = ImagemBoleto(t);
        EXPECT_EQ(imagem.size(), QSize(794, 1123));
        EXPECT_EQ(imagem.format(), QImage::Format_Mono);
        EXPECT_EQ(codigoDaImagem(imagem), t.CodigoBarra()->Codigo);
    }
}

// The compensation slip's picture is cut from where the slip was drawn, whichever parts come
// before it.
TEST_F(Saida, ImagemDaFichaDeCompensacao)
{
    struct Caso {
        TImprimeComprovanteEntrega entrega;
        TImprimeFichaRegistro registro;
        int altura;
    };
    for (const Caso caso : {Caso{aNao, tSim, 404}, Caso{aNao, tNao, 743}, Caso{aSim, tSim, 1110}}) {
        SCOPED_TRACE(caso.altura);
        TbsTitulo t;
        preencherTitulo(t, "237");
        t.ImprimeComprovanteEntrega = caso.entrega;
        t.ImprimeFichaRegistro = caso.registro;
        const QImage ficha = ImagemFichaCompensacao(t);
        EXPECT_EQ(ficha.width(), 794);
        EXPECT_EQ(ficha.height(), caso.altura);
        EXPECT_GT(linhasComBarras(ficha), 40);
        // The bars lie in the slip's lower part, below the typed line and the boxes.
        EXPECT_EQ(linhasComBarras(ficha.copy(0, 0, 794, 300)), 0);
    }
}

TEST_F(Saida, QrCodePixNoPdf)
{
    TPixQRCodeDinamico dinamico;
    dinamico.MerchantName = QStringLiteral("FRIGORIFICO BOA VISTA");
    dinamico.MerchantCity = QStringLiteral("CAMPO GRANDE");
    dinamico.URL = QStringLiteral("https://pix.exemplo.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25");
    const QString brCode = dinamico.AsString();
    ASSERT_TRUE(brCode.startsWith(QStringLiteral("000201")));

    TbsTitulo t;
    preencherTitulo(t, "341");
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = brCode;
    QStringList mensagem;
    const QString caminho = GerarPDF(t, QString(), QStringLiteral("A"), mensagem);
    QTemporaryDir imagens;
    const QStringList lidos = leiautetest::qrCodesPdf(caminho, 1, imagens.path());
    ASSERT_EQ(lidos.size(), 2);      // payer's receipt and compensation slip
    for (const QString& lido : lidos)
        EXPECT_EQ(lido, brCode);
}

TEST_F(Saida, VisualizarAbreAPreviaDoLeiaute)
{
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    int paginas = 0;
    QString titulo;
    const auto fechar = [&](QDialog& d) {
        const auto* visor = d.findChild<cg::report::PreviewWidget*>();
        paginas = visor->pageCount();
        titulo = visor->document().title;
        d.reject();
    };
    script->expectWindow(QStringLiteral("bsPreviaBoleto"), fechar);
    script->expectWindow(QStringLiteral("bsPreviaBoleto"), fechar);

    TbsTitulo t;
    preencherTitulo(t, "104");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    Visualizar(t);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(titulo, QStringLiteral(" Cobrança - NF-1001  Caixa Econ. Federal - Sacado: José da Silva"));

    // With "V" the file is written first, then previewed.
    paginas = 0;
    t.ImprimeComprovanteEntrega = aNao;
    t.ImprimeFichaRegistro = tNao;
    QStringList mensagem;
    const QString caminho = GerarPDF(t, QStringLiteral("Visualizar"), QStringLiteral("A"), mensagem);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(QFileInfo::exists(caminho));
}

// The preview prints (through the print dialog, on printers that write PDF files) and saves a PDF
// file like every other preview; both files hold the slip's pages.
TEST_F(Saida, PreviaImprimeESalvaPdf)
{
    QTemporaryDir saida;
    const QString salvo = saida.filePath(QStringLiteral("salvo"));   // the dialog adds ".pdf"
    reporttest::PdfPrinters impressoras;
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const auto clicar = [](QDialog& d, const QString& texto) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == texto) {
                b->click();
                return;
            }
        ADD_FAILURE() << "sem o botão " << texto.toStdString();
    };
    script->expectWindow(QStringLiteral("bsPreviaBoleto"), [&](QDialog& d) {
        clicar(d, QStringLiteral("&Imprimir"));
        clicar(d, QStringLiteral("Salvar como P&DF"));
        d.reject();
    });
    script->expectWindow(QStringLiteral("bsSalvarBoletoPdf"), [&](QDialog& d) {
        auto& arquivo = static_cast<QFileDialog&>(d);
        EXPECT_EQ(arquivo.nameFilters(), QStringList{QStringLiteral("PDF (*.pdf)")});
        // Typed into the name box: selectFile() leaves the box alone while it has the focus.
        auto* nome = arquivo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        nome->setText(salvo);
        d.accept();
    });

    TbsTitulo t;
    preencherTitulo(t, "237");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    Visualizar(t);
    EXPECT_TRUE(script->done());
    EXPECT_EQ(impressoras.dialogs, 1);
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    EXPECT_EQ(impressoras.jobs[0].printer, QString());   // the layout's printer: the default one
    for (const QString& caminho : {impressoras.jobs[0].path, salvo + QStringLiteral(".pdf")}) {
        SCOPED_TRACE(caminho.toStdString());
        ASSERT_TRUE(QFileInfo::exists(caminho));
        EXPECT_EQ(leiautetest::paginasPdf(caminho), 2);
        const QString texto = reporttest::run(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(QStringLiteral("JOSÉ DA SILVA"))) << texto.left(400).toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Ficha de Compensação")));
    }
}

TEST(ModuloHsbc, SomaDosTresValores)
{
    struct Caso {
        const char* a;
        const char* b;
        const char* c;
        const char* soma;
    };
    const Caso casos[] = {
        {"1", "2", "3", "6"},
        {"1,5", "2", "0", "3,5"},
        {"-4", "1", "1", "-2"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ModuloHsbc(QString::fromLatin1(caso.a), QString::fromLatin1(caso.b), QString::fromLatin1(caso.c)),
                  QString::fromLatin1(caso.soma));
    EXPECT_THROW(ModuloHsbc(QString(), QStringLiteral("2"), QStringLiteral("3")), cg::Error);
    EXPECT_THROW(ModuloHsbc(QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("3")), cg::Error);
}

} // namespace
