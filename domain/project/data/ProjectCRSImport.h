#pragma once
// Brings into a project's working geodetic store what the project's geodetic
// settings name and the store lacks, from the reference store: the survey
// CRS, the secondary CRS when it is active, the chosen transformation and the
// two WGS 84 transformations, each with what it references; and, for the
// survey CRS and the active secondary CRS whose base geographic CRS is not
// WGS 84 (the KML and vessel track files of each pass are in WGS 84, and each
// pass goes there from its own datum), the transformation to WGS 84 a
// surveyor there would take, unless the user chose one.
//
// The pick ranks the reference store's transformations between the base
// geographic CRS and WGS 84 as PROJ 9 ranks its candidates for an area of
// interest, the survey's box (EPSG::RankTransformationsToWGS84): those not deprecated whose grid files are at
// hand, and not superseded by another of them; those whose area of use meets
// the survey (else the nearest one); then known accuracy before unknown
// (unknown ones with grids first), the larger overlap of the area of use with
// the survey's box, the better accuracy (equal ones without grids first),
// fewer steps, the shorter name, the greater name. The store marks a pick as
// the run's own: every later import ranks again for where the survey lies and
// replaces it when another comes first. A transformation the store holds
// without that mark (named on the Geodetic page, copied or created in the CRS
// manager, or left by an older version of the program) is the user's and is
// kept. A project written by hand or by another program then runs as one
// whose CRSs were chosen in the window.

#include "domain/epsg/crs/GeographicAreas.h"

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
    GeographicBox Box() const { return {south, north, West(), East()}; }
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
    // The stores are borrowed; the working store must be writable. Without a
    // reference store (null) nothing is imported or picked: a code the
    // working store lacks fails the import, and what it holds is told.
    ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB* reference, const std::string& databasesFolder);

    // All in one transaction of the working store: on false nothing was
    // imported and GetErrorText tells why, naming the project's geodetic
    // database it looked in ("User code <n> is not in the project's geodetic
    // database (<path>); …" for a user code, which only that store can hold;
    // "EPSG code <n> is not in … nor in the reference database"). Without an
    // area (nullopt) the transformations to WGS 84 are left for a later
    // import that knows where the survey lies, and HasPendingPick tells
    // whether one is needed (a pick to make, or one to check); an area not
    // known stands for the CRS's own area of use.
    bool Import(const GeodeticParms& geodetic, const std::optional<SurveyArea>& area);
    bool HasPendingPick() const { return pickPending; }
    // The import wrote to the working store.
    bool HasChanged() const { return changed; }

    // One line per change, in order ("Imported EPSG CRS 2154 into the
    // project's geodetic database", a pick made again, a pick taken out).
    const std::vector<std::string>& GetLogLines() const { return logLines; }
    // After an import with an area: for the survey CRS and the active
    // secondary CRS, the transformation to WGS 84 the files use, whether the
    // user chose it or the run picked it, and why; on WGS 84 that none is needed.
    const std::vector<std::string>& GetReportLines() const { return reportLines; }
    // What the run's warnings say: no transformation's area of use reaches
    // the survey.
    const std::vector<std::string>& GetWarnings() const { return warnings; }
    const std::string& GetErrorText() const { return errorText; }

private:
    // Which of the project's sets a datum serves.
    enum class Role { Survey, Secondary, Both };

    bool ImportMissing(int code, bool isCRS);
    bool ImportCode(int code, bool isCRS);
    // The transformation to WGS 84 of the CRS's base geographic CRS: kept,
    // picked or picked again, and told.
    bool ResolveTransformationToWGS84(int crsCode, Role role, const GeodeticParms& geodetic,
                                      const std::optional<SurveyArea>& area);

    EPSG::EPSG_DB& working;
    EPSG::EPSG_DB* reference;
    std::string databasesFolder;
    std::vector<std::string> logLines;
    std::vector<std::string> reportLines;
    std::vector<std::string> warnings;
    std::string errorText;
    bool pickPending = false;
    bool changed = false;
};

// What one import into a geodetic file did (ProjectCRSImport's lists).
struct ProjectCRSImportOutcome {
    std::vector<std::string> logLines;
    std::vector<std::string> reportLines;
    std::vector<std::string> warnings;
    std::string errorText;
    bool changed = false;
    bool pickPending = false;
};

// The import into the geodetic file at path (created when missing) from the
// reference store of the databases folder. A reference store that cannot be
// opened fails only an import that needs it.
bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       ProjectCRSImportOutcome& outcome);
// The same, with the log lines and the error text alone; pickPending, when
// given, tells after an import without an area (nullopt) whether one with it
// is still needed.
bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       std::vector<std::string>& logLines,
                       std::string& errorText, bool* pickPending = nullptr);

}  // namespace Domain
