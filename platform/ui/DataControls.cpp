/*
 * Keeps Qt input widgets in step with a field through a FieldLink. Data comes in through a refresh
 * the link calls, and goes out by putting the query into edit and then writing the field. The
 * edits and the memo split this: edit starts with the typing, the write waits until the focus
 * leaves or the link asks for it, and `modified_` protects the text in between. The other input
 * controls write at once on a choice and go back to the field's value when that fails. Where a
 * widget also signals changes made by code, `loading_` keeps a refresh from passing as user input.
 */
#include "platform/ui/DataControls.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"

#include <QButtonGroup>
#include <QValidator>
#include <QKeyEvent>
#include <QRadioButton>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace cg {
namespace {

// F3 presses the lookup button only when the user could press it and the field could take its
// choice: the button enabled and not hidden, the field enabled and not read-only.
class F3Filter : public QObject {
public:
    F3Filter(QWidget* field, QAbstractButton* button) : QObject(field), field_(field), button_(button)
    {
        // bindF3 finds an earlier filter by this name.
        setObjectName(QStringLiteral("cg_F3"));
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F3)
            return false;
        // A widget without a `readOnly` property gives an invalid value, which reads as false and
        // does not block the key. Returning false lets F3 go on to the field as usual.
        if (!button_ || !button_->isEnabled() || button_->isHidden() || !field_->isEnabled()
            || field_->property("readOnly").toBool())
            return false;
        button_->click();
        return true;
    }

private:
    // The field owns this filter, so a plain pointer is enough; the button may be deleted earlier,
    // and its QPointer then turns null.
    QWidget* field_;
    QPointer<QAbstractButton> button_;
};

// Compares as text, so a field holding the integer 1 finds an item declared as "1". Null finds
// none, and of duplicate values the first wins.
int indexOfValue(const QVariantList& values, const QVariant& v)
{
    if (v.isNull())
        return -1;
    for (int i = 0; i < values.size(); ++i)
        if (values[i].toString() == v.toString())
            return i;
    return -1;
}

// The user started changing a control's text: the query goes into edit (the mark comes first,
// since that redraws the linked controls); when it cannot, the text is put back.
void beginTyping(FieldLink& link, bool& modified, const std::function<void()>& refresh)
{
    const bool was = modified;
    modified = true;
    bool ok = false;
    guarded([&] { ok = link.edit(); });
    if (!ok) {
        // The mark goes back before the refresh, which would otherwise keep the typed text while
        // the row is in edit.
        modified = was;
        refresh();
    }
}

// The focus left a control: its text goes to the field, then its exit handler runs. The handler
// runs only when the focus moved inside the window: another window coming to the front (a
// lookup, a message box, another program) or the window closing is not leaving the field.
void leaveControl(QWidget* control, const QFocusEvent* e, const std::function<void()>& update,
                  const ExitHandler& onExit)
{
    bool ok = false;
    guarded([&] {
        update();
        ok = true;
    });
    // `ok` stays false when the update throws, so the exit handler does not run on a value that
    // never reached the field.
    if (ok && onExit && !leftTheWindow(e))
        guarded([&] { onExit(control); });
}

} // namespace

bool leftTheWindow(const QFocusEvent* e)
{
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

void bindF3(QWidget* field, QAbstractButton* lookupButton)
{
    // One lookup per field: binding it again replaces the earlier one.
    for (QObject* anterior : field->findChildren<QObject*>(QStringLiteral("cg_F3"), Qt::FindDirectChildrenOnly))
        delete anterior;
    // The field is the parent, so the filter goes with it and needs no separate clean-up.
    field->installEventFilter(new F3Filter(field, lookupButton));
}

// ---- DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this, [this] { refresh(); }))
{
    link_->onUpdateRecord = [this] { UpdateRecord(); };
    // textEdited fires for the user's changes and not for setText, so a refresh does not land here
    // and no loading mark is needed.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!link_->field())
            return;
        beginTyping(*link_, modified_, [this] { refresh(); });
    });
}

// The raw text is what writeText takes back, so it is shown while the edit has the focus or the
// row is in edit; otherwise the formatted text is shown.
QString DBEdit::readText(const Field& f, bool editing) const { return editing ? f.AsString() : f.DisplayText(); }

