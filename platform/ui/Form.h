#pragma once
// Base of the library's windows: a QDialog whose show, activate, close and key handlers are
// overridable by name, run under the slot guard, and follow the library's keyboard rules.
//
// Closing: `Close()` (and Esc, the close button, `setModalResult`) runs `FormClose`, which may
// keep the window open; a modal window then returns its modal result (`Rejected` unless set).
// Showing modally goes through the dialog service.
#include "platform/ui/Binding.h"
#include "platform/ui/Placement.h"

#include <QDialog>

class QKeyEvent;

namespace cg {

// What Enter does in a window (the Tab key is untouched).
enum class EnterRule {
    None,                 // Enter reaches the control
    Always,               // Enter moves to the next control from every control
    ExceptGridsAndMemos,  // data grids move their column, memos keep Enter
    ExceptAllGridsAndMemos, // as above, and the inner site of a view grid keeps Enter too
    ExceptDataGrids,      // data grids move their column, every other control moves on
};

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Shows the window modally through the dialog service; returns the modal result.
    int ShowModal();
    // Closes the window (FormClose may keep it open).
    void Close() { close(); }
    // Sets the modal result and closes; the result is kept only when the window really closes.
    void setModalResult(int result);
    int ModalResult() const { return result(); }

    // Enter as Tab. With key preview the window sees keys before its controls; without it only
    // keys that the focused control lets through reach the window.
    void setEnterRule(EnterRule rule) { enterRule_ = rule; }
    void setKeyPreview(bool preview);
    bool KeyPreview() const { return keyPreview_; }

    // Applies the Enter rule to the focused control; true when the key was consumed.
    bool handleEnter(QWidget* focused);

    // Where the window opens, each time it is shown (over its caller unless set otherwise).
    void setPlacement(Placement placement) { placement_ = placement; }
    Placement WindowPlacement() const { return placement_; }

    // Esc and the window's reject go through Close().
    void reject() override;
    void accept() override { setModalResult(Accepted); }

protected:
    // Builds the window's declared form (`Ui`, the class uic makes from its `.ui` file, which the
    // window inherits) and binds the data controls it declares to the window's data sources.
    template <class Ui, class Window> void setupForm(Window* window)
    {
        static_cast<Ui*>(window)->setupUi(window);
        bindDataControls(window);
    }

    // Overridable handlers; descendants call the base first.
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose(bool& canClose) {}
    // Keys the window sees (before its controls with key preview); true consumes the key.
    virtual bool FormKeyPress(QKeyEvent* event) { return false; }
    // While true, showing the window does not run FormShow.
    virtual bool ShowHandlerParked() const { return false; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dispatchKey(QKeyEvent* event);
    EnterRule enterRule_ = EnterRule::None;
    Placement placement_ = Placement::OverCaller;
    bool keyPreview_ = false;
    int pendingResult_ = Rejected;
    bool inKey_ = false;
};

// Kinds of controls the Enter rules tell apart.
bool isDataGrid(const QWidget* w);
bool isViewGrid(const QWidget* w);
bool isMemo(const QWidget* w);
// Moves a grid's current column one to the right, wrapping from the last visible to the first.
void moveGridColumn(QWidget* grid);

} // namespace cg
