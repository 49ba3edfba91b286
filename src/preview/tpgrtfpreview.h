#pragma once

/// @file tpgrtfpreview.h
/// The settings for laying rich text out onto a preview's pages.

#include "tpgpreview.h"
#include "tpgvalue.h"

#include <QFont>
#include <QObject>
#include <QPointer>

/// Binds to a preview and carries the settings for laying a rich-text control's text out
/// onto its pages; the page builder (TPageBuilder) does the laying out. When bound it
/// computes how much room the margins and bands reserve at the top and bottom of a page
/// (top margin + header height, bottom margin + footer height). The reserved spaces are
/// taken at binding and whenever the owner sets them; later margin changes do not update
/// them by themselves. When the bound preview is destroyed the component becomes unbound.
///
/// ForceNewPages, WrapLines, TextFileFont and the two events are kept for the hosts that
/// set them; nothing here raises the events.
class TPgRtfPreview : public QObject {
    Q_OBJECT

public:
    explicit TPgRtfPreview(QObject *parent = nullptr);

    /// The class name and version, as the component reports itself.
    static QString About() { return QStringLiteral("TPgRtfPreview v1.0.0"); }

    TPgPreview *Preview() const { return m_preview; }
    /// Binds @p preview (may be null); bound, the reserved spaces are read from it.
    void SetPreview(TPgPreview *preview);

    bool ForceNewPages() const { return m_forceNewPages; }
    void SetForceNewPages(bool on) { m_forceNewPages = on; }
    bool WrapLines() const { return m_wrapLines; }
    void SetWrapLines(bool on) { m_wrapLines = on; }
    QFont TextFileFont() const { return m_textFileFont; }
    void SetTextFileFont(const QFont &font) { m_textFileFont = font; }

    /// Room above the content: top margin + header height (inches by default).
    TPgValue &ReservedTop() { return m_reservedTop; }
    /// Room below the content: bottom margin + footer height.
    TPgValue &ReservedBottom() { return m_reservedBottom; }

signals:
    /// For hosts that adjust a new page's reserved spaces (in inches); never raised here.
    void OnNewPage(TPgValue *topMargin, TPgValue *bottomMargin);
    void OnProgress(int percent);

private:
    QPointer<TPgPreview> m_preview;
    QMetaObject::Connection m_destroyedConnection;
    bool m_forceNewPages = true;
    bool m_wrapLines = true;
    QFont m_textFileFont;
    TPgValue m_reservedTop;
    TPgValue m_reservedBottom;
};
