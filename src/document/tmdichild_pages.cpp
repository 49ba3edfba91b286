// The document window's pages: the hidden page container and the thumbnail strip bound
// to it, live pagination, the paper-type menu, the page buttons, the settings file and
// the zoom bar.
#include "tmdichild.h"

#include "tdocumenthost.h"
#include "tpagebuilder.h"
#include "tpgpreview.h"
#include "tpgthumbnail.h"
#include "tpgthumbnails.h"
#include "trichedit.h"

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
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Paper names in menu order. A separator goes in before Envelope_09, and SelectPaperType ignores
// any name not in this list.
const QStringList PaperTypes = { QStringLiteral("A4"), QStringLiteral("Letter"),
    QStringLiteral("Legal"), QStringLiteral("Envelope_09"), QStringLiteral("Envelope_10"),
    QStringLiteral("Envelope_DL"), QStringLiteral("Envelope_DL_Maxi") };

// A prefix test, so every Envelope_ name counts as an envelope.
bool isEnvelope(const QString &paper)
{
    return paper.startsWith(QLatin1String("Envelope"));
}

// The margin, in millimetres, given to all four sides and to the header and footer of an envelope.
// It is also how SelectPaperType tells that the envelope geometry is still in place.
constexpr double EnvelopeMarginMm = 3.0;

// Sets both Window and Base, because the panels paint with Window and a text editor paints its
// text area with Base. A null widget is ignored, since the findChild lookups passed in may find
// nothing.
void setWindowColour(QWidget *w, const QColor &c)
{
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// Routes the events the pages need (pointer over the panels, wheel over the strip, the
// window's size) to the window.
class TPagesEventFilter : public QObject {
public:
    // Parented to the window, so it is destroyed with it. Whatever pagesEvent returns decides
    // whether the event stops there.
    TPagesEventFilter(TMDIChild *window)
        : QObject(window)
        , m_window(window)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_window->pagesEvent(watched, event);
    }

private:
    TMDIChild *m_window;
};

// The preview stays hidden. It holds the laid-out pages, which the thumbnail strip draws through
// SetPreview. Each of the three header and three footer captions gets 16-pixel Arial.
QWidget *TMDIChild::buildPageStrip(QWidget *left)
{
    PgPreview1 = new TPgPreview(this);
    PgPreview1->setObjectName(QStringLiteral("PgPreview1"));
    PgPreview1->hide();
    QPen silver(QColor(192, 192, 192));
    silver.setStyle(Qt::DotLine);
    PgPreview1->Margins().SetPen(silver);
    PgPreview1->Margins().SetPrinterMarginPen(silver);
    PgPreview1->SetGutter(20);
    PgPreview1->SetPagesPerSheet(pgOnePage);
    PgPreview1->SetMinZoom(10);
    QFont band(QStringLiteral("Arial"));
    band.setPixelSize(16);
    for (int i = 0; i < 3; ++i) {
        PgPreview1->Header().Caption(i)->SetFont(band);
        PgPreview1->Footer().Caption(i)->SetFont(band);
    }

    PgThumbnails1 = new TPgThumbnails(left);
    PgThumbnails1->setObjectName(QStringLiteral("PgThumbnails1"));
    PgThumbnails1->SetLayout(pgThumbVert);
    PgThumbnails1->SetPageCaptions(QStringLiteral("Page: #"));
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
    return PgThumbnails1;
}

