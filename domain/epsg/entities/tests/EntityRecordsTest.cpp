/*
 * Covers the behaviour that records share and the small value types around them: metadata
 * defaults, revision dates, summaries, integrity errors and option sets. Integrity checking works
 * in steps: a check appends messages to the record, collecting copies them with a depth into a
 * list, and a reset clears them. A coordinate reference system or an extent often stands in for
 * records in general. References between records are plain pointers to objects that the test
 * itself owns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Extents.h"

using namespace Domain::EPSG;

namespace {

// The result is dereferenced unchecked, so the date has to exist in the calendar.
App::TDateTime Date(int year, int month, int day) { return *App::TryEncodeDate(year, month, day); }

// Keeps the codes of the records it is told about, in call order, and holds no reference to the
// records themselves.
class RecordingObserver : public EntityObserver {
public:
    void ReloadEntity(Entity& entity) override { reloaded.push_back(entity.GetCode()); }
    std::vector<int> reloaded;
};

}  // namespace

TEST(EntityMetaData, DefaultsToAUserRecordOfToday) {
    const EntityMetaData metadata;
    EXPECT_EQ(metadata.dataSource, "USER");
    // Rounding down removes the time of day, so the default is a whole day number.
    EXPECT_EQ(metadata.revisionDate, std::floor(App::Now()));
    EXPECT_FALSE(metadata.deprecated);
    EXPECT_EQ(metadata.integrityStatus, 0);
    EXPECT_TRUE(metadata.integrityMessages.empty());
}

TEST(RevisionDate, ReadsFixedColumnsWithMissingPartsAsOne) {
    struct Case {
        const char* text;
        int year, month, day;
    };
    // Year, month and day are taken from fixed positions, not split at the dashes. In 2021-7-5 the
    // month columns hold "7-" and the day columns lie past the end, so both become 1. Text after
    // the tenth character is ignored, and an empty text gives 1 January of year 1 without an
    // error.
    const Case cases[] = {
        {"2021-07-15", 2021, 7, 15},
        {"", 1, 1, 1},
        {"2021", 2021, 1, 1},
        {"2021-7-5", 2021, 1, 1},
        {"2021-07-15 10:00:00", 2021, 7, 15},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParseRevisionDate(c.text, &error), Date(c.year, c.month, c.day)) << c.text;
        EXPECT_TRUE(error.empty()) << c.text;
    }
}

TEST(RevisionDate, ImpossibleDateReadsAsUnsetAndIsReported) {
    // These have digits in the right columns but name no real date: month 13, 30 February and year
    // 0. The message must quote the text so that the bad record can be found.
    for (const char* text : {"2021-13-01", "2021-02-30", "0000-01-01"}) {
        std::string error;
        EXPECT_TRUE(App::IsUnset(ParseRevisionDate(text, &error))) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
    EXPECT_TRUE(App::IsUnset(ParseRevisionDate("2021-13-01")));  // no error text asked for
    // The unset value formats as an empty text. Reading that text back gives year 1 and not unset,
    // so this one value does not survive a round trip.
    EXPECT_EQ(FormatRevisionDate(App::UnsetDouble), "");
}

TEST(RevisionDate, FormatsAndReadsBack) {
    EXPECT_EQ(FormatRevisionDate(Date(2021, 7, 5)), "2021-07-05");
    EXPECT_EQ(ParseRevisionDate(FormatRevisionDate(Date(2021, 7, 5))), Date(2021, 7, 5));
}

TEST(EntitySummary, CRSKindTags) {
    EntitySummary summary;
    // Known kinds are matched without regard to case and shortened. Any other description comes
    // back unchanged, including its capitals, as Derived shows.
    const std::pair<const char*, const char*> cases[] = {
        {"projected", "proj"}, {"GEOGRAPHIC 2D", "2D"}, {"geographic 3D", "3D"},
        {"geocentric", "geoc"}, {"Vertical", "vert"}, {"compound", "comp"},
        {"engineering", "eng"}, {"image", "image"}, {"Derived", "Derived"}, {"", ""},
    };
    for (const auto& [description, tag] : cases) {
        summary.description = description;
        EXPECT_EQ(summary.GetCRSKindTag(), tag) << description;
    }
}

TEST(EntitySummary, RecognisesWGS84) {
    EntitySummary summary;
    summary.code = 4326;
    EXPECT_TRUE(summary.IsWGS84());
    // A user code says nothing about the system, so the name decides here, again ignoring case.
    summary.code = 100001;
    summary.name = "wgs 84";
    EXPECT_TRUE(summary.IsWGS84());
    summary.name = "ED50";
    EXPECT_FALSE(summary.IsWGS84());
}

TEST(IntegrityError, KeepsCodeNameMessagesAndDepth) {
    // Just the code and name are passed for the summary; its other fields must keep their
    // defaults.
    const IntegrityError error(4326, "WGS 84", {"datum is missing"}, 2);
    EXPECT_EQ(error.summary.code, 4326);
    EXPECT_EQ(error.summary.name, "WGS 84");
    EXPECT_EQ(error.summary.description, "");
    EXPECT_FALSE(error.summary.deprecated);
    EXPECT_EQ(error.summary.listIndex, 0);
    EXPECT_EQ(error.summary.integrityStatus, 0);
    EXPECT_EQ(error.messages, StringList{"datum is missing"});
    EXPECT_EQ(error.depth, 2);
}

TEST(OptionRecords, DefaultsCarryTheirLabels) {
    // The labels say which role a source plays and are set by the enclosing options. A source made
    // on its own, as at the end of this test, has an empty label.
    const TransformationOptions transformation;
    EXPECT_EQ(transformation.kind, 1);
    EXPECT_TRUE(transformation.steps.empty());
    EXPECT_TRUE(transformation.parameters.empty());
    EXPECT_EQ(transformation.sourceCRS.GetLabel(), "source CRS");
    EXPECT_EQ(transformation.targetCRS.GetLabel(), "target CRS");
    EXPECT_EQ(transformation.method.GetLabel(), "transformation method");
    EXPECT_EQ(transformation.extent.GetLabel(), "transformation extent");
    EXPECT_EQ(transformation.sourceCRS.code, 0);
    EXPECT_EQ(transformation.sourceCRS.store, nullptr);
    EXPECT_EQ(transformation.createdOperation, nullptr);

    const CRSOptions crs;
    EXPECT_EQ(crs.kind, 6);
    EXPECT_FALSE(crs.createProjection);
    EXPECT_EQ(crs.projectionOptions.method.GetLabel(), "projection method");
    EXPECT_EQ(crs.projectionOptions.extent.GetLabel(), "projection extent");
    EXPECT_EQ(crs.baseCRS.GetLabel(), "CRS base crs");
    EXPECT_EQ(crs.engineeringDatum.GetLabel(), "CRS engineering datum");
    EXPECT_EQ(crs.createdCRS, nullptr);

    const ParmOptions empty;
    // An empty value with unit 0 is the state of a parameter that has not been filled in.
    EXPECT_EQ(empty.value, "");
    EXPECT_EQ(empty.uomCode, 0);
    const EntitySource chosen(4326, nullptr);
    EXPECT_EQ(chosen.code, 4326);
    EXPECT_EQ(chosen.GetLabel(), "");
}

TEST(OptionRecords, CopiesAreIndependentButShareCreatedRecords) {
    CoordRefSys created;
    CRSOptions original;
    original.name = "My CRS";
    original.projectionOptions.parameters[8801] = ParmOptions("52 30 0 N", 9108);
    original.createdCRS = &created;
    // The copy gets its own parameter map and texts, so edits to it do not reach the original. The
    // created record is held by pointer, so both point to the same object and neither set of
    // options owns it.
    CRSOptions copy = original;
    copy.projectionOptions.parameters[8801].value = "0";
    copy.name = "Other";
    EXPECT_EQ(original.projectionOptions.parameters[8801].value, "52 30 0 N");
    EXPECT_EQ(original.name, "My CRS");
    EXPECT_EQ(copy.createdCRS, &created);
}

TEST(Entity, DisplayNamesShowEPSGCodesOnly) {
    CoordRefSys crs;
    crs.coord_ref_sys_code = 4326;
    crs.coord_ref_sys_name = "WGS 84";
    EXPECT_EQ(crs.GetDisplayName(" - "), "4326 - WGS 84");
    EXPECT_EQ(crs.GetNameWithCode(" "), "WGS 84 (4326)");
    EXPECT_EQ(crs.GetCodeAndName(": "), "4326: WGS 84");
    EXPECT_EQ(crs.GetEntityTypeName(), "Coordinate Reference System");
    // A user code and a missing code are both left out of the displayed texts, and the separator
    // goes with them.
    for (int userCode : {100001, 0}) {
        crs.SetCode(userCode);
        EXPECT_EQ(crs.GetDisplayName(" - "), "WGS 84");
        EXPECT_EQ(crs.GetNameWithCode(" "), "WGS 84");
    }
}

TEST(Entity, IntegrityMessagesAccumulateUntilReset) {
    CoordRefSys crs;
    crs.coord_ref_sys_kind = 3;
    // A check appends and does not clear first, so running it twice doubles the list. Code that
    // checks again must reset first.
    crs.CheckIntegrity();
    crs.CheckIntegrity();
    EXPECT_EQ(crs.GetIntegrityMessages(),
              (StringList{"coordinate system is missing", "datum is missing",
                          "coordinate system is missing", "datum is missing"}));
    crs.SetIntegrityStatus(IntegrityHasErrors);
    // The reset clears the messages and also the status, which was set separately.
    crs.ResetIntegrity();
    EXPECT_FALSE(crs.HasIntegrityMessages());
    EXPECT_EQ(crs.GetIntegrityStatus(), 0);
}

TEST(Entity, RecordWithoutReferencesReportsOnlyItself) {
    Extent extent;
    extent.extent_code = 1262;
    extent.extent_name = "World";
    extent.CheckIntegrity();
    // An entry is added even when the record has no messages, so the length of the list is not a
    // count of faults. The depth is the value passed in.
    IntegrityErrorList errors;
    extent.CollectIntegrityErrors(errors, 3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].messages.empty());
    EXPECT_EQ(errors[0].depth, 3);
    EXPECT_EQ(errors[0].summary.code, 1262);
}

TEST(Entity, CopyKeepsReferencesAndMetadata) {
    Extent world;
    CoordRefSys original;
    original.coord_ref_sys_code = 4326;
    original.SetExtent(&world);
    original.metadata.remarks = "remark";
    original.AddIntegrityMessage("checked");
    // The copy has its own code, metadata and messages, but its extent is the same object as the
    // original's. That object must outlive both.
    CoordRefSys copy = original;
    copy.SetCode(100001);
    EXPECT_EQ(original.GetCode(), 4326);
    EXPECT_EQ(copy.GetExtent(), &world);
    EXPECT_EQ(copy.metadata.remarks, "remark");
    EXPECT_EQ(copy.GetIntegrityMessages(), StringList{"checked"});
    EXPECT_EQ(copy.GetEntityType(), EntityType::CoordRefSys);
}

TEST(Entity, NotifiesItsObserver) {
    Extent extent;
    extent.extent_code = 1262;
    extent.NotifyObserver();  // nothing without an observer
    RecordingObserver observer;
    // The observer is passed by address and must still exist whenever the record notifies it.
    extent.SetObserver(&observer);
    extent.NotifyObserver();
    EXPECT_EQ(observer.reloaded, std::vector<int>{1262});
}

TEST(Extents, DescribeTheirBoxesInColumnOrder) {
    Extent extent;
    extent.extent_code = 1262;
    extent.extent_name = "World";
    extent.bbox_south_bound_lat = -90;
    extent.bbox_west_bound_lon = -180;
    extent.bbox_north_bound_lat = 90;
    extent.bbox_east_bound_lon = 180;
    extent.vertical_extent_min = -12.5;
    DescriptionLines lines;
    extent.Describe(lines, 1);
    // The position of a line is part of what is checked. The extent lists its box as south, west,
    // north, east, starting at index 3.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[3], "1,Extent,bbox south lat,-90");
    EXPECT_EQ(lines[4], "1,Extent,bbox west lon,-180");
    EXPECT_EQ(lines[5], "1,Extent,bbox north lat,90");
    EXPECT_EQ(lines[6], "1,Extent,bound east lon,180");
    EXPECT_EQ(lines[10], "1,Extent,vertical min,-12.5");

    // The area uses another order: south, north, west, east. Code that reads lines by index cannot
    // treat the two alike.
    Area area;
    area.area_south_bound_lat = -90;
    area.area_north_bound_lat = 90;
    area.area_west_bound_lon = -180;
    area.area_east_bound_lon = 180.25;
    lines.clear();
    area.Describe(lines, 0);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "0,Area,area bound south lat,-90");
    EXPECT_EQ(lines[4], "0,Area,area bound north lat,90");
    EXPECT_EQ(lines[5], "0,Area,area bound west lon,-180");
    EXPECT_EQ(lines[6], "0,Area,area bound east lon,180.25");
}

TEST(Extents, NeverReportIntegrityMessages) {
    Area area;
    Extent extent;
    Scope scope;
    Usage usage;
    // The usage carries codes but has no extent or scope record attached. Even so it reports
    // nothing, and collecting yields one entry for the usage itself.
    usage.extent_code = 1262;
    usage.scope_code = 1024;
    for (Entity* record : std::initializer_list<Entity*>{&area, &extent, &scope, &usage}) {
        record->CheckIntegrity();
        EXPECT_FALSE(record->HasIntegrityMessages()) << record->GetEntityTypeName();
        IntegrityErrorList errors;
        record->CollectIntegrityErrors(errors, 1);
        ASSERT_EQ(errors.size(), 1u) << record->GetEntityTypeName();
        EXPECT_EQ(errors[0].depth, 1);
    }
}

TEST(Extents, UsageHasNoName) {
    Usage usage;
    // Setting a name on a usage is accepted and has no effect. For a scope, the name is the scope
    // text itself.
    usage.SetName("named");
    EXPECT_EQ(usage.GetName(), "");
    Scope scope;
    scope.SetName("Engineering survey.");
    EXPECT_EQ(scope.scope, "Engineering survey.");
    DescriptionLines lines;
    scope.Describe(lines, 0);
    EXPECT_EQ(lines, (DescriptionLines{"0,Scope,code,0", "0,Scope,scope,Engineering survey."}));
}
