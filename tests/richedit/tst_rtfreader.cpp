/*
 * Exercises RtfReader and RtfWriter against Qt's QTextDocument through Qt Test's data-driven
 * slots. Each *_data slot fills rows, and the matching slot fetches them, reads the RTF into a
 * fresh document and checks the TResult outcome (ok, reason, warnings). It also checks text,
 * character and block formats, lists, tables, pictures and page setup. Helpers such as plain,
 * listing, compareDocuments and contentOf turn a document into something comparable. Many tests
 * write the read document back through RtfWriter and read it again, so a change to either side can
 * break them. Corpus tests depend on the TESSARY_CORPUS_DIR macro naming a folder with an rtf
 * subfolder.
 */
#include "richtextproperties.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tdocumentpagesetup.h"

#include "rtfpicture.h"
#include <QBuffer>
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Qt Test runs each private slot as a test function. A slot named X_data supplies rows that QFETCH
// reads in X, and Qt Test calls X once per row.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void charFormat_data();
    void charFormat();
    void runs_data();
    void runs();
    void blockFormat();
    void refused_data();
    void refused();
    void looksLikeRtf_data();
    void looksLikeRtf();
    void recovered_data();
    void recovered();
    void tablesAreBounded_data();
    void tablesAreBounded();
    void deepNesting();
    void hugeBin();
    void hyperlink();
    void roundTrip_data();
    void roundTrip();
    void insertAndRange();
    void pageSetup();
    void bullets();
    void lists_data();
    void lists();
    void lastParagraphKeepsItsFormat_data();
    void lastParagraphKeepsItsFormat();
    void beginning_data();
    void beginning();
    void corpus_data();
    void corpus();
    void corpusContent_data();
    void corpusContent();
};

