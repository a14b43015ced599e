#pragma once
// Cuts the bytes of a line-oriented device into packets. A packet ends at CR LF, at a CR alone or at
// an LF alone (scanners are set to any of the three suffixes); a CR LF split over two reads is one
// end. The line end is not part of a packet; a packet is trimmed and an empty one is not given.
// Other control bytes are dropped. A run of kMaxPacket bytes without a line end is no packet: it is
// discarded with everything up to the next line end, so the buffer never holds more than
// kMaxPacket bytes.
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
    // Bytes of the packet in progress.
    qsizetype pending() const { return buffer_.size(); }

private:
    QByteArray buffer_;
    bool pendingCr_ = false;
    bool discarding_ = false;
    int discarded_ = 0;
};

} // namespace cg
