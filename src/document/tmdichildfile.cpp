#include "tmdichild.h"

#include "tdocumenthost.h"
#include "tfiledialog.h"
#include "tmessagebox.h"
#include "trichedit.h"
#include "twarningbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QTextCursor>

#include <utility>

// The document's file: reading it, writing it under its own or a new name, and the
// question before a modified document closes.

namespace {
const QString NewDocumentName = QStringLiteral("New Document");
const QString UntitledName = QStringLiteral("Untitled");

// Shows the busy cursor for the lifetime of the object, also on early returns.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

QString TMDIChild::documentFileNamePart() const
{
    return QFileInfo(m_documentName).fileName();
}

QStringList TMDIChild::SaveFilters()
{
    return { QStringLiteral("Rich Text Format (*.rtf)"),
        QStringLiteral("Rich Text Compressed (*.rtc)"),
        QStringLiteral("Word 97-2003 & 6.0/95 - RTF (*.doc)"),
        QStringLiteral("Mireval Template (*.mvt)"),
        QStringLiteral("Plain Text File UniCode (*.txt)"),
        QStringLiteral("Plain Text File ANSI (*.txt)"), QStringLiteral("Pascal File (*.pas)"),
        QStringLiteral("C++ File (*.cpp)"), QStringLiteral("Header File (*.h)"),
        QStringLiteral("XML File (*.xml)"), QStringLiteral("Web Page (*.htm)"),
        QStringLiteral("SQL File (*.sql)"), QStringLiteral("All Files (*)"),
        // the types after the plain-text ones (TDocumentFile::OdtFilterIndex on)
        QStringLiteral("OpenDocument Text (*.odt)"), QStringLiteral("HTML Document (*.html)"),
        QStringLiteral("Markdown (*.md)") };
}

TResult TMDIChild::LoadDocument(const QString &path, bool tellUser)
{
    const DocumentKind kind = TDocumentFile::kindForLoad(path);
    TResult result;
    {
        BusyCursor busy;
        m_editor->setUpdatesEnabled(false);
        m_editor->SetStreamFormat(
            kind == DocumentKind::PlainAnsi ? StreamFormat::PlainAnsi : StreamFormat::Rtf);
        result = m_editor->LoadFromFile(path, kind);
        m_editor->setUpdatesEnabled(true);
    }
    if (!result) {
        if (tellUser)
            TMessageBox::error(this,
                QStringLiteral("Unable to open \"%1\".\n%2")
                    .arg(QDir::toNativeSeparators(path), result.reason()));
        return result;
    }

    showLoadedDocument(result, kind == DocumentKind::Template ? UntitledName : path);
    stampFile();
    SetModifiedIndicator(false);
    return result;
}

TResult TMDIChild::RestoreDocument(
    const QString &recoveryFile, const QString &documentName, const TFileStamp &stamp)
{
    TResult result;
    {
        BusyCursor busy;
        m_editor->setUpdatesEnabled(false);
        m_editor->SetStreamFormat(
            TDocumentFile::kindForLoad(documentName) == DocumentKind::PlainAnsi
                ? StreamFormat::PlainAnsi
                : StreamFormat::Rtf);
        result = m_editor->LoadFromFile(recoveryFile, DocumentKind::Compressed);
        m_editor->setUpdatesEnabled(true);
    }
    if (!result) return result;
    showLoadedDocument(result, documentName);
    m_fileStamp = stamp;
    // The first activation takes a fresh window's modified mark away; this one keeps it.
    m_firstActivation = false;
    SetModifiedIndicator(true);
    return result;
}

void TMDIChild::showLoadedDocument(const TResult &result, const QString &name)
{
    // What the previous document could not show is no longer on screen; what this one
    // could not show is said once, beside the document rather than in a box before it.
    m_warningBar->hide();
    ShowLoadWarnings(result.warnings());

    m_documentName = name;
    if (m_host) {
        m_host->SetCurrentFileName(m_documentName);
        m_host->SetDocumentTabCaption(this, QFileInfo(m_documentName).fileName());
    }
    setWindowTitle(name);
    QApplication::setApplicationDisplayName(QLatin1Char(' ') + documentFileNamePart());

    QTextCursor start(m_editor->document());
    m_editor->setTextCursor(start);
    m_pages->ApplyDocumentPage();
    // A long document shows its first pages at once; the rest follow while the user reads.
    m_pages->RepaginateInBackground();
    if (m_editor->isVisible()) m_editor->setFocus();
    m_editor->document()->clearUndoRedoStacks();
    UpdateStatus();
}

void TMDIChild::stampFile()
{
    m_fileStamp = TFileStamp::of(m_documentName);
}

bool TMDIChild::mayOverwriteFile()
{
    const TFileStamp now = TFileStamp::of(m_documentName);
    // A file that is gone loses nothing when it is written again, and one this window
    // never read is not this window's to guard.
    if (!now.exists || !m_fileStamp.exists || now == m_fileStamp) return true;
    QPointer<TMDIChild> self(this);
    const auto answer = TMessageBox::show(this, TMessageBox::Kind::Confirmation,
        QStringLiteral("The file \"%1\" has been changed by another program since it was "
                       "opened.\n\nOverwrite it with this document?")
            .arg(QDir::toNativeSeparators(m_documentName)),
        QMessageBox::Yes | QMessageBox::No);
    return self && answer == QMessageBox::Yes;
}

bool TMDIChild::mayWriteDocument()
{
    if (!m_editor->Incomplete()) return true;
    TMessageBox::error(this,
        QStringLiteral("Only the beginning of \"%1\" could be read; it is not saved.")
            .arg(QDir::toNativeSeparators(m_documentName)));
    return false;
}

bool TMDIChild::SaveDocument()
{
    m_editor->FinishLoading(); // what is written is the whole document
    if (!mayWriteDocument()) return false;
    const int caret = m_editor->textCursor().position();
    const bool modified = m_editor->Modified();
    // A document without a file of its own (new, or made from a template) is
    // named by Save As instead of being written under its placeholder name.
    if ((modified || m_forceSave)
        && (m_documentName == NewDocumentName || m_documentName == UntitledName))
        return SaveDocumentAs();
    if (!modified && !m_forceSave) return true;
    // Save As has just asked whether to replace the file it names.
    if (!m_savingAs && !mayOverwriteFile()) return false;

    const DocumentKind kind = TDocumentFile::kindForSave(m_documentName, m_saveFilterIndex);
    // A Word document is only read: Save As offers OpenDocument under its name.
    if (!TDocumentFile::canSave(kind))
        return saveAsInstead(QStringLiteral(".odt"), TDocumentFile::OdtFilterIndex);
    const bool plain = kind == DocumentKind::PlainAnsi || kind == DocumentKind::PlainUtf16;
    const bool markdown = kind == DocumentKind::Markdown;
    const QStringList markdownLosses
        = markdown ? TDocumentFile::markdownLosses(*m_editor->document()) : QStringList();
    const bool loses = (plain && TDocumentFile::hasFormatting(*m_editor->document()))
        || !markdownLosses.isEmpty();
    if (loses) {
        // As other word processors do: formatting is not dropped without a word.
        QPointer<TMDIChild> self(this);
        const QString question = plain
            ? QStringLiteral("Keep the plain-text format? Formatting will be lost.\n\n"
                             "Yes: save \"%1\" as plain text.\nNo: save as RTF instead.")
                  .arg(documentFileNamePart())
            : QStringLiteral("Keep the Markdown format? It cannot hold %2.\n\n"
                             "Yes: save \"%1\" as Markdown.\nNo: save as RTF instead.")
                  .arg(documentFileNamePart(), markdownLosses.join(QStringLiteral(", ")));
        const auto answer = TMessageBox::show(this, TMessageBox::Kind::Confirmation, question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (!self) return false;
        m_forceSave = false;
        if (answer == QMessageBox::Cancel) return false;
        if (answer == QMessageBox::No) return saveAsInstead(QStringLiteral(".rtf"), 1);
        m_forceSave = true; // kept plain text or Markdown: written even when unmodified
    }
    if (m_host) m_host->SetDocumentTabCaption(this, documentFileNamePart());
    TResult saved;
    {
        BusyCursor busy;
        saved = m_editor->SaveToFile(m_documentName, kind);
    }
    m_forceSave = false;
    if (!saved) {
        TMessageBox::error(this,
            QStringLiteral("Unable to save \"%1\".\n%2")
                .arg(QDir::toNativeSeparators(m_documentName), saved.reason()));
        return false;
    }
    m_editor->SetStreamFormat(StreamFormat::Rtf);
    if (loses) {
        // The window shows what the file now holds.
        QTextDocument *document = m_editor->document();
        if (plain)
            document->setPlainText(TDocumentFile::plainTextOf(*document));
        else
            document->setMarkdown(TDocumentFile::markdownOf(*document));
        QTextCursor c = m_editor->textCursor();
        c.setPosition(qMin(caret, m_editor->document()->characterCount() - 1));
        m_editor->setTextCursor(c);
        Repaginate();
    } else if (kind == DocumentKind::PlainAnsi) {
        QTextCursor c = m_editor->textCursor();
        c.setPosition(qMin(caret, m_editor->document()->characterCount() - 1));
        m_editor->setTextCursor(c);
    }
    stampFile();
    if (m_host) m_host->SetCurrentFileName(m_documentName);
    SetModifiedIndicator(false);
    return true;
}

bool TMDIChild::saveAsInstead(const QString &extension, int filterIndex)
{
    // Save As, offering another type under the name the user gave; the caller
    // (a save or a Save As) then sees this save's outcome and the name it wrote.
    const QString previousName = m_documentName;
    const int previousFilter = m_saveFilterIndex;
    const QString own = TDocumentFile::extensionOf(m_documentName);
    m_documentName = m_documentName.left(m_documentName.size() - own.size()) + extension;
    m_saveFilterIndex = filterIndex;
    if (!SaveDocumentAs()) {
        m_documentName = previousName;
        m_saveFilterIndex = previousFilter;
        return false;
    }
    return true;
}

bool TMDIChild::SaveDocumentAs()
{
    m_editor->FinishLoading();
    if (!mayWriteDocument()) return false;
    TFileDialog::Request request;
    request.save = true;
    request.title = QStringLiteral("Save File As");
    request.filters = SaveFilters();
    request.filterIndex = m_saveFilterIndex;
    request.defaultSuffix = QStringLiteral("rtf");
    // The name without its extension: the last four characters, or the whole
    // extension of the types whose extensions are longer or shorter.
    const QString extension = TDocumentFile::extensionOf(m_documentName);
    const DocumentKind named = TDocumentFile::kindForSave(m_documentName);
    const bool longOrShort = named == DocumentKind::Docx || named == DocumentKind::Odt
        || named == DocumentKind::Markdown
        || extension.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0;
    request.suggestedPath = (m_documentName == NewDocumentName || m_documentName == UntitledName)
        ? m_documentName
        : m_documentName.left(
            qMax<qsizetype>(0, m_documentName.size() - (longOrShort ? extension.size() : 4)));
    QPointer<TMDIChild> self(this);
    const QString path = TFileDialog::run(this, request);
    if (!self || path.isEmpty()) return false;

    const QString previousName = m_documentName;
    const int previousFilter = m_saveFilterIndex;
    m_saveFilterIndex = request.filterIndex;
    m_documentName = path;
    m_forceSave = true;
    const bool savingAs = std::exchange(m_savingAs, true);
    const bool saved = SaveDocument();
    m_savingAs = savingAs;
    if (!saved) {
        // Nothing was written: the window keeps naming the document it had.
        m_documentName = previousName;
        m_saveFilterIndex = previousFilter;
        if (m_host) m_host->SetDocumentTabCaption(this, QFileInfo(previousName).fileName());
        return false;
    }
    if (m_documentName != path) return true; // saved under another name (as RTF instead)
    if (m_host) {
        m_host->SetCurrentFileName(path);
        m_host->SetDocumentTabCaption(this, QFileInfo(path).fileName());
        if (m_saveFilterIndex != TDocumentFile::UnicodeFilterIndex) m_host->RecordHistory(path);
    }
    setWindowTitle(path);
    QApplication::setApplicationDisplayName(QFileInfo(path).fileName());
    return true;
}

void TMDIChild::OpenLastDocument()
{
    // A document open in another window is shown there, never read a second time.
    if (m_host && !m_host->HistoryIsEmpty()
        && m_host->ShowDocumentWindow(m_host->MostRecentHistoryEntry(), this))
        return;
    // The window may be closed while the question or the save dialog is up.
    QPointer<TMDIChild> self(this);
    if (!m_editor->Text().isEmpty() && m_editor->Modified()) {
        const auto answer
            = TMessageBox::askYesNoCancel(this, QStringLiteral("Save current document?"));
        if (!self || answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes && (!SaveDocument() || !self)) return;
    }
    if (!m_host || m_host->HistoryIsEmpty()) {
        TMessageBox::information(this, QStringLiteral("Document History List is Empty."));
        return;
    }
    const QString path = m_host->MostRecentHistoryEntry();
    if (!QFileInfo::exists(path)) {
        TMessageBox::information(
            this, QStringLiteral("Document does not exist or has been deleted."));
        return;
    }
    LoadDocument(path);
}

bool TMDIChild::CloseQuery()
{
    if (!m_editor->Modified()) return m_closeAgreed = true;
    QPointer<TMDIChild> self(this);
    const auto answer = TMessageBox::askYesNoCancel(
        this, QStringLiteral("Do you want to save changes to \"%1\"?").arg(documentFileNamePart()));
    if (!self || answer == QMessageBox::Cancel) return false;
    // A save that was cancelled or failed keeps the window, so no edit is lost.
    if (answer == QMessageBox::Yes && (!SaveDocument() || !self)) return false;
    return m_closeAgreed = true;
}

void TMDIChild::closeEvent(QCloseEvent *event)
{
    if (!m_closeAgreed && !CloseQuery()) {
        event->ignore();
        return;
    }
    if (m_host) m_host->RemoveDocumentTab(this);
    event->accept();
}
