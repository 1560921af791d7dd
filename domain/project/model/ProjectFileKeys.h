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

// How a key's value is stored: a Path reads with forward slashes, a Code is one
// character that may be a blank.
enum class KeyKind { Text, Path, Int, Float, Bool, Date, Code, IntList, TextList };

template <class Record>
struct Key {
    const char* key;
    KeyKind kind;
    std::variant<int Record::*, double Record::*, bool Record::*, char Record::*, std::string Record::*,
                 std::vector<int> Record::*, std::vector<std::string> Record::*>
        field;
    int decimals = 0;  // of a Float
};

template <class Record>
using Keys = std::span<const Key<Record>>;

Keys<KorvatelProject> Version();  // section VERSION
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
// Section Map: the scalar keys between the layer flags and the coastline limits.
Keys<MapParms> Map();
Keys<extent_struct> CoastlineLimits();
Keys<PlotLayerFlags> PlotLayers();

}  // namespace ProjectKeys
}  // namespace Domain
