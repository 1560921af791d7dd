/*
 * Runs a form on which an input CRS, an output CRS and the transformation between them are chosen,
 * each from a reference, user or working EPSG store. The record `current` is loaded into five
 * selection rows by LoadSelection and read back by GetParms, while `saved` is what Cancel returns
 * to. Changes of a CRS lead to RefreshTransformations, which decides which panels are visible and
 * which operations the rows offer. Start must hand over the rows before other methods use them,
 * and notices to the observer are held back until Finish. One StoreWatch per observed store
 * reports changes and closing, after which the rows let go of a closed working store.
 */
#include "gui/crs/MultiCRSSelectionController.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "app/Logger.h"
#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/Prompter.h"
#include "gui/crs/CRSManagerMediator.h"
#include "gui/crs/MultiCRSSelectionFrame.h"

namespace Gui {

using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;

namespace {

constexpr int TransformationsFilter = 13;  // transformations, concatenated operations, method 9659
constexpr int NoBinGridFilter = 15;        // not the seismic bin grid methods
constexpr int WorkingKind = MultiCRSSelectionFrameParms::WorkingStoreKind;

// Code 0 means none and is shown as an empty text rather than as "0".
std::string CodeText(std::int32_t code)
{
    return code != 0 ? std::to_string(code) : std::string();
}

// The code and store kind of each row in the record, in the rows' order.
std::array<std::pair<std::int32_t*, int*>, 5> RowFields(MultiCRSSelectionFrameParms& parms)
{
    // The pointers lead into the caller's record, so the array must not outlive it. The order has
    // to match AllRows, because both are walked with one index.
    return {{{&parms.InputCRSCode, &parms.InputCRSStoreKind},
             {&parms.OutputCRSCode, &parms.OutputCRSStoreKind},
             {&parms.TransformationCode, &parms.TransformationStoreKind},
             {&parms.InputWGS84TransformationCode, &parms.InputWGS84TransformationStoreKind},
             {&parms.OutputWGS84TransformationCode, &parms.OutputWGS84TransformationStoreKind}}};
}

}  // namespace

// One store's notices, so that a closing store is known by name.
class MultiCRSSelectionController::StoreWatch : public Domain::EPSG::EPSG_DB_Observer {
public:
    // Registers itself on construction, so a watch exists only for a non-null store; Observe
    // checks that beforehand.
    StoreWatch(MultiCRSSelectionController& owner, EPSG_DB* store) : owner(owner), store(store)
    {
        store->AddObserver(this);
    }
    ~StoreWatch()
    {
        // The pointer is null after a closing notice, which keeps the destructor from calling into
        // a store that is gone.
        if (store)
            store->RemoveObserver(this);
    }
    // The store knows this object by its address, so a copy would not be registered although its
    // destructor would unregister it.
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;

    void EntitiesChanged(EntityType type) override { owner.EntitiesChanged(type); }
    void AllEntitiesChanged() override { owner.AllEntitiesChanged(); }
    // Passes the watch itself, since the owner has to learn which of its stores is closing and
    // clear that pointer.
    void StoreClosing() override { owner.StoreClosing(*this); }

