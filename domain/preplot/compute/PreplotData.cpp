/*
 * Sets up the geodetic state and derived lengths of one preplot pass, in either the survey CRS or
 * the secondary CRS. Both opening routes release the old set-up, obtain a working store, attach
 * module data to it, check that the pass's CRS and projection loaded, and end in
 * UpdateDerivedData. passCRSCode carries the chosen CRS between these steps, and updatingGeodetics
 * keeps UpdateDerivedData from running during a teardown or inside itself. PrepareForProcessing
 * follows the opening and fills in what depends on the bin grid.
 */
#include "domain/preplot/compute/PreplotData.h"

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <memory>
#include <vector>

namespace Domain {

namespace {

// Keeps UpdateDerivedData from running again inside itself.
class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : flag(flag) { flag = true; }
    // Sets false rather than the earlier value, so two scopes on the same flag must not nest: the
    // inner one would lift the guard while the outer still runs.
    ~UpdatingScope() { flag = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag;
};

// The operations of the store's chain from the CRS's base geographic CRS to
// WGS 84; none when the CRS is on WGS 84 or the store holds no chain.
std::vector<std::int32_t> ChainToWGS84Codes(EPSG::EPSG_DB& store, std::int32_t crsCode,
                                            const std::string& databasesFolder)
{
    std::vector<std::int32_t> codes;
    if (crsCode == 0)
        return codes;
    EPSG::EPSG_ModuleData geodetics(crsCode, databasesFolder);
    geodetics.DisablePopulate();
    // The module data works on the caller's store through a plain pointer, so the store must
    // outlive this function's local objects.
    if (!geodetics.SetWorkingDB(&store))
        return codes;
    (void)geodetics.InitialiseCRS();
    const EPSG::CoordRefSys* base = geodetics.GetBaseGeographicCRS();
    if (!base || base->IsWGS84() || !geodetics.GetWGS84CRS2D())
        return codes;
    const std::unique_ptr<EPSG::CustomConcatenatedOperation> chain = geodetics.CreateChainToWGS84(false);
    if (!chain)
        return codes;
    // Codes are collected in path order; a step without an operation has no code to import and is
    // skipped.
    for (const EPSG::CustomConcatenatedOperation::ConcatOp& step : chain->GetPath().steps) {
        if (step.operation)
            codes.push_back(step.operation->GetCode());
    }
    return codes;
}

}  // namespace

PreplotData::PreplotData(const std::string& databasesFolder) : CommonModuleData(databasesFolder) {}

PreplotData::~PreplotData() { ClearGeodetics(); }

void PreplotData::ClearGeodetics()
{
    // With the flag raised, an UpdateDerivedData call triggered by the release returns at once
    // instead of working on a half-released set-up.
    UpdatingScope updating(updatingGeodetics);
    ReleaseGeodetics();
    ClearPreplotData();
}

bool PreplotData::OpenGeodetics(const std::string& path, std::string& errorText)
{
    geodeticFilePath = path;
    ClearGeodetics();
    // Taken before the path check, so GetPassCRSCode reports the survey CRS even when no geodetic
    // file is given.
    passCRSCode = project.geodetic.selected_crs_code;
    if (path.empty())
        return true;
    if (passCRSCode == 0) {
        errorText = "No survey CRS selected.";
        return false;
    }
    workingStore = EPSG::EPSG_DB::OpenWorking(path, databasesFolder, false);
    if (!workingStore || workingStore->HasError()) {
        // The text is copied out before the reset, which destroys the store that holds it.
        errorText = workingStore ? workingStore->GetErrorText() : "could not open database";
        workingStore.reset();
        return false;
    }
    geodetics = std::make_unique<EPSG::EPSG_ModuleData>(passCRSCode, databasesFolder);
    (void)geodetics->SetWorkingDB(workingStore.get());
    // The WGS 84 CRSs may be missing from a project's store; the survey CRS and
    // its projection may not.
    (void)geodetics->InitialiseCRS();
    const EPSG::CoordRefSys* crs = geodetics->GetProjectCRS();
    // Comparing the code catches the case where a CRS other than the requested one became the
    // project CRS.
    if (!crs || crs->GetCode() != passCRSCode || !geodetics->GetProjection()) {
        errorText = "Survey CRS " + std::to_string(passCRSCode) + " cannot be loaded from " + path;
        if (geodetics->HasErrors())
            errorText += ": " + geodetics->GetErrorText();
        // Comes after the error text is complete, because GetErrorText is read from the module
        // data released here.
        ClearGeodetics();
        return false;
    }
    UpdateDerivedData();
    return true;
}

void PreplotData::UpdateDerivedData()
{
    if (updatingGeodetics)
        return;
    UpdatingScope updating(updatingGeodetics);
    ClearPreplotData();
    // The order matters: the sail line separation reads cmpDefinitions and bin_wid, so it comes
    // after the two steps before it. All three run even without geodetics.
    ComputeCMPSeparations(false);
    ComputeBinWidthFromCMPs();
    ComputeSailLineSeparation();
    if (!geodetics)
        return;
    // The pass's own CRS: in the secondary pass the survey CRS may be in the
    // store too (brought in by the transformation) and must not take over.
    std::string ignored;
    (void)geodetics->SetProjectCRS(passCRSCode, ignored);
    if (project.UsesBinGrid()) {
        SetUpBinGridGeodetics();
        SetUpBinGridTransformations();
    }
}

void PreplotData::ComputeSailLineSeparation()
{
    sailLineSeparation = SailLineSeparation(project, cmpDefinitions, project.bin_grid.bin_wid);
}

void PreplotData::PrepareForProcessing(bool computeBinGrid)
{
    if (project.Is3DSegmented()) {
        ComputeSegmentedSurveyGeometry();
    }
    if (project.UsesBinGrid() && computeBinGrid) {
        ComputeBinGrid();
        // Needs the grid computed just above. Each node keeps its E and N and receives its grid
        // position in Aux1 and Aux2.
        for (poly_node_struct& node : surveyPolygon.nodes)
            (void)ProjectedToBinGrid(node.E, node.N, node.Aux1, node.Aux2);
    }
}

bool PreplotData::OpenGeodeticsInSecondaryCRS(const std::string& path, const MultiCRSSelectionEPSGParms& selection,
                                              std::string& errorText)
{
    geodeticFilePath = path;
    project.is_secondary_crs_pass = true;
    // These are in the survey CRS's unit. They serve the return on an empty path; on success
    // UpdateDerivedData computes them again from the scaled lengths.
    ComputeCMPSeparations(false);
    ComputeBinWidthFromCMPs();
    ComputeSailLineSeparation();
    if (path.empty()) {
        errorText = "No parm file.";
        return false;
    }
    ClearGeodetics();
    workingStore = EPSG::EPSG_DB::CreateInMemory(databasesFolder);
    if (!workingStore || workingStore->HasError()) {
        errorText = workingStore ? workingStore->GetErrorText() : "could not open database";
        workingStore.reset();
        return false;
    }
    EPSG::EPSG_DB_Populator(*workingStore).Run();
    // Stays 0 when the project's store cannot be opened, which the check after InitialiseCRS turns
    // into an error.
    passCRSCode = 0;
    {
        // The block closes the project's store once the imports are done; from then on the pass
        // reads only the in-memory store.
        std::unique_ptr<EPSG::EPSG_DB> projectStore = EPSG::EPSG_DB::OpenWorking(path, databasesFolder, false);
        if (projectStore && !projectStore->HasError()) {
            EPSG::Importer importer(projectStore.get(), workingStore.get());
            passCRSCode = importer.Import(project.geodetic.selected_crs_code_2, EPSG::EntityType::CoordRefSys);
            if (selection.transformation)
                (void)importer.Import(selection.transformation->GetCode(), EPSG::EntityType::CoordOp);
            // The writers of the pass reach WGS 84 from the secondary CRS's datum
            // on this store: the chain the project's store holds comes along.
            for (const std::int32_t code : ChainToWGS84Codes(*projectStore, passCRSCode, databasesFolder))
                (void)importer.Import(code, EPSG::EntityType::CoordOp);
        }
    }
    geodetics = std::make_unique<EPSG::EPSG_ModuleData>(passCRSCode, databasesFolder);
    (void)geodetics->SetWorkingDB(workingStore.get());
    (void)geodetics->InitialiseCRS();
    std::string ignored;
    if (passCRSCode == 0 || !geodetics->SetProjectCRS(passCRSCode, ignored) || !geodetics->GetProjection()) {
        errorText = "Could not set survey CRS.";
        return false;
    }
    // The project's lengths are in the survey CRS's unit: the pass lays out the
    // same preplot in the secondary CRS's unit, the one its writers take them in.
    const double surveyMetres = inputGeodetics      ? inputGeodetics->GetLinearUnitFactor()
                                : selection.inputCRS ? selection.inputCRS->GetLinearUnitFactor()
                                                     : 1.0;
    const double passMetres = geodetics->GetLinearUnitFactor();
    // For example, a survey in metres (1.0) and a pass in feet of 0.3048 m give 1 / 0.3048 =
    // 3.28084, so a length of 100 becomes 328.084. A factor of zero or less on either side leaves
    // lengths unscaled.
    secondaryLengthFactor = surveyMetres > 0.0 && passMetres > 0.0 ? surveyMetres / passMetres : 1.0;
    // Scales the project in place, so a second call on the same project would scale again. It must
    // precede UpdateDerivedData, which derives its separations from these lengths.
    if (secondaryLengthFactor != 1.0)
        ProjectKeys::ScaleLengths(project, secondaryLengthFactor);
    UpdateDerivedData();
    if (project.UsesBinGrid())
        SetUpSecondaryBinGrid(selection);
    return true;
}

void PreplotData::SetUpSecondaryBinGrid(const MultiCRSSelectionEPSGParms& selection)
{
    LoadSurveyInputs();
    SetUpBinGridGeodetics();
    SetUpBinGridTransformations();
    ::BinGridParms& binGrid = project.bin_grid;
    // Convert replaces origin_E and origin_N with the secondary CRS's values, so the grid must be
    // computed after it.
    if (selection.conversion) {
        // The geographic position of the origin is written on the way.
        (void)selection.conversion->Convert(binGrid.origin_lat, binGrid.origin_lon, binGrid.origin_E,
                                            binGrid.origin_N);
    }
    const int definitionSource = binGrid.definition_source;
    // The source is switched to Manual only while the grid is computed, then put back so the
    // project keeps its own setting.
    binGrid.definition_source = BinGridDefinitionSource::Manual;
    ComputeBinGrid();
    binGrid.definition_source = definitionSource;
}

double PreplotData::GetSecondaryLineDirection(EPSG::CustomConcatenatedOperation& operation)
{
    // Two points on the J axis, at J 0 and J 100 with I 0, are taken to the survey CRS and then
    // converted in place to the secondary CRS. If the second then lies 50 east and 86.6 north of
    // the first, the bearing is 30.0.
    double EA = 0.0;
    double NA = 0.0;
    double EB = 0.0;
    double NB = 0.0;
    (void)BinGridToProjected(0.0, 0.0, EA, NA);
    (void)BinGridToProjected(0.0, 100.0, EB, NB);
    double latitude = 0.0;
    double longitude = 0.0;
    (void)operation.Convert(latitude, longitude, EA, NA);
    (void)operation.Convert(latitude, longitude, EB, NB);
    return Utils::RoundTo(Utils::BearingDegrees(EA, NA, EB, NB), 1);
}

}  // namespace Domain
