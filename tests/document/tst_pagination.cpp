// Live pagination of the document window: the page builder, the typing trigger, the
// paper-type menu, the remembered page, and the settings file with the zoom table.
#include "tdocumentfile.h"
#include "tdocumenthost.h"
#include "tdocumentpagesetup.h"
#include "teditorsettings.h"
#include "texportcommands.h"
#include "tfiledialog.h"
#include "tformatrange.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpagebuilder.h"
#include "tpggraphic.h"
#include "tpggraphicobject.h"
#include "tpgpage.h"
#include "tpgpreview.h"
#include "tpgprinter.h"
#include "tpgthumbnail.h"
#include "tpgthumbnails.h"
#include "tprintpreviewform.h"
#include "trichedit.h"
#include "tsearchablepdf.h"

#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>

namespace {

// Appends paragraphs numbered from 1 at the document's end. A block break goes before each
// paragraph except the first, and before the first too when the document already holds text. So
// filling an empty document with 3 gives exactly three blocks, Paragraph 1 to Paragraph 3, with no
// blank paragraph in front.
void fillParagraphs(TRichEditor *editor, int paragraphs)
{
    QTextCursor c(editor->document());
    c.movePosition(QTextCursor::End);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0 || !editor->document()->isEmpty()) c.insertBlock();
        c.insertText(QStringLiteral("Paragraph %1: the quick brown fox jumps over the lazy dog "
                                    "and keeps running across the wide green field.")
                         .arg(i + 1));
    }
}

// Every page of a container as it looks: drawn at 100 dpi (what a reader of the strip
// or of the paper sees; the recorded commands may differ outside the page's clip).
QList<QImage> pageImages(const TPgPageList &pages)
{
    QList<QImage> images;
    // Pages are numbered from 1 up to PageCount here; the returned list is indexed from 0.
    for (int n = 1; n <= pages.PageCount(); ++n) {
        const TPgPage *page = pages.GetPage(n);
        // The page size is in inches, so times 100 gives pixels at 100 dpi: a Letter page of 8.5
        // by 11 inches becomes 850 by 1100 pixels.
        QImage image(qRound(page->PageSize().width * 100), qRound(page->PageSize().height * 100),
            QImage::Format_RGB32);
        // 100 dots per inch over 0.0254 metres per inch is about 3937 dots per metre, so the image
        // reports the same 100 dpi it is drawn at.
        image.setDotsPerMeterX(qRound(100 / 0.0254));
        image.setDotsPerMeterY(qRound(100 / 0.0254));
        // White first, because the page is painted on top and images compared pixel for pixel must
        // start from the same background.
        image.fill(Qt::white);
        QPainter painter(&image);
        page->DrawPage(painter, 100, 100, false);
        // The painter is ended before the image is stored, so every stroke is in the copy.
        painter.end();
        images << image;
    }
    return images;
}

// A list with the geometry of @p shown, filled from scratch with @p document's pages by a
// builder and a layout of its own; returns the page starts.
QList<int> buildFromScratch(QTextDocument &document, const TPgPageList &shown, TPgPageList &fresh)
{
    // Margins, header and footer heights in twips, and printer metrics are copied from the shown
    // list; without them the fresh list's content rectangle, and so its breaks, would differ.
    fresh.Margins().Assign(shown.Margins());
    fresh.Header().SetHeight(pgTwips, shown.Header().Height(pgTwips));
    fresh.Footer().SetHeight(pgTwips, shown.Footer().Height(pgTwips));
    fresh.SetPrinterMetrics(shown.PrinterMetrics());
    // A format range and builder of its own, so nothing the window laid out is reused.
    TFormatRange range(&document);
    TPageBuilder builder;
    const TPgRectF content = fresh.ContentRectF();
    // The content rectangle is converted from inches to twips and rounded, with 14 twips off the
    // width as in every other Paginate call in this file; the result is the list of page start
    // positions.
    return builder.Paginate(document, range, fresh,
        qRound(ConvertValue(pgInches, pgTwips, content.width())) - 14,
        qRound(ConvertValue(pgInches, pgTwips, content.height())));
}

// Whether two lists show the same pages, drawn; names the first page that differs.
QString samePages(const TPgPageList &a, const TPgPageList &b)
{
    // Both lists are drawn at 100 dpi by pageImages.
    const QList<QImage> left = pageImages(a), right = pageImages(b);
    // Counts are compared first, since the page-by-page loop needs lists of one length.
    if (left.size() != right.size())
        return QStringLiteral("%1 pages against %2").arg(left.size()).arg(right.size());
    for (int i = 0; i < left.size(); ++i) {
        // QImage equality compares every pixel; the first page that differs is named counting from
        // 1.
        if (left.at(i) != right.at(i)) return QStringLiteral("page %1 differs").arg(i + 1);
    }
    // An empty string means the pages match; callers test it with isEmpty.
    return QString();
}

// The box around the dark pixels of an image.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle, so an image without dark pixels yields an empty box, which
    // printedPageMatchesTheStrip checks for.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Rows are read as 32-bit pixels, which holds for the RGB32 images the callers pass.
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A pixel counts as ink when its grey level is below 128, the middle of 0 to 255;
            // uniting 1 by 1 rectangles grows the box to the outermost ink on each side.
            if (qGray(row[x]) < 128) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A frame as the document windows see it, holding the settings they share. The overrides
// leave out `override` on purpose: the window's demands on its frame may shrink.
class SettingsHost : public TDocumentHost {
public:
    // The settings are read from the given path on construction and written back when the frame is
    // destroyed.
    explicit SettingsHost(const QString &path)
        : settings(path)
    {
    }
    // Saving on destruction lets windowsShareTheSettings read the file after the frame's scope
    // ends.
    ~SettingsHost() override { settings.Save(); }
    // Every window built on this frame gets a pointer to this one object, so a change made through
    // one window is visible to the others.
    TSharedSettings *SharedSettings() override { return &settings; }

    // The remaining frame duties do nothing and describe an empty frame: no file name, no tabs, no
    // active document, no history.
    QString CurrentFileName() const { return QString(); }
    void SetCurrentFileName(const QString &) { }
    void LockRedraw() { }
    void UnlockRedraw() { }
    void AddDocumentTab(TMDIChild *) { }
    void RemoveDocumentTab(TMDIChild *) { }
    void SetDocumentTabCaption(TMDIChild *, const QString &) { }
    void SelectDocumentTab(TMDIChild *) { }
    int DocumentCount() const { return 0; }
    TMDIChild *ActiveDocument() const { return nullptr; }
    bool IsFrameMaximized() const { return false; }
    void SetPdfTextExportEnabled(bool) { }
    void SetCutCopyEnabled(bool) { }
    void SetPasteEnabled(bool) { }
    void RecordHistory(const QString &) { }
    QString MostRecentHistoryEntry() const { return QString(); }
    bool HistoryIsEmpty() const { return true; }

    // Declared before the windows that use it in each test, so the frame and these settings
    // outlive them.
    TSharedSettings settings;
};

// Reads the file itself rather than any window, so it shows what has reached the disk so far; in
// settingsFileText a file with no zoom entry yet reads as 100.
int zoomInFile(const QString &ini)
{
    return TEditorSettings::Load(ini).Zoom;
}

} // namespace

