/*
 * Runs a dialog in which the user composes a WHERE condition and a sort order for an existing
 * query. The operator buttons append fragments to MemoWhere; Filtro loads the query's columns and
 * parameters, shows the window and returns the new SQL, or the query's present text when
 * cancelled. On OK, MontaComandoFiltro has CondicaoSegura check the typed condition token by token
 * and builds two statements; the one that yields no rows is opened first, and ResultCommand is set
 * after that succeeds. SQL_MAINTABLE and CONDICAO_EXTRA must be set before Filtro is called, since
 * B_OKClick reads them.
 */
#include "framework/dialogs/C_FiltroGlobal.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"

#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// Numbers as numbers, dates through TO_DATE, anything else as quoted text.
QString literal(const ColunaFiltro& coluna, const QString& valor)
{
    try {
        return LiteralFiltro(valor, coluna.tipo);
    } catch (const CriterioInvalido& e) {
        // A bad date goes on to the dialog, which shows the expected format. A value in a number
        // column that is not a number becomes quoted text instead, so abc turns into 'abc'.
        if (e.data)
            throw;
        return cg::quoteText(valor);
    }
}

} // namespace

// An empty value yields an empty fragment, which acrescenta ignores. Otherwise a leading blank
// separates the piece from what the memo already holds: column NOME, operator = and value Ana give
// "NOME" = 'Ana'.
QString PecaExpressao(const ColunaFiltro& coluna, const QString& operador, const QString& valor)
{
    if (valor.isEmpty())
        return {};
    return QLatin1Char(' ') + cg::quoteIdentifier(coluna.nome) + QLatin1Char(' ') + operador + QLatin1Char(' ')
        + literal(coluna, SemBrancos(valor));
}

QString PecaExpressaoLike(const QString& coluna, int opcao, const QString& valor)
{
    const QString v = cg::likeText(SemBrancos(valor));
    if (valor.isEmpty())
        return {};
    QString padrao;
    // The option picks the side of the wildcard: for Ana, 1 gives Ana%, 3 gives %Ana and another
    // number %Ana%.
    switch (opcao) {
    case 1: padrao = v + QLatin1Char('%'); break;
    case 3: padrao = QLatin1Char('%') + v; break;
    default: padrao = QLatin1Char('%') + v + QLatin1Char('%'); break;
    }
    return QLatin1Char(' ') + cg::quoteIdentifier(coluna) + QStringLiteral(" like ") + cg::quoteText(padrao);
}

// Has no test for empty ends: on a date column an empty end raises CriterioInvalido, on other
// columns it becomes quoted text.
QString PecaPeriodo(const ColunaFiltro& coluna, const QString& inicial, const QString& final_)
{
    return QLatin1Char(' ') + cg::quoteIdentifier(coluna.nome) + QStringLiteral(" BETWEEN ")
        + literal(coluna, SemBrancos(inicial)) + QStringLiteral(" AND ") + literal(coluna, SemBrancos(final_));
}

