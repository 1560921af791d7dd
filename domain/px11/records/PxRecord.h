#pragma once
// One line of a P1/11, P2/11 or P6/11 file held as a record: the line's text and
// number, the texts of its comma-separated fields, what decoding noted of every field
// it read, the record definition its class declares, its status and the messages
// gathered about it. Base of the record classes and of PxRecord_Unknown.
//
// Lines arrive as UTF-8 from the stream source and are split as they are; the field
// length cap and the character tests count characters. The field texts are views into
// the record's own LineText, which therefore never changes after construction; a
// record decodes without a heap allocation per field.

#include "domain/px11/records/PxStatus.h"
#include "domain/px11/types/Px11RecordTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/SharedText.h"
#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Domain {

class Px11Header;
class PxRecordPersistenceHandler;
class PxRecordsRefData;
class PxRecordsVariantData;

class PxRecordField;
enum class PxFieldKind : std::int32_t;

// What a record keeps of one field read through a typed reader. The name is the
// label the record class passes (a literal of the generated tables, never a
// temporary); the raw text is a view into the record's line. `field->Status` reads as
// it did when the record kept field objects.
struct PxRecordFieldInfo {
    std::string_view Name;
    std::string_view RawText;
    std::int32_t Number = 0;
    PxFieldKind Kind{};
    PxStatus Status = PxStatus::New;
    bool Optional = false;
    bool HasMessage = false;

    const PxRecordFieldInfo* operator->() const { return this; }
    PxRecordFieldInfo* operator->() { return this; }
};

// False for the data records P1, R1, S1, X1,0, X1,1, E2,1,0,0 (65 to 70) and the T2
// records (120 to 130); true for every other id, E2,1,0,1, B6 and M6 included.
bool IsHeaderRecordType(std::int32_t recordType);

class PxRecord {
public:
    // A field text is cut at this many characters; the rest of the line is not read.
    static constexpr std::size_t MaxFieldLength = 20478;

    // Splits the line into FieldTexts; Status New, not Valid.
    PxRecord(Px11::RecordType recordType, std::string lineText, std::int32_t lineNumber);
    virtual ~PxRecord();
    PxRecord(const PxRecord&) = delete;
    PxRecord& operator=(const PxRecord&) = delete;

    // Record definition, set by the constructors of the record classes.
    void SetFieldCount(std::int32_t count) { FieldCount = count; }
    void SetRepeatGroupStart(std::int32_t fieldNumber) { RepeatGroupStart = fieldNumber; }
    void SetRepeatGroupTrailer(std::int32_t count) { RepeatGroupTrailer = count; }
    void SetLastFieldOptional() { LastFieldOptional = true; }
    void SetDeferred() { Deferred = true; }

    std::int32_t GetRepeatCount() const { return RepeatCount; }
    std::int32_t GetFieldTextCount() const { return static_cast<std::int32_t>(FieldTexts.size()); }
    bool IsDeferred() const { return Deferred; }
    // What makes each field whose status is not Ok unreadable, in words naming the
    // field and, for a character, the character and its column in the line:
    // "Field 10 \"CRS B Coordinate 1\" holds \"492OOO.00\", not a number".
    std::vector<std::string> DescribeFieldFaults() const;
    // The column, from 1, of the character at byte offset in a field text of the line.
    std::size_t ColumnInLine(std::string_view fieldText, std::size_t offset) const;
    bool IsHeaderRecord() const { return IsHeaderRecordType(RecordType); }
    // "HC,1,3,0" to "HC,1,6,1".
    bool IsCRSDefinitionRecord() const;
    // True for an entity index at or beyond RepeatCount.
    bool EntityHasError(std::int32_t entityIndex) const { return entityIndex >= RepeatCount; }

    // Once, by the factory: record type 0 becomes UnrecognisedRecord and nothing more;
    // otherwise counts the repeat groups, decodes, and judges the field count and,
    // when that is right, the statuses of the field objects.
    void Evaluate(bool decodeOption);
    void ClearErrorFlag() { HasErrors = false; }
    void SetReference(std::int32_t number, const std::string& name);

