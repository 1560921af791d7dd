/*
 * Answers the upload credentials' request for a password with a modal, masked input box, from its
 * construction to its destruction.
 */
#include "gui/main/online/qt/PasswordBox.h"

#include <QInputDialog>
#include <QLineEdit>

namespace Gui {

QtPasswordAsker::QtPasswordAsker(QWidget* owner) : m_Owner(owner) { App::GetUploadCredentials().SetAsker(this); }

QtPasswordAsker::~QtPasswordAsker() { App::GetUploadCredentials().SetAsker(nullptr); }

bool QtPasswordAsker::AskPassword(const std::string& host, const std::string& user, std::string& password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        m_Owner, "Upload Password",
        QString::fromStdString("Password of " + user + " on " + host + ":"), QLineEdit::Password, {}, &ok);
    // A cancelled box leaves password untouched; an empty text confirmed with OK still counts as
    // an answer.
    if (!ok)
        return false;
    password = text.toStdString();
    return true;
}

}  // namespace Gui
