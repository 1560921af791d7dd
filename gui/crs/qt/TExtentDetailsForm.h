#pragma once
// The detail form of where EPSG records may be used: an extent in a store of
// the current data model, an area of use in one of the older model (chosen by
// the store, whatever kind was asked for). It shows the description, the ISO
// codes and the bounds, and draws the bounding box in red on a world map. A
// viewer: it stores nothing and closing never asks.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QLabel;
class QLineEdit;
class QSplitter;

namespace Domain::EPSG {
class Area;
class Extent;
}

namespace Gui {

class TExtentDetailsForm : public DBForm {
public:
    static constexpr int DescriptionLength = 80;
    static constexpr int BoundLength = 40;

    struct Controls {
        QWidget* mainPanel = nullptr;
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QLabel* descriptionLabel = nullptr;
        QLineEdit* description = nullptr;
        QLineEdit* isoA2 = nullptr;
        QLineEdit* isoA3 = nullptr;
        QLineEdit* isoN = nullptr;
        // The captions over isoA2, isoA3 and isoN, each the buddy of its field.
        std::vector<QLabel*> isoLabels;
        QLineEdit* boundN = nullptr;
        QLineEdit* boundW = nullptr;
        QLineEdit* boundE = nullptr;
        QLineEdit* boundS = nullptr;
        QSplitter* splitter1 = nullptr;
        QLabel* map = nullptr;
        DetailButtons buttons;
    };

    TExtentDetailsForm(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);

    void LoadEntity(std::int32_t code) override;
    void ShowEntity() override;

    const Controls& GetControls() const { return ui; }
    // The map as last drawn: a fresh copy of the world map with the box in red.
    const QImage& GetMapImage() const { return mapImage; }

    // The world map, drawn once a run for each databases folder: sea, the land of
    // the shoreline file in its Maps folder (or a line saying there is none) and a
    // 30° graticule.
    static const QImage& WorldMap(const std::string& databasesFolder);
    // The drawing itself, each time it is called.
    static QImage DrawWorldMap(const std::string& databasesFolder);

private:
    void BuildControls();
    void DrawExtent();
    void ShowMap();

    Domain::EPSG::Area* area = nullptr;      // the store's; older model
    Domain::EPSG::Extent* extent = nullptr;  // the store's; current model
    Controls ui;
    QImage mapImage;
};

}  // namespace Gui
