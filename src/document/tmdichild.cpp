/*
 * Builds and runs one document window. The constructor lays out a toolbar, a grey strip, a left
 * column with thumbnails and zoom, a splitter holding the white editor column and a grey tool
 * column, and a status bar. It then creates the edit, format, export and spelling helpers that
 * work the buttons. Signals from the editor, the clipboard monitor and the page strip drive the
 * status, paste and warning updates. Activation and the first show refresh the frame's view of
 * this window. Destruction removes the helpers and the page strip before the base QWidget destroys
 * the child widgets.
 */
#include "tmdichild.h"

#include "tclipboardmonitor.h"
#include "tdocumenthost.h"
#include "tdocumentpagesetup.h"
#include "teditcommands.h"
#include "texportcommands.h"
#include "tfiledialog.h"
#include "tformatcommands.h"
#include "theadersform.h"
#include "ticons.h"
#include "tmessagebox.h"
#include "tpgthumbnails.h"
#include "trichedit.h"
#include "tsharedlook.h"
#include "tspellcommands.h"
#include "tspellhighlighter.h"
#include "tstatuspanels.h"
#include "twarningbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Returns a named child panel filled with colour; without setAutoFillBackground the palette's
// Window colour would not be painted behind it.
QWidget *makePanel(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
    return panel;
}
} // namespace

