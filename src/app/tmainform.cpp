/*
 * Builds the editor's main frame: a tab strip above an MDI area of document windows (TMDIChild), a
 * toolbar, hidden shortcut actions, and the shared dialogs the windows call on. Tabs and
 * sub-windows are kept in step through m_tabGuard. Code that moves the current tab itself sets the
 * guard to -1, so mdiChildrenTabsChange does not activate a window again, while a tab change by
 * the user activates the window stored in the tab's data. Each way of opening a file (dialog,
 * history, drop, command line, recovery) first looks for a window already showing that file.
 * Otherwise it creates a window under LockRedraw/UnlockRedraw and loads into it. Toolbar and
 * shortcut commands go to the active window's edit, format and export command objects, and closing
 * the frame asks every modified window before any closes.
 */
#include "tmainform.h"

#include "taboutbox.h"
#include "tautosave.h"
#include "tdllform.h"
#include "tdllforms.h"
#include "teditcommands.h"
#include "texportcommands.h"
#include "tfiledialog.h"
#include "tformatcommands.h"
#include "tformselectorform.h"
#include "tfrmcreativeart.h"
#include "tfrmcustomtext.h"
#include "tfrmemoticons.h"
#include "tfrmfontsmoothing.h"
#include "tfrmparagraph.h"
#include "tfrmrtf.h"
#include "thistoryform.h"
#include "ticons.h"
#include "tmdichild.h"
#include "tmenustyle.h"
#include "tmessagebox.h"
#include "tpgpreview.h"
#include "tprintpreviewform.h"
#include "trecoveryform.h"
#include "trichedit.h"
#include "tstatuspanels.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {
// Caption and current name of a fresh empty window. It is not an absolute path, so
// documentWindowOf never matches it to a file.
const QString NewDocumentName = QStringLiteral("New Document");

// When set, OfferRecovery calls this instead of showing the recovery dialog. It is empty until
// SetRecoveryChooser sets it and is shared by every frame.
TMainForm::RecoveryChooser g_recoveryChooser;

/// The file at path as the file system knows it: links and "." resolved, so that one
/// file under two names is one.
QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so the cleaned absolute path is
    // used instead. For example, "/a/./b/../c.rtf" gives "/a/c.rtf".
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

/// The local files a drag carries; empty when it carries anything else as well.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl &url : data->urls()) {
        // A single non-local URL refuses the whole drop rather than opening only its local part.
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

/// A writing aid's picture as a result: image as PNG, taking size (96 dpi pixels) in the
/// text. An image that was not made, or does not encode, is reported to the user and
/// gives no result, so that nothing is inserted and the document stays unchanged.
TWritingAidResult pictureResult(QWidget *parent, const QImage &image, QSize size)
{
    TWritingAidResult result;
    QByteArray png;
    QBuffer buffer(&png);
    // All three failures lead to the same warning. The result keeps its default kind, which
    // callers read as nothing to insert.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        TMessageBox::warning(parent,
            QStringLiteral("The picture could not be made (it may be too large); nothing was "
                           "inserted."));
        return result;
    }
    result.kind = TWritingAidResult::Kind::Picture;
    result.pictureData = png;
    result.pictureSize = size;
    return result;
}
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ondaro Tessary Editor"));
    setWindowIcon(TAboutBox::applicationIcon());
    resize(1024, 676);
    setAcceptDrops(true);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mdiChildrenTabs = new QTabBar(client);
    mdiChildrenTabs->setObjectName(QStringLiteral("mdiChildrenTabs"));
    QFont tabFont(QStringLiteral("Arial"));
    tabFont.setPixelSize(13);
    mdiChildrenTabs->setFont(tabFont);
    mdiChildrenTabs->setFixedHeight(24);
    mdiChildrenTabs->setExpanding(false);
    mdiChildrenTabs->setDrawBase(true);
    mdiChildrenTabs->setDocumentMode(true);
    layout->addWidget(mdiChildrenTabs);

    m_mdiArea = new QMdiArea(client);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setBackground(QColor(243, 243, 243));
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(client);

    buildToolBar();
    buildShortcuts();

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);
    connect(mdiChildrenTabs, &QTabBar::currentChanged, this, &TMainForm::mdiChildrenTabsChange);

    m_aboutBox = new TAboutBox(this);
    // Reads the history list now and writes it when the frame goes at program end.
    m_historyForm = new THistoryForm(this);
    // The history form opens a chosen entry through openFromHistory and learns from its return
    // value whether the file opened.
    m_historyForm->SetOpener([this](const QString &path) { return openFromHistory(path); });
    m_frmFontSmoothing = new TfrmFontSmoothing(this);
    m_frmCreativeArt = new TfrmCreativeArt(this);
    // Set while the art dialog runs. RunWritingAid reads it after exec and resets it.
    connect(m_frmCreativeArt, &TfrmCreativeArt::Inserted, this, [this] { m_artAccepted = true; });
    m_frmRTF = new TfrmRTF(this);
    // Reads the phrases list now; it is saved after every change.
    m_frmCustomText = new TfrmCustomText(this);
    m_dllForm = new TDLLForm(this);
    m_frmEmoticons = new TfrmEmoticons(this);
    m_dllForms = new TDllForms(this);

    // A new paragraph dialog for every use, on the window's editor, centred on the frame.
    TMDIChild::SetParagraphDialog([](TMDIChild &window) {
        return TfrmParagraph::Execute(*window.Editor(), window.window());
    });

    m_settings.SetFailureHandler(
        [this](const QString &message) { TMessageBox::warning(this, message); });

    m_printPreview = new TPrintPreviewForm(this);
    // The preview calls back for pages, and PaginateForPreview lays out whichever window is active
    // at that moment.
    m_printPreview->SetPaginator([this] { PaginateForPreview(); });
    // Margins applied in the preview are the active document's page, and the margins of
    // new documents from then on.
    connect(m_printPreview, &TPrintPreviewForm::MarginsApplied, this,
        [this](const TMarginsMm &m, const TPageSetup &setup) {
            // With no active window only the settings change. Margins are kept in millimetres.
            if (TMDIChild *d = ActiveDocument()) d->Pages().SetDocumentSetup(setup);
            TEditorSettings s = m_settings.Values();
            s.TopMarginMm = m.top;
            s.LeftMarginMm = m.left;
            s.BottomMarginMm = m.bottom;
            s.RightMarginMm = m.right;
            s.HeaderMarginMm = m.header;
            s.FooterMarginMm = m.footer;
            m_settings.Commit(s);
        });

    // Header and footer texts typed in the preview print with the document they were
    // typed for.
    connect(m_printPreview, &TPrintPreviewForm::BandsApplied, this,
        [this](const TPgBandSettings &bands) {
            if (TMDIChild *d = ActiveDocument())
                TPgBandSettings::set(*d->Editor()->document(), bands);
        });

    m_autosave = new TAutosave(nullptr, this);
    // The interval is read from the settings once, here.
    m_autosave->SetInterval(m_settings.Values().AutosaveIntervalSeconds);
    connect(m_autosave, &TAutosave::Failed, this, [this](const QString &reason) {
        TMessageBox::warning(this,
            QStringLiteral("Recovery copies of the open documents cannot be written.\n%1\n\n"
                           "Save your documents to keep your changes.")
                .arg(reason));
    });

    // Fonts of the symbol character set, for the insertion tools.
    for (const QString &family : QFontDatabase::families(QFontDatabase::Symbol))
        m_symbolFontNames.append(family);
}

