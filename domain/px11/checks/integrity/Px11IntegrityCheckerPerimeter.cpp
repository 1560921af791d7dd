// The survey perimeters of P1/11 (M1) and P6/11 (M6) files as whole polygons.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/StringUtils.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Variant.h"

#include <map>

namespace Domain {

namespace {

// Index into m_Options.Switches. It shortens CheckM1Records to one position and has no effect on
// the polygon checks.
constexpr int CheckFirstPointOnlySwitch = 23;
// Both limits are allowed values. The message in CheckSurveyPerimeterPositions spells out "between
// 1 and 5", so it must be changed together with them.
constexpr std::int32_t LowestMethod = 1;
constexpr std::int32_t HighestMethod = 5;

// Written "500000.0" and "500000.00", a coordinate is the same number: values
// are compared when both decode, the texts otherwise.
bool CoordinateDiffers(const Px11::Variant& first, const Px11::Variant& last)
{
    // The numbers are compared exactly, without a tolerance: 500000.0 and 500000.01 differ.
    if (first.HasNumber() && last.HasNumber())
        return first.GetValue() != last.GetValue();
    return first.GetText() != last.GetText();
}

}  // namespace

// P1 and P6 share the template below, which works because both position types have the same field
// names.
void Px11IntegrityChecker::CheckP1SurveyPerimeter()
{
    CheckSurveyPerimeterPositions(m_Header->P1Records.P1_SurveyPerimeterPositions);
}

void Px11IntegrityChecker::CheckP6SurveyPerimeter()
{
    CheckSurveyPerimeterPositions(m_Header->P6Records.P6_SurveyPerimeterPositions);
}

// Checks the conversion of single positions, while CheckP1SurveyPerimeter looks at the polygon
// they form.
void Px11IntegrityChecker::CheckM1Records()
{
    for (const auto& position : m_Header->P1Records.P1_SurveyPerimeterPositions) {
        CheckM1Record(position);
        // Tested after the check, so the first position of the list is checked even when the
        // switch is on. The rest, including other perimeters, is then left out.
        if (m_Options.Switches[CheckFirstPointOnlySwitch])
            break;
    }
}

// The field number is that of the first coordinate, and the second is taken to follow it: 7 stands
// for fields 7 and 8.
void Px11IntegrityChecker::CheckMandatoryCoordinates(const Px11::Px11Entity& entity, std::int32_t fieldNumber,
                                                     const std::string& prefix, const Px11::Variant& coordinate1,
                                                     const Px11::Variant& coordinate2)
{
    // "is blank" only where blank: a text that is no number is told as such.
    const auto check = [&](const Px11::Variant& coordinate, std::int32_t number, const char* name) {
        // A coordinate of data type 0 is passed over whatever its value, and one that has a value
        // needs no message.
        if (coordinate.GetDataType() == 0 || coordinate.GetValue() != Px11::Variant::Null)
            return;
        if (coordinate.HoldsTextButNoNumber())
            AddRecordMessage(FieldLabel(number, prefix + name) + "holds \"" +
                                 Utils::Trim(coordinate.GetText()) + "\", not a number",
                             entity);
        else
            AddRecordMessage("Mandatory " + FieldLabel(number, prefix + name, false) + " is blank", entity);
    };
    check(coordinate1, fieldNumber, " Coordinate 1");
    check(coordinate2, fieldNumber + 1, " Coordinate 2");
}

// Checks the points one by one while grouping them by perimeter, then checks each group as a
// closed polygon whose last point repeats the first.
template <class Position>
void Px11IntegrityChecker::CheckSurveyPerimeterPositions(const std::vector<Position>& positions)
{
    if (positions.empty())
        return;
    const Position* previous = nullptr;
    // Holds pointers into positions, so that list must not change meanwhile. Each group keeps the
    // order of the list, on which first and last depend, and the perimeters are reported by
    // ascending number.
    std::map<std::int32_t, std::vector<const Position*>> perimeters;
    for (const Position& position : positions) {
        CheckMandatoryCoordinates(position, 7, "CRS A", position.CRSACoordinate1, position.CRSACoordinate2);
        // CRS B stands only in the first point group of a line.
        if (!previous || previous->LineNumber != position.LineNumber)
            CheckMandatoryCoordinates(position, 10, "CRS B", position.CRSBCoordinate1, position.CRSBCoordinate2);
        // Only the neighbour before is compared: the line numbers 5, 5, 7, 5 ask for CRS B at the
        // first, third and fourth point.
        previous = &position;
        perimeters[position.PerimeterNumber].push_back(&position);
    }

    const std::string methodName = "Segment Computation Method to next point";
    for (const auto& [perimeterNumber, points] : perimeters) {
        const std::size_t n = points.size();
        // A polygon of four corners has five points: the first four need a method for the segment
        // that starts there, and the fifth must have none.
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t method = points[i]->SegmentComputationMethodToNextPoint;
            if (i + 1 < n) {
                // The unset value has to be tested first, or a blank method would be reported as
                // out of range.
                if (method == App::UnsetIntegerValue)
                    AddRecordMessage("Mandatory " + FieldLabel(6, methodName, false) + " is blank", *points[i]);
                else if (method < LowestMethod || method > HighestMethod)
                    AddRecordMessage("Invalid value for " + FieldLabel(6, methodName, false) +
                                         ", should be between 1 and 5",
                                     *points[i]);
            } else if (method != App::UnsetIntegerValue) {
                AddRecordMessage(FieldLabel(6, methodName, true) + "should not be given for (n+1)th point", *points[i]);
            }
        }
        // A group has at least one point, since its entry is made by adding one. A single point is
        // compared with itself.
        const Position& first = *points.front();
        const Position& last = *points.back();
        const std::string perimeter = "PERIMREF " + std::to_string(perimeterNumber) + ", ";
        if (CoordinateDiffers(first.CRSACoordinate1, last.CRSACoordinate1) ||
            CoordinateDiffers(first.CRSACoordinate2, last.CRSACoordinate2) ||
            CoordinateDiffers(first.CRSACoordinate3, last.CRSACoordinate3))
            AddRecordMessage(perimeter + "coordinates of the first node should be repeated at the end of the list as "
                                         "the (n+1)th node:\n    expected: " +
                                 first.CRSACoordinate1.GetText() + ", " + first.CRSACoordinate2.GetText() + ", " +
                                 first.CRSACoordinate3.GetText() + "\n    found:    " + last.CRSACoordinate1.GetText() +
                                 ", " + last.CRSACoordinate2.GetText() + ", " + last.CRSACoordinate3.GetText(),
                             last);
        // Reported apart from the coordinates, so a perimeter can get both messages.
        if (first.PointNumber != last.PointNumber)
            AddRecordMessage(perimeter + "(n+1)th point number should be the same as the first one:\n    expected: " +
                                 std::to_string(first.PointNumber) + "\n    found:    " +
                                 std::to_string(last.PointNumber),
                             last);
    }
}

}  // namespace Domain