// Looks up the zoom bar, label and page buttons by object name. ZoomBar and Label1 are used
// without a null check, so they must exist already.
void TMDIChild::setUpPages()
{
    m_pageBuilder = std::make_unique<TPageBuilder>(Editor);

    ZoomBar = findChild<QSlider *>(QStringLiteral("ZoomBar"));
    ZoomBar->setRange(50, 200);
    {
        // The first value is set with signals blocked, so ZoomBarChange does not run before the
        // settings are loaded.
        const QSignalBlocker block(ZoomBar);
        ZoomBar->setValue(50);
    }
    ZoomBar->setTickInterval(5);
    ZoomBar->setTickPosition(QSlider::TicksBothSides);
    ZoomBar->setToolTip(QStringLiteral("Document Zoom"));
    ZoomBar->setInvertedAppearance(true); // the smallest zoom at the top, as track bars run
    connect(ZoomBar, &QSlider::valueChanged, this, &TMDIChild::ZoomBarChange);
    Label1 = findChild<QLabel *>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("100 %"));

    const auto button
        = [this](const char *name) { return findChild<QToolButton *>(QString::fromLatin1(name)); };
    connect(button("btnStartPage"), &QToolButton::clicked, this, &TMDIChild::btnStartPageClick);
    connect(button("btnPriorPage"), &QToolButton::clicked, this, &TMDIChild::btnPriorPageClick);
    connect(button("btnNextPage"), &QToolButton::clicked, this, &TMDIChild::btnNextPageClick);
    connect(button("btnEndPage"), &QToolButton::clicked, this, &TMDIChild::btnEndPageClick);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    // The action groups make paper and orientation each a single choice. Object names equal the
    // captions, so checkPaperAction can find an action by its name.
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
    if (QToolButton *image4 = button("Image4")) {
        connect(image4, &QToolButton::pressed, this, [this, image4] {
            PopupMenu4->popup(image4->mapToGlobal(QPoint(0, image4->height())));
        });
    }
    if (QWidget *panel1 = findChild<QWidget *>(QStringLiteral("Panel1"))) {
        panel1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(panel1, &QWidget::customContextMenuRequested, this,
            [this, panel1](const QPoint &pos) { PopupMenu4->popup(panel1->mapToGlobal(pos)); });
    }

    // The connection is stored so repaginateAfterTyping can cut it off and restore it.
    m_keyUpConnection = connect(Editor, &TRichEditor::KeyUp, this, &TMDIChild::EditorKeyUp);
    connect(PgPreview1, &TPgPreview::OnPageChanged, this, &TMDIChild::PgPreview1PageChanged);

    auto *filter = new TPagesEventFilter(this);
    m_pagesFilter = filter;
    // The filter watches the panels for pointer entry, the thumbnails' viewport for the wheel
    // (scroll areas get wheel events there), the editor's viewport, and the window itself for
    // resizing.
    for (const char *name : { "Panel1", "Panel2", "Panel4", "Panel5", "ZoomBar", "Label1" }) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->installEventFilter(filter);
    }
    PgThumbnails1->installEventFilter(filter);
    PgThumbnails1->viewport()->installEventFilter(filter);
    Editor->viewport()->installEventFilter(filter);
    installEventFilter(filter);
    connect(PageSplitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = PageSplitter1->sizes();
        const int right = sizes.value(1);
        QWidget *panel1 = findChild<QWidget *>(QStringLiteral("Panel1"));
        const bool maximized = m_host && m_host->IsFrameMaximized();
        // A drag is accepted only in a maximized frame with the right pane under a third of the
        // width. Otherwise the old width comes back and the total is kept: a total of 1100 with a
        // previous width of 90 gives {1010, 90}.
        if (!maximized || right >= width() / 3) {
            // Refused: the panel keeps its width.
            const int total = sizes.value(0) + right;
            const QSignalBlocker block(PageSplitter1);
            PageSplitter1->setSizes({ total - m_previousRightWidth, m_previousRightWidth });
            return;
        }
        m_previousRightWidth = right;
        // At 90 the left panel returns to 250. Above 250 it matches the right pane, e.g. 300 and
        // 300, so the editor stays centred. A width between 91 and 250 leaves the left panel as it
        // is.
        if (panel1 && right == 90)
            panel1->setFixedWidth(250);
        else if (panel1 && right > 250)
            panel1->setFixedWidth(right); // keeps the editor centred
    });

    // Called last, because it uses the zoom bar, the label and the preview set up above.
    LoadSettings();
}

// With a host that has shared settings, all its windows read and write one object; otherwise this
// window's own copy is used.
TEditorSettings &TMDIChild::Settings()
{
    if (m_host) {
        if (TEditorSettings *shared = m_host->SharedSettings()) return *shared;
    }
    return m_ownSettings;
}