    MultiCRSSelectionController& owner;
    EPSG_DB* store;  // null once it closed
};

MultiCRSSelectionController::MultiCRSSelectionController(MultiCRSSelectionView& view,
                                                         MultiCRSSelectionFrameObserver* observer, Logger* logger,
                                                         const std::string& databasesFolder,
                                                         const MultiCRSSelectionGuiConfig& config)
    : view(view), config(config), databasesFolder(databasesFolder), logger(logger), observer(observer),
      mediator(std::make_unique<CRSManagerMediator>())
{
    // The callback captures this, and the mediator that receives it belongs to the controller.
    // Without ImportOnSave the list would be empty anyway, so it is not installed.
    if (config.ImportOnSave)
        mediator->SetProjectStoreUse([this] { return GetProjectStoreUse(); });
}

MultiCRSSelectionController::~MultiCRSSelectionController()
{
    // The order matters: the watches unregister from the stores, and the user store belongs to the
    // module data, so it must still exist here. With the watches gone, closing the stores no
    // longer calls back into this object.
    watches.clear();
    moduleData.reset();
    mediator.reset();
}

void MultiCRSSelectionController::Start(const Rows& frameRows)
{
    rows = frameRows;
    // Held while the controls are set up, so that changes made here are not reported as the
    // user's.
    updating = true;
    view.SetControlVisible(CRSFrameControl::EditButton, config.HasEditButton);
    view.SetControlText(CRSFrameText::EditButton, "Edit");
    view.SetControlVisible(CRSFrameControl::CancelButton, false);
    // A frame without an Edit button is in editing all the time, which CanLeave takes into
    // account.
    editing = !config.HasEditButton;
    if (config.OutputCRSOptional)
        rows.outputCRS->EnableUseOption();
    if (!config.ShowShortNames) {
        for (CRSFrameControl control : {CRSFrameControl::InputCRSId, CRSFrameControl::InputCRSIdLabel,
                                        CRSFrameControl::OutputCRSId, CRSFrameControl::OutputCRSIdLabel})
            view.SetControlVisible(control, false);
    }
    view.SetSourceLinkIndex(0);
    view.SetTargetLinkIndex(1);
    // Done before the first load, so that the manager already has its owner when the stores are
    // opened.
    mediator->GetCRSManager()->SetOwner(this);
    LoadSelection();
    // LoadSelection ends by clearing the flag. It is set again so that notices stay held back
    // until Finish.
    updating = true;
}

void MultiCRSSelectionController::Finish()
{
    ShowEditState();
    updating = false;
}

void MultiCRSSelectionController::SetParms(const MultiCRSSelectionFrameParms& parms, EPSG_DB* store)
{
    current = parms;
    saved = parms;
    modified = false;
    workingStoreLost = false;
    // The same store given again keeps its watch; another one has the old watch removed before the
    // pointer is replaced.
    if (store != workingStore)
        StopObserving(workingStore);
    workingStore = store;
    LoadSelection();
    ShowEditState();
}

void MultiCRSSelectionController::Reset()
{
    current = MultiCRSSelectionFrameParms();
    saved = current;
    modified = false;
    workingStoreLost = false;
    StopObserving(workingStore);
    // A null working store makes PrepareModuleData rebuild the module data if the old data still
    // had one.
    workingStore = nullptr;
    LoadSelection();
    ShowEditState();
}

void MultiCRSSelectionController::SetDatabasesFolder(const std::string& folder)
{
    // Nothing is reopened here. The next LoadSelection compares the folder with that of the module
    // data and rebuilds when they differ.
    databasesFolder = folder;
}

// Refreshes `current` from the controls and returns a copy, so calling it also changes the
// controller's state.
MultiCRSSelectionFrameParms MultiCRSSelectionController::GetParms()
{
    // Rows without their working store would give no codes at all.
    if (workingStoreLost)
        return current;
    if (config.ShowShortNames) {
        current.InputCRSShortName = view.GetControlText(CRSFrameText::InputCRSId);
        current.OutputCRSShortName = view.GetControlText(CRSFrameText::OutputCRSId);
    }
    ReadRows(current);
    if (config.OutputCRSOptional)
        current.UseOutputCRS = rows.outputCRS->IsEntityUsed();
    current.ViaWGS84 = view.IsApplyWGS84Checked();
    current.LinkSwapped = view.GetSourceLinkIndex() == 1;
    return current;
}

void MultiCRSSelectionController::ReadRows(MultiCRSSelectionFrameParms& parms) const
{
    const std::vector<EntitySelectionRow*> all = AllRows();
    const auto fields = RowFields(parms);
    for (std::size_t index = 0; index < all.size(); ++index) {
        // A row that shows nothing gives back the code noted as missing. If 5001 was saved but is
        // not in the list, the row returns 0, missingCodes holds 5001, and 5001 goes into the
        // record.
        const std::int32_t code = all[index]->GetCode();
        *fields[index].first = code != 0 ? code : missingCodes[index];
        *fields[index].second = all[index]->GetStoreKind();
    }
}

bool MultiCRSSelectionController::GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason)
{
    // Asking for the result ends the wait for a new transformation, so one created later is no
    // longer selected by itself.
    newTransformationPending = false;
    // Without module data both pointers go on as null, and ResolveCRSSelection has to decide
    // without them.
    Domain::EPSG::CoordRefSys* wgs84 = moduleData ? moduleData->GetWGS84CRS2D() : nullptr;
    Domain::EPSG::CoordOp* conversion3DTo2D = moduleData ? moduleData->FindGeographic3DTo2DConversion() : nullptr;
    return Domain::EPSG::ResolveCRSSelection(MakeChoice(), wgs84, conversion3DTo2D, databasesFolder, parms, reason);
}

bool MultiCRSSelectionController::CanLeave() const
{
    // Only an unfinished edit holds the user back. Without an Edit button editing is constantly
    // true and must not count.
    return !(config.HasEditButton && editing);
}

void MultiCRSSelectionController::EditButtonClick()
{
    // LeaveEditing may refuse and leave editing on. The state is therefore shown afterwards from
    // the flag, not from what the click intended.
    if (editing)
        LeaveEditing();
    else
        SetEditing(true);
    ShowEditState();
    RefreshTransformations(0, 0, 0);
}

void MultiCRSSelectionController::LeaveEditing()
{
    // A survey CRS without its short name would name the files "…_crs_1_V1":
    // refused as the save of any other missing entry is, and editing goes on.
    const auto blank = [this](CRSFrameText text) {
        // True for an empty text and for one of blanks and tabs only, since no other character is
        // then found.
        return view.GetControlText(text).find_first_not_of(" \t") == std::string::npos;
    };
    if (config.ShowShortNames && blank(CRSFrameText::InputCRSId)) {
        ShowWarning(MissingShortNameText);
        return;
    }
    // The same of a secondary CRS in use ("…_crs_2_V1").
    if (config.ShowShortNames && IsOutputCRSUsed() && blank(CRSFrameText::OutputCRSId)) {
        ShowWarning(MissingOutputShortNameText);
        return;
    }
    // A selection that cannot be copied is not saved: editing goes on.
    if (config.ImportOnSave && !ImportSelectionsIntoWorkingStore())
        return;
    // Reached only after the import has moved the rows to the working store, so GetParms below
    // returns the codes of the copies.
    SetEditing(false);
    // The saved selection is the frame's before anyone hears of it, so that the
    // owner takes it while it handles the notice; Cancel comes back to it from
    // now on. Without its working store the frame has nothing to give.
    saved = GetParms();
    modified = !workingStoreLost;
    // Passing true tells the observer that this is a saved change, unlike the edits of a short
    // name, which pass false.
    NotifyChanged(true);
}

void MultiCRSSelectionController::SetEditing(bool value)
{
    editing = value;
    view.SetControlText(CRSFrameText::EditButton, editing ? "Save" : "Edit");
    view.SetControlVisible(CRSFrameControl::CancelButton, editing);
}

void MultiCRSSelectionController::CancelButtonClick()
{
    SetEditing(false);
    modified = false;
    // The record has to be restored before LoadSelection, which fills the rows from `current`.
    // This also undoes short names and check boxes changed since the last save.
    current = saved;
    LoadSelection();
    ShowEditState();
}

