#include "gui/main/PreplotOutputInstall.h"

#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/formats/PreplotOutputFiles.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

#include <numbers>

namespace Gui {

std::unique_ptr<Domain::PreplotFileWriterData> MakePreplotWriterData(Domain::PreplotProcess& process)
{
    Domain::PreplotData& run = process.GetData();
    auto data = std::make_unique<Domain::PreplotFileWriterData>(run.project, run.databasesFolder);
    data->projectName = process.GetProjectName();
    data->lineDirection = run.project.geometry.line_direction * std::numbers::pi / 180.0;
    data->sailLineSeparation = run.sailLineSeparation;
    data->lineFileHasSPNumbers = run.lineFileHasFSP;
    data->binGridExtent = run.binGridExtent;
    data->cmpPositions = run.cmpDefinitions;
    data->cmpLineSeparations = run.cmpSeparations;
    data->sailLines = run.lines[Domain::SailLines];
    data->cmpLines = run.lines[Domain::CMPLines];
    data->receiverLines = run.lines[Domain::ReceiverLines];
    data->forwardSailLines = run.lines[Domain::SailLinesForward];
    data->reversedSailLines = run.lines[Domain::SailLinesReversed];
    data->forwardCMPLines = run.lines[Domain::CMPLinesForward];
    data->reversedCMPLines = run.lines[Domain::CMPLinesReversed];
    data->surveyPolygon = run.surveyPolygon;
    data->fullFoldPolygon = run.fullFoldPolygon;
    data->obnNodes = run.obnNodes;
    data->receiverPolygon = run.obnPolygon;
    data->exclusionPolygons = run.exclusionPolygons;
    data->fullFoldExclusionPolygons = run.fullFoldExclusionPolygons;
    data->plotOptions = run.plotOptions;
    data->is3DSurvey = !run.project.Is2DGeometry();
    data->epsg = run.geodetics.get();
    data->epsgStore = run.workingStore.get();
    data->isMetricGrid = run.IsMetricGrid();
    data->binGridCRS = run.binGridCRS;
    data->binGridOperation = run.binGridTransformation;
    data->projectedToBinGrid = run.projectedToBinGrid.get();
    data->binGridToProjected = run.binGridToProjected.get();
    data->iAxisInline = run.project.bin_grid.iaxis_inline;
    (void)run.GetCoastlineParms(data->coastlineParms);
    data->Prepare();
    return data;
}

void InstallPreplotOutput()
{
    Domain::SetPreplotOutputStageMaker([](Domain::PreplotProcess& process) -> std::unique_ptr<Domain::PreplotOutputStage> {
        return std::make_unique<Domain::PreplotOutputFiles>(MakePreplotWriterData(process), process.GetLogger());
    });
}

}  // namespace Gui
