/*
 * A dialog for building a table of texts and handing it to the caller as a picture or as RTF. The
 * texts, sizes, styles and fonts live in m_table; GridModel and CellDelegate show that table in
 * StringGrid1 by reference, and every control writes into the table first. tableChanged,
 * sizesChanged and showCurrentCell then copy the table's state back into the view, the header
 * sections and the spin boxes. While they do so, m_syncing is set so that the header signals they
 * cause are not taken as user edits. An insert button stores its result in m_inserted with
 * m_picture and m_pictureSize or m_rtf, then accepts. showEvent and Close clear that result.
 */
#include "tdllforms.h"

#include "tbitmapwriter.h"
#include "temfdevice.h"
#include "tfiledialog.h"
#include "tjpegwriter.h"
#include "tmessagebox.h"
#include "trendergrid.h"
#include "tsavefile.h"
#include "ttabledocument.h"
#include "ttablefile.h"

#include <QAbstractTableModel>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The grid's view of the dialog's table: the texts for the view, the table
// itself for the delegate, which draws every cell as the renderer does.
class TDllForms::GridModel : public QAbstractTableModel {
public:
    // Holds a reference to the table, not a copy, so each query from the view reads the table as
    // it is at that moment. The referenced table must therefore outlive the model.
    GridModel(const TTableData &table, QObject *parent)
        : QAbstractTableModel(parent)
        , m_table(table)
    {
    }

    const TTableData &table() const { return m_table; }

    // The model is flat: any valid parent has no rows or columns below it, as a table model must
    // report.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_table.rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_table.columnCount();
    }
    // Tooltips give the same text as the display, so a cell whose text is cut off can still be
    // read. Colours, fonts and alignment are not given here, because the delegate reads them from
    // the table directly.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_table.text(index.row(), index.column());
        return {};
    }
    // Sections are numbered from 1, so section 0 shows "1". These numbers belong to the drag
    // handles, not to the table's own header cells.
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }

    // The table has already changed in place, so nothing happens between begin and end. The pair
    // only makes the view drop what it cached and ask for counts and data again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Repaints just the one cell whose text changed, without resetting the whole model.
    void cellChanged(int row, int column)
    {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }

private:
    const TTableData &m_table;
};

namespace {

// Used as the window title.
const QString Caption = QStringLiteral("Tessary StringGrid Table");

// Draws each cell exactly as the inserted picture shows it, and a frame in
// the selection colour around the current cell.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const TTableData &table, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_table(table)
    {
    }

    // The cell is drawn from the specs the renderer computes, so the grid matches the inserted
    // picture. The painter is saved and restored so that the frame's pen and brush do not carry
    // over to the next cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const TCellSpecs specs = TRenderGrid::specsOf(m_table, index.row(), index.column());
        painter->save();
        TRenderGrid::drawCell(*painter, specs, option.rect);
        // If the delegate paints with no view as its widget, no current-cell frame is drawn.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (view && view->currentIndex() == index) {
            QPen pen(option.palette.color(QPalette::Highlight), 2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // The rectangle is inset by 2 at the top left and 1 at the bottom right so a 2-pixel
            // pen stays inside the cell. For a 100×30 cell at the origin, the frame runs from
            // (2,2) to (99,29), and its stroke covers 1..100 and 1..30.
            painter->drawRect(QRectF(option.rect).adjusted(2, 2, -1, -1));
        }
        painter->restore();
    }

private:
    const TTableData &m_table;
};

