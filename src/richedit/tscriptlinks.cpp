/*
 * Removes links whose target would run a script, in three forms of text: a live QTextDocument, its
 * HTML export and its Markdown export. isScript() is the one test that all three share; it reads
 * the scheme the way a browser does. drop() edits character formats in place and keeps the text.
 * The two string filters rewrite the exported text and return the input unchanged when no link
 * matched.
 */
#include "tscriptlinks.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

bool TScriptLinks::isScript(const QString &href)
{
    QString scheme;
    // Only the part before the first colon is read. For "Java\tScript:x" the tab is skipped and
    // the letters are lowercased, which gives "javascript" and a result of true. A prefix longer
    // than 16 characters can name none of the three schemes, so the loop stops early.
    for (const QChar c : href) {
        if (c == u':') break;
        if (c.unicode() <= 0x20) continue; // browsers drop them
        scheme += c.toLower();
        if (scheme.size() > 16) return false;
    }
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
        || scheme == QLatin1String("livescript");
}

int TScriptLinks::drop(QTextDocument &document)
{
    struct Run {
        int position, length;
        QTextCharFormat format;
    };
    // Fragments are collected first and reformatted afterwards, because setting a char format
    // while the loop walks the fragments would change the fragments being walked. Positions stay
    // valid because the text itself never changes.
    std::vector<Run> runs;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat f = fragment.charFormat();
            if (!f.isAnchor() || !isScript(f.anchorHref())) continue;
            // The copy keeps every other property of the run (font, colour, underline), so only
            // the link goes away.
            f.setAnchor(false);
            f.clearProperty(QTextFormat::AnchorHref);
            runs.push_back({ fragment.position(), fragment.length(), f });
        }
    }
    QTextCursor cursor(&document);
    for (const Run &run : runs) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
    return int(runs.size());
}

QString TScriptLinks::dropFromHtml(const QString &html)
{
    // Group 1 is the tag up to the href attribute. For <a name="n" href="javascript:x">, group 1
    // is <a name="n" and the written tag becomes <a name="n">.
    static const QRegularExpression href(QStringLiteral("(<a\\s[^>]*?)\\s?href=\"([^\"]*)\""));
    QString out;
    qsizetype from = 0;
    auto it = href.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString target = m.captured(2);
        // Entities are decoded before the test, as a browser would decode them.
        target.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (!isScript(target)) continue;
        out += QStringView(html).mid(from, m.capturedStart() - from);
        out += m.captured(1);
        from = m.capturedEnd();
    }
    // Every kept match sets from past its end, which is never 0, so 0 means no link was dropped.
    if (from == 0) return html;
    out += QStringView(html).mid(from);
    return out;
}

QString TScriptLinks::dropFromMarkdown(const QString &markdown)
{
    // Matches [text](target) and [text](<target>). Group 2 is the target without its angle
    // brackets, so [click](javascript:x) becomes click.
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(<?([^)>]*)>?\\)"));
    QString out;
    qsizetype from = 0;
    auto it = link.globalMatch(markdown);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isScript(m.captured(2))) continue;
        out += QStringView(markdown).mid(from, m.capturedStart() - from);
        out += m.captured(1);
        from = m.capturedEnd();
    }
    if (from == 0) return markdown;
    out += QStringView(markdown).mid(from);
    return out;
}