void MultiCRSSelectionController::CRSManagerButtonClick()
{
    if (moduleData)
        mediator->ShowCRSManager(moduleData->GetReferenceDB(), moduleData->GetUserDB(), moduleData->GetWorkingDB());
}

// Lists the working store records the saved selection depends on, each with a phrase saying what
// it is used for. It reads `saved` and not the rows, so an edit in progress does not show up. A
// record can be listed more than once when it serves several uses.
std::vector<ProjectStoreUse> MultiCRSSelectionController::GetProjectStoreUse() const
{
    using Domain::EPSG::EntityType;
    std::vector<ProjectStoreUse> uses;
    Domain::EPSG::EPSG_DB* working = moduleData ? moduleData->GetWorkingDB() : nullptr;
    if (!config.ImportOnSave || !working)
        return uses;
    // Strips the punctuation a form label ends with, so "Input CRS: " becomes "Input CRS" and can
    // stand inside a phrase.
    const auto role = [](std::string label) {
        while (!label.empty() && (label.back() == ':' || label.back() == ' '))
            label.pop_back();
        return label;
    };
    // Code 0 and records of the other stores are dropped here, so the calls below can pass every
    // candidate.
    const auto add = [&](EntityType type, std::int32_t code, int storeKind, const std::string& use) {
        if (code != 0 && storeKind == MultiCRSSelectionFrameParms::WorkingStoreKind)
            uses.push_back({type, code, use});
    };
    const auto addCRS = [&](std::int32_t code, int storeKind, const std::string& name) {
        add(EntityType::CoordRefSys, code, storeKind, name);
        // The same test as in `add` is needed again, because the lookup that follows would
        // otherwise search the working store for a code that belongs to another store.
        if (code == 0 || storeKind != MultiCRSSelectionFrameParms::WorkingStoreKind)
            return;
        const Domain::EPSG::CoordRefSys* crs = working->GetCoordRefSysDAO()->Get(code);
        if (!crs)
            return;
        // The code from which operations to WGS 84 are sought: the CRS itself when geographic, its
        // base when projected, and 0 for other kinds, which ends the search below.
        std::int32_t geographic = crs->IsGeographic() ? code : 0;
        if (crs->IsProjected() && crs->base_crs_code != 0) {
            geographic = crs->base_crs_code;
            add(EntityType::CoordRefSys, geographic, storeKind, "base CRS of the " + name);
        }
        // WGS 84 needs no transformation to itself, so only other geographic CRSs are followed
        // further.
        if (geographic == 0 || geographic == WGS84CRSCode)
            return;
        std::vector<Domain::EPSG::CoordOp*> operations;
        working->GetCoordOpDAO()->GetOperationsBetween(geographic, WGS84CRSCode, operations);
        for (const Domain::EPSG::CoordOp* operation : operations)
            if (operation)
                add(EntityType::CoordOp, operation->coord_op_code, storeKind, "a transformation to WGS 84 of the " + name);
    };
    const std::string input = role(config.InputCRSLabel);
    const std::string output = role(config.OutputCRSLabel);
    addCRS(saved.InputCRSCode, saved.InputCRSStoreKind, input);
    // An optional output CRS that is switched off takes its transformations out of the list as
    // well, since all of them lead to or from it.
    const bool outputUsed = !config.OutputCRSOptional || saved.UseOutputCRS;
    if (outputUsed) {
        addCRS(saved.OutputCRSCode, saved.OutputCRSStoreKind, output);
        add(EntityType::CoordOp, saved.TransformationCode, saved.TransformationStoreKind,
            "transformation from the " + input + " to the " + output);
        // The two WGS 84 transformations may still hold codes while the direct route is in use;
        // they count only when the saved selection goes through WGS 84.
        if (saved.ViaWGS84) {
            add(EntityType::CoordOp, saved.InputWGS84TransformationCode, saved.InputWGS84TransformationStoreKind,
                "WGS 84 transformation of the " + input);
            add(EntityType::CoordOp, saved.OutputWGS84TransformationCode, saved.OutputWGS84TransformationStoreKind,
                "WGS 84 transformation of the " + output);
        }
    }
    return uses;
}

void MultiCRSSelectionController::NewTransformationButtonClick()
{
    CRSManagerButtonClick();
    mediator->ShowPage(CreateTransformationPage);
    // Lets TransformationCreated take the next new operation into the row. Without the flag,
    // operations made in the manager for other reasons would replace the user's choice.
    newTransformationPending = true;
}

// Zeros ask for no particular code: the lists are filtered anew, but no code is selected
// explicitly.
void MultiCRSSelectionController::ApplyWGS84TransformationClick()
{
    RefreshTransformations(0, 0, 0);
}

void MultiCRSSelectionController::ShowMatchingTransformationsClick()
{
    RefreshTransformations(0, 0, 0);
}

void MultiCRSSelectionController::ShowAllTransformationsClick()
{
    RefreshTransformations(0, 0, 0);
}

void MultiCRSSelectionController::InputCRSIdChange()
{
    NotifyChanged(false);
}

void MultiCRSSelectionController::OutputCRSIdChange()
{
    NotifyChanged(false);
}

void MultiCRSSelectionController::SourceCRSLinkChange()
{
    // Source and target are two views of one choice and must stay opposite: source 0 goes with
    // target 1, and source 1 with target 0.
    view.SetTargetLinkIndex(view.GetSourceLinkIndex() == 0 ? 1 : 0);
}

void MultiCRSSelectionController::TargetCRSLinkChange()
{
    view.SetSourceLinkIndex(view.GetTargetLinkIndex() == 0 ? 1 : 0);
}

void MultiCRSSelectionController::EntitiesChanged(EntityType type)
{
    // A CRS change covers the transformations too, because RefreshCRSLists ends by refreshing
    // them. Types other than these two do not affect the lists.
    if (type == EntityType::CoordRefSys)
        RefreshCRSLists();
    else if (type == EntityType::CoordOp)
        RefreshTransformations(0, 0, 0);
}

