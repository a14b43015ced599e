#include "platform/serial/PacketSplitter.h"

namespace cg {

Q_LOGGING_CATEGORY(lcSerial, "cg.serial")

QStringList PacketSplitter::feed(const QByteArray& bytes)
{
    QStringList packets;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b == '\n' && pendingCr_) {
            pendingCr_ = false;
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
        pendingCr_ = b == '\r';
        if (b < 0x20 || b == 0x7f || discarding_)
            continue;
        buffer_.append(byte);
        if (buffer_.size() >= kMaxPacket) {
            qCWarning(lcSerial) << "discarding" << buffer_.size()
                                << "bytes without CR LF, up to the next CR LF";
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