QPushButton *button(const QString &text, QWidget *parent, const QString &hint = QString())
{
    // With auto-default off, Enter in the text box or the grid does not click whichever button has
    // focus.
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QToolButton *tool(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // A minimum width keeps short labels such as "Cell" or "Left" from making very narrow buttons.
    b->setMinimumWidth(48);
    return b;
}

QSpinBox *spinBox(int minimum, int maximum, int step, int value, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    s->setValue(value);
    // A typed value counts once Enter confirms it; the arrows count at once.
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

// The window flags add maximize and context-help buttons to the usual dialog frame.
TDllForms::TDllForms(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("DllForms"));
    setWindowTitle(Caption);
    setSizeGripEnabled(true);
    resize(740, 594);
    // Order matters: the controls and the model must exist before tableChanged copies the table's
    // counts and sizes into them. SetCurrentCell then clamps (1,1) to the table's bounds.
    buildControls();
    tableChanged();
    SetCurrentCell(1, 1);
}

void TDllForms::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    // Top band: the cell's text and "Clear Table".
    auto *top = new QHBoxLayout;
    auto *textLabel = new QLabel(QStringLiteral("Insert Text:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Uses the table's default font so that text typed in the box looks like the cell text.
    Edit1->setFont(TTableData::defaultFont());
    textLabel->setBuddy(Edit1);
    btnClearTable = button(QStringLiteral("Clear Table"), this, QStringLiteral("Clear Table"));
    btnClearTable->setObjectName(QStringLiteral("btnClearTable"));
    top->addWidget(textLabel);
    top->addWidget(Edit1, 1);
    top->addWidget(btnClearTable);
    layout->addLayout(top);

    // The grid. Its headers are handles for dragging sizes and moving rows and
    // columns; the table's own header row and column are cells of the grid.
    m_model = new GridModel(m_table, this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(m_model);
    StringGrid1->setItemDelegate(new CellDelegate(m_table, StringGrid1));
    StringGrid1->setShowGrid(false);
    // Cells are never edited in place. Text goes through Edit1, and the key handling in
    // eventFilter moves focus there.
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(true);
    // Both headers can be dragged to resize or move sections. The sectionResized and sectionMoved
    // handlers below copy such drags into the table.
    for (QHeaderView *h : { StringGrid1->horizontalHeader(), StringGrid1->verticalHeader() }) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setSectionsMovable(true);
        h->setMinimumSectionSize(TTableData::MinColumnWidth);
        h->setHighlightSections(true);
        QFont small = h->font();
        // Header text is drawn at 80% of its point size to keep the handles small.
        small.setPointSizeF(small.pointSizeF() * 0.8);
        h->setFont(small);
    }
    // The horizontal maximum matches the top of SpinWidth's range, so a dragged edge cannot go
    // past what the spin box can show.
    StringGrid1->horizontalHeader()->setMaximumSectionSize(TTableData::MaxColumnWidth);
    StringGrid1->verticalHeader()->setMaximumSectionSize(TTableData::MaxRowHeight);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(TTableData::DefaultColumnWidth);
    StringGrid1->verticalHeader()->setDefaultSectionSize(TTableData::DefaultRowHeight);
    // Key presses in the grid are handled first by eventFilter.
    StringGrid1->installEventFilter(this);
    layout->addWidget(StringGrid1, 1);

    // Bottom band: sizes and headers, colours, alignment and fonts, the width
    // arrows and boxes, then the actions.
    auto *help = new QToolButton(this);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Help..."));
    lblColWidth = new QLabel(this);
    lblColWidth->setObjectName(QStringLiteral("lblColWidth"));
    // Both counts run from 1 to TTableData::MaxCount.
    SpinColumns = spinBox(1, TTableData::MaxCount, 1, TTableData::DefaultCount, this);
    SpinColumns->setObjectName(QStringLiteral("SpinColumns"));
    SpinRows = spinBox(1, TTableData::MaxCount, 1, TTableData::DefaultCount, this);
    SpinRows->setObjectName(QStringLiteral("SpinRows"));
    chkColumnHeader = new QCheckBox(QStringLiteral("Show Column Header"), this);
    chkColumnHeader->setObjectName(QStringLiteral("chkColumnHeader"));
    chkColumnHeader->setChecked(true);
    chkRowHeader = new QCheckBox(QStringLiteral("Show Row Header"), this);
    chkRowHeader->setObjectName(QStringLiteral("chkRowHeader"));
    chkRowHeader->setChecked(true);
    auto *narrower = new QToolButton(this);
    narrower->setObjectName(QStringLiteral("btnDecWidth"));
    narrower->setArrowType(Qt::LeftArrow);
    narrower->setToolTip(QStringLiteral("Decrease Column Width"));
    narrower->setAutoRepeat(true);
    auto *wider = new QToolButton(this);
    wider->setObjectName(QStringLiteral("btnIncWidth"));
    wider->setArrowType(Qt::RightArrow);
    wider->setToolTip(QStringLiteral("Increase Column Width"));
    wider->setAutoRepeat(true);
    // The arrows step by 10 pixels; the separate narrower and wider buttons step by 1.
    SpinWidth = spinBox(TTableData::MinColumnWidth, TTableData::MaxColumnWidth, 10,
        TTableData::DefaultColumnWidth, this);
    SpinWidth->setObjectName(QStringLiteral("SpinWidth"));
    SpinWidth->setToolTip(QStringLiteral("Set Cell Width"));
    SpinHeight = spinBox(
        TTableData::MinRowHeight, TTableData::MaxRowHeight, 10, TTableData::DefaultRowHeight, this);
    SpinHeight->setObjectName(QStringLiteral("SpinHeight"));
    SpinHeight->setToolTip(QStringLiteral("Set Cell Height"));
    // Starts disabled because auto height starts checked; chkAutoHeightClick switches it on and
    // off.
    SpinHeight->setEnabled(false);
    chkAutoHeight = new QCheckBox(QStringLiteral("Auto Cell Height"), this);
    chkAutoHeight->setObjectName(QStringLiteral("chkAutoHeight"));
    chkAutoHeight->setChecked(true);

    auto *cell = tool(QStringLiteral("btnCellColour"), QStringLiteral("Cell"),
        QStringLiteral("Colour of the cell"), this);
    auto *column = tool(QStringLiteral("btnColumnColour"), QStringLiteral("Column"),
        QStringLiteral("Colour of the column's cells below the header row"), this);
    auto *row = tool(QStringLiteral("btnRowColour"), QStringLiteral("Row"),
        QStringLiteral("Colour of the row's cells right of the header column"), this);
    auto *headerColour = tool(QStringLiteral("btnHeaderColour"), QStringLiteral("Header"),
        QStringLiteral("Colour of the header cells"), this);
    auto *left = tool(
        QStringLiteral("btnAlignLeft"), QStringLiteral("Left"), QStringLiteral("Align Left"), this);
    auto *right = tool(QStringLiteral("btnAlignRight"), QStringLiteral("Right"),
        QStringLiteral("Align Right"), this);
    auto *centre = tool(QStringLiteral("btnAlignCenter"), QStringLiteral("Center"),
        QStringLiteral("Align Center"), this);
    auto *headerFont = tool(QStringLiteral("btnHeaderFont"), QStringLiteral("Header"),
        QStringLiteral("Font of the header cells"), this);
    auto *tableFont = tool(QStringLiteral("btnTableFont"), QStringLiteral(" Table"),
        QStringLiteral("Font of the body cells"), this);

    auto *bitmap = button(QStringLiteral("Bitmap"), this,
        QStringLiteral("Insert the visible part of the table as a picture"));
    auto *metafile = button(
        QStringLiteral("Metafile"), this, QStringLiteral("Insert the whole table as a metafile"));
    auto *asTable = button(QStringLiteral("Table"), this,
        QStringLiteral("Insert the table as a table of the document, whose text stays editable"));
    auto *saveAs
        = button(QStringLiteral("Save As"), this, QStringLiteral("Save the picture to a file"));
    auto *import = button(
        QStringLiteral("Import"), this, QStringLiteral("Read the table from a text or CSV file"));
    auto *exportTable = button(
        QStringLiteral("Export"), this, QStringLiteral("Write the table to a text or CSV file"));
    auto *close = button(QStringLiteral("Close"), this);
    bitmap->setObjectName(QStringLiteral("btnBitmap"));
    metafile->setObjectName(QStringLiteral("btnMetafile"));
    asTable->setObjectName(QStringLiteral("btnTable"));
    saveAs->setObjectName(QStringLiteral("btnSaveAs"));
    import->setObjectName(QStringLiteral("btnImport"));
    exportTable->setObjectName(QStringLiteral("btnExport"));
    close->setObjectName(QStringLiteral("btnClose"));

    auto *line1 = new QHBoxLayout;
    line1->addWidget(help);
    line1->addWidget(lblColWidth);
    line1->addStretch(1);
    line1->addWidget(new QLabel(QStringLiteral("Columns"), this));
    line1->addWidget(SpinColumns);
    line1->addWidget(new QLabel(QStringLiteral("Rows"), this));
    line1->addWidget(SpinRows);
    layout->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    line2->addWidget(chkColumnHeader);
    line2->addWidget(chkRowHeader);
    line2->addSpacing(12);
    line2->addWidget(chkAutoHeight);
    line2->addStretch(1);
    layout->addLayout(line2);

    auto *line3 = new QHBoxLayout;
    line3->addWidget(new QLabel(QStringLiteral("Colour:"), this));
    line3->addWidget(cell);
    line3->addWidget(column);
    line3->addWidget(row);
    line3->addWidget(headerColour);
    line3->addSpacing(12);
    line3->addWidget(new QLabel(QStringLiteral("Align:"), this));
    line3->addWidget(left);
    line3->addWidget(right);
    line3->addWidget(centre);
    line3->addSpacing(12);
    line3->addWidget(new QLabel(QStringLiteral("Font:"), this));
    line3->addWidget(headerFont);
    line3->addWidget(tableFont);
    line3->addStretch(1);
    layout->addLayout(line3);

    auto *sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Column width:"), this));
    sizes->addWidget(narrower);
    sizes->addWidget(wider);
    sizes->addSpacing(12);
    sizes->addWidget(new QLabel(QStringLiteral("Set Cell Width"), this));
    sizes->addWidget(SpinWidth);
    sizes->addSpacing(12);
    sizes->addWidget(new QLabel(QStringLiteral("Set Cell Height"), this));
    sizes->addWidget(SpinHeight);
    sizes->addStretch(1);
    layout->addLayout(sizes);

    auto *line4 = new QHBoxLayout;
    line4->addWidget(new QLabel(QStringLiteral("Insert as:"), this));
    line4->addWidget(bitmap);
    line4->addWidget(metafile);
    line4->addWidget(asTable);
    line4->addSpacing(12);
    line4->addWidget(saveAs);
    line4->addWidget(import);
    line4->addWidget(exportTable);
    line4->addStretch(1);
    line4->addWidget(close);
    layout->addLayout(line4);

    // Each button and box is wired to its handler. The spin boxes fire only on confirmed values
    // because spinBox turns keyboard tracking off.
    connect(Edit1, &QLineEdit::returnPressed, this, &TDllForms::Edit1Return);
    connect(btnClearTable, &QPushButton::clicked, this, &TDllForms::btnClearTableClick);
    connect(help, &QToolButton::clicked, this, &TDllForms::btnHelpClick);
    connect(bitmap, &QPushButton::clicked, this, &TDllForms::btnBitmapClick);
    connect(metafile, &QPushButton::clicked, this, &TDllForms::btnMetafileClick);
    connect(asTable, &QPushButton::clicked, this, &TDllForms::btnTableClick);
    connect(saveAs, &QPushButton::clicked, this, &TDllForms::btnSaveAsClick);
    connect(import, &QPushButton::clicked, this, &TDllForms::btnImportClick);
    connect(exportTable, &QPushButton::clicked, this, &TDllForms::btnExportClick);
    connect(close, &QPushButton::clicked, this, &TDllForms::btnCloseClick);
    connect(cell, &QToolButton::clicked, this, &TDllForms::btnCellColourClick);
    connect(column, &QToolButton::clicked, this, &TDllForms::btnColumnColourClick);
    connect(row, &QToolButton::clicked, this, &TDllForms::btnRowColourClick);
    connect(headerColour, &QToolButton::clicked, this, &TDllForms::btnHeaderColourClick);
    connect(headerFont, &QToolButton::clicked, this, &TDllForms::btnHeaderFontClick);
    connect(tableFont, &QToolButton::clicked, this, &TDllForms::btnTableFontClick);
    connect(left, &QToolButton::clicked, this, &TDllForms::btnAlignLeftClick);
    connect(right, &QToolButton::clicked, this, &TDllForms::btnAlignRightClick);
    connect(centre, &QToolButton::clicked, this, &TDllForms::btnAlignCenterClick);
    connect(narrower, &QToolButton::clicked, this, &TDllForms::btnDecWidthClick);
    connect(wider, &QToolButton::clicked, this, &TDllForms::btnIncWidthClick);
    connect(chkColumnHeader, &QCheckBox::clicked, this, &TDllForms::chkColumnHeaderClick);
    connect(chkRowHeader, &QCheckBox::clicked, this, &TDllForms::chkRowHeaderClick);
    connect(chkAutoHeight, &QCheckBox::clicked, this, &TDllForms::chkAutoHeightClick);
    connect(SpinColumns, &QSpinBox::valueChanged, this, &TDllForms::SpinColumnsChange);
    connect(SpinRows, &QSpinBox::valueChanged, this, &TDllForms::SpinRowsChange);
    connect(SpinWidth, &QSpinBox::valueChanged, this, &TDllForms::SpinWidthChange);
    connect(SpinHeight, &QSpinBox::valueChanged, this, &TDllForms::SpinHeightChange);

    // A new current cell loads its width, height and text into the controls, then fits that row's
    // height if auto height is on.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        showCurrentCell();
        fitCurrentRow();
    });
    // By the time of a double click, the first click has already made this cell current, so the
    // box holds its text, ready to be replaced.
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
    connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int column, int, int width) {
            // sizesChanged and the other resync paths resize sections while m_syncing is set.
            // Skipping them here stops a width that came from the table being written back and
            // refitted.
            if (m_syncing) return;
            // Not the whole grid anew: the user may still be dragging the edge.
            m_table.setColumnWidth(column, width);
            // Wrapped text needs a different height once its column width changes, so all rows are
            // refitted and then pushed back to the view.
            if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
            sizesChanged();
        });
    connect(StringGrid1->verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int row, int, int height) {
            if (m_syncing) return;
            // A dragged row height is only stored; the spin boxes are refreshed to show it.
            m_table.setRowHeight(row, height);
            showCurrentCell();
        });
    // A dragged row or column moves in the table with its texts, size and styles;
    // the headers then number the sections in order again. Once the header has
    // finished its move: the grid is rebuilt meanwhile.
    connect(
        StringGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this,
        [this](int, int from, int to) {
            if (m_syncing) return;
            // Example: dragging column 2 to the front gives from=2 and to=0. The table moves its
            // column 2 to index 0, tableChanged puts the header sections back in order, and the
            // current cell moves to column 0 in the same row.
            const int row = CurrentRow();
            m_table.moveColumn(from, to);
            tableChanged();
            SetCurrentCell(row, to);
        },
        Qt::QueuedConnection);
    connect(
        StringGrid1->verticalHeader(), &QHeaderView::sectionMoved, this,
        [this](int, int from, int to) {
            if (m_syncing) return;
            const int column = CurrentColumn();
            // Same as for columns: the table's row moves, and the current cell follows it to its
            // new index.
            m_table.moveRow(from, to);
            tableChanged();
            SetCurrentCell(to, column);
        },
        Qt::QueuedConnection);
}

