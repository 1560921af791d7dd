/*
 * Maps a header's units, prime meridians and ellipsoids to entities of the working store and
 * compares them with the reference store. Units must be mapped first: the other two find their
 * unit by its header number, and the Greenwich longitude is read in the format its unit record
 * names. Each record takes the stored entity with its code or creates one, is compared, and is
 * then kept in a map. Units are kept under their unit number, the other two under the number of
 * the CRS they belong to. Ellipsoids without a code also need the CRS identifications to be known
 * beforehand.
 */
#include <cmath>
#include <memory>
#include <string>

#include "app/StringUtils.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

// Follows the four indexes 0 to 3 of the kinds searched for in the quantity type text, and is the
// answer when none of them occurs.
constexpr std::int32_t UnitTypeOther = 4;

// Two marker values stand for a number that was not given. They are assigned and not calculated,
// so an exact comparison is enough.
bool IsBlank(double value)
{
    return value == Px11::BlankFloatValue || value == App::UnsetDouble;
}

}  // namespace

// Looks for the kind as a part of the decoded, lower-cased text, and its position in the list is
// the type. "Plane Angle" gives 1 and "volume" gives 4. The order of the list therefore must not
// change.
std::int32_t Px11ToEPSGMapper::GetUOMTypeFromText(const std::string& text)
{
    const std::string lowered = Utils::LowerCaseUnicode(Utils::DecodeUnicodeEscapes(text));
    std::int32_t type = UnitTypeOther;
    const char* const kinds[] = {"length", "angle", "scale", "time"};
    // There is no break, so the last kind found wins: "length per time" gives 3, not 0.
    for (std::int32_t index = 0; index < 4; ++index) {
        if (lowered.find(kinds[index]) != std::string::npos)
            type = index;
    }
    return type;
}

namespace {

// The ratios b/c and referenceB/referenceC agree to 12 significant digits, both
// factors being numbers; a ratio exactly equal by factors is the same of course.
bool SameRatio(double b, double c, double referenceB, double referenceC)
{
    if (b == referenceB && c == referenceC)
        return false;  // the factors themselves compare, as before
    // Zero would break the division, and a blank or non-finite factor gives no meaningful ratio.
    // In those cases the answer is false and the caller compares the factors one by one.
    const auto usable = [](double value) { return std::isfinite(value) && value != 0.0 && !IsBlank(value); };
    if (!usable(b) || !usable(c) || !usable(referenceB) || !usable(referenceC))
        return false;
    constexpr double Tolerance = 1e-12;
    const double ratio = b / c;
    const double reference = referenceB / referenceC;
    // The tolerance is relative to the reference. A file's 0.3048/1 against a stored 1200/3937
    // differs by about 6e-7, far above the limit of about 3e-13, so the international and US
    // survey foot stay distinct.
    return std::fabs(ratio - reference) <= Tolerance * std::fabs(reference);
}

}  // namespace

// Gives null for a number whose record has not been mapped yet or was refused, so callers must
// test the result.
EPSG::UOM* Px11ToEPSGMapper::FindUnit(std::int32_t unitNumber) const
{
    return FindMapped(unitMap, unitNumber);
}

// Unlike the other entities, a new unit is stored with only its code, then filled in and saved.
// Records are handled in list order, and a base unit is found only if its record came earlier.
void Px11ToEPSGMapper::MapUnitsOfMeasure(HCUnits& units)
{
    EPSG::UOM_EPSG_DAO* dao = working->GetUOMDAO();
    for (Px11::HC_UnitsofMeasureDefinition& record : units) {
        record.SetAuxText(record.SourceVersionDetails);
        const std::int32_t code = ApplyNullCode(record.EPSGUnitCode);
        EPSG::UOM* unit = nullptr;
        if (dao->Exists(code)) {
            unit = Adopt(dao->Get(code));
        } else {
            auto created = std::make_unique<EPSG::UOM>();
            created->SetCode(code);
            unit = CreateInStore(dao, std::move(created));
            if (unit) {
                unit->SetName(Utils::DecodeUnicodeEscapes(record.UnitName));
                unit->unit_of_meas_type = GetUOMTypeFromText(record.QuantityTypeName);
                // A unit without a base, or naming itself, is its own base: it targets its own
                // code with the ratio 1/1, and the record's factors B and C are not read.
                if (App::IsUnset(record.BaseUnitNumber) || record.BaseUnitNumber == record.UnitNumber) {
                    unit->target_uom_code = unit->GetCode();
                    unit->factor_b = 1.0;
                    unit->factor_c = 1.0;
                } else {
                    // If the base is not mapped, the target code stays as constructed, while the
                    // factors are still taken from the record.
                    if (const EPSG::UOM* base = FindUnit(record.BaseUnitNumber))
                        unit->target_uom_code = base->GetCode();
                    unit->factor_b = record.ConversionFactorB;
                    unit->factor_c = record.ConversionFactorC;
                }
                StampUnitMetaData(unit->metadata, record.SourceDescription, record.SourceVersionDetails);
                // A failed save is treated like a refused creation: the null leads to the store
                // refusal below and keeps the unit out of the maps.
                if (!dao->Save(unit))
                    unit = nullptr;
            }
            if (unit && EPSG::IsEPSGCode(unit->GetCode())) {
                if (!IsBlank(record.ConversionFactorA))
                    CheckDouble(unit, record, {}, {}, "factor A", 0.0, record.ConversionFactorA);
                if (!IsBlank(record.ConversionFactorD))
                    CheckDouble(unit, record, {}, {}, "factor D", 0.0, record.ConversionFactorD);
            }
        }
        if (!unit) {
            AddStoreRefusal(record, "UOM");
            continue;
        }
        CompareUOM(CompareTarget(&EPSG::EPSG_DB::GetUOMDAO, unit, record, code, "UOM"), record);
        // Kept for ReadGreenwichLongitude, which needs the number format of a unit and not the
        // unit entity itself.
        unitFormatReferences[record.UnitNumber] = record.FormatReference;
        unitMap[record.UnitNumber] = unit;
        RegisterEntity(unit, record);
    }
}

