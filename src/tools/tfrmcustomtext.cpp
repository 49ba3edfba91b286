/*
 * Loads, edits and saves the user's phrase list, and hands one phrase back to insert. The
 * constructor builds the controls, reads the list file through TPhrasesList into m_phrases, and
 * fills the list widget from it. m_phrases is what the list shows: add, remove and clear each
 * change m_phrases, rebuild the widget with refreshList(), then write the file with save(), which
 * does nothing once a read has failed. Insert, by button or double-click, copies the current row's
 * phrase into m_chosen and accepts. showEvent() empties m_chosen at each showing, so
 * ChosenPhrase() only answers for the latest showing.
 */
#include "tfrmcustomtext.h"

#include "thistoryitemdelegate.h"
#include "tlistfilelocation.h"
#include "tmessagebox.h"
#include "tphraseslist.h"
#include "ttitleband.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString PhrasesFileName = QStringLiteral("WrdTextPhrasesList.dat");
// Every row shows the picture of a plain-text entry.
constexpr int PhrasePicture = 0;

// A function-local static shared by every dialog, holding what SetListFilePath() last set; empty
// means ListFilePath() falls back to ListFileLocation().
QString &listFilePathOverride()
{
    static QString path;
    return path;
}
} // namespace

// The default listFilePath argument calls ListFilePath() at each construction, so a
// SetListFilePath() made before a dialog is created applies to that dialog.
TfrmCustomText::TfrmCustomText(QWidget *parent, const QString &listFilePath)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_listFilePath(listFilePath)
{
    setObjectName(QStringLiteral("frmCustomText"));
    setWindowTitle(QStringLiteral("Custom Text and Phrases"));
    setModal(true);
    setFixedSize(688, 462);
    // The controls come first because refreshList() below fills ListBox1.
    buildControls();

    QString error;
    // Read: row 0 gets selected at the next showing. Missing: only a notice, and saving stays on,
    // so the first change writes a new file. Unreadable: saving is switched off, so the existing
    // file is not overwritten by the empty list held here.
    switch (TPhrasesList::Read(m_listFilePath, &m_phrases, &error)) {
    case TPhrasesList::ReadResult::Read:
        m_selectFirstOnShow = true;
        break;
    case TPhrasesList::ReadResult::Missing:
        TMessageBox::information(
            parent, QStringLiteral("Phrases Dialog List is empty or not found"));
        break;
    case TPhrasesList::ReadResult::Unreadable:
        m_saveList = false;
        TMessageBox::warning(parent,
            QStringLiteral("The phrases list \"%1\" cannot be read and is left unchanged.\n%2")
                .arg(QDir::toNativeSeparators(m_listFilePath), error));
        break;
    }
    // -1 leaves no row current after the first fill.
    refreshList(-1);
}

QString TfrmCustomText::ListFilePath()
{
    if (!listFilePathOverride().isEmpty()) return listFilePathOverride();
    return ListFileLocation(PhrasesFileName);
}

void TfrmCustomText::SetListFilePath(const QString &path)
{
    listFilePathOverride() = path;
}

