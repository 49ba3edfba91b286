/*
 * Builds the header and footer dialog: six plain text boxes in a grid, two checkboxes that enable
 * the first-page and even-page boxes, and two buttons that insert page fields. SetValues loads a
 * page setup into the boxes, and Values writes them back into a copy, so a caller fills the
 * dialog, runs it and reads the result. The boxes share one tracked pointer, m_lastEdit, which is
 * updated whenever a box is typed in or its caret moves, and which tells insertField where a field
 * goes.
 */
#include "theadersform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDocumentHeadersForm::TDocumentHeadersForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DocumentHeadersForm"));
    setWindowTitle(QStringLiteral("Header and Footer"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The captions follow the Box enum order, so index i is both the grid row and the Edit()
    // index; only the first two carry mnemonics, which reach their box through the label buddy set
    // below.
    const char *captions[BoxCount] = { "&Header", "&Footer", "First Page Header",
        "First Page Footer", "Even Page Header", "Even Page Footer" };
    for (int i = 0; i < BoxCount; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), this);
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QStringLiteral("HeaderEdit%1").arg(i));
        // Tab is typed into the text rather than moving the focus, since a tab in a header centres
        // or right-aligns what follows it.
        edit->setTabChangesFocus(false);
        // Three text lines plus 12 pixels for the frame and margins; the width holds about 50
        // average characters.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 50);
        label->setBuddy(edit);
        m_edits[i] = edit;
        // Either signal marks the box as the target of the field buttons, so clicking into a box
        // is enough, even without typing.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] { m_lastEdit = edit; });
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
            [this, edit] { m_lastEdit = edit; });
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(edit, i, 1);
    }
    m_lastEdit = m_edits[Header];
    m_firstPage = new QCheckBox(QStringLiteral("Different F&irst Page"), this);
    m_firstPage->setObjectName(QStringLiteral("FirstPageBox"));
    m_evenPages = new QCheckBox(QStringLiteral("Different &Odd and Even Pages"), this);
    m_evenPages->setObjectName(QStringLiteral("EvenPagesBox"));
    connect(m_firstPage, &QCheckBox::toggled, this, &TDocumentHeadersForm::enableVariants);
    connect(m_evenPages, &QCheckBox::toggled, this, &TDocumentHeadersForm::enableVariants);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_firstPage);
    boxes->addWidget(m_evenPages);
    boxes->addStretch();
    outer->addLayout(boxes);

    auto *fields = new QHBoxLayout;
    m_pageNumber = new QPushButton(QStringLiteral("Insert Page &Number"), this);
    m_pageNumber->setObjectName(QStringLiteral("btnPageNumber"));
    m_pageCount = new QPushButton(QStringLiteral("Insert Page &Count"), this);
    m_pageCount->setObjectName(QStringLiteral("btnPageCount"));
    // Without auto-default, giving these buttons the focus never makes them the default button
    // that Enter would press.
    for (QPushButton *b : { m_pageNumber, m_pageCount })
        b->setAutoDefault(false);
    connect(m_pageNumber, &QPushButton::clicked, this,
        [this] { insertField(TDocumentPageSetup::Field::Page); });
    connect(m_pageCount, &QPushButton::clicked, this,
        [this] { insertField(TDocumentPageSetup::Field::NumPages); });
    fields->addWidget(m_pageNumber);
    fields->addWidget(m_pageCount);
    fields->addStretch();
    outer->addLayout(fields);
    auto *hint = new QLabel(QStringLiteral("A tab centres what follows it; a second tab sets it "
                                           "against the right margin."),
        this);
    hint->setWordWrap(true);
    outer->addWidget(hint);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    // The checkboxes start unchecked, so this disables the four variant boxes from the outset.
    enableVariants();
}

void TDocumentHeadersForm::SetValues(const TDocumentPageSetup &setup)
{
    const QString *texts[BoxCount] = { &setup.header, &setup.footer, &setup.firstHeader,
        &setup.firstFooter, &setup.evenHeader, &setup.evenFooter };
    for (int i = 0; i < BoxCount; ++i)
        m_edits[i]->setPlainText(TDocumentPageSetup::editableText(*texts[i]));
    m_firstPage->setChecked(setup.titlePage);
    m_evenPages->setChecked(setup.facingPages);
    // Reset to Header, so a field inserted right after loading never lands in a box chosen during
    // an earlier use.
    m_lastEdit = m_edits[Header];
    // setChecked emits toggled only when the state changes, so this explicit call keeps the
    // enabled boxes in step either way.
    enableVariants();
}

TDocumentPageSetup TDocumentHeadersForm::Values(TDocumentPageSetup setup) const
{
    QString *texts[BoxCount] = { &setup.header, &setup.footer, &setup.firstHeader,
        &setup.firstFooter, &setup.evenHeader, &setup.evenFooter };
    // All six boxes are written back, disabled variants included, so unchecking a box disables it
    // but keeps its text; every other field of setup passes through unchanged.
    for (int i = 0; i < BoxCount; ++i)
        *texts[i] = TDocumentPageSetup::fromEditableText(m_edits[i]->toPlainText());
    setup.titlePage = m_firstPage->isChecked();
    setup.facingPages = m_evenPages->isChecked();
    return setup;
}

void TDocumentHeadersForm::insertField(TDocumentPageSetup::Field field)
{
    // A variant box disabled after being edited can no longer take input, so the field then goes
    // to the Header box.
    QPlainTextEdit *edit = m_lastEdit && m_lastEdit->isEnabled() ? m_lastEdit : m_edits[Header];
    edit->insertPlainText(u'{' + TDocumentPageSetup::fieldName(field) + u'}');
    // The focus returns to the box, because clicking the button took it away.
    edit->setFocus();
}

void TDocumentHeadersForm::enableVariants()
{
    m_edits[FirstHeader]->setEnabled(m_firstPage->isChecked());
    m_edits[FirstFooter]->setEnabled(m_firstPage->isChecked());
    m_edits[EvenHeader]->setEnabled(m_evenPages->isChecked());
    m_edits[EvenFooter]->setEnabled(m_evenPages->isChecked());
}
