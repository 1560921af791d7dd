// The files of one run agree with each other and with the preplot database in
// the cases a project can set: the 4D base survey's point shapefiles in both
// distance modes, shot point increments below and above 1, shot point numbers
// wider than a fixed-column field, a lone run-in, and values no survey has.

#include "gui/main/tests/ExampleRun.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "app/Cp1252.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/px11/records/P698Reader.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ExchangeFileAgreement {

using namespace ExampleRunSupport;

// One shot point as a file gives it; latitude and longitude in degrees when the file has them.
struct WrittenPoint {
    // The readers fill this struct by position, so the order sp, E, N, lat, lon is part of the
    // contract. A reader that gives three values leaves lat and lon at 0.
    double sp = 0.0;
    double E = 0.0;
    double N = 0.0;
    double lat = 0.0;
    double lon = 0.0;
};
using WrittenLines = std::map<std::string, std::vector<WrittenPoint>>;

// "51 43 16.65N" or "002 51 21.44E" in signed degrees.
double DegreesOfDMS(const std::string& text)
{
    // The hemisphere letter is attached to the seconds, so the seconds are read as text and the
    // letter is split off before the conversion. "51 43 16.65N" gives 51 + 43/60 + 16.65/3600 =
    // 51.721292.
    std::istringstream parts(text);
    double degrees = 0.0, minutes = 0.0;
    std::string seconds;
    parts >> degrees >> minutes >> seconds;
    const char hemisphere = seconds.empty() ? 'N' : seconds.back();
    const double value = degrees + minutes / 60.0 + std::stod(seconds.substr(0, seconds.size() - 1)) / 3600.0;
    // The sign goes on the finished sum, so minutes and seconds count away from zero too: "002 30
    // 00.00W" is -2.5, not -1.5.
    return hemisphere == 'S' || hemisphere == 'W' ? -value : value;
}

// The P1/11 file's shot points by line name: number, grid position, latitude and longitude.
WrittenLines ReadP111Points(const std::string& path)
{
    // Two passes are needed because a point record carries its line's number and not its name. The
    // N1,0 records are read first to map number (field 3) to name (field 4), and the N1,1 records
    // then look their number up.
    const ReadBack::File file = ReadBack::Read(path);
    std::map<std::string, std::string> names;
    for (const std::string& record : file.Records("N1,0")) {
        const std::vector<std::string> fields = ReadBack::Fields(record);
        names[fields.at(3)] = fields.at(4);
    }
    WrittenLines lines;
    for (const std::string& record : file.Records("N1,1")) {
        const std::vector<std::string> fields = ReadBack::Fields(record);
        // A number without an N1,0 record gets an empty name here, and its points then fail the
        // caller's lookup by line name. Points stay in file order within a line, which the
        // comparisons by index depend on. Fields 5 and 6 are the grid position, 8 and 9 latitude
        // and longitude.
        lines[names[fields.at(2)]].push_back({std::stod(fields.at(4)), std::stod(fields.at(5)),
                                              std::stod(fields.at(6)), std::stod(fields.at(8)),
                                              std::stod(fields.at(9))});
    }
    return lines;
}

// A point-M shapefile's points read by the program's shapefile reader.
WrittenLines ReadShapePoints(const std::string& path)
{
    // The checks in this function are EXPECT and not ASSERT, since a fatal assertion can only be
    // used in a function returning void.
    WrittenLines lines;
    App::Shapefiles::ShapeFileReader shapes(path, extent_struct{});
    EXPECT_TRUE(shapes.Read()) << path;
    EXPECT_TRUE(shapes.OpenAttributeTable()) << path;
    std::vector<std::string> fieldNames;
    shapes.GetFieldNames(fieldNames);
    // Fields are found by name, so their order in the table does not matter. A name that is not
    // there gives the number of fields, an index no field has.
    const auto field = [&fieldNames](const std::string& name) {
        return static_cast<int>(std::find(fieldNames.begin(), fieldNames.end(), name) - fieldNames.begin());
    };
    // A shape and its attributes are joined by position alone: point number row belongs to
    // attribute record row.
    for (std::size_t row = 0; row < shapes.points.size(); ++row) {
        const int record = static_cast<int>(row);
        std::string name, latitude, longitude;
        WrittenPoint point;
        EXPECT_TRUE(shapes.ReadStringAttribute(record, field("LineName"), name));
        EXPECT_TRUE(shapes.ReadDoubleAttribute(record, field("SP"), point.sp));
        EXPECT_TRUE(shapes.ReadStringAttribute(record, field("Latitude"), latitude));
        EXPECT_TRUE(shapes.ReadStringAttribute(record, field("Longitude"), longitude));
        // The grid position comes from the shape's geometry, the latitude and longitude from text
        // attributes, so a comparison of the result covers both halves of the shapefile.
        point.E = shapes.points[row].x;
        point.N = shapes.points[row].y;
        point.lat = DegreesOfDMS(latitude);
        point.lon = DegreesOfDMS(longitude);
        lines[name].push_back(point);
    }
    shapes.CloseAttributeTable();
    return lines;
}

// The point records of a P1/90 or SPS file with the record letter, by their
// columns (1-based, first and last): line name, point number, easting, northing.
struct RecordColumns {
    // Both ends are part of the field: line name columns 2 to 13 are 12 characters.
    int lineFirst, lineLast, spFirst, spLast, eFirst, eLast, nFirst, nLast;
};

