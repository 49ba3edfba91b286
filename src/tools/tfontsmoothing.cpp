/*
 * Asks fontconfig how the desktop would smooth a face, and turns the program's own smoothing on or
 * off through the application font's style strategy. Desktop() builds a fontconfig pattern, lets
 * the configuration and defaults fill it in, matches it, and reads antialiasing, subpixel order
 * and hinting into a TDesktopSmoothing. ApplicationSmoothing() first checks the application font's
 * strategy and only then asks Desktop() about that font's family. SetApplicationSmoothing() and
 * ResetApplicationSmoothing() change the application font, and through it every font that does not
 * set a strategy of its own. DesktopSettingsCommand() looks for a font settings program,
 * preferring the running desktop's own.
 */
#include "tfontsmoothing.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

namespace {
// Both smoothing bits together, so that setting or resetting first clears any earlier choice and
// at most one of them stays set.
constexpr QFont::StyleStrategy SmoothingFlags
    = QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferAntialias);

// Turns fontconfig's FC_RGBA value into the names TDesktopSmoothing uses; FC_RGBA_UNKNOWN or any
// other value gives an empty string, which subpixel() treats as greyscale.
QString subpixelName(int rgba)
{
    switch (rgba) {
    case FC_RGBA_RGB:
        return QStringLiteral("rgb");
    case FC_RGBA_BGR:
        return QStringLiteral("bgr");
    case FC_RGBA_VRGB:
        return QStringLiteral("vrgb");
    case FC_RGBA_VBGR:
        return QStringLiteral("vbgr");
    case FC_RGBA_NONE:
        return QStringLiteral("none");
    default:
        return QString();
    }
}

// Turns fontconfig's FC_HINT_* style into the names TDesktopSmoothing uses; an unlisted style
// gives an empty string, meaning unknown.
QString hintingName(int style)
{
    switch (style) {
    case FC_HINT_NONE:
        return QStringLiteral("none");
    case FC_HINT_SLIGHT:
        return QStringLiteral("slight");
    case FC_HINT_MEDIUM:
        return QStringLiteral("medium");
    case FC_HINT_FULL:
        return QStringLiteral("full");
    default:
        return QString();
    }
}
} // namespace

TDesktopSmoothing TFontSmoothing::Desktop(const QString &family)
{
    TDesktopSmoothing smoothing;
    FcPattern *pattern = FcPatternCreate();
    // Without a pattern, the result keeps known false and the default fields.
    if (!pattern) return smoothing;
    if (!family.isEmpty())
        FcPatternAddString(
            pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    // The desktop's rules and defaults, as every program that draws with fontconfig sees them.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    // Fills whatever the configuration left unset with fontconfig's built-in defaults, so the
    // match below has a complete pattern.
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    // The query pattern is not needed once matched; the match is a separate pattern, destroyed at
    // the end.
    FcPatternDestroy(pattern);
    if (!match) return smoothing;
    smoothing.known = true;
    // Kept when the match has no FC_ANTIALIAS entry, so an unstated setting counts as smoothing
    // on.
    FcBool antialias = FcTrue;
    if (FcPatternGetBool(match, FC_ANTIALIAS, 0, &antialias) == FcResultMatch)
        smoothing.antialias = antialias;
    int rgba = FC_RGBA_UNKNOWN;
    if (FcPatternGetInteger(match, FC_RGBA, 0, &rgba) == FcResultMatch)
        smoothing.subpixelOrder = subpixelName(rgba);
    FcBool hinting = FcTrue;
    int hintStyle = -1;
    // A match with hinting turned off reports "none" whatever FC_HINT_STYLE says; only when
    // hinting is on or unstated is the hint style read.
    if (FcPatternGetBool(match, FC_HINTING, 0, &hinting) == FcResultMatch && !hinting)
        smoothing.hinting = hintingName(FC_HINT_NONE);
    else if (FcPatternGetInteger(match, FC_HINT_STYLE, 0, &hintStyle) == FcResultMatch)
        smoothing.hinting = hintingName(hintStyle);
    FcPatternDestroy(match);
    return smoothing;
}

bool TFontSmoothing::ApplicationSmoothing()
{
    const QFont font = QGuiApplication::font();
    // The program's own "off" wins without asking fontconfig. Otherwise the desktop decides for
    // the application font's family, and an unanswered query leaves antialias at its default of
    // true.
    if (font.styleStrategy() & QFont::NoAntialias) return false;
    return Desktop(font.family()).antialias;
}

void TFontSmoothing::SetApplicationSmoothing(bool on)
{
    // Every font of the program that does not choose a strategy of its own takes the
    // application font's; the editors' documents take their windows' fonts.
    // Qt's fontconfig engine obeys NoAntialias but leaves PreferAntialias to fontconfig's
    // own antialias setting: only "off" can be forced on a desktop that says no.
    QFont font = QGuiApplication::font();
    // Example: with PreferAntialias set and on false, the mask removes both bits and NoAntialias
    // alone is added.
    font.setStyleStrategy(QFont::StyleStrategy((font.styleStrategy() & ~SmoothingFlags)
        | (on ? QFont::PreferAntialias : QFont::NoAntialias)));
    QApplication::setFont(font);
}

void TFontSmoothing::ResetApplicationSmoothing()
{
    QFont font = QGuiApplication::font();
    // Removing both bits leaves the strategy to the desktop's fontconfig again.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~SmoothingFlags));
    QApplication::setFont(font);
}

QStringList TFontSmoothing::DesktopSettingsCommand()
{
    struct Program {
        const char *desktop; // as XDG_CURRENT_DESKTOP names it
        const char *program;
        QStringList arguments;
    };
    const Program programs[] = {
        { "KDE", "systemsettings", { QStringLiteral("kcm_fonts") } },
        { "KDE", "systemsettings5", { QStringLiteral("kcm_fonts") } },
        { "XFCE", "xfce4-appearance-settings", {} },
        { "MATE", "mate-appearance-properties", { QStringLiteral("--show-page=fonts") } },
        { "X-Cinnamon", "cinnamon-settings", { QStringLiteral("fonts") } },
        { "GNOME", "gnome-tweaks", {} },
        { "LXDE", "lxappearance", {} },
        { "LXQt", "lxqt-config-appearance", {} },
    };
    // XDG_CURRENT_DESKTOP may list several names separated by colons, for example "ubuntu:GNOME";
    // each name is compared without regard to case.
    const QStringList desktops
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The running desktop's own program first, then any that is installed.
    for (int pass = 0; pass < 2; ++pass) {
        // Table order decides among candidates: for KDE, systemsettings is tried before
        // systemsettings5. Pass 0 keeps only the running desktop's entries; pass 1 takes the first
        // installed program of any desktop.
        for (const Program &p : programs) {
            if (pass == 0 && !desktops.contains(QLatin1String(p.desktop), Qt::CaseInsensitive))
                continue;
            const QString path = QStandardPaths::findExecutable(QLatin1String(p.program));
            if (!path.isEmpty()) return QStringList { path } + p.arguments;
        }
    }
    // Neither pass found any listed program on the search path.
    return {};
}
