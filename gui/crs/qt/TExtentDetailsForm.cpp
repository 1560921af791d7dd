/*
 * Shows one extent or area of use record with its bounds, and draws the bounding box on a world
 * map. The constructor builds the controls, loads the record from the store and, if there is one,
 * adds the frames and shows it. Showing fills the read-only fields, and the drawing then reads the
 * bounds back from those fields, so they must be filled first. The world map is painted once per
 * databases folder and kept; each drawing paints its box on a copy, which is scaled again from
 * full size whenever the map label is resized.
 */
#include "gui/crs/qt/TExtentDetailsForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "gui/crs/ExtentMap.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/TypingLimits.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

constexpr int EditPanelWidth = 500;
// Fills the map and also the band behind the missing-coastline text, so that the band looks like
// open sea.
constexpr QRgb SeaColour = qRgb(170, 211, 223);
// Pi / 180: the projection is called with radians, while the graticule loops count in degrees.
constexpr double RadiansPerDegree = 0.017453292519943295;

QLineEdit* MakeReadOnlyEdit(QWidget* parent, int limit)
{
    auto* edit = new QLineEdit(parent);
    LimitTyping(edit, limit);
    edit->setReadOnly(true);
    return edit;
}

// Takes the bound from the field and not from the record, so the box drawn matches the numbers on
// show.
double BoundOf(const QLineEdit* edit)
{
    return CheckNumberText(edit->text().toStdString()).value;  // a text that is no number reads 0
}

// A projected point in the picture's pixels (metres per pixel as the box uses).
QPointF MapPixel(double x, double y)
{
    // One scale serves both axes. The projected origin falls in the middle of the picture, and y
    // is subtracted because pixel rows grow downwards: a point 10 * metresPerPixel north of the
    // origin lies 10 rows above the middle.
    const double metresPerPixel = ExtentMapSpan / ExtentMapWidth;
    return {ExtentMapWidth / 2 + x / metresPerPixel, ExtentMapHeight / 2 - y / metresPerPixel};
}

// The land of the GSHHS shoreline file of <databases folder>/Maps, filled; without one,
// the line the map shows instead (no file, or the file that cannot be read).
std::string DrawLand(QPainter& painter, const Projection& mercator, const std::string& databasesFolder)
{
    const std::string file = WorldMapShorelineFile(databasesFolder);
    // Both early returns come before the painter is touched, and their text is what the caller
    // writes on the map. An empty string means that the land was drawn.
    if (file.empty())
        return NoCoastlineDataText;
    std::vector<PixelRing> rings;
    std::string error;
    if (!WorldMapLand(file, mercator, ExtentMapWidth, ExtentMapHeight, rings, error))
        return error;
    painter.setPen(QPen(QColor(110, 130, 90), 0.5));
    painter.setBrush(QColor(222, 214, 180));
    QPolygonF polygon;
    for (const PixelRing& ring : rings) {
        polygon.clear();
        for (const auto& [x, y] : ring)
            polygon << QPointF(x, y);
        painter.drawPolygon(polygon);
    }
    // The painter belongs to the caller, so the land's fill must not stay set for what is painted
    // next. The pen does stay changed; DrawWorldMap sets its own straight afterwards.
    painter.setBrush(Qt::NoBrush);
    return {};
}

}  // namespace

