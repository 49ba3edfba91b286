#pragma once

#include "tspellchecker.h"
#include "tspelldialog.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QToolButton;
class TMDIChild;
class TRichEditor;

class TSpellHighlighter;

/// Spelling in a document window: the underline as the user types (a display
/// overlay on the editor), the spelling part of the editor's context menu,
/// the Spell Checker button with F7 and its dialog, and the language. Owned by
/// its window, which must outlive it.
class TSpellCommands : public QObject {
    Q_OBJECT
public:
    TSpellCommands(TMDIChild &window, TRichEditor &editor, QToolButton *spellChecker);
    ~TSpellCommands() override;

    TSpellHighlighter &Highlighter() const { return *m_highlighter; }
    /// The language checked now ("en_GB"); empty when no dictionary is installed.
    QString Language() const;
    /// Checks in language from now on and keeps the choice in the settings file;
    /// empty goes back to the document's language, else the locale's.
    void SetLanguage(const QString &language);
    /// The switch of the context menu, kept in the settings file.
    void SetCheckAsYouType(bool on);
    bool CheckAsYouType() const;

    /// Replaces [word.start, word.start + word.length) with replacement as one
    /// undo step in the character format of the word's first character. False
    /// when protected text refused it.
    bool ReplaceWord(const TWordSpan &word, const QString &replacement);
    /// Replaces every flagged occurrence of word with replacement as one undo
    /// step; the count.
    int ReplaceAll(const QString &word, const QString &replacement);
    void IgnoreAll(const QString &word);
    void AddToDictionary(const QString &word);

    /// Lets the next Spell Checker click without a dictionary say so again (tests).
    static void ResetNoDictionaryMessage();

    /// The dialog while it is open.
    TSpellDialog *Dialog() const { return m_dialog; }

public slots:
    /// The Spell Checker button and F7: the dialog, walking the flagged words from the caret.
    void btnSpellCheckerClick();
    /// Adds the spelling part to the top of the editor's context menu for a
    /// right click at pos (viewport coordinates).
    void PrepareContextMenu(QMenu *menu, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseLanguage();
    void updateVisibleRange();

    TMDIChild &m_window;
    QPointer<TRichEditor> m_editor;
    TSpellHighlighter *m_highlighter = nullptr;
    QList<QAction *> m_menuActions; ///< the spelling part of the context menu
    QPointer<TSpellDialog> m_dialog;
};