// Reads rtf into a fresh document and returns its raw text with each paragraph separator turned
// into '\n', or the marker "<error>" when the read fails. Raw text also keeps Qt's frame markers,
// so table cells show up as U+FDD0 and U+FDD1, as the "tables keep text" row expects.
static QString plain(const QByteArray &rtf)
{
    QTextDocument doc;
    const TResult r = RtfReader::read(rtf, doc);
    // raw text keeps no-break spaces and line separators as they are
    return r.ok() ? doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                  : QStringLiteral("<error>");
}

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("{\\rtf1\\ansi Hello}") << "Hello";
    // A trailing \par closes the last paragraph, so "a\par b\par" yields two paragraphs, not a
    // third empty one. In the next row the second \par closes an empty paragraph, which stays as
    // the trailing newline.
    QTest::newRow("par drops final empty") << QByteArray("{\\rtf1 a\\par b\\par }") << "a\nb";
    QTest::newRow("two pars keep empty") << QByteArray("{\\rtf1 a\\par \\par }") << "a\n";
    QTest::newRow("escapes") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << "{x}\\";
    QTest::newRow("hex cp1252") << QByteArray("{\\rtf1\\ansi \\'93hi\\'94 \\'80}")
                                << QString::fromUtf8("\u201Chi\u201D \u20AC");
    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}")
                                 << QString::fromUtf8("Пр");
    // The font's \fcharset decides how the byte is decoded, even though \ansicpg names another
    // code page.
    QTest::newRow("font charset wins")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf}")
        << QString::fromUtf8("П");
    QTest::newRow("cp932 double byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QString::fromUtf8("あ");
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8e}") << QString::fromUtf8("é");
    QTest::newRow("ansicpg936") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}")
                                << QStringLiteral(u"\u4f60");
    QTest::newRow("ansicpg949") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}")
                                << QStringLiteral(u"\ud55c");
    QTest::newRow("ansicpg950") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}")
                                << QStringLiteral(u"\u4e2d");
    // A letter and the combining mark after it are decoded together into one character.
    QTest::newRow("ansicpg1258 letter and mark")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1258 a\\'ec}") << QStringLiteral(u"\u00e1");
    QTest::newRow("ansicpg1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8}")
                                 << QStringLiteral(u"\u0160\u010d");
    QTest::newRow("ansicpg1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2}")
                                 << QStringLiteral(u"\u03b1\u03b2");
    QTest::newRow("ansicpg1254") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'fe\\'f0}")
                                 << QStringLiteral(u"\u015f\u011f");
    QTest::newRow("ansicpg1255") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'f9\\'ec}")
                                 << QStringLiteral(u"\u05e9\u05dc");
    QTest::newRow("ansicpg1256") << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'c7\\'e1}")
                                 << QStringLiteral(u"\u0627\u0644");
    QTest::newRow("ansicpg1257") << QByteArray("{\\rtf1\\ansi\\ansicpg1257 \\'e0\\'f8}")
                                 << QStringLiteral(u"\u0105\u0173");
    QTest::newRow("ansicpg1258") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'d2\\'f5}")
                                 << QStringLiteral(u"\u0309\u01a1");
    QTest::newRow("ansicpg850") << QByteArray("{\\rtf1\\ansi\\ansicpg850 \\'82\\'9b}")
                                << QStringLiteral(u"\u00e9\u00f8");
    QTest::newRow("ansicpg10000") << QByteArray("{\\rtf1\\ansi\\ansicpg10000 \\'87\\'8e}")
                                  << QStringLiteral(u"\u00e1\u00e9");
    QTest::newRow("fcharset 134 over ansicpg1252") << QByteArray(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c4\\'e3}")
                                                   << QStringLiteral(u"\u4f60");
    QTest::newRow("fcharset 161 greek") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset161 Arial Greek;}}\\f0 "
        "\\'e1{\\f1 \\'e1}}") << QStringLiteral(u"\u00e1\u03b1");
    QTest::newRow("fcharset 77 mac")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 \\'8e}")
        << QStringLiteral(u"\u00e9");
    QTest::newRow("pc 437") << QByteArray("{\\rtf1\\pc \\'f1}") << QString::fromUtf8("±");
    QTest::newRow("unicode skips fallback")
        << QByteArray("{\\rtf1 \\u8216\\'93x\\u945a}") << QString::fromUtf8("\u2018x\u03b1");
    QTest::newRow("uc2") << QByteArray("{\\rtf1 {\\uc2\\u228\\'E8a}b}") << QString::fromUtf8("äb");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << QString::fromUtf8("€x");
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1\\uc1\\u-10179?\\u-8694?}") << QString::fromUtf8("\U0001F60A");
    // -10240 + 65536 = 55296, a high surrogate with no low half after it, so it becomes U+FFFD and
    // the 'x' is kept.
    QTest::newRow("unpaired surrogate")
        << QByteArray("{\\rtf1\\uc0 \\u-10240 x}") << QString::fromUtf8("\uFFFDx");
    // LibreOffice changes \uc between the halves of a pair
    QTest::newRow("surrogate pair split by uc")
        << QByteArray("{\\rtf1 a\\uc0 \\u55357\\uc1 \\u56832\\'3fb}")
        << QString::fromUtf8("a\U0001F600b");
    QTest::newRow("surrogate pair split by uc, ansi fallback") << QByteArray(
        "{\\rtf1\\uc1 \\u55357\\'3f\\uc1 \\u56832\\'3f}") << QString::fromUtf8("\U0001F600");
    // A high half followed by ordinary text instead of a low half becomes U+FFFD, and the text
    // after it is kept.
    QTest::newRow("high half then uc and text")
        << QByteArray("{\\rtf1\\uc0 \\u55357\\uc1 x}") << QString::fromUtf8("\uFFFDx");
    // A paragraph break between the halves keeps them apart, so each half is replaced by U+FFFD on
    // its own.
    QTest::newRow("high half at paragraph end")
        << QByteArray("{\\rtf1\\uc0 \\u55357\\par \\u56832 y}")
        << QString::fromUtf8("\uFFFD\n\uFFFDy");
    QTest::newRow("low half alone")
        << QByteArray("{\\rtf1\\uc0 \\u56832 z}") << QString::fromUtf8("\uFFFDz");
    // -3913 + 65536 = 61623, which is U+F0B7. It is kept as it is, and the '?' after it is the
    // skipped fallback.
    QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("specials")
        << QByteArray(
               "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\_}")
        << QString::fromUtf8("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u00AD\u2011");
    QTest::newRow("line tab") << QByteArray("{\\rtf1 a\\line b\\tab c}")
                              << (QStringLiteral("a") + QChar(QChar::LineSeparator) + "b\tc");
    // The expected string shows Qt's frame markers: U+FDD0 before each cell's text and U+FDD1
    // after the table, ahead of "c".
    QTest::newRow("tables keep text")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row\\pard c}")
        << QStringLiteral("\uFDD0a\uFDD0b\uFDD1c");
    // Font, colour, style, info, header, footer, footnote, annotation, \* and \pntext groups all
    // hold text that must stay out of the body. Only "body" remains.
    QTest::newRow("destinations hidden") << QByteArray(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}{\\header H}{\\footerl F}"
        "{\\footnote N}{\\annotation A}{\\*\\unknown U}{\\*\\generator G;}"
        "{\\pntext 1.\\tab}body}") << "body";
    // A control word the reader doesn't know, without \*, is passed over, but its group's text is
    // still shown.
    QTest::newRow("unknown word keeps text") << QByteArray("{\\rtf1 {\\foo kept}}") << "kept";
    // Of a field only the \fldrslt text is shown; the \fldinst instruction is dropped.
    QTest::newRow("field result") << QByteArray(
        "{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}")
                                  << "3";
    QTest::newRow("upr ud") << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u945?}}}}")
                            << QString::fromUtf8("α");
    // \bin3 takes the three braces after its delimiting space as raw bytes, so they close no
    // group. "b" still lies in the skipped \* destination, and only the brace after it ends that
    // group, leaving "ac".
    QTest::newRow("bin skipped") << QByteArray("{\\rtf1 a{\\*\\x\\bin3 }}}b}c}") << "ac";
    // In the body too, the two bytes after \bin2 are consumed as data and not shown as text.
    QTest::newRow("bin in body") << QByteArray("{\\rtf1 a\\bin2 xyb}") << "ab";
    // With no space after it, "\rtf1" still ends at the first non-digit, so "foobar" is all text.
    QTest::newRow("minimal") << QByteArray("{\\rtf1foobar}") << "foobar";
}

// Compares plain() of each row's input with the row's expected string.
void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(plain(rtf), expected);
}

// Each row names control words to apply inside a group and one property with the value they must
// give. Sizes count in half points, so \fs37 gives 18.5 points and \kerning28 a threshold of 14,
// while \expndtw-15 stays -15. \f1, \cf2 and \highlight1 index the font and colour tables that
// charFormat() builds around the words.
void TestRtfReader::charFormat_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("b") << QByteArray("\\b") << int(QTextFormat::FontWeight)
                       << QVariant(int(QFont::Bold));
    QTest::newRow("i") << QByteArray("\\i") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("ul") << QByteArray("\\ul") << int(QTextFormat::TextUnderlineStyle)
                        << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("ulwave") << QByteArray("\\ulwave") << int(QTextFormat::TextUnderlineStyle)
                            << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("strike") << QByteArray("\\strike") << int(QTextFormat::FontStrikeOut)
                            << QVariant(true);
    QTest::newRow("fs") << QByteArray("\\fs37") << int(QTextFormat::FontPointSize)
                        << QVariant(18.5);
    QTest::newRow("super") << QByteArray("\\super") << int(QTextFormat::TextVerticalAlignment)
                           << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("dn") << QByteArray("\\dn6") << int(QTextFormat::TextVerticalAlignment)
                        << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("v") << QByteArray("\\v") << int(RichTextProperty::Hidden) << QVariant(true);
    QTest::newRow("protect") << QByteArray("\\protect") << int(RichTextProperty::Protected)
                             << QVariant(true);
    QTest::newRow("disabled") << QByteArray("\\disabled") << int(RichTextProperty::Disabled)
                              << QVariant(true);
    QTest::newRow("kerning") << QByteArray("\\kerning28") << int(RichTextProperty::KerningThreshold)
                             << QVariant(14);
    QTest::newRow("expndtw") << QByteArray("\\expndtw-15") << int(RichTextProperty::Spacing)
                             << QVariant(-15);
    QTest::newRow("charset") << QByteArray("\\f1") << int(RichTextProperty::Charset)
                             << QVariant(238);
    QTest::newRow("font") << QByteArray("\\f1") << int(QTextFormat::FontFamilies)
                          << QVariant(QStringList { "Courier New" });
    QTest::newRow("cf") << QByteArray("\\cf2") << int(QTextFormat::ForegroundBrush)
                        << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("highlight") << QByteArray("\\highlight1") << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(255, 0, 0)));
}

