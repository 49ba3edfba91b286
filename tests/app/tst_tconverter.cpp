/*
 * Drives the command-line converter, mostly in-process through TConverter::run and in one test as
 * a separate executable, and checks exit codes, the text on the error stream and the files
 * written. Tests write their inputs into the shared temporary folder m_dir with write(), read
 * results back with read(), and collect what the converter prints to its output and error streams
 * through run(). Exit code 2 marks a usage error, 1 a failed input or output, and 0 success, and
 * most cases also require the error text to be a single line. Some tests call pdfinfo, pdftotext
 * or ldd and skip when that tool does not finish.
 */
#include "tconverter.h"
#include "tdocumentfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// One temporary folder serves the whole test object, so files from earlier tests stay in it, and
// tests that reuse a name such as story.txt rewrite that file.
class TestTConverter : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Creates or truncates name inside m_dir, writes bytes to it and returns the full path, which
    // callers pass straight to the converter as an argument.
    QString write(const QString &name, const QByteArray &bytes)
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
    // Runs the converter in this process with two text streams backed by strings and returns its
    // exit code; message and output receive the error and normal text only when the caller passes
    // pointers for them.
    static int run(const QStringList &args, QString *message = nullptr, QString *output = nullptr)
    {
        QString text;
        QString outText;
        QTextStream err(&text);
        QTextStream out(&outText);
        const int code = TConverter::run(args, out, err);
        // QTextStream buffers what it is given, so the strings hold the converter's text only
        // after these flushes.
        err.flush();
        out.flush();
        if (message) *message = text;
        if (output) *output = outText;
        return code;
    }