// Each test builds its own TMDIChild windows; all of them read and write one settings file in a
// temporary directory, which is removed before each test.
class TestPagination : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests, init before every test function and every data row.
    void initTestCase();
    void init();
    void emptyDocumentHasOnePage();
    void theDocumentsOwnPageEverywhere();
    void marginsAndHeadersBelongToTheirDocument();
    void onlyWordEndsRepaginate_data();
    void onlyWordEndsRepaginate();
    void heldKeyRepaginatesOnce();
    void envelopeAndBack();
    void paperOfTheFile();
    void rememberedPageIsClamped();
    void landscapePagesFitOrScroll();
    void incrementalBuildEqualsFullBuild_data();
    void incrementalBuildEqualsFullBuild();
    void backgroundLayoutTakesEditsOn_data();
    void backgroundLayoutTakesEditsOn();
    void documentEditedAtItsEndWhileItsStartIsLaidOut();
    void exportDuringBackgroundLayoutHasEveryPage();
    void progressiveOpenCountsEveryPage_data();
    void progressiveOpenCountsEveryPage();
    void thumbnailClickMovesCaret();
    void stripFollowsTheCaret();
    void settingsDefaults();
    void storedZoom_data();
    void storedZoom();
    void settingsFileText();
    void windowsShareTheSettings();
    void marginsWiderThanThePaper();
    void editorBackgroundIsKept();
    void pagesFillTheirPaper_data();
    void pagesFillTheirPaper();
    void printedPageMatchesTheStrip_data();
    void printedPageMatchesTheStrip();

private:
    // The directory and the settings file in it are removed when the test object goes.
    QTemporaryDir m_dir;
    QString m_ini;
};

void TestPagination::initTestCase()
{
    // A failure in initTestCase stops the whole test case, so no window ever runs without the
    // overridden path.
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath(QStringLiteral("TessaryEditor.ini"));
    // Set before any window is constructed, so every window in these tests reads and writes the
    // file in the temporary directory.
    TEditorSettings::SetPathOverride(m_ini);
}

void TestPagination::init()
{
    // Removing the file gives every test the default settings; windowsShareTheSettings also
    // expects the file to be absent until its first change.
    QFile::remove(m_ini);
}

// A file's own page (Letter, 1.25 inch margins, a first-page header and page numbers) is
// what the strip, the print preview and the searchable PDF all lay the document out on,
// with the same breaks.
void TestPagination::theDocumentsOwnPageEverywhere()
{
    const QString path = m_dir.filePath(QStringLiteral("own page.rtf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // RTF measures in twips, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches, Letter;
        // side margins of 1800 are 1.25 inches, the 31.75 mm checked below; top and bottom margins
        // of 1440 are one inch, 25.4 mm. \titlepg with \headerf gives the first page its own
        // header, Cover, and the footer holds a PAGE field.
        QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440"
                         "\\margb1440\\titlepg{\\headerf \\pard Cover\\par}{\\footer \\pard Page "
                         "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
        // 120 paragraphs of a line or two each fill more than two Letter pages, as the check for
        // three pages or more needs.
        for (int i = 0; i < 120; ++i)
            rtf += "\\pard A paragraph of words that fills a line or two on a Letter page, with "
                   "margins of an inch and a quarter on each side of the text.\\par\n";
        f.write(rtf + "}");
    }
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QVERIFY(window.LoadDocument(path, false).ok());
    // Laid out in full before the strip is read, so the page count below is final.
    window.Repaginate();
    TPageStrip &strip = window.Pages();
    const TPageSetup setup = strip.DocumentSetup();
    QCOMPARE(setup.paper, TPgPaperSize::Letter);
    QCOMPARE(setup.leftMm, 31.75);
    // Only the sum of top margin and header height must equal the file's one-inch top margin, 25.4
    // mm; how it is split between them is left open.
    QCOMPARE(setup.topMm + setup.headerMm, 25.4);
    QCOMPARE(strip.Preview()->PageList().DocumentBands().firstHeader, QStringLiteral("Cover"));
    const int pages = strip.Preview()->PageCount();
    QVERIFY(pages >= 3);
    // Loading and laying out must not mark the document modified.
    QVERIFY(!window.Editor()->document()->isModified());

    // The print preview, opened on the window's page.
    TPrintPreviewForm form;
    int lastPage = 1;
    // The form lays out through the window's own document and format range, so its breaks come
    // from the same layout as the strip's.
    form.SetPaginator([&] {
        form.Rebuild(*window.Editor()->document(), window.Editor()->formatRange(), lastPage);
    });
    TPrintPreviewForm::Source source;
    source.fileName = path;
    source.setup = setup;
    // Prepare is given the strip's setup; the form must then report that same setup and the
    // strip's page count.
    form.Prepare(source);
    QCOMPARE(form.Preview()->PageSetup(), setup);
    QCOMPARE(form.Preview()->PageCount(), pages);

    // The converter's way: the file read again, laid out on its own page.
    QTextDocument again;
    // A second document read from the same file, as a converter with no window would do it.
    QVERIFY(TDocumentFile::load(again, path, DocumentKind::Rtf).ok());
    // Given the editor's default font, since text in another font would wrap and break differently
    // and the page counts could not be compared.
    again.setDefaultFont(window.Editor()->document()->defaultFont());
    // ForDocument combines the page setup stored in the document with a default TPageSetup; the
    // PDF must come out with exactly the strip's page count.
    const TExportReport pdf = TSearchablePdf().ExportDocument(again,
        TPageSetup::ForDocument(TDocumentPageSetup::of(again), TPageSetup()),
        m_dir.filePath(QStringLiteral("own page.pdf")));
    QVERIFY(pdf.ok());
    QCOMPARE(pdf.pages, pages);
}

// Margins set in the print preview are the active document's, saved with it; another
// document keeps its own. Headers edited in the window are saved and drawn.
void TestPagination::marginsAndHeadersBelongToTheirDocument()
{
    TMDIChild first(nullptr, QStringLiteral("New Document"));
    TMDIChild second(nullptr, QStringLiteral("New Document"));
    fillParagraphs(first.Editor(), 20);
    // Cleared here, so the isModified check below shows that the margin change itself modified the
    // document.
    first.Editor()->document()->setModified(false);
    TPageSetup wide = first.Pages().DocumentSetup();
    // 40 mm on each side; the second window, never touched, must keep the default 25 mm.
    wide.leftMm = wide.rightMm = 40;
    first.Pages().SetDocumentSetup(wide);
    QVERIFY(first.Editor()->document()->isModified());
    QCOMPARE(first.Pages().DocumentSetup(), wide);
    QCOMPARE(second.Pages().DocumentSetup().leftMm, 25.0);

    TDocumentPageSetup headers;
    // The header is a title, two tabs and the page field character; the preview's bands must hold
    // the same text right after SetDocumentHeaders.
    headers.header = QStringLiteral("Quarterly report\t\t")
        + TDocumentPageSetup::fieldChar(TDocumentPageSetup::Field::Page);
    first.SetDocumentHeaders(headers);
    QCOMPARE(first.Pages().Preview()->PageList().DocumentBands().header, headers.header);

    const QString path = m_dir.filePath(QStringLiteral("wide.rtf"));
    // Saved through TDocumentFile rather than the window, then opened in a third window, so
    // margins and header must come back from the RTF alone.
    QVERIFY(TDocumentFile::save(*first.Editor()->document(), path, DocumentKind::Rtf).ok());
    TMDIChild reopened(nullptr, QStringLiteral("New Document"));
    QVERIFY(reopened.LoadDocument(path, false).ok());
    QCOMPARE(reopened.Pages().DocumentSetup(), wide);
    QCOMPARE(TDocumentPageSetup::of(*reopened.Editor()->document()).header, headers.header);
}

void TestPagination::emptyDocumentHasOnePage()
{
    // An empty document still gets one page starting at position 0 and one thumbnail, never zero
    // pages.
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    window.Repaginate();
    QCOMPARE(window.Pages().Preview()->PageCount(), 1);
    QCOMPARE(window.Pages().PageStarts(), QList<int> { 0 });
    QCOMPARE(window.Pages().Thumbnails()->ThumbnailCount(), 1);
}

void TestPagination::onlyWordEndsRepaginate_data()
{
    // Each row pairs a key with whether it rebuilds the pages: letters, digits and arrows do not;
    // space, Return, Backspace, Delete and Tab each rebuild once.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("repaginates");
    QTest::newRow("letter") << int(Qt::Key_A) << false;
    QTest::newRow("digit") << int(Qt::Key_5) << false;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << true;
    QTest::newRow("arrow") << int(Qt::Key_Left) << false;
}

void TestPagination::onlyWordEndsRepaginate()
{
    QFETCH(int, key);
    QFETCH(bool, repaginates);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 3);
    int rebuilds = 0;
    // The lambda counts Repaginated signals through a reference to rebuilds.
    connect(&window.Pages(), &TPageStrip::Repaginated, [&] { ++rebuilds; });
    // Typing plain letters first shows that they alone cause no rebuild, whatever key the row
    // sends next.
    QTest::keyClicks(window.Editor(), QStringLiteral("word"));
    QCOMPARE(rebuilds, 0);
    QTest::keyClick(window.Editor(), Qt::Key(key));
    QCOMPARE(rebuilds, repaginates ? 1 : 0);
    // Following the thumbnails stays on after typing.
    QVERIFY(window.Pages().FollowThumbnails());
    // value(0, -1) gives -1 for an empty list, so missing page starts fail the check instead of
    // reading out of range.
    if (repaginates) QCOMPARE(window.Pages().PageStarts().value(0, -1), 0);
}

