// The table of ranges the project check holds the number keys to: every
// floating-point key has one, each range holds the key's default, and the
// user manual lists each as the check words it.
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace Keys = Domain::ProjectKeys;

// The path is joined from adjacent string literals, so KORVATEL_SOURCE_DIR must be defined as a
// quoted literal at build time. A file that cannot be opened gives an empty string rather than an
// error, which the calling test has to check for.
std::string ReadManual()
{
    std::ifstream in(KORVATEL_SOURCE_DIR "/docs/user-manual.md", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every key of a list against the manual and its default record.
template <class Record>
void ExpectListed(Keys::Keys<Record> keys, const Record& defaults, const std::string& manual, int& limited)
{
    // The trace names the key in every failure below, since one loop serves all the lists and the
    // expectations alone would not tell which key failed.
    for (const Keys::Key<Record>& key : keys) {
        SCOPED_TRACE(key.key);
        double value = 0.0;
        // A key for which GetNumber returns false has no number to hold to a range, so it is
        // neither looked up in the manual nor counted.
        if (!key.GetNumber(defaults, value))
            continue;
        if (key.limits.kind == Keys::LimitKind::None) {
            // The shot point increment has its rule of its own ("is below 0.000001").
            EXPECT_TRUE(key.kind != Keys::KeyKind::Float || std::string(key.key) == "inc");
            continue;
        }
        // Counted across all the calls through the reference, so the caller's total notices a key
        // that gains or loses its range, even where the manual was changed to match.
        ++limited;
        // An empty fault text means the value is accepted; a default outside its own range would
        // make a fresh project fail its check.
        EXPECT_EQ(Keys::LimitsFault(key.key, "", value, key.limits), "");
        // An enumerated key's row gives its choices, a number key's its range,
        // unit and the survey types it is checked for.
        const std::string row = key.limits.kind == Keys::LimitKind::OneOf
                                    ? "| `" + std::string(key.key) + "` | " + Keys::LimitsRange(key.limits) + " |"
                                    : "| `" + std::string(key.key) + "` | " + Keys::LimitsRange(key.limits) + " | " +
                                          key.limits.unit + " | " + Keys::SurveyTypesText(key.surveyTypes) + " |";
        // The row is searched for as exact text, so the manual must keep the single spaces, the
        // backticks and the wording of LimitsRange. The bar and backtick before the name and the
        // backtick after it keep a key from matching the row of a longer name that contains it.
        EXPECT_NE(manual.find(row), std::string::npos) << row;
        if (key.limits.kind == Keys::LimitKind::OneOf)
            continue;
        // Each bound as the range prints it is itself within the range.
        for (const bool upper : {false, true}) {
            // The flag tells BoundText which end is printed, because rounding does harm in
            // opposite directions: an upper bound must not be rounded up, nor a lower one down.
            // Reading the text back with stod shows that a user who types the printed bound is not
            // refused.
            const std::string printed = Keys::BoundText(upper ? key.limits.high : key.limits.low, upper);
            EXPECT_EQ(Keys::LimitsFault(key.key, "", std::stod(printed), key.limits), "") << printed;
        }
    }
}

}  // namespace

TEST(ProjectKeyLimitsTest, EveryNumberKeyHasARangeThatHoldsItsDefaultAndTheManualListsIt)
{
    using namespace Domain;
    const std::string manual = ReadManual();
    // Stops here when the manual could not be read, instead of reporting a missing row for each
    // key.
    ASSERT_FALSE(manual.empty());
    int limited = 0;
    ExpectListed(Keys::Version(), KorvatelProject(), manual, limited);
    ExpectListed(Keys::General(), GeneralParms(), manual, limited);
    // The leading colons take BinGridParms from the global namespace, unlike the other records,
    // which are found through the using directive.
    ExpectListed(Keys::BinGrid(), ::BinGridParms(), manual, limited);
    ExpectListed(Keys::Vessel(), VesselParms(), manual, limited);
    ExpectListed(Keys::SourceDefinitions(), SourceDefinition(), manual, limited);
    ExpectListed(Keys::StreamerDefinitions(), StreamerDefinition(), manual, limited);
    ExpectListed(Keys::Geometry(), GeometryParms(), manual, limited);
    ExpectListed(Keys::OBN(), OBNParms(), manual, limited);
    ExpectListed(Keys::ShotPoints(), ShotPointParms(), manual, limited);
    ExpectListed(Keys::SurveyOffset(), SurveyOffsetParms(), manual, limited);
    ExpectListed(Keys::LineName(), LineNameParms(), manual, limited);
    ExpectListed(Keys::Output(), OutputParms(), manual, limited);
    ExpectListed(Keys::Map(), MapParms(), manual, limited);
    ExpectListed(Keys::CoastlineLimits(), extent_struct(), manual, limited);
    // A second key list over the same record type as the Map keys, so MapParms is passed twice
    // with different tables.
    ExpectListed(Keys::CoastlineBorder(), MapParms(), manual, limited);
    // 67 number keys with a range, 24 enumerated keys with their choices.
    EXPECT_EQ(limited, 91);
}

TEST(ProjectKeyLimitsTest, EachKindOfRangeRefusesWhatLiesOutsideIt)
{
    using Keys::LimitKind;
    const Keys::Limits within{LimitKind::Within, -360.0, 360.0, "degrees"};
    const Keys::Limits zeroOr{LimitKind::ZeroOrWithin, 1.0, 1000000.0, "m"};
    // PositiveWithin holds only numbers above zero to the range: 0 and -1 pass without a fault,
    // while 1e-300 is refused for being positive yet below 0.1.
    const Keys::Limits positive{LimitKind::PositiveWithin, 0.1, 10000.0, "m"};
    // The values have gaps, so 3 is refused although it lies between 1 and 4, and 0.5 is refused
    // rather than cut to 0. The plus sign turns the lambda into a plain function pointer. The zero
    // bounds and empty unit do not show in the expected fault.
    static constexpr int values[] = {0, 1, 4};
    const Keys::Limits oneOf{LimitKind::OneOf, 0.0, 0.0, "",
                             {values, +[](int value) { return std::string(value == 4 ? "Four" : "Small"); }}};
    const std::string choices = "is not one of its choices: 0 (Small), 1 (Small), 4 (Four)";
    struct Case {
        const Keys::Limits* limits;
        double value;
        std::string fault;
    };
    // Each comparison with NaN is false, so a check written as "below low or above high" would let
    // it through. The cases demand a refusal from Within, PositiveWithin and OneOf.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {&within, 360.0, ""},
        {&within, -360.0, ""},
        {&within, 1e17, "k_1 1e+17 is outside -360 to 360"},
        {&within, nan, "k_1 nan is outside -360 to 360"},
        {&within, -inf, "k_1 -inf is outside -360 to 360"},
        {&zeroOr, 0.0, ""},
        {&zeroOr, 1.0, ""},
        {&zeroOr, 1e-300, "k_1 1e-300 is neither 0 nor within 1 to 1000000"},
        {&zeroOr, -5.0, "k_1 -5 is neither 0 nor within 1 to 1000000"},
        {&positive, 0.0, ""},
        {&positive, -1.0, ""},
        {&positive, 1e-300, "k_1 1e-300 is outside 0.1 to 10000"},
        {&positive, 1e308, "k_1 1e+308 is outside 0.1 to 10000"},
        {&positive, nan, "k_1 nan is outside 0.1 to 10000"},
        {&oneOf, 0.0, ""},
        {&oneOf, 4.0, ""},
        {&oneOf, 3.0, "k_1 3 " + choices},
        {&oneOf, -1.0, "k_1 -1 " + choices},
        {&oneOf, 0.5, "k_1 0.5 " + choices},
        {&oneOf, nan, "k_1 nan " + choices},
    };
    // The key and its suffix are passed apart and joined in the message: "k" and "_1" give "k_1".
    for (const Case& c : cases)
        EXPECT_EQ(Keys::LimitsFault("k", "_1", c.value, *c.limits), c.fault) << c.value;
}