void TestRtfReader::charFormat()
{
    QFETCH(QByteArray, words);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    // Font 1 carries charset 238 and the name the "font" and "charset" rows expect. Colour 1 is
    // red and colour 2 blue, because index 0 is the empty entry before the first ';'.
    const QByteArray rtf
        = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Courier New;}}"
          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
          "a{"
        + words + " X}b}";
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QTextCursor c(&doc);
    // A cursor reports the format of the character just before it, so position 2 reads the "X"
    // inside the group.
    c.setPosition(2);
    QCOMPARE(c.charFormat().property(property), value);
    // The group's braces and control words leave no text, so the document must read "aXb".
    QCOMPARE(doc.toPlainText(), QStringLiteral("aXb"));
    // "b" follows the group, which restored the outer state
    c.setPosition(3);
    QVERIFY(c.charFormat().property(property) != value);
}

void TestRtfReader::runs_data()
{
    // Each character of the text as b (bold), i (italic), x (both) or . (neither).
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // A word in running text changes the format of what follows until it is turned off with \b0.
    QTest::newRow("word inside text") << QByteArray("{\\rtf1 a\\b b\\b0 c}") << ".b.";
    QTest::newRow("alternating groups")
        << QByteArray("{\\rtf1 {\\b a}{\\i b}{\\b c}{\\i d}e}") << "bibi.";
    // An empty group leaves the state as it was, so "b" stays plain.
    QTest::newRow("plain group goes on") << QByteArray("{\\rtf1 a{b}{\\b c}d}") << "..b.";
    // Closing the group ends both \b and \i, so "c" is plain.
    QTest::newRow("group close ends word") << QByteArray("{\\rtf1 {\\b a\\i b}c}") << "bx.";
    // \plain resets character formatting without any group closing.
    QTest::newRow("plain resets") << QByteArray("{\\rtf1\\b a\\plain b}") << "b.";
    // The skipped '?' fallback adds no character. The € alone takes the group's bold, one 'b'.
    QTest::newRow("unicode in group") << QByteArray("{\\rtf1 a{\\b\\u8364?}b}") << ".b.";
    QTest::newRow("escape after word") << QByteArray("{\\rtf1 a{\\i\\'e9}\\emdash}") << ".i.";
    // Bold set in a group carries across a \par inside that group. After the group closes, the
    // third paragraph is plain.
    QTest::newRow("across paragraphs") << QByteArray("{\\rtf1 {\\b a\\par b}\\par c}") << "b\nb\n.";
}

// Walks every fragment of every block and appends one letter per character. Only each character's
// bold and italic state matters, not where fragments are split. Blocks are joined with '\n'.
void TestRtfReader::runs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QString got;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) got += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const bool bold = f.fontWeight() == QFont::Bold;
            const bool italic = f.fontItalic();
            got += QString(it.fragment().length(),
                QLatin1Char(bold && italic ? 'x'
                        : bold             ? 'b'
                        : italic           ? 'i'
                                           : '.'));
        }
    }
    QCOMPARE(got, expected);
}

void TestRtfReader::blockFormat()
{
    // Lengths are twips, and the test expects points at one twentieth: \fi-360 gives -18, \li720
    // gives 36, \ri100 gives 5, \sb240 gives 12, \sa120 gives 6, and \tx2880 gives a tab at 144.
    // \sl360 with \slmult1 is 360/240, one and a half lines. \sl-300 with \slmult0 is an exact
    // spacing whose amount is kept as 300.
    const QByteArray rtf
        = "{\\rtf1 \\pard\\qc\\fi-360\\li720\\ri100\\sb240\\sa120\\sl360\\slmult1"
          "\\tqr\\tx2880\\keepn\\s2 a\\par\\pard\\sl-300\\slmult0 b\\par\\pard\\qj c\\page d}";
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    // There are four blocks because \page splits "c" from "d", and "d"'s block carries the page
    // break before it.
    QCOMPARE(doc.blockCount(), 4);
    const QTextBlockFormat a = doc.findBlockByNumber(0).blockFormat();
    QCOMPARE(a.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(a.textIndent(), -18.0);
    QCOMPARE(a.leftMargin(), 36.0);
    QCOMPARE(a.rightMargin(), 5.0);
    QCOMPARE(a.topMargin(), 12.0);
    QCOMPARE(a.bottomMargin(), 6.0);
    QCOMPARE(a.intProperty(RichTextProperty::LineSpacingRule), int(LineSpacing::OneAndHalf));
    QCOMPARE(a.tabPositions().size(), 1);
    QCOMPARE(a.tabPositions().first().position, 144.0);
    QCOMPARE(a.tabPositions().first().type, QTextOption::RightTab);
    QVERIFY(a.boolProperty(RichTextProperty::KeepWithNext));
    QCOMPARE(a.intProperty(RichTextProperty::StyleNumber), 2);
    const QTextBlockFormat b = doc.findBlockByNumber(1).blockFormat();
    QCOMPARE(b.intProperty(RichTextProperty::LineSpacingRule), int(LineSpacing::Exactly));
    QCOMPARE(b.intProperty(RichTextProperty::LineSpacingAmount), 300);
    // \pard resets \keepn, so the second paragraph doesn't inherit it from the first.
    QVERIFY(!b.boolProperty(RichTextProperty::KeepWithNext));
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignJustify);
    QVERIFY(doc.findBlockByNumber(3).blockFormat().pageBreakPolicy()
        & QTextFormat::PageBreak_AlwaysBefore);
}

