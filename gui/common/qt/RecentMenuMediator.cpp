/*
 * Keeps a list of recent paths and mirrors it in a menu. Changes to the list end in Rebuild, which
 * tidies it and refreshes the menu, at once or, during a click, through the event queue. A click
 * hands the path to the observer and moves it to the front if it was opened.
 */
#include "gui/common/qt/RecentMenuMediator.h"

#include "gui/common/RecentFiles.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>

namespace Gui {

RecentMenuMediator::RecentMenuMediator(QMenu* menu, Observer* observer, int maximumEntries)
    : menu(menu), observer(observer), maximumEntries(maximumEntries), queue(std::make_unique<QObject>())
{
}

RecentMenuMediator::~RecentMenuMediator() = default;

void RecentMenuMediator::SetFiles(const std::vector<std::string>& paths)
{
    files = paths;
    Rebuild();
}

void RecentMenuMediator::AddFile(const std::string& path)
{
    if (path.empty())
        return;
    files.insert(files.begin(), path);
    Rebuild();
}

void RecentMenuMediator::RemoveFile(const std::string& path)
{
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    Rebuild();
}

void RecentMenuMediator::Rebuild()
{
    files = RebuildRecentFiles(files, maximumEntries);
    if (!handlingClick) {
        RebuildMenu();
        return;
    }
    if (menuPending)
        return;
    // Several changes during one click share a single queued refresh, which reads the list as it
    // stands when it runs.
    menuPending = true;
    QMetaObject::invokeMethod(
        queue.get(),
        [this] {
            menuPending = false;
            RebuildMenu();
        },
        Qt::QueuedConnection);
}

void RecentMenuMediator::RebuildMenu()
{
    if (!menu)
        return;
    menu->clear();
    // Entry 0 is not shown, so a list of one leaves nothing to offer. For a, b, c the items are b
    // with tag 1 and c with tag 2.
    const bool enabled = files.size() >= 2;
    menu->setEnabled(enabled);
    menu->menuAction()->setEnabled(enabled);
    for (std::size_t tag = 1; tag < files.size(); ++tag) {
        QAction* action = menu->addAction(QString::fromStdString(files[tag]));
        action->setData(static_cast<int>(tag));
        QObject::connect(action, &QAction::triggered, queue.get(), [this, action] {
            ItemClicked(action->data().toInt());
        });
    }
}

void RecentMenuMediator::ItemClicked(int tag)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= files.size() || observer == nullptr)
        return;
    // Copied, because the observer may change the list during the call and invalidate a reference
    // into it.
    const std::string path = files[static_cast<std::size_t>(tag)];
    handlingClick = true;
    const bool opened = observer->RecentFileSelected(path);
    // The observer may already have put the path first; then nothing is left to do.
    if (opened && files.front() != path) {
        files.insert(files.begin(), path);
        Rebuild();
    }
    handlingClick = false;
}

}  // namespace Gui
