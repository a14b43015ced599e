#pragma once
// Cuts the bytes of a line-oriented device into packets ended by CR LF. The delimiter is not part
// of a packet; a packet is trimmed and an empty one is not given. Other control bytes (a CR or LF
// on its own included) are dropped. A run of kMaxPacket bytes without CR LF is no packet: it is
// discarded with everything up to and including the next CR LF.
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace cg {

// Messages of the serial reader.
Q_DECLARE_LOGGING_CATEGORY(lcSerial)

class PacketSplitter {
public:
    static constexpr int kMaxPacket = 256;

    // The packets completed by these bytes, in order.
    QStringList feed(const QByteArray& bytes);
    // Forgets a packet in progress (the port was closed).
    void reset();
    // How many overlong runs were discarded so far.
    int discarded() const { return discarded_; }

private:
    QByteArray buffer_;
    bool pendingCr_ = false;
    bool discarding_ = false;
    int discarded_ = 0;
};

} // namespace cg
