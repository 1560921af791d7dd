/*
 * Writes the output files of a preplot run in a fixed order, all from one shared
 * PreplotFileWriterData. A writer either runs alone through RunWriter or joins a LinePass, where
 * WriteLinesOnce feeds one set of lines to several writers together. WriteFiles sets the order and
 * may write the sail and receiver passes in a separate task while the CMP pass runs. Messages stay
 * in the writers until their pass is finished and are then added in a fixed order, and an abort
 * keeps further writers from being made.
 */
#include "domain/preplot/formats/PreplotOutputFiles.h"

#include "app/Logger.h"
#include "app/StepPause.h"
#include "app/ThreadFallback.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/preplot/formats/FixedColumns.h"
#include "domain/preplot/formats/PreplotDXFFileWriter.h"
#include "domain/preplot/formats/PreplotKMLFileWriter.h"
#include "domain/preplot/formats/PreplotP111FileWriter.h"
#include "domain/preplot/formats/PreplotP190FileWriter.h"
#include "domain/preplot/formats/PreplotP611FileWriter.h"
#include "domain/preplot/formats/PreplotP698FileWriter.h"
#include "domain/preplot/formats/PreplotSPSFileWriter.h"
#include "domain/preplot/formats/PreplotSeisintelFileWriter.h"
#include "domain/preplot/formats/PreplotShapeFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/PreplotPDFMapFileWriter.h"
#include "domain/preplot/output/PreplotReportFileWriter.h"

#include <cmath>
#include <cstdio>
#include <future>

