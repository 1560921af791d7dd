/*
 * Carries the open project's parameters between the pages of a tab widget and the model. The pages
 * register objects with show, store and rule steps, and ForEachPage runs one step over the
 * registered ones in SetupPageStepOrder. ShowProject fills the controls and then calls
 * UpdateControls, which stores them back, applies the rules and refreshes the units, while
 * NotifyChanged passes edits on to the observer. The flag updating, shared by these methods, keeps
 * them from setting each other off while controls are being filled. For a saved CRS selection,
 * ImportSavedSelection leaves its log lines in savedSelectionLog and MultiCRSSelectionChanged
 * hands them on.
 */
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/project/data/InputPositions.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "gui/crs/qt/TMultiCRSSelectionFrame.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/main/setup/CRSSelectionConversions.h"
#include "gui/main/setup/ProjectSetupFrameObserver.h"
#include "gui/main/setup/qt/TBinGridPage.h"
#include "gui/main/setup/qt/TGeneralPage.h"
#include "gui/main/setup/qt/TGeodeticPage.h"
#include "gui/main/setup/qt/TGeneralInformationPage.h"
#include "gui/main/setup/qt/TImportPage.h"
#include "gui/main/setup/qt/TLineNamingPage.h"
#include "gui/main/setup/qt/TMapPage.h"
#include "gui/main/setup/qt/TOBNPage.h"
#include "gui/main/setup/qt/TOutputPage.h"
#include "gui/main/setup/qt/TProjectSetupGeometryFrame.h"
#include "gui/main/setup/qt/TPxHeaderPage.h"
#include "gui/main/setup/qt/TShotPointsPage.h"
#include "gui/main/setup/qt/TSurveyOffsetPage.h"
#include "gui/main/setup/qt/TVesselPage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace Gui {

namespace {

constexpr int FrameWidth = 869;
constexpr int FrameHeight = 600;

// Indexed by the number of the SetupPage value, so the entries must stand in the order of that
// enum. A list that is too short still compiles and leaves null captions at its end.
constexpr const char* PageCaptions[SetupPageCount] = {
    "General",  "Geodetic",      "Bin Grid",    "Vessel",   "Geometry",           "OBN",
    "Shotpoints", "Survey Offset", "Line Naming", "Px Header", "General Information", "Import",
    "Output",   "Map",
};

// Runs index for index with PageCaptions: index 2 is the page captioned "Bin Grid" with the object
// name "BinningGridTabSheet". A page that is inserted or moved must change place in both lists.
constexpr const char* PageNames[SetupPageCount] = {
    "GeneralTabSheet",      "GeodeticTabSheet",   "BinningGridTabSheet",       "VesselTabSheet",
    "GeometryTabSheet",     "OBNTabSheet",        "ShotPointsTabSheet",        "SurveyOffsetTabSheet",
    "LineNamingTabSheet",   "PxHeaderTabSheet",   "GeneralInformationTabSheet", "ImportTabSheet",
    "OutputFilesTabSheet",  "MapTabSheet",
};

// The tabs as a list beside the pages: one under the other, each caption written
// across and whole. Fourteen captions in a row do not fit the main window.
class PageListBar : public QTabBar {
public:
    PageListBar()
    {
        // Tabs keep the height that tabSizeHint gives them instead of being stretched to fill the
        // bar.
        setExpanding(false);
        setElideMode(Qt::ElideNone);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        // The style measures a west tab with its caption running down.
        QSize size = QTabBar::tabSizeHint(index);
        // Swapping width and height turns the measure for a caption running down into one for a
        // caption running across. With a font 16 pixels high, a hint of 24 by 90 becomes 90 by 24
        // and is then raised to 90 by 28, since 16 + 2 * 6 = 28.
        size.transpose();
        return size.expandedTo(QSize(0, fontMetrics().height() + 2 * CaptionMargin));
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent*) override
    {
        // The style draws just the tab's shape and the caption is written here, because the style
        // would turn the text of a west tab on its side. A caption change in the style's own label
        // drawing has no effect on this bar.
        QStylePainter painter(this);
        for (int index = 0; index < count(); ++index) {
            if (!isTabVisible(index))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, index);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            painter.setPen(palette().color(isTabEnabled(index) ? QPalette::Active : QPalette::Disabled,
                                           QPalette::WindowText));
            painter.drawText(tabRect(index).adjusted(CaptionMargin, 0, -CaptionMargin, 0),
                             Qt::AlignVCenter | Qt::AlignLeft, tabText(index));
        }
    }

private:
    static constexpr int CaptionMargin = 6;
};

