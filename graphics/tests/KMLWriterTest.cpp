// The KML writer: the document's lines as written, the .kmz archive with its one entry,
// and both read back with libxml2, names and descriptions coming back as given.

#include "graphics/KMLWriter.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using App::KMLPoint;
using App::KMLWriter;

// The single entry of a zip archive: its name and bytes; empty name when the archive
// does not hold exactly one.
std::pair<std::string, std::string> OnlyEntry(const std::string& archivePath) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) return {};
    std::pair<std::string, std::string> entry;
    char name[256] = {};
    unz_file_info64 info{};
    if (unzGoToFirstFile(archive) == UNZ_OK &&
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(archive) == UNZ_OK) {
        // The name is recorded once the entry has been opened, so an empty name also stands for an
        // archive that could not be read this far.
        entry.first = name;
        char buffer[4096];
        // Zero from the read marks the end of the entry and a negative value an error; both end
        // the loop.
        int got = 0;
        while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) entry.second.append(buffer, got);
        unzCloseCurrentFile(archive);
        // After the first entry the list must be at its end. With a second entry the name is
        // cleared while the bytes stay, so a test has to check the name to know that the entry was
        // alone.
        if (unzGoToNextFile(archive) != UNZ_END_OF_LIST_OF_FILE) entry.first.clear();
    }
    unzClose(archive);
    return entry;
}

struct Placemark {
    std::string name, description, geometry, altitudeMode, coordinates;
};

std::string ChildText(xmlNode* node, const char* tag) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, BAD_CAST tag) != 0) continue;
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return text;
    }
    return "<none>";
}

// Parses the document strictly (a warning or error fails) and lists its placemarks.
std::vector<Placemark> ParseKml(const std::string& bytes, std::string& problem) {
    std::vector<Placemark> placemarks;
    // Without the recover option a document that is not well formed gives no tree at all. The two
    // silencing flags stop libxml2 from printing; the message is still available from
    // xmlGetLastError.
    xmlDoc* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "survey.kml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) {
        const xmlError* error = xmlGetLastError();
        problem = error && error->message ? error->message : "not parsed";
        return placemarks;
    }
    xmlNode* root = xmlDocGetRootElement(document);
    // The namespace pointer is tested before its href is read, since a root without a namespace
    // has none. A wrong root, namespace or encoding sets the problem and leaves the list empty, so
    // callers that check the number of placemarks see it too.
    if (root == nullptr || xmlStrcmp(root->name, BAD_CAST "kml") != 0 || root->ns == nullptr ||
        xmlStrcmp(root->ns->href, BAD_CAST "http://www.opengis.net/kml/2.2") != 0 ||
        xmlStrcmp(document->encoding, BAD_CAST "UTF-8") != 0) {
        problem = "not a KML 2.2 document in UTF-8";
    } else {
        for (xmlNode* node = root->children; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            // Walks two levels below the root: the Document, then its children. The names of these
            // elements are not compared, so an unexpected element beside the placemarks would
            // raise the count.
            for (xmlNode* mark = node->children; mark != nullptr; mark = mark->next) {
                if (mark->type != XML_ELEMENT_NODE) continue;
                Placemark placemark{ChildText(mark, "name"), ChildText(mark, "description"), "", "", ""};
                // Whatever child is neither name nor description counts as the geometry; if there
                // were several, the last would be kept.
                for (xmlNode* geometry = mark->children; geometry != nullptr; geometry = geometry->next) {
                    if (geometry->type != XML_ELEMENT_NODE || !xmlStrcmp(geometry->name, BAD_CAST "name") ||
                        !xmlStrcmp(geometry->name, BAD_CAST "description"))
                        continue;
                    placemark.geometry = reinterpret_cast<const char*>(geometry->name);
                    placemark.altitudeMode = ChildText(geometry, "altitudeMode");
                    placemark.coordinates = ChildText(geometry, "coordinates");
                }
                placemarks.push_back(placemark);
            }
        }
    }
    // The nodes belong to the document, and their texts have been copied into strings by now.
    xmlFreeDoc(document);
    return placemarks;
}

class KMLWriterTest : public TestSupport::FolderTest {};

