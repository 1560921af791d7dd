#pragma once
// The store legend (three small store images with their hints) and the choice
// among the reference, user and working stores as a group of radio buttons.

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QObject;
class QWidget;

namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

class DBImageMediator {
public:
    // Places the images in the panel at 0, 30 and 60 pixels.
    explicit DBImageMediator(QWidget* panel);
    ~DBImageMediator();
    DBImageMediator(const DBImageMediator&) = delete;
    DBImageMediator& operator=(const DBImageMediator&) = delete;

    QLabel* GetImage(int index) const { return images.at(static_cast<std::size_t>(index)); }

    // From now on each image stands centred over the radio button of its store
    // (ids 0, 1 and 2) in the first of the groups whose buttons show, following
    // them as they move; the images hide while no group shows. The panel should
    // span the width the buttons may take.
    void StandOver(std::vector<QButtonGroup*> columns);
    // Places the images as StandOver keeps them (the buttons' moves call it).
    void Place();

private:
    QWidget* panel;
    std::array<QLabel*, 3> images{};
    std::vector<QPointer<QButtonGroup>> columns;
    std::unique_ptr<QObject> follower;  // watches the panel and the buttons
};

// Button ids 0, 1 and 2 of the group stand for the reference, user and working
// store; a button is enabled exactly when its store is given.
class DBSelectionMediator {
public:
    DBSelectionMediator(QButtonGroup* group, Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                        Domain::EPSG::EPSG_DB* workingStore);

    // Null when nothing is selected.
    Domain::EPSG::EPSG_DB* GetSelectedStore() const;
    // Kind 0 reference, 1 user, 2 working; without a given store of the kind the selection stays.
    void SelectStoreKind(int kind);

private:
    void Select(int id);

    QButtonGroup* group;
    std::array<Domain::EPSG::EPSG_DB*, 3> stores;
};

}  // namespace Gui
