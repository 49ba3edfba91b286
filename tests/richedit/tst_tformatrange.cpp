/*
 * Tests a pager that lays out a QTextDocument at a chosen resolution, where each measure or render
 * call returns the position at which the next page starts. Helpers build test documents: either
 * uniform wrapping paragraphs, or a mix of margins, an interrupted list, a table, a page break and
 * hidden text. Other helpers draw each page onto a white image and find the bounding box of its
 * ink. The tests check several things: a chunked or edited layout must paginate and draw like a
 * single fresh one, pages must tile the text, layoutCount must rise only when the resolution, the
 * text or a release changes, and measuring must leave the source document as it was.
 */
#include "tformatrange.h"

#include "richtextproperties.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QtTest>

namespace {
// Layout rectangles are given in these units per inch: QRect(Twips / 2, ...) starts half an inch
// in, and 4 * Twips is four inches.
constexpr int Twips = 1440;

// A page image of widthIn x heightIn inches at dpi, white.
QImage pageImage(int dpi, qreal widthIn = 4, qreal heightIn = 3)
{
    // Pixel size follows from inches times dpi: the default 4 by 3 inches at 300 dpi gives 1200 by
    // 900 pixels.
    QImage image(qRound(widthIn * dpi), qRound(heightIn * dpi), QImage::Format_RGB32);
    // Dots per meter set the image's logical resolution, so a painter on it reports dpi: 96 /
    // 0.0254 is about 3779.5, which rounds to 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A fresh image is uninitialised, and inkOf counts every non-white pixel, so the page must
    // start white.
    image.fill(Qt::white);
    return image;
}

// The rectangle of image that is not white, or a null rectangle.
QRect inkOf(const QImage &image)
{
    // The bounds start inverted so the first ink pixel sets all four; right stays -1 when no pixel
    // is ink.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The top byte is masked off so only the colour decides; Format_RGB32 keeps 0xFF
            // there.
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A QRect built from two points includes both corners, so a single ink pixel gives a 1 by 1
    // rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Each paragraph is long enough to wrap on the narrow pages used here. The first goes into the
// document's existing empty block, so the block count equals paragraphs.
void fillParagraphs(QTextDocument &doc, int paragraphs, qreal pointSize = 11)
{
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontPointSize(pointSize);
    f.setFontFamilies({ QStringLiteral("Liberation Serif") });
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0) c.insertBlock();
        c.insertText(QStringLiteral("Paragraph %1: the quick brown fox jumps over the lazy dog, "
                                    "again and again, until the line wraps.")
                         .arg(i),
            f);
    }
}

/// Page starts of the whole document, and each page drawn at dpi.
struct Pages {
    // Positions at which each page begins, in order; the first is always 0.
    QList<int> starts;
    // Page images, index for index with starts.
    QList<QImage> images;
};

// Pages through the range by feeding each render result back in as the next start; -1 as the end
// means the end of the document. The loop only ends because every render returns more than its
// start.
Pages allPages(TFormatRange &range, int dpi, const QRect &layout)
{
    Pages pages;
    for (int start = 0; start < range.length();) {
        pages.starts << start;
        QImage image = pageImage(dpi, 5, 4);
        QPainter painter(&image);
        start = range.render(&painter, layout, start, -1);
        // Painting is finished before the image is stored in the list.
        painter.end();
        pages.images << image;
    }
    return pages;
}

