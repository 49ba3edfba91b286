/*
 * Runs a TMainForm end to end under Qt Test. Each test builds a frame, opens or types documents in
 * its MDI windows, and triggers commands through buttons, keys or frame methods. It then checks
 * files on disk, window and tab state, the history list and the messages shown. Answers replaces
 * the global message-box and file-dialog handlers, so no modal box waits for a user; it is
 * installed before the frame acts and clears both handlers when it goes out of scope. init gives
 * every test empty history and phrase list files in the shared temporary directory. The helpers
 * cover setup, raw file I/O and keyboard input.
 */
#include "tdocumentfile.h"
#include "tfiledialog.h"
#include "tformatrules.h"
#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmarginsform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpgpreview.h"
#include "tprintpreviewform.h"
#include "trichedit.h"
#include "tstatuspanels.h"
#include "ttextattributes.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

// Answers message boxes and file dialogs instead of a user and records what was asked.
struct Answers {
    // The reply given to every message box. Tests set Cancel, No or Yes just before the command
    // that asks.
    QMessageBox::StandardButton button = QMessageBox::Ok;
    // Every message-box text in the order asked, so tests can check both how many questions came
    // and their wording.
    QStringList messages;
    // The path every file dialog returns. The cancelled Save As case clears it to an empty path.
    QString savePath;
    // Written back into each request as the chosen filter. Tests replace the default 1 with
    // TDocumentFile's filter indices or 6.
    int saveFilter = 1;
    // The suggested path of each dialog in order, for example "New Document" for an unnamed
    // document.
    QStringList suggested;
    // Counts dialogs shown, so a test can tell whether Save went through the Save As dialog.
    int dialogs = 0;

    // Both lambdas capture this, so the Answers object must outlive every call the frame makes.
    // Tests declare it before the frame, so it is destroyed after the frame. Calling install again
    // restores these handlers after a test has swapped one for its own lambda.
    void install()
    {
        // The kind and the offered buttons are ignored: whatever is in button comes back for every
        // question.
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return button;
            });
        // The request is taken by reference so the handler can set filterIndex as the filter the
        // user picked.
        TFileDialog::setHandler([this](TFileDialog::Request &r) {
            ++dialogs;
            suggested << r.suggestedPath;
            r.filterIndex = saveFilter;
            return savePath;
        });
    }
    // Resetting to empty handlers leaves no handler pointing into this object after the test scope
    // ends.
    ~Answers()
    {
        TMessageBox::setHandler({});
        TFileDialog::setHandler({});
    }
};

// Test slots for TMainForm. m_dir is one temporary directory shared by every test in the run.
// Tests that reuse a file name, such as A.rtf, get it rewritten by writeFile.
class TestTMainForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The command-line file is set before show(). QTRY_COMPARE then spins the event loop until
    // exactly one document window exists, whether the file opened or a new document replaced it. A
    // failing check returns only from this helper, not from the calling test.
    static void startFrame(TMainForm &frame, const QString &file = {})
    {
        if (!file.isEmpty()) frame.SetCommandLineFile(file);
        frame.show();
        QTRY_COMPARE(frame.DocumentCount(), 1);
        QVERIFY(frame.ActiveDocument());
    }
    // Opening WriteOnly truncates an existing file, so a reused name starts from exactly these
    // bytes; empty bytes give an empty file.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Returns the whole file as raw bytes, so tests can compare encodings and file signatures byte
    // for byte.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Focus comes first so the keys reach the editor. keyClicks sends one key event per character
    // through the editor's own key handling, which sets Modified, unlike setPlainText. The text
    // lands at the cursor: after a load that is the start, so "New " typed into "Report Title"
    // gives "New Report Title".
    static void type(TMDIChild *doc, const QString &text)
    {
        doc->Editor()->setFocus();
        QTest::keyClicks(doc->Editor(), text);
    }