TMDIChild::TMDIChild(TDocumentHost *host, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_documentName(caption)
{
    setObjectName(QStringLiteral("MDIChild"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Ondaro MDI Child") : caption);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // buildToolBar fills m_formatControls and btnUndo, btnRedo and btnSpellChecker, which the
    // command helpers created further down are handed, so it must run before them.
    buildToolBar();
    outer->addWidget(ToolBar1);
    auto *panel2 = makePanel(QStringLiteral("Panel2"), QColor(185, 185, 185), this);
    panel2->setFixedHeight(25);
    outer->addWidget(panel2);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Stretch 1 gives the body all the height left over by the fixed toolbar, the 25-pixel strip
    // and the status bar.
    outer->addLayout(body, 1);

    auto *panel1 = makePanel(QStringLiteral("Panel1"), QColor(185, 185, 185), this);
    panel1->setFixedWidth(250);
    body->addWidget(panel1);

    PageSplitter1 = new QSplitter(Qt::Horizontal, this);
    PageSplitter1->setObjectName(QStringLiteral("PageSplitter1"));
    PageSplitter1->setHandleWidth(4);
    // Children cannot collapse, so neither the editor column nor the tool column can be dragged
    // away to nothing.
    PageSplitter1->setChildrenCollapsible(false);
    PageSplitter1->setToolTip(QStringLiteral("Resize Page Width"));
    body->addWidget(PageSplitter1, 1);

    auto *panel5 = makePanel(QStringLiteral("Panel5"), Qt::white, PageSplitter1);
    auto *centre = new QVBoxLayout(panel5);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    auto *panel6 = makePanel(QStringLiteral("Panel6"), Qt::white, panel5);
    panel6->setFixedHeight(35);
    centre->addWidget(panel6);

    // The editor lives in panel5, the white column that becomes the splitter's first pane.
    m_editor = new TRichEditor(panel5);
    m_editor->setObjectName(QStringLiteral("Editor"));
    TSharedLook::ShareScrollBars(m_editor);
    // The widget font is set in pixels so it renders at the same size on any screen, while the
    // document font below is set in points.
    QFont editorFont(QStringLiteral("Arial"));
    editorFont.setPixelSize(16);
    m_editor->setFont(editorFont);
    // The document's sizes are points (the attributes, the font-size label
    // and RTF all count in points): 16 pixels at 96 dpi are 12 points.
    QFont documentFont(editorFont);
    documentFont.setPointSize(12);
    m_editor->SetDocumentFont(documentFont);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setTabChangesFocus(false);
    // The warning bar is added before the editor, so it sits above it; the editor alone takes the
    // spare height (stretch 1).
    m_warningBar = new TWarningBar(panel5);
    centre->addWidget(m_warningBar);
    centre->addWidget(m_editor, 1);

    auto *panel4 = makePanel(QStringLiteral("Panel4"), QColor(185, 185, 185), PageSplitter1);
    panel4->setMinimumWidth(90);
    PageSplitter1->addWidget(panel5);
    PageSplitter1->addWidget(panel4);
    // With stretch factors 1 and 0, any extra width goes to the editor pane, and the right pane
    // starts at 90, which is also its minimum width.
    PageSplitter1->setStretchFactor(0, 1);
    PageSplitter1->setStretchFactor(1, 0);
    PageSplitter1->setSizes({ 1000, 90 });
    // The page strip must exist before buildSidePanels, which takes the thumbnails, zoom bar, zoom
    // label, paper button and page buttons from it.
    m_pages = std::make_unique<TPageStrip>(this, m_editor, m_host);
    buildSidePanels(panel1, panel4);

    StatusBar1 = new TStatusPanels(this);
    outer->addWidget(StatusBar1);
    // The edit commands first: the format menus reach some of them.
    m_edit = new TEditCommands(*this, *m_editor, btnUndo, btnRedo);
    m_format = new TFormatCommands(*this, *m_editor, m_formatControls);
    m_exports = new TExportCommands(this);
    m_spell = new TSpellCommands(*this, *m_editor, btnSpellChecker);
    // A direct connection runs PrepareContextMenu inside the emit, so the spelling items are added
    // before the edit helper goes on to open the menu.
    connect(m_edit, &TEditCommands::ContextMenuAboutToOpen, m_spell,
        &TSpellCommands::PrepareContextMenu, Qt::DirectConnection);

    connect(m_editor, &TRichEditor::KeyDown, this, &TMDIChild::EditorKeyDown);
    // A selection can appear or vanish without the caret moving (Select All
    // with the caret at the end): cut and copy follow it all the same.
    connect(m_editor, &QTextEdit::copyAvailable, this, [this](bool selected) {
        m_edit->SetCopyAvailable(selected);
        emit CopyAvailable(selected);
    });
    // The window's eventFilter override sees the editor's events before the editor does.
    m_editor->installEventFilter(this);
    connect(m_editor, &TRichEditor::Change, this, &TMDIChild::EditorChange);
    connect(m_editor, &TRichEditor::SelectionChange, this, &TMDIChild::EditorSelectionChange);
    // Paste follows the clipboard, whichever program changed it.
    auto *clipboardMonitor = new TClipboardMonitor(this);
    clipboardMonitor->setObjectName(QStringLiteral("ClipboardMonitor"));
    connect(clipboardMonitor, &TClipboardMonitor::OnChange, this, &TMDIChild::UpdatePasteState);
    connect(m_editor, &TRichEditor::KeyUp, this, &TMDIChild::EditorKeyUp);
    // A long document shows its beginning while the rest is read; when all of it is
    // there, the pages after that beginning are counted and what the read skipped is said.
    m_editor->SetProgressiveLoading(
        TRichEditor::ProgressiveLoadingBytes, TRichEditor::FirstPartCharacters);
    // A failed load shows its reason as a one-line warning list; a successful one shows its
    // warnings, if any. In both cases the page strip gets sharedBeginning and the status is
    // refreshed.
    connect(m_editor, &TRichEditor::LoadFinished, this,
        [this](const TResult &result, int sharedBeginning) {
            if (!result)
                ShowLoadWarnings({ result.reason() });
            else if (!result.warnings().isEmpty())
                ShowLoadWarnings(result.warnings());
            m_pages->DocumentReplaced(sharedBeginning);
            UpdateStatus();
        });
    connect(m_pages.get(), &TPageStrip::ZoomApplied, this,
        [this](const QString &status) { StatusBar1->SetText(TStatusPanels::Panel::Zoom, status); });
    connect(m_pages.get(), &TPageStrip::ZoomBarChanged, this, &TMDIChild::UpdateStatus);
    connect(m_pages.get(), &TPageStrip::LayoutProgress, StatusBar1, &TStatusPanels::ShowPageCount);
    // The pages are laid out first; the spelling of what is not shown is checked after.
    connect(m_pages.get(), &TPageStrip::LayoutProgress, this, [this](int, bool complete) {
        // The m_spell check matters during destruction, where m_spell is set to null before the
        // page strip is reset and may still report progress.
        if (m_spell) m_spell->Highlighter().setBackgroundHeld(!complete);
    });
    // The page strip receives the panels and splitter it sizes and colours.
    m_pages->SetUp({ panel1, panel2, panel4, panel5, panel6, PageSplitter1 });

    // A window may exist without a host; it then has no tab and skips every host call below.
    if (m_host) m_host->AddDocumentTab(this);
    m_openTime = QDateTime::currentDateTime();
    // Clearing the undo stacks and the modified flag last keeps the constructor's own font and
    // setup changes out of undo, so a fresh window is not counted as changed.
    m_editor->document()->clearUndoRedoStacks();
    m_editor->SetModified(false);
}

// Order matters: the spelling helper first, and nulled for the progress handler; then the page
// strip; then the format and edit helpers. Last, the editor's signals are cut off from this object
// before QWidget's destructor deletes the editor.
TMDIChild::~TMDIChild()
{
    // The helpers go before the child widgets, whose last events must not reach a
    // window that is no longer a TMDIChild.
    delete m_spell;
    m_spell = nullptr;
    m_pages.reset();
    delete m_format;
    delete m_edit;
    disconnect(m_editor, nullptr, this, nullptr);
}

// Only the close button is connected here. The other buttons are stored in m_formatControls or in
// the btn members so the command helpers can connect them.
void TMDIChild::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    // The buttons are at least 33 by 29 pixels, with a transparent border that only shows on hover
    // or when checked, so the toolbar looks flat.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                       "#fafafa, stop:1 #e4e4e4);"
                       " border-bottom: 1px solid #b5b5b5; spacing: 1px; }"
                       "QToolButton { min-width: 33px; min-height: 29px; border: 1px solid "
                       "transparent; border-radius: 4px; }"
                       "QToolButton:hover { border-color: #b5b5b5; background: #ffffff; }"
                       "QToolButton:checked { border-color: #9e9e9e; background: #d8d8d8; }"));

    TIcons::Style bold;
    bold.bold = true;
    TIcons::Style italic;
    italic.italic = true;
    TIcons::Style underline;
    underline.underline = true;
    TIcons::Style colour;
    colour.bold = true;

    // c is an alias, so every c.btn assignment fills the window's own m_formatControls.
    TFormatCommands::Controls &c = m_formatControls;
    c.btnFont = addToolButton(
        ToolBar1, "btnFont", "Set Font Attributes... (Ctrl+Alt+F)", TIcons::glyph("F", bold));
    ToolBar1->addSeparator();
    btnUndo = addToolButton(ToolBar1, "btnUndo", "Undo", TIcons::glyph(QStringLiteral("\u21B6")));
    btnRedo = addToolButton(ToolBar1, "btnRedo", "Redo", TIcons::glyph(QStringLiteral("\u21B7")));
    ToolBar1->addSeparator();
    c.btnBold = addToolButton(ToolBar1, "btnBold", "Bold", TIcons::glyph("B", bold));
    c.btnItalic = addToolButton(ToolBar1, "btnItalic", "Italic", TIcons::glyph("I", italic));
    c.btnUnderline
        = addToolButton(ToolBar1, "btnUnderline", "Underline", TIcons::glyph("U", underline));
    c.btnFormatPainter = addToolButton(
        ToolBar1, "btnFormatPainter", "Format Painter", TIcons::glyph(QStringLiteral("\u270E")));
    btnSpellChecker = addToolButton(
        ToolBar1, "btnSpellChecker", "Spell Checker", TIcons::glyph(QStringLiteral("\u2713")));
    ToolBar1->addSeparator();
    c.btnLeftAlign = addToolButton(ToolBar1, "btnLeftAlign", "Left Align", TIcons::alignment(0));
    c.btnCenterAlign
        = addToolButton(ToolBar1, "btnCenterAlign", "Center Align", TIcons::alignment(2));
    c.btnJustify = addToolButton(ToolBar1, "btnJustify", "Justify Text", TIcons::alignment(3));
    ToolBar1->addSeparator();
    c.btnDedent = addToolButton(
        ToolBar1, "btnDedent", "Decrease Indent", TIcons::glyph(QStringLiteral("\u21E4")));
    c.btnFirstIndentM = addToolButton(ToolBar1, "btnFirstIndentM", "Decrease First Hanging Indent",
        TIcons::glyph(QStringLiteral("\u2190")));
    c.btnFirstIndentP = addToolButton(ToolBar1, "btnFirstIndentP", "Increase First Hanging Indent",
        TIcons::glyph(QStringLiteral("\u2192")));
    c.btnIndent = addToolButton(
        ToolBar1, "btnIndent", "Increase Indent", TIcons::glyph(QStringLiteral("\u21E5")));
    c.btnParagraph = addToolButton(ToolBar1, "btnParagraph", "Paragraph Attributes...",
        TIcons::glyph(QStringLiteral("\u00B6")));
    ToolBar1->addSeparator();
    TIcons::Style highlight;
    highlight.tileColor = QColor(255, 240, 120);
    c.btnHighlight = addToolButton(
        ToolBar1, "btnHighlight", "Highlight Colour...", TIcons::glyph("ab", highlight));
    TIcons::Style fontColour;
    fontColour.bold = true;
    fontColour.glyphColor = QColor(200, 30, 30);
    c.btnCharColor
        = addToolButton(ToolBar1, "btnCharColor", "Font Colour...", TIcons::glyph("A", fontColour));
    c.btnBullets
        = addToolButton(ToolBar1, "btnBullets", "Bullets", TIcons::glyph(QStringLiteral("\u2022")));
    ToolBar1->addSeparator();
    QToolButton *close = addToolButton(
        ToolBar1, "btnClose", "Close Document", TIcons::standard(QStyle::SP_DialogCloseButton));
    connect(close, &QToolButton::clicked, this, &TMDIChild::btnCloseClick);
    // The commands behind the buttons are connected by the command helpers.
}

