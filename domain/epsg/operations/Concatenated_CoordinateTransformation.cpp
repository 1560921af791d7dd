/*
 * Runs a stored list of coordinate operations as one transformation. The constructor works out
 * which way each stored step must be turned to form a chain, creates the steps and, for a reverse
 * run, flips their order. Transform then passes one set of coordinates through them in turn. A
 * failure while building leaves an error text and no steps, so a partial chain is never applied.
 */
#include "domain/epsg/operations/Concatenated_CoordinateTransformation.h"

#include <algorithm>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"

namespace Domain::EPSG {

namespace {

// Depth of concatenated operations being built on this thread; a step list
// that leads back to its own operation would otherwise recurse without end.
thread_local int nestingDepth = 0;

// Counts through construction and destruction, so the depth also drops again on an early return or
// an exception. Copying is disabled because a copy would decrement without having incremented.
class NestingGuard {
public:
    NestingGuard() { ++nestingDepth; }
    ~NestingGuard() { --nestingDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

Concatenated_CoordinateTransformation::Concatenated_CoordinateTransformation(const CoordOp* operation, bool reverse,
                                                                             const std::string& databasesFolder)
    : CoordinateTransformation(operation, reverse)
{
    SetRequiredParameterCount(0);
    if (HasError() || !operation)
        return;
    NestingGuard guard;
    // The guard has already counted this object, so the outermost operation is at depth 1 and a
    // depth equal to MaxNestingDepth is still accepted.
    if (nestingDepth > MaxNestingDepth) {
        SetError(operation->GetName() + ": concatenated operations nested more than " +
                 std::to_string(MaxNestingDepth) + " deep");
        return;
    }
    BuildSteps(*operation, databasesFolder);
}

std::vector<bool> Concatenated_CoordinateTransformation::FindStepDirections(const CoordOp& operation)
{
    std::vector<bool> reversed;
    // reached is the system the chain has arrived at, with 0 for unknown.
    int reached = SourceCRSCode(operation);
    for (const CoordOp* step : operation.GetSteps()) {
        // A null step still gets an entry, which keeps this list aligned by index with the stored
        // steps.
        if (!step) {
            reversed.push_back(false);
            reached = 0;
            continue;
        }
        const int source = SourceCRSCode(*step);
        const int target = TargetCRSCode(*step);
        // A step is turned only if its target, and not its source, is where the chain stands. With
        // reached = 10, a step stored as 20 to 10 is turned and reached becomes 20; a step that
        // fits at neither end stays as stored.
        const bool turn = reached != 0 && source != reached && target == reached;
        reversed.push_back(turn);
        reached = turn ? source : target;
    }
    return reversed;
}

void Concatenated_CoordinateTransformation::BuildSteps(const CoordOp& operation, const std::string& databasesFolder)
{
    const std::vector<CoordOp*>& stored = operation.GetSteps();
    const std::vector<bool> storedReversed = FindStepDirections(operation);
    const bool reverse = IsReverse();
    for (std::size_t index = 0; index < stored.size(); ++index) {
        std::string errorText;
        std::unique_ptr<CoordinateTransformation> step =
            Create(stored[index], storedReversed[index] != reverse, errorText, databasesFolder);
        if (!step || step->HasError()) {
            if (step && errorText.empty())
                errorText = step->GetErrorText();
            SetError("Unable to create step " + std::to_string(index + 1) + " for concatenated operation " +
                     operation.GetName() + "\n\n" + errorText);
            // Drops the steps already built, so Transform finds an empty list instead of running
            // part of the chain.
            steps_.clear();
            return;
        }
        steps_.push_back(std::move(step));
    }
    // A reverse run applies the last step first, each in its other sense.
    if (reverse)
        std::reverse(steps_.begin(), steps_.end());
}

const CoordinateTransformation* Concatenated_CoordinateTransformation::GetStep(std::size_t index) const
{
    return index < steps_.size() ? steps_[index].get() : nullptr;
}

bool Concatenated_CoordinateTransformation::Transform(double& lat, double& lon, double& h, double& X, double& Y,
                                                      double& Z) const
{
    if (steps_.empty())
        Fail(GetName() + ": the concatenated operation has no steps");
    // The same six variables go through each step, so what one step writes is what the next one
    // reads.
    for (const std::unique_ptr<CoordinateTransformation>& step : steps_) {
        if (!step->Apply(lat, lon, h, X, Y, Z))
            Fail(step->GetFailureText());
    }
    return true;
}

}  // namespace Domain::EPSG
