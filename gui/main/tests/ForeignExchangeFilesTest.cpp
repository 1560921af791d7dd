// The example's own P1/11, P6/11 and P6/98, written by "korvatel --run", made
// over the way other programs write them (Latin-1 and UTF-8 names, tabs, "&",
// other units, lower-case codes, CR line ends) or spoiled (a letter in a
// number), and read back through the Px11 reader with every check, through the
// P6 import and through the Import P6 form as the bin grid import runs it: each
// is read as its maker wrote it, or what cannot be read is told, naming the
// record and field, and left out whole.

#include "gui/main/tests/ExampleRun.h"

#include "app/MathUtils.h"
#include "domain/px11/records/import/P6Importer.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/online/ImportP6Options.h"
#include "gui/main/online/qt/ImportP6Form.h"
#include "gui/main/online/qt/tests/ImportP6FormRun.h"

#include <QCheckBox>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ExampleRunSupport::Lines;
using LineEdit = std::function<void(std::vector<std::string>&)>;

// Field k (from 1) of a record line.
std::string FieldOf(const std::string& line, std::size_t k)
{
    // A field past the end comes back empty, and so does k = 0, where k - 1 wraps to a huge
    // number. Comparing the result with a code such as "9102" then simply fails, without a check
    // by the caller.
    const std::vector<std::string> fields = Utils::Split(line, ',', false);
    return k - 1 < fields.size() ? fields[k - 1] : std::string();
}

// Returns a changed copy and leaves the line given as it was, so calls can be nested to set
// several fields: field 2 of "M6,0,1" set to 5 gives "M6,5,1". The value must hold no comma, which
// would shift the fields after it. A field that does not exist fails the test and gives the line
// back unchanged.
std::string WithField(const std::string& line, std::size_t k, const std::string& value)
{
    std::vector<std::string> fields = Utils::Split(line, ',', false);
    if (k - 1 >= fields.size()) {
        ADD_FAILURE() << "no field " << k << " in " << line;
        return line;
    }
    fields[k - 1] = value;
    return Utils::Join(fields, ",");
}

// The first line that starts so; fails the test when there is none.
std::string& LineStarting(std::vector<std::string>& lines, const std::string& start)
{
    // The reference points into the vector, so it holds until lines are inserted. An edit that
    // adds lines has to do so before it asks for a reference, as InGradAndFeet does.
    for (std::string& line : lines)
        if (line.starts_with(start))
            return line;
    ADD_FAILURE() << start << " not found";
    // ADD_FAILURE notes the failure and carries on, so the caller still needs a string it may
    // write to. A local one would be gone on return, hence static.
    static std::string none;
    return none;
}

// In the first line that starts so, `from` becomes `to`.
LineEdit Replace(const std::string& start, const std::string& from, const std::string& to)
{
    // Captured by value, because the edits are kept in case tables and run long after the
    // arguments given here have gone.
    return [=](std::vector<std::string>& lines) {
        std::string& line = LineStarting(lines, start);
        const std::size_t at = line.find(from);
        // Text that is not found fails the test. Otherwise a change in the example would leave the
        // file unspoiled and the case would check nothing. In the fixed columns of P6/98 the
        // replacement should be as long as the original, as "32l.0000" is for "321.0000", or the
        // columns after it move.
        if (at == std::string::npos)
            ADD_FAILURE() << from << " not in " << line;
        else
            line.replace(at, from.size(), to);
    };
}

// Every line that starts so is left out.
LineEdit Without(const std::string& start)
{
    return [=](std::vector<std::string>& lines) {
        // Unlike Replace and SetField this does not complain when no line matches; the file then
        // stays as written.
        std::erase_if(lines, [&](const std::string& line) { return line.starts_with(start); });
    };
}

// Field k of the first line that starts so becomes the value.
LineEdit SetField(const std::string& start, std::size_t k, const std::string& value)
{
    // The line is looked up when the edit runs, not when it is made, so the same edit can be used
    // on different files.
    return [=](std::vector<std::string>& lines) {
        std::string& line = LineStarting(lines, start);
        line = WithField(line, k, value);
    };
}

// The unit definitions (HC,1,1,0) another program adds: 6 grad and 7 US survey
// foot (its B and C as given), made after the file's own degree and metre.
LineEdit AddGradAndFoot(const std::string& footB, const std::string& footC)
{
    return [=](std::vector<std::string>& lines) {
        std::string degree;
        std::string metre;
        std::size_t last = 0;
        // One pass finds the last unit definition, after which the new ones go, and the two to
        // copy from. These are picked by the EPSG code in field 16, 9102 for degree and 9001 for
        // metre, so they do not depend on the unit numbers the file gives them.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!lines[k].starts_with("HC,1,1,0,"))
                continue;
            last = k;
            if (FieldOf(lines[k], 16) == "9102")
                degree = lines[k];
            if (FieldOf(lines[k], 16) == "9001")
                metre = lines[k];
        }
        // ASSERT leaves this lambda alone, not the test: the lines stay without the new units, and
        // the failure is on record.
        ASSERT_FALSE(degree.empty());
        ASSERT_FALSE(metre.empty());
        // Grad keeps the degree's record but for its number, name, EPSG code and factor C in field
        // 13. With 200 there, 50 grad is the same angle as 45 degrees.
        std::string grad = WithField(WithField(WithField(degree, 6, "6"), 7, "grad"), 13, "200");
        grad = WithField(WithField(grad, 16, "9105"), 19, "9105");
        std::string foot = WithField(WithField(metre, 6, "7"), 7, "US survey foot");
        // Field 10 names the metre by the number this file gives it, so the foot is defined
        // against the file's own metre. With fields 11 and 14 zero the foot is B / C metre: 1200 /
        // 3937 gives 0.3048006096, and 1200 / 3936 gives 0.3048780488, which no longer fits EPSG
        // code 9003.
        foot = WithField(WithField(WithField(foot, 10, FieldOf(metre, 6)), 11, "0"), 12, footB);
        foot = WithField(WithField(WithField(foot, 13, footC), 14, "0"), 16, "9003");
        foot = WithField(foot, 19, "9003");
        // Put right after the last unit definition, grad first, so the units stay together. The
        // insertion moves the lines that follow, so references and line numbers taken earlier no
        // longer hold.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, {grad, foot});
    };
}

// The bearing in grad and the I bin width in US survey foot through units 6 and 7.
void InGradAndFeet(std::vector<std::string>& lines)
{
    // The units go in first, as the insertion would invalidate the two references taken below.
    AddGradAndFoot("1200", "3937")(lines);
    std::string& bearing = LineStarting(lines, "HC,1,8,4,Map grid bearing");
    // Fields 8, 9 and 10 are the value, the number of its unit and the unit's name. All three
    // change together, so the record agrees with definition 6: 50 grad times 0.9 is 45 degrees.
    bearing = WithField(WithField(WithField(bearing, 8, "50.0"), 9, "6"), 10, "grad");
    std::string& width = LineStarting(lines, "HC,1,8,4,Bin width on I-axis");
    // 82.02083333 times 1200 / 3937 is 25, the width the file gave in metres, so the import has to
    // come back to the original value.
    width = WithField(WithField(WithField(width, 8, "82.02083333"), 9, "7"), 10, "US survey foot");
}

// Lowers the whole line, names and texts as well as record codes, so not one record code of the
// file is left in capitals.
void LowerCase(std::vector<std::string>& lines)
{
    for (std::string& line : lines)
        line = Utils::LowerCase(line);
}