void DBEdit::writeText(Field& f, const QString& text) { f.setAsString(text); }

void DBEdit::refresh()
{
    // Typed text is kept while the row is in edit; a cancelled or posted row shows its field again.
    if (modified_ && link_->editing())
        return;
    modified_ = false;
    Field* f = link_->field();
    const QString t = f ? readText(*f, hasFocus() || link_->editing()) : QString();
    // Setting equal text again would still move the cursor to the end, so it is skipped.
    if (t != text())
        setText(t);
}

void DBEdit::UpdateRecord()
{
    if (!modified_)
        return;
    Field* f = link_->field();
    if (!f) {
        modified_ = false;
        return;
    }
    writeText(*f, text()); // may throw: the text stays for the user to correct
    modified_ = false;
    // Shows the value as the field gives it back. The mark has to be cleared first, or the refresh
    // would return early while the row is in edit.
    refresh();
}

namespace {
// Upper-cases what reaches the edit, typed or pasted.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Nothing is refused: the validator serves to rewrite the input, and the edit takes the
        // changed text.
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

void DBEdit::setUpperCase(bool upper)
{
    if (upper)
        setValidator(new Maiusculas(this));
    else
        setValidator(nullptr);
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Gaining the focus switches from the formatted text to the raw one, even before the row is in
    // edit.
    refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    leaveControl(this, e, [this] { UpdateRecord(); }, OnExit);
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    // The first Escape takes back the typing and stops here, so it does not also close a dialog;
    // with nothing typed the key takes its usual way. The row itself stays in edit.
    if (e->key() == Qt::Key_Escape && modified_) {
        modified_ = false;
        refresh();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(parent) {}

QString DBDateEdit::readText(const Field& f, bool) const
{
    return f.IsNull() ? QString() : f.AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Blank text stores null and a date is stored at midnight. When this throws, UpdateRecord has not
// yet cleared its mark, so the typed text stays in the edit.
void DBDateEdit::writeText(Field& f, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        f.Clear();
        return;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!isEntryDate(d))
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(t));
    f.setAsDateTime(QDateTime(d, QTime(0, 0)));
}

// ---- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this, [this] { refresh(); }))
{
    link_->onUpdateRecord = [this] { UpdateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so without `loading_` a refresh would put the
        // query into edit.
        if (loading_ || !link_->field())
            return;
        beginTyping(*link_, modified_, [this] { refresh(); });
    });
}

void DBMemo::refresh()
{
    if (modified_ && link_->editing())
        return;
    modified_ = false;
    Field* f = link_->field();
    const QString t = f ? f->AsString() : QString();
    if (t != toPlainText()) {
        loading_ = true;
        setPlainText(t);
        loading_ = false;
    }
}

void DBMemo::UpdateRecord()
{
    if (!modified_)
        return;
    // If the write throws, the mark stays set and the text is kept; without a field the mark is
    // simply dropped.
    if (Field* f = link_->field())
        f->setAsString(toPlainText());
    modified_ = false;
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    leaveControl(this, e, [this] { UpdateRecord(); }, OnExit);
}

// ---- DBSpinEdit

DBSpinEdit::DBSpinEdit(QWidget* parent) : QSpinBox(parent), link_(new FieldLink(this, [this] { refresh(); }))
{
    setRange(0, 9999);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) { changed(v); });
}

void DBSpinEdit::refresh()
{
    Field* f = link_->field();
    // A spin box cannot be empty, so null shows as the minimum. A value outside the range is shown
    // clipped, and under `loading_` the clipped number is not written back.
    const int v = f && !f->IsNull() ? int(f->AsInteger()) : minimum();
    if (v == value())
        return;
    loading_ = true;
    setValue(v);
    loading_ = false;
}

void DBSpinEdit::changed(int v)
{
    if (loading_ || !link_->field())
        return;
    guarded([&] {
        if (!link_->edit())
            return;
        Field* f = link_->field();
        // Null is tested apart so that a chosen number is stored over it whatever AsInteger gives
        // for null; an equal value is not written again.
        if (f->IsNull() || f->AsInteger() != v)
            f->setAsInteger(v);
    });
    refresh();
}

