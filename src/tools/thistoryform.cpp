/*
 * A modal, frameless dialog that lists the document history and lets the user filter, search,
 * remove, clear and open entries. The constructor reads the list file into a THistoryList
 * (m_list). Every change goes through that object, and refreshList then rebuilds the QListWidget
 * from its shown list, so the widget holds no data of its own. Opening hands the chosen path to
 * m_opener and closes the dialog. The destructor writes the stored list back, unless the file
 * existed but could not be read.
 */
#include "thistoryform.h"

#include "thistoryitemdelegate.h"
#include "tinputbox.h"
#include "tlistfilelocation.h"
#include "tmessagebox.h"
#include "ttitleband.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString HistoryFileName = QStringLiteral("WrdFileList.dat");
const QString FileNotFound = QStringLiteral("File not Found!");
const QString DocumentMoved = QStringLiteral("Document does not exist or has been moved.");

// A function-local static holds one override path shared by every dialog; while it is empty,
// ListFilePath falls back to the default file in the configuration folder.
QString &listFilePathOverride()
{
    static QString path;
    return path;
}

// One filter button: its object name, its tooltip, the short label drawn on its icon, the filter
// it applies and the colour of the icon's band.
struct FilterImage {
    const char *name;
    const char *hint;
    const char *label;
    THistoryFilter filter;
    QColor colour;
};

// The order of this table is the order of the filter buttons from top to bottom.
const FilterImage filterImages[] = {
    { "imgAllDocuments", "All Document Formats", "ALL", THistoryFilter::AllDocuments,
        QColor(60, 130, 80) },
    { "imgRichText", "Rich Text Format", "RTF", THistoryFilter::RichText, QColor(41, 98, 178) },
    { "imgRichTextCompressed", "Rich Text Compressed", "RTC", THistoryFilter::RichTextCompressed,
        QColor(122, 62, 160) },
    { "imgWordDoc", "MS Word Doc - RTF", "DOC", THistoryFilter::WordDoc, QColor(30, 70, 150) },
    { "imgPlainText", "Plain Text ANSI", "TXT", THistoryFilter::PlainText, QColor(120, 120, 120) },
    { "imgOtherTypes", "Other Document Types", "...", THistoryFilter::OtherTypes,
        QColor(214, 110, 30) },
    { "imgWordAndOpenDocument", "Word and OpenDocument", "DOCX",
        THistoryFilter::WordAndOpenDocument, QColor(36, 130, 90) },
};

// Draws a 48 by 48 icon: a page outline with ruled lines and, across its lower part, a rounded
// band in the filter's colour that carries the label in white bold text. The .5 offsets put the
// 1-pixel pens on pixel centres, so antialiased lines stay sharp.
QIcon filterPicture(const FilterImage &image)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(9.5, 2.5, 29, 43), 2, 2);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    // Draws four ruled lines, at y = 9, 12, 15 and 18.
    for (int y = 9; y <= 19; y += 3)
        p.drawLine(QPointF(14, y + 0.5), QPointF(34, y + 0.5));
    const QRectF band(4, 24, 40, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(image.colour);
    p.drawRoundedRect(band, 3, 3);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QString::fromLatin1(image.label));
    p.end();
    return QIcon(pm);
}
} // namespace

// buildControls has to run before refreshList, which fills ListBox1. There are three outcomes. If
// the file is read, its entries are loaded and row 0 is selected on show. If the file exists but
// cannot be read, m_keepListFile stops the destructor from writing. If the file is missing, a
// message appears, the list starts empty, and a new file is written when the dialog is destroyed.
THistoryForm::THistoryForm(QWidget *parent, const QString &listFilePath)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_listFilePath(listFilePath)
{
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("Document History"));
    setModal(true);
    setFixedSize(777, 480);
    buildControls();

    QStringList entries;
    QString error;
    if (THistoryList::ReadFile(m_listFilePath, &entries, &error)) {
        m_list.SetEntries(entries);
        // Row 0 is selected in showEvent, not here; refreshList(-1) below selects nothing.
        m_selectFirstOnShow = true;
    } else if (QFileInfo::exists(m_listFilePath)) {
        // Writing an empty list over it at the end would lose the whole history.
        m_keepListFile = true;
        TMessageBox::warning(parent,
            QStringLiteral("The document history \"%1\" cannot be read and is left unchanged.\n%2")
                .arg(QDir::toNativeSeparators(m_listFilePath), error));
    } else {
        TMessageBox::information(parent, FileNotFound);
    }
    refreshList(-1);
}

