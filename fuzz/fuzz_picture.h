#pragma once

// The picture targets: the bytes of one picture as an RTF \pict group carries them,
// decoded as a document shows it, on a canvas of a size a document gives.

#include "fuzz_application.h"
#include "rtfpicture.h"

#include <QFont>
#include <QImage>
#include <QPainter>

/// Decodes data as a picture of kind, sized 2 by 1.5 inches, with the work left to
/// one read of a document. The fonts are loaded first, as they are in the editor before
/// any picture is drawn: a picture reader that tears down the font configuration under
/// them would go unnoticed otherwise.
inline void decodePicture(PictureData data)
{
    static const bool fontsLoaded = [] {
        QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setFont(QFont(QStringLiteral("Liberation Sans")));
        painter.drawText(0, 8, QStringLiteral("Ag"));
        return true;
    }();
    (void)fontsLoaded;
    data.goalw = 2880;
    data.goalh = 2160;
    RtfPicture::Work work;
    bool drawn = false;
    const QImage image = RtfPicture::decode(data, &drawn, RtfPicture::kMaxPixels, &work);
    FUZZ_CHECK(!image.isNull());
    const QSize twips = RtfPicture::displayTwips(data, image);
    FUZZ_CHECK(twips.width() > 0 && twips.height() > 0);
}
