#pragma once
// The example projects run as a new user runs them, through the batch command,
// on copies in a scratch folder, and the readers their files are read back with:
// the Px11 reader with every check on, and the placemarks of a KML file.

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "graphics/dxf/tests/DxfTestSupport.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/data/Settings.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/px11/checks/Px11CheckOptions.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11ReaderObserver.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "domain/project/data/MultiuserRecords.h"
#include "gui/main/admin/UserManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ExampleRunSupport {

namespace fs = std::filesystem;
using DxfTest::CommandOutput;

// The lines of a text, without their CR LF or LF.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The comma-separated fields of a line, trimmed.
inline std::vector<std::string> CommaFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');)
        fields.push_back(Utils::Trim(field));
    return fields;
}

// How many times the text occurs.
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

inline bool HasTool(const std::string& name) { return !CommandOutput("command -v " + name + " 2>/dev/null").empty(); }

struct MessageObserver final : Domain::Px11ReaderObserver {
    void ProgressChanged(const Domain::Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Domain::Px11ReaderProgressStats&) override {}
    void RecordReported(const Domain::PxRecord& record) override
    {
        ++reported;
        std::string text = record.LineText;
        for (const auto* list : {&record.ReferenceErrors, &record.DataTypeErrors, &record.RecordErrors})
            for (const std::string& message : *list)
                text += "\n    " + message;
        records.push_back(text);
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>& messages) override
    {
        for (const Domain::PxRecordErrors& record : messages)
            for (const Domain::PxRecordError& error : record.errors)
                texts.push_back(record.lineText + ": " + error.text);
    }
    int reported = 0;
    std::vector<std::string> records;
    std::vector<std::string> texts;
};

// A P1/11 or P6/11 file read with every check on: its header and every message.
struct CheckedFile {
    Domain::Px11Header header;
    std::vector<std::string> messages;
    std::vector<std::string> reportedRecords;  // records reported with messages of their own
};

// The file read with every check on, telling the observer; the reader's header.
inline Domain::Px11Header ReadWithEveryCheck(const std::string& path, Domain::Px11ReaderObserver& observer)
{
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    Domain::Px11Reader reader(path, options, App::DefaultDatabasesFolder(), &observer, nullptr, nullptr);
    reader.Start();
    while (!reader.IsFinished())
        reader.Step();
    reader.Finish();
    return reader.GetHeader();
}

inline CheckedFile ReadWithEveryCheck(const std::string& path)
{
    MessageObserver observer;
    Domain::Px11Header header = ReadWithEveryCheck(path, observer);
    return {std::move(header), observer.texts, observer.records};
}

// Each "E,N" line of a coordinates file replaced by the two values the function
// gives (written with 12 significant digits), with CR LF; other lines are dropped.
inline void RewriteCoordinates(const fs::path& file,
                               const std::function<std::pair<double, double>(double E, double N)>& convert)
{
    std::string rewritten;
    for (const std::string& line : Lines(TestSupport::ReadFile(file))) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        const auto [first, second] = convert(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
        std::ostringstream row;
        row.precision(12);
        row << first << "," << second << "\r\n";
        rewritten += row.str();
    }
    TestSupport::WriteFile(file, rewritten);
}

// Replaces each "key=" line of a project file.
inline void SetProjectKeys(const fs::path& projectFile, const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string text = TestSupport::ReadFile(projectFile);
    for (const auto& [key, value] : keys) {
        const std::size_t at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value);
    }
    TestSupport::WriteFile(projectFile, text);
}

// The file read with every check on, each message and each record reported with
// one a failure of the test.
inline CheckedFile ReadWithoutMessages(const std::string& path)
{
    CheckedFile file = ReadWithEveryCheck(path);
    for (const std::string& message : file.messages)
        ADD_FAILURE() << path << ": " << message;
    for (const std::string& record : file.reportedRecords)
        ADD_FAILURE() << path << ": " << record;
    return file;
}

