/*
 * Checks a hand-linked tree of EPSG records: a projected CRS with its coordinate system, base CRS,
 * datum and projection. The fixture joins the records by raw pointers, so a test that changes one
 * record, such as the unit of the first axis, sees the change through every record that points to
 * it. The tests read the tree through descriptions, integrity checks, filters and the summaries
 * and parameter sets built from the operation. Values meet their parameters by code, while the
 * method's parameter list sets the order of the output. GoogleTest builds a new fixture for each
 * test, so edits to the tree don't reach the next one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/tests/UnitFixtures.h"
#include "app/DomainRecords.h"

using namespace Domain::EPSG;
using TestSupport::MakeUnit;

namespace {

// A UTM zone 31N tree on WGS 84, built by hand as the store would resolve it.
class RecordGraph : public ::testing::Test {
protected:
    // Members are filled from the leaves up: units and names first, then the axes, ellipsoid and
    // datum that point to them, and the projected CRS last. The setters receive addresses of
    // fixture members, which stay put for the whole test.
    void SetUp() override {
        // The last two arguments are the numerator and denominator of the factor to the base unit:
        // the US survey foot is 12 / 39.37 metres and the arc-second pi / 648000 radians. The
        // degree minute second hemisphere unit has 0 and 0, because its conversion doesn't use
        // stored factors.
        metre = MakeUnit(9001, "metre", 0, 9001, 1, 1);
        foot = MakeUnit(9003, "US survey foot", 0, 9001, 12, 39.37);
        degree = MakeUnit(9102, "degree", 1, 9101, 3.14159265358979, 180);
        dmsh = MakeUnit(9108, "degree minute second hemisphere", 1, 9102, 0, 0);
        unity = MakeUnit(9201, "unity", 2, 9201, 1, 1);
        arcSecond = MakeUnit(9104, "arc-second", 1, 9101, 3.14159265358979, 648000);
        ppm = MakeUnit(9202, "parts per million", 2, 9201, 1, 1000000);

        easting.coord_axis_name_code = 9906;
        easting.coord_axis_name = "Easting";
        northing.coord_axis_name_code = 9907;
        northing.coord_axis_name = "Northing";
        // The axis comes back by value and is stored in the member before its address goes to the
        // coordinate system below. Passing the address of the helper's own local would leave a
        // dangling pointer.
        axisE = Axis(1, &easting, "east", "E", &metre);
        axisN = Axis(2, &northing, "north", "N", &metre);
        cartesian.coord_sys_code = 4400;
        cartesian.coord_sys_name = "Cartesian 2D CS";
        cartesian.coord_sys_type = 0;
        cartesian.dimension = 2;
        cartesian.SetAxis(1, &axisE);
        cartesian.SetAxis(2, &axisN);

        ellipsoid.ellipsoid_code = 7030;
        ellipsoid.ellipsoid_name = "WGS 84";
        ellipsoid.semi_major_axis = 6378137.0;
        ellipsoid.inv_flattening = 298.257223563;
        ellipsoid.SetUOM(&metre);
        greenwich.prime_meridian_code = 8901;
        greenwich.prime_meridian_name = "Greenwich";
        greenwich.uom_code = 9102;
        greenwich.SetUOM(&degree);
        datum.datum_code = 6326;
        datum.datum_name = "World Geodetic System 1984";
        datum.SetEllipsoid(&ellipsoid);
        datum.SetPrimeMeridian(&greenwich);

        geographic.coord_ref_sys_code = 4326;
        geographic.coord_ref_sys_name = "WGS 84";
        geographic.coord_ref_sys_kind = 3;
        geographic.SetDatum(&datum);

        const std::pair<int, const char*> parameters[] = {
            {8801, "Latitude of natural origin"}, {8802, "Longitude of natural origin"},
            {8805, "Scale factor at natural origin"}, {8806, "False easting"},
            {8807, "False northing"}};
        // Fills tmParameters in ascending code order, and the tests rely on the positions: index 0
        // is 8801, 1 is 8802, 2 is 8805, 3 is 8806 and 4 is 8807.
        for (const auto& [code, name] : parameters) {
            auto parameter = std::make_unique<CoordOpParm>();
            parameter->parameter_code = code;
            parameter->parameter_name = name;
            // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
            tmParameters.push_back(parameter.get());
            owned.push_back(std::move(parameter));
        }
        transverseMercator.coord_op_method_code = 9807;
        transverseMercator.coord_op_method_name = "Transverse Mercator";
        transverseMercator.reverse_op = true;
        transverseMercator.SetParameters(tmParameters);

        // Stored in another order than the method's: pairing must go by code.
        utmValues = {Value(8807, 0.0, &metre), Value(8806, 500000.0, &metre),
                     Value(8805, 0.9996, &unity), Value(8802, 3.0, &dmsh), Value(8801, 0.0, &dmsh)};
        utm.coord_op_code = 16031;
        utm.coord_op_name = "UTM zone 31N";
        utm.coord_op_method_code = 9807;
        utm.SetMethod(&transverseMercator);
        utm.SetParameterValues(utmValues);

        projected.coord_ref_sys_code = 32631;
        projected.coord_ref_sys_name = "WGS 84 / UTM zone 31N";
        // Kind 6 is the one described as "projected". The base CRS above has kind 3, for which the
        // projection summary stays empty.
        projected.coord_ref_sys_kind = 6;
        projected.SetCoordSys(&cartesian);
        projected.SetBaseCRS(&geographic);
        projected.SetProjection(&utm);
    }

    // Links the given name and unit without owning them, so both must outlive the axis. The code
    // is made up from the order: the first axis gets 1001, the second 1002.
    static CoordAxis Axis(int order, CoordAxisName* name, const char* orientation,
                          const char* abbreviation, UOM* unit) {
        CoordAxis axis;
        axis.coord_axis_code = 1000 + order;
        axis.coord_axis_order = order;
        axis.coord_axis_orientation = orientation;
        axis.coord_axis_abbreviation = abbreviation;
        axis.SetAxisName(name);
        axis.SetUOM(unit);
        return axis;
    }

    // Creates a value record that lives as long as the fixture, so a test can pass the returned
    // pointer straight into a value list. A null unit gives uom_code 0 and no unit link, which is
    // how the Helmert test gets an unresolved unit.
    CoordOpParmVal* Value(int parameterCode, double value, UOM* unit) {
        auto record = std::make_unique<CoordOpParmVal>();
        record->parameter_code = parameterCode;
        record->parameter_value = value;
        record->uom_code = unit ? unit->uom_code : 0;
        record->SetUOM(unit);
        CoordOpParmVal* raw = record.get();
        owned.push_back(std::move(record));
        return raw;
    }

    // Creates a parameter outside the method's usual five, named after its code: 8800 becomes
    // "p8800". The fixture owns it, as with Value.
    CoordOpParm* Parameter(int code) {
        auto parameter = std::make_unique<CoordOpParm>();
        parameter->parameter_code = code;
        parameter->parameter_name = "p" + std::to_string(code);
        CoordOpParm* raw = parameter.get();
        owned.push_back(std::move(parameter));
        return raw;
    }

    // Owns the parameters and values that the other members refer to by raw pointer. It is
    // declared first, so it is destroyed last, and those records outlive the methods and
    // operations pointing at them.
    std::vector<std::unique_ptr<Entity>> owned;
    UOM metre, foot, degree, dmsh, unity, arcSecond, ppm;
    CoordAxisName easting, northing;
    CoordAxis axisE, axisN;
    CoordSys cartesian;
    Ellipsoid ellipsoid;
    PrimeMeridian greenwich;
    Datum datum;
    CoordRefSys geographic;
    std::vector<CoordOpParm*> tmParameters;
    CoordOpMethod transverseMercator;
    std::vector<CoordOpParmVal*> utmValues;
    CoordOp utm;
    CoordRefSys projected;
};

}  // namespace

// The line holds the depth, entity and property, then abbreviation, name, orientation and unit
// joined by spaces. The north and longitude tests also have to work on an axis that has only a
// name linked.
TEST_F(RecordGraph, AxisDescribesItselfInOneLine) {
    DescriptionLines lines;
    axisE.Describe(lines, 3);
    EXPECT_EQ(lines, DescriptionLines{"3,Coordinate Axis,description,E Easting east metre"});
    EXPECT_TRUE(axisN.IsNorthAxis());
    EXPECT_FALSE(axisE.IsNorthAxis());
    CoordAxisName longitude;
    longitude.coord_axis_name = "Geodetic longitude";
    CoordAxis lonAxis;
    lonAxis.SetAxisName(&longitude);
    EXPECT_TRUE(lonAxis.IsLongitudeAxis());
    // Renaming the shared name record is enough to change what the axis answers, since the axis
    // only points to it. A latitude name must not count as a north axis.
    longitude.coord_axis_name = "Geodetic latitude";
    EXPECT_FALSE(lonAxis.IsNorthAxis());
}

// The name belongs to the linked record, so renaming through the axis changes that record for all
// its users. With no record linked the new name is dropped and GetName returns an empty string.
TEST_F(RecordGraph, AxisNameIsSharedAndRenamedThroughTheAxis) {
    axisE.SetName("Eastings");
    EXPECT_EQ(easting.coord_axis_name, "Eastings");
    CoordAxis loose;
    loose.SetName("ignored");
    EXPECT_EQ(loose.GetName(), "");
    loose.CheckIntegrity();
    // The extra parentheses keep the comma inside the braces from being read by the preprocessor
    // as another macro argument.
    EXPECT_EQ(loose.GetIntegrityMessages(),
              (StringList{"coordinate axis name is missing", "uom is missing"}));
}

// A null pointer empties an axis slot. The system has dimension 2, so the missing second axis is
// reported while the unused third slot is not.
TEST_F(RecordGraph, CoordinateSystemReportsMissingAxesUpToItsDimension) {
    cartesian.SetAxis(2, nullptr);
    cartesian.CheckIntegrity();
    EXPECT_EQ(cartesian.GetIntegrityMessages(), StringList{"axis 2 is missing"});
    CoordSys threeD;
    threeD.dimension = 3;
    threeD.SetAxis(1, &axisE);
    threeD.SetAxis(2, &axisN);
    // The same axis record fills slots 1 and 3, which works because a system only points to its
    // axes.
    threeD.SetAxis(3, &axisE);
    DescriptionLines lines;
    threeD.Describe(lines, 0);
    // Three lines of its own (code, type, dimension) plus one for each of the three axes make 6.
    // ASSERT ends the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "0,Coordinate System,code,0");
    // The type was never set on this system, so a new one already describes itself as cartesian.
    EXPECT_EQ(lines[1], "0,Coordinate System,type,cartesian");
    EXPECT_EQ(lines[2], "0,Coordinate System,dimension,3");
    EXPECT_EQ(lines[4], "1,Coordinate Axis,description,N Northing north metre");
}

TEST_F(RecordGraph, ProjectedCRSDescribesItsTreeInOrder) {
    DescriptionLines lines;
    projected.Describe(lines, 0);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "0,Coordinate Reference System,code,32631");
    EXPECT_EQ(lines[1], "0,Coordinate Reference System,name,WGS 84 / UTM zone 31N");
    EXPECT_EQ(lines[2], "0,Coordinate Reference System,type,projected");
    EXPECT_EQ(lines[3], "1,Coordinate System,code,4400");
    EXPECT_EQ(lines[8], "0,Coordinate Reference System,base geographic CRS,WGS 84");
    EXPECT_EQ(lines[9], "1,Coordinate Operation,code,16031");
    // The parameter lines close the output, so the last five are taken from the end; the size
    // check above guarantees that many. They must come in the method's order, 8801 to 8807,
    // although the values are stored in reverse.
    const DescriptionLines parameterLines(lines.end() - 5, lines.end());
    EXPECT_EQ(parameterLines,
              (DescriptionLines{
                  "1,Coordinate Operation,parameter,8801 Latitude of natural origin 0.00000000 "
                  "degree minute second hemisphere",
                  "1,Coordinate Operation,parameter,8802 Longitude of natural origin 3.00000000 "
                  "degree minute second hemisphere",
                  "1,Coordinate Operation,parameter,8805 Scale factor at natural origin 0.9996 unity",
                  "1,Coordinate Operation,parameter,8806 False easting 500000.0 metre",
                  "1,Coordinate Operation,parameter,8807 False northing 0.0 metre"}));
}

// The method's list decides what is described: five values are present, but only the two whose
// parameters remain in the method give a line.
TEST_F(RecordGraph, ValuesWithoutAMethodParameterAreNotDescribed) {
    transverseMercator.SetParameters({tmParameters[0], tmParameters[1]});
    DescriptionLines lines;
    utm.Describe(lines, 0);
    int parameterLines = 0;
    for (const std::string& line : lines) {
        // The commas on both sides match the property field itself, not the word inside a name.
        if (line.find(",parameter,") != std::string::npos) ++parameterLines;
    }
    EXPECT_EQ(parameterLines, 2);
}

// The projected CRS reads its unit through the coordinate system's first axis at the time of the
// call. After the switch to the US survey foot the factor is 12 / 39.37, about 0.3048006 metres.
TEST_F(RecordGraph, LinearUnitFollowsTheFirstAxis) {
    EXPECT_EQ(projected.GetLinearUnitFactor(), 1.0);
    axisE.SetUOM(&foot);
    EXPECT_NEAR(projected.GetLinearUnitFactor(), 12.0 / 39.37, 1e-15);
    EXPECT_EQ(projected.GetLinearUnitCode(), 9003);
    EXPECT_EQ(projected.GetLinearUnitName(), "US survey foot");
    // The geographic CRS now shares the very system whose first axis is in feet, yet it must still
    // report metre with factor 1: the axis unit counts for the projected CRS only.
    geographic.SetCoordSys(&cartesian);
    EXPECT_EQ(geographic.GetLinearUnitFactor(), 1.0);
    EXPECT_EQ(geographic.GetLinearUnitCode(), 9001);
    EXPECT_EQ(geographic.GetLinearUnitName(), "metre");
}

// With no datum of its own, the projected CRS takes the one from its base CRS. Once the base is
// removed its own datum is used, and the missing base is the only thing the check reports.
TEST_F(RecordGraph, GeodeticDatumComesFromTheBaseCRS) {
    EXPECT_EQ(projected.GetGeodeticDatum(), &datum);
    EXPECT_EQ(projected.GetBaseGeographicCRS(), &geographic);
    EXPECT_EQ(geographic.GetBaseGeographicCRS(), nullptr);
    Datum own;
    projected.SetDatum(&own);
    projected.SetBaseCRS(nullptr);
    EXPECT_EQ(projected.GetGeodeticDatum(), &own);
    projected.CheckIntegrity();
    EXPECT_EQ(projected.GetIntegrityMessages(), StringList{"base geographic CRS is missing"});
}

// Kind 0 is a compound CRS. It is asked for its horizontal and vertical parts and for nothing
// else, such as a coordinate system or a datum.
TEST_F(RecordGraph, CompoundCRSNeedsBothParts) {
    CoordRefSys compound;
    compound.coord_ref_sys_kind = 0;
    compound.CheckIntegrity();
    EXPECT_EQ(compound.GetIntegrityMessages(),
              (StringList{"horizontal CRS is missing", "vertical CRS is missing"}));
    // Drops the two messages of the first check, so that the last expectation sees only the result
    // of the second.
    compound.ResetIntegrity();
    CoordRefSys vertical;
    vertical.coord_ref_sys_kind = 7;
    compound.SetHorizontalCRS(&projected);
    compound.SetVerticalCRS(&vertical);
    compound.CheckIntegrity();
    EXPECT_FALSE(compound.HasIntegrityMessages());
}

// Each row lists the filters that must accept a kind, and the loop also proves that the rest of 0
// to 7 refuse it. Filter 0 accepts each kind in the table, even the unknown -1, while filter 7
// accepts none. Filters overlap: 4 takes kinds 3, 4 and 6, and 3 takes kinds 3 and 6.
TEST_F(RecordGraph, KindFilters) {
    struct Case {
        int kind;
        std::vector<unsigned> matching;
    };
    const Case cases[] = {{4, {0, 1, 4}}, {3, {0, 1, 3, 4}}, {6, {0, 2, 3, 4}},
                          {7, {0, 5}},    {1, {0, 6}},       {-1, {0}}};
    for (const Case& c : cases) {
        CoordRefSys crs;
        crs.coord_ref_sys_kind = c.kind;
        for (unsigned filter = 0; filter <= 7; ++filter) {
            const bool expected =
                std::find(c.matching.begin(), c.matching.end(), filter) != c.matching.end();
            // The kind and filter are added to the failure text, since one line makes all 48
            // checks.
            EXPECT_EQ(crs.MatchesKindFilter(filter), expected) << c.kind << " " << filter;
        }
    }
}

// Text outside the vocabulary sets the kind to -1 but is returned unchanged, so a load and save
// does not lose it. Known text is matched without regard to case and comes back in lower case,
// replacing any unknown text kept before.
TEST_F(RecordGraph, UnknownKindTextIsKeptForSaving) {
    CoordRefSys crs;
    crs.SetKindText("derived projected");
    EXPECT_EQ(crs.coord_ref_sys_kind, -1);
    EXPECT_EQ(crs.GetKindText(), "derived projected");
    EXPECT_FALSE(crs.IsProjected());
    crs.SetKindText("Projected");
    EXPECT_EQ(crs.GetKindText(), "projected");
    CoordOp operation;
    operation.SetTypeText("point motion operation");
    EXPECT_EQ(operation.GetTypeText(), "point motion operation");
    CoordSys system;
    system.SetTypeText("Cartesian");
    EXPECT_EQ(system.GetTypeText(), "cartesian");
}

// Gathers the whole tree into one flat value. Parameters follow the method's order, so index 1 is
// 8802 and index 3 is 8806 whatever the order of the stored values.
TEST_F(RecordGraph, ProjectionSummaryOfAProjectedCRS) {
    const Domain::ProjectionSummary summary = projected.GetProjectionSummary();
    EXPECT_EQ(summary.crs.code, 32631);
    EXPECT_EQ(summary.geographicCRS.name, "WGS 84");
    EXPECT_EQ(summary.datum.code, 6326);
    EXPECT_EQ(summary.ellipsoid.ellipsoid.code, 7030);
    EXPECT_EQ(summary.ellipsoid.semiMajorAxis, 6378137.0);
    EXPECT_EQ(summary.ellipsoid.inverseFlattening, 298.257223563);
    EXPECT_EQ(summary.primeMeridian.primeMeridian.name, "Greenwich");
    EXPECT_EQ(summary.primeMeridian.longitude, 0.0);
    EXPECT_EQ(summary.projection.name, "UTM zone 31N");
    EXPECT_EQ(summary.method.code, 9807);
    ASSERT_EQ(summary.parameters.size(), 5u);
    EXPECT_EQ(summary.parameters[1].parameter.code, 8802);
    EXPECT_EQ(summary.parameters[1].value, "3.00000000");
    EXPECT_EQ(summary.parameters[3].value, "500000.0");
    EXPECT_EQ(summary.linearUnitFactor, 1.0);
    // The test never asks for the ellipsoid's constants itself, yet they must be ready once the
    // summary has been made.
    EXPECT_TRUE(ellipsoid.AreConstantsComputed());
    // Shown with their units: the axis, a length, and an angle of a text unit in its
    // own form (decimal degrees under a DMSH label told nobody 10 30 N).
    EXPECT_EQ(summary.ellipsoid.unitName, "metre");
    EXPECT_EQ(summary.ellipsoid.SemiMajorAxisText(), "6378137.000 metre");
    EXPECT_EQ(summary.parameters[3].DisplayText(), "500000.0 metre");
    EXPECT_EQ(summary.parameters[2].DisplayText(), "0.9996 unity");
    // The decimal text in value and the angle text stand side by side: 3.0 is "3.00000000" in one
    // and 3 degrees 0 minutes east in the other. DisplayText prefers the angle text when there is
    // one.
    EXPECT_EQ(summary.parameters[1].angleText, "003 00 0.00000 E");
    EXPECT_EQ(summary.parameters[1].DisplayText(), "003 00 0.00000 E degree minute second hemisphere");

    // A CRS that is not projected gives an empty summary, with code 0 and a neutral unit factor of
    // 1 rather than 0.
    const Domain::ProjectionSummary none = geographic.GetProjectionSummary();
    EXPECT_EQ(none.crs.code, 0);
    EXPECT_TRUE(none.parameters.empty());
    EXPECT_EQ(none.linearUnitFactor, 1.0);
}

// A user CRS whose origin was typed 10 30 N and 61 30 W on a Clarke's foot ellipsoid:
// the angles come back in that form, the axis in its unit; a packed sexagesimal
// value stays as stored, named.
TEST_F(RecordGraph, SummaryShowsEveryValueInItsOwnUnit) {
    UOM clarkesFoot = MakeUnit(9005, "Clarke's foot", 0, 9001, 0.3047972654, 1);
    UOM packed = MakeUnit(9110, "sexagesimal DMS", 1, 9102, 0, 0);
    ellipsoid.semi_major_axis = 20926348.0;
    ellipsoid.inv_flattening = 294.260676369;
    ellipsoid.SetUOM(&clarkesFoot);
    // In the packed unit -61.2 means 61 degrees 20 minutes, not 61.2 degrees. The value is
    // therefore shown as the stored number with its unit name, and angleText stays empty. The 10.5
    // in the text unit is decimal degrees and becomes 10 30 N.
    utmValues = {Value(8801, 10.5, &dmsh), Value(8802, -61.2, &packed), Value(8805, 1.0, &unity),
                 Value(8806, 283800.0, &clarkesFoot), Value(8807, 214500.0, &metre)};
    utm.SetParameterValues(utmValues);
    Domain::ProjectionSummary summary = projected.GetProjectionSummary();
    EXPECT_EQ(summary.ellipsoid.SemiMajorAxisText(), "20926348.000 Clarke's foot");
    ASSERT_EQ(summary.parameters.size(), 5u);
    EXPECT_EQ(summary.parameters[0].DisplayText(), "10 30 0.00000 N degree minute second hemisphere");
    EXPECT_TRUE(summary.parameters[1].angleText.empty());
    EXPECT_EQ(summary.parameters[1].DisplayText(), "-61.20000000 sexagesimal DMS");
    EXPECT_EQ(summary.parameters[3].DisplayText(), "283800.0 Clarke's foot");
    EXPECT_EQ(summary.parameters[4].DisplayText(), "214500.0 metre");
    // Only the longitude is replaced; the former record stays in owned until the fixture ends. The
    // summary returned earlier is a value of its own, so it has to be requested again to show the
    // change.
    utmValues[1] = Value(8802, -61.5, &dmsh);
    utm.SetParameterValues(utmValues);
    summary = projected.GetProjectionSummary();
    // The sign turns into the hemisphere letter: -61.5 becomes 061 30 W, with three digits for the
    // degrees of a longitude.
    EXPECT_EQ(summary.parameters[1].DisplayText(), "061 30 0.00000 W degree minute second hemisphere");

    // Without a unit the value alone; without a value nothing.
    Domain::ParmSummary bare;
    bare.value = "12.5";
    EXPECT_EQ(bare.DisplayText(), "12.5");
    bare.value.clear();
    bare.unitName = "metre";
    EXPECT_EQ(bare.DisplayText(), "");
    Domain::SpheroidSummary unknown;
    unknown.semiMajorAxis = 6378137.0;
    EXPECT_EQ(unknown.SemiMajorAxisText(), "6378137.000");
}

// The meridian's longitude is stored in its own unit but summarised in degrees: 2.5969213 grads x
// 180 / 200 = 2.33722917 degrees.
TEST_F(RecordGraph, ParisMeridianInGradsReachesDegrees) {
    UOM grad = MakeUnit(9105, "grad", 1, 9101, 3.14159265358979, 200);
    greenwich.greenwich_longitude = 2.5969213;
    greenwich.SetUOM(&grad);
    EXPECT_NEAR(projected.GetProjectionSummary().primeMeridian.longitude, 2.33722917, 1e-8);
}

// The answer depends on the record's type and method code together: type 0 with method 9659 must
// count as a transformation and not as a conversion. Filters 2 and 4 take it, 1 and 5 do not. An
// unknown type of -1 belongs to none of the three groups, whatever its method.
TEST_F(RecordGraph, OperationTypeTests) {
    CoordOp operation;
    operation.coord_op_type = 0;
    operation.coord_op_method_code = 9659;
    EXPECT_TRUE(operation.IsTransformation());
    EXPECT_FALSE(operation.IsConversion());
    EXPECT_TRUE(operation.MatchesTypeFilter(2));
    EXPECT_TRUE(operation.MatchesTypeFilter(4));
    EXPECT_FALSE(operation.MatchesTypeFilter(1));
    EXPECT_FALSE(operation.MatchesTypeFilter(5));
    operation.coord_op_type = -1;
    operation.coord_op_method_code = 9807;
    EXPECT_FALSE(operation.IsConversion() || operation.IsTransformation() || operation.IsConcatenated());
}

// A chain is judged by its steps, not by a method of its own, and one step that cannot be reversed
// is enough to refuse it. A step without a method counts as not reversible.
TEST_F(RecordGraph, ChainIsReversibleOnlyWhenEveryStepIs) {
    CoordOpMethod oneWay;
    oneWay.reverse_op = false;
    CoordOp step1, step2, orphan;
    step1.SetMethod(&transverseMercator);
    step2.SetMethod(&oneWay);
    CoordOp chain;
    chain.coord_op_type = 2;
    // With no steps there is nothing that refuses, so an empty chain is reversible.
    EXPECT_TRUE(chain.IsReversible());
    chain.SetSteps({&step1});
    EXPECT_TRUE(chain.IsReversible());
    chain.SetSteps({&step1, &step2});
    EXPECT_FALSE(chain.IsReversible());
    chain.SetSteps({&step1, &orphan});
    EXPECT_FALSE(chain.IsReversible());
    EXPECT_TRUE(utm.IsReversible());
    EXPECT_FALSE(orphan.IsReversible());
}

// No unit is linked here, so the parameter's code alone picks the format: eight decimals for the
// latitude 8801, one for the false easting 8806, and the plain number for the scale factor 8805. A
// null value gives empty text.
TEST_F(RecordGraph, FormatsParameterValuesForDisplay) {
    CoordOpParmVal value;
    value.parameter_value = 52.5;
    EXPECT_EQ(tmParameters[0]->FormatValue(&value), "52.50000000");
    value.parameter_value = 400000;
    EXPECT_EQ(tmParameters[3]->FormatValue(&value), "400000.0");
    value.parameter_value = 0.9996;
    EXPECT_EQ(tmParameters[2]->FormatValue(&value), "0.9996");
    EXPECT_EQ(tmParameters[2]->FormatValue(nullptr), "");
    CoordOpParm file;
    file.parameter_code = 8656;
    // The record still holds 0.9996 from above, so this also shows that a file reference takes
    // precedence over the number. Once the reference is cleared, the number is used again.
    value.param_value_file_ref = "ntv2_0.gsb";
    EXPECT_EQ(file.FormatValue(&value), "ntv2_0.gsb");
    EXPECT_EQ(value.GetValueText(), "ntv2_0.gsb");
    value.param_value_file_ref.clear();
    value.parameter_value = 1.25e-7;
    EXPECT_EQ(value.GetValueText(), "1.25e-07");
    EXPECT_EQ(tmParameters[0]->GetDefaultUOMCode(), 9108);
    EXPECT_EQ(tmParameters[2]->GetDefaultUOMCode(), 9201);
}

// Converts each value by its own unit: 0.5 arc-seconds x pi / 648000 is about 2.424e-6 radians,
// and 2.5 ppm is 2.5e-6. The value for 8623 is not a Helmert parameter and is passed over without
// a problem being reported.
TEST_F(RecordGraph, HelmertParametersInBaseUnits) {
    CoordOpMethod positionVector;
    positionVector.coord_op_method_code = 9606;
    CoordOp helmert;
    helmert.coord_op_type = 1;
    helmert.SetMethod(&positionVector);
    helmert.SetParameterValues({Value(8605, -87.0, &metre), Value(8608, 0.5, &arcSecond),
                                Value(8611, 2.5, &ppm), Value(8623, 9.0, &unity)});
    StringList problems;
    const Domain::DatumShiftParms parms = helmert.GetHelmertParameters(&problems);
    EXPECT_EQ(parms.xTranslation, -87.0);
    EXPECT_NEAR(parms.xRotation, 0.5 * 3.14159265358979 / 648000, 1e-20);
    EXPECT_NEAR(parms.scaleDifference, 2.5e-6, 1e-20);
    EXPECT_TRUE(problems.empty());

    // A value whose unit is not resolved stays 0 and is reported.
    helmert.SetParameterValues({Value(8606, -98.0, nullptr)});
    EXPECT_EQ(helmert.GetHelmertParameters(&problems).yTranslation, 0.0);
    ASSERT_EQ(problems.size(), 1u);
    // Only the parameter code is looked for, which leaves the wording of the message free to
    // change.
    EXPECT_NE(problems[0].find("8606"), std::string::npos);

    CoordOpMethod nadcon;
    nadcon.coord_op_method_code = 9613;
    helmert.SetMethod(&nadcon);
    helmert.SetParameterValues({Value(8605, -87.0, &metre)});
    // With method 9613 the translation stays 0 although a value for 8605 is present, so the method
    // decides whether values are read at all. The problem list may be left out.
    EXPECT_EQ(helmert.GetHelmertParameters().xTranslation, 0.0);
}

TEST_F(RecordGraph, BinGridAndPolynomialParameters) {
    CoordOp grid;
    // Without a method the result holds usable defaults, such as a bin width of 10 and an origin
    // of 1, not zeros.
    EXPECT_EQ(grid.GetBinGridParameters().binWidthI, 10.0);
    EXPECT_EQ(grid.GetBinGridParameters().originI, 1.0);
    CoordOpMethod binGrid;
    binGrid.coord_op_method_code = 9666;
    grid.SetMethod(&binGrid);
    grid.SetParameterValues({Value(8738, 6.25, &metre), Value(8739, 12.5, &metre),
                             Value(8740, 30.0, &degree), Value(8735, 456000.0, &metre)});
    const Domain::BinGridParms parms = grid.GetBinGridParameters();
    EXPECT_EQ(parms.binWidthI, 6.25);
    EXPECT_EQ(parms.binWidthJ, 12.5);
    EXPECT_EQ(parms.bearingJ, 30.0);  // unconverted
    EXPECT_EQ(parms.originE, 456000.0);
    EXPECT_EQ(parms.scaleFactor, 1.0);

    CoordOpMethod polynomial;
    polynomial.coord_op_method_code = 9651;
    CoordOp poly;
    poly.SetMethod(&polynomial);
    // Codes map to coefficient positions: 8623 is a[0] and 8637, fourteen codes on, is a[14]. The
    // b codes do not form one run, since 8639 is b[0] but 8726 is b[3], so a position there cannot
    // be found by subtracting the first code.
    poly.SetParameterValues({Value(8623, 1.5, &unity), Value(8637, 2.5, &unity),
                             Value(8639, 3.5, &unity), Value(8726, 4.5, &unity)});
    const Domain::PolynomialParms coefficients = poly.GetPolynomialParameters();
    EXPECT_EQ(coefficients.a[0], 1.5);
    EXPECT_EQ(coefficients.a[14], 2.5);
    EXPECT_EQ(coefficients.b[0], 3.5);
    EXPECT_EQ(coefficients.b[3], 4.5);
}

// The summary has one entry per slot of the method's list, in that order. A null slot keeps its
// place with code 0, and a parameter without a stored value keeps its entry with empty text, so
// positions still match the method.
TEST_F(RecordGraph, TransformationSummaryPairsValuesByCode) {
    transverseMercator.SetParameters({tmParameters[3], nullptr, Parameter(8800)});
    const Domain::TransformationSummary summary = utm.GetTransformationSummary();
    EXPECT_EQ(summary.transformation.code, 16031);
    EXPECT_EQ(summary.method.name, "Transverse Mercator");
    ASSERT_EQ(summary.parameters.size(), 3u);
    EXPECT_EQ(summary.parameters[0].value, "500000.0");
    EXPECT_EQ(summary.parameters[1].parameter.code, 0);
    EXPECT_EQ(summary.parameters[2].parameter.code, 8800);
    EXPECT_EQ(summary.parameters[2].value, "");

    CoordOp chain;
    chain.coord_op_type = 2;
    chain.SetSteps({&utm});
    // A chain has no single method, so a fixed text stands in for the name and the parameter list
    // is empty.
    EXPECT_EQ(chain.GetTransformationSummary().method.name, "<concatenated>");
    EXPECT_TRUE(chain.GetTransformationSummary().parameters.empty());
}

// The exact order is part of the check: method first, then source and target CRS.
TEST_F(RecordGraph, TransformationIntegrityMessagesInOrder) {
    CoordOp transformation;
    transformation.coord_op_type = 1;
    transformation.CheckIntegrity();
    EXPECT_EQ(transformation.GetIntegrityMessages(),
              (StringList{"coordinate operation method is missing", "source CRS is missing",
                          "target CRS is missing"}));
    utm.CheckIntegrity();  // a conversion needs no CRSs
    EXPECT_FALSE(utm.HasIntegrityMessages());
}

// Parents come before their children, and each step down adds 1 to the depth. A shared record is
// listed each time it is reached, so metre appears three times: under both axes and under the
// ellipsoid. The projection adds only itself and its method, not its parameters or values. The
// total is 16.
TEST_F(RecordGraph, CollectsTheWholeTreeWithDepths) {
    IntegrityErrorList errors;
    projected.CollectIntegrityErrors(errors, 0);
    // CRS, CS, 2 axes each with axis name and unit, base CRS, its datum with
    // ellipsoid (and unit) and meridian (and unit), projection with its method.
    ASSERT_EQ(errors.size(), 1u + 1u + 2u * 3u + 1u + 1u + 2u + 2u + 2u);
    EXPECT_EQ(errors[0].summary.code, 32631);
    EXPECT_EQ(errors[0].depth, 0);
    EXPECT_EQ(errors[1].summary.code, 4400);
    EXPECT_EQ(errors[1].depth, 1);
    EXPECT_EQ(errors[2].depth, 2);  // first axis
    EXPECT_EQ(errors[3].depth, 3);  // its axis name
    EXPECT_EQ(errors.back().summary.code, 9807);
    EXPECT_EQ(errors.back().depth, 2);
}
