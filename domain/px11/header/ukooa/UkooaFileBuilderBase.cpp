/*
 * Carries out the public write operations for all formats: each one settles the order and width of
 * its lines and leaves the format's own text to the Do... and Format... overrides. Text lines pass
 * through a fitting step that blanks control characters and sets the width, then go to the single
 * output function. Point records take a similar path through a reused buffer, with a width that
 * depends on the builder's settings. Those settings are copied at construction, and the same flags
 * steer both the time layout and the record width, so the two have to stay in step.
 */
#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"

#include <cmath>

#include "app/DateTime.h"
#include "app/StreamWriter.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

namespace Domain {

using namespace UkooaColumns;

namespace {

constexpr int LineWidth = 80;
constexpr int WidenedLineWidth = 86;
// Seven columns more than LineWidth, the growth of the seconds from 2 to 9 characters in
// FormatDayTime.
constexpr int WidenedSPSLineWidth = 87;
constexpr int ExtendedSPSLineWidth = 107;
// Must stay the same literal as UkooaFLine::NoValue, because FormatFRecord tests for it by exact
// comparison.
constexpr double NoFValue = -999999999.9;

// The lines of a text; a line break at the very end starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The pieces are views into the text, so the text has to outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '\r' && text[pos] != '\n')
            continue;
        lines.push_back(text.substr(start, pos - start));
        // CR LF counts as one break, while a lone CR or LF also ends a line: "a\r\nb" gives two
        // lines, "a\n\nb" three with an empty one between.
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    // An empty text still gives one empty line, so an empty comment is written as a line holding
    // just its code.
    if (start < text.size() || lines.empty())
        lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

// The label is cut by characters and copied, so nothing here refers to parms afterwards. The
// writer is only borrowed and must stay open as long as lines are written.
UkooaFileBuilderBase::UkooaFileBuilderBase(int fileType, App::StreamWriter* writer, const UkooaFileBuilderParms& parms)
    : writeWaterDepth(parms.writeWaterDepth),
      writeDayTime(parms.writeDayTime),
      shortPointRecords(parms.shortPointRecords),
      microsecondTime(parms.microsecondTime),
      extendedRecords(parms.extendedRecords),
      cRecords(parms.cRecords),
      recordLabel(Cut(parms.recordLabel, 7)),
      northingMode(parms.northingMode),
      fileType(fileType),
      writer(writer)
{
}

void UkooaFileBuilderBase::WriteHeader(const UkooaHeader& header)
{
    // The order of these four calls is the order of the blocks in the file.
    WriteGeneralHeader(header);
    WriteGeodeticHeader(header.geodetics);
    WriteLines(header.extraHeaderLines);
    WriteComments(header.commentLines);
}

void UkooaFileBuilderBase::WriteGeneralHeader(const UkooaHeader& header) { DoWriteGeneralHeader(header); }

void UkooaFileBuilderBase::WriteGeodeticHeader(const UkooaGeodeticsEPSG& geodetics)
{
    // The format gets both the raw set-up and the prepared texts, which are made anew on each
    // call.
    const UkooaGeodeticsStrings texts = MakeGeodeticsStrings(geodetics);
    DoWriteGeodeticHeader(geodetics, texts);
}

void UkooaFileBuilderBase::WriteWaypoint(double easting, double northing)
{
    WriteLine(FormatWaypointLine(easting, northing));
}

void UkooaFileBuilderBase::WriteLine(const std::string& text) { WriteFittedLine(text, false, false); }

void UkooaFileBuilderBase::WriteHeaderLine(const std::string& code, const std::string& label,
                                           const std::string& value)
{
    DoWriteHeaderLine(code, label, value);
}

void UkooaFileBuilderBase::WriteComment(const std::string& text)
{
    // One comment line per line of the text: a line break inside a comment must
    // not start a header or point record of its own.
    const std::string code = GetCommentCode();
    for (const std::string_view line : SplitLines(text)) {
        std::string comment = code;
        comment += ' ';
        comment.append(line);
        // WriteLine cuts at 80 columns and does not wrap: after "H26" and the blank, 76 characters
        // of each line remain.
        WriteLine(comment);
    }
}

void UkooaFileBuilderBase::WriteComments(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        WriteComment(text);
}

void UkooaFileBuilderBase::WriteHeaderValue(const std::string& label, const std::string& value)
{
    WriteHeaderLine(GetCommentCode(), label, value);
}

void UkooaFileBuilderBase::WriteHeaderValueIfGiven(const std::string& label, const std::string& value)
{
    if (!value.empty())
        WriteHeaderValue(label, value);
}

void UkooaFileBuilderBase::WritePositionLine(const UkooaPositionLine& position)
{
    std::string line = FormatPositionLine(position);
    // Neither cut nor padded, but no control character reaches the file.
    FitLine(line, static_cast<int>(line.size()));
    OutputLine(line);
}

void UkooaFileBuilderBase::WritePointRecord(const UkooaDataRecord& record)
{
    // FormatPointRecord appends, so the previous record has to go first; clearing rather than
    // replacing the string lets its memory be reused from point to point.
    recordLine.clear();
    FormatPointRecord(record, recordLine);
    // Tests the builder's cRecords setting, not the record's c_record flag: with the setting on,
    // no record is widened, just as FormatDayTime then prints whole seconds.
    const bool widened = microsecondTime && !cRecords;
    int width = LineWidth;
    // For SPS the extended width wins over the widened one, since extended records carry whole
    // seconds.
    if (IsSPSFileType(fileType))
        width = extendedRecords ? ExtendedSPSLineWidth : (widened ? WidenedSPSLineWidth : LineWidth);
    else if (widened)
        width = WidenedLineWidth;
    FitLine(recordLine, width);
    OutputLine(recordLine);
}

void UkooaFileBuilderBase::WriteReceiverGroups(const UkooaReceiverGroups& groups) { DoWriteReceiverGroups(groups); }

void UkooaFileBuilderBase::WriteFRecord(const UkooaFLine& line) { WriteLine(FormatFRecord(line)); }

void UkooaFileBuilderBase::WriteEOF() { WriteLine("EOF"); }

std::string UkooaFileBuilderBase::GetCommentCode() { return DoGetCommentCode(); }

void UkooaFileBuilderBase::WriteHeaderRow(const std::string& code, const std::string& label,
                                          const std::vector<std::string>& columns)
{
    // A negative width marks a left-aligned column. The six add up to 44 characters.
    static constexpr int Widths[6] = {-24, 4, 4, 4, 4, 4};
    std::string value;
    for (std::size_t i = 0; i < 6; ++i) {
        // A missing or empty text still fills its column, so the later ones keep their place;
        // texts beyond the sixth are ignored. A text longer than its column is not cut and moves
        // those after it.
        const std::string_view text = i < columns.size() && !columns[i].empty() ? std::string_view(columns[i]) : " ";
        AppendText(value, text, Widths[i] < 0 ? -Widths[i] : Widths[i], Widths[i] < 0);
    }
    WriteHeaderLine(code, label, value);
}

void UkooaFileBuilderBase::WriteLines(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        WriteLine(text);
}

// Takes the text by value because FitLine changes it in place. The extended flag has no effect
// outside SPS.
void UkooaFileBuilderBase::WriteFittedLine(std::string text, bool widened, bool extended)
{
    int width = LineWidth;
    if (IsSPSFileType(fileType)) {
        if (extended)
            width = ExtendedSPSLineWidth;
        else if (widened)
            width = WidenedSPSLineWidth;
    } else if (widened) {
        width = WidenedLineWidth;
    }
    FitLine(text, width);
    OutputLine(text);
}

void UkooaFileBuilderBase::OutputLine(const std::string& text)
{
    if (writer)
        writer->WriteLine(text);
}

std::string UkooaFileBuilderBase::FormatDepth(double value, int width, bool blankWhenOutOfRange)
{
    double oneDecimalLow = 0.0, oneDecimalHigh = 0.0, wholeLow = 0.0, wholeHigh = 0.0;
    if (width == 4) {
        oneDecimalLow = -9.9, oneDecimalHigh = 99.9, wholeLow = -999.0, wholeHigh = 9999.0;
    } else if (width == 6) {
        oneDecimalLow = -999.9, oneDecimalHigh = 9999.9, wholeLow = -99999.0, wholeHigh = 999999.0;
    } else {
        return {};
    }
    std::string text;
    // The limits are tested before rounding so that the result cannot outgrow the column: in width
    // 4, 99.96 would print as "100.0" with a decimal, so it goes to the next branch and gives "
    // 100". NaN fails both range tests and ends in the fill below.
    if (value >= oneDecimalLow && value <= oneDecimalHigh)
        AppendFixed(text, value, width, 1);
    else if (value >= wholeLow && value <= wholeHigh)
        AppendFixed(text, value, width, 0);
    else
        text.assign(static_cast<std::size_t>(width), blankWhenOutOfRange ? ' ' : '9');
    return text;
}

std::string UkooaFileBuilderBase::FormatDayTime(const UkooaRecordTime& time) const
{
    std::string text;
    AppendInt(text, time.day_of_year, 3, true);
    AppendInt(text, time.hour, 2, true);
    AppendInt(text, time.minute, 2, true);
    // The two branches read different fields, so a caller must set both second and seconds. Day 45
    // at 07:05 and 9.25 seconds gives "045070509.250000" here and "045070509" otherwise.
    if (microsecondTime && !extendedRecords && !cRecords)
        AppendFixed(text, time.seconds, 9, 6, true);
    else
        AppendInt(text, time.second, 2, true);
    return text;
}

std::string UkooaFileBuilderBase::FormatFRecord(const UkooaFLine& line) const
{
    // Stays a blank when no value is given; the right-aligned column below then consists of blanks
    // alone.
    std::string valueText = " ";
    if (line.value != NoFValue) {
        valueText.clear();
        AppendFixed(valueText, line.value, 10, 2);
    }
    std::string text = "F";
    // Name and description are padded but not cut: more than 12 or 17 characters push the
    // following columns to the right.
    AppendText(text, line.name, 12);
    text += "      ";
    AppendInt(text, line.number, 6);
    text += ' ';
    AppendText(text, line.description, 17);
    text += "   ";
    AppendText(text, valueText, 10, false);
    text += "              ";
    text += FormatDayTime(line.time);
    return text;
}

std::string UkooaFileBuilderBase::FormatWaypointLine(double easting, double northing)
{
    std::string text;
    AppendText(text, GetCommentCode() + " WAYPOINT (E, N)", 45);
    // Only mode 2 matters here; the other modes leave the northing unreduced, and 10000000.0 just
    // fills its 10 columns.
    const int decimals = northingMode == 2 ? 0 : 1;
    AppendFixed(text, easting, 10, decimals);
    AppendFixed(text, northing, 10, decimals);
    return text;
}

std::string UkooaFileBuilderBase::FormatIssueDate(App::TDateTime value)
{
    // English names on purpose: the header is read by other software, not by the user's locale.
    static constexpr const char* Days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    static constexpr const char* Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    const App::DateParts date = App::DecodeDate(value);
    const App::TimeParts time = App::DecodeTime(value);
    // Day 0 (30 December 1899) was a Saturday.
    const long long dayNumber = static_cast<long long>(std::floor(value));
    // Adding 6 maps day 0 to index 6, Saturday, and day 1 to Sunday. The second modulo keeps the
    // index from 0 to 6 for days before day 0, where the first remainder can be negative: day -8
    // gives -2, then 5, Friday.
    const int weekday = static_cast<int>(((dayNumber + 6) % 7 + 7) % 7);
    // Hours 0 and 12 both show as 12, told apart by "am" and "pm" below; 13 becomes "01" with
    // "pm".
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;

    std::string text = Days[weekday];
    text += ' ';
    AppendInt(text, date.day, 2, true);
    text += ' ';
    text += date.month >= 1 && date.month <= 12 ? Months[date.month - 1] : "";
    text += ' ';
    AppendInt(text, date.year, 4, true);
    text += " - ";
    AppendInt(text, hour12, 2, true);
    text += ':';
    AppendInt(text, time.minute, 2, true);
    text += time.hour < 12 ? "am" : "pm";
    return text;
}

std::string UkooaFileBuilderBase::IssueDateOrNow(const std::string& issueDate) const
{
    // A given date is passed on as it stands, without any check of its layout; the clock is read
    // only for an empty one.
    return issueDate.empty() ? FormatIssueDate(CurrentTime()) : issueDate;
}

}  // namespace Domain
