/*
 * Helpers shared by the windows: audit rows, lookups in the database, edits to statement texts,
 * detection of changed records, and the locking and unlocking of controls. The database functions
 * here obtain short-lived statements through consulta, bind values by name and read the result
 * before the statement is destroyed. The control functions walk a container's direct children and
 * call themselves for nested containers; the small predicates at the top decide where that walk
 * stops and how a control is treated. HabilitaEdicao picks the controls and leaves the change of a
 * single field to HabilitaCampo.
 */
#include "framework/routines/U_Rotinas.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSysInfo>
#include <QTextEdit>
#include <cmath>

bool PermiteLogAuditoria = false;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// A short-lived statement on the shared connection.
std::unique_ptr<cg::Query> consulta(const QStringList& linhas) { return ConsultaBanco(linhas); }

// Controls that are edited as a whole: their inner widgets are never walked.
bool controleSimples(const QWidget* w)
{
    // Spin boxes and editable combo boxes hold a line edit of their own, and item views a
    // viewport. Walking into them would change these parts separately from the control.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QAbstractButton*>(w);
}

bool grupoOpcoes(const QWidget* w)
{
    // A data-aware radio group qualifies by its class. A plain group box does so only if it has
    // direct child widgets and all are radio buttons; a single label among them makes it an
    // ordinary container.
    if (qobject_cast<const cg::DBRadioGroup*>(w))
        return true;
    const auto* g = qobject_cast<const QGroupBox*>(w);
    if (!g)
        return false;
    const auto filhos = g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return !filhos.isEmpty() && std::all_of(filhos.begin(), filhos.end(), [](QWidget* c) {
        return qobject_cast<QRadioButton*>(c) != nullptr;
    });
}

QList<QWidget*> filhos(QWidget* container)
{
    // Direct children only: the callers do their own recursion, so that they can stop at a
    // control.
    return container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The date edits (a data-aware date edit is a line edit underneath, but not a plain edit).
bool ehDataEdit(const QWidget* w)
{
    return qobject_cast<const cg::DBDateEdit*>(w) || qobject_cast<const QDateTimeEdit*>(w);
}

// A plain or data-aware line edit (descendants included); the numeric edit is an edit of
// another family.
bool ehEditSimples(const QWidget* w)
{
    // (the numeric edit belongs to the window library, which builds on this one: known by name)
    return qobject_cast<const QLineEdit*>(w) != nullptr && !w->inherits("TNumEdit");
}

bool temPropriedade(const QWidget* w, const char* nome)
{
    // Finds declared properties only. setProperty with an undeclared name would merely add a
    // dynamic property and leave the control's behaviour as it was, so callers ask here first.
    return w->metaObject()->indexOfProperty(nome) >= 0;
}

} // namespace

// --- audit log, company, user, clock ---------------------------------------------------------