// ---- state --------------------------------------------------------------------------------

void TDllForms::ClearInserted()
{
    // Resets the result so that an earlier insert is not handed back after a later show or a close
    // with Close.
    m_inserted = InsertKind::None;
    m_picture.clear();
    m_pictureSize = QSize();
    m_rtf.clear();
}

int TDllForms::CurrentRow() const
{
    const QModelIndex i = StringGrid1->currentIndex();
    // Without a current index, 0 is returned, so callers address row 0 rather than an invalid
    // index.
    return i.isValid() ? i.row() : 0;
}

int TDllForms::CurrentColumn() const
{
    const QModelIndex i = StringGrid1->currentIndex();
    // Same fallback to 0 as CurrentRow.
    return i.isValid() ? i.column() : 0;
}

void TDllForms::SetCurrentCell(int row, int column)
{
    // Out-of-range indices are clamped. In a 5×5 table, SetCurrentCell(7, -1) selects (4, 0).
    row = qBound(0, row, m_table.rowCount() - 1);
    column = qBound(0, column, m_table.columnCount() - 1);
    StringGrid1->setCurrentIndex(m_model->index(row, column));
    // Called directly as well, because setCurrentIndex emits currentChanged only when the index
    // actually changes.
    showCurrentCell();
}

void TDllForms::tableChanged()
{
    // The current cell is read before the reset, because the reset clears the view's current
    // index.
    const int row = CurrentRow(), column = CurrentColumn();
    m_syncing = true;
    // m_syncing is already set here, so section signals caused by the reset do not write sizes
    // back into the table.
    m_model->reset();
    // Moved sections back in order: the table holds the moved cells now. Quietly,
    // so that the moves back are not taken for the user's.
    for (QHeaderView *h : { StringGrid1->horizontalHeader(), StringGrid1->verticalHeader() }) {
        // With signals blocked, the moves back do not reach the queued sectionMoved handlers,
        // which would move the table's rows or columns a second time.
        const QSignalBlocker quiet(h);
        // Each visual position in turn gets the logical section of the same number. Example: an
        // order of [2,0,1] becomes [0,2,1] at position 0, then [0,1,2] at position 1. A header
        // whose sections were never moved skips the loop.
        for (int visual = 0; h->sectionsMoved() && visual < h->count(); ++visual)
            if (h->logicalIndex(visual) != visual) h->moveSection(h->visualIndex(visual), visual);
    }
    m_syncing = false;
    sizesChanged();
    // With signals blocked, setting the counts does not call SpinColumnsChange or SpinRowsChange,
    // which would change the table and call tableChanged again.
    const QSignalBlocker columns(SpinColumns), rows(SpinRows);
    SpinColumns->setValue(m_table.columnCount());
    SpinRows->setValue(m_table.rowCount());
    // The current cell is restored, clamped, because the table may now have fewer rows or columns.
    SetCurrentCell(row, column);
}

