#pragma once

#include "rtfpicture.h"
#include "tdocumentfile.h"
#include "tfinddialog.h"
#include "tformatrange.h"
#include "tlayoutpacer.h"
#include "tparaattributes.h"
#include "tresult.h"
#include "ttextattributes.h"
#include "ttextdirectionhint.h"

#include <QPointer>
#include <QRect>
#include <QTextEdit>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QPainter;
class TBackgroundLoad;
class THiddenTextHighlighter;
class TTextOverlay;

/// How content goes in and out of the editor: the document file kinds.
using StreamFormat = DocumentKind;

/// What the next undo or redo step would take back.
enum class TUndoKind {
    None, ///< nothing to undo, or a step of another kind (formatting)
    Typing,
    Delete,
    DragDrop,
    Cut,
    Paste,
};

/// The rich-text control every document window edits in. Positions count a
/// paragraph break as one character.
///
/// Protected text (TTextAttributes::Protected) cannot be changed by typing,
/// deleting, cutting, pasting, dropping, SetSelText or attribute changes
/// unless a slot connected directly to ProtectChange sets allow.
class TRichEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEditor(QWidget *parent = nullptr);
    ~TRichEditor() override;

    // Content in and out, as TDocumentFile reads and writes the format.
    // Loading keeps the previous content when nothing could be read; the
    // result carries the reason, or the warnings of a load that skipped
    // damage. A loaded document is unmodified and has nothing to undo.
    TResult LoadFromStream(QIODevice &device, StreamFormat format);
    TResult SaveToStream(QIODevice &device, StreamFormat format) const;
    TResult LoadFromFile(const QString &path, StreamFormat format);

    /// RTF content of at least fromBytes bytes is loaded progressively: its
    /// paragraphs up to about firstCharacters are read and shown at once, the
    /// whole document is read in a thread meanwhile and takes their place when
    /// it is read (LoadFinished). fromBytes 0 (the default) loads at once.
    void SetProgressiveLoading(qsizetype fromBytes, int firstCharacters);
    /// True while a progressive load reads the rest of the document.
    bool Loading() const;
    /// True when the rest of a document whose beginning is shown could not be read: it
    /// is shown read-only and must not be saved.
    bool Incomplete() const;
    /// Waits for a progressive load to end and shows the whole document now.
    /// Any input the user gives while loading does so first.
    void FinishLoading();
    static constexpr qsizetype ProgressiveLoadingBytes = 2'000'000;
    static constexpr int FirstPartCharacters = 1'000'000;
    /// Writes through QSaveFile: a failure leaves any previous file intact.
    TResult SaveToFile(const QString &path, StreamFormat format) const;

    /// The format that stream-in and stream-out use when none is given; the
    /// document window switches it to PlainAnsi for plain-text files.
    StreamFormat PlainTextMode() const { return m_streamFormat; }
    void SetStreamFormat(StreamFormat format) { m_streamFormat = format; }
    StreamFormat streamFormat() const { return m_streamFormat; }

    /// The whole plain text; its length is the number of positions.
    QString Text() const;
    /// Plain text of positions [from, to), clamped to the text.
    QString TextRange(int from, int to) const;
    /// Number of positions (the length of Text()).
    int TextLength() const;

    // Display lines (as the editor wraps them on screen).
    int LineCount() const;
    QString LineText(int index) const;
    QStringList Lines() const;
    /// Empties the document.
    void ClearLines();

    // Selection.
    int SelStart() const;
    /// Puts the caret at position (no selection).
    void SetSelStart(int position);
    int SelLength() const;
    /// Extends the selection from SelStart by length (may be negative).
    void SetSelLength(int length);
    QString SelText() const;
    /// Replaces the selection with text; false when protected text refused it.
    bool SetSelText(const QString &text);
    /// Selects [from, to) and scrolls it into view.
    void Select(int from, int to);
    void SelectAll();
    /// Deletes the selection; false when protected text refused it.
    bool ClearSelection();

    // Clipboard. Cut and paste are refused on protected text.
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    bool CanPaste() const;

    // Undo.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    /// The kind of the step Undo() would take back.
    TUndoKind UndoKind() const;
    TUndoKind RedoKind() const;

    // Character attributes. Setting applies the fields marked as changed.
    /// The selection's attributes (of its first character); without a
    /// selection, those new text at the caret gets.
    TTextAttributes SelAttributes() const;
    bool SetSelAttributes(const TTextAttributes &attributes);
    /// The attributes of new text in an empty document and of plain text.
    TTextAttributes DefAttributes() const;
    void SetDefAttributes(const TTextAttributes &attributes);
    /// The attributes of the word at the caret (the caret's when it is not in a word).
    TTextAttributes WordAttributes() const;
    bool SetWordAttributes(const TTextAttributes &attributes);

    // Paragraph attributes, of the paragraph at the selection's start;
    // setting applies to every paragraph the selection touches.
    TParaAttributes Paragraph() const;
    bool SetParagraph(const TParaAttributes &attributes);
    /// The attributes of each paragraph the selection touches, in order.
    QList<TParaAttributes> Paragraphs() const;
    /// Applies the changed fields of attributes[i] to the i-th paragraph the
    /// selection touches, as one undo step; paragraphs beyond the list keep theirs.
    bool SetParagraphs(const QList<TParaAttributes> &attributes);

    /// The switch for true justified layout (off for a new control). Without
    /// it, the format range (page pictures, exports) sets justified paragraphs
    /// flush left; with it, they are fully justified. The screen always
    /// justifies them: Qt's text edit takes a paragraph's alignment only from
    /// the document's own block format, which must keep alignment 3.
    bool AdvancedTypography() const { return m_advancedTypography; }
    void SetAdvancedTypography(bool on);

    // Zoom as a ratio; 0/0 is 100 %. Ratios from 1/64 to 64 are accepted.
    int ZoomNumerator() const { return m_zoomNumerator; }
    int ZoomDenominator() const { return m_zoomDenominator; }
    bool SetZoom(int numerator, int denominator);

    // Caret and scrolling, in display lines, 0-based.
    int CaretLine() const;
    int CaretColumn() const;
    /// Both at once, for the price of one.
    void CaretLineAndColumn(int *line, int *column) const;
    int FirstVisibleLine() const;
    void ScrollLines(int lines);

    /// Renders positions [start, end) into layoutTwips on painter's device
    /// and returns the first position not rendered; see TFormatRange::render.
    /// pageTwips is the whole page the layout rectangle lies on.
    int FormatRange(QPainter *painter, const QRect &layoutTwips, const QRect &pageTwips, int start,
        int end, bool render = true);
    /// Frees the cached page layout.
    void ReleaseFormatRange();
    /// The stored page rectangle, in twips.
    QRect PageRect() const { return m_pageRect; }
    void SetPageRect(const QRect &twips) { m_pageRect = twips; }
    /// The page layout behind FormatRange, for callers that lay out themselves.
    TFormatRange &formatRange() { return m_formatRange; }
    /// Lays out the part of the document not shown yet while the window is idle; held,
    /// it waits (while the pages are laid out).
    TLayoutPacer &layoutPacer() { return m_layoutPacer; }
    /// Sets the document's default font; the document is laid out again from its top.
    void SetDocumentFont(const QFont &font);

    // Find and replace. FindText selects the next match from the selection
    // and returns its position, or -1 after emitting TextNotFound. Reaching the
    // end of the document (the start, searching backward) it goes on from the
    // other end only when a slot of SearchReachedEnd agrees.
    int FindText(const QString &text, SearchOptions options = {});
    /// Replaces the selection when it is a match of text, then finds the next one.
    bool ReplaceText(const QString &text, const QString &replacement, SearchOptions options = {});
    /// Replaces every match in the document as one undo step; the count. Emits
    /// TextReplaced with a count above 0, else TextNotFound.
    int ReplaceAllText(const QString &text, const QString &replacement, SearchOptions options = {});
    /// Shows the non-modal find dialog with initial as the search text.
    void FindDialog(const QString &initial);
    void ReplaceDialog(const QString &initial);
    TFindDialog *findDialog() const { return m_findDialog; }
    TFindDialog *replaceDialog() const { return m_replaceDialog; }

    /// Inserts the picture file at path (gif, jpg, jpeg, png, bmp, emf, wmf) at
    /// the caret, replacing the selection, at the picture's own size, as one
    /// undo step. Fails with the reason when the file is no picture or the
    /// edit touches protected text.
    TResult InsertPicture(const QString &path);
    /// Inserts the picture data describes, as InsertPicture(path) does.
    TResult InsertPicture(const PictureData &data);
    /// Inserts text at the caret, replacing the selection, with the changed
    /// fields of attributes on the inserted text alone, as one undo step.
    /// False when protected text refused it.
    bool InsertText(const QString &text, const TTextAttributes &attributes);
    /// Inserts the RTF document rtf at the caret, replacing the selection, as a
    /// paste of RTF does, as one undo step. Fails with the reason, changing
    /// nothing, when rtf cannot be read or protected text refuses.
    TResult InsertRtf(const QByteArray &rtf);
    /// Replaces the whole content with the RTF document in rtf, as one undo
    /// step that marks the document modified. Fails with the reason, keeping the
    /// content, when rtf is not an RTF document whose groups all close (or
    /// protected text refuses). Empty rtf empties the document.
    TResult ReplaceWithRtf(const QByteArray &rtf);

    // Objects. Both replace the selection and are refused on protected text.
    /// Puts a file in as an object: a picture file as its picture, any other
    /// file as a link to it (its name, pointing at the file's URL), which
    /// LinkClicked reports when clicked. False when nothing went in.
    bool InsertObject(const QString &path);

    /// A display overlay merged over the screen's text (the spelling
    /// underline); it follows every document the editor loads. It never
    /// reaches the document, saving, page pictures or exports. The overlay
    /// must outlive the editor or be removed (nullptr) first.
    void SetTextOverlay(TTextOverlay *overlay);

    bool Modified() const;
    void SetModified(bool modified);

    /// Asks ProtectChange when [start, end) (or an insertion at start, when
    /// end == start) touches protected text; true when the edit may go ahead.
    bool editAllowed(int start, int end);

