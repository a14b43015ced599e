/*
 * Turns a byte stream into text packets, one byte at a time, keeping its place between reads in
 * the buffer and two marks: last byte was a CR, and skipping an overlong run. A reset clears these
 * but keeps the count of discarded runs.
 */
#include "platform/serial/PacketSplitter.h"

namespace cg {

Q_LOGGING_CATEGORY(lcSerial, "cg.serial")

QStringList PacketSplitter::feed(const QByteArray& bytes)
{
    QStringList packets;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // The LF of a CR LF (in this read or the next) ends nothing more.
        const bool lfOfCrLf = b == '\n' && pendingCr_;
        pendingCr_ = b == '\r';
        if (lfOfCrLf)
            continue;
        if (b == '\r' || b == '\n') {
            // This line end closes the skipped run, so it yields no packet; the next byte starts
            // afresh.
            if (discarding_) {
                discarding_ = false;
            } else {
                const QString packet = QString::fromLatin1(buffer_).trimmed();
                if (!packet.isEmpty())
                    packets.append(packet);
            }
            buffer_.clear();
            continue;
        }
        if (b < 0x20 || b == 0x7f || discarding_)
            continue;
        buffer_.append(byte);
        // The 256th byte already triggers the discard, so the longest run that can become a packet
        // has 255.
        if (buffer_.size() >= kMaxPacket) {
            qCWarning(lcSerial) << "discarding" << buffer_.size()
                                << "bytes without a line end, up to the next line end";
            ++discarded_;
            discarding_ = true;
            buffer_.clear();
        }
    }
    return packets;
}

void PacketSplitter::reset()
{
    buffer_.clear();
    pendingCr_ = false;
    discarding_ = false;
}

} // namespace cg