// Creates a toolbar button with the given object name, tooltip and icon. NoFocus keeps keyboard
// focus in the editor after a click, and autoRaise draws the button flat until hovered.
QToolButton *TMDIChild::addToolButton(
    QToolBar *bar, const QString &name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

// Fills the left panel (thumbnails beside a column of zoom bar, zoom label, font-size label, small
// tools and paper button) and the right panel (larger tool tiles, with the page buttons pinned to
// the bottom).
void TMDIChild::buildSidePanels(QWidget *left, QWidget *right)
{
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    leftLayout->setSpacing(4);
    QWidget *thumbnails = m_pages->Thumbnails();
    // The thumbnails take a fixed 165 of the left panel's fixed 250 pixels; the margins, spacing
    // and the tool column share the rest.
    thumbnails->setFixedWidth(165);
    leftLayout->addWidget(thumbnails);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    leftLayout->addLayout(column);
    auto *lblFontSize = new QLabel(left);
    lblFontSize->setObjectName(QStringLiteral("lblFontSize"));
    lblFontSize->setAlignment(Qt::AlignCenter);
    QFont sizeFont = lblFontSize->font();
    sizeFont.setBold(true);
    sizeFont.setPixelSize(15);
    lblFontSize->setFont(sizeFont);
    // The label is stored for TFormatCommands, which is created after this and shows the caret's
    // font size in it.
    m_formatControls.lblFontSize = lblFontSize;
    column->addWidget(m_pages->ZoomBar(), 1, Qt::AlignHCenter);
    column->addWidget(m_pages->ZoomLabel());
    column->addWidget(lblFontSize);
    // Each tuple is object name, tooltip and glyph. The names and hints are ASCII, so Latin-1 is
    // enough, while glyphs may hold non-Latin characters and are decoded as UTF-8.
    for (const auto &[name, hint, glyph] :
        { std::tuple { "btnIncFontSize", "Increase Font Size", "A+" },
            { "btnDecFontSize", "Decrease Font Size", "A-" },
            { "imgToolTips", "Short-Cut Keys...", "?" },
            { "imgDocStats", "Document Statistics...", "\u03A3" } }) {
        auto *b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(TIcons::glyph(QString::fromUtf8(glyph)));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        column->addWidget(b, 0, Qt::AlignHCenter);
        // The object name is set before connectSideTool is called, so it is already in place when
        // the button is handed over.
        connectSideTool(b);
    }
    column->addWidget(m_pages->PaperButton(), 0, Qt::AlignHCenter);

    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 8, 4, 8);
    rightLayout->setSpacing(6);
    TIcons::Style tile;
    tile.tileColor = QColor(235, 235, 235);
    for (const auto &[name, hint, glyph] :
        { std::tuple { "imgViewDocs", "Switch Windows...", "\u25A4" },
            { "imgCustText", "Insert Character Art...", "\u2605" },
            { "btnFontSmooth", "Font Options...", "Aa" },
            { "imgRTFCode", "RTF Code Editor...", "{}" },
            { "btnCustomText", "Insert Custom Text...", "\u270D" },
            { "btnSpecialChar", "Insert Special Characters...", "\u03A9" },
            { "imgEmotiCon", "Insert Emoticon...", "\u263A" } }) {
        auto *b = new QToolButton(right);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(TIcons::glyph(QString::fromUtf8(glyph), tile));
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        rightLayout->addWidget(b, 0, Qt::AlignHCenter);
        connectSideTool(b);
    }
    // The stretch takes the free height, which pushes the page buttons to the bottom of the right
    // panel.
    rightLayout->addStretch(1);
    auto *pageButtons = new QHBoxLayout;
    pageButtons->setSpacing(0);
    for (QToolButton *b : m_pages->PageButtons())
        pageButtons->addWidget(b);
    rightLayout->addLayout(pageButtons);
}

