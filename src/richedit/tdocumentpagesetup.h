#pragma once

#include <QMetaType>
#include <QString>

class QTextDocument;

/// The page setup a document file names (RTF \\paperw, \\paperh, \\margl, \\margr,
/// \\margt, \\margb, \\landscape; the first section of a .docx or .odt), kept with
/// the document so that a save writes it back as it came. Lengths are twips; a value
/// the file did not give is 0 (paper) or -1 (margins). The page layout on screen and
/// in print follows the frame's margin settings; these margins belong to the file.
///
/// header and footer hold the text of the page header and footer a .docx or .odt
/// gives its first section, lines ended by line feeds: kept apart from the body
/// (which never shows them) for the page layout and for saving as .odt.
struct TDocumentPageSetup {
    int paperWidth = 0;
    int paperHeight = 0;
    int marginLeft = -1;
    int marginRight = -1;
    int marginTop = -1;
    int marginBottom = -1;
    bool landscape = false;
    QString header;
    QString footer;

    /// True when the file named nothing of the page.
    bool isEmpty() const { return *this == TDocumentPageSetup(); }
    bool operator==(const TDocumentPageSetup &) const = default;

    /// The setup held with document; empty when it has none.
    static TDocumentPageSetup of(const QTextDocument &document);
    /// Holds setup with document, replacing what it held. Does not touch the
    /// document's modified flag.
    static void set(QTextDocument &document, const TDocumentPageSetup &setup);
};

Q_DECLARE_METATYPE(TDocumentPageSetup)