// A subclass is needed because QTabWidget::setTabBar is protected. The bar has to be set before
// the first tab is added, which the constructor ensures, and the tab widget then owns it.
class PageList : public QTabWidget {
public:
    explicit PageList(QWidget* parent) : QTabWidget(parent)
    {
        setTabBar(new PageListBar);
        setTabPosition(QTabWidget::West);
    }
};

// Sets `updating` for a scope and puts back the value before, on every way out.
class UpdatingScope {
public:
    // Scopes can be nested: an inner one finds the flag true and puts true back, so the state ends
    // with the outermost scope. The flag is held by reference and must outlive the scope.
    explicit UpdatingScope(bool& flag) : flag(flag), previous(flag) { flag = true; }
    ~UpdatingScope() { flag = previous; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag;
    bool previous;
};

// The Geometry page: the geometry frame does each step.
class GeometryPage : public ProjectSetupPage {
public:
    // Holds the geometry frame by reference and does not own it; that frame belongs to its Qt
    // parent panel. The steps not overridden here keep the base class's behaviour.
    explicit GeometryPage(TProjectSetupGeometryFrame& frame) : frame(frame) {}

    void Show() override { frame.ShowProject(); }
    void Store() override { frame.StoreProject(); }
    void ApplyRules() override { frame.UpdateLayout(); }
    void RefreshPolygonFileNames() override { frame.RefreshSurveyPolygonFileName(); }

private:
    TProjectSetupGeometryFrame& frame;
};

}  // namespace

// The order of construction matters: the page panels come first because the CRS frame is made on
// one of them, the CRS frame comes before the pages so that GetCRSFrame can serve them, and
// ShowProject comes last because it runs the steps of the registered pages.
TProjectSetupFrame::TProjectSetupFrame(QWidget* ownerForm, ProjectSetupFrameObserver* observer,
                                       const std::string& databasesFolder, Domain::ModuleData* model,
                                       QWidget* parentPanel, CRSFrameFactory crsFrameFactory)
    : QWidget(parentPanel), ownerForm(ownerForm), model(model), observer(observer), databasesFolder(databasesFolder)
{
    setObjectName("ProjectSetupFrame");
    resize(FrameWidth, FrameHeight);
    BuildPageControl();
    FillPanel(parentPanel, this);
    PageControl->setCurrentIndex(Index(SetupPage::General));

    // An empty factory is replaced by one that makes the standard frame. The new frame is handed
    // to its panel as Qt parent, so nothing here deletes it.
    if (!crsFrameFactory) {
        crsFrameFactory = [](QWidget* panel, MultiCRSSelectionFrameObserver* frameObserver,
                             const std::string& folder,
                             const MultiCRSSelectionGuiConfig& config) -> MultiCRSSelectionFrameInterface* {
            return new TMultiCRSSelectionFrame(panel, frameObserver, nullptr, folder, config);
        };
    }
    crsFrame = crsFrameFactory(EPSGFramePanel, this, databasesFolder, CRSFrameConfig());

    BuildPages();
    ShowProject();
}

// The pages were made with a reference to this frame, so they are released while its other members
// still exist. Left to member destruction, savedSelectionLog and unitLabels, declared after pages,
// would go before them.
TProjectSetupFrame::~TProjectSetupFrame()
{
    // The pages' mediators go before the controls they were bound to.
    for (auto& page : pages)
        page.reset();
}

