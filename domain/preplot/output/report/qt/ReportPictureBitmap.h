#pragma once
// A picture file (BMP, JPEG, PNG and whatever else the image plug-ins read)
// decoded into a report bitmap, for report producers that hold no Qt types.

#include <memory>
#include <string>

namespace App {

class ReportBitmap;

// The picture scaled to the given height in pixels, its width in proportion
// (truncated). Null when the file does not decode, or the picture or the
// scaled bitmap would have no width or height.
std::unique_ptr<ReportBitmap> LoadPictureBitmap(const std::string& path, int height);

}  // namespace App
