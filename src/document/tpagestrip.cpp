// The document window's pages: the hidden page container and the thumbnail strip bound
// to it, live pagination, the paper-type menu, the page buttons, the settings file and
// the zoom bar.
#include "tpagestrip.h"

#include "tdocumenthost.h"
#include "tdocumentpagesetup.h"
#include "ticons.h"
#include "tmenustyle.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "tpgrtfpreview.h"
#include "tpgthumbnail.h"
#include "tpgthumbnails.h"
#include "trichedit.h"
#include "tsharedlook.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QStringList PaperTypes = { QStringLiteral("A4"), QStringLiteral("Letter"),
    QStringLiteral("Legal"), QStringLiteral("Envelope_09"), QStringLiteral("Envelope_10"),
    QStringLiteral("Envelope_DL"), QStringLiteral("Envelope_DL_Maxi") };

bool isEnvelope(const QString &paper)
{
    return paper.startsWith(QLatin1String("Envelope"));
}

constexpr double EnvelopeMarginMm = 3.0;

/// The pause in typing after which the pictures of pages not shown yet are rendered, and
/// the longest the window is busy with them at a time.
constexpr int IdlePauseMs = 500;
constexpr int IdleSliceMs = 15;

/// The background layout's first slice, which shows the first pages, and every later one.
/// A slice ends after the page that takes it past its time, so a slice always lays out
/// at least one page.
constexpr int FirstLayoutSliceMs = 40;
constexpr int LayoutSliceMs = 12;
/// How often the captions tell the growing page count, at most: each change repaints
/// the thumbnails in view.
constexpr int CaptionIntervalMs = 500;
const QString PageCaption = QStringLiteral("Page: #");

void setWindowColour(QWidget *w, const QColor &c)
{
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QToolButton *makeButton(const char *name, const char *hint, const QIcon &icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TPageStrip::TPageStrip(QWidget *window, TRichEditor *editor, TDocumentHost *host)
    : m_window(window)
    , m_editor(editor)
    , m_host(host)
    , m_pageBuilder(std::make_unique<TPageBuilder>())
    , m_firstSliceMs(FirstLayoutSliceMs)
    , m_sliceMs(LayoutSliceMs)
{
    // A rebuild renders no picture: the strip draws the pages it shows, and the rest are
    // rendered in slices once typing pauses.
    m_pageBuilder->SetDeferredRendering(true);
    m_idleRender = new QTimer(this);
    m_idleRender->setSingleShot(true);
    connect(m_idleRender, &QTimer::timeout, this, [this] {
        // The next rebuild, or the end of the background layout, starts it again.
        if (m_pageBuilder->EditedSinceBuild() || !LayoutComplete()) return;
        if (m_pageBuilder->RenderDeferred(IdleSliceMs)) m_idleRender->start(0);
    });
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setSingleShot(true);
    connect(m_layoutTimer, &QTimer::timeout, this, &TPageStrip::layoutSlice);
    // Typing or moving about pushes the rendering back until the next pause.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_idleRender->isActive()) m_idleRender->start(IdlePauseMs);
    });
    if (!m_host || !m_host->SharedSettings()) m_ownSettings.emplace(TEditorSettings::Path());

    PgPreview1 = new TPgPreview(window);
    PgPreview1->setObjectName(QStringLiteral("PgPreview1"));
    PgPreview1->hide();
    QPen silver(QColor(192, 192, 192));
    silver.setStyle(Qt::DotLine);
    PgPreview1->Margins().SetPen(silver);
    PgPreview1->Margins().SetPrinterMarginPen(silver);
    PgPreview1->Margins().SetVisible(true);
    PgPreview1->SetGutter(20);
    PgPreview1->SetPagesPerSheet(pgOnePage);
    PgPreview1->SetMinZoom(10);
    QFont band(QStringLiteral("Arial"));
    band.setPixelSize(16);
    for (int i = 0; i < 3; ++i) {
        PgPreview1->Header().Caption(i)->SetFont(band);
        PgPreview1->Footer().Caption(i)->SetFont(band);
    }

    m_rtfPreview = new TPgRtfPreview(this);
    QFont textFile(QStringLiteral("Arial"));
    textFile.setPixelSize(13);
    m_rtfPreview->SetTextFileFont(textFile);
    m_rtfPreview->SetPreview(PgPreview1);

    PgThumbnails1 = new TPgThumbnails(window);
    PgThumbnails1->setObjectName(QStringLiteral("PgThumbnails1"));
    PgThumbnails1->SetLayout(pgThumbVert);
    PgThumbnails1->SetPageCaptions(PageCaption);
    PgThumbnails1->SetThumbSize(14);
    PgThumbnails1->SetSelectedColor(QColor(0, 128, 192));
    PgThumbnails1->Shadow().SetWidth(4);
    PgThumbnails1->Shadow().SetColor(QColor(133, 133, 133));
    QFont caption(QStringLiteral("Arial"));
    caption.setPixelSize(13);
    PgThumbnails1->SetCaptionFont(caption);
    PgThumbnails1->SetColor(QColor(226, 226, 226));
    PgThumbnails1->setCursor(Qt::PointingHandCursor);
    PgThumbnails1->setToolTip(QStringLiteral("Print Preview - A4 Paper"));
    // Portrait pages fit the strip; landscape and wide papers scroll sideways rather than
    // lose their right-hand part.
    PgThumbnails1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PgThumbnails1->SetPreview(PgPreview1);

    m_zoomBar = new TSharedLook::Control<QSlider>(Qt::Vertical, window);
    m_zoomBar->setObjectName(QStringLiteral("ZoomBar"));
    m_zoomBar->setRange(50, 200);
    {
        const QSignalBlocker block(m_zoomBar);
        m_zoomBar->setValue(50);
    }
    m_zoomBar->setTickInterval(5);
    m_zoomBar->setTickPosition(QSlider::TicksBothSides);
    m_zoomBar->setToolTip(QStringLiteral("Document Zoom"));
    m_zoomBar->setInvertedAppearance(true); // the smallest zoom at the top, as track bars run
    Label1 = new QLabel(QStringLiteral("100 %"), window);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);

    Image4 = makeButton(
        "Image4", "Change Paper Type", TIcons::glyph(QStringLiteral("\u25AF")), window);
    for (const auto &[name, hint, drawing] :
        { std::tuple { "btnStartPage", "First Page", TIcons::Drawing::FirstPage },
            { "btnPriorPage", "Previous Page", TIcons::Drawing::PriorPage },
            { "btnNextPage", "Next Page", TIcons::Drawing::NextPage },
            { "btnEndPage", "Last Page", TIcons::Drawing::LastPage } }) {
        QToolButton *b = makeButton(name, hint, TIcons::drawn(drawing), window);
        b->setIconSize(QSize(18, 18));
        m_pageButtons << b;
    }
    buildPaperMenu();
}

