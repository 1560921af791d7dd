/*
 * Walks the CRS and transformation creation wizards through their steps with a fake prompter in
 * place of real message boxes, then checks the helper functions around them. Next answers Stay,
 * Moved or Create, and the wizard's own step number changes only on Moved; Back, Reset and Create
 * lead towards the first step. The fixture's steps share one prompter and one set of taken names,
 * so a test steers them by filling that set and queueing answers, then reads the recorded messages
 * in call order. The plain tests at the end need no wizard: type list, step limit, CRS filters and
 * name lookup in a store.
 */
#include "gui/crs/CreationWizards.h"

#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/tests/EntitySearchTestStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Gui::CreationWizardNext;

// Members are built in declaration order: the prompter and the name set must exist before the
// callback that reads the set, and the callback before the two wizards that receive it.
struct Wizards : ::testing::Test {
    Gui::FakePrompterScope prompter;
    std::set<std::string> takenNames;
    // Looks into the set at the time of the call, so a test may fill takenNames after the wizards
    // are built.
    Gui::CreationNameTaken taken = [this](const std::string& name) { return takenNames.count(name) > 0; };
    Gui::CRSWizardSteps crs{taken};
    Gui::TransformationWizardSteps transformation{taken};
};

TEST_F(Wizards, GeographicCRSJumpsFromDetailsToInformationAndBack)
{
    // The list's tags run from 0 to 5, so -1 is no entry of it. The steps treat it like the types
    // without a projection, although CRSKindOfType(-1) gives the projected kind.
    for (int type : {Gui::CRSTypeCompound, Gui::CRSTypeGeographic2D, Gui::CRSTypeGeographic3D, Gui::CRSTypeVertical,
                     Gui::CRSTypeEngineering, -1}) {
        SCOPED_TRACE(type);
        // Starts each type at step 0 even if the previous round failed halfway.
        crs.Reset();
        EXPECT_EQ(crs.Next("GDA", type, true), CreationWizardNext::Moved);
        EXPECT_EQ(crs.GetStep(), 3);
        crs.Back(type, true);
        EXPECT_EQ(crs.GetStep(), 0);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(Wizards, ProjectedCRSWithNewProjectionWalksEveryStep)
{
    const std::vector<std::string> labels = {"New CRS - CRS Details", "New CRS - Projection Details",
                                             "New CRS - Projection General Information",
                                             "New CRS - CRS General Information"};
    EXPECT_EQ(crs.GetLook().label, labels[0]);
    EXPECT_FALSE(crs.GetLook().backEnabled);
    // The step number is also the index into labels. The caption changes to "Create CRS" only on
    // step 3, the last one.
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(crs.Next("UTM", Gui::CRSTypeProjected, true), CreationWizardNext::Moved);
        EXPECT_EQ(crs.GetStep(), step);
        EXPECT_EQ(crs.GetLook().label, labels[static_cast<std::size_t>(step)]);
        EXPECT_TRUE(crs.GetLook().backEnabled);
        EXPECT_EQ(crs.GetLook().nextCaption, step == 3 ? "Create CRS" : "Next >>");
    }
    // Create is only an answer to the caller: the wizard remains on step 3, and the walk back
    // starts from there.
    EXPECT_EQ(crs.Next("UTM", Gui::CRSTypeProjected, true), CreationWizardNext::Create);
    EXPECT_EQ(crs.GetStep(), 3);
    for (int step = 2; step >= 0; --step) {
        crs.Back(Gui::CRSTypeProjected, true);
        EXPECT_EQ(crs.GetStep(), step);
    }
    // Back on the first step is harmless and must not take the number below 0.
    crs.Back(Gui::CRSTypeProjected, true);
    EXPECT_EQ(crs.GetStep(), 0);
}

TEST_F(Wizards, ProjectedCRSWithExistingProjectionSkipsTheProjectionSteps)
{
    // The last argument false means that no new projection is made, so steps 1 and 2 have nothing
    // to ask and Next goes from 0 straight to 3.
    EXPECT_EQ(crs.Next("UTM", Gui::CRSTypeProjected, false), CreationWizardNext::Moved);
    EXPECT_EQ(crs.GetStep(), 3);
    EXPECT_EQ(crs.Next("UTM", Gui::CRSTypeProjected, false), CreationWizardNext::Create);
    // Back needs the same type and flag as Next to retrace the path: here 3 to 0, where a new
    // projection would give 2.
    crs.Back(Gui::CRSTypeProjected, false);
    EXPECT_EQ(crs.GetStep(), 0);
}

TEST_F(Wizards, TransformationGoesToInformationAndBackOrCancelReturns)
{
    EXPECT_EQ(transformation.GetLook().label, "New Transformation - Details");
    EXPECT_EQ(transformation.Next("T1"), CreationWizardNext::Moved);
    EXPECT_EQ(transformation.GetStep(), 1);
    EXPECT_EQ(transformation.GetLook().label, "New Transformation - General Information");
    EXPECT_EQ(transformation.GetLook().nextCaption, "Create Transformation");
    EXPECT_EQ(transformation.Next("T1"), CreationWizardNext::Create);
    transformation.Back();
    EXPECT_EQ(transformation.GetStep(), 0);
    // Moves to step 1 again, so that Reset has something to undo.
    transformation.Next("T1");
    transformation.Reset();
    EXPECT_EQ(transformation.GetStep(), 0);
}

TEST_F(Wizards, EmptyNameKeepsTheFirstStep)
{
    // An empty name is refused with a warning before any step is taken, one message for each
    // wizard.
    EXPECT_EQ(crs.Next("", Gui::CRSTypeGeographic2D, true), CreationWizardNext::Stay);
    EXPECT_EQ(transformation.Next(""), CreationWizardNext::Stay);
    EXPECT_EQ(crs.GetStep(), 0);
    EXPECT_EQ(transformation.GetStep(), 0);
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"Please enter a name for the new CRS",
                                                                  "Please enter a name for the new Transformation"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
}

TEST_F(Wizards, TakenNameAsksOnceOnLeavingTheFirstStep)
{
    takenNames = {"X"};
    // No answer is queued, so the question does not come back as Yes and the step stays.
    EXPECT_EQ(crs.Next("X", Gui::CRSTypeProjected, true), CreationWizardNext::Stay);
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_EQ(crs.Next("X", Gui::CRSTypeProjected, true), CreationWizardNext::Moved);
    // The accepted call moved from 0 to 1; these two move to 2 and 3, and the next one answers
    // Create. None of them asks about the name again.
    crs.Next("X", Gui::CRSTypeProjected, true);
    crs.Next("X", Gui::CRSTypeProjected, true);
    EXPECT_EQ(crs.Next("X", Gui::CRSTypeProjected, true), CreationWizardNext::Create);
    const std::string question = "There is already a CRS with the name \"X\".\n\nDo you wish to continue?";
    // Two questions for five calls: one refused, one accepted, both on leaving step 0.
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);

    // Drops the CRS questions so that the list below holds only the transformation's.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_EQ(transformation.Next("X"), CreationWizardNext::Moved);
    EXPECT_EQ(transformation.Next("X"), CreationWizardNext::Create);
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{
                                           "There is already a transformation with the name \"X\".\n\n"
                                           "Do you wish to continue?"}));
}

