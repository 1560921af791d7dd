#pragma once
// The coordinate files of a project: polygon files (survey and exclusion
// polygons), the 2D line file of waypoints and the OBN node file, read and
// written as external data files, and the OBN source polygon file (plain
// "E,N" lines). Problems go to the error and warning lists. Relative file paths
// are taken from the project file's folder.

#include "app/GeometryUtils.h"
#include "app/ModuleErrorHandler.h"

#include <string>
#include <vector>

namespace Domain {

class ExternalDataReader;

class CoordsFilesModel;
class EnteredLines;
struct ExdatData;
struct ExdatParms;
struct PreplotPolygon;

class CoordsFiles : public App::ModuleErrorHandler {
public:
    // The model is not owned and must outlive this object.
    explicit CoordsFiles(CoordsFilesModel& model);

    // The polygon is cleared first. A ring whose last node repeats the first is
    // stored open; latitude and longitude files are converted to grid once the
    // geodetic set-up has passed its check (checked once per object).
    bool ReadPolygonFile(const ExdatParms& parms, PreplotPolygon& polygon);
    // The model's line file into its sail lines, one line per run of waypoints
    // with the same name; warns about short legs and doglegs.
    bool ReadLineFile();
    // The polygon's nodes, without the survey offset, in the file's data format;
    // once written they are its unedited nodes (file_nodes).
    bool WritePolygonFile(const ExdatParms& parms, PreplotPolygon& polygon);
    // The model's sail lines, one waypoint per segment end; a 2D survey's lines
    // as entered, with the edits carried onto them, written in place over the
    // text of the file they were read from (WriteLineFileText), which then
    // counts as read.
    bool WriteLineFile(const ExdatParms& parms);
    bool WriteExdatRecords(const ExdatParms& parms, const std::vector<ExdatData>& records);
    // The OBN node file into the model's OBN nodes.
    bool ReadNodeFile();
    // The OBN source polygon file ("E,N" lines) into the model's survey polygon,
    // read as the survey polygon file is: a record without its easting or
    // northing refuses the file naming the record and the field, a line of
    // blanks is no record. On failure the polygon is left empty, never partly
    // filled.
    bool ReadSourcePolygonFile();
    // The model's survey polygon into the OBN source polygon file; once written
    // its nodes are the polygon's unedited nodes (file_nodes).
    bool WriteSurveyPolygonFile();
    // For a DXF or shapefile polygon file: the parms now name a CSV file beside
    // it (format "nxy", comma delimited), the message says so, and the result is
    // false. Otherwise nothing changes and the result is true.
    bool ConvertPolygonFileToCSV(ExdatParms& parms, std::string& message);
    // At most one warning, "Polygon contains duplicate nodes.", when two nodes
    // have exactly the same easting and northing.
    void CheckDuplicateNodes(const NodeVec& nodes);

private:
    bool WriteEnteredLines(const ExdatParms& parms, EnteredLines& entered);
    // Stored input paths are relative to the project's folder or absolute; the files
    // are read and written where they resolve, the stored paths stay as they are.
    std::string ResolvePath(const std::string& storedPath) const;
    ExdatParms Resolve(const ExdatParms& parms) const;
    // A survey input's records, read whole or refused, each position checked;
    // with lineNames each record gives its line's name too. The reader's
    // messages are added to this object's.
    bool ReadWholeRecords(ExternalDataReader& reader, bool lineNames, std::vector<ExdatData>& records);
    // The reader refuses a record whose position no survey has (naming it).
    void CheckPositions(ExternalDataReader& reader) const;
    // Grid nodes of the records; false when a geographic record cannot be converted.
    bool RecordsToNodes(const std::vector<ExdatData>& records, NodeVec& nodes) const;

    CoordsFilesModel& model;
    bool geodeticsChecked = false;
};

}  // namespace Domain
