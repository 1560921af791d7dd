#pragma once
// The project model the user interface works on: the common model of the open
// project version plus the edited flag of the plot window's line edits, with
// the operations the main window, the plot window and the PDF map need:
// taking in a project and rebuilding what derives from it, loading the stored
// preplot lines of the current version, deleting a version's lines and
// recomputing a sail line after an edit. GUI thread only; a preplot run works
// on a copy of its own.

#include "app/FileUtils.h"
#include "domain/project/data/CommonModuleData.h"

#include <string>
#include <vector>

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

    // The lines count as edited until SaveEdits, whatever the lines as entered hold.
    void SetEdited() { edited = true; }
    // Lines edited on the plot. A 2D survey whose line file was read counts as
    // edited while its lines as entered differ from what the file holds (an
    // edit undone is none, but an edit saved to the file and then undone is
    // one), or after SetEdited.
    bool IsEdited() const;
    // The controller has written the edited lines to the survey's input files.
    void SaveEdits();
    // A sail line edited on the plot, from before to after (null: a line added,
    // or removed): marked edited, and carried onto a 2D survey's lines as
    // entered (EnteredLines::CarryEdit, within one and a half shot point
    // intervals a leg).
    void NoteLineEdit(const PreplotLine* before, const PreplotLine* after);
    // A node of a sail line (its index among the line's nodes; before is the
    // line before the move) moved by a shift: marked edited, and a 2D survey's
    // waypoint it was computed from moved by the shift from its own place
    // (EnteredLines::CarryShift).
    void NoteLineNodeShift(const PreplotLine& before, int node, const PointShift& shift);
    // The number of a sail line added on the plot, which is also its name: the
    // one after the largest. When a 2D survey's fixed-width line file has no room
    // for that name in its name field, the largest number the field holds that
    // no line has (the log says so); with none left, the one after the largest,
    // whose save the line file then refuses.
    int NewSailLineNumber();
    // The last NoteLineEdit undone on the lines as entered.
    void UndoLineEdit();
    // A 2D survey's lines as entered still hold the state before the last line
    // edit (they were not read anew from another file since); true for the others.
    bool CanUndoLineEdit() const;
    // The sail lines a run of the lines in memory computes from: a 2D survey's
    // lines as entered, else the lines shown.
    std::vector<PreplotLine> GetLinesToRun() const;
    // What the plot edits, as the last load left it: each polygon's file (its
    // name and stamp) and its nodes, a 2D survey's waypoints as entered and as
    // the line file holds them. Two loads of the same inputs give the same (a
    // saved file read back too, whatever its decimals rounded); another file, a
    // file changed, or edits not saved given up for the stored polygon do not.
    struct EditedInputs {
        struct Polygon {
            std::string file;
            Utils::FileStamp stamp;
            bool asFileHolds = true;  // no node moved from where its file puts it
            NodeVec nodes;
        };
        std::vector<Polygon> polygons;
        std::vector<NodeVec> lines;
    };
    EditedInputs GetEditedInputs() const;
    static bool SameEditedInputs(const EditedInputs& before, const EditedInputs& after);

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
    // How far from a computed line's node its waypoint may lie, per leg.
    double LineEditTolerance() const;

    bool edited = false;
};

}  // namespace Domain
