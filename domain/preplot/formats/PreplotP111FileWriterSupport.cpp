/*
 * Puts the geographic extent into the header and brackets the life of an output file. WriteFile
 * opens, lets the callback write its records, then closes; a caller that writes in pieces holds
 * the stream from OpenFile and ends with CloseFile. Errors from both ends reach the owner's list.
 */
#include "domain/preplot/formats/PreplotP111FileWriterSupport.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/MathUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/StreamWriter.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/header/Px11Header.h"

namespace Domain::Px11Output {

void AddGeographicExtent(Px11Header& header, double west, double east, double south, double north)
{
    Px11::HC_GeographicExtent extent;
    // Converts to degrees before rounding, so the two decimals are of a degree: 0.05 rad is 2.8648
    // degrees and is kept as 2.86.
    extent.BoundingBoxWesternmostLongitude = Utils::RoundTo(west * App::RadToDeg, 2);
    extent.BoundingBoxEasternmostLongitude = Utils::RoundTo(east * App::RadToDeg, 2);
    extent.BoundingBoxSouthernmostLatitude = Utils::RoundTo(south * App::RadToDeg, 2);
    extent.BoundingBoxNorthernmostLatitude = Utils::RoundTo(north * App::RadToDeg, 2);
    header.HCRecords.HC_GeographicExtent.push_back(extent);
}

bool WriteFile(App::ModuleErrorHandler& owner, const std::string& path, ExportPx11& writer,
               const std::function<void(App::StreamWriter&)>& writeRecords)
{
    const std::unique_ptr<App::StreamWriter> stream = OpenFile(owner, path);
    if (!stream)
        return false;
    writeRecords(*stream);
    return CloseFile(owner, writer, *stream);
}

std::unique_ptr<App::StreamWriter> OpenFile(App::ModuleErrorHandler& owner, const std::string& path)
{
    auto stream = std::make_unique<App::TextStreamWriter>(path);
    if (stream->HasErrors()) {
        owner.AddError(Utils::FileFailureText("Cannot open file", path, stream->GetErrorNumber()));
        return nullptr;
    }
    return stream;
}

bool CloseFile(App::ModuleErrorHandler& owner, ExportPx11& writer, App::StreamWriter& stream)
{
    // Close must come before GetErrors, so that a failure while closing is among the errors copied
    // to the owner.
    const bool written = writer.Close(stream);
    owner.AddErrors(writer.GetErrors());
    return written;
}

}  // namespace Domain::Px11Output
