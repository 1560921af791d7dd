// The EPSG checks of a header on the reference store: WGS 84 CRSs and the
// transformations to them, and the example point conversions.

#include "domain/px11/checks/integrity/tests/PositionCheckFixture.h"

#include <regex>

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace {

using namespace PositionCheck;

// Runs the header checks on the fixture's header, or on one that a test edits or replaces, and
// looks for the messages that must or must not appear. A test first changes the switches and the
// header, then calls RunHeaderChecks, which makes the checker and runs it at once. It gets the
// checker back because some tests read line numbers, versions or CRS summaries besides the texts
// that Texts extracts. AddExample writes pairs of example records in a chosen order and gives them
// known line numbers.
class EPSGCheckTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        options.Switches[11] = true;
    }

    std::unique_ptr<Px11IntegrityChecker> RunHeaderChecks()
    {
        auto checker = MakeChecker();
        checker->CheckHeader();
        return checker;
    }

    static std::vector<std::string> Texts(const Px11IntegrityChecker& checker)
    {
        // Only the first error of each message is taken, in the order the checker reported them.
        std::vector<std::string> texts;
        for (const PxRecordErrors& message : checker.GetMessages())
            texts.push_back(message.errors.front().text);
        return texts;
    }

    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        // The whole text must be equal; a message that merely contains the wanted words does not
        // count.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // One example point in the projected CRS and in ED50, numbered by line.
    void AddExample(std::int32_t pointNumber, const Point& grid, const Point& geographicPosition,
                    bool geographicFirst)
    {
        FileBuilder builder(&header);
        const auto addGrid = [&] {
            builder.AddExamplePointConversion2D(pointNumber, "P", projected, false, grid.easting, grid.northing);
        };
        const auto addGeographic = [&] {
            builder.AddExamplePointConversion2D(pointNumber, "P", geographic, true, geographicPosition.latitude,
                                                geographicPosition.longitude);
        };
        // The order of the two records matters to the tests, as it decides which coordinates stand
        // first in the file.
        if (geographicFirst) {
            addGeographic();
            addGrid();
        } else {
            addGrid();
            addGeographic();
        }
        auto& examples = header.HCRecords.HC_ExamplePointConversion;
        for (std::size_t index = 0; index < examples.size(); ++index)
            examples[index].LineNumber = static_cast<std::int32_t>(100 + index);
    }
};

TEST_F(EPSGCheckTest, FindsTheTransformationOfTheProjectedCRSToWGS84)
{
    // The three WGS 84 tests all turn on this switch. Here the fixture's header stays as it is,
    // and no message may mention WGS 84.
    options.Switches[9] = true;
    auto checker = RunHeaderChecks();
    const std::vector<std::string> texts = Texts(*checker);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("WGS 84"), std::string::npos) << text;
}

TEST_F(EPSGCheckTest, ReportsAMissingGeographic3DTo2DConversion)
{
    header = Px11Header();
    FileBuilder builder(&header);
    builder.AddStandardUnits();
    // The header holds just the 2D CRS as number 1 and the 3D CRS as number 2, with no
    // transformation between them. The message repeats these numbers in brackets.
    builder.AddCRSDefinition(1, reference->GetCoordRefSysDAO()->Get(4326));
    builder.AddCRSDefinition(2, reference->GetCoordRefSysDAO()->Get(4979));
    options.Switches[9] = true;
    auto checker = RunHeaderChecks();
    const std::vector<std::string> texts = Texts(*checker);
    EXPECT_TRUE(Has(texts, "Transformation from 3D WGS 84 CRS (2) to 2D WGS 84 CRS (1) missing"))
        << Describe(checker->GetMessages());
    // WGS 84 itself is present, so the general message must not come on top of the one about the
    // transformation.
    EXPECT_FALSE(Has(texts, "CRS WGS 84 missing"));
}

TEST_F(EPSGCheckTest, ReportsAHeaderWithoutWGS84Once)
{
    header = Px11Header();
    FileBuilder builder(&header);
    builder.AddStandardUnits();
    builder.AddCRS(reference->GetCoordRefSysDAO()->Get(ProjectedCode), nullptr);
    options.Switches[9] = true;
    auto checker = RunHeaderChecks();
    const std::vector<std::string> texts = Texts(*checker);
    // Counting, unlike Has, also fails when the message is repeated.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "CRS WGS 84 missing"), 1) << Describe(checker->GetMessages());
}

