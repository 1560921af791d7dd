#include "domain/preplot/compute/PreplotWriterDataAssembly.h"

#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

namespace Domain {

std::unique_ptr<PreplotFileWriterData> MakePreplotWriterData(PreplotData& data, const std::string& projectName,
                                                             const std::function<bool()>& stopped)
{
    auto bundle = std::make_unique<PreplotFileWriterData>(data.project, data.databasesFolder);
    bundle->isMetricGrid = data.IsMetricGrid();

    bundle->epsg = data.geodetics.get();
    bundle->epsgStore = data.workingStore.get();
    bundle->binGridCRS = data.binGridCRS;
    bundle->binGridOperation = data.binGridTransformation;
    bundle->projectedToBinGrid = data.projectedToBinGrid.get();
    bundle->binGridToProjected = data.binGridToProjected.get();

    bundle->binGridExtent = data.binGridExtent;
    bundle->projectName = projectName;
    bundle->writingFolder = data.writingFolder;
    bundle->sailLineGridLength = data.sailLineTotalGridLength;
    bundle->sailLineEllipsoidalLength = data.sailLineTotalEllipsoidalLength;
    bundle->receiverLineGridLength = data.receiverLineTotalGridLength;
    bundle->receiverLineEllipsoidalLength = data.receiverLineTotalEllipsoidalLength;
    bundle->lineDirection = data.gridOrientation;
    bundle->sailLineSeparation = data.sailLineSeparation;
    bundle->cmpPositions = data.cmpDefinitions;
    bundle->cmpLineSeparations = data.cmpSeparations;
    bundle->lineFileHasSPNumbers = data.lineFileHasFSP;

    bundle->sailLines = data.lines[SailLines];
    bundle->forwardSailLines = data.lines[SailLinesForward];
    bundle->reversedSailLines = data.lines[SailLinesReversed];
    bundle->cmpLines = data.lines[CMPLines];
    bundle->forwardCMPLines = data.lines[CMPLinesForward];
    bundle->reversedCMPLines = data.lines[CMPLinesReversed];
    bundle->receiverLines = data.lines[ReceiverLines];

    bundle->surveyPolygon = data.surveyPolygon;
    bundle->fullFoldPolygon = data.fullFoldPolygon;
    bundle->obnNodes = data.obnNodes;
    bundle->receiverPolygon = data.obnPolygon;
    bundle->exclusionPolygons = data.exclusionPolygons;
    bundle->fullFoldExclusionPolygons = data.fullFoldExclusionPolygons;

    // An OBN survey has sail lines but is not named a 3D survey.
    bundle->is3DSurvey = data.project.HasSailLines() && !data.project.IsOBN();
    bundle->plotOptions = data.plotOptions;
    // A failure here is not the run's: the parameters keep what could be set.
    (void)data.GetCoastlineParms(bundle->coastlineParms);

    bundle->Prepare(stopped);
    return bundle;
}

}  // namespace Domain
