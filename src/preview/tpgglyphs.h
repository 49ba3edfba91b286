#pragma once

/// @file tpgglyphs.h
/// The small pictures of the page tools, looked up by name.

#include <QPixmap>
#include <QString>

/// The glyph named @p name, drawn once and kept: the navigator's "FIRST", "PREV", "NEXT",
/// "LAST", "ADDPAGE", "DELETEPAGE", "CLEAR", "ZOOMIN", "ZOOMOUT", "ACTUALSIZE", "FITWIDTH",
/// "FITHEIGHT", "FITWHOLEPAGE" (20 x 20), the lists' "Envelope", "Paper", "Printer" and the
/// sheet buttons' "Portrait", "Landscape", "OnePage", "TwoPage", "FourPage" (16 x 16), on a
/// transparent background. An unknown name gives a null pixmap.
QPixmap PgGlyph(const QString &name);