void TestPagination::heldKeyRepaginatesOnce()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 3);
    int rebuilds = 0;
    connect(&window.Pages(), &TPageStrip::Repaginated, [&] { ++rebuilds; });
    // A held key brings a release with every repeat; only the real one counts.
    for (int i = 0; i < 5; ++i) {
        // The first press is not an autorepeat (i is 0), the next four are; each press is followed
        // by a release flagged as autorepeat, as a held key sends them.
        QKeyEvent press(
            QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), i > 0);
        QApplication::sendEvent(window.Editor(), &press);
        QKeyEvent repeat(
            QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(window.Editor(), &repeat);
    }
    // None of those releases rebuild the pages, since each is flagged as an autorepeat.
    QCOMPARE(rebuilds, 0);
    QKeyEvent release(
        QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    // Only the final release without the autorepeat flag ends the hold, and it brings exactly one
    // rebuild for the whole hold.
    QApplication::sendEvent(window.Editor(), &release);
    QCOMPARE(rebuilds, 1);
}

void TestPagination::envelopeAndBack()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 10);
    TPgPreview *p = window.Pages().Preview();
    // The default side margin of 25 mm before the paper changes.
    QCOMPARE(qRound(p->Margins().LeftMargin().AsMillimeters()), 25);

    // Choosing the envelope also turns the page to landscape and sets every margin and the header
    // to 3 mm; values are multiplied by 1000 before rounding, so they must match to a thousandth
    // of a millimetre.
    window.Pages().SelectPaperType(QStringLiteral("Envelope_DL"));
    QCOMPARE(p->PaperSize(), TPgPaperSize::Envelope_DL);
    QCOMPARE(p->Orientation(), pgLandscape);
    for (const TPgValue *v : { &p->Margins().LeftMargin(), &p->Margins().TopMargin(),
             &p->Margins().RightMargin(), &p->Margins().BottomMargin() })
        QCOMPARE(qRound(v->AsMillimeters() * 1000), 3000);
    QCOMPARE(qRound(p->Header().Height(pgMillimeters) * 1000), 3000);
    QCOMPARE(window.Pages().Thumbnails()->toolTip(),
        QStringLiteral("Print Preview - Envelope_DL Paper"));
    // Once SelectPaperType returns, neither the strip's paper change nor the preview's update is
    // still in progress.
    QVERIFY(!window.Pages().PaperChanging());
    QVERIFY(!p->IsUpdating());
    // A landscape thumbnail is wider than it is tall.
    QVERIFY(window.Pages().Thumbnails()->Thumbnail(0)->width()
        > window.Pages().Thumbnails()->Thumbnail(0)->height());

    // Back to A4: the landscape orientation the envelope set stays, but margins and header return
    // to the defaults also checked in settingsDefaults: 25 mm sides, 15 mm top, 10 mm header.
    window.Pages().SelectPaperType(QStringLiteral("A4"));
    QCOMPARE(p->PaperSize(), TPgPaperSize::A4);
    QCOMPARE(p->Orientation(), pgLandscape);
    QCOMPARE(qRound(p->Margins().LeftMargin().AsMillimeters() * 1000), 25000);
    QCOMPARE(qRound(p->Margins().TopMargin().AsMillimeters() * 1000), 15000);
    QCOMPARE(qRound(p->Header().Height(pgMillimeters) * 1000), 10000);
    QCOMPARE(window.Pages().Thumbnails()->toolTip(), QStringLiteral("Print Preview - A4 Paper"));
}

void TestPagination::paperOfTheFile()
{
    // a file naming Letter across starts the strip with it; the strip's choice is saved
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 15840 by 12240 twips is 11 by 8.5 inches, Letter on its side, and \landscape says so; the
    // left margin of 1000 twips must survive every save below.
    file.write("{\\rtf1\\paperw15840\\paperh12240\\margl1000\\landscape\\pard text\\par}");
    file.close();
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QVERIFY(window.LoadDocument(path, false).ok());
    TPgPreview *p = window.Pages().Preview();
    QCOMPARE(p->PaperSize(), TPgPaperSize::Letter);
    QCOMPARE(p->Orientation(), pgLandscape);
    // Taking the paper from the file must not mark the document modified.
    QVERIFY(!window.Editor()->document()->isModified());

    // Reads the saved file back; an empty array when it cannot be opened makes the contains checks
    // fail.
    const auto saved = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Turning to portrait swaps the stored width and height to 12240 by 15840 twips and drops
    // \landscape.
    window.Pages().SelectOrientation(QStringLiteral("Portrait"));
    QVERIFY(window.SaveDocument());
    QByteArray rtf = saved();
    QVERIFY(rtf.contains("\\paperw12240\\paperh15840\\margl1000"));
    QVERIFY(!rtf.contains("\\landscape"));
    // A4 landscape is 16838 by 11906 twips, 297 by 210 mm.
    window.Pages().SelectPaperType(QStringLiteral("A4"));
    window.Pages().SelectOrientation(QStringLiteral("Landscape"));
    QVERIFY(window.SaveDocument());
    rtf = saved();
    QVERIFY(rtf.contains("\\paperw16838\\paperh11906\\margl1000"));
    QVERIFY(rtf.contains("\\landscape"));
}

void TestPagination::rememberedPageIsClamped()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 200);
    window.Repaginate();
    QVERIFY(window.Pages().Preview()->PageCount() >= 7);
    // Following turned off, so the current page stays the one set here instead of the caret's
    // page.
    window.Pages().SetFollowThumbnails(false);
    window.Pages().Preview()->SetCurrentPage(7);
    // Cut the document down to five pages.
    QTextCursor c(window.Editor()->document());
    // PageStarts is indexed from 0, so at(4) is page 5's start; removing from ten characters into
    // page 5 to the end leaves five pages.
    c.setPosition(window.Pages().PageStarts().at(4) + 10);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    window.Repaginate();
    QCOMPARE(window.Pages().Preview()->PageCount(), 5);
    // The remembered page 7 no longer exists and is clamped to the last page, 5, whose thumbnail
    // has index 4.
    QCOMPARE(window.Pages().Preview()->CurrentPage(), 5);
    QCOMPARE(window.Pages().Thumbnails()->SelectedIndex(), 4);
}

