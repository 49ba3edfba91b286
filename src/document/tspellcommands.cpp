/*
 * Ties spell checking to one document window: a TSpellHighlighter overlay on the editor underlines
 * misspelt words in the visible part of the text, and this object keeps that range, the caret
 * position and the language current. It also replaces words in the text, fills the spelling part
 * of the context menu and opens a single spell dialog. The language and the check-as-you-type
 * switch are read from the window's settings and committed back to them. The editor is held
 * through a QPointer, and the methods that reach it check first that it still exists.
 */
#include "tspellcommands.h"

#include "tdocumentlanguage.h"
#include "teditorsettings.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpagestrip.h"
#include "trichedit.h"
#include "tspelldialog.h"
#include "tspellhighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

namespace {
// The message about a missing dictionary is given once a session.
bool g_toldNoDictionary = false;
} // namespace

TSpellCommands::TSpellCommands(TMDIChild &window, TRichEditor &editor, QToolButton *spellChecker)
    : QObject(&window)
    , m_window(window)
    , m_editor(&editor)
{
    // The highlighter is a child of this object and is deleted with it.
    m_highlighter = new TSpellHighlighter(this);
    m_highlighter->setEnabled(m_window.Pages().Settings().Values().CheckSpelling);
    // A new document may carry its own language, so the language is chosen again. The range update
    // is queued, so it runs from the event loop after the replacement rather than inside the
    // signal.
    connect(m_highlighter, &TSpellHighlighter::DocumentReplaced, this, [this] {
        chooseLanguage();
        QMetaObject::invokeMethod(this, &TSpellCommands::updateVisibleRange, Qt::QueuedConnection);
    });
    editor.SetTextOverlay(m_highlighter);
    chooseLanguage();

    // The visible range is recomputed on scrolling, on viewport resizes (through eventFilter) and
    // once at the end of construction.
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this,
        &TSpellCommands::updateVisibleRange);
    editor.viewport()->installEventFilter(this);
    connect(&editor, &QTextEdit::cursorPositionChanged, this,
        [this] { m_highlighter->setCaretPosition(m_editor->textCursor().position()); });
    if (spellChecker)
        connect(spellChecker, &QToolButton::clicked, this, &TSpellCommands::btnSpellCheckerClick);
    auto *f7 = new QAction(this);
    f7->setObjectName(QStringLiteral("SpellCheckerShortcut"));
    f7->setShortcut(QKeySequence(Qt::Key_F7));
    // The shortcut fires only while focus is inside this window, so several open windows do not
    // compete for F7.
    f7->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(f7, &QAction::triggered, this, &TSpellCommands::btnSpellCheckerClick);
    m_window.addAction(f7);
    updateVisibleRange();
}

TSpellCommands::~TSpellCommands()
{
    // Nothing may reach this half-destroyed object: the overlay's last
    // document change and the dialog's end.
    disconnect(m_highlighter, nullptr, this, nullptr);
    if (m_dialog) {
        disconnect(m_dialog, nullptr, this, nullptr);
        delete m_dialog;
    }
    // The editor must not keep a pointer to the highlighter, which QObject deletes as a child
    // after this body has run.
    if (m_editor) m_editor->SetTextOverlay(nullptr);
}

QString TSpellCommands::Language() const
{
    const auto checker = m_highlighter->checker();
    // With no checker or an invalid one, the result is empty.
    return checker && checker->isValid() ? checker->language() : QString();
}

void TSpellCommands::chooseLanguage()
{
    // Candidates in order of preference: the language from the settings, the document's, then the
    // system locale's. For example, an empty setting, a "de_DE" document and an "en_US" system
    // give ["de_DE", "en_US"].
    QStringList preferred;
    const QString chosen = m_window.Pages().Settings().Values().SpellingLanguage;
    if (!chosen.isEmpty()) preferred << chosen;
    if (m_editor) {
        const QString ofDocument
            = TDocumentLanguage::localeName(TDocumentLanguage::of(*m_editor->document()));
        if (!ofDocument.isEmpty()) preferred << ofDocument;
    }
    preferred << QLocale::system().name();
    const QString language = TSpellChecker::ChooseLanguage(preferred);
    // With nothing available, the checker is cleared and nothing is underlined.
    if (language.isEmpty()) {
        m_highlighter->setChecker(nullptr);
        return;
    }
    // The same language keeps the current checker instead of setting it again.
    if (language == Language()) return;
    m_highlighter->setChecker(TSpellChecker::Shared(language));
}

