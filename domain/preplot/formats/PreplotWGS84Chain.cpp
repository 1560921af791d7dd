/*
 * Builds the chain of operations to WGS 84 for the geographic writers and turns both ways of
 * failing into one: an error in the caller's handler and a null result. Callers need to test only
 * the pointer.
 */
#include "domain/preplot/formats/PreplotWGS84Chain.h"

#include "app/ModuleErrorHandler.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"

namespace Domain {

std::unique_ptr<EPSG::CustomConcatenatedOperation> CreateWriterChainToWGS84(EPSG::EPSG_ModuleData& epsg, bool use3D,
                                                                            const std::string& failureText,
                                                                            App::ModuleErrorHandler& errors)
{
    std::unique_ptr<EPSG::CustomConcatenatedOperation> chain = epsg.CreateChainToWGS84(use3D);
    if (!chain) {
        errors.AddError(failureText);
    } else if (chain->HasError()) {
        errors.AddError(failureText + "\n\n" + chain->GetErrorText());
        // Dropped only after its error text has been read.
        chain.reset();
    }
    return chain;
}

}  // namespace Domain