TPageStrip::~TPageStrip()
{
    if (m_zoomUncommitted) commitZoom();
    // Without a frame the window's own settings are written when it goes, as a frame
    // writes its shared ones at exit.
    if (m_ownSettings) m_ownSettings->Save();
}

void TPageStrip::buildPaperMenu()
{
    PopupMenu4 = new QMenu(m_window);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    auto *papers = new QActionGroup(PopupMenu4);
    for (const QString &paper : PaperTypes) {
        if (paper == QLatin1String("Envelope_09")) PopupMenu4->addSeparator();
        QAction *a = PopupMenu4->addAction(paper);
        a->setObjectName(paper);
        a->setCheckable(true);
        a->setChecked(paper == m_paperType);
        papers->addAction(a);
        connect(a, &QAction::triggered, this, [this, paper] { SelectPaperType(paper); });
    }
    PopupMenu4->addSeparator();
    auto *orientations = new QActionGroup(PopupMenu4);
    for (const QString &o : { QStringLiteral("Portrait"), QStringLiteral("Landscape") }) {
        QAction *a = PopupMenu4->addAction(o);
        a->setObjectName(o);
        a->setCheckable(true);
        a->setChecked(o == m_orientation);
        orientations->addAction(a);
        connect(a, &QAction::triggered, this, [this, o] { SelectOrientation(o); });
    }
    TMenuStyle::Apply(PopupMenu4);
}