// Header records drop out because their first letter differs from the one asked for. The caller
// must pass the columns of the right format and revision, as nothing in a record tells them apart.
WrittenLines ReadColumnPoints(const std::string& path, char letter, const RecordColumns& c)
{
    WrittenLines lines;
    // Turns 1-based inclusive columns into an offset and a length: columns 20 to 25 become
    // substr(19, 6). Trimming removes the padding, so a short name equals the one in the database.
    // A record that ends before the field starts makes substr throw.
    const auto field = [](const std::string& record, int first, int last) {
        const auto from = static_cast<std::size_t>(first - 1);
        return Utils::Trim(record.substr(from, static_cast<std::size_t>(last - first + 1)));
    };
    for (const std::string& record : Lines(TestSupport::ReadFile(path))) {
        if (record.empty() || record[0] != letter || record.rfind("EOF", 0) == 0)
            continue;
        // Latitude and longitude are not read here and stay 0, so points from this reader can be
        // compared by number and grid position only.
        lines[field(record, c.lineFirst, c.lineLast)].push_back(
            {std::stod(field(record, c.spFirst, c.spLast)), std::stod(field(record, c.eFirst, c.eLast)),
             std::stod(field(record, c.nFirst, c.nLast))});
    }
    return lines;
}

// One stored sail line of one segment: its shot points and their positions.
struct StoredLine {
    // Filled by position from the query's columns, so a change of this order must be made in
    // StoredSailLines() as well.
    double fsp = 0.0, lsp = 0.0;
    int count = 0;
    double E1 = 0.0, N1 = 0.0, E2 = 0.0, N2 = 0.0;
};

// Each test copies an example project into the folder, edits it, runs the program and reads the
// results back. The helpers here give the database's side of the comparison and the settings that
// make the files hold enough to compare.
class ExchangeFileAgreementTest : public ExampleRun {
protected:
    // Gives the lines of version 1 and type 0 by the name stored in the database, which for a name
    // beyond ASCII is not the name in the files. No rows give an empty map, which callers have to
    // rule out before they loop over it.
    std::map<std::string, StoredLine> StoredSailLines() const
    {
        std::map<std::string, StoredLine> lines;
        DB::SQLite database = Database();
        auto rows = database.Select("select l.name, s.fsp, s.lsp, s.num_sp, s.E1, s.N1, s.E2, s.N2 from preplot_line l "
                                    "join preplot_line_segment s on s.preplot_line_id = l.id "
                                    "where l.version = 1 and l.type = 0 order by l.id, s.idx");
        if (!rows)
            return lines;
        // The result already stands on its first row, so a row is read before Next() is called;
        // calling Next() first would lose the first line.
        do {
            // Checked before the assignment below, which would replace an earlier segment of the
            // same name without a trace.
            EXPECT_EQ(lines.count(rows->GetText(0)), 0u) << "one segment a line: " << rows->GetText(0);
            lines[rows->GetText(0)] = {rows->GetDouble(1), rows->GetDouble(2), static_cast<int>(rows->GetInt(3)),
                                       rows->GetDouble(4), rows->GetDouble(5), rows->GetDouble(6),
                                       rows->GetDouble(7)};
        } while (rows->Next());
        return lines;
    }

    // Every stored line in the file with its stored count of shot points, each
    // number and position the database gives it (numbers as the file writes
    // them, positions to the file's precision).
    void ExpectStoredShotPoints(const std::string& file, const WrittenLines& written,
                                const std::map<std::string, StoredLine>& stored, double inc, double interval,
                                double tolerance, bool wholeNumbers)
    {
        // Without stored lines the loop below would check nothing and pass. A fatal failure in
        // this helper ends the helper only; the calling test goes on with its next file.
        ASSERT_FALSE(stored.empty());
        // Equal sizes, together with each stored name being found below, prove that the file holds
        // no line the database lacks.
        EXPECT_EQ(written.size(), stored.size()) << file;
        for (const auto& [name, line] : stored) {
            const auto found = written.find(name);
            ASSERT_NE(found, written.end()) << file << ": line " << name;
            const std::vector<WrittenPoint>& points = found->second;
            // Has to be fatal, because the loop below indexes points up to the stored count.
            ASSERT_EQ(static_cast<int>(points.size()), line.count) << file << ": line " << name;
            // Checks the database against itself: count points have count - 1 steps between them.
            // Three points from 1001 at an increment of 0.5 end at 1002.
            EXPECT_NEAR(line.fsp + (line.count - 1) * inc, line.lsp, 1e-6) << name;
            // The arguments are easting difference, then northing difference, so the angle runs
            // clockwise from north and easting goes with the sine, northing with the cosine. A
            // line due north has angle 0, and only its northing grows by the interval. The second
            // stored position serves for the direction alone.
            const double azimuth = std::atan2(line.E2 - line.E1, line.N2 - line.N1);
            for (int k = 0; k < line.count; ++k) {
                // Computed from the first number each time instead of by repeated adding, so
                // rounding errors do not build up along a long line.
                const double sp = line.fsp + k * inc;
                // Points are matched by index and not by number, since rounded numbers can repeat:
                // 1001, 1001.5 and 1002 are written as 1001, 1002 and 1002.
                EXPECT_NEAR(points[k].sp, wholeNumbers ? Utils::RoundHalfUp(sp) : sp, 1e-6)
                    << file << ": line " << name << " point " << k;
                EXPECT_NEAR(points[k].E, line.E1 + k * interval * std::sin(azimuth), tolerance)
                    << file << ": line " << name << " SP " << sp;
                EXPECT_NEAR(points[k].N, line.N1 + k * interval * std::cos(azimuth), tolerance)
                    << file << ": line " << name << " SP " << sp;
            }
        }
    }

