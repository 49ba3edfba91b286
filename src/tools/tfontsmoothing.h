#pragma once

/// @file tfontsmoothing.h
/// Font smoothing of the program's text, and what the desktop's fontconfig says of it.

#include <QString>
#include <QStringList>

/// fontconfig's smoothing settings for one face, as the desktop renders it.
struct TDesktopSmoothing {
    /// False when fontconfig gave no answer; the other fields are then defaults.
    bool known = false;
    bool antialias = true;
    /// "rgb", "bgr", "vrgb" or "vbgr" for subpixel smoothing; "none" or empty: greyscale.
    QString subpixelOrder;
    /// "none", "slight", "medium" or "full"; empty when unknown.
    QString hinting;

    bool subpixel() const
    {
        return antialias && !subpixelOrder.isEmpty() && subpixelOrder != QLatin1String("none");
    }
};

/// The program's font smoothing. A desktop has no switch that a program could turn for the
/// session and that reverts when the program ends, so the switch here is the program's
/// own: it smooths (or stops smoothing) the text of every window of this program until
/// it ends, and never touches the desktop's settings.
class TFontSmoothing {
public:
    /// fontconfig's settings for family (the desktop's default face when empty).
    static TDesktopSmoothing Desktop(const QString &family = QString());
    /// True when the program's text is smoothed: neither its own choice nor the desktop's
    /// fontconfig turns smoothing off.
    static bool ApplicationSmoothing();
    /// Smooths the program's text, or stops smoothing it, in every window at once. Only
    /// "off" is forced: "on" lets the desktop's fontconfig decide, so a desktop that turns
    /// smoothing off keeps the text unsmoothed (ApplicationSmoothing() then says so).
    static void SetApplicationSmoothing(bool on);
    /// Forgets the program's own choice: the desktop's setting applies again.
    static void ResetApplicationSmoothing();

    /// The desktop's own font settings program found on this system, with its arguments;
    /// empty when there is none.
    static QStringList DesktopSettingsCommand();
};
