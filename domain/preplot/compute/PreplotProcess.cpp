/*
 * Carries a preplot run from inputs to results: load them, check their positions, compute the
 * lines, store them in the preplot database, then write the output files. Run does this in the
 * project's own CRS; RunInSecondaryCRS converts the loaded inputs in place and then joins the same
 * path in RunProcessor. A failed load, computation or save keeps what follows from running. Abort
 * may come from another thread and works through an atomic flag and the lock around the running
 * processor or output stage. The output maker and the two shot point checks are process-wide and
 * share another lock.
 */
#include "domain/preplot/compute/PreplotProcess.h"

#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/StepPause.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotOutputStage.h"
#include "domain/preplot/compute/PreplotProcessor.h"
#include "domain/project/data/InputPositions.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/data/PreplotPolygonNode.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/ProjectEnums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace Domain {

namespace {

const std::string UnableToWriteDatabase = "Unable to write to database, computed lines will not be saved.";
const std::string NoOutputWritersInstalled = "No output writers installed";

// A static inside a function is built at first use, so a setter called while other statics are
// still being constructed finds it ready. This one lock guards the maker and both shot point
// checks.
std::mutex& OutputStageMakerLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold OutputStageMakerLock while they use the reference.
PreplotOutputStageMaker& OutputStageMaker()
{
    static PreplotOutputStageMaker maker;
    return maker;
}

// Rows of one version and one type, in preplot_line or preplot_polygon.
DB::SQLWhere VersionTypeFilter(int version, int type)
{
    return DB::SQLWhere("where version=? and type=?", {std::int64_t{version}, std::int64_t{type}});
}

}  // namespace

void SetPreplotOutputStageMaker(PreplotOutputStageMaker maker)
{
    std::lock_guard<std::mutex> lock(OutputStageMakerLock());
    OutputStageMaker() = std::move(maker);
}

PreplotOutputStageMaker GetPreplotOutputStageMaker()
{
    std::lock_guard<std::mutex> lock(OutputStageMakerLock());
    return OutputStageMaker();
}

namespace {

ShotPointRangeCheck& RangeCheck()
{
    static ShotPointRangeCheck check;
    return check;
}

ComputedShotPointCheck& ComputedCheck()
{
    static ComputedShotPointCheck check;
    return check;
}

}  // namespace

void SetShotPointRangeCheck(ShotPointRangeCheck check)
{
    std::lock_guard<std::mutex> lock(OutputStageMakerLock());
    RangeCheck() = std::move(check);
}

// The installed check is copied under the lock and called outside it: the mutex is not recursive,
// so a check that itself installed or asked for one would otherwise deadlock. Calling an empty
// std::function throws, hence the test before the call.
std::string CheckShotPointRange(const KorvatelProject& project, double first, double last)
{
    ShotPointRangeCheck check;
    {
        std::lock_guard<std::mutex> lock(OutputStageMakerLock());
        check = RangeCheck();
    }
    return check ? check(project, first, last) : std::string();
}

void SetComputedShotPointCheck(ComputedShotPointCheck check)
{
    std::lock_guard<std::mutex> lock(OutputStageMakerLock());
    ComputedCheck() = std::move(check);
}

std::string CheckComputedShotPoints(const KorvatelProject& project, const std::vector<PreplotLine>& sail,
                                    const std::vector<PreplotLine>& cmp, const std::vector<PreplotLine>& receiver)
{
    ComputedShotPointCheck check;
    {
        std::lock_guard<std::mutex> lock(OutputStageMakerLock());
        check = ComputedCheck();
    }
    return check ? check(project, sail, cmp, receiver) : std::string();
}

const char* GetPreplotStageTitle(PreplotStage stage)
{
    // The entries stand in the order of the PreplotStage values, which index them. A stage added
    // without a title would leave a null pointer at the end.
    static constexpr std::array<const char*, PreplotStageCount> titles{
        "Loading inputs", "Computing preplot", "Saving lines and polygons", "Writing output files",
        "Secondary CRS"};
    return titles[static_cast<int>(stage)];
}

PreplotProcess::PreplotProcess(const std::string& projectName, PreplotData* data, Logger* logger,
                               PreplotProcessObserver* observer)
    : data(data), projectName(projectName), observer(observer), logger(logger)
{
}

// The processor and output stage work on the data, so they go before it is deleted. The lock keeps
// Abort from using them while they are being destroyed.
PreplotProcess::~PreplotProcess()
{
    {
        std::lock_guard<std::mutex> lock(runningLock);
        processor.reset();
        outputFiles.reset();
    }
    if (ownsData)
        delete data;
}

