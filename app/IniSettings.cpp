/*
 * Keeps an INI file in memory, serves typed reads and writes from there, and writes the file back
 * whole. The constructor decodes and parses the bytes; the typed writers format their value and
 * pass through WriteString, which escapes it into the File, and the scalar readers go through
 * ReadRaw, which undoes the escapes. Lists are stored as numbered keys and found by walking the
 * section. Unless the object is read-only, the file is written on construction, by UpdateFile and
 * on destruction. The free functions at the end choose the settings file's folder and move the
 * file between folders.
 */
#include "app/IniSettings.h"

#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <unordered_map>


namespace App {

namespace fs = std::filesystem;

namespace {

constexpr const char* ProgramName = "korvatel";

// ---------------------------------------------------------------------------
// Text encodings of the file

enum class Encoding { Plain, Utf8Bom, Utf16LE, Utf16BE };

// The byte order is spelled out here, so the result does not depend on the machine: 0x0041 becomes
// 41 00, or 00 41 when bigEndian.
void AppendUtf16Unit(std::string& out, char16_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    const auto unitAt = [&](std::size_t i) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    // Steps by whole units, so an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of i consumes the second unit, which would otherwise be
                // taken for a lone surrogate.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;  // a lone surrogate
        Utils::AppendUtf8(out, unit);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = Utils::Utf8Next(text, pos);
        if (c >= 0x10000) {
            // Code points past 0xFFFF need two units. 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits give D83D and lower ten bits DE00, the reverse of Utf16ToUtf8.
            c -= 0x10000;
            AppendUtf16Unit(out, static_cast<char16_t>(0xD800 + (c >> 10)), bigEndian);
            AppendUtf16Unit(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)), bigEndian);
        } else {
            AppendUtf16Unit(out, static_cast<char16_t>(c), bigEndian);
        }
    }
    return out;
}

// A file without a byte-order mark is UTF-8 when it decodes as such, else
// the Windows-1252 of files written by the original Windows program.
std::string DecodeFile(const std::string& bytes, Encoding& encoding)
{
    // The mark is cut off the text and remembered in encoding, so that EncodeFile can put the same
    // one back when the file is written.
    const auto startsWith = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
    if (startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        return bytes.substr(3);
    }
    if (startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        return Utf16ToUtf8(std::string_view(bytes).substr(2), false);
    }
    if (startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        return Utf16ToUtf8(std::string_view(bytes).substr(2), true);
    }
    encoding = Encoding::Plain;
    return Utils::IsValidUtf8(bytes) ? bytes : Utils::Cp1252ToUtf8(bytes);
}