// ---- DBText

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    link_ = new FieldLink(this, [this] {
        // The test on `link_` covers a call made while the FieldLink is still being built, before
        // the pointer is assigned.
        Field* f = link_ ? link_->field() : nullptr;
        setText(f ? f->DisplayText() : QString());
    });
}

// ---- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new FieldLink(this, [this] { refresh(); })) {}

void DBCheckBox::refresh()
{
    Field* f = link_->field();
    // Compared as text; null, a missing field or a value that is neither of the two shows as
    // unchecked.
    setChecked(f && !f->IsNull() && f->Value().toString() == ValueChecked.toString());
}

// Qt calls this on a click to flip the box. With a field the box does not flip itself: the
// opposite value is written and the refresh shows what the field holds, so a refused edit leaves
// the mark as it was.
void DBCheckBox::nextCheckState()
{
    if (ReadOnly)
        return;
    if (!link_->field()) {
        QCheckBox::nextCheckState();
        return;
    }
    guarded([this] {
        if (!link_->edit())
            return;
        // isChecked() still tells the state before the click: with "S" and "N" as stored values, a
        // click on a checked box writes "N".
        link_->field()->setValue(isChecked() ? ValueUnchecked : ValueChecked);
    });
    refresh();
}

// ---- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent), link_(new FieldLink(this, [this] { refresh(); })), group_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
}

void DBRadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    layOut();
}

void DBRadioGroup::layOut()
{
    const QList<QAbstractButton*> botoes = group_->buttons();
    // A group that has become a grid stays one: set back to one column, it skips this branch and
    // is laid out as a grid of a single column.
    if (columns_ <= 1 && qobject_cast<QVBoxLayout*>(layout())) {
        for (QAbstractButton* b : botoes)
            if (layout()->indexOf(b) < 0)
                layout()->addWidget(b);
        return;
    }
    if (!qobject_cast<QGridLayout*>(layout())) {
        // Items in columns: the one-column layout gives way to a grid.
        for (QAbstractButton* b : botoes)
            layout()->removeWidget(b);
        // A widget holds one layout at a time, so the old one must be gone before the grid is
        // made.
        delete layout();
        new QGridLayout(this);
    }
    auto* grade = static_cast<QGridLayout*>(layout());
    // Rounded up: 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows. The filling below runs down
    // the columns, so button 4 lands in row 1 of column 1.
    const int linhas = static_cast<int>((botoes.size() + columns_ - 1) / columns_);
    for (QAbstractButton* b : botoes)
        grade->removeWidget(b);
    for (int i = 0; i < botoes.size(); ++i)
        grade->addWidget(group_->button(i), i % std::max(1, linhas), i / std::max(1, linhas));
}

void DBRadioGroup::setItems(const QStringList& captions, const QVariantList& values)
{
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    values_.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // The id is the item's index in `values_`; reading the value of the checked button rests
        // on the two staying equal.
        group_->addButton(b, i);
        values_ << (i < values.size() ? values[i] : QVariant(captions[i]));
    }
    layOut();
    refresh();
}

int DBRadioGroup::ItemIndex() const { return group_->checkedId(); }

void DBRadioGroup::setItemIndex(int index)
{
    loading_ = true;
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* c = group_->checkedButton()) {
        // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
        // for that moment. This is how index -1 leaves no item chosen.
        group_->setExclusive(false);
        c->setChecked(false);
        group_->setExclusive(true);
    }
    loading_ = false;
}

