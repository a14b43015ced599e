/*
 * Turns one title into a bank slip on paper, in a preview window, in a PDF file or as a
 * black-and-white picture. For the first three, a layout is picked by bank code and filled from
 * the title; its pages are then built and handed to the printer, the viewer or the PDF writer. The
 * two picture functions skip that choice and use the general layout whatever the bank. A layout
 * has to be filled before its pages are built, because the output steps work on the finished
 * pages.
 */
#include "bank_slips/layouts/bsBoletoSaida.h"

#include "bank_slips/bsCobranca.h"
#include "bank_slips/layouts/bsBoleto021.h"
#include "bank_slips/layouts/bsBoleto104.h"
#include "bank_slips/layouts/bsBoleto5.h"
#include "bank_slips/layouts/bsBoleto5SemRegistro.h"
#include "bank_slips/layouts/bsPreencherBoleto.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/SaveAs.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFile>
#include <QPrinter>

namespace {

// Pictures of the slip are taken at one pixel per layout unit.
constexpr double kPontosPorPolegada = 96;

// Keeps ASCII letters and digits only, so the result can go into a file name: "12/345-6" gives
// "123456". Accented letters are dropped, not converted.
QString letrasEDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            r += c;
    return r;
}

// Creates the file under a name nobody else holds in the folder: "x.pdf", else "x_2.pdf", ...
QString criarArquivoUnico(const QString& pasta, const QString& nome)
{
    // Cuts off the four characters of ".pdf", so the name passed in must end with that extension.
    const QString base = nome.chopped(4);
    for (int i = 1; i < 10000; ++i) {
        const QString caminho = QDir(pasta).filePath(i == 1 ? nome : QStringLiteral("%1_%2.pdf").arg(base).arg(i));
        // NewOnly makes the check and the creation one step: opening fails if the file exists, so
        // two processes cannot both take the same name. The file stays behind empty, holding the
        // name until the PDF is written.
        QFile arquivo(caminho);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return caminho;
        // A failed open with the file present means the name is taken, and the next number is
        // tried. With no file there, the cause is something else, such as a missing folder or no
        // permission, and further numbers would not help.
        if (!arquivo.exists())
            throw cg::Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    }
    throw cg::Error(QStringLiteral("Não foi possível criar um arquivo novo para %1 em %2").arg(nome, pasta));
}

// Prints straight away on the layout's printer, with no dialog.
void imprimirLayout(TBoletoLayout& layout)
{
    const cg::report::Document documento = layout.Preparar();
    const std::unique_ptr<QPrinter> impressora = cg::report::printers().printer(layout.Impressora);
    cg::report::printDocument(documento, *impressora);
}

// The modal preview of a slip: its pages, whole, with buttons to turn them, to print them (the
// print dialog opens on the layout's printer), to save them as a PDF file and to close.
class TbsPreviaBoleto : public QDialog {
public:
    TbsPreviaBoleto(cg::report::Document documento, const QString& impressora) : impressora_(impressora)
    {
        setObjectName(QStringLiteral("bsPreviaBoleto"));
        // The title has to be read before the document is moved into the viewer below.
        setWindowTitle(documento.title);
        resize(820, 1000);
        auto* visor = new cg::report::PreviewWidget(this);
        visor->setZoom(cg::report::PreviewWidget::Zoom::WholePage);
        visor->setDocument(std::move(documento));
        auto* barra = new QHBoxLayout;
        const auto botao = [&](const QString& texto, auto acao) {
            auto* b = new QPushButton(texto, this);
            // Without this, Enter in the dialog could press one of these buttons, as push buttons
            // in a QDialog are auto-default.
            b->setAutoDefault(false);
            cg::on(b, &QPushButton::clicked, this, acao);
            barra->addWidget(b);
        };
        botao(QStringLiteral("<"), [visor] { visor->priorPage(); });
        botao(QStringLiteral(">"), [visor] { visor->nextPage(); });
        botao(QStringLiteral("&Imprimir"), [this, visor] { imprimir(*visor); });
        botao(QStringLiteral("Salvar como P&DF"), [this, visor] { salvarPdf(*visor); });
        barra->addStretch();
        botao(QStringLiteral("&Fechar"), [this] { reject(); });
        auto* colunas = new QVBoxLayout(this);
        colunas->addLayout(barra);
        colunas->addWidget(visor, 1);
    }

private:
    void imprimir(cg::report::PreviewWidget& visor)
    {
        const std::unique_ptr<QPrinter> impressora = cg::report::printers().printer(impressora_);
        // A false result ends the method with nothing printed.
        if (!cg::report::printers().choose(*impressora, visor.pageCount(), this))
            return;
        cg::report::printDocument(visor.document(), *impressora);
    }

    void salvarPdf(cg::report::PreviewWidget& visor)
    {
        const QString arquivo = cg::chooseSaveFile(this, cg::FileType::Pdf, QStringLiteral("bsSalvarBoletoPdf"));
        if (!arquivo.isEmpty())
            cg::report::writePdf(visor.document(), arquivo);
    }

    QString impressora_;
};

void visualizarLayout(TBoletoLayout& layout)
{
    TbsPreviaBoleto previa(layout.Preparar(), layout.Impressora);
    cg::execModal(previa);
}

// The threshold turns each pixel to plain black or white. A diffusing dither would scatter dots
// along the edges of the bars and text.
QImage monocromatica(const QImage& imagem)
{
    return imagem.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

// The general layout, filled, with its pages built.
cg::report::Document paginasGerais(TbsTitulo& titulo)
{
    TBoleto layout;
    PreencherBoleto(titulo, layout);
    return layout.Preparar();
}

} // namespace

