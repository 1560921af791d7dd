#pragma once
// Project > Recent: the recent-projects submenu. Entry 0 of the list is the open
// project and is not shown; entries 1 to the maximum are, each item's tag (its
// index in the list) in the QAction's data.

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QObject;

namespace Gui {

class RecentMenuMediator {
public:
    class Observer {
    public:
        // True when the project was opened.
        virtual bool RecentFileSelected(const std::string& path) = 0;

    protected:
        ~Observer() = default;
    };

    // The menu is not touched until the first SetFiles or AddFile; neither it nor
    // the observer is owned.
    RecentMenuMediator(QMenu* menu, Observer* observer, int maximumEntries);
    ~RecentMenuMediator();
    RecentMenuMediator(const RecentMenuMediator&) = delete;
    RecentMenuMediator& operator=(const RecentMenuMediator&) = delete;

    void SetFiles(const std::vector<std::string>& paths);
    std::vector<std::string> GetFiles() const { return files; }
    // At the front; an empty path changes nothing.
    void AddFile(const std::string& path);
    void RemoveFile(const std::string& path);
    // The list without duplicates and cut to the maximum + 1, then the menu anew.
    void Rebuild();

private:
    void RebuildMenu();
    void ItemClicked(int tag);

    QPointer<QMenu> menu;
    Observer* observer;
    int maximumEntries;
    std::vector<std::string> files;
    // Deleting a QAction inside its own triggered signal crashes: while a click is
    // handled the menu is rebuilt afterwards, by a queued call on this object.
    std::unique_ptr<QObject> queue;
    bool handlingClick = false;
    bool menuPending = false;
};

}  // namespace Gui
