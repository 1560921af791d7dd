/*
 * Fills a menu with the items the options choose and answers each click by its tag. ItemClicked
 * first asks GetHelpDocument for the tag: a document name is opened from the help folder, and an
 * empty one leaves the click to the observer.
 */
#include "gui/common/qt/HelpMenuMediator.h"

#include "app/AppUtils.h"
#include "gui/common/Prompter.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

namespace Gui {

namespace {

// Shell-style results: above 32 the document was opened, 32 or less an error.
constexpr int ShellLastError = 32;

}  // namespace

HelpMenuMediator::HelpMenuMediator(const std::string& productName, QMenu* menu, Observer* observer,
                                   const HelpMenuOptions& options)
    : productName(productName), menu(menu), observer(observer), helpFolder(GetHelpFolder()),
      receiver(std::make_unique<QObject>())
{
    // A null menu is accepted: AddItem then returns at once for every item.
    if (menu != nullptr)
        menu->clear();
    for (const HelpMenuItem& item : GetHelpMenuItems(options))
        AddItem(item.caption, item.tag);
}

HelpMenuMediator::~HelpMenuMediator() = default;

void HelpMenuMediator::AddItem(const std::string& caption, int tag)
{
    if (!menu)
        return;
    QAction* action = caption == "-" ? menu->addSeparator() : menu->addAction(QString::fromStdString(caption));
    action->setData(tag);
    // The lambda holds this, while the action belongs to the menu, which may live longer. With the
    // receiver as context, Qt drops the connection when the mediator goes.
    QObject::connect(action, &QAction::triggered, receiver.get(), [this, tag] { ItemClicked(tag); });
}

void HelpMenuMediator::OpenDocument(const std::string& relativePath)
{
    const std::string path = (std::filesystem::path(helpFolder) / relativePath).string();
    // With an error code, a path that cannot be examined counts as a missing file instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ShowError("Unable to find file:\n\n" + path);
        return;
    }
    // Without an application for PDF documents the desktop opens nothing: say so
    // rather than leave the click unanswered.
    if (Utils::ShellOpen(path, {}) <= ShellLastError)
        ShowError("Unable to open file:\n\n" + path + "\n\nThe desktop has no application for this kind of file.");
}

void HelpMenuMediator::ItemClicked(int tag)
{
    const std::string document = GetHelpDocument(tag, productName);
    if (!document.empty()) {
        OpenDocument(document);
        return;
    }
    // Documents open without an observer; only the tags below need one.
    if (observer == nullptr)
        return;
    switch (tag) {
    case HelpOnlineServices:
        observer->OnlineServicesSelected();
        break;
    case HelpCheckForUpdates:
        observer->CheckForUpdatesSelected();
        break;
    case HelpAbout:
        observer->AboutSelected();
        break;
    default:
        break;
    }
}

}  // namespace Gui