// Plain files are written as UTF-8 (pure ASCII files are unchanged): an 8-bit
// code page would lose every character outside it.
std::string EncodeFile(const std::string& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16LE:
        return "\xFF\xFE" + Utf8ToUtf16(text, false);
    case Encoding::Utf16BE:
        return "\xFE\xFF" + Utf8ToUtf16(text, true);
    case Encoding::Plain:
        break;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Values with line breaks. The format keeps one line per entry, so such a
// value is stored in double quotes with C escapes ("\n", "\r", "\\", "\"").
// A value that itself begins and ends with a double quote is escaped the same
// way, so that everything written reads back unchanged.

bool IsEscapedForm(std::string_view stored)
{
    return stored.size() >= 2 && stored.front() == '"' && stored.back() == '"';
}

std::string EscapeValue(const std::string& value)
{
    // A backslash alone needs no escaping: C:\new is stored as it stands and UnescapeValue leaves
    // it alone, because it is not in quotes. A value that is "a" with its quotes is stored as
    // "\"a\"", or reading would strip them.
    const bool needed = value.find_first_of("\r\n") != std::string::npos || IsEscapedForm(value);
    if (!needed)
        return value;
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string UnescapeValue(const std::string& stored)
{
    if (!IsEscapedForm(stored))
        return stored;
    std::string out;
    for (std::size_t i = 1; i + 1 < stored.size(); ++i) {
        const char c = stored[i];
        // The last character is the closing quote and not part of the value, so a backslash just
        // before it has no partner and is kept. An unknown pair such as \t also keeps its
        // backslash.
        if (c != '\\' || i + 2 >= stored.size()) {
            out += c;
            continue;
        }
        const char next = stored[++i];
        switch (next) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        default:  // not one of ours: kept as it stands
            out += '\\';
            out += next;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Numbers and dates

std::string FormatDecimal(double value, int decimals)
{
    // A non-finite value has no stored form; "0.0" is the form of an empty result.
    if (!std::isfinite(value))
        return "0.0";
    decimals = std::clamp(decimals, 0, 17);
    std::string text = Utils::FormatFloat(Utils::RoundTo(value, decimals), decimals);
    // Rounding a small negative such as -0.0000004 to 6 decimals can leave a sign with nothing but
    // zeros after it.
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);  // no "-0.000000"
    return text.empty() ? "0.0" : text;
}

std::string FormatHex(std::uint32_t value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
    std::string hex(digits, result.ptr);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Padded to eight digits, the most a 32-bit value can need: 255 becomes "ff", then "FF", then
    // "0x000000FF".
    return "0x" + std::string(8 - std::min<std::size_t>(8, hex.size()), '0') + hex;
}

// Reads the digits at pos; false when there are none.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value, std::size_t& digits)
{
    const std::size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    digits = pos - start;
    // Nine digits fit an int whatever they are, so the conversion below cannot overflow. On
    // failure pos may already have moved past the digits; the callers give up in that case.
    if (digits == 0 || digits > 9)
        return false;
    std::from_chars(text.data() + start, text.data() + pos, value);
    return true;
}

// The regional short date and long time of older files: day, month and year
// separated by "/", "." or "-" (month first only when the day cannot be
// otherwise), or year first; the time "hh:mm[:ss[.zzz]]" with an optional
// AM/PM, left out at midnight.
std::optional<TDateTime> ParseRegionalDateTime(std::string_view text)
{
    std::size_t pos = 0;
    int parts[3] = {0, 0, 0};
    std::size_t widths[3] = {0, 0, 0};
    char separator = 0;
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(text, pos, parts[i], widths[i]))
            return std::nullopt;
        if (i < 2) {
            if (pos >= text.size() || std::string_view("/.-").find(text[pos]) == std::string_view::npos)
                return std::nullopt;
            if (separator != 0 && text[pos] != separator)
                return std::nullopt;
            separator = text[pos++];
        }
    }
    int year = 0;
    int month = 0;
    int day = 0;
    // Four digits in front mean year, month, day. Otherwise the year comes last, and one or two
    // digits are completed: 49 becomes 2049 and 50 becomes 1950.
    if (widths[0] == 4) {
        year = parts[0];
        month = parts[1];
        day = parts[2];
    } else {
        year = parts[2];
        if (widths[2] <= 2)
            year += year < 50 ? 2000 : 1900;
        day = parts[0];
        month = parts[1];
        // Day first is the rule, so 03/04/2005 is 3 April. 12/25/2003 would have month 25, so the
        // two are swapped to give 25 December.
        if (month > 12 && day <= 12)
            std::swap(day, month);
    }
    TimeParts time;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size()) {
        std::size_t width = 0;
        if (!ReadNumber(text, pos, time.hour, width) || pos >= text.size() || text[pos] != ':')
            return std::nullopt;
        ++pos;
        if (!ReadNumber(text, pos, time.minute, width))
            return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadNumber(text, pos, time.second, width))
                return std::nullopt;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                // Exactly three digits are required, so that ".5" is refused rather than read as 5
                // milliseconds.
                if (!ReadNumber(text, pos, time.millisecond, width) || width != 3)
                    return std::nullopt;
            }
        }
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        const std::string rest = Utils::UpperCase(text.substr(pos));
        // 3:05 PM becomes 15:05, 12:05 AM becomes 0:05, and 12:05 PM stays as it is. Other
        // trailing text refuses the whole value.
        if (rest == "PM" && time.hour < 12)
            time.hour += 12;
        else if (rest == "AM" && time.hour == 12)
            time.hour = 0;
        else if (!rest.empty() && rest != "AM" && rest != "PM")
            return std::nullopt;
    }
    // No range was checked above: a month of 13 or a minute of 75 gets this far, and the outcome
    // is whatever TryEncodeDateTime returns.
    return TryEncodeDateTime(DateParts{year, month, day}, time);
}

