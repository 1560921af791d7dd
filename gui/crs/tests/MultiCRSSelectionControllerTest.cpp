// The rules of the multi-CRS selection frame over a fake view and fake rows,
// with no EPSG store but the empty user store the frame makes.

#include "gui/crs/MultiCRSSelectionController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/MultiCRSSelectionFrame.h"

namespace {

using Gui::CRSFrameControl;
using Gui::CRSFrameText;
using Gui::MultiCRSSelectionController;
using Gui::MultiCRSSelectionFrameParms;
using Gui::MultiCRSSelectionGuiConfig;

// One selection row without a list behind it. Tests write used and code directly, which tells the
// controller nothing, so they call the matching change method themselves where the controller has
// to hear of it.
class FakeRow : public Gui::EntitySelectionRow {
public:
    void SetReadOnly(bool value) override { readOnly = value; }
    void SetStores(Domain::EPSG::EPSG_DB*, Domain::EPSG::EPSG_DB*, Domain::EPSG::EPSG_DB*) override { ++storeSets; }
    void SetFilter(const Domain::EPSG::Filter&) override { ++filterSets; }
    void EnableUseOption() override { useOption = true; }
    void SetEntityUsed(bool value) override { used = value; }
    bool IsEntityUsed() const override { return used; }
    void SelectStoreKind(int value) override { kind = value; }
    int GetStoreKind() const override { return kind; }
    Domain::EPSG::EPSG_DB* GetStore() const override { return nullptr; }
    // A list that has every code but the absent ones.
    void SelectCode(std::int32_t value) override
    {
        // An absent code leaves the earlier one in place, just as ListControlMediator keeps its
        // selection. The controller can notice the miss by comparing GetCode() with what it asked
        // for.
        if (absent.count(value) == 0)
            code = value;
    }
    std::int32_t GetCode() const override { return code; }
    void ShowMissingCode(std::int32_t value) override { missing = value; }
    void Refill() override {}

    bool readOnly = false;
    bool useOption = false;
    bool used = false;
    int kind = 2;
    std::int32_t code = 0;
    std::int32_t missing = 0;
    std::set<std::int32_t> absent;
    int storeSets = 0;
    int filterSets = 0;
};

// Remembers the last value set for each control, text, box and link. Tests act as the user by
// changing a text through SetControlText, or by setting a link field and then calling the
// controller's change method.
class FakeView : public Gui::MultiCRSSelectionView {
public:
    void SetControlVisible(CRSFrameControl control, bool visible) override { shown[control] = visible; }
    // A short name set raises the edit's change event, as the edit box does.
    void SetControlText(CRSFrameText text, const std::string& value) override
    {
        // Stored before the event is raised, so a controller that reads the text in its handler
        // gets the new value.
        texts[text] = value;
        // The pointer is null until Make() sets it, so texts set while the controller is being
        // constructed raise no event.
        if (controller && text == CRSFrameText::InputCRSId)
            controller->InputCRSIdChange();
        if (controller && text == CRSFrameText::OutputCRSId)
            controller->OutputCRSIdChange();
    }
    std::string GetControlText(CRSFrameText text) const override
    {
        const auto found = texts.find(text);
        return found != texts.end() ? found->second : std::string();
    }
    bool IsApplyWGS84Checked() const override { return applyWGS84; }
    void SetApplyWGS84Checked(bool checked) override { applyWGS84 = checked; }
    bool IsShowAllChecked() const override { return showAll; }
    void SetShowAllChecked(bool checked) override { showAll = checked; }
    int GetSourceLinkIndex() const override { return sourceLink; }
    void SetSourceLinkIndex(int index) override { sourceLink = index; }
    int GetTargetLinkIndex() const override { return targetLink; }
    void SetTargetLinkIndex(int index) override { targetLink = index; }

    bool Shown(CRSFrameControl control) const
    {
        const auto found = shown.find(control);
        // A control that was never set counts as hidden, so a test that expects one to be shown
        // needs the controller to have said so.
        return found != shown.end() && found->second;
    }

