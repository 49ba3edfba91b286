// The print preview window and its page tools: the range answer, the navigator and the
// property controls following the preview, the margins dialog's checks and texts, the
// header/footer dialog's bands, and printing from the window to the private CUPS PDF
// queue (scripts/test.sh starts it; without a printer those tests skip).
#include "printqueue.h"
#include "theaderfooterform.h"
#include "tinputbox.h"
#include "tmarginsform.h"
#include "tmessagebox.h"
#include "tpgpage.h"
#include "tpgpagenavigator.h"
#include "tpgpreview.h"
#include "tpgpropertycombobox.h"
#include "tpgpropertygraphic.h"
#include "tpgrtfpreview.h"
#include "tprintpreviewform.h"
#include "tprintrange.h"

#include "tformatrange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>
#include <QtTest>

namespace {

using namespace PrintQueue;

// A document of @p pages pages, each a paragraph that starts a new page.
void fillDocument(QTextDocument &doc, int pages)
{
    // Clearing first lets the same document be refilled with a different page count, as
    // rebuildKeepsPage does.
    doc.clear();
    // The fixed font keeps the text, and so the pagination, independent of the system's default
    // font.
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 12));
    QTextCursor c(&doc);
    for (int n = 1; n <= pages; ++n) {
        // The first paragraph goes into the block the empty document already has; each later one
        // starts a new block that always breaks before it. So n paragraphs give n pages, and 0
        // leaves the document empty.
        if (n > 1) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(f);
        }
        // The printing tests search for "Text of sheet" with pdftotext in the printed PDF.
        c.insertText(QStringLiteral("Text of sheet %1 here").arg(n));
    }
}

// A preview window over a document it paginates itself, as the frame does.
struct Window {
    QTextDocument doc;
    // doc is declared before range and form, so it is built before they use it and destroyed after
    // them.
    TFormatRange range { &doc };
    TPrintPreviewForm form;
    // Rebuild writes back the page it settled on: rebuildKeepsPage sees 6, and then 5 after the
    // document shrinks.
    int lastPage = 1;
    explicit Window(int pages)
    {
        fillDocument(doc, pages);
        // The paginator captures this, so a Window must stay where it is built. The form calls the
        // paginator whenever it repaginates: on PaginateForPreview, on a paper choice, and when
        // margins are applied.
        form.SetPaginator([this] { form.Rebuild(doc, range, lastPage); });
    }
    TPgPreview &preview() { return *form.Preview(); }
    /// Opens the window on a document named @p name without running it modally.
    void prepare(const QString &name)
    {
        TPrintPreviewForm::Source s;
        s.fileName = name;
        // The preview's own page setup is passed back, so prepare changes only the document's
        // name.
        s.setup = preview().PageSetup();
        form.Prepare(s);
    }
};

// Answers message boxes and the input box, and records what was shown.
struct Answers {
    QStringList shown;
    QString rangeAnswer;
    bool confirm = true;
    Answers()
    {
        // The handlers are static, so they affect every message and input box until the destructor
        // resets them; that keeps one test's answers out of the next.
        TMessageBox::setHandler(
            [this](TMessageBox::Kind kind, const QString &text, QMessageBox::StandardButtons) {
                shown << text;
                // Confirmations get Yes or No from confirm; every other kind is answered Ok.
                if (kind == TMessageBox::Kind::Confirmation)
                    return confirm ? QMessageBox::Yes : QMessageBox::No;
                return QMessageBox::Ok;
            });
        TInputBox::setHandler([this](TInputBox::Request &r) {
            // Each input box is recorded as title|prompt|text, with the text as offered, before
            // any answer replaces it.
            shown << r.title + QLatin1Char('|') + r.prompt + QLatin1Char('|') + r.text;
            // A null rangeAnswer (the default) cancels the input box by returning false.
            if (rangeAnswer.isNull()) return false;
            r.text = rangeAnswer;
            return true;
        });
    }
    ~Answers()
    {
        TMessageBox::setHandler({});
        TInputBox::setHandler({});
    }
};

// Counts the notifications a preview sends.
struct Recorder : TPgPreviewListener {
    QList<TPgNotification> kinds;
    // Every notification is kept in order, so count can tell how many times one kind was sent.
    void PreviewNotification(TPgPreview *, TPgNotification kind) override { kinds << kind; }
    int count(TPgNotification k) const { return int(kinds.count(k)); }
};

} // namespace

// The metatypes let these types travel in QTest data columns and in QSignalSpy arguments, read
// back with value<TPgNavigateBtn>().
Q_DECLARE_METATYPE(TMarginsMm)
Q_DECLARE_METATYPE(TPgNavigateBtn)

