// The generated built-in tables: their sizes, their order, the rows the
// dataset documentation quotes, and the statements made from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/static/BuiltinStatements.h"
#include "domain/epsg/static/BuiltinTables.h"

namespace Builtin = Domain::EPSG::Builtin;

namespace {

// Characters, not bytes: the degree sign counts once.
std::size_t CharacterCount(const std::string& text)
{
    // In UTF-8 every byte after the first of a character has 10 as its top two bits, so those
    // bytes are skipped. "160°E" takes six bytes, and the second byte of the degree sign drops
    // out, which leaves five.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// Both ends belong to the set: Range(1025, 1027) holds 1025, 1026 and 1027. A first above last
// gives an empty set.
std::set<int> Range(int first, int last)
{
    std::set<int> codes;
    for (int code = first; code <= last; ++code)
        codes.insert(code);
    return codes;
}

// Codes named in more than one part collapse into one, so an overlap between two ranges in an
// expected list goes unnoticed here. The row counts of the tables catch what this hides.
std::set<int> Union(std::initializer_list<std::set<int>> parts)
{
    std::set<int> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// The row is returned as a reference into the table, not as a copy, so it stays valid only while
// the table does. The search is linear, which needs no ordering.
const Builtin::CoordAxisRow& Axis(int code)
{
    for (const auto& row : Builtin::CoordinateAxes())
        if (row.coord_axis_code == code)
            return row;
    // An absent code throws instead of returning a null, so callers may use the row directly and
    // the test that asked fails with the code in its message.
    throw std::runtime_error("no built-in axis " + std::to_string(code));
}

// Works as Axis does, for units: a reference into the table, or an exception when the code has no
// row.
const Builtin::UOMRow& Unit(int code)
{
    for (const auto& row : Builtin::UnitsOfMeasure())
        if (row.uom_code == code)
            return row;
    throw std::runtime_error("no built-in unit " + std::to_string(code));
}

}  // namespace

TEST(BuiltinTables, HoldTheRowCountsOfEveryTable)
{
    // The populator tests expect the same seven counts in a filled store, so a row added to or
    // taken from a table changes the numbers in both places.
    EXPECT_EQ(Builtin::CoordinateAxes().size(), 293u);
    EXPECT_EQ(Builtin::CoordinateAxisNames().size(), 36u);
    EXPECT_EQ(Builtin::CoordOperationMethods().size(), 45u);
    EXPECT_EQ(Builtin::CoordOperationParameters().size(), 85u);
    EXPECT_EQ(Builtin::CoordinateSystems().size(), 113u);
    EXPECT_EQ(Builtin::UnitsOfMeasure().size(), 95u);
    EXPECT_EQ(Builtin::CoordOperationParameterUsages().size(), 333u);
}

TEST(BuiltinTables, KeepEveryTableInAscendingCode)
{
    // adjacent_find stops at the first pair of neighbours that does not rise. The comparison is >=
    // rather than >, so a repeated code fails as well as a falling one. Taking rows as one
    // parameter makes both iterators come from the same object.
    const auto ascending = [](auto rows, auto code) {
        return std::adjacent_find(rows.begin(), rows.end(),
                                  [&](const auto& a, const auto& b) { return code(a) >= code(b); }) == rows.end();
    };
    EXPECT_TRUE(ascending(Builtin::CoordinateAxes(), [](const auto& r) { return r.coord_axis_code; }));
    EXPECT_TRUE(ascending(Builtin::CoordinateAxisNames(), [](const auto& r) { return r.coord_axis_name_code; }));
    EXPECT_TRUE(ascending(Builtin::CoordOperationMethods(), [](const auto& r) { return r.coord_op_method_code; }));
    EXPECT_TRUE(ascending(Builtin::CoordOperationParameters(), [](const auto& r) { return r.parameter_code; }));
    EXPECT_TRUE(ascending(Builtin::CoordinateSystems(), [](const auto& r) { return r.coord_sys_code; }));
    EXPECT_TRUE(ascending(Builtin::UnitsOfMeasure(), [](const auto& r) { return r.uom_code; }));
    EXPECT_TRUE(ascending(Builtin::CoordOperationParameterUsages(), [](const auto& r) {
        // A usage has no code of its own, so the pair stands in: the method decides first and the
        // sort order only within one method. (1031, 2) therefore comes before (1049, 1), and a
        // sort order repeated within a method fails.
        return std::pair(r.coord_op_method_code, r.sort_order);
    }));
}

TEST(BuiltinAxes, MatchEveryQuotedExampleRow)
{
    struct Case {
        int axis, cs, name;
        const char* orientation;
        const char* abbreviation;
        int uom, order;
    };
    // The rows pin values that look irregular but must survive regeneration: axis 25 is second in
    // its system while axis 26 is first, axes 183 and 184 carry the text "none" as abbreviation,
    // and 32890 and 32891 have unit code 0.
    const Case cases[] = {
        {1, 4400, 9906, "east", "E", 9001, 1},
        {2, 4400, 9907, "north", "N", 9001, 2},
        {21, 4489, 9906, "North along 160\u00B0E", "E", 9001, 1},
        {22, 4489, 9907, "North along 70\u00B0E", "N", 9001, 2},
        {25, 4491, 9907, "north", "N", 9001, 2},
        {26, 4491, 9908, "west", "W", 9001, 1},
        {35, 4496, 9906, "east", "E(X)", 9001, 1},
        {36, 4496, 9907, "north", "N(Y)", 9001, 2},
        {45, 4501, 9907, "north", "N", 9001, 1},
        {46, 4501, 9908, "west", "E", 9001, 2},
        {53, 6401, 9901, "north", "Lat", 9108, 1},
        {54, 6401, 9902, "east", "Long", 9108, 2},
        {55, 6401, 9903, "up", "h", 9001, 3},
        {115, 6500, 9910, "geocentricX", "X", 9001, 1},
        {116, 6500, 9911, "geocentricY", "Y", 9001, 2},
        {117, 6500, 9912, "geocentricZ", "Z", 9001, 3},
        {128, 6506, 9913, "east-south-east", "I", 9205, 1},
        {129, 6506, 9914, "north-north-east", "J", 9204, 2},
        {132, 6508, 9920, "east south east", "I", 9208, 2},
        {133, 6508, 9921, "north north east", "J", 9209, 1},
        {177, 6511, 9922, "Along receiver lines", "I", 9208, 1},
        {178, 6511, 9923, "Across receiver lines", "J", 9209, 2},
        {183, 4534, 9907, "north", "none", 9001, 1},
        {184, 4534, 9906, "east", "none", 9001, 2},
        {205, 4461, 9930, "east", "U", 9001, 1},
        {206, 4461, 9931, "north", "V", 9001, 2},
        {207, 4461, 9929, "up", "W", 9001, 3},
        {215, 6425, 9902, "east", "Lon", 9105, 1},
        {216, 6425, 9901, "north", "Lat", 9105, 2},
        {1428, 1033, 9920, "J-axis plus 90 degrees", "I", 1024, 1},
        {1429, 1033, 9921, "See associated operation", "J", 1024, 2},
        {1431, 1034, 9920, "J-axis minus 90 degrees", "I", 1024, 1},
        {32855, 1040, 1024, "forward", "x", 9001, 1},
        {32856, 1040, 1025, "starboard", "y", 9001, 2},
        {32857, 1040, 1026, "up", "z", 9001, 3},
        {32879, 6404, 9926, "north", "lat", 9102, 1},
        {32880, 6404, 9927, "east", "lon", 9102, 2},
        {32881, 6404, 9928, "up", "R", 9001, 3},
        {32890, 32760, 9920, "columnPositive", "I", 0, 1},
        {32891, 32760, 9921, "rowPositive", "J", 0, 2},
        {32928, 1046, 9907, "north", "X", 9001, 1},
        {32929, 1046, 9906, "east", "Y", 9001, 2},
        {32930, 1046, 9903, "up", "h", 9001, 3},
    };
    for (const Case& c : cases) {
        // All checks of the loop sit on the same lines, so the axis code is added to each failure
        // message to tell which case broke.
        SCOPED_TRACE(c.axis);
        const auto& row = Axis(c.axis);
        EXPECT_EQ(row.coord_sys_code, c.cs);
        EXPECT_EQ(row.coord_axis_name_code, c.name);
        // The texts are C strings, and EXPECT_EQ would compare their addresses. EXPECT_STREQ
        // compares the characters.
        EXPECT_STREQ(row.coord_axis_orientation, c.orientation);
        EXPECT_STREQ(row.coord_axis_abbreviation, c.abbreviation);
        EXPECT_EQ(row.uom_code, c.uom);
        EXPECT_EQ(row.coord_axis_order, c.order);
    }
}

TEST(BuiltinAxes, FormTheScriptOfTheStatedLength)
{
    std::string script;
    for (const auto& row : Builtin::CoordinateAxes())
        script += Builtin::InsertStatement(row);
    // The length is in characters. At least 82 axis rows hold a degree sign of two bytes, so
    // script.size() would be a larger number. Any text that gains or loses a character anywhere in
    // the table shows up here.
    EXPECT_EQ(CharacterCount(script), 24643u);
    EXPECT_EQ(Builtin::InsertStatement(Axis(1)), "INSERT INTO epsg_coordinateaxis VALUES (1, 4400, 9906, 'east', 'E', 9001, 1);");
    // The literal is split before the E because a \x escape takes in every hex digit that follows.
    // Unsplit, \xB0E would be read as one escape.
    EXPECT_EQ(Builtin::InsertStatement(Axis(21)),
              "INSERT INTO epsg_coordinateaxis VALUES (21, 4489, 9906, 'North along 160\xC2\xB0"
              "E', 'E', 9001, 1);");
}

TEST(BuiltinAxes, CoverTheStatedCoordinateSystemsAndReferences)
{
    std::map<int, int> axesPerSystem;
    int degreeSigns = 0;
    for (const auto& row : Builtin::CoordinateAxes()) {
        // A system met for the first time starts at zero, so the map ends with the number of axes
        // of each system.
        ++axesPerSystem[row.coord_sys_code];
        if (std::string(row.coord_axis_orientation).find("\u00B0") != std::string::npos)
            ++degreeSigns;
    }
    EXPECT_EQ(axesPerSystem.size(), 139u);
    std::map<int, int> systemsPerDimension;
    for (const auto& [cs, count] : axesPerSystem)
        ++systemsPerDimension[count];
    // The three groups account for the whole table: 9 + 106 + 24 is the 139 systems, and 9 * 1 +
    // 106 * 2 + 24 * 3 is the 293 axes.
    EXPECT_EQ(systemsPerDimension, (std::map<int, int>{{1, 9}, {2, 106}, {3, 24}}));
    EXPECT_EQ(degreeSigns, 82);

    // Every built-in coordinate system has axes; 26 systems with axes have no built-in row.
    std::set<int> withoutRow;
    // The set starts with all 139 systems that have axes, and the next loop strikes out those with
    // a built-in row. An erase that removes nothing means a built-in system without axes.
    for (const auto& [cs, count] : axesPerSystem)
        withoutRow.insert(cs);
    for (const auto& row : Builtin::CoordinateSystems())
        EXPECT_EQ(withoutRow.erase(row.coord_sys_code), 1u) << row.coord_sys_code;
    // Striking out the 113 built-in systems from 139 leaves these 26: six single codes, the
    // sixteen from 6405 to 6420, and four more.
    EXPECT_EQ(withoutRow, Union({{1033, 1034, 4462, 4492, 6401, 6402}, Range(6405, 6420), {6506, 6508, 6511, 6512}}));

    std::set<int> names, units;
    for (const auto& row : Builtin::CoordinateAxisNames())
        names.insert(row.coord_axis_name_code);
    for (const auto& row : Builtin::UnitsOfMeasure())
        units.insert(row.uom_code);
    std::set<int> usedNames;
    for (const auto& row : Builtin::CoordinateAxes()) {
        usedNames.insert(row.coord_axis_name_code);
        // Axes with unit code 0 are left out of the lookup. Every other axis must name a unit that
        // has a built-in row, or a filled store would hold a dangling reference.
        if (row.uom_code != 0) {
            EXPECT_TRUE(units.count(row.uom_code)) << row.coord_axis_code;
        }
    }
    // Together with the three unused names below this closes the check: 36 names less 3 unused
    // leaves 33 that are used, so no axis names a code outside the built-in names.
    EXPECT_EQ(usedNames.size(), 33u);
    std::set<int> unused;
    // set_difference needs both inputs sorted, which the sets guarantee. The inserter is needed
    // because the elements of a set cannot be overwritten in place.
    std::set_difference(names.begin(), names.end(), usedNames.begin(), usedNames.end(),
                        std::inserter(unused, unused.end()));
    EXPECT_EQ(unused, (std::set<int>{9915, 9924, 9925}));
}

TEST(BuiltinAxes, FollowTheOrderAndOrientationPatterns)
{
    // The rows are grouped by pointer, in table order. As the table rises by axis code, the first
    // entry of each group is the axis with the lowest code.
    std::map<int, std::vector<const Builtin::CoordAxisRow*>> perSystem;
    for (const auto& row : Builtin::CoordinateAxes())
        perSystem[row.coord_sys_code].push_back(&row);
    std::set<int> secondAxisFirst, polar;
    for (const auto& [cs, axes] : perSystem) {
        // Picks the two-axis systems whose lower axis code is the second axis. System 4491 is one:
        // axis 25 has order 2 and axis 26 has order 1. Systems with one or three axes are not
        // looked at.
        if (axes.size() == 2 && axes[0]->coord_axis_order == 2)
            secondAxisFirst.insert(cs);
        // Every axis of the system must run along a meridian by its text: "North along 160°E"
        // passes both halves of the test, "Along receiver lines" fails the first. all_of is true
        // for an empty range, but a group exists only once it has a row.
        const bool meridians = std::all_of(axes.begin(), axes.end(), [](const auto* axis) {
            const std::string orientation = axis->coord_axis_orientation;
            return (orientation.starts_with("North along ") || orientation.starts_with("South along ")) &&
                   (orientation.ends_with("\u00B0E") || orientation.ends_with("\u00B0W"));
        });
        if (meridians)
            polar.insert(cs);
    }
    EXPECT_EQ(secondAxisFirst, Union({Range(4472, 4488), {4491, 4493, 4494, 4500}, Range(4530, 4533), {6501, 6508, 6509}}));
    // 4491 lies inside the last range but its axes read plain "north" and "west", so it is taken
    // out of the expected set again.
    std::set<int> expectedPolar = Union({Range(1025, 1027), Range(1035, 1038), {1044, 4460}, Range(4462, 4494)});
    expectedPolar.erase(4491);
    EXPECT_EQ(polar, expectedPolar);
}

TEST(BuiltinAxes, GiveTheBinGridsTheirUnits)
{
    // The two unit codes alternate by pairs of axes: 32890 and 32891 have 0, 32892 and 32893 have
    // 1024, and the next four repeat this. A shift by one row would break both loops.
    for (int code : {32890, 32891, 32894, 32895})
        EXPECT_EQ(Axis(code).uom_code, 0) << code;
    for (int code : {32892, 32893, 32896, 32897})
        EXPECT_EQ(Axis(code).uom_code, 1024) << code;
}

TEST(BuiltinAxisNames, HoldTheStatedCodesAndTheQuotedStatement)
{
    std::set<int> codes;
    for (const auto& row : Builtin::CoordinateAxisNames()) {
        codes.insert(row.coord_axis_name_code);
        EXPECT_STREQ(row.data_source, "EPSG 10.076");
        EXPECT_EQ(row.deprecated, 0);
    }
    // The three ranges hold 7, 15 and 14 codes, which makes the 36 rows of the table. 9916 and
    // 9917 are gaps.
    EXPECT_EQ(codes, Union({Range(1024, 1030), Range(9901, 9915), Range(9918, 9931)}));
    // begin and end come from separate calls, which works only because the accessor hands out the
    // same table each time.
    const auto& easting = *std::find_if(Builtin::CoordinateAxisNames().begin(), Builtin::CoordinateAxisNames().end(),
                                        [](const auto& row) { return row.coord_axis_name_code == 9906; });
    // Empty texts are written as '' and not as NULL, so the columns hold text in the store. The
    // deprecated flag is a bare number.
    EXPECT_EQ(Builtin::InsertStatement(easting),
              "INSERT INTO epsg_coordinateaxisname VALUES (9906, 'Easting', 'East pointing axis used in 2D projected "
              "coordinate systems.','', 'OGP', 'EPSG 10.076', '2000-03-07', '', 0);");
    const auto& gravity = *std::find_if(Builtin::CoordinateAxisNames().begin(), Builtin::CoordinateAxisNames().end(),
                                        [](const auto& row) { return row.coord_axis_name_code == 9904; });
    // Double quotes need no treatment in an SQL text and must come through the generator as they
    // stand.
    EXPECT_STREQ(gravity.information_source,
                 "ISO 19111 \"Geographical information - Spatial referencing by coordinates\".");
}

TEST(BuiltinMethods, AreExactlyTheSupportedMethods)
{
    // The expected list is built from the codes the program says it supports, so a newly supported
    // method fails here until it gets a row, and so does a row without support.
    auto supported = Domain::EPSG::GetSupportedTransformationMethodCodes();
    const auto projections = Domain::EPSG::GetSupportedProjectionMethodCodes();
    supported.insert(supported.end(), projections.begin(), projections.end());
    // The two lists are joined one after the other, while the table rises by code, so the joined
    // list is sorted before the comparison. A method listed in both would stay twice and fail.
    std::sort(supported.begin(), supported.end());
    std::vector<std::int32_t> builtin;
    for (const auto& row : Builtin::CoordOperationMethods()) {
        builtin.push_back(row.coord_op_method_code);
        EXPECT_EQ(row.reverse_op, 1);
        EXPECT_EQ(row.deprecated, 0);
        EXPECT_STREQ(row.data_source, "EPSG 10.076");
    }
    EXPECT_EQ(builtin, supported);
}

TEST(BuiltinMethods, WriteTheQuotedShortestStatement)
{
    const auto& rows = Builtin::CoordOperationMethods();
    const auto& nzmg = *std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.coord_op_method_code == 9811; });
    EXPECT_EQ(Builtin::InsertStatement(nzmg),
              "INSERT INTO epsg_coordoperationmethod VALUES (9811, 'New Zealand Map Grid', "
              "1,'See information source.','See information source.','', 'New Zealand Department of Lands technical "
              "circular 1973/32', 'EPSG 10.076', '2017-06-13', '2017.018', 0);");
}

