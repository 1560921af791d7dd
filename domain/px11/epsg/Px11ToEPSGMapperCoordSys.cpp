/*
 * Turns the coordinate system and axis records of a header into entities of the working store and
 * compares each with its compare target. MapCoordinateSystems has to run first: it fills
 * coordSysMap by CRS number, and MapCoordinateAxes reads that map to link a new axis to its system
 * and again when it compares the axis. Both passes look an entity up by code or create it, compare
 * it and register it with its record. An entity the store refuses becomes a record error, and the
 * pass goes on with the next record.
 */
#include <memory>
#include <string>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

// GetCoordSysType does not return this value, so a system created from a header record cannot have
// it; only one that was already stored can.
constexpr std::int32_t OrdinalCSType = 10;
constexpr std::int32_t Degree = 9102;
// The degree whose representation the supplier defines.
constexpr std::int32_t SupplierDefinedDegree = 9122;

// Folds the two degree codes into one before a comparison: 9122 becomes 9102, while any other code
// passes unchanged, including the 0 of an axis without unit.
std::int32_t AsDegree(std::int32_t unitCode)
{
    return unitCode == SupplierDefinedDegree ? Degree : unitCode;
}

}  // namespace

// Translates the header's type reference for both the creation and the comparison of a system, so
// the two stay consistent. References other than 1, 3, 4 and 5 count as cartesian: 2 gives 0, and
// so does an unknown number.
std::int32_t Px11ToEPSGMapper::GetCoordSysType(std::int32_t typeReference)
{
    switch (typeReference) {
    case 1:
        return 11;  // affine
    case 3:
        return 3;  // ellipsoidal
    case 4:
        return 6;  // polar
    case 5:
        return 9;  // vertical
    default:
        return 0;  // cartesian
    }
}

void Px11ToEPSGMapper::MapCoordinateSystems(HCCoordSystems& coordSystems, HCAxes& axes)
{
    EPSG::CoordSys_EPSG_DAO* dao = working->GetCoordSysDAO();
    EPSG::CoordAxis_EPSG_DAO* axisDAO = working->GetCoordAxisDAO();
    for (Px11::HC_CoordinateSystemDetails& record : coordSystems) {
        std::int32_t code = ApplyNullCode(record.EPSGCoordinateSystemCode);
        // A system without code can still be identified through its axes: if the first axis record
        // of the same CRS number has a code that the working store knows, the system of that axis
        // is used. The search ends at that first axis even when its code is 0 or unknown, and the
        // system code then stays 0.
        if (code == 0) {
            for (const Px11::HC_CoordinateAxisDetails& axisRecord : axes) {
                if (axisRecord.CRSNumber != record.CRSNumber)
                    continue;
                if (axisRecord.EPSGCoordinateAxisCode != 0 && axisDAO->Exists(axisRecord.EPSGCoordinateAxisCode)) {
                    if (const EPSG::CoordAxis* axis = Adopt(axisDAO->Get(axisRecord.EPSGCoordinateAxisCode)))
                        code = axis->coord_sys_code;
                }
                break;
            }
        }
        EPSG::CoordSys* coordSys = TakeOrCreate<EPSG::CoordSys>(dao, code, [&](EPSG::CoordSys& created) {
            created.SetName(Utils::DecodeUnicodeEscapes(record.CoordinateSystemName));
            created.coord_sys_type = GetCoordSysType(record.CoordinateSystemTypeReference);
            created.dimension = record.Dimension;
            StampCRSMetaData(created.metadata, record.CRSNumber);
        });
        if (!coordSys) {
            AddStoreRefusal(record, "Coordinate system");
            continue;
        }
        CompareCoordinateSystem(
            CompareTarget(&EPSG::EPSG_DB::GetCoordSysDAO, coordSys, record, code, "Coordinate system"), record);
        // The axis pass finds the system here. A later record with the same CRS number replaces
        // the entry, and a refused record leaves none.
        coordSysMap[record.CRSNumber] = coordSys;
        RegisterEntity(coordSys, record);
    }
}

