/*
 * Saves an external data record to a settings file in the test's folder and reads it back through
 * IniSettings by key name, so a renamed key fails here even if saving and loading still agree with
 * each other. A second test covers a path that cannot be written.
 */
#include "app/IniSettings.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/ExternalDataParmsFile.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ExternalDataParmsFileTest : public TestSupport::FolderTest {};

TEST_F(ExternalDataParmsFileTest, SavesEveryKeyWithQuotedTexts)
{
    Domain::ExdatParms parms;
    parms.Type = Domain::ExdatType::Lines;
    parms.data_file_path = "/data/lines 2D.txt";
    // The leading blank is a column of the format and must survive saving.
    parms.format = " nnnn xxxxxxx yyyyyyy";
    parms.delimited = true;
    parms.delimiter = "^t";
    parms.start_record = 3;
    parms.PolylineEndpointsOnly = true;
    parms.ColonAsDelimiter = true;
    parms.shpdb_line_name_field = "LINE";
    parms.shpdb_fsp_field = "FSP";
    parms.shpdb_lsp_field = "LSP";
    // The form saves the record after building its format: the delimiter then holds the tab.
    Domain::ExternalDataFormat format(parms);

    const std::string path = (folder / "parms.ini").string();
    ASSERT_TRUE(Domain::ExternalDataParmsFile(path).Save(parms));

    const App::IniSettings ini(path, true);
    const std::string s = "ExternalData";
    // The default of -1 is no data type, so a missing key cannot pass as a saved one.
    EXPECT_EQ(ini.ReadInteger(s, "Type", -1), 2);
    EXPECT_EQ(ini.ReadString(s, "DataFilePath", "", true), "/data/lines 2D.txt");
    EXPECT_EQ(ini.ReadString(s, "Format", "", true), " nnnn xxxxxxx yyyyyyy");
    EXPECT_TRUE(ini.ReadBool(s, "Delimited", false));
    // Building the format turned ^t into a real tab in parms, and that is what gets saved.
    EXPECT_EQ(ini.ReadString(s, "Delimiter", "", true), "\t");
    EXPECT_EQ(ini.ReadInteger(s, "StartRecord", -1), 3);
    EXPECT_TRUE(ini.ReadBool(s, "PolylineEndpointsOnly", false));
    EXPECT_TRUE(ini.ReadBool(s, "ColonAsDelimiter", false));
    EXPECT_EQ(ini.ReadString(s, "SHPDBLineNameField", "", true), "LINE");
    EXPECT_EQ(ini.ReadString(s, "SHPDBFSPField", "", true), "FSP");
    EXPECT_EQ(ini.ReadString(s, "SHPDBLSPField", "", true), "LSP");

    // ReadString returns the text without its << >> marks, so they can be seen only in the raw
    // file.
    const std::string text = TestSupport::ReadFile(path);
    EXPECT_NE(text.find("DataFilePath=<</data/lines 2D.txt>>"), std::string::npos) << text;
}

TEST_F(ExternalDataParmsFileTest, ReportsAFileThatCannotBeWritten)
{
    // A plain file stands where the folder should be, so the path cannot be created whatever
    // rights the user has.
    const fs::path blocker = folder / "not_a_folder";
    std::ofstream(blocker) << "x";
    const std::string path = (blocker / "parms.ini").string();
    EXPECT_FALSE(Domain::ExternalDataParmsFile(path).Save(Domain::ExdatParms()));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
