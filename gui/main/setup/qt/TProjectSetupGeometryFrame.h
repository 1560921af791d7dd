#pragma once
// The Geometry page of the project setup frame: the survey's main input file
// (survey polygon, line waypoint or node coordinate file, by survey type), the
// exclusion polygon files, the sail lines, the 3D segmented settings and the
// circle, coil and spiral parameters. It shows the group of the project's survey
// type, writes its controls back when asked, starts and ends the line-direction
// pick and the segment-direction definition on the plot, and tells its observer
// of every edit with the kind of change.
//
// Polygon files edited here change the model at once: their parameters, the
// polygons in memory and their stored copies in the preplot database. File paths
// are compared after the project-relative resolver, letter case counting.

#include "domain/project/model/ExdatParms.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"
#include "gui/main/setup/SetupUnits.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace Domain {
class CommonModuleData;
}

namespace Gui {

class AdvStringGridMediator;
class ProjectSetupTAdvEditMediator;
class SingleColumnComboMediator;
enum class ProjectSetupEditType : int;
enum class ProjectChangeKind : int;

class TProjectSetupGeometryFrame : public QWidget {
public:
    // Edits one input file's parameters under the caption: the new parameters, or
    // none when cancelled. By default the external data form, modal over the owner.
    using ExternalDataEditor =
        std::function<std::optional<Domain::ExdatParms>(const std::string& caption, const Domain::ExdatParms& parms)>;

    // The frame fills the parent; the model and the observer (may be null) are not owned.
    TProjectSetupGeometryFrame(QWidget* ownerForm, ProjectSetupFrameObserver* observer,
                               Domain::CommonModuleData* model, QWidget* parent);
    ~TProjectSetupGeometryFrame() override;

    void ShowProject();
    void StoreProject();
    // Shows the panels and controls of the project's survey type.
    void UpdateLayout();
    // The main input file's path shown again, the exclusion list rebuilt (with its notice).
    void RefreshSurveyPolygonFileName();
    // Releases "Set from polygon" (telling the observer) and shows the direction.
    void ShowPickedLineDirection(double lineDirection);
    // Releases "Define segment directions" without telling the observer.
    void EndSegmentDirectionDefinition();
    // The project's grid unit beside every length (UpdateLayout does it too).
    void ShowUnits();

    void SetExternalDataEditor(ExternalDataEditor editor) { externalDataEditor = std::move(editor); }

    // The user's commands.
    void EditSurveyPolygonFile();
    void RevertSurveyPolygon();
    void AddExclusionPolygonFile();
    void EditExclusionPolygonFile(int index);
    void RevertExclusionPolygon(int index);
    void RemoveSelectedExclusionPolygonFiles();
    void RemoveAllExclusionPolygonFiles();
    // The hover buttons of the exclusion grid: tag 0 "...", tag 1 "Revert".
    void ExclusionHoverButtonClick(int row, int tag);
    void UpdatePopupMenu();
    bool AreHoverButtonsEnabled() const { return hoverButtonsEnabled; }
    AdvStringGridMediator& ExclusionGrid() const { return *exclusionGrid; }

    QWidget* MainPanel = nullptr;
    QWidget* PanelCommon = nullptr;
    QWidget* PolygonsPanel = nullptr;
    QWidget* LinesPanel = nullptr;
    QWidget* PanelCircle = nullptr;
    QWidget* PanelCoil = nullptr;
    QWidget* PanelSpiral = nullptr;
    QWidget* BottomPanel = nullptr;

    QLabel* SurveyPolygonFileLabel = nullptr;
    QLineEdit* SurveyPolygonFile = nullptr;
    QPushButton* EditSurveyPolygonFileButton = nullptr;
    QPushButton* RevertSurveyPolygonButton = nullptr;
    QLabel* ExclusionPolygonFilesLabel = nullptr;
    QTableWidget* ExclusionPolygonFiles = nullptr;
    QPushButton* AddExclusionPolygonButton = nullptr;
    QMenu* ExclusionPolygonFilesPopupMenu = nullptr;
    QAction* RemoveSelectedItem = nullptr;
    QAction* RemoveAllItem = nullptr;

    QGroupBox* SailLinesGroupBox = nullptr;
    QLabel* GeometryLineDirectionLabel = nullptr;
    QLineEdit* GeometryLineDirection = nullptr;
    QPushButton* GeometryLineDirectionFromPolygonButton = nullptr;
    QComboBox* GeometrySailLineSepMode = nullptr;
    QLabel* GeometrySailLineSepLabel = nullptr;
    QLineEdit* GeometrySailLineSep = nullptr;

