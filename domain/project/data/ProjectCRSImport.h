#pragma once
// Brings into a project's working geodetic store what the project's geodetic
// settings name and the store lacks, from the reference store: the survey
// CRS, the secondary CRS when it is active, the chosen transformation and the
// two WGS 84 transformations, each with what it references; and, for the
// survey CRS and the active secondary CRS whose base geographic CRS is not
// WGS 84 and the store holds no chain to WGS 84, the reference store's first
// transformation to WGS 84 that builds (the KML and vessel track files of each
// pass are in WGS 84). A project written by hand or by another program then
// runs as one whose CRSs were chosen in the window.

#include <string>
#include <vector>

namespace Domain {

struct GeodeticParms;

namespace EPSG {
class EPSG_DB;
}

class ProjectCRSImport {
public:
    // The stores are borrowed; the working store must be writable.
    ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB& reference, const std::string& databasesFolder);

    // All in one transaction of the working store: on false nothing was
    // imported and GetErrorText tells why ("EPSG code <n> is not in the
    // reference database" for a code the reference store lacks).
    bool Import(const GeodeticParms& geodetic);

    // One line per record imported, in order ("Imported EPSG CRS 2154 into
    // the project's geodetic database").
    const std::vector<std::string>& GetLogLines() const { return logLines; }
    const std::string& GetErrorText() const { return errorText; }

private:
    bool ImportMissing(int code, bool isCRS);
    // The transformation to WGS 84 of the CRS's base geographic CRS,
    // when the working store has no way there.
    bool ImportTransformationToWGS84(int crsCode);
    bool ImportCode(int code, bool isCRS);

    EPSG::EPSG_DB& working;
    EPSG::EPSG_DB& reference;
    std::string databasesFolder;
    std::vector<std::string> logLines;
    std::string errorText;
};

// The import into the geodetic file at path (created when missing) from the
// reference store of the databases folder.
bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, std::vector<std::string>& logLines, std::string& errorText);

}  // namespace Domain
