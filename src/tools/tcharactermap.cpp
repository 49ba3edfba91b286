/*
 * Maps a character-map code to the character it inserts, or to a null character.
 */
#include "tcharactermap.h"

QChar TCharacterMap::Character(int code)
{
    // Windows-1252 between 128 and 159; 0 marks an undefined code.
    static const char16_t high[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
    // Tab is handled first, since it falls among the control codes below.
    if (code == '\t') return QChar(u'\t');
    if (code < 32 || code == 127 || code > 255) return QChar();
    if (code >= 128 && code < 160) return high[code - 128] ? QChar(high[code - 128]) : QChar();
    // Codes 32 to 126 and 160 to 255 become the Unicode character of the same number.
    return QChar(char16_t(code));
}