void TDllForms::sizesChanged()
{
    // Copies every column width and row height from the table into the headers. m_syncing makes
    // the sectionResized handlers ignore these resizes.
    m_syncing = true;
    for (int c = 0; c < m_table.columnCount(); ++c)
        StringGrid1->horizontalHeader()->resizeSection(c, m_table.columnWidth(c));
    for (int r = 0; r < m_table.rowCount(); ++r)
        StringGrid1->verticalHeader()->resizeSection(r, m_table.rowHeight(r));
    m_syncing = false;
    // Repaints all cells, since styles or fonts may have changed without any model signal.
    StringGrid1->viewport()->update();
    showCurrentCell();
}

void TDllForms::showCurrentCell()
{
    const int row = CurrentRow(), column = CurrentColumn();
    {
        // With signals blocked, setValue does not call SpinWidthChange or SpinHeightChange, which
        // would write the value back and resync.
        const QSignalBlocker width(SpinWidth), height(SpinHeight);
        SpinWidth->setValue(m_table.columnWidth(column));
        SpinHeight->setValue(m_table.rowHeight(row));
    }
    lblColWidth->setText(ColumnWidthText(m_table.columnWidth(column)));
    // A box that has focus keeps its text, so text the user is typing is not overwritten by the
    // stored text.
    if (!Edit1->hasFocus()) Edit1->setText(m_table.text(row, column));
}

