#pragma once

#include "tresult.h"

class QIODevice;
class QImage;
class QString;

/// Writes a bitmap as a baseline colour JPEG file with libjpeg, at quality 100
/// and the encoder's defaults otherwise.
class TJpegWriter {
public:
    static TResult WriteJPEGStream(QIODevice &device, const QImage &bitmap, int quality = 100);
    static TResult WriteJPEGFile(const QString &fileName, const QImage &bitmap, int quality = 100);
};
