/*
 * Tests the phrase list behind the custom-text dialog: reading and writing its file, and removing
 * rows while keeping a current row. It also checks what the dialog does at start and after edits
 * when the list file is missing, readable or unreadable. Message boxes are replaced by the
 * Messages helper, which records each text and returns a chosen answer, so confirmations can be
 * accepted or refused from the test.
 */
#include "tfrmcustomtext.h"
#include "tmessagebox.h"
#include "tphraseslist.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// For its lifetime, installs a message-box handler that records each text and returns answer,
// which a test may change between clicks; the destructor removes the handler.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestTfrmCustomText : public QObject {
    Q_OBJECT
private slots:
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("phrases");
        // A line end after the last line adds no empty phrase, while an empty line between two
        // phrases is kept.
        QTest::newRow("CR LF, last line ended")
            << QByteArray("one\r\ntwo\r\n") << QStringList { "one", "two" };
        QTest::newRow("empty line inside kept")
            << QByteArray("one\n\ntwo") << QStringList { "one", "", "two" };
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\r\n")
                               << QStringList { QString::fromUtf8("café €") };
        // The same text as Windows-1252 bytes, where E9 is é and 80 the euro sign, must give the
        // same phrase as the UTF-8 row.
        QTest::newRow("Windows-1252 of older files")
            << QByteArray("caf\xE9 \x80\r\n") << QStringList { QString::fromUtf8("café €") };
        QTest::newRow("200 characters stay whole")
            << QByteArray(200, 'x') << QStringList { QString(200, QLatin1Char('x')) };
    }
    void readFile()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("WrdTextPhrasesList.dat"));
        writeBytes(path, bytes);
        QStringList phrases;
        QCOMPARE(TPhrasesList::Read(path, &phrases), TPhrasesList::ReadResult::Read);
        QTEST(phrases, "phrases");
        // Written back as UTF-8 with CR LF, it reads the same.
        QVERIFY(TPhrasesList::Write(path, phrases));
        QStringList again;
        TPhrasesList::Read(path, &again);
        QCOMPARE(again, phrases);
    }

    // Each row gives the rows removed and the current row before and after. Removing rows 2 and 0
    // with row 2 current leaves b and d with row 0 current, and removing the current last row
    // moves it up by one. Removing every row gives -1, and rows out of range are ignored.
    void remove_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("newCurrent");
        QTest::newRow("middle") << QList<int> { 1 } << 1 << QStringList { "a", "c", "d" } << 1;
        QTest::newRow("last: current moves up")
            << QList<int> { 3 } << 3 << QStringList { "a", "b", "c" } << 2;
        QTest::newRow("several, unordered")
            << QList<int> { 2, 0 } << 2 << QStringList { "b", "d" } << 0;
        QTest::newRow("all") << QList<int> { 0, 1, 2, 3 } << 0 << QStringList {} << -1;
        QTest::newRow("out of range ignored")
            << QList<int> { 9 } << 3 << QStringList { "a", "b", "c", "d" } << 3;
    }
    void remove()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, current);
        const QStringList left
            = TPhrasesList::Remove(QStringList { "a", "b", "c", "d" }, rows, &current);
        QTEST(left, "left");
        QTEST(current, "newCurrent");
    }

    // What the dialog does with the list file at start and after a change.
    void listFileRules_data()
    {
        QTest::addColumn<QString>("start"); // missing, readable, unreadable
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("fileAfterAdd");
        QTest::newRow("first run")
            << "missing"
            << "Phrases Dialog List is empty or not found" << QByteArray("new\r\n");
        QTest::newRow("readable") << "readable"
                                  << "" << QByteArray("old\r\nnew\r\n");
        QTest::newRow("unreadable is never overwritten")
            << "unreadable"
            << "cannot be read" << QByteArray("<none>");
    }
    void listFileRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("WrdTextPhrasesList.dat"));
        if (start == QLatin1String("readable")) writeBytes(path, "old\r\n");
        // A folder by the list's name: it exists and cannot be read as a file.
        if (start == QLatin1String("unreadable"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("WrdTextPhrasesList.dat")));
        Messages messages;
        TfrmCustomText dialog(nullptr, path);
        if (message.isEmpty())
            QVERIFY(messages.texts.isEmpty());
        else
            QVERIFY2(
                messages.texts.value(0).contains(message), qPrintable(messages.texts.value(0)));
        // Only an unreadable list stops the dialog from saving; a missing one is created on the
        // first change.
        QCOMPARE(dialog.SavesList(), start != QLatin1String("unreadable"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        edit->setText(QStringLiteral("new"));
        // Return in the text box adds its text as a new phrase and saves the list at once, as the
        // file bytes show.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog.Phrases().last(), QStringLiteral("new"));
        QTEST(fileBytes(path), "fileAfterAdd");
    }

    void dialogUse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("WrdTextPhrasesList.dat"));
        writeBytes(path, "alpha\r\nbeta\r\ngamma\r\n");
        Messages messages;
        TfrmCustomText dialog(nullptr, path);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        // The box takes 90 characters and no more.
        edit->setText(QString(91, QLatin1Char('y')));
        // 91 characters come back as 90, cut by the box's length limit.
        QCOMPARE(edit->text().size(), 90);
        edit->setText(QStringLiteral("beta"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        QCOMPARE(dialog.Phrases().count(QStringLiteral("beta")), 2); // duplicates allowed

        // Three selected: the one with the focus mark goes in.
        list->selectAll();
        // All rows are selected and row 2, gamma, becomes current; Insert takes the current
        // phrase, not the whole selection, and leaves the clipboard as the user had it.
        list->setCurrentRow(2, QItemSelectionModel::Select);
        QApplication::clipboard()->setText(QStringLiteral("user's"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnInsert"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenPhrase(), QStringLiteral("gamma"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("user's"));

        // Remove keeps a valid selection; No keeps the entry.
        list->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
        // Row 3 is the second beta added above. With the answer No it stays; with Yes it goes, and
        // the current row moves to the new last row, 2, still selected.
        messages.answer = QMessageBox::No;
        dialog.findChild<QPushButton *>(QStringLiteral("btnRemove"))->click();
        QCOMPARE(dialog.Phrases().size(), 4);
        messages.answer = QMessageBox::Yes;
        dialog.findChild<QPushButton *>(QStringLiteral("btnRemove"))->click();
        QCOMPARE(dialog.Phrases(), (QStringList { "alpha", "beta", "gamma" }));
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(list->currentItem()->isSelected());
        QCOMPARE(messages.texts.last(), QStringLiteral("Remove Selected Text or Phrase?"));

        dialog.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.ChosenPhrase().isEmpty());

        dialog.findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
        QCOMPARE(messages.texts.last(), QStringLiteral("Clear All of List?"));
        QVERIFY(dialog.Phrases().isEmpty());
        // Clearing saves at once, leaving an empty file rather than a missing one.
        QCOMPARE(fileBytes(path), QByteArray());
        // An empty list inserts nothing and stays open.
        dialog.setResult(-1);
        // The result was set to -1 just before, so an unchanged -1 shows Insert on an empty list
        // left the dialog open.
        dialog.findChild<QPushButton *>(QStringLiteral("btnInsert"))->click();
        QCOMPARE(dialog.result(), -1);
    }
};

QTEST_MAIN(TestTfrmCustomText)
#include "tst_tfrmcustomtext.moc"
