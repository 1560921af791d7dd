#include "domain/project/model/KorvatelProjectManager.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Domain {

namespace {

const char* const VersionSection = "VERSION";
const char* const MultiuserSection = "MULTIUSER";
const char* const GeneralSection = "GENERAL";
const char* const PlotLayerSection = "PLOT_LAYER";

// Paths stored by the Windows program use "\"; they are data, used only as file names.
std::string ReadPath(const App::IniSettings& ini, const std::string& section, const std::string& key,
                     const std::string& defaultValue)
{
    return Utils::ToForwardSlashes(ini.ReadString(section, key, defaultValue));
}

// A blank is written quoted: the INI strips an unquoted one, and the reader would
// turn the empty value into the default ('R' for the receiver code). A present
// empty value, as older files stored a blank, reads as a blank.
void WriteCode(App::IniSettings& ini, const std::string& section, const std::string& key, char value)
{
    if (value == ' ')
        ini.WriteString(section, key, " ", true);
    else
        ini.WriteChar(section, key, value);
}

char ReadCode(const App::IniSettings& ini, const std::string& section, const std::string& key, char defaultValue)
{
    if (!ini.ValueExists(section, key))
        return defaultValue;
    const std::string text = ini.ReadString(section, key, std::string(1, defaultValue), true);
    return text.empty() ? ' ' : text.front();
}

// Number of receivers of a streamer of the given length; 0 when the interval
// cannot divide (older files may hold an rx_interval of 0).
int ReceiversOfLength(double length, double interval)
{
    if (!(interval > 0.0) || !std::isfinite(length) || !std::isfinite(interval))
        return 0;
    const double count = std::trunc(length / interval);
    if (!std::isfinite(count) || count <= 0.0)
        return 0;
    if (count >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(count);
}

// The values of the section being read that are not what their keys hold: a
// number key with text, a list count beyond its range. Each is read as its
// default, never as 0 or as its leading digits, and noted for the project check.
thread_local std::vector<std::string>* unreadableValues = nullptr;

class UnreadableValuesScope {
public:
    explicit UnreadableValuesScope(std::vector<std::string>& values) : previous(unreadableValues)
    {
        values.clear();
        unreadableValues = &values;
    }
    ~UnreadableValuesScope() { unreadableValues = previous; }
    UnreadableValuesScope(const UnreadableValuesScope&) = delete;
    UnreadableValuesScope& operator=(const UnreadableValuesScope&) = delete;

private:
    std::vector<std::string>* previous;
};

void NoteUnreadable(const std::string& text)
{
    if (unreadableValues)
        unreadableValues->push_back(text);
}

// The survey type of the version whose section is being read: a key another
// survey type uses is left as it is, whatever it holds, and its text is noted
// for no check. Out of range (-1 outside a section, and in the General section
// that gives it): every key counts.
thread_local int surveyTypeRead = -1;

class SurveyTypeReadScope {
public:
    explicit SurveyTypeReadScope(int surveyType) : previous(surveyTypeRead) { surveyTypeRead = surveyType; }
    ~SurveyTypeReadScope() { surveyTypeRead = previous; }
    SurveyTypeReadScope(const SurveyTypeReadScope&) = delete;
    SurveyTypeReadScope& operator=(const SurveyTypeReadScope&) = delete;

private:
    int previous;
};

// No value of a key another survey type uses is noted while it is read.
class UnusedKeyScope {
public:
    explicit UnusedKeyScope(bool unused) : previous(unreadableValues)
    {
        if (unused)
            unreadableValues = nullptr;
    }
    ~UnusedKeyScope() { unreadableValues = previous; }
    UnusedKeyScope(const UnusedKeyScope&) = delete;
    UnusedKeyScope& operator=(const UnusedKeyScope&) = delete;

private:
    std::vector<std::string>* previous;
};

// Decimal digits with an optional sign: a whole number, whatever its size.
bool IsWholeNumberText(std::string_view given)
{
    const std::string trimmed = Utils::Trim(given);
    std::string_view text = trimmed;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsFloatText(const std::string& text)
{
    return !std::isnan(Utils::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN()));
}

// A number key whose text IniSettings would read as its default or as 0. A
// whole number beyond an integer key's type is told as out of range, with the
// key's choices or range when it has them; a fraction for a whole number as
// not a whole number.
void CheckNumberText(const App::IniSettings& ini, const std::string& s, const std::string& key, bool integer,
                     const ProjectKeys::Limits& limits = {})
{
    if (!unreadableValues)
        return;
    const std::string text = ini.ReadString(s, key, "");
    if (text.empty())
        return;
    const bool number =
        integer ? Utils::StrToIntDef(text, 0) != 0 || Utils::StrToIntDef(text, 1) != 1 : IsFloatText(text);
    if (number)
        return;
    if (integer && !IsWholeNumberText(text) && IsFloatText(text))
        NoteUnreadable(key + " \"" + text + "\" is not a whole number");
    else if (!integer || !IsWholeNumberText(text))
        NoteUnreadable(key + " \"" + text + "\" is not a number");
    else if (limits.kind == ProjectKeys::LimitKind::OneOf)
        NoteUnreadable(key + " " + Utils::Trim(text) + " is out of range, not one of its choices: " +
                       ProjectKeys::LimitsRange(limits));
    else if (limits.kind == ProjectKeys::LimitKind::Within)
        NoteUnreadable(key + " " + Utils::Trim(text) + " is out of range: a whole number from " +
                       ProjectKeys::LimitsRange(limits));
    else
        NoteUnreadable(key + " " + Utils::Trim(text) + " is out of range: a whole number from " +
                       std::to_string(std::numeric_limits<int>::min()) + " to " +
                       std::to_string(std::numeric_limits<int>::max()));
}

// A whole number written with decimals ("5.000000"): a fraction is cut to its
// whole part, as the window takes whole degrees, and the check holds the whole
// number to the key's range. A number outside the range that the cut brings
// into it (180.9 and -0.9 of 0 to 180) is noted as written. A text, or a
// number no whole number of the key holds, is read as the default and noted.
int ReadWholeFloat(const App::IniSettings& ini, const std::string& s, const std::string& key, int defaultValue,
                   const ProjectKeys::Limits& limits)
{
    CheckNumberText(ini, s, key, false);
    const std::string text = ini.ReadString(s, key, "");
    if (text.empty() || !IsFloatText(text))
        return defaultValue;
    const double value = ini.ReadFloat(s, key, defaultValue);
    const double whole = std::trunc(value);
    if (std::isfinite(whole) && whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) {
        const std::string written = ProjectKeys::LimitsFault(key.c_str(), "", value, limits);
        if (!written.empty() && ProjectKeys::LimitsFault(key.c_str(), "", whole, limits).empty())
            NoteUnreadable(written);
        return static_cast<int>(whole);
    }
    if (!std::isnan(value))
        NoteUnreadable(ProjectKeys::LimitsFault(key.c_str(), "", value, limits));
    return defaultValue;
}

// An on/off key holds 0 or 1; IniSettings reads any other number as on and a
// text as the default.
void CheckOnOffText(const App::IniSettings& ini, const std::string& s, const std::string& key)
{
    if (!unreadableValues)
        return;
    const std::string text = ini.ReadString(s, key, "");
    if (text.empty())
        return;
    const std::optional<int> read = Utils::ParseInteger(text);
    if (read && (*read == 0 || *read == 1))
        return;
    const ProjectKeys::Limits onOff{ProjectKeys::LimitKind::OneOf, 0.0, 0.0, "", ProjectKeys::OnOffChoices()};
    NoteUnreadable(key + " \"" + text + "\" is not one of its choices: " + ProjectKeys::LimitsRange(onOff));
}

// The element count of a record list, a whole number from 0 to maximum; any
// other text is noted, and so is a count above the elements the section holds
// (numbered from 0 on, each present when present(index) finds one of its
// keys). A count that the section cannot hold (each element has at least one
// key) comes from a damaged file; it is cut to the number of keys, so that it
// cannot exhaust memory.
int ReadCount(const App::IniSettings& ini, const std::string& section, const std::string& key, int maximum,
              const std::function<bool(int)>& present)
{
    const std::string text = ini.ReadString(section, key, "");
    const std::optional<int> read = Utils::ParseInteger(text);
    const int keys = static_cast<int>(ini.ReadKeys(section).size());
    if (!text.empty() && (!read || *read < 0 || *read > maximum)) {
        NoteUnreadable(key + " \"" + text + "\" is not a whole number from 0 to " + std::to_string(maximum));
    } else if (read) {
        // Fewer elements than counted: the count's last ones would be made of
        // defaults. More are left over from a longer list, as a list that
        // shrank leaves them: the count holds.
        int found = 0;
        while (found < *read && found < keys && present(found))
            ++found;
        if (found < *read)
            NoteUnreadable(key + " " + std::to_string(*read) + " does not match the " + std::to_string(found) +
                           (found == 1 ? " entry" : " entries") + " present");
    }
    const int count = read.value_or(0);
    if (count <= 0)
        return 0;
    return std::min(count, keys);
}

// ---------------------------------------------------------------------------
// One reader and one writer serve the key lists of every section.

using ProjectKeys::KeyKind;

template <class T>
void ReadValue(const App::IniSettings& ini, const std::string& s, const std::string& key, KeyKind kind, T& value,
               const T& defaultValue, const ProjectKeys::Limits& limits = {})
{
    if constexpr (std::is_same_v<T, int>) {
        if (kind == KeyKind::WholeFloat) {
            value = ReadWholeFloat(ini, s, key, defaultValue, limits);
            return;
        }
        CheckNumberText(ini, s, key, true, limits);
        value = ini.ReadInteger(s, key, defaultValue);
    } else if constexpr (std::is_same_v<T, double>) {
        if (kind != KeyKind::Date)
            CheckNumberText(ini, s, key, false);
        value = kind == KeyKind::Date ? ini.ReadDateTime(s, key, defaultValue) : ini.ReadFloat(s, key, defaultValue);
    }
    else if constexpr (std::is_same_v<T, bool>) {
        CheckOnOffText(ini, s, key);
        value = ini.ReadBool(s, key, defaultValue);
    } else if constexpr (std::is_same_v<T, char>)
        value = ReadCode(ini, s, key, defaultValue);
    else if constexpr (std::is_same_v<T, std::string>)
        value = kind == KeyKind::Path ? ReadPath(ini, s, key, defaultValue) : ini.ReadString(s, key, defaultValue);
    // An absent list reads as empty, whatever the record's default.
    else if constexpr (std::is_same_v<T, std::vector<int>>)
        value = ini.ReadIntegerList(s, key);
    else
        value = ini.ReadStringList(s, key);
}

template <class T>
void WriteValue(App::IniSettings& ini, const std::string& s, const std::string& key, KeyKind kind, int decimals,
                const T& value)
{
    if constexpr (std::is_same_v<T, int>) {
        if (kind == KeyKind::WholeFloat)
            ini.WriteFloat(s, key, value, decimals);
        else
            ini.WriteInteger(s, key, value);
    } else if constexpr (std::is_same_v<T, double>) {
        if (kind == KeyKind::Date)
            ini.WriteDateTime(s, key, value);
        else
            ini.WriteFloat(s, key, value, decimals);
    } else if constexpr (std::is_same_v<T, bool>)
        ini.WriteBool(s, key, value);
    else if constexpr (std::is_same_v<T, char>)
        WriteCode(ini, s, key, value);
    else if constexpr (std::is_same_v<T, std::string>)
        ini.WriteString(s, key, value);
    else if constexpr (std::is_same_v<T, std::vector<int>>)
        ini.WriteIntegerList(s, key, value);
    else
        ini.WriteStringList(s, key, value);
}

// The keys of a single record; an element of a record list has its index in its keys.
constexpr int NoIndex = -1;

std::string KeyName(const char* key, int index)
{
    return index == NoIndex ? std::string(key) : KorvatelProjectManager::GetIndexedKey(key, index);
}

// A key absent from the file takes the value in defaults.
template <class Record>
void ReadKeys(const App::IniSettings& ini, const std::string& s, ProjectKeys::Keys<Record> keys, Record& record,
              const Record& defaults, int index = NoIndex)
{
    for (const ProjectKeys::Key<Record>& k : keys) {
        const UnusedKeyScope unused(!ProjectKeys::UsedBy(k.surveyTypes, surveyTypeRead));
        std::visit(
            [&](auto field) {
                ReadValue(ini, s, KeyName(k.key, index), k.kind, record.*field, defaults.*field, k.limits);
            },
            k.field);
    }
}

// A value within its key's range as written to the key's decimals: one that
// rounds outside the range (pi/2 to ten decimals is 1.5707963268, above pi/2),
// or a positive one that rounds to 0, is written one step of the last decimal
// inside it, so that the file reads back as a value the check accepts.
double WrittenWithinLimits(double value, int decimals, const ProjectKeys::Limits& limits)
{
    if (limits.kind == ProjectKeys::LimitKind::None || limits.kind == ProjectKeys::LimitKind::OneOf ||
        !ProjectKeys::LimitsFault("", "", value, limits).empty())
        return value;
    const double rounded = Utils::RoundTo(value, decimals);
    // A positive value of a key whose 0 the page refuses stays positive.
    const bool positiveLost = limits.kind == ProjectKeys::LimitKind::PositiveWithin && value > 0.0 && rounded <= 0.0;
    if (ProjectKeys::LimitsFault("", "", rounded, limits).empty() && !positiveLost)
        return value;
    const double scale = std::pow(10.0, decimals);
    return rounded > value ? std::floor(value * scale) / scale : std::ceil(value * scale) / scale;
}

template <class Record>
void WriteKeys(App::IniSettings& ini, const std::string& s, ProjectKeys::Keys<Record> keys, const Record& record,
               int index = NoIndex)
{
    for (const ProjectKeys::Key<Record>& k : keys)
        std::visit(
            [&](auto field) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*field)>, double>) {
                    if (k.kind == KeyKind::Float) {
                        WriteValue(ini, s, KeyName(k.key, index), k.kind, k.decimals,
                                   WrittenWithinLimits(record.*field, k.decimals, k.limits));
                        return;
                    }
                }
                WriteValue(ini, s, KeyName(k.key, index), k.kind, k.decimals, record.*field);
            },
            k.field);
}

