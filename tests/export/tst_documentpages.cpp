// A document's own page: its paper, margins, header and footer distances and its headers
// and footers, read from RTF, .docx and .odt, written back, and drawn on the pages that
// every view of the document (and the searchable PDF) lays out.
#include "tdocumentfile.h"
#include "tdocumentpagesetup.h"
#include "tformatrange.h"
#include "tpagebuilder.h"
#include "tpagesetup.h"
#include "tpgpagelist.h"
#include "tsearchablepdf.h"
#include "tzipwriter.h"

#include "exporttools_p.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

// QCOMPARE prints mismatched TDocumentPageSetup values through this overload; QTest frees the
// string with delete[], hence qstrdup.
char *toString(const TDocumentPageSetup &p)
{
    // Field characters cannot be read in a message, so each becomes its name in braces; tabs and
    // newlines become \t and \n so the message stays on one line.
    const auto text = [](QString s) {
        for (const auto f : { TDocumentPageSetup::Field::Page, TDocumentPageSetup::Field::NumPages,
                 TDocumentPageSetup::Field::SectionPages, TDocumentPageSetup::Field::Date,
                 TDocumentPageSetup::Field::Time })
            s.replace(
                TDocumentPageSetup::fieldChar(f), u'{' + TDocumentPageSetup::fieldName(f) + u'}');
        return s.replace(u'\t', u"\\t"_s).replace(u'\n', u"\\n"_s);
    };
    // Landscape, title page and facing pages appear only when set, so a difference there shows in
    // the text.
    return qstrdup(
        QStringLiteral("paper %1x%2%3 margins l%4 r%5 t%6 b%7 header at %8 footer at %9 "
                       "cols %10%11%12 header \"%13\" footer \"%14\" first \"%15\"/\"%16\" even "
                       "\"%17\"/\"%18\"")
            .arg(p.paperWidth)
            .arg(p.paperHeight)
            .arg(p.landscape ? u" landscape"_s : QString())
            .arg(p.marginLeft)
            .arg(p.marginRight)
            .arg(p.marginTop)
            .arg(p.marginBottom)
            .arg(p.headerDistance)
            .arg(p.footerDistance)
            .arg(p.columns)
            .arg(p.titlePage ? u" title page"_s : QString())
            .arg(p.facingPages ? u" facing pages"_s : QString())
            .arg(text(p.header), text(p.footer), text(p.firstHeader), text(p.firstFooter),
                text(p.evenHeader), text(p.evenFooter))
            .toUtf8()
            .constData());
}

// The same for TPageSetup, in millimetres and with the paper's name.
char *toString(const TPageSetup &s)
{
    return qstrdup(QStringLiteral("paper %1 %2 margins l%3 t%4 r%5 b%6 bands %7/%8 mm")
                       .arg(PaperSizeName(s.paper))
                       .arg(s.orientation == pgLandscape ? u"landscape"_s : u"portrait"_s)
                       .arg(s.leftMm)
                       .arg(s.topMm)
                       .arg(s.rightMm)
                       .arg(s.bottomMm)
                       .arg(s.headerMm)
                       .arg(s.footerMm)
                       .toUtf8()
                       .constData());
}