// Units 6 grad and 7 US survey foot with foot's factors B and C as given, and the I
// bin width of 82.02083333 (25 m) in the unit number given.
LineEdit WidthInFeet(const std::string& footB, const std::string& footC, const std::string& unitNumber)
{
    return [=](std::vector<std::string>& lines) {
        AddGradAndFoot(footB, footC)(lines);
        // The bearing stays in degrees here; the grad definition is added but not used. Unit
        // number 7 points at the foot just defined, 9 at no definition, and 9003 is the EPSG code
        // put where a unit number belongs.
        std::string& width = LineStarting(lines, "HC,1,8,4,Bin width on I-axis");
        width = WithField(WithField(WithField(width, 8, "82.02083333"), 9, unitNumber), 10, "US survey foot");
    };
}

// The width in foot, its unit 7 defined twice: a second definition of another foot.
void FootDefinedTwice(std::vector<std::string>& lines)
{
    WidthInFeet("1200", "3937", "7")(lines);
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].starts_with("HC,1,1,0,") && FieldOf(lines[k], 6) == "7") {
            // The copy keeps number 7 but has factors 0.3048 and 1, the international foot, while
            // the first has 1200 and 3937. The width then points at two units of different length.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                         WithField(WithField(lines[k], 12, "0.3048"), 13, "1"));
            // The return is needed: the loop would meet the inserted copy next, which also has
            // number 7, insert another after it and never reach the end.
            return;
        }
}

// The record codes of the perimeter positions alone written in lower case.
void LowerCaseM6(std::vector<std::string>& lines)
{
    // The rest of the record stays as written, so the file is still recognised and the perimeter
    // definitions can be read, while their positions cannot.
    for (std::string& line : lines)
        if (line.starts_with("M6,"))
            line.replace(0, 2, "m6");
}

// In the first line that starts so, the columns from `column` (from 1) on become the text.
LineEdit Columns(const std::string& start, std::size_t column, const std::string& text)
{
    return [=](std::vector<std::string>& lines) {
        std::string& line = LineStarting(lines, start);
        // Keeps column - 1 characters: column 57 with an empty text leaves a line that ends at
        // column 56. A line shorter than that is not padded, so the text would then start further
        // left than asked.
        line = line.substr(0, std::min(line.size(), column - 1)) + text;
    };
}

// What a reported record says, one text a record: its line and its messages.
struct Reported {
    std::string line;
    // Held as a plain number, so it can be printed in All() and compared with a PxStatus after a
    // cast.
    std::int32_t status = 0;
    std::vector<std::string> messages;
};

// Keeps what the reader reports so that a test can search it after the read. Records and integrity
// messages are held apart, because a test checks that no reported record is without a message;
// All() joins both for searching.
struct CheckingObserver final : Domain::Px11ReaderObserver {
    void ProgressChanged(const Domain::Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Domain::Px11ReaderProgressStats&) override {}
    void RecordReported(const Domain::PxRecord& record) override
    {
        // The texts are copied out of the record, so they do not depend on it once this call has
        // returned.
        Reported reported{record.LineText, static_cast<std::int32_t>(record.Status), {}};
        for (const auto* list : {&record.ReferenceErrors, &record.DataTypeErrors, &record.RecordErrors})
            reported.messages.insert(reported.messages.end(), list->begin(), list->end());
        // The field message is taken when its flag says there is one. A record reported with all
        // lists empty and no flag ends up without messages, which the tests count as a failure.
        if (record.HasFieldMessage)
            reported.messages.push_back(record.FieldMessage);
        records.push_back(std::move(reported));
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>& messages) override
    {
        // One entry for each error, with the text of its line in front, so a line with two errors
        // gives two entries.
        for (const Domain::PxRecordErrors& record : messages)
            for (const Domain::PxRecordError& error : record.errors)
                integrity.push_back(record.lineText + ": " + error.text);
    }
    // A record becomes one line, such as "M6,... [status]: first | second", followed by the
    // integrity messages. Tests search this text both for what must be told and for what must not,
    // and print it when a check fails.
    std::string All() const
    {
        std::string text;
        for (const Reported& record : records)
            text += record.line + " [" + std::to_string(record.status) + "]: " + Utils::Join(record.messages, " | ") +
                    "\n";
        return text + Utils::Join(integrity, "\n");
    }
    std::vector<Reported> records;
    std::vector<std::string> integrity;
};

// Written(ending) names the file the example run wrote. Made reads it, applies an edit and writes
// the result under a new name, so the written file stays as it was and serves as the yardstick for
// the spoiled copies.
class ForeignExchangeFiles : public ExampleRunSupport::Survey3dRun {
protected:
    // A copy of the written file made over by the edit, its lines ended so.
    std::string Made(const std::string& ending, const LineEdit& edit, const std::string& lineEnd = "\r\n")
    {
        std::vector<std::string> lines = Lines(TestSupport::ReadFile(Written(ending)));
        // An empty edit means the lines stay as they are, as in the cases that change the line
        // ends alone. Calling an empty std::function would throw.
        if (edit)
            edit(lines);
        std::string text;
        for (const std::string& line : lines)
            text += line + lineEnd;
        // The counter gives each copy within a test its own name, so an earlier copy is not
        // overwritten while a test still compares with it. The ending is kept, so the copy is
        // named like the file it was made from.
        const std::string copy = PathOf("made" + std::to_string(++made) + ending);
        TestSupport::WriteFile(copy, text);
        return copy;
    }
    // Gives a line such as "12 M6: text" for each text, so a case can look for the line number and
    // record code as well as the words. It also fails the test when a message has no text, so each
    // test that calls it gets that check too.
    static std::string Messages(const Domain::P6Importer& importer)
    {
        std::vector<std::string> texts;
        for (const Domain::P6ImportMessage& message : importer.GetMessages()) {
            EXPECT_FALSE(message.texts.empty()) << "line " << message.lineNumber << " " << message.recordCode
                                                << " status " << message.status << " without a message";
            for (const std::string& text : message.texts)
                texts.push_back(std::to_string(message.lineNumber) + " " + message.recordCode + ": " + text);
        }
        return Utils::Join(texts, "\n");
    }
    static CheckingObserver ReadWithEveryCheck(const std::string& path)
    {
        CheckingObserver observer;
        ExampleRunSupport::ReadWithEveryCheck(path, observer);
        return observer;
    }
    int made = 0;
};

