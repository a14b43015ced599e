/*
 * Turns the rows of a criteria grid into the WHERE lines of a list's query, tries the statement on
 * QryTeste and then reopens the list with it. The criteria live in three places: the caller's
 * query between uses, Q_Criterio inside the dialog, and the grid while the user edits. FiltraLista
 * copies them in and Filtro loads the grid; after OK, Filtro writes the grid back to Q_Criterio
 * and builds the SQL from it. OK becomes true as the last step of Filtro, so a cancelled or
 * refused filter leaves the caller's rows as they were.
 */
#include "framework/dialogs/C_FiltroGlobal2.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

// These words are both the entries of the operator box and the keys that LinhasCriterio compares
// exactly. A new word needs a branch there, or the filter is refused, and a case in operadorMudou
// if it takes no value or two.
const QStringList& OperadoresFiltro()
{
    static const QStringList ops{
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"), QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"), QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
    return ops;
}

namespace {

bool ehData(cg::FieldType t)
{
    return t == cg::ftDate || t == cg::ftDateTime || t == cg::ftTime;
}

bool ehNumero(cg::FieldType t)
{
    return t == cg::ftInteger || t == cg::ftFloat || t == cg::ftBoolean;
}

} // namespace

QString LiteralFiltro(const QString& valor, cg::FieldType tipo)
{
    if (ehData(tipo)) {
        // Read as the library reads a typed date ("5/3/2024" too), written back as dd/mm/yyyy.
        const std::optional<QDate> d = cg::tryStrToDate(valor);
        if (!d)
            throw CriterioInvalido{true};
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(cg::dateToStr(*d));
    }
    if (ehNumero(tipo)) {
        // The value goes into the SQL without quotes, so the whole of it must match: -12.50
        // passes, while 12,5 and 1e3 and an empty value are refused.
        static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        if (!numero.match(valor).hasMatch())
            throw CriterioInvalido{false};
        return valor;
    }
    return cg::quoteText(valor);
}

