#include "platform/matrix/Papel.h"

#include "platform/matrix/U_MatrizSetup.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <QPrinter>
#include <algorithm>

namespace cg::matrix {

namespace {

constexpr double kPolegada = 25.4;
constexpr double kAvanco = 0.6; // advance of a Liberation Mono character, in ems

} // namespace

QPageLayout paginaA4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

cg::report::Document documento(const Job& job, const QPageLayout& layout)
{
    cg::report::Document doc;
    doc.layout = layout;
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    const double cpi = job.FonteTamanhoPadrao > 0 ? job.FonteTamanhoPadrao : 10;
    const double lpi = job.TamanhoQteLPP > 0 ? job.TamanhoQteLPP : 6;
    const double coluna = kPolegada / cpi, linha = kPolegada / lpi;
    const double escala = std::min({1.0, area.width() / (job.TamanhoQteColunas * coluna),
                                    area.height() / (job.TamanhoQteLinhas * linha)});
    for (int p = 0; p < job.paginas().size(); ++p) {
        cg::report::Page page;
        page.number = p + 1;
        // What the earlier texts of each line cover, left and right edges in mm.
        QHash<int, QList<QPair<double, double>>> ocupado;
        for (const Texto& t : job.paginas()[p].textos) {
            const double largura = job.larguraCaractere(t.estilo) * coluna * escala; // mm per character
            QFont fonte(QStringLiteral("Liberation Mono"));
            fonte.setStyleHint(QFont::Monospace);
            // the height of normal text; expanded text is stretched, condensed text narrower
            const double emMm = (t.estilo & Comp17 ? largura : coluna * escala) / kAvanco;
            fonte.setPointSizeF(emMm * 72.0 / kPolegada);
            if (t.estilo & Expandido)
                fonte.setStretch(200);
            fonte.setBold(t.estilo & Negrito);
            cg::report::PageItem item;
            item.kind = cg::report::ItemKind::Text;
            item.band = cg::report::BandKind::Detail;
            item.text = t.texto;
            item.font = fonte;
            // Never cut at its last column: a screen or an image rounds the font to whole pixels, and a
            // text may outgrow its columns there by a fraction of one (the report engine hands the
            // alignment to the drawing as its text flags).
            item.alignment = Qt::Alignment(QFlag(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip));
            item.color = Qt::black;
            item.rect = QRectF(area.left() + (t.coluna - 1) * coluna * escala, area.top() + (t.linha - 1) * linha * escala,
                               std::max(0.01, t.texto.size() * largura), linha * escala);
            // A later text covers what it overlaps, blanks included; one beside the others leaves
            // them whole.
            QList<QPair<double, double>>& linhaOcupada = ocupado[t.linha];
            for (const auto& [esquerda, direita] : std::as_const(linhaOcupada))
                if (item.rect.left() < direita - 1e-6 && esquerda < item.rect.right() - 1e-6)
                    item.background = Qt::white;
            linhaOcupada.append({item.rect.left(), item.rect.right()});
            page.items.append(item);
        }
        doc.pages.append(page);
    }
    return doc;
}

bool Papel::setup(Configuracao& configuracao, int paginas)
{
    TF_MatrizSetup dialogo(chamador_);
    dialogo.carrega(configuracao, paginas);
    if (cg::execModal(dialogo) != QDialog::Accepted)
        return false;
    configuracao = dialogo.configuracao();
    return true;
}

void Papel::imprime(const Job& job, const Configuracao& configuracao)
{
    if (configuracao.visualizar) {
        if (visualizar_)
            visualizar_(documento(job));
        return;
    }
    const std::unique_ptr<QPrinter> impressora = cg::report::printers().printer(configuracao.impressora);
    impressora->setCopyCount(std::max(1, configuracao.copias));
    if (configuracao.paginaFinal > 0)
        impressora->setFromTo(configuracao.paginaInicial, configuracao.paginaFinal);
    QPageLayout layout = impressora->pageLayout();
    if (impressora->outputFormat() == QPrinter::PdfFormat)
        layout = paginaA4();
    cg::report::printDocument(documento(job, layout), *impressora);
}

} // namespace cg::matrix
