/*
 * Compares the extreme shot point numbers of the lines a format writes with the limits of its
 * column, and reports a misfit as an error and lost decimals as a warning.
 * CheckShotPointNumberColumns gets the fields from SelectedShotPointNumberFields, gathers one
 * ShotPointSpan per field from the lines the output flags select, and passes both ends of it
 * through Written before comparing. Two numbers are enough for the limits, because whatever lies
 * between the ends fits when they do. The fields are static objects handed out by address, and
 * that address tells P1/90 from SPS.
 */
#include "domain/preplot/formats/ShotPointNumberColumns.h"

#include "app/MathUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

#include <cmath>
#include <limits>

namespace Domain {

namespace {

// Numbers closer than this to a whole number count as whole.
constexpr double WholeTolerance = 1e-9;

// The tolerance keeps rounding noise from counting as decimals: 1000.5 lies 0.5 from a whole
// number and counts, 1000.0000000001 lies 1e-10 away and does not.
bool HasDecimals(double value) { return std::fabs(value - std::round(value)) > WholeTolerance; }

std::string FormatNumber(double value) { return Utils::FloatToStr(value); }

// The lowest and highest shot point numbers of some lists of lines, and the
// first line that holds a number with decimals.
struct ShotPointSpan {
    // The two ends start crossed over, so the first number added becomes both the lowest and the
    // highest, and a span that received none is still crossed, which is what IsEmpty tests.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    std::string lowestLine;
    std::string highestLine;
    bool decimals = false;
    double decimalExample = 0.0;

    void Add(const std::vector<PreplotLine>& lines)
    {
        for (const PreplotLine& line : lines)
            for (const PreplotLineSegment& segment : line.segments)
                for (const double sp : {segment.fsp, segment.lsp})
                    Add(line.name, sp);
    }
    void Add(const std::string& lineName, double sp)
    {
        // A number that is not finite is the largest misfit of all.
        const double value = std::isfinite(sp) ? sp : std::numeric_limits<double>::max();
        // Strict comparisons keep the first line among equal numbers. Both tests must run for each
        // number, as the first one sets both ends.
        if (value < lowest) {
            lowest = value;
            lowestLine = lineName;
        }
        if (value > highest) {
            highest = value;
            highestLine = lineName;
        }
        if (!decimals && HasDecimals(value)) {
            decimals = true;
            decimalExample = value;
        }
    }
    bool IsEmpty() const { return lowest > highest; }
};

}  // namespace

double ShotPointNumberField::Written(double sp) const
{
    // The limit is tested on the rounded number: 999999.6 is written as 1000000 and no longer fits
    // six columns.
    if (format == "P1/90")
        return Utils::RoundHalfUp(sp);
    // Cutting goes towards zero, so 99999999.9 is written as 99999999 and still fits.
    if (format == "SPS 1.0")
        return std::trunc(sp);
    // Rounding to two decimals can also add a digit: 9999999.996 becomes 10000000.00.
    return Utils::RoundTo(sp, 2);
}

// Six columns hold six digits, or a minus sign and five, hence -99999 to 999999.
const ShotPointNumberField& P190PointNumberField()
{
    // "%6.0f" in columns 20-25.
    static const ShotPointNumberField field{"P1/90", "shot point number field (columns 20-25)", -99999.0, 999999.0};
    return field;
}

// Of the ten columns the point and two decimals take three, which leaves seven digits, or a minus
// sign and six.
const ShotPointNumberField& SPS21PointNumberField()
{
    // "%10.2f" in columns 12-21 of the point record.
    static const ShotPointNumberField field{"SPS 2.1", "point number field (columns 12-21, two decimals)", -999999.99,
                                            9999999.99};
    return field;
}

const ShotPointNumberField& SPS10PointNumberField()
{
    // "%8.0f" in columns 18-25 of the point record.
    static const ShotPointNumberField field{"SPS 1.0", "point number field (columns 18-25)", -9999999.0, 99999999.0};
    return field;
}

namespace {

bool WritesP190Lines(const PreplotFileWriterData& data)
{
    const KorvatelProject& project = data.project;
    const OutputParms& output = project.output;
    // The CMP flag counts only when the project has CMP lines, so a flag left on without them
    // selects nothing.
    return project.IsP1OutputFormat() &&
           (output.output_sail_lines_p190 || (project.HasCMPLines() && output.output_cmp_lines_p190));
}

bool WritesSPSLines(const PreplotFileWriterData& data)
{
    const KorvatelProject& project = data.project;
    const OutputParms& output = project.output;
    return !project.IsP1OutputFormat() && !project.IsOBN() &&
           (output.output_sail_lines_sps || (project.HasCMPLines() && output.output_cmp_lines_sps));
}

// The shot point numbers of the lines a field's format writes.
ShotPointSpan SpanOf(const PreplotFileWriterData& data, bool p190)
{
    const KorvatelProject& project = data.project;
    const OutputParms& output = project.output;
    ShotPointSpan span;
    if (p190) {
        if (output.output_sail_lines_p190)
            span.Add(data.sailLines);
        if (project.HasCMPLines() && output.output_cmp_lines_p190)
            span.Add(data.cmpLines);
        return span;
    }
    // The flags are tested again here because one of them is enough to select the field, and lines
    // that are not written must not cause a refusal. Receiver lines count only for an SPS pair,
    // and only together with the sail lines.
    if (output.output_sail_lines_sps) {
        span.Add(data.sailLines);
        if (output.file_type == OutputFileType::SPS_Pair)
            span.Add(data.receiverLines);
    }
    if (project.HasCMPLines() && output.output_cmp_lines_sps)
        span.Add(data.cmpLines);
    return span;
}

// The numbers stepped between the ends have decimals when the step has: an
// increment of 0.5 from 1000 gives 1000.5. The example is taken there.
bool HasSteppedDecimals(const PreplotFileWriterData& data, ShotPointSpan& span)
{
    const ShotPointParms& shotPoints = data.project.shot_points;
    // An output interval below 1 writes the ends only.
    const double step = shotPoints.inc * shotPoints.output_interval;
    // An increment of 0.5 with an output interval of 1 steps by 0.5 and has decimals; with an
    // interval of 2 it steps by 1.0 and has none. A span of a single number has nothing between
    // its ends to step through.
    if (shotPoints.output_interval < 1 || !std::isfinite(step) || !HasDecimals(step) ||
        !(span.highest > span.lowest))
        return false;
    span.decimalExample = span.lowest + step;
    return true;
}

}  // namespace

std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const PreplotFileWriterData& data)
{
    // The two tests below exclude each other through IsP1OutputFormat, so the list holds at most
    // one field, or none.
    std::vector<const ShotPointNumberField*> fields;
    if (WritesP190Lines(data))
        fields.push_back(&P190PointNumberField());
    if (WritesSPSLines(data))
        fields.push_back(data.project.output.sps_format_revision == 0 ? &SPS10PointNumberField()
                                                                       : &SPS21PointNumberField());
    return fields;
}

