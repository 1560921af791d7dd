#pragma once
// Small NTv2 grid files written by the tests, byte by byte, so that the
// readers are checked against the file layout rather than against the writers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NTv2Test {

// Limits and spacings in seconds, longitudes positive west as in the files.
struct SubGridSpec {
    std::string name;
    std::string parent = "NONE";
    double sLat = 0.0;
    double nLat = 0.0;
    double eLong = 0.0;
    double wLong = 0.0;
    double latInc = 3600.0;
    double longInc = 3600.0;
    // (row from the south, column from the east) -> (latitude shift, longitude shift west positive), seconds.
    std::function<std::pair<float, float>(int, int)> value = [](int, int) { return std::make_pair(0.0f, 0.0f); };

    int Rows() const { return static_cast<int>((nLat - sLat) / latInc + 0.5) + 1; }
    int Columns() const { return static_cast<int>((wLong - eLong) / longInc + 0.5) + 1; }
};

struct FileSpec {
    std::string gsType = "SECONDS";
    int numOrec = 11;
    int numSrec = 11;
    int numFile = -1;  // -1: the number of sub-grids
    bool bigEndian = false;
    bool padded = true;
    bool endRecord = true;
    std::vector<SubGridSpec> subGrids;
};

using NodeShifts = std::function<std::pair<float, float>(int, int)>;

// Parent GRIDA 1..3 E, 0..2 N at 1 degree; a child at half a degree over its
// north-east quarter, 2..3 E, 1..2 N; a second top-level grid GRIDB 4..6 E
// with zero shifts. By default GRIDA's shifts are linear in row and column
// (so bilinear interpolation is exact) and the child's are constant.
inline FileSpec ThreeGridFile(NodeShifts parentShifts =
                                  [](int r, int c) {
                                      return std::make_pair(1.0f + 2.0f * r + 3.0f * c, 4.0f - r + 0.5f * c);
                                  },
                              NodeShifts childShifts = [](int, int) { return std::make_pair(100.0f, 50.0f); })
{
    FileSpec spec;
    SubGridSpec a{"GRIDA", "NONE", 0.0, 7200.0, -10800.0, -3600.0, 3600.0, 3600.0};
    a.value = std::move(parentShifts);
    SubGridSpec child{"CHILD", "GRIDA", 3600.0, 7200.0, -10800.0, -7200.0, 1800.0, 1800.0};
    child.value = std::move(childShifts);
    SubGridSpec b{"GRIDB", "NONE", 0.0, 7200.0, -21600.0, -14400.0, 3600.0, 3600.0};
    spec.subGrids = {a, child, b};
    return spec;
}

class ByteWriter {
public:
    ByteWriter(bool bigEndian, bool padded) : big_(bigEndian), padded_(padded) {}
    void Text(const std::string& text)
    {
        std::string t = text.substr(0, 8);
        t.resize(8, ' ');
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    void Int(int value)
    {
        Word(static_cast<std::uint32_t>(value));
        if (padded_)
            Word(0);
    }
    void Double(double value)
    {
        const auto raw = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>(raw >> (8 * (big_ ? 7 - i : i))));
    }
    void Float(float value) { Word(std::bit_cast<std::uint32_t>(value)); }
    void Word(std::uint32_t raw)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(raw >> (8 * (big_ ? 3 - i : i))));
    }
    std::vector<char> bytes;

private:
    bool big_;
    bool padded_;
};