void PreplotProcess::ReportStage(PreplotStage stage)
{
    if (stageReporter)
        stageReporter(stage);
}

// With loadInputs false the data must already hold its inputs; with runProcessor false the run
// ends once they are prepared. The outcome of CheckPassPositions does not stop this pass: its
// error joins the list and the run goes on, whereas RunInSecondaryCRS stops on it.
bool PreplotProcess::Run(bool runProcessor, bool loadInputs)
{
    {
        std::lock_guard<std::mutex> lock(runningLock);
        processor.reset();
    }
    ReportStage(PreplotStage::LoadingInputs);
    // A run whose input files cannot be read stops before it computes.
    if (loadInputs && !LoadInputs())
        return false;
    (void)CheckPassPositions();
    data->PrepareForProcessing(true);
    if (!runProcessor)
        return true;
    return RunProcessor(true);
}

// Loads through the data object and carries its new errors over to this process. A failure that
// left no message gets a general one, so a false result comes with an error.
bool PreplotProcess::LoadInputs()
{
    // The list may hold errors from before this load. With 2 there already and 5 afterwards, the
    // loop below copies entries 2 to 4.
    const std::size_t errorsBefore = data->GetErrors().size();
    const bool loaded = data->LoadSurveyInputs();
    // A file read again because it changed since it was read is told in the log.
    for (const std::string& note : data->TakeInputNotes())
        if (logger)
            logger->Write(note);
    if (loaded)
        return true;
    inputFault = true;
    const std::vector<std::string>& errors = data->GetErrors();
    for (std::size_t i = errorsBefore; i < errors.size(); ++i)
        AddError(errors[i]);
    if (errors.size() == errorsBefore)
        AddError("The project's input files could not be read");
    return false;
}

// The order matters: inputs are converted, then checked in the new CRS, and the directions and the
// bin grid are derived from the converted points before the processor uses them.
bool PreplotProcess::RunInSecondaryCRS(MultiCRSSelectionEPSGParms& selection)
{
    ReportStage(PreplotStage::LoadingInputs);
    if (!LoadInputs())
        return false;
    // Nothing is computed or written in the secondary CRS from inputs that
    // did not all reach it.
    if (!ConvertInputs(selection) || !CheckPassPositions())
        return false;
    // The segment directions of a segmented survey from the converted polygon:
    // taken from the survey-CRS nodes they lay far from the lines to trace.
    data->PrepareForProcessing(false);
    // The bin grid on the converted origin, and the polygon's bin grid I and
    // J, which the processors sweep by, from the converted nodes.
    if (data->project.UsesBinGrid()) {
        ::BinGridParms& binGrid = data->project.bin_grid;
        // The source is switched to Manual for the ComputeBinGrid call alone and put back after
        // it, so the project's own setting survives the pass.
        const int definitionSource = binGrid.definition_source;
        binGrid.definition_source = BinGridDefinitionSource::Manual;
        data->ComputeBinGrid();
        binGrid.definition_source = definitionSource;
        if (data->surveyPassBinGridExtent)
            data->binGridExtent = *data->surveyPassBinGridExtent;
        for (poly_node_struct& node : data->surveyPolygon.nodes)
            (void)data->ProjectedToBinGrid(node.E, node.N, node.Aux1, node.Aux2);
    }
    return RunProcessor(true);
}

namespace {

double CountShotPoints(const PreplotData& data)
{
    // A double holds whole counts exactly up to 2 to the 53rd, far past the range of an int. The
    // max below counts a negative num_sp as 0, so segments of 5 and -5 give 5 and do not cancel.
    double count = 0.0;
    for (const std::vector<PreplotLine>& lines : data.lines)
        for (const PreplotLine& line : lines)
            for (const PreplotLineSegment& segment : line.segments)
                count += std::max(0, segment.num_sp);
    return count;
}

}  // namespace