TEST(BuiltinParameters, WriteTheQuotedStatementOf8623)
{
    // The lookup gives a pointer that is dereferenced without a check, which needs 8623 to be in
    // the table.
    EXPECT_EQ(Builtin::InsertStatement(*Builtin::FindCoordOperationParameter(8623)),
              "INSERT INTO epsg_coordoperationparam VALUES (8623, 'A0', 'Coefficient used in affine (general "
              "parametric) and polynomial transformations.', 'EPSG guidance note number 7.', 'EPSG 10.076', "
              "'2000-06-23', '', 0);");
    // An absent code gives a null pointer and no exception, unlike the Axis and Unit helpers
    // above.
    EXPECT_EQ(Builtin::FindCoordOperationParameter(8600), nullptr);
}

TEST(BuiltinParameters, TakeTheirInformationSourceByGroup)
{
    for (const auto& row : Builtin::CoordOperationParameters()) {
        SCOPED_TRACE(row.parameter_code);
        const int code = row.parameter_code;
        const char* expected = "EPSG guidance note number 7.";
        // The groups do not overlap, so the order of the branches is free. 8605 and 1046 fall in
        // the first group, 1047 stands alone right after it, 8733 belongs to the last, and 8623
        // keeps the default.
        if ((code >= 8605 && code <= 8611) || (code >= 1040 && code <= 1046))
            expected = "EPSG guidance note number 7-2.";
        else if (code == 1047)
            expected = "IOGP";
        else if (code >= 8733 && code <= 8742)
            expected = "UKOOA Data Exchange Format P6/98, Definition of 3D Seismic Binning Grids, revision 3, May 2000.";
        EXPECT_STREQ(row.information_source, expected);
        EXPECT_STREQ(row.data_source, "EPSG 10.076");
        EXPECT_EQ(row.deprecated, 0);
    }
    // A change id may hold two ids separated by a blank, so the column has to be treated as text
    // and not as one number.
    EXPECT_STREQ(Builtin::FindCoordOperationParameter(1047)->change_id, "2013.021 2016.061");
}