bool CheckShotPointNumberColumns(const PreplotFileWriterData& data, App::ModuleErrorHandler& errors)
{
    bool fits = true;
    for (const ShotPointNumberField* field : SelectedShotPointNumberFields(data)) {
        const bool p190 = field == &P190PointNumberField();
        ShotPointSpan span = SpanOf(data, p190);
        // Without any number there is nothing to fit, so the field raises neither an error nor a
        // warning.
        if (span.IsEmpty())
            continue;
        const double lowest = field->Written(span.lowest);
        const double highest = field->Written(span.highest);
        if (lowest < field->lowest || highest > field->highest) {
            // When both ends misfit, the line with the highest number is the one named.
            const std::string& misfitLine = highest > field->highest ? span.highestLine : span.lowestLine;
            const std::string text = field->format + ": the " + field->field + " holds " +
                                     FormatNumber(field->lowest) + " to " + FormatNumber(field->highest) +
                                     "; the shot point numbers of this run run from " + FormatNumber(span.lowest) +
                                     " to " + FormatNumber(span.highest) + " (line " + misfitLine +
                                     "): no output file is written";
            errors.AddError(text);
            fits = false;
        } else if (p190 && (span.decimals || HasSteppedDecimals(data, span))) {
            // Reached only when the numbers fit. Decimals found at a segment end are tested first,
            // so their example is kept and the stepped one is worked out only without them.
            const std::string text = "P1/90 writes shot point numbers as whole numbers: numbers with decimals "
                                     "(such as " +
                                     FormatNumber(span.decimalExample) + ") are rounded in the P1/90 files";
            errors.AddWarning(text);
        }
    }
    return fits;
}

}  // namespace Domain
