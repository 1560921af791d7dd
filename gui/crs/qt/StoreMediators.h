#pragma once
// The store legend (three small store images with their hints) and the choice
// among the reference, user and working stores as a group of radio buttons.

#include <array>

class QButtonGroup;
class QLabel;
class QWidget;

namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

class DBImageMediator {
public:
    // Places the images in the panel at 0, 30 and 60 pixels.
    explicit DBImageMediator(QWidget* panel);

    QLabel* GetImage(int index) const { return images.at(static_cast<std::size_t>(index)); }

private:
    std::array<QLabel*, 3> images{};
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
