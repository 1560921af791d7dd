#pragma once
// A datum's publication date (realization epoch in the older data model) as the
// datum form shows and stores it. The store keeps "yyyy-mm-dd", or a year, or a
// year and month, as EPSG writes them; the form shows a complete date as the
// user's dates are written (Gui::FormatDate) and everything else as stored.

#include <string>

namespace Gui {

// "1950-06-30" shown as the user's dates are written; "1950", "1950-06" and a
// dynamic datum's decimal year unchanged.
std::string ShownEpochText(const std::string& stored);

// What to store for the field's text: the stored text while the field shows
// it; a date in the user's form (or "yyyy-mm-dd") as "yyyy-mm-dd"; any other
// text as typed.
std::string StoredEpochText(const std::string& shown, const std::string& stored);

}  // namespace Gui
