#pragma once
// NADCON datum shifts (EPSG method 9613): ".las" (latitude shift, north
// positive) and ".los" (longitude shift, west positive) grid pairs, arc-seconds,
// little-endian. The grids stay on disk; a shift reads the two rows of its cell.

#include <array>
#include <cstdio>
#include <string>

namespace Domain::EPSG {

// The header of one grid file, for display.
struct NadConGridHeader {
    bool read = false;
    std::string identification;  // 56 characters at most
    std::string programName;     // 8 characters at most
    int columns = 0;
    int rows = 0;
    int zCount = 0;
    float xmin = 0.0f;
    float dx = 0.0f;
    float ymin = 0.0f;
    float dy = 0.0f;
    float angle = 0.0f;

    // Degrees, rounded to 2 decimals; the maxima are the last column and row.
    double GetXMin() const;
    double GetXMax() const;
    double GetYMin() const;
    double GetYMax() const;
};

class NadCon {
public:
    static constexpr int MaxAreas = 8;

    // Opens every area whose grid pair is in the folder; success when at least one opened.
    NadCon(const std::string& folder, bool& success);
    ~NadCon();
    NadCon(const NadCon&) = delete;
    NadCon& operator=(const NadCon&) = delete;

    // Radians, east positive; direction +1 applies the shifts, -1 removes them.
    // On false the point is unchanged.
    bool Shift(double& latitude, double& longitude, int direction);

    // Reads the header of one grid file; false when it is missing or unreadable.
    static bool ReadGridHeader(NadConGridHeader& header, const std::string& path);

    const std::string& GetErrorText() const { return errorText_; }
    const std::string& GetCurrentAreaName() const { return currentAreaName_; }
    int GetAreaCount() const { return areaCount_; }

private:
    struct Area {
        std::string name;
        std::FILE* latitudeFile = nullptr;
        std::FILE* longitudeFile = nullptr;
        long recordLength = 0;
        double dx = 0.0;
        double dy = 0.0;
        double xmax = 0.0;
        double xmin = 0.0;
        double ymax = 0.0;
        double ymin = 0.0;
        int columns = 0;
    };
    struct CellCache {
        int area = -1;
        int row = -1;
        int column = -1;
        double latitude[4] = {0.0, 0.0, 0.0, 0.0};
        double longitude[4] = {0.0, 0.0, 0.0, 0.0};
    };

    bool ForwardStep(double x, double y, double& xShifted, double& yShifted);
    bool ReadCell(const Area& area, std::FILE* file, int row, int column, double coefficients[4]) const;

    std::string errorText_;
    std::string currentAreaName_;
    int areaCount_ = 0;
    std::array<Area, MaxAreas> areas_;
    CellCache cache_;
};

}  // namespace Domain::EPSG
