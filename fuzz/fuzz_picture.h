#pragma once

// The picture targets: the bytes of one picture as an RTF \pict group carries them,
// decoded as a document shows it, on a canvas of a size a document gives.

#include "fuzz_application.h"
#include "rtfpicture.h"

/// Decodes data as a picture of kind, sized 2 by 1.5 inches, with the work left to
/// one read of a document.
inline void decodePicture(PictureData data)
{
    data.goalw = 2880;
    data.goalh = 2160;
    RtfPicture::Work work;
    bool drawn = false;
    const QImage image = RtfPicture::decode(data, &drawn, RtfPicture::kMaxPixels, &work);
    FUZZ_CHECK(!image.isNull());
    const QSize twips = RtfPicture::displayTwips(data, image);
    FUZZ_CHECK(twips.width() > 0 && twips.height() > 0);
}