// Inputs with no RTF opening at all: empty data, plain text, and white space only.
void TestRtfReader::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Just some text, not RTF.");
    QTest::newRow("spaces only") << QByteArray("   \n ");
}

void TestRtfReader::refused()
{
    QFETCH(QByteArray, data);
    QTextDocument doc;
    // The document is filled first so the test can show that a refused read leaves its content
    // untouched and still gives a non-empty reason.
    doc.setPlainText("previous");
    const TResult r = RtfReader::read(data, doc);
    QVERIFY(!r.ok());
    QVERIFY(!r.reason().isEmpty());
    QCOMPARE(doc.toPlainText(), QStringLiteral("previous"));
}

// Only white space may come before the "{\rtf" opening. \v and \f count as white space; any other
// byte, even NUL, does not, and a header cut short before "rtf" is complete is refused.
void TestRtfReader::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("header") << QByteArray("{\\rtf1 a}") << true;
    QTest::newRow("white space around") << QByteArray(" \t\r\n\v\f{\\rtf1 a}\r\n") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("white space only") << QByteArray(" \r\n") << false;
    QTest::newRow("text before") << QByteArray("x{\\rtf1 a}") << false;
    // The length 10 is passed because the literal begins with a NUL. Without it the array would
    // stop at that NUL and be empty.
    QTest::newRow("NUL before") << QByteArray("\0{\\rtf1 a}", 10) << false;
    QTest::newRow("header cut short") << QByteArray("  {\\rt") << false;
}

void TestRtfReader::looksLikeRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    QCOMPARE(RtfReader::looksLikeRtf(data), rtf);
}

// Damaged files that must still read: stray bytes before or after the group, an extra closing
// brace, groups left open, and a group without \rtf1. Each row must succeed and report at least
// one warning.
void TestRtfReader::recovered_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("junk before header") << QByteArray("/{\\rtf1 Hello}") << "Hello";
    QTest::newRow("trailing junk") << QByteArray("{\\rtf1 Hello}-") << "Hello";
    QTest::newRow("extra brace") << QByteArray("{\\rtf1 Hello}\n}") << "Hello";
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 {\\b Hello") << "Hello";
    QTest::newRow("no rtf word") << QByteArray("{\\ansi Hello}") << "Hello";
}

void TestRtfReader::recovered()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QTextDocument doc;
    const TResult r = RtfReader::read(data, doc);
    QVERIFY(r.ok());
    QVERIFY(!r.warnings().isEmpty());
    QCOMPARE(doc.toPlainText(), expected);
}

// Colour and font tables hold what a document can use; past that the rest is left
// out with a warning, and the entries before still colour and name the text.
void TestRtfReader::tablesAreBounded_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("warning");
    // 40000 extra entries push the colour table past the 32768 limit that the warning names. \cf1
    // points at the red entry, which comes before the cut and must still colour the text.
    QTest::newRow("colours") << "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;"
            + QByteArray("\\red1;").repeated(40000) + "}{\\cf1 red}}"
                             << "colour table has more than 32768";
    // Fonts 1 to 39999 follow font 0, so the table is cut past 32768 entries. The text uses \f0,
    // which comes first and must keep its name.
    QByteArray fonts = "{\\rtf1{\\fonttbl{\\f0 Arial;}";
    for (int i = 1; i < 40000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F;}";
    QTest::newRow("fonts") << fonts + "}{\\f0 red}}"
                           << "font table has more than 32768";
}

void TestRtfReader::tablesAreBounded()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, warning);
    QTextDocument doc;
    const TResult r = RtfReader::read(data, doc);
    QVERIFY(r.ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("red"));
    // Warnings are joined into one string for the search. On failure the message lists them
    // separated by '|'.
    QVERIFY2(r.warnings().join(u' ').contains(warning), qPrintable(r.warnings().join(u'|')));
    QTextCursor inside(&doc);
    inside.setPosition(1); // after the "r"
    const QTextCharFormat f = inside.charFormat();
    // The row is told apart by its warning text: colour rows check the foreground, and font rows
    // check the first family.
    if (warning.startsWith(QLatin1String("colour")))
        QCOMPARE(f.foreground().color(), QColor(Qt::red));
    else
        QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
}

void TestRtfReader::deepNesting()
{
    // A million nested groups surround the text. The read must still succeed and keep "deep",
    // followed by the text after all the groups close.
    const int depth = 1000000;
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(depth, '{');
    rtf += "\\b deep";
    rtf += QByteArray(depth, '}');
    rtf += " after}";
    QTextDocument doc;
    const TResult r = RtfReader::read(rtf, doc);
    QVERIFY(r.ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("deep after"));
}

void TestRtfReader::hugeBin()
{
    QTextDocument doc;
    // \bin claims two billion bytes, far more than remain. The read must still succeed with only
    // "a", since "xyz" falls inside the claimed data.
    const TResult r = RtfReader::read("{\\rtf1 a\\bin2000000000 xyz}", doc);
    QVERIFY(r.ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("a"));
    // A negative code page must not fail the read, and \'e9 must still come out as é. This second
    // read also replaces the first document's content.
    QVERIFY(RtfReader::read("{\\rtf1\\ansicpg-5 \\'e9}", doc).ok());
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("é"));
}

