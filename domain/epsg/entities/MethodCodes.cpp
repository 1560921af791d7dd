/*
 * Holds fixed tables of EPSG parameter names and method codes and answers lookups from them.
 * Parameter names are found by binary search, while the method tables are copied into a new list
 * on each call, so callers may change what they get. Nothing here is modified at run time, and the
 * functions depend on no store. The supported lists and the lists by kind are maintained
 * separately, so adding a method may mean editing more than one table.
 */
#include "domain/epsg/entities/MethodCodes.h"

#include <algorithm>
#include <iterator>

namespace Domain::EPSG {

namespace {

// One row of the name table; code is the search key and must be unique and ascending across the
// table. A row added out of order could make GetParameterName miss it or its neighbours.
struct ParameterName {
    std::int32_t code;
    const char* name;
};

// Ordered by code. The lower-case initials and the double blank of 8658 are the dataset's own.
constexpr ParameterName ParameterNames[] = {
    {1040, "Rate of change of X-axis translation"},
    {1041, "Rate of change of Y-axis translation"},
    {1042, "Rate of change of Z-axis translation"},
    {1043, "Rate of change of X-axis rotation"},
    {1044, "Rate of change of Y-axis rotation"},
    {1045, "Rate of change of Z-axis rotation"},
    {1046, "Rate of change of scale factor difference"},
    {1047, "Parameter reference epoch"},
    {8601, "Latitude offset"},
    {8602, "Longitude offset"},
    {8604, "Geoid undulation"},
    {8605, "X-axis translation"},
    {8606, "Y-axis translation"},
    {8607, "Z-axis translation"},
    {8608, "X-axis rotation"},
    {8609, "Y-axis rotation"},
    {8610, "Z-axis rotation"},
    {8611, "scale factor difference"},
    {8617, "Ordinate 1 of evaluation point"},
    {8618, "Ordinate 2 of evaluation point"},
    {8623, "A0"},
    {8632, "Au0v3"},
    {8633, "Au4v0"},
    {8634, "Au3v1"},
    {8635, "Au2v2"},
    {8636, "Au1v3"},
    {8637, "Au0v4"},
    {8639, "B0"},
    {8643, "Bu1v1"},
    {8644, "Bu0v2"},
    {8645, "Bu3v0"},
    {8646, "Bu2v1"},
    {8647, "Bu1v2"},
    {8648, "Bu0v3"},
    {8649, "Bu4v0"},
    {8650, "Bu3v1"},
    {8651, "Bu2v2"},
    {8652, "Bu1v3"},
    {8653, "Bu0v4"},
    {8656, "latitude and longitude difference file"},
    {8657, "latitude difference file"},
    {8658, "longitude difference  file"},
    {8667, "Ordinate 3 of evaluation point"},
    {8696, "Scaling factor for coord differences"},
    {8716, "Au1v0"},
    {8717, "Au0v1"},
    {8718, "Au2v0"},
    {8719, "Au1v1"},
    {8720, "Au0v2"},
    {8721, "Au3v0"},
    {8722, "Au2v1"},
    {8723, "Au1v2"},
    {8724, "Bu1v0"},
    {8725, "Bu0v1"},
    {8726, "Bu2v0"},
    {8733, "Bin grid origin I"},
    {8734, "Bin grid origin J"},
    {8735, "Bin grid origin Easting"},
    {8736, "Bin grid origin Northing"},
    {8737, "Scale factor of bin grid"},
    {8738, "Bin width on I-axis"},
    {8739, "Bin width on J-axis"},
    {8740, "Map grid bearing of bin grid J-axis"},
    {8741, "Bin node increment on I-axis"},
    {8742, "Bin node increment on J-axis"},
    {8801, "Latitude of natural origin"},
    {8802, "Longitude of natural origin"},
    {8805, "Scale factor at natural origin"},
    {8806, "False easting"},
    {8807, "False northing"},
    {8811, "Latitude of projection centre"},
    {8812, "Longitude of projection centre"},
    {8813, "Azimuth of initial line"},
    {8814, "Angle from Rectified to Skew Grid"},
    {8815, "Scale factor on initial line"},
    {8816, "Easting at projection centre"},
    {8817, "Northing at projection centre"},
    {8821, "Latitude of false origin"},
    {8822, "Longitude of false origin"},
    {8823, "Latitude of 1st standard parallel"},
    {8824, "Latitude of 2nd standard parallel"},
    {8826, "Easting at false origin"},
    {8827, "Northing at false origin"},
    {8832, "Latitude of standard parallel"},
    {8833, "Longitude of origin"},
};

// Not sorted, so it must not be searched with lower_bound. It is also no subset of
// TransformationMethods: 1035 and 1038, for instance, are listed only here.
constexpr std::int32_t SupportedTransformationMethods[] = {
    1031, 1035, 1037, 1038, 9601, 9603, 9606, 9607, 9613, 9615, 9618, 9619, 9651, 9659,
    1034, 1039, 1061, 1062, 1063, 9636, 9666, 1049, 1053, 1054, 1055, 1056, 1057, 1058};

// Each of these codes also appears in ConversionMethods. The order here is not ascending, and
// callers receive it as written.
constexpr std::int32_t SupportedProjectionMethods[] = {
    9801, 9802, 9804, 9805, 9806, 9807, 9808, 9811, 9812,
    9815, 9818, 9810, 9829, 9830, 9809, 9822, 9820};

// Shares no code with ConversionMethods, so a method found in one of the two lists is not in the
// other. Keep it that way when adding codes.
constexpr std::int32_t TransformationMethods[] = {
    1025, 1030, 1031, 1032, 1033, 1034, 1036, 1037, 1039, 1040, 1045, 1046, 1047, 1048, 1049,
    1050, 1053, 1056, 1059, 1060, 1061, 1062, 1063, 9601, 9603, 9606, 9607, 9613, 9614, 9615,
    9616, 9617, 9618, 9619, 9620, 9621, 9624, 9630, 9631, 9632, 9633, 9634, 9636, 9645, 9648,
    9651, 9652, 9653, 9654, 9655, 9656, 9657, 9658, 9659, 9661, 9662, 9663, 9664, 9665, 9666};

constexpr std::int32_t ConversionMethods[] = {
    1024, 1027, 1028, 1029, 1041, 1042, 1043, 1051, 1052, 9602, 9637, 9638, 9639, 9640, 9641,
    9642, 9643, 9644, 9801, 9802, 9803, 9804, 9805, 9806, 9807, 9808, 9809, 9810, 9811, 9812,
    9813, 9815, 9816, 9817, 9818, 9819, 9820, 9821, 9822, 9823, 9824, 9826, 9828, 9829, 9830,
    9831, 9832, 9833, 9834, 9835, 9836, 9837, 9838, 9841, 9842, 9843, 9844};

// N is deduced from the array, so a table can grow or shrink without a separate length to update.
template <std::size_t N>
CodeList ToList(const std::int32_t (&codes)[N]) {
    return CodeList(std::begin(codes), std::end(codes));
}

}  // namespace

// lower_bound stops at the first entry whose code is not less than the one asked for, which need
// not be a match. For 8603 it lands on 8604, the codes differ, and the result is empty; for 8605
// it lands on the entry itself and gives "X-axis translation".
std::string GetParameterName(std::int32_t parameterCode) {
    const auto found = std::lower_bound(
        std::begin(ParameterNames), std::end(ParameterNames), parameterCode,
        [](const ParameterName& entry, std::int32_t code) { return entry.code < code; });
    // The end test has to come first: a code above the last entry, such as 9000, yields the end
    // position, which must not be dereferenced.
    if (found == std::end(ParameterNames) || found->code != parameterCode) return {};
    return found->name;
}

CodeList GetSupportedTransformationMethodCodes() { return ToList(SupportedTransformationMethods); }
CodeList GetSupportedProjectionMethodCodes() { return ToList(SupportedProjectionMethods); }

// Joins both supported lists with the projections in front: the 17 projection codes start with
// 9801, and the transformations follow from index 17 with 1031. The two tables have no code in
// common, so the result holds no duplicates.
CodeList GetSupportedMethodCodes() {
    CodeList codes = GetSupportedTransformationMethodCodes();
    const CodeList projections = GetSupportedProjectionMethodCodes();
    codes.insert(codes.begin(), projections.begin(), projections.end());
    return codes;
}

CodeList GetTransformationMethodCodes() { return ToList(TransformationMethods); }
CodeList GetConversionMethodCodes() { return ToList(ConversionMethods); }

// Both codes are also in the supported transformation list, so a caller that treats bin grids
// differently has to ask here as well.
bool IsSeismicBinGridMethodCode(std::int32_t methodCode) {
    return methodCode == 9666 || methodCode == 1049;
}

}  // namespace Domain::EPSG