void TSpellCommands::SetLanguage(const QString &language)
{
    // The settings are copied, changed and committed as a whole value.
    TEditorSettings values = m_window.Pages().Settings().Values();
    values.SpellingLanguage = language;
    m_window.Pages().Settings().Commit(values);
    // An empty language leaves only the document's and the locale's candidates.
    chooseLanguage();
}

void TSpellCommands::SetCheckAsYouType(bool on)
{
    m_highlighter->setEnabled(on);
    TEditorSettings values = m_window.Pages().Settings().Values();
    values.CheckSpelling = on;
    m_window.Pages().Settings().Commit(values);
    // The range is refreshed once the new state is set.
    updateVisibleRange();
}

bool TSpellCommands::CheckAsYouType() const
{
    return m_highlighter->isEnabled();
}

bool TSpellCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && watched == m_editor->viewport() && event->type() == QEvent::Resize)
        updateVisibleRange();
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void TSpellCommands::updateVisibleRange()
{
    if (!m_editor) return;
    // Asked of the layout, not through a cursor: a cursor placed there lays out its
    // paragraph, and below the laid-out text of a long document that is its last one,
    // which would lay out the whole document.
    const QRect r = m_editor->viewport()->rect();
    // The scroll offsets turn the viewport's corners into document coordinates for hitTest.
    const QPointF scrolled(
        m_editor->horizontalScrollBar()->value(), m_editor->verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = m_editor->document()->documentLayout();
    // A miss (-1) at the top is clamped to position 0.
    const int from = std::max(layout->hitTest(QPointF(r.topLeft()) + scrolled, Qt::FuzzyHit), 0);
    // Below the laid-out text the layout answers with the document's end; no window
    // shows more than a few thousand characters.
    constexpr int MostVisible = 20000;
    // If from is 1200 and to is 900000, the range ends at 21200; if to is -1, it ends at from +
    // 20000 as well.
    const int to = layout->hitTest(QPointF(r.bottomRight()) + scrolled, Qt::FuzzyHit);
    m_highlighter->setVisibleRange(
        from, to < 0 ? from + MostVisible : std::min(to, from + MostVisible));
}

bool TSpellCommands::ReplaceWord(const TWordSpan &word, const QString &replacement)
{
    // Refused when the editor does not allow editing any part of the span.
    if (!m_editor || !m_editor->editAllowed(word.start, word.start + word.length)) return false;
    QTextCursor c(m_editor->document());
    // The format of the word's first character, not of what precedes it.
    c.setPosition(word.start + 1);
    const QTextCharFormat format = c.charFormat();
    c.setPosition(word.start);
    c.setPosition(word.start + word.length, QTextCursor::KeepAnchor);
    // The edit block makes the replacement a single undo step.
    c.beginEditBlock();
    c.insertText(replacement, format);
    c.endEditBlock();
    // The caret moves to just after the replacement.
    m_editor->setTextCursor(c);
    return true;
}

int TSpellCommands::ReplaceAll(const QString &word, const QString &replacement)
{
    if (!m_editor) return 0;
    QList<TWordSpan> found;
    TWordSpan w;
    // Walks the flagged words from position 0, each search starting just past the previous word.
    // Only exact, case-sensitive matches of the text are kept.
    for (int from = 0; m_highlighter->nextMisspelt(from, &w); from = w.start + w.length) {
        if (m_editor->TextRange(w.start, w.start + w.length) == word
            && m_editor->editAllowed(w.start, w.start + w.length))
            found << w;
    }
    // With no match, no empty edit block is made.
    if (found.isEmpty()) return 0;
    QTextCursor c(m_editor->document());
    c.beginEditBlock();
    // From the end, so that the positions before stay valid.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        c.setPosition(it->start + 1);
        const QTextCharFormat format = c.charFormat();
        c.setPosition(it->start);
        c.setPosition(it->start + it->length, QTextCursor::KeepAnchor);
        c.insertText(replacement, format);
    }
    c.endEditBlock();
    return int(found.size());
}

void TSpellCommands::IgnoreAll(const QString &word)
{
    TSpellChecker::IgnoreAll(word);
    // The whole document is checked again, so the word's underlines go.
    m_highlighter->recheckAll();
}