// The stored list is written, not the shown one, so entries hidden by a filter are kept. The
// warning has no parent widget because the dialog is being destroyed.
THistoryForm::~THistoryForm()
{
    m_list.ShowAll();
    if (m_keepListFile) return;
    QString error;
    if (!THistoryList::WriteFile(m_listFilePath, m_list.Stored(), &error))
        TMessageBox::warning(nullptr,
            QStringLiteral("The document history could not be saved to \"%1\".\n%2")
                .arg(QDir::toNativeSeparators(m_listFilePath), error));
}

QString THistoryForm::ListFilePath()
{
    // An override set through SetListFilePath takes precedence; otherwise the file lives in the
    // configuration folder under HistoryFileName.
    if (!listFilePathOverride().isEmpty()) return listFilePathOverride();
    return ListFileLocation(HistoryFileName);
}

void THistoryForm::SetListFilePath(const QString &path)
{
    listFilePathOverride() = path;
}

// The title band's frame gives the outer vertical layout. Below it, a row holds the column of
// filter buttons and the list, which takes all remaining width (stretch 1). At the bottom is a row
// of push buttons: Clear and Remove at the left, and Search, Open and Close pushed right by a
// stretch.
void THistoryForm::buildControls()
{
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Document History"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->setSpacing(10);
    auto *filters = new QVBoxLayout;
    filters->setSpacing(6);
    for (const FilterImage &image : filterImages) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(image.name));
        button->setToolTip(QString::fromLatin1(image.hint));
        button->setIcon(filterPicture(image));
        button->setIconSize(QSize(48, 48));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // Filter buttons take no focus; FilterClick gives focus back to the list.
        button->setFocusPolicy(Qt::NoFocus);
        // The filter is copied into the lambda by value, so each button keeps its own.
        const THistoryFilter filter = image.filter;
        connect(button, &QToolButton::clicked, this, [this, filter] { FilterClick(filter); });
        filters->addWidget(button);
    }
    filters->addStretch();
    body->addLayout(filters);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Several rows can be selected for Remove; Open accepts exactly one.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setUniformItemSizes(true);
    // The delegate draws each row's picture from the index that refreshList stores under
    // Qt::UserRole.
    ListBox1->setItemDelegate(new THistoryItemDelegate(ListBox1));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(16);
    ListBox1->setFont(listFont);
    QPalette listPal = ListBox1->palette();
    listPal.setColor(QPalette::Base, Qt::white);
    listPal.setColor(QPalette::Text, Qt::black);
    ListBox1->setPalette(listPal);
    // The key presses of the list go through eventFilter first, so Return and Enter open the
    // current entry.
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemClicked, this, &THistoryForm::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &THistoryForm::btnOpenClick);
    body->addWidget(ListBox1, 1);
    outer->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 10);
    buttons->setSpacing(8);
    // setAutoDefault(false) keeps any push button from becoming the dialog's default, which leaves
    // Return to eventFilter.
    const auto addButton = [this, buttons](const char *name, const char *caption) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(110, 30);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    btnClear = addButton("btnClear", " Clear List");
    btnRemove = addButton("btnRemove", " Remove From List");
    buttons->addStretch();
    btnSearch = addButton("btnSearch", "Search");
    btnOpen = addButton("btnOpen", "  Open");
    btnClose = addButton("btnClose", "  Close");
    outer->addLayout(buttons);

    connect(btnClear, &QPushButton::clicked, this, &THistoryForm::btnClearClick);
    connect(btnRemove, &QPushButton::clicked, this, &THistoryForm::btnRemoveClick);
    connect(btnSearch, &QPushButton::clicked, this, &THistoryForm::btnSearchClick);
    connect(btnOpen, &QPushButton::clicked, this, &THistoryForm::btnOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &THistoryForm::btnCloseClick);
}

