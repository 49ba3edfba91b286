#include "tsingleinstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestTSingleInstance : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_serial = 0;

    QString freshName() { return m_dir.filePath(QStringLiteral("s%1.socket").arg(++m_serial)); }

    /// Runs work in another thread, as a second process would, while this thread's
    /// event loop lets a listener here answer.
    template <typename Work> static bool elsewhere(Work work)
    {
        bool result = false;
        std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
        thread->start();
        while (!thread->wait(5))
            QCoreApplication::processEvents();
        return result;
    }
    static bool handOverFromElsewhere(const QString &name, const QStringList &paths)
    {
        return elsewhere([&] { return TSingleInstance(name).HandOver(paths, 5000); });
    }

    /// A socket file as a crashed editor leaves it: bound, then closed without removal.
    static bool leaveStaleSocket(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        qstrncpy(address.sun_path, bytes.constData(), sizeof(address.sun_path));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound && QFileInfo::exists(path);
    }

private slots:
    void handOverReachesTheRunningEditor_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("one file") << QStringList { "/home/ann/letter.rtf" };
        QTest::newRow("several") << QStringList { "/a.rtf", "/b.rtc", "/c.txt" };
        QTest::newRow("spaces, accents, a newline")
            << QStringList { "/home/ann/Brief an Zoë.rtf", "/tmp/odd\nname.txt" };
        QStringList many;
        for (int i = 0; i < 500; ++i)
            many << QStringLiteral("/srv/documents/chapter %1 of the long book.rtf").arg(i);
        QTest::newRow("more than one read holds") << many;
    }
    void handOverReachesTheRunningEditor()
    {
        QFETCH(QStringList, paths);
        const QString name = freshName();
        TSingleInstance running(name);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &TSingleInstance::FilesReceived);
        QVERIFY(handOverFromElsewhere(name, paths));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), paths);
    }

    void noEditorRunning() { QVERIFY(!TSingleInstance(freshName()).HandOver({ "/a.rtf" }, 1000)); }

    // A crashed editor's socket does not answer: the next start removes it and listens.
    void staleSocketIsReplaced()
    {
        const QString name = freshName();
        QVERIFY(leaveStaleSocket(name));
        QVERIFY(!TSingleInstance(name).HandOver({ "/a.rtf" }, 1000));
        TSingleInstance next(name);
        QVERIFY(next.Listen());
        QSignalSpy received(&next, &TSingleInstance::FilesReceived);
        QVERIFY(handOverFromElsewhere(name, { "/b.rtf" }));
        QTRY_COMPARE(received.count(), 1);
    }

    // A live editor's socket is never taken over: the later one gives up listening.
    void liveSocketIsKept()
    {
        const QString name = freshName();
        TSingleInstance first(name);
        QVERIFY(first.Listen());
        QVERIFY(!elsewhere([&] { return TSingleInstance(name).Listen(); }));
        QSignalSpy received(&first, &TSingleInstance::FilesReceived);
        QVERIFY(handOverFromElsewhere(name, { "/c.rtf" }));
        QTRY_COMPARE(received.count(), 1);
    }

    // A connection that sends something else, or stops half-way, opens nothing and does
    // not stop the editor from taking the next start's files.
    void brokenMessagesAreDropped()
    {
        const QString name = freshName();
        TSingleInstance running(name);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &TSingleInstance::FilesReceived);
        QLocalSocket half;
        half.connectToServer(name);
        QVERIFY(half.waitForConnected(1000));
        half.write(QByteArray::fromHex("00000003000000"));
        QVERIFY(half.waitForBytesWritten(1000));
        half.disconnectFromServer();
        QTest::qWait(100);
        QCOMPARE(received.count(), 0);
        QVERIFY(handOverFromElsewhere(name, { "/d.rtf" }));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList { "/d.rtf" });
    }
};

QTEST_GUILESS_MAIN(TestTSingleInstance)
#include "tst_tsingleinstance.moc"
