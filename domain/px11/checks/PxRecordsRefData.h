#pragma once
// The reference-data registry of one P1/11, P2/11 or P6/11 file: which reference
// codes and names the records read so far defined (units, TRSs, CRSs, objects, record
// types, ...), the facts given with them (names, EPSG codes, quantity types, object
// types and towing, extension field definitions, receivers per record, coordinate
// system types), and the checks of later records against them.
//
// Reference kinds are Px11::RefType values; messages name a kind by its keyword
// (Px11::GetRefTypeName). Codes, counts and names come from the file as they are:
// the integer null and negative numbers are ordinary keys. A check never throws and
// never stops the reading: it answers false and appends one message. The registry
// only grows while its file is read; one thread uses it, without locks (another
// thread works on its own copy).

#include "domain/px11/checks/PxRegistryMessages.h"
#include "domain/px11/types/REF.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Domain {

namespace Px11 {
class Variant;
}
class PxRecordsVariantData;

class PxRecordsRefData : public PxRegistryMessages {
public:
    // fileFormat: 1 P1/11, 2 P2/11, 6 P6/11. Defines the standard codes.
    explicit PxRecordsRefData(std::int32_t fileFormat);
    PxRecordsRefData& operator=(const PxRecordsRefData&) = delete;
    // A registry of the same definitions and settings without the collected messages:
    // one for another thread to check records against on its own.
    std::unique_ptr<PxRecordsRefData> CopyDefinitions() const;

    std::int32_t GetFileFormat() const { return fileFormat; }

    // False, with a message, for a P1/11, P2/11 or P6/11 record in a file of another of
    // these formats, and for the common header records a P6/11 file may not hold.
    bool RegisterRecord(std::int32_t recordType);

    // Codes and names. report false: answer only, no message.
    void DefineStandardCodes();
    void DefineCode(std::int32_t kind, std::int32_t code, bool report);
    // Records without a check or message (user codes of 100 or more among them).
    void AddCode(std::int32_t kind, std::int32_t code);
    // ATTREF, OBJATTREF, OBSTYPEREF and RXATTREF codes of 100 or more count as defined.
    bool UseCode(std::int32_t kind, std::int32_t code, bool report);
    bool UseCodes(std::int32_t kind, const std::vector<std::int32_t>& codes, bool report);
    // A blank code passes.
    bool UseOptionalCode(std::int32_t kind, std::int32_t code, bool report);
    bool UseCodeOfEither(std::int32_t firstKind, std::int32_t secondKind, std::int32_t code, bool report);
    bool UseOptionalCodeOfEither(std::int32_t firstKind, std::int32_t secondKind, std::int32_t code, bool report);
    void DefineName(std::int32_t kind, const std::string& name);
    void AddName(std::int32_t kind, const std::string& name);
    // Exact, case-sensitive; an empty name is never defined.
    bool UseName(std::int32_t kind, const std::string& name, bool report);
    bool UseNames(std::int32_t kind, const std::vector<std::string>& names, bool report);

    // Code names, standard names, objects.
    // The first name given for a code stays; another name is reported.
    void DefineCodeName(std::int32_t kind, std::int32_t code, const std::string& name);
    // Case-blind against the kind's standard list (an ATTREF name need only begin
    // with the standard name); true for kinds without a list and for user codes.
    bool CheckStandardName(std::int32_t kind, std::int32_t code, const std::string& name);
    void SetObjectName(std::int32_t objectNumber, const std::string& shortName);
    bool CheckObjectName(std::int32_t objectNumber, const std::string& name, bool report);
    void SetObjectType(std::int32_t objectNumber, std::int32_t objectType);
    void SetTowedBy(std::int32_t objectNumber, std::int32_t towingObjectNumber);
    // The vessel (object type 1) the object is or is towed by; 0 when the chain of
    // towing objects ends without one or comes back to an object already passed.
    std::int32_t FindVessel(std::int32_t objectNumber) const;

    // Appends the collected messages to target and empties the registry, so a record
    // whose secondary check follows its registration keeps both.
    void TakeErrors(std::vector<std::string>& target) { MoveErrorsTo(target); }

    // Labels: "Field <n> \"<name>\" " (ending in a blank) and "<kind text> <code text>".
    static std::string FieldLabel(std::int32_t fieldNumber, std::string_view fieldName);
    // A latitude with a number beyond 90 degrees north or south is told; false then.
    bool CheckLatitude(const Px11::Variant& value, std::int32_t fieldNumber, std::string_view fieldName);
    static std::string CodeLabel(std::string_view kindText, std::string_view codeText);