// Reads the criterion from left to right and rebuilds it from accepted tokens, joined by single
// blanks. A token is accepted if it is quoted text, a known column, a number, a listed word or a
// listed symbol; anything else makes recusa throw, as a semicolon or * does. With columns NOME and
// ID, nome='Ana' and id>=10 gives "NOME" = 'Ana' AND "ID" >= 10. The grammar is not checked here;
// that is left to the trial run in B_OKClick.
QString CondicaoSegura(const QString& criterio, const QList<ColunaFiltro>& colunas)
{
    static const QStringList palavras{QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                      QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("IN"),
                                      QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("TO_DATE")};
    static const QStringList simbolos{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!="), QStringLiteral("="), QStringLiteral("<"),
                                      QStringLiteral(">"), QStringLiteral("("), QStringLiteral(")"),
                                      QStringLiteral(","), QStringLiteral("+")};
    // An exact match wins over one that differs in case, so two columns such as Nome and NOME can
    // both be reached.
    auto coluna = [&](const QString& nome) -> const ColunaFiltro* {
        for (const ColunaFiltro& c : colunas)
            if (c.nome == nome)
                return &c;
        for (const ColunaFiltro& c : colunas)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    auto recusa = [](const QString& trecho) {
        throw cg::Error(QStringLiteral("Termo não permitido no critério: %1").arg(trecho));
    };

    QStringList saida;
    const QString& s = criterio;
    int abertos = 0;
    // Whether the last token was a column name: a "(" right after one would call the server
    // function of that name (a quoted name followed by "(" is a call in SQL).
    bool aposColuna = false;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or a quoted column name; the quote inside is doubled.
            QString valor;
            int j = i + 1;
            bool fechado = false;
            while (j < n) {
                if (s[j] == c) {
                    // Two quotes in a row stand for one and do not end the text: 'd''água' is read
                    // as d'água, and quoteText writes it out again.
                    if (j + 1 < n && s[j + 1] == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    fechado = true;
                    break;
                }
                valor += s[j++];
            }
            if (!fechado)
                recusa(s.mid(i));
            aposColuna = c != QLatin1Char('\'');
            if (c == QLatin1Char('\'')) {
                saida << cg::quoteText(valor);
            } else {
                const ColunaFiltro* col = coluna(valor);
                if (!col)
                    recusa(s.mid(i, j + 1 - i));
                saida << cg::quoteIdentifier(col->nome);
            }
            i = j + 1;
            continue;
        }
        const auto digito = [&](int k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
        if (digito(i) || (c == QLatin1Char('-') && digito(i + 1))) {
            // A minus sign belongs to the number right after it; "--" (a comment) never passes.
            // Read in place, character by character: "-", digits, and a "." only when digits
            // follow it. (A copy of the rest of the text, or a pattern run over the whole text,
            // for each number would make the check grow with the square of the text.)
            const int inicio = i;
            if (c == QLatin1Char('-'))
                ++i;
            while (digito(i))
                ++i;
            // So 10.5 is one token, while 10. leaves the point over, which no later branch
            // accepts.
            if (i < n && s[i] == QLatin1Char('.') && digito(i + 1)) {
                ++i;
                while (digito(i))
                    ++i;
            }
            aposColuna = false;
            saida << s.mid(inicio, i - inicio);
            if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                recusa(s.mid(inicio));
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$')
                             || s[j] == QLatin1Char('#')))
                ++j;
            const QString palavra = s.mid(i, j - i);
            aposColuna = false;
            // Words are tried before columns, so a column named like a listed word has to be
            // written in double quotes.
            if (palavras.contains(palavra.toUpper())) {
                saida << palavra.toUpper();
            } else if (const ColunaFiltro* col = coluna(palavra)) {
                saida << cg::quoteIdentifier(col->nome);
                aposColuna = true;
            } else {
                recusa(palavra);
            }
            i = j;
            continue;
        }
        bool achou = false;
        // The list has the two-character symbols first; otherwise <= would be split into < and =,
        // and joined again with a blank between them.
        for (const QString& simbolo : simbolos)
            if (QStringView(s).mid(i, simbolo.size()) == simbolo) {
                // A closing parenthesis without its opening one would end the nesting around the text.
                if (simbolo == QLatin1String("(") && aposColuna)
                    recusa(s.mid(i, 10));
                aposColuna = false;
                // The count may not drop below zero on the way: a) OR (b has as many of each, yet
                // is refused at its first parenthesis.
                if (simbolo == QLatin1String("("))
                    ++abertos;
                else if (simbolo == QLatin1String(")") && --abertos < 0)
                    recusa(s.mid(i, 10));
                saida << simbolo;
                i += int(simbolo.size());
                achou = true;
                break;
            }
        if (!achou)
            recusa(s.mid(i, 10));
    }
    // An opening parenthesis left over would take the closing one that MontaComandoFiltro adds.
    if (abertos != 0)
        recusa(QStringLiteral("("));
    return saida.join(QLatin1Char(' '));
}

