/*
 * Works out whether a start-up check is due, where the control file lies, whether a version is
 * newer, which what's-new lines to show and what a download is called. The functions share no
 * state; GetDownloadFolder reads the environment. IsVersionText and IsNewerVersion rest on one
 * parser, so a text the first refuses can never count as newer. GetDownloadFileName reduces an
 * address to a plain file name, and NumberedFileName makes variants of such a name.
 */
#include "gui/main/online/UpdateCheck.h"

#include "app/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace App {

namespace {

// More parts than any version of the product has; a longer text is no version.
constexpr std::size_t MaxVersionParts = 8;

// Half a millisecond, so that a time stamp rounded on its way through the
// settings file does not lose a whole day.
constexpr double DayRounding = 0.5 / 86400000.0;

std::optional<std::vector<unsigned long>> VersionNumbers(const std::string& text)
{
    std::vector<unsigned long> numbers;
    const std::vector<std::string> parts = Utils::Split(Utils::Trim(text), '.', false);
    if (parts.size() > MaxVersionParts)
        return std::nullopt;
    for (const std::string& part : parts) {
        // Nine digits at most keep the number within even a 32-bit unsigned long (999999999 is
        // below 4294967295), so std::stoul cannot throw once the digits are checked.
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
        }
        numbers.push_back(std::stoul(part));
    }
    return numbers;
}

bool IsHeaderOf(const std::string& line, const std::string& header)
{
    if (!Utils::StartsWith(line, header))
        return false;
    const std::string rest = line.substr(header.size());
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (rest.empty())
        return true;
    // The running version may be followed by other text, but not by more of a number: after
    // "Version: 1.15" a rest of "0" or ".2" belongs to another version, while " beta" or a lone
    // closing "." still matches.
    return !isDigit(rest[0]) && !(rest[0] == '.' && rest.size() > 1 && isDigit(rest[1]));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it stays as it is, so "100%" and "%zz" come through
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

bool IsUpdateCheckDue(int frequency, TDateTime lastCheck, TDateTime now)
{
    // The absolute difference lets a last check that lies in the future, as after the clock was
    // set back, count by its distance too. Only whole days count: 1.9 days give 1, which is not
    // yet due for "Every Day", and 2.0 give 2, which is.
    const double days = std::floor(std::abs(now - lastCheck) + DayRounding);
    switch (frequency) {
    case UpdateCheckAlways:
        return true;
    case UpdateCheckEveryDay:
        return days > 1;
    case UpdateCheckEveryWeek:
        return days > 7;
    case UpdateCheckEveryMonth:
        return days > 30;
    default:
        return false;
    }
}

std::string GetControlFileAddress(const std::string& updateSite, const std::string& productName)
{
    std::string site = updateSite;
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site + "/media/software" + "/" + Utils::LowerCase(productName) + "/" + productName + ".inf";
}

bool IsVersionText(const std::string& text)
{
    return VersionNumbers(text).has_value();
}

bool IsNewerVersion(const std::string& candidate, const std::string& running)
{
    std::optional<std::vector<unsigned long>> newer = VersionNumbers(candidate);
    std::optional<std::vector<unsigned long>> older = VersionNumbers(running);
    if (!newer || !older)
        return false;
    // Padding with zeros makes "1.2" equal to "1.2.0", so neither is newer; without it the longer
    // vector would win. The vectors then compare number by number from the left, which puts 1.10
    // above 1.9.
    const std::size_t count = std::max(newer->size(), older->size());
    newer->resize(count, 0);
    older->resize(count, 0);
    return *newer > *older;
}

std::vector<std::string> SelectWhatsNewLines(const std::vector<std::string>& lines, const std::string& runningVersion)
{
    const std::string header = "Version: " + runningVersion;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The header line itself is left out, so a header on the very first line gives an empty
        // list.
        if (IsHeaderOf(lines[i], header))
            return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return lines;
}

std::vector<std::string> SplitTextLines(const std::string& text)
{
    std::vector<std::string> lines = Utils::Split(text, '\n', false);
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    // A closing line break starts no further line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string GetDownloadFolder()
{
    const char* explicitFolder = std::getenv("XDG_DOWNLOAD_DIR");
    // A variable that is set but empty counts as unset.
    if (explicitFolder != nullptr && *explicitFolder != '\0')
        return explicitFolder;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/Downloads";
}

std::string GetDownloadFileName(const std::string& address, const std::string& fallback)
{
    std::string path = address;
    const std::size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        const std::size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    // The query and fragment go before the last slash is looked for, as they may hold slashes
    // themselves: "/K.tgz?from=a/b" must give "K.tgz".
    path = path.substr(0, path.find_first_of("?#"));
    // Decoding comes after the cut at the last slash, so an encoded slash cannot move the cut; the
    // filter below then drops it, and "a%2Fb.zip" becomes "ab.zip". With no slash, npos + 1 wraps
    // to 0 and the whole path is taken.
    std::string name = PercentDecoded(path.substr(path.find_last_of('/') + 1));
    std::string kept;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._-+()").find(c) != std::string_view::npos)
            kept += c;
    }
    // Names such as "." and ".." are left with nothing here and give way to the fallback.
    const std::size_t first = kept.find_first_not_of('.');
    kept = first == std::string::npos ? std::string() : kept.substr(first);
    return kept.empty() ? fallback : kept;
}

std::string NumberedFileName(const std::string& name, int n)
{
    if (n == 0)
        return name;
    std::size_t dot = name.find_last_of('.');
    // A leading dot starts no extension: ".profile" becomes ".profile (1)".
    if (dot == std::string::npos || dot == 0)
        dot = name.size();
    else if (dot >= 4 && name.compare(dot - 4, 4, ".tar") == 0)
        dot -= 4;
    return name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
}

}  // namespace App
