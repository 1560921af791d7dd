#pragma once
// The smallest shared pieces: "not set" values, angle constants, file-dialog
// filters, small enumerations and the value records used everywhere.

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace App {

// "Not set" in every record, reader, writer and statistic.
constexpr int UnsetIntegerValue = INT_MIN;
constexpr double UnsetDouble = -999999999.9;
constexpr int UnsetInteger() { return UnsetIntegerValue; }
constexpr bool IsUnset(int value) { return value == UnsetIntegerValue; }
constexpr bool IsUnset(double value) { return value == UnsetDouble; }

constexpr double Pi = 3.141592653589793;
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
constexpr double GonToRad = 0.015707963267948967;
constexpr double RadToGon = 63.66197723675813;
// The arc-second factors are the published eight-digit literal and its reciprocal,
// not pi / 648000: rotations in arc-seconds are converted with these.
constexpr double ArcSecToRad = 4.8481368e-06;
constexpr double RadToArcSec = 206264.8067191503;
constexpr double TenMillion = 10000000.0;

namespace Filters {
constexpr const char* P1 = "P1 files|*p1*|";
constexpr const char* P2 = "P2 files|*p2*|";
constexpr const char* P6 = "P6 files|*p6*|";
constexpr const char* Px11 = "Px11 files|*.??11|";
constexpr const char* SPS = "SPS files|*.s;*.s??;*.r;*.r??|";
constexpr const char* SPSWithRelation = "SPS files|*.s;*.s??;*.r;*.r??;*.x;*.x??|";
constexpr const char* Zip = "Zip files|*.zip|";
constexpr const char* Text = "Text files|*.txt|";
constexpr const char* CSV = "CSV files|*.csv|";
constexpr const char* RTF = "Rich Text Files|*.rtf|";
constexpr const char* Log = "Log files|*.log|";
constexpr const char* Config = "Config files|*.config|";
constexpr const char* Geo = "Geodetic parameter files|*.geo|";
constexpr const char* DXF = "DXF files|*.dxf|";
constexpr const char* Shapefile = "Shapefiles|*.shp|";
constexpr const char* Graphics = "Graphics files|*.dxf;*.shp;|";
constexpr const char* PDF = "PDF files|*.pdf|";
constexpr const char* ADS = "ADS files|*.ads|";
constexpr const char* All = "All files|*.*|";
constexpr const char* Image = "Image files|*.bmp;*.jpg;*.png;|";
}  // namespace Filters

// Defaults of the databases, master projects and templates folders when the
// settings file names none: Databases, Projects and Templates in
// $XDG_DATA_HOME/korvatel.
std::string DefaultDatabasesFolder();
std::string DefaultProjectsFolder();
std::string DefaultTemplatesFolder();

namespace Publisher {
constexpr const char* CompanyName = "Vorn Limited";
constexpr const char* ShortName = "Vorn";
constexpr const char* WebAddress = "www.vorn.example";
constexpr const char* WebLink = "https://www.vorn.example";
constexpr const char* SupportEmail = "support@vorn.example";
constexpr const char* OfficeEmail = "office@vorn.example";
constexpr const char* PostalAddress = "Vorn Limited, 1 Harbour Road, Aberdeen, United Kingdom";
constexpr const char* Telephone = "+44 1224 000000";
constexpr const char* CompanyAndWeb = "Vorn Limited - www.vorn.example";
}  // namespace Publisher

enum class PaperSize { A0 = 0, A1, A2, A3, A4 };
enum class CoastlineResolution { Low = 0, Medium, High };
enum class InfoPosition { Automatic = 0, Side, Bottom };
enum class GraphicsFileType { DXF = 0, SHP = 1, Unknown = 2, CSV = 3 };

std::string GetPaperSizeName(int index);
std::string GetResolutionName(int index);
std::string GetInfoPositionName(int index);
std::string GetGraphicsFileTypeName(GraphicsFileType type);
// (width, height) in mm, landscape; orientation 1 is portrait. Unknown index: (0, 0).
std::pair<int, int> GetPaperSizeMm(int index, int orientation);
bool IsShapefilePath(const std::string& path);
bool IsDxfPath(const std::string& path);
// Count characters from the 1-based position start; shortened past the end.
std::string SubString(const std::string& text, int start, int count);

struct TextPair {
    std::string title;
    std::string text;
};
bool TextPairEquals(const TextPair& a, const TextPair& b);

}  // namespace App

struct coord_struct {
    double E = 0.0;
    double N = 0.0;

    static coord_struct Make(double e, double n) { return coord_struct{e, n}; }
    void Set(double e, double n)
    {
        E = e;
        N = n;
    }
    static bool Equals(const coord_struct& a, const coord_struct& b);
};
using CoordVec = std::vector<coord_struct>;

struct extent_struct {
    double Emin = 0.0;
    double Emax = 0.0;
    double Nmin = 0.0;
    double Nmax = 0.0;

    static bool Equals(const extent_struct& a, const extent_struct& b);
    bool IsValid() const { return Emin != Emax && Nmin != Nmax; }
    void Expand(double margin);
    void ToDegrees();
    void SnapOutward(double step);
};

struct simple_line_struct {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

namespace App {

extent_struct MakeExtent(double emin, double emax, double nmin, double nmax);
// "Emin=%0.2f,Emax=%0.2f,Nmin=%0.2f,Nmax=%0.2f", always with ".".
std::string FormatExtent(const extent_struct& extent);

// One overlay file as the plot and the overlay readers see it.
struct GraphicsFileAttributes {
    GraphicsFileAttributes() = default;
    GraphicsFileAttributes(const std::string& path, bool plot, int colour, int secondColour);

    std::string GetTypeName() const { return GetGraphicsFileTypeName(type); }
    bool IsKnownType() const { return type != GraphicsFileType::Unknown; }
    bool IsShapefile() const { return type == GraphicsFileType::SHP; }
    bool IsDxf() const { return type == GraphicsFileType::DXF; }

    std::string path;
    GraphicsFileType type = GraphicsFileType::Unknown;
    bool plot = false;
    bool reportPlot = true;
    int colour = 0xFF0000;        // 0x00BBGGRR
    int secondColour = 0xFFFFFF;  // 0x00BBGGRR
};

}  // namespace App
