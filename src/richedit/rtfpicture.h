#pragma once

#include "richtextproperties.h"
#include "tresult.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QUrl>
#include <QVariant>

class QTextCursor;
class QTextDocument;
class QTextImageFormat;

/// A picture as RTF carries it: its bytes as they came and the words that
/// size it. Lengths follow RTF: picw/pich in pixels for bitmaps and in
/// hundredths of a millimetre for metafiles, goals in twips, scales in percent.
struct PictureData {
    PictureKind kind = PictureKind::None;
    QByteArray bytes;
    int picw = 0, pich = 0;
    int goalw = 0, goalh = 0;
    int scalex = 100, scaley = 100;
    int mapMode = 8; ///< \wmetafileN, \pmmetafileN
    int bitsPerPixel = 1; ///< \wbmbitspixel
    int widthBytes = 0; ///< \wbmwidthbytes
    QByteArray typeWord; ///< the type word of an Other picture with its parameter, "\\macpict",
                         ///< "\\pmmetafile8"; empty when it had none
};

/// Pictures in the text: decoding RTF picture data and picture files into
/// one image each, sizing them, putting them into a document and writing
/// them back as RTF. A picture that cannot be drawn is shown as a
/// placeholder of its size and keeps its bytes, so a save writes it back
/// unchanged.
class RtfPicture {
public:
    /// The work left to one read: pixels decoded or drawn (a bitmap pays
    /// for its source pixels even when it is scaled down), metafile records
    /// played, what drawing shapes costs (the pixels each shape of a Windows
    /// metafile covers, so that many shapes over one page cost many pages; the
    /// elements of an SVG or an enhanced metafile times the pixels they are
    /// drawn at) and bitmap pixels decoded inside metafiles. A picture that
    /// would go past it is shown as a placeholder; SVG and enhanced metafiles
    /// are drawn at a lower resolution first.
    struct Work {
        qint64 pixels = 120'000'000;
        qint64 records = 250'000;
        qint64 area = 2'000'000'000;
        qint64 dibPixels = 40'000'000;
    };

    /// The image to show for data; a small placeholder when it cannot be drawn
    /// (drawn is then false). Never decodes more than maxPixels pixels, nor
    /// a picture larger than that unless its reader can scale it.
    /// Metafiles take their work from work when given.
    static QImage decode(const PictureData &data, bool *drawn = nullptr,
        qint64 maxPixels = kMaxPixels, Work *work = nullptr);

    /// The size the picture takes in the text, in twips (1 to 22 inches a side).
    static QSize displayTwips(const PictureData &data, const QImage &image);

    /// Inserts the picture at cursor as one image character; the image goes
    /// into the document's resources once, the kept bytes beside it. The
    /// picture takes the character format of run (a link, hidden text).
    static void insert(QTextCursor &cursor, const PictureData &data, const QImage &image,
        const QTextCharFormat &run = QTextCharFormat());

    /// Reads a picture file (gif, jpg, jpeg, png, bmp, emf, wmf, svg, svgz); fails
    /// with the reason when the file cannot be read or is no picture. JPEG, PNG,
    /// EMF and WMF keep their bytes; other pictures are kept as PNG (an SVG drawn
    /// without the files and addresses it names, which a warning tells).
    static TResult fromFile(const QString &path, PictureData *data);
    /// The same for a picture file's bytes; name stands for the picture in the reasons.
    /// A picture made PNG on the way in is drawn within work when given.
    static TResult fromBytes(
        const QByteArray &bytes, PictureData *data, const QString &name, Work *work = nullptr);

    /// The size in pixels a picture file's bytes say they have; invalid when they
    /// are no picture the editor draws. Reads nothing outside the bytes.
    static QSize pictureSize(const QByteArray &bytes);
    /// The image of a picture file's bytes, of format when given (only that format
    /// is tried), else of the format its content has; SVG is drawn without what it
    /// names outside itself. Never decodes more than kMaxPixels pixels.
    static QImage readImage(const QByteArray &bytes, const char *format = nullptr);

    /// What a document shows for a resource name it does not hold itself (an
    /// HTML <img> pasted into the editor): the picture of a data: URI, read as
    /// readImage() reads it; a null image for any other name, never what a file
    /// or an address holds; an invalid value for the program's own (qrc:).
    static QVariant resourceNamed(const QUrl &name);

    /// The RTF group {\pict ...} for the image character with format.
    static QByteArray toRtf(const QTextDocument &document, const QTextImageFormat &format);

    /// The bytes kept for the picture of format; empty when it has none.
    static QByteArray keptBytes(const QTextDocument &document, const QTextImageFormat &format);

    /// A resource of a document: its type (QTextDocument::ResourceType), name and value.
    struct Resource {
        int type = 0;
        QUrl name;
        QVariant value;
    };
    /// The resources of document that toRtf() reads for format: a document given them
    /// and a copy of the text writes the same picture.
    static QList<Resource> resourcesOf(
        const QTextDocument &document, const QTextImageFormat &format);

    static constexpr qint64 kMaxPixels = 40'000'000;
    static constexpr int kMaxTwips = 31680; ///< 22 inches
};
