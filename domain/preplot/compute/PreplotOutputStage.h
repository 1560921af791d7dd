#pragma once
// The output stage of a run: after the lines and polygons of a successful
// computation are stored, the preplot process hands the run to it and it
// writes the selected output files. The output framework provides it through
// a maker; without one a run writes no files.

#include "app/ModuleErrorHandler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Domain {

class KorvatelProject;
class PreplotProcess;
struct PreplotLine;

class PreplotOutputStage : public App::ModuleErrorHandler {
public:
    virtual ~PreplotOutputStage() = default;

    // Writes every selected output file; failures go to the error list.
    virtual void WriteFiles() = 0;
    // From the GUI thread while WriteFiles runs: stop between two files.
    virtual void Abort() = 0;
};

// Builds the stage over a finished run: the process gives the processing
// data, the project name and the logger. May return null (nothing to write).
using PreplotOutputStageMaker = std::function<std::unique_ptr<PreplotOutputStage>(PreplotProcess& process)>;

// The maker every preplot process uses. A run without one writes nothing and fails with
// "No output writers installed": the program installs its writers at start.
void SetPreplotOutputStageMaker(PreplotOutputStageMaker maker);
PreplotOutputStageMaker GetPreplotOutputStageMaker();

// Asked before a run lays out its lines, with the shot point numbers they
// would run from and to: the refusal of the output framework when a format
// it writes cannot hold them, or empty. Without one installed every range passes.
using ShotPointRangeCheck = std::function<std::string(const KorvatelProject& project, double first, double last)>;
void SetShotPointRangeCheck(ShotPointRangeCheck check);
std::string CheckShotPointRange(const KorvatelProject& project, double first, double last);
// Asked after a run laid out its lines, before it stores or writes them, with
// its sail, CMP and receiver lines: the refusal when a format it writes cannot
// hold their shot point numbers, or empty. Without one installed every run passes.
using ComputedShotPointCheck =
    std::function<std::string(const KorvatelProject& project, const std::vector<PreplotLine>& sail,
                              const std::vector<PreplotLine>& cmp, const std::vector<PreplotLine>& receiver)>;
void SetComputedShotPointCheck(ComputedShotPointCheck check);
std::string CheckComputedShotPoints(const KorvatelProject& project, const std::vector<PreplotLine>& sail,
                                    const std::vector<PreplotLine>& cmp, const std::vector<PreplotLine>& receiver);

}  // namespace Domain