MultiCRSSelectionGuiConfig TProjectSetupFrame::CRSFrameConfig()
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

// Builds each tab as a sheet holding a scroll area, which holds the panel a page puts its controls
// on. TabSheet gives the outer widget and PagePanel the inner one; controls placed on the sheet
// itself would not scroll.
void TProjectSetupFrame::BuildPageControl()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new PageList(this);
    PageControl->setObjectName("PageControl");
    layout->addWidget(PageControl);
    for (int index = 0; index < SetupPageCount; ++index) {
        auto* sheet = new QWidget;
        sheet->setObjectName(PageNames[index]);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        // A page never squeezes its controls together: in a window smaller than the
        // page it scrolls.
        auto* scroller = new QScrollArea(sheet);
        scroller->setFrameShape(QFrame::NoFrame);
        // The panel follows the size of the scroll area and scroll bars appear once the view is
        // smaller than the panel's minimum size. Without this the panel would keep its own size in
        // a large window.
        scroller->setWidgetResizable(true);
        auto* panel = new QWidget;
        scroller->setWidget(panel);
        sheetLayout->addWidget(scroller);
        tabSheets[index] = sheet;
        pagePanels[index] = panel;
        captions[index] = PageCaptions[index];
        PageControl->addTab(sheet, captions[index]);
    }
    EPSGFramePanel = new QWidget(PagePanel(SetupPage::Geodetic));
    EPSGFramePanel->setObjectName("EPSGFramePanel");
    FillPanel(PagePanel(SetupPage::Geodetic), EPSGFramePanel);
    GeometryFramePanel = new QWidget(PagePanel(SetupPage::Geometry));
    GeometryFramePanel->setObjectName("GeometryFramePanel");
    FillPanel(PagePanel(SetupPage::Geometry), GeometryFramePanel);

    // The Geodetic page is never shown as left with an open edit: a change of tab
    // is refused before the tab bar or the tab widget makes it.
    PageControl->tabBar()->installEventFilter(this);
    // Two filters are needed: clicks, the wheel and arrow keys reach the tab bar, while the Ctrl
    // key combinations are handled by the tab widget itself.
    PageControl->installEventFilter(this);
}

void TProjectSetupFrame::BuildPages()
{
    // In tab order; each page makes its controls on PagePanel(page) and registers
    // its steps, e.g. RegisterPage(SetupPage::General, MakeGeneralPage(*this)) with
    // the page's own maker in its own file. The geometry frame comes after the
    // Vessel page's mediators.
    RegisterPage(SetupPage::General, std::make_unique<TGeneralPage>(*this));
    RegisterPage(SetupPage::Geodetic, std::make_unique<TGeodeticPage>(*this));
    RegisterPage(SetupPage::BinGrid, std::make_unique<TBinGridPage>(*this));
    RegisterPage(SetupPage::Vessel, std::make_unique<TVesselPage>(*this));
    RegisterPage(SetupPage::OBN, std::make_unique<TOBNPage>(*this));
    RegisterPage(SetupPage::SurveyOffset, std::make_unique<TSurveyOffsetPage>(*this));
    // GetGeometryFrame gives null to the pages constructed above this line. The order of
    // registration does not decide the order in which the steps run later; SetupPageStepOrder
    // does.
    geometryFrame = new TProjectSetupGeometryFrame(ownerForm, observer, model, GeometryFramePanel);
    RegisterPage(SetupPage::Geometry, std::make_unique<GeometryPage>(*geometryFrame));
    RegisterPage(SetupPage::ShotPoints, std::make_unique<TShotPointsPage>(*this));
    RegisterPage(SetupPage::LineNaming, std::make_unique<TLineNamingPage>(*this));
    RegisterPage(SetupPage::PxHeader, std::make_unique<TPxHeaderPage>(*this));
    RegisterPage(SetupPage::GeneralInformation, std::make_unique<TGeneralInformationPage>(*this));
    RegisterPage(SetupPage::Import, std::make_unique<TImportPage>(*this));
    RegisterPage(SetupPage::Output, std::make_unique<TOutputPage>(*this));
    RegisterPage(SetupPage::Map, std::make_unique<TMapPage>(*this));
}

