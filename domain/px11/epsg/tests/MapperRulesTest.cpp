// The mapper's small rules and its work on a working store alone (no reference dataset).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/DateTime.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace {

using Domain::Px11ToEPSGMapper;
namespace EPSG = Domain::EPSG;
namespace Px11 = Domain::Px11;

// ApplyNullCode turns a header's code field into a usable EPSG code: 0 is the one value for "no
// code", and a positive code passes unchanged. INT_MIN and -1 both become 0, so a caller has a
// single value to test for.
TEST(MapperRulesTest, TreatsBlankAndNegativeCodesAsNoCode)
{
    EXPECT_EQ(Px11ToEPSGMapper::ApplyNullCode(INT_MIN), 0);
    EXPECT_EQ(Px11ToEPSGMapper::ApplyNullCode(-1), 0);
    EXPECT_EQ(Px11ToEPSGMapper::ApplyNullCode(0), 0);
    EXPECT_EQ(Px11ToEPSGMapper::ApplyNullCode(4326), 4326);
}

TEST(MapperRulesTest, ReadsUnitTypesFromQuantityTexts)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Length", 0}, {"plane angle", 1}, {"Plane Angle", 1}, {"scale factor", 2},
        {"time", 3},   {"area", 4},        {"time scale", 3},  {"LENGTH\\u002C scale", 2},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(Px11ToEPSGMapper::GetUOMTypeFromText(text), type) << text;
}

TEST(MapperRulesTest, MapsHeaderTypeCodesToEPSGKinds)
{
    // Pairs of header type reference and expected EPSG type. The result 0 has two meanings here:
    // it is the proper type for reference 2, and also the fallback for 7 and for INT_MIN. A caller
    // therefore cannot tell an unknown reference from reference 2 by the result.
    const std::pair<std::int32_t, std::int32_t> coordSysTypes[] = {{1, 11}, {2, 0}, {3, 3}, {4, 6},
                                                                   {5, 9},  {7, 0}, {INT_MIN, 0}};
    for (const auto& [reference, type] : coordSysTypes)
        EXPECT_EQ(Px11ToEPSGMapper::GetCoordSysType(reference), type) << reference;
    // The fallback differs from the one above. A blank type code (INT_MIN) gives kind 3, the same
    // as type code 2, whereas the given code 7 yields 0. Merging the two cases would change the
    // kind of a CRS whose type field was left blank.
    const std::pair<std::int32_t, std::int32_t> crsKinds[] = {{1, 6}, {2, 3}, {3, 4}, {4, 2},
                                                              {5, 7}, {6, 1}, {7, 0}, {INT_MIN, 3}};
    for (const auto& [typeCode, kind] : crsKinds)
        EXPECT_EQ(Px11ToEPSGMapper::GetCRSKind(typeCode), kind) << typeCode;
}

TEST(MapperRulesTest, LabelsFieldsAndEntities)
{
    // A label is the number, a blank and the name in double quotes. The expected messages further
    // down, such as Field 7 "Unit Name", contain this form, so a change here alters those texts as
    // well.
    EXPECT_EQ(Px11ToEPSGMapper::FieldLabel(8, "Ellipsoid Name"), "8 \"Ellipsoid Name\"");
    EXPECT_EQ(Px11ToEPSGMapper::CodeLabel(9807, "Transverse Mercator"), "9807 \"Transverse Mercator\"");
}

TEST(RecordErrorsTest, CopiesTheIdentityOfTheRecord)
{
    // The line number 17 and the reference value 3 differ on purpose, so that swapping the two on
    // the way from record to error entry would show.
    Px11::HC_EllipsoidDetails record("HC,1,4,6,Ellipsoid,1,7030", 17, 3, "second");
    Domain::PxRecordErrors errors(record);
    EXPECT_EQ(errors.recordType, 21);
    EXPECT_EQ(errors.lineNumber, 17);
    EXPECT_EQ(errors.lineText, "HC,1,4,6,Ellipsoid,1,7030");
    EXPECT_EQ(errors.referenceValue, 3);
    EXPECT_EQ(errors.secondText, "second");
    EXPECT_TRUE(errors.active);
    EXPECT_TRUE(errors.errors.empty());
    // A default-made entry belongs to no record: its numbers are 0 and its text is empty, yet it
    // counts as active, just like one made from a record.
    const Domain::PxRecordErrors none;
    EXPECT_EQ(none.recordType, 0);
    EXPECT_EQ(none.lineNumber, 0);
    EXPECT_TRUE(none.lineText.empty());
    EXPECT_TRUE(none.active);
    // An error built from a text alone gets level 1, and a line break inside that text makes no
    // difference to it.
    EXPECT_EQ(Domain::PxRecordError("a\nb").level, 1);
}