namespace QTest {
// With this specialisation, a failing QCOMPARE on TMarginsMm prints all six fields. qstrdup is
// used because QTest releases the returned buffer with delete[].
template <> char *toString(const TMarginsMm &m)
{
    return qstrdup(QStringLiteral("top %1 left %2 bottom %3 right %4 header %5 footer %6")
                       .arg(m.top)
                       .arg(m.left)
                       .arg(m.bottom)
                       .arg(m.right)
                       .arg(m.header)
                       .arg(m.footer)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestTPrintPreviewForm : public QObject {
    Q_OBJECT

private slots:
    void rangeAnswer_data();
    void rangeAnswer();
    void titleAndPageLabel();
    void navigatorFollowsPreview();
    void navigatorWidth();
    void paperListFollowsPreview();
    void paperListChoiceRebuildsOnce();
    void printerListFollowsPrinter();
    void graphicsFollowPreview();
    void qualityMapping();
    void rebuildKeepsPage();
    void documentPageAtOpening();
    void rtfPreviewReservesBands();
    void marginsInformation_data();
    void marginsInformation();
    void marginsClampTypedValues();
    void marginsRefuseNoContent_data();
    void marginsRefuseNoContent();
    void marginsDialogAppliesAndStores();
    void headerFooterDialogSetsBands();
    void rangeRefusedOrCancelled();
    void failedJobSaysNothingOfSuccess();
    void printsFromWindow_data();
    void printsFromWindow();
    void printedBandsExpandFields();
};

void TestTPrintPreviewForm::rangeAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("whole") << "1-5" << true << 1 << 5;
    QTest::newRow("middle") << "2-3" << true << 2 << 3;
    QTest::newRow("one page") << "4-4" << true << 4 << 4;
    QTest::newRow("spaces") << " 2 - 3 " << true << 2 << 3;
    // An end past the last page is clamped to it and still counts as valid: "2-9" over 5 pages
    // becomes 2–5.
    QTest::newRow("beyond the end is clamped") << "2-9" << true << 2 << 5;
    QTest::newRow("reversed") << "3-1" << false << 0 << 0;
    QTest::newRow("not numbers") << "abc" << false << 0 << 0;
    QTest::newRow("no dash") << "3" << false << 0 << 0;
    QTest::newRow("empty end") << "2-" << false << 0 << 0;
    QTest::newRow("below page one") << "0-3" << false << 0 << 0;
    QTest::newRow("negative") << "-1-3" << false << 0 << 0;
    // A start past the last page is refused rather than clamped.
    QTest::newRow("starts after the end") << "7-9" << false << 0 << 0;
}

void TestTPrintPreviewForm::rangeAnswer()
{
    QFETCH(QString, answer);
    QFETCH(bool, valid);
    QFETCH(int, first);
    QFETCH(int, last);
    // Every row is parsed against a 5-page document.
    const TPrintRange r = TPrintRange::Parse(answer, 5);
    QCOMPARE(r.valid, valid);
    if (!valid) return;
    QCOMPARE(r.first, first);
    QCOMPARE(r.last, last);
    QVERIFY(r.Confirmation(5).startsWith(
        QStringLiteral("Continue with Printing From Page %1 to Page %2").arg(first).arg(last)));
    // The "has 5 pages" note appears exactly when the range was clamped: it appears for "2-9" and
    // not for "2-3".
    QCOMPARE(r.Confirmation(5).contains(QStringLiteral("has 5 pages")), r.Clamped());
    QCOMPARE(r.Done(), QStringLiteral("Printing from Page %1 to Page %2").arg(first).arg(last));
}

void TestTPrintPreviewForm::titleAndPageLabel()
{
    // The folder and every part from the first dot are dropped: "Letter to Bank.v2.rtf" gives
    // "Letter to Bank".
    QCOMPARE(TPrintPreviewForm::DocumentTitle(QStringLiteral("/home/u/Letter to Bank.v2.rtf")),
        QStringLiteral("Letter to Bank"));
    QCOMPARE(TPrintPreviewForm::DocumentTitle(QStringLiteral("New Document")),
        QStringLiteral("New Document"));
    QCOMPARE(TPrintPreviewForm::DocumentTitle(QStringLiteral("Notes")), QStringLiteral("Notes"));
    // The expected label has two spaces before the page count.
    QCOMPARE(TPrintPreviewForm::PageLabel(1, 1), QStringLiteral("Page: 1 of  1"));

    Window w(3);
    w.prepare(QStringLiteral("/tmp/Letter to Bank.v2.rtf"));
    QCOMPARE(w.form.TitleLabel()->text(), QStringLiteral("Letter to Bank Preview"));
    QCOMPARE(w.preview().PgPrinter().Title(), QStringLiteral("Letter to Bank"));
    QCOMPARE(w.preview().PageCount(), 3);
    QCOMPARE(w.form.PageLabelControl()->text(), QStringLiteral("Page: 1 of  3"));
    w.preview().NextPage();
    QCOMPARE(w.form.PageLabelControl()->text(), QStringLiteral("Page: 2 of  3"));

    // A document with no text still gives one page.
    Window empty(0);
    empty.prepare(QStringLiteral("New Document"));
    QCOMPARE(empty.preview().PageCount(), 1);
    QCOMPARE(empty.form.TitleLabel()->text(), QStringLiteral("New Document Preview"));
}

void TestTPrintPreviewForm::navigatorFollowsPreview()
{
    TPgPreview preview;
    TPgPageNavigator nav;
    // Before a preview is bound, every button is disabled.
    for (int i = 0; i < pgNavButtonCount; ++i)
        QVERIFY2(!nav.Button(TPgNavigateBtn(i))->isEnabled(), "unbound buttons are disabled");
    nav.SetPreview(&preview);
    const auto paging = [&nav] {
        QString s;
        for (TPgNavigateBtn b : { pgFirstPage, pgPrevPage, pgNextPage, pgLastPage })
            s += nav.Button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    // The string reads First, Prev, Next, Last, with 1 for enabled; on page 1 of 1 nowhere can be
    // reached.
    QCOMPARE(paging(), QStringLiteral("0000")); // page 1 of 1
    preview.BeginUpdate();
    // During an update bracket the whole navigator is disabled, and it comes back at EndUpdate.
    QVERIFY(!nav.isEnabled());
    preview.NewPage();
    preview.NewPage();
    preview.EndUpdate();
    QVERIFY(nav.isEnabled());
    preview.SetCurrentPage(2);
    QCOMPARE(paging(), QStringLiteral("1111"));
    QSignalSpy clicks(&nav, &TPgPageNavigator::OnClickButton);
    nav.Button(pgLastPage)->click();
    QCOMPARE(preview.CurrentPage(), 3);
    // On the last page only First and Prev stay enabled, giving "1100".
    QCOMPARE(paging(), QStringLiteral("1100"));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).value<TPgNavigateBtn>(), pgLastPage);

    preview.SetZoom(preview.MaxZoom());
    nav.Click(pgFirstPage); // any recompute sees the zoom
    QVERIFY(!nav.Button(pgZoomIn)->isEnabled());
    QVERIFY(nav.Button(pgZoomOut)->isEnabled());
    // Actual size sets the zoom to 100, which is below the maximum, so Zoom in is enabled again.
    nav.Click(pgActualSize);
    QCOMPARE(preview.Zoom(), 100);
    QVERIFY(nav.Button(pgZoomIn)->isEnabled());

    connect(&nav, &TPgPageNavigator::OnGetButtonHint, this, [](TPgNavigateBtn b, QString *hint) {
        if (b == pgNextPage) *hint = QStringLiteral("Onwards");
    });
    // Loaded asks OnGetButtonHint for each button's hint; buttons the handler leaves alone keep
    // their default text.
    nav.Loaded();
    QCOMPARE(nav.Button(pgNextPage)->toolTip(), QStringLiteral("Onwards"));
    QCOMPARE(nav.Button(pgFirstPage)->toolTip(), QStringLiteral("First Page"));
    nav.SetShowButtonHints(false);
    QVERIFY(nav.Button(pgFirstPage)->toolTip().isEmpty());

    {
        TPgPreview gone;
        nav.SetPreview(&gone);
        // Binding a preview enables the zoom buttons; destroying that preview must unbind the
        // navigator and disable them again.
        QVERIFY(nav.Button(pgZoomIn)->isEnabled());
    }
    QCOMPARE(nav.Preview(), nullptr);
    QVERIFY(!nav.Button(pgZoomIn)->isEnabled());
    // Clicking with no preview bound must be a no-op.
    nav.Click(pgAddPage); // unbound: nothing
}

void TestTPrintPreviewForm::navigatorWidth()
{
    TPgPageNavigator nav;
    // 8191 is 2¹³ − 1, so the full set has thirteen buttons, one bit each.
    QCOMPARE(TPgNavButtonSet::All().mask(), 8191u);
    nav.SetVisibleButtons({ pgFirstPage, pgPrevPage, pgNextPage, pgLastPage, pgZoomIn, pgZoomOut,
        pgActualSize, pgFitWidth, pgFitHeight, pgFitWholePage });
    // Ten 34-pixel buttons in three groups (paging, zoom, fit) give two 8-pixel gaps: 340 + 16 =
    // 356.
    QCOMPARE(nav.TotalButtonWidth(), 10 * 34 + 2 * 8);
    nav.SetGroupButtons(false);
    QCOMPARE(nav.TotalButtonWidth(), 10 * 34);
    nav.SetGroupButtons(true);
    nav.SetAutoSize(true);
    // Auto-size adds 12 pixels to each dimension: 356 + 12 wide and 34 + 12 high.
    QCOMPARE(nav.size(), QSize(356 + 12, 34 + 12));
    nav.show();
    // The hidden group is out of sight; the visible buttons sit in one row, a group gap
    // before the zoom buttons.
    QVERIFY(nav.Button(pgAddPage)->isHidden());
    QCOMPARE(nav.Button(pgZoomIn)->x() - nav.Button(pgLastPage)->x(), 34 + 8);
    QCOMPARE(nav.Button(pgFitWidth)->x() - nav.Button(pgActualSize)->x(), 34 + 8);
}

void TestTPrintPreviewForm::paperListFollowsPreview()
{
    TPgPreview preview;
    TPgPropertyComboBox list;
    list.SetPreviewProperty(pgPaperList);
    QSignalSpy changes(&list, &TPgPropertyComboBox::OnChange);
    QSignalSpy indexChanges(&list, &QComboBox::currentIndexChanged);
    list.SetPreview(&preview);
    // Binding fills the list with 22 paper sizes and selects the preview's own.
    QCOMPARE(list.count(), 22);
    QCOMPARE(list.currentText(), PaperSizeName(preview.PaperSize()));
    // RefillCount is read before the change, so the test can show that one paper change refills
    // the list exactly once.
    const int refills = list.RefillCount();
    preview.SetPaperSize(TPgPaperSize::Legal);
    QCOMPARE(list.currentText(), QStringLiteral("Legal"));
    QCOMPARE(list.RefillCount(), refills + 1);
    // Filling is no choice: neither the change event nor Qt's index signal.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(indexChanges.size(), 0);
    QCOMPARE(list.GlyphNameFor(pgPaperList, QStringLiteral("C65")), QStringLiteral("Envelope"));
    QCOMPARE(list.GlyphNameFor(pgPaperList, QStringLiteral("A4")), QStringLiteral("Paper"));
    QCOMPARE(list.GlyphNameFor(pgPrinterList, QStringLiteral("A4")), QStringLiteral("Printer"));

    // Envelopes filtered out: a preview on an envelope leaves the list without selection.
    connect(&list, &TPgPropertyComboBox::OnAddItem, this, [](const QString &item, bool *add) {
        // OnAddItem can veto an entry through *add. Vetoing the 12 envelope sizes leaves 10 of the
        // 22.
        if (TPgPropertyComboBox::GlyphNameFor(pgPaperList, item) == QLatin1String("Envelope"))
            *add = false;
    });
    preview.SetPaperSize(TPgPaperSize::Envelope_DL);
    QCOMPARE(list.count(), 22 - 12);
    // When the preview's paper is filtered out, nothing is selected, and still no change is
    // reported.
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(changes.size(), 0);
    // Choose acts as a user choice: it sets the preview's paper and emits OnChange exactly once.
    list.Choose(list.findText(QStringLiteral("Letter")));
    QCOMPARE(preview.PaperSize(), TPgPaperSize::Letter);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(list.currentText(), QStringLiteral("Letter"));
}

void TestTPrintPreviewForm::paperListChoiceRebuildsOnce()
{
    Window w(3);
    w.prepare(QStringLiteral("doc.rtf"));
    const int before = w.form.RebuildCount();
    const TPgPageSize a4 = w.preview().GetPage(1)->PageSize();
    TPgPropertyComboBox *list = w.form.PaperList();
    // Emitting activated acts as a user's pick, which must set the paper and repaginate exactly
    // once.
    emit list->activated(list->findText(QStringLiteral("A3")));
    QCOMPARE(w.preview().PaperSize(), TPgPaperSize::A3);
    QCOMPARE(w.form.RebuildCount(), before + 1);
    // Page 1 is laid out again on the new paper, so it is taller than the A4 page it replaces.
    QVERIFY(w.preview().GetPage(1)->PageSize().height > a4.height);
    QCOMPARE(list->currentText(), QStringLiteral("A3"));
}

void TestTPrintPreviewForm::printerListFollowsPrinter()
{
    TPgPreview preview;
    TPgPropertyComboBox list;
    QSignalSpy changes(&list, &TPgPropertyComboBox::OnChange);
    // No property is set, and the test expects the list to hold the printer names.
    list.SetPreview(&preview);
    const QStringList printers = preview.PgPrinter().Printers();
    QCOMPARE(list.count(), printers.size());
    // On a machine with no printers the list is empty with no selection, and the test ends there.
    if (printers.isEmpty()) {
        QCOMPARE(list.currentIndex(), -1);
        return;
    }
    QCOMPARE(list.currentText(), printers.value(preview.PgPrinter().PrinterIndex()));
    const int refills = list.RefillCount();
    // Choosing an entry changes the printer, which refills the list once and reports the choice
    // once.
    list.Choose(0);
    // The printer change refills the list once, and the choice is reported once.
    QCOMPARE(list.RefillCount(), refills + 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(preview.PgPrinter().PrinterIndex(), 0);
    QCOMPARE(list.currentText(), printers.first());
}

void TestTPrintPreviewForm::graphicsFollowPreview()
{
    TPgPreview preview;
    TPgPropertyGraphic orientation;
    TPgPropertyGraphic perSheet;
    perSheet.SetPreviewProperty(pgMultipageGraphic);
    orientation.SetPreview(&preview);
    perSheet.SetPreview(&preview);
    // Buttons are numbered from 1. The orientation graphic has two, so Button(3) is null.
    QVERIFY(orientation.Button(1)->isChecked());
    QCOMPARE(orientation.Button(3), nullptr);

    Recorder rec;
    // RegisterControl adds the recorder as a listener, so it can count each notification the
    // clicks cause.
    preview.RegisterControl(&rec);
    orientation.Button(2)->click();
    QCOMPARE(preview.Orientation(), pgLandscape);
    QCOMPARE(rec.count(TPgNotification::OrientationChanged), 1);
    QCOMPARE(perSheet.ShownOrientation(), pgLandscape);
    QVERIFY(orientation.PaperRect().width() > orientation.PaperRect().height());

    preview.SetOrientation(pgPortrait);
    QVERIFY(orientation.Button(1)->isChecked());
    QCOMPARE(orientation.ShownOrientation(), pgPortrait);

    // Two pages share a turned sheet, with the preview itself staying portrait.
    perSheet.Button(2)->click();
    QCOMPARE(preview.PagesPerSheet(), pgTwoPage);
    QCOMPARE(rec.count(TPgNotification::PagesPerSheetChanged), 1);
    QCOMPARE(perSheet.ShownOrientation(), pgLandscape);
    QCOMPARE(preview.Orientation(), pgPortrait);
    QVERIFY(perSheet.PaperRect().width() > perSheet.PaperRect().height());
    preview.SetPagesPerSheet(pgFourPage);
    // Four pages per sheet selects button 3 and turns the drawn sheet back to portrait.
    QVERIFY(perSheet.Button(3)->isChecked());
    QCOMPARE(perSheet.ShownOrientation(), pgPortrait);

    perSheet.SetShowButtons(false);
    // Hiding the buttons removes them, so Button returns null.
    QCOMPARE(perSheet.Button(1), nullptr);
}

void TestTPrintPreviewForm::qualityMapping()
{
    TPgPrintQuality q = pgMedium;
    // List rows 0 to 3 map to High, Medium, Draft and Low.
    const TPgPrintQuality expected[] = { pgHigh, pgMedium, pgDraft, pgLow };
    for (int i = 0; i < 4; ++i) {
        QVERIFY(TPrintPreviewForm::QualityFor(i, false, &q));
        QCOMPARE(q, expected[i]);
    }
    // Row 4 is accepted only when the second argument is true, and then gives Draft; -1 is refused
    // either way.
    QVERIFY(!TPrintPreviewForm::QualityFor(4, false, &q));
    QVERIFY(TPrintPreviewForm::QualityFor(4, true, &q));
    QCOMPARE(q, pgDraft);
    QVERIFY(!TPrintPreviewForm::QualityFor(-1, true, &q));
    // The rest needs a printer, since the quality list depends on one.
    if (!havePrinter()) return;
    Window w(1);
    QComboBox *list = w.form.QualityList();
    QCOMPARE(list->currentIndex(), -1);
    w.preview().PgPrinter().SetPrintQuality(pgHigh);
    emit list->activated(4);
    QCOMPARE(w.preview().PgPrinter().PrintQuality(), pgHigh); // "Default" leaves it
    list->setCurrentIndex(4);
    // After a print, the selected row 4 is expected to set Draft, as QualityFor(4, true) does
    // above.
    w.form.PgPreview1AfterPrint();
    QCOMPARE(w.preview().PgPrinter().PrintQuality(), pgDraft);
}

void TestTPrintPreviewForm::rebuildKeepsPage()
{
    Window w(7);
    w.prepare(QStringLiteral("doc.rtf"));
    w.preview().SetCurrentPage(6);
    // Repaginating with page 6 current hands 6 to the paginator and keeps it current.
    w.form.PaginateForPreview();
    QCOMPARE(w.lastPage, 6);
    QCOMPARE(w.preview().CurrentPage(), 6);
    fillDocument(w.doc, 5);
    // Page 7 is current but the new pagination has only 5 pages, so the page kept is clamped to 5.
    w.preview().SetCurrentPage(7);
    w.form.PaginateForPreview();
    QCOMPARE(w.preview().PageCount(), 5);
    QCOMPARE(w.lastPage, 5);
    QCOMPARE(w.preview().CurrentPage(), 5);
    // After a rebuild the update bracket is closed and the navigator is enabled again.
    QVERIFY(!w.preview().IsUpdating());
    QVERIFY(w.form.Navigator()->isEnabled());

    // Showing the window again (activation) keeps the page.
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QTest::qWait(20);
    QCOMPARE(w.preview().CurrentPage(), 5);
    w.form.hide();
}

void TestTPrintPreviewForm::documentPageAtOpening()
{
    Window w(1);
    TPrintPreviewForm::Source s;
    s.fileName = QStringLiteral("env.rtf");
    s.setup.paper = TPgPaperSize::Envelope_DL;
    s.setup.orientation = pgLandscape;
    s.setup.leftMm = s.setup.topMm = s.setup.rightMm = s.setup.bottomMm = 3;
    s.setup.headerMm = s.setup.footerMm = 3;
    // The bands are copied from the preview and one header caption is changed, so the test can see
    // Prepare apply the bands it is given.
    TPgBandSettings typed = TPgBandSettings::Of(w.preview().Header(), w.preview().Footer());
    typed.header.captions[1] = QStringLiteral("Draft {PAGE}");
    s.bands = typed;
    w.form.Prepare(s);
    QCOMPARE(w.preview().Header().Caption(1)->Caption(), QStringLiteral("Draft {PAGE}"));
    QCOMPARE(TMarginsMm::FromPreview(w.preview()), (TMarginsMm { 3, 3, 3, 3, 3, 3 }));
    QCOMPARE(w.preview().PaperSize(), TPgPaperSize::Envelope_DL);
    QCOMPARE(w.preview().Orientation(), pgLandscape);
    // The space reserved at the top is the top margin plus the header: 3 + 3 = 6 mm.
    QCOMPARE(w.form.RtfPreview()->ReservedTop().AsMillimeters(), 6.0);
    // Another document brings its own page; nothing of the last one stays.
    TPrintPreviewForm::Source other;
    other.fileName = QStringLiteral("letter.rtf");
    other.setup.paper = TPgPaperSize::Letter;
    other.setup.leftMm = other.setup.rightMm = 31.75;
    w.form.Prepare(other);
    QCOMPARE(w.preview().PageSetup(), other.setup);
    QCOMPARE(w.form.PaperList()->currentText(), QStringLiteral("Letter"));
    // other sets no bands of its own, so the caption from the previous document must not remain.
    QVERIFY(w.preview().Header().Caption(1)->Caption().isEmpty());
}

void TestTPrintPreviewForm::rtfPreviewReservesBands()
{
    // The preview is on the heap so it can be deleted while rtf is still alive.
    auto *preview = new TPgPreview;
    preview->Margins().TopMargin().SetAsInches(0.5);
    preview->Margins().BottomMargin().SetAsInches(0.5);
    preview->Header().SetHeight(pgMillimeters, 3);
    preview->Footer().SetHeight(pgMillimeters, 3);
    TPgRtfPreview rtf;
    QCOMPARE(rtf.About(), QStringLiteral("TPgRtfPreview v1.0.0"));
    rtf.SetPreview(preview);
    // Half an inch of margin plus the 3 mm header, converted at 25.4 mm per inch.
    QCOMPARE(rtf.ReservedTop().AsInches(), 0.5 + 3 / 25.4);
    QCOMPARE(rtf.ReservedBottom().AsInches(), 0.5 + 3 / 25.4);
    preview->Margins().TopMargin().SetAsInches(1);
    QCOMPARE(rtf.ReservedTop().AsInches(), 0.5 + 3 / 25.4); // taken at binding only
    delete preview;
    // Deleting the bound preview clears rtf's pointer.
    QCOMPARE(rtf.Preview(), nullptr);
}

void TestTPrintPreviewForm::marginsInformation_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<TMarginsMm>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("top with header")
        << 1 << TMarginsMm { 25, 19, 19, 19, 10, 10 }
        << QStringLiteral("Value in Inches: 0.98 >> Including Header: 1.38");
    QTest::newRow("bottom with footer")
        << 3 << TMarginsMm { 19, 19, 20, 19, 10, 5 }
        << QStringLiteral("Value in Inches: 0.79 >> Including Footer: 0.98");
    QTest::newRow("left 1") << 2 << TMarginsMm { 19, 1, 19, 19, 10, 10 }
                            << QStringLiteral("Value in Inches: 0.04");
    QTest::newRow("right 100") << 4 << TMarginsMm { 19, 19, 19, 100, 10, 10 }
                               << QStringLiteral("Value in Inches: 3.94");
    // 254 / 10 is integer division, so the left margin here is 25 mm, giving 0.98.
    QTest::newRow("one decimal kept") << 2 << TMarginsMm { 19, 254 / 10, 19, 19, 10, 10 }
                                      << QStringLiteral("Value in Inches: 0.98");
    QTest::newRow("an inch") << 4 << TMarginsMm { 19, 19, 19, 0, 10, 10 }
                             << QStringLiteral("Value in Inches: 0.04"); // clamped to 1
}

void TestTPrintPreviewForm::marginsInformation()
{
    QFETCH(int, tag);
    QFETCH(TMarginsMm, values);
    QFETCH(QString, text);
    TMarginsForm form;
    form.SetValues(values);
    // A change of the box shows its line.
    TClampSpinBox *box = form.Box(tag);
    const int value = box->value();
    // The box is moved one step away and back, so a change is signalled even when SetValues
    // already gave it this value.
    box->setValue(value == box->minimum() ? value + 1 : value - 1);
    box->setValue(value);
    QCOMPARE(form.InformationLine()->text(), text);
    QCOMPARE(TMarginsForm::Inches(254), QStringLiteral("10.0"));
}

void TestTPrintPreviewForm::marginsClampTypedValues()
{
    TMarginsForm form;
    form.show();
    TClampSpinBox *header = form.Box(5);
    header->selectAll();
    header->setFocus();
    QTest::keyClicks(header, QStringLiteral("20"));
    QCOMPARE(header->text(), QStringLiteral("20")); // typed on
    // The box holds at most two digits, so a third keystroke is ignored.
    QTest::keyClicks(header, QStringLiteral("0")); // a third digit is refused
    QCOMPARE(header->text(), QStringLiteral("20"));
    QTest::keyClick(header, Qt::Key_Return);
    // On Return the typed 20 is clamped to the header's maximum of 15.
    QCOMPARE(header->value(), 15);
    TClampSpinBox *left = form.Box(2);
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("0"));
    QTest::keyClick(left, Qt::Key_Return);
    // A typed 0 is raised to the left margin's minimum of 1.
    QCOMPARE(left->value(), 1);
}

