#pragma once
// One point record of a UKOOA P1/90 or SPS file: the union of the fields both
// formats print. A writer starts from the defaults, sets what its format uses
// and hands the record to UkooaFileBuilder::WritePointRecord for one call.

#include <array>
#include <string>

namespace Domain {

struct UkooaRecordTime {
    int year = 0;
    int day_of_year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;        // whole seconds
    double seconds = 0.0;  // seconds with their fraction
};

// The 27 further columns of an extended SPS record.
struct UkooaRecordExtension {
    static constexpr int NoValue = -999999999;

    char qualifier = ' ';
    int value1 = 0;  // printed 5 wide
    int value2 = 0;  // 3 digits
    int value3 = 0;  // 2 digits
    std::array<int, 5> status{};  // 0, 1 and 2 print as digits, anything else as a blank
    int value4 = 0;  // 5 wide, blanks for NoValue
};

struct UkooaDataRecord {
    char record_id = ' ';
    std::string line_name;
    std::string spare = "   ";
    char vessel_id = ' ';
    char source_id = ' ';
    char other_id = ' ';
    double point_number = 0.0;
    double latitude = 0.0;   // radians
    double longitude = 0.0;  // radians
    double easting = 0.0;
    double northing = 0.0;
    double water_depth = 0.0;
    double point_depth = 0.0;
    double surface_elevation = 0.0;
    UkooaRecordTime time;
    bool has_line_length = false;
    double line_length = 0.0;
    bool has_feather = false;
    double feather = 0.0;
    int point_index = 1;
    std::array<char, 2> point_code{' ', ' '};
    int seismic_datum = 0;
    bool c_record = false;
    UkooaRecordExtension extension;
};

}  // namespace Domain
