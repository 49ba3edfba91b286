#pragma once

#include "tdocumentpagesetup.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

/// "Header and Footer": edits the headers and footers of a document's pages, with their
/// first-page and even-page variants. Fields show as the user types them ("{PAGE}",
/// "{NUMPAGES}"); "Insert Page Number" and "Insert Page Count" put them at the caret of
/// the box last edited. A tab centres what follows it, a second one sets it against the
/// right margin.
class TDocumentHeadersForm : public QDialog {
    Q_OBJECT
public:
    explicit TDocumentHeadersForm(QWidget *parent = nullptr);

    /// Shows @p setup's headers and footers.
    void SetValues(const TDocumentPageSetup &setup);
    /// @p setup with the headers and footers as edited.
    TDocumentPageSetup Values(TDocumentPageSetup setup) const;

    QPlainTextEdit *Edit(int index) const { return m_edits[index]; }
    QCheckBox *FirstPageBox() const { return m_firstPage; }
    QCheckBox *EvenPagesBox() const { return m_evenPages; }
    QPushButton *PageNumberButton() const { return m_pageNumber; }
    QPushButton *PageCountButton() const { return m_pageCount; }

    /// The boxes, in the order Edit() counts them.
    enum Box { Header, Footer, FirstHeader, FirstFooter, EvenHeader, EvenFooter, BoxCount };

private:
    void insertField(TDocumentPageSetup::Field field);
    void enableVariants();

    QPlainTextEdit *m_edits[BoxCount] = {};
    QCheckBox *m_firstPage = nullptr;
    QCheckBox *m_evenPages = nullptr;
    QPushButton *m_pageNumber = nullptr;
    QPushButton *m_pageCount = nullptr;
    QPlainTextEdit *m_lastEdit = nullptr;
};
