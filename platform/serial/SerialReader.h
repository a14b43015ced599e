#pragma once
// A line-oriented reader on a serial port (a bar-code scanner): opens the port with its settings,
// hands each packet (ended by CR LF, CR or LF) to the caller on the user-interface thread and reports when the
// connection opens or closes.
#include "platform/serial/PacketSplitter.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

class QWidget;

namespace cg {

struct SerialSettings {
    // "COMn" is the n-th serial port of the machine (ttyS<n-1> on Linux); any other name is used
    // as it stands (a device name or a full path).
    QString portName = QStringLiteral("COM2");
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    // Hardware: output follows CTS and RTS is the handshake line.
    QSerialPort::FlowControl flowControl = QSerialPort::HardwareControl;
    bool dataTerminalReady = false;

    bool operator==(const SerialSettings&) const = default;
};

// The system's name of a port: "COM1" -> "ttyS0" on Linux; other names unchanged.
QString serialPortName(const QString& portName);

class SerialReader : public QObject {
    Q_OBJECT
public:
    explicit SerialReader(QObject* parent = nullptr);
    ~SerialReader() override;

    const SerialSettings& settings() const { return settings_; }
    void setSettings(const SerialSettings& settings) { settings_ = settings; }

    // Opens the port with the current settings; false with errorString() when it has no name,
    // cannot be opened or a setting is refused. Lines the device cannot drive (DTR and RTS on a pseudo-terminal)
    // are not a failure.
    bool open();
    void close();
    bool isOpen() const;
    QString errorString() const { return error_; }

    // The settings dialog: on OK its settings become the current ones (not stored anywhere).
    bool setup(QWidget* parent = nullptr);

signals:
    void packetReceived(const QString& packet);
    void connectionChanged(bool open);

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    PacketSplitter splitter_;
    SerialSettings settings_;
    QString error_;
};

} // namespace cg
