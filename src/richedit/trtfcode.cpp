/*
 * Converts between the RTF bytes of a document and the text the code editor shows, and puts edited
 * code back into a document. toText and fromText form a round trip: each byte becomes the Latin-1
 * character of the same code and back, and only characters typed beyond one byte become escapes.
 * replaceDocument first runs nestingFault, then a trial read into a scratch document, before
 * touching the real content, so that refused code changes nothing.
 */
#include "trtfcode.h"

#include "rtfreader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>

// Every byte 0–255 has a Latin-1 character, so no byte is lost or altered here.
QString TRtfCode::toText(const QByteArray &rtf)
{
    return QString::fromLatin1(rtf);
}

QByteArray TRtfCode::fromText(const QString &code)
{
    QByteArray bytes;
    bytes.reserve(code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Characters below 256 go back as the single byte they came from; for example é (0xE9)
        // becomes byte 0xE9.
        if (c.unicode() < 256) {
            bytes.append(char(c.unicode()));
            continue;
        }
        // \uN takes a signed 16-bit number; a character beyond the basic
        // plane is written as its two UTF-16 halves, as word processors do.
        bytes.append("\\u");
        bytes.append(QByteArray::number(qint16(c.unicode())));
        bytes.append('?');
    }
    return bytes;
}

QString TRtfCode::nestingFault(const QByteArray &rtf)
{
    // depth counts the open groups; ended is set once the outer group closes, after which only NUL
    // and white space may follow.
    int depth = 0;
    bool ended = false;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf.at(i);
        if (ended) {
            if (c != '\0' && !std::isspace(uchar(c)))
                return QStringLiteral("Text follows the end of the document.");
            continue;
        }
        if (c == '\\') {
            qsizetype j = i + 1;
            if (j < n && std::isalpha(uchar(rtf.at(j)))) {
                const qsizetype wordStart = j;
                while (j < n && std::isalpha(uchar(rtf.at(j))))
                    ++j;
                const QByteArray word = rtf.mid(wordStart, j - wordStart);
                const qsizetype numberStart = j;
                if (j < n && rtf.at(j) == '-') ++j;
                while (j < n && std::isdigit(uchar(rtf.at(j))))
                    ++j;
                // An absent number gives 0; for example, "\bin4 " gives parameter 4 with j after
                // the space, so the next four bytes are skipped.
                const qint64 parameter = rtf.mid(numberStart, j - numberStart).toLongLong();
                if (j < n && rtf.at(j) == ' ') ++j;
                // \binN is followed by N raw bytes, braces among them.
                if (word == "bin" && parameter > 0) j += qMin<qint64>(parameter, n - j);
                // The loop's ++i then resumes at j, the first byte after the control word.
                i = j - 1;
            } else {
                i = j; // a control symbol: \{ and \} are text
            }
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0) return QStringLiteral("A group closes that was never opened.");
            // For example, "{a}{b}" ends at the first '}' and fails with text following the end.
            if (--depth == 0) ended = true;
        }
    }
    if (depth > 0) return QStringLiteral("The code ends before all its groups are closed.");
    return QString();
}

TResult TRtfCode::replaceDocument(const QByteArray &code, QTextCursor &cursor)
{
    // Selecting the whole document makes both the removal and the later insert replace all the
    // content.
    cursor.select(QTextCursor::Document);
    if (code.trimmed().isEmpty()) {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        // Resetting the block and character formats keeps the emptied document from inheriting the
        // old first paragraph's formats.
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setCharFormat(QTextCharFormat());
        cursor.endEditBlock();
        return {};
    }
    const QString fault = nestingFault(code);
    if (!fault.isEmpty()) {
        // On failure the cursor is left unselected rather than spanning the whole document.
        cursor.clearSelection();
        return TResult::failure(fault);
    }
    // Read once on the side, so that code the reader refuses leaves the content.
    QTextDocument scratch;
    if (TResult r = RtfReader::read(code, scratch); !r) {
        cursor.clearSelection();
        return r;
    }
    // The insert replaces the selection made above, so the whole content gives way to the new
    // document.
    return RtfReader::insert(code, cursor);
}

QString TRtfCode::tutorialText()
{
    // The lesson uses CRLF line ends and pads with spaces so that the \expndtw examples line up in
    // columns.
    const QString crlf = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t");
    return QStringLiteral("\\par") + tab + QStringLiteral(" - Marks the end of a paragraph.") + crlf
        + crlf + QStringLiteral("\\pard") + tab
        + QStringLiteral(" - Resets the current paragraph attributes.") + crlf + crlf
        + QStringLiteral("\\pagebb - Inserts a soft page break for Word Documents.") + crlf
        + QStringLiteral("\r") + QStringLiteral("\\page") + tab
        + QStringLiteral(" - Inserts a hard page break when placed after a") + crlf + tab
        + QStringLiteral("   \\par token or after a \\pard token. This option can") + crlf + tab
        + QStringLiteral("   be successfully used with the print preview.") + crlf + crlf
        + QStringLiteral("Character Spacing: 1 x 20 twips = 20 \\expndtw20 - right before a word "
                         "with a space")
        + crlf + QString(32, QLatin1Char(' ')) + QStringLiteral("1.5 x 20 = 30")
        + QString(7, QLatin1Char(' ')) + QStringLiteral("\\expndtw30") + crlf
        + QString(32, QLatin1Char(' ')) + QStringLiteral("2 x 20 = 40")
        + QString(10, QLatin1Char(' ')) + QStringLiteral("\\expndtw40") + crlf + crlf
        + QStringLiteral("End Character Spacing: 0 x 20 = 0") + QString(5, QLatin1Char(' '))
        + QStringLiteral("\\expndtw0 - right after a word but before a \\par");
}