TEST_F(EPSGCheckTest, PassesExamplesWithinTheResolution)
{
    options.Switches[13] = true;
    const Point point = Compute(431000.0, 5760000.0);
    Point near = point;
    // Stays just under a centimetre, the last decimal of the projected coordinates. The next test
    // goes just over it with 0.011 and expects a message.
    near.easting += 0.009;
    AddExample(1, point, point, false);
    AddExample(2, near, point, true);
    // Longitude 0.5 degrees west of Greenwich written as 359.5 degrees east.
    Point west = Compute(132000.0, 5760000.0);
    // Guards the premise of the case: with an eastern longitude, adding 360 would not give the
    // other way of writing a western one.
    ASSERT_LT(west.longitude, 0.0);
    Point wrapped = west;
    wrapped.longitude += 360.0;
    AddExample(3, west, wrapped, false);
    auto checker = RunHeaderChecks();
    for (const std::string& text : Texts(*checker))
        EXPECT_EQ(text.find("Example point conversion"), std::string::npos) << text;
}

TEST_F(EPSGCheckTest, ReportsAProjectedExampleWithTheTargetsDecimals)
{
    options.Switches[13] = true;
    options.Switches[14] = true;
    const Point point = Compute(431000.0, 5760000.0);
    Point off = point;
    off.easting += 0.011;
    // The grid example is first; switch 14 converts from the geographic one.
    AddExample(7, off, point, false);
    auto checker = RunHeaderChecks();

    const PxRecordErrors* found = nullptr;
    // The message is found by its beginning, as the rest holds computed numbers. The pointer leads
    // into the checker's own list and is valid only while the checker lives.
    for (const PxRecordErrors& message : checker->GetMessages())
        if (message.errors.front().text.rfind("Example point conversion number 7, ", 0) == 0)
            found = &message;
    ASSERT_NE(found, nullptr) << Describe(checker->GetMessages());
    const std::string& text = found->errors.front().text;
    // The file values are known, so this part is compared literally. For the calculated values
    // only the form is tested: two decimals, as for the projected target, and not the eight of a
    // geographic CRS.
    const std::string inFile = "Example point conversion number 7, conversion results differ:\n"
                               "    value in file:    " +
                               Utils::FormatFloat(off.easting, 2) + " , " + Utils::FormatFloat(off.northing, 2) + "\n";
    EXPECT_EQ(text.substr(0, inFile.size()), inFile);
    EXPECT_TRUE(std::regex_match(text.substr(inFile.size()),
                                 std::regex("    value calculated: [0-9]+\\.[0-9]{2} , [0-9]+\\.[0-9]{2}")))
        << text;
    // The message is on the record of the coordinates the conversion started from.
    EXPECT_EQ(found->lineNumber, 101);
}

TEST_F(EPSGCheckTest, ReportsAnUnusableExampleRecord)
{
    options.Switches[13] = true;
    const Point point = Compute(431000.0, 5760000.0);
    AddExample(1, point, point, false);
    // Record 1 is the geographic one, added second, and loses a coordinate; record 0 is the grid
    // one and gets a CRS number the header does not use. Each fault must give its own message in
    // the same run.
    header.HCRecords.HC_ExamplePointConversion[1].Coordinate2 = Px11::Variant();
    header.HCRecords.HC_ExamplePointConversion[0].CRSNumber = 99;
    auto checker = RunHeaderChecks();
    const std::vector<std::string> texts = Texts(*checker);
    EXPECT_TRUE(Has(texts, "Unable to check example point conversion: CRS incomplete"));
    EXPECT_TRUE(Has(texts, "Unable to check example point conversion: one or more coordinates are missing or "
                           "badly formatted"));
}

