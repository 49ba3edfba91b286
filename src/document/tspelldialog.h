#pragma once

#include "tspellchecker.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class TRichEditor;
class TSpellCommands;

/// The spelling dialog: walks the flagged words from the caret to the end of
/// the document and on from its start back to the caret, selecting each in
/// the editor. Change, Change All, Ignore, Ignore All, Add; at the end it says
/// the check is complete and closes. Not modal: the word at hand is the
/// editor's selection, so the user may edit the text meanwhile.
class TSpellDialog : public QDialog {
    Q_OBJECT
public:
    TSpellDialog(TSpellCommands &commands, TRichEditor &editor, QWidget *parent = nullptr);

    /// Starts at the caret; false (and nothing shown) when there is nothing
    /// flagged, after saying the check is complete.
    bool Start();
    /// The flagged word at hand; empty when none.
    QString Word() const { return m_word; }
    QLineEdit *ChangeTo() const { return m_changeTo; }
    QListWidget *Suggestions() const { return m_suggestions; }

public slots:
    void btnChangeClick();
    void btnChangeAllClick();
    void btnIgnoreClick();
    void btnIgnoreAllClick();
    void btnAddClick();
    void cbLanguageChange(int index);

private:
    /// Finds the next flagged word from position and shows it; at the end of
    /// the walk says so and closes.
    void showNext(int from);
    void finish();
    void fillLanguages();

    TSpellCommands &m_commands;
    QPointer<TRichEditor> m_editor;
    int m_walkStart = 0; ///< where the walk began
    bool m_wrapped = false; ///< the walk went on from the document's start
    TWordSpan m_span;
    QString m_word;
    QTextBrowser *m_context = nullptr;
    QLineEdit *m_changeTo = nullptr;
    QListWidget *m_suggestions = nullptr;
    QComboBox *m_language = nullptr;
};