// Computes, checks, stores and writes, in that order. The result tells of the computation and its
// checks: a failed save or write shows in the error list and leaves the result as it was. With
// writeOutputsNow false no files are written.
bool PreplotProcess::RunProcessor(bool writeOutputsNow)
{
    ReportStage(PreplotStage::Computing);
    std::unique_ptr<PreplotProcessor> created = CreatePreplotProcessor(*data, logger);
    if (!created) {
        const int surveyType = data->project.general.survey_type;
        if (surveyType >= SurveyType::ThreeD && surveyType <= SurveyType::Coil)
            AddError("No processor for survey type " + GetSurveyTypeText(surveyType) + ".");
        else
            AddError("Unable to create processor, unknown survey type?");
        return false;
    }
    created->SetObserver(observer);
    // The plain pointer lets Run work without the lock, which Abort needs to reach the processor
    // meanwhile. The object stays alive because processor owns it until the reset further down.
    PreplotProcessor* running = nullptr;
    {
        // Storing the processor and reading the flag under one lock closes the gap with Abort,
        // which sets the flag before it locks: either Abort finds the processor, or this block
        // sees the flag.
        std::lock_guard<std::mutex> lock(runningLock);
        processor = std::move(created);
        running = processor.get();
        // An abort that came while the inputs loaded stops the processor too.
        if (aborted)
            running->Abort();
    }
    App::PauseAtStep("computing", [this] { return aborted.load(); });
    bool result = running->Run();
    AddMessagesFrom(*running);
    // Lines without a single shot point make files without one: the run fails, saying so.
    if (result && !aborted && CountShotPoints(*data) == 0) {
        AddError("No shot point was computed: nothing is stored or written");
        result = false;
    }
    // Numbers a selected format cannot hold are told before the lines'
    // shot points are stored and written, as exactly as the writers would.
    if (result && !aborted) {
        const std::string misfit = CheckComputedShotPoints(data->project, data->lines[SailLines],
                                                           data->lines[CMPLines], data->lines[ReceiverLines]);
        if (!misfit.empty()) {
            AddError(misfit);
            result = false;
        }
    }
    // Saving that is switched off, or a run without a database path, counts as stored, so the
    // files can still be written. The flag is read again after the save, during which an abort may
    // have come.
    if (result && !aborted) {
        // A run that cannot store its lines writes no outputs.
        const bool stored = !saveToDatabase || preplotDBPath.empty() || SaveToDatabase();
        if (stored && writeOutputs && writeOutputsNow && !aborted)
            WriteOutputs();
    }
    {
        std::lock_guard<std::mutex> lock(runningLock);
        processor.reset();
    }
    return result;
}

// Replaces the version's rows in one transaction: old lines and polygons are deleted, the new ones
// inserted, and a failed step rolls it all back, so the earlier rows stay. Without the deletes a
// second run of a version would add its rows beside the first's.
bool PreplotProcess::SaveToDatabase()
{
    ReportStage(PreplotStage::Saving);
    savedLineCount = 0;
    std::unique_ptr<DB::PreplotDB> database;
    std::string openFailure;
    try {
        database = std::make_unique<DB::PreplotDB>(preplotDBPath);
    } catch (const DB::SQLiteException& e) {
        openFailure = e.what();
    }
    if (!IsUsable(database)) {
        AddError(UnableToWriteDatabase);
        if (!openFailure.empty())
            AddError(openFailure);
        else if (database && database->HasErrors())
            AddErrors(database->GetErrors());
        return false;
    }
    const int version = data->project.current_version;
    std::string reason;
    bool saved = true;
    try {
        DB::TransactionGuard transaction(database->GetConnection());
        for (int type : {SailLines, CMPLines, ReceiverLines}) {
            const DB::SQLWhere filter = VersionTypeFilter(version, type);
            if (saved && !database->preplotLineDao->Delete(&filter)) {
                saved = false;
                reason = database->preplotLineDao->GetLastError();
            }
        }
        // Deleted even when the project no longer has these polygons, so none of an earlier run
        // remain under the version.
        for (int type : {PreplotPolygon::FullFold, PreplotPolygon::FullFoldExclusion}) {
            const DB::SQLWhere filter = VersionTypeFilter(version, type);
            if (saved && !database->preplotPolygonDao->Delete(&filter)) {
                saved = false;
                reason = database->preplotPolygonDao->GetLastError();
            }
        }
        // The type is both the index into data->lines and the value stored in the type column. A
        // failure skips the types after it.
        for (int type : {SailLines, CMPLines, ReceiverLines})
            saved = saved && SaveLines(*database, data->lines[type], type);
        if (saved && data->project.HasFullFoldPolygon())
            saved = SavePolygon(*database, data->fullFoldPolygon, PreplotPolygon::FullFold);
        if (data->project.HasFullFoldExclusionPolygons()) {
            for (PreplotPolygon& polygon : data->fullFoldExclusionPolygons)
                saved = saved && SavePolygon(*database, polygon, PreplotPolygon::FullFoldExclusion);
        }
        if (saved) {
            // For the tests that end the program inside the storing transaction.
            App::PauseAtStep("storing-rows", [this] { return aborted.load(); });
            transaction.Commit();
            // Counted after the commit, so a save that fails leaves the 0 set at the start.
            savedLineCount = data->lines[SailLines].size() + data->lines[CMPLines].size() +
                             data->lines[ReceiverLines].size();
        } else
            transaction.Rollback();
    } catch (const DB::SQLiteException& e) {
        // An exception can come with saved still true, from Commit for instance; the reason set
        // here is what makes the save fail below.
        reason = e.what();
    }
    // Stopped by an abort: nothing is stored, and that is no fault of the store.
    if (!saved && aborted && reason.empty() && !database->HasErrors())
        return false;
    if (reason.empty() && database->HasErrors())
        reason = database->GetErrorText();
    if (!reason.empty() || database->HasErrors()) {
        AddError(UnableToWriteDatabase);
        AddError(reason.empty() ? std::string("The preplot database rejected the rows.") : reason);
        return false;
    }
    return true;
}

