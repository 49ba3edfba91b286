/*
 * Converts page geometry between three forms: the twip values a document file holds, the
 * millimetre fields of TPageSetup, and a page list's paper, margins and band heights. ForDocument
 * reads a file's paper and margins over defaults, splitting each file margin into an outer margin
 * and a band. WriteTo adds them back together. ApplyTo and Of carry a setup to and from a page
 * list. Check tells whether any text area remains, and ForDocument uses it to fall back to the
 * defaults' margins.
 */
#include "tpagesetup.h"

#include "tdocumentpagesetup.h"
#include "tpgpagelist.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre.
constexpr double TwipsPerMm = 1440 / 25.4;

double mmOf(int twips)
{
    return twips / TwipsPerMm;
}

int twipsOf(double mm)
{
    // Rounds to the nearest twip; for example, 20 mm is 1133.86 twips and becomes 1134.
    return int(std::lround(mm * TwipsPerMm));
}

/// A band of no height would be taken as "as high as its captions": the smallest band
/// instead, far below what shows.
constexpr double MinimumBandMm = 0.01;
} // namespace

bool TPageSetup::operator==(const TPageSetup &other) const
{
    // Lengths match within a hundredth of a millimetre; customSize is in inches, so it is scaled
    // by 25.4 before the comparison.
    const auto same = [](double a, double b) { return qAbs(a - b) < 0.01; };
    return paper == other.paper && orientation == other.orientation
        && same(customSize.width * 25.4, other.customSize.width * 25.4)
        && same(customSize.height * 25.4, other.customSize.height * 25.4)
        && same(leftMm, other.leftMm) && same(topMm, other.topMm) && same(rightMm, other.rightMm)
        && same(bottomMm, other.bottomMm) && same(headerMm, other.headerMm)
        && same(footerMm, other.footerMm);
}

TPgPageSize TPageSetup::PageSize() const
{
    // A known paper takes its size from the table through PaperPageSize; a custom size is stored
    // portrait and swapped here for landscape.
    if (paper != TPgPaperSize::Custom) return PaperPageSize(paper, orientation);
    TPgPageSize size = customSize;
    if (orientation == pgLandscape) std::swap(size.width, size.height);
    return size;
}

TPgPaperSize TPageSetup::PaperOf(int widthTwips, int heightTwips)
{
    // About half a millimetre, so a size that a file rounded differently still finds its paper.
    constexpr int Tolerance = 30; // twips
    // Papers are tried in the order PaperSizeNames() gives them, and the first that matches either
    // way round wins, so a landscape size finds its upright paper.
    for (const QString &name : PaperSizeNames()) {
        const TPgPaperSize paper = PaperSizeFromName(name);
        if (paper == TPgPaperSize::Custom) continue;
        const TPgPageSize size = PaperDimensions(paper);
        const int w = int(std::lround(size.width * 1440)), h = int(std::lround(size.height * 1440));
        if ((qAbs(widthTwips - w) <= Tolerance && qAbs(heightTwips - h) <= Tolerance)
            || (qAbs(widthTwips - h) <= Tolerance && qAbs(heightTwips - w) <= Tolerance))
            return paper;
    }
    return TPgPaperSize::Custom;
}

TPageSetup TPageSetup::ForDocument(const TDocumentPageSetup &document, const TPageSetup &defaults)
{
    TPageSetup out = defaults;
    // Only a size with both sides positive is used; otherwise the defaults' paper stays and the
    // landscape flag can only turn it.
    if (document.paperWidth > 0 && document.paperHeight > 0) {
        out.paper = PaperOf(document.paperWidth, document.paperHeight);
        const double w = document.paperWidth / 1440.0, h = document.paperHeight / 1440.0;
        if (out.paper == TPgPaperSize::Custom) {
            // A custom size is kept portrait (short side first), and the orientation comes from
            // which side is longer; a square page counts as portrait.
            out.customSize = { std::min(w, h), std::max(w, h) };
            out.orientation = w > h ? pgLandscape : pgPortrait;
        } else {
            // The page is the paper as the table has it, or turned.
            const TPgPageSize upright = PaperDimensions(out.paper);
            out.customSize = TPgPageSize();
            // The orientation is portrait when the file's width is closer to the table's upright
            // width than to its height.
            out.orientation
                = qAbs(w - upright.width) < qAbs(w - upright.height) ? pgPortrait : pgLandscape;
        }
    } else if (document.landscape) {
        out.orientation = pgLandscape;
    }
    // A negative value means the file names no margin, so the default stays.
    if (document.marginLeft >= 0) out.leftMm = mmOf(document.marginLeft);
    if (document.marginRight >= 0) out.rightMm = mmOf(document.marginRight);
    // The file measures the body's top from the edge and the header from the edge; the
    // pages put the header band between the top margin and the body.
    const auto split = [](int margin, int distance, double defaultOuter, double defaultBand,
                           double *outer, double *band) {
        // For example, margin 1440 (25.4 mm) with distance 720 (12.7 mm) gives outer 12.7 mm and
        // band 12.7 mm; with neither value given, both defaults stay.
        if (margin < 0 && distance < 0) return;
        // With no margin in the file, the body top is the defaults' outer margin plus band, and
        // only the file's distance splits it.
        const double body = margin >= 0 ? mmOf(margin) : defaultOuter + defaultBand;
        double edge = distance >= 0 ? mmOf(distance)
                                    : std::min(mmOf(TPageDefaults::HeaderDistanceTwips), body);
        // A distance past the body start is cut to it, so the band is never negative and drops to
        // MinimumBandMm.
        edge = std::min(edge, body);
        *outer = edge;
        *band = std::max(body - edge, MinimumBandMm);
    };
    split(document.marginTop, document.headerDistance, defaults.topMm, defaults.headerMm,
        &out.topMm, &out.headerMm);
    split(document.marginBottom, document.footerDistance, defaults.bottomMm, defaults.footerMm,
        &out.bottomMm, &out.footerMm);
    if (!out.Check().isEmpty()) {
        // Margins that leave no room for text are refused, as the margins dialog refuses
        // them: the paper stays, the margins are the defaults'.
        TPageSetup fallback = defaults;
        // Keeps the file's paper, custom size and orientation with the defaults' margins; when
        // even those leave no room on this paper, the file's setup is returned as it is.
        fallback.paper = out.paper;
        fallback.customSize = out.customSize;
        fallback.orientation = out.orientation;
        if (fallback.Check().isEmpty()) return fallback;
    }
    return out;
}