    // Every shot point in each per-shot-point file of the file type and in the point shapes.
    // A fresh copy of lines2d whose line file holds these bytes (a Windows-1252 name's too).
    void CopyLines2d(const std::string& lineFile)
    {
        // Files of an earlier pass of the calling loop would otherwise be found again by
        // OutputFiles(), where the tests expect exactly one file of a kind.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copy("lines2d");
        // Must follow Copy(), which brings the example's own line file that this one replaces.
        TestSupport::WriteFile(PathOf("Input/lines.csv"), lineFile);
    }

    // Static, so that the lambdas passed to Edit() can call it without capturing the fixture.
    static void WriteEveryShotPoint(Domain::KorvatelProject& project, int fileType)
    {
        ReadBack::FillHeaderTexts(project.info);
        // The interval for the text files and the one for the shapefiles are separate settings,
        // and both must be 1. With a larger one a file would hold fewer points than the database
        // counts.
        project.shot_points.output_interval = 1;
        project.output.file_type = fileType;
        project.output.output_sail_lines_p190 = true;
        project.output.output_sail_lines_p111 = true;
        project.output.output_sail_lines_sps = true;
        project.output.output_shapefile_pointM = true;
        project.output.shapefile_output_sp_interval = 1;
    }

    // survey3d with every shot point in each per-shot-point file.
    void CopySurvey3D(double inc, int decimals, int fileType)
    {
        // Does not empty the folder, unlike CopyLines2d(); a test that calls this more than once
        // has to do that first.
        Copy("survey3d");
        Edit([=](Domain::KorvatelProject& project) {
            WriteEveryShotPoint(project, fileType);
            project.shot_points.inc = inc;
            // The decimals must suit the increment: 0.5 needs one decimal for 1001.5 to be written
            // as it is.
            project.shot_points.ndp = decimals;
        });
    }
};

