#pragma once
// The project model the user interface works on: the common model of the open
// project version plus the edited flag of the plot window's line edits, with
// the operations the main window, the plot window and the PDF map need:
// taking in a project and rebuilding what derives from it, loading the stored
// preplot lines of the current version, deleting a version's lines and
// recomputing a sail line after an edit. GUI thread only; a preplot run works
// on a copy of its own.

#include "domain/project/data/CommonModuleData.h"

#include <string>

namespace Domain {

class ModuleData : public CommonModuleData {
public:
    explicit ModuleData(const std::string& databasesFolder);
    ~ModuleData() override;

    // Copies the project and reloads everything from it.
    void SetProject(const KorvatelProject& project);
    // Empties the polygons, nodes and stored line lists and releases the
    // geodetic set-up; the line lists 3 to 6 stay until the next line load.
    void Clear();
    // Clear, the messages emptied, the survey inputs loaded, the derived data
    // rebuilt; the working store is kept when it is still the project's file.
    void Reload();
    // The survey offset, the CMP lines (listed as warnings with logSeparations),
    // the segment directions and the geodetic set-up with the bin grid.
    void UpdateDerivedData(bool logSeparations);

    // The stored lines of the current version from the preplot database in
    // use, with the sail and CMP lines split by direction into lists 3 to 6.
    // A 2D-geometry survey without stored sail lines keeps the lines it has.
    void LoadPreplotLines();
    // The Line Name section's name before or after the line's name.
    std::string GetFullLineName(const PreplotLine& line) const;

    void SetEdited() { edited = true; }
    bool IsEdited() const { return edited; }
    // The controller has written the edited lines to the survey's input files.
    void SaveEdits() { edited = false; }

    // The stored sail, CMP and receiver lines of the version, with their segments.
    void DeleteLinesOfVersion(int version);
    // Everything the project's own preplot database keeps of a deleted version (its
    // parameter changes, lines and polygons) in one transaction: all or nothing,
    // false with the reason in the error list.
    bool DeleteVersionData(int version);
    // Grid length and azimuth of every segment of the sail line from its end
    // points, and, with a geodetic set-up, the ellipsoidal length and azimuths.
    void RecomputeSailLineGeometry(int lineIndex);
    void ComputeSailLineLengths();

    // Reload opens the geodetic store before it reads the inputs, so that
    // geographic input files convert on the first load (the batch command).
    bool geodeticsBeforeInputs = false;

private:
    // The polygons, nodes and stored line lists emptied, the edits forgotten.
    void ClearInputs();

    bool edited = false;
};

}  // namespace Domain
