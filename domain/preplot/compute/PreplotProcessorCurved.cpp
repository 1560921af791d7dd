#include "domain/preplot/compute/PreplotProcessorCurved.h"

#include "app/MathUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotOutputStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Domain {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double TwoPi = 2 * M_PI;
// A circumference this close to a whole number of intervals is kept.
constexpr double RadiusTolerance = 1e-9;
// The closing chord of a circle or coil turn lands on the turn's start
// within rounding: it belongs to the next turn.
constexpr double TurnEndTolerance = 1e-9;

}  // namespace

struct PreplotProcessorCurved::Layout {
    bool spiral = false;
    bool circle = false;
    bool coil = false;
    int dir = 1;  // +1 clockwise (growing azimuth), -1 anticlockwise
    double a0 = 0.0;
    double R = 0.0;
    double minRadius = 0.0;
    double spacing = 0.0;  // radius lost per spiral turn
    double coilSpacing = 0.0;
    double coilAzimuth = 0.0;
    double E0 = 0.0, N0 = 0.0;
    double E1 = 0.0, N1 = 0.0;
    double interval = 0.0;

    // The radius the spiral ends below.
    double EndRadius() const { return std::max(spacing, minRadius); }
    // Intervals in one turn at radius r.
    double IntervalsPerTurn(double r) const { return TwoPi * (spiral ? r - spacing / 2 : r) / interval; }
    // The coil's next centre; true when it lies within one coil spacing of the end point.
    bool StepCentre(double& E, double& N) const
    {
        E += coilSpacing * std::sin(coilAzimuth);
        N += coilSpacing * std::cos(coilAzimuth);
        return std::hypot(E1 - E, N1 - N) < coilSpacing;
    }
};

PreplotProcessorCurved::PreplotProcessorCurved() = default;

double PreplotProcessorCurved::AdjustRadiusForSPInterval(double radius)
{
    const double interval = data->project.shot_points.interval;
    double circumference = TwoPi * radius;
    const double remainder = std::fmod(circumference, interval);
    // A hair either side of a whole number of intervals is whole.
    if (!(remainder > RadiusTolerance) || interval - remainder <= RadiusTolerance)
        return radius;
    circumference -= remainder;
    if (remainder >= interval / 2)
        circumference += interval;
    radius = circumference / TwoPi;
    data->project.geometry.spiral_max_radius = radius;
    Log("Radius adjusted for SP interval");
    return radius;
}

bool PreplotProcessorCurved::Run()
{
    WarnRunOutsNotApplied();
    const KorvatelProject& project = data->project;
    const GeometryParms& geometry = project.geometry;
    Layout layout;
    layout.spiral = project.IsSpiral();
    layout.circle = project.IsCircle();
    layout.coil = project.IsCoil();
    layout.dir = geometry.spiral_dir ? -1 : 1;
    layout.a0 = geometry.spiral_azimuth * RadiansPerDegree;
    layout.E0 = geometry.spiral_E0;
    layout.N0 = geometry.spiral_N0;
    layout.E1 = geometry.spiral_E1;
    layout.N1 = geometry.spiral_N1;
    layout.interval = project.shot_points.interval;
    if (layout.spiral) {
        layout.minRadius = std::max(0.0, geometry.spiral_min_radius);
        layout.spacing = std::max(0.0, geometry.spiral_spacing);
    }
    if (!(layout.interval > 0.0)) {
        AddError("SP Interval must be a positive number");
        return false;
    }
    // Without a spacing the spiral never reaches its end radius.
    if (layout.spiral && !(layout.spacing > 0.0)) {
        AddError("Spiral line spacing must be a positive number");
        return false;
    }
    if (layout.coil) {
        layout.coilSpacing = geometry.spiral_coil_spacing;
        if (!(layout.coilSpacing > 0.0)) {
            AddError("Coil spacing must be a positive number");
            return false;
        }
        layout.coilAzimuth = Utils::SafeAtan2(layout.E1 - layout.E0, layout.N1 - layout.N0);
        // The start lies beside the first centre, square to the coil's direction.
        layout.a0 = layout.dir == -1 ? layout.coilAzimuth + M_PI / 2 : layout.coilAzimuth - M_PI / 2;
    }
    data->surveyPolygon.Clear();
    data->lines[SailLines].clear();
    layout.R = geometry.spiral_max_radius;
    if (layout.circle || layout.coil)
        layout.R = AdjustRadiusForSPInterval(layout.R);

    const double chords = CountChords(layout);
    if (IsAborted())
        return false;
    if (!(chords <= MaxChords)) {
        AddError("The survey would have more than " + std::to_string(MaxChords) +
                 " shot points: check the radius, the spacing and the SP interval");
        return false;
    }
    // Numbers a selected format cannot hold are told now, not after the
    // layout, the store and the files of millions of shot points.
    const ShotPointParms& shots = project.shot_points;
    const double first = Utils::RoundTo(shots.first_num, shots.ndp);
    if (const std::string misfit = CheckShotPointRange(project, first, first + shots.inc * chords); !misfit.empty()) {
        AddError(misfit);
        return false;
    }
    const int count = static_cast<int>(chords);
    if (!LayOutChords(layout, count))
        return false;
    ComputeLineGeographics();
    return true;
}