// The P1/11 file is the reference because it carries grid and geographic positions for each point,
// so both can be compared with the shapes of the same run.
TEST_F(ExchangeFileAgreementTest, FourDPointShapefilesPutEveryShotPointWhereTheP111PutsIt)
{
    if (IsSkipped())
        return;
    // Their first and last points once read latitude 0, longitude 0, and in
    // Ellipsoid mode every point lay 5,700 km away.
    for (const int mode : {Domain::DistanceMode::Grid, Domain::DistanceMode::Ellipsoid}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copy("base4d");
        Edit([mode](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.shot_points.distance_mode = mode;
            project.shot_points.output_interval = 1;
            project.output.shapefile_output_sp_interval = 1;
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        const std::vector<std::string> p111 = OutputFiles(".P111");
        ASSERT_EQ(p111.size(), 1u);
        const WrittenLines reference = ReadP111Points(p111[0]);
        ASSERT_FALSE(reference.empty());
        std::size_t shapePoints = 0, referencePoints = 0;
        // Counted over the whole P1/11 file for the total at the end. The loop over the shapes
        // only shows that their lines are in the P1/11 file, not that each P1/11 line is in one of
        // the two shapefiles.
        for (const auto& [name, points] : reference)
            referencePoints += points.size();
        for (const std::string suffix : {"_000_.pointm.shp", "_180_.pointm.shp"}) {
            const std::vector<std::string> shapes = OutputFiles(suffix);
            ASSERT_EQ(shapes.size(), 1u) << suffix;
            for (const auto& [name, points] : ReadShapePoints(shapes[0])) {
                const auto line = reference.find(name);
                ASSERT_NE(line, reference.end()) << suffix << ": line " << name;
                // Guards the indexing below: point k of one file is compared with point k of the
                // other.
                ASSERT_EQ(points.size(), line->second.size()) << suffix << ": line " << name;
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const WrittenPoint& point = points[k];
                    const WrittenPoint& same = line->second[k];
                    const std::string where = suffix + ": line " + name + " SP " + Utils::FloatToStr(point.sp);
                    // Fatal, since positions of two different shot points would differ at every
                    // following point and bury the real cause.
                    ASSERT_EQ(point.sp, same.sp) << where;
                    // P1/11: a centimetre and 1e-8 degrees; the shapefile: full
                    // grid values and hundredths of an arc second.
                    EXPECT_NEAR(point.E, same.E, 0.0051) << where;
                    // Rounding to a centimetre moves a value by up to 0.005; the extra 0.0001
                    // leaves room for floating-point error.
                    EXPECT_NEAR(point.N, same.N, 0.0051) << where;
                    // Half of a hundredth of an arc second is 0.005 / 3600, about 1.4e-6 degrees,
                    // and the P1/11 file's own rounding is added to it.
                    EXPECT_NEAR(point.lat, same.lat, 0.005 / 3600 + 1e-8) << where;
                    EXPECT_NEAR(point.lon, same.lon, 0.005 / 3600 + 1e-8) << where;
                }
                shapePoints += points.size();
            }
        }
        // A line missing from both shapefiles shows up here and nowhere else in this test.
        EXPECT_EQ(shapePoints, referencePoints) << "distance mode " << mode;
    }
}

TEST_F(ExchangeFileAgreementTest, EveryPerShotPointFileHoldsTheDatabasesShotPointsForEveryIncrement)
{
    if (IsSkipped())
        return;
    // The decimals go with the increment, as a fractional increment needs a decimal in the
    // numbers.
    struct Case {
        double inc;
        int decimals;
    };
    // 0.5 once lost the last shot point but one of every segment from every file.
    const Case cases[] = {{0.5, 1}, {3.0, 0}};
    for (const Case& c : cases) {
        // The file type decides which text files a run is checked for: P1/11 and P1/90 in one
        // pass, SPS in the other. The point shapes are checked in both.
        for (const int fileType : {Domain::OutputFileType::P1, Domain::OutputFileType::SPS_R}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            CopySurvey3D(c.inc, c.decimals, fileType);
            ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
            const std::map<std::string, StoredLine> stored = StoredSailLines();
            // A floor on the number of lines, so that a run that stored next to nothing cannot
            // pass.
            ASSERT_GE(stored.size(), 10u);
            // The spacing of the survey3d example, which this test does not set; if the example
            // changes, this has to change with it.
            const double interval = 25.0;
            const std::string label = "inc " + Utils::FloatToStr(c.inc) + " ";
            const std::vector<std::string> shapes = OutputFiles(".pointm.shp");
            ASSERT_EQ(shapes.size(), 1u);
            // The shapes hold unrounded coordinates, so a millimetre is enough here, against half
            // a centimetre for P1/11 and half a decimetre for the two fixed-column formats.
            ExpectStoredShotPoints(label + "point shapes", ReadShapePoints(shapes[0]), stored, c.inc, interval, 0.001,
                                   false);
            if (fileType == Domain::OutputFileType::P1) {
                const std::vector<std::string> p111 = OutputFiles(".P111");
                ASSERT_EQ(p111.size(), 1u);
                ExpectStoredShotPoints(label + "P1/11", ReadP111Points(p111[0]), stored, c.inc, interval, 0.0051,
                                       false);
                // The columns below are the line name in 2-13, the point number in 20-25, easting
                // in 47-55 and northing in 56-64.
                const std::vector<std::string> p190 = OutputFiles(".P190");
                ASSERT_EQ(p190.size(), 1u);
                // P1/90 writes whole numbers: 1000.9 and 1001.4 are both 1001 there.
                ExpectStoredShotPoints(label + "P1/90", ReadColumnPoints(p190[0], 'C', {2, 13, 20, 25, 47, 55, 56, 64}),
                                       stored, c.inc, interval, 0.051, true);
            } else {
                // SPS keeps decimals in its point numbers, so they are compared unrounded, unlike
                // those of P1/90.
                const std::vector<std::string> sps = OutputFiles(".R");
                ASSERT_EQ(sps.size(), 1u);
                // SPS 2.1: line 2-11, point 12-21 with two decimals, easting 47-55, northing 56-65.
                ExpectStoredShotPoints(label + "SPS", ReadColumnPoints(sps[0], 'R', {2, 11, 12, 21, 47, 55, 56, 65}),
                                       stored, c.inc, interval, 0.051, false);
            }
        }
    }
}

// Two lines whose names differ only in their last character, "ABCDEFGHIJKA" and a
// Windows-1252 "ABCDEFGHIJK" + "À", away from the platform: the second is made unique
// within the line name field of every file (P1/90's 12 characters, SPS 2.1's 10), and
// each file tells the two lines apart.
TEST_F(ExchangeFileAgreementTest, NamesMadeUniqueStayUniqueInTheFixedWidthFiles)
{
    if (IsSkipped())
        return;
    struct Case {
        // The ending picks the file to read, the width is that of its line name field, and spelt
        // is the second line's name once made unique. The suffix "_2" takes the place of the last
        // two characters that fit: 10 + 2 for P1/90, 8 + 2 for SPS.
        int fileType;
        const char* ending;
        std::size_t width;
        std::string spelt;
    };
    for (const Case& c : {Case{Domain::OutputFileType::P1, ".P190", 12, "ABCDEFGHIJ_2"},
                          Case{Domain::OutputFileType::SPS_S, ".S", 10, "ABCDEFGH_2"}}) {
        SCOPED_TRACE(c.ending);
        // Two records make one line, its start and its end. Spelt in ASCII, "À" becomes "A" and
        // the second name equals the first. Cut to 10 characters, both would be "ABCDEFGHIJ" even
        // without that. The third line has a plain name that must come through unchanged.
        CopyLines2d("ABCDEFGHIJKA,,490250.00,5730000.00\r\nABCDEFGHIJKA,,490250.00,5732010.00\r\n"
                    "ABCDEFGHIJK\xC0,,491250.00,5730000.00\r\nABCDEFGHIJK\xC0,,491250.00,5732010.00\r\n"
                    "2003,,491750.00,5730000.00\r\n2003,,491750.00,5732010.00\r\n");
        Edit([&c](Domain::KorvatelProject& project) {
            WriteEveryShotPoint(project, c.fileType);
            project.shot_points.instrument_code_src = 'S';
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        // Expected exactly once, although the run writes several files. The log shows the name in
        // UTF-8, while the line file held it as the single byte C0.
        EXPECT_EQ(Occurrences(out.str(), "Line name \"ABCDEFGHIJK\u00C0\" is written \"" + c.spelt +
                                             "\" in every output file, as a P1/11 name holds printable ASCII only "
                                             "(\"ABCDEFGHIJKA\" is another line's)\n"),
                  1)
            << out.str();
        const std::vector<std::string> files = OutputFiles(c.ending);
        ASSERT_EQ(files.size(), 1u);
        std::set<std::string> names;
        std::string records;
        for (const std::string& line : Lines(TestSupport::ReadFile(files[0])))
            if (line.size() > 25 && line[0] != 'H' && !line.starts_with("EOF")) {  // the point records
                // The name field starts in column 2, offset 1, in both formats.
                names.insert(Utils::Trim(line.substr(1, c.width)));
                records += line + "\n";
            }
        // The first name keeps its spelling but is still cut to the field: whole at 12 characters,
        // "ABCDEFGHIJ" at 10.
        const std::string first = std::string("ABCDEFGHIJKA").substr(0, c.width);
        // Comparing whole sets catches both kinds of error: two lines merged under one name give
        // too few entries, a stray spelling gives too many.
        EXPECT_EQ(names, (std::set<std::string>{first, c.spelt, "2003"})) << records;
    }
}

TEST_F(ExchangeFileAgreementTest, LineNameBeyondAsciiIsWrittenOneWayInEveryFileAndTheLogSaysSo)
{
    if (IsSkipped())
        return;
    // A Windows-1252 line file's "2001é" (byte E9): the database keeps the name
    // as given, every file spells it "2001e", which a P1/11 name can hold.
    const std::string given = "2001\u00E9";
    const std::string spelt = "2001e";
    for (const int fileType : {Domain::OutputFileType::P1, Domain::OutputFileType::SPS_S}) {
        SCOPED_TRACE(fileType);
        // The comma after \xE9 also ends the escape, which would otherwise take in a following
        // hexadecimal digit.
        CopyLines2d("2001\xE9,,490250.00,5730000.00\r\n2001\xE9,,490250.00,5732010.00\r\n"
                    "2002,,490750.00,5730000.00\r\n2002,,490750.00,5732010.00\r\n"
                    "2003,,491250.00,5730000.00\r\n2003,,491250.00,5732010.00\r\n");
        Edit([fileType](Domain::KorvatelProject& project) {
            WriteEveryShotPoint(project, fileType);
            project.shot_points.instrument_code_src = 'S';
            project.output.output_shapefile_polylineM = true;
            project.output.output_kml = true;
            project.output.kml_zip = false;
            project.output.output_report_txt = true;
            project.output.output_dxf = true;
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        EXPECT_EQ(Occurrences(out.str(), "Line name \"" + given + "\" is written \"" + spelt +
                                             "\" in every output file, as a P1/11 name holds printable ASCII only\n"),
                  1)
            << out.str();

        // The database's lines under the files' names: one shot point, one
        // position and one name in every file.
        std::map<std::string, StoredLine> stored = StoredSailLines();
        // Fatal, because looking up a missing name with [] below would create a line of zeros and
        // hide the real failure.
        ASSERT_EQ(stored.count(given), 1u);
        // The entry is moved to the name used in the files, so that ExpectStoredShotPoints() can
        // look lines up by one name on both sides. It must be copied before the old key is erased.
        stored[spelt] = stored[given];
        stored.erase(given);
        // Values of the lines2d example, which this test leaves as they are.
        const double inc = 1.0, interval = 25.0;
        const std::vector<std::string> points = OutputFiles(".pointm.shp");
        ASSERT_EQ(points.size(), 1u);
        ExpectStoredShotPoints("point shapes", ReadShapePoints(points[0]), stored, inc, interval, 0.001, false);
        if (fileType == Domain::OutputFileType::P1) {
            const std::vector<std::string> p111 = OutputFiles(".P111");
            ASSERT_EQ(p111.size(), 1u);
            // The read-back's own checks on the file must find nothing, before its points are
            // compared.
            EXPECT_TRUE(ReadBack::Read(p111[0]).problems.empty());
            ExpectStoredShotPoints("P1/11", ReadP111Points(p111[0]), stored, inc, interval, 0.0051, false);
            const std::vector<std::string> p190 = OutputFiles(".P190");
            ASSERT_EQ(p190.size(), 1u);
            ExpectStoredShotPoints("P1/90", ReadColumnPoints(p190[0], 'C', {2, 13, 20, 25, 47, 55, 56, 64}), stored,
                                   inc, interval, 0.051, true);
        } else {
            const std::vector<std::string> sps = OutputFiles(".S");
            ASSERT_EQ(sps.size(), 1u);
            ExpectStoredShotPoints("SPS", ReadColumnPoints(sps[0], 'S', {2, 11, 12, 21, 47, 55, 56, 65}), stored,
                                   inc, interval, 0.051, false);
        }
        // The line shapes' names by the program's shapefile reader.
        const std::vector<std::string> polylines = OutputFiles(".polylinem.shp");
        ASSERT_EQ(polylines.size(), 1u);
        App::Shapefiles::ShapeFileReader shapes(polylines[0], extent_struct{});
        ASSERT_TRUE(shapes.Read());
        ASSERT_TRUE(shapes.OpenAttributeTable());
        std::vector<std::string> fields;
        shapes.GetFieldNames(fields);
        const int nameField =
            static_cast<int>(std::find(fields.begin(), fields.end(), "LineName") - fields.begin());
        std::vector<std::string> shapeNames;
        for (int row = 0; row < static_cast<int>(shapes.polylines.size()); ++row) {
            std::string name;
            EXPECT_TRUE(shapes.ReadStringAttribute(row, nameField, name));
            // Attribute texts are padded to the field width in a shapefile's table, so they are
            // trimmed before the comparison.
            shapeNames.push_back(Utils::Trim(name));
        }
        shapes.CloseAttributeTable();
        EXPECT_EQ(std::count(shapeNames.begin(), shapeNames.end(), spelt), 1) << Utils::Join(shapeNames, ",");
        // The placemarks' names by an XML parser.
        const std::vector<std::string> kml = OutputFiles(".kml");
        ASSERT_EQ(kml.size(), 1u);
        // ElementTree puts the namespace in braces before each tag, so the script tests how a tag
        // ends. Error output is merged in, so a KML file that does not parse shows its error in
        // the failure message.
        const std::string placemarks = CommandOutput(
            "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as T\n"
            "for e in T.parse(sys.argv[1]).iter():\n"
            "    if e.tag.endswith('}name') or e.tag.endswith('}description'): print(e.text)\" '" +
            kml[0] + "' 2>&1");
        EXPECT_NE(placemarks.find("Line = " + spelt + ", SP = 1001"), std::string::npos) << placemarks;
        // No file spells the name otherwise, nor holds it cut to "2001".
        for (const std::string& file : OutputFiles("")) {
            const std::string bytes = TestSupport::ReadFile(file);
            // The Windows-1252 bytes are searched here and the UTF-8 bytes in the next check, as a
            // file could carry over either one.
            EXPECT_EQ(bytes.find("2001\xE9"), std::string::npos) << file;
            EXPECT_EQ(bytes.find(given), std::string::npos) << file;
        }
        const std::vector<std::string> report = OutputFiles(".txt");
        ASSERT_EQ(report.size(), 1u);
        // The spaces on both sides make sure the name stands alone and is not part of a longer
        // text.
        EXPECT_NE(TestSupport::ReadFile(report[0]).find(" " + spelt + " "), std::string::npos);
    }
}

TEST_F(ExchangeFileAgreementTest, HeaderTextBeyondAsciiIsWrittenOneWayInEveryFileAndTheLogSaysSo)
{
    if (IsSkipped())
        return;
    // A client and a contractor beyond ASCII, from a project file in UTF-8 and from
    // one in Windows-1252 (bytes E9, C9, F8); the project file keeps them as
    // entered, every file spells them as a P1/11 header can hold them.
    const std::string client = "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale d'\u00C9tudes";
    const std::string contractor = "Nordsj\u00F8 Geofysikk";
    const std::string clientSpelt = "Societe Generale d'Etudes";
    const std::string contractorSpelt = "Nordsjo Geofysikk";
    // Each case pairs a project file encoding with a file type; the caption is the text the log
    // puts before a message for that type's header.
    struct Case {
        bool latin1;
        int fileType;
        const char* caption;
    };
    for (const Case& c : {Case{false, Domain::OutputFileType::P1, "Px Header"},
                          Case{true, Domain::OutputFileType::SPS_Pair, "SPS Header"}}) {
        SCOPED_TRACE(c.latin1 ? "Windows-1252 project file" : "UTF-8 project file");
        Restart();
        Copy("survey3d");
        Edit([&c](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.shot_points.instrument_code_src = 'S';
            project.output.file_type = c.fileType;
            project.output.output_bin_definition_p611 = true;
            project.output.output_bin_definition_p698 = true;
            project.output.output_kml = true;
            project.output.kml_zip = false;
            project.output.output_report_txt = true;
            project.output.output_dxf = true;
        });
        // Converts the two values to the encoding of the case; the expected texts in this test
        // stay in UTF-8.
        const auto encoded = [&c](const std::string& text) { return c.latin1 ? Utils::Utf8ToCp1252(text) : text; };
        SetProjectKeys(ProjectPath(), {{"client", encoded(client)}, {"geophysical_contractor", encoded(contractor)}});
        // Proves that the case is what it claims to be. In Windows-1252 the byte E9 is followed by
        // "t", which is not a continuation byte, so the file cannot be valid UTF-8.
        ASSERT_EQ(Utils::IsValidUtf8(TestSupport::ReadFile(ProjectPath())), !c.latin1);
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        const std::string reason = "\" in every output file, as a P1/11 header holds printable ASCII only\n";
        EXPECT_EQ(Occurrences(out.str(), std::string(c.caption) + ": client \"" + client + "\" is written \"" +
                                             clientSpelt + reason),
                  1)
            << out.str();
        EXPECT_EQ(Occurrences(out.str(), std::string(c.caption) + ": geophysical_contractor \"" + contractor +
                                             "\" is written \"" + contractorSpelt + reason),
                  1)
            << out.str();

        // P1/11 and P6/11 by the program's reader with every check.
        const std::vector<std::string> px11 =
            c.fileType == Domain::OutputFileType::P1 ? OutputFiles(".P111") : std::vector<std::string>{};
        std::vector<std::string> readable = px11;
        for (const std::string& p611 : OutputFiles(".P611"))
            readable.push_back(p611);
        // A P1 run gives a P1/11 and a P6/11 file; an SPS run gives the P6/11 file alone.
        ASSERT_EQ(readable.size(), c.fileType == Domain::OutputFileType::P1 ? 2u : 1u);
        for (const std::string& file : readable) {
            const CheckedFile read = ReadWithEveryCheck(file);
            EXPECT_TRUE(read.messages.empty()) << file << ": " << Utils::Join(read.messages, "\n");
            ASSERT_EQ(read.header.HCRecords.HC_Client.size(), 1u) << file;
            EXPECT_EQ(read.header.HCRecords.HC_Client[0].ClientCompanyName, clientSpelt) << file;
            // The client is checked in both kinds of file, the contractor in the P1/11 header
            // only.
            if (file.ends_with(".P111")) {
                ASSERT_EQ(read.header.HCRecords.HC_GeophysicalContractor.size(), 1u);
                EXPECT_EQ(read.header.HCRecords.HC_GeophysicalContractor[0].GeophysicalContractorCompanyName,
                          contractorSpelt);
            }
        }
        // The P1/90 or SPS header by its columns: the text from column 33 (an SPS
        // value ends in ";").
        const bool p190 = c.fileType == Domain::OutputFileType::P1;
        // The start offset is limited to the line's length, as substr throws beyond it. A header
        // that is not found returns a text naming its code, so the failed comparison says which
        // one is missing.
        const auto headerValue = [](const std::string& path, const std::string& code) {
            for (const std::string& line : Lines(TestSupport::ReadFile(path)))
                if (line.rfind(code, 0) == 0) {
                    std::string value = Utils::Trim(line.substr(std::min<std::size_t>(32, line.size())));
                    if (value.ends_with(';'))
                        value.pop_back();
                    return value;
                }
            return std::string("(no " + code + ")");
        };
        std::vector<std::string> ukooa = OutputFiles(p190 ? ".P190" : ".S");
        ASSERT_EQ(ukooa.size(), 1u);
        // P1/90 codes have four digits, SPS codes two; the space in "H03 " keeps a longer code
        // from matching.
        EXPECT_EQ(headerValue(ukooa[0], p190 ? "H0300" : "H03 "), clientSpelt) << ukooa[0];
        EXPECT_EQ(headerValue(ukooa[0], p190 ? "H0400" : "H04 "), contractorSpelt) << ukooa[0];
        // The P6/98 file by the program's reader, its header texts by their lines.
        const std::vector<std::string> p698 = OutputFiles(".P698");
        ASSERT_EQ(p698.size(), 1u);
        Domain::P698Reader reader(p698[0]);
        ASSERT_TRUE(reader.Read());
        EXPECT_TRUE(reader.GetNumberFaults().empty());
        const std::string p698Text = TestSupport::ReadFile(p698[0]);
        EXPECT_NE(p698Text.find(clientSpelt), std::string::npos);
        EXPECT_NE(p698Text.find(contractorSpelt), std::string::npos);
        // The KML parses as XML.
        const std::vector<std::string> kml = OutputFiles(".kml");
        ASSERT_EQ(kml.size(), 1u);
        // The exact text is compared, so any parser error, which is merged into the output, fails
        // the check.
        EXPECT_EQ(CommandOutput("/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as T; T.parse(sys.argv[1]); "
                                "print('parsed')\" '" + kml[0] + "' 2>&1"),
                  "parsed\n");
        // No file holds either text otherwise: not in UTF-8, not in Windows-1252,
        // not cut of its letters beyond ASCII.
        for (const std::string& file : OutputFiles("")) {
            const std::string bytes = TestSupport::ReadFile(file);
            // The last entry is what remains of "Société Générale" when the accented letters are
            // dropped instead of replaced.
            for (const std::string& other : {client, contractor, Utils::Utf8ToCp1252(client),
                                             Utils::Utf8ToCp1252(contractor), std::string("Socit Gnrale")})
                EXPECT_EQ(bytes.find(other), std::string::npos) << file << ": " << other;
        }
        // The project file keeps the texts as entered.
        Domain::KorvatelProject saved;
        // The project is read back after the run, which shows that the run did not save the ASCII
        // spelling. The reader gives UTF-8 for both encodings, so one comparison serves both
        // cases.
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(ProjectPath(), saved)) << manager.GetErrorText();
        EXPECT_EQ(saved.info.client, client);
        EXPECT_EQ(saved.info.geophysical_contractor, contractor);
    }
}

TEST_F(ExchangeFileAgreementTest, ShotPointNumbersWiderThanTheirFieldStopTheRunBeforeAnyFile)
{
    if (IsSkipped())
        return;
    struct Case {
        // spsRevision is a choice and not a version number: 1 goes with the SPS 2.1 message, 0
        // with the SPS 1.0 one.
        double firstNumber;
        int fileType;
        int spsRevision;
        std::string message;
    };
    // In three cases the first number still fits and the last does not: 999950 + 80 is 1000030,
    // seven digits for six columns. For SPS 2.1, 10000030.00 needs 11 characters for 10, and for
    // SPS 1.0, 100000030 needs 9 for 8. In the negative case the minus sign takes a column, so
    // -100050 is too wide from the start.
    const Case cases[] = {
        // SP 1000000 once read "1  1000000514355.49N", every later field a column right.
        {999950, Domain::OutputFileType::P1, 1,
         "P1/90: the shot point number field (columns 20-25) holds -99999 to 999999; the shot point numbers of this "
         "run would run from 999950 to 1000030: nothing is stored or written"},
        {-100050, Domain::OutputFileType::P1, 1, "P1/90: the shot point number field (columns 20-25) holds -99999"},
        {9999950, Domain::OutputFileType::SPS_R, 1,
         "SPS 2.1: the point number field (columns 12-21, two decimals) holds -999999.99 to 9999999.99"},
        {99999950, Domain::OutputFileType::SPS_R, 0,
         "SPS 1.0: the point number field (columns 18-25) holds -9999999 to 99999999"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        CopySurvey3D(1.0, 0, c.fileType);
        // A second edit on top of the one in CopySurvey3D(), so the settings made there stay in
        // force.
        Edit([&c](Domain::KorvatelProject& project) {
            project.shot_points.first_num = c.firstNumber;
            project.output.sps_format_revision = c.spsRevision;
        });
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // Refused once the lines are laid out: no shot point is stored either.
        EXPECT_NE(err.str().find(": nothing is stored or written"), std::string::npos) << err.str();
        EXPECT_TRUE(NothingWritten()) << c.message;
        // The database is checked on its own, as a refusal that came after storing would leave it
        // behind.
        EXPECT_FALSE(fs::exists(PathOf("survey3d.db"))) << c.message;
    }
    // Without P1/90 the same numbers run: P1/11 has no fixed columns.
    fs::remove_all(folder);
    fs::create_directories(folder);
    CopySurvey3D(1.0, 0, Domain::OutputFileType::P1);
    Edit([](Domain::KorvatelProject& project) {
        project.shot_points.first_num = 999950;
        // The one setting that differs from the first case above, so it is the P1/90 field that
        // caused that refusal.
        project.output.output_sail_lines_p190 = false;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(OutputFiles(".P190").size(), 0u);
    EXPECT_EQ(OutputFiles(".P111").size(), 1u);
}

TEST_F(ExchangeFileAgreementTest, DecimalShotPointNumbersWithP190AndALoneRunInGiveOneWarningEach)
{
    if (IsSkipped())
        return;
    const std::string decimals = "P1/90 writes shot point numbers as whole numbers: numbers with decimals (such as "
                                 "1000.9) are rounded in the P1/90 files";
    // An increment of 0.5 with one decimal gives numbers such as 1001.5, and a P1 run writes P1/90
    // as well, which is what brings up the warning.
    CopySurvey3D(0.5, 1, Domain::OutputFileType::P1);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    // The error output must carry the warning exactly once; the log may repeat it.
    EXPECT_EQ(Occurrences(err.str(), decimals), 1) << err.str();
    EXPECT_GE(Occurrences(out.str(), decimals), 1) << out.str();

    // Run-in and run-out extend the lines only together.
    fs::remove_all(folder);
    fs::create_directories(folder);
    CopySurvey3D(1.0, 0, Domain::OutputFileType::SPS_S);
    Edit([](Domain::KorvatelProject& project) {
        project.shot_points.instrument_code_src = 'A';
        project.shot_points.run_in = 4;
        project.shot_points.run_out = 0;
    });
    const std::string runIn =
        "Run-in SPs 4 and run-out SPs 0: the lines are extended only when both are above 0, no shot points added";
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(Occurrences(err.str(), runIn), 1) << err.str();
    // Whole-number increments in an SPS run give no cause for this warning. The check needs err to
    // hold the second run's text alone, as the first run did print it.
    EXPECT_EQ(Occurrences(err.str(), decimals), 0) << err.str();
    // The first number is still 1001, so no run-in points were put ahead of the lines.
    for (const auto& [name, line] : StoredSailLines())
        EXPECT_EQ(line.fsp, 1001) << name;
}

TEST_F(ExchangeFileAgreementTest, ValuesNoSurveyHasAreRefusedByTheCheckNamingThem)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    // 1e-300 is a valid number above zero, so a test for a positive value alone would let it
    // through; the range check has to catch it.
    SetProjectKeys(ProjectPath(), {{"j_inc", "1e-300"}});
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed);
    EXPECT_NE((out.str() + err.str()).find("Binning Grid: j_inc 1e-300 is outside 0.001 to 1000"),
              std::string::npos)
        << out.str() << err.str();
    EXPECT_TRUE(NothingWritten());

    fs::remove_all(folder);
    fs::create_directories(folder);
    Copy("lines2d");
    const fs::path lineFile = folder / "Input" / "lines.csv";
    std::string text = TestSupport::ReadFile(lineFile);
    // Makes sure that the six characters replaced next are the name and its empty shot point
    // field. With another start the edit would damage the record instead of giving it a shot
    // point.
    ASSERT_EQ(text.rfind("2001,,", 0), 0u);
    // The number of fields stays the same. At 1e17 neighbouring doubles lie 16 apart, so adding an
    // increment of 1 would give the same number again.
    text.replace(0, 6, "2001,1e17,");
    TestSupport::WriteFile(lineFile, text);
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed);
    // The value is expected as the program prints it, "1e+17", not as it was typed in the file.
    EXPECT_NE((out.str() + err.str()).find("Record 1 of " + lineFile.string() +
                                           ": shot point 1e+17 is outside -1000000000 to 1000000000"),
              std::string::npos)
        << out.str() << err.str();
    EXPECT_TRUE(NothingWritten());
}

}  // namespace ExchangeFileAgreement
