#include "platform/serial/SerialReader.h"

#include "platform/serial/SerialSettingsDialog.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace cg {

QString serialPortName(const QString& portName)
{
#ifdef Q_OS_LINUX
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName.trimmed());
    if (m.hasMatch())
        return QStringLiteral("ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
    return portName;
}

SerialReader::SerialReader(QObject* parent) : QObject(parent)
{
    // A device that floods the port waits in the system's buffer instead of growing ours.
    port_.setReadBufferSize(64 * 1024);
    connect(&port_, &QSerialPort::readyRead, this, &SerialReader::readAvailable);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialReader::portError);
}

SerialReader::~SerialReader()
{
    // The destructor says nothing: whoever listens may be going away too.
    port_.blockSignals(true);
    port_.close();
}

bool SerialReader::open()
{
    close();
    error_.clear();
    if (settings_.portName.trimmed().isEmpty()) {
        error_ = QStringLiteral("no serial port named");
        return false;
    }
    port_.setPortName(serialPortName(settings_.portName));
    QSerialPort::StopBits stopBits = settings_.stopBits;
#ifdef Q_OS_LINUX
    // The Linux serial drivers have no one and a half stop bits.
    if (stopBits == QSerialPort::OneAndHalfStop) {
        qCWarning(lcSerial) << "1.5 stop bits are not available here; using 2 on" << port_.portName();
        stopBits = QSerialPort::TwoStop;
    }
#endif
    port_.setBaudRate(settings_.baudRate);
    port_.setDataBits(settings_.dataBits);
    port_.setStopBits(stopBits);
    port_.setParity(settings_.parity);
    port_.setFlowControl(settings_.flowControl);
    if (!port_.open(QIODevice::ReadOnly)) {
        error_ = port_.errorString();
        port_.clearError();
        return false;
    }
    // Modem lines are a courtesy to the device: a port without them still reads.
    if (!port_.setDataTerminalReady(settings_.dataTerminalReady))
        qCInfo(lcSerial) << "DTR not set on" << port_.portName() << ':' << port_.errorString();
    port_.clearError();
    splitter_.reset();
    emit connectionChanged(true);
    return true;
}

void SerialReader::close()
{
    if (!port_.isOpen())
        return;
    port_.close();
    splitter_.reset();
    emit connectionChanged(false);
}

bool SerialReader::isOpen() const { return port_.isOpen(); }

bool SerialReader::setup(QWidget* parent)
{
    SerialSettingsDialog dialog(parent);
    dialog.setSettings(settings_);
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    settings_ = dialog.settings();
    return true;
}

void SerialReader::readAvailable()
{
    const QStringList packets = splitter_.feed(port_.readAll());
    for (const QString& p : packets) {
        emit packetReceived(p);
        if (!port_.isOpen()) // a listener closed the port
            break;
    }
}

void SerialReader::portError(QSerialPort::SerialPortError error)
{
    // The device went away (unplugged, or the other end of a pseudo-terminal closed). A
    // pseudo-terminal whose other end closed reads end-of-file, which the port reports as a
    // ReadError (its text is whatever errno last held) and keeps reporting on every wake-up, so a
    // failed read counts as the device gone too.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && port_.isOpen()) {
        error_ = port_.errorString();
        qCWarning(lcSerial) << "lost" << port_.portName() << ':' << error_;
        close();
    }
}

} // namespace cg
