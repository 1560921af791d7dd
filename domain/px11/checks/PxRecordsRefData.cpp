// Registration of records, definition and use of codes and names, code names,
// standard names and objects.

#include "domain/px11/checks/PxRecordsRefData.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/px11/types/Px11CodeLists.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Px11RecordTypes.h"


namespace Domain {
namespace {

// Kinds whose codes of 100 or more are the file's own and need no definition.
bool IsUserCode(std::int32_t kind, std::int32_t code)
{
    // A null or negative code falls below the threshold, so it never passes as a user code. For a
    // kind not named here, a code of 100 or more must have been recorded like any other.
    switch (kind) {
    case Px11::ATTREF:
    case Px11::OBJATTREF:
    case Px11::OBSTYPEREF:
    case Px11::RXATTREF:
        return code >= 100;
    default:
        return false;
    }
}

// Both ends belong to the range: {20, 30} stands for eleven codes and {4, 4} for one.
struct CodeRange {
    std::int32_t first;
    std::int32_t last;
};
// A kind may need several ranges because its numbering has gaps. A kind without an entry starts
// with no defined codes.
struct StandardCodes {
    std::int32_t kind;
    std::vector<CodeRange> ranges;
};

const std::vector<StandardCodes>& StandardCodeLists()
{
    // Built on the first call and then shared by every registry. Ranges of one kind must not
    // overlap, nor reach 100 for a kind IsUserCode names: DefineStandardCodes would report such a
    // code as already defined. Gaps matter too: OBSTYPEREF leaves out 3 and 5, so UseCode reports
    // a record that uses 5 unless something has recorded it.
    static const std::vector<StandardCodes> lists = {
        {Px11::DATATYPEREF, {{1, 4}, {10, 12}, {20, 30}}},
        {Px11::TIMEREF, {{1, 4}}},
        {Px11::CRSTYPEREF, {{1, 7}}},
        {Px11::CSTYPEREF, {{1, 5}}},
        {Px11::PSATTREF, {{1, 20}}},
        {Px11::RXATTREF, {{1, 8}}},
        {Px11::OBJTYPEREF, {{1, 12}}},
        {Px11::OBJATTREF, {{1, 40}}},
        {Px11::FORMATREF, {{0, 2}, {6, 6}}},
        {Px11::OBSTYPEREF, {{1, 2}, {4, 4}, {6, 39}}},
        {Px11::OBSDATATYPE, {{1, 2}}},
        {Px11::ATTREF, {{1, 8}}},
    };
    return lists;
}

// The kinds with a standard name per code. A code at or above the user threshold is
// the file's own (0: no such codes).
struct StandardNameList {
    // The threshold only lifts the name comparison. Whether the code itself is defined is decided
    // apart from it, by definedCodes and IsUserCode; a BINGRIDATTREF code of 120 may bear any name
    // but still has to be recorded before UseCode accepts it.
    std::int32_t kind;
    std::string (*name)(std::int32_t code);
    std::int32_t userThreshold;
};

// The thresholds differ by kind: an OBJTYPEREF name is compared up to code 20 and free from 21, a
// PERIMETERTYPE name free from 7. With 0, names are compared for whatever code comes.
constexpr StandardNameList StandardNameLists[] = {
    {Px11::ATTREF, &Px11::GetAttributeTypeName, 100},
    {Px11::BINGRIDATTREF, &Px11::GetBinGridAxisAttributeName, 100},
    {Px11::BINNODEPOSEXTREF, &Px11::GetBinNodePositionExtensionName, 100},
    {Px11::CRSTYPEREF, &Px11::GetCRSTypeName, 0},
    {Px11::CSTYPEREF, &Px11::GetCSTypeName, 0},
    {Px11::EVENTATTEXTREF, &Px11::GetEventAttributeExtensionName, 100},
    {Px11::OBJATTREF, &Px11::GetObjectAttributeName, 100},
    {Px11::OBJTYPEREF, &Px11::GetObjectTypeName, 21},
    {Px11::OBSDATAEXTREF, &Px11::GetObservationDataExtensionName, 100},
    {Px11::OBSTYPEREF, &Px11::GetObservationTypeName, 100},
    {Px11::PERIMETERTYPE, &Px11::GetPerimeterTypeName, 7},
    {Px11::POSRECEXTREF, &Px11::GetPositionRecordExtensionName, 100},
    {Px11::POSDATAEXTREF, &Px11::GetPositionDataExtensionName, 100},
    {Px11::PPPOSEXTREF, &Px11::GetPreplotPositionExtensionName, 100},
    {Px11::PSATTREF, &Px11::GetPSAttributeName, 100},
    {Px11::RXATTREF, &Px11::GetRXAttributeName, 100},
    {Px11::SHOTEVENTEXTREF, &Px11::GetShotEventExtensionName, 100},
    {Px11::TIMEREF, &Px11::GetTimeReferenceName, 0},
};

const StandardNameList* FindStandardNameList(std::int32_t kind)
{
    for (const StandardNameList& list : StandardNameLists) {
        if (list.kind == kind)
            return &list;
    }
    // Null tells CheckStandardName that there is nothing to compare with, and it then accepts the
    // name.
    return nullptr;
}

// The common header records a P6/11 file may not hold.
bool IsBarredFromP611(std::int32_t recordType)
{
    // The range tests rely on the numeric order of the HC constants: a record type whose value
    // lies between two bounds is barred as well.
    return recordType == Px11::HC020 || (recordType >= Px11::HC050 && recordType <= Px11::HC070) ||
           (recordType >= Px11::HC200 && recordType <= Px11::HC231);
}

constexpr std::int32_t P611Format = 6;
constexpr std::int32_t VesselObjectType = 1;

}  // namespace

PxRecordsRefData::PxRecordsRefData(std::int32_t fileFormat) : fileFormat(fileFormat)
{
    DefineStandardCodes();
}

std::unique_ptr<PxRecordsRefData> PxRecordsRefData::CopyDefinitions() const
{
    // The copy constructor is private, so std::make_unique could not call it. The maps are copied
    // by value: what either registry records afterwards stays unknown to the other.
    std::unique_ptr<PxRecordsRefData> copy(new PxRecordsRefData(*this));
    copy->Clear();
    // Left set, the flag would make the first TakeUnreadableField on the copy blame a record for a
    // field that was read through the source registry.
    copy->unreadableField = false;
    return copy;
}

std::string PxRecordsRefData::Keyword(std::int32_t kind) const
{
    return Px11::GetRefTypeName(kind);
}

bool PxRecordsRefData::RegisterRecord(std::int32_t recordType)
{
    // Format 0 marks a record common to the formats. It passes the first test for any file and is
    // refused only by the P6/11 list below.
    const std::int32_t recordFormat = Px11::GetRecordFormat(recordType);
    if (recordFormat != 0 && recordFormat != fileFormat) {
        Report([&] {
            return "File format is " + Px11::GetFormatName(fileFormat) + " but this record is from " +
                   Px11::GetFormatName(recordFormat);
        });
        return false;
    }
    if (recordFormat == 0 && fileFormat == P611Format && IsBarredFromP611(recordType)) {
        Report([&] {
            return "Header record \"" + Px11::GetRecordCode(recordType) + ": " +
                   Px11::GetRecordDescription(recordType) + "\" is not allowed in P6/11 files";
        });
        return false;
    }
    return true;
}

void PxRecordsRefData::DefineStandardCodes()
{
    // Meant to run once per registry, which the constructor does: codes are defined with report
    // on, so a second run would append a message for each of them.
    for (const StandardCodes& list : StandardCodeLists()) {
        for (const CodeRange& range : list.ranges) {
            for (std::int32_t code = range.first; code <= range.last; ++code)
                DefineCode(list.kind, code, true);
        }
    }
}

bool PxRecordsRefData::CodeIsDefined(std::int32_t kind, std::int32_t code) const
{
    // Tested before the lookup because AddCode stores what it is given, the null included. A blank
    // code therefore stays undefined even when the set holds it.
    if (App::IsUnset(code))
        return false;
    if (const auto codes = definedCodes.find(kind); codes != definedCodes.end() && codes->second.count(code) != 0)
        return true;
    return IsUserCode(kind, code);
}

void PxRecordsRefData::DefineCode(std::int32_t kind, std::int32_t code, bool report)
{
    // User codes count as defined from the start: for ATTREF 150 this branch is taken on the first
    // definition too, with a message if report is set, and nothing is stored. AddCode records such
    // codes quietly.
    if (CodeIsDefined(kind, code)) {
        if (report)
            Report([&] { return "Reference code " + Keyword(kind) + " already has value " + std::to_string(code); });
        return;
    }
    definedCodes[kind].insert(code);
}

void PxRecordsRefData::AddCode(std::int32_t kind, std::int32_t code)
{
    // The set absorbs duplicates, so a code recorded twice, such as the segment number of a
    // repeated preplot segment, leaves one entry and no message.
    definedCodes[kind].insert(code);
}

bool PxRecordsRefData::UseCode(std::int32_t kind, std::int32_t code, bool report)
{
    if (CodeIsDefined(kind, code))
        return true;
    if (report) {
        Report([&] {
            return "Reference code " + Keyword(kind) +
                   (App::IsUnset(code) ? std::string(" is blank") : " does not have value " + std::to_string(code));
        });
    }
    return false;
}

bool PxRecordsRefData::UseCodes(std::int32_t kind, const std::vector<std::int32_t>& codes, bool report)
{
    bool allDefined = true;
    // UseCode stands left of the && so that it runs for each code even after a failure. With 1 and
    // 3 defined, the list 1, 5, 9 gives a message for 5 and one for 9; the other order would stop
    // telling after 5. An empty list answers true.
    for (const std::int32_t code : codes)
        allDefined = UseCode(kind, code, report) && allDefined;
    return allDefined;
}

bool PxRecordsRefData::UseOptionalCode(std::int32_t kind, std::int32_t code, bool report)
{
    return App::IsUnset(code) || UseCode(kind, code, report);
}

bool PxRecordsRefData::UseCodeOfEither(std::int32_t firstKind, std::int32_t secondKind, std::int32_t code, bool report)
{
    // One kind holding the code is enough, and when neither does, a single message names both.
    if (CodeIsDefined(firstKind, code) || CodeIsDefined(secondKind, code))
        return true;
    if (report) {
        Report([&] {
            return "Reference codes " + Keyword(firstKind) + " and " + Keyword(secondKind) + " do not contain value " +
                   std::to_string(code);
        });
    }
    return false;
}

bool PxRecordsRefData::UseOptionalCodeOfEither(std::int32_t firstKind, std::int32_t secondKind, std::int32_t code,
                                               bool report)
{
    return App::IsUnset(code) || UseCodeOfEither(firstKind, secondKind, code, report);
}

void PxRecordsRefData::DefineName(std::int32_t kind, const std::string& name)
{
    // UseName serves as a silent lookup here. It answers false for an empty name too, so the inner
    // test is what keeps blanks out of the set; they are dropped without a message.
    if (!UseName(kind, name, false)) {
        if (!name.empty())
            definedNames[kind].insert(name);
        return;
    }
    if (kind == Px11::OBJFULLNAME || kind == Px11::OBJNAME)
        Report([&] { return Keyword(kind) + " \"" + name + "\" is not unique (not mandatory but recommended)"; });
    else
        Report([&] { return "Reference code " + Keyword(kind) + " already has value " + name; });
}

void PxRecordsRefData::AddName(std::int32_t kind, const std::string& name)
{
    definedNames[kind].insert(name);
}

bool PxRecordsRefData::UseName(std::int32_t kind, const std::string& name, bool report)
{
    // The empty name is turned away before the lookup, since AddName may have stored one.
    if (!name.empty()) {
        if (const auto names = definedNames.find(kind); names != definedNames.end() && names->second.count(name) != 0)
            return true;
    }
    if (report)
        Report([&] {
            return "Reference code " + Keyword(kind) + (name.empty() ? " is blank" : " does not have value " + name);
        });
    return false;
}

bool PxRecordsRefData::UseNames(std::int32_t kind, const std::vector<std::string>& names, bool report)
{
    bool allDefined = true;
    for (const std::string& name : names)
        allDefined = UseName(kind, name, report) && allDefined;
    return allDefined;
}

void PxRecordsRefData::DefineCodeName(std::int32_t kind, std::int32_t code, const std::string& name)
{
    // try_emplace leaves an existing entry untouched. If code 3 is given "A", then "B", then "A"
    // again, only "B" is reported, because each name is compared with the first.
    const auto [entry, inserted] = codeNames[kind].try_emplace(code, name);
    if (inserted || entry->second == name)
        return;
    // The iterator is copied by an init capture because a C++17 lambda cannot capture a structured
    // binding directly.
    Report([&, entry = entry] {
        return Keyword(kind) + " \"" + std::to_string(code) + "\" already has different name \"" + entry->second + "\"";
    });
}

bool PxRecordsRefData::CheckStandardName(std::int32_t kind, std::int32_t code, const std::string& name)
{
    const StandardNameList* list = FindStandardNameList(kind);
    if (list == nullptr)
        return true;
    // User codes leave before the standard name is fetched and before the P6/11 test, so an ATTREF
    // code of 100 or more passes in a P6/11 file with any name, even a blank one.
    if (list->userThreshold > 0 && code >= list->userThreshold)
        return true;
    const std::string standardName = list->name(code);
    const auto prefix = [&] { return "Reference code " + Keyword(kind) + " " + std::to_string(code); };
    std::string found = name;
    if (kind == Px11::ATTREF) {
        // In a P6/11 file the codes 3 to 99 are refused whatever their name; 1 and 2 go on to the
        // comparison.
        if (fileFormat == P611Format && code > 2) {
            Report([&] { return prefix() + " " + standardName + " is not allowed in P6/11 files"; });
            return false;
        }
        // The name need only begin with the standard name ("Original File name.p111").
        found = Utils::Utf8Substr(found, 0, Utils::Utf8Length(standardName));
    }
    if (found.empty()) {
        Report([&] { return prefix() + " name is blank"; });
        return false;
    }
    // For ATTREF the text compared, and shown as found, is the name cut to the length of the
    // standard one.
    if (!Utils::SameTextUnicode(standardName, found)) {
        Report([&] {
            return prefix() + " name:\n    expected: \"" + standardName + "\"\n    found:    \"" + found + "\"";
        });
        return false;
    }
    return true;
}

void PxRecordsRefData::SetObjectName(std::int32_t objectNumber, const std::string& shortName)
{
    // The latest name replaces an earlier one, unlike DefineCodeName, where the first stays.
    objectNames.insert_or_assign(objectNumber, shortName);
}

bool PxRecordsRefData::CheckObjectName(std::int32_t objectNumber, const std::string& name, bool report)
{
    const auto found = objectNames.find(objectNumber);
    static const std::string noName;
    // An object without a recorded name is treated as having an empty one: a blank name then
    // matches, and any other is reported with "" as expected. The static string gives the
    // reference something that outlives the expression and avoids copying the recorded name.
    const std::string& recorded = found != objectNames.end() ? found->second : noName;
    if (recorded == name)
        return true;
    if (report) {
        Report([&] {
            return "OBJREF " + std::to_string(objectNumber) + " does not match object name \"" + name +
                   "\", expected \"" + recorded + "\"";
        });
    }
    return false;
}

void PxRecordsRefData::SetObjectType(std::int32_t objectNumber, std::int32_t objectType)
{
    objectTypes.insert_or_assign(objectNumber, objectType);
}

void PxRecordsRefData::SetTowedBy(std::int32_t objectNumber, std::int32_t towingObjectNumber)
{
    towingObjects.insert_or_assign(objectNumber, towingObjectNumber);
}

std::int32_t PxRecordsRefData::FindVessel(std::int32_t objectNumber) const
{
    std::set<std::int32_t> passed;
    std::int32_t current = objectNumber;
    for (;;) {
        // The object itself is tested before its towing chain, so a vessel is its own answer. With
        // 7 towed by 4, 4 towed by 1 and 1 of type 1, the loop visits 7, 4 and 1 and returns 1.
        if (const auto type = objectTypes.find(current); type != objectTypes.end() && type->second == VesselObjectType)
            return current;
        // A file may make objects tow each other; such a chain has no vessel.
        if (!passed.insert(current).second)
            return 0;
        const auto towing = towingObjects.find(current);
        // No towing entry is turned into 0, so the end of the chain and a recorded number of 0 or
        // below leave through the same test.
        current = towing != towingObjects.end() ? towing->second : 0;
        if (current <= 0)
            return 0;
    }
}

}  // namespace Domain