// An empty string clears the Modified panel. The signal is sent even when the state did not
// change.
void TMDIChild::SetModifiedIndicator(bool modified)
{
    StatusBar1->SetText(
        TStatusPanels::Panel::Modified, modified ? QStringLiteral("Modified") : QString());
    m_editor->SetModified(modified);
    emit ModifiedChanged(modified);
}

// Any selection of one or more characters counts, including one made without moving the caret.
bool TMDIChild::CanCopy() const
{
    return m_editor->SelLength() > 0;
}

bool TMDIChild::CanPaste() const
{
    return m_editor->CanPaste();
}

// Keeps the edit helper's paste control and the frame's paste command in agreement with what
// CanPaste reports now.
void TMDIChild::UpdatePasteState()
{
    const bool canPaste = CanPaste();
    m_edit->SetPasteAvailable(canPaste);
    emit PasteAvailable(canPaste);
}

void TMDIChild::ShowLoadWarnings(const QStringList &warnings)
{
    m_warningBar->ShowWarnings(warnings);
}

// When the window is wrapped in a parent container, that container is closed, so its close
// handling runs; a window without a parent closes itself.
void TMDIChild::btnCloseClick()
{
    if (QWidget *sub = parentWidget())
        sub->close();
    else
        close();
}

// The host's redraw is locked for the whole refresh and unlocked at the end; there is no early
// return between the two calls.
void TMDIChild::Activated()
{
    if (m_host) m_host->LockRedraw();
    if (m_firstActivation) {
        m_firstActivation = false;
        // Only on the first activation is the modified indicator reset, so later activations keep
        // the user's changes marked.
        SetModifiedIndicator(false);
    }
    if (m_host) {
        // Frame commands that work by name (save, export, preview) follow the
        // active window, so they never act on another window's file.
        m_host->SetCurrentFileName(m_documentName);
        // Text export to PDF is offered only while the frame is not maximized.
        m_host->SetPdfTextExportEnabled(!m_host->IsFrameMaximized());
        m_host->SelectDocumentTab(this);
    }
    EditorSelectionChange();
    UpdateKeyIndicators();
    UpdatePasteState();
    // The display name is a space followed by the file-name part of the document's name.
    QApplication::setApplicationDisplayName(QLatin1Char(' ') + documentFileNamePart());
    m_editor->setFocus();
    if (m_host) m_host->UnlockRedraw();
}

