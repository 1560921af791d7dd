#pragma once
// What the program installs so that a preplot run writes its output files:
// the output stage over the run's processing copy. Called once at start.

namespace Gui {

// Every preplot process writes its outputs through Domain::PreplotOutputFiles,
// over the writer data bundle filled from the run (Domain::MakePreplotWriterData).
void InstallPreplotOutput();

}  // namespace Gui
