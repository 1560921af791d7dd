#pragma once
// What the program installs so that a preplot run writes its output files:
// the output stage over the run's processing copy. Called once at start.

#include <memory>

namespace Domain {
class PreplotFileWriterData;
class PreplotProcess;
}  // namespace Domain

namespace Gui {

// The bundle of one output pass filled from a finished run: the project, the
// computed lines and polygons, the geodetic set-up (borrowed from the run's
// own store) and the plot options; prepared.
std::unique_ptr<Domain::PreplotFileWriterData> MakePreplotWriterData(Domain::PreplotProcess& process);

// Every preplot process writes its outputs through Domain::PreplotOutputFiles.
void InstallPreplotOutput();

}  // namespace Gui