void TestTPrintPreviewForm::marginsRefuseNoContent_data()
{
    QTest::addColumn<TMarginsMm>("values");
    QTest::addColumn<bool>("accepted");
    // A5 portrait: 148.5 x 210 mm, read as 149 x 210.
    QTest::newRow("ordinary") << TMarginsMm { 15, 25, 15, 25, 10, 10 } << true;
    // Across: 149 − 75 − 74 leaves 0 mm, so the row is refused; 74 + 74 on the next row leaves 1
    // mm and is accepted.
    QTest::newRow("width used up") << TMarginsMm { 15, 75, 15, 74, 10, 10 } << false;
    QTest::newRow("one millimetre across") << TMarginsMm { 15, 74, 15, 74, 10, 10 } << true;
    // Down, margins plus header and footer add up to the full 210 mm here, as 95 + 85 + 15 + 15 do
    // in the last row; both are refused.
    QTest::newRow("height used up") << TMarginsMm { 100, 10, 90, 10, 10, 10 } << false;
    QTest::newRow("one millimetre down") << TMarginsMm { 100, 10, 89, 10, 5, 5 } << true;
    QTest::newRow("height zero with bands") << TMarginsMm { 95, 10, 85, 10, 15, 15 } << false;
}

void TestTPrintPreviewForm::marginsRefuseNoContent()
{
    QFETCH(TMarginsMm, values);
    QFETCH(bool, accepted);
    const TPgPageSize a5 = PaperPageSize(TPgPaperSize::A5, pgPortrait);
    // Check returns an empty result exactly when the margins leave room for content.
    QCOMPARE(values.Check(a5).isEmpty(), accepted);
    TMarginsForm form;
    form.SetPaper(a5);
    form.SetValues(values);
    QSignalSpy done(&form, &QDialog::finished);
    form.open();
    form.ApplyButton()->click();
    // A refused Apply leaves the dialog open, without emitting finished, and shows the reason in
    // the information line.
    QCOMPARE(done.size(), accepted ? 1 : 0);
    if (!accepted) {
        QVERIFY(form.isVisible());
        QVERIFY2(form.InformationLine()->text().contains(QStringLiteral("no room")),
            qPrintable(form.InformationLine()->text()));
        // The refused dialog is closed here so it does not outlive the test.
        form.reject();
    }
}

