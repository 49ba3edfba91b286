/*
 * Runs the print preview window: it builds and lays out the preview, its page navigator, printer
 * and paper lists, quality, colour and copies controls and a thumbnail strip, and wires them to
 * the TPgPreview. Prepare() loads a document's title, page setup and header or footer texts,
 * paginates through the optional m_paginator callback and fits the first page. Open() then runs
 * the window modally and frees the pages when it returns. Changes to the preview (margins, bands,
 * pagination) are wrapped in BeginUpdate/EndUpdate so the controls following it rebuild once.
 * Printer settings are copied from the controls into the printer after printing, after orientation
 * changes and just before each job.
 */
#include "tprintpreviewform.h"

#include "tdocumentpagesetup.h"
#include "theaderfooterform.h"
#include "tinputbox.h"
#include "tmessagebox.h"
#include "tpagebuilder.h"
#include "tpgpagenavigator.h"
#include "tpgpaperimage.h"
#include "tpgpreview.h"
#include "tpgpropertycombobox.h"
#include "tpgpropertygraphic.h"
#include "tpgrtfpreview.h"
#include "tpgthumbnails.h"
#include "tprintrange.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A file name equal to this is kept whole by DocumentTitle().
const QString NewDocumentName = QStringLiteral("New Document");
// Pixels the preview's vertical scroll bar moves per wheel notch in eventFilter(), whatever the
// wheel's delta.
constexpr int WheelStep = 40;

QFont labelFont()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(21);
    return f;
}

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(30);
    return b;
}

} // namespace

