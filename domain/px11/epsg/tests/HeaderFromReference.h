/*
 * Builds exchange headers in memory from rows of the reference store, for tests of the mapper. The
 * caller picks header numbers and EPSG codes, and the writer looks up each row and appends the
 * matching records to its header. Records belonging together are linked only by these header
 * numbers, so the same CRS number must be passed for a CRS and its parts. Values can also be
 * passed in directly for some records, which lets a test depart from the reference. A ready
 * example puts together a complete projected CRS with its base.
 */
#pragma once
// Exchange-file headers for the mapper tests, written from the reference
// store's own rows, so that a faithful header maps without a message.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace MapperTest {

using namespace Domain;
namespace EPSG = Domain::EPSG;

// Written to the unit records and, unless a test passes another, to the CRS identification
// records.
inline const char* const Version = "10.076";

// Header unit numbers of the units the headers use.
inline std::map<std::int32_t, std::int32_t> UnitNumbers{{9001, 1}, {9102, 2}, {9201, 3}};

// Rows are used without a test for null, so each code passed in must exist in the reference store.
// Units must also be among UnitNumbers, since at() throws for any other code.
class HeaderWriter {
public:
    explicit HeaderWriter(EPSG::EPSG_DB& reference) : reference(reference) {}

    // Public so that a test can alter records after they are added and before the header is
    // mapped.
    Px11Header header;

    // Numbers the record and appends it. The reference returned holds only until the next Add to
    // the same list, because the vector may then move its elements.
    template <class T>
    T& Add(std::vector<T>& list, T record)
    {
        record.LineNumber = ++lineNumber;
        record.LineText = "line " + std::to_string(lineNumber);
        list.push_back(std::move(record));
        return list.back();
    }

    // The map is walked in code order, so 9001, 9102 and 9201 are written as units 1, 2 and 3.
    // Base unit and conversion factors stay as constructed.
    void AddUnits()
    {
        for (const auto& [code, number] : UnitNumbers) {
            const EPSG::UOM* unit = reference.GetUOMDAO()->Get(code);
            Px11::HC_UnitsofMeasureDefinition record;
            record.UnitNumber = number;
            record.UnitName = unit->GetName();
            record.QuantityTypeName = EPSG::GetUOMTypeName(unit->unit_of_meas_type);
            // The same format in which the Greenwich longitude is written, so reading that value
            // by its unit's format does not change its type.
            record.FormatReference = Px11::FloatType;
            record.EPSGUnitCode = code;
            record.SourceDescription = "EPSG";
            record.SourceVersionDetails = Version;
            Add(header.HCRecords.HC_UnitsofMeasureDefinition, record);
        }
    }

    // Takes the name from the reference row and escapes it, then hands over to the overload below,
    // which writes the name exactly as it is given.
    void AddCRS(std::int32_t crsNumber, std::int32_t code, std::int32_t typeCode)
    {
        const EPSG::CoordRefSys* crs = reference.GetCoordRefSysDAO()->Get(code);
        AddCRS(crsNumber, code, Utils::EncodeUnicodeEscapes(crs->GetName()), typeCode);
    }

    // One CRS needs two records, the identification and the explicit definition, with the same
    // number, code and name. Only the first carries the version, so a test can vary it alone.
    void AddCRS(std::int32_t crsNumber, std::int32_t code, const std::string& name, std::int32_t typeCode,
                const std::string& version = Version)
    {
        Px11::HC_CoordinateReferenceSystemImplicitIdentification record;
        record.CRSNumber = crsNumber;
        record.EPSGCRSCode = code;
        record.CRSName = name;
        record.VersionOfEPSGCompliantDatabaseReferenced = version;
        record.SourceOfEPSGCompliantDatabaseReferenced = "EPSG";
        Add(header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification, record);
        Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition details;
        details.CRSNumber = crsNumber;
        details.EPSGCRSCode = code;
        details.CRSTypeCode = typeCode;
        details.CRSName = name;
        Add(header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition, details);
    }