    MultiCRSSelectionController* controller = nullptr;
    std::map<CRSFrameControl, bool> shown;
    std::map<CRSFrameText, std::string> texts;
    bool applyWGS84 = false;
    bool showAll = false;
    int sourceLink = -1;
    int targetLink = -1;
};

// Keeps the notices in the order they came: false for a change while editing, true for a save. The
// value is recorded before onNotice runs.
class RecordingObserver : public Gui::MultiCRSSelectionFrameObserver {
public:
    void MultiCRSSelectionChanged(bool saved) override
    {
        notices.push_back(saved);
        if (onNotice)
            onNotice(saved);
    }
    std::vector<bool> notices;
    // Called while the frame tells.
    std::function<void(bool)> onNotice;
};

// The options for a frame that starts read-only and is switched to editing by its button. Tests of
// the frame without that button use a default config instead, where all these options are off.
MultiCRSSelectionGuiConfig ProjectConfig()
{
    MultiCRSSelectionGuiConfig config;
    config.ShowShortNames = true;
    config.OutputCRSOptional = true;
    config.HasEditButton = true;
    config.ImportOnSave = true;
    return config;
}

// Holds the fakes and the controller that works on them. Members are destroyed in reverse order,
// so the controller goes first, while the view, rows and observer it refers to still exist, and
// the scratch folder goes last.
class MultiCRSSelectionControllerTest : public ::testing::Test {
protected:
    // Builds and starts the frame. Tests call it first, because controller is null until then.
    void Make(const MultiCRSSelectionGuiConfig& config)
    {
        std::filesystem::create_directories(folder.File("EPSG"));
        controller = std::make_unique<MultiCRSSelectionController>(view, &observer, nullptr, folder.Path(), config);
        // Connected before Start() and Finish(), so short names set by these two already raise
        // change events.
        view.controller = controller.get();
        // The position in the list tells the controller which row is which: input, output,
        // transformation, then the two WGS 84 rows.
        controller->Start({&input, &output, &transformation, &inputWGS84, &outputWGS84});
        controller->Finish();
    }

