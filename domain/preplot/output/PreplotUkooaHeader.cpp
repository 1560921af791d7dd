// The UKOOA header content of the P1/90, P6/98 and SPS writers.

#include "domain/preplot/output/PreplotFileWriter.h"

#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

// Gives DD/MM/YYYY, so 5 March 2021 becomes "05/03/2021". A date of 0.0 counts as not set and
// gives an empty text instead of a made-up day.
std::string FormatHeaderDate(App::TDateTime date)
{
    if (date == 0.0)
        return {};
    const App::DateParts parts = App::DecodeDate(date);
    return Utils::FormatIntZeroPadded(parts.day, 2) + "/" + Utils::FormatIntZeroPadded(parts.month, 2) + "/" +
           Utils::FormatIntZeroPadded(parts.year, 4);
}

// Fills a fresh header from the pass's bundle and returns it by value; the writer itself is not
// changed. Sources and streamers are walked twice, first for the vessel's node list and then for
// the system offsets, and both walks must name the same unit alike.
UkooaHeader PreplotFileWriter::MakeUkooaHeader(const std::string& coordinatePositionText) const
{
    const KorvatelProject& project = data.project;
    const InfoParms& info = project.info;
    const VesselParms& vessel = project.vessel;
    const std::string vesselId = Utils::IntToStr(vessel.id);

    UkooaHeader header;
    header.projectName = data.projectName;
    header.surveyArea = info.survey_area;
    header.surveyDetails = info.survey_details;
    header.surveyDate = FormatHeaderDate(info.start_date);
    header.issueDate = FormatHeaderDate(info.issue_date);
    header.issueDateLabel = "PREPLOT ISSUE DATE";
    header.tapeVersion = info.tape_version;
    // The prefix is filled in only where the project puts the name in front of the line number and
    // the survey is not curved; otherwise it keeps its default.
    if (project.line_name.pos == LineNamePosition::Prefix && !project.IsCurvedSurvey())
        header.linePrefix = project.line_name.name;
    header.lineSequenceNumber = 0;
    header.client = info.client;
    header.geophysicalContractor = info.geophysical_contractor;
    header.positioningContractor = info.positioning_contractor;
    header.positioningProcessingContractor = info.position_processing_contractor;
    header.coordinatePosition = coordinatePositionText;
    header.offsetFromCoordinatePosition = info.offset_from_coordinate_position;
    header.clockTime = info.clock_time;
    header.fieldComputer = info.field_computer;
    header.receiverGroupsPerShot = info.rx_groups_per_shot;

    VesselNodes nodes;
    nodes.name = "Vessel " + vesselId;
    nodes.id = vesselId;
    for (const SourceDefinition& source : vessel.sources) {
        NodeDetails details;
        details.name = "Source " + Utils::IntToStr(source.id);
        details.vesselId = vesselId;
        details.sourceId = Utils::IntToStr(source.id);
        nodes.sources.push_back(details);
    }
    // Counts streamers by their place in the list, from 1. The name shows streamer.id, while
    // streamerId is the single character UkooaIdCharacter gives for the place, so the two can
    // differ when the ids do not run 1, 2, 3.
    int k = 1;
    for (const StreamerDefinition& streamer : vessel.streamers) {
        NodeDetails details;
        details.name = "Streamer " + Utils::IntToStr(streamer.id);
        // A streamer with id 2 and 240 receivers is named "Streamer 2  240 ch"; without a positive
        // count the name stops after the id.
        if (streamer.num_rx > 0)
            details.name += "  " + Utils::IntToStr(streamer.num_rx) + " ch";
        details.vesselId = vesselId;
        details.streamerId = std::string(1, UkooaIdCharacter(k++));
        nodes.streamers.push_back(details);
    }
    header.vessels.push_back(nodes);

    for (const SourceDefinition& source : vessel.sources)
        header.systemOffsets.push_back(
            SystemOffsets{"OFFSET SYSTEM TO SOURCE " + Utils::IntToStr(source.id), vessel.id, 2, source.X, source.Y});
    // The count starts again at 1 so that each streamer's offset text carries the same character
    // as its streamerId above. Changing the order or skipping a streamer in just one of the loops
    // would break that match.
    k = 1;
    for (const StreamerDefinition& streamer : vessel.streamers)
        header.systemOffsets.push_back(SystemOffsets{"OFFSET SYSTEM TO STREAMER " + std::string(1, UkooaIdCharacter(k++)),
                                                     vessel.id, 2, streamer.X, streamer.Y});

    UkooaGeodeticsEPSG& geodetics = header.geodetics;
    // Without EPSG data the CRS, transformation and projection fields keep their defaults; the bin
    // grid and unit fields below are set either way.
    if (data.epsg) {
        geodetics.surveyGeographicCRS = data.epsg->GetBaseGeographicCRS();
        // This is the fallback: it stands only when the Helmert search below finds nothing.
        geodetics.wgs84Transformation = data.epsg->FindTransformationToWGS84();
        // Longitude rotations beside one Helmert step (NTF (Paris) to WGS 84, 8094)
        // shift the datum by that step alone, as the .prj's TOWGS84 does.
        if (const EPSG::CoordOp* helmert = data.epsg->FindHelmertStepToWGS84())
            geodetics.wgs84Transformation = helmert;
        geodetics.projectedCRS = data.epsg->GetProjectCRS();
        geodetics.projection = data.epsg->GetProjection();
        for (const EPSG::CoordOp* operation : data.epsg->GetTransformations())
            geodetics.transformations.push_back(operation);
        geodetics.gridUnitFactor = data.epsg->GetLinearUnitFactor();
    }
    geodetics.projectedToBinGrid = data.projectedToBinGrid;
    geodetics.binGridCentreI = data.binGridExtent.GetCentreI();
    geodetics.binGridCentreJ = data.binGridExtent.GetCentreJ();
    geodetics.verticalDatum = info.vertical_datum;
    geodetics.verticalDatumNote = " ";
    // The grid unit is stated as metres with a factor of 1 whatever the CRS uses. The CRS's own
    // factor is still handed over in gridUnitFactor, but with its use switched off.
    geodetics.gridUnitName = "Metres";
    geodetics.gridUnitToMetre = 1.0;
    geodetics.applyGridUnitFactor = false;
    geodetics.centimetres = false;
    header.binGridDescriptor = "Acquisition";
    return header;
}

void PreplotFileWriter::WriteUkooaHeader(UkooaFileBuilder& builder, const std::string& coordinatePositionText) const
{
    builder.WriteHeader(MakeUkooaHeader(coordinatePositionText));
}

}  // namespace Domain
