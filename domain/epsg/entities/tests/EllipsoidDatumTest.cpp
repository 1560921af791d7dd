/*
 * Checks how ellipsoid figures are completed, how datum epochs are read and written, and what both
 * print as description lines. An ellipsoid starts with two of its three figures and a unit;
 * computing fills in the third, marks it as derived and makes the constants available in metres. A
 * datum keeps its epoch in a text or in a decimal year depending on its type, and the same getters
 * serve both. Referenced records are stack objects linked by address, and they stay alive while
 * the record that uses them is tested.
 */
#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/tests/UnitFixtures.h"
#include "app/tests/TestSupport.h"

using namespace Domain::EPSG;

namespace {

using TestSupport::MakeLength;

// Builds ellipsoids from bare figures. A zero figure means not given, and a null unit means no
// unit, which is how the tests set up incomplete records.
class EllipsoidTest : public ::testing::Test {
protected:
    Ellipsoid Make(double a, double invF, double b, UOM* unit) {
        Ellipsoid ellipsoid;
        ellipsoid.ellipsoid_code = 7030;
        ellipsoid.ellipsoid_name = "WGS 84";
        ellipsoid.semi_major_axis = a;
        ellipsoid.inv_flattening = invF;
        ellipsoid.semi_minor_axis = b;
        ellipsoid.SetUOM(unit);
        return ellipsoid;
    }

    UOM metre = MakeLength(9001, "metre", 1.0);
    UOM foot = MakeLength(9002, "foot", 0.3048);
};

// Dereferences the result without a check, so callers must pass a real calendar date.
App::TDateTime Date(int year, int month, int day) { return *App::TryEncodeDate(year, month, day); }

}  // namespace

TEST_F(EllipsoidTest, DerivesWGS84Constants) {
    // The missing axis follows from b = a(1 - 1/invF): 6378137 with 298.257223563 gives
    // 6356752.314245179. With f = 1/invF, the other constants are e2 = f(2 - f), n = f/(2 - f) and
    // second e2 = e2/(1 - e2).
    Ellipsoid wgs84 = Make(6378137.0, 298.257223563, 0.0, &metre);
    ASSERT_TRUE(wgs84.ComputeConstants());
    EXPECT_EQ(wgs84.semi_minor_axis, 6356752.314245179);
    EXPECT_TRUE(wgs84.IsSemiMinorAxisDerived());
    EXPECT_FALSE(wgs84.IsSemiMajorAxisDerived());
    EXPECT_NEAR(wgs84.GetE2(), 0.006694379990141316, 1e-17);
    EXPECT_NEAR(wgs84.GetN(), 0.0016792203863837, 1e-16);
    EXPECT_NEAR(wgs84.GetSecondE2(), 0.006739496742276434, 1e-17);
    EXPECT_NEAR(wgs84.GetB(), 6356752.314245179, 1e-9);
}

TEST_F(EllipsoidTest, DerivesInverseFlatteningFromTwoAxes) {
    // Here invF = a/(a - b). The axes differ by 21306.487, which gives about 299.325.
    Ellipsoid airy = Make(6377563.396, 0.0, 6356256.909, &metre);
    ASSERT_TRUE(airy.ComputeConstants());
    EXPECT_TRUE(airy.IsInverseFlatteningDerived());
    EXPECT_NEAR(airy.inv_flattening, 6377563.396 / (6377563.396 - 6356256.909), 1e-9);
}

TEST_F(EllipsoidTest, DerivesSemiMajorAxis) {
    // The inverse case divides by the flattening term: a = b/(1 - 1/invF).
    Ellipsoid ellipsoid = Make(0.0, 298.257223563, 6356752.314245179, &metre);
    ASSERT_TRUE(ellipsoid.ComputeConstants());
    EXPECT_TRUE(ellipsoid.IsSemiMajorAxisDerived());
    EXPECT_NEAR(ellipsoid.semi_major_axis, 6378137.0, 1e-6);
}

TEST_F(EllipsoidTest, SphereHasNoFlattening) {
    // Equal axes make a - b zero, so a/(a - b) has no value. The inverse flattening stays 0 and
    // stands for no flattening, while the computation still succeeds.
    Ellipsoid sphere = Make(6371000.0, 0.0, 6371000.0, &metre);
    ASSERT_TRUE(sphere.ComputeConstants());
    EXPECT_EQ(sphere.GetF(), 0.0);
    EXPECT_EQ(sphere.GetN(), 0.0);
    EXPECT_EQ(sphere.GetE(), 0.0);
    EXPECT_EQ(sphere.inv_flattening, 0.0);
}

