/*
 * Keeps a datum's epoch and type classification, describes the record and checks its references.
 * The datum type steers the epoch methods: a dynamic datum works on the numeric
 * frame_reference_epoch, the others on date texts, so the type must be set before an epoch is
 * stored or read. GetEpochDate builds on GetEpochText for the text case. Ellipsoid and prime
 * meridian are unowned pointers that may be null, which the description and error collection
 * tolerate.
 */
#include "domain/epsg/entities/Datum.h"

#include <cmath>
#include <vector>

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"

namespace Domain::EPSG {

namespace {

// Fills error only when the caller passed a string; the returned App::UnsetDouble marks the
// failure either way and differs from the 0.0 used for no epoch.
App::TDateTime Impossible(const std::string& text, std::string* error) {
    if (error) *error = "Invalid datum epoch \"" + text + "\"";
    return App::UnsetDouble;
}

}  // namespace

Datum::Datum() : ScopedEntity(EntityType::Datum) {}

std::string Datum::GetEpochText(bool complete) const {
    if (IsDynamicGeodetic()) return Utils::FloatToStr(frame_reference_epoch);
    std::string text = publication_date.empty() ? realization_epoch : publication_date;
    if (complete) {
        // Only the length is tested, so "2005" becomes "2005-01-01" and "2005-07" becomes
        // "2005-07-01", while an empty or differently sized text passes unchanged.
        if (text.size() == 4) {
            text += "-01-01";
        } else if (text.size() == 7) {
            text += "-01";
        }
    }
    return text;
}

App::TDateTime Datum::GetEpochDate(std::string* error) const {
    if (IsDynamicGeodetic()) {
        // A decimal year: 2005.5 is half-way through 2005, not 1 January.
        if (frame_reference_epoch == 0.0) return 0.0;
        const double year = std::floor(frame_reference_epoch);
        // Written as a negated range so that NaN fails too. It must come before the cast to int
        // and before the unchecked dereference of TryEncodeDate below.
        if (!(year >= 1.0 && year <= 9999.0)) return Impossible(GetEpochText(false), error);
        const int wholeYear = static_cast<int>(year);
        const double start = *App::TryEncodeDate(wholeYear, 1, 1);
        const double days = App::IsLeapYear(wholeYear) ? 366.0 : 365.0;
        // For 2005.5 this adds 0.5 * 365 = 182.5 days to 1 January, giving noon on 2 July 2005.
        return start + (frame_reference_epoch - year) * days;
    }
    const std::string text = GetEpochText(false);
    if (text.empty()) return 0.0;
    const std::vector<std::string> parts = Utils::Split(text, '-', true);
    const auto part = [&](std::size_t index) {
        if (index >= parts.size()) return 1;
        return Utils::ParseInteger(parts[index]).value_or(1);
    };
    if (const auto date = App::TryEncodeDate(part(0), part(1), part(2))) return *date;
    return Impossible(text, error);
}

// Unparsable text on a dynamic datum stores 0.0, which GetEpochDate reads as no epoch. On other
// datums realization_epoch is untouched and shows through again once publication_date is empty.
void Datum::SetEpochText(const std::string& text) {
    if (IsDynamicGeodetic()) {
        frame_reference_epoch = Utils::StrToFloatDef(text, 0.0);
    } else {
        publication_date = text;
    }
}

void Datum::SetEpoch(double value) {
    if (IsDynamicGeodetic()) {
        frame_reference_epoch = value;
    } else {
        publication_date = Utils::FloatToStr(value);
    }
}

void Datum::SetTypeText(const std::string& text) {
    datum_type = ClassificationFromText(text, &GetDatumTypeIndex, unknownTypeText);
}

std::string Datum::GetTypeText() const {
    return ClassificationToText(datum_type, unknownTypeText, &GetDatumTypeName);
}

// Null references add no lines, so the output length depends on which references are resolved.
void Datum::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Datum";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "type,", GetDatumTypeName(datum_type)));
    DescribeAreaAndExtent(lines, level);
    DescribeChildren({ellipsoid, primeMeridian}, lines, level);
}

void Datum::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectAreaAndExtentIntegrityErrors(errors, depth);
    CollectChildIntegrityErrors({ellipsoid, primeMeridian}, errors, depth);
}

void Datum::DoCheckIntegrity() {
    // Only type 0 passes this test, which is also the type of a newly constructed datum.
    if (!IsGeodetic()) return;
    if (!ellipsoid) AddIntegrityMessage("ellipsoid is missing");
    if (!primeMeridian) AddIntegrityMessage("prime meridian is missing");
}

DatumEnsembleMember::DatumEnsembleMember() : Entity(EntityType::DatumEnsembleMember) {}

void DatumEnsembleMember::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Datum Ensemble Member";
    lines.push_back(DescriptionLine(level, Title, "datum ensemble code,", std::to_string(datum_ensemble_code)));
    lines.push_back(DescriptionLine(level, Title, "datum code,", std::to_string(datum_code)));
    lines.push_back(DescriptionLine(level, Title, "datum sequence,", std::to_string(datum_sequence)));
}

}  // namespace Domain::EPSG
