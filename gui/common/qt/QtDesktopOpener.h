#pragma once
// The desktop's default application for a document, folder or link: a path is
// handed over as a file URL, a link as its URL, never through a shell.

#include "app/AppUtils.h"

#include <QUrl>

#include <functional>

namespace Gui {

class QtDesktopOpener final : public Utils::DesktopOpener {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Installs itself as the process's opener until it goes; by default URLs go to
    // QDesktopServices::openUrl.
    explicit QtDesktopOpener(UrlOpener openUrl = {});
    ~QtDesktopOpener();

    // 33 when opened; 2 for a path that does not exist; 31 when nothing opened it.
    int Open(const std::vector<std::string>& arguments) override;

private:
    UrlOpener m_OpenUrl;
};

// "https://…" and "mailto:…" as they are; anything else a local file, made absolute.
QUrl DesktopUrlFor(const std::string& target);

}  // namespace Gui