class ExampleRun : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }

    // examples/name copied into the scratch folder without what a run left there.
    void Copy(const std::string& example)
    {
        name = example;
        fs::copy(KORVATEL_SOURCE_DIR "/examples/" + name, folder, fs::copy_options::recursive);
        fs::remove_all(folder / (name + ".db"));
        fs::remove_all(folder / "Output");
    }
    std::string ProjectPath() const { return PathOf(name + ".kvprj"); }
    void Edit(const std::function<void(Domain::KorvatelProject&)>& edit)
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(ProjectPath(), project)) << manager.GetErrorText();
        edit(project);
        ASSERT_TRUE(manager.WriteProject(project)) << manager.GetErrorText();
    }
    // The CRS joins the copy's geodetic file from the reference store.
    void Import(int code, Domain::EPSG::EntityType type = Domain::EPSG::EntityType::CoordRefSys)
    {
        using namespace Domain::EPSG;
        const std::string databases = App::DefaultDatabasesFolder();
        auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), databases);
        auto working = EPSG_DB::OpenWorking(PathOf(name + ".gpf"), databases, false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        Importer importer(reference.get(), working.get());
        ASSERT_EQ(importer.Import(code, type), code) << importer.GetLastError();
    }
    // Multi-user mode on in a settings file of the scratch folder, whose shared
    // folder has the users anna (this program's) and bob, and the copy made a
    // multi-user project; the settings file's path.
    std::string ShareTheProjectWithAnnaAndBob()
    {
        return ShareTheProjectWithAnnaAndBob(PathOf("config/korvatel/korvatel.ini"), folder.string());
    }
    // The same with the settings and the multi-user database where given.
    std::string ShareTheProjectWithAnnaAndBob(const std::string& settingsPath, const std::string& share)
    {
        App::Settings settings(settingsPath);
        settings.settings.MultiuserMode = true;
        settings.settings.MultiuserDBDir = share;
        settings.settings.CurrentUser = "anna";
        EXPECT_TRUE(settings.Save()) << settings.GetErrorText();
        Domain::UserManager users(share);
        EXPECT_TRUE(users.CreateUser(Domain::User("anna")));
        EXPECT_TRUE(users.CreateUser(Domain::User("bob")));
        Edit([](Domain::KorvatelProject& project) { project.multiuser = true; });
        return settingsPath;
    }
    // survey3d (or lines2d) copied afresh, without its geodetic file (the run brings
    // in what it needs), into the CRS of that code and short name: its polygon (or its
    // lines and platform) moved so that the example's south-west corner, and the bin
    // grid origin, lie at the easting and northing given in that CRS; the header texts
    // filled; then the edit.
    void CopyExampleTo(const std::string& example, int code, const std::string& id, double easting,
                       double northing, const std::function<void(Domain::KorvatelProject&)>& edit)
    {
        Restart();
        Copy(example);
        fs::remove(folder / (example + ".gpf"));
        const auto move = [&](double E, double N) {
            return std::pair{E - 490000.0 + easting, N - 5730000.0 + northing};
        };
        if (example == "lines2d") {
            // "name,,E,N" lines.
            std::string lines;
            for (const std::string& line : Lines(TestSupport::ReadFile(folder / "Input" / "lines.csv"))) {
                const std::vector<std::string> fields = CommaFields(line);
                if (fields.size() < 4)
                    continue;
                const auto [E, N] = move(std::stod(fields[2]), std::stod(fields[3]));
                std::ostringstream moved;
                moved.precision(12);
                moved << fields[0] << ",," << E << "," << N << "\r\n";
                lines += moved.str();
            }
            TestSupport::WriteFile(folder / "Input" / "lines.csv", lines);
            RewriteCoordinates(folder / "Input" / "platform.csv", move);
        } else {
            RewriteCoordinates(folder / "Input" / "survey_polygon.csv", move);
        }
        Edit([&](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.geodetic.selected_crs_code = code;
            project.geodetic.crs_id_1 = id;
            project.bin_grid.origin_E = easting;
            project.bin_grid.origin_N = northing;
            edit(project);
        });
    }
    void CopySurvey3dTo(int code, const std::string& id, double easting, double northing,
                        const std::function<void(Domain::KorvatelProject&)>& edit)
    {
        CopyExampleTo("survey3d", code, id, easting, northing, edit);
    }
    // The batch command on the copy; with a settings file, under those settings.
    int Run(const std::string& settingsPath = "")
    {
        out.str("");
        err.str("");
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = ProjectPath();
        Gui::BatchRunController controller(out, err, false);
        if (!settingsPath.empty())
            controller.settingsPath = settingsPath;
        return controller.Run(options);
    }
    // The written files of the version whose names end so.
    std::vector<std::string> OutputFiles(const std::string& ending) const
    {
        std::vector<std::string> files;
        const fs::path version = folder / "Output" / "Version_1";
        if (!fs::exists(version))
            return files;
        for (const fs::directory_entry& entry : fs::directory_iterator(version))
            if (entry.path().filename().string().ends_with(ending))
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    DB::SQLite Database() const { return DB::SQLite(PathOf(name + ".db"), DB::SQLite::ModeReadOnly); }
    // The version folder holds no file.
    bool NothingWritten() const
    {
        const fs::path version = folder / "Output" / "Version_1";
        return !fs::exists(version) || fs::is_empty(version);
    }
    // The scratch folder emptied for the next copy.
    void Restart()
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    std::string name;
    std::ostringstream out;
    std::ostringstream err;
};

