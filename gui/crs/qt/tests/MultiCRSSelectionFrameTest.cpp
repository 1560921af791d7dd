// The multi-CRS selection frame on a copy of the 3D example's working store
// with ED50 / UTM zones 31N and 32N and transformations 1133 and 1134 brought
// in, the reference store that the test run builds (skipped when absent) and
// a user store the frame makes in a temporary databases folder.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Logger.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/crs/CRSManagerMediator.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/TEPSG_EntitySelectionFrame.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Domain::EPSG::CoordOp;
using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;
using Gui::CRSFrameControl;
using Gui::MultiCRSSelectionFrameParms;
using Gui::MultiCRSSelectionGuiConfig;
using Gui::TEPSG_EntitySelectionFrame;
using Gui::TMultiCRSSelectionFrame;

// Drives the selection frame through its rows, buttons and controller over three kinds of store:
// reference, user and working. The fixture lays out a temporary databases folder and a working
// store, and MakeFrame builds the frame on them and connects the recording observer. Tests load a
// selection with SetParms and change rows, calling the controller themselves where a choice or
// refill has to be announced. Results are read from GetParms, GetEPSGParms, the observer's notices
// and the fake prompter. The frame must be deleted before the observer it reports to.
constexpr const char* ExampleStore = KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf";
// The three kinds are the numbers that the rows take in SelectStoreKind and that the saved
// selection reports, so they have to agree with the frame's own numbering.
constexpr int ReferenceKind = 0;
constexpr int UserKind = 1;
constexpr int WorkingKind = 2;

// One call to the observer: the flag it was given, and whether the frame counted as modified at
// that very moment.
struct Notice {
    bool saved;
    bool modifiedThen;
};

class RecordingObserver : public Gui::MultiCRSSelectionFrameObserver {
public:
    void MultiCRSSelectionChanged(bool saved) override
    {
        // IsModified has to be read inside the call, because its value may differ once the frame
        // has finished. The frame pointer is set after construction, so a notice sent by the
        // constructor would be recorded as not modified.
        notices.push_back({saved, frame && frame->IsModified()});
    }
    TMultiCRSSelectionFrame* frame = nullptr;
    std::vector<Notice> notices;
};