void TestPagination::landscapePagesFitOrScroll()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    // Shown at a fixed size, so the strip's viewport has a real width to measure against.
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fillParagraphs(window.Editor(), 20);
    window.Repaginate();
    TPgThumbnails *strip = window.Pages().Thumbnails();
    // A page is reachable when its right edge, in the strip's scrolled canvas, is no further than
    // the viewport's last pixel plus the horizontal bar's maximum; with no bar showing only the
    // viewport counts.
    const auto reachable = [strip] {
        const int right = strip->Thumbnail(0)->geometry().right(); // in the scrolled canvas
        const int reach = strip->viewport()->width() - 1
            + (strip->horizontalScrollBar()->isVisible() ? strip->horizontalScrollBar()->maximum()
                                                         : 0);
        return right <= reach;
    };
    QVERIFY(reachable());
    window.Pages().SelectOrientation(QStringLiteral("Landscape"));
    // Events are processed so the strip's new layout and scroll range are in place before
    // measuring.
    QApplication::processEvents();
    QVERIFY2(reachable(), "the right edge of a landscape page can be scrolled to");
    window.Pages().SelectPaperType(QStringLiteral("Legal"));
    QApplication::processEvents();
    QVERIFY(reachable());
}

void TestPagination::incrementalBuildEqualsFullBuild_data()
{
    // Rows by number: 0 types a word, 1 colours five characters, 2 centres a paragraph, 3 joins a
    // paragraph with a list's first item, 4 removes an item from a list.
    QTest::addColumn<int>("edit");
    QTest::newRow("word and space") << 0;
    QTest::newRow("red word, same layout") << 1;
    QTest::newRow("paragraph across a page break centred and indented") << 2;
    QTest::newRow("paragraph joined with the first item of a long list") << 3;
    QTest::newRow("item removed from a list of every other paragraph") << 4;
}

