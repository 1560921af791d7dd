// The units beside the setup pages' number boxes, in a metre project and in a
// US survey foot project, and the number rule of the boxes.
#include "domain/project/data/ProjectCRSImport.h"
#include "gui/main/setup/SetupUnits.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Gui::SetupUnit;
using Unit = SetupUnit;

constexpr int CaliforniaZone3Feet = 2227;  // NAD83 / California zone 3 (ftUS)

// Every number box of the pages with the unit of its value: lengths in the grid
// unit, angles in degrees, counts, numbers and identifiers none; a box whose caption
// names its unit ("Direction (degrees):", "+ / -  (°)") none, so the unit shows once.
struct UnitRow {
    // The object name of the QLineEdit. Its unit label is looked up as this name with "Unit"
    // added, so "CoilRadius" has "CoilRadiusUnit".
    const char* box;
    SetupUnit unit;
};
const std::vector<UnitRow> UnitRows = {
    {"BinGridOriginEasting", Unit::Length},      {"BinGridOriginNorthing", Unit::Length},
    {"BinGridExtentIMax", Unit::None},           {"BinGridExtentJMax", Unit::None},
    {"BinGridOrientation", Unit::Angle},         {"BinGridBinLength", Unit::Length},
    {"BinGridBinWidth", Unit::Length},           {"BinGridBinOriginI", Unit::None},
    {"BinGridBinOriginJ", Unit::None},           {"BinGridBinIncrementI", Unit::None},
    {"BinGridBinIncrementJ", Unit::None},        {"BinGridBinOffsetI", Unit::None},
    {"BinGridBinOffsetJ", Unit::None},           {"BinGridJBearing", Unit::Angle},
    {"BinGridScaleFactor", Unit::None},          {"VesselId", Unit::None},
    {"VesselNumStreamers", Unit::None},          {"VesselStreamerStartId", Unit::None},
    {"VesselStreamerSep", Unit::Length},         {"VesselStreamerYOffset", Unit::Length},
    {"VesselStreamerNumRx", Unit::None},         {"VesselStreamerRxInterval", Unit::Length},
    {"VesselLaybackDerived", Unit::Length},      {"VesselStreamerLengthDerived", Unit::Length},
    {"GeometryLineDirection", Unit::None},      {"GeometrySailLineSep", Unit::Length},
    {"GeometryMinSegmentGap", Unit::Length},     {"CircleCentreEasting", Unit::Length},
    {"CircleCentreNorthing", Unit::Length},      {"CircleRadius", Unit::Length},
    {"CircleDirToSOL", Unit::None},             {"CoilCentreEastingStart", Unit::Length},
    {"CoilCentreNorthingStart", Unit::Length},   {"CoilCentreEastingEnd", Unit::Length},
    {"CoilCentreNorthingEnd", Unit::Length},     {"CoilSpacing", Unit::Length},
    {"CoilRadius", Unit::Length},                {"SpiralCentreEasting", Unit::Length},
    {"SpiralCentreNorthing", Unit::Length},      {"SpiralLineSpacing", Unit::Length},
    {"SpiralRadiusMax", Unit::Length},           {"SpiralRadiusMin", Unit::Length},
    {"SpiralDirToSOL", Unit::None},             {"OBNMaxRxDist", Unit::Length},
    {"OBNOffsetRadius", Unit::Length},           {"OBNInterpolation", Unit::None},
    {"ShotPointFirstSP", Unit::None},            {"ShotPointInc", Unit::None},
    {"ShotPointInterval", Unit::Length},         {"ShotPointOutputInterval", Unit::None},
    {"ShotPointMaxSPs", Unit::None},             {"ShotPointDitherRange", Unit::Length},
    {"ShotPointRuninSP", Unit::None},            {"ShotPointRunoutSP", Unit::None},
    {"SurveyOffsetRange", Unit::Length},         {"SurveyOffsetBearing", Unit::Angle},
    {"LineNameFirstNum", Unit::None},            {"LineNameNumInc", Unit::None},
    {"OutputShapefilePointInterval", Unit::None}, {"OutputShapefilePointLabelInterval", Unit::None},
    {"OutputKMLPointInterval", Unit::None},      {"MapGridSpacing", Unit::Length},
    {"MapSPInterval", Unit::None},               {"MapTickInterval", Unit::None},
    {"MapSize", Unit::None},                     {"MapMarginTop", Unit::Length},
    {"MapMarginBottom", Unit::Length},           {"MapMarginLeft", Unit::Length},
    {"MapMarginRight", Unit::Length},            {"CoastlinesLimitMaxLat", Unit::None},
    {"CoastlinesLimitMinLat", Unit::None},      {"CoastlinesLimitMinLon", Unit::None},
    {"CoastlinesLimitMaxLon", Unit::None},      {"CoastlinesAutoBorder", Unit::None},
};

