#pragma once

#include <QFont>
#include <QMetaType>
#include <QPen>
#include <QString>

class QTextDocument;
class TPgHeaderFooter;

/// What the header and footer dialog sets on the bands of a page list: the three captions
/// of each band with their fonts, the bands' lines and whether they show. A document keeps
/// the bands set for it (not in its file), so that they print with that document only.
struct TPgBandSettings {
    struct Band {
        QString captions[3];
        QFont fonts[3];
        QPen pen;
        bool showLine = true;
        bool visible = false;
        bool operator==(const Band &) const = default;
    };
    Band header;
    Band footer;
    bool operator==(const TPgBandSettings &) const = default;

    /// The settings of @p header and @p footer.
    static TPgBandSettings Of(const TPgHeaderFooter &header, const TPgHeaderFooter &footer);
    /// Gives @p header and @p footer these settings.
    void ApplyTo(TPgHeaderFooter &header, TPgHeaderFooter &footer) const;

    /// The settings held with @p document; false when it holds none.
    static bool of(const QTextDocument &document, TPgBandSettings *settings);
    /// Holds @p settings with @p document (not saved in its file, not a modification).
    static void set(QTextDocument &document, const TPgBandSettings &settings);
};

Q_DECLARE_METATYPE(TPgBandSettings)
