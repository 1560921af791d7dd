/*
 * Reads the product's section of a downloaded control file into a checked record. The steps run in
 * order and the first failure returns with its ErrorText: the file must be readable, the section
 * present, the version well formed, a download named and its SHA256 well formed. Only then are the
 * addresses resolved against the update site, which refuses those lying elsewhere.
 */
#include "gui/main/online/UpdateControlFile.h"

#include "app/IniSettings.h"
#include "app/StringUtils.h"
#include "gui/main/online/UpdateAddress.h"
#include "gui/main/online/UpdateCheck.h"

#include <algorithm>
#include <cctype>

namespace App {

namespace {

// A SHA-256 digest has 32 bytes, each written as two hex digits.
constexpr std::size_t SHA256Digits = 64;
// How much of a refused version text a message quotes.
constexpr std::size_t QuotedVersionChars = 40;

bool IsSHA256Text(const std::string& text)
{
    return text.size() == SHA256Digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

UpdateControlReading ReadUpdateControlFile(const std::string& path, const std::string& productName,
                                           const std::string& updateSite)
{
    UpdateControlReading reading;
    const IniSettings ini(path, true);
    const std::string where = "The update control file ";
    if (!ini.IsOk()) {
        reading.ErrorText = where + "cannot be read: " + ini.GetErrorText();
        return reading;
    }
    if (!ini.SectionExists(productName)) {
        reading.ErrorText = where + "has no section [" + productName + "].";
        return reading;
    }
    // A reference into the result, so a reading that fails later still carries the fields filled
    // so far; they mean nothing unless ErrorText is empty.
    UpdateControlFile& file = reading.File;
    file.Version = Utils::Trim(ini.ReadString(productName, "Version", ""));
    // Lower case gives one stored form, whichever case the file uses for its hex digits.
    file.SHA256 = Utils::LowerCase(Utils::Trim(ini.ReadString(productName, "SHA256", "")));
    const std::string whatsNew = Utils::Trim(ini.ReadString(productName, "WhatsNew", ""));
    const std::string download = Utils::Trim(ini.ReadString(productName, "Download", ""));
    if (!IsVersionText(file.Version)) {
        // A 41-character text is cut to 40 and "...", so a damaged file cannot flood the message.
        const std::string quoted = file.Version.size() > QuotedVersionChars
            ? file.Version.substr(0, QuotedVersionChars) + "..."
            : file.Version;
        reading.ErrorText = where + "names no valid version: \"" + quoted + "\".";
        return reading;
    }
    if (download.empty()) {
        reading.ErrorText = where + "names no download.";
        return reading;
    }
    if (!IsSHA256Text(file.SHA256)) {
        reading.ErrorText = where + "gives no valid SHA256 of the download.";
        return reading;
    }
    const ResolvedAddress downloadAddress = ResolveUpdateAddress(download, updateSite);
    if (!downloadAddress.ErrorText.empty()) {
        reading.ErrorText = downloadAddress.ErrorText;
        return reading;
    }
    file.Download = downloadAddress.Address;
    // The what's-new address is optional and stays empty when not given, but one that is given and
    // refused fails the whole reading, even though the download was accepted.
    if (!whatsNew.empty()) {
        const ResolvedAddress whatsNewAddress = ResolveUpdateAddress(whatsNew, updateSite);
        if (!whatsNewAddress.ErrorText.empty()) {
            reading.ErrorText = whatsNewAddress.ErrorText;
            return reading;
        }
        file.WhatsNew = whatsNewAddress.Address;
    }
    return reading;
}

}  // namespace App