TEST_F(EllipsoidTest, RefusesIncompleteOrImpossibleFigures) {
    struct Case {
        double a, invF, b;
        bool withUnit;
    };
    const Case cases[] = {
        {6378137.0, 0.0, 0.0, true},      // one figure only
        {0.0, 298.25, 0.0, true},
        {6378137.0, 298.25, 0.0, false},  // no unit
        {0.0, 1.0, 6356752.0, true},      // inverse flattening 1 without semi-major axis
        {6356752.0, 0.0, 6378137.0, true},  // semi-minor longer than semi-major
    };
    for (const Case& c : cases) {
        Ellipsoid ellipsoid = Make(c.a, c.invF, c.b, c.withUnit ? &metre : nullptr);
        EXPECT_FALSE(ellipsoid.ComputeConstants()) << c.a << " " << c.invF << " " << c.b;
        // A refusal must leave the three figures exactly as entered, with no half-derived value
        // written back and no constants marked as computed.
        EXPECT_EQ(ellipsoid.semi_major_axis, c.a);
        EXPECT_EQ(ellipsoid.semi_minor_axis, c.b);
        EXPECT_EQ(ellipsoid.inv_flattening, c.invF);
        EXPECT_FALSE(ellipsoid.AreConstantsComputed());
    }
}

TEST_F(EllipsoidTest, FeetEllipsoidComputesInMetresAndWritesBackInFeet) {
    // The getters answer in metres and the record's own fields stay in its unit: 20926348 feet
    // times 0.3048 is 6378350.8704 metres, while the derived semi-minor axis is stored in feet.
    Ellipsoid clarke = Make(20926348.0, 294.26067636926103, 0.0, &foot);
    ASSERT_TRUE(clarke.ComputeConstants());
    EXPECT_NEAR(clarke.GetA(), 20926348.0 * 0.3048, 1e-6);
    EXPECT_NEAR(clarke.semi_minor_axis * 0.3048, clarke.GetB(), 1e-6);
}

TEST_F(EllipsoidTest, RecomputesAfterAnEdit) {
    Ellipsoid ellipsoid = Make(6378137.0, 298.257223563, 0.0, &metre);
    ASSERT_TRUE(ellipsoid.ComputeConstants());
    // International 1924 typed over the figures: the derived semi-minor axis
    // must follow, not keep the WGS 84 value.
    ellipsoid.semi_major_axis = 6378388.0;
    ellipsoid.inv_flattening = 297.0;
    // After the first run none of the three figures is zero, so a zero can no longer show which
    // one to derive. The semi-minor axis must still be the one replaced, giving about 6356911.946
    // from 6378388 and 297.
    ASSERT_TRUE(ellipsoid.ComputeConstants());
    EXPECT_NEAR(ellipsoid.GetA(), 6378388.0, 1e-9);
    EXPECT_NEAR(ellipsoid.semi_minor_axis, 6378388.0 * (1.0 - 1.0 / 297.0), 1e-6);
    EXPECT_NEAR(ellipsoid.GetInverseF(), 297.0, 1e-12);
    EXPECT_TRUE(ellipsoid.IsSemiMinorAxisDerived());

    // Resetting drops the constants, so the getters read 0, but leaves enough in the record for a
    // new computation to succeed.
    ellipsoid.ResetConstants();
    EXPECT_FALSE(ellipsoid.AreConstantsComputed());
    EXPECT_EQ(ellipsoid.GetE2(), 0.0);
    EXPECT_TRUE(ellipsoid.ComputeConstants());
}

TEST_F(EllipsoidTest, DescribesColumnsWithAPoint) {
    Ellipsoid ellipsoid = Make(6378137.0, 298.257223563, 0.0, &metre);
    DescriptionLines lines;
    // Describing does not trigger the computation, so the semi-minor axis still prints as 0. The
    // leading 1 on each line is the level passed in.
    ellipsoid.Describe(lines, 1);
    EXPECT_EQ(lines, (DescriptionLines{"1,Ellipsoid,code,7030", "1,Ellipsoid,name,WGS 84",
                                       "1,Ellipsoid,semi major axis,6378137",
                                       "1,Ellipsoid,inverse flattening,298.257223563",
                                       "1,Ellipsoid,semi minor axis,0",
                                       "1,Ellipsoid,UOM,9001,metre"}));
    ellipsoid.SetUOM(nullptr);
    ellipsoid.CheckIntegrity();
    EXPECT_EQ(ellipsoid.GetIntegrityMessages(), StringList{"UOM is missing"});
}

