#pragma once

/// @file installedfamily.h
/// Whether a font family is installed, and which installed family draws it when it is not.

#include <QString>

class QFont;

/// True when QFontDatabase lists family, in any letter case (as the database matches names).
bool IsFontInstalled(const QString &family);

/// The installed family that draws font: the database's own spelling of its family when
/// that is installed, otherwise the family the desktop stands in with for it.
QString InstalledFamily(const QFont &font);
