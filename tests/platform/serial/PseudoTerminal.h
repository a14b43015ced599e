#pragma once
// A pseudo-terminal pair standing in for a serial device: the code under test opens the slave's
// path as its port, the test writes the device's bytes into the master.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace cgtest {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0)
            path_ = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        closeMaster();
        if (slave_ >= 0)
            ::close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool valid() const { return !path_.isEmpty(); }
    const QString& slavePath() const { return path_; }

    bool write(const QByteArray& bytes) const
    {
        return ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Writes everything while the reader in this thread drains the terminal (its buffer holds a
    // few kilobytes): false when the bytes are not taken within the time given.
    bool writeAll(QByteArray bytes, int milliseconds = 10000) const
    {
        const int flags = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        QDeadlineTimer limite(milliseconds);
        while (!bytes.isEmpty() && !limite.hasExpired()) {
            const ssize_t n = ::write(master_, bytes.constData(), size_t(bytes.size()));
            if (n > 0)
                bytes.remove(0, n);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ::fcntl(master_, F_SETFL, flags);
        return bytes.isEmpty();
    }
    // The device goes away.
    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

} // namespace cgtest
