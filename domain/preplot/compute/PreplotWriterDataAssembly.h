#pragma once
// The input of the output stage: one writer data bundle filled from the
// processing data of a finished run. The bundle is a snapshot (copies of every
// list, the project and the totals); only the geodetic objects are borrowed
// from the processing data, which must outlive the writers.

#include <functional>
#include <memory>
#include <string>

namespace Domain {

class PreplotData;
class PreplotFileWriterData;

// Filled in the order the writers expect, then prepared (totals and report
// texts). Nothing is filtered, sorted or converted; a list the processor left
// empty comes over empty, a missing geodetic object as null.
// stopped is the run's abort, which ends the preparing early.
std::unique_ptr<PreplotFileWriterData> MakePreplotWriterData(PreplotData& data, const std::string& projectName,
                                                             const std::function<bool()>& stopped = {});

}  // namespace Domain
