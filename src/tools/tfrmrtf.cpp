/*
 * Shows a document's RTF bytes as editable plain text. SetCode converts the bytes with
 * TRtfCode::toText and keeps the original bytes; Code returns those bytes unchanged unless the
 * editor's modified flag is set, and otherwise converts the text back with fromText. The spacing
 * buttons insert TRtfCode's spacing code at the caret, and the tutorial button shows TRtfCode's
 * tutorial text.
 */
#include "tfrmrtf.h"

#include "tmessagebox.h"
#include "trtfcode.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRTF::TfrmRTF(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmRTF"));
    setWindowTitle(QStringLiteral("Raw RTF Code Editor - View Text Stream"));
    setModal(true);
    setFixedSize(900, 500);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // The Monospace style hint lets a fixed-width face stand in when Courier New is not installed.
    QFont code(QStringLiteral("Courier New"));
    code.setStyleHint(QFont::Monospace);
    code.setPixelSize(16);
    RichEdit1->setFont(code);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab types a tab into the code instead of moving the focus.
    RichEdit1->setTabChangesFocus(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(RichEdit1, 1);
    auto *band = new QHBoxLayout;
    band->setContentsMargins(8, 0, 8, 0);
    auto *tutorial = new QPushButton(QStringLiteral("&Tutorial"), this);
    tutorial->setObjectName(QStringLiteral("btnTutorial"));
    connect(tutorial, &QPushButton::clicked, this, &TfrmRTF::btnTutorialClick);
    band->addWidget(tutorial);
    // Each caption is paired with the twips value its button hands to InsertSpacingCode.
    const std::pair<const char *, int> spacings[] = {
        { "Single Char Spacing", 0 },
        { "1.0 Char Spacing", 20 },
        { "1.5 Char Spacing", 30 },
        { "Double Char Spacing", 40 },
    };
    for (const auto &[caption, twips] : spacings) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QStringLiteral("btnSpacing%1").arg(twips));
        button->setAutoDefault(false);
        const int t = twips;
        connect(button, &QPushButton::clicked, this, [this, t] { InsertSpacingCode(t); });
        band->addWidget(button);
    }
    band->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    band->addWidget(close);
    tutorial->setAutoDefault(false);
    layout->addLayout(band);
}

void TfrmRTF::SetCode(const QByteArray &rtf)
{
    m_shown = rtf;
    RichEdit1->setPlainText(TRtfCode::toText(rtf));
    // Clears the flag after loading, so Code hands back m_shown until the user actually edits the
    // text.
    RichEdit1->document()->setModified(false);
    RichEdit1->moveCursor(QTextCursor::Start);
}

QByteArray TfrmRTF::Code() const
{
    // The editor's text differs from the bytes in its line ends; code nobody
    // touched gives back exactly what it was given.
    if (!RichEdit1->document()->isModified()) return m_shown;
    return TRtfCode::fromText(RichEdit1->toPlainText());
}

void TfrmRTF::btnTutorialClick()
{
    TMessageBox::information(this, TRtfCode::tutorialText());
}

// The focus returns to the editor, so typing continues at the caret after a button was clicked.
void TfrmRTF::InsertSpacingCode(int twips)
{
    RichEdit1->insertPlainText(TRtfCode::spacingCode(twips));
    RichEdit1->setFocus();
}