void TestPagination::incrementalBuildEqualsFullBuild()
{
    QFETCH(int, edit);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 300);
    // Blocks 150, 152, up to 298 become one numbered list; the odd blocks between them stay plain.
    if (edit == 4) {
        // Every other paragraph of the second half is an item of one numbered list.
        QTextCursor list(window.Editor()->document()->findBlockByNumber(150));
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListDecimal);
        QTextList *items = list.createList(numbered);
        for (int b = 152; b < 300; b += 2)
            items->add(window.Editor()->document()->findBlockByNumber(b));
    }
    // Blocks 150 to 299 form one list of 150 items.
    if (edit == 3) {
        // The second half is one numbered list.
        QTextCursor list(window.Editor()->document()->findBlockByNumber(150));
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListDecimal);
        QTextList *items = list.createList(numbered);
        for (int b = 151; b < 300; ++b)
            items->add(window.Editor()->document()->findBlockByNumber(b));
    }
    // The whole document is laid out before the edit, so the edit's rebuild can reuse pages.
    window.Repaginate();
    const int pages = window.Pages().Preview()->PageCount();
    // More than ten pages, so the middle page has untouched pages on both sides.
    QVERIFY(pages > 10);
    // Type a word and a space in the middle of the document.
    QTextCursor c = window.Editor()->textCursor();
    // Thirty characters into the page with index pages / 2.
    c.setPosition(window.Pages().PageStarts().at(pages / 2) + 30);
    window.Editor()->setTextCursor(c);
    // Typing ends with a space, which repaginates by itself as onlyWordEndsRepaginate shows, so
    // this branch needs no Repaginate call.
    if (edit == 0) {
        QTest::keyClicks(window.Editor(), QStringLiteral("inserted"));
        QTest::keyClick(window.Editor(), Qt::Key_Space);
    } else if (edit == 4) {
        // From the end of a plain paragraph to the end of the item after it: the item is
        // gone, plain paragraphs surround the edit, and later items are numbered anew.
        const QTextBlock plain = window.Editor()->document()->findBlockByNumber(151);
        const QTextBlock item = plain.next();
        // Block 151 is plain and 152 an item; the selection runs from just before 151's paragraph
        // end to just before 152's, so removing it takes the break between them and all of 152's
        // text, leaving block 151 plain.
        c.setPosition(plain.position() + plain.length() - 1);
        c.setPosition(item.position() + item.length() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        window.Repaginate();
    } else if (edit == 3) {
        // From inside the paragraph before the list to the end of the list's first item:
        // what remains is a plain paragraph, and every item after it is numbered anew.
        const QTextBlock before = window.Editor()->document()->findBlockByNumber(149);
        const QTextBlock first = before.next();
        // Block 149 is the last plain paragraph and 150 the list's first item; the removed text
        // runs from ten characters into 149 to the end of 150's text, merging the two into block
        // 149.
        c.setPosition(before.position() + 10);
        c.setPosition(first.position() + first.length() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        window.Repaginate();
    } else if (edit == 2) {
        // The paragraph holding the last line of the middle page's predecessor.
        c.setPosition(window.Pages().PageStarts().at(pages / 2) - 1);
        // Centring and a left margin of 200 change how that paragraph wraps, so the break after it
        // and the pages that follow can move.
        QTextBlockFormat centred = c.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLeftMargin(200);
        c.setBlockFormat(centred);
        window.Repaginate();
    } else {
        // Five characters after the caret turn red: their colour changes, their layout does not.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 5);
        QTextCharFormat red;
        red.setForeground(QColor(200, 0, 0));
        c.mergeCharFormat(red);
        window.Repaginate();
    }
    if (edit < 3) // list numbers reach any page of the list: it may render all
        QVERIFY2(window.Pages().PageBuilder().PagesRendered() < pages,
            "pages before and after the edit are reused");

    // The same document built from scratch into a page list of its own, no window.
    const TPgPageList &shown = window.Pages().Preview()->PageList();
    TPgPageList fresh;
    // The same steps as buildFromScratch, but paginating through the window's own format range.
    fresh.Margins().Assign(shown.Margins());
    fresh.Header().SetHeight(pgTwips, shown.Header().Height(pgTwips));
    fresh.Footer().SetHeight(pgTwips, shown.Footer().Height(pgTwips));
    fresh.SetPrinterMetrics(shown.PrinterMetrics());
    TPageBuilder builder;
    const TPgRectF content = fresh.ContentRectF();
    const QList<int> starts
        = builder.Paginate(*window.Editor()->document(), window.Editor()->formatRange(), fresh,
            qRound(ConvertValue(pgInches, pgTwips, content.width())) - 14,
            qRound(ConvertValue(pgInches, pgTwips, content.height())));
    // A build from scratch renders every page it makes.
    QCOMPARE(builder.PagesRendered(), fresh.PageCount());
    // The incremental build must give the same breaks as the full one, and then the same page
    // images.
    QCOMPARE(window.Pages().PageStarts(), starts);
    const QList<QImage> incremental = pageImages(shown);
    const QList<QImage> full = pageImages(fresh);
    QCOMPARE(incremental.size(), full.size());
    for (int i = 0; i < full.size(); ++i)
        QVERIFY2(incremental.at(i) == full.at(i), qPrintable(QStringLiteral("page %1").arg(i + 1)));
}

// Where backgroundLayoutTakesEditsOn edits, relative to the last page built so far, and what edit
// it makes there.
enum class Frontier { Before, At, After };
enum class Edit { Word, Join, Centre };

// Centring is tried only at the frontier; words and joins are tried before, at and past it.
void TestPagination::backgroundLayoutTakesEditsOn_data()
{
    QTest::addColumn<Frontier>("where");
    QTest::addColumn<Edit>("edit");
    QTest::newRow("word typed before the frontier") << Frontier::Before << Edit::Word;
    QTest::newRow("paragraphs joined before the frontier") << Frontier::Before << Edit::Join;
    QTest::newRow("word typed at the frontier") << Frontier::At << Edit::Word;
    QTest::newRow("paragraphs joined at the frontier") << Frontier::At << Edit::Join;
    QTest::newRow("paragraph centred at the frontier") << Frontier::At << Edit::Centre;
    QTest::newRow("word typed past the frontier") << Frontier::After << Edit::Word;
    QTest::newRow("paragraphs joined past the frontier") << Frontier::After << Edit::Join;
}

// A build stopped by its time goes on from where it stopped, or from an edit's page when
// that is earlier, and ends with the pages a build from scratch makes.
void TestPagination::backgroundLayoutTakesEditsOn()
{
    QFETCH(Frontier, where);
    QFETCH(Edit, edit);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 300);
    QTextDocument &document = *window.Editor()->document();
    const TPgPageList &geometry = window.Pages().Preview()->PageList();
    // A page list of the test's own with the window's geometry, driven by the test's builder, so
    // the window's own layout plays no part.
    TPgPageList pages;
    pages.Margins().Assign(geometry.Margins());
    pages.Header().SetHeight(pgTwips, geometry.Header().Height(pgTwips));
    pages.Footer().SetHeight(pgTwips, geometry.Footer().Height(pgTwips));
    pages.SetPrinterMetrics(geometry.PrinterMetrics());
    TFormatRange range(&document);
    TPageBuilder builder;
    builder.SetDeferredRendering(true);
    const TPgRectF content = pages.ContentRectF();
    const auto build = [&] {
        // No time at all: one page a build.
        return builder.Paginate(document, range, pages,
            qRound(ConvertValue(pgInches, pgTwips, content.width())) - 14,
            qRound(ConvertValue(pgInches, pgTwips, content.height())), 0);
    };
    QList<int> starts;
    // Five builds with no time make one page each, so there are five starts and the build is not
    // complete.
    for (int i = 0; i < 5; ++i)
        starts = build();
    QCOMPARE(starts.size(), 5);
    QCOMPARE(pages.PageCount(), 5);
    QVERIFY(!builder.Complete());
    // The position measure returns from the last page start is where the At rows edit.
    const int frontier = range.measure(600, 600, builder.LayoutRect(), starts.last(), -1);

    // Before: 20 characters into page 4; At: the measured frontier; After: three quarters of the
    // way through the 300 paragraphs, beyond the five pages built.
    const int at = where == Frontier::Before ? starts.at(3) + 20
        : where == Frontier::At              ? frontier
                                             : document.characterCount() * 3 / 4;
    QTextCursor c(&document);
    c.setPosition(at);
    if (edit == Edit::Word) {
        c.insertText(QStringLiteral("inserted words that push the lines on "));
    } else if (edit == Edit::Join) {
        // The cursor goes to the start of the paragraph holding at; deleting the character before
        // it removes the break between that paragraph and the previous one.
        c.setPosition(document.findBlock(at).position());
        c.deletePreviousChar();
    } else {
        QTextBlockFormat centred = c.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLeftMargin(300);
        c.setBlockFormat(centred);
    }
    // The layout starts again at the page of the edited paragraph, or goes on from the
    // frontier: never from the first page.
    const int paragraph = document.findBlock(std::min(at, c.position())).position();
    // upper_bound counts the page starts at or before the paragraph, which is its page number from
    // 1: with starts 0, 900, 1800, 2700, 3600 a paragraph at 2000 lies on page 3.
    const int page
        = int(std::upper_bound(starts.begin(), starts.end(), paragraph) - starts.begin());
    starts = build();
    // FirstPageChanged counts from 0, as the message's +1 shows; the edited page's index is page -
    // 1, and the bound allows one page earlier but never index 0.
    QVERIFY2(builder.FirstPageChanged() >= std::max(1, page - 2),
        qPrintable(QStringLiteral("starts again at page %1").arg(builder.FirstPageChanged() + 1)));

    // The build just made counts as the first.
    int builds = 1;
    // The cap of 1000 builds turns a builder that never completes into a failed check instead of a
    // hang.
    while (!builder.Complete() && builds < 1000) {
        starts = build();
        ++builds;
    }
    QVERIFY(builder.Complete());
    TPgPageList fresh;
    // The resumed build must end with the breaks of a build from scratch, then with its page
    // images.
    QCOMPARE(starts, buildFromScratch(document, pages, fresh));
    // Each build lays out at least one page, so finishing takes no more builds than there are
    // pages.
    QVERIFY2(builds <= fresh.PageCount(), "every build lays out a page at least");
    const QString differs = samePages(pages, fresh);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestPagination::documentEditedAtItsEndWhileItsStartIsLaidOut()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 300);
    TPageStrip &strip = window.Pages();
    // With slices of 0 ms, starting the background layout leaves only the first page laid out, as
    // the next check expects.
    strip.SetLayoutSliceMs(0, 0);
    strip.RepaginateInBackground();
    QCOMPARE(strip.Preview()->PageCount(), 1);
    QVERIFY(!strip.LayoutComplete());
    // The strip and the status bar say the count is not final.
    QCOMPARE(strip.Thumbnails()->PageCaptions(), QStringLiteral("Page: # of 1+"));
    // The label is looked up by object name; a missing label fails the check instead of being
    // dereferenced.
    auto *counting = window.findChild<QLabel *>(QStringLiteral("StatusPageCount"));
    QVERIFY(counting && !counting->isHidden());
    QCOMPARE(counting->text(), QStringLiteral("Counting pages: 1 so far"));

    QTextCursor c = window.Editor()->textCursor();
    // The caret goes to the end of the document, far past the one page laid out.
    c.movePosition(QTextCursor::End);
    window.Editor()->setTextCursor(c);
    QTest::keyClicks(window.Editor(), QStringLiteral("The end of it"));
    QTest::keyClick(window.Editor(), Qt::Key_Return);
    QTest::keyClicks(window.Editor(), QStringLiteral("and a last paragraph"));
    // The space ends a word and asks for repagination, yet the layout is still not complete right
    // after it.
    QTest::keyClick(window.Editor(), Qt::Key_Space);
    QVERIFY(!strip.LayoutComplete());
    // QTRY spins the event loop for up to 30 seconds, letting the background slices run to the
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(strip.LayoutComplete(), 30000);

    TPgPageList fresh;
    QCOMPARE(strip.PageStarts(),
        buildFromScratch(*window.Editor()->document(), strip.Preview()->PageList(), fresh));
    const QString differs = samePages(strip.Preview()->PageList(), fresh);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // Once complete, the captions drop the provisional count and the status label is hidden.
    QCOMPARE(strip.Thumbnails()->PageCaptions(), QStringLiteral("Page: #"));
    QVERIFY(counting->isHidden());
}