// The re-entry guard keeps a rebuild from starting inside another. The Closer destructor ends the
// preview's update and clears the flag even if PaginateInto throws.
void TMDIChild::Repaginate()
{
    if (m_repaginating || !PgPreview1 || !m_pageBuilder) return;
    m_repaginating = true;
    m_rememberedPage = PgPreview1->CurrentPage();
    PageStarts.clear();
    PgPreview1->BeginUpdate();
    // The bracket closes also when the rebuild fails, so the strip is never left frozen.
    struct Closer {
        TMDIChild *w;
        ~Closer()
        {
            w->PgPreview1->EndUpdate();
            w->m_repaginating = false;
        }
    } closer { this };
    PgPreview1->Clear();
    m_pageBuilder->PaginateInto(PgPreview1, PageStarts,
        qRound(PgPreview1->ContentWidth(pgTwips)) - 14, qRound(PgPreview1->ContentHeight(pgTwips)));
    // The page shown before is kept where it still exists: page 7 with 5 pages left becomes page
    // 5.
    const int remembered = std::min(m_rememberedPage, PgPreview1->PageCount());
    PgPreview1->FirstPage();
    PgPreview1->SetCurrentPage(remembered);
}

void TMDIChild::EditorKeyUp(int key, Qt::KeyboardModifiers)
{
    headingKeyUp(key);
    // Only these keys start a rebuild; other keys leave the pages as they are until one of them is
    // released.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Space:
    case Qt::Key_Tab:
        repaginateAfterTyping();
        break;
    default:
        break;
    }
}

// Does nothing while the thumbnails are hidden. While it runs, FollowThumbnails is false, so page
// changes during the rebuild do not move the caret. Reattach restores that flag and the key-up
// connection on any exit, including a throw.
void TMDIChild::repaginateAfterTyping()
{
    if (PgThumbnails1->isHidden()) return;
    // Key-ups arriving during the rebuild are not heard; the handler comes back after it,
    // also when the rebuild fails.
    disconnect(m_keyUpConnection);
    struct Reattach {
        TMDIChild *w;
        ~Reattach()
        {
            w->FollowThumbnails = true;
            w->m_keyUpConnection
                = connect(w->Editor, &TRichEditor::KeyUp, w, &TMDIChild::EditorKeyUp);
        }
    } reattach { this };
    FollowThumbnails = false;
    Repaginate();
}

void TMDIChild::PgPreview1PageChanged()
{
    if (m_repaginating || !FollowThumbnails || PgPreview1->PageCount() <= 1) return;
    const int a = PageStarts.value(PgPreview1->CurrentPage() - 1, 1);
    if (PaperChanging) return;
    Editor->SetSelStart(a);
    Editor->SetSelLength(1);
    Editor->ensureCursorVisible();
    Editor->ScrollLines(Editor->CaretLine() - Editor->FirstVisibleLine());
    const int remaining = Editor->CaretLine() - Editor->FirstVisibleLine();
    if (remaining != 0) Editor->ScrollLines(remaining - 1);
    Editor->setFocus();
}

void TMDIChild::btnStartPageClick()
{
    QTextCursor c = Editor->textCursor();
    c.movePosition(QTextCursor::Start);
    Editor->setTextCursor(c);
    Editor->ensureCursorVisible();
    PgPreview1->FirstPage();
}

// A synthetic PageUp key press, sent straight to the editor, so it scrolls exactly as the keyboard
// key would.
void TMDIChild::btnPriorPageClick()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(Editor, &press);
}

void TMDIChild::btnNextPageClick()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(Editor, &press);
}

void TMDIChild::btnEndPageClick()
{
    QTextCursor c = Editor->textCursor();
    c.movePosition(QTextCursor::End);
    Editor->setTextCursor(c);
    Editor->ensureCursorVisible();
    PgPreview1->LastPage();
}

// Searches the menu's actions by object name, so paper and orientation names both work; an unknown
// name does nothing.
void TMDIChild::checkPaperAction(const QString &name)
{
    if (QAction *a = PopupMenu4->findChild<QAction *>(name)) a->setChecked(true);
}

// Paired with endPaperChange. The end also switches thumbnail following back on, which both paper
// handlers turn off before repaginating.
void TMDIChild::beginPaperChange()
{
    PaperChanging = true;
    PgPreview1->BeginUpdate();
}

