/*
 * Tests the window's insertion tools by putting AidHost in place of the frame. The window asks its
 * host to run a named tool through RunWritingAid; AidHost records the tool and the request and
 * returns a prepared answer, optionally rewriting the RTF code it was sent. window() builds a
 * fresh host and window for every test, and cleanup tears down the window before the host. The
 * tests follow each answer kind (text, special character, picture, table, metafile and RTF code)
 * into the editor, through undo and through an RTF save and reload.
 */
#include "tdocumenthost.h"
#include "teditcommands.h"
#include "temfdevice.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trendergrid.h"
#include "trichedit.h"
#include "ttabledata.h"
#include "ttabledocument.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QTextImageFormat>
#include <QTextTable>
#include <QtTest>

namespace {
// A frame whose writing aids answer with a prepared result and record what
// they were opened on.
class AidHost : public TDocumentHost {
public:
    // Frame duties these tests never use answer with fixed, empty results.
    QString CurrentFileName() const { return QString(); }
    void SetCurrentFileName(const QString &) { }
    void LockRedraw() { }
    void UnlockRedraw() { }
    void AddDocumentTab(TMDIChild *) { }
    void RemoveDocumentTab(TMDIChild *) { }
    void SetDocumentTabCaption(TMDIChild *, const QString &) { }
    void SelectDocumentTab(TMDIChild *) { }
    int DocumentCount() const { return 1; }
    TMDIChild *ActiveDocument() const { return nullptr; }
    bool IsFrameMaximized() const { return false; }
    void SetPdfTextExportEnabled(bool) { }
    void RecordHistory(const QString &) { }
    QString MostRecentHistoryEntry() const { return QString(); }
    bool HistoryIsEmpty() const { return true; }

    // Returns a copy of the prepared answer, so each run starts from it; when editCode is set, the
    // window's own RTF code is rewritten and sent back.
    TWritingAidResult RunWritingAid(
        const QString &toolName, TMDIChild *, const TWritingAidRequest &request) override
    {
        lastTool = toolName;
        lastRequest = request;
        TWritingAidResult r = answer;
        // Only the RTF code tests set editCode; for the others the prepared rtfCode is returned as
        // it is.
        if (editCode) r.rtfCode = editCode(request.rtfCode);
        return r;
    }

    // What the next run returns; tests fill it before triggering a tool.
    TWritingAidResult answer;
    std::function<QByteArray(const QByteArray &)> editCode;
    // Tool name and request of the latest run, for tests to check what the window sent.
    QString lastTool;
    TWritingAidRequest lastRequest;
};
} // namespace

class TestTWritingAids : public QObject {
    Q_OBJECT

    std::unique_ptr<AidHost> m_host;
    // Members are destroyed in reverse order, so the window, which holds the host's pointer, goes
    // before the host.
    std::unique_ptr<TMDIChild> m_window;

    TMDIChild &window(const QString &text)
    {
        // The old window goes before its host is replaced, since it still refers to that host.
        m_window.reset();
        m_host = std::make_unique<AidHost>();
        m_window = std::make_unique<TMDIChild>(m_host.get(), QStringLiteral("New Document"));
        m_window->resize(900, 600);
        m_window->show();
        m_window->Editor()->setPlainText(text);
        // Clearing the flag after filling the text means Modified later shows only what the tool
        // did.
        m_window->Editor()->SetModified(false);
        return *m_window;
    }

private slots:
    void cleanup()
    {
        // Same order as the member destruction: window first, then host; the message handler set
        // by rtfCode is dropped too.
        m_window.reset();
        m_host.reset();
        TMessageBox::setHandler({});
    }

