#pragma once

/// @file tfrmrtf.h
/// The raw RTF code editor.

#include <QByteArray>
#include <QDialog>

class QPlainTextEdit;

/// Shows a document's RTF code as plain text for the user to read and edit.
/// Plain text on purpose: the code of a large document (megabytes) stays
/// quick to edit, with nothing re-run on every key. The dialog only edits;
/// the document window decides what to do with the code afterwards.
class TfrmRTF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRTF(QWidget *parent = nullptr);

    /// Replaces the text with the code rtf; the caret goes to its start.
    void SetCode(const QByteArray &rtf);
    /// The code as the user left it; exactly the code given to SetCode() when
    /// the user changed nothing.
    QByteArray Code() const;
    QPlainTextEdit *CodeEditor() const { return RichEdit1; }

public slots:
    void btnTutorialClick();
    /// Puts the spacing control word for twips at the caret, replacing the selection.
    void InsertSpacingCode(int twips);

private:
    QPlainTextEdit *RichEdit1 = nullptr;
    QByteArray m_shown;
};
