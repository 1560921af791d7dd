/*
 * Describes the keys of the project file in tables and works from those tables. An entry ties the
 * text of a key to a member of its record through a member pointer, along with its kind, the
 * values it may take and the survey types that use it. Version() and the accessors after it hand
 * the tables out, LimitsFault checks a value and words the complaint, UsedBy tells whether a key
 * matters to a survey, and ScaleLengths walks the same tables to convert a project's lengths. The
 * tables are constant; the values live in the records.
 */
#include "domain/project/model/ProjectFileKeys.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectEnums.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Domain::ProjectKeys {

namespace {

// The units of the table of ranges, as the manual names them.
constexpr const char* Metres = "m";
// The unit of a key is more than wording: IsLength compares it with Metres, so a key marked
// Degrees or Radians is not scaled as a length.
constexpr const char* Degrees = "degrees";
constexpr const char* Radians = "radians";
// The bound of a latitude in radians, 90 degrees either way.
constexpr double HalfPi = 1.5707963267948966;
// One full turn. A longitude or the grid orientation may lie up to a turn either side of 0, so the
// same direction passes as -10 degrees (-0.1745) and as 350 degrees (6.1087).
constexpr double TwoPi = 6.283185307179586;
// Shot point, bin and line numbers of either sign (Shotpoints first_num).
constexpr double MaxNumber = ShotPointParms::MaxNumber;
// IsLength tells a position from a length by this upper bound. A key for a length must therefore
// take another one, such as MaxDistance, or ScaleLengths passes over it.
constexpr double MaxCoordinate = MaxGridCoordinate;
// Lengths, radii, gaps and margins: no survey or map reaches 100 km, and
// beyond any bound the layouts and maps of 1e308 overflow to infinities.
constexpr double MaxDistance = 100000.0;
// No vessel tows a source or a streamer 100 km away.
constexpr double MaxVesselOffset = 100000.0;
// Versions are numbered from 1.
constexpr double MaxVersion = std::numeric_limits<int>::max();
// Degrees added on every side of computed coastline limits: 180 takes in the whole Earth.
constexpr double MaxCoastlineBorder = 180.0;

// The survey types that use a key.
constexpr SurveyTypeSet BinGridSurveys =
    SurveyTypeBit(SurveyType::ThreeD) | SurveyTypeBit(SurveyType::OBN) | SurveyTypeBit(SurveyType::ThreeDSegmented);
// These three types share spiral_E0, spiral_N0, spiral_max_radius and spiral_dir. The narrower
// sets below are for keys that just one or two of them use, such as spiral_spacing or spiral_E1.
constexpr SurveyTypeSet CurvedSurveys =
    SurveyTypeBit(SurveyType::Spiral) | SurveyTypeBit(SurveyType::Circle) | SurveyTypeBit(SurveyType::Coil);
constexpr SurveyTypeSet SpiralOrCircle = SurveyTypeBit(SurveyType::Spiral) | SurveyTypeBit(SurveyType::Circle);
constexpr SurveyTypeSet SpiralOnly = SurveyTypeBit(SurveyType::Spiral);
constexpr SurveyTypeSet CoilOnly = SurveyTypeBit(SurveyType::Coil);
constexpr SurveyTypeSet SegmentedOnly = SurveyTypeBit(SurveyType::ThreeDSegmented);
constexpr SurveyTypeSet OBNOnly = SurveyTypeBit(SurveyType::OBN);

// The choices of the enumerated keys, with the texts the window shows for them.
constexpr int ZeroOne[] = {0, 1};
// The lists name the accepted values themselves and not a count, which is what lets ShootingPoints
// leave a gap.
constexpr int ZeroToTwo[] = {0, 1, 2};
constexpr int ZeroToThree[] = {0, 1, 2, 3};
constexpr int ZeroToFour[] = {0, 1, 2, 3, 4};
// A new survey type needs its number here, a text in GetSurveyTypeText and a place within the
// bounds that UsedBy and SurveyTypesText test. Without the number here LimitsFault reports it as
// not one of the choices.
constexpr int SurveyTypes[] = {0, 1, 2, 3, 4, 5, 6};
// 3 is not used.
constexpr int ShootingPoints[] = {0, 1, 2, 4, 5};

// This function and the two after it test for 0 instead of indexing a table, so a number outside
// the choices gets the second text and not an empty one.
std::string OnOffText(int value) { return value == 0 ? "off" : "on"; }
std::string SegmentBorderText(int value) { return value == 0 ? "Node angle bisection" : "Nearest opposite node"; }
std::string SPSRevisionText(int value) { return value == 0 ? "Revision 1.0" : "Revision 2.1"; }

// Each of these pairs the accepted numbers with the function that words them: LimitsFault searches
// the numbers, and LimitsRange calls the function for each one, so a listed number should have a
// text. They stand above the key tables because the objects of one source file are initialised
// from top to bottom and the tables take them through OneOf.
const Choices SurveyTypeChoices{SurveyTypes, &GetSurveyTypeText};
const Choices BinGridMethodChoices{ZeroOne, &GetBinGridMethodText};
const Choices DefinitionSourceChoices{ZeroOne, &GetBinGridDefinitionSourceText};
const Choices BinWidCalcModeChoices{ZeroOne, &GetBinWidCalcModeText};
const Choices TargetAlignmentChoices{ZeroOne, &GetTargetAlignmentText};
const Choices CoordSystemTypeChoices{ZeroOne, &GetCoordSystemTypeText};
const Choices OriginLocationChoices{ZeroOne, &GetBinGridOriginLocationText};
const Choices ExtentModeChoices{ZeroOne, &GetBinGridExtentModeText};
const Choices PolygonAlignmentChoices{ZeroOne, &GetPolygonAlignmentText};
const Choices SeparationModeChoices{ZeroOne, &GetSailLineSeparationModeText};
const Choices SegmentBorderChoices{ZeroOne, &SegmentBorderText};
const Choices SourcePolygonChoices{ZeroOne, &GetSourcePolygonModeText};
const Choices DistanceModeChoices{ZeroOne, &GetDistanceModeText};
const Choices RecordTypeChoices{ZeroToThree, &GetOutputRecordTypeText};
const Choices ShootingPointChoices{ShootingPoints, &GetShootingPointText};
const Choices LineNamePositionChoices{ZeroOne, &GetLineNamePositionText};
const Choices NumberingModeChoices{ZeroToThree, &GetLineNumberingModeText};
const Choices CMPForNumberingChoices{ZeroOne, &GetCMPForLineNumberingText};
const Choices FileTypeChoices{ZeroToThree, &GetOutputFileTypeName};
const Choices SPSRevisionChoices{ZeroOne, &SPSRevisionText};
// The texts for paper size, information position and resolution come from App and not from
// ProjectEnums, so the lists of numbers here have to keep in step with those functions.
const Choices PaperSizeChoices{ZeroToFour, &App::GetPaperSizeName};
const Choices InfoPositionChoices{ZeroToTwo, &App::GetInfoPositionName};
const Choices ResolutionChoices{ZeroToTwo, &App::GetResolutionName};
const Choices CoastlineLimitsModeChoices{ZeroOne, &GetCoastlineLimitsModeText};
const Choices OnOff{ZeroOne, &OnOffText};

// The helpers from here on fix the kind and the member type together, so a member of the wrong
// type does not compile. Record is deduced from the member pointer. What a helper does not set
// keeps the default of Key until Within, OneOf, For and the like are chained on.
template <class Record>
Key<Record> TextKey(const char* key, std::string Record::*field) { return {key, KeyKind::Text, field}; }

// Takes the same member type as TextKey. The kind alone tells a file path from free text, so a
// path entered with TextKey would compile and lose that distinction.
template <class Record>
Key<Record> PathKey(const char* key, std::string Record::*field) { return {key, KeyKind::Path, field}; }

template <class Record>
Key<Record> IntKey(const char* key, int Record::*field) { return {key, KeyKind::Int, field}; }

// The origin latitude and longitude, the grid orientation and the line direction pass
// AngleDecimals, and the source and streamer offsets pass OffsetDecimals. Other angles, such as
// spiral_azimuth and bearing, stay with the default.
template <class Record>
Key<Record> FloatKey(const char* key, double Record::*field, int decimals = Decimals)
{
    return {key, KeyKind::Float, field, decimals};
}

// A whole number stored as a double ("5.000000").
template <class Record>
Key<Record> WholeFloatKey(const char* key, int Record::*field) { return {key, KeyKind::WholeFloat, field, Decimals}; }

template <class Record>
Key<Record> BoolKey(const char* key, bool Record::*field) { return {key, KeyKind::Bool, field}; }

template <class Record>
Key<Record> DateKey(const char* key, App::TDateTime Record::*field) { return {key, KeyKind::Date, field}; }

// The member is a single char, so the code has room for one character.
template <class Record>
Key<Record> CodeKey(const char* key, char Record::*field) { return {key, KeyKind::Code, field}; }

template <class Record>
Key<Record> IntListKey(const char* key, std::vector<int> Record::*field) { return {key, KeyKind::IntList, field}; }

template <class Record>
Key<Record> TextListKey(const char* key, std::vector<std::string> Record::*field)
{
    return {key, KeyKind::TextList, field};
}

// current_version has to be 1 or more, while the two keys after it are given no range. MaxVersion
// is the largest int, which a double holds exactly, so the comparison in LimitsFault loses
// nothing.
const Key<KorvatelProject> VersionKeys[] = {
    IntKey("current_version", &KorvatelProject::current_version).Within(1.0, MaxVersion),
    IntKey("max_version", &KorvatelProject::max_version),
    IntKey("final_version", &KorvatelProject::final_version),
};

// The keys of KorvatelProject itself are spread over five small tables: this one, the one above,
// the two below and VersionDateKeys. An accessor delivers a whole table, so moving a key between
// them changes which call delivers it.
const Key<KorvatelProject> MultiuserKeys[] = {
    BoolKey("multiuser", &KorvatelProject::multiuser),
};

const Key<KorvatelProject> ProjectGeneralKeys[] = {
    BoolKey("auto_refresh", &KorvatelProject::auto_refresh),
};

const Key<KorvatelProject> VersionStampKeys[] = {
    DateKey("version_date", &KorvatelProject::version_date),
    TextKey("version_author", &KorvatelProject::version_author),
};

// survey_type is not tied to a set with For: UsedBy judges the other keys by this value, so it has
// to be checked whatever the survey is.
const Key<GeneralParms> GeneralKeys[] = {
    TextKey("version_description", &GeneralParms::version_description),
    IntKey("survey_type", &GeneralParms::survey_type).OneOf(SurveyTypeChoices),
    BoolKey("is_4d_base", &GeneralParms::is_4d_base),
};

const Key<KorvatelProject> VersionDateKeys[] = {
    DateKey("parms_changed_date", &KorvatelProject::parms_changed_date),
    DateKey("preplot_last_run_date", &KorvatelProject::preplot_last_run_date),
};

const Key<GeodeticParms> GeodeticKeys[] = {
    IntKey("selected_crs_code", &GeodeticParms::selected_crs_code),
    IntKey("selected_crs_code_2", &GeodeticParms::selected_crs_code_2),
    IntKey("selected_op_code", &GeodeticParms::selected_op_code),
    BoolKey("apply_wgs84_trans", &GeodeticParms::apply_wgs84_trans),
    IntKey("selected_op_wgs84_input_code", &GeodeticParms::selected_op_wgs84_input_code),
    IntKey("selected_op_wgs84_output_code", &GeodeticParms::selected_op_wgs84_output_code),
    BoolKey("second_crs_active", &GeodeticParms::second_crs_active),
    TextKey("crs_id_1", &GeodeticParms::crs_id_1),
    TextKey("crs_id_2", &GeodeticParms::crs_id_2),
    BoolKey("selected_op_link_swapped", &GeodeticParms::selected_op_link_swapped),
};

// origin_E and origin_N reach up to MaxCoordinate and so count as positions, while bin_wid and
// bin_len are lengths that ScaleLengths changes. The increments, the bin sizes, i_max and j_max
// use PositiveWithin, which lets 0 and negative values pass: a bin_wid of 0.3 is refused, 0.5 and
// 0 are not. orientation and auto_grid_orientation matter to the segmented survey alone.
const Key<BinGridParms> BinGridKeys[] = {
    IntKey("method", &BinGridParms::method).OneOf(BinGridMethodChoices).For(BinGridSurveys),
    FloatKey("i_0", &BinGridParms::i_0).Within(-MaxNumber, MaxNumber).For(BinGridSurveys),
    FloatKey("j_0", &BinGridParms::j_0).Within(-MaxNumber, MaxNumber).For(BinGridSurveys),
    FloatKey("i_inc", &BinGridParms::i_inc).PositiveWithin(BinGridParms::MinIncrement, BinGridParms::MaxIncrement).For(BinGridSurveys),
    FloatKey("j_inc", &BinGridParms::j_inc).PositiveWithin(BinGridParms::MinIncrement, BinGridParms::MaxIncrement).For(BinGridSurveys),
    FloatKey("origin_E", &BinGridParms::origin_E).Within(-MaxCoordinate, MaxCoordinate, Metres).For(BinGridSurveys),
    FloatKey("origin_N", &BinGridParms::origin_N).Within(-MaxCoordinate, MaxCoordinate, Metres).For(BinGridSurveys),
    FloatKey("origin_lat", &BinGridParms::origin_lat, AngleDecimals).Within(-HalfPi, HalfPi, Radians).For(BinGridSurveys),
    FloatKey("origin_lon", &BinGridParms::origin_lon, AngleDecimals).Within(-TwoPi, TwoPi, Radians).For(BinGridSurveys),
    FloatKey("bin_wid", &BinGridParms::bin_wid).PositiveWithin(0.5, 10000.0, Metres).For(BinGridSurveys),
    FloatKey("bin_len", &BinGridParms::bin_len).PositiveWithin(0.5, 10000.0, Metres).For(BinGridSurveys),
    FloatKey("orientation", &BinGridParms::orientation, AngleDecimals).Within(-TwoPi, TwoPi, Radians).For(SegmentedOnly),
    IntKey("definition_source", &BinGridParms::definition_source).OneOf(DefinitionSourceChoices).For(BinGridSurveys),
    IntKey("bin_wid_calc_mode", &BinGridParms::bin_wid_calc_mode).OneOf(BinWidCalcModeChoices).For(BinGridSurveys),
    IntKey("target_alignment", &BinGridParms::target_alignment).OneOf(TargetAlignmentChoices).For(BinGridSurveys),
    IntKey("origin_coords_type", &BinGridParms::origin_coords_type).OneOf(CoordSystemTypeChoices).For(BinGridSurveys),
    IntKey("origin_location", &BinGridParms::origin_location).OneOf(OriginLocationChoices).For(BinGridSurveys),
    IntKey("extent_mode", &BinGridParms::extent_mode).OneOf(ExtentModeChoices).For(BinGridSurveys),
    IntKey("i_offset", &BinGridParms::i_offset).For(BinGridSurveys),
    IntKey("j_offset", &BinGridParms::j_offset).For(BinGridSurveys),
    FloatKey("i_max", &BinGridParms::i_max).PositiveWithin(0.001, 10000000.0).For(BinGridSurveys),
    FloatKey("j_max", &BinGridParms::j_max).PositiveWithin(0.001, 10000000.0).For(BinGridSurveys),
    BoolKey("iaxis_inline", &BinGridParms::iaxis_inline).For(BinGridSurveys),
    BoolKey("auto_grid_orientation", &BinGridParms::auto_grid_orientation).For(SegmentedOnly),
    IntKey("polygon_alignment", &BinGridParms::polygon_alignment).OneOf(PolygonAlignmentChoices).For(BinGridSurveys),
};

// An rx_interval of 0 passes beside the range from 0.5 to 10000, while 0.2 and -1 do not. The two
// counts take their upper bounds from VesselParms, so a change of those constants reaches the
// check by itself. No key here is tied to a survey type.
const Key<VesselParms> VesselKeys[] = {
    IntKey("id", &VesselParms::id),
    FloatKey("streamer_sep", &VesselParms::streamer_sep).PositiveWithin(0.5, 10000.0, Metres),
    FloatKey("rx_interval", &VesselParms::rx_interval).ZeroOrWithin(0.5, 10000.0, Metres),
    IntKey("dflt_num_streamers", &VesselParms::dflt_num_streamers).Within(0, VesselParms::MaxDefinitions),
    IntKey("dflt_streamer_start_id", &VesselParms::dflt_streamer_start_id),
    IntKey("dflt_num_rx_per_streamer", &VesselParms::dflt_num_rx_per_streamer).Within(0, VesselParms::MaxReceiversPerStreamer),
    FloatKey("dflt_streamer_Y_offset", &VesselParms::dflt_streamer_Y_offset).Within(-MaxVesselOffset, MaxVesselOffset, Metres),
};

// Describes one source. The same key texts serve each source of the vessel, so a message needs
// something besides the key to tell which source it means. X and Y may have either sign and are
// scaled as lengths.
const Key<SourceDefinition> SourceDefinitionKeys[] = {
    IntKey("SourceDefinition_id", &SourceDefinition::id),
    FloatKey("SourceDefinition_X", &SourceDefinition::X, OffsetDecimals).Within(-MaxVesselOffset, MaxVesselOffset, Metres),
    FloatKey("SourceDefinition_Y", &SourceDefinition::Y, OffsetDecimals).Within(-MaxVesselOffset, MaxVesselOffset, Metres),
};

// The receiver count has the same upper bound as dflt_num_rx_per_streamer in VesselKeys, so a
// default that passes there also passes for a single streamer.
const Key<StreamerDefinition> StreamerDefinitionKeys[] = {
    IntKey("StreamerDefinition_id", &StreamerDefinition::id),
    IntKey("StreamerDefinition_num_rx", &StreamerDefinition::num_rx).Within(0, VesselParms::MaxReceiversPerStreamer),
    FloatKey("StreamerDefinition_X", &StreamerDefinition::X, OffsetDecimals).Within(-MaxVesselOffset, MaxVesselOffset, Metres),
    FloatKey("StreamerDefinition_Y", &StreamerDefinition::Y, OffsetDecimals).Within(-MaxVesselOffset, MaxVesselOffset, Metres),
};

// line_direction and spiral_azimuth are in degrees, unlike orientation in BinGridKeys, which is in
// radians. The spiral_E0, spiral_N0 and spiral_E1, spiral_N1 pairs take any grid coordinate and
// are not scaled; the radii, the spacings, sail_line_separation and min_segment_gap are. Where
// PositiveWithin starts at 0, as for spiral_min_radius, the check comes down to a finite value of
// at most MaxDistance, since negative values pass as well.
const Key<GeometryParms> GeometryKeys[] = {
    FloatKey("line_direction", &GeometryParms::line_direction, AngleDecimals).Within(-360.0, 360.0, Degrees),
    IntKey("sail_line_separation_mode", &GeometryParms::sail_line_separation_mode).OneOf(SeparationModeChoices).For(BinGridSurveys),
    FloatKey("sail_line_separation", &GeometryParms::sail_line_separation).PositiveWithin(1.0, MaxDistance, Metres).For(BinGridSurveys),
    FloatKey("spiral_E0", &GeometryParms::spiral_E0).Within(-MaxCoordinate, MaxCoordinate, Metres).For(CurvedSurveys),
    FloatKey("spiral_N0", &GeometryParms::spiral_N0).Within(-MaxCoordinate, MaxCoordinate, Metres).For(CurvedSurveys),
    FloatKey("spiral_max_radius", &GeometryParms::spiral_max_radius).PositiveWithin(1.0, MaxDistance, Metres).For(CurvedSurveys),
    FloatKey("spiral_min_radius", &GeometryParms::spiral_min_radius).PositiveWithin(0.0, MaxDistance, Metres).For(SpiralOnly),
    FloatKey("spiral_azimuth", &GeometryParms::spiral_azimuth).Within(-360.0, 360.0, Degrees).For(SpiralOrCircle),
    BoolKey("spiral_dir", &GeometryParms::spiral_dir).For(CurvedSurveys),
    FloatKey("spiral_spacing", &GeometryParms::spiral_spacing).PositiveWithin(1.0, MaxDistance, Metres).For(SpiralOnly),
    FloatKey("spiral_E1", &GeometryParms::spiral_E1).Within(-MaxCoordinate, MaxCoordinate, Metres).For(CoilOnly),
    FloatKey("spiral_N1", &GeometryParms::spiral_N1).Within(-MaxCoordinate, MaxCoordinate, Metres).For(CoilOnly),
    FloatKey("spiral_coil_spacing", &GeometryParms::spiral_coil_spacing).PositiveWithin(1.0, MaxDistance, Metres).For(CoilOnly),
    IntKey("max_sps_per_line", &GeometryParms::max_sps_per_line).Within(0, 10000000),
    IntListKey("segment_direction_nodes", &GeometryParms::segment_direction_nodes).For(SegmentedOnly),
    IntKey("segment_border_calculation_type", &GeometryParms::segment_border_calculation_type).OneOf(SegmentBorderChoices).For(SegmentedOnly),
    FloatKey("min_segment_gap", &GeometryParms::min_segment_gap).PositiveWithin(0.0, MaxDistance, Metres).For(SegmentedOnly),
};

// offset_radius uses Within, so -1 is refused, whereas max_rcvr_dist uses PositiveWithin and lets
// -1 pass. angular_interpolation takes 0 or a step from 0.1 to 180 degrees, so 0.05 is refused.
const Key<OBNParms> OBNKeys[] = {
    FloatKey("offset_radius", &OBNParms::offset_radius).Within(0.0, MaxDistance, Metres).For(OBNOnly),
    FloatKey("max_rcvr_dist", &OBNParms::max_rcvr_dist).PositiveWithin(1.0, MaxDistance, Metres).For(OBNOnly),
    IntKey("source_polygon", &OBNParms::source_polygon).OneOf(SourcePolygonChoices).For(OBNOnly),
    PathKey("poly_file", &OBNParms::poly_file).For(OBNOnly),
    FloatKey("angular_interpolation", &OBNParms::angular_interpolation).ZeroOrWithin(0.1, 180.0, Degrees).For(OBNOnly),
};

// interval and dither_range are in metres and are scaled with the project. first_num and inc are
// numbers without a unit, and output_interval, run_in and run_out are whole numbers, so
// ScaleLengths leaves all five as they are.
const Key<ShotPointParms> ShotPointKeys[] = {
    IntKey("distance_mode", &ShotPointParms::distance_mode).OneOf(DistanceModeChoices),
    FloatKey("first_num", &ShotPointParms::first_num).Within(-MaxNumber, MaxNumber),
    FloatKey("inc", &ShotPointParms::inc),
    IntKey("ndp", &ShotPointParms::ndp).Within(0, 6),
    FloatKey("interval", &ShotPointParms::interval).PositiveWithin(1.0, 10000.0, Metres),
    IntKey("output_interval", &ShotPointParms::output_interval).Within(0, 10000),
    IntKey("record_type", &ShotPointParms::record_type).OneOf(RecordTypeChoices),
    IntKey("shooting_point", &ShotPointParms::shooting_point).OneOf(ShootingPointChoices),
    CodeKey("instrument_code_src", &ShotPointParms::instrument_code_src),
    CodeKey("instrument_code_rcvr", &ShotPointParms::instrument_code_rcvr),
    BoolKey("align_sps", &ShotPointParms::align_sps),
    IntKey("run_in", &ShotPointParms::run_in).Within(0, 100000),
    IntKey("run_out", &ShotPointParms::run_out).Within(0, 100000),
    BoolKey("dithering", &ShotPointParms::dithering),
    FloatKey("dither_range", &ShotPointParms::dither_range).PositiveWithin(0.0, 10000.0, Metres),
};

// range may have either sign, so -50 is as valid as 50, and it is scaled as a length. bearing is
// in degrees and is not.
const Key<SurveyOffsetParms> SurveyOffsetKeys[] = {
    BoolKey("apply_to_survey_polygon", &SurveyOffsetParms::apply_to_survey_polygon).For(BinGridSurveys),
    BoolKey("apply_to_exclusion_polygon", &SurveyOffsetParms::apply_to_exclusion_polygon).For(BinGridSurveys),
    FloatKey("range", &SurveyOffsetParms::range).Within(-MaxDistance, MaxDistance, Metres).For(BinGridSurveys),
    FloatKey("bearing", &SurveyOffsetParms::bearing).Within(-360.0, 360.0, Degrees).For(BinGridSurveys),
};

// The first number and the increment are Float keys, so fractions are possible, and their range
// runs through 0, so the increment may be negative or 0 as far as this check goes.
const Key<LineNameParms> LineNameKeys[] = {
    TextKey("name", &LineNameParms::name),
    IntKey("pos", &LineNameParms::pos).OneOf(LineNamePositionChoices),
    IntKey("numbering_mode", &LineNameParms::numbering_mode).OneOf(NumberingModeChoices),
    FloatKey("first_sail_line_number", &LineNameParms::first_sail_line_number).Within(-MaxNumber, MaxNumber),
    FloatKey("sail_line_number_increment", &LineNameParms::sail_line_number_increment).Within(-MaxNumber, MaxNumber),
    IntKey("cmp_for_line_numbering", &LineNameParms::cmp_for_line_numbering).OneOf(CMPForNumberingChoices),
    BoolKey("include_dir_in_linename", &LineNameParms::include_dir_in_linename),
};

const Key<InfoHeader> PxHeaderKeys[] = {
    TextKey("project_id", &InfoHeader::project_id),
    TextKey("survey_area", &InfoHeader::survey_area),
    TextKey("survey_details", &InfoHeader::survey_details),
    TextKey("survey_layout_description", &InfoHeader::survey_layout_description),
    IntKey("country_code_numeric", &InfoHeader::country_code_numeric),
    TextKey("country_code_text", &InfoHeader::country_code_text),
    DateKey("start_date", &InfoHeader::start_date),
    DateKey("issue_date", &InfoHeader::issue_date),
    TextKey("tape_version", &InfoHeader::tape_version),
    TextKey("client", &InfoHeader::client),
    TextKey("geophysical_contractor", &InfoHeader::geophysical_contractor),
    TextKey("positioning_contractor", &InfoHeader::positioning_contractor),
    TextKey("position_processing_contractor", &InfoHeader::position_processing_contractor),
    IntKey("rx_groups_per_shot", &InfoHeader::rx_groups_per_shot),
    TextKey("vertical_datum", &InfoHeader::vertical_datum),
    TextKey("field_computer", &InfoHeader::field_computer),
    TextKey("coordinate_position", &InfoHeader::coordinate_position),
    TextKey("offset_from_coordinate_position", &InfoHeader::offset_from_coordinate_position),
    TextKey("clock_time", &InfoHeader::clock_time),
};

const Key<App::TextPair> GeneralInfoKeys[] = {
    TextKey("Info_title", &App::TextPair::title),
    TextKey("Info_text", &App::TextPair::text),
};

const Key<GraphicsFileInfo> GraphicsFileKeys[] = {
    PathKey("GraphicsFile_path", &GraphicsFileInfo::path),
    IntKey("GraphicsFile_colour", &GraphicsFileInfo::colour),
    BoolKey("GraphicsFile_plot", &GraphicsFileInfo::plot),
    BoolKey("GraphicsFile_report_plot", &GraphicsFileInfo::report_plot),
};

// The text in quotes is what identifies a value in the project file; the member name beside it
// matters to the program alone. A member can be renamed freely, but a changed text no longer
// matches projects already saved.
const Key<OutputParms> OutputKeys[] = {
    TextKey("root_file_name", &OutputParms::root_file_name),
    IntKey("file_type", &OutputParms::file_type).OneOf(FileTypeChoices),
    IntKey("sps_format_revision", &OutputParms::sps_format_revision).OneOf(SPSRevisionChoices),
    BoolKey("dmm", &OutputParms::dmm),
    BoolKey("crs_id_in_file_name", &OutputParms::crs_id_in_file_name),
    BoolKey("output_sail_lines_p190", &OutputParms::output_sail_lines_p190),
    BoolKey("output_sail_lines_p111", &OutputParms::output_sail_lines_p111),
    BoolKey("output_sail_lines_sps", &OutputParms::output_sail_lines_sps),
    TextKey("sail_line_file_name_suffix", &OutputParms::sail_line_file_name_suffix),
    BoolKey("output_cmp_lines_p190", &OutputParms::output_cmp_lines_p190),
    BoolKey("output_cmp_lines_p111", &OutputParms::output_cmp_lines_p111),
    BoolKey("output_cmp_lines_sps", &OutputParms::output_cmp_lines_sps),
    TextKey("cmp_line_file_name_suffix", &OutputParms::cmp_line_file_name_suffix),
    BoolKey("output_line_length_p190", &OutputParms::output_line_length_p190),
    BoolKey("output_feather_p190", &OutputParms::output_feather_p190),
    BoolKey("output_bin_definition_p698", &OutputParms::output_bin_definition_p698),
    BoolKey("output_bin_definition_p611", &OutputParms::output_bin_definition_p611),
    BoolKey("output_report_pdf", &OutputParms::output_report_pdf),
    BoolKey("output_report_txt", &OutputParms::output_report_txt),
    PathKey("logo_file_path_1", &OutputParms::logo_file_path_1),
    PathKey("logo_file_path_2", &OutputParms::logo_file_path_2),
    TextKey("report_header", &OutputParms::report_header),
    BoolKey("output_shapefile_polylineM", &OutputParms::output_shapefile_polylineM),
    BoolKey("legs_as_separate_lines_in_polylineM", &OutputParms::legs_as_separate_lines_in_polylineM),
    BoolKey("output_shapefile_polylineM_cmp", &OutputParms::output_shapefile_polylineM_cmp),
    BoolKey("legs_as_separate_lines_in_polylineM_cmp", &OutputParms::legs_as_separate_lines_in_polylineM_cmp),
    BoolKey("output_shapefile_pointM", &OutputParms::output_shapefile_pointM),
    BoolKey("output_shapefile_pointM_cmp", &OutputParms::output_shapefile_pointM_cmp),
    BoolKey("output_shapefile_polygon", &OutputParms::output_shapefile_polygon),
    IntKey("shapefile_output_sp_interval", &OutputParms::shapefile_output_sp_interval).Within(0, 1000000),
    IntKey("shapefile_output_label_interval", &OutputParms::shapefile_output_label_interval).Within(0, 1000000),
    BoolKey("output_dxf", &OutputParms::output_dxf),
    BoolKey("output_map_pdf", &OutputParms::output_map_pdf),
    BoolKey("output_kml", &OutputParms::output_kml),
    IntKey("kml_point_interval", &OutputParms::kml_point_interval).Within(0, 1000000),
    BoolKey("kml_zip", &OutputParms::kml_zip),
    BoolKey("output_seisintel", &OutputParms::output_seisintel),
};

// The margins and grid_spacing are in metres and follow ScaleLengths, while sp_interval is bounded
// by MaxNumber, has no unit and stays. A margin may not be negative. grid_spacing takes 0 or 1 to
// 1000000, so 0.5 is refused.
const Key<MapParms> MapKeys[] = {
    IntKey("paper_size", &MapParms::paper_size).OneOf(PaperSizeChoices),
    FloatKey("grid_spacing", &MapParms::grid_spacing).ZeroOrWithin(1.0, 1000000.0, Metres),
    IntKey("info_pos", &MapParms::info_pos).OneOf(InfoPositionChoices),
    FloatKey("l_margin", &MapParms::l_margin).Within(0.0, MaxDistance, Metres),
    FloatKey("r_margin", &MapParms::r_margin).Within(0.0, MaxDistance, Metres),
    FloatKey("t_margin", &MapParms::t_margin).Within(0.0, MaxDistance, Metres),
    FloatKey("b_margin", &MapParms::b_margin).Within(0.0, MaxDistance, Metres),
    BoolKey("sp", &MapParms::sp),
    FloatKey("sp_interval", &MapParms::sp_interval).Within(0.0, MaxNumber),
    BoolKey("sp_modulus_interval", &MapParms::sp_modulus_interval),
    BoolKey("tick", &MapParms::tick),
    IntKey("tick_interval", &MapParms::tick_interval).Within(0, 1000000),
    IntKey("size", &MapParms::size).Within(0, 1000),
    IntKey("coastline_resolution", &MapParms::coastline_resolution).OneOf(ResolutionChoices),
    IntKey("coastline_limits_mode", &MapParms::coastline_limits_mode).OneOf(CoastlineLimitsModeChoices),
};

// The record is the extent inside MapParms, used here for degrees: latitudes go to Nmax and Nmin,
// longitudes to Emax and Emin. Each value is checked by itself, so the table says nothing about
// the order of a minimum and its maximum.
const Key<extent_struct> CoastlineLimitKeys[] = {
    FloatKey("coastline_limit_max_lat", &extent_struct::Nmax).Within(-90.0, 90.0, Degrees),
    FloatKey("coastline_limit_min_lat", &extent_struct::Nmin).Within(-90.0, 90.0, Degrees),
    FloatKey("coastline_limit_max_lon", &extent_struct::Emax).Within(-360.0, 360.0, Degrees),
    FloatKey("coastline_limit_min_lon", &extent_struct::Emin).Within(-360.0, 360.0, Degrees),
};

// Separate from MapKeys although the record is the same. The member is an int, and its kind
// WholeFloat differs from Float, so IsLength would pass over it whatever its unit.
const Key<MapParms> CoastlineBorderKeys[] = {
    WholeFloatKey("coastlines_auto_limit_border_deg", &MapParms::coastlines_auto_limit_border_deg)
        .Within(0.0, MaxCoastlineBorder, Degrees),
};

// Plain flags without ranges or survey types. A new layer needs a member in PlotLayerFlags and a
// line here before code that works from the table can see it.
const Key<PlotLayerFlags> PlotLayerKeys[] = {
    BoolKey("lines", &PlotLayerFlags::lines),
    BoolKey("lines_sail", &PlotLayerFlags::lines_sail),
    BoolKey("lines_sail_for", &PlotLayerFlags::lines_sail_for),
    BoolKey("lines_sail_rev", &PlotLayerFlags::lines_sail_rev),
    BoolKey("lines_cmp", &PlotLayerFlags::lines_cmp),
    BoolKey("lines_cmp_for", &PlotLayerFlags::lines_cmp_for),
    BoolKey("lines_cmp_rev", &PlotLayerFlags::lines_cmp_rev),
    BoolKey("lines_labels", &PlotLayerFlags::lines_labels),
    BoolKey("bin_grid", &PlotLayerFlags::bin_grid),
    BoolKey("bin_grid_outline", &PlotLayerFlags::bin_grid_outline),
    BoolKey("bin_grid_lines", &PlotLayerFlags::bin_grid_lines),
    BoolKey("bin_grid_labels", &PlotLayerFlags::bin_grid_labels),
    BoolKey("polygon", &PlotLayerFlags::polygon),
    BoolKey("polygon_node", &PlotLayerFlags::polygon_node),
    BoolKey("polygon_node_adjusted", &PlotLayerFlags::polygon_node_adjusted),
    BoolKey("polygon_excl", &PlotLayerFlags::polygon_excl),
    BoolKey("polygon_excl_adjusted", &PlotLayerFlags::polygon_excl_adjusted),
    BoolKey("polygon_ff_node", &PlotLayerFlags::polygon_ff_node),
    BoolKey("polygon_ff_excl", &PlotLayerFlags::polygon_ff_excl),
    BoolKey("polygon_src", &PlotLayerFlags::polygon_src),
    BoolKey("polygon_rx", &PlotLayerFlags::polygon_rx),
    BoolKey("obn_nodes", &PlotLayerFlags::obn_nodes),
    BoolKey("import", &PlotLayerFlags::import),
    BoolKey("coastlines", &PlotLayerFlags::coastlines),
    BoolKey("lines_expanded", &PlotLayerFlags::lines_expanded),
    BoolKey("bin_grid_expanded", &PlotLayerFlags::bin_grid_expanded),
    BoolKey("polygon_expanded", &PlotLayerFlags::polygon_expanded),
    BoolKey("import_expanded", &PlotLayerFlags::import_expanded),
};

}  // namespace