// The %1 takes the grid unit, so a metre project reads "Offsets in m, across line ..." and a foot
// project "Offsets in ft(US), across line ...".
const char* const OffsetsNote = "Offsets in %1, across line starboard positive, along line forward positive";

class SetupPageUnitsTest : public SetupTest::SetupPageTest {
protected:
    // The 3D example, in metres, or moved to a US survey foot grid.
    void MakeProject(bool usFeet)
    {
        // A failed ASSERT in MoveToUsFeet returns from that function only, and MakeFrame carries
        // on with the project as it is. The tests therefore look at HasFatalFailure() after
        // MakeProject.
        MakeFrame("survey3d", [usFeet](Domain::KorvatelProject& project) {
            if (usFeet)
                MoveToUsFeet(project);
        });
        ASSERT_NE(model->geodetics, nullptr) << model->GetErrorText();
    }

    // The project's survey CRS becomes a US survey foot grid, its geodetic set-up
    // imported from the reference store.
    static void MoveToUsFeet(Domain::KorvatelProject& project)
    {
        project.geodetic.selected_crs_code = CaliforniaZone3Feet;
        std::vector<std::string> log;
        std::string error;
        // The import fills project.geodetic from the code set above, so the code has to be in
        // place before the call.
        ASSERT_TRUE(Domain::ImportProjectCRSs(project.GetGeodeticFilePath(), App::DefaultDatabasesFolder(),
                                              project.geodetic, Domain::SurveyArea{}, log, error))
            << error;
    }

    std::string UnitShown(const char* box) const
    {
        const auto* unit = frame->findChild<QLabel*>(QString(box) + "Unit");
        return unit == nullptr ? "<none>" : unit->text().toStdString();
    }
};

TEST_F(SetupPageUnitsTest, EveryNumberBoxShowsTheUnitOfItsValueInTheProjectsGridUnit)
{
    // Both grids go through the same table. MakeProject builds a new model and frame each time, so
    // nothing of the metre round is left in the foot round.
    for (const auto& [usFeet, gridUnit] : {std::pair{false, "m"}, std::pair{true, "ft(US)"}}) {
        MakeProject(usFeet);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Gui::GridUnitText(*model), gridUnit);
        // Collects the names of the labels that are accounted for, to be held against every label
        // of the frame at the end of the round.
        std::set<std::string> withUnits;
        for (const UnitRow& row : UnitRows) {
            // A row with Unit::None needs this check most: a box that was renamed or removed has
            // no unit label either, so the row would still pass.
            ASSERT_NE(frame->findChild<QLineEdit*>(row.box), nullptr) << row.box;
            // Only lengths follow the grid: an angle reads "deg" in both rounds, while a length
            // reads "m" and then "ft(US)".
            const std::string expected = row.unit == Unit::None ? "<none>" : Gui::UnitText(row.unit, gridUnit);
            EXPECT_EQ(UnitShown(row.box), expected) << row.box << " in " << gridUnit;
            if (row.unit == Unit::None)
                continue;
            withUnits.insert(std::string(row.box) + "Unit");
            // A unit shows and hides with its box (the 3D example's automatic
            // separation hides that box).
            EXPECT_EQ(frame->findChild<QLabel*>(QString(row.box) + "Unit")->isHidden(),
                      frame->findChild<QLineEdit*>(row.box)->isHidden())
                << row.box;
        }
        // These two labels carry a whole sentence and belong to no single box, so they have no row
        // in the table. They are added to the set by hand, or the search below would report them.
        for (const char* note : {"VesselSourcesUnit", "VesselStreamersUnit"}) {
            const auto* label = frame->findChild<QLabel*>(note);
            ASSERT_NE(label, nullptr) << note;
            EXPECT_EQ(label->text(), QString(OffsetsNote).arg(gridUnit)) << note;
            withUnits.insert(note);
        }
        // No unit stands beside a box the table does not know.
        for (const QLabel* label : frame->findChildren<QLabel*>()) {
            // Found by the ending of the object name alone. A row with Unit::None is not in the
            // set, so a label such as "VesselIdUnit" would be reported here as well.
            if (label->objectName().endsWith("Unit")) {
                EXPECT_TRUE(withUnits.count(label->objectName().toStdString())) << label->objectName().toStdString();
            }
        }
    }
}

