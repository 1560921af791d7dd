#pragma once
// The mandatory fields of the P1/11 and P6/11 headers that the project's Px
// Header page fills: a run warns, once per file, of each it leaves blank, so
// that the file's own reader does not find them first.

#include <string>
#include <vector>

namespace Domain {

struct InfoHeader;

enum class PxMandatoryFile { P111, P611 };

// One warning per blank field, for the run's log (a header left empty is no
// fault to stop at): "P1/11 NAME.P111: HC,0,1,0 field 6 "Project identifier"
// will be blank: fill Project Identifier on the Px Header page (project_id)".
std::vector<std::string> BlankMandatoryFieldWarnings(PxMandatoryFile file, const std::string& path,
                                                     const InfoHeader& info);

}  // namespace Domain