TEST(Datum, EpochTextsAreCompletedOnRequest) {
    Datum datum;
    // Completion adds 01 for a missing month or day; without it the text comes back as stored.
    // When the publication date is empty, the realization epoch takes its place.
    datum.publication_date = "2005";
    EXPECT_EQ(datum.GetEpochText(true), "2005-01-01");
    EXPECT_EQ(datum.GetEpochText(false), "2005");
    datum.publication_date = "2005-06";
    EXPECT_EQ(datum.GetEpochText(true), "2005-06-01");
    datum.publication_date = "2005-06-15";
    EXPECT_EQ(datum.GetEpochText(true), "2005-06-15");
    datum.publication_date.clear();
    datum.realization_epoch = "1989";
    EXPECT_EQ(datum.GetEpochText(true), "1989-01-01");
}

TEST(Datum, EpochDates) {
    Datum datum;
    // No epoch at all gives 0.0, which differs from the unset value returned for an impossible
    // date such as month 13. Callers have to tell the two apart.
    EXPECT_EQ(datum.GetEpochDate(), 0.0);
    datum.publication_date = "2005-06";
    EXPECT_EQ(datum.GetEpochDate(), Date(2005, 6, 1));
    // Spaces around the parts are ignored and a part that is not a number counts as 1, so this
    // reads as 3 January 2005.
    datum.publication_date = "2005 - x - 3";
    EXPECT_EQ(datum.GetEpochDate(), Date(2005, 1, 3));

    datum.publication_date = "2005-13-01";
    std::string error;
    EXPECT_TRUE(App::IsUnset(datum.GetEpochDate(&error)));
    EXPECT_FALSE(error.empty());
}

TEST(Datum, DynamicEpochIsADecimalYear) {
    Datum datum;
    // Type 4 switches the epoch from the date texts to the decimal year field.
    datum.SetTypeText("dynamic geodetic");
    ASSERT_EQ(datum.datum_type, 4);
    datum.frame_reference_epoch = 2010.0;
    EXPECT_EQ(datum.GetEpochText(true), "2010");
    EXPECT_EQ(datum.GetEpochDate(), Date(2010, 1, 1));
    datum.frame_reference_epoch = 2005.5;
    EXPECT_EQ(datum.GetEpochText(false), "2005.5");
    // The fraction is a share of the year's length: 0.5 of the 365 days in 2005 is 182.5 days
    // after 1 January.
    EXPECT_DOUBLE_EQ(datum.GetEpochDate(), Date(2005, 1, 1) + 182.5);
    datum.SetEpochText("2015.25");
    EXPECT_EQ(datum.frame_reference_epoch, 2015.25);
    // Text that is not a number sets the epoch to 0 and does not keep the earlier 2015.25.
    datum.SetEpochText("soon");
    EXPECT_EQ(datum.frame_reference_epoch, 0.0);
    datum.SetEpoch(2020.0);
    EXPECT_EQ(datum.frame_reference_epoch, 2020.0);
}

TEST(Datum, StaticDatumStoresEpochAsPublicationDate) {
    Datum datum;
    // A default datum is not dynamic, so even a decimal year goes into the publication date, as
    // text.
    datum.SetEpoch(2005.5);
    EXPECT_EQ(datum.publication_date, "2005.5");
    datum.SetEpochText("2001-02-03");
    EXPECT_EQ(datum.publication_date, "2001-02-03");
}

TEST(Datum, OnlyGeodeticDatumsNeedEllipsoidAndMeridian) {
    // A default datum counts as geodetic and reports both references, in this order. Type 1 needs
    // neither.
    Datum geodetic;
    geodetic.CheckIntegrity();
    EXPECT_EQ(geodetic.GetIntegrityMessages(),
              (StringList{"ellipsoid is missing", "prime meridian is missing"}));
    Datum vertical;
    vertical.datum_type = 1;
    vertical.CheckIntegrity();
    EXPECT_FALSE(vertical.HasIntegrityMessages());
}

