#pragma once
// Temporary folders and a recording store observer for the store tests.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "domain/epsg/store/EPSG_DB_Observer.h"

namespace StoreTest {

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("korvatel_store2_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (folder / name).string(); }
    std::string Path() const { return folder.string(); }

private:
    std::filesystem::path folder;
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