// Each case imports the written file and a spoiled copy of it and compares the two. The messages
// must say what was left out, the flags and the number of perimeters must fit, and what is still
// imported must have the same numbers as from the unspoiled file.
TEST_F(ForeignExchangeFiles, TheP6ImportReadsWhatIsSoundAndLeavesOutWholeWhatIsNot)
{
    // The letter é is the bytes C3 A9 in UTF-8 and the single byte E9 in Latin-1. Both name cases
    // expect this one text, so a Latin-1 name has to come out of the import as UTF-8.
    const std::string utf8Name = "P\xC3\xA9rim\xC3\xA8tre planifi\xC3\xA9";
    struct Case {
        std::string name;
        const char* ending;
        LineEdit edit;
        std::vector<std::string> told;  // in the messages; <line> stands for the line of `at`
        const char* at;                 // the start of the line the message names
        // Whether the import still offers a bin grid; when it does, its parameters must also equal
        // those of the unspoiled file.
        bool binGrid;
        bool extent;
        // How many perimeters fewer than from the unspoiled file: 0 when none is lost, 1 when one
        // is left out whole.
        int perimetersLess;  // AllPerimeters: none is imported
        // Empty where the case does not touch a name; the check is then skipped.
        std::string perimeterName;  // a perimeter of this name is imported
    };
    // A negative value cannot be mistaken for a number of perimeters. It has to be tested before
    // the cast to size_t, which would turn it into a huge count.
    constexpr int AllPerimeters = -1;
    // The example's H0600 ("1 Metres", factor 1) from column 33 on written so.
    const auto unitRecord = [](const std::string& code, const std::string& name, const std::string& factor) {
        // The text starts at column 33, and filling it to 26 characters puts the factor at column
        // 59: "2 Feet" has 6, so 20 blanks follow. Without a factor the line ends at column 32 + 6
        // = 38, as the message says. Code and name together must not exceed 26 characters, or the
        // subtraction wraps.
        std::string text = code + " " + name;
        if (!factor.empty())
            text += std::string(26 - text.size(), ' ') + factor;
        return Columns("H0600", 33, text);
    };
    // The start shared by the messages about the unit; <line> is filled in for each case below.
    const std::string feet = "Record <line> (H0600): the unit \"Feet\" ";
    const Case cases[] = {
        // A unit in doubt: no bin grid and no perimeter of the file in metres.
        {"P6/98 H0600 2 Feet without a factor", ".P698", unitRecord("2", "Feet", ""),
         {feet + "(code 2) has no factor: columns 59 to 73 are missing: the line ends at column 38: the bin grid is "
                 "not imported",
          feet + "(code 2) has no factor: columns 59 to 73 are missing: the line ends at column 38: the perimeter "
                 "Full Fold Coverage 1 is not imported"},
         "H0600", false, true, AllPerimeters, ""},
        {"P6/98 H0600 2 Feet with a blank factor", ".P698", unitRecord("2", "Feet", std::string(15, ' ')),
         {feet + "(code 2) has no factor: columns 59 to 73 are blank: the bin grid is not imported"}, "H0600", false,
         true, AllPerimeters, ""},
        {"P6/98 H0600 2 Feet with factor abc", ".P698", unitRecord("2", "Feet", "            abc"),
         {feet + "(code 2) has no factor: columns 59 to 73 hold \"abc\", not a number: the bin grid is not imported"},
         "H0600", false, true, AllPerimeters, ""},
        {"P6/98 H0600 2 Feet with factor 1.0", ".P698", unitRecord("2", "Feet", "            1.0"),
         {feet + "is 0.3048 metre (foot) or 0.3048006096 metre (US survey foot), where the record gives the factor "
                 "1.0 of columns 59 to 73: the bin grid is not imported"},
         "H0600", false, true, AllPerimeters, ""},
        {"P6/98 H0600 1 Feet", ".P698", unitRecord("1", "Feet", ""),
         {feet + "is 0.3048 metre (foot) or 0.3048006096 metre (US survey foot), where the record gives the unit "
                 "code 1 (metres): the bin grid is not imported"},
         "H0600", false, true, AllPerimeters, ""},
        {"P6/98 H0600 2 Metres with factor 1", ".P698", unitRecord("2", "Metres", " 1.000000000000"), {}, "H0600",
         true, true, 0, ""},
        // A definition without its positions is told as one of two nodes is.
        {"P6/11 perimeter without positions", ".P611",
         Without("M6,0,2,"),
         {"has no nodes (no position record gives one), where a ring needs three: the perimeter is not imported"},
         "H6,2,0,0,Survey Perimeter Definition                       ,2,", true, true, 1, ""},
        {"P6/98 perimeter without its points", ".P698",
         Without("H3201"),
         {"Perimeter Full Fold Coverage 1 has no nodes (record <line>, H3101, names it, and no H3201 record gives a "
          "point), where a ring needs three: the perimeter is not imported"},
         "H3101", true, true, 1, ""},
        {"H2300 with a letter for a one", ".P698", Replace("H2300", "321.0000", "32l.0000"),
         {"Record <line> (H2300): columns 33 to 43 hold \"32l.0000\", not a number: the bin grid extent is not "
          "imported"},
         "H2300", true, false, 0, ""},
        {"P6/98 bin width blank", ".P698", Replace("H1100", "25.0000", "       "),
         {"Record <line> (H1100): columns 33 to 40 are blank: the bin grid is not imported"}, "H1100", false, true, 0,
         ""},
        {"P6/98 bin width 1e-320", ".P698", Replace("H1100", "25.0000", " 1e-320"),
         {"is too small to be a number of a bin grid: the bin grid is not imported"}, "H1100", false, true, 0, ""},
        {"M6 node with letters for zeros", ".P611", Replace("M6,0,1,1,2,", ",492000.00,", ",492OOO.00,"),
         {"Record <line> (M6): field 10 \"CRS B Coordinate 1\" holds \"492OOO.00\", not a number: the perimeter is "
          "not imported"},
         "M6,0,1,1,2,", true, true, 1, ""},
        {"extent M6 with a letter for a one", ".P611", Replace("M6,0,3,1,3,", ",81.0000,", ",8l.0000,"),
         {"Record <line> (M6): field 7 \"CRS A Coordinate 1\" holds \"8l.0000\", not a number: the bin grid extent "
          "is not imported"},
         "M6,0,3,1,3,", true, false, 0, ""},
        {"UTF-8 name", ".P611", SetField("H6,2,0,0", 7, utf8Name),
         {"Field 7 \"Name\" holds the character \"\xC3\xA9\" at column"}, "H6,2,0,0", true, true, 0, utf8Name},
        {"Latin-1 name", ".P611", SetField("H6,2,0,0", 7, "P\xE9rim\xE8tre planifi\xE9"),
         {"Field 7 \"Name\" holds the character \"\xC3\xA9\" at column"}, "H6,2,0,0", true, true, 0, utf8Name},
        {"& in a name", ".P611", SetField("H6,2,0,0", 7, "North & South"),
         {"Field 7 \"Name\" holds the reserved character \"&\" at column"}, "H6,2,0,0", true, true, 0,
         "North & South"},
        {"tab in a name", ".P611", SetField("H6,2,0,0", 7, "North\tSouth"),
         {"Field 7 \"Name\" holds a tab at column"}, "H6,2,0,0", true, true, 0, "North\tSouth"},
        {"tab after a parameter name", ".P611", Replace("HC,1,8,4,Bin width on I-axis", "I-axis ", "I-axis\t"),
         {"Field 5 \"Parameter Name\" holds a tab at column 29, outside printable ASCII: read as written"},
         "HC,1,8,4,Bin width on I-axis", true, true, 0, ""},
        {"control character in a name", ".P611", SetField("H6,2,0,0", 7, "North\x01South"),
         {"Field 7 \"Name\" holds the character 0x01 at column",
          "Record <line> (H6,2,0,0): the definition of perimeter 1 could not be read: the perimeter is not imported"},
         "H6,2,0,0", true, true, 1, ""},
        {"control character in a name of the extent", ".P611", SetField("H6,2,0,0,Survey Perimeter Definition"
                                                                     "                       ,3,", 7, "Bins\x02"),
         {"Field 7 \"Name\" holds the character 0x02 at column",
          "Record <line> (H6,2,0,0): the definition of perimeter 3 could not be read: the perimeter is not imported"},
         // The extent comes whole from the other sound definition, perimeter 4.
         "H6,2,0,0,Survey Perimeter Definition                       ,3,", true, true, 1, ""},
        {"bin width 1e-320", ".P611", Replace("HC,1,8,4,Bin width on I-axis", ",25.0,", ",1e-320,"),
         {"is too small to be a number of a bin grid: the bin grid is not imported"}, "HC,1,8,4,Bin width on I-axis",
         false, true, 0, ""},
        // A blank is no value: the Full Fold Perimeter is left out whole, never a node less.
        {"M6 easting blank", ".P611", Replace("M6,0,2,1,2,", ",490000.00,", ",,"),
         {"Record <line> (M6): field 10 \"CRS B Coordinate 1\" is blank: the perimeter is not imported"}, "M6,0,2,1,2,",
         true, true, 1, ""},
        {"M6 easting of three blanks", ".P611", Replace("M6,0,2,1,2,", ",490000.00,", ",   ,"),
         {"Record <line> (M6): field 10 \"CRS B Coordinate 1\" is blank: the perimeter is not imported"}, "M6,0,2,1,2,",
         true, true, 1, ""},
        {"M6 easting a tab", ".P611", Replace("M6,0,2,1,2,", ",490000.00,", ",\t,"),
         {"Record <line> (M6): field 10 \"CRS B Coordinate 1\" is blank: the perimeter is not imported"}, "M6,0,2,1,2,",
         true, true, 1, ""},
        {"extent M6 bin I blank", ".P611", Replace("M6,0,3,1,3,", ",81.0000,", ",,"),
         {"Record <line> (M6): field 7 \"CRS A Coordinate 1\" is blank: the bin grid extent is not imported"},
         "M6,0,3,1,3,", true, false, 0, ""},
        {"a bin grid parameter blank", ".P611", Replace("HC,1,8,4,Bin width on J-axis", ",6.25,", ",,"),
         {"Record <line> (HC,1,8,4): Bin width on J-axis is blank: the bin grid is not imported"},
         "HC,1,8,4,Bin width on J-axis", false, true, 0, ""},
        {"two bin grid parameters missing", ".P611",
         Without("HC,1,8,4,Bin node increment"),
         {"The bin grid (transformation 1) has no Bin node increment on I-axis and Bin node increment on J-axis (no "
          "HC,1,8,4 record gives them): the bin grid is not imported"},
         "HC,1,8,2", false, true, 0, ""},
        // A unit in doubt: no bin width of 82.02 in a metre project.
        {"width in unit 9, which is not defined", ".P611", WidthInFeet("1200", "3937", "9"),
         {"Record <line> (HC,1,8,4): Bin width on I-axis: its unit US survey foot (UOM 9) is defined by no unit record "
          "(HC,1,1,0) of the file: the bin grid is not imported"},
         "HC,1,8,4,Bin width on I-axis", false, true, 0, ""},
        {"width in a unit with factor B l2.0", ".P611", WidthInFeet("l2.0", "3937", "7"),
         {"Bin width on I-axis: its unit US survey foot (UOM 7) is defined by record ",
          " (HC,1,1,0), which could not be read: the bin grid is not imported"},
         "HC,1,8,4,Bin width on I-axis", false, true, 0, ""},
        {"width in a unit with factor B nan", ".P611", WidthInFeet("nan", "3937", "7"),
         {" (HC,1,1,0), which could not be read: the bin grid is not imported"}, "HC,1,8,4,Bin width on I-axis", false,
         true, 0, ""},
        {"width in a unit defined twice", ".P611", FootDefinedTwice,
         {"Bin width on I-axis: its unit US survey foot (UOM 7) is defined twice, by records "},
         "HC,1,8,4,Bin width on I-axis", false, true, 0, ""},
        {"width in a unit of factors against its EPSG code", ".P611", WidthInFeet("1200", "3936", "7"),
         {"Bin width on I-axis: its unit US survey foot (UOM 7) is 0.3048780488 metre by the file's factors, where its "
          "EPSG code 9003 (US survey foot) is 0.3048006096 metre: the bin grid is not imported"},
         "HC,1,8,4,Bin width on I-axis", false, true, 0, ""},
        // The EPSG code of the unit where its number belongs, named so: that unit (25 m),
        // the check still telling that the file defines no unit of that number.
        {"width in EPSG unit 9003 by its code", ".P611", WidthInFeet("1200", "3937", "9003"),
         {"<line> HC,1,8,4: Reference code UNITREF does not have value 9003",
          "Converted into the project's units: Bin width on I-axis: 82.02083333 US survey foot (EPSG 9003) is 25 "
          "metre"},
         "HC,1,8,4,Bin width on I-axis", true, true, 0, ""},
        // Named as another unit, the code is in doubt.
        {"width in EPSG unit 9003 named metre", ".P611",
         [](std::vector<std::string>& lines) {
             // The foot and the width come first, then the name in field 10 alone is changed, so
             // code 9003 and the name metre contradict each other.
             WidthInFeet("1200", "3937", "9003")(lines);
             std::string& width = LineStarting(lines, "HC,1,8,4,Bin width on I-axis");
             width = WithField(width, 10, "metre");
         },
         {"Record <line> (HC,1,8,4): Bin width on I-axis: its unit metre (UOM 9003) is defined by no unit record "
          "(HC,1,1,0) of the file, and EPSG unit 9003 is US survey foot, not metre: the bin grid is not imported"},
         "HC,1,8,4,Bin width on I-axis", false, true, 0, ""},
        {"M6 codes in lower case", ".P611", LowerCaseM6,
         {"Perimeter 2 has a position record that could not be read: the perimeter is not imported",
          "Perimeter 3 has a position record that could not be read: the bin grid extent is not imported"},
         "H6,2,0,0,Survey Perimeter Definition                       ,2,", true, false, 4, ""},
        {"P6/98 bin width on J missing", ".P698",
         Without("H1150"),
         {"The bin grid has no record H1150 (bin width on J axis): the bin grid is not imported"}, "H1100", false, true,
         0, ""},
        {"P6/98 point easting blank", ".P698", Columns("H3201", 57, "             5732000.00"),
         {"Record <line> (H3201): columns 57 to 68 are blank: the perimeter is not imported"}, "H3201", true, true, 1,
         ""},
        {"P6/98 point line cut before its easting", ".P698", Columns("H3201", 57, ""),
         {"Record <line> (H3201): columns 57 to 68 are missing: the line ends at column 56: the perimeter is not "
          "imported"},
         "H3201", true, true, 1, ""},
    };
    for (const Case& c : cases) {
        // Puts the name of the case into each failure message below, as all cases share the same
        // checks.
        SCOPED_TRACE(c.name);
        const std::string path = Made(c.ending, c.edit);
        Domain::P6Importer plain(Written(c.ending));
        ASSERT_TRUE(plain.Import());
        Domain::P6Importer importer(path);
        // Import succeeds although parts are left out; a file is refused when nothing can be taken
        // from it, which another test covers.
        ASSERT_TRUE(importer.Import()) << importer.GetErrorText();
        const std::string messages = Messages(importer);
        // Looked up in the spoiled copy, not in the written file: an edit that adds two unit
        // records moves the lines after them down by two.
        const std::string line = std::to_string(LineOf(path, c.at));
        // Taken by value, as the line number is written into the text; the case itself is const.
        for (std::string told : c.told) {
            // The first <line> is replaced, 6 being its length, so a text can hold one at most.
            if (const std::size_t at = told.find("<line>"); at != std::string::npos)
                told.replace(at, 6, line);
            EXPECT_NE(messages.find(told), std::string::npos) << told << "\n" << messages;
        }
        EXPECT_EQ(importer.HasBinGridParameters(), c.binGrid) << messages;
        EXPECT_EQ(importer.HasBinGridExtent(), c.extent) << messages;
        const std::vector<Domain::SurveyPerimeter> perimeters = importer.GetSurveyPerimeters();
        const std::vector<Domain::SurveyPerimeter> plainPerimeters = plain.GetSurveyPerimeters();
        // The missing count is added to the perimeters found and not taken from the plain ones, so
        // the unsigned sizes cannot wrap when fewer come in than expected.
        if (c.perimetersLess == AllPerimeters)
            EXPECT_TRUE(perimeters.empty()) << messages;
        else
            EXPECT_EQ(perimeters.size() + static_cast<std::size_t>(c.perimetersLess), plainPerimeters.size())
                << messages;
        if (c.binGrid) {
            // This holds for converted values too: a width written as 82.02083333 US survey foot
            // must come out as the 25 of the unspoiled file.
            EXPECT_TRUE(importer.GetBinGridParameters().Equals(plain.GetBinGridParameters()));
        }
        // Never a bin width as another unit wrote it, taken in metres.
        EXPECT_NE(importer.GetBinGridParameters().binWidthI, 82.02083333);
        // What is imported is imported exactly: every perimeter that stays, node for node.
        for (const Domain::SurveyPerimeter& perimeter : perimeters) {
            // Perimeters are matched by type and nodes, not by name, since some cases rename them,
            // and not by position, since one left out moves the others up. Coordinates are
            // compared with ==, as the same digits read twice must give the same number.
            const auto same = std::ranges::find_if(plainPerimeters, [&](const auto& other) {
                return other.type == perimeter.type && other.nodes.size() == perimeter.nodes.size() &&
                       std::ranges::equal(other.nodes, perimeter.nodes, [](const auto& a, const auto& b) {
                           return a.number == b.number && a.e == b.e && a.n == b.n;
                       });
            });
            EXPECT_NE(same, plainPerimeters.end()) << perimeter.name;
        }
        if (!c.perimeterName.empty()) {
            // Looked for among all perimeters, so the case need not know at which place the
            // renamed one comes in.
            EXPECT_TRUE(std::ranges::any_of(perimeters, [&](const auto& p) { return p.name == c.perimeterName; }))
                << messages;
        }
        if (c.extent) {
            // An extent that is still offered must have the same upper bounds as the one of the
            // unspoiled file, also where it comes from another definition.
            EXPECT_EQ(importer.GetBinGridExtent().IMax, plain.GetBinGridExtent().IMax);
            EXPECT_EQ(importer.GetBinGridExtent().JMax, plain.GetBinGridExtent().JMax);
        }
    }
}