int THistoryForm::currentRow() const
{
    return ListBox1->currentRow();
}

// Rebuilds every item from m_list.Shown(), setting the picture index and a tooltip with native
// separators. Clearing the widget drops the selection, so callers pass the row that should be
// current. A value of -1, or a row past the end, leaves nothing selected.
void THistoryForm::refreshList(int current)
{
    const QStringList &shown = m_list.Shown();
    ListBox1->clear();
    for (const QString &path : shown) {
        auto *item = new QListWidgetItem(path, ListBox1);
        item->setData(Qt::UserRole, THistoryList::PictureIndex(path));
        item->setToolTip(QDir::toNativeSeparators(path));
    }
    if (current >= 0 && current < shown.size())
        ListBox1->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
}

// In a QListWidget the current row and the selection can differ; this also marks the current row
// as selected.
void THistoryForm::selectCurrent()
{
    const int row = currentRow();
    if (row >= 0 && row < ListBox1->count()) ListBox1->item(row)->setSelected(true);
}

void THistoryForm::RecordOpenedFile(const QString &path)
{
    // THistoryList works out the new current row so the same entry stays current. For example,
    // with current 2 and the path found at row 5, that entry moves to row 0 and 3 is returned.
    refreshList(m_list.RecordOpened(path, currentRow()));
}

void THistoryForm::RecordSavedFile(const QString &path)
{
    // For example, with current 0, a new path is prepended and 1 is returned; a path already
    // stored leaves the row unchanged.
    refreshList(m_list.RecordSaved(path, currentRow()));
}

void THistoryForm::showEvent(QShowEvent *event)
{
    // Centres the dialog on the parent's top-level window. For a parent centred at (800, 500),
    // this dialog's rect centre is (388, 239), so it moves to (412, 261).
    if (QWidget *frame = parentWidget() ? parentWidget()->window() : nullptr)
        move(frame->geometry().center() - rect().center());
    QDialog::showEvent(event);
    // The first row is selected only on the first show after a successful read.
    if (m_selectFirstOnShow) {
        m_selectFirstOnShow = false;
        if (ListBox1->count() > 0) ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    selectCurrent();
    ListBox1->setFocus();
    // Once the dialog is on screen, as a message about the entry must come above it.
    QMetaObject::invokeMethod(this, &THistoryForm::CheckCurrentEntry, Qt::QueuedConnection);
}

void THistoryForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Without a window frame the dialog draws its own edge.
    QPainter p(this);
    p.setPen(QColor(120, 120, 120));
    // The rect is shrunk by one pixel at the right and bottom, because a 1-pixel outline of rect()
    // would fall just outside the widget there.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Only warns when the current shown entry is not an existing file; the entry stays listed. With an
// empty list or no current row, nothing happens.
void THistoryForm::CheckCurrentEntry()
{
    const int row = currentRow();
    if (ListBox1->count() == 0 || row < 0) return;
    if (!QFileInfo(m_list.Shown().value(row)).isFile())
        TMessageBox::information(this,
            DocumentMoved
                + QStringLiteral("\n\nPlease remove this listing from document history."));
}

void THistoryForm::ListBox1Click()
{
    CheckCurrentEntry();
}

// The shown list is rebuilt from the stored list, and its first row, if any, becomes current.
void THistoryForm::FilterClick(THistoryFilter filter)
{
    m_list.ApplyFilter(filter);
    refreshList(m_list.Shown().isEmpty() ? -1 : 0);
    CheckCurrentEntry();
    ListBox1->setFocus();
}

// Needs exactly one selected row and an existing file. The entry then moves to the top, and the
// dialog hides before m_opener runs.
void THistoryForm::btnOpenClick()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.size() != 1) {
        TMessageBox::information(this, QStringLiteral("Please select only one document to open."));
        return;
    }
    const int row = ListBox1->row(selected.constFirst());
    const QString path = m_list.Shown().value(row);
    if (!QFileInfo(path).isFile()) {
        TMessageBox::information(this, DocumentMoved);
        return;
    }
    m_list.MoveToTop(row);
    refreshList(0);
    hide();
    // m_opener may destroy this dialog; the QPointer then becomes null and no member is touched
    // afterwards.
    QPointer<THistoryForm> self(this);
    // An empty m_opener counts as a failed load. In either case the entry has already moved to the
    // top, and the dialog still closes as Accepted.
    const bool loaded = m_opener && m_opener(path);
    if (!self) return;
    if (!loaded) TMessageBox::information(parentWidget(), DocumentMoved);
    done(QDialog::Accepted);
}