    void textGoesInWithoutTheClipboard()
    {
        TMDIChild &w = window(QStringLiteral("ab"));
        // The clipboard holds the user's own text, which the insertion must leave in place.
        QApplication::clipboard()->setText(QStringLiteral("the user's"));
        w.Editor()->SetSelStart(1);
        m_host->answer.kind = TWritingAidResult::Kind::Text;
        m_host->answer.text = QStringLiteral("phrase");
        w.Edit().RunInsertionTool(QStringLiteral("btnCustomText"));
        QCOMPARE(m_host->lastTool, QStringLiteral("btnCustomText"));
        QVERIFY(m_host->lastRequest.rtfCode.isEmpty()); // only the code editor gets the code
        // The caret at 1 lies between "a" and "b", so "phrase" goes there.
        QCOMPARE(w.Editor()->Text(), QStringLiteral("aphraseb"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the user's"));
        w.Editor()->Undo();
        QCOMPARE(w.Editor()->Text(), QStringLiteral("ab"));
    }

    void specialCharacterTakesItsFaceAlone()
    {
        TMDIChild &w = window(QStringLiteral("word"));
        // The caret at 2 puts "ab" between "wo" and "rd", at offsets 2 to 4.
        w.Editor()->SetSelStart(2);
        m_host->answer.kind = TWritingAidResult::Kind::Text;
        m_host->answer.text = QStringLiteral("ab");
        m_host->answer.fontFamily = QStringLiteral("Symbol Face");
        m_host->answer.symbolCharset = true;
        const QString before = w.Editor()->SelAttributes().Name();
        w.Edit().RunInsertionTool(QStringLiteral("btnSpecialChar"));
        // The request carries the font at the caret before insertion.
        QCOMPARE(m_host->lastRequest.fontFamily, before);
        QCOMPARE(w.Editor()->Text(), QStringLiteral("woabrd"));
        w.Editor()->Select(2, 4);
        QCOMPARE(w.Editor()->SelAttributes().Name(), QStringLiteral("Symbol Face"));
        // symbolCharset in the answer comes out as charset 2 on the inserted characters.
        QCOMPARE(w.Editor()->SelAttributes().Charset(), 2);
        // The text on either side keeps its original font.
        w.Editor()->Select(0, 2);
        QCOMPARE(w.Editor()->SelAttributes().Name(), before);
        w.Editor()->Select(4, 6);
        QCOMPARE(w.Editor()->SelAttributes().Name(), before);
    }

    void nothingInsertsNothing()
    {
        TMDIChild &w = window(QStringLiteral("ab"));
        // The answer is left as built, so the tool has nothing to insert and the document stays
        // unmodified.
        w.Edit().RunInsertionTool(QStringLiteral("imgEmotiCon"));
        QCOMPARE(w.Editor()->Text(), QStringLiteral("ab"));
        QVERIFY(!w.Editor()->Modified());
    }

    void pictureSurvivesSaveAndReopen()
    {
        TMDIChild &w = window(QStringLiteral("ab"));
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_host->answer.kind = TWritingAidResult::Kind::Picture;
        m_host->answer.pictureData = png;
        // The picture is 40 pixels square but asked to show at 20, so its shown size must come
        // from pictureSize.
        m_host->answer.pictureSize = QSize(20, 20);
        w.Editor()->SetSelStart(1);
        w.Edit().RunInsertionTool(QStringLiteral("imgEmotiCon"));
        // "a", the picture and "b" make three characters.
        QCOMPARE(w.Editor()->TextLength(), 3);

        QByteArray rtf;
        QBuffer out(&rtf);
        out.open(QIODevice::WriteOnly);
        QVERIFY(w.Editor()->SaveToStream(out, StreamFormat::Rtf).ok());
        QVERIFY(rtf.contains("\\pngblip"));
        TRichEditor reopened;
        QBuffer in(&rtf);
        in.open(QIODevice::ReadOnly);
        QVERIFY(reopened.LoadFromStream(in, StreamFormat::Rtf).ok());
        // The cursor's format is that of the character before position 2, which is the picture.
        reopened.Select(1, 2);
        const QTextCharFormat f = reopened.textCursor().charFormat();
        QVERIFY(f.isImageFormat());
        // 20 pixels at 96 dpi are 15 points.
        QCOMPARE(qRound(f.toImageFormat().width()), 20);
    }

    void tableSurvivesSaveAndReopen()
    {
        TMDIChild &w = window(QStringLiteral("ab"));
        TTableData table;
        // Four rows of five cells, each holding its own "r<row>c<column>" text, with one coloured
        // cell.
        table.setRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                table.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        table.setCellColour(2, 2, Qt::yellow);
        m_host->answer.kind = TWritingAidResult::Kind::Table;
        m_host->answer.rtfCode = TTableDocument::toRtf(table);
        w.Editor()->SetSelStart(1);
        w.Edit().RunInsertionTool(QStringLiteral("InsertTable1"));
        QVERIFY(w.Editor()->Modified());

        // Finds the first table among the root frame's child frames, or null.
        auto tableOf = [](const QTextDocument *doc) -> QTextTable * {
            for (QTextFrame *f : doc->rootFrame()->childFrames())
                if (auto *t = qobject_cast<QTextTable *>(f)) return t;
            return nullptr;
        };
        auto check = [&](const QTextDocument *doc) {
            QTextTable *t = tableOf(doc);
            QVERIFY(t);
            QCOMPARE(t->rows(), 4);
            QCOMPARE(t->columns(), 5);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 5; ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    // Selecting from a cell's first to its last cursor position takes exactly that
                    // cell's text.
                    QTextCursor text = cell.firstCursorPosition();
                    text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    QCOMPARE(text.selectedText(), table.text(r, c));
                }
            }
            QCOMPARE(t->cellAt(2, 2).format().background().color(), QColor(Qt::yellow));
            // The table goes between "a" and "b", so the text around it stays in place.
            QVERIFY(doc->toPlainText().startsWith(QLatin1Char('a')));
            QVERIFY(doc->toPlainText().endsWith(QLatin1Char('b')));
        };
        check(w.Editor()->document());

        QByteArray rtf;
        QBuffer out(&rtf);
        out.open(QIODevice::WriteOnly);
        QVERIFY(w.Editor()->SaveToStream(out, StreamFormat::Rtf).ok());
        // One "\row" for each of the four rows.
        QCOMPARE(rtf.count("\\row"), 4);
        TRichEditor reopened;
        QBuffer in(&rtf);
        in.open(QIODevice::ReadOnly);
        QVERIFY(reopened.LoadFromStream(in, StreamFormat::Rtf).ok());
        check(reopened.document());

        // One step takes it back.
        w.Editor()->Undo();
        QVERIFY(!tableOf(w.Editor()->document()));
        QCOMPARE(w.Editor()->Text(), QStringLiteral("ab"));
    }