void Px11ToEPSGMapper::CompareUOM(const EPSG::UOM* unit, const Px11::HC_UnitsofMeasureDefinition& record)
{
    if (!unit)
        return;
    static const std::string Table = "epsg_unitofmeasure";
    if (referenceCheck)
        CheckText(unit, record, Table, "unit_of_meas_name", FieldLabel(7, "Unit Name"), unit->GetName(),
                  record.UnitName);
    // Both sides pass through the type number to the same list of names, so only a different kind
    // of quantity is told, not a different wording in the file.
    CheckText(unit, record, Table, "unit_of_meas_type", FieldLabel(8, "Quantity Type Name"),
              EPSG::GetUOMTypeName(unit->unit_of_meas_type),
              EPSG::GetUOMTypeName(GetUOMTypeFromText(record.QuantityTypeName)));
    // A unit that is its own base has no conversion to compare, so its target and factors are
    // skipped.
    if (!App::IsUnset(record.BaseUnitNumber) && record.BaseUnitNumber != record.UnitNumber) {
        CheckCode(record, "Base Unit EPSG", unit->target_uom_code, FindUnit(record.BaseUnitNumber));
        // B and C give the unit as their ratio: 1200/3937 is the US survey foot as
        // 12/39.37 is, and only a different ratio is told.
        if (!SameRatio(record.ConversionFactorB, record.ConversionFactorC, unit->factor_b, unit->factor_c)) {
            CheckDouble(unit, record, Table, "factor_b", FieldLabel(12, "Conversion Factor B"), unit->factor_b,
                        record.ConversionFactorB);
            CheckDouble(unit, record, Table, "factor_c", FieldLabel(13, "Conversion Factor C"), unit->factor_c,
                        record.ConversionFactorC);
        }
    }
    // The entity is compared through B and C alone, which can express a plain ratio. A and D are
    // therefore expected to be zero whenever the file gives them.
    if (EPSG::IsEPSGCode(unit->GetCode())) {
        if (!IsBlank(record.ConversionFactorA))
            CheckDouble(unit, record, {}, {}, FieldLabel(11, "Conversion Factor A"), 0.0, record.ConversionFactorA);
        if (!IsBlank(record.ConversionFactorD))
            CheckDouble(unit, record, {}, {}, FieldLabel(14, "Conversion Factor D"), 0.0, record.ConversionFactorD);
    }
}

// Sets the data type on the record's own value, so the record changes. Both the build step and the
// comparison call this, with the same format each time.
void Px11ToEPSGMapper::ReadGreenwichLongitude(Px11::HC_PrimeMeridianDetails& record) const
{
    // A unit number no HC,1,1,0 record defines leaves the longitude as it was read.
    const auto found = unitFormatReferences.find(record.UnitCode);
    if (found != unitFormatReferences.end())
        record.GreenwichLongitude.SetDataType(found->second, Px11::Variant::NoAxis);
}

