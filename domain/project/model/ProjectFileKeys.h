#pragma once
// The keys of the project file's sections, each listed once in its file order
// with the record field it holds. The project file's reader and writer are driven
// by these lists, and so is the comparison of two projects for the sections whose
// change log names are the keys.

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace App {
struct TextPair;
}

struct extent_struct;
struct BinGridParms;  // the Binning Grid section, outside Domain

namespace Domain {

class KorvatelProject;
struct GeneralParms;
struct GeodeticParms;
struct GeometryParms;
struct GraphicsFileInfo;
struct InfoHeader;
struct LineNameParms;
struct MapParms;
struct OBNParms;
struct OutputParms;
struct PlotLayerFlags;
struct ShotPointParms;
struct SourceDefinition;
struct StreamerDefinition;
struct SurveyOffsetParms;
struct VesselParms;

namespace ProjectKeys {

// Decimals of the written doubles.
constexpr int Decimals = 6;
// Radians: 10 decimals keep a millimetre on the ground.
constexpr int AngleDecimals = 10;
constexpr int OffsetDecimals = 8;

// A grid coordinate of any projected CRS: beyond it no point converts.
constexpr double MaxGridCoordinate = 100000000.0;
// The largest extent of a survey's polygons, nodes and centres, in grid units;
// a 2D line file's waypoint lies no further than this from another one.
constexpr double MaxSurveySpan = 1000000.0;

// How a key's value is stored: a Path reads with forward slashes, a Code is one
// character that may be a blank, a WholeFloat a whole number written with decimals.
enum class KeyKind { Text, Path, Int, Float, Bool, Date, Code, IntList, TextList, WholeFloat };

// The survey types that use a key, one bit for each survey type's number. The
// project check leaves a key of another survey type as it is, and a run never
// converts it: a 3D survey never fails for its spiral centre.
using SurveyTypeSet = unsigned;
constexpr SurveyTypeSet SurveyTypeBit(int surveyType) { return 1u << surveyType; }
constexpr SurveyTypeSet EverySurveyType = 0x7Fu;
bool UsedBy(SurveyTypeSet set, int surveyType);
// "every survey type", or the names of the set's types ("3D, OBN, 3D Segmented"),
// as the manual's table of ranges names them.
std::string SurveyTypesText(SurveyTypeSet set);

// The values a number key may hold, which the project check holds it to
// before a run: the one table of ranges (the user manual lists it).
enum class LimitKind {
    None,         // not checked here (a choice of a list, or a rule of its own)
    Within,       // low to high
    ZeroOrWithin, // 0 (automatic, or unused) or low to high
    // 0 or less is left to the page's own rule ("... must be a positive
    // number"); above 0, low to high
    PositiveWithin,
    OneOf,  // one of the listed choices (an enumerated key)
};

// The choices of an enumerated key: its values, each with the text the window
// shows for it.
struct Choices {
    std::span<const int> values;
    std::string (*text)(int value) = nullptr;
};

struct Limits {
    LimitKind kind = LimitKind::None;
    double low = 0.0;
    double high = 0.0;
    const char* unit = "";  // as the manual shows it: "m", "degrees", "radians", or none
    Choices choices{};
};

template <class Record>
struct Key {
    const char* key;
    KeyKind kind;
    std::variant<int Record::*, double Record::*, bool Record::*, char Record::*, std::string Record::*,
                 std::vector<int> Record::*, std::vector<std::string> Record::*>
        field;
    int decimals = 0;  // of a Float
    Limits limits{};
    SurveyTypeSet surveyTypes = EverySurveyType;  // the survey types that use the key

