#include "domain/preplot/compute/PreplotProcessor.h"

#include "app/Logger.h"
#include "app/MemoryArenas.h"
#include "app/PolygonEdgeIndex.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor2D.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/PreplotProcessor3DSegmented.h"
#include "domain/preplot/compute/PreplotProcessorCurved.h"

#include <map>
#include <mutex>

namespace Domain {

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<int, PreplotProcessorMaker>& Registry()
{
    static std::map<int, PreplotProcessorMaker> makers;
    return makers;
}

// The processors built into the program, by survey type.
std::unique_ptr<PreplotProcessor> CreateBuiltInProcessor(int surveyType)
{
    switch (surveyType) {
    case SurveyType::ThreeD:
    case SurveyType::OBN:
        return std::make_unique<PreplotProcessor3D>();
    case SurveyType::ThreeDSegmented:
        return std::make_unique<PreplotProcessor3DSegmented>();
    case SurveyType::TwoD:
        return std::make_unique<PreplotProcessor2D>();
    case SurveyType::Spiral:
    case SurveyType::Circle:
    case SurveyType::Coil:
        return std::make_unique<PreplotProcessorCurved>();
    default:
        return nullptr;
    }
}

}  // namespace

PreplotProcessor::PreplotProcessor()
{
    // A run makes and frees megabytes at a time: the edge indexes of detailed polygons, the
    // lines' points, the rows to store.
    Utils::KeepFreedMemoryInArenas();
}

PreplotProcessor::~PreplotProcessor() = default;

const Utils::PolygonEdgeIndex& PreplotProcessor::EdgeIndex(const NodeVec& polygon) const
{
    // The same list still holding the same nodes in the same place; a list given new nodes
    // gets a new index.
    for (IndexedPolygon& entry : edgeIndexes) {
        if (entry.polygon != &polygon)
            continue;
        if (!entry.snapshot->Matches(polygon)) {
            entry.index = std::make_unique<Utils::PolygonEdgeIndex>(polygon, indexEdges);
            entry.snapshot = std::make_unique<Utils::NodesSnapshot>(polygon);
        }
        return *entry.index;
    }
    edgeIndexes.push_back({&polygon, std::make_unique<Utils::NodesSnapshot>(polygon),
                           std::make_unique<Utils::PolygonEdgeIndex>(polygon, indexEdges)});
    return *edgeIndexes.back().index;
}

void PreplotProcessor::SetData(PreplotData* data, Logger* logger)
{
    this->data = data;
    this->logger = logger;
}

void PreplotProcessor::Log(const std::string& text)
{
    if (logger)
        logger->Write(text);
}

void PreplotProcessor::LogProgress(const std::string& label, int counter)
{
    // The view replaces the line of the label's last count, and adds the first
    // count's line after the step's title; the terminal and the log file have
    // each count's line.
    if (logger)
        logger->UpdateLine(label + " " + std::to_string(counter + 1), static_cast<int>(label.size()) + 1, 0);
}

double PreplotProcessor::GeodesicDistance(double E1, double N1, double E2, double N2, double& forwardAzimuth,
                                          double& backAzimuth) const
{
    forwardAzimuth = 0.0;
    backAzimuth = 0.0;
    if (!data || !data->geodetics)
        return 0.0;
    double lat1 = 0.0;
    double lon1 = 0.0;
    double lat2 = 0.0;
    double lon2 = 0.0;
    if (!data->GridToGeographic(E1, N1, lat1, lon1) || !data->GridToGeographic(E2, N2, lat2, lon2))
        return 0.0;
    double distance = 0.0;
    if (!EPSG::GeodeticInverse(data->geodetics->GetBaseGeographicCRS(), lat1, lon1, lat2, lon2, distance,
                               forwardAzimuth, backAzimuth))
        return 0.0;
    return distance;
}

double PreplotProcessor::GeodesicLength(double E1, double N1, double E2, double N2) const
{
    double forwardAzimuth = 0.0;
    double backAzimuth = 0.0;
    return GeodesicDistance(E1, N1, E2, N2, forwardAzimuth, backAzimuth);
}

