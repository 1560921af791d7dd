// The documents the build made from docs/, where the program in the build tree
// looks for them, read back with pdftotext and libqpdf: their chapters, a few
// sentences a reader relies on, their pictures and a sane length.

#include "app/tests/TestSupport.h"
#include "gui/common/HelpMenuItems.h"
#include "gui/docs/tests/DocsTestSupport.h"
#include "korvatel/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

struct BuiltDocument {
    int tag;  // the Help menu item that opens it
    std::string title;
    std::vector<std::string> chapters;
    std::vector<std::string> sentences;
    std::vector<std::string> rows;  // table rows as pdftotext lays them out
    int pictures;
    int minimumPages;
    int maximumPages;
};

std::vector<BuiltDocument> Documents()
{
    const std::string product = Korvatel::ProductName;
    const std::string version = Korvatel::VersionText;
    return {
        {Gui::HelpManual,
         product + " User Manual",
         {"1 About " + product, "2 Getting started", "3 The main window", "4 The project setup pages",
          "5 Running the preplot", "6 The plot window", "7 Versions, templates and the change log",
          "8 Multi-user projects", "9 Files and folders"},
         {"A run that writes files uses the project as it is saved, so its files always match the project file.",
          // A run of an edited project saves it first.
          "The project has been edited. The run uses the project as it is saved: it is saved before the run.",
          "The files of version N land in Output/Version_N of the project",
          "korvatel --run PROJECT.kvprj runs a project without a window",
          // Pictures carry their captions.
          "The main window with the 3D example open",
          // The run's order and what a failed run leaves.
          "5. Store the lines of the version in the project's preplot database (sail, CMP and, with SPS Pair "
          "output, receiver lines), and for a 3D survey its full-fold polygon and full-fold exclusion polygons; "
          "OBN, 2D, 3D Segmented and curved runs store no polygons. 6. Write the output files",
          "a run that fails, is stopped or is killed leaves the preplot database, the geodetic file, the project "
          "file and the version folder as they were before it.",
          // What each map draws.
          "It draws only the layers Coastline (at its Resolution), Binning grid (its outline and labels), Polygon, "
          "FF Polygon, Sail lines, CMP lines and Imported graphics.",
          // The secondary CRS computes again.
          "with the secondary CRS WGS 84 / UTM zone 32N, the same shot point lies up to 6.2 m apart between the "
          "two sets",
          "Both must be above 0: when only one of them is set, no shot point is added",
          // Shot point numbers fit the fixed columns of their format.
          "The P1/90 file writes the shot point number as a whole number (rounded half up) in columns 20–25",
          "Version > New Version copies the open version's parameters and polygons into a new one and opens it"},
         {"^Bin width alongline: +grid unit +the bin length along the sail line$", "^3 +the run was stopped$",
          "^Manual +this manual$"},
         4,
         15,
         60},
        {Gui::HelpCRSManual,
         product + " CRS Manual",
         {"1 Coordinate reference systems in " + product, "2 Choosing the survey CRS", "3 Transformations to WGS 84",
          "4 The CRS manager", "5 Coordinate conversions", "6 Geodetic files and grids"},
         {"A project reads its coordinates only through its working store.",
          "The pick is copied into the working store and marked there as the run's own",
          "and choose one transformation from each datum to WGS 84 (Input CRS <--> WGS84: and Output CRS <--> "
          "WGS84:); the transformation row is then not used",
          "the direction rounded to 0.1°, computes the preplot again there",
          "with the secondary CRS WGS 84 / UTM zone 32N, up to 6.2 m apart."},
         {"^View Databases +opens a store in the CRS inspector$", "^working store +Working DB +the project's NAME.gpf +the CRSs and$"},
         3,
         8,
         40},
        {Gui::HelpReleaseNotes,
         product + " Release Notes",
         {"1 Version " + version},
         {"This is " + product + " " + version + ", the first release of the program on the Linux desktop.",
          "It does not install updates.",
          "Released 14 February 2023, the build date Help > About shows.",
          "every row of the reference store carries the dataset's release date, 2022-08-31",
          "on a 2 km survey up to 6.2 m apart"},
         {},
         0,
         2,
         10},
    };
}

// Where the build wrote the document the Help menu item opens.
std::string BuiltPath(const BuiltDocument& document)
{
    return (std::filesystem::path(Gui::GetHelpFolder()) / Gui::GetHelpDocument(document.tag, Korvatel::ProductName))
        .string();
}

