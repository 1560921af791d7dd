#pragma once
// Shared by the NTv2 readers and writers: the canonical keywords, the name
// normalisations and the GS_TYPE units. Not part of the library's contract.

#include <array>
#include <string>

namespace Domain::EPSG::NTv2Format {

inline const std::array<std::string, 11> OverviewKeywords = {
    "NUM_OREC", "NUM_SREC", "NUM_FILE", "GS_TYPE ", "VERSION ", "SYSTEM_F",
    "SYSTEM_T", "MAJOR_F ", "MINOR_F ", "MAJOR_T ", "MINOR_T "};
inline const std::array<std::string, 11> SubGridKeywords = {
    "SUB_NAME", "PARENT  ", "CREATED ", "UPDATED ", "S_LAT   ", "N_LAT   ",
    "E_LONG  ", "W_LONG  ", "LAT_INC ", "LONG_INC", "GS_COUNT"};
inline const std::string NoParent = "NONE    ";
constexpr int RecordSize = 16;
constexpr int HeaderSize = 11 * RecordSize;

// Exactly 8 characters: cut or blank padded.
std::string Pad8(const std::string& text);
// SUB_NAME and PARENT: an unprintable character ends the name (flag 1).
std::string NormaliseLenient(const std::string& text, int& repairFlags);
// GS_TYPE: also raises lowercase letters (flag 2); anything but an uppercase
// letter, a blank or an underscore ends the value (flag 4).
std::string NormaliseStrict(const std::string& text, int& repairFlags);
// Degrees and seconds per unit of a normalised GS_TYPE; false when unknown.
bool UnitsOf(const std::string& gsType, double& degreesPerUnit, double& secondsPerUnit);
// Compared on 8 characters, without regard to case.
bool SameName(const std::string& a, const std::string& b);
bool IsBlank(const std::string& name);

}  // namespace Domain::EPSG::NTv2Format