TEST(BuiltinParameterUsages, FollowTheMethodsAndNameOnlyBuiltinParameters)
{
    std::map<int, std::vector<int>> perMethod;
    std::vector<int> firstMet;
    for (const auto& row : Builtin::CoordOperationParameterUsages()) {
        auto& list = perMethod[row.coord_op_method_code];
        // The list still holds only the earlier usages of the method, so the first row must have
        // 1, the second 2 and so on, without gaps. This check has to stay before the push_back.
        EXPECT_EQ(row.sort_order, static_cast<int>(list.size()) + 1);
        list.push_back(row.parameter_code);
        EXPECT_NE(Builtin::FindCoordOperationParameter(row.parameter_code), nullptr) << row.parameter_code;
        EXPECT_TRUE(std::string(row.param_sign_reversal) == "Yes" || std::string(row.param_sign_reversal) == "No");
        // A vector with a search keeps the order in which parameters are first met, which a set
        // would lose. The populator writes missing parameters in this order.
        if (std::find(firstMet.begin(), firstMet.end(), row.parameter_code) == firstMet.end())
            firstMet.push_back(row.parameter_code);
    }
    // As each usage names a built-in parameter and the table has 85 of them, 85 different codes
    // mean that no parameter is without a usage.
    EXPECT_EQ(firstMet.size(), 85u);
    EXPECT_EQ(firstMet.front(), 8605);
    EXPECT_EQ(firstMet.back(), 8833);
    // count is used because perMethod[9659] would create an empty entry and raise the size checked
    // next from 44 to 45. The reads with [] come after that check for the same reason.
    EXPECT_EQ(perMethod.count(9659), 0u);
    EXPECT_EQ(perMethod.size(), 44u);
    EXPECT_EQ(perMethod[9651].size(), 33u);
    // The codes do not rise within a method: 8806 and 8807 follow 8815. Only the sort order tells
    // the place of a parameter.
    EXPECT_EQ(perMethod[9812], (std::vector<int>{8811, 8812, 8813, 8814, 8815, 8806, 8807}));
    EXPECT_EQ(perMethod[9805], (std::vector<int>{8823, 8802, 8806, 8807}));
    EXPECT_EQ(Builtin::InsertStatement(Builtin::CoordOperationParameterUsages()[0]),
              "INSERT INTO epsg_coordoperationparamusage values (1031, 8605, 1, 'Yes');");
    // The delete names the method alone, so all its usages go at once, including those whose
    // parameter is not built in.
    EXPECT_EQ(Builtin::DeleteParameterUsagesStatement(1031),
              "DELETE FROM epsg_coordoperationparamusage WHERE coord_op_method_code = 1031;");
}

