/*
 * Compares values found in a record with those of an entity and adds an error to the record when
 * they differ. Text and numbers go through valueChecker, which receives the record's AuxText and
 * can supply another expected text for the message. CheckInteger and CheckDouble turn their
 * numbers into text and share CheckNumberText, which only gives a verdict and leaves reporting to
 * them. CheckCode sits on top of CheckInteger and handles missing entities and non-EPSG codes
 * itself.
 */
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/valuehistory/EPSG_ValueChecker.h"
#include "domain/px11/header/Px11Entity.h"

namespace Domain {

namespace {

// Values of these columns are compared and reported exactly as written, without the escape
// decoding other texts get.
bool IsDatumDateColumn(const std::string& table, const std::string& column)
{
    return table == "epsg_datum" && (column == "realization_epoch" || column == "publication_date");
}

// The history holds the dataset's kind texts where the entities hold indexes.
using KindName = std::string (*)(int);
using KindIndex = int (*)(const std::string&);

// Picks the pair of functions that convert between index and text for a kind column. On false,
// name and index stay untouched, so the caller must not call through them.
bool FindKindColumn(const std::string& column, KindName& name, KindIndex& index)
{
    if (column == "coord_ref_sys_kind") {
        name = &EPSG::GetCRSKindName;
        index = &EPSG::GetCRSKindIndex;
    } else if (column == "coord_op_type") {
        name = &EPSG::GetCoordOpTypeName;
        index = &EPSG::GetCoordOpTypeIndex;
    } else if (column == "coord_sys_type") {
        name = &EPSG::GetCoordSysTypeName;
        index = &EPSG::GetCoordSysTypeIndex;
    } else {
        return false;
    }
    return true;
}

// The whole trimmed text must be a number: "582.0" gives 582, while "582 m" fails although value
// has then been written. Use value only after a true result. Empty and out-of-range texts fail
// too.
bool ReadNumber(const std::string& text, double& value)
{
    const std::string trimmed = Utils::Trim(text);
    if (trimmed.empty())
        return false;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars does not accept a leading plus sign.
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

}  // namespace

// Number 8 with the title CRS Name becomes 8 "CRS Name".
std::string Px11ToEPSGMapper::FieldLabel(std::int32_t fieldNumber, const std::string& title)
{
    return std::to_string(fieldNumber) + " \"" + title + "\"";
}

std::string Px11ToEPSGMapper::CodeLabel(std::int32_t code, const std::string& name)
{
    return FieldLabel(code, name);
}

// Returns true when the value is accepted; otherwise the error has already been added. Without an
// entity the lookup uses code 0.
bool Px11ToEPSGMapper::CheckText(const EPSG::Entity* entity, const Record& record, const std::string& table,
                                 const std::string& column, const std::string& label, const std::string& expected,
                                 const std::string& found, std::int32_t code2, std::int32_t code3)
{
    if (IsDatumDateColumn(table, column)) {
        std::string historic;
        if (valueChecker->CheckValue(record.AuxText, table, column, entity ? entity->GetCode() : 0, found, expected,
                                     historic, code2, code3))
            return true;
        AddFieldError(record, label, historic, found);
        return false;
    }
    // Files escape delimiters and the degree sign as backslash-u codes; the dataset's texts
    // are plain. Compared as written, every name holding a comma would differ
    // from itself.
    const std::string plain = Utils::DecodeUnicodeEscapes(found);
    std::string historic;
    if (valueChecker->CheckValue(record.AuxText, table, column, entity ? entity->GetCode() : 0, plain, expected,
                                 historic, code2, code3))
        return true;
    // Both texts are escaped again, so the message shows them in the form the file uses.
    AddFieldError(record, label, Utils::EncodeUnicodeEscapes(historic), Utils::EncodeUnicodeEscapes(plain));
    return false;
}

// Gives a differing text a second chance as a number. On false, expected holds the text for the
// caller's message.
bool Px11ToEPSGMapper::CheckNumberText(const EPSG::Entity* entity, const Record& record, const std::string& table,
                                       const std::string& column, const std::string& found,
                                       const std::string& referenceText, std::string& expected, std::int32_t code2,
                                       std::int32_t code3) const
{
    if (valueChecker->CheckValue(record.AuxText, table, column, entity ? entity->GetCode() : 0, found,
                                 referenceText, expected, code2, code3))
        return true;
    // The history writes numbers as the dataset did ("582.0", "3.1556925445e+16").
    double historic = 0.0;
    // A history text "582.0" is read as 582 and formatted like the found value, so a trailing zero
    // alone is no difference. If expected is still the reference text, there is no historic value
    // to retry and the mismatch stands.
    return expected != referenceText && ReadNumber(expected, historic) &&
           Utils::SameText(Utils::FormatGeneralNumber(historic), found);
}

bool Px11ToEPSGMapper::CheckInteger(const EPSG::Entity* entity, const Record& record, const std::string& table,
                                    const std::string& column, const std::string& label, std::int32_t expected,
                                    std::int32_t found, std::int32_t code2, std::int32_t code3)
{
    std::string historic;
    KindName kindName = nullptr;
    KindIndex kindIndex = nullptr;
    // CheckCode passes an empty table, which keeps plain codes out of the kind comparison.
    if (!table.empty() && FindKindColumn(column, kindName, kindIndex)) {
        // Compared as kind texts, so that the history's texts apply; shown as indexes.
        if (valueChecker->CheckValue(record.AuxText, table, column, entity ? entity->GetCode() : 0,
                                     kindName(found), kindName(expected), historic, code2, code3))
            return true;
        // A text that matches no known kind gives a negative index and is shown as it stands.
        const int historicIndex = kindIndex(historic);
        AddFieldError(record, label, historicIndex >= 0 ? std::to_string(historicIndex) : historic,
                      found == INT_MIN ? "blank" : std::to_string(found));
        return false;
    }
    // An unset value takes part as the number INT_MIN; only the message turns it into "blank".
    if (CheckNumberText(entity, record, table, column, std::to_string(found), std::to_string(expected), historic,
                        code2, code3))
        return true;
    AddFieldError(record, label, historic, found == INT_MIN ? "blank" : std::to_string(found));
    return false;
}

bool Px11ToEPSGMapper::CheckDouble(const EPSG::Entity* entity, const Record& record, const std::string& table,
                                   const std::string& column, const std::string& label, double expected,
                                   double found, std::int32_t code2, std::int32_t code3)
{
    // With no entity there is nothing to compare, so this passes, unlike CheckInteger and
    // CheckText, which go on with code 0.
    if (!entity)
        return true;
    const std::string foundText = Utils::FormatGeneralNumber(found);
    std::string historic;
    if (CheckNumberText(entity, record, table, column, foundText, Utils::FormatGeneralNumber(expected), historic, code2,
                        code3))
        return true;
    // Affects only the wording of the error. INT_MIN is exactly representable as a double, so
    // testing for equality works.
    const bool blank = found == App::UnsetDouble || found == static_cast<double>(INT_MIN);
    AddFieldError(record, label, historic, blank ? "blank" : foundText);
    return false;
}

// Compares the code an entity refers to with the code of the entity mapped from the record, which
// may be null.
void Px11ToEPSGMapper::CheckCode(const Record& record, const std::string& name, std::int32_t expectedCode,
                                 const EPSG::Entity* found)
{
    const std::string label = name + " code";
    if (found) {
        const std::int32_t foundCode = found->GetCode();
        // When an EPSG code was expected but the found entity has none, the message says so
        // instead of showing its number.
        if (EPSG::IsEPSGCode(expectedCode) && !EPSG::IsEPSGCode(foundCode))
            AddFieldError(record, label, std::to_string(expectedCode), "<non epsg>");
        else
            CheckInteger(found, record, {}, {}, label, expectedCode, foundCode);
        return;
    }
    // A missing entity is an error even with expected code 0; there is then no number to show, so
    // the message only names what is lacking.
    if (expectedCode == 0)
        AddRecordError(record, "code not given for " + name);
    else
        AddFieldError(record, label, std::to_string(expectedCode), "<not given>");
}

// Puts expected and found on lines of their own, in quotes, so that empty texts and stray spaces
// stay visible. Values are inserted as passed; any escaping is up to the caller.
void Px11ToEPSGMapper::AddFieldError(const Record& record, const std::string& label, const std::string& expected,
                                     const std::string& found)
{
    AddRecordError(record, "EPSG: Field " + label + ":\n    expected: \"" + expected + "\"\n    found:    \"" +
                               found + "\"");
}

}  // namespace Domain