// The element count is written before the elements.
template <class Record>
std::vector<Record> ReadRecordList(const App::IniSettings& ini, const std::string& s, const std::string& countKey,
                                   ProjectKeys::Keys<Record> keys, int maximum = ProjectKeys::MaxListCount)
{
    std::vector<Record> records;
    const Record defaults;
    const auto present = [&](int index) {
        return std::ranges::any_of(keys, [&](const ProjectKeys::Key<Record>& k) {
            return ini.ValueExists(s, KeyName(k.key, index));
        });
    };
    const int count = ReadCount(ini, s, countKey, maximum, present);
    for (int i = 0; i < count; ++i) {
        Record record;
        ReadKeys(ini, s, keys, record, defaults, i);
        records.push_back(std::move(record));
    }
    return records;
}

template <class Record>
void WriteRecordList(App::IniSettings& ini, const std::string& s, const std::string& countKey,
                     ProjectKeys::Keys<Record> keys, const std::vector<Record>& records)
{
    const int count = static_cast<int>(records.size());
    ini.WriteInteger(s, countKey, count);
    for (int i = 0; i < count; ++i)
        WriteKeys(ini, s, keys, records[static_cast<std::size_t>(i)], i);
}

void ReadMap(const App::IniSettings& ini, const std::string& s, MapParms& m)
{
    const MapParms d;
    // An absent layer entry is off, whatever the record's default.
    for (int i = 0; i < MapParms::LayerCount; ++i)
        CheckOnOffText(ini, s, KorvatelProjectManager::GetIndexedKey("layer", i));
    const std::vector<bool> layers = ini.ReadBoolArray(s, "layer", MapParms::LayerCount);
    for (std::size_t i = 0; i < m.layer.size(); ++i)
        m.layer[i] = i < layers.size() && layers[i];
    ReadKeys(ini, s, ProjectKeys::Map(), m, d);
    ReadKeys(ini, s, ProjectKeys::CoastlineLimits(), m.coastline_limits, d.coastline_limits);
    ReadKeys(ini, s, ProjectKeys::CoastlineBorder(), m, d);
}

