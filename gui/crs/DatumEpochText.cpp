#include "gui/crs/DatumEpochText.h"

#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "gui/common/DateFormat.h"

#include <optional>

namespace Gui {

namespace {

// Only a complete date is a date to the user; a year alone is not 1 January.
std::optional<App::TDateTime> CompleteDate(const std::string& text) { return IsoDateFormatter().ParseDate(text); }

}  // namespace

std::string ShownEpochText(const std::string& stored)
{
    const std::optional<App::TDateTime> date = CompleteDate(stored);
    return date ? FormatDate(*date) : stored;
}

std::string StoredEpochText(const std::string& shown, const std::string& stored)
{
    if (shown == ShownEpochText(stored))
        return stored;
    const std::string typed = Utils::Trim(shown);
    if (const std::optional<App::TDateTime> date = ParseDate(typed))
        return App::FormatDateISO(*date);
    if (const std::optional<App::TDateTime> date = CompleteDate(typed))
        return App::FormatDateISO(*date);
    return shown;
}

}  // namespace Gui
