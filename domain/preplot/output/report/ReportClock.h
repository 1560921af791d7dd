#pragma once
// The clock of the report writers' date lines (the footer stamp, the date of the
// coordinate conversion report). Tests install a fixed clock; null restores the
// local time.

#include <functional>
#include <string>

#include "app/DateTime.h"

namespace App {

using ReportClock = std::function<TDateTime()>;

void SetReportClock(ReportClock clock);
TDateTime ReportNow();

// "yyyy-mm-dd hh:mm:ss".
std::string FormatReportStamp(TDateTime value);
// "dddd dd mmmm yyyy - hh:nnam/pm" with English day and month names and the
// 12-hour clock: "Wednesday 16 December 2026 - 01:07pm".
std::string FormatReportLongDate(TDateTime value);

}  // namespace App
