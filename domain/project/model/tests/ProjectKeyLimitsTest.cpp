// The table of ranges the project check holds the number keys to: every
// floating-point key has one, each range holds the key's default, and the
// user manual lists each as the check words it.
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

namespace Keys = Domain::ProjectKeys;

std::string ReadManual()
{
    std::ifstream in(KORVATEL_SOURCE_DIR "/docs/user-manual.md", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every key of a list against the manual and its default record.
template <class Record>
void ExpectListed(Keys::Keys<Record> keys, const Record& defaults, const std::string& manual, int& limited)
{
    for (const Keys::Key<Record>& key : keys) {
        SCOPED_TRACE(key.key);
        double value = 0.0;
        if (!key.GetNumber(defaults, value))
            continue;
        if (key.limits.kind == Keys::LimitKind::None) {
            // The shot point increment has its rule of its own ("is below 0.000001").
            EXPECT_TRUE(key.kind != Keys::KeyKind::Float || std::string(key.key) == "inc");
            continue;
        }
        ++limited;
        EXPECT_EQ(Keys::LimitsFault(key.key, "", value, key.limits), "");
        // An enumerated key's row gives its choices, a number key's its range and unit.
        const std::string row = key.limits.kind == Keys::LimitKind::OneOf
                                    ? "| `" + std::string(key.key) + "` | " + Keys::LimitsRange(key.limits) + " |"
                                    : "| `" + std::string(key.key) + "` | " + Keys::LimitsRange(key.limits) + " | " +
                                          key.limits.unit + " |";
        EXPECT_NE(manual.find(row), std::string::npos) << row;
    }
}

}  // namespace

TEST(ProjectKeyLimitsTest, EveryNumberKeyHasARangeThatHoldsItsDefaultAndTheManualListsIt)
{
    using namespace Domain;
    const std::string manual = ReadManual();
    ASSERT_FALSE(manual.empty());
    int limited = 0;
    ExpectListed(Keys::General(), GeneralParms(), manual, limited);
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
    // 65 number keys with a range, 24 enumerated keys with their choices.
    EXPECT_EQ(limited, 89);
}

TEST(ProjectKeyLimitsTest, EachKindOfRangeRefusesWhatLiesOutsideIt)
{
    using Keys::LimitKind;
    const Keys::Limits within{LimitKind::Within, -360.0, 360.0, "degrees"};
    const Keys::Limits zeroOr{LimitKind::ZeroOrWithin, 1.0, 1000000.0, "m"};
    const Keys::Limits positive{LimitKind::PositiveWithin, 0.1, 10000.0, "m"};
    static constexpr int values[] = {0, 1, 4};
    const Keys::Limits oneOf{LimitKind::OneOf, 0.0, 0.0, "",
                             {values, +[](int value) { return std::string(value == 4 ? "Four" : "Small"); }}};
    const std::string choices = "is not one of its choices: 0 (Small), 1 (Small), 4 (Four)";
    struct Case {
        const Keys::Limits* limits;
        double value;
        std::string fault;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(Keys::LimitsFault("k", "_1", c.value, *c.limits), c.fault) << c.value;
}
