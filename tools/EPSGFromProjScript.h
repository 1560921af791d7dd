#pragma once
// The statements of epsg_from_proj.sql, embedded by the build (the tool
// needs no source tree at run time), and a stamp of everything the store's
// contents depend on: that script, the build routine and the data files of
// the built-in rows.

#include <cstdint>

namespace Domain::EPSG {

extern const char* const EPSGFromProjScript;
extern const std::int32_t EPSGFromProjContentStamp;

}  // namespace Domain::EPSG
