#pragma once

/// @file trtfcode.h
/// RTF code as the code editor shows it, free of any window.

#include <QByteArray>
#include <QString>

/// RTF is a byte stream whose text beyond ASCII is escaped; the code editor
/// shows each byte as the character of the same code (ISO 8859-1), so that
/// code shown and not edited gives back exactly its bytes.
struct TRtfCode {
    /// The text the code editor shows for the RTF bytes in rtf.
    static QString toText(const QByteArray &rtf);
    /// The bytes of code; a character beyond one byte that the user typed is
    /// written as the RTF escape \uN? so that nothing is lost.
    static QByteArray fromText(const QString &code);

    /// The character-spacing control words the code editor's buttons insert:
    /// 0, 1, 1.5 and 2 points (20 twips a point).
    static QString spacingCode(int twips) { return QStringLiteral("\\expndtw%1").arg(twips); }
    /// The short lesson on control words that "Tutorial" shows.
    static QString tutorialText();
};