// Stamps version and type into the run's own lines; VersionTypeFilter finds the rows by them on
// the next save.
bool PreplotProcess::SaveLines(DB::PreplotDB& database, std::vector<PreplotLine>& lines, int type)
{
    for (PreplotLine& line : lines) {
        line.version = data->project.current_version;
        line.type = type;
    }
    // Millions of segments take a while to store: an abort ends the storing.
    return database.InsertLines(lines, [this] { return aborted.load(); });
}

// An empty polygon is a success without a row. The polygon goes in before its nodes because they
// carry its id, with a running index from 0 that keeps their order.
bool PreplotProcess::SavePolygon(DB::PreplotDB& database, PreplotPolygon& polygon, int type)
{
    if (polygon.IsEmpty())
        return true;
    polygon.version = data->project.current_version;
    polygon.type = type;
    if (!database.preplotPolygonDao->Insert(polygon, true)) {
        database.AddError("Cannot store the polygon of type " + std::to_string(type));
        return false;
    }
    std::vector<PreplotPolygonNode> nodes;
    nodes.reserve(polygon.nodes.size());
    for (std::size_t i = 0; i < polygon.nodes.size(); ++i)
        nodes.push_back({polygon.id, static_cast<int>(i), polygon.nodes[i].E, polygon.nodes[i].N});
    if (!database.preplotPolygonNodeDao->InsertAll(nodes)) {
        database.AddError("Cannot store the nodes of the polygon of type " + std::to_string(type));
        return false;
    }
    return true;
}

void PreplotProcess::WriteOutputs()
{
    ReportStage(PreplotStage::WritingOutputs);
    const std::string folder = Utils::GetDirectoryName(data->project.GetOutputBaseName());
    (void)Utils::EnsureFolder(folder);
    std::error_code error;
    // The folder itself is tested instead of the result of EnsureFolder, so one that was already
    // there will do, and a plain file of that name will not.
    if (!std::filesystem::is_directory(folder, error)) {
        AddError("Cannot create output folder:\n\n" + folder);
        return;
    }
    if (data->project.IsOBN() &&
        !std::filesystem::exists(ResolveInputPath(data->project.GetProjectDir(), data->project.obn.poly_file), error)) {
        // Problems of this write are not the run's.
        ModuleCoordsFiles files(*data);
        (void)files.files.WriteSurveyPolygonFile();
    }
    const PreplotOutputStageMaker maker = GetPreplotOutputStageMaker();
    if (!maker) {
        // A program that never installed the writers would otherwise write nothing without a word.
        AddError(NoOutputWritersInstalled);
        return;
    }
    // A null stage means there is nothing to write and adds no error, unlike a missing maker.
    std::unique_ptr<PreplotOutputStage> stage = maker(*this);
    if (!stage)
        return;
    PreplotOutputStage* writing = nullptr;
    {
        // The same handover as for the processor: an abort that came before the stage was in place
        // is passed on to it here.
        std::lock_guard<std::mutex> lock(runningLock);
        outputFiles = std::move(stage);
        writing = outputFiles.get();
        if (aborted)
            writing->Abort();
    }
    writing->WriteFiles();
    AddMessagesFrom(*writing);
    std::lock_guard<std::mutex> lock(runningLock);
    outputFiles.reset();
}