void TMDIChild::endPaperChange()
{
    PgPreview1->EndUpdate();
    PaperChanging = false;
    FollowThumbnails = true;
}

void TMDIChild::SelectPaperType(const QString &caption)
{
    // An unknown or unchanged name only re-checks the current action, which undoes the tick the
    // group moved on the click.
    if (!PaperTypes.contains(caption) || caption == m_paperType) {
        checkPaperAction(m_paperType);
        return;
    }
    m_paperType = caption;
    checkPaperAction(caption);
    beginPaperChange();
    // The bracket closes also when the change fails.
    const auto closer = qScopeGuard([this] { endPaperChange(); });
    TPgMargins &m = PgPreview1->Margins();
    const double leftMm = m.LeftMargin().AsMillimeters();
    if (!isEnvelope(caption)) {
        // Leaving the envelope margins: back to the settings' geometry.
        if (qAbs(leftMm - EnvelopeMarginMm) < 1e-6) {
            const TEditorSettings &s = Settings();
            m.LeftMargin().SetAsMillimeters(s.LeftMarginMm);
            m.TopMargin().SetAsMillimeters(s.TopMarginMm);
            m.RightMargin().SetAsMillimeters(s.RightMarginMm);
            m.BottomMargin().SetAsMillimeters(s.BottomMarginMm);
            PgPreview1->Header().SetHeight(pgMillimeters, s.HeaderMarginMm);
            PgPreview1->Footer().SetHeight(pgMillimeters, s.FooterMarginMm);
        }
    } else {
        // The envelope margins are applied only when the left margin is wider. Every envelope is
        // forced to landscape, and the orientation menu is updated to match.
        if (leftMm > EnvelopeMarginMm) {
            for (TPgValue *v :
                { &m.LeftMargin(), &m.TopMargin(), &m.RightMargin(), &m.BottomMargin() })
                v->SetAsMillimeters(EnvelopeMarginMm);
            PgPreview1->Header().SetHeight(pgMillimeters, EnvelopeMarginMm);
            PgPreview1->Footer().SetHeight(pgMillimeters, EnvelopeMarginMm);
        }
        m_orientation = QStringLiteral("Landscape");
        checkPaperAction(m_orientation);
        PgPreview1->SetOrientation(pgLandscape);
    }
    PgPreview1->SetPaperSize(PaperSizeFromName(caption));
    FollowThumbnails = false;
    Repaginate();
    PgThumbnails1->setToolTip(QStringLiteral("Print Preview - %1 Paper").arg(caption));
}

void TMDIChild::SelectOrientation(const QString &caption)
{
    // An unchanged or unknown orientation only re-checks the current action.
    if (caption == m_orientation
        || (caption != QLatin1String("Portrait") && caption != QLatin1String("Landscape"))) {
        checkPaperAction(m_orientation);
        return;
    }
    m_orientation = caption;
    checkPaperAction(caption);
    beginPaperChange();
    // The bracket closes also when the change fails.
    const auto closer = qScopeGuard([this] { endPaperChange(); });
    PgPreview1->SetOrientation(caption == QLatin1String("Landscape") ? pgLandscape : pgPortrait);
    FollowThumbnails = false;
    Repaginate();
}

void TMDIChild::ApplyZoom(int position)
{
    const TZoomStep step = ZoomForPosition(position);
    // A step that does not apply leaves the zoom, the status panel and the label untouched.
    if (!step.applies) return;
    Editor->SetZoom(step.numerator, step.denominator);
    setStatusPanel(7, step.status);
    if (Label1) Label1->setText(step.label);
}

void TMDIChild::ZoomBarChange(int position)
{
    ApplyZoom(position);
    ZoomPosition = position;
    ZoomBar->setToolTip(QStringLiteral("Document Zoom - %1").arg(position));
    UpdateStatus();
}

