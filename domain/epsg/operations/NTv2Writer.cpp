// Writing NTv2 grid files back as ".gsb" or ".gsa", keyword repair, the
// hierarchy checks and the diagnostic listings. Every number text is written
// with "." whatever the locale.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>

#include "app/StringUtils.h"
#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/operations/NTv2GridFormat.h"

namespace Domain::EPSG {

namespace {

using namespace NTv2Format;
using G = NTv2GridFile;

// Text already as wide as the field comes back uncut, so a long value widens its line instead of
// losing characters. PadLeft keeps the same rule.
std::string PadRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Int(long long value, std::size_t width = 0)
{
    return PadLeft(std::to_string(value), width);
}

// The buffer takes the largest finite double, which has 309 digits before the point, with more
// than 80 decimals. If the digits do not fit, to_chars reports an error and the text becomes
// "nan". to_chars ignores the locale, which is what keeps the decimal point a ".".
std::string Fixed(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan");
}

std::string General(double value, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan");
}

// Trailing zeros removed, one digit kept after the decimal point.
std::string TrimZeros(std::string text)
{
    // Without a decimal point the zeros belong to the number: "100" must not become "1".
    if (text.find('.') == std::string::npos)
        return text;
    // Stops at a zero that directly follows the point: "0.500" becomes "0.5" and "2.000" becomes
    // "2.0".
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

// Only blanks are cut, not tabs or control characters; a text of nothing but blanks becomes empty.
std::string RightTrim(const std::string& text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Control characters shown as "^" and the character 64 places higher.
std::string Visible(const std::string& text)
{
    std::string result;
    for (char c : text) {
        // The cast matters where char is signed: bytes from 128 up would be negative there and
        // pass for control characters. Byte 10 is shown as "^J" and byte 0 as "^@".
        if (static_cast<unsigned char>(c) < 32) {
            result.push_back('^');
            result.push_back(static_cast<char>(c + 64));
        } else {
            result.push_back(c);
        }
    }
    return result;
}

// Puts single fields into a binary grid file and reverses the bytes of numbers, not of text, when
// swap is set. A header record is an 8-byte keyword followed by an 8-byte value, so callers pair
// each Text call with a value. Write errors are not tested here; they stay in the stream state,
// which the caller checks at the end. The stream is held by reference and must outlive the writer.
class BinaryWriter {
public:
    BinaryWriter(std::ofstream& out, bool swap) : out_(out), swap_(swap) {}
    void Text(const std::string& text) { out_.write(Pad8(text).data(), 8); }
    void Int(int value)
    {
        std::uint32_t raw = static_cast<std::uint32_t>(value);
        Raw32(raw);
        // The integer itself fills only 4 of the 8 value bytes. The zeros follow it in either byte
        // order and keep the record 16 bytes long.
        const char padding[4] = {0, 0, 0, 0};
        out_.write(padding, 4);
    }
    void Double(double value)
    {
        std::uint64_t raw = std::bit_cast<std::uint64_t>(value);
        // Reversing eight bytes means reversing each half and exchanging the halves:
        // 0x0102030405060708 becomes 0x0807060504030201.
        if (swap_)
            raw = (static_cast<std::uint64_t>(Swap32(static_cast<std::uint32_t>(raw))) << 32) |
                  Swap32(static_cast<std::uint32_t>(raw >> 32));
        out_.write(reinterpret_cast<const char*>(&raw), 8);
    }
    void Float(float value) { Raw32(std::bit_cast<std::uint32_t>(value)); }

private:
    static std::uint32_t Swap32(std::uint32_t v)
    {
        // Each term moves one byte to its mirrored place: 0x01020304 gives 0x01, 0x0200, 0x030000
        // and 0x04000000, together 0x04030201.
        return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    void Raw32(std::uint32_t raw)
    {
        if (swap_)
            raw = Swap32(raw);
        out_.write(reinterpret_cast<const char*>(&raw), 4);
    }
    std::ofstream& out_;
    bool swap_;
};

// Top-level sub-grids in list order, each followed depth first by its children.
void CollectWriteOrder(const NTv2SubGrid* s, std::vector<const NTv2SubGrid*>& order)
{
    // The loop walks the siblings and the recursion the children, so a parent is listed before its
    // children. With top-level A and C, where B is a child of A, the order is A, B, C.
    for (; s != nullptr; s = s->next) {
        // Skipping here also skips the recursion, so everything below an inactive sub-grid is left
        // out with it.
        if (!s->active)
            continue;
        order.push_back(s);
        CollectWriteOrder(s->firstChild, order);
    }
}

// Both writers call this before they open the output, so a refused handle does not empty a file
// that already exists at the path. The header copies must match the sub-grids in number, because
// the writers look up a copy by the index of its sub-grid.
int CheckWritable(const NTv2GridFile& handle)
{
    if (!handle.overviewCopy || handle.subGridCopies.size() != handle.subGrids.size())
        return G::OriginalDataNotKept;
    // The node loops read the shifts without testing for them, so the data has to be in memory by
    // now.
    if (!handle.dataLoaded)
        return G::DataNotRead;
    return G::NoError;
}

// A node value left-aligned in 16 characters; a longer number text (a float
// widened to double has up to 16 digits) still gets a blank before the next
// field, where a plain "%-16s" would run the two numbers together.
std::string NodeField(double value)
{
    return PadRight(NTv2GridFile::FormatNumber(value) + " ", 16);
}

// Values are stored in pairs per node, component 0 for longitude and 1 for latitude. A sub-grid
// without accuracies yields zeros, so the output still has four values per node.
float Accuracy(const NTv2SubGrid& s, std::size_t node, int component)
{
    return s.accuracies.empty() ? 0.0f : s.accuracies[node * 2 + static_cast<std::size_t>(component)];
}

}  // namespace

// Chooses 15 or 16 significant digits, then fixed or general notation by the size of the number.
// The decimal exponent x is read from a scientific rendering, where the text before the "e" has 16
// digits.
std::string NTv2GridFile::FormatNumber(double value)
{
    // Infinity and NaN are written without an exponent, so the search for "e" below would find
    // nothing to parse.
    if (!std::isfinite(value))
        return General(value, 16);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    // stoi accepts the sign and leading zeros of the exponent: "-01" gives -1 and "+03" gives 3.
    const int x = std::stoi(scientific.substr(e + 1));
    const std::string lastTwo = scientific.substr(e - 2, 2);
    // A 16-digit form ending in "00" or "99" is taken as a rounder number with noise in the last
    // digit, and 15 digits remove it: 0.1999999999999999 comes out as "0.2". Other endings keep 16
    // digits, as do numbers with an exponent above 11.
    const int d = (x <= 11 && (lastTwo == "00" || lastTwo == "99")) ? 15 : 16;
    std::string text;
    if (x < 0) {
        if (d - x + 2 >= 64) {
            text = General(value, d);
        } else {
            // d - x - 1 decimals show d significant digits, since the zeros after the point do not
            // count. For 0.5, d is 15 and x is -1, which gives 15 decimals, trimmed to "0.5".
            text = TrimZeros(Fixed(value, d - x - 1));
            // Fixed notation is given up when it gets longer than 24 characters or the number is
            // below 1e-9 in size.
            if (text.size() > 24 || x < -9)
                text = General(value, d);
        }
    } else if (d - x - 1 >= 0) {
        // For 3600, d is 15 and x is 3, so 11 decimals are written and then trimmed to "3600.0".
        text = Fixed(value, d - x - 1);
        // With no decimals to_chars writes no point. For 1e15, d is 16 and x is 15, which leaves 0
        // decimals, and the result is "1000000000000000.0".
        if (text.find('.') == std::string::npos)
            text += ".0";
        text = TrimZeros(text);
    } else {
        // From 1e16 up the number has more integer digits than d, so general notation is used.
        text = General(value, d);
    }
    return Utils::Trim(text);
}

// Repairs the kept header copy in place, whether or not there is a report. With a report, each
// changed text is listed and the returned code becomes FileNeedsFixing. Without one the repair is
// silent and the caller's code comes back unchanged, which is how the writers use it.
int NTv2GridFile::FixOverviewKeywords(NTv2GridFile& handle, std::ostream* report, int code)
{
    if (!handle.overviewCopy)
        return code;
    NTv2OverviewHeader& h = *handle.overviewCopy;
    bool reported = false;
    auto fix = [&](std::string& current, const std::string& expected) {
        if (current == expected)
            return;
        if (report) {
            // The file name heads the list once, before the first difference; a header with
            // nothing to fix prints nothing.
            if (!reported)
                *report << handle.fileName << ":\n";
            reported = true;
            code = FileNeedsFixing;
            *report << "  overview record: \"" << Visible(current) << "\" should be \"" << expected << "\"\n";
        }
        current = expected;
    };
    for (std::size_t k = 0; k < OverviewKeywords.size(); ++k)
        fix(h.keywords[k], OverviewKeywords[k]);
    // The normalising calls need this argument, but its result is not used here: a difference is
    // found by comparing the texts.
    int flags = 0;
    fix(h.gsType, NormaliseStrict(h.gsType, flags));
    fix(h.version, NormaliseLenient(h.version, flags));
    fix(h.systemF, NormaliseLenient(h.systemF, flags));
    fix(h.systemT, NormaliseLenient(h.systemT, flags));
    return code;
}

// Works like FixOverviewKeywords on the header copy of one sub-grid. An index outside the list
// changes nothing and returns the code passed in, so a caller can hand the result of one call to
// the next and keep an earlier code.
int NTv2GridFile::FixSubGridKeywords(NTv2GridFile& handle, std::ostream* report, int index, int code)
{
    if (index < 0 || index >= static_cast<int>(handle.subGridCopies.size()))
        return code;
    NTv2SubGridHeader& h = handle.subGridCopies[static_cast<std::size_t>(index)];
    bool reported = false;
    auto fix = [&](std::string& current, const std::string& expected) {
        if (current == expected)
            return;
        if (report) {
            if (!reported)
                *report << handle.fileName << ":\n";
            reported = true;
            code = FileNeedsFixing;
            *report << "  subfile rec " << Int(index, 3) << ": \"" << Visible(current) << "\" should be \""
                    << expected << "\"\n";
        }
        current = expected;
    };
    for (std::size_t k = 0; k < SubGridKeywords.size(); ++k)
        fix(h.keywords[k], SubGridKeywords[k]);
    int flags = 0;
    fix(h.subName, NormaliseLenient(h.subName, flags));
    fix(h.parent, NormaliseLenient(h.parent, flags));
    fix(h.created, NormaliseLenient(h.created, flags));
    fix(h.updated, NormaliseLenient(h.updated, flags));
    return code;
}

// Writes the overview, the active sub-grids in write order with their nodes, and the end record.
// Headers come from the kept copies and node values from the loaded sub-grids. The handle is not
// const because the keyword repair changes those copies.
int NTv2GridFile::WriteBinary(NTv2GridFile& handle, const std::string& path, int byteOrder)
{
    if (int code = CheckWritable(handle); code != NoError)
        return code;
    const bool readSwapped = handle.fileType == Binary && handle.byteSwapped;
    // byteOrder 1 reverses the order the file was read in, 3 writes this machine's own order, and
    // other values keep the order as read. A text source counts as not swapped, so 1 then gives
    // swapped output.
    const bool swap = byteOrder == 1 ? !readSwapped : (byteOrder == 3 ? false : readSwapped);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return CannotOpenFile;
    BinaryWriter w(out, swap);
    // Has to run before the first write, because the keywords and texts below are taken from the
    // repaired copy.
    FixOverviewKeywords(handle, nullptr, NoError);
    const NTv2OverviewHeader& o = *handle.overviewCopy;
    w.Text(o.keywords[0]);
    w.Int(o.numOrec);
    w.Text(o.keywords[1]);
    w.Int(o.numSrec);
    w.Text(o.keywords[2]);
    w.Int(o.numFile);
    const std::string* texts[] = {&o.gsType, &o.version, &o.systemF, &o.systemT};
    for (int k = 0; k < 4; ++k) {
        // The keyword list runs in file order: 0 to 2 name the counts, 3 to 6 these texts and 7 to
        // 10 the axes, hence the offsets 3 and 7.
        w.Text(o.keywords[static_cast<std::size_t>(k + 3)]);
        w.Text(*texts[k]);
    }
    const double axes[] = {o.majorF, o.minorF, o.majorT, o.minorT};
    for (int k = 0; k < 4; ++k) {
        w.Text(o.keywords[static_cast<std::size_t>(k + 7)]);
        w.Double(axes[k]);
    }
    std::vector<const NTv2SubGrid*> order;
    CollectWriteOrder(handle.firstTopLevel, order);
    for (const NTv2SubGrid* s : order) {
        FixSubGridKeywords(handle, nullptr, s->index, NoError);
        const NTv2SubGridHeader& h = handle.subGridCopies[static_cast<std::size_t>(s->index)];
        const std::string* names[] = {&h.subName, &h.parent, &h.created, &h.updated};
        for (int k = 0; k < 4; ++k) {
            w.Text(h.keywords[static_cast<std::size_t>(k)]);
            w.Text(*names[k]);
        }
        const double limits[] = {h.sLat, h.nLat, h.eLong, h.wLong, h.latInc, h.longInc};
        for (int k = 0; k < 6; ++k) {
            // Keywords 0 to 3 went with the names above, so the six limits use 4 to 9 and the node
            // count 10. The limits array must stay in that order.
            w.Text(h.keywords[static_cast<std::size_t>(k + 4)]);
            w.Double(limits[k]);
        }
        w.Text(h.keywords[10]);
        w.Int(h.gsCount);
        for (std::size_t node = 0; node < static_cast<std::size_t>(s->nodeCount); ++node) {
            // In memory the longitude value of a node comes before the latitude value; the file
            // wants latitude first, so each pair is written in exchanged order. Node 5 writes
            // shifts[11], then shifts[10].
            w.Float(s->shifts[node * 2 + 1]);
            w.Float(s->shifts[node * 2]);
            w.Float(Accuracy(*s, node, 1));
            w.Float(Accuracy(*s, node, 0));
        }
    }
    // The end record has the size of the others: the keyword padded with blanks to 8 bytes, then 8
    // zero bytes.
    const char end[16] = {'E', 'N', 'D', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0};
    out.write(end, 16);
    // Closing flushes the buffer, so the test below also catches errors that show up only then,
    // such as a full disk.
    out.close();
    return out ? NoError : IOError;
}

// Writes the same content in the same order as WriteBinary, with one line per header value and per
// node. Trailing blanks of the fixed-width texts are dropped.
int NTv2GridFile::WriteText(NTv2GridFile& handle, const std::string& path)
{
    if (int code = CheckWritable(handle); code != NoError)
        return code;
    // Binary mode keeps the stream from translating line ends; on Windows, text mode would turn
    // the "\r\n" written here into "\r\r\n".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return CannotOpenFile;
    // Text output files end their lines with CRLF; the reader accepts both.
    const char* eol = "\r\n";
    FixOverviewKeywords(handle, nullptr, NoError);
    const NTv2OverviewHeader& o = *handle.overviewCopy;
    out << "NUM_OREC " << o.numOrec << eol << "NUM_SREC " << o.numSrec << eol << "NUM_FILE " << o.numFile << eol;
    out << "GS_TYPE  " << RightTrim(o.gsType) << eol << "VERSION  " << RightTrim(o.version) << eol
        << "SYSTEM_F " << RightTrim(o.systemF) << eol << "SYSTEM_T " << RightTrim(o.systemT) << eol;
    out << "MAJOR_F  " << FormatNumber(o.majorF) << eol << "MINOR_F  " << FormatNumber(o.minorF) << eol
        << "MAJOR_T  " << FormatNumber(o.majorT) << eol << "MINOR_T  " << FormatNumber(o.minorT) << eol;
    std::vector<const NTv2SubGrid*> order;
    CollectWriteOrder(handle.firstTopLevel, order);
    for (const NTv2SubGrid* s : order) {
        FixSubGridKeywords(handle, nullptr, s->index, NoError);
        const NTv2SubGridHeader& h = handle.subGridCopies[static_cast<std::size_t>(s->index)];
        out << eol << "SUB_NAME " << RightTrim(h.subName) << eol << "PARENT   " << RightTrim(h.parent) << eol
            << "CREATED  " << RightTrim(h.created) << eol << "UPDATED  " << RightTrim(h.updated) << eol;
        out << "S_LAT    " << FormatNumber(h.sLat) << eol << "N_LAT    " << FormatNumber(h.nLat) << eol
            << "E_LONG   " << FormatNumber(h.eLong) << eol << "W_LONG   " << FormatNumber(h.wLong) << eol
            << "LAT_INC  " << FormatNumber(h.latInc) << eol << "LONG_INC " << FormatNumber(h.longInc) << eol
            << "GS_COUNT " << h.gsCount << eol << eol;
        for (std::size_t node = 0; node < static_cast<std::size_t>(s->nodeCount); ++node) {
            // Latitude comes first here too, as in the binary file. The last value needs no field
            // padding because the line ends after it.
            out << NodeField(s->shifts[node * 2 + 1]) << NodeField(s->shifts[node * 2])
                << NodeField(Accuracy(*s, node, 1)) << FormatNumber(Accuracy(*s, node, 0)) << eol;
        }
    }
    out << eol << "END" << eol;
    out.close();
    return out ? NoError : IOError;
}

// Checks that a child C lies inside its parent P and fits its grid lines, first in latitude, then
// in longitude. All checks run even after a failure, so a report lists each problem, while the
// returned code is that of the last failure. If none fails, the code passed in comes back.
int NTv2GridFile::CheckSubGridInParent(const std::string& fileName, const NTv2SubGrid& P, const NTv2SubGrid& C,
                                       std::ostream* report, int code)
{
    bool named = false;
    // firstForm only chooses the spacing before the word "parent" in the message; the LAT_INC
    // check is the one that sets it.
    auto fail = [&](int failCode, const std::string& text, bool firstForm,
                    std::initializer_list<std::pair<const char*, std::string>> details) {
        code = failCode;
        if (!report)
            return;
        if (!named)
            *report << fileName << ":\n";
        named = true;
        *report << "  record " << Int(C.index, 3) << (firstForm ? " : parent " : ": parent ") << Int(P.index, 3)
                << ": " << text << "\n";
        for (const auto& [label, value] : details)
            *report << "    " << label << " = " << value << "\n";
    };
    const auto N = FormatNumber;
    auto cells = [](double ratio) { return static_cast<int>(std::round(ratio)); };

    // Rounds to the nearest whole number of child cells in one parent cell. With a parent step of
    // 300 and a child step of 90 the ratio 3.33 gives 3; 3 * 90 is 270, not 300, so the check
    // fails and suggests 300 / 3 = 100. A child step more than twice the parent's gives n = 0, and
    // max(n, 1) then avoids a division by zero in the suggestion.
    int n = cells(P.latInc / C.latInc);
    if (!Equal(n * C.latInc, P.latInc))
        fail(InvalidLatInc, "subfile LAT_INC not a multiple of parent LAT_INC", true,
             {{"sub lat_inc", N(C.latInc)}, {"par lat_inc", N(P.latInc)}, {"num cells  ", std::to_string(n)},
              {"should be  ", N(P.latInc / std::max(n, 1))}});
    if (Below(C.latMin, P.latMin))
        fail(InvalidLatMin, "subfile LAT_MIN < parent LAT_MIN", false,
             {{"sub lat_min", N(C.latMin)}, {"par lat_min", N(P.latMin)}});
    // Counts parent cells from the parent's lower edge to the child's. With a parent minimum of 0,
    // a step of 300 and a child minimum of 700, m is 2 and the suggested edge is 600. A child that
    // starts a whole cell too low gives m = -1 and passes this check, having failed the one
    // before.
    int m = cells((C.latMin - P.latMin) / P.latInc);
    if (!Equal(P.latMin + m * P.latInc, C.latMin))
        fail(InvalidLatMin, "subfile LAT_MIN not on parent grid line", false,
             {{"par LAT_MIN", N(P.latMin)}, {"par LAT_INC", N(P.latInc)}, {"num cells  ", std::to_string(m)},
              {"sub LAT_MIN", N(C.latMin)}, {"should be  ", N(P.latMin + m * P.latInc)}});
    if (Above(C.latMax, P.latMax))
        fail(InvalidLatMax, "subfile LAT_MAX > parent LAT_MAX", false,
             {{"par lat_max", N(P.latMax)}, {"sub lat_max", N(C.latMax)}});
    // The upper edge is counted downwards from the parent's maximum, so m is again the number of
    // parent cells between the two edges.
    m = cells((P.latMax - C.latMax) / P.latInc);
    if (!Equal(P.latMax - m * P.latInc, C.latMax))
        fail(InvalidLatMax, "subfile LAT_MAX not on parent grid line", false,
             {{"par LAT_MAX", N(P.latMax)}, {"par LAT_INC", N(P.latInc)}, {"num cells  ", std::to_string(m)},
              {"sub LAT_MAX", N(C.latMax)}, {"should be  ", N(P.latMax - m * P.latInc)}});
    // Longitude goes through the same steps as latitude, with n for the increments and m for the
    // edges.
    n = cells(P.lonInc / C.lonInc);
    if (!Equal(n * C.lonInc, P.lonInc))
        fail(InvalidLonInc, "subfile LON_INC not a multiple of parent LON_INC", false,
             {{"sub lon_inc", N(C.lonInc)}, {"num cells  ", std::to_string(n)}, {"par lon_inc", N(P.lonInc)},
              {"should be  ", N(P.lonInc / std::max(n, 1))}});
    if (Below(C.lonMin, P.lonMin))
        fail(InvalidLonMin, "subfile LON_MIN < parent LON_MIN", false,
             {{"par lon_min", N(P.lonMin)}, {"sub lon_min", N(C.lonMin)}});
    m = cells((C.lonMin - P.lonMin) / P.lonInc);
    if (!Equal(P.lonMin + m * P.lonInc, C.lonMin))
        fail(InvalidLonMin, "subfile LON_MIN not on parent grid line", false,
             {{"par LON_MIN", N(P.lonMin)}, {"par LON_INC", N(P.lonInc)}, {"num cells  ", std::to_string(m)},
              {"sub LON_MIN", N(C.lonMin)}, {"should be  ", N(P.lonMin + m * P.lonInc)}});
    if (Above(C.lonMax, P.lonMax))
        fail(InvalidLonMax, "subfile LON_MAX > parent LON_MAX", false,
             {{"par lon_max", N(P.lonMax)}, {"sub lon_max", N(C.lonMax)}});
    m = cells((P.lonMax - C.lonMax) / P.lonInc);
    if (!Equal(P.lonMax - m * P.lonInc, C.lonMax))
        fail(InvalidLonMax, "subfile LON_MAX not on parent grid line", false,
             {{"par LON_MAX", N(P.lonMax)}, {"par LON_INC", N(P.lonInc)}, {"num cells  ", std::to_string(m)},
              {"sub LON_MAX", N(C.lonMax)}, {"should be  ", N(P.lonMax - m * P.lonInc)}});
    return code;
}

// Two ranges overlap when each one starts below the end of the other, and both latitude and
// longitude must do so. Latitudes 0 to 10 and 5 to 15 pass this; 0 to 10 and 20 to 30 do not, as
// 10 is not above 20. The order of the arguments does not matter.
bool NTv2GridFile::SubGridsOverlap(const NTv2SubGrid& a, const NTv2SubGrid& b)
{
    return Below(a.latMin, b.latMax) && Above(a.latMax, b.latMin) && Below(a.lonMin, b.lonMax) &&
           Above(a.lonMax, b.lonMin);
}

void NTv2GridFile::ListHeader(const NTv2GridFile& handle, std::ostream& out, int flags)
{
    if (!(flags & ListRaw) || !handle.overviewCopy)
        return;
    const NTv2OverviewHeader& o = *handle.overviewCopy;
    // Keywords are printed as they stand in the copy, unrepaired ones included; trimming and
    // padding again lines up the values whatever their stored blanks.
    auto key = [&](std::size_t k) { return PadRight(RightTrim(o.keywords[k]), 8) + " "; };
    out << "filename " << handle.fileName << "\n";
    out << "========  hdr ===================================\n";
    out << key(0) << o.numOrec << "\n" << key(1) << o.numSrec << "\n" << key(2) << o.numFile << "\n";
    out << key(3) << o.gsType << "\n" << key(4) << o.version << "\n" << key(5) << o.systemF << "\n"
        << key(6) << o.systemT << "\n";
    out << key(7) << FormatNumber(o.majorF) << "\n" << key(8) << FormatNumber(o.minorF) << "\n" << key(9)
        << FormatNumber(o.majorT) << "\n" << key(10) << FormatNumber(o.minorT) << "\n\n";
}

void NTv2GridFile::ListSubGridHeader(const NTv2GridFile& handle, std::ostream& out, int index, int flags)
{
    if (!(flags & ListRaw) || (flags & ListNoSubFiles) || index < 0 ||
        index >= static_cast<int>(handle.subGridCopies.size()) || !handle.subGrids[static_cast<std::size_t>(index)].active)
        return;
    const NTv2SubGridHeader& h = handle.subGridCopies[static_cast<std::size_t>(index)];
    auto key = [&](std::size_t k) { return PadRight(RightTrim(h.keywords[k]), 8) + " "; };
    out << "======== " << Int(index, 4) << " ===================================\n";
    out << key(0) << h.subName << "\n" << key(1) << h.parent << "\n" << key(2) << h.created << "\n" << key(3)
        << h.updated << "\n";
    const double values[] = {h.sLat, h.nLat, h.eLong, h.wLong, h.latInc, h.longInc};
    for (std::size_t k = 0; k < 6; ++k) {
        // Each limit is shown twice: as stored in the header and, in brackets, multiplied by
        // degreesPerUnit.
        out << key(k + 4) << PadRight(FormatNumber(values[k]), 14) << " [ "
            << PadLeft(FormatNumber(values[k] * handle.degreesPerUnit), 13) << " ]\n";
    }
    out << key(10) << h.gsCount << "\n\n";
}

void NTv2GridFile::ListOverview(const NTv2GridFile& handle, std::ostream& out, int flags)
{
    if (!(flags & ListSummary) || (flags & ListNoSubFiles))
        return;
    // With ListRaw set, ListHeader prints the file name itself, so the heading is left out here.
    // ListSubGrid treats its own heading the same way.
    if (!(flags & ListRaw))
        out << "filename    " << handle.fileName << "\n" << "========  overview ==============\n";
    out << "num-recs    " << Int(handle.subGridCount, 6) << "\n";
    out << "num-parents " << Int(handle.topLevelCount, 6) << "\n";
    bool first = true;
    for (const NTv2SubGrid* s = handle.firstTopLevel; s != nullptr; s = s->next) {
        // The label stands on the first line only; later lines get blanks of the same width so
        // that the indexes stay in one column.
        out << PadRight(first ? "parents  " : "", 11) << " " << Int(s->index, 4) << " [ " << s->name << " ]\n";
        first = false;
    }
    out << "conversion  " << FormatNumber(handle.degreesPerUnit) << "  [ " << handle.gsType << " ]\n\n";
}

void NTv2GridFile::ListSubGrid(const NTv2GridFile& handle, std::ostream& out, int index, int flags)
{
    if (!(flags & ListSummary) || (flags & ListNoSubFiles) || index < 0 ||
        index >= static_cast<int>(handle.subGrids.size()))
        return;
    const NTv2SubGrid& s = handle.subGrids[static_cast<std::size_t>(index)];
    if (!s.active)
        return;
    if (!(flags & ListRaw))
        out << "======== sub-file " << index << " ==============\n";
    out << "name        " << s.name << "\n";
    out << "parent      " << s.parentName;
    // A top-level sub-grid has no parent pointer, so just the parent name from the file is
    // printed.
    if (s.parent)
        out << "  [ " << s.parent->index << " ]";
    out << "\n";
    out << "num subs    " << s.childCount << "\n";
    bool first = true;
    for (const NTv2SubGrid* c = s.firstChild; c != nullptr; c = c->next) {
        out << PadRight(first ? "sub files" : "", 11) << " " << Int(c->index, 4) << " [ " << c->name << " ]\n";
        first = false;
    }
    out << "num recs    " << s.nodeCount << "\n" << "num cols    " << s.columns << "\n"
        << "num rows    " << s.rows << "\n";
    out << "lat min     " << FormatNumber(s.latMin) << "\n" << "lat max     " << FormatNumber(s.latMax) << "\n"
        << "lat inc     " << FormatNumber(s.latInc) << "\n" << "lon min     " << FormatNumber(s.lonMin) << "\n"
        << "lon max     " << FormatNumber(s.lonMax) << "\n" << "lon inc     " << FormatNumber(s.lonInc) << "\n\n";
}

// Prints one table per grid row, each with its own heading. Nothing is printed for data not
// loaded, an index out of range, or an inactive or empty sub-grid.
void NTv2GridFile::ListNodes(const NTv2GridFile& handle, std::ostream& out, int index, int flags)
{
    if (!handle.dataLoaded || index < 0 || index >= static_cast<int>(handle.subGrids.size()))
        return;
    const NTv2SubGrid& s = handle.subGrids[static_cast<std::size_t>(index)];
    if (!s.active || s.shifts.empty())
        return;
    // The accuracy table needs both flags and stored accuracies; otherwise the table shows node
    // positions and shifts.
    const bool accuracies = (flags & ListAccuracyA) && (flags & ListAccuracyB) && !s.accuracies.empty();
    for (int r = 0; r < s.rows; ++r) {
        out << (accuracies ? "   row     col       lat-shift       lon-shift    lat-accuracy    lon-accuracy\n"
                           : "   row     col        latitude       longitude       lat-shift       lon-shift\n");
        out << "------  ------  --------------  --------------  --------------  --------------\n";
        for (int c = 0; c < s.columns; ++c) {
            // Nodes are stored row by row: with 5 columns, row 2 and column 3 give node 13, whose
            // latitude shift is shifts[27] and longitude shift shifts[26].
            const std::size_t node = static_cast<std::size_t>(r) * s.columns + c;
            double v[4];
            if (accuracies) {
                v[0] = s.shifts[node * 2 + 1];
                v[1] = s.shifts[node * 2];
                v[2] = s.accuracies[node * 2 + 1];
                v[3] = s.accuracies[node * 2];
            } else {
                // Node 0 lies at the lowest latitude and the highest longitude. Rows go up in
                // latitude, while columns go down in longitude, hence the minus sign below.
                v[0] = s.latMin + r * s.latInc;
                v[1] = s.lonMax - c * s.lonInc;
                v[2] = s.shifts[node * 2 + 1];
                v[3] = s.shifts[node * 2];
            }
            out << Int(r, 6) << "  " << Int(c, 6);
            for (double value : v)
                out << "  " << PadLeft(Fixed(value, 8), 14);
            out << "\n";
        }
        out << "\n";
    }
}

}  // namespace Domain::EPSG