    // Both arguments are header numbers, not EPSG codes; the CRS records themselves are added by
    // AddCRS.
    void AddBaseCRS(std::int32_t crsNumber, std::int32_t baseNumber)
    {
        Px11::HC_BaseGeographicCRSDetails record;
        record.CRSNumber = crsNumber;
        record.BaseGeographicCRSNumber = baseNumber;
        Add(header.HCRecords.HC_BaseGeographicCRSDetails, record);
    }

    // Datum, prime meridian and ellipsoid of a geographic CRS.
    void AddGeodeticDatum(std::int32_t crsNumber, std::int32_t datumCode)
    {
        const EPSG::Datum* datum = reference.GetDatumDAO()->Get(datumCode);
        Px11::HC_GeodeticDatumDetails record;
        record.CRSNumber = crsNumber;
        record.EPSGDatumCode = datumCode;
        record.DatumName = Utils::EncodeUnicodeEscapes(datum->GetName());
        // The text is cut at fixed places as year, month and day: "1950-01-01" gives 1950, 1 and
        // 1. A datum whose epoch text is shorter makes substr or stoi throw, so pick one with a
        // full date.
        const std::string epoch = datum->GetEpochText(true);
        record.RealizationEpoch = *App::TryEncodeDate(std::stoi(epoch.substr(0, 4)), std::stoi(epoch.substr(5, 2)),
                                                      std::stoi(epoch.substr(8, 2)));
        Add(header.HCRecords.HC_GeodeticDatumDetails, record);

        // Prime meridian and ellipsoid are found through the datum's own codes, so the three
        // records agree with each other.
        const EPSG::PrimeMeridian* primeMeridian = reference.GetPrimeMeridianDAO()->Get(datum->prime_meridian_code);
        Px11::HC_PrimeMeridianDetails meridian;
        meridian.CRSNumber = crsNumber;
        meridian.EPSGPrimeMeridianCode = primeMeridian->GetCode();
        meridian.PrimeMeridianName = primeMeridian->GetName();
        meridian.GreenwichLongitude = Px11::Variant::FromValue(primeMeridian->greenwich_longitude, Px11::FloatType);
        meridian.UnitCode = UnitNumbers.at(primeMeridian->uom_code);
        Add(header.HCRecords.HC_PrimeMeridianDetails, meridian);

        const EPSG::Ellipsoid* ellipsoid = reference.GetEllipsoidDAO()->Get(datum->ellipsoid_code);
        AddEllipsoid(crsNumber, ellipsoid->GetCode(), ellipsoid->GetName(), ellipsoid->semi_major_axis,
                     ellipsoid->inv_flattening);
    }

    // Takes plain values instead of a code alone, so a test can write an ellipsoid that differs
    // from the reference row. The axis must be in unit 9001, as that unit is always written.
    void AddEllipsoid(std::int32_t crsNumber, std::int32_t code, const std::string& name, double semiMajorAxis,
                      double inverseFlattening)
    {
        Px11::HC_EllipsoidDetails record;
        record.CRSNumber = crsNumber;
        record.EPSGEllipsoidCode = code;
        record.EllipsoidName = name;
        record.SemiMajorAxisA = semiMajorAxis;
        record.UnitCode = UnitNumbers.at(9001);
        record.InverseFlattening1F = inverseFlattening;
        Add(header.HCRecords.HC_EllipsoidDetails, record);
    }

