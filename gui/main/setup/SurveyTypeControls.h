#pragma once
// What the survey type shows on the project setup pages: one flag per page or
// control whose visibility depends on the survey type. The pages apply these
// flags together with their own further conditions (an SPS source output, the
// user's choices).

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct SurveyTypeControls {
    bool FourDBaseline = false;                 // "4D Baseline" (General)
    bool SPSPairOutput = false;                 // output file type "SPS Pair" (General)
    bool BinGridPage = false;                   // the "Bin Grid" page
    bool BinGridOrientationMode = false;        // bin grid orientation mode
    bool BinGridAlignmentAndWidthMode = false;  // polygon alignment and bin width mode
    bool StreamersGroup = false;                // "Streamers" group (Vessel)
    bool OBNPage = false;                       // the "OBN" page
    bool SurveyOffsetPage = false;              // the "Survey Offset" page
    bool SailLineNumbering = false;             // "Sail line numbering method:" (Line Naming)
    bool MaxSPsPerLine = false;                 // "Max SPs per line:" (Shotpoints)
    bool AlignSPs = false;                      // "Align SPs" (Shotpoints)
    bool RunInRunOutSPs = false;                // run-in and run-out SPs, for SPS source output
    bool SourceInstrumentCode = false;          // source instrument code, for SPS source output
    bool CMPLinesGroup = false;                 // "CMP Lines" group and shapefile CMP boxes (Output)
    bool BinDefinitionGroup = false;            // "Bin Definition" group (Output)
};

// A survey type outside the seven shows none of them.
SurveyTypeControls GetSurveyTypeControls(const Domain::KorvatelProject& project);

}  // namespace Gui