TPrintPreviewForm::TPrintPreviewForm(QWidget *parent)
    : QDialog(parent,
        Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
    , m_builder(std::make_unique<TPageBuilder>())
{
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(QStringLiteral("Ondaro Tessary Editor - Print Preview"));
    // Modal, but a full window with minimise, maximise and close buttons rather than a plain
    // dialog frame.
    setModal(true);
    resize(1024, 700);

    PgPreview1 = new TPgPreview(this);
    PgPreview1->setObjectName(QStringLiteral("PgPreview1"));
    QPalette pal = PgPreview1->viewport()->palette();
    pal.setColor(QPalette::Window, QColor(163, 163, 163));
    PgPreview1->viewport()->setPalette(pal);
    PgPreview1->PaperImage()->SetBackground(QColor(163, 163, 163));
    PgPreview1->SetGutter(20);
    PgPreview1->SetMaxZoom(800);
    PgPreview1->SetMinZoom(10);
    PgPreview1->SetZoom(35);
    PgPreview1->SetZoomIncrement(15);
    PgPreview1->SetPagesPerSheet(pgOnePage);
    QPen silver(QColor(192, 192, 192));
    silver.setStyle(Qt::DotLine);
    PgPreview1->Margins().SetPen(silver);
    PgPreview1->Margins().SetVisible(true);
    // 720 twips is half an inch on each side.
    for (TPgValue *v : { &PgPreview1->Margins().LeftMargin(), &PgPreview1->Margins().TopMargin(),
             &PgPreview1->Margins().RightMargin(), &PgPreview1->Margins().BottomMargin() })
        v->SetAsTwips(720);
    QFont band(QStringLiteral("Arial"));
    band.setPixelSize(20);
    for (TPgHeaderFooter *b :
        std::initializer_list<TPgHeaderFooter *> { &PgPreview1->Header(), &PgPreview1->Footer() }) {
        b->SetVisible(true);
        b->SetShowLine(false);
        for (int i = 0; i < 3; ++i)
            b->Caption(i)->SetFont(band);
    }
    m_rtfPreview = new TPgRtfPreview(this);
    m_rtfPreview->SetPreview(PgPreview1);
    // Taken after the header and footer are styled but before any document's texts are loaded, so
    // Prepare() can restore a blank state for documents that bring no texts.
    m_emptyBands = TPgBandSettings::Of(PgPreview1->Header(), PgPreview1->Footer());

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("TopBand"));
    top->setFixedHeight(85);
    buildTopBand(top);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    left->setFixedWidth(393);
    buildLeftPanel(left);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(left);
    row->addWidget(PgPreview1, 1);
    outer->addLayout(row, 1);

    m_marginsForm = new TMarginsForm(this);
    m_headerFooterForm = new THeaderFooterForm(this);

    connect(StyledButton1, &QPushButton::clicked, this, &TPrintPreviewForm::StyledButton1Click);
    connect(btnPrintPage, &QPushButton::clicked, this, &TPrintPreviewForm::btnPrintPageClick);
    connect(StyledButton3, &QPushButton::clicked, this, &TPrintPreviewForm::StyledButton3Click);
    connect(btnMargins, &QPushButton::clicked, this, &TPrintPreviewForm::btnMarginsClick);
    connect(btnHeader, &QPushButton::clicked, this, &TPrintPreviewForm::btnHeaderClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboBox2, &QComboBox::activated, this, &TPrintPreviewForm::ComboBox2Change);
    connect(NumSpinEdit1, &QSpinBox::valueChanged, this, &TPrintPreviewForm::NumSpinEdit1Change);
    connect(PgPropertyComboBox1, &TPgPropertyComboBox::OnChange, this,
        &TPrintPreviewForm::PgPropertyComboBox1Change);
    connect(PgPropertyComboBox2, &TPgPropertyComboBox::OnChange, this,
        &TPrintPreviewForm::PgPropertyComboBox2Change);
    connect(PgPreview1, &TPgPreview::OnOrientationChanged, this,
        &TPrintPreviewForm::PgPreview1OrientationChanged);
    connect(PgPreview1, &TPgPreview::AfterPrint, this, &TPrintPreviewForm::PgPreview1AfterPrint);
    connect(
        PgPreview1, &TPgPreview::OnPageChanged, this, &TPrintPreviewForm::PgPreview1PageChanged);
    connect(PgPreview1, &TPgPreview::OnNewPage, this, &TPrintPreviewForm::PgPreview1PageChanged);
    connect(PgPreview1, &TPgPreview::OnPageMouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            // Left button down on a page starts panning and left button up ends it, so the page
            // can be dragged around; other buttons are ignored.
            if (button == Qt::LeftButton) PgPreview1->BeginPan();
        });
    connect(PgPreview1, &TPgPreview::OnPageMouseUp, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            if (button == Qt::LeftButton) PgPreview1->EndPan();
        });
    // Called last, once the navigator is bound to the preview and every connection is in place.
    PgPageNavigator1->Loaded();
}

TPrintPreviewForm::~TPrintPreviewForm()
{
    // The controls that follow the preview go before it.
    delete PgThumbnails1;
    PgThumbnails1 = nullptr;
    delete m_rtfPreview;
    m_rtfPreview = nullptr;
}

void TPrintPreviewForm::buildTopBand(QWidget *band)
{
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(236, 239, 244));
    band->setPalette(pal);
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(10, 6, 10, 6);
    StyledButton1 = makeButton("StyledButton1", QStringLiteral("Range"), band);
    btnPrintPage = makeButton("btnPrintPage", QStringLiteral("Current Page"), band);
    StyledButton3 = makeButton("StyledButton3", QStringLiteral("All Pages"), band);
    for (QPushButton *b : { StyledButton1, btnPrintPage, StyledButton3 })
        layout->addWidget(b);
    PgPageNavigator1 = new TPgPageNavigator(band);
    PgPageNavigator1->setObjectName(QStringLiteral("PgPageNavigator1"));
    PgPageNavigator1->SetFlat(true);
    PgPageNavigator1->SetBorderWidth(6);
    PgPageNavigator1->SetVisibleButtons({ pgFirstPage, pgPrevPage, pgNextPage, pgLastPage, pgZoomIn,
        pgZoomOut, pgActualSize, pgFitWidth, pgFitHeight, pgFitWholePage });
    // The size is derived from the buttons actually shown, so changing SetVisibleButtons() above
    // resizes the navigator too.
    PgPageNavigator1->setFixedSize(PgPageNavigator1->TotalButtonWidth() + 18, 34 + 16);
    PgPageNavigator1->SetPreview(PgPreview1);
    layout->addSpacing(12);
    layout->addWidget(PgPageNavigator1);
    auto *labels = new QVBoxLayout;
    Label3 = new QLabel(QStringLiteral("Page: 1 of 1"), band);
    Label3->setObjectName(QStringLiteral("Label3"));
    lblDocTitle = new QLabel(QStringLiteral("New Document Preview"), band);
    lblDocTitle->setObjectName(QStringLiteral("lblDocTitle"));
    for (QLabel *l : { Label3, lblDocTitle }) {
        l->setFont(labelFont());
        l->setStyleSheet(QStringLiteral("color: grey;"));
        l->setAlignment(Qt::AlignCenter);
        labels->addWidget(l);
    }
    layout->addLayout(labels, 1);
}