// Words what a limit accepts, as the tail of the messages in LimitsFault. Choices are listed with
// their texts, so extent_mode gives "0 (Auto), 1 (Manual)". The other kinds give their two bounds,
// without the unit.
std::string LimitsRange(const Limits& limits)
{
    if (limits.kind == LimitKind::OneOf) {
        std::string text;
        for (const int value : limits.choices.values) {
            if (!text.empty())
                text += ", ";
            text += std::to_string(value) + " (" + limits.choices.text(value) + ")";
        }
        return text;
    }
    return BoundText(limits.low, false) + " to " + BoundText(limits.high, true);
}

// Prints a bound so that the number shown still lies within the limit; upper says which side is
// outward. The short form is kept if it has not moved outward, otherwise the round trip form
// replaces it. Were an upper bound of 1.5707963267948966 shortened to 1.5708, the message would
// offer a value that LimitsFault refuses, while 1.5707 would do.
std::string BoundText(double bound, bool upper)
{
    const std::string text = Utils::FloatToStr(bound);
    double printed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), printed);
    // from_chars has to succeed and use up the whole text, as a number read in part would prove
    // nothing. For a lower bound the test is turned round: -1.5708 in place of -1.5707963267948966
    // lies below the bound and fails.
    if (error == std::errc() && end == text.data() + text.size() && (upper ? printed <= bound : printed >= bound))
        return text;
    return Utils::FloatToStrRoundTrip(bound);
}