void TestRtfReader::hyperlink()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read("{\\rtf1 go {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}"
                            "{\\fldrslt{\\ul here}}} now}",
        doc)
                .ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("go here now"));
    QTextCursor c(&doc);
    // In "go here now" the cursor at 5 reads index 4, inside "here", while 3 and 8 read the spaces
    // on either side.
    c.setPosition(3); // the space before the link
    QVERIFY(!c.charFormat().isAnchor());
    c.setPosition(5);
    QVERIFY(c.charFormat().isAnchor());
    QCOMPARE(c.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
    c.setPosition(8); // the space after it
    QVERIFY(!c.charFormat().isAnchor());

    // and back through the writer
    QTextDocument again;
    // write(doc) with no range returns the whole document as bytes. In the copy, position 6 reads
    // the "r" of "here", which must keep the link.
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    QTextCursor d(&again);
    d.setPosition(6);
    QCOMPARE(d.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
}

void TestRtfReader::roundTrip_data()
{
    // Each row is read, written and read back, and compareDocuments checks that both reads agree.
    // Every control word here must therefore survive the writer.
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("formats") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
        "\\pard\\qr\\li720\\fi-200\\sb100\\sa50\\sl-280\\slmult0\\keepn\\s3\\tqc\\tx1440 "
        "{\\b\\i\\ul\\cf1 bold}{\\f1\\fs30\\strike\\highlight2 \\'cf\\u1234?}{\\super x}{\\sub y}"
        "{\\v hid}{\\protect pro}{\\disabled dis}{\\kerning24 k}{\\expndtw40 e}{\\scaps s}\\par"
        "\\pard\\qj\\sl360\\slmult1 second\\tab t\\line l \\{\\}\\\\ \\~\\-\\_\\page "
        "third\\par\\par }");
    QTest::newRow("unicode") << QByteArray("{\\rtf1\\uc1 \\u-10179?\\u-8694? \\u8364? \\u20013?}");
}

// Compares the second document b with the first a: the text, the block count, then for each paired
// block the horizontal alignment, a fixed set of block properties and the tab count, and finally a
// fixed set of character properties at every character. A failing QCOMPARE returns from this
// helper only; the calling test still goes on and is marked failed.
static void compareDocuments(const QTextDocument &a, const QTextDocument &b)
{
    QCOMPARE(b.toPlainText(), a.toPlainText());
    QCOMPARE(b.blockCount(), a.blockCount());
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid();
         x = x.next(), y = y.next()) {
        QTextBlockFormat fx = x.blockFormat(), fy = y.blockFormat();
        QCOMPARE(
            fy.alignment() & Qt::AlignHorizontal_Mask, fx.alignment() & Qt::AlignHorizontal_Mask);
        for (int p : { int(QTextFormat::TextIndent), int(QTextFormat::BlockLeftMargin),
                 int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockBottomMargin),
                 int(RichTextProperty::LineSpacingRule), int(RichTextProperty::LineSpacingAmount),
                 int(RichTextProperty::KeepWithNext), int(RichTextProperty::StyleNumber),
                 int(QTextFormat::PageBreakPolicy) })
            QCOMPARE(fy.property(p), fx.property(p));
        QCOMPARE(fy.tabPositions().size(), fx.tabPositions().size());
        // x.length() counts the block's closing separator, hence the -1. The cursor sits at pos +
        // 1 so that charFormat() reports the character at pos, and b is probed at the same offset
        // from its block's start.
        for (int pos = x.position(); pos < x.position() + x.length() - 1; ++pos) {
            QTextCursor cx(const_cast<QTextDocument *>(&a)), cy(const_cast<QTextDocument *>(&b));
            cx.setPosition(pos + 1);
            cy.setPosition(pos + 1 - x.position() + y.position());
            const QTextCharFormat gx = cx.charFormat(), gy = cy.charFormat();
            // Font families and charset are compared only where the first document sets them.
            // Every other property is compared even when unset, so an unset property in a must
            // also be unset in b.
            for (int p : { int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                     int(QTextFormat::TextUnderlineStyle), int(QTextFormat::FontStrikeOut),
                     int(QTextFormat::FontPointSize), int(QTextFormat::FontFamilies),
                     int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush),
                     int(QTextFormat::TextVerticalAlignment), int(QTextFormat::FontCapitalization),
                     int(RichTextProperty::Hidden), int(RichTextProperty::Protected),
                     int(RichTextProperty::Disabled), int(RichTextProperty::Charset),
                     int(RichTextProperty::KerningThreshold), int(RichTextProperty::Spacing) })
                if (gx.hasProperty(p)
                    || (p != int(QTextFormat::FontFamilies) && p != int(RichTextProperty::Charset)))
                    QCOMPARE(gy.property(p), gx.property(p));
        }
    }
}

void TestRtfReader::roundTrip()
{
    QFETCH(QByteArray, rtf);
    QTextDocument first;
    QVERIFY(RtfReader::read(rtf, first).ok());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Uses the device overload, which writes into the buffer and reports success. The output must
    // then begin with the fixed header before it is read back.
    QVERIFY(RtfWriter::write(first, buffer));
    const QByteArray written = buffer.data();
    QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QTextDocument second;
    QVERIFY(RtfReader::read(written, second).ok());
    compareDocuments(first, second);
}

void TestRtfReader::pageSetup()
{
    // the file's paper, margins and orientation come through a save; a copy of
    // part of the text and a paste carry none of them
    QTextDocument doc;
    // Page sizes and margins stay in twips: TDocumentPageSetup must report the same numbers the
    // file gave, plus the landscape flag.
    QVERIFY(RtfReader::read("{\\rtf1\\paperw16838\\paperh11906\\margl1701\\margr1702"
                            "\\margt567\\margb1134\\landscape\\pard text\\par}",
        doc)
                .ok());
    const TDocumentPageSetup page = TDocumentPageSetup::of(doc);
    QCOMPARE(page.paperWidth, 16838);
    QCOMPARE(page.paperHeight, 11906);
    QCOMPARE(page.marginLeft, 1701);
    QCOMPARE(page.marginRight, 1702);
    QCOMPARE(page.marginTop, 567);
    QCOMPARE(page.marginBottom, 1134);
    QVERIFY(page.landscape);
    const QByteArray written = RtfWriter::write(doc);
    for (const char *word : { "\\paperw16838", "\\paperh11906", "\\margl1701", "\\margr1702",
             "\\margt567", "\\margb1134", "\\landscape" })
        QVERIFY2(written.contains(word), word);
    QTextDocument again;
    QVERIFY(RtfReader::read(written, again).ok());
    QVERIFY(TDocumentPageSetup::of(again) == page);
    // Writing only the range 0 to 2, a part of the text, leaves every page word out.
    QVERIFY(!RtfWriter::write(doc, 0, 2).contains("\\paperw"));

    QTextCursor cursor(&again);
    // Inserting at a cursor doesn't change the target document's page setup, even when the pasted
    // RTF names paper and margins.
    QVERIFY(RtfReader::insert("{\\rtf1\\paperw100\\margl5 pasted}", cursor).ok());
    QVERIFY(TDocumentPageSetup::of(again) == page);
    // a file that names no page leaves none behind from the one before
    QVERIFY(RtfReader::read("{\\rtf1 plain}", again).ok());
    QVERIFY(TDocumentPageSetup::of(again).isEmpty());
    QVERIFY(!RtfWriter::write(again).contains("\\marg"));
}