// The index of a list entry key ("Files_12" for "Files"), or -1.
int ListIndex(const std::string& entryKey, const std::string& listKey)
{
    if (entryKey.size() <= listKey.size() + 1 || !Utils::SameText(entryKey.substr(0, listKey.size()), listKey) ||
        entryKey[listKey.size()] != '_')
        return -1;
    const std::string_view digits = std::string_view(entryKey).substr(listKey.size() + 1);
    // A leading zero is refused so that each index has one spelling; otherwise "Files_7" and
    // "Files_07" would both claim place 7. Nine digits keep the number within an int.
    if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0'))
        return -1;
    int index = -1;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The digits must fill the rest of the key, so "Files_12x" is no entry. from_chars accepts a
    // minus sign, so results below -1 are possible, and callers test for index >= 0.
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size() ? index : -1;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

// ---------------------------------------------------------------------------
// The INI file in memory

class IniSettings::File {
public:
    struct Entry {
        std::string key;
        std::string value;  // as stored (escaped)
    };
    // Entries stay in file order for writing, while keys gives the lookup. Whatever shifts places
    // in entries must call Reindex, or lookups land on the wrong entry.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        // Upper-cased key to its place in entries: a section of tens of
        // thousands of keys (long node lists) is read in time proportional
        // to its size.
        std::unordered_map<std::string, std::size_t> keys;

        // For keys not yet present: emplace keeps an existing place, so a second Add of the same
        // key would store an entry that no lookup finds. Parse and Set look the key up first.
        void Add(const std::string& key, const std::string& value)
        {
            keys.emplace(Utils::UpperCase(key), entries.size());
            entries.push_back({key, value});
        }
        void Reindex()
        {
            keys.clear();
            for (std::size_t i = 0; i < entries.size(); ++i)
                keys.emplace(Utils::UpperCase(entries[i].key), i);
        }
    };

    // Fills the sections line by line; when a key repeats within a section, the first one counts.
    // Blank lines, lines starting with ';' and lines before the first section header are not
    // stored, so Format does not write them back. current points into sections_, which may move
    // when a section is added, but that same step sets current anew.
    void Parse(const std::string& text)
    {
        Section* current = nullptr;
        bool skipping = false;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = Utils::Trim(std::string_view(text).substr(start, end - start));
            start = end + 1;
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '[' && line.back() == ']') {
                const std::string name = Utils::Trim(std::string_view(line).substr(1, line.size() - 2));
                // A section named twice: its second occurrence is ignored.
                skipping = FindSection(name) != nullptr;
                current = skipping ? nullptr : &AddSection(name);
                continue;
            }
            if (current == nullptr || skipping)
                continue;
            // Only the first '=' divides, so "a=b=c" is key "a" with value "b=c". A line without
            // one is a key with an empty value, and is written back as "key=".
            const std::size_t equals = line.find('=');
            const std::string key = equals == std::string::npos ? line : Utils::TrimRight(line.substr(0, equals));
            const std::string value = equals == std::string::npos ? std::string() : Utils::TrimLeft(line.substr(equals + 1));
            if (FindEntry(*current, key) == nullptr)
                current->Add(key, value);
        }
    }

    // Relies on stored values being escaped: a raw line break in one would split the entry in two
    // at the next reading.
    std::string Format() const
    {
        std::string out;
        for (const Section& section : sections_) {
            out += "[" + section.name + "]\r\n";
            for (const Entry& entry : section.entries)
                out += entry.key + "=" + entry.value + "\r\n";
            out += "\r\n";
        }
        return out;
    }

    // The pointer goes into sections_ and is good only until a section is added or erased. Names
    // match without regard to case, while the spelling first seen is the one written out.
    Section* FindSection(const std::string& name)
    {
        const auto found = index_.find(Utils::UpperCase(name));
        return found != index_.end() ? &sections_[found->second] : nullptr;
    }
    const Section* FindSection(const std::string& name) const
    {
        return const_cast<File*>(this)->FindSection(name);
    }
    static Entry* FindEntry(Section& section, const std::string& key)
    {
        const auto found = section.keys.find(Utils::UpperCase(key));
        return found != section.keys.end() ? &section.entries[found->second] : nullptr;
    }
    const Entry* FindEntry(const std::string& section, const std::string& key) const
    {
        const Section* found = FindSection(section);
        return found != nullptr ? FindEntry(const_cast<Section&>(*found), key) : nullptr;
    }
    Section& AddSection(const std::string& name)
    {
        // The place is taken before push_back, when the size still equals the new section's index.
        // The caller must have made sure that the name is absent.
        index_.emplace(Utils::UpperCase(name), sections_.size());
        sections_.push_back({name, {}, {}});
        return sections_.back();
    }

    // Takes the value in stored form, already escaped. An existing entry keeps its place and
    // spelling; a new one, and a new section, go to the end.
    void Set(const std::string& section, const std::string& key, const std::string& stored)
    {
        Section* found = FindSection(section);
        if (found == nullptr)
            found = &AddSection(section);
        if (Entry* entry = FindEntry(*found, key))
            entry->value = stored;
        else
            found->Add(key, stored);
    }

    void EraseSection(const std::string& name)
    {
        if (std::erase_if(sections_, [&](const Section& s) { return Utils::SameText(s.name, name); }) == 0)
            return;
        // Erasing shifts the later sections, so the recorded places no longer hold and the index
        // is built again.
        index_.clear();
        for (std::size_t i = 0; i < sections_.size(); ++i)
            index_.emplace(Utils::UpperCase(sections_[i].name), i);
    }

    template <class Predicate>
    void EraseEntries(const std::string& section, Predicate predicate)
    {
        if (Section* found = FindSection(section); found && std::erase_if(found->entries, predicate) > 0)
            found->Reindex();
    }

    const std::vector<Section>& Sections() const { return sections_; }

    Encoding encoding = Encoding::Plain;