// On losing activation, the status bar shows how many documents the host holds.
void TMDIChild::Deactivated()
{
    if (m_host) StatusBar1->ShowDocumentCount(m_host->DocumentCount());
}

// The base handling runs on every show; the refresh below runs only on the first, so showing the
// window again leaves the modified state alone.
void TMDIChild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow) return;
    m_firstShow = false;
    UpdateKeyIndicators();
    EditorChange();
    m_editor->setFocus();
    UpdatePasteState();
    SetModifiedIndicator(false);
    UpdateStatus();
}

void TMDIChild::EditorKeyUp(int key, Qt::KeyboardModifiers)
{
    // Key-ups arriving while the pages rebuild after a key are not heard.
    if (m_pages->RebuildingAfterTyping()) return;
    // The heading check runs before the page strip sees the key.
    m_format->HeadingKeyUp(key);
    m_pages->EditorKeyUp(key);
}

// The QPointer guards against the window being destroyed while the colour dialog runs. An invalid
// colour means the user cancelled, and nothing changes.
void TMDIChild::EditorBackground1Click()
{
    QPointer<TMDIChild> self(this);
    const QColor chosen = TFormatCommands::PickColour(
        this, m_editor->palette().color(QPalette::Base), QStringLiteral("Editor Background"));
    if (!self || !chosen.isValid()) return;
    m_pages->SetEditorColour(chosen);
}

