/*
 * Builds Gui::TAboutBox from an App::AboutInfo and reads back its labels, flags and links. One
 * test goes through ShowAboutBox instead, and leaves a handler beforehand that works on the box
 * while it is modal. The link tests put a QtDesktopOpener with a recording function in place, so
 * that no browser or mail program starts. The date formatter is shared state: the test that sets
 * it also clears it.
 */
#include "gui/common/qt/AboutBox.h"

#include "app/AboutInfo.h"
#include "app/AppTypes.h"
#include "app/AppUtils.h"
#include "gui/common/qt/QtDateFormatter.h"
#include "gui/common/qt/QtDesktopOpener.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // Qt allows no widget before its QApplication exists, so this runs ahead of each test body.
    void SetUp() override { QtTestSupport::Application(); }

    // A box with every row filled. Day 44971, counted from 30 December 1899, is 14 February 2023;
    // the web address is given without a scheme.
    App::AboutInfo Info() const
    {
        App::AboutInfo info;
        info.TitleText = "Korvatel";
        info.BuildDay = 44971;
        info.WebAddress = "www.example.com";
        info.SupportEmail = "support@example.com";
        return info;
    }
};

TEST_F(AboutBoxTest, ShowsTheRowsAndTheBuildDateWithFourYearDigits)
{
    const Gui::QtDateFormatter formatter(QLocale(QLocale::English, QLocale::UnitedStates));
    Gui::SetDateFormatter(&formatter);
    Gui::TAboutBox box("About Korvatel", Info());
    // The formatter is a local, so the pointer to it is taken back before it goes. The box is
    // built between the two calls, with the formatter in place.
    Gui::SetDateFormatter(nullptr);
    box.show();
    EXPECT_EQ(box.windowTitle(), "About Korvatel");
    EXPECT_EQ(box.Title->text(), "Korvatel");
    EXPECT_EQ(box.VersionCaption->text(), "Version:");
    EXPECT_EQ(box.BuildDateCaption->text(), "Build date:");
    EXPECT_EQ(box.BuildDate->text(), "2/14/2023");
    EXPECT_TRUE(box.BuildDate->isVisible());
    EXPECT_EQ(box.WebCaption->text(), "Website:");
    EXPECT_TRUE(box.WebLink->text().contains("www.example.com"));
    EXPECT_EQ(box.WebLink->toolTip(), "https://www.example.com");
    EXPECT_EQ(box.EmailCaption->text(), "Technical support:");
    EXPECT_TRUE(box.EmailLink->text().contains("mailto:support@example.com"));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(box.OKButton->isDefault());
}

TEST_F(AboutBoxTest, NoBuildDateAndNoAddressesHideTheirRows)
{
    // BuildDay and both addresses keep their defaults, which the box takes as nothing to show; the
    // version row does not depend on them.
    App::AboutInfo info;
    info.TitleText = "Korvatel";
    Gui::TAboutBox box("About", info);
    box.show();
    EXPECT_FALSE(box.BuildDate->isVisible());
    EXPECT_FALSE(box.BuildDateCaption->isVisible());
    EXPECT_FALSE(box.WebLink->isVisible());
    EXPECT_FALSE(box.EmailCaption->isVisible());
    EXPECT_TRUE(box.Version->isVisible());
}

// The program's own box, as Help > About shows it without configured addresses: every
// row, and the caption whole in a title bar as wide as the box.
TEST_F(AboutBoxTest, ProgramBoxHasEveryRowAndRoomForItsCaption)
{
    App::AboutInfo info;
    info.TitleText = "Korvatel";
    info.BuildDay = 44971;
    info.WebAddress = App::Publisher::WebAddress;
    info.SupportEmail = App::Publisher::SupportEmail;
    const std::string caption = Utils::GetApplicationTitle();
    Gui::TAboutBox box(caption, info);
    box.show();
    // Lets the pending show and layout events run, so that visibility and width are read from the
    // settled box.
    QApplication::processEvents();
    for (const auto& [captionLabel, value] :
         std::vector<std::pair<QLabel*, QLabel*>>{{box.VersionCaption, box.Version},
                                                  {box.BuildDateCaption, box.BuildDate},
                                                  {box.WebCaption, box.WebLink},
                                                  {box.EmailCaption, box.EmailLink}}) {
        // Names the row in a failure message, as the expectations in the loop are the same for all
        // four.
        SCOPED_TRACE(captionLabel->text().toStdString());
        EXPECT_TRUE(captionLabel->isVisible());
        EXPECT_TRUE(value->isVisible());
        EXPECT_FALSE(value->text().isEmpty());
    }
    EXPECT_TRUE(box.WebLink->text().contains(App::Publisher::WebAddress));
    EXPECT_TRUE(box.EmailLink->text().contains(App::Publisher::SupportEmail));
    // The title bar's own font is not asked for; the application font in bold gives the caption's
    // width, and 100 pixels are added for the rest of the bar.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption)) + 100)
        << caption;
}

TEST_F(AboutBoxTest, OkHasTheFocusAndCloses)
{
    // Set up before ShowAboutBox, which does not return until the box is closed: the handler is
    // what closes it.
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* box = dynamic_cast<Gui::TAboutBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->focusWidget(), box->OKButton);
        // The key goes to the dialog, not to the button: QDialog answers Return by clicking its
        // default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    Gui::ShowAboutBox("About", Info());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutBoxTest, OnlyWebAndMailLinksAreOpened)
{
    // Declared before the opener, whose function holds a reference to it, and so destroyed after
    // it.
    std::vector<QUrl> opened;
    Gui::QtDesktopOpener opener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(Gui::TAboutBox::OpenLink("https://www.example.com"));
    EXPECT_TRUE(Gui::TAboutBox::OpenLink("mailto:support@example.com"));
    EXPECT_FALSE(Gui::TAboutBox::OpenLink("file:///etc/passwd"));
    EXPECT_FALSE(Gui::TAboutBox::OpenLink("/usr/bin/xterm"));
    EXPECT_FALSE(Gui::TAboutBox::OpenLink("javascript:alert(1)"));
    // Two entries for five calls: the refused links never reached the opener. The size is asserted
    // because the next lines index the vector.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl("https://www.example.com"));
    EXPECT_EQ(opened[1], QUrl("mailto:support@example.com"));
}

TEST_F(AboutBoxTest, ClickingTheWebLinkOpensItsFullAddress)
{
    std::vector<QUrl> opened;
    Gui::QtDesktopOpener opener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    Gui::TAboutBox box("About", Info());
    // Emits the signal a click would give, so the test needs no mouse position inside the rich
    // text. The argument is the full address from the tool tip.
    emit box.WebLink->linkActivated(box.WebLink->toolTip());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://www.example.com"));
}

}  // namespace
