#pragma once
// The reference EPSG store of the targets that check against it: built once per
// process from proj-data's proj.db, with the NTv2 grid links, into a databases
// folder inside the process's folder, as the set-up builds the user's.

#include "fuzz/FuzzSupport.h"
#include "tools/ReferenceStoreBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz {

inline const std::string& ReferenceDatabasesFolder()
{
    static const std::string folder = [] {
        const std::string path = (Folder() / "Databases").string();
        namespace E = Domain::EPSG;
        E::InstallResult result;
        std::string error;
        if (!E::InstallReferenceData(path, E::ReferenceStoreBuilder(), E::DefaultProjGridFolder, result, error)) {
            std::fprintf(stderr, "cannot build the reference EPSG store: %s\n", error.c_str());
            std::abort();
        }
        return path;
    }();
    return folder;
}

}  // namespace Fuzz