QVariant DBRadioGroup::Value() const
{
    const int i = ItemIndex();
    return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

void DBRadioGroup::setItemEnabled(int index, bool enabled)
{
    if (QAbstractButton* b = group_->button(index))
        b->setEnabled(enabled);
}

bool DBRadioGroup::ItemEnabled(int index) const
{
    const QAbstractButton* b = group_->button(index);
    return b && b->isEnabled();
}

// Acts like a click on the item: it is marked, written to the field and announced. The result
// tells whether an item has the value, not whether the field took it.
bool DBRadioGroup::chooseValue(const QVariant& value)
{
    const int index = indexOfValue(values_, value);
    if (index < 0)
        return false;
    setItemIndex(index);
    choose(index);
    return true;
}

void DBRadioGroup::refresh()
{
    // Without a field the selection is left as it is, so an unbound group keeps the user's choice.
    if (Field* f = link_->field())
        setItemIndex(indexOfValue(values_, f->Value()));
}

void DBRadioGroup::choose(int index)
{
    if (loading_)
        return;
    if (Field* f = link_->field()) {
        bool written = false;
        guarded([&] {
            if (ReadOnly || !link_->edit())
                return;
            f->setValue(values_.value(index));
            written = true;
        });
        // The click has already moved the mark, so a write that was refused or failed puts the
        // field's own item back.
        if (!written)
            refresh();
    }
    // Sent after a refused write too, once the mark is back, so a listener should read Value()
    // rather than assume the clicked item.
    emit changed();
}

// ---- DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldLink(this, [this] { refresh(); }))
{
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

void DBComboBox::setItems(const QStringList& captions, const QVariantList& values)
{
    loading_ = true;
    clear();
    addItems(captions);
    values_.clear();
    for (int i = 0; i < captions.size(); ++i)
        values_ << (i < values.size() ? values[i] : QVariant(captions[i]));
    loading_ = false;
    // clear() dropped the selection, so the field's value is looked up again among the new items.
    refresh();
}

void DBComboBox::refresh()
{
    loading_ = true;
    Field* f = link_->field();
    // Without a field no item is shown, unlike the radio group, which keeps its selection.
    setCurrentIndex(f ? indexOfValue(values_, f->Value()) : -1);
    loading_ = false;
}

void DBComboBox::chosen(int index)
{
    if (loading_)
        return;
    Field* f = link_->field();
    // With no field there is nothing to write, and the item picked stays shown until the next
    // refresh.
    if (!f)
        return;
    guarded([&] {
        if (ReadOnly || !link_->edit())
            return;
        f->setValue(values_.value(index));
    });
    refresh();
}

// ---- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(this, [this] { refresh(); }))
{
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

void DBLookupComboBox::setListSource(DataSource* list)
{
    // Cuts the old source's signals to this combo, so it can no longer reload the list.
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list_) {
        // A change that names a field does not reload the list; a change without one does.
        connect(list_, &DataSource::dataChanged, this, [this](Field* f) {
            if (!f)
                ReloadList();
        });
        connect(list_, &DataSource::dataSetChanged, this, &DBLookupComboBox::ReloadList);
    }
    ReloadList();
}

void DBLookupComboBox::ReloadList()
{
    loading_ = true;
    clear();
    keys_.clear();
    if (list_ && list_->DataSet() && list_->DataSet()->Active()) {
        for (const QVariantList& row : readRows(*list_->DataSet(), {KeyField, ListField})) {
            // `keys_` and the items grow together, so the item at index i has its key at the same
            // index.
            keys_ << row.value(0);
            addItem(row.value(1).toString());
        }
    }
    loading_ = false;
    // `key_` outlives the clearing, so a choice made without a field is found again once the list
    // has its rows back.
    refresh();
}

QVariant DBLookupComboBox::KeyValue() const { return key_; }

// Sets the combo's own key and does not write the field; on a bound combo the next refresh takes
// the field's value again.
void DBLookupComboBox::setKeyValue(const QVariant& key)
{
    key_ = key;
    loading_ = true;
    setCurrentIndex(indexOfValue(keys_, key));
    loading_ = false;
    emit keyChanged();
}

void DBLookupComboBox::refresh()
{
    if (Field* f = link_->field()) {
        // A key that is not in the list shows no item but is still what KeyValue() gives.
        key_ = f->Value();
        loading_ = true;
        setCurrentIndex(indexOfValue(keys_, key_));
        loading_ = false;
    } else {
        loading_ = true;
        setCurrentIndex(indexOfValue(keys_, key_));
        loading_ = false;
    }
}

void DBLookupComboBox::chosen(int index)
{
    if (loading_)
        return;
    const QVariant key = keys_.value(index);
    if (Field* f = link_->field()) {
        guarded([&] {
            if (ReadOnly || !link_->edit())
                return;
            f->setValue(key);
        });
        // Reads `key_` back from the field, so after a refused write both the key and the item
        // shown return to the field's value.
        refresh();
    } else {
        key_ = key;
    }
    // Sent whether or not the write went through, with `key_` already settled for listeners to
    // read.
    emit keyChanged();
}

} // namespace cg