// For NOME INICIADO "AB" followed by E IDADE MAIOR "18" the lines are the marker, "WHERE ", then
// "NOME" LIKE 'AB%' and AND "IDADE" > 18. One criterion that cannot be written refuses the whole
// set, since the exception leaves before a list is returned.
QStringList LinhasCriterio(const QList<CriterioFiltro>& criterios, const QList<ColunaFiltro>& colunas)
{
    QStringList linhas;
    for (int i = 0; i < criterios.size(); ++i) {
        const CriterioFiltro& c = criterios[i];
        const QString campo = SemBrancos(c.campo);
        const ColunaFiltro* coluna = nullptr;
        // The search ignores case, but the SQL gets the name as the result spells it, because a
        // quoted identifier is compared with case.
        for (const ColunaFiltro& col : colunas)
            if (col.nome.compare(campo, Qt::CaseInsensitive) == 0) {
                coluna = &col;
                break;
            }
        // Only columns of the list's own result are filtered on.
        if (!coluna)
            throw CriterioInvalido{false};
        const QString op = SemBrancos(c.operador);
        const QString v1 = SemBrancos(c.valor1), v2 = SemBrancos(c.valor2);
        QString sqlOp, valor;
        // In the LIKE branches likeText runs before the % is joined, so the added % stays a
        // wildcard. On a number column that % makes LiteralFiltro refuse the value, so INICIADO,
        // FINALIZADO and CONTENDO end in CriterioInvalido there.
        if (op == QLatin1String("IGUAL")) { sqlOp = QStringLiteral("="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("DIFERENTE")) { sqlOp = QStringLiteral("<>"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MAIOR")) { sqlOp = QStringLiteral(">"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MAIOR IGUAL")) { sqlOp = QStringLiteral(">="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MENOR")) { sqlOp = QStringLiteral("<"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MENOR IGUAL")) { sqlOp = QStringLiteral("<="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("INICIADO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(cg::likeText(v1) + QLatin1Char('%'), coluna->tipo); }
        else if (op == QLatin1String("FINALIZADO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(QLatin1Char('%') + cg::likeText(v1), coluna->tipo); }
        else if (op == QLatin1String("CONTENDO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(QLatin1Char('%') + cg::likeText(v1) + QLatin1Char('%'), coluna->tipo); }
        else if (op == QLatin1String("ENTRE")) {
            sqlOp = QStringLiteral("BETWEEN");
            // The bounds keep the typed order: 10 and 1 give BETWEEN 10 AND 1, which matches
            // nothing. An empty bound on a number column refuses the criterion.
            valor = LiteralFiltro(v1, coluna->tipo) + QStringLiteral(" AND ") + LiteralFiltro(v2, coluna->tipo);
        } else if (op == QLatin1String("DENTRO")) {
            sqlOp = QStringLiteral("IN");
            QStringList elementos;
            // The comma separates values whatever the column's type: 1, 2,3 gives (1,2,3), and 1,5
            // on a number column means 1 and 5. An empty part on a number column refuses the
            // criterion.
            for (const QString& parte : v1.split(QLatin1Char(','))) {
                QString e = SemBrancos(parte);
                // Text typed with its own quotes, 'A','B', means the same as A,B; without this
                // step LiteralFiltro would quote the quotes. The size test keeps a lone quote
                // mark, which both starts and ends with one, from being taken as a pair.
                if (!ehData(coluna->tipo) && !ehNumero(coluna->tipo) && e.size() >= 2
                    && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
                    e = e.mid(1, e.size() - 2);
                elementos << LiteralFiltro(e, coluna->tipo);
            }
            valor = QLatin1Char('(') + elementos.join(QLatin1Char(',')) + QLatin1Char(')');
        } else if (op == QLatin1String("NULO")) {
            sqlOp = QStringLiteral("IS NULL");
        } else {
            throw CriterioInvalido{false};
        }
        // Writing the marker together with the condition lets the next filter find and replace it.
        // With no criteria neither is written.
        if (i == 0)
            linhas << cg::SqlTemplate::WhereMarker << QStringLiteral("WHERE ");
        // The first row's connector is ignored whatever the grid shows, and later ones count as
        // AND unless they read OU. No parentheses are added, so SQL's precedence holds: A OU B E C
        // selects A or (B and C).
        const QString conector = i == 0 ? QString()
            : SemBrancos(c.conector) == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
        linhas << conector + QStringLiteral("  ") + cg::quoteIdentifier(coluna->nome) + QLatin1Char(' ') + sqlOp
                      + QLatin1Char(' ') + valor;
    }
    return linhas;
}

SqlFiltro MontaSqlFiltro(const QStringList& linhas, const QList<CriterioFiltro>& criterios,
                         const QList<ColunaFiltro>& colunas)
{
    cg::SqlTemplate t(linhas);
    t.setWhere(LinhasCriterio(criterios, colunas));
    SqlFiltro r;
    // The ordering has to go first, as a condition appended after ORDER BY would be a syntax
    // error. With criteria the new line continues their WHERE; without them LinhasCriterio gave
    // none, so the line brings its own.
    r.teste = t.withoutOrderBy();
    r.teste << (criterios.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    r.sql = t.lines();
    return r;
}

void PreparaCriterios(cg::Query& q, cg::UpdateSQL& upd)
{
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The query opens with five fields and no row, since 1 = 0 is false. copiaCriterios copies by
    // position, so the field order has to stay the same in the two queries it is given.
    q.SQL().setLines({QStringLiteral("select  rpad(' ',2) conector, "), QStringLiteral("           rpad(' ',30) campo,"),
                      QStringLiteral("           rpad(' ',15) operador,"), QStringLiteral("           rpad(' ',40) valor1,"),
                      QStringLiteral("           rpad(' ',40) valor2"), QStringLiteral("    from dual"),
                      QStringLiteral("where 1 = 0")});
    q.setCachedUpdates(true);
    upd.InsertSQL().setText(QStringLiteral("/* inserido para permitir inserir */"));
    upd.ModifySQL().setText(QStringLiteral("/* inserido para permitir alterar */"));
    upd.DeleteSQL().setText(QStringLiteral("/* inserido para permitir excluir */"));
    q.setUpdateObject(&upd);
}

// ------------------------------------------------------------------------------------ dialog

namespace {
// Grid column numbers, in the order of kCamposCriterio and of the members of CriterioFiltro.
// Loading and saving match the three by position, so a change of order has to be made in each of
// them.
enum { cConector, cCampo, cOperador, cValor1, cValor2 };

const QStringList kCamposCriterio{QStringLiteral("CONECTOR"), QStringLiteral("CAMPO"), QStringLiteral("OPERADOR"),
                                  QStringLiteral("VALOR1"), QStringLiteral("VALOR2")};

// Copies every row of `de` into `para` (reopened empty), field by position.
void copiaCriterios(cg::Query& de, cg::Query& para)
{
    std::vector<QVariantList> linhas;
    if (de.Active())
        linhas = cg::readRows(de, de.FieldNames());
    para.Close();
    para.Open();
    for (const QVariantList& linha : linhas) {
        para.Append();
        for (int i = 0; i < para.FieldCount() && i < linha.size(); ++i)
            para.Fields(i).setValue(linha[i]);
        para.Post();
    }
}
} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : cg::Form(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setPlacement(cg::Placement::ScreenCentre);
    setWindowTitle(QStringLiteral("Filtro"));
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);

    Q_Criterio = new cg::Query(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    PreparaCriterios(*Q_Criterio, UPD_Criterio);
    // CampoDefault is read when a row is inserted, not here: it stays empty until Filtro has read
    // the list's columns. copiaCriterios and gravaCriterios set the fields after Append, so their
    // values replace these defaults.
    Q_Criterio->AfterInsert = [this](cg::Query& q) {
        q.FieldByName(QStringLiteral("CONECTOR")).setAsString(QStringLiteral("E"));
        q.FieldByName(QStringLiteral("OPERADOR")).setAsString(QStringLiteral("IGUAL"));
        if (q.FieldByName(QStringLiteral("CAMPO")).AsString().trimmed().isEmpty())
            q.FieldByName(QStringLiteral("CAMPO")).setAsString(CampoDefault);
    };
    QryTeste = new cg::Query(this);
    QryTeste->setDatabaseName(QStringLiteral("Data_Base"));

    cg::setupFormPart<Ui_TF_FiltroGlobal2>(this, painel);
    resize(720, 300);

    cg::on(B_OK, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Accepted); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
    cg::on(B_Insere, &QToolButton::clicked, this, [this] { InsereCriterio({}); });
    cg::on(B_Exclui, &QToolButton::clicked, this, [this] {
        if (DBCtrlGrid1->currentRow() >= 0)
            DBCtrlGrid1->removeRow(DBCtrlGrid1->currentRow());
    });
}

void TF_FiltroGlobal2::InsereCriterio(const CriterioFiltro& criterio)
{
    const int linha = DBCtrlGrid1->rowCount();
    DBCtrlGrid1->insertRow(linha);
    auto* conector = new QComboBox;
    conector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    auto* campo = new QComboBox;
    campo->addItems(campos_);
    auto* operador = new QComboBox;
    operador->addItems(OperadoresFiltro());
    DBCtrlGrid1->setCellWidget(linha, cConector, conector);
    DBCtrlGrid1->setCellWidget(linha, cCampo, campo);
    DBCtrlGrid1->setCellWidget(linha, cOperador, operador);
    DBCtrlGrid1->setCellWidget(linha, cValor1, new QLineEdit);
    DBCtrlGrid1->setCellWidget(linha, cValor2, new QLineEdit);
    // A new row: connector "E", operator "IGUAL", the first column of the list.
    CriterioFiltro c = criterio;
    if (c.conector.trimmed().isEmpty())
        c.conector = QStringLiteral("E");
    if (c.operador.trimmed().isEmpty())
        c.operador = QStringLiteral("IGUAL");
    if (c.campo.trimmed().isEmpty())
        c.campo = CampoDefault;
    setCriterio(linha, c);
    // The row is looked up by its box rather than captured as a number, because B_Exclui shifts
    // the rows below: after row 0 goes, row 2 becomes row 1.
    cg::on(operador, &QComboBox::currentTextChanged, this, [this, operador] {
        for (int i = 0; i < DBCtrlGrid1->rowCount(); ++i)
            if (DBCtrlGrid1->cellWidget(i, cOperador) == operador)
                operadorMudou(i);
    });
    // The signal was connected after setCriterio, so the starting operator has to be applied by
    // hand.
    operadorMudou(linha);
}

void TF_FiltroGlobal2::setCriterio(int linha, const CriterioFiltro& c)
{
    static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(linha, cConector))->setCurrentText(c.conector.trimmed());
    auto* campo = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(linha, cCampo));
    // A kept criterion may name a column this list does not have. findText then gives -1 and the
    // box goes blank, so LinhasCriterio refuses the row; setCurrentText would leave another column
    // selected without notice.
    campo->setCurrentIndex(campo->findText(c.campo.trimmed()));
    static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(linha, cOperador))->setCurrentText(c.operador.trimmed());
    static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(linha, cValor1))->setText(c.valor1.trimmed());
    static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(linha, cValor2))->setText(c.valor2.trimmed());
}

void TF_FiltroGlobal2::operadorMudou(int linha)
{
    const QString op = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(linha, cOperador))->currentText();
    auto* v1 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(linha, cValor1));
    auto* v2 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(linha, cValor2));
    // Clearing is not undone: switching from ENTRE to IGUAL and back loses the second value.
    if (op == QLatin1String("NULO"))
        v1->clear();
    if (op != QLatin1String("ENTRE"))
        v2->clear();
    // A box that takes no value shows the "no" cursor.
    v1->setReadOnly(op == QLatin1String("NULO"));
    v2->setReadOnly(op != QLatin1String("ENTRE"));
    for (QLineEdit* v : {v1, v2})
        v->setCursor(v->isReadOnly() ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

QList<CriterioFiltro> TF_FiltroGlobal2::Criterios() const
{
    QList<CriterioFiltro> r;
    for (int i = 0; i < DBCtrlGrid1->rowCount(); ++i)
        r << CriterioFiltro{static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(i, cConector))->currentText(),
                            static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(i, cCampo))->currentText(),
                            static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(i, cOperador))->currentText(),
                            static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(i, cValor1))->text(),
                            static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(i, cValor2))->text()};
    return r;
}