    QGroupBox* ThreeDSegmentedGroupBox = nullptr;
    QComboBox* GeometrySegmentBorderCalculation = nullptr;
    QLineEdit* GeometryMinSegmentGap = nullptr;
    QPushButton* GeometryDefineSegmentDirections = nullptr;

    QGroupBox* CircleGroupBox = nullptr;
    QLineEdit* CircleCentreEasting = nullptr;
    QLineEdit* CircleCentreNorthing = nullptr;
    QLineEdit* CircleRadius = nullptr;
    QLineEdit* CircleDirToSOL = nullptr;
    QComboBox* CircleDir = nullptr;

    QGroupBox* CoilGroupBox = nullptr;
    QLineEdit* CoilCentreEastingStart = nullptr;
    QLineEdit* CoilCentreNorthingStart = nullptr;
    QLineEdit* CoilCentreEastingEnd = nullptr;
    QLineEdit* CoilCentreNorthingEnd = nullptr;
    QLineEdit* CoilSpacing = nullptr;
    QLineEdit* CoilRadius = nullptr;
    QComboBox* CoilDir = nullptr;

    QGroupBox* SpiralGroupBox = nullptr;
    QLineEdit* SpiralCentreEasting = nullptr;
    QLineEdit* SpiralCentreNorthing = nullptr;
    QLineEdit* SpiralLineSpacing = nullptr;
    QLineEdit* SpiralRadiusMax = nullptr;
    QLineEdit* SpiralRadiusMin = nullptr;
    QLineEdit* SpiralDirToSOL = nullptr;
    QComboBox* SpiralDir = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CurvedPanel;
    struct UnitLabel {
        QLabel* label;
        SetupUnit unit;
    };

    void Build();
    QWidget* BuildPolygonsPanel();
    QWidget* BuildLinesPanel();
    QWidget* BuildCurvedPanels();
    QLineEdit* AddEdit(const char* name, ProjectSetupEditType type, ProjectChangeKind kind);
    // The box in the grid's cell, the unit of its value right after it; the box goes
    // by `label` in refusals.
    void PlaceNumber(QGridLayout* grid, QLineEdit* edit, int row, int column, SetupUnit unit,
                     const std::string& label);
    // The box and its unit.
    void SetNumberShown(QLineEdit* edit, bool shown) const;
    QComboBox* AddDirectionCombo(const char* name);
    QComboBox* AddCombo(const char* name, const std::string& first, const std::string& second);
    ProjectSetupTAdvEditMediator& Edit(QLineEdit* edit) const;
    SingleColumnComboMediator& Combo(QComboBox* combo) const;
    void ShowNumber(QLineEdit* edit, double value) const;
    void StoreNumber(QLineEdit* edit, double& field) const;

    void RebuildExclusionList();
    void Notify(ProjectChangeKind kind) const;
    // The observer's SurveyInputsReplacing; true without an observer.
    bool InputsReplacing(InputsReplaced what) const;
    void ComboChanged(QComboBox* combo);
    void LineDirectionButtonToggled(bool down);
    void SegmentDirectionsButtonToggled(bool down);
    void SetButtonHints();
    // Releases a toggle button without its toggle handler.
    static void Release(QPushButton* button);
    // The warning of a path that is already the main input file or (other than
    // entry `except`) an exclusion polygon file; empty when the path is new.
    std::string DuplicateText(const std::string& path, bool checkMainInputFile, int except) const;
    std::string ResolvedPath(const std::string& path) const;
    std::optional<Domain::ExdatParms> EditExternalData(const std::string& caption, const Domain::ExdatParms& parms);
    // Asks, reloads, shows the model's messages and tells the observer.
    void Revert(const std::string& question, const std::function<void()>& reload);
    void RemoveExclusionPolygonFiles(const std::vector<int>& indexes);

    QWidget* ownerForm;
    Domain::CommonModuleData* model;
    ProjectSetupFrameObserver* observer;
    bool updating = true;
    bool hoverButtonsEnabled = false;
    int polygonsPanelDesignHeight = 0;
    ExternalDataEditor externalDataEditor;
    std::unique_ptr<AdvStringGridMediator> exclusionGrid;
    std::map<QComboBox*, std::unique_ptr<SingleColumnComboMediator>> combos;
    std::map<QLineEdit*, std::unique_ptr<ProjectSetupTAdvEditMediator>> edits;
    // Each number box's unit, which shows and hides with it.
    std::map<QLineEdit*, UnitLabel> units;
};

}  // namespace Gui
