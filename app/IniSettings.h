#pragma once
// Typed access to one INI file held in memory: the settings, project,
// template and recent-codes files. Numbers are written and read with "."
// whatever the locale.

#include "app/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct WindowPlacement {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    int state = 0;
    bool visible = false;
};

class IniSettings {
public:
    static constexpr int DefaultMaxListLength = 100;
    // The sibling product's project files hold longer lists.
    static constexpr int LongMaxListLength = 2000;

    // An empty path opens the application settings file (GetDefaultSettingsPath).
    // Unless read-only, the file is written at once (so a missing file is
    // created and an unwritable one found now) and again on destruction.
    explicit IniSettings(const std::string& path = {}, bool readOnly = false,
                         int maxListLength = DefaultMaxListLength);
    virtual ~IniSettings();
    IniSettings(const IniSettings&) = delete;
    IniSettings& operator=(const IniSettings&) = delete;

    bool IsOk() const { return ok_; }
    // Why IsOk() is false: "cannot find drive " + root, or the failure's text.
    const std::string& GetErrorText() const { return errorText_; }
    const std::string& GetPath() const { return path_; }
    // Writes the whole file; a failure clears the ok flag and keeps the values in memory.
    bool UpdateFile();

    bool SectionExists(const std::string& section) const;
    // The key, or the first entry of a list under it (key + "_0").
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadKeys(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Values lose their edge blanks; a quoted text is stored between "<<" and
    // ">>" and keeps them. Line breaks survive (stored escaped).
    void WriteString(const std::string& section, const std::string& key, const std::string& text,
                     bool quoted = false);
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue,
                           bool quoted = false) const;
    // Takes the markers off only when both are there and the text is longer than 3 characters.
    std::string ReadStringUnquoted(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const;
    void WriteChar(const std::string& section, const std::string& key, char value);
    char ReadChar(const std::string& section, const std::string& key, char defaultValue) const;
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Decimal, or hexadecimal after "0x"; the default for anything else.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // "0x" and eight upper-case hexadecimal digits.
    void WriteHex(const std::string& section, const std::string& key, std::uint32_t value);
    std::uint32_t ReadHex(const std::string& section, const std::string& key, std::uint32_t defaultValue) const;
    void WriteColour(const std::string& section, const std::string& key, int colour);
    int ReadColour(const std::string& section, const std::string& key, int defaultColour) const;
    // Rounded half up to the given decimals, "." as separator: 1.5 with 6 gives "1.500000".
    void WriteFloat(const std::string& section, const std::string& key, double value, int decimals);
    // The default for a missing or empty value, 0.0 for a text that is not a number.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Any non-zero integer is true; a word gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // Written "yyyy-mm-dd hh:mm:ss.zzz"; the regional form of older files
    // ("05/02/2023 14:03:09", "05.02.2023") is still read.
    void WriteDateTime(const std::string& section, const std::string& key, TDateTime value);
    TDateTime ReadDateTime(const std::string& section, const std::string& key, TDateTime defaultValue) const;

    // Lists: the count under key + "_Count", entry i under key + "_" + i.
    // Reading without a count key tries the indexes below the maximum list
    // length; missing entries are skipped, so the result has no gaps.
    void WriteStringList(const std::string& section, const std::string& key, const std::vector<std::string>& values);
    std::vector<std::string> ReadStringList(const std::string& section, const std::string& key) const;
    void WriteIntegerList(const std::string& section, const std::string& key, const std::vector<int>& values);
    std::vector<int> ReadIntegerList(const std::string& section, const std::string& key) const;
    // n values under key + "_" + i, without a count key.
    void WriteBoolArray(const std::string& section, const std::string& key, const std::vector<bool>& values);
    std::vector<bool> ReadBoolArray(const std::string& section, const std::string& key, int count) const;
    // Deletes the entries below the larger of the stored count and the maximum
    // list length; the count key stays.
    void EraseList(const std::string& section, const std::string& key);
    static std::string GetCountKey(const std::string& key) { return key + "_Count"; }

    // Six entries: prefix + "_Top", "_Left", "_Height", "_Width", "_State", "_Visible".
    void WriteWindowPlacement(const std::string& section, const std::string& prefix,
                              const WindowPlacement& placement);
    WindowPlacement ReadWindowPlacement(const std::string& section, const std::string& prefix,
                                        const WindowPlacement& defaults) const;

private:
    class File;

    bool ReadRaw(const std::string& section, const std::string& key, std::string& value) const;
    std::vector<std::pair<int, std::string>> ReadIndexedEntries(const std::string& section, const std::string& key,
                                                                int count) const;

    std::string path_;
    std::unique_ptr<File> file_;
    bool ok_ = true;
    bool readOnly_ = false;
    std::string errorText_;
    int maxListLength_ = DefaultMaxListLength;
};

// A date-time text in a form ReadDateTime reads: "yyyy-mm-dd[ hh:mm[:ss[.zzz]]]",
// else the regional day-first forms of older files ("05/02/2023 14:03:09",
// "05.02.2023"); empty for anything else.
std::optional<TDateTime> ParseDateTimeText(const std::string& text);

// "korvatel.ini".
std::string GetSettingsFileName();
// $XDG_CONFIG_HOME/korvatel (else ~/.config/korvatel).
std::string GetUserSettingsFolder();
// The per-user folder, unless only the program folder holds a settings file
// (a portable installation).
std::string GetSettingsFolder();
std::string GetDefaultSettingsPath();
// Moves the settings file between the program folder and the per-user folder.
bool RelocateSettingsFile(bool toUserFolder);
// Tests the destination folder with a temporary file, then moves the source
// there. An existing destination file is kept as a numbered ".bak" copy, never
// deleted. False, with both folders as they were, when the destination cannot
// be written or the move fails.
bool MoveSettingsFileChecked(const std::string& source, const std::string& destination);

}  // namespace App
