#pragma once
// The external data form's rules without its widgets: which options a path shows,
// the preview's text, the part of a preview line that the selected format
// characters describe, and the check on OK.

#include <cstddef>
#include <optional>
#include <string>

namespace Domain {
struct ExdatParms;
}

namespace Gui {

// DXF and shapefiles are read whole: no preview and no format options.
enum class ExternalDataPathKind { Text, DXF, Shapefile };
// By extension, letter case ignored.
ExternalDataPathKind GetExternalDataPathKind(const std::string& path);

// The preview shows at most this much of a file.
constexpr std::size_t PreviewByteLimit = 1024 * 1024;

// The first PreviewByteLimit bytes of the file as UTF-8 (Windows-1252 when they are
// not valid UTF-8), lines ended by "\n", each tab shown as one blank so that one
// format character stands for one column. Empty when the file cannot be read.
std::string ReadPreviewText(const std::string& path);

// An empty delimiter is shown (and returned) as ",".
std::string DelimiterShown(const std::string& delimiter);

// What the highlight is computed from: the preview line "Start at record" names
// (none when it names no line), the line holding the caret, the format box's text
// and selection (characters), and the delimited options.
struct PreviewHighlightRequest {
    std::optional<std::string> ReferenceLine;
    std::string CaretLine;
    std::string Format;
    int SelectionStart = 0;
    int SelectionLength = 0;
    bool Delimited = false;
    std::string Delimiter;
    bool ColonAsDelimiter = false;
};

// Columns (characters) of the caret's line; Length 0 highlights nothing.
struct PreviewHighlight {
    int Start = 0;
    int Length = 0;
    bool operator==(const PreviewHighlight&) const = default;
};

// Fixed width: the selected format characters' columns. Delimited: the fields of
// the selected format runs. Nothing without a reference line.
PreviewHighlight ComputePreviewHighlight(const PreviewHighlightRequest& request);

// The text of the error box when the format does not suit the data type: each
// problem once, each followed by "\n", then "\nSee format description for
// details."; empty when it suits (DXF and shapefile paths are not checked).
std::string ExternalDataFormatProblems(const Domain::ExdatParms& parms);

}  // namespace Gui
