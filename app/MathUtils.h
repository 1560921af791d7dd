#pragma once
// Free numeric functions shared by the whole system.

namespace Utils {

// x rounded to n decimals; a scaled fraction of 0.5 or more goes toward plus infinity (-2.5 -> -2).
double RoundTo(double x, int n);
double RoundHalfUp(double x);
// Multiples of a positive step; a step of 0 or less returns x unchanged.
double RoundUpToMultiple(double x, double step);
double RoundDownToMultiple(double x, double step);
double RoundToNearestMultiple(double x, double step);
bool NearlyEqual(double a, double b, double tolerance);
bool NearlyEqual9(double a, double b);

}  // namespace Utils
