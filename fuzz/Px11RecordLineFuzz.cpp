// Px11 record lines: the version 1.0 upgrade, splitting, the field-count rules of
// Evaluate under a definition taken from the input, every typed field reader on
// every field of the line, and validation against stand-in registries.
#include "domain/px11/records/Px11VersionConverter.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/PxRecordField.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Domain {

// Accepts every registration and never reports an error, so validation runs without a real
// registry behind it. It carries the name the PxRecord signatures use and must not be linked with
// another definition of that class.
class PxRecordsRefData {
public:
    void RegisterRecord(std::int32_t) {}
    bool HasErrors() const { return false; }
    // Clearing rather than leaving the list alone means that a caller reusing one list gets no old
    // messages back.
    void TakeErrors(std::vector<std::string>& list) { list.clear(); }
};

class PxRecordsVariantData {
public:
    bool HasErrors() const { return false; }
    void TakeErrors(std::vector<std::string>& list) { list.clear(); }
};

}  // namespace Domain

namespace {

// A record whose field layout comes from the input instead of a fixed definition; apart from
// Decode, its overrides do nothing.
class FuzzRecord final : public Domain::PxRecord {
public:
    FuzzRecord(Domain::Px11::RecordType type, const std::string& line, int fieldCount, int groupStart, int trailer)
        : PxRecord(type, line, 1)
    {
        SetFieldCount(fieldCount);
        SetRepeatGroupStart(groupStart);
        SetRepeatGroupTrailer(trailer);
        // Parity of the field count decides this, so it takes no input byte of its own: 12 makes
        // the last field optional, 13 does not.
        if (fieldCount % 2 == 0)
            SetLastFieldOptional();
    }

    // Every reader on every field, and one field beyond the line.
    void Decode(bool) override
    {
        // With five field texts the loop runs from 0 to 6; the cap of 300 bounds the work on a
        // line made mostly of separators.
        const int last = std::min(GetFieldTextCount() + 1, 300);
        for (int number = 0; number <= last; ++number) {
            const bool optional = number % 2 == 0;
            GetInteger(number, "Integer", optional);
            GetFloat(number, "Float", optional);
            GetCharacter(number, "Character", optional);
            GetDate(number, "Date", optional);
            GetTime(number, "Time", optional);
            GetText(number, "Text", optional);
            GetDescription(number, "Description", optional);
            // Numbers 0 to 3 already pair both descriptions with both optional settings: 0 and 3
            // take the axis text, 1 and 2 the project name.
            GetFixedDescription(number, "Description", number % 3 ? "Project Name" : "Coordinate System Axis n",
                                optional);
            GetComment(number, "Comment", optional);
            GetVariant(number, "Variant", optional);
            GetREFDefinition(number, "REF definition", optional);
            GetREF(number, "REF", optional);
            GetDummyField(number, "Dummy", optional);
            GetIntegerList(number, "Integer list", optional);
            GetFloatList(number, "Float list", optional);
            GetTextList(number, "Text list", optional);
        }
    }
    void RegisterReferences(Domain::PxRecordsRefData&, Domain::PxRecordsVariantData&) override {}
    void Accept(Domain::PxRecordPersistenceHandler&) override {}
    void CopyToHeader(Domain::Px11Header&) override {}
};

}  // namespace

// Results are dropped throughout: a finding is a crash, a sanitizer report or a timeout.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // The first four bytes choose the record type and definition; the rest is the line.
    const auto type = static_cast<Domain::Px11::RecordType>(data[0] % Domain::Px11::RecordTypeCount);
    const int fieldCount = data[1] % 40;
    // The range reaches 40 while the field count stops at 39, so the group may start beyond the
    // last field.
    const int groupStart = data[2] % 41;
    const int trailer = data[3] % 8;
    std::string line(Fuzz::AsText(data + 4, size - 4));

    for (const int format : {1, 2, 6}) {
        // Each format converts its own copy; the record below is built from the line as it came.
        std::string upgraded = line;
        Domain::Px11VersionConverter converter(format);
        converter.ConvertLine(upgraded);
        std::vector<std::string> extra;
        converter.GetAdditionalLines(extra);
    }

    FuzzRecord record(type, line, fieldCount, groupStart, trailer);
    record.Evaluate(data[0] % 2 == 0);
    Domain::PxRecordsRefData references;
    Domain::PxRecordsVariantData dataTypes;
    record.Validate(references, dataTypes, true);
    record.RunSecondaryCheck(references, dataTypes);
    // Runs one step outside the range at both ends: a repeat count of 3 asks for -1 to 3.
    for (int k = -1; k <= record.GetRepeatCount(); ++k)
        record.EntityHasError(k);
    // The field objects format what the typed readers parsed.
    for (const auto& field : record.Fields) {
        // Both objects are built from every field's raw text, whichever reader made the field, so
        // they also format text of other types.
        Domain::PxRecordFieldREF ref(field->Number, std::string(field->Name), field->Optional);
        ref.SetText(field->RawText);
        ref.Format();
        Domain::PxRecordFieldTextList list(field->Number, std::string(field->Name), field->Optional);
        list.SetText(field->RawText);
        list.Format();
    }
    return 0;
}