void TPageStrip::SetUp(const Panels &panels)
{
    m_panels = panels;
    connect(m_zoomBar, &QSlider::valueChanged, this, &TPageStrip::ZoomBarChange);
    connect(m_zoomBar, &QSlider::sliderReleased, this, [this] {
        if (m_zoomUncommitted) commitZoom();
    });
    connect(m_pageButtons.at(0), &QToolButton::clicked, this, &TPageStrip::btnStartPageClick);
    connect(m_pageButtons.at(1), &QToolButton::clicked, this, &TPageStrip::btnPriorPageClick);
    connect(m_pageButtons.at(2), &QToolButton::clicked, this, &TPageStrip::btnNextPageClick);
    connect(m_pageButtons.at(3), &QToolButton::clicked, this, &TPageStrip::btnEndPageClick);
    connect(Image4, &QToolButton::pressed, this,
        [this] { PopupMenu4->popup(Image4->mapToGlobal(QPoint(0, Image4->height()))); });
    if (QWidget *side = m_panels.side) {
        side->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(side, &QWidget::customContextMenuRequested, this,
            [this, side](const QPoint &pos) { PopupMenu4->popup(side->mapToGlobal(pos)); });
    }
    connect(PgPreview1, &TPgPreview::OnPageChanged, this, &TPageStrip::PgPreview1PageChanged);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TPageStrip::FollowCaret);

    for (QWidget *w : { m_panels.side, m_panels.top, m_panels.right, m_panels.centre,
             static_cast<QWidget *>(m_zoomBar), static_cast<QWidget *>(Label1) }) {
        if (w) w->installEventFilter(this);
    }
    PgThumbnails1->installEventFilter(this);
    PgThumbnails1->viewport()->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    m_window->installEventFilter(this);
    if (QSplitter *splitter = m_panels.splitter) {
        connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] {
            const QList<int> sizes = splitter->sizes();
            const int right = sizes.value(1);
            const bool maximized = m_host && m_host->IsFrameMaximized();
            if (!maximized || right >= m_window->width() / 3) {
                // Refused: the panel keeps its width.
                const int total = sizes.value(0) + right;
                const QSignalBlocker block(splitter);
                splitter->setSizes({ total - m_previousRightWidth, m_previousRightWidth });
                return;
            }
            m_previousRightWidth = right;
            if (m_panels.side && right == 90)
                m_panels.side->setFixedWidth(250);
            else if (m_panels.side && right > 250)
                m_panels.side->setFixedWidth(right); // keeps the editor centred
        });
    }

    loadSettings();
}

TSharedSettings &TPageStrip::Settings()
{
    if (m_host) {
        if (TSharedSettings *shared = m_host->SharedSettings()) return *shared;
    }
    if (!m_ownSettings) m_ownSettings.emplace(TEditorSettings::Path());
    return *m_ownSettings;
}

void TPageStrip::Repaginate()
{
    if (m_repaginating) return;
    m_layoutTimer->stop();
    rebuild();
    FollowCaret();
    reportProgress();
    m_editor->layoutPacer().setHeld(false);
    m_idleRender->start(IdlePauseMs);
    emit Repaginated();
}

void TPageStrip::RepaginateInBackground()
{
    if (m_repaginating) return;
    // The pages come first; the editor lays out what it does not show when they are done.
    m_editor->layoutPacer().setHeld(true);
    rebuild(m_firstSliceMs);
    if (LayoutComplete()) {
        Repaginate(); // nothing left: the same ending as a whole rebuild
        return;
    }
    FollowCaret();
    reportProgress();
    m_layoutTimer->start(0);
}

void TPageStrip::DocumentReplaced(int sharedBeginning)
{
    m_pageBuilder->ReplaceDocument(m_editor->document(), sharedBeginning);
    // Its first pages are on screen: the rest is laid out in the background from the
    // first page that changed, and nothing of it now, in the event that replaced it.
    m_editor->layoutPacer().setHeld(true);
    reportProgress();
    m_layoutTimer->start(0);
}

bool TPageStrip::LayoutComplete() const
{
    // While a long document is read, the pages are those of its beginning; once it is
    // read, they are another document's until the next rebuild.
    return m_pageBuilder->Complete() && !m_layoutTimer->isActive() && !m_editor->Loading()
        && m_startsDocument == m_editor->document();
}