void PreplotProcessor::ComputeLineGeographics()
{
    if (!data)
        return;
    ComputeSegmentGeographics(data->lines[SailLines]);
    ComputeSegmentGeographics(data->lines[CMPLines]);
    if (data->project.output.file_type == OutputFileType::SPS_Pair)
        ComputeSegmentGeographics(data->lines[ReceiverLines]);
    if (data->project.Is4DBaseSurvey())
        SplitLinesByDirection();
    data->ComputeTotalLineLengths();
}

void PreplotProcessor::WarnRunOutsNotApplied()
{
    const KorvatelProject& project = data->project;
    const ShotPointParms& shots = project.shot_points;
    const int fileType = project.output.file_type;
    const bool spsShots = fileType == OutputFileType::SPS_S || fileType == OutputFileType::SPS_Pair;
    if (!spsShots || (shots.run_in <= 0 && shots.run_out <= 0))
        return;
    AddWarning("Run-in SPs " + std::to_string(shots.run_in) + " and run-out SPs " + std::to_string(shots.run_out) +
               ": a " + GetSurveyTypeText(project.general.survey_type) +
               " survey's lines are not extended, no shot points added");
}

void PreplotProcessor::SplitLinesByDirection()
{
    // The direction lists are the sail and CMP lines split by their reversed
    // flag, taken once the lines are complete: copies made before the geographic
    // ends were filled once gave the 4D files points at latitude 0, longitude 0.
    const auto split = [](const std::vector<PreplotLine>& lines, std::vector<PreplotLine>& forward,
                          std::vector<PreplotLine>& reversed) {
        forward.clear();
        reversed.clear();
        for (const PreplotLine& line : lines)
            (line.reversed ? reversed : forward).push_back(line);
    };
    split(data->lines[SailLines], data->lines[SailLinesForward], data->lines[SailLinesReversed]);
    split(data->lines[CMPLines], data->lines[CMPLinesForward], data->lines[CMPLinesReversed]);
}

void PreplotProcessor::ComputeSegmentGeographics(std::vector<PreplotLine>& lines)
{
    if (!data || !data->geodetics)
        return;
    const EPSG::CoordRefSys* geographicCRS = data->geodetics->GetBaseGeographicCRS();
    // A curved survey is one line of millions of chords: the abort flag is
    // read per segments, not per line.
    std::size_t done = 0;
    for (PreplotLine& line : lines) {
        for (PreplotLineSegment& segment : line.segments) {
            if (++done % AbortTestInterval == 0 && IsAborted())
                return;
            (void)data->GridToGeographic(segment.E1, segment.N1, segment.lat1, segment.lon1);
            (void)data->GridToGeographic(segment.E2, segment.N2, segment.lat2, segment.lon2);
            double distance = 0.0;
            double forwardAzimuth = 0.0;
            double backAzimuth = 0.0;
            if (EPSG::GeodeticInverse(geographicCRS, segment.lat1, segment.lon1, segment.lat2, segment.lon2,
                                      distance, forwardAzimuth, backAzimuth)) {
                segment.ellip_len = distance;
                segment.for_az = forwardAzimuth;
                segment.back_az = backAzimuth;
            }
        }
    }
}

void RegisterPreplotProcessor(int surveyType, PreplotProcessorMaker maker)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    if (maker)
        Registry()[surveyType] = std::move(maker);
    else
        Registry().erase(surveyType);
}

std::unique_ptr<PreplotProcessor> CreatePreplotProcessor(PreplotData& data, Logger* logger)
{
    const int surveyType = data.project.general.survey_type;
    std::unique_ptr<PreplotProcessor> processor;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto found = Registry().find(surveyType);
        if (found != Registry().end())
            processor = found->second();
    }
    if (!processor)
        processor = CreateBuiltInProcessor(surveyType);
    if (processor)
        processor->SetData(&data, logger);
    return processor;
}

}  // namespace Domain
