#pragma once
// The shot point numbers of a run against the fixed columns the selected
// exchange formats write them in. A number wider than its field shifts every
// later field of its record one column right: such a run is refused before any
// file is written, naming the format, the field and the numbers it holds.

#include <string>
#include <vector>

namespace App {
class ModuleErrorHandler;
}

namespace Domain {

class PreplotFileWriterData;

// One fixed-column shot point number field, with the numbers it holds as
// written (P1/90 rounds to whole numbers, SPS 1.0 cuts the fraction, SPS 2.1
// keeps two decimals).
struct ShotPointNumberField {
    std::string format;  // "P1/90", "SPS 2.1", "SPS 1.0"
    std::string field;   // "shot point number field (columns 20-25)"
    double lowest = 0.0;
    double highest = 0.0;
    // The number as the format writes it.
    double Written(double sp) const;
};

const ShotPointNumberField& P190PointNumberField();
const ShotPointNumberField& SPS21PointNumberField();
const ShotPointNumberField& SPS10PointNumberField();

// The fields the project's output options write shot point numbers into
// (none for OBN SPS files, whose point numbers are bin numbers).
std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const PreplotFileWriterData& data);

// False, with one error per field into errors, when a shot point number of the
// lines the selected formats write (from each segment's first to its last)
// does not fit. With P1/90 selected and numbers with decimals, one warning that
// P1/90 writes them as whole numbers (the run lists both at its end).
bool CheckShotPointNumberColumns(const PreplotFileWriterData& data, App::ModuleErrorHandler& errors);

}  // namespace Domain