TEST(MapperRulesTest, WithoutWorkingStoreReportsInvalidStoreAndMapsNothing)
{
    // The CRS record carries a number and a valid code, so there would be something to map if the
    // store were there. An empty map at the end therefore comes from the missing store and not
    // from an empty header.
    Domain::Px11Header header;
    Px11::HC_CoordinateReferenceSystemImplicitIdentification crs;
    crs.CRSNumber = 1;
    crs.EPSGCRSCode = 4326;
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(crs);
    Px11ToEPSGMapper mapper(nullptr, header, nullptr);
    const std::vector<std::string> expected{"Invalid EPSG DB"};
    // The error is already there before Map runs, so the constructor reports it. The same
    // comparison after Map shows that Map does not add it a second time.
    EXPECT_EQ(mapper.GetGeneralErrors(), expected);
    mapper.Map(true);
    EXPECT_EQ(mapper.GetGeneralErrors(), expected);
    EXPECT_FALSE(mapper.HasRecordErrors());
    EXPECT_TRUE(mapper.GetCRSNumberMap().empty());
    EXPECT_EQ(mapper.GetFirstProjectedCRSCode(), 0);
    // The range of checked versions does not depend on a store and can be asked for even now.
    EXPECT_EQ(mapper.GetCheckedVersionsText(), "8.0 to 10.076");
    // The header record must come out as it went in, with no text noted on it.
    EXPECT_TRUE(header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.front().AuxText.empty());
}

// Gives each test its own in-memory working store and a folder for it, with helpers to fill header
// lists and to read the store back by SQL. There is no reference store: the tests pass a null
// pointer for it, so expected values come from what the working store itself holds.
class WorkingStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Within one process the name repeats, which works because TearDown removes the folder
        // after each test.
        folder = std::filesystem::temp_directory_path() / ("mapper-rules-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        working = EPSG::EPSG_DB::CreateInMemory(folder.string());
        // A fatal failure in SetUp keeps the test body from running, so the bodies use the store
        // without checking it again.
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
    }
    void TearDown() override
    {
        // The store goes before its folder, so that nothing it may keep there is still in use when
        // the folder is deleted.
        working.reset();
        std::filesystem::remove_all(folder);
    }

    // Reads the first column of the first row as a number. A Select that hands back no result
    // counts as 0.
    std::int64_t Count(const std::string& sql) const
    {
        const auto result = working->GetConnection()->Select(sql);
        return result ? result->GetInt(0) : 0;
    }
    // The text counterpart of Count, with an empty string when Select hands back no result.
    std::string Text(const std::string& sql) const
    {
        const auto result = working->GetConnection()->Select(sql);
        return result ? result->GetText(0) : std::string();
    }

    template <class T>
    static T& Add(std::vector<T>& list, T record)
    {
        record.LineNumber = static_cast<std::int32_t>(list.size()) + 1;
        list.push_back(std::move(record));
        return list.back();
    }

    std::filesystem::path folder;
    std::unique_ptr<EPSG::EPSG_DB> working;
};

TEST_F(WorkingStoreTest, AHeaderWithoutGeodeticRecordsLeavesNoMessage)
{
    Domain::Px11Header header;
    Px11ToEPSGMapper mapper(working.get(), header, nullptr);
    mapper.Map(false);
    EXPECT_FALSE(mapper.HasGeneralErrors());
    EXPECT_FALSE(mapper.HasRecordErrors());
    EXPECT_TRUE(mapper.GetCRSNumberMap().empty());
    // The metre must be in the store although the header defines no unit; other tests rely on it,
    // such as the ellipsoid that falls back to 9001.
    EXPECT_GT(Count("select count(*) from epsg_unitofmeasure where uom_code = 9001"), 0);
}