    void wideMetafileKeepsItsShape()
    {
        TMDIChild &w = window(QStringLiteral("ab"));
        TTableData table;
        // A wide grid tests how a picture wider than the editor is scaled.
        table.setColumnCount(64); // 4096 pixels wide, twice what the editor shows
        const TRenderGrid grid(table);
        TEmfDevice device(grid.size());
        QPainter painter(&device);
        grid.draw(painter);
        painter.end();
        m_host->answer.kind = TWritingAidResult::Kind::Picture;
        m_host->answer.metafile = true;
        m_host->answer.pictureSize = grid.size();
        m_host->answer.pictureData = device.data();
        w.Editor()->SetSelStart(1);
        w.Edit().RunInsertionTool(QStringLiteral("InsertTable1"));
        w.Editor()->Select(1, 2);
        const QTextImageFormat f = w.Editor()->textCursor().charFormat().toImageFormat();
        QVERIFY(f.isValid());
        // Halving 4096 to 2048 keeps the shape only if the height is halved too, so 60 is half the
        // grid's height.
        QCOMPARE(qRound(f.width()), 2048);
        QCOMPARE(qRound(f.height()), 60);

        QByteArray rtf;
        QBuffer out(&rtf);
        out.open(QIODevice::WriteOnly);
        QVERIFY(w.Editor()->SaveToStream(out, StreamFormat::Rtf).ok());
        QVERIFY(rtf.contains("\\emfblip"));
    }

    void rtfCode_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("warned");
        // Rows: no edit, so nothing is applied; "two" made bold, applied as one step; a missing
        // closing brace, so a warning and no change.
        QTest::newRow("unchanged") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("a word made bold")
            << QByteArray("two") << QByteArray("{\\b two}") << true << false;
        QTest::newRow("malformed") << QByteArray("two") << QByteArray("{\\b two") << false << true;
    }
    void rtfCode()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, applied);
        QFETCH(bool, warned);
        TMDIChild &w = window(QStringLiteral("one two three"));
        QStringList messages;
        TMessageBox::setHandler([&messages](TMessageBox::Kind, const QString &text, auto) {
            messages << text;
            return QMessageBox::Ok;
        });
        m_host->answer.kind = TWritingAidResult::Kind::RtfCode;
        // An empty from returns the code untouched, so the window receives exactly what it sent.
        m_host->editCode = [from, to](QByteArray code) {
            if (!from.isEmpty()) code.replace(from, to);
            return code;
        };
        // A fresh window has nothing to undo, so CanUndo afterwards shows whether the edit was
        // recorded.
        QVERIFY(!w.Editor()->CanUndo());
        w.Edit().RunInsertionTool(QStringLiteral("imgRTFCode"));
        // The tool sends the whole document as RTF code.
        QVERIFY(m_host->lastRequest.rtfCode.startsWith("{\\rtf"));
        // The text is unchanged in every row: only formatting differs.
        QCOMPARE(w.Editor()->Text(), QStringLiteral("one two three"));
        QCOMPARE(w.Editor()->Modified(), applied);
        QCOMPARE(w.Editor()->CanUndo(), applied);
        QCOMPARE(!messages.isEmpty(), warned);
        // Offsets 4 to 5 are the "t" of "two", the word the bold row changes.
        w.Editor()->Select(4, 5);
        QCOMPARE(w.Editor()->SelAttributes().Bold(), applied);
        if (applied) {
            // Undo must take the bold away again in one step.
            w.Editor()->Undo();
            w.Editor()->Select(4, 5);
            QVERIFY(!w.Editor()->SelAttributes().Bold());
        }
    }
};

QTEST_MAIN(TestTWritingAids)
#include "tst_twritingaids.moc"
