/*
 * Checks which parts of the bin grid page apply for a given project, without creating any widget.
 * A case adjusts a default project, GetBinGridPageRules turns it into a set of flags, and Flags
 * writes these as one text to compare with the expected one.
 */
#include "gui/main/setup/BinGridPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace D = Domain;
using Gui::BinGridPageRules;

// The flags in one text, each as a letter when set, so that a table row reads at a glance:
// P page, R origin read only, C origin coords combo, D derived label, G geographic labels,
// M maxima, O orientation mode, o orientation, A polygon alignment, T target alignment,
// W width mode, w automatic width, F offsets.
std::string Flags(const BinGridPageRules& rules)
{
    std::string text;
    // The order here fixes the position of each letter in the expected texts. Adding or moving a
    // flag means changing every row of the table below.
    const std::vector<std::pair<char, bool>> flags = {
        {'P', rules.Page},           {'R', rules.OriginReadOnly},   {'C', rules.OriginCoordsType},
        {'D', rules.OriginDerivedLabel}, {'G', rules.GeographicOrigin}, {'M', rules.Maxima},
        {'O', rules.OrientationMode}, {'o', rules.Orientation},     {'A', rules.PolygonAlignment},
        {'T', rules.TargetAlignment}, {'W', rules.BinWidthMode},    {'w', rules.AutomaticBinWidth},
        {'F', rules.Offsets}};
    for (const auto& [letter, set] : flags)
        text += set ? letter : '.';
    return text;
}

TEST(BinGridPageRulesTest, TheRulesForEachSurveyTypeAndChoice)
{
    struct Case {
        const char* name;
        std::function<void(D::KorvatelProject&)> adjust;
        const char* flags;
    };
    // The first row is the untouched project, and the others are best read as differences from it.
    // For 2D the P and the w turn into dots while the rest stays, so the other flags do not depend
    // on the page being shown.
    const std::vector<Case> cases = {
        {"3D, new project", [](D::KorvatelProject&) {}, "PR.D....ATWwF"},
        {"2D: no page, the width kept", [](D::KorvatelProject& p) { p.general.survey_type = D::SurveyType::TwoD; },
         ".R.D....ATW.F"},
        {"Circle", [](D::KorvatelProject& p) { p.general.survey_type = D::SurveyType::Circle; }, ".R.D....ATW.F"},
        {"OBN: no alignment nor width mode",
         [](D::KorvatelProject& p) { p.general.survey_type = D::SurveyType::OBN; }, "PR.D.....T.wF"},
        {"OBN with a manual width",
         [](D::KorvatelProject& p) {
             // OBN never has the W flag here, but the width mode in the project still counts:
             // Manual clears the w.
             p.general.survey_type = D::SurveyType::OBN;
             p.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Manual;
         },
         "PR.D.....T..F"},
        {"3D Segmented, manual orientation",
         [](D::KorvatelProject& p) { p.general.survey_type = D::SurveyType::ThreeDSegmented; }, "PR.D..OoATWwF"},
        {"3D Segmented, automatic orientation",
         [](D::KorvatelProject& p) {
             // The choice of mode, O, stays while o goes, since an automatic orientation leaves
             // none to enter.
             p.general.survey_type = D::SurveyType::ThreeDSegmented;
             p.bin_grid.auto_grid_orientation = true;
         },
         "PR.D..O.ATWwF"},
        {"Manual grid origin",
         [](D::KorvatelProject& p) { p.bin_grid.definition_source = D::BinGridDefinitionSource::Manual; },
         "P.C......TWw."},
        {"Manual geographic origin",
         [](D::KorvatelProject& p) {
             // The geographic type only adds G to the manual origin's flags.
             p.bin_grid.definition_source = D::BinGridDefinitionSource::Manual;
             p.bin_grid.origin_coords_type = D::CoordSystemType::Geographic;
         },
         "P.C.G....TWw."},
        {"Manual extent", [](D::KorvatelProject& p) { p.bin_grid.extent_mode = D::BinGridExtentMode::Manual; },
         "PR.D.M..ATWwF"},
        {"Automatic source, polygon at bin centre: no target",
         [](D::KorvatelProject& p) { p.bin_grid.polygon_alignment = D::PolygonAlignment::BinCentre; },
         "PR.D....A.WwF"},
        {"Manual source, polygon at bin centre: target shown",
         [](D::KorvatelProject& p) {
             // With an automatic source, this alignment removes the target flag T. With a manual
             // source, the polygon alignment A is itself off, so its value must not hide T.
             p.bin_grid.definition_source = D::BinGridDefinitionSource::Manual;
             p.bin_grid.polygon_alignment = D::PolygonAlignment::BinCentre;
         },
         "P.C......TWw."},
        {"Manual width", [](D::KorvatelProject& p) { p.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Manual; },
         "PR.D....ATW.F"},
    };
    for (const Case& test : cases) {
        // A new project for every case keeps one adjustment from carrying over into the next.
        D::KorvatelProject project;
        test.adjust(project);
        EXPECT_EQ(Flags(Gui::GetBinGridPageRules(project)), test.flags) << test.name;
    }
}

}  // namespace
