// A whole preplot run of an example project whose keys and input-file numbers
// come from the input: the project's check, then (when it passes) the
// computation and every writer, into a copy of the example in the fuzz folder.
// The input picks the example by its first byte, then is read four bytes at a
// time: two name a number (a key of the project file, or a number of one of
// its input files), one picks the kind of value set there and one is that
// value's parameter. A run that the check passes must end by itself within
// the budget: one still going is stopped through its own abort flag and
// counted as a finding (a hang), and so is one that then does not stop.
#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/PreplotRecords.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ExamplesFolder = KORVATEL_SOURCE_DIR "/examples";
constexpr const char* ExampleNames[] = {"survey3d", "base4d", "corridor", "lines2d", "obn", "circle"};
// The computation and the writers of a run the check passed; the per-input
// timeout of scripts/fuzz is 10 s.
constexpr auto RunBudget = std::chrono::seconds(6);
// After the abort: Stop, Ctrl+C and SIGTERM end a run within a second.
constexpr auto AbortBudget = std::chrono::seconds(1);

// Where a number stands in a file's text.
struct NumberAt {
    std::size_t file = 0;  // 0: the project file, else input file file - 1
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string name;  // the key, or the input file and record
};

struct Example {
    std::string name;
    fs::path folder;  // the example with every writer on and its CRSs imported
    std::vector<fs::path> files;  // the project file, then the input files, relative to folder
    std::vector<std::string> texts;
    std::vector<NumberAt> numbers;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every "key=number" of the project file.
void FindKeyNumbers(const std::string& text, std::vector<NumberAt>& numbers)
{
    static const std::regex line(R"(^([A-Za-z0-9_]+)=(-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?)\r?$)",
                                 std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        numbers.push_back({0, static_cast<std::size_t>(match.position(2)), static_cast<std::size_t>(match.length(2)),
                           match.str(1)});
    }
}

// Every number of an input file.
void FindFileNumbers(std::size_t file, const std::string& text, std::vector<NumberAt>& numbers)
{
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back({file, static_cast<std::size_t>(it->position(0)), static_cast<std::size_t>(it->length(0)),
                           "input " + std::to_string(file) + " at " + std::to_string(it->position(0))});
}

// The example with every output file switched on.
std::string EveryWriterOn(std::string text)
{
    static const std::regex flag(R"(^(output_[a-z0-9_A-Z]+|kml_zip)=0(\r?)$)", std::regex::multiline);
    std::string result = std::regex_replace(text, flag, "$1=1$2");
    // output_interval is a number, not a switch.
    return std::regex_replace(result, std::regex(R"(^output_interval=1(\r?)$)", std::regex::multiline),
                              "output_interval=0$1");
}

struct Fixture {
    std::string databasesFolder;
    std::vector<Example> examples;
};

const Fixture& GetFixture()
{
    static const Fixture fixture = [] {
        Fixture made;
        const fs::path databases = Fuzz::Folder() / "Databases";
        fs::create_directories(databases);
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(App::DefaultDatabasesFolder(), ignored))
            fs::create_symlink(entry.path(), databases / entry.path().filename(), ignored);
        made.databasesFolder = databases.string();
        for (const char* name : ExampleNames) {
            Example example;
            example.name = name;
            example.folder = Fuzz::Folder() / "examples" / name;
            fs::create_directories(example.folder.parent_path());
            fs::copy(ExamplesFolder / name, example.folder, fs::copy_options::recursive);
            const fs::path projectFile = fs::path(std::string(name) + ".kvprj");
            example.files.push_back(projectFile);
            example.texts.push_back(EveryWriterOn(ReadBytes(example.folder / projectFile)));
            WriteBytes(example.folder / projectFile, example.texts.back());
            if (fs::exists(example.folder / "Input"))
                for (const fs::directory_entry& entry : fs::directory_iterator(example.folder / "Input")) {
                    example.files.push_back(fs::relative(entry.path(), example.folder));
                    example.texts.push_back(ReadBytes(entry.path()));
                }
            FindKeyNumbers(example.texts[0], example.numbers);
            for (std::size_t file = 1; file < example.texts.size(); ++file)
                FindFileNumbers(file, example.texts[file], example.numbers);
            // The CRSs the project names, in its geodetic file once, as a run brings them.
            Domain::KorvatelProject project;
            Domain::KorvatelProjectManager manager;
            if (!manager.ReadProject((example.folder / projectFile).string(), project))
                std::abort();
            std::vector<std::string> imported;
            std::string error;
            if (!Domain::ImportProjectCRSs(project.GetGeodeticFilePath(), made.databasesFolder, project.geodetic,
                                           Domain::SurveyArea{}, imported, error)) {
                std::fprintf(stderr, "%s: %s\n", name, error.c_str());
                std::abort();
            }
            made.examples.push_back(std::move(example));
        }
        return made;
    }();
    return fixture;
}

