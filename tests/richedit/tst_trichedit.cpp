#include "trichedit.h"

#include "richtextproperties.h"
#include "rtfwriter.h"
#include "teditorlayout.h"
#include "thiddentexthighlighter.h"
#include "tparagraphlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

Q_DECLARE_METATYPE(TUndoKind)

namespace {
// "free " + protected "LOCKED" + " text"; the protected run is [5, 11).
void fillWithProtectedWord(TRichEditor &editor)
{
    editor.setPlainText(QStringLiteral("free LOCKED text"));
    QTextCursor c(editor.document());
    c.setPosition(5);
    c.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(RichTextProperty::Protected, true);
    c.mergeCharFormat(f);
    editor.SetSelStart(0);
}

// "ab" + hidden "HIDDEN" + "cd"; the hidden run is [2, 8).
void fillWithHiddenWord(TRichEditor &editor)
{
    editor.setPlainText(QStringLiteral("abHIDDENcd"));
    QTextCursor c(editor.document());
    c.setPosition(2);
    c.setPosition(8, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(RichTextProperty::Hidden, true);
    c.mergeCharFormat(f);
    editor.SetSelStart(0);
}

int caretX(const TRichEditor &editor, int position)
{
    QTextCursor c(editor.document());
    c.setPosition(position);
    return editor.cursorRect(c).x();
}

QByteArray loadAndSave(const QByteArray &bytes, TRichEditor &editor)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    if (!editor.LoadFromStream(in, StreamFormat::PlainAnsi)) return "load failed";
    return editor.Text().toUtf8();
}
// A layout that only counts how often the document has it lay out again.
class CountingLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    int changes = 0;
    void draw(QPainter *, const PaintContext &) override { }
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    void documentChanged(int, int, int) override { ++changes; }
};

/// An RTF document of that many paragraphs, each wrapping onto a second line in a narrow
/// window.
QByteArray longRtf(int paragraphs)
{
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Paragraph " + QByteArray::number(i)
            + ": the quick brown fox jumps over the lazy dog, again and again, until "
              "the line wraps.\\par ";
    return rtf + "}";
}

/// Fills doc with paragraphs of one kind ("plain": no space between them, "spaced": space
/// after each, "large": runs of a word each in a large font) or, for "mixed", of every kind the
/// editor lays out: indents and hanging first lines, each alignment, right-to-left text,
/// lists, a word longer than the line, tabs, each kind of line height, a large heading,
/// lines that do not wrap, hidden text and tables; "flat" is all of those but tables.
void fillLong(QTextDocument *doc, const QString &kind, int paragraphs)
{
    static const QStringList words = { QStringLiteral("quick"), QStringLiteral("brown"),
        QStringLiteral("fox"), QStringLiteral("jumps"), QStringLiteral("over"),
        QStringLiteral("the"), QStringLiteral("lazy"), QStringLiteral("dog") };
    const auto text = [](int i, int count) {
        QString t = QString::number(i);
        for (int w = 0; w < count; ++w)
            t += QLatin1Char(' ') + words.at((i * 7 + w * 3) % words.size());
        return t;
    };
    const bool mixed = kind == QLatin1String("mixed") || kind == QLatin1String("flat");
    QTextCursor c(doc);
    c.beginEditBlock();
    for (int i = 0; i < paragraphs; ++i) {
        QTextBlockFormat b;
        QTextCharFormat ch;
        QString t = text(i, 18 + i % 23);
        if (kind == QLatin1String("spaced")) b.setBottomMargin(6);
        if (kind == QLatin1String("large") && i % 280 < 80) {
            t = text(i, 1);
            ch.setFontPointSize(48);
        }
        if (mixed) {
            switch (i % 14) {
            case 0:
                b.setLeftMargin(30), b.setTextIndent(-20);
                break;
            case 1:
                b.setRightMargin(40), b.setAlignment(Qt::AlignHCenter);
                break;
            case 2:
                b.setAlignment(Qt::AlignRight), b.setTopMargin(12);
                break;
            case 3:
                b.setAlignment(Qt::AlignJustify), b.setTextIndent(25);
                break;
            case 4:
                t = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ")
                        .repeated(6);
                b.setLayoutDirection(Qt::RightToLeft);
                break;
            case 5:
                t = QString(300, QLatin1Char('x')) + QStringLiteral(" end");
                break;
            case 6:
                t.replace(QLatin1Char(' '), QLatin1Char('\t'));
                b.setTabPositions({ QTextOption::Tab(40, QTextOption::LeftTab),
                    QTextOption::Tab(120, QTextOption::RightTab) });
                break;
            case 7:
                b.setLineHeight(22, QTextBlockFormat::FixedHeight);
                break;
            case 8:
                b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                break;
            case 9:
                b.setLineHeight(24, QTextBlockFormat::MinimumHeight), b.setIndent(2);
                break;
            case 10:
                ch.setFontPointSize(20), ch.setFontWeight(QFont::Bold);
                break;
            case 11:
                b.setNonBreakableLines(true);
                break;
            default:
                break;
            }
        }
        if (i > 0)
            c.insertBlock(b, ch);
        else
            c.setBlockFormat(b), c.setCharFormat(ch);
        if (mixed && i % 14 == 12) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            c.createList(list);
        }
        c.insertText(t, ch);
        if (mixed && i % 14 == 13) {
            QTextCharFormat hidden = ch;
            hidden.setProperty(RichTextProperty::Hidden, true);
            c.insertText(QStringLiteral(" hidden words"), hidden);
        }
        if (kind == QLatin1String("mixed") && i % 40 == 39) {
            QTextTable *table = c.insertTable(2, 3);
            table->cellAt(1, 1).firstCursorPosition().insertText(text(i, 9));
            c.movePosition(QTextCursor::End);
        }
    }
    c.endEditBlock();
}

/// Lays out the whole of doc, and places every paragraph where its layout puts it.
void layOutWhole(const QTextDocument &doc)
{
    TEditorLayout::layOutWhole(doc);
    if (qobject_cast<const TEditorLayout *>(doc.documentLayout())) {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            (void)doc.documentLayout()->blockBoundingRect(b);
    }
}

/// Every paragraph of the main flow as the editor shows it: its top and its lines.
QStringList linesOf(const QTextDocument &doc, bool withTops)
{
    layOutWhole(doc);
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (doc.frameAt(b.position()) != doc.rootFrame()) continue;
        const QTextLayout *l = b.layout();
        QString s = QStringLiteral("%1:").arg(b.blockNumber());
        if (withTops) s += QStringLiteral(" top %1").arg(l->position().y());
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            s += QStringLiteral(" [%1+%2 at %3,%4 w%5 h%6]")
                     .arg(line.textStart())
                     .arg(line.textLength())
                     .arg(line.x())
                     .arg(line.y())
                     .arg(line.width())
                     .arg(line.height());
        }
        out << s;
    }
    return out;
}

/// Loads rtf into the editor as a file is loaded.
TResult loadRtf(TRichEditor &editor, QByteArray rtf)
{
    QBuffer buffer(&rtf);
    buffer.open(QIODevice::ReadOnly);
    return editor.LoadFromStream(buffer, StreamFormat::Rtf);
}

/// Counts the timer events its watched objects get.
class TimerCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Timer;
        return false;
    }
};

} // namespace