// Wraps sqlMainTable in a subquery named X, so the condition and the sorting refer to its result
// columns. sqlMainTable and condicaoExtra go in as given and must already be valid SQL; the
// criterion is what passes through CondicaoSegura.
ComandoFiltro MontaComandoFiltro(const QString& sqlMainTable, const QString& criterio,
                                 const QString& condicaoExtra, const QStringList& ordem,
                                 const QList<ColunaFiltro>& colunas)
{
    const QString memo = SemBrancos(criterio);
    const QString extra = SemBrancos(condicaoExtra);
    QString condicao;
    // Each part gets its own parentheses because AND binds tighter than OR: a OR b with the extra
    // c must become (a OR b) AND (c), or rows matching a alone would get past c.
    if (!memo.isEmpty() && !extra.isEmpty())
        condicao = QLatin1Char('(') + CondicaoSegura(memo, colunas) + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    else if (!memo.isEmpty())
        condicao = QLatin1Char('(') + CondicaoSegura(memo, colunas) + QLatin1Char(')');
    else if (!extra.isEmpty())
        condicao = QLatin1Char('(') + extra + QLatin1Char(')');

    QStringList lista;
    // Blank entries are dropped. The ending desc is cut off before the name is quoted and put back
    // after it, so NOME DESC gives "NOME" desc and not one quoted name.
    for (const QString& entrada : ordem) {
        QString nome = SemBrancos(entrada);
        const bool desc = nome.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive);
        if (desc)
            nome = SemBrancos(nome.left(nome.size() - 5));
        if (!nome.isEmpty())
            lista << cg::quoteIdentifier(nome) + (desc ? QStringLiteral(" desc") : QString());
    }

    const QString base = QStringLiteral("SELECT * FROM ( ") + sqlMainTable + QStringLiteral(") X");
    const QString ordenacao = lista.isEmpty() ? QString()
        : cg::SqlTemplate::OrderByMarker + QStringLiteral(" order by ") + lista.join(QLatin1Char(','));
    // teste is sql plus a false term, so the server can check the statement without returning
    // rows; the sorting stays in, so a wrong sort column is found as well.
    ComandoFiltro r;
    if (condicao.isEmpty()) {
        r.sql = base + ordenacao;
        r.teste = base + QStringLiteral(" where 1 = 0") + ordenacao;
    } else {
        r.sql = base + QStringLiteral(" where ") + condicao + ordenacao;
        r.teste = base + QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0") + ordenacao;
    }
    return r;
}

QString ReordenaSqlPesquisa(const QString& texto, const QString& coluna)
{
    return cg::SqlTemplate::toggleOrderByWords(texto, coluna);
}

// ------------------------------------------------------------------------------------ dialog

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : cg::Form(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setPlacement(cg::Placement::ScreenCentre);
    setWindowTitle(QStringLiteral("Filtro"));
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);
    Query1 = new cg::Query(this);
    Query1->setDatabaseName(QStringLiteral("Data_Base"));
    cg::setupFormPart<Ui_TF_FiltroGlobal>(this, painel);

    // The order matters: the first six buttons pair with titulos by index, and the test i < 6
    // depends on it. For these six the button's caption is also the SQL operator.
    Operadores = {B_Igual, B_Diferente, B_Menor, B_Maior, B_MenorIgual, B_MaiorIgual, B_AbreParenteses,
                  B_FechaParenteses, B_E, B_OU, B_Iniciado, B_Finalizado, B_Contendo, B_Periodo};
    const QStringList titulos{QStringLiteral("Valor igual a"), QStringLiteral("Diferente de"), QStringLiteral("Menor que"),
                              QStringLiteral("Maior que"), QStringLiteral("Menor ou igual a"),
                              QStringLiteral("Maior ou igual a")};
    for (int i = 0; i < Operadores.size(); ++i) {
        QToolButton* b = Operadores[i];
        const QString texto = b->text();
        // The caption is copied when the connection is made. Beyond the first six the branch is
        // chosen by caption, so a button whose caption matches none of the texts falls through to
        // the last branch and asks for a period.
        cg::on(b, &QToolButton::clicked, this, [this, i, texto, titulos] {
            if (i < 6)
                acrescenta(Expressao(titulos[i], texto));
            else if (texto == QLatin1String("("))
                acrescenta(QStringLiteral(" ( "));
            else if (texto == QLatin1String(")"))
                acrescenta(QStringLiteral(" ) "));
            else if (texto == QLatin1String("E"))
                acrescenta(QStringLiteral(" AND "));
            else if (texto == QLatin1String("OU"))
                acrescenta(QStringLiteral(" OR "));
            else if (texto == QLatin1String("Iniciado por"))
                acrescenta(ExpressaoLike(1));
            else if (texto == QLatin1String("Contendo"))
                acrescenta(ExpressaoLike(2));
            else if (texto == QLatin1String("Finalizado por"))
                acrescenta(ExpressaoLike(3));
            else
                acrescenta(Periodo());
        });
    }

    cg::on(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { MemoWhere->clear(); });
    // StrWhere is the memo's text as saved by Filtro before the window opened, so this undoes the
    // edits made since.
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { MemoWhere->setPlainText(StrWhere); });
    cg::on(B_adiciona, &QToolButton::clicked, this, [this] { B_adicionaClick(); });
    cg::on(B_Remove, &QToolButton::clicked, this, [this] { B_RemoveClick(); });
    cg::on(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { B_adicionaClick(); });
    cg::on(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { B_RemoveClick(); });
}