// The value a command sets: an extreme, a scaled copy of the value there, a
// double of the input's bytes, or text.
std::string ValueText(const std::string& current, std::uint8_t kind, std::uint8_t parameter,
                      const std::uint8_t*& data, std::size_t& size)
{
    static const char* const Extremes[] = {
        "0",   "-1",   "1e-300", "1e-12",      "1e12",        "1e17",   "1e308", "-1e308", "nan", "inf",   "-inf",
        "abc", "",     "0.1",    "2147483648", "-2147483649", "360",    "-360",  "1000",   "1",   "0.001", "100000",
        "1e9", "-1e9", "1e8",    "99999.99",   "0.000001",    "-0.001", "6.3",   "1e-6",   "12.5"};
    constexpr std::size_t ExtremeCount = std::size(Extremes);
    switch (kind % 6) {
    case 0:
    case 1: return Extremes[parameter % ExtremeCount];
    case 2: {
        // The value there, times a factor from 1/16 to 16 or its negative.
        const double value = Utils::TextToFloat(current, 1.0);
        const double factor = std::ldexp(1.0, (parameter & 0x7F) % 9 - 4);
        return Utils::FloatToStr((parameter & 0x80) != 0 ? -value * factor : value * factor);
    }
    case 3: {
        double value = 0.0;
        std::uint8_t bytes[sizeof value] = {};
        const std::size_t taken = std::min(size, sizeof value);
        std::memcpy(bytes, data, taken);
        data += taken;
        size -= taken;
        std::memcpy(&value, bytes, sizeof value);
        return Utils::FloatToStrRoundTrip(value);
    }
    case 4: return std::string(400, static_cast<char>('1' + parameter % 9));
    default: {
        // The value there plus or minus a little.
        const double value = Utils::TextToFloat(current, 0.0);
        return Utils::FloatToStr(value + (static_cast<int>(parameter) - 128) * 0.37);
    }
    }
}

// The most shot point cells (the survey's extent over the square of its SP
// interval) of a run this target computes: a larger survey, which a real run
// may well have, takes longer than the budget under the sanitizers and is
// only checked.
constexpr double MaxRunCells = 200000.0;

// The survey's extent in grid units: its polygons, nodes and lines, the reach
// of an OBN source polygon round its nodes, the radius of a curved survey.
double ShotPointCells(const Domain::ModuleData& model)
{
    const Domain::KorvatelProject& project = model.project;
    double minE = std::numeric_limits<double>::infinity(), maxE = -minE, minN = minE, maxN = -minE;
    const auto add = [&](double e, double n, double reach) {
        minE = std::min(minE, e - reach);
        maxE = std::max(maxE, e + reach);
        minN = std::min(minN, n - reach);
        maxN = std::max(maxN, n + reach);
    };
    for (const poly_node_struct& node : model.surveyPolygon.nodes)
        add(node.E, node.N, 0.0);
    for (const poly_node_struct& node : model.obnNodes)
        add(node.E, node.N, project.obn.offset_radius);
    for (const Domain::PreplotLine& line : model.lines[Domain::SailLines])
        for (const Domain::PreplotLineSegment& segment : line.segments) {
            add(segment.E1, segment.N1, 0.0);
            add(segment.E2, segment.N2, 0.0);
        }
    if (project.IsCurvedSurvey()) {
        add(project.geometry.spiral_E0, project.geometry.spiral_N0, project.geometry.spiral_max_radius);
        if (project.IsCoil())
            add(project.geometry.spiral_E1, project.geometry.spiral_N1, project.geometry.spiral_max_radius);
    }
    const double interval = project.shot_points.interval;
    return (maxE - minE + interval) * (maxN - minN + interval) / (interval * interval);
}

