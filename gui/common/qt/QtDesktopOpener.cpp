/*
 * Turns the first argument of an open request into a URL, hands it to an injectable function and
 * reports the outcome as a shell-style code.
 */
#include "gui/common/qt/QtDesktopOpener.h"

#include "gui/common/Links.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace Gui {

namespace {

constexpr int ShellOpened = 33;

}  // namespace

QUrl DesktopUrlFor(const std::string& target)
{
    const QString text = QString::fromStdString(target);
    if (IsUrl(target))
        return QUrl(text);
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

QtDesktopOpener::QtDesktopOpener(UrlOpener openUrl)
    : m_OpenUrl(openUrl ? std::move(openUrl) : UrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
    Utils::SetDesktopOpener(this);
}

QtDesktopOpener::~QtDesktopOpener() { Utils::SetDesktopOpener(nullptr); }

int QtDesktopOpener::Open(const std::vector<std::string>& arguments)
{
    // Only the first argument is used; an empty one counts as a missing file.
    if (arguments.empty() || arguments.front().empty())
        return Utils::ShellFileNotFound;
    const QUrl url = DesktopUrlFor(arguments.front());
    // Only local paths can be checked beforehand; a link goes straight to the opener, whose false
    // becomes ShellNoAssociation.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return Utils::ShellFileNotFound;
    return m_OpenUrl(url) ? ShellOpened : Utils::ShellNoAssociation;
}

}  // namespace Gui