TEST(BuiltinParameterUsages, ReverseTheSignOfTheStatedParametersOnly)
{
    int no = 0;
    for (const auto& row : Builtin::CoordOperationParameterUsages()) {
        const int m = row.coord_op_method_code, p = row.parameter_code;
        const bool projection = m >= 9801;
        const bool binGrid = m == 1049 || m == 9666;
        // These parameters keep their sign whatever the method is.
        const bool fixedPoint = p == 8617 || p == 8618 || p == 8667 || p == 8696 || p == 1047;
        // A std::string makes EXPECT_EQ compare text with the C string of the row. Method 1031
        // with 8605 falls under none of the three conditions and gives "Yes"; 9807 with 8801 is a
        // projection and gives "No".
        const std::string expected = (projection || binGrid || fixedPoint) ? "No" : "Yes";
        EXPECT_EQ(row.param_sign_reversal, expected) << m << " " << p;
        no += expected == "No";
    }
    // Without this, an empty table would pass, because the loop would check nothing.
    EXPECT_GT(no, 0);
}

TEST(BuiltinCoordinateSystems, HoldTheStatedCodesAndTypes)
{
    std::set<int> codes;
    std::map<std::string, int> types;
    for (const auto& row : Builtin::CoordinateSystems()) {
        codes.insert(row.coord_sys_code);
        ++types[row.coord_sys_type];
        EXPECT_STREQ(row.data_source, "EPSG 10.076");
        EXPECT_EQ(row.deprecated, 0);
    }
    EXPECT_EQ(codes, Union({Range(1024, 1032), Range(1035, 1052), Range(4400, 4410), {4460, 4461}, Range(4463, 4491),
                            Range(4493, 4502), Range(4530, 4534), {6403, 6404}, Range(6421, 6431), Range(6495, 6505),
                            {6507, 6509, 6510, 32760, 32761}}));
    // The types add up to the table: 87 + 12 + 9 + 2 + 2 + 1 is 113.
    EXPECT_EQ(types, (std::map<std::string, int>{
                         {"cartesian", 87}, {"ellipsoidal", 12}, {"vertical", 9}, {"affine", 2}, {"ordinal", 2}, {"spherical", 1}}));
    EXPECT_STREQ(Builtin::CoordinateSystems()[1].coord_sys_name,
                 "Cartesian 2D CS for south polar azimuthal lonO 140\u00B0E. Axes: X,Y. Orientations: X along 130\u00B0W, "
                 "Y along 140\u00B0E meridians. UoM: m.");
}