TEST_F(SetupPageUnitsTest, TheUnitsFollowAGeodeticSetUpBuiltAnewAfterAChange)
{
    MakeProject(false);
    if (HasFatalFailure())
        return;
    // Starting from metres makes sure that the feet expected below come from the change.
    ASSERT_EQ(UnitShown("ShotPointInterval"), "m");
    // What the main window does with a CRS saved on the Geodetic page.
    Domain::KorvatelProject project = model->project;
    // The import works on a copy, so the model is not touched if it fails.
    MoveToUsFeet(project);
    if (HasFatalFailure())
        return;
    // The order counts from here on: the new set-up goes into the model, OpenGeodeticDB opens it,
    // and only then does the notice let the frame bring its labels up to date.
    model->project.geodetic = project.geodetic;
    model->OpenGeodeticDB();
    frame->NotifyChanged(Gui::ProjectChangeKind::Preplot);
    // Lengths on two different pages must change, while the bearing keeps its degrees.
    EXPECT_EQ(UnitShown("ShotPointInterval"), "ft(US)");
    EXPECT_EQ(UnitShown("GeometrySailLineSep"), "ft(US)");
    EXPECT_EQ(UnitShown("SurveyOffsetBearing"), "deg");
}

TEST_F(SetupPageUnitsTest, AnOriginInGeographicCoordinatesIsInDegrees)
{
    MakeProject(true);
    if (HasFatalFailure())
        return;
    auto* source = frame->findChild<QComboBox*>("BinGridDefinitionSourceMode");
    auto* coords = frame->findChild<QComboBox*>("BinGridOriginCoordsType");
    // The source goes to Manual first because the type of coordinates is offered for a manual
    // origin only.
    Choose(source, "Manual");
    Choose(coords, "Geographic Coords");
    // The same two boxes hold a latitude and a longitude now, so the grid unit no longer fits
    // them.
    EXPECT_EQ(UnitShown("BinGridOriginEasting"), "deg");
    EXPECT_EQ(UnitShown("BinGridOriginNorthing"), "deg");
    Choose(coords, "Grid Coords");
    // A foot project is used so that going back has to bring the project's own unit, where a fixed
    // "m" would fail.
    EXPECT_EQ(UnitShown("BinGridOriginEasting"), "ft(US)");
}

TEST_F(SetupPageUnitsTest, EveryPageCaptionStandsWholeInTheListBesideThePages)
{
    MakeProject(false);
    if (HasFatalFailure())
        return;
    // Smaller than the 1000 by 700 of the fixture, which leaves less room for the list. The resize
    // comes before ShowPage, which shows the window and lets the layouts finish, so the rectangles
    // read below are the final ones.
    host.resize(884, 573);
    ShowPage(Gui::SetupPage::General);
    QTabBar* bar = frame->PageControl->tabBar();
    const QRect list = bar->rect();
    int shown = 0;
    for (int index = 0; index < bar->count(); ++index) {
        // A page hidden for this survey type has no caption on screen to measure.
        if (!bar->isTabVisible(index))
            continue;
        ++shown;
        const QRect tab = bar->tabRect(index);
        EXPECT_TRUE(list.contains(tab)) << bar->tabText(index).toStdString();
        // A tab narrower than its text would have to cut the caption short, even with its
        // rectangle inside the list.
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(index)))
            << bar->tabText(index).toStdString();
    }
    // The count also keeps the loop from passing with no visible tab at all.
    EXPECT_EQ(shown, 13) << "every page of a 3D project but OBN";
    // The opposite limit to the width check above: captions must not be made to fit by letting the
    // list grow.
    EXPECT_LT(bar->width(), 200) << "the list leaves the pages their width";
}

}  // namespace