// The fragment goes to the end of the memo, wherever the cursor is. An empty one, from a cancelled
// or refused entry, leaves the text unchanged.
void TF_FiltroGlobal::acrescenta(const QString& texto)
{
    if (!texto.isEmpty())
        MemoWhere->setPlainText(MemoWhere->toPlainText() + texto);
}

bool TF_FiltroGlobal::pedeValor(const QString& titulo, QString& valor)
{
    QInputDialog caixa(this);
    caixa.setObjectName(QStringLiteral("InputBox"));
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(QString());
    caixa.setTextValue(QString());
    if (cg::execModal(caixa) != QDialog::Accepted)
        return false;
    valor = caixa.textValue();
    return true;
}

// An item can be current without being selected, so both are tested. The pointer refers into
// colunas_ and holds until Filtro refills that list.
const ColunaFiltro* TF_FiltroGlobal::colunaSelecionada() const
{
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    for (const ColunaFiltro& c : colunas_)
        if (c.nome == item->text())
            return &c;
    return nullptr;
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    QString valor;
    // The value is asked for before the column is tested, so with no column selected the message
    // appears after the input box.
    if (!pedeValor(titulo, valor))
        return {};
    const ColunaFiltro* coluna = colunaSelecionada();
    if (!coluna) {
        cg::showMessage(QStringLiteral("Selecione um campo disponível!"), cg::MessageKind::Error, QMessageBox::Ok, this);
        return {};
    }
    try {
        return PecaExpressao(*coluna, operador, valor);
    } catch (const CriterioInvalido&) {
        // literal lets just the date errors out, hence the fixed text. cg::fail must not return,
        // as no value is returned after it.
        cg::fail(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), this);
    }
}

// opcao runs from 1 to 3 and must keep the meaning it has in PecaExpressaoLike; 2 picks the title
// Contendo. Here a missing column raises an error before the input box opens.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const ColunaFiltro* coluna = colunaSelecionada();
    if (!coluna)
        throw cg::Error(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QStringList titulos{QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                     QStringLiteral("Finalizado por")};
    QString valor;
    if (!pedeValor(titulos.value(opcao - 1), valor))
        return {};
    return PecaExpressaoLike(coluna->nome, opcao, valor);
}

QString TF_FiltroGlobal::Periodo()
{
    const ColunaFiltro* coluna = colunaSelecionada();
    if (!coluna) {
        cg::showMessage(QStringLiteral("Selecione um campo disponível!"), cg::MessageKind::Error, QMessageBox::Ok, this);
        return {};
    }
    QString inicial, final_;
    if (!pedeValor(QStringLiteral("Valor Inicial"), inicial) || !pedeValor(QStringLiteral("Valor Final"), final_))
        return {};
    try {
        return PecaPeriodo(*coluna, inicial, final_);
    } catch (const CriterioInvalido&) {
        cg::fail(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), this);
    }
}

