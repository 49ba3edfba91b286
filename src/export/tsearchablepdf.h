#pragma once

#include "tdocumentexporter.h"
#include "tpagesetup.h"
#include "tpgtypes.h"
#include "tresult.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QIODevice;
class QTextDocument;
class TFormatRange;
class TPgPageList;

/// Writes a document as it prints into a PDF whose text is text: the pages of a page
/// list as the page builder made them (paper, margins, header and footer, the same page
/// breaks as the page strip and the print preview), drawn with QPdfWriter. The text is
/// drawn from the same layout the page pictures were recorded from, at their resolution
/// of 600 dots per inch, so it stays text (font subsets embedded), links stay links,
/// drawings stay vectors and pictures keep their own resolution.
///
/// Needs QtGui only. The file is written through QSaveFile: a failure leaves no partial
/// file and never destroys an existing one.
class TSearchablePdf {
public:
    /// The PDF's title, author and creator information.
    void setTitle(const QString &title) { m_title = title; }
    void setProgress(std::function<void(int percent)> progress)
    {
        m_progress = std::move(progress);
    }

    /// Writes the pages of @p pages. @p range is the layout the page builder used on them,
    /// @p pageStarts the first position of every page and @p layoutTwips the layout
    /// rectangle, as TPageBuilder::Paginate() and TPageBuilder::LayoutRect() gave them.
    TResult Write(QIODevice &device, const TPgPageList &pages, TFormatRange &range,
        const QList<int> &pageStarts, const QRect &layoutTwips);
    TResult WriteFile(const QString &fileName, const TPgPageList &pages, TFormatRange &range,
        const QList<int> &pageStarts, const QRect &layoutTwips);

    /// Lays @p document out with @p setup through the page builder, as the document
    /// window's pages are, with the document's own headers and footers, and writes it to
    /// @p fileName. Without a title set, the document's title or else the file's base name
    /// becomes the title.
    TExportReport ExportDocument(
        QTextDocument &document, const TPageSetup &setup, const QString &fileName);

private:
    QString m_title;
    std::function<void(int)> m_progress;
};