    StoreTest::TempFolder folder;
    FakeView view;
    FakeRow input, output, transformation, inputWGS84, outputWGS84;
    RecordingObserver observer;
    std::unique_ptr<MultiCRSSelectionController> controller;
};

TEST_F(MultiCRSSelectionControllerTest, WithAnEditButtonTheFrameStartsReadOnly)
{
    Make(ProjectConfig());
    EXPECT_TRUE(view.Shown(CRSFrameControl::EditButton));
    EXPECT_EQ(view.GetControlText(CRSFrameText::EditButton), "Edit");
    EXPECT_FALSE(view.Shown(CRSFrameControl::CancelButton));
    EXPECT_FALSE(controller->IsEditing());
    EXPECT_FALSE(controller->IsUpdating());
    // The output row gets its use box from OutputCRSOptional; the input CRS cannot be switched
    // off.
    EXPECT_TRUE(output.useOption);
    EXPECT_FALSE(input.useOption);
    EXPECT_TRUE(input.readOnly);
    EXPECT_TRUE(transformation.readOnly);
    // Link 0 stands for the input CRS and 1 for the output CRS, so source 0 and target 1 is the
    // order that is not swapped.
    EXPECT_EQ(view.sourceLink, 0);
    EXPECT_EQ(view.targetLink, 1);
    EXPECT_FALSE(view.Shown(CRSFrameControl::CRSDBImagePanel));
    // While read-only, the short name is shown in the saved panel instead of the edit box.
    // Entering edit mode swaps the two.
    EXPECT_TRUE(view.Shown(CRSFrameControl::InputCRSIdSavedPanel));
    EXPECT_TRUE(controller->CanLeave());
    EXPECT_EQ(controller->GetObservedStores().size(), 1u) << "the user store it made";
}

TEST_F(MultiCRSSelectionControllerTest, EditSaveAndCancelFollowTheProtocol)
{
    Make(ProjectConfig());
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = 23031;
    parms.OutputCRSCode = 32631;
    parms.TransformationCode = 1133;
    parms.InputCRSShortName = "ED50";
    parms.OutputCRSShortName = "UTM";
    // Loading sets the short names, and the fake view answers with change events. The controller
    // must not pass these on, or the owner would take a load for an edit by the user.
    controller->SetParms(parms, nullptr);
    EXPECT_TRUE(observer.notices.empty()) << "short names set while loading tell nobody";
    EXPECT_EQ(view.GetControlText(CRSFrameText::InputCRSIdSavedLabel), "ED50");

    controller->EditButtonClick();
    EXPECT_TRUE(controller->IsEditing());
    // Leaving is blocked between Edit and Save or Cancel, so an open edit cannot be dropped by
    // going elsewhere.
    EXPECT_FALSE(controller->CanLeave());
    EXPECT_EQ(view.GetControlText(CRSFrameText::EditButton), "Save");
    EXPECT_TRUE(view.Shown(CRSFrameControl::CancelButton));
    EXPECT_TRUE(view.Shown(CRSFrameControl::InputCRSId));
    EXPECT_FALSE(view.Shown(CRSFrameControl::InputCRSIdSavedPanel));
    EXPECT_FALSE(input.readOnly);
    EXPECT_FALSE(transformation.readOnly);

    view.SetControlText(CRSFrameText::InputCRSId, "ED50 31N");  // typed
    // Changed in the row without a call to the controller. The one notice so far comes from the
    // typed name, and Save has to read 23032 from the row itself.
    output.code = 23032;
    EXPECT_EQ(observer.notices, std::vector<bool>{false});
    controller->EditButtonClick();  // Save
    EXPECT_EQ(observer.notices, (std::vector<bool>{false, true}));
    EXPECT_TRUE(controller->IsModified());
    EXPECT_TRUE(controller->CanLeave());
    EXPECT_EQ(controller->GetParms().OutputCRSCode, 23032);

    // Cancel comes back to the last saved selection, which the owner holds by now.
    controller->EditButtonClick();
    output.code = 4326;
    // Goes back to 23032 from the save, not to 32631 from SetParms. Putting the short names back
    // raises change events once more, yet the count of notices stays at 2.
    controller->CancelButtonClick();
    EXPECT_FALSE(controller->IsModified());
    EXPECT_FALSE(controller->IsEditing());
    const MultiCRSSelectionFrameParms restored = controller->GetParms();
    EXPECT_EQ(restored.OutputCRSCode, 23032);
    EXPECT_EQ(restored.InputCRSShortName, "ED50 31N");
    EXPECT_EQ(restored.TransformationCode, 1133) << "kept, though the list could not select it";
    EXPECT_EQ(transformation.missing, 1133);
    EXPECT_EQ(observer.notices.size(), 2u);
}

// An empty short name named the survey's files "…_crs_1_V1" without a word.
TEST_F(MultiCRSSelectionControllerTest, SaveWithAnEmptyShortNameIsRefusedAndEditingGoesOn)
{
    Make(ProjectConfig());
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = 32631;
    parms.OutputCRSShortName = "UTM";
    controller->SetParms(parms, nullptr);
    // Must be in place before the first refused save, because it collects the messages that the
    // controller shows.
    Gui::FakePrompterScope prompter;
    controller->EditButtonClick();
    input.code = 23031;
    // A name of blanks is refused like an empty one. Each round sets the text once and clicks Save
    // once.
    for (const char* typed : {"", "  "}) {
        view.SetControlText(CRSFrameText::InputCRSId, typed);
        controller->EditButtonClick();
        EXPECT_TRUE(controller->IsEditing()) << "'" << typed << "'";
        EXPECT_FALSE(controller->IsModified());
    }
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>(2, Gui::MissingShortNameText)));
    // The two notices come from the two text changes. A refused save sends no true.
    EXPECT_EQ(observer.notices, (std::vector<bool>{false, false}));
    // The secondary CRS in use without its short name ("…_crs_2_V1") likewise.
    prompter.messages.clear();
    view.SetControlText(CRSFrameText::InputCRSId, "ED50");
    view.SetControlText(CRSFrameText::OutputCRSId, " ");
    controller->EditButtonClick();
    EXPECT_TRUE(controller->IsEditing());
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{Gui::MissingOutputShortNameText});
    // Not in use, it needs none.
    output.used = false;
    // Both steps are needed: the fake row does not report its box, and the controller has to learn
    // that the output CRS and its short name no longer count.
    controller->UseEntityChanged(false);
    controller->EditButtonClick();
    EXPECT_FALSE(controller->IsEditing());
    // Still the one message from the attempt before, so this save went through without a question.
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{Gui::MissingOutputShortNameText});
    EXPECT_EQ(controller->GetParms().InputCRSShortName, "ED50");
}