// Builds a projected CRS whose CRS, projection, method and parameters all come without an EPSG
// code. The store has to hand out codes for them, and each row that refers to one of them must
// carry the new code and not the 0 of a missing code.
TEST_F(WorkingStoreTest, LinksCodelessMethodsAndParametersByTheirNewCodes)
{
    Domain::Px11Header header;
    auto& hc = header.HCRecords;
    Px11::HC_UnitsofMeasureDefinition metre;
    metre.UnitNumber = 1;
    metre.UnitName = "metre";
    metre.QuantityTypeName = "length";
    metre.FormatReference = Px11::FloatType;
    metre.EPSGUnitCode = 9001;
    Add(hc.HC_UnitsofMeasureDefinition, metre);
    Px11::HC_CoordinateReferenceSystemImplicitIdentification crs;
    crs.CRSNumber = 1;
    crs.CRSName = "Site grid";
    // Carries outer blanks and an escaped comma. The stored data source is expected to be "Site,
    // survey", so the text is both trimmed and unescaped on its way into the store.
    crs.SourceOfEPSGCompliantDatabaseReferenced = " Site\\u002C survey ";
    Add(hc.HC_CoordinateReferenceSystemImplicitIdentification, crs);
    Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition details;
    details.CRSNumber = 1;
    // Type code 1 marks the CRS as projected, which is why GetFirstProjectedCRSCode is expected to
    // return it below.
    details.CRSTypeCode = 1;
    Add(hc.HC_CoordinateReferenceSystemDetails_ExplicitDefinition, details);
    Px11::HC_CoordinateSystemDetails coordSys;
    coordSys.CRSNumber = 1;
    coordSys.EPSGCoordinateSystemCode = 4400;
    // The name is written with escaped colons and commas, while the coordinate system itself has a
    // code. The test expects no message at all, so these escapes must not count as a difference
    // from the stored name.
    coordSys.CoordinateSystemName =
        "Cartesian 2D CS. Axes\\u003A easting\\u002C northing (E\\u002CN). Orientations\\u003A east\\u002C north. "
        "UoM\\u003A m.";
    coordSys.CoordinateSystemTypeReference = 2;
    coordSys.Dimension = 2;
    Add(hc.HC_CoordinateSystemDetails, coordSys);
    Px11::HC_MapProjectionDetails projection;
    projection.CRSNumber = 1;
    projection.ProjectionName = "Site projection";
    Add(hc.HC_MapProjectionDetails, projection);
    Px11::HC_ProjectionMethodDetails method;
    method.CRSNumber = 1;
    method.CoordinateOperationMethodName = "Site method";
    // Matches the two parameters added below.
    method.NumberOfProjectionParameters = 2;
    Add(hc.HC_ProjectionMethodDetails, method);
    for (const char* name : {"False easting", "False northing"}) {
        Px11::HC_ProjectionParameterDetails parameter;
        parameter.ParameterName = name;
        parameter.CRSNumber = 1;
        parameter.ParameterValue = Px11::Variant::FromValue(1000.0, Px11::FloatType);
        // This is the header's own unit number, not an EPSG code. It leads to the metre record
        // above, so the stored value is expected with unit 9001.
        parameter.UnitCode = 1;
        Add(hc.HC_ProjectionParameterDetails, parameter);
    }

    Px11ToEPSGMapper mapper(working.get(), header, nullptr);
    mapper.Map(false);

    // Any message fails the test and is printed, which tells more than a bare check that there are
    // none.
    for (const Domain::PxRecordErrors& errors : mapper.GetRecordErrors())
        ADD_FAILURE() << errors.recordType << ": " << errors.errors.front().text;
    for (const std::string& general : mapper.GetGeneralErrors())
        ADD_FAILURE() << general;
    const std::int32_t crsCode = mapper.GetCRSNumberMap().at(1);
    EXPECT_EQ(mapper.GetFirstProjectedCRSCode(), crsCode);
    // The code is given out during mapping, so it is read back by name instead of being fixed in
    // the test.
    const std::string methodCode = Text(
        "select coord_op_method_code from epsg_coordoperationmethod where coord_op_method_name = 'Site method'");
    // The queries below append this text to their SQL and would be malformed if it were empty,
    // hence the fatal check.
    ASSERT_FALSE(methodCode.empty());
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamusage where coord_op_method_code = " + methodCode),
              2);
    // A usage row written before its parameter had received a code would show up here with code 0.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamusage where parameter_code = 0"), 0);
    EXPECT_EQ(Text("select coord_op_method_code from epsg_coordoperation where coord_op_name = 'Site projection'"),
              methodCode);
    // The join goes through the conversion's code, so it also proves that both values hang on
    // "Site projection" and that unit number 1 was turned into 9001.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue pv join epsg_coordoperation op on "
                    "pv.coord_op_code = op.coord_op_code where op.coord_op_name = 'Site projection' and "
                    "pv.uom_code = 9001 and pv.parameter_value = 1000"),
              2);
    EXPECT_EQ(Text("select data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                   std::to_string(crsCode)),
              "Site, survey");
}