TEST(ProjectKeyLimitsTest, BoundsArePrintedSoThatThePrintedNumberIsAccepted)
{
    const double halfPi = 1.5707963267948966;
    const double twoPi = 6.283185307179586;
    // To 15 digits pi/2 prints as 1.5707963267949, above pi/2.
    EXPECT_EQ(Keys::BoundText(halfPi, true), "1.5707963267948966");
    // The lower bound mirrors the upper one: -1.5707963267949 would lie below -pi/2, so all 17
    // digits are needed here too.
    EXPECT_EQ(Keys::BoundText(-halfPi, false), "-1.5707963267948966");
    EXPECT_EQ(Keys::BoundText(twoPi, true), "6.283185307179586");
    // Numbers that are exact in few digits stay short, and a large bound is written out without an
    // exponent.
    EXPECT_EQ(Keys::BoundText(1000000000.0, true), "1000000000");
    EXPECT_EQ(Keys::BoundText(0.5, false), "0.5");
    const Keys::Limits latitude{Keys::LimitKind::Within, -halfPi, halfPi, "radians"};
    EXPECT_EQ(Keys::LimitsRange(latitude), "-1.5707963267948966 to 1.5707963267948966");
    EXPECT_EQ(Keys::LimitsFault("origin_lat", "", 1.5707963267948966, latitude), "");
    // The refused value is only about 3e-15 above the bound. The message must print both with
    // enough digits to differ, or it would call a number outside a range that ends at that same
    // number.
    EXPECT_EQ(Keys::LimitsFault("origin_lat", "", 1.5707963267949, latitude),
              "origin_lat 1.5707963267949 is outside -1.5707963267948966 to 1.5707963267948966");
}

