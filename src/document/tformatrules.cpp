/*
 * Implements the rules that need no window: which characters split words, counting words and
 * characters in one pass, Latin-1 case shifts, bounded indent steps, line-spacing arithmetic and
 * the fixed or time-based texts of the information boxes. Every function is static and keeps no
 * state beyond a lookup table built on first use, so calls may come in any order. CountWords fills
 * that table from isWordDelimiter, and StatisticsText builds on ElapsedText.
 */
#include "tformatrules.h"

#include <QLocale>
#include <QStringList>

#include <array>

bool TFormatRules::isWordDelimiter(char16_t c)
{
    // Codes 0-32 cover every control character and the space, so tab, CR and LF all end a word.
    if (c <= 32) return true;
    switch (c) {
    case u'!':
    case u'#':
    case u'$':
    case u'%':
    case u'(':
    case u')':
    case u'*':
    case u',':
    case u'.':
    case u'/':
    case u':':
    case u';':
    case u'?':
    case u'@':
    case u'\\':
    case u'^':
        return true;
    default:
        return false;
    }
}

TFormatRules::WordCount TFormatRules::CountWords(QStringView text)
{
    // One pass without branches on the common path, as it runs over a whole document
    // when one is opened. A word starts at each character that is no delimiter after
    // one that is (or at the start). Each position is one character, except a line feed
    // or line or paragraph separator standing for CR LF (two, unless a CR is there
    // already) and the second half of a surrogate pair (none).
    static const auto asciiDelimiter = [] {
        std::array<bool, 128> table {};
        for (char16_t c = 0; c < 128; ++c)
            table[c] = isWordDelimiter(c);
        return table;
    }();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype characters = n;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Above ASCII only the line and paragraph separators split words; every other code,
        // accented letters included, belongs to a word.
        const bool delimiter = c < 128 ? asciiDelimiter[c] : (c == 0x2028 || c == 0x2029);
        // A word is counted only where a non-delimiter follows a delimiter or the start. For "Hi,
        // you", H adds one; i, the comma and the space add none; y adds the second, giving 2.
        words += int(!delimiter & !inWord);
        inWord = !delimiter;
        // Low surrogates and both separators lie at or above 0x2028, so this one comparison sends
        // all the rare cases to the slow branch while ordinary text skips it.
        if (c == u'\n' || c >= 0x2028) [[unlikely]] {
            const char16_t previous = i > 0 ? p[i - 1] : 0;
            if (c == u'\n' || c == 0x2028 || c == 0x2029) {
                // For example, "a\nb" has 3 code units but counts 4 characters, while "a\r\nb"
                // stays at 4 because its CR was already counted.
                if (previous != u'\r') ++characters;
            } else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(previous)) {
                // A low half after a high half takes back the unit its pair already counted; a
                // lone low surrogate still counts as one.
                --characters;
            }
        }
    }
    return { words, int(characters) };
}

QString TFormatRules::WordCountText(const WordCount &count)
{
    // %3d pads each number to at least three columns; larger counts widen the text rather than
    // being cut.
    return QString::asprintf("Words: %3d   Characters: %3d", count.words, count.characters);
}

QString TFormatRules::AllCaps(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Lower-case a-z (97-122) and à-ý (224-253) sit exactly 32 above their capitals in Latin-1
        // and UTF-16 alike; 247 is skipped because 32 below it is the multiplication sign, not a
        // letter.
        if ((c >= 97 && c <= 122) || (c >= 224 && c <= 253 && c != 247))
            result.append(QChar(char16_t(c - 32)));
        else
            result.append(ch);
    }
    return result;
}

QString TFormatRules::SmallCaps(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // The mirror of AllCaps: 65-90 and 192-221 move 32 up, skipping 215 so the multiplication
        // sign never turns into the division sign.
        if ((c >= 65 && c <= 90) || (c >= 192 && c <= 221 && c != 215))
            result.append(QChar(char16_t(c + 32)));
        else
            result.append(ch);
    }
    return result;
}

std::optional<int> TFormatRules::IncreaseIndent(int startIndentPt)
{
    // The test is on the old value, so 400 still steps to 420 and only values above 400 are
    // refused.
    if (startIndentPt <= 400) return startIndentPt + IndentStep;
    return std::nullopt;
}

std::optional<int> TFormatRules::DecreaseIndent(int startIndentPt)
{
    // Only a positive indent steps down; at 0 the caller gets nothing and reports the limit.
    if (startIndentPt > 0) return startIndentPt - IndentStep;
    return std::nullopt;
}