TMainForm::~TMainForm()
{
    // Document windows go first, one by one, while the area and the tab
    // strip they talk to still exist.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(mdiChildrenTabs, nullptr, this, nullptr);
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow *sub : windows) {
        QWidget *child = sub->widget();
        // The child is taken out of its sub-window before either is deleted, so each is deleted
        // exactly once here.
        sub->setWidget(nullptr);
        delete child;
        delete sub;
    }
    // Windows the area no longer lists (a sub-window on its way out) still refer to this
    // frame's members, so they too go while those exist.
    qDeleteAll(findChildren<TMDIChild *>());
    // The settings are written as the very last step.
    m_settings.Save();
}

QToolButton *TMainForm::addButton(const QString &name, const QString &hint, const QIcon &icon)
{
    // hint holds "short|long". The text before the first '|' is the tooltip and the text after the
    // last '|' is the status tip. With no '|', as in "Cascade", both are the whole hint.
    auto *button = new QToolButton(ToolBar2);
    button->setObjectName(name);
    button->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    button->setStatusTip(hint.section(QLatin1Char('|'), -1));
    button->setIcon(icon);
    button->setAutoRaise(true);
    // Clicking a button leaves keyboard focus in the editor.
    button->setFocusPolicy(Qt::NoFocus);
    ToolBar2->addWidget(button);
    return button;
}