private:
    std::vector<Section> sections_;
    // Upper-cased section name to its place in sections_: project files of
    // many versions hold tens of thousands of sections.
    std::unordered_map<std::string, std::size_t> index_;
};

// ---------------------------------------------------------------------------
// IniSettings

IniSettings::IniSettings(const std::string& path, bool readOnly, int maxListLength)
    : readOnly_(readOnly), maxListLength_(maxListLength)
{
    // Failures end up in ok_ and errorText_ rather than as an exception, so the caller has to ask.
    // When the root or the folder fails, file_ stays null: the readers then give their defaults,
    // and the writers and UpdateFile do nothing.
    try {
        const std::string given = path.empty() ? GetDefaultSettingsPath() : path;
        if (Utils::Trim(given).empty())
            throw std::runtime_error("no settings file path");
        path_ = Utils::GetFullPath(given);
        const fs::path full(path_);
        std::error_code error;
        const fs::path root = full.root_path();
        if (root.empty() || !fs::is_directory(root, error)) {
            ok_ = false;
            errorText_ = "cannot find drive " + root.string();
            return;
        }
        const std::string folder = Utils::GetDirectoryName(path_);
        // A read-only settings file is only looked at: never create its folder.
        if (!readOnly_ && !folder.empty() && !Utils::EnsureFolder(folder))
            throw std::runtime_error("cannot create the folder " + folder);
        file_ = std::make_unique<File>();
        if (fs::exists(full, error)) {
            std::ifstream in(full, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read " + path_);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (in.bad())
                throw std::runtime_error("cannot read " + path_);
            file_->Parse(DecodeFile(bytes.str(), file_->encoding));
        }
        // Written at once, even when nothing was set. This creates a missing file and shows early
        // whether the path can be written; MoveSettingsFileChecked depends on it to create an
        // empty settings file.
        if (!readOnly_)
            UpdateFile();
    } catch (const std::exception& e) {
        ok_ = false;
        errorText_ = e.what();
    }
}

// Saves what was set since the last write. A failure here can no longer be seen by the owner, so
// call UpdateFile first where the outcome matters.
IniSettings::~IniSettings()
{
    if (!readOnly_ && file_)
        UpdateFile();
}

namespace {

// The file a write replaces: a symbolic link's target (links followed to the
// end), so that the link stays and its target takes the new text; the path
// itself when it names no link.
fs::path ReplacedFile(const fs::path& path)
{
    std::error_code error;
    fs::path target = path;
    // A chain of links ends within this many; a loop is the path's own fault.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++hop) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        // A relative target counts from the link's own folder: /a/link pointing to ../b/x.ini
        // gives /a/../b/x.ini, which is normalised to /b/x.ini on return.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.lexically_normal();
}

}  // namespace

bool IniSettings::UpdateFile()
{
    if (!file_)
        return false;
    // Only ever replaced whole: a failed write (a full disk, a file size
    // limit, a folder that takes no new file) leaves the file as it was,
    // never cut short in place.
    const std::string bytes = EncodeFile(file_->Format(), file_->encoding);
    const int failure = Utils::ReplaceFileWhole(ReplacedFile(path_).string(), bytes);
    if (failure == 0)
        return true;
    ok_ = false;
    errorText_ = "cannot write " + path_ + ": " + Utils::SystemErrorText(failure);
    return false;
}

bool IniSettings::SectionExists(const std::string& section) const
{
    return file_ && file_->FindSection(section) != nullptr;
}

bool IniSettings::ValueExists(const std::string& section, const std::string& key) const
{
    // A list has no entry under the bare key, so its first numbered entry also counts as present.
    return file_ && (file_->FindEntry(section, key) != nullptr || file_->FindEntry(section, key + "_0") != nullptr);
}

std::vector<std::string> IniSettings::ReadSections() const
{
    std::vector<std::string> names;
    if (file_)
        for (const auto& section : file_->Sections())
            names.push_back(section.name);
    return names;
}

std::vector<std::string> IniSettings::ReadKeys(const std::string& section) const
{
    std::vector<std::string> keys;
    if (const File::Section* found = file_ ? file_->FindSection(section) : nullptr)
        for (const auto& entry : found->entries)
            keys.push_back(entry.key);
    return keys;
}

void IniSettings::EraseSection(const std::string& section)
{
    if (file_)
        file_->EraseSection(section);
}

void IniSettings::DeleteKey(const std::string& section, const std::string& key)
{
    if (file_)
        file_->EraseEntries(section, [&](const File::Entry& entry) { return Utils::SameText(entry.key, key); });
}

// Leaves value untouched and returns false when there is no such entry, which lets callers tell a
// missing key from an empty value.
bool IniSettings::ReadRaw(const std::string& section, const std::string& key, std::string& value) const
{
    const File::Entry* entry = file_ ? file_->FindEntry(section, key) : nullptr;
    if (entry == nullptr)
        return false;
    value = UnescapeValue(entry->value);
    return true;
}

// The base of the other writers. With quoted, the text is wrapped in "<<" and ">>" so that its
// outer blanks survive the trimming done by Parse: " a " is stored as "<< a >>". Without it the
// text is trimmed now, so that a read before saving gives the same as one after.
void IniSettings::WriteString(const std::string& section, const std::string& key, const std::string& text,
                              bool quoted)
{
    if (!file_)
        return;
    // The stored value is trimmed as the file format trims it on reading.
    const std::string value = quoted ? "<<" + text + ">>" : Utils::Trim(text);
    file_->Set(section, key, EscapeValue(value));
}

std::string IniSettings::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, bool quoted) const
{
    std::string value;
    if (!ReadRaw(section, key, value))
        value = defaultValue;
    // Each marker is removed on its own, even if the other is missing, and also from defaultValue
    // when that was used.
    if (quoted) {
        if (value.starts_with("<<"))
            value.erase(0, 2);
        if (value.ends_with(">>"))
            value.erase(value.size() - 2);
    }
    return value;
}

