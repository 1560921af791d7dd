#pragma once
// The CRS manager window: views the reference, user and working EPSG stores
// through CRS inspectors, copies entities between them, deletes user entities
// and imports geodetic parameter files. The CRS manager mediator makes it
// (RegisterCRSManagerForm installs the creator); it follows every change of
// its stores and closes when one of them closes.

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "gui/crs/CRSManagerMediator.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace Domain::EPSG {
class CRSManager;
class EPSG_DB;
class EPSG_IntegrityChecker;
}

namespace Gui {

class ColumnComboMediator;
class CRS_ColumnComboMediator;
class ListControlMediator;
class SingleColumnComboMediator;
class TCreateCRSPage;
class TCreateTransformationPage;

// Makes the mediator's CRS manager form this window (unless a creator is installed).
void RegisterCRSManagerForm();

// A radio group whose button ids are the item indexes.
struct StoreRadioGroup {
    QGroupBox* box = nullptr;
    QButtonGroup* group = nullptr;
    int GetIndex() const;
    void SetIndex(int index);
    void Enable(int index, bool enabled);
    bool IsEnabled(int index) const;
};

class TCRSManagerForm : public QWidget, public CRSManagerForm, public Domain::EPSG::EPSG_DB_Observer {
public:
    enum Page { InspectPage = 0, CopyPage, DeletePage, CreateCRSPage, CreateTransformationPageIndex, ImportGeoFilePage };

    // A null manager makes the form create (and delete) its own.
    TCRSManagerForm(QWidget* owner, Domain::EPSG::CRSManager* manager, Domain::EPSG::EPSG_DB* referenceStore,
                    Domain::EPSG::EPSG_DB* userStore, Domain::EPSG::EPSG_DB* workingStore);
    ~TCRSManagerForm() override;

    void SetObserver(CRSManagerFormObserver* formObserver) override { observer = formObserver; }
    void SetProjectStoreUse(ProjectStoreUseProvider provider) override { projectStoreUse = std::move(provider); }
    void ShowForm() override;
    void ShowPage(int index) override;
    void RefreshAllPages();

    void EntitiesChanged(Domain::EPSG::EntityType type) override;
    void AllEntitiesChanged() override;
    void StoreClosing() override;

    // View Databases: an inspector of the store, in front; null without the store.
    QWidget* InspectStore(int storeIndex);

    // Copy page.
    void RefreshCopyPage();
    void FillCopyEntityList();
    void FillCopyTransformations();
    void CopyFromRadioGroupClick();
    void CopyToRadioGroupClick();
    void CopyEntityTypeListChange();
    void CopyEntityListChange();
    void CopySelectEntityButtonClick();
    void CopySelectTransformationButtonClick();
    void CopyEntityButtonClick();
    void CopyTransformationButtonClick();
    void CopyEntity(Domain::EPSG::EntityType type, std::int32_t code, const std::string& name);

    // Delete page.
    void RefreshDeletePage();
    void FillDeleteEntityList();
    void DeleteEntitySearchButtonClick();
    // The lines of the deleted records the open project uses (its working store only).
    std::string ProjectUseLines(Domain::EPSG::EPSG_DB& store, const Domain::EPSG::UsageSummaryList& deleted) const;
    // What else goes (under the heading `with`) and what of it all the open project uses.
    std::string DeletionDetails(Domain::EPSG::EPSG_DB& store, const Domain::EPSG::UsageSummaryList& deleted,
                                const Domain::EPSG::UsageSummaryList& takenAlong, const std::string& with) const;
    void DeleteEntityButtonClick();
    // Delete is enabled only while an entity of the delete store is selected.
    void UpdateDeleteButton();

    // Import page.
    void UpdateImportImage();
    void ImportGeoOpenFileButtonClick();
    void ImportGeoImportButtonClick();
    // Import is enabled only while a file is named.
    void UpdateImportButton();

    // The detail form of the list's selected code, 20 pixels below and right of this form.
    void ShowEntityForm(const ListControlMediator& list, Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store);

