/*
 * Names the numbers of the project parameters and declares the functions that turn them into
 * texts. Each group is an unscoped enumeration inside a namespace of its own, so names such as
 * Auto and Manual can recur without a clash, and a value converts to int by itself when it is
 * stored in an int member or passed to a text function. The numbers double as indexes into the
 * text tables of ProjectEnums.cpp, so a change here needs the same change there.
 */
#pragma once
// The enumerations of the project parameters. They are plain integers, as the
// project file stores them; each text function gives an empty text for a value
// without an entry.

#include <string>

namespace Domain {

namespace SurveyType {
// The values run from 0 to 6 without a gap, and ProjectFileKeys.cpp relies on ThreeD being the
// lowest and Coil the highest when it tests a type or walks through them.
enum : int { ThreeD = 0, TwoD = 1, OBN = 2, ThreeDSegmented = 3, Spiral = 4, Circle = 5, Coil = 6 };
}
namespace BinGridMethod {
enum : int { JPlus90 = 0, JMinus90 = 1 };
}
namespace BinGridDefinitionSource {
enum : int { Auto = 0, Manual = 1 };
}
namespace BinWidCalcMode {
enum : int { Auto = 0, Manual = 1 };
}
namespace PolygonAlignment {
enum : int { BinEdge = 0, BinCentre = 1 };
}
namespace CoordSystemType {
enum : int { Geographic = 0, Grid = 1 };
}
namespace BinGridOriginLocation {
enum : int { BinCorner = 0, BinCentre = 1 };
}
namespace BinGridExtentMode {
enum : int { Auto = 0, Manual = 1 };
}
namespace SailLineSeparationMode {
enum : int { Auto = 0, Manual = 1 };
}
namespace SegmentBorderCalculationType {
// The texts for these two come from SegmentBorderText in ProjectFileKeys.cpp.
enum : int { NodeAngleBisection = 0, NearestOppositeNode = 1 };
}
namespace SourcePolygonMode {
enum : int { Compute = 0, FromFile = 1 };
}
namespace DistanceMode {
enum : int { Ellipsoid = 0, Grid = 1 };
}
namespace OutputRecordType {
enum : int { CMP = 0, Source = 1, Vessel = 2, Other = 3 };
}
namespace ShootingPoint {
// 3 is not used and has no text.
enum : int { VesselReference = 0, MeanGunNoSkew = 1, MeanReceiver = 2, MeanCMP = 4, MeanGunWithSkew = 5 };
}
namespace LineNamePosition {
enum : int { Prefix = 0, Suffix = 1 };
}
namespace LineNumberingMode {
enum : int { AutoFromCMP = 0, CmpLineLowHigh = 1, Manual = 2, NearestBin = 3 };
}
namespace CMPForLineNumbering {
enum : int { High = 0, Low = 1 };
}
namespace OutputFileType {
enum : int { P1 = 0, SPS_S = 1, SPS_R = 2, SPS_Pair = 3 };
}
namespace CoastlineLimitsMode {
enum : int { Auto = 0, Manual = 1 };
}

std::string GetSurveyTypeText(int value);
std::string GetBinGridMethodText(int value);
std::string GetBinGridDefinitionSourceText(int value);
std::string GetBinWidCalcModeText(int value);
// Takes 0 for the bin edge and 1 for the bin centre, the same numbers as PolygonAlignment.
std::string GetTargetAlignmentText(int value);
std::string GetPolygonAlignmentText(int value);
std::string GetCoordSystemTypeText(int value);
std::string GetBinGridOriginLocationText(int value);
std::string GetBinGridExtentModeText(int value);
std::string GetSailLineSeparationModeText(int value);
std::string GetSourcePolygonModeText(int value);
std::string GetDistanceModeText(int value);
std::string GetOutputRecordTypeText(int value);
std::string GetShootingPointText(int value);
std::string GetLineNamePositionText(int value);
std::string GetLineNumberingModeText(int value);
std::string GetCMPForLineNumberingText(int value);
std::string GetOutputFileTypeName(int value);
std::string GetCoastlineLimitsModeText(int value);

}  // namespace Domain
