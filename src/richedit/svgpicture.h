#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

/// SVG pictures drawn from what the document holds and nothing else.
///
/// QtSvg reads the files an SVG names (an <image> by path or URL, an
/// xml-stylesheet) while it parses, and inflates a gzip'd SVG without limit.
/// No SVG bytes from a document or the clipboard may reach QSvgRenderer or
/// QImageReader except through sanitize(): it inflates compressed SVG under
/// kMaxBytes, counted as it inflates, and writes the SVG again without
/// processing instructions, document types, scripts, or references that
/// leave the picture (only "#fragment" and data: URIs of bitmaps are kept).
class SvgPicture {
public:
    /// What sanitize() found, for the reader's warnings.
    struct Report {
        int droppedReferences = 0; ///< references to files or the network left out
        qint64 cost = 0; ///< elements drawn, counting each <use> as what it repeats
        QString refusal; ///< why the picture cannot be drawn; empty when it can
    };

    /// The most bytes an SVG takes, inflated.
    static constexpr qint64 kMaxBytes = qint64(16) << 20;
    /// The most elements an SVG may have, and how deep they may nest.
    static constexpr int kMaxElements = 200'000;
    static constexpr int kMaxDepth = 256;
    /// Elements drawn times pixels: what one picture may cost to draw. A picture
    /// of many elements is drawn at a lower resolution; one that cannot be
    /// drawn at a useful size within this is not drawn.
    static constexpr qint64 kMaxWork = 1'000'000'000;

    /// True when bytes are SVG or gzip'd SVG as an image reader would take
    /// them (gzip'd data counts as SVG: that is how image readers take it).
    static bool isSvg(const QByteArray &bytes);

    /// The SVG of bytes (plain or gzip'd) as a document that names nothing
    /// outside itself; empty, with report->refusal saying why, when it is
    /// damaged, too large or too complex.
    static QByteArray sanitize(const QByteArray &bytes, Report *report = nullptr);

    /// Inflates a gzip stream; fails (false) when it is damaged or would
    /// inflate beyond maxBytes, which is checked before each chunk is kept.
    static bool gunzip(const QByteArray &data, qint64 maxBytes, QByteArray *out);

    /// The SVG's own size in pixels, read from its sanitized form; invalid
    /// when it cannot be drawn.
    static QSize size(const QByteArray &bytes);

    /// Draws the SVG of bytes at size (its own size when invalid), made smaller
    /// to stay within maxPixels, what budget has left, kMaxWork and what work
    /// has left when given (elements drawn times pixels, shared by the pictures
    /// of one read); the pixels drawn are taken from budget, the work from work.
    /// A null image when it cannot be drawn.
    static QImage render(const QByteArray &bytes, qint64 maxPixels, qint64 &budget,
        Report *report = nullptr, QSize size = QSize(), qint64 *work = nullptr);
};