void TestPagination::exportDuringBackgroundLayoutHasEveryPage()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 200);
    TPgPageList fresh;
    // The expected count comes from a build from scratch made before the background layout starts.
    const int expected = int(
        buildFromScratch(*window.Editor()->document(), window.Pages().Preview()->PageList(), fresh)
            .size());
    QVERIFY(expected > 3);
    window.Pages().SetLayoutSliceMs(0, 0);
    window.Pages().RepaginateInBackground();
    QVERIFY(!window.Pages().LayoutComplete());

    const QString pdf = m_dir.filePath(QStringLiteral("during.pdf"));
    QStringList messages;
    // Handlers replace the file dialog and the message box so the export runs with no modal
    // window: the dialog yields the PDF path, each message is recorded and answered Ok.
    TFileDialog::setHandler([&](TFileDialog::Request &) { return pdf; });
    TMessageBox::setHandler(
        [&](TMessageBox::Kind, const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    // The guard clears both handlers when the test returns, also after a failed check, so later
    // tests do not inherit them.
    const auto reset = qScopeGuard([] {
        TFileDialog::setHandler({});
        TMessageBox::setHandler({});
    });
    // Exporting needs every page, so it finishes the background layout first; afterwards the
    // layout is complete and the count matches the build from scratch.
    window.Exports().ExportAsSearchablePDF();
    QCOMPARE(messages.size(), 1);
    QVERIFY(window.Pages().LayoutComplete());
    QCOMPARE(window.Pages().Preview()->PageCount(), expected);
    QProcess info;
    // The page count written in the PDF is read with an external command; if it cannot run or does
    // not finish within 60 seconds, the rest is skipped.
    info.start(QStringLiteral("pdfinfo"), { pdf });
    if (!info.waitForFinished(60000)) QSKIP("pdfinfo is not available");
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The pattern needs the exact count followed by a line end, so a count of 12 does not match a
    // line saying 120.
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expected))),
        qPrintable(out));
}

void TestPagination::progressiveOpenCountsEveryPage_data()
{
    // Where the document has a picture, or a numbered list that goes on past the
    // beginning shown while it is read (numbered headings, one list across the text).
    QTest::addColumn<int>("picture"); // paragraph number, or -1
    // With list 40 the items are paragraphs 40, 50 and so on up to 190.
    QTest::addColumn<int>("list"); // first item's paragraph number, or -1
    QTest::newRow("plain") << -1 << -1;
    QTest::newRow("picture") << 40 << -1;
    QTest::newRow("list across") << -1 << 40;
}

// While a long document is read, the strip has the pages of its beginning and says it is
// counting; asked for every page (as printing and the exports ask), it waits for the read.
// The layout of the beginning stays up to a picture or a list that goes on, and all pages
// end as those of a whole load.
void TestPagination::progressiveOpenCountsEveryPage()
{
    QFETCH(int, picture);
    QFETCH(int, list);
    const QString path = m_dir.filePath(QStringLiteral("long.rtf"));
    // A window of its own writes the document to a file, so the progressive read below has
    // something to open.
    TMDIChild written(nullptr, QStringLiteral("New Document"));
    fillParagraphs(written.Editor(), 200);
    QTextDocument *doc = written.Editor()->document();
    if (list >= 0) {
        QTextList *headings
            = QTextCursor(doc->findBlockByNumber(list)).createList(QTextListFormat::ListDecimal);
        // Every tenth paragraph after the first item joins the list: for row 40, paragraphs 50 to
        // 190, sixteen items with the first.
        for (int n = list + 10; n < 200; n += 10)
            headings->add(doc->findBlockByNumber(n));
    }
    if (picture >= 0) {
        // A small 40 by 30 dark blue picture goes at the start of the chosen paragraph.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QTextCursor(doc->findBlockByNumber(picture)).insertImage(image);
    }
    QVERIFY(written.Editor()->SaveToFile(path, StreamFormat::Rtf));
    TMDIChild whole(nullptr, QStringLiteral("New Document"));
    QVERIFY(whole.LoadDocument(path, false));
    // A whole load, laid out completely, gives the page count and page images the progressive read
    // must end with.
    whole.Pages().CompleteLayout();
    const int expected = whole.Pages().Preview()->PageCount();
    // More than six pages, so the beginning shown during the read is only part of the document.
    QVERIFY(expected > 6);

    // Chunks of the layout a few paragraphs long: some lie before the picture or list.
    TFormatRange::setChunkCharacters(1500);
    // The guard sets the chunk size back to 24000 when the test returns, also after a failed
    // check.
    const auto chunks = qScopeGuard([] { TFormatRange::setChunkCharacters(24000); });
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    window.Editor()->SetProgressiveLoading(1, 8000);
    QVERIFY(window.LoadDocument(path, false));
    // Right after LoadDocument the read is still going: the editor reports loading and the layout
    // is incomplete.
    QVERIFY(window.Editor()->Loading());
    QVERIFY(!window.Pages().LayoutComplete());
    const int beginning = window.Pages().Preview()->PageCount();
    // The beginning already laid out has more than two pages but fewer than the whole.
    QVERIFY(beginning > 2 && beginning < expected);
    // The layout count before completing, to tell below whether completing laid the text out
    // again.
    const int layouts = window.Editor()->formatRange().layoutCount();
    // Asked for every page, the strip waits for the read to finish and lays out the rest.
    window.Pages().CompleteLayout();
    QVERIFY(!window.Editor()->Loading());
    QVERIFY(window.Pages().LayoutComplete());
    // Laid out anew, the layout would count one more.
    QCOMPARE(window.Editor()->formatRange().layoutCount(), layouts);
    QCOMPARE(window.Pages().PageStarts(), whole.Pages().PageStarts());
    QCOMPARE(pageImages(window.Pages().Preview()->PageList()),
        pageImages(whole.Pages().Preview()->PageList()));
    // Reading progressively must not mark the document modified.
    QVERIFY(!window.Editor()->Modified());
}

void TestPagination::stripFollowsTheCaret()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 100);
    window.Repaginate();
    QVERIFY(window.Pages().Preview()->PageCount() >= 4);
    window.Pages().SetFollowThumbnails(true);
    // Moving the caret (arrows, Find, typing) selects its page and leaves the caret.
    for (const int page : { 3, 1, 4 }) {
        QTextCursor c = window.Editor()->textCursor();
        // Seven characters into the page, so the caret lies on that page and not at a break.
        const int at = window.Pages().PageStarts().at(page - 1) + 7;
        c.setPosition(at);
        window.Editor()->setTextCursor(c);
        // The editor's scroll position right after the caret moved; selecting the page in the
        // strip must leave it where it is.
        const int scrolled = window.Editor()->verticalScrollBar()->value();
        QCOMPARE(window.Pages().Preview()->CurrentPage(), page);
        QCOMPARE(window.Pages().Thumbnails()->SelectedIndex(), page - 1);
        QCOMPARE(window.Editor()->textCursor().position(), at);
        QVERIFY(!window.Editor()->textCursor().hasSelection());
        QCOMPARE(window.Editor()->verticalScrollBar()->value(), scrolled);
    }
    // Typing that pushes the caret onto the next page takes the strip along.
    QTextCursor c = window.Editor()->textCursor();
    // One character before page 3's start is the end of page 2.
    c.setPosition(window.Pages().PageStarts().at(2) - 1);
    window.Editor()->setTextCursor(c);
    QCOMPARE(window.Pages().Preview()->CurrentPage(), 2);
    QTest::keyClicks(window.Editor(), QStringLiteral("pushed well over the edge"));
    QTest::keyClick(window.Editor(), Qt::Key_Space);
    const int caret = window.Editor()->textCursor().position();
    const QList<int> starts = window.Pages().PageStarts();
    // upper_bound counts the page starts at or before the caret, which is the caret's page number
    // from 1.
    const int expected
        = int(std::upper_bound(starts.begin(), starts.end(), caret) - starts.begin());
    QCOMPARE(window.Pages().Preview()->CurrentPage(), expected);
}

void TestPagination::thumbnailClickMovesCaret()
{
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 100);
    window.Repaginate();
    QVERIFY(window.Pages().Preview()->PageCount() >= 3);
    window.Pages().SetFollowThumbnails(true);
    // Thumbnail index 2 is page 3; the click selects that page and puts a one-character selection
    // at its first position in the editor.
    QTest::mouseClick(window.Pages().Thumbnails()->Thumbnail(2), Qt::LeftButton);
    QCOMPARE(window.Pages().Preview()->CurrentPage(), 3);
    QCOMPARE(window.Editor()->textCursor().selectionStart(), window.Pages().PageStarts().at(2));
    QCOMPARE(window.Editor()->textCursor().selectionEnd(), window.Pages().PageStarts().at(2) + 1);

    // With following off, a click on the first thumbnail leaves the editor's selection where the
    // previous click put it.
    window.Pages().SetFollowThumbnails(false);
    QTest::mouseClick(window.Pages().Thumbnails()->Thumbnail(0), Qt::LeftButton);
    QCOMPARE(window.Editor()->textCursor().selectionStart(), window.Pages().PageStarts().at(2));
}

