#pragma once
// TF_OrdemCompra: the list window of the cattle purchase orders, the window the host opens.
#include <QDialog>

#include <QPointer>

class TF_OrdemCompra : public QDialog {
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget* owner = nullptr);
    ~TF_OrdemCompra() override;
};

// The list window of the last call that opened one; the record window and the order's dialogs
// reach the list's record through it. Null once that window is freed.
extern QPointer<TF_OrdemCompra> F_OrdemCompra;
