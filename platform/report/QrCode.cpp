/*
 * Turns bytes into a QR module matrix with libqrencode, then paints such a matrix as a two-colour
 * image, leaving any scaling to the caller.
 */
#include "platform/report/QrCode.h"

#include "platform/core/Errors.h"

#include <qrencode.h>

namespace cg::report {

QrMatrix encodeQr(const QByteArray& data, QrLevel level)
{
    QRecLevel lv = QR_ECLEVEL_M;
    switch (level) {
    case QrLevel::L: lv = QR_ECLEVEL_L; break;
    case QrLevel::M: lv = QR_ECLEVEL_M; break;
    case QrLevel::Q: lv = QR_ECLEVEL_Q; break;
    case QrLevel::H: lv = QR_ECLEVEL_H; break;
    }
    // Version 0 lets the library pick the smallest symbol that fits the data.
    QRcode* code = QRcode_encodeData(int(data.size()),
                                     reinterpret_cast<const unsigned char*>(data.constData()), 0, lv);
    if (!code)
        throw Error(QStringLiteral("Não foi possível gerar o QR Code."));
    QrMatrix m;
    m.size = code->width;
    m.dark.resize(std::size_t(m.size) * std::size_t(m.size));
    for (std::size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

QImage qrImage(const QrMatrix& matrix, int border)
{
    // A matrix of 21 modules with border 4 gives 29 pixels a side, and module (0, 0) lands on
    // pixel (4, 4).
    const int side = matrix.size + 2 * border;
    QImage img(side, side, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.at(x, y))
                img.setPixel(x + border, y + border, 1);
    return img;
}

} // namespace cg::report
