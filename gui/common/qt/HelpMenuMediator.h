#pragma once
// The Help menu: the documents of the installation, Online Services, Check For
// Updates and About.

#include "gui/common/HelpMenuItems.h"

#include <QPointer>

#include <memory>
#include <string>

class QMenu;
class QObject;

namespace Gui {

class HelpMenuMediator {
public:
    class Observer {
    public:
        virtual void OnlineServicesSelected() = 0;
        virtual void AboutSelected() = 0;
        virtual void CheckForUpdatesSelected() = 0;

    protected:
        ~Observer() = default;
    };

    // Empties the menu and adds the items the options choose. The observer may be null.
    HelpMenuMediator(const std::string& productName, QMenu* menu, Observer* observer,
                     const HelpMenuOptions& options);
    ~HelpMenuMediator();
    HelpMenuMediator(const HelpMenuMediator&) = delete;
    HelpMenuMediator& operator=(const HelpMenuMediator&) = delete;

    // "-" adds a separator.
    void AddItem(const std::string& caption, int tag);
    // The document under the help folder, with the desktop's default application;
    // "Unable to find file:\n\n" + the full path as an error when it is missing, and
    // "Unable to open file:" when the desktop has no application that opens it.
    void OpenDocument(const std::string& relativePath);
    // GetHelpFolder() unless set (tests, a build tree).
    void SetHelpFolder(const std::string& folder) { helpFolder = folder; }

private:
    void ItemClicked(int tag);

    std::string productName;
    QPointer<QMenu> menu;
    Observer* observer;
    std::string helpFolder;
    std::unique_ptr<QObject> receiver;  // the items' connections end with the mediator
};

}  // namespace Gui
