#pragma once

#include "texportformat.h"
#include "tfiledialog.h"

#include <QObject>
#include <QPointer>

class TMDIChild;

/// The export commands of a document window: each asks for a file in the window's export
/// save dialog (SaveDialog1, which keeps its title, file name and filter between uses),
/// asks for the options of the animated exports, runs the export engine with the progress
/// window shown and tells the user the outcome. A failed export says why and shows no
/// success message; the engine leaves no partial file.
///
/// While an export runs, the progress window blocks the input of every other window, so
/// the document cannot be edited or closed and no other export starts; the window is
/// watched all the same and an export whose window went away ends quietly.
class TExportCommands : public QObject {
    Q_OBJECT
public:
    explicit TExportCommands(TMDIChild *window);

    /// The filters of SaveDialog1, index 1 to 9.
    static QStringList SaveFilters();
    /// The export dialog's state as it stands (title, file name, filter index).
    const TFileDialog::Request &SaveDialog1() const { return m_saveDialog; }
    /// True while an export of any window runs.
    static bool Running();

public slots:
    void ExportAsBMP();
    void ExportAsJPEG();
    void ExportAsEMF();
    void ExportAsPNG();
    void ExportAsTIFF();
    void ExportAsGIF();
    void ExportAsPDF();
    void ExportAsPDFText();
    void ExportAsPresentation();
    /// The document as it prints, with searchable text.
    void ExportAsSearchablePDF();

private:
    /// Runs SaveDialog1 for @p format; empty on cancel.
    QString askFileName(TExportFormat format);
    void exportWith(TExportFormat format);
    void exportSearchable();

    QPointer<TMDIChild> m_window;
    TFileDialog::Request m_saveDialog;
};
