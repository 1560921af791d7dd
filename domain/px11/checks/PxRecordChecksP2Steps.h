#pragma once
// Steps the P2/11 record checks repeat across records: the node and port coordinates
// typed by their CRS, the observation sub items, the time of a raw data record, the
// time of a source's vessel. For the P2 check sources only.

#include "domain/px11/checks/PxRecordChecksCommon.h"

#include <cstdint>

namespace Domain::PxRecordChecks {

inline constexpr CoordinateNames PlainCoordinateNames{"Coordinate 1", "Coordinate 2", "Coordinate 3"};

// The data type of a unit field: 0 when the code is not positive (blank included),
// else the unit's data type.
std::int32_t DataTypeOfUnit(PxRecordsVariantData& dataTypes, std::int32_t unitCode);

// The time type of a source's events: the TRS of the vessel that tows the source.
std::int32_t SourceTimeDataType(PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                                std::int32_t sourceObject);

// Coordinates 1 to 3 of a node, station, port or sound profile, typed by the CRS
// (dimensions, then axis orders 1 to 3) and checked against its dimensions.
template <typename Entity>
void TypeAndCheckPlainCoordinates(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, std::int32_t crs,
                                  Entity& entity, std::int32_t firstField)
{
    TypeAndCheckCoordinates(references, LookupCRS(dataTypes, crs),
                            {entity.Coordinate1, entity.Coordinate2, entity.Coordinate3, firstField,
                             PlainCoordinateNames});
}

// The three Sub Item fields (11, 13, 15) of an observation definition: each blank or
// a GROUPREF or GUNREF code.
template <typename Definition>
void UseSubItems(PxRecordsRefData& references, const Definition& definition)
{
    for (const std::int32_t subItem : {definition.AtObjectSubItem, definition.ToObject1SubItem,
                                       definition.ToObject2SubItem})
        references.UseOptionalCodeOfEither(Px11::GROUPREF, Px11::GUNREF, subItem, true);
}

// The GNSS receiver raw data header and records: system 5 and receiver 6 used, the
// Time of Receipt (8) typed by the TRS the receiver's system records in, then checked.
template <typename RawData>
void RegisterGNSSReceiverRawData(RawData& rawData, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    references.UseCode(Px11::SATSYSREF, rawData.SystemReferenceNumber, true);
    references.UseCode(Px11::RXREF, rawData.ReceiverNumber, true);
    const std::int32_t trs = dataTypes.GetGNSSReceiverTRS(rawData.SystemReferenceNumber);
    Bind(rawData.TimeOfReceipt, dataTypes.GetTRSDataType(trs));
    references.CheckTimeFormat(rawData.TimeOfReceipt, 8, "Time of Receipt");
}

// The correction source raw data header and records: source 5 used, the Time of
// Receipt (7) typed by the source's TRS, then checked.
template <typename RawData>
void RegisterCorrectionSourceRawData(RawData& rawData, PxRecordsRefData& references,
                                     PxRecordsVariantData& dataTypes)
{
    references.UseCode(Px11::CSREF, rawData.CorrectionSourceIdentifier, true);
    const std::int32_t trs = dataTypes.GetCorrectionSourceTRS(rawData.CorrectionSourceIdentifier);
    Bind(rawData.TimeOfReceipt, dataTypes.GetTRSDataType(trs));
    references.CheckTimeFormat(rawData.TimeOfReceipt, 7, "Time of Receipt");
}

}  // namespace Domain::PxRecordChecks
