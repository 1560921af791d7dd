/*
 * Works out the preview and the format check for an external data file. The path's extension picks
 * the kind, the start of the file becomes UTF-8 text with one character for each column, and the
 * format selection is turned into a stretch of the caret's line. The functions share no state;
 * what links them is that columns are counted in characters of the converted text, not in bytes.
 */
#include "gui/main/setup/ExternalDataPreview.h"

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/StringUtils.h"
#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ExternalData.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace Gui {

namespace {

// The bytes of a UTF-8 sequence cut off at the end of a read, so that a file cut
// at the limit in the middle of a character still reads as UTF-8.
std::size_t IncompleteUtf8Tail(const std::string& bytes)
{
    // Steps back over continuation bytes to the lead byte, whose value tells how long the
    // character should be. A text ending in E2 82 meets E2 at back = 2, needs 3 and gives 2; with
    // E2 82 AC it needs 3, has 3 and gives 0.
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    // Three continuation bytes at the end either complete a four-byte character or are not UTF-8,
    // so nothing is cut off.
    return 0;
}

std::string ToPreviewLines(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "\r\n" drops its "\r" and lets the "\n" end the line; a "\r" alone becomes a line end
        // itself.
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            lines += '\n';
        } else if (c == '\t' || c == '\0') {
            lines += ' ';
        } else {
            lines += c;
        }
    }
    return lines;
}

int CharacterCount(const std::string& text) { return static_cast<int>(Utils::Utf8Length(text)); }

}  // namespace

ExternalDataPathKind GetExternalDataPathKind(const std::string& path)
{
    if (App::IsDxfPath(path))
        return ExternalDataPathKind::DXF;
    if (App::IsShapefilePath(path))
        return ExternalDataPathKind::Shapefile;
    return ExternalDataPathKind::Text;
}

std::string ReadPreviewText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string bytes(PreviewByteLimit, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    // Only a full buffer can have been cut by the limit. The trim has to come before the validity
    // test, or one split character would have the whole UTF-8 text converted as Windows-1252.
    if (bytes.size() == PreviewByteLimit)
        bytes.resize(bytes.size() - IncompleteUtf8Tail(bytes));
    if (!Utils::IsValidUtf8(bytes))
        bytes = Utils::Cp1252ToUtf8(bytes);
    return ToPreviewLines(bytes);
}

std::string DelimiterShown(const std::string& delimiter) { return delimiter.empty() ? std::string(",") : delimiter; }

PreviewHighlight ComputePreviewHighlight(const PreviewHighlightRequest& request)
{
    if (!request.ReferenceLine)
        return {};
    // The reference line bounds the selection: start at most its length, at least
    // one character, the end not past it.
    const int referenceLength = CharacterCount(*request.ReferenceLine);
    // With a reference line of 10 characters, start 8 and length 5 become 8 and 2. A start at 10
    // leaves length 0.
    const int start = std::clamp(request.SelectionStart, 0, referenceLength);
    const int length = std::min(std::max(request.SelectionLength, 1), referenceLength - start);
    const int caretLength = CharacterCount(request.CaretLine);
    PreviewHighlight highlight;
    if (!request.Delimited) {
        // The caret's line may be shorter than the reference line: start 8, length 2 on a line of
        // 9 characters highlights one character.
        highlight.Start = std::min(start, caretLength);
        highlight.Length = std::max(0, std::min(length, caretLength - highlight.Start));
        return highlight;
    }
    int firstField = -1;
    int lastField = -1;
    Utils::CountFormatRuns(request.Format, start, length, firstField, lastField);
    // The preview shows a tab as one blank.
    const std::string delimiter = Utils::ReplaceAll(request.Delimiter, "^t", " ");
    Utils::LocateDelimitedFields(request.CaretLine, delimiter, request.ColonAsDelimiter, firstField, lastField,
                                 highlight.Start, highlight.Length);
    highlight.Length = std::max(highlight.Length, 0);
    return highlight;
}

std::string ExternalDataFormatProblems(const Domain::ExdatParms& parms)
{
    // The format is built from a copy, so the caller's parameters stay as they are.
    Domain::ExdatParms checked = parms;
    const Domain::ExternalDataFormat format(checked);
    if (!format.HasErrors())
        return {};
    std::vector<std::string> shown;
    std::string text;
    for (const std::string& problem : format.GetErrors()) {
        if (std::find(shown.begin(), shown.end(), problem) != shown.end())
            continue;
        shown.push_back(problem);
        text += problem + "\n";
    }
    return text + "\nSee format description for details.";
}

}  // namespace Gui
