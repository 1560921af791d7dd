#include "domain/preplot/output/PreplotSketch.h"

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
        std::lock_guard<std::mutex> lock(FactoryLock());
        factory = Factory();
    }
    return factory ? factory(data) : nullptr;
}

}  // namespace Domain
