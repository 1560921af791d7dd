#pragma once
// An EPSG concatenated operation applied as one transformation: one owned
// transformation per step operation, run in sequence. Steps are built through
// the transformation factory, so a step may itself be concatenated.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"

namespace Domain::EPSG {

class Concatenated_CoordinateTransformation : public CoordinateTransformation {
public:
    // Concatenated operations nest; beyond this depth the steps are taken to
    // lead back to an operation already being built.
    static constexpr int MaxNestingDepth = 8;

    Concatenated_CoordinateTransformation(const CoordOp* operation, bool reverse, const std::string& databasesFolder);

    std::size_t GetStepCount() const { return steps_.size(); }
    // In the order of application; null past the end.
    const CoordinateTransformation* GetStep(std::size_t index) const;

    // Whether each stored step runs reversed when the whole operation runs
    // forward: stored steps need not point the way of the chain, so each is
    // turned round when its target, not its source, meets the code reached by
    // the steps before it (starting at the operation's source CRS).
    static std::vector<bool> FindStepDirections(const CoordOp& operation);

protected:
    void LoadParameters() override {}
    bool Transform(double& lat, double& lon, double& h, double& X, double& Y, double& Z) const override;

private:
    void BuildSteps(const CoordOp& operation, const std::string& databasesFolder);

    std::vector<std::unique_ptr<CoordinateTransformation>> steps_;  // in the order of application
};

}  // namespace Domain::EPSG