void TPageSetup::WriteTo(TDocumentPageSetup &document) const
{
    const TPgPageSize size = PageSize();
    document.paperWidth = int(std::lround(size.width * 1440));
    document.paperHeight = int(std::lround(size.height * 1440));
    document.landscape = orientation == pgLandscape;
    document.marginLeft = twipsOf(leftMm);
    document.marginRight = twipsOf(rightMm);
    // The file measures the body from the edge, so the outer margin and band add up; the header
    // and footer distances are the outer margins alone, which undoes the split in ForDocument.
    document.marginTop = twipsOf(topMm + headerMm);
    document.marginBottom = twipsOf(bottomMm + footerMm);
    document.headerDistance = twipsOf(topMm);
    document.footerDistance = twipsOf(bottomMm);
}

void TPageSetup::ApplyTo(TPgPageList &pages) const
{
    pages.BeginUpdate();
    if (paper == TPgPaperSize::Custom)
        pages.SetCustomPageSize(customSize);
    else
        pages.SetPaperSize(paper);
    pages.SetOrientation(orientation);
    TPgMargins &m = pages.Margins();
    m.LeftMargin().SetAsMillimeters(leftMm);
    m.TopMargin().SetAsMillimeters(topMm);
    m.RightMargin().SetAsMillimeters(rightMm);
    m.BottomMargin().SetAsMillimeters(bottomMm);
    // Bands of zero height are raised to the minimum, as in ForDocument.
    pages.Header().SetHeight(pgMillimeters, std::max(headerMm, MinimumBandMm));
    pages.Footer().SetHeight(pgMillimeters, std::max(footerMm, MinimumBandMm));
    pages.EndUpdate();
}

TPageSetup TPageSetup::Of(const TPgPageList &pages)
{
    TPageSetup out;
    out.paper = pages.PaperSize();
    out.orientation = pages.Orientation();
    if (out.paper == TPgPaperSize::Custom) {
        const TPgPageSize s = pages.PageSize();
        // Stored portrait whichever way the list holds it, as in ForDocument.
        out.customSize = { std::min(s.width, s.height), std::max(s.width, s.height) };
    }
    const TPgMargins &m = pages.Margins();
    out.leftMm = m.LeftMargin().AsMillimeters();
    out.topMm = m.TopMargin().AsMillimeters();
    out.rightMm = m.RightMargin().AsMillimeters();
    out.bottomMm = m.BottomMargin().AsMillimeters();
    out.headerMm = pages.Header().Height(pgMillimeters);
    out.footerMm = pages.Footer().Height(pgMillimeters);
    return out;
}

QString TPageSetup::Check() const
{
    const TPgPageSize size = PageSize();
    const double widthMm = size.width * 25.4, heightMm = size.height * 25.4;
    // The width test ignores the bands, while the height test subtracts all four lengths; on paper
    // 210 mm wide, margins of 110 and 100 leave 0 and are refused.
    if (widthMm - leftMm - rightMm <= 0)
        return QStringLiteral("Left and right margins of %1 mm leave no room for text on paper "
                              "%2 mm wide.")
            .arg(qRound(leftMm + rightMm))
            .arg(qRound(widthMm));
    if (heightMm - topMm - bottomMm - headerMm - footerMm <= 0)
        return QStringLiteral("Top and bottom margins with the header and footer leave no room "
                              "for text on paper %1 mm high.")
            .arg(qRound(heightMm));
    return {};
}
