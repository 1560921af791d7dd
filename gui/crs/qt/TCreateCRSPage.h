#pragma once
// The "Create CRS" page of the CRS manager: a wizard that makes a user CRS of
// one of six kinds in the user or working store through the CRS manager, a
// projected one optionally with a new projection. Its steps are
// CreationWizards' CRSWizardSteps; the controls are named as the form's
// designer names them.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "gui/crs/CreationWizards.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace Domain::EPSG {
class CRSManager;
class EPSG_DAO;
class EPSG_DB;
}

namespace Gui {

class ColumnComboMediator;
class DBImageMediator;
class DBSelectionMediator;
class LimitedPlainTextEdit;
class ParmGridMediator;
class TEntityMetaFrame;

class TCreateCRSPage : public QWidget {
public:
    using EntityFormShower =
        std::function<void(Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code)>;

    // One list of the wizard with its buttons and store choice (those it has).
    struct EntityList {
        QComboBox* combo = nullptr;
        std::unique_ptr<ColumnComboMediator> mediator;
        QToolButton* selectButton = nullptr;
        QToolButton* displayButton = nullptr;
        QButtonGroup* storeChoice = nullptr;
        std::unique_ptr<DBSelectionMediator> store;
        EntityList();
        EntityList(EntityList&&) noexcept;
        ~EntityList();
        // The store chosen, or the given one without a store choice.
        Domain::EPSG::EPSG_DB* Store(Domain::EPSG::EPSG_DB* otherwise) const;
        Domain::EPSG::EntitySource Source(Domain::EPSG::EPSG_DB* otherwise) const;
    };

    TCreateCRSPage(QWidget* parent, Domain::EPSG::CRSManager* manager, Domain::EPSG::EPSG_DB* referenceStore,
                   Domain::EPSG::EPSG_DB* userStore, Domain::EPSG::EPSG_DB* workingStore);
    ~TCreateCRSPage() override;

    void SetEntityFormShower(EntityFormShower shower) { showEntityForm = std::move(shower); }
    // "Show deprecated" of the form; the lists are refreshed.
    void SetShowDeprecated(bool show);

    void ResetCRSWizard();
    void RefreshCRSWizard();
    // The first list the chosen CRS type needs that offers nothing ("The User
    // DB offers no coordinate system for the new CRS: …"); empty when none is empty.
    std::string MissingChoice();
    void UpdateCRSWizardPage();
    void UpdateNewProjection();
    Domain::EPSG::CRSOptions BuildCRSOptions() const;
    void CreateCRS();
    Domain::EPSG::EPSG_DB* GetCRSCreationStore() const;
    int GetStep() const { return steps.GetStep(); }
    // The tag of the chosen CRS type; -1 for none.
    int GetCRSTypeTag() const;

    void CRSWizardNextButtonClick();
    void CRSWizardBackButtonClick();
    void CRSWizardCancelButtonClick();

    // The lists by their control names ("HCompoundCRS", "GeodeticDatum", ...).
    EntityList& List(const std::string& name) { return lists.at(name); }

    QButtonGroup* CRSCreationDBSelection = nullptr;
    QLabel* CRSCreationDBSelectionImage = nullptr;
    QLabel* CRSWizardLabel = nullptr;
    QLineEdit* CRSName = nullptr;
    QComboBox* CRSType = nullptr;
    QCheckBox* NewProjection = nullptr;
    QWidget* CRSWizardCRSDetailsPanel = nullptr;
    QWidget* CRSWizardProjectionDetailsPanel = nullptr;
    QWidget* CRSWizardProjectionInfoPanel = nullptr;
    QWidget* CRSWizardCRSInfoPanel = nullptr;
    QWidget* CompoundCRSOptionsPanel = nullptr;
    QWidget* GeographicCRSOptionsPanel = nullptr;
    QWidget* ProjectedCRSOptionsPanel = nullptr;
    QWidget* VerticalCRSOptionsPanel = nullptr;
    QWidget* EngineeringCRSOptionsPanel = nullptr;
    QLineEdit* CRSProjectionName = nullptr;
    QTableWidget* CRSProjectionMethodParameters = nullptr;
    // Why the grid's marked values are refused.
    QLabel* CRSProjectionParametersReason = nullptr;
    LimitedPlainTextEdit* CRSScope = nullptr;
    LimitedPlainTextEdit* CRSProjectionScope = nullptr;
    QWidget* CRSEntityMetaPanel = nullptr;
    QWidget* CRSProjectionEntityMetaPanel = nullptr;
    QPushButton* CRSWizardBackButton = nullptr;
    QPushButton* CRSWizardNextButton = nullptr;
    QPushButton* CRSWizardCancelButton = nullptr;

    ParmGridMediator* GetParmGrid() const { return parmGrid.get(); }
    TEntityMetaFrame* GetCRSMetaFrame() const { return crsMetaFrame; }
    TEntityMetaFrame* GetProjectionMetaFrame() const { return projectionMetaFrame; }

private:
    void BuildControls();
    EntityList& AddList(QWidget* panel, QGridLayout* grid, int row, const char* label, const std::string& name,
                        bool crsList, bool withSelect, bool withStore, const char* displayName = nullptr);
    void FillEntityList(EntityList& list, Domain::EPSG::EPSG_DAO* dao, int filterType) const;
    void Select(EntityList& list, const std::string& caption, bool crs, int scope);
    void ShowEntity(Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code) const;

    Domain::EPSG::CRSManager* manager;
    Domain::EPSG::EPSG_DB* referenceStore;
    Domain::EPSG::EPSG_DB* userStore;
    Domain::EPSG::EPSG_DB* workingStore;
    Domain::EPSG::EPSG_DB* defaultStore;
    CRSWizardSteps steps;
    EntityFormShower showEntityForm;
    bool showDeprecated = false;
    bool refreshing = false;
    // The method whose rows the grid shows.
    std::int32_t shownMethodCode = 0;

    std::map<std::string, EntityList> lists;
    std::unique_ptr<ParmGridMediator> parmGrid;
    std::unique_ptr<DBImageMediator> detailsImages;
    std::unique_ptr<DBImageMediator> infoImages;
    std::unique_ptr<DBImageMediator> projectionInfoImages;
    TEntityMetaFrame* crsMetaFrame = nullptr;         // child of its panel
    TEntityMetaFrame* projectionMetaFrame = nullptr;  // child of its panel
};

}  // namespace Gui