TEST(BuiltinUnits, HoldTheStatedFactorsAndDeprecations)
{
    std::set<int> deprecated;
    for (const auto& row : Builtin::UnitsOfMeasure())
        if (row.deprecated)
            deprecated.insert(row.uom_code);
    // One code plus the eight from 9204 to 9211 makes nine deprecated units, the number the
    // populator test counts in the store.
    EXPECT_EQ(deprecated, Union({{9106}, Range(9204, 9211)}));
    // Factors are kept as text, so the digits are compared as written: "180" would fail against
    // "180.0". They go into the statement without quotes and so reach the store as numbers.
    EXPECT_STREQ(Unit(9102).factor_b, "3.14159265358979");
    EXPECT_STREQ(Unit(9102).factor_c, "180.0");
    EXPECT_STREQ(Unit(1030).factor_c, "3.1556925445E16");
    EXPECT_STREQ(Unit(1032).factor_c, "2.044888768836E16");
    EXPECT_EQ(Builtin::InsertStatement(Unit(9005)),
              "INSERT INTO epsg_unitofmeasure VALUES (9005, 'Clarke''s foot', 'length', 9001, 0.3047972654, 1.0, '', '', "
              "'EPSG 10.076', '', '', 0);");
    // These units are their own target, which ends the conversion there. Others point to one of
    // them, as 9005 does to 9001.
    for (int base : {1026, 1035, 1036, 1040, 9001, 9101, 9201})
        EXPECT_EQ(Unit(base).target_uom_code, base);
}

