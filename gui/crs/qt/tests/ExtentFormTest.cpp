// The extent detail form on the reference store, on a user store holding
// imports from it and on an older-model store.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "gui/crs/ExtentMap.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TExtentDetailsForm.h"
#include "gui/crs/qt/tests/DetailFormTestSupport.h"
#include "gui/crs/tests/OlderModelStore.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace Domain::EPSG;
using namespace DetailFormTest;
using Gui::TExtentDetailsForm;

// Opens the extent form on a reference store, a user store and an older-model store, and checks
// its title, its fields, which of them can be edited and the pixels of its map. Forms are made
// with new or through the factory, then found again with OpenForms or watched through a QPointer
// that turns null on deletion. The rectangle tests alter the Extent object held by the DAO and
// call ShowEntity to redraw, so they write nothing to the database. The map test calls the static
// DrawWorldMap on temporary folders and compares whole images or single pixels, with no form or
// store involved.
constexpr std::int32_t World = 1262;

// The match is exact, so a pixel blended with its neighbours does not count as red. Coordinates
// passed in must hit the drawn line itself.
bool Red(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::red);
}

// Tests here work through `reference`. An Extent they change is the object the DAO hands out,
// which the form reads again on ShowEntity.
class ExtentFormReferenceStore : public ReferenceStoreTest {};

// The fields show the stored bounds of 90 and -90, while the map draws the same extent with its
// edges at 80°. Text and picture are therefore checked against different latitudes.
TEST_F(ExtentFormReferenceStore, TheWorldIsOneRectangleFromEightyNorthToEightySouthAndEveryFieldIsReadOnly)
{
    ASSERT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::Area, nullptr, World, 10, 10, reference.get()))
        << "the kind asked for plays no part";
    auto forms = OpenForms<TExtentDetailsForm>();
    ASSERT_EQ(forms.size(), 1u);
    TExtentDetailsForm* form = forms[0];
    const auto& ui = form->GetControls();
    EXPECT_EQ(form->windowTitle().toStdString(), "Extent: World");
    EXPECT_EQ(ui.descriptionLabel->text().toStdString(), "Description:");
    EXPECT_EQ(ui.boundN->text().toStdString(), "90");
    EXPECT_EQ(ui.boundS->text().toStdString(), "-90");
    EXPECT_EQ(ui.boundW->text().toStdString(), "-180");
    EXPECT_EQ(ui.boundE->text().toStdString(), "180");
    for (QLineEdit* edit : {ui.description, ui.isoA2, ui.isoA3, ui.isoN, ui.boundN, ui.boundW, ui.boundE, ui.boundS})
        EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(form->GetIDFrame()->GetName()->isReadOnly());

    // The rows used below are symmetric: 12 and 507 each lie 247.5 rows from the equator at 259.5.
    const QImage& map = form->GetMapImage();
    ASSERT_EQ(map.size(), QSize(Gui::ExtentMapWidth, Gui::ExtentMapHeight));
    EXPECT_TRUE(Red(map, 0, 12));
    EXPECT_TRUE(Red(map, 320, 12)) << "the top edge at 80° north";
    EXPECT_TRUE(Red(map, 320, 507)) << "the bottom edge at 80° south";
    // Row 11 is just above the top edge and row 100 is well inside the rectangle. Neither is red,
    // so the rectangle is a thin outline without a fill.
    EXPECT_FALSE(Red(map, 320, 11));
    EXPECT_FALSE(Red(map, 320, 100));

    // A second drawing starts from a clean map.
    reference->GetExtentDAO()->Get(World)->bbox_west_bound_lon = 0.0;
    // West 0° falls on column (0 + 180) / 360 * 640 = 320, so the left edge moves there from
    // column 0. Row 100 lies between the top and bottom edges, where only a vertical side can be
    // red.
    form->ShowEntity();
    EXPECT_FALSE(Red(form->GetMapImage(), 0, 100)) << "no old rectangle stays";
    EXPECT_TRUE(Red(form->GetMapImage(), 320, 100));
    EXPECT_TRUE(prompter.messages.empty());
}

// West (170) is greater than east (-170), which marks an extent that crosses 180°. It must be
// drawn as one piece from 170° to the right border and another from the left border to -170°.
TEST_F(ExtentFormReferenceStore, AnExtentAcrossTheAntimeridianIsTwoRectangles)
{
    auto* form = new TExtentDetailsForm(nullptr, reference.get(), 10, 10, World);
    ASSERT_TRUE(form->HasEntity());
    Extent* extent = reference->GetExtentDAO()->Get(World);
    extent->bbox_north_bound_lat = 10.0;
    extent->bbox_south_bound_lat = 0.0;
    extent->bbox_west_bound_lon = 170.0;
    extent->bbox_east_bound_lon = -170.0;
    form->ShowEntity();
    const QImage& map = form->GetMapImage();
    // On 640 columns, -170° gives 10 / 360 * 640 = 17.8 and 170° gives 350 / 360 * 640 = 622.2,
    // hence columns 17 and 622. Row 250 lies between 10° north (about row 242) and the equator, so
    // these four pixels sit on the vertical sides of the two pieces.
    EXPECT_TRUE(Red(map, 0, 250));
    EXPECT_TRUE(Red(map, 17, 250));
    EXPECT_TRUE(Red(map, 622, 250));
    EXPECT_TRUE(Red(map, 639, 250));
    // A single rectangle from column 17 to 622 would have its top edge here, in the middle of the
    // map.
    EXPECT_FALSE(Red(map, 320, 242));
}

