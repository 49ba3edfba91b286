#include "tdocumentfile.h"
#include "tfiledialog.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmarginsform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpgpreview.h"
#include "tprintpreviewform.h"
#include "trichedit.h"
#include "ttextattributes.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <QClipboard>
#include <QFile>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

// Answers message boxes and file dialogs instead of a user and records what was asked.
struct Answers {
    QMessageBox::StandardButton button = QMessageBox::Ok;
    QStringList messages;
    QString savePath;
    int saveFilter = 1;
    QStringList suggested;
    int dialogs = 0;

    void install()
    {
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return button;
            });
        TFileDialog::setHandler([this](TFileDialog::Request &r) {
            ++dialogs;
            suggested << r.suggestedPath;
            r.filterIndex = saveFilter;
            return savePath;
        });
    }
    ~Answers()
    {
        TMessageBox::setHandler({});
        TFileDialog::setHandler({});
    }
};

class TestTMainForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static void startFrame(TMainForm &frame, const QString &file = {})
    {
        if (!file.isEmpty()) frame.SetCommandLineFile(file);
        frame.show();
        QTRY_COMPARE(frame.DocumentCount(), 1);
        QVERIFY(frame.ActiveDocument());
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void type(TMDIChild *doc, const QString &text)
    {
        doc->Editor()->setFocus();
        QTest::keyClicks(doc->Editor(), text);
    }

private slots:
    // Every frame starts with an empty document history of its own.
    void init()
    {
        const QString list = m_dir.filePath("WrdFileList.dat");
        writeFile("WrdFileList.dat", {});
        THistoryForm::SetListFilePath(list);
    }

    void missingCommandLineFileGivesNewDocument()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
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
        const QString path = writeFile("Letter.rtf", "{\\rtf1\\ansi Dear reader\\par}");
        TMainForm frame;
        startFrame(frame, path);
        TMDIChild *doc = frame.ActiveDocument();
        QVERIFY(doc->Editor()->Text().contains("Dear reader"));
        QCOMPARE(doc->DocumentName(), path);
        QVERIFY(!doc->Editor()->Modified());
        QCOMPARE(frame.findChild<QTabBar *>("mdiChildrenTabs")->tabText(0),
            QStringLiteral("Letter.rtf"));
    }

    void unreadableCommandLineFileIsReported()
    {
        Answers answers;
        answers.install();
        const QString path = writeFile("broken.rtc", "definitely not compressed");
        TMainForm frame;
        startFrame(frame, path);
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages[0].startsWith("Unable to Open File"));
    }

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
        const QString path
            = writeFile(QStringLiteral("close-%1.rtf").arg(answer), "{\\rtf1 original}");
        TMainForm frame;
        startFrame(frame, path);
        QPointer<TMDIChild> doc = frame.ActiveDocument();
        type(doc, "changed ");
        QVERIFY(doc->Editor()->Modified());

        answers.button = QMessageBox::StandardButton(answer);
        doc->parentWidget()->close();
        QCOMPARE(answers.messages.value(0),
            QStringLiteral("Do you want to save changes to \"%1\"?")
                .arg(QFileInfo(path).fileName()));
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
        frame.FileSave();
        QCOMPARE(answers.dialogs, 1);
        QCOMPARE(answers.suggested.value(0), QStringLiteral("New Document"));
        QVERIFY(doc->Editor()->Modified());

        answers.savePath = m_dir.filePath("Fresh.rtf");
        frame.FileSave();
        QCOMPARE(answers.dialogs, 2);
        QVERIFY(read(answers.savePath).startsWith("{\\rtf"));
        QVERIFY(!doc->Editor()->Modified());
        QCOMPARE(doc->DocumentName(), answers.savePath);
        QCOMPARE(frame.History().value(0), answers.savePath);
        QCOMPARE(
            frame.findChild<QTabBar *>("mdiChildrenTabs")->tabText(0), QStringLiteral("Fresh.rtf"));

        // Save As on Report.rtf suggests Report.
        frame.FileSaveAs();
        QCOMPARE(answers.suggested.value(2), m_dir.filePath("Fresh"));

        // Unmodified: Save writes nothing.
        QFile::remove(answers.savePath);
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
        answers.saveFilter = TDocumentFile::UnicodeFilterIndex;
        QVERIFY(doc->SaveDocumentAs());
        QVERIFY(read(answers.savePath)
                    .startsWith("\xFF\xFE"
                                "w\0i\0"));
        QVERIFY(frame.History().isEmpty());
    }

    void notesTxtLoadsPlainAndSavesRtf()
    {
        Answers answers;
        answers.install();
        const QString path = writeFile("Notes.TXT", "{not rtf} plain \\notes");
        TMainForm frame;
        startFrame(frame, path);
        TMDIChild *doc = frame.ActiveDocument();
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("{not rtf} plain \\notes"));
        type(doc, "x");
        QVERIFY(doc->SaveDocument());
        QVERIFY(read(path).startsWith("{\\rtf"));
    }

    void failedSaveIsReportedAndKeepsModified()
    {
        Answers answers;
        answers.install();
        const QString blocker = writeFile("blocker", "x");
        TMainForm frame;
        startFrame(frame);
        TMDIChild *doc = frame.ActiveDocument();
        type(doc, "precious");
        answers.savePath = blocker + "/sub/doc.rtf";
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
            TMainForm frame;
            startFrame(frame);
            QVERIFY(frame.findChild<QToolButton *>("btnHistory")->isEnabled());
            frame.OpenLastActiveDocument();
            QCOMPARE(answers.messages, QStringList { "Document History List is Empty." });

            for (const QString &path : { a, b, a }) {
                answers.savePath = path;
                frame.FileOpen();
            }
            QCOMPARE(frame.History(), (QStringList { a, b }));
            QCOMPARE(frame.DocumentCount(), 4);

            // The history's Open: one more window, named after the file.
            THistoryForm *history = frame.HistoryForm();
            auto *list = history->findChild<QListWidget *>("ListBox1");
            list->clearSelection();
            list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            history->btnOpenClick();
            QCOMPARE(frame.DocumentCount(), 5);
            QCOMPARE(frame.CurrentFileName(), b);
            QCOMPARE(frame.History(), (QStringList { b, a }));

            QFile::remove(b);
            answers.messages.clear();
            frame.OpenLastActiveDocument();
            QCOMPARE(
                answers.messages, QStringList { "Document does not exist or has been deleted." });
        }
        QCOMPARE(read(m_dir.filePath("WrdFileList.dat")), (b + "\r\n" + a + "\r\n").toUtf8());
    }

    // The whole frame, title bar and borders included, lies in the screen's work area.
    void frameFitsTheWorkArea()
    {
        Answers answers;
        answers.install();
        TMainForm frame;
        startFrame(frame);
        const QRect work = frame.screen()->availableGeometry();
        QTRY_VERIFY(work.contains(frame.frameGeometry()));
        QCOMPARE(frame.frameGeometry().top(), work.top());
        QCOMPARE(frame.frameGeometry().height(), work.height());
    }

    // The error box of a failed load is not kept waiting behind a busy cursor.
    void failedOpenShowsNoBusyCursor()
    {
        Answers answers;
        answers.install();
        QList<bool> busy;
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
        QCOMPARE(busy, QList<bool> { false });
        QVERIFY(!QApplication::overrideCursor());
    }

    // Cut, Copy and Paste follow the active window, and go off with the last one.
    void clipboardButtonsFollowTheWindows()
    {
        Answers answers;
        answers.install();
        QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
        TMainForm frame;
        startFrame(frame);
        auto *cut = frame.findChild<QToolButton *>("btnCut");
        auto *copy = frame.findChild<QToolButton *>("btnCopy");
        auto *paste = frame.findChild<QToolButton *>("btnPaste");
        QPointer<TMDIChild> doc = frame.ActiveDocument();
        type(doc, "some words");
        QVERIFY(!cut->isEnabled());
        QVERIFY(paste->isEnabled());
        doc->Editor()->SelectAll();
        QVERIFY(cut->isEnabled());
        QVERIFY(copy->isEnabled());

        doc->Editor()->SetModified(false);
        doc->parentWidget()->close();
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
        doc->Editor()->setPlainText(QStringLiteral("keep this"));
        doc->Editor()->SelectAll();
        TTextAttributes protect;
        protect.SetProtected(true);
        QVERIFY(doc->Editor()->SetSelAttributes(protect));
        // No one allows the change: the window's commands must not remove the text.
        auto *menu = doc->findChild<QMenu *>("PopupMenu1");
        for (QAction *a : menu->actions())
            if (a->text() == "Clear All" || a->text() == "Clear Selection") a->trigger();
        doc->Editor()->SelectAll();
        frame.findChild<QToolButton *>("btnCut")->setEnabled(true);
        frame.findChild<QToolButton *>("btnCut")->click();
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("keep this"));
    }

    // Ctrl+P and the button open the preview on the active document, modally; margins
    // applied there become the settings' margins at once.
    void printPreviewOpensOnActiveDocument()
    {
        TEditorSettings::SetPathOverride(m_dir.filePath("preview.ini"));
        const auto restore = qScopeGuard([] { TEditorSettings::SetPathOverride({}); });
        Answers answers;
        answers.install();
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 150; ++i)
            rtf += "A line of the letter that fills the pages of the preview.\\par ";
        const QString path = writeFile("Letter to Bank.v2.rtf", rtf + "}");
        TMainForm frame;
        startFrame(frame, path);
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
        const TMarginsMm wanted { 20, 22, 24, 26, 12, 8 };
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
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(frame.ActiveDocument()->Editor(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(modal);
        QCOMPARE(pages, expected);
        QCOMPARE(title, QStringLiteral("Letter to Bank Preview"));
        QCOMPARE(frame.PreviewLastPage(), 1);
        const TEditorSettings stored = TEditorSettings::Load(m_dir.filePath("preview.ini"));
        QCOMPARE(stored.TopMarginMm, 20);
        QCOMPARE(stored.LeftMarginMm, 22);
        QCOMPARE(stored.FooterMarginMm, 8);
        QVERIFY(answers.messages.isEmpty());

        // The button opens it too, on the page it showed last.
        pages = 0;
        QTimer::singleShot(0, form, [&] {
            pages = form->Preview()->PageCount();
            form->Preview()->LastPage();
            form->PaginateForPreview();
            form->reject();
        });
        button->click();
        QVERIFY(pages >= 3);
        QCOMPARE(frame.PreviewLastPage(), pages);
        QCOMPARE(TMarginsMm::FromPreview(*form->Preview()), wanted);
    }
};

QTEST_MAIN(TestTMainForm)
#include "tst_tmainform.moc"