void TestRtfReader::insertAndRange()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("one two"));
    QTextCursor c(&doc);
    // Positions 4 to 7 select "two". insert replaces the selection with a bold "2", giving "one
    // 2", and the cursor at 5 then reads that "2".
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    QVERIFY(RtfReader::insert("{\\rtf1 {\\b 2}}", c).ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("one 2"));
    c.setPosition(5);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    // A refused insert leaves the text as it was.
    QVERIFY(!RtfReader::insert("not rtf", c).ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("one 2"));

    QTextDocument two;
    two.setPlainText(QStringLiteral("alpha\nbeta gamma"));
    QTextDocument part;
    // write(two, 2, 10) exports positions 2 up to 10 of "alpha\nbeta gamma": "pha", the paragraph
    // break, and "beta".
    QVERIFY(RtfReader::read(RtfWriter::write(two, 2, 10), part).ok());
    QCOMPARE(part.toPlainText(), QStringLiteral("pha\nbeta"));
}

void TestRtfReader::bullets()
{
    // Old-style bullet paragraphs marked by \pntext must form one QTextList holding both items.
    // \pard ends the list, so "three" belongs to none, and the writer must keep that shape.
    const QByteArray rtf = "{\\rtf1 {\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}one\\par"
                           "{\\pntext\\'b7\\tab}two\\par\\pard three\\par}";
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QCOMPARE(doc.toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QTextList *list = doc.begin().textList();
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QVERIFY(doc.begin().next().textList() == list);
    QVERIFY(!doc.lastBlock().textList());

    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QVERIFY(again.begin().textList());
    QCOMPARE(again.begin().textList()->count(), 2);
    QVERIFY(!again.lastBlock().textList());
}

// Each paragraph as its text, with its list label ("#1.", "#a." or "#*" for
// a bullet) and, below the first level, the level ("@2").
static QString listing(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString item = b.text();
        if (QTextList *l = b.textList()) {
            const bool bullet = l->format().style() == QTextListFormat::ListDisc;
            item += QLatin1Char('#') + (bullet ? QStringLiteral("*") : l->itemText(b));
            // The list format's indent is used as the level, 1 for the first, so only deeper
            // levels are shown.
            if (l->format().indent() > 1) item += QStringLiteral("@%1").arg(l->format().indent());
        }
        out << item;
    }
    return out.join(QLatin1Char('|'));
}

void TestRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // As the rows expect, list 100 numbers its first level and letters its second, list 200 shows
    // bullets, and list 300 shows no number. The override table maps \ls1, \ls2 and \ls3 to them,
    // with \listid placed before or after \ls.
    const QByteArray table
        = "{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc0\\levelstartat1{"
          "\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
          "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid100}"
          "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 "
          "?;}{\\levelnumbers;}}\\listid200}"
          "{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid300}}"
          "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
          "{\\listoverride\\listoverridecount0\\ls2\\listid200}{\\listoverride\\listid300\\ls3}}";
    // Numbering goes on across a plain paragraph: the later \ls1 item is "3." in the same list.
    QTest::newRow("numbers go on after other text") << "{\\rtf1" + table
            + "{\\listtext 1.\\tab}\\ls1 one\\par{\\listtext 2.\\tab}two\\par\\pard plain\\par"
              "\\ls1{\\listtext 3.\\tab}three\\par}"
                                                    << "one#1.|two#2.|plain|three#3.";
    QTest::newRow("second level letters") << "{\\rtf1" + table
            + "\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par\\pard\\ls1\\ilvl1 sub\\par}"
                                          << "one#1.|sub#a.@2|sub#b.@2";
    QTest::newRow("bullets") << "{\\rtf1" + table + "\\ls2 a\\par b\\par}"
                             << "a#*|b#*";
    // A level with no number format gives a paragraph that is in no list.
    QTest::newRow("no number format") << "{\\rtf1" + table + "\\ls3 a\\par}"
                                      << "a";
    // \ls with no list table at all still makes a list, shown with bullets.
    QTest::newRow("no list table") << QByteArray("{\\rtf1 \\ls5 a\\par}") << "a#*";
    // Old \pn paragraphs: \pndec numbers count on over two paragraphs, and \pnlvlblt after \pard
    // gives a bullet.
    QTest::newRow("old-style numbers") << QByteArray(
        "{\\rtf1 {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
        "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par"
        "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}dot\\par}")
                                       << "one#1.|two#2.|dot#*";
    QTest::newRow("list in a table cell")
        << "{\\rtf1" + table + "\\trowd\\cellx2000\\pard\\intbl\\ls1 x\\par y\\cell\\row\\pard}"
        << "x#1.|y#2.|";
}