void TMainForm::buildToolBar()
{
    ToolBar2 = new QToolBar(QStringLiteral("CoolBar1"), this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setIconSize(QSize(26, 26));
    ToolBar2->setStyleSheet(
        QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                       "#ffffff, stop:1 #e2e2e2);"
                       " border-bottom: 1px solid #b5b5b5; spacing: 2px; padding: 1px; }"
                       "QToolButton { min-width: 41px; min-height: 31px; border: 1px solid "
                       "transparent; border-radius: 4px; }"
                       "QToolButton:hover { border-color: #b5b5b5; background: #ffffff; }"
                       "QToolButton:disabled { color: #a0a0a0; }"));
    addToolBar(Qt::TopToolBarArea, ToolBar2);

    QStyle *s = style();
    TIcons::Style tile;
    tile.tileColor = QColor(232, 236, 244);
    tile.bold = true;

    connect(addButton("ToolButton9", "New|Create a new file", s->standardIcon(QStyle::SP_FileIcon)),
        &QToolButton::clicked, this, &TMainForm::FileNew);
    connect(addButton("ToolButton17", "Open Last Active Document",
                TIcons::glyph(QStringLiteral("\u21BA"), tile)),
        &QToolButton::clicked, this, &TMainForm::OpenLastActiveDocument);
    connect(addButton("btnHistory", "Document History... (Ctrl+H)",
                TIcons::drawn(TIcons::Drawing::History)),
        &QToolButton::clicked, this, &TMainForm::btnHistoryClick);
    ToolBar2->addSeparator();
    connect(
        addButton("ToolButton1", "Open|Open a file", s->standardIcon(QStyle::SP_DialogOpenButton)),
        &QToolButton::clicked, this, &TMainForm::FileOpen);
    connect(addButton("ToolButton19", "Save Document... (Ctrl+S)",
                s->standardIcon(QStyle::SP_DialogSaveButton)),
        &QToolButton::clicked, this, &TMainForm::FileSave);
    connect(addButton("ToolButton20", "Save Document as...",
                TIcons::glyph(QStringLiteral("\u2193"), tile)),
        &QToolButton::clicked, this, &TMainForm::FileSaveAs);
    buildExportMenu(
        addButton("ToolButton2", "Export Document as...", TIcons::drawn(TIcons::Drawing::Export)));
    connect(addButton("ToolButton15", "Print Preview... (Ctrl+P)",
                TIcons::drawn(TIcons::Drawing::PrintPreview)),
        &QToolButton::clicked, this, &TMainForm::ToolButton15Click);
    ToolBar2->addSeparator();
    // The cut, copy and paste buttons are kept in members so setCutCopyEnabled and setPasteEnabled
    // can switch them.
    btnCut = addButton("btnCut", "Cut|Cuts the selection and puts it on the Clipboard",
        TIcons::drawn(TIcons::Drawing::Cut));
    btnCopy = addButton("btnCopy", "Copy|Copies the selection and puts it on the Clipboard",
        TIcons::drawn(TIcons::Drawing::Copy));
    btnPaste = addButton(
        "btnPaste", "Paste|Inserts Clipboard contents", TIcons::drawn(TIcons::Drawing::Paste));
    connect(btnCut, &QToolButton::clicked, this, [this] {
        if (auto *d = ActiveDocument()) d->Edit().CutClick();
    });
    connect(btnCopy, &QToolButton::clicked, this, [this] {
        if (auto *d = ActiveDocument()) d->Edit().CopyClick();
    });
    connect(btnPaste, &QToolButton::clicked, this, [this] {
        if (auto *d = ActiveDocument()) d->Edit().PasteClick();
    });
    // Cut and copy start disabled and paste starts enabled. subWindowActivated and the window
    // signals set them later.
    btnCut->setEnabled(false);
    btnCopy->setEnabled(false);
    ToolBar2->addSeparator();
    connect(addButton("ToolButton8", "Cascade", TIcons::drawn(TIcons::Drawing::Cascade)),
        &QToolButton::clicked, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(addButton("ToolButton10", "Tile Horizontally",
                TIcons::drawn(TIcons::Drawing::TileHorizontal)),
        &QToolButton::clicked, this, [this] { tileDocuments(Qt::Horizontal); });
    connect(
        addButton("ToolButton11", "Tile Vertically", TIcons::drawn(TIcons::Drawing::TileVertical)),
        &QToolButton::clicked, this, [this] { tileDocuments(Qt::Vertical); });
    connect(addButton("ToolButton18", "Maximize/Restore", TIcons::drawn(TIcons::Drawing::Maximize)),
        &QToolButton::clicked, this, &TMainForm::ToolButton18Click);
    ToolBar2->addSeparator();
    connect(addButton("ToolButton7", "About Ondaro Tessary Pro...",
                TIcons::glyph(QStringLiteral("i"), tile)),
        &QToolButton::clicked, this, &TMainForm::ShowAbout);
    connect(addButton("ToolButton12", "Exit Ondaro Tessary",
                s->standardIcon(QStyle::SP_DialogCloseButton)),
        &QToolButton::clicked, this, &QWidget::close);
}

void TMainForm::buildExportMenu(QToolButton *button)
{
    // The arrow opens the export popup; the button itself exports the picture PDF.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Turns a TExportCommands member into a slot that finds the active window at click time, not
    // at build time. Pending events are handled first, and with no window nothing happens.
    const auto route = [this](void (TExportCommands::*command)()) {
        return [this, command] {
            QApplication::processEvents();
            if (auto *d = ActiveDocument()) (d->Exports().*command)();
        };
    };
    const auto add
        = [&](const char *name, const char *caption, void (TExportCommands::*command)()) {
              QAction *action = PopupMenu1->addAction(QString::fromLatin1(caption));
              action->setObjectName(QString::fromLatin1(name));
              connect(action, &QAction::triggered, this, route(command));
              return action;
          };
    const auto separator = [this](const char *hint) {
        // The menu draws the hint of a separator as a group title.
        QAction *s = PopupMenu1->addSection(QString::fromLatin1(hint));
        s->setToolTip(QString::fromLatin1(hint));
        s->setStatusTip(QString::fromLatin1(hint));
    };
    QAction *pdfText
        = add("PDFPlainText1", "PDF - Plain Text Only", &TExportCommands::ExportAsPDFText);
    add("PDFSearchable1", "PDF - Searchable Text, As Printed",
        &TExportCommands::ExportAsSearchablePDF);
    separator("Digital Image Formats");
    add("WindowsBitmapbmp1", "Windows Bitmap (*.bmp)", &TExportCommands::ExportAsBMP);
    add("PortableNetworkGraphicpng1", "Portable Network Graphic (*.png)",
        &TExportCommands::ExportAsPNG);
    add("GraphicsInterchangeFormatgif1", "Graphics Interchange Format (*.gif)",
        &TExportCommands::ExportAsGIF);
    add("WindowsEnhancedMetafileemf1", "Windows Enhanced Metafile (*.emf)",
        &TExportCommands::ExportAsEMF);
    add("aggedInformationFileFormattiff1", "Tagged Information File Format (*.tiff)",
        &TExportCommands::ExportAsTIFF);
    add("JointPhotographicExpertsGroupjpg1", "Joint Photographic Experts Group (*.jpg)",
        &TExportCommands::ExportAsJPEG);
    separator("Ondaro Office Presentation Format");
    add("OndaroPresentationFileFormatovp1", "Ondaro Presentation File Format (*.ovp)",
        &TExportCommands::ExportAsPresentation);
    // The plain-text PDF item's state is read from m_pdfTextExportEnabled each time the menu
    // opens, and ToolButton18Click sets that flag.
    connect(PopupMenu1, &QMenu::aboutToShow, this,
        [this, pdfText] { pdfText->setEnabled(m_pdfTextExportEnabled); });
    TMenuStyle::Apply(PopupMenu1);
    button->setMenu(PopupMenu1);
    // In this mode clicked fires only for the button's main part, not for its arrow.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, route(&TExportCommands::ExportAsPDF));
}

void TMainForm::buildShortcuts()
{
    // The menus stay hidden; their items act through their shortcuts only.
    const auto add = [this](const char *name, const char *keys, auto slot) {
        auto *action = new QAction(QString::fromLatin1(name), this);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // The key works anywhere in the frame window, including inside a document window.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    add("Save", "Ctrl+S", [this] { FileSave(); });
    add("New", "Ctrl+N", [this] { FileNew(); });
    add("Open", "Ctrl+O", [this] { FileOpen(); });
    add("Document History...", "Ctrl+H", [this] { btnHistoryClick(); });
    add("Print Preview...", "Ctrl+P", [this] { ToolButton15Click(); });
    add("Find", "Ctrl+F", [this] { EditFind(); });
    add("Find and Replace", "Ctrl+R", [this] { EditReplace(); });
    // The rest go to the active document window's own commands.
    const auto edit
        = [this, add](const char *name, const char *keys, void (TEditCommands::*command)()) {
              add(name, keys, [this, command] {
                  if (TMDIChild *d = ActiveDocument()) (d->Edit().*command)();
              });
          };
    const auto format
        = [this, add](const char *name, const char *keys, void (TFormatCommands::*command)()) {
              add(name, keys, [this, command] {
                  if (TMDIChild *d = ActiveDocument()) (d->Format().*command)();
              });
          };
    edit("Undo", "Ctrl+Z", &TEditCommands::UndoClick);
    edit("Redo", "Ctrl+Y", &TEditCommands::RedoClick);
    edit("Cut", "Ctrl+X", &TEditCommands::CutClick);
    edit("Copy", "Ctrl+C", &TEditCommands::CopyClick);
    edit("Paste", "Ctrl+V", &TEditCommands::PasteClick);
    format("Bold", "Ctrl+B", &TFormatCommands::btnBoldClick);
    format("Italic", "Ctrl+I", &TFormatCommands::btnItalicClick);
    format("Underline", "Ctrl+U", &TFormatCommands::btnUnderlineClick);
    format("Font", "Ctrl+Alt+F", &TFormatCommands::btnFontClick);
    format("Format Painter", "Ctrl+Alt+K", &TFormatCommands::btnFormatPainterClick);
    format("Paragraph Attributes...", "Ctrl+Alt+A", &TFormatCommands::btnParagraphClick);
    edit("Insert Table...", "Ctrl+Alt+T", &TEditCommands::InsertTable1Click);
    edit("Insert Object...", "Ctrl+Alt+O", &TEditCommands::InsertObject1Click);
    edit("Insert Picture...", "Ctrl+Alt+P", &TEditCommands::InsertPicture1Click);
    // The keys every other word processor has, where the editor gives them no other meaning.
    format("Left Align", "Ctrl+L", &TFormatCommands::btnLeftAlignClick);
    format("Center Align", "Ctrl+E", &TFormatCommands::btnCenterAlignClick);
    format("Justify Text", "Ctrl+J", &TFormatCommands::btnJustifyClick);
    add("Save As...", "Ctrl+Shift+S", [this] { FileSaveAs(); });
}

QStringList TMainForm::OpenFilters()
{
    return { QStringLiteral("Rich Text Format (*.rtf)"),
        QStringLiteral("Rich Text Compressed (*.rtc)"),
        QStringLiteral("Word 97-2003 & 6.0/95 - RTF (*.doc)"),
        QStringLiteral("Plain Text File ANSI (*.txt)"), QStringLiteral("Pascal File (*.pas)"),
        QStringLiteral("C++ File (*.cpp)"), QStringLiteral("Header File (*.h)"),
        QStringLiteral("XML File (*.xml)"), QStringLiteral("Web Page (*.htm *.html)"),
        QStringLiteral("SQL File (*.sql)"), QStringLiteral("All Files (*)"),
        QStringLiteral("Word Document (*.docx)"), QStringLiteral("OpenDocument Text (*.odt)") };
}

void TMainForm::LockRedraw()
{
    // A counting lock: only the outermost pair switches updates. For example, Lock, Lock, Unlock
    // leaves updates off until the second Unlock.
    if (++m_redrawLockCount == 1) m_mdiArea->setUpdatesEnabled(false);
}

void TMainForm::UnlockRedraw()
{
    // An Unlock at zero is ignored, so the count never goes negative.
    if (m_redrawLockCount == 0) return;
    if (--m_redrawLockCount == 0) {
        m_mdiArea->setUpdatesEnabled(true);
        m_mdiArea->update();
    }
}

int TMainForm::tabIndexOf(TMDIChild *window) const
{
    // Linear search by the window pointer stored in each tab's data. Returns -1 when no tab
    // carries it.
    for (int i = 0; i < mdiChildrenTabs->count(); ++i)
        if (mdiChildrenTabs->tabData(i).value<QObject *>() == window) return i;
    return -1;
}

void TMainForm::AddDocumentTab(TMDIChild *window)
{
    // The guard is saved and set to -1 while the tab is added and made current, so no activation
    // follows. It is then restored rather than cleared, so an outer guard still holds.
    const int guard = std::exchange(m_tabGuard, -1);
    // The tab shows only the file part of m_currentFileName, so callers set that name before a
    // window's tab is added.
    const int index = mdiChildrenTabs->addTab(QFileInfo(m_currentFileName).fileName());
    mdiChildrenTabs->setTabData(index, QVariant::fromValue<QObject *>(window));
    mdiChildrenTabs->setTabIcon(index, TIcons::drawn(TIcons::Drawing::Document));
    mdiChildrenTabs->setCurrentIndex(index);
    m_tabGuard = guard;
}

void TMainForm::showDocumentCounts(const TMDIChild *closing)
{
    QList<TMDIChild *> windows = DocumentWindows();
    // The closing window is left out of the count. With three windows and one closing, the other
    // two show 2. The default null removes nothing, since the list holds no nulls.
    windows.removeAll(closing);
    for (TMDIChild *w : std::as_const(windows))
        w->StatusPanels().ShowDocumentCount(int(windows.size()));
}

void TMainForm::RemoveDocumentTab(TMDIChild *window)
{
    // Counts are updated even when the window has no tab.
    showDocumentCounts(window);
    const int index = tabIndexOf(window);
    if (index < 0) return;
    const int guard = std::exchange(m_tabGuard, -1);
    mdiChildrenTabs->removeTab(index);
    m_tabGuard = guard;
    // With the last window gone there is nothing to cut, copy or paste into.
    if (mdiChildrenTabs->count() == 0) {
        setCutCopyEnabled(false);
        setPasteEnabled(false);
    }
}

void TMainForm::SetDocumentTabCaption(TMDIChild *window, const QString &caption)
{
    const int index = tabIndexOf(window);
    if (index >= 0) mdiChildrenTabs->setTabText(index, caption);
}

void TMainForm::SelectDocumentTab(TMDIChild *window)
{
    const int index = tabIndexOf(window);
    if (index < 0) return;
    // Selecting the tab of the window being activated must not activate it again.
    const int guard = std::exchange(m_tabGuard, -1);
    mdiChildrenTabs->setCurrentIndex(index);
    m_tabGuard = guard;
}

void TMainForm::mdiChildrenTabsChange(int index)
{
    // Ignores changes made under the guard, and index -1, which QTabBar reports once no tab is
    // current. If no sub-window holds the tab's window, nothing happens.
    if (m_tabGuard == -1 || index < 0) return;
    auto *window = qobject_cast<TMDIChild *>(mdiChildrenTabs->tabData(index).value<QObject *>());
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (sub->widget() == window) {
            LockRedraw();
            m_mdiArea->setActiveSubWindow(sub);
            sub->show();
            UnlockRedraw();
            return;
        }
    }
}

QList<TMDIChild *> TMainForm::DocumentWindows() const
{
    QList<TMDIChild *> result;
    // Creation order. A sub-window whose widget is not a TMDIChild is skipped.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *child = qobject_cast<TMDIChild *>(sub->widget())) result.append(child);
    return result;
}

int TMainForm::DocumentCount() const
{
    return int(DocumentWindows().size());
}

TMDIChild *TMainForm::ActiveDocument() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    // activeSubWindow() is null while the frame itself is not active, for example while a dialog
    // has focus. currentSubWindow() still gives the last active window, so commands also work from
    // dialogs.
    if (!sub) sub = m_mdiArea->currentSubWindow();
    return sub ? qobject_cast<TMDIChild *>(sub->widget()) : nullptr;
}

