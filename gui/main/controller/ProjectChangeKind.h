#pragma once
// What a change of the open project touched: sent by the setup frames, the plot
// window and the template manager to MainFormController::ProjectChanged.

namespace Gui {

enum class ProjectChangeKind : int {
    None = 0,          // never sent
    Display = 1,       // overlay files, coastlines: the plot display only
    Preplot = 2,       // parameters of the computed preplot, edits of the preplot on the plot
    SurveyInputs = 3,  // survey input files and their offset: the inputs are reloaded
    OutputOnly = 4,    // texts and output choices
    Reload = 5,        // the line direction, a template applied, an import: the whole model reloaded
    Multiuser = 6,     // the project's multi-user option
};

}  // namespace Gui
