/*
 * Loads the icons of the EPSG forms from the Qt resources and hands them out by list and index.
 * ActivateImages makes the one shared set on first use, and SetButtonImage draws on it.
 */
#include "gui/crs/qt/EPSGImages.h"

#include <QAbstractButton>
#include <QString>

namespace Gui {

namespace {

// The outer order must match EPSGImageList and the inner order the image constants: DBImageList_48
// with UserStoreImage is row 2, entry 1, "user_48".
const std::vector<std::vector<const char*>>& ImageFiles()
{
    static const std::vector<std::vector<const char*>> files = {
        {"select_24", "clear_24"},
        {"reference_96", "user_96", "working_96", "copy_96"},
        {"reference_48", "user_48", "working_48"},
        {"reference_16", "user_16", "working_16"},
        {"deprecated_16"},
        {"integrity_errors_16", "integrity_matches_16", "integrity_other_16"},
    };
    return files;
}

// Pixel sizes in the order of EPSGImageList; a new list needs an entry here and in ImageFiles.
constexpr int ListSizes[] = {24, 96, 48, 16, 16, 16};

}  // namespace

EPSGImages::EPSGImages()
{
    for (const std::vector<const char*>& names : ImageFiles()) {
        std::vector<QIcon>& icons = lists.emplace_back();
        for (const char* name : names)
            icons.emplace_back(QStringLiteral(":/epsg/%1.png").arg(QLatin1String(name)));
    }
}

QIcon EPSGImages::Icon(EPSGImageList list, int index) const
{
    const auto listIndex = static_cast<std::size_t>(list);
    // The unsigned cast turns a negative list into a huge number, so one test covers both ends;
    // the index stays signed and needs two.
    if (listIndex >= lists.size() || index < 0 || index >= static_cast<int>(lists[listIndex].size()))
        return {};
    return lists[listIndex][static_cast<std::size_t>(index)];
}

int EPSGImages::Count(EPSGImageList list) const
{
    const auto listIndex = static_cast<std::size_t>(list);
    return listIndex < lists.size() ? static_cast<int>(lists[listIndex].size()) : 0;
}

QSize EPSGImages::Size(EPSGImageList list) const
{
    const int size = ListSizes[static_cast<std::size_t>(list)];
    return {size, size};
}

const EPSGImages& ActivateImages()
{
    // Never destroyed: icons must not outlive the application at exit.
    static const EPSGImages* images = new EPSGImages;
    return *images;
}

void SetButtonImage(QAbstractButton* button, int index)
{
    if (!button)
        return;
    const EPSGImages& images = ActivateImages();
    // An index outside the list gives an empty icon, which clears the button's image.
    button->setIcon(images.Icon(ButtonsImageList_24, index));
    button->setIconSize(images.Size(ButtonsImageList_24));
}

}  // namespace Gui