TEST(ProjectKeyLimitsTest, KeysOfOneSurveyTypeNameTheTypesThatUseThem)
{
    struct Case {
        const char* key;
        std::string types;
    };
    const Case cases[] = {
        {"line_direction", "every survey type"},
        {"spiral_E0", "Spiral, Circle, Coil"},
        {"spiral_min_radius", "Spiral"},
        {"spiral_azimuth", "Spiral, Circle"},
        {"spiral_N1", "Coil"},
        {"min_segment_gap", "3D Segmented"},
        {"sail_line_separation", "3D, OBN, 3D Segmented"},
    };
    for (const Case& c : cases) {
        const auto keys = Keys::Geometry();
        // The key is made a std::string so that the text is compared, not the addresses of two
        // character arrays.
        const auto key = std::ranges::find_if(keys, [&c](const auto& k) { return std::string(k.key) == c.key; });
        // A key missing from the table ends the test here, before the end iterator is dereferenced
        // below.
        ASSERT_NE(key, keys.end()) << c.key;
        EXPECT_EQ(Keys::SurveyTypesText(key->surveyTypes), c.types) << c.key;
    }
    // A survey type the project cannot have leaves every key to the check.
    EXPECT_TRUE(Keys::UsedBy(Keys::SurveyTypeBit(Domain::SurveyType::Coil), 99));
    // The same Coil-only mask with a valid type that is not in it: the key is left out of the
    // check.
    EXPECT_FALSE(Keys::UsedBy(Keys::SurveyTypeBit(Domain::SurveyType::Coil), Domain::SurveyType::ThreeD));
}