// Goes on past a failed point, so the message can give the number of failures beside the first
// one. Points already converted stay converted when it returns false, which leaves two systems
// mixed in the data: the caller must not compute from it. Without a conversion the inputs stay as
// they are and the result is true.
bool PreplotProcess::ConvertInputs(MultiCRSSelectionEPSGParms& selection)
{
    EPSG::CustomConcatenatedOperation* conversion = selection.conversion.get();
    if (!conversion)
        return true;
    int failures = 0;
    std::string firstFailure;
    // A conversion that fails may have written part of its result: each point
    // changes only when it converted.
    auto convert = [&](double& E, double& N, double& latitude, double& longitude) {
        double convertedE = E, convertedN = N, convertedLatitude = latitude, convertedLongitude = longitude;
        double height = 0.0;
        double convergence = 0.0;
        double scale = 0.0;
        // Clears what an earlier point left, so the reason read after a failure belongs to this
        // point.
        conversion->ClearError();
        if (conversion->ConvertEx(convertedLatitude, convertedLongitude, height, convertedE, convertedN,
                                  convergence, scale) &&
            std::isfinite(convertedE) && std::isfinite(convertedN)) {
            E = convertedE;
            N = convertedN;
            latitude = convertedLatitude;
            longitude = convertedLongitude;
            return;
        }
        // E and N still hold the input values here, so the message names the point as it was
        // before the conversion.
        if (failures++ == 0) {
            const std::string reason = conversion->GetErrorText();
            firstFailure = Utils::FormatFloat(E, 2) + ", " + Utils::FormatFloat(N, 2) +
                           (reason.empty() ? std::string() : ": " + reason);
        }
    };
    auto convertNodes = [&convert](NodeVec& nodes) {
        for (poly_node_struct& node : nodes) {
            double latitude = 0.0;
            double longitude = 0.0;
            convert(node.E, node.N, latitude, longitude);
        }
    };
    // The nodes as read from the file too: the writers show them beside the adjusted ones.
    auto convertPolygon = [&convertNodes](PreplotPolygon& polygon) {
        convertNodes(polygon.nodes);
        convertNodes(polygon.file_nodes);
    };
    convertPolygon(data->surveyPolygon);
    convertNodes(data->fullFoldPolygon.nodes);
    convertNodes(data->obnNodes);
    convertPolygon(data->obnPolygon);
    for (PreplotPolygon& polygon : data->exclusionPolygons)
        convertPolygon(polygon);
    for (PreplotPolygon& polygon : data->fullFoldExclusionPolygons)
        convertNodes(polygon.nodes);
    // In a 2D geometry the sail lines already hold input positions at this point, so both ends of
    // their segments are converted, and here the latitude and longitude are kept.
    if (data->project.Is2DGeometry()) {
        for (PreplotLine& line : data->lines[SailLines]) {
            for (PreplotLineSegment& segment : line.segments) {
                convert(segment.E1, segment.N1, segment.lat1, segment.lon1);
                convert(segment.E2, segment.N2, segment.lat2, segment.lon2);
            }
        }
    }
    // The centres of the curved surveys that have them: another survey type
    // leaves them unused, whatever they hold (0, 0 far outside the secondary CRS).
    GeometryParms& geometry = data->project.geometry;
    const auto convertCentre = [&convert](double& E, double& N) {
        double latitude = 0.0;
        double longitude = 0.0;
        convert(E, N, latitude, longitude);
    };
    if (data->project.IsCurvedSurvey())
        convertCentre(geometry.spiral_E0, geometry.spiral_N0);
    if (data->project.IsCoil())
        convertCentre(geometry.spiral_E1, geometry.spiral_N1);
    if (failures == 0)
        return true;
    AddError("Cannot convert " + Utils::FormatCount(failures, "input point") +
             " into the secondary CRS; the first at " + firstFailure);
    return false;
}

// One check can report a warning and an error together; the result is false for the error alone.
bool PreplotProcess::CheckPassPositions()
{
    const PassPositionFindings findings = CheckInputsInPassCRS(*data);
    if (!findings.warning.empty())
        AddWarning(findings.warning);
    if (findings.error.empty())
        return true;
    AddError(findings.error);
    return false;
}

// The flag is set before the lock is taken, so steps that poll it can stop while this call still
// waits, and a processor or stage not yet in place finds it set later. Run does not clear the
// flag, so a later Run on the same object starts out aborted.
void PreplotProcess::Abort()
{
    aborted = true;
    std::lock_guard<std::mutex> lock(runningLock);
    if (processor)
        processor->Abort();
    if (outputFiles)
        outputFiles->Abort();
}

}  // namespace Domain