namespace {

// The character that stands for field f inside header and footer text.
QChar field(TDocumentPageSetup::Field f)
{
    return TDocumentPageSetup::fieldChar(f);
}

// One-character strings used to build the expected header and footer text.
const QString Page = QString(field(TDocumentPageSetup::Field::Page));
const QString NumPages = QString(field(TDocumentPageSetup::Field::NumPages));

// A Word document of one paragraph, whose first section's properties are sectPr and
// whose other parts are given by name (word/header1.xml...), with their relationships.
QByteArray docx(const QString &sectPr, const QMap<QString, QString> &parts)
{
    const QString w = u"xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\""_s;
    QString rels = u"<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats."
                   "org/package/2006/relationships\">"_s;
    QString types = u"<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                    "package/2006/content-types\"><Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"_s;
    // The archive holds the content types, the package's relationship to word/document.xml,
    // word/document.xml's relationships to each given part, and the parts themselves.
    TZipWriter zip;
    int id = 0;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        // Every key must start with "word/"; relationship targets are relative to that folder.
        const QString name = it.key().mid(5); // without "word/"
        // The part's name decides its relationship type and its root element; any name that is no
        // header or footer counts as settings.
        const QString type = name.startsWith(u"header"_s) ? u"header"_s
            : name.startsWith(u"footer"_s)                ? u"footer"_s
                                                          : u"settings"_s;
        rels += u"<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/%2\" Target=\"%3\"/>"_s.arg(++id)
                    .arg(type, name);
        const QString root = type == u"header"_s ? u"hdr"_s
            : type == u"footer"_s                ? u"ftr"_s
                                                 : u"settings"_s;
        // Each part's body is wrapped in its root element with the WordprocessingML namespaces.
        zip.add(it.key(),
            u"<?xml version=\"1.0\"?><w:%1 %2>%3</w:%1>"_s.arg(root, w, it.value()).toUtf8());
    }
    rels += u"</Relationships>"_s;
    types += u"</Types>"_s;
    zip.add(u"[Content_Types].xml"_s, types.toUtf8());
    zip.add(u"_rels/.rels"_s,
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.add(u"word/_rels/document.xml.rels"_s, rels.toUtf8());
    // One paragraph "Body", closed by the section properties, which makes them the document's only
    // section.
    zip.add(u"word/document.xml"_s,
        u"<?xml version=\"1.0\"?><w:document %1><w:body><w:p><w:r><w:t>Body</w:t></w:r></w:p>"
        "<w:sectPr>%2</w:sectPr></w:body></w:document>"_s.arg(w, sectPr)
            .toUtf8());
    QByteArray out;
    // finish writes the complete archive into out.
    zip.finish(&out);
    return out;
}

// An OpenDocument text of one paragraph in the page style firstPage, with styles.xml's
// automatic styles and master styles as given.
QByteArray odt(const QString &firstPage, const QString &automatic, const QString &masters)
{
    const QString ns = u"xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                       "office:version=\"1.3\""_s;
    TZipWriter zip;
    // The mimetype entry goes first, as OpenDocument requires.
    zip.add(u"mimetype"_s, "application/vnd.oasis.opendocument.text", true);
    zip.add(u"META-INF/manifest.xml"_s,
        "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:"
        "opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\"><manifest:file-entry "
        "manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument."
        "text\"/></manifest:manifest>");
    // styles.xml holds the page layouts and master pages; content.xml's paragraph style P1 names
    // the page style the body starts on.
    zip.add(u"styles.xml"_s,
        u"<?xml version=\"1.0\"?><office:document-styles %1><office:automatic-styles>%2"
        "</office:automatic-styles><office:master-styles>%3</office:master-styles>"
        "</office:document-styles>"_s.arg(ns, automatic, masters)
            .toUtf8());
    zip.add(u"content.xml"_s,
        u"<?xml version=\"1.0\"?><office:document-content %1><office:automatic-styles>"
        "<style:style style:name=\"P1\" style:family=\"paragraph\" "
        "style:master-page-name=\"%2\"/></office:automatic-styles><office:body><office:text>"
        "<text:p text:style-name=\"P1\">Body</text:p></office:text></office:body>"
        "</office:document-content>"_s.arg(ns, firstPage)
            .toUtf8());
    QByteArray out;
    zip.finish(&out);
    return out;
}

QString paragraph(const QString &runs)
{
    return u"<w:p>"_s + runs + u"</w:p>"_s;
}

QString run(const QString &text)
{
    // xml:space="preserve" keeps leading and trailing spaces, as in "Page " and " of ".
    return u"<w:r><w:t xml:space=\"preserve\">"_s + text + u"</w:t></w:r>"_s;
}

// Loads content as the given kind into a fresh document and returns the page setup the loader
// stored on it; the load's result is used only to hand back its warnings.
TDocumentPageSetup read(
    const QByteArray &content, DocumentKind kind, QStringList *warnings = nullptr)
{
    QTextDocument doc;
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    const TResult r = TDocumentFile::load(doc, buffer, kind);
    if (warnings) *warnings = r.warnings();
    return TDocumentPageSetup::of(doc);
}

QString pageText(const QString &pdf, int page)
{
    QProcess p;
    // -f and -l limit the output to one page; simplified() collapses the layout's runs of spaces
    // and line breaks, so tests can look for whole phrases.
    p.start(u"pdftotext"_s,
        { u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdf,
            u"-"_s });
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class TestDocumentPages : public QObject {
    Q_OBJECT

private slots:
    void readFromTheFile_data();
    void readFromTheFile();
    void sectionsStartPages();
    void writtenBack_data();
    void writtenBack();
    void laidOutAsTheFileSays_data();
    void laidOutAsTheFileSays();
    void headersAndFieldsOnTheirPages();
    void everyBuildBreaksAlike();
};

void TestDocumentPages::readFromTheFile_data()
{
    // Each row gives the file's content, its kind, the setup expected from it, and a warning the
    // load must give, empty for none.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<TDocumentPageSetup>("expected");
    QTest::addColumn<QString>("warning");

    // 12240 x 15840 twips is 8.5 x 11 inches at 1440 twips per inch; 1800 twips of side margin is
    // 1.25 inches.
    TDocumentPageSetup letter;
    letter.paperWidth = 12240;
    letter.paperHeight = 15840;
    letter.marginLeft = letter.marginRight = 1800;
    letter.marginTop = letter.marginBottom = 1440;
    letter.headerDistance = 708;
    letter.footerDistance = 709;
    QTest::newRow("rtf: the document's page")
        << QByteArray("{\\rtf1\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440"
                      "\\margb1440\\headery708\\footery709 \\pard Body\\par}")
        << DocumentKind::Rtf << letter << QString();

    // Only paper size, landscape and left margin are set; every other field keeps its default.
    TDocumentPageSetup a4Across;
    a4Across.paperWidth = 16838;
    a4Across.paperHeight = 11906;
    a4Across.landscape = true;
    a4Across.marginLeft = 1134;
    // The section's own keywords describe the page when the document gives none.
    QTest::newRow("rtf: the section's page")
        << QByteArray("{\\rtf1\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn\\marglsxn1134 "
                      "\\pard Body\\par}")
        << DocumentKind::Rtf << a4Across << QString();

    // A later section's different page is not merged in: the first section's page stays, and a
    // warning names the other sections.
    QTest::newRow("rtf: a later section's other page is named")
        << QByteArray("{\\rtf1\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn\\marglsxn1134 "
                      "\\pard Body\\par\\sect\\sectd\\marglsxn2000 \\pard More\\par}")
        << DocumentKind::Rtf << a4Across << u"Sections with another page size"_s;

    TDocumentPageSetup headers;
    headers.titlePage = true;
    headers.facingPages = true;
    headers.header = u"Odd "_s + Page;
    headers.evenHeader = u"Even"_s;
    headers.firstHeader = u"First\nSecond line"_s;
    headers.footer = u"\tPage "_s + Page + u" of "_s + NumPages;
    headers.evenFooter = headers.footer; // \footer stands for both sides
    // \headerr is the odd pages' header, \headerl the even pages', \headerf the first page's; the
    // fields' shown results (3, 1, 9) give way to field characters, a PAGE field with braces and a
    // format switch is still the page field, and the two paragraphs of \headerf join with a
    // newline.
    QTest::newRow("rtf: headers, footers and their fields")
        << QByteArray("{\\rtf1\\facingp\\titlepg"
                      "{\\headerr \\pard Odd {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}\\par}"
                      "{\\headerl \\pard Even\\par}"
                      "{\\headerf \\pard First\\par Second line\\par}"
                      "{\\footer \\pard\\tab Page {\\field{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}"
                      "{\\fldrslt 1}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par}"
                      "\\pard Body {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}")
        << DocumentKind::Rtf << headers << QString();

    TDocumentPageSetup late;
    late.header = u"Late"_s;
    late.marginLeft = 1000;
    // A header and a margin given after the first paragraph still belong to the one section, since
    // \par ends no section.
    QTest::newRow("rtf: paragraphs end no section") << QByteArray(
        "{\\rtf1\\pard one\\par{\\header \\pard Late\\par}\\margl1000\\pard two"
        "\\par}") << DocumentKind::Rtf << late << QString();

    // Letter again, with the top margin and the distances the pgMar element below gives.
    TDocumentPageSetup word = letter;
    word.marginTop = 1800;
    word.headerDistance = 720;
    word.footerDistance = 600;
    word.titlePage = true;
    word.facingPages = true;
    word.header = u"Default"_s;
    word.firstHeader = u"Cover"_s;
    word.evenHeader = u"Left"_s;
    word.footer = u"Page "_s + Page + u" of "_s + NumPages;
    QMap<QString, QString> parts;
    parts[u"word/header1.xml"_s] = paragraph(run(u"Default"_s));
    parts[u"word/header2.xml"_s] = paragraph(run(u"Cover"_s));
    parts[u"word/header3.xml"_s] = paragraph(run(u"Left"_s));
    // PAGE is a simple field and NUMPAGES a complex one (begin, instruction, separate, result,
    // end); both become field characters, and their shown results 4 and 7 are dropped.
    parts[u"word/footer1.xml"_s] = paragraph(run(u"Page "_s)
        + u"<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>4</w:t></w:r></w:fldSimple>"_s
        + run(u" of "_s)
        + u"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> NUMPAGES "
          "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"_s
        + run(u"7"_s) + u"<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s);
    // evenAndOddHeaders in the settings is what lets the even header count, as the next row shows.
    parts[u"word/settings.xml"_s] = u"<w:evenAndOddHeaders/>"_s;
    // The relationships are numbered in the parts' order: footer1, header1..3, settings.
    const QString sectPr = u"<w:headerReference w:type=\"default\" r:id=\"rId2\"/>"
                           "<w:headerReference w:type=\"first\" r:id=\"rId3\"/>"
                           "<w:headerReference w:type=\"even\" r:id=\"rId4\"/>"
                           "<w:footerReference w:type=\"default\" r:id=\"rId1\"/>"
                           "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                           "<w:pgMar w:top=\"1800\" w:right=\"1800\" w:bottom=\"1440\" "
                           "w:left=\"1800\" w:header=\"720\" w:footer=\"600\" w:gutter=\"0\"/>"
                           "<w:titlePg/>"_s;
    QTest::newRow("docx: page, header variants and fields")
        << docx(sectPr, parts) << DocumentKind::Docx << word << QString();

    // Without evenAndOddHeaders, facing pages stay off and the even header is dropped although the
    // section still refers to it.
    TDocumentPageSetup noEven = word;
    noEven.facingPages = false;
    noEven.evenHeader.clear();
    parts[u"word/settings.xml"_s] = QString();
    QTest::newRow("docx: even headers only when the settings say so")
        << docx(sectPr, parts) << DocumentKind::Docx << noEven << QString();

    // A first-page style whose next style is the document's: the first page has its own
    // headers; the page's margin reaches to the header, which is as high as its least
    // height (or its line) with its spacing below.
    const QString layout
        = u"<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
          "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-left=\"1in\" "
          "fo:margin-right=\"1in\" fo:margin-top=\"0.5in\" fo:margin-bottom=\"0.5in\"/>"
          "<style:header-style><style:header-footer-properties fo:min-height=\"0.4in\" "
          "fo:margin-bottom=\"0.1in\"/></style:header-style></style:page-layout>"_s;
    // Standard has an odd header with a page-number field, a left header and a footer;
    // First_20_Page, followed by Standard, has only a header, so no first footer is expected.
    const QString masters
        = u"<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
          "<style:header><text:p>Odd <text:page-number>3</text:page-number></text:p>"
          "</style:header><style:header-left><text:p>Even</text:p></style:header-left>"
          "<style:footer><text:p>Foot</text:p></style:footer></"
          "style:master-page><style:master-page style:name=\"First_20_Page\" "
          "style:page-layout-name=\"pm1\" style:next-style-name=\"Standard\"><style:header>"
          "<text:p>Title <text:s text:c=\"2\"/>page</text:p></style:header></style:master-page>"_s;
    TDocumentPageSetup open;
    // 8.5in and 11in give 12240 and 15840 twips; the 1in side margins give 1440.
    open.paperWidth = 12240;
    open.paperHeight = 15840;
    open.marginLeft = open.marginRight = 1440;
    // The header stands at the page layout's top margin, 0.5in = 720 twips.
    open.headerDistance = 720;
    // The body's margin adds the header's 0.4in least height (576 twips) and its 0.1in spacing
    // (144 twips) to the 720: 1440 twips in all, one inch.
    open.marginTop = 720 + 576 + 144;
    // The footer: its line (12 points) above the page's margin; left pages, which have no
    // footer of their own, show the same.
    open.footerDistance = 720;
    open.marginBottom = 720 + 281;
    open.footer = u"Foot"_s;
    open.evenFooter = u"Foot"_s;
    // A first page with its own style and a next style makes a title page; its header becomes the
    // first header.
    open.titlePage = true;
    open.facingPages = true;
    // text:s with c="2" adds two spaces to the one written before it, giving three.
    open.firstHeader = u"Title   page"_s;
    open.header = u"Odd "_s + Page;
    // A left header makes facing pages, with its text as the even header.
    open.evenHeader = u"Even"_s;
    QTest::newRow("odt: a first page style, left pages")
        << odt(u"First_20_Page"_s, layout, masters) << DocumentKind::Odt << open << QString();
}

void TestDocumentPages::readFromTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(DocumentKind, kind);
    QFETCH(TDocumentPageSetup, expected);
    QFETCH(QString, warning);
    QStringList warnings;
    QCOMPARE(read(content, kind, &warnings), expected);
    // The expected warning is looked for in all warnings joined, so its place in the list does not
    // matter.
    if (!warning.isEmpty())
        QVERIFY2(warnings.join(u'\n').contains(warning), qPrintable(warnings.join(u'\n')));
}

// A new section starts a page, unless it goes on (\sbknone); one inside a table does not.
void TestDocumentPages::sectionsStartPages()
{
    QTextDocument doc;
    QBuffer buffer;
    // "two" opens a new section and so a new page; the section before "three" goes on with
    // \sbknone; the \sect inside the table cell starts none, so "four" gets no break either.
    buffer.setData("{\\rtf1 one\\par\\sect\\sectd two\\par\\sect\\sectd\\sbknone three\\par"
                   "\\trowd\\cellx1000\\pard\\intbl cell\\sect\\cell\\row\\pard four\\par}");
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(TDocumentFile::load(doc, buffer, DocumentKind::Rtf));
    QStringList breaks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Every block that breaks before itself is listed, so a break on any other block would
        // show in the joined text.
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            breaks << u'[' + b.text() + u']';
    }
    QCOMPARE(breaks.join(u' '), u"[two]"_s);
}

void TestDocumentPages::writtenBack_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<TDocumentPageSetup>("setup");