TEST(SQLTextLiteral, DoublesEveryApostrophe)
{
    EXPECT_EQ(Builtin::SQLTextLiteral(""), "''");
    EXPECT_EQ(Builtin::SQLTextLiteral("Clarke's"), "'Clarke''s'");
    // Each of the two apostrophes becomes two, and the enclosing pair makes six.
    EXPECT_EQ(Builtin::SQLTextLiteral("''"), "''''''");
    // The doubled apostrophe does not end the literal, so everything after it, semicolon and
    // dashes included, remains part of the text.
    EXPECT_EQ(Builtin::SQLTextLiteral("a'); DROP TABLE x;--"), "'a''); DROP TABLE x;--'");
}

namespace {

// The first column of every row of one data file, the way the generator reads it.
std::vector<std::string> FirstColumnOf(const std::string& dataFile)
{
    // The data directory is found by going up two levels from the test data directory and down
    // into data. A file that cannot be opened yields no keys, so the comparison with a filled
    // table fails.
    std::ifstream in(std::filesystem::path(KORVATEL_TEST_DATA_DIR).parent_path().parent_path() / "data" / dataFile);
    std::vector<std::string> keys;
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        // Blank lines, such as one at the end, give no key. A line without a tab counts as a key
        // in full, because find then returns npos.
        if (!line.empty())
            keys.push_back(line.substr(0, line.find('\t')));
    }
    return keys;
}

