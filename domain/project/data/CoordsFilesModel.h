#pragma once
// What the coordinate files read into and write from: the parts of the open
// project's in-memory model that they touch. The project model implements it;
// tests give a small model of their own.

#include "app/FileUtils.h"
#include "app/GeometryUtils.h"

#include <string>
#include <vector>

namespace Domain {

class KorvatelProject;
struct PreplotLine;
struct PreplotPolygon;
class EnteredLines;

class CoordsFilesModel {
public:
    virtual ~CoordsFilesModel() = default;

    // The parameters of the open version: the Geometry section's line file and
    // the OBN section's node and source polygon files.
    virtual const KorvatelProject& GetProjectParms() const = 0;
    virtual PreplotPolygon& GetSurveyPolygon() = 0;
    // The sail lines (line type 0).
    virtual std::vector<PreplotLine>& GetSailLines() = 0;
    virtual NodeVec& GetObnNodes() = 0;
    // Set when the 2D line file gives first SP numbers.
    virtual void SetLineFileHasFSP(bool hasFSP) = 0;
    // The line file's lines as entered, which reading the file sets; null where
    // the model keeps none.
    virtual EnteredLines* GetEnteredLines() { return nullptr; }
    virtual bool GetLineFileHasFSP() const = 0;

    // Forward projection of the survey CRS, latitude and longitude in radians;
    // false when the geodetic set-up cannot convert.
    virtual bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const = 0;
    // Why a grid position of the survey CRS is no place a survey can be
    // (CommonModuleData::CheckGridPosition); empty when it can.
    virtual std::string CheckGridPosition(double /*easting*/, double /*northing*/) const { return {}; }
    // False, with the reason, when the geodetic set-up is incomplete.
    virtual bool CheckGeodetics(std::string& message) = 0;
    // The line or node file at path was read (or written) as it is at stamp.
    // Polygons keep their file's stamp themselves.
    virtual void NoteFileRead(const std::string& /*path*/, const Utils::FileStamp& /*stamp*/) {}
};

}  // namespace Domain