TEST_F(MultiCRSSelectionControllerTest, ASaveIsModifiedAndSavedBeforeTheObserverHearsOfIt)
{
    Make(ProjectConfig());
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = 32631;
    parms.OutputCRSShortName = "UTM";
    controller->SetParms(parms, nullptr);
    struct AtNotice {
        bool modified = false;
        std::int32_t inputCode = 0;
        std::string shortName;
    };
    std::vector<AtNotice> seen;
    // Reads the controller from inside the notice. Checks made after EditButtonClick() returns
    // could not tell whether the state was set before or after the observer was called.
    observer.onNotice = [&](bool saved) {
        if (saved)
            seen.push_back({controller->IsModified(), controller->GetParms().InputCRSCode,
                            controller->GetParms().InputCRSShortName});
    };
    controller->EditButtonClick();
    input.code = 23031;
    view.SetControlText(CRSFrameText::InputCRSId, "ED50");
    controller->EditButtonClick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].modified);
    EXPECT_EQ(seen[0].inputCode, 23031);
    EXPECT_EQ(seen[0].shortName, "ED50");
}

TEST_F(MultiCRSSelectionControllerTest, TheLinkSwapIsShownAndReadBack)
{
    Make(ProjectConfig());
    // True comes first, so the second load has to turn both links back and cannot pass on the
    // values from Start().
    for (const bool swapped : {true, false}) {
        MultiCRSSelectionFrameParms parms;
        parms.LinkSwapped = swapped;
        controller->SetParms(parms, nullptr);
        EXPECT_EQ(view.sourceLink, swapped ? 1 : 0);
        EXPECT_EQ(view.targetLink, swapped ? 0 : 1);
        EXPECT_EQ(controller->GetParms().LinkSwapped, swapped);
        EXPECT_EQ(controller->MakeChoice().linkSwapped, swapped);
    }
    view.sourceLink = 1;
    controller->SourceCRSLinkChange();
    EXPECT_TRUE(controller->GetParms().LinkSwapped);
}

TEST_F(MultiCRSSelectionControllerTest, ASavedCodeTheListLacksIsShownAsMissingAndKeptUntilTheUserChooses)
{
    Make(ProjectConfig());
    // Set before SetParms, because the rows are asked to select their codes during the load.
    input.absent = {23031};
    output.absent = {23032};
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = 23031;
    parms.OutputCRSCode = 23032;
    controller->SetParms(parms, nullptr);
    EXPECT_EQ(input.code, 0);
    EXPECT_EQ(input.missing, 23031);
    EXPECT_EQ(output.missing, 23032);
    // The row itself reads 0, so the controller has to keep the loaded code apart from it.
    // Otherwise saving would lose a code just because the list lacks it.
    EXPECT_EQ(controller->GetParms().InputCRSCode, 23031);

    // Edit and Save without a choice: the codes stay.
    controller->EditButtonClick();
    controller->EditButtonClick();
    EXPECT_EQ(controller->GetParms().InputCRSCode, 23031);
    EXPECT_EQ(controller->GetParms().OutputCRSCode, 23032);

    // The user's choice in a row replaces its kept code; the other row keeps its own.
    controller->EditButtonClick();
    input.code = 32631;
    // The entity type does not tell the two CRS rows apart. The input row now has a code of its
    // own, so 32631 replaces the kept 23031, while the output row still reads 0 and keeps 23032.
    controller->EntitySelectionChanged(Domain::EPSG::EntityType::CoordRefSys);
    EXPECT_EQ(controller->GetParms().InputCRSCode, 32631);
    EXPECT_EQ(controller->GetParms().OutputCRSCode, 23032);
}