    // Registers the record and its references, then gathers the blank-mandatory-field
    // messages, the field messages and the registries' findings. The registries
    // (PxRecordsRefData, PxRecordsVariantData) are only named here: both operations
    // are instantiated where the reader has them complete.
    template <typename References, typename DataTypes>
    void Validate(References& references, DataTypes& dataTypes, bool checkMandatory)
    {
        references.RegisterRecord(RecordType);
        RegisterReferences(references, dataTypes);
        GatherFieldMessages(checkMandatory);
        TakeRegistryErrors(references, dataTypes);
    }
    // SecondaryCheck, then the registries' findings as Validate takes them.
    template <typename References, typename DataTypes>
    void RunSecondaryCheck(References& references, DataTypes& dataTypes)
    {
        SecondaryCheck(references, dataTypes);
        TakeRegistryErrors(references, dataTypes);
    }

    // Typed field readers: each converts the text of field number `number` (from 1;
    // blank when the line has fewer fields) by its kind, notes the field in Fields
    // and returns its value. A field that fails its kind gives the blank value and
    // makes the record InvalidField. `name` must outlive the record (a literal).
    std::int32_t GetInteger(std::int32_t number, std::string_view name, bool optional);
    double GetFloat(std::int32_t number, std::string_view name, bool optional);
    char GetCharacter(std::int32_t number, std::string_view name, bool optional);
    double GetDate(std::int32_t number, std::string_view name, bool optional);
    double GetTime(std::int32_t number, std::string_view name, bool optional);
    std::string GetText(std::int32_t number, std::string_view name, bool optional);
    std::string GetDescription(std::int32_t number, std::string_view name, bool optional);
    std::string GetFixedDescription(std::int32_t number, std::string_view name, std::string_view expected,
                                    bool optional);
    std::string GetComment(std::int32_t number, std::string_view name, bool optional);
    Px11::Variant GetVariant(std::int32_t number, std::string_view name, bool optional);
    Px11::REFDefinition GetREFDefinition(std::int32_t number, std::string_view name, bool optional);
    Px11::REF GetREF(std::int32_t number, std::string_view name, bool optional);
    // Always optional and never given a text: the value is empty.
    std::string GetDummyField(std::int32_t number, std::string_view name, bool optional);
    std::vector<std::int32_t> GetIntegerList(std::int32_t number, std::string_view name, bool optional);
    std::vector<double> GetFloatList(std::int32_t number, std::string_view name, bool optional);
    std::vector<std::string> GetTextList(std::int32_t number, std::string_view name, bool optional);

    // The same readers for a member the entity is built with: `into` must still hold
    // its blank value, and ends as the Get form would have set it. A record decodes
    // straight into its entities this way, reusing their buffers.
    void ReadText(std::int32_t number, std::string_view name, bool optional, std::string& into);
    void ReadDescription(std::int32_t number, std::string_view name, bool optional, std::string& into);
    void ReadComment(std::int32_t number, std::string_view name, bool optional, std::string& into);
    void ReadVariant(std::int32_t number, std::string_view name, bool optional, Px11::Variant& into);
    void ReadREF(std::int32_t number, std::string_view name, bool optional, Px11::REF& into);
    void ReadIntegerList(std::int32_t number, std::string_view name, bool optional, std::vector<std::int32_t>& into);
    void ReadFloatList(std::int32_t number, std::string_view name, bool optional, std::vector<double>& into);
    void ReadTextList(std::int32_t number, std::string_view name, bool optional, std::vector<std::string>& into);

    virtual void Decode(bool decodeOption) = 0;
    virtual void RegisterReferences(PxRecordsRefData& references, PxRecordsVariantData& dataTypes) = 0;
    virtual void Accept(PxRecordPersistenceHandler& handler) = 0;
    virtual void CopyToHeader(Px11Header& header) = 0;
    virtual void SecondaryCheck(PxRecordsRefData& references, PxRecordsVariantData& dataTypes);
    // The number of the CRS the record belongs to; 0 in the base.
    virtual std::int32_t GetReferenceNumber() const;
    virtual void SetReferenceName(std::int32_t number, const std::string& name);

