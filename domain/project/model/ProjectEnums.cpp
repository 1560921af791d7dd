/*
 * Turns the integer values of the project parameters into readable texts. Each public function
 * picks a constant table, its own or one shared by several functions, and passes it with the value
 * to TextAt, which does the range check and the lookup. The value is the index into the table, so
 * the order of the texts has to follow the numbers in ProjectEnums.h. Nothing is kept between
 * calls.
 */
#include "domain/project/model/ProjectEnums.h"

#include <array>

namespace Domain {

namespace {

// N is deduced from the table, so the bound follows when a text is added or removed. A table of 2
// accepts 0 and 1; for -1 or 2 the result is an empty string.
template <std::size_t N>
std::string TextAt(const std::array<const char*, N>& texts, int value)
{
    // The negative test has to come before the cast below, since -1 as std::size_t would be a huge
    // index.
    if (value < 0 || value >= static_cast<int>(N))
        return {};
    return texts[static_cast<std::size_t>(value)];
}

constexpr std::array<const char*, 2> AutoManual{"Auto", "Manual"};
// Shared by the target and polygon alignments. The origin location has its own table, as its value
// 0 reads "Bin corner".
constexpr std::array<const char*, 2> BinEdgeCentre{"Bin edge", "Bin centre"};

}  // namespace

std::string GetSurveyTypeText(int value)
{
    static constexpr std::array<const char*, 7> texts{"3D", "2D", "OBN", "3D Segmented", "Spiral", "Circle", "Coil"};
    return TextAt(texts, value);
}

std::string GetBinGridMethodText(int value)
{
    static constexpr std::array<const char*, 2> texts{"J + 90 deg", "J - 90 deg"};
    return TextAt(texts, value);
}

std::string GetBinGridDefinitionSourceText(int value) { return TextAt(AutoManual, value); }
std::string GetBinWidCalcModeText(int value) { return TextAt(AutoManual, value); }
std::string GetTargetAlignmentText(int value) { return TextAt(BinEdgeCentre, value); }
std::string GetPolygonAlignmentText(int value) { return TextAt(BinEdgeCentre, value); }

std::string GetCoordSystemTypeText(int value)
{
    static constexpr std::array<const char*, 2> texts{"Geographic", "Grid"};
    return TextAt(texts, value);
}

std::string GetBinGridOriginLocationText(int value)
{
    static constexpr std::array<const char*, 2> texts{"Bin corner", "Bin centre"};
    return TextAt(texts, value);
}

std::string GetBinGridExtentModeText(int value) { return TextAt(AutoManual, value); }
std::string GetSailLineSeparationModeText(int value) { return TextAt(AutoManual, value); }

std::string GetSourcePolygonModeText(int value)
{
    static constexpr std::array<const char*, 2> texts{"Compute", "From file"};
    return TextAt(texts, value);
}

std::string GetDistanceModeText(int value)
{
    static constexpr std::array<const char*, 2> texts{"Ellipsoid", "Grid"};
    return TextAt(texts, value);
}

std::string GetOutputRecordTypeText(int value)
{
    static constexpr std::array<const char*, 4> texts{"CMP", "Source", "Vessel", "Other"};
    return TextAt(texts, value);
}

std::string GetShootingPointText(int value)
{
    // The empty fourth entry keeps the place of value 3, so that 4 gives "Mean CMP" and 5 the skew
    // corrected gun position. Without it both texts would move down by one and 5 would fall
    // outside the table.
    static constexpr std::array<const char*, 6> texts{"Vessel Reference",
                                                      "Mean Gun Position (no skew correction)",
                                                      "Mean Receiver Position",
                                                      "",
                                                      "Mean CMP",
                                                      "Mean Gun Position (with skew correction)"};
    return TextAt(texts, value);
}

std::string GetLineNamePositionText(int value)
{
    static constexpr std::array<const char*, 2> texts{"Prefix", "Suffix"};
    return TextAt(texts, value);
}

std::string GetLineNumberingModeText(int value)
{
    static constexpr std::array<const char*, 4> texts{"Auto from CMP", "Cmp line LowHigh", "Manual", "Nearest bin"};
    return TextAt(texts, value);
}

std::string GetCMPForLineNumberingText(int value)
{
    static constexpr std::array<const char*, 2> texts{"High", "Low"};
    return TextAt(texts, value);
}

std::string GetOutputFileTypeName(int value)
{
    static constexpr std::array<const char*, 4> texts{"P1", "SPS S", "SPS R", "SPS Pair"};
    return TextAt(texts, value);
}

std::string GetCoastlineLimitsModeText(int value) { return TextAt(AutoManual, value); }

}  // namespace Domain