void TMainForm::setCutCopyEnabled(bool enabled)
{
    btnCut->setEnabled(enabled);
    btnCopy->setEnabled(enabled);
}

void TMainForm::setPasteEnabled(bool enabled)
{
    btnPaste->setEnabled(enabled);
}

void TMainForm::RecordHistory(const QString &path)
{
    m_historyForm->RecordSavedFile(path);
}

QString TMainForm::MostRecentHistoryEntry() const
{
    return m_historyForm->FirstShownEntry();
}

bool TMainForm::HistoryIsEmpty() const
{
    return m_historyForm->ShownIsEmpty();
}

const QStringList &TMainForm::History() const
{
    return m_historyForm->StoredList();
}

void TMainForm::btnHistoryClick()
{
    // Modal. Focus then goes to whichever window is active afterwards, which may be one the
    // history just opened.
    m_historyForm->exec();
    if (auto *d = ActiveDocument()) d->Editor()->setFocus();
}

void TMainForm::ToolButton15Click()
{
    TMDIChild *d = ActiveDocument();
    // Does nothing without a window, or while the preview is already showing.
    if (!d || m_printPreview->isVisible()) return;
    TPrintPreviewForm::Source source;
    // The active window's own name: the frame's current name may be another document's.
    source.fileName = d->DocumentName();
    source.setup = d->Pages().DocumentSetup();
    TPgBandSettings bands;
    if (TPgBandSettings::of(*d->Editor()->document(), &bands)) source.bands = bands;
    m_printPreview->Open(source);
    // Looked up again after Open rather than reusing d, as the active window may differ by then.
    if (auto *active = ActiveDocument()) active->Editor()->setFocus();
}