    // Letter with a title page: a header holding a tab and the page field, a cover header, and a
    // footer with both fields.
    TDocumentPageSetup full;
    full.paperWidth = 12240;
    full.paperHeight = 15840;
    full.marginLeft = full.marginRight = 1800;
    full.marginTop = 1800;
    full.marginBottom = 1440;
    full.headerDistance = 720;
    full.footerDistance = 600;
    full.titlePage = true;
    full.header = u"Report\t"_s + Page;
    full.firstHeader = u"Cover"_s;
    full.footer = u"Page "_s + Page + u" of "_s + NumPages;
    // An empty first footer: the title page shows no footer while the other pages do.
    full.firstFooter = QString();
    TDocumentPageSetup facing = full;
    facing.facingPages = true;
    // Even pages mirror the odd header, page number first.
    facing.evenHeader = Page + u"\tReport"_s;
    facing.evenFooter = u"Even footer"_s;
    TDocumentPageSetup across;
    across.paperWidth = 16838;
    across.paperHeight = 11906;
    across.landscape = true;
    across.marginLeft = across.marginRight = across.marginTop = across.marginBottom = 567;
    // Landscape paper with narrow margins and two columns.
    across.columns = 2;

    // Each setup for both formats that can write it, with rows named like "rtf: title page".
    for (const auto &[name, kind] :
        { std::pair { "rtf", DocumentKind::Rtf }, std::pair { "odt", DocumentKind::Odt } }) {
        QTest::newRow(qPrintable(name + u": title page"_s)) << kind << full;
        QTest::newRow(qPrintable(name + u": facing pages"_s)) << kind << facing;
        QTest::newRow(qPrintable(name + u": landscape in columns"_s)) << kind << across;
    }
}

