#pragma once
// The check before a preplot run that the open project version's parameters are
// complete and consistent enough to compute. Each failed check adds one error
// "<section>: <message>"; all checks run and nothing is changed.

#include "app/ModuleErrorHandler.h"

#include <string>

namespace Domain {
class KorvatelProject;
}

namespace App {

class KorvatelProjectChecker : public ModuleErrorHandler {
public:
    KorvatelProjectChecker() = default;

    // The project and whether the project's working store holds the bin grid
    // CRS and the bin grid transformation (as the open project's model found them).
    void CheckProject(const Domain::KorvatelProject& project, bool hasBinGridCRS, bool hasBinGridTransformation);
    void AddSectionError(const std::string& section, const std::string& message);
};

}  // namespace App
