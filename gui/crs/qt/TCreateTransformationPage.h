#pragma once
// The "Create Transformation" page of the CRS manager: a two-step wizard that
// makes a transformation, or a concatenated operation of up to ten existing
// operations, in the user or working store through the CRS manager. Its steps
// are CreationWizards' TransformationWizardSteps; the controls are named as the
// form's designer names them.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "gui/crs/CreationWizards.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace Domain::EPSG {
class CRSManager;
class EPSG_DB;
}

namespace Gui {

class ColumnComboMediator;
class CRS_ColumnComboMediator;
class DBImageMediator;
class DBSelectionMediator;
class LimitedPlainTextEdit;
class ParmGridMediator;
class TEntityMetaFrame;

class TCreateTransformationPage : public QWidget {
public:
    // Opens an entity's detail form (the manager form's ShowEntityForm).
    using EntityFormShower =
        std::function<void(Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code)>;
    // Puts the candidate names to the user; the chosen index or -1.
    using StepChooser = std::function<int(QWidget* owner, const std::vector<std::string>& names)>;

    // The stores are lent (any may be null); the default store is the working
    // store when given, else the user store, else the reference store.
    TCreateTransformationPage(QWidget* parent, Domain::EPSG::CRSManager* manager,
                              Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                              Domain::EPSG::EPSG_DB* workingStore);
    ~TCreateTransformationPage() override;

    void SetEntityFormShower(EntityFormShower shower) { showEntityForm = std::move(shower); }
    // Without one, a 300-pixel list dialog.
    void SetStepChooser(StepChooser chooser) { chooseStep = std::move(chooser); }

    void ResetTransformationWizard();
    void RefreshTransformationWizard();
    void UpdateTransformationWizardPage();
    Domain::EPSG::TransformationOptions BuildTransformationOptions() const;
    void CreateTransformation();
    Domain::EPSG::EPSG_DB* GetTransformationCreationStore() const;
    int GetStep() const { return steps.GetStep(); }

    void TransformationAddStepBtnClick();
    void TransformationDeleteStepBtnClick();
    void TransformationWizardNextButtonClick();
    void TransformationWizardBackButtonClick();
    void TransformationWizardCancelButtonClick();
    void TransformationSelectSourceCRSButtonClick();
    void TransformationSelectTargetCRSButtonClick();
    // Marks the source and target lists while nothing is chosen in them, and says so.
    void ShowMissingCRSs();

    QButtonGroup* TransformationCreationDBSelection = nullptr;
    QLabel* TransformationCreationDBSelectionImage = nullptr;
    QRadioButton* TransformationTypeTrans = nullptr;
    QRadioButton* TransformationTypeConcat = nullptr;
    QLabel* TransformationWizardLabel = nullptr;
    QWidget* TransformationWizardDetailsPanel = nullptr;
    QWidget* TransformationWizardInfoPanel = nullptr;
    QLineEdit* TransformationName = nullptr;
    QComboBox* TransformationSourceCRS = nullptr;
    QToolButton* TransformationSelectSourceCRSButton = nullptr;
    QToolButton* TransformationDisplaySourceCRSButton = nullptr;
    QComboBox* TransformationTargetCRS = nullptr;
    QToolButton* TransformationSelectTargetCRSButton = nullptr;
    QToolButton* TransformationDisplayTargetCRSButton = nullptr;
    // Which of the two CRSs is still to be chosen.
    QLabel* TransformationCRSReason = nullptr;
    QWidget* TransformationStepPanel = nullptr;
    QComboBox* TransformationStep = nullptr;
    QToolButton* TransformationAddStepBtn = nullptr;
    QToolButton* TransformationDeleteStepBtn = nullptr;
    QToolButton* TransformationStepBtn = nullptr;
    QComboBox* TransformationMethod = nullptr;
    QToolButton* TransformationDisplayMethodButton = nullptr;
    QTableWidget* TransformationMethodParameters = nullptr;
    // Why the grid's marked values are refused.
    QLabel* TransformationParametersReason = nullptr;
    QComboBox* TransformationExtent = nullptr;
    QToolButton* TransformationExtentButton = nullptr;
    QButtonGroup* TransformationExtentDB = nullptr;
    QWidget* TransformationExtentDBPanel = nullptr;
    LimitedPlainTextEdit* TransformationScope = nullptr;
    QWidget* TransformationEntityMetaPanel = nullptr;
    QPushButton* TransformationWizardBackButton = nullptr;
    QPushButton* TransformationWizardNextButton = nullptr;
    QPushButton* TransformationWizardCancelButton = nullptr;

    CRS_ColumnComboMediator* GetSourceCRSMediator() const { return sourceCRS.get(); }
    CRS_ColumnComboMediator* GetTargetCRSMediator() const { return targetCRS.get(); }
    ColumnComboMediator* GetMethodMediator() const { return method.get(); }
    ColumnComboMediator* GetStepMediator() const { return stepList.get(); }
    ColumnComboMediator* GetExtentMediator() const { return extent.get(); }
    ParmGridMediator* GetParmGrid() const { return parmGrid.get(); }
    TEntityMetaFrame* GetMetaFrame() const { return metaFrame; }

private:
    void BuildControls();
    void Connect();
    void ShowEntity(Domain::EPSG::EntityType type, Domain::EPSG::EPSG_DB* store, std::int32_t code) const;
    std::int32_t SelectCRSCode(const std::string& caption, int crsKindFilter) const;

    Domain::EPSG::CRSManager* manager;
    Domain::EPSG::EPSG_DB* referenceStore;
    Domain::EPSG::EPSG_DB* userStore;
    Domain::EPSG::EPSG_DB* workingStore;
    Domain::EPSG::EPSG_DB* defaultStore;
    TransformationWizardSteps steps;
    EntityFormShower showEntityForm;
    StepChooser chooseStep;
    bool refreshing = false;
    // The method and store whose rows the grid shows for typing; none while
    // it shows a step's values or nothing.
    static constexpr std::int32_t NoTypedMethod = -1;
    std::int32_t typedMethodCode = NoTypedMethod;
    Domain::EPSG::EPSG_DB* typedStore = nullptr;

    std::unique_ptr<CRS_ColumnComboMediator> sourceCRS;
    std::unique_ptr<CRS_ColumnComboMediator> targetCRS;
    std::unique_ptr<ColumnComboMediator> method;
    std::unique_ptr<ColumnComboMediator> extent;
    std::unique_ptr<ColumnComboMediator> stepList;
    std::unique_ptr<ParmGridMediator> parmGrid;
    std::unique_ptr<DBSelectionMediator> extentStore;
    std::unique_ptr<DBImageMediator> extentStoreImages;
    TEntityMetaFrame* metaFrame = nullptr;  // child of its panel
};

}  // namespace Gui
