#pragma once

/// @file tcharacterart.h
/// Character art: lines of text drawn as a decorative picture.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QStringList>

class QScreen;
class QTextDocument;

/// How the lines of a piece of character art are drawn.
struct TArtStyle {
    enum class Kind {
        /// Outlines in the pen, the glyphs inside chequered in the fill colour.
        GrayString,
        /// Outlines in the pen, the glyphs filled with the fill colour and style.
        StrokeFill,
        /// The text in the pen colour over its shadow in the fill colour, two pixels
        /// right and down; pen width, pen style and fill style are not used.
        Embossed,
    };
    Kind kind = Kind::Embossed;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    Qt::BrushStyle fillStyle = Qt::DiagCrossPattern;
    QColor penColour = QColor(192, 192, 192);
    QColor fillColour = QColor(0, 128, 192);
};

/// Lays lines of text out as character art and draws them. Knows nothing of windows:
/// the dialog hands it the text box's document and font.
///
/// Layout: h is the height of the font's line ("W"); the picture is as wide as its
/// widest line + 15 pixels and n × (h + 1) pixels high for n lines; line i is drawn
/// with its left edge at x = 5 and its top at y = i × (h − 1), so lines follow each
/// other one pixel closer than the line height.
class TCharacterArt {
public:
    /// The lines of document: one per paragraph, and a line break inside a paragraph
    /// (Shift+Enter) starts a line as well. A document that ends with an empty
    /// paragraph has an empty last line; an empty document is one empty line.
    static QStringList Lines(const QTextDocument &document);

    /// The pen style a style text names ("Solid", "Dash", "Dot", "DashDot", "Clear");
    /// any other text draws solid lines.
    static Qt::PenStyle PenStyle(const QString &text);
    /// The fill a style text names ("Solid", "Cross", "Diagonal Cross", "Back Diagonal",
    /// "Horizontal", "Forward Diagonal", "Vertical", "Clear"); any other text fills solid.
    static Qt::BrushStyle FillStyle(const QString &text);
    static QStringList PenStyleNames();
    static QStringList FillStyleNames();

    /// The line height h of font, in pixels.
    static int LineHeight(const QFont &font);
    /// The picture's size in pixels for lines in font.
    static QSize PictureSize(const QStringList &lines, const QFont &font);
    /// The top of line index.
    static int LineTop(int index, const QFont &font);

    /// Draws the picture at scale times its size on a transparent ground. Patterns,
    /// pens and the chequer grow with the scale, so a larger rendering looks the same,
    /// only finer.
    static QImage Render(
        const QStringList &lines, const QFont &font, const TArtStyle &style, qreal scale = 1);

    /// The resolution of a screen in dots per inch, from its physical size; 96 dpi when
    /// it reports no physical size (or one that makes no sense).
    static QSizeF ScreenDpi(const QScreen *screen);
    static QSizeF ScreenDpi(QSize pixels, QSizeF millimetres);
};
