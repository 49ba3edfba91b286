/*
 * Checks that TWordCounter's running count of words and characters stays equal to a full recount
 * of every paragraph while a QTextDocument is edited, undone and redone, replaced wholesale, or
 * counted a slice at a time. Each test builds a document, attaches a counter, changes the text
 * through QTextCursor or QTextDocument, and then compares Count() with fullCount(), which walks
 * every block afresh. The data-driven test applies each edit twice at neighbouring paragraphs, so
 * the counter must have brought its state up to date after the first edit.
 */
#include "twordcounter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace QTest {
// Lets QCOMPARE print a WordCount when a comparison fails; QTest frees the returned string with
// delete[], which is why it is copied with qstrdup.
template <> char *toString(const TFormatRules::WordCount &count)
{
    return qstrdup(QByteArray::number(count.words) + " words, "
        + QByteArray::number(count.characters) + " characters");
}
} // namespace QTest

namespace {
/// Every paragraph counted afresh: what the counter must always equal.
TFormatRules::WordCount fullCount(const QTextDocument &document)
{
    TFormatRules::WordCount total;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const TFormatRules::WordCount part = TFormatRules::CountWords(block.text());
        total.words += part.words;
        // Each paragraph boundary adds two characters and the last block none: a document of "a b"
        // and "c" counts CountWords of each text plus 2 for its one boundary.
        total.characters += part.characters + (block.next().isValid() ? 2 : 0);
    }
    return total;
}

void fill(QTextDocument &document)
{
    QTextCursor c(&document);
    // Twelve lines ending in a newline and a last line without one give thirteen blocks, numbered
    // 0 to 12, so edits at blocks 5 to 9 have text on both sides.
    for (int i = 0; i < 12; ++i)
        c.insertText(QStringLiteral("Paragraph %1 has several words, some-joined; end.\n").arg(i));
    c.insertText(QStringLiteral("last paragraph"));
}

// With the default column of 3 the cursor falls inside "Paragraph", so an inserted letter gives
// "Parxagraph" and an inserted space gives "Par agraph", one word more.
QTextCursor at(QTextDocument &document, int block, int column = 3)
{
    QTextCursor c(document.findBlockByNumber(block));
    c.setPosition(c.position() + column);
    return c;
}
} // namespace

class TestWordCounter : public QObject {
    Q_OBJECT
private slots:
    // Each private slot is a test; a slot ending in _data fills the rows for the slot of the same
    // name.
    void followsEdits_data();
    void followsEdits();
    void manyChangesAndALoad();
    void countedInSlices();
};