    bool Valid = false;
    bool HasErrors = false;
    PxStatus Status = PxStatus::New;
    bool HasFieldMessage = false;
    std::string FieldMessage;
    Px11::RecordType RecordType;
    // The line, held once and shared with the entities decoded from it.
    Px11::SharedText SharedLineText;
    const std::string& LineText;
    std::int32_t LineNumber;
    std::int32_t ReferenceNumber = 0;
    std::string ReferenceName;
    // Field number k (from 1) is element k - 1: views into LineText.
    std::vector<std::string_view> FieldTexts;
    std::vector<std::string> ReferenceErrors;
    std::vector<std::string> DataTypeErrors;
    std::vector<std::string> RecordErrors;
    // One per field read through a typed reader, in reading order.
    std::vector<PxRecordFieldInfo> Fields;
    std::int32_t RepeatGroupStart = 0;
    std::int32_t RepeatGroupTrailer = 0;
    std::int32_t FieldCount = 0;
    std::int32_t RepeatCount = 0;
    bool Deferred = false;
    bool LastFieldOptional = false;
    // Its check found a field whose text is no value of the field's data type (a
    // coordinate "5730000.00N"): the reader makes the record InvalidField, though it
    // evaluated valid, and counts it so.
    bool UnreadableField = false;

private:
    PxStatus FieldCountStatus() const;
    // Notes the field and gives its text; false when there is nothing to convert (a
    // blank text or a reserved character, which sets the status).
    template <PxFieldKind Kind>
    bool NoteField(std::int32_t number, std::string_view name, bool optional, std::string_view& text);
    void NoteMessage(std::string message);
    // A Text, Description or Comment field. Read as written, with a field message
    // saying so, where the format's character rules refuse what is sound here: a
    // tab or a character beyond ASCII (a Latin-1 or UTF-8 name), and an "&" in a
    // Text or Description field. Other control characters, ":" and ";" keep their status.
    template <PxFieldKind Kind>
    void ReadTextKind(std::int32_t number, std::string_view name, bool optional, std::string& into);
    // The value starts as the kind's blank value; Convert gives the status.
    template <PxFieldKind Kind, typename Value, typename Convert>
    Value Read(std::int32_t number, std::string_view name, bool optional, Convert&& convert,
               const Value& blank = Value{});
    // Converts into a value that holds the kind's blank value; a blank field leaves it.
    template <PxFieldKind Kind, typename Value, typename Convert>
    void ReadInto(std::int32_t number, std::string_view name, bool optional, Value& into, Convert&& convert);

    // The message of the last field that gave one; published by GatherFieldMessages.
    std::string lastFieldMessage;
    // What GatherFieldMessages would find in Fields, noted while decoding: a record
    // without either is not read through again when it is validated, perhaps on
    // another thread than the one that decoded it.
    std::int32_t blankMandatoryFields = 0;
    bool fieldMessageNoted = false;
    void GatherFieldMessages(bool checkMandatory);
    template <typename References, typename DataTypes>
    void TakeRegistryErrors(References& references, DataTypes& dataTypes)
    {
        if (dataTypes.HasErrors()) {
            HasErrors = true;
            dataTypes.TakeErrors(DataTypeErrors);
        }
        if (references.HasErrors()) {
            HasErrors = true;
            references.TakeErrors(ReferenceErrors);
        }
        if constexpr (requires { references.TakeUnreadableField(); })
            if (references.TakeUnreadableField())
                UnreadableField = true;
    }
};

// "a tab", "the character "é"" or "the character 0x01": the character at the offset
// of the text, as the messages name it.
std::string CharacterAt(std::string_view text, std::size_t offset);

// Splits a line into field texts: one per comma plus one, blanks around each text
// removed, and carriage returns and line feeds at the end of the last; no quoting.
// A field reaching MaxFieldLength characters ends the scan: later fields stay empty.
std::vector<std::string> SplitRecordLine(const std::string& line);
// The same as views into the line, into a list that is reused.
void SplitRecordLine(std::string_view line, std::vector<std::string_view>& fields);
// The same into a list that is reused: its texts keep their buffers, so a reader
// splitting line after line allocates nothing once they have grown.
void SplitRecordLine(std::string_view line, std::vector<std::string>& fields);

}  // namespace Domain
