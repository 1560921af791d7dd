#pragma once
// Temporary folders and a recording store observer for the store tests.

#include <string>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"

namespace StoreTest {

// The shared scratch folder, its paths given as text as the store calls take them.
class TempFolder {
public:
    std::string File(const std::string& name) const { return folder.File(name); }
    std::string Path() const { return folder.Path().string(); }

private:
    TestSupport::TempFolder folder{"korvatel-epsg-store"};
};

// Each notice as one text: "changed 7", "all", "closing".
class RecordingObserver : public Domain::EPSG::EPSG_DB_Observer {
public:
    void EntitiesChanged(Domain::EPSG::EntityType type) override
    {
        notices.push_back("changed " + std::to_string(static_cast<int>(type)));
    }
    void AllEntitiesChanged() override { notices.push_back("all"); }
    void StoreClosing() override { notices.push_back("closing"); }

    std::vector<std::string> notices;
};

}  // namespace StoreTest
