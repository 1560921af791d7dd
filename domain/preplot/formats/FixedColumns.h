#pragma once
// The values of a run against the fixed columns the selected UKOOA-family
// formats (P1/90, SPS 1.0 and 2.1, P6/98) write them in. A value wider than
// its field would shift every later field of its record: a value that does not
// fit takes the narrower layout its format allows (P1/90 coordinates without
// their decimal), and where even that does not fit the run is refused before
// any file is written, naming the format, the field, its columns, the value
// and where it lies.

#include <string>
#include <vector>

namespace App {
class ModuleErrorHandler;
}

namespace Domain {

class KorvatelProject;
class PreplotFileWriterData;
struct PreplotLine;

// One fixed-column shot point number field, with the numbers it holds as
// written (P1/90 rounds to whole numbers, SPS 1.0 cuts the fraction, SPS 2.1
// keeps two decimals).
struct ShotPointNumberField {
    std::string format;  // "P1/90", "SPS 2.1", "SPS 1.0"
    std::string field;   // "shot point number field (columns 20-25)"
    double lowest = 0.0;
    double highest = 0.0;
    int decimals = 0;  // the decimals the field keeps
    // The number as the format writes it.
    double Written(double sp) const;
};

const ShotPointNumberField& P190PointNumberField();
const ShotPointNumberField& SPS21PointNumberField();
const ShotPointNumberField& SPS10PointNumberField();

// The fields the project's output options write shot point numbers into
// (none for OBN SPS files, whose point numbers are bin numbers).
std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const PreplotFileWriterData& data);
std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const KorvatelProject& project);
// Before a run computes: the refusal when shot point numbers from first to
// last, as the run would number them, do not fit a field the project's output
// options write them into ("P1/90: the shot point number field (columns 20-25)
// holds -99999 to 999999; the shot point numbers of this run would run from
// 1001 to 9424773: ..."); empty when they fit.
std::string ShotPointRangeMisfit(const KorvatelProject& project, double first, double last);
// The lines of a run, by their kinds.
struct ComputedLines {
    const std::vector<PreplotLine>& sail;
    const std::vector<PreplotLine>& cmp;
    const std::vector<PreplotLine>& receiver;
};
// After a run laid out its lines, before it stores or writes them: the same
// refusal from the lowest and highest shot point numbers of the lines each
// selected format writes ("... would run from 999500 to 1000309: nothing is
// stored or written"); empty when they fit.
std::string ComputedShotPointMisfit(const KorvatelProject& project, const ComputedLines& lines);

// A number that does not fit its field in the narrowest layout the field takes.
struct FixedColumnMisfit {
    std::string format;  // "P1/90", "SPS 2.1", "P6/98"
    std::string field;   // "northing", "H1400 I"
    int first = 0;       // the field's columns, from 1
    int last = 0;
    int width = 0;  // its narrowest layout: "%<width>.<decimals>f"
    int decimals = 0;
    double value = 0.0;
    std::string where;  // "line 1001", "receiver polygon node 3"; empty for a header record
};

// "P1/90: the northing field (columns 56-64) holds -99999999 to 999999999;
// the value ... (line 1001) does not fit: no output file is written".
std::string DescribeMisfit(const FixedColumnMisfit& misfit);

// False, with one error per field into errors, when a value of the files the
// run writes does not fit its fixed columns: the shot point numbers of the
// lines the selected formats write (from each segment's first to its last),
// the eastings and northings of their point records (line files, OBN node and
// polygon files), the bin numbers OBN SPS files give as line and point keys,
// and the numbers of the P6/98 header records. Numbers with more
// decimals than a shot point number field keeps give one warning per format
// (the run lists them at its end).
bool CheckFixedColumns(const PreplotFileWriterData& data, App::ModuleErrorHandler& errors);

}  // namespace Domain
