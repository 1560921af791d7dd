/*
 * Fills the bundle the file writers work from and fits its names and texts to all of them. The
 * fields are first copied or borrowed one by one from the processing data; then the line names and
 * the header texts are respelt in ASCII inside the bundle, and last the bundle is prepared. Line
 * names are spelt over all seven line lists together, against shared sets of the names in use,
 * because they must stay distinct both whole and cut to a field. Each respelling leaves a message
 * in the bundle.
 */
#include "domain/preplot/compute/PreplotWriterDataAssembly.h"

#include "app/Cp1252.h"
#include "app/StringUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace Domain {

// The bundle is returned also when stopped ended the preparing early, and nothing here reports
// that: a caller that passes stopped has to test for the abort itself before it uses the bundle.
// The two spelling steps do not ask stopped.
std::unique_ptr<PreplotFileWriterData> MakePreplotWriterData(PreplotData& data, const std::string& projectName,
                                                             const std::function<bool()>& stopped)
{
    auto bundle = std::make_unique<PreplotFileWriterData>(data.project, data.databasesFolder);
    bundle->isMetricGrid = data.IsMetricGrid();

    // What is taken with get(), here and for the two bin grid conversions, gives the bundle no
    // ownership: replacing one of these objects in data while the bundle is in use can leave it a
    // dangling pointer.
    bundle->epsg = data.geodetics.get();
    bundle->epsgStore = data.workingStore.get();
    bundle->binGridCRS = data.binGridCRS;
    bundle->binGridOperation = data.binGridTransformation;
    bundle->projectedToBinGrid = data.projectedToBinGrid.get();
    bundle->binGridToProjected = data.binGridToProjected.get();

    bundle->binGridExtent = data.binGridExtent;
    bundle->projectName = projectName;
    bundle->writingFolder = data.writingFolder;
    bundle->sailLineGridLength = data.sailLineTotalGridLength;
    bundle->sailLineEllipsoidalLength = data.sailLineTotalEllipsoidalLength;
    bundle->receiverLineGridLength = data.receiverLineTotalGridLength;
    bundle->receiverLineEllipsoidalLength = data.receiverLineTotalEllipsoidalLength;
    bundle->lineDirection = data.gridOrientation;
    bundle->sailLineSeparation = data.sailLineSeparation;
    bundle->cmpPositions = data.cmpDefinitions;
    bundle->cmpLineSeparations = data.cmpSeparations;
    bundle->lineFileHasSPNumbers = data.lineFileHasFSP;

    bundle->sailLines = data.lines[SailLines];
    bundle->forwardSailLines = data.lines[SailLinesForward];
    bundle->reversedSailLines = data.lines[SailLinesReversed];
    bundle->cmpLines = data.lines[CMPLines];
    bundle->forwardCMPLines = data.lines[CMPLinesForward];
    bundle->reversedCMPLines = data.lines[CMPLinesReversed];
    bundle->receiverLines = data.lines[ReceiverLines];

    bundle->surveyPolygon = data.surveyPolygon;
    bundle->fullFoldPolygon = data.fullFoldPolygon;
    bundle->obnNodes = data.obnNodes;
    bundle->receiverPolygon = data.obnPolygon;
    bundle->exclusionPolygons = data.exclusionPolygons;
    bundle->fullFoldExclusionPolygons = data.fullFoldExclusionPolygons;

    // An OBN survey has sail lines but is not named a 3D survey.
    bundle->is3DSurvey = data.project.HasSailLines() && !data.project.IsOBN();
    bundle->plotOptions = data.plotOptions;
    // A failure here is not the run's: the parameters keep what could be set.
    (void)data.GetCoastlineParms(bundle->coastlineParms);

    // Both spellings must come before Prepare, as texts it makes from the names would otherwise
    // hold the old spelling. They change the bundle's copies, so data keeps the original names.
    SpellLineNamesForTheFiles(*bundle);
    SpellHeaderTextsForTheFiles(*bundle);
    bundle->Prepare(stopped);
    return bundle;
}