// A bound on the number of chords: at most the whole intervals of each turn
// plus one. Counted as a double and given up beyond MaxChords (a radius of 1e308
// or an interval of 1e-300 gives more chords than an int holds).
double PreplotProcessorCurved::CountChords(const Layout& layout)
{
    double r = layout.R;
    double E = layout.E0;
    double N = layout.N0;
    double count = 0.0;
    while (!IsAborted() && count <= MaxChords) {
        count += std::floor(layout.IntervalsPerTurn(r)) + 1.0;
        if (layout.spiral) {
            r -= layout.spacing;
            if (r < layout.EndRadius())
                break;
        } else if (layout.circle) {
            break;
        } else if (layout.StepCentre(E, N)) {
            break;
        }
    }
    return count;
}

bool PreplotProcessorCurved::LayOutChords(const Layout& layout, int count)
{
    const ShotPointParms& shots = data->project.shot_points;
    PreplotLine& line = data->lines[SailLines].emplace_back();
    line.num = 0;
    line.name = data->project.line_name.name;
    if (count < 1)
        return true;
    std::vector<PreplotLineSegment>& segments = line.segments;
    segments.resize(static_cast<std::size_t>(count));
    double E = layout.E0;
    double N = layout.N0;
    double r = layout.R;

    auto startSegment = [&shots](PreplotLineSegment& segment, double startE, double startN, double fsp) {
        segment.E1 = segment.fspE = startE;
        segment.N1 = segment.fspN = startN;
        segment.fsp = fsp;
        segment.lsp = Utils::RoundTo(fsp + shots.inc, shots.ndp);
        segment.num_sp = 2;
    };
    startSegment(segments[0], E + r * std::sin(layout.a0), N + r * std::cos(layout.a0),
                 Utils::RoundTo(shots.first_num, shots.ndp));

    const bool turnsByAngle = layout.circle || layout.coil;
    double a = layout.a0 + layout.dir * TwoPi;
    int k = 0;
    bool finished = false;
    while (!finished && !IsAborted()) {
        const double n = layout.IntervalsPerTurn(r);
        // The radius shrinks by spacing / (n - 1) per chord.
        if (layout.spiral && n <= 1.0) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Spiral turn at radius %.2f is shorter than one SP interval; increase the minimum radius", r);
            AddError(text);
            segments.clear();
            return false;
        }
        if (turnsByAngle)
            a -= layout.dir * TwoPi;
        for (int i = 0; i < n; ++i) {
            if (k % AbortTestInterval == 0 && IsAborted())
                return false;
            a += layout.dir * layout.interval / r;
            if (turnsByAngle && (layout.dir > 0 ? a >= layout.a0 + TwoPi - TurnEndTolerance
                                                : a <= layout.a0 - TwoPi + TurnEndTolerance))
                break;
            if (layout.spiral)
                r -= layout.spacing / (n - 1);
            PreplotLineSegment& segment = segments[k];
            segment.E2 = E + r * std::sin(a);
            segment.N2 = N + r * std::cos(a);
            segment.grid_len = std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1);
            segment.grid_az = Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
            if (++k == count) {
                finished = true;
                break;
            }
            if (layout.spiral && r < layout.EndRadius())
                break;
            startSegment(segments[k], segment.E2, segment.N2, segment.lsp);
        }
        if (layout.spiral)
            finished = finished || r < layout.EndRadius();
        else if (layout.circle)
            finished = true;
        else if (layout.StepCentre(E, N))
            finished = true;
    }
    segments.resize(static_cast<std::size_t>(k));
    return true;
}

}  // namespace Domain