void TPageStrip::CompleteLayout()
{
    m_editor->FinishLoading();
    if (LayoutComplete()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Repaginate();
}

void TPageStrip::layoutSlice()
{
    if (m_repaginating) {
        m_layoutTimer->start(0);
        return;
    }
    rebuild(m_sliceMs);
    FollowCaret();
    reportProgress();
    if (!m_pageBuilder->Complete()) {
        m_layoutTimer->start(0);
        return;
    }
    m_editor->layoutPacer().setHeld(false);
    m_idleRender->start(IdlePauseMs);
    emit Repaginated();
}

void TPageStrip::reportProgress()
{
    const int pages = PgPreview1->PageCount();
    const bool complete = LayoutComplete();
    if (complete) {
        m_captionsShownAt = -1;
        if (PgThumbnails1->PageCaptions() != PageCaption)
            PgThumbnails1->SetPageCaptions(PageCaption);
    } else {
        if (!m_captionClock.isValid()) m_captionClock.start();
        const qint64 now = m_captionClock.elapsed();
        if (m_captionsShownAt < 0 || now - m_captionsShownAt >= CaptionIntervalMs) {
            m_captionsShownAt = now;
            PgThumbnails1->SetPageCaptions(QStringLiteral("Page: # of %1+").arg(pages));
        }
    }
    emit LayoutProgress(pages, complete);
}

void TPageStrip::rebuild(int budgetMs)
{
    QTextDocument *document = m_editor->document();
    if (document != m_startsDocument) {
        // Until the next rebuild the pages after an edit begin where their text moved, so
        // that the caret's page is found right in between. A loaded document is another
        // one, and rebuilt at once.
        disconnect(m_startsConnection);
        m_startsDocument = document;
        m_startsConnection = connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (m_repaginating || added == removed) return;
                for (int &start : m_pageStarts) {
                    if (start > position) start = std::max(position, start + added - removed);
                }
            });
    }
    m_repaginating = true;
    m_rememberedPage = PgPreview1->CurrentPage();
    m_pageStarts.clear();
    PgPreview1->BeginUpdate();
    // The bracket closes also when the rebuild fails, so the strip is never left frozen.
    const auto closer = qScopeGuard([this] {
        PgPreview1->EndUpdate();
        m_repaginating = false;
    });
    // The pictures fill the printer's printable area, so the printer is asked first.
    PgPreview1->ReadPrinterMetrics();
    PgPreview1->PageList().SetDocumentBands(
        TDocumentPageSetup::of(*document), document->defaultFont());
    m_pageStarts = m_pageBuilder->PaginateInto(
        *m_editor->document(), m_editor->formatRange(), PgPreview1->PageList(), budgetMs);
    m_editor->SetPageRect(m_pageBuilder->LayoutRect());
    const int remembered = std::min(m_rememberedPage, PgPreview1->PageCount());
    PgPreview1->FirstPage();
    PgPreview1->SetCurrentPage(remembered);
}

void TPageStrip::FollowCaret()
{
    if (m_repaginating || m_paperChanging || m_pageStarts.isEmpty()) return;
    const int position = m_editor->textCursor().position();
    // Entry i is where page i + 1 begins: the caret's page is the last that begins at or
    // before it.
    const int page = int(std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), position)
        - m_pageStarts.begin());
    if (page < 1 || page == PgPreview1->CurrentPage()) return;
    m_followingCaret = true;
    const auto done = qScopeGuard([this] { m_followingCaret = false; });
    PgPreview1->SetCurrentPage(page);
}

void TPageStrip::EditorKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Space:
    case Qt::Key_Tab:
        break;
    default:
        return;
    }
    if (PgThumbnails1->isHidden() || m_rebuildingAfterTyping) return;
    // The background layout takes the edit on from its page in its next slice.
    if (m_layoutTimer->isActive()) return;
    // Key-ups arriving during the rebuild are not heard (RebuildingAfterTyping()), also
    // when the rebuild fails.
    m_rebuildingAfterTyping = true;
    const auto reattach = qScopeGuard([this] {
        m_followThumbnails = true;
        m_rebuildingAfterTyping = false;
    });
    m_followThumbnails = false;
    Repaginate();
}

void TPageStrip::PgPreview1PageChanged()
{
    // A page change that follows the caret does not move it back to the page's start.
    if (m_repaginating || m_followingCaret || !m_followThumbnails || PgPreview1->PageCount() <= 1)
        return;
    const int a = m_pageStarts.value(PgPreview1->CurrentPage() - 1, 1);
    if (m_paperChanging) return;
    m_editor->SetSelStart(a);
    m_editor->SetSelLength(1);
    m_editor->ensureCursorVisible();
    m_editor->ScrollLines(m_editor->CaretLine() - m_editor->FirstVisibleLine());
    const int remaining = m_editor->CaretLine() - m_editor->FirstVisibleLine();
    if (remaining != 0) m_editor->ScrollLines(remaining - 1);
    m_editor->setFocus();
}

void TPageStrip::btnStartPageClick()
{
    QTextCursor c = m_editor->textCursor();
    c.movePosition(QTextCursor::Start);
    m_editor->setTextCursor(c);
    m_editor->ensureCursorVisible();
    PgPreview1->FirstPage();
}

void TPageStrip::btnPriorPageClick()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(m_editor, &press);
}

