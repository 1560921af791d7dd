/*
 * Turns the tally of failed conversions into one error on the caller's handler.
 */
#include "domain/preplot/formats/ConversionFailures.h"

#include "app/ModuleErrorHandler.h"

namespace Domain {

// Leaves the count as it is, so reuse for another file needs Clear first.
void ConversionFailures::Report(App::ModuleErrorHandler& owner, const std::string& path) const
{
    if (count > 0)
        owner.AddError(std::to_string(count) + " positions could not be converted and " + consequence + ": " + path);
}

}  // namespace Domain