// Keeps each line written. A replaced line is added like a new one and Clear does nothing, so no
// output can vanish before a test compares it.
class RecordingLog : public LogStream {
public:
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override {}
    void ReplaceLastLine(const std::string& line, int, int, bool) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// The CRS manager form the frame opens, as the mediator sees it.
struct FakeForm : Gui::CRSManagerForm {
    explicit FakeForm(std::vector<int>& pages) : pages(pages) {}
    void SetObserver(Gui::CRSManagerFormObserver*) override {}
    void ShowForm() override {}
    void ShowPage(int index) override { pages.push_back(index); }
    // A reference to the test's own list, so the pages can be read without holding on to the form.
    // The list must outlive the form.
    std::vector<int>& pages;
};

// Transformation 0 stands for none chosen, and SetParms then leaves the transformation row empty.
MultiCRSSelectionFrameParms Parms(std::int32_t input, std::int32_t output, std::int32_t transformation = 0)
{
    MultiCRSSelectionFrameParms parms;
    parms.InputCRSCode = input;
    // A project's CRS has its short name (Save refuses one without).
    parms.InputCRSShortName = "ED50";
    parms.OutputCRSCode = output;
    parms.OutputCRSShortName = "UTM";
    parms.TransformationCode = transformation;
    return parms;
}

// The panel around the frame is not shown, so isVisible would be false for each control. isHidden
// tells whether this control was hidden itself, and says nothing about its parents.
bool Shown(const QWidget* control)
{
    return !control->isHidden();
}

class MultiCRSSelectionFrameTest : public QtTestSupport::ApplicationTest {
protected:
    void SetUp() override
    {
        // Stands in SetUp itself, since a gtest skip returns from the function it is used in.
        // TearDown still runs after a skip, with frame null, and deleting null does nothing.
        SKIP_WITHOUT_BUILT_REFERENCE_STORE();
        fs::create_directories(folder.File("EPSG"));
        // The frame is given just the folder path and finds the reference store below it. A link
        // is enough here, while the working store is copied because the tests write to it.
        fs::create_symlink(BuiltReferenceStore::Path(), folder.File("EPSG/epsg_v10.db"));
        fs::copy_file(ExampleStore, folder.File("survey3d.gpf"));
        working = EPSG_DB::OpenWorking(folder.File("survey3d.gpf"), folder.Path(), false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        // The fixture's own handle, used as the source of imports. The frame opens its stores
        // itself from the folder path.
        reference = BuiltReferenceStore::Open(folder.Path());
        Domain::EPSG::Importer importer(reference.get(), working.get());
        // Import has to return the very code asked for, since the tests later select these
        // entities by number.
        for (std::int32_t code : {23031, 23032})
            ASSERT_EQ(importer.Import(code, EntityType::CoordRefSys), code) << importer.GetLastError();
        for (std::int32_t code : {1133, 1134})
            ASSERT_EQ(importer.Import(code, EntityType::CoordOp), code) << importer.GetLastError();
        panel.resize(900, 520);
    }

    void TearDown() override
    {
        // Must not be left to the panel. Members are destroyed in reverse order, so the observer
        // would be gone before the panel deleted the frame as its child.
        delete frame;
        frame = nullptr;
    }

    TMultiCRSSelectionFrame& MakeFrame(const MultiCRSSelectionGuiConfig& config = {}, Logger* logger = nullptr)
    {
        // Overwrites the pointer, so a test that wants a second frame has to delete the first one
        // before calling this again.
        frame = new TMultiCRSSelectionFrame(&panel, &observer, logger, folder.Path(), config);
        observer.frame = frame;
        return *frame;
    }

    // The set-up with an Edit button: the frame starts read-only, Save imports the chosen entities
    // into the working store, and short names are shown. The default configuration has no such
    // button and is open for editing at once.
    static MultiCRSSelectionGuiConfig ProjectConfig()
    {
        MultiCRSSelectionGuiConfig config;
        config.InputCRSLabel = "Primary CRS:";
        config.OutputCRSLabel = "Secondary CRS:";
        config.ShowShortNames = true;
        config.OutputCRSOptional = true;
        config.HasEditButton = true;
        config.ImportOnSave = true;
        return config;
    }

    // Every operation the row lists, read from the row's store.
    static std::vector<CoordOp*> Listed(TEPSG_EntitySelectionFrame& row)
    {
        std::vector<CoordOp*> operations;
        for (const auto& summary : row.GetListMediator().GetItems())
            operations.push_back(row.GetStore()->GetCoordOpDAO()->Get(summary.code));
        return operations;
    }

    // Either direction counts, as an operation may be used in reverse. Null gives false, so an
    // entity that failed to load makes the check fail.
    static bool Between(const CoordOp* operation, std::int32_t first, std::int32_t second)
    {
        return operation && ((operation->source_crs_code == first && operation->target_crs_code == second) ||
                             (operation->source_crs_code == second && operation->target_crs_code == first));
    }

    void SelectTransformation(std::int32_t code, int kind)
    {
        // The store comes first because the code is looked up in the list of the selected store.
        // The controller is then told, so that it takes the choice over.
        frame->TransformationRow->SelectStoreKind(kind);
        frame->TransformationRow->SelectCode(code);
        frame->GetController().EntitySelectionChanged(EntityType::CoordOp);
    }

    CRSTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> working;
    std::unique_ptr<EPSG_DB> reference;
    QWidget panel;
    RecordingObserver observer;
    TMultiCRSSelectionFrame* frame = nullptr;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter installedPrompter{prompter};
};

TEST_F(MultiCRSSelectionFrameTest, TheFiveRowsTakeTheirLabelsSearchesAndFilters)
{
    TMultiCRSSelectionFrame& f = MakeFrame(ProjectConfig());
    struct Case {
        TEPSG_EntitySelectionFrame* row;
        const char* label;
        EntityType type;
    };
    // The configured labels reach the two CRS rows and nothing else. The three transformation rows
    // have fixed labels, and the search captions and link lists below still say Input and Output.
    const Case cases[] = {{f.InputCRSRow, "Primary CRS:", EntityType::CoordRefSys},
                          {f.OutputCRSRow, "Secondary CRS:", EntityType::CoordRefSys},
                          {f.TransformationRow, "Transformation:", EntityType::CoordOp},
                          {f.InputWGS84Row, "Input CRS <--> WGS84:", EntityType::CoordOp},
                          {f.OutputWGS84Row, "Output CRS <--> WGS84:", EntityType::CoordOp}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.row->EntityLabel->text().toStdString(), c.label);
        // The rows share one label width, which keeps the fields beside the labels in line.
        EXPECT_EQ(c.row->EntityLabel->parentWidget()->width(), TMultiCRSSelectionFrame::RowLabelWidth);
        EXPECT_EQ(c.row->GetEntityType(), c.type);
    }
    EXPECT_EQ(f.InputCRSRow->GetCRSSearchCaption(), "Select Input Coordinate Reference System");
    EXPECT_EQ(f.OutputCRSRow->GetCRSSearchCaption(), "Select Output Coordinate Reference System");
    EXPECT_EQ(f.InputCRSRow->GetCRSSearchKind(), 2);
    EXPECT_EQ(f.TransformationRow->GetCoordOpSearchCaption(), "Select Transformation");
    EXPECT_EQ(f.InputWGS84Row->GetCoordOpSearchCaption(), "Select Input CRS <--> WGS 84 Transformation");
    EXPECT_EQ(f.OutputWGS84Row->GetCoordOpSearchCaption(), "Select Output CRS <--> WGS 84 Transformation");
    EXPECT_EQ(f.TransformationRow->GetCoordOpSearchType(), 4);
    EXPECT_EQ(f.SourceCRSLink->currentText(), "Input CRS");
    EXPECT_EQ(f.TargetCRSLink->currentText(), "Output CRS");
    // With an Edit button the frame starts read-only.
    EXPECT_TRUE(Shown(f.EditButton));
    EXPECT_EQ(f.EditButton->text(), "Edit");
    EXPECT_FALSE(Shown(f.CancelButton));
    EXPECT_TRUE(f.InputCRSRow->IsReadOnly());
    EXPECT_TRUE(f.CanLeave());
}

TEST_F(MultiCRSSelectionFrameTest, OnOneBaseCRSTheWGS84RowsListOnlyOperationsBetweenItAndWGS84)
{
    TMultiCRSSelectionFrame& f = MakeFrame();
    // Both zones are projected on ED50, code 4230, so no transformation is needed between them and
    // the group stays hidden until the WGS 84 box is ticked.
    f.SetParms(Parms(23031, 23032), working.get());
    EXPECT_FALSE(Shown(f.TransformationGroupBox));
    EXPECT_TRUE(Shown(f.ApplyWGS84Transformation));

    f.ApplyWGS84Transformation->click();
    EXPECT_TRUE(Shown(f.TransformationGroupBox));
    EXPECT_TRUE(Shown(f.TransformationWGS84InputSelectionPanel));
    EXPECT_TRUE(Shown(f.TransformationWGS84OutputSelectionPanel));
    EXPECT_FALSE(Shown(f.TransformationSelectionPanel));
    EXPECT_FALSE(Shown(f.ShowAllTransformations));
    for (TEPSG_EntitySelectionFrame* row : {f.InputWGS84Row, f.OutputWGS84Row}) {
        for (int kind : {WorkingKind, ReferenceKind}) {
            row->SelectStoreKind(kind);
            // Switching the store is followed by an explicit refill, so that the list read next
            // belongs to the new store.
            f.GetController().RefreshTransformations(0, 0, 0);
            const std::vector<CoordOp*> listed = Listed(*row);
            // At least 1133 and 1134, which SetUp brought into the working store from the
            // reference store. Without a minimum, an empty list would pass the loop below.
            EXPECT_GE(listed.size(), 2u) << kind;
            for (const CoordOp* operation : listed)
                EXPECT_TRUE(Between(operation, 4230, 4326)) << (operation ? operation->GetCode() : 0);
        }
    }
    EXPECT_TRUE(f.GetParms().ViaWGS84);
}

TEST_F(MultiCRSSelectionFrameTest, ShowMatchingListsTheOperationsBetweenTheBasesAndShowAllEveryTransformation)
{
    TMultiCRSSelectionFrame& f = MakeFrame();
    // The bases now differ, ED50 (4230) against WGS 84 (4326), so the transformation group shows
    // at once.
    f.SetParms(Parms(23031, 32631), working.get());
    EXPECT_TRUE(Shown(f.TransformationGroupBox));
    // Two datums may also go through WGS 84: the box is offered, not ticked.
    EXPECT_TRUE(Shown(f.ApplyWGS84Transformation));
    EXPECT_FALSE(f.ApplyWGS84Transformation->isChecked());
    EXPECT_TRUE(f.ShowMatchingTransformations->isChecked());

    std::vector<std::int32_t> codes;
    for (const CoordOp* operation : Listed(*f.TransformationRow))
        codes.push_back(operation->GetCode());
    // Compares the order as well as the content, so the list must hold these two in ascending
    // order and nothing else.
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1133, 1134}));

    // The user picks the next one with the keyboard: the list is filled again around the choice.
    f.TransformationRow->SelectCode(1133);
    f.TransformationRow->Entity->setFocus();
    // Down moves from 1133 to 1134. The choice makes the frame fill the list again, which must
    // neither lose the new choice nor leave old entries behind, hence the count of 2.
    QTest::keyClick(f.TransformationRow->Entity, Qt::Key_Down);
    EXPECT_EQ(f.TransformationRow->GetCode(), 1134);
    EXPECT_EQ(f.TransformationRow->Entity->count(), 2);
    EXPECT_EQ(f.GetParms().TransformationCode, 1134);

    // The reference store: the matching ones against every one.
    f.TransformationRow->SelectStoreKind(ReferenceKind);
    f.GetController().RefreshTransformations(0, 0, 0);
    const std::vector<CoordOp*> matching = Listed(*f.TransformationRow);
    for (const CoordOp* operation : matching)
        EXPECT_TRUE(Between(operation, 4230, 4326));
    f.ShowAllTransformations->click();
    const std::vector<CoordOp*> all = Listed(*f.TransformationRow);
    // More entries alone would not show what was added, so the flag below also asks for at least
    // one operation that does not link the two bases.
    EXPECT_GT(all.size(), matching.size());
    bool other = false;
    for (const CoordOp* operation : all) {
        ASSERT_NE(operation, nullptr);
        EXPECT_TRUE(operation->IsTransformation() || operation->IsConcatenated()) << operation->GetCode();
        // Operations of these two methods are left out even when all transformations are asked
        // for.
        EXPECT_NE(operation->coord_op_method_code, 1049);
        EXPECT_NE(operation->coord_op_method_code, 9666);
        other = other || !Between(operation, 4230, 4326);
    }
    EXPECT_TRUE(other);

    // The working store's bin grid transformation is never offered.
    f.TransformationRow->SelectStoreKind(WorkingKind);
    // Show All is still on here, so it is not the matching filter that keeps the list down to the
    // two imported transformations.
    f.GetController().RefreshTransformations(0, 0, 0);
    codes.clear();
    for (const CoordOp* operation : Listed(*f.TransformationRow))
        codes.push_back(operation->GetCode());
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1133, 1134}));
}