void TPrintPreviewForm::buildLeftPanel(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *upper = new QWidget(panel);
    upper->setObjectName(QStringLiteral("SettingsPanel"));
    upper->setFixedHeight(295);
    column->addWidget(upper);
    auto *grid = new QGridLayout(upper);
    grid->setContentsMargins(12, 8, 12, 6);
    grid->setVerticalSpacing(3);

    auto *Label1 = new QLabel(QStringLiteral("Printer Selection"), upper);
    PgPropertyComboBox1 = new TPgPropertyComboBox(upper);
    PgPropertyComboBox1->setObjectName(QStringLiteral("PgPropertyComboBox1"));
    PgPropertyComboBox1->SetPreviewProperty(pgPrinterList);
    PgPropertyComboBox1->setFixedWidth(350);
    // Long printer names: the drop-down is wider than the box.
    PgPropertyComboBox1->view()->setMinimumWidth(369);
    PgPropertyComboBox1->SetPreview(PgPreview1);
    auto *Label2 = new QLabel(QStringLiteral("Paper Type"), upper);
    PgPropertyComboBox2 = new TPgPropertyComboBox(upper);
    PgPropertyComboBox2->setObjectName(QStringLiteral("PgPropertyComboBox2"));
    PgPropertyComboBox2->SetPreviewProperty(pgPaperList);
    PgPropertyComboBox2->setMaxVisibleItems(10);
    PgPropertyComboBox2->SetPreview(PgPreview1);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(PgPropertyComboBox1, 1, 0, 1, 3);
    grid->addWidget(Label2, 2, 0, 1, 3);
    grid->addWidget(PgPropertyComboBox2, 3, 0, 1, 2);

    auto *Label4 = new QLabel(QStringLiteral("Print Quality"), upper);
    ComboBox2 = new QComboBox(upper);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({ QStringLiteral("High"), QStringLiteral("Standard"),
        QStringLiteral("Draft"), QStringLiteral("Low"), QStringLiteral("Default") });
    // "Default" shows, but no item is chosen until the user picks one.
    ComboBox2->setPlaceholderText(QStringLiteral("Default"));
    // Index -1 means no pick; QualityFor() returns false for it, so the printer's quality is left
    // as it is.
    ComboBox2->setCurrentIndex(-1);
    auto *Label6 = new QLabel(QStringLiteral("B && W"), upper);
    Label6->setTextFormat(Qt::PlainText);
    Label6->setText(QStringLiteral("B & W"));
    chkBW = new QCheckBox(upper);
    chkBW->setObjectName(QStringLiteral("chkBW"));
    chkBW->setToolTip(QStringLiteral("Print in Black and White"));
    auto *Label5 = new QLabel(QStringLiteral("Copies"), upper);
    NumSpinEdit1 = new QSpinBox(upper);
    NumSpinEdit1->setObjectName(QStringLiteral("NumSpinEdit1"));
    NumSpinEdit1->setRange(1, 1000);
    NumSpinEdit1->setValue(1);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(Label6, 4, 1);
    grid->addWidget(Label5, 4, 2);
    grid->addWidget(ComboBox2, 5, 0);
    grid->addWidget(chkBW, 5, 1);
    grid->addWidget(NumSpinEdit1, 5, 2);

    PgPropertyGraphic2 = new TPgPropertyGraphic(upper);
    PgPropertyGraphic2->setObjectName(QStringLiteral("PgPropertyGraphic2"));
    PgPropertyGraphic2->setToolTip(QStringLiteral("Multi-Page Econo Printing"));
    PgPropertyGraphic2->SetPreviewProperty(pgMultipageGraphic);
    PgPropertyGraphic2->setFixedSize(137, 105);
    PgPropertyGraphic2->SetPreview(PgPreview1);
    PgPropertyGraphic1 = new TPgPropertyGraphic(upper);
    PgPropertyGraphic1->setObjectName(QStringLiteral("PgPropertyGraphic1"));
    PgPropertyGraphic1->setToolTip(QStringLiteral("Page Orientation"));
    PgPropertyGraphic1->SetPreviewProperty(pgOrientationGraphic);
    PgPropertyGraphic1->setFixedSize(137, 105);
    PgPropertyGraphic1->SetPreview(PgPreview1);
    auto *buttons = new QVBoxLayout;
    btnMargins = makeButton("btnMargins", QStringLiteral("Page Margins"), upper);
    btnHeader = makeButton("btnHeader", QStringLiteral("Header - Footer"), upper);
    btnClose = makeButton("btnClose", QStringLiteral("Close"), upper);
    for (QPushButton *b : { btnMargins, btnHeader, btnClose })
        buttons->addWidget(b);
    grid->addWidget(PgPropertyGraphic2, 6, 0);
    grid->addWidget(PgPropertyGraphic1, 6, 1);
    grid->addLayout(buttons, 6, 2);
    grid->setRowStretch(6, 1);

    // The strip fills the rest of the left column below the fixed-height settings block.
    PgThumbnails1 = new TPgThumbnails(panel);
    PgThumbnails1->setObjectName(QStringLiteral("PgThumbnails1"));
    PgThumbnails1->SetLayout(pgThumbGrid);
    PgThumbnails1->SetGridWidth(4);
    PgThumbnails1->SetPageCaptions(QStringLiteral("Page #"));
    PgThumbnails1->SetThumbSize(8);
    PgThumbnails1->SetThumbSpacing(7);
    PgThumbnails1->SetSelectedColor(QColor(0, 128, 192));
    PgThumbnails1->Shadow().SetWidth(2);
    QFont caption(QStringLiteral("Arial"));
    caption.setPixelSize(13);
    PgThumbnails1->SetCaptionFont(caption);
    // Bound last, after its look is set, since SetPreview() rebuilds the strip.
    PgThumbnails1->SetPreview(PgPreview1);
    column->addWidget(PgThumbnails1, 1);
}