void TfrmCustomText::buildControls()
{
    QVBoxLayout *outer = TTitleBand::frame(this, QStringLiteral("Custom Text and Phrases"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    auto *entry = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Custom Text"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Text typed here cannot be longer than MaxPhraseLength (90) characters.
    Edit1->setMaxLength(MaxPhraseLength);
    label->setBuddy(Edit1);
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    // Auto-default is off so that Enter in Edit1 reaches returnPressed and adds the phrase,
    // instead of pressing a default button.
    add->setAutoDefault(false);
    entry->addWidget(label);
    entry->addWidget(Edit1, 1);
    entry->addWidget(add);
    body->addLayout(entry);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setUniformItemSizes(true);
    // The delegate draws each row; the row's Qt::UserRole value (PhrasePicture) picks its picture.
    ListBox1->setItemDelegate(new THistoryItemDelegate(ListBox1));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(16);
    ListBox1->setFont(listFont);
    QPalette listPal = ListBox1->palette();
    listPal.setColor(QPalette::Base, Qt::white);
    listPal.setColor(QPalette::Text, Qt::black);
    ListBox1->setPalette(listPal);
    body->addWidget(ListBox1, 1);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral(" Clear List"), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    auto *remove = new QPushButton(QStringLiteral(" Remove From List"), this);
    remove->setObjectName(QStringLiteral("btnRemove"));
    auto *insert = new QPushButton(QStringLiteral("Insert Text"), this);
    insert->setObjectName(QStringLiteral("btnInsert"));
    auto *close = new QPushButton(QStringLiteral("  Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : { clear, remove, insert, close })
        b->setAutoDefault(false);
    buttons->addWidget(clear);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(insert);
    buttons->addWidget(close);
    body->addLayout(buttons);
    outer->addLayout(body, 1);

    connect(add, &QPushButton::clicked, this, &TfrmCustomText::btnAddClick);
    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmCustomText::btnAddClick);
    connect(clear, &QPushButton::clicked, this, &TfrmCustomText::btnClearClick);
    connect(remove, &QPushButton::clicked, this, &TfrmCustomText::btnRemoveClick);
    connect(insert, &QPushButton::clicked, this, &TfrmCustomText::btnInsertClick);
    connect(close, &QPushButton::clicked, this, &TfrmCustomText::btnCloseClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmCustomText::btnInsertClick);
}

// Rebuilds every row from m_phrases. A current row outside 0..count-1 selects nothing: with 3
// phrases, current 5 or -1 leaves no row selected.
void TfrmCustomText::refreshList(int current)
{
    ListBox1->clear();
    for (const QString &phrase : std::as_const(m_phrases)) {
        auto *item = new QListWidgetItem(phrase, ListBox1);
        item->setData(Qt::UserRole, PhrasePicture);
        item->setToolTip(phrase);
    }
    if (current >= 0 && current < ListBox1->count()) {
        ListBox1->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
    }
}

void TfrmCustomText::save()
{
    // With saving off, changes last only as long as this dialog.
    if (!m_saveList) return;
    QString error;
    if (!TPhrasesList::Write(m_listFilePath, m_phrases, &error))
        TMessageBox::warning(this,
            QStringLiteral("The phrases list could not be saved to \"%1\".\n%2")
                .arg(QDir::toNativeSeparators(m_listFilePath), error));
}

void TfrmCustomText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A choice left from an earlier showing must not be reported again.
    m_chosen.clear();
    // The first row is selected only on the first showing after a successful read. Later showings
    // reselect the current row with ClearAndSelect, which drops any other selected rows.
    if (m_selectFirstOnShow && !m_phrases.isEmpty()) {
        ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        m_selectFirstOnShow = false;
    } else if (ListBox1->currentRow() >= 0) {
        ListBox1->setCurrentRow(ListBox1->currentRow(), QItemSelectionModel::ClearAndSelect);
    }
    Edit1->setFocus();
}

void TfrmCustomText::btnAddClick()
{
    const QString text = Edit1->text();
    if (!text.isEmpty()) {
        m_phrases.append(text);
        // The new phrase goes at the end, and the current row stays where it was. Edit1 is emptied
        // before the save.
        refreshList(ListBox1->currentRow());
        Edit1->clear();
        save();
    }
    Edit1->setFocus();
}

void TfrmCustomText::btnRemoveClick()
{
    // Row numbers are collected before the confirmation box opens.
    QList<int> rows;
    for (const QListWidgetItem *item : ListBox1->selectedItems())
        rows.append(ListBox1->row(item));
    if (rows.isEmpty()) return;
    // The confirmation box runs its own event loop, and the dialog may be deleted meanwhile; the
    // QPointer goes null then, and nothing below touches the dialog.
    QPointer<TfrmCustomText> self(this);
    const bool yes
        = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
              QStringLiteral("Remove Selected Text or Phrase?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    if (!self) return;
    if (yes) {
        int current = ListBox1->currentRow();
        // Remove() returns the list without the given rows and moves current to suit, through the
        // pointer.
        m_phrases = TPhrasesList::Remove(m_phrases, rows, &current);
        refreshList(current);
        save();
    }
    ListBox1->setFocus();
}

void TfrmCustomText::btnClearClick()
{
    QPointer<TfrmCustomText> self(this);
    const bool yes = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
                         QStringLiteral("Clear All of List?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    if (!self) return;
    if (yes) {
        m_phrases.clear();
        refreshList(-1);
        save();
    }
    Edit1->setFocus();
}

void TfrmCustomText::btnInsertClick()
{
    // With no phrases there is nothing to hand back, and the dialog stays open.
    if (m_phrases.isEmpty()) return;
    // The entry with the focus mark, among several selected ones.
    const int row = ListBox1->currentRow() >= 0 ? ListBox1->currentRow() : 0;
    // The list mirrors m_phrases row for row, so a current row that is not -1 is a valid index.
    m_chosen = m_phrases.at(row);
    accept();
}

void TfrmCustomText::btnCloseClick()
{
    // Closing never reports a phrase, even one chosen earlier.
    m_chosen.clear();
    reject();
}