// Only the eight header and footer fields are copied over the document's current setup. For
// example, a setup whose margins differ but whose headers match the document leaves everything
// unchanged, and the document is not modified.
void TMDIChild::SetDocumentHeaders(const TDocumentPageSetup &setup)
{
    QTextDocument &document = *m_editor->document();
    const TDocumentPageSetup before = TDocumentPageSetup::of(document);
    TDocumentPageSetup after = before;
    after.titlePage = setup.titlePage;
    after.facingPages = setup.facingPages;
    after.header = setup.header;
    after.footer = setup.footer;
    after.firstHeader = setup.firstHeader;
    after.firstFooter = setup.firstFooter;
    after.evenHeader = setup.evenHeader;
    after.evenFooter = setup.evenFooter;
    if (after == before) return;
    TDocumentPageSetup::set(document, after);
    document.setModified(true); // the headers are saved with the document
    m_pages->Repaginate();
}

// The form is parented to this window, so both QPointers are checked after exec. The values are
// read, merged onto the document's current setup, before the form is deleted; they are applied
// only on Accepted.
void TMDIChild::HeaderAndFooter1Click()
{
    QPointer<TMDIChild> self(this);
    QPointer<TDocumentHeadersForm> form = new TDocumentHeadersForm(this);
    form->SetValues(TDocumentPageSetup::of(*m_editor->document()));
    const int answer = form->exec();
    // The window may have gone while the dialog was open; the dialog with it.
    if (!self || !form) return;
    const TDocumentPageSetup edited = form->Values(TDocumentPageSetup::of(*m_editor->document()));
    delete form;
    if (answer == QDialog::Accepted) SetDocumentHeaders(edited);
}
