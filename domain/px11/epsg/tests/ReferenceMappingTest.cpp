// Header-to-EPSG mapping against the reference store that the set-up builds
// from PROJ's EPSG dataset; skipped when there is none.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/px11/epsg/tests/HeaderFromReference.h"

namespace {

using namespace MapperTest;
using Domain::Px11ToEPSGMapper;

// Sets a working store beside the reference store, which supplies both the header contents and the
// values they are checked against. Most tests build a header that agrees with the reference,
// change one thing, and look for the message that must follow.
class ReferenceMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reference = EPSG::EPSG_DB::OpenReferenceStore();
        // Skipping in SetUp leaves out the test body, but TearDown still runs. At that point
        // neither the folder nor the working store has been set.
        if (!reference || reference->HasError())
            GTEST_SKIP() << "no reference store in the databases folder";
        folder = std::filesystem::temp_directory_path() / ("mapper-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        working = EPSG::EPSG_DB::CreateInMemory(folder.string());
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
    }
    void TearDown() override
    {
        working.reset();
        // The path is still empty when SetUp skipped the test, and then there is nothing to
        // remove.
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // Every record message, one per line, for failure output.
    static std::string Describe(const Px11ToEPSGMapper& mapper)
    {
        std::string text;
        for (const std::string& general : mapper.GetGeneralErrors())
            text += "general: " + general + "\n";
        // Each record contributes its record type and its first error. Further errors on the same
        // record are not shown.
        for (const Domain::PxRecordErrors& errors : mapper.GetRecordErrors())
            text += "record " + std::to_string(errors.recordType) + ": " + errors.errors.front().text + "\n";
        return text;
    }

    static std::vector<std::string> Messages(const Px11ToEPSGMapper& mapper)
    {
        std::vector<std::string> texts;
        for (const Domain::PxRecordErrors& errors : mapper.GetRecordErrors())
            texts.push_back(errors.errors.front().text);
        return texts;
    }

    // The whole text must match, line breaks and indentation included; a part of a message is not
    // enough.
    static bool HasMessage(const Px11ToEPSGMapper& mapper, const std::string& text)
    {
        const std::vector<std::string> texts = Messages(mapper);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Returns the first column of the first row, so besides counts it also serves to read a single
    // code, such as a base CRS. Without a result it gives 0, which is no valid code.
    std::int64_t Count(const std::string& sql) const
    {
        const auto result = working->GetConnection()->Select(sql);
        return result ? result->GetInt(0) : 0;
    }

    std::filesystem::path folder;
    std::unique_ptr<EPSG::EPSG_DB> reference;
    std::unique_ptr<EPSG::EPSG_DB> working;
};

TEST_F(ReferenceMappingTest, MapsED50UTMZone31NWithoutAMessage)
{
    // The header is written from the reference store itself, so any message at all would be a
    // false alarm of the mapper.
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    Px11ToEPSGMapper mapper(working.get(), header, reference.get());
    mapper.Map(false);

    EXPECT_FALSE(mapper.HasGeneralErrors()) << Describe(mapper);
    EXPECT_FALSE(mapper.HasRecordErrors()) << Describe(mapper);
    // Maps the header's own CRS numbers to EPSG codes: number 1 is the projected CRS and number 2
    // the geographic CRS it is based on.
    const std::map<std::int32_t, std::int32_t> expected{{1, 23031}, {2, 4230}};
    EXPECT_EQ(mapper.GetCRSNumberMap(), expected);
    EXPECT_EQ(mapper.GetFirstProjectedCRSCode(), 23031);
    EXPECT_EQ(mapper.GetCheckedVersionsText(), "8.0 to 10.076");

    // The queries from here on follow the stored links: 23031 leads to its base CRS 4230, on to
    // datum 6230 and ellipsoid 7022, and on the other side to conversion 16031 with method 9807
    // and its five values. A broken link would leave the CRS in the store but unusable for a
    // calculation.
    EXPECT_EQ(Count("select base_crs_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 23031"),
              4230);
    EXPECT_EQ(Count("select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 23031"),
              16031);
    EXPECT_EQ(Count("select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 4230"), 6230);
    EXPECT_EQ(Count("select ellipsoid_code from epsg_datum where datum_code = 6230"), 7022);
    EXPECT_EQ(Count("select coord_op_method_code from epsg_coordoperation where coord_op_code = 16031"), 9807);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 16031"), 5);
    const auto source = working->GetConnection()->Select(
        "select information_source, data_source from epsg_coordinatereferencesystem where coord_ref_sys_code = 23031");
    ASSERT_TRUE(source);
    // The two columns record where the row came from: the first names the kind of source, the
    // second the dataset and version stated in the header.
    EXPECT_EQ(source->GetText(0), "Px/11 file header");
    EXPECT_EQ(source->GetText(1), "EPSG 10.076");
    // The mapping transaction is closed and the caches are back on.
    EXPECT_EQ(working->GetTransactionDepth(), 0);
}

TEST_F(ReferenceMappingTest, ReportsADifferingSemiMajorAxisOnItsRecord)
{
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    // One metre more than the reference value of 6378388, the smallest whole-number change, and
    // the only one made to the header.
    header.HCRecords.HC_EllipsoidDetails.front().SemiMajorAxisA = 6378389.0;
    Px11ToEPSGMapper mapper(working.get(), header, reference.get());
    mapper.Map(false);

    const std::vector<Domain::PxRecordErrors> errors = mapper.GetRecordErrors();
    // A fatal check, because the lines below index into the list. It also shows that the wrong
    // axis causes no further messages, for example on the datum or the CRS.
    ASSERT_EQ(errors.size(), 1u) << Describe(mapper);
    EXPECT_EQ(errors[0].recordType, Domain::Px11::HC146);
    // The finding must carry the line number and text of the ellipsoid record, so that it can be
    // traced back to its place in the file.
    EXPECT_EQ(errors[0].lineNumber, header.HCRecords.HC_EllipsoidDetails.front().LineNumber);
    EXPECT_EQ(errors[0].lineText, header.HCRecords.HC_EllipsoidDetails.front().LineText);
    ASSERT_EQ(errors[0].errors.size(), 1u);
    EXPECT_EQ(errors[0].errors[0].level, 1);
    EXPECT_EQ(errors[0].errors[0].text,
              "EPSG: Field 9 \"Semi major axis\":\n    expected: \"6378388\"\n    found:    \"6378389\"");
    // Findings are reported, not undone.
    EXPECT_EQ(mapper.GetCRSNumberMap().size(), 2u);
}

TEST_F(ReferenceMappingTest, ReportsACRSCodeTheReferenceLacks)
{
    HeaderWriter writer(*reference);
    writer.AddCRS(1, 32999, "Nowhere / UTM zone 99", 1);
    // Secures the premise of the test: if a later dataset brought in this code, the failure would
    // show here and not as a puzzling missing message.
    ASSERT_FALSE(reference->GetCoordRefSysDAO()->Exists(32999));
    Px11ToEPSGMapper mapper(working.get(), writer.header, reference.get());
    mapper.Map(false);

    EXPECT_TRUE(HasMessage(mapper, "CRS with EPSG code 32999 not found in reference database")) << Describe(mapper);
    // An unknown code is reported but kept, so records that refer to CRS number 1 still find it.
    EXPECT_EQ(mapper.GetCRSNumberMap().at(1), 32999);
}

// Without a code, a CRS has to be recognised by its name and type. The type decides between
// entries of the same name: "WGS 84" is 4326 with type 2 and 4979 with type 3.
TEST_F(ReferenceMappingTest, IdentifiesACRSGivenWithoutCode)
{
    struct Case {
        std::string name;
        std::int32_t typeCode;
        std::int32_t code;
        bool nameMessage;
    };
    const Case cases[] = {
        {"WGS 84", 2, 4326, false},
        {"WGS 84", 3, 4979, false},
        {"WGS84", 2, 4326, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name + " type " + std::to_string(test.typeCode));
        // Each case gets a fresh store, so that a CRS or ellipsoid stored by one case cannot help
        // the next.
        auto store = EPSG::EPSG_DB::CreateInMemory(folder.string());
        HeaderWriter writer(*reference);
        writer.AddUnits();
        writer.AddCRS(1, App::UnsetIntegerValue, test.name, test.typeCode);
        // The ellipsoid has no code either, only its name and figures. It is expected to end up as
        // 7030, the ellipsoid of the identified CRS.
        writer.AddEllipsoid(1, App::UnsetIntegerValue, "WGS 84", 6378137.0, 298.257223563);
        Px11ToEPSGMapper mapper(store.get(), writer.header, reference.get());
        mapper.Map(false);

        EXPECT_EQ(mapper.GetCRSNumberMap().at(1), test.code) << Describe(mapper);
        EXPECT_EQ(HasMessage(mapper, "EPSG: Field 8 \"CRS Name\":\n    expected: \"WGS 84\"\n    found:    \"WGS84\""),
                  test.nameMessage)
            << Describe(mapper);
        // The ellipsoid given without code takes the identified one's code.
        const auto ellipsoid = store->GetConnection()->Select("select count(*) from epsg_ellipsoid where ellipsoid_code = 7030");
        ASSERT_TRUE(ellipsoid);
        EXPECT_EQ(ellipsoid->GetInt(0), 1);
    }
}

// The method record announces three parameters and the header supplies four. The surplus one must
// be refused on its own line, while the first three are still stored.
TEST_F(ReferenceMappingTest, RefusesTransformationParametersBeyondTheMethodsCount)
{
    HeaderWriter writer(*reference);
    writer.AddUnits();
    Px11::HC_CoordinateTransformationImplicitIdentification transformation;
    transformation.CoordinateTransformationNumber = 1;
    transformation.EPSGCoordinateOperationCode = 1133;
    transformation.TransformationName = reference->GetCoordOpDAO()->Get(1133)->GetName();
    transformation.VersionOfEPSGCompliantDatabaseReferenced = Version;
    writer.Add(writer.header.HCRecords.HC_CoordinateTransformationImplicitIdentification, transformation);
    Px11::HC_CoordinateTransformationMethodDetails method;
    method.CoordinateTransformationNumber = 1;
    method.CoordinateOperationMethodCode = 9603;
    // The message expected below quotes the method with its code and this name.
    method.CoordinateOperationMethodName = "Geocentric translations (geog2D domain)";
    method.OperationReversibleFlag = 1;
    method.NumberOfParameters = 3;
    writer.Add(writer.header.HCRecords.HC_CoordinateTransformationMethodDetails, method);
    const std::int32_t codes[] = {8605, 8606, 8607, 8608};
    for (const std::int32_t code : codes) {
        Px11::HC_TransformationParameterDetails parameter;
        // The names are made up and the last code is not among the announced three, so other
        // messages may appear as well. The test therefore looks for one text instead of comparing
        // the full list.
        parameter.ParameterName = "parameter " + std::to_string(code);
        parameter.CoordinateTransformationNumber = 1;
        parameter.CoordinateOperationParameterCode = code;
        parameter.ParameterValue = Px11::Variant::FromValue(-87.0, Px11::FloatType);
        // Translates EPSG code 9001 into the unit number that AddUnits gave the metre in this
        // header, since records refer to units by number.
        parameter.UnitCode = UnitNumbers.at(9001);
        parameter.OperationParameterSignReversal = 1;
        writer.Add(writer.header.HCRecords.HC_TransformationParameterDetails, parameter);
    }
    Px11ToEPSGMapper mapper(working.get(), writer.header, reference.get());
    mapper.Map(false);

    const std::string tooMany = "too many transformation parameters for method 9603 Geocentric translations (geog2D domain)";
    ASSERT_TRUE(HasMessage(mapper, tooMany)) << Describe(mapper);
    const std::vector<Domain::PxRecordErrors> errors = mapper.GetRecordErrors();
    // The search cannot miss, because the fatal check above has already found the text; the
    // iterator can be used without a test for the end.
    const auto found = std::find_if(errors.begin(), errors.end(),
                                    [&](const Domain::PxRecordErrors& e) { return e.errors.front().text == tooMany; });
    // back() is the fourth parameter, 8608: the count is exceeded there and not at the method
    // record.
    EXPECT_EQ(found->lineNumber, writer.header.HCRecords.HC_TransformationParameterDetails.back().LineNumber);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperationparamvalue where coord_op_code = 1133"), 3);
}

TEST_F(ReferenceMappingTest, ReportsProjectionValuesWithoutMethod)
{
    HeaderWriter writer(*reference);
    writer.AddUnits();
    Px11::HC_ProjectionParameterDetails parameter;
    parameter.ParameterName = "Latitude of natural origin";
    // CRS number 1 has no projection method record, nor even a CRS record, so the value cannot be
    // attached to anything. The mapper must say so and carry on instead of dropping it silently.
    parameter.CRSNumber = 1;
    parameter.EPSGCoordinateOperationParameterCode = 8801;
    parameter.ParameterValue = Px11::Variant::FromValue(0.0, Px11::FloatType);
    parameter.UnitCode = UnitNumbers.at(9102);
    writer.Add(writer.header.HCRecords.HC_ProjectionParameterDetails, parameter);
    Px11ToEPSGMapper mapper(working.get(), writer.header, reference.get());
    mapper.Map(false);

    EXPECT_TRUE(HasMessage(mapper, "unable to find projection method for CRSREF 1")) << Describe(mapper);
}

TEST_F(ReferenceMappingTest, ReportsAParameterForeignToItsMethod)
{
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    // Refers to an element of the header's own list, so the two assignments below change the
    // header that is mapped. Code and name are replaced together: the new pair fits in itself, and
    // what remains wrong is its use with method 9807.
    Px11::HC_ProjectionParameterDetails& parameter = header.HCRecords.HC_ProjectionParameterDetails.back();
    parameter.EPSGCoordinateOperationParameterCode = 8823;
    parameter.ParameterName = "Latitude of 1st standard parallel";
    Px11ToEPSGMapper mapper(working.get(), header, reference.get());
    mapper.Map(false);

    EXPECT_TRUE(HasMessage(mapper, "Parameter Code 8823 does not belong to method 9807 \"Transverse Mercator\""))
        << Describe(mapper);
}

TEST_F(ReferenceMappingTest, ReportsADatumWhoseEllipsoidIsNotGiven)
{
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    // Both changes are needed. With its code, the datum could be looked up in the reference
    // together with its ellipsoid; without code and without an ellipsoid record, there is no
    // source left for it.
    header.HCRecords.HC_EllipsoidDetails.clear();
    header.HCRecords.HC_GeodeticDatumDetails.front().EPSGDatumCode = App::UnsetIntegerValue;
    Px11ToEPSGMapper mapper(working.get(), header, reference.get());
    mapper.Map(false);

    EXPECT_TRUE(HasMessage(mapper, "code not given for Ellipsoid")) << Describe(mapper);
}

// A name is compared with the one that was valid in the dataset version the file states. "Grand
// Cayman 1959" passes for 8.0 and 8.1, but from 8.2 the expected name is "GCGD59".
TEST_F(ReferenceMappingTest, JudgesANameByTheFilesDatasetVersion)
{
    struct Case {
        std::string version;
        bool message;
    };
    const std::string message =
        "EPSG: Field 8 \"CRS Name\":\n    expected: \"GCGD59\"\n    found:    \"Grand Cayman 1959\"";
    for (const Case& test : {Case{"8.1", false}, Case{"8.0", false}, Case{"8.2", true}}) {
        SCOPED_TRACE(test.version);
        // With a shared store, the CRS stored by the first version would already be there for the
        // next one.
        auto store = EPSG::EPSG_DB::CreateInMemory(folder.string());
        HeaderWriter writer(*reference);
        writer.AddCRS(1, 4723, "Grand Cayman 1959", 2, test.version);
        Px11ToEPSGMapper mapper(store.get(), writer.header, reference.get());
        mapper.Map(false);
        EXPECT_EQ(HasMessage(mapper, message), test.message) << Describe(mapper);
    }
}

TEST_F(ReferenceMappingTest, AcceptsAHistoricNumberWrittenAnotherWay)
{
    // The history writes factor C of unit 1030 as "3.1556925445e+16" (8.7) and "1.0" (8.8).
    struct Case {
        std::string version;
        double factorC;
    };
    // Each version is paired with the factor its history holds. The header supplies a double, so
    // the comparison has to be by value: "3.1556925445e+16" and 3.1556925445E16 are the same
    // number in different spelling.
    for (const Case& test : {Case{"8.7", 3.1556925445E16}, Case{"8.8", 1.0}}) {
        SCOPED_TRACE(test.version);
        auto store = EPSG::EPSG_DB::CreateInMemory(folder.string());
        HeaderWriter writer(*reference);
        for (const std::int32_t code : {1030, 1036}) {
            Px11::HC_UnitsofMeasureDefinition unit;
            // Unit 1030 becomes number 1 and unit 1036 number 2. Both name number 2 as their base,
            // so 1036 is its own base unit with factor 1.
            unit.UnitNumber = code == 1030 ? 1 : 2;
            unit.UnitName = reference->GetUOMDAO()->Get(code)->GetName();
            unit.QuantityTypeName = "scale";
            unit.FormatReference = Px11::FloatType;
            unit.BaseUnitNumber = 2;
            unit.ConversionFactorB = 1.0;
            // The historic factor applies to 1030 alone; the base unit keeps 1.0 in both cases.
            unit.ConversionFactorC = code == 1030 ? test.factorC : 1.0;
            unit.EPSGUnitCode = code;
            unit.SourceDescription = "EPSG";
            unit.SourceVersionDetails = test.version;
            writer.Add(writer.header.HCRecords.HC_UnitsofMeasureDefinition, unit);
        }
        // The base unit first, so that 1030 finds it.
        std::swap(writer.header.HCRecords.HC_UnitsofMeasureDefinition[0],
                  writer.header.HCRecords.HC_UnitsofMeasureDefinition[1]);
        Px11ToEPSGMapper mapper(store.get(), writer.header, reference.get());
        mapper.Map(false);
        // No record may have a message, so the base unit has to pass for both versions too.
        EXPECT_FALSE(mapper.HasRecordErrors()) << Describe(mapper);
    }
}

// Three mappers work in turn on the same store: the first without the flag, the second with it,
// and the third with it again after the conversion exists.
TEST_F(ReferenceMappingTest, CreatesTheMissingGeographic3DTo2DConversionOnce)
{
    HeaderWriter writer(*reference);
    writer.AddCRS(1, 4979, 3);
    writer.AddCRS(2, 4326, 2);
    {
        // With false the gap between the 3D and the 2D CRS is left open. This run also puts both
        // CRSs into the store, so the next one starts from existing rows.
        Px11ToEPSGMapper mapper(working.get(), writer.header, reference.get());
        mapper.Map(false);
        EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_method_code = 9659"), 0);
    }
    Px11ToEPSGMapper mapper(working.get(), writer.header, reference.get());
    mapper.Map(true);
    // The query fixes the direction too, from 4979 to 4326, and not just the method.
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_method_code = 9659 and "
                    "source_crs_code = 4979 and target_crs_code = 4326 and coord_op_type = 'conversion'"),
              1);
    const auto name = working->GetConnection()->Select(
        "select coord_op_name from epsg_coordoperation where coord_op_method_code = 9659");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetText(0), "WGS 84 (3D) to WGS 84 (2D)");
    // The note quotes the name under which the conversion was stored. The two CRSs share the name
    // "WGS 84", so the dimension is added to tell them apart.
    const std::vector<std::string> expectedNotes{
        "Missing transformation \"WGS 84 (3D) to WGS 84 (2D)\" was automatically created"};
    EXPECT_EQ(mapper.GetCreationNotes(), expectedNotes);

    // The conversion is now found in the store, so nothing is created and nothing noted. Without
    // that check, each new mapping would add another copy.
    Px11ToEPSGMapper again(working.get(), writer.header, reference.get());
    again.Map(true);
    EXPECT_EQ(Count("select count(*) from epsg_coordoperation where coord_op_method_code = 9659"), 1);
    EXPECT_TRUE(again.GetCreationNotes().empty());
}

