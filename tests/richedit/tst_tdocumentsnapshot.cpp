/*
 * Checks TDocumentSnapshot, which copies a live QTextDocument in pieces over repeated Step calls
 * so that the copy can be built later, possibly on another thread. The order of calls is:
 * construct it on the source, call Step until it returns true, Take the pieces, then Build a new
 * document from them. The tests expect Take to give nothing once the source has been edited after
 * completion or has been destroyed. Most tests compare what RtfWriter writes for the copy with
 * what it writes for the source, under edits between steps, lists joined across pieces and
 * building on a worker thread; another checks that stepping leaves no trace on the document.
 */
#include "rtfreader.h"
#include "rtfwriter.h"
#include "tdocumentpagesetup.h"
#include "tdocumentsnapshot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <QThread>

namespace {
// Hues 53 degrees apart (modulo 360) give neighbouring pictures different colours, so a picture
// swapped between pieces changes the written RTF; the result is an RTF \pict group holding the 24
// x 16 PNG as hex.
QByteArray pngPicture(int n)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 53) % 360, 200, 220));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw24\\pich16 " + png.toHex() + "}";
}

// Many pieces' worth of text: paragraphs in several formats, short lists, tables and
// pictures.
QByteArray longDocument(int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}\\paperw11906\\margl1000\n";
    for (int i = 0; i < paragraphs; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Of every 20 paragraphs, numbers 3 to 5 are bullet items in the older \pn numbering, with
        // a \'b7 bullet.
        if (i % 20 >= 3 && i % 20 < 6) // a short list now and then
            rtf += "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-"
                   "360\\li720 "
                   "item "
                + n + "\\par\n";
        else if (i % 29 == 11)
            rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl cell " + n + "\\cell\\pard\\intbl "
                + pngPicture(i) + "\\cell\\row\n";
        else if (i % 13 == 5)
            rtf += "\\pard\\qc{\\b\\f1 heading " + n + "}\\par\n";
        else
            rtf += "\\pard\\sb120 Paragraph " + n + " with {\\i some} {\\cf1 coloured} text that "
                + "runs on for a while so that a piece holds only some of them. " + n + "\\par\n";
    }
    return rtf + "}";
}

// The document is returned on the heap so the snapshot can keep its address and a test can destroy
// it with reset().
std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    RtfReader::read(rtf, *doc);
    return doc;
}

// Steps with no time to spare (one piece a step) until the copy is complete.
TDocumentPieces takeAll(TDocumentSnapshot &snapshot)
{
    // The 100000-call bound ends the loop even if Step never returns true; the caller then checks
    // what Take gives.
    for (int i = 0; i < 100000 && !snapshot.Step(0); ++i) { }
    return snapshot.Take();
}
} // namespace

class TestTDocumentSnapshot : public QObject {
    Q_OBJECT
private slots:
    void copyWritesTheSameRtf_data();
    void copyWritesTheSameRtf();
    void editsBetweenSteps_data();
    void editsBetweenSteps();
    void listJoinedAcrossPieces();
    void incompleteAfterAnEdit();
    void stepsLeaveTheDocumentAlone();
    void sourceGoesAway();
    void builtOnAnotherThread();
};

void TestTDocumentSnapshot::copyWritesTheSameRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("empty") << QByteArray("{\\rtf1\\ansi }");
    QTest::newRow("centred empty paragraph") << QByteArray("{\\rtf1\\ansi\\pard\\qc\\par}");
    QTest::newRow("starts with a table") << QByteArray(
        "{\\rtf1\\ansi\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard after\\par}");
    QTest::newRow("long") << longDocument(900);
    // Every .rtf file in the corpus folder becomes a row named after the file, in name order.
    const QDir dir(QStringLiteral(TESSARY_CORPUS_DIR "/rtf"));
    for (const QString &f : dir.entryList({ QStringLiteral("*.rtf") }, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(f)) << file.readAll();
    }
}

// The copy of every sample, taken in the smallest steps, writes what the document does.
void TestTDocumentSnapshot::copyWritesTheSameRtf()
{
    QFETCH(QByteArray, rtf);
    const auto source = read(rtf);
    // Landscape is set on the source before copying, so the page setup must also reach the copy
    // for the two to write the same RTF.
    TDocumentPageSetup setup = TDocumentPageSetup::of(*source);
    setup.landscape = true;
    TDocumentPageSetup::set(*source, setup);
    TDocumentSnapshot snapshot(source.get());
    const TDocumentPieces pieces = takeAll(snapshot);
    QVERIFY(!pieces.isEmpty());
    const auto copy = TDocumentSnapshot::Build(pieces);
    QCOMPARE(RtfWriter::write(*copy), RtfWriter::write(*source));
}