TEST_F(KMLWriterTest, WritesTheDocumentLineByLineWithFormattedCoordinates) {
    const std::string path = PathOf("survey.kml");
    KMLWriter writer(false);
    ASSERT_TRUE(writer.Open(path, false));
    writer.WritePlacemark("SP 1001", "first", KMLPoint(51.25, -3.5, 0.0));
    writer.WriteLineString("Line 12", "", {KMLPoint(51.25, -3.5, 12.34), KMLPoint(-0.5, 179.123456789, -7.25)});
    // A line string without points is still written, as a placemark with an empty coordinates
    // element.
    writer.WriteLineString("Empty", "none", {});
    ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
    EXPECT_FALSE(writer.IsOpen());

    // The whole file is compared byte for byte, so indentation, the CRLF line ends and the single
    // space between the points of a line string are all part of the expected format.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
        "  <Document>\r\n"
        "    <Placemark>\r\n"
        "      <name>SP 1001</name>\r\n"
        "      <description>first</description>\r\n"
        "      <Point>\r\n"
        "        <coordinates>-3.50000000,51.25000000,0.0</coordinates>\r\n"
        "      </Point>\r\n"
        "    </Placemark>\r\n"
        "    <Placemark>\r\n"
        "      <name>Line 12</name>\r\n"
        "      <description></description>\r\n"
        "      <LineString>\r\n"
        "        <coordinates>-3.50000000,51.25000000,12.3 179.12345679,-0.50000000,-7.2</coordinates>\r\n"
        "      </LineString>\r\n"
        "    </Placemark>\r\n"
        "    <Placemark>\r\n"
        "      <name>Empty</name>\r\n"
        "      <description>none</description>\r\n"
        "      <LineString>\r\n"
        "        <coordinates></coordinates>\r\n"
        "      </LineString>\r\n"
        "    </Placemark>\r\n"
        "  </Document>\r\n"
        "</kml>\r\n";
    EXPECT_EQ(TestSupport::ReadFile(path), expected);
}

TEST_F(KMLWriterTest, AbsoluteAltitudeStandsInsideTheGeometryBeforeTheCoordinates) {
    const std::string path = PathOf("absolute.kml");
    // The constructor flag turns the altitudeMode element on; with false, as in the test above, it
    // is not written at all.
    KMLWriter writer(true);
    ASSERT_TRUE(writer.Open(path, false));
    writer.WritePlacemark("A", "B", KMLPoint(1, 2, 3));
    ASSERT_TRUE(writer.Close());
    const std::string text = TestSupport::ReadFile(path);
    // The altitudeMode line has six spaces, as many as the Point around it and two fewer than the
    // coordinates. The text is matched exactly, so changing that indentation breaks this test even
    // though the XML would mean the same.
    EXPECT_NE(text.find("      <Point>\r\n      <altitudeMode>absolute</altitudeMode>\r\n"
                        "        <coordinates>2.00000000,1.00000000,3.0</coordinates>\r\n"),
              std::string::npos)
        << text;
    std::string problem;
    const auto placemarks = ParseKml(text, problem);
    ASSERT_EQ(placemarks.size(), 1u) << problem;
    EXPECT_EQ(placemarks[0].altitudeMode, "absolute");
}