    Domain::EPSG::EPSG_DB* GetDefaultStore() const { return defaultStore; }
    Domain::EPSG::EPSG_DB* GetCopySource() const;
    Domain::EPSG::EPSG_DB* GetCopyTarget() const;
    Domain::EPSG::EPSG_DB* GetDeleteStore() const;
    Domain::EPSG::EPSG_DB* GetImportStore() const;
    Domain::EPSG::EntityType GetCopyType() const;
    Domain::EPSG::EntityType GetDeleteType() const;
    CRS_ColumnComboMediator* GetCopyEntityList() const { return copyEntityList.get(); }
    ColumnComboMediator* GetCopyTransformations() const { return copyTransformations.get(); }
    CRS_ColumnComboMediator* GetDeleteEntityList() const { return deleteEntityList.get(); }
    SingleColumnComboMediator* GetCopyEntityTypeList() const { return copyEntityTypeList.get(); }
    SingleColumnComboMediator* GetDeleteEntityTypeList() const { return deleteEntityTypeList.get(); }

    QTabWidget* MainPageControl = nullptr;
    // The two wizard pages, children of MainPageControl.
    TCreateCRSPage* CreateCRSWizard = nullptr;
    TCreateTransformationPage* CreateTransformationWizard = nullptr;
    QCheckBox* ShowDeprecatedOption = nullptr;
    QPushButton* CloseButton = nullptr;
    QToolButton* InspectRefDBButton = nullptr;
    QToolButton* InspectUserDBButton = nullptr;
    QToolButton* InspectWorkingDBButton = nullptr;

    StoreRadioGroup CopyFromRadioGroup;
    StoreRadioGroup CopyToRadioGroup;
    QLabel* CopyFromImage = nullptr;
    QLabel* CopyArrowImage = nullptr;
    QLabel* CopyToImage = nullptr;
    QComboBox* CopyEntityTypeList = nullptr;
    QComboBox* CopyEntityList = nullptr;
    QToolButton* CopySelectEntityButton = nullptr;
    QPushButton* CopyDisplayEntityButton = nullptr;
    QPushButton* CopyEntityButton = nullptr;
    QLabel* CopyTransformationsLabel = nullptr;
    QComboBox* CopyTransformations = nullptr;
    QToolButton* CopySelectTransformationButton = nullptr;
    QPushButton* CopyDisplayTransformationsButton = nullptr;
    QPushButton* CopyTransformationButton = nullptr;

    StoreRadioGroup DeleteFromRadioGroup;
    QLabel* DeleteFromImage = nullptr;
    QComboBox* DeleteEntityTypeList = nullptr;
    QComboBox* DeleteEntityList = nullptr;
    QToolButton* DeleteEntitySearchButton = nullptr;
    QPushButton* DeleteDisplayEntityButton = nullptr;
    QPushButton* DeleteEntityButton = nullptr;

    StoreRadioGroup ImportGeoDB;
    QLabel* ImportGeoDBImage = nullptr;
    QLineEdit* ImportGeoPath = nullptr;
    QPushButton* ImportGeoOpenFileButton = nullptr;
    QLineEdit* ImportGeoGeographicCRS = nullptr;
    QLineEdit* ImportGeoProjectedCRS = nullptr;
    QLineEdit* ImportGeoTransformation = nullptr;
    QLineEdit* ImportGeoEllipsoid = nullptr;
    QPushButton* ImportGeoImportButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildInspectPage();
    QWidget* BuildCopyPage();
    QWidget* BuildDeletePage();
    QWidget* BuildImportPage();
    void InitCopyPage();
    void InitDeletePage();
    void InitImportPage();
    // The store of a user-or-working group's index.
    Domain::EPSG::EPSG_DB* UserOrWorking(const StoreRadioGroup& group) const;
    void ShowStoreImage(QLabel* image, int storeIndex) const;
    int FilterType() const;
    void Forget();

    std::array<Domain::EPSG::EPSG_DB*, 3> stores{};  // reference, user, working; not owned
    Domain::EPSG::EPSG_DB* defaultStore = nullptr;
    Domain::EPSG::CRSManager* manager = nullptr;
    std::unique_ptr<Domain::EPSG::CRSManager> ownManager;
    CRSManagerFormObserver* observer = nullptr;
    ProjectStoreUseProvider projectStoreUse;
    std::unique_ptr<Domain::EPSG::EPSG_IntegrityChecker> userChecker;
    std::unique_ptr<Domain::EPSG::EPSG_IntegrityChecker> workingChecker;
    bool copyInProgress = false;
    bool closing = false;

    std::unique_ptr<SingleColumnComboMediator> copyEntityTypeList;
    std::unique_ptr<CRS_ColumnComboMediator> copyEntityList;
    std::unique_ptr<ColumnComboMediator> copyTransformations;
    std::unique_ptr<SingleColumnComboMediator> deleteEntityTypeList;
    std::unique_ptr<CRS_ColumnComboMediator> deleteEntityList;
};

}  // namespace Gui
