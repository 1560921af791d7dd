#pragma once
// What the P6 import form offers and what the user chose: the caller fills the
// project's current bin grid, the form adds what the file holds and the choices.

#include "app/DomainRecords.h"
#include "domain/px11/records/import/BinGridUnits.h"
#include "domain/px11/types/SurveyPerimeter.h"

#include <string>
#include <vector>

namespace Gui {

struct ImportP6Options {
    // The perimeter list is offered; the bin grid import passes false.
    bool ShowPerimeters = true;
    // The file defined all ten bin grid transformation parameters.
    bool HasBinGridParameters = false;
    // The file defined the bin grid extent.
    bool HasBinGridExtent = false;
    // The user's choices, written when the form closes.
    bool ImportBinGridParameters = false;
    bool ImportBinGridExtent = false;
    // The project's bin grid as the caller supplies it: the ten parameters, the
    // method code, maximum I and maximum J.
    Domain::BinGridDefinition CurrentDefinition;
    // The unit of the project grid, into which the file's lengths are converted
    // (its bearing into degrees).
    Domain::ProjectGridUnit GridUnit;
    // The same items read from the file.
    Domain::BinGridDefinition ImportedDefinition;
    // The perimeters read from the file, each with its own import flag.
    std::vector<Domain::SurveyPerimeter> Perimeters;
    // For the log, written by the reading: why the file gave nothing to choose from
    // (empty when the form was shown or the reading cancelled), and what the file
    // holds that is not imported or was converted into the project's units.
    std::string Refusal;
    std::vector<std::string> Outcome;
};

}  // namespace Gui