TEST_F(Wizards, CreationTellsTheOutcomeAndReturnsToTheFirstStep)
{
    transformation.Next("T1");
    bool called = false;
    // The first callback does the creation and tells whether it worked; the second supplies the
    // error text for the failure message. Label 1 appears in the message as "Working DB", label 0
    // as "User DB".
    EXPECT_TRUE(transformation.Create(
        "T1", Gui::CreationStoreLabel(1), [&] { return called = true; }, [] { return std::string(); }));
    EXPECT_TRUE(called);
    EXPECT_EQ(transformation.GetStep(), 0);

    crs.Next("C1", Gui::CRSTypeGeographic2D, false);
    // A failed creation returns to the first step as well, here from step 3.
    EXPECT_FALSE(crs.Create(
        "C1", Gui::CreationStoreLabel(0), [] { return false; }, [] { return std::string("no extent 99"); }));
    EXPECT_EQ(crs.GetStep(), 0);

    called = false;
    // The empty name is caught before the creation callback runs, so called stays false.
    EXPECT_FALSE(crs.Create(
        "", "User DB", [&] { return called = true; }, [] { return std::string(); }));
    EXPECT_FALSE(called);

    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"New transformation \"T1\" successfully created in Working DB",
                                        "Unable to create new CRS in User DB, error message was:\n\nno extent 99",
                                        "Please enter a name for the new CRS"}));
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageError);
}