// Tests here work through `store`, where the form leaves the name open to editing.
class ExtentFormTest : public ImportedStoreTest {};

TEST_F(ExtentFormTest, EditingTheNameAndClosingStoresNothingAndAsksNothing)
{
    const std::int32_t code = Count("select min(extent_code) from epsg_extent");
    ASSERT_GT(code, 0);
    const std::string name = store->GetExtentDAO()->Get(code)->extent_name;
    // The QPointer is needed because the form is deleted while the test still holds it; a plain
    // pointer would dangle.
    QPointer<TExtentDetailsForm> form = new TExtentDetailsForm(nullptr, store.get(), 10, 10, code);
    ASSERT_TRUE(form->HasEntity());
    ASSERT_FALSE(form->GetIDFrame()->GetName()->isReadOnly());
    form->GetIDFrame()->GetName()->setText("Somewhere else");
    form->close();
    EXPECT_TRUE(prompter.messages.empty());
    // Closing only releases the form. Its deletion has to be carried out here before the QPointer
    // can be null.
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
    // The count looks at the table and the next check at the DAO's object, so an edit that leaked
    // into either one would show.
    EXPECT_EQ(Count("select count(*) from epsg_extent where extent_name = 'Somewhere else'"), 0);
    EXPECT_EQ(store->GetExtentDAO()->Get(code)->extent_name, name);
}

TEST_F(ExtentFormTest, WithASingleRecordNextClosesTheForm)
{
    const std::int32_t code = Count("select min(extent_code) from epsg_extent");
    // The delete goes straight to the connection, past the DAO. Clearing the cache afterwards
    // keeps the DAO from serving records that no longer have a row.
    store->GetConnection()->Execute("delete from epsg_extent where extent_code <> " + std::to_string(code));
    store->GetExtentDAO()->ClearCache();
    QPointer<TExtentDetailsForm> form = new TExtentDetailsForm(nullptr, store.get(), 10, 10, code);
    ASSERT_TRUE(form->HasEntity());
    // The button is enabled even though no other record exists; it is the click that finds nothing
    // further and closes the form.
    EXPECT_TRUE(form->GetControls().buttons.nextBtn->isEnabled());
    form->GetControls().buttons.nextBtn->click();
    DeleteReleasedForms();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(OpenForms<TExtentDetailsForm>().empty());
}

// This test has no fixture, so it sets up the application, the prompter and the form registration
// itself, before the factory is asked for a form.
TEST(ExtentFormOlderModel, TheSameKindOpensAnAreaOfUse)
{
    QtTestSupport::Application();
    OlderModelStore::Fixture older;
    ASSERT_FALSE(older.Store()->HasError()) << older.Store()->GetErrorText();
    Gui::FakePrompterScope prompter;
    Gui::RegisterDetailForms();
    ASSERT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::Extent, nullptr, 33001, 10, 10, older.Store()));
    auto forms = OpenForms<TExtentDetailsForm>();
    ASSERT_EQ(forms.size(), 1u);
    const auto& ui = forms[0]->GetControls();
    EXPECT_EQ(forms[0]->windowTitle().toStdString(), "Area: North Sea block");
    EXPECT_EQ(ui.descriptionLabel->text().toStdString(), "Area Of Use:");
    EXPECT_EQ(ui.description->text().toStdString(), "North Sea - block A.");
    EXPECT_EQ(ui.boundS->text().toStdString(), "51.5");
    EXPECT_EQ(ui.boundN->text().toStdString(), "61");
    EXPECT_EQ(ui.boundW->text().toStdString(), "-4");
    EXPECT_EQ(ui.boundE->text().toStdString(), "9.5");
    // The form was opened on the store of `older`, a local that ends with this test, so the form
    // has to go first.
    CloseAllForms();
}

