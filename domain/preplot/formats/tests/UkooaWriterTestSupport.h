#pragma once
// Fixtures of the UKOOA preplot writer tests: a 3D project on ED50 / UTM zone
// 31N from the reference store (tests that need it are skipped without it), a
// bin grid tied to that grid in both directions, and the written file read
// back as its lines, each checked for its 80 columns and CR LF.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/tests/TransformationTestSupport.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"

namespace UkooaWriterTest {

constexpr double Pi = 3.141592653589793;

inline double Degrees(int degrees, int minutes, double seconds)
{
    return (degrees + minutes / 60.0 + seconds / 3600.0) * Pi / 180.0;
}

// The lines of a written file without their CR LF; every line must end with
// CR LF and be exactly 80 characters (the file is ASCII here).
inline std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    const std::string bytes = TestSupport::ReadFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF in " << path;
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 80u) << "[" << line << "] in " << path;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    return lines;
}

// The process in the named locale for the life of the object (as a Qt program
// is after setlocale(LC_ALL, "") for a user of that locale); the previous one
// comes back after.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current != nullptr ? current : "C";
        active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Active() const { return active; }

private:
    std::string saved;
    bool active = false;
};

inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// A project, its geodetics and a bin grid: origin (I 1, J 1) at E 456781, N
// 5836723, bins of 25 x 12.5 m, J axis bearing 20 degrees.
class WriterFixture : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.vessel.id = 1;
        project.current_version = 3;
        MakeBinGrid();
    }

    // False, with skipReason, without the reference store. The store is
    // opened once per test program and only read.
    bool OpenGeodetics()
    {
        static OutputFixture::ReferenceGeodetics shared;
        static std::string reason;
        static const bool opened = shared.Open(23031, reason);
        skipReason = reason;
        geodetics = opened ? &shared : nullptr;
        return opened;
    }

    std::unique_ptr<Domain::PreplotFileWriterData> Bundle()
    {
        auto data = std::make_unique<Domain::PreplotFileWriterData>(project, "/nonexistent");
        data->projectName = "North Block";
        data->epsg = geodetics ? geodetics->epsg.get() : nullptr;
        data->projectedToBinGrid = toBinGrid.get();
        data->binGridToProjected = fromBinGrid.get();
        return data;
    }

    std::string Base() const { return PathOf("out"); }

    void MakeBinGrid() { MakeBinGrid(1.0, 1.0, 456781.0, 5836723.0, 25.0, 12.5, 20.0); }

    // An I = J + 90 bin grid: bin (i0, j0) at (e0, n0), bin sizes in metres, J axis bearing in degrees.
    void MakeBinGrid(double i0, double j0, double e0, double n0, double iWidth, double jWidth, double bearing)
    {
        using TransformationTest::ParameterSpec;
        auto* engineering = fixture.Make<Domain::EPSG::Datum>();
        engineering->datum_type = 2;
        auto* binGrid = fixture.CRS("Bin grid", Domain::EPSG::KindEngineering, engineering, fixture.bin);
        auto* projected = fixture.CRS("Projected", Domain::EPSG::KindProjected, nullptr, fixture.metre);
        const std::vector<ParameterSpec> parameters = {
            {8733, i0, fixture.bin, false},         {8734, j0, fixture.bin, false},
            {8735, e0, fixture.metre, false},       {8736, n0, fixture.metre, false},
            {8737, 1.0, fixture.unity, false},      {8738, iWidth, fixture.metre, false},
            {8739, jWidth, fixture.metre, false},   {8740, bearing, fixture.degree, false},
            {8741, 1.0, fixture.unity, false},      {8742, 1.0, fixture.unity, false}};
        auto* operation = fixture.Operation("Bin grid to projected", 9666,
                                            "P6 I=J+90 seismic bin grid coordinate operation", binGrid, projected,
                                            parameters);
        std::string error;
        fromBinGrid = Domain::EPSG::CoordinateTransformation::Create(operation, false, error, "");
        toBinGrid = Domain::EPSG::CoordinateTransformation::Create(operation, true, error, "");
        ASSERT_TRUE(fromBinGrid && toBinGrid) << error;
    }

    Domain::KorvatelProject project;
    const OutputFixture::ReferenceGeodetics* geodetics = nullptr;
    std::string skipReason;
    TransformationTest::Fixture fixture;
    std::unique_ptr<Domain::EPSG::CoordinateTransformation> fromBinGrid;
    std::unique_ptr<Domain::EPSG::CoordinateTransformation> toBinGrid;
};

}  // namespace UkooaWriterTest
