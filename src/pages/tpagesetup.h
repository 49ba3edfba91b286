#pragma once

#include "tpagedefaults.h"
#include "tpgtypes.h"

struct TDocumentPageSetup;
class TPgPageList;

/// The geometry pages are laid out with: paper, orientation, the page margins and the
/// header and footer bands, in millimetres. The body begins below the top margin and the
/// header band (topMm + headerMm from the top edge) and ends above the footer band and the
/// bottom margin; a document's own header is drawn from the top of its band, its footer
/// ends at the bottom of its band.
///
/// This is the one type every consumer of a document's pages lays them out with (the
/// page strip, the print preview, printing, the searchable PDF and the converter); the
/// defaults of a new document are TPageDefaults, or the settings' values.
struct TPageSetup {
    TPgPaperSize paper = TPgPaperSize::A4;
    TPgOrientation orientation = pgPortrait;
    /// The paper's size in inches, portrait, when paper is Custom.
    TPgPageSize customSize;
    double leftMm = TPageDefaults::LeftMarginMm;
    double topMm = TPageDefaults::TopMarginMm;
    double rightMm = TPageDefaults::RightMarginMm;
    double bottomMm = TPageDefaults::BottomMarginMm;
    double headerMm = TPageDefaults::HeaderMm;
    double footerMm = TPageDefaults::FooterMm;

    /// Equal paper and orientation, and lengths equal to a hundredth of a millimetre: they
    /// go through inches on their way to the pages and through twips in files.
    bool operator==(const TPageSetup &other) const;

    /// The size of a page in inches, turned for the orientation.
    TPgPageSize PageSize() const;

    /// The setup a document's pages are laid out with: what its file names (@p document),
    /// and for everything it does not name, @p defaults.
    static TPageSetup ForDocument(const TDocumentPageSetup &document, const TPageSetup &defaults);
    /// Writes this geometry into @p document as a file holds it (paper, orientation,
    /// margins, header and footer distances), keeping its headers and footers.
    void WriteTo(TDocumentPageSetup &document) const;
    /// The known paper of @p widthTwips x @p heightTwips either way round (files round
    /// millimetres their own way); Custom when there is none.
    static TPgPaperSize PaperOf(int widthTwips, int heightTwips);

    /// Gives @p pages this paper, orientation, margins and band heights in one update.
    void ApplyTo(TPgPageList &pages) const;
    /// The geometry @p pages has.
    static TPageSetup Of(const TPgPageList &pages);

    /// Empty when the margins and bands leave room for text on the paper; otherwise the
    /// reason, a sentence for the user.
    QString Check() const;
};