TEST_F(MultiCRSSelectionFrameTest, ATransformationNamingNeitherBaseShowsTheLinkPanel)
{
    TMultiCRSSelectionFrame& f = MakeFrame();
    f.SetParms(Parms(23031, 32631), working.get());
    // 1071 links neither base, so it would be missing from the matching list and could not be
    // selected there.
    f.ShowAllTransformations->click();
    SelectTransformation(1071, ReferenceKind);  // Palestine 1923 to Israel 1993, reversible
    ASSERT_EQ(f.TransformationRow->GetCode(), 1071);
    EXPECT_TRUE(Shown(f.TransformationLinkPanel));
    EXPECT_EQ(f.SourceCRSCode->text(), "4281");
    EXPECT_EQ(f.SourceCRSName->text(), "Palestine 1923");
    EXPECT_EQ(f.TargetCRSCode->text(), "4141");
    EXPECT_EQ(f.SourceCRSLink->currentText(), "Input CRS");
    EXPECT_EQ(f.TargetCRSLink->currentText(), "Output CRS");

    f.SourceCRSLink->setCurrentIndex(1);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the test sends it to
    // stand for the click.
    emit f.SourceCRSLink->activated(1);
    // The two ends may not name the same CRS, so choosing one moves the other. Source set to
    // Output turns target to Input, and target set back to Output turns source to Input again.
    EXPECT_EQ(f.TargetCRSLink->currentText(), "Input CRS");
    f.TargetCRSLink->setCurrentIndex(1);
    emit f.TargetCRSLink->activated(1);
    EXPECT_EQ(f.SourceCRSLink->currentText(), "Input CRS");

    // A transformation naming a base needs no link.
    SelectTransformation(1133, WorkingKind);
    EXPECT_FALSE(Shown(f.TransformationLinkPanel));
}

