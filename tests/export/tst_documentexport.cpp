// The export engine: every format from a three-page document, read back by real readers.
#include "tdocumentexporter.h"
#include "texportformat.h"
#include "tformatrange.h"
#include "tsearchablepdf.h"

#include "exporttools_p.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Lets TExportFormat values be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(TExportFormat)

namespace {

// Three pages, each opened by a page break, with a word of its own, a link on the first.
void fillThreePages(QTextDocument &doc)
{
    // A named font and size keep the page layout from following the platform's default font.
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextCursor c(&doc);
    const QStringList words = { "Alpha", "Bravo", "Charlie" };
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0) {
            QTextBlockFormat breakBefore;
            // Blocks two and three each open with a forced break, so the document has three pages
            // as long as each page's text fits on one.
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(breakBefore);
        }
        c.insertText(
            QStringLiteral("Page %1 holds %2 (and a \\ backslash)").arg(i + 1).arg(words[i]));
        if (i == 0) {
            QTextCharFormat link;
            link.setAnchor(true);
            // This link target is what pdfinfo -url must list for the searchable PDF.
            link.setAnchorHref(QStringLiteral("https://example.org/tessary"));
            link.setForeground(Qt::blue);
            c.insertText(QStringLiteral(" see example"), link);
            // A QTextCursor takes the format of the character before it, so without this reset the
            // text inserted after would still be part of the link.
            c.setCharFormat(QTextCharFormat());
        }
    }
}