void TestTPrintPreviewForm::marginsDialogAppliesAndStores()
{
    Window w(3);
    w.prepare(QStringLiteral("doc.rtf"));
    QList<TMarginsMm> stored;
    TPageSetup applied;
    connect(&w.form, &TPrintPreviewForm::MarginsApplied, this,
        [&stored, &applied](const TMarginsMm &m, const TPageSetup &setup) {
            stored << m;
            applied = setup;
        });
    const TMarginsMm wanted { 30, 20, 30, 20, 12, 8 };
    const int before = w.form.RebuildCount();
    // The timer fires inside btnMarginsClick's dialog loop, and btnMarginsClick returns only after
    // Apply closes the dialog.
    QTimer::singleShot(0, this, [&] {
        w.form.MarginsForm()->SetValues(wanted);
        w.form.MarginsForm()->ApplyButton()->click();
    });
    w.form.btnMarginsClick();
    QCOMPARE(TMarginsMm::FromPreview(w.preview()), wanted);
    QCOMPARE(stored, QList<TMarginsMm> { wanted });
    QCOMPARE(applied, w.preview().PageSetup());
    QCOMPARE(w.form.RebuildCount(), before + 1);
    // The reserved top is 30 mm of margin plus a 12 mm header, which is 42 mm.
    QCOMPARE(w.form.RtfPreview()->ReservedTop().AsMillimeters(), 42.0);
    QVERIFY(!w.preview().IsUpdating());

    // Close changes nothing, and applying unchanged values still rebuilds.
    QTimer::singleShot(0, this, [&] { w.form.MarginsForm()->CloseButton()->click(); });
    w.form.btnMarginsClick();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(w.form.RebuildCount(), before + 1);
    QTimer::singleShot(0, this, [&] { w.form.MarginsForm()->ApplyButton()->click(); });
    w.form.btnMarginsClick();
    QCOMPARE(w.form.RebuildCount(), before + 2);
}