TEST_F(MultiCRSSelectionFrameTest, CanLeaveIsFalseOnlyWhileEditingWithAnEditButton)
{
    TMultiCRSSelectionFrame& plain = MakeFrame();
    // Without an Edit button the frame is in editing all the time, yet leaving is allowed, as
    // there is no Save step to wait for.
    EXPECT_TRUE(plain.GetController().IsEditing());
    EXPECT_FALSE(Shown(plain.EditButton));
    EXPECT_TRUE(plain.CanLeave());
    plain.SetParms(Parms(23031, 32631), working.get());
    EXPECT_TRUE(plain.CanLeave());
    // MakeFrame would overwrite the pointer without deleting the old frame. The reference named
    // plain must not be used from here on.
    delete frame;

    TMultiCRSSelectionFrame& edited = MakeFrame(ProjectConfig());
    edited.SetParms(Parms(23031, 32631), working.get());
    EXPECT_TRUE(edited.CanLeave());
    edited.EditButton->click();
    EXPECT_FALSE(edited.CanLeave());
    // One button serves both steps: it reads Edit at rest and Save while editing. Tests therefore
    // click the same button twice to save.
    EXPECT_EQ(edited.EditButton->text(), "Save");
    EXPECT_TRUE(Shown(edited.CancelButton));
    edited.CancelButton->click();
    EXPECT_TRUE(edited.CanLeave());
}

