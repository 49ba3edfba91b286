#include "tautosave.h"
#include "tdocumentfile.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "trecoverystore.h"
#include "trichedit.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {
QByteArray compressedRtf(const QByteArray &text)
{
    return TDocumentFile::compress("{\\rtf1\\ansi " + text + "\\par}");
}

// The text of a recovery file, read back as the editor reads it.
QString textOf(const QString &file)
{
    QTextDocument doc;
    return TDocumentFile::load(doc, file, DocumentKind::Compressed)
        ? doc.toPlainText()
        : QStringLiteral("<unreadable>");
}

QStringList titles(const QList<TRecoveryEntry> &entries)
{
    QStringList out;
    for (const TRecoveryEntry &e : entries)
        out << e.info.title;
    return out;
}
} // namespace

class TestTAutosave : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;

    /// A session a run left behind when it died: its folder without a live lock.
    void leaveSession(const QString &name, const QStringList &titles)
    {
        const QString session = m_folder + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(session));
        int n = 0;
        for (const QString &title : titles) {
            TRecoveryInfo info;
            info.documentName = m_dir.filePath(title);
            info.title = title;
            const QString file = session + QStringLiteral("/document-%1.rtc").arg(++n);
            QVERIFY(TRecoveryStore::Write(file, compressedRtf(title.toUtf8()), info).ok());
        }
    }

