/*
 * Tests the formatting helpers of TFormatRules with Qt Test data-driven cases. The helpers cover
 * word and character counting, the right-aligned count text, case conversion limited to Latin-1,
 * indent stepping limits, 1.5 line spacing in twips, and the statistics and shortcut help texts.
 * Each *_data slot builds a table of rows, and its paired slot is run once per row, fetching
 * values by column name. The names and types in addColumn must therefore match the QFETCH calls
 * exactly. The QTest::toString specialisation lets QCOMPARE print two WordCount values when they
 * differ.
 */
#include "tformatrules.h"

#include <QtTest>

namespace QTest {
// QCOMPARE calls this specialisation to print a mismatch of the user type. It returns a qstrdup'd
// buffer that Qt Test frees, so { 2, 19 } prints as "words 2 characters 19".
template <> char *toString(const TFormatRules::WordCount &count)
{
    return qstrdup(QByteArray("words ") + QByteArray::number(count.words) + " characters "
        + QByteArray::number(count.characters));
}
} // namespace QTest

class TestTFormatRules : public QObject {
    Q_OBJECT
private slots:
    // In these rows a line break counts as two characters, whether it is LF alone or CR LF. So
    // "ab\ncd" and "ab\r\ncd" both give 4 letters + 2 = 6, and "\n\n" gives 4 with no words.
    void countWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("characters");
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("hyphen joins, brackets separate")
            << QStringLiteral("well-known (really)") << 2 << 19;
        QTest::newRow("two lines with LF") << QStringLiteral("ab\ncd") << 2 << 6;
        QTest::newRow("two lines with CR LF") << QStringLiteral("ab\r\ncd") << 2 << 6;
        // The 17 delimiters are all counted as characters but start no word.
        QTest::newRow("only delimiters") << QStringLiteral(" !#$%()*,./:;?@\\^") << 0 << 17;
        QTest::newRow("word characters join")
            << QStringLiteral("a&b'c+d-e<f=g>h[i]j_k\"l") << 1 << 23;
        QTest::newRow("digits are words") << QStringLiteral("3 apples, 42") << 3 << 12;
        // The tab and the control code U+0001 each split words, so a, b and c are three words over
        // 5 characters.
        QTest::newRow("tab and control codes separate") << QStringLiteral("a\tb\x01"
                                                                          "c")
                                                        << 3 << 5;
        QTest::newRow("leading and trailing delimiters") << QStringLiteral("  hi  ") << 1 << 6;
        QTest::newRow("accented letters") << QStringLiteral("école straße") << 2 << 12;
        // U+1F600 is two UTF-16 units but is counted as one character, and as a word of its own:
        // 'a', space and the pair give 3.
        QTest::newRow("surrogate pair is one character")
            << QStringLiteral("a \U0001F600") << 2 << 3;
        QTest::newRow("empty paragraphs") << QStringLiteral("\n\n") << 0 << 4;
        // The expected 6 is 'a' (1), U+2028 (2), 'b' (1), then CR with U+2029 (2). A paragraph
        // separator right after CR is not counted as a second break.
        QTest::newRow("line and paragraph separators, one after CR")
            << QStringLiteral("a\u2028b\r\u2029") << 2 << 6;
        QTest::newRow("lone low surrogate is a character")
            << (QString(QChar(0xDC00)) + QStringLiteral(" x")) << 2 << 3;
    }
    void countWords()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        QFETCH(int, characters);
        const TFormatRules::WordCount expected { words, characters };
        QCOMPARE(TFormatRules::CountWords(text), expected);
    }

    void wordCountTextIsRightAligned()
    {
        // Each number follows one space and is right-aligned in three columns. So 0 gets two pad
        // spaces, while 1234 widens the field without being cut.
        QCOMPARE(
            TFormatRules::WordCountText({ 0, 0 }), QStringLiteral("Words:   0   Characters:   0"));
        QCOMPARE(TFormatRules::WordCountText({ 2, 1234 }),
            QStringLiteral("Words:   2   Characters: 1234"));
    }

    void caseConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        // Conversion is limited to part of Latin-1: ß has no single capital and stays.
        QTest::newRow("sharp s has no capital")
            << QStringLiteral("straße") << QStringLiteral("STRAßE") << QStringLiteral("straße");
        QTest::newRow("accented capitals")
            << QStringLiteral("ÉCOLE") << QStringLiteral("ÉCOLE") << QStringLiteral("école");
        // Upper-casing stops short of þ and ÿ, and lower-casing leaves Þ. The letters from à to ý
        // and from À to Ý do change.
        QTest::newRow("latin-1 range ends")
            << QStringLiteral("àýþÿ ÀÝÞ") << QStringLiteral("ÀÝþÿ ÀÝÞ")
            << QStringLiteral("àýþÿ àýÞ");
        // × and ÷ sit among the Latin-1 letters but are signs, so neither conversion touches them.
        QTest::newRow("signs stay signs")
            << QStringLiteral("2×3÷1") << QStringLiteral("2×3÷1") << QStringLiteral("2×3÷1");
        QTest::newRow("outside latin-1 unchanged")
            << QStringLiteral("Ωω ĉ") << QStringLiteral("Ωω ĉ") << QStringLiteral("Ωω ĉ");
        QTest::newRow("ascii") << QStringLiteral("Mixed Case 42!")
                               << QStringLiteral("MIXED CASE 42!")
                               << QStringLiteral("mixed case 42!");
    }
    void caseConversion()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QCOMPARE(TFormatRules::AllCaps(text), upper);
        QCOMPARE(TFormatRules::SmallCaps(text), lower);
    }

    void indentSteps_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("hanging");
        QTest::addColumn<int>("reached");
        QTest::addColumn<int>("refusedAt");
        // The limit test runs before the step, so the last step goes past 400 / 300.
        QTest::newRow("start indent") << 22 << false << 420 << 22;
        QTest::newRow("hanging indent") << 17 << true << 320 << 17;
    }
    void indentSteps()
    {
        QFETCH(int, steps);
        QFETCH(bool, hanging);
        QFETCH(int, reached);
        QFETCH(int, refusedAt);
        // refused keeps the number of the step that returned an empty optional, and stays 0 if
        // none did.
        int value = 0;
        int refused = 0;
        for (int i = 1; i <= steps; ++i) {
            const std::optional<int> next = hanging ? TFormatRules::IncreaseHangingIndent(value)
                                                    : TFormatRules::IncreaseIndent(value);
            if (!next) {
                refused = i;
                break;
            }
            value = *next;
        }
        QCOMPARE(value, reached);
        QCOMPARE(refused, refusedAt);
        QVERIFY(!TFormatRules::DecreaseIndent(0));
        QVERIFY(!TFormatRules::DecreaseHangingIndent(0));
        // An empty optional is returned at 0. One decrease from 20 lands on 0, so each step is 20,
        // as 21 steps × 20 = 420.
        QCOMPARE(TFormatRules::DecreaseIndent(20).value_or(-1), 0);
    }

    void oneAndHalfSpacing()
    {
        // 12 points × 1.5 = 18 points = 360 twips, at 20 twips per point.
        QCOMPARE(TFormatRules::OneAndHalfSpacingTwips(12), 360);
        QCOMPARE(TFormatRules::OneAndHalfSpacingTwips(11), 340); // 16.5 rounds to 17 points
    }

    void statistics()
    {
        const QDateTime now(QDate(2026, 3, 4), QTime(0, 5, 10));
        const QDateTime opened(QDate(2026, 3, 3), QTime(23, 50, 0));
        const QString text = TFormatRules::StatisticsText(now, opened, QStringLiteral("hh:mm:ss"));
        // Lines are joined with CR LF. The odd lines are blank separators, so the seven lines hold
        // four entries.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[0].startsWith(QStringLiteral("Curent Date: ")));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("Current Time: 00:05:10"));
        QCOMPARE(lines[4], QStringLiteral("Document Start Time: 23:50:00"));
        // Open over midnight: the time really elapsed, not the difference of two clock times.
        QCOMPARE(lines[6], QStringLiteral("Document Open Time: 00:15:10"));
        // 26 × 3600 + 61 seconds is shown as 26:01:01, because hours do not wrap at 24.
        QCOMPARE(TFormatRules::ElapsedText(opened, opened.addSecs(26 * 3600 + 61)),
            QStringLiteral("26:01:01"));
    }

    void shortcutHelp()
    {
        // The help text uses CR LF between its 41 lines.
        const QStringList lines = TFormatRules::ShortcutHelpText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), QStringLiteral("Short-Cut keys for the Editor."));
        QCOMPARE(lines.last(), QStringLiteral("Ctrl + Alt + T   -   Insert String Table"));
        QCOMPARE(lines.size(), 41);
    }
};

// The helpers need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTFormatRules)
#include "tst_tformatrules.moc"