TEST_F(ReferenceMappingTest, LeavesOutNameComparisonsWhenAsked)
{
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    // Two differences on the same record: a name, which is to be ignored, and a flattening of 298
    // instead of 297, which is not.
    header.HCRecords.HC_EllipsoidDetails.front().EllipsoidName = "Hayford";
    header.HCRecords.HC_EllipsoidDetails.front().InverseFlattening1F = 298.0;
    Px11ToEPSGMapper mapper(working.get(), header, reference.get());
    // Has to come before Map, since the comparisons are made there.
    mapper.DisableReferenceCheck();
    mapper.Map(false);

    // Comparing the full list proves both halves at once: the numeric finding stays and the name
    // finding is gone.
    const std::vector<std::string> expected{
        "EPSG: Field 12 \"Inverse flattening\":\n    expected: \"297\"\n    found:    \"298\""};
    EXPECT_EQ(Messages(mapper), expected);
}

TEST_F(ReferenceMappingTest, RollsBackAndReportsWhenTheStoreFails)
{
    // A working store file that can be read but not written: the populator's
    // rewrite of the method usages fails with the engine's refusal.
    const std::string path = (folder / "working.gpf").string();
    {
        // Opening the store for writing first creates a valid file. The block closes it again
        // before the same path is opened read-only.
        auto store = EPSG::EPSG_DB::OpenWorking(path, folder.string(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    }
    auto readOnly = EPSG::EPSG_DB::OpenWorking(path, folder.string(), true);
    ASSERT_FALSE(readOnly->HasError()) << readOnly->GetErrorText();
    Domain::Px11Header header = HeaderWriter::ED50UTMZone31N(*reference);
    Px11ToEPSGMapper mapper(readOnly.get(), header, reference.get());
    mapper.Map(false);

    ASSERT_TRUE(mapper.HasGeneralErrors()) << Describe(mapper);
    // rfind with position 0 tests for a prefix, so the rest of the message, which may vary, is
    // left open.
    EXPECT_EQ(mapper.GetGeneralErrors().front().rfind("Mapping onto the working store failed", 0), 0u);
    // After a failure the mapper must not hand out codes gathered before it, because the rows they
    // stand for were rolled back.
    EXPECT_TRUE(mapper.GetCRSNumberMap().empty());
    EXPECT_EQ(mapper.GetFirstProjectedCRSCode(), 0);
    // Depth 0 shows that the failed mapping left no transaction open on the store.
    EXPECT_EQ(readOnly->GetTransactionDepth(), 0);
    EXPECT_FALSE(readOnly->GetCoordRefSysDAO()->Exists(23031));
}

}  // namespace
