/*
 * Derives what the Shotpoints and Line Naming pages show from the project, without changing it.
 * Both rule functions start from GetSurveyTypeControls and narrow its flags by the output files
 * and the stored choices. Two small mappings give the record type that follows a survey type, and
 * the shooting point that follows a record type.
 */
#include "gui/main/setup/ShotPointsPageRules.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/SurveyTypeControls.h"

namespace Gui {

ShotPointsRules GetShotPointsRules(const Domain::KorvatelProject& project)
{
    const SurveyTypeControls surveyType = GetSurveyTypeControls(project);
    ShotPointsRules rules;
    rules.Record = project.IsP1OutputFormat();
    rules.RecordEnabled = !project.Is4DBaseSurvey();
    rules.DitherRange = project.shot_points.dithering;
    rules.MaxSPsPerLine = surveyType.MaxSPsPerLine;
    rules.AlignSPs = surveyType.AlignSPs;
    const bool sourceRecords = project.OutputsSPSSourceFile();
    rules.SPSPanel1 = surveyType.RunInRunOutSPs && sourceRecords;
    rules.SourceInstrumentCode = surveyType.SourceInstrumentCode && sourceRecords;
    rules.ReceiverInstrumentCode = project.OutputsSPSReceiverFile();
    rules.SPSPanel2 = rules.SourceInstrumentCode || rules.ReceiverInstrumentCode;
    // With a receiver file but no source file, the first panel is hidden and the second is shown,
    // so this is true; with both panels shown it is false.
    rules.SPSPanel2AtPanel1Left = rules.SPSPanel2 && !rules.SPSPanel1;
    return rules;
}

LineNamingRules GetLineNamingRules(const Domain::KorvatelProject& project)
{
    LineNamingRules rules;
    rules.NumberingMode = GetSurveyTypeControls(project).SailLineNumbering;
    const int mode = project.line_name.numbering_mode;
    // The stored mode may remain from a survey type that offered the choice, so it counts here
    // only while the choice itself is shown.
    rules.CMPForLineNumber = rules.NumberingMode && mode == Domain::LineNumberingMode::AutoFromCMP;
    rules.FirstNumberAndIncrement = mode == Domain::LineNumberingMode::Manual;
    rules.IncludeDirection = project.Is4DBaseSurvey();
    return rules;
}

int RecordTypeForSurveyType(int surveyType)
{
    return surveyType == Domain::SurveyType::ThreeD ? Domain::OutputRecordType::CMP : Domain::OutputRecordType::Source;
}

int ShootingPointForRecordType(int recordType)
{
    return recordType == Domain::OutputRecordType::Source ? Domain::ShootingPoint::MeanGunNoSkew
                                                          : Domain::ShootingPoint::MeanCMP;
}

}  // namespace Gui
