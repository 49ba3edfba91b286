#include "tclipboardmonitor.h"
#include "teditorsettings.h"
#include "tmdichild.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>

// Run on a display of its own (clipboard_monitor.sh): the changes come from another
// program, as on a desktop, and reach this one through the window system.

namespace {
// The other program: `--own clipboard|selection TEXT` puts TEXT there and keeps it
// until it is ended; `--own clear` empties the clipboard and ends.
int otherProgram(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString what = QString::fromLocal8Bit(argv[2]);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (what == QLatin1String("clear")) {
        clipboard->clear(QClipboard::Clipboard);
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    } else {
        const QString text = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        clipboard->setText(text,
            what == QLatin1String("selection") ? QClipboard::Selection : QClipboard::Clipboard);
        QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    }
    return app.exec();
}

class OtherProgram {
public:
    explicit OtherProgram(const QStringList &arguments)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
            QStringList { QStringLiteral("--own") } + arguments);
        m_process.waitForStarted();
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool finish() { return m_process.waitForFinished(5000); }

private:
    QProcess m_process;
};
} // namespace

class TestTClipboardMonitor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display of its own (run through clipboard_monitor.sh)");
        TEditorSettings::SetPathOverride(m_dir.filePath(QStringLiteral("TessaryEditor.ini")));
    }

    // Another program's copy is reported, to the clipboard and to the selection; a
    // monitor switched off hears nothing, and does not keep another from hearing.
    void followsAnotherProgram()
    {
        TClipboardMonitor first(nullptr);
        TClipboardMonitor second(nullptr);
        QVERIFY(first.Enabled());
        QSignalSpy firstChanges(&first, &TClipboardMonitor::OnChange);
        QSignalSpy secondChanges(&second, &TClipboardMonitor::OnChange);

        OtherProgram copy({ QStringLiteral("clipboard"), QStringLiteral("from elsewhere") });
        QTRY_VERIFY(firstChanges.count() >= 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("from elsewhere"));

        second.SetEnabled(false);
        second.SetEnabled(false); // the same value: nothing changes
        const int before = secondChanges.count();
        const int firstBefore = firstChanges.count();
        OtherProgram select({ QStringLiteral("selection"), QStringLiteral("selected") });
        QTRY_VERIFY(firstChanges.count() > firstBefore);
        QCOMPARE(
            QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("selected"));
        QTest::qWait(200);
        QCOMPARE(secondChanges.count(), before);
    }

    // A document window's paste command follows what another program copies, and
    // goes off when another program empties the clipboard.
    void pasteFollowsTheClipboard()
    {
        QGuiApplication::clipboard()->clear();
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *paste = window.findChild<QAction *>(QStringLiteral("Paste1"));
        QVERIFY(paste);
        QTRY_VERIFY(!paste->isEnabled());

        OtherProgram copy({ QStringLiteral("clipboard"), QStringLiteral("some text") });
        QTRY_VERIFY(paste->isEnabled());
        QVERIFY(window.CanPaste());

        OtherProgram empty({ QStringLiteral("clear") });
        QVERIFY(empty.finish());
        QTRY_VERIFY(!paste->isEnabled());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--own") == 0) return otherProgram(argc, argv);
    QApplication app(argc, argv);
    TestTClipboardMonitor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tclipboardmonitor.moc"