// The selection mixes all three stores: input from the working store, output from the user store
// and transformation from the reference store. After Save each part has to point to the working
// store.
TEST_F(MultiCRSSelectionFrameTest, SaveWithImportOnSaveChoosesTheWorkingStoresCopies)
{
    {
        // The user store the frame opens holds ED50 / UTM zone 32N.
        auto user = EPSG_DB::OpenUserStore(folder.Path(), false);
        // The block ends before the frame is made, so this handle on the user store is closed when
        // the frame opens the same store.
        Domain::EPSG::Importer importer(reference.get(), user.get());
        ASSERT_EQ(importer.Import(32632, EntityType::CoordRefSys), 32632) << importer.GetLastError();
    }
    TMultiCRSSelectionFrame& f = MakeFrame(ProjectConfig());
    f.SetParms(Parms(23031, 32631, 1133), working.get());
    f.EditButton->click();
    f.OutputCRSRow->SelectStoreKind(UserKind);
    f.OutputCRSRow->SelectCode(32632);
    f.GetController().EntitySelectionChanged(EntityType::CoordRefSys);
    SelectTransformation(1135, ReferenceKind);
    ASSERT_EQ(f.TransformationRow->GetCode(), 1135);
    // Makes sure that the CRS is absent beforehand, so finding it after Save proves that Save
    // brought it in.
    ASSERT_EQ(working->GetCoordRefSysDAO()->Get(32632), nullptr);

    f.EditButton->click();  // Save
    EXPECT_TRUE(prompter.messages.empty());
    const MultiCRSSelectionFrameParms parms = f.GetParms();
    EXPECT_EQ(parms.InputCRSCode, 23031);
    EXPECT_EQ(parms.InputCRSStoreKind, WorkingKind);
    EXPECT_EQ(parms.OutputCRSCode, 32632);
    EXPECT_EQ(parms.OutputCRSStoreKind, WorkingKind);
    EXPECT_EQ(parms.TransformationCode, 1135);
    // The code is the same as before Save, but it now refers to the copy in the working store and
    // no longer to the reference store.
    EXPECT_EQ(parms.TransformationStoreKind, WorkingKind);
    EXPECT_NE(working->GetCoordRefSysDAO()->Get(32632), nullptr);
    EXPECT_NE(working->GetCoordOpDAO()->Get(1135), nullptr);
    EXPECT_TRUE(f.IsModified());
    EXPECT_FALSE(f.GetController().IsEditing());
}

TEST_F(MultiCRSSelectionFrameTest, AFailedImportOnSaveCopiesNothingAndEditingGoesOn)
{
    {
        // A user transformation from a CRS that is nowhere.
        auto user = EPSG_DB::OpenUserStore(folder.Path(), false);
        // The source CRS 33999 is in none of the stores, so the import of this transformation has
        // to fail.
        CRSTest::AddTransformation(*user, 33502, "Nowhere to WGS 84", 9603, 33999, 4326);
    }
    TMultiCRSSelectionFrame& f = MakeFrame(ProjectConfig());
    f.SetParms(Parms(23031, 32632), working.get());
    f.EditButton->click();
    // This CRS can be imported without trouble. It gives the failing Save something to undo.
    f.OutputCRSRow->SelectStoreKind(ReferenceKind);
    f.OutputCRSRow->SelectCode(32632);
    f.GetController().EntitySelectionChanged(EntityType::CoordRefSys);
    // 33502 runs from 33999 to 4326 and does not link the two bases, so the matching list would
    // not offer it.
    f.ShowAllTransformations->click();
    SelectTransformation(33502, UserKind);
    ASSERT_EQ(f.TransformationRow->GetCode(), 33502);

    f.EditButton->click();  // Save
    ASSERT_EQ(prompter.messages.size(), 1u);
    // rfind with position 0 looks at the start alone, so this checks the beginning of the message
    // and leaves the reason after it open.
    EXPECT_EQ(prompter.messages[0].text.rfind("Unable to copy the selection into the working database:\n\n", 0), 0u)
        << prompter.messages[0].text;
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(working->GetCoordRefSysDAO()->Get(32632), nullptr) << "the CRS copied first was rolled back";
    // Counts the rows in the table itself, so a row left behind in the database would show even if
    // the DAO no longer knew it.
    EXPECT_EQ(working->GetConnection()->ExecuteScalar(
                  "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_code = 32632"),
              0);
    // After the failure the user is still editing, nobody was told of a save, and the output still
    // refers to the reference store, so the choice can be corrected and saved again.
    EXPECT_TRUE(f.GetController().IsEditing());
    EXPECT_FALSE(f.IsModified());
    EXPECT_TRUE(observer.notices.empty());
    EXPECT_EQ(f.GetParms().OutputCRSStoreKind, ReferenceKind);
}