void TestPagination::settingsDefaults()
{
    // init removed the settings file, so the window starts from defaults.
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    const TEditorSettings &s = window.Pages().Settings().Values();
    // The loaded values must equal a default-constructed TEditorSettings.
    QCOMPARE(s, TEditorSettings());
    QCOMPARE(window.Editor()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(window.Editor()->font().pointSize(), 12);
    QCOMPARE(window.Pages().ZoomBar()->value(), 100);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("StatusPanel7"))->text(),
        QStringLiteral("Zoom Factor: 100%"));
    TPgPreview *p = window.Pages().Preview();
    QCOMPARE(qRound(p->Margins().TopMargin().AsMillimeters()), 15);
    QCOMPARE(qRound(p->Margins().LeftMargin().AsMillimeters()), 25);
    QCOMPARE(qRound(p->Margins().BottomMargin().AsMillimeters()), 15);
    QCOMPARE(qRound(p->Margins().RightMargin().AsMillimeters()), 25);
    QCOMPARE(qRound(p->Header().Height(pgMillimeters)), 10);
    QCOMPARE(qRound(p->Footer().Height(pgMillimeters)), 10);
}

void TestPagination::storedZoom_data()
{
    // Each row holds the text stored under Zoom, the expected bar position, the editor's zoom
    // ratio and the zoom label.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QString>("label");
    // Positions are clamped to 50 to 200; 55 shows as 3/5, 60%, and 195 as 19/10, 190%, while 109
    // and unreadable text both show 100% with a ratio of 0/0.
    QTest::newRow("55") << "55" << 55 << 3 << 5 << "Zoom: 60%";
    QTest::newRow("250 clamps to 200") << "250" << 200 << 2 << 1 << "Zoom: 200%";
    QTest::newRow("20 clamps to 50") << "20" << 50 << 1 << 2 << "Zoom: 50%";
    QTest::newRow("195") << "195" << 195 << 19 << 10 << "Zoom: 190%";
    QTest::newRow("109 is 100 %") << "109" << 109 << 0 << 0 << "Zoom: 100%";
    QTest::newRow("unreadable") << "lots" << 100 << 0 << 0 << "Zoom: 100%";
}

void TestPagination::storedZoom()
{
    QFETCH(QString, stored);
    QFETCH(int, position);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QString, label);
    {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written with CRLF line ends, the same ones settingsFileText expects the settings file to
        // have, then read by the window's constructor.
        f.write(QStringLiteral("[Font Settings]\r\nZoom=%1\r\n").arg(stored).toLatin1());
    }
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QCOMPARE(window.Pages().ZoomBar()->value(), position);
    QCOMPARE(window.Pages().ZoomPosition(), position);
    QCOMPARE(window.Editor()->ZoomNumerator(), numerator);
    QCOMPARE(window.Editor()->ZoomDenominator(), denominator);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->text(), label);
}

void TestPagination::marginsWiderThanThePaper()
{
    {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 150 mm each side of a 210 mm sheet; a negative header cannot be meant at all.
        f.write("[Print Preview]\r\nLeft Margin=150\r\nRight Margin=150\r\nTop Margin=200\r\n"
                "Bottom Margin=200\r\nHeader Margin=-40\r\n");
    }
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    // The negative header height is not taken and the default 10 mm is used instead; the oversized
    // left margin is kept as read.
    QCOMPARE(window.Pages().Settings().Values().HeaderMarginMm, 10);
    QCOMPARE(window.Pages().Settings().Values().LeftMarginMm, 150);
    fillParagraphs(window.Editor(), 30);
    window.Repaginate();
    // No room for text still gives pages of readable lines, not one word per page.
    QVERIFY2(window.Pages().Preview()->PageCount() < 100,
        qPrintable(QString::number(window.Pages().Preview()->PageCount())));
    // Each page starts after the one before it, so every page holds some text.
    for (int i = 1; i < window.Pages().PageStarts().size(); ++i)
        QVERIFY(window.Pages().PageStarts().at(i) > window.Pages().PageStarts().at(i - 1));
}

void TestPagination::settingsFileText()
{
    {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The unknown section [Other] comes first and must stay, unchanged, in its place.
        f.write("[Other]\r\nKeep=1\r\n[Print Preview]\r\nLeft Margin=30\r\n");
    }
    {
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        QCOMPARE(window.Pages().Settings().Values().LeftMarginMm, 30);
        // A drag through the zoom steps writes the file when the bar is let go.
        QSlider *bar = window.Pages().ZoomBar();
        // While the slider is held down the steps do not reach the file, which still has no zoom
        // and so reads as 100.
        bar->setSliderDown(true);
        for (int zoom = 101; zoom <= 120; ++zoom)
            bar->setValue(zoom);
        QCOMPARE(zoomInFile(m_ini), 100);
        // Letting go of the bar writes the last value, 120.
        bar->setSliderDown(false);
        QCOMPARE(zoomInFile(m_ini), 120);
        // A window closed during a drag writes the zoom as it goes.
        bar->setSliderDown(true);
        bar->setValue(125);
        bar->setValue(130);
    }
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // The whole file, exactly: [Other] kept first, the left margin of 30 as read, the other
    // defaults written out, a blank line before each later section, and CRLF line ends.
    const QString expected = QStringLiteral(
        "[Other]\r\nKeep=1\r\n[Print Preview]\r\nLeft Margin=30\r\nTop Margin=15\r\n"
        "Bottom Margin=15\r\nRight Margin=25\r\nHeader Margin=10\r\nFooter Margin=10\r\n"
        "\r\n[Page View]\r\nEditor Colour=-2147483643\r\n"
        "\r\n[Font Settings]\r\nSize=12\r\nName=Arial\r\nZoom=130\r\n");
    QCOMPARE(text, expected);
}

// A change made in one window survives another window that closes after it, and a window
// opened later starts with it.
void TestPagination::windowsShareTheSettings()
{
    {
        SettingsHost frame(m_ini);
        // Window a is held by a unique_ptr so it can be destroyed in the middle of the test while
        // b and the frame live on.
        auto a = std::make_unique<TMDIChild>(&frame, QStringLiteral("New Document"));
        TMDIChild b(&frame, QStringLiteral("New Document"));
        QVERIFY(!QFile::exists(m_ini)); // nothing changed yet
        b.Pages().ZoomBar()->setValue(150);
        QCOMPARE(zoomInFile(m_ini), 150); // written as it changed
        QCOMPARE(a->Pages().Settings().Values().Zoom, 150);
        QCOMPARE(a->Pages().ZoomBar()->value(), 100); // a keeps showing its own zoom
        // Destroying a must not write its own zoom of 100 back over b's 150.
        a.reset();
        QCOMPARE(zoomInFile(m_ini), 150);

        // Each window changes its own value; neither undoes the other's.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(10, 20, 30));
            dialog->accept();
        });
        TMDIChild c(&frame, QStringLiteral("New Document"));
        QCOMPARE(c.Pages().ZoomBar()->value(), 150);
        // Changing the colour leaves the zoom b set in the file; the colour is stored as red + 256
        // × green + 65536 × blue, here 10 + 5120 + 1966080 = 1971210.
        c.EditorBackground1Click();
        QCOMPARE(zoomInFile(m_ini), 150);
        QCOMPARE(TEditorSettings::Load(m_ini).EditorColour, 10 + 256 * 20 + 65536 * 30);
    }
    // After the frame's destructor saved the settings, the file still holds 150.
    QCOMPARE(zoomInFile(m_ini), 150);
    // A new frame reads the file, so a window opened on it starts with the saved zoom and colour.
    SettingsHost reopened(m_ini);
    TMDIChild window(&reopened, QStringLiteral("New Document"));
    QCOMPARE(window.Pages().ZoomBar()->value(), 150);
    QCOMPARE(window.Editor()->palette().color(QPalette::Base), QColor(10, 20, 30));
}

