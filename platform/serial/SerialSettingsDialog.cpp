/*
 * Carries serial settings into the form's lists and back: port and speed by their text, the other
 * choices by item index. The index arrays must keep the order of the form's items, so the two
 * change together. The settings given are kept as a base, and reading back replaces just the
 * fields the form shows.
 */
#include "platform/serial/SerialSettingsDialog.h"

#include "ui_SerialSettingsDialog.h"

#include <QSerialPortInfo>

namespace cg {

namespace {

// Item order of the form's lists.
constexpr QSerialPort::StopBits kStopBits[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
constexpr QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                           QSerialPort::MarkParity, QSerialPort::SpaceParity};
constexpr QSerialPort::FlowControl kFlow[] = {QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                              QSerialPort::SoftwareControl};

template <typename T, size_t N>
int indexOf(const T (&items)[N], T value)
{
    // A value missing from the array selects item 0, so the result is an index that can be read
    // back from the same array.
    for (size_t i = 0; i < N; ++i)
        if (items[i] == value)
            return int(i);
    return 0;
}

// Selects the item with this text, adding it first when the list has none.
void selectText(QComboBox* box, const QString& text)
{
    int i = box->findText(text);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

} // namespace

SerialSettingsDialog::SerialSettingsDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SerialSettingsDialog>())
{
    // The form's widgets exist only after this call, so the port list is filled after it.
    ui_->setupUi(this);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ui_->cbPorta->addItem(info.portName());
}

// Defined here because the header only declares the form class, and unique_ptr needs the complete
// type to delete it.
SerialSettingsDialog::~SerialSettingsDialog() = default;

void SerialSettingsDialog::setSettings(const SerialSettings& settings)
{
    base_ = settings;
    selectText(ui_->cbPorta, settings.portName);
    selectText(ui_->cbBitsSegundo, QString::number(settings.baudRate));
    // Qt's data bits values are the bit counts 5 to 8, so the index is the count less 5: 8 bits is
    // item 3, and settings() adds the 5 back.
    ui_->cbBitsDados->setCurrentIndex(std::clamp(int(settings.dataBits) - 5, 0, 3));
    ui_->cbBitsParada->setCurrentIndex(indexOf(kStopBits, settings.stopBits));
    ui_->cbParidade->setCurrentIndex(indexOf(kParity, settings.parity));
    ui_->cbControleFluxo->setCurrentIndex(indexOf(kFlow, settings.flowControl));
}

SerialSettings SerialSettingsDialog::settings() const
{
    SerialSettings s = base_;
    s.portName = ui_->cbPorta->currentText().trimmed();
    s.baudRate = ui_->cbBitsSegundo->currentText().toInt();
    s.dataBits = static_cast<QSerialPort::DataBits>(ui_->cbBitsDados->currentIndex() + 5);
    s.stopBits = kStopBits[ui_->cbBitsParada->currentIndex()];
    s.parity = kParity[ui_->cbParidade->currentIndex()];
    s.flowControl = kFlow[ui_->cbControleFluxo->currentIndex()];
    return s;
}

} // namespace cg