void WriteMap(App::IniSettings& ini, const std::string& s, const MapParms& m)
{
    ini.WriteBoolArray(s, "layer", std::vector<bool>(m.layer.begin(), m.layer.end()));
    WriteKeys(ini, s, ProjectKeys::Map(), m);
    WriteKeys(ini, s, ProjectKeys::CoastlineLimits(), m.coastline_limits);
    WriteKeys(ini, s, ProjectKeys::CoastlineBorder(), m);
}

// The keys and values of sections, kept to put back what a failed save erased,
// so that the file written later on closing still matches the project in memory.
struct SectionSnapshot {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

std::vector<SectionSnapshot> TakeSnapshot(const App::IniSettings& ini, const std::vector<std::string>& names)
{
    std::vector<SectionSnapshot> snapshot;
    for (const std::string& name : names) {
        if (!ini.SectionExists(name))
            continue;
        SectionSnapshot section{name, {}};
        for (const std::string& key : ini.ReadKeys(name))
            section.entries.emplace_back(key, ini.ReadString(name, key, {}));
        snapshot.push_back(std::move(section));
    }
    return snapshot;
}

void RestoreSnapshot(App::IniSettings& ini, const std::vector<SectionSnapshot>& snapshot)
{
    for (const SectionSnapshot& section : snapshot) {
        ini.EraseSection(section.name);
        for (const auto& [key, value] : section.entries)
            ini.WriteString(section.name, key, value);
    }
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

// The section's name in version 1 ("BINNING_GRID").
std::string FirstVersionSectionName(ProjectSection section)
{
    return Utils::ReplaceAll(Utils::UpperCase(GetProjectSectionName(section)), " ", "_");
}

}  // namespace

std::string KorvatelProjectManager::GetSectionName(ProjectSection section) const
{
    std::string name = FirstVersionSectionName(section);
    if (version_ > 1)
        name = Utils::IntToStr(version_) + "_" + name;
    return name;
}

std::string KorvatelProjectManager::GetIndexedKey(const std::string& key, int index)
{
    return key + "_" + Utils::IntToStr(index);
}

bool KorvatelProjectManager::ReportOpenFailure(const App::IniSettings& ini)
{
    if (ini.IsOk())
        return false;
    AddError("could not save the project file " + ini.GetPath() + ": " + ini.GetErrorText());
    return true;
}

bool KorvatelProjectManager::Commit(App::IniSettings& ini)
{
    if (ini.UpdateFile())
        return true;
    AddError("could not save the project file " + ini.GetPath() + ": " + ini.GetErrorText());
    return false;
}

bool KorvatelProjectManager::ReadProject(const std::string& path, KorvatelProject& project)
{
    project.path = path;
    App::IniSettings ini(path, true, App::IniSettings::DefaultMaxListLength);
    if (!ini.IsOk()) {
        AddError("could not read the project file " + path + ": " + ini.GetErrorText());
        return false;
    }
    // An empty file, or any other settings file, was once read as a default project.
    if (std::filesystem::exists(path) && !HoldsProjectSection(ini)) {
        AddError("Not a Korvatel project file: " + path);
        return false;
    }
    ReadFromIni(ini, project);
    return true;
}

bool KorvatelProjectManager::HoldsProjectSection(const App::IniSettings& ini)
{
    std::vector<std::string> names = {VersionSection, MultiuserSection};
    for (ProjectSection section : GetAllProjectSections())
        names.push_back(FirstVersionSectionName(section));
    for (const std::string& section : ini.ReadSections()) {
        // A later version's sections carry its number: "2_GEODETIC".
        const std::size_t digits = section.find_first_not_of("0123456789");
        const std::string name =
            digits > 0 && digits != std::string::npos && section[digits] == '_' ? section.substr(digits + 1) : section;
        if (std::find(names.begin(), names.end(), Utils::UpperCase(name)) != names.end())
            return true;
    }
    return false;
}

void KorvatelProjectManager::ReadFromIni(const App::IniSettings& ini, KorvatelProject& project)
{
    const KorvatelProject defaults;
    project.unreadable_project_values.clear();
    const auto readProjectKeys = [&](const char* section, const char* label, ProjectKeys::Keys<KorvatelProject> keys) {
        std::vector<std::string> noted;
        {
            const UnreadableValuesScope unreadable(noted);
            ReadKeys(ini, section, keys, project, defaults);
        }
        for (const std::string& text : noted)
            project.unreadable_project_values.push_back(std::string(label) + ": " + text);
    };
    readProjectKeys(VersionSection, "Version", ProjectKeys::Version());
    SetVersion(project.current_version);
    readProjectKeys(MultiuserSection, "Multiuser", ProjectKeys::Multiuser());
    readProjectKeys(GeneralSection, "General", ProjectKeys::ProjectGeneral());
    // General first: the Vessel reader needs the survey type and the 4D flag,
    // and the other sections which of their keys the survey type uses.
    for (ProjectSection section : GetAllProjectSections())
        ReadSection(ini, project, section);
    ReadPlotLayerSection(ini, project);
}

bool KorvatelProjectManager::WriteProject(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    WriteToIni(ini, project);
    return Commit(ini);
}

void KorvatelProjectManager::WriteToIni(App::IniSettings& ini, const KorvatelProject& project)
{
    SetVersion(project.current_version);
    WriteKeys(ini, VersionSection, ProjectKeys::Version(), project);
    WriteVersionDateKeys(ini, project);
    WriteKeys(ini, MultiuserSection, ProjectKeys::Multiuser(), project);
    WriteKeys(ini, GeneralSection, ProjectKeys::ProjectGeneral(), project);
    for (ProjectSection section : GetAllProjectSections())
        WriteSection(ini, project, section);
    WritePlotLayerSection(ini, project);
}

void KorvatelProjectManager::WriteVersionSections(App::IniSettings& ini, const KorvatelProject& project)
{
    SetVersion(project.current_version);
    WriteVersionDateKeys(ini, project);
    for (ProjectSection section : GetAllProjectSections())
        WriteSection(ini, project, section);
}

bool KorvatelProjectManager::WriteProjectVersions(const KorvatelProject& project,
                                                  const std::vector<KorvatelProject>& otherVersions)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    for (const std::string& section : ini.ReadSections())
        ini.EraseSection(section);
    WriteToIni(ini, project);
    for (const KorvatelProject& version : otherVersions)
        if (version.current_version != project.current_version)
            WriteVersionSections(ini, version);
    const bool written = Commit(ini);
    SetVersion(project.current_version);
    return written;
}

