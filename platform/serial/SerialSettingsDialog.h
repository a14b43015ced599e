#pragma once
// The settings dialog of a serial reader: port, speed, data bits, stop bits, parity and flow
// control. The form is SerialSettingsDialog.ui.
#include "platform/serial/SerialReader.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SerialSettingsDialog;
}

namespace cg {

class SerialSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SerialSettingsDialog(QWidget* parent = nullptr);
    ~SerialSettingsDialog() override;

    void setSettings(const SerialSettings& settings);
    // What the dialog shows; settings it has no choice for (DTR) keep the values given.
    SerialSettings settings() const;

private:
    std::unique_ptr<Ui::SerialSettingsDialog> ui_;
    SerialSettings base_;
};

} // namespace cg
