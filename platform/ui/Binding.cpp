/*
 * Walks the widgets of a window and connects those whose dynamic properties declare data to the
 * window's data sources. Fixed items are filled in first; grids and lookup lists then take their
 * own routes, and the remaining controls go through a chain of typed attempts that ends in an
 * error when none fits. Sources are found by object name among the window's children, so they must
 * exist before the binding runs.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Grid.h"

#include <QWidget>

namespace cg {
namespace {

// A property that is not set reads as empty text, which sourceNamed takes as a name left out.
QString text(const QObject* o, const char* property) { return o->property(property).toString(); }

// Gives a source or throws, so callers need no null test. The search covers nested children too,
// so a source deep inside the window counts when deciding whether there is a single one.
DataSource* sourceNamed(QWidget* window, const QObject* control, const char* property)
{
    const QString name = text(control, property);
    const QList<DataSource*> sources = window->findChildren<DataSource*>();
    if (name.isEmpty()) {
        if (sources.size() == 1)
            return sources.first();
        throw Error(QStringLiteral("O controle %1 de %2 não diz de qual fonte de dados é o seu campo.")
                        .arg(control->objectName(), window->objectName()));
    }
    for (DataSource* s : sources)
        if (s->objectName() == name)
            return s;
    throw Error(QStringLiteral("A fonte de dados %1 do controle %2 não existe em %3.")
                    .arg(name, control->objectName(), window->objectName()));
}

// Links one control; false when it is not a data-aware control.
template <class Control> bool link(QWidget* w, DataSource* source, const QString& field)
{
    // The cast also accepts derived classes, so a DBDateEdit is linked as the DBEdit it is.
    auto* c = qobject_cast<Control*>(w);
    if (!c)
        return false;
    c->setDataSource(source);
    c->setDataField(field);
    return true;
}

// Fixed items a radio group or a combo declares in its form: `items` (captions), `values` (what the
// field stores for each, in the same order; the caption itself when left out) and, for a radio
// group, `columns`.
void declareItems(QWidget* w)
{
    const QVariant items = w->property("items");
    if (!items.isValid())
        return;
    const QStringList captions = items.toStringList();
    QVariantList values;
    for (const QString& v : w->property("values").toStringList())
        values << v;
    // Columns are set before the items, so the buttons are laid out directly in their final shape.
    if (auto* group = qobject_cast<DBRadioGroup*>(w)) {
        if (const QVariant c = w->property("columns"); c.isValid())
            group->setColumns(c.toInt());
        group->setItems(captions, values);
    } else if (auto* combo = qobject_cast<DBComboBox*>(w)) {
        combo->setItems(captions, values);
    }
}

} // namespace

void bindDataControls(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Runs before the test below, so a group or combo with fixed items and no field is still
        // filled. It also precedes the link, so a field's value has items to be matched against.
        declareItems(w);
        const bool declaresField = w->property("dataField").isValid();
        const bool declaresSource = w->property("dataSource").isValid();
        if (!declaresField && !declaresSource && !w->property("listSource").isValid())
            continue;
        // A grid takes a whole source, so a `dataField` on it is not read.
        if (auto* grid = qobject_cast<GridView*>(w)) {
            grid->setDataSource(sourceNamed(window, w, "dataSource"));
            continue;
        }
        if (auto* lookup = qobject_cast<DBLookupComboBox*>(w)) {
            if (w->property("listSource").isValid()) {
                // Both names must be in place before the list source is set, because setting it
                // loads the list at once with them.
                lookup->KeyField = text(w, "keyField");
                lookup->ListField = text(w, "listField");
                lookup->setListSource(sourceNamed(window, w, "listSource"));
            }
            // A lookup with just a list is complete here: it holds the chosen key itself. Going on
            // would demand a data source for a field it does not have.
            if (!declaresField)
                continue;
        }
        // The stored values go in before the link, since the box compares the field with them to
        // decide whether it is checked.
        if (auto* check = qobject_cast<DBCheckBox*>(w)) {
            if (const QVariant v = w->property("valueChecked"); v.isValid())
                check->ValueChecked = v;
            if (const QVariant v = w->property("valueUnchecked"); v.isValid())
                check->ValueUnchecked = v;
        }
        if (auto* edit = qobject_cast<DBEdit*>(w); edit && text(w, "charCase") == u"upper")
            edit->setUpperCase(true);
        const QString field = text(w, "dataField");
        DataSource* source = sourceNamed(window, w, "dataSource");
        // The chain stops at the first class that fits; when none does, a declared field on a
        // plain widget is reported rather than ignored.
        if (!(link<DBEdit>(w, source, field) || link<DBMemo>(w, source, field) || link<DBText>(w, source, field) || link<DBSpinEdit>(w, source, field)
              || link<DBCheckBox>(w, source, field) || link<DBRadioGroup>(w, source, field)
              || link<DBComboBox>(w, source, field) || link<DBLookupComboBox>(w, source, field)))
            throw Error(QStringLiteral("O controle %1 de %2 declara o campo %3 mas não é um controle de dados.")
                            .arg(w->objectName(), window->objectName(), field));
    }
}

} // namespace cg