/// Paragraphs with spacing above and below, a list interrupted by other paragraphs, a
/// table with an empty paragraph before it, a page break and hidden text.
void fillMixed(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({ QStringLiteral("Liberation Serif") });
    QTextList *list = nullptr;
    // 80 paragraphs with mixed formats are enough for more than five pages of the test rectangle.
    for (int i = 0; i < 80; ++i) {
        if (i > 0) c.insertBlock();
        QTextBlockFormat bf;
        // Every third paragraph gets space above and every fourth a fractional space below;
        // paragraph 0 gets both.
        bf.setTopMargin(i % 3 == 0 ? 14 : 0);
        bf.setBottomMargin(i % 4 == 0 ? 9.5 : 0);
        // Paragraph 50 must start a page whatever room is left.
        if (i == 50) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(bf);
        // Paragraphs 21 to 39 join one decimal list, except 25, 30 and 35. The first of them
        // creates the list and later ones are added, so the numbering continues across the
        // paragraphs that interrupt it.
        if (i >= 20 && i < 40 && i % 5 != 0) {
            if (list)
                list->add(c.block());
            else
                list = c.createList(QTextListFormat::ListDecimal);
        }
        // Sizes cycle from 9 to 15 points, so line heights vary from paragraph to paragraph.
        f.setFontPointSize(9 + i % 7);
        // The property is set on every pass because f is reused: paragraph 60 alone is hidden, and
        // later paragraphs clear it again.
        f.setProperty(RichTextProperty::Hidden, i == 60);
        c.insertText(QStringLiteral("Paragraph %1 with words that wrap onto a second line "
                                    "when the page is narrow enough.")
                         .arg(i),
            f);
        // After paragraph 44 come two empty default paragraphs and then a 3 by 2 table. Only the
        // first cell gets text, and moving to End leaves the table, so the next paragraph follows
        // it.
        if (i == 44) {
            c.insertBlock(QTextBlockFormat());
            c.insertBlock(QTextBlockFormat()); // empty, just before the table
            c.insertTable(3, 2);
            c.insertText(QStringLiteral("cell"));
            c.movePosition(QTextCursor::End);
        }
    }
}

/// Sets how many characters a chunk of the layout holds while it lives.
class ChunkSize {
public:
    // The chunk size is static, so it affects every range laid out while this object lives.
    explicit ChunkSize(int characters) { TFormatRange::setChunkCharacters(characters); }
    // The size is reset to 24000, not to whatever was set before, so nested instances do not
    // restore each other; the test below lets the first go out of scope before making the second.
    ~ChunkSize() { TFormatRange::setChunkCharacters(24000); }
};
} // namespace

// QTest runs each private slot as a test, first with each row of its _data slot when one exists.
class TestTFormatRange : public QObject {
    Q_OBJECT
private slots:
    // A layout kept in many small chunks breaks pages and draws them exactly like one
    // layout of the whole document.
    void chunkedLayoutEqualsOneLayout_data()
    {
        QTest::addColumn<int>("chunkCharacters");
        QTest::addColumn<int>("dpi");
        QTest::newRow("chunks of about a paragraph, 96 dpi") << 1 << 96;
        QTest::newRow("chunks of a few paragraphs, 300 dpi") << 400 << 300;
    }
    void chunkedLayoutEqualsOneLayout()
    {
        QFETCH(int, chunkCharacters);
        QFETCH(int, dpi);
        QTextDocument doc;
        fillMixed(doc);
        const QRect layout(200, 300, 4 * Twips, 2 * Twips);
        TFormatRange whole(&doc);
        Pages expected;
        {
            // 1 << 30 characters puts the whole document in one chunk, giving the reference pages;
            // the scope ends before the small size is set.
            const ChunkSize oneChunk(1 << 30);
            expected = allPages(whole, dpi, layout);
        }
        const ChunkSize small(chunkCharacters);
        TFormatRange chunked(&doc);
        const Pages pages = allPages(chunked, dpi, layout);
        // More than five pages means chunk edges fall inside and between many pages.
        QVERIFY(expected.starts.size() > 5);
        QCOMPARE(pages.starts, expected.starts);
        // The same ink in the same places. Where a list number or a table border falls
        // between pixels, it may be shaded a little differently: positions rounded in the
        // document's coordinates or in its chunk's.
        for (int i = 0; i < pages.images.size(); ++i) {
            const QImage &a = pages.images[i], &b = expected.images[i];
            const QRect inkA = inkOf(a), inkB = inkOf(b);
            // The corners of the two ink boxes may differ by at most 2 pixels in x plus y.
            QVERIFY2((inkA.topLeft() - inkB.topLeft()).manhattanLength() <= 2
                    && (inkA.bottomRight() - inkB.bottomRight()).manhattanLength() <= 2,
                qPrintable(QStringLiteral("page %1").arg(i + 1)));
            // ink counts dark pixels of the reference page, and differing counts pixels whose gray
            // levels are more than 64 apart.
            int differing = 0, ink = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const int grayA = qGray(a.pixel(x, y)), grayB = qGray(b.pixel(x, y));
                    ink += grayB < 128;
                    differing += qAbs(grayA - grayB) > 64;
                }
            }
            // Up to one differing pixel per fifty ink pixels is allowed: 10000 ink pixels allow
            // 200.
            QVERIFY2(differing <= ink / 50, qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
    }

