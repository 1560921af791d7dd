#pragma once
// The rules of the program update check that need no network: when a start-up
// check is due, where the update site keeps the control file, which version is
// newer, which what's-new lines concern the running version, and the name a
// download gets in the user's download folder.

#include "app/DateTime.h"

#include <string>
#include <vector>

namespace App {

// The choices of the settings frame.
constexpr int UpdateCheckAlways = 0;
constexpr int UpdateCheckEveryDay = 1;
constexpr int UpdateCheckEveryWeek = 2;
constexpr int UpdateCheckEveryMonth = 3;
constexpr int UpdateCheckNever = 4;

// The two application settings a start-up check reads and updates; the controller
// copies them in from the settings and back.
struct UpdateCheckState {
    int UpdateCheckFrequency = UpdateCheckEveryMonth;
    TDateTime LastUpdateCheck = 0.0;
};

// With d the whole days from the last check to now: "Always" always; "Every Day"
// when d > 1, "Every Week" when d > 7, "Every Month" when d > 30; never for
// "Never" or any other value.
bool IsUpdateCheckDue(int frequency, TDateTime lastCheck, TDateTime now);

// site + "/media/software/" + lower-case product name + "/" + product name + ".inf";
// a "/" closing the site is not doubled.
std::string GetControlFileAddress(const std::string& updateSite, const std::string& productName);

// A version text is one to eight dot-separated decimal numbers of up to nine
// digits: "1.16", "1.2.3".
bool IsVersionText(const std::string& text);
// Compared number by number, a missing number counting as 0; false when either
// text is no version text.
bool IsNewerVersion(const std::string& candidate, const std::string& running);

// The what's-new lines to show: every line before the first that begins with
// "Version: " + the running version (a header of a longer number, "Version: 1.150"
// for "1.15", is not it); every line when there is no such header.
std::vector<std::string> SelectWhatsNewLines(const std::vector<std::string>& lines,
                                             const std::string& runningVersion);
// The lines of a text, split at LF with a CR before it dropped.
std::vector<std::string> SplitTextLines(const std::string& text);

// $XDG_DOWNLOAD_DIR, else ~/Downloads.
std::string GetDownloadFolder();
// The last segment of the address's path, reduced to letters, digits and ". _ - + ( )",
// without leading dots; the fallback when nothing is left.
std::string GetDownloadFileName(const std::string& address, const std::string& fallback);
// The name for the n-th try: n = 0 the name itself, else "stem (n).ext", where a
// ".tar" before the last extension belongs to it: "K.tar.gz" gives "K (1).tar.gz".
std::string NumberedFileName(const std::string& name, int n);

}  // namespace App
