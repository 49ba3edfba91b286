/*
 * Runs a non-modal spelling walk over the editor's flagged words. It goes from the caret to the
 * document's end, then from the start back to the caret, and selects each word in the editor.
 * Start() records where the walk began and asks showNext() for the first word. Each button acts on
 * m_word and m_span, then calls showNext() from a position chosen for that action. When nothing is
 * left, finish() reports completion, then hides and deletes the dialog. Because the user may edit
 * meanwhile, stillSelected() checks that the selection is still the word shown before Change
 * replaces it in place.
 */
#include "tspelldialog.h"

#include "tmessagebox.h"
#include "trichedit.h"
#include "tspellcommands.h"
#include "tspellhighlighter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

TSpellDialog::TSpellDialog(TSpellCommands &commands, TRichEditor &editor, QWidget *parent)
    : QDialog(parent)
    , m_commands(commands)
    , m_editor(&editor)
{
    setObjectName(QStringLiteral("SpellDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);
    left->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this));
    m_context = new QTextBrowser(this);
    m_context->setObjectName(QStringLiteral("memContext"));
    m_context->setMaximumHeight(90);
    left->addWidget(m_context);
    auto *form = new QFormLayout;
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("edtChangeTo"));
    form->addRow(QStringLiteral("C&hange to:"), m_changeTo);
    left->addLayout(form);
    left->addWidget(new QLabel(QStringLiteral("Suggestions:"), this));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("lstSuggestions"));
    left->addWidget(m_suggestions);
    auto *languageRow = new QFormLayout;
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cbLanguage"));
    languageRow->addRow(QStringLiteral("&Language:"), m_language);
    left->addLayout(languageRow);

    auto *buttons = new QVBoxLayout;
    outer->addLayout(buttons);
    // Each action button has auto-default turned off, so Enter presses only the button marked
    // default (Change), whichever button has the focus.
    const auto button = [&](const char *name, const QString &text, void (TSpellDialog::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("btnIgnore", QStringLiteral("&Ignore"), &TSpellDialog::btnIgnoreClick);
    button("btnIgnoreAll", QStringLiteral("I&gnore All"), &TSpellDialog::btnIgnoreAllClick);
    button("btnAdd", QStringLiteral("&Add"), &TSpellDialog::btnAddClick);
    buttons->addSpacing(12);
    button("btnChange", QStringLiteral("&Change"), &TSpellDialog::btnChangeClick)->setDefault(true);
    button("btnChangeAll", QStringLiteral("Change A&ll"), &TSpellDialog::btnChangeAllClick);
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);

    // Picking a suggestion copies it into the Change-to field, so Change always uses that field's
    // text.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &TSpellDialog::btnChangeClick);
    // The list is filled before its index signal is connected, so selecting the current language
    // here does not run cbLanguageChange.
    fillLanguages();
    connect(m_language, &QComboBox::currentIndexChanged, this, &TSpellDialog::cbLanguageChange);
}

void TSpellDialog::fillLanguages()
{
    for (const TDictionaryInfo &d : TSpellChecker::AvailableDictionaries()) {
        const QLocale locale(d.language);
        // A code QLocale does not recognise maps to QLocale::C and is shown as the raw code;
        // otherwise the item reads as language and territory, such as "English (United States)".
        const QString name = locale.language() == QLocale::C
            ? d.language
            : QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()),
                QLocale::territoryToString(locale.territory()));
        m_language->addItem(name, d.language);
    }
    // If the current language is not among the dictionaries, findData gives -1 and the combo shows
    // no selection.
    m_language->setCurrentIndex(m_language->findData(m_commands.Language()));
}

bool TSpellDialog::Start()
{
    if (!m_editor) return false;
    // The walk is anchored at the selection start, not its end, so a flagged word under a
    // selection is found first.
    m_walkStart = m_editor->textCursor().selectionStart();
    m_wrapped = false;
    showNext(m_walkStart);
    return !m_word.isEmpty();
}