// Replaces the chosen sort list with the comma-separated entries of ordem. It has to run before
// Filtro, which leaves the chosen columns out of the available list.
void TF_FiltroGlobal::setOrdem(const QString& ordem)
{
    ListFieldOrderSelect->clear();
    for (const QString& parte : ordem.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString e = parte.trimmed();
        // A title click keeps its column as a quoted name: the entry is the name inside.
        if (e.size() >= 2 && e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')))
            e = e.mid(1, e.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        ListFieldOrderSelect->addItem(e);
    }
}

QString TF_FiltroGlobal::Ordem() const
{
    QStringList r;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        r << ListFieldOrderSelect->item(i)->text();
    return r.join(QLatin1Char(','));
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item)
        return;
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? QStringLiteral(" desc") : QString()));
    // takeItem hands the item over to the caller, so it has to be deleted here, after its text has
    // been used.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    // The available list holds bare names, so the ending desc is removed: NOME desc goes back as
    // NOME.
    QString nome = item->text();
    if (nome.endsWith(QLatin1String(" desc")))
        nome.chop(5);
    ListFieldOrder->addItem(nome);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

// With Oculto true the window stays hidden and B_OKClick runs at once with the memo and sort list
// as they stand. The columns come from the fields MainTable has at this moment; without fields, a
// column name in the condition is refused.
QString TF_FiltroGlobal::Filtro(cg::Query& MainTable, bool Oculto)
{
    MTable = &MainTable;
    // The parameter values are copied so that B_OKClick can open the trial query with the same
    // values as the caller's query.
    ParametersValues.clear();
    for (const cg::Param& p : MainTable.ParamsList())
        ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
    ParametersCount = int(ParametersValues.size());

    colunas_.clear();
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    // The chosen entries may carry desc, so each field name is looked up in both forms; a column
    // already chosen is not offered again.
    QStringList escolhidas;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidas << ListFieldOrderSelect->item(i)->text();
    for (int i = 0; i < MainTable.FieldCount(); ++i) {
        const QString nome = MainTable.Fields(i).FieldName();
        colunas_ << ColunaFiltro{nome, MainTable.Fields(i).DataType()};
        ListFieldWhere->addItem(nome);
        if (!escolhidas.contains(nome) && !escolhidas.contains(nome + QStringLiteral(" desc")))
            ListFieldOrder->addItem(nome);
    }
    StrWhere = MemoWhere->toPlainText();

    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    if (ShowModal() == QDialog::Accepted)
        return ResultCommand;
    return MainTable.SQL().Text();
}

// ResultCommand keeps its former value until the trial succeeds. Errors are reported through erro,
// which ends in cg::fail; that call must not return, or the method would go on with an empty or
// failed command.
void TF_FiltroGlobal::B_OKClick()
{
    QStringList ordem;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        ordem << ListFieldOrderSelect->item(i)->text();
    auto erro = [this](const QString& detalhe) {
        cg::fail(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") + detalhe, this);
    };
    ComandoFiltro comando;
    try {
        comando = MontaComandoFiltro(SQL_MAINTABLE, MemoWhere->toPlainText(), CONDICAO_EXTRA, ordem, colunas_);
    } catch (const cg::Error& e) {
        erro(e.message());
    }
    try {
        Query1->Close();
        Query1->SQL().setText(comando.teste);
        // Parameters are matched by name; one that the new statement lacks is passed over.
        for (const ValorParametro& p : ParametersValues)
            if (cg::Param* alvo = Query1->ParamsList().FindParam(p.nome)) {
                alvo->setValue(p.valor);
                alvo->setDataType(p.tipo);
            }
        Query1->Open();
        Query1->Close();
    } catch (const cg::Abort&) {
        throw;
    } catch (const cg::Error& e) {
        Query1->Close();
        erro(e.message());
    } catch (const std::exception& e) {
        Query1->Close();
        erro(QString::fromUtf8(e.what()));
    }
    ResultCommand = comando.sql;
    // When Filtro runs hidden there is no modal window to end, so no result is set.
    if (isVisible())
        setModalResult(QDialog::Accepted);
}
