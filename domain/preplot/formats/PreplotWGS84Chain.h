#pragma once
// The chain of operations from the project's base geographic CRS to WGS 84, as
// the geographic output writers (KML, vessel track) take it.

#include <memory>
#include <string>

namespace App {
class ModuleErrorHandler;
}

namespace Domain::EPSG {
class EPSG_ModuleData;
class CustomConcatenatedOperation;
}  // namespace Domain::EPSG

namespace Domain {

// Null, with failureText added to errors, when no chain can be built; a chain
// that reports an error counts as none, its error text added after failureText
// and a blank line.
std::unique_ptr<EPSG::CustomConcatenatedOperation> CreateWriterChainToWGS84(EPSG::EPSG_ModuleData& epsg, bool use3D,
                                                                            const std::string& failureText,
                                                                            App::ModuleErrorHandler& errors);

}  // namespace Domain
