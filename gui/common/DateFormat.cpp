/*
 * Formats and parses dates through one process-wide formatter. The free functions fetch the
 * current formatter on each call, so a newly installed one takes effect at once, and the ISO
 * formatter serves while none is installed.
 */
#include "gui/common/DateFormat.h"

#include <atomic>
#include <cstdio>

namespace Gui {

namespace {

IsoDateFormatter isoFormatter;
// The atomic covers only the pointer; the formatter it points to must outlive its use.
std::atomic<const DateFormatter*> currentFormatter{nullptr};

}  // namespace

std::string IsoDateFormatter::FormatDate(App::TDateTime value) const
{
    const App::DateParts date = App::DecodeDate(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string IsoDateFormatter::FormatDateTime(App::TDateTime value) const
{
    // Milliseconds are dropped, not rounded, so that 12:00:59.9 stays in its minute.
    const App::TimeParts time = App::DecodeTime(value);
    char text[32];
    // The leading space separates the time from the date put before it.
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", time.hour, time.minute, time.second);
    return FormatDate(value) + text;
}

std::optional<App::TDateTime> DateFormatter::ParseDate(const std::string& text) const
{
    // A date alone: a time of day is not part of what FormatDate writes.
    if (text.size() != 10)
        return std::nullopt;
    // "2024-03-05" has ten characters and gets here; "2024-03-05 10:00:00" has nineteen and was
    // refused.
    return App::ParseDateTimeISO(text);
}

void SetDateFormatter(const DateFormatter* formatter) { currentFormatter.store(formatter); }

const DateFormatter& GetDateFormatter()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread swaps it.
    const DateFormatter* formatter = currentFormatter.load();
    return formatter != nullptr ? *formatter : isoFormatter;
}

std::string FormatDate(App::TDateTime value) { return GetDateFormatter().FormatDate(value); }

std::string FormatDateTime(App::TDateTime value) { return GetDateFormatter().FormatDateTime(value); }

std::optional<App::TDateTime> ParseDate(const std::string& text) { return GetDateFormatter().ParseDate(text); }

}  // namespace Gui