std::string IniSettings::ReadStringUnquoted(const std::string& section, const std::string& key,
                                            const std::string& defaultValue) const
{
    std::string value;
    if (!ReadRaw(section, key, value))
        value = defaultValue;
    // Here both markers must be there, unlike ReadString with quoted: "<<a" comes back unchanged
    // and "<<a>>" as "a".
    if (value.size() > 3 && value.starts_with("<<") && value.ends_with(">>"))
        return value.substr(2, value.size() - 4);
    return value;
}

void IniSettings::WriteChar(const std::string& section, const std::string& key, char value)
{
    WriteString(section, key, std::string(1, value));
}

char IniSettings::ReadChar(const std::string& section, const std::string& key, char defaultValue) const
{
    std::string value;
    return ReadRaw(section, key, value) && !value.empty() ? value.front() : defaultValue;
}

void IniSettings::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

int IniSettings::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    std::string value;
    return ReadRaw(section, key, value) ? Utils::StrToIntDef(value, defaultValue) : defaultValue;
}

void IniSettings::WriteHex(const std::string& section, const std::string& key, std::uint32_t value)
{
    WriteString(section, key, FormatHex(value));
}

// defaultValue stands in for a missing key only; text that is no number gives 0, whereas
// ReadInteger falls back to its default in both cases.
std::uint32_t IniSettings::ReadHex(const std::string& section, const std::string& key,
                                   std::uint32_t defaultValue) const
{
    std::string value;
    return ReadRaw(section, key, value) ? static_cast<std::uint32_t>(Utils::StrToIntDef(value, 0)) : defaultValue;
}

