#include "domain/project/data/Settings.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"

namespace App {

namespace {

constexpr const char* Application = "APPLICATION";
constexpr const char* Window = "WINDOW";
constexpr const char* Plot = "PLOT";

// The value each key reads as when the file lacks it. The last update check
// then reads as the moment of loading.
KorvatelSettings AbsentKeyValues()
{
    KorvatelSettings values;
    values.DatabasesPath = DefaultDatabasesFolder();
    const std::string dataFolder = Utils::GetDirectoryName(values.DatabasesPath);
    values.MasterProjectsDir = Utils::CombinePath(dataFolder, "Projects");
    values.TemplatesDir = Utils::CombinePath(dataFolder, "Templates");
    values.LastUpdateCheck = Now();
    return values;
}

// Every key of the file in its order, each with the field that holds it.
template <class Visitor>
void ForEachKey(Visitor& v)
{
    v.Text(Application, "DatabasesPath", [](auto& s) -> auto& { return s.DatabasesPath; });
    v.Integer(Application, "UpdateCheckFrequency", [](auto& s) -> auto& { return s.UpdateCheckFrequency; });
    v.DateTime(Application, "LastUpdateCheck", [](auto& s) -> auto& { return s.LastUpdateCheck; });
    v.Bool(Application, "UseAppDataPath", [](auto& s) -> auto& { return s.UseAppDataPath; });
    v.Text(Application, "CurrentProject", [](auto& s) -> auto& { return s.CurrentProject; });
    v.List(Application, "RecentProjects", [](auto& s) -> auto& { return s.RecentProjects; });
    v.Text(Application, "CompanyName", [](auto& s) -> auto& { return s.CompanyName; });
    v.Text(Application, "MasterProjectsDir", [](auto& s) -> auto& { return s.MasterProjectsDir; });
    v.Text(Application, "TemplatesDir", [](auto& s) -> auto& { return s.TemplatesDir; });
    v.Bool(Application, "MultiuserMode", [](auto& s) -> auto& { return s.MultiuserMode; });
    v.Text(Application, "MultiuserDBDir", [](auto& s) -> auto& { return s.MultiuserDBDir; });
    v.Text(Application, "CurrentUser", [](auto& s) -> auto& { return s.CurrentUser; });
    v.Bool(Window, "PlotShowing", [](auto& s) -> auto& { return s.PlotShowing; });
    v.Bool(Window, "LogShowing", [](auto& s) -> auto& { return s.LogShowing; });
    v.Colour(Plot, "colour_background", [](auto& s) -> auto& { return s.PlotOptions.BackgroundColour; });
    v.Colour(Plot, "colour_bin_grid", [](auto& s) -> auto& { return s.PlotOptions.BinGridColour; });
    v.Colour(Plot, "colour_sail_lines", [](auto& s) -> auto& { return s.PlotOptions.SailLinesColour; });
    v.Colour(Plot, "colour_cmp_lines", [](auto& s) -> auto& { return s.PlotOptions.CMPLinesColour; });
    v.Colour(Plot, "colour_rx_lines", [](auto& s) -> auto& { return s.PlotOptions.ReceiverLinesColour; });
    v.Colour(Plot, "colour_polygon", [](auto& s) -> auto& { return s.PlotOptions.PolygonColour; });
    v.Colour(Plot, "colour_adj_polygon", [](auto& s) -> auto& { return s.PlotOptions.AdjustedPolygonColour; });
    v.Colour(Plot, "colour_ff_polygon", [](auto& s) -> auto& { return s.PlotOptions.FullFoldPolygonColour; });
    v.Colour(Plot, "colour_coastlines", [](auto& s) -> auto& { return s.PlotOptions.CoastlinesColour; });
    v.List(Plot, "custom_colours", [](auto& s) -> auto& { return s.PlotOptions.CustomColours; });
    v.Integer(Plot, "layers_panel_width", [](auto& s) -> auto& { return s.PlotOptions.LayersPanelWidth; });
}

struct Loader {
    const IniSettings& ini;
    KorvatelSettings& settings;
    const KorvatelSettings& absent;

    template <class F>
    void Text(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadString(section, key, field(absent));
    }
    template <class F>
    void Integer(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadInteger(section, key, field(absent));
    }
    template <class F>
    void Bool(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadBool(section, key, field(absent));
    }
    template <class F>
    void DateTime(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadDateTime(section, key, field(absent));
    }
    template <class F>
    void Colour(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadColour(section, key, field(absent));
    }
    template <class F>
    void List(const char* section, const char* key, F field)
    {
        field(settings) = ini.ReadStringList(section, key);
    }
};

// Writes a key when this object changed its value or the file lacks it, so a
// value another settings object saved in the meantime survives.
struct Saver {
    IniSettings& ini;
    const KorvatelSettings& settings;
    const KorvatelSettings& loaded;

    template <class F>
    bool Needed(const char* section, const char* key, F field) const
    {
        return field(settings) != field(loaded) || !ini.ValueExists(section, key);
    }
    template <class F>
    void Text(const char* section, const char* key, F field)
    {
        if (Needed(section, key, field))
            ini.WriteString(section, key, field(settings));
    }
    template <class F>
    void Integer(const char* section, const char* key, F field)
    {
        if (Needed(section, key, field))
            ini.WriteInteger(section, key, field(settings));
    }
    template <class F>
    void Bool(const char* section, const char* key, F field)
    {
        if (Needed(section, key, field))
            ini.WriteBool(section, key, field(settings));
    }
    template <class F>
    void DateTime(const char* section, const char* key, F field)
    {
        if (Needed(section, key, field))
            ini.WriteDateTime(section, key, field(settings));
    }
    template <class F>
    void Colour(const char* section, const char* key, F field)
    {
        if (Needed(section, key, field))
            ini.WriteColour(section, key, field(settings));
    }
    template <class F>
    void List(const char* section, const char* key, F field)
    {
        if (field(settings) != field(loaded) || !ini.ValueExists(section, IniSettings::GetCountKey(key)))
            ini.WriteStringList(section, key, field(settings));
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
    if (ok_)
        Save();
}

void Settings::Load()
{
    // Opened writable once, so that the file and its folder exist after the first use.
    IniSettings ini(path_, false, IniSettings::DefaultMaxListLength);
    if (!ini.IsOk()) {
        ok_ = false;
        errorText_ = ini.GetErrorText();
        return;
    }
    const KorvatelSettings absent = AbsentKeyValues();
    Loader loader{ini, settings, absent};
    ForEachKey(loader);
    loaded_ = settings;
}

bool Settings::Save()
{
    IniSettings ini(path_, false, IniSettings::DefaultMaxListLength);
    if (ini.IsOk()) {
        Saver saver{ini, settings, loaded_};
        ForEachKey(saver);
        ini.UpdateFile();
    }
    if (!ini.IsOk()) {
        ok_ = false;
        errorText_ = ini.GetErrorText();
        return false;
    }
    loaded_ = settings;
    return true;
}

}  // namespace App