void MultiCRSSelectionController::AllEntitiesChanged()
{
    EntitiesChanged(EntityType::CoordRefSys);
    EntitiesChanged(EntityType::CoordOp);
}

// A new CRS is not selected in any row, unlike a transformation asked for with the button.
void MultiCRSSelectionController::CRSCreated(std::int32_t, std::int32_t) {}

void MultiCRSSelectionController::TransformationCreated(std::int32_t storeKind, std::int32_t code)
{
    if (!newTransformationPending)
        return;
    // The store kind comes first, because the code is then looked for among the operations of that
    // store.
    rows.transformation->SelectStoreKind(storeKind);
    RefreshTransformations(code, 0, 0);
    newTransformationPending = false;
}

void MultiCRSSelectionController::EntitySelectionChanged(EntityType type)
{
    // Runs before the refresh, so that a new choice is not overruled by a code kept from the
    // loaded selection.
    ForgetMissingCodes(type);
    if (type == EntityType::CoordRefSys) {
        // Picking a CRS can change whether the output is in use, and the short name controls
        // depend on that.
        ShowEditState();
        RefreshTransformations(0, 0, 0);
    } else if (type == EntityType::CoordOp) {
        RefreshTransformations(0, 0, 0);
    }
}

void MultiCRSSelectionController::UseEntityChanged(bool used)
{
    // LoadSelection sets the use option itself while `updating` is true, and a notice that comes
    // from this is no choice of the user.
    if (updating || !config.ShowShortNames)
        return;
    view.SetControlVisible(CRSFrameControl::OutputCRSId, used);
    view.SetControlVisible(CRSFrameControl::OutputCRSIdLabel, used);
    // Stored before the refresh, since MakeChoice learns through IsOutputCRSUsed from this very
    // field whether an output counts.
    current.UseOutputCRS = used;
    RefreshTransformations(0, 0, 0);
}

// Puts `current` into the controls in a fixed order: options, stores, store kinds, CRS codes and
// last the transformations. Each step needs the one before, because a code is found only in the
// right store and the transformations are filtered by the two CRSs.
void MultiCRSSelectionController::LoadSelection()
{
    updating = true;
    if (config.OutputCRSOptional)
        rows.outputCRS->SetEntityUsed(current.UseOutputCRS);
    view.SetApplyWGS84Checked(current.ViaWGS84);
    view.SetSourceLinkIndex(current.LinkSwapped ? 1 : 0);
    view.SetTargetLinkIndex(current.LinkSwapped ? 0 : 1);
    if (config.ShowShortNames) {
        view.SetControlText(CRSFrameText::InputCRSId, current.InputCRSShortName);
        view.SetControlText(CRSFrameText::OutputCRSId, current.OutputCRSShortName);
    }

    PrepareModuleData();
    SetStoresOfRows(moduleData->GetReferenceDB(), moduleData->GetUserDB(), moduleData->GetWorkingDB());
    RefreshCRSLists();

    // Every saved code is selected, none included, so nothing of an earlier selection stays.
    // A CRS not chosen yet (a new project's working store holds none) is looked for
    // in the reference store first, where the EPSG CRSs are.
    constexpr int ReferenceStoreKind = static_cast<int>(Domain::EPSG::StoreKind::Reference);
    rows.inputCRS->SelectStoreKind(current.InputCRSCode == 0 ? ReferenceStoreKind : current.InputCRSStoreKind);
    rows.outputCRS->SelectStoreKind(current.OutputCRSCode == 0 ? ReferenceStoreKind : current.OutputCRSStoreKind);
    rows.transformation->SelectStoreKind(current.TransformationStoreKind);
    rows.inputWGS84->SelectStoreKind(current.InputWGS84TransformationStoreKind);
    rows.outputWGS84->SelectStoreKind(current.OutputWGS84TransformationStoreKind);
    // The lists are filled again because the store kinds may have changed since the first filling.
    RefreshCRSLists();
    SelectSavedCode(*rows.inputCRS, current.InputCRSCode);
    SelectSavedCode(*rows.outputCRS, current.OutputCRSCode);
    // The transformation rows are only cleared here. Their codes are selected by the refresh
    // below, once the filters fit the CRSs chosen above.
    SelectSavedCode(*rows.transformation, 0);
    SelectSavedCode(*rows.inputWGS84, 0);
    SelectSavedCode(*rows.outputWGS84, 0);
    RefreshTransformations(current.TransformationCode, current.InputWGS84TransformationCode,
                           current.OutputWGS84TransformationCode);
    // A saved transformation that the matching filter leaves out was chosen from all of them.
    if (current.TransformationCode != 0 && rows.transformation->GetCode() != current.TransformationCode &&
        !view.IsShowAllChecked() &&
        Domain::EPSG::LookUpCoordOp(rows.transformation->GetStore(), current.TransformationCode) != nullptr) {
        // The retry is limited to codes the row's store really holds. For others the wider list
        // would not help, and the box would be ticked for nothing.
        view.SetShowAllChecked(true);
        RefreshTransformations(current.TransformationCode, current.InputWGS84TransformationCode,
                               current.OutputWGS84TransformationCode);
    }
    // Only after the retry is it known which saved codes the rows could not show.
    NoteMissingCodes();
    if (logger) {
        // A CRS that is not found is left out of the log rather than logged as empty.
        if (const Domain::EPSG::CoordRefSys* input = GetInputCRS())
            logger->Write("Input CRS set to " + input->GetDisplayName(" "));
        if (const Domain::EPSG::CoordRefSys* output = GetOutputCRS())
            logger->Write("Output CRS set to " + output->GetDisplayName(" "));
    }
    updating = false;
}

