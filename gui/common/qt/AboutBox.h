#pragma once
// The about box: the title, "Version:", "Build date:", "Website:" and "Technical
// support:" rows, the copyright footer and OK. Its links open only https, http and
// mailto addresses.

#include "gui/common/AboutBoxContent.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace App {
struct AboutInfo;
}

namespace Gui {

class TAboutBox : public QDialog {
public:
    // The version and copyright are the program's own.
    TAboutBox(const std::string& caption, const App::AboutInfo& info, QWidget* parent = nullptr);
    TAboutBox(const AboutBoxContent& content, QWidget* parent);

    // Opens the link with the desktop's opener; false, and nothing opened, for a
    // link that is not https, http or mailto.
    static bool OpenLink(const std::string& link);

    QLabel* ApplicationIcon = nullptr;
    QLabel* Title = nullptr;
    QLabel* VersionCaption = nullptr;
    QLabel* Version = nullptr;
    QLabel* BuildDateCaption = nullptr;
    QLabel* BuildDate = nullptr;
    QLabel* WebCaption = nullptr;
    QLabel* WebLink = nullptr;
    QLabel* EmailCaption = nullptr;
    QLabel* EmailLink = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the about box modally, centred over the main form (else the screen), on top.
void ShowAboutBox(const std::string& caption, const App::AboutInfo& info);

}  // namespace Gui
