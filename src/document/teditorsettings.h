#pragma once

#include "tpagedefaults.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>

/// The editor settings kept in "TessaryEditor.ini": the editor's colour, the default font,
/// the zoom bar position, the page geometry in millimetres, the spelling switches and the
/// interval of the recovery copies.
///
/// The file is the classic key-value text: sections in square brackets, then lines of
/// key, equals sign, value; keys contain spaces and integers are written in decimal.
/// Lines of other sections and keys are kept when the file is written again.
struct TEditorSettings {
    /// The platform colour value that names the system's window background colour.
    static constexpr int WindowBackground = -2147483643; // 0x80000005

    int EditorColour = WindowBackground;
    int DefaultFontSize = 12;
    QString DefaultFontName = QStringLiteral("Arial");
    int Zoom = 100;
    int TopMarginMm = TPageDefaults::TopMarginMm;
    int LeftMarginMm = TPageDefaults::LeftMarginMm;
    int BottomMarginMm = TPageDefaults::BottomMarginMm;
    int RightMarginMm = TPageDefaults::RightMarginMm;
    int HeaderMarginMm = TPageDefaults::HeaderMm;
    int FooterMarginMm = TPageDefaults::FooterMm;
    /// Misspelt words are underlined as they are typed.
    bool CheckSpelling = true;
    /// The spelling language the user chose ("en_GB"); empty: the document's own,
    /// else the locale's.
    QString SpellingLanguage;
    /// Seconds between the recovery copies of modified documents; 0: none are made.
    int AutosaveIntervalSeconds = 300;

    bool operator==(const TEditorSettings &) const = default;

    /// The values of the file at @p path; a missing file, key or unreadable value gives
    /// the default.
    static TEditorSettings Load(const QString &path);
    /// The values of the file's bytes text, as Load() reads them.
    static TEditorSettings FromText(const QByteArray &text);
    /// Writes the values (TSaveFile: a failure leaves the old file intact); error then
    /// says why.
    bool Save(const QString &path, QString *error = nullptr) const;
    /// The bytes Save() writes over a file that held previous: its lines of other
    /// sections and keys stay as they were.
    QByteArray ToText(const QByteArray &previous) const;

    static QString FileName() { return QStringLiteral("TessaryEditor.ini"); }
    /// Beside the executable, or in the user's configuration folder when the
    /// executable's folder is not writable; SetPathOverride() replaces it (tests).
    static QString Path();
    static void SetPathOverride(const QString &path);

    /// A colour value of the file as a colour: R + 256 G + 65536 B, or, with the top bit
    /// set, a system colour (the window background and the others the palette knows).
    static QColor ToColor(int value);
    /// R + 256 G + 65536 B.
    static int FromColor(const QColor &colour);
};

/// The settings file's values as every document window of a frame shares them.
///
/// The frame holds one; its windows read Values() and change them through Commit(),
/// which writes the file at once (atomically, TEditorSettings::Save()) when a value
/// changed. A window that goes therefore never writes values it read long ago over a
/// change another window made since. The owner calls Save() once more at exit.
class TSharedSettings {
public:
    /// Reads the file at @p path (TEditorSettings::Load(): a missing file gives the
    /// defaults).
    explicit TSharedSettings(const QString &path = TEditorSettings::Path());

    const TEditorSettings &Values() const { return m_values; }
    QString FilePath() const { return m_path; }

    /// Takes @p values and writes the file when they differ from the held ones. False when
    /// the write failed (@p error then says why); the values are taken all the same.
    bool Commit(const TEditorSettings &values, QString *error = nullptr);
    /// Writes the held values.
    bool Save(QString *error = nullptr);
    /// Called with a message for the user when a write fails, once until a write succeeds
    /// again: a folder that cannot be written is told once, not at every zoom step.
    void SetFailureHandler(std::function<void(const QString &message)> handler)
    {
        m_onFailure = std::move(handler);
    }

private:
    QString m_path;
    TEditorSettings m_values;
    std::function<void(const QString &)> m_onFailure;
    bool m_failing = false;
};

/// One row of the zoom table: the editor's zoom ratio (0/0 is 100 %) and the texts of
/// the status bar and the zoom label.
struct TZoomStep {
    bool applies = false; ///< false above 200: nothing changes
    int numerator = 0;
    int denominator = 0;
    QString status;
    QString label;
};

/// The zoom table for a zoom bar position.
TZoomStep ZoomForPosition(int position);
