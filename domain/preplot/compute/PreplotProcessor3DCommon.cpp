/*
 * Steps a cross-line front A-B along a sail line in shot point steps, and numbers and names the
 * finished sail lines, for the 3D processors derived from this class. Run hands over to the
 * derived Compute. CheckParameters fills the step vectors H and S, which every later move uses;
 * SetFrontEnds then places A and B around P, and Translate carries P and the front's points
 * together. WE and WN are shared scratch that each measured move overwrites, so a result left
 * there has to be used before the next one. Numbering reads the CMP line list in one of its modes,
 * so NameSailLines belongs after the lines are laid out.
 */
#include "domain/preplot/compute/PreplotProcessor3DCommon.h"

#include "app/MathUtils.h"
#include "app/PolygonEdgeIndex.h"
#include "domain/preplot/compute/PreplotData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Domain {

namespace {

constexpr const char* SuffixAlphabet = "ABCDEFGHIJKLMNOPQRSTWXYZabcdefghijklmnopqrstuvwxyz";
// Has to equal the length of SuffixAlphabet, 24 capitals and 26 small letters, because it is both
// the divisor and the bound of the index.
constexpr int SuffixAlphabetSize = 50;
// The front ends lie this far inside half the sail line separation.
constexpr double FrontEndInset = 0.01;

}  // namespace

std::string GetLineSuffixLetters(int index)
{
    std::string letters;
    int n = std::max(index, 0);
    do {
        letters.insert(letters.begin(), SuffixAlphabet[n % SuffixAlphabetSize]);
        // The minus one makes the letters count without a zero digit, so "AA" follows "z": index
        // 50 gives A, then 50 / 50 - 1 = 0 gives a second A, while 49 stops at -1 after one
        // letter.
        n = n / SuffixAlphabetSize - 1;
    } while (n >= 0);
    return letters;
}

std::string LineSuffixCounter::Take(const std::string& name)
{
    // A name not seen before starts at zero here, so its first call counts to 1 and gets no
    // suffix; the second has count 2 and takes index 0, "A".
    int& count = given[name];
    ++count;
    return count == 1 ? std::string() : GetLineSuffixLetters(count - 2);
}

bool PreplotProcessor3DCommon::Run()
{
    const bool computed = Compute();
    // Skipped after a failed Compute, when the line lists may be only partly built.
    if (computed)
        ComputeLineGeographics();
    return computed;
}

bool PreplotProcessor3DCommon::CheckParameters()
{
    const KorvatelProject& project = data->project;
    const ::BinGridParms& binGrid = project.bin_grid;
    if (data->surveyPolygon.GetNodeCount() < 3) {
        Log("Number of polygon nodes less than 3");
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(data->sailLineSeparation > 0.0)) {
        AddError("sail line separation must be a positive value");
        return false;
    }
    const double width = binGrid.iaxis_inline ? data->binGridExtent.length_j : data->binGridExtent.length_i;
    if (width < binGrid.bin_wid) {
        if (binGrid.definition_source == BinGridDefinitionSource::Manual) {
            AddError("Binning grid does not contain the polygon\n\nCheck binning grid origin coordinates or set "
                     "source to automatic");
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "Polygon is %.0fm wide but CMP separation is %.0fm\n\nDecrease source separation",
                          width, binGrid.bin_wid);
            AddError(text);
        }
        return false;
    }
    // A zero step would never leave the polygon.
    if (!(project.shot_points.interval > 0.0) || !std::isfinite(project.shot_points.interval)) {
        AddError("Shot point interval must be a positive value");
        return false;
    }
    // Done only once the separation and interval have passed, as both vectors are scaled by them.
    SetUpStepVectors();
    Log(project.output.file_type == OutputFileType::SPS_Pair ? "Computing SPS shot lines" : "Computing sail lines");
    return true;
}

// --- The swath front ---------------------------------------------------------

void PreplotProcessor3DCommon::SetUpStepVectors()
{
    const double c = data->crossLineAzimuth;
    const double a = data->sailLineAzimuth;
    // A separation of 100 m gives 49.99 m either side, so the fronts of neighbouring lines stay
    // 0.02 m apart instead of sharing an end point.
    const double half = data->sailLineSeparation / 2 - FrontEndInset;
    HE = std::sin(c) * half;
    HN = std::cos(c) * half;
    const double interval = data->project.shot_points.interval;
    SE = std::sin(a) * interval;
    SN = std::cos(a) * interval;
}

void PreplotProcessor3DCommon::MeasureDisplacement(double E, double N, double dE, double dN, double azimuth,
                                                   double& outE, double& outN) const
{
    outE = dE;
    outN = dN;
    if (data->project.shot_points.distance_mode != DistanceMode::Ellipsoid)
        return;
    // The grid length whose ellipsoidal length is that of V: V scaled by the
    // ratio of its grid length to its ellipsoidal length.
    const double d = GeodesicLength(E, N, E + dE, N + dN);
    const double length = std::hypot(dE, dN);
    if (d > 0.0) {
        // The direction comes from the azimuth alone, so callers pass the one V points along. A 25
        // m vector that measures 25.01 m on the ellipsoid becomes 625 / 25.01, about 24.99 m.
        outE = length * length / d * std::sin(azimuth);
        outN = length * length / d * std::cos(azimuth);
    }
}