void TMainForm::PaginateForPreview()
{
    TMDIChild *d = ActiveDocument();
    if (!d) return;
    // The window's own pages are complete too before the preview shows or prints any.
    d->Pages().CompleteLayout();
    m_printPreview->Rebuild(
        *d->Editor()->document(), d->Editor()->formatRange(), m_previewLastPage);
}

bool TMainForm::openFromHistory(const QString &path)
{
    // True when the file is already open or loads into the new window. On failure the new window
    // is closed and false goes back to the history form.
    if (ShowDocumentWindow(path)) return true;
    m_currentFileName = QFileInfo(path).fileName();
    LockRedraw();
    QPointer<TMDIChild> child = CreateNewDocument(m_currentFileName);
    UnlockRedraw();
    if (child->LoadDocument(path, false)) return true;
    // The window was made for this file only; the history tells the user.
    if (child && child->parentWidget()) child->parentWidget()->close();
    return false;
}

TMDIChild *TMainForm::CreateNewDocument(const QString &caption)
{
    auto *child = new TMDIChild(this, caption);
    // Only the active window's state reaches the frame's buttons.
    connect(child, &TMDIChild::CopyAvailable, this, [this, child](bool available) {
        // child is captured by value and compared with the active window at signal time.
        if (child == ActiveDocument()) setCutCopyEnabled(available);
    });
    connect(child, &TMDIChild::PasteAvailable, this, [this, child](bool available) {
        if (child == ActiveDocument()) setPasteEnabled(available);
    });
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    // The window's modified state drives the sub-window's windowModified property.
    connect(child, &TMDIChild::ModifiedChanged, sub, &QWidget::setWindowModified);
    sub->setWindowIcon(TIcons::drawn(TIcons::Drawing::Document));
    // Every new window opens maximized in the area.
    sub->showMaximized();
    showDocumentCounts();
    // Autosave watches the window from the moment it is created.
    m_autosave->Watch(child);
    child->Editor()->setFocus();
    return child;
}

void TMainForm::FileNew()
{
    LockRedraw();
    // Set first, so the new tab reads "New Document".
    m_currentFileName = NewDocumentName;
    CreateNewDocument(NewDocumentName);
    UnlockRedraw();
}

void TMainForm::FileOpen()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Open File");
    request.filters = OpenFilters();
    request.defaultSuffix = QStringLiteral("rtf");
    const QString path = TFileDialog::run(this, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // An already-open file is only brought forward, but it is still recorded in the history.
    if (ShowDocumentWindow(path)) {
        m_historyForm->RecordOpenedFile(path);
        return;
    }

    m_currentFileName = QFileInfo(path).fileName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LockRedraw();
    QPointer<TMDIChild> child = CreateNewDocument(m_currentFileName);
    UnlockRedraw();
    m_historyForm->RecordOpenedFile(path);
    // The window shows its own busy cursor while it reads, and none while it
    // tells the user why it could not.
    QApplication::restoreOverrideCursor();
    // On failure the window made for this file is closed again, so a failed open leaves no empty
    // window behind.
    const bool loaded = child->LoadDocument(path).ok();
    // The window was made for this file only: without it, it goes again.
    if (!loaded && child && child->parentWidget()) child->parentWidget()->close();
}

