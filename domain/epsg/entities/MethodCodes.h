#pragma once
// Names of the EPSG operation parameters the system computes with, and the
// lists that classify operation methods by code. Every list is a fresh copy.

#include <cstdint>
#include <string>
#include <vector>

namespace Domain::EPSG {

using CodeList = std::vector<std::int32_t>;

// Empty for a code outside the table.
std::string GetParameterName(std::int32_t parameterCode);

CodeList GetSupportedTransformationMethodCodes();  // 28, in the system's order
CodeList GetSupportedProjectionMethodCodes();      // 17, in the system's order
CodeList GetSupportedMethodCodes();                // projections, then transformations
CodeList GetTransformationMethodCodes();           // 60, ascending
CodeList GetConversionMethodCodes();               // 57, ascending
bool IsSeismicBinGridMethodCode(std::int32_t methodCode);  // 9666, 1049

}  // namespace Domain::EPSG
