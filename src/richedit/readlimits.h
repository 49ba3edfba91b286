#pragma once

#include <QtGlobal>

/// What one read of a document may make, whatever the file says: the bounds
/// every reader (RTF, .rtc, .docx, .odt, plain text) keeps to, so that a small
/// file cannot make more than the editor holds, lays out and saves in good
/// time. Past a bound the rest is left out, or cut, with a warning.
namespace ReadLimits {

/// Characters of text in one document (about 10,000 pages).
constexpr qint64 MaxCharacters = qint64(32) << 20;
/// Characters made by repeat counts (.odt text:s, text:c and the like) in one document.
constexpr qint64 MaxRepeated = 1'000'000;
/// Characters of one paragraph: the line layout takes time and memory that grow
/// faster than a paragraph's length, so a longer one is split into paragraphs.
constexpr int MaxParagraph = 32'768;
/// Characters of a list item's label ("1.2.3.", "Chapter %1").
constexpr int MaxListLabel = 255;
/// Bytes of an .rtc document once inflated, and of a plain-text file.
constexpr qint64 MaxInflated = qint64(256) << 20;
constexpr qint64 MaxPlainText = qint64(32) << 20;
/// Styles of a package document.
constexpr int MaxStyles = 100'000;
/// Entries of an RTF colour or font table, and the bytes of a font's name.
constexpr int MaxTableEntries = 32'768;
constexpr int MaxFontName = 256;

} // namespace ReadLimits