bool KorvatelProjectManager::ReadProjectVersions(const std::string& path, std::vector<KorvatelProject>& versions)
{
    KorvatelProject project;
    if (!ReadProject(path, project))
        return false;
    const App::IniSettings ini(path, true, App::IniSettings::DefaultMaxListLength);
    versions.clear();
    for (int version : ScanVersions(ini, project)) {
        KorvatelProject ofVersion = project;
        ofVersion.current_version = version;
        ofVersion.unreadable_values.clear();
        SetVersion(version);
        for (ProjectSection section : GetAllProjectSections())
            ReadSection(ini, ofVersion, section);
        versions.push_back(std::move(ofVersion));
    }
    SetVersion(project.current_version);
    return true;
}

void KorvatelProjectManager::ReadSection(const App::IniSettings& ini, KorvatelProject& project,
                                         ProjectSection section)
{
    const std::string s = GetSectionName(section);
    const UnreadableValuesScope unreadable(project.unreadable_values[section]);
    // General is read first: the others hold to that version's survey type, also
    // where it is not the current version's (korvatel --run --version, a version
    // opened in memory, each version of Save As).
    const SurveyTypeReadScope surveyType(section == ProjectSection::General ? -1 : project.general.survey_type);
    switch (section) {
    case ProjectSection::General: {
        const KorvatelProject newProject;
        ReadKeys(ini, s, ProjectKeys::VersionStamp(), project, newProject);
        ReadKeys(ini, s, ProjectKeys::General(), project.general, GeneralParms());
        ReadKeys(ini, s, ProjectKeys::VersionDates(), project, newProject);
        break;
    }
    case ProjectSection::Geodetic: ReadKeys(ini, s, ProjectKeys::Geodetic(), project.geodetic, GeodeticParms()); break;
    case ProjectSection::BinningGrid: ReadKeys(ini, s, ProjectKeys::BinGrid(), project.bin_grid, BinGridParms()); break;
    case ProjectSection::Vessel:
        ReadKeys(ini, s, ProjectKeys::Vessel(), project.vessel, VesselParms());
        project.vessel.sources = ReadSourceDefinitions(ini, s);
        ReadStreamerDefinitions(ini, s, project, project.vessel);
        break;
    case ProjectSection::Geometry:
        ReadExdatParms(ini, s, "polyfile_parms", project.geometry.polyfile_parms);
        ReadExdatParms(ini, s, "linefile_parms", project.geometry.linefile_parms);
        project.geometry.excl_polyfile_parms = ReadExclusionPolygonFiles(ini, s);
        ReadKeys(ini, s, ProjectKeys::Geometry(), project.geometry, GeometryParms());
        break;
    case ProjectSection::OBN:
        ReadExdatParms(ini, s, "nodefile_parms", project.obn.nodefile_parms);
        ReadKeys(ini, s, ProjectKeys::OBN(), project.obn, OBNParms());
        break;
    case ProjectSection::ShotPoints:
        // Without it a run would number every line from the defaults (SP 0
        // on) without a word: refused by the check, as a project without its
        // geodetic or vessel section is.
        if (!ini.SectionExists(s))
            NoteUnreadable("the project file has no section [" + s + "]");
        ReadKeys(ini, s, ProjectKeys::ShotPoints(), project.shot_points, ShotPointParms());
        break;
    case ProjectSection::SurveyOffset:
        ReadKeys(ini, s, ProjectKeys::SurveyOffset(), project.survey_offset, SurveyOffsetParms());
        break;
    case ProjectSection::LineName: ReadKeys(ini, s, ProjectKeys::LineName(), project.line_name, LineNameParms()); break;
    case ProjectSection::PxHeader: {
        // An absent date is unset (0), not the day of reading: reading the same
        // file on two days must give the same project.
        InfoHeader defaults;
        defaults.start_date = 0.0;
        defaults.issue_date = 0.0;
        ReadKeys<InfoHeader>(ini, s, ProjectKeys::PxHeader(), project.info, defaults);
        project.info.header_client_comment = ini.ReadStringList(s, "header_client_comment");
        break;
    }
    case ProjectSection::GeneralInfo: project.info.general_info = ReadGeneralInfoList(ini, s); break;
    case ProjectSection::Import: project.graphics.graphics_files = ReadGraphicsFiles(ini, s); break;
    case ProjectSection::Output: ReadKeys(ini, s, ProjectKeys::Output(), project.output, OutputParms()); break;
    case ProjectSection::Map: ReadMap(ini, s, project.map); break;
    }
}

