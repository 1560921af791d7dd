#pragma once
// The steps of the CRS manager's two creation wizards, without widgets: which
// step shows, where Next and Back lead, the name questions on leaving the first
// step, and the messages of a creation. The pages hold the controls; they ask
// this machine what to show and report each press to it. Messages and
// questions go through the installed prompter.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

// How one step of a wizard looks: its panel (the step itself), label, Back and Next.
struct CreationWizardStepLook {
    std::string label;
    bool backEnabled = false;
    std::string nextCaption;
};

// What a Next press asks of the page.
enum class CreationWizardNext {
    Stay,    // the name is missing or the user kept it: nothing changes
    Moved,   // the step changed; the page shows the new one
    Create,  // the last step: the page builds its options and calls Create
};

// Tells whether the default store holds an entity of exactly this name.
using CreationNameTaken = std::function<bool(const std::string& name)>;

// Whether the store holds a CRS, or a coordinate operation, named exactly so (the
// name is a bound value); false without a store or when it cannot be read.
bool CRSNameTaken(Domain::EPSG::EPSG_DB* store, const std::string& name);
bool CoordOpNameTaken(Domain::EPSG::EPSG_DB* store, const std::string& name);

// The texts that tell the two wizards apart.
struct CreationWizardTexts {
    std::string emptyName;      // "Please enter a name for the new CRS"
    std::string questionNoun;   // "CRS": "There is already a CRS with the name ..."
    std::string createdNoun;    // "CRS": "New CRS \"X\" successfully created in ..."
    std::vector<CreationWizardStepLook> looks;
};

class CreationWizard {
public:
    int GetStep() const { return step; }
    const CreationWizardStepLook& GetLook() const { return texts.looks[static_cast<std::size_t>(step)]; }
    // Cancel, reset and every creation: the first step.
    void Reset() { step = 0; }

    // Empty: warns with the empty-name text and returns false.
    bool CheckNameGiven(const std::string& name) const;

    // Creation: an empty name warns and nothing else happens. Otherwise
    // create() runs (it makes the options and calls the CRS manager), the
    // step becomes 0 whatever it gives, and the outcome is told: the
    // information on success, the error with lastError() on failure.
    // storeLabel is "User DB" or "Working DB". True when created.
    bool Create(const std::string& name, const std::string& storeLabel, const std::function<bool()>& create,
                const std::function<std::string()>& lastError);

protected:
    CreationWizard(CreationWizardTexts texts, CreationNameTaken nameTaken);
    // Next over the steps the current choices walk through (ascending, from 0).
    CreationWizardNext Next(const std::string& name, const std::vector<int>& path);
    void Back(const std::vector<int>& path);

private:
    CreationWizardTexts texts;
    CreationNameTaken nameTaken;
    int step = 0;
};

// The CRS types of the new-CRS wizard: item text, tag, and the CRS kind each gives.
struct CRSWizardType {
    const char* text;
    int tag;
    int kind;
};
const std::vector<CRSWizardType>& CRSWizardTypes();
constexpr int CRSTypeCompound = 0;
constexpr int CRSTypeGeographic2D = 1;
constexpr int CRSTypeGeographic3D = 2;
constexpr int CRSTypeProjected = 3;
constexpr int CRSTypeVertical = 4;
constexpr int CRSTypeEngineering = 5;
// The CRS kind of a type tag; no type (-1) gives the projected kind, with no references.
int CRSKindOfType(int typeTag);

// The store label of a "Create In" item: "Working DB" for 1, else "User DB".
std::string CreationStoreLabel(int createInItem);

// Steps 0 (CRS details), 1 (projection details), 2 (projection information) and
// 3 (CRS information); a projected CRS with a new projection walks through all
// four, every other choice through 0 and 3.
class CRSWizardSteps : public CreationWizard {
public:
    explicit CRSWizardSteps(CreationNameTaken nameTaken);
    CreationWizardNext Next(const std::string& name, int typeTag, bool newProjection);
    void Back(int typeTag, bool newProjection);
};

// Steps 0 (details) and 1 (general information).
class TransformationWizardSteps : public CreationWizard {
public:
    explicit TransformationWizardSteps(CreationNameTaken nameTaken);
    CreationWizardNext Next(const std::string& name);
    void Back();
};

// A concatenated operation holds at most this many steps.
constexpr int MaxTransformationSteps = 10;
// Another step may be added to a list of this many; when not, says "Maximum 10 steps allowed".
bool CanAddTransformationStep(int stepCount);

// The CRS kind filters of the transformation wizard's source and target lists:
// projected and engineering CRSs for a seismic bin grid transformation method,
// geographic 2D and 3D ones otherwise (and for every concatenated operation).
// The list kind filters and the scopes of the select buttons' searches.
struct TransformationCRSFilters {
    int source;
    int target;
    int sourceSearch;
    int targetSearch;
};
TransformationCRSFilters GetTransformationCRSFilters(std::int32_t methodCode, bool concatenated);

}  // namespace Gui