// What the input set, for the report of a finding: "example: name=value" lines.
std::string& Edits()
{
    static std::string edits;
    return edits;
}

// Runs the project's check and, when it passes, the run with its writers
// under the budget.
void CheckAndRun(const std::string& projectPath, const std::string& databasesFolder)
{
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    if (!manager.ReadProject(projectPath, project))
        return;
    {
        Domain::ModuleData model(databasesFolder);
        model.geodeticsBeforeInputs = true;
        model.SetProject(project);
        App::KorvatelProjectChecker checker;
        checker.CheckProject(model);
        if (checker.HasErrors() || model.HasErrors() || !model.GetDatabaseFault().empty())
            return;
        if (!(ShotPointCells(model) <= MaxRunCells))
            return;
    }
    Domain::PreplotThreadProcessParms parms;
    parms.databasesFolder = databasesFolder;
    parms.preplotDBPath = project.GetPreplotDBPath();
    parms.writeOutputs = true;
    auto run = std::make_unique<Domain::PreplotThreadProcess>(project, parms, nullptr);
    if (run->HasErrors())
        return;

    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool overBudget = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (ended.wait_for(guard, RunBudget, [&] { return done; }))
            return;
        overBudget = true;
        (void)run->CanCancel();
        if (!ended.wait_for(guard, AbortBudget, [&] { return done; })) {
            std::fprintf(stderr, "preplot run: not ended a second after its abort\n%s", Edits().c_str());
            std::abort();
        }
    });
    run->Start();
    if (!run->IsFinished())
        run->Step();
    run->Finish();
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    if (overBudget) {
        std::fprintf(stderr, "preplot run: over its budget of %lld s (a hang)\n%s",
                     static_cast<long long>(RunBudget.count()), Edits().c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const Fixture& fixture = GetFixture();
    const Example& example = fixture.examples[data[0] % fixture.examples.size()];
    ++data;
    --size;

    // The edits, each at its number's place in the original texts: applied
    // from the last place back so that the places before stay where they are.
    struct Edit {
        std::size_t number;
        std::string value;
    };
    std::vector<Edit> edits;
    while (size >= 4 && edits.size() < 64) {
        const std::size_t index = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % example.numbers.size();
        const std::uint8_t kind = data[2];
        const std::uint8_t parameter = data[3];
        data += 4;
        size -= 4;
        const NumberAt& at = example.numbers[index];
        const std::string current = example.texts[at.file].substr(at.offset, at.length);
        edits.push_back({index, ValueText(current, kind, parameter, data, size)});
    }
    std::vector<std::string> texts = example.texts;
    Edits().clear();
    std::stable_sort(edits.begin(), edits.end(), [&](const Edit& a, const Edit& b) {
        const NumberAt& x = example.numbers[a.number];
        const NumberAt& y = example.numbers[b.number];
        return x.file != y.file ? x.file < y.file : x.offset > y.offset;
    });
    std::size_t lastNumber = SIZE_MAX;
    for (const Edit& edit : edits) {
        // The first edit of a number holds.
        if (edit.number == lastNumber)
            continue;
        lastNumber = edit.number;
        const NumberAt& at = example.numbers[edit.number];
        texts[at.file].replace(at.offset, at.length, edit.value);
        Edits() += example.name + ": " + at.name + "=" + edit.value.substr(0, 40) + "\n";
    }

    // A fresh copy of the example for every input: a run changes its stores and writes its folder.
    const fs::path work = Fuzz::Folder() / "run";
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::copy(example.folder, work, fs::copy_options::recursive, ignored);
    for (std::size_t file = 0; file < texts.size(); ++file)
        WriteBytes(work / example.files[file], texts[file]);
    CheckAndRun((work / example.files[0]).string(), fixture.databasesFolder);
    return 0;
}