// Acts only on Yes, with a non-empty list and a current row. The new current row is the lowest of
// the current and removed rows, capped at the last remaining row. For example, with 8 rows, rows 3
// and 5 selected and current 5, 6 rows remain and row 3 (formerly row 4) becomes current. If every
// row is removed, the cap gives -1 and nothing is selected.
void THistoryForm::btnRemoveClick()
{
    const auto answer = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
        QStringLiteral("Remove Selected Document(s)?"), QMessageBox::Yes | QMessageBox::No);
    int current = currentRow();
    if (answer == QMessageBox::Yes && ListBox1->count() > 0 && current >= 0) {
        QList<int> rows;
        for (QListWidgetItem *item : ListBox1->selectedItems())
            rows.append(ListBox1->row(item));
        int firstRemoved = current;
        for (int row : std::as_const(rows))
            firstRemoved = std::min(firstRemoved, row);
        m_list.Remove(rows);
        // The entry that took the place of the first removed one becomes current.
        current = rows.isEmpty() ? current : std::min(firstRemoved, int(m_list.Shown().size()) - 1);
        refreshList(current);
    }
    selectCurrent();
    ListBox1->setFocus();
}

// Clears both the stored and shown lists, so the destructor writes an empty list unless
// m_keepListFile is set.
void THistoryForm::btnClearClick()
{
    const auto answer = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
        QStringLiteral("Clear All of List?"), QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        m_list.Clear();
        refreshList(-1);
    }
    ListBox1->setFocus();
}

// The input box starts with "Document Name" in its text; run returns false on cancel. Search looks
// only at file names, case-insensitively, and returns the first matching shown row. Nothing
// happens when no row matches.
void THistoryForm::btnSearchClick()
{
    TInputBox::Request request;
    request.title = QStringLiteral("Search for a Document");
    request.prompt = QStringLiteral("Enter a document name to search for:");
    request.text = QStringLiteral("Document Name");
    if (!TInputBox::run(this, request)) return;
    if (request.text.isEmpty()) {
        TMessageBox::information(
            this, QStringLiteral("Please enter a valid document name to search for."));
        return;
    }
    const int found = m_list.Search(request.text);
    if (found < 0) return;
    // The previous current item is deselected, and the found row is added with Select, so other
    // selected rows stay selected.
    if (QListWidgetItem *item = ListBox1->currentItem()) item->setSelected(false);
    ListBox1->setCurrentRow(found, QItemSelectionModel::Select);
    ListBox1->setFocus();
}

void THistoryForm::btnCloseClick()
{
    reject();
}

bool THistoryForm::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter in the list opens the current entry, or asks for a selection if there is
    // none. The key is consumed either way; all other events go to QDialog.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (currentRow() >= 0)
                btnOpenClick();
            else
                TMessageBox::information(this, QStringLiteral("Please make a selection first."));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
