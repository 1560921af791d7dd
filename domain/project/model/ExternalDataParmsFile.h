#pragma once
// The parameters file (an INI file, section "ExternalData") in which the external
// data form saves one file definition.

#include <string>

namespace Domain {

struct ExdatParms;

class ExternalDataParmsFile {
public:
    explicit ExternalDataParmsFile(const std::string& path);

    // Writes the definition; false, with nothing written, when the file cannot be
    // opened or written. The delimiter is written as the record holds it.
    bool Save(const ExdatParms& parms) const;

    const std::string& GetPath() const { return path; }

private:
    std::string path;
};

}  // namespace Domain
