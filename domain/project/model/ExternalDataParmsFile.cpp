/*
 * Writes one external data parameter record to a section of an ini file. The object keeps only the
 * path; each Save opens the file anew, sets the keys and finishes with UpdateFile, and a failure
 * to open or to update comes back as false.
 */
#include "domain/project/model/ExternalDataParmsFile.h"

#include "app/IniSettings.h"
#include "domain/project/model/ExdatParms.h"

namespace Domain {

namespace {

const char* const Section = "ExternalData";

}  // namespace

ExternalDataParmsFile::ExternalDataParmsFile(const std::string& filePath) : path(filePath) {}

bool ExternalDataParmsFile::Save(const ExdatParms& parms) const
{
    App::IniSettings ini(path, false, App::IniSettings::DefaultMaxListLength);
    if (!ini.IsOk())
        return false;
    // Texts are quoted so that leading and trailing blanks (a blank delimiter) survive.
    ini.WriteInteger(Section, "Type", parms.Type);
    ini.WriteString(Section, "DataFilePath", parms.data_file_path, true);
    ini.WriteString(Section, "Format", parms.format, true);
    ini.WriteBool(Section, "Delimited", parms.delimited);
    // Passed on as the record holds it: "^t" as entered, or a real tab once an ExternalDataFormat
    // has been constructed from this delimited record.
    ini.WriteString(Section, "Delimiter", parms.delimiter, true);
    ini.WriteInteger(Section, "StartRecord", parms.start_record);
    ini.WriteBool(Section, "PolylineEndpointsOnly", parms.PolylineEndpointsOnly);
    ini.WriteBool(Section, "ColonAsDelimiter", parms.ColonAsDelimiter);
    ini.WriteString(Section, "SHPDBLineNameField", parms.shpdb_line_name_field, true);
    ini.WriteString(Section, "SHPDBFSPField", parms.shpdb_fsp_field, true);
    ini.WriteString(Section, "SHPDBLSPField", parms.shpdb_lsp_field, true);
    return ini.UpdateFile();
}

}  // namespace Domain