    // The coordinate system with its axes.
    void AddCoordinateSystem(std::int32_t crsNumber, std::int32_t code)
    {
        const EPSG::CoordSys* coordSys = reference.GetCoordSysDAO()->Get(code);
        Px11::HC_CoordinateSystemDetails record;
        record.CRSNumber = crsNumber;
        record.EPSGCoordinateSystemCode = code;
        // Written as a file writer does, with its delimiters escaped.
        record.CoordinateSystemName = Utils::EncodeUnicodeEscapes(coordSys->GetName());
        // Type 3 is written as 3 and every other type as 2, so only systems that fit one of these
        // two references should be used.
        record.CoordinateSystemTypeReference = coordSys->coord_sys_type == 3 ? 3 : 2;
        record.Dimension = coordSys->dimension;
        Add(header.HCRecords.HC_CoordinateSystemDetails, record);
        // Axis orders start at 1, and the reference store must have an axis for each order up to
        // the dimension.
        for (int order = 1; order <= coordSys->dimension; ++order) {
            const EPSG::CoordAxis* axis = reference.GetCoordAxisDAO()->GetAxis(code, order);
            Px11::HC_CoordinateAxisDetails axisRecord;
            axisRecord.CRSNumber = crsNumber;
            axisRecord.CoordinateOrder = axis->coord_axis_order;
            axisRecord.EPSGCoordinateAxisCode = axis->GetCode();
            axisRecord.AxisName = axis->GetName();
            axisRecord.AxisOrientation = axis->coord_axis_orientation;
            axisRecord.AxisAbbreviation = axis->coord_axis_abbreviation;
            // Unit 9122 has no header number, and at() would throw for it, so such an axis is
            // written with 9102, which is unit 2.
            axisRecord.UnitCode = UnitNumbers.at(axis->uom_code == 9122 ? 9102 : axis->uom_code);
            Add(header.HCRecords.HC_CoordinateAxisDetails, axisRecord);
        }
    }

    // Projection, method and parameter values of a projected CRS.
    void AddProjection(std::int32_t crsNumber, std::int32_t code)
    {
        const EPSG::CoordOp* projection = reference.GetCoordOpDAO()->Get(code);
        Px11::HC_MapProjectionDetails record;
        record.CRSNumber = crsNumber;
        record.EPSGCoordinateOperationCode = code;
        record.ProjectionName = Utils::EncodeUnicodeEscapes(projection->GetName());
        Add(header.HCRecords.HC_MapProjectionDetails, record);
        // The method comes from the projection's row, so the two records cannot disagree.
        const EPSG::CoordOpMethod* method = reference.GetCoordOpMethodDAO()->Get(projection->coord_op_method_code);
        Px11::HC_ProjectionMethodDetails methodRecord;
        methodRecord.CRSNumber = crsNumber;
        methodRecord.EPSGCoordinateOperationMethodCode = method->GetCode();
        methodRecord.CoordinateOperationMethodName = method->GetName();
        // Counted from the same list that the loop below walks, so the number written matches the
        // parameter records that follow.
        methodRecord.NumberOfProjectionParameters = static_cast<std::int32_t>(method->GetParameters().size());
        Add(header.HCRecords.HC_ProjectionMethodDetails, methodRecord);
        for (const EPSG::CoordOpParm* parameter : method->GetParameters()) {
            // The projection must hold a value for every parameter of its method, as the result is
            // used directly.
            const EPSG::CoordOpParmVal* value = projection->FindParameterValue(parameter->GetCode());
            Px11::HC_ProjectionParameterDetails valueRecord;
            valueRecord.ParameterName = parameter->GetName();
            valueRecord.CRSNumber = crsNumber;
            valueRecord.EPSGCoordinateOperationParameterCode = parameter->GetCode();
            valueRecord.ParameterValue = Px11::Variant::FromValue(value->parameter_value, Px11::FloatType);
            valueRecord.UnitCode = UnitNumbers.at(value->uom_code);
            Add(header.HCRecords.HC_ProjectionParameterDetails, valueRecord);
        }
    }

    // ED50 / UTM zone 31N as CRS 1 with ED50 as its base, CRS 2.
    static Px11Header ED50UTMZone31N(EPSG::EPSG_DB& reference)
    {
        // The datum with its prime meridian and ellipsoid is attached to the base, CRS 2, and the
        // projection to CRS 1, while each has its own coordinate system. The header is returned by
        // value, so it outlives the writer.
        HeaderWriter writer(reference);
        writer.AddUnits();
        writer.AddCRS(1, 23031, 1);
        writer.AddCRS(2, 4230, 2);
        writer.AddBaseCRS(1, 2);
        writer.AddGeodeticDatum(2, 6230);
        writer.AddCoordinateSystem(1, 4400);
        writer.AddCoordinateSystem(2, 6422);
        writer.AddProjection(1, 16031);
        return writer.header;
    }

private:
    // Held by reference, so the store must outlive the writer.
    EPSG::EPSG_DB& reference;
    std::int32_t lineNumber = 0;
};

}  // namespace MapperTest