// The former steps object of the page, if there was one, is destroyed by the assignment, so
// pointers taken from Page before this call no longer hold.
void TProjectSetupFrame::RegisterPage(SetupPage page, std::unique_ptr<ProjectSetupPage> steps)
{
    pages[Index(page)] = std::move(steps);
}

// Pages without registered steps are skipped, so a step may run before the page list is complete.
// A page missing from SetupPageStepOrder would get none of its steps run.
template <class Step>
void TProjectSetupFrame::ForEachPage(Step step)
{
    for (SetupPage page : SetupPageStepOrder) {
        if (ProjectSetupPage* steps = pages[Index(page)].get())
            step(*steps);
    }
}

// Needs a model: unlike GetGridUnitText, this makes no test for null.
Domain::KorvatelProject& TProjectSetupFrame::GetProject() const { return model->project; }

void TProjectSetupFrame::ShowProject()
{
    {
        const UpdatingScope scope(updating);
        ForEachPage([](ProjectSetupPage& page) { page.Show(); });
        ShowUnits();
    }
    // The scope above puts back the value it found, which on the first call is the true set at
    // construction. Clearing the flag here ends that state; otherwise UpdateControls would return
    // at once and no notice would leave the frame.
    updating = false;
    UpdateControls();
}

void TProjectSetupFrame::StoreProject()
{
    ForEachPage([](ProjectSetupPage& page) { page.Store(); });
}

// Storing comes before the rules so that the pages decide what to show from the values now in the
// controls. A change signal raised by a rule step that leads back here finds updating set and
// returns, which stops the recursion.
void TProjectSetupFrame::UpdateControls()
{
    if (updating)
        return;
    const UpdatingScope scope(updating);
    StoreProject();
    ForEachPage([](ProjectSetupPage& page) { page.ApplyRules(); });
    ShowUnits();
}

void TProjectSetupFrame::AddUnitLabel(QLabel* label, SetupUnit unit, const std::string& pattern)
{
    // The pattern is kept with the label so that the text can be made again when the unit changes.
    // With a grid unit of "m", a length label with the pattern "Offsets in %1" reads "Offsets in
    // m".
    unitLabels.push_back({label, unit, QString::fromStdString(pattern)});
    ShowUnit(unitLabels.back(), GetGridUnitText());
}

void TProjectSetupFrame::SetUnit(QLabel* label, SetupUnit unit)
{
    // A label that was not registered through AddUnitLabel matches no entry, and the call then
    // changes nothing.
    for (UnitLabel& shown : unitLabels) {
        if (shown.label == label) {
            shown.unit = unit;
            ShowUnit(shown, GetGridUnitText());
        }
    }
}

std::string TProjectSetupFrame::GetGridUnitText() const { return model != nullptr ? GridUnitText(*model) : "m"; }

void TProjectSetupFrame::ShowUnits()
{
    const std::string gridUnit = GetGridUnitText();
    for (const UnitLabel& shown : unitLabels)
        ShowUnit(shown, gridUnit);
    // The geometry frame keeps its own unit labels, apart from unitLabels, so it has to be told
    // separately.
    if (geometryFrame != nullptr)
        geometryFrame->ShowUnits();
}

void TProjectSetupFrame::ShowUnit(const UnitLabel& shown, const std::string& gridUnit) const
{
    // The label is a QPointer and turns null when its widget is deleted, so entries of deleted
    // labels may stay in the list.
    if (shown.label)
        shown.label->setText(shown.pattern.arg(QString::fromStdString(UnitText(shown.unit, gridUnit))));
}

