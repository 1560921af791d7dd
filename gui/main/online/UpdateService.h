#pragma once
// The network work of an update check, run on a worker thread: asking the update
// site whether a newer version exists (reachability, control file, what's-new
// text) and downloading the update file into a new file. Both block their thread
// and never throw; a cancel test ends them within about a second.

#include "gui/main/online/HttpTransfer.h"
#include "gui/main/online/UpdateControlFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace App {

// Answer caps: the control file, the what's-new text, the download (an installer
// is far smaller; an endless answer stops there).
constexpr std::uint64_t ControlFileMaxBytes = 64 * 1024;
constexpr std::uint64_t WhatsNewMaxBytes = 1024 * 1024;
constexpr std::uint64_t DownloadMaxBytes = std::uint64_t(512) * 1024 * 1024;
// The longest a download may take in all: an hour.
constexpr long DownloadMaxMs = 60L * 60 * 1000;

struct UpdateSiteConfig {
    std::string ProductName;
    std::string UpdateSite;
    // The reachability check's address; empty means the update site.
    std::string CheckAddress;
    std::string RunningVersion;
    // Where downloads go; empty means GetDownloadFolder().
    std::string DownloadFolder;
    // The settings file that holds the update site (named when it is not set).
    std::string SettingsPath;
    // The time-outs and caps of the check's requests.
    HttpLimits Limits = QueryLimits();
};

struct UpdateQuery {
    bool NewVersion = false;
    UpdateControlFile Control;
    // The what's-new text as lines; empty when the control file names none or it
    // could not be fetched.
    std::vector<std::string> WhatsNew;
    // Why the check failed (unreachable with the cause, a control file that could
    // not be fetched or is bad); empty when a control file was read.
    std::string ErrorText;
};

// The reachability check, then the control file, then the what's-new text when the
// control file names a version newer than the running one.
UpdateQuery QueryUpdateSite(const UpdateSiteConfig& config, const std::function<bool()>& cancelled = {},
                            const HttpLimits& limits = QueryLimits());

struct UpdateDownload {
    // The file written; empty when nothing is left on disk.
    std::string Path;
    HttpResult Http;
    bool Cancelled = false;
    // With Http.ErrorCode() the text of the error box; empty on success and cancel.
    std::string ErrorText;
};

// 10 s to connect, ended when stalled for 60 s or after DownloadMaxMs, at most
// DownloadMaxBytes.
HttpLimits DownloadLimits();

// Downloads into the folder (made when missing) under the file name, numbered
// "name (1).ext", "name (2).ext" … when taken: the file is created new, never
// overwriting one. A failed or cancelled download deletes what it wrote.
UpdateDownload DownloadUpdateFile(const std::string& address, const std::string& folder, const std::string& fileName,
                                  const HttpProgress& progress, const HttpLimits& limits = DownloadLimits());

}  // namespace App
