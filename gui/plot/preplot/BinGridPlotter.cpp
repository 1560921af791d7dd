#include "gui/plot/preplot/KorvatelPlotter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/ProjectEnums.h"
#include "app/DomainRecords.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace Gui {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr int ArrowSize = 10;
// The axes reach a twentieth of the grid beyond it, their letters a fifteenth; what is
// zoomed to takes in a tenth, so that arrow heads and letters stand inside the view.
constexpr double AxisOvershoot = 20.0;
constexpr double LetterOvershoot = 15.0;
constexpr double ExtentOvershoot = 10.0;
constexpr double GridLineGap = 3.0;  // pixels
constexpr const char* LabelGapText = "XXXXX";
// Grid values are minimum + k * step: k stays well inside the exact integers of a
// double and of long long, so no cast can overflow.
constexpr double MaxStepIndex = 1e15;
// Values within this many steps of the limit still count as inside it.
constexpr double StepTolerance = 1e-9;

bool IsPositive(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

double BinGridPlotter::ThinningStep(double spacing, double gap, double pixelSize)
{
    if (!(spacing > 0.0))
        return 1.0;
    const double needed = gap * pixelSize;
    if (!(spacing < needed))
        return 1.0;
    const double step = Utils::RoundTo(std::ceil(needed / spacing), 0);
    return std::isfinite(step) ? std::min(step, MaxThinningStep) : MaxThinningStep;
}

std::string BinGridPlotter::FormatLabel(double value)
{
    // + 0.0 turns a rounded -0 into 0.
    return Utils::FloatToStr(Utils::RoundTo(value, 2) + 0.0);
}

double BinGridPlotter::LabelAngle(double angle)
{
    angle -= 90.0;
    if (angle > 90.0 && angle < 270.0)
        angle -= 180.0;
    return angle;
}

bool BinGridPlotter::ComputeFigures()
{
    m_Figures = Figures();
    // A grid not yet set up over the survey (still at its default origin) is drawn
    // nowhere, nor does it widen the view to the origin.
    if (!Model->binGridToProjected || Model->IsBinGridAtDefaultOrigin())
        return false;
    const Domain::BinGridParms parms = Model->GetBinGridTransformationParms();
    Figures figures;
    figures.minimumI = parms.originI;
    figures.minimumJ = parms.originJ;
    // The grid runs to the largest I and J of the bin grid set-up.
    figures.limitI = Model->binGridExtent.i_max + 1.0;
    figures.limitJ = Model->binGridExtent.j_max + 1.0;
    figures.incrementI = parms.incrementI;
    figures.incrementJ = parms.incrementJ;
    figures.bearing = parms.bearingJ;
    figures.binWidthI = parms.binWidthI;
    figures.binWidthJ = parms.binWidthJ;
    if (Model->project.bin_grid.origin_location == Domain::BinGridOriginLocation::BinCentre) {
        figures.minimumI -= figures.incrementI / 2;
        figures.limitI -= figures.incrementI / 2;
        figures.minimumJ -= figures.incrementJ / 2;
        figures.limitJ -= figures.incrementJ / 2;
    }
    m_Figures = figures;
    return true;
}

void BinGridPlotter::Draw()
{
    if (!ComputeFigures())
        return;
    if (IsLayerVisible(PlotLayerName::Outline))
        DrawOutline();
    if (IsLayerVisible(PlotLayerName::GridLines))
        DrawGridLines();
    if (IsLayerVisible(PlotLayerName::Labels))
        DrawLabels();
}

void BinGridPlotter::DrawOutline()
{
    const Figures& f = m_Figures;
    const double rangeI = f.limitI - f.minimumI;
    const double rangeJ = f.limitJ - f.minimumJ;
    double originE = 0.0, originN = 0.0;
    if (!Model->BinGridToProjected(f.minimumI, f.minimumJ, originE, originN))
        return;
    GetCanvas()->SetPenWidth(2);

    // Each axis, with an arrow head along the axis as drawn (on an I = J - 90 grid the
    // I axis points the other way round from the J axis than on an I = J + 90 one).
    // The letters stand upright whatever the bearing: turned with its axis an "I"
    // read as a dash.
    auto drawAxis = [&](double endI, double endJ, double letterI, double letterJ, const char* letter,
                        double nominalBearing) {
        double E = 0.0, N = 0.0;
        if (Model->BinGridToProjected(endI, endJ, E, N)) {
            MoveTo(originE, originN);
            LineTo(E, N);
            const double dE = E - originE;
            const double dN = N - originN;
            const double bearing = dE != 0.0 || dN != 0.0 ? std::atan2(dE, dN) * DegreesPerRadian : nominalBearing;
            DrawArrowHead(E, N, ArrowSize, bearing);
        }
        if (Model->BinGridToProjected(letterI, letterJ, E, N))
            TextOut(E, N, letter, true);
    };
    drawAxis(f.limitI + rangeI / AxisOvershoot, f.minimumJ, f.limitI + rangeI / LetterOvershoot, f.minimumJ, "I",
             f.bearing + 90.0);
    drawAxis(f.minimumI, f.limitJ + rangeJ / AxisOvershoot, f.minimumI, f.limitJ + rangeJ / LetterOvershoot, "J",
             f.bearing);

    // The two far sides.
    double E = 0.0, N = 0.0;
    if (Model->BinGridToProjected(f.minimumI, f.limitJ, E, N))
        MoveTo(E, N);
    if (Model->BinGridToProjected(f.limitI, f.limitJ, E, N))
        LineTo(E, N);
    if (Model->BinGridToProjected(f.limitI, f.minimumJ, E, N))
        LineTo(E, N);
    GetCanvas()->SetPenWidth(1);
}

void BinGridPlotter::AddExtents(Utils::CoordSeriesStats& accumulator)
{
    if (!ComputeFigures())
        return;
    const Figures& f = m_Figures;
    const double farI = f.limitI + (f.limitI - f.minimumI) / ExtentOvershoot;
    const double farJ = f.limitJ + (f.limitJ - f.minimumJ) / ExtentOvershoot;
    for (const auto& [I, J] : {std::pair{f.minimumI, f.minimumJ}, std::pair{farI, f.minimumJ},
                               std::pair{f.minimumI, farJ}, std::pair{f.limitI, f.limitJ}}) {
        double E = 0.0, N = 0.0;
        if (Model->BinGridToProjected(I, J, E, N))
            accumulator.Add(E, N);
    }
}

void BinGridPlotter::DrawLabel(double I, double J, const std::string& text, double angle)
{
    double E = 0.0, N = 0.0;
    if (Model->BinGridToProjected(I, J, E, N))
        TextOutRotated(E, N, text, LabelAngle(angle), true, true, false);
}

double BinGridPlotter::PixelSize() const
{
    const PlotImageSetup* transform = GetTransform();
    return std::min(std::fabs(transform->GetPixelSizeE()), std::fabs(transform->GetPixelSizeN()));
}

bool BinGridPlotter::StepRange(double minimum, double limit, double step, double low, double high,
                               long long& first, long long& last)
{
    const double lastInGrid = std::floor((limit - minimum) / step + StepTolerance);
    const double firstInView = std::max(0.0, std::ceil((low - minimum) / step - StepTolerance));
    const double lastInView = std::min(lastInGrid, std::floor((high - minimum) / step + StepTolerance));
    if (!(std::isfinite(firstInView) && std::isfinite(lastInView)) || firstInView > lastInView)
        return false;
    first = static_cast<long long>(std::min(firstInView, MaxStepIndex));
    last = static_cast<long long>(std::min(lastInView, MaxStepIndex));
    return true;
}

bool BinGridPlotter::VisibleBinRange(double& lowI, double& highI, double& lowJ, double& highJ)
{
    extent_struct view;
    if (!GetVisibleWorld(view))
        return false;
    // The grid is affine: one bin along I and along J from the origin give its axes,
    // and the view's corners go back through their inverse.
    const Figures& f = m_Figures;
    double E0 = 0.0, N0 = 0.0, EI = 0.0, NI = 0.0, EJ = 0.0, NJ = 0.0;
    if (!Model->BinGridToProjected(f.minimumI, f.minimumJ, E0, N0) ||
        !Model->BinGridToProjected(f.minimumI + 1.0, f.minimumJ, EI, NI) ||
        !Model->BinGridToProjected(f.minimumI, f.minimumJ + 1.0, EJ, NJ))
        return false;
    const double aE = EI - E0, aN = NI - N0, bE = EJ - E0, bN = NJ - N0;
    const double determinant = aE * bN - aN * bE;
    if (!std::isfinite(determinant) || determinant == 0.0)
        return false;
    lowI = lowJ = HUGE_VAL;
    highI = highJ = -HUGE_VAL;
    for (const double E : {view.Emin, view.Emax})
        for (const double N : {view.Nmin, view.Nmax}) {
            const double dE = E - E0, dN = N - N0;
            const double I = f.minimumI + (dE * bN - dN * bE) / determinant;
            const double J = f.minimumJ + (aE * dN - aN * dE) / determinant;
            lowI = std::min(lowI, I);
            highI = std::max(highI, I);
            lowJ = std::min(lowJ, J);
            highJ = std::max(highJ, J);
        }
    lowI -= f.incrementI;
    highI += f.incrementI;
    lowJ -= f.incrementJ;
    highJ += f.incrementJ;
    return std::isfinite(lowI) && std::isfinite(highI) && std::isfinite(lowJ) && std::isfinite(highJ);
}

void BinGridPlotter::DrawGridLines()
{
    const Figures& f = m_Figures;
    if (!IsPositive(f.incrementI) || !IsPositive(f.incrementJ) || !IsPositive(f.binWidthI) ||
        !IsPositive(f.binWidthJ))
        return;
    const double n = ThinningStep(std::min(f.binWidthI, f.binWidthJ), GridLineGap, PixelSize());
    const double stepI = n * f.incrementI;
    const double stepJ = n * f.incrementJ;
    double lowI = 0.0, highI = 0.0, lowJ = 0.0, highJ = 0.0;
    if (!IsPositive(stepI) || !IsPositive(stepJ) || !VisibleBinRange(lowI, highI, lowJ, highJ))
        return;
    double E = 0.0, N = 0.0;
    long long first = 0, last = 0;
    if (StepRange(f.minimumI, f.limitI, stepI, lowI, highI, first, last))
        for (long long k = first; k <= last; ++k) {
            const double I = f.minimumI + static_cast<double>(k) * stepI;
            if (Model->BinGridToProjected(I, f.minimumJ, E, N))
                MoveTo(E, N);
            if (Model->BinGridToProjected(I, f.limitJ, E, N))
                LineTo(E, N);
        }
    if (StepRange(f.minimumJ, f.limitJ, stepJ, lowJ, highJ, first, last))
        for (long long k = first; k <= last; ++k) {
            const double J = f.minimumJ + static_cast<double>(k) * stepJ;
            if (Model->BinGridToProjected(f.minimumI, J, E, N))
                MoveTo(E, N);
            if (Model->BinGridToProjected(f.limitI, J, E, N))
                LineTo(E, N);
        }
}

void BinGridPlotter::DrawLabels()
{
    const Figures& f = m_Figures;
    if (!IsPositive(f.incrementI) || !IsPositive(f.incrementJ) || !IsPositive(f.binWidthI) ||
        !IsPositive(f.binWidthJ))
        return;
    const double gap = Utils::RoundTo(GetCanvas()->TextWidth(LabelGapText), 0);
    const double pixelSize = PixelSize();
    const double stepI = ThinningStep(f.binWidthI, gap, pixelSize) * f.incrementI;
    const double stepJ = ThinningStep(f.binWidthJ, gap, pixelSize) * f.incrementJ;
    double lowI = 0.0, highI = 0.0, lowJ = 0.0, highJ = 0.0;
    if (!IsPositive(stepI) || !IsPositive(stepJ) || !VisibleBinRange(lowI, highI, lowJ, highJ))
        return;
    // A label reaches at most one step beyond its point.
    lowI -= stepI;
    highI += stepI;
    lowJ -= stepJ;
    highJ += stepJ;
    long long first = 0, last = 0;
    const double rowJ = f.minimumJ - stepJ;
    if (rowJ >= lowJ && rowJ <= highJ && StepRange(f.minimumI, f.limitI, stepI, lowI, highI, first, last))
        for (long long k = first; k <= last; ++k) {
            const double I = f.minimumI + static_cast<double>(k) * stepI;
            DrawLabel(I, rowJ, FormatLabel(I), f.bearing + 180.0);
        }
    const double columnI = f.minimumI - stepI;
    if (columnI >= lowI && columnI <= highI && StepRange(f.minimumJ, f.limitJ, stepJ, lowJ, highJ, first, last))
        for (long long k = first; k <= last; ++k) {
            const double J = f.minimumJ + static_cast<double>(k) * stepJ;
            DrawLabel(columnI, J, FormatLabel(J), f.bearing + 90.0);
        }
}

}  // namespace Gui