// Tells whether a key with this set of survey types matters to the given survey. The range test
// comes first, so SurveyTypeBit is asked for 0 to 6 alone. With BinGridSurveys the type 2 (OBN)
// gives true and 1 (2D) gives false.
bool UsedBy(SurveyTypeSet set, int surveyType)
{
    // A survey type the project cannot have (refused by its own check) leaves every key to be checked.
    if (surveyType < SurveyType::ThreeD || surveyType > SurveyType::Coil)
        return true;
    return (set & SurveyTypeBit(surveyType)) != 0;
}

// Lists the types in the order of their numbers, however the set was put together: BinGridSurveys
// gives "3D, OBN, 3D Segmented". A set without a known type gives an empty text.
std::string SurveyTypesText(SurveyTypeSet set)
{
    // The mask drops bits outside the known types, so a set with extra bits still counts as
    // complete.
    if ((set & EverySurveyType) == EverySurveyType)
        return "every survey type";
    std::string text;
    for (int type = SurveyType::ThreeD; type <= SurveyType::Coil; ++type) {
        if ((set & SurveyTypeBit(type)) == 0)
            continue;
        // The test is on the text and not on the type, because the first type in the set need not
        // be number 0: CoilOnly gives "Coil" without a leading comma.
        if (!text.empty())
            text += ", ";
        text += GetSurveyTypeText(type);
    }
    return text;
}

