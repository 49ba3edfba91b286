/*
 * Binds the component to a preview, clears the pointer when that preview is destroyed, and reads
 * the reserved top and bottom space from it.
 */
#include "tpgrtfpreview.h"

#include "tpgpreview.h"

TPgRtfPreview::TPgRtfPreview(QObject *parent)
    : QObject(parent)
    , m_textFileFont(QStringLiteral("Arial"), 10)
{
}

void TPgRtfPreview::SetPreview(TPgPreview *preview)
{
    // The old preview's destroyed connection is dropped first, so it cannot clear the new pointer.
    disconnect(m_destroyedConnection);
    m_preview = preview;
    if (!preview) return;
    m_destroyedConnection
        = connect(preview, &QObject::destroyed, this, [this] { m_preview = nullptr; });
    m_reservedTop.SetAsInches(
        preview->Header().Height(pgInches) + preview->Margins().TopMargin().AsInches());
    m_reservedBottom.SetAsInches(
        preview->Footer().Height(pgInches) + preview->Margins().BottomMargin().AsInches());
}