void TestDocumentPages::writtenBack()
{
    QFETCH(DocumentKind, kind);
    QFETCH(TDocumentPageSetup, setup);
    QTextDocument doc;
    QTextCursor(&doc).insertText(u"Body"_s);
    // set stores the setup on the document, where save takes it from and read finds it again.
    TDocumentPageSetup::set(doc, setup);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(TDocumentFile::save(doc, out, kind));
    // Saved and read back, every field must come out as it went in.
    QCOMPARE(read(out.data(), kind), setup);
}

void TestDocumentPages::laidOutAsTheFileSays_data()
{
    QTest::addColumn<TDocumentPageSetup>("file");
    QTest::addColumn<TPageSetup>("expected");

    TPageSetup defaults;
    // A setup that names nothing leaves TPageSetup's defaults unchanged.
    QTest::newRow("nothing named: the defaults") << TDocumentPageSetup() << defaults;

    TDocumentPageSetup letter;
    letter.paperWidth = 12240;
    letter.paperHeight = 15840;
    letter.marginLeft = letter.marginRight = 1800; // 1.25 in
    letter.marginTop = letter.marginBottom = 1440;
    letter.headerDistance = letter.footerDistance = 720;
    TPageSetup laid = defaults;
    // 12240 x 15840 twips is recognised as Letter.
    laid.paper = TPgPaperSize::Letter;
    // 1800 twips is 1.25 inches, 31.75 mm.
    laid.leftMm = laid.rightMm = 31.75;
    laid.topMm = laid.bottomMm = 12.7; // the header and footer stand there
    laid.headerMm = laid.footerMm = 12.7; // and the body begins an inch in
    QTest::newRow("letter, header half an inch in") << letter << laid;

    TDocumentPageSetup noDistances = letter;
    // -1 marks distances the file does not give; half an inch is assumed, so the result equals the
    // row above.
    noDistances.headerDistance = noDistances.footerDistance = -1;
    QTest::newRow("margins without distances: half an inch") << noDistances << laid;

    TDocumentPageSetup across = letter;
    // Swapped sides with landscape set give Letter across, not a paper of its own.
    std::swap(across.paperWidth, across.paperHeight);
    across.landscape = true;
    TPageSetup acrossLaid = laid;
    acrossLaid.orientation = pgLandscape;
    QTest::newRow("letter across") << across << acrossLaid;

    TDocumentPageSetup odd;
    odd.paperWidth = 10000;
    odd.paperHeight = 14000;
    TPageSetup oddLaid = defaults;
    oddLaid.paper = TPgPaperSize::Custom;
    // A size that matches no known paper becomes Custom, in inches: 10000 / 1440, about 6.94, by
    // 14000 / 1440, about 9.72.
    oddLaid.customSize = { 10000 / 1440.0, 14000 / 1440.0 };
    QTest::newRow("a paper of its own") << odd << oddLaid;

    // Margins that leave no room for text are refused, as the margins dialog refuses them.
    TDocumentPageSetup noRoom = letter;
    // 7000 + 7000 twips of side margin exceed the 12240-twip width, so the default margins are
    // kept while the paper is still taken.
    noRoom.marginLeft = noRoom.marginRight = 7000;
    TPageSetup noRoomLaid = defaults;
    noRoomLaid.paper = TPgPaperSize::Letter;
    QTest::newRow("no room: the defaults' margins") << noRoom << noRoomLaid;
}

