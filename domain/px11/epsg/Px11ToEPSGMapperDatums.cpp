/*
 * Maps the geodetic, vertical and engineering datum records of a header to datum entities of the
 * working store. MapDatums sends all three kinds through one shared lambda, which takes or creates
 * the datum, compares it, and enters it in datumMap under its CRS number; the kinds differ only in
 * the build and compare steps handed to it. The geodetic pass reads ellipsoidMap, primeMeridianMap
 * and crsIdentifications, so these have to be filled beforehand.
 */
#include <memory>
#include <string>

#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

constexpr std::int32_t GeodeticDatumType = 0;
constexpr std::int32_t VerticalDatumType = 1;
constexpr std::int32_t EngineeringDatumType = 2;
constexpr std::int32_t Greenwich = 8901;

// The record's date as yyyy<separator>mm<separator>dd; empty when blank.
std::string FormatEpoch(double date, char separator)
{
    if (date == 0.0)
        return {};
    const App::DateParts parts = App::DecodeDate(date);
    const std::string sep(1, separator);
    // The zero padding gives dates a fixed width, so that they can be compared as text: 7 March
    // 2005 becomes 2005:03:07 with a colon and 2005-03-07 with a hyphen.
    return Utils::FormatIntZeroPadded(parts.year, 4) + sep + Utils::FormatIntZeroPadded(parts.month, 2) + sep +
           Utils::FormatIntZeroPadded(parts.day, 2);
}

// The stored publication date completed to a day, in the record's form. A
// dynamic datum's frame epoch is a decimal year, not a date, and never
// stands in for it.
std::string ComparableEpoch(const EPSG::Datum& datum)
{
    // The length shows how much of the date is known. A bare year such as 1984 becomes 1984:01:01,
    // and 1984-05 first becomes 1984-05:01 and then, with the hyphen replaced, 1984:05:01. Text of
    // another length only has its hyphens replaced, so an empty date stays empty.
    std::string text = datum.publication_date.empty() ? datum.realization_epoch : datum.publication_date;
    if (text.size() == 4)
        text += ":01:01";
    else if (text.size() == 7)
        text += ":01";
    return Utils::ReplaceAll(text, "-", ":");
}

}  // namespace

void Px11ToEPSGMapper::MapDatums(HCGeodeticDatums& geodetic, HCVerticalDatums& vertical,
                                 HCEngineeringDatums& engineering)
{
    EPSG::Datum_EPSG_DAO* dao = working->GetDatumDAO();
    // The datum goes into the datum map of its CRS number, where a later pass
    // replaces an earlier one.
    const auto map = [&](auto& record, const char* kind, auto build, auto compare) {
        const std::int32_t code = ApplyNullCode(record.EPSGDatumCode);
        EPSG::Datum* datum = TakeOrCreate<EPSG::Datum>(dao, code, build);
        if (!datum) {
            AddStoreRefusal(record, kind);
            return;
        }
        (this->*compare)(CompareTarget(&EPSG::EPSG_DB::GetDatumDAO, datum, record, code, kind), record);
        datumMap[record.CRSNumber] = datum;
        RegisterEntity(datum, record);
    };

    for (Px11::HC_GeodeticDatumDetails& record : geodetic) {
        const auto build = [&](EPSG::Datum& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.DatumName));
            created.datum_type = GeodeticDatumType;
            created.SetEpochText(FormatEpoch(record.RealizationEpoch, '-'));
            // A datum without a code of its own takes code, name and epoch from the CRS identified
            // for its number, if there is one with a positive code. These replace the header's
            // name and epoch set above, so this block has to come after them. A datum that has a
            // code keeps the header's values.
            if (created.GetCode() == 0) {
                const auto identified = crsIdentifications.find(record.CRSNumber);
                if (identified != crsIdentifications.end() && identified->second.coord_ref_sys_code > 0) {
                    const EPSG::CRS_Summary& summary = identified->second;
                    created.SetCode(summary.datum_code);
                    created.SetName(summary.datum_name);
                    created.SetEpochText(!summary.realization_epoch.empty() ? summary.realization_epoch
                                                                             : summary.publication_date);
                }
            }
            // Without a mapped ellipsoid the code keeps its default, whereas a missing prime
            // meridian is taken to be Greenwich, 8901.
            if (const EPSG::Ellipsoid* ellipsoid = FindMapped(ellipsoidMap, record.CRSNumber))
                created.ellipsoid_code = ellipsoid->GetCode();
            const EPSG::PrimeMeridian* primeMeridian = FindMapped(primeMeridianMap, record.CRSNumber);
            created.prime_meridian_code = primeMeridian ? primeMeridian->GetCode() : Greenwich;
            StampCRSMetaData(created.metadata, record.CRSNumber);
        };
        map(record, "Geodetic datum", build, &Px11ToEPSGMapper::CompareGeodeticDatum);
    }
    for (Px11::HC_VerticalDatumDetails& record : vertical) {
        const auto build = [&](EPSG::Datum& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.DatumName));
            created.datum_type = VerticalDatumType;
            StampCRSMetaData(created.metadata, record.CRSNumber);
        };
        map(record, "Vertical datum", build, &Px11ToEPSGMapper::CompareVerticalDatum);
    }
    for (Px11::HC_EngineeringDatumDetails& record : engineering) {
        const auto build = [&](EPSG::Datum& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.DatumName));
            created.datum_type = EngineeringDatumType;
            StampCRSMetaData(created.metadata, record.CRSNumber);
        };
        map(record, "Engineering datum", build, &Px11ToEPSGMapper::CompareEngineeringDatum);
    }
}

// The name is checked only under referenceCheck, but epoch, ellipsoid and prime meridian are
// checked whenever there is a target. Both epochs are brought to the colon form first, so that a
// stored 2005-03-07 equals a header date of the same day.
void Px11ToEPSGMapper::CompareGeodeticDatum(const EPSG::Datum* datum, const Px11::HC_GeodeticDatumDetails& record)
{
    if (!datum)
        return;
    static const std::string Table = "epsg_datum";
    if (referenceCheck)
        CheckText(datum, record, Table, "datum_name", FieldLabel(8, "Datum Name"), datum->GetName(),
                  record.DatumName);
    CheckText(datum, record, Table, "publication_date", FieldLabel(9, "Realization epoch"), ComparableEpoch(*datum),
              FormatEpoch(record.RealizationEpoch, ':'));
    CheckCode(record, "Ellipsoid", datum->ellipsoid_code, FindMapped(ellipsoidMap, record.CRSNumber));
    CheckCode(record, "Prime meridian", datum->prime_meridian_code, FindMapped(primeMeridianMap, record.CRSNumber));
}

// Only the name is compared, so without referenceCheck this does nothing.
void Px11ToEPSGMapper::CompareVerticalDatum(const EPSG::Datum* datum, const Px11::HC_VerticalDatumDetails& record)
{
    if (datum && referenceCheck)
        CheckText(datum, record, "epsg_datum", "datum_name", FieldLabel(8, "Datum Name"), datum->GetName(),
                  record.DatumName);
}

void Px11ToEPSGMapper::CompareEngineeringDatum(const EPSG::Datum* datum,
                                               const Px11::HC_EngineeringDatumDetails& record)
{
    if (datum && referenceCheck)
        CheckText(datum, record, "epsg_datum", "datum_name", FieldLabel(8, "Datum Name"), datum->GetName(),
                  record.DatumName);
}

}  // namespace Domain
