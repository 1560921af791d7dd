/*
 * Keeps one process-wide sketch factory behind a mutex: the setter replaces it, and the maker
 * copies it out under the same lock and calls the copy. The last function hands the run's writer a
 * warning when the coastline is wanted but its file is not found.
 */
#include "domain/preplot/output/PreplotSketch.h"

#include "app/ModuleErrorHandler.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/dxf/CoastlineParms.h"

#include <mutex>

namespace Domain {

namespace {

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

PreplotSketchFactory& Factory()
{
    static PreplotSketchFactory factory;
    return factory;
}

}  // namespace

void SetPreplotSketchFactory(PreplotSketchFactory factory)
{
    std::lock_guard<std::mutex> lock(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<PreplotSketch> MakePreplotSketch(const PreplotFileWriterData& data)
{
    PreplotSketchFactory factory;
    {
        // The lock covers only the copy. The factory runs after its release, so slow work in it
        // does not hold up the setter, and a factory that calls the setter cannot deadlock.
        std::lock_guard<std::mutex> lock(FactoryLock());
        factory = Factory();
    }
    return factory ? factory(data) : nullptr;
}

void WarnOfMissingCoastline(const PreplotFileWriterData& data, App::ModuleErrorHandler& writer,
                            const std::string& label)
{
    const KorvatelProject& project = data.project;
    const App::Coastlines::parms_struct& parms = data.coastlineParms;
    if (!project.map.layer[MapParms::Coastline] || project.is_secondary_crs_pass ||
        App::Coastlines::CoastlineFileName(parms.resolution).empty() ||
        !App::Coastlines::FindCoastlineFile(parms).empty())
        return;
    const std::string text = App::Coastlines::CoastlineFileMissingText(parms);
    if (App::Coastlines::FirstTellingThisSession(text))
        writer.AddWarning(label + ": " + text);
}

}  // namespace Domain