TEST(BuiltDocumentsTest, EachDocumentReadsBackWhole)
{
    for (const BuiltDocument& expected : Documents()) {
        const std::string path = BuiltPath(expected);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        DocsTest::PdfDocument pdf(path);
        EXPECT_GE(pdf.PageCount(), expected.minimumPages) << path;
        EXPECT_LE(pdf.PageCount(), expected.maximumPages) << path;
        EXPECT_EQ(DocsTest::Title(pdf), expected.title);
        // The title page: the title, the program and its version, (the contents of a
        // document of one chapter,) the publisher.
        const std::vector<std::string> titlePage = DocsTest::PdfLines(path, 1);
        ASSERT_GE(titlePage.size(), 3u) << path;
        EXPECT_EQ(titlePage[0], expected.title);
        EXPECT_EQ(titlePage[1], std::string(Korvatel::ProductName) + " " + Korvatel::VersionText);
        EXPECT_EQ(titlePage.back(), "Vorn Limited");
        EXPECT_EQ(titlePage.size() > 3, expected.chapters.size() == 1) << path;

        std::vector<std::string> chapters;
        for (const DocsTest::OutlineEntry& entry : DocsTest::Outline(pdf))
            if (entry.depth == 0 && entry.title != "Contents")
                chapters.push_back(entry.title);
        EXPECT_EQ(chapters, expected.chapters) << path;

        const std::string text = DocsTest::PdfFlowText(path);
        for (const std::string& sentence : expected.sentences)
            EXPECT_NE(text.find(sentence), std::string::npos) << path << ": " << sentence;
        // The placeholders were filled in.
        EXPECT_EQ(text.find("{{"), std::string::npos) << path;

        const std::vector<std::string> lines = DocsTest::PdfLines(path);
        for (const std::string& row : expected.rows)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return std::regex_match(line, std::regex(row)); }))
                << path << ": " << row;

        EXPECT_EQ(DocsTest::PictureCount(pdf), expected.pictures) << path;
    }
}

// Every word of every page within the text's sides: the tables too, the table of
// ranges with its longest key and number whole.
TEST(BuiltDocumentsTest, NoWordLiesPastTheTextEdges)
{
    for (const BuiltDocument& expected : Documents()) {
        const std::string path = BuiltPath(expected);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const std::vector<PdfTest::WordBox> past = DocsTest::WordsPastTheTextEdges(path);
        EXPECT_TRUE(past.empty()) << path << "\n" << DocsTest::Describe(past);
        if (expected.tag == Gui::HelpManual) {
            const std::vector<PdfTest::WordBox> words = PdfTest::PdfWords(path);
            for (const char* word : {"coastlines_auto_limit_border_deg", "-1.5707963267948966", "Besides"})
                EXPECT_NE(PdfTest::FindWord(words, word), nullptr) << word;
        }
    }
}

// The program in the build tree finds the documents the build wrote in the build
// tree's share/korvatel, as the installed program finds them beside its bin/.
TEST(BuiltDocumentsTest, BuildTreeProgramLooksWhereTheBuildWrites)
{
    const std::filesystem::path program = std::filesystem::path(KORVATEL_BINARY_DIR) / "gui" / "main";
    EXPECT_EQ(Gui::GetHelpFolderOf(program.string()),
              (std::filesystem::path(KORVATEL_BINARY_DIR) / "share" / "korvatel").string());
    EXPECT_EQ(Gui::GetHelpFolder(), Gui::GetHelpFolderOf(program.string()));
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// After cmake --install, the installed program (in <prefix>/bin) looks for its Help
// documents where the install put the ones the build made.
TEST(BuiltDocumentsTest, InstalledProgramFindsTheDocumentsTheBuildMade)
{
    const TestSupport::TempFolder prefix("korvatel-install");
    const std::string result = PdfTest::RunCommand("'" KORVATEL_CMAKE_COMMAND "' --install '" KORVATEL_BINARY_DIR
                                                   "' --prefix '" + prefix.Path().string() + "' >/dev/null 2>&1; echo $?");
    ASSERT_EQ(result, "0\n");
    const std::filesystem::path bin = prefix.Path() / "bin";
    ASSERT_TRUE(std::filesystem::is_regular_file(bin / "korvatel"));
    const std::string folder = Gui::GetHelpFolderOf(bin.string());
    EXPECT_EQ(folder, (prefix.Path() / "share" / "korvatel").string());
    for (int tag : {Gui::HelpManual, Gui::HelpCRSManual, Gui::HelpReleaseNotes}) {
        const std::string document = Gui::GetHelpDocument(tag, Korvatel::ProductName);
        const std::filesystem::path installed = std::filesystem::path(folder) / document;
        ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
        EXPECT_TRUE(FileBytes(installed) == FileBytes(std::filesystem::path(Gui::GetHelpFolder()) / document))
            << installed;
    }
}

}  // namespace