// A Maps folder with one GSHHS polygon, a land square from 0 to 20° east and 0 to 20° north.
void WriteCoastline(const std::filesystem::path& folder)
{
    // ASSERT_TRUE below needs a function that returns void, and on failure it leaves only this
    // helper, not the calling test.
    std::filesystem::create_directories(folder / "Maps");
    App::Shapefiles::ShapeFileWriter writer((folder / "Maps" / "GSHHS_i_L1.shp").string(), 3, 0);
    App::Shapefiles::shPolygon_struct polygon;
    // One ring, starting at point 0. Its points run clockwise, as a shapefile expects of an outer
    // ring, and the first is repeated at the end to close it.
    polygon.parts = {0};
    for (const auto& [lon, lat] : {std::pair{0.0, 0.0}, {0.0, 20.0}, {20.0, 20.0}, {20.0, 0.0}, {0.0, 0.0}})
        polygon.points.push_back({lon, lat, 0, 0});
    writer.WritePolygon(0, polygon);
    ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the map is drawn.
    std::ofstream(folder / "Maps" / "GSHHS_i_L1.prj")
        << "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
           "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

// Pixels of the text line along the map's foot: darker than sea, land and graticule.
int TextPixels(const QImage& map)
{
    // Each comparison adds 0 or 1. The scan covers the 30 rows from height - 40 to height - 11, so
    // text moved outside that band would count as none.
    int dark = 0;
    for (int y = Gui::ExtentMapHeight - 40; y < Gui::ExtentMapHeight - 10; ++y)
        for (int x = 0; x < Gui::ExtentMapWidth; ++x)
            dark += map.pixelColor(x, y).lightness() < 110;
    return dark;
}

// Three folders are drawn: an empty one as the baseline, one with land, and one with unreadable
// files. The last must look like the baseline where land would be, yet differ from it in its text.
TEST(ExtentFormMap, TheLandOfTheMapsFolderIsDrawnAndWithoutItTheMapSaysWhy)
{
    QtTestSupport::Application();
    StoreTest::TempFolder none;
    const QImage plain = TExtentDetailsForm::DrawWorldMap(none.Path());
    ASSERT_EQ(plain.size(), QSize(Gui::ExtentMapWidth, Gui::ExtentMapHeight));
    EXPECT_GT(TextPixels(plain), 50) << "\"No coastline data: run scripts/setup\"";

    StoreTest::TempFolder withLand;
    WriteCoastline(withLand.Path());
    const QImage land = TExtentDetailsForm::DrawWorldMap(withLand.Path());
    // 10° east, 10° north lies about 18 pixels right of and 18 above the centre.
    EXPECT_NE(land.pixelColor(338, 241), plain.pixelColor(338, 241)) << "the land is drawn";
    // Column 300 is west of 0° and row 300 is south of the equator, so this pixel is outside the
    // land square.
    EXPECT_EQ(land.pixelColor(300, 300), plain.pixelColor(300, 300)) << "the sea stays";
    // With land drawn there is no message, so the band at the foot holds no dark pixel at all.
    EXPECT_EQ(TextPixels(land), 0);

    StoreTest::TempFolder corrupt;
    std::filesystem::create_directories(std::filesystem::path(corrupt.Path()) / "Maps");
    for (const char* name : {"GSHHS_i_L1.shp", "GSHHS_i_L1.shx", "GSHHS_i_L1.dbf"})
        std::ofstream(std::filesystem::path(corrupt.Path()) / "Maps" / name) << "not a shapefile";
    const QImage unread = TExtentDetailsForm::DrawWorldMap(corrupt.Path());
    EXPECT_EQ(unread.pixelColor(338, 241), plain.pixelColor(338, 241)) << "no land";
    EXPECT_GT(TextPixels(unread), 50) << "the file that cannot be read is named";
    // Both images lack land and carry text, so a difference shows that the message for unreadable
    // files is not the one for missing files.
    EXPECT_NE(unread, plain);
}

}  // namespace

namespace {

TEST_F(ExtentFormReferenceStore, EachISOCodeStandsUnderItsCaption)
{
    ASSERT_TRUE(Gui::DBFormFactory::ShowFormAt(EntityType::Extent, nullptr, 1296, 10, 10, reference.get()));
    auto forms = OpenForms<TExtentDetailsForm>();
    ASSERT_EQ(forms.size(), 1u);
    TExtentDetailsForm* form = forms[0];
    // isVisible is true only when the parents are shown as well, and the positions below mean
    // something only after the layout has run.
    form->show();
    const auto& ui = form->GetControls();
    const std::pair<QLineEdit*, std::string> fields[] = {
        {ui.isoA2, "ISO a2 code"}, {ui.isoA3, "ISO a3 code"}, {ui.isoN, "ISO n code"}};
    ASSERT_EQ(ui.isoLabels.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        const auto& [field, caption] = fields[index];
        SCOPED_TRACE(caption);
        const QLabel* label = ui.isoLabels[index];
        EXPECT_EQ(label->text().toStdString(), caption);
        EXPECT_EQ(label->buddy(), field);
        EXPECT_TRUE(label->isVisible());
        // Both rectangles are mapped to the form's coordinates, so they can be compared even if
        // label and field have different parents.
        const QRect captionRect(label->mapTo(form, QPoint()), label->size());
        const QRect fieldRect(field->mapTo(form, QPoint()), field->size());
        // QRect::bottom() is the last row inside the rectangle, so the caption may share at most
        // one row with the field. The next two checks want its left edge within the field's width.
        EXPECT_LE(captionRect.bottom(), fieldRect.top());
        EXPECT_GE(captionRect.left(), fieldRect.left());
        EXPECT_LE(captionRect.left(), fieldRect.right());
    }
}

}  // namespace