QImage TExtentDetailsForm::DrawWorldMap(const std::string& databasesFolder)
{
    QImage image(ExtentMapWidth, ExtentMapHeight, QImage::Format_RGB32);
    image.fill(SeaColour);
    // Without a projection neither land nor graticule can be placed, so the picture stays plain
    // sea.
    const std::unique_ptr<Projection> mercator = MakeWorldMercator();
    if (!mercator)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The land goes first so that the graticule lies over it. The returned text is kept until the
    // lines are done.
    const std::string missing = DrawLand(painter, *mercator, databasesFolder);
    painter.setPen(QPen(QColor(120, 150, 170), 1));
    // Mercator northings grow without bound towards the poles, so the meridians stop at this
    // latitude, north and south.
    const double limit = ExtentMapLatitudeLimit * RadiansPerDegree;
    double x = 0.0, top = 0.0, bottom = 0.0, y = 0.0;
    // Meridians every 30 degrees with both edges included: -180, -150 and so on to 180, 13 lines.
    // A line is skipped if either of its ends cannot be projected.
    for (int longitude = -180; longitude <= 180; longitude += 30) {
        if (mercator->GeogToGridMetres(limit, longitude * RadiansPerDegree, x, top) &&
            mercator->GeogToGridMetres(-limit, longitude * RadiansPerDegree, x, bottom))
            painter.drawLine(MapPixel(x, top), MapPixel(x, bottom));
    }
    // Parallels at -60, -30, 0, 30 and 60. Both calls write y; on a Mercator map a parallel has
    // the same northing at either end, so one value serves the whole line.
    for (int latitude = -60; latitude <= 60; latitude += 30) {
        double west = 0.0, east = 0.0;
        if (mercator->GeogToGridMetres(latitude * RadiansPerDegree, -180.0 * RadiansPerDegree, west, y) &&
            mercator->GeogToGridMetres(latitude * RadiansPerDegree, 180.0 * RadiansPerDegree, east, y))
            painter.drawLine(MapPixel(west, y), MapPixel(east, y));
    }
    if (!missing.empty()) {
        // Over the graticule, on a band of sea, so that no line runs through the words.
        const QString text = QString::fromStdString(missing);
        // The text's own rectangle, widened by 6 pixels at each side and 3 above and below, then
        // centred 30 pixels above the bottom edge.
        QRect band = painter.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
        band.moveCenter(QPoint(ExtentMapWidth / 2, ExtentMapHeight - 30));
        painter.fillRect(band, SeaColour);
        painter.setPen(QColor(40, 60, 80));
        painter.drawText(band, Qt::AlignCenter, text);
    }
    return image;
}

const QImage& TExtentDetailsForm::WorldMap(const std::string& databasesFolder)
{
    // One picture a databases folder: a store of another folder gets the land of its own.
    static std::map<std::string, QImage> maps;
    // A picture is kept for the rest of the run, even one drawn without land, so a shoreline file
    // added later does not show until the next start. References handed out earlier stay valid,
    // since inserting into a std::map does not move its other elements.
    auto drawn = maps.find(databasesFolder);
    if (drawn == maps.end())
        drawn = maps.emplace(databasesFolder, DrawWorldMap(databasesFolder)).first;
    return drawn->second;
}

