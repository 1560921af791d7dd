// The receiver lines and run-outs of SPS output for the 3D and OBN processor:
// straight receiver lines parallel to the sail lines, one receiver line
// interval apart, and the run-in and run-out added to both line kinds.

#include "app/MathUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Domain {

namespace {

// Shot point numbers and segment geometry from bin grid coordinates, the
// rules both SPS steps share.
class SPSSegmentCompleter {
public:
    explicit SPSSegmentCompleter(const PreplotData& data)
        : data(data), shots(data.project.shot_points), iAxisInline(data.project.bin_grid.iaxis_inline)
    {
        const ::BinGridParms& binGrid = data.project.bin_grid;
        // Single precision, as the numbers have always been computed: the
        // shot point numbers of existing projects depend on it.
        ratio = static_cast<float>(binGrid.bin_len / shots.interval);
        inlineStep = iAxisInline ? binGrid.i_inc : binGrid.j_inc;
        inlineMinimum = iAxisInline ? data.binGridExtent.i_min : data.binGridExtent.j_min;
    }

    double ShotNumber(double along) const
    {
        const double r = ratio;
        return Utils::RoundTo(shots.first_num + shots.inc * r * (along / inlineStep) - r * inlineMinimum, shots.ndp);
    }

    // The ends in the projected grid, the shot point range and the grid length
    // and azimuth from the segment's bin coordinates. False when an end cannot
    // be placed in the projected grid.
    bool Complete(PreplotLineSegment& segment) const
    {
        const bool placed = data.BinGridToProjected(segment.I1, segment.J1, segment.E1, segment.N1) &&
                            data.BinGridToProjected(segment.I2, segment.J2, segment.E2, segment.N2);
        segment.fsp = ShotNumber(iAxisInline ? segment.I1 : segment.J1);
        segment.lsp = ShotNumber(iAxisInline ? segment.I2 : segment.J2);
        segment.fspE = segment.E1;
        segment.fspN = segment.N1;
        segment.num_sp = shots.inc != 0.0 ? static_cast<int>(std::fabs(segment.lsp - segment.fsp) / shots.inc + 1) : 1;
        segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
        segment.grid_az = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
        return placed;
    }

private:
    const PreplotData& data;
    const ShotPointParms& shots;
    bool iAxisInline;
    double ratio = 0.0;
    double inlineStep = 1.0;
    double inlineMinimum = 0.0;
};

}  // namespace

bool PreplotProcessor3D::ComputeSPSLines()
{
    const KorvatelProject& project = data->project;
    const int fileType = project.output.file_type;
    if (fileType == OutputFileType::SPS_Pair && !ComputeSPSReceiverLines())
        return false;
    const ShotPointParms& shots = project.shot_points;
    const bool spsShots = fileType == OutputFileType::SPS_S || fileType == OutputFileType::SPS_Pair;
    if (spsShots && shots.run_in > 0 && shots.run_out > 0) {
        ComputeSPSRunOuts();
        // The CMP lines follow the extended sail lines. Those of a 4D base
        // survey keep the names of their set (a direction each, "_000" and
        // "_180" with the direction in the name) rather than be numbered anew:
        // built from the same sail lines in the same order, each takes the
        // name of the line it replaces.
        std::vector<PreplotLine> named;
        if (project.Is4DBaseSurvey())
            named = data->lines[CMPLines];
        ComputeCMPLines();
        std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
        if (named.size() == cmpLines.size()) {
            for (std::size_t k = 0; k < named.size(); ++k) {
                cmpLines[k].name = std::move(named[k].name);
                cmpLines[k].suffix = std::move(named[k].suffix);
            }
        }
    } else if (spsShots && (shots.run_in > 0 || shots.run_out > 0)) {
        // Run-in and run-out go together: one alone was once dropped without a word.
        const std::string text = "Run-in SPs " + std::to_string(shots.run_in) + " and run-out SPs " +
                                 std::to_string(shots.run_out) +
                                 ": the lines are extended only when both are above 0, no shot points added";
        AddWarning(text);
    }
    return true;
}