void TestRtfReader::lists()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QString got = listing(doc);
    // Object replacement characters are taken out so that only words, labels and levels remain to
    // compare.
    got.remove(QChar(QChar::ObjectReplacementCharacter));
    // the table's cell boundaries are no paragraphs of their own here
    QCOMPARE(got.replace(QStringLiteral("||"), QStringLiteral("|"))
                 .remove(QRegularExpression(QStringLiteral("^\\|"))),
        expected);
    // written with a list table that Word and LibreOffice read, and read back the same
    const QByteArray written = RtfWriter::write(doc);
    // The list-table checks apply only to rows that expect a label. The written file must then
    // carry a list table, \ls1 at level 0, and \pntext labels.
    if (expected.contains(QLatin1Char('#'))) {
        QVERIFY(written.contains("{\\*\\listtable"));
        QVERIFY(written.contains("\\ls1\\ilvl0"));
        QVERIFY(written.contains("{\\pntext "));
    }
    QTextDocument again;
    QVERIFY(RtfReader::read(written, again).ok());
    QCOMPARE(listing(again), listing(doc));
}

// In each row the last paragraph with text must keep \fi-360 and \li720, which are -18 and 36
// points. A row whose value ends in ".rtf" names a corpus file to read instead.
void TestRtfReader::lastParagraphKeepsItsFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Word ends a list with the last item's \\par in a group of its own
    QTest::newRow("par after the item's group")
        << QByteArray("{\\rtf1\\pard\\qc\\fi-360\\li720\\ls1 {one\\par two}{\\f0 \\par }}")
        << "two";
    QTest::newRow("no par at the end")
        << QByteArray("{\\rtf1\\pard\\qc\\fi-360\\li720 one\\par two}") << "two";
    QTest::newRow("no par in a group")
        << QByteArray("{\\rtf1\\pard\\qc\\fi-360\\li720 {two}}") << "two";
    QTest::newRow("corpus list") << QByteArray(TESSARY_CORPUS_DIR "/rtf/rtfpipe__ListWord.rtf")
                                 << "List 2";
}

void TestRtfReader::lastParagraphKeepsItsFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    // A value ending in ".rtf" is a file path, and the file's bytes replace it before reading.
    if (rtf.endsWith(".rtf")) {
        QFile file(QString::fromLocal8Bit(rtf));
        QVERIFY(file.open(QIODevice::ReadOnly));
        rtf = file.readAll();
    }
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc).ok());
    QTextBlock last = doc.lastBlock();
    // Trailing empty blocks are skipped so the checks fall on the last paragraph that has text.
    while (last.isValid() && last.text().isEmpty())
        last = last.previous();
    QCOMPARE(last.text(), text);
    const QTextBlockFormat f = last.blockFormat();
    QCOMPARE(f.leftMargin(), 36.0);
    QCOMPARE(f.textIndent(), -18.0);
    // The paragraph before it, if there is one, must keep the left margin too.
    if (last.previous().isValid()) QCOMPARE(last.previous().blockFormat().leftMargin(), 36.0);
    // The centring is checked only for the inline rows. The corpus file contains "List 2" and is
    // excluded from this check.
    if (!rtf.contains("List 2")) QVERIFY(f.alignment() & Qt::AlignHCenter);
}

void TestRtfReader::beginning_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("expected"); // the beginning's text; empty: all of it
    QTest::addColumn<int>("tables");
    // Asking for one character ends the beginning at the end of the first paragraph.
    QTest::newRow("first paragraph") << 1 << "First paragraph." << 0;
    // A table is never cut: the beginning ends after it.
    QTest::newRow("inside the table") << 20 << "First paragraph.\nA\nB\nC\nD\nAfter." << 1;
    // A limit past the end returns the whole document and sets complete to true.
    QTest::newRow("the whole") << 100000 << QString() << 1;
}

// A long document's beginning is read alone: it ends at a paragraph's end outside
// tables and is the beginning of the whole, in text and in format.
void TestRtfReader::beginning()
{
    QFETCH(int, characters);
    QFETCH(QString, expected);
    QFETCH(int, tables);
    const QByteArray rtf = "{\\rtf1\\ansi\\paperw11906\\paperh16838 {\\b First} paragraph.\\par "
                           "\\trowd\\cellx2000\\cellx4000 A\\cell B\\cell\\row "
                           "\\trowd\\cellx2000\\cellx4000 C\\cell D\\cell\\row "
                           "After.\\par Last\\par}";
    QTextDocument whole;
    // The full read is the reference for the "the whole" row. TResult is checked here through its
    // conversion to bool.
    QVERIFY(RtfReader::read(rtf, whole));
    QTextDocument doc;
    bool complete = false;
    const TResult r = RtfReader::readBeginning(rtf, doc, characters, &complete);
    QVERIFY(r);
    QVERIFY(r.warnings().isEmpty());
    // complete must be true exactly when the rows mark the whole document with an empty expected
    // text.
    QCOMPARE(complete, expected.isEmpty());
    QCOMPARE(doc.toPlainText(), expected.isEmpty() ? whole.toPlainText() : expected);
    // Each table is a child frame of the root, so the count shows whether the table was kept whole
    // or left out.
    QCOMPARE(int(doc.rootFrame()->childFrames().size()), tables);
    // The first fragment keeps the bold of "First", and the paper width is read even when only a
    // beginning is read.
    QVERIFY(doc.begin().begin().fragment().charFormat().fontWeight() == QFont::Bold);
    QCOMPARE(TDocumentPageSetup::of(doc).paperWidth, 11906);
}

// Adds one row per .rtf file in the corpus folder, sorted by name. The slot fails at once if the
// folder holds none.
void TestRtfReader::corpus_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(TESSARY_CORPUS_DIR "/rtf"));
    const QStringList files = dir.entryList({ QStringLiteral("*.rtf") }, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestRtfReader::corpus()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    // Reads through the QFile device overload. A refused read is accepted only for an empty file;
    // every other file must read, leak neither skipped \bin data nor font-table text, and keep its
    // text through the writer.
    const TResult r = RtfReader::read(file, doc);
    if (!r.ok()) {
        QVERIFY(!r.reason().isEmpty());
        QVERIFY(file.size() == 0);
        return;
    }
    const QString text = doc.toPlainText();
    QVERIFY2(!text.contains(QLatin1String("MUST NOT IMPORT")), "skipped \\bin data leaked");
    QVERIFY2(!text.contains(QLatin1String("Times New Roman;")), "the font table leaked");
    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    QCOMPARE(again.toPlainText(), text);
}

