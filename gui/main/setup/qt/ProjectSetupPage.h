#pragma once
// One page's share of the project setup frame's protocol. A page makes its
// controls and mediators on its panel when it is built, then registers its steps
// with the frame (TProjectSetupFrame::RegisterPage); the frame runs every
// registered page's steps in its own fixed order:
// - Show: fill the controls from the project (ShowProject, `updating` set);
// - Store: copy every control into the project, visible or not (StoreProject, and
//   the first step of UpdateControls); sends nothing;
// - ApplyRules: the page's visibility and read-only rules (UpdateControls, after
//   the store, `updating` set);
// - RefreshPolygonFileNames and MultiuserStateChanged: the frame's operations of
//   those names, passed on to every page;
// - SurveyTypeChanged: the frame's SurveyTypeChanged, passed on to every page.
// Pages send their change notices through TProjectSetupFrame::NotifyChanged (or
// their edit mediators), and call UpdateControls first when the control decides
// what other controls show.

namespace Gui {

class ProjectSetupPage {
public:
    virtual ~ProjectSetupPage() = default;

    virtual void Show() {}
    virtual void Store() {}
    virtual void ApplyRules() {}
    virtual void RefreshPolygonFileNames() {}
    virtual void MultiuserStateChanged() {}
    // The General page's survey type handler, before its UpdateControls: the new
    // survey type's tag.
    virtual void SurveyTypeChanged(int /*surveyType*/) {}
};

// The pages by their tab index.
enum class SetupPage : int {
    General = 0,
    Geodetic = 1,
    BinGrid = 2,
    Vessel = 3,
    Geometry = 4,
    OBN = 5,
    ShotPoints = 6,
    SurveyOffset = 7,
    LineNaming = 8,
    PxHeader = 9,
    GeneralInformation = 10,
    Import = 11,
    Output = 12,
    Map = 13,
};
constexpr int SetupPageCount = 14;

// The order in which the frame shows, stores and applies the rules of the pages
// (a page without rules simply has none): the Vessel page before the Geometry
// page, and the OBN page before the Bin Grid page, whose derived values use them.
constexpr SetupPage SetupPageStepOrder[SetupPageCount] = {
    SetupPage::General,      SetupPage::Geodetic,   SetupPage::Vessel,   SetupPage::Geometry,
    SetupPage::OBN,          SetupPage::BinGrid,    SetupPage::SurveyOffset, SetupPage::LineNaming,
    SetupPage::ShotPoints,   SetupPage::PxHeader,   SetupPage::GeneralInformation,
    SetupPage::Import,       SetupPage::Output,     SetupPage::Map,
};

}  // namespace Gui