void TDllForms::fitCurrentRow()
{
    // Does nothing when auto height is off; otherwise it refits only the current row.
    if (!chkAutoHeight->isChecked()) return;
    const int row = CurrentRow();
    const int before = m_table.rowHeight(row);
    m_table.fitRowHeight(row);
    // If fitting did not change the height, there is no section to resize and no value to refresh.
    if (m_table.rowHeight(row) == before) return;
    m_syncing = true;
    StringGrid1->verticalHeader()->resizeSection(row, m_table.rowHeight(row));
    m_syncing = false;
    showCurrentCell();
}

void TDllForms::showEvent(QShowEvent *event)
{
    // Clears any earlier result every time the dialog is shown, then gives the grid focus so key
    // presses reach eventFilter.
    ClearInserted();
    QDialog::showEvent(event);
    StringGrid1->setFocus();
}

bool TDllForms::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        // The cell is edited in the "Insert Text:" box, never in place.
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl or Alt pass through to shortcuts. Shift counts as plain, so capital
        // letters still start a text.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_F2) {
            // Enter or F2 loads the cell's text and selects all of it, so typing replaces it and
            // Enter in the box commits.
            Edit1->setText(m_table.text(CurrentRow(), CurrentColumn()));
            Edit1->setFocus();
            Edit1->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Delete && plain) {
            // Delete empties the current cell at once, with no confirmation.
            SetCellText(QString());
            return true;
        }
        // Keys whose text is empty, such as the arrows, and non-printing keys such as Tab reach
        // the view, so navigation still works.
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Typing over a cell starts its new text, as in a spreadsheet.
            Edit1->setFocus();
            // The first character goes into the box; later keys go there too, because the box now
            // has focus.
            Edit1->setText(key->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- cell text ----------------------------------------------------------------------------

void TDllForms::SetCellText(const QString &text)
{
    // Writes the text, repaints just that cell, refits its row when auto height is on, and
    // refreshes the controls.
    const int row = CurrentRow(), column = CurrentColumn();
    m_table.setText(row, column, text);
    m_model->cellChanged(row, column);
    fitCurrentRow();
    showCurrentCell();
}

void TDllForms::Edit1Return()
{
    // Commits the box's text to the current cell. showCurrentCell runs again after focus returns
    // to the grid, because while the box had focus the earlier call left its text alone.
    SetCellText(Edit1->text());
    StringGrid1->setFocus();
    showCurrentCell();
}

// ---- sizes --------------------------------------------------------------------------------

QString TDllForms::ColumnWidthText(int pixels)
{
    // A table pixel is 1/96 inch in the document, whatever the screen.
    const double inches = pixels / 96.0;
    // Example: 120 pixels is 1.25 inches, so the label reads "Col Width: 31.750 mm - 1.250
    // inches".
    return QStringLiteral("Col Width: %1 mm - %2 inches")
        .arg(inches * 25.4, 0, 'f', 3)
        .arg(inches, 0, 'f', 3);
}

void TDllForms::setColumnWidth(int width)
{
    // The width goes to the current column. Every row is then refitted when auto height is on, and
    // sizesChanged pushes the result to the view and the spin boxes.
    const int column = CurrentColumn();
    m_table.setColumnWidth(column, width);
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    sizesChanged();
}

void TDllForms::btnDecWidthClick()
{
    // Steps by one pixel. The button auto-repeats, so holding it keeps narrowing the column.
    setColumnWidth(m_table.columnWidth(CurrentColumn()) - 1);
}

void TDllForms::btnIncWidthClick()
{
    setColumnWidth(m_table.columnWidth(CurrentColumn()) + 1);
}

void TDllForms::SpinWidthChange()
{
    // Runs for each confirmed value, since keyboard tracking is off for this box.
    setColumnWidth(SpinWidth->value());
}

void TDllForms::SpinHeightChange()
{
    // Can only be reached from the user while auto height is off, because the box is disabled
    // otherwise. Only the current row is resized, with m_syncing set so that the row handler does
    // not write the height back.
    const int row = CurrentRow();
    m_table.setRowHeight(row, SpinHeight->value());
    m_syncing = true;
    StringGrid1->verticalHeader()->resizeSection(row, m_table.rowHeight(row));
    m_syncing = false;
    showCurrentCell();
}

void TDllForms::SpinColumnsChange()
{
    // The table takes the new column count, and tableChanged rebuilds the view and clamps the
    // current cell.
    m_table.setColumnCount(SpinColumns->value());
    tableChanged();
}

void TDllForms::SpinRowsChange()
{
    m_table.setRowCount(SpinRows->value());
    // New rows are fitted before the view is rebuilt, so they appear at their fitted heights.
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    tableChanged();
}

void TDllForms::chkAutoHeightClick()
{
    // Manual height is possible only with auto height off. Turning auto height on refits every
    // row; turning it off keeps the current heights.
    SpinHeight->setEnabled(!chkAutoHeight->isChecked());
    if (!chkAutoHeight->isChecked()) return;
    m_table.fitRowHeights();
    sizesChanged();
}

// ---- headers, colours, fonts, alignment ---------------------------------------------------

void TDllForms::chkColumnHeaderClick()
{
    // Showing or hiding the header row changes which cells are drawn as headers, so the rows are
    // refitted when auto height is on.
    m_table.setHeaderRow(chkColumnHeader->isChecked());
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    sizesChanged();
}

void TDllForms::chkRowHeaderClick()
{
    // Same as for the header row, for the header column.
    m_table.setHeaderColumn(chkRowHeader->isChecked());
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    sizesChanged();
}

void TDllForms::SetCellColour(const QColor &colour)
{
    // A colour does not change sizes, so a repaint is enough here, as in the other colour setters
    // below.
    m_table.setCellColour(CurrentRow(), CurrentColumn(), colour);
    StringGrid1->viewport()->update();
}

void TDllForms::SetColumnColour(const QColor &colour)
{
    m_table.setColumnColour(CurrentColumn(), colour);
    StringGrid1->viewport()->update();
}

void TDllForms::SetRowColour(const QColor &colour)
{
    m_table.setRowColour(CurrentRow(), colour);
    StringGrid1->viewport()->update();
}

void TDllForms::SetHeaderColour(const QColor &colour)
{
    m_table.setHeaderColour(colour);
    StringGrid1->viewport()->update();
}

void TDllForms::SetHeaderFont(const QFont &font)
{
    // Only repaints; row heights stay as they are.
    m_table.setHeaderFont(font);
    StringGrid1->viewport()->update();
}

void TDllForms::SetBodyFont(const QFont &font)
{
    // A new body font changes text heights, so rows are refitted when auto height is on, then all
    // sizes are resynced.
    m_table.setBodyFont(font);
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    sizesChanged();
}

namespace {
// Asks for a colour; invalid when the user cancelled or the dialog went away.
QColor askColour(QWidget *parent, const QColor &initial, const QString &title)
{
    // The colour dialog runs its own event loop, during which the parent may be deleted. The guard
    // lets the caller avoid using that dialog.
    QPointer<QWidget> guard(parent);
    const QColor colour = QColorDialog::getColor(initial, parent, title);
    return guard ? colour : QColor();
}

// font is in and out: it supplies the starting font and receives the chosen one only on OK. If the
// dialog is cancelled or the parent is gone, false is returned and font is left unchanged.
bool askFont(QWidget *parent, QFont *font, const QString &title)
{
    QPointer<QWidget> guard(parent);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, parent, title);
    if (!guard || !ok) return false;
    *font = chosen;
    return true;
}
} // namespace