void MultiCRSSelectionController::FillFixedTables(Domain::EPSG::EPSG_DB* store)
{
    // The CRS Manager makes new CRSs in the user store from its coordinate
    // systems and methods: a user store made new has none yet.
    if (!store || store->IsReadOnly() || store->HasError())
        return;
    // A failure here is only logged, and loading goes on with the user store as it is.
    try {
        // Ellipsoidal 2D (6422): one of the rows every filled store holds.
        if (store->GetCoordSysDAO()->Exists(6422))
            return;
        Domain::EPSG::EPSG_DB_Populator(*store).Run();
    } catch (const std::exception& error) {
        if (logger)
            logger->Write(std::string("Cannot fill the user EPSG database's fixed tables: ") + error.what());
    }
}

void MultiCRSSelectionController::PrepareModuleData()
{
    // The reference and user stores are opened once per databases folder: the
    // CRS windows on them stay open through every load.
    const bool rebuild = !moduleData || moduleData->GetDatabasesFolder() != databasesFolder ||
                         (moduleData->GetWorkingDB() != nullptr && workingStore == nullptr);
    // Rebuilding is due on the first load, for another folder, and when the old data has a working
    // store but the frame has none. Another non-null working store is merely exchanged in the
    // branch below.
    if (rebuild) {
        // The stores of the module data go with it: stop listening to them first.
        if (moduleData)
            StopObserving(moduleData->GetUserDB());
        // The rows give up their store pointers before the assignment in the next statement
        // destroys the old module data and the stores it owns.
        SetStoresOfRows(nullptr, nullptr, nullptr);
        moduleData = std::make_unique<Domain::EPSG::EPSG_ModuleData>(current.InputCRSCode, databasesFolder);
        moduleData->DisablePopulate();
        // The working store comes from the caller and can be null, in which case the module data
        // is left without one.
        if (workingStore)
            (void)moduleData->SetWorkingDB(workingStore);
        // A store that does not open is simply missing from the choices.
        (void)moduleData->OpenUserDB();
        FillFixedTables(moduleData->GetUserDB());
        (void)moduleData->OpenReferenceDB();
        (void)moduleData->InitialiseCRS();
    } else if (workingStore != moduleData->GetWorkingDB()) {
        (void)moduleData->SetWorkingDB(workingStore);
        (void)moduleData->InitialiseCRS();
    }
    if (workingStore)
        Observe(workingStore);
    // Runs on every load, which is harmless because Observe skips a null store and one already
    // watched. The reference store is not watched.
    Observe(moduleData->GetUserDB());
}

void MultiCRSSelectionController::NoteMissingCodes()
{
    // In the order of AllRows, as the loop uses one index for both.
    const std::int32_t savedCodes[] = {current.InputCRSCode, current.OutputCRSCode, current.TransformationCode,
                                       current.InputWGS84TransformationCode, current.OutputWGS84TransformationCode};
    const std::vector<EntitySelectionRow*> all = AllRows();
    for (std::size_t index = 0; index < all.size(); ++index) {
        // Kept rather than lost: a save of the untouched row gives the code back.
        const std::int32_t code = savedCodes[index];
        // The entry is 0 when nothing was saved or the row shows the saved code. With 5001 saved
        // and the row at 0 it becomes 5001, which ReadRows later returns.
        missingCodes[index] = code != 0 && all[index]->GetCode() != code ? code : 0;
        if (missingCodes[index] != 0)
            all[index]->ShowMissingCode(code);
    }
}

void MultiCRSSelectionController::ForgetMissingCodes(EntityType type)
{
    const std::vector<EntitySelectionRow*> all = AllRows();
    for (std::size_t index = 0; index < all.size(); ++index) {
        // The first two entries of AllRows are the CRS rows, the remaining three the
        // transformation rows. For a change of its own type a row keeps its missing code as long
        // as it shows 0, so an empty row does not lose the saved value.
        const bool crsRow = index < 2;
        // A new CRS wants its transformations chosen anew.
        if ((crsRow && type == EntityType::CoordRefSys && all[index]->GetCode() != 0) ||
            (!crsRow && type == EntityType::CoordRefSys) ||
            (!crsRow && type == EntityType::CoordOp && all[index]->GetCode() != 0))
            missingCodes[index] = 0;
    }
}

void MultiCRSSelectionController::SelectSavedCode(EntitySelectionRow& row, std::int32_t code)
{
    // A code the list lacks would leave the earlier selection: clear it first.
    row.SelectCode(0);
    if (code != 0)
        row.SelectCode(code);
}

void MultiCRSSelectionController::ShowEditState()
{
    rows.inputCRS->SetReadOnly(!editing);
    rows.outputCRS->SetReadOnly(!editing);
    const bool shortNames = config.ShowShortNames;
    view.SetControlVisible(CRSFrameControl::InputCRSId, editing && shortNames);
    view.SetControlVisible(CRSFrameControl::InputCRSIdSavedPanel, !editing && shortNames);
    // Copied at every call, so the panel shown outside editing repeats the text of the hidden edit
    // control.
    view.SetControlText(CRSFrameText::InputCRSIdSavedLabel, view.GetControlText(CRSFrameText::InputCRSId));
    view.SetControlVisible(CRSFrameControl::CRSDBImagePanel, editing);
    view.SetControlVisible(CRSFrameControl::TransformationDBImagePanel, editing);
    // An output CRS that is not optional always counts as used; otherwise the row decides, and
    // `current` is brought in line with it.
    bool used = true;
    if (config.OutputCRSOptional) {
        used = rows.outputCRS->IsEntityUsed();
        current.UseOutputCRS = used;
    }
    view.SetControlVisible(CRSFrameControl::OutputCRSId, editing && shortNames && used);
    // The label stays beside the saved short name too, as the input's does.
    view.SetControlVisible(CRSFrameControl::OutputCRSIdLabel, shortNames && used);
    view.SetControlVisible(CRSFrameControl::OutputCRSIdSavedPanel, !editing && shortNames && used);
    view.SetControlText(CRSFrameText::OutputCRSIdSavedLabel, view.GetControlText(CRSFrameText::OutputCRSId));
}

