#pragma once
// Data-aware controls. Each shows one field of its data source's current row; a change by the
// user puts the query into edit and is written to the field when the control is left (edits) or
// at once (check box, radio group, combos). `OnExit` runs when the focus leaves the control, after
// its text has reached the field, and only when the focus moved inside the window (not when
// another window comes to the front or the window closes); the record windows detach it to run it
// exactly once on save.
#include "platform/ui/DataSource.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVariant>

class QButtonGroup;
class QFocusEvent;

namespace cg {

using ExitHandler = std::function<void(QWidget*)>;

// F3 in `field` clicks the lookup button.
void bindF3(QWidget* field, QAbstractButton* lookupButton);
// True when a control lost the focus because another window came to the front or its own window
// went away, rather than because the focus moved on inside the window.
bool leftTheWindow(const QFocusEvent* e);

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    Field* field() const { return link_->field(); }
    // Writes typed text to the field now (nothing when the text was not changed).
    void UpdateRecord();
    // Letters typed or pasted become upper case (the form's `charCase` = "upper").
    void setUpperCase(bool upper);
    ExitHandler OnExit;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    virtual void writeText(Field& field, const QString& text);
    virtual QString readText(const Field& field, bool editing) const;

private:
    void refresh();
    FieldLink* link_;
    bool modified_ = false;
};

// Date entry as "dd/mm/yyyy"; an empty text stores NULL, a text that is not a date is refused.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

protected:
    void writeText(Field& field, const QString& text) override;
    QString readText(const Field& field, bool editing) const override;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void UpdateRecord();
    ExitHandler OnExit;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    FieldLink* link_;
    bool modified_ = false;
    bool loading_ = false;
};

// A whole number with spin arrows. A value typed or stepped goes to the field at once (the query
// goes into edit first); the field's value shows, NULL as the minimum's blank.
class DBSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    Field* field() const { return link_->field(); }

private:
    void refresh();
    void changed(int value);
    FieldLink* link_;
    bool loading_ = false;
};

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }

private:
    FieldLink* link_;
};

// Checked when the field holds ValueChecked; writes ValueChecked or ValueUnchecked.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QVariant ValueChecked = QStringLiteral("S");
    QVariant ValueUnchecked = QStringLiteral("N");
    bool ReadOnly = false;

protected:
    void nextCheckState() override;

private:
    void refresh();
    FieldLink* link_;
};

// One radio button per item; the field holds the value of the chosen item.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    // Captions and the stored values (the caption itself when no value is given).
    void setItems(const QStringList& captions, const QVariantList& values = {});
    // Items laid out in this many columns, filled column by column (1: one under the other).
    void setColumns(int columns);
    int ItemIndex() const;
    void setItemIndex(int index);
    QVariant Value() const;
    // Enables or disables one item (out of range: nothing).
    void setItemEnabled(int index, bool enabled);
    bool ItemEnabled(int index) const;
    // Chooses the item of `value` as a click would: its field takes the value (a bound group set
    // to an item is a row write) and changed() follows. False when no item holds the value.
    bool chooseValue(const QVariant& value);
    bool ReadOnly = false;

signals:
    void changed();

private:
    void refresh();
    void choose(int index);
    void layOut();
    FieldLink* link_;
    QButtonGroup* group_;
    QVariantList values_;
    int columns_ = 1;
    bool loading_ = false;
};

// A combo of fixed texts (Items) or, with Values, of captions and stored values.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setItems(const QStringList& captions, const QVariantList& values = {});
    bool ReadOnly = false;

private:
    void refresh();
    void chosen(int index);
    FieldLink* link_;
    QVariantList values_;
    bool loading_ = false;
};

// A combo listing the rows of ListSource (ListField shown); stores KeyField of the chosen row in
// the data field. Without a data field it only keeps the chosen key (KeyValue).
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    void setDataSource(DataSource* source) { link_->setDataSource(source); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    void setListSource(DataSource* list);
    QString KeyField, ListField;
    QVariant KeyValue() const;
    void setKeyValue(const QVariant& key);
    // Reads the rows of the list source again.
    void ReloadList();
    bool ReadOnly = false;

signals:
    void keyChanged();

private:
    void refresh();
    void chosen(int index);
    FieldLink* link_;
    QPointer<DataSource> list_;
    QVariantList keys_;
    QVariant key_;
    bool loading_ = false;
};

} // namespace cg
