// The reference registration and secondary checks of the common header records, read
// through the Px11 reader from small files.

#include "domain/px11/checks/tests/PxRegistrationTestSupport.h"

#include "domain/px11/header/Px11EntitiesHC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RegistrationTests::Concat;
using RegistrationTests::P1Header;
using RegistrationTests::ReadFile;
using Strings = std::vector<std::string>;

// The line number the first appended line gets after the base header.
int FirstLineAfterHeader() { return static_cast<int>(P1Header().size()) + 1; }

TEST(HCRegistration, TheBaseHeaderGivesNoMessage)
{
    ReadFile read(P1Header());
    for (const auto& [line, messages] : read.AllMessages()) {
        EXPECT_TRUE(messages.references.empty()) << "line " << line << ": " << messages.references.front();
        EXPECT_TRUE(messages.dataTypes.empty()) << "line " << line << ": " << messages.dataTypes.front();
    }
}

TEST(HCRegistration, BaseUnitWithAConversionFactorNamesThatFactor)
{
    ReadFile read(Concat(P1Header(), {"HC,1,1,0,Unit of Measure,5,radian,plane angle,2,,,,1.0,,radian,9101,"
                                      "EPSG Dataset,9.0,9101"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              Strings{"Field 13 \"Conversion Factor C for base unit\"  should be blank but was not"});
}

TEST(HCRegistration, DerivedUnitWithBlankFactorsBAndCIsReportedAndTakesThemAsOne)
{
    ReadFile read(Concat(P1Header(), {"HC,1,1,0,Unit of Measure,5,foot,length,2,1,0,,,0,foot,9002,EPSG Dataset,"
                                      "9.0,9002"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              (Strings{"Mandatory Field 12 \"Conversion Factor B for non base unit\"  is blank",
                       "Mandatory Field 13 \"Conversion Factor C for non base unit\"  is blank"}));
    const auto& units = read.Header().HCRecords.HC_UnitsofMeasureDefinition;
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[3].ConversionFactorA, 0.0);
    EXPECT_EQ(units[3].ConversionFactorB, 1.0);
    EXPECT_EQ(units[3].ConversionFactorC, 1.0);
    EXPECT_EQ(units[3].ConversionFactorD, 0.0);
    // The source unit code of an EPSG unit is an integer.
    EXPECT_EQ(units[3].SourceUnitCode.GetValue(), 9002.0);
}

TEST(HCRegistration, OnlyARelativeTimeReferenceSystemNeedsItsReferenceDate)
{
    ReadFile read(Concat(P1Header(), {"HC,1,2,0,Time Reference System,2,1,0,UTC,1,,3",
                                      "HC,1,2,0,Time Reference System,3,1,0,UTC,0,,3"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              Strings{"Reference Date does not contain a valid date"});
    EXPECT_TRUE(read.MessagesOf(FirstLineAfterHeader() + 1).references.empty());
}

TEST(HCRegistration, ExamplePointGroupsAreNamedByTheFieldsOfTheFirstGroup)
{
    // The second group gives a third coordinate for the 2D projected CRS and leaves the
    // second one out.
    ReadFile read(Concat(P1Header(), {"HC,1,9,0,Example Point Conversion,1,Origin,1,431000.00,6500000.00,,"
                                      "1,431000.00,,12.5"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              (Strings{"Field 10 \"Coordinate 2\"  is not given but the referenced CRS requires it",
                       "Field 11 \"Coordinate 3\"  is given but the referenced CRS only has 2 dimensions"}));
}

TEST(HCRegistration, ObjectTowedByTwoMayNotGiveItsOwnOffsets)
{
    // Towed by the vessel and by a float defined further down: the float is no message.
    ReadFile read(Concat(P1Header(), {"HC,2,3,0,Gun String,6,GS1,9,Gun String,,,1&7,0.0,5,,Reference point,,,",
                                      "HC,2,3,0,Float,7,F1,10,Float,,,1,,,,Reference point,,,"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              Strings{"Field 14 \"Along Offset\"  should be blank but was not"});
    EXPECT_TRUE(read.MessagesOf(FirstLineAfterHeader() + 1).references.empty());
}

TEST(HCRegistration, ForwardReferencesWaitForTheWholeHeader)
{
    // The compound CRS and an example point in it come before the axes of its
    // components: the secondary checks copy them over before the example is typed.
    Strings lines = P1Header();
    const Strings compound = {
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,4,23031,ED50 / UTM zone 31N,9.0,2020:01:01,EPSG,",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,5,5714,MSL height,9.0,2020:01:01,EPSG,",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,3,,ED50 / UTM zone 31N + MSL height,,,,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,3,,7,compound,ED50 / UTM zone 31N + MSL height",
        "HC,1,4,1,Compound Horizontal CRS,3,4,23031,ED50 / UTM zone 31N",
        "HC,1,4,2,Compound Vertical CRS,3,5,5714,MSL height",
        "HC,1,9,0,Example Point Conversion,1,Origin,3,431000.50,6500000.25,15.5",
        "HC,1,6,0,Coordinate System,4,4400,Cartesian 2D CS,2,Cartesian,2",
        "HC,1,6,1,Coordinate System Axis 1,4,1,1,Easting,east,E,1,metre",
        "HC,1,6,1,Coordinate System Axis 2,4,2,2,Northing,north,N,1,metre",
        "HC,1,6,0,Coordinate System,5,6499,Vertical CS,5,Vertical,1",
        "HC,1,6,1,Coordinate System Axis 1,5,1,114,Gravity-related height,up,H,1,metre",
    };
    lines.insert(lines.end(), compound.begin(), compound.end());
    ReadFile read(lines);
    EXPECT_TRUE(read.AllMessages().empty());
    const auto& examples = read.Header().HCRecords.HC_ExamplePointConversion;
    ASSERT_EQ(examples.size(), 1u);
    EXPECT_EQ(examples[0].Coordinate1.GetValue(), 431000.5);
    EXPECT_EQ(examples[0].Coordinate2.GetValue(), 6500000.25);
    EXPECT_EQ(examples[0].Coordinate3.GetValue(), 15.5);
}

}  // namespace
