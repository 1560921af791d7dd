#include "domain/epsg/crs/TransformationRanking.h"

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Supersession_EPSG_DAO.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace Domain::EPSG {

namespace {

// Concatenated operations nest no deeper than this in the dataset.
constexpr int MaxStepDepth = 8;

// The operation or one of its steps reads a grid file.
bool UsesGridFiles(const CoordOp& operation, int depth = 0)
{
    for (const CoordOpParmVal* value : operation.GetParameterValues())
        if (value && !value->param_value_file_ref.empty())
            return true;
    if (depth >= MaxStepDepth)
        return false;
    for (const CoordOp* step : operation.GetSteps())
        if (step && UsesGridFiles(*step, depth + 1))
            return true;
    return false;
}

// The accuracy in metres as PROJ takes it: the operation's own; for a
// concatenated operation without one the sum of its steps' when each has
// one; a conversion is exact. Negative when unknown.
double AccuracyOf(const CoordOp& operation, CoordOp_EPSG_DAO& operations, int depth = 0)
{
    if (operation.IsConversion())
        return 0.0;
    if (operations.IsAccuracyKnown(operation.GetCode()))
        return operation.coord_op_accuracy;
    if (!operation.IsConcatenated() || operation.GetSteps().empty() || depth >= MaxStepDepth)
        return -1.0;
    double sum = 0.0;
    for (const CoordOp* step : operation.GetSteps()) {
        const double accuracy = step ? AccuracyOf(*step, operations, depth + 1) : -1.0;
        if (accuracy < 0.0)
            return -1.0;
        sum += accuracy;
    }
    return sum;
}

}  // namespace

bool RanksBefore(const TransformationCandidate& a, const TransformationCandidate& b)
{
    const bool knownA = a.accuracy >= 0.0;
    const bool knownB = b.accuracy >= 0.0;
    if (knownA != knownB)
        return knownA;
    // Unknown accuracy: a grid is likely the better practical accuracy.
    if (!knownA && a.grids != b.grids)
        return a.grids;
    if (a.overlap != b.overlap)
        return a.overlap > b.overlap;
    if (knownA && a.accuracy != b.accuracy)
        return a.accuracy < b.accuracy;
    // The same accuracy: the one without grids.
    if (knownA && a.grids != b.grids)
        return !a.grids;
    if (a.steps != b.steps)
        return a.steps < b.steps;
    const std::string& nameA = a.operation->GetName();
    const std::string& nameB = b.operation->GetName();
    if (nameA.size() != nameB.size())
        return nameA.size() < nameB.size();
    // The greater name: "Amersfoort to WGS 84 (4)" before "(3)".
    if (nameA != nameB)
        return nameA > nameB;
    return a.operation->GetCode() < b.operation->GetCode();
}

TransformationRanking RankTransformationsToWGS84(EPSG_DB& reference, const CoordRefSys& base,
                                                 const CoordRefSys& wgs84, const std::optional<GeographicBox>& survey,
                                                 const std::string& databasesFolder)
{
    TransformationRanking ranking;
    CoordOp_EPSG_DAO* operations = reference.GetCoordOpDAO();
    std::vector<CoordOp*> found;
    operations->GetOperationsBetween(base.GetCode(), wgs84.GetCode(), found);
    // Deprecated ones, and those whose grid file is not at hand (their chain
    // does not build), are left out. A concatenated operation counts as one:
    // NTF (Paris) reaches WGS 84 only through its longitude rotation to
    // Greenwich and NTF's shift (EPSG 8094).
    std::vector<TransformationCandidate> usable;
    for (CoordOp* operation : found) {
        if (!operation || operation->metadata.deprecated ||
            !(operation->IsTransformation() || operation->IsConcatenated()))
            continue;
        CustomConcatenatedOperation chain(std::vector<CoordOp*>{operation}, &base, &wgs84,
                                                databasesFolder, false);
        if (chain.HasError() || chain.GetStepCount() == 0)
            continue;
        TransformationCandidate candidate;
        candidate.operation = operation;
        candidate.accuracy = AccuracyOf(*operation, *operations);
        candidate.grids = UsesGridFiles(*operation);
        candidate.steps = operation->IsConcatenated() ? std::max<std::size_t>(1, operation->GetSteps().size()) : 1;
        GeographicBox area;
        if (!survey) {
            candidate.meets = true;
        } else if (operation->GetAreaOfUseBounds(area.south, area.north, area.west, area.east)) {
            candidate.meets = AreasMeet(area, *survey);
            candidate.overlap = candidate.meets ? OverlapPseudoArea(area, *survey) : 0.0;
            candidate.kilometres = candidate.meets ? 0.0 : KilometresBetween(area, *survey);
        } else {
            candidate.kilometres = std::numeric_limits<double>::infinity();
        }
        usable.push_back(candidate);
    }
    // A superseded one is left out where one that supersedes it is usable.
    const Supersession_EPSG_DAO supersessions(reference);
    std::set<std::int32_t> usableCodes;
    for (const TransformationCandidate& candidate : usable)
        usableCodes.insert(candidate.operation->GetCode());
    const auto superseded = [&](std::int32_t code) {
        std::set<std::int32_t> seen{code};
        std::vector<std::int32_t> next = supersessions.GetSupersedingOperations(code);
        while (!next.empty()) {
            const std::int32_t by = next.back();
            next.pop_back();
            if (!seen.insert(by).second)
                continue;
            if (usableCodes.count(by))
                return true;
            for (const std::int32_t further : supersessions.GetSupersedingOperations(by))
                next.push_back(further);
        }
        return false;
    };
    for (const TransformationCandidate& candidate : usable)
        if (!superseded(candidate.operation->GetCode()))
            ranking.candidates.push_back(candidate);
    ranking.meeting = static_cast<std::size_t>(std::count_if(
        ranking.candidates.begin(), ranking.candidates.end(), [](const TransformationCandidate& c) { return c.meets; }));
    if (ranking.meeting > 0) {
        std::erase_if(ranking.candidates, [](const TransformationCandidate& c) { return !c.meets; });
        std::sort(ranking.candidates.begin(), ranking.candidates.end(), RanksBefore);
    } else {
        // None reaches the survey: the nearest.
        std::sort(ranking.candidates.begin(), ranking.candidates.end(), [](const TransformationCandidate& a, const TransformationCandidate& b) {
            if (a.kilometres != b.kilometres)
                return a.kilometres < b.kilometres;
            return RanksBefore(a, b);
        });
    }
    return ranking;
}

}  // namespace Domain::EPSG
