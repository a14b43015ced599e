#pragma once
// QR codes through libqrencode: the module matrix of a text, and that matrix as an image.
#include <QByteArray>
#include <QImage>
#include <vector>

namespace cg::report {

enum class QrLevel { L, M, Q, H };

struct QrMatrix {
    int size = 0;                // modules per side
    std::vector<bool> dark;      // size * size, row by row
    bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

// Encodes the bytes (8-bit mode); throws cg::Error when the text cannot be encoded.
QrMatrix encodeQr(const QByteArray& data, QrLevel level = QrLevel::M);

// One pixel per module, with a quiet zone of `border` modules, black on white.
QImage qrImage(const QrMatrix& matrix, int border = 4);

} // namespace cg::report
