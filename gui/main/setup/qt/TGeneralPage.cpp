/*
 * Binds a grid of edits, check boxes and combo boxes to the project's general and output settings.
 * Show copies the project into the controls and Store copies them back, while ApplyRules fits the
 * choices on offer to what the project allows. Most changes only send the frame a notice of their
 * kind; the survey type, the final flag and the multiuser option have handlers here, because they
 * change more than one control or may be refused. All access to the project goes through the frame
 * held by controls.
 */
#include "gui/main/setup/qt/TGeneralPage.h"

#include "domain/project/data/ModuleData.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/main/setup/GeneralPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include <string>

namespace Gui {

namespace {

// The order here is the order in the list; the tag beside each text is what the project stores, so
// entries can be moved without changing saved survey types.
const SetupPageControls::ComboItems SurveyTypes = {{"3D", Domain::SurveyType::ThreeD},
                                                  {"2D", Domain::SurveyType::TwoD},
                                                  {"OBN", Domain::SurveyType::OBN},
                                                  {"3D Segmented", Domain::SurveyType::ThreeDSegmented},
                                                  {"Spiral", Domain::SurveyType::Spiral},
                                                  {"Circle", Domain::SurveyType::Circle},
                                                  {"Coil", Domain::SurveyType::Coil}};

// A tag without a case of its own reads "P1", so a new output file type needs a case here to be
// told apart in the list.
const char* OutputFileTypeText(int tag)
{
    switch (tag) {
    case Domain::OutputFileType::SPS_S:
        return "SPS S";
    case Domain::OutputFileType::SPS_R:
        return "SPS R";
    case Domain::OutputFileType::SPS_Pair:
        return "SPS Pair";
    default:
        return "P1";
    }
}

// Keeps the order of the tags given, which becomes the order in the combo box.
SetupPageControls::ComboItems OutputFileTypeItems(const std::vector<int>& tags)
{
    SetupPageControls::ComboItems items;
    for (int tag : tags)
        items.emplace_back(OutputFileTypeText(tag), tag);
    return items;
}

}  // namespace

TGeneralPage::TGeneralPage(TProjectSetupFrame& frame) : controls(frame)
{
    using Kind = ProjectChangeKind;
    auto* grid = new QGridLayout(frame.PagePanel(SetupPage::General));
    ProjectName = controls.AddEdit(grid, 0, 0, "Project name:", "ProjectName", ProjectSetupEditType::Text,
                                  Kind::None);
    // The name is for display: its edit has the change kind None, and Store does not write it
    // back.
    Utils::SetEditReadOnly(ProjectName, true);
    ProjectMultiuser = controls.AddCheck(grid, 0, 3, "Multiuser", "ProjectMultiuser", [this] { MultiuserClick(); });
    // Hidden until MultiuserStateChanged asks the frame whether the box is to be shown.
    ProjectMultiuser->setVisible(false);
    ProjectSurveyType = controls.AddCombo(grid, 1, 0, "Survey type:", "ProjectSurveyType", SurveyTypes,
                                         [this] { SurveyTypeChosen(); });
    Base4D = controls.AddCheck(grid, 1, 3, "4D Baseline", "Base4D", controls.UpdateThenNotice(Kind::Preplot));
    VersionDescription = controls.AddEdit(grid, 2, 0, "Version description:", "VersionDescription",
                                         ProjectSetupEditType::Text, Kind::OutputOnly);
    VersionFinal = controls.AddCheck(grid, 2, 3, "Final", "VersionFinal", [this] { VersionFinalClick(); });
    const auto outputChanged = controls.UpdateThenNotice(Kind::Preplot);
    // The full set of types is only the starting list; ApplyRules replaces it with those the
    // project's rules give.
    OutputFileType = controls.AddCombo(grid, 3, 0, "Output file type:", "OutputFileType",
                                      OutputFileTypeItems({0, 1, 2, 3}), outputChanged);
    // Both tags are 0, so a tag cannot tell the revisions apart. Show and Store use the item index
    // instead: 0 is "Revision 1.0" and 1 is "Revision 2.1", and the order of the two must stay.
    OutputFileSPSFormat = controls.AddCombo(grid, 3, 2, "Format:", "OutputFileSPSFormat",
                                           {{"Revision 1.0", 0}, {"Revision 2.1", 0}}, outputChanged);
    OutputRootFileName = controls.AddEdit(grid, 4, 0, "Output root file name:", "OutputRootFileName",
                                         ProjectSetupEditType::Text, Kind::OutputOnly);
    CRSIdInFileName = controls.AddCheck(grid, 5, 0, "Include CRS Id in file name", "CRSIdInFileName",
                                       controls.Notice(Kind::OutputOnly));
    // The edit columns take the spare width, and the unused row 6 takes the spare height, which
    // keeps the controls together at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);
}

TGeneralPage::~TGeneralPage() = default;

void TGeneralPage::Show()
{
    const Domain::KorvatelProject& project = controls.Frame().GetProject();
    controls.Edit(ProjectName).SetText(project.GetProjectName());
    ProjectMultiuser->setChecked(project.multiuser);
    controls.Edit(VersionDescription).SetText(project.general.version_description);
    VersionFinal->setChecked(project.IsFinalVersion());
    controls.SelectTag(ProjectSurveyType, project.general.survey_type);
    controls.SelectTag(OutputFileType, project.output.file_type);
    controls.Combo(OutputFileSPSFormat).SetItemIndex(project.output.sps_format_revision);
    Base4D->setChecked(project.general.is_4d_base);
    controls.Edit(OutputRootFileName).SetText(project.output.root_file_name);
    CRSIdInFileName->setChecked(project.output.crs_id_in_file_name);
}

// The final flag is not written here: VersionFinalClick puts it into the project at the click, as
// a version number rather than a yes or no.
void TGeneralPage::Store()
{
    Domain::KorvatelProject& project = controls.Frame().GetProject();
    project.multiuser = ProjectMultiuser->isChecked();
    project.general.version_description = controls.Edit(VersionDescription).GetText();
    project.general.survey_type = controls.Combo(ProjectSurveyType).GetSelectedTag();
    project.output.file_type = controls.Combo(OutputFileType).GetSelectedTag();
    project.output.sps_format_revision = controls.Combo(OutputFileSPSFormat).GetItemIndex();
    project.general.is_4d_base = Base4D->isChecked();
    project.output.root_file_name = controls.Edit(OutputRootFileName).GetText();
    project.output.crs_id_in_file_name = CRSIdInFileName->isChecked();
}

void TGeneralPage::ApplyRules()
{
    // The rules come from the project and not from the controls, so a new choice must be in the
    // project before this runs.
    const GeneralPageRules rules = GetGeneralPageRules(controls.Frame().GetProject());
    Base4D->setVisible(rules.FourDBaseline);
    SingleColumnComboMediator& fileTypes = controls.Combo(OutputFileType);
    // Clearing the list loses the selection, so the type is selected again after the refill. It is
    // found by tag, since a shorter list gives the same type another index, and it is the type the
    // rules name, which need not be the one selected before.
    fileTypes.BeginUpdate();
    fileTypes.Clear();
    for (const auto& [text, tag] : OutputFileTypeItems(rules.OutputFileTypes))
        fileTypes.AddItem(text, tag);
    fileTypes.EndUpdate();
    controls.SelectTag(OutputFileType, rules.OutputFileType);
    controls.SetShown(OutputFileSPSFormat, rules.SPSFormat);
}

void TGeneralPage::MultiuserStateChanged()
{
    ProjectMultiuser->setVisible(controls.Frame().IsMultiuserCheckBoxShown());
}

void TGeneralPage::SurveyTypeChosen()
{
    TProjectSetupFrame& frame = controls.Frame();
    // The frame takes the new type first, then the controls are updated for it, and the notice
    // goes out last, when project and page agree.
    frame.SurveyTypeChanged(controls.SelectedTag(ProjectSurveyType, frame.GetProject().general.survey_type));
    frame.UpdateControls();
    frame.NotifyChanged(ProjectChangeKind::Preplot);
}

void TGeneralPage::VersionFinalClick()
{
    Domain::KorvatelProject& project = controls.Frame().GetProject();
    // The final version is kept by number: with current_version 4, a tick stores 4 and clearing
    // the box stores 0, which stands for no final version.
    project.final_version = VersionFinal->isChecked() ? project.current_version : 0;
    controls.Frame().NotifyChanged(ProjectChangeKind::OutputOnly);
}

// Ticking the box is accepted at once, while clearing it needs the frame's consent. A refused
// click puts the tick back and sends no notice.
void TGeneralPage::MultiuserClick()
{
    TProjectSetupFrame& frame = controls.Frame();
    if (ProjectMultiuser->isChecked() || frame.MayClearMultiuser()) {
        frame.NotifyChanged(ProjectChangeKind::Multiuser);
        return;
    }
    // The updating state surrounds the tick being put back, marking it as the program's change and
    // not the user's; it ends before the warning is shown.
    frame.SetUpdating(true);
    ProjectMultiuser->setChecked(true);
    frame.SetUpdating(false);
    // A running process is named first; any other refusal is put down to read only mode.
    ShowWarning(frame.IsProcessRunning()
                    ? "You cannot switch off the multiuser option while the process is running."
                    : "You cannot switch off the multiuser option while the project is in read only mode.");
}

}  // namespace Gui