void TDllForms::btnCellColourClick()
{
    // Starts from the current cell's colour, read with styleAt.
    const QColor c = askColour(
        this, m_table.styleAt(CurrentRow(), CurrentColumn()).colour, QStringLiteral("Cell Colour"));
    if (c.isValid()) SetCellColour(c);
}

void TDllForms::btnColumnColourClick()
{
    // Also starts from the current cell's colour, not from a separate column colour.
    const QColor c = askColour(this, m_table.styleAt(CurrentRow(), CurrentColumn()).colour,
        QStringLiteral("Column Colour"));
    if (c.isValid()) SetColumnColour(c);
}

void TDllForms::btnRowColourClick()
{
    // Also starts from the current cell's colour, not from a separate row colour.
    const QColor c = askColour(
        this, m_table.styleAt(CurrentRow(), CurrentColumn()).colour, QStringLiteral("Row Colour"));
    if (c.isValid()) SetRowColour(c);
}

void TDllForms::btnHeaderColourClick()
{
    const QColor c = askColour(this, m_table.headerColour(), QStringLiteral("Header Colour"));
    if (c.isValid()) SetHeaderColour(c);
}

void TDllForms::btnHeaderFontClick()
{
    QFont font = m_table.headerFont();
    if (askFont(this, &font, QStringLiteral("Header Font"))) SetHeaderFont(font);
}