TEST_F(ForeignExchangeFiles, BinGridParametersComeInTheProjectsUnitsThroughTheFilesOwnUnits)
{
    Domain::P6Importer plain(Written(".P611"));
    ASSERT_TRUE(plain.Import());
    // A file already in the project's units must report no conversion; otherwise the list checked
    // below could hold entries that have nothing to do with grad or feet.
    EXPECT_TRUE(plain.GetConversions().empty());
    Domain::P6Importer importer(Made(".P611", InGradAndFeet));
    ASSERT_TRUE(importer.Import()) << importer.GetErrorText();
    const std::string messages = Messages(importer);
    ASSERT_TRUE(importer.HasBinGridParameters()) << messages;
    // 50 grad times 0.9. A bearing still at 50 would mean the unit had been ignored.
    EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().bearingJ, 45.0);
    EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthI, 25.0);
    EXPECT_EQ(importer.GetBinGridParameters().binWidthJ, plain.GetBinGridParameters().binWidthJ);
    // The whole list is compared, so this also fixes the order and shows that no other parameter
    // was converted.
    EXPECT_EQ(importer.GetConversions(),
              (std::vector<std::string>{"Bin width on I-axis: 82.02083333 US survey foot is 25 metre",
                                        "Map grid bearing of bin grid J-axis: 50 grad is 45 degree"}))
        << messages;
    EXPECT_NE(messages.find("Converted into the project's units: Bin width on I-axis: 82.02083333 US survey foot is "
                            "25 metre"),
              std::string::npos)
        << messages;

    // In a project whose grid is in US survey feet the metre origin is converted, the foot width is not.
    Domain::P6Importer feet(Made(".P611", InGradAndFeet));
    // The second value is the length of the unit in metres, here 0.3048006096. It sets the unit
    // the lengths are converted to, so it has to be set before Import.
    feet.SetProjectGridUnit({"US survey foot", 1200.0 / 3937.0});
    ASSERT_TRUE(feet.Import());
    // The width is in the project's unit already and keeps the digits of the file; going through
    // metres and back could change the last of them.
    EXPECT_DOUBLE_EQ(feet.GetBinGridParameters().binWidthI, 82.02083333);
    // The origin is divided by the length of the foot: 490000 m becomes 1607608.3333 ft. The
    // tolerance leaves room for a value rounded to three decimals.
    EXPECT_NEAR(feet.GetBinGridParameters().originE, plain.GetBinGridParameters().originE * 3937.0 / 1200.0, 1e-3);
}