void KorvatelProjectManager::WriteSection(App::IniSettings& ini, const KorvatelProject& project,
                                          ProjectSection section)
{
    const std::string s = GetSectionName(section);
    switch (section) {
    case ProjectSection::General:
        WriteKeys(ini, s, ProjectKeys::VersionStamp(), project);
        WriteKeys(ini, s, ProjectKeys::General(), project.general);
        break;
    case ProjectSection::Geodetic: WriteKeys(ini, s, ProjectKeys::Geodetic(), project.geodetic); break;
    case ProjectSection::BinningGrid: WriteKeys(ini, s, ProjectKeys::BinGrid(), project.bin_grid); break;
    case ProjectSection::Vessel:
        WriteSourceDefinitions(ini, s, project.vessel.sources);
        WriteStreamerDefinitions(ini, s, project.vessel);
        WriteKeys(ini, s, ProjectKeys::Vessel(), project.vessel);
        break;
    case ProjectSection::Geometry:
        WriteExdatParms(ini, s, "polyfile_parms", project.geometry.polyfile_parms);
        WriteExdatParms(ini, s, "linefile_parms", project.geometry.linefile_parms);
        WriteExclusionPolygonFiles(ini, s, project.geometry.excl_polyfile_parms);
        WriteKeys(ini, s, ProjectKeys::Geometry(), project.geometry);
        break;
    case ProjectSection::OBN:
        WriteExdatParms(ini, s, "nodefile_parms", project.obn.nodefile_parms);
        WriteKeys(ini, s, ProjectKeys::OBN(), project.obn);
        break;
    case ProjectSection::ShotPoints: WriteKeys(ini, s, ProjectKeys::ShotPoints(), project.shot_points); break;
    case ProjectSection::SurveyOffset: WriteKeys(ini, s, ProjectKeys::SurveyOffset(), project.survey_offset); break;
    case ProjectSection::LineName: WriteKeys(ini, s, ProjectKeys::LineName(), project.line_name); break;
    case ProjectSection::PxHeader:
        WriteKeys<InfoHeader>(ini, s, ProjectKeys::PxHeader(), project.info);
        ini.WriteStringList(s, "header_client_comment", project.info.header_client_comment);
        break;
    case ProjectSection::GeneralInfo: WriteGeneralInfoList(ini, s, project.info.general_info); break;
    case ProjectSection::Import: WriteGraphicsFiles(ini, s, project.graphics.graphics_files); break;
    case ProjectSection::Output: WriteKeys(ini, s, ProjectKeys::Output(), project.output); break;
    case ProjectSection::Map: WriteMap(ini, s, project.map); break;
    }
}