// The page count pdfinfo reports, -1 without one.
int pageCount(const QByteArray &pdfinfo)
{
    // Reads the "Pages:" line of pdfinfo's output; any other output gives -1, which fails every
    // comparison with a real count.
    const auto m = QRegularExpression("Pages:\\s+(\\d+)\\n").match(QString::fromUtf8(pdfinfo));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList filesIn(const QString &dir)
{
    // Folders are listed too, so a folder left in the output directory shows up; sorting by name
    // makes the list comparisons independent of the file system's order.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDocumentExport : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the name the user chose, the format, and the first file the export must
    // write.
    void naming_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<QString>("first");

        QTest::newRow("no extension gets the format's")
            << "/out/Report" << TExportFormat::Tiff << "/out/Report - Page 1.tiff";
        QTest::newRow("own extension is cut")
            << "/out/Report.tiff" << TExportFormat::Tiff << "/out/Report - Page 1.tiff";
        QTest::newRow("another export's extension is cut")
            << "/out/Report.bmp" << TExportFormat::Png << "/out/Report - Page 1.png";
        // ".2 notes" is no export extension, so the dot stays and the page suffix follows the
        // whole name.
        QTest::newRow("a dot that is no extension stays")
            << "/out/v1.2 notes" << TExportFormat::Jpeg << "/out/v1.2 notes - Page 1.jpg";
        QTest::newRow("upper-case extension")
            << "/out/REPORT.BMP" << TExportFormat::Bmp << "/out/REPORT - Page 1.bmp";
        QTest::newRow("single file: gif")
            << "/out/Manual.gif" << TExportFormat::Gif << "/out/Manual.gif";
        QTest::newRow("single file: ovp without extension")
            << "/out/Talk" << TExportFormat::Ovp << "/out/Talk.ovp";
        // PDF writes one file: ".pdf" is appended, and "a.b" keeps its dot because ".b" is no
        // export extension.
        QTest::newRow("single file: pdf keeps a dotted name")
            << "/out/a.b" << TExportFormat::PdfSearchable << "/out/a.b.pdf";
    }
    void naming()
    {
        QFETCH(QString, chosen);
        QFETCH(TExportFormat, format);
        QFETCH(QString, first);
        // Page formats write one file per page, named from the base name and the page number; the
        // others write a single file from the chosen name.
        const QString name = TExportFormats::isPageFormat(format)
            ? TExportFormats::pageFileName(TExportFormats::baseName(chosen), 1, format)
            : TExportFormats::outputFileName(chosen, format);
        QCOMPARE(name, first);
    }

    void suggestedNames_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("suggested");
        // suggestedName drops the document's extension, keeps its folder and appends the suffix; a
        // name that is no path, like "New Document", gets the suffix as it stands.
        QTest::newRow("path") << "/docs/letter.rtf"
                              << "/docs/letter - BMP";
        QTest::newRow("new document") << "New Document"
                                      << "New Document - BMP";
        QTest::newRow("template") << "Untitled"
                                  << "Untitled - BMP";
        QTest::newRow("long extension") << "/docs/notes.html"
                                        << "/docs/notes - BMP";
        QTest::newRow("no extension") << "/docs/README"
                                      << "/docs/README - BMP";
    }
    void suggestedNames()
    {
        QFETCH(QString, document);
        QFETCH(QString, suggested);
        QCOMPARE(TExportFormats::suggestedName(document, " - BMP"), suggested);
    }

    void formatsByNameAndExtension()
    {
        // Every format's name converts back to the same format.
        for (TExportFormat f : TExportFormats::all())
            QCOMPARE(TExportFormats::fromName(TExportFormats::name(f)), f);
        // Extensions match without regard to case and accept aliases such as jpeg and tif; rtf and
        // a name without extension give no format.
        QCOMPARE(TExportFormats::fromFileName("a.PDF"), TExportFormat::PdfSearchable);
        QCOMPARE(TExportFormats::fromFileName("a.jpeg"), TExportFormat::Jpeg);
        QCOMPARE(TExportFormats::fromFileName("a.tif"), TExportFormat::Tiff);
        QVERIFY(!TExportFormats::fromFileName("a.rtf"));
        QVERIFY(!TExportFormats::fromFileName("a"));
    }

    void layoutRectangleFollowsTheScreen()
    {
        const TExportPageGeometry g = TExportPageGeometry::ImagePages();
        // The rectangle has inclusive corners, hence the -1s; at 120 dpi each value is its 96 dpi
        // value times 96/120, so 300 becomes 240, 10095 becomes 8076 and 13950 becomes 11160.
        QCOMPARE(g.layoutTwips(96, 96), QRect(QPoint(300, 300), QPoint(10095 - 1, 13950 - 1)));
        QCOMPARE(g.layoutTwips(120, 120), QRect(QPoint(240, 240), QPoint(8076 - 1, 11160 - 1)));
        const TExportPageGeometry pdf = TExportPageGeometry::PdfPages();
        // PDF pages scale the same way: at 96 dpi the right edge is 997920 / 96 = 10395 and the
        // bottom edge 1368000 / 96 = 14250.
        QCOMPARE(pdf.layoutTwips(96, 96).right() + 1, 997920 / 96);
        QCOMPARE(pdf.layoutTwips(96, 96).bottom() + 1, 1368000 / 96);
    }

    // Each format from the three-page document, read back by the program that reads it.
    void threePages_data()
    {
        QTest::addColumn<TExportFormat>("format");
        // One row per format, named after it, so a failure names the format.
        for (TExportFormat f : TExportFormats::all())
            QTest::newRow(qPrintable(TExportFormats::name(f))) << f;
    }
    void threePages()
    {
        QFETCH(TExportFormat, format);
        QTemporaryDir dir;
        QTextDocument doc;
        fillThreePages(doc);
        const QString chosen = dir.filePath("Doc");
        QList<int> progress;
        TExportReport result;
        TAnimationOptions animation;
        // These settings come back in the GIF and OVP checks below: a 15.00 s delay per frame and
        // an 800x600 screen with a frame.
        animation.seconds = 15;
        animation.slideSize = QSize(800, 600);
        animation.frame = true;
        // The searchable PDF goes through its own exporter with the default page setup and an
        // explicit ".pdf" name; every other format goes through TDocumentExporter.
        if (format == TExportFormat::PdfSearchable) {
            TSearchablePdf pdf;
            pdf.setTitle("Three Pages");
            pdf.setProgress([&](int p) { progress << p; });
            result = pdf.ExportDocument(doc, TPageSetup(), chosen + ".pdf");
        } else {
            TDocumentExporter exporter(doc);
            exporter.setProgress([&](int p) { progress << p; });
            result = exporter.Export(format, chosen, animation);
        }
        QVERIFY2(result.ok(), qPrintable(result.result.reason()));
        // Progress must be reported, end at 100 and never go backwards.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        const QString ext = TExportFormats::extension(format);
        if (TExportFormats::isPageFormat(format)) {
            QCOMPARE(result.pages, 3);
            // The whole directory listing is compared, so no stray or temporary file may be left
            // beside the pages.
            QCOMPARE(filesIn(dir.path()),
                QStringList({ "Doc - Page 1" + ext, "Doc - Page 2" + ext, "Doc - Page 3" + ext }));
        } else {
            QCOMPARE(filesIn(dir.path()), QStringList { "Doc" + ext });
        }
        // For page formats this is page 1.
        const QString file = result.files.first();

        switch (format) {
        case TExportFormat::Pdf: {
            // qpdf --check must accept the file's structure before its content is read.
            RUN_TOOL(check, "qpdf", { "--check", file });
            QCOMPARE(check.exitCode, 0);
            RUN_TOOL(info, "pdfinfo", { file });
            QVERIFY2(pageCount(info.out) == 3, info.out);
            RUN_TOOL(images, "pdfimages", { "-list", file });
            // pdfimages -list prints two header lines, then one row per image: three rows mean one
            // raster image per page, each of the pixel size the image formats use, RGB with 3
            // components of 8 bits.
            const QList<QByteArray> rows = images.out.trimmed().split('\n').mid(2);
            QCOMPARE(rows.size(), 3);
            for (const QByteArray &row : rows)
                QVERIFY2(row.simplified().contains(" image 693 950 rgb 3 8 "), row.constData());
            break;
        }
        case TExportFormat::PdfText: {
            RUN_TOOL(check, "qpdf", { "--check", file });
            QCOMPARE(check.exitCode, 0);
            // With "-" as the output, pdftotext writes the text to standard output, which the
            // check searches.
            RUN_TOOL(text, "pdftotext", { file, "-" });
            // Parentheses become braces; the backslash survives and swallows nothing.
            QVERIFY2(text.out.contains("Page 2 holds Bravo {and a \\ backslash}"), text.out);
            break;
        }
        case TExportFormat::PdfSearchable: {
            RUN_TOOL(check, "qpdf", { "--check", file });
            QCOMPARE(check.exitCode, 0);
            RUN_TOOL(info, "pdfinfo", { file });
            QVERIFY2(pageCount(info.out) == 3, info.out);
            QVERIFY2(QString::fromUtf8(info.out).contains(
                         QRegularExpression("Title:\\s+Three Pages\\n")),
                info.out);
            // pdfinfo's page-size line names A4 for the default TPageSetup's pages.
            QVERIFY2(info.out.contains("(A4)"), info.out);
            RUN_TOOL(text, "pdftotext", { file, "-" });
            const QString words = QString::fromUtf8(text.out);
            const int a = words.indexOf("Alpha"), b = words.indexOf("Bravo"),
                      c = words.indexOf("Charlie");
            // The three words in page order show the pages come out in document order.
            QVERIFY2(a >= 0 && a < b && b < c, text.out);
            QVERIFY(words.contains("(and a \\ backslash)"));
            // One page each: the page breaks are those of the page strip.
            QCOMPARE(words.count(QChar('\f')), 3);
            RUN_TOOL(fonts, "pdffonts", { file });
            // Every font is embedded: the "emb" column says yes in every row.
            const QList<QByteArray> rows = fonts.out.split('\n');
            // The column is found in the header row; +1 skips the space before "emb", and a
            // missing column's -1 becomes 0, which the next check rejects.
            const qsizetype emb = rows.value(0).indexOf(" emb ") + 1;
            QVERIFY(emb > 0);
            // Without rows beyond the header and the dashed rule, the loop below would test no
            // font at all.
            QVERIFY(rows.size() > 3);
            // Rows start after the header and the rule; the empty piece after the final newline is
            // skipped.
            for (const QByteArray &row : rows.mid(2)) {
                if (!row.trimmed().isEmpty()) QVERIFY2(row.mid(emb, 3) == "yes", row.constData());
            }
            RUN_TOOL(links, "pdfinfo", { "-url", file });
            // The link made on page 1 must be listed by pdfinfo -url.
            QVERIFY2(links.out.contains("https://example.org/tessary"), links.out);
            break;
        }
        case TExportFormat::Bmp: {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // 54 bytes hold a BMP's 14-byte file header and its 40-byte info header.
            const QByteArray head = f.read(54);
            QCOMPARE(head.left(2), QByteArray("BM"));
            QCOMPARE(int(uchar(head[28])), 32); // bits per pixel
            // Read back, the image has the same size as the pages of the other image formats.
            QCOMPARE(QImageReader(file).size(), QSize(693, 950));
            break;
        }
        case TExportFormat::Jpeg: {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray data = f.readAll();
            QVERIFY(data.startsWith("\xFF\xD8"));
            QVERIFY(data.contains("\xFF\xC0")); // baseline
            QVERIFY(!data.contains("\xFF\xC2")); // not progressive
            const QImage image(file);
            QCOMPARE(image.size(), QSize(693, 950));
            break;
        }
        case TExportFormat::Emf: {
            const QString svg = dir.filePath("page.svg");
            // Only page 1 is converted; its SVG must carry the page's word "Alpha".
            RUN_TOOL(conv, "emf2svg-conv", { "-i", file, "-o", svg });
            QCOMPARE(conv.exitCode, 0);
            QFile f(svg);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("Alpha"));
            break;
        }
        case TExportFormat::Png: {
            // Every page file is checked, not only the first.
            for (const QString &page : result.files) {
                RUN_TOOL(check, "pngcheck", { page });
                QVERIFY2(check.exitCode == 0, check.out.constData());
                QVERIFY(check.out.contains("693x950, 32-bit RGB+alpha"));
            }
            break;
        }
        case TExportFormat::Tiff: {
            RUN_TOOL(info, "tiffinfo", { file });
            QCOMPARE(info.exitCode, 0);
            QVERIFY(info.out.contains("Image Width: 693 Image Length: 950"));
            break;
        }
        case TExportFormat::Gif:
        case TExportFormat::Ovp: {
            RUN_TOOL(info, "gifsicle", { "--info", file });
            QCOMPARE(info.exitCode, 0);
            const QString out = QString::fromUtf8(info.out);
            // The GIF's screen has the page's size, the OVP's the slide size set above.
            const QString screen = format == TExportFormat::Gif ? "693x950" : "800x600";
            // One image per page, and animation.seconds gives each of the three its 15-second
            // delay.
            QVERIFY2(out.contains(" 3 images"), info.out);
            QVERIFY2(out.contains("logical screen " + screen), info.out);
            QVERIFY2(out.contains("loop forever"), info.out);
            QCOMPARE(out.count("delay 15.00s"), 3);
            if (format == TExportFormat::Ovp) {
                // The frame is drawn inside the slide: its outermost pixels are the colour.
                const QImage slide(file);
                QCOMPARE(slide.size(), QSize(800, 600));
                // QImage reads the first frame; the top-left corner, the right edge and the bottom
                // edge are tested, three sides of the slide.
                QCOMPARE(slide.pixelColor(0, 0).rgb(), QColor(0, 128, 192).rgb());
                QCOMPARE(slide.pixelColor(799, 300).rgb(), QColor(0, 128, 192).rgb());
                QCOMPARE(slide.pixelColor(400, 599).rgb(), QColor(0, 128, 192).rgb());
            }
            break;
        }
        }
    }

    void emptyDocumentGivesOneBlankPage()
    {
        QTemporaryDir dir;
        QTextDocument doc;
        TDocumentExporter exporter(doc);
        QList<int> progress;
        exporter.setProgress([&](int p) { progress << p; });
        const TExportReport result = exporter.Export(TExportFormat::Png, dir.filePath("Empty"));
        QVERIFY(result.ok());
        QCOMPARE(result.pages, 1);
        // An empty document still makes one page and reports progress once, at 100.
        QCOMPARE(progress, QList<int> { 100 });
        const QImage page(result.files.first());
        // The blank page is painted white.
        QCOMPARE(page.pixelColor(300, 300), QColor(Qt::white));
    }

    // A picture taller than the page is cut onto its own page and the loop moves on.
    void tooTallLineEndsTheLoop()
    {
        QTemporaryDir dir;
        QTextDocument doc;
        // At 3000 pixels the picture is taller than a page at the exported size.
        QImage tall(50, 3000, QImage::Format_RGB32);
        tall.fill(Qt::red);
        doc.addResource(QTextDocument::ImageResource, QUrl("tall.png"), tall);
        QTextCursor c(&doc);
        c.insertText("before");
        c.insertBlock();
        QTextImageFormat image;
        image.setName("tall.png");
        c.insertImage(image);
        c.insertBlock();
        c.insertText("after");
        TDocumentExporter exporter(doc);
        QList<int> progress;
        exporter.setProgress([&](int p) { progress << p; });
        const TExportReport result = exporter.Export(TExportFormat::Bmp, dir.filePath("Tall"));
        QVERIFY(result.ok());
        // "before", the picture and "after" make three pages, the picture alone on page 2.
        QCOMPARE(result.pages, 3);
        QCOMPARE(progress.last(), 100);
        // files.at(1) is page 2; a red pixel there shows the picture was drawn on its own page.
        QCOMPARE(QImage(result.files.at(1)).pixelColor(40, 500), QColor(Qt::red));
    }

    void readOnlyFolderFailsWithoutPartialFiles_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::newRow("png") << TExportFormat::Png;
        QTest::newRow("pdf") << TExportFormat::Pdf;
        QTest::newRow("pdf-searchable") << TExportFormat::PdfSearchable;
        QTest::newRow("gif") << TExportFormat::Gif;
    }
    void readOnlyFolderFailsWithoutPartialFiles()
    {
        QFETCH(TExportFormat, format);
        QTemporaryDir temp;
        QString folder = temp.filePath("locked");
        QVERIFY(QDir().mkdir(folder));
        // The owner may read and enter the folder but not write, so creating a file in it fails
        // for an ordinary user.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        {
            // The superuser writes anywhere; /proc refuses new files to everyone.
            QFile probe(folder + "/probe");
            // A probe that opens means permissions are not enforced for this user; /proc then
            // serves as the folder that refuses the export.
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                folder = "/proc";
            }
        }
        QTextDocument doc;
        fillThreePages(doc);
        const QString chosen = folder + "/Tessary export test";
        TExportReport result;
        if (format == TExportFormat::PdfSearchable)
            result = TSearchablePdf().ExportDocument(doc, TPageSetup(), chosen + ".pdf");
        else
            result = TDocumentExporter(doc).Export(format, chosen);
        QVERIFY(!result.ok());
        // The failure's reason names the file that could not be written.
        QVERIFY(result.result.reason().contains("Tessary export test"));
        QVERIFY(result.files.isEmpty());
        // No file with the export's name may be left in the folder.
        QCOMPARE(filesIn(folder).filter("Tessary export test"), QStringList {});
        // Write permission is given back so QTemporaryDir can remove the folder when it goes out
        // of scope.
        QFile::setPermissions(
            temp.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A page file that cannot be written ends the export, which names what it wrote.
    void failureNamesThePagesWritten()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Doc - Page 2.png")); // a folder where page 2 goes
        QTextDocument doc;
        fillThreePages(doc);
        const TExportReport result
            = TDocumentExporter(doc).Export(TExportFormat::Png, dir.filePath("Doc.png"));
        QVERIFY(!result.ok());
        QVERIFY2(result.result.reason().contains("1 page file was written before the failure"),
            qPrintable(result.result.reason()));
        // Page 1 is reported as written; page 3 was never tried.
        QCOMPARE(result.files, QStringList { dir.filePath("Doc - Page 1.png") });
        QVERIFY(!QFile::exists(dir.filePath("Doc - Page 3.png")));
    }

    void textLines()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("f(x) = (a + b)");
        c.insertBlock();
        c.insertText("ends in \\");
        // One line per block, its text unchanged, parentheses and trailing backslash included.
        const QStringList lines = TDocumentExporter::TextLines(doc);
        QCOMPARE(lines, QStringList({ "f(x) = (a + b)", "ends in \\" }));
        // SafeLine turns parentheses into braces, as the text PDF check above expects.
        QCOMPARE(TDocumentExporter::SafeLine(lines.first()), QString("f{x} = {a + b}"));
        QTextDocument empty;
        // An empty QTextDocument still holds one empty block, yet gives no lines.
        QVERIFY(TDocumentExporter::TextLines(empty).isEmpty());
    }

    void textPdfPages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        // The rows pin the page boundary: 50 lines still fit one page, 120 need three, and no
        // lines still make one page.
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("49 lines") << 49 << 1;
        QTest::newRow("50 lines") << 50 << 1;
        QTest::newRow("120 lines") << 120 << 3;
    }
    void textPdfPages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("line %1").arg(i + 1);
        QTextDocument doc;
        // ExportPdfText writes the given lines; the empty document is there only to build the
        // exporter.
        const TExportReport result
            = TDocumentExporter(doc).ExportPdfText(text, dir.filePath("t.pdf"));
        QVERIFY(result.ok());
        QCOMPARE(result.pages, pages);
        RUN_TOOL(info, "pdfinfo", { dir.filePath("t.pdf") });
        // pdfinfo must agree with the page count the export reports.
        QCOMPARE(pageCount(info.out), pages);
    }
};

QTEST_MAIN(TestDocumentExport)
#include "tst_documentexport.moc"