void TSpellDialog::showNext(int from)
{
    m_word.clear();
    if (!m_editor) return;
    TSpellHighlighter &h = m_commands.Highlighter();
    TWordSpan w;
    bool found = h.nextMisspelt(from, &w);
    // Example: the walk starts at 100 with flagged words at 40 and 150. The first pass shows 150.
    // The next search finds nothing after it, so the walk wraps to 0 and shows 40. After that, 150
    // is found again but lies at or past 100, so it is rejected and the walk finishes. A walk
    // starting at 0 never wraps.
    if (found && m_wrapped && w.start >= m_walkStart) found = false;
    if (!found && !m_wrapped && m_walkStart > 0) {
        m_wrapped = true;
        found = h.nextMisspelt(0, &w) && w.start < m_walkStart;
    }
    if (!found) {
        finish();
        return;
    }
    m_span = w;
    m_word = m_editor->TextRange(w.start, w.start + w.length);
    m_editor->Select(w.start, w.start + w.length);
    // The word in its sentence: the paragraph around it, shortened to a line or two.
    const QTextBlock block = m_editor->document()->findBlock(w.start);
    const QString text = block.text();
    const int offset = w.start - block.position();
    // The context holds at most 80 characters on each side of the word, clipped to its paragraph;
    // all parts are HTML-escaped so the text's own markup characters show literally.
    const int from0 = std::max(0, offset - 80);
    const int to0 = std::min(int(text.size()), offset + w.length + 80);
    m_context->setHtml(
        QStringLiteral("%1<b><font color=\"#c00000\">%2</font></b>%3")
            .arg(text.mid(from0, offset - from0).toHtmlEscaped(), m_word.toHtmlEscaped(),
                text.mid(offset + w.length, to0 - offset - w.length).toHtmlEscaped()));
    m_suggestions->clear();
    const auto checker = h.checker();
    const QStringList suggestions = checker ? checker->suggestions(m_word, 5) : QStringList();
    m_suggestions->addItems(suggestions);
    // Selecting row 0 emits currentTextChanged, which fills the Change-to field; with no
    // suggestions the field gets the word itself.
    if (!suggestions.isEmpty())
        m_suggestions->setCurrentRow(0);
    else
        m_changeTo->setText(m_word);
}

void TSpellDialog::finish()
{
    m_word.clear();
    // The message box runs its own event loop, during which the dialog may be destroyed. The
    // QPointer shows whether it still exists before hide() and deleteLater() are called.
    QPointer<TSpellDialog> self(this);
    TMessageBox::information(parentWidget(), QStringLiteral("The spelling check is complete."));
    if (self) {
        hide();
        deleteLater();
    }
}

// The word at hand is still the editor's selection only when the user did not
// edit it meanwhile; otherwise the walk goes on from the caret.
static bool stillSelected(TRichEditor *editor, const TWordSpan &span, const QString &word)
{
    return editor && editor->SelStart() == span.start && editor->SelLength() == span.length
        && editor->SelText() == word;
}

void TSpellDialog::btnChangeClick()
{
    if (m_word.isEmpty() || !m_editor) return;
    const QString replacement = m_changeTo->text();
    if (stillSelected(m_editor, m_span, m_word) && replacement != m_word) {
        if (m_commands.ReplaceWord(m_span, replacement)) {
            // The search resumes after the replacement, so it is not checked again; "teh" at 10
            // changed to "the" resumes at 13.
            showNext(m_span.start + int(replacement.size()));
            return;
        }
    }
    // Reached when the text was edited, the replacement equals the word, or ReplaceWord failed.
    showNext(m_editor->textCursor().selectionEnd());
}

void TSpellDialog::btnChangeAllClick()
{
    if (m_word.isEmpty() || !m_editor) return;
    const QString replacement = m_changeTo->text();
    if (replacement != m_word) m_commands.ReplaceAll(m_word, replacement);
    showNext(m_editor->textCursor().selectionEnd());
}

void TSpellDialog::btnIgnoreClick()
{
    if (m_word.isEmpty() || !m_editor) return;
    showNext(stillSelected(m_editor, m_span, m_word) ? m_span.start + m_span.length
                                                     : m_editor->textCursor().selectionEnd());
}

void TSpellDialog::btnIgnoreAllClick()
{
    if (m_word.isEmpty() || !m_editor) return;
    m_commands.IgnoreAll(m_word);
    // Resumes from the selection start rather than past it, so the search covers the word's own
    // position again.
    showNext(m_editor->textCursor().selectionStart());
}

void TSpellDialog::btnAddClick()
{
    if (m_word.isEmpty() || !m_editor) return;
    m_commands.AddToDictionary(m_word);
    showNext(m_editor->textCursor().selectionStart());
}

void TSpellDialog::cbLanguageChange(int index)
{
    const QString language = m_language->itemData(index).toString();
    // Nothing happens for an item with no code or for the language already in use.
    if (language.isEmpty() || language == m_commands.Language()) return;
    m_commands.SetLanguage(language);
    // The flags depend on the language, so the word at hand is looked up again from the selection
    // start.
    if (m_editor) showNext(m_editor->textCursor().selectionStart());
}
