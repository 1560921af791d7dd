#pragma once
// The names the layers tree, the map sketch and the preplot layers share: a layer
// answers to these when asked whether one of its sub-layers is visible. The first
// five name the top-level layers; "Labels" serves under "Preplot" and "Bin Grid";
// the last three belong to the editing-marks layer, which has no node in the tree.

#include <array>

namespace Gui::PlotLayerName {

inline constexpr const char* Preplot = "Preplot";
inline constexpr const char* Polygon = "Polygon";
inline constexpr const char* Import = "Import";
inline constexpr const char* BinGrid = "Bin Grid";
inline constexpr const char* Coastlines = "Coastlines";
inline constexpr const char* SailLines = "Sail Lines";
inline constexpr const char* SailLinesForward = "Sail Lines (forward)";
inline constexpr const char* SailLinesReverse = "Sail Lines (reverse)";
inline constexpr const char* CMPLines = "CMP Lines";
inline constexpr const char* CMPLinesForward = "CMP Lines (forward)";
inline constexpr const char* CMPLinesReverse = "CMP Lines (reverse)";
inline constexpr const char* Labels = "Labels";
inline constexpr const char* Outline = "Outline";
inline constexpr const char* GridLines = "Grid Lines";
inline constexpr const char* SurveyPolygon = "Survey Polygon";
inline constexpr const char* SurveyPolygonAdjusted = "Survey Polygon (adjusted)";
inline constexpr const char* ExclusionPolygon = "Exclusion Polygon";
inline constexpr const char* ExclusionPolygonAdjusted = "Exclusion Polygon (adjusted)";
inline constexpr const char* FFPolygon = "FF Polygon";
inline constexpr const char* FFExclusionPolygon = "FF Exclusion Polygon";
inline constexpr const char* ReceiverPolygon = "Receiver Polygon";
inline constexpr const char* SourcePolygon = "Source Polygon";
inline constexpr const char* OBNNodes = "OBN Nodes";
inline constexpr const char* DefiningSegmentDirectionNodes = "Defining Segment Direction Nodes";
inline constexpr const char* DefiningLineDirection = "Defining Line Direction";
inline constexpr const char* Editing = "Editing";

// Every name, in the order the layers tree defines them.
inline constexpr std::array<const char*, 26> All = {
    Preplot,          Polygon,          Import,
    BinGrid,          Coastlines,       SailLines,
    SailLinesForward, SailLinesReverse, CMPLines,
    CMPLinesForward,  CMPLinesReverse,  Labels,
    Outline,          GridLines,        SurveyPolygon,
    SurveyPolygonAdjusted,              ExclusionPolygon,
    ExclusionPolygonAdjusted,           FFPolygon,
    FFExclusionPolygon,                 ReceiverPolygon,
    SourcePolygon,    OBNNodes,         DefiningSegmentDirectionNodes,
    DefiningLineDirection,              Editing,
};

}  // namespace Gui::PlotLayerName
