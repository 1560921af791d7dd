#pragma once
// Isometric latitude that stays finite and accurate up to the poles.

namespace Domain::EPSG {

// ψ = asinh(tan φ) − e·atanh(e·sin φ). Unlike the atanh(sin φ) form, whose
// sine rounds to 1 within about 1e-8 rad of a pole, this keeps its precision
// there; at φ = ±π/2 as a double it is large but finite.
double NearPoleIsometricLatitude(double phi, double e);

}  // namespace Domain::EPSG
