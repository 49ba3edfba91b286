/*
 * Qt Test cases for THistoryList, a list of recently used document paths that keeps a full stored
 * list and a shown list narrowed by a document-type filter. Most cases build a list with make,
 * then check Stored and Shown after RecordOpened, RecordSaved, Remove or MoveToTop. The static
 * helpers are tested on their own: PictureIndex maps a path's extension to a picture number,
 * ParseLines splits text into lines, and WriteFile and ReadFile carry the list to and from a file.
 * Each data-driven test reads its rows from the matching _data function.
 */
#include "thistorylist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Needed so THistoryFilter can be a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(THistoryFilter)

class TestTHistoryList : public QObject {
    Q_OBJECT

    static THistoryList make(const QStringList &stored, THistoryFilter filter)
    {
        THistoryList list;
        list.SetEntries(stored);
        // Entries are set before the filter is applied, so Shown is computed from the given stored
        // list.
        list.ApplyFilter(filter);
        return list;
    }

private slots:
    // The current index follows its entry as the list shifts. In the second row, current 1 names
    // b.rtf, and inserting c.rtf at the top moves b.rtf to 2. In the third row, c.rtf moves from 2
    // to the top, so the current a.rtf moves from 0 to 1.
    void recordOpened_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<THistoryFilter>("filter");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expectedStored");
        QTest::addColumn<QStringList>("expectedShown");
        QTest::addColumn<int>("expectedCurrent");

