/*
 * Reads and writes the editor's settings file as an ordered list of lines, so that a rewrite
 * changes only the keys it owns and keeps every other line and section where it was. FromText
 * parses the text into IniText, reads each key through readInt or value, and puts the defaults
 * back for margins and font sizes out of range. ToText parses the previous bytes, overwrites or
 * appends the owned keys with set, and joins the lines with CRLF. TSharedSettings holds one copy
 * of the values, writes only when they change and reports a failing write once. ToColor, FromColor
 * and ZoomForPosition turn the file's integers into colours and zoom steps.
 */
#include "teditorsettings.h"

#include "tconfigfolder.h"
#include "tsavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {

// When not empty, Path() returns this instead of the file beside the executable or in the
// configuration folder.
QString g_pathOverride;

// The file as an ordered list of lines: section headers, keys and anything else.
struct IniText {
    struct Line {
        QString section; // the section this line belongs to (its own name for a header)
        QString key; // empty for headers and other lines
        QString text; // the line as written
        bool header = false;
    };
    QList<Line> lines;

    void parse(const QString &text)
    {
        QString section;
        // Splitting on '\n' and chopping a trailing '\r' reads both LF and CRLF files; lines
        // before any header get an empty section.
        for (const QString &raw : text.split(QLatin1Char('\n'))) {
            QString line = raw;
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QString t = line.trimmed();
            Line l;
            l.text = line;
            // "  [Font Settings] " becomes section "Font Settings"; every line after it belongs
            // there until the next header.
            if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                section = t.mid(1, t.size() - 2).trimmed();
                l.header = true;
            } else if (const qsizetype eq = t.indexOf(QLatin1Char('=')); eq > 0) {
                l.key = t.left(eq).trimmed();
            }
            l.section = section;
            lines << l;
        }
        // text() ends every line with CRLF, so splitting its output yields one empty last line;
        // dropping trailing blanks keeps repeated loads and saves from adding blank lines at the
        // end.
        while (!lines.isEmpty() && lines.last().text.trimmed().isEmpty() && !lines.last().header)
            lines.removeLast();
    }

    // Keys and sections compare without case, as the platform's settings files do.
    qsizetype find(const QString &section, const QString &key) const
    {
        // Returns the first match only, so a duplicated key is read and rewritten at its first
        // occurrence and later copies are left untouched.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].header && lines[i].section.compare(section, Qt::CaseInsensitive) == 0
                && lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QString value(const QString &section, const QString &key, bool *found) const
    {
        const qsizetype i = find(section, key);
        *found = i >= 0;
        if (i < 0) return QString();
        const QString t = lines[i].text.trimmed();
        // Everything after the first '=' is the value: "Name = Times New Roman" gives "Times New
        // Roman", "Key=a=b" gives "a=b".
        return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    void set(const QString &section, const QString &key, const QString &value)
    {
        const QString text = key + QLatin1Char('=') + value;
        // An existing line is rewritten as key=value, dropping its own spacing and the case of its
        // key.
        if (const qsizetype i = find(section, key); i >= 0) {
            lines[i].text = text;
            return;
        }
        // Append to the section's last line, or start the section at the end.
        qsizetype insertAt = -1;
        // insertAt ends just after the section's last non-blank line (its header at least), so a
        // new key joins its section before any blank separator.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].section.compare(section, Qt::CaseInsensitive) == 0
                && !lines[i].text.trimmed().isEmpty())
                insertAt = i + 1;
        }
        Line l;
        l.section = section;
        l.key = key;
        l.text = text;
        if (insertAt < 0) {
            // A blank line separates the new section from the file's last line; an empty file
            // starts directly with the header.
            if (!lines.isEmpty()) lines << Line { QString(), QString(), QString(), false };
            lines << Line { section, QString(), QLatin1Char('[') + section + QLatin1Char(']'),
                true };
            lines << l;
        } else {
            lines.insert(insertAt, l);
        }
    }

    QString text() const
    {
        QString out;
        for (const Line &l : lines)
            out += l.text + QStringLiteral("\r\n");
        return out;
    }
};

const QString PageView = QStringLiteral("Page View");
const QString FontSettings = QStringLiteral("Font Settings");
const QString PrintPreview = QStringLiteral("Print Preview");
const QString Spelling = QStringLiteral("Spelling");
const QString Autosave = QStringLiteral("Autosave");
const QString IntervalKey = QStringLiteral("Interval Seconds");

// Leaves *target alone when the key is missing or not an integer, so "Zoom=abc" keeps the default
// 100.
void readInt(const IniText &ini, const QString &section, const QString &key, int *target)
{
    bool found = false;
    const QString v = ini.value(section, key, &found);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (found && ok) *target = n;
}

} // namespace