// Checks one value against the limits of its key and returns the complaint, or an empty string
// when the value is accepted. suffix follows the key directly, ahead of the space and the value.
// Whole numbers can go through the same check, since a double holds each int exactly. A bin_wid of
// 0.3 runs through PositiveWithin to the last line, which says that it is outside the range from
// 0.5 to 10000.
std::string LimitsFault(const char* key, const std::string& suffix, double value, const Limits& limits)
{
    // Both ends belong to the range. NaN and the infinities are not within, whatever the bounds
    // are.
    const bool within = std::isfinite(value) && value >= limits.low && value <= limits.high;
    switch (limits.kind) {
    // A key without limits accepts whatever it holds, and that includes NaN and infinity.
    case LimitKind::None: return {};
    case LimitKind::Within:
        if (within)
            return {};
        break;
    case LimitKind::ZeroOrWithin:
        // The separate 0 matters where the low bound lies above it, as for rx_interval with 0.5.
        // The message then names 0 as well, so that the range does not look like the whole answer.
        if (within || value == 0.0)
            return {};
        return std::string(key) + suffix + " " + Utils::FloatToStrExact(value) + " is neither 0 nor within " +
               LimitsRange(limits);
    case LimitKind::PositiveWithin:
        // Zero and negative values are let through, and just the positive ones are held to the
        // range. isfinite is needed again here because minus infinity would otherwise pass as a
        // negative number.
        if (within || (std::isfinite(value) && value <= 0.0))
            return {};
        break;
    case LimitKind::OneOf:
        // The whole-number choices are compared with the double itself and not with a rounded
        // copy, so 1.5 matches none of them and is refused, as is NaN. low and high play no part.
        if (std::ranges::find(limits.choices.values, value) != limits.choices.values.end())
            return {};
        return std::string(key) + suffix + " " + Utils::FloatToStrExact(value) + " is not one of its choices: " +
               LimitsRange(limits);
    }
    // Within and PositiveWithin arrive here by break when the value is refused; the other kinds
    // have returned by now.
    return std::string(key) + suffix + " " + Utils::FloatToStrExact(value) + " is outside " + LimitsRange(limits);
}