signals:
    /// Text or formatting changed.
    void Change();
    /// The selection or the caret moved.
    void SelectionChange();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    /// An edit of protected text in [start, end) is about to happen; it goes
    /// ahead only when a slot sets allow. Connect directly.
    void ProtectChange(int start, int end, bool &allow);
    /// A click (not a drag) on a link; link is its target.
    void LinkClicked(const QString &link);
    void TextNotFound(const QString &text);
    /// A search for text reached the end of the document (its start when
    /// backward) without a match; it goes on from the other end only when a
    /// slot sets continueAtOtherEnd. Connect directly.
    void SearchReachedEnd(const QString &text, bool backward, bool &continueAtOtherEnd);
    /// Replace All replaced count matches of text.
    void TextReplaced(const QString &text, int count);
    /// A progressive load has shown the whole document; result carries the
    /// warnings of the whole read (the load's own result carried none). Its
    /// characters before sharedBeginning (a paragraph start) are those shown
    /// before, in the same paragraphs and formats.
    void LoadFinished(const TResult &result, int sharedBeginning);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// Painting lays the document out as far as it shows; what lies ahead is laid out
    /// after it.
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// The hint over a link names where it leads (a local file by its path),
    /// never a hint the document gave it.
    bool viewportEvent(QEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    /// Pictures the document names but does not hold come from data: URIs
    /// only (RtfPicture::resourceNamed()); Qt's own would read local files.
    QVariant loadResource(int type, const QUrl &name) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void attachDocument(
        QTextDocument *document, std::optional<bool> rightToLeft = {}, int sharedBeginning = 0);
    void replaceDocument(
        QTextDocument *document, std::optional<bool> rightToLeft = {}, int sharedBeginning = 0);
    void adoptLoadedDocument(QTextDocument *document, const TResult &result, bool rightToLeft);
    void resetUndoKinds();
    /// How far the document is laid out in the background, from its length and the caret.
    void setLayoutHorizon(const QTextDocument &doc, int caret);
    void undoCommandAdded();
    bool applyCharChanges(QTextCursor range, const TTextAttributes &attributes);
    bool protectedIn(int start, int end) const;
    bool rangeForKey(QKeyEvent *event, int *start, int *end) const;
    bool selectionAllowed();
    void setPlainContent(const QString &text);
    void applyZoom();
    /// Gives the document the editor's own layout when it suits it, Qt's otherwise.
    /// Whether it changed the layout. looksShown: hidden text and the overlays already
    /// follow the document, and are set again on its new paragraph layouts.
    bool chooseLayout(bool looksShown = false);
    void chooseLayoutSoon();
    /// chooseLayoutSoon() when the document's layout is not the one that suits it.
    void followLayoutSuitability();
    void skipHiddenText(int from);
    void lineOf(int position, int *line, int *column) const;
    int lineTop(int line) const;
    bool matchesSelection(const QString &text, SearchOptions options) const;

    StreamFormat m_streamFormat = StreamFormat::Rtf;
    qsizetype m_progressiveBytes = 0;
    int m_firstCharacters = FirstPartCharacters;
    std::unique_ptr<TBackgroundLoad> m_load;
    bool m_firstPartChanged = false; ///< the beginning shown while the rest is read changed
    bool m_incomplete = false; ///< the rest of a document shown in part could not be read
    TFormatRange m_formatRange;
    TLayoutPacer m_layoutPacer;
    TTextDirectionHint m_directionHint;
    QRect m_pageRect;
    QTextCharFormat m_defaultFormat; ///< what DefAttributes holds beyond the default font
    std::vector<TUndoKind> m_undoKinds;
    std::vector<TUndoKind> m_redoKinds;
    TUndoKind m_pendingKind = TUndoKind::None;
    bool m_advancedTypography = false;
    int m_zoomNumerator = 0;
    int m_zoomDenominator = 0;
    QImage m_zoomDevice;
    /// Stands in for the viewport as the first document's layout device, at its resolution.
    QImage m_screenDevice;
    bool m_layoutChoicePending = false;
    THiddenTextHighlighter *m_hiddenText = nullptr;
    QPointer<TFindDialog> m_findDialog;
    QPointer<TFindDialog> m_replaceDialog;
};
