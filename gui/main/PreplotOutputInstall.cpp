/*
 * Connects the domain's preplot run to its output code by handing over three callbacks: one that
 * builds the output stage of a process and two checks on shot points. No file is written here; the
 * callbacks do their work when the domain calls them.
 */
#include "gui/main/PreplotOutputInstall.h"

#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/compute/PreplotWriterDataAssembly.h"
#include "domain/preplot/formats/FixedColumns.h"
#include "domain/preplot/formats/PreplotOutputFiles.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

namespace Gui {

void InstallPreplotOutput()
{
    Domain::SetPreplotOutputStageMaker([](Domain::PreplotProcess& process) -> std::unique_ptr<Domain::PreplotOutputStage> {
        // The abort test keeps a reference to the process, so the process has to outlive the stage
        // built for it.
        return std::make_unique<Domain::PreplotOutputFiles>(
            Domain::MakePreplotWriterData(process.GetData(), process.GetProjectName(),
                                          [&process] { return process.IsAborted(); }),
            process.GetLogger());
    });
    Domain::SetShotPointRangeCheck(&Domain::ShotPointRangeMisfit);
    Domain::SetComputedShotPointCheck([](const Domain::KorvatelProject& project,
                                         const std::vector<Domain::PreplotLine>& sail,
                                         const std::vector<Domain::PreplotLine>& cmp,
                                         const std::vector<Domain::PreplotLine>& receiver) {
        return Domain::ComputedShotPointMisfit(project, {sail, cmp, receiver});
    });
}

}  // namespace Gui
