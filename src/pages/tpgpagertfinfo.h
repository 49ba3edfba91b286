#pragma once

/// @file tpgpagertfinfo.h
/// A page's own piece of rich text.

#include "tpgvaluerect.h"

class QPainter;
class TFormatRange;

/// A character range of a document that a page draws itself, into a rectangle given in
/// inches on the page, before its objects.
///
/// The page pictures of the page builder are the usual way a page shows its text; this
/// record is for a host that lets the page lay the text out at the target's own
/// resolution instead. Without a control the page draws no text and asks no printer.
class TPgPageRtfInfo {
public:
    TPgPageRtfInfo() = default;
    TPgPageRtfInfo(const TPgPageRtfInfo &) = delete;
    TPgPageRtfInfo &operator=(const TPgPageRtfInfo &) = delete;

    /// The laid-out document to draw from; not owned, it must outlive the page or be
    /// detached with SetControl(nullptr).
    TFormatRange *Control() const { return m_control; }
    void SetControl(TFormatRange *control) { m_control = control; }

    int FirstCharacter() const { return m_first; }
    int LastCharacter() const { return m_last; }
    /// The range [first, last) of the control's positions.
    void SetRange(int first, int last);

    TPgValueRect &Rect() { return m_rect; }
    const TPgValueRect &Rect() const { return m_rect; }

    /// Whether lines wrap at the rectangle's right edge; without it the layout is ten
    /// times as wide, so lines run on.
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }

    /// Draws the range into the rectangle at (@p ppiX, @p ppiY) units per inch of the
    /// painter's coordinates. Returns the first position not drawn (the range's first
    /// position when nothing was drawn).
    int RenderRichText(QPainter &painter, int ppiX, int ppiY) const;

private:
    TFormatRange *m_control = nullptr;
    int m_first = 0;
    int m_last = 0;
    TPgValueRect m_rect;
    bool m_wrap = false;
};