// Gives callers the 0 and 1 choices with their off and on texts, since the Bool keys in the tables
// carry no choices of their own.
const Choices& OnOffChoices() { return OnOff; }

// Each accessor converts a whole array to Keys, so a caller can loop over it without knowing its
// length, and a key added to an array needs no change here.
Keys<KorvatelProject> Version() { return VersionKeys; }
Keys<KorvatelProject> Multiuser() { return MultiuserKeys; }
Keys<KorvatelProject> ProjectGeneral() { return ProjectGeneralKeys; }
Keys<KorvatelProject> VersionStamp() { return VersionStampKeys; }
Keys<GeneralParms> General() { return GeneralKeys; }
Keys<KorvatelProject> VersionDates() { return VersionDateKeys; }
Keys<GeodeticParms> Geodetic() { return GeodeticKeys; }
Keys<BinGridParms> BinGrid() { return BinGridKeys; }
Keys<VesselParms> Vessel() { return VesselKeys; }
// The table is for one source, not for the list of them. A caller goes through the sources and
// applies it to each, as ScaleLengths does; the same holds for the streamers.
Keys<SourceDefinition> SourceDefinitions() { return SourceDefinitionKeys; }
Keys<StreamerDefinition> StreamerDefinitions() { return StreamerDefinitionKeys; }
Keys<GeometryParms> Geometry() { return GeometryKeys; }
Keys<OBNParms> OBN() { return OBNKeys; }
Keys<ShotPointParms> ShotPoints() { return ShotPointKeys; }
Keys<SurveyOffsetParms> SurveyOffset() { return SurveyOffsetKeys; }
Keys<LineNameParms> LineName() { return LineNameKeys; }
Keys<InfoHeader> PxHeader() { return PxHeaderKeys; }
Keys<App::TextPair> GeneralInfo() { return GeneralInfoKeys; }
Keys<GraphicsFileInfo> GraphicsFiles() { return GraphicsFileKeys; }
Keys<OutputParms> Output() { return OutputKeys; }
// The map settings are split over this table, CoastlineLimits() and CoastlineBorder(). The first
// and last describe MapParms and the middle one the extent inside it, so code that handles the
// whole map needs all three.
Keys<MapParms> Map() { return MapKeys; }
Keys<extent_struct> CoastlineLimits() { return CoastlineLimitKeys; }
Keys<MapParms> CoastlineBorder() { return CoastlineBorderKeys; }
Keys<PlotLayerFlags> PlotLayers() { return PlotLayerKeys; }

