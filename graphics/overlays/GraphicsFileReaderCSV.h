#pragma once
// A text file of comma-separated coordinate pairs as an overlay: the whole file is one
// polygon, one vertex per line (x then y, further fields ignored), closed by the plot.
// There is no header, comment or blank line: a line without a comma is an error.

#include "graphics/GraphicsFileReader.h"

#include <string>

namespace App {

class GraphicsFileReaderCSV : public GraphicsFileReader {
public:
    explicit GraphicsFileReaderCSV(const std::string& fileName);

    // Appends one polygon once the file's lines were read, holding the vertices up to
    // the first line without a comma (which is reported, and makes the result false).
    // A field that is not a number (read with ".") gives 0. Lines of any length are read.
    bool Read() override;
};

}  // namespace App
