#pragma once

/// The page geometry a document gets when neither its file nor the settings say
/// otherwise, in millimetres: the margins of the page and the header and footer bands
/// between the margins and the body. The settings file starts from these, and the page
/// setup of a document that names none of its own takes the settings' values.
namespace TPageDefaults {
constexpr int TopMarginMm = 15;
constexpr int LeftMarginMm = 25;
constexpr int BottomMarginMm = 15;
constexpr int RightMarginMm = 25;
constexpr int HeaderMm = 10;
constexpr int FooterMm = 10;
/// Where a file that gives its margins but not its header distance has its header
/// (and footer): half an inch from the paper's edge, as word processors put it.
constexpr int HeaderDistanceTwips = 720;
} // namespace TPageDefaults