TEST_F(EPSGCheckTest, MapsNothingWithoutDatabasesFolder)
{
    folder.clear();
    // Nearly all checks are turned on, so that none of them reports an EPSG finding without the
    // databases. Switches 5, 22 and 23 are set to false, and index 0 is left as it was.
    for (std::size_t index = 1; index < options.Switches.size(); ++index)
        options.Switches[index] = index != 5 && index != 22 && index != 23;
    auto checker = RunHeaderChecks();
    for (const std::string& text : Texts(*checker))
        EXPECT_EQ(text.rfind("EPSG", 0), std::string::npos) << text;
    EXPECT_EQ(checker->GetReferenceVersion(), "");
    EXPECT_EQ(checker->GetCheckedVersions(), "");
    EXPECT_TRUE(checker->GetMappedCRSSummaries().empty());
}

TEST_F(EPSGCheckTest, SummarisesTheMappedCRSs)
{
    auto checker = RunHeaderChecks();
    const std::vector<CRS_Summary> summaries = checker->GetMappedCRSSummaries();
    // The projected CRS comes first with two decimals, and the second entry has eight. The size is
    // asserted first because the entries are then read by index.
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].epsgCode, ProjectedCode);
    EXPECT_EQ(summaries[0].decimals, 2);
    EXPECT_EQ(summaries[1].decimals, 8);
    EXPECT_FALSE(checker->GetReferenceVersion().empty());
}

TEST_F(EPSGCheckTest, ReportsSourcesThatAreNotEPSG)
{
    auto& units = header.HCRecords.HC_UnitsofMeasureDefinition;
    // Three units are edited by index below: "epsg" in small letters is reported, a longer text
    // containing "EPSG" is accepted, and "own" is accepted because that unit has no EPSG code.
    ASSERT_GE(units.size(), 3u);
    units[0].SourceDescription = "epsg";
    units[0].LineNumber = 201;
    units[1].SourceDescription = "from the EPSG dataset";
    units[2].EPSGUnitCode = App::UnsetIntegerValue;
    units[2].SourceDescription = "own";
    auto& crss = header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification;
    // The CRS has no code, and its date and source are emptied too, so the version is the one
    // field left that can be reported.
    crss[0].EPSGCRSCode = App::UnsetIntegerValue;
    crss[0].VersionOfEPSGCompliantDatabaseReferenced = "10.076";
    crss[0].DateOfEPSGCompliantDatabaseReferenced = 0.0;
    crss[0].SourceOfEPSGCompliantDatabaseReferenced.clear();
    crss[0].LineNumber = 202;
    auto checker = RunHeaderChecks();

    std::vector<std::string> found;
    for (const PxRecordErrors& message : checker->GetMessages()) {
        const std::string& text = message.errors.front().text;
        // Other messages may appear as well, so only those on the source are kept. The line number
        // in front shows which record each belongs to.
        if (text.find("is not EPSG") != std::string::npos)
            found.push_back(std::to_string(message.lineNumber) + ": " + text);
    }
    const std::vector<std::string> expected = {
        "201: EPSG: Field 16 \"EPSG Unit Code\" : EPSG code given but source is not EPSG",
        "202: EPSG: Field 9 \"Version of EPSG-compliant database referenced\" : Version given but CRS is not EPSG"};
    EXPECT_EQ(found, expected);
}

TEST_F(EPSGCheckTest, ReportsEachRecordOfADeprecatedUnit)
{
    FileBuilder builder(&header);
    const EPSG::UOM* gon = reference->GetUOMDAO()->Get(9106);
    ASSERT_NE(gon, nullptr);
    builder.AddEPSGUnit(App::UnsetIntegerValue, gon);
    // Appending a copy of the vector's own last element is allowed even when the vector has to
    // grow. The copy then gets the next unit number, so the header has two separate units with the
    // same deprecated code.
    header.HCRecords.HC_UnitsofMeasureDefinition.push_back(header.HCRecords.HC_UnitsofMeasureDefinition.back());
    header.HCRecords.HC_UnitsofMeasureDefinition.back().UnitNumber += 1;
    auto checker = RunHeaderChecks();
    const std::vector<std::string> texts = Texts(*checker);
    // Two messages are expected, one per record and not one per EPSG code.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "EPSG: Unit of Measure is deprecated"), 2)
        << Describe(checker->GetMessages());
}

}  // namespace
