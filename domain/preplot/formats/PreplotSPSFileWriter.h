#pragma once
// The SPS preplot files in the SPS 1 or SPS 2.1 layout: shot, receiver and
// CMP line files, the node file of an ocean-bottom node survey and its
// receiver and source polygon files. Each is the SPS header block and one
// 80-column point record per point, through the SPS builder. Line and node
// files hold their points in order of line key, then point key; points of
// equal keys keep the order in which they were collected.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/preplot/formats/ConversionFailures.h"
#include "domain/preplot/formats/PreplotUkooaOutputFile.h"
#include "domain/preplot/output/PreplotFileWriter.h"

namespace Domain {

struct PreplotLine;
struct PreplotPolygon;

// One point waiting to be written.
struct SPSPreplotPoint {
    char record_letter = 'S';
    std::string line_key;    // printed in the line column
    double point_key = 0.0;  // printed in the point column
    char point_code = ' ';   // first character of the point code
    int source_code = 1;     // second character through UkooaIdCharacter
    double easting = 0.0;
    double northing = 0.0;
};

// Line keys as texts (a line "10" before a line "9", an empty key first),
// then point keys.
bool SPSPreplotPointLess(const SPSPreplotPoint& a, const SPSPreplotPoint& b);

class PreplotSPSFileWriter : public PreplotFileWriter, public LineWriter {
public:
    enum LineKind : int { ShotLines = 0, CMPLines = 1, ReceiverLines = 2 };

    // The line column of bin grid line numbers.
    struct NumberFormat {
        int width = 16;
        int decimals = 0;
    };

    PreplotSPSFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotSPSFileWriter() override;

    // "<baseName>.<recordLetter>"; then, for an OBN survey, "<baseName>.node.R".
    void WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines, char recordLetter, int kind);
    // The same files a line at a time: the header, then the points of the lines
    // given to WriteLine collected, and at EndLines ordered and written. False
    // when the file cannot be created (no node file then).
    bool BeginLines(const std::string& baseName, const std::vector<PreplotLine>& lines, char recordLetter, int kind);
    std::vector<int> StepCounts() const override;
    void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) override;
    void EndLines() override;
    // The line key and, in pointKey, the point key. Outside OBN surveys the line
    // name and the shot point (cut to a whole number in SPS 1); for OBN the
    // point's bin grid line number and its position along that line.
    std::string MakeLineKey(const std::string& lineName, double easting, double northing, double shotPoint,
                            bool rounding, double& pointKey);
    void WriteNodes(const std::string& fileName);
    // "<baseName>.rcvr_poly.R" or "<baseName>.srce_poly.R": 'R' records in node order.
    void WritePolygons(const std::string& baseName, const PreplotPolygon& polygon, bool receiver);

    int mode = 1;  // 1 SPS 1, 2 SPS 2.1; also the builder's file type
    NumberFormat number_format;

private:
    // Header block, line prefix or suffix, version and generated-by comments.
    void WriteFileHeader(UkooaFileBuilder& builder, bool withLineNameValue);
    // In the order of SPSPreplotPointLess; points of equal keys in collection
    // order. An abort ends the records where they are.
    void WritePoints(UkooaFileBuilder& builder, const std::vector<SPSPreplotPoint>& points);
    // One warning naming the first line key too long for its column, and how many more.
    void WarnAboutLongLineKeys(const std::vector<std::string_view>& lineKeys);

    ConversionFailures conversionFailures{ConversionFailures::WrittenAsZero};
    // The line file being written.
    std::unique_ptr<UkooaOutputFile> file;
    std::string nodeFileName;
    char recordLetter = 'S';
    int sourceCode = 1;
    std::vector<SPSPreplotPoint> collected;
};

}  // namespace Domain