void TestDocumentPages::laidOutAsTheFileSays()
{
    QFETCH(TDocumentPageSetup, file);
    QFETCH(TPageSetup, expected);
    // The second argument supplies what the file does not give.
    const TPageSetup laid = TPageSetup::ForDocument(file, TPageSetup());
    QCOMPARE(laid, expected);
    // An empty list from Check means the setup passes its checks.
    QVERIFY(laid.Check().isEmpty());
    // Written into a file's setup and read again, the geometry is the same.
    TDocumentPageSetup again;
    // Written into a file's setup and turned back into geometry, the values must not drift.
    laid.WriteTo(again);
    QCOMPARE(TPageSetup::ForDocument(again, TPageSetup()), laid);
    // The pages take it.
    TPgPageList pages;
    // ApplyTo gives the page list the setup and Of reads it back.
    laid.ApplyTo(pages);
    QCOMPARE(TPageSetup::Of(pages), laid);
    QCOMPARE(pages.PageSize(), laid.PageSize());
}

// Each page shows its own header (the first page's, the even pages', the others') with
// the fields of that page, in the searchable PDF as in every view of the pages.
void TestDocumentPages::headersAndFieldsOnTheirPages()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(u"DejaVu Sans"_s, 11));
    QTextCursor c(&doc);
    // Three pages, forced by breaks before blocks two and three.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            QTextBlockFormat breakBefore;
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(breakBefore);
        }
        c.insertText(u"Body text of page %1"_s.arg(i + 1));
    }
    TDocumentPageSetup setup;
    setup.paperWidth = 12240;
    setup.paperHeight = 15840;
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = 1440;
    setup.titlePage = true;
    setup.facingPages = true;
    setup.firstHeader = u"Cover Sheet"_s;
    setup.header = u"Odd Header\tChapter"_s;
    setup.evenHeader = u"Even Header"_s;
    setup.footer = u"Page "_s + Page + u" of "_s + NumPages;
    // The footer is given for both sides; firstFooter stays empty, so the title page has none.
    setup.evenFooter = setup.footer;
    TDocumentPageSetup::set(doc, setup);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"pages.pdf"_s);
    const TExportReport report
        = TSearchablePdf().ExportDocument(doc, TPageSetup::ForDocument(setup, TPageSetup()), pdf);
    QVERIFY2(report.ok(), qPrintable(report.result.reason()));
    // One page for each forced break.
    QCOMPARE(report.pages, 3);
    RUN_TOOL(info, "pdfinfo", { pdf });
    // 612 x 792 points is 8.5 x 11 inches at 72 points per inch.
    QVERIFY2(info.out.contains("612 x 792 pts"), info.out.constData()); // Letter

    // Per page, the header it must show and one it must not: page 1 is the title page, page 2 an
    // even page, page 3 an odd one.
    const struct {
        const char *header;
        const char *absent;
    } expected[] = { { "Cover Sheet", "Odd Header" }, { "Even Header", "Odd Header" },
        { "Odd Header", "Even Header" } };
    for (int page = 1; page <= 3; ++page) {
        const QString text = pageText(pdf, page);
        QVERIFY2(text.contains(QLatin1String(expected[page - 1].header)), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String(expected[page - 1].absent)), qPrintable(text));
        if (page > 1) {
            // The footer's fields are filled per page with its number and the total of 3.
            QVERIFY2(text.contains(u"Page %1 of 3"_s.arg(page)), qPrintable(text));
        } else {
            QVERIFY2(!text.contains(u"Page 1 of 3"_s), qPrintable(text)); // no first footer
        }
        // The body text confirms which page is which.
        QVERIFY2(text.contains(u"Body text of page %1"_s.arg(page)), qPrintable(text));
    }
}

