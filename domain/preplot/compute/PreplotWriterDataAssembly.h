#pragma once
// The input of the output stage: one writer data bundle filled from the
// processing data of a finished run. The bundle is a snapshot (copies of every
// list, the project and the totals); only the geodetic objects are borrowed
// from the processing data, which must outlive the writers.

#include <functional>
#include <memory>
#include <string>

namespace Domain {

class PreplotData;
class PreplotFileWriterData;

// Filled in the order the writers expect, the line names and header texts
// spelt for the files (below), then prepared (totals and report texts). Nothing else is filtered,
// sorted or converted; a list the processor left empty comes over empty, a
// missing geodetic object as null.
// stopped is the run's abort, which ends the preparing early.
std::unique_ptr<PreplotFileWriterData> MakePreplotWriterData(PreplotData& data, const std::string& projectName,
                                                             const std::function<bool()>& stopped = {});

// A line name is written one way in every file of a run. A P1/11 name holds
// printable ASCII only, so a name with a character beyond it (a Latin-1
// "2001é" of a 2D line file) is spelt in ASCII in every list of the bundle
// ("2001e"), and so is the Line Naming page's name added to the lines'; a
// spelling another line's name has takes "_2", "_3" ... Each change is noted
// in the bundle's lineNameChanges.
void SpellLineNamesForTheFiles(PreplotFileWriterData& bundle);

// A text of the project the files' headers carry (the Px Header page's texts
// and comment lines, the General Information lines, the version description,
// the report header, the project name) is written one way in every file too:
// a P1/11 header holds printable ASCII only, so a text beyond it is spelt as
// the line names are ("Société" as "Societe"). Each change, naming the
// page and key, is noted in the bundle's headerTextChanges.
void SpellHeaderTextsForTheFiles(PreplotFileWriterData& bundle);

}  // namespace Domain