void KorvatelProjectManager::ReadPlotLayerSection(const App::IniSettings& ini, KorvatelProject& project)
{
    ReadKeys(ini, PlotLayerSection, ProjectKeys::PlotLayers(), project.plot_layers, PlotLayerFlags());
}

void KorvatelProjectManager::WritePlotLayerSection(App::IniSettings& ini, const KorvatelProject& project)
{
    WriteKeys(ini, PlotLayerSection, ProjectKeys::PlotLayers(), project.plot_layers);
}

bool KorvatelProjectManager::WritePlotLayers(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    WritePlotLayerSection(ini, project);
    return Commit(ini);
}

void KorvatelProjectManager::WriteVersionDateKeys(App::IniSettings& ini, const KorvatelProject& project)
{
    WriteKeys(ini, GetSectionName(ProjectSection::General), ProjectKeys::VersionDates(), project);
}

bool KorvatelProjectManager::WriteVersionDates(const KorvatelProject& project)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    SetVersion(project.current_version);
    WriteVersionDateKeys(ini, project);
    return Commit(ini);
}

// ---------------------------------------------------------------------------
// Versions

std::vector<int> KorvatelProjectManager::ScanVersions(const App::IniSettings& ini, const KorvatelProject& project)
{
    // The list comes from the "<n>_GENERAL" sections the file really holds, so the
    // work never grows with max_version, a number read from the file.
    SetVersion(1);
    const std::string suffix = "_" + GetSectionName(ProjectSection::General);
    std::vector<int> versions;
    for (const std::string& section : ini.ReadSections()) {
        if (section.size() <= suffix.size() || !Utils::SameText(section.substr(section.size() - suffix.size()), suffix))
            continue;
        const std::string number = section.substr(0, section.size() - suffix.size());
        if (number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int n = Utils::StrToIntDef(number, 0);
        if (n >= 2 && n <= project.max_version)
            versions.push_back(n);
    }
    std::sort(versions.begin(), versions.end(), std::greater<int>());
    versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
    versions.push_back(1);
    return versions;
}

std::vector<int> KorvatelProjectManager::GetVersionList(const KorvatelProject& project)
{
    const App::IniSettings ini(project.path, true, App::IniSettings::DefaultMaxListLength);
    return ScanVersions(ini, project);
}

bool KorvatelProjectManager::SetCurrentVersion(KorvatelProject& project, int version)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    // Only a version the file lists: any other would open a project of defaults
    // that, once saved, lies outside the version list.
    KorvatelProject listed;
    listed.max_version = ini.ReadInteger(VersionSection, "max_version", listed.max_version);
    const std::vector<int> versions = ScanVersions(ini, listed);
    if (std::find(versions.begin(), versions.end(), version) == versions.end()) {
        AddError("there is no version " + Utils::IntToStr(version));
        SetVersion(project.current_version);
        return false;
    }
    const std::vector<SectionSnapshot> before = TakeSnapshot(ini, {VersionSection});
    ini.WriteInteger(VersionSection, "current_version", version);
    KorvatelProject switched = project;
    ReadFromIni(ini, switched);
    if (!Commit(ini)) {
        RestoreSnapshot(ini, before);
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(switched);
    return true;
}

bool KorvatelProjectManager::CreateNewVersion(KorvatelProject& project)
{
    if (project.max_version >= std::numeric_limits<int>::max()) {
        AddError("there can be no version after " + Utils::IntToStr(project.max_version));
        return false;
    }
    KorvatelProject created = project;
    created.max_version = project.max_version + 1;
    created.current_version = created.max_version;
    if (!WriteProject(created)) {
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(created);
    return true;
}

bool KorvatelProjectManager::DeleteVersion(KorvatelProject& project, int version)
{
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    // The file's own version numbers decide, not those of the project in memory.
    KorvatelProject saved = project;
    ReadFromIni(ini, saved);
    const std::vector<int> versions = ScanVersions(ini, saved);
    if (versions.size() < 2)
        return true;
    // Version 0 or a missing version would address the sections of version 1.
    if (std::find(versions.begin(), versions.end(), version) == versions.end()) {
        AddError("there is no version " + Utils::IntToStr(version));
        SetVersion(project.current_version);
        return false;
    }

    SetVersion(version);
    std::vector<std::string> erased{VersionSection};
    for (ProjectSection section : GetAllProjectSections())
        erased.push_back(GetSectionName(section));
    const std::vector<SectionSnapshot> before = TakeSnapshot(ini, erased);
    for (std::size_t i = 1; i < erased.size(); ++i)
        ini.EraseSection(erased[i]);

    const int highest = ScanVersions(ini, saved).front();
    const int current = saved.current_version == version ? highest : saved.current_version;
    const int final = saved.final_version == version ? highest : saved.final_version;
    ini.WriteInteger(VersionSection, "current_version", current);
    ini.WriteInteger(VersionSection, "max_version", highest);
    ini.WriteInteger(VersionSection, "final_version", final);
    KorvatelProject remaining = project;
    ReadFromIni(ini, remaining);
    if (!Commit(ini)) {
        RestoreSnapshot(ini, before);
        SetVersion(project.current_version);
        return false;
    }
    project = std::move(remaining);
    return true;
}

// ---------------------------------------------------------------------------
// External-data blocks and record lists

void KorvatelProjectManager::ReadExdatParms(const App::IniSettings& ini, const std::string& section,
                                            const std::string& prefix, ExdatParms& parms) const
{
    parms.format = ini.ReadString(section, prefix + "_format", "", true);
    parms.data_file_path = ReadPath(ini, section, prefix + "_data_file_path", "");
    // Their texts held to what they take, as the keys of the key table are.
    CheckOnOffText(ini, section, prefix + "_delimited");
    parms.delimited = ini.ReadBool(section, prefix + "_delimited", false);
    parms.delimiter = ini.ReadString(section, prefix + "_delimiter", "", true);
    CheckNumberText(ini, section, prefix + "_start_record", true);
    parms.start_record = ini.ReadInteger(section, prefix + "_start_record", 1);
    // Each block keeps its own attribute names; older files hold one shared,
    // unprefixed set per section, which is still read when the block has none.
    const auto readField = [&](const std::string& key) {
        const std::string own = prefix + "_" + key;
        if (ini.ValueExists(section, own))
            return ini.ReadString(section, own, " ", true);
        return ini.ReadString(section, key, " ", true);
    };
    parms.shpdb_line_name_field = readField("shpdb_line_name_field");
    parms.shpdb_fsp_field = readField("shpdb_fsp_field");
    parms.shpdb_lsp_field = readField("shpdb_lsp_field");
}

void KorvatelProjectManager::WriteExdatParms(App::IniSettings& ini, const std::string& section,
                                             const std::string& prefix, const ExdatParms& parms) const
{
    ini.WriteString(section, prefix + "_format", parms.format, true);
    ini.WriteString(section, prefix + "_data_file_path", parms.data_file_path);
    ini.WriteBool(section, prefix + "_delimited", parms.delimited);
    ini.WriteString(section, prefix + "_delimiter", parms.delimiter, true);
    ini.WriteInteger(section, prefix + "_start_record", parms.start_record);
    ini.WriteString(section, prefix + "_shpdb_line_name_field", parms.shpdb_line_name_field, true);
    ini.WriteString(section, prefix + "_shpdb_fsp_field", parms.shpdb_fsp_field, true);
    ini.WriteString(section, prefix + "_shpdb_lsp_field", parms.shpdb_lsp_field, true);
}

std::vector<SourceDefinition> KorvatelProjectManager::ReadSourceDefinitions(const App::IniSettings& ini,
                                                                            const std::string& section) const
{
    return ReadRecordList(ini, section, "SourceDefinitionCount", ProjectKeys::SourceDefinitions(),
                          VesselParms::MaxDefinitions);
}

void KorvatelProjectManager::WriteSourceDefinitions(App::IniSettings& ini, const std::string& section,
                                                    const std::vector<SourceDefinition>& sources) const
{
    WriteRecordList(ini, section, "SourceDefinitionCount", ProjectKeys::SourceDefinitions(), sources);
}

void KorvatelProjectManager::ReadStreamerDefinitions(const App::IniSettings& ini, const std::string& section,
                                                     const KorvatelProject& project, VesselParms& vessel) const
{
    vessel.streamers.clear();
    if (ini.ValueExists(section, "StreamerDefinitionCount")) {
        vessel.streamers = ReadRecordList(ini, section, "StreamerDefinitionCount", ProjectKeys::StreamerDefinitions(),
                                          VesselParms::MaxDefinitions);
        return;
    }
    // Files older than the streamer list describe equal streamers by count and
    // separation, and a 4D base survey by layback and streamer length.
    const int count = std::max(0, ini.ReadInteger(section, "num_streamers", 0));
    const double separation = ini.ReadFloat(section, "streamer_sep", 100.0);
    double inlineOffset = 0.0;
    int receivers = 0;
    if (project.Is4DBaseSurvey()) {
        inlineOffset = vessel.GetMeanSourceY() - ini.ReadFloat(section, "layback_4d", 0.0);
        receivers = ReceiversOfLength(ini.ReadFloat(section, "streamer_len_4d", 0.0), vessel.rx_interval);
    }
    vessel.SetDefaultStreamers(count, 1, receivers, separation, inlineOffset);
}

void KorvatelProjectManager::WriteStreamerDefinitions(App::IniSettings& ini, const std::string& section,
                                                      const VesselParms& vessel) const
{
    WriteRecordList(ini, section, "StreamerDefinitionCount", ProjectKeys::StreamerDefinitions(), vessel.streamers);
}

std::vector<ExdatParms> KorvatelProjectManager::ReadExclusionPolygonFiles(const App::IniSettings& ini,
                                                                          const std::string& section) const
{
    std::vector<ExdatParms> files;
    const int count =
        ReadCount(ini, section, "excl_polyfile_parms_count", ProjectKeys::MaxListCount, [&](int index) {
            return ini.ValueExists(section, GetIndexedKey("excl_polyfile_parms", index) + "_data_file_path");
        });
    for (int i = 0; i < count; ++i) {
        ExdatParms parms;
        ReadExdatParms(ini, section, GetIndexedKey("excl_polyfile_parms", i), parms);
        parms.Type = ExdatType::Coords;
        files.push_back(parms);
    }
    return files;
}

void KorvatelProjectManager::WriteExclusionPolygonFiles(App::IniSettings& ini, const std::string& section,
                                                        const std::vector<ExdatParms>& files) const
{
    const int count = static_cast<int>(files.size());
    ini.WriteInteger(section, "excl_polyfile_parms_count", count);
    for (int i = 0; i < count; ++i)
        WriteExdatParms(ini, section, GetIndexedKey("excl_polyfile_parms", i), files[static_cast<std::size_t>(i)]);
}

std::vector<App::TextPair> KorvatelProjectManager::ReadGeneralInfoList(const App::IniSettings& ini,
                                                                       const std::string& section) const
{
    return ReadRecordList(ini, section, "InfoCount", ProjectKeys::GeneralInfo());
}

void KorvatelProjectManager::WriteGeneralInfoList(App::IniSettings& ini, const std::string& section,
                                                  const std::vector<App::TextPair>& lines) const
{
    WriteRecordList(ini, section, "InfoCount", ProjectKeys::GeneralInfo(), lines);
}

std::vector<GraphicsFileInfo> KorvatelProjectManager::ReadGraphicsFiles(const App::IniSettings& ini,
                                                                        const std::string& section) const
{
    return ReadRecordList(ini, section, "GraphicsFileCount", ProjectKeys::GraphicsFiles());
}

void KorvatelProjectManager::WriteGraphicsFiles(App::IniSettings& ini, const std::string& section,
                                                const std::vector<GraphicsFileInfo>& files) const
{
    WriteRecordList(ini, section, "GraphicsFileCount", ProjectKeys::GraphicsFiles(), files);
}

}  // namespace Domain
