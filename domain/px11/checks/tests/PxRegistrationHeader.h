#pragma once
// A P1/11 file header that the reference registration passes without a message, for
// the registration tests and the registration benchmark.

#include <string>
#include <vector>

namespace RegistrationTests {

// A P1/11 header that gives no message: metre, degree and second; a TRS; CRS 1
// projected 2D (metres) and CRS 2 geographic 2D (degrees); a production system, a
// receiver type, a vessel and a streamer; position, receiver, relation and survey
// perimeter definitions of type 1 (receivers: at most 4 per line).
inline std::vector<std::string> P1Header()
{
    return {
        "OGP,P1/11 test,1,1.1,1,2024:01:31,12:00:00,test.p111,Vorn Limited",
        "HC,1,1,0,Unit of Measure,1,metre,length,2,0,,,,,metre,9001,EPSG Dataset,9.0,9001",
        "HC,1,1,0,Unit of Measure,2,degree,plane angle,2,0,,,,,degree,9102,EPSG Dataset,9.0,9102",
        "HC,1,1,0,Unit of Measure,3,second,time,2,0,,,,,second,1040,EPSG Dataset,9.0,1040",
        "HC,1,2,0,Time Reference System,1,1,0,UTC,0,,3",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,1,23031,ED50 / UTM zone 31N,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
        "HC,1,6,0,Coordinate System,1,4400,Cartesian 2D CS,2,Cartesian,2",
        "HC,1,6,1,Coordinate System Axis 1,1,1,1,Easting,east,E,1,metre",
        "HC,1,6,1,Coordinate System Axis 2,1,2,2,Northing,north,N,1,metre",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,2,4230,ED50,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,4230,2,geographic 2D,ED50",
        "HC,1,6,0,Coordinate System,2,6422,Ellipsoidal 2D CS,3,Ellipsoidal,2",
        "HC,1,6,1,Coordinate System Axis 1,2,1,106,Latitude,north,Lat,2,degree",
        "HC,1,6,1,Coordinate System Axis 2,2,2,107,Longitude,east,Lon,2,degree",
        "HC,2,1,0,Navigation,1,Navigation,Model,1.0,2020:01:01",
        "HC,2,2,0,Hydrophone,4,HYD,Hydrophone,Model",
        "HC,2,3,0,Vessel One,1,V1,1,Vessel,,1,,,,,Reference point,,,",
        "HC,2,3,0,Streamer One,3,STR1,2,Streamer,,,1,,,,Reference point,,,",
        "H1,1,0,0,Position Record Type Definition,1,1,2,,1,1,0",
        "H1,2,0,0,Receiver Record Type Definition,1,4,1,2,,1,1,1,0",
        "H1,2,0,1,Receiver Record Quality Definition,1,95,,1,2,0",
        "H1,3,0,0,Relation Record Definition,1,1,1,0",
        "H1,5,0,0,Survey Perimeter Definition,1,Survey area,1,2,1,Data Extent,0",
    };
}

}  // namespace RegistrationTests
