/*
 * Puts a UKOOA builder on a text stream and takes both down in the order they need. The builder
 * writes through a plain pointer to the stream writer, so it must go first. A failed open leaves
 * the builder null, and IsOpen and Close go by that. The owner is held by reference and must
 * outlive this object.
 */
#include "domain/preplot/formats/PreplotUkooaOutputFile.h"

#include "app/FileUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/StreamWriter.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace Domain {

UkooaFileBuilderParms MakePreplotBuilderParms(int optionsOn)
{
    UkooaFileBuilderParms parms;
    bool* const options[] = {&parms.writeWaterDepth,  &parms.writeDayTime,    &parms.shortPointRecords,
                             &parms.microsecondTime, &parms.extendedRecords, &parms.cRecords};
    int k = 0;
    // The order of the list is the rule: optionsOn 2 switches on water depth and day and time, and
    // 0 none.
    for (bool* option : options)
        *option = k++ < optionsOn;
    parms.northingMode = 1;
    return parms;
}

UkooaOutputFile::UkooaOutputFile(App::ModuleErrorHandler& owner, const std::string& path, int fileType,
                                 const UkooaFileBuilderParms& parms)
    : owner(owner), path(path), writer(std::make_unique<App::TextStreamWriter>(path))
{
    if (writer->HasErrors()) {
        owner.AddError(Utils::FileFailureText("Cannot open file", path, writer->GetErrorNumber()));
        return;
    }
    builder = UkooaFileBuilder::Create(fileType, writer.get(), parms);
}

UkooaOutputFile::~UkooaOutputFile() = default;

bool UkooaOutputFile::Close()
{
    // Also the result of a second Close, without another message.
    if (!builder)
        return false;
    builder.reset();
    if (!writer->Close() || writer->HasErrors()) {
        owner.AddError(Utils::FileFailureText("Cannot write file", path, writer->GetErrorNumber()));
        return false;
    }
    return true;
}

}  // namespace Domain
