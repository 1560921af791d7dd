/*
 * Checks that Utils::ShellOpen turns paths and links into URLs and passes them to the opener in
 * force. Building a QtDesktopOpener is enough to put it in force, and the function given to it
 * only notes the URLs here. A result above 32 means success.
 */
#include "gui/common/qt/QtDesktopOpener.h"

#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace {

class QtDesktopOpenerTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp must be called by hand because this one overrides it.
        TestSupport::FolderTest::SetUp();
        QtTestSupport::Application();
    }
};

TEST_F(QtDesktopOpenerTest, PathsGoAsFileUrlsAndLinksAsThemselves)
{
    // The blank in the name checks that the URL gives the path back unescaped.
    const std::string file = Write("report name.pdf", "%PDF-1.4\n");
    std::vector<QUrl> opened;
    Gui::QtDesktopOpener opener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_GT(Utils::ShellOpen(file, ""), 32);
    EXPECT_GT(Utils::ShellOpen(folder.string(), ""), 32);
    EXPECT_GT(Utils::ShellOpen("https://example.com/a?b=1", ""), 32);
    EXPECT_GT(Utils::ShellOpen("mailto:support@example.com", ""), 32);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), file);
    EXPECT_EQ(opened[1].toLocalFile().toStdString(), folder.string());
    EXPECT_EQ(opened[2], QUrl("https://example.com/a?b=1"));
    EXPECT_EQ(opened[3].scheme(), "mailto");
}

TEST_F(QtDesktopOpenerTest, MissingPathsAndRefusalsAreReported)
{
    int calls = 0;
    Gui::QtDesktopOpener opener([&calls](const QUrl&) {
        ++calls;
        return false;
    });
    // A missing path is reported before the opener's function is called; for an existing file that
    // function's false becomes ShellNoAssociation.
    EXPECT_EQ(Utils::ShellOpen(PathOf("gone.txt"), ""), Utils::ShellFileNotFound);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Utils::ShellOpen(Write("a.txt", "x"), ""), Utils::ShellNoAssociation);
    EXPECT_EQ(calls, 1);
}

TEST_F(QtDesktopOpenerTest, RelativePathsAreMadeAbsolute)
{
    // The part before the colon looks like a URL scheme, yet the name must be taken as a file.
    const QUrl url = Gui::DesktopUrlFor("notes:2023.txt");
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QDir::isAbsolutePath(url.toLocalFile()));
}

}  // namespace
