#pragma once

/// @file tfrmcustomtext.h
/// The custom text and phrases dialog.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

/// Keeps the user's list of phrases and hands one back to insert. The list
/// file is read when the dialog is created and written after every change,
/// unless a file that exists could not be read: that file is left alone
/// rather than replaced by an empty list.
class TfrmCustomText : public QDialog {
    Q_OBJECT
public:
    /// The longest phrase the text box takes.
    static constexpr int MaxPhraseLength = 90;

    explicit TfrmCustomText(
        QWidget *parent = nullptr, const QString &listFilePath = ListFilePath());

    /// "WrdTextPhrasesList.dat" where the document history keeps its list; a
    /// path given to SetListFilePath() takes precedence.
    static QString ListFilePath();
    /// Makes ListFilePath() answer path; an empty path restores the default.
    static void SetListFilePath(const QString &path);

    const QStringList &Phrases() const { return m_phrases; }
    /// The phrase chosen by the last Insert; empty after any other close.
    QString ChosenPhrase() const { return m_chosen; }
    /// False when a list file that exists could not be read; changes are then kept
    /// for this run only.
    bool SavesList() const { return m_saveList; }

public slots:
    void btnAddClick();
    void btnRemoveClick();
    void btnClearClick();
    void btnInsertClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void refreshList(int current);
    void save();

    QString m_listFilePath;
    QStringList m_phrases;
    QString m_chosen;
    bool m_saveList = true;
    bool m_selectFirstOnShow = false;

    QLineEdit *Edit1 = nullptr;
    QListWidget *ListBox1 = nullptr;
};
