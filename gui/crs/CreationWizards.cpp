/*
 * Runs step-by-step creation as a small state machine whose changing state is the current step.
 * The derived wizards hand the base a path of ascending step numbers, and Next and Back move along
 * it. Next asks about the name on leaving step 0 and answers Create on the last step without
 * creating anything itself; Create then runs the given function, returns to step 0 and reports the
 * outcome. Helpers look up names in a store and turn choices into CRS kinds and filters.
 */
#include "gui/crs/CreationWizards.h"

#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/Prompter.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Gui {

namespace {

// A missing DAO or a failed read counts as no match, so a name that cannot be looked up raises no
// question and does not hold up the wizard.
bool HasSummaries(Domain::EPSG::EPSG_DAO* dao, const Domain::EPSG::Filter& filter)
{
    if (!dao)
        return false;
    std::vector<Domain::EPSG::EntitySummary> summaries;
    try {
        dao->GetSummaries(summaries, filter);
    } catch (const std::exception&) {
        return false;
    }
    return !summaries.empty();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// CRS kind filters of the coordinate reference system lists.
constexpr int GeographicCRSFilter = 1;
constexpr int ProjectedCRSFilter = 4;
constexpr int EngineeringCRSFilter = 6;
// Scopes of the CRS search.
constexpr int GeographicCRSSearch = 1;
// The two sets of numbers differ: projected CRSs are 4 as a list filter but 2 as a search scope,
// so one cannot stand in for the other.
constexpr int ProjectedCRSSearch = 2;
constexpr int EngineeringCRSSearch = 6;

}  // namespace

bool CRSNameTaken(Domain::EPSG::EPSG_DB* store, const std::string& name)
{
    return store && HasSummaries(store->GetCoordRefSysDAO(), Domain::EPSG::FilterByExactCRSName(name));
}

bool CoordOpNameTaken(Domain::EPSG::EPSG_DB* store, const std::string& name)
{
    return store && HasSummaries(store->GetCoordOpDAO(), Domain::EPSG::FilterByExactCoordOpName(name));
}

CreationWizard::CreationWizard(CreationWizardTexts wizardTexts, CreationNameTaken taken)
    : texts(std::move(wizardTexts)), nameTaken(std::move(taken))
{
}

bool CreationWizard::CheckNameGiven(const std::string& name) const
{
    if (!name.empty())
        return true;
    ShowWarning(texts.emptyName);
    return false;
}

CreationWizardNext CreationWizard::Next(const std::string& name, const std::vector<int>& path)
{
    if (step == 0) {
        if (!CheckNameGiven(name))
            return CreationWizardNext::Stay;
        // Without a nameTaken function no question is asked. A duplicate name is allowed, but only
        // the answer Yes lets the step change.
        if (nameTaken && nameTaken(name)) {
            const std::string question = "There is already a " + texts.questionNoun + " with the name " +
                                         Quoted(name) + ".\n\nDo you wish to continue?";
            if (ShowWarning(question, ButtonsYesNo) != ResultYes)
                return CreationWizardNext::Stay;
        }
    }
    // The step stays as it is here; Create resets it. This test also ensures that upper_bound
    // below finds a later step and not the end of the path.
    if (step >= path.back())
        return CreationWizardNext::Create;
    // From step 0 the path 0, 3 leads to 3 and the path 0, 1, 2, 3 leads to 1. A step off the path
    // also moves to the next higher one.
    step = *std::upper_bound(path.begin(), path.end(), step);
    return CreationWizardNext::Moved;
}

void CreationWizard::Back(const std::vector<int>& path)
{
    // The last step of the path before this one; steps off the path go to 0.
    auto before = std::lower_bound(path.begin(), path.end(), step);
    // Step 3 goes back to 0 on the path 0, 3 but to 2 on the path 0, 1, 2, 3.
    step = before == path.begin() ? 0 : *(before - 1);
}

bool CreationWizard::Create(const std::string& name, const std::string& storeLabel,
                            const std::function<bool()>& create, const std::function<std::string()>& lastError)
{
    if (!CheckNameGiven(name))
        return false;
    const bool created = create();
    // The step is reset before the message shows, on failure too. The error text is fetched only
    // after create() has failed.
    step = 0;
    if (created)
        ShowInformation("New " + texts.createdNoun + " " + Quoted(name) + " successfully created in " + storeLabel);
    else
        ShowError("Unable to create new " + texts.createdNoun + " in " + storeLabel + ", error message was:\n\n" +
                  lastError());
    return created;
}

// Tags and kinds are separate numberings: tag 3 (Projected) is kind 6, while tag 1 (Geographic 2D)
// is kind 3.
const std::vector<CRSWizardType>& CRSWizardTypes()
{
    static const std::vector<CRSWizardType> types = {
        {"Compound", CRSTypeCompound, 0},       {"Geographic 2D", CRSTypeGeographic2D, 3},
        {"Geographic 3D", CRSTypeGeographic3D, 4}, {"Projected", CRSTypeProjected, 6},
        {"Vertical", CRSTypeVertical, 7},       {"Engineering", CRSTypeEngineering, 1},
    };
    return types;
}

int CRSKindOfType(int typeTag)
{
    for (const CRSWizardType& type : CRSWizardTypes())
        if (type.tag == typeTag)
            return type.kind;
    return 6;
}

std::string CreationStoreLabel(int createInItem) { return createInItem == 1 ? "Working DB" : "User DB"; }

// GetLook indexes the looks by step without a bounds check, so every step a path can name needs
// its look here, in step order.
CRSWizardSteps::CRSWizardSteps(CreationNameTaken nameTaken)
    : CreationWizard({"Please enter a name for the new CRS",
                      "CRS",
                      "CRS",
                      {{"New CRS - CRS Details", false, "Next >>"},
                       {"New CRS - Projection Details", true, "Next >>"},
                       {"New CRS - Projection General Information", true, "Next >>"},
                       {"New CRS - CRS General Information", true, "Create CRS"}}},
                     std::move(nameTaken))
{
}

namespace {

// The projection flag counts only for a projected CRS. Both paths end at step 3, the one captioned
// "Create CRS".
std::vector<int> CRSPath(int typeTag, bool newProjection)
{
    if (typeTag == CRSTypeProjected && newProjection)
        return {0, 1, 2, 3};
    return {0, 3};
}

const std::vector<int> TransformationPath = {0, 1};

}  // namespace

CreationWizardNext CRSWizardSteps::Next(const std::string& name, int typeTag, bool newProjection)
{
    return CreationWizard::Next(name, CRSPath(typeTag, newProjection));
}

void CRSWizardSteps::Back(int typeTag, bool newProjection) { CreationWizard::Back(CRSPath(typeTag, newProjection)); }

TransformationWizardSteps::TransformationWizardSteps(CreationNameTaken nameTaken)
    : CreationWizard({"Please enter a name for the new Transformation",
                      "transformation",
                      "transformation",
                      {{"New Transformation - Details", false, "Next >>"},
                       {"New Transformation - General Information", true, "Create Transformation"}}},
                     std::move(nameTaken))
{
}

CreationWizardNext TransformationWizardSteps::Next(const std::string& name)
{
    return CreationWizard::Next(name, TransformationPath);
}

void TransformationWizardSteps::Back() { CreationWizard::Back(TransformationPath); }

bool CanAddTransformationStep(int stepCount)
{
    if (stepCount < MaxTransformationSteps)
        return true;
    ShowInformation("Maximum " + std::to_string(MaxTransformationSteps) + " steps allowed");
    return false;
}

TransformationCRSFilters GetTransformationCRSFilters(std::int32_t methodCode, bool concatenated)
{
    // The concatenated flag is tested first: when it is set, the method code is not looked at.
    if (!concatenated && Domain::EPSG::IsSeismicBinGridMethodCode(methodCode))
        return {ProjectedCRSFilter, EngineeringCRSFilter, ProjectedCRSSearch, EngineeringCRSSearch};
    return {GeographicCRSFilter, GeographicCRSFilter, GeographicCRSSearch, GeographicCRSSearch};
}

}  // namespace Gui