void GravaLogAuditoria(const QString& log, const QString& action, const QString& formName)
{
    const QVariant ativa = LeConfiguracao(QStringLiteral("ativa_log_auditoria"));
    bool ok = false;
    if (ativa.isNull() || ativa.toDouble(&ok) != 0 || !ok)
        return;
    if (UsuarioBanco() == QLatin1String("TORVA"))
        return;
    if (!PermiteLogAuditoria)
        return;
    // The row joins the caller's transaction (the layer runs it under a savepoint, so a failure
    // leaves that transaction usable); with none open it stands alone. Committing here would
    // commit whatever the caller had half written. The server stamps the user and the time; a
    // row that cannot be written fails the action it records, which must not go unaudited.
    auto q = consulta({QStringLiteral("insert into TORVA.LOG_TORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"),
                       QStringLiteral("  values (USER, sysdate, :form, :action, :log )")});
    q->ParamByName(QStringLiteral("form")).setAsString(formName);
    q->ParamByName(QStringLiteral("action")).setAsString(action);
    q->ParamByName(QStringLiteral("log")).setAsString(log);
    q->ExecSQL();
}

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero or a negative code stands for all companies and needs no query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = consulta({QStringLiteral("select RAZAO_SOCIAL NOME from TORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q->Open();
    return q->FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        // The company comes from the database session, not from a parameter. A missing row, a null
        // logo, unreadable image data and a standard exception all end in a null image, so callers
        // need only test for that.
        auto q = consulta({QStringLiteral("SELECT LOGOTIPO FROM TORVA_FIS.EMPRESA"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA")});
        q->Open();
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return {};
        QImage imagem;
        imagem.loadFromData(q->FieldByName(QStringLiteral("LOGOTIPO")).AsBlob());
        return imagem;
    } catch (const std::exception&) {
        return {};
    }
}

// --- lookups by key, configuration, sequences ------------------------------------------------

int LiberacaoVencimento(const QString& numeroTitulo, const QString& usuarioLiberado, double codigoEmpresa,
                        double codigoFornecedor, const QDateTime& dataVencimento)
{
    // The decision is made by the stored function; this code binds its arguments by name and
    // returns its number.
    auto q = consulta({QStringLiteral("select TORVA_FIN.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, "
                                      ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento) liberacao"),
                       QStringLiteral("from TORVA.dual")});
    q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("codigo_fornecedor")).setAsFloat(codigoFornecedor);
    q->ParamByName(QStringLiteral("numero_titulo")).setAsString(numeroTitulo);
    q->ParamByName(QStringLiteral("usuario_liberado")).setAsString(usuarioLiberado);
    q->ParamByName(QStringLiteral("data_vencimento")).setAsDateTime(dataVencimento);
    q->Open();
    return static_cast<int>(q->FieldByName(QStringLiteral("liberacao")).AsInteger());
}

// --- the session's parameters and the IN-list scratch table ----------------------------------

QString LeParametrosSessao()
{
    // In LIKE the asterisks are ordinary characters and only % is a wildcard. A row named
    // "*BDE*EMPRESA" with c_value 5 becomes the line "EMPRESA=5".
    const QString prefixo = QStringLiteral("*BDE*");
    auto q = consulta({QStringLiteral("select * from torva.torva_session where name like '*BDE*%' order by n_value")});
    q->setDatabaseName(QStringLiteral("data_base"));
    q->Open();
    QString linhas;
    for (q->First(); !q->Eof(); q->Next()) {
        QString nome = q->FieldByName(QStringLiteral("name")).AsString();
        nome.replace(prefixo, QString());
        linhas += nome + QLatin1Char('=') + q->FieldByName(QStringLiteral("c_value")).AsString()
                + QStringLiteral("\r\n");
    }
    // The same query object is reused for the delete, so it is closed first; the text is already
    // complete. Reading therefore consumes the parameters, and a second call returns an empty text
    // unless new rows were written.
    q->Close();
    q->SQL().setLines({QStringLiteral("delete torva.torva_session where name like '*BDE*%'")});
    q->ExecSQL();
    return linhas;
}

// --- statement texts ---------------------------------------------------------------------------

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo)
{
    // QString::replace with an empty search text would insert the new text between all characters,
    // so the text is returned unchanged.
    if (antigo.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(antigo, novo, Qt::CaseSensitive);
}

void SubstituiSQL(cg::Query& query, const QString& antigo, const QString& novo)
{
    cg::rewrite(query, [&](cg::SqlTemplate& t) { t.replaceInLines(antigo, novo); }, false);
}

void AlternaTrechoSQL(cg::Query& query, const QStringList& nomes, bool ativar)
{
    cg::rewrite(query, [&](cg::SqlTemplate& t) { t.switchFragments(nomes, ativar); }, false);
}

cg::Query& AbreConsulta(std::unique_ptr<cg::Query>& consultaAberta, const QString& sql)
{
    // The assignment destroys the query held before, so references from an earlier call end here.
    // The returned reference is valid as long as consultaAberta keeps this query.
    consultaAberta = consulta({sql});
    consultaAberta->Open();
    return *consultaAberta;
}

bool RegistroAlterado(const cg::Query* query)
{
    if (!query || !query->Active())
        return false;
    const cg::DataSetState estado = query->State();
    // Outside an insert, record number 0 is taken as no current record, and there is nothing to
    // compare.
    if (estado != cg::dsInsert && query->RecNo() == 0)
        return false;
    for (int i = 0; i < query->FieldCount(); ++i) {
        const cg::Field& f = query->Fields(i);
        if (f.ReadOnly())
            continue; // shown, computed by the window, never the user's change
        // Blobs are judged by their modified flag in whatever state the query is, instead of
        // comparing contents.
        if (f.DataType() == cg::ftBlob) {
            if (f.Modified())
                return true;
        } else if (estado == cg::dsEdit) {
            // Compared as text: null and an empty string count as equal, and a value typed over
            // and then restored is no change.
            if (f.Value().toString() != f.OldValue().toString())
                return true;
        } else if (estado == cg::dsInsert) {
            // A new record has no old values to compare with, so one filled writable field is
            // enough, including one filled by a default.
            if (!f.IsNull())
                return true;
        }
    }
    return false;
}

QVariant Iif(const QVariant& condicao, const QVariant& a, const QVariant& b)
{
    bool valor = false;
    // Null is mapped to UnknownType and so reaches the default branch, which throws. Numbers are
    // true when not zero. Text must be "true" or "false" in any letter case, with outer blanks
    // ignored, so the text "1" throws although the number 1 is true. Both a and b are already
    // evaluated by the caller, whichever is returned.
    switch (condicao.isNull() ? QMetaType::UnknownType : condicao.typeId()) {
    case QMetaType::Bool:
        valor = condicao.toBool();
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::UChar: case QMetaType::Char:
    case QMetaType::Double: case QMetaType::Float:
        valor = condicao.toDouble() != 0;
        break;
    case QMetaType::QString: {
        const QString t = condicao.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            valor = true;
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
            throw cg::Error(QStringLiteral("Não foi possível converter '%1' em um valor lógico.").arg(t));
        break;
    }
    default:
        throw cg::Error(QStringLiteral("Não foi possível converter o valor em um valor lógico."));
    }
    return valor ? a : b;
}

QString NomeEstacao()
{
    const QString v = qEnvironmentVariable("ClientName");
    const QString t = v.trimmed();
    // The variable is used only if it looks like a real station name: "caixa07" gives "CAIXA07",
    // while "PC1" has fewer than four characters and falls back to the computer's name.
    const bool usaComputador = t.isEmpty() || t == QLatin1String("Console") || t == QLatin1String("MS Sans Serif")
        || t.size() < 4 || v.contains(u'?') || v.contains(QChar(0x00FF));
    if (!usaComputador)
        return v.toUpper();
    // Cut to 15 characters: "financeiro-terminal-02" becomes "FINANCEIRO-TERM".
    return QSysInfo::machineHostName().left(15).toUpper();
}

// --- enabling of controls ----------------------------------------------------------------------

void HabilitaControles(QWidget* container, bool habilita)
{
    if (!container)
        return;
    for (QWidget* c : filhos(container)) {
        // After its children are handled, a container is still tested itself, so an option group
        // is switched together with its buttons. In the tests below dates must come before plain
        // edits: a DBDateEdit is also a QLineEdit and would otherwise turn read-only instead of
        // disabled.
        if (!controleSimples(c) && !filhos(c).isEmpty())
            HabilitaControles(c, habilita);
        // Plain and data-aware edits turn read-only; date edits, other edits (memos, numeric
        // edits), buttons, option groups, spin editors, lookup combos and grids are enabled or
        // disabled; anything else (other combo boxes among them) keeps its state.
        if (ehDataEdit(c))
            c->setEnabled(habilita);
        else if (ehEditSimples(c))
            static_cast<QLineEdit*>(c)->setReadOnly(!habilita);
        else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c))
            c->setEnabled(habilita);
        else if (qobject_cast<QAbstractButton*>(c) || grupoOpcoes(c) || qobject_cast<QAbstractSpinBox*>(c)
                 || qobject_cast<cg::DBLookupComboBox*>(c) || qobject_cast<QAbstractItemView*>(c))
            c->setEnabled(habilita);
    }
}

void HabilitaEdicao(QWidget* container, int habilita)
{
    if (!container)
        return;
    for (QWidget* c : filhos(container)) {
        // Only a widget with at least two direct children is walked as a container. Option groups
        // are kept whole, so that they can be locked as one. Further down, fields become editable
        // for any value but 0 while buttons need exactly 1: with 2 the fields open and the buttons
        // are disabled.
        if (!controleSimples(c) && !grupoOpcoes(c) && filhos(c).size() > 1) {
            HabilitaEdicao(c, habilita);
            continue;
        }
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)
            || qobject_cast<QDateTimeEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QDoubleSpinBox*>(c))
            HabilitaCampo(c, habilita);
        else if (grupoOpcoes(c) && temPropriedade(c, "readOnly"))
            c->setProperty("readOnly", habilita == 0);
        else if (qobject_cast<QAbstractButton*>(c) || grupoOpcoes(c))
            c->setEnabled(habilita == 1);
    }
}

