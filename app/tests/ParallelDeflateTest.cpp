// Deflating in parts on worker threads gives one ordinary deflate stream: zlib inflates it to
// the bytes given, and the zip entries made with it (a KMZ's text, a packed file) open in
// minizip, Python's zipfile, unzip and GDAL.

#include "app/ParallelDeflate.h"
#include "app/StreamWriter.h"
#include "app/Zip.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

using TestSupport::CommandOutput;
using TestSupport::ReadFile;

// Inflates the whole input in one go and sets complete only if the stream reached its end with no
// input left over, so both a cut stream and trailing bytes are told apart from a good one.
std::string Inflate(const std::string& deflated, bool& complete)
{
    z_stream stream{};
    // Negative window bits mean raw deflate, with no zlib header or checksum, as zip entries hold
    // it. Nothing here checks the content, so callers compare the bytes themselves.
    inflateInit2(&stream, -MAX_WBITS);
    std::string out;
    char block[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    int code = Z_OK;
    // Input that stops short ends the loop too: inflate then returns Z_BUF_ERROR, as it can make
    // no progress.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        code = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is what this round produced.
        out.append(block, sizeof block - stream.avail_out);
    }
    // The final block ends the stream exactly where the bytes end.
    complete = code == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return out;
}

// Text with repeats across part ends (as KML has) and some noise.
std::string Text(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += "<Placemark><name>" + std::to_string(random() % 100000) + "</name><Point><coordinates>" +
                std::to_string(random()) + "," + std::to_string(random() % 90) + "</coordinates></Point></Placemark>\n";
    }
    // The loop overshoots by part of a line; the cut gives the exact size, which the tests around
    // a part's end depend on.
    text.resize(size);
    return text;
}

// KML of count placemarks, a few megabytes for thousands.
std::string Kml(int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    for (int i = 0; i < count; ++i) {
        // to_string prints six decimals, so steps of 1e-5 stay distinct. The second coordinate
        // starts again at 50.0 every 977 placemarks.
        text += "<Placemark><name>SP " + std::to_string(1001 + i) + "</name><Point><coordinates>" +
                std::to_string(2.0 + i * 1e-5) + "," + std::to_string(50.0 + (i % 977) * 1e-4) +
                ",0</coordinates></Point></Placemark>\n";
    }
    return text + "</Document></kml>\n";
}

// Adds nothing to its base, which supplies folder, PathOf and Write to the archive test.
class ParallelDeflateTest : public TestSupport::FolderTest {};

}  // namespace

TEST(ParallelDeflate, InflatesToTheBytesGivenAtEverySizeAroundAPart)
{
    constexpr std::size_t Part = App::ParallelDeflate::PartSize;
    // Size 0 never enters the write loop, so Finish alone has to produce a complete stream. The
    // last size spans five whole parts and a half.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, Part - 1, Part, Part + 1,
                                   5 * Part + Part / 2}) {
        for (const unsigned threads : {1U, 3U}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(threads) + " threads");
            const std::string text = Text(size, static_cast<unsigned>(size));
            std::string deflated;
            App::ParallelDeflate deflate(
                [&deflated](const char* data, std::size_t length) {
                    deflated.append(data, length);
                    return true;
                },
                -1, threads);
            // Written in uneven pieces, as lines come.
            for (std::size_t at = 0; at < text.size();) {
                // Pieces run 1, 2, 4, 8 and so on up to 65536, then vary up to 70001 bytes; the
                // minimum keeps the last one inside the text.
                const std::size_t piece = std::min<std::size_t>(text.size() - at, 1 + at % 70001);
                ASSERT_TRUE(deflate.Write(text.data() + at, piece));
                at += piece;
            }
            ASSERT_TRUE(deflate.Finish());
            bool complete = false;
            EXPECT_EQ(Inflate(deflated, complete), text);
            EXPECT_TRUE(complete);
            EXPECT_EQ(deflate.Size(), text.size());
            EXPECT_EQ(deflate.Crc32(),
                      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
            // About as small as one stream: each part sees the 32 KiB before it.
            if (size > Part) {
                // compressBound gives room for the worst case; compress2 then overwrites single
                // with the length really used, which is what the 1% margin is measured against.
                uLongf single = compressBound(static_cast<uLong>(size));
                std::string one(single, '\0');
                compress2(reinterpret_cast<Bytef*>(one.data()), &single, reinterpret_cast<const Bytef*>(text.data()),
                          static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
                EXPECT_LT(static_cast<double>(deflated.size()), 1.01 * static_cast<double>(single));
            }
        }
    }
}