// Goes through the unsigned form, so a negative colour keeps its bit pattern: -1 is stored as
// 0xFFFFFFFF.
void IniSettings::WriteColour(const std::string& section, const std::string& key, int colour)
{
    WriteHex(section, key, static_cast<std::uint32_t>(colour));
}

int IniSettings::ReadColour(const std::string& section, const std::string& key, int defaultColour) const
{
    return static_cast<int>(ReadHex(section, key, static_cast<std::uint32_t>(defaultColour)));
}

void IniSettings::WriteFloat(const std::string& section, const std::string& key, double value, int decimals)
{
    WriteString(section, key, FormatDecimal(value, decimals));
}

// A missing or empty entry gives defaultValue, but text that cannot be read as a number gives 0.0.
double IniSettings::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const
{
    std::string value;
    if (!ReadRaw(section, key, value) || value.empty())
        return defaultValue;
    return Utils::StrToFloatDef(value, 0.0);
}

void IniSettings::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

// Any number other than 0 is true, so "2" reads as true; text that is no number gives the default.
bool IniSettings::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniSettings::WriteDateTime(const std::string& section, const std::string& key, TDateTime value)
{
    WriteString(section, key, FormatDateTimeISO(value));
}

TDateTime IniSettings::ReadDateTime(const std::string& section, const std::string& key,
                                    TDateTime defaultValue) const
{
    std::string value;
    if (!ReadRaw(section, key, value) || value.empty())
        return defaultValue;
    return ParseDateTimeText(value).value_or(defaultValue);
}