TEST(CRSWizardTypes, GiveTheirKinds)
{
    // The position in this list is the tag, the number beside it the kind: "Projected" has tag 3
    // and kind 6.
    const std::vector<std::pair<std::string, int>> expected = {{"Compound", 0}, {"Geographic 2D", 3},
                                                               {"Geographic 3D", 4}, {"Projected", 6},
                                                               {"Vertical", 7},  {"Engineering", 1}};
    // Must stop the test on a mismatch, since the loop indexes the list up to the expected size.
    ASSERT_EQ(Gui::CRSWizardTypes().size(), expected.size());
    for (std::size_t tag = 0; tag < expected.size(); ++tag) {
        EXPECT_EQ(Gui::CRSWizardTypes()[tag].text, expected[tag].first);
        EXPECT_EQ(Gui::CRSWizardTypes()[tag].tag, static_cast<int>(tag));
        EXPECT_EQ(Gui::CRSKindOfType(static_cast<int>(tag)), expected[tag].second);
    }
    EXPECT_EQ(Gui::CRSKindOfType(-1), 6);
}

// The argument is the number of steps already there: with 9 a tenth may be added, with 10 the user
// is told the limit.
TEST(TransformationSteps, StopAtTen)
{
    Gui::FakePrompterScope prompter;
    EXPECT_TRUE(Gui::CanAddTransformationStep(0));
    EXPECT_TRUE(Gui::CanAddTransformationStep(9));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(Gui::CanAddTransformationStep(10));
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Maximum 10 steps allowed"});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
}

TEST(TransformationCRSFilters, BinGridMethodsListProjectedSourcesAndEngineeringTargets)
{
    struct Case {
        int method;
        bool concatenated;
        int source;
        int target;
        int sourceSearch;
        int targetSearch;
    };
    // Methods 9666 and 1049 get the special filters only for a single operation; the last case
    // shows that a concatenated one falls back to 1 throughout, whatever its method.
    for (const Case& c : {Case{9666, false, 4, 6, 2, 6}, Case{1049, false, 4, 6, 2, 6}, Case{9603, false, 1, 1, 1, 1},
                          Case{0, false, 1, 1, 1, 1}, Case{9666, true, 1, 1, 1, 1}}) {
        const Gui::TransformationCRSFilters filters = Gui::GetTransformationCRSFilters(c.method, c.concatenated);
        EXPECT_EQ(filters.source, c.source) << c.method;
        EXPECT_EQ(filters.target, c.target) << c.method;
        EXPECT_EQ(filters.sourceSearch, c.sourceSearch) << c.method;
        EXPECT_EQ(filters.targetSearch, c.targetSearch) << c.method;
    }
}

TEST(CreationNames, AreLookedUpExactly)
{
    EPSGTestStores::TempFolder folder;
    auto store = SearchTestStore::Make(folder);
    EXPECT_TRUE(Gui::CRSNameTaken(store.get(), "50% O'Neil_grid"));
    EXPECT_TRUE(Gui::CRSNameTaken(store.get(), "WGS 84 / UTM zone 31N"));
    // A prefix, an underscore that would match as a wildcard, another letter case and a quote that
    // would end a string literal: each must count as a free name.
    for (const char* name : {"50% O'Neil", "50% O'Neil_gri_", "wgs 84 / utm zone 31n", "\" OR 1=1 --"})
        EXPECT_FALSE(Gui::CRSNameTaken(store.get(), name)) << name;
    EXPECT_TRUE(Gui::CoordOpNameTaken(store.get(), "ED50 to WGS 84 (1)"));
    EXPECT_FALSE(Gui::CoordOpNameTaken(store.get(), "ED50 to WGS 84 ("));
    // Without a store no name is taken.
    EXPECT_FALSE(Gui::CRSNameTaken(nullptr, "WGS 84"));
}

}  // namespace