void MultiCRSSelectionController::RefreshCRSLists()
{
    rows.inputCRS->Refill();
    rows.outputCRS->Refill();
    // Comes after both refills, because the filter is made from the input and the output CRS
    // together.
    RefreshTransformations(0, 0, 0);
}

// Ends in one of three states: a single direct transformation, no transformation at all, or one
// transformation to WGS 84 for each CRS. The codes are those to select after filtering, with 0 for
// none.
void MultiCRSSelectionController::RefreshTransformations(std::int32_t transformationCode,
                                                         std::int32_t inputWGS84Code, std::int32_t outputWGS84Code)
{
    for (EntitySelectionRow* row : {rows.transformation, rows.inputWGS84, rows.outputWGS84})
        row->SetReadOnly(!editing);
    // Operations are matched by geographic CRS, so a projected CRS is represented by its base.
    const std::int32_t inputBase = Domain::EPSG::BaseGeographicCRSCode(GetInputCRS());
    const std::int32_t outputBase = Domain::EPSG::BaseGeographicCRSCode(GetOutputCRS());
    // Hidden at first and shown again only in the branches where the WGS 84 route is possible.
    view.SetControlVisible(CRSFrameControl::ApplyWGS84Transformation, false);

    // Two datums may also be joined through WGS 84, by one transformation of
    // each to WGS 84, when the box is ticked.
    if (NeedsTransformation() && !(CanUseWGS84Route() && view.IsApplyWGS84Checked())) {
        // The box remains within reach on the direct route, since ticking it is the way to the
        // other one.
        view.SetControlVisible(CRSFrameControl::ApplyWGS84Transformation, CanUseWGS84Route());
        for (CRSFrameControl control : {CRSFrameControl::TransformationGroupBox,
                                        CRSFrameControl::TransformationSelectionPanel,
                                        CRSFrameControl::ShowMatchingTransformations,
                                        CRSFrameControl::ShowAllTransformations})
            view.SetControlVisible(control, true);
        view.SetControlVisible(CRSFrameControl::TransformationWGS84InputSelectionPanel, false);
        view.SetControlVisible(CRSFrameControl::TransformationWGS84OutputSelectionPanel, false);
        const bool inputEPSG = Domain::EPSG::IsEPSGCode(inputBase);
        const bool outputEPSG = Domain::EPSG::IsEPSGCode(outputBase);
        // The filter is as narrow as the codes allow. With two EPSG codes both ends must match,
        // and with one it is enough that either end is that code. With none, or when all are asked
        // for, the CRSs do not restrict the list.
        if (view.IsShowAllChecked() || (!inputEPSG && !outputEPSG))
            ApplyTransformationFilter(*rows.transformation, Domain::EPSG::NoFilter(), transformationCode);
        else if (inputEPSG && outputEPSG)
            ApplyTransformationFilter(*rows.transformation,
                                      Domain::EPSG::FilterCoordOpBySourceAndTargetCRS(inputBase, outputBase),
                                      transformationCode);
        else
            ApplyTransformationFilter(*rows.transformation,
                                      Domain::EPSG::FilterCoordOpBySourceOrTargetCRS(inputEPSG ? inputBase : outputBase),
                                      transformationCode);
        UpdateLinkPanel();
        return;
    }

    view.SetControlVisible(CRSFrameControl::TransformationGroupBox, false);
    // Here either no transformation is needed or the WGS 84 route was chosen. Where that route is
    // impossible, the hidden group box is the final state.
    if (!CanUseWGS84Route())
        return;
    view.SetControlVisible(CRSFrameControl::ApplyWGS84Transformation, true);
    if (!view.IsApplyWGS84Checked())
        return;
    // Undoes the hiding above, now that the ticked box calls for two rows in place of the direct
    // one.
    view.SetControlVisible(CRSFrameControl::TransformationGroupBox, true);
    for (CRSFrameControl control : {CRSFrameControl::TransformationSelectionPanel,
                                    CRSFrameControl::ShowMatchingTransformations,
                                    CRSFrameControl::ShowAllTransformations, CRSFrameControl::TransformationLinkPanel})
        view.SetControlVisible(control, false);
    view.SetControlVisible(CRSFrameControl::TransformationWGS84InputSelectionPanel, true);
    view.SetControlVisible(CRSFrameControl::TransformationWGS84OutputSelectionPanel, true);
    // Both rows look for operations that lead to WGS 84, also on the output side, so the second
    // one is matched from the output CRS and not from WGS 84.
    ApplyTransformationFilter(*rows.inputWGS84, Domain::EPSG::FilterCoordOpBySourceAndTargetCRS(inputBase, WGS84CRSCode),
                              inputWGS84Code);
    ApplyTransformationFilter(*rows.outputWGS84,
                              Domain::EPSG::FilterCoordOpBySourceAndTargetCRS(outputBase, WGS84CRSCode),
                              outputWGS84Code);
}

// An operation must pass the CRS match and both fixed filters. The filter is set before the code
// is selected, because the code is sought in the filtered list.
void MultiCRSSelectionController::ApplyTransformationFilter(EntitySelectionRow& row, const Domain::EPSG::Filter& match,
                                                            std::int32_t code)
{
    // Without a store the row only empties its list.
    row.SetFilter(Domain::EPSG::CombinedFilter(match, Domain::EPSG::SimpleFilter(TransformationsFilter),
                                               Domain::EPSG::SimpleFilter(NoBinGridFilter)));
    if (row.GetStore() && code != 0)
        row.SelectCode(code);
}