        const auto all = THistoryFilter::AllDocuments;
        QTest::newRow("first entry becomes current")
            << QStringList {} << all << -1 << "/d/a.rtf" << QStringList { "/d/a.rtf" }
            << QStringList { "/d/a.rtf" } << 0;
        QTest::newRow("new entry keeps the current one current")
            << QStringList { "/d/a.rtf", "/d/b.rtf" } << all << 1 << "/d/c.rtf"
            << QStringList { "/d/c.rtf", "/d/a.rtf", "/d/b.rtf" }
            << QStringList { "/d/c.rtf", "/d/a.rtf", "/d/b.rtf" } << 2;
        QTest::newRow("listed entry moves to the top, no growth")
            << QStringList { "/d/a.rtf", "/d/b.rtf", "/d/c.rtf" } << all << 0 << "/d/c.rtf"
            << QStringList { "/d/c.rtf", "/d/a.rtf", "/d/b.rtf" }
            << QStringList { "/d/c.rtf", "/d/a.rtf", "/d/b.rtf" } << 1;
        QTest::newRow("case differs: a new entry")
            << QStringList { "/d/a.rtf" } << all << 0 << "/d/A.rtf"
            << QStringList { "/d/A.rtf", "/d/a.rtf" } << QStringList { "/d/A.rtf", "/d/a.rtf" }
            << 1;
        // Under "Plain Text ANSI" the .rtf file is not shown, so it is inserted again.
        QTest::newRow("filtered out: stored twice")
            << QStringList { "/d/x.txt", "/d/a.rtf" } << THistoryFilter::PlainText << 0
            << "/d/a.rtf" << QStringList { "/d/a.rtf", "/d/x.txt", "/d/a.rtf" }
            << QStringList { "/d/a.rtf", "/d/x.txt" } << 1;
    }
    void recordOpened()
    {
        QFETCH(QStringList, stored);
        QFETCH(THistoryFilter, filter);
        QFETCH(int, current);
        QFETCH(QString, path);
        THistoryList list = make(stored, filter);
        // RecordOpened returns the index the current entry has after the change; with -1 on an
        // empty list, the new entry becomes current at 0.
        QTEST(list.RecordOpened(path, current), "expectedCurrent");
        QTEST(list.Stored(), "expectedStored");
        QTEST(list.Shown(), "expectedShown");
        // FirstShown must agree with row 0 of Shown; value(0) gives an empty string if Shown is
        // empty.
        QCOMPARE(list.FirstShown(), list.Shown().value(0));
    }

    // Reopening a.rtf moves it to the top instead of adding a second copy, so the stored list
    // stays at two entries.
    void openingTwiceLeavesOneEntry()
    {
        THistoryList list;
        int current = list.RecordOpened("/Docs/a.rtf", -1);
        current = list.RecordOpened("/Docs/b.rtf", current);
        list.RecordOpened("/Docs/a.rtf", current);
        QCOMPARE(list.Stored(), (QStringList { "/Docs/a.rtf", "/Docs/b.rtf" }));
    }

    // Unlike RecordOpened, RecordSaved never moves a name already listed. In the last row, a.rtf
    // is stored but hidden by PlainText, and it is not inserted again.
    void recordSaved_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<THistoryFilter>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expectedStored");
        QTest::addColumn<QStringList>("expectedShown");

        QTest::newRow("new name goes to the top")
            << QStringList { "/d/a.rtf" } << THistoryFilter::AllDocuments << "/d/n.txt"
            << QStringList { "/d/n.txt", "/d/a.rtf" } << QStringList { "/d/n.txt", "/d/a.rtf" };
        QTest::newRow("listed name keeps its place")
            << QStringList { "/d/a.rtf", "/d/b.rtf" } << THistoryFilter::AllDocuments << "/d/b.rtf"
            << QStringList { "/d/a.rtf", "/d/b.rtf" } << QStringList { "/d/a.rtf", "/d/b.rtf" };
        QTest::newRow("stored but filtered out: nothing changes")
            << QStringList { "/d/x.txt", "/d/a.rtf" } << THistoryFilter::PlainText << "/d/a.rtf"
            << QStringList { "/d/x.txt", "/d/a.rtf" } << QStringList { "/d/x.txt" };
    }
    void recordSaved()
    {
        QFETCH(QStringList, stored);
        QFETCH(THistoryFilter, filter);
        QFETCH(QString, path);
        THistoryList list = make(stored, filter);
        list.RecordSaved(path, 0);
        QTEST(list.Stored(), "expectedStored");
        QTEST(list.Shown(), "expectedShown");
    }

    // In entries, c.tar.rtf counts as rtf because only the last extension counts, while
    // /x.rtf/noext and u.ODT match no filter but all.
    void filter_data()
    {
        QTest::addColumn<THistoryFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // Extensions are compared exactly: .RTF and .html belong to no filter but "all".
        QTest::newRow("all") << THistoryFilter::AllDocuments << entries();
        QTest::newRow("rtf") << THistoryFilter::RichText
                             << QStringList { "/d/a.rtf", "/x.y/c.tar.rtf" };
        QTest::newRow("rtc") << THistoryFilter::RichTextCompressed << QStringList { "/d/z.rtc" };
        QTest::newRow("doc") << THistoryFilter::WordDoc << QStringList { "/d/w.doc" };
        QTest::newRow("txt") << THistoryFilter::PlainText << QStringList { "/d/n.txt" };
        QTest::newRow("other") << THistoryFilter::OtherTypes
                               << QStringList { "/d/m.h", "/d/s.sql", "/d/p.pas", "/d/q.cpp",
                                      "/d/x.xml", "/d/o.htm", "/d/v.md" };
        QTest::newRow("docx and odt")
            << THistoryFilter::WordAndOpenDocument << QStringList { "/d/r.docx", "/d/t.odt" };
    }
    void filter()
    {
        QFETCH(THistoryFilter, filter);
        // The list starts under PlainText and then switches filter. This checks that ApplyFilter
        // rebuilds Shown from the whole stored list rather than narrowing the previous Shown, and
        // that Stored is left as it was.
        THistoryList list = make(entries(), THistoryFilter::PlainText);
        list.ApplyFilter(filter);
        QTEST(list.Shown(), "expected");
        QCOMPARE(list.Stored(), entries());
    }

    // Matching is case sensitive: a.RTF gets 1, the same number as sql, md and a path without an
    // extension. htm, html and xml share one number, and so do doc and docx.
    void pictureIndex_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("picture");
        QTest::newRow("rtf") << "/d/a.rtf" << 2;
        QTest::newRow("RTF in capitals") << "/d/a.RTF" << 1;
        QTest::newRow("doc") << "/d/a.doc" << 3;
        QTest::newRow("rtc") << "/d/a.rtc" << 6;
        QTest::newRow("txt") << "/d/a.txt" << 0;
        QTest::newRow("htm") << "/d/a.htm" << 4;
        QTest::newRow("html") << "/d/a.html" << 4;
        QTest::newRow("xml") << "/d/a.xml" << 4;
        QTest::newRow("sql") << "/d/a.sql" << 1;
        QTest::newRow("docx") << "/d/a.docx" << 3;
        QTest::newRow("odt") << "/d/a.odt" << 5;
        QTest::newRow("md") << "/d/a.md" << 1;
        // The dot in the folder name d.rtf must not be taken for an extension.
        QTest::newRow("no extension, dotted folder") << "/d.rtf/readme" << 1;
    }
    void pictureIndex()
    {
        QFETCH(QString, path);
        QTEST(THistoryList::PictureIndex(path), "picture");
    }

    // Search ignores case and looks only at file names. "work" appears only in the folder name
    // Work, so it finds nothing. ".rtf" matches rows 0 and 1, and the first match, 0, is returned.
    // "REPORT" finds "Q1 report.rtf" at 1 before report.txt at 2.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("capitals find lower case") << "REPORT" << 1;
        QTest::newRow("folder is not searched") << "work" << -1;
        QTest::newRow("first of several") << ".rtf" << 0;
        QTest::newRow("no match") << "budget" << -1;
    }
    void search()
    {
        THistoryList list;
        list.SetEntries({ "/home/Work/notes.rtf", "/home/Work/Q1 report.rtf", "/home/report.txt" });
        QFETCH(QString, text);
        QTEST(list.Search(text), "row");
    }

    // Rows may come in any order. In the first row, rows 1 and 0 name b.rtf and a.rtf, and only
    // the first occurrence of each is removed, so the later copies stay.
    void remove_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("expectedStored");
        QTest::addColumn<QStringList>("expectedShown");
        QTest::newRow("two selected, one occurrence each")
            << QStringList { "/a.rtf", "/b.rtf", "/c.rtf", "/a.rtf", "/b.rtf" }
            << QList<int> { 1, 0 } << QStringList { "/c.rtf", "/a.rtf", "/b.rtf" }
            << QStringList { "/c.rtf", "/a.rtf", "/b.rtf" };
        QTest::newRow("last entry") << QStringList { "/a.rtf", "/b.rtf" } << QList<int> { 1 }
                                    << QStringList { "/a.rtf" } << QStringList { "/a.rtf" };
    }
    void remove()
    {
        THistoryList list;
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, rows);
        list.SetEntries(stored);
        list.Remove(rows);
        QTEST(list.Stored(), "expectedStored");
        QTEST(list.Shown(), "expectedShown");
    }

    void moveToTopOnOpen()
    {
        THistoryList list = make({ "/a.txt", "/b.rtf", "/c.rtf" }, THistoryFilter::RichText);
        // Under RichText, Shown is b.rtf and c.rtf, so row 1 is c.rtf. It moves to the top of the
        // stored list as well, ahead of the hidden a.txt.
        list.MoveToTop(1);
        QCOMPARE(list.Shown(), (QStringList { "/c.rtf", "/b.rtf" }));
        QCOMPARE(list.Stored(), (QStringList { "/c.rtf", "/a.txt", "/b.rtf" }));
    }

    // CR LF is one line ending, but LF followed by CR is two, giving an empty line. A final ending
    // adds no empty last line, a lone ending yields one empty line, and empty text yields no
    // lines.
    void parseLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF, final ending") << "a\r\nb\r\n" << QStringList { "a", "b" };
        QTest::newRow("no final ending") << "a\r\nb" << QStringList { "a", "b" };
        QTest::newRow("LF and CR alone") << "a\nb\rc" << QStringList { "a", "b", "c" };
        QTest::newRow("empty line inside") << "a\r\n\r\nb\r\n" << QStringList { "a", "", "b" };
        QTest::newRow("LF CR is two endings") << "a\n\rb" << QStringList { "a", "", "b" };
        QTest::newRow("only an ending") << "\r\n" << QStringList { "" };
        QTest::newRow("empty file") << "" << QStringList {};
    }
    void parseLines()
    {
        QFETCH(QString, text);
        QTEST(THistoryList::ParseLines(text), "lines");
    }

    // WriteFile must create the missing sub folder. Each entry is written as UTF-8 followed by CR
    // LF, including the last one, so the non-ASCII character becomes the bytes C3 BC and the empty
    // entry becomes an empty line that ReadFile returns unchanged.
    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("sub/WrdFileList.dat");
        const QStringList entries { "/home/anna/Brief an Jürgen.rtf", "", "/tmp/x.txt" };
        QString error;
        QVERIFY2(THistoryList::WriteFile(name, entries, &error), qPrintable(error));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
            QByteArray("/home/anna/Brief an J\xC3\xBCrgen.rtf\r\n\r\n/tmp/x.txt\r\n"));
        QStringList back;
        QVERIFY(THistoryList::ReadFile(name, &back));
        QCOMPARE(back, entries);
    }

    void missingFileIsNotRead()
    {
        QTemporaryDir dir;
        QStringList entries { "kept" };
        // A missing file makes ReadFile return false without touching the output list.
        QVERIFY(!THistoryList::ReadFile(dir.filePath("WrdFileList.dat"), &entries));
        QCOMPARE(entries, QStringList { "kept" });
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        // A folder in the way of the file: nothing can replace it.
        const QString blocked = dir.filePath("WrdFileList.dat");
        QVERIFY(QDir().mkpath(blocked));
        QString error;
        // A failed write must return false and fill in the error text.
        QVERIFY(!THistoryList::WriteFile(blocked, { "/new.rtf" }, &error));
        QVERIFY(!error.isEmpty());
        // The blocking folder must still be there after the failed write.
        QVERIFY(QFileInfo(blocked).isDir());
    }

private:
    // These paths cover each filter plus capital extensions, .html, a double extension and a
    // dotted folder with no extension.
    static QStringList entries()
    {
        return { "/d/a.rtf", "/d/A.RTF", "/d/z.rtc", "/d/w.doc", "/d/n.txt", "/d/m.h", "/d/s.sql",
            "/d/p.pas", "/d/q.cpp", "/d/x.xml", "/d/o.htm", "/d/page.html", "/x.y/c.tar.rtf",
            "/x.rtf/noext", "/d/r.docx", "/d/t.odt", "/d/u.ODT", "/d/v.md" };
    }
};

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestTHistoryList)
#include "tst_thistorylist.moc"