namespace {

// A key in metres is a position when it takes any grid coordinate (origin_E,
// spiral_N1): the run converts those; every other one is a length.
template <class Record>
bool IsLength(const Key<Record>& key)
{
    // The unit is compared as text and not by address. holds_alternative makes sure that std::get
    // in ScaleLengthsOf finds a double member and does not throw. bin_wid passes all the tests,
    // origin_E fails on its upper bound and orientation on its unit.
    return key.kind == KeyKind::Float && std::string(key.limits.unit) == Metres &&
           key.limits.high != MaxCoordinate && std::holds_alternative<double Record::*>(key.field);
}

// Multiplies the lengths of one record in place. Record is deduced from both the record and the
// table, so the two have to agree on the type. The survey types of a key are not looked at, so a
// length that the current survey does not use is converted too and fits if the survey type changes
// later. The limits are not checked against the new values.
template <class Record>
void ScaleLengthsOf(Record& record, Keys<Record> keys, double factor, std::vector<std::string>* scaled)
{
    for (const Key<Record>& key : keys) {
        if (!IsLength(key))
            continue;
        record.*std::get<double Record::*>(key.field) *= factor;
        // scaled may be null when the caller does not want the names. The search keeps a key from
        // being listed twice when several records share one table. A key is listed even if its
        // value was 0 and did not change.
        if (scaled && std::find(scaled->begin(), scaled->end(), key.key) == scaled->end())
            scaled->push_back(key.key);
    }
}

}  // namespace

