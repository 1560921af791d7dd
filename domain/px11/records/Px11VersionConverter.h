#pragma once
// Upgrades the lines of a format version 1.0 P1/11, P2/11 or P6/11 file to the
// current layout as they are read, by inserting the fields version 1.0 lacks, and
// supplies the header line that version 1.0 P2/11 files lack. Lines of any other
// code pass unchanged.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

class Px11VersionConverter {
public:
    // The format code of the file: 1 for P1/11, 2 for P2/11, 6 for P6/11.
    explicit Px11VersionConverter(std::int32_t fileFormat) : fileFormat(fileFormat) {}

    // Replaces the list's contents: for P2/11 the receiver record type definition
    // "H2,2,0,1,Receiver Record Type Definition,1", else nothing.
    void GetAdditionalLines(std::vector<std::string>& lines) const;
    // The line in the current layout when it begins with one of the upgraded codes
    // (exactly, commas and case included); any other line is left alone.
    void ConvertLine(std::string& line) const;
    // Inserts text as field `field` (from 1) unless the line already has
    // requiredCount fields or more (0 or less: always). A line with fewer than
    // field - 1 commas gets the text appended as its last field.
    static void InsertField(std::int32_t field, const std::string& text, std::int32_t requiredCount,
                            std::string& line);

private:
    std::int32_t fileFormat;
};

}  // namespace Domain
