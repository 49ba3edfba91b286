/*
 * Builds the character map dialog and keeps its grid, preview, Alt code and buttons in step with
 * the selected cell and font. SetFontName refills the grid from TCharacterMap for the chosen font,
 * and each change of cell or font ends in cellSelected, which redraws the preview and enables
 * Insert and Add only for codes the font can show. m_row and m_column keep the selection from one
 * showing to the next. The dialog ends with accept after Insert, a double click or Insert Line,
 * the picked text in m_chosen, or with reject after Close.
 */
#include "tdllform.h"

#include "tcharactermap.h"
#include "ttitleband.h"

#include <QFontComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor Navy(0, 0, 128);
constexpr int CellSize = 24;
} // namespace

TDLLForm::TDLLForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DLLForm"));
    setWindowTitle(QStringLiteral("Character Map"));
    setModal(true);
    setFixedSize(718, 538);
    buildControls();
    // Fills the grid before the dialog is first shown; the early return in SetFontName cannot skip
    // this first fill, since the grid has no items yet.
    SetFontName(FontComboBox1->currentFont().family());
}

void TDLLForm::buildControls()
{
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Character Map"));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    outer->addLayout(body, 1);

    FontComboBox1 = new QFontComboBox(this);
    FontComboBox1->setObjectName(QStringLiteral("FontComboBox1"));
    body->addWidget(FontComboBox1);

    auto *middle = new QHBoxLayout;
    auto *panel = new QGroupBox(QStringLiteral("Current Font Selection"), this);
    auto *panelLayout = new QVBoxLayout(panel);
    StringGrid1 = new QTableWidget(TCharacterMap::Rows, TCharacterMap::Columns, panel);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(CellSize);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(CellSize);
    StringGrid1->verticalHeader()->setMinimumSectionSize(CellSize);
    StringGrid1->verticalHeader()->setDefaultSectionSize(CellSize);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly 20 × 24 by 13 × 24 pixels plus 2, so with scroll bars off all 260 cells show at
    // once.
    StringGrid1->setFixedSize(
        TCharacterMap::Columns * CellSize + 2, TCharacterMap::Rows * CellSize + 2);
    panelLayout->addWidget(StringGrid1);
    middle->addWidget(panel);

    auto *side = new QVBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(121, 129);
    side->addWidget(Image1, 0, Qt::AlignHCenter);
    auto *alt = new QHBoxLayout;
    alt->addWidget(new QLabel(QStringLiteral("ALT + "), this));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    alt->addWidget(Label4);
    alt->addStretch(1);
    side->addLayout(alt);
    btnInsert = new QPushButton(QStringLiteral("  Insert"), this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    btnInsert->setToolTip(QStringLiteral("Insert Selected Character"));
    side->addWidget(btnInsert);
    side->addStretch(1);
    middle->addLayout(side);
    body->addLayout(middle, 1);

    auto *line = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    auto *insertLine = new QPushButton(QStringLiteral("Insert Line"), this);
    insertLine->setObjectName(QStringLiteral("btnInsertLine"));
    auto *close = new QPushButton(QStringLiteral("  Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(QStringLiteral("Close"));
    line->addWidget(Edit1, 1);
    line->addWidget(btnAdd);
    line->addWidget(insertLine);
    line->addWidget(close);
    body->addLayout(line);
    // Push buttons in a dialog are auto-default; turning that off keeps Enter in Edit1 from
    // clicking one of them.
    for (QPushButton *b : { btnInsert, btnAdd, insertLine, close })
        b->setAutoDefault(false);

    connect(FontComboBox1, &QFontComboBox::currentFontChanged, this,
        [this](const QFont &font) { SetFontName(font.family()); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The grid reports −1 when it has no current cell; the last selection then stays in place.
        if (row < 0 || column < 0) return;
        m_row = row;
        m_column = column;
        cellSelected();
    });
    // A double click inserts like the Insert button, and likewise does nothing on a cell that
    // cannot be inserted.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TDLLForm::btnInsertClick);
    connect(btnInsert, &QPushButton::clicked, this, &TDLLForm::btnInsertClick);
    connect(btnAdd, &QPushButton::clicked, this, &TDLLForm::btnAddClick);
    connect(insertLine, &QPushButton::clicked, this, &TDLLForm::btnInsertLineClick);
    connect(close, &QPushButton::clicked, this, &TDLLForm::btnCloseClick);
}

void TDLLForm::SetFontName(const QString &face)
{
    // Returns early only when the family is unchanged and the grid is already filled.
    if (!m_font.family().isEmpty() && face == m_font.family() && StringGrid1->item(0, 0)) return;
    m_font = QFont(face);
    m_font.setPointSize(12);
    if (FontComboBox1->currentFont().family() != face) {
        // Blocks currentFontChanged so that syncing the combo box does not call SetFontName again.
        const QSignalBlocker block(FontComboBox1);
        FontComboBox1->setCurrentFont(m_font);
    }
    StringGrid1->setFont(m_font);
    Edit1->setFont(m_font);
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Text, Navy);
    Edit1->setPalette(pal);
    fillGrid();
    cellSelected();
}

void TDLLForm::fillGrid()
{
    const QFontMetrics metrics(m_font);
    for (int r = 0; r < TCharacterMap::Rows; ++r) {
        for (int c = 0; c < TCharacterMap::Columns; ++c) {
            const int code = TCharacterMap::CellCode(r, c);
            const QChar ch = TCharacterMap::Character(code);
            // A fresh item for every cell; setItem deletes the item it replaces, so refilling on
            // each font change leaves no old items behind.
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Tab gets no text, and neither does a character the font has no glyph for.
            if (!ch.isNull() && ch != QLatin1Char('\t') && metrics.inFontUcs4(ch.unicode())) {
                item->setText(QString(ch));
                item->setForeground(Navy);
            } else {
                // Nothing to show: an empty, greyed cell rather than a box.
                item->setBackground(QColor(232, 232, 232));
            }
            StringGrid1->setItem(r, c, item);
        }
    }
}

int TDLLForm::SelectedCode() const
{
    // Cells past code 255 wrap: row 12, columns 16 to 19 give codes 0 to 3.
    return TCharacterMap::CellCode(m_row, m_column);
}

bool TDLLForm::selectedInsertable() const
{
    const QChar ch = TCharacterMap::Character(SelectedCode());
    if (ch.isNull()) return false;
    // Tab counts as insertable whatever the font, as it needs no glyph.
    return ch == QLatin1Char('\t') || QFontMetrics(m_font).inFontUcs4(ch.unicode());
}

void TDLLForm::SelectCell(int row, int column)
{
    StringGrid1->setCurrentCell(row, column);
    m_row = row;
    m_column = column;
    cellSelected();
}

void TDLLForm::cellSelected()
{
    const int code = SelectedCode();
    Label4->setText(TCharacterMap::AltCode(code));
    const bool insertable = selectedInsertable();
    btnInsert->setEnabled(insertable);
    btnAdd->setEnabled(insertable);

    QPixmap preview(Image1->size());
    preview.fill(Qt::white);
    QPainter p(&preview);
    p.setPen(QColor(160, 160, 160));
    // The grey frame takes the pixmap's outermost pixels; the text is drawn inside it.
    p.drawRect(preview.rect().adjusted(0, 0, -1, -1));
    const QRect inside = preview.rect().adjusted(1, 1, -1, -1);
    if (insertable && code != '\t') {
        QFont big = m_font;
        big.setPointSize(70);
        p.setFont(big);
        p.setPen(Navy);
        p.drawText(
            inside, Qt::AlignCenter | Qt::TextSingleLine, QString(TCharacterMap::Character(code)));
    } else {
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(128, 128, 128));
        // Tab is insertable but has no glyph to show, so it gets a label; any other cell here
        // either lacks a glyph in this font or is a control or undefined code.
        p.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap,
            code == '\t'                          ? QStringLiteral("Tab")
                : insertable                      ? QString()
                : TCharacterMap::Insertable(code) ? QStringLiteral("Not in this font")
                                                  : QStringLiteral("Control code"));
    }
    p.end();
    Image1->setPixmap(preview);
}

void TDLLForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts with nothing chosen and an empty line box, while the cell picked last
    // time is selected again.
    m_chosen.clear();
    Edit1->clear();
    SelectCell(m_row, m_column);
    StringGrid1->setFocus();
}

void TDLLForm::btnInsertClick()
{
    if (!selectedInsertable()) return;
    // The picked character goes into m_chosen before accept closes the dialog.
    m_chosen = QString(TCharacterMap::Character(SelectedCode()));
    accept();
}

void TDLLForm::btnAddClick()
{
    if (!selectedInsertable()) return;
    // Add only builds up the line; nothing leaves the dialog until Insert Line.
    Edit1->setText(Edit1->text() + TCharacterMap::Character(SelectedCode()));
}

void TDLLForm::btnInsertLineClick()
{
    // Typed or pasted into the box: control characters go no further.
    QString text;
    for (const QChar ch : Edit1->text())
        if (ch == QLatin1Char('\t') || ch.category() != QChar::Other_Control) text += ch;
    m_chosen = text;
    accept();
}

void TDLLForm::btnCloseClick()
{
    // Clearing m_chosen makes Close end with nothing chosen.
    m_chosen.clear();
    reject();
}
