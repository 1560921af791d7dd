#include "domain/preplot/compute/PreplotWriterDataAssembly.h"

#include "app/Cp1252.h"
#include "app/StringUtils.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <map>
#include <set>

namespace Domain {

std::unique_ptr<PreplotFileWriterData> MakePreplotWriterData(PreplotData& data, const std::string& projectName,
                                                             const std::function<bool()>& stopped)
{
    auto bundle = std::make_unique<PreplotFileWriterData>(data.project, data.databasesFolder);
    bundle->isMetricGrid = data.IsMetricGrid();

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

    SpellLineNamesForTheFiles(*bundle);
    SpellHeaderTextsForTheFiles(*bundle);
    bundle->Prepare(stopped);
    return bundle;
}

void SpellLineNamesForTheFiles(PreplotFileWriterData& bundle)
{
    const std::string reason = ", as a P1/11 name holds printable ASCII only";
    std::vector<std::vector<PreplotLine>*> lists = {&bundle.sailLines,        &bundle.forwardSailLines,
                                                   &bundle.reversedSailLines, &bundle.cmpLines,
                                                   &bundle.forwardCMPLines,  &bundle.reversedCMPLines,
                                                   &bundle.receiverLines};
    // The names the files keep as they are, and those already given.
    std::set<std::string> taken;
    for (const std::vector<PreplotLine>* lines : lists)
        for (const PreplotLine& line : *lines)
            if (Utils::IsAscii(line.name))
                taken.insert(line.name);
    std::map<std::string, std::string> spelt;
    for (std::vector<PreplotLine>* lines : lists) {
        for (PreplotLine& line : *lines) {
            if (Utils::IsAscii(line.name))
                continue;
            auto [found, added] = spelt.try_emplace(line.name);
            if (added) {
                const std::string ascii = Utils::AsciiSpelling(line.name);
                std::string name = ascii;
                for (int n = 2; taken.contains(name); ++n)
                    name = ascii + "_" + std::to_string(n);
                taken.insert(name);
                found->second = name;
                bundle.lineNameChanges.push_back("Line name \"" + line.name + "\" is written \"" + name +
                                                 "\" in every output file" + reason +
                                                 (name == ascii ? "" : " (\"" + ascii + "\" is another line's)"));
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
    for (const ProjectKeys::Key<InfoHeader>& key : ProjectKeys::PxHeader())
        if (const auto* field = std::get_if<std::string InfoHeader::*>(&key.field))
            spell(header + key.key, info.*(*field));
    for (std::size_t i = 0; i < info.header_client_comment.size(); ++i)
        spell(header + indexed("header_client_comment", i), info.header_client_comment[i]);
    for (std::size_t i = 0; i < info.general_info.size(); ++i)
        for (const ProjectKeys::Key<App::TextPair>& key : ProjectKeys::GeneralInfo())
            if (const auto* field = std::get_if<std::string App::TextPair::*>(&key.field))
                spell("General Information: " + indexed(key.key, i), info.general_info[i].*(*field));
    spell("General: version_description", project.general.version_description);
    spell("Output: report_header", project.output.report_header);
}

}  // namespace Domain