// The chosen background colours the editor and its strips, and the file keeps it.
void TestPagination::editorBackgroundIsKept()
{
    const QColor chosen(200, 220, 240);
    {
        TMDIChild window(nullptr, QStringLiteral("New Document"));
        // The single shot runs inside the colour dialog's event loop and accepts the chosen
        // colour.
        QTimer::singleShot(0, [chosen] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setCurrentColor(chosen);
            dialog->accept();
        });
        window.EditorBackground1Click();
        QCOMPARE(window.Editor()->palette().color(QPalette::Base), chosen);
        // The widget named Panel6 must take the colour as its Window colour as well.
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("Panel6"))
                     ->palette()
                     .color(QPalette::Window),
            chosen);
    }
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // 200 + 256 × 220 + 65536 × 240 = 15785160, the packed form the file must hold.
    const QString colour = QString::number(200 + 256 * 220 + 65536 * 240);
    QVERIFY(QString::fromLatin1(f.readAll()).contains(QStringLiteral("Editor Colour=") + colour));

    // A cancelled dialog changes nothing.
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    // The new window reads the colour back from the file.
    QCOMPARE(window.Editor()->palette().color(QPalette::Base), chosen);
    // Closing the dialog instead of accepting it cancels the choice, so the colour must stay as it
    // was.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget()) dialog->close();
    });
    window.EditorBackground1Click();
    QCOMPARE(window.Editor()->palette().color(QPalette::Base), chosen);
}

void TestPagination::pagesFillTheirPaper_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orientation");
    QTest::newRow("A4") << QStringLiteral("A4") << QStringLiteral("Portrait");
    QTest::newRow("A4 landscape") << QStringLiteral("A4") << QStringLiteral("Landscape");
    QTest::newRow("Legal") << QStringLiteral("Legal") << QStringLiteral("Portrait");
    QTest::newRow("Legal landscape") << QStringLiteral("Legal") << QStringLiteral("Landscape");
    QTest::newRow("Envelope_DL") << QStringLiteral("Envelope_DL") << QStringLiteral("Landscape");
}

// The first page's text reaches down to the last line that fits above the bottom margin
// and across to the right margin: nothing of the content area is cut off.
void TestPagination::pagesFillTheirPaper()
{
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    QTextCursor c(window.Editor()->document());
    // Each paragraph repeats its phrase 12 times, so it runs over many lines.
    for (int i = 0; i < 40; ++i) { // long paragraphs: every line but the last is full
        if (i > 0) c.insertBlock();
        for (int k = 0; k < 12; ++k)
            c.insertText(QStringLiteral("words fill the line from margin to margin "));
    }
    // Paper first, then orientation, then a full layout before the first page is drawn.
    window.Pages().SelectPaperType(paper);
    window.Pages().SelectOrientation(orientation);
    window.Repaginate();
    QVERIFY(window.Pages().Preview()->PageCount() >= 2);
    const QImage page = pageImages(window.Pages().Preview()->PageList()).at(0);
    const QRect ink = inkBox(page);
    // The content rectangle is in inches, so times 100 gives pixels in the 100 dpi page image.
    const TPgRectF content = window.Pages().Preview()->ContentRect();
    const int lineHeight = 25; // a 12 point line at 100 dpi, with room
    // The lowest ink must lie within two line heights of the content's bottom edge, so at most
    // about a line's room is left empty.
    QVERIFY2(ink.bottom() > content.bottom * 100 - 2 * lineHeight,
        qPrintable(QStringLiteral("text ends at %1, content at %2")
                       .arg(ink.bottom())
                       .arg(content.bottom * 100)));
    // The rightmost ink must lie within four line heights, 100 pixels or one inch, of the right
    // edge, which leaves room for a line that ends short of the margin before a word that did not
    // fit.
    QVERIFY2(ink.right() > content.right * 100 - 4 * lineHeight,
        qPrintable(QStringLiteral("text ends at x %1, content at %2")
                       .arg(ink.right())
                       .arg(content.right * 100)));
}

void TestPagination::printedPageMatchesTheStrip_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orientation");
    QTest::newRow("A4 portrait") << QStringLiteral("A4") << QStringLiteral("Portrait");
    QTest::newRow("A4 landscape") << QStringLiteral("A4") << QStringLiteral("Landscape");
    QTest::newRow("Letter") << QStringLiteral("Letter") << QStringLiteral("Portrait");
    QTest::newRow("Envelope_DL") << QStringLiteral("Envelope_DL") << QStringLiteral("Landscape");
}

void TestPagination::printedPageMatchesTheStrip()
{
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    // Printing needs a printer queue, so the test is skipped when none is available.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    TMDIChild window(nullptr, QStringLiteral("New Document"));
    fillParagraphs(window.Editor(), 80);
    window.Pages().SelectPaperType(paper);
    window.Pages().SelectOrientation(orientation);
    window.Repaginate();
    QVERIFY(window.Pages().Preview()->PageCount() >= 2);
    // The strip's page 2 at 100 dpi, in RGB32 so inkBox can read its rows.
    const QImage shown = pageImages(window.Pages().Preview()->PageList())
                             .at(1)
                             .convertToFormat(QImage::Format_RGB32);

    const QString pdf = m_dir.filePath(QStringLiteral("page2.pdf"));
    TPgPrinter &printer = window.Pages().Preview()->PgPrinter();
    // Page 2 alone is printed to the PDF file; the output file name is cleared again right after.
    printer.SetOutputFileName(pdf);
    QVERIFY(window.Pages().Preview()->PrintRange(2, 2));
    printer.SetOutputFileName(QString());
    QProcess raster;
    // The PDF is turned into page2.png at 100 dpi (-singlefile writes one file without a page
    // number), so both images share one scale.
    raster.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
            QStringLiteral("-singlefile"), pdf, m_dir.filePath(QStringLiteral("page2")) });
    QVERIFY(raster.waitForFinished(60000));
    const QImage printed(m_dir.filePath(QStringLiteral("page2.png")));
    QVERIFY(!printed.isNull());
    // The printed sheet must be the strip page's size to within a pixel.
    QVERIFY(
        qAbs(printed.width() - shown.width()) <= 1 && qAbs(printed.height() - shown.height()) <= 1);
    // The printed image is converted to RGB32 as well, since inkBox reads 32-bit rows.
    const QRect a = inkBox(shown), b = inkBox(printed.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!a.isEmpty());
    // The text lies where the strip shows it, to a pixel or two of rasterisation.
    const auto near = [](int x, int y) { return qAbs(x - y) <= 2; };
    QVERIFY2(near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.right(), b.right())
            && near(a.bottom(), b.bottom()),
        qPrintable(QStringLiteral("strip %1,%2 %3x%4, printed %5,%6 %7x%8")
                       .arg(a.x())
                       .arg(a.y())
                       .arg(a.width())
                       .arg(a.height())
                       .arg(b.x())
                       .arg(b.y())
                       .arg(b.width())
                       .arg(b.height())));
}

QTEST_MAIN(TestPagination)
#include "tst_pagination.moc"