void TMainForm::FileSave()
{
    if (auto *d = ActiveDocument()) d->SaveDocument();
}

void TMainForm::FileSaveAs()
{
    if (auto *d = ActiveDocument()) d->SaveDocumentAs();
}

void TMainForm::OpenLastActiveDocument()
{
    if (auto *d = ActiveDocument()) d->OpenLastDocument();
}

void TMainForm::EditFind()
{
    // Opened once the current event has been handled, as the shortcut's key
    // press must not reach the dialog.
    QTimer::singleShot(0, this, [this] {
        if (auto *d = ActiveDocument())
            d->Editor()->FindDialog(d->Editor()->textCursor().selectedText());
    });
}

void TMainForm::EditReplace()
{
    // Deferred for the same reason as EditFind. The current selection becomes the search text.
    QTimer::singleShot(0, this, [this] {
        if (auto *d = ActiveDocument())
            d->Editor()->ReplaceDialog(d->Editor()->textCursor().selectedText());
    });
}

void TMainForm::ToolButton18Click()
{
    // Restoring also resets the width to 1024 and keeps the height.
    if (isMaximized()) {
        showNormal();
        resize(1024, height());
    } else {
        showMaximized();
    }
    // The plain-text PDF export is offered only while the frame is not maximized, and the export
    // menu reads this flag when it opens.
    m_pdfTextExportEnabled = !isMaximized();
}

void TMainForm::ShowWindowSwitcher()
{
    // On the heap, so that a frame going away meanwhile takes it along safely.
    QPointer<TFormSelectorForm> switcher = new TFormSelectorForm(m_mdiArea, this, this);
    switcher->exec();
    delete switcher;
}

void TMainForm::ShowAbout()
{
    m_aboutBox->exec();
}

void TMainForm::subWindowActivated(QMdiSubWindow *window)
{
    TMDIChild *child = window ? qobject_cast<TMDIChild *>(window->widget()) : nullptr;
    // Activating the same window again, or null twice, does nothing. The old window hears
    // Deactivated before the new one hears Activated.
    if (child == m_lastActive) return;
    if (m_lastActive) m_lastActive->Deactivated();
    m_lastActive = child;
    // With no window, the buttons keep their last state.
    if (!child) return;
    child->Activated();
    setCutCopyEnabled(child->CanCopy());
    setPasteEnabled(child->CanPaste());
}

void TMainForm::FitToWorkArea()
{
    QScreen *screen = this->screen();
    if (!screen) return;
    // On a screen exactly 1024 pixels wide the frame is simply maximized.
    if (screen->geometry().width() == 1024) {
        showMaximized();
        return;
    }
    // Only a window in the normal state is fitted. A maximized, minimized or full-screen frame is
    // left alone.
    if (windowState() != Qt::WindowNoState) return;
    fitOuterFrame();
    // A window manager frames the window only after it is shown, so the first fit may not
    // know the title bar yet: fit again once the frame arrives, but only for a moment, so
    // that the user's own moves and sizes are left alone.
    if (frameGeometry() == geometry()) {
        m_fitUntilFramed = true;
        // Refitting stays possible for two seconds; refitWhenFramed acts within that time.
        QTimer::singleShot(2000, this, [this] { m_fitUntilFramed = false; });
    }
}

void TMainForm::fitOuterFrame()
{
    QScreen *screen = this->screen();
    if (!screen) return;
    // The outer frame (with the window manager's title bar and borders) fits the work
    // area, so the status bar stays on screen.
    const QRect work = screen->availableGeometry();
    // The decoration thickness on each side, from the difference between the frame and client
    // rectangles.
    const QMargins margins(geometry().left() - frameGeometry().left(),
        geometry().top() - frameGeometry().top(), frameGeometry().right() - geometry().right(),
        frameGeometry().bottom() - geometry().bottom());
    // For example, with a work area of (0, 0, 1920, 1040) and margins of 1, 30, 1 and 1:
    // outerWidth = min(1026, 1920) = 1026, and x = (1920 - 1026) / 2 = 447. The client area
    // becomes (448, 30, 1024, 1009).
    const int outerWidth = qMin(1024 + margins.left() + margins.right(), work.width());
    const QRect outer(
        work.left() + (work.width() - outerWidth) / 2, work.top(), outerWidth, work.height());
    setGeometry(outer.marginsRemoved(margins));
}

void TMainForm::refitWhenFramed()
{
    // Runs on every move and resize but acts at most once: within the timed window, and only after
    // decorations appear. The flag is cleared before refitting, so the resize this causes does
    // nothing more.
    if (!m_fitUntilFramed || frameGeometry() == geometry()) return;
    m_fitUntilFramed = false;
    if (windowState() == Qt::WindowNoState) fitOuterFrame();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    refitWhenFramed();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    refitWhenFramed();
}

void TMainForm::openCommandLineFile()
{
    FitToWorkArea();
    // A file already open in a window is only brought forward.
    if (ShowDocumentWindow(m_commandLineFile)) return;
    m_currentFileName = m_commandLineFile;
    LockRedraw();
    QPointer<TMDIChild> child = CreateNewDocument(QFileInfo(m_commandLineFile).fileName());
    UnlockRedraw();
    const TResult loaded = child->LoadDocument(m_commandLineFile, false);
    // On failure the reason is shown with the path in native separators.
    if (!loaded)
        TMessageBox::information(this,
            QStringLiteral("Unable to Open File") + QStringLiteral("\n\n")
                + QDir::toNativeSeparators(m_commandLineFile) + QStringLiteral(": ")
                + loaded.reason());
}

