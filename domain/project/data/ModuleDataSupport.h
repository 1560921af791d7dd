#pragma once
// Inside the project data model's own sources: the coordinate files bound to
// one model, and the test every operation makes of the preplot database it
// opened.

#include "domain/project/data/CommonModuleData.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/CoordsFilesModel.h"
#include "domain/project/data/PreplotDB.h"

#include <memory>

namespace Domain {

// The coordinate files reading into and writing from the model's members.
class ModuleCoordsFiles : public CoordsFilesModel {
public:
    explicit ModuleCoordsFiles(CommonModuleData& model) : model(model), files(*this) {}

    const KorvatelProject& GetProjectParms() const override { return model.project; }
    PreplotPolygon& GetSurveyPolygon() override { return model.surveyPolygon; }
    std::vector<PreplotLine>& GetSailLines() override { return model.lines[SailLines]; }
    NodeVec& GetObnNodes() override { return model.obnNodes; }
    void SetLineFileHasFSP(bool hasFSP) override { model.lineFileHasFSP = hasFSP; }
    bool GetLineFileHasFSP() const override { return model.lineFileHasFSP; }
    EnteredLines* GetEnteredLines() override { return &model.enteredLines; }
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override
    {
        return model.InputGeographicToGrid(latitude, longitude, easting, northing);
    }
    std::string CheckGridPosition(double easting, double northing) const override
    {
        return model.CheckInputPosition(easting, northing);
    }
    bool CheckGeodetics(std::string& message) override { return model.CheckGeodetics(message); }
    void NoteFileRead(const std::string& path, const Utils::FileStamp& stamp) override
    {
        model.NoteInputFileRead(path, stamp);
    }

    // Hands the readers' messages to the model and clears them.
    void PassMessages()
    {
        model.AddMessagesFrom(files);
        files.Clear();
    }

    CommonModuleData& model;
    CoordsFiles files;
};

// A database that opened without errors.
inline bool IsUsable(const std::unique_ptr<DB::PreplotDB>& database)
{
    return database && database->IsOpen() && !database->HasErrors();
}

}  // namespace Domain