void TPageStrip::btnNextPageClick()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(m_editor, &press);
}

void TPageStrip::btnEndPageClick()
{
    QTextCursor c = m_editor->textCursor();
    c.movePosition(QTextCursor::End);
    m_editor->setTextCursor(c);
    m_editor->ensureCursorVisible();
    PgPreview1->LastPage();
}

void TPageStrip::checkPaperAction(const QString &name)
{
    if (QAction *a = PopupMenu4->findChild<QAction *>(name)) a->setChecked(true);
}

void TPageStrip::beginPaperChange()
{
    m_paperChanging = true;
    PgPreview1->BeginUpdate();
}

void TPageStrip::endPaperChange()
{
    PgPreview1->EndUpdate();
    m_paperChanging = false;
    m_followThumbnails = true;
}

TPageSetup TPageStrip::defaults()
{
    const TEditorSettings &v = Settings().Values();
    TPageSetup setup;
    setup.leftMm = v.LeftMarginMm;
    setup.topMm = v.TopMarginMm;
    setup.rightMm = v.RightMarginMm;
    setup.bottomMm = v.BottomMarginMm;
    setup.headerMm = v.HeaderMarginMm;
    setup.footerMm = v.FooterMarginMm;
    return setup;
}

void TPageStrip::ApplyDocumentPage()
{
    m_applyingDocumentPage = true;
    const auto done = qScopeGuard([this] { m_applyingDocumentPage = false; });
    applySetup(TPageSetup::ForDocument(TDocumentPageSetup::of(*m_editor->document()), defaults()));
}

TPageSetup TPageStrip::DocumentSetup() const
{
    return PgPreview1->PageSetup();
}

void TPageStrip::SetDocumentSetup(const TPageSetup &setup)
{
    changeSetup(setup);
}

void TPageStrip::applySetup(const TPageSetup &setup)
{
    PgPreview1->BeginUpdate();
    const auto closer = qScopeGuard([this] { PgPreview1->EndUpdate(); });
    PgPreview1->ApplyPageSetup(setup);
    setReserved(setup.topMm + setup.headerMm, setup.bottomMm + setup.footerMm);
    m_paperType = setup.paper == TPgPaperSize::Custom ? QString() : PaperSizeName(setup.paper);
    m_orientation = setup.orientation == pgLandscape ? QStringLiteral("Landscape")
                                                     : QStringLiteral("Portrait");
    // A paper the menu does not list shows no paper checked.
    for (QAction *a : PopupMenu4->actions()) {
        if (PaperTypes.contains(a->objectName())) a->setChecked(a->objectName() == m_paperType);
    }
    checkPaperAction(m_orientation);
    PgThumbnails1->setToolTip(
        QStringLiteral("Print Preview - %1 Paper")
            .arg(m_paperType.isEmpty() ? QStringLiteral("Custom") : m_paperType));
}

void TPageStrip::changeSetup(const TPageSetup &setup)
{
    beginPaperChange();
    // The bracket closes also when the change fails.
    const auto closer = qScopeGuard([this] { endPaperChange(); });
    applySetup(setup);
    recordDocumentPage();
    m_followThumbnails = false;
    Repaginate();
}

void TPageStrip::recordDocumentPage()
{
    if (m_applyingDocumentPage) return;
    QTextDocument &document = *m_editor->document();
    const TDocumentPageSetup before = TDocumentPageSetup::of(document);
    TDocumentPageSetup page = before;
    PgPreview1->PageSetup().WriteTo(page);
    if (page == before) return;
    TDocumentPageSetup::set(document, page);
    document.setModified(true); // the page is saved with the document
}

void TPageStrip::SelectPaperType(const QString &caption)
{
    if (!PaperTypes.contains(caption) || caption == m_paperType) {
        checkPaperAction(m_paperType);
        return;
    }
    TPageSetup setup = PgPreview1->PageSetup();
    setup.paper = PaperSizeFromName(caption);
    setup.customSize = TPgPageSize();
    if (!isEnvelope(caption)) {
        // Leaving the envelope margins: back to the settings' geometry.
        if (qAbs(setup.leftMm - EnvelopeMarginMm) < 1e-6) {
            const TPageSetup d = defaults();
            setup.leftMm = d.leftMm;
            setup.topMm = d.topMm;
            setup.rightMm = d.rightMm;
            setup.bottomMm = d.bottomMm;
            setup.headerMm = d.headerMm;
            setup.footerMm = d.footerMm;
        }
    } else {
        if (setup.leftMm > EnvelopeMarginMm) {
            setup.leftMm = setup.topMm = setup.rightMm = setup.bottomMm = EnvelopeMarginMm;
            setup.headerMm = setup.footerMm = EnvelopeMarginMm;
        }
        setup.orientation = pgLandscape;
    }
    changeSetup(setup);
}

