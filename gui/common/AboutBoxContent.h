#pragma once
// What the about box shows, worked out without a GUI toolkit: the rows, which of
// them are hidden, and the links it may open.

#include <string>

namespace App {
struct AboutInfo;
}

namespace Gui {

struct AboutBoxContent {
    std::string Caption;
    std::string Title;
    std::string Version;
    // Empty hides the "Build date:" row.
    std::string BuildDate;
    // Shown as configured; empty hides the "Website:" row.
    std::string WebAddress;
    // The full form opened on a click (with "https://" when no scheme was given).
    std::string WebLink;
    // Empty hides the "Technical support:" row.
    std::string SupportEmail;
    std::string EmailLink;
    std::string Copyright;
};

// The version and copyright are the program's (Utils::VersionInfo); the build
// date goes through Gui::FormatDate.
AboutBoxContent MakeAboutBoxContent(const std::string& caption, const App::AboutInfo& info,
                                    const std::string& version, const std::string& copyright);

}  // namespace Gui