void TestTPrintPreviewForm::headerFooterDialogSetsBands()
{
    Window w(2);
    w.prepare(QStringLiteral("doc.rtf"));
    THeaderFooterForm *d = w.form.HeaderFooterForm();
    // The pickers are replaced so no real colour or font dialog opens. The scope guard restores
    // them even when a QCOMPARE returns early.
    THeaderFooterForm::SetColourPicker([](QColor &c) {
        c = Qt::red;
        return true;
    });
    THeaderFooterForm::SetFontPicker([](QFont &f) {
        f = QFont(QStringLiteral("Liberation Serif"), 20);
        return true;
    });
    const auto cleanup = qScopeGuard([] {
        THeaderFooterForm::SetColourPicker({});
        THeaderFooterForm::SetFontPicker({});
    });
    QTimer::singleShot(0, this, [&] {
        // Edits 0–2 map to header captions 0–2 and edits 3–5 to footer captions 0–2, so Edit(4) is
        // footer caption 1.
        d->Edit(0)->setText(QStringLiteral("{DATE}"));
        d->Edit(4)->setText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
        d->HeaderLineBox()->setChecked(true);
        // Line type row 1 is expected to give a dotted pen for the header line.
        d->LineTypeBox()->setCurrentIndex(1);
        // The test expects these buttons to apply the picked colour to the footer pen and the
        // picked font to footer caption 2.
        d->StyledButton3Click();
        d->StyledButton4Click();
        d->ApplyButton()->click();
    });
    w.form.btnHeaderClick();
    TPgPreview &p = w.preview();
    QCOMPARE(p.Header().Caption(0)->Caption(), QStringLiteral("{DATE}"));
    QCOMPARE(p.Footer().Caption(1)->Caption(), QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    QVERIFY(p.Header().ShowLine());
    QVERIFY(!p.Footer().ShowLine());
    QCOMPARE(p.Header().Pen().style(), Qt::DotLine);
    QCOMPARE(p.Footer().Pen().color(), QColor(Qt::red));
    // The font dialog's size is held to 8..12 points.
    QCOMPARE(p.Footer().Caption(2)->Font().pointSize(), 12);
    QCOMPARE(p.Footer().Caption(2)->Font().family(), QStringLiteral("Liberation Serif"));

    // A font chosen and then Close: the bands keep theirs, the fields keep the new one.
    THeaderFooterForm::SetFontPicker([](QFont &f) {
        f = QFont(QStringLiteral("Liberation Sans"), 9);
        return true;
    });
    QTimer::singleShot(0, this, [&] {
        d->StyledButton4Click();
        d->CloseButton()->click();
    });
    w.form.btnHeaderClick();
    QCOMPARE(p.Footer().Caption(2)->Font().family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(d->Edit(5)->font().family(), QStringLiteral("Liberation Sans"));

    Answers answers;
    // The help button shows its text through the message box handler, which records it.
    d->SpeedButton1Click();
    QCOMPARE(answers.shown.value(0), THeaderFooterForm::HelpText());
    QVERIFY(answers.shown.value(0).contains(QStringLiteral("\r\n\r\nPage: {PAGE} of {NUMPAGES}")));
}

void TestTPrintPreviewForm::rangeRefusedOrCancelled()
{
    Window w(5);
    w.prepare(QStringLiteral("doc.rtf"));
    int jobs = 0;
    connect(&w.preview(), &TPgPreview::BeforePrint, this, [&jobs] { ++jobs; });
    Answers answers;
    // rangeAnswer is still null, so the input box is cancelled and only its prompt, with the
    // offered 1-5, is recorded.
    w.form.StyledButton1Click(); // cancelled
    QCOMPARE(answers.shown,
        QStringList { QStringLiteral("Print Range|Print From Page 1 to Page 5|1-5") });
    for (const QString &bad :
        { QStringLiteral("3-1"), QStringLiteral("abc"), QStringLiteral("0-3") }) {
        answers.shown.clear();
        answers.rangeAnswer = bad;
        w.form.StyledButton1Click();
        // Entry 0 is the input box and entry 1 is the message that refused the range.
        QCOMPARE(answers.shown.value(1), QStringLiteral("Invalid Range"));
    }
    answers.shown.clear();
    answers.rangeAnswer = QStringLiteral("2-9");
    // The range is valid but the confirmation is answered No, so no job starts and BeforePrint
    // never fires.
    answers.confirm = false;
    w.form.StyledButton1Click();
    QVERIFY(answers.shown.value(1).startsWith(
        QStringLiteral("Continue with Printing From Page 2 to Page 5")));
    QCOMPARE(answers.shown.size(), 2);
    QCOMPARE(jobs, 0);
}

void TestTPrintPreviewForm::failedJobSaysNothingOfSuccess()
{
    Window w(3);
    w.prepare(QStringLiteral("doc.rtf"));
    // With a printer, a job whose output cannot be written fails; without one the
    // job is refused. Either way the user hears why, and nothing of printing.
    w.preview().PgPrinter().SetOutputFileName(QStringLiteral("/nonexistent-folder/job.pdf"));
    Answers answers;
    answers.rangeAnswer = QStringLiteral("2-3");
    w.form.StyledButton1Click();
    // Three entries: the range prompt, the confirmation and the failure message.
    QCOMPARE(answers.shown.size(), 3);
    QVERIFY(answers.shown.at(2).startsWith(QStringLiteral("Unable to")));
    for (const QString &s : std::as_const(answers.shown))
        QVERIFY(!s.startsWith(QStringLiteral("Printing from")));
    QVERIFY(!w.preview().PgPrinter().Printing());
    QVERIFY(!w.preview().IsUpdating());
    QVERIFY(w.form.Navigator()->isEnabled());
}

void TestTPrintPreviewForm::printsFromWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QStringList>("texts");
    const QString s1 = QStringLiteral("Text of sheet 1"), s2 = QStringLiteral("Text of sheet 2"),
                  s3 = QStringLiteral("Text of sheet 3");
    QTest::newRow("all") << "all" << int(pgOnePage) << 1 << 3 << QStringList { s1, s2, s3 };
    QTest::newRow("current page") << "current" << int(pgOnePage) << 1 << 1 << QStringList { s2 };
    QTest::newRow("range 2-3") << "range" << int(pgOnePage) << 1 << 2 << QStringList { s2, s3 };
    // Three pages two to a sheet need two sheets.
    QTest::newRow("two per sheet")
        << "all" << int(pgTwoPage) << 1 << 2 << QStringList { s1, s2, s3 };
    // Two copies of the current page give two sheets from the queue.
    QTest::newRow("copies 2") << "current" << int(pgOnePage) << 2 << 2 << QStringList { s2 };
}

// Runs the window's print command @p how ("all", "current", "range" 2-3) with page 2
// current; false when a message said the job failed.
static bool printFromWindow(TPrintPreviewForm &form, const QString &how)
{
    Answers answers;
    // Page 2 is made current so "current" prints page 2.
    form.Preview()->SetCurrentPage(2);
    if (how == QLatin1String("all")) {
        form.StyledButton3Click();
    } else if (how == QLatin1String("current")) {
        form.btnPrintPageClick();
    } else {
        answers.rangeAnswer = QStringLiteral("2-3");
        form.StyledButton1Click();
        // Entry 2 follows the prompt and the confirmation, and must report the range as printed.
        if (answers.shown.value(2) != QLatin1String("Printing from Page 2 to Page 3")) return false;
    }
    for (const QString &s : std::as_const(answers.shown))
        if (s.startsWith(QStringLiteral("Unable"))) return false;
    return true;
}

void TestTPrintPreviewForm::printsFromWindow()
{
    QFETCH(QString, how);
    QFETCH(int, perSheet);
    QFETCH(int, copies);
    QFETCH(int, sheets);
    QFETCH(QStringList, texts);
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    Window w(3);
    const QString title
        = QStringLiteral("tessary_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    w.prepare(title + QStringLiteral(".rtf"));
    // The graphic's buttons are numbered from 1, one above the enum value used here.
    w.form.PagesPerSheetGraphic()->Button(perSheet + 1)->click();
    w.form.CopiesBox()->setValue(copies);

    // Through the queue: the sheets CUPS made, copies included.
    QVERIFY(printFromWindow(w.form, how));
    // After the job the copies stay as the window shows them.
    QCOMPARE(w.preview().PgPrinter().PrintCopies(), copies);
    const QString pdf = waitForQueueOutput(title);
    QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("no PDF in ") + queueOutputDir()));
    // The queue's PDF is removed when the test ends, whether it passes or not.
    const auto remove = qScopeGuard([pdf] { QFile::remove(pdf); });
    QCOMPARE(pdfPages(pdf), sheets);

    // The queue's PDF passes through PostScript, which loses the text's character codes;
    // the same job written as a PDF of its own keeps them.
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("job.pdf"));
    w.preview().PgPrinter().SetOutputFileName(own);
    QVERIFY(printFromWindow(w.form, how));
    const QString text = runTool(QStringLiteral("pdftotext"), { own, QStringLiteral("-") });
    for (const QString &t : std::as_const(texts))
        QVERIFY2(text.contains(t), qPrintable(text));
    // The document's text must appear exactly as many times as the row expects, no more.
    QVERIFY2(text.count(QStringLiteral("Text of sheet")) == int(texts.size()), qPrintable(text));
}

