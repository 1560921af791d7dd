#pragma once
// What the 3D processor and the 3D segmented processor share: Run, the check
// of the parameters, the swath front that moves along a sail line in shot
// point steps, and the numbering and naming of sail lines.
//
// The swath front is a short cross-line segment A-B centred on the current
// point P, the sail line's position at the current shot point, half a sail
// line separation (less a centimetre) either side. Displacements are grid
// vectors; with the ellipsoid distance mode each is first scaled to its
// ellipsoidal length.

#include "app/GeometryUtils.h"
#include "domain/preplot/compute/PreplotProcessor.h"

#include <string>
#include <unordered_map>

namespace Domain {

// The letters that tell apart lines of the same name ("ABCDEFGHIJKLMNOPQRSTWXYZ"
// then the lower-case letters, no U and V): 0 gives "A", 49 "z", then two
// letters "AA", "AB", … so that the letters never run out.
std::string GetLineSuffixLetters(int index);

// The suffix of each next line of a name: empty the first time a name is
// given, then "A", "B", … in the order the lines are named.
class LineSuffixCounter {
public:
    std::string Take(const std::string& name);

private:
    std::unordered_map<std::string, int> given;
};

class PreplotProcessor3DCommon : public PreplotProcessor {
public:
    // Compute, then the geographic ends, lengths and azimuths of the lines.
    bool Run() override;
    virtual bool Compute() = 0;

    // The survey polygon's node count, the sail line separation, the
    // polygon's width across the lines and the shot point interval; then the
    // front's step vectors. False, with the reason, on the first failure.
    bool CheckParameters();

    // --- The swath front --------------------------------------------------
    void SetUpStepVectors();
    // Moves the front x shot point steps along the line (negative: back).
    void StepAlongLine(double x);
    void SetFrontEnds();
    // W for a cross-line offset x and an in-line offset y, in metres.
    void GetOffsetVector(double x, double y);
    bool IsHalfBinShiftNeeded() const;
    // Moves the front x bins along the line in bin grid coordinates.
    void ShiftAlongLine(double x);
    // Steps back until the front is clear of the survey polygon. False when
    // it is still not clear after more steps than the polygon can hold.
    bool BackOutOfPolygon();

    // --- Numbering and naming ---------------------------------------------
    void NumberSailLines();
    void ComputeLineNumberDigits();
    void FormatLineName(PreplotLine& line, bool useCMPRange) const;
    // Numbers, names and, where names repeat, suffix letters of the sail lines.
    void NameSailLines();

    // The front state, public for the tests of the moves.
    poly_node_struct A, B, C, D, F, G, X;
    double PE = 0.0, PN = 0.0;  // current point P
    double HE = 0.0, HN = 0.0;  // half-spacing vector
    double SE = 0.0, SN = 0.0;  // shot point step vector
    double WE = 0.0, WN = 0.0;  // work vector
    int lineNumberDigits = 1;

protected:
    // V along azimuth z from (E, N): unchanged in grid mode, else the grid
    // displacement along z whose ellipsoidal length is V's grid length (V
    // unchanged when the ellipsoidal length cannot be computed).
    void MeasureDisplacement(double E, double N, double dE, double dN, double azimuth, double& outE,
                             double& outN) const;
    // Adds the displacement to P and to A, B, C, D, F and G.
    void Translate(double dE, double dN);
    // The along-line bin coordinate of a grid point (J, or I when the I axis
    // runs along the lines).
    double AlongLineBinCoordinate(double E, double N) const;
    double CrossLineBinCoordinate(double I, double J) const;
    // The cross-line bin coordinate of a sail line's start, which numbering by
    // the nearest bin rounds: from its first segment's bin position.
    virtual double SailLineCrossBinCoordinate(const PreplotLine& line) const;
};

}  // namespace Domain
