#pragma once
// The parsers of the UKOOA P6/98 header records: one per record code, each cutting
// its line by the column layout of its code and storing the values in a
// P698Header, or handing one perimeter point or text to the reader's lists.

#include "domain/px11/records/P698Header.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Domain {

using P698PointMap = std::map<std::int32_t, std::vector<BinCoord>>;
using P698TextMap = std::map<std::int32_t, std::vector<std::string>>;

// A number field whose text does not read as a number: the record's line
// number and code, and what is wrong ("columns 33 to 44 hold ...").
struct P698NumberFault {
    std::int32_t lineNumber = 0;
    std::string code;
    std::string text;
    // The field is blank, where a blank is read as 0.
    bool blank = false;
};

// The linear unit record (H0600) as written: its unit code (column 33), unit name
// (columns 35 to 58), both trimmed, and factor (columns 59 to 73) as cut, empty when
// the line ends before them.
struct P698UnitRecord {
    std::int32_t lineNumber = 0;  // 0: the file has no H0600 record
    std::string code;
    std::string name;
    std::string factor;
    std::size_t lineLength = 0;
};

class P698Records {
public:
    // The header is written, not owned.
    explicit P698Records(P698Header& header) : header(&header) {}

    // Replaces the field list by the defined descriptors and cuts their texts from
    // the line side by side from column 33 (shorter or empty past its end).
    void SetFields(const std::string& line, const std::vector<P698Field>& descriptors);
    const std::vector<P698Field>& GetFields() const { return fields; }
    // The line number of the records parsed next, which the number faults name.
    void SetLineNumber(std::int32_t number) { lineNumber = number; }
    // Every number field (Integer or Real) with text that is no number, of the
    // records parsed so far that the P6 import takes (the bin grid, its check
    // nodes, the extent, the perimeter points); a field of blanks is a fault only
    // in a record of one value (scale, widths, grads bearing, increments) or the extent.
    const std::vector<P698NumberFault>& GetNumberFaults() const { return numberFaults; }
    // The last H0600 record parsed.
    const P698UnitRecord& GetUnitRecord() const { return unitRecord; }
    // The line number of the last record of the code (5 characters) parsed; 0 when none was.
    std::int32_t GetRecordLine(const std::string& code) const
    {
        const auto found = recordLines.find(code);
        return found == recordLines.end() ? 0 : found->second;
    }

    // Degrees + minutes / 60 + seconds / 3600, negated for "S" or "W" in either case.
    static double ReadDMS(const P698Field& degrees, const P698Field& minutes, const P698Field& seconds,
                          const P698Field& hemisphere, bool toRadians);
    static double ReadDMSNoHemisphere(const P698Field& degrees, const P698Field& minutes, const P698Field& seconds,
                                      bool toRadians);
    // Radians, negated for "W" or "S" in upper case only.
    static double ReadGrads(const P698Field& value, const P698Field& hemisphere);

    void ParseH0100(const std::string& line);
    void ParseH0200(const std::string& line);
    void ParseH0300(const std::string& line);
    void ParseH0400(const std::string& line);
    void ParseH0450(const std::string& line);
    void ParseH0460(const std::string& line);
    void ParseH0461(const std::string& line);
    void ParseH0500(const std::string& line);
    void ParseH0510(const std::string& line);
    void ParseH0520(const std::string& line);
    void ParseH0521(const std::string& line);
    void ParseH0530(const std::string& line);
    void ParseH0531(const std::string& line);
    void ParseH0540(const std::string& line);
    void ParseH0541(const std::string& line);
    void ParseH0550(const std::string& line);
    void ParseH0560(const std::string& line);
    void ParseH0570(const std::string& line);
    void ParseH0571(const std::string& line);
    void ParseH0580(const std::string& line);
    void ParseH0581(const std::string& line);
    void ParseH0582(const std::string& line);
    void ParseH0583(const std::string& line);
    void ParseH0584(const std::string& line);
    void ParseH0585(const std::string& line);
    void ParseH0590(const std::string& line);
    void ParseH0600(const std::string& line);
    void ParseH0700(const std::string& line);
    void ParseH0800(const std::string& line);
    void ParseH0900(const std::string& line);
    void ParseH1000(const std::string& line);
    void ParseH1100(const std::string& line);
    void ParseH1150(const std::string& line);
    void ParseH1200(const std::string& line);
    void ParseH1201(const std::string& line);
    void ParseH1300(const std::string& line);
    void ParseH1350(const std::string& line);
    void ParseH1400(const std::string& line);
    void ParseH1401(const std::string& line);
    void ParseH1402(const std::string& line);
    void ParseH1410(const std::string& line);
    void ParseH1420(const std::string& line);
    void ParseH2300(const std::string& line);
    void ParseH2400(const std::string& line);
    void ParseH2501(const std::string& line);
    void ParseH2502(const std::string& line);
    void ParseH2503(const std::string& line);
    void ParseH2504(const std::string& line);
    void ParseH2700(const std::string& line);
    // "H2100" and "H2600": column 6 to the end, trailing blanks removed; nothing for a
    // line of fewer than 6 characters.
    void ParseComment(const std::string& line);
    // "H29", "H32", "H35", "H38": one point for the perimeter numbered in columns 4-5
    // (0 when not a number); I and J, E and N each only when both have text.
    void ParseBinPoints(const std::string& line, P698PointMap& points);
    // "H30", "H33", "H36", "H39": column 6 to the end for the perimeter of columns 4-5.
    void ParseBinTexts(const std::string& line, P698TextMap& texts);

private:
    // Cuts the line by the layout of its code.
    void Cut(const std::string& line, const char* code);
    const P698Field& Field(std::size_t number) const { return fields[number - 1]; }
    double DMSAt(std::size_t first, bool toRadians) const;
    double GradsAt(std::size_t first) const;
    double GradsInDegreesAt(std::size_t first) const;
    // "H0540", "H0541": the latitude and longitude of the centre for skew orthomorphic.
    void StoreOrigin(double latitude, double longitude);
    void StoreCheckNode(bool& has, BinCoord& node);

    P698Header* header;
    std::vector<P698Field> fields;
    std::int32_t lineNumber = 0;
    std::vector<P698NumberFault> numberFaults;
    P698UnitRecord unitRecord;
    std::map<std::string, std::int32_t> recordLines;
};

}  // namespace Domain
