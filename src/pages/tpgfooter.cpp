/*
 * The footer band lies between the side margins and ends at the bottom margin. Example: an 11 in
 * page with a 1 in bottom margin and a 0.5 in band at 600 ppi gives top 5700 and bottom 6000.
 */
#include "tpgfooter.h"

#include "tpgmargins.h"

QRect TPgFooter::BandRect(const TPgMargins &margins, const TPgPageSize &s, int ppiX, int ppiY) const
{
    const double l = margins.LeftMargin().AsInches();
    const double r = margins.RightMargin().AsInches();
    const double b = margins.BottomMargin().AsInches();
    const double fh = Height(pgInches);
    const int left = pgRound(ppiX * l);
    const int top = pgRound((s.height - b - fh) * ppiY);
    const int right = pgRound((s.width - r) * ppiX);
    const int bottom = pgRound((s.height - b) * ppiY);
    return QRect(left, top, right - left, bottom - top);
}
