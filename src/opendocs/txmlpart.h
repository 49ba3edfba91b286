#pragma once

#include <QString>
#include <QStringView>

class QXmlStreamReader;

/// Reading one XML part of a package with QXmlStreamReader, the same way for
/// every part: no DTD (neither package format uses one, and a DTD is how
/// entity-expansion attacks arrive), a small bound on entity expansion in any
/// case, and attributes found by their local name.
class TXmlPart {
public:
    /// Entity references may expand to this many characters in all.
    static constexpr int EntityExpansionLimit = 1024;
    /// Content nested deeper than this (tables in cells, groups in groups) is left out:
    /// reading it would overflow the stack long before any real document gets there.
    static constexpr int MaxDepth = 48;

    /// Sets xml up and reads up to the root element. False, with the reason
    /// in *why, when the part is not well-formed, declares a DTD or is empty.
    static bool start(QXmlStreamReader &xml, QString *why);

    /// The value of the current element's attribute with that local name
    /// (any namespace); empty when it has none.
    static QStringView attribute(const QXmlStreamReader &xml, QLatin1StringView name);
    /// The same, for the attribute whose namespace URI contains ns ("relationships").
    static QStringView attribute(
        const QXmlStreamReader &xml, QLatin1StringView ns, QLatin1StringView name);
    /// True when the current element has that attribute.
    static bool hasAttribute(const QXmlStreamReader &xml, QLatin1StringView name);

    /// The text of the current element and all it contains, up to its end
    /// element, at most maxLength characters.
    static QString text(QXmlStreamReader &xml, qsizetype maxLength = 1 << 20);

    /// When depth is beyond MaxDepth, skips the current element and returns the
    /// warning to give; otherwise an empty string.
    static QString skipTooDeep(QXmlStreamReader &xml, int depth);
    /// The warning for a part found damaged while reading it; an empty string when
    /// xml read it without error.
    static QString damage(const QXmlStreamReader &xml, const QString &part);
};