std::vector<std::pair<int, std::string>> IniSettings::ReadIndexedEntries(const std::string& section,
                                                                         const std::string& key, int count) const
{
    // Walks the section's entries rather than every index below the count, so
    // a corrupt count of two billion costs nothing.
    std::vector<std::pair<int, std::string>> found;
    const File::Section* entries = file_ ? file_->FindSection(section) : nullptr;
    if (entries == nullptr)
        return found;
    for (const auto& entry : entries->entries) {
        const int index = ListIndex(entry.key, key);
        if (index >= 0 && index < count)
            found.emplace_back(index, UnescapeValue(entry.value));
    }
    // The file may hold the entries in any order, so they are sorted by index. No two share one,
    // as keys are unique within a section and ListIndex accepts a single spelling for each number.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// Call it before the count key is rewritten, because the stored count helps to set the limit.
// Taking the larger of that count and maxListLength_ also removes entries left beyond a short
// count. The count key itself stays.
void IniSettings::EraseList(const std::string& section, const std::string& key)
{
    if (!file_)
        return;
    const int limit = std::max(ReadInteger(section, GetCountKey(key), 0), maxListLength_);
    file_->EraseEntries(section, [&](const File::Entry& entry) {
        const int index = ListIndex(entry.key, key);
        return index >= 0 && index < limit;
    });
}

// The old entries go first: when five values shrink to two, entries _2 to _4 would otherwise
// remain in the file.
void IniSettings::WriteStringList(const std::string& section, const std::string& key,
                                  const std::vector<std::string>& values)
{
    EraseList(section, key);
    WriteInteger(section, GetCountKey(key), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteString(section, key + "_" + std::to_string(i), values[i]);
}

// Without a count key, maxListLength_ bounds the indexes instead. Gaps are closed up: with a count
// of 3 and only entries 0 and 2 present, two values come back, so a place in the result need not
// be the stored index.
std::vector<std::string> IniSettings::ReadStringList(const std::string& section, const std::string& key) const
{
    std::vector<std::string> values;
    for (auto& [index, value] : ReadIndexedEntries(section, key, ReadInteger(section, GetCountKey(key), maxListLength_)))
        values.push_back(std::move(value));
    return values;
}

void IniSettings::WriteIntegerList(const std::string& section, const std::string& key, const std::vector<int>& values)
{
    EraseList(section, key);
    WriteInteger(section, GetCountKey(key), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteInteger(section, key + "_" + std::to_string(i), values[i]);
}

std::vector<int> IniSettings::ReadIntegerList(const std::string& section, const std::string& key) const
{
    std::vector<int> values;
    for (const auto& entry : ReadIndexedEntries(section, key, ReadInteger(section, GetCountKey(key), maxListLength_)))
        values.push_back(Utils::StrToIntDef(entry.second, 0));
    return values;
}

// Stores no count, unlike the string and integer lists; ReadBoolArray gets the length from its
// caller.
void IniSettings::WriteBoolArray(const std::string& section, const std::string& key, const std::vector<bool>& values)
{
    EraseList(section, key);
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteBool(section, key + "_" + std::to_string(i), values[i]);
}

std::vector<bool> IniSettings::ReadBoolArray(const std::string& section, const std::string& key, int count) const
{
    // Unlike the lists, places are kept: an index without an entry stays false. A negative count
    // gives an empty result, and ReadIndexedEntries returns only indexes below count, so the
    // assignment stays in range.
    std::vector<bool> values(static_cast<std::size_t>(std::max(count, 0)), false);
    for (const auto& [index, value] : ReadIndexedEntries(section, key, count))
        values[static_cast<std::size_t>(index)] = Utils::StrToIntDef(value, 0) != 0;
    return values;
}

void IniSettings::WriteWindowPlacement(const std::string& section, const std::string& prefix,
                                       const WindowPlacement& placement)
{
    WriteInteger(section, prefix + "_Top", placement.top);
    WriteInteger(section, prefix + "_Left", placement.left);
    WriteInteger(section, prefix + "_Height", placement.height);
    WriteInteger(section, prefix + "_Width", placement.width);
    WriteInteger(section, prefix + "_State", placement.state);
    WriteBool(section, prefix + "_Visible", placement.visible);
}

// Each field falls back to its own default, so a partly stored placement is completed from
// defaults.
WindowPlacement IniSettings::ReadWindowPlacement(const std::string& section, const std::string& prefix,
                                                 const WindowPlacement& defaults) const
{
    WindowPlacement placement;
    placement.top = ReadInteger(section, prefix + "_Top", defaults.top);
    placement.left = ReadInteger(section, prefix + "_Left", defaults.left);
    placement.height = ReadInteger(section, prefix + "_Height", defaults.height);
    placement.width = ReadInteger(section, prefix + "_Width", defaults.width);
    placement.state = ReadInteger(section, prefix + "_State", defaults.state);
    placement.visible = ReadBool(section, prefix + "_Visible", defaults.visible);
    return placement;
}

// The ISO form, which WriteDateTime stores, is tried first; the regional reader takes what is
// left, and its failure gives an empty result.
std::optional<TDateTime> ParseDateTimeText(const std::string& text)
{
    if (const auto iso = ParseDateTimeISO(text))
        return iso;
    return ParseRegionalDateTime(text);
}

// ---------------------------------------------------------------------------
// Settings file location

std::string GetSettingsFileName() { return std::string(ProgramName) + ".ini"; }

std::string GetUserSettingsFolder() { return Utils::GetConfigHome() + "/" + ProgramName; }

// The user's folder wins when both places hold a settings file. When neither does, the user's
// folder is returned as the place where a new file is to be made.
std::string GetSettingsFolder()
{
    const std::string user = GetUserSettingsFolder();
    if (FileExists(Utils::CombinePath(user, GetSettingsFileName())))
        return user;
    const std::string program = Utils::GetProgramFolder();
    if (!program.empty() && FileExists(Utils::CombinePath(program, GetSettingsFileName())))
        return program;
    return user;
}

std::string GetDefaultSettingsPath() { return Utils::CombinePath(GetSettingsFolder(), GetSettingsFileName()); }

bool RelocateSettingsFile(bool toUserFolder)
{
    const std::string user = Utils::CombinePath(GetUserSettingsFolder(), GetSettingsFileName());
    const std::string program = Utils::CombinePath(Utils::GetProgramFolder(), GetSettingsFileName());
    return toUserFolder ? MoveSettingsFileChecked(program, user) : MoveSettingsFileChecked(user, program);
}

// Works in steps so that a refusal comes before anything is moved: prove that the folder can be
// written, set an existing destination aside, then move the source. If both the rename and the
// copy fail, the backup is renamed back.
bool MoveSettingsFileChecked(const std::string& source, const std::string& destination)
{
    std::error_code error;
    const std::string folder = Utils::GetDirectoryName(Utils::GetFullPath(destination));
    if (fs::exists(destination, error) && !fs::is_regular_file(destination, error))
        return false;
    // The nearest folder that exists now; the test takes away what it makes below it.
    fs::path existing = fs::path(folder);
    while (!existing.empty() && !fs::exists(existing, error) && existing != existing.parent_path())
        existing = existing.parent_path();

    // The write test runs on a file of its own, so an existing destination is never touched.
    bool writable = false;
    const std::string probe = Utils::CombinePath(folder, "." + GetSettingsFileName() + ".write-test");
    {
        // The inner scope matters: the destructor writes the probe once more, so test must be gone
        // before the probe is read back and removed, or it would create the file again. Its
        // constructor also makes any missing folders.
        IniSettings test(probe, false, IniSettings::DefaultMaxListLength);
        if (test.IsOk()) {
            test.WriteInteger("TEST", "test", 1);
            writable = test.UpdateFile();
        }
    }
    if (writable) {
        IniSettings check(probe, true, IniSettings::DefaultMaxListLength);
        writable = check.IsOk() && check.ReadInteger("TEST", "test", 0) == 1;
    }
    fs::remove(probe, error);
    if (!writable) {
        // Climbs from the target folder and removes those made by the test, stopping at the one
        // that existed before or at the first that is not empty.
        for (fs::path made = folder; made != existing && made.has_parent_path() && fs::is_directory(made, error) &&
                                     fs::is_empty(made, error);
             made = made.parent_path())
            fs::remove(made, error);
        return false;
    }

    // An existing destination is kept as the first free ".bak" name.
    std::string backup;
    if (fs::exists(destination, error)) {
        backup = destination + ".bak";
        // The names tried are ".bak", ".bak2", ".bak3" and so on, so an earlier backup is not
        // overwritten.
        for (int n = 2; fs::exists(backup, error); ++n)
            backup = destination + ".bak" + std::to_string(n);
        fs::rename(destination, backup, error);
        if (error)
            return false;
    }
    if (!fs::exists(source, error)) {
        // Nothing to move: an empty settings file marks the new place.
        IniSettings empty(destination, false, IniSettings::DefaultMaxListLength);
        return empty.IsOk();
    }
    fs::rename(source, destination, error);
    if (error) {
        // Across file systems a rename is refused: copy, then remove the source.
        error.clear();
        fs::copy_file(source, destination, error);
        if (error) {
            // A copy that broke off may have left part of a file, which has to go before the
            // backup can take its name back.
            fs::remove(destination, error);
            if (!backup.empty())
                fs::rename(backup, destination, error);
            return false;
        }
        // The destination is complete by now, so a source that cannot be removed does not change
        // the result.
        fs::remove(source, error);
    }
    return true;
}

}  // namespace App