TEST_F(WorkingStoreTest, ReducesGridFileNamesToBaseNames)
{
    Domain::Px11Header header;
    auto& hc = header.HCRecords;
    Px11::HC_CoordinateTransformationImplicitIdentification transformation;
    transformation.CoordinateTransformationNumber = 1;
    transformation.TransformationName = "Grid shift";
    Add(hc.HC_CoordinateTransformationImplicitIdentification, transformation);
    Px11::HC_CoordinateTransformationMethodDetails method;
    method.CoordinateTransformationNumber = 1;
    method.CoordinateOperationMethodCode = 9615;
    method.CoordinateOperationMethodName = "NTv2";
    method.NumberOfParameters = 1;
    Add(hc.HC_CoordinateTransformationMethodDetails, method);
    Px11::HC_TransformationParameterFileDetails file;
    file.ParameterFileName = "Latitude and longitude difference file";
    file.CoordinateTransformationNumber = 1;
    file.CoordinateOperationParameterCode = 8656;
    // The value is the path ..\..\etc\BETA2007.gsb. On a POSIX system a backslash is an ordinary
    // character in a file name, so the mapper has to split at it itself to arrive at BETA2007.gsb.
    file.ParameterFileNameValue = "..\\..\\etc\\BETA2007.gsb";
    Add(hc.HC_TransformationParameterFileDetails, file);

    Px11ToEPSGMapper mapper(working.get(), header, nullptr);
    mapper.Map(false);

    EXPECT_EQ(Text("select param_value_file_ref from epsg_coordoperationparamvalue where parameter_code = 8656"),
              "BETA2007.gsb");
}

}  // namespace

