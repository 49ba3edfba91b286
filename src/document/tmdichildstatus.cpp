// The document window's glue between its editor, its status bar and its
// command helpers: the side tools handed to their commands, the refresh from
// the text at the caret, the key indicators and the two information boxes of
// the left panel.

#include "tdocumenthost.h"
#include "teditcommands.h"
#include "tformatcommands.h"
#include "tformatrules.h"
#include "tkeyboardstate.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "trichedit.h"
#include "tstatuspanels.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>

namespace {
// The time format the statistics box writes clock times in. The box switches
// it to the 12-hour clock after its first use, so later uses show AM/PM.
QString &longTimeFormat()
{
    static QString format = QLocale().timeFormat(QLocale::LongFormat);
    return format;
}
} // namespace

void TMDIChild::connectSideTool(QToolButton *button)
{
    const QString name = button->objectName();
    // The writing aids run through RunInsertionTool; the font options among them bring
    // nothing back, so for them it only returns the focus to the editor.
    static const QStringList insertionTools
        = { QStringLiteral("imgCustText"), QStringLiteral("imgRTFCode"),
              QStringLiteral("btnCustomText"), QStringLiteral("btnSpecialChar"),
              QStringLiteral("imgEmotiCon"), QStringLiteral("btnFontSmooth") };
    if (name == QLatin1String("btnIncFontSize"))
        m_formatControls.btnIncFontSize = button;
    else if (name == QLatin1String("btnDecFontSize"))
        m_formatControls.btnDecFontSize = button;
    else if (name == QLatin1String("imgToolTips"))
        connect(button, &QToolButton::clicked, this, &TMDIChild::imgToolTipsClick);
    else if (name == QLatin1String("imgDocStats"))
        connect(button, &QToolButton::clicked, this, &TMDIChild::imgDocStatsClick);
    else if (name == QLatin1String("imgViewDocs"))
        connect(button, &QToolButton::clicked, this, &TMDIChild::imgViewDocsClick);
    else if (insertionTools.contains(name))
        connect(
            button, &QToolButton::clicked, this, [this, name] { m_edit->RunInsertionTool(name); });
}

void TMDIChild::SetParagraphDialog(ParagraphDialogFunction dialog)
{
    TFormatCommands::SetParagraphDialog(std::move(dialog));
}

void TMDIChild::CountWords()
{
    // Only the beginning of a document being read is there to count.
    if (m_editor->Loading()) {
        StatusBar1->ClearCounts();
        return;
    }
    StatusBar1->ShowCounts(m_editor->document());
}

void TMDIChild::UpdateStatus()
{
    // The document count is not asked for here, at every key: the frame sends it to every
    // window when a window comes or goes.
    int line = 0, column = 0;
    m_editor->CaretLineAndColumn(&line, &column);
    StatusBar1->ShowCaret(line, column);
    CountWords();
    const bool selected = CanCopy();
    m_edit->SetCopyAvailable(selected);
    emit CopyAvailable(selected);
    m_format->UpdateAlignmentButtons();
}

void TMDIChild::EditorChange()
{
    m_edit->UpdateUndoButtons();
    SetModifiedIndicator(m_editor->Modified());
}

void TMDIChild::EditorSelectionChange()
{
    m_format->FollowSelection();
    StatusBar1->SetText(TStatusPanels::Panel::FontName, m_format->CurrentAttributes().Name());
    // Counts the words, enables cut and copy and sets the alignment buttons.
    UpdateStatus();
}

void TMDIChild::UpdateKeyIndicators()
{
    StatusBar1->ShowKeyIndicators(m_editor->overwriteMode());
}

void TMDIChild::EditorKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Insert) {
        // Insert alone toggles overwriting; with Shift or Ctrl it is a clipboard key.
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            m_editor->setOverwriteMode(!m_editor->overwriteMode());
        UpdateKeyIndicators();
    } else if (TKeyboardState::isToggleKey(key)) {
        UpdateKeyIndicators();
    }
}

bool TMDIChild::eventFilter(QObject *watched, QEvent *event)
{
    // X turns a lock off when its key comes up, not when it goes down.
    if (watched == m_editor && event->type() == QEvent::KeyRelease
        && TKeyboardState::isToggleKey(static_cast<QKeyEvent *>(event)->key()))
        UpdateKeyIndicators();
    return QWidget::eventFilter(watched, event);
}

void TMDIChild::imgDocStatsClick()
{
    const QString text
        = TFormatRules::StatisticsText(QDateTime::currentDateTime(), m_openTime, longTimeFormat());
    longTimeFormat() = QStringLiteral("hh:mm:ss AP");
    TMessageBox::information(this, text);
}

void TMDIChild::imgToolTipsClick()
{
    TMessageBox::information(this, TFormatRules::ShortcutHelpText());
}

void TMDIChild::imgViewDocsClick()
{
    if (m_host) m_host->ShowWindowSwitcher();
}
