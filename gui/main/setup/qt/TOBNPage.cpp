/*
 * Builds the setup panel for ocean bottom node surveys and carries its values between the controls
 * and the project's OBNParms. Show fills the controls from the project and Store writes them back
 * field for field, so a new setting needs a line in both. ApplyRules takes its decisions from the
 * project rather than the controls, which means a changed mode counts only once it has been
 * stored. Browsing for a file changes the box and sends a notice; Store is what puts the path into
 * the project.
 */
#include "gui/main/setup/qt/TOBNPage.h"

#include "domain/project/data/ModuleData.h"
#include "domain/project/model/InputPaths.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/main/setup/OBNPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Gui {

namespace {

constexpr int BrowseButtonWidth = 30;
constexpr int FileBoxWidth = 400;

}  // namespace

TOBNPage::TOBNPage(TProjectSetupFrame& frame) : controls(frame)
{
    using Kind = ProjectChangeKind;
    const auto unsignedFloat = ProjectSetupEditType::UnsignedFloat;
    auto* grid = new QGridLayout(frame.PagePanel(SetupPage::OBN));
    // Each tag equals its item's position: Compute is 0, From File is 1. Show and Store go by
    // position while RefreshPolygonFileNames goes by tag, so an added or reordered item must keep
    // the two equal.
    OBNSourcePolygonMode = controls.AddCombo(grid, 0, 0, "Source polygon:", "OBNSourcePolygonMode",
                                             {{"Compute", 0}, {"From File", 1}}, controls.UpdateThenNotice(Kind::Preplot));
    // A typed file is a new survey input, as a chosen one is.
    OBNSourcePolygonFile = controls.AddEdit(grid, 1, 0, "Source polygon file:", "OBNSourcePolygonFile",
                                            ProjectSetupEditType::Text, Kind::SurveyInputs);
    OBNEditSourcePolygonButton = new QPushButton("...");
    OBNEditSourcePolygonButton->setObjectName("OBNEditSourcePolygonButton");
    OBNEditSourcePolygonButton->setFixedWidth(BrowseButtonWidth);
    grid->addWidget(OBNEditSourcePolygonButton, 1, 2);
    // The button is also the context object, so Qt drops the connection when the button is
    // destroyed.
    QObject::connect(OBNEditSourcePolygonButton, &QPushButton::clicked, OBNEditSourcePolygonButton,
                     [this] { BrowseSourcePolygonFile(); });
    OBNMaxRxDist = controls.AddEdit(grid, 2, 0, "Maximum receiver distance:", "OBNMaxRxDist", unsignedFloat,
                                    Kind::Preplot, SetupUnit::Length);
    OBNOffsetRadius = controls.AddEdit(grid, 3, 0, "Offset radius:", "OBNOffsetRadius", unsignedFloat, Kind::Preplot,
                                       SetupUnit::Length);
    OBNInterpolation = controls.AddEdit(grid, 4, 0, "Interpolation (deg):", "OBNInterpolation", unsignedFloat,
                                        Kind::Preplot, SetupUnit::None);
    // The page's spare width goes right of the controls, so each stays beside its
    // caption; the file box alone is wide enough for a path.
    OBNSourcePolygonFile->setMinimumWidth(FileBoxWidth);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
}

void TOBNPage::Show()
{
    const Domain::OBNParms& obn = controls.Frame().GetProject().obn;
    controls.Edit(OBNSourcePolygonFile).SetText(obn.poly_file);
    controls.Combo(OBNSourcePolygonMode).SetItemIndex(obn.source_polygon);
    controls.ShowFloat(OBNMaxRxDist, obn.max_rcvr_dist);
    controls.ShowFloat(OBNOffsetRadius, obn.offset_radius);
    controls.ShowFloat(OBNInterpolation, obn.angular_interpolation);
}

void TOBNPage::Store()
{
    Domain::OBNParms& obn = controls.Frame().GetProject().obn;
    obn.poly_file = controls.Edit(OBNSourcePolygonFile).GetText();
    obn.source_polygon = controls.Combo(OBNSourcePolygonMode).GetItemIndex();
    controls.StoreFloat(OBNMaxRxDist, obn.max_rcvr_dist);
    controls.StoreFloat(OBNOffsetRadius, obn.offset_radius);
    controls.StoreFloat(OBNInterpolation, obn.angular_interpolation);
}

void TOBNPage::ApplyRules()
{
    const OBNPageRules rules = GetOBNPageRules(controls.Frame().GetProject());
    controls.Frame().SetPageVisible(SetupPage::OBN, rules.OBNPage);
    controls.SetShown(OBNSourcePolygonFile, rules.SourcePolygonFile);
    // The button was put into the grid separately from the box, so it needs its own call to follow
    // the same rule.
    OBNEditSourcePolygonButton->setVisible(rules.SourcePolygonFile);
}

void TOBNPage::RefreshPolygonFileNames()
{
    // Saving a moved source polygon can switch the project to the file written; a
    // mode left shown as it was would be stored back by the page's next change.
    const Domain::OBNParms& obn = controls.Frame().GetProject().obn;
    controls.Edit(OBNSourcePolygonFile).SetText(obn.poly_file);
    controls.SelectTag(OBNSourcePolygonMode, obn.source_polygon);
    // Runs last because the mode may have changed in the project, and with it whether the file box
    // is shown.
    ApplyRules();
}

void TOBNPage::BrowseSourcePolygonFile()
{
    const Domain::KorvatelProject& project = controls.Frame().GetProject();
    FileChooserParms parms;
    parms.Title = "Select OBN Source Polygon";
    // A typed path may be relative to the project folder; it is resolved for the chooser only, and
    // the box keeps its text.
    parms.Path = Domain::ResolveInputPath(project.GetProjectDir(), controls.Edit(OBNSourcePolygonFile).GetText());
    parms.DefaultFolder = project.GetInputDir();
    const std::optional<std::string> chosen = ChooseOpenFile(parms);
    // The frame is asked only after a file has been picked, so a cancelled chooser raises no
    // question. A false answer leaves the box as it was.
    if (!chosen || !controls.Frame().InputsReplacing(InputsReplaced::SurveyFile))
        return;
    // The box gets its text before the notice goes out, so a listener that stores the page picks
    // up the new path.
    controls.Edit(OBNSourcePolygonFile).SetText(*chosen);
    controls.Frame().NotifyChanged(ProjectChangeKind::SurveyInputs);
}

}  // namespace Gui