void Px11ToEPSGMapper::MapPrimeMeridians(HCPrimeMeridians& primeMeridians)
{
    EPSG::PrimeMeridian_EPSG_DAO* dao = working->GetPrimeMeridianDAO();
    for (Px11::HC_PrimeMeridianDetails& record : primeMeridians) {
        const std::int32_t code = ApplyNullCode(record.EPSGPrimeMeridianCode);
        EPSG::PrimeMeridian* primeMeridian =
            TakeOrCreate<EPSG::PrimeMeridian>(dao, code, [&](EPSG::PrimeMeridian& created) {
                // Must come before GetValue below, so that the longitude is read in the format of
                // its unit.
                ReadGreenwichLongitude(record);
                created.SetName(Utils::DecodeUnicodeEscapes(record.PrimeMeridianName));
                created.greenwich_longitude = record.GreenwichLongitude.GetValue();
                if (const EPSG::UOM* unit = FindUnit(record.UnitCode))
                    created.uom_code = unit->GetCode();
                StampCRSMetaData(created.metadata, record.CRSNumber);
            });
        if (!primeMeridian) {
            AddStoreRefusal(record, "Prime Meridian");
            continue;
        }
        ComparePrimeMeridian(
            CompareTarget(&EPSG::EPSG_DB::GetPrimeMeridianDAO, primeMeridian, record, code, "Prime Meridian"), record);
        // Keyed by CRS number, as the record has no number of its own here; a second record for
        // the same CRS replaces the first.
        primeMeridianMap[record.CRSNumber] = primeMeridian;
        RegisterEntity(primeMeridian, record);
    }
}

void Px11ToEPSGMapper::ComparePrimeMeridian(const EPSG::PrimeMeridian* primeMeridian,
                                            Px11::HC_PrimeMeridianDetails& record)
{
    if (!primeMeridian)
        return;
    // Needed here as well, because the build step does not run for a prime meridian that was
    // already stored.
    ReadGreenwichLongitude(record);
    static const std::string Table = "epsg_primemeridian";
    if (referenceCheck)
        CheckText(primeMeridian, record, Table, "prime_meridian_name", FieldLabel(8, "Prime Meridian name"),
                  primeMeridian->GetName(), record.PrimeMeridianName);
    CheckDouble(primeMeridian, record, Table, "greenwich_longitude", FieldLabel(9, "Greenwich Longitude"),
                primeMeridian->greenwich_longitude, record.GreenwichLongitude.GetValue());
    CheckCode(record, "UOM", primeMeridian->uom_code, FindUnit(record.UnitCode));
}

void Px11ToEPSGMapper::MapEllipsoids(HCEllipsoids& ellipsoids)
{
    EPSG::Ellipsoid_EPSG_DAO* dao = working->GetEllipsoidDAO();
    for (Px11::HC_EllipsoidDetails& record : ellipsoids) {
        const std::int32_t code = ApplyNullCode(record.EPSGEllipsoidCode);
        EPSG::Ellipsoid* ellipsoid = TakeOrCreate<EPSG::Ellipsoid>(dao, code, [&](EPSG::Ellipsoid& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.EllipsoidName));
            // A record without a code borrows the code and name of the ellipsoid from its CRS, if
            // that CRS was identified with a positive code. The axis, flattening and unit still
            // come from the record.
            if (code == 0) {
                const auto identified = crsIdentifications.find(record.CRSNumber);
                if (identified != crsIdentifications.end() && identified->second.coord_ref_sys_code > 0) {
                    created.SetCode(identified->second.ellipsoid_code);
                    created.SetName(identified->second.ellipsoid_name);
                }
            }
            created.semi_major_axis = record.SemiMajorAxisA;
            created.inv_flattening = record.InverseFlattening1F;
            if (const EPSG::UOM* unit = FindUnit(record.UnitCode))
                created.uom_code = unit->GetCode();
            StampCRSMetaData(created.metadata, record.CRSNumber);
        });
        if (!ellipsoid) {
            AddStoreRefusal(record, "Ellipsoid");
            continue;
        }
        CompareEllipsoid(CompareTarget(&EPSG::EPSG_DB::GetEllipsoidDAO, ellipsoid, record, code, "Ellipsoid"), record);
        ellipsoidMap[record.CRSNumber] = ellipsoid;
        RegisterEntity(ellipsoid, record);
    }
}

// The ellipsoid is not const because its constants are computed in place. This may be the
// reference store's own object, and it must happen before the flattening is read.
void Px11ToEPSGMapper::CompareEllipsoid(EPSG::Ellipsoid* ellipsoid, const Px11::HC_EllipsoidDetails& record)
{
    if (!ellipsoid)
        return;
    // A reference ellipsoid given by its two axes is compared by its derived flattening.
    ellipsoid->ComputeConstants();
    static const std::string Table = "epsg_ellipsoid";
    if (referenceCheck)
        CheckText(ellipsoid, record, Table, "ellipsoid_name", FieldLabel(8, "Ellipsoid Name"), ellipsoid->GetName(),
                  record.EllipsoidName);
    // The axis lengths are passed on as they stand, without conversion; a differing unit is told
    // by the code check at the end.
    CheckDouble(ellipsoid, record, Table, "semi_major_axis", FieldLabel(9, "Semi major axis"),
                ellipsoid->semi_major_axis, record.SemiMajorAxisA);
    CheckDouble(ellipsoid, record, Table, "inv_flattening", FieldLabel(12, "Inverse flattening"),
                ellipsoid->inv_flattening, record.InverseFlattening1F);
    CheckCode(record, "UOM", ellipsoid->uom_code, FindUnit(record.UnitCode));
}

}  // namespace Domain
