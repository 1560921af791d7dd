#pragma once
// The project model one preplot pass works on: a copy of the project with its
// own connection to the project's geodetic store (or, for the secondary-CRS
// pass, an in-memory store holding the secondary CRS), so that the worker
// thread shares no model, store connection or CRS object with the user
// interface. Adds the derived values the processors read and the preparation
// of the inputs just before a processor runs.

#include "domain/project/data/CommonModuleData.h"
#include "domain/project/data/PlotOptions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Domain::EPSG {
class CustomConcatenatedOperation;
}

namespace Domain {

struct MultiCRSSelectionEPSGParms;

class PreplotData : public CommonModuleData {
public:
    explicit PreplotData(const std::string& databasesFolder);
    ~PreplotData() override;

    // Frees the geodetic set-up (the module data before its store) and empties
    // what a run computes.
    void ClearGeodetics();
    // The set-up in the survey CRS from the project's geodetic file. An empty
    // path sets up nothing (no coordinates are converted) and succeeds. A
    // survey CRS that is not chosen or that the store does not hold is an
    // error: a run never falls back to another CRS.
    bool OpenGeodetics(const std::string& path, std::string& errorText);
    // CMP separations, bin width, sail line separation, the survey CRS and,
    // for the survey types with a bin grid, the bin grid geodetics.
    void UpdateDerivedData();
    void ComputeSailLineSeparation();
    // Just before the processor runs: the segment directions of a 3D segmented
    // survey and, with computeBinGrid, the bin grid and the bin grid I and J of
    // the survey polygon's nodes (in Aux1 and Aux2).
    void PrepareForProcessing(bool computeBinGrid);

    // The set-up in the secondary CRS: the project's secondary CRS (and the
    // selection's transformation) copied from the project's geodetic file into
    // an in-memory store; every length of the project taken from the survey
    // CRS's unit into the secondary CRS's (secondaryLengthFactor). False with
    // "No parm file." or "Could not set survey CRS.".
    bool OpenGeodeticsInSecondaryCRS(const std::string& path, const MultiCRSSelectionEPSGParms& selection,
                                     std::string& errorText);
    void SetUpSecondaryBinGrid(const MultiCRSSelectionEPSGParms& selection);
    // On the survey-CRS set-up: the bearing in the secondary CRS of the bin
    // grid's J axis, degrees from 0 to 360 rounded to one decimal.
    double GetSecondaryLineDirection(EPSG::CustomConcatenatedOperation& operation);

    // The CRS the pass computes in: the survey CRS, or the secondary CRS.
    std::int32_t GetPassCRSCode() const { return passCRSCode; }

    ::PlotOptions plotOptions;
    // The secondary-CRS pass keeps the I and J ranges of the survey-CRS pass's
    // bin grid, which place its lines: the grid is the same on the ground, but
    // derived again from the converted polygon, which the rounded line
    // direction turns a little against the grid, a range could move by a bin.
    std::optional<BinGridExtent> surveyPassBinGridExtent;
    double sailLineSeparation = 0.0;  // metres
    // Secondary CRS units per survey CRS unit that the project's lengths were
    // multiplied by in the secondary set-up (1 in the survey CRS).
    double secondaryLengthFactor = 1.0;
    std::string geodeticFilePath;
    // The folder the output stage writes the pass's files into (the run's own
    // folder inside the version folder); empty: the version folder.
    std::string writingFolder;

private:
    std::int32_t passCRSCode = 0;
};

}  // namespace Domain