void TPageStrip::SelectOrientation(const QString &caption)
{
    if (caption == m_orientation
        || (caption != QLatin1String("Portrait") && caption != QLatin1String("Landscape"))) {
        checkPaperAction(m_orientation);
        return;
    }
    TPageSetup setup = PgPreview1->PageSetup();
    setup.orientation = caption == QLatin1String("Landscape") ? pgLandscape : pgPortrait;
    changeSetup(setup);
}

void TPageStrip::ApplyZoom(int position)
{
    const TZoomStep step = ZoomForPosition(position);
    if (!step.applies) return;
    m_editor->SetZoom(step.numerator, step.denominator);
    emit ZoomApplied(step.status);
    Label1->setText(step.label);
}

void TPageStrip::ZoomBarChange(int position)
{
    ApplyZoom(position);
    m_zoomPosition = position;
    m_zoomBar->setToolTip(QStringLiteral("Document Zoom - %1").arg(position));
    if (m_zoomBar->isSliderDown())
        m_zoomUncommitted = true;
    else
        commitZoom();
    emit ZoomBarChanged();
}

void TPageStrip::commitZoom()
{
    m_zoomUncommitted = false;
    TSharedSettings &shared = Settings();
    TEditorSettings s = shared.Values();
    s.Zoom = m_zoomBar->value();
    shared.Commit(s);
}

void TPageStrip::loadSettings()
{
    const TEditorSettings s = Settings().Values();

    const QColor colour = TEditorSettings::ToColor(s.EditorColour);
    setWindowColour(m_editor, colour);
    setWindowColour(m_panels.editorTop, colour);

    QFont font(s.DefaultFontName);
    font.setPointSize(s.DefaultFontSize);
    m_editor->setFont(font);
    // The editor's font as it resolves against the program's: the text takes the program's
    // smoothing (font options) with it.
    m_editor->SetDocumentFont(m_editor->font());

    m_zoomBar->setValue(s.Zoom); // the bar clamps to 50..200 and reports a change
    m_zoomPosition = m_zoomBar->value();
    ApplyZoom(m_zoomPosition);

    ApplyDocumentPage();
}

void TPageStrip::setReserved(double topMm, double bottomMm)
{
    m_rtfPreview->ReservedTop().SetAsMillimeters(topMm);
    m_rtfPreview->ReservedBottom().SetAsMillimeters(bottomMm);
}

void TPageStrip::SetEditorColour(const QColor &colour)
{
    setWindowColour(m_editor, colour);
    setWindowColour(m_panels.editorTop, colour);
    TSharedSettings &shared = Settings();
    TEditorSettings s = shared.Values();
    // A system colour stays a system colour while the editor shows it.
    if (colour != TEditorSettings::ToColor(s.EditorColour)) {
        s.EditorColour = TEditorSettings::FromColor(colour);
        shared.Commit(s);
    }
}

bool TPageStrip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == m_editor->viewport() || watched == m_panels.right
            || watched == m_panels.centre)
            m_followThumbnails = false;
        else if (watched != m_window)
            m_followThumbnails = true;
        break;
    case QEvent::Wheel:
        if (watched == PgThumbnails1->viewport()) {
            if (m_inWheel) return true;
            m_inWheel = true;
            auto *e = static_cast<QWheelEvent *>(event);
            QScrollBar *bar = PgThumbnails1->verticalScrollBar();
            if (e->angleDelta().y() < 0) {
                if (bar->value() < bar->maximum() - 40)
                    bar->setValue(bar->value() + 40);
                else
                    bar->setValue(bar->maximum());
            } else if (e->angleDelta().y() > 0) {
                bar->setValue(bar->value() - 40);
            }
            m_inWheel = false;
            e->accept();
            return true;
        }
        break;
    case QEvent::Resize:
        if (watched == m_window && m_host && !m_host->IsFrameMaximized()) {
            if (m_panels.side) m_panels.side->setFixedWidth(250);
            if (QSplitter *splitter = m_panels.splitter) {
                const QList<int> sizes = splitter->sizes();
                const int total = sizes.value(0) + sizes.value(1);
                if (total > 90) {
                    splitter->setSizes({ total - 90, 90 });
                    m_previousRightWidth = 90;
                }
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
