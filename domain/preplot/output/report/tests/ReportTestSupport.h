#pragma once
// What the report writer tests share: a fixed report clock for one test, and the
// reference EPSG store when the set-up built it.

#include <filesystem>
#include <string>

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/preplot/output/report/ReportClock.h"

namespace ReportTest {

// Wednesday 16 December 2026, 13:07:05 local time, while the object lives.
class FixedReportClock {
public:
    FixedReportClock()
    {
        const App::TDateTime stamp = *App::TryEncodeDateTime({2026, 12, 16}, {13, 7, 5, 0});
        App::SetReportClock([stamp] { return stamp; });
    }
    ~FixedReportClock() { App::SetReportClock(nullptr); }
    FixedReportClock(const FixedReportClock&) = delete;
    FixedReportClock& operator=(const FixedReportClock&) = delete;
};

inline std::string ReferenceStorePath()
{
    return App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db";
}

}  // namespace ReportTest