void TDllForms::btnTableFontClick()
{
    QFont font = m_table.bodyFont();
    if (askFont(this, &font, QStringLiteral("Table Font"))) SetBodyFont(font);
}

void TDllForms::btnAlignLeftClick()
{
    // Alignment is set for the current cell only, and then the grid is repainted.
    m_table.setAlignment(CurrentRow(), CurrentColumn(), TCellAlignment::Left);
    StringGrid1->viewport()->update();
}

void TDllForms::btnAlignRightClick()
{
    m_table.setAlignment(CurrentRow(), CurrentColumn(), TCellAlignment::Right);
    StringGrid1->viewport()->update();
}

void TDllForms::btnAlignCenterClick()
{
    m_table.setAlignment(CurrentRow(), CurrentColumn(), TCellAlignment::Centre);
    StringGrid1->viewport()->update();
}

// ---- whole table --------------------------------------------------------------------------

void TDllForms::btnClearTableClick()
{
    // The guard covers the confirmation box's event loop. Nothing changes unless the dialog still
    // exists and the answer is Yes.
    QPointer<TDllForms> self(this);
    const auto answer = TMessageBox::show(
        this, TMessageBox::Kind::Confirmation, QStringLiteral("Clear Table and Reset Cell Sizes?"));
    if (!self || answer != QMessageBox::Yes) return;
    // After clearing, the table is rebuilt, (0,0) becomes current, and the box is emptied, since
    // showCurrentCell leaves it alone if it has focus.
    m_table.clear();
    tableChanged();
    SetCurrentCell(0, 0);
    Edit1->clear();
}

QString TDllForms::HelpText()
{
    // The lines are joined with CR LF; the empty strings give blank lines between paragraphs.
    return QStringList { QStringLiteral(
                             "This is a short help tutorial for Inserting a Table / StringGrid."),
        QString(),
        QStringLiteral(
            "- If you insert the table as a Bitmap image, only what is visible will be used."),
        QStringLiteral(
            "  Everything outside the visible area will be cut automatically from the Bitmap. "),
        QString(),
        QStringLiteral(
            "- If you insert the table as a Metafile, everything will be added to the image."),
        QStringLiteral(
            "  Even the table cells beyond the scrolling area will be included into the image."),
        QString(),
        QStringLiteral(
            "- The Metafile has better text quality when printing or for viewing purposes only."),
        QStringLiteral("  Any of the two image formats are compatible and usable no matter what "
                       "the contents are."),
        QString(),
        QStringLiteral("- If you insert it as a Table, it becomes a table of the document: its "
                       "text stays editable."),
        QString(),
        QStringLiteral("- There is a maximum of 100 rows and 100 columns available. Only the "
                       "Metafile can use them all."),
        QString(),
        QStringLiteral(
            "To fill a cell with text, just press on the [Enter] button and start typing."),
        QStringLiteral(
            "When finished typing, press on the [Enter] button again to insert your text."),
        QString(),
        QStringLiteral("To move around in the table, use the direction keys or [TAB] button, the "
                       "mouse's scrollwheel works too.") }
        .join(QLatin1String("\r\n"));
}

void TDllForms::btnHelpClick()
{
    TMessageBox::information(this, HelpText());
}

// ---- import and export --------------------------------------------------------------------

namespace {
// Shared by the import and export file dialogs.
const QString TextFilter = QStringLiteral("Table To Text File (*.txt)");
const QString CsvFilter = QStringLiteral("CSV - Comma Separated Values File (*.csv)");
} // namespace

bool TDllForms::ImportFile(const QString &path)
{
    // Reads into a separate contents object, so a failed read leaves the table as it was.
    TTableContents contents;
    const TResult read = TTableFile::load(path, &contents);
    if (!read) {
        TMessageBox::error(this, read.reason());
        return false;
    }
    // On success the contents replace the table, rows are refitted when auto height is on, and the
    // view is rebuilt.
    m_table.setContents(contents);
    if (chkAutoHeight->isChecked()) m_table.fitRowHeights();
    tableChanged();
    return true;
}

bool TDllForms::ExportFile(const QString &path)
{
    // A failed write gives a warning and false. A write that succeeds may still carry warnings,
    // which are shown one per line before true is returned.
    const TResult written = TTableFile::save(path, m_table.contents());
    if (!written) {
        TMessageBox::warning(this, written.reason());
        return false;
    }
    if (!written.warnings().isEmpty())
        TMessageBox::information(this, written.warnings().join(QLatin1Char('\n')));
    return true;
}

void TDllForms::btnImportClick()
{
    TFileDialog::Request request;
    request.title = QStringLiteral("Open Text File");
    request.filters = { QStringLiteral("Table Files (*.txt *.csv)"), TextFilter, CsvFilter };
    // The guard covers the file dialog's event loop. An empty path means nothing was chosen.
    QPointer<TDllForms> self(this);
    const QString path = TFileDialog::run(this, request);
    if (!self || path.isEmpty()) return;
    ImportFile(path);
}