// The example's metre files into a project in US survey feet: the perimeters come in
// feet like the bin grid, landing where it does (490000 m is 1607608.33 ft).
TEST_F(ForeignExchangeFiles, PerimetersComeInTheProjectsUnitLikeTheBinGrid)
{
    for (const std::string ending : {".P611", ".P698"}) {
        SCOPED_TRACE(ending);
        Domain::P6Importer plain(Written(ending));
        ASSERT_TRUE(plain.Import());
        Domain::P6Importer feet(Written(ending));
        feet.SetProjectGridUnit({"US survey foot", 1200.0 / 3937.0});
        ASSERT_TRUE(feet.Import());
        // The origin of the bin grid is rounded to three decimals, 1607608.333, where the nodes
        // below are rounded to two.
        EXPECT_DOUBLE_EQ(feet.GetBinGridParameters().originE, 1607608.333);
        const std::vector<Domain::SurveyPerimeter> metres = plain.GetSurveyPerimeters();
        const std::vector<Domain::SurveyPerimeter> feetPerimeters = feet.GetSurveyPerimeters();
        // ASSERT, because the loop below uses the same index in both lists.
        ASSERT_EQ(feetPerimeters.size(), metres.size());
        // With no perimeters the loop would check nothing.
        ASSERT_FALSE(metres.empty());
        // Set when a node at 490000 m was met, so the check against the written-out number cannot
        // be passed by for want of such a node.
        bool origin = false;
        for (std::size_t k = 0; k < metres.size(); ++k)
            for (std::size_t node = 0; node < metres[k].nodes.size(); ++node) {
                const Domain::SurveyPerimeterNode& inMetres = metres[k].nodes[node];
                const Domain::SurveyPerimeterNode& inFeet = feetPerimeters[k].nodes[node];
                // Worked out here from the metre value and rounded to two decimals, as the import
                // does: 490000 * 3937 / 1200 = 1607608.3333 becomes 1607608.33.
                EXPECT_DOUBLE_EQ(inFeet.e, Utils::RoundTo(inMetres.e * 3937.0 / 1200.0, 2)) << metres[k].name;
                EXPECT_DOUBLE_EQ(inFeet.n, Utils::RoundTo(inMetres.n * 3937.0 / 1200.0, 2)) << metres[k].name;
                if (inMetres.e == 490000.0) {
                    EXPECT_DOUBLE_EQ(inFeet.e, 1607608.33);
                    origin = true;
                }
            }
        EXPECT_TRUE(origin);
        // The conversion of the nodes must also be told, so the user can see that the numbers are
        // not those of the file.
        EXPECT_NE(Messages(feet).find("its nodes from "), std::string::npos) << Messages(feet);
    }
}