    constexpr Key Within(double low, double high, const char* unit = "") const
    {
        return WithLimits({LimitKind::Within, low, high, unit});
    }
    constexpr Key ZeroOrWithin(double low, double high, const char* unit = "") const
    {
        return WithLimits({LimitKind::ZeroOrWithin, low, high, unit});
    }
    constexpr Key PositiveWithin(double low, double high, const char* unit = "") const
    {
        return WithLimits({LimitKind::PositiveWithin, low, high, unit});
    }
    constexpr Key OneOf(const Choices& choices) const
    {
        return WithLimits({LimitKind::OneOf, 0.0, 0.0, "", choices});
    }
    constexpr Key WithLimits(const Limits& given) const
    {
        Key copy = *this;
        copy.limits = given;
        return copy;
    }
    // Used by these survey types only.
    constexpr Key For(SurveyTypeSet types) const
    {
        Key copy = *this;
        copy.surveyTypes = types;
        return copy;
    }
    // The key's number in the record: a Float or an Int, else nothing.
    bool GetNumber(const Record& record, double& value) const
    {
        if (const auto* real = std::get_if<double Record::*>(&field)) {
            value = record.*(*real);
            return true;
        }
        if (const auto* whole = std::get_if<int Record::*>(&field)) {
            value = record.*(*whole);
            return true;
        }
        return false;
    }
};

// The text the check gives when a value lies outside its key's limits ("i_0
// 1e+12 is outside -1000000000 to 1000000000"), or empty when it lies within.
std::string LimitsFault(const char* key, const std::string& suffix, double value, const Limits& limits);
// "low to high" as the messages and the manual write a range, each bound
// printed so that the printed number is itself within the range; the choices
// of an enumerated key as "0 (CMP), 1 (Source), 2 (Vessel), 3 (Other)".
std::string LimitsRange(const Limits& limits);
// A bound as the range prints it: to 15 significant digits, or to every digit
// where 15 would round it outside the range (pi/2 as 1.5707963267948966).
std::string BoundText(double bound, bool upper);
// The choices of an on/off key, as a Bool key's text is held to them.
const Choices& OnOffChoices();
// A list's element count key, a whole number from 0 to this.
constexpr int MaxListCount = 999;

template <class Record>
using Keys = std::span<const Key<Record>>;

Keys<KorvatelProject> Version();  // section VERSION
Keys<KorvatelProject> Multiuser();  // section MULTIUSER
// The keys of section General that belong to the project, not to a version.
Keys<KorvatelProject> ProjectGeneral();
// Section General: the version stamp, the General record, and the two dates
// written on their own whenever the parameters change or the preplot runs.
Keys<KorvatelProject> VersionStamp();
Keys<GeneralParms> General();
Keys<KorvatelProject> VersionDates();
Keys<GeodeticParms> Geodetic();
Keys<::BinGridParms> BinGrid();
// Section Vessel: its scalar keys follow the source and streamer lists. In a
// record list each element's keys end in "_" and the element's index.
Keys<VesselParms> Vessel();
Keys<SourceDefinition> SourceDefinitions();
Keys<StreamerDefinition> StreamerDefinitions();
// Sections Geometry and OBN: their scalar keys follow the external data blocks.
Keys<GeometryParms> Geometry();
Keys<OBNParms> OBN();
Keys<ShotPointParms> ShotPoints();
Keys<SurveyOffsetParms> SurveyOffset();
Keys<LineNameParms> LineName();
// Section Px Header, followed by its header comment list.
Keys<InfoHeader> PxHeader();
Keys<App::TextPair> GeneralInfo();
Keys<GraphicsFileInfo> GraphicsFiles();
Keys<OutputParms> Output();
// Section Map: the scalar keys between the layer flags and the coastline
// limits, the limits, and the border added to computed limits.
Keys<MapParms> Map();
Keys<extent_struct> CoastlineLimits();
Keys<MapParms> CoastlineBorder();
Keys<PlotLayerFlags> PlotLayers();

// Every length the project holds in its keys (each Float key in metres that is
// not a grid position: bin sizes, offsets, separations, intervals, radii, gaps,
// margins) multiplied by factor: the project's lengths expressed in another
// grid unit. Positions, angles, counts and numbers stay. The keys scaled are
// added to scaled, once each, when given.
void ScaleLengths(KorvatelProject& project, double factor, std::vector<std::string>* scaled = nullptr);

}  // namespace ProjectKeys
}  // namespace Domain