void TestTDocumentSnapshot::editsBetweenSteps_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : { 1u, 2u, 3u, 4u })
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// The document is edited everywhere between steps: typing, deleting across paragraphs
// and tables, formatting, tables and list items put in. The copy still writes what the
// document writes at the end.
void TestTDocumentSnapshot::editsBetweenSteps()
{
    QFETCH(quint32, seed);
    // A seeded generator makes the edits of each row repeatable.
    QRandomGenerator random(seed);
    const auto source = read(longDocument(500));
    TDocumentSnapshot snapshot(source.get());
    QTextDocument &doc = *source;
    // Gives a position below characterCount() - 1, which is the last cursor position, so it is
    // always valid.
    const auto at = [&] { return int(random.bounded(doc.characterCount() - 1)); };
    int steps = 0;
    // Step runs once per pass, before that pass's edit, and the loop goes on until it returns true
    // after at least 40 edits; the 5000 bound ends a copy that the edits keep from completing.
    while (!snapshot.Step(0) || steps < 40) {
        QVERIFY(++steps < 5000);
        QTextCursor c(&doc);
        c.setPosition(at());
        switch (random.bounded(7)) {
        case 0:
            c.insertText(QStringLiteral("typed"));
            break;
        case 1: {
            // Deletes up to 300 characters forward, clamped to the last position, so a deletion
            // may span paragraphs and table cells.
            c.setPosition(qMin(c.position() + int(random.bounded(300)), doc.characterCount() - 1),
                QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        }
        case 2: {
            c.setPosition(
                qMin(c.position() + 40, doc.characterCount() - 1), QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            c.mergeCharFormat(bold);
            break;
        }
        case 3:
            c.insertBlock();
            c.insertText(QStringLiteral("new paragraph"));
            break;
        case 4:
            // Only outside a table is a 2 x 2 table inserted, with "t" in its last cell.
            if (!c.currentTable())
                c.insertTable(2, 2)->cellAt(1, 1).firstCursorPosition().insertText("t");
            break;
        case 5: {
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignCenter);
            c.mergeBlockFormat(centred);
            break;
        }
        case 6: {
            // The paragraph joins a list some way before it, maybe in another piece.
            QTextBlock b = c.block();
            // Looks back up to 60 paragraphs for one that belongs to a list.
            for (int back = 0; back < 60 && b.isValid() && !b.textList(); ++back)
                b = b.previous();
            // Paragraphs in table cells are left alone, as is one with no list among the 60
            // paragraphs before it.
            if (b.isValid() && b.textList() && !c.currentTable()) b.textList()->add(c.block());
            break;
        }
        }
    }
    // More than five pieces shows that the copy spread over many steps.
    QVERIFY(snapshot.PieceCount() > 5);
    const auto copy = TDocumentSnapshot::Build(snapshot.Take());
    QCOMPARE(RtfWriter::write(*copy), RtfWriter::write(doc));
}

// A list whose items lie in pieces taken before the edit that joined them is one list
// in the copy, numbered on.
void TestTDocumentSnapshot::listJoinedAcrossPieces()
{
    QByteArray rtf = "{\\rtf1\\ansi\n";
    for (int i = 0; i < 600; ++i)
        rtf += "\\pard Paragraph " + QByteArray::number(i)
            + " of some length to fill pieces.\\par\n";
    const auto source = read(rtf + "}");
    TDocumentSnapshot snapshot(source.get());
    // The copy completes before the list is made, so every piece predates the edit.
    while (!snapshot.Step(0)) { }
    QTextCursor first(source->findBlockByNumber(2));
    // Paragraphs 2 and 590 join one decimal list although they lie far apart in the 600
    // paragraphs.
    QTextList *list = first.createList(QTextListFormat::ListDecimal);
    list->add(source->findBlockByNumber(590));
    // takeAll steps again after the edit; Build must then give both paragraphs the same QTextList.
    const auto copy = TDocumentSnapshot::Build(takeAll(snapshot));
    const QTextList *copied = copy->findBlockByNumber(590).textList();
    QVERIFY(copied);
    QCOMPARE(copied, copy->findBlockByNumber(2).textList());
    QCOMPARE(RtfWriter::write(*copy), RtfWriter::write(*source));
}

void TestTDocumentSnapshot::incompleteAfterAnEdit()
{
    const auto source = read(longDocument(100));
    TDocumentSnapshot snapshot(source.get());
    while (!snapshot.Step(0)) { }
    QVERIFY(snapshot.IsComplete());
    // An edit after completion makes the snapshot incomplete, and Take then gives nothing rather
    // than stale pieces.
    QTextCursor(source.get()).insertText(QStringLiteral("late"));
    QVERIFY(!snapshot.IsComplete());
    QVERIFY(snapshot.Take().isEmpty());
    // Stepping again completes a new copy that holds the late text at its start.
    const auto copy = TDocumentSnapshot::Build(takeAll(snapshot));
    QVERIFY(copy->toPlainText().startsWith(QStringLiteral("late")));
}

// Taking a copy is no edit: no change is signalled, nothing is added to undo, and typing
// on either side of it is taken back as it would be without it.
void TestTDocumentSnapshot::stepsLeaveTheDocumentAlone()
{
    // Types, optionally takes a full copy, then types and undoes; it returns the signal counts and
    // the change in undo steps seen during the copy, plus the first 12 characters and "*" if the
    // document is still modified after the undo.
    const auto typeAndUndo = [](bool copying) {
        const auto source = read(longDocument(60));
        QTextDocument &doc = *source;
        doc.setModified(false);
        QTextCursor c(&doc);
        // Typing one character at a time lets Qt merge neighbouring inserts into one undo step, so
        // a copy that broke the merging would change what the undo takes back.
        for (QChar ch : QStringLiteral("abc"))
            c.insertText(ch);
        QSignalSpy changed(&doc, &QTextDocument::contentsChanged);
        QSignalSpy undoAdded(&doc, &QTextDocument::undoCommandAdded);
        QSignalSpy modification(&doc, &QTextDocument::modificationChanged);
        QSignalSpy cursorMoved(&doc, &QTextDocument::cursorPositionChanged);
        // The undo count before copying, to measure whether copying adds any undo steps.
        const int undoSteps = doc.availableUndoSteps();
        if (copying) {
            TDocumentSnapshot snapshot(&doc);
            while (!snapshot.Step(0)) { }
            snapshot.Take();
        }
        const QList<int> signalled { int(changed.size()), int(undoAdded.size()),
            int(modification.size()), int(cursorMoved.size()),
            doc.availableUndoSteps() - undoSteps };
        for (QChar ch : QStringLiteral("def"))
            c.insertText(ch);
        doc.undo();
        return std::pair(signalled, doc.toPlainText().left(12) + (doc.isModified() ? "*" : ""));
    };
    const auto [quiet, withCopy] = typeAndUndo(true);
    // With copying, no signal fires and the undo count stays the same.
    QCOMPARE(quiet, QList<int>({ 0, 0, 0, 0, 0 }));
    // Typing and undo after a copy give the same text and modified state as without one.
    QCOMPARE(withCopy, typeAndUndo(false).second);
}

void TestTDocumentSnapshot::sourceGoesAway()
{
    auto source = read(longDocument(100));
    TDocumentSnapshot snapshot(source.get());
    // One step, so the snapshot is part-way through when the source is deleted.
    snapshot.Step(0);
    source.reset();
    // Further steps return false, even with a budget of 10, and Take gives nothing.
    QVERIFY(!snapshot.Step(10));
    QVERIFY(!snapshot.IsComplete());
    QVERIFY(snapshot.Take().isEmpty());
}

// What a recovery save does: the pieces go to a thread of their own, which builds and
// writes them while this thread edits the document further.
void TestTDocumentSnapshot::builtOnAnotherThread()
{
    // Such as "Cannot create children for a parent that is in a different thread".
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const auto source = read(longDocument(300));
    // Written before Take and the later edits; the worker must produce the document as it was when
    // the pieces were taken.
    const QByteArray expected = RtfWriter::write(*source);
    TDocumentSnapshot snapshot(source.get());
    while (!snapshot.Step(0)) { }
    QByteArray written;
    TDocumentPieces pieces;
    // The worker builds and writes, then clears pieces itself, so they are released on the worker
    // thread and not on this one.
    std::unique_ptr<QThread> worker(QThread::create([&written, &pieces] {
        written = RtfWriter::write(*TDocumentSnapshot::Build(pieces));
        pieces = {};
    }));
    // Take is given the thread that will build, before that thread starts; any warning, such as
    // one about thread affinity, fails the test.
    pieces = snapshot.Take(worker.get());
    QVERIFY(!pieces.isEmpty());
    worker->start();
    // Edits made while the worker runs must not reach the written copy.
    QTextCursor c(source.get());
    for (int i = 0; i < 200; ++i)
        c.insertText(QStringLiteral("more "));
    // The worker gets up to 60 seconds to finish.
    QVERIFY(worker->wait(60000));
    QCOMPARE(written, expected);
}

QTEST_MAIN(TestTDocumentSnapshot)
#include "tst_tdocumentsnapshot.moc"