TEST(ParallelDeflate, AFailedSinkStopsTheStream)
{
    int calls = 0;
    // The sink accepts its first call and refuses from the second on.
    App::ParallelDeflate deflate([&calls](const char*, std::size_t) { return ++calls < 2; }, -1, 1);
    const std::string text = Text(4 * App::ParallelDeflate::PartSize, 5);
    bool sound = true;
    // The fixed step relies on the text's length being a multiple of 4096; otherwise the last
    // Write would read past its end.
    for (std::size_t at = 0; at < text.size() && sound; at += 4096)
        sound = deflate.Write(text.data() + at, 4096);
    // The refusal may show in a Write or not until Finish, so either is accepted. After that,
    // Finish must keep reporting failure.
    EXPECT_FALSE(sound && deflate.Finish());
    EXPECT_FALSE(deflate.Finish());
}

TEST_F(ParallelDeflateTest, KmzAndPackedFilesOpenInEveryZipReader)
{
    const std::string kml = Kml(60000);
    // Makes sure the text spans more than four parts, so the entry is really joined from several.
    ASSERT_GT(kml.size(), 4 * App::ParallelDeflate::PartSize);
    const std::string kmz = PathOf("survey.kmz");
    {
        App::ZipStreamWriter writer(kmz, "survey.kml", App::TextEncoding::Utf8);
        std::size_t at = 0;
        while (at < kml.size()) {
            // Every line of the KML ends in a line feed, the last included, so find always
            // succeeds and at finishes exactly at the size. The line is passed without its line
            // feed, yet the extracted file must equal kml.
            const std::size_t end = kml.find('\n', at);
            writer.WriteLine(kml.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
    }
    const std::string packed = PathOf("packed.zip");
    // Seven bytes beyond three whole parts leave a very short tail; the empty file covers an entry
    // without data.
    Write("big.txt", Text(3 * App::ParallelDeflate::PartSize + 7, 9));
    Write("empty.txt", "");
    {
        App::ZLibWriter writer;
        ASSERT_TRUE(writer.Pack(packed, {"big.txt", "empty.txt"}, 0, folder.string())) << writer.GetErrorText();
    }
    // The program's own reader.
    App::ZLibExtractor extractor;
    ASSERT_TRUE(extractor.Extract(kmz, PathOf("out")));
    // Both archives go to one folder, which works because their entry names differ.
    ASSERT_TRUE(extractor.Extract(packed, PathOf("out")));
    EXPECT_FALSE(extractor.HasErrors()) << extractor.GetErrorText();
    EXPECT_EQ(ReadFile(folder / "out" / "survey.kml"), kml);
    EXPECT_EQ(ReadFile(folder / "out" / "big.txt"), ReadFile(folder / "big.txt"));
    EXPECT_EQ(ReadFile(folder / "out" / "empty.txt"), "");
    // Python's zipfile checks every entry's CRC; unzip tests the archives.
    const std::string python = CommandOutput("python3 -c \"import zipfile,sys\nfor p in sys.argv[1:]:\n z=zipfile.ZipFile(p)"
                                             "\n print(z.testzip(), sum(len(z.read(n)) for n in z.namelist()))\" " +
                                             kmz + " " + packed + " 2>&1");
    // testzip gives None when no entry is bad. The sum counts unpacked bytes, to which empty.txt
    // adds nothing.
    EXPECT_EQ(python, "None " + std::to_string(kml.size()) + "\nNone " +
                          std::to_string(3 * App::ParallelDeflate::PartSize + 7) + "\n");
    // The second archive is tested only if the first passes, so a bad KMZ fails both checks below.
    const std::string unzip = CommandOutput("unzip -t " + kmz + " && unzip -t " + packed + " 2>&1");
    EXPECT_NE(unzip.find("No errors detected in compressed data of " + kmz), std::string::npos) << unzip;
    EXPECT_NE(unzip.find("No errors detected in compressed data of " + packed), std::string::npos) << unzip;
    // GDAL reads the KML inside the KMZ through its zip layer.
    const std::string gdal = CommandOutput("ogrinfo -ro -so -al /vsizip/" + kmz + "/survey.kml 2>&1");
    // Where ogrinfo is not installed the shell answers "not found" and the check is skipped.
    // Output with a feature count is checked regardless, one feature for each of the 60000
    // placemarks.
    if (gdal.find("not found") == std::string::npos || gdal.find("Feature Count") != std::string::npos)
        EXPECT_NE(gdal.find("Feature Count: 60000"), std::string::npos) << gdal;
}