private slots:
    void init()
    {
        m_folder = m_dir.filePath(QStringLiteral("Recovery-%1").arg(QTest::currentTestFunction()));
        QDir(m_folder).removeRecursively();
        TEditorSettings::SetPathOverride(m_dir.filePath(TEditorSettings::FileName()));
    }

    void intervalSetting_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("seconds");
        QTest::newRow("no key") << QByteArray("[Font Settings]\r\nSize=12\r\n") << 300;
        QTest::newRow("off") << QByteArray("[Autosave]\r\nInterval Seconds=0\r\n") << 0;
        QTest::newRow("a minute") << QByteArray("[autosave]\r\ninterval seconds=60\r\n") << 60;
        QTest::newRow("negative") << QByteArray("[Autosave]\r\nInterval Seconds=-5\r\n") << 300;
        QTest::newRow("not a number") << QByteArray("[Autosave]\r\nInterval Seconds=x\r\n") << 300;
    }
    // The interval is read from the settings file; the key is written only once it is not
    // the default, so that a file without it keeps its shape.
    void intervalSetting()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, seconds);
        const QString path = m_dir.filePath(QStringLiteral("autosave.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        TEditorSettings s = TEditorSettings::Load(path);
        QCOMPARE(s.AutosaveIntervalSeconds, seconds);
        QVERIFY(s.Save(path));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        const QByteArray written = again.readAll();
        QCOMPARE(written.contains("Interval Seconds"), ini.toLower().contains("interval seconds"));
        QCOMPARE(TEditorSettings::Load(path).AutosaveIntervalSeconds, seconds);
    }

    // A session is offered once its run is gone, never while it lives nor to two stores
    // at once; what is not restored is kept for a later start or discarded.
    void orphanedSessions()
    {
        leaveSession(QStringLiteral("old-1"), { QStringLiteral("a.rtf"), QStringLiteral("b.rtf") });
        leaveSession(QStringLiteral("old-2"), {});
        TRecoveryStore live(m_folder);
        QVERIFY(live.Open().ok());
        QVERIFY(TRecoveryStore::Write(live.FileOf(QStringLiteral("document-1")),
            compressedRtf("live"), TRecoveryInfo { m_dir.filePath("live.rtf"), "live.rtf", {} })
                    .ok());

        TRecoveryStore first(m_folder);
        const QList<TRecoveryEntry> entries = first.ClaimOrphans();
        QCOMPARE(titles(entries), QStringList({ "a.rtf", "b.rtf" }));
        QCOMPARE(entries[0].info.documentName, m_dir.filePath("a.rtf"));
        QVERIFY(entries[0].size > 0);
        QVERIFY(qAbs(entries[0].saved.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(textOf(entries[1].file), QStringLiteral("b.rtf"));
        QVERIFY2(!QFileInfo::exists(m_folder + "/old-2"), "a session without documents goes");

        // Claimed: another start at the same time gets nothing.
        TRecoveryStore second(m_folder);
        QVERIFY(second.ClaimOrphans().isEmpty());

        first.Discard({ entries[1] });
        first.ReleaseClaims();
        QVERIFY(!QFileInfo::exists(entries[1].file));
        const QList<TRecoveryEntry> kept = second.ClaimOrphans();
        QCOMPARE(titles(kept), QStringList({ "a.rtf" }));
        second.Discard(kept);
        second.ReleaseClaims();
        QCOMPARE(QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList({ QFileInfo(QFileInfo(live.FileOf("x")).path()).fileName() }));

        live.Finish();
        QVERIFY(QDir(m_folder).isEmpty());
    }

    // A dead run's lock names a process that is gone: its session is offered all the same.
    void staleLock()
    {
        leaveSession(QStringLiteral("crashed"), { QStringLiteral("c.rtf") });
        QFile lock(m_folder + QStringLiteral("/crashed.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999\ntessary\n\n"); // no such process
        lock.close();
        TRecoveryStore store(m_folder);
        QCOMPARE(titles(store.ClaimOrphans()), QStringList({ "c.rtf" }));
    }

    // A restored document's copy becomes the restoring window's own, in this run's session.
    void adopt()
    {
        leaveSession(QStringLiteral("old"), { QStringLiteral("d.rtf") });
        TRecoveryStore store(m_folder);
        const QList<TRecoveryEntry> entries = store.ClaimOrphans();
        QCOMPARE(entries.size(), 1);
        QVERIFY(store.Adopt(entries[0], QStringLiteral("document-7")).ok());
        store.ReleaseClaims();
        QCOMPARE(textOf(store.FileOf(QStringLiteral("document-7"))), QStringLiteral("d.rtf"));
        QVERIFY(!QFileInfo::exists(m_folder + "/old"));
        TRecoveryStore later(m_folder);
        QVERIFY(later.ClaimOrphans().isEmpty()); // this run lives
    }

    // A modified window gets a copy, a new one after each change and none without one;
    // saving it or closing it removes the copy, the clean end the session.
    void copiesFollowTheWindow()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.rtf"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1\\ansi Kept on disk.\\par}");
        }
        QString session;
        {
            TAutosave autosave(std::make_unique<TRecoveryStore>(m_folder));
            QSignalSpy written(&autosave, &TAutosave::Written);
            auto *window = new TMDIChild(nullptr, QStringLiteral("kept.rtf"));
            auto *fresh = new TMDIChild(nullptr, QStringLiteral("New Document"));
            autosave.Watch(window);
            autosave.Watch(fresh);
            QVERIFY(window->LoadDocument(path, false).ok());

            autosave.SaveChanged();
            QVERIFY(!autosave.IsBusy()); // nothing modified: nothing to copy
            QVERIFY(!autosave.Store().IsOpen());

            QTextCursor(window->Editor()->document()).insertText(QStringLiteral("Typed. "));
            window->SetModifiedIndicator(true);
            autosave.SaveChanged();
            QTRY_COMPARE(written.size(), 1);
            const QString file = autosave.FileOf(window);
            QCOMPARE(written[0][0].toString(), file);
            QCOMPARE(textOf(file), QStringLiteral("Typed. Kept on disk."));
            QVERIFY(!file.startsWith(QFileInfo(path).path() + "/kept")); // never the user's file
            session = QFileInfo(file).path();
            TRecoveryStore other(m_folder);
            QVERIFY(other.ClaimOrphans().isEmpty()); // a live run's copies are not offered

            autosave.SaveChanged();
            QVERIFY(!autosave.IsBusy()); // unchanged since its copy
            QTextCursor end(window->Editor()->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral(" More."));
            autosave.SaveChanged();
            QTRY_COMPARE(written.size(), 2);
            QTRY_COMPARE(textOf(file), QStringLiteral("Typed. Kept on disk. More."));

            QVERIFY(window->SaveDocument());
            QTRY_VERIFY(!autosave.IsBusy());
            QTRY_VERIFY(!QFileInfo::exists(file));
            QVERIFY(autosave.FileOf(window).isEmpty());

            QTextCursor(fresh->Editor()->document()).insertText(QStringLiteral("Never saved."));
            fresh->SetModifiedIndicator(true);
            autosave.SaveChanged();
            QTRY_COMPARE(written.size(), 3);
            const QString freshFile = autosave.FileOf(fresh);
            delete fresh; // the window closed without saving: the user chose to drop it
            QTRY_VERIFY(!QFileInfo::exists(freshFile));

            QTextCursor(window->Editor()->document()).insertText(QStringLiteral("Again. "));
            window->SetModifiedIndicator(true);
            autosave.SaveChanged();
            QTRY_COMPARE(written.size(), 4);
            delete window;
        }
        QVERIFY(!QFileInfo::exists(session));
        QVERIFY(QDir(m_folder).isEmpty());
    }

    // The copy is taken in slices between events: each slice stays well inside a frame
    // on a long document, and typing meanwhile ends up in the copy.
    void longDocumentInSlices()
    {
        TAutosave autosave(std::make_unique<TRecoveryStore>(m_folder));
        QSignalSpy written(&autosave, &TAutosave::Written);
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        autosave.Watch(&window);
        QByteArray rtf = "{\\rtf1\\ansi\n";
        for (int i = 0; i < 3000; ++i)
            rtf += "\\pard Paragraph " + QByteArray::number(i)
                + " with enough words in it to make a long document of many pages.\\par\n";
        QTextDocument *doc = window.Editor()->document();
        QVERIFY(TDocumentFile::loadContent(*doc, rtf + "}", DocumentKind::Rtf).ok());
        window.SetModifiedIndicator(true);
        autosave.SaveChanged();
        QTextCursor c(doc);
        for (int i = 0; i < 20 && autosave.IsBusy(); ++i) {
            c.insertText(QStringLiteral("k"));
            QTest::qWait(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 20000);
        // Keys typed after the copy was complete go into the next one.
        autosave.SaveChanged();
        QTRY_VERIFY_WITH_TIMEOUT(!autosave.IsBusy(), 20000);
        QCOMPARE(textOf(autosave.FileOf(&window)), doc->toPlainText());
    }
};

QTEST_MAIN(TestTAutosave)
#include "tst_tautosave.moc"
