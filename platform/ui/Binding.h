#pragma once
// Data binding by declaration. A control in a window's form names its field with the dynamic
// property `dataField`, and the data source that holds it with `dataSource` when the window has
// more than one; a grid names only its `dataSource`. A lookup combo also names the source of its
// list (`listSource`) and that list's `keyField` and `listField`; a check box may give its stored `valueChecked` and `valueUnchecked`; a radio group or a
// combo its fixed `items` with their stored `values` (and a radio group its `columns`). Binding walks the window's
// controls and links each to the `cg::DataSource` of that name among the window's children.
class QWidget;

namespace cg {

// Binds every declared control under `window` to its data source. A control naming a source the
// window does not have, or leaving the source out where the window has several (or none), is a
// fault of the form and throws `cg::Error` naming the control.
void bindDataControls(QWidget* window);

} // namespace cg
