#pragma once
// The project setup frame: fourteen pages on a tab widget in which the surveyor
// edits the parameters of the open project version; the tabs stand as a list
// beside the pages, so that every page is one click away at the main window's
// default size. It shows the project in its
// controls (ShowProject), copies them back (StoreProject), applies the pages'
// visibility rules (UpdateControls) and tells its observer, the main window, of
// every edit with the kind of change (NotifyChanged).
//
// The pages are built in construction step 5 and register their show, store and
// rule steps (ProjectSetupPage.h); the frame runs them in SetupPageStepOrder. The
// frame itself owns the Geodetic page's CRS selection frame and the Geometry
// page's geometry frame.
//
// `updating` is set from construction until the first ShowProject ends, and while
// the frame fills or updates its controls: no notice leaves the frame then. The
// frame stays editable while a run is active (the run works on its own copy of the
// project).

#include "gui/crs/MultiCRSSelectionFrame.h"
#include "gui/main/controller/ProjectChangeKind.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"
#include "gui/main/setup/SetupUnits.h"
#include "gui/main/setup/qt/ProjectSetupPage.h"

#include <QPointer>

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTabWidget;

namespace Domain {
class ModuleData;
class KorvatelProject;
}  // namespace Domain

namespace Gui {

class TGraphicsFilesListFrame;
class TProjectSetupGeometryFrame;

class TProjectSetupFrame : public QWidget, public MultiCRSSelectionFrameObserver {
public:
    // Makes the CRS selection frame on the Geodetic page's panel: the panel, the
    // observer, the databases folder and the configuration. The frame belongs to
    // the panel (Qt parent). Without a factory the multi-CRS selection frame
    // over the EPSG stores of the databases folder serves.
    using CRSFrameFactory = std::function<MultiCRSSelectionFrameInterface*(
        QWidget* panel, MultiCRSSelectionFrameObserver* observer, const std::string& databasesFolder,
        const MultiCRSSelectionGuiConfig& config)>;

    // The frame fills the parent panel; the model and the observer are not owned.
    TProjectSetupFrame(QWidget* ownerForm, ProjectSetupFrameObserver* observer, const std::string& databasesFolder,
                       Domain::ModuleData* model, QWidget* parentPanel, CRSFrameFactory crsFrameFactory = {});
    ~TProjectSetupFrame() override;

    // The CRS frame's configuration: "Primary CRS:", "Secondary CRS:", short
    // names, the secondary CRS optional, an Edit button and import on save.
    static MultiCRSSelectionGuiConfig CRSFrameConfig();

    void ShowProject();
    void StoreProject();
    // Nothing while `updating`; else the store, then the pages' rules.
    void UpdateControls();
    // The observer's ProjectParmsChanged, unless `updating` or no observer.
    void NotifyChanged(ProjectChangeKind kind);
    // The observer's SurveyInputsReplacing; true without an observer.
    bool InputsReplacing(InputsReplaced what);
    // False when there is no CRS frame, else the CRS frame's answer.
    bool GetSecondaryCRSParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason);
    // The CRS frame cannot be left: an edit is open.
    bool HasUnsavedGeodeticEdits() const;
    // Shows or hides the General page's "Multiuser" box and records the two flags
    // its click consults.
    void SetMultiuserState(bool showCheckBox, bool processRunning, bool mayClearMultiuser);
    // The line direction the plot wrote into the project, with the pick ended.
    void ShowPickedLineDirection();
    void EndSegmentDirectionDefinition();
    // The polygon file boxes show the project's files again.
    void RefreshPolygonFileNames();

    // The survey type handler's step on the other pages (the Shotpoints page's
    // record type), before its UpdateControls.
    void SurveyTypeChanged(int surveyType);

    // A page's steps, replacing any registered before for the page.
    void RegisterPage(SetupPage page, std::unique_ptr<ProjectSetupPage> steps);
    // The page's steps; none when the page registered none.
    ProjectSetupPage* Page(SetupPage page) const { return pages[Index(page)].get(); }