bool TProjectSetupFrame::InputsReplacing(InputsReplaced what)
{
    return observer == nullptr || observer->SurveyInputsReplacing(what);
}

void TProjectSetupFrame::NotifyChanged(ProjectChangeKind kind)
{
    if (updating || observer == nullptr)
        return;
    observer->ProjectParmsChanged(kind);
    // The observer may have built the geodetic set-up anew (a CRS saved): the units
    // show its grid unit.
    ShowUnits();
}

bool TProjectSetupFrame::GetSecondaryCRSParms(Domain::MultiCRSSelectionEPSGParms& parms, std::string& reason)
{
    // Without a CRS frame both parms and reason are left as the caller passed them, so the caller
    // cannot count on a reason text.
    return crsFrame != nullptr && crsFrame->GetEPSGParms(parms, reason);
}

bool TProjectSetupFrame::HasUnsavedGeodeticEdits() const { return crsFrame != nullptr && !crsFrame->CanLeave(); }

void TProjectSetupFrame::SetMultiuserState(bool showCheckBox, bool processRunning, bool mayClearMultiuser)
{
    // The three values are recorded before the pages are told, because the pages can read them
    // back through the frame's getters. The parameters hide members of the same name, hence
    // this->.
    showMultiuserCheckBox = showCheckBox;
    this->processRunning = processRunning;
    this->mayClearMultiuser = mayClearMultiuser;
    ForEachPage([](ProjectSetupPage& page) { page.MultiuserStateChanged(); });
}

void TProjectSetupFrame::ShowPickedLineDirection()
{
    // Reads the direction from the project, so the plot must have written it there before this
    // call.
    if (geometryFrame != nullptr)
        geometryFrame->ShowPickedLineDirection(GetProject().geometry.line_direction);
}

void TProjectSetupFrame::EndSegmentDirectionDefinition()
{
    if (geometryFrame != nullptr)
        geometryFrame->EndSegmentDirectionDefinition();
}

void TProjectSetupFrame::RefreshPolygonFileNames()
{
    // The Geometry page last: its refresh tells of the change, and the store that follows
    // takes what every page shows (an OBN page still showing a computed source polygon
    // put the mode back over the file a save had just switched the project to).
    ProjectSetupPage* geometry = pages[Index(SetupPage::Geometry)].get();
    // The Geometry page is left out by comparing addresses. If it has no steps registered, the
    // pointer is null and matches no page.
    ForEachPage([geometry](ProjectSetupPage& page) {
        if (&page != geometry)
            page.RefreshPolygonFileNames();
    });
    if (geometry != nullptr)
        geometry->RefreshPolygonFileNames();
}

void TProjectSetupFrame::SurveyTypeChanged(int surveyType)
{
    ForEachPage([surveyType](ProjectSetupPage& page) { page.SurveyTypeChanged(surveyType); });
}

void TProjectSetupFrame::SetPageVisible(SetupPage page, bool visible)
{
    PageControl->setTabVisible(Index(page), visible);
}

bool TProjectSetupFrame::IsPageVisible(SetupPage page) const { return PageControl->isTabVisible(Index(page)); }

// UpdateControls runs first so that the new selection is in the project when the observer hears of
// it. The log goes out before the notice, and it is emptied even when nothing was saved, so its
// lines cannot turn up with a later selection.
void TProjectSetupFrame::MultiCRSSelectionChanged(bool saved)
{
    UpdateControls();
    if (saved) {
        // What the save brought in, now that it is in the working store.
        if (observer != nullptr && !savedSelectionLog.empty())
            observer->LogLines(savedSelectionLog);
        NotifyChanged(ProjectChangeKind::Preplot);
    }
    savedSelectionLog.clear();
}