std::optional<int> TFormatRules::IncreaseHangingIndent(int hangingIndentPt)
{
    // Same rule with a lower ceiling: 300 steps to 320, and 320 is refused.
    if (hangingIndentPt <= 300) return hangingIndentPt + IndentStep;
    return std::nullopt;
}

std::optional<int> TFormatRules::DecreaseHangingIndent(int hangingIndentPt)
{
    if (hangingIndentPt > 0) return hangingIndentPt - IndentStep;
    return std::nullopt;
}

int TFormatRules::OneAndHalfSpacingTwips(int fontPoints)
{
    // The rounding happens on the point value, before scaling. For example, 11 pt gives 16.5,
    // qRound makes it 17, and times 20 twips per point that is 340; 12 pt gives exactly 360.
    return qRound(fontPoints * 1.5) * 20;
}

QString TFormatRules::UndoKindWord(TUndoKind kind)
{
    switch (kind) {
    case TUndoKind::Typing:
        return QStringLiteral("typing");
    case TUndoKind::Delete:
        return QStringLiteral("delete");
    case TUndoKind::DragDrop:
        return QStringLiteral("drag and drop");
    case TUndoKind::Cut:
        return QStringLiteral("cut");
    case TUndoKind::Paste:
        return QStringLiteral("paste");
    case TUndoKind::None:
        // None, like any value outside the enum, falls through to the empty string.
        break;
    }
    return {};
}

QString TFormatRules::ElapsedText(const QDateTime &from, const QDateTime &to)
{
    // qAbs makes the order of the two moments irrelevant; secsTo counts whole seconds.
    const qint64 seconds = qAbs(from.secsTo(to));
    // Hours are not wrapped at 24, and the width of 2 is only a minimum: 90061 seconds gives
    // 25:01:01.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TFormatRules::StatisticsText(
    const QDateTime &now, const QDateTime &opened, const QString &longTimeFormat)
{
    // A default-constructed QLocale follows the application's default locale, so the date and
    // times come out in the user's formats.
    const QLocale locale;
    // Entries are separated by a blank line, with CR LF line ends as in the shortcut help text.
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Curent Date: ") + locale.toString(now.date(), QLocale::ShortFormat)
        + crlf + crlf + QStringLiteral("Current Time: ")
        + locale.toString(now.time(), longTimeFormat) + crlf + crlf
        + QStringLiteral("Document Start Time: ") + locale.toString(opened.time(), longTimeFormat)
        + crlf + crlf + QStringLiteral("Document Open Time: ") + ElapsedText(opened, now);
}

QString TFormatRules::ShortcutHelpText()
{
    static const char *const lines[] = {
        "Short-Cut keys for the Editor.",
        "^^^^^^^^^^^^^^^^^^",
        "",
        "Ctrl + O   -   Open Document...",
        "Ctrl + N   -   New Document...",
        "Ctrl + S   -   Save Document...",
        "Ctrl + Shift + S   -   Save Document As...",
        "Ctrl + W   -   Close Document",
        "Ctrl + P   -   Print Preview...",
        "Ctrl + H   -   Document History...",
        "",
        "Ctrl + Home -   Move cursor to start of document",
        "Ctrl + End    -   Move Cursor to end of document",
        "",
        "Zoom In +    >>  With your mouse - Hold Left button and scroll down.",
        "Zoom Out -   >>  With your mouse - Hold Left button and scroll up.",
        "",
        "Ctrl + X   -   Cut",
        "Ctrl + C   -   Copy",
        "Ctrl + V   -   Paste",
        "",
        "Ctrl + B   -   Bold",
        "Ctrl + I    -   Italic",
        "Ctrl + U   -   Underline",
        "",
        "Ctrl + L   -   Align Left",
        "Ctrl + E   -   Center",
        "Ctrl + J   -   Justify",
        "",
        "Ctrl + F    -   Find Text",
        "Ctrl + R    -   Find and Replace",
        "",
        "Ctrl + Shift + L   -   Step through all bullet styles by toggling the L key",
        "",
        "Ctrl + Alt + K   -   Enable Format Painter",
        "Ctrl + Alt + F   -   Open Font Dialog Window",
        "Ctrl + Alt + A   -   Open Paragraph Alignment Window",
        "",
        "Ctrl + Alt + O  -   Insert Object",
        "Ctrl + Alt + P   -   Insert Picture",
        "Ctrl + Alt + T   -   Insert String Table",
    };
    // Each line is read as Latin-1; join() puts CR LF only between lines, so the text has no break
    // after its last line.
    QStringList text;
    for (const char *line : lines)
        text << QString::fromLatin1(line);
    return text.join(QStringLiteral("\r\n"));
}