TEST_F(MultiCRSSelectionFrameTest, ShortNamesSaveAndCancelTellTheObserverInOrder)
{
    TMultiCRSSelectionFrame& f = MakeFrame(ProjectConfig());
    MultiCRSSelectionFrameParms parms = Parms(23031, 32631, 1133);
    parms.InputCRSShortName = "ED50";
    parms.OutputCRSShortName = "WGS84";
    f.SetParms(parms, working.get());
    EXPECT_TRUE(observer.notices.empty()) << "loading short names tells nobody";
    EXPECT_EQ(f.InputCRSId->text(), "ED50");
    EXPECT_EQ(f.InputCRSIdSavedLabel->text(), "ED50");
    // At rest the short name stands in a label, and the input field replaces it while editing.
    EXPECT_TRUE(Shown(f.InputCRSIdSavedPanel));
    EXPECT_FALSE(Shown(f.InputCRSId));

    f.EditButton->click();
    EXPECT_TRUE(Shown(f.InputCRSId));
    // A changed short name is reported at once with saved false, before Save is clicked.
    f.InputCRSId->setText("ED50 31N");
    ASSERT_EQ(observer.notices.size(), 1u);
    EXPECT_FALSE(observer.notices[0].saved);

    f.EditButton->click();  // Save
    // Save adds exactly one notice. The modified flag must already be set when it arrives, because
    // the owner reads the selection during that call.
    ASSERT_EQ(observer.notices.size(), 2u);
    EXPECT_TRUE(observer.notices[1].saved);
    EXPECT_TRUE(observer.notices[1].modifiedThen) << "the owner takes the saved selection while it is told";
    EXPECT_TRUE(f.IsModified());
    EXPECT_EQ(f.GetParms().InputCRSShortName, "ED50 31N");
    EXPECT_EQ(f.InputCRSIdSavedLabel->text(), "ED50 31N");

    // Cancel goes back to the last saved selection, which the owner holds, and clears modified.
    f.EditButton->click();
    f.InputCRSId->setText("ED50 32N");
    // Cancel has to undo a changed CRS as well as a changed short name, so both are altered first.
    f.OutputCRSRow->SelectCode(23032);
    f.CancelButton->click();
    EXPECT_FALSE(f.IsModified());
    const MultiCRSSelectionFrameParms restored = f.GetParms();
    // Back to the name from the last Save and not to the "ED50" first loaded, which shows that
    // Save moved the point that Cancel returns to.
    EXPECT_EQ(restored.InputCRSShortName, "ED50 31N");
    EXPECT_EQ(restored.OutputCRSCode, 32631);
    EXPECT_EQ(restored.TransformationCode, 1133);
}

TEST_F(MultiCRSSelectionFrameTest, LoadingLogsTheTwoCRSs)
{
    Logger logger(false);
    auto* log = new RecordingLog;
    logger.AddStream(log);
    TMultiCRSSelectionFrame& f = MakeFrame({}, &logger);
    f.SetParms(Parms(23031, 32631), working.get());
    // Compares the full list: one line for each CRS, the input first, and no line for the empty
    // transformation.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"Input CRS set to 23031 ED50 / UTM zone 31N",
                                                     "Output CRS set to 32631 WGS 84 / UTM zone 31N"}));
}

TEST_F(MultiCRSSelectionFrameTest, GetEPSGParmsClearsThePendingFlagAndGivesTheResolversReasons)
{
    std::vector<int> pages;
    // Replaces the real CRS manager window for the length of this test, so the button opens a
    // FakeForm that just notes its pages.
    Gui::ScopedCRSManagerFormCreator creator(
        [&pages](Domain::EPSG::CRSManager*, EPSG_DB*, EPSG_DB*, EPSG_DB*) { return new FakeForm(pages); });
    TMultiCRSSelectionFrame& f = MakeFrame();
    f.SetParms(Parms(23031, 32631), working.get());
    f.NewTransformationButton->click();
    EXPECT_TRUE(f.GetController().IsNewTransformationPending());

    Domain::MultiCRSSelectionEPSGParms parms;
    std::string reason;
    // Asking for the parameters ends the wait for a new transformation, even when the answer is
    // no, as here with none chosen.
    EXPECT_FALSE(f.GetEPSGParms(parms, reason));
    EXPECT_EQ(reason, "Please select the transformation.");
    EXPECT_FALSE(f.GetController().IsNewTransformationPending());
    EXPECT_FALSE(parms.HasConversion());

    SelectTransformation(1133, WorkingKind);
    EXPECT_TRUE(f.GetEPSGParms(parms, reason)) << reason;
    EXPECT_TRUE(parms.HasConversion());
    // One direct transformation gives one operation in the result.
    ASSERT_EQ(parms.operations.size(), 1u);
    EXPECT_EQ(parms.operations[0]->GetCode(), 1133);
    EXPECT_EQ(parms.outputCRS->GetCode(), 32631);

    // The WGS 84 route with only the input transformation.
    f.SetParms(Parms(23031, 23032), working.get());
    // On a common base the WGS 84 route needs two transformations, one for each CRS. With 1133 for
    // the input and nothing for the output, the reason names the missing half.
    f.ApplyWGS84Transformation->click();
    f.InputWGS84Row->SelectCode(1133);
    f.OutputWGS84Row->SelectCode(0);
    EXPECT_FALSE(f.GetEPSGParms(parms, reason));
    EXPECT_EQ(reason, "Please select the Output WGS84 transformation");

    f.Reset();
    EXPECT_FALSE(f.GetEPSGParms(parms, reason));
    // After Reset both the CRSs and the transformation are missing. The reason names the CRS, so
    // that is checked first.
    EXPECT_EQ(reason, "Please select the existing CRS.");
}

