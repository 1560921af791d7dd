#pragma once
// The reference store that the test run builds (the korvatel_epsg_reference_store
// fixture), opened for a test; tests skip when it is absent.

#include <filesystem>
#include <memory>
#include <string>

#include "domain/epsg/store/EPSG_DB.h"

namespace BuiltReferenceStore {

inline const std::string& Path()
{
    static const std::string path = KORVATEL_BINARY_DIR "/epsg/epsg_v10.db";
    return path;
}

inline bool Exists()
{
    return std::filesystem::exists(Path());
}

// The store at the given path (the built one unless given), its folder the databases folder.
inline std::unique_ptr<Domain::EPSG::EPSG_DB> Open(const std::string& databasesFolder, const std::string& path = Path())
{
    return Domain::EPSG::EPSG_DB::OpenReference(path, databasesFolder);
}

}  // namespace BuiltReferenceStore

// Skips the test when the test run built no reference store.
#define SKIP_WITHOUT_BUILT_REFERENCE_STORE()                                                                         \
    if (!BuiltReferenceStore::Exists())                                                                            \
    GTEST_SKIP() << "no reference store at " << BuiltReferenceStore::Path()