void MultiCRSSelectionController::UpdateLinkPanel()
{
    const Domain::EPSG::CRSSelectionChoice choice = MakeChoice();
    Domain::EPSG::CoordRefSys* input = GetInputCRS();
    Domain::EPSG::CoordRefSys* output = GetOutputCRS();
    const Domain::EPSG::CoordOp* transformation =
        Domain::EPSG::LookUpCoordOp(choice.transformationStore, choice.transformationCode);
    // The user can set the direction only when both CRSs have a geographic base, both need a link,
    // and a transformation was found that is reversible. The null test stands before IsReversible
    // for that reason.
    const bool shown = Domain::EPSG::BaseGeographicCRS(input) && Domain::EPSG::BaseGeographicCRS(output) &&
                       Domain::EPSG::NeedsLink(choice, choice.inputCRSCode, choice.inputCRSStore) &&
                       Domain::EPSG::NeedsLink(choice, choice.outputCRSCode, choice.outputCRSStore) &&
                       transformation && transformation->IsReversible();
    view.SetControlVisible(CRSFrameControl::TransformationLinkPanel, shown);
    if (!shown)
        return;
    const Domain::EPSG::CoordRefSys* source = transformation->GetSourceCRS();
    const Domain::EPSG::CoordRefSys* target = transformation->GetTargetCRS();
    // Code and name are independent: when the CRS record is not found, its code is still shown
    // beside an empty name.
    view.SetControlText(CRSFrameText::SourceCRSCode, CodeText(transformation->source_crs_code));
    view.SetControlText(CRSFrameText::SourceCRSName, source ? source->GetName() : std::string());
    view.SetControlText(CRSFrameText::TargetCRSCode, CodeText(transformation->target_crs_code));
    view.SetControlText(CRSFrameText::TargetCRSName, target ? target->GetName() : std::string());
}

void MultiCRSSelectionController::NotifyChanged(bool savedChange)
{
    // Changes that the controller makes while loading or starting are not passed on, and an
    // observer is optional.
    if (!updating && observer)
        observer->MultiCRSSelectionChanged(savedChange);
}

