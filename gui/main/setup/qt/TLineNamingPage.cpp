/*
 * Lets the user set how sail lines are named and numbered, moving the values between the project's
 * line_name record and a column of controls. The constructor builds the controls and ties each to
 * a Preplot notice; Show fills them from the project and Store writes them back. ApplyRules then
 * shows or hides controls by rules worked out from the project, not from the boxes, so an edit has
 * to be stored before the rules can follow it.
 */
#include "gui/main/setup/qt/TLineNamingPage.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/ShotPointsPageRules.h"
#include "gui/main/setup/qt/ProjectSetupTAdvEditMediator.h"
#include "gui/main/setup/qt/TProjectSetupFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace Gui {

namespace {

using Kind = ProjectChangeKind;
using Type = ProjectSetupEditType;

}  // namespace

TLineNamingPage::TLineNamingPage(TProjectSetupFrame& frame) : controls(frame)
{
    auto* grid = new QGridLayout(frame.PagePanel(SetupPage::LineNaming));
    const auto preplot = controls.Notice(Kind::Preplot);
    LineName = controls.AddEdit(grid, 0, 0, "Line name:", "LineName", Type::Text, Kind::Preplot);
    // By index: the items' tags are their indexes.
    LineNameNamePos = controls.AddCombo(grid, 1, 0, "Line name position:", "LineNameNamePos",
                                        {{"Prefix", 0}, {"Suffix", 1}}, preplot);
    // The numbering method asks for a control update before its notice, unlike the other controls
    // here, so that the boxes on view can follow the new method.
    LineNameNumberingMode = controls.AddCombo(grid, 2, 0, "Sail line numbering method:", "LineNameNumberingMode",
                                              {{"Auto (from CMP)", Domain::LineNumberingMode::AutoFromCMP},
                                               {"CMP low-high", Domain::LineNumberingMode::CmpLineLowHigh},
                                               {"Nearest CMP", Domain::LineNumberingMode::NearestBin},
                                               {"Manual", Domain::LineNumberingMode::Manual}},
                                              controls.UpdateThenNotice(Kind::Preplot));
    LineNameCMPForLineNum = controls.AddCombo(grid, 3, 0, "CMP for sail line number:", "LineNameCMPForLineNum",
                                              {{"CMP High", 0}, {"CMP Low", 1}}, preplot);
    LineNameFirstNum = controls.AddEdit(grid, 4, 0, "First sail line number:", "LineNameFirstNum",
                                        Type::UnsignedFloat, Kind::Preplot);
    LineNameNumInc = controls.AddEdit(grid, 5, 0, "Sail line number increment:", "LineNameNumInc",
                                      Type::SignedFloat, Kind::Preplot);
    LineNameIncludeDir = controls.AddCheck(grid, 6, 0, "Include direction in line name", "LineNameIncludeDir", preplot);
    LineName->setFixedWidth(250);
    // The controls fill rows 0 to 6; the empty row 7 and column 2 take the spare space and keep
    // them together at the top left.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(2, 1);
}

// Covers the same seven fields as Store. A new control needs a line in both, or its value is
// either not shown or not kept.
void TLineNamingPage::Show()
{
    const Domain::LineNameParms& parms = controls.Frame().GetProject().line_name;
    controls.Edit(LineName).SetText(parms.name);
    controls.SelectTag(LineNameNamePos, parms.pos);
    controls.SelectTag(LineNameNumberingMode, parms.numbering_mode);
    controls.SelectTag(LineNameCMPForLineNum, parms.cmp_for_line_numbering);
    controls.ShowFloat(LineNameFirstNum, parms.first_sail_line_number);
    controls.ShowFloat(LineNameNumInc, parms.sail_line_number_increment);
    LineNameIncludeDir->setChecked(parms.include_dir_in_linename);
}

void TLineNamingPage::Store()
{
    Domain::LineNameParms& parms = controls.Frame().GetProject().line_name;
    parms.name = controls.Edit(LineName).GetText();
    // The field's present value is passed as the fallback for a combo box without a usable
    // selection.
    parms.pos = controls.SelectedTag(LineNameNamePos, parms.pos);
    parms.numbering_mode = controls.SelectedTag(LineNameNumberingMode, parms.numbering_mode);
    parms.cmp_for_line_numbering = controls.SelectedTag(LineNameCMPForLineNum, parms.cmp_for_line_numbering);
    // Hidden boxes are stored too, so a first number or increment stays in the project while the
    // numbering method does not use it.
    controls.StoreFloat(LineNameFirstNum, parms.first_sail_line_number);
    controls.StoreFloat(LineNameNumInc, parms.sail_line_number_increment);
    parms.include_dir_in_linename = LineNameIncludeDir->isChecked();
}

void TLineNamingPage::ApplyRules()
{
    const LineNamingRules rules = GetLineNamingRules(controls.Frame().GetProject());
    controls.SetShown(LineNameNumberingMode, rules.NumberingMode);
    controls.SetShown(LineNameCMPForLineNum, rules.CMPForLineNumber);
    // One rule governs both boxes, so the first number and its increment appear and disappear
    // together.
    controls.SetShown(LineNameFirstNum, rules.FirstNumberAndIncrement);
    controls.SetShown(LineNameNumInc, rules.FirstNumberAndIncrement);
    // A check box carries its own caption, so its own visibility is all there is to switch.
    LineNameIncludeDir->setVisible(rules.IncludeDirection);
}

}  // namespace Gui
