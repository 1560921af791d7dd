/*
 * Supplies the behaviour of the value records: turning date text into a date and back, shortening
 * CRS kinds to tags, and giving option records their starting state. Dates are read by fixed
 * character position, with a fallback for each part, and only the assembled date is checked
 * against the calendar. The option constructors just label their references, so that a message can
 * say which one it concerns.
 */
#include "domain/epsg/entities/EntityRecords.h"

#include <cmath>

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/EPSGUtils.h"

namespace Domain::EPSG {

namespace {

// Characters first..first+count-1 (1-based) as a decimal integer; fallback when they are no number.
int DatePart(const std::string& text, std::size_t first, std::size_t count, int fallback) {
    // substr throws when its start lies past the end, so short text is caught first: for "2021"
    // the month starts at character 6, 4 < 6, and the fallback is used.
    if (text.size() < first) return fallback;
    const std::string part = text.substr(first - 1, count);
    // substr shortens its result at the end of the text, so a cut-off part also gives the
    // fallback.
    if (part.size() != count) return fallback;
    return Utils::ParseInteger(part).value_or(fallback);
}

}  // namespace

bool EntitySummary::IsWGS84() const { return IsWGS84CRS(code, name); }

std::string EntitySummary::GetCRSKindTag() const {
    static const struct {
        const char* kind;
        const char* tag;
    } Tags[] = {{"projected", "proj"}, {"geographic 2d", "2D"}, {"geographic 3d", "3D"},
                {"geocentric", "geoc"}, {"vertical", "vert"}, {"compound", "comp"},
                {"engineering", "eng"}};
    // The kinds in the table must stay lower case, because only the description is lowered:
    // "Geographic 2D" matches "geographic 2d" and gives "2D".
    const std::string lowered = Utils::LowerCase(description);
    for (const auto& entry : Tags) {
        if (lowered == entry.kind) return entry.tag;
    }
    return description;
}

// floor drops the fraction of the day, so records made on the same day carry equal dates.
EntityMetaData::EntityMetaData() : revisionDate(std::floor(App::Now())) {}

App::TDateTime ParseRevisionDate(const std::string& text, std::string* error) {
    // The separators at characters 5 and 8 are not looked at; only the digit positions count.
    const int year = DatePart(text, 1, 4, 1);
    const int month = DatePart(text, 6, 2, 1);
    const int day = DatePart(text, 9, 2, 1);
    if (const auto date = App::TryEncodeDate(year, month, day)) return *date;
    // error is written only on failure, so a caller's string keeps its old content after a good
    // date.
    if (error) *error = "Invalid revision date \"" + text + "\"";
    return App::UnsetDouble;
}

std::string FormatRevisionDate(App::TDateTime date) {
    if (App::IsUnset(date)) return {};
    return App::FormatDateISO(date);
}

// Only code and name of the summary are filled; its other fields keep their defaults.
IntegrityError::IntegrityError(std::int32_t code, const std::string& name,
                               const StringList& messages, std::int32_t depth)
    : messages(messages), depth(depth) {
    summary.code = code;
    summary.name = name;
}

EntitySource::EntitySource(const std::string& label) : label(label) {}

EntitySource::EntitySource(std::int32_t code, EPSG_DB* database) : code(code), store(database) {}

ParmOptions::ParmOptions(const std::string& value, std::int32_t uomCode)
    : value(value), uomCode(uomCode) {}

ProjectionOptions::ProjectionOptions()
    : method("projection method"), extent("projection extent") {}

TransformationOptions::TransformationOptions()
    : sourceCRS("source CRS"),
      targetCRS("target CRS"),
      method("transformation method"),
      extent("transformation extent") {}

// projectionOptions is not listed because its own constructor sets its labels.
CRSOptions::CRSOptions()
    : extent("CRS extent"),
      coordinateSystem("CRS coordinate system"),
      horizontalCRS("CRS horizontal CRS"),
      verticalCRS("CRS vertical CRS"),
      geodeticDatum("CRS geodetic datum"),
      baseCRS("CRS base crs"),
      projection("CRS projection"),
      verticalDatum("CRS vertical datum"),
      engineeringDatum("CRS engineering datum") {}

}  // namespace Domain::EPSG