bool PreplotProcessor3D::ComputeSPSReceiverLines()
{
    const KorvatelProject& project = data->project;
    const ::BinGridParms& binGrid = project.bin_grid;
    const bool iAxisInline = binGrid.iaxis_inline;
    const std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    std::vector<PreplotLine>& receiverLines = data->lines[ReceiverLines];

    Log("Computing SPS receiver lines");
    ComputeLineNumberDigits();
    auto fail = [this](const std::string& text) {
        Log("Error: " + text);
        AddError(text);
        return false;
    };
    const int sailLineCount = static_cast<int>(sailLines.size());
    if (sailLineCount == 0) {
        Log("Error: number of sail lines is 0");
        AddError("Number of sail lines is 0");
        return false;
    }
    // Without these the receiver line positions and sail line ranges have no
    // meaning: a count below one or a range before the first sail line.
    const double streamerSeparation = project.vessel.streamer_sep;
    const double sourceSeparation = project.GetSourceSeparation();
    if (!(streamerSeparation > 0.0) || !(binGrid.bin_wid > 0.0))
        return fail("Receiver lines need a positive streamer separation and bin width");
    if (!(sourceSeparation > 0.0))
        return fail("Receiver lines need two sources at different cross-line offsets (source separation is 0)");

    const PreplotLine& firstLine = sailLines.front();
    const PreplotLine& lastLine = sailLines.back();
    if (firstLine.segments.empty() || lastLine.segments.empty())
        return fail("Receiver lines need sail lines with segments");
    auto crossLine = [iAxisInline](const PreplotLineSegment& segment) { return iAxisInline ? segment.J1 : segment.I1; };
    const double count = (crossLine(lastLine.segments[0]) - crossLine(firstLine.segments[0])) * binGrid.bin_wid /
                             streamerSeparation / 2.0 + 2.0;
    if (!(count >= 1.0) || !std::isfinite(count))
        return fail("Number of receiver lines is less than 1");
    receiverLines.assign(static_cast<std::size_t>(count), PreplotLine());

    const SPSSegmentCompleter completer(*data);
    const double offset = iAxisInline ? data->jOffset : data->iOffset;
    const double crossLineMaximum = iAxisInline ? data->binGridExtent.j_max : data->binGridExtent.i_max;
    LineSuffixCounter suffixes;
    int last = -1;
    for (int i = 0; i < static_cast<int>(receiverLines.size()) && !IsAborted(); ++i) {
        PreplotLine& line = receiverLines[i];
        line.segments.resize(1);
        PreplotLineSegment& segment = line.segments[0];

        const double c = streamerSeparation / binGrid.bin_wid * 2.0 * i + offset;
        (iAxisInline ? segment.J1 : segment.I1) = c;
        (iAxisInline ? segment.J2 : segment.I2) = c;

        const int first = std::min(last + 1, sailLineCount - 1);
        last = std::min(static_cast<int>(streamerSeparation / sourceSeparation + last), sailLineCount - 1);
        const PreplotLine& from = sailLines[first];
        const PreplotLine& to = sailLines[last];
        if (from.segments.empty() || to.segments.empty())
            return fail("Receiver line " + std::to_string(i) + " lies beside a sail line without segments");
        const PreplotLineSegment& a = from.segments[0];
        const PreplotLineSegment& b = to.segments[0];
        (iAxisInline ? segment.I1 : segment.J1) = std::min(iAxisInline ? a.I1 : a.J1, iAxisInline ? b.I1 : b.J1);
        (iAxisInline ? segment.I2 : segment.J2) = std::max(iAxisInline ? a.I2 : a.J2, iAxisInline ? b.I2 : b.J2);

        line.num = static_cast<int>(c);
        line.swath_index = static_cast<int>(line.num - offset);
        FormatLineName(line, true);
        line.suffix = suffixes.Take(line.name);
        line.name += line.suffix;
        if (!completer.Complete(segment))
            return fail("Receiver line " + line.name + " cannot be placed in the projected grid");

        LogProgress("Line", i);
        if (c > crossLineMaximum) {
            receiverLines.resize(static_cast<std::size_t>(i) + 1);
            return true;
        }
    }
    return true;
}

void PreplotProcessor3D::ComputeSPSRunOuts()
{
    const KorvatelProject& project = data->project;
    const ShotPointParms& shots = project.shot_points;
    const bool iAxisInline = project.bin_grid.iaxis_inline;
    const double runIn = shots.run_in * shots.interval / project.bin_grid.bin_len;
    const double runOut = shots.run_out * shots.interval / project.bin_grid.bin_len;

    Log("Computing SPS run-outs");
    const SPSSegmentCompleter completer(*data);
    for (int type : {SailLines, ReceiverLines}) {
        int index = 0;
        for (PreplotLine& line : data->lines[type]) {
            LogProgress("Line", index++);
            if (line.segments.empty())
                continue;
            PreplotLineSegment& segment = line.segments[0];
            // Outward along the line's own direction: the start of a line
            // shot against the in-line axis (a 4D base survey's reversed
            // lines) moves up the axis, its end down.
            double& start = iAxisInline ? segment.I1 : segment.J1;
            double& end = iAxisInline ? segment.I2 : segment.J2;
            const double direction = end < start ? -1.0 : 1.0;
            start -= direction * runIn;
            end += direction * runOut;
            if (!completer.Complete(segment))
                AddWarning("Line " + line.name + ": the run-outs cannot be placed in the projected grid");
        }
    }
}

}  // namespace Domain
