#pragma once
// What the about box shows, filled by the main window controller.

#include <string>

namespace App {

struct AboutInfo {
    std::string TitleText;
    // The build date as a day number (days since 1899-12-30); 0 or less means none.
    int BuildDay = 0;
    // Configuration values; an empty address hides its row.
    std::string WebAddress;
    std::string SupportEmail;
};

}  // namespace App