namespace {

// A fixed-width line name field of the files a run writes, and which files have it.
struct NameField {
    std::size_t width;
    std::string files;
};

// The line name fields narrower than a name can be, of the files the run writes: the
// P1/90 files' and the shapefiles' 12 characters, and the SPS files' line field.
std::vector<NameField> FixedNameFields(const KorvatelProject& project)
{
    // P1/90 needs the P1 output format and SPS needs it off, so the two never come together, while
    // shapefiles go with either. The result holds no field, one, or two (SPS with shapefiles).
    const OutputParms& output = project.output;
    const bool p1 = project.IsP1OutputFormat();
    const bool p190 = p1 && (output.output_sail_lines_p190 || output.output_cmp_lines_p190);
    const bool shapefiles = output.output_shapefile_polylineM || output.output_shapefile_pointM ||
                            output.output_shapefile_polylineM_cmp || output.output_shapefile_pointM_cmp;
    const bool sps = !p1 && (output.output_sail_lines_sps || output.output_cmp_lines_sps);
    std::vector<NameField> fields;
    // P1/90 and shapefiles share one entry because they cut at the same width; its text names only
    // those of the two that are written.
    if (p190 || shapefiles)
        fields.push_back({static_cast<std::size_t>(P190LineNameWidth),
                          p190 && shapefiles ? "P1/90 and shapefile" : p190 ? "P1/90" : "shapefile"});
    if (sps)
        fields.push_back({static_cast<std::size_t>(SPSLineNameWidth(output.sps_format_revision)), "SPS"});
    return fields;
}

std::string FirstCharacters(const std::string& name, std::size_t width)
{
    return Utils::Utf8Substr(name, 0, width);
}

}  // namespace

// The first pass books the ASCII names, the second spells the others around them. With "2001e"
// already a line, "2001é" becomes "2001e_2" and a further "2001è" becomes "2001e_3". ASCII names
// stay as they are, even where a field cuts two of them alike.
void SpellLineNamesForTheFiles(PreplotFileWriterData& bundle)
{
    const std::string reason = ", as a P1/11 name holds printable ASCII only";
    std::vector<std::vector<PreplotLine>*> lists = {&bundle.sailLines,        &bundle.forwardSailLines,
                                                   &bundle.reversedSailLines, &bundle.cmpLines,
                                                   &bundle.forwardCMPLines,  &bundle.reversedCMPLines,
                                                   &bundle.receiverLines};
    const std::vector<NameField> fields = FixedNameFields(bundle.project);
    std::size_t narrowest = std::numeric_limits<std::size_t>::max();
    for (const NameField& field : fields)
        narrowest = std::min(narrowest, field.width);
    // The names the files keep as they are, and those already given: whole, and as
    // each fixed-width field cuts them.
    std::set<std::string> taken;
    std::map<std::size_t, std::set<std::string>> cut;
    const auto take = [&](const std::string& name) {
        taken.insert(name);
        for (const NameField& field : fields)
            cut[field.width].insert(FirstCharacters(name, field.width));
    };
    // The field that would write the name as another line's is written, or none.
    const auto clash = [&](const std::string& name) -> const NameField* {
        for (const NameField& field : fields)
            if (cut[field.width].contains(FirstCharacters(name, field.width)))
                return &field;
        return nullptr;
    };
    // All ASCII names are booked before any other is spelt, since a new spelling must also keep
    // clear of an ASCII name that stands later in the lists.
    for (const std::vector<PreplotLine>* lines : lists)
        for (const PreplotLine& line : *lines)
            if (Utils::IsAscii(line.name))
                take(line.name);
    // Original name to its spelling, shared by all lists: without it a line standing in two lists
    // would find its own spelling taken the second time and get a suffix there.
    std::map<std::string, std::string> spelt;
    for (std::vector<PreplotLine>* lines : lists) {
        for (PreplotLine& line : *lines) {
            if (Utils::IsAscii(line.name))
                continue;
            auto [found, added] = spelt.try_emplace(line.name);
            if (added) {
                const std::string ascii = Utils::AsciiSpelling(line.name);
                // "_2", "_3" ... within the narrowest field, so that every file tells
                // the line from the others.
                std::string name = ascii;
                // Ends at the first name that is free both whole and in every field. In a
                // 12-character field "_2" leaves room for 10 characters, so a clashing
                // "LINE-2001-ABCDE" becomes "LINE-2001-_2"; from "_10" on, 9 are kept. Each try
                // starts again from ascii, so suffixes do not pile up.
                for (int n = 2; taken.contains(name) || clash(name) != nullptr; ++n) {
                    const std::string suffix = "_" + std::to_string(n);
                    // The comparison keeps the unsigned subtraction from wrapping round to a huge
                    // room when the field is no wider than the suffix.
                    const std::size_t room = narrowest > suffix.size() ? narrowest - suffix.size() : 0;
                    name = (Utils::Utf8Length(ascii) > room ? FirstCharacters(ascii, room) : ascii) + suffix;
                }
                std::string why;
                if (name != ascii) {
                    // Looked up again for ascii, as the loop's last test was for the name it
                    // accepted.
                    const NameField* field = clash(ascii);
                    why = taken.contains(ascii) || field == nullptr
                              ? " (\"" + ascii + "\" is another line's)"
                              : " (\"" + ascii + "\" would be written \"" + FirstCharacters(ascii, field->width) +
                                    "\" in the " + std::to_string(field->width) + "-character line name of the " +
                                    field->files + " files, as another line is)";
                }
                // A name longer than a field is cut there, as any other line's is.
                std::string cutTold;
                for (const NameField& field : fields)
                    if (Utils::Utf8Length(name) > field.width)
                        cutTold += "; the " + field.files + " files write its first " + std::to_string(field.width) +
                                   " characters, \"" + FirstCharacters(name, field.width) + "\"";
                // Booked before the next name is tried, so that two names with the same ASCII
                // spelling do not both get it.
                take(name);
                found->second = name;
                bundle.lineNameChanges.push_back("Line name \"" + line.name + "\" is written \"" + name +
                                                 "\" in every output file" + reason + why + cutTold);
            }
            line.name = found->second;
        }
    }
    std::string& added = bundle.project.line_name.name;
    if (!Utils::IsAscii(added)) {
        const std::string ascii = Utils::AsciiSpelling(added);
        bundle.lineNameChanges.push_back("Line Naming: the name \"" + added + "\" added to the lines' is written \"" +
                                         ascii + "\" in every output file" + reason);
        added = ascii;
    }
}