void Px11ToEPSGMapper::MapCoordinateAxes(HCAxes& axes)
{
    EPSG::CoordAxis_EPSG_DAO* dao = working->GetCoordAxisDAO();
    EPSG::CoordAxisName_EPSG_DAO* nameDAO = working->GetCoordAxisNameDAO();
    for (Px11::HC_CoordinateAxisDetails& record : axes) {
        const std::int32_t code = ApplyNullCode(record.EPSGCoordinateAxisCode);
        EPSG::CoordAxis* axis = nullptr;
        if (dao->Exists(code)) {
            axis = Adopt(dao->Get(code));
        } else {
            // The axis refers to its name by code, so the name has to be stored first to get one.
            // If the store refuses the name, no axis is created for the record.
            auto name = std::make_unique<EPSG::CoordAxisName>();
            name->SetName(Utils::DecodeUnicodeEscapes(record.AxisName));
            StampCRSMetaData(name->metadata, record.CRSNumber);
            const EPSG::CoordAxisName* storedName = CreateInStore(nameDAO, std::move(name));
            if (!storedName) {
                AddStoreRefusal(record, "Axis name");
                continue;
            }
            auto created = std::make_unique<EPSG::CoordAxis>();
            created->SetCode(code);
            const auto coordSys = coordSysMap.find(record.CRSNumber);
            if (coordSys != coordSysMap.end())
                created->coord_sys_code = coordSys->second->GetCode();
            created->coord_axis_name_code = storedName->GetCode();
            created->coord_axis_orientation = record.AxisOrientation;
            created->coord_axis_abbreviation = record.AxisAbbreviation;
            if (const EPSG::UOM* unit = FindUnit(record.UnitCode))
                created->uom_code = unit->GetCode();
            created->coord_axis_order = record.CoordinateOrder;
            StampCRSMetaData(created->metadata, record.CRSNumber);
            const EPSG::CoordAxis* stored = CreateInStore(dao, std::move(created));
            // Read back, so that its name and unit are resolved.
            axis = stored ? Adopt(dao->Get(stored->GetCode())) : nullptr;
        }
        if (!axis) {
            AddStoreRefusal(record, "Coordinate axis");
            continue;
        }
        // An axis code the reference lacks gives no message.
        CompareCoordinateAxis(CompareTarget(&EPSG::EPSG_DB::GetCoordAxisDAO, axis, record, code, nullptr), record);
        RegisterEntity(axis, record);
    }
}

// A null target means there is nothing to compare with. The name is checked only under
// referenceCheck, type and dimension in either case.
void Px11ToEPSGMapper::CompareCoordinateSystem(const EPSG::CoordSys* coordSys,
                                               const Px11::HC_CoordinateSystemDetails& record)
{
    if (!coordSys)
        return;
    static const std::string Table = "epsg_coordinatesystem";
    if (referenceCheck)
        CheckText(coordSys, record, Table, "coord_sys_name", FieldLabel(8, "Coordinate System Name"),
                  coordSys->GetName(), record.CoordinateSystemName);
    CheckInteger(coordSys, record, Table, "coord_sys_type", FieldLabel(9, "Coordinate System Type"),
                 coordSys->coord_sys_type, GetCoordSysType(record.CoordinateSystemTypeReference));
    CheckInteger(coordSys, record, Table, "dimension", FieldLabel(11, "Dimension"), coordSys->dimension,
                 record.Dimension);
}

void Px11ToEPSGMapper::CompareCoordinateAxis(const EPSG::CoordAxis* axis, const Px11::HC_CoordinateAxisDetails& record)
{
    if (!axis)
        return;
    static const std::string Table = "epsg_coordinateaxis";
    if (referenceCheck) {
        CheckText(axis, record, {}, {}, FieldLabel(9, "Axis Name"), axis->GetName(), record.AxisName);
        CheckText(axis, record, Table, "coord_axis_orientation", FieldLabel(10, "Axis Orientation"),
                  axis->coord_axis_orientation, record.AxisOrientation);
        CheckText(axis, record, Table, "coord_axis_abbreviation", FieldLabel(11, "Axis Abbreviation"),
                  axis->coord_axis_abbreviation, record.AxisAbbreviation);
    }
    CheckInteger(axis, record, Table, "coord_axis_order", FieldLabel(7, "Coordinate Order"), axis->coord_axis_order,
                 record.CoordinateOrder);
    const auto coordSys = coordSysMap.find(record.CRSNumber);
    const EPSG::CoordSys* mappedCoordSys = coordSys != coordSysMap.end() ? coordSys->second : nullptr;
    // Units are compared after folding the degree codes: an axis with 9122 and a header unit of
    // 9102 both count as 9102, so CheckCode is not called. An axis with unit code 0 is excused
    // only if its system has the ordinal type 10; in other systems the missing unit is checked
    // against the header's.
    const std::int32_t unitCode = AsDegree(axis->uom_code);
    const bool ordinalWithoutUnit = mappedCoordSys && mappedCoordSys->coord_sys_type == OrdinalCSType && unitCode == 0;
    if (!ordinalWithoutUnit) {
        const EPSG::UOM* unit = FindUnit(record.UnitCode);
        // A header unit of 9122 is the degree as well.
        const bool sameDegree = unit && AsDegree(unit->GetCode()) == unitCode;
        if (!sameDegree)
            CheckCode(record, "UOM", unitCode, unit);
    }
    CheckCode(record, "Coordinate System", axis->coord_sys_code, mappedCoordSys);
}

}  // namespace Domain
