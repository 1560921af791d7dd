// Zip archives: listed, then extracted into a fresh folder; afterwards nothing may
// exist outside that folder (the entry names are outside input).
#include "app/Zip.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Errors end the walk instead of throwing: a folder that cannot be opened gives an empty set, and
// a failing step keeps what was found before it.
std::set<std::filesystem::path> Entries(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        found.insert(it->path());
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path root = Fuzz::Folder() / "zip";
    // Leftovers of the previous input would land in the before set and hide a write of this one.
    std::filesystem::remove_all(root);
    const std::filesystem::path destination = root / "inside" / "out";
    std::filesystem::create_directories(root / "inside");
    const std::string archive = Fuzz::WriteInput("zip_input.zip", data, size);
    App::ListZipEntries(archive);
    // Taken after the folders are made, so that only what extraction adds is checked.
    const auto before = Entries(root);
    App::ZLibExtractor extractor;
    extractor.Extract(archive, destination.string(), false);
    for (const auto& path : Entries(root)) {
        if (before.count(path) != 0)
            continue;
        // A file at root/inside/a.txt becomes "../a.txt" and aborts; the destination folder itself
        // becomes "." and passes.
        const auto relative = path.lexically_relative(destination);
        if (relative.empty() || *relative.begin() == "..")
            std::abort();  // written outside the destination
    }
    return 0;
}
