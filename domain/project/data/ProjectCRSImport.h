#pragma once
// Brings into a project's working geodetic store what the project's geodetic
// settings name and the store lacks, from the reference store: the survey
// CRS, the secondary CRS when it is active, the chosen transformation and the
// two WGS 84 transformations, each with what it references; and, for the
// survey CRS and the active secondary CRS whose base geographic CRS is not
// WGS 84 and the store holds no transformation of its own between it and
// WGS 84, the one of the reference store a surveyor there would take (the KML
// and vessel track files of each pass are in WGS 84, and each pass goes there
// from its own datum): among those not deprecated whose grid files are at
// hand, the one whose area of use holds the survey, then the most accurate.
// A project written by hand or by another program then runs as one whose
// CRSs were chosen in the window.

#include <optional>
#include <string>
#include <vector>

namespace Domain {

struct GeodeticParms;

namespace EPSG {
class EPSG_DB;
}

// Where the survey lies: latitudes and longitudes (degrees, from Greenwich)
// of its inputs. Across the antimeridian west is greater than east.
class SurveyArea {
public:
    void Add(double latitude, double longitude);
    bool IsKnown() const { return count > 0; }
    double South() const { return south; }
    double North() const { return north; }
    double West() const;
    double East() const;
    // "latitude 51.72 to 51.74, longitude 2.85 to 2.88".
    std::string Text() const;

private:
    bool CrossesAntimeridian() const;

    int count = 0;
    double south = 0.0, north = 0.0;
    double west = 0.0, east = 0.0;        // in -180 to 180
    double west360 = 0.0, east360 = 0.0;  // in 0 to 360
};

class ProjectCRSImport {
public:
    // The stores are borrowed; the working store must be writable.
    ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB& reference, const std::string& databasesFolder);

    // All in one transaction of the working store: on false nothing was
    // imported and GetErrorText tells why ("EPSG code <n> is not in the
    // reference database" for a code the reference store lacks). Without an
    // area (nullopt) the transformations to WGS 84 are left for a later
    // import that knows where the survey lies, and HasPendingPick tells
    // whether one is needed; an area not known stands for the CRS's own
    // area of use.
    bool Import(const GeodeticParms& geodetic, const std::optional<SurveyArea>& area);
    bool HasPendingPick() const { return pickPending; }

    // One line per record imported, in order ("Imported EPSG CRS 2154 into
    // the project's geodetic database"), the transformation to WGS 84 picked
    // after the line that says which it is and why.
    const std::vector<std::string>& GetLogLines() const { return logLines; }
    const std::string& GetErrorText() const { return errorText; }

private:
    bool ImportMissing(int code, bool isCRS);
    // The transformation to WGS 84 of the CRS's base geographic CRS,
    // when the working store has no way there.
    bool ImportTransformationToWGS84(int crsCode, const std::optional<SurveyArea>& area);
    bool ImportCode(int code, bool isCRS);

    EPSG::EPSG_DB& working;
    EPSG::EPSG_DB& reference;
    std::string databasesFolder;
    std::vector<std::string> logLines;
    std::string errorText;
    bool pickPending = false;
};

// The import into the geodetic file at path (created when missing) from the
// reference store of the databases folder; pickPending, when given, tells
// after an import without an area (nullopt) whether one with it is still needed.
bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       std::vector<std::string>& logLines,
                       std::string& errorText, bool* pickPending = nullptr);

}  // namespace Domain