QString TPrintPreviewForm::PageLabel(int page, int count)
{
    return QStringLiteral("Page: %1 of  %2").arg(page).arg(count);
}

QString TPrintPreviewForm::DocumentTitle(const QString &fileName)
{
    // Keeps the name only up to its first dot: "/docs/report.v2.txt" gives "report". The
    // new-document name is returned unchanged.
    QString name = QFileInfo(fileName).fileName();
    if (name == NewDocumentName) return name;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

bool TPrintPreviewForm::QualityFor(int index, bool afterPrint, TPgPrintQuality *quality)
{
    // Maps the Print Quality list's index to a printer quality. "Default" (index 4) yields Draft
    // only when afterPrint is true and otherwise leaves the printer alone; no pick (-1) or any
    // other index returns false and leaves the output untouched.
    switch (index) {
    case 0:
        *quality = pgHigh;
        return true;
    case 1:
        *quality = pgMedium;
        return true;
    case 2:
        *quality = pgDraft;
        return true;
    case 3:
        *quality = pgLow;
        return true;
    case 4:
        if (!afterPrint) return false;
        *quality = pgDraft;
        return true;
    default:
        return false;
    }
}

void TPrintPreviewForm::applyQuality(bool afterPrint)
{
    // The initial value is only a placeholder; the printer is changed only when QualityFor() picks
    // a value.
    TPgPrintQuality q = pgMedium;
    if (QualityFor(ComboBox2->currentIndex(), afterPrint, &q))
        PgPreview1->PgPrinter().SetPrintQuality(q);
}

void TPrintPreviewForm::setReserved()
{
    // Reserved space is the margin plus the band: a half-inch top margin and a 0.3-inch header
    // reserve 0.8 inches at the top for the text preview.
    m_rtfPreview->ReservedTop().SetAsInches(
        PgPreview1->Margins().TopMargin().AsInches() + PgPreview1->Header().Height(pgInches));
    m_rtfPreview->ReservedBottom().SetAsInches(
        PgPreview1->Margins().BottomMargin().AsInches() + PgPreview1->Footer().Height(pgInches));
}

void TPrintPreviewForm::ApplyMargins(const TMarginsMm &margins)
{
    PgPreview1->BeginUpdate();
    // The guard ends the update even if applying throws, so the preview is never left frozen.
    const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
    margins.ApplyTo(*PgPreview1);
    setReserved();
}

void TPrintPreviewForm::Prepare(const Source &source)
{
    const QString title = DocumentTitle(source.fileName);
    PgPreview1->PgPrinter().SetTitle(title);
    lblDocTitle->setText(title + QStringLiteral(" Preview"));

    {
        // The document's own page. The orientation handler would rebuild, which the
        // rebuild below does once for everything.
        const QSignalBlocker block(PgPreview1);
        // Blocking the preview's signals also keeps PgPreview1OrientationChanged() from
        // repaginating here.
        PgPreview1->ApplyPageSetup(source.setup);
    }
    {
        PgPreview1->BeginUpdate();
        const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
        // The texts typed for this document, or none: another document's stay with it.
        source.bands.value_or(m_emptyBands).ApplyTo(PgPreview1->Header(), PgPreview1->Footer());
        setReserved();
    }
    // Runs only after the setup and bands are in place, so pagination and reserved space use them.
    PaginateForPreview();
    PgPreview1->FirstPage();
    PgPreview1->FitWholePage();
    // Called directly, because the page moves above may not change the number the label shows.
    PgPreview1PageChanged();
}

int TPrintPreviewForm::Open(const Source &source)
{
    Prepare(source);
    setWindowState(windowState() | Qt::WindowMaximized);
    const int result = exec();
    // Runs after exec() returns, whether the window was accepted or rejected, so the pages are not
    // kept while the window is hidden.
    ReleasePages();
    return result;
}

void TPrintPreviewForm::ReleasePages()
{
    PgPreview1->Clear();
}

void TPrintPreviewForm::PaginateForPreview()
{
    // With no paginator set, this does nothing and the preview keeps its pages.
    if (m_paginator) m_paginator();
}

void TPrintPreviewForm::Rebuild(QTextDocument &document, TFormatRange &range, int &lastPage)
{
    // A rebuild started while one is running returns at once, leaving lastPage unchanged.
    if (m_rebuilding) return;
    m_rebuilding = true;
    ++m_rebuilds;
    // Remembers the page in view so it can be restored after pagination.
    lastPage = PgPreview1->CurrentPage();
    PgPreview1->BeginUpdate();
    // The bracket closes also when the build fails, so the controls are never left frozen.
    const auto closer = qScopeGuard([this] {
        PgPreview1->EndUpdate();
        m_rebuilding = false;
    });
    // The pictures fill the printer's printable area, so the printer is asked first.
    PgPreview1->ReadPrinterMetrics();
    PgPreview1->PageList().SetDocumentBands(
        TDocumentPageSetup::of(document), document.defaultFont());
    m_builder->PaginateInto(document, range, PgPreview1->PageList());
    // Clamped to the new count: page 7 of a document that now has 5 pages becomes page 5.
    if (PgPreview1->PageCount() < lastPage) lastPage = PgPreview1->PageCount();
    PgPreview1->FirstPage();
    PgPreview1->SetCurrentPage(lastPage);
}

void TPrintPreviewForm::PgPreview1PageChanged()
{
    Label3->setText(PageLabel(PgPreview1->CurrentPage(), PgPreview1->PageCount()));
}

void TPrintPreviewForm::prepareJob()
{
    TPgPrinter &printer = PgPreview1->PgPrinter();
    // The copies and colour are read from the controls just before each job, because the handlers
    // below reset the colour to full colour.
    printer.SetPrintCopies(NumSpinEdit1->value());
    printer.SetPrintColor(chkBW->isChecked() ? pgMonochrome : pgColor);
}

bool TPrintPreviewForm::reportJob(const TResult &result)
{
    // Shows a message only for a failure that has a reason; a failure with an empty reason stays
    // silent but still returns false.
    if (!result && !result.reason().isEmpty()) TMessageBox::error(this, result.reason());
    return result.ok();
}

void TPrintPreviewForm::StyledButton3Click()
{
    prepareJob();
    reportJob(PgPreview1->Print());
}

void TPrintPreviewForm::btnPrintPageClick()
{
    prepareJob();
    reportJob(PgPreview1->PrintCurrentPage());
}

void TPrintPreviewForm::StyledButton1Click()
{
    const int count = PgPreview1->PageCount();
    TInputBox::Request request;
    request.title = QStringLiteral("Print Range");
    request.prompt = QStringLiteral("Print From Page 1 to Page %1").arg(count);
    request.text = QStringLiteral("1-%1").arg(count);
    // A cancelled input box prints nothing.
    if (!TInputBox::run(this, request)) return;
    // Parsed against the page count: with 12 pages the box starts as "1-12", and Parse() is given
    // 12 as the limit.
    const TPrintRange range = TPrintRange::Parse(request.text, count);
    if (!range.valid) {
        TMessageBox::information(this, QStringLiteral("Invalid Range"));
        return;
    }
    if (TMessageBox::show(this, TMessageBox::Kind::Confirmation, range.Confirmation(count),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    prepareJob();
    // The done message appears only when the job reports success.
    if (reportJob(PgPreview1->PrintRange(range.first, range.last)))
        TMessageBox::information(this, range.Done());
}

void TPrintPreviewForm::btnMarginsClick()
{
    m_marginsForm->SetValues(TMarginsMm::FromPreview(*PgPreview1));
    m_marginsForm->SetPaper(PaperPageSize(PgPreview1->PaperSize(), PgPreview1->Orientation()));
    // Centred on this window's parent when it has one, otherwise on this window itself.
    m_marginsForm->CentreOn(parentWidget() ? parentWidget() : this);
    if (m_marginsForm->exec() != QDialog::Accepted) return;
    // Hidden before the margins are applied, so the dialog is gone while the preview recomputes.
    m_marginsForm->hide();
    const TMarginsMm values = m_marginsForm->Values();
    ApplyMargins(values);
    // Listeners get the new margins and the page setup they produced.
    emit MarginsApplied(values, PgPreview1->PageSetup());
    PgPreview1->BeginUpdate();
    const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
    // Repagination runs inside its own update bracket, so the thumbnails and other followers
    // rebuild once, at its end.
    PaginateForPreview();
}

void TPrintPreviewForm::btnHeaderClick()
{
    m_headerFooterForm->LoadFrom(*PgPreview1);
    m_headerFooterForm->CentreOn(parentWidget() ? parentWidget() : this);
    if (m_headerFooterForm->exec() != QDialog::Accepted) return;
    m_headerFooterForm->hide();
    {
        PgPreview1->BeginUpdate();
        const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
        // The band texts are applied in their own bracket, so BandsApplied reports the final
        // settings before repagination starts.
        m_headerFooterForm->ApplyTo(*PgPreview1);
    }
    emit BandsApplied(TPgBandSettings::Of(PgPreview1->Header(), PgPreview1->Footer()));
    PgPreview1->BeginUpdate();
    const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
    PaginateForPreview();
}

// Connected to activated, so only a pick by the user gets here; setting the index in code does
// not.
void TPrintPreviewForm::ComboBox2Change(int)
{
    applyQuality(false);
    // Full colour is set here; prepareJob() applies the B & W choice just before a job.
    PgPreview1->PgPrinter().SetPrintColor(pgColor);
}

void TPrintPreviewForm::NumSpinEdit1Change(int value)
{
    PgPreview1->PgPrinter().SetPrintCopies(value);
    PgPreview1->PgPrinter().SetPrintColor(pgColor);
}

void TPrintPreviewForm::PgPropertyComboBox1Change()
{
    TPgPrinter &printer = PgPreview1->PgPrinter();
    applyQuality(false);
    // A new printer takes over the preview's paper size and orientation and the copies and quality
    // shown in the controls.
    printer.SetPaperSize(PgPreview1->PaperSize());
    printer.SetOrientation(PgPreview1->Orientation());
    printer.SetPrintCopies(NumSpinEdit1->value());
    printer.SetPrintColor(pgColor);
}

void TPrintPreviewForm::PgPropertyComboBox2Change()
{
    // A new paper type changes the page size, so the document is paginated again and the whole
    // page refitted.
    PaginateForPreview();
    PgPreview1->FitWholePage();
    PgPreview1->setFocus();
}

void TPrintPreviewForm::PgPreview1OrientationChanged()
{
    TPgPrinter &printer = PgPreview1->PgPrinter();
    // The printer the list shows becomes current again, unless it is so already.
    const int chosen = printer.Printers().indexOf(PgPropertyComboBox1->currentText());
    if (chosen >= 0 && chosen != printer.PrinterIndex()) printer.SetPrinterIndex(chosen);
    // True here, so "Default" quality becomes Draft.
    applyQuality(true);
    printer.SetPrintCopies(NumSpinEdit1->value());
    printer.SetPrintColor(pgColor);
    PaginateForPreview();
    PgPreview1->FitWholePage();
}

void TPrintPreviewForm::PgPreview1AfterPrint()
{
    TPgPrinter &printer = PgPreview1->PgPrinter();
    // The same settings as after an orientation change are restored after each print, without
    // repaginating.
    const int chosen = printer.Printers().indexOf(PgPropertyComboBox1->currentText());
    if (chosen >= 0 && chosen != printer.PrinterIndex()) printer.SetPrinterIndex(chosen);
    applyQuality(true);
    printer.SetPrintCopies(NumSpinEdit1->value());
    printer.SetPrintColor(pgColor);
}

void TPrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filters the whole application while the window is shown, and only until hideEvent() removes
    // it.
    qApp->installEventFilter(this);
    // Fitted again once the window has its final size; the current page stays.
    QTimer::singleShot(0, this, [this] { PgPreview1->FitWholePage(); });
}

void TPrintPreviewForm::hideEvent(QHideEvent *event)
{
    // Removed before the base handler, so no other window's events pass through this filter once
    // this one is hidden.
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TPrintPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the preview wherever the pointer is in this window.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *e = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = PgPreview1->verticalScrollBar();
        if (e->angleDelta().y() < 0) {
            if (bar->maximum() > 0 && bar->value() < bar->maximum() - WheelStep)
                bar->setValue(bar->value() + WheelStep);
        } else if (e->angleDelta().y() > 0) {
            // Scrolling up relies on QScrollBar clamping the value at its minimum.
            if (bar->maximum() > 0) bar->setValue(bar->value() - WheelStep);
        }
        // Consumed in every case, so combo boxes, spin boxes and the thumbnail strip in this
        // window never get the wheel themselves; it always goes to the preview.
        e->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
