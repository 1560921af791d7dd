/*
 * Moves the application settings between the file and a record through a single list of keys.
 * ForEachKey pairs each key with an accessor for its field and runs a visitor over the list:
 * Loader fills the record, Saver writes back what differs from the copy taken at the last load or
 * save. The key kinds decide how a value is read, written and looked for. Construction loads and
 * destruction saves, unless an earlier load or save has failed.
 */
#include "domain/project/data/Settings.h"

#include "app/AppTypes.h"
#include "app/IniSettings.h"

namespace App {

namespace {

constexpr const char* Application = "APPLICATION";
constexpr const char* Window = "WINDOW";
constexpr const char* Plot = "PLOT";
constexpr const char* Online = "ONLINE";

// The value each key reads as when the file lacks it. The last update check
// then reads as the moment of loading.
KorvatelSettings AbsentKeyValues()
{
    KorvatelSettings values;
    values.DatabasesPath = DefaultDatabasesFolder();
    values.MasterProjectsDir = DefaultProjectsFolder();
    values.TemplatesDir = DefaultTemplatesFolder();
    // Differs from one load to the next until a save finds the key missing and writes it, which
    // fixes the moment.
    values.LastUpdateCheck = Now();
    return values;
}

// How each kind of value is read from and written to the file.
struct TextKey {
    static std::string Read(const IniSettings& ini, const char* section, const char* key, const std::string& absent)
    {
        return ini.ReadString(section, key, absent);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, const std::string& value)
    {
        ini.WriteString(section, key, value);
    }
    static bool Exists(const IniSettings& ini, const char* section, const char* key)
    {
        return ini.ValueExists(section, key);
    }
};
// Read and Write hide those of TextKey, while Exists is inherited, because a key with a single
// value is looked for in the same way whatever its type.
struct IntegerKey : TextKey {
    static int Read(const IniSettings& ini, const char* section, const char* key, int absent)
    {
        return ini.ReadInteger(section, key, absent);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, int value)
    {
        ini.WriteInteger(section, key, value);
    }
};
struct BoolKey : TextKey {
    static bool Read(const IniSettings& ini, const char* section, const char* key, bool absent)
    {
        return ini.ReadBool(section, key, absent);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, bool value)
    {
        ini.WriteBool(section, key, value);
    }
};
struct DateTimeKey : TextKey {
    static TDateTime Read(const IniSettings& ini, const char* section, const char* key, TDateTime absent)
    {
        return ini.ReadDateTime(section, key, absent);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, TDateTime value)
    {
        ini.WriteDateTime(section, key, value);
    }
};
// "0x%08X".
struct ColourKey : TextKey {
    static int Read(const IniSettings& ini, const char* section, const char* key, int absent)
    {
        return ini.ReadColour(section, key, absent);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, int value)
    {
        ini.WriteColour(section, key, value);
    }
};
// A count under key + "_Count" and the entries under key + "_" + index.
struct ListKey {
    using List = std::vector<std::string>;
    // The last parameter is there so that Loader can call all kinds alike. It is not used: a
    // missing list reads as whatever ReadStringList returns for it.
    static List Read(const IniSettings& ini, const char* section, const char* key, const List&)
    {
        return ini.ReadStringList(section, key);
    }
    static void Write(IniSettings& ini, const char* section, const char* key, const List& value)
    {
        ini.WriteStringList(section, key, value);
    }
    static bool Exists(const IniSettings& ini, const char* section, const char* key)
    {
        // A list has no entry under its plain name, so the count key stands for it. Looking for
        // the plain name would report the list as missing and rewrite it at each save, over
        // entries another object had stored.
        return ini.ValueExists(section, IniSettings::GetCountKey(key));
    }
};

// Every key of the file in its order, each with the field that holds it.
template <class Visitor>
void ForEachKey(Visitor& v)
{
    // The accessor takes auto& so that it serves both the record being filled and the const ones
    // it is compared with, and returns auto& because Loader assigns through it; a plain auto would
    // give a copy and the value would be lost. A new setting needs one line here, with the kind
    // that fits its field: loading, the absent value and saving then follow.
    v.template Key<TextKey>(Application, "DatabasesPath", [](auto& s) -> auto& { return s.DatabasesPath; });
    v.template Key<IntegerKey>(Application, "UpdateCheckFrequency",
                               [](auto& s) -> auto& { return s.UpdateCheckFrequency; });
    v.template Key<DateTimeKey>(Application, "LastUpdateCheck", [](auto& s) -> auto& { return s.LastUpdateCheck; });
    v.template Key<BoolKey>(Application, "UseAppDataPath", [](auto& s) -> auto& { return s.UseAppDataPath; });
    v.template Key<TextKey>(Application, "CurrentProject", [](auto& s) -> auto& { return s.CurrentProject; });
    v.template Key<ListKey>(Application, "RecentProjects", [](auto& s) -> auto& { return s.RecentProjects; });
    v.template Key<TextKey>(Application, "CompanyName", [](auto& s) -> auto& { return s.CompanyName; });
    v.template Key<TextKey>(Application, "MasterProjectsDir", [](auto& s) -> auto& { return s.MasterProjectsDir; });
    v.template Key<TextKey>(Application, "TemplatesDir", [](auto& s) -> auto& { return s.TemplatesDir; });
    v.template Key<BoolKey>(Application, "MultiuserMode", [](auto& s) -> auto& { return s.MultiuserMode; });
    v.template Key<TextKey>(Application, "MultiuserDBDir", [](auto& s) -> auto& { return s.MultiuserDBDir; });
    v.template Key<TextKey>(Application, "CurrentUser", [](auto& s) -> auto& { return s.CurrentUser; });
    v.template Key<BoolKey>(Window, "PlotShowing", [](auto& s) -> auto& { return s.PlotShowing; });
    v.template Key<BoolKey>(Window, "LogShowing", [](auto& s) -> auto& { return s.LogShowing; });
    // The key strings are the file's format and need not match the field names, as with
    // colour_rx_lines and ReceiverLinesColour below. A renamed field changes nothing in the file,
    // but a renamed key makes existing files read as if they lacked the value.
    v.template Key<ColourKey>(Plot, "colour_background",
                              [](auto& s) -> auto& { return s.PlotOptions.BackgroundColour; });
    v.template Key<ColourKey>(Plot, "colour_bin_grid", [](auto& s) -> auto& { return s.PlotOptions.BinGridColour; });
    v.template Key<ColourKey>(Plot, "colour_sail_lines",
                              [](auto& s) -> auto& { return s.PlotOptions.SailLinesColour; });
    v.template Key<ColourKey>(Plot, "colour_cmp_lines", [](auto& s) -> auto& { return s.PlotOptions.CMPLinesColour; });
    v.template Key<ColourKey>(Plot, "colour_rx_lines",
                              [](auto& s) -> auto& { return s.PlotOptions.ReceiverLinesColour; });
    v.template Key<ColourKey>(Plot, "colour_polygon", [](auto& s) -> auto& { return s.PlotOptions.PolygonColour; });
    v.template Key<ColourKey>(Plot, "colour_adj_polygon",
                              [](auto& s) -> auto& { return s.PlotOptions.AdjustedPolygonColour; });
    v.template Key<ColourKey>(Plot, "colour_ff_polygon",
                              [](auto& s) -> auto& { return s.PlotOptions.FullFoldPolygonColour; });
    v.template Key<ColourKey>(Plot, "colour_coastlines",
                              [](auto& s) -> auto& { return s.PlotOptions.CoastlinesColour; });
    v.template Key<ListKey>(Plot, "custom_colours", [](auto& s) -> auto& { return s.PlotOptions.CustomColours; });
    v.template Key<IntegerKey>(Plot, "layers_panel_width",
                               [](auto& s) -> auto& { return s.PlotOptions.LayersPanelWidth; });
    v.template Key<TextKey>(Online, "UploadHost", [](auto& s) -> auto& { return s.UploadHost; });
    v.template Key<TextKey>(Online, "UploadUser", [](auto& s) -> auto& { return s.UploadUser; });
    v.template Key<TextKey>(Online, "UploadHostKey", [](auto& s) -> auto& { return s.UploadHostKey; });
    v.template Key<TextKey>(Online, "SupportEmail", [](auto& s) -> auto& { return s.SupportEmail; });
    v.template Key<TextKey>(Online, "WebAddress", [](auto& s) -> auto& { return s.WebAddress; });
    v.template Key<TextKey>(Online, "UpdateSite", [](auto& s) -> auto& { return s.UpdateSite; });
    v.template Key<TextKey>(Online, "UpdateCheckAddress", [](auto& s) -> auto& { return s.UpdateCheckAddress; });
}

// Holds references alone, so it must not outlive the call that builds it.
struct Loader {
    const IniSettings& ini;
    KorvatelSettings& settings;
    const KorvatelSettings& absent;