// Converts the lengths of a project with one factor: with 0.3048 a bin_wid of 100 becomes 30.48.
// Names of the keys concerned are added to scaled, which is not emptied first. The values change
// in place and nothing marks the project as converted, so a second call multiplies them again.
void ScaleLengths(KorvatelProject& project, double factor, std::vector<std::string>* scaled)
{
    ScaleLengthsOf(project.bin_grid, BinGrid(), factor, scaled);
    ScaleLengthsOf(project.vessel, Vessel(), factor, scaled);
    // The vessel's own table does not reach into its lists, so each source, and below each
    // streamer, is handed over separately. With three sources SourceDefinition_X is multiplied
    // once in each of them and named once in scaled.
    for (SourceDefinition& source : project.vessel.sources)
        ScaleLengthsOf(source, SourceDefinitions(), factor, scaled);
    for (StreamerDefinition& streamer : project.vessel.streamers)
        ScaleLengthsOf(streamer, StreamerDefinitions(), factor, scaled);
    ScaleLengthsOf(project.geometry, Geometry(), factor, scaled);
    ScaleLengthsOf(project.obn, OBN(), factor, scaled);
    ScaleLengthsOf(project.shot_points, ShotPoints(), factor, scaled);
    ScaleLengthsOf(project.survey_offset, SurveyOffset(), factor, scaled);
    // The tables for the line name, the header, the output, the coastline extent and the coastline
    // border hold no key in metres, so these calls change nothing now. A length added to one of
    // them is converted without further work here.
    ScaleLengthsOf(project.line_name, LineName(), factor, scaled);
    // The cast gives the record the exact type of its table. Without it Record would be deduced as
    // one type from project.info and as InfoHeader from the table, and the call would not compile.
    ScaleLengthsOf(static_cast<InfoHeader&>(project.info), PxHeader(), factor, scaled);
    ScaleLengthsOf(project.output, Output(), factor, scaled);
    ScaleLengthsOf(project.map, Map(), factor, scaled);
    ScaleLengthsOf(project.map.coastline_limits, CoastlineLimits(), factor, scaled);
    ScaleLengthsOf(project.map, CoastlineBorder(), factor, scaled);
}

}  // namespace Domain::ProjectKeys