void TMainForm::OpenDocumentFiles(const QStringList &paths)
{
    bringToFront();
    // Each path is handled on its own. A failure shows its message and the loop goes on to the
    // next path.
    for (const QString &path : paths) {
        if (ShowDocumentWindow(path)) continue;
        m_currentFileName = path;
        LockRedraw();
        QPointer<TMDIChild> child = CreateNewDocument(QFileInfo(path).fileName());
        UnlockRedraw();
        const TResult loaded = child->LoadDocument(path, false);
        if (loaded) continue;
        // The window was made for this file only.
        if (child && child->parentWidget()) child->parentWidget()->close();
        TMessageBox::information(this,
            QStringLiteral("Unable to Open File") + QStringLiteral("\n\n")
                + QDir::toNativeSeparators(path) + QStringLiteral(": ") + loaded.reason());
    }
}

bool TMainForm::ShowDocumentWindow(const QString &path, const TMDIChild *except)
{
    // except is skipped in the search. Returns false, doing nothing else, when no other window
    // shows the file.
    TMDIChild *window = documentWindowOf(path, except);
    if (!window) return false;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (sub->widget() != window) continue;
        LockRedraw();
        m_mdiArea->setActiveSubWindow(sub);
        sub->show();
        UnlockRedraw();
    }
    // The whole frame is raised too, even if it was minimized.
    bringToFront();
    window->Editor()->setFocus();
    return true;
}

TMDIChild *TMainForm::documentWindowOf(const QString &path, const TMDIChild *except) const
{
    // An empty path matches no window.
    if (path.isEmpty()) return nullptr;
    const QString wanted = fileIdentity(path);
    for (TMDIChild *window : DocumentWindows()) {
        const QString name = window->DocumentName();
        // "New Document" and "Untitled" name no file.
        if (window == except || !QFileInfo(name).isAbsolute()) continue;
        // Both sides go through fileIdentity, so "/docs/./a.rtf" and a link to the same file find
        // the same window.
        if (fileIdentity(name) == wanted) return window;
    }
    return nullptr;
}

void TMainForm::SetRecoveryChooser(RecoveryChooser chooser)
{
    g_recoveryChooser = std::move(chooser);
}

void TMainForm::OfferRecovery()
{
    TRecoveryStore &store = m_autosave->Store();
    const QList<TRecoveryEntry> entries = store.ClaimOrphans();
    if (entries.isEmpty()) return;
    // The chooser and the message box are modal. self turns null if the frame is destroyed
    // meanwhile, and the method then stops at once.
    QPointer<TMainForm> self(this);
    const QList<int> chosen = g_recoveryChooser ? g_recoveryChooser(this, entries)
                                                : TRecoveryForm::Choose(this, entries);
    if (!self) return;
    QList<TRecoveryEntry> left;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!chosen.contains(int(i)) || !restoreDocument(entries[i])) left << entries[i];
    if (!left.isEmpty()) {
        const auto answer = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
            QStringLiteral("%1 not restored. Discard %2?\n\nYes: delete the recovered copy "
                           "for good.\nNo: keep it and offer it again at the next start.")
                .arg(left.size() == 1 ? QStringLiteral("One document was")
                                      : QStringLiteral("%1 documents were").arg(left.size()),
                    left.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
            QMessageBox::Yes | QMessageBox::No);
        if (!self) return;
        if (answer == QMessageBox::Yes) store.Discard(left);
    }
    store.ReleaseClaims();
}

bool TMainForm::restoreDocument(const TRecoveryEntry &entry)
{
    const TRecoveryInfo &info = entry.info;
    QPointer<TMDIChild> child = documentWindowOf(info.documentName);
    // A window on the same file that is unmodified receives the restored copy in place. A modified
    // window is left as it is, and a new window is made instead.
    const bool own = !child || child->Editor()->Modified();
    if (own) {
        m_currentFileName = info.documentName;
        LockRedraw();
        child = CreateNewDocument(info.title);
        UnlockRedraw();
    }
    const TResult restored = child->RestoreDocument(entry.file, info.documentName, info.stamp);
    if (!restored) {
        // Only a window made here is closed on failure. An existing window stays.
        if (own && child && child->parentWidget()) child->parentWidget()->close();
        TMessageBox::error(this,
            QStringLiteral("Unable to restore \"%1\".\n%2").arg(info.title, restored.reason()));
        return false;
    }
    // The window owns the copy now: it goes when the document is saved or closed, and
    // stays for the next start if this run ends without either.
    m_autosave->Adopt(child, entry);
    return true;
}

void TMainForm::bringToFront()
{
    // Clears only the minimized bit, so a frame that was maximized before comes back maximized.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

bool TMainForm::acceptsDrop(const QDropEvent *event) const
{
    if (droppedFiles(event->mimeData()).isEmpty()) return false;
    // What the editor refuses comes on to the frame; the editor's drops stay its own.
    for (QWidget *w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget())
        if (qobject_cast<TRichEditor *>(w)) return false;
    return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrop(event)) return event->ignore();
    event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    // Checked again on every move, since the pointer may pass over an editor.
    if (!acceptsDrop(event)) return event->ignore();
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(event)) return event->ignore();
    const QStringList files = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    // Opened once the drop is over, so that the file manager is not kept waiting while
    // the documents load or a message box asks.
    QTimer::singleShot(0, this, [this, files] { OpenDocumentFiles(files); });
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The work below runs on the first show only.
    if (!m_firstShow) return;
    m_firstShow = false;
    // Handled after the frame is on screen, as the window then has its final size.
    QTimer::singleShot(0, this, [this] {
        // Restored first, so that a file of the command line that is among them opens in
        // the restored window.
        if (m_offerRecovery) {
            FitToWorkArea();
            OfferRecovery();
        }
        // The command-line file is opened only if it exists as a regular file. Otherwise a new
        // empty document is made, but only when no window is open, since recovery may already have
        // opened some.
        if (!m_commandLineFile.isEmpty() && QFileInfo(m_commandLineFile).isFile()) {
            openCommandLineFile();
        } else {
            FitToWorkArea();
            if (DocumentWindows().isEmpty()) FileNew();
        }
        if (!m_moreCommandLineFiles.isEmpty())
            OpenDocumentFiles(std::exchange(m_moreCommandLineFiles, {}));
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Every modified document is asked about, in its own window, before any
    // window closes: a Cancel stops the whole quit and leaves them all open.
    QList<QPointer<TMDIChild>> agreed;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QPointer<TMDIChild> child = qobject_cast<TMDIChild *>(sub->widget());
        if (!child || !child->Editor()->Modified()) continue;
        // Made active, so the question shows over the window it concerns.
        m_mdiArea->setActiveSubWindow(sub);
        const bool mayClose = child->CloseQuery();
        // CloseQuery may delete the window, so it is recorded only if still there. The window that
        // answered Cancel is recorded as well.
        if (child) agreed << child;
        if (!mayClose) {
            for (const QPointer<TMDIChild> &w : std::as_const(agreed))
                if (w) w->SetCloseAgreed(false);
            event->ignore();
            return;
        }
    }
    m_mdiArea->closeAllSubWindows();
    // A window that still refuses during closeAllSubWindows keeps the frame open.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::tileDocuments(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows[i];
        // Restored first, so maximized windows can take the new geometry.
        w->showNormal();
        if (orientation == Qt::Horizontal) {
            // Integer division: three windows in a 700-pixel area get 233 pixels each, at 0, 233
            // and 466, leaving 1 pixel unused.
            const int h = area.height() / n;
            w->setGeometry(0, i * h, area.width(), h);
        } else {
            const int wd = area.width() / n;
            w->setGeometry(i * wd, 0, wd, area.height());
        }
    }
}

