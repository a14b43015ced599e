#pragma once
// TF_PesquisaGlobal: the oldest lookup dialog. The caller fills its query (with a parameter named
// WordSearch in its own condition when the search panel is wanted), sets ResultField and
// WordSearch, and calls Open; GetResults gives any column of the row chosen last.
#include <QPointer>
#include "platform/ui/Form.h"

#include <QVariant>
#include <QVector>

class QAction;
class QLineEdit;
class QRadioButton;
class QToolButton;
namespace cg {
class DataSource;
class DBGrid;
class Query;
}

class TF_PesquisaGlobal : public cg::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    cg::Query* Query;
    cg::DataSource* DataSource1;
    cg::DBGrid* DBGrid1;
    QWidget* Panel1;
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    QRadioButton* RadioButton1;   // "Conteúdo"
    QRadioButton* RadioButton2;   // "Iniciado por"
    QRadioButton* RadioButton3;   // "Finalizado por"
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;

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
    void defineParametro();
    QVector<QVariant> Results;
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