// Needs campos_ and CampoDefault filled first, because InsereCriterio takes the entries and the
// default of the column box from them.
void TF_FiltroGlobal2::carregaCriterios()
{
    DBCtrlGrid1->setRowCount(0);
    if (!Q_Criterio->Active())
        Q_Criterio->Open();
    for (const QVariantList& l : cg::readRows(*Q_Criterio, kCamposCriterio))
        InsereCriterio({l.value(0).toString(), l.value(1).toString(), l.value(2).toString(), l.value(3).toString(),
                        l.value(4).toString()});
}

void TF_FiltroGlobal2::gravaCriterios()
{
    // Reopening drops the old rows, as the statement of Q_Criterio returns none.
    Q_Criterio->Close();
    Q_Criterio->Open();
    for (const CriterioFiltro& c : Criterios()) {
        Q_Criterio->Append();
        const QStringList valores{c.conector, c.campo, c.operador, c.valor1, c.valor2};
        for (int i = 0; i < valores.size(); ++i)
            Q_Criterio->FieldByName(kCamposCriterio[i]).setAsString(valores[i]);
        Q_Criterio->Post();
    }
}

void TF_FiltroGlobal2::Filtro(cg::Query& MTable)
{
    QList<ColunaFiltro> colunas;
    campos_.clear();
    for (int i = 0; i < MTable.FieldCount(); ++i) {
        colunas << ColunaFiltro{MTable.Fields(i).FieldName(), MTable.Fields(i).DataType()};
        campos_ << MTable.Fields(i).FieldName();
    }
    CampoDefault = campos_.value(0);
    std::vector<cg::Param> ParametersValues;
    for (const cg::Param& p : MTable.ParamsList())
        ParametersValues.push_back(p);
    // Parameters are matched by position up to the shorter list; the criteria add none, since
    // their values are written as literals. It must run after the SQL is set, because it fills the
    // parameters the query has at that moment.
    auto daParametros = [&](cg::Query& q) {
        for (int i = 0; i < q.ParamCount() && i < int(ParametersValues.size()); ++i)
            q.ParamsList()[i].Assign(ParametersValues[std::size_t(i)]);
    };

    carregaCriterios();
    OK = false;
    if (ShowModal() != QDialog::Accepted)
        return;
    // Done before the criteria are checked, so Q_Criterio may hold refused rows; OK tells the
    // caller whether to keep them.
    gravaCriterios();

    SqlFiltro sql;
    try {
        sql = MontaSqlFiltro(MTable.SQL().Lines(), Criterios(), colunas);
    } catch (const CriterioInvalido& e) {
        if (e.data)
            cg::fail(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), this);
        cg::fail(QStringLiteral("Erro no Critério de Seleção!"), this);
    }
    bool passou = false;
    try {
        QryTeste->Close();
        QryTeste->SQL().setLines(sql.teste);
        daParametros(*QryTeste);
        QryTeste->Open();
        passou = QryTeste->Active();
    } catch (const cg::Abort&) {
        // An Abort passes through unchanged, while other exceptions count as a refused statement
        // and end in the criterion message.
        throw;
    } catch (const std::exception&) {
        passou = false;
    }
    QryTeste->Close();
    if (!passou)
        cg::fail(QStringLiteral("Erro no Critério de Seleção!"), this);

    // The test reads no row: a criterion that the server refuses only on reading rows fails here,
    // and the list goes back to its SQL, open as it was.
    try {
        cg::rewrite(MTable, [&](cg::SqlTemplate& t) { t = cg::SqlTemplate(sql.sql); }, true, daParametros);
    } catch (const cg::Abort&) {
        throw;
    } catch (const std::exception&) {
        cg::fail(QStringLiteral("Erro no Critério de Seleção!"), this);
    }
    OK = true;
}

void FiltraLista(QWidget* dono, cg::Query& MainTable, cg::Query& criterios, TF_FiltroGlobal2** aberto)
{
    TF_FiltroGlobal2 dialogo(dono);
    // Clears the caller's pointer on exceptions as well. It is declared after dialogo, so it is
    // destroyed first and *aberto is null before the dialog goes.
    struct Referencia {
        TF_FiltroGlobal2** r;
        ~Referencia()
        {
            if (r)
                *r = nullptr;
        }
    } referencia{aberto};
    if (aberto)
        *aberto = &dialogo;
    copiaCriterios(criterios, *dialogo.Q_Criterio);
    dialogo.Filtro(MainTable);
    if (dialogo.OK)
        copiaCriterios(*dialogo.Q_Criterio, criterios);
}
