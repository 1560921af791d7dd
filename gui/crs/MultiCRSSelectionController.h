#pragma once
// The rules of the multi-CRS selection frame, free of widgets: the frame's
// own EPSG module data (reference and user stores it opens, the project's
// working store lent), the five entity rows (input CRS, output CRS, the
// transformation and the two WGS 84 transformations), which of the frame's
// controls show, the edit, save and cancel protocol, the import of the chosen
// entities into the working store on save, the CRS manager behind its two
// buttons, and the resolution of the choice into EPSG objects.
//
// The Qt frame (gui/crs/qt/TMultiCRSSelectionFrame.h) implements the view and
// the rows and forwards its events here; the tests use fakes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/CRSManager.h"
#include "gui/crs/EntitySelectionRow.h"
#include "gui/crs/MultiCRSSelectionRecords.h"

class Logger;

namespace Domain {
struct MultiCRSSelectionEPSGParms;
}
namespace Domain::EPSG {
class CoordOp;
class CoordRefSys;
class EPSG_DB;
class EPSG_ModuleData;
class Filter;
struct CRSSelectionChoice;
}

namespace Gui {

class CRSManagerMediator;
class MultiCRSSelectionFrameObserver;
struct ProjectStoreUse;

// Save's answer to an empty short name of the input CRS (where short names show).
inline constexpr const char* MissingShortNameText = "Please enter a short name for the input CRS.";
// The same of the output CRS, where it is used.
inline constexpr const char* MissingOutputShortNameText = "Please enter a short name for the output CRS.";

// The frame's controls whose visibility the rules set.
enum class CRSFrameControl {
    EditButton,
    CancelButton,
    InputCRSId,
    InputCRSIdLabel,
    InputCRSIdSavedPanel,
    OutputCRSId,
    OutputCRSIdLabel,
    OutputCRSIdSavedPanel,
    CRSDBImagePanel,
    TransformationDBImagePanel,
    ApplyWGS84Transformation,
    TransformationGroupBox,
    TransformationSelectionPanel,
    ShowMatchingTransformations,
    ShowAllTransformations,
    TransformationWGS84InputSelectionPanel,
    TransformationWGS84OutputSelectionPanel,
    TransformationLinkPanel,
};

// The frame's texts.
enum class CRSFrameText {
    EditButton,
    InputCRSId,  // the short names, editable
    OutputCRSId,
    InputCRSIdSavedLabel,
    OutputCRSIdSavedLabel,
    SourceCRSCode,
    SourceCRSName,
    TargetCRSCode,
    TargetCRSName,
};

class MultiCRSSelectionView {
public:
    virtual void SetControlVisible(CRSFrameControl control, bool visible) = 0;
    // Setting a text raises no change notice of its own.
    virtual void SetControlText(CRSFrameText text, const std::string& value) = 0;
    virtual std::string GetControlText(CRSFrameText text) const = 0;
    virtual bool IsApplyWGS84Checked() const = 0;
    virtual void SetApplyWGS84Checked(bool checked) = 0;
    // "Show All" rather than "Show Matching".
    virtual bool IsShowAllChecked() const = 0;
    // Sets the radio buttons without a click notice.
    virtual void SetShowAllChecked(bool checked) = 0;
    // The link combos: 0 "Input CRS", 1 "Output CRS".
    virtual int GetSourceLinkIndex() const = 0;
    virtual void SetSourceLinkIndex(int index) = 0;
    virtual int GetTargetLinkIndex() const = 0;
    virtual void SetTargetLinkIndex(int index) = 0;

protected:
    ~MultiCRSSelectionView() = default;
};

class MultiCRSSelectionController : public EPSG_EntitySelectionFrameObserver,
                                    public Domain::EPSG::CRSManagerObserver {
public:
    static constexpr std::int32_t WGS84CRSCode = 4326;
    static constexpr const char* ImportFailedText = "Unable to copy the selection into the working database:\n\n";

    struct Rows {
        EntitySelectionRow* inputCRS = nullptr;
        EntitySelectionRow* outputCRS = nullptr;
        EntitySelectionRow* transformation = nullptr;
        EntitySelectionRow* inputWGS84 = nullptr;
        EntitySelectionRow* outputWGS84 = nullptr;
    };

    // The observer and the logger may be null.
    MultiCRSSelectionController(MultiCRSSelectionView& view, MultiCRSSelectionFrameObserver* observer,
                                Logger* logger, const std::string& databasesFolder,
                                const MultiCRSSelectionGuiConfig& config);
    // Stops observing every store, then drops the module data and the CRS manager.
    ~MultiCRSSelectionController();
    MultiCRSSelectionController(const MultiCRSSelectionController&) = delete;
    MultiCRSSelectionController& operator=(const MultiCRSSelectionController&) = delete;

    // The view made the rows (each observed by this controller): the edit
    // state, the use option, the short names, the link combos, the first
    // load. The view lays out its panels after this.
    void Start(const Rows& rows);
    // The last construction step, once the view is laid out.
    void Finish();

    // The frame's operations for its owner.
    void SetParms(const MultiCRSSelectionFrameParms& parms, Domain::EPSG::EPSG_DB* workingStore);
    void Reset();
    // The reference and user stores of the folder from the next load on.
    void SetDatabasesFolder(const std::string& folder);
    const std::string& GetDatabasesFolder() const { return databasesFolder; }
    // The rows' choice; a saved code its row's store lacks stays as it was given,
    // and after the working store closed the selection as it was then.
    MultiCRSSelectionFrameParms GetParms();
    bool GetEPSGParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason);
    // False while an edit is open with an Edit button.
    bool CanLeave() const;
    bool IsModified() const { return modified; }