void TestTPrintPreviewForm::printedBandsExpandFields()
{
    if (!havePrinter()) QSKIP("no printer: scripts/test.sh starts a cupsd with the PDF queue");
    Window w(3);
    w.prepare(QStringLiteral("bands.rtf"));
    THeaderFooterForm *d = w.form.HeaderFooterForm();
    QTimer::singleShot(0, this, [&] {
        d->Edit(0)->setText(QStringLiteral("Printed on: {DATE}"));
        d->Edit(4)->setText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
        d->ApplyButton()->click();
    });
    w.form.btnHeaderClick();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bands.pdf"));
    w.preview().PgPrinter().SetOutputFileName(pdf);
    QVERIFY(printFromWindow(w.form, QStringLiteral("all")));
    const QStringList pages = runTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                                  .split(QLatin1Char('\f'));
    for (int n = 1; n <= 3; ++n) {
        QVERIFY2(pages.value(n - 1).contains(QStringLiteral("Page %1 of 3").arg(n)),
            qPrintable(pages.value(n - 1)));
        QVERIFY(pages.value(n - 1).contains(QStringLiteral("Printed on: ")));
        // The field must be expanded, not printed as the literal {DATE}.
        QVERIFY(!pages.value(n - 1).contains(QStringLiteral("{DATE}")));
    }
}

QTEST_MAIN(TestTPrintPreviewForm)
#include "tst_tprintpreviewform.moc"
