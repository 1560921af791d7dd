#pragma once
// The image lists of the EPSG forms, made once for the program run. Every index
// has one meaning throughout the program.

#include <QIcon>
#include <QSize>

#include <vector>

class QAbstractButton;

namespace Gui {

enum EPSGImageList {
    ButtonsImageList_24 = 0,
    DBImageList_96,
    DBImageList_48,
    DBImageList_16,
    EntityImageList_16,
    IntegrityStatusImageList_16,
};

// ButtonsImageList_24
constexpr int SelectEntityButtonImage = 0;
constexpr int ClearFilterButtonImage = 1;
// DBImageList_96, _48 and _16
constexpr int ReferenceStoreImage = 0;
constexpr int UserStoreImage = 1;
constexpr int WorkingStoreImage = 2;
constexpr int CopyArrowImage = 3;  // DBImageList_96 only
// EntityImageList_16: DeprecatedImage; IntegrityStatusImageList_16: the Integrity*Image
// constants of ListControlMediator.h.

class EPSGImages {
public:
    EPSGImages();

    // Empty for an index the list does not have.
    QIcon Icon(EPSGImageList list, int index) const;
    int Count(EPSGImageList list) const;
    QSize Size(EPSGImageList list) const;

private:
    std::vector<std::vector<QIcon>> lists;
};

// The images; the first call makes them, later calls answer the same set.
const EPSGImages& ActivateImages();

// The button shows the image of ButtonsImageList_24, centred.
void SetButtonImage(QAbstractButton* button, int index);

}  // namespace Gui
