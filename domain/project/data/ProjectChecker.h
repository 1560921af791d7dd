#pragma once
// The check before a preplot run that the open project version's parameters are
// complete and consistent enough to compute. Each failed check adds one error
// "<section>: <message>"; all checks run and nothing is changed.

#include "app/ModuleErrorHandler.h"

#include <string>

namespace Domain {
class KorvatelProject;
class CommonModuleData;
}  // namespace Domain

namespace App {

class KorvatelProjectChecker : public ModuleErrorHandler {
public:
    KorvatelProjectChecker() = default;

    // The project and whether the project's working store holds the bin grid
    // CRS and the bin grid transformation (as the open project's model found them).
    void CheckProject(const Domain::KorvatelProject& project, bool hasBinGridCRS, bool hasBinGridTransformation);
    // The model's project, with the bin grid CRS and transformation the model holds.
    void CheckProject(const Domain::CommonModuleData& model);
    void AddSectionError(const std::string& section, const std::string& message);
};

// Why the OBN page's keys do not let the node boundary and the source polygon
// be computed, as the check tells it after "OBN: ": a key the project file held
// unreadable, one outside its range, a maximum receiver distance of 0 or less.
// Empty when they do.
std::string OBNPolygonsKeyFault(const Domain::KorvatelProject& project);

}  // namespace App
