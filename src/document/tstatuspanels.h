#pragma once

#include "tformatrules.h"
#include "twordcounter.h"

#include <QPointer>
#include <QStatusBar>

#include <array>

class QLabel;
class QTimer;
class QTextDocument;

/// The document window's status bar: ten fixed panels, each named by what it shows.
/// The panels keep their object names "StatusPanel0" to "StatusPanel9".
class TStatusPanels : public QStatusBar {
    Q_OBJECT
public:
    enum class Panel {
        Caret, ///< "Line: n  Col: n"
        Modified, ///< "Modified" or empty
        NumLock,
        CapsLock,
        ScrollLock,
        InsertMode, ///< "INSERT" or "OVERWRITE"
        DocumentCount, ///< "n Document(s) Open"
        Zoom,
        Counts, ///< words and characters
        FontName, ///< the font at the caret
    };
    static constexpr int PanelCount = 10;

    explicit TStatusPanels(QWidget *parent = nullptr);

    void SetText(Panel panel, const QString &text);
    QString Text(Panel panel) const;

    /// Line and column, both 0-based, shown 1-based.
    void ShowCaret(int line, int column);
    void ShowDocumentCount(int count);
    /// The lock keys as the keyboard has them now, and the editor's typing mode.
    void ShowKeyIndicators(bool overwrite);
    /// The word and character count of document. Only the paragraphs changed since the
    /// last count are counted again, so neither a key nor a selection change costs the
    /// document's length.
    void ShowCounts(QTextDocument *document);
    /// Shows no counts, and stops counting, until ShowCounts() is called again.
    void ClearCounts();
    /// While the pages are still being laid out, says how many are known so far; the
    /// note goes once they are all there.
    void ShowPageCount(int pages, bool complete);

private:
    std::array<QLabel *, PanelCount> m_panels {};
    /// "Counting pages: n so far", shown only while the layout runs.
    QLabel *m_pageCount = nullptr;
    /// Counts the shown document paragraph by paragraph; replaced when the document is.
    QPointer<TWordCounter> m_counter;
    /// Counts a long document just loaded a slice at a time.
    QTimer *m_countSlices = nullptr;
    static constexpr int CountInSlicesCharacters = 1'000'000;
    static constexpr int CountSliceMs = 5;
};
