#pragma once
// TNumEdit: the library's single-line edit for numbers. It takes digits, one decimal separator and a
// sign key, keeps at most `Decimals` decimals while typing, shows the number with thousands
// separators while it does not have the focus, and can hold the focus while the value is out of range.
#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool showSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double value READ Value WRITE setValue)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double value);
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);
    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignmentMode(Qt::Alignment alignment);
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    double MinValue = 0;
    double MaxValue = 0;

    // Called instead of the beep when the focus would leave with the value out of range.
    std::function<void(TNumEdit*)> OnOutOfRange;
    // Runs when the focus leaves with an acceptable value.
    std::function<void(TNumEdit*)> OnExit;

    // The text painted while the control does not have the focus.
    QString DisplayText() const;

protected:
    virtual void Beep();
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool wholeTextSelected() const;
    int decimals_ = 2;
    bool showSeparator_ = true;
};
