/*
 * Tests how files that come from outside reach a TMainForm and open as tabs. Each test builds its
 * own frame over empty history and phrase lists in a temporary folder. Message boxes never show:
 * their texts are collected in m_messages, and the handler answers with m_answer. The helpers
 * write RTF files, read the tab captions in order, and send drag and drop events. The cases cover
 * files handed over, files from the command line, drops, a file opened twice by any route, and the
 * recovery offer after a crash.
 */
#include "tautosave.h"
#include "tdocumentfile.h"
#include "tfiledialog.h"
#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trecoverystore.h"
#include "trichedit.h"

#include <QListWidget>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

/// Files that reach the frame from outside: the rest of the command line, another
/// start of the program, and drops from a file manager.
class TestTMainFormOpen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Every message text shown since init, in order, so a test can count the reports and read
    // their wording.
    QStringList m_messages;
    // The button every message returns; the handler reads it when it is called, so a test can
    // change it halfway through.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;

    // The QFile closes when it goes out of scope at the return, so the bytes are on disk by the
    // time a caller opens the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Wraps text in the smallest RTF document; "Alpha" becomes {\rtf1\ansi Alpha\par}, so its
    // plain text is just "Alpha".
    QString rtf(const QString &name, const QByteArray &text)
    {
        return writeFile(name, "{\\rtf1\\ansi " + text + "\\par}");
    }
    // Lists the tab texts in strip order, so a comparison checks both which documents are open and
    // their order. The tab bar named mdiChildrenTabs must exist.
    static QStringList captions(const TMainForm &frame)
    {
        QStringList list;
        auto *tabs = frame.findChild<QTabBar *>("mdiChildrenTabs");
        for (int i = 0; i < tabs->count(); ++i)
            list << tabs->tabText(i);
        return list;
    }
    // A shown frame starts with one empty document, so every test that uses this begins from the
    // single tab "New Document".
    static void startFrame(TMainForm &frame)
    {
        frame.show();
        QTRY_COMPARE(frame.DocumentCount(), 1);
    }
    /// Drags data over target and drops it there, as the window system delivers it: the
    /// events go to the widget under the pointer and on to its parents.
    static bool drop(QWidget *target, QMimeData *data)
    {
        // Aims at the centre, so the events go to target itself and not to a neighbour at its
        // edge.
        const QPointF at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // When the enter event is refused, no drop is sent, just as a window system would send
        // none.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

private slots:
    // Each test starts from an empty history and an empty phrase list of its own, so files
    // recorded in one test cannot show up in another.
    void init()
    {
        writeFile("WrdFileList.dat", {});
        THistoryForm::SetListFilePath(m_dir.filePath("WrdFileList.dat"));
        writeFile("WrdTextPhrasesList.dat", {});
        TfrmCustomText::SetListFilePath(m_dir.filePath("WrdTextPhrasesList.dat"));
        m_messages.clear();
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                m_messages << text;
                return m_answer;
            });
        // A test that changed the answer, as recoveryOffer does, does not pass it on to the next
        // test.
        m_answer = QMessageBox::Ok;
        // Recovery copies go to a folder of this test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }
    // The chooser in recoveryOffer captures a local list by reference, so every handler has to be
    // cleared before the next test can call it.
    void cleanup()
    {
        TMessageBox::setHandler({});
        TFileDialog::setHandler({});
        TMainForm::SetRecoveryChooser({});
    }

    // Each file gets a tab, the last one active; one that cannot be read is reported
    // and leaves no empty tab behind.
    void handedOverFilesOpenInTabs()
    {
        const QString a = rtf("alpha.rtf", "Alpha");
        const QString b = rtf("beta.rtf", "Beta");
        TMainForm frame;
        startFrame(frame);
        // The missing file sits between two readable ones: the check below expects a and b opened
        // in argument order, with only the gap where the missing file would be.
        frame.OpenDocumentFiles({ a, m_dir.filePath("missing.rtf"), b });
        QCOMPARE(captions(frame), QStringList({ "New Document", "alpha.rtf", "beta.rtf" }));
        QVERIFY(frame.ActiveDocument()->Editor()->toPlainText().contains("Beta"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith("Unable to Open File"));
        QVERIFY(m_messages[0].contains("missing.rtf"));
    }

    // Every file of the command line opens, the first one as before.
    void everyCommandLineFileOpens()
    {
        const QString a = rtf("first.rtf", "First");
        const QString b = rtf("second.rtf", "Second");
        TMainForm frame;
        // Both files are set before show, so they open in place of the usual empty "New Document",
        // as the captions check shows.
        frame.SetCommandLineFile(a);
        frame.SetMoreCommandLineFiles({ b });
        frame.show();
        QTRY_COMPARE(frame.DocumentCount(), 2);
        QCOMPARE(captions(frame), QStringList({ "first.rtf", "second.rtf" }));
        QVERIFY(m_messages.isEmpty());
    }

    void dropsOfFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opens");
        QTest::newRow("tab strip") << "mdiChildrenTabs" << true;
        QTest::newRow("document window's toolbar") << "ToolBar1" << true;
        QTest::newRow("frame toolbar") << "ToolBar2" << true;
        // The editor keeps its own drops: a file dropped there opens no tab.
        QTest::newRow("editor") << "editor" << false;
    }
    void dropsOfFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, opens);
        const QString a = rtf("dropped.rtf", "Dropped");
        const QString b = writeFile("notes.txt", "Notes");
        TMainForm frame;
        startFrame(frame);
        // Drop events for an editor go to its viewport, since it is a scroll area, so that is the
        // widget under the pointer.
        QWidget *widget = target == "editor" ? frame.ActiveDocument()->Editor()->viewport()
                                             : frame.findChild<QWidget *>(target);
        QVERIFY(widget);
        QMimeData data;
        // An .rtf file and a .txt file, so the test also checks that a plain text file opens from
        // a drop.
        data.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) });
        const bool accepted = drop(widget, &data);
        if (!opens) {
            // Gives any delayed opening time to happen before the count is checked.
            QTest::qWait(50);
            QCOMPARE(frame.DocumentCount(), 1);
            return;
        }
        QVERIFY(accepted);
        // The drop may open its files later, so the count is polled until it reaches the startup
        // tab plus the two files.
        QTRY_COMPARE(frame.DocumentCount(), 3);
        QCOMPARE(captions(frame), QStringList({ "New Document", "dropped.rtf", "notes.txt" }));
    }

    // Only local files open: a drag that also carries a web address is refused whole.
    void dropsOfOtherThingsAreRefused()
    {
        TMainForm frame;
        startFrame(frame);
        auto *tabs = frame.findChild<QTabBar *>("mdiChildrenTabs");
        QMimeData web;
        // One local file and one web address in the same drag: none of it may open, not even the
        // local file.
        web.setUrls({ QUrl::fromLocalFile(rtf("local.rtf", "Local")),
            QUrl("https://example.org/remote.rtf") });
        QVERIFY(!drop(tabs, &web));
        QMimeData text;
        text.setText("just some text");
        QVERIFY(!drop(tabs, &text));
        QTest::qWait(50);
        QCOMPARE(frame.DocumentCount(), 1);
    }

    void sameFileTwice_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("otherName");
        QTest::newRow("Open") << "open" << false;
        QTest::newRow("Open, another name") << "open" << true;
        QTest::newRow("history") << "history" << false;
        QTest::newRow("Open Last Active Document") << "last" << false;
        QTest::newRow("handed over") << "handover" << false;
        QTest::newRow("handed over, another name") << "handover" << true;
        QTest::newRow("command line") << "command line" << false;
    }
    // A file that a window shows is never read a second time, whatever the way it is
    // opened: its window comes forward, with its edits.
    void sameFileTwice()
    {
        QFETCH(QString, route);
        QFETCH(bool, otherName);
        const QString a = rtf("twice.rtf", "Twice");
        QDir().mkpath(m_dir.filePath("sub"));
        // With otherName, the same file is named through a detour into "sub" and back up, so the
        // test expects the frame to compare the files and not the spelling of their paths.
        const QString asked = otherName ? m_dir.filePath("sub/../twice.rtf") : a;
        TMainForm frame;
        if (route == "command line") {
            frame.SetCommandLineFile(a);
            // The duplicate comes after other.rtf, so a count of 2 means twice.rtf opened only
            // once.
            frame.SetMoreCommandLineFiles({ rtf("other.rtf", "Other"), asked });
            frame.show();
            QTRY_COMPARE(frame.DocumentCount(), 2);
            QTest::qWait(50);
            QCOMPARE(captions(frame), QStringList({ "twice.rtf", "other.rtf" }));
            QCOMPARE(frame.ActiveDocument()->DocumentName(), a);
            return;
        }
        startFrame(frame);
        frame.OpenDocumentFiles({ a });
        TMDIChild *shown = frame.ActiveDocument();
        QCOMPARE(shown->DocumentName(), a);
        // This edit makes the window's text differ from the file, so a second read would lose
        // "Edited. " and fail the check at the end.
        QTextCursor(shown->Editor()->document()).insertText(QStringLiteral("Edited. "));
        // Another window becomes active, so the check at the end proves that the route brought the
        // first window forward again.
        frame.FileNew();
        QVERIFY(frame.ActiveDocument() != shown);
        const int windows = frame.DocumentCount();

        if (route == "open") {
            // Stands in for the file dialog and returns the asked path as though the user had
            // picked it.
            TFileDialog::setHandler([asked](TFileDialog::Request &) { return asked; });
            frame.FileOpen();
        } else if (route == "history") {
            frame.HistoryForm()->RecordOpenedFile(a);
            auto *list = frame.HistoryForm()->findChild<QListWidget *>("ListBox1");
            // Selects the first row, which the test expects to hold a, the file it has just
            // recorded.
            list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            frame.HistoryForm()->btnOpenClick();
        } else if (route == "last") {
            frame.HistoryForm()->RecordOpenedFile(a);
            frame.OpenLastActiveDocument();
        } else {
            frame.OpenDocumentFiles({ asked });
        }
        QCOMPARE(frame.DocumentCount(), windows);
        QCOMPARE(frame.ActiveDocument(), shown);
        QVERIFY(shown->Editor()->toPlainText().startsWith("Edited. Twice"));
        QVERIFY(m_messages.isEmpty());
    }

    // Documents a run left behind when it died are offered at the next start: the chosen
    // ones come back modified under their own names (a file of the command line that is
    // among them opens in its restored window); the others are kept when the user says
    // so and offered again, else discarded.
    void recoveryOffer()
    {
        const QString report = rtf("report.rtf", "Report on disk");
        // The recovery folder lies under the XDG_DATA_HOME set in init, and the next line proves
        // it, so no real recovery copies are touched.
        const QString folder = TRecoveryStore::Folder() + QStringLiteral("/crashed");
        QVERIFY2(folder.startsWith(m_dir.path()), qPrintable(folder));
        QVERIFY(QDir().mkpath(folder));
        const auto leave
            = [&](int n, const QString &name, const QByteArray &text, const TFileStamp &stamp) {
                  TRecoveryInfo info { name, QFileInfo(name).fileName(), stamp };
                  QVERIFY(TRecoveryStore::Write(folder + QStringLiteral("/document-%1.rtc").arg(n),
                      TDocumentFile::compress("{\\rtf1\\ansi " + text + "\\par}"), info)
                              .ok());
              };
        // The report's copy carries the file's current stamp, as a copy taken of an unchanged file
        // on disk would.
        leave(1, report, "Report with unsaved changes", TFileStamp::of(report));
        // The pauses give the three copies different times, and the offer is expected to list them
        // in the order they were left.
        QTest::qWait(20);
        leave(2, QStringLiteral("New Document"), "Never saved", {});
        QTest::qWait(20);
        leave(3, m_dir.filePath("notes.rtf"), "Notes", {});

        QList<QStringList> offered;
        // The first offer restores entries 0 and 1, the report and the unsaved document; every
        // later offer restores none.
        TMainForm::SetRecoveryChooser([&](QWidget *, const QList<TRecoveryEntry> &entries) {
            QStringList names;
            for (const TRecoveryEntry &e : entries)
                names << e.info.title;
            offered << names;
            return offered.size() == 1 ? QList<int> { 0, 1 } : QList<int>();
        });
        m_answer = QMessageBox::No; // keep what is not restored
        {
            TMainForm frame;
            frame.SetOfferRecovery(true);
            frame.SetCommandLineFile(report);
            frame.show();
            // The command line's report opens in its restored window, so only two windows appear
            // and there is no extra empty document.
            QTRY_COMPARE(frame.DocumentCount(), 2);
            QTest::qWait(50);
            QCOMPARE(
                offered, QList<QStringList>({ { "report.rtf", "New Document", "notes.rtf" } }));
            QCOMPARE(captions(frame), QStringList({ "report.rtf", "New Document" }));
            QCOMPARE(m_messages.size(), 1);
            // The single message is about notes.rtf, which was left out and is now kept because
            // the answer is No.
            QVERIFY(m_messages[0].startsWith("One document was not restored"));
            const QList<TMDIChild *> windows = frame.DocumentWindows();
            QCOMPARE(windows[0]->DocumentName(), report);
            QCOMPARE(windows[1]->DocumentName(), QStringLiteral("New Document"));
            for (TMDIChild *w : windows)
                QVERIFY(w->Editor()->Modified());
            QCOMPARE(
                windows[0]->Editor()->toPlainText(), QStringLiteral("Report with unsaved changes"));
            QCOMPARE(frame.ActiveDocument(), windows[0]); // the command line's file
            // The restored copies are the windows' own now.
            QVERIFY(QFileInfo::exists(frame.Autosave().FileOf(windows[1])));
            // Saving writes the restored text to disk and ends the window's own recovery copy,
            // which the next checks confirm.
            windows[0]->SaveDocument();
            QCOMPARE(m_messages.size(), 1);
            QVERIFY(frame.Autosave().FileOf(windows[0]).isEmpty());
        }
        // The file on disk now holds the text that came back from the recovery copy.
        QTextDocument saved;
        QVERIFY(TDocumentFile::load(saved, report, DocumentKind::Rtf).ok());
        QCOMPARE(saved.toPlainText(), QStringLiteral("Report with unsaved changes"));

        // The kept one is offered again, and discarded.
        m_messages.clear();
        // Yes discards what is not restored, so notes.rtf is offered once more and then dropped.
        m_answer = QMessageBox::Yes;
        {
            TMainForm frame;
            frame.SetOfferRecovery(true);
            frame.show();
            QTRY_COMPARE(frame.DocumentCount(), 1);
            QTest::qWait(50);
            QCOMPARE(offered.size(), 2);
            QCOMPARE(offered[1], QStringList({ "notes.rtf" }));
            QCOMPARE(captions(frame), QStringList({ "New Document" }));
            // Nothing was restored this time, so the startup document is unmodified.
            QVERIFY(!frame.ActiveDocument()->Editor()->Modified());
        }
        // Once the second frame is gone, no recovery copy is left: the copies restored in the
        // first run and the discarded notes are all gone.
        QVERIFY(QDir(TRecoveryStore::Folder()).isEmpty());
    }
};

// QTEST_MAIN creates a full QApplication, which the frame's widgets, the clipboard and drag events
// need.
QTEST_MAIN(TestTMainFormOpen)
#include "tst_tmainformopen.moc"