class TestTRichEditor : public QObject {
    Q_OBJECT
private slots:
    // What is pasted shows nothing it names outside itself: an SVG picture's image,
    // an HTML picture's file. (A red picture waits where they point.)
    void pasteReadsNothingOutside_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("data");
        QTest::newRow("SVG picture")
            << "image/svg+xml"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"40\">"
               "<rect width=\"40\" height=\"40\" fill=\"white\"/><image width=\"40\" "
               "height=\"40\" xlink:href=\"CANARY\"/></svg>";
        QTest::newRow("HTML picture")
            << "text/html"
            << "<p>x<img src=\"file://CANARY\" width=\"40\" height=\"40\"></p>";
    }
    void pasteReadsNothingOutside()
    {
        QFETCH(QString, format);
        QFETCH(QString, data);
        QTemporaryDir dir;
        const QString canary = dir.filePath(QStringLiteral("canary.png"));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(canary, "PNG"));
        auto *mime = new QMimeData;
        mime->setData(format, data.replace(QLatin1String("CANARY"), canary).toUtf8());
        QGuiApplication::clipboard()->setMimeData(mime);
        TRichEditor editor;
        editor.PasteFromClipboard();
        int pictures = 0;
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat()) continue;
                ++pictures;
                const QImage image
                    = editor.document()
                          ->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()))
                          .value<QImage>();
                QVERIFY(image.isNull() || image.pixelColor(20, 20) != QColor(Qt::red));
            }
        }
        QCOMPARE(pictures, 1);
    }

    // Without right-to-left text the document says left to right up front, and the
    // lines break as they do with the direction found per paragraph; the first
    // right-to-left character, typed or loaded, turns it back to automatic.
    void textDirectionHint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("latin") << QStringLiteral("plain words") << false;
        QTest::newRow("hebrew") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << true;
        QTest::newRow("arabic") << QStringLiteral("\u0645\u0631\u062d\u0628\u0627") << true;
    }
    void textDirectionHint()
    {
        QFETCH(QString, typed);
        QFETCH(bool, rightToLeft);
        TRichEditor editor;
        editor.resize(300, 200);
        QTextCursor c(editor.document());
        for (int i = 0; i < 20; ++i)
            c.insertText(QStringLiteral("A paragraph long enough to wrap over a few lines of the "
                                        "editor, number %1.\n")
                             .arg(i));
        QCOMPARE(editor.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const auto lines = [&] {
            QList<int> starts;
            TEditorLayout::layOutWhole(*editor.document());
            for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
                for (int i = 0; i < b.layout()->lineCount(); ++i)
                    starts << b.position() + b.layout()->lineAt(i).textStart();
            }
            return starts;
        };
        const QList<int> hinted = lines();
        QVERIFY(hinted.size() > 20);
        QTextOption automatic = editor.document()->defaultTextOption();
        automatic.setTextDirection(Qt::LayoutDirectionAuto);
        editor.document()->setDefaultTextOption(automatic);
        QCOMPARE(lines(), hinted);

        TRichEditor second;
        QTextCursor(second.document()).insertText(QStringLiteral("start "));
        QCOMPARE(second.document()->defaultTextOption().textDirection(), Qt::LeftToRight);
        QTextCursor end(second.document());
        end.movePosition(QTextCursor::End);
        end.insertText(typed);
        QCOMPARE(second.document()->defaultTextOption().textDirection(),
            rightToLeft ? Qt::LayoutDirectionAuto : Qt::LeftToRight);
        // A loaded document is scanned whole.
        QBuffer rtf;
        rtf.setData(QByteArray("{\\rtf1\\ansi\\uc0 one \\u")
            + QByteArray::number(typed.at(0).unicode()) + " two\\par}");
        rtf.open(QIODevice::ReadOnly);
        TRichEditor loaded;
        QVERIFY(loaded.LoadFromStream(rtf, StreamFormat::Rtf));
        QCOMPARE(loaded.document()->defaultTextOption().textDirection(),
            rightToLeft ? Qt::LayoutDirectionAuto : Qt::LeftToRight);
    }
    // A document of many hidden paragraphs is laid out again once when the
    // overlay is put on, not once for each paragraph.
    void hiddenParagraphsLaidOutOnce()
    {
        QTextDocument doc;
        auto *layout = new CountingLayout(&doc);
        doc.setDocumentLayout(layout);
        QTextCursor c(&doc);
        QTextCharFormat hidden;
        hidden.setProperty(RichTextProperty::Hidden, true);
        for (int i = 0; i < 50; ++i) {
            if (i) c.insertBlock();
            c.insertText(QStringLiteral("hidden paragraph"), hidden);
        }
        layout->changes = 0;
        THiddenTextHighlighter highlighter;
        highlighter.setDocument(&doc);
        QVERIFY2(layout->changes <= 1, qPrintable(QString::number(layout->changes)));
        QVERIFY(!doc.firstBlock().layout()->formats().isEmpty()); // the overlay is there
        QVERIFY(!doc.lastBlock().layout()->formats().isEmpty());
    }

    // Putting the overlay on changes only the screen: the document's watchers (the
    // word count, which would count a long document again) hear of no change.
    void overlayReportsNoContentsChange()
    {
        QTextDocument doc;
        (void)doc.documentLayout();
        QTextCursor(&doc).insertText(QStringLiteral("plain words\nand more words"));
        QSignalSpy changed(&doc, &QTextDocument::contentsChanged);
        THiddenTextHighlighter highlighter;
        highlighter.setDocument(&doc);
        QCOMPARE(changed.count(), 0);
    }

    void hiddenTextHiddenOnScreenOnly()
    {
        TRichEditor editor;
        editor.resize(400, 200);
        QBuffer in;
        in.setData("{\\rtf1 shown{\\v HIDDENHIDDENHIDDEN}shown{\\disabled grey}}");
        in.open(QIODevice::ReadOnly);
        QVERIFY(editor.LoadFromStream(in, StreamFormat::Rtf));
        QCoreApplication::processEvents(); // the overrides come with the next event loop turn
        const QTextBlock block = editor.document()->begin();
        QVERIFY(block.layout());
        bool hidden = false, grey = false;
        for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
            if (r.start == 5 && r.length == 18 && r.format.fontPointSize() < 1) hidden = true;
            if (r.start == 28 && r.format.foreground().color() == QColor(128, 128, 128))
                grey = true;
        }
        QVERIFY(hidden);
        QVERIFY(grey);
        // the hidden run takes (almost) no room on screen, once laid out
        (void)editor.document()->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        QVERIFY(line.isValid());
        QVERIFY(line.cursorToX(23) - line.cursorToX(5) < 2);
        // and the document keeps its attributes: saved as hidden text of the size it had
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(editor.SaveToStream(out, StreamFormat::Rtf));
        QVERIFY(out.data().contains("\\v "));
        QVERIFY(!out.data().contains("\\fs0"));
        QVERIFY(!editor.Modified());
    }

    void insertPictureAtItsSizeAndUndo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.png"));
        QImage image(40, 25, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path));
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("ab"));
        editor.SetSelStart(1);
        QVERIFY(editor.InsertPicture(path));
        QCOMPARE(editor.Text(), QStringLiteral("a\uFFFCb"));
        QTextCursor c(editor.document());
        c.setPosition(2);
        QVERIFY(c.charFormat().isImageFormat());
        QCOMPARE(c.charFormat().toImageFormat().width(), 40.0);
        QCOMPARE(c.charFormat().toImageFormat().height(), 25.0);
        QCOMPARE(editor.SelStart(), 2);

        // Saved and opened again, the picture is still there at its size.
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        QVERIFY(editor.SaveToStream(saved, StreamFormat::Rtf));
        saved.close();
        saved.open(QIODevice::ReadOnly);
        TRichEditor reopened;
        QVERIFY(reopened.LoadFromStream(saved, StreamFormat::Rtf));
        QCOMPARE(reopened.Text(), QStringLiteral("a\uFFFCb"));
        QTextCursor r(reopened.document());
        r.setPosition(2);
        QVERIFY(r.charFormat().isImageFormat());
        QCOMPARE(r.charFormat().toImageFormat().width(), 40.0);

        editor.Undo();
        QCOMPARE(editor.Text(), QStringLiteral("ab"));

        const TResult missing = editor.InsertPicture(dir.filePath(QStringLiteral("none.gif")));
        QVERIFY(!missing);
        QVERIFY(!missing.reason().isEmpty());
        fillWithProtectedWord(editor);
        editor.SetSelStart(7);
        connect(
            &editor, &TRichEditor::ProtectChange, &editor, [](int, int, bool &ok) { ok = false; });
        QVERIFY(!editor.InsertPicture(path));
        QCOMPARE(editor.Text(), QStringLiteral("free LOCKED text"));
    }

    void positionsCountParagraphBreaksOnce()
    {
        TRichEditor editor;
        editor.resize(800, 400);
        editor.setPlainText(QStringLiteral("ab\ncd\n\nef"));
        QCOMPARE(editor.TextLength(), 9);
        QCOMPARE(editor.Text().size(), editor.TextLength());
        QCOMPARE(editor.TextRange(1, 4), QStringLiteral("b\nc"));
        QCOMPARE(editor.TextRange(7, 100), QStringLiteral("ef"));
        QCOMPARE(editor.TextRange(-3, 2), QStringLiteral("ab"));

        editor.Select(3, 5);
        QCOMPARE(editor.SelStart(), 3);
        QCOMPARE(editor.SelLength(), 2);
        QCOMPARE(editor.SelText(), QStringLiteral("cd"));
        QVERIFY(editor.SetSelText(QStringLiteral("X\nY")));
        QCOMPARE(editor.Text(), QStringLiteral("ab\nX\nY\n\nef"));
        QCOMPARE(editor.SelStart(), 6); // after the inserted text, one position per break

        QCOMPARE(editor.LineCount(), 5);
        QCOMPARE(editor.Lines(), QStringList({ "ab", "X", "Y", "", "ef" }));
        editor.SetSelStart(9);
        QCOMPARE(editor.CaretLine(), 4);
        QCOMPARE(editor.CaretColumn(), 1);

        editor.ClearLines();
        QCOMPARE(editor.TextLength(), 0);
        QCOMPARE(editor.LineCount(), 1);
    }

    // A long document shows its beginning at once and the whole when it is read: the
    // caret and selection stay, it is unmodified with nothing to undo, and the warnings
    // come with the whole. Input meanwhile waits for the read and then goes to the whole
    // document, and so does another load; an editor closed meanwhile waits for the read.
    void progressiveLoadShowsTheBeginningThenTheWhole()
    {
        // Text after the document's end: a warning only a read of all of it gives.
        const QByteArray rtf = longRtf(3000) + " trailing";
        const auto load = [&rtf](TRichEditor &editor) { return loadRtf(editor, rtf); };
        TRichEditor whole;
        const TResult wholeResult = load(whole);
        QVERIFY(wholeResult);
        QCOMPARE(wholeResult.warnings().size(), 1);
        const QString text = whole.document()->toPlainText();

        TRichEditor editor;
        editor.SetProgressiveLoading(1, 2000);
        QSignalSpy finished(&editor, &TRichEditor::LoadFinished);
        const TResult first = load(editor);
        QVERIFY(first);
        QVERIFY(first.warnings().isEmpty());
        QVERIFY(editor.Loading());
        const QString beginning = editor.document()->toPlainText();
        QVERIFY(beginning.size() >= 2000 && beginning.size() < 4000);
        QVERIFY(text.startsWith(beginning + QChar(u'\n')));
        QTextCursor selection(editor.document());
        selection.setPosition(100);
        selection.setPosition(110, QTextCursor::KeepAnchor);
        editor.setTextCursor(selection);

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!editor.Loading());
        QCOMPARE(editor.document()->toPlainText(), text);
        QCOMPARE(finished.at(0).at(0).value<TResult>().warnings(), wholeResult.warnings());
        QCOMPARE(editor.textCursor().anchor(), 100);
        QCOMPARE(editor.textCursor().position(), 110);
        QVERIFY(!editor.Modified());
        QVERIFY(!editor.document()->isUndoAvailable());

        TRichEditor typing;
        typing.SetProgressiveLoading(1, 2000);
        QVERIFY(load(typing));
        QVERIFY(typing.Loading());
        // A hint that hides is no input.
        QWidget hint(nullptr, Qt::ToolTip);
        hint.show();
        hint.close();
        QVERIFY(typing.Loading());
        QTest::keyClick(&typing, Qt::Key_X);
        QVERIFY(!typing.Loading());
        QCOMPARE(typing.document()->toPlainText(), QLatin1Char('x') + text);
        typing.undo();
        QCOMPARE(typing.document()->toPlainText(), text);

        // A load that fails while another reads leaves the whole of the other.
        TRichEditor failing;
        failing.SetProgressiveLoading(1, 2000);
        QVERIFY(load(failing));
        QBuffer unreadable;
        QVERIFY(!failing.LoadFromStream(unreadable, StreamFormat::Rtf));
        QVERIFY(!failing.Loading());
        QCOMPARE(failing.document()->toPlainText(), text);

        auto closed = std::make_unique<TRichEditor>();
        closed->SetProgressiveLoading(1, 2000);
        QVERIFY(load(*closed));
        closed.reset();
    }

    // The caret's line needs the layout of the text before it only: a long document just
    // loaded is not laid out to its end for a caret at its start, and a caret further on
    // still counts every wrapped line before it.
    void caretLineLaysOutOnlyTheTextBeforeIt()
    {
        TRichEditor editor;
        editor.resize(300, 400);
        QVERIFY(loadRtf(editor, longRtf(3000)));
        const QTextBlock last = editor.document()->lastBlock();
        QVERIFY(last.layout()->lineCount() == 0);
        int line = -1, column = -1;
        editor.CaretLineAndColumn(&line, &column);
        QCOMPARE(line, 0);
        QCOMPARE(column, 0);
        QCOMPARE(last.layout()->lineCount(), 0);

        const int position = editor.document()->findBlockByNumber(40).position() + 3;
        editor.SetSelStart(position);
        editor.CaretLineAndColumn(&line, &column);
        (void)editor.document()->documentLayout()->documentSize(); // all laid out
        int linesBefore = 0;
        for (QTextBlock b = editor.document()->begin(); b.blockNumber() < 40; b = b.next())
            linesBefore += b.layout()->lineCount();
        QVERIFY(linesBefore > 40);
        QCOMPARE(line, linesBefore);
        QCOMPARE(column, 3);
    }

    // Qt's layout moves, after an edit, a few paragraphs more than it has laid out; the
    // editor lays them out ahead of it, as Qt would, so that none of them is left without
    // its lines (shown as blank space). After typing at the start, at the end of what is
    // laid out and beyond it, every paragraph has the lines and place a layout of the
    // whole document anew gives it; and each kind of paragraph laid out ahead has the
    // lines Qt's layout gives it.
    void editsBeforeTheLayoutEndsLeaveNoParagraphBlank_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("zoom");
        QTest::newRow("no space between paragraphs") << QStringLiteral("plain") << 1;
        QTest::newRow("space after paragraphs") << QStringLiteral("spaced") << 1;
        QTest::newRow("runs of short lines in a large font") << QStringLiteral("large") << 1;
        QTest::newRow("every kind of paragraph") << QStringLiteral("mixed") << 1;
        QTest::newRow("every kind, zoomed") << QStringLiteral("mixed") << 2;
        QTest::newRow("every kind but tables") << QStringLiteral("flat") << 1;
        QTest::newRow("every kind but tables, zoomed") << QStringLiteral("flat") << 2;
    }
    void editsBeforeTheLayoutEndsLeaveNoParagraphBlank()
    {
        QFETCH(QString, kind);
        QFETCH(int, zoom);
        QTextDocument source;
        fillLong(&source, kind, 6000);
        TRichEditor editor;
        editor.resize(400, 500);
        QVERIFY(loadRtf(editor, RtfWriter::write(source))); // as a file is opened
        QTextDocument *doc = editor.document();
        QVERIFY(doc->blockCount() >= 6000);
        if (zoom != 1) QVERIFY(editor.SetZoom(zoom, 1));
        editor.SetSelStart(0);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor.layoutPacer().complete(), 20000);
        QCOMPARE(doc->lastBlock().layout()->lineCount(), 0); // the rest is not laid out
        {
            // A copy for the pages or an autosave reads the document in an empty edit
            // block with its signals blocked: the layout takes in the changes noted
            // before (the hidden text's look, set as the file was opened).
            const QSignalBlocker quiet(doc);
            QTextCursor empty(doc);
            empty.beginEditBlock();
            empty.endEditBlock();
        }

        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("abc"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QTest::keyClicks(&editor, QStringLiteral(" de"));
        // One change that grows the text before the layout's end (as Replace All does,
        // the caret staying), one beyond that end, and a key again at the start.
        QTextCursor c(doc);
        c.beginEditBlock();
        for (int i = 0; i < 300; ++i) {
            c.setPosition(std::min(doc->characterCount() - 1, i * 3000));
            c.insertText(QStringLiteral("grown words "));
        }
        c.endEditBlock();
        c.setPosition(doc->characterCount() * 3 / 4);
        c.insertText(QStringLiteral("far "));
        QTest::keyClick(&editor, Qt::Key_F);
        // One that removes text from before where the paragraphs laid out end to past it.
        QTextBlock laid = doc->begin();
        while (laid.isValid() && laid.layout()->lineCount() > 0)
            laid = laid.next();
        QVERIFY(laid.isValid());
        c.setPosition(std::max(0, laid.position() - 10000));
        c.setPosition(laid.position() + 20000, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QTest::keyClick(&editor, Qt::Key_G);
        // The first right-to-left letter in a document that had none (a new text
        // direction for the whole document).
        QKeyEvent alef(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x05D0)));
        QApplication::sendEvent(&editor, &alef);

        (void)doc->documentLayout()->documentSize(); // the rest laid out, as Qt does
        const QStringList shown = linesOf(*doc, true);
        doc->markContentsDirty(0, doc->characterCount());
        QCOMPARE(shown, linesOf(*doc, true));
        // Without tables the editor lays out with its own layout, which must stack every
        // line exactly where Qt's own layout of the same document does.
        QAbstractTextDocumentLayout *own = doc->documentLayout();
        QCOMPARE(bool(qobject_cast<TEditorLayout *>(own)), kind != QLatin1String("mixed"));
        if (kind != QLatin1String("mixed")) {
            const QSizeF ownSize = own->documentSize();
            QPaintDevice *device = own->paintDevice();
            const QVariant cursorWidth = own->property("cursorWidth");
            doc->setDocumentLayout(nullptr);
            doc->documentLayout()->setPaintDevice(device);
            doc->markContentsDirty(0, doc->characterCount());
            QCOMPARE(linesOf(*doc, true), shown);
            QCOMPARE(doc->documentLayout()->documentSize(), ownSize);
            QCOMPARE(doc->documentLayout()->property("cursorWidth"), cursorWidth);
        }

        const QStringList byQt = linesOf(*doc, false);
        const QPaintDevice *device = doc->documentLayout()->paintDevice();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (doc->frameAt(b.position()) == doc->rootFrame())
                TParagraphLayout::layOut(*doc, b, device);
        }
        QCOMPARE(linesOf(*doc, false), byQt);
    }

    // The editor's own layout draws and answers as Qt's layout of the same document does:
    // every pixel of a part with a selection across paragraphs, lists, right-to-left
    // text and each kind of line height, and the place of every point of a grid.
    void ownLayoutDrawsAndHitsAsQtDoes()
    {
        QTextDocument doc;
        fillLong(&doc, QStringLiteral("flat"), 60);
        QTextBlockFormat shaded;
        shaded.setBackground(QColor(255, 240, 200));
        QTextCursor(doc.findBlockByNumber(3)).mergeBlockFormat(shaded);
        doc.setPageSize(QSizeF(420, -1));
        QVERIFY(TEditorLayout::suits(doc));

        const auto picture = [&doc](int from, int to) {
            QImage image(440, 1400, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(0, -from);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, from, 440, to - from);
            context.cursorPosition = 700;
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = QTextCursor(&doc);
            selection.cursor.setPosition(500);
            selection.cursor.setPosition(2600, QTextCursor::KeepAnchor);
            selection.format.setBackground(Qt::darkBlue);
            selection.format.setForeground(Qt::white);
            context.selections = { selection };
            doc.documentLayout()->draw(&painter, context);
            return image;
        };
        const auto places = [&doc] {
            QList<int> out;
            for (int y = -10; y < 3000; y += 7) {
                for (int x : { -5, 3, 60, 200, 415, 500 }) {
                    out << doc.documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit)
                        << doc.documentLayout()->hitTest(QPointF(x, y), Qt::ExactHit);
                }
            }
            return out;
        };

        auto *own = new TEditorLayout(&doc);
        doc.setDocumentLayout(own);
        // Asked for a point first and drawn after, as a window asks.
        const QList<int> ownPlaces = places();
        const QImage ownTop = picture(0, 1400);
        const QImage ownLower = picture(1200, 2600);
        own->layOutTo(doc.characterCount());
        const QSizeF ownSize = own->documentSize();

        doc.setDocumentLayout(nullptr);
        (void)doc.documentLayout()->documentSize();
        QCOMPARE(ownSize, doc.documentLayout()->documentSize());
        QCOMPARE(ownPlaces, places());
        QCOMPARE(ownTop, picture(0, 1400));
        QCOMPARE(ownLower, picture(1200, 2600));
    }

    // Whatever edits come, and whatever was asked of the layout in between (so that some
    // paragraphs are laid out and some estimated), the editor's own layout puts every
    // line where Qt's layout of the same document does: typing, new paragraphs, joined
    // paragraphs, removals across paragraphs, two changes far apart in one step, undo and
    // redo, spacing changes, and a new width.
    void ownLayoutFollowsEveryKindOfEdit()
    {
        QTextDocument doc;
        fillLong(&doc, QStringLiteral("flat"), 200);
        doc.setPageSize(QSizeF(360, -1));
        auto *own = new TEditorLayout(&doc);
        doc.setDocumentLayout(own);
        QRandomGenerator random(20261213);
        const auto at = [&] { return int(random.bounded(doc.characterCount() - 1)); };
        const auto compareWithQt = [&doc, &random](int step) {
            std::unique_ptr<QTextDocument> byQt(doc.clone());
            byQt->setPageSize(doc.pageSize());
            (void)byQt->documentLayout()->documentSize();
            // A cursor moving down reads the lines of paragraphs as they are, before
            // anything else lays them out.
            for (int i = 0; i < 5; ++i) {
                const int from = int(random.bounded(doc.characterCount() - 1));
                QTextCursor ours(&doc), qts(byQt.get());
                ours.setPosition(from);
                qts.setPosition(from);
                ours.movePosition(QTextCursor::Down);
                qts.movePosition(QTextCursor::Down);
                if (ours.position() != qts.position())
                    return QStringLiteral("step %1: down from %2 to %3, Qt %4")
                        .arg(step)
                        .arg(from)
                        .arg(ours.position())
                        .arg(qts.position());
            }
            const QStringList ours = linesOf(doc, true);
            const QStringList qts = linesOf(*byQt, true);
            if (ours != qts) {
                for (int i = 0; i < std::min(ours.size(), qts.size()); ++i) {
                    if (ours[i] != qts[i])
                        return QStringLiteral("step %1: %2 / %3").arg(step).arg(ours[i], qts[i]);
                }
                return QStringLiteral("step %1: %2 / %3 paragraphs")
                    .arg(step)
                    .arg(ours.size())
                    .arg(qts.size());
            }
            return QString();
        };
        for (int step = 0; step < 600; ++step) {
            QTextCursor c(&doc);
            c.setPosition(at());
            switch (random.bounded(11)) {
            case 0:
                c.insertText(QStringLiteral("typed words "));
                break;
            case 1:
                c.insertBlock();
                break;
            case 2: // a removal that may join paragraphs
                c.setPosition(
                    std::min(c.position() + int(random.bounded(400)), doc.characterCount() - 1),
                    QTextCursor::KeepAnchor);
                c.removeSelectedText();
                break;
            case 3: { // two changes far apart in one step
                c.beginEditBlock();
                c.insertText(QStringLiteral("one "));
                QTextCursor far(&doc);
                far.setPosition(at());
                far.insertBlock();
                far.insertText(QStringLiteral("two"));
                c.endEditBlock();
                break;
            }
            case 4:
                doc.undo();
                break;
            case 5:
                doc.redo();
                break;
            case 6: {
                QTextBlockFormat spaced;
                spaced.setTopMargin(random.bounded(20));
                spaced.setBottomMargin(random.bounded(20));
                c.mergeBlockFormat(spaced);
                break;
            }
            case 7:
                own->layOutTo(at());
                break;
            case 8: { // text pasted over a selection, taken back at once or later
                QTextCursor source(&doc);
                source.setPosition(at());
                source.setPosition(std::min(source.position() + int(random.bounded(200)),
                                       doc.characterCount() - 1),
                    QTextCursor::KeepAnchor);
                const QTextDocumentFragment piece = source.selection();
                c.setPosition(
                    std::min(c.position() + int(random.bounded(100)), doc.characterCount() - 1),
                    QTextCursor::KeepAnchor);
                c.insertFragment(piece);
                if (random.bounded(2)) doc.undo();
                break;
            }
            case 9: { // new paragraphs at two places in one step, one of them in a list
                c.beginEditBlock();
                c.insertBlock();
                QTextCursor other(&doc);
                other.setPosition(at());
                if (!other.currentList()) other.createList(QTextListFormat::ListDecimal);
                other.insertBlock();
                c.endEditBlock();
                break;
            }
            default:
                (void)own->hitTest(QPointF(50, random.bounded(20000)), Qt::FuzzyHit);
                break;
            }
            if (step == 300) doc.setPageSize(QSizeF(300, -1));
            if (step % 50 == 49) {
                const QString difference = compareWithQt(step);
                QVERIFY2(difference.isEmpty(), qPrintable(difference));
            }
        }
    }

    // A table or a floating picture takes the editor to Qt's layout; without them again,
    // it goes back to its own, and the text is where it was.
    void editorKeepsItsOwnLayoutWhileItSuits()
    {
        TRichEditor editor;
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextDocument *doc = editor.document();
        const auto own
            = [doc] { return bool(qobject_cast<TEditorLayout *>(doc->documentLayout())); };
        QVERIFY(own());
        const QString text
            = QStringLiteral("one\ntwo\nthree") + QStringLiteral("\nline").repeated(57);
        editor.setPlainText(text);
        QVERIFY(own());
        // Changing layouts tells those who follow the text nothing: no text changed.
        QList<QList<QVariant>> changes;
        connect(doc, &QTextDocument::contentsChange, &editor,
            [&changes](int from, int removed, int added) {
                changes.append({ from, removed, added });
            });
        // A table with room the editor's layout does not know of.
        QTextTableFormat padded;
        padded.setCellPadding(40);
        QTextCursor c(doc->findBlockByNumber(1));
        c.insertTable(3, 1, padded);
        QCOMPARE(changes.size(), 1); // the table
        QTRY_VERIFY(!own());
        QCOMPARE(changes.size(), 1);
        // The scroll range follows the new layout.
        const int range
            = qRound(doc->documentLayout()->documentSize().height()) - editor.viewport()->height();
        QTRY_VERIFY2(qAbs(editor.verticalScrollBar()->maximum() - range) <= 1,
            qPrintable(
                QStringLiteral("%1 vs %2").arg(editor.verticalScrollBar()->maximum()).arg(range)));
        QVERIFY(doc->documentLayout()->documentSize().height() > 0);
        QCOMPARE(doc->documentLayout()->property("cursorWidth"), QVariant(1));
        doc->undo();
        QTRY_VERIFY(own());
        QCOMPARE(changes.size(), 2); // the table taken back
        {
            // Task lists' check boxes are Qt's to draw.
            QTextDocument tasks;
            tasks.setMarkdown(QStringLiteral("- [x] done\n- [ ] to do\n"));
            QVERIFY(!TEditorLayout::suits(tasks));
        }
        QCOMPARE(editor.toPlainText(), text);
        const QRectF three = doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(2));
        QVERIFY(three.top() > doc->documentLayout()->blockBoundingRect(doc->begin()).bottom());
        QCOMPARE(editor
                     .cursorForPosition(
                         editor.cursorRect(QTextCursor(doc->findBlockByNumber(2))).center())
                     .block()
                     .blockNumber(),
            2);
    }

    // What the window does not show is laid out in the background only when the pacer
    // is not held, and then only some way beyond the caret: the paragraphs laid out
    // after an edit are moved at every key. What is shown is laid out all the same.
    void backgroundLayoutWaitsWhileHeldAndStopsBeyondTheCaret()
    {
        TRichEditor editor;
        editor.resize(300, 400);
        editor.layoutPacer().setHeld(true);
        QVERIFY(loadRtf(editor, longRtf(8000)));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::qWait(400); // time enough for Qt's own background layout of it all
        QTextDocument *doc = editor.document();
        const auto laidOut
            = [doc](int position) { return doc->findBlock(position).layout()->lineCount() > 0; };
        // Some 900 paragraphs further on: within the horizon (counted in paragraphs too).
        const auto further = [doc](int position) {
            return doc->findBlockByNumber(doc->findBlock(position).blockNumber() + 900).position();
        };
        const int end = doc->characterCount() - 1;
        QVERIFY(end > 600000);
        QVERIFY(laidOut(0));
        QVERIFY(!laidOut(end));
        QVERIFY(!editor.layoutPacer().complete());

        editor.layoutPacer().setHeld(false);
        QTRY_VERIFY_WITH_TIMEOUT(editor.layoutPacer().complete(), 20000);
        QVERIFY(laidOut(further(0)));
        QVERIFY(!laidOut(end));
        // Resting at the horizon, the layout's timers leave the program asleep.
        TimerCount ticks;
        doc->documentLayout()->installEventFilter(&ticks);
        QTest::qWait(300);
        QVERIFY2(ticks.count <= 2, qPrintable(QString::number(ticks.count)));
        doc->documentLayout()->removeEventFilter(&ticks);

        // Past the horizon the caret takes it along.
        editor.SetSelStart(end / 2);
        QTRY_VERIFY_WITH_TIMEOUT(editor.layoutPacer().complete(), 20000);
        QVERIFY(laidOut(further(end / 2)));
        QVERIFY(!laidOut(end));
    }

    void plainTextLoading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString umlauts = QStringLiteral("Grüße €");
        QTest::newRow("utf8 without bom") << umlauts.toUtf8() << umlauts;
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + umlauts.toUtf8() << umlauts;
        QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("utf16le bom") << QByteArray(le.encode(umlauts)) << umlauts;
        QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QTest::newRow("utf16be bom") << QByteArray(be.encode(umlauts)) << umlauts;
        QTest::newRow("windows-1252")
            << QByteArray("caf\xE9 \x80 \x93q\x94 \x81") << QStringLiteral("café € “q” \u0081");
        QTest::newRow("crlf line ends")
            << QByteArray("one\r\ntwo\rthree\n") << QStringLiteral("one\ntwo\nthree\n");
    }
    void plainTextLoading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TRichEditor editor;
        QCOMPARE(QString::fromUtf8(loadAndSave(bytes, editor)), text);
        QVERIFY(!editor.Modified());
        QVERIFY(!editor.CanUndo());
    }

    void plainSaveRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("utf16") << int(StreamFormat::PlainUtf16) << QByteArray("\xFF\xFE");
        QTest::newRow("ansi") << int(StreamFormat::PlainAnsi) << QByteArray("Gr\xC3\xBC");
    }
    void plainSaveRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, prefix);
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("Grüße \U0001F600\nzweite Zeile"));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(editor.SaveToStream(buffer, StreamFormat(format)));
        QVERIFY(buffer.data().startsWith(prefix));
        buffer.seek(0);
        TRichEditor other;
        QVERIFY(other.LoadFromStream(buffer, StreamFormat::PlainAnsi));
        QCOMPARE(other.Text(), editor.Text());
    }

    void rtfStreamInOfPlainDataReadsText()
    {
        TRichEditor editor;
        QBuffer in;
        in.setData("just words, no RTF");
        in.open(QIODevice::ReadOnly);
        QVERIFY(editor.LoadFromStream(in, StreamFormat::Rtf));
        QCOMPARE(editor.Text(), QStringLiteral("just words, no RTF"));
    }

    void protectedTextRefusesEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("allowedText");
        for (bool allow : { false, true }) {
            const char *suffix = allow ? " allowed" : " refused";
            const auto row = [&](const char *name, const char *result) {
                QTest::newRow(QByteArray(name).append(suffix).constData())
                    << QString::fromLatin1(name) << allow << QString::fromLatin1(result);
            };
            row("type inside", "free LOCxKED text");
            row("backspace", "free LOKED text");
            row("delete", "free LOKED text");
            row("type over selection", "free x text");
            row("cut", "free  text");
            row("paste", "free LOCpastedKED text");
            row("set sel text", "free x text");
            row("clear selection", "free  text");
            row("replace all", "free xxx text");
        }
    }
    void protectedTextRefusesEdits()
    {
        QFETCH(QString, edit);
        QFETCH(bool, allow);
        QFETCH(QString, allowedText);
        TRichEditor editor;
        fillWithProtectedWord(editor);
        QList<QPair<int, int>> asked;
        connect(&editor, &TRichEditor::ProtectChange, &editor, [&](int s, int e, bool &ok) {
            asked.append({ s, e });
            ok = allow;
        });

        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        if (edit == "type inside") {
            editor.SetSelStart(8);
            QTest::keyClick(&editor, Qt::Key_X);
        } else if (edit == "backspace") {
            editor.SetSelStart(8);
            QTest::keyClick(&editor, Qt::Key_Backspace);
        } else if (edit == "delete") {
            editor.SetSelStart(7);
            QTest::keyClick(&editor, Qt::Key_Delete);
        } else if (edit == "type over selection") {
            editor.Select(5, 11);
            QTest::keyClick(&editor, Qt::Key_X);
        } else if (edit == "cut") {
            editor.Select(5, 11);
            QTest::keySequence(&editor, QKeySequence::Cut);
        } else if (edit == "paste") {
            editor.SetSelStart(8);
            QTest::keySequence(&editor, QKeySequence::Paste);
        } else if (edit == "set sel text") {
            editor.Select(4, 12);
            editor.SetSelText(QStringLiteral(" x "));
        } else if (edit == "clear selection") {
            editor.Select(5, 11);
            editor.ClearSelection();
        } else if (edit == "replace all") {
            editor.ReplaceAllText(QStringLiteral("LOCKED"), QStringLiteral("xxx"));
        }
        QVERIFY(!asked.isEmpty());
        QCOMPARE(editor.Text(), allow ? allowedText : QStringLiteral("free LOCKED text"));
    }

    void editsBesideProtectedTextNeedNoConsent()
    {
        TRichEditor editor;
        fillWithProtectedWord(editor);
        int asked = 0;
        connect(&editor, &TRichEditor::ProtectChange, &editor, [&](int, int, bool &) { ++asked; });
        editor.SetSelStart(11); // right after the protected run
        QTest::keyClicks(&editor, QStringLiteral("ab"));
        editor.SetSelStart(3);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(editor.Text(), QStringLiteral("fre LOCKEDab text"));
        QCOMPARE(asked, 0);
        // What was typed after the run did not inherit its protection.
        editor.Select(10, 12);
        QVERIFY(!editor.SelAttributes().Protected());
    }

    void hiddenTextTakesNoRoomOnScreen()
    {
        TRichEditor editor;
        editor.resize(600, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        fillWithHiddenWord(editor);
        QCOMPARE(caretX(editor, 8), caretX(editor, 2));
        QVERIFY(caretX(editor, 9) > caretX(editor, 8));
        // Typing before the run moves what is hidden along with it.
        editor.SetSelStart(0);
        QTest::keyClicks(&editor, QStringLiteral("zz"));
        QCOMPARE(caretX(editor, 10), caretX(editor, 4));
        QVERIFY(caretX(editor, 4) > caretX(editor, 2));
        editor.Undo();
        // Still text of the document, and saved as hidden text.
        QCOMPARE(editor.Text(), QStringLiteral("abHIDDENcd"));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(editor.SaveToStream(out, StreamFormat::Rtf));
        QVERIFY(out.data().contains("\\v"));

        // A loaded document is hidden the same way.
        QBuffer in;
        in.setData("{\\rtf1\\ansi ab{\\v HIDDEN}cd}");
        in.open(QIODevice::ReadOnly);
        QVERIFY(editor.LoadFromStream(in, StreamFormat::Rtf));
        QCOMPARE(caretX(editor, 8), caretX(editor, 2));
        QCOMPARE(editor.Text(), QStringLiteral("abHIDDENcd"));

        // Hiding and showing a run later follows at once.
        editor.Select(8, 10);
        TTextAttributes hide;
        hide.SetHidden(true);
        QVERIFY(editor.SetSelAttributes(hide));
        QCOMPARE(caretX(editor, 10), caretX(editor, 2));
        hide.SetHidden(false);
        editor.Select(2, 10);
        QVERIFY(editor.SetSelAttributes(hide));
        QVERIFY(caretX(editor, 8) > caretX(editor, 2));
    }

    void caretStepsOverHiddenText_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<int>("expectedAnchor");
        QTest::addColumn<QString>("expectedText");
        const QString text = QStringLiteral("abHIDDENcd");
        QTest::newRow("right over the run") << 2 << int(Qt::Key_Right) << 0 << 9 << 9 << text;
        QTest::newRow("right to the run") << 1 << int(Qt::Key_Right) << 0 << 2 << 2 << text;
        QTest::newRow("left over the run") << 8 << int(Qt::Key_Left) << 0 << 1 << 1 << text;
        QTest::newRow("left to the run") << 9 << int(Qt::Key_Left) << 0 << 8 << 8 << text;
        QTest::newRow("shift right selects over it")
            << 2 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 9 << 2 << text;
        QTest::newRow("end stays at the end") << 0 << int(Qt::Key_End) << 0 << 10 << 10 << text;
        QTest::newRow("backspace takes the visible character")
            << 8 << int(Qt::Key_Backspace) << 0 << 1 << 1 << "aHIDDENcd";
        QTest::newRow("delete takes the visible character")
            << 2 << int(Qt::Key_Delete) << 0 << 8 << 8 << "abHIDDENd";
    }
    void caretStepsOverHiddenText()
    {
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expectedCaret);
        QFETCH(int, expectedAnchor);
        QFETCH(QString, expectedText);
        TRichEditor editor;
        editor.resize(600, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        fillWithHiddenWord(editor);
        editor.SetSelStart(caret);
        QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(editor.textCursor().position(), expectedCaret);
        QCOMPARE(editor.textCursor().anchor(), expectedAnchor);
        QCOMPARE(editor.Text(), expectedText);
    }

    void typingAfterHiddenTextShows()
    {
        TRichEditor editor;
        editor.resize(600, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        fillWithHiddenWord(editor);
        editor.SetSelStart(8);
        QTest::keyClick(&editor, Qt::Key_X);
        QCOMPARE(editor.Text(), QStringLiteral("abHIDDENxcd"));
        editor.Select(8, 9);
        QVERIFY(!editor.SelAttributes().Hidden());
        QVERIFY(caretX(editor, 9) > caretX(editor, 8));
    }

    void advancedTypographyJustifiesPages()
    {
        TRichEditor editor;
        editor.setPlainText(
            QStringLiteral("A paragraph long enough to wrap over several lines of the page, "
                           "so that justification has spaces to widen on every line."));
        QTextBlockFormat justify;
        justify.setAlignment(Qt::AlignJustify);
        QTextCursor(editor.document()).setBlockFormat(justify);
        const auto page = [&editor] {
            QImage image(300, 300, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            editor.FormatRange(&painter, QRect(0, 0, 3 * 1440, 3 * 1440), QRect(), 0, -1, true);
            return image;
        };
        QVERIFY(!editor.AdvancedTypography());
        const QImage flush = page();
        editor.SetAdvancedTypography(true);
        QVERIFY(page() != flush);
        QCOMPARE(editor.Paragraph().Alignment(), 3);
    }

    void undoKinds()
    {
        TRichEditor editor;
        QCOMPARE(editor.UndoKind(), TUndoKind::None);
        QTest::keyClicks(&editor, QStringLiteral("hello world"));
        QCOMPARE(editor.UndoKind(), TUndoKind::Typing);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(editor.UndoKind(), TUndoKind::Delete);
        editor.Select(0, 5);
        editor.CutToClipboard();
        QCOMPARE(editor.UndoKind(), TUndoKind::Cut);
        editor.SetSelStart(editor.TextLength());
        editor.PasteFromClipboard();
        QCOMPARE(editor.Text(), QStringLiteral(" worlhello"));
        QCOMPARE(editor.UndoKind(), TUndoKind::Paste);

        editor.Undo();
        QCOMPARE(editor.Text(), QStringLiteral(" worl"));
        QCOMPARE(editor.UndoKind(), TUndoKind::Cut);
        QCOMPARE(editor.RedoKind(), TUndoKind::Paste);
        editor.Undo();
        QCOMPARE(editor.UndoKind(), TUndoKind::Delete);
        QCOMPARE(editor.RedoKind(), TUndoKind::Cut);
        editor.Redo();
        QCOMPARE(editor.UndoKind(), TUndoKind::Cut);
        QCOMPARE(editor.RedoKind(), TUndoKind::Paste);

        // A new step drops what could be redone; formatting is of no named kind.
        editor.Select(0, 3);
        TTextAttributes bold;
        bold.SetBold(true);
        QVERIFY(editor.SetSelAttributes(bold));
        QCOMPARE(editor.UndoKind(), TUndoKind::None);
        QVERIFY(editor.CanUndo());
        QCOMPARE(editor.RedoKind(), TUndoKind::None);
        QVERIFY(!editor.CanRedo());
        editor.Undo();
        QCOMPARE(editor.UndoKind(), TUndoKind::Cut);

        // Ctrl+Z goes through the same bookkeeping.
        QTest::keySequence(&editor, QKeySequence::Undo);
        QCOMPARE(editor.UndoKind(), TUndoKind::Delete);
    }

    void characterAttributesRoundTrip()
    {
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("some text here"));
        editor.Select(5, 9);
        TTextAttributes a;
        a.SetName(QStringLiteral("Liberation Mono"));
        a.SetSize(17);
        a.SetColor(QColor(10, 20, 30));
        a.SetBackColor(QColor(Qt::yellow));
        a.SetBold(true);
        a.SetItalic(true);
        a.SetUnderline(true);
        a.SetStrikeOut(true);
        a.SetCharset(238);
        a.SetProtected(true);
        a.SetHidden(true);
        a.SetDisabled(true);
        a.SetPosition(TTextAttributes::VerticalPosition::Superscript);
        a.SetKerningThreshold(12);
        QVERIFY(editor.SetSelAttributes(a));
        QCOMPARE(editor.SelAttributes(), a);
        editor.SetSelStart(7);
        QCOMPARE(editor.WordAttributes(), a);

        // Clearing goes back to plain text (properties removed, not set to false).
        TTextAttributes off;
        off.SetBackColor(QColor());
        off.SetProtected(false);
        off.SetPosition(TTextAttributes::VerticalPosition::Normal);
        editor.Select(5, 9);
        connect(
            &editor, &TRichEditor::ProtectChange, &editor, [](int, int, bool &ok) { ok = true; });
        QVERIFY(editor.SetSelAttributes(off));
        const TTextAttributes now = editor.SelAttributes();
        QVERIFY(!now.BackColor().isValid());
        QVERIFY(!now.Protected());
        QCOMPARE(now.Position(), TTextAttributes::VerticalPosition::Normal);
        QVERIFY(now.Bold());
        QTextCursor inside(editor.document());
        inside.setPosition(6);
        QVERIFY(!inside.charFormat().hasProperty(RichTextProperty::Protected));
        QVERIFY(!inside.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    }

    void changingOneAttributeKeepsMixedOthers()
    {
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("aaaa bbbb"));
        editor.Select(0, 4);
        TTextAttributes mono;
        mono.SetName(QStringLiteral("Liberation Mono"));
        editor.SetSelAttributes(mono);
        editor.Select(5, 9);
        TTextAttributes big;
        big.SetSize(30);
        editor.SetSelAttributes(big);

        editor.SelectAll();
        TTextAttributes bold = editor.SelAttributes();
        bold.SetBold(true);
        editor.SetSelAttributes(bold);
        editor.Select(0, 1);
        QCOMPARE(editor.SelAttributes().Name(), QStringLiteral("Liberation Mono"));
        QVERIFY(editor.SelAttributes().Bold());
        editor.Select(6, 7);
        QCOMPARE(editor.SelAttributes().Size(), 30);
        QVERIFY(editor.SelAttributes().Name() != QStringLiteral("Liberation Mono"));
        QVERIFY(editor.SelAttributes().Bold());

        // Assign marks everything: the whole default set reaches the selection.
        TTextAttributes def;
        def.Assign(editor.DefAttributes());
        editor.SelectAll();
        editor.SetSelAttributes(def);
        editor.Select(6, 7);
        QCOMPARE(editor.SelAttributes(), editor.DefAttributes());

        TTextAttributes fromFont;
        fromFont.Assign(QFont(QStringLiteral("Liberation Serif"), 14, QFont::Bold, true));
        QCOMPARE(fromFont.Font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(fromFont.Size(), 14);
        QVERIFY(fromFont.Bold() && fromFont.Italic() && !fromFont.Underline());
    }

    void paragraphAttributesRoundTrip_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("amount");
        QTest::newRow("single") << int(LineSpacing::Single) << 0;
        QTest::newRow("one and half") << int(LineSpacing::OneAndHalf) << 0;
        QTest::newRow("double") << int(LineSpacing::Double) << 0;
        QTest::newRow("at least") << int(LineSpacing::AtLeast) << 360;
        QTest::newRow("exactly") << int(LineSpacing::Exactly) << 300;
        QTest::newRow("multiple") << int(LineSpacing::Multiple) << 40;
    }
    void paragraphAttributesRoundTrip()
    {
        QFETCH(int, rule);
        QFETCH(int, amount);
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
        editor.Select(1, 5); // touches "one" and "two"
        TParaAttributes p;
        p.SetAlignment(2);
        p.SetFirstIndent(36);
        p.SetLeftIndent(-18);
        p.SetRightIndent(20);
        p.SetSpaceBefore(12);
        p.SetSpaceAfter(3);
        p.SetLineSpacing(LineSpacing(rule), amount);
        p.SetBullets(true);
        p.SetTabs({ 144, 72 });
        p.SetStyleNumber(2);
        p.SetKeepWithNext(true);
        QVERIFY(editor.SetParagraph(p));
        QCOMPARE(editor.Paragraph(), p);
        QCOMPARE(editor.Paragraph().Tabs(), QList<int>({ 72, 144 }));
        editor.SetSelStart(5);
        QCOMPARE(editor.Paragraph(), p);
        QVERIFY(editor.document()->findBlock(5).textList());
        editor.SetSelStart(10);
        QCOMPARE(editor.Paragraph(), TParaAttributes());

        // Changing one field leaves the others.
        editor.Select(0, 5);
        TParaAttributes right;
        right.SetAlignment(1);
        right.SetBullets(false);
        editor.SetParagraph(right);
        QCOMPARE(editor.Paragraph().Alignment(), 1);
        QCOMPARE(editor.Paragraph().FirstIndent(), 36);
        QCOMPARE(editor.Paragraph().LeftIndent(), -18);
        QVERIFY(!editor.Paragraph().Bullets());
        QVERIFY(!editor.document()->begin().textList());
    }

    void findAndReplace()
    {
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("Cat cat catalog\ncat"));
        QSignalSpy notFound(&editor, &TRichEditor::TextNotFound);

        QCOMPARE(editor.FindText(QStringLiteral("cat")), 0);
        QCOMPARE(editor.FindText(QStringLiteral("cat")), 4);
        QCOMPARE(editor.FindText(QStringLiteral("cat"), SearchOption::WholeWord), 16);
        QCOMPARE(editor.FindText(QStringLiteral("cat"), SearchOption::Backward), 8);
        editor.SetSelStart(1);
        QCOMPARE(editor.FindText(QStringLiteral("Cat"), SearchOption::MatchCase), -1);
        QCOMPARE(notFound.count(), 1);
        QCOMPARE(notFound.at(0).at(0).toString(), QStringLiteral("Cat"));

        // Replace takes the selected match and moves on to the next one.
        editor.SetSelStart(0);
        editor.FindText(QStringLiteral("cat"));
        QVERIFY(editor.ReplaceText(QStringLiteral("cat"), QStringLiteral("dog")));
        QCOMPARE(editor.Text(), QStringLiteral("dog cat catalog\ncat"));
        QCOMPARE(editor.SelStart(), 4);

        // A replacement holding the search text must not be searched again.
        QCOMPARE(editor.ReplaceAllText(QStringLiteral("cat"), QStringLiteral("cats")), 3);
        QCOMPARE(editor.Text(), QStringLiteral("dog cats catsalog\ncats"));
        editor.Undo(); // the whole replace-all is one step
        QCOMPARE(editor.Text(), QStringLiteral("dog cat catalog\ncat"));
        QCOMPARE(editor.ReplaceAllText(QStringLiteral("bird"), QStringLiteral("x")), 0);
        QCOMPARE(notFound.count(), 2);
    }

    void replaceDialogDrivesTheEditor()
    {
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("red green red"));
        editor.ReplaceDialog(QStringLiteral("red"));
        TFindDialog *dialog = editor.replaceDialog();
        QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
        QCOMPARE(dialog->findText(), QStringLiteral("red"));
        dialog->findChild<QLineEdit *>("edtReplace")->setText(QStringLiteral("blue"));
        dialog->findChild<QPushButton *>("btnReplaceAll")->click();
        QCOMPARE(editor.Text(), QStringLiteral("blue green blue"));

        QSignalSpy notFound(&editor, &TRichEditor::TextNotFound);
        editor.FindDialog(QStringLiteral("purple"));
        editor.findDialog()->findChild<QPushButton *>("btnFindNext")->click();
        QCOMPARE(notFound.count(), 1);
        QCOMPARE(notFound.at(0).at(0).toString(), QStringLiteral("purple"));
        editor.findDialog()->close();
        dialog->close();
    }

    void zoomRatio_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("100 percent") << 0 << 0 << true;
        QTest::newRow("150 percent") << 3 << 2 << true;
        QTest::newRow("zero denominator") << 1 << 0 << false;
        QTest::newRow("negative") << -1 << 2 << false;
        QTest::newRow("beyond 64") << 65 << 1 << false;
    }
    void zoomRatio()
    {
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(bool, accepted);
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("zoomed"));
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The height of the text laid out: as far as shown, estimated below that.
        const auto laidOutHeight = [&editor] {
            TEditorLayout::layOutWhole(*editor.document());
            return editor.document()->documentLayout()->documentSize().height();
        };
        const qreal plainHeight = laidOutHeight();
        QCOMPARE(editor.SetZoom(num, den), accepted);
        if (accepted) {
            QCOMPARE(editor.ZoomNumerator(), num);
            QCOMPARE(editor.ZoomDenominator(), den);
        }
        const qreal height = laidOutHeight();
        if (accepted && num > den)
            QVERIFY2(height > plainHeight * 1.3,
                qPrintable(QStringLiteral("%1 vs %2").arg(height).arg(plainHeight)));
        else
            QCOMPARE(height, plainHeight);
    }
    void replaceWithRtf_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("text");
        const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
        QTest::newRow("edited: a word made bold")
            << head + "one {\\b two} three\\par}" << true << "one two three";
        QTest::newRow("braces as text and \\bin data") << head + "a \\{b\\} \\bin2}{ c\\par}\n"
                                                       << true << "a {b}  c";
        QTest::newRow("empty code empties the document") << QByteArray(" \r\n") << true << "";
        QTest::newRow("group left open") << head + "one {\\b two three\\par}" << false << "before";
        QTest::newRow("group closed early") << head + "one} two\\par}" << false << "before";
        QTest::newRow("text after the end") << head + "one\\par} two" << false << "before";
        QTest::newRow("not RTF") << QByteArray("just words") << false << "before";
    }
    void replaceWithRtf()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, applied);
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("before"));
        editor.SetModified(false);
        const TResult r = editor.ReplaceWithRtf(code);
        QCOMPARE(r.ok(), applied);
        QTEST(editor.Text(), "text");
        QCOMPARE(editor.Modified(), applied);
        if (!applied) {
            QVERIFY(!r.reason().isEmpty());
            return;
        }
        if (QTest::currentDataTag() == QByteArray("edited: a word made bold")) {
            editor.Select(4, 5);
            QVERIFY(editor.SelAttributes().Bold());
            editor.Select(0, 1);
            QVERIFY(!editor.SelAttributes().Bold());
        }
        // The whole replacement is one undo step.
        editor.Undo();
        QCOMPARE(editor.Text(), QStringLiteral("before"));
    }

    void insertTextFontOnInsertedTextOnly()
    {
        TRichEditor editor;
        editor.setPlainText(QStringLiteral("word"));
        editor.SetSelStart(2);
        TTextAttributes symbol;
        symbol.SetName(QStringLiteral("Symbol Face"));
        symbol.SetCharset(2);
        QVERIFY(editor.InsertText(QStringLiteral("ab"), symbol));
        QCOMPARE(editor.Text(), QStringLiteral("woabrd"));
        QCOMPARE(editor.SelStart(), 4);
        editor.Select(2, 4);
        QCOMPARE(editor.SelAttributes().Name(), QStringLiteral("Symbol Face"));
        QCOMPARE(editor.SelAttributes().Charset(), 2);
        for (int at : { 0, 1, 4, 5 }) {
            editor.Select(at, at + 1);
            QVERIFY2(editor.SelAttributes().Name() != QStringLiteral("Symbol Face"),
                qPrintable(QString::number(at)));
        }
        editor.Undo();
        QCOMPARE(editor.Text(), QStringLiteral("word"));
    }
};

QTEST_MAIN(TestTRichEditor)
#include "tst_trichedit.moc"