// Here Import itself fails, unlike the cases where parts are left out. The reason stands in
// GetRefusal, and the error text opens by saying that nothing can be imported. A P1/11 is among
// the cases, as its line ends are told before anything else could be.
TEST_F(ForeignExchangeFiles, AFileThatGivesNothingIsRefusedSayingWhy)
{
    struct Case {
        const char* name;
        const char* ending;
        LineEdit edit;
        std::string lineEnd;
        std::string reason;
    };
    const Case cases[] = {
        {"P6/11 in lower case", ".P611", LowerCase, "\r\n", "its record codes are written in lower case (\"hc,0,1,0\")"},
        {"P6/98 in lower case", ".P698", LowerCase, "\r\n", "its record codes are written in lower case (\"h0100\")"},
        {"P6/11 ended by CR", ".P611", {}, "\r", "its lines end in a carriage return alone (CR)"},
        {"P6/98 ended by CR", ".P698", {}, "\r", "its lines end in a carriage return alone (CR)"},
        {"P1/11 ended by CR", ".P111", {}, "\r", "its lines end in a carriage return alone (CR)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Domain::P6Importer importer(Made(c.ending, c.edit, c.lineEnd));
        EXPECT_FALSE(importer.Import());
        EXPECT_NE(importer.GetRefusal().find(c.reason), std::string::npos) << importer.GetRefusal();
        EXPECT_NE(importer.GetErrorText().find("Nothing can be imported from "), std::string::npos);
    }
    // The reader with every check refuses a P1/11 or P6/11 ended by CR alone saying why,
    // and reads no record of it.
    for (const std::string ending : {".P111", ".P611"}) {
        SCOPED_TRACE(ending);
        CheckingObserver observer;
        Domain::Px11CheckOptions options;
        // Every check is switched on, so the reader has to stop at the line ends although the
        // checks would have plenty to say about one endless line.
        options.Switches.fill(true);
        const std::string path = Made(ending, {}, "\r");
        Domain::Px11Reader reader(path, options, App::DefaultDatabasesFolder(), &observer, nullptr, nullptr);
        // The reader works in steps: Start, then Step until it says it is finished, then Finish.
        // The errors are looked at after Finish.
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        // Compared as a whole list, so exactly one error with exactly this text is allowed.
        EXPECT_EQ(reader.GetErrors(), std::vector<std::string>{"Cannot read file " + path +
                                                                ": its lines end in a carriage return alone (CR), so "
                                                                "that it reads as one line; the file must end its "
                                                                "lines in LF or CR LF"});
        EXPECT_TRUE(observer.records.empty()) << observer.All();
    }
}

TEST_F(ForeignExchangeFiles, TheReaderWithItsChecksTellsEachRecordInWords)
{
    struct Case {
        const char* name;
        const char* ending;
        LineEdit edit;
        std::vector<std::string> told;
        // Texts that must not appear, such as a second message for the same fault or one that
        // follows from it. A letter in a number must not also be told as a missing value.
        std::vector<std::string> notTold;
    };
    // Without the field, so that its beginning can also be searched for in the unspoiled file at
    // the end of the test.
    const std::string latitude = "holds the latitude 91.5, beyond 90 degrees north or south";
    const Case cases[] = {
        {"M6 node with letters for zeros", ".P611", Replace("M6,0,1,1,2,", ",492000.00,", ",492OOO.00,"),
         {"Field 10 \"CRS B Coordinate 1\" holds \"492OOO.00\", not a number"},
         {"\"CRS B Coordinate 1\"  is not given", "field 10 \"CRS B Coordinate 1\" is blank"}},
        {"N1 easting with a letter", ".P111", SetField("N1,1,", 6, "49O150.00"),
         {"Field 6 \"CRS A Coordinate 1\" holds \"49O150.00\", not a number"}, {"is not given"}},
        {"N1 latitude beyond the pole", ".P111", SetField("N1,1,", 9, "91.5"),
         {"Field 9 \"CRS B Coordinate 1\" " + latitude}, {}},
        {"M6 latitude beyond the pole", ".P611", Replace("M6,0,5,1,2,", ",51.73885571,", ",-91.5,"),
         {"Field 7 \"CRS A Coordinate 1\" holds the latitude -91.5, beyond 90 degrees north or south"}, {}},
        {"Latin-1 name", ".P611", SetField("H6,2,0,0", 7, "P\xE9rim\xE8tre planifi\xE9"),
         {"holds the character \"\xC3\xA9\" at column"}, {"Reference code PERIMREF"}},
        {"UTF-8 name", ".P611", SetField("H6,2,0,0", 7, "P\xC3\xA9rim\xC3\xA8tre planifi\xC3\xA9"),
         {"holds the character \"\xC3\xA9\" at column"}, {"Reference code PERIMREF"}},
        {"& in a name", ".P611", SetField("H6,2,0,0", 7, "North & South"),
         {"Field 7 \"Name\" holds the reserved character \"&\" at column"}, {"Reference code PERIMREF"}},
        {"tab after a parameter name", ".P611", Replace("HC,1,8,4,Bin width on I-axis", "I-axis ", "I-axis\t"),
         {"Field 5 \"Parameter Name\" holds a tab at column 29"}, {}},
        {"Latin-1 place in a P1/11 comment", ".P111", Replace("CC,1,0,0,Preplot type:", "3D", "3D au large de Br\xEAst"),
         {"Field 5 \"Comment\" holds the character \"\xC3\xAA\" at column"}, {}},
        {"Latin-1 place in a P1/11 survey description", ".P111", SetField("HC,0,2,0", 8, "Mer d'Iroise pr\xE8s de Br\xEAst"),
         {"holds the character \"\xC3\xA8\" at column"}, {}},
        // The positions of the perimeter whose definition is refused are not told it is missing.
        {"control character in a name", ".P611", SetField("H6,2,0,0", 7, "North\x01South"),
         {"Field 7 \"Name\" holds the character 0x01 at column"},
         {"Reference code PERIMREF does not have value 1", "is given but this CRS is not being used",
          "Cannot find CRSREF for survey perimeter 1"}},
        {"record codes in lower case", ".P611", LowerCase,
         {"Unrecognised record: the line begins with \"hc\", which is no record code of the format (record codes "
          "are capitals: \"HC,1,8,4\")"},
         {}},
        {"foot as 1200/3937", ".P611", AddGradAndFoot("1200", "3937"), {}, {"Conversion Factor B", "Conversion Factor C"}},
        {"foot as 12/39.37", ".P611", AddGradAndFoot("12", "39.37"), {}, {"Conversion Factor B", "Conversion Factor C"}},
        {"foot as 1200/3936", ".P611", AddGradAndFoot("1200", "3936"), {"Conversion Factor B"}, {}},
        // A factor of letters is no number, and not blank.
        {"foot with factor B l2.0", ".P611", AddGradAndFoot("l2.0", "3937"),
         {"Field 12 \"Conversion Factor B\" holds \"l2.0\", not a number"}, {"Conversion Factor B for non base unit"}},
        // Point numbers are read by the point number format of H1,4,0,0.
        {"N1,0 first point number of letters", ".P111", SetField("N1,0,1,2,", 6, "ABC"),
         {"Field 6 \"First Point Number\" holds \"ABC\", not a number"}, {}},
        {"N1,0 last point number with a letter", ".P111", SetField("N1,0,1,2,", 7, "1O81.0"),
         {"Field 7 \"Last Point Number\" holds \"1O81.0\", not a number"}, {}},
        {"N1,1 point number with a letter for a one", ".P111", SetField("N1,1,", 5, "l001.0"),
         {"Field 5 \"Point Number\" holds \"l001.0\", not a number"}, {}},
        // Under an integer point number format a fraction is a number, but no point number.
        {"N1,1 point number with a fraction in an integer format", ".P111",
         [](std::vector<std::string>& lines) {
             // The point number format in field 14 is set to 1, under which 1001.5 is a number but
             // no integer. The case therefore expects the words "not an integer" and rules out
             // "not a number".
             SetField("H1,4,0,0", 14, "1")(lines);
             SetField("N1,1,", 5, "1001.5")(lines);
         },
         {"Field 5 \"Point Number\" holds \"1001.5\", not an integer"}, {"\"1001.5\", not a number"}},
        {"a tab in a record code", ".P111", Replace("N1,0,1,2,", "N1,0,", "N1,\t0,"),
         {"Unrecognised record: its record code holds a tab at column 4 (without it, \"N1,0\")"},
         {"which is no record code"}},
        {"a control character in a record code", ".P611", Replace("M6,0,2,1,2,", "M6,", "M\x01" "6,"),
         {"Unrecognised record: its record code holds the character 0x01 at column 2 (without it, \"M6\")"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is made and read anew for each case, so messages of one case cannot turn up in
        // the next.
        const CheckingObserver read = ReadWithEveryCheck(Made(c.ending, c.edit));
        const std::string all = read.All();
        for (const std::string& told : c.told)
            EXPECT_NE(all.find(told), std::string::npos) << told << "\n" << all;
        // The whole text is searched, integrity messages included, so a fault that comes back
        // later as a missing reference is noticed too.
        for (const std::string& notTold : c.notTold)
            EXPECT_EQ(all.find(notTold), std::string::npos) << notTold << "\n" << all;
        // No record is reported without a word.
        for (const Reported& record : read.records)
            EXPECT_FALSE(record.messages.empty()) << record.line << " status " << record.status;
    }
    // The plain latitude is no fault.
    EXPECT_EQ(ReadWithEveryCheck(Written(".P111")).All().find(latitude.substr(0, 20)), std::string::npos);
}

// A number the checker cannot read makes its record an invalid record, counted so
// in the totals on every worker count, its status InvalidField and its field told.
TEST_F(ForeignExchangeFiles, ARecordWithAnUnreadableNumberIsCountedInvalidOnEveryWorkerCount)
{
    struct Totals {
        std::int32_t valid = 0;
        std::int32_t invalid = 0;
    };
    // Reads the file with every check on the given number of workers and returns the totals, which
    // are taken after Finish. The records reported go to the observer, which has to be a new one
    // for each read, or the reports would add up.
    const auto check = [](const std::string& path, int workers, CheckingObserver& observer) {
        Domain::Px11CheckOptions options;
        options.Switches.fill(true);
        options.Workers = workers;
        Domain::Px11Reader reader(path, options, App::DefaultDatabasesFolder(), &observer, nullptr, nullptr);
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        return Totals{reader.GetStats().ValidRecords, reader.GetStats().InvalidRecords};
    };
    CheckingObserver plainObserver;
    const Totals plain = check(Written(".P111"), 1, plainObserver);
    // Shows that the written file has many valid records, and the next line that none is invalid.
    // An invalid record counted below must then come from the one spoiled field.
    ASSERT_GT(plain.valid, 100);
    ASSERT_EQ(plain.invalid, 0);
    struct Case {
        const char* name;
        std::size_t field;
        std::string text;
        std::string told;
    };
    // The northing cases share this start; the text of the field follows it as written, sign,
    // point or tab included.
    const std::string northing = "Field 7 \"CRS A Coordinate 2\" holds \"";
    const Case cases[] = {
        {"a letter after the northing", 7, "5730000.00N", northing + "5730000.00N\", not a number"},
        {"a sign alone", 7, "-", northing + "-\", not a number"},
        {"a point alone", 7, ".", northing + ".\", not a number"},
        {"a tab inside", 7, "5730000\t.00", northing + "5730000\t.00\", not a number"},
        {"a letter in the point number", 5, "1001A", "Field 5 \"Point Number\" holds \"1001A\", not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Made(".P111", SetField("N1,1,", c.field, c.text));
        // The same file with one worker and with four: the totals, the message and the status must
        // not depend on how the records are shared out.
        for (const int workers : {1, 4}) {
            SCOPED_TRACE(workers);
            CheckingObserver observer;
            const Totals totals = check(path, workers, observer);
            // One field of one record is spoiled, so one record moves from valid to invalid and
            // the sum stays the same.
            EXPECT_EQ(totals.invalid, 1) << observer.All();
            EXPECT_EQ(totals.valid, plain.valid - 1);
            // The record is found by its message, not by its place, so the check does not rest on
            // the order in which records are reported.
            const auto told = std::ranges::find_if(observer.records, [&](const Reported& record) {
                return std::ranges::any_of(record.messages, [&](const std::string& message) {
                    return message.find(c.told) != std::string::npos;
                });
            });
            // ASSERT, because told is dereferenced on the next line.
            ASSERT_NE(told, observer.records.end()) << observer.All();
            EXPECT_EQ(told->status, static_cast<std::int32_t>(Domain::PxStatus::InvalidField));
        }
    }
}

TEST_F(ForeignExchangeFiles, TheImportP6FormShowsWhatIsLeftOutConvertedOrRefused)
{
    // Qt needs its application object before the first widget is made.
    QtTestSupport::Application();
    // Takes the messages meant for the user while it is in scope. The test can then show that no
    // warning came up beside the form, and read the one that stands in its place.
    Gui::FakePrompterScope prompter;
    // New options for each form, so a value one import leaves behind cannot make a later check
    // pass.
    const auto options = [] {
        // As the bin grid import of the main window asks.
        Gui::ImportP6Options made;
        made.ShowPerimeters = false;
        made.GridUnit = {"metre", 1.0};
        return made;
    };
    const auto cell = [](const QTableWidget* grid, int row, int column) {
        // item() gives null for a cell that was never filled, which is read as an empty text here.
        const QTableWidgetItem* item = grid->item(row, column);
        return item != nullptr ? item->text().toStdString() : std::string();
    };
    // Column 3 of the messages list holds the text. Part of it is enough, as the full text also
    // names the record and its line.
    const auto listed = [&](const QTableWidget* grid, const std::string& text) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (cell(grid, row, 3).find(text) != std::string::npos)
                return true;
        return false;
    };

    // The extent with a letter: the grid offered, the extent not, and the form says why.
    Gui::ImportP6Options spoiled = options();
    bool shown = false;
    EXPECT_TRUE(ImportP6Test::RunForm(spoiled, Made(".P698", Replace("H2300", "321.0000", "32l.0000")),
                                      [&](Gui::TImportP6Form& form) {
                                          EXPECT_TRUE(form.ImportParmValsBinGrid->isEnabled());
                                          EXPECT_FALSE(form.ImportBinGridExtents->isEnabled());
                                          EXPECT_TRUE(listed(form.MessagesList, "the bin grid extent is not imported"));
                                          // Pressing OK accepts the form, so the options checked
                                          // after it are those an import would go on with.
                                          form.OKBtn->click();
                                      },
                                      shown));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(spoiled.HasBinGridExtent);
    // maxJ has kept 0: no bound of the spoiled extent has been passed on, not even one that could
    // be read.
    EXPECT_EQ(spoiled.ImportedDefinition.maxJ, 0.0);

    // A blank in a position and a unit read from a record that could not be read: every
    // row's status in words, never a number, each message once, and what the form
    // leaves out kept for the log.
    Gui::ImportP6Options blank = options();
    const auto blankAndUnreadUnit = [](std::vector<std::string>& lines) {
        // Two faults that do not depend on each other: a blank easting costs one perimeter, and a
        // foot whose factor is "l2.0" costs the bin grid. These are the two entries expected in
        // Outcome further down.
        Replace("M6,0,2,1,2,", ",490000.00,", ",,")(lines);
        WidthInFeet("l2.0", "3937", "7")(lines);
    };
    EXPECT_TRUE(ImportP6Test::RunForm(blank, Made(".P611", blankAndUnreadUnit),
                                      [&](Gui::TImportP6Form& form) {
                                          const QTableWidget* list = form.MessagesList;
                                          ASSERT_GT(list->rowCount(), 1);
                                          EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Status");
                                          // Holds pairs of line number and message text. insert()
                                          // reports false in second when the pair is already
                                          // there, which is how a message shown twice is found.
                                          std::set<std::pair<std::string, std::string>> rows;
                                          std::set<std::string> statuses;
                                          for (int row = 0; row < list->rowCount(); ++row) {
                                              const std::string status = cell(list, row, 2);
                                              EXPECT_FALSE(status.empty()) << row;
                                              EXPECT_EQ(status.find_first_of("0123456789"), std::string::npos)
                                                  << row << " " << status;
                                              statuses.insert(status);
                                              // One cell can hold several messages separated by
                                              // semicolons; they are taken apart, so a repeat
                                              // inside a cell is noticed as well as one in another
                                              // row.
                                              for (const std::string& text : Utils::Split(cell(list, row, 3), ';', true))
                                                  EXPECT_TRUE(rows.insert({cell(list, row, 0), text}).second)
                                                      << "told twice: " << cell(list, row, 0) << " " << text;
                                          }
                                          EXPECT_TRUE(statuses.contains("Not imported"));
                                          EXPECT_TRUE(statuses.contains("Invalid field"));
                                          EXPECT_TRUE(listed(form.MessagesList, "\"CRS B Coordinate 1\" is blank: "
                                                                                "the perimeter is not imported"));
                                          form.OKBtn->click();
                                      },
                                      shown));
    EXPECT_FALSE(blank.HasBinGridParameters);
    EXPECT_TRUE(blank.Refusal.empty());
    // ASSERT, because both entries are indexed below. The bin grid comes first, then the
    // perimeter.
    ASSERT_EQ(blank.Outcome.size(), 2u);
    EXPECT_TRUE(blank.Outcome[0].ends_with("which could not be read: the bin grid is not imported")) << blank.Outcome[0];
    EXPECT_TRUE(blank.Outcome[1].ends_with("is blank: the perimeter is not imported")) << blank.Outcome[1];

    // Grad and feet: the New Value column in degrees and metres, the conversions listed.
    Gui::ImportP6Options converted = options();
    EXPECT_TRUE(ImportP6Test::RunForm(converted, Made(".P611", InGradAndFeet),
                                      [&](Gui::TImportP6Form& form) {
                                          EXPECT_EQ(cell(form.ParmValsBinGridList, 7, 2), "25");
                                          EXPECT_EQ(cell(form.ParmValsBinGridList, 9, 2), "45");
                                          EXPECT_TRUE(listed(form.MessagesList, "Converted into the project's units"));
                                          form.OKBtn->click();
                                      },
                                      shown));
    EXPECT_DOUBLE_EQ(converted.ImportedDefinition.parms.bearingJ, 45.0);
    EXPECT_DOUBLE_EQ(converted.ImportedDefinition.parms.binWidthI, 25.0);
    // None of the forms so far has put up a message of its own; what was left out is told in their
    // lists.
    EXPECT_TRUE(prompter.messages.empty());

    // A P6/98 file that names no linear unit, into a metre and a US-foot project:
    // the grid taken as written, and the unit assumed told in a Note row and kept
    // for the log.
    const LineEdit withoutUnit = Without("H0600");
    for (const Domain::ProjectGridUnit& unit :
         {Domain::ProjectGridUnit{"metre", 1.0}, Domain::ProjectGridUnit{"US survey foot", 1200.0 / 3937.0}}) {
        SCOPED_TRACE(unit.name);
        // The note names the project's unit, so its text differs between the two projects of this
        // loop.
        const std::string note = "The file names no linear unit (no H0600 record): its lengths are taken in " +
                                 unit.name + ", the project's unit";
        Gui::ImportP6Options noUnit = options();
        noUnit.GridUnit = unit;
        // Stays empty when no row holds the note, so the check for "Note" fails both for a missing
        // row and for a wrong status.
        std::string status;
        EXPECT_TRUE(ImportP6Test::RunForm(noUnit, Made(".P698", withoutUnit),
                                          [&](Gui::TImportP6Form& form) {
                                              const QTableWidget* list = form.MessagesList;
                                              for (int row = 0; row < list->rowCount(); ++row)
                                                  if (cell(list, row, 3) == note)
                                                      status = cell(list, row, 2);
                                              form.OKBtn->click();
                                          },
                                          shown));
        EXPECT_EQ(status, "Note");
        // The note is the whole outcome, so nothing was left out and nothing else is told.
        EXPECT_EQ(noUnit.Outcome, std::vector<std::string>{note});
        ASSERT_TRUE(noUnit.HasBinGridParameters);
        // The number is taken as written in both projects. In the one in feet it stays 490000 and
        // does not become 1607608.333, because there is no unit in the file to convert from.
        EXPECT_DOUBLE_EQ(noUnit.ImportedDefinition.parms.originE, 490000.0);
    }
    EXPECT_TRUE(prompter.messages.empty());

    // A P6/98 file whose unit is named feet but given no factor: the bin grid is not
    // taken (never a 25 m width read from a file in feet), and the form says why.
    Gui::ImportP6Options inFeet = options();
    // Begins after the line number, which the test need not know. The line ends at column 38
    // because "2 Feet" fills columns 33 to 38.
    const std::string noFactor = "(H0600): the unit \"Feet\" (code 2) has no factor: columns 59 to 73 are missing: "
                                 "the line ends at column 38: the bin grid is not imported";
    EXPECT_TRUE(ImportP6Test::RunForm(inFeet, Made(".P698", Columns("H0600", 33, "2 Feet")),
                                      [&](Gui::TImportP6Form& form) {
                                          EXPECT_FALSE(form.ImportParmValsBinGrid->isEnabled());
                                          EXPECT_TRUE(listed(form.MessagesList, noFactor));
                                          form.OKBtn->click();
                                      },
                                      shown));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(inFeet.HasBinGridParameters);
    // The definition must not hold the width or the origin of the file either, for a caller that
    // reads it without looking at HasBinGridParameters.
    EXPECT_NE(inFeet.ImportedDefinition.parms.binWidthI, 25.0);
    EXPECT_NE(inFeet.ImportedDefinition.parms.originE, 490000.0);
    EXPECT_TRUE(std::ranges::any_of(inFeet.Outcome, [&](const std::string& text) {
        return text.find(noFactor) != std::string::npos;
    })) << Utils::Join(inFeet.Outcome, "\n");

    // Lower case and CR alone: no form, a warning that says why.
    for (const auto& [edit, lineEnd, reason] :
         {std::tuple<LineEdit, std::string, std::string>{LowerCase, "\r\n", "written in lower case"},
          std::tuple<LineEdit, std::string, std::string>{{}, "\r", "carriage return alone"}}) {
        // Cleared for each file, so the count of one message below belongs to this file alone.
        prompter.messages.clear();
        Gui::ImportP6Options refused = options();
        const std::string path = Made(".P611", edit, lineEnd);
        // The action has nothing to do, as no form should open. shown was still true after the
        // form before, so RunForm has to set it to false itself.
        EXPECT_FALSE(ImportP6Test::RunForm(refused, path, [](Gui::TImportP6Form&) {}, shown));
        EXPECT_FALSE(shown);
        // ASSERT, because the first message is read next. The second check on it looks for the
        // reason, which differs between the two files.
        ASSERT_EQ(prompter.messages.size(), 1u);
        const std::string text = prompter.MessageTexts().front();
        EXPECT_TRUE(text.starts_with("Nothing can be imported from file:\n\n" + path + "\n\nThe file was recognised, but "))
            << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_FALSE(refused.HasBinGridParameters);
    }
}

}  // namespace