TEST_F(MultiCRSSelectionFrameTest, NewTransformationOpensTheCreatePageAndTheCreatedOneIsSelectedOnlyWhilePending)
{
    std::vector<int> pages;
    int created = 0;
    Gui::ScopedCRSManagerFormCreator creator([&](Domain::EPSG::CRSManager*, EPSG_DB* referenceStore,
                                                 EPSG_DB* userStore, EPSG_DB* workingStore) {
        // Counts the forms made, which later shows that the second button goes back to the open
        // form instead of making another.
        ++created;
        EXPECT_NE(referenceStore, nullptr);
        EXPECT_NE(userStore, nullptr);
        EXPECT_EQ(workingStore, working.get());
        return new FakeForm(pages);
    });
    TMultiCRSSelectionFrame& f = MakeFrame();
    f.SetParms(Parms(23031, 32631, 1133), working.get());
    EXPECT_TRUE(f.CRSManagerButton->isEnabled());

    // Without a pending request a newly created transformation must not replace the user's choice,
    // so 1133 stays selected.
    f.GetController().TransformationCreated(WorkingKind, 1134);  // nothing pending
    EXPECT_EQ(f.TransformationRow->GetCode(), 1133);

    f.NewTransformationButton->click();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(pages, std::vector<int>{Gui::CreateTransformationPage});
    // Now the request from the button is pending, so the same call selects 1134, and this uses the
    // request up.
    f.GetController().TransformationCreated(WorkingKind, 1134);
    EXPECT_EQ(f.TransformationRow->GetCode(), 1134);
    EXPECT_EQ(f.TransformationRow->GetStoreKind(), WorkingKind);
    EXPECT_FALSE(f.GetController().IsNewTransformationPending());

    f.CRSManagerButton->click();  // the open form again
    EXPECT_EQ(created, 1);
}

TEST_F(MultiCRSSelectionFrameTest, ResetAndCancelKeepNoEarlierChoice)
{
    TMultiCRSSelectionFrame& f = MakeFrame();
    f.SetParms(Parms(23031, 32631, 1133), working.get());
    ASSERT_EQ(f.TransformationRow->GetCode(), 1133);
    // The same two CRSs again but without a transformation. The 1133 from the first load must not
    // come back as a remembered choice.
    f.SetParms(Parms(23031, 32631), working.get());
    EXPECT_EQ(f.TransformationRow->GetCode(), 0) << "a saved 0 selects nothing";

    f.Reset();
    const MultiCRSSelectionFrameParms parms = f.GetParms();
    EXPECT_EQ(parms.InputCRSCode, 0);
    EXPECT_EQ(parms.OutputCRSCode, 0);
    EXPECT_EQ(parms.TransformationCode, 0);
    // Reset also lets go of the working store, so the frame no longer follows its changes.
    EXPECT_EQ(f.GetController().GetWorkingStore(), nullptr);
    EXPECT_EQ(f.GetController().GetObservedStores().size(), 1u) << "the user store only";
}

TEST_F(MultiCRSSelectionFrameTest, AProjectCodeTheStoresLackSelectsNothingAndShowsAsMissing)
{
    TMultiCRSSelectionFrame& f = MakeFrame(ProjectConfig());
    // A valid selection is loaded first, so that a row still showing the old CRS after the second
    // load would be noticed.
    f.SetParms(Parms(23031, 32631), working.get());
    f.SetParms(Parms(99999, 32631), working.get());
    EXPECT_EQ(f.InputCRSRow->GetCode(), 0);
    EXPECT_EQ(f.InputCRSRow->EntityCodeLabel->text(), "99999");
    // The store looked in, named as its radio button names it.
    EXPECT_EQ(f.InputCRSRow->EntityNameLabel->text(), "(not in the Working DB)");
    EXPECT_EQ(f.OutputCRSRow->GetCode(), 32631);
    // Not silently zeroed: the selection keeps the code until the user chooses another.
    EXPECT_EQ(f.GetParms().InputCRSCode, 99999);
}

