/*
 * Converts between RTF bytes and the code editor's text, one character per byte, and supplies the
 * tutorial text. Any byte string passes through toText and then fromText unchanged, because every
 * character toText gives is below 256.
 */
#include "trtfcode.h"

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
        // Codes below 256 go out as their own single byte: 'é' (0xE9) becomes byte 0xE9. Only
        // higher codes reach the escape below.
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

QString TRtfCode::tutorialText()
{
    // Lines end in CR LF, and tabs line up each description after its control word.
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
