#pragma once

#include <QPalette>
#include <QStyleOptionSlider>

class QAbstractScrollArea;

/// Controls that draw with one palette object per look.
///
/// Qt's styles keep what they draw for a control (a slider's groove and handle, a scroll
/// bar's parts) in the application's pixmap cache, named by the palette's cache key. Every
/// widget below a widget with a palette of its own gets a palette with a key of its own,
/// even where the colours are the same, so each document window would add its own copies
/// of the same pictures until the cache is full. The controls here draw with the palette
/// object kept for their colours instead: one set of pictures serves every window that
/// looks the same. Their own palette() is untouched; only what they hand the style changes.
class TSharedLook {
public:
    /// The palette object kept for palette's colours (the first one seen with them), in
    /// palette's current colour group. The few most recent looks are kept.
    static QPalette Palette(const QPalette &palette);

    /// A slider or scroll bar (Base) that draws with the shared palette of its colours.
    template <class Base> class Control : public Base {
    public:
        using Base::Base;

    protected:
        void initStyleOption(QStyleOptionSlider *option) const override
        {
            Base::initStyleOption(option);
            option->palette = TSharedLook::Palette(option->palette);
        }
    };

    /// Gives area scroll bars that draw with the shared palettes and repaint only when what
    /// they show changes (TQuietScrollBar), keeping their range, steps, value and policies.
    /// The area's former scroll bars are deleted, so this must come before anything
    /// connects to them.
    static void ShareScrollBars(QAbstractScrollArea *area);
};