namespace {

// Takes the first error of each record, in the mapper's order. It relies on every listed record
// having at least one error, and a second error on the same record would not appear in the result.
std::vector<std::string> Messages(const Px11ToEPSGMapper& mapper)
{
    std::vector<std::string> texts;
    for (const Domain::PxRecordErrors& errors : mapper.GetRecordErrors())
        texts.push_back(errors.errors.front().text);
    return texts;
}

TEST_F(WorkingStoreTest, ShowsEscapedTextsInMessages)
{
    Domain::Px11Header header;
    Px11::HC_UnitsofMeasureDefinition metre;
    metre.UnitNumber = 1;
    // The name differs from the stored "metre", so a message is certain. It must show the name
    // with the escape as the header has it, not with a plain comma.
    metre.UnitName = "metre\\u002C international";
    metre.QuantityTypeName = "length";
    metre.EPSGUnitCode = 9001;
    Add(header.HCRecords.HC_UnitsofMeasureDefinition, metre);
    Px11ToEPSGMapper mapper(working.get(), header, nullptr);
    mapper.Map(false);

    const std::vector<std::string> expected{
        "EPSG: Field 7 \"Unit Name\":\n    expected: \"metre\"\n    found:    \"metre\\u002C international\""};
    EXPECT_EQ(Messages(mapper), expected);
}

TEST_F(WorkingStoreTest, ComparesDatumEpochsAsCompletedPublicationDates)
{
    // Stored datums: a publication date to the month, and a dynamic datum
    // whose frame epoch (a decimal year) is no date to compare.
    for (const auto& [code, type, date] : {std::tuple{1901, 0, "1985-12"}, std::tuple{1902, 4, "2016-01-01"}}) {
        auto datum = std::make_unique<EPSG::Datum>();
        datum->SetCode(code);
        datum->SetName("Datum " + std::to_string(code));
        datum->datum_type = type;
        // The month-only date is expected to be completed to the first day: "1985-12" is compared
        // as 1985:12:01. For datum 1902 the publication date 2016-01-01 is what the header must
        // meet, although the frame epoch is 2010.5.
        datum->publication_date = date;
        datum->frame_reference_epoch = 2010.5;
        // release gives up the test's ownership, since Create takes a raw pointer.
        ASSERT_TRUE(working->GetDatumDAO()->Create(datum.release()));
    }
    // A null message means that no message about the epoch may appear.
    struct Case {
        std::int32_t code;
        int year, month, day;
        const char* message;
    };
    const Case cases[] = {
        {1901, 1985, 12, 1, nullptr},
        {1901, 1985, 12, 2, "EPSG: Field 9 \"Realization epoch\":\n    expected: \"1985:12:01\"\n    found:    \"1985:12:02\""},
        {1902, 2016, 1, 1, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        Domain::Px11Header header;
        Px11::HC_GeodeticDatumDetails record;
        record.CRSNumber = 1;
        record.EPSGDatumCode = test.code;
        record.DatumName = "Datum " + std::to_string(test.code);
        // The optional is dereferenced unchecked, so each case must name a real calendar date.
        record.RealizationEpoch = *App::TryEncodeDate(test.year, test.month, test.day);
        Add(header.HCRecords.HC_GeodeticDatumDetails, record);
        Px11ToEPSGMapper mapper(working.get(), header, nullptr);
        mapper.Map(false);
        // The ellipsoid and prime meridian checks also speak: no such records here.
        const std::vector<std::string> texts = Messages(mapper);
        const bool epochMessage = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("Realization epoch") != std::string::npos;
        });
        EXPECT_EQ(epochMessage, test.message != nullptr);
        if (test.message) {
            // Searches for the complete text, because the step above shows merely that some epoch
            // message exists.
            EXPECT_NE(std::find(texts.begin(), texts.end(), test.message), texts.end());
        }
    }
}

}  // namespace

namespace {

TEST_F(WorkingStoreTest, SkipsARecordWhoseEntityTheStoreRefuses)
{
    // The user code range of the units is used up: a unit without code cannot be stored.
    auto last = std::make_unique<EPSG::UOM>();
    // A unit without a code needs a new one from the user range. With the highest code taken, none
    // is left above it.
    last->SetCode(EPSG::EPSG_DAO::HighestUserCode);
    last->SetName("last user unit");
    ASSERT_TRUE(working->GetUOMDAO()->Create(last.release()));

    Domain::Px11Header header;
    Px11::HC_UnitsofMeasureDefinition unit;
    unit.UnitNumber = 1;
    unit.UnitName = "survey chain";
    unit.QuantityTypeName = "length";
    Add(header.HCRecords.HC_UnitsofMeasureDefinition, unit);
    Px11::HC_EllipsoidDetails ellipsoid;
    ellipsoid.CRSNumber = 1;
    ellipsoid.EllipsoidName = "Local";
    ellipsoid.SemiMajorAxisA = 6378000.0;
    // Points to the unit that is about to be skipped, so the test also covers what a refusal does
    // to later records that refer to it.
    ellipsoid.UnitCode = 1;
    ellipsoid.InverseFlattening1F = 298.0;
    Add(header.HCRecords.HC_EllipsoidDetails, ellipsoid);
    Px11ToEPSGMapper mapper(working.get(), header, nullptr);
    mapper.Map(false);

    // The order matters: units are mapped before ellipsoids, so the refusal comes first and its
    // consequence second.
    const std::vector<std::string> expected{
        "UOM could not be stored in the working database; record skipped",
        // The skipped unit is in no map: the ellipsoid keeps the metre and finds no header unit.
        "EPSG: Field UOM code:\n    expected: \"9001\"\n    found:    \"<not given>\"",
    };
    EXPECT_EQ(Messages(mapper), expected);
    // A refused entity is a finding on its record and does not end the mapping as a general error
    // would.
    EXPECT_FALSE(mapper.HasGeneralErrors());
}

}  // namespace
