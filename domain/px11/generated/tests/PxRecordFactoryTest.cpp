/*
 * Checks how a text line becomes a record. The first test runs a table of lines through the static
 * classifier and the static creation call and expects the same type from both, malformed and empty
 * lines included. The second uses a factory object, whose installed converter may rewrite the line
 * before it is decoded, so the caller's string is part of what is checked.
 */
#include "domain/px11/generated/PxRecordFactory.h"

#include "domain/px11/records/Px11VersionConverter.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>

namespace {

using namespace Domain::Px11;
using Domain::PxRecordFactory;
using Domain::PxStatus;

TEST(PxRecordFactory, ClassifiesByTheCharactersAtFixedPositions)
{
    // Separators are not checked, so "HC;1;0;0;x" is still HC100, and "HC,1,4,10,x" gives HC141
    // because just the 1 of 10 is read. A leading space shifts the positions and makes the line
    // unknown.
    const struct {
        std::string line;
        RecordType type;
    } cases[] = {
        {"HC,1,3,0,CRS", HC130},   {"HC,1,3,1,x", UNKNOWN},  {"HC,1,4,9,x", UNKNOWN},  {"H2,4,0,0,x", UNKNOWN},
        {"H6,1,0,1,x", UNKNOWN},   {"T2,0,0,0,x", UNKNOWN},  {"N1,5,x", UNKNOWN},      {"X1,2,x", UNKNOWN},
        {"hc,1,0,0,x", UNKNOWN},   {" HC,1,0,0,x", UNKNOWN}, {"HC;1;0;0;x", HC100},    {"HC,1,4,10,x", HC141},
        {"CCX", CC100},            {"CC,9,9,9", CC100},      {"C1", UNKNOWN},          {"OGP", OGP},
        {"OG", UNKNOWN},           {"OGX", UNKNOWN},         {"P1", P1},               {"M1", M1},
        {"B6", B6},                {"P1xyz", P1},            {"N1", UNKNOWN},          {"X1", UNKNOWN},
        {"HC,1,0", UNKNOWN},       {"", UNKNOWN},            {"M6,1", M6},             {"E2,1,0,1,x", E2101},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(PxRecordFactory::FindRecordType(test.line), test.type) << test.line;
        auto record = PxRecordFactory::CreateRecord(test.line, 3, true);
        EXPECT_EQ(record->RecordType, test.type) << test.line;
        EXPECT_NE(record->Status, PxStatus::New) << test.line;
        if (test.type == UNKNOWN) {
            // An unknown line still yields a record object, never null, and its status tells the
            // caller.
            EXPECT_EQ(record->Status, PxStatus::UnrecognisedRecord) << test.line;
        }
    }
}

TEST(PxRecordFactory, InstalledConverterUpgradesTheCallersLine)
{
    Domain::PxRecordFactory factory;
    std::string line = "HC,1,4,3,Base Geographic CRS,1,4326,WGS 84";
    auto plain = factory.MakeConverted(line, 1, true);
    EXPECT_EQ(line, "HC,1,4,3,Base Geographic CRS,1,4326,WGS 84");

    factory.SetVersionConverter(std::make_unique<Domain::Px11VersionConverter>(1));
    factory.SetVersionConverter(std::make_unique<Domain::Px11VersionConverter>(1));
    auto record = factory.MakeConverted(line, 2, true);
    EXPECT_EQ(record->RecordType, HC143);
    EXPECT_EQ(record->LineText, line);
    // The line started with 8 fields; the ninth comes from the upgrade.
    EXPECT_EQ(record->FieldTexts.size(), 9u);
}

}  // namespace
