#pragma once

/// @file tprintrange.h
/// The page range a user types for printing ("2-5").

#include <QString>

/// A range answer read against the document's page count.
///
/// The answer is two whole numbers joined by "-" (spaces around them are allowed). It is
/// invalid when either is no number, the second is below the first, the first is below
/// page 1 or beyond the last page. A range that runs past the last page is clamped to the
/// pages that exist: "2-9" of a five-page document prints pages 2 to 5.
struct TPrintRange {
    bool valid = false;
    /// The numbers as typed.
    int from = 0;
    int to = 0;
    /// The pages that will print (valid ranges only).
    int first = 0;
    int last = 0;

    static TPrintRange Parse(const QString &answer, int pageCount);
    /// Whether the typed end lies beyond the last page.
    bool Clamped() const { return valid && last != to; }
    /// "Continue with Printing From Page 2 to Page 5", naming the pages that will print,
    /// with a second line when the range was clamped.
    QString Confirmation(int pageCount) const;
    /// "Printing from Page 2 to Page 5", for after the job went to the printer.
    QString Done() const;
};