TEditorSettings TEditorSettings::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return FromText(file.readAll());
}

TEditorSettings TEditorSettings::FromText(const QByteArray &text)
{
    TEditorSettings s;
    IniText ini;
    // The bytes are read in the local 8-bit encoding, the same one ToText writes with.
    ini.parse(QString::fromLocal8Bit(text));
    readInt(ini, PageView, QStringLiteral("Editor Colour"), &s.EditorColour);
    readInt(ini, FontSettings, QStringLiteral("Size"), &s.DefaultFontSize);
    bool found = false;
    const QString name = ini.value(FontSettings, QStringLiteral("Name"), &found);
    if (found && !name.isEmpty()) s.DefaultFontName = name;
    readInt(ini, FontSettings, QStringLiteral("Zoom"), &s.Zoom);
    readInt(ini, PrintPreview, QStringLiteral("Top Margin"), &s.TopMarginMm);
    readInt(ini, PrintPreview, QStringLiteral("Left Margin"), &s.LeftMarginMm);
    readInt(ini, PrintPreview, QStringLiteral("Bottom Margin"), &s.BottomMarginMm);
    readInt(ini, PrintPreview, QStringLiteral("Right Margin"), &s.RightMarginMm);
    readInt(ini, PrintPreview, QStringLiteral("Header Margin"), &s.HeaderMarginMm);
    readInt(ini, PrintPreview, QStringLiteral("Footer Margin"), &s.FooterMarginMm);
    // A missing key counts as 1, so spelling is checked unless the file says 0; any other integer
    // turns it on.
    int checkSpelling = 1;
    readInt(ini, Spelling, QStringLiteral("Check As You Type"), &checkSpelling);
    s.CheckSpelling = checkSpelling != 0;
    // A missing key gives an empty text, which means the document's or the locale's language.
    s.SpellingLanguage = ini.value(Spelling, QStringLiteral("Language"), &found);
    readInt(ini, Autosave, IntervalKey, &s.AutosaveIntervalSeconds);
    if (s.AutosaveIntervalSeconds < 0)
        s.AutosaveIntervalSeconds = TEditorSettings().AutosaveIntervalSeconds;
    // A negative length (or one beyond any paper) is no geometry: it gets the default.
    const TEditorSettings defaults;
    const auto length = [](int &value, int fallback) {
        // Lengths from 0 to 1000 mm pass; -5 or 1200 become the default of that margin.
        if (value < 0 || value > 1000) value = fallback;
    };
    length(s.TopMarginMm, defaults.TopMarginMm);
    length(s.LeftMarginMm, defaults.LeftMarginMm);
    length(s.BottomMarginMm, defaults.BottomMarginMm);
    length(s.RightMarginMm, defaults.RightMarginMm);
    length(s.HeaderMarginMm, defaults.HeaderMarginMm);
    length(s.FooterMarginMm, defaults.FooterMarginMm);
    // A size the font dialog could never give falls back to the default.
    if (s.DefaultFontSize <= 0 || s.DefaultFontSize > 1638)
        s.DefaultFontSize = TEditorSettings().DefaultFontSize;
    return s;
}

bool TEditorSettings::Save(const QString &path, QString *error) const
{
    // The old file's lines are carried over; when it cannot be read, only the keys set by ToText
    // are written.
    QByteArray previous;
    {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly)) previous = old.readAll();
    }
    const TResult written = TSaveFile::write(path, ToText(previous), TSaveFile::Folder::Create);
    if (!written && error) *error = written.reason();
    return written.ok();
}