    template <class Kind, class Field>
    void Key(const char* section, const char* key, Field field)
    {
        field(settings) = Kind::Read(ini, section, key, field(absent));
    }
};

// Writes a key when this object changed its value or the file lacks it, so a
// value another settings object saved in the meantime survives.
struct Saver {
    IniSettings& ini;
    const KorvatelSettings& settings;
    const KorvatelSettings& loaded;

    template <class Kind, class Field>
    void Key(const char* section, const char* key, Field field)
    {
        // For example, LogShowing was loaded as true and left alone while another object saved
        // false: the two fields are equal and the key exists, so nothing is written and false
        // stays. Had this object changed it, its own value would replace the other one.
        if (field(settings) != field(loaded) || !Kind::Exists(ini, section, key))
            Kind::Write(ini, section, key, field(settings));
    }
};

}  // namespace

Settings::Settings() : Settings(GetDefaultSettingsPath()) {}

Settings::Settings(const std::string& path) : path_(path)
{
    Load();
}

Settings::~Settings()
{
    // After a failed load the record does not hold the file's values, and writing it could replace
    // them. A failure of this last save cannot be reported, so a caller that needs the outcome
    // calls Save itself first; the save here then finds no changes left.
    if (ok_)
        Save();
}

void Settings::Load()
{
    // Opened writable once, so that the file and its folder exist after the first use.
    IniSettings ini(path_, false, IniSettings::DefaultMaxListLength);
    // Leaves before the record is touched, so settings and loaded_ keep what they held.
    if (!ini.IsOk()) {
        ok_ = false;
        errorText_ = ini.GetErrorText();
        return;
    }
    const KorvatelSettings absent = AbsentKeyValues();
    Loader loader{ini, settings, absent};
    ForEachKey(loader);
    // The baseline for Saver. A field changed after this line counts as changed by this object.
    loaded_ = settings;
}

bool Settings::Save()
{
    // The file is opened anew instead of being kept since Load, so that the values other objects
    // have stored since then are the ones carried over.
    IniSettings ini(path_, false, IniSettings::DefaultMaxListLength);
    if (ini.IsOk()) {
        Saver saver{ini, settings, loaded_};
        ForEachKey(saver);
        ini.UpdateFile();
    }
    // Asked again after UpdateFile, so this one test covers both a file that did not open and one
    // that could not be written.
    if (!ini.IsOk()) {
        ok_ = false;
        errorText_ = ini.GetErrorText();
        return false;
    }
    // Set after the write has succeeded. Any earlier, a failed save would leave the changes
    // looking as if they were stored, and a later Save would pass them over.
    loaded_ = settings;
    return true;
}

}  // namespace App
