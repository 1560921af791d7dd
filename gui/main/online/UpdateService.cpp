/*
 * Asks an update site whether a newer version exists and downloads the update file.
 * QueryUpdateSite runs in stages (address check, reachability, control file, version comparison,
 * what's-new text), and a failure up to the control file ends it with ErrorText set. The control
 * file's text takes a detour through a temporary file to reach the INI reader. DownloadUpdateFile
 * streams straight to disk and leaves a file behind only when both the transfer and the writing
 * succeeded. The two share no state and report through the struct they return.
 */
#include "gui/main/online/UpdateService.h"

#include "app/StringUtils.h"
#include "gui/main/online/ServerReachability.h"
#include "gui/main/online/UpdateAddress.h"
#include "gui/main/online/UpdateCheck.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace App {

namespace {

// Numbered names tried before a download gives up finding a free one.
constexpr int MaxNumberedNames = 1000;

// The text of the answer at the address, at most maxBytes long.
HttpResult FetchText(const std::string& address, HttpLimits limits, std::uint64_t maxBytes, const HttpProgress& progress,
                     std::string& text)
{
    // limits is a copy, so the cap holds for this request alone and the caller's time-outs stay in
    // force.
    limits.MaxBytes = maxBytes;
    return HttpGet(
        address, limits,
        [&text](const char* data, std::size_t size) {
            // The answer comes in pieces and is appended, so text must be empty on entry; after a
            // failure it may hold part of an answer.
            text.append(data, size);
            return true;
        },
        progress);
}

// The control file is read by the INI reader, which reads files.
UpdateControlReading ReadControlText(const std::string& text, const UpdateSiteConfig& config)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "korvatel-update-XXXXXX").string();
    // mkstemp creates the file and writes its real name over the six X's, so pattern is the path
    // to read and remove from here on.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        UpdateControlReading reading;
        reading.ErrorText = "Cannot write file: " + pattern;
        return reading;
    }
    // A short write counts as a failure, so a control file cut off in the middle is never parsed.
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    UpdateControlReading reading;
    if (written)
        reading = ReadUpdateControlFile(pattern, config.ProductName, config.UpdateSite);
    else
        reading.ErrorText = "Cannot write file: " + pattern;
    // Removed whether or not the reading went well; a failure to remove is ignored.
    fs::remove(pattern, error);
    return reading;
}

}  // namespace

UpdateQuery QueryUpdateSite(const UpdateSiteConfig& config, const std::function<bool()>& cancelled,
                            const HttpLimits& limits)
{
    UpdateQuery query;
    query.ErrorText = CheckUpdateSite(config.UpdateSite);
    if (!query.ErrorText.empty())
        return query;
    // The sense turns round here: cancelled() answers true to stop, progress answers false to
    // stop. With an empty cancelled function the requests run on.
    const HttpProgress progress = [&cancelled](std::uint64_t, std::uint64_t) { return !(cancelled && cancelled()); };
    const std::string site = Utils::Trim(config.UpdateSite);
    // A check address of blanks counts as empty. It serves the reachability test only; the control
    // file is always fetched from the site.
    const std::string checkAddress = Utils::Trim(config.CheckAddress).empty() ? site : Utils::Trim(config.CheckAddress);
    const std::string unreachable = ServerUnreachableCause(checkAddress, limits, progress);
    if (!unreachable.empty()) {
        query.ErrorText = "The update server cannot be reached: " + checkAddress + "\n\n" + unreachable;
        return query;
    }
    const std::string controlAddress = GetControlFileAddress(site, config.ProductName);
    std::string text;
    const HttpResult control = FetchText(controlAddress, limits, ControlFileMaxBytes, progress, text);
    if (!control.Succeeded()) {
        query.ErrorText = "Cannot read " + controlAddress + ": " + control.ErrorText;
        return query;
    }
    const UpdateControlReading reading = ReadControlText(text, config);
    if (!reading.ErrorText.empty()) {
        query.ErrorText = reading.ErrorText;
        return query;
    }
    query.Control = reading.File;
    // Control is filled even when its version is not newer, so callers must go by NewVersion.
    query.NewVersion = IsNewerVersion(query.Control.Version, config.RunningVersion);
    if (query.NewVersion && !query.Control.WhatsNew.empty()) {
        // A what's-new text that cannot be fetched is no error: NewVersion stays true and
        // ErrorText stays empty.
        std::string whatsNew;
        if (FetchText(query.Control.WhatsNew, limits, WhatsNewMaxBytes, progress, whatsNew).Succeeded())
            query.WhatsNew = SplitTextLines(whatsNew);
    }
    return query;
}

HttpLimits DownloadLimits()
{
    // Fields not set here, such as the connect time-out, keep the defaults of HttpLimits.
    HttpLimits limits;
    limits.TotalTimeoutMs = DownloadMaxMs;
    limits.StallTimeoutSeconds = 60;
    limits.MaxBytes = DownloadMaxBytes;
    return limits;
}

UpdateDownload DownloadUpdateFile(const std::string& address, const std::string& folder, const std::string& fileName,
                                  const HttpProgress& progress, const HttpLimits& limits)
{
    UpdateDownload download;
    std::error_code error;
    // The error is not looked at: if the folder is missing afterwards, the fopen below fails and
    // supplies the cause.
    fs::create_directories(folder, error);
    std::FILE* file = nullptr;
    std::string path;
    int openError = 0;
    for (int n = 0; n < MaxNumberedNames && file == nullptr; ++n) {
        path = (fs::path(folder) / NumberedFileName(fileName, n)).string();
        // "x": created new or not at all, so no file of the user is overwritten.
        file = std::fopen(path.c_str(), "wbx");
        // errno is taken at once, before another call can change it. EEXIST moves on to the next
        // number; another cause, such as a missing permission, would meet every name alike and
        // ends the search.
        openError = file == nullptr ? errno : 0;
        if (openError != 0 && openError != EEXIST)
            break;
    }
    if (file == nullptr) {
        // Here the field carries an errno value, not a curl code; it is EEXIST when all 1000 names
        // were taken.
        download.Http.CurlCode = openError;
        download.ErrorText = "Cannot open file: " + path;
        return download;
    }
    bool writeFailed = false;
    download.Http = HttpGet(
        address, limits,
        [file, &writeFailed](const char* data, std::size_t size) {
            // Returning false ends the transfer at the first piece that cannot be written.
            writeFailed = std::fwrite(data, 1, size, file) != size;
            return !writeFailed;
        },
        progress);
    // fclose stands first so that it runs even after a failed write. It also flushes the buffer,
    // so a full disk may show only here.
    writeFailed = std::fclose(file) != 0 || writeFailed;
    download.Cancelled = download.Http.CurlCode == HttpCancelledCode();
    if (download.Http.Succeeded() && !writeFailed) {
        download.Path = path;
        return download;
    }
    // The file is closed by now and was created by this call, so no earlier file can be hit.
    fs::remove(path, error);
    if (download.Cancelled)
        return download;
    // A failed write is named first, because it also breaks off the transfer and the HTTP error
    // would only be its consequence.
    download.ErrorText =
        writeFailed ? "Cannot write file: " + path : "Cannot download " + address + "\n\n" + download.Http.ErrorText;
    return download;
}

}  // namespace App