void TSpellCommands::AddToDictionary(const QString &word)
{
    const TResult r = TSpellChecker::AddToPersonal(word);
    // A failure is shown as a warning, but the recheck still runs.
    if (!r) TMessageBox::show(&m_window, TMessageBox::Kind::Warning, r.reason());
    m_highlighter->recheckAll();
}

void TSpellCommands::PrepareContextMenu(QMenu *menu, const QPoint &pos)
{
    // The spelling actions of the previous menu are deleted and forgotten before new ones are
    // made.
    qDeleteAll(m_menuActions);
    m_menuActions.clear();
    // New actions go before the menu's first action; value(0) gives null for an empty menu, and
    // inserting before null appends.
    QAction *before = menu->actions().value(0);
    const auto add = [&](QAction *action) {
        menu->insertAction(before, action);
        m_menuActions << action;
        return action;
    };
    const auto separator = [&] {
        auto *s = new QAction(menu);
        s->setSeparator(true);
        add(s);
    };
    // Without an editor, nothing is added.
    if (!m_editor) return;
    const auto checker = m_highlighter->checker();
    TWordSpan word;
    if (checker && checker->isValid()
        && m_highlighter->misspeltAt(m_editor->cursorForPosition(pos).position(), &word)) {
        const QString text = m_editor->TextRange(word.start, word.start + word.length);
        // At most 5 suggestions are asked for.
        const QStringList suggestions = checker->suggestions(text, 5);
        for (const QString &s : suggestions) {
            auto *a = new QAction(s, menu);
            a->setObjectName(QStringLiteral("SpellingSuggestion"));
            QFont bold = a->font();
            bold.setBold(true);
            a->setFont(bold);
            // The span is captured by value, so choosing the action later replaces exactly that
            // span.
            connect(a, &QAction::triggered, this, [this, word, s] { ReplaceWord(word, s); });
            add(a);
        }
        if (suggestions.isEmpty()) {
            auto *none = new QAction(QStringLiteral("(no suggestions)"), menu);
            none->setEnabled(false);
            add(none);
        }
        separator();
        auto *ignore = new QAction(QStringLiteral("Ignore All"), menu);
        ignore->setObjectName(QStringLiteral("SpellingIgnoreAll"));
        connect(ignore, &QAction::triggered, this, [this, text] { IgnoreAll(text); });
        add(ignore);
        auto *addWord = new QAction(QStringLiteral("Add to Dictionary"), menu);
        addWord->setObjectName(QStringLiteral("SpellingAdd"));
        connect(addWord, &QAction::triggered, this, [this, text] { AddToDictionary(text); });
        add(addWord);
    }
    // The switch is added whether or not a misspelt word was hit.
    auto *toggle = new QAction(QStringLiteral("Check Spelling as You Type"), menu);
    toggle->setObjectName(QStringLiteral("SpellingAsYouType"));
    toggle->setCheckable(true);
    toggle->setChecked(CheckAsYouType());
    connect(toggle, &QAction::toggled, this, &TSpellCommands::SetCheckAsYouType);
    add(toggle);
    separator();
}

void TSpellCommands::btnSpellCheckerClick()
{
    // Without any dictionary, the message is given once per session and nothing else happens.
    if (TSpellChecker::AvailableDictionaries().isEmpty()) {
        if (!g_toldNoDictionary) {
            g_toldNoDictionary = true;
            TMessageBox::information(&m_window,
                QStringLiteral("No spelling dictionary is installed, so the spelling cannot be "
                               "checked. Install a Hunspell dictionary (for example the package "
                               "hunspell-en-us) and open the document again."));
        }
        return;
    }
    if (!m_editor) return;
    // Only one dialog at a time: a second click brings the open one forward.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    if (!Language().isEmpty() && !m_highlighter->isEnabled()) {
        // The dialog finds its words through the checking; it checks while open.
        m_highlighter->setEnabled(true);
    }
    auto *dialog = new TSpellDialog(*this, *m_editor, &m_window);
    // Closing deletes the dialog, which nulls m_dialog; the destroyed handler then restores
    // checking to the saved setting.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    connect(dialog, &QObject::destroyed, this,
        [this] { m_highlighter->setEnabled(m_window.Pages().Settings().Values().CheckSpelling); });
    // The dialog is shown only when Start() succeeds.
    if (dialog->Start()) dialog->show();
}

void TSpellCommands::ResetNoDictionaryMessage()
{
    // The next click without a dictionary shows the message again.
    g_toldNoDictionary = false;
}