TWritingAidResult TMainForm::RunWritingAid(
    const QString &toolName, TMDIChild *window, const TWritingAidRequest &request)
{
    Q_UNUSED(window);
    TWritingAidResult result;
    // Dispatch is by tool name. An unknown name returns the default result, which means nothing to
    // insert.
    if (toolName == QLatin1String("imgRTFCode")) {
        m_frmRTF->SetCode(request.rtfCode);
        m_frmRTF->exec();
        // However it was closed, the code goes back; the window applies it
        // only when it changed.
        result.kind = TWritingAidResult::Kind::RtfCode;
        result.rtfCode = m_frmRTF->Code();
        // The dialog is emptied once its code has been read.
        m_frmRTF->SetCode({});
    } else if (toolName == QLatin1String("btnCustomText")) {
        if (m_frmCustomText->exec() == QDialog::Accepted) {
            result.kind = TWritingAidResult::Kind::Text;
            result.text = m_frmCustomText->ChosenPhrase();
        }
    } else if (toolName == QLatin1String("btnSpecialChar")) {
        m_dllForm->SetFontName(request.fontFamily);
        // Cancelling, or accepting with nothing chosen, gives no result.
        if (m_dllForm->exec() == QDialog::Accepted && !m_dllForm->ChosenText().isEmpty()) {
            result.kind = TWritingAidResult::Kind::Text;
            result.text = m_dllForm->ChosenText();
            result.fontFamily = m_dllForm->FontName();
            result.symbolCharset = m_symbolFontNames.contains(result.fontFamily);
        }
    } else if (toolName == QLatin1String("imgEmotiCon")) {
        m_frmEmoticons->exec();
        if (m_frmEmoticons->Inserted()) {
            const int picture = m_frmEmoticons->ChosenPicture();
            // A negative picture index means the emoticon is inserted as text.
            if (picture >= 0) {
                // Rendered at twice its screen size, so that it prints sharp.
                result = pictureResult(this, TfrmEmoticons::RenderPicture(picture, 2),
                    TfrmEmoticons::PictureSize(picture));
            } else {
                result.kind = TWritingAidResult::Kind::Text;
                result.text = m_frmEmoticons->ChosenText();
            }
        }
        // Cleared, so the next run starts with nothing inserted.
        m_frmEmoticons->ClearInserted();
    } else if (toolName == QLatin1String("imgCustText")) {
        // Reset before and after the dialog, so only an Inserted signal from this exec counts.
        m_artAccepted = false;
        m_frmCreativeArt->exec();
        if (m_artAccepted) {
            // Drawn at twice its screen size, so that it prints sharp.
            result = pictureResult(
                this, m_frmCreativeArt->RenderPicture(2), m_frmCreativeArt->DocumentSize());
        }
        m_artAccepted = false;
    } else if (toolName == QLatin1String("btnFontSmooth")) {
        // The dialog's font becomes the one the next new document starts in, in the
        // settings file too; open documents keep theirs.
        const TEditorSettings before = m_settings.Values();
        m_frmFontSmoothing->SetDefaultFont(before.DefaultFontName, before.DefaultFontSize);
        m_frmFontSmoothing->exec();
        TEditorSettings after = m_settings.Values();
        after.DefaultFontName = m_frmFontSmoothing->DefaultFontName();
        after.DefaultFontSize = m_frmFontSmoothing->DefaultFontSize();
        QString error;
        // On failure the new font still applies for this run, since the message says so.
        if (!m_settings.Commit(after, &error))
            TMessageBox::warning(this,
                QStringLiteral("The default font could not be stored in the settings file; "
                               "it applies until the program ends.\n%1")
                    .arg(error));
    } else if (toolName == QLatin1String("InsertTable1")) {
        m_dllForms->exec();
        switch (m_dllForms->Inserted()) {
        case TDllForms::InsertKind::None:
            break;
        case TDllForms::InsertKind::Bitmap:
        case TDllForms::InsertKind::Metafile:
            result.kind = TWritingAidResult::Kind::Picture;
            result.pictureData = m_dllForms->InsertedPicture();
            result.pictureSize = m_dllForms->InsertedPictureSize();
            // The same picture fields serve both kinds; only this flag tells a metafile from a
            // bitmap.
            result.metafile = m_dllForms->Inserted() == TDllForms::InsertKind::Metafile;
            break;
        case TDllForms::InsertKind::Table:
            result.kind = TWritingAidResult::Kind::Table;
            // A table comes back as RTF code, in the same field the RTF tool uses.
            result.rtfCode = m_dllForms->InsertedRtf();
            break;
        }
        m_dllForms->ClearInserted();
    }
    return result;
}