    // Field values.
    bool CheckMandatoryValue(double value, std::int32_t fieldNumber, std::string_view fieldName, bool report);
    bool CheckMandatoryText(const std::string& text, std::int32_t fieldNumber, std::string_view fieldName,
                            bool report);
    bool CheckMandatoryDate(double date, std::int32_t fieldNumber, std::string_view fieldName, bool report);
    bool CheckMustBeBlank(double value, std::int32_t fieldNumber, std::string_view fieldName, bool report,
                          bool zeroIsBlank);
    bool CheckValidDate(double date, std::string_view name);
    // Numbers written in the general form with 15 significant digits ("99.5").
    bool CheckRange(double value, double low, double high, std::string_view name);
    // Only where the colons stand, for Relative Time, Date and Time and Julian Day and
    // Time; false without a message for an empty text or another data type.
    bool CheckTimeFormat(const Px11::Variant& value, std::int32_t fieldNumber, std::string_view fieldName);
    // False, with a message naming the field and its text, when a value its unit
    // makes a number (or an angle) holds none: a text, or a number too large for
    // a double. True for a blank field and for a text, boolean or time type.
    bool CheckNumberGiven(const Px11::Variant& value, std::int32_t fieldNumber, std::string_view fieldName);
    // Whether a check since the last call found a field whose text is no value of its
    // data type (a coordinate "5730000.00N", a point number "1001A"), which leaves its
    // record unreadable; the call clears it, as taking the messages clears them.
    bool TakeUnreadableField() { return std::exchange(unreadableField, false); }

    // Consistency with what the defining records gave.
    bool CheckName(std::int32_t kind, std::int32_t code, const std::string& name, std::int32_t fieldNumber,
                   std::string_view fieldName, bool report);
    void SetEPSGCode(std::int32_t kind, std::int32_t code, std::int32_t epsgCode);
    bool CheckEPSGCode(std::int32_t kind, std::int32_t code, std::int32_t epsgCode, std::int32_t fieldNumber,
                       std::string_view fieldName, bool report);
    void SetQuantityTypeName(std::int32_t unitCode, const std::string& name);
    std::string GetQuantityTypeName(std::int32_t unitCode) const;
    bool CheckQuantityTypeName(std::int32_t unitCode, const std::string& name);
    void CheckSourceObject(std::int32_t objectNumber);
    void SetCSType(std::int32_t crsCode, std::int32_t csTypeCode);
    std::int32_t GetCSType(std::int32_t crsCode) const;
    void SetMaxReceivers(std::int32_t receiverTypeCode, std::int32_t maximum);
    bool CheckReceiverCount(std::int32_t receiverTypeCode, std::int32_t count);
    bool CheckPropagationSpeed(std::int32_t observationType, std::int32_t unitCode, double speed);

    // Record extension fields and CRS coordinates.
    bool CheckExtensionDefinitions(std::int32_t kind, std::int32_t code, std::int32_t declaredCount,
                                   const std::vector<Px11::REFDefinition>& definitions);
    void CheckExtensionFieldNames(std::int32_t extensionKind, std::int32_t declaredCount,
                                  const std::vector<Px11::REFDefinition>& definitions);
    // Types each value by its definition's unit (Text for a unit below 1).
    bool CheckAdditionalFields(std::int32_t kind, std::int32_t code, PxRecordsVariantData& variantData,
                               Px11::REF& values);
    // The definitions of a kind and code (none when none were given), for the groups of
    // one record to check their fields against without looking them up each time.
    const std::vector<Px11::REFDefinition>& GetExtensionDefinitions(std::int32_t kind, std::int32_t code) const;
    bool CheckAdditionalFields(const std::vector<Px11::REFDefinition>& definitions,
                               PxRecordsVariantData& variantData, Px11::REF& values)
    {
        // Most records neither define nor give any: the groups of a line ask for each.
        if (definitions.empty() && values.Values.empty())
            return true;
        return CheckGivenAdditionalFields(definitions, variantData, values);
    }
    // dimensions: of the CRS the coordinates refer to, 0 when the record names none.
    bool CheckCRSCoordinates(std::int32_t dimensions, const Px11::Variant& coordinate1, std::int32_t fieldNumber1,
                             std::string_view fieldName1, const Px11::Variant& coordinate2,
                             std::int32_t fieldNumber2, std::string_view fieldName2,
                             const Px11::Variant& coordinate3, std::int32_t fieldNumber3,
                             std::string_view fieldName3);

private:
    PxRecordsRefData(const PxRecordsRefData&) = default;
    bool CheckGivenAdditionalFields(const std::vector<Px11::REFDefinition>& definitions,
                                    PxRecordsVariantData& variantData, Px11::REF& values);
    std::string Keyword(std::int32_t kind) const;
    bool CodeIsDefined(std::int32_t kind, std::int32_t code) const;

    std::int32_t fileFormat;
    bool unreadableField = false;
    std::map<std::int32_t, std::set<std::int32_t>> definedCodes;
    std::map<std::int32_t, std::set<std::string>> definedNames;
    std::map<std::int32_t, std::string> objectNames;
    std::map<std::int32_t, std::int32_t> objectTypes;
    std::map<std::int32_t, std::int32_t> towingObjects;
    std::map<std::int32_t, std::map<std::int32_t, std::string>> codeNames;
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> epsgCodes;
    std::map<std::int32_t, std::string> quantityTypes;
    std::map<std::int32_t, std::map<std::int32_t, std::vector<Px11::REFDefinition>>> extensionDefinitions;
    std::map<std::int32_t, std::int32_t> receiverMaxima;
    std::map<std::int32_t, std::int32_t> csTypes;
};

}  // namespace Domain