QByteArray TEditorSettings::ToText(const QByteArray &previous) const
{
    IniText ini;
    ini.parse(QString::fromLocal8Bit(previous));
    const auto num = [](int v) { return QString::number(v); };
    ini.set(PageView, QStringLiteral("Editor Colour"), num(EditorColour));
    ini.set(FontSettings, QStringLiteral("Size"), num(DefaultFontSize));
    ini.set(FontSettings, QStringLiteral("Name"), DefaultFontName);
    ini.set(FontSettings, QStringLiteral("Zoom"), num(Zoom));
    ini.set(PrintPreview, QStringLiteral("Top Margin"), num(TopMarginMm));
    ini.set(PrintPreview, QStringLiteral("Left Margin"), num(LeftMarginMm));
    ini.set(PrintPreview, QStringLiteral("Bottom Margin"), num(BottomMarginMm));
    ini.set(PrintPreview, QStringLiteral("Right Margin"), num(RightMarginMm));
    ini.set(PrintPreview, QStringLiteral("Header Margin"), num(HeaderMarginMm));
    ini.set(PrintPreview, QStringLiteral("Footer Margin"), num(FooterMarginMm));
    // The spelling keys appear once they differ from the defaults, so that a file
    // written by a program without spelling keeps its shape.
    const QString checkKey = QStringLiteral("Check As You Type");
    // CheckSpelling true with no key in the file writes nothing; false writes "Check As You
    // Type=0", and once the key exists it is always rewritten, also back to 1.
    if (!CheckSpelling || ini.find(Spelling, checkKey) >= 0)
        ini.set(Spelling, checkKey, num(CheckSpelling ? 1 : 0));
    const QString languageKey = QStringLiteral("Language");
    if (!SpellingLanguage.isEmpty() || ini.find(Spelling, languageKey) >= 0)
        ini.set(Spelling, languageKey, SpellingLanguage);
    if (AutosaveIntervalSeconds != TEditorSettings().AutosaveIntervalSeconds
        || ini.find(Autosave, IntervalKey) >= 0)
        ini.set(Autosave, IntervalKey, num(AutosaveIntervalSeconds));
    return ini.text().toLocal8Bit();
}

TSharedSettings::TSharedSettings(const QString &path)
    : m_path(path)
    , m_values(TEditorSettings::Load(path))
{
}

bool TSharedSettings::Commit(const TEditorSettings &values, QString *error)
{
    // Equal values are not written, and true is returned even when the last write failed.
    if (values == m_values) return true;
    m_values = values;
    return Save(error);
}

bool TSharedSettings::Save(QString *error)
{
    QString why;
    const bool saved = m_values.Save(m_path, &why);
    // m_failing suppresses the message while writes keep failing; a success clears it, so the next
    // failure is reported again.
    if (!saved && !m_failing && m_onFailure)
        m_onFailure(QStringLiteral("The settings could not be saved to \"%1\".\n%2")
                        .arg(QDir::toNativeSeparators(m_path), why));
    m_failing = !saved;
    // *error is overwritten on success too, with an empty text.
    if (error) *error = why;
    return saved;
}

void TEditorSettings::SetPathOverride(const QString &path)
{
    g_pathOverride = path;
}

QString TEditorSettings::Path()
{
    if (!g_pathOverride.isEmpty()) return g_pathOverride;
    return TConfigFolder::Path() + QLatin1Char('/') + FileName();
}

QColor TEditorSettings::ToColor(int value)
{
    // A negative value has its top bit set: WindowBackground, 0x80000005, has low byte 5 and gives
    // the palette's Base colour.
    if (value < 0) {
        // System colours: the index in the low byte, as the platform numbers them.
        const QPalette pal = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5: // window background
            return pal.color(QPalette::Base);
        case 8: // window text
            return pal.color(QPalette::Text);
        case 15: // button face
            return pal.color(QPalette::Button);
        case 13: // highlight
            return pal.color(QPalette::Highlight);
        default:
            return pal.color(QPalette::Base);
        }
    }
    // The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255. FromColor is the inverse
    // and drops alpha.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int TEditorSettings::FromColor(const QColor &c)
{
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

TZoomStep ZoomForPosition(int position)
{
    struct Row {
        int upTo, num, den, percent;
    };
    static constexpr Row rows[] = {
        { 50, 1, 2, 50 },
        { 69, 3, 5, 60 },
        { 79, 7, 10, 70 },
        { 89, 4, 5, 80 },
        { 99, 9, 10, 90 },
        { 109, 0, 0, 100 },
        { 119, 11, 10, 110 },
        { 129, 6, 5, 120 },
        { 139, 13, 10, 130 },
        { 149, 7, 5, 140 },
        { 159, 3, 2, 150 },
        { 169, 8, 5, 160 },
        { 179, 17, 10, 170 },
        { 189, 9, 5, 180 },
        { 195, 19, 10, 190 },
        { 200, 2, 1, 200 },
    };
    TZoomStep step;
    // The first row whose upTo is not below the position wins: 72 gives 7/10 and "Zoom: 70%", any
    // position up to 50 (negatives too) gives 1/2, and 100 to 109 give 0/0, which is 100%.
    for (const Row &r : rows) {
        if (position <= r.upTo) {
            step.applies = true;
            step.numerator = r.num;
            step.denominator = r.den;
            step.status = QStringLiteral("Zoom Factor: %1%").arg(r.percent);
            step.label = QStringLiteral("Zoom: %1%").arg(r.percent);
            break;
        }
    }
    // Above 200 no row matches and the step comes back with applies false and empty texts.
    return step;
}