    // After edits, the kept layout (only edited paragraphs replaced) paginates and draws
    // exactly like a layout made from scratch, whether the edit falls inside one chunk of
    // the layout or reaches over several.
    void editedLayoutEqualsFreshLayout_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("chunkCharacters");
        // Every edit runs once with chunks of 24000 characters and once with 500, so it lands
        // either inside a chunk or across chunk edges.
        for (const int chunk : { 24000, 500 }) {
            QTest::addRow("word typed mid paragraph, chunks %d", chunk) << 0 << chunk;
            QTest::addRow("text removed across paragraphs, chunks %d", chunk) << 1 << chunk;
            QTest::addRow("paragraph split, chunks %d", chunk) << 2 << chunk;
            QTest::addRow("character format, chunks %d", chunk) << 3 << chunk;
            QTest::addRow("paragraph indent and alignment, chunks %d", chunk) << 4 << chunk;
            QTest::addRow("two edits far apart, chunks %d", chunk) << 5 << chunk;
            QTest::addRow("list inserted, chunks %d", chunk) << 6 << chunk;
            QTest::addRow("hidden text, chunks %d", chunk) << 7 << chunk;
            QTest::addRow("word typed in a justified paragraph, chunks %d", chunk) << 8 << chunk;
            QTest::addRow("list reaching over paragraphs far apart, chunks %d", chunk)
                << 9 << chunk;
            QTest::addRow("everything after the edit removed, chunks %d", chunk) << 10 << chunk;
        }
    }
    void editedLayoutEqualsFreshLayout()
    {
        QFETCH(int, edit);
        QFETCH(int, chunkCharacters);
        // The size must be set before either range is made, so that both are laid out in chunks of
        // this size.
        const ChunkSize chunkSize(chunkCharacters);
        QTextDocument doc;
        (void)doc.documentLayout(); // as in an editor: edits come with their range
        fillParagraphs(doc, 60);
        // For edit 8, paragraph 30, the one the edit reaches, is justified before the first
        // layout.
        if (edit == 8) {
            QTextBlockFormat justified;
            justified.setAlignment(Qt::AlignJustify);
            QTextCursor(doc.findBlockByNumber(30)).mergeBlockFormat(justified);
        }
        const int dpi = 300; // not the reference 96: indents are scaled to the device
        const QRect layout(0, 0, 4 * Twips, 3 * Twips);
        TFormatRange kept(&doc);
        // Edit 8 alone runs with true justification off; the fresh range copies the setting below.
        kept.setTrueJustification(edit != 8); // flush left when it is off
        // Measuring the first page builds the layout that the edit must then update.
        kept.measure(dpi, dpi, layout, 0, -1);
        const int layoutsBefore = kept.layoutCount();

        QTextCursor c(&doc);
        // Every edit starts 12 characters into paragraph 30.
        c.setPosition(doc.findBlockByNumber(30).position() + 12);
        switch (edit) {
        case 0:
        case 8:
            c.insertText(QStringLiteral("inserted words "));
            break;
        case 1:
            // This removes text up to 5 characters into paragraph 33, merging paragraphs 30 to 33
            // into one.
            c.setPosition(doc.findBlockByNumber(33).position() + 5, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        case 2:
            c.insertBlock();
            break;
        case 3: {
            // This selects the next three words and makes them larger and bold.
            c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 3);
            QTextCharFormat f;
            f.setFontPointSize(20);
            f.setFontWeight(QFont::Bold);
            c.mergeCharFormat(f);
            break;
        }
        case 4: {
            QTextBlockFormat f;
            f.setLeftMargin(40);
            f.setAlignment(Qt::AlignRight);
            c.mergeBlockFormat(f);
            break;
        }
        // The paragraph split at paragraph 5 comes last, so it does not renumber paragraph 50
        // before that lookup.
        case 5: {
            c.insertText(QStringLiteral("one "));
            QTextCursor far(&doc);
            far.setPosition(doc.findBlockByNumber(50).position() + 3);
            far.insertText(QStringLiteral("two words, "));
            far.setPosition(doc.findBlockByNumber(5).position() + 3);
            far.insertBlock();
            break;
        }
        case 6:
            c.createList(QTextListFormat::ListDecimal);
            break;
        case 7: {
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setProperty(RichTextProperty::Hidden, true);
            c.mergeCharFormat(f);
            break;
        }
        case 9: {
            // Items 30 and 45 of one list: its numbers count over the paragraphs between.
            QTextList *list = c.createList(QTextListFormat::ListDecimal);
            // Paragraph 52 gets a separate bullet list that lies between and beyond the two items.
            list->add(doc.findBlockByNumber(45));
            QTextCursor(doc.findBlockByNumber(52)).createList(QTextListFormat::ListDisc);
            break;
        }
        case 10:
            // Removing from the edit point to the end drops paragraphs 30 to 59 after their first
            // 12 characters.
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        }
        TFormatRange fresh(&doc);
        fresh.setTrueJustification(kept.trueJustification());
        QList<int> keptStarts, freshStarts;
        // The fresh range is paginated first; its starts are the expected ones.
        for (int start = 0; start < fresh.length();) {
            freshStarts << start;
            start = fresh.measure(dpi, dpi, layout, start, -1);
        }
        for (int start = 0; start < kept.length();) {
            keptStarts << start;
            start = kept.measure(dpi, dpi, layout, start, -1);
        }
        // After the edit, paginating all pages must add exactly one layout to the kept range,
        // however many paragraphs changed.
        QCOMPARE(kept.layoutCount(), layoutsBefore + 1);
        QCOMPARE(keptStarts, freshStarts);
        for (int i = 0; i < freshStarts.size(); ++i) {
            QImage a = pageImage(dpi), b = pageImage(dpi);
            {
                // The painters go out of scope at the brace, so drawing ends before the images are
                // compared.
                QPainter pa(&a), pb(&b);
                kept.render(&pa, layout, freshStarts[i], -1);
                fresh.render(&pb, layout, freshStarts[i], -1);
            }
            // QImage equality compares every pixel, so kept and fresh must draw identically.
            QVERIFY2(a == b, qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
    }

    void pagesCoverTextWithoutGapOrOverlap_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<QRect>("layout");
        // Rectangles start 300 twips in and are 4 by 2 inches; the narrow row is half an inch wide
        // and one inch high.
        QTest::newRow("screen") << 96 << 60 << QRect(300, 300, 4 * Twips, 2 * Twips);
        QTest::newRow("printer") << 600 << 60 << QRect(300, 300, 4 * Twips, 2 * Twips);
        QTest::newRow("narrow") << 96 << 20 << QRect(0, 0, Twips / 2, Twips);
        QTest::newRow("one short paragraph") << 96 << 1 << QRect(0, 0, 6 * Twips, 9 * Twips);
    }
    void pagesCoverTextWithoutGapOrOverlap()
    {
        QFETCH(int, dpi);
        QFETCH(int, paragraphs);
        QFETCH(QRect, layout);
        QTextDocument doc;
        fillParagraphs(doc, paragraphs);
        TFormatRange range(&doc);
        const int length = range.length();
        // The length excludes the document's final paragraph separator, which characterCount
        // includes.
        QCOMPARE(length, doc.characterCount() - 1);

        QList<int> starts;
        int start = 0;
        while (start < length) {
            QImage image = pageImage(dpi, 6, 4);
            QPainter painter(&image);
            // The end is passed as length rather than -1, so both forms of the end are exercised.
            const int next = range.render(&painter, layout, start, length);
            painter.end();
            QVERIFY2(next > start, qPrintable(QStringLiteral("stuck at %1").arg(start)));
            // Every page must draw something, so no page comes back empty.
            QVERIFY(!inkOf(image).isNull());
            starts << start;
            start = next;
            // A range that kept returning small steps would fail here instead of running for ever.
            QVERIFY(starts.size() < 10000);
        }
        QCOMPARE(start, length);
        // Each page started where the last one stopped: no gap and no overlap.
        if (paragraphs > 1) QVERIFY(starts.size() > 1);
        // Pages at one resolution share one layout.
        QCOMPARE(range.layoutCount(), 1);
        // Starting at the end returns the end and needs no painter.
        QCOMPARE(range.render(nullptr, layout, length, length), length);
    }

    void lineTallerThanRectangleStillAdvances()
    {
        QTextDocument doc;
        fillParagraphs(doc, 3, 72);
        TFormatRange range(&doc);
        // 100 twips is about a fourteenth of an inch, roughly 7 pixels at 96 dpi, while a 72 point
        // line is a full inch tall.
        const QRect tiny(0, 0, 4 * Twips, 100); // far less than one line of 72 points
        int start = 0, calls = 0;
        while (start < range.length()) {
            QImage image = pageImage(96);
            QPainter painter(&image);
            const int next = range.render(&painter, tiny, start, -1);
            // Even when no line fits, each call must move past at least one line.
            QVERIFY(next > start);
            start = next;
            ++calls;
        }
        // This counts paragraphs that the source's own layout gave lines; each needs at least one
        // call.
        int lines = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount() > 0 ? 1 : 0;
        QVERIFY(calls >= lines);
    }

    void endLimitsTheRange()
    {
        QTextDocument doc;
        fillParagraphs(doc, 10);
        TFormatRange range(&doc);
        const QRect big(0, 0, 6 * Twips, 100 * Twips);
        // With room for everything, the end given is returned: 50 of the text.
        QCOMPARE(range.measure(96, 96, big, 0, 50), 50);
        QCOMPARE(range.measure(96, 96, big, 0, -1), range.length());
        // An end before the start is returned as given: 10 rather than 40.
        QCOMPARE(range.measure(96, 96, big, 40, 10), 10);
    }

    void layoutIsCachedUntilTheTextChanges()
    {
        QTextDocument doc;
        fillParagraphs(doc, 40);
        TFormatRange range(&doc);
        const QRect layout(0, 0, 4 * Twips, 2 * Twips);
        int start = 0;
        while (start < range.length())
            start = range.measure(96, 96, layout, start, -1);
        // Every page at 96 dpi came from one layout.
        QCOMPARE(range.layoutCount(), 1);
        // A new resolution needs a new layout; repeating it at the same resolution reuses that
        // layout.
        range.measure(600, 600, layout, 0, -1); // another resolution
        QCOMPARE(range.layoutCount(), 2);
        range.measure(600, 600, layout, 0, -1);
        QCOMPARE(range.layoutCount(), 2);
        // Changing the text invalidates the layout, so the next measure builds another.
        QTextCursor(&doc).insertText(QStringLiteral("changed "));
        range.measure(600, 600, layout, 0, -1);
        QCOMPARE(range.layoutCount(), 3);
        // Release drops the cached layout, so the next measure rebuilds it even with unchanged
        // text.
        range.release();
        range.measure(600, 600, layout, 0, -1);
        QCOMPARE(range.layoutCount(), 4);
    }

    // Measuring the first page of a long document leaves the source as it was: not laid
    // out beyond what its own view asked for (a window shows a long document at once
    // only because its layout is lazy) and told of no change.
    void measuringLeavesTheSourceUntouched()
    {
        QTextDocument doc;
        // 3000 paragraphs are too many for the source to lay out all at once after setTextWidth.
        fillParagraphs(doc, 3000);
        doc.documentLayout();
        doc.setTextWidth(400); // laid out lazily, a little now and the rest when idle
        const QTextBlock last = doc.lastBlock();
        // This checks the precondition: the last paragraph has not been laid out yet.
        QVERIFY(last.layout() && last.layout()->lineCount() == 0);
        QSignalSpy changes(&doc, &QTextDocument::contentsChanged);
        QSignalSpy undoSteps(&doc, &QTextDocument::undoCommandAdded);
        QSignalSpy modified(&doc, &QTextDocument::modificationChanged);
        const int undoable = doc.availableUndoSteps();
        TFormatRange range(&doc);
        QVERIFY(range.measure(96, 96, QRect(0, 0, 4 * Twips, 2 * Twips), 0, -1) > 0);
        // Measuring must not force the source's own layout of paragraphs it has not reached.
        QCOMPARE(last.layout()->lineCount(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(undoSteps.count(), 0);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(doc.availableUndoSteps(), undoable);
    }

    // A paragraph indented by one inch, as a left margin in document units or as indent
    // steps (what lists use), starts one inch into the layout rectangle at any resolution.
    void drawsInsideTheLayoutRectangleAtAnyResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("indentSteps");
        for (const int dpi : { 96, 300, 600 }) {
            QTest::addRow("margin, %d dpi", dpi) << dpi << false;
            QTest::addRow("indent steps, %d dpi", dpi) << dpi << true;
        }
    }
    void drawsInsideTheLayoutRectangleAtAnyResolution()
    {
        QFETCH(int, dpi);
        QFETCH(bool, indentSteps);
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextBlockFormat indented;
        if (indentSteps) {
            // Two steps of 48 document units make the same 96 units as the margin case, one inch.
            doc.setIndentWidth(48);
            indented.setIndent(2);
        } else {
            indented.setLeftMargin(96); // one inch in document units
        }
        c.setBlockFormat(indented);
        QTextCharFormat f;
        f.setFontPointSize(12);
        c.insertText(QStringLiteral("Indented by one inch"), f);
        TFormatRange range(&doc);
        QImage image = pageImage(dpi);
        QPainter painter(&image);
        // The rectangle starts half an inch in from the page's left and top edges.
        const QRect layout(Twips / 2, Twips / 2, 3 * Twips, 2 * Twips);
        range.render(&painter, layout, 0, -1);
        painter.end();
        const QRect ink = inkOf(image);
        QVERIFY(!ink.isNull());
        // Left edge of the rectangle plus the indent, both scaled to the device.
        QVERIFY2(qAbs(ink.left() - 1.5 * dpi) < 0.1 * dpi, qPrintable(QString::number(ink.left())));
        // The first line's ink must lie below the rectangle's top and within the first third of an
        // inch.
        QVERIFY(ink.top() >= dpi / 2 && ink.bottom() < dpi / 2 + dpi / 3);
    }

    void hiddenTextTakesNoRoomAndDrawsNothing()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat hidden;
        hidden.setFontPointSize(40);
        hidden.setProperty(RichTextProperty::Hidden, true);
        // 24 W's at 40 points would be several inches wide if they were drawn.
        c.insertText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), hidden);
        QTextCharFormat shown;
        shown.setFontPointSize(12);
        c.insertText(QStringLiteral("x"), shown);
        TFormatRange range(&doc);
        QImage image = pageImage(96);
        QPainter painter(&image);
        QCOMPARE(range.render(&painter, QRect(0, 0, 4 * Twips, 2 * Twips), 0, -1), range.length());
        painter.end();
        const QRect ink = inkOf(image);
        QVERIFY(!ink.isNull());
        // Only the single 12 point x may show, starting near the left edge.
        QVERIFY2(ink.width() < 15 && ink.left() < 15, qPrintable(QString::number(ink.right())));
        // The source keeps its text and formats.
        QCOMPARE(doc.toPlainText().size(), 25);
    }

    void justificationFollowsTheSwitch_data()
    {
        QTest::addColumn<bool>("trueJustification");
        QTest::addColumn<bool>("looksLeftAligned");
        QTest::newRow("true justified layout") << true << false;
        QTest::newRow("without it, flush left") << false << true;
    }
    void justificationFollowsTheSwitch()
    {
        QFETCH(bool, trueJustification);
        QFETCH(bool, looksLeftAligned);
        QTextDocument doc;
        fillParagraphs(doc, 1);
        // The lambda changes the first paragraph of the source before each render, so the range
        // must notice the change.
        const auto renderAligned = [&doc](TFormatRange &range, Qt::Alignment alignment) {
            QTextBlockFormat bf;
            bf.setAlignment(alignment);
            QTextCursor(&doc).setBlockFormat(bf);
            QImage image = pageImage(96);
            QPainter painter(&image);
            range.render(&painter, QRect(0, 0, 3 * Twips, 3 * Twips), 0, -1);
            return image;
        };
        TFormatRange range(&doc);
        const QImage left = renderAligned(range, Qt::AlignLeft);
        const QImage justified = renderAligned(range, Qt::AlignJustify);
        // The paragraph wraps, so justified lines stretch and differ from flush left.
        QVERIFY(justified != left); // the paragraph has more than one line
        // Switching after a layout takes effect on the next rendering.
        range.setTrueJustification(trueJustification);
        // With the switch off, a justified paragraph must render exactly as the left-aligned one
        // does.
        QCOMPARE(renderAligned(range, Qt::AlignJustify) == left, looksLeftAligned);
        // The source keeps its alignment.
        QCOMPARE(doc.begin().blockFormat().alignment(), Qt::AlignJustify);
    }

    void pageBreakBeforeStartsAPage()
    {
        QTextDocument doc;
        fillParagraphs(doc, 3);
        QTextBlock third = doc.begin().next().next();
        QTextBlockFormat f = third.blockFormat();
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(third).setBlockFormat(f);
        TFormatRange range(&doc);
        const QRect tall(0, 0, 6 * Twips, 9 * Twips);
        // The tall page would fit all three paragraphs, but the first page stops where the third
        // begins.
        QCOMPARE(range.measure(96, 96, tall, 0, -1), third.position());
        QCOMPARE(range.measure(96, 96, tall, third.position(), -1), range.length());
    }

    void emptyDocumentHasNothingToRender()
    {
        QTextDocument doc;
        TFormatRange range(&doc);
        QImage image = pageImage(96);
        QPainter painter(&image);
        // An empty document has length 0, so rendering returns 0 and draws nothing.
        QCOMPARE(range.render(&painter, QRect(0, 0, Twips, Twips), 0, -1), 0);
        painter.end();
        QVERIFY(inkOf(image).isNull());
    }

    void cjkTextHasGlyphs_data()
    {
        QTest::addColumn<QString>("family");
        // An empty family keeps the document's default font.
        QTest::newRow("document default") << QString();
        // A family that is not installed forces the layout to fall back to other fonts.
        QTest::newRow("a Mac font this machine lacks") << QStringLiteral("HiraKakuPro-W3");
    }

    // Chinese, Japanese and Korean text is drawn by some font, not as boxes: the
    // font fallback the pages and the screen use finds a font for every character.
    void cjkTextHasGlyphs()
    {
        QFETCH(QString, family);
        QTextDocument doc;
        QFont font = doc.defaultFont();
        if (!family.isEmpty()) font.setFamilies(QStringList { family });
        font.setPointSize(16);
        // The string has 15 characters, counting its two spaces, and each should get one glyph.
        QTextLayout layout(QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 "
                                          "\u4E2D\u6587 \uD55C\uAD6D\uC5B4"),
            font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (quint32 index : run.glyphIndexes()) {
                // Glyph index 0 is a font's missing-glyph box, so any 0 means a character found no
                // font.
                QVERIFY2(index != 0,
                    qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
                ++glyphs;
            }
        }
        // One glyph for each of the 15 characters shows that none was dropped or merged.
        QCOMPARE(glyphs, 15);
    }
};

// QTEST_MAIN supplies main() for the test class. The moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestTFormatRange)
#include "tst_tformatrange.moc"
