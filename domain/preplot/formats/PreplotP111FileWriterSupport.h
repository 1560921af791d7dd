#pragma once
// What the P1/11 and P6/11 preplot writers share: the geographic extent record,
// the opening and checked closing of the output file around the whole-file
// writer, and the count of positions whose conversion failed.

#include "app/AppTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace App {
class ModuleErrorHandler;
class StreamWriter;
}  // namespace App

namespace Domain {

class ExportPx11;
class Px11Header;

namespace Px11Output {

// Appends one HC,0,3,0 record; the radians are written in degrees to 2 decimals.
void AddGeographicExtent(Px11Header& header, double west, double east, double south, double north);

// Creates or truncates the file and runs writeRecords on it, then closes it
// through the whole-file writer. A file that cannot be created gives
// "Cannot open file: <path>" and writes nothing; a failed write or close gives
// the whole-file writer's "Cannot write file: <path>". Errors go to owner.
bool WriteFile(App::ModuleErrorHandler& owner, const std::string& path, ExportPx11& writer,
               const std::function<void(App::StreamWriter&)>& writeRecords);
// WriteFile in two steps, for a file written a line at a time: the open file,
// null after its message; then its checked closing.
std::unique_ptr<App::StreamWriter> OpenFile(App::ModuleErrorHandler& owner, const std::string& path);
bool CloseFile(App::ModuleErrorHandler& owner, ExportPx11& writer, App::StreamWriter& stream);

// A survey perimeter definition (H1,5,0,0 or H6,2,0,0) without record extension fields.
template <class Definition>
Definition MakePerimeterDefinition(std::int32_t number, const std::string& name, std::int32_t crsA,
                                   std::int32_t crsB, std::int32_t type, const std::string& typeDescription)
{
    Definition definition;
    definition.PerimeterNumber = number;
    definition.Name = name;
    definition.CRSANumber = crsA;
    definition.CRSBNumber = crsB;
    definition.PerimeterType = type;
    definition.PerimeterTypeDescription = typeDescription;
    definition.NumberOfRecordExtensionFieldsRecordedPerPositionRecord = 0;
    return definition;
}

// The numbering of a survey perimeter position (M1 or M6) of point group 1; the
// closing position of a ring has no segment computation method.
template <class Position>
void NumberPerimeterPosition(Position& position, std::int32_t perimeterNumber, std::int32_t pointNumber,
                             bool closing)
{
    position.RecordVersion = 0;
    position.PerimeterNumber = perimeterNumber;
    position.PointGroupNumber = 1;
    position.PointNumber = pointNumber;
    position.SegmentComputationMethodToNextPoint = closing ? App::UnsetIntegerValue : 1;
}

}  // namespace Px11Output
}  // namespace Domain