void HabilitaCampo(QWidget* controle, int habilita)
{
    if (!controle)
        return;
    // Exact classes only: a control derived from one of these keeps its own rules.
    static const QList<const QMetaObject*> classes = {
        &QLineEdit::staticMetaObject,   &QPlainTextEdit::staticMetaObject,  &QTextEdit::staticMetaObject,
        &QDateEdit::staticMetaObject,   &QDateTimeEdit::staticMetaObject,   &QComboBox::staticMetaObject,
        &QDoubleSpinBox::staticMetaObject, &cg::DBEdit::staticMetaObject,   &cg::DBMemo::staticMetaObject,
        &cg::DBDateEdit::staticMetaObject, &cg::DBLookupComboBox::staticMetaObject,
        &cg::DBComboBox::staticMetaObject,
    };
    // metaObject gives the run-time class, so this is an exact match, where qobject_cast would
    // accept derived classes too.
    if (!classes.contains(controle->metaObject()))
        return;
    const bool memo = qobject_cast<QPlainTextEdit*>(controle) || qobject_cast<QTextEdit*>(controle);
    const bool editavel = habilita != 0;
    if (temPropriedade(controle, "readOnly"))
        controle->setProperty("readOnly", !editavel);
    else
        controle->setEnabled(editavel); // combo boxes have no read-only state of their own
    // Also brings back a field that was disabled elsewhere. Locking a field that has a readOnly
    // property does not disable it.
    if (editavel)
        controle->setEnabled(true);
    // A locked memo keeps the focus so that its text can still be scrolled with the keyboard;
    // other locked fields are skipped by Tab.
    controle->setFocusPolicy(editavel || memo ? Qt::StrongFocus : Qt::NoFocus);
    QPalette paleta = controle->palette();
    // The locked colour is taken from the application's palette, since the control's own may carry
    // the colour of an earlier call.
    paleta.setColor(QPalette::Base, editavel ? QColor(Qt::white) : QGuiApplication::palette().color(QPalette::Window));
    controle->setPalette(paleta);
}

void HabilitaCampo(QWidget* controle, bool habilita)
{
    // Passing an int selects the other overload; passing the bool on would call this function
    // again without end.
    HabilitaCampo(controle, habilita ? 1 : 0);
}

void OrdenaBotoesBarra(QWidget* barra)
{
    if (!barra)
        return;
    const QList<QWidget*> controles = filhos(barra);
    const int n = static_cast<int>(controles.size());
    int posicao = 0;
    // Places the controls from left to right by their "Tag", 0 to n - 1; a control with a higher
    // tag keeps its position. If two share a tag, only the first one found is placed, because the
    // inner loop stops there.
    for (int tag = 0; tag < n; ++tag) {
        for (QWidget* c : controles) {
            const QVariant t = c->property("Tag");
            // A missing property is tested apart, since toInt would turn it into 0 and claim the
            // first place.
            if (!t.isValid() || t.toInt() != tag)
                continue;
            // A hidden control takes no room: with widths 30, 25 (hidden) and 40, the third starts
            // at 30. isHidden asks about the control's own state, whereas isVisible would also be
            // false while the bar itself is not yet shown.
            if (!c->isHidden()) {
                c->move(posicao, c->y());
                posicao += c->width();
            }
            break;
        }
    }
}
