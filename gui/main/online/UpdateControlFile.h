#pragma once
// The control file the update site keeps for a product: an INI file whose section
// named after the product holds the newest version and where its what's-new text
// and its download are, with the download's SHA-256. Its contents come from the
// network and are read as data only.

#include <string>

namespace App {

struct UpdateControlFile {
    // "1.16".
    std::string Version;
    // Absolute addresses on the update site; WhatsNew may be empty.
    std::string WhatsNew;
    std::string Download;
    // 64 lower-case hexadecimal digits.
    std::string SHA256;
};

struct UpdateControlReading {
    UpdateControlFile File;
    // Empty when the file was read; else what was wrong with it.
    std::string ErrorText;
};

// Reads section [productName]: Version (a version text), WhatsNew and Download
// (taken against the update site and refused when not on its host) and SHA256.
UpdateControlReading ReadUpdateControlFile(const std::string& path, const std::string& productName,
                                           const std::string& updateSite);

}  // namespace App
