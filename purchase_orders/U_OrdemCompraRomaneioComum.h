#pragma once
// What the lot's slaughter slips printed on paper share: their datasets on the connection they are
// given, as rows of the report; the captions, fields and numbers they place; their page footer with
// the installation's branding text, the printing time, the page and the user.
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;
namespace cg {
class Database;
class Query;
} // namespace cg

// A dataset of a slip on the slip's connection and its rows for the report.
class DadosRomaneio {
public:
    DadosRomaneio(cg::Database& db, const QStringList& sql);
    ~DadosRomaneio();
    // Closes the dataset, binds the parameters by name and opens it again.
    void abre(const QVariantMap& parametros);
    bool vazio() const;
    cg::Query& query() { return *query_; }
    cg::report::QueryRowSource& linhas() { return linhas_; }

private:
    std::unique_ptr<cg::Query> query_;
    cg::report::QueryRowSource linhas_;
};

namespace romaneio {

// A caption at (x, y) mm, w wide, 4 mm high.
cg::report::Item& texto(cg::report::Band& banda, const QString& texto, double x, double y, double w, bool negrito = false,
                        int pontos = 8);
// A field at (x, y) mm, w wide; with a mask, a number right-aligned in it (empty when null).
cg::report::Item& campo(cg::report::Band& banda, const QString& campo, double x, double y, double w,
                        const QString& mascara = {}, int pontos = 8);
// A bold caption and its field beside it.
void rotulo(cg::report::Band& banda, const QString& texto, const QString& campo, double x, double y, double larguraTexto,
            double larguraCampo);
// A column of a list: its title, field, left edge and width in mm, and for a number its mask.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, largura;
    const char* mascara = nullptr;
};
// The columns' fields in the band of the lines and their bold titles in another band at `y`.
void colunas(cg::report::Band& linhas, cg::report::Band& titulos, double y, std::initializer_list<Coluna> lista);
// A child table of `dono` over the dataset: a bold title, the columns' titles, a line per row.
cg::report::ChildTable& tabela(cg::report::Band& dono, DadosRomaneio& dados, const QString& titulo,
                               std::initializer_list<Coluna> lista);

// The number in the mask, empty for a null value.
QString numero(const QString& mascara, const QVariant& valor);

// A slip report ("Romaneio de Abate") on that paper with 10 mm margins over the rows, its page
// header of that height holding the company logo at its top left (read when the first page
// header prints; none when the company has none or it cannot be read).
std::unique_ptr<cg::report::Report> novoRomaneio(QPageSize::PageSizeId papel, DadosRomaneio& linhas, double alturaCabecalho);

// The slip's title "Romaneio de Abate", bold and centred between the logo and the right edge of the
// page header, at `y` mm, `altura` high, in `pontos` points.
cg::report::Item& titulo(cg::report::Band& cabecalho, double y, double altura, int pontos);

// Shows the slip's report in the preview over `owner`; a slip without carcasses (`vazio`) shows
// "Não há dados para impressão do relatório!" instead.
void visualiza(QWidget* owner, bool vazio, const std::function<cg::report::Report&()>& relatorio);

// The page footer: a rule, the installation's branding text, "Emissão:" with the printing time,
// "Pag.:" with the page and the user's caption followed by the database user.
void rodape(cg::report::Report& relatorio, const QString& rotuloUsuario, const QString& usuario);

} // namespace romaneio