namespace Domain {

// The data is owned here for the whole run and handed to the writers by reference, so no writer
// may outlive this object.
PreplotOutputFiles::PreplotOutputFiles(std::unique_ptr<PreplotFileWriterData> data, Logger* logger)
    : data(std::move(data)), logger(logger)
{
}

// Defaulted here, where PreplotFileWriterData is a complete type, as the unique_ptr needs in order
// to delete it.
PreplotOutputFiles::~PreplotOutputFiles() = default;

// Only raises the flag and returns without waiting. RunWriter and AddToPass test it before making
// a writer, and writers already at work see it through the shared data.
void PreplotOutputFiles::Abort() { data->abortRequested = true; }

std::string PreplotOutputFiles::FormatDirectionSuffix(int degrees)
{
    // Three digits with leading zeros, so 5 gives "_005_". The buffer has room for any int: the
    // longest text is 13 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "_%03d_", degrees);
    return text;
}

std::pair<std::string, std::string> PreplotOutputFiles::DirectionSuffixes(double lineDirectionDegrees)
{
    // The fraction is cut off, not rounded. A direction of 200.7 gives 200, and 200 + 180 = 380
    // wraps to 20, so the suffixes are "_200_" and "_020_". One subtraction is enough for any
    // forward value below 540.
    const int forward = static_cast<int>(std::trunc(lineDirectionDegrees));
    int reverse = forward + 180;
    if (reverse >= 360)
        reverse -= 360;
    return {FormatDirectionSuffix(forward), FormatDirectionSuffix(reverse)};
}

// Makes a fresh writer for one call and collects its messages before it is destroyed. After an
// abort no writer is made, so the remaining steps of WriteFiles pass through here without effect.
template <class Writer, class Call>
void PreplotOutputFiles::RunWriter(Call&& call)
{
    if (data->abortRequested)
        return;
    Writer writer(*data, logger);
    call(writer);
    AddWriterMessages(writer);
}

void PreplotOutputFiles::AddWriterMessages(const App::ModuleErrorHandler& writer)
{
    // Warnings too: several writers warn of things the user must see (a
    // shortened line key, a skipped point). The files are named where the
    // user finds them, not in the folder they are written in.
    for (const std::string& error : writer.GetErrors())
        AddError(data->ShowPathsIn(error));
    for (const std::string& warning : writer.GetWarnings())
        AddWarning(data->ShowPathsIn(warning));
}

// The writers that share one walk over a set of lines. writers owns them all, also those that had
// nothing to begin, so that their errors can still be collected; begun holds plain pointers to
// those that take lines. Moving a unique_ptr into the vector leaves the writer where it is, so
// these pointers stay good as long as the pass lives.
struct PreplotOutputFiles::LinePass {
    std::vector<std::unique_ptr<PreplotFileWriter>> writers;
    std::vector<LineWriter*> begun;
};

// begin opens the writer's file and returns whether it wants lines. A writer that returns false is
// kept in the pass for its messages but gets no lines.
template <class Writer, class Begin>
void PreplotOutputFiles::AddToPass(LinePass& pass, Begin&& begin)
{
    if (data->abortRequested)
        return;
    auto writer = std::make_unique<Writer>(*data, logger);
    if (begin(*writer))
        pass.begun.push_back(writer.get());
    pass.writers.push_back(std::move(writer));
}

// May run in the sail lines' task, so it adds no messages and leaves steppedShotPoints alone: it
// returns the count for the caller to add once the task is done. A pass in which no writer began
// costs no walk over the lines.
std::size_t PreplotOutputFiles::WritePass(LinePass& pass, const std::vector<PreplotLine>& lines) const
{
    return pass.begun.empty() ? 0 : WriteLinesOnce(*data, lines, pass.begun);
}

// Goes through writers and not begun, so the reason why a file could not be begun is reported too.
// Call it only after the pass has been written, since writers add messages while they work.
void PreplotOutputFiles::AddPassMessages(const LinePass& pass)
{
    for (const std::unique_ptr<PreplotFileWriter>& writer : pass.writers)
        AddWriterMessages(*writer);
}

// --- The step family: one writer call each ------------------------------------

void PreplotOutputFiles::WriteReport(const std::string& baseName, bool pdf)
{
    RunWriter<PreplotReportFileWriter>([&](auto& writer) { writer.Write(baseName, pdf); });
}

void PreplotOutputFiles::WriteP190Polygons(const std::string& baseName, bool receiver)
{
    // The one flag picks the polygon and is passed on with it, so the two cannot disagree.
    const PreplotPolygon& polygon = receiver ? data->receiverPolygon : data->surveyPolygon;
    RunWriter<PreplotP190FileWriter>([&](auto& writer) { writer.WritePolygons(baseName, polygon, receiver); });
}

void PreplotOutputFiles::AddP1Lines(LinePass& pass, const std::string& name, const std::vector<PreplotLine>& lines,
                                    int kind, bool p190, bool p111)
{
    // Both formats can join the same pass and then share one walk over the lines. The P1/90 writer
    // is told the kind of line, while the P1/11 writer is given the lines themselves when it
    // begins.
    if (p190)
        AddToPass<PreplotP190FileWriter>(pass,
                                         [&](PreplotP190FileWriter& writer) { return writer.BeginLines(name, kind); });
    if (p111)
        AddToPass<PreplotP111FileWriter>(pass,
                                         [&](PreplotP111FileWriter& writer) { return writer.BeginLines(name, lines); });
}

void PreplotOutputFiles::AddSPSLines(LinePass& pass, const std::string& baseName,
                                     const std::vector<PreplotLine>& lines, char recordLetter, int kind)
{
    // kind is 0 for shot lines, 1 for CMP lines and 2 for receiver lines, as the callers'
    // constants have it. It is separate from the record letter because 'R' is used with all three.
    AddToPass<PreplotSPSFileWriter>(
        pass, [&](PreplotSPSFileWriter& writer) { return writer.BeginLines(baseName, lines, recordLetter, kind); });
}

void PreplotOutputFiles::WriteSPSPolygons(const std::string& baseName, bool receiver)
{
    const PreplotPolygon& polygon = receiver ? data->receiverPolygon : data->surveyPolygon;
    RunWriter<PreplotSPSFileWriter>([&](auto& writer) { writer.WritePolygons(baseName, polygon, receiver); });
}

void PreplotOutputFiles::WriteP698(const std::string& baseName)
{
    RunWriter<PreplotP698FileWriter>([&](auto& writer) { writer.Write(baseName); });
}

void PreplotOutputFiles::WriteP611(const std::string& baseName)
{
    RunWriter<PreplotP611FileWriter>([&](auto& writer) { writer.Write(baseName); });
}

void PreplotOutputFiles::WriteShapePolylines(const std::string& baseName, bool legs, const std::vector<PreplotLine>& lines)
{
    RunWriter<PreplotShapeFileWriter>([&](auto& writer) { writer.WritePolylineM(baseName, legs, lines); });
}

void PreplotOutputFiles::WriteShapePoints(const std::string& baseName, const std::vector<PreplotLine>& lines)
{
    RunWriter<PreplotShapeFileWriter>([&](auto& writer) { writer.WritePointM(baseName, lines); });
}

void PreplotOutputFiles::WriteShapePolygon(const std::string& baseName)
{
    RunWriter<PreplotShapeFileWriter>([&](auto& writer) { writer.WritePolygon(baseName); });
}

void PreplotOutputFiles::WriteShapeFullFoldPolygon(const std::string& baseName)
{
    RunWriter<PreplotShapeFileWriter>([&](auto& writer) { writer.WriteFullFoldPolygon(baseName); });
}

void PreplotOutputFiles::WriteSeisintel(const std::string& baseName)
{
    RunWriter<PreplotSeisintelFileWriter>([&](auto& writer) { writer.Write(baseName); });
}

void PreplotOutputFiles::WritePDFMap(const std::string& baseName)
{
    RunWriter<PreplotPDFMapFileWriter>([&](auto& writer) { writer.Write(baseName); });
}

void PreplotOutputFiles::WriteDXF(const std::string& baseName)
{
    RunWriter<PreplotDXFFileWriter>([&](auto& writer) { writer.Write(baseName); });
}

// --- The order ----------------------------------------------------------------

void PreplotOutputFiles::BeginSailLines(const std::string& baseName, const std::string& sailName, LinePass& pass)
{
    // Everything begun here joins the one pass over the sail lines. Only the P1 files take
    // sailName with its suffix; the others take baseName.
    const KorvatelProject& project = data->project;
    const OutputParms& output = project.output;
    if (project.IsP1OutputFormat())
        AddP1Lines(pass, sailName, data->sailLines, PreplotP190FileWriter::SailLines, output.output_sail_lines_p190,
                   output.output_sail_lines_p111);
    // SPS line files take the base name: their record letter tells them apart.
    constexpr int shotLines = 0;
    const bool sps = !project.IsP1OutputFormat() && output.output_sail_lines_sps;
    // A pair writes its 'S' file here from the sail lines and its 'R' file from the receiver lines
    // in BeginReceiverLines. SPS_R alone writes the sail lines themselves under 'R'.
    if (sps && (output.file_type == OutputFileType::SPS_S || output.file_type == OutputFileType::SPS_Pair))
        AddSPSLines(pass, baseName, data->sailLines, 'S', shotLines);
    else if (sps && output.file_type == OutputFileType::SPS_R)
        AddSPSLines(pass, baseName, data->sailLines, 'R', shotLines);
    if (output.output_kml)
        AddToPass<PreplotKMLFileWriter>(pass, [&](PreplotKMLFileWriter& writer) { return writer.BeginLines(baseName); });
    // A 4D base survey is left out because WriteLineShapefiles writes its point files, one per
    // shooting direction.
    if (output.output_shapefile_pointM && !project.Is4DBaseSurvey())
        AddToPass<PreplotShapeFileWriter>(pass,
                                          [&](PreplotShapeFileWriter& writer) { return writer.BeginPointM(baseName); });
}

void PreplotOutputFiles::BeginReceiverLines(const std::string& baseName, LinePass& pass)
{
    const KorvatelProject& project = data->project;
    const OutputParms& output = project.output;
    constexpr int receiverLines = 2;
    // For any other choice the pass stays empty, and WritePass then returns 0 without touching the
    // lines.
    if (!project.IsP1OutputFormat() && output.output_sail_lines_sps && output.file_type == OutputFileType::SPS_Pair)
        AddSPSLines(pass, baseName, data->receiverLines, 'R', receiverLines);
}

namespace {

// A survey type whose CMP files are offered but that has no CMP lines: an OBN
// survey's sources shoot onto nodes, with no streamers.
bool HasNoCMPLines(const KorvatelProject& project) { return project.HasCMPLines() && !project.UsesStreamers(); }

// Whether the output options ask for a file of the CMP lines.
bool AsksForCMPFiles(const KorvatelProject& project)
{
    // The line file options count only for the format in use, P1 or SPS; the shapefile options
    // count for both.
    const OutputParms& output = project.output;
    const bool lineFiles = project.IsP1OutputFormat() ? output.output_cmp_lines_p190 || output.output_cmp_lines_p111
                                                      : output.output_cmp_lines_sps;
    return lineFiles || output.output_shapefile_pointM_cmp || output.output_shapefile_polylineM_cmp;
}

}  // namespace

// beforeMessages waits for the sail lines' files and adds their messages. It is called on both
// ways out and before the messages of the CMP writers are added, so the sail lines' messages come
// first although the files may be written at the same time.
void PreplotOutputFiles::WriteCMPLines(const std::string& cmpName, const std::function<void()>& beforeMessages)
{
    const KorvatelProject& project = data->project;
    const OutputParms& output = project.output;
    LinePass pass;
    if (HasNoCMPLines(project)) {
        // Files of no lines would hold their headers only.
        if (AsksForCMPFiles(project) && logger)
            logger->Write("No CMP line files are written: an OBN survey has no CMP lines.");
        beforeMessages();
        return;
    }
    if (project.HasCMPLines()) {
        if (project.IsP1OutputFormat()) {
            AddP1Lines(pass, cmpName, data->cmpLines, PreplotP190FileWriter::CMPLines, output.output_cmp_lines_p190,
                       output.output_cmp_lines_p111);
        } else if (output.output_cmp_lines_sps) {
            constexpr int cmpLines = 1;
            AddSPSLines(pass, cmpName, data->cmpLines, 'R', cmpLines);
        }
    }
    if (output.output_shapefile_pointM_cmp && !project.Is4DBaseSurvey())
        AddToPass<PreplotShapeFileWriter>(pass,
                                          [&](PreplotShapeFileWriter& writer) { return writer.BeginPointM(cmpName); });
    // Written on the calling thread, possibly while the sail lines' task still runs. Errors stay
    // inside the pass until AddPassMessages below.
    steppedShotPoints += WritePass(pass, data->cmpLines);
    beforeMessages();
    AddPassMessages(pass);
}

void PreplotOutputFiles::WriteLineShapefiles(const std::string& baseName, const std::string& cmpName)
{
    const KorvatelProject& project = data->project;
    const OutputParms& output = project.output;
    const bool sailLegs = output.legs_as_separate_lines_in_polylineM;
    const bool cmpLegs = output.legs_as_separate_lines_in_polylineM_cmp;
    if (!project.Is4DBaseSurvey()) {
        if (output.output_shapefile_polylineM)
            WriteShapePolylines(baseName, sailLegs, data->sailLines);
        // The point-M files went with the other files of their lines.
        if (output.output_shapefile_polylineM_cmp && !HasNoCMPLines(project))
            WriteShapePolylines(cmpName, cmpLegs, data->cmpLines);
        return;
    }
    // A 4D base survey: one file per shooting direction, named after it.
    const auto [forward, reverse] = DirectionSuffixes(project.geometry.line_direction);
    // With a line direction of 45 the names end in "_045_" for the forward lines and "_225_" for
    // the reversed ones.
    if (output.output_shapefile_polylineM) {
        WriteShapePolylines(baseName + forward, sailLegs, data->forwardSailLines);
        WriteShapePolylines(baseName + reverse, sailLegs, data->reversedSailLines);
    }
    if (output.output_shapefile_pointM) {
        WriteShapePoints(baseName + forward, data->forwardSailLines);
        WriteShapePoints(baseName + reverse, data->reversedSailLines);
    }
    if (output.output_shapefile_polylineM_cmp) {
        WriteShapePolylines(cmpName + forward, cmpLegs, data->forwardCMPLines);
        WriteShapePolylines(cmpName + reverse, cmpLegs, data->reversedCMPLines);
    }
    if (output.output_shapefile_pointM_cmp) {
        WriteShapePoints(cmpName + forward, data->forwardCMPLines);
        WriteShapePoints(cmpName + reverse, data->reversedCMPLines);
    }
}

void PreplotOutputFiles::TellShiftLeftOutOfPrj() const
{
    const OutputParms& output = data->project.output;
    // The full fold polygon needs no flag of its own here, as WriteFiles writes it under
    // output_shapefile_polygon as well.
    const bool shapefiles = output.output_shapefile_polylineM || output.output_shapefile_pointM ||
                            output.output_shapefile_polylineM_cmp || output.output_shapefile_pointM_cmp ||
                            output.output_shapefile_polygon;
    const EPSG::EPSG_ModuleData* epsg = data->epsg;
    if (!logger || !shapefiles || !epsg || !epsg->IsToWGS84WithoutParameters())
        return;
    const EPSG::CoordOp* operation = epsg->FindTransformationToWGS84();
    const EPSG::CoordRefSys* crs = epsg->GetProjectCRS();
    const EPSG::CoordRefSys* base = epsg->GetBaseGeographicCRS();
    // The message below reads from all three, so it is dropped when one of them is missing.
    if (!operation || !crs || !base)
        return;
    // Each set's files are told of once, by the pass that writes them.
    logger->Write("The shapefiles' .prj files in " + crs->GetName() + " (" + std::to_string(crs->GetCode()) +
                  ") give no TOWGS84: the transformation to WGS 84 of " + base->GetName() + " (" +
                  std::to_string(base->GetCode()) + "), EPSG " + std::to_string(operation->GetCode()) + " " +
                  operation->GetName() +
                  ", is no seven-parameter shift; a GIS takes its own transformation for the datum");
}

void PreplotOutputFiles::WriteFiles()
{
    const KorvatelProject& project = data->project;
    const OutputParms& output = project.output;
    const std::string baseName = data->GetOutputBaseName();
    // The dot belongs to the suffix: base name "run" with suffix "sail" gives "run.sail", and
    // without a suffix it stays "run".
    const std::string sailName =
        output.sail_line_file_name_suffix.empty() ? baseName : baseName + "." + output.sail_line_file_name_suffix;
    const std::string cmpName =
        output.cmp_line_file_name_suffix.empty() ? baseName : baseName + "." + output.cmp_line_file_name_suffix;

    // Told once a run, by the survey CRS's pass.
    if (logger != nullptr && !project.is_secondary_crs_pass)
        for (const std::vector<std::string>* changes : {&data->lineNameChanges, &data->headerTextChanges})
            for (const std::string& change : *changes)
                logger->Write(change, 0);

    // Numbers wider than their fixed columns would shift every later field of
    // their records: such a run writes nothing.
    if (!CheckFixedColumns(*data, *this))
        return;
    // Comes after the column check, so that a run which writes nothing does not talk about its
    // .prj files.
    TellShiftLeftOutOfPrj();

    if (output.output_report_pdf)
        WriteReport(baseName, true);
    if (output.output_report_txt)
        WriteReport(baseName, false);

    // The sail lines' files are written on threads of their own while the
    // CMP lines' files are begun and written; their messages come first, as
    // they would written in turn. An OBN survey's are written first: its SPS
    // node file, written as its line file ends, reads the geodetic store.
    LinePass sail, receivers;
    // Begun on this thread before any task starts, so the task finds a finished list of writers.
    BeginSailLines(baseName, sailName, sail);
    std::size_t sailStepped = 0;
    std::future<void> sailFiles;
    // The receiver lines are begun only when the sail pass has been written in full. In the other
    // branch both passes are begun first and then written one after the other in a single task.
    if (project.IsOBN()) {
        sailStepped = WritePass(sail, data->sailLines);
        BeginReceiverLines(baseName, receivers);
        sailStepped += WritePass(receivers, data->receiverLines);
    } else {
        BeginReceiverLines(baseName, receivers);
        // The task works by reference on sail, receivers and sailStepped, so none of them may be
        // read or changed here until sailLinesWritten has called get(). sailFiles is declared
        // after them and is therefore destroyed before them.
        sailFiles = App::AsyncOrDeferred("the sail lines' files", [&] {
            sailStepped = WritePass(sail, data->sailLines);
            sailStepped += WritePass(receivers, data->receiverLines);
        });
    }
    bool sailMessagesAdded = false;
    // Called from several places but does its work once: a second run would add the shot point
    // count and the messages twice.
    const auto sailLinesWritten = [&] {
        if (sailMessagesAdded)
            return;
        sailMessagesAdded = true;
        // No future exists for an OBN survey, whose passes are already written. get() waits for
        // the task, runs it here if it was deferred, and passes on an exception thrown in it.
        if (sailFiles.valid())
            sailFiles.get();
        steppedShotPoints += sailStepped;
        AddPassMessages(sail);
        AddPassMessages(receivers);
    };
    App::PauseAtStep("writing", [this] { return data->abortRequested.load(); });

    // The sail and receiver messages are added first so that they come before those of the polygon
    // files. The receiver polygon is written before the survey polygon, in the format the project
    // uses.
    if (project.IsOBN()) {
        sailLinesWritten();
        if (project.IsP1OutputFormat()) {
            WriteP190Polygons(baseName, true);
            WriteP190Polygons(baseName, false);
        } else {
            WriteSPSPolygons(baseName, true);
            WriteSPSPolygons(baseName, false);
        }
    }

    WriteCMPLines(cmpName, sailLinesWritten);
    // From here on the sail lines' files must be complete and reported. When WriteCMPLines or the
    // OBN branch has already made the call, the flag makes this one return at once.
    sailLinesWritten();

    if (project.UsesBinGrid()) {
        if (output.output_bin_definition_p698)
            WriteP698(baseName);
        if (output.output_bin_definition_p611)
            WriteP611(baseName);
    }

    // From here the files are written one at a time on this thread, each by its own writer, so an
    // abort between two of them skips all that follow.
    if (output.output_dxf)
        WriteDXF(baseName);
    if (output.output_map_pdf)
        WritePDFMap(baseName);
    if (output.output_seisintel)
        WriteSeisintel(baseName);

    WriteLineShapefiles(baseName, cmpName);
    if (output.output_shapefile_polygon) {
        // One option asks for both polygons, and each is written only if the project has it.
        if (project.HasSurveyPolygon())
            WriteShapePolygon(baseName);
        if (project.HasFullFoldPolygon())
            WriteShapeFullFoldPolygon(baseName);
    }
}

}  // namespace Domain