void TMDIChild::LoadSettings()
{
    TEditorSettings &s = Settings();
    // The whole settings object is replaced from the file. With shared settings, this reloads them
    // for every window of the host.
    s = TEditorSettings::Load(TEditorSettings::Path());

    const QColor colour = TEditorSettings::ToColor(s.EditorColour);
    setWindowColour(Editor, colour);
    for (const char *name : { "Panel6", "Panel7", "Panel8" })
        setWindowColour(findChild<QWidget *>(QString::fromLatin1(name)), colour);

    QFont font(s.DefaultFontName);
    font.setPointSize(s.DefaultFontSize);
    Editor->setFont(font);
    Editor->document()->setDefaultFont(font);

    // setValue emits only when the value changes, so ApplyZoom is called directly as well; a
    // stored zoom equal to the current 50 would otherwise never be applied.
    ZoomBar->setValue(s.Zoom); // the bar clamps to 50..200 and reports a change
    ZoomPosition = ZoomBar->value();
    ApplyZoom(ZoomPosition);

    // The six margin changes are bracketed by BeginUpdate and EndUpdate, so the preview is updated
    // once at the end rather than after each change.
    PgPreview1->BeginUpdate();
    TPgMargins &m = PgPreview1->Margins();
    m.LeftMargin().SetAsMillimeters(s.LeftMarginMm);
    m.TopMargin().SetAsMillimeters(s.TopMarginMm);
    m.RightMargin().SetAsMillimeters(s.RightMarginMm);
    m.BottomMargin().SetAsMillimeters(s.BottomMarginMm);
    PgPreview1->Header().SetHeight(pgMillimeters, s.HeaderMarginMm);
    PgPreview1->Footer().SetHeight(pgMillimeters, s.FooterMarginMm);
    PgPreview1->EndUpdate();
}

void TMDIChild::EditorBackground1Click()
{
    QPointer<TMDIChild> self(this);
    const QColor chosen
        = PickColour(Editor->palette().color(QPalette::Base), QStringLiteral("Editor Background"));
    if (!self || !chosen.isValid()) return;
    setWindowColour(Editor, chosen);
    for (const char *name : { "Panel6", "Panel7", "Panel8" })
        setWindowColour(findChild<QWidget *>(QString::fromLatin1(name)), chosen);
    // The file takes the colour when the window is destroyed (SaveSettings).
}

void TMDIChild::SaveSettings()
{
    TEditorSettings &s = Settings();
    // A system colour stays a system colour while the editor shows it.
    const QColor shown = Editor->palette().color(QPalette::Base);
    // The stored colour is overwritten only when the shown one differs from what it converts to,
    // so a stored colour name stays as written.
    if (shown != TEditorSettings::ToColor(s.EditorColour))
        s.EditorColour = TEditorSettings::FromColor(shown);
    if (ZoomBar) s.Zoom = ZoomBar->value();
    s.Save(TEditorSettings::Path());
}

bool TMDIChild::pagesEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Entering the editor's viewport or the right panels stops thumbnail following; entering any
    // other watched widget except the window starts it again.
    case QEvent::Enter: {
        const QString name = watched->objectName();
        if (watched == Editor->viewport() || name == QLatin1String("Panel4")
            || name == QLatin1String("Panel5"))
            FollowThumbnails = false;
        else if (watched != this)
            FollowThumbnails = true;
        break;
    }
    // The wheel over the thumbnails scrolls 40 per event in either direction, whatever the delta's
    // size. Scrolling down stops at the maximum, and the scroll bar clamps scrolling up at its
    // minimum. The event is consumed, and a nested wheel event during the scroll is swallowed.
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
    // Outside a maximized frame, a resize restores the default widths: left 250, right 90 (a total
    // of 1000 gives {910, 90}). A total of 90 or less is left alone, which keeps the editor pane
    // from getting a size of zero or less.
    case QEvent::Resize:
        if (watched == this && m_host && !m_host->IsFrameMaximized()) {
            if (QWidget *panel1 = findChild<QWidget *>(QStringLiteral("Panel1")))
                panel1->setFixedWidth(250);
            const QList<int> sizes = PageSplitter1->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            if (total > 90) {
                PageSplitter1->setSizes({ total - 90, 90 });
                m_previousRightWidth = 90;
            }
        }
        break;
    default:
        break;
    }
    return false;
}
