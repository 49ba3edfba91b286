#pragma once

/// @file tparagraphvalues.h
/// What the paragraph dialog shows and writes, free of any window.

#include "tparaattributes.h"

#include <QString>
#include <QStringList>

/// The paragraph dialog's boxes, in whole points, and their mapping to and
/// from paragraph attributes.
struct TParagraphValues {
    /// The boxes; each is also the field it writes.
    enum Box : unsigned {
        FirstIndent = 1u << 0,
        LeftIndent = 1u << 1, ///< the following lines' offset ("Hanging Left")
        RightIndent = 1u << 2,
        Alignment = 1u << 3,
        SpaceBefore = 1u << 4,
        SpaceAfter = 1u << 5,
        LineSpacing = 1u << 6,
        TabSize = 1u << 7,
    };

    /// The largest length a box takes, in points: 22 inches, the longest the
    /// editor and RTF (31680 twips) hold, so that no value overflows in twips.
    static constexpr int MaxPoints = 1584;
    /// Tab stops written for a tab size.
    static constexpr int TabStopCount = 32;
    /// The tab size shown for a paragraph without tab stops.
    static constexpr int DefaultTabSize = 36;

    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    /// 0 left, 1 right, 2 centre, 3 justify (the paragraph's own codes).
    int alignment = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    /// 0 is single spacing; above 0 at least that many points from line to line.
    int lineSpacing = 0;
    int tabSize = DefaultTabSize;

    /// The values of paragraph, each clamped to the range of its box.
    static TParagraphValues fromParagraph(const TParaAttributes &paragraph);
    /// The change that writes the boxes in boxes (a combination of Box), and
    /// no other field. Out-of-range values are clamped; a tab size below 1 writes
    /// no tab stops.
    TParaAttributes toParagraph(unsigned boxes) const;

    /// The alignment list's items in their order.
    static QStringList alignmentNames();
    /// The alignment code of an item's name; -1 for an unknown name.
    static int alignmentCode(const QString &name);
    static QString alignmentName(int code);

    /// "0.5 Inch / 12.7 mm" for 36 points: each with one or two decimals.
    static QString conversionText(int points);
};
