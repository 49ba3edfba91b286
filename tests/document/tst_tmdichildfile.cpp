#include "tdocumentfile.h"
#include "teditorsettings.h"
#include "tfiledialog.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {
// Answers message boxes instead of a user and records their texts.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Messages()
    {
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                texts << text;
                return answer;
            });
    }
    ~Messages() { TMessageBox::setHandler({}); }
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString textOf(const QString &path)
{
    QTextDocument doc;
    TDocumentFile::load(doc, path, TDocumentFile::kindForLoad(path));
    return doc.toPlainText();
}

void type(TMDIChild &window, const QString &text)
{
    QTextCursor c(window.Editor()->document());
    c.insertText(text);
    window.SetModifiedIndicator(true);
}
} // namespace

/// The document window's file on disk: another program's changes are not overwritten
/// unasked, and a recovered document is saved as the document it was.
class TestTMDIChildFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        TEditorSettings::SetPathOverride(m_dir.filePath(TEditorSettings::FileName()));
    }

    void changedOnDisk_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what another program did to the file
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("unchanged") << "" << int(QMessageBox::No) << false << "Mine. Original.";
        QTest::newRow("changed, keep theirs")
            << "change" << int(QMessageBox::No) << true << "Theirs, longer than before.";
        QTest::newRow("changed, overwrite")
            << "change" << int(QMessageBox::Yes) << true << "Mine. Original.";
        QTest::newRow("deleted") << "delete" << int(QMessageBox::No) << false << "Mine. Original.";
    }
    // Save asks before it writes over a file another program saved since the window read
    // it; No cancels the save and leaves the other program's file.
    void changedOnDisk()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, onDisk);
        const QString path
            = m_dir.filePath(QStringLiteral("shared %1.rtf").arg(QTest::currentDataTag()));
        write(path, "{\\rtf1\\ansi Original.\\par}");
        Messages messages;
        messages.answer = QMessageBox::StandardButton(answer);
        TMDIChild window(nullptr, QStringLiteral("shared.rtf"));
        QVERIFY(window.LoadDocument(path, false).ok());
        type(window, QStringLiteral("Mine. "));
        if (meanwhile == "change") write(path, "{\\rtf1\\ansi Theirs, longer than before.\\par}");
        if (meanwhile == "delete") QFile::remove(path);

        const bool saved = window.SaveDocument();
        QCOMPARE(saved, !asked || answer == QMessageBox::Yes);
        QCOMPARE(messages.texts.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(
                messages.texts[0].contains(QStringLiteral("has been changed by another program")));
            QVERIFY(messages.texts[0].contains(QFileInfo(path).fileName()));
        }
        QCOMPARE(textOf(path), onDisk);
        QCOMPARE(window.Editor()->Modified(), !saved);

        // Once written, the file is this window's again: the next save does not ask.
        if (saved) {
            type(window, QStringLiteral("Later. "));
            QVERIFY(window.SaveDocument());
            QCOMPARE(messages.texts.size(), asked ? 1 : 0);
        }
    }

    // Save As has asked about the file it writes over; it does not ask again.
    void saveAsDoesNotAskAgain()
    {
        const QString path = m_dir.filePath(QStringLiteral("again.rtf"));
        write(path, "{\\rtf1\\ansi Original.\\par}");
        Messages messages;
        TMDIChild window(nullptr, QStringLiteral("again.rtf"));
        QVERIFY(window.LoadDocument(path, false).ok());
        type(window, QStringLiteral("Mine. "));
        write(path, "{\\rtf1\\ansi Theirs, and longer.\\par}");
        TFileDialog::setHandler([path](TFileDialog::Request &) { return path; });
        const bool saved = window.SaveDocumentAs();
        TFileDialog::setHandler({});
        QVERIFY(saved);
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(textOf(path), QStringLiteral("Mine. Original."));
    }

    void restoredDocument_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("file as the lost run left it") << false;
        QTest::newRow("file changed since") << true;
    }
    // A recovered document shows modified under its own name; Save writes its file, and
    // asks first when another program changed that file after the lost run had read it.
    void restoredDocument()
    {
        QFETCH(bool, changedSince);
        const QString path = m_dir.filePath(QStringLiteral("report %1.rtf").arg(changedSince));
        write(path, "{\\rtf1\\ansi On disk.\\par}");
        const TFileStamp stamp = TFileStamp::of(path);
        const QString copy = m_dir.filePath(QStringLiteral("copy.rtc"));
        write(copy, TDocumentFile::compress("{\\rtf1\\ansi Recovered text.\\par}"));
        if (changedSince) write(path, "{\\rtf1\\ansi Changed by someone else.\\par}");

        Messages messages;
        messages.answer = QMessageBox::No;
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        QVERIFY(window.RestoreDocument(copy, path, stamp).ok());
        window.Activated(); // the first activation keeps the mark of a restored document
        QCOMPARE(window.DocumentName(), path);
        QCOMPARE(window.windowTitle(), path);
        QVERIFY(window.Editor()->Modified());
        QCOMPARE(window.Editor()->toPlainText(), QStringLiteral("Recovered text."));
        QCOMPARE(window.SaveDocument(), !changedSince);
        QCOMPARE(messages.texts.size(), changedSince ? 1 : 0);
        QCOMPARE(textOf(path),
            changedSince ? QStringLiteral("Changed by someone else.")
                         : QStringLiteral("Recovered text."));
    }

    // A recovered document that never had a file goes to Save As.
    void restoredNewDocument()
    {
        const QString copy = m_dir.filePath(QStringLiteral("new.rtc"));
        write(copy, TDocumentFile::compress("{\\rtf1\\ansi Never saved.\\par}"));
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        QVERIFY(window.RestoreDocument(copy, QStringLiteral("New Document"), {}).ok());
        QVERIFY(window.Editor()->Modified());
        const QString target = m_dir.filePath(QStringLiteral("named.rtf"));
        int dialogs = 0;
        TFileDialog::setHandler([&](TFileDialog::Request &) {
            ++dialogs;
            return target;
        });
        const bool saved = window.SaveDocument();
        TFileDialog::setHandler({});
        QVERIFY(saved);
        QCOMPARE(dialogs, 1);
        QCOMPARE(textOf(target), QStringLiteral("Never saved."));
    }

    // A damaged copy is refused with its reason; the window keeps what it showed.
    void damagedCopy()
    {
        const QString copy = m_dir.filePath(QStringLiteral("damaged.rtc"));
        write(copy, "not a compressed document");
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        type(window, QStringLiteral("Kept."));
        const TResult r = window.RestoreDocument(copy, m_dir.filePath("x.rtf"), {});
        QVERIFY(!r.ok());
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(window.Editor()->toPlainText(), QStringLiteral("Kept."));
        QCOMPARE(window.DocumentName(), QStringLiteral("New Document"));
    }
};

QTEST_MAIN(TestTMDIChildFile)
#include "tst_tmdichildfile.moc"
