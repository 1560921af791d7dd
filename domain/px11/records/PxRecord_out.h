#pragma once
// The writer of one P1/11 or P6/11 record line. One subclass per written record
// type (generated into domain/px11/generated) lists its fields in field order, each
// with its formatter; a writer is made on one entity, asked once for its line and
// discarded. It keeps nothing between two lines and never owns the entity.
//
// A line is built in one reserved string: every formatter appends the text of one
// field to it (no separator), so no field makes a string of its own.

#include "domain/px11/types/Px11RecordTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Domain::Px11 {
class Variant;
class REF;
class REFDefinition;
}  // namespace Domain::Px11

namespace Domain {

class PxRecord_out {
public:
    virtual ~PxRecord_out() = default;
    PxRecord_out(const PxRecord_out&) = delete;
    PxRecord_out& operator=(const PxRecord_out&) = delete;

    // The whole line, identifier first, without line end. A carriage return or line
    // feed in any written text becomes a blank, so no value can start a new line.
    std::string GetRecordText() const;
    // The same into line, which keeps its memory from one record to the next.
    void WriteRecordText(std::string& line) const;
    Px11::RecordType GetRecordType() const { return recordType; }

    // The numbers that stand for "not set" in a record: the integer null as a double
    // (a blank Float field) and the Variant null. Either is written as an empty field.
    static bool IsUnsetNumber(double value);

    // Empty for the integer null; else the decimal digits with a leading "-" when negative.
    static void FormatInteger(std::string& line, std::int32_t value);
    // Empty when unset (or not finite). Otherwise the shortest text that reads back as
    // the value when it has no more decimals than the code allows, else the value
    // rounded to that many; trailing zeros dropped, one decimal always kept, "." as
    // separator whatever the locale, and 0.0 for a value that rounds to zero.
    // Decimals codes: 1 to 10 allow that many; 14 allows 10 to 14 by the signed value
    // (at least 10000: 10, 1000: 11, 100: 12, 10: 13, below: 14); any other code 6.
    static void FormatFloat(std::string& line, double value, int decimalsCode);
    // CC,1,0,0 comments unchanged; every other text with the field escapes of
    // Utils::AppendUnicodeEscapes (separators and degree sign escaped, characters
    // above code 126 dropped).
    void FormatText(std::string& line, std::string_view text) const;
    // "yyyy:mm:dd"; empty for the date null 0.0.
    static void FormatDate(std::string& line, double dateTime);
    // The time of day "hh:nn:ss" without a fraction; 0.0 is midnight, there is no null.
    static void FormatTime(std::string& line, double dateTime);
    // Elements joined by "&"; unset elements are left out.
    static void FormatIntegerList(std::string& line, const std::vector<std::int32_t>& values);
    static void FormatFloatList(std::string& line, const std::vector<double>& values);
    // Elements joined by "&", empty ones kept ("GB&&NO"). Not escaped but for the
    // comma, which would split the field: it becomes "\u002C".
    static void FormatTextList(std::string& line, const std::vector<std::string>& values);
    // Empty when the Variant's number is unset; a Floating Point Variant (type 2) with
    // a code above 0 by FormatFloat; else the Variant's own text, unchanged.
    static void FormatVariant(std::string& line, const Px11::Variant& value, int decimalsCode);
    // The value texts joined by ";", one field.
    static void FormatREF(std::string& line, const Px11::REF& value);
    // The definitions joined by ",": each one a field of its own. Empty for no definition.
    static void FormatREFDefinitions(std::string& line, const std::vector<Px11::REFDefinition>& definitions);

protected:
    explicit PxRecord_out(Px11::RecordType recordType);

    // The line, identifier first, appended to line (empty, with room for a whole
    // record), without the carriage-return guard of GetRecordText.
    virtual void BuildRecordText(std::string& line) const = 0;
    // The line after the separator of its next field.
    static std::string& NextField(std::string& line)
    {
        line += ',';
        return line;
    }
    // Field 5 of a header record: the escaped text padded with blanks to 50
    // characters; a longer text is written whole.
    void FormatDescription(std::string& line, std::string_view text) const;

private:
    Px11::RecordType recordType;
};

}  // namespace Domain
