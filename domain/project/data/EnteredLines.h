#pragma once
// A 2D survey's line file as the surveyor entered it: its lines and
// waypoints, each with the line of the file it was read from. The plot shows
// (and edits) the computed lines, whose nodes are snapped to whole shot point
// intervals and whose lines are cut into lettered pieces at exclusion zones;
// an edit there is carried onto the waypoints the edited nodes were computed
// from, so that the line file saved keeps what was entered with only the
// edited waypoints moved, added or deleted. An edit undone gives back what was
// entered: no edit at all.
//
// Written back in place (WriteLineFileText): every line of the file that holds
// no edited waypoint keeps its bytes; an edited waypoint's line keeps its other
// fields and gets its new easting and northing with the decimals it had (at
// least two), in a fixed-width file within the field's columns with as many of
// them as the field has room for (a value whose integer part does not fit is
// refused); an added waypoint takes a neighbour's line with its position and
// no shot point; a new line takes the first waypoint line's layout.

#include "app/AppTypes.h"
#include "domain/project/model/PreplotRecords.h"

#include <string>
#include <vector>

namespace Domain {

struct ExdatParms;

struct EnteredWaypoint {
    double E = 0.0;
    double N = 0.0;
    // The line of the file (from 1) the waypoint was read from; 0 for one added on the plot.
    int sourceLine = 0;
    // Its place as read (or last written).
    double readE = 0.0;
    double readN = 0.0;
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
    // The lines as read from the file; also the state saved.
    void Set(std::vector<EnteredLine> read);
    void Clear();
    bool IsSet() const { return set; }
    const std::vector<EnteredLine>& Get() const { return lines; }
    // What was read or last saved.
    const std::vector<EnteredLine>& GetSaved() const { return saved; }

    // Differs from what was read or last saved.
    bool IsEdited() const;
    // What the lines are now is what the file holds: the state saved, each
    // waypoint numbered by the line of the file that now holds it.
    void MarkSaved(const std::vector<std::vector<int>>& sourceLines);

    // A computed line's edit (before and after; null: a line added, or removed)
    // carried onto the waypoints its nodes were computed from: a node maps to
    // the nearest waypoint of the entered lines of its number (all lines when
    // none has it) within tolerance times the line's number of legs. A node
    // that maps to no waypoint (a piece's cut at an exclusion zone) moves none.
    // The state before is kept for UndoEdit.
    void CarryEdit(const PreplotLine* before, const PreplotLine* after, double tolerance);
    // Back to the state before the last CarryEdit.
    void UndoEdit();

    // One line a line, one segment a leg, the first segment with the file's first SP.
    std::vector<PreplotLine> ToPreplotLines() const;

private:
    struct WaypointRef {
        int line = -1;
        int waypoint = -1;
        bool IsFound() const { return line >= 0; }
    };
    WaypointRef FindWaypoint(int num, double E, double N, double tolerance) const;

    bool set = false;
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

}  // namespace Domain