inline std::vector<char> GsbBytes(const FileSpec& spec)
{
    ByteWriter w(spec.bigEndian, spec.padded);
    w.Text("NUM_OREC");
    w.Int(spec.numOrec);
    w.Text("NUM_SREC");
    w.Int(spec.numSrec);
    w.Text("NUM_FILE");
    w.Int(spec.numFile < 0 ? static_cast<int>(spec.subGrids.size()) : spec.numFile);
    w.Text("GS_TYPE");
    w.Text(spec.gsType);
    w.Text("VERSION");
    w.Text("NTv2.0");
    w.Text("SYSTEM_F");
    w.Text("FROMSYS");
    w.Text("SYSTEM_T");
    w.Text("TOSYS");
    const double axes[] = {6378137.0, 6356752.314, 6378388.0, 6356911.946};
    const char* axisKeys[] = {"MAJOR_F", "MINOR_F", "MAJOR_T", "MINOR_T"};
    for (int k = 0; k < 4; ++k) {
        w.Text(axisKeys[k]);
        w.Double(axes[k]);
    }
    for (const SubGridSpec& s : spec.subGrids) {
        w.Text("SUB_NAME");
        w.Text(s.name);
        w.Text("PARENT");
        w.Text(s.parent);
        w.Text("CREATED");
        w.Text("20240101");
        w.Text("UPDATED");
        w.Text("20240102");
        const double limits[] = {s.sLat, s.nLat, s.eLong, s.wLong, s.latInc, s.longInc};
        const char* keys[] = {"S_LAT", "N_LAT", "E_LONG", "W_LONG", "LAT_INC", "LONG_INC"};
        for (int k = 0; k < 6; ++k) {
            w.Text(keys[k]);
            w.Double(limits[k]);
        }
        w.Text("GS_COUNT");
        w.Int(s.Rows() * s.Columns());
        for (int r = 0; r < s.Rows(); ++r) {
            for (int c = 0; c < s.Columns(); ++c) {
                const auto [lat, lon] = s.value(r, c);
                w.Float(lat);
                w.Float(lon);
                w.Float(0.25f);
                w.Float(0.5f);
            }
        }
    }
    if (spec.endRecord) {
        w.Text("END");
        w.Word(0);
        w.Word(0);
    }
    return std::move(w.bytes);
}

// The same file as ".gsa" text; numbers are written by hand with ".".
inline std::string GsaText(const FileSpec& spec)
{
    auto number = [](double v) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, result.ptr);
    };
    std::string t;
    t += "# test grid\n";
    t += "NUM_OREC " + std::to_string(spec.numOrec) + "\nNUM_SREC " + std::to_string(spec.numSrec) + "\n";
    t += "NUM_FILE " + std::to_string(spec.numFile < 0 ? static_cast<int>(spec.subGrids.size()) : spec.numFile) + "\n";
    t += "GS_TYPE  " + spec.gsType + "\nVERSION  \"NTv2.0\"\nSYSTEM_F FROMSYS\nSYSTEM_T TOSYS\n";
    t += "MAJOR_F  6378137.0\nMINOR_F  6356752.314\nMAJOR_T  6378388.0\nMINOR_T  6356911.946\n";
    for (const SubGridSpec& s : spec.subGrids) {
        t += "\nSUB_NAME " + s.name + "\nPARENT   " + s.parent + "\nCREATED  20240101\nUPDATED  20240102\n";
        t += "S_LAT    " + number(s.sLat) + "\nN_LAT    " + number(s.nLat) + "\n";
        t += "E_LONG   " + number(s.eLong) + "\nW_LONG   " + number(s.wLong) + "\n";
        t += "LAT_INC  " + number(s.latInc) + "\nLONG_INC " + number(s.longInc) + "\n";
        t += "GS_COUNT " + std::to_string(s.Rows() * s.Columns()) + "\n\n";
        for (int r = 0; r < s.Rows(); ++r) {
            for (int c = 0; c < s.Columns(); ++c) {
                const auto [lat, lon] = s.value(r, c);
                t += number(lat) + " " + number(lon) + " 0.25 0.5  # node\r\n";
            }
        }
    }
    if (spec.endRecord)
        t += "\nend\n";
    return t;
}

inline std::string WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

inline std::string WriteTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path.string();
}

// A fresh empty folder under the system's temporary folder, one per test and
// process, since ctest runs the tests of one program side by side.
inline std::filesystem::path MakeTempFolder(const std::string& name)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string unique = name + "_" + (test ? std::string(test->name()) : std::string()) + "_" +
                               std::to_string(static_cast<long>(::getpid()));
    const auto folder = std::filesystem::temp_directory_path() / ("korvatel_" + unique);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace NTv2Test