void SpellHeaderTextsForTheFiles(PreplotFileWriterData& bundle)
{
    const std::string reason = " in every output file, as a P1/11 header holds printable ASCII only";
    // Changes the text in place, after the message, which quotes the old text. There is no test
    // for equal results: two different texts may come out the same.
    const auto spell = [&bundle, &reason](const std::string& what, std::string& text) {
        if (Utils::IsAscii(text))
            return;
        const std::string ascii = Utils::AsciiSpelling(text);
        bundle.headerTextChanges.push_back(what + " \"" + text + "\" is written \"" + ascii + "\"" + reason);
        text = ascii;
    };
    KorvatelProject& project = bundle.project;
    InfoParms& info = project.info;
    const std::string header = std::string(project.HeaderPageCaption()) + ": ";
    const auto indexed = [](const char* key, std::size_t index) {
        return KorvatelProjectManager::GetIndexedKey(key, static_cast<int>(index));
    };
    spell("The project name", bundle.projectName);
    // The table's field is a variant of member pointers: get_if picks those that point to a string
    // and passes over the rest, so a string key added to the table is spelt without a change here.
    for (const ProjectKeys::Key<InfoHeader>& key : ProjectKeys::PxHeader())
        if (const auto* field = std::get_if<std::string InfoHeader::*>(&key.field))
            spell(header + key.key, info.*(*field));
    for (std::size_t i = 0; i < info.header_client_comment.size(); ++i)
        spell(header + indexed("header_client_comment", i), info.header_client_comment[i]);
    // This table describes one entry, so it is gone through again for each, and the index in the
    // message tells which entry was changed.
    for (std::size_t i = 0; i < info.general_info.size(); ++i)
        for (const ProjectKeys::Key<App::TextPair>& key : ProjectKeys::GeneralInfo())
            if (const auto* field = std::get_if<std::string App::TextPair::*>(&key.field))
                spell("General Information: " + indexed(key.key, i), info.general_info[i].*(*field));
    spell("General: version_description", project.general.version_description);
    spell("Output: report_header", project.output.report_header);
}

}  // namespace Domain