TExtentDetailsForm::TExtentDetailsForm(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Extent Details");
    BuildControls();
    // SetPosition takes top before left, the reverse of this constructor's parameters.
    SetPosition(top, left);
    SetEmbedPanel(ui.mainPanel);
    ConnectBrowseButtons(this, ui.buttons);

    // Sets at most one of extent and area. With a null store or an unknown code both stay null,
    // and the return below leaves the form with empty fields and keeps the store from being
    // dereferenced.
    LoadEntity(code);
    Entity* record = extent ? static_cast<Entity*>(extent) : static_cast<Entity*>(area);
    if (!record)
        return;
    // The frames are made for a particular record, so they can only follow the load, and they must
    // exist before ShowEntity passes the record to them.
    SetFrames(new TEntityIDFrame(ui.entityIdPanel, IsEditable(), record, store),
              new TEntityMetaFrame(ui.entityMetaPanel, IsEditable(), record));
    // The browse buttons follow the table that the record came from, extents or areas.
    if (extent)
        EnableBrowseButtons(store->GetExtentDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    else
        EnableBrowseButtons(store->GetAreaDAO(), GetCode(), ui.buttons.previousBtn, ui.buttons.nextBtn);
    ShowEntity();
}

void TExtentDetailsForm::BuildControls()
{
    ui.mainPanel = new QWidget(this);
    ui.splitter1 = new QSplitter(Qt::Horizontal, ui.mainPanel);
    ui.editPanel = new QWidget(ui.splitter1);
    ui.editPanel->setMinimumWidth(EditPanelWidth);
    ui.entityIdPanel = new QWidget(ui.editPanel);
    ui.entityMetaPanel = new QWidget(ui.editPanel);

    auto* details = new QWidget(ui.editPanel);
    auto* detailsGrid = new QGridLayout(details);
    ui.descriptionLabel = new QLabel("Description:", details);
    ui.description = MakeReadOnlyEdit(details, DescriptionLength);
    detailsGrid->addWidget(ui.descriptionLabel, 0, 0);
    detailsGrid->addWidget(ui.description, 0, 1, 1, 3);
    ui.isoA2 = MakeReadOnlyEdit(details, DescriptionLength);
    ui.isoA3 = MakeReadOnlyEdit(details, DescriptionLength);
    ui.isoN = MakeReadOnlyEdit(details, DescriptionLength);
    // Each code under its field's caption, "ISO:" before the three.
    detailsGrid->addWidget(new QLabel("ISO:", details), 2, 0);
    const std::pair<QLineEdit*, const char*> codes[] = {
        {ui.isoA2, "ISO a2 code"}, {ui.isoA3, "ISO a3 code"}, {ui.isoN, "ISO n code"}};
    // Column 0 holds "ISO:", so the three codes take columns 1 to 3, caption in row 1 and field in
    // row 2. The description above spans the same three columns.
    int column = 1;
    for (const auto& [edit, caption] : codes) {
        auto* label = new QLabel(caption, details);
        label->setBuddy(edit);
        ui.isoLabels.push_back(label);
        detailsGrid->addWidget(label, 1, column, Qt::AlignBottom);
        detailsGrid->addWidget(edit, 2, column++);
    }

    auto* bounds = new QWidget(ui.editPanel);
    auto* boundsLayout = new QVBoxLayout(bounds);
    boundsLayout->addWidget(new QLabel("Bounds (WGS 84):", bounds));
    auto* group = new QGroupBox(bounds);
    auto* boundsGrid = new QGridLayout(group);
    // The edit is taken by reference to its pointer, so each call also fills in the matching
    // member of ui.
    const auto addBound = [&](QLineEdit*& edit, const char* label, int row, int column) {
        edit = MakeReadOnlyEdit(group, BoundLength);
        edit->setAlignment(Qt::AlignCenter);
        auto* cell = new QWidget(group);
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(new QLabel(label, cell));
        cellLayout->addWidget(edit);
        boundsGrid->addWidget(cell, row, column);
    };
    // Placed like a compass on a 3 by 3 grid: north above, west and east at the sides, south
    // below, with the middle cell empty.
    addBound(ui.boundN, "N:", 0, 1);
    addBound(ui.boundW, "W:", 1, 0);
    addBound(ui.boundE, "E:", 1, 2);
    addBound(ui.boundS, "S:", 2, 1);
    boundsLayout->addWidget(group);

    auto* editLayout = new QVBoxLayout(ui.editPanel);
    editLayout->addWidget(ui.entityIdPanel);
    editLayout->addWidget(details);
    editLayout->addWidget(bounds);
    editLayout->addWidget(ui.entityMetaPanel);
    editLayout->addStretch(1);

    auto* mapPanel = new QWidget(ui.splitter1);
    auto* mapLayout = new QVBoxLayout(mapPanel);
    mapLayout->setContentsMargins(3, 3, 3, 3);
    ui.map = new QLabel(mapPanel);
    ui.map->setAlignment(Qt::AlignCenter);
    ui.map->setMinimumSize(160, 130);
    // A label's size hint follows its pixmap. Ignoring it lets the splitter decide the size;
    // otherwise each scaled picture would push back on the layout that it was scaled to fit.
    ui.map->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    mapLayout->addWidget(ui.map);
    // Pane 1, the map, takes the extra width when the form grows.
    ui.splitter1->setStretchFactor(1, 1);
    OnResize(ui.map, [this] { ShowMap(); });

    auto* mainLayout = new QVBoxLayout(ui.mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(ui.splitter1);
    QWidget* bar = MakeButtonBar(this, false, ui.buttons);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(ui.mainPanel, 1);
    formLayout->addWidget(bar);
    resize(1000, 560);
}

void TExtentDetailsForm::LoadEntity(std::int32_t code)
{
    EPSG_DB* store = GetStore();
    // Both are cleared first, so a record from an earlier load cannot remain beside the new one;
    // ShowEntity tests extent before area and would show the old one.
    area = nullptr;
    extent = nullptr;
    if (store && store->IsV10Model())
        extent = store->GetExtentDAO()->Get(code);
    else if (store)
        area = store->GetAreaDAO()->Get(code);
    SetEntity(extent ? static_cast<Entity*>(extent) : static_cast<Entity*>(area));
}

void TExtentDetailsForm::ShowEntity()
{
    const auto show = [](QLineEdit* edit, const std::string& text) { SetShownText(edit, QString::fromStdString(text)); };
    const auto showNumber = [](QLineEdit* edit, double value) {
        edit->setText(QString::fromStdString(GeneralNumberText(value)));
    };
    if (extent) {
        setWindowTitle(QString::fromStdString("Extent: " + extent->extent_name));
        ui.descriptionLabel->setText("Description:");
        show(ui.description, extent->extent_description);
        show(ui.isoA2, extent->iso_a2_code);
        show(ui.isoA3, extent->iso_a3_code);
        show(ui.isoN, extent->iso_n_code);
        showNumber(ui.boundN, extent->bbox_north_bound_lat);
        showNumber(ui.boundS, extent->bbox_south_bound_lat);
        showNumber(ui.boundE, extent->bbox_east_bound_lon);
        showNumber(ui.boundW, extent->bbox_west_bound_lon);
        ShowFrames(extent);
    } else if (area) {
        setWindowTitle(QString::fromStdString("Area: " + area->area_name));
        ui.descriptionLabel->setText("Area Of Use:");
        show(ui.description, area->area_of_use);
        show(ui.isoA2, area->iso_a2_code);
        show(ui.isoA3, area->iso_a3_code);
        show(ui.isoN, area->iso_n_code);
        showNumber(ui.boundN, area->area_north_bound_lat);
        showNumber(ui.boundS, area->area_south_bound_lat);
        showNumber(ui.boundE, area->area_east_bound_lon);
        showNumber(ui.boundW, area->area_west_bound_lon);
        ShowFrames(area);
    } else {
        // With no record the fields, the title and the map stay as they were.
        return;
    }
    // Whatever the store, the form edits none of these.
    for (QLineEdit* edit : {ui.description, ui.isoA2, ui.isoA3, ui.isoN, ui.boundN, ui.boundW, ui.boundE, ui.boundS})
        edit->setReadOnly(true);
    // Must come after the bounds are set, because DrawExtent reads them from the fields.
    DrawExtent();
}

void TExtentDetailsForm::DrawExtent()
{
    // Every drawing starts from a clean copy of the map: no earlier box stays.
    mapImage = WorldMap(GetStore() ? GetStore()->GetDatabasesFolder() : std::string()).copy();
    const std::unique_ptr<Projection> mercator = MakeWorldMercator();
    if (mercator) {
        // The bounds go in as north, west, south, east. An empty list of rectangles leaves the map
        // without a box.
        const std::vector<PixelRect> rectangles =
            ExtentRectangles(BoundOf(ui.boundN), BoundOf(ui.boundW), BoundOf(ui.boundS), BoundOf(ui.boundE), *mercator,
                             mapImage.width(), mapImage.height());
        // The painter lives only in this block, so it has finished with mapImage before ShowMap
        // converts it. QPainter's drawRect with a 1-pixel pen covers one pixel more than the
        // rectangle's width and height: for left 10 and right 20 the width passed is 9 and the
        // outline covers columns 10 to 19.
        QPainter painter(&mapImage);
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        // The outline covers the columns left to right - 1 and the rows top to bottom - 1.
        for (const PixelRect& box : rectangles)
            painter.drawRect(QRect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1));
    }
    ShowMap();
}

void TExtentDetailsForm::ShowMap()
{
    // The label can be resized before anything has been drawn, and for a form without a record
    // nothing ever is.
    if (mapImage.isNull())
        return;
    const QSize room = ui.map->contentsRect().size();
    QPixmap picture = QPixmap::fromImage(mapImage);
    // Scaling starts from the full-size image each time, so repeated resizing does not blur it.
    // The proportions are kept: a picture twice as wide as high becomes 400 by 200 in a room of
    // 400 by 400. An empty room is passed over, as scaling to it would give a null pixmap.
    if (room.width() > 0 && room.height() > 0)
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui.map->setPixmap(picture);
}

}  // namespace Gui
