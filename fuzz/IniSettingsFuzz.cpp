// INI settings files: every section, key and list read back in each typed form.
#include "app/IniSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("settings.ini", data, size);
    const App::IniSettings ini(path, true, App::IniSettings::LongMaxListLength);
    // Sections and keys come from the file itself, so the input decides which names are looked up.
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadKeys(section)) {
            // Each value goes through every conversion whatever its text looks like, so a plain
            // word is also read as a number, a date and a list. The results are dropped; the reads
            // only have to return.
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0.0);
            ini.ReadBool(section, key, false);
            ini.ReadHex(section, key, 0);
            ini.ReadDateTime(section, key, 0.0);
            ini.ReadStringList(section, key);
            ini.ReadIntegerList(section, key);
            ini.ReadBoolArray(section, key, 8);
        }
    }
    return 0;
}
