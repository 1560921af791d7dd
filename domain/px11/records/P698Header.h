#pragma once
// A UKOOA P6/98 bin grid header as the P6/98 reader fills it: the fixed-width field
// every line is cut with, a bin grid point, the three check nodes and the header.
//
// Columns are 1-based character positions of a line as read (UTF-8, its line end
// removed): a header line has its code in columns 1-5 and its data from column 33.

#include "domain/epsg/crs/GeodeticRecords.h"
#include "app/DomainRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Domain {

enum class P698FieldKind : std::int32_t { Integer = 0, Real = 1, Text = 2, Spare = 3 };

// One fixed-width field: a descriptor (kind and width) and the text cut for it.
class P698Field {
public:
    // The undefined descriptor: stands for no field.
    P698Field() = default;
    P698Field(P698FieldKind kind, std::int32_t width) : kind(kind), width(width), defined(true) {}

    // Text fields: the text without edge blanks; otherwise empty.
    std::string GetText() const;
    // Real fields: the number ("." whatever the locale), 0 when there is none; otherwise 0.
    double GetDouble() const;
    // Integer fields: the integer, 0 when there is none; otherwise 0.
    std::int32_t GetInt() const;
    // The low byte of the first character of GetText; a blank when it is empty.
    char GetChar() const;
    // False only when the line ended before the field; a field of blanks has text.
    bool HasText() const { return !text.empty(); }

    P698FieldKind kind = P698FieldKind::Spare;
    std::int32_t width = 0;
    std::string text;
    bool defined = false;

    static const P698Field Spare1, Spare2;
    static const P698Field Text1, Text12, Text24, Text42, Text48;
    static const P698Field Int1, Int2, Int3, Int4;
    static const P698Field Real6, Real7, Real8, Real9, Real11, Real12, Real15;
};

struct BinCoord {
    bool HasIJ = false;
    double I = 0.0;
    double J = 0.0;
    bool HasEN = false;
    double E = 0.0;
    double N = 0.0;
    bool HasLatLon = false;
    double Lat = 0.0;  // radians
    double Lon = 0.0;  // radians
};

// The points that tie the bin grid to the map grid.
struct P698CheckNodes {
    bool HasFirstNode = false;
    bool HasSecondNode = false;
    bool HasGeneralPoint = false;
    BinCoord FirstNode;
    BinCoord SecondNode;
    BinCoord GeneralPoint;
};

struct P698BinExtent {
    double IMin = 0.0;
    double IMax = 0.0;
    double JMin = 0.0;
    double JMax = 0.0;
};

// Degrees.
struct P698GeographicExtent {
    double FirstLatitude = 0.0;
    double SecondLatitude = 0.0;
    double FirstLongitude = 0.0;
    double SecondLongitude = 0.0;
};

// Each record read overwrites the members it fills (the later of two records with one
// code wins); Comments accumulates. A record the file lacks leaves its default.
struct P698Header {
    std::string SurveyName;
    std::string BinGridDescriptor;
    datum_struct Datum;
    projection_struct Projection;  // angles in radians
    std::string PrimeMeridianName;
    double PrimeMeridianLongitude = 0.0;  // radians
    double QuadrantBearing = 0.0;         // radians
    char QuadrantLetter = ' ';
    std::int32_t AngularUnitFlag = 0;
    BinGridParms BinGrid;  // bearing in degrees
    P698CheckNodes CheckNodes;
    std::vector<std::string> Comments;
    std::int32_t PerimeterCount = 0;
    P698BinExtent BinExtent;
    std::array<double, 4> MapGridExtent{};  // in the column order of the record
    P698GeographicExtent GeographicExtent;

    // True when any bin grid value differs from the defaults (exactly): a file whose
    // bin grid records all carry the defaults counts as having none.
    bool HasBinGridParameters() const;
    // False when the two I or the two J values are equal, as in an extent no record filled.
    bool HasBinGridExtent() const;
};

}  // namespace Domain