    // The handlers.
    void EditButtonClick();
    void CancelButtonClick();
    void CRSManagerButtonClick();
    void NewTransformationButtonClick();
    void ApplyWGS84TransformationClick();
    void ShowMatchingTransformationsClick();
    void ShowAllTransformationsClick();
    void InputCRSIdChange();
    void OutputCRSIdChange();
    void SourceCRSLinkChange();
    void TargetCRSLinkChange();

    // The notices of the stores, the CRS manager and the rows.
    void EntitiesChanged(Domain::EPSG::EntityType type);
    void AllEntitiesChanged();
    void CRSCreated(std::int32_t storeKind, std::int32_t code) override;
    void TransformationCreated(std::int32_t storeKind, std::int32_t code) override;
    void EntitySelectionChanged(Domain::EPSG::EntityType type) override;
    void UseEntityChanged(bool used) override;

    // The internal operations.
    void LoadSelection();
    void ShowEditState();
    void RefreshCRSLists();
    // Codes to select in the three transformation rows; 0 selects nothing new.
    void RefreshTransformations(std::int32_t transformationCode, std::int32_t inputWGS84Code,
                                std::int32_t outputWGS84Code);
    void UpdateLinkPanel();
    void NotifyChanged(bool saved);
    // Copies every chosen entity of the reference or user store, with what it
    // references, into the working store in one transaction, and chooses the
    // copies. False, with the message shown and nothing copied, when a copy fails.
    bool ImportSelectionsIntoWorkingStore();

    Domain::EPSG::CoordRefSys* GetInputCRS() const;
    Domain::EPSG::CoordRefSys* GetOutputCRS() const;
    bool IsOutputCRSUsed() const;
    bool NeedsTransformation() const;
    bool CanUseWGS84Route() const;
    // The choice the rows show, with the stores they chose.
    Domain::EPSG::CRSSelectionChoice MakeChoice() const;

    bool IsEditing() const { return editing; }
    bool IsUpdating() const { return updating; }
    bool IsNewTransformationPending() const { return newTransformationPending; }
    const MultiCRSSelectionGuiConfig& GetConfig() const { return config; }
    Domain::EPSG::EPSG_ModuleData* GetModuleData() const { return moduleData.get(); }
    Domain::EPSG::EPSG_DB* GetWorkingStore() const { return workingStore; }
    CRSManagerMediator& GetCRSManagerMediator() const { return *mediator; }
    // The stores whose notices the frame follows.
    std::vector<Domain::EPSG::EPSG_DB*> GetObservedStores() const;
    // What the saved selection uses of the working store, for a frame that
    // keeps its choice there (the project's): each chosen CRS, its base CRS,
    // the transformations to WGS 84 of either and the chosen transformations.
    std::vector<ProjectStoreUse> GetProjectStoreUse() const;

private:
    class StoreWatch;

    void Observe(Domain::EPSG::EPSG_DB* store);
    void StopObserving(Domain::EPSG::EPSG_DB* store);
    // The store is closing: it is forgotten and never spoken to again.
    void StoreClosing(StoreWatch& watch);
    void LeaveEditing();
    void SetEditing(bool value);
    // The module data over the databases folder, made again only when it has
    // none yet, another folder or a working store the frame no longer has;
    // then lent the frame's working store.
    void PrepareModuleData();
    // The fixed EPSG tables (coordinate systems, methods, units …) of a user
    // store that lacks them, as every store the program makes has them.
    void FillFixedTables(Domain::EPSG::EPSG_DB* store);
    // Marks each row whose saved code its store lacks, so that the code stays.
    void NoteMissingCodes();
    // Forgets the kept codes of the rows the user chose in.
    void ForgetMissingCodes(Domain::EPSG::EntityType type);
    // The rows' codes and store kinds in the record.
    void ReadRows(MultiCRSSelectionFrameParms& parms) const;
    void ApplyTransformationFilter(EntitySelectionRow& row, const Domain::EPSG::Filter& match, std::int32_t code);
    void SelectSavedCode(EntitySelectionRow& row, std::int32_t code);
    std::vector<EntitySelectionRow*> AllRows() const;
    void SetStoresOfRows(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                         Domain::EPSG::EPSG_DB* working);

    MultiCRSSelectionView& view;
    MultiCRSSelectionGuiConfig config;
    MultiCRSSelectionFrameParms current;
    MultiCRSSelectionFrameParms saved;
    std::string databasesFolder;
    Logger* logger;
    MultiCRSSelectionFrameObserver* observer;
    bool updating = false;
    std::vector<std::unique_ptr<StoreWatch>> watches;
    std::unique_ptr<Domain::EPSG::EPSG_ModuleData> moduleData;
    Domain::EPSG::EPSG_DB* workingStore = nullptr;  // lent by the owner
    std::unique_ptr<CRSManagerMediator> mediator;
    bool newTransformationPending = false;
    bool editing = false;
    bool modified = false;
    // The working store closed under the frame: the selection stays as it was.
    bool workingStoreLost = false;
    // Per row (in AllRows order) a saved code its store lacks; 0 for none.
    std::vector<std::int32_t> missingCodes = std::vector<std::int32_t>(5, 0);
    Rows rows;
};

}  // namespace Gui
