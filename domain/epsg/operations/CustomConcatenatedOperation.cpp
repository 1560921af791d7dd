/*
 * Converts points between two CRSs by chaining up to three kinds of work: a projection or bin grid
 * step at either end, and coordinate operations between the geographic CRSs in the middle. The
 * constructor does the planning once through Build, which resolves both ends, searches the
 * candidates for a path and creates a transformation for each chosen step. ConvertEx then replays
 * that plan for one point, and the shorter Convert methods wrap it with default arguments. Flags
 * and geographic codes set during Build are what ConvertEx branches on, so the two must be changed
 * together. A failed Build is latched and makes later conversions return false.
 */
#include "domain/epsg/operations/CustomConcatenatedOperation.h"

#include <algorithm>
#include <unordered_map>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "app/DomainRecords.h"

namespace Domain::EPSG {

namespace {

// Which end of the conversion the bin grid is on; FindBinGridOperation derives the direction of
// the bin grid step from it.
constexpr int SourceSide = 0;
constexpr int TargetSide = 1;

bool IsWGS84(const CoordRefSys* crs) { return crs && crs->IsWGS84(); }

// A vector of CoordOp* does not convert to a vector of const CoordOp*, so the pointers are copied.
// The order is kept, because SelectPath settles ties by it.
std::vector<const CoordOp*> AsConst(const std::vector<CoordOp*>& candidates)
{
    return std::vector<const CoordOp*>(candidates.begin(), candidates.end());
}

}  // namespace

// The special members are defined here, where CoordinateTransformation is a complete type, as
// destroying an owned transformation requires.
CustomConcatenatedOperation::ConcatOp::ConcatOp() = default;
CustomConcatenatedOperation::ConcatOp::ConcatOp(const CoordOp* op, bool isReverse) : operation(op), reverse(isReverse)
{
}
CustomConcatenatedOperation::ConcatOp::ConcatOp(ConcatOp&&) noexcept = default;
CustomConcatenatedOperation::ConcatOp& CustomConcatenatedOperation::ConcatOp::operator=(ConcatOp&&) noexcept = default;
CustomConcatenatedOperation::ConcatOp::~ConcatOp() = default;

CustomConcatenatedOperation::CustomConcatenatedOperation(const std::vector<const CoordOp*>& candidates,
                                                         const CoordRefSys* sourceCRS, const CoordRefSys* targetCRS,
                                                         const std::string& databasesFolder, bool throughWGS84)
    : sourceCRS_(sourceCRS), targetCRS_(targetCRS), databasesFolder_(databasesFolder)
{
    // Build reports through SetError instead of a return value, so hasError_ is the sign that
    // planning stopped early.
    Build(candidates, throughWGS84);
    // Kept apart from hasError_, which a single bad point can also set and ClearError resets. A
    // half-built plan stays refused, while a point failure does not block the next point.
    if (hasError_)
        constructionFailed_ = true;
}

// The temporary vector lives until the delegated constructor returns. That is long enough, since
// the steps keep the operation pointers and not the vector.
CustomConcatenatedOperation::CustomConcatenatedOperation(const std::vector<CoordOp*>& candidates,
                                                         const CoordRefSys* sourceCRS, const CoordRefSys* targetCRS,
                                                         const std::string& databasesFolder, bool throughWGS84)
    : CustomConcatenatedOperation(AsConst(candidates), sourceCRS, targetCRS, databasesFolder, throughWGS84)
{
}

CustomConcatenatedOperation::~CustomConcatenatedOperation() = default;

// Order matters: the bin grid ends are resolved first, because they set binGridProjectedCRS_,
// which decides below whether an end needs a projection of its own. The geographic codes found on
// the way then choose between no path, a path through WGS84 and a search.
void CustomConcatenatedOperation::Build(const std::vector<const CoordOp*>& candidates, bool throughWGS84)
{
    if (!sourceCRS_ || !targetCRS_) {
        SetError("Invalid source or target CRS");
        return;
    }
    // Messages name the CRS the caller passed, so for a compound end they show the compound code
    // and not that of its horizontal component.
    const std::string sourceText = "source CRS " + sourceCRS_->GetCodeText();
    const std::string targetText = "target CRS " + targetCRS_->GetCodeText();
    // The base geographic CRS is dereferenced further down without another check, so a projected
    // end lacking one has to be refused here.
    if (sourceCRS_->IsProjected() && !sourceCRS_->GetBaseGeographicCRS()) {
        SetError("Invalid " + sourceText);
        return;
    }
    if (targetCRS_->IsProjected() && !targetCRS_->GetBaseGeographicCRS()) {
        SetError("Invalid " + targetText);
        return;
    }

    // A compound end computes on its horizontal component; heights come back as 0.
    const CoordRefSys* source = sourceCRS_;
    const CoordRefSys* target = targetCRS_;
    if (source->IsCompound()) {
        source = source->GetHorizontalCRS();
        // The component gets the checks its parent could not: it must exist, must not be compound
        // itself, and needs a base geographic CRS if projected.
        if (!source || source->IsCompound() || (source->IsProjected() && !source->GetBaseGeographicCRS())) {
            SetError("Invalid " + sourceText + ", invalid compound horizontal component");
            return;
        }
        compound_ = true;
    }
    if (target->IsCompound()) {
        target = target->GetHorizontalCRS();
        if (!target || target->IsCompound() || (target->IsProjected() && !target->GetBaseGeographicCRS())) {
            SetError("Invalid " + targetText + ", invalid compound horizontal component");
            return;
        }
        compound_ = true;
    }
    // One bin grid step and one bin grid projection serve one end only.
    if (source->IsEngineering() && target->IsEngineering()) {
        SetError("Unable to convert between two bin grids: " + sourceText + " and " + targetText);
        return;
    }

    if (source->IsEngineering()) {
        if (!FindBinGridOperation(candidates, source, SourceSide)) {
            SetError("Unable to find projected CRS for bin grid transformation for " + sourceText);
            return;
        }
        // On failure CreateProjection has already set the error, so returning is enough.
        binGridProjection_ = CreateProjection(binGridProjectedCRS_, "");
        if (!binGridProjection_)
            return;
        sourceIsBinGrid_ = true;
        // If the target is the very projected CRS the bin grid is tied to, the bin grid step alone
        // gives the answer and both geographic codes stay unset. Otherwise the point must go on to
        // latitude and longitude. For a bin grid on 23031 the path then starts at its base CRS,
        // 4230.
        if (target->GetCode() != binGridProjectedCRS_->GetCode()) {
            sourceGridToGeographic_ = true;
            sourceGeographicCode_ = binGridProjectedCRS_->GetBaseGeographicCRS()->GetCode();
        }
    }
    if (target->IsEngineering()) {
        if (!FindBinGridOperation(candidates, target, TargetSide)) {
            SetError("Unable to find projected CRS for bin grid transformation for " + targetText);
            return;
        }
        binGridProjection_ = CreateProjection(binGridProjectedCRS_, "");
        if (!binGridProjection_)
            return;
        targetIsBinGrid_ = true;
        // Mirror of the source case: a source that already is the bin grid's projected CRS
        // supplies E and N directly, so no projection is needed before the step.
        if (source->GetCode() != binGridProjectedCRS_->GetCode()) {
            targetGeographicToGrid_ = true;
            targetGeographicCode_ = binGridProjectedCRS_->GetBaseGeographicCRS()->GetCode();
        }
    }

    // True when the target is a bin grid tied to this projected source. Giving the source its own
    // projection would then add a needless trip through latitude and longitude.
    const bool sourceIsBinGridCRS = binGridProjectedCRS_ && source->GetCode() == binGridProjectedCRS_->GetCode();
    if (source->IsProjected() && !sourceIsBinGridCRS) {
        sourceProjection_ = CreateProjection(source, "for " + sourceText);
        if (!sourceProjection_)
            return;
        sourceGridToGeographic_ = true;
        sourceProjectedCRS_ = source;
        sourceGeographicCode_ = source->GetBaseGeographicCRS()->GetCode();
    }
    else if (!source->IsProjected() && !source->IsEngineering()) {
        // An end that is neither projected nor a bin grid takes part in the path search under its
        // own code.
        sourceGeographicCode_ = source->GetCode();
    }
    const bool targetIsBinGridCRS = binGridProjectedCRS_ && target->GetCode() == binGridProjectedCRS_->GetCode();
    if (target->IsProjected() && !targetIsBinGridCRS) {
        targetProjection_ = CreateProjection(target, "for " + targetText);
        if (!targetProjection_)
            return;
        targetGeographicToGrid_ = true;
        targetProjectedCRS_ = target;
        targetGeographicCode_ = target->GetBaseGeographicCRS()->GetCode();
    }
    else if (!target->IsProjected() && !target->IsEngineering()) {
        targetGeographicCode_ = target->GetCode();
    }

    const std::string noWay = "Unable to find operations to convert between " + sourceText + " and " + targetText;
    // With both codes 0 the plan is acceptable if a bin grid or projection flag is set, as for a
    // bin grid and its own projected CRS; otherwise nothing would be computed.
    if (sourceGeographicCode_ == 0 && targetGeographicCode_ == 0) {
        if (!sourceGridToGeographic_ && !targetGeographicToGrid_ && !sourceIsBinGrid_ && !targetIsBinGrid_) {
            SetError(noWay);
            return;
        }
    }
    else if (sourceGeographicCode_ == targetGeographicCode_) {
        // Ends sharing a geographic CRS need no operation between them: 23031 to 23032, both based
        // on 4230, is one inverse and one forward projection. The caller can still ask for the
        // detour through WGS84.
        if (throughWGS84) {
            if (!BuildPathThroughWGS84(candidates, sourceGeographicCode_))
                return;
            hasSteps_ = true;
        }
    }
    else {
        hasSteps_ = true;
        if (!SelectPath(candidates)) {
            SetError(noWay);
            return;
        }
    }

    // Transformations are created after the path is settled, so candidates that were not chosen
    // are not loaded. A failure here or in the bin grid step below reaches the constructor through
    // hasError_.
    for (ConcatOp& step : path_.steps) {
        if (!CreateStepTransformation(step))
            return;
    }
    // Also when no other step is needed: a bin grid end always runs its step.
    if (sourceIsBinGrid_ || targetIsBinGrid_)
        CreateStepTransformation(binGridStep_);
}

// Breadth-first search over CRS codes, so the path found has the fewest steps and ties go to the
// earlier candidate. Example: from 4230 to 4258 with A 4230 to 4326 and a reversible B 4258 to
// 4326. The first round reaches 4326 by A, the second reaches 4258 by B reversed, giving A
// forward, then B reverse.
bool CustomConcatenatedOperation::SelectPath(const std::vector<const CoordOp*>& candidates)
{
    const int from = sourceGeographicCode_;
    const int to = targetGeographicCode_;
    if (from == 0 || to == 0)
        return false;

    // How each code was first reached: the code before it and the step taken.
    struct Arrival {
        int previous = 0;
        Edge edge;
    };
    std::unordered_map<int, Arrival> reached;
    // Marking the start as reached keeps the search from returning to it and gives the walk back
    // its end point.
    reached.emplace(from, Arrival{});
    std::vector<int> frontier{from};

    // The depth equals the number of steps in a path found in this round, so the search gives up
    // after MaxPathSteps even if unexplored codes remain.
    for (int depth = 1; depth <= MaxPathSteps && !frontier.empty(); ++depth) {
        std::vector<int> next;
        for (const int code : frontier) {
            for (std::size_t index = 0; index < candidates.size(); ++index) {
                const CoordOp* candidate = candidates[index];
                if (!candidate)
                    continue;
                const int candidateSource = SourceCRSCode(*candidate);
                const int candidateTarget = TargetCRSCode(*candidate);
                // A code of 0 means the CRS is unknown. Letting it in would link operations that
                // merely both lack a code.
                if (candidateSource == 0 || candidateTarget == 0)
                    continue;
                int arrival = 0;
                bool reverse = false;
                // The stored direction is tried first and needs no permission; running the
                // operation backwards requires IsReversible.
                if (candidateSource == code)
                    arrival = candidateTarget;
                else if (candidateTarget == code && candidate->IsReversible()) {
                    arrival = candidateSource;
                    reverse = true;
                }
                else
                    continue;
                // The first arrival wins, as a later one cannot be shorter. It also keeps the
                // chain of previous codes free of loops, so the walk back ends. An operation whose
                // two ends are equal drops out here too.
                if (reached.count(arrival) != 0)
                    continue;
                reached.emplace(arrival, Arrival{code, Edge{index, reverse}});
                if (arrival == to) {
                    std::vector<Edge> edges;
                    // The arrivals are followed from the target back to the start, which yields
                    // the edges last step first; hence the reversal.
                    for (int at = to; at != from; at = reached[at].previous)
                        edges.push_back(reached[at].edge);
                    std::reverse(edges.begin(), edges.end());
                    path_.fromCode = from;
                    path_.toCode = to;
                    path_.steps.clear();
                    for (const Edge& edge : edges)
                        path_.steps.emplace_back(candidates[edge.candidate], edge.reverse);
                    return true;
                }
                next.push_back(arrival);
            }
        }
        frontier = std::move(next);
    }
    return false;
}

// The first transformation that touches the bin grid's code decides: if its other end is
// unsuitable the search fails instead of trying the next candidate. Members are written on success
// alone.
bool CustomConcatenatedOperation::FindBinGridOperation(const std::vector<const CoordOp*>& candidates,
                                                       const CoordRefSys* binGrid, int side)
{
    const int code = binGrid->GetCode();
    for (const CoordOp* candidate : candidates) {
        if (!candidate || !candidate->IsTransformation())
            continue;
        const CoordRefSys* projected = nullptr;
        bool reverse = false;
        // The step must run from bin grid to projected CRS at the source side and the other way at
        // the target side. An operation stored as bin grid to projected is therefore reversed for
        // a target bin grid, and one stored as projected to bin grid is reversed for a source bin
        // grid.
        if (SourceCRSCode(*candidate) == code) {
            projected = candidate->GetTargetCRS();
            reverse = side == TargetSide;
        }
        else if (TargetCRSCode(*candidate) == code) {
            projected = candidate->GetSourceCRS();
            reverse = side == SourceSide;
        }
        else {
            continue;
        }
        // The bin grid projection needs a projected CRS with a base geographic CRS.
        if (!projected || !projected->IsProjected() || !projected->GetBaseGeographicCRS())
            return false;
        binGridProjectedCRS_ = projected;
        binGridStep_ = ConcatOp(candidate, reverse);
        return true;
    }
    return false;
}

// Builds a round trip from one geographic CRS to WGS84 and back, with a different operation
// allowed each way. The candidates' order is significant: the first leads to WGS84, the second
// returns. The whole list must hold exactly two non-null entries, so any extra candidate is a
// failure.
bool CustomConcatenatedOperation::BuildPathThroughWGS84(const std::vector<const CoordOp*>& candidates, int code)
{
    const std::string failure = "Must have exactly two WGS84 operations for " + std::to_string(code);
    if (candidates.size() != 2 || !candidates[0] || !candidates[1]) {
        SetError(failure);
        return false;
    }
    const CoordOp* a = candidates[0];
    const CoordOp* b = candidates[1];
    bool aFound = false;
    bool aReverse = false;
    if (SourceCRSCode(*a) == code && IsWGS84(a->GetTargetCRS()))
        aFound = true;
    else if (TargetCRSCode(*a) == code && IsWGS84(a->GetSourceCRS()))
        aFound = aReverse = true;
    bool bFound = false;
    bool bReverse = false;
    // The tests mirror those for the first operation, since this one runs away from WGS84. If both
    // are stored as 4230 to WGS84, the first runs forward and the second reversed.
    if (IsWGS84(b->GetSourceCRS()) && TargetCRSCode(*b) == code)
        bFound = true;
    else if (IsWGS84(b->GetTargetCRS()) && SourceCRSCode(*b) == code)
        bFound = bReverse = true;
    if (!aFound || !bFound) {
        SetError(failure);
        return false;
    }
    path_.fromCode = code;
    path_.toCode = code;
    path_.steps.clear();
    path_.steps.emplace_back(a, aReverse);
    path_.steps.emplace_back(b, bReverse);
    return true;
}

// Returns a projection free of errors, or null with the error set. The text is used in the message
// alone.
std::unique_ptr<Projection> CustomConcatenatedOperation::CreateProjection(const CoordRefSys* crs,
                                                                          const std::string& text)
{
    std::string errorText;
    std::unique_ptr<Projection> projection = Projection::Create(crs, errorText);
    // A projection can be returned and still carry an error, whose own text then replaces the one
    // from the factory.
    if (projection && projection->HasError())
        errorText = projection->GetErrorText();
    if (!projection || projection->HasError()) {
        SetError("Unable to create projection " + text + ": " + errorText);
        return nullptr;
    }
    return projection;
}

// The step receives its transformation after both checks pass; after a failure it stays without
// one, which ApplyStep tests for.
bool CustomConcatenatedOperation::CreateStepTransformation(ConcatOp& step)
{
    std::string errorText;
    std::unique_ptr<CoordinateTransformation> transformation =
        CoordinateTransformation::Create(step.operation, step.reverse, errorText, databasesFolder_);
    if (!transformation) {
        SetError(errorText);
        return false;
    }
    if (transformation->HasError()) {
        SetError(transformation->GetErrorText());
        return false;
    }
    step.transformation = std::move(transformation);
    return true;
}

bool CustomConcatenatedOperation::ApplyStep(const ConcatOp& step, double& lat, double& lon, double& h)
{
    // A step without a usable transformation must not pass the point through unchanged.
    if (!step.transformation || step.transformation->HasError()) {
        const std::string name = step.operation ? step.operation->GetName() : std::string("(none)");
        SetError("Unable to compute coordinate transformation: no transformation for operation " + name);
        return false;
    }
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    if (!step.transformation->Apply(lat, lon, h, X, Y, Z)) {
        SetError("Unable to compute coordinate transformation");
        return false;
    }
    return true;
}

// One call serves both directions: to the grid it reads lat and lon and writes E, N, convergence
// and scale; from the grid it reads E and N and writes lat and lon, leaving convergence and scale
// alone.
bool CustomConcatenatedOperation::Project(const Projection* projection, double& E, double& N, double& lat,
                                          double& lon, double& convergence, double& scale, bool toGrid)
{
    if (!projection || projection->HasError())
        return false;
    if (toGrid) {
        if (!projection->GeogToGridEx(lat, lon, E, N, convergence, scale)) {
            SetError("Unable to compute projection from geog to grid coordinates");
            return false;
        }
        return true;
    }
    if (!projection->GridToGeog(E, N, lat, lon)) {
        SetError("Unable to compute projection from grid to geog coordinates");
        return false;
    }
    return true;
}

bool CustomConcatenatedOperation::ConvertEx(double& lat, double& lon, double& h, double& E, double& N,
                                            double& convergence, double& scale)
{
    if (constructionFailed_)
        return false;
    bool result = true;

    if (sourceIsBinGrid_) {
        // Working on copies leaves lat and lon untouched if the step fails, and keeps the bin grid
        // step from altering the height passed on.
        double I = lat;
        double J = lon;
        double binHeight = h;
        if (!ApplyStep(binGridStep_, I, J, binHeight)) {
            result = false;
        }
        else {
            E = I;
            N = J;
            if (sourceGridToGeographic_)
                result = Project(binGridProjection_.get(), E, N, lat, lon, convergence, scale, false);
        }
    }
    else if (sourceGridToGeographic_) {
        result = Project(sourceProjection_.get(), E, N, lat, lon, convergence, scale, false);
    }

    if (result && hasSteps_) {
        for (const ConcatOp& step : path_.steps) {
            // The loop stops at the first failure, with lat, lon and h already changed by the
            // earlier steps; the caller must not use them.
            if (!ApplyStep(step, lat, lon, h)) {
                result = false;
                break;
            }
        }
    }

    if (result) {
        if (targetIsBinGrid_) {
            // Without this projection E and N are the caller's own input, already in the bin
            // grid's projected CRS.
            if (targetGeographicToGrid_)
                result = Project(binGridProjection_.get(), E, N, lat, lon, convergence, scale, true);
            if (result) {
                double I = E;
                double J = N;
                double binHeight = h;
                if (!ApplyStep(binGridStep_, I, J, binHeight)) {
                    result = false;
                }
                else {
                    lat = I;
                    lon = J;
                }
            }
        }
        else if (targetGeographicToGrid_) {
            result = Project(targetProjection_.get(), E, N, lat, lon, convergence, scale, true);
        }
    }

    // The path still receives the caller's height and may use it; the reset comes last and applies
    // to a failed point as well.
    if (compound_)
        h = 0.0;
    return result;
}

bool CustomConcatenatedOperation::Convert3D(double& lat, double& lon, double& h, double& E, double& N)
{
    double convergence = 0.0;
    double scale = 1.0;
    return ConvertEx(lat, lon, h, E, N, convergence, scale);
}

bool CustomConcatenatedOperation::Convert(double& lat, double& lon, double& E, double& N)
{
    // The point is taken at height 0 and the resulting height is discarded.
    double h = 0.0;
    return Convert3D(lat, lon, h, E, N);
}

bool CustomConcatenatedOperation::ConvertGeographic(double& lat, double& lon)
{
    // Meant for ends whose coordinates travel in lat and lon. E and N start at 0 and are dropped,
    // so a projected source would be read as the point 0, 0.
    double E = 0.0;
    double N = 0.0;
    return Convert(lat, lon, E, N);
}

// Runs the single path step with the caller's geocentric values passed in and out, which ApplyStep
// would discard. Projections, the bin grid step and the compound height reset are bypassed, and a
// path of zero or several steps is refused.
bool CustomConcatenatedOperation::ApplyGeocentricStep(double& lat, double& lon, double& h, double& X, double& Y,
                                                      double& Z)
{
    if (constructionFailed_)
        return false;
    if (path_.steps.size() != 1) {
        SetError("Must be only one transformation in CC op for geocentric transformation");
        return false;
    }
    const ConcatOp& step = path_.steps.front();
    if (!step.transformation || step.transformation->HasError()) {
        const std::string name = step.operation ? step.operation->GetName() : std::string("(none)");
        SetError("Unable to compute coordinate transformation: no transformation for operation " + name);
        return false;
    }
    if (!step.transformation->Apply(lat, lon, h, X, Y, Z)) {
        SetError("Unable to compute coordinate transformation");
        return false;
    }
    return true;
}

// Lists the path in order of application, each concatenated operation followed by its inner steps,
// one level deep: a single concatenated operation with two inner steps gives three entries. The
// bin grid step is held outside the path and is not listed.
std::vector<Domain::TransformationSummary> CustomConcatenatedOperation::GetTransformationSummaries() const
{
    std::vector<Domain::TransformationSummary> summaries;
    for (const ConcatOp& step : path_.steps) {
        if (!step.operation)
            continue;
        summaries.push_back(step.operation->GetTransformationSummary());
        if (step.operation->IsConcatenated()) {
            for (const CoordOp* inner : step.operation->GetSteps()) {
                if (inner)
                    summaries.push_back(inner->GetTransformationSummary());
            }
        }
    }
    return summaries;
}

// The latest text replaces an earlier one. A later successful point does not reset the error, so
// judge each point by the returned value.
void CustomConcatenatedOperation::SetError(const std::string& text)
{
    hasError_ = true;
    errorText_ = text;
}

// Leaves constructionFailed_ as it is, so clearing the error does not make a failed plan usable.
void CustomConcatenatedOperation::ClearError()
{
    hasError_ = false;
    errorText_.clear();
}

}  // namespace Domain::EPSG