void PreplotProcessor3DCommon::Translate(double dE, double dN)
{
    PE += dE;
    PN += dN;
    for (poly_node_struct* node : {&A, &B, &C, &D, &F, &G}) {
        node->E += dE;
        node->N += dN;
    }
}

void PreplotProcessor3DCommon::StepAlongLine(double x)
{
    // The scale is measured for one forward step at the P before the move and then multiplied by
    // x, so a negative x goes straight back and a large x uses a single scale throughout.
    MeasureDisplacement(PE, PN, SE, SN, data->sailLineAzimuth, WE, WN);
    Translate(x * WE, x * WN);
}

void PreplotProcessor3DCommon::SetFrontEnds()
{
    const double c = data->crossLineAzimuth;
    // The half vector is negated and its azimuth turned by half a circle together; with c alone,
    // ellipsoid mode would put A on B's side.
    MeasureDisplacement(PE, PN, -HE, -HN, c + M_PI, WE, WN);
    A.SetEN(PE + WE, PN + WN);
    MeasureDisplacement(PE, PN, HE, HN, c, WE, WN);
    B.SetEN(PE + WE, PN + WN);
}

void PreplotProcessor3DCommon::GetOffsetVector(double x, double y)
{
    const double c = data->crossLineAzimuth;
    const double a = data->sailLineAzimuth;
    const double dE = x * std::sin(c) + y * std::sin(a);
    const double dN = x * std::cos(c) + y * std::cos(a);
    // Measured across the lines, on the side of the offset.
    MeasureDisplacement(PE, PN, dE, dN, x < 0 ? c + M_PI : c, WE, WN);
}

bool PreplotProcessor3DCommon::IsHalfBinShiftNeeded() const
{
    // A shift is needed when the grid's alignment and the wanted target differ: a manual origin on
    // a bin corner with a bin centre target needs one, a corner origin with any other target does
    // not.
    const ::BinGridParms& binGrid = data->project.bin_grid;
    const bool centreTarget = binGrid.target_alignment == PolygonAlignment::BinCentre;
    if (binGrid.definition_source == BinGridDefinitionSource::Auto)
        return centreTarget && binGrid.polygon_alignment == PolygonAlignment::BinEdge;
    if (binGrid.definition_source == BinGridDefinitionSource::Manual) {
        return (binGrid.origin_location == BinGridOriginLocation::BinCorner && centreTarget) ||
               (binGrid.origin_location == BinGridOriginLocation::BinCentre && !centreTarget);
    }
    return false;
}

void PreplotProcessor3DCommon::ShiftAlongLine(double x)
{
    const ::BinGridParms& binGrid = data->project.bin_grid;
    double I = 0.0;
    double J = 0.0;
    (void)data->ProjectedToBinGrid(PE, PN, I, J);
    if (binGrid.iaxis_inline)
        I += x * binGrid.i_inc;
    else
        J += x * binGrid.j_inc;
    // The move is made in bin units and brought back as a projected displacement, so the front's
    // points shift by the same vector as P. With an increment of 2, x = 0.5 changes the bin
    // coordinate by 1.
    double E = PE;
    double N = PN;
    (void)data->BinGridToProjected(I, J, E, N);
    Translate(E - PE, N - PN);
}

bool PreplotProcessor3DCommon::BackOutOfPolygon()
{
    const NodeVec& polygon = data->surveyPolygon.nodes;
    const Utils::PolygonEdgeIndex& surveyIndex = EdgeIndex(polygon);
    // Both tests are needed: a front wholly inside the polygon crosses no edge, and one with both
    // ends outside can still cut through a corner.
    auto clear = [&] {
        return surveyIndex.SegmentCrosses(A, B, X) == 0 && surveyIndex.PointIn(A) == 'o' &&
               surveyIndex.PointIn(B) == 'o';
    };
    // The polygon's extent plus the front, in steps, bounds the way out.
    double minE = PE, maxE = PE, minN = PN, maxN = PN;
    surveyIndex.TakeInNodes(minE, maxE, minN, maxN);
    // Without a positive step the front cannot move, so its present position alone decides the
    // answer.
    const double step = std::hypot(SE, SN);
    if (!(step > 0.0))
        return clear();
    const double reach = std::hypot(maxE - minE, maxN - minN) + data->sailLineSeparation;
    // A reach of 10000 m with 25 m steps allows 400 * 2 + 10 = 810 steps; the cap bounds the loop
    // for tiny intervals.
    const double limit = std::min(reach / step * 2 + 10, 1e8);
    for (double steps = 0; !clear(); ++steps) {
        if (steps >= limit || IsAborted())
            return false;
        // A and B move with P, so they must already be set when this loop starts.
        StepAlongLine(-1);
    }
    return true;
}