private slots:
    // Every frame starts with an empty document history of its own.
    void init()
    {
        // Qt Test runs init before every test function. The empty list file is why
        // OpenLastActiveDocument in historyFollowsOpenAndOpenLast finds the history empty.
        const QString list = m_dir.filePath("WrdFileList.dat");
        writeFile("WrdFileList.dat", {});
        // Both paths are set before any frame exists, so the frame's history and phrase forms use
        // these files.
        THistoryForm::SetListFilePath(list);
        writeFile("WrdTextPhrasesList.dat", {});
        TfrmCustomText::SetListFilePath(m_dir.filePath("WrdTextPhrasesList.dat"));
    }

    // The export button: a click exports the picture PDF of the active document, its
    // arrow opens the popup with the items in their order.
    void exportButtonAndPopup()
    {
        // Declared before the frame so its handlers outlive the frame's destructor.
        Answers answers;
        answers.install();
        answers.savePath = m_dir.filePath("Exported.pdf");
        TMainForm frame;
        startFrame(frame);
        // Widgets are looked up by object name throughout these tests.
        auto *button = frame.findChild<QToolButton *>("ToolButton2");
        QVERIFY(button->isEnabled());
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QMenu *popup = button->menu();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("PopupMenu1"));
        QStringList items;
        // Separators are recorded as "-" plus their status tip, so the section headings are
        // checked in their place among the items.
        for (QAction *a : popup->actions())
            items << (a->isSeparator() ? "-" + a->statusTip() : a->text());
        QCOMPARE(items,
            QStringList({ "PDF - Plain Text Only", "PDF - Searchable Text, As Printed",
                "-Digital Image Formats", "Windows Bitmap (*.bmp)",
                "Portable Network Graphic (*.png)", "Graphics Interchange Format (*.gif)",
                "Windows Enhanced Metafile (*.emf)", "Tagged Information File Format (*.tiff)",
                "Joint Photographic Experts Group (*.jpg)", "-Ondaro Office Presentation Format",
                "Ondaro Presentation File Format (*.ovp)" }));

        // With text in the editor there is something to export. The suggested name is the document
        // name plus " - PDF".
        type(frame.ActiveDocument(), "Exported text");
        // In MenuButtonPopup mode, click() runs the button's own action rather than opening the
        // menu.
        button->click();
        QCOMPARE(answers.suggested, QStringList { "New Document - PDF" });
        QCOMPARE(answers.messages, QStringList { "Document succesfully exported to PDF format." });
        QVERIFY(read(answers.savePath).startsWith("%PDF-1.4"));
    }

    void missingCommandLineFileGivesNewDocument()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        // A missing command-line file gives a plain new document and asks nothing.
        startFrame(frame, m_dir.filePath("does-not-exist.rtf"));
        QCOMPARE(frame.ActiveDocument()->DocumentName(), QStringLiteral("New Document"));
        QCOMPARE(frame.CurrentFileName(), QStringLiteral("New Document"));
        QCOMPARE(frame.findChild<QTabBar *>("mdiChildrenTabs")->tabText(0),
            QStringLiteral("New Document"));
        QVERIFY(answers.messages.isEmpty());
    }

    void commandLineFileOpens()
    {
        Answers answers;
        answers.install();
        // Minimal RTF: a header, one paragraph of text and a paragraph mark.
        const QString path = writeFile("Letter.rtf", "{\\rtf1\\ansi Dear reader\\par}");
        TMainForm frame;
        startFrame(frame, path);
        TMDIChild *doc = frame.ActiveDocument();
        QVERIFY(doc->Editor()->Text().contains("Dear reader"));
        // The document name holds the full path, while the tab shows only the file name.
        QCOMPARE(doc->DocumentName(), path);
        QVERIFY(!doc->Editor()->Modified());
        QCOMPARE(frame.findChild<QTabBar *>("mdiChildrenTabs")->tabText(0),
            QStringLiteral("Letter.rtf"));
    }

    void unreadableCommandLineFileIsReported()
    {
        Answers answers;
        answers.install();
        // An .rtc file whose bytes are not compressed data fails to load. That gives exactly one
        // message starting with the capitalised "Unable to Open File", unlike "Unable to open"
        // from FileOpen.
        const QString path = writeFile("broken.rtc", "definitely not compressed");
        TMainForm frame;
        startFrame(frame, path);
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages[0].startsWith("Unable to Open File"));
    }

    // One row per answer: Cancel keeps the window and writes nothing, No closes without writing,
    // Yes writes and then closes.
    void closeQuery_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("no closes without saving") << int(QMessageBox::No) << true << false;
        QTest::newRow("yes saves, then closes") << int(QMessageBox::Yes) << true << true;
    }
    void closeQuery()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        Answers answers;
        answers.install();
        // The button's integer value is part of the file name, so each row has a file of its own.
        const QString path
            = writeFile(QStringLiteral("close-%1.rtf").arg(answer), "{\\rtf1 original}");
        TMainForm frame;
        startFrame(frame, path);
        // A QPointer turns null once the window is deleted, which is how "closed" is observed.
        QPointer<TMDIChild> doc = frame.ActiveDocument();
        type(doc, "changed ");
        QVERIFY(doc->Editor()->Modified());

        answers.button = QMessageBox::StandardButton(answer);
        // Closing the window's parent subwindow asks about the unsaved change, naming only the
        // file name.
        doc->parentWidget()->close();
        QCOMPARE(answers.messages.value(0),
            QStringLiteral("Do you want to save changes to \"%1\"?")
                .arg(QFileInfo(path).fileName()));
        // Flushes deleteLater calls so a closed window is actually deleted before the QPointer is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(doc.isNull(), closed);
        QCOMPARE(frame.DocumentCount(), closed ? 0 : 1);
        QCOMPARE(read(path).contains("changed"), saved);
    }

    void saveOfNewDocumentGoesToSaveAs()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "fresh text");

        // Cancelled Save As: nothing written, still modified.
        answers.savePath.clear();
        // Save on an unnamed document goes to the Save As dialog. An empty returned path counts as
        // cancelled, so the document stays modified.
        frame.FileSave();
        QCOMPARE(answers.dialogs, 1);
        QCOMPARE(answers.suggested.value(0), QStringLiteral("New Document"));
        QVERIFY(doc->Editor()->Modified());

        answers.savePath = m_dir.filePath("Fresh.rtf");
        // The document is still unnamed, so this Save shows a dialog again, this time returning
        // Fresh.rtf.
        frame.FileSave();
        QCOMPARE(answers.dialogs, 2);
        QVERIFY(read(answers.savePath).startsWith("{\\rtf"));
        QVERIFY(!doc->Editor()->Modified());
        QCOMPARE(doc->DocumentName(), answers.savePath);
        // A successful save puts its path at the front of the history.
        QCOMPARE(frame.History().value(0), answers.savePath);
        QCOMPARE(
            frame.findChild<QTabBar *>("mdiChildrenTabs")->tabText(0), QStringLiteral("Fresh.rtf"));

        // Save As on Report.rtf suggests Report.
        frame.FileSaveAs();
        // The third dialog's suggestion is the current path without its extension: ".../Fresh.rtf"
        // is offered as ".../Fresh".
        QCOMPARE(answers.suggested.value(2), m_dir.filePath("Fresh"));

        // Unmodified: Save writes nothing.
        QFile::remove(answers.savePath);
        // The file was removed first, so any write would show up as a recreated file; an
        // unmodified document writes nothing.
        frame.FileSave();
        QVERIFY(!QFile::exists(answers.savePath));
    }

    void unicodeSaveAsIsPlainUtf16AndNotInHistory()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "wide");
        answers.savePath = m_dir.filePath("wide.txt");
        // Choosing the Unicode filter makes the save plain UTF-16 text.
        answers.saveFilter = TDocumentFile::UnicodeFilterIndex;
        QVERIFY(doc->SaveDocumentAs());
        // Expects the UTF-16 little-endian byte order mark, then "w" and "i" as two-byte units.
        QVERIFY(read(answers.savePath)
                    .startsWith("\xFF\xFE"
                                "w\0i\0"));
        // A Unicode text save is not added to the history.
        QVERIFY(frame.History().isEmpty());
    }

    void notesTxtLoadsPlainAndSavesRtf()
    {
        Answers answers;
        answers.install();
        // An upper-case .TXT name whose content has braces and backslashes is loaded verbatim as
        // plain text, not parsed as RTF.
        const QString path = writeFile("Notes.TXT", "{not rtf} plain \\notes");
        TMainForm frame;
        startFrame(frame, path);
        TMDIChild *doc = frame.ActiveDocument();
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("{not rtf} plain \\notes"));
        type(doc, "x");
        // Saving back to the same .TXT path writes RTF.
        QVERIFY(doc->SaveDocument());
        QVERIFY(read(path).startsWith("{\\rtf"));
    }

    void failedSaveIsReportedAndKeepsModified()
    {
        Answers answers;
        answers.install();
        // blocker is a regular file, so no directory can be created beneath it and the save below
        // must fail.
        const QString blocker = writeFile("blocker", "x");
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "precious");
        answers.savePath = blocker + "/sub/doc.rtf";
        // A failed save returns false, reports once, keeps the modified flag and keeps the old
        // name.
        QVERIFY(!doc->SaveDocumentAs());
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages[0].startsWith("Unable to save"));
        QVERIFY(doc->Editor()->Modified());
        QCOMPARE(doc->DocumentName(), QStringLiteral("New Document"));
    }

    void eachWindowSavesItsOwnFile()
    {
        Answers answers;
        answers.install();
        const QString a = writeFile("A.rtf", "{\\rtf1 alpha}");
        const QString b = writeFile("B.rtf", "{\\rtf1 beta}");
        TMainForm frame;
        startFrame(frame, a);
        TMDIChild *docA = frame.ActiveDocument();
        answers.savePath = b;
        // FileOpen takes the path from the dialog handler and opens B in a second window.
        frame.FileOpen();
        QTRY_COMPARE(frame.DocumentCount(), 2);
        QCOMPARE(frame.CurrentFileName(), b);
        // Back to A: its save must write A, not the most recently opened B.
        frame.findChild<QTabBar *>("mdiChildrenTabs")->setCurrentIndex(0);
        QTRY_COMPARE(frame.ActiveDocument(), docA);
        type(docA, "more ");
        frame.FileSave();
        QVERIFY(read(a).contains("more"));
        QVERIFY(!read(b).contains("more"));
        // Saving A does not move it ahead of B in the history.
        QCOMPARE(frame.History().value(0), b);
    }

    // The frame's Open records, the history's Open opens a window, "Open Last Active
    // Document" takes the first entry, and the list is written when the frame goes.
    void historyFollowsOpenAndOpenLast()
    {
        Answers answers;
        answers.install();
        const QString a = writeFile("A.rtf", "{\\rtf1 alpha}");
        const QString b = writeFile("B.rtf", "{\\rtf1 beta}");
        {
            // The inner scope destroys the frame before the list file is read at the end.
            TMainForm frame;
            startFrame(frame);
            QVERIFY(frame.findChild<QToolButton *>("btnHistory")->isEnabled());
            // With the history empty, the only result is the message below.
            frame.OpenLastActiveDocument();
            QCOMPARE(answers.messages, QStringList { "Document History List is Empty." });

            // Opens A, B and then A again; the third open only brings A's window forward.
            for (const QString &path : { a, b, a }) {
                answers.savePath = path;
                frame.FileOpen();
            }
            // Most recent first with no duplicates: A, opened last, leads.
            QCOMPARE(frame.History(), (QStringList { a, b }));
            // A opened again is A's window brought forward, not a second copy.
            QCOMPARE(frame.DocumentCount(), 3);
            QCOMPARE(frame.ActiveDocument()->DocumentName(), a);

            // The history's Open: one more window, named after the file; a file that is
            // open already is its window brought forward.
            THistoryForm *history = frame.HistoryForm();
            auto *list = history->findChild<QListWidget *>("ListBox1");
            list->clearSelection();
            // Row 1 is B, the second entry.
            list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            history->btnOpenClick();
            QCOMPARE(frame.DocumentCount(), 3);
            QCOMPARE(frame.CurrentFileName(), b);
            QCOMPARE(frame.ActiveDocument()->DocumentName(), b);
            // Opening from the history moves B to the front.
            QCOMPARE(frame.History(), (QStringList { b, a }));
            // B is unmodified, so its window closes without a question; opening row 0 (B) then
            // makes a new window and brings the count back to 3.
            frame.ActiveDocument()->parentWidget()->close();
            list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            history->btnOpenClick();
            QCOMPARE(frame.DocumentCount(), 3);
            QCOMPARE(frame.ActiveDocument()->DocumentName(), b);

            // With B deleted, "Open Last Active Document" finds its first entry missing and
            // reports it.
            QFile::remove(b);
            answers.messages.clear();
            frame.OpenLastActiveDocument();
            QCOMPARE(
                answers.messages, QStringList { "Document does not exist or has been deleted." });
        }
        // On destruction the frame writes the list in order, each path followed by CRLF, in UTF-8.
        QCOMPARE(read(m_dir.filePath("WrdFileList.dat")), (b + "\r\n" + a + "\r\n").toUtf8());
    }

    // The whole frame, title bar and borders included, lies in the screen's work area.
    void frameFitsTheWorkArea()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        // availableGeometry is the screen area left free by panels and taskbars.
        const QRect work = frame.screen()->availableGeometry();
        // Polled because the window system may place the frame after show() returns; frameGeometry
        // includes the title bar and borders.
        QTRY_VERIFY(work.contains(frame.frameGeometry()));
        // Same top and same height means the frame spans the full work-area height.
        QCOMPARE(frame.frameGeometry().top(), work.top());
        QCOMPARE(frame.frameGeometry().height(), work.height());
    }

    // The error box of a failed load is not kept waiting behind a busy cursor.
    void failedOpenShowsNoBusyCursor()
    {
        Answers answers;
        answers.install();
        QList<bool> busy;
        // Replaces only the message handler, so the file-dialog handler from Answers stays
        // installed. Each box records whether an override cursor was active while it was shown.
        TMessageBox::setHandler(
            [&](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                answers.messages << text;
                busy << (QApplication::overrideCursor() != nullptr);
                return QMessageBox::Ok;
            });
        TMainForm frame;
        startFrame(frame);
        answers.savePath = writeFile("damaged.rtc", "definitely not compressed");
        frame.FileOpen();
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages[0].startsWith("Unable to open"));
        // One box, shown without a busy cursor, and none left once the open has failed.
        QCOMPARE(busy, QList<bool> { false });
        QVERIFY(!QApplication::overrideCursor());
    }

    // Cut, Copy and Paste follow the active window, and go off with the last one.
    void clipboardButtonsFollowTheWindows()
    {
        Answers answers;
        answers.install();
        // The clipboard holds text before the frame starts, so Paste is enabled from the outset.
        QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
        TMainForm frame;
        startFrame(frame);
        auto *cut = frame.findChild<QToolButton *>("btnCut");
        auto *copy = frame.findChild<QToolButton *>("btnCopy");
        auto *paste = frame.findChild<QToolButton *>("btnPaste");
        QPointer<TMDIChild> doc = frame.ActiveDocument();
        type(doc, "some words");
        // Typing leaves nothing selected, so Cut stays disabled.
        QVERIFY(!cut->isEnabled());
        QVERIFY(paste->isEnabled());
        doc->Editor()->SelectAll();
        QVERIFY(cut->isEnabled());
        QVERIFY(copy->isEnabled());

        // Cleared so the close below asks no question.
        doc->Editor()->SetModified(false);
        doc->parentWidget()->close();
        // With the last window gone, all three clipboard buttons are disabled.
        QTRY_COMPARE(frame.DocumentCount(), 0);
        QVERIFY(!cut->isEnabled());
        QVERIFY(!copy->isEnabled());
        QVERIFY(!paste->isEnabled());

        // A new window brings Paste back; Cut and Copy wait for a selection.
        frame.FileNew();
        QTRY_VERIFY(frame.ActiveDocument());
        QVERIFY(paste->isEnabled());
        QVERIFY(!cut->isEnabled());
    }

    void windowCommandsRespectProtectedText()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        // setPlainText sets the text directly, without key events.
        doc->Editor()->setPlainText(QStringLiteral("keep this"));
        doc->Editor()->SelectAll();
        TTextAttributes protect;
        protect.SetProtected(true);
        // Marks every character as protected.
        QVERIFY(doc->Editor()->SetSelAttributes(protect));
        // No one allows the change: the window's commands must not remove the text.
        auto *menu = doc->findChild<QMenu *>("PopupMenu1");
        for (QAction *a : menu->actions())
            if (a->text() == "Clear All" || a->text() == "Clear Selection") a->trigger();
        doc->Editor()->SelectAll();
        // Cut is forced on so the click is sure to reach its handler.
        frame.findChild<QToolButton *>("btnCut")->setEnabled(true);
        frame.findChild<QToolButton *>("btnCut")->click();
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("keep this"));
    }

    // Cancel in the quit's questions stops the quit: no window closes, and each
    // question names its own file and is asked in its own window.
    void quitCancelKeepsEveryWindow()
    {
        Answers answers;
        answers.install();
        const QString a = writeFile("QuitA.rtf", "{\\rtf1 alpha}");
        const QString b = writeFile("QuitB.rtf", "{\\rtf1 beta}");
        TMainForm frame;
        // startFrame leaves an unnamed window, and the two opens add QuitA and QuitB, so three
        // windows.
        startFrame(frame);
        for (const QString &path : { a, b }) {
            answers.savePath = path;
            frame.FileOpen();
        }
        QTRY_COMPARE(frame.DocumentCount(), 3);
        // The test relies on DocumentWindows' order: [0] the unnamed window, [1] QuitA, [2] QuitB.
        // Only the last two are modified.
        const QList<TMDIChild *> windows = frame.DocumentWindows();
        type(windows[1], "more ");
        type(windows[2], "more ");

        answers.button = QMessageBox::Cancel;
        // Cancel on the first question stops the quit: only QuitA is asked about and close()
        // returns false.
        QVERIFY(!frame.close());
        QCOMPARE(frame.DocumentCount(), 3);
        QCOMPARE(answers.messages, QStringList { "Do you want to save changes to \"QuitA.rtf\"?" });

        // No to the first, Cancel to the second: still every window, and the first asks again
        QStringList asked;
        QList<TMDIChild *> active;
        // Answers No to the first question and Cancel to every later one, and records which
        // document is active when each is asked.
        TMessageBox::setHandler([&](TMessageBox::Kind, const QString &text, auto) {
            asked << text;
            active << frame.ActiveDocument();
            return asked.size() == 1 ? QMessageBox::No : QMessageBox::Cancel;
        });
        QVERIFY(!frame.close());
        QCOMPARE(frame.DocumentCount(), 3);
        QCOMPARE(asked,
            (QStringList { "Do you want to save changes to \"QuitA.rtf\"?",
                "Do you want to save changes to \"QuitB.rtf\"?" }));
        // Each question is asked while its own window is active.
        QCOMPARE(active, (QList<TMDIChild *> { windows[1], windows[2] }));
        asked.clear();
        // The No given during the stopped quit saved nothing, so closing QuitA's window asks
        // again.
        windows[1]->close();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(frame.DocumentCount(), 3);

        // Restores the handlers from Answers. With No to every question the quit goes through
        // after exactly two questions, QuitA and QuitB; the unmodified window asks nothing.
        answers.install();
        answers.button = QMessageBox::No;
        answers.messages.clear();
        QVERIFY(frame.close());
        QCOMPARE(answers.messages.size(), 2);
    }

    // Saving formatted text as plain text asks first: keep plain text (the window
    // then shows it), save as RTF instead, or cancel.
    void plainTextSaveAsks()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "words");
        doc->Editor()->SelectAll();
        // Bolding the selection gives the document formatting that plain text cannot keep.
        doc->Format().btnBoldClick();
        const QString txt = m_dir.filePath("Formatted.txt");
        answers.savePath = txt;
        answers.saveFilter = 6; // Plain Text File ANSI
        answers.button = QMessageBox::Cancel;
        // Cancel: nothing written, the save reports false and the bold stays.
        QVERIFY(!doc->SaveDocumentAs());
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(
            answers.messages[0].startsWith("Keep the plain-text format? Formatting will be lost."));
        QVERIFY(!QFile::exists(txt));
        QVERIFY(TDocumentFile::hasFormatting(*doc->Editor()->document()));

        answers.button = QMessageBox::Yes;
        // Yes: the file holds the bare bytes "words", and the editor drops its formatting to
        // match.
        QVERIFY(doc->SaveDocumentAs());
        QCOMPARE(read(txt), QByteArray("words"));
        QVERIFY(!TDocumentFile::hasFormatting(*doc->Editor()->document()));
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("words"));
        type(doc, " more");
        answers.messages.clear();
        // With no formatting left, a later save to the .txt asks nothing.
        QVERIFY(doc->SaveDocument());
        QVERIFY(answers.messages.isEmpty()); // nothing left to lose

        // "No": the Save As dialog again, for RTF under the same name
        frame.FileNew();
        QTRY_VERIFY(frame.ActiveDocument() != doc);
        doc = frame.ActiveDocument();
        type(doc, "bold");
        doc->Editor()->SelectAll();
        doc->Format().btnBoldClick();
        QStringList asked;
        // The first dialog returns Other.txt with filter 6. After the No, the second dialog gets
        // Other.rtf with filter 1, and its request is recorded as path|filter.
        TFileDialog::setHandler([&](TFileDialog::Request &r) {
            asked << r.suggestedPath + QLatin1Char('|') + QString::number(r.filterIndex);
            if (asked.size() == 1) {
                r.filterIndex = 6;
                return m_dir.filePath("Other.txt");
            }
            r.filterIndex = 1;
            return m_dir.filePath("Other.rtf");
        });
        answers.button = QMessageBox::No;
        QVERIFY(doc->SaveDocumentAs());
        QCOMPARE(asked.size(), 2);
        // The second dialog suggests the first name without its extension and the RTF filter 1.
        QCOMPARE(asked[1], m_dir.filePath("Other") + "|1");
        QVERIFY(!QFile::exists(m_dir.filePath("Other.txt")));
        // "\\b" is RTF's bold control word, so the bold survived.
        QVERIFY(read(m_dir.filePath("Other.rtf")).contains("\\b"));
        QCOMPARE(doc->DocumentName(), m_dir.filePath("Other.rtf"));
        QVERIFY(TDocumentFile::hasFormatting(*doc->Editor()->document()));
    }

    // A Word document opens like any other; as it is only read, saving it asks for a
    // name for OpenDocument. Saving as Markdown asks first, naming what it cannot hold.
    void wordDocumentOpensAndSavesAsOpenDocument()
    {
        Answers answers;
        answers.install();
        // Copies the sample .docx into the temporary directory under a new name; the source path
        // is built from the TESSARY_TEST_DATA macro by string concatenation.
        const QString docx = writeFile("Report.docx",
            read(QDir::cleanPath(
                QStringLiteral(TESSARY_TEST_DATA "/../../opendocs/data/formats.docx"))));
        TMainForm frame;
        startFrame(frame);
        answers.savePath = docx;
        frame.FileOpen();
        // Two windows: the startup document and the .docx.
        QTRY_COMPARE(frame.DocumentCount(), 2);
        TMDIChild *doc = frame.ActiveDocument();
        QVERIFY(doc->Editor()->Text().startsWith("Report Title"));
        QCOMPARE(doc->DocumentName(), docx);
        QVERIFY(answers.messages.isEmpty());

        type(doc, "New ");
        answers.savePath = m_dir.filePath("Report.odt");
        answers.saveFilter = TDocumentFile::OdtFilterIndex;
        answers.suggested.clear();
        QStringList offered;
        TFileDialog::setHandler([&](TFileDialog::Request &r) {
            offered << r.suggestedPath + QLatin1Char('|') + QString::number(r.filterIndex);
            return m_dir.filePath("Report.odt");
        });
        // The .docx is only read, so a plain Save opens a dialog. It suggests the path without
        // extension, with the OpenDocument filter preselected.
        QVERIFY(doc->SaveDocument());
        QCOMPARE(offered,
            QStringList {
                m_dir.filePath("Report") + "|" + QString::number(TDocumentFile::OdtFilterIndex) });
        QCOMPARE(doc->DocumentName(), m_dir.filePath("Report.odt"));
        // OpenDocument files are ZIP packages, so the file starts with the ZIP local-header
        // signature.
        QVERIFY(read(m_dir.filePath("Report.odt")).startsWith("PK\x03\x04"));
        QVERIFY(read(docx).startsWith("PK\x03\x04")); // the Word document is left as it was
        QTextDocument reopened;
        // Loading the new .odt into a separate QTextDocument shows that the typed text was saved.
        QVERIFY(TDocumentFile::load(reopened, m_dir.filePath("Report.odt"), DocumentKind::Odt));
        QVERIFY(reopened.toPlainText().startsWith("New Report Title"));
        // from now on a plain save writes the .odt
        type(doc, "more ");
        offered.clear();
        // The window is now named Report.odt, so Save writes it without a dialog.
        QVERIFY(doc->SaveDocument());
        QVERIFY(offered.isEmpty());

        // Restores the handlers from Answers after the custom dialog handler.
        answers.install();
        answers.savePath = m_dir.filePath("Report.md");
        answers.saveFilter = TDocumentFile::MarkdownFilterIndex;
        answers.button = QMessageBox::Cancel;
        QVERIFY(!doc->SaveDocumentAs());
        QCOMPARE(answers.messages.size(), 1);
        // The second argument prints the actual text if the check fails.
        QVERIFY2(answers.messages[0].startsWith(
                     "Keep the Markdown format? It cannot hold font sizes, colours"),
            qPrintable(answers.messages[0]));
        QVERIFY(!QFile::exists(m_dir.filePath("Report.md")));
        answers.button = QMessageBox::Yes;
        QVERIFY(doc->SaveDocumentAs());
        // "New " and "more " were both typed at the start of the title, which Markdown writes as a
        // level-one heading.
        QVERIFY(read(m_dir.filePath("Report.md")).startsWith("# New more Report Title"));
        // the window shows what the file holds
        QCOMPARE(TDocumentFile::markdownLosses(*doc->Editor()->document()), QStringList());
    }

    // Every window's status bar shows how many documents are open now.
    void documentCountInEveryWindow()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        frame.FileNew();
        frame.FileNew();
        QTRY_COMPARE(frame.DocumentCount(), 3);
        // Collects the document-count panel text of every window, in window order.
        const auto counts = [&frame] {
            QStringList out;
            for (TMDIChild *w : frame.DocumentWindows())
                out << w->StatusPanels().Text(TStatusPanels::Panel::DocumentCount);
            return out;
        };
        // QStringList(3, text) is three copies of the same text.
        QCOMPARE(counts(), QStringList(3, QStringLiteral("3 Document(s) Open")));
        // The unmodified first window closes without a question, and the remaining two update to
        // the new count.
        frame.DocumentWindows().first()->parentWidget()->close();
        QTRY_COMPARE(frame.DocumentCount(), 2);
        QCOMPARE(counts(), QStringList(2, QStringLiteral("2 Document(s) Open")));
    }

    // The panels are as wide as the longest text they have shown; in a bar too narrow
    // for them all they are squeezed side by side, never laid over each other.
    void statusPanelsFitTheirText()
    {
        // A bare TStatusPanels with no frame, so no handlers are needed.
        TStatusPanels panels;
        panels.ShowDocumentCount(10);
        panels.SetText(TStatusPanels::Panel::Counts,
            QStringLiteral("Words: 1150123  Characters: 1150123  Lines: 115012"));
        panels.ShowPageCount(27, false);
        panels.resize(2000, panels.height());
        panels.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panels));
        for (auto panel : { TStatusPanels::Panel::DocumentCount, TStatusPanels::Panel::Counts }) {
            // The labels are found by the name "StatusPanel" followed by the panel enum's integer
            // value.
            const QLabel *label
                = panels.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(int(panel)));
            // The label's content width is at least the text's advance, so the text is not
            // clipped.
            QVERIFY(label->contentsRect().width()
                >= label->fontMetrics().horizontalAdvance(label->text()));
        }
        // After narrowing, posted events are flushed and the layout activated so the label
        // geometries are current.
        panels.resize(500, panels.height());
        QTRY_COMPARE(panels.width(), 500);
        QCoreApplication::sendPostedEvents();
        panels.layout()->activate();
        QList<QRect> taken;
        // Each visible label must end inside the bar and not overlap any earlier one; the failure
        // message names the label.
        for (const QLabel *label : panels.findChildren<QLabel *>()) {
            if (!label->isVisible()) continue;
            const QRect r = label->geometry();
            QVERIFY2(r.right() < panels.width(), qPrintable(label->objectName()));
            for (const QRect &other : std::as_const(taken))
                QVERIFY2(!r.intersects(other), qPrintable(label->objectName()));
            taken << r;
        }
    }

    // The keys of other word processors: alignment, Save As, Close, listed in the help.
    void standardShortcuts()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "words");
        // Reads the alignment of the block under the cursor.
        const auto alignment
            = [doc] { return doc->Editor()->textCursor().blockFormat().alignment(); };
        QTest::keyClick(doc->Editor(), Qt::Key_E, Qt::ControlModifier);
        // Each key is checked by testing the expected alignment bit.
        QVERIFY(alignment() & Qt::AlignHCenter);
        QTest::keyClick(doc->Editor(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(alignment() & Qt::AlignJustify);
        QTest::keyClick(doc->Editor(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(alignment() & Qt::AlignLeft);

        answers.savePath = m_dir.filePath("SavedAs.rtf");
        // Ctrl+Shift+S is Save As: exactly one dialog, and the file holds the typed text.
        QTest::keyClick(doc->Editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(answers.dialogs, 1);
        QVERIFY(read(answers.savePath).contains("words"));
        // The saved document is unmodified, so Ctrl+W closes it with no question and leaves no
        // windows.
        QTest::keyClick(doc->Editor(), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(frame.DocumentCount(), 0);

        const QString help = TFormatRules::ShortcutHelpText();
        // The help must list Ctrl+Shift+L as well, though it is not pressed here.
        for (const char *line : { "Ctrl + E", "Ctrl + L", "Ctrl + J", "Ctrl + Shift + S",
                 "Ctrl + W", "Ctrl + Shift + L" })
            QVERIFY2(help.contains(QLatin1String(line)), line);
    }

    // Ctrl+P and the button open the preview on the active document, modally; margins
    // applied there become the settings' margins at once.
    void printPreviewOpensOnActiveDocument()
    {
        // Settings go to a file in the temporary directory. The scope guard clears the override
        // when the test returns, including on a failed check.
        TEditorSettings::SetPathOverride(m_dir.filePath("preview.ini"));
        const auto restore = qScopeGuard([] { TEditorSettings::SetPathOverride({}); });
        Answers answers;
        answers.install();
        // 150 paragraphs, enough for at least three pages.
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 150; ++i)
            rtf += "A line of the letter that fills the pages of the preview.\\par ";
        // The expected title drops everything from the first dot: "Letter to Bank.v2.rtf" becomes
        // "Letter to Bank Preview".
        const QString path = writeFile("Letter to Bank.v2.rtf", rtf + "}");
        TMainForm frame;
        startFrame(frame, path);
        // Repaginates so the window's own page count is current before it becomes the expected
        // value.
        frame.ActiveDocument()->Repaginate();
        // The preview lays the document out as the window's own pages do.
        const int expected = frame.ActiveDocument()->Pages().Preview()->PageCount();
        QVERIFY(expected >= 3);
        auto *button = frame.findChild<QToolButton *>("ToolButton15");
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Print Preview... (Ctrl+P)"));
        TPrintPreviewForm *form = frame.PrintPreviewForm();
        int pages = 0;
        bool modal = false;
        QString title;
        // Check below: the first, second and sixth values come back as TopMarginMm, LeftMarginMm
        // and FooterMarginMm.
        const TMarginsMm wanted { 20, 22, 24, 26, 12, 8 };
        // The preview's exec() blocks the keyClick, so checks run from a zero-delay timer inside
        // the modal loop. The nested timer fires inside the margins form opened by
        // btnMarginsClick: it sets the values and clicks Apply. Once that form returns, reject
        // closes the preview.
        QTimer::singleShot(0, form, [&] {
            modal = QApplication::activeModalWidget() == form;
            pages = form->Preview()->PageCount();
            title = form->TitleLabel()->text();
            QTimer::singleShot(0, form, [&] {
                form->MarginsForm()->SetValues(wanted);
                form->MarginsForm()->ApplyButton()->click();
            });
            form->btnMarginsClick();
            form->reject();
        });
        // The frame must be the active window for Ctrl+P to reach it.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(frame.ActiveDocument()->Editor(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(modal);
        QCOMPARE(pages, expected);
        // Closed, the window lets the document's pages go (a blank one stays); the next
        // opening builds them again.
        QCOMPARE(form->Preview()->PageCount(), 1);
        QCOMPARE(title, QStringLiteral("Letter to Bank Preview"));
        // The first opening ended on page 1, and the frame remembers that.
        QCOMPARE(frame.PreviewLastPage(), 1);
        // Reading the ini file shows the margins were stored as soon as Apply was clicked.
        const TEditorSettings stored = TEditorSettings::Load(m_dir.filePath("preview.ini"));
        QCOMPARE(stored.TopMarginMm, 20);
        QCOMPARE(stored.LeftMarginMm, 22);
        QCOMPARE(stored.FooterMarginMm, 8);
        QVERIFY(answers.messages.isEmpty());

        // The button opens it too, on the page it showed last.
        pages = 0;
        // The second opening moves to the last page before closing, so the remembered page equals
        // the page count.
        QTimer::singleShot(0, form, [&] {
            pages = form->Preview()->PageCount();
            form->Preview()->LastPage();
            form->PaginateForPreview();
            form->reject();
        });
        button->click();
        QVERIFY(pages >= 3);
        QCOMPARE(frame.PreviewLastPage(), pages);
        // The preview keeps the margins applied in the first opening.
        QCOMPARE(TMarginsMm::FromPreview(*form->Preview()), wanted);
    }
};

// QTEST_MAIN supplies main() with an application object. Including the moc output is needed for a
// Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestTMainForm)
#include "tst_tmainform.moc"
