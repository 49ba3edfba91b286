#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class TMDIChild;
class TSharedSettings;

/// What a writing aid opens on, from the window that runs it.
struct TWritingAidRequest {
    /// The font of the editor's selection: the character map opens on it.
    QString fontFamily;
    /// The whole document as RTF: the code editor shows it. Filled only for that aid.
    QByteArray rtfCode;
};

/// What a writing aid hands back for the window to put into its document
/// itself; the user's clipboard is never used for it.
struct TWritingAidResult {
    enum class Kind {
        Nothing, ///< closed without a result
        Text, ///< text inserted at the caret, replacing the selection
        Picture, ///< a picture inserted at the caret
        RtfCode, ///< the document's code as the user left it
        Table, ///< a table, given as RTF in rtfCode, inserted at the caret as a paste of RTF is
    };
    Kind kind = Kind::Nothing;
    QString text;
    /// Text: when set, the inserted text (and nothing around it) takes this face.
    QString fontFamily;
    /// Text with fontFamily: the face is a font of the symbol character set.
    bool symbolCharset = false;
    /// Picture: its pixels as PNG, and the size it takes in the text in 96 dpi pixels.
    QByteArray pictureData;
    QSize pictureSize;
    /// Picture: pictureData is an enhanced metafile instead of PNG.
    bool metafile = false;
    /// RtfCode: the code, compared by the window with what it handed out. Table: the table.
    QByteArray rtfCode;
};

/// What a document window needs of the frame that holds it. The main frame
/// implements it; the document library does not depend on the frame itself.
/// What the frame needs to know of a window (its modified state, whether it
/// can cut, copy or paste) it learns from the window's signals instead.
class TDocumentHost {
public:
    virtual ~TDocumentHost() = default;

    /// The name of the current document: a full path, "New Document" or "Untitled".
    virtual QString CurrentFileName() const = 0;
    virtual void SetCurrentFileName(const QString &name) = 0;

    /// Nested switch-off of the document area's redrawing.
    virtual void LockRedraw() = 0;
    virtual void UnlockRedraw() = 0;

    virtual void AddDocumentTab(TMDIChild *window) = 0;
    virtual void RemoveDocumentTab(TMDIChild *window) = 0;
    /// Captions the tab of window.
    virtual void SetDocumentTabCaption(TMDIChild *window, const QString &caption) = 0;
    /// Selects the tab of window without activating anything.
    virtual void SelectDocumentTab(TMDIChild *window) = 0;

    virtual int DocumentCount() const = 0;
    /// The document window commands go to, or null.
    virtual TMDIChild *ActiveDocument() const = 0;
    virtual bool IsFrameMaximized() const = 0;
    /// Enables the export item "PDF - Plain Text Only".
    virtual void SetPdfTextExportEnabled(bool enabled) = 0;

    /// Records a file saved under a new name: it goes to the front of the document
    /// history unless the history lists it already (then it keeps its place).
    virtual void RecordHistory(const QString &path) = 0;
    /// The first entry the document history shows, or empty when it shows none.
    virtual QString MostRecentHistoryEntry() const = 0;
    /// True when the document history shows no entry.
    virtual bool HistoryIsEmpty() const = 0;

    /// Shows the window switcher with a tile per document window.
    virtual void ShowWindowSwitcher() { }
    /// Shows the writing aid named by its tool's object name modally, on request,
    /// centred on the frame; what it returns goes into window's document.
    virtual TWritingAidResult RunWritingAid(
        const QString &toolName, TMDIChild *window, const TWritingAidRequest &request)
    {
        Q_UNUSED(toolName);
        Q_UNUSED(window);
        Q_UNUSED(request);
        return {};
    }
    /// The settings every document window shares (default font, margins in millimetres,
    /// zoom, editor colour): windows read them and commit their changes to them, the host
    /// writes them at exit. Null when the host keeps none; the window then keeps its own.
    virtual TSharedSettings *SharedSettings() { return nullptr; }
};
