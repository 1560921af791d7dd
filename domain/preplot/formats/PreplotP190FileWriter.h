#pragma once
// The UKOOA P1/90 preplot files: the sail line and CMP line files and, for
// ocean-bottom node surveys, the receiver and source polygon files. Each is
// the UKOOA header block, the header values and comment blocks of the
// project, and one 80-column point record per point, through the P1/90 builder.

#include <string>
#include <vector>

#include "domain/preplot/output/PreplotFileWriter.h"

namespace Domain {

struct PreplotLine;
struct PreplotPolygon;

class PreplotP190FileWriter : public PreplotFileWriter {
public:
    enum LineKind : int { SailLines = 0, CMPLines = 1 };

    PreplotP190FileWriter(const PreplotFileWriterData& data, Logger* logger);

    // "<baseName>.P190"; kind 0 sail lines, 1 CMP lines.
    void WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines, int kind);
    // "<baseName>.rcvr_poly.P190" or "<baseName>.srce_poly.P190": one record per
    // node, numbered from 1, without "EOF".
    void WritePolygons(const std::string& baseName, const PreplotPolygon& polygon, bool receiver);
    // The "FORMAT OF SHOT RECORDS" comment block.
    std::vector<std::string> MakeShotRecordFormatComments() const;
    // The point records of every line, in the given order, until an abort.
    void WriteLineRecords(UkooaFileBuilder& builder, const std::vector<PreplotLine>& lines);
    void WritePointRecord(UkooaFileBuilder& builder, const std::string& lineName, int sourceNumber,
                          const PreplotPoint& point, bool hasLength, double length);
};

}  // namespace Domain