// The keys are turned into decimal text to match what is read from the file, so a key written
// there with a leading zero would differ.
template <class Rows, class Key>
std::vector<std::string> KeysOf(const Rows& rows, Key key)
{
    std::vector<std::string> keys;
    for (const auto& row : rows)
        keys.push_back(std::to_string(key(row)));
    return keys;
}

}  // namespace

TEST(BuiltinTables, AreGeneratedFromTheCurrentDataFiles)
{
    // The lists are compared in order and with repeats, so a row added, removed or moved in a data
    // file fails until the tables are generated again. Only the first column is compared.
    EXPECT_EQ(FirstColumnOf("coordinate_axes.tsv"), KeysOf(Builtin::CoordinateAxes(), [](const auto& r) { return r.coord_axis_code; }));
    EXPECT_EQ(FirstColumnOf("coordinate_axis_names.tsv"),
              KeysOf(Builtin::CoordinateAxisNames(), [](const auto& r) { return r.coord_axis_name_code; }));
    EXPECT_EQ(FirstColumnOf("coord_operation_methods.tsv"),
              KeysOf(Builtin::CoordOperationMethods(), [](const auto& r) { return r.coord_op_method_code; }));
    EXPECT_EQ(FirstColumnOf("coord_operation_parameters.tsv"),
              KeysOf(Builtin::CoordOperationParameters(), [](const auto& r) { return r.parameter_code; }));
    // The first column here is the method code, which repeats once for each parameter, so the
    // comparison also covers how many usages each method has.
    EXPECT_EQ(FirstColumnOf("coord_operation_parameter_usages.tsv"),
              KeysOf(Builtin::CoordOperationParameterUsages(), [](const auto& r) { return r.coord_op_method_code; }));
    EXPECT_EQ(FirstColumnOf("coordinate_systems.tsv"),
              KeysOf(Builtin::CoordinateSystems(), [](const auto& r) { return r.coord_sys_code; }));
    EXPECT_EQ(FirstColumnOf("units_of_measure.tsv"), KeysOf(Builtin::UnitsOfMeasure(), [](const auto& r) { return r.uom_code; }));
}