// The 3D example run in the scratch folder before each test, and its written files.
class Survey3dRun : public ExampleRun {
protected:
    void SetUp() override
    {
        ExampleRun::SetUp();
        if (IsSkipped())
            return;
        Copy("survey3d");
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    }
    // The one written file whose name ends so; empty when there is not exactly one.
    std::string Written(const std::string& ending) const
    {
        const std::vector<std::string> files = OutputFiles(ending);
        return files.size() == 1 ? files.front() : std::string();
    }
    // The number, from 1, of the first line of the file that starts so.
    static std::size_t LineOf(const std::string& path, const std::string& start)
    {
        const std::vector<std::string> lines = Lines(TestSupport::ReadFile(path));
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].starts_with(start))
                return k + 1;
        ADD_FAILURE() << start << " not in " << path;
        return 1;
    }
};

// Placemarks of a KML text with the given geometry ("<Point>" or "<LineString>"):
// name, description and their "lon,lat" coordinates; lon and lat are the first's.
struct Placemark {
    std::string name;
    std::string description;
    std::vector<std::pair<double, double>> points;  // longitude, latitude
    double lon = 0.0;
    double lat = 0.0;
};

inline std::vector<Placemark> ReadPlacemarks(const std::string& kml, const std::string& geometry = "<Point>")
{
    std::vector<Placemark> placemarks;
    auto between = [&](const std::string& open, const std::string& close, std::size_t from, std::size_t to) {
        const std::size_t start = kml.find(open, from);
        if (start == std::string::npos || start > to)
            return std::string();
        const std::size_t end = kml.find(close, start);
        return kml.substr(start + open.size(), end - start - open.size());
    };
    for (std::size_t at = 0; (at = kml.find("<Placemark>", at)) != std::string::npos; ++at) {
        const std::size_t end = kml.find("</Placemark>", at);
        if (kml.find(geometry, at) > end)
            continue;
        Placemark placemark;
        placemark.name = between("<name>", "</name>", at, end);
        placemark.description = between("<description>", "</description>", at, end);
        std::istringstream coordinates(between("<coordinates>", "</coordinates>", at, end));
        for (std::string point; coordinates >> point;)
            placemark.points.emplace_back(std::stod(point), std::stod(point.substr(point.find(',') + 1)));
        if (placemark.points.empty())
            continue;
        placemark.lon = placemark.points.front().first;
        placemark.lat = placemark.points.front().second;
        placemarks.push_back(placemark);
    }
    return placemarks;
}

}  // namespace ExampleRunSupport