namespace {
// Counts gathered from a document: one comparable byte string per image character, the table
// shapes, the total row count, and the number of distinct lists.
struct Content {
    QList<QByteArray> pictures; // kept bytes, or the image's size when none are kept
    QStringList tables; // "rows x columns", nested ones with a leading "n"
    int rows = 0;
    int lists = 0;
};

// Walks child frames recursively. depth counts the tables above, so a table inside another gets an
// "n" prefix, while a plain frame passes its depth on unchanged. Rows of nested tables add to the
// same total: a 2x3 table holding a 1x1 table gives "2x3", "n1x1" and 3 rows.
void tablesOf(QTextFrame *frame, int depth, Content &c)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child)) {
            c.tables
                << QStringLiteral("%1%2x%3").arg(depth ? "n" : "").arg(t->rows()).arg(t->columns());
            c.rows += t->rows();
            tablesOf(child, depth + 1, c);
        } else {
            tablesOf(child, depth, c);
        }
    }
}

// Lists are collected by pointer into a set, so each QTextList counts once however many blocks use
// it. An image fragment of length n covers n image characters of the same format, so it adds n
// entries.
Content contentOf(const QTextDocument &doc)
{
    Content c;
    QSet<QTextList *> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.textList()) lists.insert(b.textList());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            QByteArray kept = RtfPicture::keptBytes(doc, f.toImageFormat());
            // When keptBytes is empty, the image's width and height, such as "120x80", form the
            // entry, so such pictures can still be compared after the round trip.
            if (kept.isEmpty())
                kept = QByteArray::number(f.toImageFormat().width()) + "x"
                    + QByteArray::number(f.toImageFormat().height());
            for (int i = 0; i < it.fragment().length(); ++i)
                c.pictures << kept;
        }
    }
    c.lists = int(lists.size());
    tablesOf(doc.rootFrame(), 0, c);
    return c;
}
} // namespace

// What the corpus files hold, counted in the files: pictures of the body
// (not those of headers, nor a shape's fallback picture), tables with the
// rows of their \row and \nestrow, nested tables, lists.
void TestRtfReader::corpusContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("nested");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lists");
    QTest::newRow("Issue33") << "rtfpipe__Issue33" << 5 << 18 << 0 << 37 << 0;
    QTest::newRow("Issue37") << "rtfpipe__Issue37" << 2 << 0 << 0 << 0 << 0;
    QTest::newRow("Issue39 picture in header") << "rtfpipe__Issue39" << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("Issue46 shapes") << "rtfpipe__Issue46" << 2 << 1 << 0 << 8 << 5;
    QTest::newRow("object picture") << "rtfpipe__PictureObjectEmbed2" << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("images from strings")
        << "rtfpipe__phprtflite_image_from_strings" << 7 << 2 << 0 << 7 << 0;
    QTest::newRow("images") << "rtfpipe__phprtflite_images" << 11 << 2 << 0 << 8 << 0;
    QTest::newRow("Issue51 nested")
        << "rtfpipe__Issue51" << 0 << 32 << 8 << 82 + 56 << 0; // one more \\row is in a header
    QTest::newRow("Issue34 nested") << "rtfpipe__Issue34" << 0 << 3 << 2 << 2 + 3 << 0;
    QTest::newRow("nested report") << "rtfpipe__nested_table_report" << 0 << 2 << 1 << 7 + 2 << 0;
    QTest::newRow("nested tables")
        << "rtfpipe__phprtflite_nested_tables" << 0 << 5 << 4 << 1 + 5 << 0;
    QTest::newRow("merged cells") << "rtfpipe__merged_cells" << 0 << 1 << 0 << 5 << 0;
    QTest::newRow("tables from web")
        << "rtfpipe__rtf2xml_tables_from_web1" << 0 << 14 << 0 << 213 << 0;
    QTest::newRow("table with header")
        << "rtfpipe__rtf2xml_table_with_header" << 0 << 1 << 0 << 77 << 0;
    QTest::newRow("table in header")
        << "rtfpipe__phprtflite_table_in_header" << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("Issue23") << "rtfpipe__Issue23" << 0 << 2 << 0 << 22 << 0;
    QTest::newRow("list word") << "rtfpipe__ListWord" << 0 << 0 << 0 << 0 << 2;
    QTest::newRow("list google") << "rtfpipe__ListGoogle" << 0 << 0 << 0 << 0 << 2;
    QTest::newRow("outline list") << "rtfpipe__rtf2xml_outline_list" << 0 << 0 << 0 << 0 << 3;
    QTest::newRow("list in table") << "rtfpipe__rtf2xml_list_in_table" << 0 << 1 << 0 << 2 << 2;
}

void TestRtfReader::corpusContent()
{
    QFETCH(QString, file);
    QFETCH(int, pictures);
    QFETCH(int, tables);
    QFETCH(int, nested);
    QFETCH(int, rows);
    QFETCH(int, lists);
    QFile f(QStringLiteral(TESSARY_CORPUS_DIR "/rtf/") + file + QStringLiteral(".rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    // Checks the counts against the row, then the round trip: the text, the picture list byte for
    // byte and in order, the table shapes in frame order, and the list count. The total row count
    // isn't compared after the round trip.
    QVERIFY(RtfReader::read(f.readAll(), doc).ok());
    const Content c = contentOf(doc);
    QCOMPARE(c.pictures.size(), pictures);
    QCOMPARE(c.tables.size(), tables);
    QCOMPARE(int(c.tables.filter(QRegularExpression(QStringLiteral("^n"))).size()), nested);
    QCOMPARE(c.rows, rows);
    QCOMPARE(c.lists, lists);
    // saved and opened again: the same text, the pictures byte for byte, the same table shapes
    QTextDocument again;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), again).ok());
    const Content d = contentOf(again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(d.pictures, c.pictures);
    QCOMPARE(d.tables, c.tables);
    QCOMPARE(d.lists, c.lists);
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