TEST(Datum, DescribesReferencesAtTheNextLevel) {
    UOM metre = MakeLength(9001, "metre", 1.0);
    UOM degree = MakeLength(9102, "degree", 1.0);
    Ellipsoid ellipsoid;
    ellipsoid.ellipsoid_code = 7030;
    ellipsoid.ellipsoid_name = "WGS 84";
    ellipsoid.SetUOM(&metre);
    PrimeMeridian greenwich;
    greenwich.prime_meridian_code = 8901;
    greenwich.prime_meridian_name = "Greenwich";
    greenwich.SetUOM(&degree);
    Datum datum;
    datum.datum_code = 6326;
    datum.datum_name = "World Geodetic System 1984";
    datum.SetEllipsoid(&ellipsoid);
    datum.SetPrimeMeridian(&greenwich);
    DescriptionLines lines;
    datum.Describe(lines, 0);
    // Three lines for the datum, six for the ellipsoid and four for the prime meridian. The
    // ellipsoid therefore starts at index 3 and the meridian at index 9, both one level deeper
    // than the datum.
    ASSERT_EQ(lines.size(), 3u + 6u + 4u);
    EXPECT_EQ(lines[0], "0,Datum,code,6326");
    EXPECT_EQ(lines[2], "0,Datum,type,geodetic");
    EXPECT_EQ(lines[3], "1,Ellipsoid,code,7030");
    EXPECT_EQ(lines[9], "1,Prime Meridian,code,8901");
    EXPECT_EQ(lines[11], "1,Prime Meridian,longitude,0");
    EXPECT_EQ(lines[12], "1,Prime Meridian,UOM,9102,degree");
}

TEST(Datum, TypeOutsideTheVocabularyKeepsItsText) {
    Datum datum;
    // An unknown type becomes -1 but its text is preserved. A known one is matched without regard
    // to case and reads back in lower case.
    datum.SetTypeText("parametric");
    EXPECT_EQ(datum.datum_type, -1);
    EXPECT_EQ(datum.GetTypeText(), "parametric");
    datum.SetTypeText("Vertical");
    EXPECT_EQ(datum.GetTypeText(), "vertical");
}

TEST(DatumEnsembleMember, DescribesItsCodes) {
    DatumEnsembleMember member;
    member.datum_ensemble_code = 6326;
    member.datum_code = 1166;
    member.datum_sequence = 2;
    // A member has no name of its own, so setting one has no effect. Its code is the datum code,
    // not that of the ensemble.
    member.SetName("ignored");
    EXPECT_EQ(member.GetName(), "");
    EXPECT_EQ(member.GetCode(), 1166);
    DescriptionLines lines;
    member.Describe(lines, 0);
    EXPECT_EQ(lines, (DescriptionLines{"0,Datum Ensemble Member,datum ensemble code,6326",
                                       "0,Datum Ensemble Member,datum code,1166",
                                       "0,Datum Ensemble Member,datum sequence,2"}));
}

TEST(DescriptionNumbers, UseAPointWhateverTheLocale) {
    // Description lines, value texts and epochs are read back by other tools:
    // a decimal-comma locale must not reach them.
    TestSupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    UOM metre = MakeLength(9001, "metre", 1.0);
    Ellipsoid ellipsoid;
    ellipsoid.semi_major_axis = 6378137.5;
    ellipsoid.inv_flattening = 298.257223563;
    ellipsoid.SetUOM(&metre);
    DescriptionLines lines;
    ellipsoid.Describe(lines, 0);
    EXPECT_EQ(lines[2], "0,Ellipsoid,semi major axis,6378137.5");
    EXPECT_EQ(lines[3], "0,Ellipsoid,inverse flattening,298.257223563");

    PrimeMeridian paris;
    paris.greenwich_longitude = 2.5969213;
    lines.clear();
    paris.Describe(lines, 0);
    EXPECT_EQ(lines[2], "0,Prime Meridian,longitude,2.5969213");

    Extent extent;
    extent.bbox_south_bound_lat = -12.25;
    lines.clear();
    extent.Describe(lines, 0);
    EXPECT_EQ(lines[3], "0,Extent,bbox south lat,-12.25");

    CoordOpParm scale, easting;
    scale.parameter_code = 8805;
    easting.parameter_code = 8806;
    CoordOpParmVal value;
    // The parameter decides the precision: 8805 keeps 0.9996 in full, while 8806 rounds 400000.26
    // to one decimal, 400000.3.
    value.parameter_value = 0.9996;
    EXPECT_EQ(scale.FormatValue(&value), "0.9996");
    EXPECT_EQ(value.GetValueText(), "0.9996");
    value.parameter_value = 400000.26;
    EXPECT_EQ(easting.FormatValue(&value), "400000.3");

    Datum dynamic;
    dynamic.datum_type = 4;
    // This covers the reading direction: a parser that followed the locale could stop at the point
    // and store 2005.
    dynamic.SetEpochText("2005.5");
    EXPECT_EQ(dynamic.frame_reference_epoch, 2005.5);
    EXPECT_EQ(dynamic.GetEpochText(false), "2005.5");
}
