#pragma once
// The UKOOA P1/90 preplot files: the sail line and CMP line files and, for
// ocean-bottom node surveys, the receiver and source polygon files. Each is
// the UKOOA header block, the header values and comment blocks of the
// project, and one 80-column point record per point, through the P1/90 builder.

#include <memory>
#include <string>
#include <vector>

#include "domain/preplot/output/PreplotFileWriter.h"

namespace Domain {

struct PreplotLine;
struct PreplotPolygon;

class UkooaOutputFile;

class PreplotP190FileWriter : public PreplotFileWriter, public LineWriter {
public:
    enum LineKind : int { SailLines = 0, CMPLines = 1 };

    PreplotP190FileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotP190FileWriter() override;

    // "<baseName>.P190"; kind 0 sail lines, 1 CMP lines.
    void WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines, int kind);
    // The same file a line at a time: its header, then the lines given to
    // WriteLine, then EndLines. False when the file cannot be created.
    bool BeginLines(const std::string& baseName, int kind);
    std::vector<int> StepCounts() const override;
    void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) override;
    void EndLines() override;
    // "<baseName>.rcvr_poly.P190" or "<baseName>.srce_poly.P190": one record per
    // node, numbered from 1, without "EOF".
    void WritePolygons(const std::string& baseName, const PreplotPolygon& polygon, bool receiver);
    // The "FORMAT OF SHOT RECORDS" comment block.
    std::vector<std::string> MakeShotRecordFormatComments() const;
    void WritePointRecord(UkooaFileBuilder& builder, const std::string& lineName, int sourceNumber,
                          const PreplotPoint& point, bool hasLength, double length);

private:
    std::unique_ptr<UkooaOutputFile> file;
    int sourceNumber = 1;
};

}  // namespace Domain
