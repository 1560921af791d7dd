/*
 * Turns numeric codes into their listed names through constant tables indexed by the code itself.
 * Each naming function except the event attribute one hands its own table and its own unknown text
 * to one shared lookup, which does the range and gap tests. The event attribute function handles
 * one extra code and passes the rest on to the shot event function. Nothing is stored between
 * calls, so the functions may be called in any order. The source object test at the end is a plain
 * range check that relies on the numbering of the object type table.
 */
#include "domain/px11/types/Px11CodeLists.h"

#include <cstddef>


namespace Domain::Px11 {
namespace {

// names[i] is the name of code i; a null entry is a gap in the list.
template <std::size_t N>
std::string Lookup(const char* const (&names)[N], std::int32_t code, const char* unknown)
{
    // The cast folds the negative case into the upper bound test: -1 becomes 4294967295, far past
    // the end of these tables, so one compare rejects both ends of the range.
    const auto index = static_cast<std::uint32_t>(code);
    // The range test must stand first: || stops there, so names[index] is read just for an index
    // below N. With the nine entries of the attribute type table, 8 passes, 9 fails on the range
    // and 0 fails on its null entry.
    if (index >= N || names[index] == nullptr)
        return unknown;
    // The pointer is known to be non-null here, which matters because building a std::string from
    // a null pointer is undefined. The caller gets its own copy of the text and no pointer into
    // the table.
    return names[index];
}

}  // namespace

// The table size is deduced by the lookup, so a row appended at the end widens the accepted range
// with no bound to edit. The range noted beside the declaration in the header has to be changed by
// hand.
std::string GetAttributeTypeName(std::int32_t code)
{
    // The leading null entry makes code 0 unknown and lines the rows up with their codes. Without
    // it the names would move down by one, and code 1 would read "Original File".
    static constexpr const char* names[] = {nullptr,
                                            "Receiver Groups Per Shot",
                                            "Original File",
                                            "Level of significance",
                                            "Detection power",
                                            "Critical Value W-Test",
                                            "Scale Factor 95% Error Ellipse (2D)",
                                            "Scale Factor 95% Error Ellipse (3D)",
                                            "Sequence(s) in P1/11 file"};
    return Lookup(names, code, "<unknown ATTREF type>");
}

std::string GetBinGridAxisAttributeName(std::int32_t code)
{
    static constexpr const char* names[] = {nullptr,
                                            "I Axis Name",
                                            "I Axis Description",
                                            "I Axis Direction/Orientation",
                                            "J Axis Name",
                                            "J Axis Description",
                                            "J Axis Direction/Orientation"};
    return Lookup(names, code, "<unknown bin grid axis attribute type>");
}

std::string GetBinNodePositionExtensionName(std::int32_t code)
{
    // The first three names agree with the position record list, but the lists part at code 4,
    // which is "Fold" here and "Static Correction" there. The two functions can't stand in for
    // each other.
    static constexpr const char* names[] = {nullptr, "Water Depth", "Vertical CRS Difference", "Point Depth",
                                            "Fold"};
    return Lookup(names, code, "<unknown bin node pos ext ref>");
}

std::string GetCRSTypeName(std::int32_t code)
{
    // Four entries stand on a row, so the second row starts at code 4: "Geocentric" is 4 and
    // "Compound" is 7. Keeping full rows makes the code readable from the position.
    static constexpr const char* names[] = {nullptr,      "Projected",  "Geographic 2D", "Geographic 3D",
                                            "Geocentric", "Vertical",   "Engineering",   "Compound"};
    return Lookup(names, code, "<unknown crs type>");
}

std::string GetCSTypeName(std::int32_t code)
{
    // These are coordinate system types, numbered apart from the CRS types above. "Vertical"
    // happens to be 5 in both lists, yet 2 is "Cartesian" here and "Geographic 2D" there.
    static constexpr const char* names[] = {nullptr, "Affine", "Cartesian", "Ellipsoidal", "Polar", "Vertical"};
    return Lookup(names, code, "<unknown cs type>");
}

// The event attribute list extends the shot event list by "Misclosure" and shares
// its unknown text.
std::string GetEventAttributeExtensionName(std::int32_t code)
{
    // One past the last code of the shot event list, which ends at 6. If that list grows to
    // include 7, this value still wins here, so the two functions would then name code 7
    // differently.
    constexpr std::int32_t Misclosure = 7;
    // Code 7 has to be caught before the call, since the shot event list would report it as
    // unknown. Code 2 passes through and gives "Unit Variance"; code 8 passes through and gives
    // "<unknown shot event ext ref>".
    return code == Misclosure ? "Misclosure" : GetShotEventExtensionName(code);
}

// Code 0 is a real entry in this list, unlike in the other tables here, where 0 is a gap. A zero
// left in a field by default therefore reads as "Common Header" and not as unknown.
std::string GetFormatName(std::int32_t code)
{
    // The three null entries hold the places of codes 3 to 5, so that "P611" lands on 6. Removing
    // them would make 3 the code of that name and 6 unknown.
    static constexpr const char* names[] = {"Common Header", "P111", "P211", nullptr, nullptr, nullptr, "P611"};
    // Code 4 is inside the seven entries but meets a null, while code 7 fails on the range. Both
    // give the same text, so the result doesn't tell a gap from a code past the end.
    return Lookup(names, code, "<unknown format ref>");
}

std::string GetObjectAttributeName(std::int32_t code)
{
    // The position of a row is its code, so a new name belongs at the end; one inserted in the
    // middle would renumber the rows after it. Points to count from are "Sweep Type" at 15,
    // "Nominal Shot Depth" at 22, "Number of Sub Arrays" at 30 and "Master Echo Sounder" at 40.
    static constexpr const char* names[] = {nullptr,
                                            "Polarity",
                                            "Total Charge Size",
                                            "Force",
                                            "Air Volume",
                                            "Vertical Fold of Stack",
                                            "Number of Sweeps Per VP",
                                            "Number of Elements in Pattern",
                                            "Inline Dimension of the Pattern",
                                            "Crossline Dimension of the Pattern",
                                            "Inline Distance Between Elements in the Pattern",
                                            "Crossline Distance Between Elements in the Pattern",
                                            "Control Type",
                                            "Correlator Type",
                                            "Noise Suppression Type Applied Before Summing",
                                            "Sweep Type",
                                            "Sweep Length",
                                            "Sweep Start Frequency",
                                            "Sweep End Frequency",
                                            "Taper Type",
                                            "Taper Start Length",
                                            "Taper End Length",
                                            "Nominal Shot Depth",
                                            "Length of Charge",
                                            "Nominal Soil Type",
                                            "Drilling Method",
                                            "Nominal Weathering Thickness",
                                            "Peak to Peak Output",
                                            "Primary to Bubble Ratio",
                                            "Nominal Air Pressure",
                                            "Number of Sub Arrays",
                                            "Nominal Towing Depth",
                                            "Depth Corrections Applied",
                                            "Sound Velocity Used",
                                            "Heave Corrections Applied",
                                            "Number of Receivers",
                                            "Near Receiver Number",
                                            "Far Receiver Number",
                                            "Receiver Spacing",
                                            "Shot Point Interval",
                                            "Master Echo Sounder"};
    return Lookup(names, code, "<unknown obj att ref>");
}

// The numbering of this table is also built into IsSourceObjectType, which tests codes and not
// names. A change to the order here needs the same change there.
std::string GetObjectTypeName(std::int32_t code)
{
    // With four entries on a row, the second row starts at 4 and the third at 8. The source types
    // run from "Air Gun Array" at 4 across the row break to "Electromagnetic" at 8, while "Gun
    // String" at 9 is already outside that group.
    static constexpr const char* names[] = {nullptr,         "Vessel",          "Streamer",      "Node",
                                            "Air Gun Array", "Water Gun Array", "Vibroseis",     "Explosive",
                                            "Electromagnetic", "Gun String",    "Float",         "Echo Sounder",
                                            "Mid Point"};
    return Lookup(names, code, "<unknown obj type>");
}

std::string GetObservationDataExtensionName(std::int32_t code)
{
    // Status is 1 and quality is 2. The table has three entries, so code 3 is the first one
    // rejected by the range test.
    static constexpr const char* names[] = {nullptr, "General Measurement Status", "General Measurement Quality"};
    return Lookup(names, code, "<unknown obs data record ext ref>");
}

std::string GetObservationTypeName(std::int32_t code)
{
    // Codes 3 and 5 are gaps inside the list, held open by null entries so that the later rows
    // keep their codes: "Pseudo Range" is 4 and "Differential Observation" is 6. Dropping the
    // first null would turn "Pseudo Range" into 3 and shift the rest with it. The last row, "Depth
    // relative to Sea Level", is 39.
    static constexpr const char* names[] = {nullptr,
                                            "3D Range",
                                            "Hyperbolic",
                                            nullptr,
                                            "Pseudo Range",
                                            nullptr,
                                            "Differential Observation",
                                            "Composite Observation",
                                            "Horizontal Angle",
                                            "Horizontal Direction",
                                            "Horizontal Magnetic Bearing",
                                            "Horizontal True Bearing",
                                            "Horizontal Differential True Bearing",
                                            "Horizontal Range",
                                            "Speed of Sound in Water",
                                            "Temperature",
                                            "Time",
                                            "Time Difference",
                                            "Water Relative Speed",
                                            "Ground Relative Speed",
                                            "Current Speed",
                                            "Water Depth relative to Sea Level",
                                            "Water Depth relative to Transducer",
                                            "Pitch Angle",
                                            "Roll Angle",
                                            "Lateral Object Control Fin Angle",
                                            "Vertical Object Control Fin Angle",
                                            "Heave",
                                            "Vertical Angle",
                                            "Signal to Noise Ratio",
                                            "Salinity",
                                            "Conductivity",
                                            "Tension",
                                            "Pressure",
                                            "Horizontal Force",
                                            "Vertical Force",
                                            "Gravity",
                                            "Wind Speed",
                                            "Wind Direction",
                                            "Depth relative to Sea Level"};
    return Lookup(names, code, "<unknown obs type>");
}

std::string GetPerimeterTypeName(std::int32_t code)
{
    // The names that start with "Null" are real entries, codes 4 and 5, and not gaps; a gap is a
    // null pointer. The lookup returns them like the other names.
    static constexpr const char* names[] = {nullptr,
                                            "Data Extent",
                                            "Total Coverage",
                                            "Full Fold Coverage",
                                            "Null Full Fold Coverage",
                                            "Null Coverage",
                                            "Merged Survey Outline"};
    return Lookup(names, code, "<unknown perimeter type>");
}

std::string GetPositionRecordExtensionName(std::int32_t code)
{
    // Codes 1 to 3 match the bin node list, and 4 to 9 belong to this list alone. "Field File Id
    // (FFID)" at 8 is spelled differently from "FFID", code 1 of the shot event list, so the two
    // texts don't compare equal.
    static constexpr const char* names[] = {nullptr,
                                            "Water Depth",
                                            "Vertical CRS Difference",
                                            "Point Depth",
                                            "Static Correction",
                                            "Seismic Datum Offset",
                                            "Uphole Time",
                                            "Course Made Good",
                                            "Field File Id (FFID)",
                                            "Charge Depth"};
    return Lookup(names, code, "<unknown position record ext ref>");
}

// These codes are separate from those of the position record list, although some names occur in
// both: "Course Made Good" is 19 here and 7 there. Passing a code to the wrong function gives a
// valid but wrong name, not the unknown text.
std::string GetPositionDataExtensionName(std::int32_t code)
{
    // Standard deviations take codes 1 to 3 and variances 13 to 15, both in coordinate order, so
    // the variance code of a coordinate is its deviation code plus 12. The covariance entry at 16
    // covers the pair of coordinates 1 and 2.
    static constexpr const char* names[] = {nullptr,
                                            "Standard Deviation of Coordinate 1",
                                            "Standard Deviation of Coordinate 2",
                                            "Standard Deviation of Coordinate 3",
                                            "GDOP",
                                            "PDOP",
                                            "HDOP",
                                            "TDOP",
                                            "VDOP",
                                            "Age of Correction",
                                            "Number of Satellites Tracked",
                                            "Number of Reference Stations Used",
                                            "External Reliability (MDE)",
                                            "Variance Coordinate 1",
                                            "Variance Coordinate 2",
                                            "Variance Coordinate 3",
                                            "Covariance Coordinate 1 Coordinate 2",
                                            "Fix Status Code",
                                            "Unit Variance",
                                            "Course Made Good",
                                            "Degrees of Freedom",
                                            "Number of Observations"};
    return Lookup(names, code, "<unknown pos obs ext ref>");
}

std::string GetPreplotAttributeName(std::int32_t code)
{
    static constexpr const char* names[] = {nullptr,
                                            "Number of Streamers",
                                            "Length of Streamers",
                                            "Nominal Streamer Spacing",
                                            "Receiver Groups Per Streamer",
                                            "Source Line Spacing",
                                            "Shot Interval",
                                            "CMP Line Spacing",
                                            "Nominal Sail Line Spacing",
                                            "Sail Line Increment",
                                            "Shot Increment",
                                            "Vessel to Source Offset",
                                            "Source to First Group Offset",
                                            "Number of Sources",
                                            "Vessel Id",
                                            "Shooting Point Description",
                                            "Baseline Name",
                                            "Line Prefix",
                                            "Line Suffix",
                                            "Tile Reference Number",
                                            "Trigger Delay Time",
                                            "Run Out Length",
                                            "Run In Length",
                                            "Shot Number at Origin",
                                            "Streamer Depth",
                                            "Source Volume",
                                            "Line Direction",
                                            "Planning Origin Coordinate 1",
                                            "Planning Origin Coordinate 2",
                                            "Planning Origin Coordinate 3",
                                            "Number of Sail Lines",
                                            "Total Sail Line Length Grid",
                                            "Average Sail Line Length Grid",
                                            "Total Sail Line Length Ellipsoidal",
                                            "Average Sail Line Length Ellipsoidal",
                                            "Number of CMP Lines",
                                            "Total CMP Line Length Grid",
                                            "Average CMP Line Length Grid",
                                            "Total CMP Line Length Ellipsoidal",
                                            "Average CMP Line Length Ellipsoidal",
                                            "Outline Polygon Area Grid",
                                            "Calculated Polygon Area Grid",
                                            "Total Sail Line Area Grid",
                                            "Total Exclusion Polygon Area Grid"};
    return Lookup(names, code, "<unknown PPTYPEATTREF>");
}

std::string GetPreplotPositionExtensionName(std::int32_t code)
{
    // Code 1 is the feather and code 2 the source. With three entries in the table, 0 fails on the
    // null and 3 on the range.
    static constexpr const char* names[] = {nullptr, "Base Feather", "Source ID"};
    return Lookup(names, code, "<unknown preplot position record ext ref>");
}

std::string GetPSAttributeName(std::int32_t code)
{
    // The filter entries lie together: high cut at 8 to 10, notch at 11 to 13, low cut at 14 to
    // 16, with frequency, level and slope in that order for both cuts. The delay at 17 is followed
    // at 18 by the flag that tells whether it was applied.
    static constexpr const char* names[] = {nullptr,
                                            "Polarity",
                                            "Sample Interval",
                                            "Record Length",
                                            "Channels Per Record",
                                            "Tape Type",
                                            "Tape Format",
                                            "Tape Density",
                                            "High Cut Filter Frequency",
                                            "High Cut Filter dB Level",
                                            "High Cut Filter Slope",
                                            "Notch Filter Centre Frequency",
                                            "Notch Filter Lower -3dB Point Frequency",
                                            "Notch Filter Higher -3dB Point Frequency",
                                            "Low Cut Filter Frequency",
                                            "Low Cut Filter dB Level",
                                            "Low Cut Filter Slope",
                                            "Time Delay FTB to SOD",
                                            "Time Delay FTB to SOD Applied to Data Flag",
                                            "Components Recorded",
                                            "Method Of Transfer With Recording System"};
    return Lookup(names, code, "<unknown PSATTREF>");
}

std::string GetRXAttributeName(std::int32_t code)
{
    // Codes 4 to 8 run parallel to 7 to 11 of the object attribute list, but say "Group" where
    // that list says "Pattern". "Polarity" is 1 in both lists and in the PS list as well.
    static constexpr const char* names[] = {nullptr,
                                            "Polarity",
                                            "Damping Coefficient",
                                            "Natural Frequency",
                                            "Number of Elements in Group",
                                            "Inline Dimension of the Group",
                                            "Crossline Dimension of the Group",
                                            "Inline Distance Between Elements in the Group",
                                            "Crossline Distance Between Elements in the Group"};
    return Lookup(names, code, "<unknown RXATTREF>");
}

// Also answers for the event attribute list, so a change of a name or of the unknown text here
// shows up in the results of GetEventAttributeExtensionName too.
std::string GetShotEventExtensionName(std::int32_t code)
{
    // Some names also occur in the position data list under other codes: "Unit Variance" is 2 here
    // and 18 there, "Degrees of Freedom" 4 here and 20 there.
    static constexpr const char* names[] = {nullptr,
                                            "FFID",
                                            "Unit Variance",
                                            "External Reliability (MDE)",
                                            "Degrees of Freedom",
                                            "Number of Observations",
                                            "Streamer Rotation"};
    return Lookup(names, code, "<unknown shot event ext ref>");
}

std::string GetTimeReferenceName(std::int32_t code)
{
    // The numbering starts at 1 for "UTC", so a zero code gives the unknown text and is not taken
    // as UTC.
    static constexpr const char* names[] = {nullptr, "UTC", "GPS", "GLONASS", "GST"};
    return Lookup(names, code, "<unknown time ref>");
}

// Both ends are inclusive, and a range is enough because the source types sit side by side in the
// object type table: 3, "Node", and 9, "Gun String", fall just outside. Codes that table doesn't
// know, such as -1 or 13, give false as well.
bool IsSourceObjectType(std::int32_t code) { return code >= 4 && code <= 8; }

}  // namespace Domain::Px11
