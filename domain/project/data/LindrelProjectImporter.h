#pragma once
// Takes over a preplot project of the sibling product Lindrel: every numbered
// version of its INI project file is read into the open project and written
// as the project file's version of the same number, its current version
// becomes the current one, and the coordinate reference systems and
// operations each version names are copied from the sibling's geodetic store
// (".gpf" beside the sibling file) into the project's own.
//
// The sibling file, its client comment file (".ccf") and its geodetic store
// come from elsewhere: they are only read (the INI and the store opened
// read-only), list counts are bounded, and the paths they hold are stored,
// never opened. Problems go to the importer's errors (the import failed) and
// warnings (a value was cut or an entity not copied).

#include "app/ModuleErrorHandler.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace App {
class IniSettings;
}

namespace Domain {
class KorvatelProject;
class KorvatelProjectManager;
struct ExdatParms;
namespace EPSG {
class EPSG_DB;
class Importer;
}  // namespace EPSG
}  // namespace Domain

namespace App {

// The texts of the values of one enumeration T, ordered by value, with the
// value a text that no entry bears stands for. The project's enumerations are
// plain integers (T = int).
template <class T>
class EnumStringCast {
public:
    EnumStringCast() = default;
    EnumStringCast(std::initializer_list<std::pair<T, std::string>> entries, T defaultValue) : default_(defaultValue)
    {
        for (const auto& [value, text] : entries)
            Add(value, text);
    }

    void Add(T value, std::string text) { texts_[static_cast<int>(value)] = std::move(text); }
    void SetDefault(T value) { default_ = value; }

    // The value of the first entry, in ascending value order, whose text equals
    // the given one exactly (case and blanks included); else the default.
    T ToEnum(const std::string& text) const
    {
        for (const auto& [value, entryText] : texts_) {
            if (entryText == text)
                return static_cast<T>(value);
        }
        return default_;
    }
    // Empty for a value without an entry.
    std::string GetText(T value) const
    {
        const auto found = texts_.find(static_cast<int>(value));
        return found != texts_.end() ? found->second : std::string();
    }
    T GetDefault() const { return default_; }
    std::string GetDefaultText() const { return GetText(default_); }

private:
    std::map<int, std::string> texts_;
    T default_{};
};

class LindrelProjectImporter : public ModuleErrorHandler {
public:
    // The highest list count and version number taken from a sibling file.
    static constexpr int MaxCount = 2000;

    // The values of the map's coastline resolution, as the sibling names them.
    enum ImageResolution : int { LowRes = 0, MediumRes = 1, HighRes = 2 };

    LindrelProjectImporter();
    ~LindrelProjectImporter();
    LindrelProjectImporter(const LindrelProjectImporter&) = delete;
    LindrelProjectImporter& operator=(const LindrelProjectImporter&) = delete;

    // Reads every version of the sibling file into the project and writes each
    // into the project's file (project.path, an existing project file) as the
    // version of the same number, the file saved once at the end; the
    // sibling's current version ends up current, read back from the file.
    // False, with an error, when the sibling file does not exist or cannot be
    // read (nothing is then written), or when writing the project file or its
    // geodetic store fails (the import stops there).
    bool Import(const std::string& path, Domain::KorvatelProject& project);

    // The steps of Import, each usable on its own.
    // The section names of version n: "General", and "n_General" above 1.
    void SetSectionNames(int version);
    // Every key of one version into the project (SetSectionNames first).
    void ReadVersion(const IniSettings& ini, int version, const std::string& path, Domain::KorvatelProject& project);
    // The keys of one external data file; its data type is left as it is.
    void ReadExdatSection(const IniSettings& ini, const std::string& section, Domain::ExdatParms& parms);
    void ReadExclusionPolyFiles(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadGraphicsFileList(const IniSettings& ini, Domain::KorvatelProject& project);
    // The lines of the ".ccf" file beside the sibling file replace the
    // project's client comments; no file gives no lines.
    void ReadClientComments(const std::string& path, Domain::KorvatelProject& project);
    // The P1 or SPS header lines, chosen by the project's output file type.
    void ApplyHeaderLines(const IniSettings& ini, Domain::KorvatelProject& project);
    // Copies the CRSs and operations of the project's current version from the
    // sibling's geodetic store into the project's; a code the copy changed is
    // taken over, one the project's store cannot get is cleared with a
    // warning. False, with an error, when the project's store cannot be opened.
    // The stores stay open for the next version until Import ends (or, used on
    // its own, until the importer goes).
    bool ImportGeodeticEntities(const std::string& path, Domain::KorvatelProject& project);

private:
    struct SectionNames {
        std::string general;
        std::string base4D;
        std::string sourceInfo;
        std::string polyFileParms;
        std::string lineFileParms;
        std::string exclusionPolyFiles;
        std::string threeDSegmented;
        std::string obnNodeFileParms;
        std::string header;
        std::string graphics;
        std::string shapeFile;
        std::string coastline;
    };

    void InitialiseEnumTables();
    // Reads, copies the entities of and writes versions 1 to maxVersion.
    bool WriteVersions(const IniSettings& ini, const std::string& path, int maxVersion,
                       Domain::KorvatelProjectManager& manager, Domain::KorvatelProject& project);
    // An integer count within lower..MaxCount; a value outside is cut, with a warning.
    int ReadCount(const IniSettings& ini, const std::string& section, const std::string& key, int defaultValue,
                  int lower = 0);
    // The value's text, defaulting to the given text, else to that of the table's default.
    static int ReadEnum(const IniSettings& ini, const std::string& section, const std::string& key,
                        const EnumStringCast<int>& table, const std::string& defaultText);
    static int ReadEnum(const IniSettings& ini, const std::string& section, const std::string& key,
                        const EnumStringCast<int>& table);
    void ReadGeneral(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadBinGrid(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadVessel(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadGeometry(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadOBN(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadShotPoints(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadLineName(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadHeader(const IniSettings& ini, const std::string& path, Domain::KorvatelProject& project);
    void ReadOutput(const IniSettings& ini, Domain::KorvatelProject& project);
    void ReadMap(const IniSettings& ini, Domain::KorvatelProject& project);

    bool OpenGeodeticStores(const std::string& path, const Domain::KorvatelProject& project);
    // The code the entity has in the project's store afterwards, or 0.
    int CopyGeodeticEntity(int code, int entityType, const std::string& what, int version);
    void CloseGeodeticStores();

    SectionNames sections_;

    EnumStringCast<int> binGridDefinitionSource_;
    EnumStringCast<int> binGridOriginLocation_;
    EnumStringCast<int> binGridExtentMode_;
    EnumStringCast<int> polygonAlignment_;
    EnumStringCast<int> cmpForLineNumbering_;
    EnumStringCast<int> lineNumberingMode_;
    EnumStringCast<int> coordSystemType_;
    EnumStringCast<int> imageResolution_;
    EnumStringCast<int> coastlineLimitsMode_;
    EnumStringCast<int> sailLineSeparationMode_;
    EnumStringCast<int> binWidCalcMode_;

    // Opened by the first version that names an entity.
    bool geodeticStoresOpened_ = false;
    std::unique_ptr<Domain::EPSG::EPSG_DB> sourceStore_;
    std::unique_ptr<Domain::EPSG::EPSG_DB> targetStore_;
    std::unique_ptr<Domain::EPSG::Importer> entityImporter_;
    // Entity type and sibling code to the code in the project's store, so that
    // an entity several versions name is copied once.
    std::map<std::pair<int, int>, int> copiedCodes_;
};

}  // namespace App
