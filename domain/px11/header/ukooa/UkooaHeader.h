#pragma once
// The header content of one UKOOA P1/90, SPS or P6/98 file, as the output
// writers fill it and the UKOOA builders lay it out. Plain records, filled for
// one call and handed to the builder by reference; the builder keeps nothing.
// None of the EPSG pointers is owned here.

#include <string>
#include <vector>

namespace Domain::EPSG {
class CoordRefSys;
class CoordOp;
class Projection;
class CoordinateTransformation;
}  // namespace Domain::EPSG

namespace Domain {

// One source, streamer or other node of a vessel: the six columns of its header row.
struct NodeDetails {
    std::string name;
    std::string vesselId;
    std::string sourceId;
    std::string streamerId;
    std::string column5;
    std::string column6;
};

// One vessel with the six columns of its header row, its nodes and a comment
// written after them.
struct VesselNodes {
    std::string name;
    std::string id;
    std::string column3;
    std::string column4;
    std::string column5;
    std::string column6;
    std::vector<NodeDetails> sources;
    std::vector<NodeDetails> streamers;
    std::vector<NodeDetails> others;
    std::string comment;
};

// The offset of one source or streamer from the vessel's reference point.
struct SystemOffsets {
    std::string name;
    int vesselId = 0;
    int reference = 0;
    double x = 0.0;  // cross-line
    double y = 0.0;  // in-line
};

// The geodetic set-up of the run.
struct UkooaGeodeticsEPSG {
    const EPSG::CoordRefSys* surveyGeographicCRS = nullptr;
    const EPSG::CoordOp* wgs84Transformation = nullptr;
    const EPSG::CoordRefSys* plotGeographicCRS = nullptr;
    const EPSG::CoordOp* plotTransformation = nullptr;
    const EPSG::CoordRefSys* projectedCRS = nullptr;
    const EPSG::Projection* projection = nullptr;
    const EPSG::CoordinateTransformation* projectedToBinGrid = nullptr;
    double binGridCentreI = 0.0;
    double binGridCentreJ = 0.0;
    std::vector<const EPSG::CoordOp*> transformations;
    double gridUnitFactor = 1.0;  // metres per unit of the projected CRS
    std::string verticalDatum;
    std::string verticalDatumNote;
    std::vector<std::string> geodeticNotes;
    std::string gridUnitName = "Metres";
    double gridUnitToMetre = 1.0;
    bool applyGridUnitFactor = false;
    bool centimetres = false;
};

struct UkooaHeader {
    std::string projectName;
    std::string surveyArea;
    std::string surveyDetails;
    std::string surveyDate;  // "dd/mm/yyyy" or empty
    std::string issueDate;   // "dd/mm/yyyy"; empty takes the time of writing
    std::string issueDateLabel;
    std::string tapeVersion;
    std::string linePrefix;
    int lineSequenceNumber = 0;
    std::string client;
    std::string geophysicalContractor;
    std::string positioningContractor;
    std::string positioningProcessingContractor;
    std::string positioningSystem;
    std::string coordinatePosition;
    std::string offsetFromCoordinatePosition;
    std::string clockTime;
    std::string fieldComputer;
    int receiverGroupsPerShot = 0;
    std::vector<VesselNodes> vessels;
    std::vector<SystemOffsets> systemOffsets;
    UkooaGeodeticsEPSG geodetics;
    std::vector<std::string> extraHeaderLines;
    std::vector<std::string> commentLines;
    std::string binGridDescriptor;
};

}  // namespace Domain
