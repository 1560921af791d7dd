// CRS definitions and transformations of the builder.

#include "domain/px11/export/FileBuilder.h"
#include "app/StringUtils.h"

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11CodeLists.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <cmath>

namespace Domain {
namespace {

using Px11::Variant;

// CRS type codes of the CRSs the builder writes.
constexpr std::int32_t ProjectedCRSType = 1;
constexpr std::int32_t Geographic2DCRSType = 2;
constexpr std::int32_t Geographic3DCRSType = 3;
constexpr std::int32_t EngineeringCRSType = 6;

// Axes in this unit are written in the header's own degree unit.
constexpr std::int32_t DegreeSupplierUnitCode = 9122;

// Axis descriptions are padded with blanks up to this width: "Coordinate System Axis 1" has 24
// characters, so 26 blanks follow. A longer text would be kept whole, not cut.
constexpr std::size_t AxisDescriptionWidth = 50;

// A null unit gives an empty name, which goes with the unset number GetUnitNumber returns for
// null, so the number and name fields of a record agree.
std::string UnitName(const EPSG::UOM* unit)
{
    return unit ? FileBuilder::BlankControlCharacters(unit->unit_of_meas_name) : std::string();
}

// Takes the common entity base, so the same null handling and cleaning serve CRSs, datums, methods
// and parameters alike. A null entity gives an empty name instead of an error.
std::string Name(const EPSG::Entity* entity)
{
    return entity ? FileBuilder::BlankControlCharacters(entity->GetName()) : std::string();
}

// An identification by EPSG code names the dataset the code is taken from, as the
// format asks of every such record; one without a code (a user CRS) names none.
template <typename Identification>
void NameEPSGDataset(Identification& identification, std::int32_t validCode)
{
    // The test expects a code that has been through ValidEPSGCode, as both callers pass it. A raw
    // user code would not be unset here and would wrongly get the EPSG dataset fields.
    if (App::IsUnset(validCode))
        return;
    identification.VersionOfEPSGCompliantDatabaseReferenced = FileBuilder::GetEPSGVersion();
    identification.DateOfEPSGCompliantDatabaseReferenced = FileBuilder::GetEPSGVersionDate();
    identification.SourceOfEPSGCompliantDatabaseReferenced = FileBuilder::EPSGSourceDescription;
}

}  // namespace

// Maps the stored coordinate system type to the format's reference number; the two numberings
// agree only for ellipsoidal (3 and 3), while vertical goes from 9 to 5. A type not listed gives
// 0, which AddCoordinateSystem writes and also hands to GetCSTypeName.
std::int32_t FileBuilder::GetCSTypeRef(std::int32_t coordSysTypeIndex)
{
    switch (coordSysTypeIndex) {
    case 0: return 2;   // cartesian
    case 3: return 3;   // ellipsoidal
    case 6: return 4;   // polar
    case 9: return 5;   // vertical
    case 11: return 1;  // affine
    default: return 0;
    }
}

// Writes up to three CRSs: the projected one, its base and a further geographic one. Each
// definition also enters its number in crsNumbers, so this has to run before AddTransformation,
// which looks up the source and target there by code.
void FileBuilder::AddCRS(const EPSG::CoordRefSys* projectCRS, const EPSG::CoordRefSys* furtherCRS)
{
    if (projectCRS == nullptr)
        return;
    // The projected definition refers to its base by number alone, so the number can be used here
    // before the base's own records are added below.
    AddProjectedCRSDefinition(projectCRSNumber, baseGeographicCRSNumber, projectCRS);
    const EPSG::CoordRefSys* base = projectCRS->GetBaseGeographicCRS();
    if (base != nullptr)
        AddCRSDefinition(baseGeographicCRSNumber, base);
    if (furtherCRS == nullptr)
        return;
    // When the further CRS is the base itself, its number is pointed at the base's instead of
    // writing the CRS again. A second definition would put the same CRS in the header under two
    // numbers and make crsNumbers hold the later one.
    if (base != nullptr && base->GetCode() == furtherCRS->GetCode())
        furtherGeographicCRSNumber = baseGeographicCRSNumber;
    else
        AddCRSDefinition(furtherGeographicCRSNumber, furtherCRS);
}

// Writes the records of a projected CRS, all tied together by crsNumber. Everything it depends on
// is checked before the first record is added, so a CRS without a base or a method leaves nothing
// behind rather than half a definition.
void FileBuilder::AddProjectedCRSDefinition(std::int32_t crsNumber, std::int32_t baseGeographicCRSNumber,
                                            const EPSG::CoordRefSys* crs)
{
    if (crs == nullptr || !crs->IsProjected())
        return;
    const EPSG::CoordRefSys* base = crs->GetBaseGeographicCRS();
    const EPSG::CoordOp* conversion = crs->GetProjection();
    const EPSG::CoordOpMethod* method = conversion ? conversion->GetMethod() : nullptr;
    // A missing conversion leaves method null as well, so this one test also protects the later
    // uses of conversion.
    if (base == nullptr || method == nullptr)
        return;

    // Besides writing the two identification records, this enters the CRS in crsNumbers, so it
    // must come after the checks above; otherwise a CRS without a definition could be found by a
    // transformation.
    AddCRSIdentification(crsNumber, crs->GetCode(), crs->GetName(), ProjectedCRSType);

    Px11::HC_BaseGeographicCRSDetails baseDetails;
    baseDetails.CRSNumber = crsNumber;
    baseDetails.BaseGeographicCRSNumber = baseGeographicCRSNumber;
    baseDetails.EPSGBaseGeographicCRSCode = ValidEPSGCode(base->GetCode());
    baseDetails.BaseGeographicCRSName = Name(base);
    header->HCRecords.HC_BaseGeographicCRSDetails.push_back(baseDetails);

    // The datum is taken from the base CRS but written under the projected CRS's number. When the
    // base is defined too, its datum appears again under the base's number, so that each CRS in
    // the header is complete by itself.
    AddGeodeticDatum(crsNumber, base->GetDatum());

    Px11::HC_MapProjectionDetails projection;
    projection.CRSNumber = crsNumber;
    projection.EPSGCoordinateOperationCode = ValidEPSGCode(conversion->GetCode());
    projection.ProjectionName = Name(conversion);
    header->HCRecords.HC_MapProjectionDetails.push_back(projection);

    const std::vector<EPSG::CoordOpParm*>& parameters = method->GetParameters();
    Px11::HC_ProjectionMethodDetails methodDetails;
    methodDetails.CRSNumber = crsNumber;
    methodDetails.EPSGCoordinateOperationMethodCode = method->GetCode();
    methodDetails.CoordinateOperationMethodName = Name(method);
    methodDetails.NumberOfProjectionParameters = static_cast<std::int32_t>(parameters.size());
    header->HCRecords.HC_ProjectionMethodDetails.push_back(methodDetails);

    const std::vector<EPSG::CoordOpParmVal*>& values = conversion->GetParameterValues();
    // Values and parameters are paired by position, so the conversion's values must be in the
    // order of the method's parameters. The loop stops at the shorter list, and a null on either
    // side drops that pair without shifting the ones after it.
    for (std::size_t i = 0; i < values.size() && i < parameters.size(); ++i) {
        const EPSG::CoordOpParmVal* value = values[i];
        if (value == nullptr || parameters[i] == nullptr)
            continue;
        Px11::HC_ProjectionParameterDetails parameter;
        parameter.ParameterName = Name(parameters[i]);
        parameter.CRSNumber = crsNumber;
        // The code comes from the value while the name comes from the parameter at the same index;
        // if the two lists were ordered differently, a record would carry the name of one
        // parameter and the code of another.
        parameter.EPSGCoordinateOperationParameterCode = value->parameter_code;
        parameter.ParameterValue = MakeParameterValue(value);
        // This can add a unit definition to the header as a side effect, when the unit has not
        // been written yet. Units therefore have to be complete before anything that runs over the
        // whole unit list, such as AddExampleUnitConversions.
        parameter.UnitCode = GetUnitNumber(value->GetUOM());
        parameter.UnitsOfMeasureName = UnitName(value->GetUOM());
        header->HCRecords.HC_ProjectionParameterDetails.push_back(parameter);
    }

    if (crs->GetCoordSys() != nullptr)
        AddCoordinateSystem(crsNumber, crs->GetCoordSys());
}

// Handles geographic CRSs alone: for null or another kind it returns without a record and without
// an entry in crsNumbers. Unlike the projected case, the datum is read from the CRS itself.
void FileBuilder::AddCRSDefinition(std::int32_t crsNumber, const EPSG::CoordRefSys* crs)
{
    if (crs == nullptr || !crs->IsGeographic())
        return;
    AddCRSIdentification(crsNumber, crs->GetCode(), crs->GetName(),
                         crs->IsGeographic3D() ? Geographic3DCRSType : Geographic2DCRSType);
    AddGeodeticDatum(crsNumber, crs->GetDatum());
    if (crs->GetCoordSys() != nullptr)
        AddCoordinateSystem(crsNumber, crs->GetCoordSys());
}

// An engineering CRS has its own datum record, without the ellipsoid and prime meridian that
// AddGeodeticDatum writes.
void FileBuilder::AddEngineeringCRS(std::int32_t crsNumber, const EPSG::CoordRefSys* crs)
{
    if (crs == nullptr || !crs->IsEngineering())
        return;
    AddCRSIdentification(crsNumber, crs->GetCode(), crs->GetName(), EngineeringCRSType);
    const EPSG::Datum* datum = crs->GetDatum();
    Px11::HC_EngineeringDatumDetails datumDetails;
    datumDetails.CRSNumber = crsNumber;
    // The datum record is written even when the datum is missing, with an unset code and an empty
    // name, whereas AddGeodeticDatum writes nothing for a null datum.
    datumDetails.EPSGDatumCode = datum ? ValidEPSGCode(datum->GetCode()) : App::UnsetIntegerValue;
    datumDetails.DatumName = Name(datum);
    header->HCRecords.HC_EngineeringDatumDetails.push_back(datumDetails);
    if (crs->GetCoordSys() != nullptr)
        AddCoordinateSystem(crsNumber, crs->GetCoordSys());
}

// Writes the datum and, where present, its prime meridian and ellipsoid, each tied to the CRS by
// crsNumber. A missing meridian or ellipsoid leaves out just its own record. The ellipsoid reached
// through the datum may be changed in place by ComputeConstants.
void FileBuilder::AddGeodeticDatum(std::int32_t crsNumber, EPSG::Datum* datum)
{
    if (datum == nullptr)
        return;
    Px11::HC_GeodeticDatumDetails datumDetails;
    datumDetails.CRSNumber = crsNumber;
    datumDetails.EPSGDatumCode = ValidEPSGCode(datum->GetCode());
    datumDetails.DatumName = Name(datum);
    // An epoch that forms no date is written blank, as one that is missing.
    const double epoch = datum->GetEpochDate();
    // Both an unset epoch and a NaN or infinite one become 0.0, the value that stands for a blank
    // epoch here.
    datumDetails.RealizationEpoch = std::isfinite(epoch) && !App::IsUnset(epoch) ? epoch : 0.0;
    header->HCRecords.HC_GeodeticDatumDetails.push_back(datumDetails);

    if (const EPSG::PrimeMeridian* meridian = datum->GetPrimeMeridian()) {
        Px11::HC_PrimeMeridianDetails meridianDetails;
        meridianDetails.CRSNumber = crsNumber;
        meridianDetails.EPSGPrimeMeridianCode = ValidEPSGCode(meridian->GetCode());
        meridianDetails.PrimeMeridianName = Name(meridian);
        meridianDetails.GreenwichLongitude = Variant::FromValue(meridian->greenwich_longitude, Px11::FloatType);
        // Every decimal EPSG gives (Paris is 2.5969213 grads), not the default six.
        const std::string shortest = Utils::FloatToStr(meridian->greenwich_longitude);
        // Counts the digits after the point in the shortest text: "2.5969213" has 9 characters
        // with the point at index 1, so 9 - 1 - 1 = 7 decimals. A text without a point counts as
        // 0.
        const std::size_t point = shortest.find('.');
        const auto decimals = point == std::string::npos ? 0 : static_cast<std::int32_t>(shortest.size() - point - 1);
        // Precision is raised for 7 to 12 decimals. With six or fewer the default already shows
        // them all, and a value with more than 12 stays at the default too.
        if (decimals > 6 && decimals <= 12)
            meridianDetails.GreenwichLongitude.SetPrecision(decimals);
        meridianDetails.UnitCode = GetUnitNumber(meridian->GetUOM());
        meridianDetails.UnitsOfMeasureName = UnitName(meridian->GetUOM());
        header->HCRecords.HC_PrimeMeridianDetails.push_back(meridianDetails);
    }

    if (EPSG::Ellipsoid* ellipsoid = datum->GetEllipsoid()) {
        // Fills in a semi-major axis or inverse flattening the record leaves out.
        ellipsoid->ComputeConstants();
        Px11::HC_EllipsoidDetails ellipsoidDetails;
        ellipsoidDetails.CRSNumber = crsNumber;
        ellipsoidDetails.EPSGEllipsoidCode = ValidEPSGCode(ellipsoid->GetCode());
        ellipsoidDetails.EllipsoidName = Name(ellipsoid);
        // Read after ComputeConstants, as is the inverse flattening below; moving either read
        // above that call would write the gap it fills in.
        ellipsoidDetails.SemiMajorAxisA = ellipsoid->semi_major_axis;
        ellipsoidDetails.UnitCode = GetUnitNumber(ellipsoid->GetUOM());
        ellipsoidDetails.UnitsOfMeasureName = UnitName(ellipsoid->GetUOM());
        ellipsoidDetails.InverseFlattening1F = ellipsoid->inv_flattening;
        header->HCRecords.HC_EllipsoidDetails.push_back(ellipsoidDetails);
    }
}

// Writes a CRS's implicit and explicit identification with the same number, code and name, then
// records the number under the raw code. Calling it again with the same code replaces the earlier
// number in crsNumbers, so later lookups give the newer one.
void FileBuilder::AddCRSIdentification(std::int32_t crsNumber, std::int32_t epsgCode, std::string_view crsName,
                                       std::int32_t crsTypeCode)
{
    Px11::HC_CoordinateReferenceSystemImplicitIdentification identification;
    identification.CRSNumber = crsNumber;
    identification.EPSGCRSCode = ValidEPSGCode(epsgCode);
    identification.CRSName = BlankControlCharacters(crsName);
    // Has to follow the assignment of EPSGCRSCode, because the cleaned code decides whether the
    // dataset fields are filled: a user CRS has an unset code here and names no dataset.
    NameEPSGDataset(identification, identification.EPSGCRSCode);
    header->HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(identification);

    Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition details;
    details.CRSNumber = crsNumber;
    details.EPSGCRSCode = identification.EPSGCRSCode;
    details.CRSTypeCode = crsTypeCode;
    details.CRSType = Px11::GetCRSTypeName(crsTypeCode);
    details.CRSName = identification.CRSName;
    header->HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.push_back(details);

    // The code as it is, user codes included: transformations find their CRSs by it.
    crsNumbers[epsgCode] = crsNumber;
}

void FileBuilder::AddCoordinateSystem(std::int32_t crsNumber, const EPSG::CoordSys* coordinateSystem)
{
    if (coordinateSystem == nullptr)
        return;
    Px11::HC_CoordinateSystemDetails details;
    details.CRSNumber = crsNumber;
    details.EPSGCoordinateSystemCode = ValidEPSGCode(coordinateSystem->GetCode());
    details.CoordinateSystemName = Name(coordinateSystem);
    // Set before the type name, which is looked up from this translated reference and not from the
    // stored type.
    details.CoordinateSystemTypeReference = GetCSTypeRef(coordinateSystem->coord_sys_type);
    details.CoordinateSystemTypeName = Px11::GetCSTypeName(details.CoordinateSystemTypeReference);
    details.Dimension = coordinateSystem->dimension;
    header->HCRecords.HC_CoordinateSystemDetails.push_back(details);
    // Axis orders start at 1. A missing axis is skipped and the others keep their own order, so a
    // system with axes 1 and 3 yields orders 1 and 3, not 1 and 2.
    for (int order = 1; order <= EPSG::CoordSys::MaxAxes; ++order) {
        if (const EPSG::CoordAxis* axis = coordinateSystem->GetAxis(order))
            AddCoordinateAxis(crsNumber, order, axis);
    }
}

void FileBuilder::AddCoordinateAxis(std::int32_t crsNumber, std::int32_t coordinateOrder, const EPSG::CoordAxis* axis)
{
    if (axis == nullptr)
        return;
    Px11::HC_CoordinateAxisDetails details;
    details.Description = "Coordinate System Axis " + std::to_string(coordinateOrder);
    // The sizes are unsigned, so without this test a description longer than the width would make
    // the subtraction wrap around to a huge count.
    if (details.Description.size() < AxisDescriptionWidth)
        details.Description.append(AxisDescriptionWidth - details.Description.size(), ' ');
    details.CRSNumber = crsNumber;
    details.CoordinateOrder = coordinateOrder;
    details.EPSGCoordinateAxisCode = ValidEPSGCode(axis->GetCode());
    details.AxisName = Name(axis);
    details.AxisOrientation = BlankControlCharacters(axis->coord_axis_orientation);
    details.AxisAbbreviation = BlankControlCharacters(axis->coord_axis_abbreviation);
    const EPSG::UOM* unit = axis->GetUOM();
    // An axis without a unit gets an unset number, and its unit name stays as the record was
    // created.
    if (unit == nullptr) {
        details.UnitCode = App::UnsetIntegerValue;
    } else if (unit->uom_code == DegreeSupplierUnitCode) {
        // Uses the number of the header's existing degree unit, so no separate definition is added
        // for this code. The name is set to match that unit rather than taken from the axis's own
        // unit.
        details.UnitCode = degreeUnitNumber;
        details.UnitsOfMeasureName = "degree";
    } else {
        details.UnitCode = GetUnitNumber(unit);
        details.UnitsOfMeasureName = UnitName(unit);
    }
    header->HCRecords.HC_CoordinateAxisDetails.push_back(details);
}

// --- Transformations -----------------------------------------------------------------

void FileBuilder::AddTransformation(const EPSG::CoordOp* operation)
{
    // Writes one transformation, or the steps of a concatenated one. Both CRSs must be present as
    // objects, for their names, and as numbers in the header.
    if (operation == nullptr || operation->GetSourceCRS() == nullptr || operation->GetTargetCRS() == nullptr)
        return;
    const std::int32_t sourceNumber = GetCRSNumber(operation->source_crs_code);
    const std::int32_t targetNumber = GetCRSNumber(operation->target_crs_code);
    // A number of 0 means that the header has no CRS for that code; a transformation record could
    // then not point at its source or target, so none is written.
    if (sourceNumber == 0 || targetNumber == 0)
        return;
    // A concatenated operation gets no record of its own: each step is added as a separate
    // transformation with its own number, and a nested chain is unrolled the same way. The checks
    // above apply to the chain first, so if one of its ends has no number, none of its steps is
    // written.
    if (operation->IsConcatenated()) {
        for (const EPSG::CoordOp* step : operation->GetSteps())
            AddTransformation(step);
        return;
    }
    const EPSG::CoordOpMethod* method = operation->GetMethod();
    if (method == nullptr)
        return;

    // Taken after the last check, so an operation that is dropped does not use up a number. All
    // records below are linked by it.
    const std::int32_t number = NextTransformationNumber();
    const std::int32_t operationCode = ValidEPSGCode(operation->GetCode());
    const std::string operationName = Name(operation);

    Px11::HC_CoordinateTransformationImplicitIdentification identification;
    identification.CoordinateTransformationNumber = number;
    identification.EPSGCoordinateOperationCode = operationCode;
    identification.TransformationName = operationName;
    NameEPSGDataset(identification, operationCode);
    header->HCRecords.HC_CoordinateTransformationImplicitIdentification.push_back(identification);

    Px11::HC_CoordinateTransformationName name;
    name.CoordinateTransformationNumber = number;
    name.EPSGCoordinateOperationCode = operationCode;
    name.TransformationName = operationName;
    // An accuracy of zero, a negative one or NaN is treated as not known, and the field keeps its
    // initial state instead of claiming a perfect transformation.
    if (operation->coord_op_accuracy > 0.0)
        name.TransformationAccuracy = Variant::FromValue(operation->coord_op_accuracy, Px11::FloatType);
    header->HCRecords.HC_CoordinateTransformationName.push_back(name);

    Px11::HC_CoordinateTransformationDetails details;
    details.CoordinateTransformationNumber = number;
    details.SourceCRSNumber = sourceNumber;
    // For a user CRS this code is unset, so the CRS number above it is what ties the
    // transformation to the definition.
    details.SourceCRSEPSGCode = ValidEPSGCode(operation->source_crs_code);
    details.SourceCRSName = Name(operation->GetSourceCRS());
    details.TargetCRSNumber = targetNumber;
    details.TargetCRSEPSGCode = ValidEPSGCode(operation->target_crs_code);
    details.TargetCRSName = Name(operation->GetTargetCRS());
    header->HCRecords.HC_CoordinateTransformationDetails.push_back(details);

    const std::vector<EPSG::CoordOpParm*>& parameters = method->GetParameters();
    Px11::HC_CoordinateTransformationMethodDetails methodDetails;
    methodDetails.CoordinateTransformationNumber = number;
    methodDetails.CoordinateOperationMethodCode = method->GetCode();
    methodDetails.CoordinateOperationMethodName = Name(method);
    methodDetails.OperationReversibleFlag = method->reverse_op ? 1 : 0;
    methodDetails.NumberOfParameters = static_cast<std::int32_t>(parameters.size());
    header->HCRecords.HC_CoordinateTransformationMethodDetails.push_back(methodDetails);

    const std::vector<EPSG::CoordOpParmVal*>& values = operation->GetParameterValues();
    // Paired by position and bounded by the shorter list, as for the projection parameters.
    for (std::size_t i = 0; i < values.size() && i < parameters.size(); ++i) {
        const EPSG::CoordOpParmVal* value = values[i];
        const EPSG::CoordOpParm* parameter = parameters[i];
        if (value == nullptr || parameter == nullptr)
            continue;
        // A value with a file reference, such as a grid file, goes into a record of its own kind
        // that has no unit and no number; the numeric value is not looked at then.
        if (value->param_value_file_ref.empty()) {
            Px11::HC_TransformationParameterDetails parameterDetails;
            parameterDetails.ParameterName = Name(parameter);
            parameterDetails.CoordinateTransformationNumber = number;
            parameterDetails.CoordinateOperationParameterCode = parameter->GetCode();
            parameterDetails.ParameterValue = MakeParameterValue(value);
            parameterDetails.UnitCode = GetUnitNumber(value->GetUOM());
            parameterDetails.UnitsOfMeasureName = UnitName(value->GetUOM());
            // The sign reversal belongs to the method's parameter, not to the value, so both kinds
            // of record take it from there.
            parameterDetails.OperationParameterSignReversal = parameter->sign_reversal ? 1 : 0;
            header->HCRecords.HC_TransformationParameterDetails.push_back(parameterDetails);
        } else {
            Px11::HC_TransformationParameterFileDetails fileDetails;
            fileDetails.ParameterFileName = Name(parameter);
            fileDetails.CoordinateTransformationNumber = number;
            fileDetails.CoordinateOperationParameterCode = parameter->GetCode();
            fileDetails.ParameterFileNameValue = BlankControlCharacters(value->param_value_file_ref);
            fileDetails.OperationParameterSignReversal = parameter->sign_reversal ? 1 : 0;
            header->HCRecords.HC_TransformationParameterFileDetails.push_back(fileDetails);
        }
    }
}

}  // namespace Domain
