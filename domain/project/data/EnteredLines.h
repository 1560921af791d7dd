#pragma once
// A 2D survey's line file as the surveyor entered it: its lines and
// waypoints, each with the line of the file it was read from. The plot shows
// (and edits) the computed lines, whose nodes are snapped to whole shot point
// intervals and whose lines are cut into lettered pieces at exclusion zones;
// an edit there is carried onto the waypoints the edited nodes were computed
// from, so that the line file saved keeps what was entered with only the
// edited waypoints moved, added or deleted. An edit undone gives back what was
// entered: no edit at all while the file holds what was entered, and an edit
// of the file when the edit undone was saved to it (the file is then to be
// written back).
//
// Written back in place (WriteLineFileText): every line of the file that holds
// no edited waypoint keeps its bytes; an edited waypoint's line keeps its other
// fields and gets its new easting and northing with the decimals it had (at
// least two), in a fixed-width file within the field's columns with as many of
// them as the field has room for (a value whose integer part does not fit is
// refused); an added waypoint takes a neighbour's line with its position and
// no shot point; a new line takes the first waypoint line's layout, its name
// within the name field (a name too long for it is refused). A waypoint that a
// saved edit took out of the file and an undo brings back takes its own line
// again, after the waypoint before it.

#include "app/AppTypes.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/PreplotRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace Domain {

struct EnteredWaypoint {
    double E = 0.0;
    double N = 0.0;
    // The line of the file (from 1) the waypoint was read from; 0 for one added on the plot.
    int sourceLine = 0;
    // Its place as read (or last written).
    double readE = 0.0;
    double readN = 0.0;
    // Its line of the file, kept once a saved edit took it out of the file
    // (sourceLine 0), so that an undo writes it back as it was; else empty.
    std::string record;
    // Tells the waypoint from every other one of the lines, across edits and saves.
    int key = 0;
};

struct EnteredLine {
    std::string name;
    int num = 0;
    // The first shot point the file gives the line (0 without).
    double firstSP = 0.0;
    std::vector<EnteredWaypoint> waypoints;
};

class EnteredLines {
public:
    // The lines as read from the file; also the state saved. The file read
    // again as it was read or last saved keeps the lines as edited and the
    // edit that can be undone: the edits are still those of the file.
    void Set(std::vector<EnteredLine> read);
    void Clear();
    bool IsSet() const { return set; }
    const std::vector<EnteredLine>& Get() const { return lines; }
    // What was read or last saved.
    const std::vector<EnteredLine>& GetSaved() const { return saved; }

    // Differs from what was read or last saved.
    bool IsEdited() const;
    // What the lines are now is what the file holds: the state saved, each
    // waypoint numbered by the line of the file that now holds it. With that
    // numbering (sourceLines, per line and waypoint) the last edit can still be
    // undone: its state before is numbered by the file as now written, and a
    // waypoint the edit took out of the file keeps its line of formerText (the
    // file's lines before the save). Without it (written by other means) the
    // undo record is dropped.
    void MarkSaved(const std::vector<std::vector<int>>& sourceLines,
                   const std::vector<std::string>& formerText = {});
    // Each waypoint takes the place the file's text (its lines, in the format of
    // parms) gives it at its line (sourceLines, per line and waypoint): what was
    // written, to the decimals written, so that the lines are what the file
    // holds. A waypoint whose line gives no place keeps its own.
    void TakeWrittenPlaces(const ExdatParms& parms, const std::vector<std::string>& text,
                           const std::vector<std::vector<int>>& sourceLines);

    // A computed line's edit (before and after; null: a line added, or removed)
    // carried onto the waypoints its nodes were computed from: a node maps to
    // the nearest waypoint of the entered lines of its number (all lines when
    // none has it) within tolerance times the line's number of legs. A node
    // that maps to no waypoint (a piece's cut at an exclusion zone) moves none.
    // The state before is kept for UndoEdit.
    void CarryEdit(const PreplotLine* before, const PreplotLine* after, double tolerance);
    // A node of the computed line (its index among the line's nodes) moved by
    // the shift: the waypoint it was computed from (as CarryEdit finds it) moves
    // by the shift from its own place, so that a move by differences or by range
    // and bearing is the waypoint's, and a difference of 0 leaves its coordinate
    // as entered. Kept for UndoEdit as CarryEdit is.
    void CarryShift(const PreplotLine& before, int node, const PointShift& shift, double tolerance);
    // Back to the state before the last CarryEdit or CarryShift.
    void UndoEdit();
    bool CanUndo() const { return canUndo; }

    // One line a line, one segment a leg, the first segment with the file's first SP.
    std::vector<PreplotLine> ToPreplotLines() const;

private:
    struct WaypointRef {
        int line = -1;
        int waypoint = -1;
        bool IsFound() const { return line >= 0; }
    };
    WaypointRef FindWaypoint(int num, double E, double N, double tolerance) const;
    // Whether the shown line's nodes (their waypoints, in the shown order) run against the file's order.
    static bool IsShownReversed(const std::vector<WaypointRef>& shown);
    // The state before an edit kept, the new waypoints of the edit given keys.
    void KeepForUndo();
    EnteredWaypoint NewWaypoint(double E, double N) { return EnteredWaypoint{E, N, 0, E, N, {}, nextKey++}; }

    bool set = false;
    int nextKey = 1;
    std::vector<EnteredLine> lines;
    std::vector<EnteredLine> saved;
    std::vector<EnteredLine> beforeEdit;
    bool canUndo = false;
};

// The text holds the lines as read (asRead): each waypoint's line is there
// with its easting and northing. False for a file changed since, or one that
// was no text file.
bool LineFileTextHolds(const ExdatParms& parms, const std::vector<std::string>& sourceText,
                       const std::vector<EnteredLine>& asRead);

// The text of the line file (its lines, without their "\n", as sourceText
// holds them) with the entered lines written in place (see above): asRead is
// what the file holds (GetSaved), lines what it is to hold; parms give its
// format. newSourceLines receives, per line and waypoint, the line of the
// text that holds it. False, with the reason, when the format cannot hold an
// edited waypoint (latitude and longitude fields, a fixed-width field too
// narrow for its integer part).
bool WriteLineFileText(const ExdatParms& parms, const std::vector<std::string>& sourceText,
                       const std::vector<EnteredLine>& asRead, const std::vector<EnteredLine>& lines,
                       std::vector<std::string>& text,
                       std::vector<std::vector<int>>& newSourceLines, std::string& error);

// The field of a fixed-width line file's line names; none for a delimited file
// or a format without names.
std::optional<ExdatField> FixedWidthLineNameField(const ExdatParms& parms);

}  // namespace Domain
