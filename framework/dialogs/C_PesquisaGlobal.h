#pragma once
// TF_PesquisaGlobal: the oldest lookup dialog. The caller fills its query (with a parameter named
// WordSearch in its own condition when the search panel is wanted), sets ResultField and
// WordSearch, and calls Open; GetResults gives any column of the row chosen last.
#include <QPointer>
#include "platform/ui/Form.h"
#include "ui_C_PesquisaGlobal.h"

#include <QVariant>
#include <QVector>
#include <functional>

class QAction;
class QLineEdit;
class QRadioButton;
class QToolButton;
namespace cg {
class DataSource;
class DBGrid;
class Query;
}

// The form: B_OK and B_Cancela on the toolbar, the search panel Panel1 (Word_Search, B_Pesquisa and
// the modes RadioButton1 "Conteúdo", RadioButton2 "Iniciado por", RadioButton3 "Finalizado por"),
// the grid DBGrid1 over DataSource1 and the items of the window's menu (Pesquisar1 on F3, OK1,
// Cancela1).
class TF_PesquisaGlobal : public cg::Form, public Ui_TF_PesquisaGlobal {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    cg::Query* Query;
    cg::DataSource* DataSource1;

    int ResultField = 1;
    bool WordSearch = false;

    QVariant Open();
    QVariant GetResults(int index) const;

    void B_PesquisaClick();
    void DBGrid1TitleClick(const QString& fieldName);

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;

private:
    // The key under which the size and column widths are kept: the kind and the statement.
    QString chaveLayout() const;
    void defineParametro();
    QVector<QVariant> Results;
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

// The library's instance over `sql`: `parametros` sets the statement's parameters besides
// :WordSearch, then the dialog opens; column `resultField` of the row chosen, null on cancel (or
// when the library has no dialog).
QVariant PesquisaGlobal(const QString& sql, int resultField, bool wordSearch,
                        const std::function<void(cg::Query&)>& parametros = {});
