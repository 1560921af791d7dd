// A project's working geodetic file (the ".gpf") as the program opens it: the
// example 3D project is taken into the project model and its set-up checked,
// over a geodetic file made from the input. An input whose first byte is even
// is the whole file (a disk fault, a copy cut short); an odd one is an SQL
// script run over a copy of the example's own file (a file SQLite reads whole,
// with contents no program of ours wrote). Every fault must come back as the
// model's error; an exception that leaves the model is a finding.
#include "app/AppTypes.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "fuzz/FuzzSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const fs::path ExampleFolder = KORVATEL_SOURCE_DIR "/examples/survey3d";
constexpr const char* ProjectName = "survey3d";
// An SQL script stops after this many times StepsPerCheck engine steps: a
// recursive query never ends by itself.
constexpr int StepsPerCheck = 1000;
constexpr int MaxStepChecks = 200;

struct Fixture {
    Domain::KorvatelProject project;
    std::string databasesFolder;
    std::string exampleStore;  // the example's .gpf, byte for byte
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The example project in the fuzz folder, its survey polygon beside it, and a
// databases folder of its own over the reference store the set-up built (the
// user store it creates stays in the fuzz folder).
const Fixture& GetFixture()
{
    static const Fixture fixture = [] {
        Fixture made;
        const fs::path folder = Fuzz::Folder() / "project";
        fs::create_directories(folder);
        fs::copy(ExampleFolder / (std::string(ProjectName) + ".kvprj"), folder);
        fs::copy(ExampleFolder / "Input", folder / "Input", fs::copy_options::recursive);
        Domain::KorvatelProjectManager manager;
        if (!manager.ReadProject((folder / (std::string(ProjectName) + ".kvprj")).string(), made.project))
            std::abort();
        std::string& polygonFile = made.project.geometry.polyfile_parms.data_file_path;
        polygonFile = (folder / polygonFile).string();

        const fs::path databases = Fuzz::Folder() / "Databases";
        fs::create_directories(databases / "EPSG");
        const fs::path reference = fs::path(App::DefaultDatabasesFolder()) / "EPSG" / "epsg_v10.db";
        std::error_code ignored;
        fs::create_symlink(reference, databases / "EPSG" / "epsg_v10.db", ignored);
        made.databasesFolder = databases.string();
        made.exampleStore = ReadBytes(ExampleFolder / (std::string(ProjectName) + ".gpf"));
        return made;
    }();
    return fixture;
}

// What an earlier input left beside the file (journal, WAL, migration backup).
void RemoveStoreFiles(const std::string& storePath)
{
    const fs::path store(storePath);
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(store.parent_path(), ignored))
        if (entry.path().filename().string().rfind(store.filename().string(), 0) == 0)
            fs::remove(entry.path(), ignored);
}

// Scripts write only their own file: no other database, no copy elsewhere.
int Authorize(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

int StopScript(void* checks)
{
    int& count = *static_cast<int*>(checks);
    return ++count > MaxStepChecks;
}

void RunScript(const std::string& storePath, std::string script)
{
    std::string lower(script);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "vacuum into" writes a file of any name.
    if (lower.find("vacuum") != std::string::npos)
        return;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(storePath.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        int checks = 0;
        sqlite3_set_authorizer(connection, Authorize, nullptr);
        sqlite3_progress_handler(connection, StepsPerCheck, StopScript, &checks);
        sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_exec(connection, script.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(connection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Fixture& fixture = GetFixture();
    const std::string storePath = fixture.project.GetGeodeticFilePath();
    RemoveStoreFiles(storePath);
    const std::string_view rest = Fuzz::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::ofstream(storePath, std::ios::binary | std::ios::trunc) << rest;
    } else {
        std::ofstream(storePath, std::ios::binary | std::ios::trunc) << fixture.exampleStore;
        RunScript(storePath, std::string(rest));
    }

    Domain::ModuleData model(fixture.databasesFolder);
    model.SetProject(fixture.project);
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    return 0;
}