std::unique_ptr<TBoletoLayout> bsCriarLayoutBoleto(TbsTitulo& titulo)
{
    // Bank 399 gets its own layout only when the title is unregistered; with registration it falls
    // through to the general one, like any bank not named here.
    const QString& banco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    if (banco == u"399" && titulo.CobrancaRegistrada == 0) {
        auto layout = std::make_unique<TBoletoSemRegistro>();
        PreencherBoletoSemRegistro(titulo, *layout);
        return layout;
    }
    if (banco == u"104") {
        auto layout = std::make_unique<TBoleto104>();
        PreencherBoleto104(titulo, *layout);
        return layout;
    }
    if (banco == u"021") {
        auto layout = std::make_unique<TBoleto021>();
        PreencherBoleto021(titulo, *layout);
        return layout;
    }
    auto layout = std::make_unique<TBoleto>();
    PreencherBoleto(titulo, *layout);
    return layout;
}

void Visualizar(TbsTitulo& titulo)
{
    // The temporary pointer lives until the end of the full statement, so the layout outlasts the
    // modal preview.
    visualizarLayout(*bsCriarLayoutBoleto(titulo));
}

void Imprimir(TbsTitulo& titulo)
{
    imprimirLayout(*bsCriarLayoutBoleto(titulo));
}

// The time goes down to the second ("nn" is minutes, "mm" the month), so two calls for the same
// title within one second give the same name; GerarPDF settles that when it creates the file.
QString NomeArquivoPDF(const TbsTitulo& titulo)
{
    return QStringLiteral("Tit") + letrasEDigitos(titulo.NossoNumero) + letrasEDigitos(titulo.NumeroDocumento)
        + cg::formatDateTime(QStringLiteral("ddmmyyyyhhnnss"), cg::now()) + QStringLiteral(".pdf");
}

// Leaves the layout's printer as it was when no PDF printer is found.
void SelecionarImpressoraPDF(TBoletoLayout& layout)
{
    const QString nome = cg::report::firstPdfPrinter();
    if (!nome.isEmpty())
        layout.Impressora = nome;
}

void ExportarBoletoPDF(TBoletoLayout& layout, const QString& caminho, const QString& OrigemGeracao)
{
    // Origin "A" keeps the printer already set. The choice comes before the pages are built, and
    // the file itself is written by writePdf, not through that printer.
    if (OrigemGeracao != u"A")
        SelecionarImpressoraPDF(layout);
    cg::report::writePdf(layout.Preparar(), caminho);
}

QString GerarPDF(TbsTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao)
{
    const QString pasta = QDir::tempPath();
    const QString nome = NomeArquivoPDF(titulo);
    const std::unique_ptr<TBoletoLayout> layout = bsCriarLayoutBoleto(titulo);
    // Replaces whatever the caller's list held with the instruction lines of the payer's receipt,
    // as filled in for this title.
    MensagemInstrucao = layout->Linhas(QStringLiteral("txtInstrucoes"));
    const QString caminho = criarArquivoUnico(pasta, nome);
    try {
        ExportarBoletoPDF(*layout, caminho, OrigemGeracao);
    } catch (...) {
        // Removes the reserved file, so a failed export leaves no empty or partial PDF behind.
        QFile::remove(caminho);
        throw;
    }
    // Only the first letter counts, in upper case; any other value, or an empty one, just writes
    // the file. This runs outside the try block, so a failure while printing or previewing keeps
    // the finished PDF.
    if (Operacao.startsWith(u'I'))
        imprimirLayout(*layout);
    else if (Operacao.startsWith(u'V'))
        visualizarLayout(*layout);
    return caminho;
}

QImage ImagemBoleto(TbsTitulo& titulo)
{
    // Takes the first page only; parts that moved to a second page are not in the picture.
    return monocromatica(cg::report::renderImage(paginasGerais(titulo), 0, kPontosPorPolegada));
}

QImage ImagemFichaCompensacao(TbsTitulo& titulo)
{
    const cg::report::Document documento = paginasGerais(titulo);
    // The page and the height where the compensation slip was drawn: its bank code lies 6 units
    // below the top of its band.
    int pagina = 0;
    // In millimetres, like the page items. If the code is not found, this stays 0 and the cut
    // starts at the top of the first page.
    double topoBanda = 0;
    for (int i = 0; i < documento.pages.size(); ++i)
        if (const cg::report::PageItem* codigo = documento.pages[i].findByName(QStringLiteral("txtCodigoBanco3"))) {
            pagina = i;
            topoBanda = codigo->rect.top() - TBoletoLayout::mm(6);
        }
    const QImage imagem = monocromatica(cg::report::renderImage(documento, pagina, kPontosPorPolegada));
    const int largura = imagem.width();
    const int altura = imagem.height();
    // Converts millimetres to pixels and goes 5 pixels higher to take in the slip's upper edge:
    // 190.5 mm is 720 pixels, so the cut starts at 715. The clamp keeps the row inside the
    // picture.
    const int topo = std::clamp(qRound(topoBanda * kPontosPorPolegada / 25.4) - 5, 0, altura - 1);
    // From 35 to 762 across, from just above the slip to the foot of the page, spread over the
    // picture's full width.
    return imagem.copy(QRect(QPoint(35, topo), QPoint(761, altura - 1)))
        .scaled(largura, altura - topo + 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Adds the three values as numbers and returns the sum as text: "10", "20" and "5" give "35".
QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3)
{
    return cg::floatToStr(cg::strToFloat(Valor1) + cg::strToFloat(Valor2) + cg::strToFloat(Valor3));
}