void TDllForms::btnExportClick()
{
    TFileDialog::Request request;
    request.save = true;
    request.title = QStringLiteral("Save Table to Text or CSV");
    request.filters = { TextFilter, CsvFilter };
    QPointer<TDllForms> self(this);
    // Same guard and empty-path check as for import.
    const QString path = TFileDialog::run(this, request);
    if (!self || path.isEmpty()) return;
    ExportFile(path);
}

// ---- pictures -----------------------------------------------------------------------------

QImage TDllForms::VisibleBitmap() const
{
    // The rectangle is in table pixels: the header offsets are the scroll position. Scrolled 150
    // right and 40 down in a 600×400 viewport, it is (150,40,600,400). This holds because
    // tableChanged and sizesChanged keep the sections in order and sized as in the table.
    const QRect visible(StringGrid1->horizontalHeader()->offset(),
        StringGrid1->verticalHeader()->offset(), StringGrid1->viewport()->width(),
        StringGrid1->viewport()->height());
    return TRenderGrid(m_table).toImage(visible);
}

TResult TDllForms::Metafile(QByteArray *emf) const
{
    // Renders the whole table, not only the visible part, and replays the recorded picture onto an
    // EMF device of the grid's size.
    TRenderGrid grid(m_table);
    const TResult rendered = grid.render();
    if (!rendered) return rendered;
    const QPicture picture = grid.takeMetafile();
    TEmfDevice device(grid.size());
    device.setDescription(
        QStringLiteral("Ondaro Tessary Editor"), QStringLiteral("Table of the Tessary StringGrid"));
    QPainter painter;
    // If painting cannot start, the failure is returned and emf is not written.
    if (!painter.begin(&device))
        return TResult::failure(QStringLiteral("The metafile of the table could not be made."));
    painter.drawPicture(0, 0, picture);
    painter.end();
    *emf = device.data();
    // An empty result, which btnMetafileClick treats as success before it uses emf.
    return {};
}

void TDllForms::insertAndClose(InsertKind kind)
{
    // Records which kind was inserted before accepting, so the result fields are already set when
    // the dialog closes.
    m_inserted = kind;
    accept();
}

void TDllForms::btnBitmapClick()
{
    const QImage image = VisibleBitmap();
    QByteArray png;
    // The picture is encoded to PNG in memory. A null image, a buffer that cannot open or a failed
    // encode reports the error and leaves the dialog open.
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        // Nothing goes in: a part of a picture is no table.
        TMessageBox::error(this, QStringLiteral("Error in Creating Image"));
        return;
    }
    m_picture = png;
    // The size is in pixels of the visible part only.
    m_pictureSize = image.size();
    insertAndClose(InsertKind::Bitmap);
}

void TDllForms::btnMetafileClick()
{
    QByteArray emf;
    const TResult made = Metafile(&emf);
    if (!made) {
        TMessageBox::error(this, made.reason());
        return;
    }
    m_picture = emf;
    // The metafile covers the whole table, so the table's own size is recorded.
    m_pictureSize = m_table.size();
    insertAndClose(InsertKind::Metafile);
}

void TDllForms::btnTableClick()
{
    // The table becomes RTF text; no picture is made.
    m_rtf = TTableDocument::toRtf(m_table);
    insertAndClose(InsertKind::Table);
}

bool TDllForms::SavePicture(const QString &path)
{
    // The format follows the suffix, case-insensitive: "Grid.JPG" is written as JPEG. An .emf
    // holds the whole table, while .bmp and .jpg hold only the visible part.
    const QString suffix = QFileInfo(path).suffix().toLower();
    TResult saved;
    if (suffix == QLatin1String("emf")) {
        QByteArray emf;
        saved = Metafile(&emf);
        // The file is written only if the metafile was made.
        if (saved) saved = TSaveFile::write(path, emf);
    } else if (suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg")
        || suffix == QLatin1String("jpeg")) {
        const QImage image = VisibleBitmap();
        if (image.isNull())
            saved = TResult::failure(QStringLiteral("The picture is too large."));
        else if (suffix == QLatin1String("bmp"))
            saved = TBitmapWriter::WriteBMPFile(path, image);
        else
            saved = TJpegWriter::WriteJPEGFile(path, image, 100);
    } else {
        // Any other suffix writes nothing and explains the accepted kinds.
        TMessageBox::warning(this,
            QStringLiteral("\"%1\" was not written: a table picture is saved as a bitmap (.bmp), "
                           "a JPEG image (.jpg) or an enhanced metafile (.emf).")
                .arg(QFileInfo(path).fileName()));
        return false;
    }
    if (!saved) {
        TMessageBox::error(
            this, QStringLiteral("Error in Creating Image File\n%1").arg(saved.reason()));
        return false;
    }
    return true;
}

void TDllForms::btnSaveAsClick()
{
    TFileDialog::Request request;
    request.save = true;
    request.title = QStringLiteral("Save As");
    request.filters = { QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("Enhanced Metafiles (*.emf)") };
    // Same guard and empty-path check as the other file dialogs.
    QPointer<TDllForms> self(this);
    const QString path = TFileDialog::run(this, request);
    if (!self || path.isEmpty()) return;
    SavePicture(path);
}

void TDllForms::btnCloseClick()
{
    // Clears any result before rejecting, so Close never hands back an insert.
    ClearInserted();
    reject();
}