// Copies the chosen records of other stores into the working store and then moves the rows to the
// copies. False means an error was shown; the rows are touched only after a successful commit, so
// on failure they still show the original choice.
bool MultiCRSSelectionController::ImportSelectionsIntoWorkingStore()
{
    EPSG_DB* working = moduleData ? moduleData->GetWorkingDB() : nullptr;
    // Without a working store there is nothing to copy into, which does not stand in the way of
    // saving.
    if (!working)
        return true;
    struct Copy {
        EntitySelectionRow* row;
        std::int32_t code;
    };
    const std::pair<EntitySelectionRow*, EntityType> chosen[] = {
        {rows.inputCRS, EntityType::CoordRefSys}, {rows.outputCRS, EntityType::CoordRefSys},
        {rows.transformation, EntityType::CoordOp}, {rows.inputWGS84, EntityType::CoordOp},
        {rows.outputWGS84, EntityType::CoordOp}};
    std::vector<Copy> copies;
    std::string error;
    {
        // The guard lives only in this block, so the transaction is over before an error is shown
        // or a row is changed.
        Domain::EPSG::StoreTransactionGuard transaction(*working);
        for (const auto& [row, type] : chosen) {
            EPSG_DB* source = row->GetStore();
            const std::int32_t code = row->GetCode();
            // Rows already in the working store, rows without a store and empty rows need no copy.
            // With only the input CRS from the reference store, `copies` ends with one entry.
            if (row->GetStoreKind() == WorkingKind || !source || code == 0)
                continue;
            Domain::EPSG::Importer importer(source, working);
            // The code returned is the one to use in the working store, and need not be assumed
            // equal to the source code. 0 reports a failure.
            const std::int32_t copied = importer.Import(code, type);
            if (copied == 0) {
                error = importer.GetLastError();
                if (error.empty())
                    error = "Record " + std::to_string(code) + " is missing from its store.";
                // The first failure ends the loop, and the filled error text skips both the
                // owner's import and the commit.
                break;
            }
            copies.push_back({row, copied});
        }
        // The owner's own import, on the codes the rows now have in the working store.
        if (error.empty() && observer) {
            // The rows still point to their old stores at this moment, so the codes and kinds of
            // the copies are written over what GetParms returned.
            MultiCRSSelectionFrameParms selection = GetParms();
            const std::vector<EntitySelectionRow*> all = AllRows();
            const auto fields = RowFields(selection);
            for (const Copy& copy : copies) {
                // The position in AllRows is also the position in the fields, which links a copied
                // row to its place in the record.
                const auto row = static_cast<std::size_t>(std::find(all.begin(), all.end(), copy.row) - all.begin());
                *fields[row].first = copy.code;
                *fields[row].second = WorkingKind;
            }
            try {
                // The observer can refuse with its own message or without one; the general text is
                // used only when it left the error empty.
                if (!observer->ImportSavedSelection(*working, moduleData->GetReferenceDB(), selection, error) &&
                    error.empty())
                    error = "The selection could not be imported.";
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (error.empty()) {
            try {
                // A commit that throws is handled like any earlier failure, so the rows are not
                // moved to records that were not stored.
                transaction.Commit();
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
    }
    if (!error.empty()) {
        ShowError(ImportFailedText + error);
        return false;
    }

    // Gives the new code of a copied row, and the present code of a row that needed no copy.
    auto copiedCode = [&copies](EntitySelectionRow* row) {
        for (const Copy& copy : copies)
            if (copy.row == row)
                return copy.code;
        return row->GetCode();
    };
    // All three codes are taken before the loop starts to move the rows, so the final refresh does
    // not depend on what the rows hold after it.
    const std::int32_t transformationCode = copiedCode(rows.transformation);
    const std::int32_t inputWGS84Code = copiedCode(rows.inputWGS84);
    const std::int32_t outputWGS84Code = copiedCode(rows.outputWGS84);
    for (const Copy& copy : copies) {
        copy.row->SelectStoreKind(WorkingKind);
        SelectSavedCode(*copy.row, copy.code);
    }
    RefreshTransformations(transformationCode, inputWGS84Code, outputWGS84Code);
    return true;
}

Domain::EPSG::CoordRefSys* MultiCRSSelectionController::GetInputCRS() const
{
    // Looked up anew at each call, so no record pointer is kept while stores change or close.
    return Domain::EPSG::LookUpCRS(rows.inputCRS->GetStore(), rows.inputCRS->GetCode());
}

Domain::EPSG::CoordRefSys* MultiCRSSelectionController::GetOutputCRS() const
{
    return Domain::EPSG::LookUpCRS(rows.outputCRS->GetStore(), rows.outputCRS->GetCode());
}

bool MultiCRSSelectionController::IsOutputCRSUsed() const
{
    return !config.OutputCRSOptional || current.UseOutputCRS;
}

bool MultiCRSSelectionController::NeedsTransformation() const
{
    return Domain::EPSG::NeedsTransformation(MakeChoice());
}

bool MultiCRSSelectionController::CanUseWGS84Route() const
{
    return Domain::EPSG::CanUseWGS84Route(MakeChoice());
}

// Takes a fresh snapshot of the rows, boxes and links. The questions about the route each build
// their own, so their answers follow the controls at that moment and not the last loaded record.
Domain::EPSG::CRSSelectionChoice MultiCRSSelectionController::MakeChoice() const
{
    Domain::EPSG::CRSSelectionChoice choice;
    choice.inputCRSCode = rows.inputCRS->GetCode();
    choice.inputCRSStore = rows.inputCRS->GetStore();
    choice.outputCRSCode = rows.outputCRS->GetCode();
    choice.outputCRSStore = rows.outputCRS->GetStore();
    choice.transformationCode = rows.transformation->GetCode();
    choice.transformationStore = rows.transformation->GetStore();
    choice.viaWGS84 = view.IsApplyWGS84Checked();
    choice.inputWGS84TransformationCode = rows.inputWGS84->GetCode();
    choice.inputWGS84TransformationStore = rows.inputWGS84->GetStore();
    choice.outputWGS84TransformationCode = rows.outputWGS84->GetCode();
    choice.outputWGS84TransformationStore = rows.outputWGS84->GetStore();
    choice.outputUsed = IsOutputCRSUsed();
    choice.alwaysShowTransformation = config.AlwaysShowTransformation;
    choice.linkSwapped = view.GetSourceLinkIndex() == 1;
    return choice;
}

std::vector<EPSG_DB*> MultiCRSSelectionController::GetObservedStores() const
{
    std::vector<EPSG_DB*> stores;
    // Watches whose store has closed can linger until the next StopObserving, so they are passed
    // over.
    for (const auto& watch : watches)
        if (watch->store)
            stores.push_back(watch->store);
    return stores;
}

void MultiCRSSelectionController::Observe(EPSG_DB* store)
{
    if (!store)
        return;
    // One watch per store is kept, as a second one would deliver every notice twice and refill the
    // lists twice.
    for (const auto& watch : watches)
        if (watch->store == store)
            return;
    watches.push_back(std::make_unique<StoreWatch>(*this, store));
}

void MultiCRSSelectionController::StopObserving(EPSG_DB* store)
{
    // The watches of stores that closed go too.
    std::erase_if(watches, [store](const std::unique_ptr<StoreWatch>& watch) {
        // A null argument removes only the watches of closed stores. Destroying a watch whose
        // store is still open also unregisters it there.
        return watch->store == nullptr || (store != nullptr && watch->store == store);
    });
}

void MultiCRSSelectionController::StoreClosing(StoreWatch& watch)
{
    // The watch stays (the store walks its observers) but never speaks to the store again.
    EPSG_DB* closing = std::exchange(watch.store, nullptr);
    // When another store than the working one closes, clearing its watch is all that happens here.
    if (closing != workingStore || !moduleData)
        return;
    // The selection stays as the rows had it (their lists go with the store),
    // and what was saved into the store is no longer the frame's to give.
    (void)GetParms();
    // Set only after GetParms has read the rows into `current`. From now on GetParms returns that
    // record unchanged, so the order cannot be reversed.
    workingStoreLost = true;
    modified = false;
    workingStore = nullptr;
    // The former value is put back afterwards, so a closing that arrives during a load does not
    // end the quiet period early.
    const bool wasUpdating = std::exchange(updating, true);
    // Passing null for the working store makes the rows drop the closing pointer, while the other
    // two stores remain available.
    SetStoresOfRows(moduleData->GetReferenceDB(), moduleData->GetUserDB(), nullptr);
    updating = wasUpdating;
}

std::vector<EntitySelectionRow*> MultiCRSSelectionController::AllRows() const
{
    // This order is shared by RowFields, the saved codes and missingCodes, and the first two
    // places must remain the CRS rows. A change here has to be made in all of them.
    return {rows.inputCRS, rows.outputCRS, rows.transformation, rows.inputWGS84, rows.outputWGS84};
}

void MultiCRSSelectionController::SetStoresOfRows(EPSG_DB* referenceStore, EPSG_DB* userStore, EPSG_DB* working)
{
    for (EntitySelectionRow* row : AllRows())
        row->SetStores(referenceStore, userStore, working);
}

}  // namespace Gui