double PreplotProcessor3DCommon::AlongLineBinCoordinate(double E, double N) const
{
    double I = 0.0;
    double J = 0.0;
    (void)data->ProjectedToBinGrid(E, N, I, J);
    return data->project.bin_grid.iaxis_inline ? I : J;
}

double PreplotProcessor3DCommon::CrossLineBinCoordinate(double I, double J) const
{
    return data->project.bin_grid.iaxis_inline ? J : I;
}

double PreplotProcessor3DCommon::SailLineCrossBinCoordinate(const PreplotLine& line) const
{
    // Requires a first segment; the numbering loop checks for one before calling.
    return CrossLineBinCoordinate(line.segments[0].I1, line.segments[0].J1);
}

// --- Numbering and naming ------------------------------------------------------

void PreplotProcessor3DCommon::NumberSailLines()
{
    KorvatelProject& project = data->project;
    // The mode is changed in the project itself, so FormatLineName, which reads it again, follows
    // the same choice.
    if (project.IsOBN())
        project.line_name.numbering_mode = LineNumberingMode::NearestBin;
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    const std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    const LineNameParms& naming = project.line_name;
    switch (naming.numbering_mode) {
    case LineNumberingMode::Manual:
        // Swath 3 with an increment of 8 and a first number of 1001 gives 1025; pieces of one
        // swath share its number.
        for (PreplotLine& line : sailLines)
            line.num = static_cast<int>(line.swath_index * naming.sail_line_number_increment +
                                        naming.first_sail_line_number);
        break;
    case LineNumberingMode::AutoFromCMP: {
        const int n = static_cast<int>(data->cmpDefinitions.size());
        const int e = Utils::IsEven(n) ? 1 : 0;
        const int count = static_cast<int>(cmpLines.size());
        for (PreplotLine& line : sailLines) {
            const int xi = line.first_cmp_index + n / 2 - e;
            const int yi = line.last_cmp_index - n / 2 + e;
            if (xi < 0 || xi >= count || yi < 0 || yi >= count)
                continue;
            const int x = cmpLines[xi].num;
            const int y = cmpLines[yi].num;
            if (naming.cmp_for_line_numbering == CMPForLineNumbering::Low)
                line.num = std::min(x, y);
            else if (naming.cmp_for_line_numbering == CMPForLineNumbering::High)
                line.num = std::max(x, y);
        }
        break;
    }
    case LineNumberingMode::NearestBin:
        for (PreplotLine& line : sailLines) {
            if (!line.segments.empty())
                line.num = static_cast<int>(Utils::RoundTo(SailLineCrossBinCoordinate(line), 0));
        }
        break;
    default:
        break;
    }
}

void PreplotProcessor3DCommon::ComputeLineNumberDigits()
{
    const std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    if (sailLines.empty()) {
        lineNumberDigits = 3;
        return;
    }
    // Only the first and last lines set the width; a longer number in between is still printed in
    // full. Raising values to at least 1 keeps the logarithm defined, and 1234 gives 4 digits.
    const int v = std::max(std::max(sailLines.front().num, 1), std::max(sailLines.back().num, 1));
    lineNumberDigits = std::max(3, static_cast<int>(std::floor(std::log10(static_cast<double>(v)))) + 1);
}

void PreplotProcessor3DCommon::FormatLineName(PreplotLine& line, bool useCMPRange) const
{
    const int mode = data->project.line_name.numbering_mode;
    char text[64];
    if (!useCMPRange || mode == LineNumberingMode::AutoFromCMP || mode == LineNumberingMode::Manual ||
        mode == LineNumberingMode::NearestBin) {
        std::snprintf(text, sizeof text, "%0*d", lineNumberDigits, line.num);
        line.name = text;
    } else if (mode == LineNumberingMode::CmpLineLowHigh) {
        const std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
        const int count = static_cast<int>(cmpLines.size());
        if (line.first_cmp_index < 0 || line.first_cmp_index >= count || line.last_cmp_index < 0 ||
            line.last_cmp_index >= count)
            return;
        int a = cmpLines[line.first_cmp_index].num;
        int b = cmpLines[line.last_cmp_index].num;
        if (a > b)
            std::swap(a, b);
        std::snprintf(text, sizeof text, "%04d-%02d", a, b % 100);
        line.name = text;
    }
}

void PreplotProcessor3DCommon::NameSailLines()
{
    NumberSailLines();
    ComputeLineNumberDigits();
    std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    // Every base name is rebuilt before suffixes are given, so naming again does not pile letters
    // up. Three pieces numbered 1025 become 1025, 1025A and 1025B in list order.
    for (PreplotLine& line : sailLines) {
        line.suffix.clear();
        FormatLineName(line, true);
    }
    LineSuffixCounter suffixes;
    for (PreplotLine& line : sailLines) {
        line.suffix = suffixes.Take(line.name);
        line.name += line.suffix;
    }
}

}  // namespace Domain