// The page builder is the one loop every view of the pages goes through: built whole,
// in slices, or into a list that a view shows, the breaks are the same.
void TestDocumentPages::everyBuildBreaksAlike()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(u"DejaVu Sans"_s, 12));
    QTextCursor c(&doc);
    // 150 paragraphs of a line or two each fill several pages.
    for (int i = 0; i < 150; ++i)
        c.insertText(u"A paragraph of some words that fill a line or two of the page, "
                     "number %1.\n"_s.arg(i));
    TDocumentPageSetup file;
    file.paperWidth = 12240;
    file.paperHeight = 15840;
    file.marginLeft = file.marginRight = 1800;
    file.marginTop = file.marginBottom = 1440;
    const TPageSetup setup = TPageSetup::ForDocument(file, TPageSetup());

    // One TFormatRange over the document serves every build.
    TFormatRange range(&doc);
    TPgPageList whole;
    setup.ApplyTo(whole);
    TPageBuilder builder;
    // PaginateInto returns where each page starts; more than three starts make the comparisons
    // cover several breaks.
    const QList<int> starts = builder.PaginateInto(doc, range, whole);
    QVERIFY(starts.size() > 3);

    TPgPageList sliced;
    // The same setup, so only the way of building differs.
    setup.ApplyTo(sliced);
    TPageBuilder slices;
    // With deferred rendering and a budget of 0 each call builds a part, so the call is repeated
    // until Complete(), at most 1000 times.
    slices.SetDeferredRendering(true);
    QList<int> slicedStarts;
    for (int i = 0; i < 1000; ++i) {
        slicedStarts = slices.PaginateInto(doc, range, sliced, 0);
        if (slices.Complete()) break;
    }
    // Only the starts from the last, completing call are compared.
    QCOMPARE(slicedStarts, starts);

    // Text, pdf: the same count of pages.
    QTemporaryDir dir;
    const TExportReport report
        = TSearchablePdf().ExportDocument(doc, setup, dir.filePath(u"breaks.pdf"_s));
    QVERIFY(report.ok());
    // The searchable PDF has as many pages as the builder made page starts.
    QCOMPARE(report.pages, starts.size());
}

QTEST_MAIN(TestDocumentPages)
#include "tst_documentpages.moc"
