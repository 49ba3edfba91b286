/*
 * Tests the document history form, which reads a list of paths from a file when constructed and
 * writes its stored list back when destroyed. While an Answers object lives, it plays the user: it
 * answers each message box with a chosen button and each input box with chosen text, and records
 * what was asked. The fixture keeps a temporary folder with two real documents and one missing
 * path. init deletes the list file before each test, so every test starts from its own writeList
 * or from no file. Tests that read the file afterwards close the form in an inner block so that
 * the write on destruction has already happened.
 */
#include "thistoryform.h"
#include "thistoryitemdelegate.h"
#include "tinputbox.h"
#include "tmessagebox.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Message texts are compared exactly, and MovedRemove is Moved followed by a request to remove the
// listing.
const QString Moved = QStringLiteral("Document does not exist or has been moved.");
const QString MovedRemove
    = Moved + QStringLiteral("\n\nPlease remove this listing from document history.");

// Answers message and input boxes instead of a user and records what was asked.
struct Answers {
    // The default answer is Yes; the remove and clear tests change it.
    QMessageBox::StandardButton button = QMessageBox::Yes;
    QStringList messages;
    // Setting this to false acts as Cancel on the input box.
    bool inputOk = true;
    QString input;
    QStringList inputTitles;

    // The handlers capture this, so they answer from this object's fields. The object is created
    // before the form, so that messages raised during construction, such as a missing list file,
    // are caught.
    Answers()
    {
        TMessageBox::setHandler(
            [this](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
                messages << text;
                return button;
            });
        TInputBox::setHandler([this](TInputBox::Request &r) {
            // The request is recorded as "title|prompt|default text" before its text is replaced
            // by the prepared answer.
            inputTitles << r.title + '|' + r.prompt + '|' + r.text;
            r.text = input;
            return inputOk;
        });
    }
    ~Answers()
    {
        TMessageBox::setHandler({});
        TInputBox::setHandler({});
    }
};
} // namespace

class TestTHistoryForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_existing; // a document that exists
    QString m_existingTxt;
    QString m_missing; // one that does not

    QString listFile() const { return m_dir.filePath("WrdFileList.dat"); }
    void writeList(const QByteArray &bytes)
    {
        QFile f(listFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QListWidget *list(THistoryForm &form)
    {
        return form.findChild<QListWidget *>("ListBox1");
    }
    static void select(THistoryForm &form, const QList<int> &rows)
    {
        QListWidget *l = list(form);
        l->clearSelection();
        // NoUpdate moves the current row without selecting it, and the rows are then selected one
        // by one. An empty list leaves no current row and no selection.
        l->setCurrentRow(rows.isEmpty() ? -1 : rows.first(), QItemSelectionModel::NoUpdate);
        for (int r : rows)
            l->item(r)->setSelected(true);
    }
    // Three entries: an existing RTF file, a missing one, an existing text file.
    void writeThree()
    {
        // This puts the existing RTF file in row 0, the missing path in row 1 and the text file in
        // row 2.
        writeList((m_existing + "\r\n" + m_missing + "\r\n" + m_existingTxt + "\r\n").toUtf8());
    }

private slots:
    void initTestCase()
    {
        // The name "Q1 report" lets the search for "REPORT" find row 0.
        m_existing = m_dir.filePath("Q1 report.rtf");
        m_existingTxt = m_dir.filePath("notes.txt");
        m_missing = m_dir.filePath("gone.rtf");
        for (const QString &p : { m_existing, m_existingTxt }) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1 x}");
        }
    }
    // init runs before each test, so no list file is left from the previous one.
    void init() { QFile::remove(listFile()); }

    void firstRunWithoutListFile()
    {
        Answers answers;
        {
            THistoryForm form(nullptr, listFile());
            // A missing list gives exactly one message, and the file is created empty when the
            // form is destroyed.
            QCOMPARE(answers.messages, QStringList { "File not Found!" });
            QVERIFY(form.StoredList().isEmpty());
            QVERIFY(form.ShownIsEmpty());
        }
        QVERIFY(QFile::exists(listFile()));
        QCOMPARE(read(listFile()), QByteArray());
    }

    // A list that is there but cannot be read is not replaced by an empty one.
    void unreadableListFileIsKept()
    {
        // With a folder at the list path, reading fails.
        QVERIFY(QDir().mkpath(listFile())); // a folder where the file should be
        Answers answers;
        {
            THistoryForm form(nullptr, listFile());
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY(answers.messages[0].contains("cannot be read and is left unchanged"));
            form.RecordOpenedFile("/d/a.rtf");
        }
        // The folder is left in place, and no second message reports a failed save.
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(QFileInfo(listFile()).isDir());
        QVERIFY(QDir().rmdir(listFile()));
    }

    void failedWriteAtEndIsReported()
    {
        const QString blocker = m_dir.filePath("blocker");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Answers answers;
        {
            // The list path lies under a regular file, so reading fails (the first message) and
            // the save at destruction fails (the second).
            THistoryForm form(nullptr, blocker + "/WrdFileList.dat");
            form.RecordOpenedFile("/d/a.rtf");
        }
        QCOMPARE(answers.messages.size(), 2);
        QCOMPARE(answers.messages[0], QStringLiteral("File not Found!"));
        QVERIFY(answers.messages[1].startsWith("The document history could not be saved"));
    }

    // The stored list is written at the end, not what a filter shows.
    void listReadAtStartWrittenAtEnd()
    {
        Answers answers;
        // Lines may end in LF or CRLF, and the written file uses CRLF throughout.
        writeList("/d/a.rtf\r\n/d/b.txt\n");
        {
            THistoryForm form(nullptr, listFile());
            QVERIFY(answers.messages.isEmpty());
            QCOMPARE(form.StoredList(), (QStringList { "/d/a.rtf", "/d/b.txt" }));
            // Opening c and then saving a must write the order c, a, b. The PlainText filter
            // narrows only what is shown, not what is written.
            form.RecordOpenedFile("/d/c.rtf");
            form.RecordSavedFile("/d/a.rtf");
            form.FilterClick(THistoryFilter::PlainText);
            QCOMPARE(form.ShownList(), QStringList { "/d/b.txt" });
            QCOMPARE(form.FirstShownEntry(), QStringLiteral("/d/b.txt"));
        }
        QCOMPARE(read(listFile()), QByteArray("/d/c.rtf\r\n/d/a.rtf\r\n/d/b.txt\r\n"));
    }

    void messages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("open, nothing selected")
            << "open none" << QStringList { "Please select only one document to open." };
        QTest::newRow("open, two selected")
            << "open two" << QStringList { "Please select only one document to open." };
        QTest::newRow("open a missing file") << "open missing" << QStringList { Moved };
        QTest::newRow("loading fails") << "open fails" << QStringList { Moved };
        QTest::newRow("Enter without current")
            << "enter none" << QStringList { "Please make a selection first." };
        QTest::newRow("search, empty answer")
            << "search empty"
            << QStringList { "Please enter a valid document name to search for." };
        QTest::newRow("search cancelled") << "search cancel" << QStringList {};
        QTest::newRow("filter onto a missing file")
            << "filter missing" << QStringList { MovedRemove };
        QTest::newRow("filter onto an existing file") << "filter existing" << QStringList {};
        QTest::newRow("click on a missing entry") << "click missing" << QStringList { MovedRemove };
        QTest::newRow("shown on a missing entry") << "show missing" << QStringList { MovedRemove };
    }
    void messages()
    {
        QFETCH(QString, action);
        writeThree();
        Answers answers;
        THistoryForm form(nullptr, listFile());
        // The opener reports failure, so in the "open fails" row even an existing file produces
        // the Moved message.
        form.SetOpener([](const QString &) { return false; });
        if (action == "open none") {
            select(form, {});
            form.btnOpenClick();
        } else if (action == "open two") {
            select(form, { 0, 2 });
            form.btnOpenClick();
        } else if (action == "open missing") {
            select(form, { 1 });
            form.btnOpenClick();
        } else if (action == "open fails") {
            select(form, { 0 });
            form.btnOpenClick();
        } else if (action == "enter none") {
            select(form, {});
            QTest::keyClick(list(form), Qt::Key_Return);
        } else if (action == "search empty") {
            answers.input.clear();
            form.btnSearchClick();
        } else if (action == "search cancel") {
            answers.inputOk = false;
            form.btnSearchClick();
        } else if (action == "filter missing") {
            form.RecordOpenedFile(m_missing); // to the top: first of the .rtf entries
            form.FilterClick(THistoryFilter::RichText);
        } else if (action == "filter existing") {
            form.FilterClick(THistoryFilter::PlainText);
        } else if (action == "click missing") {
            select(form, { 1 });
            form.ListBox1Click();
        } else if (action == "show missing") {
            form.RecordOpenedFile(m_missing);
            form.show();
            // Showing the form raises the check through events, so the test waits for its one
            // message.
            QTRY_COMPARE(answers.messages.size(), 1);
            form.hide();
        }
        QTEST(answers.messages, "expected");
    }

    void openMovesEntryToTop()
    {
        writeThree();
        Answers answers;
        THistoryForm form(nullptr, listFile());
        form.FilterClick(THistoryFilter::AllDocuments);
        QStringList opened;
        form.SetOpener([&](const QString &path) {
            opened << path;
            return true;
        });
        form.show();
        select(form, { 2 });
        // Return opens the current row, here the text file. It moves to the top of both lists, and
        // the form hides.
        QTest::keyClick(list(form), Qt::Key_Return);
        QCOMPARE(opened, QStringList { m_existingTxt });
        QVERIFY(!form.isVisible());
        QCOMPARE(form.ShownList(), (QStringList { m_existingTxt, m_existing, m_missing }));
        QCOMPARE(form.StoredList(), form.ShownList());
        QCOMPARE(answers.messages, QStringList {});
    }

    void remove_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        // Yes removes rows 0 and 2 and leaves only the missing path; No keeps all three.
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList { m_missing };
        QTest::newRow("no") << int(QMessageBox::No)
                            << QStringList { m_existing, m_missing, m_existingTxt };
    }
    void remove()
    {
        writeThree();
        Answers answers;
        QFETCH(int, answer);
        answers.button = QMessageBox::StandardButton(answer);
        THistoryForm form(nullptr, listFile());
        select(form, { 0, 2 });
        form.btnRemoveClick();
        QCOMPARE(answers.messages, QStringList { "Remove Selected Document(s)?" });
        QTEST(form.StoredList(), "expected");
        QCOMPARE(form.ShownList(), form.StoredList());
        QCOMPARE(list(form)->count(), form.ShownList().size());
    }

    void clear()
    {
        writeThree();
        Answers answers;
        THistoryForm form(nullptr, listFile());
        // Both answers ask the same question, and only the Yes empties the list.
        answers.button = QMessageBox::No;
        form.btnClearClick();
        QCOMPARE(form.StoredList().size(), 3);
        answers.button = QMessageBox::Yes;
        form.btnClearClick();
        QCOMPARE(answers.messages, (QStringList { "Clear All of List?", "Clear All of List?" }));
        QVERIFY(form.StoredList().isEmpty());
        QCOMPARE(list(form)->count(), 0);
    }

    void searchSelectsTheFirstMatch()
    {
        writeThree();
        Answers answers;
        THistoryForm form(nullptr, listFile());
        select(form, { 2 });
        // The search ignores case: "REPORT" makes row 0 current and selected and drops the earlier
        // selection of row 2.
        answers.input = "REPORT";
        form.btnSearchClick();
        QCOMPARE(answers.inputTitles,
            QStringList {
                "Search for a Document|Enter a document name to search for:|Document Name" });
        QCOMPARE(list(form)->currentRow(), 0);
        QVERIFY(list(form)->item(0)->isSelected());
        QVERIFY(!list(form)->item(2)->isSelected());
    }

    void rowDrawing()
    {
        writeThree();
        Answers answers;
        THistoryForm form(nullptr, listFile());
        form.show();
        select(form, { 1 });
        const QImage image = list(form)->viewport()->grab().toImage();
        const QRect selected = list(form)->visualItemRect(list(form)->item(1));
        const QRect plain = list(form)->visualItemRect(list(form)->item(0));
        QCOMPARE(selected.height(), THistoryItemDelegate::RowHeight);
        // Warm gradient: light at the top, the third stop at the bottom line.
        QCOMPARE(image.pixelColor(selected.left() + 36, selected.top() + 3), QColor(255, 245, 221));
        QCOMPARE(image.pixelColor(selected.left() + 36, selected.bottom() - 1).blue() < 120, true);
        QCOMPARE(image.pixelColor(plain.left() + 36, plain.top() + 3), QColor(Qt::white));
    }

    void pathEllipsis_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width"); // in characters of the fixed-pitch test font
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "/home/a/b.rtf" << 20 << "/home/a/b.rtf";
        // The 16-character result keeps the start of the path and the file name, with "..." in
        // place of the middle folders.
        QTest::newRow("folders shortened")
            << "/home/anna/letters/2026/b.rtf" << 16 << "/home/a.../b.rtf";
        // An empty expectation means only the ellipsis character and the "rtf" ending are checked,
        // since the name alone is wider than 10 characters.
        QTest::newRow("long file name") << "/a/averyveryverylongname.rtf" << 10 << "";
    }
    void pathEllipsis()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(16);
        const QFontMetrics metrics(font);
        // The pixel budget is the character count times the width of 'x', which is exact in a
        // fixed-pitch font.
        const int pixels = width * metrics.horizontalAdvance(QLatin1Char('x'));
        const QString shown = THistoryItemDelegate::PathEllipsis(path, metrics, pixels);
        // Whatever is cut, the shown text must fit within the budget.
        QVERIFY(metrics.horizontalAdvance(shown) <= pixels);
        if (!expected.isEmpty())
            QCOMPARE(shown, expected);
        else
            QVERIFY(shown.contains(QChar(0x2026)) && shown.endsWith("rtf"));
    }
};

QTEST_MAIN(TestTHistoryForm)
#include "tst_thistoryform.moc"