void TestWordCounter::followsEdits_data()
{
    QTest::addColumn<QString>("edit");
    for (const char *edit : { "letter", "space splitting a word", "Enter", "Backspace joining",
             "delete across paragraphs", "paste paragraphs", "undo paste", "undo redo join",
             "delete everything", "replace with plain text", "block format", "table",
             "type at the end", "type at the start" })
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestWordCounter::followsEdits()
{
    QFETCH(QString, edit);
    // Laid out as in the editor: only a document with a layout reports where it changed.
    QTextDocument document;
    (void)document.documentLayout();
    fill(document);
    TWordCounter counter(&document);
    QCOMPARE(counter.Count(), fullCount(document));

    // Each edit twice: a counter that has followed one edit must follow the next.
    for (int round = 0; round < 2; ++round) {
        // Round 0 works at block 5 and round 1 one block further down, near the first edit but not
        // on it.
        QTextCursor c = at(document, 5 + round);
        if (edit == "letter") {
            c.insertText(QStringLiteral("x"));
        } else if (edit == "space splitting a word") {
            c.insertText(QStringLiteral(" "));
        } else if (edit == "Enter") {
            c.insertBlock();
        } else if (edit == "Backspace joining") {
            c.movePosition(QTextCursor::StartOfBlock);
            // At the start of a block, deleting the previous character removes the paragraph
            // separator and joins this paragraph to the one before.
            c.deletePreviousChar();
        } else if (edit == "delete across paragraphs") {
            // Anchored at block 5 (or 6), column 3, and extended to column 10 of block 8 (or 9),
            // the selection takes whole paragraphs and parts of two others.
            c.setPosition(at(document, 8 + round, 10).position(), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else if (edit == "paste paragraphs" || edit == "undo paste") {
            c.insertFragment(QTextDocumentFragment::fromPlainText(
                QStringLiteral("pasted one\npasted two, three\n\nfour")));
            // Undoing restores the text from before the paste, so the counter must take back the
            // pasted paragraphs' words.
            if (edit == "undo paste") document.undo();
        } else if (edit == "undo redo join") {
            c.movePosition(QTextCursor::StartOfBlock);
            c.deletePreviousChar();
            document.undo();
            // Checked between undo and redo so that each direction of the join is followed on its
            // own.
            QCOMPARE(counter.Count(), fullCount(document));
            document.redo();
        } else if (edit == "delete everything") {
            c.select(QTextCursor::Document);
            c.removeSelectedText();
            // Removing everything leaves one empty block; the new text then makes two paragraphs.
            c.insertText(QStringLiteral("new words\nand more"));
        } else if (edit == "replace with plain text") {
            document.setPlainText(QStringLiteral("one two\nthree"));
        } else if (edit == "block format") {
            QTextBlockFormat format;
            format.setIndent(2);
            // Only the block format changes, not the text, so the count must stay as it was.
            c.mergeBlockFormat(format);
        } else if (edit == "table") {
            QTextTable *table = c.insertTable(2, 2);
            table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell words"));
            // A row inserted at index 1 after cell (1,1) is filled moves those words down a row
            // inside the table.
            table->insertRows(1, 1);
        } else if (edit == "type at the end") {
            c.movePosition(QTextCursor::End);
            c.insertText(QStringLiteral(" tail\nnew last"));
        } else if (edit == "type at the start") {
            c.movePosition(QTextCursor::Start);
            c.insertText(QStringLiteral("Head\n"));
        }
        QCOMPARE(counter.Count(), fullCount(document));
    }
}

void TestWordCounter::manyChangesAndALoad()
{
    // More changes than are followed one by one between two counts, then a document
    // replaced by an edit block of single-paragraph insertions: both counted right,
    // also without the layout that reports where a change was.
    QTextDocument document;
    fill(document);
    TWordCounter counter(&document);
    counter.Count();
    QTextCursor c = at(document, 2);
    // i % 7 is zero for i = 0, 7, ..., 196, so 29 of the 200 insertions split a paragraph with "
    // \n" and the other 171 add a letter.
    for (int i = 0; i < 200; ++i)
        c.insertText(i % 7 ? QStringLiteral("a") : QStringLiteral(" \n"));
    QCOMPARE(counter.Count(), fullCount(document));
    // One edit block: the undo below takes back the removal and all fifty insertions in a single
    // step.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    // Fifty lines of "word word\n" give fifty two-word paragraphs and an empty last block.
    for (int i = 0; i < 50; ++i)
        c.insertText(QStringLiteral("word word\n"));
    c.endEditBlock();
    QCOMPARE(counter.Count(), fullCount(document));
    document.undo();
    QCOMPARE(counter.Count(), fullCount(document));
}

void TestWordCounter::countedInSlices()
{
    // A count taken a slice at a time equals one taken at once, also when the document
    // is edited between two slices; afterwards edits are followed as usual.
    QTextDocument document;
    QTextCursor c(&document);
    // 3000 paragraphs plus the empty block after the last newline; the test expects neither of the
    // first two CountSome(0) calls to finish.
    for (int i = 0; i < 3000; ++i)
        c.insertText(QStringLiteral("Paragraph %1 with a few words.\n").arg(i));
    TWordCounter counter(&document);
    // CountSome returns true once the count is complete; false means work remains.
    QVERIFY(!counter.CountSome(0));
    QTextCursor edit = at(document, 1);
    // The edit falls between two slices, in paragraph 1 near the start of the document.
    edit.insertText(QStringLiteral(" more words here "));
    QVERIFY(!counter.CountSome(0));
    // Slices until the count completes; the finished count must then include the edit.
    while (!counter.CountSome(0)) { }
    QCOMPARE(counter.Count(), fullCount(document));
    // Splitting paragraph 2000 after the sliced count has finished checks that the counter follows
    // single edits again.
    at(document, 2000).insertText(QStringLiteral("and two\nparagraphs "));
    QCOMPARE(counter.Count(), fullCount(document));
}

// QTEST_MAIN provides main(), which creates the application object and runs every private slot as
// a test.
QTEST_MAIN(TestWordCounter)
#include "tst_wordcounter.moc"