// A project's lengths taken into another grid unit (a US-foot secondary CRS of a
// metre survey): every length key is multiplied, each source's and streamer's
// offsets too; positions, angles, counts and numbers stay as they are.
TEST(ProjectKeyLimitsTest, ScaleLengthsMultipliesEveryLengthAndNothingElse)
{
    Domain::KorvatelProject project;
    // The initialisers give number, X, Y for a source and number, receiver count, X, Y for a
    // streamer. Two sources are used to show that scaling goes past the first element of the list.
    project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
    project.vessel.streamers = {{1, 240, -150.0, -300.0}};
    project.bin_grid.bin_wid = 12.5;
    project.bin_grid.origin_E = 490000.0;
    project.bin_grid.orientation = 0.5;
    project.geometry.sail_line_separation = 100.0;
    project.geometry.spiral_E0 = 491000.0;
    project.geometry.line_direction = 30.0;
    project.shot_points.interval = 25.0;
    project.shot_points.first_num = 1001.0;
    project.shot_points.run_in = 4;
    project.survey_offset.range = 50.0;
    project.survey_offset.bearing = 45.0;
    project.map.l_margin = 200.0;
    Domain::KorvatelProject scaled = project;
    // US survey feet in a metre, about 3.28083, so a bin width of 12.5 becomes about 41.0104.
    const double factor = 1.0 / 0.3048006096012192;
    std::vector<std::string> keys;
    Keys::ScaleLengths(scaled, factor, &keys);

    const std::vector<std::string> lengths = {
        "bin_wid", "bin_len", "streamer_sep", "rx_interval", "dflt_streamer_Y_offset", "SourceDefinition_X",
        "SourceDefinition_Y", "StreamerDefinition_X", "StreamerDefinition_Y", "sail_line_separation",
        "spiral_max_radius", "spiral_min_radius", "spiral_spacing", "spiral_coil_spacing", "min_segment_gap",
        "offset_radius", "max_rcvr_dist", "interval", "dither_range", "range", "grid_spacing", "l_margin", "r_margin",
        "t_margin", "b_margin"};
    // The order counts as well as the names, and a key is reported once however many records hold
    // it: two sources give a single SourceDefinition_X. A new length key has to be added to this
    // list at its place.
    EXPECT_EQ(keys, lengths);
    EXPECT_DOUBLE_EQ(scaled.vessel.sources[0].X, -25.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.vessel.sources[1].Y, -200.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.vessel.streamers[0].X, -150.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.bin_grid.bin_wid, 12.5 * factor);
    EXPECT_DOUBLE_EQ(scaled.geometry.sail_line_separation, 100.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.shot_points.interval, 25.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.survey_offset.range, 50.0 * factor);
    EXPECT_DOUBLE_EQ(scaled.map.l_margin, 200.0 * factor);
    // The rest as it was: grid positions (the run converts them), angles, counts, numbers.
    EXPECT_EQ(scaled.bin_grid.origin_E, 490000.0);
    // Untouched values are compared exactly, while the scaled ones above allow for rounding in the
    // last digits.
    EXPECT_EQ(scaled.bin_grid.orientation, 0.5);
    EXPECT_EQ(scaled.geometry.spiral_E0, 491000.0);
    EXPECT_EQ(scaled.geometry.line_direction, 30.0);
    EXPECT_EQ(scaled.shot_points.first_num, 1001.0);
    EXPECT_EQ(scaled.shot_points.run_in, 4);
    EXPECT_EQ(scaled.survey_offset.bearing, 45.0);
    EXPECT_EQ(scaled.vessel.streamers[0].num_rx, 240);
    // Left at its default by the setup, so it is compared with the unscaled project rather than
    // with a written number.
    EXPECT_EQ(scaled.bin_grid.i_max, project.bin_grid.i_max);
    EXPECT_EQ(scaled.map.sp_interval, project.map.sp_interval);
    // A factor of 1 changes nothing at all.
    Domain::KorvatelProject same = project;
    // The list of key names is optional and is left out here. Multiplying by 1.0 is exact, so full
    // equality can be asked for.
    Keys::ScaleLengths(same, 1.0);
    EXPECT_TRUE(same.Equals(project));
}