bool TProjectSetupFrame::ImportSavedSelection(Domain::EPSG::EPSG_DB& workingStore,
                                              Domain::EPSG::EPSG_DB* referenceStore,
                                              const MultiCRSSelectionFrameParms& selection, std::string& reason)
{
    // Emptied first, so that a failed import leaves no lines of an earlier one behind. Without a
    // reference store there is nothing to import from, and the save goes on.
    savedSelectionLog.clear();
    if (referenceStore == nullptr)
        return true;
    // This is a copy: the selection being saved is written into it and the project stays as it
    // was, also when the import fails. The project takes the selection later, through the pages'
    // store steps.
    Domain::GeodeticParms geodetic = GetProject().geodetic;
    FrameParmsToGeodeticParms(selection, geodetic);
    Domain::ProjectCRSImport import(workingStore, referenceStore, model->databasesFolder);
    // The CRSs first: where the survey's inputs lie is read through the
    // survey CRS just chosen, which decides the transformation to WGS 84 a
    // datum gets (or gets again), as in a run.
    if (!import.Import(geodetic, std::nullopt)) {
        reason = import.GetErrorText();
        return false;
    }
    std::vector<std::string> lines = import.GetLogLines();
    // Stays as default-constructed when the CRS cannot be set up below, and the second import then
    // runs with that area; such a failure does not stop the save.
    Domain::SurveyArea area;
    {
        // The block ends the life of geodetics, which was given the working store, before the
        // import uses the same store again.
        Domain::EPSG::EPSG_ModuleData geodetics(geodetic.selected_crs_code, model->databasesFolder);
        geodetics.DisablePopulate();
        if (geodetics.SetWorkingDB(&workingStore) && geodetics.InitialiseCRS())
            area = Domain::InputPositionsArea(*model, &geodetics);
    }
    if (!import.Import(geodetic, area)) {
        reason = import.GetErrorText();
        return false;
    }
    lines.insert(lines.end(), import.GetLogLines().begin(), import.GetLogLines().end());
    lines.insert(lines.end(), import.GetReportLines().begin(), import.GetReportLines().end());
    for (const std::string& warning : import.GetWarnings())
        lines.push_back("Warning: " + warning);
    savedSelectionLog = std::move(lines);
    return true;
}

// Only the Geodetic page can hold the user back. The current page is tested first, so on other
// pages the CRS frame is not even asked.
bool TProjectSetupFrame::MayLeaveCurrentPage()
{
    if (PageControl->currentIndex() != Index(SetupPage::Geodetic) || !HasUnsavedGeodeticEdits())
        return true;
    ShowWarning("Please save your geodetic edits before continuing.");
    return false;
}

// Returning true swallows the event, so the tab does not change; returning false lets the widget
// handle it as usual. That is why the result of MayLeaveCurrentPage is negated.
bool TProjectSetupFrame::eventFilter(QObject* watched, QEvent* event)
{
    QTabBar* tabBar = PageControl->tabBar();
    if (watched == tabBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int tab = tabBar->tabAt(mouse->position().toPoint());
            // Pressing the tab that is already current, another mouse button or the empty part of
            // the bar, where tabAt gives -1, leaves no page and so raises no warning. With
            // Geodetic current and an edit open, a left click on "Vessel" warns and is swallowed.
            if (mouse->button() == Qt::LeftButton && tab >= 0 && tab != tabBar->currentIndex())
                return !MayLeaveCurrentPage();
            break;
        }
        // Turning the wheel over the tab bar steps through the tabs, so it needs the same question
        // as a click.
        case QEvent::Wheel:
            return !MayLeaveCurrentPage();
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                key == Qt::Key_Home || key == Qt::Key_End)
                return !MayLeaveCurrentPage();
            break;
        }
        default:
            break;
        }
    } else if (watched == PageControl && event->type() == QEvent::KeyPress) {
        // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp and Ctrl+PgDown switch pages.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab needs a test of its own beside
        // Key_Tab.
        const bool pageKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                             key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if ((key->modifiers() & Qt::ControlModifier) && pageKey)
            return !MayLeaveCurrentPage();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