TEST_F(MultiCRSSelectionControllerTest, WithoutAnEditButtonTheFrameIsAlwaysEditingAndMayBeLeft)
{
    Make(MultiCRSSelectionGuiConfig());
    EXPECT_FALSE(view.Shown(CRSFrameControl::EditButton));
    EXPECT_TRUE(controller->IsEditing());
    // IsEditing() is true here as well, but without an Edit button there is no Save or Cancel to
    // wait for, so leaving is not blocked.
    EXPECT_TRUE(controller->CanLeave());
    EXPECT_FALSE(view.Shown(CRSFrameControl::InputCRSId));
    EXPECT_FALSE(view.Shown(CRSFrameControl::InputCRSIdLabel));
    EXPECT_FALSE(view.Shown(CRSFrameControl::OutputCRSIdSavedPanel));
    EXPECT_TRUE(view.Shown(CRSFrameControl::CRSDBImagePanel));
    EXPECT_FALSE(output.useOption);
    // Without a use box the output CRS always counts as used, whatever the row's own flag says.
    EXPECT_TRUE(controller->IsOutputCRSUsed());
}

TEST_F(MultiCRSSelectionControllerTest, TheOutputUseBoxShowsTheShortNameAndSwitchesTheOutputOff)
{
    Make(ProjectConfig());
    controller->EditButtonClick();
    EXPECT_TRUE(view.Shown(CRSFrameControl::OutputCRSId));
    output.used = false;
    // The name edit and its label go with the box, and GetParms() reports the output CRS as
    // unused.
    controller->UseEntityChanged(false);
    EXPECT_FALSE(view.Shown(CRSFrameControl::OutputCRSId));
    EXPECT_FALSE(view.Shown(CRSFrameControl::OutputCRSIdLabel));
    EXPECT_FALSE(controller->IsOutputCRSUsed());
    EXPECT_FALSE(controller->GetParms().UseOutputCRS);
    output.used = true;
    controller->UseEntityChanged(true);
    EXPECT_TRUE(view.Shown(CRSFrameControl::OutputCRSId));
    EXPECT_TRUE(controller->IsOutputCRSUsed());

    // A saved selection without the output CRS loads with the box unticked.
    MultiCRSSelectionFrameParms parms;
    parms.UseOutputCRS = false;
    controller->SetParms(parms, nullptr);
    EXPECT_FALSE(output.used);
    EXPECT_FALSE(view.Shown(CRSFrameControl::OutputCRSId));
}

TEST_F(MultiCRSSelectionControllerTest, ChoosingOneLinkTurnsTheOtherToTheOtherCRS)
{
    Make(MultiCRSSelectionGuiConfig());
    // Source and target must never point to the same CRS, so choosing 1 on one side puts 0 on the
    // other, and the other way round.
    const struct {
        bool source;
        int chosen;
        int other;
    } cases[] = {{true, 1, 0}, {true, 0, 1}, {false, 1, 0}, {false, 0, 1}};
    for (const auto& c : cases) {
        if (c.source) {
            view.sourceLink = c.chosen;
            controller->SourceCRSLinkChange();
            EXPECT_EQ(view.targetLink, c.other);
        } else {
            view.targetLink = c.chosen;
            controller->TargetCRSLinkChange();
            EXPECT_EQ(view.sourceLink, c.other);
        }
    }
    // The last case sets the target to 0 and so turns the source to 1, which makes the choice a
    // swapped one.
    EXPECT_EQ(controller->MakeChoice().linkSwapped, view.sourceLink == 1);
}

TEST_F(MultiCRSSelectionControllerTest, WithoutStoresTheChoiceResolvesToTheFirstReason)
{
    Make(MultiCRSSelectionGuiConfig());
    Domain::MultiCRSSelectionEPSGParms parms;
    std::string reason;
    // The rows have no code and no store, so several things are missing. The reason names the
    // first of them, the existing CRS.
    EXPECT_FALSE(controller->GetEPSGParms(parms, reason));
    EXPECT_EQ(reason, "Please select the existing CRS.");
    EXPECT_FALSE(view.Shown(CRSFrameControl::TransformationGroupBox));
    EXPECT_FALSE(view.Shown(CRSFrameControl::ApplyWGS84Transformation));
    EXPECT_TRUE(controller->ImportSelectionsIntoWorkingStore()) << "no working store: nothing to copy";
}

}  // namespace
