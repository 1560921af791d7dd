#pragma once
// Sine and cosine together, and the two-argument arctangent, for the inner
// loops of the projections. The C library's versions are correctly rounded
// and pay for it (about 20 ns a call here); these stay within a few units in
// the last place (below 1e-15 rad, a few nanometres on the ground) at a third
// of the cost. Arguments the fast forms do not cover go to the library.

#include <cmath>

namespace Domain::EPSG {

// sin x and cos x. The argument is reduced by multiples of π/2 in two parts
// (Cody and Waite): the head of π/2 holds 33 bits, so n·head is exact for
// |n| < 2^20; beyond |x| = 1e5 the library reduces.
inline void SinCos(double x, double& sinX, double& cosX)
{
    constexpr double ReductionLimit = 1e5;
    if (!(std::fabs(x) <= ReductionLimit)) {
        sinX = std::sin(x);
        cosX = std::cos(x);
        return;
    }
    constexpr double TwoOverPi = 0.6366197723675814;
    constexpr double HalfPiHead = 1.5707963267341256;   // 0x1.921fb544p+0
    constexpr double HalfPiTail = 6.077100506506192e-11;  // π/2 − HalfPiHead
    // Rounds to the nearest integer in the default rounding mode, without
    // the library call std::nearbyint makes on baseline x86-64.
    constexpr double RoundingShift = 6755399441055744.0;  // 1.5·2^52
    const double n = (x * TwoOverPi + RoundingShift) - RoundingShift;
    const int quadrant = static_cast<int>(n);
    const double r = (x - n * HalfPiHead) - n * HalfPiTail;  // |r| ≤ π/4
    const double z = r * r;
    // Taylor series: at |r| = π/4 the first terms left out, r¹⁹/19! and
    // r¹⁸/18!, are below 3e-18. Estrin's scheme: the latency of the chain
    // of multiplications, not their number, bounds a point's time.
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double sinTail = ((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880))) +
                           z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800.0)) +
                                 z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)));
    const double cosTail = ((-0.5 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320))) +
                           z4 * ((-1.0 / 3628800 + z * (1.0 / 479001600.0)) +
                                 z2 * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0)));
    const double sinR = r + r * z * sinTail;
    const double cosR = 1.0 + z * cosTail;
    // The quadrant picks and signs the pair without branches: points in
    // random order would mispredict them.
    const double pair[2] = {sinR, cosR};
    static constexpr double Sign[2] = {1.0, -1.0};
    const int odd = quadrant & 1;
    sinX = Sign[(quadrant >> 1) & 1] * pair[odd];
    cosX = Sign[((quadrant + 1) >> 1) & 1] * pair[odd ^ 1];
}

// atan2(y, x) in (−π, π]. The smaller of |x| and |y| over the larger is
// taken to the nearest of tan(kπ/16), k = 0…4, by the addition formula
// (one division for both steps), leaving an argument within tan(π/32) whose
// arctangent's Taylor series ends at t¹⁵ with the next term below 1e-18.
// Zeros, infinities, NaN and magnitudes beyond 1e±300 go to the library.
inline double ArcTangent2(double y, double x)
{
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    const double larger = ay > ax ? ay : ax;
    const double smaller = ay > ax ? ax : ay;
    if (!(larger >= 1e-300 && larger <= 1e300))
        return std::atan2(y, x);
    // Bounds tan((2k+1)π/32) between the tabled tangents.
    static constexpr double Bound[4] = {0.09849140335716425, 0.3033466836073424, 0.5345111359507916,
                                        0.8206787908286602};
    static constexpr double Tangent[5] = {0.0, 0.198912367379658, 0.41421356237309503, 0.6681786379192989, 1.0};
    static constexpr double Angle[5] = {0.0, 0.19634954084936207, 0.39269908169872414, 0.5890486225480862,
                                 0.7853981633974483};
    const int k = (smaller > larger * Bound[0]) + (smaller > larger * Bound[1]) + (smaller > larger * Bound[2]) +
                  (smaller > larger * Bound[3]);
    // tan(θ − θk) for tan θ = smaller/larger.
    const double t = (smaller - larger * Tangent[k]) / (larger + smaller * Tangent[k]);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double tail = ((-1.0 / 3 + t2 * (1.0 / 5)) + t4 * (-1.0 / 7 + t2 * (1.0 / 9))) +
                        t4 * t4 * ((-1.0 / 11 + t2 * (1.0 / 13)) + t4 * (-1.0 / 15));
    const double theta = Angle[k] + (t + t * t2 * tail);
    // θ ∈ [0, π/4] to the octant of (|x|, |y|), then the half plane of x and the sign of y.
    static constexpr double Offset[4] = {0.0, 1.5707963267948966, 3.141592653589793, 1.5707963267948966};
    static constexpr double Direction[4] = {1.0, -1.0, -1.0, 1.0};
    const int octant = (ay > ax ? 1 : 0) + (std::signbit(x) ? 2 : 0);
    return std::copysign(Offset[octant] + Direction[octant] * theta, y);
}

}  // namespace Domain::EPSG
