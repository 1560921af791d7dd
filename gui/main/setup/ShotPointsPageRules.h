#pragma once
// What the Shotpoints and Line Naming pages show for a project: the survey type,
// the output file type and the choices stored on the pages decide it. The pages
// apply these after their store.

namespace Domain {
class KorvatelProject;
}

namespace Gui {

struct ShotPointsRules {
    bool Record = false;             // "Record:" (P1 output)
    bool RecordEnabled = false;      // a 4D baseline survey fixes the record to "Source"
    bool DitherRange = false;        // "Dither range +/- :" while "Dithering:" is checked
    bool MaxSPsPerLine = false;      // "Max SPs per line:" (Spiral and Coil)
    bool AlignSPs = false;           // "Align SPs" (2D)
    bool SPSPanel1 = false;          // run-in and run-out SPs
    bool SPSPanel2 = false;          // the instrument codes
    bool SourceInstrumentCode = false;
    bool ReceiverInstrumentCode = false;
    bool SPSPanel2AtPanel1Left = false;  // the second panel shows without the first
};

struct LineNamingRules {
    bool NumberingMode = false;            // "Sail line numbering method:"
    bool CMPForLineNumber = false;         // "CMP for sail line number:"
    bool FirstNumberAndIncrement = false;  // numbering "Manual", whatever the survey type
    bool IncludeDirection = false;         // "Include direction in line name" (4D baseline)
};

ShotPointsRules GetShotPointsRules(const Domain::KorvatelProject& project);
LineNamingRules GetLineNamingRules(const Domain::KorvatelProject& project);

// The record type a survey type change selects: "CMP" for 3D, "Source" for every other type.
int RecordTypeForSurveyType(int surveyType);
// The shooting point a record type change selects: "Mean Gun Position (no skew
// correction)" for "Source", else "Mean CMP".
int ShootingPointForRecordType(int recordType);

}  // namespace Gui