TEST_F(KMLWriterTest, KmzFlagWritesOneEntryNamedAfterTheKmlAndNoKmlBesideIt) {
    const std::string path = PathOf("survey.kml");
    KMLWriter writer(false);
    // The path still ends in .kml when an archive is asked for. The writer puts survey.kmz in the
    // same folder and uses the .kml name for the entry inside.
    ASSERT_TRUE(writer.Open(path, true));
    writer.WritePlacemark("SP 1", "", KMLPoint(60.5, 4.25, 0.0));
    ASSERT_TRUE(writer.Close()) << writer.GetErrorText();

    EXPECT_FALSE(fs::exists(path));
    const auto [name, bytes] = OnlyEntry(PathOf("survey.kmz"));
    EXPECT_EQ(name, "survey.kml");
    // The XML declaration has 38 characters, and the 39th is a bare line feed: the archive entry
    // uses LF where the plain file uses CRLF.
    EXPECT_EQ(bytes.substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    std::string problem;
    const auto placemarks = ParseKml(bytes, problem);
    ASSERT_EQ(placemarks.size(), 1u) << problem;
    EXPECT_EQ(placemarks[0].geometry, "Point");
    EXPECT_EQ(placemarks[0].coordinates, "4.25000000,60.50000000,0.0");
}

TEST_F(KMLWriterTest, NamesAndDescriptionsComeBackFromAnXmlParserUnchanged) {
    struct Case {
        std::string name, description;
        std::string expectedName, expectedDescription;
    };
    // The names cover markup characters and UTF-8 sequences of two, three and four bytes. The last
    // one is put together from std::string because a literal would end at its zero byte. Its
    // control character and its zero byte vanish, which joins "nul" and "end", and the lone byte
    // E9 comes back as the two bytes C3 A9.
    const Case cases[] = {
        {"A&B <1> 50\xC2\xB0N", "say \"it's\" > 2", "A&B <1> 50\xC2\xB0N", "say \"it's\" > 2"},
        {"Bj\xC3\xB8rn \xE2\x82\xAC \xF0\x9F\x8C\x8A", "tab\there", "Bj\xC3\xB8rn \xE2\x82\xAC \xF0\x9F\x8C\x8A",
         "tab\there"},
        // Characters XML 1.0 forbids are dropped; a stray Windows-1252 byte is kept as its character.
        {std::string("bell\x07 nul") + '\0' + "end", "caf\xE9", "bell nulend", "caf\xC3\xA9"},
    };
    // The same cases go through both outputs, because the text has to survive the plain file and
    // the archive alike.
    for (const bool kmz : {false, true}) {
        const std::string path = PathOf(kmz ? "names_z.kml" : "names.kml");
        KMLWriter writer(false);
        ASSERT_TRUE(writer.Open(path, kmz));
        for (const Case& test : cases) writer.WritePlacemark(test.name, test.description, KMLPoint());
        ASSERT_TRUE(writer.Close());
        const std::string bytes = kmz ? OnlyEntry(PathOf("names_z.kmz")).second : TestSupport::ReadFile(path);
        std::string problem;
        const auto placemarks = ParseKml(bytes, problem);
        // Asserted before the loop, which indexes cases by placemark number. One bad character
        // would make the whole document unreadable, so the parser's message and the bytes are
        // printed.
        ASSERT_EQ(placemarks.size(), std::size(cases)) << problem << "\n" << bytes;
        for (std::size_t i = 0; i < placemarks.size(); ++i) {
            EXPECT_EQ(placemarks[i].name, cases[i].expectedName) << i << (kmz ? " kmz" : " kml");
            EXPECT_EQ(placemarks[i].description, cases[i].expectedDescription) << i << (kmz ? " kmz" : " kml");
        }
    }
}

TEST_F(KMLWriterTest, NumbersKeepTheirPointInADecimalCommaLocale) {
    // With a decimal comma the position would read -3,50000000,51,25000000,12,3, and as KML also
    // separates the numbers of a point with commas, three numbers would turn into six.
    TestSupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string path = PathOf("comma.kml");
    KMLWriter writer(false);
    ASSERT_TRUE(writer.Open(path, false));
    writer.WritePlacemark("P", "", KMLPoint(51.25, -3.5, 12.34));
    ASSERT_TRUE(writer.Close());
    EXPECT_NE(TestSupport::ReadFile(path).find("<coordinates>-3.50000000,51.25000000,12.3</coordinates>"),
              std::string::npos);
}

TEST_F(KMLWriterTest, FailedOpenWritesNothingAndKeepsTheOutputsError) {
    for (const bool kmz : {false, true}) {
        // The folder does not exist. The open has to fail and not create it, as the last check of
        // the loop confirms.
        const std::string path = PathOf("missing/survey.kml");
        KMLWriter writer(false);
        writer.WritePlacemark("before", "", KMLPoint());  // no output yet: nothing, no failure
        EXPECT_FALSE(writer.Open(path, kmz));
        EXPECT_FALSE(writer.IsOpen());
        ASSERT_EQ(writer.GetErrors().size(), 1u);
        // The message names the file that was really tried, which is the .kmz when an archive was
        // asked for.
        EXPECT_NE(writer.GetErrors()[0].find(kmz ? "missing/survey.kmz" : "missing/survey.kml"), std::string::npos)
            << writer.GetErrors()[0];
        // Writing after a failed open must be harmless, and Close must still report the failure,
        // so a caller that checks Close alone learns of it.
        writer.WritePlacemark("after", "", KMLPoint());
        writer.WriteLineString("after", "", {KMLPoint()});
        EXPECT_FALSE(writer.Close());
        EXPECT_FALSE(fs::exists(PathOf("missing")));
    }
}

// A line string of a curved survey's millions of points asks the stop every few thousand
// points: one that says so part way leaves the placemark out, and the document well formed.
TEST_F(KMLWriterTest, ALineStringStoppedPartWayIsLeftOut) {
    // 12288 points, three blocks of 4096, which is what makes the number of asks predictable.
    const std::vector<KMLPoint> points(3 * 4096, KMLPoint(51.25, -3.5, 0.0));
    // The counter is raised before it is compared, so 0 is never matched and the first round runs
    // to its end. With 2 the second ask stops the line string, after the first was let through.
    for (const int stopAtAsk : {0, 2}) {
        SCOPED_TRACE(stopAtAsk);
        const std::string path = PathOf("stopped.kml");
        KMLWriter writer(false);
        ASSERT_TRUE(writer.Open(path, false));
        int asks = 0;
        const auto stopped = [&] { return ++asks == stopAtAsk; };
        writer.WritePlacemark("SP 1001", "", KMLPoint(51.25, -3.5, 0.0));
        // The result is true when the placemark was written and false when it was stopped. A stop
        // is not an error: Close still succeeds below.
        EXPECT_EQ(writer.WriteLineString("Line", "", points, stopped), stopAtAsk == 0);
        ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
        std::string problem;
        const std::vector<Placemark> placemarks = ParseKml(TestSupport::ReadFile(path), problem);
        EXPECT_TRUE(problem.empty()) << problem;
        if (stopAtAsk == 0) {
            // One ask per 4096 points: 12288 / 4096 = 3.
            EXPECT_EQ(asks, 3);
            ASSERT_EQ(placemarks.size(), 2u);
            EXPECT_EQ(placemarks[1].geometry, "LineString");
        } else {
            // Once told to stop, the writer does not ask again. The placemark written earlier
            // stays, and nothing of the stopped one is left to upset the parser.
            EXPECT_EQ(asks, stopAtAsk);
            ASSERT_EQ(placemarks.size(), 1u);
            EXPECT_EQ(placemarks[0].name, "SP 1001");
        }
    }
}

TEST_F(KMLWriterTest, CloseReportsAFailedWrite) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    KMLWriter writer(false);
    // On Linux /dev/full opens normally and then fails writes with "no space left", so the open
    // succeeds and the error can only come later.
    ASSERT_TRUE(writer.Open("/dev/full", false));
    // At well over 100 bytes a placemark this comes to more than 2 MB, so data is likely to reach
    // the device long before Close.
    for (int i = 0; i < 20000; ++i) writer.WritePlacemark("SP " + std::to_string(i), "", KMLPoint(50, 3, 0));
    EXPECT_FALSE(writer.Close());
    // However many writes were affected, the failure is listed once.
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_NE(writer.GetErrors()[0].find("/dev/full"), std::string::npos);
}

TEST_F(KMLWriterTest, DestroyedWithoutCloseLeavesTheDocumentOpenButTheArchiveReadable) {
    {
        // The inner block ends the writer's life without Close, so its destructor has finished
        // with the archive before the entry is read.
        KMLWriter writer(false);
        ASSERT_TRUE(writer.Open(PathOf("left.kml"), true));
        writer.WritePlacemark("P", "", KMLPoint());
    }
    const auto [name, bytes] = OnlyEntry(PathOf("left.kmz"));
    EXPECT_EQ(name, "left.kml");
    // Four spaces, twelve characters of end tag and a line feed make 17. The text stops there,
    // without the closing Document and kml tags, so the archive can be read but its document is
    // incomplete.
    EXPECT_EQ(bytes.substr(bytes.size() - 17), "    </Placemark>\n");
}

}  // namespace
