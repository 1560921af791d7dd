#pragma once
// The password box that asks for the upload password when the desktop's Secret
// Service holds none; installed into the program's upload credentials while it lives.

#include "gui/main/online/UploadCredentials.h"

class QWidget;

namespace Gui {

class QtPasswordAsker final : public App::PasswordAsker {
public:
    explicit QtPasswordAsker(QWidget* owner);
    ~QtPasswordAsker();
    QtPasswordAsker(const QtPasswordAsker&) = delete;
    QtPasswordAsker& operator=(const QtPasswordAsker&) = delete;

    bool AskPassword(const std::string& host, const std::string& user, std::string& password) override;

private:
    QWidget* m_Owner;
};

}  // namespace Gui
