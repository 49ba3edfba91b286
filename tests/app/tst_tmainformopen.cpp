#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"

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
    QStringList m_messages;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString rtf(const QString &name, const QByteArray &text)
    {
        return writeFile(name, "{\\rtf1\\ansi " + text + "\\par}");
    }
    static QStringList captions(const TMainForm &frame)
    {
        QStringList list;
        auto *tabs = frame.findChild<QTabBar *>("mdiChildrenTabs");
        for (int i = 0; i < tabs->count(); ++i)
            list << tabs->tabText(i);
        return list;
    }
    static void startFrame(TMainForm &frame)
    {
        frame.show();
        QTRY_COMPARE(frame.DocumentCount(), 1);
    }
    /// Drags data over target and drops it there, as the window system delivers it: the
    /// events go to the widget under the pointer and on to its parents.
    static bool drop(QWidget *target, QMimeData *data)
    {
        const QPointF at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

private slots:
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
                return QMessageBox::Ok;
            });
    }
    void cleanup() { TMessageBox::setHandler({}); }

    // Each file gets a tab, the last one active; one that cannot be read is reported
    // and leaves no empty tab behind.
    void handedOverFilesOpenInTabs()
    {
        const QString a = rtf("alpha.rtf", "Alpha");
        const QString b = rtf("beta.rtf", "Beta");
        TMainForm frame;
        startFrame(frame);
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
        QWidget *widget = target == "editor" ? frame.ActiveDocument()->Editor()->viewport()
                                             : frame.findChild<QWidget *>(target);
        QVERIFY(widget);
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) });
        const bool accepted = drop(widget, &data);
        if (!opens) {
            QTest::qWait(50);
            QCOMPARE(frame.DocumentCount(), 1);
            return;
        }
        QVERIFY(accepted);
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
        web.setUrls({ QUrl::fromLocalFile(rtf("local.rtf", "Local")),
            QUrl("https://example.org/remote.rtf") });
        QVERIFY(!drop(tabs, &web));
        QMimeData text;
        text.setText("just some text");
        QVERIFY(!drop(tabs, &text));
        QTest::qWait(50);
        QCOMPARE(frame.DocumentCount(), 1);
    }
};

QTEST_MAIN(TestTMainFormOpen)
#include "tst_tmainformopen.moc"
