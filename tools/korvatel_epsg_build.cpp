// korvatel-epsg-build: builds the reference EPSG store from PROJ's proj.db.
//
//   korvatel-epsg-build --output <file> [--proj-db <path>]
//   korvatel-epsg-build --install [--databases-folder <dir>] [--proj-db <path>]
//   korvatel-epsg-build --help

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/AppTypes.h"
#include "tools/ReferenceStoreBuilder.h"
#include "tools/ToolMain.h"

namespace {

using Domain::EPSG::ReferenceStoreBuilder;

using Tools::ExitFailure;
using Tools::ExitSuccess;

// RunTool is handed this text together with the parser. The help test in GridLinkTest.cpp compares
// its opening words, so a change to the first line has to be made there as well.
constexpr const char* Usage =
    "usage: korvatel-epsg-build --output <file> [--proj-db <path>]\n"
    "       korvatel-epsg-build --install [--databases-folder <dir>] [--proj-db <path>]\n"
    "       korvatel-epsg-build --help\n"
    "\n"
    "Builds the reference EPSG store (EPSG 10.076) from PROJ's proj.db.\n"
    "  --output <file>            build a store into the file\n"
    "  --install                  build <databases folder>/EPSG/epsg_v10.db when it is missing\n"
    "                             or made by another build of this tool, and link proj-data's\n"
    "                             NTv2 grids into <databases folder>/NTv2, under their own names\n"
    "                             and the names the store's operations give them\n"
    "  --databases-folder <dir>   the databases folder (default: the program's own)\n"
    "  --proj-db <path>           the proj.db to read (default: /usr/share/proj/proj.db)\n"
    "  --help                     print this text\n";

// An empty output or databasesFolder means the option was not given; ParseOptions and Install both
// test for that instead of keeping separate flags.
struct Options {
    bool help = false;
    bool install = false;
    std::string output;
    std::string databasesFolder;
    // Both modes read this path. It keeps the default unless --proj-db replaces it.
    std::string projDatabase = Domain::EPSG::DefaultProjDatabasePath;
};

// Reads the arguments from left to right and checks afterwards which ones go together. On false,
// error holds the sentence for the user and options may be partly filled.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Captures i by reference because the loop steps by one argument only: the value after an
        // option has to be consumed through i, or the next turn would refuse it as an unknown
        // argument.
        const auto value = [&](std::string& target) { return Tools::TakeOptionValue(argc, argv, i, target, error); };
        if (argument == "--help") {
            // Returns before the checks on combinations, since --help alone names neither --output
            // nor --install and would fail them. An unknown argument standing before --help is
            // still refused, as it is met first.
            options.help = true;
            return true;
        } else if (argument == "--install") {
            options.install = true;
        } else if (argument == "--output") {
            if (!value(options.output))
                return false;
        } else if (argument == "--databases-folder") {
            if (!value(options.databasesFolder))
                return false;
        } else if (argument == "--proj-db") {
            if (!value(options.projDatabase))
                return false;
        } else {
            error = "unknown argument " + std::string(argument);
            return false;
        }
    }
    // True when both modes are given or neither is. With --install and --output x it compares true
    // with true; with no arguments, false with false. Exactly one mode makes the sides differ and
    // passes.
    if (options.install == !options.output.empty()) {
        error = "give either --output <file> or --install";
        return false;
    }
    // BuildInto never looks at the databases folder, so the option is refused there and not
    // silently ignored.
    if (!options.install && !options.databasesFolder.empty()) {
        error = "--databases-folder goes with --install";
        return false;
    }
    return true;
}

// Counts the rows of the store file just written, beside the count from proj.db. A table without a
// proj.db count shows "-", which keeps it apart from a count of 0.
void PrintRowCounts(const ReferenceStoreBuilder& builder, const std::string& storePath)
{
    std::printf("%-32s %10s %10s\n", "table", "rows", "proj.db");
    for (const Domain::EPSG::TableRowCount& count : builder.CountRows(storePath)) {
        const std::string proj = count.projRows ? std::to_string(*count.projRows) : "-";
        // The cast makes the argument match %lld whatever integer type storeRows has.
        std::printf("%-32s %10lld %10s\n", count.table.c_str(), static_cast<long long>(count.storeRows),
                    proj.c_str());
    }
}

// Uses the steady clock, so setting the system time during a build cannot distort the figure.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The elapsed time is taken before PrintRowCounts runs, so counting the rows is not part of the
// figure printed.
int BuildInto(const Options& options)
{
    const ReferenceStoreBuilder builder(options.projDatabase);
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!builder.Build(options.output, error)) {
        std::fprintf(stderr, "korvatel-epsg-build: %s\n", error.c_str());
        return ExitFailure;
    }
    std::printf("EPSG %s store built in %.2f s: %s\n", Domain::EPSG::ReferenceStoreVersion, SecondsSince(start),
                options.output.c_str());
    PrintRowCounts(builder, options.output);
    return ExitSuccess;
}

// Brings the store and the grid links up to date in one call, then reports from result. Only a
// failed InstallReferenceData gives ExitFailure; reversed or unavailable grids are printed as
// information and the exit is still a success.
int Install(const Options& options)
{
    const std::string folder =
        options.databasesFolder.empty() ? App::DefaultDatabasesFolder() : options.databasesFolder;
    const ReferenceStoreBuilder builder(options.projDatabase);
    const auto start = std::chrono::steady_clock::now();
    Domain::EPSG::InstallResult result;
    std::string error;
    if (!Domain::EPSG::InstallReferenceData(folder, builder, Domain::EPSG::DefaultProjGridFolder, result, error)) {
        std::fprintf(stderr, "korvatel-epsg-build: %s\n", error.c_str());
        return ExitFailure;
    }
    // An up-to-date store prints no time, because nothing was built that the time could describe.
    if (result.storeBuilt)
        std::printf("EPSG %s store built in %.2f s: %s\n", Domain::EPSG::ReferenceStoreVersion,
                    SecondsSince(start), result.storePath.c_str());
    else
        std::printf("EPSG %s store is up to date: %s\n", Domain::EPSG::ReferenceStoreVersion,
                    result.storePath.c_str());
    for (const std::string& link : result.linkedGrids)
        std::printf("linked NTv2 grid %s\n", link.c_str());
    for (const std::string& name : result.reversedGrids)
        std::printf("NTv2 grid %s is made for the opposite direction: its operations apply it reversed\n",
                    name.c_str());
    for (const Domain::EPSG::OperationGrid& grid : result.unavailableGrids) {
        std::string operations;
        // The separator goes in front of each code but the first, so {6712, 6740} becomes "6712,
        // 6740" with nothing trailing.
        for (int code : grid.operations)
            operations += (operations.empty() ? "" : ", ") + std::to_string(code);
        std::printf("NTv2 grid not available: %s (operations %s)\n", grid.name.c_str(), operations.c_str());
    }
    return ExitSuccess;
}

}  // namespace

// RunTool gets the parser and the action as callables. By the time the action runs ParseOptions
// has accepted the options, so a false install means that output is set.
int main(int argc, char** argv)
{
    return Tools::RunTool<Options>("korvatel-epsg-build", Usage, argc, argv, ParseOptions,
                                   [](Options& options) {
                                       return options.install ? Install(options) : BuildInto(options);
                                   });
}
