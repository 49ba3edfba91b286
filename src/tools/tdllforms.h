#pragma once

/// @file tdllforms.h
/// The table editor.

#include "tresult.h"
#include "ttabledata.h"

#include <QByteArray>
#include <QDialog>
#include <QSize>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

/// Builds a table of up to 100 × 100 cells: texts, a header row and column,
/// colours, alignments, a header font and a body font, column widths and row
/// heights, import and export as a text file or CSV. The table goes into the
/// document as the picture of its visible part ("Bitmap"), as a metafile of
/// all of it ("Metafile") or as an editable table ("Table"); "Save As" writes
/// the picture to a file. The dialog keeps its table between uses.
///
/// The dialog never touches the clipboard: after it closes, Inserted() says
/// what the caller is to put into the document, and the caller clears it.
class TDllForms : public QDialog {
    Q_OBJECT
public:
    enum class InsertKind { None, Bitmap, Metafile, Table };

    explicit TDllForms(QWidget *parent = nullptr);

    const TTableData &Table() const { return m_table; }

    /// What the last close chose to insert; None after Close or the window's close button.
    InsertKind Inserted() const { return m_inserted; }
    void ClearInserted();
    /// Bitmap: PNG bytes; Metafile: an enhanced metafile. Empty otherwise.
    QByteArray InsertedPicture() const { return m_picture; }
    /// The size the picture takes in the text, in 96 dpi pixels.
    QSize InsertedPictureSize() const { return m_pictureSize; }
    /// Table: the table as an RTF document.
    QByteArray InsertedRtf() const { return m_rtf; }

    int CurrentRow() const;
    int CurrentColumn() const;
    void SetCurrentCell(int row, int column);
    /// The current cell's text, as the "Insert Text:" box's Enter writes it.
    void SetCellText(const QString &text);

    /// What the colour and font buttons do with the colour or font chosen.
    void SetCellColour(const QColor &colour);
    void SetColumnColour(const QColor &colour);
    void SetRowColour(const QColor &colour);
    void SetHeaderColour(const QColor &colour);
    void SetHeaderFont(const QFont &font);
    void SetBodyFont(const QFont &font);

    /// Reads the table file at path (.txt or .csv) into the grid. A file that
    /// does not read, or holds no table of 1 to 100 columns and rows, is
    /// reported and changes nothing.
    bool ImportFile(const QString &path);
    /// Writes the table to path as the extension names (.txt or .csv); another
    /// extension is reported and writes nothing.
    bool ExportFile(const QString &path);
    /// Writes the picture to path: .bmp and .jpg the visible part, .emf all of it.
    bool SavePicture(const QString &path);

    /// The visible part of the table, as "Bitmap" inserts it; null when it cannot be made.
    QImage VisibleBitmap() const;
    /// The whole table as an enhanced metafile; fails with the reason.
    TResult Metafile(QByteArray *emf) const;

    /// The line under the grid for a column of the given width: its width on paper.
    static QString ColumnWidthText(int pixels);
    /// The help box's text.
    static QString HelpText();

public slots:
    void btnClearTableClick();
    void btnHelpClick();
    void btnBitmapClick();
    void btnMetafileClick();
    void btnTableClick();
    void btnSaveAsClick();
    void btnImportClick();
    void btnExportClick();
    void btnCloseClick();
    void btnCellColourClick();
    void btnColumnColourClick();
    void btnRowColourClick();
    void btnHeaderColourClick();
    void btnHeaderFontClick();
    void btnTableFontClick();
    void btnAlignLeftClick();
    void btnAlignRightClick();
    void btnAlignCenterClick();
    void btnDecWidthClick();
    void btnIncWidthClick();
    void Edit1Return();
    void chkColumnHeaderClick();
    void chkRowHeaderClick();
    void chkAutoHeightClick();
    void SpinColumnsChange();
    void SpinRowsChange();
    void SpinWidthChange();
    void SpinHeightChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class GridModel;

    void buildControls();
    /// The grid shows the table again: its size, sizes and texts.
    void tableChanged();
    /// The grid takes the table's column widths and row heights.
    void sizesChanged();
    /// The size boxes, the column width line and the text box follow the current cell.
    void showCurrentCell();
    /// Fits the current cell's row when "Auto Cell Height" is on.
    void fitCurrentRow();
    void setColumnWidth(int width);
    void insertAndClose(InsertKind kind);

    TTableData m_table;
    InsertKind m_inserted = InsertKind::None;
    QByteArray m_picture;
    QSize m_pictureSize;
    QByteArray m_rtf;
    bool m_syncing = false; ///< the grid's sizes are being set from the table

    GridModel *m_model = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btnClearTable = nullptr;
    QTableView *StringGrid1 = nullptr;
    QLabel *lblColWidth = nullptr;
    QSpinBox *SpinColumns = nullptr;
    QSpinBox *SpinRows = nullptr;
    QCheckBox *chkColumnHeader = nullptr;
    QCheckBox *chkRowHeader = nullptr;
    QSpinBox *SpinWidth = nullptr;
    QSpinBox *SpinHeight = nullptr;
    QCheckBox *chkAutoHeight = nullptr;
};