TEST_F(MultiCRSSelectionFrameTest, TheFrameFollowsItsStoresAndForgetsAClosedWorkingStore)
{
    TMultiCRSSelectionFrame& f = MakeFrame();
    f.SetParms(Parms(23031, 32631, 1133), working.get());
    EPSG_DB* user = f.GetController().GetModuleData()->GetUserDB();
    const std::set<EPSG_DB*> followed = {working.get(), user};
    std::vector<EPSG_DB*> observed = f.GetController().GetObservedStores();
    // The set tells which stores are followed but hides duplicates, so the count after it catches
    // a store registered twice. The reference store is not among them.
    EXPECT_EQ(std::set<EPSG_DB*>(observed.begin(), observed.end()), followed);
    EXPECT_EQ(observed.size(), 2u);
    // A reload keeps the reference and user stores open (and the CRS windows on them).
    const EPSG_DB* referenceStore = f.GetController().GetModuleData()->GetReferenceDB();
    // Loading the same selection again must not open the stores anew or register a second time,
    // which the same pointers and the same count show.
    f.SetParms(Parms(23031, 32631, 1133), working.get());
    EXPECT_EQ(f.GetController().GetModuleData()->GetUserDB(), user);
    EXPECT_EQ(f.GetController().GetModuleData()->GetReferenceDB(), referenceStore);
    observed = f.GetController().GetObservedStores();
    EXPECT_EQ(std::set<EPSG_DB*>(observed.begin(), observed.end()), followed);
    EXPECT_EQ(observed.size(), 2u);

    // A new transformation in the working store shows at once.
    {
        Domain::EPSG::Importer importer(reference.get(), working.get());
        // Nothing is called on the frame after this import, so the list has to be renewed by the
        // store's own notice of the change.
        ASSERT_EQ(importer.Import(1135, EntityType::CoordOp), 1135);
    }
    std::set<std::int32_t> codes;
    for (const CoordOp* operation : Listed(*f.TransformationRow))
        codes.insert(operation->GetCode());
    EXPECT_TRUE(codes.count(1135));
    // The list was filled again under the user's choice, which has to survive it.
    EXPECT_EQ(f.TransformationRow->GetCode(), 1133);

    // The store is destroyed while the frame still shows it. The frame has to drop its pointer and
    // move its rows to another kind of store.
    working.reset();
    EXPECT_EQ(f.GetController().GetWorkingStore(), nullptr);
    EXPECT_EQ(f.GetController().GetObservedStores().size(), 1u);
    EXPECT_NE(f.InputCRSRow->GetStoreKind(), WorkingKind);
    f.Reset();  // nothing to unregister from the closed store
}

// Has none of the other fixture's set-up, so its test runs even when no reference store was built.
class MultiCRSSelectionFrameStoresTest : public QtTestSupport::ApplicationTest {};

TEST_F(MultiCRSSelectionFrameStoresTest, StoresThatDoNotOpenLeaveTheirRadioItemsDisabledWithoutAMessage)
{
    CRSTest::TempFolder folder;
    fs::create_directories(folder.File("EPSG"));
    {
        std::ofstream broken(folder.File("EPSG/epsg_user_v10.db"));
        // The stream is closed at the end of the block, so the text is in the file before the
        // frame tries to open it.
        broken << "not a database";
    }
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter installed(prompter);
    QWidget panel;
    // None of the three stores is usable: the EPSG folder has no reference store, the user store
    // is no database and the working store is null. Observer and logger are null as well, which
    // the frame has to accept.
    TMultiCRSSelectionFrame frame(&panel, nullptr, nullptr, folder.Path(), MultiCRSSelectionGuiConfig());
    frame.SetParms(Parms(23031, 32631), nullptr);
    for (TEPSG_EntitySelectionFrame* row : {frame.InputCRSRow, frame.TransformationRow})
        for (QAbstractButton* button : row->EntityDBGroup->buttons())
            EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(frame.InputCRSRow->GetStore(), nullptr);
    EXPECT_EQ(frame.InputCRSRow->GetCode(), 0);
    // The failed openings are shown by the disabled buttons alone and not by an error box.
    EXPECT_TRUE(prompter.messages.empty());
    Domain::MultiCRSSelectionEPSGParms parms;
    std::string reason;
    // The project's codes were loaded but could not be found, so the answer is the same as for an
    // empty frame.
    EXPECT_FALSE(frame.GetEPSGParms(parms, reason));
    EXPECT_EQ(reason, "Please select the existing CRS.");
}

}  // namespace