private slots:
    // Each row is a command line the converter must refuse: no paths, one path, three paths, --to
    // with no value after it, a format name it does not know, or an option it does not know.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList {};
        QTest::newRow("one file") << QStringList { "a.rtf" };
        QTest::newRow("three files") << QStringList { "a", "b", "c" };
        QTest::newRow("--to without value") << QStringList { "a.rtf", "b.rtf", "--to" };
        QTest::newRow("unknown format") << QStringList { "--to", "docx", "a.rtf", "b.docx" };
        QTest::newRow("unknown option") << QStringList { "--fast", "a.rtf", "b.rtf" };
    }
    // A usage error exits with code 2 and a message of exactly one non-empty line; trimming first
    // allows a trailing newline.
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QString message;
        QCOMPARE(run(args, &message), 2);
        QVERIFY(!message.trimmed().isEmpty());
        QCOMPARE(message.trimmed().count('\n'), 0);
    }

    // --help succeeds, on the output, and names every format the converter writes.
    void help()
    {
        // -h is honoured even after a file name, so help is recognised wherever it stands among
        // the arguments.
        for (const QStringList &args :
            { QStringList { "--help" }, QStringList { "a.rtf", "-h" } }) {
            QString message;
            QString output;
            QCOMPARE(run(args, &message, &output), 0);
            // Help goes to the output stream only, and the error stream must stay empty.
            QVERIFY(message.isEmpty());
            QVERIFY(output.startsWith("usage: tessary-convert"));
            for (const char *format :
                { "rtf", "rtc", "mvt", "txt", "utf16", "odt", "html", "md", "pdf-text",
                    "pdf-searchable", "bmp", "jpeg", "emf", "png", "tiff", "gif", "ovp" })
                QVERIFY2(output.contains(QLatin1String(format)), format);
        }
    }

    // Each failure exits with 1 and names its cause: an input that does not exist, an output that
    // cannot be written, and an input that cannot be read.
    void ioErrors()
    {
        QString message;
        QCOMPARE(run({ m_dir.filePath("missing.rtf"), m_dir.filePath("out.rtf") }, &message), 1);
        QVERIFY(message.contains("missing.rtf"));
        const QString in = write("in.txt", "hello");
        // The input is a regular file, so no path below it can be created and the output cannot be
        // written.
        QCOMPARE(run({ in, in + "/cannot/out.rtf" }, &message), 1);
        QVERIFY(message.contains("cannot write"));
        // A .rtc input is read as a compressed stream, so plain text in it fails to decode.
        const QString corrupt = write("corrupt.rtc", "not a zlib stream");
        QCOMPARE(run({ corrupt, m_dir.filePath("x.rtf") }, &message), 1);
        // A failed read must leave no output file behind, not even an empty one.
        QVERIFY(!QFile::exists(m_dir.filePath("x.rtf")));
    }

    // A folder is named as one; binary data is refused; an empty file is an empty document.
    void oddInput()
    {
        QString message;
        // The folder exists, so the message must call it a folder and not a missing file.
        QCOMPARE(run({ m_dir.path(), m_dir.filePath("folder.rtf") }, &message), 1);
        QVERIFY2(message.contains("folder"), qPrintable(message));
        QVERIFY(!message.contains("no such file"));

        // The explicit length of 14 keeps the embedded NUL bytes, at which a C string would
        // otherwise stop.
        const QString junk = write("junk.rtf",
            QByteArray("\x7f"
                       "ELF\x02\x01\x01\0\0\0\xff\xfe\x80",
                14));
        QCOMPARE(run({ junk, m_dir.filePath("junk.txt") }, &message), 1);
        QVERIFY2(message.contains("binary"), qPrintable(message));
        // A refused input writes no output.
        QVERIFY(!QFile::exists(m_dir.filePath("junk.txt")));

        // UTF-16 with its byte-order mark has NUL bytes and is text
        const QString utf16 = write("wide.txt", QByteArray("\xff\xfeh\0i\0", 6));
        // FF FE is the little-endian byte-order mark, followed here by two two-byte characters.
        QCOMPARE(run({ utf16, m_dir.filePath("wide.rtf") }, &message), 0);

        const QString empty = write("empty.rtf", QByteArray());
        // An empty input is an empty document, and converting it to text gives a file of zero
        // bytes.
        QCOMPARE(run({ empty, m_dir.filePath("empty.txt") }, &message), 0);
        QFile out(m_dir.filePath("empty.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.size(), 0);
    }

    // Chains conversions of one document: text to RTF, RTF to compressed .rtc, then .rtc out again
    // as UTF-16 and as plain text.
    void conversions()
    {
        const QString in = write("story.txt", "Once upon a time\nthe end");
        // Extension decides without --to.
        const QString rtf = m_dir.filePath("story.rtf");
        QCOMPARE(run({ in, rtf }), 0);
        QVERIFY(read(rtf).startsWith("{\\rtf"));
        const QString rtc = m_dir.filePath("story.rtc");
        // The .rtc output is compressed RTF: inflating it with TDocumentFile::decompress must give
        // the RTF header.
        QCOMPARE(run({ rtf, rtc }), 0);
        QByteArray inflated;
        QVERIFY(TDocumentFile::decompress(read(rtc), &inflated));
        QVERIFY(inflated.startsWith("{\\rtf"));
        // --to overrides the extension.
        const QString utf16 = m_dir.filePath("story.out");
        // The .out extension names no format, so --to decides, and the result starts with the
        // little-endian byte-order mark FF FE.
        QCOMPARE(run({ "--to", "utf16", rtc, utf16 }), 0);
        QVERIFY(read(utf16).startsWith("\xFF\xFE"));
        const QString back = m_dir.filePath("back.txt");
        QCOMPARE(run({ "--to", "txt", rtc, back }), 0);
        // The round trip through RTF and compression returns the original text byte for byte, with
        // no trailing newline added.
        QCOMPARE(read(back), QByteArray("Once upon a time\nthe end"));
    }

    // Word and OpenDocument in; OpenDocument, HTML and Markdown out. Markdown names
    // what it drops on the error output, and still succeeds.
    void packages()
    {
        // The Word sample is taken from the opendocs data folder, reached relative to
        // TESSARY_TEST_DATA; cleanPath removes the two .. steps.
        const QString docx = QDir::cleanPath(
            QStringLiteral(TESSARY_TEST_DATA "/../../opendocs/data/formats.docx"));
        const QString odt = m_dir.filePath("formats.odt");
        QString message;
        QCOMPARE(run({ docx, odt }, &message), 0);
        // Converting Word to OpenDocument must raise no warning.
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // An OpenDocument file is a zip package, which begins with the PK local-header signature.
        QVERIFY(read(odt).startsWith("PK\x03\x04"));
        const QString txt = m_dir.filePath("formats.txt");
        QCOMPARE(run({ odt, txt }), 0);
        // Plain text keeps the title and the formatted line without their formatting, each
        // paragraph on its own line.
        QVERIFY(read(txt).startsWith("Report Title\nPlain bold italic"));

        const QString html = m_dir.filePath("formats.htm");
        // With --to html the output holds HTML markup, whatever the extension.
        QCOMPARE(run({ "--to", "html", docx, html }), 0);
        QVERIFY(read(html).contains("<html"));
        // without --to, .html is the plain-text Web Page type
        const QString webPage = m_dir.filePath("page.html");
        QCOMPARE(run({ docx, webPage }), 0);
        // The content therefore starts with the document's text and carries no markup.
        QVERIFY(read(webPage).startsWith("Report Title\n"));

        const QString md = m_dir.filePath("formats.md");
        // Markdown drops some formatting; the run still exits 0 and prints one warning line that
        // names the output file.
        QCOMPARE(run({ docx, md }, &message), 0);
        QVERIFY(read(md).startsWith("# Report Title"));
        QVERIFY2(message.startsWith("tessary-convert: warning: " + md + ": Markdown cannot hold"),
            qPrintable(message));
        QCOMPARE(message.trimmed().count('\n'), 0);

        // a Word document cannot be written
        QCOMPARE(run({ docx, m_dir.filePath("copy.docx") }, &message), 1);
        // Word documents can be read but not written, so a .docx output fails with 1 and a "not
        // saved" message.
        QVERIFY2(message.contains("not saved"), qPrintable(message));
    }

    // What the reader skipped is reported, one line each, and the conversion succeeds.
    void warningsGoToErrAndSucceed()
    {
        // Two \pict\macpict groups sit between the letters a, b and c, and more text follows the
        // document's closing brace.
        const QString in = write("damaged.rtf",
            "{\\rtf1 a{\\pict\\macpict\\picw9\\pich9 01}b{\\pict\\macpict\\picw9\\pich9 02}c}junk");
        const QString out = m_dir.filePath("damaged.txt");
        QString message;
        QCOMPARE(run({ in, out }, &message), 0);
        const QStringList lines = message.trimmed().split('\n');
        // Both pictures are counted on one line, so there are two lines in all, each with the
        // program-name prefix, "warning" and the input path.
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith("tessary-convert: warning: " + in + ": "), qPrintable(line));
        QVERIFY(message.contains("2 pictures"));
        // The text around the skipped pictures still reaches the output.
        QVERIFY(read(out).startsWith("a"));
    }

    // The searchable PDF is laid out on the document's own page, with its headers, as the
    // window lays it out: a Letter file gives Letter pages, not the defaults' A4.
    void searchablePdfOnTheDocumentsPage()
    {
        // Page sizes are in twips, twenty to the point: 12240 by 15840 twips is 612 by 792 points,
        // which pdfinfo must report.
        const QString in = write("letter.rtf",
            "{\\rtf1\\paperw12240\\paperh15840\\margl1800\\margr1800"
            "{\\header \\pard Letter Head\\par}\\pard Dear reader\\par}");
        const QString out = m_dir.filePath("letter.pdf");
        QCOMPARE(run({ in, out }), 0);
        QProcess info;
        info.start("pdfinfo", { out });
        // waitForFinished also returns false when the process cannot start, so a missing pdfinfo
        // skips the test instead of failing it.
        if (!info.waitForFinished(60000)) QSKIP("pdfinfo is not available");
        const QByteArray text = info.readAllStandardOutput();
        QVERIFY2(text.contains("612 x 792 pts"), text.constData());
        QProcess words;
        words.start("pdftotext", { out, "-" });
        QVERIFY(words.waitForFinished(60000));
        const QByteArray shown = words.readAllStandardOutput();
        // Both the header and the body text must be extractable, which shows the header was laid
        // out on the page.
        QVERIFY2(shown.contains("Letter Head") && shown.contains("Dear reader"), shown.constData());
    }

    // Exports: --to names the format, or OUTPUT's extension does; page formats write
    // OUTPUT's base name with the page suffix.
    void exports_data()
    {
        // options come before the input and output paths, output is the name given to the
        // converter, and written is the name-sorted list of files expected in a fresh folder.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("pdf by extension is searchable")
            << QStringList {} << "story.pdf" << QStringList { "story.pdf" };
        // A one-page document gives one page file, named from the output's base name plus " - Page
        // 1" and the extension.
        QTest::newRow("png pages by extension")
            << QStringList {} << "story.png" << QStringList { "story - Page 1.png" };
        QTest::newRow("--to tiff without extension")
            << QStringList { "--to", "tiff" } << "story" << QStringList { "story - Page 1.tiff" };
        QTest::newRow("--to pdf pictures")
            << QStringList { "--to", "pdf" } << "pictures.pdf" << QStringList { "pictures.pdf" };
        QTest::newRow("--to pdf-text")
            << QStringList { "--to", "pdf-text" } << "text.pdf" << QStringList { "text.pdf" };
        // An interval of 7 is accepted here, while exportOptionErrors shows that 4 is refused.
        QTest::newRow("--to gif with interval") << QStringList { "--to", "gif", "--interval", "7" }
                                                << "anim" << QStringList { "anim.gif" };
        QTest::newRow("--to ovp with slide size") << QStringList { "--to", "ovp", "--slide-size",
            "900x675", "--frame" } << "show.ovp" << QStringList { "show.ovp" };
        QTest::newRow("emf pages by extension")
            << QStringList {} << "x.emf" << QStringList { "x - Page 1.emf" };
    }
    void exports()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QStringList, written);
        // Each row gets its own empty folder, so entryList sees only what this conversion wrote,
        // sorted by name as written is.
        QTemporaryDir out;
        const QString in = write("story.txt", "Once upon a time\nthe end");
        QString message;
        QCOMPARE(run(options + QStringList { in, out.filePath(output) }, &message), 0);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), written);
        // The first written file must hold data, not just exist.
        QVERIFY(QFileInfo(out.filePath(written.first())).size() > 0);
    }

    // Export options fail as usage errors, exit 2 with one line: an interval that is too short, an
    // interval that is not a number, a slide size that is not accepted, and --out-dir without
    // --to.
    void exportOptionErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("interval too short")
            << QStringList { "--to", "gif", "--interval", "4", "a", "b" };
        QTest::newRow("interval not a number") << QStringList { "--interval", "x", "a", "b.gif" };
        QTest::newRow("unknown slide size") << QStringList { "--slide-size", "4x3", "a", "b.ovp" };
        QTest::newRow("--out-dir without --to") << QStringList { "--out-dir", "d", "a" };
    }
    void exportOptionErrors()
    {
        QFETCH(QStringList, args);
        QString message;
        QCOMPARE(run(args, &message), 2);
        QCOMPARE(message.trimmed().count('\n'), 0);
    }

    // Several inputs convert side by side; a broken one is reported and the rest go on.
    void batchWithOneBrokenInput()
    {
        // Four good text inputs, with the broken .rtc inserted at index 2 so that good inputs lie
        // on both sides of it.
        QTemporaryDir out;
        QStringList inputs;
        for (int i = 0; i < 4; ++i)
            inputs << write(QStringLiteral("batch%1.txt").arg(i),
                QByteArray("Batch document number ") + QByteArray::number(i));
        const QString broken = write("broken.rtc", "not a zlib stream");
        inputs.insert(2, broken);
        QString message;
        // With --out-dir each output goes to that folder under its input's base name and the
        // format's extension; one broken input makes the whole run exit 1.
        QCOMPARE(run(QStringList { "--to", "pdf-searchable", "--out-dir", out.path() } + inputs,
                     &message),
            1);
        const QStringList lines = message.trimmed().split('\n');
        // Only the broken input is reported, on a single line, and the four others print nothing.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("broken.rtc"), qPrintable(message));
        // broken.rtc produces no PDF, while every good input does.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
            QStringList({ "batch0.pdf", "batch1.pdf", "batch2.pdf", "batch3.pdf" }));
        for (int i = 0; i < 4; ++i) {
            QProcess text;
            text.start("pdftotext", { out.filePath(QStringLiteral("batch%1.pdf").arg(i)), "-" });
            if (!text.waitForFinished(60000)) QSKIP("pdftotext is not available");
            QVERIFY(text.readAllStandardOutput().contains(
                "Batch document number " + QByteArray::number(i)));
        }
    }

    // A batch writes only names of its own in its folder: it follows no symbolic link
    // there (a page file's neither), writes over no input, and gives no two inputs the
    // same output. The input it refuses is reported, the others are converted.
    void batchRefusesOutputsItMustNotWrite_data()
    {
        // Each row plants at most one hazard around the output folder and gives the phrase the
        // refusal message must contain; an empty planted means no link is made.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("planted"); // a link in the folder, to a file outside
        QTest::addColumn<bool>("sameNames");
        QTest::addColumn<bool>("inputInFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link at the output") << "txt"
                                            << "doc.txt" << false << false << "symbolic link";
        // The page format writes "doc - Page 1.png", so the link is planted at that page file and
        // not at doc.png.
        QTest::newRow("link at a page file")
            << "png"
            << "doc - Page 1.png" << false << false << "symbolic link";
        // a/doc.rtf and b/doc.rtf would both become out/doc.txt.
        QTest::newRow("two inputs of one name") << "txt"
                                                << "" << true << false << "is also the output of";
        // The input is placed in out itself, so --to rtf would write out/doc.rtf over it.
        QTest::newRow("output over its input") << "rtf"
                                               << "" << false << true << "is one of the inputs";
    }
    void batchRefusesOutputsItMustNotWrite()
    {
        QFETCH(QString, format);
        QFETCH(QString, planted);
        QFETCH(bool, sameNames);
        QFETCH(bool, inputInFolder);
        QFETCH(QString, reason);
        // out is the output folder, a and b hold inputs, and outside is a file beyond out whose
        // content no row may change.
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("out") && root.mkpath("a") && root.mkpath("b"));
        const QString outside = root.filePath("outside");
        QFile victim(outside);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep me");
        victim.close();
        // QFile::link makes a symbolic link at out/planted that points to outside.
        if (!planted.isEmpty()) QVERIFY(QFile::link(outside, root.filePath("out/" + planted)));
        // Writes text wrapped as a one-paragraph RTF document at path under the root and returns
        // the file's full name.
        const auto input = [&](const QString &path, const QByteArray &text) {
            QFile f(root.filePath(path));
            f.open(QIODevice::WriteOnly);
            f.write("{\\rtf1 " + text + "\\par}");
            return f.fileName();
        };
        // The first input is always named doc; in the sameNames row a second doc follows it, and
        // other.rtf always comes last as the input that must succeed.
        QStringList inputs { input(inputInFolder ? "out/doc.rtf" : "a/doc.rtf", "first") };
        if (sameNames) inputs << input("b/doc.rtf", "second");
        inputs << input("b/other.rtf", "other");
        QString message;
        // Every row exits 1 with one line naming the reason, since exactly one input is refused.
        QCOMPARE(run(QStringList { "--to", format, "--out-dir", root.filePath("out") } + inputs,
                     &message),
            1);
        QCOMPARE(message.trimmed().count('\n'), 0);
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The link target still holds its text, so nothing was written through the link.
        QCOMPARE(read(outside), QByteArray("keep me"));
        // other.rtf is converted in every row; for png its output is the first page file.
        const QString other = format == "png" ? QStringLiteral("out/other - Page 1.png")
                                              : QStringLiteral("out/other.") + format;
        QVERIFY2(QFileInfo::exists(root.filePath(other)), qPrintable(other));
        // The first of the two same-named inputs gets out/doc.txt, and the second is refused.
        if (sameNames) QVERIFY(read(root.filePath("out/doc.txt")).contains("first"));
        // The input inside the output folder keeps its content.
        if (inputInFolder) QVERIFY(read(inputs.first()).contains("first"));
    }

    // The converter runs without widgets and without a display.
    void executableRunsWithoutDisplay()
    {
        // TESSARY_CONVERT is the path of the built converter executable, fixed at compile time.
        const QString exe = QStringLiteral(TESSARY_CONVERT);
        QVERIFY(QFile::exists(exe));
        const QString in = write("headless.txt", "headless");
        const QString out = m_dir.filePath("headless.rtf");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing these variables leaves no window system to reach, so a successful run shows the
        // converter needs none.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(exe, { in, out });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(read(out).contains("headless"));
        // The same QProcess is started again for --help once the first run has finished.
        p.start(exe, { "--help" });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("usage: tessary-convert"));

        // and links no widgets (QtPrintSupport would bring them too)
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), { exe });
        // When ldd is missing or fails, the linking check is skipped and the test still passes.
        if (!ldd.waitForFinished(60000) || ldd.exitCode() != 0) QSKIP("ldd is not available");
        const QByteArray libraries = ldd.readAllStandardOutput();
        // Qt GUI is expected among the linked libraries, while Widgets and PrintSupport must be
        // absent.
        QVERIFY(libraries.contains("libQt6Gui"));
        QVERIFY2(!libraries.contains("libQt6Widgets"), libraries.constData());
        QVERIFY2(!libraries.contains("libQt6PrintSupport"), libraries.constData());
    }
};

QTEST_MAIN(TestTConverter)
#include "tst_tconverter.moc"
