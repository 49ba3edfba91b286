#pragma once

/// @file tcharactermap.h
/// The character map's grid and the codes it may insert, free of any window.

#include <QChar>
#include <QString>

/// The grid shows the 256 codes of the Windows-1252 code page, the code page
/// fonts of the symbol character set are laid out in, row by row.
struct TCharacterMap {
    static constexpr int Columns = 20;
    static constexpr int Rows = 13;

    /// The code in row, column: (row x 20 + column) modulo 256, so the last four
    /// cells repeat codes 0 to 3.
    static int CellCode(int row, int column) { return (row * Columns + column) % 256; }
    /// The Alt+numpad code of code: "0" and the decimal code (065, 05, 0200).
    static QString AltCode(int code) { return QStringLiteral("0") + QString::number(code); }
    /// The character code stands for; a null character for codes that insert
    /// nothing: the control codes (0 to 31 except Tab, and 127) and the five
    /// codes Windows-1252 leaves undefined.
    static QChar Character(int code);
    static bool Insertable(int code) { return !Character(code).isNull(); }
};