    // For the pages.
    QWidget* GetOwnerForm() const { return ownerForm; }
    Domain::ModuleData* GetModel() const { return model; }
    Domain::KorvatelProject& GetProject() const;
    ProjectSetupFrameObserver* GetObserver() const { return observer; }
    // The folder the frame was made with; the Geodetic page follows the model's.
    const std::string& GetDatabasesFolder() const { return databasesFolder; }
    bool IsUpdating() const { return updating; }
    // Sets `updating` for a page's own filling (the map page's "All" and "None").
    void SetUpdating(bool value) { updating = value; }
    bool IsProcessRunning() const { return processRunning; }
    bool MayClearMultiuser() const { return mayClearMultiuser; }
    bool IsMultiuserCheckBoxShown() const { return showMultiuserCheckBox; }
    // The tab page and the panel that fills it.
    QWidget* TabSheet(SetupPage page) const { return tabSheets[Index(page)]; }
    QWidget* PagePanel(SetupPage page) const { return pagePanels[Index(page)]; }
    // Shows or hides a page's tab; a hidden page keeps its controls and values.
    void SetPageVisible(SetupPage page, bool visible);
    bool IsPageVisible(SetupPage page) const;
    MultiCRSSelectionFrameInterface* GetCRSFrame() const { return crsFrame; }
    // A unit beside a page's number box: the frame shows in it the project's grid
    // unit (lengths) or degrees (angles) on every show and update, in the pattern's
    // place of "%1" (a note naming the unit of a table's columns).
    void AddUnitLabel(QLabel* label, SetupUnit unit, const std::string& pattern = "%1");
    void SetUnit(QLabel* label, SetupUnit unit);
    // The project's grid unit as the units show it ("m", "ft(US)").
    std::string GetGridUnitText() const;
    TProjectSetupGeometryFrame* GetGeometryFrame() const { return geometryFrame; }

    // MultiCRSSelectionFrameObserver: UpdateControls, then a Preplot notice when saved.
    void MultiCRSSelectionChanged(bool saved) override;
    // The import the batch command makes before a run, of the saved selection:
    // the CRSs and operations the working store lacks, from the reference store,
    // and the transformations to WGS 84 a run picks, for where the survey lies;
    // what it did and which transformation each set uses go to the log once
    // the selection is saved.
    bool ImportSavedSelection(Domain::EPSG::EPSG_DB& workingStore, Domain::EPSG::EPSG_DB* referenceStore,
                              const MultiCRSSelectionFrameParms& selection, std::string& reason) override;

    QTabWidget* PageControl = nullptr;
    QWidget* EPSGFramePanel = nullptr;
    QWidget* GeometryFramePanel = nullptr;
    // Placed on the Import page by that page.
    TGraphicsFilesListFrame* GraphicsFilesListFrame = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int Index(SetupPage page) { return static_cast<int>(page); }
    void BuildPageControl();
    // Construction step 5: each page's controls and steps, in tab order.
    void BuildPages();
    // False, with the warning, when the Geodetic page holds an open edit.
    bool MayLeaveCurrentPage();
    template <class Step>
    void ForEachPage(Step step);
    void ShowUnits();

    QWidget* ownerForm;
    Domain::ModuleData* model;
    bool updating = true;
    ProjectSetupFrameObserver* observer;
    bool processRunning = false;
    bool mayClearMultiuser = true;
    bool showMultiuserCheckBox = false;
    std::string databasesFolder;
    std::array<QWidget*, SetupPageCount> tabSheets{};
    std::array<QWidget*, SetupPageCount> pagePanels{};
    std::array<QString, SetupPageCount> captions{};
    std::array<std::unique_ptr<ProjectSetupPage>, SetupPageCount> pages;
    MultiCRSSelectionFrameInterface* crsFrame = nullptr;
    TProjectSetupGeometryFrame* geometryFrame = nullptr;
    // The log lines of the selection being saved.
    std::vector<std::string> savedSelectionLog;
    struct UnitLabel {
        QPointer<QLabel> label;
        SetupUnit unit;
        QString pattern;
    };
    void ShowUnit(const UnitLabel& shown, const std::string& gridUnit) const;
    std::vector<UnitLabel> unitLabels;
};

}  // namespace Gui
